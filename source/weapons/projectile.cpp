// The projectile animators: each kind of shot in flight, moved and checked once a tick.
#include "projectile.h"

#include "build.h"
#include "enginemath.h"
#include "mathutil.h"
#include "sectorgeom.h"

#include "actor.h"
#include "ai.h"
#include "gamebase.h"
#include "netrules.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "break.h"
#include "decals.h"
#include "track.h"
#include "grenade.h"
#include "jweapon.h"
#include "zombie.h"
#include "skull.h"
#include "weaponint.h"

#include <algorithm>
#include <initializer_list>

// Lengthens the motion-blur trail: one copy every interval + 1 calls, up to blur_num.
int DoBlurExtend(int16_t spritenum, int16_t interval, int16_t blur_num)
{
    UserRec *u = User[spritenum];
    if (!u || u->BlurNum >= blur_num) return 0;
    u->Counter2++;
    // With interval 1 the counter goes 1, then 2, which wraps to 0 and adds a copy, so every
    // second call lengthens the trail. Interval 0 adds one on each call. Counter2 is taken by
    // this, so an animator that blurs cannot use it for something else.
    if (u->Counter2 > interval) u->Counter2 = 0;
    if (u->Counter2 == 0) {
        u->BlurNum++;
        if (u->BlurNum > blur_num) u->BlurNum = blur_num;
    }
    return 0;
}

int DoDefaultStat(int16_t spritenum)
{
    change_sprite_stat(spritenum, STAT_DEFAULT);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Projectile animators

static int32_t MissileMove(int16_t s, int32_t ceil, int32_t floor, int32_t tics = 6)
{
    UserRec *u = User[s];
    // The result is left in u->ret as well as returned. The dive, hit and explosion steps after a
    // move read it from there, so the move has to come first.
    u->ret = move_missile(s, u->xchange, u->ychange, u->zchange, ceil, floor, 0x41000040u, tics);
    return u->ret;
}

// A move from the sprite's own speed, angle and z speed rather than its change vector.
static int32_t MissileMoveXvel(int16_t s, int32_t clearance)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    // The step is worked out afresh from sp->ang and xvel on each call, so a change of angle
    // counts at once without rebuilding xchange and ychange.
    u->ret = move_missile(s, MoveX(sp->xvel, sp->ang), MoveY(sp->xvel, sp->ang), sp->zvel, clearance, clearance,
                          0x41000040u, 6);
    return u->ret;
}

// A hit that ends the flight: something was hit, it counts, and it was not a wall that broke and let it through.
static bool MissileHit(int16_t s)
{
    UserRec *u = User[s];
    // ret is read a second time because WeaponMoveHit can clear it. Callers rely on a true result
    // meaning that ret still tells what was hit.
    return u->ret != 0 && WeaponMoveHit(s) && u->ret != 0;
}

// A puff of smoke behind a missile (the rocket's trail); -1 when none is made.
static int16_t TrailPuff(int16_t s, int32_t x, int32_t y, int32_t z, int repeat)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int16_t p = SpawnSprite(STAT_MISSILE, 1748, s_Puff, sp->sectnum, x, y, z, sp->ang, 100);
    if (p < 0) return -1;
    spriterec *pp = &sprite[p];
    UserRec *pu = User[p];
    pp->shade = -40;
    pp->xrepeat = pp->yrepeat = (uint8_t)repeat;
    pu->OldX = u->OldX, pu->OldY = u->OldY, pu->OldZ = u->OldZ;
    pp->cstat = (int16_t)((pp->cstat & ~0x101) | 0x80);
    pu->xchange = u->xchange, pu->ychange = u->ychange, pu->zchange = u->zchange;
    // The puff first takes the missile's vector and is then slowed to 20000 / 65536 of it, so a
    // change of 1000 becomes 305 and the puff drifts after the missile.
    ScaleSpriteVector(p, 20000);
    if (u->Flags & U_UNDERWATER) pu->Flags |= U_UNDERWATER;
    return p;
}

int DoRocket(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    // KindFlag is the time to the next beep and is reloaded with the distance to the goal / 64. At
    // 6400 away it is 100, which runs out on the 17th call. Below 448 the reload is 6 or less, so
    // it beeps on each call.
    u->KindFlag = (int16_t)(u->KindFlag - 6);
    if (u->KindFlag <= 0 && u->spal == 20 && SpriteLive(u->Goal)) {
        const spriterec *gp = &sprite[u->Goal];
        u->KindFlag = (int16_t)(ApproxDist(gp->x - sp->x, gp->y - sp->y) >> 6);
        SoundAtSprite(26, SpriteNum, 1);
    }
    // The homing step works before the move, so its correction already counts in this call.
    if (u->Flags & U_SEEKING) VectorMissileSeek(SpriteNum, 30, 16, 128, 768);
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    // A rocket marked dying during the steps above returns here, without a second explosion or
    // another kill.
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        // The ID is tested before the Radius, so a bunny rocket gets its own blast whatever its
        // radius.
        if (u->ID == 2014) SpawnBunnyExp(SpriteNum);
        else if (u->Radius == 30000) SpawnNuclearExp(SpriteNum);
        else SpawnBoltExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    // While the launcher holds Counter at 1 no smoke is made.
    if (u->Counter == 0) {
        const int16_t p = TrailPuff(SpriteNum, u->OldX, u->OldY, u->OldZ, 40);
        if (p >= 0) SetOwner(SpriteNum, p);
    }
    return 0;
}

int DoMicro(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        SpawnMicroExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    // Both the smoke and the countdown to the split wait for Counter to be 0, so a launch run made
    // with another value uses up none of that time.
    if (u->Counter == 0) {
        const int16_t p = TrailPuff(SpriteNum, sp->x, sp->y, sp->z, 20);
        if (p >= 0) {
            SetOwner(sp->owner, p);
            sprite[p].zvel = sp->zvel;
        }
        u->WaitTics = (int16_t)(u->WaitTics - 6);
        // When the time is up this sprite turns into one of the small ones itself and has the
        // others spawned. It returns 1 although the sprite lives on, so a result of 1 from an
        // animator does not prove that the sprite is gone.
        if (u->WaitTics <= 0) {
            if (p >= 0) setspritez(p, sprite[p].x, sprite[p].y, sprite[p].z);
            NewStateGroup(SpriteNum, &sg_MicroMini);
            sp->cstat &= ~0x8000;
            sp->xrepeat = sp->yrepeat = 10;
            SpawnExtraMicroMini(SpriteNum);
            return 1;
        }
    }
    return 0;
}

// Several short moves per call for fast shots, stopping at the first that hits.
static int MultiMove(int16_t s, int moves, int (*explode)(int16_t))
{
    UserRec *u = User[s];
    // Splitting the travel into several moves of 6 tics tests for a hit after each. Four moves
    // cover 24 tics of flight per call.
    for (int i = 0; i < moves; i++) {
        MissileMove(s, u->CeilingDist, u->FloorDist);
        MissileHitDiveArea(s);
        if (MissileHit(s)) {
            // The explosion is made before the kill, since it needs the sprite's place. A null
            // explode makes the shot vanish quietly, as the tracers do.
            if (explode) explode(s);
            KillSprite(s);
            return 1;
        }
    }
    return 0;
}

int DoMicroMini(int16_t SpriteNum) { return MultiMove(SpriteNum, 3, SpawnMicroExp); }
int DoTankShell(int16_t SpriteNum) { return MultiMove(SpriteNum, 4, SpawnTankShellExp); }

int DoTracer(int16_t SpriteNum)
{
    if (MultiMove(SpriteNum, 4, nullptr)) return 1;
    // The 0x8000 bit hides the sprite. It is cleared here once the four moves went by without a
    // hit, so a tracer that strikes at once is never shown.
    sprite[SpriteNum].cstat &= ~0x8000;
    return 0;
}

// One move, leaving the hidden bit as it is, in contrast to DoTracer.
int DoTracerStart(int16_t SpriteNum) { return MultiMove(SpriteNum, 1, nullptr); }

// A single move with the same ending as DoRail. It suits a launcher's set-position run, where the
// shot must be able to survive the call.
int DoRailStart(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    if (MissileHit(SpriteNum)) {
        SpawnTracerExp(SpriteNum);
        SpawnShrap(SpriteNum, -1);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

// The one-move counterpart of DoLaser, with the same explosion at a hit.
int DoLaserStart(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    if (MissileHit(SpriteNum)) {
        SpawnBoltExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

// A rail or laser crosses its whole path in one call; it is retired after this many moves so that a shot in a
// closed loop of portals cannot hold the tick.
#define PATH_SHOT_MAX_MOVES 4096
// The most actors one rail shot passes through.
#define RAIL_MAX_PASS 64

static void RailPuff(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int16_t p = SpawnSprite(STAT_MISSILE, 1748, s_RailPuff[0], sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 20);
    if (p < 0) return;
    spriterec *pp = &sprite[p];
    UserRec *pu = User[p];
    // The difference of two random draws is centred on 0 and favours small values, so the puffs
    // scatter evenly round the line with a few strays.
    int32_t a = RandomRange(140), b = RandomRange(140);
    pp->xvel = (int16_t)(pp->xvel + a - b);
    a = RandomRange(140), b = RandomRange(140);
    pp->yvel = (int16_t)(pp->yvel + a - b);
    a = RandomRange(140), b = RandomRange(140);
    pp->zvel = (int16_t)(pp->zvel + a - b);
    pu->RotNum = 5;
    NewStateGroup(p, &sg_RailPuff);
    pp->shade = -40;
    pp->xrepeat = pp->yrepeat = 10;
    pu->OldX = u->OldX, pu->OldY = u->OldY, pu->OldZ = u->OldZ;
    pp->cstat = (int16_t)((pp->cstat & ~0x101) | 0x80);
    pu->xchange = u->xchange, pu->ychange = u->ychange, pu->zchange = u->zchange;
    // About a fortieth of the rail's motion is kept: a change of 4000 becomes 91, so the trail
    // almost hangs in place.
    ScaleSpriteVector(p, 1500);
    if (u->Flags & U_UNDERWATER) pu->Flags |= U_UNDERWATER;
}

int DoRail(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    // Remembers an actor's cstat from before it was made passable, so that it can be put back when
    // the shot is over.
    struct Passed {
        int16_t sprite, cstat;
    } passed[RAIL_MAX_PASS];
    int npassed = 0;
    int moves = 0;
    const int16_t id = u->ID;
    bool spent = false;
    for (;;) {
        // One stretch of the path up to the next hit.
        int steps = 0;
        bool hit = false;
        // moves runs on over all stretches and bounds the whole call, whereas steps starts again
        // after each actor passed. A stretch therefore leaves at most 127 puffs, however long it
        // is.
        while (moves < PATH_SHOT_MAX_MOVES) {
            moves++;
            MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
            MissileHitDiveArea(SpriteNum);
            if (MissileHit(SpriteNum)) {
                hit = true;
                break;
            }
            if (++steps < 128) RailPuff(SpriteNum);
        }
        if (!hit) {
            // Running out of moves ends the rail without the explosion and debris of a real hit.
            spent = true;
            break;
        }
        // An actor on the line was damaged by the hit: the shot goes on through it.
        const int16_t hs = (int16_t)HitIndex(u->ret);
        // Flying on needs a live sprite with the 0x800 bit and a free slot in the list. With 64
        // slots in use, the next actor stops the rail like a wall.
        if (HitClass(u->ret) == HIT_SPRITE && SpriteLive(hs) && (sprite[hs].extra & 0x800) && npassed < RAIL_MAX_PASS) {
            passed[npassed++] = {hs, sprite[hs].cstat};
            // With the blocking bits off, the next move starts through the actor instead of
            // hitting it again at once. The old value must be saved before this line.
            sprite[hs].cstat &= ~(0x1 | 0x100 | 0x4000);
            // The damage retires a rail that hit an actor; this one flies on through it, whole.
            u->ID = id;
            u->Flags &= ~U_DYING;
            continue;
        }
        break;
    }
    // Undone in reverse order, so if a sprite were listed twice its earliest cstat would be the
    // one left standing.
    while (npassed > 0) {
        npassed--;
        sprite[passed[npassed].sprite].cstat = passed[npassed].cstat;
    }
    if (!spent) {
        SpawnTracerExp(SpriteNum);
        SpawnShrap(SpriteNum, -1);
    }
    KillSprite(SpriteNum);
    return 1;
}

int DoLaser(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    int steps = 0;
    bool hit = false;
    for (int moves = 0; moves < PATH_SHOT_MAX_MOVES; moves++) {
        MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
        MissileHitDiveArea(SpriteNum);
        if (u->ret != 0 && WeaponMoveHit(SpriteNum)) {
            hit = true;
            break;
        }
        // At most 255 puffs are made, but the beam goes on to its hit or to the move limit.
        if (++steps < 256) {
            const int16_t p =
                SpawnSprite(STAT_MISSILE, 1748, s_LaserPuff, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
            // A puff that finds no free sprite is skipped. The beam itself must still reach its
            // end and do its damage.
            if (p < 0) continue;
            spriterec *pp = &sprite[p];
            pp->shade = -40;
            pp->xrepeat = pp->yrepeat = 16;
            pp->pal = User[p]->spal = 14;
            pp->cstat = (int16_t)((pp->cstat & ~0x101) | 0x80);
        }
    }
    if (hit) SpawnBoltExp(SpriteNum);
    KillSprite(SpriteNum);
    return 1;
}

int DoBoltThinMan(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    DoBlurExtend(SpriteNum, 0, 4);
    MissileMoveXvel(SpriteNum, 1024);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        SpawnBoltExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

// The thin bolt that homes in the way the electric bolt does.
int DoBoltSeeker(int16_t SpriteNum)
{
    // Homing comes first, so that the move inside DoBoltThinMan already follows the new heading.
    MissileSeek(SpriteNum, 30, 768);
    return DoBoltThinMan(SpriteNum);
}

int DoMirv(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    static const int16_t offs[2] = {512, -512};
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    // Counter flips between 0 and 1, so a pair of meteors leaves on every second call, one to each
    // side at right angles to the flight.
    u->Counter = (int16_t)((u->Counter + 1) & 1);
    if (u->Counter == 0) {
        for (int16_t off : offs) {
            const int16_t m = SpawnSprite(STAT_MISSILE, 2098, sg_MirvMeteor.Rot[0], sp->sectnum, sp->x, sp->y, sp->z,
                                          NORM_ANGLE(sp->ang + off), 800);
            if (m < 0) continue;
            spriterec *mp = &sprite[m];
            UserRec *mu = User[m];
            mu->RotNum = 5;
            NewStateGroup(m, &sg_MirvMeteor);
            mu->StateEnd = s_MirvMeteorExp;
            SetOwner(SpriteNum, m);
            mp->zvel = 0;
            mp->shade = -40;
            mp->xrepeat = mp->yrepeat = 40;
            mp->clipdist = 8;
            mp->cstat |= 0x80;
            mu->CeilingDist = mu->FloorDist = 4096;
            mu->Dist = 200;
            // The change vector is built from the speed and angle set above, and the z part is
            // then forced to 0 so the meteor flies level.
            MissileVector(m);
            mu->zchange = 0;
            if (u->Flags & U_UNDERWATER) mu->Flags |= U_UNDERWATER;
        }
    }
    // This test comes after the throw, so even the call in which the shot hits can send out a last
    // pair.
    if (u->ret) {
        SpawnMeteorExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

static void GrowMeteor(spriterec *sp)
{
    // Only the width grows, by 12 a call up to 80. From 40 it goes 52, 64, 76, 80, the minimum
    // keeping the last step from passing the limit.
    if (sp->xrepeat < 80) sp->xrepeat = (uint8_t)std::min(80, sp->xrepeat + 12);
}

int DoMirvMissile(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    GrowMeteor(&sprite[SpriteNum]);
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileBubbles(SpriteNum);
    if (MissileHit(SpriteNum)) {
        SpawnMeteorExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

// Puts the sprite back where it was and moves it again with the sprite it hit made passable for the move.
static void MoveThrough(int16_t s, int16_t hs, int32_t x, int32_t y, int32_t z, int16_t sect)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    // The first move may have left the sprite in another sector, so place and sector are both put
    // back before the second move. The caller must have saved them before the first one.
    sp->x = x, sp->y = y, sp->z = z;
    if (sp->sectnum != sect) changespritesect(s, sect);
    const int16_t keep = sprite[hs].cstat;
    sprite[hs].cstat &= ~0x101;
    // This overwrites u->ret, so the caller's hit test sees what the second move ran into and
    // forgets the sprite passed. The other sprite's cstat is restored straight after.
    MissileMove(s, u->CeilingDist, u->FloorDist);
    sprite[hs].cstat = keep;
}

int DoSerpMeteor(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    GrowMeteor(sp);
    const int32_t ox = sp->x, oy = sp->y, oz = sp->z;
    const int16_t osect = sp->sectnum;
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    if (HitClass(u->ret) == HIT_SPRITE) {
        const int16_t hs = (int16_t)HitIndex(u->ret);
        const UserRec *hu = LiveUser(hs);
        // These IDs cover the skulls of the serpent's ring: DoSerpRing gives 820 to one that leaps
        // off and 822 to a dying one. The meteor passes through one per call, and a second in the
        // same line is treated as a hit.
        if (hu && (hu->ID == 820 || hu->ID == 821 || hu->ID == 822)) MoveThrough(SpriteNum, hs, ox, oy, oz, osect);
    }
    if (MissileHit(SpriteNum)) {
        SpawnMeteorExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoNapalm(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    DoBlurExtend(SpriteNum, 1, 7);
    if (u->Flags & U_UNDERWATER) {
        // Under water the ball loses one unit of size a call. Launched by the player at 32 it goes
        // 31, then 30, and ends in smoke on the second call.
        sp->yrepeat--;
        sp->xrepeat = sp->yrepeat;
        if (sp->yrepeat <= 30) {
            SpawnSmokePuff(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
    }
    // Place and sector are kept from before the move so that MoveThrough can replay it.
    const int32_t ox = sp->x, oy = sp->y, oz = sp->z;
    const int16_t osect = sp->sectnum;
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (HitClass(u->ret) == HIT_SPRITE) {
        const int16_t hs = (int16_t)HitIndex(u->ret);
        // Blocking sprites without the 0x10 wall alignment are flown through; walls, floors and
        // wall-aligned sprites go to the hit test below.
        if (SpriteLive(hs) && (sprite[hs].cstat & 0x1) && !(sprite[hs].cstat & 0x10))
            MoveThrough(SpriteNum, hs, ox, oy, oz, osect);
    }
    u->Counter = (int16_t)(u->Counter + 1);
    // Counter runs 1, 2, 0, so a ground flame is dropped on every third call.
    if (u->Counter > 2) u->Counter = 0;
    if (u->Counter == 0) {
        SoundAtSprite(35, SpriteNum, 0);
        const int16_t d = SpawnSprite(STAT_MISSILE, 3072, s_NapExp, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
        if (d >= 0) {
            spriterec *dp = &sprite[d];
            UserRec *du = User[d];
            dp->hitag = 9999;
            // The flame gets the owner of the ball and not the ball itself, so it stays tied to
            // the shooter after the ball is gone.
            dp->owner = sp->owner;
            dp->shade = -40;
            dp->xrepeat = 48, dp->yrepeat = 64;
            dp->cstat = (int16_t)(sp->cstat | 0x80);
            // Half of the flames are mirrored, so a row of them does not look the same throughout.
            if ((krand1() & 1023) < 512) dp->cstat |= 0x4;
            dp->cstat &= ~0x2;
            du->Radius = 1500;
            // The order matters: the ground search fills in LoZ, the water adjustment corrects it,
            // and only then is the flame set down on it.
            DoFindGroundPoint(d);
            MissileWaterAdjust(d);
            dp->z = du->OldZ = du->LoZ;
            if (u->Flags & U_UNDERWATER) du->Flags |= U_UNDERWATER;
        }
    }
    if (MissileHit(SpriteNum)) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoFireball(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) {
        sp->yrepeat--;
        sp->xrepeat = sp->yrepeat;
        // The player's fireball starts at size 40, so under water it goes 39, 38, 37 and ends on
        // the third call.
        if (sp->yrepeat <= 37) {
            SpawnSmokePuff(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
    }
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    if (MissileHit(SpriteNum)) {
        const int16_t hs = (int16_t)HitIndex(u->ret);
        if (HitClass(u->ret) == HIT_SPRITE && SpriteLive(hs) && (sprite[hs].extra & 0x4000)) {
            // A sprite with the 0x4000 bit may have no user record yet, so one is made before the
            // flames are attached to it.
            if (!User[hs]) SpawnUser(hs, sprite[hs].picnum, nullptr);
            SpawnFireballFlames(SpriteNum, hs);
        } else if (u->ID == 2036) {
            SpawnGoroFireballExp(SpriteNum);
        } else {
            SpawnFireballExp(SpriteNum);
        }
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoLavaBoulder(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        SpawnShrap(SpriteNum, -1);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoElectro(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    DoBlurExtend(SpriteNum, 0, 4);
    // Homing starts once Counter is above 0; until then the bolt flies straight.
    if (u->Counter > 0) MissileSeek(SpriteNum, 30, 512);
    MissileMoveXvel(SpriteNum, 1024);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        const int16_t hs = (int16_t)HitIndex(u->ret);
        const UserRec *hu = HitClass(u->ret) == HIT_SPRITE ? LiveUser(hs) : nullptr;
        // Debris is thrown from walls, floors and objects but not from actors. IDs 820 and 817 are
        // the exception and throw it although they carry the actor bit.
        const bool body = HitClass(u->ret) == HIT_SPRITE && SpriteLive(hs) && (sprite[hs].extra & 0x800) &&
                          !(hu && (hu->ID == 820 || hu->ID == 817));
        if (!body) SpawnShrap(SpriteNum, -1);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoCoolgFire(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (MissileHit(SpriteNum)) {
        SoundAtSprite(86, SpriteNum, 1);
        // The sprite is not killed but switched to its ending state, so it lives on after this
        // returns 1.
        ChangeState(SpriteNum, s_CoolgFireDone);
        const UserRec *ou = LiveUser(sp->owner);
        if (ou && ou->ID != 1580) SpawnDemonFist(SpriteNum);
        return 1;
    }
    return 0;
}

int DoCrossBolt(int16_t SpriteNum)
{
    DoBlurExtend(SpriteNum, 0, 2);
    // The clearance is a fixed 4096 here, so CeilingDist and FloorDist set on the sprite have no
    // effect on this shot.
    MissileMove(SpriteNum, 4096, 4096);
    MissileHitDiveArea(SpriteNum);
    if (MissileHit(SpriteNum)) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

static int32_t HorizSpeed(const UserRec *u)
{
    // The squares are taken in 64 bits, since a change of 50000 squared is already past the 32-bit
    // range.
    return ksqrt64((int64_t)u->xchange * u->xchange + (int64_t)u->ychange * u->ychange);
}

// The random horizontal and fixed vertical scaling of a star's bounce.
static void StarBounceScale(UserRec *u, bool floor)
{
    // The factor runs from about 0.49 to 1.46, so a bounce can also speed the star up. x and y are
    // drawn separately, which bends its direction too. The vertical share is fixed at about 0.76
    // off a floor and 0.61 off a ceiling.
    const int32_t a = RandomRange(64000) + 32000;
    u->xchange = (int32_t)(((int64_t)u->xchange * a) >> 16);
    const int32_t b = RandomRange(64000) + 32000;
    u->ychange = (int32_t)(((int64_t)u->ychange * b) >> 16);
    u->zchange = (int32_t)(((int64_t)u->zchange * (floor ? 50000 : 40000)) >> 16);
}

static int StarHit(int16_t s)
{
    UserRec *u = User[s];
    const int16_t hs = (int16_t)HitIndex(u->ret);
    bool clank = true;
    if (HitClass(u->ret) == HIT_SPRITE) {
        const UserRec *hu = LiveUser(hs);
        // Walls, floors and ceilings clank, but a sprite does so only with one of these two IDs.
        clank = hu && (hu->ID == 2540 || hu->ID == 5426);
    }
    if (clank) SoundAtSprite(3, s, 0);
    // When WeaponMoveHit answers no, the star stays alive and 0 is returned.
    if (WeaponMoveHit(s)) {
        KillSprite(s);
        return 1;
    }
    return 0;
}

int DoStar(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) {
        u->BlurNum = 0;
        // Each call under water keeps about 82 percent of the motion: 1000 becomes 823.
        ScaleSpriteVector(SpriteNum, 54000);
        if (HorizSpeed(u) > 100 && (krand1() & 1023) < 128) SpawnBubble(SpriteNum);
        sp->z += 768;
        // The star was just lowered by 768, so its floor range is refreshed and corrected for
        // water before LoZ is compared.
        DoActorZrange(SpriteNum);
        MissileWaterAdjust(SpriteNum);
        if (sp->z > u->LoZ) {
            KillSprite(SpriteNum);
            return 1;
        }
    } else if (HorizSpeed(u) < 800) {
        // Below a horizontal speed of 800 gravity sets in and builds up: zchange grows by 50, then
        // 100, then 150. A faster star flies straight.
        u->Counter = (int16_t)(u->Counter + 50);
        u->zchange += u->Counter;
    }

    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    if (u->ret == 0) return 0;
    // Under water a star does not bounce or stick; any hit goes to the plain ending.
    if (u->Flags & U_UNDERWATER) return StarHit(SpriteNum);

    switch (HitClass(u->ret)) {
    case HIT_SECTOR: {
        const bool floor = InFloorHalf(SpriteNum);
        const int16_t hs = (int16_t)HitIndex(u->ret);
        if (floor) {
            // A floor with water on it swallows the star with a splash instead of bouncing it.
            const SectUserRec *su = SectUserOf(hs);
            if (su && su->Depth > 0) {
                SpawnSplash(SpriteNum);
                KillSprite(SpriteNum);
                return 1;
            }
        }
        if ((u->LoSprite && u->LoSprite->lotag == 257) || (u->HiSprite && u->HiSprite->lotag == 257))
            return StarHit(SpriteNum);
        ScaleSpriteVector(SpriteNum, 58000);
        // The loss is taken before the test, so a star arriving at 560 drops to 495 and stops
        // here, while one at 1000 goes on at 885.
        if (HorizSpeed(u) <= 499) return StarHit(SpriteNum);
        StarBounceScale(u, floor);
        bool steep;
        if (!SlopeBounce(SpriteNum, &steep)) {
            // U_BOUNCING also bars the star from sticking in a wall later on. A flat plane just
            // turns the z motion round and then scales a second time, so it takes more off the
            // vertical speed than a slope does.
            u->Flags |= U_BOUNCING;
            u->zchange = -u->zchange;
            u->BlurNum = 0;
            u->ret = 0;
            StarBounceScale(u, floor);
        } else if (!steep) {
            u->Flags |= U_BOUNCING;
            u->BlurNum = 0;
            u->ret = 0;
        } else {
            const int32_t r1 = krand1() & 1023;
            const int32_t r2 = krand1() & 1023;
            // Off a steep slope the star survives with a chance of 624/1024 * 424/1024, about one
            // in four. Both numbers are drawn before either is tested, so the count of random
            // draws does not depend on the first.
            if (!(r1 > 399 && r2 > 599)) return StarHit(SpriteNum);
            u->Flags |= U_BOUNCING;
            u->BlurNum = 0;
            u->ret = 0;
        }
        return 0;
    }
    case HIT_WALL: {
        const int16_t hw = (int16_t)HitIndex(u->ret);
        if (hw < numwalls && wall[hw].lotag == 307) {
            HitBreakWall(hw, sp->x, sp->y, sp->z, sp->ang, u->ID);
            // A breakable wall gives way, and clearing ret lets the star fly on with its motion
            // unchanged.
            u->ret = 0;
            return 0;
        }
        if (u->Flags & U_NO_KILL) return StarHit(SpriteNum);
        // A star that has not bounced yet sticks with a chance of 400/1024, about 39 percent.
        if (!(u->Flags & U_BOUNCING) && (krand1() & 1023) < 400) {
            u->BlurNum = 0;
            ChangeState(SpriteNum, s_StarStuck);
            // The player's stars of size 26 shrink to 10. The size is an unsigned byte, so a star
            // smaller than 16 would wrap round to a huge one.
            sp->xrepeat = (uint8_t)(sp->xrepeat - 16);
            sp->yrepeat = (uint8_t)(sp->yrepeat - 16);
            // The blocking bits go off, so that a star in a wall does not stand in the way of
            // others.
            sp->cstat &= ~0x101;
            sp->clipdist = 4;
            u->CeilingDist = u->FloorDist = 512;
            QueueStar(SpriteNum);
            return 0;
        }
        if ((krand1() & 1023) < 600) return StarHit(SpriteNum);
        // A quarter turn from the wall's own angle gives the normal WallBounce expects. The
        // reflected motion is then cut to about 55 percent.
        WallBounce(SpriteNum, NORM_ANGLE(WallAngle(hw) + 512));
        ScaleSpriteVector(SpriteNum, 36000);
        u->Flags |= U_BOUNCING;
        u->BlurNum = 0;
        u->ret = 0;
        return 0;
    }
    default: return StarHit(SpriteNum);
    }
}

int DoShrapDamage(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_JUMPING) DoJump(SpriteNum);
    if (u->Flags & U_FALLING) DoFall(SpriteNum);
    if (u->Flags & (U_JUMPING | U_FALLING)) {
        // The z change is 0 because the vertical motion is left to DoJump and DoFall above.
        u->ret = move_missile(SpriteNum, u->xchange, u->ychange, 0, u->CeilingDist, u->FloorDist, 0x41000040u, 12);
        if (HitClass(u->ret) == HIT_SPRITE) {
            WeaponMoveHit(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
        return 0;
    }
    // U_BOUNCING marks that the one hop has been used: the first landing starts a small jump at a
    // quarter of xvel, and the second ends the piece.
    if (u->Flags & U_BOUNCING) {
        KillSprite(SpriteNum);
        return 1;
    }
    u->Flags |= U_BOUNCING;
    u->jump_speed = -300;
    sp->xvel >>= 2;
    DoBeginJump(SpriteNum);
    return 0;
}

int DoVomit(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    u->Counter = NORM_ANGLE(u->Counter + 180);
    // Counter is an angle advanced by 180 a call, so the blob wobbles round its base size in SaveX
    // and SaveY. Width follows the cosine and height the sine, so one peaks a quarter turn before
    // the other.
    sp->xrepeat = (uint8_t)(u->SaveX + ((Cos(u->Counter) * 3) >> 12));
    sp->yrepeat = (uint8_t)(u->SaveY + ((Sin(u->Counter) * 3) >> 12));
    if (u->Flags & (U_JUMPING | U_FALLING)) {
        // Two jump or fall steps are made per call, along with a sideways move of 12 tics in place
        // of the usual 6.
        if (u->Flags & U_JUMPING) DoJump(SpriteNum), DoJump(SpriteNum);
        else DoFall(SpriteNum), DoFall(SpriteNum);
        u->ret = move_missile(SpriteNum, u->xchange, u->ychange, 0, u->CeilingDist, u->FloorDist, 0x41000040u, 12);
        if (HitClass(u->ret) == HIT_SPRITE) {
            const int16_t hs = (int16_t)HitIndex(u->ret);
            // The blob is not killed by touching an actor, so it can damage it again on the next
            // call.
            if (SpriteLive(hs) && (sprite[hs].extra & 0x800)) DoDamage(hs, SpriteNum);
        }
        return 0;
    }
    ChangeState(SpriteNum, s_VomitSplash);
    // LoZ has to be found and corrected for water before the splash is laid on it.
    DoFindGroundPoint(SpriteNum);
    MissileWaterAdjust(SpriteNum);
    sp->z = u->LoZ;
    u->WaitTics = 60;
    u->SaveX = sp->xrepeat, u->SaveY = sp->yrepeat;
    return 0;
}

int DoVomitSplash(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    // Starting from 60 and losing 6 a call, the test below 0 first holds on the 11th call.
    if (u->WaitTics < 0) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoBloodWorm(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    u->ret = move_ground_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist,
                                 0x41000040u, 6);
    if (u->ret) {
        // An obstacle turns the worm right round. The early return skips Counter3, so such a call
        // does not shorten its life.
        u->xchange = -u->xchange, u->ychange = -u->ychange;
        u->ret = 0;
        sp->ang = NORM_ANGLE(sp->ang + 1024);
        return 1;
    }
    MissileHitDiveArea(SpriteNum);
    u->Counter3++;
    // Calls one to three spray blood beside the path. The fourth ends the worm and raises the
    // zombie.
    if (u->Counter3 < 4) {
        const int32_t ox = sp->x, oy = sp->y;
        const int16_t osect = sp->sectnum;
        // The offset is random to either side and at right angles to the heading. The worm is
        // moved there just for the spray and put back below.
        const int32_t r = (krand1() & 2047) - 1024;
        sp->x += (int32_t)(((int64_t)r * -Sin(sp->ang)) >> 15);
        sp->y += (int32_t)(((int64_t)r * Cos(sp->ang)) >> 15);
        int16_t sect = sp->sectnum;
        updatesectorz(sp->x, sp->y, sp->z, &sect);
        if (sect >= 0) {
            // The flag is global, so it has to be dropped again right after this one call or it
            // would affect everything else that runs.
            GlobalSkipZrange = true;
            InitBloodSpray(SpriteNum, false, 1);
            GlobalSkipZrange = false;
        }
        sp->x = ox, sp->y = oy;
        if (sp->sectnum != osect) changespritesect(SpriteNum, osect);
        return 0;
    }
    for (int i = 0; i < 3; i++) InitBloodSpray(SpriteNum, false, 1);
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        UserRec *zu = User[i];
        // Looks for an earlier zombie of the same owner, so that the new one replaces it.
        if (!zu || zu->ID != 1095 || sprite[i].owner != sp->owner) continue;
        InitBloodSpray(i, true, 105);
        InitBloodSpray(i, true, 105);
        zu->Flags |= U_DYING;
        zu->RotNum = 0;
        ChangeState(i, s_Suicide);
        // Leaving here handles one zombie at most, and it also keeps the loop from reading the
        // next link after ChangeState has worked on the sprite.
        break;
    }
    SpawnZombie2(SpriteNum);
    KillSprite(SpriteNum);
    return 1;
}

// The sticky bomb goes off where it is.
static int MineExplode(int16_t s)
{
    // The blast is spawned while the mine still exists, as it takes its place from that sprite.
    SpawnMineExp(s);
    KillSprite(s);
    return 1;
}

int DoMine(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) {
        // Water keeps about 76 percent of the motion a call and halves the build-up of gravity:
        // Counter gains 20 instead of 40. In air a fresh mine's zchange grows by 40, 80, 120.
        ScaleSpriteVector(SpriteNum, 50000);
        u->Counter = (int16_t)(u->Counter + 20);
    } else {
        u->Counter = (int16_t)(u->Counter + 40);
    }
    u->zchange += u->Counter;
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->ret == 0) return 0;

    const int16_t idx = (int16_t)HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SECTOR:
        // The mine is stuck first and then set off at once if the sector carries the 0x1000 bit.
        // Walls with the 0x80 bit work the same way below.
        SetMineStuck(SpriteNum);
        if (idx < numsectors && (sector[idx].extra & 0x1000)) return MineExplode(SpriteNum);
        u->ret = 0;
        return 0;
    case HIT_WALL:
        if (idx < numwalls && wall[idx].lotag == 307) {
            HitBreakWall(idx, sp->x, sp->y, sp->z, sp->ang, u->ID);
            // The wall breaks and the mine keeps flying, with no sticking.
            u->ret = 0;
            return 0;
        }
        SetMineStuck(SpriteNum);
        if (idx < numwalls && (wall[idx].extra & 0x80)) return MineExplode(SpriteNum);
        u->ret = 0;
        return 0;
    case HIT_SPRITE: {
        if (!SpriteLive(idx)) {
            u->ret = 0;
            return 0;
        }
        spriterec *hp = &sprite[idx];
        SetMineStuck(SpriteNum);
        // The mine is set at the middle of the body it hit, whatever height it struck at.
        sp->z = hp->z - (SpriteHeight(hp) >> 1);
        const UserRec *hu = User[idx];
        if (hu && hu->Health < 1) return 0;
        if (hp->extra & 0x800) {
            SetAttach(idx, SpriteNum);
            // Stored relative to the carrier, so DoMineStuck can place the mine again after the
            // carrier has moved.
            u->SaveZ = hp->z - sp->z;
            const UserRec *ou = LiveUser(sp->owner);
            if (ou && ou->PlayerP) {
                // Each of the four lines gets a chance of about one in five and the first to
                // succeed ends the loop, so at most one is spoken, in roughly 59 percent of the
                // cases.
                for (int i = 0; i < 4; i++)
                    if (RandomRange(1000) > 800) {
                        PlayerRec *op = ou->PlayerP;
                        PlayerSound(376 + i, &op->PosX, &op->PosY, &op->PosZ, 9, op);
                        break;
                    }
            }
        } else if (!(hp->cstat & 0x30)) {
            // A sprite that is no actor and faces the viewer sets the mine off. Wall- and
            // floor-aligned ones, with a 0x30 bit, hold it like a surface.
            return MineExplode(SpriteNum);
        }
        u->ret = 0;
        return 0;
    }
    case HIT_SKY: KillSprite(SpriteNum); return 1;
    }
    u->ret = 0;
    return 0;
}

bool DoMineRangeTest(int16_t Weapon, int16_t range)
{
    spriterec *wp = &sprite[Weapon];
    const UserRec *ou = (wp->owner >= 0 && wp->owner < MAXSPRITES) ? LiveUser(wp->owner) : nullptr;
    const bool ownerplayer = ou && ou->PlayerP;
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            spriterec *sp = &sprite[i];
            // The cheap flat distance weeds out far sprites before the exact distance and the
            // costly line of sight are worked out.
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > range) continue;
            if (i == Weapon || !(sp->cstat & 0x1) || !(sp->extra & 0x800)) continue;
            const UserRec *u = User[i];
            // Actors with this ID set off only mines that belong to a player.
            if (!ownerplayer && u && u->ID == 5162) continue;
            // z units are 16 times finer than x and y, so a height difference of 32000 counts as
            // 2000 here.
            if (FindDistance3D(sp->x - wp->x, sp->y - wp->y, (sp->z - wp->z) >> 4) > range) continue;
            if (!FAFcansee(sp->x, sp->y, SpriteTop(sp) + (SpriteHeight(sp) >> 2), sp->sectnum, wp->x, wp->y, wp->z,
                           wp->sectnum))
                continue;
            return true;
        }
    }
    return false;
}

int DoMineStuck(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Attach >= 0) {
        spriterec *ap = &sprite[u->Attach];
        const UserRec *au = User[u->Attach];
        // Counter2 at 99 means the fuse is lit. The test for below 99 keeps a dead carrier from
        // setting the time back to 60 on each call, which would put the blast off for good.
        if (au && (au->Flags & U_DEAD) && u->Counter2 < 99) {
            u->Counter2 = 99;
            u->WaitTics = 60;
        }
        // This moves the mine with its carrier and keeps its sector in step; the next line then
        // settles the final height at the carrier's middle.
        setspritez(SpriteNum, ap->x, ap->y, ap->z - u->SaveZ);
        sp->z = ap->z - (SpriteHeight(ap) >> 1);
    }
    if (!(u->Flags & U_ACTIVE)) {
        // Until the mine is active this is its arming delay, and neither the beep nor the range
        // test runs.
        u->WaitTics = (int16_t)(u->WaitTics - 12);
        if (u->WaitTics > 0) return 0;
        u->WaitTics = 32767;
        u->Counter2 = 0;
        u->Flags |= U_ACTIVE;
    }
    u->Counter = (int16_t)(u->Counter ^ 1);
    if (u->Counter2 != 99) {
        const int16_t old = u->Counter2++;
        // The count passes 30 on the 32nd call, which makes the idle beep. It also refills
        // WaitTics, so an unlit mine does not run down.
        if (old > 30) {
            SoundAtSprite(26, SpriteNum, 8);
            u->WaitTics = 32767;
            u->Counter2 = 0;
        }
    }
    // Counter flips between 0 and 1 on each call, so the costly range test runs on every second
    // one.
    if (u->Counter == 0 && u->Counter2 < 99 && DoMineRangeTest(SpriteNum, 3000)) {
        u->Counter2 = 99;
        u->WaitTics = 60;
    }
    u->WaitTics = (int16_t)(u->WaitTics - 12);
    // From 60 the wait goes 48, 36, 24, 12, 0, -12, so the blast comes on the sixth call, counting
    // the one that lit the fuse.
    if (u->Counter2 == 99 && u->WaitTics < 0) {
        SoundAtSprite(26, SpriteNum, 8);
        return MineExplode(SpriteNum);
    }
    return 0;
}

// The spark a sticky bomb's blast throws: it burns what it touches while its frames last.
int DoMineSpark(int16_t SpriteNum)
{
    DoDamageTest(SpriteNum);
    return 0;
}

// Keeps a circling ball between the floor and the ceiling (plus its own height).
static void KeepBetweenPlanes(int16_t s)
{
    spriterec *sp = &sprite[s];
    int32_t c, f;
    getzsofslope(sp->sectnum, sp->x, sp->y, &c, &f);
    if (sp->z > f) sp->z = f;
    // The ceiling test comes last, so where the gap is lower than the ball it wins and the ball
    // may reach into the floor.
    if (sp->z < c + SpriteHeight(sp)) sp->z = c + SpriteHeight(sp);
}

int DoRing(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    // The circle is centred on the owner, so without a live one there is nothing to place the ball
    // by.
    if (!SpriteLive(sp->owner)) {
        KillSprite(SpriteNum);
        return 1;
    }
    spriterec *op = &sprite[sp->owner];
    UserRec *ou = User[sp->owner];
    PlayerRec *pp = ou ? ou->PlayerP : nullptr;
    if (u->Flags & U_UNDERWATER) {
        sp->yrepeat--;
        sp->xrepeat = sp->yrepeat;
        if (sp->yrepeat <= 30) {
            SpawnSmokePuff(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
    }
    // The place is rebuilt from the owner's on each call, so the ring travels with its owner
    // instead of adding up its own steps.
    sp->x = op->x, sp->y = op->y;
    sp->z = pp ? pp->PosZ + 5120 : SpriteMid(op) + 7680;
    if (u->Counter2 == 0) {
        u->Dist = (int16_t)(u->Dist + 96);
        // From 800 the radius passes 3200 on the 26th growing call, at 3296. Another 26 calls
        // bring it back to 800, below 801, where the ball ends.
        if (u->Dist > 3200) u->Counter2 = 1;
    } else {
        u->Dist = (int16_t)(u->Dist - 96);
        if (u->Dist < 801) {
            // An actor keeps the number of its balls still out in its own Counter; a player's ring
            // needs no such count.
            if (!pp && ou) ou->Counter--;
            KillSprite(SpriteNum);
            return 1;
        }
    }
    sp->ang = NORM_ANGLE(sp->ang + 60);
    sp->x += MoveX(u->Dist, sp->ang);
    sp->y += MoveY(u->Dist, sp->ang);
    if (pp) sp->z += (int32_t)(((int64_t)u->Dist * (100 - pp->Horiz) * 128) >> 9);
    setsprite(SpriteNum, sp->x, sp->y, sp->z);
    // setsprite comes first because the plane heights are looked up in the sprite's sector, which
    // has to match its new place.
    KeepBetweenPlanes(SpriteNum);
    DoDamageTest(SpriteNum);
    return 0;
}

int DoSerpRing(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    UserRec *ou = LiveUser(sp->owner);
    // The ring holds while its owner lives and has a RotNum above 4. Otherwise the skull falls
    // through to its death at the end.
    if (ou && ou->RotNum > 4) {
        spriterec *op = &sprite[sp->owner];
        sp->x = op->x, sp->y = op->y;
        sp->z += sp->zvel;
        // The skull is held no lower than SaveZ above its owner's z, z growing downward.
        if (sp->z > op->z - u->SaveZ) sp->z = op->z - u->SaveZ;
        if (u->Counter2 == 0) {
            u->Dist = (int16_t)(u->Dist + 96);
            if (u->Dist > u->TargetDist) u->Counter2 = 1;
        }
        // SlideAng is the place on the circle, while sp->ang only spins the skull for show. They
        // are kept apart so the spin does not affect the orbit.
        u->SlideAng = NORM_ANGLE(u->SlideAng + sp->yvel);
        sp->ang = NORM_ANGLE(sp->ang + ((u->Flags & U_BOUNCING) ? 336 : -336));
        sp->x += MoveX(u->Dist, u->SlideAng);
        sp->y += MoveY(u->Dist, u->SlideAng);
        setsprite(SpriteNum, sp->x, sp->y, sp->z);
        KeepBetweenPlanes(SpriteNum);
        // No skull leaves until the ring has reached its full radius.
        if (u->Counter2 >= 1) {
            u->Target = ou->Target;
            if (!u->Target) return 0;
            const UserRec *tu = LiveUser((int16_t)(u->Target - sprite));
            if (tu && tu->PlayerP && (tu->PlayerP->Flags & P_DEAD)) return 0;
            const int32_t d = ApproxDist(u->Target->x - sp->x, u->Target->y - sp->y);
            bool stay = d >= 18000;
            // The shifted number runs from 0 to 2047, so within 18000 a skull gets a chance of 16
            // in 2048, or 1 in 128, per call to leave.
            if (!stay) stay = ((krand1() & 0xFFFF) >> 5) > 15;
            // Once the owner's Counter is down to 3 or less, distance and chance no longer hold a
            // skull back and sight of the target is enough.
            if (stay && ou->Counter > 3) return 0;
            int16_t sect = sp->sectnum;
            COVERupdatesector(sp->x, sp->y, &sect);
            if (sect >= 0 && CanSeePlayer(SpriteNum)) {
                u->ID = 820;
                sp->ang = NORM_ANGLE(getangle(u->Target->x - sp->x, u->Target->y - sp->y));
                // The leap gets faster with distance: at 6400 it is 200 + 100 plus 0 to 127.
                sp->xvel = (int16_t)((d >> 5) + ((d >> 5) >> 1) + (krand1() & 127));
                u->jump_speed = -800;
                change_sprite_stat(SpriteNum, STAT_ENEMY);
                NewStateGroup(SpriteNum, SkullJumpGroup());
                DoBeginJump(SpriteNum);
            }
        }
        return 0;
    }
    // The kill is counted before the death begins, and U_DYING keeps a skull already dying from
    // being counted twice.
    if (gNet.GameType != 1 && !(u->Flags & U_DYING)) UpdateSinglePlayKills(SpriteNum);
    DoSkullBeginDeath(SpriteNum);
    u->ID = 822;
    return 0;
}

bool VehicleMoveHit(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    if (!u || u->ret == 0) return false;
    SECTOR_OBJECT *sop = u->SectObj;
    const int16_t controller = sop ? sop->controller : -1;
    const int16_t idx = (int16_t)HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_WALL: {
        if (idx >= numwalls || !(wall[idx].extra & 0x40)) return true;
        SECTOR_OBJECT *hsop = DetectSectorObjectByWall(&wall[idx]);
        if (!hsop || !sop) return true;
        // A max_damage of -9999 marks an object that takes no ramming damage.
        if (hsop->max_damage != -9999) {
            // ram_damage is added, so it has to be negative to hurt: 100 with -40 leaves 60, and
            // the child sprite's LastDamage becomes 40. Below 1 the object is checked for its end,
            // otherwise its damage spots are triggered.
            hsop->max_damage = (int16_t)(hsop->max_damage + sop->ram_damage);
            if (sop->ram_damage < 0 && hsop->sp_child >= 0 && User[hsop->sp_child])
                User[hsop->sp_child]->LastDamage = (int16_t)-sop->ram_damage;
            if (hsop->max_damage < 1) SopCheckKill(hsop);
            else DoSpawnSpotsForDamage(hsop->match_event);
        }
        return true;
    }
    case HIT_SPRITE: {
        if (!SpriteLive(idx)) return true;
        const spriterec *hp = &sprite[idx];
        if (hp->extra & 0x2000) {
            HitBreakSprite(idx, u->ID);
        } else if (hp->extra & 0x800) {
            const int16_t cowner = SpriteLive(controller) ? sprite[controller].owner : -1;
            // The damage goes out in the controller's name, and the controller's owner is spared
            // so that a vehicle does not run over its own driver.
            if (idx != cowner && controller >= 0) DoDamage(idx, controller);
        } else if (hp->statnum == STAT_STICKY) {
            // A stuck mine that is run over gets the vehicle's sprite as the source of the hit,
            // with no controller needed.
            DoDamage(idx, SpriteNum);
        }
        return true;
    }
    case HIT_SECTOR: return true;
    }
    return false;
}
