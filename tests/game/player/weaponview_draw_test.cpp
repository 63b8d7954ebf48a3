// The weapons in the hands drawn by the game's frame over its view, headless: each weapon at rest and in the
// middle of its shot, written to the test output folder as "weapon_<name>_rest.png" and "weapon_<name>_fire.png"
// for a person to look at.
#include <gtest/gtest.h>

#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "mmulti.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "sprite.h"
#include "damage.h"
#include "playerlaunch.h"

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
#include <string>

namespace {

// Copies the 8-bit frame out one row at a time, because rows in the frame lie bytesperline apart
// while the copy packs them xdim apart. The values are palette indices, not colours, so two shots
// compare by index.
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

// Writes the shot as a palette PNG (colour type 3), each entry packed as red, green, blue from the
// high byte down. The colours come from curpalettefaded at the time of the call, so save a shot
// before anything changes the palette.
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
    // Integer scaling rounds down: in a 640 by 480 frame, (160, 198) reads column 320 of row 475.
    // Keep x below 320 and y below 200; x = 320 would land on the first pixel of the next row.
    return s.pix[(size_t)(y * s.h / 200) * s.w + (size_t)(x * s.w / 320)];
}

struct Weapon {
    const char *name;
    int num;
    void (*select)(PlayerRec *);
    int restx, resty;
    int16_t firepic;  // a picture of the middle of the shot
};

TEST(WeaponViews, EachWeaponAtRestAndFiring)
{
    app_sethooks();
    ASSERT_TRUE(viewcheck::startengine());
    char name[BMAX_PATH] = "flat.map";
    int32_t x, y, z;
    int16_t ang, sect;
    ASSERT_EQ(loadboard(name, 0, &x, &y, &z, &ang, &sect), 0);
    PlayerRec *pp = &Player[0];
    // The panel lists are emptied before the memset below wipes the pointers that lead to them.
    for (PlayerRec &p : Player) pClearSpriteList(&p);
    std::memset(Player, 0, sizeof(Player));
    // Zero would be a valid sprite index, so having no body has to be written as -1.
    for (PlayerRec &p : Player) p.PlayerSprite = -1;
    std::memset(User, 0, sizeof(UserRec *) * MAXSPRITES);
    pp->PosZ = pp->OldPosZ = -10240;
    pp->Ang = pp->OldAng = 1536;
    pp->Horiz = pp->OldHoriz = 100;
    pp->Sector = 0;
    myconnectindex = screenpeek = 0;
    connecthead = 0;
    // Ends the chain of connected players after player 0.
    connectpoint2[0] = -1;
    numplayers = 1;
    ready2send = 0;
    dimensionmode = 3;
    ScreenSavePic = 0;
    PanelUpdateMode = 1;
    totalclock = ototalclock = 300;
    // A body for the player: the guns fire from it and spend its rounds.
    const int16_t body = SpawnSprite(STAT_PLAYER0, 0, nullptr, 0, x, y, -10240, 1536, 0);
    ASSERT_GE(body, 0);
    pp->PlayerSprite = body;
    pp->SpriteP = &sprite[body];

    const Weapon weapons[] = {
        {"stars", WPN_STAR, InitWeaponStar, 240, 208, 2133},
        {"riotgun", WPN_SHOTGUN, InitWeaponShotgun, 202, 200, 2215},
        {"railgun", WPN_RAIL, InitWeaponRail, 166, 200, 2019},
        {"guardianhead", WPN_HOTHEAD, InitWeaponHothead, 216, 200, 2049},
        {"missilelauncher", WPN_MICRO, InitWeaponMicro, 160, 205, 2072},
        {"grenadelauncher", WPN_GRENADE, InitWeaponGrenade, 180, 200, 2123},
        {"stickybombs", WPN_MINE, InitWeaponMine, 210, 200, 2222},
        {"ripperheart", WPN_HEART, InitWeaponHeart, 170, 212, 2053},
        {"fists", WPN_FIST, InitWeaponFist, 302, 200, 4072},
        {"sword", WPN_SWORD, InitWeaponSword, 332, 200, 2082},
        {"uzi", WPN_UZI, InitWeaponUzi, 260, 208, 2008},
        {"uzipair", WPN_UZI,
         [](PlayerRec *p) {
             p->Flags |= P_TWO_UZI;
             InitWeaponUzi(p);
         },
         260, 208, 2008},
    };
    for (const Weapon &w : weapons) {
        pClearSpriteList(pp);
        pp->CurWpn = nullptr;
        for (auto &s : pp->Wpn) s = nullptr;
        // Clears the pair flag too, so that only the "uzipair" entry, whose select sets it again,
        // draws two.
        pp->Flags &= ~(P_HOLSTERED | P_TWO_UZI);
        pp->WpnFlags = 1u << w.num;
        pp->WpnAmmo[w.num] = 50;
        // A set bit means the key has been seen released, so the fire press further down counts as
        // a new one.
        pp->KeyLatch = 0xFFFFFFFFu;
        pp->Input.bits = 0;
        w.select(pp);
        ASSERT_NE(pp->CurWpn, nullptr) << w.name;
        PanelSpriteRec *psp = pp->CurWpn;
        // Steps the panel until the weapon has come up to its idle state. The limit of 200 turns a
        // weapon that never settles into a failure instead of a hang.
        for (int i = 0; i < 200 && psp->CurState != psp->IdleState; i++) pSpriteControl(pp);
        ASSERT_EQ(psp->CurState, psp->IdleState) << w.name;
        EXPECT_EQ(PanelX(psp), w.restx) << w.name;
        EXPECT_EQ(PanelY(psp), w.resty) << w.name;
        EXPECT_GT(tilesizx[psp->StatePic], 0) << w.name << ": the sample art has the picture";

        drawscreen(pp);
        const viewcheck::Shot rest = grab();
        savepng(rest, std::string("weapon_") + w.name + "_rest.png");

        // The bit stays held through the loop and the drawing; the next weapon's setup clears it.
        pp->Input.bits = 1u << 17;
        // Stops on the first step that shows the wanted picture, so the frame drawn next catches
        // the middle of the shot.
        for (int i = 0; i < 200 && psp->StatePic != w.firepic; i++) pSpriteControl(pp);
        EXPECT_EQ(psp->StatePic, w.firepic) << w.name;
        drawscreen(pp);
        const viewcheck::Shot fire = grab();
        savepng(fire, std::string("weapon_") + w.name + "_fire.png");

        // The weapon stands on the bottom edge of the screen below its rest x, and firing changes the picture.
        pClearSpriteList(pp);
        // The same view without a weapon is the background that the bottom-edge count compares
        // against. CurWpn and Wpn are nulled so that they don't point at cleared panel sprites.
        pp->CurWpn = nullptr;
        for (auto &s : pp->Wpn) s = nullptr;
        drawscreen(pp);
        const viewcheck::Shot bare = grab();
        int differ = 0, bottom = 0;
        for (size_t i = 0; i < rest.pix.size(); i++) differ += rest.pix[i] != fire.pix[i];
        // Looks at up to 121 columns around the rest x, on row 198, and skips those past the right
        // edge. The sword rests at 332, so only columns 272 to 319 count for it, 48 in all, of
        // which more than 10 must differ.
        for (int dx = -60; dx <= 60; dx++)
            if (w.restx + dx < 320) bottom += at(rest, w.restx + dx, 198) != at(bare, w.restx + dx, 198);
        EXPECT_GT(differ, 200) << w.name;
        EXPECT_GT(bottom, 10) << w.name << ": the weapon reaches the bottom edge";
    }
}

}  // namespace
