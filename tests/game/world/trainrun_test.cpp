// The sector-object level end to end: the game runs "train.map" headless.
#include <gtest/gtest.h>

#include "gamerun.h"

#include <sys/wait.h>

#include <string>

namespace {

TEST(TrainRun, TheTrainLevelRuns1200Tics)
{
    fixtures::TempDir home;
    const gamerun::result r = gamerun::rungame(home, "-map train.map -endtics1200");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 1200 game tics."), std::string::npos) << r.out;
}

}  // namespace
