// The view window for every screen size at two screen sizes, the border pieces that tile the space round it, the
// frag bar, the compass strip, the map zoom keys and a screenshot that cannot be written; on the sample data set,
// headless. Frames of the border and the frag bar go to the test output folder ("border_*.png", "fragbar_*.png").
#include "gamesim.h"

#include "border.h"
#include "cheats.h"
#include "config.h"
#include "control.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "input.h"
#include "inv.h"
#include "menus.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "player.h"
#include "predict.h"
#include "sprite.h"
#include "text.h"

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "keyboard.h"
#include "mmulti.h"
#include "picwriter.h"
#include "render.h"
#include "tiles.h"
#include "viewcheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Window {
    int32_t x1, y1, x2, y2;
};

void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

std::vector<const PanelSpriteRec *> sprites(PlayerRec *pp)
{
    std::vector<const PanelSpriteRec *> v;
    PanelSpriteRec *head = reinterpret_cast<PanelSpriteRec *>(&pp->PanelSpriteList);
    for (PanelSpriteRec *p = head->NextSprite; p != head; p = p->NextSprite) v.push_back(p);
    return v;
}

void savepng(const std::string &name)
{
    fixtures::PngImage png;
    png.w = xdim;
    png.h = ydim;
    png.ctype = 3;
    std::vector<uint8_t> pix((size_t)xdim * ydim);
    begindrawing();
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(&pix[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
    enddrawing();
    png.samples.assign(pix.begin(), pix.end());
    for (int i = 0; i < 256; i++)
        png.palette.push_back(((uint32_t)curpalettefaded[i].r << 16) | ((uint32_t)curpalettefaded[i].g << 8) |
                              curpalettefaded[i].b);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name, fixtures::pngfile(png));
}

class Border : public testing::Test {
protected:
    void SetUp() override
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        start(1, MULTI_GAME_NONE);
    }
    void TearDown() override
    {
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        if (xdim != 640 || ydim != 480) setgamemode(0, 640, 480, 8);
        SetupAspectRatio();
        gs.BorderNum = 2;
        gs.BorderTile = 0;
        setplayers(1);
        gNet = NetRulesRec{};
    }

    void start(int players, int gametype)
    {
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        fixtures::MapBuilder b;
        const int r = b.addrect(0, 0, 8192, 8192, 0, -32768);
        b.setstart(4096, 4096, -14848, 512, (int16_t)r);
        gNet = NetRulesRec{};
        gNet.GameType = (int16_t)gametype;
        ASSERT_TRUE(gamesim::loadlevel(b));
        setplayers(players);
        OrigCommPlayers = (int16_t)players;
        NewGame = 1;
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
        myconnectindex = screenpeek = 0;
        Prediction = 0;
        BorderAdjust = 1;
        PanelUpdateMode = 1;
        pp = &Player[0];
        pClearSpriteList(pp);
    }

    void mode(int32_t w, int32_t h)
    {
        if (xdim != w || ydim != h) { ASSERT_EQ(setgamemode(0, w, h, 8), 0); }
        SetupAspectRatio();
    }

    Window window() const { return {windowx1, windowy1, windowx2, windowy2}; }

    PlayerRec *pp = nullptr;
};

// Border number 0..15 at both screen sizes: the window (worked out by hand from the screen-size rows for the marked
// cases), the view narrowing by 16 units a step and keeping the shape of the space above the bar, and the border
// pieces covering everything round the window above the bar exactly once.
TEST_F(Border, WindowAndBorderPiecesForEveryScreenSize)
{
    struct Known {
        int32_t w, h, border;
        Window win;
    };
    const Known known[] = {
        {640, 480, 0, {0, 0, 639, 479}},         {640, 480, 1, {0, 0, 639, 479}},
        {640, 480, 2, {0, 0, 639, 365}},  // ends one line under the bar's top row: no gap shows above the bar
        {640, 480, 3, {16, 10, 623, 354}},       {640, 480, 14, {192, 110, 447, 254}},
        {1920, 1080, 2, {0, 0, 1919, 819}},      {1920, 1080, 3, {48, 21, 1871, 799}},
        {1920, 1080, 14, {576, 246, 1343, 573}},
    };
    const int32_t sizes[2][2] = {{640, 480}, {1920, 1080}};
    for (const auto &sz : sizes) {
        mode(sz[0], sz[1]);
        const int32_t barpix = (int32_t)(((int64_t)48 * ((sz[1] << 16) / 200)) >> 16);
        for (int32_t b = 0; b <= 15; b++) {
            SCOPED_TRACE(std::to_string(sz[0]) + "x" + std::to_string(sz[1]) + " border " + std::to_string(b));
            pClearSpriteList(pp);
            gs.BorderNum = 2;
            SetBorder(pp, 3);
            const Window before = window();
            pClearSpriteList(pp);
            SetBorder(pp, b);
            const Window w = window();
            const std::vector<const PanelSpriteRec *> list = sprites(pp);

            if (b == 15) {
                // Asking for more than 14 sets 14 and changes nothing else until the next redraw.
                EXPECT_EQ(gs.BorderNum, 14);
                EXPECT_EQ(w.x1, before.x1);
                EXPECT_EQ(w.y2, before.y2);
                EXPECT_TRUE(list.empty());
                continue;
            }
            EXPECT_EQ(gs.BorderNum, b);
            for (const Known &k : known)
                if (k.w == sz[0] && k.h == sz[1] && k.border == b) {
                    EXPECT_EQ(w.x1, k.win.x1);
                    EXPECT_EQ(w.y1, k.win.y1);
                    EXPECT_EQ(w.x2, k.win.x2);
                    EXPECT_EQ(w.y2, k.win.y2);
                }

            bool bar = false;
            int32_t pieces = 0, ring = 0;
            for (const PanelSpriteRec *s : list) {
                if (s->FixedPic == 2434 && s->Priority == 192) bar = true;
                if (s->Tag >= 1 && s->Tag <= 4) pieces++;
                if (s->Tag == 5) ring++;
            }
            EXPECT_EQ(bar, b >= 2);
            if (b < 2) {
                EXPECT_EQ(w.x1, 0);
                EXPECT_EQ(w.y1, 0);
                EXPECT_EQ(w.x2, xdim - 1);
                EXPECT_EQ(w.y2, ydim - 1);
            }
            if (b < 3) {
                EXPECT_EQ(pieces + ring, 0);
                continue;
            }

            // 16 units narrower a step, centred, and the shape of the space above the bar.
            const int32_t width = w.x2 - w.x1 + 1, height = w.y2 - w.y1 + 1;
            EXPECT_EQ(width, xdim * (320 - 16 * (b - 2)) / 320);
            EXPECT_LE(std::abs((w.x1 + w.x2 + 1) - xdim), 1);
            const int32_t above = (int32_t)(((int64_t)ydim << 16) - 48 * (((int64_t)ydim << 16) / 200)) >> 16;
            EXPECT_LT(std::abs((int64_t)height * xdim - (int64_t)width * above), xdim);

            // Every pixel of the area above the bar and outside the window is covered by one border piece.
            const int32_t areabottom = ydim - barpix - 1;
            std::vector<uint8_t> cover((size_t)xdim * ydim, 0);
            bool overrun = false;
            for (const PanelSpriteRec *s : list) {
                if (s->Tag < 1 || s->Tag > 4) continue;
                EXPECT_EQ(s->Priority, 64);
                EXPECT_EQ(s->Flags & 0x40006800u, 0x40006800u);
                const int32_t x0 = std::max<int32_t>(PanelX(s), s->ClipLeft),
                              y0 = std::max<int32_t>(PanelY(s), s->ClipTop);
                const int32_t x1 = std::min<int32_t>(PanelX(s) + tilesizx[s->FixedPic] - 1, s->ClipRight);
                const int32_t y1 = std::min<int32_t>(PanelY(s) + tilesizy[s->FixedPic] - 1, s->ClipBottom);
                EXPECT_LE(x0, x1) << "a piece that draws nothing";
                for (int32_t y = y0; y <= y1; y++)
                    for (int32_t x = x0; x <= x1; x++) {
                        if (x < 0 || y < 0 || x >= xdim || y >= ydim) {
                            overrun = true;
                            continue;
                        }
                        cover[(size_t)y * xdim + x]++;
                    }
            }
            EXPECT_FALSE(overrun);
            int64_t wrong = 0;
            for (int32_t y = 0; y < ydim; y++)
                for (int32_t x = 0; x < xdim; x++) {
                    const bool inside = x >= w.x1 && x <= w.x2 && y >= w.y1 && y <= w.y2;
                    const int expect = (!inside && y <= areabottom) ? 1 : 0;
                    wrong += cover[(size_t)y * xdim + x] != expect;
                }
            EXPECT_EQ(wrong, 0);

            // The bevel ring: four rings of four strips, lit above and left, darker below and right, never over
            // the window or the bar.
            EXPECT_GE(ring, 16);
            for (const PanelSpriteRec *s : list) {
                if (s->Tag != 5) continue;
                EXPECT_EQ(s->Priority, 65);
                const bool overwindow =
                    s->ClipLeft <= w.x2 && s->ClipRight >= w.x1 && s->ClipTop <= w.y2 && s->ClipBottom >= w.y1;
                EXPECT_FALSE(overwindow) << s->ClipLeft << "," << s->ClipTop << " " << s->ClipRight << ","
                                         << s->ClipBottom;
                EXPECT_LE(s->ClipBottom, areabottom);
                EXPECT_TRUE(s->Shade == 27 || s->Shade == 21 || s->Shade == 15 || s->Shade == 9 || s->Shade == 20 ||
                            s->Shade == 14 || s->Shade == 8 || s->Shade == 2)
                    << s->Shade;
            }
        }
    }
}

// The view's column limits: at size 2 the view stops at the bar's top row (one row lower at 480 lines); from size 3
// the window's own rows.
TEST_F(Border, ColumnLimitsAboveTheBar)
{
    mode(640, 480);
    SetBorder(pp, 2);
    EXPECT_EQ(startdmost[0], 365);
    EXPECT_EQ(startdmost[639], 365);
    mode(1920, 1080);
    SetBorder(pp, 2);
    EXPECT_EQ(startdmost[100], 820);
    SetBorder(pp, 5);
    EXPECT_EQ(startdmost[windowx1], windowy2 + 1);
    EXPECT_EQ(startumost[windowx1], windowy1);
    ClearStartMost();
    EXPECT_EQ(startdmost[0], 1080);
    EXPECT_EQ(startumost[1919], 0);
}

// A border tile without width or height lays no pieces (and the walk ends).
TEST_F(Border, MissingBorderTileLaysNothing)
{
    mode(640, 480);
    gs.BorderTile = 1;  // tile 53
    const int16_t w = tilesizx[53];
    tilesizx[53] = 0;
    SetBorder(pp, 6);
    tilesizx[53] = w;
    int32_t pieces = 0;
    for (const PanelSpriteRec *s : sprites(pp)) pieces += s->Tag >= 1 && s->Tag <= 5;
    EXPECT_EQ(pieces, 0);
    EXPECT_EQ(gs.BorderNum, 6);
}

// Screen-size changes only for the local player and while allowed; a redraw request keeps a negative size off.
TEST_F(Border, OnlyTheLocalPlayerWhileAllowed)
{
    mode(640, 480);
    gs.BorderNum = 4;
    SetBorder(&Player[1], 9);
    EXPECT_EQ(gs.BorderNum, 4);
    BorderAdjust = 0;
    SetBorder(pp, 9);
    RedrawScreen = 0;
    SetRedrawScreen(pp);
    EXPECT_EQ(gs.BorderNum, 4);
    EXPECT_EQ(RedrawScreen, 0);
    BorderAdjust = 1;
    gs.BorderNum = -3;
    SetRedrawScreen(pp);
    EXPECT_EQ(gs.BorderNum, 0);
    EXPECT_EQ(RedrawScreen, 1);
    RedrawScreen = 0;
}

// The drawn frames of a few sizes, for a person to look at: the border pieces, the ring and the status bar.
TEST_F(Border, DrawnFrames)
{
    struct Case {
        int32_t w, h, border, tile;
    };
    const Case cases[] = {{640, 480, 2, 0},   {640, 480, 3, 0},   {640, 480, 8, 5},
                          {640, 480, 14, 24}, {1920, 1080, 6, 3}, {1920, 1080, 14, 14}};
    for (const Case &c : cases) {
        mode(c.w, c.h);
        pClearSpriteList(pp);
        gs.BorderTile = (int8_t)c.tile;
        clearallviews(0);
        SetBorder(pp, c.border);
        // The view window in plain black, the pieces over it as the frame draws them.
        pDisplaySprites(pp);
        DrawCompass(pp);
        const std::string name = "border_" + std::to_string(c.w) + "_" + std::to_string(c.border) + ".png";
        savepng(name);
        // The window itself stays untouched: its middle row is the cleared colour.
        begindrawing();
        const uint8_t *row = (const uint8_t *)frameplace + (intptr_t)((windowy1 + windowy2) / 2) * bytesperline;
        int32_t touched = 0;
        for (int32_t x = windowx1; x <= windowx2; x++) touched += row[x] != 0;
        enddrawing();
        EXPECT_EQ(touched, 0) << name;
        flushperms();
    }
}

// The frag bar: one row per four players at the start of the game, the view kept below it, a name cell per player;
// none in cooperative play or alone.
TEST_F(Border, FragBarRowsForOneToEightPlayers)
{
    for (int type : {MULTI_GAME_COMMBAT, MULTI_GAME_COOPERATIVE}) {
        for (int n = 1; n <= 8; n++) {
            SCOPED_TRACE(std::to_string(n) + " players, game type " + std::to_string(type));
            start(n, type);
            for (int i = 0; i < n; i++)
                std::snprintf(Player[i].PlayerName, sizeof(Player[i].PlayerName), "NINJA %d", i + 1);
            mode(640, 480);
            SetBorder(pp, 2);
            int32_t rows = 0, names = 0, rowy = 0, rowmask = 0;
            for (const PanelSpriteRec *s : sprites(pp)) {
                if (s->FixedPic == 2920 && s->Priority == 128) {
                    const int32_t r = PanelY(s) / (tilesizy[2920] - 2);
                    EXPECT_EQ(PanelY(s), r * (tilesizy[2920] - 2));
                    EXPECT_EQ(PanelX(s), 0);
                    rowmask |= 1 << r;
                    rowy = std::max<int32_t>(rowy, PanelY(s));
                    rows++;
                }
                if (s->FixedPic == 2375) names++;
            }
            EXPECT_EQ(rowmask, (1 << rows) - 1) << "one row each from the top";
            const bool bar = n > 1 && type != MULTI_GAME_COOPERATIVE;
            const int32_t expectrows = bar ? (n - 1) / 4 + 1 : 0;
            EXPECT_EQ(rows, expectrows);
            EXPECT_EQ(names, bar ? n : 0);
            const int32_t hb = bar ? (int32_t)((((tilesizy[2920] - 2) * expectrows) + 2) * (ydim / 200.0)) : 0;
            for (int32_t x : {windowx1, (windowx1 + windowx2) / 2, windowx2})
                EXPECT_EQ(startumost[x], bar ? hb : windowy1);
            if (bar) {
                EXPECT_GT(hb, (int32_t)((rowy + tilesizy[2920] - 1) * ydim / 200)) << "the view starts below every row";
            }
            if (type == MULTI_GAME_COMMBAT && (n == 4 || n == 8)) {
                clearallviews(0);
                pDisplaySprites(pp);
                savepng("fragbar_" + std::to_string(n) + ".png");
                flushperms();
            }
        }
    }
}

// The compass: ten pieces from x 140 in steps of the piece width, centred on the heading; turning by 64 angle units
// moves the strip by one piece.
TEST_F(Border, CompassShiftsOnePiecePer64AngleUnits)
{
    mode(640, 480);
    gs.BorderNum = 2;
    // The pieces drawn, read back by the colour of the middle column of each piece at the compass row.
    auto strip = [&](int16_t ang) {
        pp->Ang = ang;
        clearallviews(0);
        DrawCompass(pp);
        std::vector<uint8_t> cols;
        begindrawing();
        for (int i = 0; i < 10; i++)
            for (int dx = 0; dx < tilesizx[2382]; dx++)
                for (int dy = 0; dy < tilesizy[2382]; dy++) {
                    const int32_t x = (140 + i * tilesizx[2382] + dx) * xdim / 320, y = (157 + dy) * ydim / 200;
                    cols.push_back(*((const uint8_t *)frameplace + (intptr_t)y * bytesperline + x));
                }
        enddrawing();
        return cols;
    };
    // The table: the middle pair shows the letters N, E, S, W at headings 1536, 0, 512, 1024.
    auto middle = [&](int16_t ang) {
        const int32_t first = ((ang + 32) >> 6) + 28;
        return CompassPic[(first + 4) & 31] * 10000 + CompassPic[(first + 5) & 31];
    };
    EXPECT_EQ(middle(0), 2386 * 10000 + 2387);
    EXPECT_EQ(middle(512), 2384 * 10000 + 2385);
    EXPECT_EQ(middle(1024), 2388 * 10000 + 2389);
    EXPECT_EQ(middle(1536), 2382 * 10000 + 2383);
    EXPECT_EQ(middle(2047 - 20), middle(0)) << "a heading just short of a full turn rounds to it";

    // On screen: the strip at heading a + 64 is the strip at a moved one piece to the left, but for the shading,
    // which stays with the screen places; pieces are compared drawn in full brightness.
    const size_t piece = (size_t)tilesizx[2382] * tilesizy[2382];
    for (int16_t a : {0, 300, 1000, 1984}) {
        std::vector<uint8_t> s0 = strip(a), s1 = strip((int16_t)((a + 64) & 2047));
        // Pieces 5 and 4 are drawn at the same shade (1): piece 5 at a shows what piece 4 shows at a + 64.
        EXPECT_TRUE(std::equal(s0.begin() + 5 * piece, s0.begin() + 6 * piece, s1.begin() + 4 * piece)) << a;
        EXPECT_FALSE(std::equal(s0.begin() + 4 * piece, s0.begin() + 5 * piece, s1.begin() + 4 * piece) &&
                     std::equal(s0.begin() + 5 * piece, s0.begin() + 6 * piece, s1.begin() + 5 * piece))
            << a;
    }

    // No compass without panel updates, at the full-screen sizes, or for a player not viewed.
    gs.BorderNum = 1;
    const std::vector<uint8_t> off = strip(0);
    EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](uint8_t c) { return c == 0; }));
    gs.BorderNum = 2;
    PanelUpdateMode = 0;
    const std::vector<uint8_t> off2 = strip(0);
    EXPECT_TRUE(std::all_of(off2.begin(), off2.end(), [](uint8_t c) { return c == 0; }));
    PanelUpdateMode = 1;
}

// The frame-rate line is drawn only when the clock moved since the frame 16 frames back; the kills and secrets
// lines only in single player with the Stats setting on.
TEST_F(Border, FrameRateLineAndKillsLine)
{
    mode(640, 480);
    SetBorder(pp, 2);
    // Anything drawn in a rectangle of screen pixels.
    auto drawn = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        int32_t n = 0;
        begindrawing();
        for (int32_t y = y0; y <= y1; y++)
            for (int32_t x = x0; x <= x1; x++)
                n += *((const uint8_t *)frameplace + (intptr_t)y * bytesperline + x) != 0;
        enddrawing();
        return n;
    };
    const int32_t savedclock = totalclock;
    LocationInfo = 1;
    totalclock = 5000;
    for (int i = 0; i < 16; i++) PrintLocationInfo(pp);
    clearallviews(0);
    PrintLocationInfo(pp);
    EXPECT_EQ(drawn(2, 2, 100, 8), 0) << "the same clock count as 16 frames back";
    totalclock = 5003;
    PrintLocationInfo(pp);
    EXPECT_GT(drawn(2, 2, 100, 8), 0);
    EXPECT_EQ(drawn(2, 9, 100, 40), 0) << "no position at level 1";
    LocationInfo = 2;
    PrintLocationInfo(pp);
    EXPECT_GT(drawn(2, 9, 100, 40), 0) << "the position lines";
    LocationInfo = 0;
    totalclock = savedclock;

    struct Case {
        int stats, players, comm;
        bool shown;
    };
    const Case cases[] = {{1, 1, 0, true}, {0, 1, 0, false}, {1, 2, 0, false}, {1, 1, 1, false}};
    for (const Case &c : cases) {
        gs.Stats = (uint8_t)c.stats;
        numplayers = c.players;
        CommEnabled = c.comm;
        clearallviews(0);
        SecretInfo(pp);
        // The two lines at (window left + 2, window top + 10) and 10 units lower, in 320 x 200 units.
        EXPECT_EQ(drawn(2, 10, 100, 40) > 0, c.shown) << c.stats << " " << c.players << " " << c.comm;
    }
    gs.Stats = 0;
    numplayers = 1;
    CommEnabled = 0;
}

// The targeted-sprite read-out names its target for the next view list's tint and leaves the sprite as it was.
TEST_F(Border, SpriteReadOutNeverWritesTheTarget)
{
    mode(640, 480);
    SetBorder(pp, 2);
    const spriterec &me = sprite[pp->PlayerSprite];
    const int16_t s = (int16_t)insertsprite(me.sectnum, STAT_ENEMY);
    ASSERT_GE(s, 0);
    spriterec &target = sprite[s];
    target.x = me.x + (sintable[(me.ang + 512) & 2047] >> 4);
    target.y = me.y + (sintable[me.ang & 2047] >> 4);
    target.z = 0;
    target.picnum = 100;
    target.xrepeat = target.yrepeat = 64;
    target.cstat = 0;
    target.hitag = 0;
    const spriterec before = target;

    SpriteInfoTarget = -1;
    SpriteInfo = 1;
    LocationInfo = 0;
    clearallviews(0);
    PrintSpriteInfo(pp);
    EXPECT_EQ(SpriteInfoTarget, s);
    EXPECT_EQ(std::memcmp(&before, &target, sizeof(spriterec)), 0) << "the world is not written";
    begindrawing();
    int32_t ink = 0;
    for (int32_t y = 9; y < 16; y++)
        for (int32_t x = 2; x < 100; x++) ink += *((const uint8_t *)frameplace + (intptr_t)y * bytesperline + x) != 0;
    enddrawing();
    EXPECT_GT(ink, 0) << "SPRITENUM line";

    // With the frame-rate read-out on, the sprite read-out gives way.
    SpriteInfoTarget = -1;
    LocationInfo = 1;
    PrintSpriteInfo(pp);
    EXPECT_EQ(SpriteInfoTarget, -1);
    LocationInfo = 0;
    SpriteInfo = 0;
    deletesprite(s);
}

// The map zoom keys stop at 48 and 4096; Escape in a map mode returns to the 3D view; Shrink and Enlarge in the
// same frame both act.
TEST_F(Border, ZoomLimitsEscapeAndScreenSizeKeys)
{
    mode(640, 480);
    const uint8_t MINUS = 0x0c, EQUALS = 0x0d, PADPLUS = 0x4e, ESC = 0x01;
    for (int32_t m : {2, 5, 6}) {
        dimensionmode = m;
        zoom = 60;
        keystatus[MINUS] = 1;
        for (int i = 0; i < 20; i++) ResizeView(pp);
        keystatus[MINUS] = 0;
        EXPECT_EQ(zoom, 48);
        zoom = 4000;
        keystatus[m == 5 ? PADPLUS : EQUALS] = 1;
        for (int i = 0; i < 20; i++) ResizeView(pp);
        keystatus[PADPLUS] = keystatus[EQUALS] = 0;
        EXPECT_EQ(zoom, 4096);
        ScrollMode2D = 1;
        RedrawScreen = 0;
        keystatus[ESC] = 1;
        ResizeView(pp);
        EXPECT_EQ(keystatus[ESC], 0) << "consumed";
        EXPECT_EQ(dimensionmode, 3);
        EXPECT_EQ(ScrollMode2D, 0);
        EXPECT_EQ(RedrawScreen, 1);
    }
    // The keys wait while a menu is open.
    dimensionmode = 5;
    zoom = 768;
    MenuInputMode = 1;
    keystatus[MINUS] = 1;
    ResizeView(pp);
    keystatus[MINUS] = 0;
    MenuInputMode = 0;
    EXPECT_EQ(zoom, 768);
    dimensionmode = 3;

    gs.BorderNum = 5;
    RedrawScreen = 0;
    CONTROL_ButtonState2 |= 1u << (gamefunc_Shrink_Screen - 32);
    CONTROL_ButtonState2 |= 1u << (gamefunc_Enlarge_Screen - 32);
    ResizeView(pp);
    EXPECT_EQ(gs.BorderNum, 5) << "one step each way";
    EXPECT_EQ(RedrawScreen, 1);
    EXPECT_FALSE(CONTROL_ButtonPressed(gamefunc_Shrink_Screen));
    EXPECT_FALSE(CONTROL_ButtonPressed(gamefunc_Enlarge_Screen));
    CONTROL_ButtonState2 |= 1u << (gamefunc_Shrink_Screen - 32);
    ResizeView(pp);
    EXPECT_EQ(gs.BorderNum, 6);
    RedrawScreen = 0;
}

// F12 into a folder that cannot be written: no file, a failure line instead of "Screen Captured"; and into a
// writable one: the file and "Screen Captured".
TEST_F(Border, ScreenshotIntoAReadOnlyFolder)
{
    mode(640, 480);
    fixtures::TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    const std::string ro = dir.path() + "/ro";
    ASSERT_EQ(mkdir(ro.c_str(), 0555), 0);
    ASSERT_EQ(chdir(ro.c_str()), 0);
    // Root writes into read-only folders: then the folder is taken away under the working directory instead.
    if (geteuid() == 0) { ASSERT_EQ(rmdir(ro.c_str()), 0); }
    gs.Messages = 1;
    // The info line's characters (menu font, spaces only advance).
    auto line = [&]() {
        std::map<int32_t, char> chars;
        for (const PanelSpriteRec *s : sprites(pp))
            if (s->Tag == ID_TEXT && s->FixedPic > MENU_FONT_BASE + 32 && s->FixedPic < MENU_FONT_BASE + 127)
                chars[PanelX(s)] = (char)(s->FixedPic - MENU_FONT_BASE);
        std::string text;
        for (const auto &[x, c] : chars) text += c;
        return text;
    };
    pClearSpriteList(pp);
    keystatus[0x58] = 1;
    ScreenCaptureKeys();
    EXPECT_EQ(keystatus[0x58], 0);
    const std::string failed = line();
    EXPECT_EQ(failed.find("Captured"), std::string::npos) << failed;
    EXPECT_NE(failed.find("failed"), std::string::npos) << failed;

    const std::string rw = dir.path() + "/rw";
    ASSERT_EQ(mkdir(rw.c_str(), 0755), 0);
    ASSERT_EQ(chdir(rw.c_str()), 0);
    pClearSpriteList(pp);
    keystatus[0x58] = 1;
    ScreenCaptureKeys();
    EXPECT_EQ(line(), "ScreenCaptured");
    struct stat st;
    EXPECT_EQ(stat("ksvcp0000.tga", &st), 0);
    ASSERT_EQ(chdir(old), 0);
    if (geteuid() != 0) chmod(ro.c_str(), 0755);
}

}  // namespace
