// The 2D editor's view and picking: the screen transform, grid snapping, the pickers, the number prompt through
// the scripted input, the counts row and the hatched fill of a sector.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"
#include "bytes.h"
#include "enginedata.h"
#include "enginemath.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 640 x 480 2D mode, the view at the origin, a map of walls set by each test.
class Overhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        initinput();
        qsetmode = 200;
        ASSERT_EQ(qsetmodeany(640, 480), 0);
        posx = posy = 0;
        zoom = 768;
        grid = 3;
        gridlock = 1;
        numwalls = 0;
        numsectors = 0;
        initspritelists();
        edscript_setfail(nullptr);
    }
    void TearDown() override { edscript_stop(); }
    // A closed loop of walls (a sector of its own) from the points, appended to the map.
    int32_t addloop(const std::vector<std::pair<int32_t, int32_t>> &pts, int16_t sect)
    {
        const int32_t first = numwalls;
        for (size_t i = 0; i < pts.size(); i++) {
            wallrec &w = wall[first + (int32_t)i];
            w = wallrec{};
            w.x = pts[i].first;
            w.y = pts[i].second;
            w.point2 = (int16_t)(i + 1 < pts.size() ? first + (int32_t)i + 1 : first);
            w.nextwall = w.nextsector = -1;
        }
        numwalls = (int16_t)(first + (int32_t)pts.size());
        if (sect >= 0) {
            if (sector[sect].wallnum == 0) sector[sect].wallptr = (int16_t)first;
            sector[sect].wallnum = (int16_t)(sector[sect].wallnum + (int16_t)pts.size());
            if (sect >= numsectors) numsectors = (int16_t)(sect + 1);
        }
        return first;
    }
    uint8_t pixel(int32_t x, int32_t y)
    {
        begindrawing();
        const uint8_t p = ((uint8_t *)frameplace)[(size_t)y * bytesperline + x];
        enddrawing();
        return p;
    }
};

TEST_F(Overhead, GetpointScreenToMapAndTheEditingArea)
{
    int32_t x, y;
    posx = 5000;
    posy = -7000;
    getpoint(halfxdim16 + 10, midydim16, &x, &y);
    EXPECT_EQ(x, 5000 + 213) << "163840 / 768, truncated";
    EXPECT_EQ(y, -7000);
    getpoint(halfxdim16 - 10, midydim16 - 1, &x, &y);
    EXPECT_EQ(x, 5000 - 213);
    EXPECT_EQ(y, -7000 - 21);

    posx = 200000;
    posy = -200000;
    getpoint(halfxdim16, midydim16, &x, &y);
    EXPECT_EQ(posx, 131072) << "the camera is put back into the area";
    EXPECT_EQ(posy, -131072);
    getpoint(xdim - 1, ydim - 1, &x, &y);
    EXPECT_EQ(x, 131072);
}

TEST_F(Overhead, GridSnapping)
{
    const int32_t cases[][2] = {{1300, 1280}, {1343, 1280}, {1408, 1536}, {-100, 0}, {-130, -256}, {1280, 1280}};
    for (const auto &c : cases) EXPECT_EQ(snaptogrid(c[0]), c[1]) << c[0];
    gridlock = 0;
    EXPECT_EQ(snaptogrid(1300), 1300);
    gridlock = 1;
    grid = 0;
    EXPECT_EQ(snaptogrid(1300), 1300);
    grid = 6;
    EXPECT_EQ(snaptogrid(1300), 1312) << "a step of 32";
}

TEST_F(Overhead, AdjustmarkTakesANearWallPointElseTheGrid)
{
    addloop({{1000, 1012}, {3000, 1012}, {3000, 3000}}, -1);
    int32_t x = 1010, y = 1010;
    adjustmark(&x, &y, -1);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 1012);
    x = 1000, y = 1030; // 18 from the wall point, beyond the reach of 16
    adjustmark(&x, &y, -1);
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 1024);
    x = 1010, y = 1010; // walls from the count on are left out
    adjustmark(&x, &y, 0);
    EXPECT_EQ(x, 1024);
    gridlock = 0;
    x = 1010, y = 1010;
    adjustmark(&x, &y, -1);
    EXPECT_EQ(x, 1010) << "no reach and no snapping without the grid lock";
}

TEST_F(Overhead, ClosestPointOnAWall)
{
    addloop({{0, 0}, {1000, 0}, {1000, 1000}}, -1);
    // The last: the fraction 0.3 of the wall taken in 30-bit steps truncates to 299.
    const int32_t cases[][4] = {{-50, 30, 0, 0}, {1400, -9, 1000, 0}, {500, -500, 500, 0}, {300, 77, 299, 0}};
    for (const auto &c : cases) {
        int32_t nx, ny;
        getclosestpointonwall(c[0], c[1], 0, &nx, &ny);
        EXPECT_EQ(nx, c[2]) << c[0];
        EXPECT_EQ(ny, c[3]) << c[0];
    }
    // Far apart points of the editing area, whose products do not fit 32 bits.
    wall[0].x = -131072;
    wall[0].y = -131072;
    wall[1].x = 131072;
    wall[1].y = 131072;
    int32_t nx, ny;
    getclosestpointonwall(131072, -131072, 0, &nx, &ny);
    EXPECT_EQ(nx, 0);
    EXPECT_EQ(ny, 0);
}

TEST_F(Overhead, LineHighlightTiesAndSides)
{
    EXPECT_EQ(getlinehighlight(0, 0), -1) << "no walls";
    // Two squares sharing the edge x = 1024: walls 1 and 7 are the two sides of it.
    addloop({{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}}, 0);
    addloop({{1024, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}}, 1);
    wall[1].nextwall = 7, wall[1].nextsector = 1;
    wall[7].nextwall = 1, wall[7].nextsector = 0;
    EXPECT_EQ(getlinehighlight(1000, 512), 1) << "the left sector's side";
    EXPECT_EQ(getlinehighlight(1050, 512), 7) << "the right sector's side";
    // Exactly on the line both sides are at distance 0: the later wall, 7, wins, and the wall behind it is given.
    EXPECT_EQ(getlinehighlight(1024, 512), 1);
    // A point as near to wall 0 (top) as to wall 3 (left): the later wall wins.
    EXPECT_EQ(getlinehighlight(10, 10), 3);
}

TEST_F(Overhead, PointHighlight)
{
    EXPECT_EQ(getpointhighlight(0, 0), -1);
    addloop({{0, 0}, {1024, 0}, {1024, 1024}}, -1);
    const int32_t s = insertsprite(0, 0);
    sprite[s].x = 1024;
    sprite[s].y = 0;
    EXPECT_EQ(getpointhighlight(1000, 10), 16384 + s) << "a sprite wins a tie with a wall";
    EXPECT_EQ(getpointhighlight(100, 100), 0);
    grid = 0;
    EXPECT_EQ(getpointhighlight(100, 100), -1) << "without the grid only what is exactly under the cursor";
    EXPECT_EQ(getpointhighlight(1024, 1024), 2);
}

TEST_F(Overhead, NumberPromptThroughTheScript)
{
    struct {
        const char *script;
        int16_t start;
        int32_t limit;
        int8_t sign;
        int16_t want;
        int16_t changed;
    } cases[] = {
        {"type 9\nchar 13\n", 100, 65536, 0, 1009, 1},
        {"type 99999\nchar 13\n", 0, 65536, 0, 9999, 1},
        {"char 8\nchar 13\n", 1009, 65536, 0, 100, 1},
        {"type 55\nwait 3\npress 01\n", 100, 65536, 0, 100, 0},
        {"char 13\n", 100, 65536, 0, 100, 1},
        {"type -\nchar 13\n", 0, 65536, 1, 0, 1},
        {"type 5-3\nchar 13\n", 0, 65536, 1, -53, 1},
        {"type 99999999999\nchar 13\n", 0, 65536, 1, 9999, 1},
        {"type 9-99999999999\nchar 13\n", 0, 65536, 1, -9999, 1},
        {"type 3276\ntype 8\nchar 13\n", 0, 65536, 1, 3276, 1},
        {"type 7x7\nchar 13\n", 0, 1000, 0, 77, 1},
        {"type 12345\nchar 13\n", 0, 1000, 0, 123, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(edscript_load(c.script, "number"), 0);
        asksave = 0;
        std::memset(keystatus, 0, sizeof(keystatus));
        EXPECT_EQ(getnumber16("Value: ", c.start, c.limit, c.sign), c.want);
        EXPECT_EQ(asksave, c.changed);
        edscript_stop();
    }
}

TEST_F(Overhead, PromptLeftOpenFailsTheRun)
{
    static std::string failure;
    edscript_setfail([](const char *msg) {
        failure = msg;
        keystatus[1] = 1; // let the prompt end so the test can go on
    });
    ASSERT_EQ(edscript_load("type 12\n", "open"), 0);
    EXPECT_EQ(getnumber16("Lo-tag: ", 5, 65536, 0), 5);
    EXPECT_NE(failure.find("the number prompt (\"Lo-tag: \") is still waiting"), std::string::npos) << failure;
}

TEST_F(Overhead, CountsRowAgainstTheMapVersionLimits)
{
    // The row's text colour tells which limits it shows: 14 for the smaller map version, 15 beyond it.
    auto rowcolours = [&](int16_t sectors, int16_t walls, int32_t sprites) {
        numsectors = sectors;
        numwalls = walls;
        numsprites = sprites;
        begindrawing();
        printcoords16(0, 0, 0);
        enddrawing();
        int c14 = 0, c15 = 0;
        for (int32_t y = ydim - 16; y < ydim - 8; y++)
            for (int32_t x = 264; x < xdim - 1; x++) {
                c14 += pixel(x, y) == 14;
                c15 += pixel(x, y) == 15;
            }
        return std::make_pair(c14, c15);
    };
    auto small = rowcolours(1024, 8192, 4096);
    EXPECT_GT(small.first, 0);
    EXPECT_EQ(small.second, 0);
    auto big = rowcolours(1025, 100, 10);
    EXPECT_EQ(big.first, 0);
    EXPECT_GT(big.second, 0);
    numsectors = 0;
    numwalls = 0;
    numsprites = 0;
}

TEST_F(Overhead, FillsectorHatchesInsideAndAroundAHole)
{
    // A square of 2048 around the view centre with a square hole of 512 in its middle; zoom 16384 = 1:1 would
    // not fit, so at zoom 4096 the square is 512 pixels wide.
    zoom = 4096;
    addloop({{-1024, -256}, {1024, -256}, {1024, 256}, {-1024, 256}}, 0);
    addloop({{-256, -128}, {-256, 128}, {256, 128}, {256, -128}}, 0);
    clear2dscreen();
    totalclock = 0;
    begindrawing();
    fillsector(0, 2);
    enddrawing();
    // Rows from the top of the sector in steps of 3: row midydim16 - 64 + 3k.
    const int32_t top = midydim16 - 64;
    int32_t row = top;
    while (row < midydim16) row += 3; // a hatched row through the hole
    EXPECT_EQ(pixel(halfxdim16 - 200, row), 2);
    EXPECT_EQ(pixel(halfxdim16, row), 0) << "the hole stays open";
    EXPECT_EQ(pixel(halfxdim16 + 200, row), 2);
    EXPECT_EQ(pixel(halfxdim16 + 300, row), 0) << "outside the sector";
    EXPECT_EQ(pixel(halfxdim16 - 200, row + 1), 0) << "between the hatch rows";

    // Moved so that its left part is off screen: the fill starts from the left edge.
    posx = 1024;
    clear2dscreen();
    begindrawing();
    fillsector(0, 2);
    enddrawing();
    EXPECT_EQ(pixel(0, row), 2);
    EXPECT_EQ(pixel(halfxdim16 + 10, row), 0) << "right of the sector";
    posx = 0;
}

TEST_F(Overhead, PanelsAtBothSizes)
{
    // A sector, its walls and a sprite with distinct values in every field the panels show.
    addloop({{-1024, -512}, {1024, -512}, {1024, 512}, {-1024, 512}}, 0);
    sector[0].ceilingz = -16384;
    sector[0].floorz = 8192;
    sector[0].lotag = 7;
    sector[0].hitag = 300;
    sector[0].floorpicnum = 12;
    sector[0].ceilingstat = 1;
    wall[1].picnum = 44;
    wall[1].lotag = -2;
    const int32_t s = insertsprite(0, 0);
    sprite[s] = spriterec{};
    sprite[s].x = 10;
    sprite[s].y = -20;
    sprite[s].z = 8192;
    sprite[s].picnum = 2307;
    sprite[s].shade = -8;
    sprite[s].xrepeat = sprite[s].yrepeat = 64;
    sprite[s].owner = -1;
    sprite[s].extra = 2;
    sprite[s].sectnum = 0;
    sprite[s].statnum = 0;
    std::snprintf(tamsksig, sizeof(tamsksig), "VORLEN");
    for (const int32_t *size : {(const int32_t[]){640, 480}, (const int32_t[]){1280, 1024}}) {
        qsetmode = 200;
        ASSERT_EQ(qsetmodeany(size[0], size[1]), 0);
        drawstatusframe16();
        const char *kinds[] = {"sector", "wall", "sprite"};
        for (int k = 0; k < 3; k++) {
            clear2dscreen();
            draw2dgrid(posx, posy, 0, zoom, grid);
            draw2dscreen(posx, posy, 0, zoom, grid);
            printmessage16("A message of the status bar");
            clearmidstatbar16();
            begindrawing();
            if (k == 0) showsectordata(0);
            if (k == 1) showwalldata(1);
            if (k == 2) showspritedata((int16_t)s);
            numsprites = 1;
            printcoords16(posx, posy, 512);
            enddrawing();
            const std::string name = fixtures::testoutputdir() + "/editor_panel_" + kinds[k] + "_" +
                                     std::to_string(size[0]) + ".ppm";
            ASSERT_EQ(edscript_writeframe(name.c_str()), 0);
            // Text of colour 11 in the panel area.
            int text = 0;
            for (int32_t y = ydim - 119; y < ydim - 27; y++)
                for (int32_t x = 0; x < xdim; x++) text += pixel(x, y) == 11;
            EXPECT_GT(text, 200) << kinds[k];
        }
    }
    numsprites = 0;
}

} // namespace

namespace {

// The wall panel's length line, compared pixel by pixel with the same line printed from the expected text.
TEST_F(Overhead, WallLengthPastTheSixteenBitSquare)
{
    struct Case {
        int32_t length;
        const char *want;
    };
    for (const Case &c : {Case{1024, "Wall length: 64"}, Case{100000, "Wall length: 6250"},
                          Case{200000, "Wall length: 12500"}}) {
        SCOPED_TRACE(c.want);
        numwalls = 0;
        numsectors = 0;
        addloop({{-c.length / 2, -512}, {c.length / 2, -512}, {c.length / 2, 512}, {-c.length / 2, 512}}, 0);
        ASSERT_EQ(qsetmodeany(640, 480), 0);
        const int32_t y0 = ydim - 48, x0 = 400, w = 8 * 20;
        auto area = [&] {
            std::vector<uint8_t> px;
            for (int32_t y = y0; y < y0 + 8; y++)
                for (int32_t x = x0; x < x0 + w; x++) px.push_back(pixel(x, y));
            return px;
        };
        auto blank = [&] {
            begindrawing();
            for (int32_t y = y0; y < y0 + 8; y++)
                for (int32_t x = x0; x < x0 + w; x++) ((uint8_t *)frameplace)[(size_t)y * bytesperline + x] = 0;
        };
        blank();
        showwalldata(0);
        enddrawing();
        const std::vector<uint8_t> shown = area();
        blank();
        printext16(x0, y0, 11, -1, c.want, 0);
        enddrawing();
        EXPECT_EQ(shown, area());
    }
}

} // namespace
