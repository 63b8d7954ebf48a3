// The breakables level end to end: the game runs "breakables.map" headless with shots flying, and refuses a copy
// whose staged wall would climb past its final picture.
#include <gtest/gtest.h>

#include "breakables.h"
#include "bytes.h"
#include "gamerun.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

TEST(BreakablesRun, TheLevelRuns1200TicsWithAndWithoutShooting)
{
    // The extra text carries its own leading space because it is appended straight to the
    // arguments.
    for (const char *extra : {"", " -randinput7"}) {
        fixtures::TempDir home;
        const result r = rungame(home, std::string("-map breakables.map -endtics1200") + extra);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << extra << r.out;
        // A zero exit status alone would not show that the run lasted its full 1200 tics.
        EXPECT_NE(r.out.find("Ending the game after 1200 game tics."), std::string::npos) << r.out;
    }
}

TEST(BreakablesRun, AStagedWallAboveItsFinalPictureIsRefused)
{
    fixtures::TempDir home;
    fixtures::MapBuilder b = fixtures::breakablesmap();
    const int w = b.findwall(0, 0, 6144);
    // Makes sure the wall found by its coordinates is the tagged one, so that a change in the
    // fixture cannot make the test alter some other wall.
    ASSERT_EQ(b.wall(w).hitag, 40);
    // One above the final picture 4913, the smallest step that is too high.
    b.wall(w).picnum = 4914;
    ASSERT_TRUE(b.write(home.file("bad.map"), 7));
    const result r = rungame(home, "-map bad.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Map bad.map: wall " + std::to_string(w) +
                         " (x 0, y 6144): picture 4914 lies above the final "
                         "picture 4913"),
              std::string::npos)
        << r.out;
    // The closing message must be absent, which shows the map was turned down instead of being
    // played to the end.
    EXPECT_EQ(r.out.find("Ending the game"), std::string::npos) << r.out;
}

}  // namespace
