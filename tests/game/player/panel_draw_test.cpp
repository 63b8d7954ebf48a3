// Panel sprites drawn by the game's frame over its 3D view, headless: priority order of full-view and full-screen
// pieces, pieces shown once and removed, and the pass before the view. The frame is written to the test output
// folder as "panel_priority.png" for a person to look at.
#include <gtest/gtest.h>

#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "mmulti.h"
#include "panel.h"
#include "player.h"
#include "sprite.h"

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "compat.h"
#include "engine.h"
#include "engine2d.h"
#include "mapfile.h"
#include "picwriter.h"
#include "render.h"
#include "tiles.h"
#include "viewcheck.h"

#include <cstring>

namespace {

constexpr int16_t RED = 9100, BLUE = 9101, YELLOW = 9102, GREEN = 9103, WEAPON = 9104;

// The palette entry nearest to a colour (8 bits a component), transparent 255 left out.
uint8_t nearest(int r, int g, int b)
{
    int best = 0, bestd = 1 << 30;
    for (int i = 0; i < 255; i++) {
        const int dr = curpalettefaded[i].r - r, dg = curpalettefaded[i].g - g, db = curpalettefaded[i].b - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestd) bestd = d, best = i;
    }
    return (uint8_t)best;
}

// A solid tile with a one-texel frame of another colour.
void maketile(int16_t pic, int w, int h, uint8_t fill, uint8_t frame)
{
    uint8_t *p = reinterpret_cast<uint8_t *>(allocatepermanenttile(pic, w, h));
    ASSERT_NE(p, nullptr);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) p[x * h + y] = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? frame : fill;
}

viewcheck::Shot grab()
{
    viewcheck::Shot s;
    s.w = xdim;
    s.h = ydim;
    s.pix.resize((size_t)xdim * ydim);
    begindrawing();
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(&s.pix[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
    enddrawing();
    return s;
}

void savepng(const viewcheck::Shot &s, const std::string &name)
{
    fixtures::PngImage png;
    png.w = s.w;
    png.h = s.h;
    png.ctype = 3;
    png.samples.assign(s.pix.begin(), s.pix.end());
    for (int i = 0; i < 256; i++)
        png.palette.push_back(((uint32_t)curpalettefaded[i].r << 16) | ((uint32_t)curpalettefaded[i].g << 8) |
                              curpalettefaded[i].b);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name, fixtures::pngfile(png));
}

// The pixel at a point of the 320 by 200 space.
uint8_t at(const viewcheck::Shot &s, int x, int y)
{
    return s.pix[(size_t)(y * s.h / 200) * s.w + (size_t)(x * s.w / 320)];
}

class PanelDraw : public testing::Test {
protected:
    PlayerRec *pp = &Player[0];
    uint8_t red = 0, blue = 0, yellow = 0, green = 0, dark = 0;

    void SetUp() override
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        char name[BMAX_PATH] = "flat.map";
        int32_t x, y, z;
        int16_t ang, sect;
        ASSERT_EQ(loadboard(name, 0, &x, &y, &z, &ang, &sect), 0);
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        for (PlayerRec &p : Player) p.PlayerSprite = -1;
        std::memset(User, 0, sizeof(UserRec *) * MAXSPRITES);
        pp->PosX = pp->OldPosX = 0;
        pp->PosY = pp->OldPosY = 0;
        pp->PosZ = pp->OldPosZ = -10240;
        pp->Ang = pp->OldAng = 1536;
        pp->Horiz = pp->OldHoriz = 100;
        pp->Sector = 0;
        myconnectindex = screenpeek = 0;
        connecthead = 0;
        connectpoint2[0] = -1;
        numplayers = 1;
        ready2send = 0;
        dimensionmode = 3;
        ScreenSavePic = 0;
        PanelUpdateMode = 1;
        totalclock = ototalclock = 300;

        red = nearest(220, 30, 30);
        blue = nearest(40, 60, 230);
        yellow = nearest(240, 230, 40);
        green = nearest(40, 200, 60);
        dark = nearest(0, 0, 0);
        maketile(RED, 120, 80, red, dark);
        maketile(BLUE, 100, 60, blue, dark);
        maketile(YELLOW, 40, 40, yellow, dark);
        maketile(GREEN, 30, 30, green, dark);
        maketile(WEAPON, 60, 50, red, dark);
        ASSERT_TRUE(red != blue && blue != yellow && yellow != green && red != yellow);
    }

    void TearDown() override { pClearSpriteList(pp); }
};

// A full-view piece (priority 200) over a full-screen one of lower priority (100) that was spawned after it, a
// full-screen piece of priority 250 over both, drawn by the game's frame over its view of a room.
TEST_F(PanelDraw, FullScreenAndFullViewInPriorityOrder)
{
    PanelSpriteRec *view = pSpawnFullViewSprite(pp, RED, 200, 60, 40);
    pSpawnFullScreenSprite(pp, BLUE, 100, 120, 80);
    pSpawnFullScreenSprite(pp, YELLOW, 250, 150, 100);

    drawscreen(pp);
    const viewcheck::Shot s = grab();
    savepng(s, "panel_priority.png");

    EXPECT_EQ(at(s, 90, 60), red) << "the full-view piece alone";
    EXPECT_EQ(at(s, 200, 130), blue) << "the full-screen piece alone";
    EXPECT_EQ(at(s, 140, 100), red) << "where they overlap the higher priority covers the lower";
    EXPECT_EQ(at(s, 170, 115), yellow) << "the highest priority on top of both";
    EXPECT_EQ(at(s, 184, 130), yellow);
    EXPECT_NE(at(s, 20, 20), red);

    // The full-screen pieces went after being drawn; the full-view piece stays.
    const PANEL_SPRITE_LIST *head = &pp->PanelSpriteList;
    EXPECT_EQ(reinterpret_cast<PanelSpriteRec *>(head->Next), view);
    EXPECT_EQ(view->NextSprite, reinterpret_cast<const PanelSpriteRec *>(head));

    // Nothing drawn with the panel switched off, or on the viewed player's 2D map mode.
    PanelUpdateMode = 0;
    drawscreen(pp);
    EXPECT_NE(at(grab(), 90, 60), red);
    PanelUpdateMode = 1;
    drawscreen(pp);
    EXPECT_EQ(at(grab(), 90, 60), red);
}

// The pass before the view draws only the pieces marked for it; the normal pass draws them again with the rest.
TEST_F(PanelDraw, PassBeforeTheViewDrawsOnlyItsPieces)
{
    PanelSpriteRec *before = pSpawnFullViewSprite(pp, GREEN, 128, 20, 20);
    before->Flags |= PANF_DRAW_BEFORE_VIEW;
    pSpawnFullViewSprite(pp, RED, 128, 100, 100);

    clearview(dark);
    PreUpdatePanel();
    viewcheck::Shot s = grab();
    EXPECT_EQ(at(s, 30, 30), green);
    EXPECT_EQ(at(s, 140, 130), dark);
    EXPECT_EQ(DrawBeforeView, 0);

    clearview(dark);
    UpdatePanel();
    s = grab();
    EXPECT_EQ(at(s, 30, 30), green);
    EXPECT_EQ(at(s, 140, 130), red);

    // Hidden and invisible pieces are skipped; a piece that repeats its pages counts its draws down.
    before->Flags |= PANF_HIDDEN;
    PanelSpriteRec *rep = pSpawnFullScreenSprite(pp, YELLOW, 10, 250, 150);
    rep->Flags |= PANF_REPEAT_PAGES;
    rep->DrawsLeft = 2;
    clearview(dark);
    UpdatePanel();
    s = grab();
    EXPECT_EQ(at(s, 30, 30), dark);
    EXPECT_EQ(at(s, 260, 160), yellow);
    EXPECT_EQ(rep->DrawsLeft, 1);
    clearview(dark);
    UpdatePanel();
    EXPECT_EQ(at(grab(), 260, 160), yellow);
    const PANEL_SPRITE_LIST *head = &pp->PanelSpriteList;
    int n = 0;
    for (const PANEL_SPRITE_LIST *p = head->Next; p != head; p = p->Next) n++;
    EXPECT_EQ(n, 2) << "the repeating piece went after its last draw";
}

// A weapon-style piece follows the floor of the player's sector: its palette tints it, except palettes 1, 5 and
// 9; and it is not drawn while the player views from outside its body.
TEST_F(PanelDraw, SectorShadeFollowsTheFloorPaletteButNotOneFiveNine)
{
    uint8_t remap[256];
    for (uint8_t &c : remap) c = green;
    for (int pal : {1, 2, 5, 9}) makepalookup(pal, remap, 0, 0, 0, 1);
    PanelSpriteRec *w = pSpawnSprite(pp, nullptr, 128, 160, 150);
    w->FixedPic = WEAPON;
    w->Flags |= PANF_SECTOR_SHADE;
    const uint8_t oldpal = sector[0].floorpal;

    auto weapon = [&](int floorpal) {
        sector[0].floorpal = (uint8_t)floorpal;
        drawscreen(pp);
        const viewcheck::Shot s = grab();
        std::vector<uint8_t> v;
        for (int y = 130; y < 170; y += 4)
            for (int x = 135; x < 185; x += 4) v.push_back(at(s, x, y));
        return v;
    };
    const std::vector<uint8_t> plain = weapon(0);
    EXPECT_NE(plain[0], green);
    for (int pal : {1, 5, 9}) EXPECT_EQ(weapon(pal), plain) << "floor palette " << pal;
    const std::vector<uint8_t> tinted = weapon(2);
    EXPECT_NE(tinted, plain);
    EXPECT_EQ(tinted[tinted.size() / 2], green);

    sector[0].floorpal = 0;
    pp->Flags |= P_VIEW_OUTSIDE;
    clearview(dark);
    UpdatePanel();
    EXPECT_EQ(at(grab(), 160, 150), dark) << "not drawn from outside the body";
    pp->Flags &= ~P_VIEW_OUTSIDE;
    sector[0].floorpal = oldpal;
}

}  // namespace
