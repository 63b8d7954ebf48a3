// The game in a window on an X display (Xvfb in the test run): it shows the map from the start position, the
// same picture as the engine's own render.
#include <gtest/gtest.h>

#include "bytes.h"
#include "viewcheck.h"

#include "draw.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The game's own pass over the sprites in view, which its frame applies between the two engine passes.
void gamespritepass(int32_t x, int32_t y, int32_t z)
{
    analyzesprites(x, y, z, 0);
    post_analyzesprites();
}

TEST(GameWindow, ShowsTheMapFromTheStartPosition)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0]) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
    ASSERT_TRUE(viewcheck::startengine());

    fixtures::TempDir home;
    // The player's settings ask for a window (the game's own default is full screen) and no start-up window
    // (its default shows one, which would wait for a click), and the whole screen for the view with no crosshair,
    // as the engine draws it.
    ASSERT_EQ(mkdir((home.path() + "/data").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home.path() + "/data/zvkestrava").c_str(), 0700), 0);
    const std::string cfg =
        "[Setup]\nForceSetup = 0\n[Screen Setup]\nScreenMode = 0\n[Options]\nBorderNum = 0\nCrosshair = 0\n";
    ASSERT_TRUE(
        fixtures::writefile(home.path() + "/data/zvkestrava/ksv.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));
    const viewcheck::GameRun r = viewcheck::rungame(home.path(), "portals.map", 40, true);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("x11"), std::string::npos) << "the window driver was used\n" << r.out;
    ASSERT_EQ(r.shots.size(), 1u) << r.out;

    viewcheck::Shot game, engine;
    ASSERT_TRUE(viewcheck::readtga(r.shots[0], game)) << r.shots[0];
    EXPECT_EQ(game.w, 640);
    EXPECT_EQ(game.h, 480);
    EXPECT_EQ(viewcheck::bestmatch("portals.map", game, engine, gamespritepass), 0);
    viewcheck::save(game, "gamewindow_portals");
}

}  // namespace
