// Floors, ceilings and the parallax sky drawn into a memory frame: coverage, world anchoring, the
// eye at the plane's height, masked and translucent rows, palettes and tile bounds, slopes, the
// first-wall alignment and the sky's independence of the eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "a.h"
#include "build.h"
#include "engine.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "renderhelp.h"
#include "sectorgeom.h"

using namespace rendertest;

namespace {

constexpr int W = 160, H = 120;
// Tiles of this file's own, above the shared test tiles.
enum { TILE_HOLES = 20, TILE_ONEWIDE, TILE_ONEHIGH, TILE_CHECKER, TILE_ZERO = 0 };
// Texel codes of the shared tiles: walls TILE_A (1), floors TILE_B (2), ceilings TILE_C (3).
constexpr int WALLCODE = 1, FLOORCODE = 2, CEILCODE = 3;

class Planes : public ::testing::Test {
protected:
    std::vector<std::vector<uint8_t>> own;
    std::vector<uint8_t> pal1, trans;

    void SetUp() override
    {
        setupengine();
        globalpalwritten = nullptr;
        own.reserve(16);
    }
    void TearDown() override
    {
        for (int t : {TILE_HOLES, TILE_ONEWIDE, TILE_ONEHIGH, TILE_CHECKER}) waloff[t] = 0, tilesizx[t] = tilesizy[t] = 0;
        palookup[1] = nullptr;
        fixtransluscence(nullptr);
        transluc = nullptr;
    }

    // A tile of this test; extra guard texels follow its pixels in memory.
    void settile(int n, int w, int h, const std::function<uint8_t(int, int)> &texel, int guard = 0, uint8_t guardcode = 6)
    {
        std::vector<uint8_t> px((size_t)w * h + guard, guardcode);
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++) px[(size_t)x * h + y] = texel(x, y);
        own.push_back(std::move(px));
        tilesizx[n] = (int16_t)w;
        tilesizy[n] = (int16_t)h;
        picsiz[n] = tilesizeclass(w, h);
        picanm[n] = 0;
        waloff[n] = (intptr_t)own.back().data();
    }

    static void paint(fixtures::MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic)
    {
        auto &sec = b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic;
        sec.floorpicnum = floorpic;
        sec.ceilingpicnum = ceilpic;
    }
    static void load(const fixtures::MapBuilder &b) { ASSERT_EQ(fixtures::loadintoworld(b).result, 0); }
    // One closed room 4096 square, walls A, floor B, ceiling C.
    static fixtures::MapBuilder room()
    {
        fixtures::MapBuilder b;
        paint(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A, TILE_B, TILE_C);
        return b;
    }
    static int count(const Frame &f, const std::function<bool(uint8_t)> &pred)
    {
        int n = 0;
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) n += pred(f.at(x, y));
        return n;
    }
    static std::function<bool(uint8_t)> code(int c)
    {
        return [c](uint8_t v) { return iswall(v) && texof(v) == c; };
    }
};

// ---------------------------------------------------------------------------------------------
// Flat planes
// ---------------------------------------------------------------------------------------------

TEST_F(Planes, ClosedRoomIsCeilingWallFloorInEveryColumn)
{
    load(room());
    Frame f(W, H);
    for (int16_t ang : {0, 100, 333, 512, 777, 1024, 1500, 2000}) {
        for (int32_t horiz : {100, 0, 200}) {
            f.clear();
            draw(f, 1500, 2500, -6000, ang, horiz, 0);
            ASSERT_TRUE(f.canaryintact()) << ang;
            for (int x = 0; x < W; x++) {
                // Top to bottom: ceiling rows, wall rows, floor rows, with every pixel written.
                int y = 0;
                while (y < H && texof(f.at(x, y)) == CEILCODE && iswall(f.at(x, y))) y++;
                int ceil = y;
                while (y < H && texof(f.at(x, y)) == WALLCODE && iswall(f.at(x, y))) y++;
                int wall = y - ceil;
                while (y < H && texof(f.at(x, y)) == FLOORCODE && iswall(f.at(x, y))) y++;
                ASSERT_EQ(y, H) << "angle " << ang << " horiz " << horiz << " column " << x << " row " << y;
                ASSERT_GT(wall, 0);
                if (horiz == 100) {
                    EXPECT_GT(ceil, 0);
                    EXPECT_LT(ceil + wall, H);
                }
            }
        }
    }
    f.save("planes_room");
}

TEST_F(Planes, FloorTextureIsFixedToTheWorld)
{
    // A floor tile of 8 x 8 cells of different codes repeats every 1024 units: moving the eye by
    // 1024 shows the same floor pixels, moving by 512 does not.
    settile(TILE_CHECKER, 64, 64, [](int x, int y) { return (uint8_t)(((x >> 3) + (y >> 3) * 3) % 7); });
    fixtures::MapBuilder b;
    paint(b, b.addrect(-16384, -16384, 16384, 16384, 0, -16384), TILE_A, TILE_CHECKER, TILE_C);
    load(b);
    for (int16_t ang : {0, 300, 1100}) {
        Frame f0(W, H), f1(W, H), f2(W, H);
        draw(f0, 100, 200, -4000, ang, 100, 0);
        draw(f1, 100 + 1024, 200 - 2048, -4000, ang, 100, 0);
        draw(f2, 100 + 512, 200, -4000, ang, 100, 0);
        int same = 0, differ = 0;
        for (int y = H / 2 + 4; y < H; y++)
            for (int x = 0; x < W; x++) {
                ASSERT_EQ(f0.at(x, y), f1.at(x, y)) << "angle " << ang << " at " << x << "," << y;
                if (f0.at(x, y) == f2.at(x, y)) same++; else differ++;
            }
        EXPECT_GT(differ, same / 4) << "half a repeat moves the pattern, angle " << ang;
    }
}

TEST_F(Planes, EyeAtTheCeilingStillDrawsItAndAboveDrawsNothing)
{
    fixtures::MapBuilder b = room();
    load(b);
    Frame f(W, H);
    draw(f, 2048, 2048, -16384, 0, 100, 0);
    EXPECT_GT(count(f, code(CEILCODE)), 0) << "eye exactly at the ceiling";
    EXPECT_TRUE(f.canaryintact());
    f.clear();
    draw(f, 2048, 2048, -16385, 0, 100, 0);
    EXPECT_EQ(count(f, code(CEILCODE)), 0) << "eye one unit above the ceiling";
    EXPECT_GT(count(f, code(FLOORCODE)), 0);
    f.clear();
    draw(f, 2048, 2048, 1, 0, 100, 0);
    EXPECT_EQ(count(f, code(FLOORCODE)), 0) << "eye one unit below the floor";
    EXPECT_GT(count(f, code(CEILCODE)), 0);
}

TEST_F(Planes, MaskedAndTranslucentRows)
{
    // Columns 0..31 of the floor tile are transparent (255, code 3 when drawn opaque), the rest
    // code 2.
    settile(TILE_HOLES, 64, 64, [](int x, int) { return (uint8_t)(x < 32 ? 255 : 2); });
    trans.resize(65536);
    for (size_t i = 0; i < trans.size(); i++) trans[i] = (uint8_t)((i * 2654435761u) >> 13);
    fixtransluscence(trans.data());
    transluc = trans.data();

    fixtures::MapBuilder b = room();
    b.sector(0).floorpicnum = TILE_HOLES;
    auto drawstat = [&](int16_t stat, uint8_t background) {
        b.sector(0).floorstat = stat;
        load(b);
        Frame f(W, H);
        f.clear(background);
        draw(f, 1500, 2500, -6000, 300, 100, 0);
        EXPECT_TRUE(f.canaryintact()) << stat;
        return f;
    };
    constexpr uint8_t BG = 0x20;
    Frame opaque = drawstat(0, BG);
    Frame masked = drawstat(0x80, BG);
    Frame normal = drawstat(0x100, BG);
    Frame reverse = drawstat(0x180, BG);
    int holes = 0, solid = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            uint8_t c = opaque.at(x, y);
            bool floor = iswall(c) && (texof(c) == 3 || texof(c) == 2) && y > H / 2;
            if (!floor) {
                ASSERT_EQ(masked.at(x, y), c) << x << "," << y;
                continue;
            }
            if (texof(c) == 3) {
                holes++;
                ASSERT_EQ(masked.at(x, y), BG) << "a transparent texel leaves the pixel, at " << x << "," << y;
                ASSERT_EQ(normal.at(x, y), BG) << x << "," << y;
                ASSERT_EQ(reverse.at(x, y), BG) << x << "," << y;
            } else {
                solid++;
                ASSERT_EQ(masked.at(x, y), c) << "the masked row draws what the opaque row draws, at " << x << "," << y;
                ASSERT_EQ(normal.at(x, y), trans[((size_t)BG << 8) + c]) << x << "," << y;
                ASSERT_EQ(reverse.at(x, y), trans[BG + ((size_t)c << 8)]) << x << "," << y;
            }
        }
    EXPECT_GT(holes, 100);
    EXPECT_GT(solid, 100);

    // Without a translucency table the translucent floor is drawn masked.
    transluc = nullptr;
    fixtransluscence(nullptr);
    Frame plain = drawstat(0x100, BG);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) ASSERT_EQ(plain.at(x, y), masked.at(x, y)) << x << "," << y;
}

TEST_F(Planes, MaskedRowsCoverExactlyTheOpaqueRowsPixels)
{
    // Without transparent texels a masked floor is the opaque floor, pixel for pixel: every span
    // reaches its last column.
    fixtures::MapBuilder b = room();
    for (int16_t ang : {0, 250, 700, 1800}) {
        b.sector(0).floorstat = 0;
        b.sector(0).ceilingstat = 0;
        load(b);
        Frame a(W, H);
        draw(a, 1000, 3000, -7000, ang, 100, 0);
        b.sector(0).floorstat = 0x80;
        b.sector(0).ceilingstat = 0x80;
        load(b);
        Frame m(W, H);
        draw(m, 1000, 3000, -7000, ang, 100, 0);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) ASSERT_EQ(a.at(x, y), m.at(x, y)) << "angle " << ang << " at " << x << "," << y;
    }
}

TEST_F(Planes, PaletteWithoutShadeTablesFallsBackToPaletteZero)
{
    fixtures::MapBuilder b = room();
    load(b);
    Frame plain(W, H);
    draw(plain, 1500, 2500, -6000, 300, 100, 0);

    b.sector(0).floorpal = 5;  // no shade tables
    b.sector(0).ceilingpal = 200;
    load(b);
    Frame missing(W, H);
    draw(missing, 1500, 2500, -6000, 300, 100, 0);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) ASSERT_EQ(plain.at(x, y), missing.at(x, y)) << x << "," << y;

    // A palette that has tables is used: palette 1 maps everything to colour 250.
    pal1.assign((size_t)NUMSHADES * 256, 250);
    palookup[1] = pal1.data();
    b.sector(0).floorpal = 1;
    load(b);
    Frame one(W, H);
    draw(one, 1500, 2500, -6000, 300, 100, 0);
    EXPECT_GT(count(one, [](uint8_t v) { return v == 250; }), W * H / 8);
    EXPECT_EQ(count(one, code(FLOORCODE)), 0);
    EXPECT_GT(count(one, code(CEILCODE)), 0) << "the ceiling's missing palette still falls back";
}

TEST_F(Planes, OutOfRangeAndEmptyTiles)
{
    // Tile 0 is made real here: a picture number outside the tile range draws it.
    settile(TILE_ZERO, 64, 64, [](int, int) { return (uint8_t)4; });
    fixtures::MapBuilder b = room();
    load(b);
    for (int16_t pic : {(int16_t)MAXTILES, (int16_t)-1, (int16_t)32767}) {
        sector[0].floorpicnum = pic;  // the map loader refuses these; the game may set them
        Frame f(W, H);
        draw(f, 1500, 2500, -6000, 300, 100, 0);
        EXPECT_TRUE(f.canaryintact());
        EXPECT_GT(count(f, code(4)), W * H / 8) << "picture " << pic << " draws tile 0";
        EXPECT_EQ(count(f, code(FLOORCODE)), 0);
    }
    // An empty tile draws nothing, and leaves the window as it was.
    sector[0].floorpicnum = 100;
    Frame f(W, H);
    draw(f, 1500, 2500, -6000, 300, 100, 0);
    EXPECT_EQ(count(f, code(4)) + count(f, code(FLOORCODE)), 0);
    EXPECT_GT(count(f, [](uint8_t v) { return v == 0; }), W * H / 8);
}

TEST_F(Planes, OneTexelWideOrHighTilesReadOnlyTheirOwnTexels)
{
    // Guard texels of code 6 follow the tile in memory; a row drawer stepping past the tile's
    // texels would show them.
    settile(TILE_ONEWIDE, 1, 64, [](int, int y) { return (uint8_t)(y & 1 ? 2 : 4); }, 256);
    settile(TILE_ONEHIGH, 64, 1, [](int x, int) { return (uint8_t)(x & 1 ? 2 : 4); }, 256);
    for (int16_t pic : {(int16_t)TILE_ONEWIDE, (int16_t)TILE_ONEHIGH}) {
        for (int16_t stat : {(int16_t)0, (int16_t)0x80, (int16_t)2}) {
            fixtures::MapBuilder b = room();
            b.sector(0).floorpicnum = pic;
            b.sector(0).floorstat = stat;
            if (stat == 2) b.setfloorslope(0, 512);
            load(b);
            Frame f(W, H);
            draw(f, 1500, 2500, -6000, 300, 100, 0);
            EXPECT_TRUE(f.canaryintact());
            EXPECT_GT(count(f, code(FLOORCODE)) + count(f, code(4)), W * H / 8) << pic << " stat " << stat;
            EXPECT_EQ(count(f, code(6)), 0) << "tile " << pic << " stat " << stat;
        }
    }
}

TEST_F(Planes, FirstWallAlignedPlaneWithAZeroLengthFirstWall)
{
    // The room's first wall is made 0 long by moving its second point onto its first: the
    // alignment then takes the factor 1024 and still draws.
    for (int16_t stat : {(int16_t)0x40, (int16_t)(0x40 | 0x04 | 0x10)}) {
        fixtures::MapBuilder b = room();
        b.sector(0).floorstat = stat;
        b.sector(0).ceilingstat = stat;
        load(b);
        wall[1].x = wall[0].x;
        wall[1].y = wall[0].y;
        Frame f(W, H);
        draw(f, 1000, 3000, -6000, 1800, 100, 0);
        EXPECT_TRUE(f.canaryintact());
        EXPECT_GT(count(f, code(FLOORCODE)), W * H / 8) << stat;
        EXPECT_GT(count(f, code(CEILCODE)), W * H / 8) << stat;
    }
}

TEST_F(Planes, AlignedFloorTurnsWithItsFirstWall)
{
    // The first wall of this room runs along +x from the origin, with the room on its +y side:
    // aligned to it, the floor's texture is the world-aligned one mirrored across that wall,
    // which is the world-aligned floor with its y flip (0x20), up to the approximate square root
    // of the wall's length (the eye stays near the origin so that matters little).
    settile(TILE_CHECKER, 64, 64, [](int x, int y) { return (uint8_t)(((x >> 3) + (y >> 3) * 3) % 7); });
    fixtures::MapBuilder b;
    paint(b, b.addrect(0, 0, 8192, 8192, 0, -16384), TILE_A, TILE_CHECKER, TILE_C);
    auto render = [&](int16_t stat, int16_t ang) {
        b.sector(0).floorstat = stat;
        load(b);
        Frame f(W, H);
        draw(f, 600, 700, -6000, ang, 100, 0);
        return f;
    };
    auto sameshare = [](const Frame &a, const Frame &c) {
        int same = 0, total = 0;
        for (int y = H / 2 + 4; y < H; y++)
            for (int x = 0; x < W; x++) {
                total++;
                same += a.at(x, y) == c.at(x, y);
            }
        return (double)same / total;
    };
    for (int16_t ang : {0, 200, 380, 512}) {
        Frame aligned = render(0x40, ang);
        EXPECT_GT(sameshare(aligned, render(0x20, ang)), 0.8) << ang;
        EXPECT_LT(sameshare(aligned, render(0, ang)), 0.6) << ang;
    }
}

TEST_F(Planes, WindowsThroughAWallSplitTheFloorBehindIntoRuns)
{
    // Room A (x < 2048) looks through a wall with two windows into room B, whose floor (code 4)
    // is higher and ceiling lower. The wall between the windows is solid in one map and a third
    // window in the other: every pixel of B's floor seen through the two windows is the same.
    auto build = [](bool middlesolid) {
        fixtures::MapBuilder b;
        int a = b.addsector({{0, 0}, {2048, 0}, {2048, 700}, {2048, 1348}, {2048, 2048}, {0, 2048}}, 0, -16384);
        int c = b.addsector({{2048, 0}, {6144, 0}, {6144, 2048}, {2048, 2048}, {2048, 1348}, {2048, 700}}, -2048, -12288);
        paint(b, a, TILE_A, TILE_B, TILE_C);
        paint(b, c, TILE_A, TILE_D, TILE_C);
        if (middlesolid) {
            b.wall(b.findwall(a, 2048, 700)).nojoin = true;
            b.wall(b.findwall(c, 2048, 1348)).nojoin = true;
        }
        b.joinportals();
        return b;
    };
    load(build(false));
    Frame open(W, H);
    draw(open, 600, 1024, -8192, 0, 100, 0);
    load(build(true));
    Frame split(W, H);
    draw(split, 600, 1024, -8192, 0, 100, 0);
    EXPECT_TRUE(split.canaryintact());
    split.save("planes_windows");
    int tworuns = 0, bfloor = 0;
    for (int y = 0; y < H; y++) {
        int runs = 0;
        bool in = false;
        for (int x = 0; x < W; x++) {
            uint8_t c = split.at(x, y);
            bool isb = iswall(c) && texof(c) == 4;
            if (isb) {
                bfloor++;
                ASSERT_EQ(c, open.at(x, y)) << x << "," << y;
            }
            if (isb && !in) runs++;
            in = isb;
        }
        tworuns += runs == 2;
    }
    EXPECT_GT(bfloor, 100);
    EXPECT_GT(tworuns, 3) << "rows where the far floor shows in both windows";
}

// ---------------------------------------------------------------------------------------------
// Sloped planes
// ---------------------------------------------------------------------------------------------

// The first floor row of each column, or H when the column shows no floor.
static std::vector<int> floortops(const Frame &f, int floorcode)
{
    std::vector<int> tops((size_t)f.w, f.h);
    for (int x = 0; x < f.w; x++)
        for (int y = 0; y < f.h; y++)
            if (iswall(f.at(x, y)) && texof(f.at(x, y)) == floorcode) {
                tops[(size_t)x] = y;
                break;
            }
    return tops;
}

TEST_F(Planes, SlopedFloorRisesTowardItsHighEdge)
{
    // The first wall (y = 0, drawn in TILE_D) is the hinge; the floor rises away from it. Seen
    // along +x, the floor's far edge climbs towards the side away from the hinge, and every
    // column shows floor from its edge down to the bottom.
    fixtures::MapBuilder b = room();
    b.wall(b.sector(0).wallptr).picnum = TILE_D;
    load(b);
    Frame flat(W, H);
    draw(flat, 300, 2048, -8192, 0, 100, 0);
    b.setfloorslope(0, -512);
    load(b);
    ASSERT_LT(getflorzofslope(0, 2048, 4000), getflorzofslope(0, 2048, 100)) << "rises away from the hinge";
    Frame sloped(W, H);
    draw(sloped, 300, 2048, -8192, 0, 100, 0);
    EXPECT_TRUE(sloped.canaryintact());
    sloped.save("planes_slope");

    // Which screen side the hinge is on.
    int hingeside = 0;
    for (int x = 0; x < W; x++)
        if (texof(flat.at(x, H / 2)) == 4) hingeside += x < W / 2 ? -1 : 1;
    ASSERT_NE(hingeside, 0);
    std::vector<int> t0 = floortops(flat, FLOORCODE), t1 = floortops(sloped, FLOORCODE);
    int hinge = hingeside < 0 ? W / 8 : W - 1 - W / 8, high = W - 1 - hinge;
    EXPECT_LT(t1[(size_t)high], t0[(size_t)high] - 4) << "the high side's floor edge moved up";
    EXPECT_LT(t1[(size_t)high] + 4, t1[(size_t)hinge]);
    EXPECT_NEAR(t1[(size_t)hinge], t0[(size_t)hinge], 3) << "at the hinge the slope does not move the floor";
    for (int x = 0; x < W; x++) {
        ASSERT_LT(t1[(size_t)x], H) << x;
        for (int y = t1[(size_t)x]; y < H; y++) ASSERT_EQ(texof(sloped.at(x, y)), FLOORCODE) << x << "," << y;
    }
}

TEST_F(Planes, LevelSlopedPlaneMatchesTheFlatPlaneForEveryOrientation)
{
    // A plane with the sloped flag and no slope goes through the column drawer; it must show the
    // same texture and shading as the row drawer's flat plane, for each swap, flip, density and
    // alignment bit.
    settile(TILE_CHECKER, 64, 64, [](int x, int y) { return (uint8_t)(((x >> 3) + (y >> 3) * 3) % 7); });
    fixtures::MapBuilder b;
    paint(b, b.addrect(0, 0, 8192, 8192, 0, -16384), TILE_A, TILE_CHECKER, TILE_CHECKER);
    visibility = 2048;
    for (int16_t stat : {0, 0x04, 0x08, 0x10, 0x20, 0x40, 0x34, 0x4C}) {
        for (int16_t ang : {0, 300, 1400}) {
            b.sector(0).floorstat = stat;
            b.sector(0).ceilingstat = stat;
            load(b);
            Frame flat(W, H);
            draw(flat, 700, 900, -6000, ang, 100, 0);
            sector[0].floorstat |= 2;
            sector[0].ceilingstat |= 2;
            Frame sloped(W, H);
            draw(sloped, 700, 900, -6000, ang, 100, 0);
            int same = 0, shadeclose = 0, total = 0;
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    if (y > H / 3 && y < H - H / 3) continue;  // far rows: texel aliasing and rounding
                    uint8_t a = flat.at(x, y), c = sloped.at(x, y);
                    ASSERT_TRUE(iswall(c)) << x << "," << y;
                    total++;
                    // Both drawers round differently (the aligned forms through different
                    // square-root and reciprocal approximations): a texel one pixel off matches.
                    bool near = false;
                    for (int dy = -1; dy <= 1; dy++)
                        for (int dx = -1; dx <= 1; dx++)
                            if (x + dx >= 0 && x + dx < W && y + dy >= 0 && y + dy < H)
                                near = near || texof(flat.at(x + dx, y + dy)) == texof(c);
                    same += near;
                    shadeclose += std::abs(shadeof(a) - shadeof(c)) <= 1;
                }
            EXPECT_GT(same, total * 95 / 100) << "stat " << stat << " angle " << ang;
            EXPECT_GT(shadeclose, total * 95 / 100) << "stat " << stat << " angle " << ang;
        }
    }
}

TEST_F(Planes, SlopedCeilingSeenFromAboveDrawsNothing)
{
    fixtures::MapBuilder b = room();
    b.setceilingslope(0, 1024);
    load(b);
    int32_t cz = getceilzofslope(0, 2048, 2048);
    Frame f(W, H);
    draw(f, 2048, 2048, cz + 1, 300, 100, 0);
    EXPECT_GT(count(f, code(CEILCODE)), 0) << "just below it, the ceiling shows";
    f.clear();
    draw(f, 2048, 2048, cz - 1, 300, 100, 0);
    EXPECT_EQ(count(f, code(CEILCODE)), 0) << "from above nothing of it is drawn";
    f.clear();
    b.setfloorslope(0, 1024);
    load(b);
    draw(f, 2048, 2048, getflorzofslope(0, 2048, 2048) + 1, 300, 100, 0);
    EXPECT_EQ(count(f, code(FLOORCODE)), 0) << "nor a sloped floor from below";
}

TEST_F(Planes, SteepSlopesInTheTallestWindowStayInsideTheShadeCache)
{
    // A steep slope seen across its fall line in a window of the tallest mode moves the shade
    // cache's origin by a row or more per column, more than the cache holds over the window's
    // width. The frame is drawn whole with the border intact, and in every column the shade of
    // each plane run changes one way only (the depth of a plane along a screen column is
    // monotonic), up to its far edge (no access outside the cache either: the sanitizer build
    // checks that).
    visibility = 4096;
    for (int16_t heinum : {(int16_t)9000, (int16_t)-9000, (int16_t)4096}) {
        fixtures::MapBuilder b;
        paint(b, b.addrect(0, 0, 32768, 32768, 0, -16384), TILE_A, TILE_B, TILE_C);
        b.setfloorslope(0, heinum);
        b.setceilingslope(0, heinum);
        load(b);
        for (int16_t ang : {(int16_t)0, (int16_t)512, (int16_t)1700}) {
            Frame f(MAXXDIM, MAXYDIM);
            int32_t cz, fz;
            getzsofslope(0, 16384, 16384, &cz, &fz);
            draw(f, 16384, 16384, (cz + fz) / 2, ang, 100, 0);
            ASSERT_TRUE(f.canaryintact()) << heinum << " " << ang;
            int planepixels = 0;
            for (int x = 0; x < f.w; x += 7) {
                int prevcode = -1, last = -1, dir = 0;
                for (int y = 0; y < f.h; y++) {
                    uint8_t c = f.at(x, y);
                    int cd = iswall(c) ? texof(c) : -1;
                    if (cd != FLOORCODE && cd != CEILCODE) {
                        prevcode = -1;
                        continue;
                    }
                    planepixels++;
                    int sh = shadeof(c);
                    if (cd != prevcode) {
                        dir = 0;
                    } else if (sh != last) {
                        int d = sh > last ? 1 : -1;
                        ASSERT_TRUE(dir == 0 || d == dir) << "heinum " << heinum << " angle " << ang << " at " << x << "," << y;
                        dir = d;
                    }
                    prevcode = cd;
                    last = sh;
                }
            }
            EXPECT_GT(planepixels, 100000) << heinum << " " << ang;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Parallax sky
// ---------------------------------------------------------------------------------------------

class Sky : public Planes {
protected:
    static constexpr int SKYBASE = 40;  // panels SKYBASE .. SKYBASE + 7
    static constexpr uint8_t SKYLO = 232;  // sky colours: palette 1 maps texel c to SKYLO + c % 23

    void SetUp() override
    {
        Planes::SetUp();
        pal1.resize((size_t)NUMSHADES * 256);
        for (int s = 0; s < NUMSHADES; s++)
            for (int c = 0; c < 256; c++) pal1[(size_t)s * 256 + c] = (uint8_t)(SKYLO + (c + s) % 23);
        palookup[1] = pal1.data();
        for (int p = 0; p < 8; p++)
            settile(SKYBASE + p, 64, 64, [p](int x, int y) { return (uint8_t)((x * 5 + y * 3 + p * 17) & 255); });
        for (int i = 0; i < MAXPSKYTILES; i++) pskyoff[i] = 0;
        pskybits = 0;
        parallaxtype = 2;
        parallaxyoffs = 0;
        parallaxyscale = 65536;
    }
    void TearDown() override
    {
        for (int p = 0; p < 8; p++) waloff[SKYBASE + p] = 0, tilesizx[SKYBASE + p] = tilesizy[SKYBASE + p] = 0;
        Planes::TearDown();
    }
    static bool issky(uint8_t v) { return v >= SKYLO && v < SKYLO + 23; }
    // A big room under a sky ceiling (palette 1).
    static fixtures::MapBuilder skyroom()
    {
        fixtures::MapBuilder b;
        int s = b.addrect(0, 0, 16384, 16384, 0, -16384);
        paint(b, s, TILE_A, TILE_B, SKYBASE);
        b.sector(s).ceilingstat = 1;
        b.sector(s).ceilingpal = 1;
        return b;
    }
    // Pixels that are sky in both frames: how many, and how many of them are equal when b is read
    // shifted by dx columns.
    static std::pair<int, int> compare(const Frame &a, const Frame &b, int dx = 0)
    {
        int both = 0, equal = 0;
        for (int y = 0; y < a.h; y++)
            for (int x = 0; x < a.w; x++) {
                int xb = x + dx;
                if (xb < 0 || xb >= b.w || !issky(a.at(x, y)) || !issky(b.at(xb, y))) continue;
                both++;
                equal += a.at(x, y) == b.at(xb, y);
            }
        return {both, equal};
    }
};

TEST_F(Sky, SkyPixelsDoNotDependOnTheEyePosition)
{
    load(skyroom());
    for (int32_t type : {0, 1, 2}) {
        for (int16_t bits : {(int16_t)0, (int16_t)3}) {
            parallaxtype = type;
            pskybits = bits;
            for (int p = 0; p < 8; p++) pskyoff[p] = (int16_t)p;
            Frame a(W, H), b(W, H);
            draw(a, 4000, 5000, -8192, 700, 100, 0);
            draw(b, 12000, 9000, -2000, 700, 100, 0);
            EXPECT_TRUE(a.canaryintact() && b.canaryintact());
            auto [both, equal] = compare(a, b);
            EXPECT_GT(both, W * H / 4) << "type " << type << " bits " << bits;
            EXPECT_EQ(equal, both) << "type " << type << " bits " << bits;
        }
    }
}

TEST_F(Sky, TurningByOnePanelShiftsTheSkyByOnePanelWidth)
{
    // Eight panels around a turn: 256 angle units each. With the linear column mapping a 90 degree
    // view of w columns spans 512 units, so one panel is w / 2 columns wide. (A width of 128 makes
    // the column step exactly 4 units; other widths round it, and columns then differ by a unit.)
    constexpr int w = 128, h = 96;
    load(skyroom());
    parallaxtype = 0;
    pskybits = 3;
    for (int p = 0; p < 8; p++) pskyoff[p] = (int16_t)p;
    for (int16_t ang : {0, 100, 1000, 1900}) {
        Frame a(w, h), b(w, h);
        draw(a, 8192, 8192, -8192, ang, 100, 0);
        draw(b, 8192, 8192, -8192, (int16_t)((ang + 256) & 2047), 100, 0);
        auto [both, equal] = compare(b, a, w / 2);
        EXPECT_GT(both, w * h / 8) << ang;
        EXPECT_EQ(equal, both) << ang;
        auto [both1, equal1] = compare(b, a, w / 2 + 3);
        EXPECT_LT(equal1, both1 / 2) << "a different shift does not match, angle " << ang;
    }
}

TEST_F(Sky, PanelsOutsideTheirTablesAreKeptInside)
{
    // pskybits above 8 draws like 8 (256 panels, the whole offset table); offsets that leave the
    // tile range draw tile 0's panels instead.
    settile(TILE_ZERO, 64, 64, [](int x, int) { return (uint8_t)(x * 7); });
    load(skyroom());
    for (int i = 0; i < MAXPSKYTILES; i++) pskyoff[i] = (int16_t)(i % 8);
    pskybits = 8;
    Frame eight(W, H);
    draw(eight, 8192, 8192, -8192, 300, 100, 0);
    for (int16_t bits : {(int16_t)9, (int16_t)15, (int16_t)-3}) {
        pskybits = bits;
        Frame f(W, H);
        draw(f, 8192, 8192, -8192, 300, 100, 0);
        EXPECT_TRUE(f.canaryintact());
        EXPECT_EQ(pskybits, bits) << "the setting itself is left as the game set it";
        if (bits > 8) {
            auto [both, equal] = compare(f, eight);
            EXPECT_GT(both, W * H / 4);
            EXPECT_EQ(equal, both) << bits;
        }
    }
    pskybits = 3;
    for (int i = 0; i < 8; i++) pskyoff[i] = (int16_t)(i & 1 ? 30000 : -SKYBASE - 1);
    Frame f(W, H);
    draw(f, 8192, 8192, -8192, 300, 100, 0);
    EXPECT_TRUE(f.canaryintact());
    int sky = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) sky += issky(f.at(x, y));
    EXPECT_GT(sky, W * H / 4) << "tile 0's panels are drawn";
}

TEST_F(Sky, YScaleMovesTheHorizonTowardsTheMiddleRow)
{
    // With half the scale the sky looking 60 down is drawn as it is looking 30 down at the full
    // scale (up to a row of rounding).
    load(skyroom());
    parallaxtype = 1;
    Frame full(W, H), half(W, H);
    draw(full, 8192, 8192, -8192, 300, 130, 0);
    parallaxyscale = 32768;
    draw(half, 8192, 8192, -8192, 300, 160, 0);
    auto [both, equal] = compare(half, full);
    EXPECT_GT(both, W * H / 8);
    EXPECT_GT(equal, both * 9 / 10);
    parallaxyscale = 65536;
    Frame same(W, H);
    draw(same, 8192, 8192, -8192, 300, 160, 0);
    auto [both2, equal2] = compare(half, same);
    EXPECT_LT(equal2, both2 / 2) << "the scale does change the picture";
}

TEST_F(Sky, SkyContinuesAcrossAPortalToAnotherSkySector)
{
    // Two sky rooms side by side show the same sky line as one room of their size: no upper wall
    // part at the portal and no gap.
    auto two = [] {
        fixtures::MapBuilder b;
        int s1 = b.addrect(0, 0, 8192, 16384, 0, -16384);
        int s2 = b.addrect(8192, 0, 16384, 16384, 0, -16384);
        b.joinportals();
        for (int s : {s1, s2}) {
            paint(b, s, TILE_A, TILE_B, SKYBASE);
            b.sector(s).ceilingstat = 1;
            b.sector(s).ceilingpal = 1;
        }
        return b;
    };
    for (int16_t ang : {0, 200, 1800}) {
        load(skyroom());
        Frame one(W, H);
        draw(one, 2000, 8192, -8192, ang, 100, 0);
        load(two());
        Frame split(W, H);
        draw(split, 2000, 8192, -8192, ang, 100, 0);
        for (int x = 0; x < W; x++) {
            int e1 = 0, e2 = 0;
            while (e1 < H && issky(one.at(x, e1))) e1++;
            while (e2 < H && issky(split.at(x, e2))) e2++;
            ASSERT_GT(e1, 10) << x;
            ASSERT_NEAR(e1, e2, 1) << "angle " << ang << " column " << x;
            for (int y = 0; y < std::min(e1, e2); y++) ASSERT_EQ(one.at(x, y), split.at(x, y)) << x << "," << y;
        }
    }
}

}  // namespace
