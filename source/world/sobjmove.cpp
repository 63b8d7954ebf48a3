// Sector-object motion: objects following their tracks, obeying the point tags, turning, spinning, bobbing and
// raising or sinking their floors; and the wandering of tornados.
#include "sobjmove.h"

#include "build.h"
#include "clip.h"
#include "enginemath.h"

#include "gamebase.h"
#include "player.h"
#include "sector.h"
#include "sobj.h"
#include "sprite.h"
#include "track.h"

#include <cstdlib>

int32_t GlobSpeedSO;
// The liquid depth of a sinking sector, 16.16, while it follows its floor down; its whole part is the sector's depth
// from each step of the animation to the next (SinkDepthFollow), and at its end.
static int32_t SinkDepth[MAXSECTORS];

// ---------------------------------------------------------------------------------------------------------------
// Helpers

// The height offset of a carried sprite below its floor, kept in its game record by the object set-up.
static int32_t *CarriedZOffset(UserRec *u) { return &u->SaveZ; }

#define SO_OPERATED_TRACK 90  // tracks 90 and above: objects a player operates
#define ARRIVE_DIST       99  // an object acts on its point once this close

static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
// Shift counts come from the map; the level check keeps them in 0..31, the mask keeps a shift defined regardless.
static int32_t Shr(int32_t v, int32_t s) { return v >> (s & 31); }
static int32_t Shl(int32_t v, int32_t s) { return (int32_t)((uint32_t)v << (s & 31)); }

static int16_t AngleTo(const SECTOR_OBJECT *sop, const TrackPointRec *tp)
{
    return (int16_t)(getangle(tp->x - sop->xmid, tp->y - sop->ymid) & 2047);
}

static bool HasSectFlag(int16_t sectnum, uint32_t flag)
{
    const SectUserRec *su = SectUser[sectnum];
    return su && (su->Flags & flag);
}

// The first of the object's sectors marked as the destination of a sink, -1 when none.
static int16_t SinkDestination(const SECTOR_OBJECT *sop)
{
    for (int i = 0; i < MAX_SO_SECTOR && sop->sector[i] >= 0; i++)
        if (HasSectFlag(sop->sector[i], SECTFU_SO_SINK_DEST)) return sop->sector[i];
    return -1;
}

static TrackPointRec *CurrentPoint(SECTOR_OBJECT *sop)
{
    const int16_t t = sop->track;
    if (t < 0 || t >= MAX_TRACKS || !Track[t].TrackPoint || Track[t].NumPoints <= 0) return nullptr;
    if (sop->point < 0 || sop->point >= Track[t].NumPoints) return nullptr;
    return &Track[t].TrackPoint[sop->point];
}

// Whole square root of a 64-bit value: the engine's for what fits 32 bits, else the exact one.
static int64_t Sqrt64(uint64_t n)
{
    if (n <= 0xFFFFFFFFu) return ksqrt((uint32_t)n);
    uint64_t r = 0, bit = 1ull << 62;
    while (bit > n) bit >>= 2;
    while (bit) {
        if (n >= r + bit) n -= r + bit, r = (r >> 1) + bit;
        else r >>= 1;
        bit >>= 2;
    }
    return (int64_t)r;
}

// ---------------------------------------------------------------------------------------------------------------
// The point tags

static void TagSpeed(SECTOR_OBJECT *sop, TrackPointRec *tp) { sop->vel = sop->vel_tgt = Shl(tp->tag_high, 8); }

static void TagStop(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    sop->vel = 0;
    sop->wait_tics = (int16_t)Shl(tp->tag_high, 7);
}

static void TagReverse(SECTOR_OBJECT *sop, TrackPointRec *) { sop->dir = (int16_t)-sop->dir; }

static void Accelerate(SECTOR_OBJECT *sop, int32_t v)
{
    sop->flags |= SOBJ_SPEED_UP;
    sop->vel_tgt += v * 256;
}
static void Decelerate(SECTOR_OBJECT *sop, int32_t v)
{
    sop->flags |= SOBJ_SLOW_DOWN;
    sop->vel_tgt -= v * 256;
}

static void TagSpeedUp(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    sop->flags &= ~(SOBJ_SPEED_UP | SOBJ_SLOW_DOWN);
    if (sop->dir >= 0) Accelerate(sop, tp->tag_high);
    else Decelerate(sop, tp->tag_high);
}

static void TagSlowDown(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    sop->flags &= ~(SOBJ_SPEED_UP | SOBJ_SLOW_DOWN);
    if (sop->dir > 0) Decelerate(sop, tp->tag_high);
    else Accelerate(sop, tp->tag_high);
}

static void TagVelRate(SECTOR_OBJECT *sop, TrackPointRec *tp) { sop->vel_rate = tp->tag_high; }

static void Raise(SECTOR_OBJECT *sop, int32_t v)
{
    sop->flags |= SOBJ_ZUP;
    sop->zdelta -= v * 256;
}
static void Lower(SECTOR_OBJECT *sop, int32_t v)
{
    sop->flags |= SOBJ_ZDOWN;
    sop->zdelta += v * 256;
}

static void TagFloorRaise(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    sop->flags &= ~(SOBJ_ZUP | SOBJ_ZDOWN);
    if (sop->dir >= 0) Raise(sop, tp->tag_high);
    else Lower(sop, tp->tag_high);
}

static void TagFloorLower(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    sop->flags &= ~(SOBJ_ZUP | SOBJ_ZDOWN);
    if (sop->dir > 0) Lower(sop, tp->tag_high);
    else Raise(sop, tp->tag_high);
}

static void TagZRate(SECTOR_OBJECT *sop, TrackPointRec *tp) { sop->z_rate = Shl(tp->tag_high, 8); }

static void TagZDiffMode(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    sop->flags |= SOBJ_ZDIFF_MODE;
    sop->z_tgt = Shl(tp->tag_high, 8);
}

static void TagSpin(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    if (sop->spin_speed) return;
    sop->spin_speed = tp->tag_high;
    sop->spin_ang_base = sop->ang;
}

static void TagSpinStop(SECTOR_OBJECT *sop, TrackPointRec *) { sop->spin_speed = 0; }

static void TagBobStart(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    sop->flags |= SOBJ_ZMID_FLOOR;
    sop->bob_sine_ndx = 0;
    sop->bob_speed = 4;
    sop->bob_amt = Shl(tp->tag_high, 8);
}

static void TagBobSpeed(SECTOR_OBJECT *sop, TrackPointRec *tp) { sop->bob_speed = tp->tag_high; }

static void TagBobStop(SECTOR_OBJECT *sop, TrackPointRec *)
{
    sop->bob_speed = 0;
    sop->bob_sine_ndx = 0;
    sop->bob_amt = 0;
}

static void TagSpinReverse(SECTOR_OBJECT *sop, TrackPointRec *)
{
    if (sop->spin_speed > 0) sop->spin_speed = (int16_t)-sop->spin_speed;
}

// The floors sink to the destination sector's floor; an object without a destination has nowhere to sink.
static void TagSink(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    const int16_t dest = SinkDestination(sop);
    if (dest < 0) return;
    sop->bob_speed = 0;
    sop->bob_sine_ndx = 0;
    sop->bob_amt = 0;
    for (int i = 0; i < MAX_SO_SECTOR && sop->sector[i] >= 0; i++) {
        const int16_t s = sop->sector[i];
        if (HasSectFlag(s, SECTFU_SO_DONT_SINK)) continue;
        const int16_t a = AnimSet(&sector[s].floorz, sector[dest].floorz, tp->tag_high);
        AnimSetCallback(a, CallbackSOsink, sop);
        AnimSetVelAdj(a, 6);
    }
}

#define SECT_SO_FORM_WHIRLPOOL 37
#define SECTFX_NO_RIDE         0x20

static void TagFormWhirlpool(SECTOR_OBJECT *sop, TrackPointRec *)
{
    for (int i = 0; i < MAX_SO_SECTOR && sop->sector[i] >= 0; i++) {
        const int16_t s = sop->sector[i];
        const SectUserRec *su = SectUser[s];
        if (!su || su->Special != SECT_SO_FORM_WHIRLPOOL) continue;
        const int32_t h = su->WhirlpoolDepth;
        sectorrec &sec = sector[s];
        AnimSet(&sec.floorz, sec.floorz + h * 256, 128);
        sec.floorshade = (int8_t)(uint8_t)(sec.floorshade + h / 6);
        sec.extra = (int16_t)(sec.extra & ~SECTFX_NO_RIDE);
    }
}

// The pivot height goes to the next point's; the object travels on once it is there.
static void TagMoveVertical(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    sop->flags |= SOBJ_MOVE_VERTICAL;
    const int32_t speed = tp->tag_high > 0 ? tp->tag_high : 256;
    // tp is an element of the track's array, which holds one zeroed point past the last.
    const TrackRec &t = Track[sop->track];
    int32_t next = sop->point + sop->dir;
    if (next > t.NumPoints - 1) next = 0;
    if (next < 0) next = t.NumPoints - 1;
    AnimSet(&sop->zmid, t.TrackPoint[next].z, speed);
}

// Stops until the match event comes; the point acts only once.
static void TagWaitForEvent(SECTOR_OBJECT *sop, TrackPointRec *tp)
{
    if (tp->tag_high == -1) return;
    sop->flags |= SOBJ_WAIT_FOR_EVENT;
    sop->save_vel = (int16_t)sop->vel;
    sop->vel = 0;
    sop->save_spin_speed = sop->spin_speed;
    sop->spin_speed = 0;
    if (tp->tag_high) sop->match_event = tp->tag_high;
    tp->tag_high = -1;
}

static void TagMatch(SECTOR_OBJECT *, TrackPointRec *tp) { DoMatchEverything(nullptr, tp->tag_high, -1); }

static void TagMatchOnce(SECTOR_OBJECT *, TrackPointRec *tp)
{
    const int16_t match = tp->tag_high;
    // Cleared first: the match may move objects that come back to this point in the same tick.
    tp->tag_low = 0;
    tp->tag_high = 0;
    DoMatchEverything(nullptr, match, -1);
}

// What a sector object does at a point with this tag; a tag not listed does nothing. Acting may change the point.
using SO_TRACK_ACTION = void (*)(SECTOR_OBJECT *sop, TrackPointRec *tp);
struct SoTrackTagRec {
    int16_t tag;
    SO_TRACK_ACTION act;
};

static const SoTrackTagRec SoTrackTagTable[] = {
    {702, TagSpeed},    {703, TagStop},          {704, TagReverse},      {705, TagSpeedUp},
    {706, TagSlowDown}, {707, TagVelRate},       {709, TagFloorRaise},   {710, TagFloorLower},
    {711, TagZRate},    {712, TagZDiffMode},     {715, TagSpin},         {716, TagSpinStop},
    {717, TagBobStart}, {718, TagBobSpeed},      {719, TagBobStop},      {720, TagSpinReverse},
    {723, TagSink},     {724, TagFormWhirlpool}, {725, TagMoveVertical}, {726, TagWaitForEvent},
    {728, TagMatch},    {729, TagMatchOnce},
};
static SO_TRACK_ACTION SoTrackAction(int16_t tag)
{
    for (const SoTrackTagRec &r : SoTrackTagTable)
        if (r.tag == tag) return r.act;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Following the track

// The floors (or the pivot of a sprite object) take the next point's height, arriving with the object.
static void FollowHeights(SECTOR_OBJECT *sop, const TrackPointRec *tp)
{
    const int32_t z = (int32_t)((uint32_t)tp->z - (uint32_t)sop->z_tgt);
    const int64_t dx = (int64_t)tp->x - sop->xmid, dy = (int64_t)tp->y - sop->ymid;
    const uint64_t sq = (uint64_t)(dx * dx) + (uint64_t)(dy * dy);
    const int64_t d = Sqrt64(sq);
    // A point straight above or below gives no pace: the vertical speed stays as it was.
    if (d > 0) {
        int64_t rate = ((int64_t)sop->zmid - z) * sop->vel / d;
        rate = (rate < 0 ? -rate : rate) >> 8;
        sop->z_rate = rate > INT32_MAX ? INT32_MAX : (int32_t)rate;
    }
    if (!(sop->flags & SOBJ_SPRITE_OBJ)) {
        const int32_t midfloor = sector[sop->mid_sector].floorz;
        for (int i = 0; i < MAX_SO_SECTOR && sop->sector[i] >= 0; i++) {
            sectorrec &sec = sector[sop->sector[i]];
            AnimSet(&sec.floorz, z - (midfloor - sec.floorz), sop->z_rate);
        }
    } else {
        AnimSet(&sop->zmid, z, sop->z_rate);
    }
}

void DoTrack(SECTOR_OBJECT *sop, int16_t locktics, int32_t *dx, int32_t *dy)
{
    TrackPointRec *tp = CurrentPoint(sop);
    if (!tp) return;

    if (sop->vel) sop->ang_tgt = sop->ang_moving = AngleTo(sop, tp);

    if (sop->target_dist > ARRIVE_DIST) {
        const int32_t step = Shl(locktics, sop->vel_rate);
        if (sop->flags & SOBJ_SPEED_UP) {
            sop->vel += step;
            if (sop->vel >= sop->vel_tgt) sop->vel = sop->vel_tgt, sop->flags &= ~SOBJ_SPEED_UP;
        } else if (sop->flags & SOBJ_SLOW_DOWN) {
            sop->vel -= step;
            if (sop->vel <= sop->vel_tgt) sop->vel = sop->vel_tgt, sop->flags &= ~SOBJ_SLOW_DOWN;
        }
    } else {
        if (SO_TRACK_ACTION act = SoTrackAction(tp->tag_low)) act(sop, tp);

        NextTrackPoint(sop);
        tp = CurrentPoint(sop);
        if (!tp) return;
        sop->target_dist = Distance(sop->xmid, sop->ymid, tp->x, tp->y);
        sop->ang_tgt = sop->ang_moving = AngleTo(sop, tp);
        if (sop->flags & SOBJ_ZDIFF_MODE) FollowHeights(sop, tp);
    }

    if (sop->vel && !(sop->flags & SOBJ_MOVE_VERTICAL)) {
        const int64_t len = (int64_t)(sop->vel >> 8) * locktics;
        *dx = (int32_t)((len * Cos(sop->ang_moving)) >> 14);
        *dy = (int32_t)((len * Sin(sop->ang_moving)) >> 14);
        sop->target_dist -= Distance(sop->xmid, sop->ymid, sop->xmid + *dx, sop->ymid + *dy);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Heights

void MoveZ(SECTOR_OBJECT *sop)
{
    if (sop->bob_amt) {
        sop->bob_sine_ndx = (int16_t)(((uint32_t)totalsynctics << (sop->bob_speed & 31)) & 2047);
        sop->bob_diff = (int32_t)(((int64_t)sintable[sop->bob_sine_ndx] * sop->bob_amt) >> 14);
        for (int i = 0; i < MAX_SO_SECTOR && sop->sector[i] >= 0; i++) {
            if (HasSectFlag(sop->sector[i], SECTFU_SO_DONT_BOB)) continue;
            sector[sop->sector[i]].floorz = sop->zorig_floor[i] + sop->bob_diff;
        }
    }

    if ((sop->flags & SOBJ_MOVE_VERTICAL) && AnimGetGoal(&sop->zmid) < 0) sop->flags &= ~SOBJ_MOVE_VERTICAL;

    if (sop->flags & SOBJ_ZDIFF_MODE) return;
    const uint32_t pending = (sop->flags & SOBJ_ZDOWN) ? SOBJ_ZDOWN : (sop->flags & SOBJ_ZUP) ? SOBJ_ZUP : 0;
    if (!pending) return;
    for (int i = 0; i < MAX_SO_SECTOR && sop->sector[i] >= 0; i++)
        AnimSet(&sector[sop->sector[i]].floorz, sop->zorig_floor[i] + sop->zdelta, sop->z_rate);
    sop->flags &= ~pending;
}

// The sector whose sink depth the address is, -1 when it is none (compared as addresses: most animations run on other
// arrays).
static int32_t SinkDepthSector(const int32_t *p)
{
    const uintptr_t a = (uintptr_t)p, base = (uintptr_t)SinkDepth;
    if (a < base || a >= base + sizeof(SinkDepth)) return -1;
    return (int32_t)((a - base) / sizeof(SinkDepth[0]));
}

void SinkDepthFollow(void)
{
    for (int16_t i = 0; i < AnimCnt; i++) {
        const int32_t s = SinkDepthSector(Anim[i].ptr);
        if (s >= 0 && SectUser[s]) SectUser[s]->Depth = (int16_t)(SinkDepth[s] >> 16);
    }
}

// The liquid depth arrived with its floor.
static int CallbackSOsinkDepth(AnimRec *ap, void *)
{
    const ptrdiff_t s = ap->ptr - SinkDepth;
    if (s >= 0 && s < MAXSECTORS && SectUser[s]) SectUser[s]->Depth = (int16_t)(SinkDepth[s] >> 16);
    return 0;
}

int CallbackSOsink(AnimRec *ap, void *data)
{
    SECTOR_OBJECT *sop = static_cast<SECTOR_OBJECT *>(data);
    const int16_t dest = SinkDestination(sop);
    int16_t src = -1;
    for (int i = 0; i < MAX_SO_SECTOR && sop->sector[i] >= 0; i++)
        if (&sector[sop->sector[i]].floorz == ap->ptr) {
            src = sop->sector[i];
            break;
        }
    if (dest < 0 || src < 0) return 0;

    sectorrec &ss = sector[src];
    ss.floorpicnum = sector[dest].floorpicnum;
    ss.floorshade = sector[dest].floorshade;
    ss.floorstat = (int16_t)(ss.floorstat & ~0x40);

    SectUserRec *su = GetSectUser(src);
    SectUserRec *du = GetSectUser(dest);
    if (su && du) {
        SinkDepth[src] = (int32_t)((uint32_t)(uint16_t)su->Depth << 16);
        const int16_t a = AnimSet(&SinkDepth[src], (int32_t)((uint32_t)(uint16_t)du->Depth << 16), ap->vel);
        AnimSetCallback(a, CallbackSOsinkDepth, nullptr);
        AnimSetVelAdj(a, ap->vel_adj);
    }

    for (int16_t i = headspritesect[src]; i >= 0; i = nextspritesect[i]) {
        UserRec *u = User[i];
        if (!u || u->PlayerP || !(u->Flags & U_ON_OBJECT)) continue;
        int32_t *zoff = CarriedZOffset(u);
        const spriterec &sp = sprite[i];
        const int32_t tall = sp.yrepeat == 64 ? tilesizy[sp.picnum] << 8 : tilesizy[sp.picnum] * sp.yrepeat * 4;
        const int16_t a = AnimSet(zoff, -tall - *zoff - 25600, ap->vel >> 8);
        AnimSetVelAdj(a, ap->vel_adj);
    }

    for (int32_t w = ss.wallptr; w < ss.wallptr + ss.wallnum; w++) wall[w].cstat = (int16_t)(wall[w].cstat & ~1);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// One move

void MoveSectorObjects(SECTOR_OBJECT *sop, int16_t locktics)
{
    if (sop->track >= SO_OPERATED_TRACK) {
        if (sop->flags & SOBJ_UPDATE_ONCE) {
            sop->flags &= ~SOBJ_UPDATE_ONCE;
            RefreshPoints(sop, 0, 0, false);
        }
        return;
    }

    int32_t nx = 0, ny = 0;
    if (sop->wait_tics) {
        sop->wait_tics = (int16_t)(sop->wait_tics - locktics);
        if (sop->wait_tics <= 0) sop->wait_tics = 0;
        return;
    }

    if (sop->track >= 0) DoTrack(sop, locktics, &nx, &ny);

    const int16_t delta = (int16_t)Shr(GetDeltaAngle(sop->ang_tgt, sop->ang), sop->turn_speed);
    sop->ang = (int16_t)((sop->ang + delta) & 2047);

    MoveZ(sop);

    const int16_t step = (int16_t)(locktics * sop->spin_speed);
    sop->spin_ang = (int16_t)((sop->spin_ang + step) & 2047);

    GlobSpeedSO = sop->spin_speed ? step : delta;

    if (sop->flags & SOBJ_DYNAMIC) {
        RefreshPoints(sop, nx, ny, true);
        return;
    }
    // A standing object that does not turn touches nothing.
    if (!(sop->flags & SOBJ_UPDATE_ONCE) && sop->vel == 0 && sop->ang == sop->ang_tgt && GlobSpeedSO == 0) return;
    sop->flags &= ~SOBJ_UPDATE_ONCE;
    RefreshPoints(sop, nx, ny, false);
}

void SectorObjectTurnQuarter(int16_t so)
{
    if (so < 0 || so >= MAX_SECTOR_OBJECTS) return;
    SECTOR_OBJECT &sop = SectorObject[so];
    sop.ang_tgt = (int16_t)((sop.ang_tgt + 512) & 2047);
}

// ---------------------------------------------------------------------------------------------------------------
// Tornados

void TornadoSpin(SECTOR_OBJECT *sop)
{
    const int16_t delta = (int16_t)Shr(GetDeltaAngle(sop->ang_tgt, sop->ang), sop->turn_speed);
    sop->ang = (int16_t)((sop->ang + delta) & 2047);
    MoveZ(sop);
    const int16_t step = (int16_t)(sop->spin_speed * 3);
    sop->spin_ang = (int16_t)((sop->spin_ang + step) & 2047);
    GlobSpeedSO = sop->spin_speed ? step : step + delta;
}

int DoTornadoObject(SECTOR_OBJECT *sop)
{
    int16_t ms = sop->op_main_sector;
    if (ms < 0 || ms >= numsectors) return 0;  // the level check refuses a tornado without one
    const int32_t reach = std::abs(sector[ms].ceilingz - sector[ms].floorz) >> 2;

    int32_t x = sop->xmid, y = sop->ymid, z = reach;
    // Out of the world while it tests its way, so it does not block itself.
    RefreshPoints(sop, (int32_t)(0x7FFFFFFFu - (uint32_t)sop->xmid), (int32_t)(0x7FFFFFFFu - (uint32_t)sop->ymid),
                  false);

    const int32_t hit = clipmove(&x, &y, &z, &ms, Cos(sop->ang_moving) * sop->vel, Sin(sop->ang_moving) * sop->vel,
                                 sop->clipdist, 0, reach, 0x14001u);
    if (hit) sop->ang_moving = (int16_t)((sop->ang_moving + 768 + (krand1() & 511)) & 2047);

    TornadoSpin(sop);
    RefreshPoints(sop, (int32_t)((uint32_t)x - (uint32_t)sop->xmid), (int32_t)((uint32_t)y - (uint32_t)sop->ymid),
                  true);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_sobjmove_code[] = {
    SAVE_CODE(CallbackSOsinkDepth),
};

static const saveable_data saveable_sobjmove_data[] = {
    SAVE_DATA_ENTRY(SinkDepth),
};

int32_t *SinkDepths(void) { return SinkDepth; }

const saveable_module saveable_sobjmove = {
    saveable_sobjmove_code,
    sizeof(saveable_sobjmove_code) / sizeof(saveable_sobjmove_code[0]),
    saveable_sobjmove_data,
    sizeof(saveable_sobjmove_data) / sizeof(saveable_sobjmove_data[0]),
};
