// The ninja enemies and the players' bodies, which use the ninja's pictures and tables.
#include "ninja.h"

#include "build.h"
#include "engine.h"
#include "mmulti.h"

#include "gamebase.h"
#include "player.h"
#include "sprite.h"
#include "ai.h"
#include "settings.h"
#include "enemyninja.h"
#include "netrules.h"
#include "inv.h"
#include "palette.h"
#include "panel.h"
#include "playermove.h"
#include "sounds.h"
#include "text.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Puts the players' bodies into a level and resets what they carry. InitPlayerSprite spawns a
// body, ties it to its player and then picks PlayerLevelReset, when health was carried over in
// puser, or PlayerGameReset. In a deathmatch PlayerLevelReset passes the work on to
// PlayerDeathReset. The three resets share small helpers and finish with InitCurrentWeapon, so the
// weapon number must be settled before that.
#define PLAYER_KIND 4096

// InitPlayerSprite takes the weapon numbers and health from here unless a new game begins; a
// health of 0 or less means there is nothing to carry over.
UserRec puser[MAX_SW_PLAYERS];

// PlayerSprite may be -1, and a free sprite slot has the status MAXSTATUS, so both the index and
// the status are tested before the sprite is touched.
static bool spritelive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// ---------------------------------------------------------------------------------------------------------------
// Equipment resets

static void ReverbOff(PlayerRec *pp)
{
    COVER_SetReverb(0);
    pp->Reverb = 0;
}

static void ClearSectObjLinks(PlayerRec *pp)
{
    pp->SectObjControl = pp->SectObjRiding = pp->RemoteSectObj = pp->SectObj = nullptr;
}

// The weapon bookkeeping of a fresh start: missiles, flame, uzi, shotgun and the rest.
static void ResetWeaponBookkeeping(PlayerRec *pp)
{
    pp->WpnFirstType = WPN_SWORD;
    pp->WpnRocketType = pp->WpnRocketHeat = pp->WpnRocketNuke = pp->WpnFlameType = 0;
    pp->WpnUziType = 2;
    pp->WpnShotgunType = pp->WpnShotgunAuto = pp->WpnShotgunRestMode = 0;
    pp->WpnBloodied = 0;
    pp->WpnNukeInit = pp->WpnMicroState = 0;
    pp->WpnSoundHandle = 0;
    pp->WpnNukeArming = 0;
    pp->WpnBunnyRockets = 0;
}

// One bit per weapon number.
#define START_WEAPONS ((1u << WPN_FIST) | (1u << WPN_STAR) | (1u << WPN_SWORD))

static void GiveStartWeapons(PlayerRec *pp)
{
    // Only these three counts are written; a caller that wants the others empty must clear them
    // first, as PlayerDeathReset does.
    pp->WpnAmmo[WPN_FIST] = pp->WpnAmmo[WPN_STAR] = pp->WpnAmmo[WPN_SWORD] = 30;
    pp->WpnGotOnce = 0;
    // Assigned, not added, so every other weapon is taken away.
    pp->WpnFlags = START_WEAPONS;
    pp->Flags &= ~(P_UZI_TAKEN | P_TWO_UZI);
}

// The weapon in hand is armed again: its own set-up when it has one, else the sword's (a loaded game may hold any
// number there).
static void InitCurrentWeapon(PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    // Without a live body the number becomes -1, which fails the range test below and leads to the
    // sword.
    const int w = u ? u->WeaponNum : -1;
    if (w >= 0 && w < MAX_WEAPONS && DamageData[w].init_func) DamageData[w].init_func(pp);
    else if (DamageData[WPN_SWORD].init_func) DamageData[WPN_SWORD].init_func(pp);
}

static void ClearViewEffects(PlayerRec *pp)
{
    pp->NightVision = 0;
    pp->StartColor = 0;
    pp->FadeAmt = 0;
    pp->DeathType = 0;
}

// The viewed player's palette back to the game's own.
static void ResetViewPalette(PlayerRec *pp)
{
    // The screen shows one player's view, so resetting anyone else must not disturb its colours.
    if (pp != &Player[screenpeek]) return;
    // Render modes below 3 get brightness and palette set again; the others have their fade
    // cleared instead.
    if (getrendermode() < 3) COVERsetbrightness(gs.Brightness, palette_data);
    else setpalettefade(0, 0, 0, 0);
    std::memcpy(pp->TempPal, palette_data, sizeof(pp->TempPal));
}

static void ClearDeadFlags(PlayerRec *pp) { pp->Flags &= ~(P_DEAD | P_HOLSTERED | P_WEAPON_LOCKED); }

void PlayerDeathReset(PlayerRec *pp)
{
    UserRec *u = LiveUser(pp->PlayerSprite);
    // Has to run while P_DIVING is still set and before the movement reset further down.
    if (pp->Flags & P_DIVING) DoPlayerStopDiveNoWarp(pp);
    ReverbOff(pp);

    // Chosen here so that InitCurrentWeapon, the last call, arms the sword.
    if (u) u->WeaponNum = WPN_SWORD;
    for (int16_t &t : pp->InventoryTics) t = 0;
    for (int16_t &t : pp->InventoryPercent) t = 0;
    ResetWeaponBookkeeping(pp);

    // Ammunition is emptied before GiveStartWeapons; the other way round the 30 stars would be
    // lost.
    for (int16_t &a : pp->WpnAmmo) a = 0;
    for (int8_t &a : pp->InventoryAmount) a = 0;
    for (uint8_t &a : pp->InventoryActive) a = 0;
    GiveStartWeapons(pp);

    if (u) u->Health = 100;
    pp->MaxHealth = 100;
    const int32_t p = (int32_t)(pp - Player);
    // The carried copy gets health too, so that InitPlayerSprite does not take this player for one
    // with nothing to carry.
    if (p >= 0 && p < MAX_SW_PLAYERS) puser[p].Health = 100;
    pp->Armor = 0;
    PlayerUpdateArmor(pp, 0);

    pp->Killer = -1;
    ClearViewEffects(pp);
    PlayerUpdatePanelInfo(pp);

    if (spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].cstat &= ~SPRSTAT_TRANS;
    ClearDeadFlags(pp);
    ClearSectObjLinks(pp);
    DoPlayerResetMovement(pp);
    InitCurrentWeapon(pp);
}

void PlayerLevelReset(PlayerRec *pp)
{
    // The death reset does all that is needed, including arming the weapon, so nothing below may
    // run after it.
    if (gNet.GameType == MULTI_GAME_COMMBAT) {
        PlayerDeathReset(pp);
        return;
    }
    if (pp->Flags & P_DIVING) DoPlayerStopDiveNoWarp(pp);
    ReverbOff(pp);
    pp->SecretsFound = 0;
    // Ammunition, armor, inventory and weapon flags are not touched on this path, which is how
    // they carry over.
    pp->WpnFirstType = WPN_SWORD;
    pp->Kills = 0;
    pp->Killer = -1;
    ClearViewEffects(pp);
    PlayerUpdatePanelInfo(pp);
    if (spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].cstat &= ~(SPRSTAT_TRANS | SPRSTAT_CENTRED);
    ClearDeadFlags(pp);
    ClearSectObjLinks(pp);
    DoPlayerResetMovement(pp);
    InitCurrentWeapon(pp);
}

void PlayerGameReset(PlayerRec *pp)
{
    UserRec *u = LiveUser(pp->PlayerSprite);
    ReverbOff(pp);
    if (u) u->WeaponNum = WPN_SWORD;
    ResetWeaponBookkeeping(pp);
    pp->SecretsFound = 0;
    GiveStartWeapons(pp);
    // Set before the health update so that the call works with the new maximum.
    pp->MaxHealth = 100;
    PlayerUpdateHealth(pp, 500);
    pp->Armor = 0;
    PlayerUpdateArmor(pp, 0);
    pp->Killer = -1;
    ResetViewPalette(pp);
    ClearViewEffects(pp);
    PlayerUpdatePanelInfo(pp);
    if (spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].cstat &= ~SPRSTAT_TRANS;
    ClearSectObjLinks(pp);
    DoPlayerResetMovement(pp);
    InitCurrentWeapon(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// The bodies

#define TIME_BOX_PIC 2402

// The deathmatch time box of the viewed player on a bordered screen: the picture and the minutes and seconds left.
static void ShowTimeBox(PlayerRec *pp)
{
    if (gs.BorderNum <= 1 || pp != &Player[screenpeek] || gNet.GameType != MULTI_GAME_COMMBAT || !gNet.TimeLimit)
        return;
    pSpawnFullScreenSprite(pp, TIME_BOX_PIC, 128, 276, 168);
    char text[16];
    // Time is counted in 120 tics a second, and a limit already passed shows as zero.
    const int32_t secs = std::max(gNet.TimeLeft, 0) / 120;
    // A TimeLeft of 9000 gives 75 seconds and the text 001:15. Minutes wrap at 1000, which keeps
    // the text at six characters.
    std::snprintf(text, sizeof(text), "%03ld:%02ld", (long)(secs / 60 % 1000), (long)(secs % 60));
    DisplaySummaryString(pp, 277, 174, 0, 0, text);
}

void InitPlayerSprite(PlayerRec *pp)
{
    const int32_t p = (int32_t)(pp - Player);
    ReverbOff(pp);
    // Cleared before the spawn, so a failed one leaves no link to an old body.
    pp->PlayerSprite = -1;
    pp->SpriteP = nullptr;
    pp->UnderSprite = -1;
    pp->UnderSpriteP = nullptr;
    pp->PlayerNum = (int16_t)p;

    const int16_t s = SpawnSprite((int16_t)(STAT_PLAYER0 + p), PLAYER_KIND, nullptr, pp->Sector, pp->PosX, pp->PosY,
                                  pp->PosZ, pp->Ang, 0);
    if (s < 0) return;
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    pp->PlayerSprite = s;
    pp->SpriteP = sp;

    sp->shade = -60;
    sp->clipdist = 64;
    sp->xrepeat = 47;
    sp->yrepeat = 33;
    // Each player has a palette of their own: player 0 gets 16, player 3 gets 19. The record keeps
    // the same number in spal.
    sp->pal = (uint8_t)(16 + p);
    u->spal = (uint8_t)(16 + p);
    sp->extra |= 0x800;
    sp->cstat = (int16_t)((sp->cstat & ~SPRSTAT_TRANS) | SPRSTAT_BLOCK | SPRSTAT_HITSCAN);
    u->ActorActionSet = &PlayerNinjaActionSet;
    u->RotNum = 5;
    u->Radius = 400;
    u->Flags |= U_MIRROR_ALT;
    u->PlayerP = pp;
    ChangeState(s, s_NinjaRun[0]);
    u->Rot = &sg_NinjaRun;
    // Reads the state that ChangeState has just set, so it cannot come earlier.
    sp->picnum = u->State->Pic;
    NewStateGroup(s, u->ActorActionSet->Run);

    DoPlayerZrange(pp);

    // A carried copy without health (never filled, or left by a player who died as the level ended) carries nothing:
    // that player starts as in a new game rather than dead.
    if (!NewGame && puser[p].Health > 0) {
        // Copied before the reset because PlayerLevelReset arms whatever weapon the record names.
        // In a deathmatch that reset then replaces these values with the sword and 100 health.
        u->WeaponNum = puser[p].WeaponNum;
        u->LastWeaponNum = puser[p].LastWeaponNum;
        u->Health = puser[p].Health;
        PlayerLevelReset(pp);
    } else {
        PlayerGameReset(pp);
    }

    for (int16_t &t : pp->InventoryTics) t = 0;
    ResetViewPalette(pp);
    ClearViewEffects(pp);

    // A predicted body needs no panel, so the drawing below is left out.
    if (Prediction) return;
    PlayerUpdateHealth(pp, 0);
    PlayerUpdateInventory(pp, pp->InventoryNum);
    PlayerUpdateAmmo(pp, u->WeaponNum, 0);
    PlayerUpdateWeapon(pp, u->WeaponNum);
    PlayerUpdateKeys(pp);
    PlayerUpdateArmor(pp, 0);
    for (int16_t w = 1; w <= 9; w++) PlayerUpdateWeaponSummary(pp, w);
    ShowTimeBox(pp);
}

void InitAllPlayerSprites(void)
{
    // Follows the linked list of connected players, which ends with a negative number.
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) InitPlayerSprite(&Player[p]);
}

void SpawnPlayerUnderSprite(PlayerRec *pp)
{
    const int16_t body = pp->PlayerSprite;
    UserRec *bu = LiveUser(body);
    // The second body copies the first, so without a live one there is nothing to make.
    if (!bu) return;
    const int32_t p = pp - Player;
    const int16_t s = SpawnSprite((int16_t)(STAT_PLAYER_UNDER0 + p), PLAYER_KIND, nullptr, pp->Sector, pp->PosX,
                                  pp->PosY, pp->PosZ, pp->Ang, 0);
    if (s < 0) return;
    spriterec *sp = &sprite[s];
    const spriterec *bp = &sprite[body];
    UserRec *u = User[s];
    pp->UnderSprite = s;
    pp->UnderSpriteP = sp;
    sp->cstat |= SPRSTAT_BLOCK | SPRSTAT_HITSCAN;
    sp->extra |= 0x800;
    u->Rot = &sg_NinjaRun;
    u->RotNum = bu->RotNum;
    // A body that has no rotation group yet lends none, and the run group stands in.
    NewStateGroup(s, bu->Rot ? bu->Rot : &sg_PlayerNinjaRun);
    u->PlayerP = pp;
    u->Radius = bu->Radius;
    u->Flags |= U_MIRROR_ALT;
    u->Health = pp->MaxHealth;
    u->ActorActionSet = bu->ActorActionSet;
    // Copied after the state group is set, so the second body starts with the same picture as the
    // first.
    sp->picnum = bp->picnum;
    sp->clipdist = bp->clipdist;
    sp->xrepeat = bp->xrepeat;
    sp->yrepeat = bp->yrepeat;
}

void PlayerPanelSetup(void)
{
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) {
        PlayerRec *pp = &Player[p];
        const UserRec *u = LiveUser(pp->PlayerSprite);
        // Players without a live body are passed over, as their weapon number lives in that
        // record.
        if (u) PlayerUpdateWeapon(pp, u->WeaponNum);
    }
}
