// The status bar's value updates (health and armour, frag counts) and the inventory driven by input records through
// its keys and timer, on a one-room level with a player body.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "config.h"
#include "console.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "input.h"
#include "inv.h"
#include "net.h"
#include "ninja.h"
#include "palette.h"
#include "panel.h"
#include "player.h"
#include "predict.h"
#include "cheats.h"
#include "sprite.h"
#include "text.h"
#include "damage.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

class StatusBar : public testing::Test {
protected:
    PlayerRec *pp = &Player[0];
    UserRec *u = nullptr;

    void start(int players = 1, int gametype = MULTI_GAME_NONE)
    {
        fixtures::MapBuilder b;
        const int r = b.addrect(0, 0, 8192, 8192, 0, -32768);
        b.setstart(4096, 4096, -14848, 512, (int16_t)r);
        gNet = NetRulesRec{};
        gNet.GameType = gametype;
        ASSERT_TRUE(gamesim::loadlevel(b));
        setplayers(players);
        NewGame = 1;
        InitAllPlayers();
        InitMultiPlayerInfo();
        InitAllPlayerSprites();
        u = LiveUser(pp->PlayerSprite);
        ASSERT_NE(u, nullptr);
        myconnectindex = 0;
        screenpeek = 0;
        Prediction = 0;
        GodMode = 0;
        gs.Messages = 1;
        gs.BorderNum = 2;
    }
    void SetUp() override { start(); }
};

// The game generator's next draw, without drawing it.
int peekkrand()
{
    const int32_t seed = randomseed;
    const int v = krand1();
    randomseed = seed;
    return v;
}

TEST_F(StatusBar, HealthAndArmour)
{
    struct Case {
        const char *what;
        int16_t armor, health, maxhealth, value;
        int god, dead;
        int health2, armor2, lastdamage;
        int maxhealth2;
    } cases[] = {
        {"60/40 split", 50, 100, 100, -10, 0, 0, 96, 44, 10, 100},
        {"rounding: 6.6 + .5 gives 7", 50, 100, 100, -11, 0, 0, 96, 43, 11, 100},
        {"no armour", 0, 100, 100, -10, 0, 0, 90, 0, 10, 100},
        {"armour runs out, the body keeps its share", 3, 100, 100, -20, 0, 0, 92, 0, 20, 100},
        {"-1000 band with armour", 50, 100, 100, -1010, 0, 0, 96, 44, 10, 100},
        {"-2000 band passes the armour", 50, 100, 100, -2010, 0, 0, 90, 50, 10, 100},
        {"below 0 is 0", 0, 5, 100, -50, 0, 0, 0, 0, 50, 100},
        {"heal 100 below the limit", 0, 50, 100, 100, 0, 0, 100, 0, 0, 100},
        {"heal 1100 is clamped to the limit", 0, 50, 100, 1100, 0, 0, 100, 0, 0, 100},
        {"heal 1100 under a raised limit", 0, 150, 200, 1100, 0, 0, 200, 0, 0, 200},
        {"heal 100 at the raised limit adds nothing", 0, 200, 200, 100, 0, 0, 200, 0, 0, 200},
        {"above the limit comes down to it", 0, 150, 120, 0, 0, 0, 120, 0, 0, 120},
        {"god mode takes no damage", 50, 100, 100, -10, 1, 0, 100, 50, 0, 100},
        {"god mode still heals", 0, 50, 100, 20, 1, 0, 70, 0, 0, 100},
        {"a dead player is left alone", 50, 30, 100, -10, 0, 1, 30, 50, 0, 100},
        {"at 100 or less the limit returns to 100", 0, 90, 150, 5, 0, 0, 95, 0, 0, 100},
    };
    for (const Case &c : cases) {
        pp->Armor = c.armor;
        u->Health = c.health;
        u->LastDamage = 0;
        pp->MaxHealth = c.maxhealth;
        GodMode = c.god;
        pp->Flags = c.dead ? (pp->Flags | P_DEAD) : (pp->Flags & ~P_DEAD);
        PlayerUpdateHealth(pp, c.value);
        EXPECT_EQ(u->Health, c.health2) << c.what;
        EXPECT_EQ(pp->Armor, c.armor2) << c.what;
        EXPECT_EQ(u->LastDamage, c.lastdamage) << c.what;
        EXPECT_EQ(pp->MaxHealth, c.maxhealth2) << c.what;
    }
    GodMode = 0;
    pp->Flags &= ~P_DEAD;

    // One point with armour: the armour loses 1, the body 1 or 0 by (krand1 & 511) >> 8.
    for (int tries = 0, seen0 = 0, seen1 = 0; tries < 64 && !(seen0 && seen1); tries++) {
        pp->Armor = 50;
        u->Health = 100;
        const int coin = (peekkrand() & 511) >> 8;
        (coin ? seen1 : seen0) = 1;
        PlayerUpdateHealth(pp, -1);
        EXPECT_EQ(pp->Armor, 49);
        EXPECT_EQ(u->Health, 100 - coin);
        krand1();
    }

    // The flash of the viewed player.
    struct Flash {
        int16_t value;
        int16_t armor;
        int fadeamt, colour;
    } flashes[] = {{-1000, 50, 13, 144}, {-1030, 0, 13, 144}, {-30, 0, 10, 112}, {-5, 0, 6, 112}, {-1, 50, 0, 0}};
    for (const Flash &f : flashes) {
        ResetPalette(pp);
        pp->Armor = f.armor;
        u->Health = 100;
        randomseed = 0;  // 0 draws the coin 0: the single point stays in the armour
        PlayerUpdateHealth(pp, f.value);
        EXPECT_EQ(pp->FadeAmt, f.fadeamt) << f.value;
        EXPECT_EQ(pp->StartColor, f.colour) << f.value;
    }

    // Armour: adds below 1000, sets from 1000 up, within 0..100.
    pp->Armor = 50;
    PlayerUpdateArmor(pp, 70);
    EXPECT_EQ(pp->Armor, 100);
    PlayerUpdateArmor(pp, 1030);
    EXPECT_EQ(pp->Armor, 30);
    PlayerUpdateArmor(pp, -40);
    EXPECT_EQ(pp->Armor, 0);

    // Nothing during prediction.
    Prediction = 1;
    PlayerUpdateHealth(pp, -10);
    PlayerUpdateArmor(pp, 10);
    EXPECT_EQ(u->Health, 100);
    EXPECT_EQ(pp->Armor, 0);
    Prediction = 0;
}

// The digits of the bar's health box, read back from the player's panel pieces at its place.
std::string healthdigits(PlayerRec *pp)
{
    std::string d;
    bool box = false;
    const PANEL_SPRITE_LIST *head = &pp->PanelSpriteList;
    for (PanelSpriteRec *p = reinterpret_cast<PanelSpriteRec *>(head->Next);
         p != reinterpret_cast<const PanelSpriteRec *>(head); p = p->NextSprite) {
        const int x = (int16_t)(p->ScreenX >> 16), y = (int16_t)(p->ScreenY >> 16);
        if (p->FixedPic == 2401 && x == 20 && y == 168) box = true;
        if (y == 172 && x >= 22 && x < 56 && p->FixedPic >= 3588 + '0' && p->FixedPic <= 3588 + '9')
            d += (char)(p->FixedPic - 3588);
    }
    return box ? d : "no box";
}

TEST_F(StatusBar, ADeadPlayersBarShowsHealthZero)
{
    PlayerUpdateHealth(pp, -40);
    EXPECT_EQ(healthdigits(pp), "060");
    // Killed outright (the health is not brought down through the bar), then the bar is built again.
    pp->Flags |= P_DEAD;
    pClearSpriteList(pp);
    PlayerUpdatePanelInfo(pp);
    EXPECT_EQ(healthdigits(pp), "000");
    EXPECT_EQ(u->Health, 60) << "the body's health is not touched";
    pp->Flags &= ~P_DEAD;
}

TEST_F(StatusBar, Kills)
{
    start(3, MULTI_GAME_COMMBAT);
    struct Case {
        int16_t before, change;
        int after;
    } cases[] = {{998, 1, 999}, {999, 1, 0}, {5, -1, 4}, {-99, -1, -99}, {-98, -5, -99}, {0, 1000, 0}};
    for (const Case &c : cases) {
        pp->Kills = c.before;
        PlayerUpdateKills(pp, c.change);
        EXPECT_EQ(pp->Kills, c.after) << c.before << " + " << c.change;
    }

    // Team play: the team mates of the same colour change with the player.
    gNet.TeamPlay = 1;
    for (int i = 0; i < 3; i++) Player[i].Kills = 10;
    LiveUser(Player[0].PlayerSprite)->spal = 18;
    LiveUser(Player[1].PlayerSprite)->spal = 18;
    LiveUser(Player[2].PlayerSprite)->spal = 20;
    PlayerUpdateKills(pp, 2);
    EXPECT_EQ(Player[0].Kills, 12);
    EXPECT_EQ(Player[1].Kills, 12);
    EXPECT_EQ(Player[2].Kills, 10);

    // Cooperative play keeps no frags.
    gNet.GameType = MULTI_GAME_COOPERATIVE;
    PlayerUpdateKills(pp, 2);
    EXPECT_EQ(Player[0].Kills, 12);
    gNet = NetRulesRec{};
}

// The weapon summary of weapon 9 is labelled 0; the rows go three to a column.
TEST_F(StatusBar, WeaponSummaryPieces)
{
    pClearSpriteList(pp);
    pp->WpnFlags |= 1u << 9;
    PlayerUpdateWeaponSummary(pp, 9);
    PlayerUpdateWeaponSummary(pp, 4);
    std::vector<std::pair<int, int>> backs;
    bool zero = false;
    const PANEL_SPRITE_LIST *head = &pp->PanelSpriteList;
    for (PanelSpriteRec *p = reinterpret_cast<PanelSpriteRec *>(head->Next);
         p != reinterpret_cast<const PanelSpriteRec *>(head); p = p->NextSprite) {
        if (p->FixedPic == 2405 || p->FixedPic == 2406) backs.push_back({PanelX(p), PanelY(p)});
        if (p->FixedPic == 3613 + 0 && PanelX(p) == 159 && PanelY(p) == 181) zero = true;  // '0' of colour 1
    }
    EXPECT_EQ(backs, (std::vector<std::pair<int, int>>{{129, 169}, {159, 181}}));
    EXPECT_TRUE(zero) << "weapon 9 held: its label 0 in the owned colour";
    pClearSpriteList(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Inventory through its keys and timer

class Inventory : public StatusBar {
protected:
    // One tick with these input bits: the keys, then the timer.
    void tick(uint32_t bits)
    {
        pp->Input.bits = bits;
        InventoryKeys(pp);
        InventoryTimer(pp);
    }
    void press(uint32_t bits)
    {
        tick(bits);
        tick(0);
    }
    void give(int item, int amount, int percent)
    {
        pp->InventoryAmount[item] = (int8_t)amount;
        pp->InventoryPercent[item] = (int16_t)percent;
    }
};

TEST_F(Inventory, SelectionWrapsAndTheBarGoes)
{
    pp->InventoryNum = 0;
    give(INVENTORY_CALTROPS, 2, 0);
    press(SK_INV_LEFT);
    EXPECT_EQ(pp->InventoryNum, 6);
    EXPECT_STREQ(con_quote[0], "CALTROPS");
    ASSERT_NE(pp->InventorySelectionBox, nullptr);
    for (int i = 0; i < 7; i++) ASSERT_NE(pp->InventorySprite[i], nullptr) << i;
    EXPECT_EQ(pp->InventorySprite[0]->Shade, 100) << "not held";
    EXPECT_EQ(pp->InventorySprite[6]->Shade, 0);
    press(SK_INV_RIGHT);
    EXPECT_EQ(pp->InventoryNum, 0);
    press(SK_INV_RIGHT);
    EXPECT_EQ(pp->InventoryNum, 1) << "the selection moves over items not held";
    EXPECT_EQ(PanelX(pp->InventorySelectionBox), 80 + 28 - 5);

    // Held down, a key steps once.
    for (int i = 0; i < 5; i++) tick(SK_INV_RIGHT);
    EXPECT_EQ(pp->InventoryNum, 2);

    // Two seconds after the last key the bar goes (240 clock counts, 3 a tick).
    for (int i = 0; i < 74; i++) tick(0);
    EXPECT_NE(pp->InventorySelectionBox, nullptr);
    tick(0);
    EXPECT_EQ(pp->InventorySelectionBox, nullptr);
    EXPECT_EQ(pp->InventoryBarTics, 0);
    for (int i = 0; i < 7; i++) EXPECT_EQ(pp->InventorySprite[i], nullptr);
    pSpriteControl(pp);
    const PANEL_SPRITE_LIST *head = &pp->PanelSpriteList;
    for (PanelSpriteRec *p = reinterpret_cast<PanelSpriteRec *>(head->Next);
         p != reinterpret_cast<const PanelSpriteRec *>(head); p = p->NextSprite)
        EXPECT_NE(p->CurState, ps_PanelSelectionBox) << "hidden pieces remove themselves";
}

TEST_F(Inventory, UseAndHotkeys)
{
    // An item not held: "No %s"; the repair kit: nothing at all.
    pp->InventoryNum = INVENTORY_FLASHBOMB;
    press(SK_INV_USE);
    EXPECT_STREQ(con_quote[0], "No FLASH BOMB");
    std::strcpy(con_quote[0], "-");
    give(INVENTORY_REPAIR_KIT, 1, 100);
    pp->InventoryNum = INVENTORY_REPAIR_KIT;
    press(SK_INV_USE);
    EXPECT_STREQ(con_quote[0], "-");
    EXPECT_EQ(pp->InventoryAmount[INVENTORY_REPAIR_KIT], 1);

    // Hotkey 3 on a ladder: only the selection.
    give(INVENTORY_CLOAK, 1, 100);
    pp->Flags |= P_CLIMBING;
    press(3u << SK_INV_HOTKEY_SHIFT);
    EXPECT_EQ(pp->InventoryNum, INVENTORY_CLOAK);
    EXPECT_EQ(pp->InventoryActive[INVENTORY_CLOAK], 0);
    pp->Flags &= ~P_CLIMBING;
    press(3u << SK_INV_HOTKEY_SHIFT);
    EXPECT_EQ(pp->InventoryActive[INVENTORY_CLOAK], 1);
    EXPECT_TRUE(sprite[pp->PlayerSprite].cstat & 0x2);
    // A smoke bomb cannot be put out.
    press(SK_INV_USE);
    EXPECT_EQ(pp->InventoryActive[INVENTORY_CLOAK], 1);

    // Spent: 4 % a second from 100 is 25 seconds; then it is the selected item with none left.
    pp->InventoryNum = INVENTORY_REPAIR_KIT;
    for (int i = 0; i < 25 * 40 + 1 && pp->InventoryActive[INVENTORY_CLOAK]; i++) tick(0);
    EXPECT_EQ(pp->InventoryActive[INVENTORY_CLOAK], 0);
    EXPECT_EQ(pp->InventoryAmount[INVENTORY_CLOAK], 0);
    EXPECT_EQ(pp->InventoryNum, INVENTORY_CLOAK);
    EXPECT_FALSE(sprite[pp->PlayerSprite].cstat & 0x2);

    // Thrown items lose one a use; with nothing else the repair kit is picked.
    give(INVENTORY_CALTROPS, 2, 0);
    pp->InventoryNum = INVENTORY_CALTROPS;
    press(SK_INV_USE);
    EXPECT_EQ(pp->InventoryAmount[INVENTORY_CALTROPS], 1);
    EXPECT_EQ(pp->InventoryNum, INVENTORY_CALTROPS);
    press(SK_INV_USE);
    EXPECT_EQ(pp->InventoryAmount[INVENTORY_CALTROPS], 0);
    EXPECT_EQ(pp->InventoryNum, INVENTORY_REPAIR_KIT);
    // With nothing held at all the selection stays.
    give(INVENTORY_REPAIR_KIT, 0, 0);
    give(INVENTORY_FLASHBOMB, 1, 0);
    pp->InventoryNum = INVENTORY_FLASHBOMB;
    press(SK_INV_USE);
    EXPECT_EQ(pp->InventoryNum, INVENTORY_FLASHBOMB);
}

TEST_F(Inventory, Medkit)
{
    give(INVENTORY_MEDKIT, 1, 100);
    pp->InventoryNum = INVENTORY_MEDKIT;
    struct Step {
        int health, healed, charge, amount;
    } steps[] = {{40, 100, 40, 1}, {70, 100, 10, 1}, {20, 30, 0, 0}};
    for (const Step &s : steps) {
        u->Health = (int16_t)s.health;
        press(SK_INV_USE);
        EXPECT_EQ(u->Health, s.healed) << s.health;
        EXPECT_EQ(pp->InventoryPercent[INVENTORY_MEDKIT], s.charge) << s.health;
        EXPECT_EQ(pp->InventoryAmount[INVENTORY_MEDKIT], s.amount) << s.health;
    }
    // A charge landing on 0 keeps the kit until it is used once more.
    give(INVENTORY_MEDKIT, 1, 30);
    u->Health = 70;
    press(SK_INV_USE);
    EXPECT_EQ(pp->InventoryPercent[INVENTORY_MEDKIT], 0);
    EXPECT_EQ(pp->InventoryAmount[INVENTORY_MEDKIT], 1);
    u->Health = 90;
    press(SK_INV_USE);
    EXPECT_EQ(u->Health, 90);
    EXPECT_EQ(pp->InventoryAmount[INVENTORY_MEDKIT], 0);
}

TEST_F(Inventory, NightVisionDrainsThreePercentASecond)
{
    give(INVENTORY_NIGHT_VISION, 1, 100);
    pp->InventoryNum = INVENTORY_NIGHT_VISION;
    pp->InventoryTics[INVENTORY_NIGHT_VISION] = 0;
    pp->Input.bits = SK_INV_USE;
    InventoryKeys(pp);
    EXPECT_EQ(pp->InventoryActive[INVENTORY_NIGHT_VISION], 1);
    EXPECT_EQ(pp->NightVision, 1);
    EXPECT_EQ(pp->StartColor, 148);
    InventoryTimer(pp);
    EXPECT_EQ(pp->InventoryPercent[INVENTORY_NIGHT_VISION], 97) << "the first step at once";
    for (int i = 0; i < 40; i++) tick(0);
    EXPECT_EQ(pp->InventoryPercent[INVENTORY_NIGHT_VISION], 94);
    // Off with charge left keeps the item and its charge.
    press(SK_INV_USE);
    EXPECT_EQ(pp->InventoryActive[INVENTORY_NIGHT_VISION], 0);
    EXPECT_EQ(pp->InventoryAmount[INVENTORY_NIGHT_VISION], 1);
    EXPECT_EQ(pp->InventoryPercent[INVENTORY_NIGHT_VISION], 94);
    EXPECT_EQ(pp->NightVision, 0);
    EXPECT_EQ(pp->FadeAmt, 0);
}

// The screen-size setting comes from the configuration file: any value places the bar inside its tables.
TEST_F(Inventory, ScreenSizeOutOfRange)
{
    give(INVENTORY_CALTROPS, 1, 0);
    for (int border : {-5, 0, 1, 16, 17, 120}) {
        gs.BorderNum = (int8_t)border;
        press(SK_INV_LEFT);
        ASSERT_NE(pp->InventorySprite[0], nullptr);
        const int16_t x = PanelX(pp->InventorySprite[0]);
        EXPECT_TRUE(x == 80 || x == 110) << border;
    }
    gs.BorderNum = 2;
}

}  // namespace
