// The trigger level end to end: the game runs "triggers.map" headless, and refuses a copy whose map values index
// past the mechanics' tables.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "triggerlevel.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

TEST(TriggersRun, TheTriggerLevelRuns600Tics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map triggers.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 600 game tics."), std::string::npos) << r.out;
}

TEST(TriggersRun, ACopyNamingATwentyFirstSectorObjectIsRefused)
{
    fixtures::TempDir home;
    fixtures::MapBuilder b = fixtures::triggersmap();
    b.sector(fixtures::TRIG_ROOM).lotag = 600;
    ASSERT_TRUE(b.write(home.file("bad.map"), 7));
    const result r = rungame(home, "-map bad.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    // The room's mid point: the average of its fourteen corners.
    EXPECT_NE(r.out.find("Map bad.map: sector 11 (x 4096, y 11264): lotag 600 names no sector object\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Ending the game"), std::string::npos) << r.out;
}

}  // namespace
