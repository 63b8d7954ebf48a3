// Items: the pick-up kinds and their state tables, keys, respawn coins, item spawn spots and dropped items.
#include "items.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "mmulti.h"

#include "bunny.h"
#include "settings.h"
#include "gamebase.h"
#include "inv.h"
#include "jweapon.h"
#include "netrules.h"
#include "palette.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "rooms.h"
#include "sounds.h"
#include "text.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"

#include <cstdio>

// Item IDs double as tile numbers: SpawnSprite gets the ID where a picture is wanted, and GiveItem
// switches on User's ID. The two uzi tiles, 1797 and 1807, give the same weapon.
#define ID_UZI                 1797
#define ID_UZI_FLOOR           1807
#define ID_FLAG                2520
#define ID_ARMOR               3030
#define ID_COIN                2440
// Both armours share ID_ARMOR, so the sprite's palette alone tells them apart. GiveItem treats any
// palette other than this one as light armour.
#define PAL_HEAVY_ARMOR        19
#define PAL_LIGHT_ARMOR        17
#define HITAG_FLAG_NO_DETONATE 1003
// Counted down by 12 in each DoGet call, so a hidden item returns on its 300th call (3600 / 12).
// The value has to fit the int16_t WaitTics.
#define ITEM_RESPAWN_TICS      3600
#define SECTFX_NONE            0

// Bits 6 and 7 of picanm hold the engine's own tile animation type. With them cleared, the picture
// shown is the one the state table names and the engine does not cycle on from it. The table is
// global, so this affects each sprite that uses the tile.
static void clearanimbits(int16_t pic)
{
    if (pic >= 0 && pic < MAXTILES) picanm[pic] &= ~0xC0;
}
// A freed sprite has statnum MAXSTATUS in the Build engine, so this tells whether a slot is still
// in use after a call that may have killed it.
static bool live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
static bool islocal(const PlayerRec *pp) { return pp == &Player[myconnectindex]; }

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define ONE(name, pic, tics) const StateRec name[1] = {{pic, tics, DoGet, &name[0]}}

// A still item is one state that names itself as its successor, with DoGet as its action. Pick-up
// detection therefore runs from the state table, and an item without a DoGet state could not be
// taken.
ONE(s_RepairKit, 1813, 1100);
ONE(s_GoldSkelKey, 1765, 100);
ONE(s_SilverSkelKey, 1769, 100);
ONE(s_BronzeSkelKey, 1773, 100);
ONE(s_RedSkelKey, 1777, 100);
ONE(s_RedKey, 1770, 100);
ONE(s_RedCard, 1771, 100);
ONE(s_BlueKey, 1766, 100);
ONE(s_BlueCard, 1767, 100);
ONE(s_GreenKey, 1774, 100);
ONE(s_GreenCard, 1775, 100);
ONE(s_YellowKey, 1778, 100);
ONE(s_YellowCard, 1779, 100);

// The order is a contract: SpotMake indexes this with spot code - 1, SpotKeyPal runs parallel to
// it, and KeyEntryOfPic returns indices into it. Reordering one means reordering all three.
const StateRec *const s_Key[12] = {s_RedKey,      s_BlueKey,       s_GreenKey,      s_YellowKey,
                                   s_RedCard,     s_BlueCard,      s_GreenCard,     s_YellowCard,
                                   s_GoldSkelKey, s_SilverSkelKey, s_BronzeSkelKey, s_RedSkelKey};

// Eight frames in a ring. The three coins must keep the same length, because DoCoin carries the
// frame index from one table to the next when the colour changes. The shorter tics of the later
// coins make them spin faster.
#define COIN(name, pic, tics)                                                                                          \
    const StateRec name[8] = {{pic, tics, DoCoin, &name[1]},     {pic + 1, tics, DoCoin, &name[2]},                    \
                              {pic + 2, tics, DoCoin, &name[3]}, {pic + 3, tics, DoCoin, &name[4]},                    \
                              {pic + 4, tics, DoCoin, &name[5]}, {pic + 5, tics, DoCoin, &name[6]},                    \
                              {pic + 6, tics, DoCoin, &name[7]}, {pic + 7, tics, DoCoin, &name[0]}}
COIN(s_RedCoin, 2440, 10);
COIN(s_YellowCoin, 2450, 8);
COIN(s_GreenCoin, 2460, 6);

ONE(s_IconStar, 1793, 100);
ONE(s_IconUzi, 1797, 100);
ONE(s_IconLgUziAmmo, 1799, 100);
ONE(s_IconUziFloor, 1807, 100);
ONE(s_IconRocket, 1843, 100);
ONE(s_IconLgRocket, 1796, 100);
ONE(s_IconShotgun, 1794, 100);
ONE(s_IconLgShotshell, 1823, 100);
ONE(s_IconAutoRiot, 1822, 100);
ONE(s_IconGrenadeLauncher, 1817, 100);
ONE(s_IconLgGrenade, 1831, 100);
ONE(s_IconLgMine, 1842, 100);
ONE(s_IconGuardHead, 1814, 15);
const StateRec s_IconFireballLgAmmo[3] = {{3035, 12, DoGet, &s_IconFireballLgAmmo[1]},
                                          {3036, 12, DoGet, &s_IconFireballLgAmmo[2]},
                                          {3037, 12, DoGet, &s_IconFireballLgAmmo[0]}};
const StateRec s_IconHeart[2] = {{1824, 25, DoGet, &s_IconHeart[1]}, {1825, 25, DoGet, &s_IconHeart[0]}};
const StateRec s_IconHeartLgAmmo[2] = {{1820, 12, DoGet, &s_IconHeartLgAmmo[1]},
                                       {1821, 12, DoGet, &s_IconHeartLgAmmo[0]}};
ONE(s_IconMicroGun, 1818, 100);
ONE(s_IconMicroBattery, 1800, 100);
ONE(s_IconRailGun, 1811, 100);
ONE(s_IconRailAmmo, 1812, 100);
// The modulo closes the ring: SPELL(15) names entry 0 as its successor.
#define SPELL(i)                                                                                                       \
    {                                                                                                                  \
        1880 + i, 8, DoGet, &s_IconSpell[(i + 1) % 16]                                                                 \
    }
const StateRec s_IconSpell[16] = {SPELL(0), SPELL(1), SPELL(2),  SPELL(3),  SPELL(4),  SPELL(5),  SPELL(6),  SPELL(7),
                                  SPELL(8), SPELL(9), SPELL(10), SPELL(11), SPELL(12), SPELL(13), SPELL(14), SPELL(15)};
ONE(s_IconArmor, 3030, 15);
ONE(s_IconMedkit, 1803, 15);
ONE(s_IconChemBomb, 1808, 15);
ONE(s_IconFlashBomb, 1805, 15);
ONE(s_IconNuke, 1809, 15);
ONE(s_IconCaltrops, 1829, 15);
ONE(s_IconSmMedkit, 1802, 15);
ONE(s_IconBooster, 1810, 15);
ONE(s_IconHeatCard, 1819, 15);
ONE(s_IconCloak, 1804, 20);
#define FLY(i)                                                                                                         \
    {                                                                                                                  \
        1782 + i, 20, DoGet, &s_IconFly[(i + 1) % 8]                                                                   \
    }
const StateRec s_IconFly[8] = {FLY(0), FLY(1), FLY(2), FLY(3), FLY(4), FLY(5), FLY(6), FLY(7)};
ONE(s_IconNightVision, 3031, 20);
const StateRec s_IconFlag[3] = {
    {2520, 32, DoGet, &s_IconFlag[1]}, {2521, 32, DoGet, &s_IconFlag[2]}, {2522, 32, DoGet, &s_IconFlag[0]}};

namespace {
// Pairs an item's ID with the first state of its animation. For animated items only the first
// frame is listed, so 1824 is found but its second frame 1825 is not.
struct ItemKind {
    int16_t id;
    const StateRec *state;
};
}  // namespace

// Every item picture a map may hold, with its state table.
static const ItemKind ItemKinds[] = {
    {1793, s_IconStar},        {1794, s_IconShotgun},         {1797, s_IconUzi},      {1807, s_IconUziFloor},
    {1799, s_IconLgUziAmmo},   {1800, s_IconMicroBattery},    {1802, s_IconSmMedkit}, {1803, s_IconMedkit},
    {1804, s_IconCloak},       {1805, s_IconFlashBomb},       {1808, s_IconChemBomb}, {1809, s_IconNuke},
    {1810, s_IconBooster},     {1811, s_IconRailGun},         {1812, s_IconRailAmmo}, {1813, s_RepairKit},
    {1814, s_IconGuardHead},   {1817, s_IconGrenadeLauncher}, {1818, s_IconMicroGun}, {1819, s_IconHeatCard},
    {1820, s_IconHeartLgAmmo}, {1823, s_IconLgShotshell},     {1824, s_IconHeart},    {1829, s_IconCaltrops},
    {1831, s_IconLgGrenade},   {1842, s_IconLgMine},          {2520, s_IconFlag},     {3030, s_IconArmor},
    {3031, s_IconNightVision}, {3035, s_IconFireballLgAmmo},  {1782, s_IconFly},      {1796, s_IconLgRocket},
    {1822, s_IconAutoRiot},    {1843, s_IconRocket},          {1880, s_IconSpell},
};

// A linear search, with null for a picture that is not in the table. Key pictures are not in it
// either; KeyEntryOfPic together with s_Key covers those.
const StateRec *ItemState(int16_t pic)
{
    for (const ItemKind &k : ItemKinds)
        if (k.id == pic) return k.state;
    return nullptr;
}

// Index into s_Key for a key picture, or -1. Picture 1770 gives entry[5] = 0, which is s_RedKey.
// The gaps at 1768, 1772 and 1776 are -1 inside the table, so callers must test the result even
// for a picture within the range.
int16_t KeyEntryOfPic(int16_t pic)
{
    static const int8_t entry[15] = {8, 1, 5, -1, 9, 0, 4, -1, 10, 2, 6, -1, 11, 3, 7};
    return pic >= 1765 && pic <= 1779 ? entry[pic - 1765] : -1;
}

// Slot in HasKey, or -1 for anything that is not a key. A key and the card of the same colour
// share a slot: 1770 and 1771 both give 0, so holding one makes GiveItem refuse the other. The
// skeleton keys take slots 4 to 7.
int16_t KeyNumOfPic(int16_t pic)
{
    static const int8_t num[15] = {4, 1, 1, -1, 5, 0, 0, -1, 6, 2, 2, -1, 7, 3, 3};
    return pic >= 1765 && pic <= 1779 ? num[pic - 1765] : -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Item set-up, voices and the teleport flash

const int16_t PlayerGetItemVocs[4] = {267, 439, 438, 331};

// Needs a sprite that already has its User record. Clearing 0x101 removes the blocking and hitscan
// bits, so an item neither stops movement nor catches shots. Radius is added to the player's own
// in DoGet's distance test.
void IconDefault(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    change_sprite_stat(spritenum, STAT_ITEM);
    sprite[spritenum].cstat &= ~0x101;
    u->Radius = 650;
    DoActorZrange(spritenum);
}

void ChoosePlayerGetSound(PlayerRec *pp)
{
    // Only the machine whose player took the item plays the voice, and only there is the random
    // number drawn.
    if (!islocal(pp)) return;
    // The shift turns a number from 0 to 1023 into an index from 0 to 3: 700 >> 8 is 2, so sound
    // 438 plays.
    PlayerSound(PlayerGetItemVocs[StdRandomRange(1024) >> 8], &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}

int DoSpawnItemTeleporterEffect(spriterec *sp)
{
    // The flash is placed 3072 z units above the item, since z grows downwards in Build. When no
    // sprite is free the effect is simply left out.
    const int16_t e =
        SpawnSprite(STAT_MISSILE, 0, s_TeleportEffect, sp->sectnum, sp->x, sp->y, sp->z - 3072, sp->ang, 0);
    if (e < 0) return 0;
    spriterec *ep = &sprite[e];
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = 36;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Removal after a pick-up

static bool dmorbots(void) { return gNet.GameType == MULTI_GAME_COMMBAT || gNet.GameType == MULTI_GAME_AI_BOTS; }
// Marks items made by SpotMake's table, drops among them. The removal functions delete such items
// in a network game, where they hide or leave others. The User record must exist.
static bool frommatch(int16_t s) { return (User[s]->Flags2 & U2_FROM_MATCH) != 0; }

// Hides a taken item until it comes back; with the spawn markers on, a coin beside it counts the time down.
static void HideItem(int16_t s, bool coin)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    u->WaitTics = ITEM_RESPAWN_TICS;
    // The invisible bit serves as the hidden state itself: DoGet tests it to decide between
    // counting down and looking for players, so nothing else may set it on an item without also
    // setting WaitTics.
    sp->cstat |= (int16_t)0x8000;
    if (!gNet.SpawnMarkers || !coin) return;
    const int16_t c = SpawnSprite(STAT_ITEM, ID_COIN, s_RedCoin, sp->sectnum, sp->x, sp->y, sp->z, 0, 0);
    if (c < 0) return;
    sprite[c].shade = -20;
    // The coin starts one step ahead of its item, at 3588 instead of 3600. It needs 299 steps to
    // run out and the item 300, so the coin is due to go before the item shows again.
    User[c]->WaitTics = (int16_t)(u->WaitTics - 12);
}

// In a cooperative game, and in a deathmatch with NoRespawn, a weapon that is not from a match
// stays in view for the others. MayTakeWeapon is what keeps one player from taking it again and
// again, so the two conditions must change together.
int KillGetWeapon(int16_t s)
{
    switch (gNet.GameType) {
    case MULTI_GAME_NONE: KillSprite(s); break;
    case MULTI_GAME_COMMBAT:
    case MULTI_GAME_AI_BOTS:
        if (frommatch(s)) KillSprite(s);
        else if (!gNet.NoRespawn) HideItem(s, true);
        break;
    case MULTI_GAME_COOPERATIVE:
        if (frommatch(s)) KillSprite(s);
        break;
    default: break;
    }
    return 0;
}

// Unlike a weapon, ammunition does not stay behind: with NoRespawn it is killed, and in a
// cooperative game the first player to take it has it.
int KillGetAmmo(int16_t s)
{
    switch (gNet.GameType) {
    case MULTI_GAME_NONE:
    case MULTI_GAME_COOPERATIVE: KillSprite(s); break;
    case MULTI_GAME_COMMBAT:
    case MULTI_GAME_AI_BOTS:
        if (!frommatch(s) && !gNet.NoRespawn) HideItem(s, true);
        else KillSprite(s);
        break;
    default: break;
    }
    return 0;
}

// Here NoRespawn is not consulted, so in a deathmatch anything not from a match comes back. The
// hitag test leaves out the countdown coin for a flag marked HITAG_FLAG_NO_DETONATE.
int KillGet(int16_t s)
{
    switch (gNet.GameType) {
    case MULTI_GAME_NONE:
    case MULTI_GAME_COOPERATIVE: KillSprite(s); break;
    case MULTI_GAME_COMMBAT:
    case MULTI_GAME_AI_BOTS:
        if (!frommatch(s)) HideItem(s, sprite[s].hitag != HITAG_FLAG_NO_DETONATE);
        else KillSprite(s);
        break;
    default: break;
    }
    return 0;
}

// Health and armour pick-ups go for good in a deathmatch without respawning.
static void KillGetHealth(int16_t s)
{
    if (gNet.GameType == MULTI_GAME_COMMBAT && gNet.NoRespawn) KillSprite(s);
    else KillGet(s);
}

// ---------------------------------------------------------------------------------------------------------------
// The respawn coin

int DoCoin(int16_t s)
{
    UserRec *u = User[s];
    u->WaitTics = (int16_t)(u->WaitTics - 12);
    if (u->WaitTics < 1) {
        KillSprite(s);
        return 1;
    }
    // Each colour covers a third of the wait: red down to 2400, yellow from 2399 to 1200, green
    // from 1199. Starting at 3588 in steps of 12, the first yellow value is 2388 and the first
    // green one 1188.
    const StateRec *want = u->WaitTics <= 1199 ? s_GreenCoin : u->WaitTics <= 2399 ? s_YellowCoin : s_RedCoin;
    if (u->StateStart != want && u->State && u->StateStart) {
        // The offset into the old table is reused in the new one, so the coin keeps its turn while
        // changing colour. In frame 5 of red it goes on in frame 5 of yellow. An offset outside 0
        // to 7 falls back to the first frame.
        const ptrdiff_t frame = u->State - u->StateStart;
        u->State = want + (frame >= 0 && frame < 8 ? frame : 0);
        u->StateStart = want;
        u->Tics = 0;
        clearanimbits(want[0].Pic);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Pick-ups

// The common close of a pick-up: the tint, and for the local player the sound at the item.
static void PickupFeedback(PlayerRec *pp, spriterec *sp, int32_t sound)
{
    SetFadeAmt(pp, -8, 144);
    if (islocal(pp)) PlaySound(sound, &sp->x, &sp->y, &sp->z, 8);
}

// The network pick-up rule of weapons: where taken weapons stay for the others, each player takes one once (items
// from a match excepted). The picked bit is set for every player who may take it.
static bool MayTakeWeapon(PlayerRec *pp, int16_t s, int32_t weapon)
{
    const uint32_t bit = 1u << weapon;
    const bool once = gNet.GameType == MULTI_GAME_COOPERATIVE || (dmorbots() && gNet.NoRespawn);
    if (once && !frommatch(s) && (pp->WpnGotOnce & bit)) return false;
    pp->WpnGotOnce |= bit;
    return true;
}

// A player without a live body counts as holding the sword, which makes switchfrom answer yes for
// every limit.
static int32_t currentweapon(PlayerRec *pp)
{
    UserRec *pu = LiveUser(pp->PlayerSprite);
    return pu ? pu->WeaponNum : WPN_SWORD;
}
static bool owns(const PlayerRec *pp, int32_t weapon) { return (pp->WpnFlags & (1u << weapon)) != 0; }
// DamageData is indexed by weapon number here, so its first entries must stay in the order of the
// WPN_ constants.
static bool ammobelowmax(const PlayerRec *pp, int32_t weapon)
{
    return pp->WpnAmmo[weapon] < DamageData[weapon].max_ammo;
}
// The weapon switch after a new weapon: from the sword or any weapon numbered below the limit.
static bool switchfrom(PlayerRec *pp, int32_t below)
{
    // With the limit 3 used for the shotgun, a player holding weapon 2 changes over, while one
    // holding weapon 4 keeps it and only gains the shotgun.
    const int32_t cur = currentweapon(pp);
    return cur == WPN_SWORD || cur < below;
}
static void voice330(PlayerRec *pp)
{
    if (islocal(pp) && StdRandomRange(1000) > 800) PlayerSound(330, &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);
}

// A weapon pick-up; false when the player does not take it.
static bool GetWeapon(PlayerRec *pp, int16_t s, int32_t weapon)
{
    // The order matters. All refusals come first and leave the item in place. Message, ammunition
    // and sound follow while the sprite is still there, then KillGetWeapon may delete it, and the
    // last switch works on the player alone. Reading sp after that call would read a freed sprite.
    spriterec *sp = &sprite[s];
    if (!MayTakeWeapon(pp, s, weapon)) return false;
    // Taken before any flag changes, because both switches below need to know what the player
    // owned on arrival. A weapon that is new to the player is accepted even with full ammunition,
    // stars and sticky bombs excepted.
    const bool had = owns(pp, weapon);
    // Stars and sticky bombs are ammunition as much as weapons: owning them does not let the player take more.
    if ((weapon == WPN_STAR || weapon == WPN_MINE || had) && !ammobelowmax(pp, weapon)) return false;

    PutStringInfo(pp, DamageData[weapon].weapon_name);
    PlayerUpdateAmmo(pp, (int16_t)weapon, DamageData[weapon].weapon_pickup);
    PickupFeedback(pp, sp, 54);
    bool seconduzi = false;
    switch (weapon) {
    case WPN_SHOTGUN:
    case WPN_MICRO:
    case WPN_MINE: ChoosePlayerGetSound(pp); break;
    case WPN_UZI:
        if (!had) ChoosePlayerGetSound(pp);
        else if (!(pp->Flags & P_TWO_UZI)) {
            // Remembered for the second switch, which sets the flags. The second uzi needs one
            // already owned and P_TWO_UZI not yet set; a third one gives ammunition only and
            // leaves by the inner break, without a weapon switch.
            seconduzi = true;
            if (islocal(pp)) PlayerSound(445, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
        }
        break;
    case WPN_GRENADE:
    case WPN_HOTHEAD:
    case WPN_HEART: voice330(pp); break;
    case WPN_RAIL:
        if (islocal(pp)) PlayerSound(StdRandomRange(1000) < 701 ? 451 : 330, &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);
        break;
    default: break;
    }
    KillGetWeapon(s);

    switch (weapon) {
    case WPN_STAR:
        if (!had) {
            pp->WpnFlags |= 1u << WPN_STAR;
            // Stars are raised only over a weapon numbered higher than they are, the reverse of
            // the switchfrom rule used for the others.
            if (currentweapon(pp) > WPN_STAR) InitWeaponStar(pp);
        }
        break;
    case WPN_SHOTGUN:
        if (!had) {
            pp->WpnFlags |= 1u << WPN_SHOTGUN;
            if (switchfrom(pp, 3)) InitWeaponShotgun(pp);
        }
        break;
    case WPN_UZI:
        if (!had) {
            pp->WpnFlags |= 1u << WPN_UZI;
            pp->Flags |= P_UZI_TAKEN;
        } else if (seconduzi) {
            pp->Flags |= P_UZI_TAKEN | P_TWO_UZI;
            pp->WpnUziType = 0;
        } else {
            break;
        }
        if (switchfrom(pp, 4)) InitWeaponUzi(pp);
        break;
    case WPN_MICRO:
        // From here on, except for the guardian head's flags, ownership is not tested: setting the
        // bit again changes nothing, and a repeated pick-up can still bring the weapon up if a
        // lower one is in hand.
        pp->WpnFlags |= 1u << WPN_MICRO;
        if (switchfrom(pp, 5)) InitWeaponMicro(pp);
        break;
    case WPN_GRENADE:
        pp->WpnFlags |= 1u << WPN_GRENADE;
        if (switchfrom(pp, 6)) InitWeaponGrenade(pp);
        break;
    case WPN_MINE:
        pp->WpnFlags |= 1u << WPN_MINE;
        if (switchfrom(pp, 7)) InitWeaponMine(pp);
        break;
    case WPN_RAIL:
        pp->WpnFlags |= 1u << WPN_RAIL;
        if (switchfrom(pp, 8)) InitWeaponRail(pp);
        break;
    case WPN_HOTHEAD:
        // The guardian head brings its three fire modes.
        if (!had) pp->WpnFlags |= (1u << WPN_HOTHEAD) | (1u << WPN_NAPALM) | (1u << WPN_RING);
        if (switchfrom(pp, 9)) InitWeaponHothead(pp);
        break;
    case WPN_HEART:
        pp->WpnFlags |= 1u << WPN_HEART;
        if (switchfrom(pp, 10)) InitWeaponHeart(pp);
        break;
    default: break;
    }
    return true;
}

// Owning the weapon is not required, so ammunition can be gathered before the weapon is found. A
// full player leaves the item for others.
static bool GetAmmo(PlayerRec *pp, int16_t s, int32_t weapon)
{
    if (!ammobelowmax(pp, weapon)) return false;
    PutStringInfo(pp, DamageData[weapon].ammo_name);
    PlayerUpdateAmmo(pp, (int16_t)weapon, DamageData[weapon].ammo_pickup);
    PickupFeedback(pp, &sprite[s], 54);
    KillGetAmmo(s);
    return true;
}

// The missile launcher's panel sprite when it is the one in hand.
static PanelSpriteRec *microinhand(PlayerRec *pp)
{
    // Callers use the result to change overlays on the panel, so null means there is nothing on
    // screen to update. The stored rocket counts are set whether or not the launcher is in hand.
    PanelSpriteRec *psp = pp->Wpn[WPN_MICRO];
    return psp && psp == pp->CurWpn ? psp : nullptr;
}

// Inventory items held as one with a charge (medkit, repair kit, smoke bomb, goggles).
static bool GetCharged(PlayerRec *pp, int16_t s, int32_t item, int32_t decl, bool staysincoop)
{
    // A new item is refused only at full charge. Otherwise the charge is replaced, not added: a
    // medkit at 40 percent takes the declared amount and the 40 is lost.
    if (pp->InventoryAmount[item] && pp->InventoryPercent[item] >= 100) return false;
    PutStringInfo(pp, InventoryDecls[decl].name);
    pp->InventoryAmount[item] = 1;
    pp->InventoryPercent[item] = (int16_t)InventoryDecls[decl].amount;
    PlayerUpdateInventory(pp, (int16_t)item);
    PickupFeedback(pp, &sprite[s], 54);
    // Item 0 is the medkit, which follows the removal rule for health. The repair kit is the one
    // passed with staysincoop set, so in a cooperative game it stays where it lies for the other
    // players.
    if (item == 0) KillGetHealth(s);
    else if (!(staysincoop && gNet.GameType == MULTI_GAME_COOPERATIVE)) KillGet(s);
    return true;
}

// Inventory items held by count (gas bombs, flash bombs, caltrops).
static bool GetCounted(PlayerRec *pp, int16_t s, int32_t item, int32_t decl, int32_t most, int32_t add)
{
    if (pp->InventoryAmount[item] >= most) return false;
    PutStringInfo(pp, InventoryDecls[decl].name);
    const int32_t n = pp->InventoryAmount[item] + add;
    // The sum is clamped before it is narrowed to int8_t. Caltrops come with add 3 and most 3, so
    // a player holding 1 reaches 4 and is set to 3.
    pp->InventoryAmount[item] = (int8_t)(n > most ? most : n);
    pp->InventoryPercent[item] = 0;
    PlayerUpdateInventory(pp, (int16_t)item);
    PickupFeedback(pp, &sprite[s], 54);
    KillGet(s);
    return true;
}

// Puts a second flag sprite on the player's body, while the one on the ground is left for the
// caller to remove. It must run before KillGet, since place, palette and hitag are read from the
// ground flag.
static void TakeFlag(PlayerRec *pp, int16_t s)
{
    spriterec *sp = &sprite[s];
    const int16_t body = pp->PlayerSprite;
    const int16_t f =
        SpawnSprite(STAT_ITEM, ID_FLAG, sp->hitag == HITAG_FLAG_NO_DETONATE ? s_CarryFlagNoDet : s_CarryFlag,
                    sp->sectnum, sp->x, sp->y, sp->z, 0, 0);
    if (f < 0) return;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    fp->shade = -20;
    fu->Counter = 0;
    // Clears the blocking bits so the carried flag cannot obstruct its carrier, and sets the
    // wall-aligned orientation.
    fp->cstat = (int16_t)((fp->cstat & ~0x101) | 0x10);
    fu->Attach = body;
    User[body]->Flags2 |= U2_HAS_CHILDREN;
    // The attachment height is the middle of the body, halfway between its top and bottom.
    fu->SaveZ = (SpriteTop(&sprite[body]) + SpriteBottom(&sprite[body])) / 2;
    fp->pal = sp->pal;
    fu->spal = sp->pal;
    SetOwner(body, f);
    // Keeps the sprite number of the flag on the ground, so the carried one can be traced back to
    // it.
    fu->KindFlag = s;
}

// Hands the item over to the player by its kind. The item may be gone or hidden afterwards.
static void GiveItem(PlayerRec *pp, int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    UserRec *pu = User[pp->PlayerSprite];
    // Keys are handled ahead of the switch because twelve pictures map onto eight slots. In a
    // cooperative game the key sprite stays, and the HasKey test keeps it from being taken again
    // on every later touch.
    const int16_t key = KeyNumOfPic(u->ID);
    if (key >= 0) {
        if (pp->HasKey[key]) return;
        PutStringInfo(pp, KeyMsg[key]);
        pp->HasKey[key] = 1;
        PickupFeedback(pp, sp, 53);
        PlayerUpdateKeys(pp);
        if (gNet.GameType != MULTI_GAME_COOPERATIVE) KillSprite(s);
        return;
    }
    switch (u->ID) {
    case 1793: GetWeapon(pp, s, WPN_STAR); return;
    case 1794: GetWeapon(pp, s, WPN_SHOTGUN); return;
    case ID_UZI:
    case ID_UZI_FLOOR: GetWeapon(pp, s, WPN_UZI); return;
    case 1818: GetWeapon(pp, s, WPN_MICRO); return;
    case 1817: GetWeapon(pp, s, WPN_GRENADE); return;
    case 1842: GetWeapon(pp, s, WPN_MINE); return;
    case 1811: GetWeapon(pp, s, WPN_RAIL); return;
    case 1814: GetWeapon(pp, s, WPN_HOTHEAD); return;
    case 1824: GetWeapon(pp, s, WPN_HEART); return;
    case 1823: GetAmmo(pp, s, WPN_SHOTGUN); return;
    case 1799: GetAmmo(pp, s, WPN_UZI); return;
    case 1800: GetAmmo(pp, s, WPN_MICRO); return;
    case 1831: GetAmmo(pp, s, WPN_GRENADE); return;
    case 1812: GetAmmo(pp, s, WPN_RAIL); return;
    case 3035: GetAmmo(pp, s, WPN_HOTHEAD); return;
    case 1820: GetAmmo(pp, s, WPN_HEART); return;
    case 1809: {
        // A single warhead can be held, so the pick-up is left lying until the first is used. The
        // panel flash is skipped when rocket type 2 is already selected.
        if (pp->WpnRocketNuke == 1) return;
        PutStringInfo(pp, DamageData[DMG_NUCLEAR_EXP].weapon_name);
        pp->WpnRocketNuke = (uint8_t)DamageData[DMG_NUCLEAR_EXP].weapon_pickup;
        PickupFeedback(pp, sp, 54);
        if (islocal(pp) && StdRandomRange(1000) > 800) PlayerSound(360, &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);
        KillGetAmmo(s);
        PanelSpriteRec *psp = microinhand(pp);
        if (psp && pp->WpnRocketType != 2) {
            psp->Overlay[2].OverState = ps_MicroNukeFlash;
            psp->Overlay[2].OverTime = 0;
        }
        return;
    }
    case 1819: {
        // Five heat rounds are the limit. With the launcher in hand and type 0 selected, the
        // pick-up switches it to type 1; with type 2 selected it keeps the choice and only flashes
        // the overlay.
        if (pp->WpnRocketHeat == 5) return;
        PutStringInfo(pp, DamageData[DMG_NUCLEAR_EXP].ammo_name);
        pp->WpnRocketHeat = (uint8_t)DamageData[DMG_NUCLEAR_EXP].ammo_pickup;
        PickupFeedback(pp, sp, 54);
        KillGet(s);
        PanelSpriteRec *psp = microinhand(pp);
        if (psp) {
            if (pp->WpnRocketType == 0) pp->WpnRocketType = 1;
            else if (pp->WpnRocketType == 2) {
                psp->Overlay[1].OverState = ps_MicroHeatFlash;
                psp->Overlay[1].OverTime = 0;
            }
        }
        return;
    }
    case 1802: {
        if (pu->Health >= 100) return;
        PutStringInfo(pp, InventoryDecls[2].name);
        // A medkit heals up to 100 only, whatever a fortune cookie did to the limit.
        const bool boosted = pp->MaxHealth == 200;
        if (boosted) pp->MaxHealth = 100;
        PlayerUpdateHealth(pp, (int16_t)InventoryDecls[2].amount);
        if (boosted) pp->MaxHealth = 200;
        PickupFeedback(pp, sp, 54);
        KillGetHealth(s);
        return;
    }
    case 1810:
        // The limit goes up on touch, before the health test, so a player already at 200 gets the
        // raised limit while the item stays where it is.
        pp->MaxHealth = 200;
        if (pu->Health >= 200) return;
        PutStringInfo(pp, InventoryDecls[3].name);
        PlayerUpdateHealth(pp, (int16_t)InventoryDecls[3].amount);
        if (islocal(pp) && gs.Messages) {
            char fortune[256];
            // With the parental lock on, only the first ten fortunes can be drawn, so the order of
            // ReadFortune matters: lines meant for the unlocked game belong at index 10 to 15.
            const char *say = ReadFortune[StdRandomRange(gs.ParentalLock ? 10 : 16)];
            std::snprintf(fortune, sizeof(fortune), "Fortune Say: %s\n", say);
            adduserquote(fortune);
        }
        PickupFeedback(pp, sp, 55);
        KillGetHealth(s);
        return;
    case ID_ARMOR:
        // Heavy armour is taken below 100, light armour only below 50. A player with 60 takes the
        // heavy one and leaves the light one on the ground.
        if (pp->Armor >= 100) return;
        if (sp->pal == PAL_HEAVY_ARMOR) {
            PlayerUpdateArmor(pp, (int16_t)(1000 + InventoryDecls[1].amount));
            PutStringInfo(pp, InventoryDecls[1].name);
        } else {
            if (pp->Armor >= 50) return;
            PlayerUpdateArmor(pp, (int16_t)(1000 + InventoryDecls[0].amount));
            PutStringInfo(pp, InventoryDecls[0].name);
        }
        PickupFeedback(pp, sp, 55);
        KillGetHealth(s);
        return;
    case 1803: GetCharged(pp, s, 0, 4, false); return;
    case 1813: GetCharged(pp, s, 1, 9, true); return;
    case 1804: GetCharged(pp, s, 2, 10, false); return;
    case 3031: GetCharged(pp, s, 3, 8, false); return;
    case 1808: GetCounted(pp, s, 4, 5, 1, 1); return;
    case 1805: GetCounted(pp, s, 5, 6, 2, 1); return;
    case 1829: GetCounted(pp, s, 6, 7, 3, 3); return;
    case ID_FLAG:
        // A player cannot pick up a flag of his own palette; the comparison uses the body sprite's
        // colour.
        if (sp->pal == sprite[pp->PlayerSprite].pal) return;
        TakeFlag(pp, s);
        PlaySound(54, &sp->x, &sp->y, &sp->z, 8);
        KillGet(s);
        return;
    default: KillSprite(s); return;  // no pick-up rule: touching it removes it
    }
}

// The action behind the item states, with three phases: a hidden item only counts down, a thrown
// one is moved on, and a visible one is then tested against each player in turn. Returns 1 when
// the item was deleted, so the caller knows that the sprite is gone, and 0 in other cases.
int DoGet(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    if (!u) return 0;
    if (sp->cstat & 0x8000) {
        u->WaitTics = (int16_t)(u->WaitTics - 12);
        if (u->WaitTics < 1) {
            PlaySound(442, &sp->x, &sp->y, &sp->z, 0);
            DoSpawnItemTeleporterEffect(sp);
            sp->cstat &= ~0x8000;
        }
        return 0;
    }
    // A non-zero xvel is what marks an item as in flight. When DoItemFly reports the end of the
    // flight, the item goes back to STAT_ITEM, the list ItemInSector searches.
    if (sp->xvel && !DoItemFly(s)) {
        sp->xvel = 0;
        change_sprite_stat(s, STAT_ITEM);
    }
    // Walks the engine's linked list of connected players, where a negative number ends the chain;
    // the upper bound guards the index into Player.
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) {
        PlayerRec *pp = &Player[p];
        if (pp->Flags & P_DEAD) continue;
        const int16_t body = pp->PlayerSprite;
        UserRec *pu = LiveUser(body);
        if (!pu) continue;  // a player without a body takes nothing
        // The tests run from cheap to costly: distance on the plane, then the overlap of the
        // sprites, then the line of sight.
        if (Distance(sp->x, sp->y, pp->PosX, pp->PosY) > pu->Radius + u->Radius) continue;
        if (!SpriteOverlap(s, body)) continue;
        // The blocking bits are set only for the sight test. They are put back before GiveItem,
        // because that call may hide the item through cstat and a later restore would make it
        // visible again.
        const int16_t cstat = sp->cstat;
        sp->cstat |= 0x101;
        const bool seen = FAFcansee(sp->x, sp->y, sp->z, sp->sectnum, pp->PosX, pp->PosY, pp->PosZ, pp->Sector) != 0;
        sp->cstat = cstat;
        if (!seen) continue;
        GiveItem(pp, s);
        // Gone, or hidden until it comes back: the next player finds nothing to take.
        if (!live(s) || (sp->cstat & 0x8000)) return live(s) ? 0 : 1;
    }
    return 0;
}

// Keys are taken like every item.
int DoKey(int16_t s) { return DoGet(s); }

// ---------------------------------------------------------------------------------------------------------------
// Spawn spots

namespace {
// One line of the spot table: the code a spot carries in clipdist, the ID of the item to make and
// its first state.
struct SpotItem {
    int16_t code, id;
    const StateRec *state;
};
}  // namespace

// Some items have two codes: 53 and 69 both give the guardian head, 55 and 70 the heart. Code 0 is
// an uzi, so a spot left without a code makes one. A code found in no table makes nothing.
static const SpotItem SpotItems[] = {
    {0, ID_UZI, s_IconUzi},      {32, ID_UZI, s_IconUzi},        {20, ID_UZI_FLOOR, s_IconUziFloor},
    {40, 1813, s_RepairKit},     {41, 1793, s_IconStar},         {42, 1842, s_IconLgMine},
    {43, 1818, s_IconMicroGun},  {44, 1800, s_IconMicroBattery}, {45, 1817, s_IconGrenadeLauncher},
    {46, 1831, s_IconLgGrenade}, {47, 1811, s_IconRailGun},      {48, 1812, s_IconRailAmmo},
    {49, 1843, s_IconRocket},    {51, 1794, s_IconShotgun},      {52, 1823, s_IconLgShotshell},
    {53, 1814, s_IconGuardHead}, {69, 1814, s_IconGuardHead},    {54, 3035, s_IconFireballLgAmmo},
    {55, 1824, s_IconHeart},     {70, 1824, s_IconHeart},        {56, 1820, s_IconHeartLgAmmo},
    {57, ID_ARMOR, s_IconArmor}, {58, 1803, s_IconMedkit},       {59, 1802, s_IconSmMedkit},
    {60, 1808, s_IconChemBomb},  {61, 1805, s_IconFlashBomb},    {62, 1809, s_IconNuke},
    {63, 1829, s_IconCaltrops},  {64, 1810, s_IconBooster},      {65, 1819, s_IconHeatCard},
    {66, 1804, s_IconCloak},     {67, 3031, s_IconNightVision},  {68, 1799, s_IconLgUziAmmo},
};
// Palette for each entry of s_Key, by the same index. Code 5 takes entry 4: the red card, with
// palette 25, the same as the red key at entry 0.
static const uint8_t SpotKeyPal[12] = {25, 23, 22, 20, 25, 23, 22, 20, 20, 17, 24, 25};

// Whether an item of that kind already lies on the item list in the sector.
static bool ItemInSector(int16_t id, int16_t sect)
{
    // Only STAT_ITEM is searched, so an item still in flight on STAT_SHRAP does not count as lying
    // in the sector.
    for (int16_t i = headspritestat[STAT_ITEM]; i >= 0; i = nextspritestat[i])
        if (sprite[i].sectnum == sect && User[i] && User[i]->ID == id) return true;
    return false;
}

// Throws the new item if the spot asks for it. The spot's zvel packs two bytes: forward speed in
// the high one, height in the low one. With speed 0 the item just stays, whatever the height byte
// says.
void SetupItemForJump(spriterec *sip, int16_t s)
{
    // The cast to uint16_t keeps a negative zvel from spreading its sign into the speed byte.
    const int32_t speed = ((uint16_t)sip->zvel >> 8) & 0xFF, height = (uint16_t)sip->zvel & 0xFF;
    if (!speed) return;
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    change_sprite_stat(s, STAT_SHRAP);
    u->CeilingDist = 1536;
    u->FloorDist = 0;
    u->Counter = 0;
    // For zvel 296, which is 1 * 256 + 40, xvel becomes 4 and zvel -1280; negative is upwards. The
    // non-zero xvel is also what makes DoGet carry the flight on.
    sp->xvel = (int16_t)(speed * 4);
    sp->zvel = (int16_t) - (height * 32);
    // A full turn is 2048 units, so adding 512 to the angle reads the cosine from the sine table.
    // The shift by 14 removes the table's scale.
    u->xchange = (sp->xvel * sintable[(sp->ang + 512) & 2047]) >> 14;
    u->ychange = (sp->xvel * sintable[sp->ang & 2047]) >> 14;
    u->zchange = sp->zvel;
}

// Makes what the spot's code names at the spot.
static void SpotMake(int16_t spot)
{
    spriterec *sip = &sprite[spot];
    // The spot keeps its code in clipdist: 1 to 12 are keys, 90 to 92 rabbits, and the rest is
    // looked up in SpotItems. Bit 0x80 of extra asks for no second item of the kind in the sector.
    const int16_t code = sip->clipdist;
    if (code >= 1 && code <= 12) {
        const StateRec *st = s_Key[code - 1];
        if (sip->extra & 0x80 && ItemInSector(st->Pic, sip->sectnum)) return;
        if (dmorbots()) return;  // keys are no use where every player is on his own
        const int16_t k = SpawnSprite(STAT_ITEM, st->Pic, st, sip->sectnum, sip->x, sip->y, sip->z, sip->ang, 0);
        if (k < 0) return;
        UserRec *ku = User[k];
        sprite[k].pal = ku->spal = SpotKeyPal[code - 1];
        ku->Tics = 0;
        ku->State = ku->StateStart = st;
        clearanimbits(st->Pic);
        clearanimbits(sprite[k].picnum);
        clearanimbits((int16_t)(sprite[k].picnum + 1));
        SetupItemForJump(sip, k);
        return;
    }
    if (code >= 90 && code <= 92) {
        const int16_t b = BunnyHatch2(spot);
        if (b < 0) return;
        // Code 90 gives palette 24 and code 91 palette 16, on the sprite and in spal alike. Code
        // 92 keeps the palette the rabbit was hatched with.
        if (code != 92) sprite[b].pal = User[b]->spal = code == 90 ? 24 : 16;
        sprite[b].ang = sip->ang;
        return;
    }
    for (const SpotItem &it : SpotItems) {
        if (it.code != code) continue;
        if (sip->extra & 0x80 && ItemInSector(it.id, sip->sectnum)) return;
        const int16_t n = SpawnSprite(STAT_ITEM, it.id, it.state, sip->sectnum, sip->x, sip->y, sip->z, sip->ang, 0);
        if (n < 0) return;
        // Set so that the removal functions delete this item in a network game once it is taken.
        // Without it a drop would turn into a permanent respawning item in a deathmatch.
        User[n]->Flags2 |= U2_FROM_MATCH;
        IconDefault(n);
        SetupItemForJump(sip, n);
        if (it.id == ID_ARMOR)
            sprite[n].pal = User[n]->spal = sprite[n].pal == PAL_HEAVY_ARMOR ? PAL_HEAVY_ARMOR : PAL_LIGHT_ARMOR;
        return;
    }
}

int SpawnItemsMatch(int16_t match)
{
    for (int16_t i = headspritestat[STAT_SPAWN_ITEMS], next; i >= 0; i = next) {
        // The next index is read before the spot is handled, because KillSprite takes the spot off
        // this list and its link could no longer be followed.
        next = nextspritestat[i];
        if (sprite[i].lotag != match) continue;
        SpotMake(i);
        // Bit 0x40 of extra keeps the spot, so the same match number can make the item again
        // later; a spot without it works once.
        if (!(sprite[i].extra & 0x40)) KillSprite(i);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Dropped items

#define ID_SAILOR_GIRL 4600
#define ID_RIPPER2     4320
#define ID_GORO        1469
#define ID_NINJA       4096
#define ID_PACHINKO1   4768
#define ID_PACHINKO2   4792
#define ID_PACHINKO3   4816
#define ID_PACHINKO4   4840

// Gives 0 to 1023. Every call advances the generator, so adding, dropping or reordering draws
// changes the results of those that follow.
static int32_t draw(void) { return krand1() & 1023; }

// The code of a dead player's drop by the weapon in hand (0, the uzi, where nothing else fits).
static int16_t PlayerDropCode(const PlayerRec *pp, int32_t weapon)
{
    switch (weapon) {
    // Eight stars or fewer, and likewise four sticky bombs or fewer, are not worth a drop of their
    // own and fall back to code 0.
    case WPN_STAR: return pp->WpnAmmo[WPN_STAR] > 8 ? 41 : 0;
    case WPN_SHOTGUN: return 51;
    case WPN_UZI: return 0;
    case WPN_MICRO:
    case WPN_ROCKET: return 43;
    case WPN_GRENADE: return 45;
    case WPN_MINE: return pp->WpnAmmo[WPN_MINE] > 4 ? 42 : 0;
    case WPN_RAIL: return 47;
    case WPN_HOTHEAD: return 53;
    case WPN_HEART: return 55;
    default: return 0;
    }
}

// Chooses a spot code by what the actor is, makes a temporary spawn spot at its place and fires it
// through SpawnItemsMatch, so drops follow the same rules as items placed in the map. Actors not
// named in the switch drop nothing. The result is 0 in every case.
int ActorCoughItem(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    if (!u) return 0;
    int16_t code = 0;
    bool pachinko = false;
    switch (u->ID) {
    case ID_SAILOR_GIRL: break;  // decided once the spot is made
    case ID_RIPPER2:
        // Values 0 to 699 mean no drop, which leaves 324 of the 1024 values, about 32 percent, for
        // the heart.
        if (draw() <= 699) return 0;
        code = 70;
        break;
    case ID_GORO:
        if (draw() <= 699) return 0;
        code = 69;
        break;
    case ID_NINJA:
        // A record with PlayerP set is a player's body: it drops by the weapon in hand, for 201 of
        // 1024 values. Other ninjas drop for 512 of 1024, by palette.
        if (u->PlayerP) {
            if (draw() > 200) return 0;
            code = PlayerDropCode(u->PlayerP, u->WeaponNum);
            break;
        }
        if (draw() <= 511) return 0;
        switch (u->spal) {
        case 24: code = 44; break;
        case 17: code = 46; break;
        case 21: code = draw() <= 699 ? 61 : 60; break;
        case 19: code = draw() > 799 ? 44 : 68; break;
        default: code = draw() > 511 ? 68 : 41; break;
        }
        break;
    case ID_PACHINKO1:
    case ID_PACHINKO2:
    case ID_PACHINKO3:
    case ID_PACHINKO4: {
        pachinko = true;
        draw();  // the first draw decides nothing for a machine: it always pays out
        const int32_t r2 = draw();
        switch (u->ID) {
        case ID_PACHINKO1: code = r2 <= 599 ? 64 : 59; break;
        case ID_PACHINKO2: code = r2 > 599 ? 68 : 52; break;
        case ID_PACHINKO3: code = r2 > 599 ? 63 : 57; break;
        default: code = r2 > 599 ? 61 : 60; break;
        }
        break;
    }
    default: return 0;
    }

    const int16_t spot = COVERinsertsprite(sp->sectnum, STAT_SPAWN_ITEMS);
    if (spot < 0) return 0;  // no sprite free: no drop
    spriterec *np = &sprite[spot];
    np->x = sp->x;
    np->y = sp->y;
    np->cstat = 0;
    np->extra = 0;
    if (pachinko) {
        // A machine pays out 2560 z units below its top, in the direction it faces, with speed 10
        // and height 10. SetupItemForJump turns that into xvel 40 and zvel -320.
        np->z = SpriteTop(sp) + 2560;
        np->ang = sp->ang;
        np->zvel = (int16_t)((10 << 8) | 10);
    } else {
        np->z = (SpriteTop(sp) + SpriteBottom(sp)) / 2;
        np->ang = 0;
        // Speed 1 and height 40 toss the item almost straight up, giving xvel 4 and zvel -1280.
        np->zvel = (int16_t)((1 << 8) | 40);
    }
    if (u->ID == ID_SAILOR_GIRL) {
        const int32_t r = draw();
        // Six bands of 169 to 175 values each. A draw of 600 falls in 515 to 684 and gives code
        // 58, the medkit; above 854 the code is 91 and a rabbit hatches instead of an item.
        code = r > 854 ? 91 : r >= 685 ? 48 : r >= 515 ? 58 : r >= 345 ? 60 : r >= 175 ? 62 : 68;
    }
    np->clipdist = (uint8_t)code;
    // The spot must be killed once it has fired. Left with 0x40 set it would stay on the list and
    // drop again at the next call with match -1.
    np->extra &= ~0x40;
    np->lotag = -1;
    SpawnItemsMatch(-1);
    return 0;
}
