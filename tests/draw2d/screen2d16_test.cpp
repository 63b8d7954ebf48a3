// The editor's 2D mode on an SDL frame: its video modes and layout, clearing, dashed lines and
// circles, the grid, and the overhead view of a small map (walls by kind, vertex marks, sprites
// with ticks, highlights, the viewer's arrow) checked by where lines are and where nothing may be.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "mapbuilder.h"
#include "screen2d.h"

namespace {

class Mode2D : public Screen2D {
protected:
    std::vector<uint8_t> shot;  // the frame as last read

    void SetUp() override
    {
        Screen2D::SetUp();
        qsetmode = 200;
        ASSERT_EQ(qsetmodeany(640, 480), 0);
        editstatus = 1;
        drawlinepat = 0xffffffffu;
        totalclock = 0;
        pointhighlight = linehighlight = -1;
        highlightcnt = 0;
        std::memset(show2dwall, 0, sizeof show2dwall);
        std::memset(show2dsprite, 0, sizeof show2dsprite);
    }
    void TearDown() override
    {
        editstatus = 0;
        drawlinepat = 0xffffffffu;
        qsetmode = 200;
        Screen2D::TearDown();
    }
    void read()
    {
        shot.assign((size_t)xres * yres, 0);
        begindrawing();
        for (int y = 0; y < yres; y++)
            std::memcpy(&shot[(size_t)y * xres], (uint8_t *)frameplace + (intptr_t)y * bytesperline, (size_t)xres);
        enddrawing();
    }
    uint8_t at(int x, int y) const { return shot[(size_t)y * xres + x]; }
    // The pixels of the map area that are not 0.
    std::vector<std::pair<int, int>> written() const
    {
        std::vector<std::pair<int, int>> v;
        for (int y = 0; y < ydim16; y++)
            for (int x = 0; x < xres; x++)
                if (at(x, y)) v.push_back({x, y});
        return v;
    }
    bool statusbarintact() const
    {
        for (int y = ydim16; y < yres; y++)
            for (int x = 0; x < xres; x++)
                if (at(x, y) != 8) return false;
        return true;
    }
    void clearmap()
    {
        clear2dscreen();
        read();
    }
    // Writes the screen through the 16-colour palette as a picture to look at.
    void save(const std::string &name) const
    {
        const std::string path = fixtures::testoutputdir() + "/" + name + ".ppm";
        FILE *fp = std::fopen(path.c_str(), "wb");
        if (!fp) return;
        std::fprintf(fp, "P6\n%d %d\n255\n", xres, yres);
        for (uint8_t c : shot) {
            const uint8_t rgb[3] = {(uint8_t)(vgapal16[c * 4] * 4), (uint8_t)(vgapal16[c * 4 + 1] * 4),
                                    (uint8_t)(vgapal16[c * 4 + 2] * 4)};
            std::fwrite(rgb, 1, 3, fp);
        }
        std::fclose(fp);
    }
};

// ---- Modes -------------------------------------------------------------------------------------

TEST_F(Mode2D, ModesSetTheLayoutTheStatusBarAndThePalette)
{
    qsetmode = 200;
    ASSERT_EQ(qsetmodeany(320, 200), 0);  // raised to the smallest 2D mode
    EXPECT_EQ(xres, 640);
    EXPECT_EQ(yres, 480);
    EXPECT_EQ(xdim, 640);
    EXPECT_EQ(ydim, 480);
    EXPECT_EQ(qsetmode, (640 << 16) | 480);
    EXPECT_EQ(ydim16, 336);
    EXPECT_EQ(halfxdim16, 320);
    EXPECT_EQ(midydim16, 200);
    EXPECT_EQ(pixelaspect, 65536);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(curpalette[i].r, vgapal16[i * 4] * 4);
        EXPECT_EQ(curpalette[i].b, vgapal16[i * 4 + 2] * 4);
    }
    read();
    EXPECT_TRUE(statusbarintact());
    EXPECT_TRUE(written().empty());

    ASSERT_EQ(qsetmodeany(800, 600), 0);
    EXPECT_EQ(ydim16, 456);
    EXPECT_EQ(halfxdim16, 400);
    EXPECT_EQ(midydim16, 250);
    // The same mode again changes nothing, not even the screen.
    setpx(10, 10, 3);
    ASSERT_EQ(qsetmodeany(800, 600), 0);
    EXPECT_EQ(px(10, 10), 3);
    // Larger than the engine's tables: refused, the mode stays.
    EXPECT_EQ(qsetmodeany(MAXXDIM + 8, 600), -1);
    EXPECT_EQ(qsetmode, (800 << 16) | 600);
    EXPECT_EQ(xres, 800);

    ASSERT_EQ(qsetmode640350(), 0);
    EXPECT_EQ(yres, 350);
    EXPECT_EQ(ydim16, 350);
    EXPECT_EQ(midydim16, 146);
    EXPECT_EQ(qsetmode, 350);
    read();
    for (uint8_t c : shot) ASSERT_EQ(c, 0);

    ASSERT_EQ(qsetmode640480(), 0);
    EXPECT_EQ(yres, 480);
    EXPECT_EQ(ydim16, 336);
    EXPECT_EQ(qsetmode, 480);
    read();
    EXPECT_TRUE(statusbarintact());

    // Back to the 3D display mode.
    ASSERT_EQ(setgamemode(0, 640, 480, 8), 0);
    EXPECT_EQ(qsetmode, 200);
}

TEST_F(Mode2D, ClearingLeavesTheStatusBarUnlessThereIsNone)
{
    fill(5);
    clear2dscreen();
    read();
    for (int y = 0; y < yres; y++) ASSERT_EQ(at(100, y), y < 336 ? 0 : 5) << y;
    fill(5);
    ydim16 = yres;  // the status bar is being drawn into: no status bar
    clear2dscreen();
    read();
    for (uint8_t c : shot) ASSERT_EQ(c, 0);
}

// ---- Lines and circles ---------------------------------------------------------------------------

TEST_F(Mode2D, LinesAreClippedToTheMapAreaAndDashedFromTheirStartingEnd)
{
    struct Case {
        int x1, y1, x2, y2;
        uint32_t pat;
        std::vector<std::pair<int, int>> want;  // every pixel written, in any order
    };
    auto row = [](int y, int x1, int x2, uint32_t pat = 0xffffffffu) {
        std::vector<std::pair<int, int>> v;
        for (int x = x1; x <= x2; x++)
            if (pat & (1u << ((x - x1) & 31))) v.push_back({x, y});
        return v;
    };
    std::vector<Case> cases = {
        {-10, 5, 10, 5, 0xffffffffu, row(5, 0, 10)},
        {700, 5, 800, 9, 0xffffffffu, {}},
        {10, -20, 30, -1, 0xffffffffu, {}},
        {0, 7, 39, 7, 0xf0f0f0f0u, row(7, 0, 39, 0xf0f0f0f0u)},
        {39, 9, 0, 9, 0xf0f0f0f0u, row(9, 0, 39, 0xf0f0f0f0u)},  // the pattern starts at the left end
        {0, 0, 9, 3, 0xffffffffu, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 3}, {9, 3}}},
    };
    // A vertical line into the status bar stops at its top.
    Case down{100, 300, 100, 400, 0xffffffffu, {}};
    for (int y = 300; y < 336; y++) down.want.push_back({100, y});
    cases.push_back(down);
    // A long diagonal from far outside: clipped on both axes, one pixel per row.
    Case diag{-100000, -100000, 100000, 100000, 0xffffffffu, {}};
    for (int y = 0; y < 336; y++) diag.want.push_back({y, y});
    cases.push_back(diag);

    for (const Case &c : cases) {
        clearmap();
        drawlinepat = c.pat;
        drawline16(c.x1, c.y1, c.x2, c.y2, 12);
        read();
        auto got = written();
        auto want = c.want;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        for (auto [x, y] : got) EXPECT_EQ(at(x, y), 12);
        EXPECT_TRUE(statusbarintact());
    }
}

TEST_F(Mode2D, SteepLinesWriteOnePixelPerRowFromEndToEnd)
{
    drawline16(7, 40, 5, 0, 6);
    read();
    const auto got = written();
    ASSERT_EQ(got.size(), 41u);
    for (int y = 0; y <= 40; y++) {
        int n = 0;
        for (int x = 4; x <= 8; x++) n += at(x, y) == 6;
        EXPECT_EQ(n, 1) << y;
    }
    EXPECT_EQ(at(5, 0), 6);
    EXPECT_EQ(at(7, 40), 6);
}

TEST_F(Mode2D, CirclesLieOnTheirRadiusAndOnlyInsideTheMapArea)
{
    drawcircle16(100, 100, -20, 9);  // the radius is taken as its size
    read();
    auto got = written();
    EXPECT_GT(got.size(), 100u);
    for (auto [x, y] : got) {
        const double d = std::hypot(x - 100, y - 100);
        EXPECT_NEAR(d, 20.0, 0.75) << x << "," << y;
        // Symmetric about both axes through the centre.
        EXPECT_EQ(at(200 - x, y), 9);
        EXPECT_EQ(at(x, 200 - y), 9);
    }
    EXPECT_EQ(at(120, 100), 9);
    EXPECT_EQ(at(100, 80), 9);

    clearmap();
    drawcircle16(300, 330, 20, 9);
    read();
    EXPECT_GT(written().size(), 50u);
    EXPECT_TRUE(statusbarintact());

    clearmap();
    drawcircle16(-50, 100, 20, 9);
    drawcircle16(320, 168, 5000, 9);  // all around the map area
    drawlinepat = 0;
    drawcircle16(300, 100, 20, 9);
    read();
    EXPECT_TRUE(written().empty());

    // A huge circle whose rim passes through the map area shows there.
    drawlinepat = 0xffffffffu;
    drawcircle16(320, 100 - 1000000, 1000000, 9);
    read();
    EXPECT_EQ(at(320, 100), 9);
    EXPECT_EQ(at(320, 101), 0);
    EXPECT_TRUE(statusbarintact());
}

// ---- Grid ------------------------------------------------------------------------------------------

TEST_F(Mode2D, GridLinesFallEveryStepOfTheGridSize)
{
    draw2dgrid(0, 0, 0, 16384, 0);
    read();
    EXPECT_TRUE(written().empty());

    // Size 4: every 128 map units, one pixel per unit with the view centre at (320, 200).
    draw2dgrid(0, 0, 0, 16384, 4);
    read();
    const std::vector<int> cols = {64, 192, 320, 448, 576}, rows = {72, 200, 328};
    for (int y = 0; y < 336; y++)
        for (int x = 0; x < 640; x++) {
            const bool online = std::count(cols.begin(), cols.end(), x) || std::count(rows.begin(), rows.end(), y);
            ASSERT_EQ(at(x, y), online ? 8 : 0) << x << "," << y;
        }
    EXPECT_TRUE(statusbarintact());

    // A step finer than a pixel covers the extent's whole area; sizes past a step of one unit draw
    // the same (and end).
    for (int16_t g : {11, 30}) {
        clearmap();
        draw2dgrid(0, 0, 0, 2048, g);
        read();
        for (int y = 0; y < 336; y++)
            for (int x = 0; x < 640; x++) ASSERT_EQ(at(x, y), 8) << g << ": " << x << "," << y;
    }
    // The extent ends the grid: far to the right of it nothing is drawn.
    clearmap();
    draw2dgrid(editorgridextent + 100000, 0, 0, 16384, 4);
    read();
    EXPECT_TRUE(written().empty());
}

// ---- The overhead view ---------------------------------------------------------------------------------

class Overhead : public Mode2D {
protected:
    static constexpr int32_t ZOOM = 4096;  // a quarter pixel per map unit
    int sa = 0, sb = 0, pair = -1, pairother = -1, bottomwall = -1, striped = -1;
    int spr[3] = {0, 1, 2};

    void SetUp() override
    {
        Mode2D::SetUp();
        // Two rooms side by side with a portal between them; the bottom of both lies below the
        // map area (map y 768 is screen row 392).
        fixtures::MapBuilder b;
        sa = b.addrect(-1024, -768, 0, 768);
        sb = b.addrect(0, -768, 1024, 768);
        b.joinportals();
        auto &s0 = b.addsprite(sa, -512, 0, 0);
        s0.ang = 0;
        auto &s1 = b.addsprite(sb, 512, 300, 0);
        s1.ang = 512;
        s1.cstat = 1;
        auto &s2 = b.addsprite(sb, 512, -300, 0);
        s2.ang = 1024;
        s2.cstat = 0x100;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        for (int w = 0; w < numwalls; w++) {
            if (wall[w].nextwall >= 0 && wall[w].nextwall > w) pair = w, pairother = wall[w].nextwall;
            if (wall[w].nextwall < 0 && wall[w].y == -768 && wall[wall[w].point2].y == -768 && wall[w].x < 0)
                striped = w;
        }
        ASSERT_GE(pair, 0);
        ASSERT_GE(striped, 0);
        // The pair's higher wall blocks; drawn by the lower one, the line keeps the lower's colour.
        wall[pairother].cstat = 1;
        // Sprites by position, whatever order the loader kept.
        for (int i = 0; i < MAXSPRITES; i++) {
            if (sprite[i].statnum >= MAXSTATUS) continue;
            if (sprite[i].x == -512) spr[0] = i;
            if (sprite[i].y == 300) spr[1] = i;
            if (sprite[i].y == -300) spr[2] = i;
        }
    }
    static int sx(int32_t x) { return 320 + (int)(((int64_t)x * ZOOM) >> 14); }
    static int sy(int32_t y) { return 200 + (int)(((int64_t)y * ZOOM) >> 14); }
    void drawview(int16_t ang = 0)
    {
        clear2dscreen();
        draw2dscreen(0, 0, ang, ZOOM, 0);
        read();
    }
    // Every written pixel of the map area lies on something the view draws.
    void expectnothingelse(bool marks, int16_t ang = 0) const
    {
        std::vector<uint8_t> allowed((size_t)640 * 336, 0);
        auto mark = [&](int x, int y) {
            if (x >= 0 && y >= 0 && x < 640 && y < 336) allowed[(size_t)y * 640 + x] = 1;
        };
        auto seg = [&](double x1, double y1, double x2, double y2, double w) {
            const int n = (int)(std::hypot(x2 - x1, y2 - y1) * 2) + 1;
            for (int i = 0; i <= n; i++) {
                const double x = x1 + (x2 - x1) * i / n, y = y1 + (y2 - y1) * i / n;
                for (int dy = -(int)w; dy <= (int)w; dy++)
                    for (int dx = -(int)w; dx <= (int)w; dx++) mark((int)std::lround(x) + dx, (int)std::lround(y) + dy);
            }
        };
        for (int w = 0; w < numwalls; w++) {
            const wallrec &a = wall[w], &c = wall[a.point2];
            seg(sx(a.x), sy(a.y), sx(c.x), sy(c.y), 1);
            if (marks) seg(sx(a.x), sy(a.y), sx(a.x), sy(a.y), 2);
        }
        for (int i = 0; i < MAXSPRITES; i++) {
            if (sprite[i].statnum >= MAXSTATUS) continue;
            const double len = ZOOM * 8.0 / 768;
            const double a = sprite[i].ang * M_PI / 1024;
            seg(sx(sprite[i].x), sy(sprite[i].y), sx(sprite[i].x), sy(sprite[i].y), 2);
            seg(sx(sprite[i].x), sy(sprite[i].y), sx(sprite[i].x) + len * std::cos(a),
                sy(sprite[i].y) + len * std::sin(a), 1);
        }
        const double len = ZOOM * 8.0 / 768, a = ang * M_PI / 1024, dx = len * std::cos(a), dy = len * std::sin(a);
        seg(320 + dx, 200 + dy, 320 - dx, 200 - dy, 1);
        seg(320 + dx, 200 + dy, 320 + dy, 200 - dx, 1);
        seg(320 + dx, 200 + dy, 320 - dy, 200 + dx, 1);
        int bad = 0;
        for (auto [x, y] : written())
            if (!allowed[(size_t)y * 640 + x] && bad++ < 5) ADD_FAILURE() << "stray pixel at " << x << "," << y;
        EXPECT_TRUE(statusbarintact());
    }
    // The 16 pixels of a vertex mark, all of colour c.
    bool vertexmark(int x, int y, uint8_t c) const
    {
        for (int k = -2; k <= 2; k++)
            if (at(x + k, y - 2) != c || at(x + k, y + 2) != c) return false;
        for (int k = -1; k <= 1; k++)
            if (at(x - 2, y + k) != c || at(x + 2, y + k) != c) return false;
        return true;
    }
    // The 16-pixel ring of a sprite, all of colour c, its corners empty. Ring pixels on the sprite's
    // tick (direction tx, ty) carry the tick's colour and are not judged.
    bool spritering(int x, int y, uint8_t c, int tx, int ty) const
    {
        std::vector<std::pair<int, int>> ring;
        for (int k = -1; k <= 1; k++) {
            ring.push_back({k, -2});
            ring.push_back({k, 2});
            ring.push_back({-2, k});
            ring.push_back({2, k});
        }
        for (int dx : {-1, 1})
            for (int dy : {-1, 1}) ring.push_back({dx, dy});
        for (auto [dx, dy] : ring) {
            const bool ontick = (tx ? dx * tx > 0 && dy == 0 : dx == 0 && dy * ty > 0);
            if (!ontick && at(x + dx, y + dy) != c) return false;
        }
        for (int dx : {-2, 2})
            for (int dy : {-2, 2})
                if (at(x + dx, y + dy) != 0) return false;
        return true;
    }
    void fillmap(uint8_t c)
    {
        begindrawing();
        for (int y = 0; y < ydim16; y++) std::memset((uint8_t *)frameplace + (intptr_t)y * bytesperline, c, (size_t)xres);
        enddrawing();
    }
};

TEST_F(Overhead, WallsAreLinesOfTheirKindAndNothingIsDrawnOutsideTheMapArea)
{
    drawview();
    save("overhead_editor");
    expectnothingelse(true);
    // One-sided walls in colour 7: the top edge and the left edge; the portal pair once, in the
    // lower wall's colour 4 (the higher wall would give 5).
    for (int x : {100, 200, 400, 500}) EXPECT_EQ(at(x, sy(-768)), 7) << x;
    for (int y : {50, 150, 300}) {
        EXPECT_EQ(at(sx(-1024), y), 7) << y;
        EXPECT_EQ(at(sx(1024), y), 7) << y;
        EXPECT_EQ(at(sx(0), y + 1), 4) << y;
    }
    // The bottom edge lies below the map area: walls there stop at its last row.
    EXPECT_EQ(at(sx(-1024), 335), 7);
    // Vertex marks at the corners that are on screen.
    EXPECT_TRUE(vertexmark(sx(-1024), sy(-768), 2));
    EXPECT_TRUE(vertexmark(sx(1024), sy(-768), 2));
    // Sprites: rings and ticks (a quarter pixel per unit: ticks of 42 pixels).
    EXPECT_TRUE(spritering(sx(-512), sy(0), 3, 1, 0));
    EXPECT_EQ(at(sx(-512) + 30, sy(0)), 3);  // angle 0 points right
    EXPECT_TRUE(spritering(sx(512), sy(300), 5, 0, 1));
    EXPECT_EQ(at(sx(512), sy(300) + 30), 5);  // blocking, angle 512 points down
    EXPECT_TRUE(spritering(sx(512), sy(-300), 3, -1, 0));
    EXPECT_EQ(at(sx(512) - 30, sy(-300)), 11);  // cstat 0x100: the main tick brighter, with
    EXPECT_EQ(at(sx(512) - 30, sy(-300) - 1), 3);  // a tick on each side across it
    EXPECT_EQ(at(sx(512) - 30, sy(-300) + 1), 3);
    // The viewer's arrow at the view centre.
    EXPECT_EQ(at(300, 200), 15);
    EXPECT_EQ(at(340, 200), 15);
}

TEST_F(Overhead, HighlightsFlashWithTheClock)
{
    linehighlight = (int16_t)striped;
    pointhighlight = (int16_t)striped;
    for (int clock : {0, 8}) {
        totalclock = clock;
        drawview();
        const bool flash = clock & 8;
        EXPECT_EQ(at(150, sy(-768)), flash ? 15 : 7);
        const wallrec &w = wall[striped];
        EXPECT_TRUE(vertexmark(sx(w.x), sy(w.y), flash ? 10 : 2));
    }
    // The highlighted sprite, and the portal pair through either of its walls.
    pointhighlight = (int16_t)(16384 + spr[1]);
    linehighlight = (int16_t)pairother;
    totalclock = 8;
    drawview();
    EXPECT_TRUE(spritering(sx(512), sy(300), 13, 0, 1));
    EXPECT_TRUE(spritering(sx(-512), sy(0), 3, 1, 0));
    EXPECT_EQ(at(sx(0), 100), 12);
    // The multi-selection marks its walls' vertices and its sprites.
    pointhighlight = linehighlight = -1;
    highlightcnt = 2;
    show2dwall[striped >> 3] |= (uint8_t)(1 << (striped & 7));
    show2dsprite[spr[0] >> 3] |= (uint8_t)(1 << (spr[0] & 7));
    drawview();
    save("overhead_highlights");
    EXPECT_TRUE(vertexmark(sx(wall[striped].x), sy(wall[striped].y), 10));
    EXPECT_TRUE(spritering(sx(-512), sy(0), 11, 1, 0));
    EXPECT_TRUE(spritering(sx(512), sy(300), 5, 0, 1));
}

TEST_F(Overhead, HitscanWallGetsSideLinesAndABrighterLine)
{
    wall[striped].cstat = 0x40;
    drawview();
    const int y = sy(-768);
    EXPECT_EQ(at(150, y), 15);
    EXPECT_EQ(at(150, y - 1), 7);
    EXPECT_EQ(at(150, y + 1), 7);
    expectnothingelse(true);
}

TEST_F(Overhead, OutsideTheEditorOnlyMarkedThingsShowOverTheGrid)
{
    editstatus = 0;
    fillmap(6);  // the view clears the map area itself
    // Only the pair's higher wall and the right room's top wall are marked, and one sprite.
    show2dwall[pairother >> 3] |= (uint8_t)(1 << (pairother & 7));
    int topright = -1;
    for (int w = 0; w < numwalls; w++)
        if (wall[w].nextwall < 0 && wall[w].y == -768 && wall[wall[w].point2].y == -768 && wall[w].x >= 0) topright = w;
    ASSERT_GE(topright, 0);
    show2dwall[topright >> 3] |= (uint8_t)(1 << (topright & 7));
    show2dsprite[spr[2] >> 3] |= (uint8_t)(1 << (spr[2] & 7));
    draw2dscreen(0, 0, 0, ZOOM, 0);
    read();
    save("overhead_game");
    EXPECT_TRUE(statusbarintact());
    EXPECT_EQ(at(500, sy(-768)), 7);      // marked
    EXPECT_EQ(at(150, sy(-768)), 0);      // not marked
    EXPECT_EQ(at(sx(0), 100), 5);         // the pair, by its only marked wall
    EXPECT_EQ(at(sx(-1024), 100), 0);
    EXPECT_TRUE(spritering(sx(512), sy(-300), 3, -1, 0));
    EXPECT_EQ(at(sx(-512), sy(0) - 2), 0);  // unmarked sprite
    EXPECT_EQ(at(sx(1024) - 2, sy(-768) - 2), 0);  // no vertex marks
    // With a grid size the grid lies under the map.
    fillmap(6);
    draw2dscreen(0, 0, 0, ZOOM, 2);
    read();
    EXPECT_EQ(at(sx(-512), 20), 8);  // every 512 units
    EXPECT_EQ(at(sx(-512) + 3, 20), 0);
}

TEST_F(Overhead, FarOutZoomLeavesOutVertexMarksAndSpritesInTheEditor)
{
    clear2dscreen();
    draw2dscreen(0, 0, 0, 200, 0);
    read();
    // Walls shrink to a few pixels about the centre; no sprite or vertex mark is drawn.
    int far = 0, marks = 0;
    for (auto [x, y] : written()) {
        far += std::abs(x - 320) > 45 || std::abs(y - 200) > 45;
        marks += at(x, y) == 2 || at(x, y) == 3 || at(x, y) == 5;
    }
    EXPECT_EQ(far, 0);
    EXPECT_EQ(marks, 0);
    EXPECT_FALSE(written().empty());
}

TEST_F(Overhead, InTheThreeDimensionalModeNothingIsDrawn)
{
    fill(0);
    qsetmode = 200;
    draw2dscreen(0, 0, 0, ZOOM, 4);
    read();
    for (uint8_t c : shot) ASSERT_EQ(c, 0);
}

TEST(EditorMarks, EngineStartEmptiesThem)
{
    fixtures::TempDir dir;
    removesearchpaths();
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    ASSERT_TRUE(fixtures::writefile(dir.file("tables.dat"), fixtures::buildtablesdat()));
    pointhighlight = 5;
    linehighlight = 7;
    highlightcnt = 3;
    ASSERT_EQ(initengine(), 0);
    EXPECT_EQ(pointhighlight, -1);
    EXPECT_EQ(linehighlight, -1);
    EXPECT_EQ(highlightcnt, 0);
    removesearchpaths();
}

}  // namespace
