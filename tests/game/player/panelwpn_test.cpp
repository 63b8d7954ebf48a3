// The weapon in the hands: the state tables' shape, the weapon keys fed as input records, the fall-back when
// ammunition runs out, and the raise, fire, holster and lower animations stepped tick by tick.
#include "gamesim.h"

#include "build.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "mmulti.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "sobj.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------------
// The tables

// The pictures the sample art gives the weapons in the hands.
bool weaponpic(int p)
{
    return (p >= 2010 && p <= 2019) || (p >= 2048 && p <= 2057) || (p >= 2070 && p <= 2079) ||
           (p >= 2084 && p <= 2089) || (p >= 2121 && p <= 2126) || (p >= 2130 && p <= 2138) ||
           (p >= 2211 && p <= 2222) || (p >= 2420 && p <= 2425) || (p >= 2510 && p <= 2517) ||
           (p >= 2000 && p <= 2002) || (p >= 2004 && p <= 2009) || (p >= 2040 && p <= 2043) ||
           (p >= 2080 && p <= 2083) || (p >= 4050 && p <= 4081);
}

TEST(WeaponTables, NextStatesPicturesAndZeroTimeLoops)
{
    std::set<const PanelStateRec *> all;
    for (int t = 0; t < NumWeaponPanelTables; t++)
        for (int i = 0; i < WeaponPanelTables[t].count; i++) all.insert(&WeaponPanelTables[t].table[i]);

    for (int t = 0; t < NumWeaponPanelTables; t++) {
        const PanelTableInfo &ti = WeaponPanelTables[t];
        for (int i = 0; i < ti.count; i++) {
            const PanelStateRec *s = &ti.table[i];
            const std::string where = std::string(ti.name) + "[" + std::to_string(i) + "]";
            EXPECT_TRUE(!s->NextState || all.count(s->NextState)) << where << ": next state outside every table";
            EXPECT_TRUE(s->Pic == 0 || weaponpic(s->Pic)) << where << ": picture " << s->Pic;
            EXPECT_TRUE(!(s->Flags & psf_QuickCall) || s->OnTick || ti.table == ps_ShotgunReload) << where;
            // A walk through states that take no time must meet a quick call (an animator that can leave) before
            // it comes round to where it started.
            std::set<const PanelStateRec *> seen;
            bool quick = false;
            for (const PanelStateRec *w = s; w && w->Duration == 0 && !quick; w = w->NextState) {
                if (w->Flags & psf_QuickCall) quick = true;
                EXPECT_TRUE(seen.insert(w).second || quick) << where << ": a loop that takes no time";
                if (seen.size() > all.size()) break;
            }
        }
    }
    // The save list covers the tables built here as whole tables.
    int covered = 0;
    for (size_t i = 0; i < saveable_panel.numdata; i++)
        for (int t = 0; t < NumWeaponPanelTables; t++)
            if (saveable_panel.data[i].base == WeaponPanelTables[t].table) {
                EXPECT_EQ(saveable_panel.data[i].size, sizeof(PanelStateRec) * WeaponPanelTables[t].count)
                    << WeaponPanelTables[t].name;
                covered++;
            }
    EXPECT_EQ(covered, NumWeaponPanelTables + 1);  // ps_HeartBlood stands in the list twice
}

// ---------------------------------------------------------------------------------------------------------------
// A player in a room

struct Room {
    Room()
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, 16384, 16384, 0, -32768);
        b.setstart(8192, 8192, -14848, 0, room);
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        pClearSpriteList(pp);
        pp->CurWpn = nullptr;
        for (auto &w : pp->Wpn) w = nullptr;
        pp->Flags &= ~(P_DEAD | P_HOLSTERED | P_WEAPON_LOCKED);
        pp->WpnFlags = 0;
        for (auto &a : pp->WpnAmmo) a = 0;
        pp->KeyLatch = 0xFFFFFFFFu;
        pp->Input = InputPacketRec{};
        for (SECTOR_OBJECT &so : SectorObject) so = SECTOR_OBJECT{}, so.sp_child = -1, so.controller = -1;
        for (int p = 2000; p < 2600; p++) gamesim::settile(p, 64, 60);
    }
    void give(int w, int ammo)
    {
        pp->WpnFlags |= 1u << w;
        pp->WpnAmmo[w] = (int16_t)ammo;
    }
    // One tick of the keys and the panel with this input.
    void step(uint32_t bits)
    {
        pp->Input.bits = bits;
        WeaponOperate(pp);
        pSpriteControl(pp);
    }
    // Presses a weapon key for one tick and releases it for one.
    void press(int key)
    {
        step((uint32_t)key);
        step(0);
    }
    // Ticks until the weapon in hand has reached its idle state (or n ticks pass).
    void settle(int n = 200)
    {
        for (int i = 0; i < n && !(pp->CurWpn && pp->CurWpn->CurState == pp->CurWpn->IdleState); i++) step(0);
    }
    int weaponnum() const { return User[pp->PlayerSprite]->WeaponNum; }
    PlayerRec *pp;
    int16_t room = 0;
};

TEST(WeaponSelect, KeysAsInputRecords)
{
    struct Case {
        const char *what;
        std::function<void(Room &)> setup;
        std::vector<uint32_t> inputs;
        int wantweapon;  // -1: nothing in the hands
        std::function<bool(Room &)> extra;
    };
    const std::vector<Case> cases = {
        {"not owned", [](Room &) {}, {3, 0}, -1, nullptr},
        {"owned riot gun",
         [](Room &r) { r.give(WPN_SHOTGUN, 10); },
         {3, 0},
         WPN_SHOTGUN,
         [](Room &r) { return r.pp->CurWpn->CurState == ps_PresentShotgun && (r.pp->KeyLatch & (1u << 17)); }},
        {"stars with two left", [](Room &r) { r.give(WPN_STAR, 2); }, {2, 0}, -1, nullptr},
        {"stars with three", [](Room &r) { r.give(WPN_STAR, 3); }, {2, 0}, WPN_STAR, nullptr},
        {"holstered: refused",
         [](Room &r) {
             r.give(WPN_RAIL, 5);
             r.pp->Flags |= P_HOLSTERED;
         },
         {8, 0},
         -1,
         nullptr},
        {"key held counts once",
         [](Room &r) { r.give(WPN_SHOTGUN, 10); },
         {3, 3, 3, 3},
         WPN_SHOTGUN,
         [](Room &r) { return r.pp->WpnShotgunType == 0; }},
        {"sticky bombs without bombs", [](Room &r) { r.give(WPN_MINE, 0); }, {7, 0}, -1, nullptr},
        {"keys 11 to 13 do nothing", [](Room &r) { r.give(WPN_SHOTGUN, 10); }, {11, 0, 12, 0, 13, 0}, -1, nullptr},
    };
    for (const Case &c : cases) {
        Room r;
        c.setup(r);
        for (uint32_t in : c.inputs) r.step(in);
        if (c.wantweapon < 0) {
            EXPECT_EQ(r.pp->CurWpn, nullptr) << c.what;
        } else {
            ASSERT_NE(r.pp->CurWpn, nullptr) << c.what;
            EXPECT_EQ(r.pp->CurWpn, r.pp->Wpn[c.wantweapon]) << c.what;
            EXPECT_EQ(r.weaponnum(), c.wantweapon) << c.what;
        }
        if (c.extra) { EXPECT_TRUE(c.extra(r)) << c.what; }
    }
}

TEST(WeaponSelect, ModesCycleOnASecondPress)
{
    Room r;
    r.give(WPN_SHOTGUN, 20);
    r.press(3);
    EXPECT_EQ(r.pp->WpnShotgunType, 0);
    r.press(3);
    EXPECT_EQ(r.pp->WpnShotgunType, 1);
    r.press(3);
    EXPECT_EQ(r.pp->WpnShotgunType, 0);

    // The missile launcher skips nuke mode without a warhead, and reaches it with one.
    r.give(WPN_MICRO, 10);
    r.settle();
    r.press(5);
    r.settle();
    ASSERT_EQ(r.pp->CurWpn, r.pp->Wpn[WPN_MICRO]);
    std::vector<int> modes;
    for (int i = 0; i < 3; i++) {
        r.press(5);
        modes.push_back(r.pp->WpnRocketType);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 0, 1}));
    r.pp->WpnRocketNuke = 1;
    r.press(5);
    // Nuke mode on the launcher in hand starts the arming sequence at once.
    EXPECT_EQ(r.pp->WpnRocketType, 2);
    EXPECT_EQ(r.pp->WpnMicroState, 1);
    EXPECT_EQ(r.pp->WpnNukeInit, 0);
    EXPECT_TRUE(r.pp->CurWpn->CurState >= ps_InitNuke && r.pp->CurWpn->CurState < ps_InitNuke + 8);
    // Leaving nuke mode stops it: the arming returns to the raise.
    r.press(5);
    EXPECT_EQ(r.pp->WpnRocketType, 0);
    EXPECT_EQ(r.pp->WpnMicroState, 0);
    r.settle();
    EXPECT_EQ(r.pp->CurWpn->CurState, ps_MicroRest);

    // The flame weapon's modes show in its overlay.
    r.give(WPN_HOTHEAD, 40);
    r.settle();
    r.press(9);
    r.settle();
    ASSERT_EQ(r.pp->CurWpn, r.pp->Wpn[WPN_HOTHEAD]);
    EXPECT_EQ(r.pp->CurWpn->Overlay[0].Pic, 2055);
    r.press(9);
    EXPECT_EQ(r.pp->WpnFlameType, 1);
    EXPECT_EQ(r.pp->CurWpn->Overlay[0].Pic, 2056);
}

TEST(WeaponSelect, NewWeaponWaitsForTheOldToGoDown)
{
    Room r;
    r.give(WPN_SHOTGUN, 20);
    r.give(WPN_RAIL, 20);
    r.press(3);
    r.settle();
    PanelSpriteRec *gun = r.pp->CurWpn;
    ASSERT_EQ(gun->CurState, ps_ShotgunRest);
    r.press(8);
    PanelSpriteRec *rail = r.pp->CurWpn;
    ASSERT_EQ(rail, r.pp->Wpn[WPN_RAIL]);
    EXPECT_TRUE(r.pp->Flags & P_HOLSTERED);
    // A key pressed while the old weapon goes down is consumed and changes nothing.
    r.press(3);
    EXPECT_EQ(r.pp->CurWpn, rail);
    const int starty = PanelY(rail);
    while (r.pp->Wpn[WPN_SHOTGUN]) {
        EXPECT_EQ(PanelY(rail), starty);
        r.step(0);
    }
    EXPECT_FALSE(r.pp->Flags & P_HOLSTERED);
    r.step(0);
    EXPECT_EQ(PanelY(rail), starty - 9);
    r.settle();
    EXPECT_EQ(PanelY(rail), 200);
    EXPECT_EQ(rail->CurState, ps_RailRest);
}

TEST(WeaponSelect, WeaponOKReplacesInOrder)
{
    struct Case {
        const char *what;
        std::vector<std::pair<int, int>> owned;  // weapon, ammunition
        int want;
    };
    const std::vector<Case> cases = {
        {"first with ammunition after the riot gun", {{WPN_SHOTGUN, 0}, {WPN_RAIL, 4}, {WPN_STAR, 9}}, WPN_RAIL},
        {"riot gun first", {{WPN_SHOTGUN, 3}, {WPN_RAIL, 4}}, WPN_SHOTGUN},
        {"stars late in the order", {{WPN_STAR, 9}, {WPN_HEART, 0}}, WPN_STAR},
        {"nothing left: the sword", {{WPN_SHOTGUN, 0}}, WPN_SWORD},
    };
    for (const Case &c : cases) {
        Room r;
        r.give(WPN_GRENADE, 1);
        r.press(6);
        r.settle();
        ASSERT_EQ(r.weaponnum(), WPN_GRENADE);
        EXPECT_TRUE(WeaponOK(r.pp)) << c.what;
        for (auto [w, a] : c.owned) r.give(w, a);
        r.pp->WpnAmmo[WPN_GRENADE] = 0;
        EXPECT_FALSE(WeaponOK(r.pp)) << c.what;
        EXPECT_EQ(r.weaponnum(), c.want) << c.what;
        if (c.want != WPN_SWORD) { EXPECT_EQ(r.pp->CurWpn, r.pp->Wpn[c.want]) << c.what; }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Animations

TEST(WeaponAnim, StarsThrowWhileFireIsHeld)
{
    Room r;
    r.give(WPN_STAR, 60);
    r.press(2);
    r.settle();
    ASSERT_EQ(r.pp->CurWpn->CurState, ps_StarRest);
    EXPECT_EQ(PanelY(r.pp->CurWpn), 208);
    int thrown = 0;
    for (int i = 0; i < 60; i++) {
        const int before = r.pp->WpnAmmo[WPN_STAR];
        r.step(1u << 17);
        thrown += before - r.pp->WpnAmmo[WPN_STAR];
    }
    EXPECT_GE(thrown, 6);  // at least two throws (three stars each)
    for (int i = 0; i < 40; i++) r.step(0);
    EXPECT_EQ(r.pp->CurWpn->CurState, ps_StarRest);
}

// Fire held on an empty missile launcher puts it away for the next weapon and leaves the warheads as they were.
TEST(WeaponAnim, EmptyMissileLauncherWithFireHeldKeepsTheWarheadCount)
{
    for (int nukes : {0, 2}) {
        SCOPED_TRACE(nukes);
        Room r;
        r.give(WPN_MICRO, 1);
        r.give(WPN_SHOTGUN, 10);
        r.press(5);
        r.settle();
        ASSERT_EQ(r.pp->CurWpn, r.pp->Wpn[WPN_MICRO]);
        ASSERT_EQ(r.pp->WpnRocketType, 0);
        r.pp->WpnAmmo[WPN_MICRO] = 0;
        r.pp->WpnRocketNuke = (uint8_t)nukes;
        for (int i = 0; i < 6; i++) r.step(1u << 17);
        EXPECT_EQ(r.pp->WpnRocketNuke, nukes);
        EXPECT_EQ(r.weaponnum(), WPN_SHOTGUN) << "the next weapon comes up";
    }
}

// The riot gun in automatic mode: one press fires on by itself down to a multiple of 4 shells, then reloads;
// in normal mode one press is one shot.
TEST(WeaponAnim, RiotGunBurstRunsToAMultipleOfFourThenReloads)
{
    struct Case {
        int mode, shells, wantleft;
    } cases[] = {{1, 11, 8}, {1, 9, 8}, {0, 11, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.shells);
        Room r;
        r.give(WPN_SHOTGUN, c.shells);
        r.press(3);
        r.settle();
        PanelSpriteRec *gun = r.pp->CurWpn;
        ASSERT_EQ(gun->CurState, ps_ShotgunRest);
        r.pp->WpnShotgunType = (uint8_t)c.mode;
        r.step(1u << 17);  // one press
        bool reloaded = false;
        for (int i = 0; i < 200; i++) {
            r.step(0);
            reloaded |= gun->CurState >= ps_ShotgunReload && gun->CurState < ps_ShotgunReload + 6;
        }
        EXPECT_EQ(r.pp->WpnAmmo[WPN_SHOTGUN], c.wantleft);
        EXPECT_EQ(reloaded, c.wantleft % 4 == 0) << "a reload at a multiple of 4";
        EXPECT_EQ(gun->CurState, ps_ShotgunRest) << "and back at rest";
    }
}

// The flame weapon's ring and napalm need more than 9 rounds: with 9 or fewer a shot falls back to the fireball.
TEST(WeaponAnim, FlameWeaponFallsBackToTheFireballAtNineRounds)
{
    struct Case {
        int type, rounds, wanttype;
        const PanelStateRec *attack;
    } cases[] = {
        {1, 10, 1, ps_HotheadRing},
        {1, 9, 0, ps_HotheadAttack},
        {2, 9, 0, ps_HotheadAttack},
        {2, 40, 2, ps_HotheadNapalm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.rounds);
        Room r;
        r.give(WPN_HOTHEAD, 40);
        r.press(9);
        r.settle();
        PanelSpriteRec *gun = r.pp->CurWpn;
        ASSERT_EQ(gun, r.pp->Wpn[WPN_HOTHEAD]);
        r.pp->WpnFlameType = (uint8_t)c.type;
        r.settle(20);  // the rest state of the mode
        r.pp->WpnAmmo[WPN_HOTHEAD] = (int16_t)c.rounds;
        const PanelStateRec *seen = nullptr;
        for (int i = 0; i < 10 && !seen; i++) {
            r.step(1u << 17);
            for (const PanelStateRec *t : {ps_HotheadAttack, ps_HotheadRing, ps_HotheadNapalm})
                if (gun->CurState >= t && gun->CurState < t + 3) seen = t;
        }
        EXPECT_EQ(r.pp->WpnFlameType, c.wanttype);
        EXPECT_EQ(seen, c.attack);
    }
}

TEST(WeaponAnim, HolsterAndBringBack)
{
    Room r;
    r.give(WPN_RAIL, 10);
    r.press(8);
    r.settle();
    PanelSpriteRec *rail = r.pp->CurWpn;
    r.step(1u << 30);
    EXPECT_EQ(rail->CurState, ps_RailHide);
    for (int i = 0; i < 60; i++) r.step(1u << 30);  // held: stays hidden
    EXPECT_EQ(rail->CurState, ps_RailHide);
    EXPECT_GE(PanelY(rail), 200);
    r.step(0);
    r.step(1u << 30);
    EXPECT_EQ(rail->CurState, ps_PresentRail);
    r.settle();
    EXPECT_EQ(PanelY(rail), 200);

    // Hidden again, fire brings it back and it shoots as soon as it rests.
    r.step(0);
    r.step(1u << 30);
    for (int i = 0; i < 60; i++) r.step(0);
    ASSERT_EQ(rail->CurState, ps_RailHide);
    r.step(1u << 17);
    EXPECT_TRUE(rail->Flags & PANF_FIRE_ON_UNHIDE);
    for (int i = 0; i < 60 && rail->CurState != &ps_RailFire[0] &&
                    !(rail->CurState > ps_RailFire && rail->CurState < ps_RailFire + 30);
         i++)
        r.step(0);
    EXPECT_TRUE(rail->CurState >= ps_RailFire && rail->CurState < ps_RailFire + 30);
}

TEST(WeaponAnim, HeartAttacksOncePerPress)
{
    Room r;
    r.give(WPN_HEART, 5);
    r.press(10);
    r.settle();
    PanelSpriteRec *h = r.pp->CurWpn;
    int attacks = 0;
    const PanelStateRec *last = nullptr;
    for (int i = 0; i < 300; i++) {
        r.step(1u << 17);
        if (h->CurState >= ps_HeartAttack && h->CurState < ps_HeartAttack + 8 &&
            !(last >= ps_HeartAttack && last < ps_HeartAttack + 8))
            attacks++;
        last = h->CurState;
    }
    EXPECT_EQ(attacks, 1);
}

// A drop of heart blood rises, turns and falls under one gravity: 8000 a tick, the turn's extra 8000 once.
TEST(WeaponAnim, HeartBloodFallsAtOneGravity)
{
    Room r;
    PanelSpriteRec *d = pSpawnSprite(r.pp, ps_HeartBlood, 64, 160, 100);
    ASSERT_NE(d, nullptr);
    d->HorizSpeed = 0;
    d->VertAccel = 8000;
    d->VertSpeed = -12000;
    d->Flags = (d->Flags | PANF_JUMPING) & ~PANF_FALLING;
    std::vector<int32_t> speeds;
    for (int i = 0; i < 4; i++) {
        const int32_t y0 = d->ScreenY;
        pSpriteControl(r.pp);
        speeds.push_back(d->VertSpeed);
        EXPECT_EQ(d->ScreenY - y0, d->VertSpeed * 3) << i;
    }
    EXPECT_EQ(speeds, (std::vector<int32_t>{-4000, 12000, 20000, 28000}));
    EXPECT_TRUE(d->Flags & PANF_FALLING);
}

// ---------------------------------------------------------------------------------------------------------------
// The uzi pair, fists, sword and idle hands

int entryof(const PanelSpriteRec *psp, const PanelStateRec *table)
{
    int entry = -1;
    const char *name = WeaponStateName(psp->CurState, &entry);
    int want = -1;
    return std::string(name) == WeaponStateName(table, &want) ? entry : -1;
}

// The ammunition each time a reload starts while fire is held from a full load of 200 rounds.
std::vector<int> uzireloads(bool two, int reloads, bool *pairback)
{
    Room r;
    r.give(WPN_UZI, 200);
    if (two) r.pp->Flags |= P_TWO_UZI;
    r.press(4);
    r.settle();
    EXPECT_EQ(r.pp->CurWpn, r.pp->Wpn[WPN_UZI]);
    if (two) { EXPECT_NE(r.pp->CurWpn->Partner, nullptr) << "the second uzi comes up with the first"; }
    std::vector<int> at;
    bool wasreloading = false;
    for (int i = 0; i < 4000 && (int)at.size() < reloads; i++) {
        r.step(1u << 17);
        const bool reloading = r.pp->WpnUziType > 2;
        if (reloading && !wasreloading) at.push_back(r.pp->WpnAmmo[WPN_UZI]);
        wasreloading = reloading;
    }
    if (pairback) {
        // Released: the reload runs out and, with two owned, the pair stands again.
        *pairback = false;
        for (int i = 0; i < 800 && !*pairback; i++) {
            r.step(0);
            *pairback = r.pp->CurWpn && r.pp->CurWpn->Partner && r.pp->WpnUziType <= 2 &&
                        r.pp->CurWpn->CurState == &ps_FireUzi[0] && r.pp->CurWpn->Partner->CurState == &ps_FireUzi2[0];
        }
    }
    return at;
}

TEST(UziPair, ReloadAfterEachClip)
{
    EXPECT_EQ(uzireloads(false, 3, nullptr), (std::vector<int>{150, 100, 50}));
    bool back = false;
    EXPECT_EQ(uzireloads(true, 1, &back), (std::vector<int>{100}));
    EXPECT_TRUE(back);
}

TEST(UziPair, ThreeShotsInACycleFromRestAndKeyFourTogglesTheSecond)
{
    Room r;
    r.give(WPN_UZI, 200);
    r.press(4);
    r.settle();
    PanelSpriteRec *uzi = r.pp->CurWpn;
    ASSERT_EQ(uzi->CurState, &ps_FireUzi[0]);
    int last = 0;
    for (int i = 0; i < 40; i++) {
        r.step(1u << 17);
        const int e = entryof(uzi, ps_FireUzi);
        if (e < last) break;  // round to the start of the table
        last = e;
    }
    EXPECT_EQ(r.pp->WpnAmmo[WPN_UZI], 197);

    // With a second uzi owned, key 4 puts it away and brings it back; no weapon goes down for it.
    Room t;
    t.give(WPN_UZI, 200);
    t.pp->Flags |= P_TWO_UZI;
    t.press(4);
    t.settle();
    PanelSpriteRec *first = t.pp->CurWpn;
    ASSERT_NE(first->Partner, nullptr);
    t.press(4);
    EXPECT_FALSE(t.pp->Flags & P_HOLSTERED);
    for (int i = 0; i < 60 && first->Partner; i++) t.step(0);
    EXPECT_EQ(first->Partner, nullptr);
    EXPECT_EQ(t.pp->CurWpn, first);
    t.press(4);
    ASSERT_NE(first->Partner, nullptr);
    EXPECT_EQ(first->Partner->CurState, ps_PresentUzi2);
}

// Held fire: the cycle from rest shoots three times; every later cycle re-enters at the fire entry from the quick
// rest at its end, and the stepping moves past the first shot's quick entry, so it shoots twice.
TEST(UziPair, HeldFireShootsThreeThenTwoPerCycle)
{
    Room r;
    r.give(WPN_UZI, 200);
    r.press(4);
    r.settle();
    PanelSpriteRec *uzi = r.pp->CurWpn;
    std::vector<int> shots;
    int last = 0, before = r.pp->WpnAmmo[WPN_UZI];
    for (int i = 0; i < 60 && shots.size() < 4; i++) {
        r.step(1u << 17);
        const int e = entryof(uzi, ps_FireUzi);
        if (e < last) {
            shots.push_back(before - r.pp->WpnAmmo[WPN_UZI]);
            before = r.pp->WpnAmmo[WPN_UZI];
        }
        last = e;
    }
    EXPECT_EQ(shots, (std::vector<int>{3, 2, 2, 2}));
}

// A weapon switch while the left uzi reloads alone: its flying magazine and reloading hand slide off on their own.
TEST(UziPair, PiecesOfAReloadSlideAwayWhenTheUziGoes)
{
    Room r;
    r.give(WPN_UZI, 101);
    r.give(WPN_STAR, 30);
    r.pp->Flags |= P_TWO_UZI;
    r.press(4);
    r.settle();
    auto pieces = [&](bool orphaned) {
        int n = 0;
        PanelSpriteRec *head = reinterpret_cast<PanelSpriteRec *>(&r.pp->PanelSpriteList);
        for (PanelSpriteRec *o = head->NextSprite; o != head; o = o->NextSprite) {
            if (orphaned) n += !o->CurState && o->TickFunc && (o->FixedPic == 2005 || o->FixedPic == 2007);
            else n += o->CurState == ps_UziClip || o->CurState == &ps_UziReload[0] || o->CurState == &ps_UziReload[1];
        }
        return n;
    };
    // Fire through the pair's reload until the left uzi, alone, has its magazine out.
    bool leftalone = false;
    for (int i = 0; i < 2000 && !(leftalone && pieces(false)); i++) {
        r.step(1u << 17);
        leftalone = r.pp->CurWpn && (r.pp->CurWpn->Flags & PANF_UZI_SECOND) && !r.pp->CurWpn->Partner;
    }
    ASSERT_TRUE(leftalone);
    ASSERT_GT(pieces(false), 0);
    r.press(2);
    EXPECT_EQ(pieces(false), 0);
    EXPECT_GT(pieces(true), 0);
    for (int i = 0; i < 60 && pieces(true); i++) r.step(0);
    EXPECT_EQ(pieces(true), 0);
}

// A room with an enemy standing in front of the player.
int16_t enemyahead(Room &r, int dist)
{
    const int16_t me = r.pp->PlayerSprite;
    for (int p = 1000; p < 1300; p++) gamesim::settile(p, 32, 64);
    gamesim::settile(sprite[me].picnum, 32, 64);  // the body shows the ninja's run picture until it animates
    r.pp->Ang = 0;
    const int16_t s = SpawnSprite(STAT_ENEMY, 1, nullptr, r.room, r.pp->PosX + dist, r.pp->PosY, sprite[me].z, 1024, 0);
    User[s]->Health = User[s]->MaxHealth = 1000;
    sprite[s].extra |= 0x800;
    sprite[s].cstat |= 0x101;
    sprite[s].clipdist = 8;
    sprite[s].picnum = sprite[me].picnum;
    return s;
}

TEST(Fists, AlternateHandsWhileFireIsHeldAndPunchHurts)
{
    Room r;
    r.give(WPN_FIST, 30);
    const int16_t victim = enemyahead(r, 600);
    r.step(14);
    r.step(0);
    r.settle();
    ASSERT_EQ(r.pp->CurWpn, r.pp->Wpn[WPN_FIST]);
    PanelSpriteRec *f = r.pp->CurWpn;
    int right = 0, left = 0, rests = 0;
    int prev = -1;
    for (int i = 0; i < 1500; i++) {
        r.step(1u << 17);
        const int e = entryof(f, ps_FistSwing);
        if (e < 0) rests++;
        if (e == 3 && prev != 3) right++;
        if (e == 7 && prev != 7) left++;
        prev = e;
    }
    EXPECT_GT(right, 3);
    EXPECT_GT(left, 3);
    EXPECT_LE(rests, 2) << "a held punch never goes back to rest";
    EXPECT_LT(User[victim]->Health, 1000) << "the punches take health off the enemy in front";
    // Released: the fist comes back up from below and rests.
    r.settle(400);
    EXPECT_EQ(f->CurState, f->IdleState);
    EXPECT_EQ(PanelY(f), 200);
}

TEST(Sword, StrokesAlternateAndTheBlurFades)
{
    Room r;
    r.give(WPN_SWORD, 30);
    r.step(15);
    r.step(0);
    r.settle();
    ASSERT_EQ(r.pp->CurWpn, r.pp->Wpn[WPN_SWORD]);
    PanelSpriteRec *sw = r.pp->CurWpn;
    bool sawleft = false, sawblur = false;
    for (int i = 0; i < 400; i++) {
        r.step(1u << 17);
        if (entryof(sw, ps_SwordSwing) >= 5) sawleft = true;
        PanelSpriteRec *head = reinterpret_cast<PanelSpriteRec *>(&r.pp->PanelSpriteList);
        for (PanelSpriteRec *o = head->NextSprite; o != head; o = o->NextSprite)
            if (!o->CurState && o->TickFunc && o->FixedPic >= 2080 && o->FixedPic <= 2083) sawblur = true;
    }
    EXPECT_TRUE(sawleft);
    EXPECT_EQ(sawblur, true) << "tilts of 200 and below leave blur copies";
    r.settle(400);
    EXPECT_EQ(sw->CurState, ps_SwordRest);
    // The copies are gone a few ticks after the stroke.
    int copies = 0;
    PanelSpriteRec *head = reinterpret_cast<PanelSpriteRec *>(&r.pp->PanelSpriteList);
    for (PanelSpriteRec *o = head->NextSprite; o != head; o = o->NextSprite)
        copies += o != sw && o->FixedPic >= 2080 && o->FixedPic <= 2083;
    EXPECT_EQ(copies, 0);
}

TEST(IdleHands, ChopsticksAfterThirtyIdleSecondsGoneAtFirstInput)
{
    Room r;
    r.pp->Flags &= ~(P_FALLING | P_CLIMBING | P_DIVING);
    ChopTics = 0;
    auto tick = [&](uint32_t bits, int32_t vel) {
        r.pp->Input = InputPacketRec{};
        r.pp->Input.bits = bits;
        r.pp->Input.vel = (int16_t)vel;
        ChopsCheck(r.pp);
        pSpriteControl(r.pp);
    };
    for (int i = 0; i < 1199; i++) tick(0, 0);
    EXPECT_EQ(r.pp->Chops, nullptr) << "not before 30 seconds";
    tick(0, 0);
    tick(0, 0);
    ASSERT_NE(r.pp->Chops, nullptr);
    EXPECT_TRUE(r.pp->Flags & P_WEAPON_LOCKED);
    // The hands come up to the bottom of the view, click the sticks and go down again.
    int top = 1000;
    for (int i = 0; i < 100 && r.pp->Chops; i++) {
        tick(0, 0);
        if (r.pp->Chops) top = std::min(top, (int)PanelY(r.pp->Chops));
    }
    EXPECT_EQ(top, 200);
    ASSERT_NE(r.pp->Chops, nullptr);
    tick(0, 100);
    EXPECT_FALSE(r.pp->Flags & P_WEAPON_LOCKED);
    for (int i = 0; i < 20 && r.pp->Chops; i++) tick(0, 100);
    EXPECT_EQ(r.pp->Chops, nullptr);
}

}  // namespace
