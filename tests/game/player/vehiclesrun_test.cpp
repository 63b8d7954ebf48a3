// The vehicles level end to end: the game runs "vehicles.map" headless, its objects set up by the level load.
#include <gtest/gtest.h>

#include "gamerun.h"

#include <sys/wait.h>

#include <string>

namespace {

TEST(VehiclesRun, TheVehiclesLevelRuns600Tics)
{
    fixtures::TempDir home;
    const gamerun::result r = gamerun::rungame(home, "-map vehicles.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 600 game tics."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cannot be driven"), std::string::npos) << r.out;
}

}  // namespace
