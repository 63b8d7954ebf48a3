// Operated sector objects: the object a player stands on, putting an object at a facing and place, its smoke spots,
// removing it from the world, and the automatic turret.
#include "sobjop.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "mmulti.h"

#include "ai.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sprite.h"

#include <cstdlib>

#define SPAWN_SPOT           69
#define SMOKE_SPOT_CLIPDIST  3
#define SECT_OPERATIONAL_BIT 0x2  // the sector's extra bit of marker hitag 1
#define OUT_OF_WORLD         2147483647
#define SO_OPERATIONAL_TRACK 90  // tracks from here on are driven by a player or aim by themselves

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

// The object's sector numbers, up to the end of its list.
static int32_t SOSectorCount(const SECTOR_OBJECT *sop)
{
    int32_t n = 0;
    while (n < MAX_SO_SECTOR && sop->sectp[n] && sop->sector[n] >= 0 && sop->sector[n] < numsectors) n++;
    return n;
}

// The difference the pivot must move to reach a coordinate; it wraps instead of overflowing, as the moves out of the
// world (to 2147483647) and back need.
static int32_t WrapDelta(int32_t to, int32_t from) { return (int32_t)((uint32_t)to - (uint32_t)from); }

// ---------------------------------------------------------------------------------------------------------------
// Finding and placing

SECTOR_OBJECT *PlayerOnObject(int16_t sectnum)
{
    if (sectnum < 0 || sectnum >= numsectors) return nullptr;
    for (SECTOR_OBJECT &so : SectorObject) {
        if (so.track < SO_OPERATIONAL_TRACK) continue;
        const int32_t n = so.num_sectors < MAX_SO_SECTOR ? so.num_sectors : MAX_SO_SECTOR;
        for (int32_t i = 0; i < n; i++)
            if (so.sector[i] == sectnum && (sector[sectnum].extra & SECT_OPERATIONAL_BIT)) return &so;
    }
    return nullptr;
}

void OperateSectorObject(SECTOR_OBJECT *sop, int16_t newang, int32_t newx, int32_t newy)
{
    if (Prediction || !sop || sop->track < SO_OPERATIONAL_TRACK) return;

    if (sop->bob_amt) {
        // The clock shifted as an unsigned word (a long game's clock passes the sign bit) by a map-given count kept
        // in range, as the tracked objects do.
        sop->bob_sine_ndx = (int16_t)(((uint32_t)totalsynctics << (sop->bob_speed & 31)) & 2047);
        // Wide: sine times a tall bob passes 32 bits.
        sop->bob_diff = (int32_t)(((int64_t)sintable[sop->bob_sine_ndx] * sop->bob_amt) >> 14);
        const int32_t n = SOSectorCount(sop);
        for (int32_t i = 0; i < n; i++) {
            const SectUserRec *su = SectUser[sop->sector[i]];
            if (!su || !(su->Flags & SECTFU_SO_DONT_BOB)) sop->sectp[i]->floorz = sop->zorig_floor[i] + sop->bob_diff;
        }
    }

    // Riders are not turned by a driven move: they turn with the driver's own input.
    GlobSpeedSO = 0;
    sop->ang_moving = newang;
    sop->spin_ang = 0;
    sop->ang = newang;
    RefreshPoints(sop, WrapDelta(newx, sop->xmid), WrapDelta(newy, sop->ymid), false);
}

void KillSectorObject(SECTOR_OBJECT *sop)
{
    if (!sop || sop->track < SO_OPERATIONAL_TRACK) return;
    sop->ang_moving = sop->ang_tgt = sop->spin_ang = sop->ang = 0;
    RefreshPoints(sop, WrapDelta(OUT_OF_WORLD, sop->xmid), WrapDelta(OUT_OF_WORLD, sop->ymid), false);
}

// ---------------------------------------------------------------------------------------------------------------
// Smoke spots

void VehicleSetSmoke(SECTOR_OBJECT *sop, ANIMATOR animator)
{
    if (!sop) return;
    const int32_t n = SOSectorCount(sop);
    for (int32_t i = 0; i < n; i++) {
        for (int16_t s = headspritesect[sop->sector[i]]; s >= 0; s = nextspritesect[s]) {
            spriterec &sp = sprite[s];
            if (sp.hitag != SPAWN_SPOT || sp.clipdist != SMOKE_SPOT_CLIPDIST) continue;
            UserRec *u = User[s];
            if (!animator) {
                changespritestat(s, STAT_SPAWN_SPOT);
                DoSoundSpotStopSound(sp.lotag);
                if (u) u->ActorActionFunc = nullptr;
                continue;
            }
            // Already smoking: its sound is running and its damage spots have fired.
            if (sp.statnum == STAT_NO_STATE) continue;
            changespritestat(s, STAT_NO_STATE);
            DoSoundSpotMatch(sp.lotag, 1);
            DoSpawnSpotsForDamage(sp.lotag);
            if (u) u->ActorActionFunc = animator;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The automatic turret

// The shoot points the object carries, in list order.
template <typename F> static bool ForEachShootPoint(const SECTOR_OBJECT *sop, F &&f)
{
    for (int32_t i = 0; i < MAX_SO_SPRITE && sop->sp_num[i] >= 0; i++) {
        const int16_t s = sop->sp_num[i];
        if (s >= MAXSPRITES || sprite[s].statnum != STAT_SO_SHOOT_POINT) continue;
        if (!f(s)) return false;
    }
    return true;
}

int DoAutoTurretObject(SECTOR_OBJECT *sop)
{
    if (!sop) return 0;
    UserRec *u = LiveUser(sop->sp_child);
    if (!u) return 0;
    // A wrecked turret neither turns nor fires.
    if (!(sop->max_damage > 0 || sop->max_damage == -9999)) return 0;

    u->WaitTics -= 3;
    if (!u->Target || u->WaitTics < 0) {
        u->WaitTics = 480;
        DoActorPickClosePlayer(sop->sp_child);
    }
    if (MoveSkip2 != 0) return 0;
    const spriterec *t = u->Target;
    if (!t) return 0;

    // Aim a quarter of the way down from the target's top.
    const int32_t aimz = SpriteTop(t) + (SpriteHeight(t) >> 2);
    const bool allsee = ForEachShootPoint(sop, [&](int16_t s) {
        const spriterec &gp = sprite[s];
        return FAFcansee(gp.x, gp.y, gp.z - 1024, gp.sectnum, t->x, t->y, aimz, t->sectnum) != 0;
    });
    // One blind gun holds the whole turret: no turn, no countdown.
    if (!allsee) return 0;

    if (u->Counter > 0) {
        u->Counter -= 6;
        if (u->Counter < 0) u->Counter = 0;
    }
    if (u->Counter == 0) {
        ForEachShootPoint(sop, [&](int16_t s) {
            u->Counter = sprite[s].xvel ? sprite[s].xvel : 12;
            InitTurretMgun(sop);
            return true;
        });
    }

    const int16_t tgt = (int16_t)getangle(t->x - sop->xmid, t->y - sop->ymid);
    int16_t ang = (int16_t)((sop->ang + (GetDeltaAngle(tgt, sop->ang) >> 3)) & 2047);
    if (sop->limit_ang_center >= 0) {
        const int16_t d = GetDeltaAngle(ang, sop->limit_ang_center);
        if (std::abs(d) >= sop->limit_ang_delta)
            ang = (int16_t)((d < 0 ? sop->limit_ang_center - sop->limit_ang_delta
                                   : sop->limit_ang_center + sop->limit_ang_delta) &
                            2047);
    }
    OperateSectorObject(sop, ang, sop->xmid, sop->ymid);
    return 0;
}
