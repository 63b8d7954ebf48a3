// The full status bar and the mini bar drawn from a player holding every key and item, on the sample data set,
// headless. The frames are written to the test output folder ("statusbar_full_keys.png", "statusbar_full_cards.png",
// "statusbar_mini.png") for a person to look at.
#include "gamesim.h"

#include "colormap.h"
#include "config.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "inv.h"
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
#include "mmulti.h"
#include "picwriter.h"
#include "viewcheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the 8-bit screen into a tightly packed buffer. Rows on the screen are bytesperline apart,
// which may be more than xdim, so each row is copied by itself, and between begindrawing and
// enddrawing, while frameplace may be read.
std::vector<uint8_t> frame()
{
    std::vector<uint8_t> v((size_t)xdim * ydim);
    begindrawing();
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(&v[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
    enddrawing();
    return v;
}

// Writes the colour numbers unchanged as a palette image. It uses the palette in force at the time
// of the call, so a frame should be saved before the palette changes.
void savepng(const std::vector<uint8_t> &pix, const std::string &name)
{
    fixtures::PngImage png;
    png.w = xdim;
    png.h = ydim;
    png.ctype = 3;
    png.samples.assign(pix.begin(), pix.end());
    for (int i = 0; i < 256; i++)
        png.palette.push_back(((uint32_t)curpalettefaded[i].r << 16) | ((uint32_t)curpalettefaded[i].g << 8) |
                              curpalettefaded[i].b);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name, fixtures::pngfile(png));
}

// Distinct colours in a rectangle of the 320 x 200 space.
int colours(const std::vector<uint8_t> &f, int x0, int y0, int x1, int y1)
{
    // Pixels are single bytes, so 256 entries cover each possible colour number.
    bool seen[256] = {};
    int n = 0;
    // The corners are scaled to the real screen size, and the right and bottom edges are left out.
    // On a 640 x 400 screen the rows 168 to 184 become 336 to 367.
    for (int y = y0 * ydim / 200; y < y1 * ydim / 200; y++)
        for (int x = x0 * xdim / 320; x < x1 * xdim / 320; x++)
            if (!seen[f[(size_t)y * xdim + x]]) seen[f[(size_t)y * xdim + x]] = true, n++;
    return n;
}

TEST(StatusBarDraw, FullBarAndMiniBarWithEverything)
{
    app_sethooks();
    ASSERT_TRUE(viewcheck::startengine());
    InitPalette();
    std::memcpy(palette_data, palette, sizeof(palette_data));

    fixtures::MapBuilder b;
    const int r = b.addrect(0, 0, 8192, 8192, 0, -32768);
    b.setstart(4096, 4096, -14848, 512, (int16_t)r);
    // The net rules are global, so they are reset before the level loads; an earlier test could
    // have changed them.
    gNet = NetRulesRec{};
    ASSERT_TRUE(gamesim::loadlevel(b));
    numplayers = 1;
    // The players form a linked list by number: it starts at connecthead, and -1 after player 0
    // ends it.
    connecthead = 0;
    connectpoint2[0] = -1;
    NewGame = 1;
    InitAllPlayers();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    myconnectindex = screenpeek = 0;
    Prediction = 0;
    PlayerRec *pp = &Player[0];
    UserRec *u = LiveUser(pp->PlayerSprite);
    // The health and weapon are written through this pointer, so the test must stop here if the
    // player's sprite has no user record.
    ASSERT_NE(u, nullptr);

    u->Health = 87;
    pp->Armor = 45;
    u->WeaponNum = 3;
    pp->WpnFlags = 0x3FFF;
    // Entry 3, the weapon set above, has 150 rounds, so the ammunition shown needs three digits.
    const int16_t ammo[10] = {0, 12, 24, 150, 8, 20, 3, 10, 45, 2};
    for (int w = 0; w < 10; w++) pp->WpnAmmo[w] = ammo[w];
    // Item 3 is the one made active and selected below, with 82 percent left; the last two items
    // have counts above 1.
    const int8_t amounts[7] = {1, 1, 1, 1, 1, 2, 3};
    const int16_t percents[7] = {60, 100, 100, 82, 0, 0, 0};
    for (int i = 0; i < 7; i++) pp->InventoryAmount[i] = amounts[i], pp->InventoryPercent[i] = percents[i];
    pp->InventoryActive[3] = 1;
    pp->InventoryNum = 3;
    PanelUpdateMode = 1;

    // Draws one complete frame with the first keys of the eight held, saves it and returns its
    // pixels. Everything is spawned before pDisplaySprites, which has to run before the screen is
    // read.
    auto fullbar = [&](int keys, const char *name) {
        for (int k = 0; k < 8; k++) pp->HasKey[k] = k < keys;
        // Panel sprites stay in the player's list between passes; without this the second frame
        // would also draw those of the first.
        pClearSpriteList(pp);
        gs.BorderNum = 2;
        clearview(0);
        pSpawnFullScreenSprite(pp, 2434, 192, 0, (int16_t)(200 - tilesizy[2434]));  // the bar, as the border puts it
        PlayerUpdatePanelInfo(pp);
        // Zeroed so that each pass spawns the inventory bar from the same state, whatever the last
        // one left in the count.
        pp->InventoryBarTics = 0;
        SpawnInventoryBar(pp);
        PlayerUpdateInventory(pp, pp->InventoryNum);
        InventoryTimer(pp);  // places the bar
        pDisplaySprites(pp);
        const std::vector<uint8_t> f = frame();
        savepng(f, name);
        return f;
    };
    std::vector<uint8_t> f = fullbar(4, "statusbar_full_keys.png");
    // The colour counts are low limits: a blank or flat area has one colour or few, while drawn
    // digits and icons bring more. They show that something was drawn there, not that it is right;
    // the saved pictures serve for that.
    EXPECT_GT(colours(f, 20, 168, 92, 184), 3) << "health and armour";
    EXPECT_GT(colours(f, 197, 168, 229, 184), 3) << "ammunition";
    EXPECT_GT(colours(f, 276, 168, 320, 200), 6) << "keys";
    EXPECT_GT(colours(f, 75, 125, 275, 150), 8) << "the inventory bar";
    // With eight keys the frame is saved for viewing, and its colours are not counted.
    f = fullbar(8, "statusbar_full_cards.png");

    // The mini bar: drawn straight to the screen each frame.
    pClearSpriteList(pp);
    gs.BorderNum = 1;
    clearview(0);
    pp->InventoryBarTics = 0;
    SpawnInventoryBar(pp);
    InventoryTimer(pp);
    pDisplaySprites(pp);
    // This has to come after pDisplaySprites and before the frame is read, since the mini bar is
    // not in the sprite list and is painted over what is already there.
    UpdateMiniBar(pp);
    f = frame();
    savepng(f, "statusbar_mini.png");
    EXPECT_GT(colours(f, 4, 174, 60, 192), 3) << "health and ammunition";
    EXPECT_GT(colours(f, 64, 174, 108, 194), 5) << "the item";
    // The sprite list and the border setting are global state, so they are put back for whatever
    // test runs next.
    pClearSpriteList(pp);
    gs.BorderNum = 2;
}

}  // namespace
