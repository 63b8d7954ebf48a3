// The game headless on every showcase map: the frame it draws and writes as a screenshot is the engine's own
// render of the map from its start position.
#include <gtest/gtest.h>

#include "bytes.h"
#include "samplemaps.h"
#include "viewcheck.h"

#include "draw.h"

namespace {

// The game's own pass over the sprites in view, which its frame applies between the two engine passes.
void gamespritepass(int32_t x, int32_t y, int32_t z)
{
    analyzesprites(x, y, z, 0);
    post_analyzesprites();
}

TEST(GameView, ShowcaseMapsFromTheStartPosition)
{
    ASSERT_TRUE(viewcheck::startengine());
    for (const auto &m : fixtures::samplemaps()) {
        SCOPED_TRACE(m.name);
        fixtures::TempDir home;
        const viewcheck::GameRun r = viewcheck::rungame(home.path(), m.name, 20, false);
        ASSERT_EQ(r.status, 0) << r.out;
        // One press of the key, one screenshot.
        ASSERT_EQ(r.shots.size(), 1u) << r.out;
        EXPECT_NE(r.shots[0].find("ksvcp0000.tga"), std::string::npos) << r.shots[0];

        viewcheck::Shot game, engine;
        ASSERT_TRUE(viewcheck::readtga(r.shots[0], game)) << r.shots[0];
        EXPECT_EQ(game.w, 640);
        EXPECT_EQ(game.h, 480);
        EXPECT_GT(viewcheck::colours(game), 8) << "a frame with something drawn in it";

        const int64_t d = viewcheck::bestmatch(m.name, game, engine, gamespritepass);
        EXPECT_EQ(d, 0) << "pixels that differ from the engine's render of the start view";
        EXPECT_EQ(game.pal, engine.pal) << "the palette as shown";
        const std::string base = m.name.substr(0, m.name.size() - 4);
        viewcheck::save(game, "gameview_" + base);
        if (d != 0) viewcheck::save(engine, "gameview_" + base + "_engine");
    }
}

}  // namespace
