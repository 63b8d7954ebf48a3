// The fists, the sword and the idle hands: the swings, their fading copies, and their state tables.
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
// Fists and sword

const int16_t FistAngTable[3] = {82, 168, 320};
// Angles run 2048 to a circle, so these tilts are about 14, 30 and 56 degrees. SwordSwingStart
// draws one for each stroke; pSwordSlideDown adds it to the direction and pSwordSlideDownR
// subtracts it, so the two strokes mirror each other.
const int16_t SwordAngTable[3] = {82, 168, 320};
// A turn added to the angle in FistSlideDown. At 0 the direction comes from MoveAngle and the
// drawn tilt alone.
int16_t FistAng = 0;
int16_t SwordAng = 0;

// A fading copy of the swinging weapon: each tick dimmer, and sunk one priority below the newer copies.
static void WeaponBlur(PanelSpriteRec *psp)
{
    // SpawnBlur starts a copy at 9, so it goes 6, 3, 0 and is gone on the third call.
    psp->LifeLeft = (int16_t)(psp->LifeLeft - 3);
    // The return matters: the relinking below would put a killed sprite back into the list.
    if (psp->LifeLeft <= 0) {
        pKillSprite(psp);
        return;
    }
    if (psp->LifeLeft < 7) psp->Flags |= PANF_TRANS_FLIP;
    psp->Shade = (int16_t)(psp->Shade + 10);
    // The list is ordered by Priority, so the copy is taken out before its priority changes and
    // then put back where the new value belongs.
    psp->PrevSprite->NextSprite = psp->NextSprite;
    psp->NextSprite->PrevSprite = psp->PrevSprite;
    psp->Priority--;
    PanelSpriteRec *head = PanelListHead(psp->Owner);
    // The list is a ring closed by its head. The search stops at the first sprite of equal or
    // higher priority and the copy goes just before it; with no such sprite it stops at the head,
    // which makes the copy the last entry.
    PanelSpriteRec *at = head->NextSprite;
    while (at != head && at->Priority < psp->Priority) at = at->NextSprite;
    psp->NextSprite = at;
    psp->PrevSprite = at->PrevSprite;
    at->PrevSprite->NextSprite = psp;
    at->PrevSprite = psp;
}
void FistBlur(PanelSpriteRec *psp) { WeaponBlur(psp); }
void SwordBlur(PanelSpriteRec *psp) { WeaponBlur(psp); }

// Leaves a still picture of the weapon as it is now. The copy has no state of its own, so whatever
// the weapon's state would supply, the picture and the mirroring, has to be copied by hand.
static void SpawnBlur(PanelSpriteRec *psp, PANEL_SPRITE_FUNC func)
{
    PanelSpriteRec *b = pSpawnSprite(psp->Owner, nullptr, 64, X(psp), Y(psp));
    // The exact screen position replaces the one given at the spawn, so the copy lies right on the
    // weapon.
    b->ScreenX = psp->ScreenX;
    b->ScreenY = psp->ScreenY;
    // The picture is frozen in FixedPic, so the copy keeps it while the weapon moves on to its
    // next state.
    b->StatePic = -1;
    b->FixedPic = psp->StatePic;
    b->TickFunc = func;
    b->LifeLeft = 9;
    b->Flags |= PANF_SECTOR_SHADE | PANF_TRANSLUCENT;
    // Left-hand swings reuse the right-hand pictures mirrored by their state flag; without this
    // the copy would face the wrong way.
    if (psp->CurState && (psp->CurState->Flags & psf_Xflip)) b->Flags |= PANF_XFLIP;
    b->Shade = (int16_t)(psp->Shade + 10);
    b->MoveAngle = psp->MoveAngle;
    b->MoveSpeed = psp->MoveSpeed;
    b->SpinAngle = psp->SpinAngle;
    b->Scale = psp->Scale;
}
static void SpawnFistBlur(PanelSpriteRec *psp)
{
    // The tilts are 82, 168 and 320, so the two smaller ones leave a trail and the widest leaves
    // none.
    if (psp->Owner->FistTilt <= 200) SpawnBlur(psp, FistBlur);
}
static void SpawnSwordBlur(PanelSpriteRec *psp)
{
    if (psp->Owner->SwordTilt <= 200) SpawnBlur(psp, SwordBlur);
}

// Comes down to: f, or fire held with its latch bit set. A shot carried over from unhiding (f)
// therefore needs neither the key nor the latch.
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
        // Values 0 to 500 choose the second fist, the rest the first, so each raise may show
        // another hand. RaiseState and IdleState are set as a pair because pFistRest picks the
        // matching hide state from IdleState.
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
    // 1024 is half a circle. The slides start from this angle and add FistTilt to it, so both must
    // be set before the first slide entry runs.
    psp->MoveAngle = 1024;
    psp->MoveSpeed = speed;
    pp->FistTilt = FistAngTable[RandomRange(3)];
    DoPlayerSpriteThrow(pp);
}

static void pFistRest(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    const bool f = (psp->Flags & PANF_FIRE_ON_UNHIDE) != 0;
    // The hide state must show the same fist as the rest state, or the picture would jump as the
    // hand goes down.
    if (pWeaponHideKeys(psp, psp->IdleState == ps_Fist2Rest ? ps_Fist2Hide : ps_FistHide)) return;
    psp->RestY += 3;
    if (psp->RestY > 200) psp->RestY = 200;
    Bob(psp, 12, 3);
    pp->PunchCount = 0;
    // FistSlideDown may have left FireState at entry [5]; a new punch has to begin from the start
    // of the table again.
    psp->FireState = ps_FistSwing;
    if (MeleeFireWanted(psp, f)) {
        // The carried-over shot is used up here, otherwise the fist would go on punching with the
        // key released.
        psp->Flags &= ~PANF_FIRE_ON_UNHIDE;
        psp->FireState = ps_FistSwing;
        pSetState(psp, psp->FireState);
        FistSwingStart(psp, 5500);
    }
}

static void pFistAttack(PanelSpriteRec *psp) { InitFistAttack(psp->Owner); }

// The left hand's pull before the blow. FistSwingStart sets MoveAngle to 1024, so the index is
// 2048 & 2047 = 0, where the sine is 0: the fist keeps its height while its speed builds up by 204
// a call.
static void pFistSlideR(PanelSpriteRec *psp)
{
    SpawnFistBlur(psp);
    const int32_t dy = (psp->MoveSpeed * sintable[(psp->MoveAngle + 1024) & 2047] * -3) >> 6;
    psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + (uint32_t)dy);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 204);
}

// Moves the fist down until it is past 440, then either starts the next punch or brings the hand
// back up. The state entry loops on itself, so this function is what ends the swing; left tells
// which hand is finishing.
static void FistSlideDown(PanelSpriteRec *psp, bool left)
{
    PlayerRec *pp = psp->Owner;
    SpawnFistBlur(psp);
    const int a = (FistAng + psp->MoveAngle + pp->FistTilt) & 2047;
    // The tilt sets the pace more than the direction: for 1024 + 82 the sine is about -0.25 of
    // full size, for 1024 + 320 about -0.83. Even the largest int16_t speed keeps the product near
    // 1.61 billion, within 32 bits.
    const int32_t t = psp->MoveSpeed * sintable[a] * 3;
    psp->ScreenX = (int32_t)((uint32_t)psp->ScreenX - (uint32_t)(t >> 6));
    // Down goes three times as far as sideways, whatever the tilt. The unsigned sums wrap instead
    // of overflowing a signed value.
    psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + 3u * (uint32_t)((-t) >> 6));
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 144);
    if (Y(psp) <= 440) return;

    if (FireHeld(pp) && (pp->KeyLatch & FIRE_BIT)) {
        DoPlayerChooseYell(pp);
        if (RandomRange(1000) > 500) {
            // the same hand again
            if (left) {
                // FireState moves along with the hand because the index worked out for a change of
                // hands is counted from it.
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
            // With FireState at [0], a right punch ending in [4] gives 5, the first left entry,
            // and a left one ending in [8] gives 9, which leads on to [1]. The bounds keep the
            // index inside the ten entries.
            if (i < 0 || i > 9) i = left ? 0 : 5;
            pSetState(psp, &ps_FistSwing[i]);
            SetX(psp, left ? 302 : 20);
        }
        SetY(psp, 200);
        psp->RestY = 200;
        // Follow-up punches start at 3500, slower than the 5500 of a first punch from rest.
        FistSwingStart(psp, 3500);
        return;
    }
    pSetState(psp, psp->RaiseState);
    SetX(psp, 302);
    // One full height below 200, so the raise state lifts the hand into view again; pFistPresent
    // then draws anew which fist to show.
    SetY(psp, Height(psp) + 200);
}
static void pFistSlideDown(PanelSpriteRec *psp) { FistSlideDown(psp, false); }
// The R marks the mirrored table entries [7] and [8], which are the left hand's.
static void pFistSlideDownR(PanelSpriteRec *psp) { FistSlideDown(psp, true); }

static void pSwordPresent(PanelSpriteRec *psp) { Present(psp, 200); }
static void pSwordHide(PanelSpriteRec *psp)
{
    if (Hide(psp, 200)) {
        // Strokes and hiding can leave the sword anywhere across the screen; 332 is the column it
        // is raised in, the same one SwordStrokeEnd uses.
        SetX(psp, 332);
        pWeaponUnHideKeys(psp, psp->RaiseState);
    }
}
static void pSwordRetract(PanelSpriteRec *psp) { Retract(psp, 200, WPN_SWORD); }

// The body swings with the sword (or punches when the sword is not the weapon in hand).
static void SwordBodyAnim(PlayerRec *pp)
{
    // While flying, crawling or diving the body keeps the animation it has; only the sword on the
    // panel swings.
    if (pp->Flags & (P_FLYING | P_CRAWLING | P_DIVING)) return;
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    if (u->WeaponNum == WPN_SWORD) {
        // The sword group is not started again while it is already running, whereas the punch
        // group below is set on each call.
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
        // The state changes first and SwordSwingStart then sets speed, angle and tilt, so the new
        // swing does not inherit those of the last one.
        pSetState(psp, psp->FireState);
        SwordSwingStart(psp);
    }
}

static void pSwordAttack(PanelSpriteRec *psp) { InitSwordAttack(psp->Owner); }

// MoveAlong reads its direction from the sprite, so the tilted angle is lent to it for one step
// and then taken back. Kept in place, the tilt would add up: 1024 + 320 = 1344 on the first tick,
// 1664 on the next.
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
    // Half a circle more turns 1024 into 0, so the left hand's pull runs opposite to pSwordSlide.
    MoveAlongAngle(psp, psp->MoveAngle + 1024);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 72);
}

// The end of a sword stroke: the other hand strikes while fire is held, else the sword comes back up from below.
static void SwordStrokeEnd(PanelSpriteRec *psp, bool left)
{
    PlayerRec *pp = psp->Owner;
    if (FireHeld(pp) && (pp->KeyLatch & FIRE_BIT)) {
        DoPlayerChooseYell(pp);
        // Depends on the order of ps_SwordSwing: after the right hand's looping entry [4] comes
        // [5], the left hand's first, and after [8] comes [9], which leads back to [1].
        pStatePlusOne(psp);
        // The next stroke comes in from outside the view: the right hand from 412 after a left
        // stroke, the left hand from -80 after a right one.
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
    // The stroke runs leftward and ends once the sword is past the left edge; until then the
    // looping entry calls this again.
    if (X(psp) >= -40) return;
    SwordStrokeEnd(psp, false);
}
static void pSwordSlideDownR(PanelSpriteRec *psp)
{
    SpawnSwordBlur(psp);
    // With a tilt of 82 this gives 2048 - 82 = 1966, while the right hand uses 1024 + 82 = 1106:
    // the same fall, with the sideways part reversed.
    MoveAlongAngle(psp, SwordAng + psp->MoveAngle - psp->Owner->SwordTilt + 1024);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed + 72);
    if (X(psp) < 351) return;
    SwordStrokeEnd(psp, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Idle hands (chopsticks)

void InitChops(PlayerRec *pp)
{
    // One pair of hands per player: a pair already out is used again. A new one is pushed down by
    // its own height so that pChopsUp can lift it in.
    if (!pp->Chops) {
        PanelSpriteRec *psp = pSpawnSprite(pp, ps_ChopsAttack1, 128, 180, 200);
        AddY(psp, Height(psp));
        pp->Chops = psp;
    }
    // A predicted tick creates only the sprite. The states, the sounds and the random draw below
    // are left to the real tick.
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
    // The fallback serves hands whose LowerState is still null.
    pSetState(pp->Chops, pp->Chops->LowerState ? pp->Chops->LowerState : ps_ChopsRetract);
}

static void pChopsUp(PanelSpriteRec *psp)
{
    AddY(psp, -9);
    if (Y(psp) < 200) {
        SetY(psp, 200);
        // The entry links to itself, so this step is the way on to the rest of the act.
        pStatePlusOne(psp);
    }
}
static void ChopsDown(PanelSpriteRec *psp, int dy)
{
    AddY(psp, dy);
    if (Y(psp) > 310) {
        SetY(psp, 310);
        // Ends whichever act was playing; pChopsWait then starts another from below the view.
        pSetState(psp, ps_ChopsWait);
    }
}
static void pChopsDown(PanelSpriteRec *psp) { ChopsDown(psp, 9); }
static void pChopsDownSlow(PanelSpriteRec *psp) { ChopsDown(psp, 3); }
static void pChopsClick(PanelSpriteRec *psp)
{
    PlayerRec *pp = psp->Owner;
    WeaponSound(pp, 237, 0);
    // 951 and up plays 264, 901 to 950 plays 352, 801 to 900 plays 354; at 800 or less there is
    // only the click.
    const int r = RandomRange(1000);
    int16_t voc = 0;
    if (r > 950) voc = 264;
    else if (r > 900) voc = 352;
    else if (r > 800) voc = 354;
    if (voc) PlayerSound(voc, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
}
static void pChopsShake(PanelSpriteRec *psp)
{
    // The masked value minus 2 runs from -2 to 1, so the hands jitter but drift slightly up and
    // left. The limit at 200 stops them from climbing.
    AddX(psp, (krand1() & 3) - 2);
    AddY(psp, (krand1() & 3) - 2);
    if (Y(psp) < 200) SetY(psp, 200);
}
static void pChopsWait(PanelSpriteRec *psp)
{
    // 10 chances in 1024 on each call, so the hands stay away for about a hundred calls on average
    // and then return at a column from 116 to 243.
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
        // The player's pointer is cleared before the sprite goes, so that InitChops sees no hands
        // and creates new ones. The test leaves the pointer alone if it names another sprite.
        if (pp->Chops == psp) pp->Chops = nullptr;
        pKillSprite(psp);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Panel state tables

#define H   psf_ShadeHalf
#define L   psf_ShadeNone
#define Q   psf_QuickCall
#define INV psf_Invisible
#define N   pNullAnimator
#define XF  psf_Xflip

// Fists
const PanelStateRec ps_PresentFist[] = {{4070, 16, pFistPresent, &ps_PresentFist[0], 0}};
// Columns: picture, duration, animator, next entry, flags. An entry that links to itself repeats
// its animator until that animator sets another state.
const PanelStateRec ps_FistRest[] = {{4070, 16, pFistRest, &ps_FistRest[0], 0}};
const PanelStateRec ps_FistHide[] = {{4070, 16, pFistHide, &ps_FistHide[0], 0}};
const PanelStateRec ps_PresentFist2[] = {{4050, 16, pFistPresent, &ps_PresentFist2[0], 0}};
const PanelStateRec ps_Fist2Rest[] = {{4050, 16, pFistRest, &ps_Fist2Rest[0], 0}};
const PanelStateRec ps_Fist2Hide[] = {{4050, 16, pFistHide, &ps_Fist2Hide[0], 0}};
const PanelStateRec ps_RetractFist[] = {{4070, 16, pFistRetract, &ps_RetractFist[0], 0}};
// A punch with the right hand ([0]..[4]) and the left ([5]..[9]); the slides loop until the fist is off screen.
#define FIST_SWING(T, P0, P1, P2)                                                                                      \
    const PanelStateRec T[] = {                                                                                        \
        {P0, 6, N, &T[1], 0},                                                                                          \
        {P1, 6, N, &T[2], 0},                                                                                          \
        {P2, 0, pFistAttack, &T[3], Q},                                                                                \
        {P2, 16, pFistSlideDown, &T[4], 0},                                                                            \
        {P2, 2, pFistSlideDown, &T[4], 0},                                                                             \
        {P1, 6, pFistSlideR, &T[6], XF},                                                                               \
        {P2, 0, pFistAttack, &T[7], Q | XF},                                                                           \
        {P2, 16, pFistSlideDownR, &T[8], XF},                                                                          \
        {P2, 2, pFistSlideDownR, &T[8], XF},                                                                           \
        {P2, 2, N, &T[1], XF},                                                                                         \
    }
// FistSlideDown enters this table by number at [0] and [5] and counts on ten entries, so rows
// cannot be added or moved without changing it.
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
// Entries [4] and [8] loop until SwordStrokeEnd leaves them by stepping to the row below, so the
// order of the rows matters as much as the links.
const PanelStateRec ps_SwordSwing[] = {
    {2081, 10, N, &ps_SwordSwing[1], 0},
    {2082, 10, pSwordSlide, &ps_SwordSwing[2], 0},
    {2082, 0, pSwordAttack, &ps_SwordSwing[3], Q},
    {2083, 14, pSwordSlideDown, &ps_SwordSwing[4], 0},
    {2083, 99, pSwordSlideDown, &ps_SwordSwing[4], 0},
    {2082, 10, pSwordSlideR, &ps_SwordSwing[6], XF},
    {2083, 0, pSwordAttack, &ps_SwordSwing[7], Q | XF},
    {2083, 14, pSwordSlideDownR, &ps_SwordSwing[8], XF},
    {2083, 99, pSwordSlideDownR, &ps_SwordSwing[8], XF},
    {2083, 2, N, &ps_SwordSwing[1], XF},
};
#undef XF

// Idle hands
const PanelStateRec ps_ChopsAttack1[] = {
    {2000, 72, N, &ps_ChopsAttack1[1], 0}, {2000, 24, pChopsUp, &ps_ChopsAttack1[1], 0},
    {2001, 8, N, &ps_ChopsAttack1[3], 0},  {2002, 0, pChopsClick, &ps_ChopsAttack1[4], Q},
    {2002, 8, N, &ps_ChopsAttack1[5], 0},  {2002, 24, pChopsDown, &ps_ChopsAttack1[5], 0},
};
const PanelStateRec ps_ChopsAttack2[] = {
    {2001, 72, N, &ps_ChopsAttack2[1], 0},          {2001, 24, pChopsUp, &ps_ChopsAttack2[1], 0},
    {2001, 0, pChopsClick, &ps_ChopsAttack2[3], Q}, {2001, 8, N, &ps_ChopsAttack2[4], 0},
    {2000, 24, N, &ps_ChopsAttack2[5], 0},          {2000, 24, pChopsDown, &ps_ChopsAttack2[5], 0},
};
// Entries [11] to [14] form a loop that clicks while the hands sink 3 at a time; it ends when
// ChopsDown passes 310 and sets ps_ChopsWait.
const PanelStateRec ps_ChopsAttack3[] = {
    {2001, 72, N, &ps_ChopsAttack3[1], 0},
    {2001, 24, pChopsUp, &ps_ChopsAttack3[1], 0},
    {2000, 0, N, &ps_ChopsAttack3[3], 0},
    {2000, 0, pChopsClick, &ps_ChopsAttack3[4], Q},
    {2000, 24, N, &ps_ChopsAttack3[5], 0},
    {2000, 24, N, &ps_ChopsAttack3[6], 0},
    {2001, 16, N, &ps_ChopsAttack3[7], 0},
    {2000, 0, pChopsClick, &ps_ChopsAttack3[8], Q},
    {2000, 16, N, &ps_ChopsAttack3[9], 0},
    {2001, 16, N, &ps_ChopsAttack3[10], 0},
    {2001, 8, pChopsDownSlow, &ps_ChopsAttack3[11], 0},
    {2000, 10, pChopsDownSlow, &ps_ChopsAttack3[12], 0},
    {2000, 0, pChopsClick, &ps_ChopsAttack3[13], Q},
    {2000, 10, pChopsDownSlow, &ps_ChopsAttack3[14], 0},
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
// pChopsWait picks with RandomRange(4), so that number and the size of this table must change
// together.
const PanelStateRec *const psp_ChopsAttack[4] = {ps_ChopsAttack1, ps_ChopsAttack2, ps_ChopsAttack3, ps_ChopsAttack4};

#undef H
#undef L
#undef Q
#undef INV
#undef N
