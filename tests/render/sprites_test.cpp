// Sprites drawn into a memory frame: face, wall and floor sprites against the frame without them,
// transparency and translucency, clipping by nearer walls and by the sector's planes, one-sided
// forms, voxel hand-over, the editor's pick and out-of-range tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "baselayer.h"
#include "build.h"
#include "mapbuilder.h"
#include "render.h"
#include "renderhelp.h"
#include "spritehelp.h"
#include "tiles.h"

using namespace rendertest;
using namespace spritetest;

namespace {

constexpr int W = 160, H = 120;

class Sprites : public ::testing::Test {
protected:
    void SetUp() override
    {
        setupsprites();
        visibility = 0;  // every pixel at shade 0: colours tell texel codes directly
        automapping = 0;
    }
    void TearDown() override
    {
        searchit = 0;
        rendmode = 0;
    }

    static void paintwalls(fixtures::MapBuilder &b, int s, int16_t pic)
    {
        auto &sec = b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = pic;
    }
    static void load(const fixtures::MapBuilder &b) { ASSERT_EQ(fixtures::loadintoworld(b).result, 0); }

    // A 4096 x 4096 room (floor 0, ceiling -16384) with walls of code 1 and one sprite.
    static fixtures::MapBuilder room(fixtures::MapSprite **spr = nullptr)
    {
        fixtures::MapBuilder b;
        paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
        (void)spr;
        return b;
    }

    // Draws the frame with sprite 0 shown and hidden (cstat 0x8000) into with/without.
    static void withandwithout(Frame &with, Frame &without, int32_t x, int32_t y, int32_t z, int16_t ang,
                               int16_t sect = 0, const std::function<void()> &edit = nullptr)
    {
        int16_t cstat = sprite[0].cstat;
        sprite[0].cstat = (int16_t)(cstat | 0x8000);
        without.clear();
        drawframe(without, x, y, z, ang, sect, false, edit);
        sprite[0].cstat = cstat;
        with.clear();
        drawframe(with, x, y, z, ang, sect, false, edit);
        EXPECT_TRUE(with.canaryintact());
        EXPECT_TRUE(without.canaryintact());
    }
};

// ---------------------------------------------------------------------------------------------
// Face sprites
// ---------------------------------------------------------------------------------------------

TEST_F(Sprites, FaceSpriteChangesOnlyItsBoxAndNeverAtTransparentTexels)
{
    // 64 x 64 stripes at x repeat 64: 1024 map units wide and tall, 2048 ahead of the eye, whose
    // height is the sprite's middle. Face sprites take their size from xdimenscale in both
    // directions (0.4 x the window width in pixels per unit of size over depth; walls spread
    // sideways by half the width): 32 pixels wide, centred on column 80 and the horizon row 60.
    fixtures::MapBuilder b = room();
    auto &s = b.addsprite(0, 2560, 2048, 0, TILE_STRIPES);
    s.xrepeat = s.yrepeat = 64;
    load(b);
    Frame with(W, H), without(W, H);
    withandwithout(with, without, 512, 2048, -8192, 0);
    with.save("sprites_face_stripes");

    const double half = 0.4 * W * 512 / 2048, vhalf = half * yxaspect / 65536.0;
    Box d = diffbox(with, without);
    ASSERT_FALSE(d.empty());
    EXPECT_GE(d.x1, (int)std::floor(80 - half) - 1);
    EXPECT_LE(d.x2, (int)std::ceil(80 + half) + 1);
    EXPECT_GE(d.y1, (int)std::floor(60 - vhalf) - 1);
    EXPECT_LE(d.y2, (int)std::ceil(60 + vhalf) + 1);

    int opaquecols = 0, clearcols = 0;
    for (int x = 0; x < W; x++) {
        double u = (x + 0.5 - (80 - half)) * 64.0 / (2 * half);  // texture column under the pixel's centre
        if (u < 0 || u >= 64) continue;
        double edge = std::fmod(u, 8.0);
        if (edge < 1.7 || edge > 8 - 1.7) continue;  // too near a stripe border to tell
        bool opaque = ((int)u >> 3) & 1;
        for (int y = (int)(60 - vhalf) + 2; y <= (int)(60 + vhalf) - 2; y++) {
                if (opaque) {
                ASSERT_EQ(with.at(x, y), colour(2)) << x << "," << y;
            } else {
                ASSERT_EQ(with.at(x, y), without.at(x, y)) << "transparent texel drawn at " << x << "," << y;
            }
        }
        (opaque ? opaquecols : clearcols)++;
    }
    EXPECT_GE(opaquecols, 8);
    EXPECT_GE(clearcols, 8);
    // Every changed pixel is the sprite's only opaque colour.
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            if (with.at(x, y) != without.at(x, y)) {
                ASSERT_EQ(with.at(x, y), colour(2)) << x << "," << y;
            }
        }
    }
}

TEST_F(Sprites, TranslucentPixelsAreTheTablesEntry)
{
    struct Case {
        const char *what;
        int16_t cstat;
        bool reversed;
    } cases[] = {{"translucent", 2, false}, {"translucent, operands swapped", 2 | 0x200, true}};
    for (const Case &c : cases) {
        fixtures::MapBuilder b = room();
        auto &s = b.addsprite(0, 2560, 2048, 0, TILE_STRIPES);
        s.xrepeat = s.yrepeat = 64;
        s.cstat = c.cstat;
        load(b);
        Frame with(W, H), without(W, H);
        withandwithout(with, without, 512, 2048, -8192, 0);
        int blended = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                uint8_t bg = without.at(x, y), px = with.at(x, y);
                if (px == bg) continue;
                uint8_t want = c.reversed ? transtable()[bg + (colour(2) << 8)] : transtable()[(bg << 8) + colour(2)];
                ASSERT_EQ(px, want) << c.what << " at " << x << "," << y;
                blended++;
            }
        EXPECT_GT(blended, 200) << c.what;
    }
}

TEST_F(Sprites, NearerWallsHideFaceSprites)
{
    // A pillar (code 4) between the eye and the sprites' row; the sprite is 256 units wide.
    struct Case {
        const char *what;
        int32_t x, y;
        bool shows;
    } cases[] = {
        {"wholly behind the pillar", 2800, 2048, false},
        {"in front of the pillar", 1400, 2048, true},
        {"half behind the pillar's edge", 2800, 2048 + 803, true},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = room();
        b.addloop({{1800, 1600}, {2200, 1600}, {2200, 2500}, {1800, 2500}});
        for (int w = 4; w < 8; w++) b.wall(w).picnum = TILE_SOLID4;
        auto &s = b.addsprite(0, c.x, c.y, 0, TILE_SOLID3);
        s.xrepeat = s.yrepeat = 16;
        load(b);
        Frame with(W, H), without(W, H);
        withandwithout(with, without, 512, 2048, -8192, 0);
        with.save(std::string("sprites_pillar_") + std::to_string(c.x) + "_" + std::to_string(c.y));
        Box d = diffbox(with, without);
        EXPECT_EQ(!d.empty(), c.shows) << c.what;
        if (c.x > 2200) {
            // Behind the pillar: never over its pixels.
            for (int y = 0; y < H; y++) {
                for (int x = 0; x < W; x++) {
                    if (with.at(x, y) != without.at(x, y)) {
                        ASSERT_NE(texof(without.at(x, y)), 4) << c.what << " drawn over the pillar at " << x << "," << y;
                    }
                }
            }
        } else {
            int over = 0;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    if (with.at(x, y) != without.at(x, y) && texof(without.at(x, y)) == 4) over++;
            EXPECT_GT(over, 20) << c.what;
        }
    }
}

TEST_F(Sprites, FaceSpriteIsCutAtAFlatCeilingButNotAtASky)
{
    // A sprite twice as tall as the room, just in front of the far wall: under a flat ceiling it
    // starts where the far wall starts (the ceiling line at nearly the same depth); under a sky it
    // rises above.
    for (int sky = 0; sky < 2; sky++) {
        fixtures::MapBuilder b = room();
        if (sky) b.sector(0).ceilingstat = 1;
        auto &s = b.addsprite(0, 4000, 2048, 0, TILE_SOLID3);
        s.xrepeat = 16;
        s.yrepeat = 128;
        load(b);
        Frame with(W, H), without(W, H);
        withandwithout(with, without, 512, 2048, -8192, 0);
        Box d = diffbox(with, without);
        ASSERT_FALSE(d.empty());
        ColumnRuns wallcol = column(without, 80);
        ASSERT_GT(wallcol.first, 0);
        if (sky) {
            EXPECT_LT(d.y1, wallcol.first - 5) << "rises above the ceiling line";
        } else {
            EXPECT_NEAR(d.y1, wallcol.first, 1) << "cut at the ceiling line";
        }
        EXPECT_NEAR(d.y2 + 1, wallcol.end, 1) << "stands on the flat floor";
    }
}

// ---------------------------------------------------------------------------------------------
// Tables by tile, palette, owner and sector
// ---------------------------------------------------------------------------------------------

TEST_F(Sprites, OutOfRangeTablesAreNeverRead)
{
    struct Case {
        const char *what;
        std::function<void()> edit;
        bool shows;
    } cases[] = {
        {"picture number above the tiles: tile 0, which is empty", [] { tsprite[0].picnum = 20000; }, false},
        {"negative picture number", [] { tsprite[0].picnum = -3; }, false},
        {"owner past the sprites", [] { tsprite[0].owner = 30000; }, false},
        {"sector past the sectors", [] { tsprite[0].sectnum = 5000; }, false},
        {"tile mapped to a voxel slot that does not exist", [] { tiletovox[TILE_SOLID3] = 70000; }, false},
        {"palette 77 without shade tables", [] { tsprite[0].pal = 77; }, true},
    };
    fixtures::MapBuilder b = room();
    auto &s = b.addsprite(0, 2560, 2048, 0, TILE_SOLID3);
    s.xrepeat = s.yrepeat = 32;
    load(b);
    Frame plain(W, H), without(W, H);
    withandwithout(plain, without, 512, 2048, -8192, 0);
    ASSERT_FALSE(diffbox(plain, without).empty());
    for (const Case &c : cases) {
        Frame f(W, H);
        drawframe(f, 512, 2048, -8192, 0, 0, false, c.edit);
        tiletovox[TILE_SOLID3] = -1;
        EXPECT_TRUE(f.canaryintact()) << c.what;
        if (c.shows)
            EXPECT_TRUE(diffbox(f, plain).empty()) << c.what << ": drawn as with palette 0";
        else
            EXPECT_TRUE(diffbox(f, without).empty()) << c.what << ": nothing drawn";
        EXPECT_EQ(spritesortcnt, 0);
    }
}

}  // namespace
