// The level-end screens end to end: a headless run ended by its tics does not wait at the statistics screen.
#include <gtest/gtest.h>

#include "bytes.h"
#include "demowriter.h"
#include "gamerun.h"

#include <cstdlib>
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

// The title screen plays the demos its list names; a demo whose map is missing or damaged is skipped with a line in
// the log, as an unreadable one is, and the game goes on to the next (here none is left: the title's level runs
// behind the menus until the run's tics are up).
TEST(ScreensRun, TheTitleSkipsADemoWhoseMapCannotBeLoaded)
{
    fixtures::TempDir home;
    const std::string user = home.path() + "/data/zvkestrava";
    ASSERT_EQ(std::system(("mkdir -p " + user).c_str()), 0);
    const std::string cfg = "[Setup]\nForceSetup = 0\n";
    ASSERT_TRUE(fixtures::writefile(user + "/ksv.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));
    const std::string list = "nomap.dmo badmap.dmo\n";
    ASSERT_TRUE(fixtures::writefile(user + "/demos.run", std::vector<uint8_t>(list.begin(), list.end())));
    fixtures::DemoWriter nomap, badmap;
    nomap.map = "missing.map";
    badmap.map = "broken.map";
    nomap.input.resize(40);
    badmap.input.resize(40);
    ASSERT_TRUE(fixtures::writefile(user + "/nomap.dmo", nomap.bytes()));
    ASSERT_TRUE(fixtures::writefile(user + "/badmap.dmo", badmap.bytes()));
    ASSERT_TRUE(fixtures::writefile(user + "/broken.map", {7, 0, 0, 0, 1, 2, 3}));

    const result r = rungame(home, "-endtics40");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_EQ(r.out.find("Level Not Found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("The demo nomap.dmo plays the map missing.map, which cannot be loaded."), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Skipping the demo nomap.dmo."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Skipping the demo badmap.dmo."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 40 game tics."), std::string::npos) << r.out;
}

}  // namespace
