// Rotating sectors (revolving doors, swinging bridges) that turn a sector's wall points about a pivot marker, and
// the progress record, matches and reversal they share with the sliding doors.
#include "rotator.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "interp.h"
#include "mover.h"
#include "player.h"
#include "sector.h"
#include "sprite.h"
#include "vator.h"

#include <climits>

// ---------------------------------------------------------------------------------------------------------------
// The progress record shared with sliding doors

int32_t TurnerStep(MoverDataRec *md)
{
    int32_t *w = md->w;
    const int32_t old = w[TURN_POS], t = w[TURN_TARGET];
    if (old == t) return 0;
    // The step uses the speed from before this tick's acceleration. It is worked out in 64 bits
    // and cut off at the target, so it can neither overflow nor overshoot. From 0 towards 512 with
    // speed 500 and acceleration 8, the first call gives 500 and the second would give 1008 but
    // stops at 512.
    int64_t next = old < t ? (int64_t)old + w[TURN_SPEED] : (int64_t)old - w[TURN_SPEED];
    if (old < t && next > t) next = t;
    if (old > t && next < t) next = t;
    int64_t sp = (int64_t)w[TURN_SPEED] + w[TURN_ACCEL];
    if (sp > INT_MAX) sp = INT_MAX;
    // Slowed down it still arrives; started at speed 0 it stays put.
    if (sp < 1) sp = w[TURN_SPEED] > 0 ? 1 : 0;
    w[TURN_SPEED] = (int32_t)sp;
    w[TURN_POS] = (int32_t)next;
    // The signed distance moved, negative on the way back: 12 for the second call of that example.
    return w[TURN_POS] - old;
}

// Turns back in mid-course by swapping the target between 0 and the open position. Position and
// speed stay, so there is no jump. The negated acceleration makes it lose on the way back the
// speed it gained on the way out. A target that is neither end stays as it is.
void TurnerFlip(MoverDataRec *md)
{
    int32_t *w = md->w;
    if (w[TURN_TARGET] == 0) w[TURN_TARGET] = w[TURN_OPEN];
    else if (w[TURN_TARGET] == w[TURN_OPEN]) w[TURN_TARGET] = 0;
    w[TURN_ACCEL] = -w[TURN_ACCEL];
}

// Callers use User and MoverData without further checks once this holds.
static bool IsTurner(int16_t i, int16_t hitag) { return sprite[i].hitag == hitag && User[i] && User[i]->MoverData; }

// Markers flagged MOVER_NOT_COUNTED may still be moving when this returns false.
bool TurnerMatchActive(int16_t match, int16_t stat, int16_t hitag)
{
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        if (!IsTurner(i, hitag) || sp.lotag != match || (sp.extra & MOVER_NOT_COUNTED)) continue;
        if (MoverRunning(User[i])) return true;
    }
    return false;
}

// Starts or reverses the turners of the match and returns the first one that accepted, or -1 when
// there is none or a lock stops it. pp may be null, and then locks are not tested.
int16_t TurnerMatch(PlayerRec *pp, int16_t match, bool by_use_key, int16_t stat, int16_t hitag,
                    void (*setactive)(int16_t))
{
    int16_t first = -1;
    for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        const spriterec &sp = sprite[i];
        if (!IsTurner(i, hitag) || sp.lotag != match) continue;
        if (MoverRefused(pp, sp)) continue;
        if (by_use_key && MoverKind(sp) == MOVER_KIND_MATCH) continue;
        if (first < 0) first = i;
        // A lock ends the whole walk, not just this marker's turn; turners earlier in the list
        // have already been started or reversed by then.
        const int16_t key = MoverLockKey(sp.sectnum);
        if (pp && key) {
            MoverKeyMessage(pp, key);
            return -1;
        }
        UserRec *u = User[i];
        if (!(u->Flags & U_ACTIVE) || u->Tics) {
            // An idle one starts; a waiting one leaves at once.
            setactive(i);
            continue;
        }
        // Active with no wait left means it is under way, so it turns round where it is.
        TurnerFlip(u->MoverData);
    }
    return first;
}

// The use key's way in: the sector's hitag names the match. It is refused while a counted turner
// of that match runs, so such a turner is not reversed by the key.
int16_t TurnerOperate(PlayerRec *pp, int16_t sectnum, int16_t stat, int16_t hitag,
                      int16_t (*domatch)(PlayerRec *, int16_t, bool))
{
    if (sectnum < 0 || sectnum >= numsectors) return -1;
    const int16_t match = sector[sectnum].hitag;
    if (match <= 0) return -1;
    if (TurnerMatchActive(match, stat, hitag)) return -1;
    return domatch(pp, match, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Entry points

bool TestRotatorMatchActive(int16_t match) { return TurnerMatchActive(match, STAT_ROTATOR, SECT_ROTATOR); }

int16_t DoRotatorMatch(PlayerRec *pp, int16_t match, bool by_use_key)
{
    return TurnerMatch(pp, match, by_use_key, STAT_ROTATOR, SECT_ROTATOR, SetRotatorActive);
}

int16_t DoRotatorOperate(PlayerRec *pp, int16_t sectnum)
{
    return TurnerOperate(pp, sectnum, STAT_ROTATOR, SECT_ROTATOR, DoRotatorMatch);
}

// ---------------------------------------------------------------------------------------------------------------
// Starting, stopping and turning back

// The walls the rotator turns: those it recorded, never more than its sector holds.
static int32_t RotatorWalls(int16_t spritenum)
{
    const MoverDataRec *md = User[spritenum]->MoverData;
    const int16_t sect = sprite[spritenum].sectnum;
    if (sect < 0 || sect >= numsectors) return 0;
    const int32_t n = md->w[TURN_WALLS];
    // The result bounds both the recorded points and the sector's walls: with 10 recorded and 8 in
    // the sector, it is 8.
    return n < sector[sect].wallnum ? n : sector[sect].wallnum;
}

// Each wall point of the sector, and where a wall has a far side, the far side's copy of its start point. A full
// table takes no more entries: the points beyond it simply jump from tick to tick.
static void RotatorInterp(int16_t spritenum, bool on)
{
    const UserRec *u = User[spritenum];
    if (!u || !u->MoverData) return;
    const int32_t first = sector[sprite[spritenum].sectnum].wallptr, n = RotatorWalls(spritenum);
    auto one = [on](int32_t *p) {
        if (on) setinterpolation(p);
        else stopinterpolation(p);
    };
    for (int32_t k = 0; k < n; k++) {
        wallrec &wl = wall[first + k];
        one(&wl.x);
        one(&wl.y);
        if (wl.nextwall >= 0) {
            // Walls on the two sides of an edge run in opposite directions, so this wall's start
            // is the end of the far wall, which is the start of the wall after it.
            wallrec &far = wall[wall[wl.nextwall].point2];
            one(&far.x);
            one(&far.y);
        }
    }
}

void DoRotatorSetInterp(int16_t spritenum) { RotatorInterp(spritenum, true); }
void DoRotatorStopInterp(int16_t spritenum) { RotatorInterp(spritenum, false); }

// The target must be set before this call, because the switch state sent to the match is 1 when
// heading for open and 0 otherwise.
void SetRotatorActive(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u || !u->MoverData) return;
    const spriterec &sp = sprite[spritenum];
    DoRotatorSetInterp(spritenum);
    DoSoundSpotMatch(sp.lotag, 1);
    u->Flags |= U_ACTIVE;
    u->Tics = 0;
    const int32_t *w = u->MoverData->w;
    VatorSwitch(sp.lotag, w[TURN_TARGET] == w[TURN_OPEN] ? 1 : 0);
}

// Leaves position, target and speed alone. A wait has to be set by the caller.
void SetRotatorInactive(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return;
    DoRotatorStopInterp(spritenum);
    DoSoundSpotMatch(sprite[spritenum].lotag, 2);
    u->Flags &= ~U_ACTIVE;
}

void ReverseRotator(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u || !u->MoverData) return;
    // A waiting rotator had its target set to 0 on arrival, so it only needs starting; a flip here
    // would aim it at open again.
    if (u->Tics) {
        u->Tics = 0;
        SetRotatorActive(spritenum);
        return;
    }
    TurnerFlip(u->MoverData);
}

// ---------------------------------------------------------------------------------------------------------------
// The per-tick step

// The pivot marker of the match nearest to the rotator, or -1.
static int16_t RotatorPivot(const spriterec &sp)
{
    int16_t best = -1;
    // Pivots at this distance or more are ignored, and on a tie the first in the list wins.
    int32_t bestdist = 99999;
    for (int16_t i = headspritestat[STAT_ROTATOR_PIVOT]; i >= 0; i = nextspritestat[i]) {
        if (sprite[i].lotag != sp.lotag) continue;
        const int32_t d = Distance(sp.x, sp.y, sprite[i].x, sprite[i].y);
        if (d < bestdist) {
            bestdist = d;
            best = i;
        }
    }
    return best;
}

// Advances the progress record, deals with an arrival, then places the walls for the new angle.
int DoRotatorMove(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u || !u->MoverData) return 0;
    MoverDataRec *md = u->MoverData;
    int32_t *w = md->w;
    spriterec &sp = sprite[spritenum];

    TurnerStep(md);
    bool remove = false;
    if (w[TURN_POS] == w[TURN_TARGET]) {
        if (w[TURN_POS] == w[TURN_OPEN]) {
            // The speed is kept and only the acceleration changes sign, so the way back mirrors
            // the way out.
            w[TURN_ACCEL] = -w[TURN_ACCEL];
            w[TURN_TARGET] = 0;
            SetRotatorInactive(spritenum);
            if (sp.yvel) DoMatchEverything(nullptr, sp.yvel, -1);
            if (u->WaitTics) u->Tics = u->WaitTics;
        } else if (w[TURN_POS] == 0) {
            w[TURN_TARGET] = w[TURN_OPEN];
            // Back at rest, speed and the sign of the acceleration are set afresh, so earlier
            // reversals leave no trace in the next opening.
            w[TURN_SPEED] = w[TURN_START_SPEED];
            w[TURN_ACCEL] = w[TURN_ACCEL] < 0 ? -w[TURN_ACCEL] : w[TURN_ACCEL];
            SetRotatorInactive(spritenum);
            // The closed end fires the match only with this flag, while the open end needs no
            // flag.
            if (sp.yvel && (sp.extra & MOVER_MATCH_AT_REST)) DoMatchEverything(nullptr, sp.yvel, -1);
        }
        // The arrival match may have removed the marker.
        if (User[spritenum] != u || sp.statnum != STAT_ROTATOR) return 0;
        // Removal waits until the walls have been placed at their final angle below.
        remove = (sp.extra & MOVER_ONE_SHOT) != 0;
    }

    // Without a pivot nothing turns, and a one-shot marker stays.
    const int16_t pivot = RotatorPivot(sp);
    // The record has already advanced, so arrivals and their matches happen even without a pivot.
    if (pivot < 0) return 0;
    const int32_t px = sprite[pivot].x, py = sprite[pivot].y;
    const int32_t first = sector[sp.sectnum].wallptr, n = RotatorWalls(spritenum);
    for (int32_t k = 0; k < n; k++) {
        int32_t nx, ny;
        // Turns the recorded points by the whole angle, not the current points by one step, so
        // rounding errors do not add up. A full circle is 2048, so position 512 is a quarter turn.
        rotatepoint(px, py, md->xs[k], md->ys[k], (int16_t)w[TURN_POS], &nx, &ny);
        // Moves the walls of neighbouring sectors that share the point too, which keeps the edges
        // joined.
        dragpoint((int16_t)(first + k), nx, ny);
    }

    if (remove) {
        SetRotatorInactive(spritenum);
        KillSprite(spritenum);
    }
    return 0;
}

int DoRotator(int16_t spritenum) { return DoRotatorMove(spritenum); }

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_rotator_code[] = {
    SAVE_CODE(DoRotator),
};

const saveable_module saveable_rotator = {
    saveable_rotator_code,
    sizeof(saveable_rotator_code) / sizeof(saveable_rotator_code[0]),
    nullptr,
    0,
};
