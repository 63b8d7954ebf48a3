// The shapes every weapon's animators share: position helpers, the hide keys, raise, lower, rest and recoil steps.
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
// Small helpers

bool FireHeld(const PlayerRec *pp) { return (pp->Input.bits & FIRE_BIT) != 0; }

static int TilePic(const PanelSpriteRec *psp) { return psp->StatePic >= 0 ? psp->StatePic : psp->FixedPic; }
int Height(const PanelSpriteRec *psp)
{
    const int p = TilePic(psp);
    return (p > 0 && p < MAXTILES) ? tilesizy[p] : 0;
}
int Width(const PanelSpriteRec *psp)
{
    const int p = TilePic(psp);
    return (p > 0 && p < MAXTILES) ? tilesizx[p] : 0;
}

void WeaponSound(PlayerRec *pp, int32_t num, uint32_t flags) { PlaySound(num, &pp->PosX, &pp->PosY, &pp->PosZ, flags); }

void PlaceOverlay(PANEL_OVERLAY &o, int16_t x, int16_t y)
{
    if (o.OffsetX == -1 && o.OffsetY == -1) {
        o.OffsetX = x;
        o.OffsetY = y;
    }
}

PanelSpriteRec *PanelListHead(PlayerRec *pp)
{
    PANEL_SPRITE_LIST *l = &pp->PanelSpriteList;
    if (!l->Next || !l->Prev) l->Next = l->Prev = l;
    return reinterpret_cast<PanelSpriteRec *>(l);
}

// Moves the sprite to the next entry of its table, calling a quick entry's animator at once.
void pStatePlusOne(PanelSpriteRec *psp)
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
void MoveAlong(PanelSpriteRec *psp)
{
    const int32_t a = psp->MoveAngle & 2047;
    psp->ScreenX =
        (int32_t)((uint32_t)psp->ScreenX + (uint32_t)((sintable[(a + 512) & 2047] * psp->MoveSpeed * 3) >> 6));
    psp->ScreenY = (int32_t)((uint32_t)psp->ScreenY + (uint32_t)((-sintable[a] * psp->MoveSpeed * 3) >> 6));
}

void BobSetup(PanelSpriteRec *psp, int16_t width, int16_t shift)
{
    if (psp->Flags & PANF_BOBBING) return;
    psp->BobWidth = width;
    psp->BobHeightShift = shift;
    psp->BobPhase = 0;
    psp->RestX = X(psp);
    psp->RestY = Y(psp);
}

int16_t Moving(const PlayerRec *pp) { return (int16_t)(pp->VelX != 0 || pp->VelY != 0); }

void Bob(PanelSpriteRec *psp, int16_t width, int16_t shift)
{
    BobSetup(psp, width, shift);
    pWeaponBob(psp, Moving(psp->Owner));
}

// ---------------------------------------------------------------------------------------------------------------
// Hiding and un-hiding

bool pWeaponHideKeys(PanelSpriteRec *psp, const PanelStateRec *hide)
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

bool pWeaponUnHideKeys(PanelSpriteRec *psp, const PanelStateRec *raise)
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
bool Present(PanelSpriteRec *psp, int resty)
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
bool Hide(PanelSpriteRec *psp, int bound)
{
    AddY(psp, 9);
    if (Y(psp) >= Height(psp) + bound) {
        SetY(psp, Height(psp) + bound);
        return true;
    }
    return false;
}

// Lower: down 9 a tick; off screen the player may select again and the sprite goes.
void Retract(PanelSpriteRec *psp, int bound, int weapon)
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
bool RestCommon(PanelSpriteRec *psp, const PanelStateRec *hide, int16_t bw, int16_t bs, bool force, bool &fire)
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
void RestTest(PanelSpriteRec *psp, const PanelStateRec *hide, int16_t bw, int16_t bs, bool force, bool advance)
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
void RecoilDown(PanelSpriteRec *psp, int floor)
{
    MoveAlong(psp);
    psp->MoveSpeed = (int16_t)(psp->MoveSpeed - 72);
    if (psp->MoveSpeed < floor) {
        psp->MoveSpeed = (int16_t)floor;
        psp->MoveAngle = (int16_t)((psp->MoveAngle + 1024) & 2047);
        pStatePlusOne(psp);
    }
}

void RecoilUp(PanelSpriteRec *psp, int restY, int homeX)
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
