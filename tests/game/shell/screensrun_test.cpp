// The level-end screens end to end: a headless run ended by its tics does not wait at the statistics screen.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"

#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

TEST(ScreensRun, ARunEndedByItsTicsDoesNotWaitAtTheStatistics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map flat.map -endtics40");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 40 game tics."), std::string::npos) << r.out;
}

} // namespace
