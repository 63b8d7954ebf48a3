// The machines level end to end: the game runs "machines.map" headless, and refuses a copy whose floor-morph pool
// stands out in the void.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "machineslevel.h"

#include <sys/wait.h>

#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

TEST(MachinesRun, TheMachinesLevelRuns1200Tics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map machines.map -endtics1200");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 1200 game tics."), std::string::npos) << r.out;
}

TEST(MachinesRun, ACopyWhosePoolStandsOverNoSectorIsRefused)
{
    fixtures::TempDir home;
    fixtures::MapBuilder b = fixtures::machinesmap();
    // The pool's box grows to take in its whole room: the room becomes part of the object, and no sector of the map
    // is left under the pool's pivot.
    int moved = 0;
    for (int i = 0; i < b.numsprites(); i++) {
        fixtures::MapSprite &sp = b.sprite(i);
        if (sp.picnum != 2307) continue;
        if (sp.hitag == 525) sp.x = sp.y = 10000, moved++;
        if (sp.hitag == 526) sp.x = sp.y = 22700, moved++;
    }
    ASSERT_EQ(moved, 2);
    ASSERT_TRUE(b.write(home.file("bad.map"), 7));
    const result r = rungame(home, "-map bad.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Map bad.map: sector "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("floor morph of sector object 5 stands over no sector of the map"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Ending the game"), std::string::npos) << r.out;
}

}  // namespace
