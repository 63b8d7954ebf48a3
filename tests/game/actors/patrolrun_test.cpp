// The patrol level end to end: the game runs "patrol.map" headless, and refuses a copy whose ninja is placed on a
// track without points.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "patrollevel.h"

#include <sys/wait.h>

#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

TEST(PatrolRun, ThePatrolLevelRuns1200Tics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map patrol.map -endtics1200");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 1200 game tics."), std::string::npos) << r.out;
}

TEST(PatrolRun, ANinjaOnAnEmptyTrackIsRefused)
{
    fixtures::TempDir home;
    fixtures::MapBuilder b = fixtures::patrolmap();
    for (int s = 0; s < b.numsprites(); s++)
        if (b.sprite(s).picnum == 4096) b.sprite(s).lotag = 30005;
    ASSERT_TRUE(b.write(home.file("bad.map"), 7));
    const result r = rungame(home, "-map bad.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Map bad.map"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("actor placed on track 5, which has no points"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Ending the game"), std::string::npos) << r.out;
}

}  // namespace
