// Mover conventions shared by vertical movers, spikes, rotators and sliding doors.
#include "mover.h"

#include "build.h"
#include "engine.h"

#include "gamebase.h"
#include "netrules.h"
#include "player.h"
#include "sector.h"
#include "sprite.h"
#include "text.h"
#include "vator.h"

// Provides the steps and tests that several kinds of mover have in common: moving a height toward
// its target, starting, stopping and reversing vertical movers, and refusing or blocking them. The
// state lies in the marker sprite and its User record, where ZTarget is the goal, Tics a wait and
// U_ACTIVE the motion. A waiting mover counts as running, so code that clears one of these must
// mind the other.
bool MoverRunning(const UserRec *u) { return u && ((u->Flags & U_ACTIVE) || u->Tics != 0); }

void MoverReverseZ(int16_t spritenum, int32_t markerz, void (*activate)(int16_t))
{
    UserRec *u = User[spritenum];
    if (!u) return;
    if (u->Tics) {
        u->Tics = 0;
        activate(spritenum);
        return;
    }
    const int32_t t = u->ZTarget, r = u->OldZ, m = markerz, o = u->SaveZ;
    // Heading for rest, the mover is sent to whichever end is not rest. With rest and marker at
    // 100 and the other end at 500, target 100 becomes 500.
    if (t == r) {
        if (r == m) u->ZTarget = o;
        else if (r == o) u->ZTarget = m;
    } else if (t == o && r == m) {
        u->ZTarget = r;
    }
    u->VelRate = (int16_t)-u->VelRate;
}

void MoverSetActiveZ(int16_t spritenum, bool on)
{
    UserRec *u = User[spritenum];
    if (!u) return;
    const spriterec &sp = sprite[spritenum];
    InterpSectorSprites(sp.sectnum, on);
    DoSoundSpotMatch(sp.lotag, on ? 1 : 2);
    if (!on) {
        u->Flags &= ~U_ACTIVE;
        return;
    }
    u->Flags |= U_ACTIVE;
    u->Tics = 0;
    // The switches show the goal, not the present place: 1 toward the marker's height, 0 toward
    // SaveZ.
    if (u->ZTarget == sp.z) VatorSwitch(sp.lotag, 1);
    else if (u->ZTarget == u->SaveZ) VatorSwitch(sp.lotag, 0);
}

bool MoverMatchActive(int16_t stat, bool (*is)(int16_t), int16_t match)
{
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        if (!is(i) || sp.lotag != match || (sp.extra & MOVER_NOT_COUNTED)) continue;
        if (MoverRunning(User[i])) return true;
    }
    return false;
}

int32_t MoverStep(int32_t *h, int32_t t, int16_t *speed, int16_t accel)
{
    const int32_t old = *h;
    if (old == t) return 0;
    // The step uses the speed from before this call's acceleration. From 1000 to 1100 at speed 40
    // it is 120, so the height is cut to 1100 and 100 is returned.
    const int64_t step = (int64_t)*speed * 3;
    int64_t next = old < t ? old + step : old - step;
    if (old < t && next > t) next = t;
    if (old > t && next < t) next = t;
    int32_t sp = (int32_t)*speed + (int32_t)accel * 3;
    if (sp > INT16_MAX) sp = INT16_MAX;
    // A moving mover slowed by its deceleration still arrives; one that starts at speed 0 (the editor's default
    // marker angle) stays where it is, as its map says.
    if (sp < 1) sp = *speed > 0 ? 1 : 0;
    *speed = (int16_t)sp;
    *h = (int32_t)next;
    return *h - old;
}

bool MoverRefused(PlayerRec *pp, const spriterec &marker)
{
    if (!(marker.extra & MOVER_SINGLE_PLAY)) return false;
    if (gNet.GameType != MULTI_GAME_COMMBAT && gNet.GameType != MULTI_GAME_AI_BOTS) return false;
    if (pp && (marker.extra & MOVER_SINGLE_PLAY_MSG)) PutStringInfo(pp, "This only opens in single play.");
    return true;
}

int16_t MoverLockKey(int16_t sectnum)
{
    if (sectnum < 0 || sectnum >= numsectors) return 0;
    const SectUserRec *su = SectUser[sectnum];
    // Number means a key only under this special, so the special is tested first.
    if (!su || su->Special != SECT_LOCK_DOOR) return 0;
    return su->Number;
}

void MoverKeyMessage(PlayerRec *pp, int16_t key)
{
    // The level check keeps the keys within 1..8; the messages are numbered from key 1.
    if (!pp || key < 1 || key > 8) return;
    PutStringInfo(pp, KeyDoorMessage[key - 1]);
}

bool MoverBlocks(int16_t spritenum)
{
    const spriterec &sp = sprite[spritenum];
    return User[spritenum] && (sp.cstat & 0x1) && (sp.extra & MOVER_BLOCKER_EXTRA);
}

bool PlayerBoundsSector(const PlayerRec *pp, int16_t sectnum)
{
    const sectorrec *sec = &sector[sectnum];
    return pp->LoSector == sec || pp->HiSector == sec;
}
