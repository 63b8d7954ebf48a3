// The movers level end to end: the game runs "movers.map" headless, and refuses a copy whose spike names no sector
// object.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "moverslevel.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

TEST(MoversRun, TheMoversLevelRuns600Tics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map movers.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 600 game tics."), std::string::npos) << r.out;
}

TEST(MoversRun, ACopyWhoseSpikeNamesNoSectorObjectIsRefused)
{
    fixtures::TempDir home;
    fixtures::MapBuilder b = fixtures::moversmap();
    int n = 0;
    // n++ runs just for sprites that pass both tests, so the first match is changed while n goes
    // on counting the rest; the map must hold two. The new zvel 0x2500 has 0x25 = 37 as its high
    // byte, the number the refusal has to name.
    for (int s = 0; s < b.numsprites(); s++)
        if (b.sprite(s).picnum == 2307 && b.sprite(s).hitag == 106 && n++ == 0) b.sprite(s).zvel = 0x2500;
    ASSERT_EQ(n, 2);
    ASSERT_TRUE(b.write(home.file("bad.map"), 7));
    const result r = rungame(home, "-map bad.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Map bad.map: sprite "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("spike zvel high byte 37 names no sector object"), std::string::npos) << r.out;
    // The closing line must be absent: the refusal has to come before the 600 tics are played, not
    // after them.
    EXPECT_EQ(r.out.find("Ending the game"), std::string::npos) << r.out;
}

}  // namespace
