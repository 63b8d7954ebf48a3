// Sprites drawn into a memory frame: face, wall and floor sprites against the frame without them,
// transparency and translucency, clipping by nearer walls and by the sector's planes, one-sided
// forms, voxel hand-over, the editor's pick and out-of-range tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "enginedata.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "renderhelp.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sectorgeom.h"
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

    // A 4096 x 4096 room (floor 0, ceiling -16384) with walls of the given picture.
    static fixtures::MapBuilder room(int16_t pic = TILE_A)
    {
        fixtures::MapBuilder b;
        paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), pic);
        return b;
    }
    // Mean column of the changed pixels of one colour, or -1 when there are none.
    static double meanx(const Frame &with, const Frame &without, uint8_t c)
    {
        long sum = 0, n = 0;
        for (int y = 0; y < with.h; y++)
            for (int x = 0; x < with.w; x++)
                if (with.at(x, y) != without.at(x, y) && with.at(x, y) == c) sum += x, n++;
        return n ? (double)sum / n : -1;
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
        int blend;     // 0 opaque, 1 normal table, 2 operands swapped
        bool notable;  // no translucency table loaded
    } cases[] = {
        {"translucent", 2, 1, false},
        {"translucent, operands swapped", 2 | 0x200, 2, false},
        {"translucent without a table: masked", 2, 0, true},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = room();
        auto &s = b.addsprite(0, 2560, 2048, 0, TILE_STRIPES);
        s.xrepeat = s.yrepeat = 64;
        s.cstat = c.cstat;
        load(b);
        if (c.notable) transluc = nullptr;
        Frame with(W, H), without(W, H);
        withandwithout(with, without, 512, 2048, -8192, 0);
        transluc = transtable().data();
        int blended = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                uint8_t bg = without.at(x, y), px = with.at(x, y);
                if (px == bg) continue;
                uint8_t want = c.blend == 0   ? colour(2)
                               : c.blend == 1 ? transtable()[(bg << 8) + colour(2)]
                                              : transtable()[bg + (colour(2) << 8)];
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

// ---------------------------------------------------------------------------------------------
// Wall sprites
// ---------------------------------------------------------------------------------------------

TEST_F(Sprites, WallSpriteSidesAndFlips)
{
    // A wall sprite across the view 2048 ahead (halves of codes 1 and 2, room walls code 6). At
    // angle 1024 it faces the eye; at angle 0 the eye sees its back.
    struct Case {
        const char *what;
        int16_t ang, cstat;
        int left;  // code on the screen's left, 0 when nothing is drawn
    } cases[] = {
        {"front", 1024, 0x10, 1},
        {"front, x-flipped", 1024, 0x10 | 4, 2},
        {"front, one-sided", 1024, 0x10 | 0x40, 1},
        {"back, two-sided: mirrored", 0, 0x10, 2},
        {"back, two-sided, x-flipped", 0, 0x10 | 4, 1},
        {"back, one-sided: not drawn", 0, 0x10 | 0x40, 0},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = room(TILE_SOLID6);
        auto &s = b.addsprite(0, 2560, 2048, 0, TILE_HALVES);
        s.xrepeat = s.yrepeat = 32;
        s.ang = c.ang;
        s.cstat = c.cstat;
        load(b);
        Frame with(W, H), without(W, H);
        withandwithout(with, without, 512, 2048, -8192, 0);
        Box d = diffbox(with, without);
        if (c.left == 0) {
            EXPECT_TRUE(d.empty()) << c.what;
            continue;
        }
        // 512 units wide at depth 2048: columns 70..90 (they spread as walls do, 80 pixels per
        // unit over the depth), each half 10 columns.
        EXPECT_NEAR(d.x1, 70, 1) << c.what;
        EXPECT_NEAR(d.x2, 90, 1) << c.what;
        double l = meanx(with, without, colour(c.left)), r = meanx(with, without, colour(3 - c.left));
        EXPECT_NEAR(l, 75, 1.5) << c.what;
        EXPECT_NEAR(r, 85, 1.5) << c.what;
    }
}

TEST_F(Sprites, WallSpriteCrossingAWallIsCutAtTheCrossingColumn)
{
    // A two-sided wall sprite running diagonally (along (1, 1)) through the front face (x = 1800)
    // of a pillar, crossing it at (1800, 2048): the part in front shows, the part inside the
    // pillar does not. The eye is off the crossing's line of sight so that its column depends on
    // the field of view. A sprite whose centre lies on the wall's line is not cut by that wall.
    struct Case {
        const char *what;
        int w, h;
        int32_t cx, cy;  // the sprite's centre
        bool cut;
    } cases[] = {
        {"4:3", 160, 120, 1760, 2008, true},
        {"16:9", 192, 108, 1760, 2008, true},
        {"centre on the wall's line", 160, 120, 1800, 2048, false},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = room(TILE_SOLID6);
        b.addloop({{1800, 1600}, {2200, 1600}, {2200, 2500}, {1800, 2500}});
        for (int w = 4; w < 8; w++) b.wall(w).picnum = TILE_SOLID4;
        auto &s = b.addsprite(0, c.cx, c.cy, -4096, TILE_SOLID3);
        s.xrepeat = 35;  // 560 units long: its ends 198 units from the centre along x and y
        s.yrepeat = 32;
        s.cstat = 0x10 | 0x80;
        s.ang = 768;
        load(b);
        Frame with(c.w, c.h), without(c.w, c.h);
        withandwithout(with, without, 512, 1900, -8192, 0);
        with.save("sprites_wall_crossing_" + std::to_string(c.w) + "_" + std::to_string(c.cx));

        // Columns of points seen from the eye: half the width per unit of sideways offset over
        // the depth scaled by the viewing range.
        auto columnof = [&](double px, double py) {
            double depth = (px - 512) * viewingrange / 65536.0, side = py - 1900;
            return c.w / 2.0 + side * (c.w / 2.0) / depth;
        };
        double cross = columnof(1800, 2048), farend = columnof(c.cx + 198, c.cy + 198),
               nearend = columnof(c.cx - 198, c.cy - 198);
        ASSERT_GT(farend, cross + 4);
        Box d = diffbox(with, without);
        ASSERT_FALSE(d.empty()) << c.what;
        EXPECT_NEAR(d.x1, nearend, 2) << c.what;
        if (c.cut) {
            EXPECT_NEAR(d.x2, cross, 1.5) << c.what << ": cut where it enters the pillar";
        } else {
            EXPECT_NEAR(d.x2, farend, 2) << c.what << ": drawn whole";
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Floor sprites
// ---------------------------------------------------------------------------------------------

TEST_F(Sprites, FloorSpriteSidesAndHeights)
{
    // A 512 x 512 floor sprite at height -8192 centred 1024 ahead: its near edge 768 ahead, its
    // far edge 1280; seen 4096 above or below it spans rows 12.8 to 21.3 from the horizon.
    struct Case {
        const char *what;
        int16_t cstat;
        int32_t eyez;
        bool shows;
    } cases[] = {
        {"from above", 0x20, -12288, true},
        {"from below", 0x20, -4096, true},
        {"one-sided from above", 0x60, -12288, true},
        {"one-sided from below", 0x60, -4096, false},
        {"one-sided, y-flipped, from above", 0x68, -12288, false},
        {"one-sided, y-flipped, from below", 0x68, -4096, true},
        {"at the eye's height", 0x20, -8192, false},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = room(TILE_SOLID6);
        auto &s = b.addsprite(0, 1536, 2048, -8192, TILE_SOLID3);
        s.xrepeat = s.yrepeat = 32;
        s.cstat = c.cstat;
        load(b);
        Frame with(W, H), without(W, H);
        withandwithout(with, without, 512, 2048, c.eyez, 0);
        Box d = diffbox(with, without);
        EXPECT_EQ(!d.empty(), c.shows) << c.what;
        if (d.empty()) continue;
        double nearrow = 256.0 * 64 / 768, farrow = 256.0 * 64 / 1280;
        bool above = c.eyez < -8192;
        double top = above ? 60 + farrow : 60 - nearrow, bottom = above ? 60 + nearrow : 60 - farrow;
        EXPECT_GE(d.y1, top - 1.5) << c.what;
        EXPECT_LE(d.y2, bottom + 1.5) << c.what;
        EXPECT_GE(d.x1, 80 - 256.0 * 80 / 768 - 1.5) << c.what;
        EXPECT_LE(d.x2, 80 + 256.0 * 80 / 768 + 1.5) << c.what;
        EXPECT_GT(d.count, 300) << c.what;
        for (int y = 0; y < H; y++) {
            for (int x = 0; x < W; x++) {
                if (with.at(x, y) != without.at(x, y)) {
                    ASSERT_EQ(with.at(x, y), colour(3)) << c.what;
                }
            }
        }
    }
}

TEST_F(Sprites, FloorSpriteBehindAWallIsHidden)
{
    // The floor sprite lies beyond the pillar's front face, entirely in its shadow.
    fixtures::MapBuilder b = room(TILE_SOLID6);
    b.addloop({{1800, 1024}, {2200, 1024}, {2200, 3072}, {1800, 3072}});
    for (int w = 4; w < 8; w++) b.wall(w).picnum = TILE_SOLID4;
    auto &s = b.addsprite(0, 2600, 2048, 0, TILE_SOLID3);
    s.xrepeat = s.yrepeat = 16;
    s.cstat = 0x20;
    load(b);
    Frame with(W, H), without(W, H);
    withandwithout(with, without, 512, 2048, -8192, 0);
    EXPECT_TRUE(diffbox(with, without).empty());
}

TEST_F(Sprites, FloorSpriteOnAPortalLineIsClippedOnlyFromItsOwnSector)
{
    // A step down into the second room (floor 4096); a floor sprite on that floor whose centre
    // lies exactly on the portal's line, half of it under the first room's floor. Seen at an
    // angle, the portal records its lower edge (the first room's floor line, rows 76..80 over the
    // sprite; the sprite lies lower on the screen than that everywhere, so the floor edge hides it
    // all). A sprite of the second room is clipped by that record; the same sprite listed in the
    // first room is not, and shows below the line, over the first room's floor.
    int below[2] = {0, 0};
    for (int sect = 0; sect < 2; sect++) {
        fixtures::MapBuilder b;
        paintwalls(b, b.addrect(0, 0, 2048, 2048, 0, -16384), TILE_SOLID6);
        paintwalls(b, b.addrect(2048, 0, 4096, 2048, 4096, -16384), TILE_SOLID4);
        b.joinportals();
        auto &s = b.addsprite(sect, 2048, 1024, 4096, TILE_SOLID3);
        s.xrepeat = s.yrepeat = 32;
        s.cstat = 0x20;
        load(b);
        Frame with(W, H), without(W, H);
        withandwithout(with, without, 300, 300, -8192, 200);
        with.save("sprites_floor_on_portal_" + std::to_string(sect));
        for (int y = 81; y < H; y++)
            for (int x = 0; x < W; x++) below[sect] += with.at(x, y) != without.at(x, y);
    }
    EXPECT_GT(below[0], 100) << "the first room's sprite is not cut";
    EXPECT_EQ(below[1], 0) << "the second room's sprite is cut at the portal's floor line";
}

TEST_F(Sprites, SpritesNearTheEyeStayInsideTheFrameAtEveryWindowPosition)
{
    // Wall and floor sprites all around and under the eye, views from many places and angles, in
    // windows at the screen's corners and edges: nothing is written outside the frame.
    fixtures::MapBuilder b = room(TILE_SOLID6);
    std::mt19937 rng(7);
    for (int k = 0; k < 40; k++) {
        auto &s = b.addsprite(0, 1800 + (int32_t)(rng() % 500), 1800 + (int32_t)(rng() % 500), -(int32_t)(rng() % 16384),
                              k % 3 == 0 ? TILE_ODD : TILE_STRIPES);
        s.xrepeat = (uint8_t)(1 + rng() % 255);
        s.yrepeat = (uint8_t)(1 + rng() % 255);
        s.ang = (int16_t)(rng() & 2047);
        s.cstat = (int16_t)((k & 1 ? 0x20 : 0x10) | (rng() & 0x8e));
    }
    load(b);
    Frame f(W, H);
    const int windows[][4] = {{0, 0, W - 1, H - 1}, {0, 0, 39, 29}, {W - 40, H - 30, W - 1, H - 1}, {W - 1, 0, W - 1, H - 1},
                              {0, H - 1, W - 1, H - 1}, {10, 5, W - 1, H - 20}};
    for (const auto &win : windows) {
        for (int n = 0; n < 60; n++) {
            f.clear();
            f.makecurrent();
            setview(win[0], win[1], win[2], win[3]);
            int32_t x = 1800 + (int32_t)(rng() % 500), y = 1800 + (int32_t)(rng() % 500), z = -(int32_t)(rng() % 16000) - 100;
            int32_t horiz = -100 + (int32_t)(rng() % 400);
            draw(f, x, y, z, (int16_t)(rng() & 2047), horiz, 0, true);
            // The game may change the list's copies: odd offsets, tiles, palettes and kinds.
            for (int i = 0; i < spritesortcnt; i++) {
                if (rng() % 4) continue;
                tsprite[i].xoffset = (int8_t)(rng() & 255);
                tsprite[i].yoffset = (int8_t)(rng() & 255);
                tsprite[i].pal = (uint8_t)(rng() & 255);
                if (rng() % 3 == 0) tsprite[i].picnum = (int16_t)(rng() & 0xffff);
            }
            frameplace = (intptr_t)f.pixels();
            drawmasks();
            ASSERT_TRUE(f.canaryintact()) << win[0] << "," << win[1] << " view " << n;
            for (int yy = 0; yy < H; yy++)
                for (int xx = 0; xx < W; xx++) {
                    bool inside = xx >= win[0] && xx <= win[2] && yy >= win[1] && yy <= win[3];
                    if (!inside) {
                        ASSERT_EQ(f.at(xx, yy), 0) << "outside the window at " << xx << "," << yy;
                    }
                }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Voxel sprites
// ---------------------------------------------------------------------------------------------

// An 8-voxel cube of colour 5 in a voxel slot, its pivot at its centre; the cache arena is made
// on first use (which empties the tile tables, so the test tiles come back).
void loadcube(int vox)
{
    static bool arena = false;
    if (!arena) {
        ASSERT_EQ(loadpics("noart000.art", 8 << 20), 0);
        arena = true;
        setupsprites();
        visibility = 0;
    }
    fixtures::VoxelModel m;
    m.xsiz = m.ysiz = m.zsiz = 8;
    m.xpivot = m.ypivot = m.zpivot = 8 << 7;
    m.cells.assign(8 * 8 * 8, 5);
    std::vector<uint8_t> block = fixtures::buildkvxlevel(m);
    if (voxoff[vox][0]) suckcache(voxoff[vox][0]);
    voxlock[vox][0] = 200;
    allocache(&voxoff[vox][0], (int32_t)block.size(), &voxlock[vox][0]);
    std::memcpy((void *)voxoff[vox][0], block.data(), block.size());
    voxscale[vox] = 65536;
}

TEST_F(Sprites, TilesMappedToVoxelsAreDrawnAsVoxelsUnlessSwitchedOff)
{
    const int VOX = 9;
    ASSERT_NO_FATAL_FAILURE(loadcube(VOX));

    struct Case {
        const char *what;
        int16_t cstat, picnum;
        bool mapped, usevox, notmd;
        int code;  // the colour code drawn
    } cases[] = {
        {"face sprite of a mapped tile", 0, TILE_SOLID3, true, true, false, 5},
        {"wall sprite of a mapped tile", 0x10, TILE_SOLID3, true, true, false, 5},
        {"voxel sprite", 0x30, VOX, false, true, false, 5},
        {"voxels switched off", 0, TILE_SOLID3, true, false, false, 3},
        {"the sprite's extension forbids it", 0, TILE_SOLID3, true, true, true, 3},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = room(TILE_SOLID6);
        auto &s = b.addsprite(0, 2560, 2048, -4096, c.picnum);
        s.xrepeat = s.yrepeat = 64;
        s.cstat = (int16_t)(c.cstat & 0x10);
        load(b);
        tiletovox[TILE_SOLID3] = c.mapped ? VOX : -1;
        usevoxels = c.usevox;
        spriteext[0].flags = c.notmd ? SPREXT_NOTMD : 0;
        automapping = 1;
        show2dsprite[0] = 0;
        Frame with(W, H), without(W, H);
        int32_t z0 = 0;
        // The voxel kind is the game's to set (map files cannot hold it).
        withandwithout(with, without, 512, 2048, -8192, 0, 0, [&] {
            if (!spritesortcnt) return;
            z0 = tsprite[0].z;
            tsprite[0].cstat |= c.cstat;
        });
        Box d = diffbox(with, without);
        ASSERT_FALSE(d.empty()) << c.what;
        int ofcode = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (with.at(x, y) != without.at(x, y) && texof(with.at(x, y)) == c.code) ofcode++;
        EXPECT_GT(ofcode, d.count / 2) << c.what;
        EXPECT_EQ(show2dsprite[0] & 1, 1) << c.what << ": marked seen";
        // A voxel stands on its pivot: its list copy moves up by (y repeat << 16) * zpivot >> 22.
        EXPECT_EQ(tsprite[0].z, c.code == 5 ? z0 - 1024 : z0) << c.what;
    }
    tiletovox[TILE_SOLID3] = -1;
    spriteext[0].flags = 0;
    automapping = 0;
}

TEST_F(Sprites, VoxelBehindAWallIsHidden)
{
    const int VOX = 9;
    ASSERT_NO_FATAL_FAILURE(loadcube(VOX));
    for (int open = 0; open < 2; open++) {
        fixtures::MapBuilder b = room(TILE_SOLID6);
        b.addloop({{1800, 1024}, {2200, 1024}, {2200, 3072}, {1800, 3072}});
        auto &s = b.addsprite(0, open ? 1400 : 2800, 2048, 0, VOX);
        s.xrepeat = s.yrepeat = 64;
        load(b);
        Frame with(W, H), without(W, H);
        // The voxel kind is the game's to set (map files cannot hold it).
        withandwithout(with, without, 512, 2048, -8192, 0, 0, [] {
            if (spritesortcnt) tsprite[0].cstat |= 0x30;
        });
        EXPECT_EQ(!diffbox(with, without).empty(), open == 1) << (open ? "in the open" : "behind the pillar");
    }
}

// ---------------------------------------------------------------------------------------------
// The editor's pick
// ---------------------------------------------------------------------------------------------

TEST_F(Sprites, PickFindsTheSpriteUnderThePointer)
{
    struct Case {
        const char *what;
        int16_t cstat, ang;
        int32_t z, eyez;
        int px, py;
    } cases[] = {
        {"face sprite", 0, 0, 0, -8192, 80, 70},
        {"wall sprite", 0x10, 1024, 0, -8192, 80, 70},
        {"floor sprite", 0x20, 0, -8192, -12288, 80, 76},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = room(TILE_SOLID6);
        b.addsprite(0, 3000, 3000, 0, TILE_SOLID4);  // another sprite, elsewhere
        auto &s = b.addsprite(0, 1536, 2048, c.z, TILE_SOLID3);
        s.xrepeat = s.yrepeat = 32;
        s.cstat = c.cstat;
        s.ang = c.ang;
        load(b);
        Frame f(W, H);
        searchit = 2;
        searchx = c.px;
        searchy = c.py;
        searchstat = -1;
        drawframe(f, 512, 2048, c.eyez, 0, 0);
        EXPECT_EQ(searchit, 1) << c.what;
        EXPECT_EQ(searchstat, 3) << c.what;
        EXPECT_EQ(searchwall, 1) << c.what << ": the sprite's index";
        EXPECT_EQ(searchsector, 0) << c.what;
        EXPECT_EQ(f.at(c.px, c.py), colour(3)) << c.what << ": the point shows the sprite";
    }
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// The showcase maps
// ---------------------------------------------------------------------------------------------

TEST(SpriteShowcase, SeeThroughThingsOfTheShowcaseMapsFromEveryViewpoint)
{
    // Every viewpoint of the sprite and masked-wall maps at 320 x 200: the see-through pass stays
    // inside the frame and draws something on each map (from the masked map's second viewpoint
    // only the unflagged backs of its masked walls show); the pictures are kept for a look.
    setupsprites();
    loadsampletiles();
    static std::vector<uint8_t> table = fixtures::samplepalettedata().transluc;
    transluc = table.data();
    fixtransluscence(transluc);
    for (const auto &m : fixtures::samplemaps()) {
        if (m.name != "sprites.map" && m.name != "masked.map") continue;
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        int drawn = 0;
        std::vector<fixtures::SampleView> views = m.views;
        views.insert(views.begin(), {l.x, l.y, l.z, l.ang, 100});
        for (size_t v = 0; v < views.size(); v++) {
            const auto &vw = views[v];
            int16_t sect = l.sect;
            updatesector(vw.x, vw.y, &sect);
            Frame world(320, 200), whole(320, 200);
            draw(world, vw.x, vw.y, vw.z, vw.ang, vw.horiz, sect);
            draw(whole, vw.x, vw.y, vw.z, vw.ang, vw.horiz, sect);
            frameplace = (intptr_t)whole.pixels();
            drawmasks();
            std::string name = m.name.substr(0, m.name.size() - 4) + "_" + std::to_string(v);
            EXPECT_TRUE(whole.canaryintact()) << name;
            drawn += diffbox(whole, world).count;
            whole.save("sprites_showcase_" + name, fixtures::samplepalette().data());
        }
        EXPECT_GT(drawn, 5000) << m.name;
    }
    transluc = transtable().data();
}

}  // namespace
