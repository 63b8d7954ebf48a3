// Walls and portals drawn into a memory frame: coverage, order, perspective, shading, portal parts,
// one-way and masked walls, tile bounds, palette fallback and the editor's pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "baselayer.h"
#include "build.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "renderhelp.h"

using namespace rendertest;

namespace {

constexpr int W = 160, H = 120;

class Walls : public ::testing::Test {
protected:
    void SetUp() override { setupengine(); }

    static void paintwalls(fixtures::MapBuilder &b, int s, int16_t pic)
    {
        auto &sec = b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = pic;
    }
    static void load(const fixtures::MapBuilder &b) { ASSERT_EQ(fixtures::loadintoworld(b).result, 0); }
    static int portalwall(const fixtures::MapBuilder &b, int from, int to)
    {
        const auto &sec = b.sector(from);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (b.wall(w).nextsector == to) return w;
        return -1;
    }
    // Texel codes met from top to bottom in column x, runs of one code counted once.
    static std::vector<int> codes(const Frame &f, int x)
    {
        std::vector<int> out;
        for (int y = 0; y < f.h; y++) {
            uint8_t c = f.at(x, y);
            if (!iswall(c)) continue;
            if (out.empty() || out.back() != texof(c) || !iswall(f.at(x, y - 1))) out.push_back(texof(c));
        }
        return out;
    }
    // Two rooms side by side along x; the second with the given floor and ceiling.
    static fixtures::MapBuilder tworooms(int32_t floor2, int32_t ceil2)
    {
        fixtures::MapBuilder b;
        int a = b.addrect(0, 0, 2048, 2048, 0, -16384);
        int c = b.addrect(2048, 0, 4096, 2048, floor2, ceil2);
        b.joinportals();
        paintwalls(b, a, TILE_A);
        paintwalls(b, c, TILE_C);
        b.wall(portalwall(b, a, c)).picnum = TILE_B;
        return b;
    }
};

TEST_F(Walls, ClosedRoomWritesOneWallRunPerColumnAndNothingOutside)
{
    fixtures::MapBuilder b;
    paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
    load(b);
    Frame f(W, H);
    for (int16_t ang : {0, 100, 333, 512, 777, 1024, 1500, 2000}) {
        f.clear();
        draw(f, 2048, 2048, -8192, ang, 100, 0);
        EXPECT_TRUE(f.canaryintact()) << ang;
        EXPECT_EQ(numhits, 0) << "every column closed at angle " << ang;
        for (int x = 0; x < W; x++) {
            ColumnRuns r = column(f, x);
            ASSERT_EQ(r.runs, 1) << "angle " << ang << " column " << x;
            // Ceiling above, wall, floor below: the wall neither starts at the top nor ends at the bottom.
            EXPECT_GT(r.first, 0);
            EXPECT_LT(r.end, H);
            for (int y = 0; y < r.first; y++) ASSERT_EQ(f.at(x, y), 0);
            for (int y = r.end; y < H; y++) ASSERT_EQ(f.at(x, y), 0);
        }
    }
}

TEST_F(Walls, SmallerWindowLeavesTheRestOfTheScreenAlone)
{
    fixtures::MapBuilder b;
    paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
    load(b);
    Frame f(W, H);
    f.makecurrent();
    setview(20, 10, 139, 99);
    // Eye near a wall so the wall covers the window from top to bottom.
    draw(f, 2048, 2048, -8192, 0, 100, 0, true);
    draw(f, 3900, 2048, -8192, 0, 100, 0, true);
    EXPECT_TRUE(f.canaryintact());
    int inside = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            bool win = x >= 20 && x <= 139 && y >= 10 && y <= 99;
            if (!win) ASSERT_EQ(f.at(x, y), 0) << x << "," << y;
            else if (iswall(f.at(x, y))) inside++;
        }
    EXPECT_EQ(inside, 120 * 90) << "a near wall fills the whole window";
}

TEST_F(Walls, WallHeightAndShadeFollowDistance)
{
    fixtures::MapBuilder b;
    paintwalls(b, b.addrect(0, 0, 16384, 2048, 0, -16384), TILE_A);
    load(b);
    visibility = 2048;
    Frame f(320, 240);
    int lastheight = 241, lastshade = -1, firstshade = -1;
    for (int32_t x : {15000, 12000, 8000, 3000}) {
        f.clear();
        draw(f, x, 1024, -8192, 0, 100, 0);
        ColumnRuns r = column(f, 160);
        ASSERT_EQ(r.runs, 1);
        EXPECT_LT(r.count, lastheight) << "eye at x " << x;
        lastheight = r.count;
        int shade = shadeof(f.at(160, (r.first + r.end) / 2));
        EXPECT_GE(shade, lastshade) << "never lighter farther away, eye at x " << x;
        if (firstshade < 0) firstshade = shade;
        lastshade = shade;
        f.save("walls_distance_" + std::to_string(x));
    }
    EXPECT_GT(lastshade, firstshade) << "the far wall is darker than the near one";
}

TEST_F(Walls, SymmetricRoomSeenAlongItsAxisGivesAMirroredFrame)
{
    fixtures::MapBuilder b;
    paintwalls(b, b.addrect(0, 0, 4096, 2048, 0, -16384), TILE_A);
    load(b);
    Frame f(W, H);
    draw(f, 1024, 1024, -8192, 0, 100, 0);
    for (int x = 0; x < W / 2; x++) {
        ColumnRuns l = column(f, x), r = column(f, W - 1 - x);
        EXPECT_NEAR(l.first, r.first, 1) << x;
        EXPECT_NEAR(l.end, r.end, 1) << x;
        EXPECT_NEAR(shadeof(f.at(x, H / 2)), shadeof(f.at(W - 1 - x, H / 2)), 1) << x;
    }
}

TEST_F(Walls, PortalPartsWhereTheNeighbourDiffers)
{
    struct Case {
        const char *what;
        int32_t floor2, ceil2;
        std::vector<int> centre;  // texel codes top to bottom in the centre column
    } cases[] = {
        {"equal heights: nothing on the portal, the far wall shows", 0, -16384, {3}},
        {"higher floor: lower part", -4096, -16384, {3, 2}},
        {"lower ceiling: upper part", 0, -12288, {2, 3}},
        {"both", -4096, -12288, {2, 3, 2}},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = tworooms(c.floor2, c.ceil2);
        load(b);
        Frame f(W, H);
        draw(f, 1024, 1024, -8192, 0, 100, 0);
        EXPECT_EQ(codes(f, W / 2), c.centre) << c.what;
        EXPECT_TRUE((gotsector[0] >> 1) & 1) << c.what << ": the room behind was scanned";
        EXPECT_EQ(numhits, 0) << c.what;
        EXPECT_TRUE(f.canaryintact());
    }
}

TEST_F(Walls, LowerPartTakesTheOtherSidesPictureWithBottomSwap)
{
    fixtures::MapBuilder b = tworooms(-4096, -16384);
    int pw = portalwall(b, 0, 1);
    b.wall(pw).cstat |= WALLSTAT_BOTTOMSWAP;
    b.wall(b.wall(pw).nextwall).picnum = TILE_D;
    load(b);
    Frame f(W, H);
    draw(f, 1024, 1024, -8192, 0, 100, 0);
    EXPECT_EQ(codes(f, W / 2), (std::vector<int>{3, 4}));
}

TEST_F(Walls, OneWayWallDrawsItsOverPictureAndHidesTheRoomBehind)
{
    fixtures::MapBuilder b = tworooms(-4096, -12288);
    int pw = portalwall(b, 0, 1);
    b.wall(pw).cstat |= WALLSTAT_ONEWAY;
    b.wall(pw).overpicnum = TILE_D;
    load(b);
    Frame f(W, H);
    draw(f, 1024, 1024, -8192, 0, 100, 0);
    // Upper and lower parts in the wall's picture, the opening between in the over-picture.
    EXPECT_EQ(codes(f, W / 2), (std::vector<int>{2, 4, 2}));
    EXPECT_FALSE((gotsector[0] >> 1) & 1) << "the room behind is not scanned through a one-way wall";
    EXPECT_EQ(numhits, 0);
}

TEST_F(Walls, MaskedPortalIsListedEvenWithoutVisibleParts)
{
    fixtures::MapBuilder b = tworooms(0, -16384);
    int pw = portalwall(b, 0, 1);
    b.wall(pw).cstat |= WALLSTAT_MASKED;
    load(b);
    Frame f(W, H);
    draw(f, 1024, 1024, -8192, 0, 100, 0);
    ASSERT_EQ(maskwallcnt, 1);
    EXPECT_EQ(thewall[maskwall[0]], pw);
    // One-way masked walls are drawn whole, not listed.
    b.wall(pw).cstat |= WALLSTAT_ONEWAY;
    load(b);
    draw(f, 1024, 1024, -8192, 0, 100, 0);
    EXPECT_EQ(maskwallcnt, 0);
}

TEST_F(Walls, SpriteClipRecordsForPortalsAndSolidWalls)
{
    // From the low room looking into the tall one: the tall room's ceiling is higher and its floor
    // lower, so sprites beyond are clipped by the portal's upper and lower edges.
    fixtures::MapBuilder b = tworooms(-4096, -12288);
    load(b);
    Frame f(W, H);
    draw(f, 3072, 1024, -8192, 1024, 100, 1);
    int types[3] = {0, 0, 0};
    for (int i = 0; i < smostwallcnt; i++) {
        ASSERT_LE(smostwalltype[i], 2);
        types[smostwalltype[i]]++;
        if (smostwalltype[i] != 0) {
            int z = smostwall[i];
            ASSERT_LE(smoststart[i] + (xb2[z] - xb1[z] + 1), smostcnt);
        }
    }
    EXPECT_EQ(types[1], 1) << "the portal saves its upper edge";
    EXPECT_EQ(types[2], 1) << "the portal saves its lower edge";
    // Looking the other way (from the tall room into the low one) saves no edge.
    draw(f, 1024, 1024, -8192, 0, 100, 0);
    for (int i = 0; i < smostwallcnt; i++) EXPECT_EQ(smostwalltype[i], 0);
    EXPECT_GE(types[0], 3) << "solid walls cover their columns";
}

TEST_F(Walls, TileBoundsOfNonPowerOfTwoSizes)
{
    // TILE_TALL48 is one column of 48 rows and TILE_WIDE48 48 columns of 64 rows; both are
    // followed in memory by texels of code 6, which must never appear.
    for (int16_t pic : {TILE_TALL48, TILE_WIDE48}) {
        for (uint8_t ypan : {0, 77, 200}) {
            for (int16_t cstat : {0, WALLSTAT_XFLIP, WALLSTAT_YFLIP, WALLSTAT_ALIGNBOTTOM}) {
                fixtures::MapBuilder b;
                int s = b.addrect(0, 0, 4096, 4096, 0, -65536);
                paintwalls(b, s, pic);
                for (int w = 0; w < 4; w++) {
                    b.wall(w).ypanning = ypan;
                    b.wall(w).xpanning = (uint8_t)(ypan * 3);
                    b.wall(w).cstat = cstat;
                    b.wall(w).xrepeat = 13;
                    b.wall(w).yrepeat = 3;
                }
                load(b);
                Frame f(W, H);
                draw(f, 1024, 1024, -20000, 300, 100, 0);
                int written = 0;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        uint8_t c = f.at(x, y);
                        if (!iswall(c)) continue;
                        written++;
                        ASSERT_EQ(texof(c), 5) << "tile " << pic << " pan " << (int)ypan << " cstat " << cstat;
                    }
                EXPECT_GT(written, W * H / 2);
            }
        }
    }
}

TEST_F(Walls, PictureNumbersStayInRange)
{
    // Tile 0 stands in for numbers out of range; an animation running past the last tile keeps
    // its base frame.
    std::vector<uint8_t> zero(64 * 64, 3), last(64 * 64, 1);
    tilesizx[0] = tilesizy[0] = 64;
    picsiz[0] = 6 | (6 << 4);
    waloff[0] = (intptr_t)zero.data();
    tilesizx[MAXTILES - 4] = tilesizy[MAXTILES - 4] = 64;
    picsiz[MAXTILES - 4] = 6 | (6 << 4);
    waloff[MAXTILES - 4] = (intptr_t)last.data();
    picanm[MAXTILES - 4] = 63 | 0x80;  // 63 frames forward, one a tick
    struct Case {
        int16_t pic;
        int32_t clock;
        int code;
    } cases[] = {{-5, 0, 3}, {MAXTILES, 0, 3}, {MAXTILES - 4, 0, 1}, {MAXTILES - 4, 40, 1}, {MAXTILES - 4, 63, 1}};
    for (const Case &c : cases) {
        fixtures::MapBuilder b;
        paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
        load(b);
        // Set after loading: the map loader refuses numbers out of range itself.
        for (int w = 0; w < 4; w++) wall[w].picnum = c.pic;
        totalclock = c.clock;
        Frame f(W, H);
        draw(f, 2048, 2048, -8192, 0, 100, 0);
        ColumnRuns r = column(f, W / 2);
        ASSERT_EQ(r.runs, 1) << c.pic;
        EXPECT_EQ(texof(f.at(W / 2, (r.first + r.end) / 2)), c.code) << c.pic << " at " << c.clock;
    }
    totalclock = 0;
}

TEST_F(Walls, PaletteWithoutShadeTablesFallsBackToPaletteZero)
{
    fixtures::MapBuilder b;
    paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_ROWS);
    load(b);
    Frame ref(W, H), f(W, H);
    draw(ref, 2048, 2048, -8192, 200, 100, 0);
    for (int w = 0; w < 4; w++) wall[w].pal = 9;
    draw(f, 2048, 2048, -8192, 200, 100, 0);
    EXPECT_EQ(f.mem, ref.mem);
    EXPECT_GT(column(f, W / 2).count, 0);
}

TEST_F(Walls, PickUnderThePointer)
{
    fixtures::MapBuilder b;
    paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
    load(b);
    Frame f(W, H);
    struct Case {
        int y, stat;
    } cases[] = {{H / 2, 0}, {1, 1}, {H - 2, 2}};
    for (const Case &c : cases) {
        searchit = 2;
        searchx = W / 2;
        searchy = c.y;
        searchstat = -1;
        draw(f, 2048, 2048, -8192, 0, 100, 0);
        EXPECT_EQ(searchit, 1);
        EXPECT_EQ(searchstat, c.stat) << c.y;
        EXPECT_EQ(searchsector, 0);
        // Looking along +x the wall ahead is the one on x = 4096.
        EXPECT_EQ(wall[searchwall].x, 4096) << c.y;
    }
    searchit = 0;
}

}  // namespace

// A steep plane leaving the window at the top at one end of a wall and at the bottom at the other: the two
// clipped pieces and the part between must lie on the one straight edge the plane draws when nothing clips it.
TEST_F(Walls, SteepPlaneCrossingBothWindowEdgesKeepsItsEdgeStraight)
{
    Frame f(W, H);
    int crossings = 0;
    for (int16_t heinum : {32767, -32768, 24000, -24000}) {
        SCOPED_TRACE(heinum);
        fixtures::MapBuilder b;
        paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
        b.setfloorslope(0, heinum);
        load(b);
        draw(f, 2048, 2048, -8192, 0, 100, 0);

        // Scan wall 0 stands for the room's third wall, seen across most of the window, far at one end and
        // near at the other.
        for (int32_t k = 0; k < 6; k++) {
            const int32_t w2 = 1 + k % 3;
            thewall[0] = (int16_t)w2;
            xb1[0] = 4;
            xb2[0] = xdimen - 5;
            yb1[0] = k < 3 ? 4000 : 40000;
            yb2[0] = k < 3 ? 40000 : 4000;
            std::vector<int16_t> clipped(xdimen + 1), whole(xdimen + 1);
            const int32_t bad = wallmost(clipped.data(), 0, 0, 1);
            if (!((bad & 3) && (bad & 12) && (bad & 5) != 5 && (bad & 10) != 10)) continue;  // not this case

            const int32_t uclip = globaluclip, dclip = globaldclip;
            globaluclip = INT32_MIN + 1;
            globaldclip = INT32_MAX;
            const int32_t wholebad = wallmost(whole.data(), 0, 0, 1);
            globaluclip = uclip;
            globaldclip = dclip;
            if (wholebad != 0) continue;  // too steep to draw unclipped within the row range
            for (int32_t x = xb1[0] + 1; x < xb2[0]; x++) {
                if (whole[x] < -4000 || whole[x] > 4000) continue;  // past what a row number holds
                const int32_t expect = std::min<int32_t>(std::max<int32_t>(whole[x], 0), ydimen);
                // The crossings fall on whole columns: a column's rise of the edge is within reach.
                const int32_t rise = std::abs(whole[x + 1] - whole[x - 1]) / 2;
                EXPECT_NEAR(clipped[x], expect, rise + 2) << "wall " << w2 << " column " << x << " flags " << bad;
            }
            crossings |= bad == 6 ? 1 : bad == 9 ? 2 : 0;
        }
    }
    // Both ways: above the window at the first end and below at the second, and the other way round.
    EXPECT_EQ(crossings, 3) << "not every case crossed both window edges";
}
