// The weapon in the player's hands: the weapon keys, selection and fall-back, and the on-screen animations.
#include "panelwpn.h"

#include "config.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "inv.h"
#include "jweapon.h"
#include "melee.h"
#include "player.h"
#include "predict.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"
#include "vis.h"
#include "damage.h"
#include "explosion.h"
#include "playerlaunch.h"

#include "build.h"
#include "enginemath.h"
#include "fx_man.h"
#include "mmulti.h"

int32_t railvochandle = 0;

const uint8_t wpn_order[10] = {2, 3, 4, 5, 6, 7, 8, 9, 1, 0};

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

#define FIRE_BIT (1u << 17)
#define HOLSTER_BIT (1u << 30)

static bool FireHeld(const PlayerRec *pp) { return (pp->Input.bits & FIRE_BIT) != 0; }
static int X(const PanelSpriteRec *psp) { return PanelX(psp); }
static int Y(const PanelSpriteRec *psp) { return PanelY(psp); }
static void SetX(PanelSpriteRec *psp, int x) { psp->ScreenX = (int32_t)((uint32_t)x << 16); }
static void SetY(PanelSpriteRec *psp, int y) { psp->ScreenY = (int32_t)((uint32_t)y << 16); }
static void AddY(PanelSpriteRec *psp, int dy) { SetY(psp, Y(psp) + dy); }
static void AddX(PanelSpriteRec *psp, int dx) { SetX(psp, X(psp) + dx); }

static int TilePic(const PanelSpriteRec *psp) { return psp->StatePic >= 0 ? psp->StatePic : psp->FixedPic; }
static int Height(const PanelSpriteRec *psp)
{
    const int p = TilePic(psp);
    return (p > 0 && p < MAXTILES) ? tilesizy[p] : 0;
}
static int Width(const PanelSpriteRec *psp)
{
    const int p = TilePic(psp);
    return (p > 0 && p < MAXTILES) ? tilesizx[p] : 0;
}

static void WeaponSound(PlayerRec *pp, int32_t num, uint32_t flags) { PlaySound(num, &pp->PosX, &pp->PosY, &pp->PosZ, flags); }

// Moves the sprite to the next entry of its table, calling a quick entry's animator at once.
static void pStatePlusOne(PanelSpriteRec *psp)
{
    psp->StateTime = 0;
    const PanelStateRec *next = psp->CurState + 1;
    psp->CurState = next;
    psp->StatePic = next->Pic;
    if (next->Flags & psf_QuickCall) {
        if (next->OnTick) next->OnTick(psp);
        if (psp->CurState && psp->CurState->NextState) {
            psp->CurState = psp->CurState->NextState;
            psp->StatePic = psp->CurState->Pic;
        }
    }
}

// Moves along MoveAngle at MoveSpeed on the 16.16 position (a recoil or swing step).
static void MoveAlong(PanelSpriteRec *psp)
{
    const int32_t a = psp->MoveAngle & 2047;
    psp->ScreenX = (int32_t)((uint32_t)psp->ScreenX + (uint32_t)((sintable[(a + 512) & 2047] * psp->MoveSpeed * 3) >> 6));
    psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + (uint32_t)((-sintable[a] * psp->MoveSpeed * 3) >> 6));
}

static void BobSetup(PanelSpriteRec *psp, int16_t width, int16_t shift)
{
    if (psp->Flags & PANF_BOBBING) return;
    psp->BobWidth = width;
    psp->BobHeightShift = shift;
    psp->BobPhase = 0;
    psp->RestX = X(psp);
    psp->RestY = Y(psp);
}

static int16_t Moving(const PlayerRec *pp) { return (int16_t)(pp->VelX != 0 || pp->VelY != 0); }

static void Bob(PanelSpriteRec *psp, int16_t width, int16_t shift)
{
    BobSetup(psp, width, shift);
    pWeaponBob(psp, Moving(psp->Owner));
}

// ---------------------------------------------------------------------------------------------------------------
// Hiding and un-hiding

static bool pWeaponHideKeys(PanelSpriteRec *psp, const PanelStateRec *hide)
{
    PlayerRec *pp = psp->Owner;
    if (pp->Flags & P_DEAD) {
        psp->Flags |= PANF_DEATH_HIDE;
        pSetState(psp, hide);
        return true;
    }
    if (pp->Flags & P_WEAPON_LOCKED) {
        psp->Flags |= PANF_LOWERED_HIDE;
        pSetState(psp, hide);
        return true;
    }
    if (!(pp->Input.bits & HOLSTER_BIT)) {
        pp->KeyLatch |= HOLSTER_BIT;
        return false;
    }
    if (pp->KeyLatch & HOLSTER_BIT) {
        PutStringInfo(pp, "Weapon Holstered");
        pp->KeyLatch &= ~HOLSTER_BIT;
        pSetState(psp, hide);
        return true;
    }
    return false;
}

static bool pWeaponUnHideKeys(PanelSpriteRec *psp, const PanelStateRec *raise)
{
    PlayerRec *pp = psp->Owner;
    if (psp->Flags & PANF_DEATH_HIDE) return false;
    if (psp->Flags & PANF_LOWERED_HIDE) {
        if (!(pp->Flags & P_WEAPON_LOCKED)) {
            psp->Flags &= ~PANF_LOWERED_HIDE;
            pSetState(psp, raise);
            return true;
        }
        return false;
    }
    if (pp->Input.bits & HOLSTER_BIT) {
        if (pp->KeyLatch & HOLSTER_BIT) {
            pp->KeyLatch &= ~HOLSTER_BIT;
            pSetState(psp, raise);
            return true;
        }
    } else {
        pp->KeyLatch |= HOLSTER_BIT;
    }
    if (FireHeld(pp) && (pp->KeyLatch & FIRE_BIT)) {
        psp->Flags |= PANF_FIRE_ON_UNHIDE;
        pSetState(psp, raise);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Shared shapes of the animators

// Raise: waits while the old weapon goes down, then rises 9 a tick to its rest height and idles.
static bool Present(PanelSpriteRec *psp, int resty)
{
    if (psp->Owner->Flags & P_HOLSTERED) return false;
    AddY(psp, -9);
    if (Y(psp) < resty) {
        SetY(psp, resty);
        psp->RestY = resty;
        psp->RestX = X(psp);
        pSetState(psp, psp->IdleState);
        return true;
    }
    return false;
}

// Hide: down 9 a tick until below the screen, then waits there for the keys that bring it back.
static bool Hide(PanelSpriteRec *psp, int bound)
{
    AddY(psp, 9);
    if (Y(psp) >= Height(psp) + bound) {
        SetY(psp, Height(psp) + bound);
        return true;
    }
    return false;
}

// Lower: down 9 a tick; off screen the player may select again and the sprite goes.
static void Retract(PanelSpriteRec *psp, int bound, int weapon)
{
    AddY(psp, 9);
    if (Y(psp) >= Height(psp) + bound) {
        PlayerRec *pp = psp->Owner;
        pp->Flags &= ~P_HOLSTERED;
        if (weapon >= 0 && weapon < MAX_WEAPONS) pp->Wpn[weapon] = nullptr;
        pKillSprite(psp);
    }
}

// The rest tick's first half: the hide check and the bob. Returns false when the weapon was hidden. fire tells
// whether a shot is wanted.
static bool RestCommon(PanelSpriteRec *psp, const PanelStateRec *hide, int16_t bw, int16_t bs, bool force, bool &fire)
{
    PlayerRec *pp = psp->Owner;
    const bool f = (psp->Flags & PANF_FIRE_ON_UNHIDE) != 0 || force;
    if (pWeaponHideKeys(psp, hide)) return false;
    Bob(psp, bw, bs);
    fire = (FireHeld(pp) || f) && (f || (pp->KeyLatch & FIRE_BIT));
    if (fire) psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
    return true;
}

// The rest test inside a fire table: go on while fire is wanted and allowed, else back to idle.
// A quick entry that leads back to itself (advance) moves on explicitly; the others go on by their duration.
static void RestTest(PanelSpriteRec *psp, const PanelStateRec *hide, int16_t bw, int16_t bs, bool force, bool advance = false)
{
    bool fire = false;
    if (!RestCommon(psp, hide, bw, bs, force, fire)) return;
    if (fire && WeaponOK(psp->Owner)) {
        DoPlayerChooseYell(psp->Owner);
        if (advance) pStatePlusOne(psp);
        return;
    }
    if (psp->Owner->CurWpn == psp) pSetState(psp, psp->IdleState);
}

// A recoil step down: along MoveAngle, slowing; at the floor it turns back up.
static void RecoilDown(PanelSpriteRec *psp, int floor)
{
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed - 72);
    if (psp->MoveSpeed < floor) {
        psp->MoveSpeed = (int16_t)floor;
        psp->MoveAngle = (int16_t)((psp->MoveAngle + 1024) & 2047);
        pStatePlusOne(psp);
    }
}

static void RecoilUp(PanelSpriteRec *psp, int restY, int homeX)
{
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 45);
    if (Y(psp) < restY) {
        SetY(psp, restY);
        SetX(psp, homeX);
        psp->MoveSpeed = 900;
        psp->MoveAngle = 1792;
        pStatePlusOne(psp);
        psp->Flags &= ~PANF_BOBBING;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Throwing stars

static void pStarPresent(PanelSpriteRec *psp)
{
    if (psp->Owner->Flags & P_HOLSTERED) return;
    if (Present(psp, 208)) return;
    if (Y(psp) > 208 + Height(psp)) SetY(psp, 208 + Height(psp));
}
static void pStarHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 208)) pWeaponUnHideKeys(psp, psp->RaiseState);
}
static void pStarRetract(PanelSpriteRec *psp) { Retract(psp, 208, WPN_STAR); }
static void pStarRest(PanelSpriteRec *psp)
{
    bool fire = false;
    if (!RestCommon(psp, ps_StarHide, 10, 3, false, fire)) return;
    if (fire) {
        if (!WeaponOK(psp->Owner)) return;
        DoPlayerChooseYell(psp->Owner);
        pSetState(psp, psp->FireState);
        DoPlayerSpriteThrow(psp->Owner);
        return;
    }
    WeaponOK(psp->Owner);
}
static void pStarRestTest(PanelSpriteRec *psp) { RestTest(psp, ps_StarHide, 10, 3, false); }
static void pStarThrow(PanelSpriteRec *psp) { InitStar(psp->Owner); }

// ---------------------------------------------------------------------------------------------------------------
// Riot gun

static int ShotgunFloor(const PlayerRec *pp) { return pp->WpnShotgunType ? 890 : 780; }

static void pShotgunPresent(PanelSpriteRec *psp)
{
    if (Present(psp, 200)) {
        psp->MoveSpeed = 900;
        psp->MoveAngle = 1792;
    }
}
static void pShotgunHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) pWeaponUnHideKeys(psp, psp->RaiseState);
}
static void pShotgunRetract(PanelSpriteRec *psp) { Retract(psp, 250, psp->WeaponNumber); }
static void pShotgunAction(PanelSpriteRec *psp) { Bob(psp, 12, 3); }

// The overlay that shows automatic mode.
static void ShotgunOverlay(PanelSpriteRec *psp)
{
    PANEL_OVERLAY &o = psp->Overlay[0];
    if (o.OffsetX == -1 && o.OffsetY == -1) {
        o.OffsetX = 28;
        o.OffsetY = -17;
    }
    if (psp->Owner->WpnShotgunType) {
        o.Pic = 2078;
        o.Flags |= psf_ShadeNone;
    } else {
        o.Pic = -1;
    }
}

static void pShotgunRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const int a = pp->WpnAmmo[WPN_SHOTGUN];
    const int restmode = pp->WpnShotgunRestMode;
    bool force = false;
    if (pp->WpnShotgunType && a > 0 && (a % 4) != 0 && a != restmode && (psp->Flags & PANF_SHOTGUN_BURST)) force = true;
    bool fire = false;
    if (!RestCommon(psp, ps_ShotgunHide, 12, 3, force, fire)) return;
    ShotgunOverlay(psp);
    if (fire) {
        if (!WeaponOK(pp)) return;
        psp->Flags |= PANF_SHOTGUN_BURST;
        if (!pp->WpnShotgunType) pp->WpnShotgunRestMode = (uint8_t)(a - 1);
        DoPlayerChooseYell(pp);
        pSetState(psp, pp->WpnShotgunType ? ps_ShotgunAutoFire : ps_ShotgunFire);
    }
    WeaponOK(pp);
}

static void pShotgunRestTest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const int a = pp->WpnAmmo[WPN_SHOTGUN];
    if (a > 0 && (a % 4) == 0) {
        psp->Flags &= ~PANF_SHOTGUN_BURST;
        pSetState(psp, ps_ShotgunReload);
        return;
    }
    RestTest(psp, ps_ShotgunHide, 12, 3, pp->WpnShotgunType != 0);
}

static void pShotgunFire(PanelSpriteRec *psp)
{
    SpawnVis(psp->Owner->PlayerSprite, -1, -1, -1, -1, 32);
    InitShotgun(psp->Owner);
}
static void SpawnShotgunShell(PanelSpriteRec *psp) { SpawnShell(psp->Owner->PlayerSprite, -4); }
static void pShotgunRecoilDown(PanelSpriteRec *psp) { RecoilDown(psp, ShotgunFloor(psp->Owner)); }
static void pShotgunRecoilUp(PanelSpriteRec *psp) { RecoilUp(psp, 200, 202); }
static void pShotgunReloadDown(PanelSpriteRec *psp)
{
    AddY(psp, 9);
    const int bottom = Height(psp) / 2 + 200;
    if (Y(psp) >= bottom) {
        WeaponSound(psp->Owner, 241, 13);
        SetY(psp, bottom);
        pStatePlusOne(psp);
    }
}
static void pShotgunReloadUp(PanelSpriteRec *psp)
{
    SetX(psp, 202);
    AddY(psp, -9);
    if (Y(psp) < 200) {
        WeaponSound(psp->Owner, 240, 13);
        SetY(psp, 200);
        pStatePlusOne(psp);
        psp->Flags &= ~PANF_BOBBING;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Rail gun

static void pRailPresent(PanelSpriteRec *psp)
{
    if (Present(psp, 200)) {
        psp->MoveSpeed = 900;
        psp->MoveAngle = 1792;
    }
}
static void pRailHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) pWeaponUnHideKeys(psp, psp->RaiseState);
}
static void pRailRetract(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    AddY(psp, 9);
    if (Y(psp) >= Height(psp) + 250) {
        pp->Flags &= ~P_HOLSTERED;
        DeleteNoSoundOwner(pp->PlayerSprite);
        if (psp->WeaponNumber >= 0 && psp->WeaponNumber < MAX_WEAPONS) pp->Wpn[psp->WeaponNumber] = nullptr;
        pKillSprite(psp);
    }
}
static void pRailAction(PanelSpriteRec *psp) { Bob(psp, 12, 3); }
static void pRailRest(PanelSpriteRec *psp)
{
    bool fire = false;
    if (!RestCommon(psp, ps_RailHide, 12, 3, false, fire)) return;
    if (fire) {
        if (!WeaponOK(psp->Owner)) return;
        DoPlayerChooseYell(psp->Owner);
        pSetState(psp, ps_RailFire);
        return;
    }
    WeaponOK(psp->Owner);
}
static void pRailRestTest(PanelSpriteRec *psp) { RestTest(psp, ps_RailHide, 12, 3, false); }
static void pRailOkTest(PanelSpriteRec *psp)
{
    if (pWeaponHideKeys(psp, ps_RailHide)) return;
    WeaponOK(psp->Owner);
}
static void pRailFire(PanelSpriteRec *psp)
{
    SpawnVis(psp->Owner->PlayerSprite, -1, -1, -1, -1, 16);
    InitRail(psp->Owner);
}
static void pRailRecoilDown(PanelSpriteRec *psp) { RecoilDown(psp, 800); }
static void pRailRecoilUp(PanelSpriteRec *psp) { RecoilUp(psp, 200, 166); }

// ---------------------------------------------------------------------------------------------------------------
// Flame weapon (the guardian head)

static void pHotheadPresent(PanelSpriteRec *psp) { Present(psp, 200); }
static void pHotheadHide(PanelSpriteRec *psp)
{
    AddX(psp, 9);
    if (X(psp) >= Width(psp) + 216 || Y(psp) >= Height(psp) + 200) {
        SetX(psp, 216);
        SetY(psp, Height(psp) + 200);
        pWeaponUnHideKeys(psp, psp->RaiseState);
    }
}
static void pHotheadRetract(PanelSpriteRec *psp) { Retract(psp, 200, WPN_HOTHEAD); }
static void pHotheadAction(PanelSpriteRec *psp) { Bob(psp, 12, 3); }
static void pHotheadRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    bool fire = false;
    if (!RestCommon(psp, ps_HotheadHide, 10, 2, false, fire)) return;
    const int t = pp->WpnFlameType < 3 ? pp->WpnFlameType : 0;
    if (psp->IdleState != HotheadRestStates[t]) {
        psp->IdleState = HotheadRestStates[t];
        pSetState(psp, psp->IdleState);
    }
    if (fire) {
        if (!WeaponOK(pp)) return;
        if (pp->WpnAmmo[WPN_HOTHEAD] <= 9 && pp->WpnFlameType != 0) {
            pp->WpnFlameType = 0;
            if (!WeaponOK(pp)) return;
        }
        DoPlayerChooseYell(pp);
        pSetState(psp, HotheadAttackStates[pp->WpnFlameType < 3 ? pp->WpnFlameType : 0]);
        psp->Overlay[0].OffsetX = -1;
        psp->Overlay[0].OffsetY = -10;
        return;
    }
    WeaponOK(pp);
}
static void pHotheadRestTest(PanelSpriteRec *psp) { RestTest(psp, ps_HotheadHide, 12, 3, false, true); }
static void pHotheadAttack(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    switch (pp->WpnFlameType) {
    case 1:
        SpawnVis(pp->PlayerSprite, -1, -1, -1, -1, 20);
        InitSpellRing(pp);
        break;
    case 2:
        SpawnVis(pp->PlayerSprite, -1, -1, -1, -1, 16);
        InitSpellNapalm(pp);
        break;
    default:
        SpawnVis(pp->PlayerSprite, -1, -1, -1, -1, 32);
        InitFireball(pp);
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Missile launcher

static int pMicroOverlays(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    PANEL_OVERLAY *o = psp->Overlay;
    if (o[0].OffsetX == -1 && o[0].OffsetY == -1) {
        o[0].OffsetX = 29, o[0].OffsetY = -58;
        o[1].OffsetX = 78, o[1].OffsetY = -51;
        o[2].OffsetX = 65, o[2].OffsetY = -41;
    }
    if (pp->WpnRocketType == 2 && pp->WpnRocketNuke == 0) pp->WpnRocketType = 0;
    if (pp->WpnRocketType == 2) {
        o[1].Flags |= psf_ShadeNone;
        o[2].Flags |= psf_ShadeNone;
        o[0].Pic = -1;
        o[1].Pic = -1;
        o[2].Pic = 2076;
        return 1;
    }
    o[2].Flags |= psf_ShadeNone;
    o[0].Pic = 2075;
    o[2].Pic = 2077;
    if (pp->WpnRocketType == 1 && pp->WpnRocketHeat) o[1].Pic = (int16_t)(2089 - pp->WpnRocketHeat);
    else o[1].Pic = -1;
    return 0;
}

static void pMicroPresent(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    if (pp->Flags & P_HOLSTERED) return;
    AddY(psp, -9);
    if (Y(psp) < 205) {
        SetY(psp, 205);
        psp->RestY = 205;
        psp->RestX = X(psp);
        psp->MoveSpeed = 900;
        psp->MoveAngle = 1792;
        if (pp->WpnRocketType == 2 && !pp->WpnNukeArming) {
            pp->WpnNukeInit = 0;
            pSetState(psp, ps_InitNuke);
        } else {
            pSetState(psp, psp->IdleState);
        }
    }
}
static void pMicroHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 225)) {
        SetX(psp, 160);
        pWeaponUnHideKeys(psp, psp->RaiseState);
    }
}
static void pMicroRetract(PanelSpriteRec *psp) { Retract(psp, 205, WPN_MICRO); }
static void pMicroAction(PanelSpriteRec *psp) { Bob(psp, 10, 3); }
static void pMicroRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool f = (psp->Flags & PANF_FIRE_ON_UNHIDE) != 0;
    if (pWeaponHideKeys(psp, ps_MicroHide)) return;
    pMicroOverlays(psp);
    if (pp->WpnMicroState) {
        pp->WpnMicroState = 0;
        pp->WpnNukeArming = 1;
        if (pp == &Player[myconnectindex]) {
            const int v = StdRandomRange(1024);
            if (v > 600) PlayerSound(247, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
            else if (v > 300) PlayerSound(249, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
        }
    }
    Bob(psp, 10, 3);
    const bool fire = (FireHeld(pp) || f) && (f || (pp->KeyLatch & FIRE_BIT));
    if (!fire) {
        WeaponOK(pp);
        return;
    }
    psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
    if (pp->WpnAmmo[WPN_MICRO] <= 0 && pp->WpnRocketType != 2) {
        // Out of missiles: with no warhead counted for the moment the check puts the launcher away; the warheads
        // carried are then given back, neither lost nor a free one gained.
        const uint8_t nukes = pp->WpnRocketNuke;
        pp->WpnRocketNuke = 0;
        WeaponOK(pp);
        pp->WpnRocketNuke = nukes;
        return;
    }
    if (!WeaponOK(pp)) return;
    if (pp->WpnRocketType != 2) {
        DoPlayerChooseYell(pp);
        pSetState(psp, ps_MicroSingleFire);
    } else if (pp->WpnRocketNuke) {
        pSetState(psp, ps_MicroSingleFire);
    }
}
static void pMicroFire(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    SpawnVis(pp->PlayerSprite, -1, -1, -1, -1, 20);
    if (pp->WpnRocketType == 2) {
        WeaponSound(pp, 486, 9);
        InitNuke(pp);
        pp->WpnNukeArming = 0;
    } else if (pp->WpnBunnyRockets) {
        InitBunnyRocket(pp);
    } else {
        InitRocket(pp);
    }
}
static void pMicroRecoilDown(PanelSpriteRec *psp) { RecoilDown(psp, 550); }
static void pMicroRecoilUp(PanelSpriteRec *psp) { RecoilUp(psp, 205, 160); }
static void pNukeAction(PanelSpriteRec *psp)
{
    AddY(psp, -9);
    if (Y(psp) < 205) SetY(psp, 205);
    psp->RestY = 205;
    Bob(psp, 10, 3);
    if (!psp->Owner->WpnMicroState) pSetState(psp, psp->RaiseState);
}
static void pMicroStandBy(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    pMicroOverlays(psp);
    pp->WpnSoundHandle = PlaySound(273, &pp->PosX, &pp->PosY, &pp->PosZ, 9);
}
static void pMicroCount(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    pp->WpnSoundHandle = PlaySound(274, &pp->PosX, &pp->PosY, &pp->PosZ, 9);
}
static void pMicroReady(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    pp->WpnSoundHandle = PlaySound(275, &pp->PosX, &pp->PosY, &pp->PosZ, 9);
    pp->WpnNukeArming = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Grenade launcher

static void pGrenadePresent(PanelSpriteRec *psp)
{
    if (psp->Owner->Flags & P_HOLSTERED) return;
    MoveAlong(psp);
    psp->SpinAngle = (int16_t)((psp->SpinAngle + 18) & 2047);
    if (psp->SpinAngle < 1024) psp->SpinAngle = 0;
    if (Y(psp) < 200) {
        psp->MoveSpeed = 900;
        psp->MoveAngle = 1792;
        SetX(psp, 180);
        SetY(psp, 200);
        psp->SpinAngle = 0;
        psp->RestY = 200;
        pSetState(psp, psp->IdleState);
    }
}
static void pGrenadeHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 234)) {
        SetX(psp, 135);
        psp->SpinAngle = 1800;
        pWeaponUnHideKeys(psp, psp->RaiseState);
    }
}
static void pGrenadeRetract(PanelSpriteRec *psp) { Retract(psp, 200, WPN_GRENADE); }
static void pGrenadeAction(PanelSpriteRec *psp) { Bob(psp, 12, 3); }
static void pGrenadeRest(PanelSpriteRec *psp)
{
    bool fire = false;
    if (!RestCommon(psp, ps_GrenadeHide, 12, 3, false, fire)) return;
    if (fire) {
        if (!WeaponOK(psp->Owner)) return;
        DoPlayerChooseYell(psp->Owner);
        pSetState(psp, psp->FireState);
        return;
    }
    WeaponOK(psp->Owner);
}
static void pGrenadeFire(PanelSpriteRec *psp)
{
    SpawnVis(psp->Owner->PlayerSprite, -1, -1, -1, -1, 32);
    InitGrenade(psp->Owner);
}
static void pGrenadeRecoilDown(PanelSpriteRec *psp) { RecoilDown(psp, 400); }
static void pGrenadeRecoilUp(PanelSpriteRec *psp) { RecoilUp(psp, 200, 180); }

// ---------------------------------------------------------------------------------------------------------------
// Sticky bombs

static void pMinePresent(PanelSpriteRec *psp)
{
    if (Present(psp, 200)) psp->SpinAngle = 0;
}
static void pMineHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) {
        SetX(psp, 210);
        pWeaponUnHideKeys(psp, psp->RaiseState);
    }
}
static void pMineRetract(PanelSpriteRec *psp) { Retract(psp, 200, WPN_MINE); }
static void pMineAction(PanelSpriteRec *psp) { Bob(psp, 12, 3); }
static void pMineRest(PanelSpriteRec *psp)
{
    bool fire = false;
    if (!RestCommon(psp, ps_MineHide, 12, 3, false, fire)) return;
    if (fire) {
        DoPlayerChooseYell(psp->Owner);
        pSetState(psp, psp->FireState);
        return;
    }
    WeaponOK(psp->Owner);
}
static void pMineThrow(PanelSpriteRec *psp) { InitMine(psp->Owner); }
static void pMineLower(PanelSpriteRec *psp)
{
    AddY(psp, 12);
    if (Y(psp) > Height(psp) + 200) {
        if (!WeaponOK(psp->Owner)) return;
        SetY(psp, Height(psp) + 200);
        pStatePlusOne(psp);
    }
}
static void pMineRaise(PanelSpriteRec *psp)
{
    AddY(psp, -12);
    if (Y(psp) < 200) {
        SetY(psp, 200);
        pStatePlusOne(psp);
    }
}
static void pMineUpSound(PanelSpriteRec *psp) { WeaponSound(psp->Owner, 244, 1); }

// ---------------------------------------------------------------------------------------------------------------
// Ripper heart

struct HEART_SHRAP {
    int16_t xoff, yoff, skip, unused;
    int32_t jump1, jump2;
    int32_t lo, hi;
    const PanelStateRec *state[2];
};

static const HEART_SHRAP HeartShrap[] = {
    {-10, -80, 2, 0, -97536, -163072, -359680, -228608, {ps_HeartBlood, ps_HeartBlood}},
    {0, -85, 0, 0, -228608, -556288, -228608, -97536, {ps_HeartBlood, ps_HeartBlood}},
    {10, -85, 2, 0, -97536, -163072, 163072, 228608, {ps_HeartBlood, ps_HeartBlood}},
    {25, -80, 2, 0, -97536, -163072, 359680, 425216, {ps_HeartBlood, ps_HeartBlood}},
    {0, 0, 0, 0, 0, 0, 0, 0, {nullptr, nullptr}},
};
static const HEART_SHRAP HeartShrapSmall[] = {
    {-10, -80, 0, 0, -65536, -131072, -65536, -196608, {ps_HeartBloodSmall, ps_HeartBloodSmall}},
    {0, -85, 0, 0, -65536, -327680, -65536, -65536, {ps_HeartBloodSmall, ps_HeartBloodSmall}},
    {10, -85, 0, 0, -65536, -131072, 65536, 131072, {ps_HeartBloodSmall, ps_HeartBloodSmall}},
    {25, -80, 0, 0, -65536, -131072, 196608, 262144, {ps_HeartBloodSmall, ps_HeartBloodSmall}},
    {0, 0, 0, 0, 0, 0, 0, 0, {nullptr, nullptr}},
};

// The blood drops thrown from the heart; the vertical start is always the first jump value, because the sum of two
// negative jump values gives RandomRange a range that draws nothing.
static void SpawnHeartShrap(PanelSpriteRec *heart, const HEART_SHRAP *table, int32_t scalebase, int32_t scalerange)
{
    for (const HEART_SHRAP *hs = table; hs->jump1 != 0; hs++) {
        if (hs->skip == 2 && MoveSkip2 != 0) continue;
        const PanelStateRec *st = hs->state[(krand1() & 511) >> 8];
        PanelSpriteRec *d = pSpawnSprite(heart->Owner, st, 64, (int16_t)(X(heart) + hs->xoff), (int16_t)(Y(heart) + hs->yoff));
        d->Flags |= PANF_SECTOR_SHADE;
        d->HorizSpeed = hs->lo + 16 * RandomRange((hs->hi - hs->lo) >> 4);
        d->Scale = scalebase + RandomRange(scalerange);
        d->VertAccel = 8000;
        d->VertSpeed = hs->jump1 + 16 * RandomRange((hs->jump1 + hs->jump2) >> 4);
        d->Flags |= PANF_JUMPING;
        d->Flags &= ~PANF_FALLING;
        DoPanelJump(d);
    }
}

static void SpawnHeartBlood(PanelSpriteRec *psp) { SpawnHeartShrap(psp, HeartShrap, 20000, 30000); }
static void SpawnSmallHeartBlood(PanelSpriteRec *psp)
{
    WeaponSound(psp->Owner, 27, 13);
    SpawnHeartShrap(psp, HeartShrapSmall, 10000, 20000);
}

static void pHeartPresent(PanelSpriteRec *psp) { Present(psp, 212); }
static void pHeartHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 212)) pWeaponUnHideKeys(psp, psp->RaiseState);
}
static void pHeartRetract(PanelSpriteRec *psp) { Retract(psp, 212, WPN_HEART); }
static void pHeartAction(PanelSpriteRec *psp)
{
    psp->RestY -= 3;
    if (psp->RestY < 200) psp->RestY = 200;
    SetY(psp, psp->RestY);
    Bob(psp, 12, 3);
}
static void pHeartActionBlood(PanelSpriteRec *psp)
{
    pHeartAction(psp);
    SpawnHeartBlood(psp);
}
static void pHeartRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool f = (psp->Flags & PANF_FIRE_ON_UNHIDE) != 0;
    if (pWeaponHideKeys(psp, ps_HeartHide)) return;
    psp->RestY += 3;
    if (psp->RestY > 212) psp->RestY = 212;
    Bob(psp, 12, 3);
    const bool fire = (FireHeld(pp) || f) && (f || (pp->KeyLatch & FIRE_BIT));
    if (!FireHeld(pp)) pp->KeyLatch |= FIRE_BIT;
    if (fire) {
        psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
        pp->KeyLatch &= ~FIRE_BIT;
        if (!WeaponOK(pp)) return;
        DoPlayerChooseYell(pp);
        pSetState(psp, psp->FireState);
        return;
    }
    WeaponOK(pp);
}
static void pHeartAttack(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    WeaponSound(pp, 28, 9);
    if (RandomRange(1000) > 800) PlayerSound(583, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
    InitHeartAttack(pp);
}
static void pHeartBlood(PanelSpriteRec *psp)
{
    if (psp->Flags & PANF_JUMPING) {
        DoPanelJump(psp);
    } else if (psp->Flags & PANF_FALLING) {
        // The falling step: one gravity a tick (the jump step would add the turn's extra speed every time).
        psp->VertSpeed += psp->VertAccel;
        psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + (uint32_t)psp->VertSpeed * 3u);
    }
    psp->ScreenX = (int32_t)((uint32_t)psp->ScreenX + (uint32_t)psp->HorizSpeed);
    if ((uint16_t)X(psp) > 320 || Y(psp) > 200) pKillSprite(psp);
}

// ---------------------------------------------------------------------------------------------------------------
// Uzi pair

// The second uzi's muzzle flash steps through one counter shared by every uzi of every player.
static int16_t UziFlashCount = 0;

static bool Mirrored(const PanelSpriteRec *psp)
{
    return (psp->Flags & PANF_XFLIP) || (psp->CurState && (psp->CurState->Flags & psf_Xflip));
}
// The second uzi of a pair (a lone left-hand uzi after a reload is not one).
static bool SecondOfPair(const PanelSpriteRec *psp) { return (psp->Flags & PANF_UZI_SECOND) && psp->Partner; }
static bool UziFiring(const PlayerRec *pp) { return FireHeld(pp) && (pp->KeyLatch & FIRE_BIT); }

static void PlaceOverlay(PANEL_OVERLAY &o, int16_t x, int16_t y)
{
    if (o.OffsetX == -1 && o.OffsetY == -1) {
        o.OffsetX = x;
        o.OffsetY = y;
    }
}

static void pUziPresent(PanelSpriteRec *psp)
{
    if (psp->Owner->Flags & P_HOLSTERED) return;
    AddY(psp, -9);
    if (Y(psp) < 208) {
        SetY(psp, 208);
        psp->RestY = 208;
        psp->RestX = X(psp);
        psp->Flags &= ~PANF_UZI_RELOADING;
        pSetState(psp, psp->IdleState);
    }
}
static void pUziPresentReload(PanelSpriteRec *psp)
{
    if (psp->Owner->Flags & P_HOLSTERED) return;
    AddY(psp, -15);
    if (Y(psp) < 208) {
        SetY(psp, 208);
        psp->RestY = 208;
        psp->RestX = X(psp);
        pSetState(psp, psp->IdleState);
    }
}

static void pUziRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool f = (psp->Flags & PANF_FIRE_ON_UNHIDE) != 0;
    if ((pp->Flags & P_TWO_UZI) && !psp->Partner) InitWeaponUzi2(psp);
    if (!SecondOfPair(psp)) {
        const PanelStateRec *hide = (psp->Flags & PANF_UZI_SECOND) ? ps_Uzi2Hide : ps_UziHide;
        if (pWeaponHideKeys(psp, hide)) {
            if (psp->Partner) pSetState(psp->Partner, ps_Uzi2Hide);
            return;
        }
    }
    if (psp->Flags & PANF_UZI_SECOND) {
        PlaceOverlay(psp->Overlay[0], 32, -73);
        psp->Overlay[0].Pic = 2040;
    }
    const bool firing = f || UziFiring(pp);
    BobSetup(psp, 12, 3);
    pWeaponBob(psp, (int16_t)(Moving(pp) || firing));
    if (firing) {
        if (!WeaponOK(pp)) return;
        psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
        pSetState(psp, psp->FireState);
        return;
    }
    WeaponOK(pp);
}

static void pUziAction(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool firing = UziFiring(pp);
    if (firing) {
        if (psp->Flags & PANF_UZI_SECOND) {
            PlaceOverlay(psp->Overlay[0], 32, -73);
            psp->Overlay[0].Pic = UziFlashCount <= 3 ? 2042 : 2040;
            UziFlashCount = (int16_t)(UziFlashCount >= 6 ? 0 : UziFlashCount + 1);
        }
        BobSetup(psp, 12, 3);
        UziRecoilYadj = (uint8_t)((krand1() & 1023) >> 8);
        pWeaponBob(psp, 1);
        UziRecoilYadj = 0;
        if ((krand1() & 1023) > 990) DoPlayerChooseYell(pp);
        return;
    }
    if (psp->Flags & PANF_UZI_SECOND) psp->Overlay[0].Pic = 2040;
    Bob(psp, 12, 3);
}

// A casing every second shot of each hand.
static void SpawnUziShell(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool left = Mirrored(psp);
    uint8_t &alt = left ? pp->UziShellLeftAlt : pp->UziShellRightAlt;
    alt = (uint8_t)(alt ? 0 : 1);
    if (alt) SpawnShell(pp->PlayerSprite, left ? -3 : -2);
}

static void pUziStartReload(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    if (pp->WpnUziType < 3) pp->WpnUziType = (uint8_t)(pp->WpnUziType + 3);
    pSetState(psp, ps_UziEject);
    psp->Flags |= PANF_UZI_RELOADING;
    if ((psp->Flags & PANF_UZI_HAS_SECOND) && psp->Partner) pSetState(psp->Partner, psp->Partner->LowerState);
}

static void pUziFire(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    if (!WeaponOK(pp)) return;
    const bool second = (psp->Flags & PANF_UZI_SECOND) != 0;
    if (second && pp->WpnUziType != 0) return;
    InitUzi(pp);
    SpawnUziShell(psp);
    const int clip = ((pp->Flags & P_TWO_UZI) && psp->Partner) ? 100 : 50;
    if (second) {
        // The second uzi never starts a reload: its shot steps past a clip boundary.
        if (pp->WpnAmmo[WPN_UZI] % clip == 0) pp->WpnAmmo[WPN_UZI]++;
        return;
    }
    SpawnVis(pp->PlayerSprite, -1, -1, -1, -1, 32);
    if (WeaponOK(pp) && pp->WpnAmmo[WPN_UZI] % clip == 0) pUziStartReload(psp);
}

static void pUziEjectDown(PanelSpriteRec *psp)
{
    AddY(psp, 15);
    if (Y(psp) > 260) {
        SetY(psp, 260);
        pStatePlusOne(psp);
    }
}
static void pUziEjectUp(PanelSpriteRec *psp)
{
    if (psp->Flags & PANF_UZI_SECOND) {
        psp->Overlay[0].Pic = 2043;
        psp->Overlay[0].OffsetX = 14;
        psp->Overlay[0].OffsetY = -100;
    }
    AddY(psp, -15);
    if (Y(psp) < 200) {
        SetY(psp, 200);
        pStatePlusOne(psp);
    }
}

static void pSpawnUziClip(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    WeaponSound(pp, 8, 13);
    const bool left = Mirrored(psp);
    PanelSpriteRec *clip = pSpawnSprite(pp, ps_UziClip, 64, (int16_t)(X(psp) + (left ? -16 : 16)), (int16_t)(Y(psp) - 84));
    clip->MoveAngle = left ? 1814 : 1258;
    if (left) clip->Flags |= PANF_XFLIP;
    clip->MoveSpeed = 1050;
    clip->Flags |= PANF_SECTOR_SHADE;
    clip->Partner = psp;
}

static void pSpawnUziReload(PanelSpriteRec *clip)
{
    PanelSpriteRec *hand = pSpawnSprite(clip->Owner, ps_UziReload, 64, (int16_t)X(clip), 200);
    hand->Flags |= PANF_SECTOR_SHADE | (clip->Flags & PANF_XFLIP);
    hand->MoveSpeed = 900;
    hand->MoveAngle = (int16_t)((clip->MoveAngle + 1024) & 2047);
    hand->Partner = clip->Partner;
}

static void pUziClip(PanelSpriteRec *psp)
{
    const int32_t oldx = psp->ScreenX, oldy = psp->ScreenY;
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 48);
    if (Y(psp) > 200) {
        psp->ScreenX = oldx;
        psp->ScreenY = oldy;
        SetY(psp, 200);
        if (PanelSpriteRec *uzi = psp->Partner) {
            uzi->MoveSpeed = 800;
            uzi->MoveAngle = (int16_t)((psp->MoveAngle + 1024) & 2047);
        }
        pSpawnUziReload(psp);
        pKillSprite(psp);
    }
}

// Whether the uzi has left the screen by its bottom or either side.
static bool UziGone(const PanelSpriteRec *uzi)
{
    return Y(uzi) > Height(uzi) + 200 || X(uzi) > 320 + Width(uzi) || X(uzi) < -Width(uzi);
}

static void pUziReload(PanelSpriteRec *psp)
{
    PanelSpriteRec *uzi = psp->Partner;
    if (!uzi) {
        pKillSprite(psp);
        return;
    }
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 42);
    MoveAlong(uzi);
    const bool left = Mirrored(uzi);
    if (left ? X(psp) < X(uzi) : X(psp) > X(uzi)) {
        WeaponSound(psp->Owner, 9, 13);
        psp->MoveSpeed = 680;
        SetX(psp, X(uzi) + (left ? -16 : 16));
        SetY(psp, Y(uzi) - 84);
        psp->MoveAngle = (int16_t)((psp->MoveAngle + (left ? 192 : -192)) & 2047);
        pSetState(psp, &ps_UziReload[1]);
    }
}

static void pUziReloadRetract(PanelSpriteRec *psp)
{
    PanelSpriteRec *uzi = psp->Partner;
    if (!uzi) {
        pKillSprite(psp);
        return;
    }
    const int32_t oldx = psp->ScreenX, oldy = psp->ScreenY;
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 54);
    uzi->ScreenX = (int32_t)((uint32_t)uzi->ScreenX + (uint32_t)(psp->ScreenX - oldx));
    uzi->ScreenY = (int32_t)((uint32_t)uzi->ScreenY + (uint32_t)(psp->ScreenY - oldy));
    if (UziGone(uzi)) {
        pSetState(uzi, ps_UziDoneReload);
        pKillSprite(psp);
    }
}

PanelSpriteRec *InitWeaponUziSecondaryReload(PanelSpriteRec *old)
{
    PlayerRec *pp = old->Owner;
    PanelSpriteRec *psp = pSpawnSprite(pp, ps_PresentUziReload, 128, 60, 208);
    AddY(psp, Height(psp));
    psp->RaiseState = ps_PresentUzi;
    psp->LowerState = ps_RetractUzi;
    psp->IdleState = ps_UziEject;
    psp->FireState = ps_UziEject;
    psp->Flags |= PANF_SECTOR_SHADE | PANF_XFLIP | PANF_UZI_RELOADING | PANF_UZI_SECOND;
    psp->Partner = old;
    return psp;
}

void pUziDoneReload(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    if ((psp->Flags & PANF_UZI_HAS_SECOND) && pp->WpnUziType == 3) {
        // Two uzis were up: the left hand reloads next, alone.
        pp->WpnUziType = 0;
        PanelSpriteRec *left = InitWeaponUziSecondaryReload(psp);
        pp->Wpn[WPN_UZI] = left;
        pp->CurWpn = left;
        left->Partner = nullptr;
        pKillSprite(psp);
        return;
    }
    if (pp->WpnUziType > 2) pp->WpnUziType = (uint8_t)(pp->WpnUziType - 3);
    pp->Wpn[WPN_UZI] = nullptr;
    pp->CurWpn = nullptr;
    pKillSprite(psp);
    InitWeaponUzi(pp);
}

static void pUziHide(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    AddY(psp, 9);
    if (Y(psp) < Height(psp) + 200) return;
    SetY(psp, Height(psp) + 200);
    if ((psp->Flags & PANF_UZI_HAS_SECOND) && psp->Partner && pp->WpnUziType != 1) {
        if (pWeaponUnHideKeys(psp, psp->RaiseState) && psp->Partner) pSetState(psp->Partner, psp->Partner->RaiseState);
        return;
    }
    if (SecondOfPair(psp)) return; // brought back by its partner
    pWeaponUnHideKeys(psp, psp->RaiseState);
}

static void pUziRetract(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    AddY(psp, 9);
    if (Y(psp) < Height(psp) + 200) return;
    if ((psp->Flags & PANF_UZI_SECOND) && !(psp->Flags & (PANF_UZI_HAS_SECOND | PANF_UZI_RELOADING))) {
        if (psp->Partner && psp->Partner->Partner == psp) psp->Partner->Partner = nullptr;
    } else {
        pp->Flags &= ~P_HOLSTERED;
        pp->Wpn[WPN_UZI] = nullptr;
    }
    pKillSprite(psp);
}

// Given to the clip and reloading hand when their uzi goes away: they slide off the bottom and go.
void SpecialUziRetractFunc(PanelSpriteRec *psp)
{
    AddY(psp, 12);
    const int p = psp->FixedPic;
    const int h = (p > 0 && p < MAXTILES) ? tilesizy[p] : 0;
    if (Y(psp) >= h + 200) pKillSprite(psp);
}

// ---------------------------------------------------------------------------------------------------------------
// Fists and sword

const int16_t FistAngTable[3] = {82, 168, 320};
const int16_t SwordAngTable[3] = {82, 168, 320};
int16_t FistAng = 0;
int16_t SwordAng = 0;

static PanelSpriteRec *PanelListHead(PlayerRec *pp)
{
    PANEL_SPRITE_LIST *l = &pp->PanelSpriteList;
    if (!l->Next || !l->Prev) l->Next = l->Prev = l;
    return reinterpret_cast<PanelSpriteRec *>(l);
}

// A fading copy of the swinging weapon: each tick dimmer, and sunk one priority below the newer copies.
static void WeaponBlur(PanelSpriteRec *psp)
{
    psp->LifeLeft = (int16_t)(psp->LifeLeft - 3);
    if (psp->LifeLeft <= 0) {
        pKillSprite(psp);
        return;
    }
    if (psp->LifeLeft < 7) psp->Flags |= PANF_TRANS_FLIP;
    psp->Shade = (int16_t)(psp->Shade + 10);
    psp->PrevSprite->NextSprite = psp->NextSprite;
    psp->NextSprite->PrevSprite = psp->PrevSprite;
    psp->Priority--;
    PanelSpriteRec *head = PanelListHead(psp->Owner);
    PanelSpriteRec *at = head->NextSprite;
    while (at != head && at->Priority < psp->Priority) at = at->NextSprite;
    psp->NextSprite = at;
    psp->PrevSprite = at->PrevSprite;
    at->PrevSprite->NextSprite = psp;
    at->PrevSprite = psp;
}
void FistBlur(PanelSpriteRec *psp) { WeaponBlur(psp); }
void SwordBlur(PanelSpriteRec *psp) { WeaponBlur(psp); }

static void SpawnBlur(PanelSpriteRec *psp, PANEL_SPRITE_FUNC func)
{
    PanelSpriteRec *b = pSpawnSprite(psp->Owner, nullptr, 64, X(psp), Y(psp));
    b->ScreenX = psp->ScreenX;
    b->ScreenY = psp->ScreenY;
    b->StatePic = -1;
    b->FixedPic = psp->StatePic;
    b->TickFunc = func;
    b->LifeLeft = 9;
    b->Flags |= PANF_SECTOR_SHADE | PANF_TRANSLUCENT;
    if (psp->CurState && (psp->CurState->Flags & psf_Xflip)) b->Flags |= PANF_XFLIP;
    b->Shade = (int16_t)(psp->Shade + 10);
    b->MoveAngle = psp->MoveAngle;
    b->MoveSpeed = psp->MoveSpeed;
    b->SpinAngle = psp->SpinAngle;
    b->Scale = psp->Scale;
}
static void SpawnFistBlur(PanelSpriteRec *psp)
{
    if (psp->Owner->FistTilt <= 200) SpawnBlur(psp, FistBlur);
}
static void SpawnSwordBlur(PanelSpriteRec *psp)
{
    if (psp->Owner->SwordTilt <= 200) SpawnBlur(psp, SwordBlur);
}

static bool MeleeFireWanted(PanelSpriteRec *psp, bool f)
{
    PlayerRec *pp = psp->Owner;
    return (FireHeld(pp) || f) && (f || (pp->KeyLatch & FIRE_BIT));
}

static void pFistPresent(PanelSpriteRec *psp)
{
    if (psp->Owner->Flags & P_HOLSTERED) return;
    AddY(psp, -9);
    if (Y(psp) < 200) {
        SetY(psp, 200);
        psp->RestY = 200;
        psp->RestX = X(psp);
        if (RandomRange(1000) < 501) {
            psp->RaiseState = ps_PresentFist2;
            psp->IdleState = ps_Fist2Rest;
        } else {
            psp->RaiseState = ps_PresentFist;
            psp->IdleState = ps_FistRest;
        }
        pSetState(psp, psp->IdleState);
    }
}
static void pFistHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) pWeaponUnHideKeys(psp, psp->RaiseState);
}
static void pFistRetract(PanelSpriteRec *psp) { Retract(psp, 200, WPN_FIST); }

// The start of a punch: fast, with one of three tilts, and the body's throw.
static void FistSwingStart(PanelSpriteRec *psp, int16_t speed)
{
    PlayerRec *pp = psp->Owner;
    psp->MoveAngle = 1024;
    psp->MoveSpeed = speed;
    pp->FistTilt = FistAngTable[RandomRange(3)];
    DoPlayerSpriteThrow(pp);
}

static void pFistRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool f = (psp->Flags & PANF_FIRE_ON_UNHIDE) != 0;
    if (pWeaponHideKeys(psp, psp->IdleState == ps_Fist2Rest ? ps_Fist2Hide : ps_FistHide)) return;
    psp->RestY += 3;
    if (psp->RestY > 200) psp->RestY = 200;
    Bob(psp, 12, 3);
    pp->PunchCount = 0;
    psp->FireState = ps_FistSwing;
    if (MeleeFireWanted(psp, f)) {
        psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
        psp->FireState = ps_FistSwing;
        pSetState(psp, psp->FireState);
        FistSwingStart(psp, 5500);
    }
}

static void pFistAttack(PanelSpriteRec *psp) { InitFistAttack(psp->Owner); }

static void pFistSlideR(PanelSpriteRec *psp)
{
    SpawnFistBlur(psp);
    const int32_t dy = (psp->MoveSpeed * sintable[(psp->MoveAngle + 1024) & 2047] * -3) >> 6;
    psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + (uint32_t)dy);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 204);
}

static void FistSlideDown(PanelSpriteRec *psp, bool left)
{
    PlayerRec *pp = psp->Owner;
    SpawnFistBlur(psp);
    const int a = (FistAng + psp->MoveAngle + pp->FistTilt) & 2047;
    const int32_t t = psp->MoveSpeed * sintable[a] * 3;
    psp->ScreenX = (int32_t)((uint32_t)psp->ScreenX - (uint32_t)(t >> 6));
    psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + 3u * (uint32_t)((-t) >> 6));
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 144);
    if (Y(psp) <= 440) return;

    if (FireHeld(pp) && (pp->KeyLatch & FIRE_BIT)) {
        DoPlayerChooseYell(pp);
        if (RandomRange(1000) > 500) {
            // the same hand again
            if (left) {
                psp->FireState = &ps_FistSwing[5];
                pSetState(psp, &ps_FistSwing[5]);
                SetX(psp, 20);
            } else {
                pSetState(psp, &ps_FistSwing[0]);
                SetX(psp, 302);
            }
        } else {
            // the other hand follows
            int i = (int)(psp->CurState - psp->FireState) + 1;
            if (i < 0 || i > 9) i = left ? 0 : 5;
            pSetState(psp, &ps_FistSwing[i]);
            SetX(psp, left ? 302 : 20);
        }
        SetY(psp, 200);
        psp->RestY = 200;
        FistSwingStart(psp, 3500);
        return;
    }
    pSetState(psp, psp->RaiseState);
    SetX(psp, 302);
    SetY(psp, Height(psp) + 200);
}
static void pFistSlideDown(PanelSpriteRec *psp) { FistSlideDown(psp, false); }
static void pFistSlideDownR(PanelSpriteRec *psp) { FistSlideDown(psp, true); }

static void pSwordPresent(PanelSpriteRec *psp) { Present(psp, 200); }
static void pSwordHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) {
        SetX(psp, 332);
        pWeaponUnHideKeys(psp, psp->RaiseState);
    }
}
static void pSwordRetract(PanelSpriteRec *psp) { Retract(psp, 200, WPN_SWORD); }

// The body swings with the sword (or punches when the sword is not the weapon in hand).
static void SwordBodyAnim(PlayerRec *pp)
{
    if (pp->Flags & (P_FLYING | P_CRAWLING | P_DIVING)) return;
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    if (u->WeaponNum == WPN_SWORD) {
        if (u->Rot != &sg_PlayerNinjaSword) NewStateGroup(pp->PlayerSprite, &sg_PlayerNinjaSword);
    } else {
        NewStateGroup(pp->PlayerSprite, &sg_PlayerNinjaPunch);
    }
}

static void SwordSwingStart(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    psp->MoveSpeed = 2500;
    psp->MoveAngle = 1024;
    pp->SwordTilt = SwordAngTable[RandomRange(3)];
    SwordBodyAnim(pp);
}

static void pSwordRest(PanelSpriteRec *psp)
{
    const bool f = (psp->Flags & PANF_FIRE_ON_UNHIDE) != 0;
    if (pWeaponHideKeys(psp, ps_SwordHide)) return;
    psp->RestY += 3;
    if (psp->RestY > 200) psp->RestY = 200;
    Bob(psp, 12, 3);
    if (MeleeFireWanted(psp, f)) {
        psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
        pSetState(psp, psp->FireState);
        SwordSwingStart(psp);
    }
}

static void pSwordAttack(PanelSpriteRec *psp) { InitSwordAttack(psp->Owner); }

static void MoveAlongAngle(PanelSpriteRec *psp, int a)
{
    const int16_t keep = psp->MoveAngle;
    psp->MoveAngle = (int16_t)(a & 2047);
    MoveAlong(psp);
    psp->MoveAngle = keep;
}

static void pSwordSlide(PanelSpriteRec *psp)
{
    SpawnSwordBlur(psp);
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 72);
}
static void pSwordSlideR(PanelSpriteRec *psp)
{
    SpawnSwordBlur(psp);
    MoveAlongAngle(psp, psp->MoveAngle + 1024);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 72);
}

// The end of a sword stroke: the other hand strikes while fire is held, else the sword comes back up from below.
static void SwordStrokeEnd(PanelSpriteRec *psp, bool left)
{
    PlayerRec *pp = psp->Owner;
    if (FireHeld(pp) && (pp->KeyLatch & FIRE_BIT)) {
        DoPlayerChooseYell(pp);
        pStatePlusOne(psp);
        SetX(psp, left ? 412 : -80);
        SetY(psp, 200);
        psp->RestY = 200;
        SwordSwingStart(psp);
        return;
    }
    pSetState(psp, psp->RaiseState);
    SetX(psp, 332);
    SetY(psp, Height(psp) + 200);
}

static void pSwordSlideDown(PanelSpriteRec *psp)
{
    SpawnSwordBlur(psp);
    MoveAlongAngle(psp, SwordAng + psp->MoveAngle + psp->Owner->SwordTilt);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 60);
    if (X(psp) >= -40) return;
    SwordStrokeEnd(psp, false);
}
static void pSwordSlideDownR(PanelSpriteRec *psp)
{
    SpawnSwordBlur(psp);
    MoveAlongAngle(psp, SwordAng + psp->MoveAngle - psp->Owner->SwordTilt + 1024);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 72);
    if (X(psp) < 351) return;
    SwordStrokeEnd(psp, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Idle hands (chopsticks)

void InitChops(PlayerRec *pp)
{
    if (!pp->Chops) {
        PanelSpriteRec *psp = pSpawnSprite(pp, ps_ChopsAttack1, 128, 180, 200);
        AddY(psp, Height(psp));
        pp->Chops = psp;
    }
    if (Prediction) return;
    PanelSpriteRec *psp = pp->Chops;
    psp->Flags |= PANF_SECTOR_SHADE;
    psp->RaiseState = ps_ChopsAttack1;
    psp->IdleState = ps_ChopsAttack1;
    psp->FireState = ps_ChopsAttack1;
    psp->LowerState = ps_ChopsRetract;
    WeaponSound(pp, 236, 0);
    if (RandomRange(1000) > 750) PlayerSound(353, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}

void ChopsSetRetract(PlayerRec *pp)
{
    if (!pp->Chops) return;
    pSetState(pp->Chops, pp->Chops->LowerState ? pp->Chops->LowerState : ps_ChopsRetract);
}

static void pChopsUp(PanelSpriteRec *psp)
{
    AddY(psp, -9);
    if (Y(psp) < 200) {
        SetY(psp, 200);
        pStatePlusOne(psp);
    }
}
static void ChopsDown(PanelSpriteRec *psp, int dy)
{
    AddY(psp, dy);
    if (Y(psp) > 310) {
        SetY(psp, 310);
        pSetState(psp, ps_ChopsWait);
    }
}
static void pChopsDown(PanelSpriteRec *psp) { ChopsDown(psp, 9); }
static void pChopsDownSlow(PanelSpriteRec *psp) { ChopsDown(psp, 3); }
static void pChopsClick(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    WeaponSound(pp, 237, 0);
    const int r = RandomRange(1000);
    int16_t voc = 0;
    if (r > 950) voc = 264;
    else if (r > 900) voc = 352;
    else if (r > 800) voc = 354;
    if (voc) PlayerSound(voc, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}
static void pChopsShake(PanelSpriteRec *psp)
{
    AddX(psp, (krand1() & 3) - 2);
    AddY(psp, (krand1() & 3) - 2);
    if (Y(psp) < 200) SetY(psp, 200);
}
static void pChopsWait(PanelSpriteRec *psp)
{
    if ((krand1() & 1023) < 10) {
        SetX(psp, (krand1() & 127) + 116);
        WeaponSound(psp->Owner, 236, 0);
        pSetState(psp, psp_ChopsAttack[RandomRange(4)]);
    }
}
static void pChopsRetract(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    AddY(psp, 18);
    if (Y(psp) >= Height(psp) + 200) {
        if (RandomRange(1000) > 800) PlayerSound(374, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
        if (pp->Chops == psp) pp->Chops = nullptr;
        pKillSprite(psp);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Panel state tables

#define H psf_ShadeHalf
#define L psf_ShadeNone
#define Q psf_QuickCall
#define INV psf_Invisible
#define N pNullAnimator

// Throwing stars
const PanelStateRec ps_PresentStar[] = {{2130, 5, pStarPresent, &ps_PresentStar[0], 0}};
const PanelStateRec ps_StarRest[] = {{2130, 2, pStarRest, &ps_StarRest[0], 0}};
const PanelStateRec ps_StarHide[] = {{2130, 5, pStarHide, &ps_StarHide[0], 0}};
const PanelStateRec ps_RetractStar[] = {{2130, 5, pStarRetract, &ps_RetractStar[0], 0}};
const PanelStateRec ps_ThrowStar[] = {
    {2131, 5, N, &ps_ThrowStar[1], 0},           {2132, 5, N, &ps_ThrowStar[2], 0},
    {2132, 4, N, &ps_ThrowStar[3], INV},         {2132, 2, N, &ps_ThrowStar[4], 0},
    {2131, 2, N, &ps_ThrowStar[5], 0},           {2133, 1, N, &ps_ThrowStar[6], 0},
    {2133, 2, pStarThrow, &ps_ThrowStar[7], Q},  {2133, 2, N, &ps_ThrowStar[8], 0},
    {2134, 2, N, &ps_ThrowStar[9], 0},           {2135, 4, N, &ps_ThrowStar[10], 0},
    {2136, 4, N, &ps_ThrowStar[11], 0},          {2137, 4, N, &ps_ThrowStar[12], 0},
    {2132, 5, N, &ps_ThrowStar[13], 0},          {2131, 5, N, &ps_ThrowStar[14], 0},
    {2130, 5, N, &ps_ThrowStar[15], 0},          {2131, 3, pStarRestTest, &ps_ThrowStar[16], Q},
    {2137, 3, N, &ps_ThrowStar[5], 0},
};

// Riot gun
const PanelStateRec ps_PresentShotgun[] = {{2213, 24, pShotgunPresent, &ps_PresentShotgun[0], 0}};
const PanelStateRec ps_ShotgunRest[] = {{2213, 24, pShotgunRest, &ps_ShotgunRest[0], 0}};
const PanelStateRec ps_ShotgunHide[] = {{2213, 24, pShotgunHide, &ps_ShotgunHide[0], 0}};
const PanelStateRec ps_RetractShotgun[] = {{2213, 24, pShotgunRetract, &ps_RetractShotgun[0], 0}};
const PanelStateRec ps_ShotgunFire[] = {
    {2214, 4, pShotgunAction, &ps_ShotgunFire[1], H},
    {2215, 4, pShotgunFire, &ps_ShotgunFire[2], Q | L},
    {2215, 4, pShotgunAction, &ps_ShotgunFire[3], L},
    {2216, 0, SpawnShotgunShell, &ps_ShotgunFire[4], Q},
    {2216, 4, pShotgunAction, &ps_ShotgunRecoil[0], 0},
};
const PanelStateRec ps_ShotgunAutoFire[] = {
    {2215, 2, pShotgunAction, &ps_ShotgunAutoFire[1], H},
    {2215, 2, pShotgunFire, &ps_ShotgunAutoFire[2], L},
    {2215, 2, pShotgunAction, &ps_ShotgunAutoFire[3], L},
    {2216, 0, SpawnShotgunShell, &ps_ShotgunAutoFire[4], Q},
    {2216, 1, pShotgunAction, &ps_ShotgunRecoilAuto[0], 0},
};
const PanelStateRec ps_ShotgunRecoil[] = {
    {2216, 4, pShotgunRecoilDown, &ps_ShotgunRecoil[0], 0}, {2216, 4, pShotgunRecoilUp, &ps_ShotgunRecoil[1], 0},
    {2216, 20, N, &ps_ShotgunRecoil[3], 0},                 {2211, 4, N, &ps_ShotgunRecoil[4], 0},
    {2212, 20, N, &ps_ShotgunRecoil[5], 0},                 {2213, 4, pShotgunRestTest, &ps_ShotgunRecoil[6], 0},
    {2213, 2, pShotgunAction, &ps_ShotgunRecoil[7], 0},     {2213, 2, pShotgunAction, &ps_ShotgunRecoil[8], 0},
    {2213, 3, N, &ps_ShotgunRest[0], 0},
};
const PanelStateRec ps_ShotgunRecoilAuto[] = {
    {2216, 1, pShotgunRecoilDown, &ps_ShotgunRecoilAuto[0], 0}, {2216, 1, pShotgunRecoilUp, &ps_ShotgunRecoilAuto[1], 0},
    {2216, 1, N, &ps_ShotgunRecoilAuto[3], 0},                  {2216, 1, N, &ps_ShotgunRecoilAuto[4], 0},
    {2216, 1, N, &ps_ShotgunRecoilAuto[5], 0},                  {2213, 1, pShotgunRestTest, &ps_ShotgunRecoilAuto[6], 0},
    {2213, 1, pShotgunAction, &ps_ShotgunRecoilAuto[7], 0},     {2213, 1, pShotgunRest, &ps_ShotgunRest[0], Q},
};
const PanelStateRec ps_ShotgunReload[] = {
    {2213, 24, pShotgunReloadDown, &ps_ShotgunReload[0], 0}, {2213, 30, N, &ps_ShotgunReload[2], 0},
    {2213, 24, N, &ps_ShotgunReload[3], Q},                  {2213, 30, N, &ps_ShotgunReload[4], 0},
    {2213, 24, pShotgunReloadUp, &ps_ShotgunReload[4], 0},   {2213, 3, N, &ps_ShotgunRest[0], 0},
};
// A shell casing tumbling out of the riot gun, and its muzzle flash; nothing spawns either yet (the casing comes
// from the world's shell sprites), shaped like the uzi's shell and the launcher's blinking flashes.
const PanelStateRec ps_ShotgunShell[] = {
    {2217, 4, N, &ps_ShotgunShell[1], 0}, {2218, 4, N, &ps_ShotgunShell[2], 0}, {2219, 4, N, &ps_ShotgunShell[3], 0},
    {2217, 4, N, &ps_ShotgunShell[4], 0}, {2218, 4, N, &ps_ShotgunShell[5], 0}, {2219, 4, N, &ps_ShotgunShell[6], 0},
    {2219, 0, pSuicide, &ps_ShotgunShell[6], Q},
};
const PanelStateRec ps_ShotgunFlash[] = {
    {2079, 3, nullptr, &ps_ShotgunFlash[1], L}, {0, 3, nullptr, &ps_ShotgunFlash[2], 0},
    {2079, 3, nullptr, &ps_ShotgunFlash[3], L}, {0, 3, nullptr, nullptr, 0},
};

// Rail gun
const PanelStateRec ps_PresentRail[] = {{2010, 24, pRailPresent, &ps_PresentRail[0], L}};
const PanelStateRec ps_RailHide[] = {{2010, 24, pRailHide, &ps_RailHide[0], L}};
const PanelStateRec ps_RetractRail[] = {{2010, 24, pRailRetract, &ps_RetractRail[0], L}};
const PanelStateRec ps_RailRest[] = {
    {2010, 24, pRailRest, &ps_RailRest[1], L}, {2011, 24, pRailRest, &ps_RailRest[2], L},
    {2012, 24, pRailRest, &ps_RailRest[3], L}, {2013, 24, pRailRest, &ps_RailRest[4], L},
    {2014, 24, pRailRest, &ps_RailRest[0], L},
};
const PanelStateRec ps_RailFire[] = {
    {2015, 3, pRailAction, &ps_RailFire[1], L},     {2016, 3, pRailAction, &ps_RailFire[2], L},
    {2017, 3, pRailAction, &ps_RailFire[3], L},     {2016, 3, pRailAction, &ps_RailFire[4], L},
    {2018, 3, pRailAction, &ps_RailFire[5], L},     {2019, 3, pRailAction, &ps_RailFire[6], L},
    {2019, 3, pRailAction, &ps_RailFire[7], L},     {2019, 0, pRailFire, &ps_RailFire[8], Q | L},
    {2010, 24, pRailRecoilDown, &ps_RailFire[8], L}, {2010, 24, pRailRecoilUp, &ps_RailFire[9], L},
    {2015, 3, pRailOkTest, &ps_RailFire[11], L},    {2016, 3, pRailAction, &ps_RailFire[12], L},
    {2017, 3, pRailOkTest, &ps_RailFire[13], L},
    // the barrel winds down
    {2016, 3, pRailAction, &ps_RailFire[14], L},    {2015, 4, pRailAction, &ps_RailFire[15], L},
    {2016, 4, pRailAction, &ps_RailFire[16], L},    {2017, 4, pRailAction, &ps_RailFire[17], L},
    {2016, 5, pRailAction, &ps_RailFire[18], L},    {2015, 5, pRailAction, &ps_RailFire[19], L},
    {2016, 5, pRailAction, &ps_RailFire[20], L},    {2017, 6, pRailAction, &ps_RailFire[21], L},
    {2016, 6, pRailAction, &ps_RailFire[22], L},    {2015, 7, pRailAction, &ps_RailFire[23], L},
    {2016, 7, pRailAction, &ps_RailFire[24], L},    {2017, 7, pRailAction, &ps_RailFire[25], L},
    {2016, 8, pRailAction, &ps_RailFire[26], L},    {2015, 8, pRailAction, &ps_RailFire[27], L},
    {2016, 8, pRailAction, &ps_RailFire[28], L},
    {2015, 3, pRailRestTest, &ps_RailFire[29], L},  {2016, 3, pRailRest, &ps_RailRest[0], L},
};
// The rail gun's shot as an electromagnetic pulse: the same charge and shot, then straight into the recoil.
const PanelStateRec ps_RailFireEMP[] = {
    {2015, 3, pRailAction, &ps_RailFireEMP[1], L}, {2016, 3, pRailAction, &ps_RailFireEMP[2], L},
    {2017, 3, pRailAction, &ps_RailFireEMP[3], L}, {2016, 3, pRailAction, &ps_RailFireEMP[4], L},
    {2018, 3, pRailAction, &ps_RailFireEMP[5], L}, {2019, 3, pRailAction, &ps_RailFireEMP[6], L},
    {2019, 3, pRailAction, &ps_RailFireEMP[7], L}, {2019, 0, pRailFire, &ps_RailFireEMP[8], Q | L},
    {2010, 3, pRailAction, &ps_RailRecoil[0], L},
};
const PanelStateRec ps_RailRecoil[] = {
    {2010, 24, pRailRecoilDown, &ps_RailRecoil[0], 0},
    {2010, 24, pRailRecoilUp, &ps_RailRecoil[1], 0},
    {2010, 3, N, &ps_RailRest[0], 0},
};

// Flame weapon
const PanelStateRec ps_PresentHothead[] = {{2048, 24, pHotheadPresent, &ps_PresentHothead[0], 0}};
const PanelStateRec ps_HotheadHide[] = {{2048, 24, pHotheadHide, &ps_HotheadHide[0], 0}};
const PanelStateRec ps_RetractHothead[] = {{2048, 24, pHotheadRetract, &ps_RetractHothead[0], 0}};
const PanelStateRec ps_HotheadRest[] = {{2048, 24, pHotheadRest, &ps_HotheadRest[0], 0}};
const PanelStateRec ps_HotheadRestRing[] = {{2048, 24, pHotheadRest, &ps_HotheadRest[0], 0}};
const PanelStateRec ps_HotheadRestNapalm[] = {{2048, 24, pHotheadRest, &ps_HotheadRest[0], 0}};
#define HOTHEAD_ATTACK(T, d0, d1, d3, d5)                                                                         \
    const PanelStateRec T[] = {                                                                                    \
        {2049, d0, pHotheadAction, &T[1], H},  {2049, d1, pHotheadAction, &T[2], H},                               \
        {2049, 0, pHotheadAttack, &T[3], Q},   {2049, d3, pHotheadAction, &T[4], H},                               \
        {2049, 0, pHotheadRestTest, &T[4], Q}, {2049, d5, pHotheadAction, &T[0], H},                               \
    }
HOTHEAD_ATTACK(ps_HotheadAttack, 2, 3, 3, 0);
HOTHEAD_ATTACK(ps_HotheadRing, 2, 10, 40, 3);
HOTHEAD_ATTACK(ps_HotheadNapalm, 2, 3, 50, 3);
#undef HOTHEAD_ATTACK
// The head turning in the hand before it settles to the rest of its mode; nothing enters them yet.
#define HOTHEAD_TURN(T, REST)                                                                                      \
    const PanelStateRec T[] = {                                                                                    \
        {2048, 6, pHotheadAction, &T[1], 0}, {2049, 6, pHotheadAction, &T[2], H}, {2048, 3, pHotheadAction, &REST[0], 0}, \
    }
HOTHEAD_TURN(ps_HotheadTurn, ps_HotheadRest);
HOTHEAD_TURN(ps_HotheadTurnRing, ps_HotheadRestRing);
HOTHEAD_TURN(ps_HotheadTurnNapalm, ps_HotheadRestNapalm);
#undef HOTHEAD_TURN
// The burning hands (priority 192): flames licking up from the bottom of the screen, looping.
const PanelStateRec ps_OnFire[] = {
    {2510, 4, N, &ps_OnFire[1], L}, {2511, 4, N, &ps_OnFire[2], L}, {2512, 4, N, &ps_OnFire[3], L},
    {2513, 4, N, &ps_OnFire[4], L}, {2514, 4, N, &ps_OnFire[5], L}, {2515, 4, N, &ps_OnFire[6], L},
    {2516, 4, N, &ps_OnFire[7], L}, {2517, 4, N, &ps_OnFire[0], L},
};

const PanelStateRec *const HotheadRestStates[3] = {ps_HotheadRest, ps_HotheadRestRing, ps_HotheadRestNapalm};
const PanelStateRec *const HotheadAttackStates[3] = {ps_HotheadAttack, ps_HotheadRing, ps_HotheadNapalm};
const PanelStateRec *const HotheadTurnStates[3] = {ps_HotheadTurn, ps_HotheadTurnRing, ps_HotheadTurnNapalm};

// Missile launcher
const PanelStateRec ps_PresentMicro[] = {{2070, 24, pMicroPresent, &ps_PresentMicro[0], 0}};
const PanelStateRec ps_MicroRest[] = {{2070, 24, pMicroRest, &ps_MicroRest[0], 0}};
const PanelStateRec ps_MicroHide[] = {{2070, 24, pMicroHide, &ps_MicroHide[0], 0}};
const PanelStateRec ps_RetractMicro[] = {{2070, 24, pMicroRetract, &ps_RetractMicro[0], 0}};
const PanelStateRec ps_MicroSingleFire[] = {
    {2071, 8, pMicroAction, &ps_MicroSingleFire[1], H}, {2072, 8, pMicroAction, &ps_MicroSingleFire[2], L},
    {2072, 0, pMicroFire, &ps_MicroSingleFire[3], Q | L}, {2073, 6, pMicroAction, &ps_MicroSingleFire[4], L},
    {2074, 6, pMicroAction, &ps_MicroSingleFire[5], H}, {2070, 3, pMicroAction, &ps_MicroRecoil[0], 0},
};
const PanelStateRec ps_MicroRecoil[] = {
    {2070, 6, pMicroRecoilDown, &ps_MicroRecoil[0], 0}, {2070, 6, pMicroRecoilUp, &ps_MicroRecoil[1], 0},
    {2070, 30, N, &ps_MicroRecoil[3], 0},               {2070, 3, N, &ps_MicroRest[0], 0},
};
const PanelStateRec ps_InitNuke[] = {
    {2070, 6, pNukeAction, &ps_InitNuke[1], 0},   {2070, 0, pMicroStandBy, &ps_InitNuke[2], Q},
    {2070, 240, pNukeAction, &ps_InitNuke[3], 0}, {2070, 0, pMicroCount, &ps_InitNuke[4], Q},
    {2070, 360, pNukeAction, &ps_InitNuke[5], 0}, {2070, 0, pMicroReady, &ps_InitNuke[6], Q},
    {2070, 240, pNukeAction, &ps_InitNuke[7], 0}, {2070, 3, pNukeAction, &ps_MicroRest[0], 0},
};
const PanelStateRec ps_MicroFire[] = {
    {2071, 6, N, &ps_MicroFire[1], 0},        {2072, 6, N, &ps_MicroFire[2], 0}, {2073, 6, N, &ps_MicroFire[3], 0},
    {2074, 6, N, &ps_MicroFire[4], 0},        {2070, 0, pMicroFire, &ps_MicroFire[5], Q},
    {2070, 120, N, &ps_MicroFire[6], 0},      {2070, 3, N, &ps_MicroRecoil[0], 0},
};
#define FLASH9(T, P)                                                                                               \
    const PanelStateRec T[] = {                                                                                    \
        {P, 30, nullptr, &T[1], 0}, {0, 30, nullptr, &T[2], 0}, {P, 30, nullptr, &T[3], 0},                        \
        {0, 30, nullptr, &T[4], 0}, {P, 30, nullptr, &T[5], 0}, {0, 30, nullptr, &T[6], 0},                        \
        {P, 30, nullptr, &T[7], 0}, {0, 30, nullptr, &T[8], 0}, {P, 30, nullptr, nullptr, 0},                      \
    }
FLASH9(ps_MicroHeatFlash, 2084);
FLASH9(ps_MicroNukeFlash, 2076);
#undef FLASH9

// Grenade launcher
const PanelStateRec ps_PresentGrenade[] = {{2121, 24, pGrenadePresent, &ps_PresentGrenade[0], 0}};
const PanelStateRec ps_GrenadeRest[] = {{2121, 24, pGrenadeRest, &ps_GrenadeRest[0], 0}};
const PanelStateRec ps_GrenadeHide[] = {{2121, 24, pGrenadeHide, &ps_GrenadeHide[0], 0}};
const PanelStateRec ps_RetractGrenade[] = {{2121, 24, pGrenadeRetract, &ps_RetractGrenade[0], 0}};
const PanelStateRec ps_GrenadeFire[] = {
    {2122, 6, pGrenadeAction, &ps_GrenadeFire[1], H}, {2123, 6, pGrenadeAction, &ps_GrenadeFire[2], L},
    {2124, 6, pGrenadeAction, &ps_GrenadeFire[3], L}, {2121, 0, pGrenadeFire, &ps_GrenadeFire[4], Q},
    {2121, 3, pGrenadeAction, &ps_GrenadeRecoil[0], 0},
};
const PanelStateRec ps_GrenadeRecoil[] = {
    {2121, 24, pGrenadeRecoilDown, &ps_GrenadeRecoil[0], 0}, {2121, 24, pGrenadeRecoilUp, &ps_GrenadeRecoil[1], 0},
    {2125, 12, N, &ps_GrenadeRecoil[3], 0},                  {2126, 12, N, &ps_GrenadeRecoil[4], 0},
    {2121, 3, N, &ps_GrenadeRest[0], 0},
};

// Sticky bombs
const PanelStateRec ps_PresentMine[] = {{2220, 24, pMinePresent, &ps_PresentMine[0], 0}};
const PanelStateRec ps_MineHide[] = {{2220, 24, pMineHide, &ps_MineHide[0], 0}};
const PanelStateRec ps_RetractMine[] = {{2220, 24, pMineRetract, &ps_RetractMine[0], 0}};
const PanelStateRec ps_MineRest[] = {
    {2220, 36, pMineRest, &ps_MineRest[1], 0},
    {2220, 0, pMineUpSound, &ps_MineRest[2], Q},
    {2221, 24, pMineRest, &ps_MineRest[2], 0},
};
const PanelStateRec ps_MineThrow[] = {
    {2222, 3, N, &ps_MineThrow[1], 0},          {2222, 6, pMineThrow, &ps_MineThrow[2], Q},
    {2222, 6, pMineLower, &ps_MineThrow[2], 0}, {2222, 30, N, &ps_MineThrow[4], 0},
    {2220, 6, pMineRaise, &ps_MineThrow[4], 0}, {2220, 6, N, &ps_MineThrow[6], 0},
    {2220, 3, pMineAction, &ps_MineRest[0], 0},
};

// Ripper heart
const PanelStateRec ps_PresentHeart[] = {{2050, 60, pHeartPresent, &ps_PresentHeart[1], 0}, {2051, 60, pHeartPresent, &ps_PresentHeart[0], 0}};
const PanelStateRec ps_HeartHide[] = {{2050, 60, pHeartHide, &ps_HeartHide[1], 0}, {2051, 60, pHeartHide, &ps_HeartHide[0], 0}};
const PanelStateRec ps_RetractHeart[] = {{2050, 60, pHeartRetract, &ps_RetractHeart[1], 0}, {2051, 60, pHeartRetract, &ps_RetractHeart[0], 0}};
const PanelStateRec ps_HeartRest[] = {
    {2050, 60, pHeartRest, &ps_HeartRest[1], 0},
    {2051, 60, pHeartRest, &ps_HeartRest[2], 0},
    {2051, 60, SpawnSmallHeartBlood, &ps_HeartRest[3], Q},
    {2051, 0, pHeartRest, &ps_HeartRest[0], 0},
};
const PanelStateRec ps_HeartAttack[] = {
    {2052, 10, pHeartActionBlood, &ps_HeartAttack[1], H}, {2053, 10, pHeartActionBlood, &ps_HeartAttack[2], L},
    {2053, 10, pHeartActionBlood, &ps_HeartAttack[3], L}, {2053, 10, pHeartAttack, &ps_HeartAttack[4], Q},
    {2053, 10, pHeartAction, &ps_HeartAttack[5], L},      {2053, 10, pHeartAction, &ps_HeartAttack[6], L},
    {2052, 10, pHeartAction, &ps_HeartAttack[7], H},      {2052, 10, pHeartAction, &ps_HeartRest[0], H},
};
const PanelStateRec ps_HeartBlood[] = {
    {2420, 10, pHeartBlood, &ps_HeartBlood[1], 0}, {2421, 10, pHeartBlood, &ps_HeartBlood[2], 0},
    {2422, 10, pHeartBlood, &ps_HeartBlood[3], 0}, {2423, 10, pHeartBlood, &ps_HeartBlood[4], 0},
    {2424, 10, pHeartBlood, &ps_HeartBlood[5], 0}, {2425, 10, pHeartBlood, &ps_HeartBlood[6], 0},
    {2425, 10, pSuicide, &ps_HeartBlood[6], 0},
};
const PanelStateRec ps_HeartBloodSmall[] = {
    {2420, 7, pHeartBlood, &ps_HeartBlood[1], 0}, {2421, 7, pHeartBlood, &ps_HeartBlood[2], 0},
    {2422, 7, pHeartBlood, &ps_HeartBlood[3], 0}, {2423, 7, pHeartBlood, &ps_HeartBlood[4], 0},
    {2424, 7, pHeartBlood, &ps_HeartBlood[5], 0}, {2425, 7, pHeartBlood, &ps_HeartBlood[6], 0},
    {2425, 7, pSuicide, &ps_HeartBlood[6], 0},
};

// Uzi pair
const PanelStateRec ps_PresentUzi[] = {{2004, 6, pUziPresent, &ps_PresentUzi[0], 0}};
const PanelStateRec ps_UziHide[] = {{2004, 6, pUziHide, &ps_UziHide[0], 0}};
const PanelStateRec ps_RetractUzi[] = {{2004, 6, pUziRetract, &ps_RetractUzi[0], 0}};
const PanelStateRec ps_PresentUziReload[] = {{2004, 1, pUziPresentReload, &ps_PresentUziReload[0], 0}};
const PanelStateRec ps_FireUzi[] = {
    {2004, 3, pUziRest, &ps_FireUzi[0], 0},        {2006, 1, pUziAction, &ps_FireUzi[2], H},
    {2008, 0, pUziFire, &ps_FireUzi[3], Q | L},    {2008, 4, pUziAction, &ps_FireUzi[4], L},
    {2008, 0, pSetVisNorm, &ps_FireUzi[5], Q | L}, {2008, 4, pUziAction, &ps_FireUzi[6], L},
    {2008, 0, pUziFire, &ps_FireUzi[7], Q | L},    {2008, 4, pUziAction, &ps_FireUzi[8], L},
    {2008, 0, pSetVisNorm, &ps_FireUzi[9], L},     {2006, 4, pUziAction, &ps_FireUzi[10], H},
    {2006, 0, pUziFire, &ps_FireUzi[11], Q},       {2006, 4, pUziAction, &ps_FireUzi[12], H},
    {2006, 4, pUziAction, &ps_FireUzi[13], H},     {2008, 5, pUziRest, &ps_FireUzi[0], Q | L},
};
#define XF psf_Xflip
const PanelStateRec ps_PresentUzi2[] = {{2004, 6, pUziPresent, &ps_PresentUzi2[0], XF}};
const PanelStateRec ps_Uzi2Hide[] = {{2004, 6, pUziHide, &ps_Uzi2Hide[0], XF}};
const PanelStateRec ps_RetractUzi2[] = {{2004, 6, pUziRetract, &ps_RetractUzi2[0], XF}};
const PanelStateRec ps_FireUzi2[] = {
    {2004, 3, pUziRest, &ps_FireUzi2[0], XF},         {2006, 1, pUziAction, &ps_FireUzi2[2], H | XF},
    {2008, 0, pUziFire, &ps_FireUzi2[3], Q | L | XF}, {2008, 4, pUziAction, &ps_FireUzi2[4], L | XF},
    {2008, 4, pUziAction, &ps_FireUzi2[5], L | XF},   {2008, 0, pUziFire, &ps_FireUzi2[6], Q | L | XF},
    {2008, 4, pUziAction, &ps_FireUzi2[7], L | XF},   {2006, 4, pUziAction, &ps_FireUzi2[8], H | XF},
    {2006, 0, pUziFire, &ps_FireUzi2[9], Q | H | XF}, {2006, 4, pUziAction, &ps_FireUzi2[10], H | XF},
    {2006, 4, pUziAction, &ps_FireUzi2[11], H | XF},  {2008, 5, pUziRest, &ps_FireUzi2[0], Q | XF},
};
// Held states nothing enters: an uzi standing still, and a second uzi that removes itself.
const PanelStateRec ps_UziNull[] = {{2004, 3, N, &ps_UziNull[0], 0}};
const PanelStateRec ps_Uzi2Null[] = {{2004, 3, N, &ps_Uzi2Null[0], XF}};
const PanelStateRec ps_Uzi2Suicide[] = {{2004, 3, pSuicide, &ps_Uzi2Suicide[0], XF}};
// Casings tumbling out of each uzi and falling away, shaped like the heart's blood drops; nothing spawns them (the
// casings are world sprites).
const PanelStateRec ps_UziShell[] = {
    {2217, 4, N, &ps_UziShell[1], 0}, {2218, 4, N, &ps_UziShell[2], 0}, {2219, 4, N, &ps_UziShell[3], 0},
    {2217, 4, N, &ps_UziShell[4], 0}, {2218, 4, N, &ps_UziShell[5], 0}, {2219, 4, N, &ps_UziShell[6], 0},
    {2219, 4, pSuicide, &ps_UziShell[6], 0},
};
const PanelStateRec ps_Uzi2Shell[] = {
    {2217, 4, N, &ps_Uzi2Shell[1], XF}, {2218, 4, N, &ps_Uzi2Shell[2], XF}, {2219, 4, N, &ps_Uzi2Shell[3], XF},
    {2217, 4, N, &ps_Uzi2Shell[4], XF}, {2218, 4, N, &ps_Uzi2Shell[5], XF}, {2219, 4, N, &ps_Uzi2Shell[6], XF},
    {2219, 4, pSuicide, &ps_Uzi2Shell[6], XF},
};
const PanelStateRec ps_UziEject[] = {
    {2004, 1, N, &ps_UziEject[1], 0},           {2004, 1, pUziEjectDown, &ps_UziEject[1], 0},
    {2009, 1, pUziEjectUp, &ps_UziEject[2], 0}, {2009, 1, N, &ps_UziEject[4], 0},
    {2009, 1, pSpawnUziClip, &ps_UziEject[5], Q}, {2009, 1, N, &ps_UziEject[5], 0},
};
const PanelStateRec ps_UziClip[] = {{2005, 1, pUziClip, &ps_UziClip[0], 0}};
const PanelStateRec ps_UziReload[] = {
    {2007, 1, pUziReload, &ps_UziReload[0], 0},
    {2007, 1, pUziReloadRetract, &ps_UziReload[1], 0},
};
const PanelStateRec ps_UziDoneReload[] = {{2009, 1, pUziDoneReload, &ps_UziDoneReload[0], 0}};

// Fists
const PanelStateRec ps_PresentFist[] = {{4070, 16, pFistPresent, &ps_PresentFist[0], 0}};
const PanelStateRec ps_FistRest[] = {{4070, 16, pFistRest, &ps_FistRest[0], 0}};
const PanelStateRec ps_FistHide[] = {{4070, 16, pFistHide, &ps_FistHide[0], 0}};
const PanelStateRec ps_PresentFist2[] = {{4050, 16, pFistPresent, &ps_PresentFist2[0], 0}};
const PanelStateRec ps_Fist2Rest[] = {{4050, 16, pFistRest, &ps_Fist2Rest[0], 0}};
const PanelStateRec ps_Fist2Hide[] = {{4050, 16, pFistHide, &ps_Fist2Hide[0], 0}};
const PanelStateRec ps_RetractFist[] = {{4070, 16, pFistRetract, &ps_RetractFist[0], 0}};
// A punch with the right hand ([0]..[4]) and the left ([5]..[9]); the slides loop until the fist is off screen.
#define FIST_SWING(T, P0, P1, P2)                                                                                  \
    const PanelStateRec T[] = {                                                                                    \
        {P0, 6, N, &T[1], 0},                     {P1, 6, N, &T[2], 0},                                            \
        {P2, 0, pFistAttack, &T[3], Q},           {P2, 16, pFistSlideDown, &T[4], 0},                              \
        {P2, 2, pFistSlideDown, &T[4], 0},        {P1, 6, pFistSlideR, &T[6], XF},                                  \
        {P2, 0, pFistAttack, &T[7], Q | XF},       {P2, 16, pFistSlideDownR, &T[8], XF},                             \
        {P2, 2, pFistSlideDownR, &T[8], XF},       {P2, 2, N, &T[1], XF},                                            \
    }
FIST_SWING(ps_FistSwing, 4071, 4072, 4073);
// The other punches and the kick, never entered (nothing raises PunchCount).
FIST_SWING(ps_Fist2Swing, 4058, 4058, 4061);
FIST_SWING(ps_Fist3Swing, 4061, 4062, 4063);
FIST_SWING(ps_Kick, 4080, 4080, 4081);
#undef FIST_SWING

// Sword
const PanelStateRec ps_PresentSword[] = {{2080, 24, pSwordPresent, &ps_PresentSword[0], 0}};
const PanelStateRec ps_SwordRest[] = {{2080, 24, pSwordRest, &ps_SwordRest[0], 0}};
const PanelStateRec ps_SwordHide[] = {{2080, 24, pSwordHide, &ps_SwordHide[0], 0}};
const PanelStateRec ps_RetractSword[] = {{2080, 24, pSwordRetract, &ps_RetractSword[0], 0}};
const PanelStateRec ps_SwordSwing[] = {
    {2081, 10, N, &ps_SwordSwing[1], 0},                 {2082, 10, pSwordSlide, &ps_SwordSwing[2], 0},
    {2082, 0, pSwordAttack, &ps_SwordSwing[3], Q},       {2083, 14, pSwordSlideDown, &ps_SwordSwing[4], 0},
    {2083, 99, pSwordSlideDown, &ps_SwordSwing[4], 0},   {2082, 10, pSwordSlideR, &ps_SwordSwing[6], XF},
    {2083, 0, pSwordAttack, &ps_SwordSwing[7], Q | XF},   {2083, 14, pSwordSlideDownR, &ps_SwordSwing[8], XF},
    {2083, 99, pSwordSlideDownR, &ps_SwordSwing[8], XF},  {2083, 2, N, &ps_SwordSwing[1], XF},
};
#undef XF

// Idle hands
const PanelStateRec ps_ChopsAttack1[] = {
    {2000, 72, N, &ps_ChopsAttack1[1], 0},          {2000, 24, pChopsUp, &ps_ChopsAttack1[1], 0},
    {2001, 8, N, &ps_ChopsAttack1[3], 0},           {2002, 0, pChopsClick, &ps_ChopsAttack1[4], Q},
    {2002, 8, N, &ps_ChopsAttack1[5], 0},           {2002, 24, pChopsDown, &ps_ChopsAttack1[5], 0},
};
const PanelStateRec ps_ChopsAttack2[] = {
    {2001, 72, N, &ps_ChopsAttack2[1], 0},          {2001, 24, pChopsUp, &ps_ChopsAttack2[1], 0},
    {2001, 0, pChopsClick, &ps_ChopsAttack2[3], Q}, {2001, 8, N, &ps_ChopsAttack2[4], 0},
    {2000, 24, N, &ps_ChopsAttack2[5], 0},          {2000, 24, pChopsDown, &ps_ChopsAttack2[5], 0},
};
const PanelStateRec ps_ChopsAttack3[] = {
    {2001, 72, N, &ps_ChopsAttack3[1], 0},           {2001, 24, pChopsUp, &ps_ChopsAttack3[1], 0},
    {2000, 0, N, &ps_ChopsAttack3[3], 0},            {2000, 0, pChopsClick, &ps_ChopsAttack3[4], Q},
    {2000, 24, N, &ps_ChopsAttack3[5], 0},           {2000, 24, N, &ps_ChopsAttack3[6], 0},
    {2001, 16, N, &ps_ChopsAttack3[7], 0},           {2000, 0, pChopsClick, &ps_ChopsAttack3[8], Q},
    {2000, 16, N, &ps_ChopsAttack3[9], 0},           {2001, 16, N, &ps_ChopsAttack3[10], 0},
    {2001, 8, pChopsDownSlow, &ps_ChopsAttack3[11], 0}, {2000, 10, pChopsDownSlow, &ps_ChopsAttack3[12], 0},
    {2000, 0, pChopsClick, &ps_ChopsAttack3[13], Q}, {2000, 10, pChopsDownSlow, &ps_ChopsAttack3[14], 0},
    {2001, 10, pChopsDownSlow, &ps_ChopsAttack3[11], 0},
};
const PanelStateRec ps_ChopsAttack4[] = {
    {2001, 72, N, &ps_ChopsAttack4[1], 0},          {2001, 24, pChopsUp, &ps_ChopsAttack4[1], 0},
    {2001, 0, pChopsClick, &ps_ChopsAttack4[3], Q}, {2001, 8, N, &ps_ChopsAttack4[4], 0},
    {2000, 24, N, &ps_ChopsAttack4[5], 0},          {2000, 96, pChopsShake, &ps_ChopsAttack4[6], 0},
    {2000, 24, pChopsDown, &ps_ChopsAttack4[6], 0},
};
const PanelStateRec ps_ChopsWait[] = {{2000, 24, pChopsWait, &ps_ChopsWait[0], 0}};
const PanelStateRec ps_ChopsRetract[] = {{2000, 24, pChopsRetract, &ps_ChopsRetract[0], 0}};
const PanelStateRec *const psp_ChopsAttack[4] = {ps_ChopsAttack1, ps_ChopsAttack2, ps_ChopsAttack3, ps_ChopsAttack4};

#undef H
#undef L
#undef Q
#undef INV
#undef N

#define TABLE(t) {#t, t, (int)(sizeof(t) / sizeof(t[0]))}
const PanelTableInfo WeaponPanelTables[] = {
    TABLE(ps_PresentStar), TABLE(ps_StarHide), TABLE(ps_StarRest), TABLE(ps_ThrowStar), TABLE(ps_RetractStar),
    TABLE(ps_ShotgunShell), TABLE(ps_PresentShotgun), TABLE(ps_ShotgunRest), TABLE(ps_ShotgunHide),
    TABLE(ps_ShotgunRecoil), TABLE(ps_ShotgunRecoilAuto), TABLE(ps_ShotgunFire), TABLE(ps_ShotgunAutoFire),
    TABLE(ps_ShotgunReload), TABLE(ps_RetractShotgun), TABLE(ps_ShotgunFlash), TABLE(ps_PresentRail),
    TABLE(ps_RailRest), TABLE(ps_RailHide), TABLE(ps_RailRecoil), TABLE(ps_RailFire), TABLE(ps_RailFireEMP),
    TABLE(ps_RetractRail), TABLE(ps_PresentHothead), TABLE(ps_HotheadHide), TABLE(ps_RetractHothead),
    TABLE(ps_HotheadRest), TABLE(ps_HotheadRestRing), TABLE(ps_HotheadRestNapalm), TABLE(ps_HotheadAttack),
    TABLE(ps_HotheadRing), TABLE(ps_HotheadNapalm), TABLE(ps_HotheadTurn), TABLE(ps_HotheadTurnRing),
    TABLE(ps_HotheadTurnNapalm), TABLE(ps_OnFire), TABLE(ps_PresentMicro), TABLE(ps_MicroRest), TABLE(ps_MicroHide),
    TABLE(ps_InitNuke), TABLE(ps_MicroRecoil), TABLE(ps_MicroFire), TABLE(ps_MicroSingleFire),
    TABLE(ps_RetractMicro), TABLE(ps_MicroHeatFlash), TABLE(ps_MicroNukeFlash), TABLE(ps_PresentHeart),
    TABLE(ps_HeartRest), TABLE(ps_HeartHide), TABLE(ps_HeartAttack), TABLE(ps_RetractHeart), TABLE(ps_HeartBlood),
    TABLE(ps_HeartBloodSmall), TABLE(ps_PresentGrenade), TABLE(ps_GrenadeRest), TABLE(ps_GrenadeHide),
    TABLE(ps_GrenadeFire), TABLE(ps_GrenadeRecoil), TABLE(ps_RetractGrenade), TABLE(ps_PresentMine),
    TABLE(ps_MineRest), TABLE(ps_MineHide), TABLE(ps_MineThrow), TABLE(ps_RetractMine),
    TABLE(ps_PresentUzi), TABLE(ps_UziHide), TABLE(ps_RetractUzi), TABLE(ps_PresentUziReload), TABLE(ps_FireUzi),
    TABLE(ps_PresentUzi2), TABLE(ps_Uzi2Hide), TABLE(ps_RetractUzi2), TABLE(ps_FireUzi2), TABLE(ps_UziNull),
    TABLE(ps_Uzi2Null), TABLE(ps_Uzi2Suicide), TABLE(ps_UziShell), TABLE(ps_Uzi2Shell), TABLE(ps_UziEject),
    TABLE(ps_UziClip), TABLE(ps_UziReload), TABLE(ps_UziDoneReload), TABLE(ps_PresentFist), TABLE(ps_FistRest),
    TABLE(ps_FistHide), TABLE(ps_PresentFist2), TABLE(ps_Fist2Rest), TABLE(ps_Fist2Hide), TABLE(ps_RetractFist),
    TABLE(ps_FistSwing), TABLE(ps_Fist2Swing), TABLE(ps_Fist3Swing), TABLE(ps_Kick), TABLE(ps_PresentSword),
    TABLE(ps_SwordRest), TABLE(ps_SwordHide), TABLE(ps_RetractSword), TABLE(ps_SwordSwing), TABLE(ps_ChopsAttack1),
    TABLE(ps_ChopsAttack2), TABLE(ps_ChopsAttack3), TABLE(ps_ChopsAttack4), TABLE(ps_ChopsWait),
    TABLE(ps_ChopsRetract),
};
#undef TABLE
const int NumWeaponPanelTables = (int)(sizeof(WeaponPanelTables) / sizeof(WeaponPanelTables[0]));

const char *WeaponStateName(const PanelStateRec *st, int *entry)
{
    for (const PanelTableInfo &t : WeaponPanelTables)
        if (st >= t.table && st < t.table + t.count) {
            *entry = (int)(st - t.table);
            return t.name;
        }
    *entry = -1;
    return "none";
}

// ---------------------------------------------------------------------------------------------------------------
// Selection

// How one weapon comes into the hands.
struct WEAPON_SEL {
    int16_t num;
    int16_t x, y;
    const PanelStateRec *raise, *idle, *fire, *lower;
    int16_t sound;
    uint32_t soundflags;
};

static const WEAPON_SEL SelStar = {WPN_STAR, 240, 208, ps_PresentStar, ps_StarRest, ps_ThrowStar, ps_RetractStar, 279, 9};
static const WEAPON_SEL SelShotgun = {WPN_SHOTGUN, 202, 200, ps_PresentShotgun, ps_ShotgunRest, ps_ShotgunFire, ps_RetractShotgun, 240, 1};
static const WEAPON_SEL SelMicro = {WPN_MICRO, 160, 205, ps_PresentMicro, ps_MicroRest, ps_MicroFire, ps_RetractMicro, 241, 1};
static const WEAPON_SEL SelGrenade = {WPN_GRENADE, 180, 200, ps_PresentGrenade, ps_GrenadeRest, ps_GrenadeFire, ps_RetractGrenade, 242, 1};
static const WEAPON_SEL SelMine = {WPN_MINE, 210, 200, ps_PresentMine, ps_MineRest, ps_MineThrow, ps_RetractMine, 279, 9};
static const WEAPON_SEL SelRail = {WPN_RAIL, 166, 200, ps_PresentRail, ps_RailRest, ps_RailFire, ps_RetractRail, 243, 1};
static const WEAPON_SEL SelHothead = {WPN_HOTHEAD, 216, 200, ps_PresentHothead, ps_HotheadRest, ps_HotheadAttack, ps_RetractHothead, 102, 9};
static const WEAPON_SEL SelHeart = {WPN_HEART, 170, 212, ps_PresentHeart, ps_HeartRest, ps_HeartAttack, ps_RetractHeart, 27, 13};

static bool Owned(const PlayerRec *pp, int w) { return (pp->WpnFlags & (1u << w)) != 0; }

// The weapon's sprite, spawned just below its rest position when it has none.
static PanelSpriteRec *WeaponSprite(PlayerRec *pp, const WEAPON_SEL &w)
{
    if (!pp->Wpn[w.num]) {
        PanelSpriteRec *psp = pSpawnSprite(pp, w.raise, 128, w.x, w.y);
        pp->Wpn[w.num] = psp;
        AddY(psp, tilesizy[w.raise->Pic]);
    }
    return pp->Wpn[w.num];
}

// Makes the sprite the weapon in hand: the old one goes down while this one comes up. The sound plays unless the
// caller plays it itself (-1).
static void SwitchTo(PlayerRec *pp, PanelSpriteRec *psp, const WEAPON_SEL &w, const PanelStateRec *idle, bool sound = true)
{
    PlayerUpdateWeapon(pp, w.num);
    pp->WpnUziType = 2;
    RetractCurWpn(pp);
    pp->CurWpn = psp;
    psp->Flags |= PANF_SECTOR_SHADE;
    psp->RaiseState = w.raise;
    psp->IdleState = idle;
    psp->FireState = w.fire;
    psp->LowerState = w.lower;
    pSetState(psp, w.raise);
    if (sound) WeaponSound(pp, w.sound, w.soundflags);
    pp->KeyLatch |= FIRE_BIT;
}

// The plain selection: nothing when refused; true when the weapon has just become the one in hand.
static bool SelectPlain(PlayerRec *pp, const WEAPON_SEL &w)
{
    if (Prediction || !Owned(pp, w.num) || (pp->Flags & P_HOLSTERED)) return false;
    PanelSpriteRec *psp = WeaponSprite(pp, w);
    if (psp == pp->CurWpn) return false;
    SwitchTo(pp, psp, w, w.idle);
    return true;
}

static const WEAPON_SEL SelFist = {WPN_FIST, 302, 200, ps_PresentFist, ps_FistRest, ps_FistSwing, ps_RetractFist, 0, 9};
static const WEAPON_SEL SelSword = {WPN_SWORD, 332, 200, ps_PresentSword, ps_SwordRest, ps_SwordSwing, ps_RetractSword, 238, 9};
static const WEAPON_SEL SelUzi = {WPN_UZI, 260, 208, ps_PresentUzi, &ps_FireUzi[0], &ps_FireUzi[1], ps_RetractUzi, 239, 1};

// A weapon put away at death comes back when selected again: nothing else happens.
static bool ReraiseAfterDeath(PlayerRec *pp, PanelSpriteRec *old, uint32_t alsoclear)
{
    if (!old || !(old->Flags & PANF_DEATH_HIDE)) return false;
    old->Flags &= ~PANF_DEATH_HIDE;
    pp->Flags &= ~(P_HOLSTERED | alsoclear);
    if (pp->CurWpn) pSetState(pp->CurWpn, pp->CurWpn->RaiseState);
    return true;
}

void InitWeaponFist(PlayerRec *pp)
{
    if (Prediction) return;
    if (!Owned(pp, WPN_FIST) || (pp->Flags & P_HOLSTERED)) {
        pp->WpnFirstType = WPN_SWORD;
        InitWeaponSword(pp);
        return;
    }
    PanelSpriteRec *psp = WeaponSprite(pp, SelFist);
    if (psp == pp->CurWpn) return;
    SwitchTo(pp, psp, SelFist, SelFist.idle, false);
    pp->PunchCount = 0;
    // A remark as the fists come up, drawn from the game generator on every machine.
    const int v = krand1() & 1023;
    if (v >= 901) WeaponSound(pp, 247, 9);
    else if (v > 800) WeaponSound(pp, 261, 9);
    else if (v > 700) WeaponSound(pp, 262, 9);
}

void InitWeaponSword(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_SWORD)) return;
    if (ReraiseAfterDeath(pp, pp->Wpn[WPN_SWORD], P_WEAPON_LOCKED)) return;
    if (!SelectPlain(pp, SelSword)) return;
    if (pp != &Player[myconnectindex]) return;
    const int v = StdRandomRange(1024);
    if (v >= 901) WeaponSound(pp, 247, 9);
    else if (v > 800) WeaponSound(pp, 261, 9);
    else if (v > 700) WeaponSound(pp, 262, 9);
    else if (v > 600) PlayerSound(361, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}

void InitWeaponUzi(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_UZI) || (pp->Flags & P_HOLSTERED)) return;
    pp->WeaponType = WPN_UZI;
    PanelSpriteRec *psp = WeaponSprite(pp, SelUzi);
    if (psp == pp->CurWpn) {
        if (psp->Partner && pp->WpnUziType == 1) RetractCurWpn(pp);
        else if ((psp->Flags & PANF_UZI_HAS_SECOND) && pp->WpnUziType == 0 && !(psp->Flags & PANF_UZI_RELOADING))
            InitWeaponUzi2(psp);
        if ((pp->Flags & P_UZI_TAKEN) && !(psp->Flags & PANF_UZI_HAS_SECOND)) {
            pp->Flags &= ~P_UZI_TAKEN;
            if (!(psp->Flags & PANF_UZI_RELOADING)) InitWeaponUzi2(psp);
        }
        return;
    }
    pp->Flags &= ~P_UZI_TAKEN;
    SwitchTo(pp, psp, SelUzi, SelUzi.idle);
    if (pp->Flags & P_TWO_UZI) InitWeaponUzi2(psp);
}

PanelSpriteRec *InitWeaponUzi2(PanelSpriteRec *uzi1)
{
    PlayerRec *pp = uzi1->Owner;
    if (pp->WpnUziType == 1 || (pp->CurWpn && pp->CurWpn->Partner) || (pp->Flags & P_HOLSTERED)) return nullptr;
    uzi1->Flags |= PANF_UZI_HAS_SECOND;
    pp->WpnUziType = 0;
    PanelSpriteRec *psp = pSpawnSprite(pp, ps_PresentUzi2, 128, 60, 208);
    AddY(psp, Height(psp));
    uzi1->Partner = psp;
    psp->Partner = uzi1;
    psp->RaiseState = ps_PresentUzi2;
    psp->IdleState = &ps_FireUzi2[0];
    psp->FireState = &ps_FireUzi2[1];
    psp->LowerState = ps_RetractUzi2;
    psp->Flags |= PANF_SECTOR_SHADE | PANF_UZI_SECOND;
    PlaceOverlay(psp->Overlay[0], 32, -73);
    psp->Overlay[0].Pic = 2040;
    return psp;
}

void InitWeaponStar(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_STAR) || pp->WpnAmmo[WPN_STAR] < 3) return;
    if (ReraiseAfterDeath(pp, pp->Wpn[WPN_STAR], 0)) return;
    if (!SelectPlain(pp, SelStar)) return;
    if (pp == &Player[myconnectindex] && !useDarts && StdRandomRange(1000) > 900)
        PlayerSound(362, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}

void InitWeaponShotgun(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_SHOTGUN) || (pp->Flags & P_HOLSTERED)) return;
    pp->WeaponType = WPN_SHOTGUN;
    PanelSpriteRec *psp = WeaponSprite(pp, SelShotgun);
    if (psp == pp->CurWpn) return;
    psp->WeaponNumber = WPN_SHOTGUN;
    SwitchTo(pp, psp, SelShotgun, SelShotgun.idle);
}

void InitWeaponRail(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_RAIL) || (pp->Flags & P_HOLSTERED)) return;
    pp->WeaponType = WPN_RAIL;
    PanelSpriteRec *psp = WeaponSprite(pp, SelRail);
    if (psp == pp->CurWpn) return;
    psp->WeaponNumber = WPN_RAIL;
    SwitchTo(pp, psp, SelRail, SelRail.idle);
    railvochandle = PlaySound(270, &pp->PosX, &pp->PosY, &pp->PosZ, 9);
    Set3DSoundOwner(pp->PlayerSprite);
}

void InitWeaponHothead(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_HOTHEAD) || (pp->Flags & P_HOLSTERED)) return;
    PanelSpriteRec *psp = WeaponSprite(pp, SelHothead);
    if (psp == pp->CurWpn) return;
    const int t = pp->WpnFlameType < 3 ? pp->WpnFlameType : 0;
    psp->WeaponNumber = WPN_HOTHEAD;
    SwitchTo(pp, psp, SelHothead, HotheadRestStates[t]);
    psp->MoveAngle = 768;
    psp->MoveSpeed = 512;
    psp->Overlay[0].Pic = (int16_t)(2055 + t);
    psp->Overlay[0].OffsetX = 0;
    psp->Overlay[0].OffsetY = 0;
}

void InitWeaponMicro(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_MICRO) || (pp->Flags & P_HOLSTERED)) return;
    PanelSpriteRec *psp = WeaponSprite(pp, SelMicro);
    if (psp == pp->CurWpn) {
        if (pp->WpnNukeInit && pp->WpnRocketType == 2 && !pp->WpnMicroState && pp->WpnRocketNuke && !pp->WpnNukeArming) {
            pp->WpnNukeInit = 0;
            pp->WpnMicroState = 1;
            pSetState(psp, ps_InitNuke);
        }
        return;
    }
    if (pp->WpnRocketType == 2 && !pp->WpnMicroState && !pp->WpnNukeArming) {
        pp->WpnMicroState = 1;
        pp->WpnNukeInit = 1;
    }
    SwitchTo(pp, psp, SelMicro, SelMicro.idle);
}

void InitWeaponGrenade(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_GRENADE) || (pp->Flags & P_HOLSTERED)) return;
    PanelSpriteRec *psp = WeaponSprite(pp, SelGrenade);
    if (psp == pp->CurWpn) return;
    SwitchTo(pp, psp, SelGrenade, SelGrenade.idle);
    // The launcher swings in from the lower left.
    psp->SpinAngle = 1800;
    AddY(psp, 34);
    AddX(psp, -45);
    psp->MoveAngle = 384;
    psp->MoveSpeed = 680;
}

void InitWeaponMine(PlayerRec *pp)
{
    if (Prediction) return;
    if (pp->WpnAmmo[WPN_MINE] < 1) {
        PutStringInfo(pp, "Out of Sticky Bombs!");
        return;
    }
    SelectPlain(pp, SelMine);
}

void InitWeaponHeart(PlayerRec *pp)
{
    if (Prediction || !Owned(pp, WPN_HEART) || (pp->Flags & P_HOLSTERED)) return;
    PanelSpriteRec *psp = WeaponSprite(pp, SelHeart);
    if (psp == pp->CurWpn) return;
    WeaponSound(pp, SelHeart.sound, SelHeart.soundflags);
    SwitchTo(pp, psp, SelHeart, SelHeart.idle, false);
}

// ---------------------------------------------------------------------------------------------------------------
// The weapon keys, fall-back, lowering

static int CurWeaponNum(const PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    return u ? u->WeaponNum : -1;
}

int WeaponOperate(PlayerRec *pp)
{
    InventoryKeys(pp);
    if (pp->WpnUziType > 2) return 1;
    if (pp->FirePause > 0) {
        pp->FirePause = (int16_t)(pp->FirePause - 3);
        if (pp->FirePause < 0) pp->FirePause = 0;
    }
    // The driver of a vehicle does not ride it (riding is for those carried along): the gun belongs to the object
    // under the player's control, driven on the spot or from a station.
    const SECTOR_OBJECT *sop = pp->SectObjControl;
    if (sop && sop->track >= 96 && sop->track <= 99 && (sop->flags & 0x800)) {
        if (FireHeld(pp) && (pp->KeyLatch & FIRE_BIT) && pp->FirePause == 0) InitSobjGun(pp);
        return 0;
    }

    const int k = (int)(pp->Input.bits & 0xF);
    if (k == 0) {
        pp->KeyLatch |= 1u;
    } else if (pp->KeyLatch & 1u) {
        pp->KeyLatch &= ~1u;
        if (k != 4) pp->WpnUziType = 2;
        const int cur = CurWeaponNum(pp);
        switch (k) {
        case 1:
            if (cur == WPN_FIST || cur == WPN_SWORD) {
                if (pp->WpnFirstType == 0) {
                    pp->WpnFirstType = WPN_SWORD;
                    InitWeaponSword(pp);
                } else {
                    pp->WpnFirstType = 0;
                    InitWeaponFist(pp);
                }
            } else if (pp->WpnFirstType == 0) {
                InitWeaponFist(pp);
            } else {
                InitWeaponSword(pp);
            }
            break;
        case 2: InitWeaponStar(pp); break;
        case 3:
            if (cur == WPN_SHOTGUN) {
                pp->WpnShotgunType = (uint8_t)((pp->WpnShotgunType + 1) % 2);
                WeaponSound(pp, 240, 1);
            }
            InitWeaponShotgun(pp);
            break;
        case 4:
            if (cur == WPN_UZI) {
                if (pp->Flags & P_TWO_UZI) pp->WpnUziType = pp->WpnUziType == 0 ? 1 : 0;
                else pp->WpnUziType = 1;
            }
            InitWeaponUzi(pp);
            break;
        case 5:
            if (cur == WPN_MICRO) {
                pp->WpnRocketType = (uint8_t)((pp->WpnRocketType + 1) % 3);
                if (pp->WpnRocketType == 2 && pp->WpnRocketNuke == 0) pp->WpnRocketType = 0;
                pp->WpnNukeInit = pp->WpnRocketType == 2 ? 1 : 0;
            }
            InitWeaponMicro(pp);
            break;
        case 6: InitWeaponGrenade(pp); break;
        case 7: InitWeaponMine(pp); break;
        case 8: InitWeaponRail(pp); break;
        case 9:
            if (cur == WPN_HOTHEAD || cur == WPN_NAPALM || cur == WPN_RING) {
                pp->WpnFlameType = (uint8_t)((pp->WpnFlameType + 1) % 3);
                if (pp->Wpn[WPN_HOTHEAD]) pp->Wpn[WPN_HOTHEAD]->Overlay[0].Pic = (int16_t)(2055 + pp->WpnFlameType);
                WeaponSound(pp, 508, 9);
            }
            InitWeaponHothead(pp);
            break;
        case 10: InitWeaponHeart(pp); break;
        case 14:
            pp->WpnFirstType = 0;
            InitWeaponFist(pp);
            break;
        case 15:
            pp->WpnFirstType = WPN_SWORD;
            InitWeaponSword(pp);
            break;
        default: break;
        }
    }

    if (!(pp->WpnRocketType == 2 && pp->CurWpn && pp->CurWpn == pp->Wpn[WPN_MICRO])) {
        pp->WpnMicroState = 0;
        FX_StopSound(pp->WpnSoundHandle);
    }
    return 0;
}

bool WeaponOK(PlayerRec *pp)
{
    const int w = CurWeaponNum(pp);
    if (w < 0 || w >= MAX_WEAPONS) return true;
    const DamageDataRec &d = DamageData[w];
    if (d.max_ammo == -1 || d.min_ammo <= pp->WpnAmmo[w]) return true;

    if (w == WPN_UZI) pp->WpnUziType = 2;
    if (w == WPN_MICRO && pp->WpnRocketNuke) {
        if (!pp->WpnNukeArming) pp->WpnNukeInit = 1;
        if (DamageData[WPN_MICRO].init_func) DamageData[WPN_MICRO].init_func(pp);
        return true;
    }
    pp->KeyLatch &= ~FIRE_BIT;

    int choice = WPN_SWORD;
    for (int i = 0; i < 10; i++) {
        const int c = wpn_order[i];
        if (Owned(pp, c) && pp->WpnAmmo[c] >= d.min_ammo) {
            choice = c;
            break;
        }
    }
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (u) u->WeaponNum = (int8_t)choice;
    if (choice == WPN_HOTHEAD) {
        pp->WeaponType = WPN_HOTHEAD;
        pp->WpnFlameType = 0;
    }
    if (DamageData[choice].init_func) DamageData[choice].init_func(pp);
    return false;
}

void RetractCurWpn(PlayerRec *pp)
{
    PanelSpriteRec *cur = pp->CurWpn;
    if (!cur) return;
    if (cur != pp->Wpn[WPN_UZI] || pp->WpnUziType == 2) {
        pSetState(cur, cur->LowerState);
        pp->Flags |= P_HOLSTERED;
    }
    if (cur->Partner) {
        pSetState(cur->Partner, cur->Partner->LowerState);
        return;
    }
    // The uzi's clip and reloading hand keep their picture and slide away on their own.
    PanelSpriteRec *head = PanelListHead(pp);
    for (PanelSpriteRec *o = head->NextSprite; o != head; o = o->NextSprite) {
        if (o->Partner != cur) continue;
        o->FixedPic = o->StatePic;
        o->StatePic = -1;
        o->CurState = nullptr;
        o->Partner = nullptr;
        o->TickFunc = SpecialUziRetractFunc;
    }
}

void pWeaponForceRest(PlayerRec *pp)
{
    if (pp->CurWpn) pSetState(pp->CurWpn, pp->CurWpn->IdleState);
}
