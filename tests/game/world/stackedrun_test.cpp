// The stacked level end to end: the game runs "stacked.map" headless, and refuses a copy whose TV camera lost its
// picture.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "stackedlevel.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

TEST(StackedRun, TheStackedLevelRuns600Tics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map stacked.map -endtics600");
    // The exit code means something only after a normal exit, so a run killed by a signal stops
    // the test here and prints its output.
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 600 game tics."), std::string::npos) << r.out;
}

TEST(StackedRun, ACopyWhoseTvLostItsPictureIsRefused)
{
    fixtures::TempDir home;
    fixtures::MapBuilder b = fixtures::stackedmap();
    // With hitag 9 on the TV's sprites, camera 2 finds no picture tile with the hitag 2 it looks
    // for; the rest of the map stays as built.
    for (int i = 0; i < b.numsprites(); i++)
        if (b.sprite(i).picnum == fixtures::TILE_TV_FIRST) b.sprite(i).hitag = 9;
    ASSERT_TRUE(b.write(home.file("bad.map"), 7));
    const result r = rungame(home, "-map bad.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Map bad.map: wall"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("camera 2 renders to a TV, and no sprite of tile 3830..3837 has hitag 2"), std::string::npos)
        << r.out;
    // A full run prints this text, as the test above expects, so its absence shows the refused map
    // was not played to its last tic.
    EXPECT_EQ(r.out.find("Ending the game"), std::string::npos) << r.out;
}

}  // namespace
