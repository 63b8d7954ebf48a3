// The doors level end to end: the game runs "doors.map" headless, and refuses a copy whose vertical mover names
// a kind it does not have.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "doorslevel.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

TEST(DoorsRun, TheDoorsLevelRuns600Tics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map doors.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 600 game tics."), std::string::npos) << r.out;
}

TEST(DoorsRun, ACopyWithAMoverOfKindFiveIsRefused)
{
    fixtures::TempDir home;
    fixtures::MapBuilder b = fixtures::doorsmap();
    int n = 0;
    for (int s = 0; s < b.numsprites(); s++)
        if (b.sprite(s).picnum == 2307 && b.sprite(s).hitag == 92 && n++ == 0) b.sprite(s).shade = 5;
    ASSERT_TRUE(b.write(home.file("bad.map"), 7));
    const result r = rungame(home, "-map bad.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("vertical mover kind (shade) 5 is none of 0..3"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Ending the game"), std::string::npos) << r.out;
}

}  // namespace
