// Player movement on foot: standing, running, crawling, jumping, falling, flying and climbing, and the shared move.
#include "playermove.h"

#include "build.h"
#include "clip.h"
#include "engine.h"
#include "enginemath.h"
#include "fx_man.h"
#include "hitscan.h"
#include "mathutil.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "settings.h"
#include "gamebase.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sobj.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"
#include "warp.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "panel.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// Constants

const PlayerMoveConstants PlayerMove = {
    /* Height */ 14848,
    /* CrawlHeight */ 9216,
    /* InputScale */ 384,
    /* StopVel */ 12800,
    /* WadeFriction */ 100,
    /* CrawlRoom */ 17408,
    /* FallMargin */ 7168,
    /* SteepSlope */ 3000,
    /* JumpSpeed */ -650,
    /* JumpWade */ 4,
    /* JumpWadeLedge */ -5,
    /* JumpHoldSubSteps */ 12,
    /* SubSteps */ 3,
    /* MaxFallSpeed */ 4100,
    /* JumpCeilingMargin */ 1024,
    /* MaxLandingDip */ 8960,
    /* LandingDipScale */ 6,
    /* FallHurtSpeed */ 1700,
    /* FallDeathSpeed */ 4000,
    /* FallHurtDivisor */ 40,
    /* FallScreamSpeed */ 2000,
    /* FallLevelViewSpeed */ 1300,
    /* LandSoundSpeed */ 1020,
    /* LandNoDipDepth */ 20,
    /* FlyMaxZVel */ 2560,
    /* FlyZStep */ 1000,
    /* FlyDamp */ 58000,
    /* FlyCeiling */ 5120,
    /* FlyFloor */ 17920,
    /* LadderReach */ 1792,
    /* LadderSideReach */ 600,
    /* LadderSideMin */ 100,
    /* LadderMarkerRange */ 15000,
    /* ClimbFriction */ 45056,
    /* ClimbApproach */ 8,
    /* ClimbTopMargin */ 1536,
    /* ClimbBottom */ 15872,
    /* ClimbHopSpeed */ -1100,
    /* HorizMin */ -99,
    /* HorizMax */ 299,
    /* HorizLevel */ 100,
    /* SlideFriction */ 53248,
    /* SectorBoundMargin */ 256,
};

// The begin functions' table: friction, clearances, the flags cleared and set and the body's group.
enum BodyGroup : int8_t {
    // BODY_KEEP is negative so that SetBodyGroup skips it and the body holds its pose. The values
    // from BODY_STAND (0) upward index BodyGroups, so the two orders must stay the same.
    BODY_KEEP = -1,
    BODY_STAND,
    BODY_RUN,
    BODY_JUMP,
    BODY_FALL,
    BODY_CRAWL,
    BODY_FLY,
    BODY_CLIMB
};

// One row for each way of moving, applied by EnterState. The clears go before the sets, so a bit
// named in both would end up set.
struct MoveStateRec {
    PLAYER_ACTION action;
    int32_t friction, floordist, ceilingdist;  // 0: unchanged
    uint32_t clears, sets;
    BodyGroup group;
};

// These are indexes into MoveStates: a new state needs its name and its row at the same place in
// both lists.
enum MoveStateIndex { MS_RUN, MS_CRAWL, MS_JUMP, MS_FORCE_JUMP, MS_FALL, MS_FLY, MS_CLIMB };

// No row clears P_FLYING or P_WEAPON_LOCKED. DoPlayerFly drops the first when the flight is ended
// by key, and LeaveLadder drops the second. The plain jump row also leaves P_CLIMBING alone, so a
// climber has to go through LeaveLadder before it jumps.
static const MoveStateRec MoveStates[] = {
    {DoPlayerRun, 50000, 7168, 2560, P_JUMPING | P_FALLING | P_CRAWL_LOCK | P_CRAWLING | P_CLIMBING, 0, BODY_RUN},
    {DoPlayerCrawl, 45056, 7168, 3072, P_JUMPING | P_FALLING, P_CRAWLING, BODY_CRAWL},
    {DoPlayerJump, 50000, 2560, 1024, P_FALLING | P_CRAWL_LOCK | P_CRAWLING, P_JUMPING, BODY_JUMP},
    {DoPlayerForceJump, 50000, 2560, 1024, P_FALLING | P_CRAWL_LOCK | P_CRAWLING | P_CLIMBING, P_JUMPING, BODY_JUMP},
    {DoPlayerFall, 50000, 8704, 1024, P_JUMPING | P_CRAWL_LOCK | P_CRAWLING, P_FALLING, BODY_FALL},
    {DoPlayerFly, 55808, 7168, 2560, P_JUMPING | P_FALLING | P_CRAWLING, P_FLYING, BODY_FLY},
    {DoPlayerClimb, 0, 0, 0, P_JUMPING | P_FALLING | P_CRAWL_LOCK | P_CRAWLING, P_CLIMBING | P_WEAPON_LOCKED,
     BODY_CLIMB},
};

// The body's groups: stand, run, jump, fall and crawl in the order of the ninja's action set, then the fixed fly
// and climb groups.
static const StateGroup *const BodyGroups[] = {&sg_PlayerNinjaStand, &sg_PlayerNinjaRun,   &sg_PlayerNinjaJump,
                                               &sg_PlayerNinjaFall,  &sg_PlayerNinjaCrawl, &sg_PlayerNinjaFly,
                                               &sg_PlayerNinjaClimb};

#define SECTFX_LIQUID       0x1     // sector extra: liquid the player wades in (depth in its sector record)
#define SECTFX_VEHICLE      0x2     // part of a sector object the player can drive
#define SECTFX_CURRENT      0x8     // a water current carries the player
#define SECTFX_LINKED       0x40    // opens into a stacked layer above or below
#define SECTFX_WATER        0x300   // under-water sector (either kind)
#define SECTFX_LIQUID_KIND  0xC00   // a liquid of either kind: a landing splashes
#define SECTFX_REMOTE       0x4000  // a remote-control station
#define FAF_VIEW_PIC        2356
#define LADDER_LOTAG        305
#define ZOMBIE_KIND         1095  // a player's zombie ally: standing on one is standing on its floor
#define ZADJUST_WATER_HITAG 98
#define SND_SPLASH          196
#define SND_LAND            57
#define SND_FALL_SCREAM     266
#define SND_LAND_HURT       257
#define PLAYER_CLIPMASK     0x10001u
#define LADDER_CLIPMASK     0x41000040u

// A freed sprite keeps its slot but has statnum MAXSTATUS, so the index range alone does not tell
// whether the sprite exists.
static bool spritelive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
static bool sectorvalid(int16_t s) { return s >= 0 && s < numsectors; }
static bool hasviewplane(int16_t s)
{
    return sectorvalid(s) && (sector[s].ceilingpicnum == FAF_VIEW_PIC || sector[s].floorpicnum == FAF_VIEW_PIC);
}
// Angles run 0 to 2047 for a full circle, so 512 is a quarter turn. The mask also wraps negative
// angles: -30 becomes 2018.
static int32_t cosang(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t sinang(int32_t a) { return sintable[a & 2047]; }
// The cast stops a set top bit from spreading into the upper half of the result. An invalid sector
// gives 0, so every flag test on it fails without a separate check.
static int32_t sectextra(int16_t s) { return sectorvalid(s) ? (uint16_t)sector[s].extra : 0; }

static bool Held(const PlayerRec *pp, uint32_t bit) { return (pp->Input.bits & bit) != 0; }

// The body's clip radius: its clipdist x 4 (the body's creation value when the player has no body).
static int32_t ClipRadius(const PlayerRec *pp)
{
    return (spritelive(pp->PlayerSprite) ? sprite[pp->PlayerSprite].clipdist : 64) << 2;
}

// Null when the player has no live body record; callers compare the result with group addresses
// and so must expect null.
static const StateGroup *CurrentBodyGroup(const PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    return u ? u->Rot : nullptr;
}

static void SetBodyGroup(PlayerRec *pp, BodyGroup g)
{
    if (g >= 0 && spritelive(pp->PlayerSprite) && LiveUser(pp->PlayerSprite))
        NewStateGroup(pp->PlayerSprite, BodyGroups[g]);
}

static void SetBodyCentred(PlayerRec *pp, bool on)
{
    if (!spritelive(pp->PlayerSprite)) return;
    if (on) sprite[pp->PlayerSprite].cstat |= SPRSTAT_CENTRED;
    else sprite[pp->PlayerSprite].cstat &= ~SPRSTAT_CENTRED;
}

static void EnterState(PlayerRec *pp, MoveStateIndex i, BodyGroup group)
{
    // A zero friction or clearance leaves the former value in place, which is how the climb keeps
    // those of the state before it. DoPlayerAction changes here at once, so code that goes on
    // after a begin function is already in the new state.
    const MoveStateRec &st = MoveStates[i];
    if (st.friction) pp->Friction = st.friction;
    if (st.floordist) pp->FloorDist = st.floordist;
    if (st.ceilingdist) pp->CeilingDist = st.ceilingdist;
    pp->Flags = (pp->Flags & ~st.clears) | st.sets;
    pp->DoPlayerAction = st.action;
    SetBodyGroup(pp, group);
}

// Arithmetic shift of a 64-bit product by a byte: 64 or more leaves only the sign (0 or -1).
int32_t ShiftProduct(int64_t product, uint32_t shift)
{
    // C++ leaves a 64-bit shift by 64 or more undefined, hence the separate case: -5 shifted by 70
    // gives -1, and 5 shifted by 70 gives 0.
    if (shift >= 64) return product < 0 ? -1 : 0;
    return (int32_t)(product >> shift);
}

// ---------------------------------------------------------------------------------------------------------------
// Small tests

int DoPlayerTestCrawl(PlayerRec *pp) { return std::labs((long)pp->LoZ - pp->HiZ) < PlayerMove.CrawlRoom; }

// Tells whether the floor is too far below the eye to stand on; z grows downward. Standing passes
// 14848, so the fall begins when the gap exceeds 14848 + 7168 = 22016; crawling passes 9216 and
// falls beyond 16384. Smaller drops are left to the eye height easing.
bool PlayerFallTest(PlayerRec *pp, int32_t height)
{
    if (std::labs((long)pp->PosZ - pp->LoZ) <= height + PlayerMove.FallMargin) return false;
    // A player on a very steep slope of the sector it was in does not fall off it.
    const sectorrec *lo = pp->LoSector;
    // The exemption needs the floor found below to belong to LastSector, the sector in which this
    // tick's move began. Stepping from the slope onto another sector's floor can still start a
    // fall.
    if (lo && std::abs(lo->floorheinum) > PlayerMove.SteepSlope && (lo->floorstat & SECTSTAT_SLOPED) &&
        sectorvalid(pp->LastSector) && lo == &sector[pp->LastSector])
        return false;
    return true;
}

bool PlayerFlyKey(PlayerRec *pp) { return LatchedPress(pp, SK_FLY); }

bool PlayerCeilingHit(PlayerRec *pp, int32_t z) { return pp->PosZ < z; }
bool PlayerFloorHit(PlayerRec *pp, int32_t z) { return pp->PosZ > z; }

void PlayerSectorBound(PlayerRec *pp, int32_t amt)
{
    if (!sectorvalid(pp->Sector)) return;
    int32_t cz, fz;
    getzsofslope(pp->Sector, pp->PosX, pp->PosY, &cz, &fz);
    // The floor is applied first and the ceiling second, so in a space lower than twice amt the
    // ceiling wins. With amt 256 and a floor 300 below the ceiling, the eye ends 256 below the
    // ceiling and 44 above the floor.
    if (pp->PosZ > fz - amt) pp->PosZ = fz - amt;
    if (pp->PosZ < cz + amt) pp->PosZ = cz + amt;
}

// Stops horizontal speed, the slide and the turning speed of driving. The vertical speeds
// JumpSpeed and ZVel are left, so a fall or flight goes on.
void DoPlayerResetMovement(PlayerRec *pp)
{
    pp->Flags &= ~P_MOVING;
    pp->VelX = pp->VelY = 0;
    pp->OldVelX = 0;
    pp->SlideX = pp->SlideY = 0;
    pp->DriveAngVel = pp->DriveOldAngVel = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Eye height

static void HeightToward(PlayerRec *pp, int32_t height)
{
    // d is how far the eye is below its wanted height over LoZ (negative when above). A quarter
    // plus an eighth of it is made up per call, so the view eases: 800 units too low rises 300
    // this time and 500 remain. A gap of 1 to 3 units shifts to 0 and stays.
    const int32_t d = pp->PosZ - pp->LoZ + height;
    pp->PosZ -= (d >> 2) + (d >> 3);
}
void DoPlayerHeight(PlayerRec *pp) { HeightToward(pp, PlayerMove.Height); }
void DoPlayerCrawlHeight(PlayerRec *pp) { HeightToward(pp, PlayerMove.CrawlHeight); }
void DoPlayerJumpHeight(PlayerRec *pp)
{
    // Over a linked sector a jump also ends as soon as the eye is lower than standing height above
    // the floor. The eye is put exactly at that height before the run begins. DoPlayerJump calls
    // this after the move, when LoZ and LoSector are fresh.
    if (pp->LoSector && (pp->LoSector->extra & SECTFX_LINKED) && pp->LoZ < pp->PosZ + PlayerMove.Height) {
        pp->PosZ = pp->LoZ - PlayerMove.Height;
        DoPlayerBeginRun(pp);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Above, below and the liquid underfoot

void DoPlayerZrange(PlayerRec *pp)
{
    // Without a valid sector the former HiZ, LoZ and their sectors stay as they were.
    if (!sectorvalid(pp->Sector)) return;
    const int16_t body = spritelive(pp->PlayerSprite) ? pp->PlayerSprite : (int16_t)-1;
    int16_t savecstat = 0;
    // The body stands where the probe looks, so its blocking bit is taken off for the call;
    // otherwise the player could find its own body as floor or ceiling. The saved cstat must go
    // back on before anything else reads it.
    if (body >= 0) {
        savecstat = sprite[body].cstat;
        sprite[body].cstat &= ~SPRSTAT_BLOCK;
    }
    int32_t ceilhit, florhit;
    // The probe starts 2048 below the eye and is 8 narrower than the clip radius, 248 for a body
    // with clipdist 64, so that it stays inside the space the clip move keeps free.
    FAFgetzrange(pp->PosX, pp->PosY, pp->PosZ + 2048, pp->Sector, &pp->HiZ, &ceilhit, &pp->LoZ, &florhit,
                 ClipRadius(pp) - 8, PLAYER_CLIPMASK);
    if (body >= 0) sprite[body].cstat = savecstat;

    // Cleared first because decode writes on a match only; pointers from the last tick would
    // otherwise survive. For floor and ceiling alike, one of sector and sprite is set at most.
    pp->HiSector = pp->LoSector = nullptr;
    pp->HiSprite = pp->LoSprite = nullptr;
    auto decode = [](int32_t hit, sectorrec **sect, spriterec **spr) {
        if (hit < 0) return;
        const int32_t i = hitcode_index(hit);
        if (hitcode_kind(hit) == HIT_SECTOR && i < numsectors) *sect = &sector[i];
        if (hitcode_kind(hit) == HIT_SPRITE && i < MAXSPRITES) *spr = &sprite[i];
    };
    decode(ceilhit, &pp->HiSector, &pp->HiSprite);
    decode(florhit, &pp->LoSector, &pp->LoSprite);

    // On a zombie ally the floor is reported as the ally's sector at the ally's z, with no
    // LoSprite. Code that reads LoSector, such as the wade depth and the fall test, then works as
    // on plain ground.
    if (spriterec *lo = pp->LoSprite) {
        const UserRec *u = LiveUser((int16_t)(lo - sprite));
        if (lo->statnum == STAT_ENEMY && u && u->ID == ZOMBIE_KIND && sectorvalid(lo->sectnum)) {
            pp->LoSector = &sector[lo->sectnum];
            pp->LoZ = lo->z;
            pp->LoSprite = nullptr;
        }
    }
}

void DoPlayerSetWadeDepth(PlayerRec *pp)
{
    // Zeroed before the tests, so each early return means dry. DoPlayerZrange must have run first,
    // since LoSector is its result.
    pp->WadeDepth = 0;
    const sectorrec *lo = pp->LoSector;
    if (!lo || !(lo->extra & SECTFX_LIQUID)) return;
    const SectUserRec *su = SectUser[lo - sector];
    const int32_t depth = su ? su->Depth : 0;
    // Depth counts in steps of 256 z units. The liquid's surface is compared with the feet, taken
    // at standing height below the eye. With the floor at 0 and depth 20 the surface is at -5120:
    // feet at -4000 are in it and wade 20 deep, feet at -6000 are above it and the depth stays 0.
    if (lo->floorz - (depth << 8) < pp->PosZ + PlayerMove.Height) pp->WadeDepth = (int16_t)depth;
}

// Tells whether a wading jump faces a ledge close enough to deserve the stronger start speed;
// DoPlayerBeginJump is its caller. During prediction the answer is no.
bool DoPlayerWadeSuperJump(PlayerRec *pp)
{
    if (Prediction || !sectorvalid(pp->Sector)) return false;
    int16_t hitsect, hitwall, hitsprite;
    int32_t hx, hy, hz;
    // The scan runs level, 512 above the liquid's surface, so it meets the bank and not the
    // bottom.
    const int32_t z = sector[pp->Sector].floorz - (pp->WadeDepth << 8) - 512;
    FAFhitscan(pp->PosX, pp->PosY, z, pp->Sector, cosang(pp->Ang), sinang(pp->Ang), 0, &hitsect, &hitwall, &hitsprite,
               &hx, &hy, &hz, LADDER_CLIPMASK);
    // The wall must have a sector behind it, whose floor is within 12800 of the eye in height. The
    // hit must also be near: less than the clip radius plus 256, which is 512 for a body with
    // clipdist 64.
    if (hitwall < 0 || hitwall >= numwalls) return false;
    const int16_t next = wall[hitwall].nextsector;
    if (!sectorvalid(next)) return false;
    if (std::labs((long)sector[next].floorz - pp->PosZ) > 12800) return false;
    return FindDistance2D(hx - pp->PosX, hy - pp->PosY) < ClipRadius(pp) + 256;
}

// ---------------------------------------------------------------------------------------------------------------
// Turning, horizon and bob

void DoPlayerTurn(PlayerRec *pp)
{
    if (!(pp->Flags & P_TURNING)) {
        // The first 256 units are turned at once. That leaves 768 to go, less than half a circle,
        // so the direction is settled; at exactly 1024 both ways round would be equally long.
        if (LatchedPress(pp, SK_TURN_180)) {
            pp->TurnTarget = (int16_t)((pp->Ang + 1024) & 2047);
            pp->Flags |= P_TURNING;
            pp->Ang = (int16_t)((pp->Ang + 256) & 2047);
        }
    } else if (!Held(pp, SK_TURN_180)) {
        // LatchedPress is not asked while a turn runs, so the release of the key is recorded here;
        // without it the next press after the turn could be missed.
        pp->KeyLatch |= SK_TURN_180;
    }

    if (pp->Flags & P_TURNING) {
        int32_t t = pp->TurnTarget, a = pp->Ang;
        // More than half a circle apart means the short way crosses 0, so the lower angle is
        // raised by a full circle. From 1500 the target is 476 and the first step gives 1756: 476
        // becomes 2524, the difference is 768, and a quarter of it brings the angle to 1948.
        if (std::abs(t - a) > 1024) {
            if (t <= 1024) t += 2048;
            if (a <= 1024) a += 2048;
        }
        pp->Ang = (int16_t)((pp->Ang + ((int16_t)(t - a) >> 2)) & 2047);
        if (spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].ang = pp->Ang;
        if (!Prediction && spritelive(pp->UnderSprite)) sprite[pp->UnderSprite].ang = pp->Ang;

        // The distance is measured again after the step, with the same wrap. Within 11 units the
        // angle jumps to the target: quarter steps shrink to 0 for a rest of 1 to 3, so the turn
        // could not finish by itself.
        t = pp->TurnTarget, a = pp->Ang;
        if (std::abs(t - a) > 1024) {
            if (t < 1025) t += 2048;
            if (a <= 1024) a += 2048;
        }
        if (std::abs(t - a) > 11) return;  // the turn goes on; turning input waits
        pp->Flags &= ~P_TURNING;
        pp->Ang = pp->TurnTarget;
    }

    const int32_t v = pp->Input.angvel;
    if (v != 0) {
        // Input is scaled by 45/32, so an angvel of 32 turns 45 units. The body, and outside
        // prediction the under-water body, follow at once so that they face where the player
        // looks.
        pp->Ang = (int16_t)((pp->Ang + ((v * 45) >> 5)) & 2047);
        if (spritelive(pp->PlayerSprite)) sprite[pp->PlayerSprite].ang = pp->Ang;
        if (!Prediction && spritelive(pp->UnderSprite)) sprite[pp->UnderSprite].ang = pp->Ang;
    }
}

void PlayerAutoLook(PlayerRec *pp)
{
    const int16_t s = pp->Sector;
    // The tilt by slope is for a player on foot; in the air, on a ladder or diving, the floor's
    // slope says nothing about the path ahead.
    if (!(pp->Flags & (P_JUMPING | P_FALLING | P_FLYING | P_CLIMBING | P_DIVING)) && sectorvalid(s) &&
        (sector[s].floorstat & SECTSTAT_SLOPED)) {
        // The point looked at is about 512 map units ahead: a sine of 16384 shifted right by 5.
        const int32_t x = pp->PosX + (cosang(pp->Ang) >> 5);
        const int32_t y = pp->PosY + (sinang(pp->Ang) >> 5);
        int16_t ahead = s;
        COVERupdatesector(x, y, &ahead);
        if (sectorvalid(ahead)) {
            // The floor height there is compared with the height here. A rise gives a positive
            // offset and looks up. A floor 1024 lower gives (-1024 * 160) >> 16 = -3, a slight
            // look down. If the point is in another sector, its floor must lie within 1024 of this
            // slope carried on, so that a step or ledge does not tip the view.
            const int32_t here = getflorzofslope(s, pp->PosX, pp->PosY);
            const int32_t there = getflorzofslope(ahead, x, y);
            if (ahead == s || std::labs((long)there - getflorzofslope(s, x, y)) <= 1024)
                pp->HorizOff += ((here - there) * 160) >> 16;
        }
    }

    // Climbing draws the offset up toward 100. Otherwise it fades to 0 by about an eighth a tick;
    // the extra one keeps small values moving, where the shift alone would stall: 17 goes to 14, 1
    // goes to 0 and -1 goes to 0.
    if ((pp->Flags & P_CLIMBING) && pp->HorizOff <= 99) pp->HorizOff -= (pp->HorizOff - 101) >> 3;
    else if (pp->HorizOff > 0) pp->HorizOff -= (pp->HorizOff >> 3) + 1;
    else if (pp->HorizOff < 0) pp->HorizOff += -((pp->HorizOff - 1) >> 3);
}

void DoPlayerHorizon(PlayerRec *pp)
{
    // HorizOff is the automatic part of the view and HorizBase the part the player steers. They
    // are kept apart so that a slope can fade without undoing the player's aim; Horiz is their
    // sum.
    PlayerAutoLook(pp);

    // P_LOOKING holds the view where the player put it, while P_RECENTERING marks it as off level.
    // Mouse aim sets both, so it does not drift back until something clears P_LOOKING.
    if (pp->Input.aimvel) {
        pp->HorizBase += pp->Input.aimvel;
        pp->Flags |= P_LOOKING | P_RECENTERING;
    }
    if (Held(pp, SK_CENTER_VIEW)) {
        pp->HorizBase = pp->Horiz = PlayerMove.HorizLevel;
        pp->HorizOff = 0;
    }
    // Looking (bits 21, 22) moves the view and holds it; aiming (bits 12, 13) moves it faster and lets it level.
    if (Held(pp, SK_SNAP_UP) || Held(pp, SK_SNAP_DOWN)) {
        pp->Flags |= P_LOOKING | P_RECENTERING;
        if (Held(pp, SK_SNAP_DOWN)) pp->HorizBase -= 8;
        if (Held(pp, SK_SNAP_UP)) pp->HorizBase += 8;
    }
    const bool aiming = Held(pp, SK_LOOK_UP) || Held(pp, SK_LOOK_DOWN);
    if (aiming) {
        pp->Flags = (pp->Flags & ~P_LOOKING) | P_RECENTERING;
        if (Held(pp, SK_LOOK_DOWN)) pp->HorizBase -= 16;
        if (Held(pp, SK_LOOK_UP)) pp->HorizBase += 16;
    }
    // Levelling takes off a quarter and adds 25, which balances at 100: from 200 the next value is
    // 200 - 50 + 25 = 175. While an aiming key is held this step is left out, as it would work
    // against the key.
    if (!(pp->Flags & P_LOOKING) && !aiming) {
        if (pp->HorizBase == PlayerMove.HorizLevel) pp->Flags &= ~P_RECENTERING;
        else pp->HorizBase = pp->HorizBase - (pp->HorizBase >> 2) + 25;
    }

    // The player's part is limited first, then the automatic part gives way so that the sum stays
    // within -99 to 299. With a base of 290 and an offset of 20 the offset is cut to 9.
    pp->HorizBase = std::clamp(pp->HorizBase, PlayerMove.HorizMin, PlayerMove.HorizMax);
    if (pp->HorizBase + pp->HorizOff > PlayerMove.HorizMax) pp->HorizOff = PlayerMove.HorizMax - pp->HorizBase;
    if (pp->HorizBase + pp->HorizOff < PlayerMove.HorizMin) pp->HorizOff = PlayerMove.HorizMin - pp->HorizBase;
    pp->Horiz = pp->HorizBase + pp->HorizOff;
}

void DoPlayerBob(PlayerRec *pp)
{
    // The distance covered between PrevX/PrevY and the present place drives the bob, so standing
    // still stops it. DoPlayerRun calls this before the move and so uses the last tick's step;
    // DoPlayerCrawl calls it after and uses this tick's.
    int32_t d = Distance(pp->PrevX, pp->PrevY, pp->PosX, pp->PosY);
    if (d > 512) d = 0;  // a warp, not a step
    int32_t amt, v;
    if (Held(pp, SK_RUN) || (pp->Flags & P_RUN_LOCK)) {
        // Running advances the phase more slowly per unit of distance than walking but swings
        // wider. A step of 100 advances 39 and peaks at about 1024 z units when running, against
        // 48 and about 768 when walking.
        pp->ViewBobIndex = (int16_t)(pp->ViewBobIndex + ((d * 26000) >> 16));
        amt = 12;
        v = d << 8;
    } else {
        pp->ViewBobIndex = (int16_t)(pp->ViewBobIndex + ((d * 32000) >> 16));
        amt = 5;
        v = d << 9;
    }
    pp->ViewBobIndex &= 2047;
    pp->ViewBobZ = ((((v * amt) >> 16) << 8) * sintable[pp->ViewBobIndex]) >> 14;
}

// ---------------------------------------------------------------------------------------------------------------
// Horizontal motion

// A crushed living player dies at once; true when the player died (the move stops). God mode refuses the death,
// and the move then goes on.
static bool Crushed(PlayerRec *pp)
{
    UserRec *u = LiveUser(pp->PlayerSprite);
    // A dead player is not killed again and its body goes on moving; without a live body there is
    // no health to take.
    if (!u || (pp->Flags & P_DEAD)) return false;
    PlayerUpdateHealth(pp, (int16_t)-u->Health);
    PlayerCheckDeath(pp, -1);
    return (pp->Flags & P_DEAD) != 0;
}

// True when the push found no room and the player died of it. A player who lives through it (god mode) and was
// pushed out of every sector goes back to where the tick's move began.
static bool PushOut(PlayerRec *pp, int32_t floordist)
{
    if (pushmove(&pp->PosX, &pp->PosY, &pp->PosZ, &pp->Sector, ClipRadius(pp), pp->CeilingDist, floordist,
                 PLAYER_CLIPMASK) >= 0)
        return false;
    // The death is tried before the position is put back, so a player who dies stays where it was
    // crushed. LastSector belongs with the Prev position: DoPlayerMove stores them together, and
    // they must be restored together.
    if (Crushed(pp)) return true;
    if (pp->Sector < 0) {
        pp->PosX = pp->PrevX;
        pp->PosY = pp->PrevY;
        pp->PosZ = pp->PrevZ;
        pp->Sector = pp->LastSector;
    }
    return false;
}

// The framed move of the player by (dx, dy) (16384 = one map unit): push out, clip-move with the body out of its
// own way, back to the start when it left every sector, push out again. True when the player was crushed.
static bool ClipMovePlayer(PlayerRec *pp, int32_t dx, int32_t dy, int32_t pushfloordist)
{
    if (PushOut(pp, pushfloordist)) return true;
    const int16_t body = spritelive(pp->PlayerSprite) ? pp->PlayerSprite : (int16_t)-1;
    int16_t savecstat = 0;
    if (body >= 0) {
        savecstat = sprite[body].cstat;
        sprite[body].cstat &= ~SPRSTAT_BLOCK;
    }
    // The push may have carried the player over a sector line, so the sector is found again before
    // the clip move starts from it.
    COVERupdatesector(pp->PosX, pp->PosY, &pp->Sector);
    if (pp->Sector >= 0)
        clipmove(&pp->PosX, &pp->PosY, &pp->PosZ, &pp->Sector, dx, dy, ClipRadius(pp), pp->CeilingDist, pp->FloorDist,
                 PLAYER_CLIPMASK);
    if (body >= 0) sprite[body].cstat = savecstat;
    // Covers both a sector lost before the clip move and one lost by it. The second push then
    // starts from a known place.
    if (pp->Sector < 0) {
        pp->PosX = pp->PrevX;
        pp->PosY = pp->PrevY;
        pp->PosZ = pp->PrevZ;
        pp->Sector = pp->LastSector;
    }
    return PushOut(pp, pushfloordist);
}

void SlipSlope(PlayerRec *pp)
{
    const int16_t s = pp->Sector;
    if (!sectorvalid(s)) return;
    const SectUserRec *su = SectUser[s];
    // Runs first in DoPlayerMove, so the slope's pull joins the player's own speed and goes
    // through the same friction. Flat sectors and those without the slide flag add nothing.
    if (!su || !(su->Flags & SECTFU_SLIDE_SECTOR) || !(sector[s].floorstat & SECTSTAT_SLOPED)) return;
    // A Build floor slopes about its sector's first wall, so the direction a quarter turn from
    // that wall runs straight along the slope. The sign of floorheinum picks the way.
    const wallrec &w = wall[sector[s].wallptr];
    const int32_t a = (getangle(wall[w.point2].x - w.x, wall[w.point2].y - w.y) + 512) & 2047;
    // Here CurrentSpeed is a shift count, not a speed: a larger number slides more slowly. With a
    // full cosine of 16384, a slope of 2048 and a count of 10, the speed grows by 32768 a tick,
    // two map units.
    const uint32_t n = (uint16_t)su->CurrentSpeed & 0xFF;
    pp->VelX += ShiftProduct((int64_t)cosang(a) * sector[s].floorheinum, n);
    pp->VelY += ShiftProduct((int64_t)sinang(a) * sector[s].floorheinum, n);
}

void DoPlayerSlide(PlayerRec *pp)
{
    // The slide is a push from outside, kept apart from VelX and VelY. It is held back while the
    // player is attached to a sector object.
    if ((pp->SlideX == 0 && pp->SlideY == 0) || pp->SectObj) return;
    // 53248/65536 keeps about 81 percent a tick, so 65536 becomes 53248. When both parts are under
    // 12800 the slide ends, as it would otherwise creep on for many ticks.
    pp->SlideX = (int32_t)(((int64_t)pp->SlideX * PlayerMove.SlideFriction) >> 16);
    pp->SlideY = (int32_t)(((int64_t)pp->SlideY * PlayerMove.SlideFriction) >> 16);
    if (std::abs(pp->SlideX) < PlayerMove.StopVel && std::abs(pp->SlideY) < PlayerMove.StopVel)
        pp->SlideX = pp->SlideY = 0;
    ClipMovePlayer(pp, pp->SlideX, pp->SlideY, pp->FloorDist);
}

void DoPlayerCurrent(PlayerRec *pp)
{
    if (!sectorvalid(pp->Sector)) return;
    const SectUserRec *su = SectUser[pp->Sector];
    if (!su) return;
    // CurrentSpeed is a real speed here, unlike in SlipSlope. A speed of 10 along the x axis gives
    // 10 * 16384 * 3 / 16 = 30720, a little under two map units. The product is taken in 64 bits
    // before it is narrowed.
    const int32_t x = (int32_t)(((int64_t)su->CurrentSpeed * cosang(su->CurrentAng) * 3) >> 4);
    const int32_t y = (int32_t)(((int64_t)su->CurrentSpeed * sinang(su->CurrentAng) * 3) >> 4);
    ClipMovePlayer(pp, x, y, pp->FloorDist);
}

// Run lock: the flag toggles; the local player's setting follows it and says so.
void DoPlayerRunLockKey(PlayerRec *pp)
{
    if (!LatchedPress(pp, SK_RUN_LOCK)) return;
    pp->Flags ^= P_RUN_LOCK;
    // The flag is part of each player's state and toggles for all; the setting and the message
    // belong to this machine's player.
    if (pp == &Player[myconnectindex]) {
        const bool on = (pp->Flags & P_RUN_LOCK) != 0;
        gs.AutoRun = on;
        PutStringInfo(pp, on ? "Run mode ON" : "Run mode OFF");
    }
}

void DoPlayerMove(PlayerRec *pp)
{
    SlipSlope(pp);
    DoPlayerRunLockKey(pp);
    DoPlayerTurn(pp);

    // The start of the tick's move, saved before anything shifts the player. PushOut and
    // ClipMovePlayer return here when the player leaves every sector, and DoPlayerBob measures
    // from here, so no movement may come before these lines.
    pp->PrevX = pp->PosX;
    pp->PrevY = pp->PosY;
    pp->PrevZ = pp->PosZ;
    pp->LastSector = pp->Sector;

    // Judged by the speed left from the last tick, before this tick's input; the first tick of a
    // step still counts as standing.
    if (pp->VelX || pp->VelY) pp->Flags |= P_MOVING;
    else pp->Flags &= ~P_MOVING;

    DoPlayerSlide(pp);

    // Kept from before the input so that flying and diving can blend with it below.
    pp->OldVelX = pp->VelX;
    pp->OldVelY = pp->VelY;
    pp->VelX += pp->Input.vel * PlayerMove.InputScale;
    pp->VelY += pp->Input.svel * PlayerMove.InputScale;

    // Friction is the share of speed kept, out of 65536, and wading lowers it: running at 50000 in
    // liquid 20 deep gives 50000 - 2000 = 48000. Input is added before it, so it also sets the top
    // speed.
    int32_t f = pp->Friction;
    if (pp->WadeDepth) f -= pp->WadeDepth * PlayerMove.WadeFriction;
    pp->VelX = (int32_t)(((int64_t)pp->VelX * f) >> 16);
    pp->VelY = (int32_t)(((int64_t)pp->VelY * f) >> 16);

    // Flying takes half of the old speed and diving two thirds, so both answer the controls more
    // slowly and drift longer than walking.
    if (pp->Flags & P_FLYING) {
        pp->VelX = (pp->VelX + pp->OldVelX) / 2;
        pp->VelY = (pp->VelY + pp->OldVelY) / 2;
    } else if (pp->Flags & P_DIVING) {
        pp->VelX = (pp->VelX + 2 * pp->OldVelX) / 3;
        pp->VelY = (pp->VelY + 2 * pp->OldVelY) / 3;
    }
    // Both parts must be small before the player stops. Stopping them one by one would bend a slow
    // diagonal or nearly straight walk onto an axis.
    if (std::abs(pp->VelX) < PlayerMove.StopVel && std::abs(pp->VelY) < PlayerMove.StopVel) pp->VelX = pp->VelY = 0;

    if (spritelive(pp->PlayerSprite))
        sprite[pp->PlayerSprite].xvel = (int16_t)(FindDistance2D(pp->VelX, pp->VelY) >> 14);

    // Without clipping the position moves freely. The sector changes only when one is found there,
    // so outside the map the last valid sector stays in use.
    if (pp->Flags & P_NO_CLIP) {
        pp->PosX += pp->VelX >> 14;
        pp->PosY += pp->VelY >> 14;
        int16_t s = pp->Sector;
        COVERupdatesector(pp->PosX, pp->PosY, &s);
        if (s >= 0) pp->Sector = s;
    } else if (ClipMovePlayer(pp, pp->VelX, pp->VelY, pp->FloorDist - 4096)) {
        // The player was crushed to death: the range, the depth and the horizon are left alone.
        // The states calling this see the death as a changed DoPlayerAction.
        return;
    }

    // The warp comes before the range test so that floor, ceiling and liquid are those of the
    // place the player ends in.
    if (WarpPlane(&pp->PosX, &pp->PosY, &pp->PosZ, &pp->Sector)) PlayerWarpUpdatePos(pp);

    // The order matters: the wade depth reads the LoSector found by the range test. The states
    // that follow the move rely on both being fresh.
    DoPlayerZrange(pp);
    DoPlayerSetWadeDepth(pp);
    DoPlayerHorizon(pp);

    // Between stacked layers an airborne player is kept 14848 and a diver 6656 away from both
    // planes. The floor is applied last and wins where there is too little height for both. On
    // foot the margin stays -1, as the states set the eye height from LoZ themselves.
    if (sectextra(pp->Sector) & SECTFX_LINKED) {
        int32_t margin = -1;
        if (pp->Flags & (P_JUMPING | P_FALLING | P_FLYING)) margin = PlayerMove.Height;
        else if (pp->Flags & P_DIVING) margin = 6656;
        if (margin >= 0) {
            if (pp->PosZ < pp->HiZ + margin) pp->PosZ = pp->HiZ + margin;
            if (pp->PosZ > pp->LoZ - margin) pp->PosZ = pp->LoZ - margin;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Ladders

// A ladder marker near the body: where the climber stands and which way it faces.
static bool TakeLadderMarker(PlayerRec *pp, int16_t ladderwall)
{
    if (!spritelive(pp->PlayerSprite)) return false;
    const spriterec *m = FindNearSprite(&sprite[pp->PlayerSprite], STAT_CLIMB_MARKER);
    if (!m) return false;
    // The sector behind the ladder's wall; DoPlayerClimb uses its floor to tell when the top is
    // reached.
    pp->LadderSector = wall[ladderwall].nextsector;
    // The climbing place is about 500 map units from the marker, the way the marker faces. The
    // player is turned the opposite way, toward the ladder. When no marker is found none of these
    // fields change.
    pp->LadderX = m->x + ((cosang(m->ang) * 100) >> 14) * 5;
    pp->LadderY = m->y + ((sinang(m->ang) * 100) >> 14) * 5;
    pp->LadderAng = pp->Ang = (int16_t)((m->ang + 1024) & 2047);
    return true;
}

static bool MovingAway(const PlayerRec *pp)
{
    // The dot product of facing and speed: negative when the player moves against the way it
    // looks. DoPlayerClimb uses the same test to tell down from up.
    return ((cosang(pp->Ang) * (int64_t)pp->VelX) >> 16) + ((sinang(pp->Ang) * (int64_t)pp->VelY) >> 16) < 0;
}

bool PlayerOnLadder(PlayerRec *pp)
{
    // Three probes must agree. One straight ahead reaches 1792; then one 30 units (about 5
    // degrees) to either side must meet a ladder wall between 100 and 600 away. The side probes
    // keep a player from catching a ladder by its edge.
    static const int16_t angles[] = {30, -30};
    if (Prediction || !sectorvalid(pp->Sector)) return false;
    int16_t nsect, nwall, nspr;
    int32_t dist;
    neartag(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, pp->Ang, &nsect, &nwall, &nspr, &dist, PlayerMove.LadderReach, 3);
    if (nwall < 0 || wall[nwall].lotag != LADDER_LOTAG) return false;
    if (MovingAway(pp)) return false;

    int16_t ladderwall = -1;
    for (int16_t off : angles) {
        const int16_t a = (int16_t)((pp->Ang + off) & 2047);
        neartag(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, a, &nsect, &nwall, &nspr, &dist, PlayerMove.LadderSideReach,
                3);
        if (nwall < 0 || dist < PlayerMove.LadderSideMin || wall[nwall].lotag != LADDER_LOTAG) return false;
        int16_t hsect, hwall, hspr;
        int32_t hx, hy, hz;
        FAFhitscan(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, cosang(a), sinang(a), 0, &hsect, &hwall, &hspr, &hx, &hy,
                   &hz, LADDER_CLIPMASK);
        // A hitscan along the same line catches what neartag passes over: a blocking sprite in the
        // way, unless it is a wall-aligned one, or another wall in front of the ladder.
        if (hspr >= 0 && (sprite[hspr].cstat & SPRSTAT_BLOCK) && !(sprite[hspr].cstat & SPRSTAT_WALL)) return false;
        if (hwall >= 0 && wall[hwall].lotag != LADDER_LOTAG) return false;
        ladderwall = nwall;
    }
    // Success also fills the ladder fields and turns the player, so the caller must begin the
    // climb when this returns true.
    return TakeLadderMarker(pp, ladderwall);
}

// ---------------------------------------------------------------------------------------------------------------
// Begin functions

void DoPlayerBeginRun(PlayerRec *pp)
{
    // Chooses what standing up means here: too little height leads to the crawl, liquid to wading,
    // and the rest to running. The height comes first, so a low flooded passage still gives a
    // crawl.
    if (DoPlayerTestCrawl(pp)) {
        DoPlayerBeginCrawl(pp);
        return;
    }
    const bool moving = (pp->Flags & P_MOVING) != 0;
    // Cleared here as well as in EnterState, because the way to wading leaves before EnterState is
    // called.
    pp->Flags &= ~MoveStates[MS_RUN].clears;
    if (pp->WadeDepth) {
        DoPlayerBeginWade(pp);
        return;
    }
    EnterState(pp, MS_RUN, moving ? BODY_RUN : BODY_STAND);
}

void DoPlayerBeginCrawl(PlayerRec *pp) { EnterState(pp, MS_CRAWL, BODY_CRAWL); }

void DoPlayerBeginJump(PlayerRec *pp)
{
    EnterState(pp, MS_JUMP, BODY_JUMP);
    // Speeds upward are negative. The count lets a held key keep the start speed for 12 sub-steps,
    // four ticks at three a tick.
    pp->JumpCount = (int16_t)PlayerMove.JumpHoldSubSteps;
    PlayerGravity = 24;
    // Liquid weakens the jump except in front of a ledge. At depth 20 the start speed is 20 * 4 -
    // 650 = -570 in the open and 20 * -5 - 650 = -750 toward a ledge, so that the player can get
    // out.
    if (pp->WadeDepth && DoPlayerWadeSuperJump(pp))
        pp->JumpSpeed = pp->WadeDepth * PlayerMove.JumpWadeLedge + PlayerMove.JumpSpeed;
    else pp->JumpSpeed = pp->WadeDepth * PlayerMove.JumpWade + PlayerMove.JumpSpeed;
}

// Leaves JumpSpeed alone: the caller sets it first, as DoPlayerClimb does with -1100 for the hop
// off a ladder.
void DoPlayerBeginForceJump(PlayerRec *pp)
{
    EnterState(pp, MS_FORCE_JUMP, BODY_JUMP);
    pp->JumpCount = (int16_t)PlayerMove.JumpHoldSubSteps;
    PlayerGravity = 24;
}

void DoPlayerBeginFall(PlayerRec *pp)
{
    // The fall picture follows only a jump; other poses (sword, climb, crawl) hold until landing.
    EnterState(pp, MS_FALL, CurrentBodyGroup(pp) == BodyGroups[BODY_JUMP] ? BODY_FALL : BODY_KEEP);
}

void DoPlayerBeginFly(PlayerRec *pp)
{
    EnterState(pp, MS_FLY, BODY_FLY);
    // The flight begins with the greatest upward speed, which lifts the player off the ground; the
    // damping in DoPlayerFly then wears it down.
    pp->ZVel = -PlayerMove.FlyMaxZVel;
    pp->JumpSpeed = 0;
    pp->BobAmt = 0;
    pp->BobIndex = 1024;
}

void DoPlayerBeginClimb(PlayerRec *pp)
{
    EnterState(pp, MS_CLIMB, BODY_CLIMB);
    SetBodyCentred(pp, true);
}

// ---------------------------------------------------------------------------------------------------------------
// States

static bool InWater(const PlayerRec *pp) { return (sectextra(pp->Sector) & SECTFX_WATER) != 0; }

void DoPlayerRun(PlayerRec *pp)
{
    if (InWater(pp)) {
        DoPlayerBeginDiveNoWarp(pp);
        return;
    }
    if (DoPlayerTestCrawl(pp) || Held(pp, SK_CRAWL)) {
        DoPlayerBeginCrawl(pp);
        return;
    }
    if (LatchedPress(pp, SK_JUMP)) {
        // The eye may still be easing back from a landing or a crawl. The jump starts from full
        // standing height so that its path does not depend on that.
        pp->PosZ = pp->LoZ - PlayerMove.Height;
        DoPlayerBeginJump(pp);
        return;
    }
    if (LatchedPress(pp, SK_CRAWL_LOCK)) {
        pp->Flags |= P_CRAWL_LOCK;
        DoPlayerBeginCrawl(pp);
        return;
    }
    if (PlayerFlyKey(pp)) {
        DoPlayerBeginFly(pp);
        return;
    }

    const int32_t extra = sectextra(pp->Sector);
    if (!Prediction && !(pp->Flags & P_DEAD) && (extra & (SECTFX_VEHICLE | SECTFX_REMOTE)) &&
        LatchedPress(pp, SK_OPERATE)) {
        // A drivable sector comes first. The remote station further needs a trigger marker near
        // the body; if one is missing or its object is not usable, the tick goes on as a normal
        // run.
        if (extra & SECTFX_VEHICLE) {
            DoPlayerBeginOperate(pp);
            return;
        }
        const spriterec *m =
            spritelive(pp->PlayerSprite) ? FindNearSprite(&sprite[pp->PlayerSprite], STAT_TRIGGER) : nullptr;
        if (m && m->xvel == 0) {
            // The station names its sector object in the high byte of its zvel; a bad number does nothing.
            const uint32_t so = (uint16_t)m->zvel >> 8;
            if (so < MAX_SECTOR_OBJECTS && SectorObject[so].xmid != 0x7FFFFFFF) {
                // The take puts the player back at this marker, so it is named first; a refused take (a wreck
                // without a repair kit) leaves the one before, which the view would otherwise follow.
                spriterec *const before = pp->RemoteSprite;
                pp->RemoteSprite = const_cast<spriterec *>(m);
                DoPlayerBeginRemoteOperate(pp, &SectorObject[so]);
                if (pp->RemoteSectObj != &SectorObject[so]) pp->RemoteSprite = before;
                return;
            }
        }
    }

    DoPlayerBob(pp);
    if (pp->WadeDepth) {
        DoPlayerBeginWade(pp);
        return;
    }
    if (PlayerOnLadder(pp)) {
        DoPlayerBeginClimb(pp);
        return;
    }

    DoPlayerMove(pp);
    if (pp->DoPlayerAction != DoPlayerRun) return;  // the move ended in death

    // A sword or punch pose is left to play out. Otherwise the body is changed between standing
    // and running just when the group differs from the wanted one.
    const StateGroup *cur = CurrentBodyGroup(pp);
    if (cur && cur != &sg_PlayerNinjaSword && cur != &sg_PlayerNinjaPunch) {
        const BodyGroup want = (pp->Flags & P_MOVING) ? BODY_RUN : BODY_STAND;
        if (cur != BodyGroups[want]) SetBodyGroup(pp, want);
    }

    // Walking off an edge starts the fall at speed 256 and runs its first tick at once, so the
    // player does not hang in the air for a tick.
    if (PlayerFallTest(pp, PlayerMove.Height)) {
        pp->JumpSpeed = 256;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return;
    }
    // Over a linked sector the eye is set to its height directly instead of easing; DoPlayerHeight
    // then finds no gap and changes nothing.
    if (sectextra(pp->Sector) & SECTFX_LINKED) pp->PosZ = pp->LoZ - PlayerMove.Height;
    DoPlayerHeight(pp);
}

void DoPlayerCrawl(PlayerRec *pp)
{
    if (InWater(pp)) {
        if (hasviewplane(pp->Sector)) pp->PosZ = sector[pp->Sector].ceilingz + 3072;
        DoPlayerBeginDiveNoWarp(pp);
        return;
    }

    const bool room = std::labs((long)pp->LoZ - pp->HiZ) >= PlayerMove.CrawlRoom;
    bool stand;
    // With the lock the crawl lasts without a key until the lock key or jump is pressed; without
    // it, letting go of the crawl key stands the player up. Both need a gap of at least 17408
    // between floor and ceiling, or the crawl goes on.
    if (pp->Flags & P_CRAWL_LOCK) {
        const bool lockpress = LatchedPress(pp, SK_CRAWL_LOCK);
        stand = (lockpress || Held(pp, SK_JUMP)) && room;
    } else {
        stand = !Held(pp, SK_CRAWL) && room;
    }
    if (stand) {
        pp->Flags &= ~P_CRAWLING;
        DoPlayerBeginRun(pp);
        return;
    }

    if (pp->LoSector && (pp->LoSector->extra & SECTFX_CURRENT)) DoPlayerCurrent(pp);
    DoPlayerMove(pp);
    if (pp->DoPlayerAction != DoPlayerCrawl) return;

    // Deeper than 30 the player has to get up. DoPlayerBeginRun leads to wading, or back to the
    // crawl when the ceiling is too low.
    if (pp->WadeDepth > 30) {
        pp->Flags &= ~P_CRAWLING;
        DoPlayerBeginRun(pp);
        return;
    }
    if (!(pp->Flags & P_MOVING)) SetBodyGroup(pp, BODY_CRAWL);

    if (PlayerFallTest(pp, PlayerMove.CrawlHeight)) {
        pp->Flags &= ~P_CRAWLING;
        pp->JumpSpeed = 256;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return;
    }
    if (sectextra(pp->Sector) & SECTFX_LINKED) pp->PosZ = pp->LoZ - PlayerMove.CrawlHeight;
    DoPlayerBob(pp);
    DoPlayerCrawlHeight(pp);
}

void DoPlayerJump(PlayerRec *pp)
{
    // The release is recorded so that the next press counts as a new one; holding the key through
    // a jump and landing does not jump again.
    if (!Held(pp, SK_JUMP)) pp->KeyLatch |= SK_JUMP;

    // HiZ and LoZ are those of the last move, since the range test runs in DoPlayerMove after
    // these sub-steps. A change to another state leaves at once, and that state's first tick runs
    // in place of the rest.
    for (int32_t i = 0; i < PlayerMove.SubSteps; i++) {
        // Holding jump keeps the start speed for the first sub-steps.
        if (Held(pp, SK_JUMP) && pp->JumpCount > 0) {
            // Takes off what the next line adds, so a held key cancels gravity: 12 sub-steps at
            // -650 rise 7800 before the speed begins to shrink by 24 a sub-step. A tap gives a
            // lower jump.
            pp->JumpCount--;
            pp->JumpSpeed -= PlayerGravity;
        }
        pp->JumpSpeed += PlayerGravity;
        if (pp->JumpSpeed > 0) {
            DoPlayerBeginFall(pp);
            DoPlayerFall(pp);
            return;
        }
        pp->PosZ += pp->JumpSpeed;
        if (PlayerCeilingHit(pp, pp->HiZ + PlayerMove.JumpCeilingMargin)) {
            pp->PosZ = pp->HiZ + PlayerMove.JumpCeilingMargin;
            // The speed turns round at the ceiling: hit at -400, the player starts falling at 400.
            pp->JumpSpeed = -pp->JumpSpeed;
            DoPlayerBeginFall(pp);
            DoPlayerFall(pp);
            return;
        }
        // Something below has come within FloorDist while the player was still rising, such as a
        // moving floor or a higher step. The jump ends there in a run.
        if (PlayerFloorHit(pp, pp->LoZ - pp->FloorDist)) {
            pp->PosZ = pp->LoZ - pp->FloorDist;
            pp->JumpSpeed = 0;
            PlayerSectorBound(pp, PlayerMove.SectorBoundMargin);
            DoPlayerBeginRun(pp);
            DoPlayerHeight(pp);
            return;
        }
    }

    if (PlayerFlyKey(pp)) {
        DoPlayerBeginFly(pp);
    } else if (PlayerOnLadder(pp)) {
        DoPlayerBeginClimb(pp);
    } else {
        DoPlayerMove(pp);
        if (pp->DoPlayerAction == DoPlayerJump) DoPlayerJumpHeight(pp);
    }
}

// A jump the player cannot steer out of: holding jump, flying and grabbing a ladder are not looked
// at. That keeps a climber hopping onto a ledge from catching the same ladder again.
void DoPlayerForceJump(PlayerRec *pp)
{
    for (int32_t i = 0; i < PlayerMove.SubSteps; i++) {
        pp->JumpSpeed += PlayerGravity;
        if (pp->JumpSpeed > 0) {
            DoPlayerBeginFall(pp);
            DoPlayerFall(pp);
            return;
        }
        if (pp->PosZ + pp->JumpSpeed < pp->HiZ + PlayerMove.JumpCeilingMargin) {
            pp->PosZ = pp->HiZ + PlayerMove.JumpCeilingMargin;
            pp->JumpSpeed = -pp->JumpSpeed;
            DoPlayerBeginFall(pp);
            DoPlayerFall(pp);
            return;
        }
        pp->PosZ += pp->JumpSpeed;
    }
    DoPlayerMove(pp);
}

// The scream is the player's speech: it stops by its own voice handle, and the player may speak again.
static void StopFallScream(PlayerRec *pp)
{
    const int32_t p = (int32_t)(pp - Player);
    if (p < 0 || p >= MAX_SW_PLAYERS) return;
    PlayerTalkRec &t = PlayerTalk[p];
    // The sound number is checked so that other speech is not cut off by a landing.
    if (!t.PlayerTalking || t.TalkVocnum != SND_FALL_SCREAM) return;
    if (t.TalkVocHandle > 0 && FX_SoundActive(t.TalkVocHandle)) FX_StopSound(t.TalkVocHandle);
    t = PlayerTalkRec{0, -1, -1};
}

// Lands the player; true when the tick ends here (landed, or died of the fall).
static bool Land(PlayerRec *pp, int32_t depth, int32_t dip)
{
    PlayerSectorBound(pp, PlayerMove.SectorBoundMargin);

    if (sectorvalid(pp->Sector) && SectUser[pp->Sector] && (sector[pp->Sector].extra & SECTFX_LIQUID_KIND))
        PlaySound(SND_SPLASH, &pp->PosX, &pp->PosY, &pp->PosZ, 8);
    else if (pp->JumpSpeed > PlayerMove.LandSoundSpeed) PlaySound(SND_LAND, &pp->PosX, &pp->PosY, &pp->PosZ, 9);
    StopFallScream(pp);

    // When crawling, the eye goes straight to crawl height without a dip, since the dip could take
    // it into the floor.
    if (DoPlayerTestCrawl(pp) || Held(pp, SK_CRAWL)) {
        pp->PosZ = pp->LoZ - PlayerMove.CrawlHeight;
    } else {
        pp->PosZ += dip;
        DoPlayerHeight(pp);  // the view dips and comes back over the next ticks
    }

    // Liquid of any depth prevents the hurt. On dry ground the loss grows from speed 1700: at 2500
    // it is (2500 - 1700) / 40 = 20, and just under 4000 it is 57. From 4000 the fall takes all
    // health.
    if (depth == 0 && pp->JumpSpeed > PlayerMove.FallHurtSpeed) {
        PlayerSound(SND_LAND_HURT, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
        if (pp->JumpSpeed < PlayerMove.FallDeathSpeed) {
            PlayerUpdateHealth(pp,
                               (int16_t) - ((pp->JumpSpeed - PlayerMove.FallHurtSpeed) / PlayerMove.FallHurtDivisor));
        } else if (UserRec *u = LiveUser(pp->PlayerSprite); u && !GodMode) {
            // God mode keeps the health as it keeps the player alive.
            PlayerUpdateHealth(pp, (int16_t)-u->Health);
            u->Health = 0;
        }
        PlayerCheckDeath(pp, -1);
        // The death has set its own action; beginning a run or crawl now would overwrite it.
        if (pp->Flags & P_DEAD) return true;
    }

    if (Held(pp, SK_CRAWL)) {
        StackedWaterSplash(pp);
        DoPlayerBeginCrawl(pp);
    } else if (PlayerCanDiveNoWarp(pp)) {
        // It has begun the dive itself; beginning it again repeats the begin steps and the first diving tick.
        DoPlayerBeginDiveNoWarp(pp);
    } else {
        StackedWaterSplash(pp);
        DoPlayerBeginRun(pp);
    }
    return true;
}

void DoPlayerFall(PlayerRec *pp)
{
    if (!Held(pp, SK_JUMP)) pp->KeyLatch |= SK_JUMP;
    if (InWater(pp)) {
        StackedWaterSplash(pp);
        DoPlayerBeginDiveNoWarp(pp);
        return;
    }

    for (int32_t i = 0; i < PlayerMove.SubSteps; i++) {
        pp->JumpSpeed = std::min(pp->JumpSpeed + PlayerGravity, PlayerMove.MaxFallSpeed);
        pp->PosZ += pp->JumpSpeed;

        if (pp->JumpSpeed > PlayerMove.FallScreamSpeed) {
            PlayerSound(SND_FALL_SCREAM, &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);  // once: one speech at a time
        } else if (pp->JumpSpeed > PlayerMove.FallLevelViewSpeed && (pp->Flags & P_LOOKING)) {
            pp->Flags = (pp->Flags & ~P_LOOKING) | P_RECENTERING;
        }

        // The height adjustment is brought to the same unit as WadeDepth, which stands in when the
        // sector has no adjustment.
        int32_t depth = GetZadjustment(pp->Sector, ZADJUST_WATER_HITAG) >> 8;
        if (depth == 0) depth = pp->WadeDepth;
        // The dip grows with the speed: 1000 gives 6000, and from 1494 the limit of 8960 holds.
        // The floor test below is lowered by the same amount, so the eye sinks past standing
        // height before the landing counts. Liquid deeper than 20 softens the landing and gives no
        // dip.
        const int32_t dip = depth <= PlayerMove.LandNoDipDepth
                                ? std::min(pp->JumpSpeed * PlayerMove.LandingDipScale, PlayerMove.MaxLandingDip)
                                : 0;

        if (PlayerCeilingHit(pp, pp->HiZ + pp->CeilingDist)) pp->PosZ = pp->HiZ + pp->CeilingDist;
        if (PlayerFloorHit(pp, pp->LoZ - PlayerMove.Height + dip)) {
            Land(pp, depth, dip);
            return;
        }
    }

    if (PlayerFlyKey(pp)) DoPlayerBeginFly(pp);
    else if (PlayerOnLadder(pp)) DoPlayerBeginClimb(pp);
    else DoPlayerMove(pp);
}

void DoPlayerFly(PlayerRec *pp)
{
    if (InWater(pp)) {
        DoPlayerBeginDiveNoWarp(pp);
        return;
    }
    // Crawl sinks and jump rises by 1000 a tick, within 2560 either way. The damping then keeps
    // about 88 percent, so from rest the first tick moves 885, and with both keys up the player
    // soon hovers.
    if (Held(pp, SK_CRAWL)) pp->ZVel = std::min(pp->ZVel + PlayerMove.FlyZStep, PlayerMove.FlyMaxZVel);
    if (Held(pp, SK_JUMP)) pp->ZVel = std::max(pp->ZVel - PlayerMove.FlyZStep, -PlayerMove.FlyMaxZVel);
    pp->ZVel = (int32_t)(((int64_t)pp->ZVel * PlayerMove.FlyDamp) >> 16);
    pp->PosZ += pp->ZVel;
    if (pp->PosZ < pp->HiZ + PlayerMove.FlyCeiling) {
        pp->PosZ = pp->HiZ + PlayerMove.FlyCeiling;
        pp->ZVel = 0;
    }
    // Flying keeps the eye 17920 over the floor, 3072 more than standing, so the feet stay clear.
    // As the later test, the floor wins over the ceiling in a low room.
    if (pp->PosZ > pp->LoZ - PlayerMove.FlyFloor) {
        pp->PosZ = pp->LoZ - PlayerMove.FlyFloor;
        pp->ZVel = 0;
    }
    // The same key ends the flight. P_FLYING has to go here because the fall's row does not clear
    // it. DoPlayerBeginFly zeroed JumpSpeed, so the fall starts from rest.
    if (PlayerFlyKey(pp)) {
        pp->Flags &= ~P_FLYING;
        pp->BobAmt = pp->BobIndex = 0;
        DoPlayerBeginFall(pp);
        DoPlayerFall(pp);
        return;
    }
    DoPlayerMove(pp);
}

// Undoes the flags and the centred body that DoPlayerBeginClimb set. Every way off the ladder
// below goes through here first; otherwise the weapon would stay locked.
static void LeaveLadder(PlayerRec *pp)
{
    pp->Flags &= ~(P_CLIMBING | P_WEAPON_LOCKED);
    SetBodyCentred(pp, false);
}

void DoPlayerClimb(PlayerRec *pp)
{
    if (Prediction) return;

    // The climb does not call DoPlayerMove, so it works out the speed itself. The speed does not
    // move the player sideways: its length becomes the climbing speed.
    pp->VelX += pp->Input.vel * PlayerMove.InputScale;
    pp->VelY += pp->Input.svel * PlayerMove.InputScale;
    pp->VelX = (int32_t)(((int64_t)pp->VelX * PlayerMove.ClimbFriction) >> 16);
    pp->VelY = (int32_t)(((int64_t)pp->VelY * PlayerMove.ClimbFriction) >> 16);
    if (std::abs(pp->VelX) < PlayerMove.StopVel && std::abs(pp->VelY) < PlayerMove.StopVel) pp->VelX = pp->VelY = 0;

    // Forward climbs and backward descends. A speed of 65536 gives 128, which moves the eye (128
    // >> 4) * 8 = 64 z units a tick.
    int32_t climbvel = FindDistance2D(pp->VelX, pp->VelY) >> 9;
    if (MovingAway(pp)) climbvel = -climbvel;

    DoPlayerRunLockKey(pp);

    if (Held(pp, SK_JUMP)) {
        LeaveLadder(pp);
        DoPlayerBeginJump(pp);
        return;
    }

    if (climbvel != 0) {
        // Step onto the ladder's line.
        auto approach = [](int32_t &v, int32_t goal) {
            const int32_t step = PlayerMove.ClimbApproach;
            if (std::abs(goal - v) <= step) v = goal;
            else v += goal > v ? step : -step;
        };
        // Up to 24 map units a tick on either axis, so the player glides onto the ladder's line
        // instead of jumping there. A player who holds still is not drawn in.
        for (int32_t i = 0; i < 3; i++) {
            approach(pp->PosX, pp->LadderX);
            approach(pp->PosY, pp->LadderY);
        }
    }

    DoPlayerZrange(pp);

    if (climbvel > 0) {
        pp->ClimbIndex &= 1023;
        pp->PosZ -= (climbvel >> 4) * 8;
        if (pp->PosZ < pp->HiZ) {
            pp->PosZ = pp->HiZ;
            SetBodyGroup(pp, BODY_CLIMB);
        }
        // Close under the ceiling the eye is placed by the ceiling of the sector behind the
        // ladder, 1024 below it, instead of by HiZ.
        if (pp->PosZ < pp->HiZ + 1024 && sectorvalid(pp->LadderSector)) {
            pp->PosZ = sector[pp->LadderSector].ceilingz + 1024;
            SetBodyGroup(pp, BODY_CLIMB);
        }
        if (sectorvalid(pp->LadderSector) && pp->PosZ < sector[pp->LadderSector].floorz - PlayerMove.ClimbTopMargin) {
            // The eye is over the top edge: hop onto the ledge.
            LeaveLadder(pp);
            pp->JumpSpeed = PlayerMove.ClimbHopSpeed;
            // The tick goes on after the hop begins: the body, the view and the layer are still
            // brought up to date below. The force jump itself moves from the next tick.
            DoPlayerBeginForceJump(pp);
        }
    } else if (climbvel < 0) {
        pp->ClimbIndex &= 1023;
        pp->PosZ -= (climbvel >> 4) * 8;
        // The bottom is reached 15872 above the floor, 1024 higher than standing, and the run then
        // eases the eye down the rest.
        if (pp->PosZ > pp->LoZ - PlayerMove.ClimbBottom) {
            LeaveLadder(pp);
            pp->PosZ = pp->LoZ - PlayerMove.ClimbBottom;
            DoPlayerBeginRun(pp);
            return;
        }
    } else {
        SetBodyGroup(pp, BODY_CLIMB);  // the pose holds
    }

    // The body is moved along here with its feet at standing height below the eye, and its sector
    // is changed to match the player's.
    if (spritelive(pp->PlayerSprite)) {
        sprite[pp->PlayerSprite].z = pp->PosZ + PlayerMove.Height;
        if (sectorvalid(pp->Sector)) changespritesect(pp->PlayerSprite, pp->Sector);
    }
    DoPlayerHorizon(pp);

    bool moved = false;
    if (hasviewplane(pp->Sector)) {
        int16_t s = pp->Sector;
        // Stacked sectors share the same x and y, so the height has to decide which one the
        // climber is in. If none fits, the present sector stays.
        updatesectorz(pp->PosX, pp->PosY, pp->PosZ, &s);
        if (s >= 0) pp->Sector = s;
        moved = true;
    }
    if (WarpPlane(&pp->PosX, &pp->PosY, &pp->PosZ, &pp->Sector)) {
        PlayerWarpUpdatePos(pp);
        moved = true;
    }
    if (moved && sectorvalid(pp->Sector)) {
        // In another layer the ladder is found again; without a marker the old ladder data stays.
        int16_t nsect, nwall, nspr;
        int32_t dist;
        neartag(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, pp->Ang, &nsect, &nwall, &nspr, &dist, 800, 3);
        if (nwall >= 0) TakeLadderMarker(pp, nwall);
    }
}
