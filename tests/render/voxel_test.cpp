// Voxel drawing straight through drawvox: faces seen from each side, levels of detail by distance,
// one-voxel slabs, damaged level blocks, and window positions with a canary border.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <set>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "bytereader.h"
#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "renderhelp.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "tiles.h"

using namespace rendertest;
using fixtures::VoxelModel;

namespace {

constexpr int VOX = 3;  // the voxel slot the tests use

// The cache arena: made once; the tiles of setupengine live outside it.
void ensurearena()
{
    static bool made = false;
    if (!made) {
        ASSERT_EQ(loadpics("noart000.art", 16 << 20), 0);
        made = true;
    }
}

void clearvoxel(int v)
{
    for (int l = 0; l < MAXVOXMIPS; l++) {
        if (voxoff[v][l]) suckcache(voxoff[v][l]);
        voxoff[v][l] = 0;
        voxlock[v][l] = 0;
    }
    voxscale[v] = 65536;
}

// Puts a level block straight into the cache, as the KVX loader would (without its check).
void putlevel(int v, int lev, const std::vector<uint8_t> &block)
{
    if (voxoff[v][lev]) suckcache(voxoff[v][lev]);
    voxlock[v][lev] = 200;
    allocache(&voxoff[v][lev], (int32_t)block.size(), &voxlock[v][lev]);
    std::memcpy((void *)voxoff[v][lev], block.data(), block.size());
}

VoxelModel cube(int n, uint8_t colour)
{
    VoxelModel m;
    m.xsiz = m.ysiz = m.zsiz = n;
    m.xpivot = m.ypivot = m.zpivot = n << 7;  // the centre
    m.cells.assign((size_t)n * n * n, colour);
    return m;
}

// Pixels of each texel code (colour % 7) written into the frame.
struct Codes {
    int count[7] = {};
    long sumx[7] = {};
    int minx[7], maxx[7];
    Codes() { std::fill(minx, minx + 7, 1 << 30), std::fill(maxx, maxx + 7, -1); }
    int total() const { return count[0] + count[1] + count[2] + count[3] + count[4] + count[5] + count[6]; }
};
Codes codes(const Frame &f)
{
    Codes c;
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            uint8_t p = f.at(x, y);
            if (!p) continue;
            int t = texof(p);
            c.count[t]++;
            c.sumx[t] += x;
            c.minx[t] = std::min(c.minx[t], x);
            c.maxx[t] = std::max(c.maxx[t], x);
        }
    return c;
}

class Voxels : public ::testing::Test {
protected:
    int32_t top[MAXXDIM + 4], bot[MAXXDIM + 4];

    void SetUp() override
    {
        ensurearena();
        setupengine();
        clearvoxel(VOX);
        novoxmips = 0;
    }
    void TearDown() override
    {
        clearvoxel(VOX);
        novoxmips = 0;
    }

    // Sets up the frame's view with an empty world (nothing but the voxel is drawn) and the
    // limits of the whole window.
    void view(Frame &f, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz = 100, bool keepview = false)
    {
        numsectors = 0;
        numwalls = 0;
        if (!keepview) f.makecurrent();
        frameplace = (intptr_t)f.pixels();
        drawrooms(x, y, z, ang, horiz, 0);
        frameplace = (intptr_t)f.pixels();
        globvis = 0;
        for (int i = 0; i < xdimen; i++) {
            top[i] = 0;
            bot[i] = ydimen;
        }
    }
    void vox(int32_t x, int32_t y, int32_t z, int32_t ang, int32_t rep, int8_t shade = 0)
    {
        drawvox(x, y, z, ang, rep, rep, VOX, shade, 0, top, bot);
    }
};

// ---- Faces -----------------------------------------------------------------------------------

TEST_F(Voxels, EachSideShowsItsOwnFaces)
{
    // A cube of colour 1 with a door of colour 3 in the middle of its +x face.
    VoxelModel m = cube(8, 1);
    for (int y = 2; y < 6; y++)
        for (int z = 2; z < 6; z++) m.at(7, y, z) = 3;
    putlevel(VOX, 0, fixtures::buildkvxlevel(m));

    Frame f(200, 150);
    const int32_t R = 400;
    for (int32_t a : {0, 300, 512, 1100, 1800}) {
        // Eye directions relative to the model's +x axis (the voxel's angle).
        struct Side {
            int32_t rel;
            bool door;
            const char *name;
        } sides[] = {{0, true, "+x"}, {512, false, "+y"}, {1024, false, "-x"}, {1536, false, "-y"},
                     {200, true, "+x towards +y"}, {1848, true, "+x towards -y"}};
        for (const Side &s : sides) {
            const int32_t d = (a + s.rel) & 2047;
            const int32_t ex = R * sintable[(d + 512) & 2047] / 16384, ey = R * sintable[d] / 16384;
            f.clear();
            view(f, ex, ey, 0, (int16_t)((d + 1024) & 2047));
            vox(0, 0, 0, a, 64);
            Codes c = codes(f);
            std::string what = std::string("model angle ") + std::to_string(a) + ", eye on " + s.name;
            EXPECT_TRUE(f.canaryintact()) << what;
            EXPECT_GT(c.count[1], 200) << what;
            EXPECT_EQ(c.count[1] + c.count[3], c.total()) << what;
            if (s.door) {
                EXPECT_GT(c.count[3], 20) << what;
            } else {
                EXPECT_EQ(c.count[3], 0) << what;
            }
            if (s.rel == 0) {
                // Seen head on, the door sits in the middle of the picture, the cube around it.
                EXPECT_NEAR((double)c.sumx[3] / c.count[3], 100.0, 2.5) << what;
                EXPECT_LT(c.minx[1], c.minx[3]) << what;
                EXPECT_GT(c.maxx[1], c.maxx[3]) << what;
            }
            if (a == 0 && s.rel == 0) f.save("voxel_door_front");
        }
    }
}

TEST_F(Voxels, SeenFromTheSideTheDoorSideIsOnTheRight)
{
    // A tall column of colour 2 at the model's +x end and one of colour 4 at its -x end: looking
    // along -y (from +y) the +x end is on the right, looking along +y it is on the left.
    VoxelModel m;
    m.xsiz = 9, m.ysiz = 1, m.zsiz = 6;
    m.xpivot = 9 << 7, m.ypivot = 1 << 7, m.zpivot = 6 << 7;
    m.cells.assign(9 * 6, 255);
    for (int z = 0; z < 6; z++) m.at(0, 0, z) = 4, m.at(8, 0, z) = 2;
    putlevel(VOX, 0, fixtures::buildkvxlevel(m));

    Frame f(200, 150);
    f.clear();
    view(f, 0, 300, 0, 1536);
    vox(0, 0, 0, 0, 64);
    Codes c = codes(f);
    ASSERT_GT(c.count[2], 0);
    ASSERT_GT(c.count[4], 0);
    EXPECT_GT(c.minx[2], c.maxx[4]);

    f.clear();
    view(f, 0, -300, 0, 512);
    vox(0, 0, 0, 0, 64);
    c = codes(f);
    ASSERT_GT(c.count[2], 0);
    ASSERT_GT(c.count[4], 0);
    EXPECT_LT(c.maxx[2], c.minx[4]);
}

TEST_F(Voxels, FaceBitsChooseWhatShowsFromAboveLevelAndBelow)
{
    // One voxel whose slab says which faces border empty space: a slab below the eye needs a side
    // or its top face, one above the eye a side or its bottom face, one at eye level a side.
    struct {
        uint8_t faces;
        bool above, level, below;  // drawn with the eye above it, level with it, below it
    } cases[] = {{0x10, true, false, false}, {0x20, false, false, true}, {0x30, true, false, true},
                 {0x02, true, true, true},   {0x01, false, false, false}, {0x08, false, false, false}, {0x00, false, false, false}};
    std::vector<uint8_t> block = fixtures::buildkvxlevel(cube(1, 2));
    const size_t faceat = 24 + (size_t)rdu16(&block[24]) + 2;
    ASSERT_EQ(block[faceat], 0x3f);
    Frame f(200, 150);
    for (auto &c : cases) {
        block[faceat] = c.faces;
        putlevel(VOX, 0, block);
        // The eye on the +x side, 600 units away: 200 units above, level, 200 below.
        const int32_t heights[3] = {-(200 << 4), 0, 200 << 4};
        const bool want[3] = {c.above, c.level, c.below};
        for (int k = 0; k < 3; k++) {
            f.clear();
            view(f, 600, 0, heights[k], 1024);
            vox(0, 0, 0, 0, 64);
            EXPECT_EQ(codes(f).count[2] > 0, want[k]) << "faces " << (int)c.faces << " eye " << (k == 0 ? "above" : k == 1 ? "level" : "below");
        }
    }
}

// ---- Levels of detail ------------------------------------------------------------------------

class VoxelLevels : public Voxels {
protected:
    // Level L: a cube of 32 >> L voxels (the same size in the world) of colour L + 1.
    void putlevels(std::initializer_list<int> which)
    {
        for (int l : which) putlevel(VOX, l, fixtures::buildkvxlevel(cube(32 >> l, (uint8_t)(l + 1))));
    }
    // The one colour code drawn with the model straight ahead at distance d, or -1 for none.
    int drawnlevel(int32_t d)
    {
        Frame f(640, 480);
        f.clear();
        view(f, 0, 0, 0, 0);
        vox(d, 0, 0, 0, REP);
        Codes c = codes(f);
        EXPECT_TRUE(f.canaryintact()) << d;
        int found = -1;
        for (int k = 0; k < 7; k++)
            if (c.count[k]) {
                EXPECT_EQ(found, -1) << "two levels drawn at " << d;
                found = k;
            }
        return found < 0 ? -1 : found - 1;
    }
    static constexpr int REP = 64;
    // Straight ahead the depth is 256 per map unit: 20480 x 64 is reached at 5120 units.
    static constexpr int32_t T = 20480 * REP / 256;
};

TEST_F(VoxelLevels, SwitchAtDoublingDistances)
{
    putlevels({0, 1, 2, 3, 4});
    struct {
        int32_t d;
        int level;
    } cases[] = {{300, 0},         {T - 1, 0},     {T, 1},         {2 * T - 1, 1}, {2 * T, 2},
                 {4 * T - 1, 2},   {4 * T, 3},     {8 * T - 1, 3}, {8 * T, 4},     {12 * T, 4}};
    for (auto &c : cases) EXPECT_EQ(drawnlevel(c.d), c.level) << "distance " << c.d;
}

TEST_F(VoxelLevels, NoMipsAndMissingLevels)
{
    putlevels({0, 1, 2, 3, 4});
    novoxmips = 1;
    for (int32_t d : {300, T, 4 * T, 8 * T}) EXPECT_EQ(drawnlevel(d), 0) << "novoxmips at " << d;
    novoxmips = 0;

    clearvoxel(VOX);
    putlevels({0, 1, 3});  // levels 2 and 4 missing: level 0 stands in
    EXPECT_EQ(drawnlevel(T), 1);
    EXPECT_EQ(drawnlevel(2 * T), 0);
    EXPECT_EQ(drawnlevel(4 * T), 3);
    EXPECT_EQ(drawnlevel(8 * T), 0);

    clearvoxel(VOX);
    putlevels({1, 2});  // no level 0: only the levels present are drawn
    EXPECT_EQ(drawnlevel(300), -1);
    EXPECT_EQ(drawnlevel(T), 1);
    EXPECT_EQ(drawnlevel(4 * T), -1);
}

TEST_F(VoxelLevels, ScaleAndRepeatsMoveTheThresholds)
{
    putlevels({0, 1, 2});
    // The smaller repeat sets the threshold.
    Frame f(640, 480);
    f.clear();
    view(f, 0, 0, 0, 0);
    drawvox(T / 2, 0, 0, 0, REP / 2, REP * 2, VOX, 0, 0, top, bot);
    Codes c = codes(f);
    EXPECT_GT(c.count[2], 0);  // level 1: 20480 x 32 reached at half the distance
    EXPECT_EQ(c.count[1], 0);
}

// ---- Slabs -------------------------------------------------------------------------------------

TEST_F(Voxels, OneVoxelSlabsDrawOneColourAtAnySize)
{
    // One column: a one-voxel slab of colour 2 at the top, a gap, then a slab of colours 4, 5, 6.
    VoxelModel m;
    m.xsiz = m.ysiz = 1, m.zsiz = 5;
    m.xpivot = m.ypivot = 128, m.zpivot = 0;
    m.cells = {2, 255, 4, 5, 6};
    putlevel(VOX, 0, fixtures::buildkvxlevel(m));

    // From far (a row or two per voxel) to as near as a column is drawn.
    for (int32_t d : {600, 300, 120, 60, 30}) {
        Frame f(160, 120);
        f.clear();
        view(f, -d, 0, 0, 0);
        // The top of the column at the horizon: the one-voxel slab lies just below the eye.
        vox(0, 0, 0, 0, 64);
        int firstrow[7], lastrow[7];
        std::fill(firstrow, firstrow + 7, 1 << 30), std::fill(lastrow, lastrow + 7, -1);
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++)
                if (uint8_t p = f.at(x, y)) {
                    firstrow[texof(p)] = std::min(firstrow[texof(p)], y);
                    lastrow[texof(p)] = std::max(lastrow[texof(p)], y);
                    ASSERT_TRUE(texof(p) == 2 || texof(p) >= 4) << "distance " << d << " colour " << texof(p);
                }
        ASSERT_GE(lastrow[2], 0) << "the one-voxel slab is drawn at distance " << d;
        // Every colour-2 row comes before any row of the slab below it.
        for (int k = 4; k < 7; k++)
            if (lastrow[k] >= 0) {
                EXPECT_LT(lastrow[2], firstrow[k]) << "distance " << d;
            }
    }
}

TEST_F(Voxels, EmptySlabDrawsNothing)
{
    // A level whose only slab has no colours, as the last bytes of the block: drawing it would take
    // its colour from beyond the block.
    fixtures::ByteWriter w;
    for (int32_t v : {1, 1, 4, 128, 128, 512}) w.i32(v);
    const int32_t tables = 4 * 2 + 2 * 2;
    w.i32(tables);
    w.i32(tables + 3);
    w.i16(0);
    w.i16(3);
    w.u8(0), w.u8(0), w.u8(0x3f);
    std::vector<uint8_t> block = w.data;
    ASSERT_EQ(kvxlevelcheck(block.data(), (int32_t)block.size()), 0);
    putlevel(VOX, 0, block);
    // Whatever follows in the cache block would be taken as the colour.
    std::memset((void *)(voxoff[VOX][0] + block.size()), 6, (16 - block.size() % 16) % 16);

    Frame f(160, 120);
    f.clear();
    view(f, -60, 0, 0, 0);
    vox(0, 0, 0, 0, 64);
    EXPECT_EQ(codes(f).total(), 0);
}

TEST_F(Voxels, SlabsFarAboveOrBelowTheEyeDrawNothing)
{
    // A 2 x 2 x 5 model of colours 1..5 in a 96 x 80 window (a fuzzed view). A height pivot far
    // outside the model puts its slabs thousands to millions of voxels above or below the eye: rows
    // far outside the window, past 32 bits (and past the 64-bit product of depth reciprocal and
    // height for the largest pivots). Such slabs draw nothing; with the pivot inside the model the
    // same view draws it.
    auto model = [](int32_t xypivot, int32_t zpivot) {
        VoxelModel m;
        m.xsiz = m.ysiz = 2, m.zsiz = 5;
        m.xpivot = m.ypivot = xypivot, m.zpivot = zpivot;
        m.cells.resize(20);
        for (int x = 0; x < 2; x++)
            for (int y = 0; y < 2; y++)
                for (int z = 0; z < 5; z++) m.at(x, y, z) = (uint8_t)(1 + z);
        return m;
    };
    Frame f(96, 80);
    auto drawn = [&](int32_t eyex, const VoxelModel &m) {
        putlevel(VOX, 0, fixtures::buildkvxlevel(m));
        voxscale[VOX] = 65536 + 3 * 4096;
        f.clear();
        view(f, eyex, 10, 0, 0, 100);
        drawvox(0, 0, 0, 100, 200, 72, VOX, 0, 0, top, bot);
        EXPECT_TRUE(f.canaryintact()) << "eye at " << eyex << ", height pivot " << m.zpivot;
        return codes(f).total();
    };

    // The fuzzed view itself: the eye 30 units in front, the model's pivots 256 voxels to the side
    // and 2.8 million voxels up.
    EXPECT_EQ(drawn(-30, model(1 << 16, 0x2b000500)), 0);

    // From 100 units the model fills part of the window with its pivot in the middle.
    EXPECT_GT(drawn(-100, model(256, 5 << 7)), 500) << "the pivot in the middle of the model";
    for (int32_t zpivot : {1 << 20, 1 << 24, 0x2b000500, 1 << 30, INT32_MAX, -(1 << 20), -(1 << 26), -(1 << 30), INT32_MIN})
        for (int32_t xypivot : {256, 1 << 16})
            for (int32_t eyex : {-30, -100}) {
                EXPECT_EQ(drawn(eyex, model(xypivot, zpivot)), 0) << "eye at " << eyex << ", height pivot " << zpivot;
            }
}

// ---- Damaged level blocks ----------------------------------------------------------------------

TEST_F(Voxels, DamagedLevelsAreNotDrawn)
{
    const std::vector<uint8_t> good = fixtures::buildkvxlevel(cube(4, 1));
    auto patch32 = [](std::vector<uint8_t> b, size_t at, int32_t v) {
        for (int k = 0; k < 4; k++) b.at(at + k) = (uint8_t)((uint32_t)v >> (8 * k));
        return b;
    };
    auto patch16 = [](std::vector<uint8_t> b, size_t at, int16_t v) {
        b[at] = (uint8_t)v, b[at + 1] = (uint8_t)((uint16_t)v >> 8);
        return b;
    };
    const size_t xoffs = 24, xyoffs = 24 + 4 * 5;
    struct {
        const char *what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"no columns", patch32(good, 0, 0)},
        {"more columns than the step tables hold", patch32(good, 4, 300)},
        {"negative size", patch32(good, 0, -4)},
        {"column data past the block", patch32(good, xoffs + 4 * 4, 1 << 20)},
        {"column offsets going back", patch32(good, xoffs + 4 * 2, 0)},
        {"slab list past its column", patch16(good, xyoffs + 2 * 4, 2000)},
        {"slab lists going back", patch16(good, xyoffs + 2 * 2, -3)},
        {"slab longer than its column data", [&] {
             std::vector<uint8_t> b = good;
             const int32_t col = 24 + (int32_t)rdu16(&b[xoffs]);
             b[(size_t)col + 1] = 200;  // zleng of the first slab
             return b;
         }()},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 24)},
    };
    Frame f(160, 120);
    for (auto &c : cases) {
        putlevel(VOX, 0, c.block);
        f.clear();
        view(f, -200, 0, 0, 0);
        vox(0, 0, 0, 0, 64);
        EXPECT_EQ(codes(f).total(), 0) << c.what;
        EXPECT_TRUE(f.canaryintact()) << c.what;
    }

    // The sound block in the same slot is drawn again.
    putlevel(VOX, 0, good);
    f.clear();
    view(f, -200, 0, 0, 0);
    vox(0, 0, 0, 0, 64);
    EXPECT_GT(codes(f).total(), 0);

    // A level that is not a cache block of its slot is not read either.
    std::vector<uint8_t> outside = good;
    clearvoxel(VOX);
    voxoff[VOX][0] = (intptr_t)outside.data();
    f.clear();
    view(f, -200, 0, 0, 0);
    vox(0, 0, 0, 0, 64);
    EXPECT_EQ(codes(f).total(), 0);
    voxoff[VOX][0] = 0;
}

// ---- Window positions ---------------------------------------------------------------------------

TEST_F(Voxels, RandomViewsStayInTheWindow)
{
    VoxelModel m = cube(12, 1);
    for (int x = 0; x < 12; x++)
        for (int y = 0; y < 12; y++)
            for (int z = 0; z < 12; z++)
                if ((x * 7 + y * 3 + z) % 5 == 0) m.at(x, y, z) = 255;
    putlevel(VOX, 0, fixtures::buildkvxlevel(m));
    putlevel(VOX, 1, fixtures::buildkvxlevel(fixtures::halvevoxel(m)));

    std::mt19937 rng(99);
    struct Win {
        int w, h, x1, y1, x2, y2;
    } wins[] = {{320, 200, 0, 0, 319, 199}, {200, 150, 13, 7, 170, 120}, {64, 48, 31, 0, 63, 47}, {97, 61, 0, 30, 10, 60}};
    for (const Win &win : wins) {
        Frame f(win.w, win.h);
        for (int i = 0; i < 150; i++) {
            f.clear();
            f.makecurrent();
            setview(win.x1, win.y1, win.x2, win.y2);
            const int32_t ex = std::uniform_int_distribution<int32_t>(-3000, 3000)(rng);
            const int32_t ey = std::uniform_int_distribution<int32_t>(-3000, 3000)(rng);
            const int32_t ez = std::uniform_int_distribution<int32_t>(-60000, 60000)(rng);
            const int16_t ang = (int16_t)std::uniform_int_distribution<int>(0, 2047)(rng);
            const int32_t horiz = std::uniform_int_distribution<int32_t>(-100, 300)(rng);
            view(f, (i & 3) ? ex : ex / 40, (i & 3) ? ey : ey / 40, ez, ang, horiz, true);
            // Random column limits inside the window, as the sprite clipping leaves them.
            for (int x = 0; x < xdimen; x++) {
                top[x] = std::uniform_int_distribution<int32_t>(0, ydimen / 2)(rng);
                bot[x] = std::uniform_int_distribution<int32_t>(top[x], ydimen)(rng);
            }
            const int32_t rep = std::uniform_int_distribution<int32_t>(1, 255)(rng);
            const int32_t sang = std::uniform_int_distribution<int32_t>(0, 2047)(rng);
            vox(0, 0, 0, sang, rep, (int8_t)std::uniform_int_distribution<int>(-128, 127)(rng));
            std::string what = "eye " + std::to_string(ex) + "," + std::to_string(ey) + "," + std::to_string(ez);
            ASSERT_TRUE(f.canaryintact()) << what;
            for (int y = 0; y < f.h; y++)
                for (int x = 0; x < f.w; x++) {
                    if (x >= win.x1 && x <= win.x2 && y >= win.y1 && y <= win.y2) {
                        // Inside the window: only within the limits of some column's slab start.
                        continue;
                    }
                    ASSERT_EQ(f.at(x, y), 0) << what << " at " << x << "," << y;
                }
        }
    }
}

// ---- The sample data set's voxel through the KVX loader ---------------------------------------

TEST_F(Voxels, SampleHouseFromTheKvxFile)
{
    fixtures::TempDir dir;
    VoxelModel house = fixtures::samplevoxel();
    std::vector<VoxelModel> levels{house};
    while (levels.size() < 5 && levels.back().xsiz > 2) levels.push_back(fixtures::halvevoxel(levels.back()));
    fixtures::PaletteData pd = fixtures::samplepalettedata();
    fixtures::writefile(dir.path() + "/house.kvx", fixtures::buildkvx(levels, pd.palette));
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    ASSERT_EQ(qloadkvx(VOX, "house.kvx"), 0);
    removesearchpaths();
    for (size_t l = 0; l < levels.size(); l++) ASSERT_NE(voxoff[VOX][l], 0) << l;

    // The door (on +x) shows from +x and not from -x; the chimney (towards -y) on the right seen from +x.
    loadsampletiles();
    const uint8_t door = palookup[0][fixtures::samplevoxel().at(13, 7, 18)];
    const uint8_t chimney = palookup[0][fixtures::samplevoxel().at(10, 3, 2)];
    auto count = [](const Frame &f, uint8_t c, int *meanx) {
        int n = 0;
        long sx = 0;
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++)
                if (f.at(x, y) == c) n++, sx += x;
        if (meanx) *meanx = n ? (int)(sx / n) : -1;
        return n;
    };
    Frame f(320, 240);
    f.clear();
    view(f, 700, 0, -(8 << 8), 1024);
    vox(0, 0, 0, 0, 48);
    f.save("voxel_house_front", fixtures::samplepalette().data());
    int chimneyx = -1;
    EXPECT_GT(count(f, door, nullptr), 30);
    EXPECT_GT(count(f, chimney, &chimneyx), 0);
    EXPECT_GT(chimneyx, 160) << "-y is on the right when looking along -x";

    f.clear();
    view(f, -700, 0, -(8 << 8), 0);
    vox(0, 0, 0, 0, 48);
    f.save("voxel_house_back", fixtures::samplepalette().data());
    EXPECT_EQ(count(f, door, nullptr), 0);
    EXPECT_GT(count(f, chimney, &chimneyx), 0);
    EXPECT_LT(chimneyx, 160) << "-y is on the left when looking along +x";
    clearvoxel(VOX);
}

// ---- The sample voxel map through the sprite list ----------------------------------------------

TEST_F(Voxels, SampleVoxelMapDrawsItsHousesInEveryWindow)
{
    fixtures::TempDir dir;
    std::vector<VoxelModel> levels{fixtures::samplevoxel()};
    while (levels.size() < 5 && levels.back().xsiz > 2) levels.push_back(fixtures::halvevoxel(levels.back()));
    fixtures::writefile(dir.path() + "/house.kvx", fixtures::buildkvx(levels, fixtures::samplepalettedata().palette));
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    ASSERT_EQ(qloadkvx(0, "house.kvx"), 0);
    removesearchpaths();
    voxscale[0] = 65536;
    for (int t = 0; t < MAXTILES; t++) tiletovox[t] = -1;
    fixtures::MapBuilder b;
    for (const auto &m : fixtures::samplemaps())
        if (m.name == "voxels.map") b = m.map;
    auto l = fixtures::loadintoworld(b);
    ASSERT_EQ(l.result, 0);
    loadsampletiles();
    // The roof's colour at every shade level (the houses are shaded by distance).
    bool roof[256] = {};
    for (int sh = 0; sh < numpalookups; sh++) roof[palookup[0][sh * 256 + fixtures::samplevoxel().at(7, 7, 5)]] = true;
    auto roofpixels = [&](const Frame &f) {
        int n = 0;
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) n += roof[f.at(x, y)];
        return n;
    };

    // The start view: the mapped tile's sprites as the tile's picture, as voxels through the tile
    // map, and as voxel-kind list entries (as the game's sprite pass makes them).
    Frame f(320, 200);
    auto frame = [&](int use, bool kind) {
        usevoxels = use;
        tiletovox[fixtures::TILE_VOXELPROXY] = use ? 0 : -1;
        f.clear();
        draw(f, l.x, l.y, l.z, l.ang, 100, l.sect);
        if (kind)
            for (int i = 0; i < spritesortcnt; i++)
                if (tsprite[i].picnum == fixtures::TILE_VOXELPROXY) tsprite[i].cstat |= 0x30, tsprite[i].picnum = 0;
        frameplace = (intptr_t)f.pixels();
        drawmasks();
        EXPECT_TRUE(f.canaryintact());
        return f.mem;
    };
    frame(0, false);
    const int pictures = roofpixels(f);
    const std::vector<uint8_t> mapped = frame(1, false);
    const int voxels = roofpixels(f);
    f.save("voxel_samplemap", fixtures::samplepalette().data());
    EXPECT_GT(voxels, pictures + 300) << "four houses";
    const std::vector<uint8_t> bykind = frame(0, true);
    EXPECT_EQ(bykind, mapped) << "the voxel kind draws what the tile map draws";
    usevoxels = 1;
    tiletovox[fixtures::TILE_VOXELPROXY] = 0;

    // Windows anywhere on a wide screen: the column limits and the slabs stay in the window.
    struct Win {
        int w, h, x1, y1, x2, y2;
    } wins[] = {{MAXXDIM, 64, MAXXDIM - 160, 0, MAXXDIM - 1, 63}, {MAXXDIM, 64, 0, 10, 150, 50},
                {640, 120, 300, 20, 639, 119}, {200, 150, 13, 7, 170, 120}};
    for (const Win &win : wins) {
        Frame g(win.w, win.h);
        for (int16_t ang : {1536, 1300, 1750}) {
            g.clear();
            g.makecurrent();
            setview(win.x1, win.y1, win.x2, win.y2);
            draw(g, l.x, l.y, l.z, ang, 100, l.sect, true);
            frameplace = (intptr_t)g.pixels();
            drawmasks();
            ASSERT_TRUE(g.canaryintact());
            int inside = 0;
            for (int y = 0; y < g.h; y++)
                for (int x = 0; x < g.w; x++) {
                    const bool in = x >= win.x1 && x <= win.x2 && y >= win.y1 && y <= win.y2;
                    if (!in) {
                        ASSERT_EQ(g.at(x, y), 0) << "window at " << win.x1 << " column " << x << " row " << y;
                    }
                    inside += in && roof[g.at(x, y)];
                }
            if (ang == 1536) {
                EXPECT_GT(inside, 0) << "window at " << win.x1 << "," << win.y1;
            }
        }
    }
    usevoxels = 0;
    tiletovox[fixtures::TILE_VOXELPROXY] = -1;
    clearvoxel(0);
}

}  // namespace
