// The uzi pair in the hands: firing, the flashes and casings, the clip and the reload, and its state tables.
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
// Uzi pair

// The second uzi's muzzle flash steps through one counter shared by every uzi of every player.
static int16_t UziFlashCount = 0;

// The flip can come from the sprite's own flag or from its current state row, so both are tested.
// The left uzi that reloads alone runs the unflipped ps_UziEject rows and is mirrored by
// PANF_XFLIP alone.
static bool Mirrored(const PanelSpriteRec *psp)
{
    return (psp->Flags & PANF_XFLIP) || (psp->CurState && (psp->CurState->Flags & psf_Xflip));
}
// The second uzi of a pair (a lone left-hand uzi after a reload is not one).
static bool SecondOfPair(const PanelSpriteRec *psp) { return (psp->Flags & PANF_UZI_SECOND) && psp->Partner; }
static bool UziFiring(const PlayerRec *pp) { return FireHeld(pp) && (pp->KeyLatch & FIRE_BIT); }

// Smaller Y is higher on the screen. The uzi climbs 9 a call until it passes 208, is put back on
// 208 exactly, and that spot becomes the rest position before the idle state takes over.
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
// Same climb at 15 a call, but PANF_UZI_RELOADING stays set. The sprite made by
// InitWeaponUziSecondaryReload has ps_UziEject as its IdleState, so reaching 208 leads straight
// into the clip change.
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

// Runs both as the idle loop and as the last row of a burst, so this is where a held trigger
// starts the next burst. It also brings up the second uzi when the player has two and no partner
// is linked yet.
static void pUziRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool f = (psp->Flags & PANF_FIRE_ON_UNHIDE) != 0;
    if ((pp->Flags & P_TWO_UZI) && !psp->Partner) InitWeaponUzi2(psp);
    // The second of a pair skips the hide keys because the first uzi reads them and sends its
    // partner down with it. A lone left uzi has no partner to do that, so it reads them itself.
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
        // Returning here leaves PANF_FIRE_ON_UNHIDE set, since the flag is cleared only once the
        // shot may go ahead.
        if (!WeaponOK(pp)) return;
        psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
        pSetState(psp, psp->FireState);
        return;
    }
    // The result is dropped: the call is made for its own effects while the trigger is up.
    WeaponOK(pp);
}

static void pUziAction(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool firing = UziFiring(pp);
    if (firing) {
        if (psp->Flags & PANF_UZI_SECOND) {
            PlaceOverlay(psp->Overlay[0], 32, -73);
            // The counter runs 0 to 6 and wraps, so a cycle has seven steps: 2042 shows for 0 to 3
            // and 2040, the picture also used at rest, for 4 to 6.
            psp->Overlay[0].Pic = UziFlashCount <= 3 ? 2042 : 2040;
            UziFlashCount = (int16_t)(UziFlashCount >= 6 ? 0 : UziFlashCount + 1);
        }
        BobSetup(psp, 12, 3);
        // The random value is 0 to 3 (1023 >> 8 is 3). It sits in a global just for the pWeaponBob
        // call below and is zeroed straight after, so that later bobs do not pick it up.
        UziRecoilYadj = (uint8_t)((krand1() & 1023) >> 8);
        pWeaponBob(psp, 1);
        UziRecoilYadj = 0;
        // 991 to 1023 pass, 33 values in 1024, or about a 3% chance of a yell per call.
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
    // A reference into the player record, so the toggle outlives this sprite and the two hands
    // alternate independently. From 0 the first shot sets it to 1 and drops a casing, and the
    // second sets it back to 0 and drops none.
    uint8_t &alt = left ? pp->UziShellLeftAlt : pp->UziShellRightAlt;
    alt = (uint8_t)(alt ? 0 : 1);
    if (alt) SpawnShell(pp->PlayerSprite, left ? -3 : -2);
}

static void pUziStartReload(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    // Adding 3 marks a reload while keeping the old type: 0, 1, 2 become 3, 4, 5. The test stops a
    // second call from adding 3 again, and pUziDoneReload takes it off.
    if (pp->WpnUziType < 3) pp->WpnUziType = (uint8_t)(pp->WpnUziType + 3);
    pSetState(psp, ps_UziEject);
    psp->Flags |= PANF_UZI_RELOADING;
    // The partner is lowered out of the way, but PANF_UZI_HAS_SECOND stays on this sprite.
    // pUziDoneReload relies on that flag to know that a left hand is still to be reloaded.
    if ((psp->Flags & PANF_UZI_HAS_SECOND) && psp->Partner) pSetState(psp->Partner, psp->Partner->LowerState);
}

static void pUziFire(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    if (!WeaponOK(pp)) return;
    const bool second = (psp->Flags & PANF_UZI_SECOND) != 0;
    // Any nonzero type silences the second uzi, including the 3 set when the first one starts its
    // reload, so it cannot fire while it is being lowered.
    if (second && pp->WpnUziType != 0) return;
    InitUzi(pp);
    SpawnUziShell(psp);
    // A pair shares a boundary every 100 rounds, a lone uzi has one every 50. A count of 150 after
    // the shot therefore reloads a lone uzi (150 % 50 is 0) but not a pair (150 % 100 is 50).
    const int clip = ((pp->Flags & P_TWO_UZI) && psp->Partner) ? 100 : 50;
    if (second) {
        // The second uzi never starts a reload: its shot steps past a clip boundary.
        if (pp->WpnAmmo[WPN_UZI] % clip == 0) pp->WpnAmmo[WPN_UZI]++;
        return;
    }
    SpawnVis(pp->PlayerSprite, -1, -1, -1, -1, 32);
    // A count of 0 also gives remainder 0, so WeaponOK is asked again after the shot before a
    // reload may start.
    if (WeaponOK(pp) && pp->WpnAmmo[WPN_UZI] % clip == 0) pUziStartReload(psp);
}

// The row loops on itself, so pStatePlusOne is what ends it. From 208 the steps are 223, 238, 253,
// then 268, which is clamped to 260 and moves on to the rising row.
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
    PanelSpriteRec *clip =
        pSpawnSprite(pp, ps_UziClip, 64, (int16_t)(X(psp) + (left ? -16 : 16)), (int16_t)(Y(psp) - 84));
    // Angles run 0 to 2047. These two mirror each other about 1536, 278 to either side, so the
    // clip leaves the left and right uzi symmetrically.
    clip->MoveAngle = left ? 1814 : 1258;
    if (left) clip->Flags |= PANF_XFLIP;
    clip->MoveSpeed = 1050;
    clip->Flags |= PANF_SECTOR_SHADE;
    // The clip carries the link to its uzi, and pSpawnUziReload hands it on to the reloading hand.
    clip->Partner = psp;
}

static void pSpawnUziReload(PanelSpriteRec *clip)
{
    PanelSpriteRec *hand = pSpawnSprite(clip->Owner, ps_UziReload, 64, (int16_t)X(clip), 200);
    hand->Flags |= PANF_SECTOR_SHADE | (clip->Flags & PANF_XFLIP);
    hand->MoveSpeed = 900;
    // Half a turn back along the clip's path: 1258 becomes 234 after the wrap, and 1814 becomes
    // 790.
    hand->MoveAngle = (int16_t)((clip->MoveAngle + 1024) & 2047);
    hand->Partner = clip->Partner;
}

static void pUziClip(PanelSpriteRec *psp)
{
    const int32_t oldx = psp->ScreenX, oldy = psp->ScreenY;
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 48);
    if (Y(psp) > 200) {
        // The step that went past 200 is undone, so the hand starts from the clip's last X above
        // the edge, with Y set to 200.
        psp->ScreenX = oldx;
        psp->ScreenY = oldy;
        SetY(psp, 200);
        if (PanelSpriteRec *uzi = psp->Partner) {
            // The uzi gets the same reversed heading as the hand but is not moved here; pUziReload
            // moves the two together.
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
    // The uzi can be gone before the hand arrives, and everything below needs it.
    if (!uzi) {
        pKillSprite(psp);
        return;
    }
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 42);
    MoveAlong(uzi);
    const bool left = Mirrored(uzi);
    // The hand starts at 900 and gains 42 a call while the uzi keeps its 800, so the hand catches
    // up. Once its X passes the uzi's, it snaps to the offsets where the clip came out, 16 across
    // and 84 up, and turns by 192 for the way down.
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
    // The uzi is shifted by exactly the hand's movement, so the two stay locked together. The sums
    // are unsigned because signed overflow is undefined in C++.
    uzi->ScreenX = (int32_t)((uint32_t)uzi->ScreenX + (uint32_t)(psp->ScreenX - oldx));
    uzi->ScreenY = (int32_t)((uint32_t)uzi->ScreenY + (uint32_t)(psp->ScreenY - oldy));
    if (UziGone(uzi)) {
        // The uzi's eject table waits in its last row until this call, so the reload finishes only
        // through here.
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
    // PANF_UZI_HAS_SECOND is left out on purpose of the flow: when this uzi finishes,
    // pUziDoneReload takes its final branch instead of starting another left hand.
    psp->Flags |= PANF_SECTOR_SHADE | PANF_XFLIP | PANF_UZI_RELOADING | PANF_UZI_SECOND;
    psp->Partner = old;
    return psp;
}

void pUziDoneReload(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    // For a pair, type 3 goes back to 0 and the left uzi takes over the weapon slot. It enters
    // ps_UziEject without pUziStartReload, so the type is still 0 when it ends here, and
    // InitWeaponUzi then sets up the weapon afresh. A lone uzi of type 4 simply returns to 1.
    if ((psp->Flags & PANF_UZI_HAS_SECOND) && pp->WpnUziType == 3) {
        // Two uzis were up: the left hand reloads next, alone.
        pp->WpnUziType = 0;
        PanelSpriteRec *left = InitWeaponUziSecondaryReload(psp);
        pp->Wpn[WPN_UZI] = left;
        pp->CurWpn = left;
        // The old uzi is killed next, so the link to it must be cut first.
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
    // The first uzi of a pair reads the keys for both and raises its partner along with itself,
    // while the partner waits at the bottom.
    if ((psp->Flags & PANF_UZI_HAS_SECOND) && psp->Partner && pp->WpnUziType != 1) {
        if (pWeaponUnHideKeys(psp, psp->RaiseState) && psp->Partner) pSetState(psp->Partner, psp->Partner->RaiseState);
        return;
    }
    if (SecondOfPair(psp)) return;  // brought back by its partner
    pWeaponUnHideKeys(psp, psp->RaiseState);
}

static void pUziRetract(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    AddY(psp, 9);
    if (Y(psp) < Height(psp) + 200) return;
    // An ordinary second uzi does not own the weapon slot, so it just unlinks itself from its
    // partner. The left uzi in a reload does own it, and PANF_UZI_RELOADING sends it to the branch
    // that clears the slot.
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
    // The picture number is range-checked before it indexes tilesizy; outside the range the height
    // counts as 0 and the sprite goes at Y 200.
    const int h = (p > 0 && p < MAXTILES) ? tilesizy[p] : 0;
    if (Y(psp) >= h + 200) pKillSprite(psp);
}

// ---------------------------------------------------------------------------------------------------------------
// Panel state tables

#define H   psf_ShadeHalf
#define L   psf_ShadeNone
#define Q   psf_QuickCall
#define INV psf_Invisible
#define N   pNullAnimator

// Uzi pair
const PanelStateRec ps_PresentUzi[] = {{2004, 6, pUziPresent, &ps_PresentUzi[0], 0}};
const PanelStateRec ps_UziHide[] = {{2004, 6, pUziHide, &ps_UziHide[0], 0}};
const PanelStateRec ps_RetractUzi[] = {{2004, 6, pUziRetract, &ps_RetractUzi[0], 0}};
const PanelStateRec ps_PresentUziReload[] = {{2004, 1, pUziPresentReload, &ps_PresentUziReload[0], 0}};
// Row 0 is the idle loop. Rows 1 to 13 are one burst with shots at rows 2, 6 and 10, and row 13
// either starts another burst through pUziRest or falls back to row 0.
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
// Shots come at rows 2, 5 and 8. The second column adds up to 30 over a burst here and in
// ps_FireUzi, with the shots at the same totals of 1, 9 and 17, so keep both tables matched. No
// pSetVisNorm rows are needed, as the second uzi's shot returns before SpawnVis.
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
    {2217, 4, N, &ps_UziShell[1], 0},        {2218, 4, N, &ps_UziShell[2], 0}, {2219, 4, N, &ps_UziShell[3], 0},
    {2217, 4, N, &ps_UziShell[4], 0},        {2218, 4, N, &ps_UziShell[5], 0}, {2219, 4, N, &ps_UziShell[6], 0},
    {2219, 4, pSuicide, &ps_UziShell[6], 0},
};
const PanelStateRec ps_Uzi2Shell[] = {
    {2217, 4, N, &ps_Uzi2Shell[1], XF},        {2218, 4, N, &ps_Uzi2Shell[2], XF}, {2219, 4, N, &ps_Uzi2Shell[3], XF},
    {2217, 4, N, &ps_Uzi2Shell[4], XF},        {2218, 4, N, &ps_Uzi2Shell[5], XF}, {2219, 4, N, &ps_Uzi2Shell[6], XF},
    {2219, 4, pSuicide, &ps_Uzi2Shell[6], XF},
};
// Rows 1 and 2 repeat until their animators step on. Row 4 spawns the clip once, and row 5 holds
// the uzi until pUziReloadRetract moves it to ps_UziDoneReload.
const PanelStateRec ps_UziEject[] = {
    {2004, 1, N, &ps_UziEject[1], 0},
    {2004, 1, pUziEjectDown, &ps_UziEject[1], 0},
    {2009, 1, pUziEjectUp, &ps_UziEject[2], 0},
    {2009, 1, N, &ps_UziEject[4], 0},
    {2009, 1, pSpawnUziClip, &ps_UziEject[5], Q},
    {2009, 1, N, &ps_UziEject[5], 0},
};
const PanelStateRec ps_UziClip[] = {{2005, 1, pUziClip, &ps_UziClip[0], 0}};
// Row 0 brings the hand up to the uzi; pUziReload enters row 1 itself, which carries both off the
// screen.
const PanelStateRec ps_UziReload[] = {
    {2007, 1, pUziReload, &ps_UziReload[0], 0},
    {2007, 1, pUziReloadRetract, &ps_UziReload[1], 0},
};
const PanelStateRec ps_UziDoneReload[] = {{2009, 1, pUziDoneReload, &ps_UziDoneReload[0], 0}};

#undef XF
#undef H
#undef L
#undef Q
#undef INV
#undef N
