// The textured overhead map drawn into a memory frame: filled floors (holes, the window's edge,
// zoom and rotation), floor sprites in height order, sky floors, first-wall-aligned and sloped
// floors, flipped sprites of odd widths, the tables' limits, and a call between drawrooms and
// drawmasks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "../render/renderhelp.h"
#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "sectorgeom.h"
#include "tiles.h"

using namespace rendertest;

namespace {

constexpr int W = 320, H = 240;
constexpr int TILE_COLBANDS = 40;  // 48 x 64: code 1 + column / 16, then 4 guard columns of code 6
constexpr int TILE_ROWBANDS = 41;  // 64 x 64: code 1 + (row / 4) % 2
constexpr uint8_t UNTOUCHED = 0;

struct View {
    int32_t x, y, zoom;
    int16_t ang;
};

std::vector<std::vector<uint8_t>> owntiles;

void maketile(int n, int w, int h, std::function<uint8_t(int, int)> texel, int guardcols = 0, uint8_t guard = 6)
{
    std::vector<uint8_t> px((size_t)(w + guardcols) * h);
    for (int x = 0; x < w + guardcols; x++)
        for (int y = 0; y < h; y++) px[(size_t)x * h + y] = x < w ? texel(x, y) : guard;
    owntiles.push_back(std::move(px));
    tilesizx[n] = (int16_t)w;
    tilesizy[n] = (int16_t)h;
    picsiz[n] = tilesizeclass(w, h);
    picanm[n] = 0;
    waloff[n] = (intptr_t)owntiles.back().data();
}

class MapView : public ::testing::Test {
protected:
    Frame f{W, H};

    void SetUp() override
    {
        setupengine();
        owntiles.clear();
        owntiles.reserve(8);
        maketile(TILE_COLBANDS, 48, 64, [](int x, int) { return (uint8_t)(1 + x / 16); }, 4);
        maketile(TILE_ROWBANDS, 64, 64, [](int, int y) { return (uint8_t)(1 + (y / 4) % 2); });
        f.makecurrent();
        setaspect(65536, 65536);
    }
    void TearDown() override
    {
        for (int n : {TILE_COLBANDS, TILE_ROWBANDS}) waloff[n] = 0;
    }

    static void load(const fixtures::MapBuilder &b)
    {
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        std::memset(show2dsector, 0, sizeof show2dsector);
    }
    static void show(int s) { show2dsector[s >> 3] |= (uint8_t)(1 << (s & 7)); }
    static bool got(int s) { return (gotsector[s >> 3] >> (s & 7)) & 1; }
    void draw(const View &v)
    {
        frameplace = (intptr_t)f.pixels();
        drawmapview(v.x, v.y, v.zoom, v.ang);
    }

    // The world point under the centre of pixel (px, py), from the view's definition: the view
    // point at the screen centre, zoom / 16384 pixels per map unit, the view angle pointing up.
    static void toworld(const View &v, int px, int py, double &wx, double &wy)
    {
        const double S = sintable[(-v.ang) & 2047], C = sintable[(1536 - v.ang) & 2047];
        const double k = (double)v.zoom / 268435456.0;
        const double dx = px + 0.5 - W / 2.0, dy = py + 0.5 - H / 2.0;
        const double n = k * (S * S + C * C);
        wx = v.x + (dx * S + dy * C) / n;
        wy = v.y + (dy * S - dx * C) / n;
    }
    static double segdist(double px, double py, double ax, double ay, double bx, double by)
    {
        const double dx = bx - ax, dy = by - ay, l = dx * dx + dy * dy;
        double t = l > 0 ? ((px - ax) * dx + (py - ay) * dy) / l : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
    }
    // Distance to the nearest wall of the world.
    static double walldist(double x, double y)
    {
        double d = 1e18;
        for (int w = 0; w < numwalls; w++)
            d = std::min(d, segdist(x, y, wall[w].x, wall[w].y, wall[wall[w].point2].x, wall[wall[w].point2].y));
        return d;
    }

    // Checks every pixel of the window against what should be there: expect(wx, wy) gives the
    // colour the world point should show, or -1 for "leave alone" (the pixel stays untouched).
    // Pixels within 1.5 pixels of a wall or of one of the extra edges are not judged. Returns the
    // number of judged pixels that should have been drawn.
    int check(const View &v, std::function<int(double, double)> expect,
              const std::vector<std::array<double, 4>> &edges = {}, int step = 1)
    {
        const double tol = 1.5 * 16384.0 / std::abs((double)v.zoom);
        int drawn = 0, bad = 0;
        for (int py = 0; py < H; py += step)
            for (int px = 0; px < W; px += step) {
                const uint8_t c = f.at(px, py);
                const bool inwin = px >= windowx1 && px <= windowx2 && py >= windowy1 && py <= windowy2;
                double wx, wy;
                toworld(v, px, py, wx, wy);
                bool nearedge = walldist(wx, wy) < tol;
                for (auto &e : edges) nearedge = nearedge || segdist(wx, wy, e[0], e[1], e[2], e[3]) < tol;
                if (!inwin) {
                    if (c != UNTOUCHED && bad++ < 5) ADD_FAILURE() << "outside the window at " << px << "," << py;
                    continue;
                }
                if (nearedge) continue;
                const int want = expect(wx, wy);
                if (want >= 0) drawn++;
                const int got = want >= 0 ? c : (c == UNTOUCHED ? -1 : c);
                if (got != want && bad++ < 5)
                    ADD_FAILURE() << "pixel " << px << "," << py << " (world " << wx << "," << wy << ") is " << (int)c
                                  << ", expected " << want;
            }
        EXPECT_EQ(bad, 0);
        EXPECT_TRUE(f.canaryintact());
        return drawn;
    }
    // Floor colour of a texel code at shade 0, and of a floor sprite at its base shade of 6.
    static int floorcol(int code) { return FIRSTCOLOUR + code; }
    static int spritecol(int code) { return FIRSTCOLOUR + 6 * 7 + code; }
    static int sect(double x, double y, int s) { return inside((int32_t)std::lround(x), (int32_t)std::lround(y), (int16_t)s) == 1; }

    // The texel codes met along a screen line, each run once (untouched pixels skipped), and the
    // positions (in pixels along the line) where the code changes.
    struct Walk {
        std::vector<int> codes;
        std::vector<double> changes;
    };
    Walk walk(double x0, double y0, double dx, double dy, int steps) const
    {
        Walk w;
        int last = -1;
        for (int t = -steps; t <= steps; t++) {
            const int px = (int)std::lround(x0 + t * dx), py = (int)std::lround(y0 + t * dy);
            if (px < 0 || py < 0 || px >= W || py >= H) continue;
            const uint8_t c = f.at(px, py);
            if (c == UNTOUCHED) continue;
            const int code = texof(c);
            if (code != last) {
                if (last >= 0) w.changes.push_back(t);
                w.codes.push_back(code);
                last = code;
            }
        }
        return w;
    }
    static double meanspacing(const std::vector<double> &v)
    {
        return v.size() < 2 ? 0 : (v.back() - v.front()) / (double)(v.size() - 1);
    }
};

// ---- Sector floors --------------------------------------------------------------------------

TEST_F(MapView, SquareFloorIsFilledExactlyWhereTheSectorIsAtEveryZoomAndAngle)
{
    fixtures::MapBuilder b;
    int s = b.addrect(-400, -300, 400, 300);
    b.sector(s).floorpicnum = TILE_A;
    load(b);
    show(s);
    int count[4];
    const View views[4] = {{0, 0, 1500, 0}, {0, 0, 3000, 0}, {100, -50, 2048, 300}, {0, 0, 2500, 1024 + 77}};
    for (int k = 0; k < 4; k++) {
        const View v = views[k];
        f.clear();
        draw(v);
        EXPECT_GT(check(v, [&](double x, double y) { return sect(x, y, s) ? floorcol(1) : -1; }), 1000);
        EXPECT_TRUE(got(s));
        count[k] = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) count[k] += f.at(x, y) == floorcol(1);
        if (k == 2) f.save("mapview_square");
    }
    // Twice the zoom about the same centre: four times the area.
    EXPECT_NEAR((double)count[1] / count[0], 4.0, 0.15);
}

TEST_F(MapView, SectorWithAHoleIsFilledEverywhereButTheHole)
{
    fixtures::MapBuilder b;
    int s = b.addrect(-1024, -800, 1024, 800);
    b.addloop({{-300, -200}, {300, -200}, {300, 250}, {-300, 250}});
    b.sector(s).floorpicnum = TILE_B;
    load(b);
    show(s);
    View v{0, 0, 2048, 200};
    draw(v);
    int hole = 0;
    check(v, [&](double x, double y) {
        if (x > -300 && x < 300 && y > -200 && y < 250) hole++;
        return sect(x, y, s) ? floorcol(2) : -1;
    });
    EXPECT_GT(hole, 500);
    f.save("mapview_hole");
}

TEST_F(MapView, SectorPartlyLeftOfTheWindowIsCutAtItsEdgeAndOneWhollyOutsideIsNotDrawn)
{
    fixtures::MapBuilder b;
    int cut = b.addrect(-300, -1200, 300, 200);      // screen columns 40 .. 200 at this view
    int gone = b.addrect(-300, -1800, 300, -1400);   // screen columns -65 .. -15
    b.sector(cut).floorpicnum = TILE_A;
    b.sector(gone).floorpicnum = TILE_C;
    load(b);
    show(cut);
    show(gone);
    setview(60, 10, W - 1, H - 11);
    setaspect(65536, 65536);
    View v{0, 0, 2048, 0};
    draw(v);
    const int drawn = check(v, [&](double x, double y) { return sect(x, y, cut) ? floorcol(1) : -1; });
    EXPECT_GT(drawn, 1000);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < 60; x++) ASSERT_EQ(f.at(x, y), UNTOUCHED) << x << "," << y;
    // The cut runs along the window's first column.
    EXPECT_EQ(f.at(60, H / 2), floorcol(1));
    EXPECT_TRUE(got(cut));
    EXPECT_FALSE(got(gone));
    f.save("mapview_window");
}

TEST_F(MapView, HolesCutByTheWindowEdgesAreRejoinedWithTheOuterLoop)
{
    // Two holes, one across the window's left edge (column 60) and one across its top edge (row 100):
    // clipping cuts both loops open, and the pieces must be joined up again along the edges.
    fixtures::MapBuilder b;
    int s = b.addrect(-600, -1200, 600, 400);
    b.addloop({{-200, -1000}, {200, -1000}, {200, -600}, {-200, -600}});
    b.addloop({{50, -300}, {300, -300}, {300, 0}, {50, 0}});
    b.sector(s).floorpicnum = TILE_C;
    load(b);
    show(s);
    setview(60, 100, W - 1, H - 11);
    setaspect(65536, 65536);
    View v{0, 0, 2048, 0};
    draw(v);
    int holes = 0;
    const int drawn = check(v, [&](double x, double y) {
        const bool in = sect(x, y, s);
        holes += !in && std::abs(x) < 600 && y > -1200 && y < 400;
        return in ? floorcol(3) : -1;
    });
    EXPECT_GT(drawn, 3000);
    EXPECT_GT(holes, 300);
    f.save("mapview_cutholes");
}

TEST_F(MapView, ClippingJoinsTheCutOuterLoopAndHoleIntoOne)
{
    // Screen pixels: a square from 20 to 200 and a hole from x 40 to 100, y 80 to 120, both cut by
    // the window's left edge at column 60.
    const int64_t px = 4096;
    const int64_t pts[8][2] = {{20, 200}, {20, 20}, {200, 20}, {200, 200}, {40, 80}, {40, 120}, {100, 120}, {100, 80}};
    for (int i = 0; i < 8; i++) {
        mapview::rx1[i] = pts[i][0] * px;
        mapview::ry1[i] = pts[i][1] * px;
        mapview::xb1[i] = i < 4 ? (i + 1) % 4 : 4 + (i - 3) % 4;
    }
    setview(60, 0, W - 1, H - 1);
    const int32_t n = clippoly(8, 8);
    ASSERT_EQ(n, 8);
    int loops = 0;
    std::vector<bool> seen((size_t)n);
    __int128 area = 0;
    for (int start = 0; start < n; start++) {
        if (seen[(size_t)start]) continue;
        loops++;
        int z = start;
        do {
            seen[(size_t)z] = true;
            const int zz = mapview::xb1[z];
            ASSERT_GE(zz, 0);
            ASSERT_LT(zz, n);
            EXPECT_GE(mapview::rx1[z], 60 * px);
            area += (__int128)mapview::rx1[z] * mapview::ry1[zz] - (__int128)mapview::rx1[zz] * mapview::ry1[z];
            z = zz;
        } while (z != start);
    }
    // The two cut loops are joined along the edge where that makes the links shorter.
    EXPECT_EQ(loops, 1);
    const __int128 want = (__int128)2 * (140 * 180 - 40 * 40) * px * px;
    EXPECT_TRUE(area == want || area == -want);

    // Wholly outside: nothing left.
    for (int i = 0; i < 4; i++) mapview::rx1[i] = (pts[i][0] - 200) * px;
    for (int i = 0; i < 4; i++) mapview::xb1[i] = (i + 1) % 4;
    EXPECT_EQ(clippoly(4, 8), 0);
}

TEST_F(MapView, SkyFloorIsNotDrawnButItsFloorSpritesAre)
{
    fixtures::MapBuilder b;
    int s = b.addrect(-1024, -1024, 1024, 1024);
    b.sector(s).floorpicnum = TILE_A;
    b.sector(s).floorstat = 1;
    auto &spr = b.addsprite(s, 0, 0, 0, TILE_B);
    spr.cstat = 0x20;
    load(b);
    show(s);
    View v{0, 0, 2048, 0};
    draw(v);
    // A 64 x 64 tile at repeat 64 covers 1024 x 1024 map units about the sprite.
    const std::vector<std::array<double, 4>> edges = {
        {-512, -512, 512, -512}, {512, -512, 512, 512}, {512, 512, -512, 512}, {-512, 512, -512, -512}};
    const int drawn = check(
        v, [&](double x, double y) { return std::abs(x) < 512 && std::abs(y) < 512 ? spritecol(2) : -1; }, edges);
    EXPECT_GT(drawn, 2000);
    EXPECT_TRUE(got(s));
}

// ---- Floor sprites ----------------------------------------------------------------------------

TEST_F(MapView, FloorSpritesAreDrawnLowestFirstAndOneSidedDownFacingOnesAreLeftOut)
{
    fixtures::MapBuilder b;
    int s = b.addrect(-2048, -2048, 2048, 2048);
    b.sector(s).floorpicnum = TILE_D;
    // Overlapping squares of 1024 map units: the higher one (z 1000) over the lower (z 2000).
    auto &high = b.addsprite(s, -200, 0, 1000, TILE_B);
    high.cstat = 0x20;
    auto &low = b.addsprite(s, 200, 300, 2000, TILE_C);
    low.cstat = 0x20;
    auto &facedown = b.addsprite(s, -1300, -1300, 500, TILE_A);
    facedown.cstat = 0x20 | 0x48;  // one-sided and flipped: seen from below only
    auto &oneside = b.addsprite(s, 1300, -1300, 500, TILE_A);
    oneside.cstat = 0x20 | 0x40;
    load(b);
    show(s);
    View v{0, 0, 1024, 0};
    draw(v);
    auto insq = [](double x, double y, double cx, double cy) { return std::abs(x - cx) < 512 && std::abs(y - cy) < 512; };
    std::vector<std::array<double, 4>> edges;
    for (auto [cx, cy] : {std::pair{-200.0, 0.0}, {200.0, 300.0}, {-1300.0, -1300.0}, {1300.0, -1300.0}}) {
        edges.push_back({cx - 512, cy - 512, cx + 512, cy - 512});
        edges.push_back({cx + 512, cy - 512, cx + 512, cy + 512});
        edges.push_back({cx + 512, cy + 512, cx - 512, cy + 512});
        edges.push_back({cx - 512, cy + 512, cx - 512, cy - 512});
    }
    int overlap = 0;
    check(
        v,
        [&](double x, double y) {
            if (!sect(x, y, s)) return -1;
            if (insq(x, y, -200, 0)) {
                if (insq(x, y, 200, 300)) overlap++;
                return spritecol(2);
            }
            if (insq(x, y, 200, 300)) return spritecol(3);
            if (insq(x, y, 1300, -1300)) return spritecol(1);
            return floorcol(4);
        },
        edges);
    EXPECT_GT(overlap, 200);
    f.save("mapview_sprites");
}

TEST_F(MapView, FlippedSpriteOfAnOddWidthShowsItsOwnColumnsMirroredAndNothingPastThem)
{
    fixtures::MapBuilder b;
    int s = b.addrect(-2048, -2048, 2048, 2048);
    b.sector(s).floorstat = 1;
    auto &plain = b.addsprite(s, 0, -700, 0, TILE_COLBANDS);
    plain.cstat = 0x20;
    auto &flipped = b.addsprite(s, 0, 700, 0, TILE_COLBANDS);
    flipped.cstat = 0x20 | 0x04;
    load(b);
    show(s);
    View v{0, 0, 2048, 0};
    draw(v);
    // The tile's columns run along +y, which is to the right on the screen at this view; 48 columns
    // at repeat 64 span 768 map units, 96 pixels.
    for (int row : {H / 2 - 40, H / 2, H / 2 + 40}) {
        const Walk left = walk(W / 2 - 700 / 8, row, 1, 0, 60), right = walk(W / 2 + 700 / 8, row, 1, 0, 60);
        EXPECT_EQ(left.codes, (std::vector<int>{1, 2, 3})) << row;
        EXPECT_EQ(right.codes, (std::vector<int>{3, 2, 1})) << row;
    }
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (f.at(x, y) != UNTOUCHED) {
                ASSERT_NE(texof(f.at(x, y)), 6) << "a guard texel at " << x << "," << y;
            }
    f.save("mapview_flipped");

    // Turned and zoomed every which way, the edges never reach past the tile's last column.
    for (int16_t ang = 0; ang < 2048; ang += 37)
        for (int32_t zoom : {1111, 2048, 3001, 5557})
            for (int32_t dx : {0, 3, 7}) {
                f.clear();
                draw(View{dx, dx * 5, zoom, ang});
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++)
                        if (f.at(x, y) != UNTOUCHED) {
                            ASSERT_NE(texof(f.at(x, y)), 6) << ang << " " << zoom << " " << dx << ": " << x << "," << y;
                        }
            }
}

TEST_F(MapView, TranslucentSpriteBlendsThroughTheTable)
{
    std::vector<uint8_t> table(65536, 250);
    uint8_t *const oldtrans = transluc;
    transluc = table.data();
    fixtransluscence(table.data());
    fixtures::MapBuilder b;
    int s = b.addrect(-2048, -2048, 2048, 2048);
    b.sector(s).floorpicnum = TILE_A;
    auto &spr = b.addsprite(s, 0, 0, 0, TILE_B);
    spr.cstat = 0x20 | 0x02;
    load(b);
    show(s);
    View v{0, 0, 2048, 0};
    draw(v);
    EXPECT_EQ(f.at(W / 2, H / 2), 250);
    EXPECT_EQ(f.at(W / 2 + 80, H / 2), floorcol(1));
    transluc = oldtrans;
    fixtransluscence(oldtrans);
}

// ---- Aligned and sloped floors ------------------------------------------------------------------

// A square of side 2048 about the origin turned by 30 degrees, its first wall along that angle.
static fixtures::MapBuilder turnedsquare(int16_t floorstat, int16_t heinum)
{
    const double a = M_PI / 6;
    std::vector<fixtures::MapPoint> pts;
    for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
        pts.push_back({(int32_t)std::lround(1024 * (u * std::cos(a) - v * std::sin(a))),
                       (int32_t)std::lround(1024 * (u * std::sin(a) + v * std::cos(a)))});
    fixtures::MapBuilder b;
    int s = b.addsector(pts);
    b.sector(s).floorpicnum = TILE_ROWBANDS;
    if (heinum) b.setfloorslope(s, heinum);
    b.sector(s).floorstat = (int16_t)(b.sector(s).floorstat | floorstat);
    return b;
}

TEST_F(MapView, FirstWallAlignedFloorRunsItsTextureAlongTheWallAndTheSlopeStretchesItAcross)
{
    double bands[2];
    for (int sloped = 0; sloped < 2; sloped++) {
        load(turnedsquare(0x40, sloped ? 4096 : 0));
        show(0);
        // The first wall's direction on the screen (map +x is up, +y right at view angle 0), and across.
        const wallrec &w0 = wall[sector[0].wallptr], &w1 = wall[w0.point2];
        const double len = std::hypot(w1.x - w0.x, w1.y - w0.y);
        const double alx = (w1.y - w0.y) / len, aly = -(w1.x - w0.x) / len, acx = -aly, acy = alx;
        f.clear();
        View v{0, 0, 8192, 0};  // half a pixel per map unit
        draw(v);
        f.save(sloped ? "mapview_aligned_sloped" : "mapview_aligned");
        // Across the wall: bands of 4 texture rows (64 map units flat).
        const Walk across = walk(W / 2, H / 2, acx, acy, 110);
        ASSERT_GE(across.changes.size(), 4u);
        bands[sloped] = meanspacing(across.changes) * 2;  // map units per band
        // Along the wall, through the middle of a band: one code all the way.
        const double mid = (across.changes[1] + across.changes[2]) / 2;
        const Walk along = walk(W / 2 + mid * acx, H / 2 + mid * acy, alx, aly, 100);
        EXPECT_EQ(along.codes.size(), 1u) << (sloped ? "sloped" : "flat");
    }
    EXPECT_NEAR(bands[0], 64.0, 64.0 * 0.05);
    // The slope of 45 degrees packs the rows closer by the square root of two.
    EXPECT_NEAR(bands[0] / bands[1], std::sqrt(2.0), 0.06);

    // Not aligned, the same texture runs along the map's axes instead (bands of constant y are
    // vertical lines on the screen here).
    load(turnedsquare(0, 0));
    show(0);
    f.clear();
    draw(View{0, 0, 8192, 0});
    const Walk across = walk(W / 2, H / 2, 1, 0, 100);
    ASSERT_GE(across.changes.size(), 4u);
    EXPECT_NEAR(meanspacing(across.changes) * 2, 64.0, 64.0 * 0.05);
    const double mid = W / 2 + (across.changes[1] + across.changes[2]) / 2;
    EXPECT_EQ(walk(mid, H / 2, 0, 1, 100).codes.size(), 1u);
}

// ---- Limits ---------------------------------------------------------------------------------------

TEST_F(MapView, RowsWithMoreCrossingsThanTheListsHoldAreLeftEmptyAndNothingIsOverrun)
{
    // A comb seen at one pixel per map unit: teeth of 6 pixels every 12, rows 50 .. 150 of the
    // screen, on a spine of rows 150 .. 200.
    for (int teeth : {20, 25}) {
        std::vector<fixtures::MapPoint> scr;
        const int a0 = 8;
        scr.push_back({a0, 200});
        for (int i = 0; i < teeth; i++) {
            const int a = a0 + 12 * i, bb = a + 6;
            if (i > 0) scr.push_back({a, 150});
            scr.push_back({a, 50});
            scr.push_back({bb, 50});
            if (i < teeth - 1) scr.push_back({bb, 150});
            else scr.push_back({bb, 200});
        }
        // Screen (sx, sy) is map (H/2 - sy, sx - W/2) at this view.
        std::vector<fixtures::MapPoint> pts;
        for (auto p : scr) pts.push_back({H / 2 - p.y, p.x - W / 2});
        fixtures::MapBuilder b;
        int s = b.addsector(pts);
        b.sector(s).floorpicnum = TILE_A;
        load(b);
        show(s);
        f.clear();
        draw(View{0, 0, 16384, 0});
        EXPECT_TRUE(f.canaryintact());
        int toothpixels = 0, spinepixels = 0;
        for (int y = 60; y < 140; y++)
            for (int x = 0; x < W; x++) toothpixels += f.at(x, y) == floorcol(1);
        for (int y = 160; y < 190; y++)
            for (int x = 0; x < W; x++) spinepixels += f.at(x, y) == floorcol(1);
        // A row across more than 21 teeth crosses more than 21 edges each way.
        if (teeth > MAXMAPCROSSINGS) {
            EXPECT_EQ(toothpixels, 0);
        } else {
            EXPECT_GE(toothpixels, 80 * teeth * 5);
        }
        EXPECT_GE(spinepixels, 30 * (12 * (teeth - 1) + 4));
        f.save(teeth > MAXMAPCROSSINGS ? "mapview_comb_over" : "mapview_comb");
    }
}

TEST_F(MapView, PolygonWithMorePointsThanTheTableIsNotDrawnAndTheOthersAre)
{
    // Round sectors with a zigzag edge, so that every point is a corner (none lies on a line
    // between its neighbours, which would leave it out of the polygon).
    auto ring = [](int n, int32_t cx, int32_t r) {
        std::vector<fixtures::MapPoint> p;
        for (int i = 0; i < n; i++) {
            const double ri = (i & 1) ? r : r * 0.95;
            p.push_back({cx + (int32_t)std::lround(ri * std::cos(2 * M_PI * i / n)),
                         (int32_t)std::lround(ri * std::sin(2 * M_PI * i / n))});
        }
        for (int i = 0; i < n; i++) {
            const auto &a = p[(size_t)(i + n - 1) % n], &b = p[(size_t)i], &c = p[(size_t)(i + 1) % n];
            EXPECT_GT(std::abs((int64_t)(b.x - a.x) * (c.y - b.y) - (int64_t)(b.y - a.y) * (c.x - b.x)), 1);
        }
        return p;
    };
    fixtures::MapBuilder b;
    int big = b.addsector(ring(MAXMAPPOLYPOINTS + 2, -70000, 60000));
    int fits = b.addsector(ring(MAXMAPPOLYPOINTS, 70000, 60000));
    b.sector(big).floorpicnum = TILE_A;
    b.sector(fits).floorpicnum = TILE_B;
    load(b);
    show(big);
    show(fits);
    View v{0, 0, 16, 512};
    draw(v);
    EXPECT_TRUE(f.canaryintact());
    int bigpixels = 0, fitpixels = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            bigpixels += f.at(x, y) == floorcol(1);
            fitpixels += f.at(x, y) == floorcol(2);
        }
    EXPECT_EQ(bigpixels, 0);
    EXPECT_GT(fitpixels, 5000);
    EXPECT_FALSE(got(big));
    EXPECT_TRUE(got(fits));
    f.save("mapview_pointlimit");
}

TEST_F(MapView, FloorSpritesBeyondTheListAreNotDrawn)
{
    // 40 x 28 small sprites, one every 8 pixels, each 4 pixels wide: sprite (i, j) at map
    // (-864 + 64 j, -1248 + 64 i), on the screen at (W/2 + y/8, H/2 - x/8).
    fixtures::MapBuilder b;
    int s = b.addrect(-896, -1280, 896, 1280);
    b.sector(s).floorstat = 1;
    for (int i = 0; i < 40; i++)
        for (int j = 0; j < 28; j++) {
            auto &spr = b.addsprite(s, -864 + 64 * j, -1248 + 64 * i, 0, TILE_B);
            spr.cstat = 0x20;
            spr.xrepeat = spr.yrepeat = 2;
        }
    load(b);
    show(s);
    View v{0, 0, 2048, 0};
    draw(v);
    EXPECT_TRUE(f.canaryintact());
    int seen = 0;
    for (int i = 0; i < 40; i++)
        for (int j = 0; j < 28; j++) seen += f.at(W / 2 + (-1248 + 64 * i) / 8, H / 2 - (-864 + 64 * j) / 8) == spritecol(2);
    EXPECT_EQ(seen, MAXMAPSPRITES);
    f.save("mapview_manysprites");
}

TEST_F(MapView, ZeroZoomDrawsNothing)
{
    fixtures::MapBuilder b;
    int s = b.addrect(-1024, -1024, 1024, 1024);
    b.sector(s).floorpicnum = TILE_A;
    load(b);
    show(s);
    draw(View{0, 0, 0, 0});
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) ASSERT_EQ(f.at(x, y), UNTOUCHED);
    EXPECT_FALSE(got(s));
}

// ---- Between drawrooms and drawmasks ---------------------------------------------------------------

// The 3D renderer's frame state that drawmasks reads after drawrooms.
static std::vector<uint8_t> framestate()
{
    std::vector<uint8_t> v;
    auto add = [&v](const void *p, size_t n) {
        auto *b = static_cast<const uint8_t *>(p);
        v.insert(v.end(), b, b + n);
    };
    add(&spritesortcnt, sizeof spritesortcnt);
    add(tsprite, sizeof(spriterec) * (size_t)spritesortcnt);
    add(&numscans, sizeof numscans);
    for (auto *a : {xb1, xb2, yb1, yb2, rx1, ry1, rx2, ry2}) add(a, sizeof(int32_t) * MAXWALLSB);
    add(p2, sizeof p2);
    add(thesector, sizeof thesector);
    add(thewall, sizeof thewall);
    add(&maskwallcnt, sizeof maskwallcnt);
    add(maskwall, sizeof maskwall);
    add(&smostwallcnt, sizeof smostwallcnt);
    add(&smostcnt, sizeof smostcnt);
    add(smostwall, sizeof smostwall);
    add(smoststart, sizeof smoststart);
    add(smostwalltype, sizeof smostwalltype);
    add(smost, sizeof(int16_t) * (size_t)smostcnt);
    for (auto *a : {&globalposx, &globalposy, &globalposz, &globalhoriz, &cosglobalang, &singlobalang, &globalpicnum,
                    &globalshade, &globalpal, &globalorientation, &asm1, &asm2})
        add(a, sizeof(int32_t));
    add(&globalang, sizeof globalang);
    add(&asm3, sizeof asm3);
    const uint8_t *pal = getpalookupaddress();
    add(&pal, sizeof pal);
    return v;
}

TEST_F(MapView, RunningBetweenDrawroomsAndDrawmasksLeavesTheFrameStateAlone)
{
    fixtures::MapBuilder b;
    int a = b.addrect(0, 0, 2048, 2048, 0, -16384);
    int c = b.addrect(2048, 0, 4096, 2048, 0, -16384);
    b.joinportals();
    for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = TILE_A;
    b.wall(b.findwall(a, 2048, 0)).cstat = 0x10;  // a masked portal
    b.wall(b.findwall(a, 2048, 0)).overpicnum = TILE_B;
    b.sector(a).floorpicnum = TILE_C;
    b.sector(c).floorpicnum = TILE_D;
    for (int k = 0; k < 3; k++) b.addsprite(c, 3000, 600 + 400 * k, 0, TILE_B).cstat = (int16_t)(k ? 0x20 : 0);
    load(b);
    show(a);
    show(c);

    // The map alone, for comparison.
    Frame alone(W, H);
    alone.makecurrent();
    setaspect(65536, 65536);
    frameplace = (intptr_t)alone.pixels();
    drawmapview(2048, 1024, 2048, 256);

    Frame view(W, H);
    rendertest::draw(view, 1024, 1024, -8192, 0, 100, (int16_t)a);
    ASSERT_GT(spritesortcnt, 0);
    setpalookupaddress(palookup[0] + 256);  // as a plane of another palette would leave it
    const std::vector<uint8_t> before = framestate();

    f.makecurrent();
    setaspect(65536, 65536);
    draw(View{2048, 1024, 2048, 256});
    EXPECT_EQ(framestate(), before);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) ASSERT_EQ(f.at(x, y), alone.at(x, y)) << x << "," << y;
    EXPECT_TRUE(got(a));
    EXPECT_TRUE(got(c));
}

}  // namespace
