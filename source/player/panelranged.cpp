// The ranged weapons in hand (stars, guns, flame head, launchers, sticky bombs, heart): animators, state tables.
#include "panelwpn.h"
#include "panelwpnanim.h"

#include "settings.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "inv.h"
#include "jweapon.h"
#include "melee.h"
#include "player.h"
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

// ---------------------------------------------------------------------------------------------------------------
// Throwing stars

static void pStarPresent(PanelSpriteRec *psp)
{
    if (psp->Owner->Flags & P_HOLSTERED) return;
    // Present returns true on the call that ends the raise; the limit below applies only while the
    // hand is still on its way up.
    if (Present(psp, 208)) return;
    // A hand further down than one height under 208 is lifted to that line, so the raise never has
    // to cross a longer, unseen stretch.
    if (Y(psp) > 208 + Height(psp)) SetY(psp, 208 + Height(psp));
}
static void pStarHide(PanelSpriteRec *psp)
{
    // Hide reports when the hand is down; from then on pWeaponUnHideKeys watches for the moment to
    // go back to RaiseState.
    if (Hide(psp, 208)) pWeaponUnHideKeys(psp, psp->RaiseState);
}
static void pStarRetract(PanelSpriteRec *psp) { Retract(psp, 208, WPN_STAR); }
static void pStarRest(PanelSpriteRec *psp)
{
    bool fire = false;
    // False means the rest step is not to continue on this tick, so neither the fire nor the
    // ammunition check is made.
    if (!RestCommon(psp, ps_StarHide, 10, 3, false, fire)) return;
    if (fire) {
        // A refused weapon stops here, before the yell and before the body's throwing motion.
        if (!WeaponOK(psp->Owner)) return;
        DoPlayerChooseYell(psp->Owner);
        pSetState(psp, psp->FireState);
        DoPlayerSpriteThrow(psp->Owner);
        return;
    }
    // With no shot wanted the check still runs for its effect, so an unusable weapon is noticed
    // while idle; the result has no use here.
    WeaponOK(psp->Owner);
}
// Sits near the end of ps_ThrowStar and decides between another throw and the rest; if it changes
// nothing, the table runs on into the next throw.
static void pStarRestTest(PanelSpriteRec *psp) { RestTest(psp, ps_StarHide, 10, 3, false); }
static void pStarThrow(PanelSpriteRec *psp) { InitStar(psp->Owner); }

// ---------------------------------------------------------------------------------------------------------------
// Riot gun

static int ShotgunFloor(const PlayerRec *pp) { return pp->WpnShotgunType ? 890 : 780; }

static void pShotgunPresent(PanelSpriteRec *psp)
{
    if (Present(psp, 200)) {
        // Speed and angle are set once, on arrival, so they are in place before the recoil entries
        // run for the first time. 1792 of 2048 is 315 degrees.
        psp->MoveSpeed = 900;
        psp->MoveAngle = 1792;
    }
}
static void pShotgunHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) pWeaponUnHideKeys(psp, psp->RaiseState);
}
// The slot comes from the sprite's own WeaponNumber, and the gun is lowered against 250 rather
// than the 200 it rests at.
static void pShotgunRetract(PanelSpriteRec *psp) { Retract(psp, 250, psp->WeaponNumber); }
static void pShotgunAction(PanelSpriteRec *psp) { Bob(psp, 12, 3); }

// The overlay that shows automatic mode.
static void ShotgunOverlay(PanelSpriteRec *psp)
{
    PANEL_OVERLAY &o = psp->Overlay[0];
    // Both offsets at -1 mark an overlay that has not been placed yet; the position is then filled
    // in once.
    if (o.OffsetX == -1 && o.OffsetY == -1) {
        o.OffsetX = 28;
        o.OffsetY = -17;
    }
    if (psp->Owner->WpnShotgunType) {
        o.Pic = 2078;
        o.Flags |= psf_ShadeNone;
    } else {
        // A picture of -1 switches the overlay off when the gun is back in single-shot mode.
        o.Pic = -1;
    }
}

static void pShotgunRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const int a = pp->WpnAmmo[WPN_SHOTGUN];
    const int restmode = pp->WpnShotgunRestMode;
    bool force = false;
    // In automatic mode a burst goes on without the key until the count reaches a multiple of 4.
    // With 7 left, the burst flag set and a rest mark of 8 it fires by itself; at 4 it stops, and
    // pShotgunRestTest loads the gun again.
    if (pp->WpnShotgunType && a > 0 && (a % 4) != 0 && a != restmode && (psp->Flags & PANF_SHOTGUN_BURST)) force = true;
    bool fire = false;
    if (!RestCommon(psp, ps_ShotgunHide, 12, 3, force, fire)) return;
    // Refreshed on each rest tick, so a change of mode shows at once.
    ShotgunOverlay(psp);
    if (fire) {
        if (!WeaponOK(pp)) return;
        // Set by a shot in either mode and cleared by the reload, so it stays on between the shots
        // of one load.
        psp->Flags |= PANF_SHOTGUN_BURST;
        // Remembers the count expected after a single shot. Fired at 7 it stores 6; if the player
        // then switches to automatic with 6 left, the count equals the mark and the gun does not
        // start a burst on its own.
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
    // Four shells make a load: at 8 or 4 left the gun is loaded again, at 7 it is not, and at 0
    // there is nothing to load. This comes before RestTest, so neither fire nor a hide key is
    // looked at first.
    if (a > 0 && (a % 4) == 0) {
        // Ends the burst; the next one needs a fresh shot from pShotgunRest.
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
// The floor depends on the mode: 890 in automatic, 780 for single shots. It is read on each call,
// so the mode of the moment counts.
static void pShotgunRecoilDown(PanelSpriteRec *psp) { RecoilDown(psp, ShotgunFloor(psp->Owner)); }
static void pShotgunRecoilUp(PanelSpriteRec *psp) { RecoilUp(psp, 200, 202); }
static void pShotgunReloadDown(PanelSpriteRec *psp)
{
    AddY(psp, 9);
    // The gun dips by only half its height for loading; a weapon being put away goes down by its
    // whole height.
    const int bottom = Height(psp) / 2 + 200;
    if (Y(psp) >= bottom) {
        WeaponSound(psp->Owner, 241, 13);
        SetY(psp, bottom);
        // The entry loops on itself, so this step starts the pauses that separate going down from
        // coming up.
        pStatePlusOne(psp);
    }
}
static void pShotgunReloadUp(PanelSpriteRec *psp)
{
    // Puts the gun back in column 202, the same one pShotgunRecoilUp is given, whatever the
    // bobbing had done to it.
    SetX(psp, 202);
    AddY(psp, -9);
    if (Y(psp) < 200) {
        WeaponSound(psp->Owner, 240, 13);
        SetY(psp, 200);
        pStatePlusOne(psp);
        // The bob is ended together with the climb, with the gun exactly at 200.
        psp->Flags &= ~PANF_BOBBING;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Rail gun

static void pRailPresent(PanelSpriteRec *psp)
{
    // Speed and angle get the same values as for the riot gun, in time for the recoil entries in
    // ps_RailFire.
    if (Present(psp, 200)) {
        psp->MoveSpeed = 900;
        psp->MoveAngle = 1792;
    }
}
static void pRailHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) pWeaponUnHideKeys(psp, psp->RaiseState);
}
// Spelled out rather than left to Retract because the sound tied to the player's sprite has to be
// ended too.
static void pRailRetract(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    AddY(psp, 9);
    if (Y(psp) >= Height(psp) + 250) {
        // Clears the holstered flag at the very end; the other raise functions that test it, such
        // as pStarPresent, stand still while it is set.
        pp->Flags &= ~P_HOLSTERED;
        DeleteNoSoundOwner(pp->PlayerSprite);
        // WeaponNumber may lie outside the table, hence the bounds. The slot is cleared before the
        // sprite is killed, while its fields can still be read.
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
        // Names its table directly, so the rail gun's shot does not depend on FireState.
        pSetState(psp, ps_RailFire);
        return;
    }
    WeaponOK(psp->Owner);
}
static void pRailRestTest(PanelSpriteRec *psp) { RestTest(psp, ps_RailHide, 12, 3, false); }
// Used in ps_RailFire after the recoil: the gun can be hidden or found out of ammunition there,
// but a held fire key starts nothing yet.
static void pRailOkTest(PanelSpriteRec *psp)
{
    if (pWeaponHideKeys(psp, ps_RailHide)) return;
    WeaponOK(psp->Owner);
}
static void pRailFire(PanelSpriteRec *psp)
{
    // The light change comes with the shot, from the same single entry, so one pass through the
    // table gives one of each.
    SpawnVis(psp->Owner->PlayerSprite, -1, -1, -1, -1, 16);
    InitRail(psp->Owner);
}
static void pRailRecoilDown(PanelSpriteRec *psp) { RecoilDown(psp, 800); }
static void pRailRecoilUp(PanelSpriteRec *psp) { RecoilUp(psp, 200, 166); }

// ---------------------------------------------------------------------------------------------------------------
// Flame weapon (the guardian head)

static void pHotheadPresent(PanelSpriteRec *psp) { Present(psp, 200); }
// The head leaves sideways, 9 to the right per call, and counts as hidden once it is its own width
// past 216. The height test covers a head that is already below the screen.
static void pHotheadHide(PanelSpriteRec *psp)
{
    AddX(psp, 9);
    if (X(psp) >= Width(psp) + 216 || Y(psp) >= Height(psp) + 200) {
        // It went out to the right but comes back from below, so it is moved under its resting
        // column before the wait begins.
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
    // A mode above 2 is treated as 0, which keeps the index inside the three-entry tables.
    const int t = pp->WpnFlameType < 3 ? pp->WpnFlameType : 0;
    // The player can change mode while the head rests; IdleState then follows, and so does the
    // state in play. The fire check below still runs on the same tick.
    if (psp->IdleState != HotheadRestStates[t]) {
        psp->IdleState = HotheadRestStates[t];
        pSetState(psp, psp->IdleState);
    }
    if (fire) {
        if (!WeaponOK(pp)) return;
        // With 9 or less left, ring and napalm fall back to the fireball. WeaponOK is asked again
        // because its first answer was for the old mode.
        if (pp->WpnAmmo[WPN_HOTHEAD] <= 9 && pp->WpnFlameType != 0) {
            pp->WpnFlameType = 0;
            if (!WeaponOK(pp)) return;
        }
        DoPlayerChooseYell(pp);
        // The mode is read again here since it may just have been set to 0; t still holds the old
        // one.
        pSetState(psp, HotheadAttackStates[pp->WpnFlameType < 3 ? pp->WpnFlameType : 0]);
        psp->Overlay[0].OffsetX = -1;
        psp->Overlay[0].OffsetY = -10;
        return;
    }
    WeaponOK(pp);
}
// Its table entry links to itself, so leaving it, for the rest or for another shot, is up to
// RestTest.
static void pHotheadRestTest(PanelSpriteRec *psp) { RestTest(psp, ps_HotheadHide, 12, 3, false, true); }
static void pHotheadAttack(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    // The mode is read when the shot goes off, not when the key was pressed. Values other than 1
    // and 2 shoot a fireball, matching the fallback in pHotheadRest.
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
    // The first overlay stands for all three: if it has not been placed, the others have not been
    // either.
    if (o[0].OffsetX == -1 && o[0].OffsetY == -1) {
        o[0].OffsetX = 29, o[0].OffsetY = -58;
        o[1].OffsetX = 78, o[1].OffsetY = -51;
        o[2].OffsetX = 65, o[2].OffsetY = -41;
    }
    // A warhead mode with no warhead left drops back to mode 0 before the pictures are chosen, so
    // the display never shows one that is not there.
    if (pp->WpnRocketType == 2 && pp->WpnRocketNuke == 0) pp->WpnRocketType = 0;
    // The warhead uses the third overlay only; the other two are switched off because they may
    // still hold the pictures of another mode.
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
    // The picture follows the heat downward: a heat of 5 shows 2084, a heat of 1 shows 2088.
    // Without heat, or in another mode, the overlay is off.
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
        // A warhead that is not armed yet sends the launcher through the start-up sequence; in the
        // other cases it goes straight to rest.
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
        // The launcher is put back in column 160, so it rises where it rests.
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
    // Comes before the fire checks because it may change WpnRocketType, which they read.
    pMicroOverlays(psp);
    // Acts once: the flag is cleared on the first rest tick after the start-up sequence, and the
    // warhead counts as armed from here.
    if (pp->WpnMicroState) {
        pp->WpnMicroState = 0;
        pp->WpnNukeArming = 1;
        if (pp == &Player[myconnectindex]) {
            // Only the local player's machine gets here, so the draw comes from StdRandomRange.
            // Taking one from the game's shared sequence would put this machine out of step with
            // the others. 601 and up plays 247, 301 to 600 plays 249, the rest nothing.
            const int v = StdRandomRange(1024);
            if (v > 600) PlayerSound(247, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
            else if (v > 300) PlayerSound(249, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
        }
    }
    Bob(psp, 10, 3);
    const bool fire = (FireHeld(pp) || f) && (f || (pp->KeyLatch & FIRE_BIT));
    // f was read at the top of the function; a shot carried over from unhiding counts even with
    // the key up.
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
    // The yell goes with ordinary missiles; a warhead is launched without it, and only if one is
    // counted.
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
    // The warhead comes first: with mode 2 chosen, the rabbit setting is not looked at.
    if (pp->WpnRocketType == 2) {
        WeaponSound(pp, 486, 9);
        InitNuke(pp);
        // Disarms after the launch, so the next time the launcher is raised with a warhead,
        // pMicroPresent runs the start-up sequence again.
        pp->WpnNukeArming = 0;
    } else if (pp->WpnBunnyRockets) {
        InitBunnyRocket(pp);
    } else {
        InitRocket(pp);
    }
}
static void pMicroRecoilDown(PanelSpriteRec *psp) { RecoilDown(psp, 550); }
static void pMicroRecoilUp(PanelSpriteRec *psp) { RecoilUp(psp, 205, 160); }
// Holds the launcher up during the start-up sequence. Neither the fire key nor the hide keys are
// read here, so they have no effect until the sequence ends.
static void pNukeAction(PanelSpriteRec *psp)
{
    AddY(psp, -9);
    if (Y(psp) < 205) SetY(psp, 205);
    // Set on each call so that the bob swings around 205, even when the launcher was still rising.
    psp->RestY = 205;
    Bob(psp, 10, 3);
    // The sequence lasts only while WpnMicroState is set; once it is cleared the launcher goes
    // back to its raise state.
    if (!psp->Owner->WpnMicroState) pSetState(psp, psp->RaiseState);
}
static void pMicroStandBy(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    pMicroOverlays(psp);
    // The handle is kept with the player, and each stage of the sequence replaces the one before
    // it, so it refers to the latest sound.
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
    // Armed as soon as this sound starts, before the last stretch of ps_InitNuke has run.
    pp->WpnNukeArming = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Grenade launcher

static void pGrenadePresent(PanelSpriteRec *psp)
{
    if (psp->Owner->Flags & P_HOLSTERED) return;
    // The launcher swings in along a slant, using the speed and angle it already has; 900 and 1792
    // are set only on arrival, for the recoil.
    MoveAlong(psp);
    psp->SpinAngle = (int16_t)((psp->SpinAngle + 18) & 2047);
    // The turn grows by 18 a call until it passes the full circle. From 1800 that takes 14 calls:
    // 1800 + 252 = 2052, which wraps to 4 and is then set to 0. Later calls give 18, which is set
    // to 0 again.
    if (psp->SpinAngle < 1024) psp->SpinAngle = 0;
    if (Y(psp) < 200) {
        psp->MoveSpeed = 900;
        psp->MoveAngle = 1792;
        // The slant does not end on an exact point, so position and turn are set to the resting
        // values here.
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
        // Column 135 and a turn of 1800 are where the slanted raise in pGrenadePresent begins, so
        // both are restored while the launcher is out of view.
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
    // Light and grenade share the one entry without duration in ps_GrenadeFire, ahead of the
    // recoil.
    SpawnVis(psp->Owner->PlayerSprite, -1, -1, -1, -1, 32);
    InitGrenade(psp->Owner);
}
static void pGrenadeRecoilDown(PanelSpriteRec *psp) { RecoilDown(psp, 400); }
static void pGrenadeRecoilUp(PanelSpriteRec *psp) { RecoilUp(psp, 200, 180); }

// ---------------------------------------------------------------------------------------------------------------
// Sticky bombs

static void pMinePresent(PanelSpriteRec *psp)
{
    // The bomb is held straight from the moment the raise ends.
    if (Present(psp, 200)) psp->SpinAngle = 0;
}
static void pMineHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) {
        // The column is reset while the hand is down, so the next raise starts from 210.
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
        // Unlike the other weapons, no check is made before the throw; pMineLower makes it
        // afterwards, with the hand already out of view.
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
        // When the check refuses, the hand stays in this looping entry and sinks further instead
        // of coming up with a new bomb.
        if (!WeaponOK(psp->Owner)) return;
        SetY(psp, Height(psp) + 200);
        pStatePlusOne(psp);
    }
}
static void pMineRaise(PanelSpriteRec *psp)
{
    // Raises by the same 12 a call that pMineLower uses, so both ways take equally long.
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
    // Offsets are counted from the heart. A row with skip at 2 is left out on ticks where
    // MoveSkip2 is not 0; the fourth field is not read.
    int16_t xoff, yoff, skip, unused;
    // Upward speeds, hence negative. A jump1 of 0 ends the table, so a real row cannot use that
    // value.
    int32_t jump1, jump2;
    // The sideways speed is drawn from lo up to just under hi; a negative value sends the drop to
    // the left.
    int32_t lo, hi;
    // One of the two is picked at random, so both must be filled in for a real row.
    const PanelStateRec *state[2];
};

static const HEART_SHRAP HeartShrap[] = {
    {-10, -80, 2, 0, -97536, -163072, -359680, -228608, {ps_HeartBlood, ps_HeartBlood}},
    {0, -85, 0, 0, -228608, -556288, -228608, -97536, {ps_HeartBlood, ps_HeartBlood}},
    {10, -85, 2, 0, -97536, -163072, 163072, 228608, {ps_HeartBlood, ps_HeartBlood}},
    {25, -80, 2, 0, -97536, -163072, 359680, 425216, {ps_HeartBlood, ps_HeartBlood}},
    {0, 0, 0, 0, 0, 0, 0, 0, {nullptr, nullptr}},
};
// The same four places as the larger burst, but with weaker speeds, smaller drops and no row left
// out.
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
        // A skipped row takes no random numbers, so the draws per burst depend on MoveSkip2 as
        // well as on the table.
        if (hs->skip == 2 && MoveSkip2 != 0) continue;
        // Keeps bit 8 of the random number, which gives 0 or 1.
        const PanelStateRec *st = hs->state[(krand1() & 511) >> 8];
        PanelSpriteRec *d =
            pSpawnSprite(heart->Owner, st, 64, (int16_t)(X(heart) + hs->xoff), (int16_t)(Y(heart) + hs->yoff));
        d->Flags |= PANF_SECTOR_SHADE;
        // Drawn in steps of 16. For 163072 to 228608 the range is 65536 >> 4 = 4096, so the speed
        // lies between 163072 and 228592.
        d->HorizSpeed = hs->lo + 16 * RandomRange((hs->hi - hs->lo) >> 4);
        d->Scale = scalebase + RandomRange(scalerange);
        d->VertAccel = 8000;
        d->VertSpeed = hs->jump1 + 16 * RandomRange((hs->jump1 + hs->jump2) >> 4);
        // pHeartBlood chooses its movement by these two flags, so a new drop must have the first
        // set and the second clear.
        d->Flags |= PANF_JUMPING;
        d->Flags &= ~PANF_FALLING;
        // The first step is taken at once, so the drop has already left the heart when it is first
        // drawn.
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
    // Firing lifts the heart: the rest height goes 212, 209, 206, 203, 200 and stays there.
    // pHeartRest lets it sink back by the same steps.
    psp->RestY -= 3;
    if (psp->RestY < 200) psp->RestY = 200;
    SetY(psp, psp->RestY);
    Bob(psp, 12, 3);
}
static void pHeartActionBlood(PanelSpriteRec *psp)
{
    // The heart moves first, so the drops start from its new position.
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
    // One attack for each press: the latch is cleared by the shot and set again only while the key
    // is up. Because fire was worked out above, setting it here cannot trigger a shot on this
    // tick.
    if (!FireHeld(pp)) pp->KeyLatch |= FIRE_BIT;
    if (fire) {
        psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
        // Cleared before the weapon check, so a refused shot uses up the press as well.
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
    // 801 and up, about one attack in five, adds the voice to the weapon's own sound.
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
        // The fall counts three times a tick while the sideways speed counts once; the unsigned
        // sums wrap rather than overflow.
        psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + (uint32_t)psp->VertSpeed * 3u);
    }
    psp->ScreenX = (int32_t)((uint32_t)psp->ScreenX + (uint32_t)psp->HorizSpeed);
    // The cast turns a negative column into a large number, -5 into 65531, so one comparison
    // covers both sides. A drop above the top is kept, since it will fall back into view.
    if ((uint16_t)X(psp) > 320 || Y(psp) > 200) pKillSprite(psp);
}

// ---------------------------------------------------------------------------------------------------------------
// Panel state tables

#define H   psf_ShadeHalf
#define L   psf_ShadeNone
#define Q   psf_QuickCall
#define INV psf_Invisible
#define N   pNullAnimator

// Throwing stars
const PanelStateRec ps_PresentStar[] = {{2130, 5, pStarPresent, &ps_PresentStar[0], 0}};
const PanelStateRec ps_StarRest[] = {{2130, 2, pStarRest, &ps_StarRest[0], 0}};
const PanelStateRec ps_StarHide[] = {{2130, 5, pStarHide, &ps_StarHide[0], 0}};
const PanelStateRec ps_RetractStar[] = {{2130, 5, pStarRetract, &ps_RetractStar[0], 0}};
// The opening rows play once; after that the throw repeats from [5] to [16] for as long as
// pStarRestTest at [15] lets it run on. The star leaves at [6].
const PanelStateRec ps_ThrowStar[] = {
    {2131, 5, N, &ps_ThrowStar[1], 0},          {2132, 5, N, &ps_ThrowStar[2], 0},
    {2132, 4, N, &ps_ThrowStar[3], INV},        {2132, 2, N, &ps_ThrowStar[4], 0},
    {2131, 2, N, &ps_ThrowStar[5], 0},          {2133, 1, N, &ps_ThrowStar[6], 0},
    {2133, 2, pStarThrow, &ps_ThrowStar[7], Q}, {2133, 2, N, &ps_ThrowStar[8], 0},
    {2134, 2, N, &ps_ThrowStar[9], 0},          {2135, 4, N, &ps_ThrowStar[10], 0},
    {2136, 4, N, &ps_ThrowStar[11], 0},         {2137, 4, N, &ps_ThrowStar[12], 0},
    {2132, 5, N, &ps_ThrowStar[13], 0},         {2131, 5, N, &ps_ThrowStar[14], 0},
    {2130, 5, N, &ps_ThrowStar[15], 0},         {2131, 3, pStarRestTest, &ps_ThrowStar[16], Q},
    {2137, 3, N, &ps_ThrowStar[5], 0},
};

// Riot gun
const PanelStateRec ps_PresentShotgun[] = {{2213, 24, pShotgunPresent, &ps_PresentShotgun[0], 0}};
const PanelStateRec ps_ShotgunRest[] = {{2213, 24, pShotgunRest, &ps_ShotgunRest[0], 0}};
const PanelStateRec ps_ShotgunHide[] = {{2213, 24, pShotgunHide, &ps_ShotgunHide[0], 0}};
const PanelStateRec ps_RetractShotgun[] = {{2213, 24, pShotgunRetract, &ps_RetractShotgun[0], 0}};
// The shot and the casing have rows of their own, so each happens once per pass while the rows
// between them keep the gun bobbing. The last row leads into the recoil.
const PanelStateRec ps_ShotgunFire[] = {
    {2214, 4, pShotgunAction, &ps_ShotgunFire[1], H},   {2215, 4, pShotgunFire, &ps_ShotgunFire[2], Q | L},
    {2215, 4, pShotgunAction, &ps_ShotgunFire[3], L},   {2216, 0, SpawnShotgunShell, &ps_ShotgunFire[4], Q},
    {2216, 4, pShotgunAction, &ps_ShotgunRecoil[0], 0},
};
// The same order as the single shot with shorter rows, ending in the automatic recoil.
const PanelStateRec ps_ShotgunAutoFire[] = {
    {2215, 2, pShotgunAction, &ps_ShotgunAutoFire[1], H},   {2215, 2, pShotgunFire, &ps_ShotgunAutoFire[2], L},
    {2215, 2, pShotgunAction, &ps_ShotgunAutoFire[3], L},   {2216, 0, SpawnShotgunShell, &ps_ShotgunAutoFire[4], Q},
    {2216, 1, pShotgunAction, &ps_ShotgunRecoilAuto[0], 0},
};
// Rows [0] and [1] loop until the recoil functions move on. The pump is shown before
// pShotgunRestTest, so a reload or the next shot waits until it is finished.
const PanelStateRec ps_ShotgunRecoil[] = {
    {2216, 4, pShotgunRecoilDown, &ps_ShotgunRecoil[0], 0},
    {2216, 4, pShotgunRecoilUp, &ps_ShotgunRecoil[1], 0},
    {2216, 20, N, &ps_ShotgunRecoil[3], 0},
    {2211, 4, N, &ps_ShotgunRecoil[4], 0},
    {2212, 20, N, &ps_ShotgunRecoil[5], 0},
    {2213, 4, pShotgunRestTest, &ps_ShotgunRecoil[6], 0},
    {2213, 2, pShotgunAction, &ps_ShotgunRecoil[7], 0},
    {2213, 2, pShotgunAction, &ps_ShotgunRecoil[8], 0},
    {2213, 3, N, &ps_ShotgunRest[0], 0},
};
// The last row calls pShotgunRest itself instead of only leading to the rest table, so a running
// burst gets its next shot without waiting for a rest tick.
const PanelStateRec ps_ShotgunRecoilAuto[] = {
    {2216, 1, pShotgunRecoilDown, &ps_ShotgunRecoilAuto[0], 0},
    {2216, 1, pShotgunRecoilUp, &ps_ShotgunRecoilAuto[1], 0},
    {2216, 1, N, &ps_ShotgunRecoilAuto[3], 0},
    {2216, 1, N, &ps_ShotgunRecoilAuto[4], 0},
    {2216, 1, N, &ps_ShotgunRecoilAuto[5], 0},
    {2213, 1, pShotgunRestTest, &ps_ShotgunRecoilAuto[6], 0},
    {2213, 1, pShotgunAction, &ps_ShotgunRecoilAuto[7], 0},
    {2213, 1, pShotgunRest, &ps_ShotgunRest[0], Q},
};
// Down, a pause, up: rows [0] and [4] link to themselves and are left by the step to the next row
// in pShotgunReloadDown and pShotgunReloadUp, so those rows must stay next to each other.
const PanelStateRec ps_ShotgunReload[] = {
    {2213, 24, pShotgunReloadDown, &ps_ShotgunReload[0], 0},
    {2213, 30, N, &ps_ShotgunReload[2], 0},
    {2213, 24, N, &ps_ShotgunReload[3], Q},
    {2213, 30, N, &ps_ShotgunReload[4], 0},
    {2213, 24, pShotgunReloadUp, &ps_ShotgunReload[4], 0},
    {2213, 3, N, &ps_ShotgunRest[0], 0},
};
// A shell casing tumbling out of the riot gun, and its muzzle flash; nothing spawns either yet (the casing comes
// from the world's shell sprites), shaped like the uzi's shell and the launcher's blinking flashes.
const PanelStateRec ps_ShotgunShell[] = {
    {2217, 4, N, &ps_ShotgunShell[1], 0},        {2218, 4, N, &ps_ShotgunShell[2], 0},
    {2219, 4, N, &ps_ShotgunShell[3], 0},        {2217, 4, N, &ps_ShotgunShell[4], 0},
    {2218, 4, N, &ps_ShotgunShell[5], 0},        {2219, 4, N, &ps_ShotgunShell[6], 0},
    {2219, 0, pSuicide, &ps_ShotgunShell[6], Q},
};
const PanelStateRec ps_ShotgunFlash[] = {
    {2079, 3, nullptr, &ps_ShotgunFlash[1], L},
    {0, 3, nullptr, &ps_ShotgunFlash[2], 0},
    {2079, 3, nullptr, &ps_ShotgunFlash[3], L},
    {0, 3, nullptr, nullptr, 0},
};

// Rail gun
const PanelStateRec ps_PresentRail[] = {{2010, 24, pRailPresent, &ps_PresentRail[0], L}};
const PanelStateRec ps_RailHide[] = {{2010, 24, pRailHide, &ps_RailHide[0], L}};
const PanelStateRec ps_RetractRail[] = {{2010, 24, pRailRetract, &ps_RetractRail[0], L}};
// Five pictures in a ring, each with pRailRest, so keys are answered whichever picture is showing.
const PanelStateRec ps_RailRest[] = {
    {2010, 24, pRailRest, &ps_RailRest[1], L}, {2011, 24, pRailRest, &ps_RailRest[2], L},
    {2012, 24, pRailRest, &ps_RailRest[3], L}, {2013, 24, pRailRest, &ps_RailRest[4], L},
    {2014, 24, pRailRest, &ps_RailRest[0], L},
};
// Seven rows of 3 build up the charge before the shot at [7]. After the recoil, pRailOkTest at
// [10] and [12] answers the hide keys, while the long wind-down only bobs; its rows grow from 3 to
// 8, which slows the barrel. Fire is looked at again from [28].
const PanelStateRec ps_RailFire[] = {
    {2015, 3, pRailAction, &ps_RailFire[1], L},
    {2016, 3, pRailAction, &ps_RailFire[2], L},
    {2017, 3, pRailAction, &ps_RailFire[3], L},
    {2016, 3, pRailAction, &ps_RailFire[4], L},
    {2018, 3, pRailAction, &ps_RailFire[5], L},
    {2019, 3, pRailAction, &ps_RailFire[6], L},
    {2019, 3, pRailAction, &ps_RailFire[7], L},
    {2019, 0, pRailFire, &ps_RailFire[8], Q | L},
    {2010, 24, pRailRecoilDown, &ps_RailFire[8], L},
    {2010, 24, pRailRecoilUp, &ps_RailFire[9], L},
    {2015, 3, pRailOkTest, &ps_RailFire[11], L},
    {2016, 3, pRailAction, &ps_RailFire[12], L},
    {2017, 3, pRailOkTest, &ps_RailFire[13], L},
    // the barrel winds down
    {2016, 3, pRailAction, &ps_RailFire[14], L},
    {2015, 4, pRailAction, &ps_RailFire[15], L},
    {2016, 4, pRailAction, &ps_RailFire[16], L},
    {2017, 4, pRailAction, &ps_RailFire[17], L},
    {2016, 5, pRailAction, &ps_RailFire[18], L},
    {2015, 5, pRailAction, &ps_RailFire[19], L},
    {2016, 5, pRailAction, &ps_RailFire[20], L},
    {2017, 6, pRailAction, &ps_RailFire[21], L},
    {2016, 6, pRailAction, &ps_RailFire[22], L},
    {2015, 7, pRailAction, &ps_RailFire[23], L},
    {2016, 7, pRailAction, &ps_RailFire[24], L},
    {2017, 7, pRailAction, &ps_RailFire[25], L},
    {2016, 8, pRailAction, &ps_RailFire[26], L},
    {2015, 8, pRailAction, &ps_RailFire[27], L},
    {2016, 8, pRailAction, &ps_RailFire[28], L},
    {2015, 3, pRailRestTest, &ps_RailFire[29], L},
    {2016, 3, pRailRest, &ps_RailRest[0], L},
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
// The three rest tables share picture and animator, and all lead here. The mode is carried by
// IdleState, which is what pHotheadRest compares.
const PanelStateRec ps_HotheadRest[] = {{2048, 24, pHotheadRest, &ps_HotheadRest[0], 0}};
const PanelStateRec ps_HotheadRestRing[] = {{2048, 24, pHotheadRest, &ps_HotheadRest[0], 0}};
const PanelStateRec ps_HotheadRestNapalm[] = {{2048, 24, pHotheadRest, &ps_HotheadRest[0], 0}};
#define HOTHEAD_ATTACK(T, d0, d1, d3, d5)                                                                              \
    const PanelStateRec T[] = {                                                                                        \
        {2049, d0, pHotheadAction, &T[1], H},  {2049, d1, pHotheadAction, &T[2], H},                                   \
        {2049, 0, pHotheadAttack, &T[3], Q},   {2049, d3, pHotheadAction, &T[4], H},                                   \
        {2049, 0, pHotheadRestTest, &T[4], Q}, {2049, d5, pHotheadAction, &T[0], H},                                   \
    }
// The four numbers are the durations of rows [0], [1], [3] and [5]. The third is the pause after
// the shot: 3 for the fireball, 40 for the ring and 50 for napalm, so it sets how fast each mode
// can repeat.
HOTHEAD_ATTACK(ps_HotheadAttack, 2, 3, 3, 0);
HOTHEAD_ATTACK(ps_HotheadRing, 2, 10, 40, 3);
HOTHEAD_ATTACK(ps_HotheadNapalm, 2, 3, 50, 3);
#undef HOTHEAD_ATTACK
// The head turning in the hand before it settles to the rest of its mode; nothing enters them yet.
#define HOTHEAD_TURN(T, REST)                                                                                          \
    const PanelStateRec T[] = {                                                                                        \
        {2048, 6, pHotheadAction, &T[1], 0},                                                                           \
        {2049, 6, pHotheadAction, &T[2], H},                                                                           \
        {2048, 3, pHotheadAction, &REST[0], 0},                                                                        \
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

// Indexed by WpnFlameType, so the order must agree with the cases in pHotheadAttack: 0 fireball, 1
// ring, 2 napalm.
const PanelStateRec *const HotheadRestStates[3] = {ps_HotheadRest, ps_HotheadRestRing, ps_HotheadRestNapalm};
const PanelStateRec *const HotheadAttackStates[3] = {ps_HotheadAttack, ps_HotheadRing, ps_HotheadNapalm};
const PanelStateRec *const HotheadTurnStates[3] = {ps_HotheadTurn, ps_HotheadTurnRing, ps_HotheadTurnNapalm};

// Missile launcher
const PanelStateRec ps_PresentMicro[] = {{2070, 24, pMicroPresent, &ps_PresentMicro[0], 0}};
const PanelStateRec ps_MicroRest[] = {{2070, 24, pMicroRest, &ps_MicroRest[0], 0}};
const PanelStateRec ps_MicroHide[] = {{2070, 24, pMicroHide, &ps_MicroHide[0], 0}};
const PanelStateRec ps_RetractMicro[] = {{2070, 24, pMicroRetract, &ps_RetractMicro[0], 0}};
// The rocket leaves at [2], on the row without duration; the rows after it let the flash fade
// before the recoil starts.
const PanelStateRec ps_MicroSingleFire[] = {
    {2071, 8, pMicroAction, &ps_MicroSingleFire[1], H},   {2072, 8, pMicroAction, &ps_MicroSingleFire[2], L},
    {2072, 0, pMicroFire, &ps_MicroSingleFire[3], Q | L}, {2073, 6, pMicroAction, &ps_MicroSingleFire[4], L},
    {2074, 6, pMicroAction, &ps_MicroSingleFire[5], H},   {2070, 3, pMicroAction, &ps_MicroRecoil[0], 0},
};
// The pause of 30 at [2] holds the launcher still after the recoil, and no key is read until the
// rest table is reached.
const PanelStateRec ps_MicroRecoil[] = {
    {2070, 6, pMicroRecoilDown, &ps_MicroRecoil[0], 0},
    {2070, 6, pMicroRecoilUp, &ps_MicroRecoil[1], 0},
    {2070, 30, N, &ps_MicroRecoil[3], 0},
    {2070, 3, N, &ps_MicroRest[0], 0},
};
// Sounds start from the rows without duration, and pNukeAction fills the waits of 240, 360 and 240
// between them. Since it leaves as soon as WpnMicroState is 0, the sequence can end in any of its
// rows.
const PanelStateRec ps_InitNuke[] = {
    {2070, 6, pNukeAction, &ps_InitNuke[1], 0},   {2070, 0, pMicroStandBy, &ps_InitNuke[2], Q},
    {2070, 240, pNukeAction, &ps_InitNuke[3], 0}, {2070, 0, pMicroCount, &ps_InitNuke[4], Q},
    {2070, 360, pNukeAction, &ps_InitNuke[5], 0}, {2070, 0, pMicroReady, &ps_InitNuke[6], Q},
    {2070, 240, pNukeAction, &ps_InitNuke[7], 0}, {2070, 3, pNukeAction, &ps_MicroRest[0], 0},
};
const PanelStateRec ps_MicroFire[] = {
    {2071, 6, N, &ps_MicroFire[1], 0},          {2072, 6, N, &ps_MicroFire[2], 0},
    {2073, 6, N, &ps_MicroFire[3], 0},          {2074, 6, N, &ps_MicroFire[4], 0},
    {2070, 0, pMicroFire, &ps_MicroFire[5], Q}, {2070, 120, N, &ps_MicroFire[6], 0},
    {2070, 3, N, &ps_MicroRecoil[0], 0},
};
// Shows P five times with four blank gaps, each lasting 30, so 270 in all. The null link ends it
// instead of looping.
#define FLASH9(T, P)                                                                                                   \
    const PanelStateRec T[] = {                                                                                        \
        {P, 30, nullptr, &T[1], 0}, {0, 30, nullptr, &T[2], 0}, {P, 30, nullptr, &T[3], 0},                            \
        {0, 30, nullptr, &T[4], 0}, {P, 30, nullptr, &T[5], 0}, {0, 30, nullptr, &T[6], 0},                            \
        {P, 30, nullptr, &T[7], 0}, {0, 30, nullptr, &T[8], 0}, {P, 30, nullptr, nullptr, 0},                          \
    }
FLASH9(ps_MicroHeatFlash, 2084);
FLASH9(ps_MicroNukeFlash, 2076);
#undef FLASH9

// Grenade launcher
const PanelStateRec ps_PresentGrenade[] = {{2121, 24, pGrenadePresent, &ps_PresentGrenade[0], 0}};
const PanelStateRec ps_GrenadeRest[] = {{2121, 24, pGrenadeRest, &ps_GrenadeRest[0], 0}};
const PanelStateRec ps_GrenadeHide[] = {{2121, 24, pGrenadeHide, &ps_GrenadeHide[0], 0}};
const PanelStateRec ps_RetractGrenade[] = {{2121, 24, pGrenadeRetract, &ps_RetractGrenade[0], 0}};
// Three rows lead up to the shot at [3], so there is a short delay between the key and the
// grenade.
const PanelStateRec ps_GrenadeFire[] = {
    {2122, 6, pGrenadeAction, &ps_GrenadeFire[1], H},   {2123, 6, pGrenadeAction, &ps_GrenadeFire[2], L},
    {2124, 6, pGrenadeAction, &ps_GrenadeFire[3], L},   {2121, 0, pGrenadeFire, &ps_GrenadeFire[4], Q},
    {2121, 3, pGrenadeAction, &ps_GrenadeRecoil[0], 0},
};
// After the recoil two more pictures of 12 each play before the rest, and only there is the fire
// key read again.
const PanelStateRec ps_GrenadeRecoil[] = {
    {2121, 24, pGrenadeRecoilDown, &ps_GrenadeRecoil[0], 0},
    {2121, 24, pGrenadeRecoilUp, &ps_GrenadeRecoil[1], 0},
    {2125, 12, N, &ps_GrenadeRecoil[3], 0},
    {2126, 12, N, &ps_GrenadeRecoil[4], 0},
    {2121, 3, N, &ps_GrenadeRest[0], 0},
};

// Sticky bombs
const PanelStateRec ps_PresentMine[] = {{2220, 24, pMinePresent, &ps_PresentMine[0], 0}};
const PanelStateRec ps_MineHide[] = {{2220, 24, pMineHide, &ps_MineHide[0], 0}};
const PanelStateRec ps_RetractMine[] = {{2220, 24, pMineRetract, &ps_RetractMine[0], 0}};
// The sound row is passed once and [2] then loops, so the sound is heard once each time the hand
// comes to rest, not on every pass.
const PanelStateRec ps_MineRest[] = {
    {2220, 36, pMineRest, &ps_MineRest[1], 0},
    {2220, 0, pMineUpSound, &ps_MineRest[2], Q},
    {2221, 24, pMineRest, &ps_MineRest[2], 0},
};
// The bomb leaves at [1]; the hand sinks at [2], waits 30 out of view and comes up with the next
// one at [4]. Rows [2] and [4] are left by the step to the next row, so their order counts.
const PanelStateRec ps_MineThrow[] = {
    {2222, 3, N, &ps_MineThrow[1], 0},          {2222, 6, pMineThrow, &ps_MineThrow[2], Q},
    {2222, 6, pMineLower, &ps_MineThrow[2], 0}, {2222, 30, N, &ps_MineThrow[4], 0},
    {2220, 6, pMineRaise, &ps_MineThrow[4], 0}, {2220, 6, N, &ps_MineThrow[6], 0},
    {2220, 3, pMineAction, &ps_MineRest[0], 0},
};

// Ripper heart
const PanelStateRec ps_PresentHeart[] = {{2050, 60, pHeartPresent, &ps_PresentHeart[1], 0},
                                         {2051, 60, pHeartPresent, &ps_PresentHeart[0], 0}};
const PanelStateRec ps_HeartHide[] = {{2050, 60, pHeartHide, &ps_HeartHide[1], 0},
                                      {2051, 60, pHeartHide, &ps_HeartHide[0], 0}};
const PanelStateRec ps_RetractHeart[] = {{2050, 60, pHeartRetract, &ps_RetractHeart[1], 0},
                                         {2051, 60, pHeartRetract, &ps_RetractHeart[0], 0}};
// One heartbeat per round: two pictures of 60 each, then a small spurt of blood from its own row.
// The last row has no duration and closes the ring.
const PanelStateRec ps_HeartRest[] = {
    {2050, 60, pHeartRest, &ps_HeartRest[1], 0},
    {2051, 60, pHeartRest, &ps_HeartRest[2], 0},
    {2051, 60, SpawnSmallHeartBlood, &ps_HeartRest[3], Q},
    {2051, 0, pHeartRest, &ps_HeartRest[0], 0},
};
// Blood flies in the first three rows while the heart rises, the attack goes off at [3], and the
// rest lets the heart settle. pHeartRest is not called before the end, so a new press waits until
// then.
const PanelStateRec ps_HeartAttack[] = {
    {2052, 10, pHeartActionBlood, &ps_HeartAttack[1], H}, {2053, 10, pHeartActionBlood, &ps_HeartAttack[2], L},
    {2053, 10, pHeartActionBlood, &ps_HeartAttack[3], L}, {2053, 10, pHeartAttack, &ps_HeartAttack[4], Q},
    {2053, 10, pHeartAction, &ps_HeartAttack[5], L},      {2053, 10, pHeartAction, &ps_HeartAttack[6], L},
    {2052, 10, pHeartAction, &ps_HeartAttack[7], H},      {2052, 10, pHeartAction, &ps_HeartRest[0], H},
};
// A drop runs through six pictures and is removed by pSuicide at the end, unless pHeartBlood has
// already killed it for leaving the screen.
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

#undef H
#undef L
#undef Q
#undef INV
#undef N
