// Enemy, trap and turret launchers: the shots actors fire from their attack states, the map's traps, the guns of
// a driven sector object, the serpent's skull ring and spell, the sumo's napalm and skull, and falling drips.
#include "launchers.h"

#include "build.h"
#include "enginemath.h"

#include "ai.h"
#include "coolie.h"
#include "gamebase.h"
#include "grenade.h"
#include "netrules.h"
#include "player.h"
#include "skull.h"
#include "sounds.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "jweapon.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "projectile.h"
#include "weapon.h"

#include <algorithm>
#include <climits>
#include <cmath>

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

static int16_t NormAngle(int32_t a) { return (int16_t)(a & 2047); }
// Cosine is the sine table read a quarter turn (512 of 2048) further on; the mask wraps negative
// or oversized angles, so angle 1800 reads entry 264.
static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
// Sine values are scaled by 16384, so the shift by 14 brings the product back to the scale of vel.
// The product is formed in 64 bits because a large vel times the sine could pass 32.
static int32_t MoveX(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Cos(ang)) >> 14); }
static int32_t MoveY(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Sin(ang)) >> 14); }

// The range test has to come first, since it guards the array read. A free sprite slot has statnum
// MAXSTATUS, which is why a smaller value counts as live.
static bool Live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

static void SoundAt(int32_t num, int16_t s, uint32_t flags)
{
    PlaySound(num, &sprite[s].x, &sprite[s].y, &sprite[s].z, flags);
}

// The order of the arguments matters: swapping them turns the result by half a turn, 1024.
static int16_t AngleTo(const spriterec *from, const spriterec *to)
{
    return NormAngle(getangle(to->x - from->x, to->y - from->y));
}

// The shooter's target when it names a live sprite, else -1.
static int16_t TargetOf(int16_t s)
{
    const UserRec *u = LiveUser(s);
    if (!u || !u->Target) return -1;
    // Compared as addresses: a pointer from anywhere is refused without arithmetic across objects.
    const uintptr_t base = (uintptr_t)&sprite[0], at = (uintptr_t)u->Target;
    // The remainder test refuses an address that falls inside a record instead of at its start;
    // only then does the division give an exact index. An address three records past the base
    // yields 3.
    if (at < base || at >= base + sizeof(spriterec) * MAXSPRITES || (at - base) % sizeof(spriterec)) return -1;
    const int16_t t = (int16_t)((at - base) / sizeof(spriterec));
    // The pointer may still name a slot whose sprite has gone, so the index is tested before a
    // launcher gets it. Launchers read -1 as no target and fire nothing.
    return Live(t) ? t : -1;
}

// The engine's square root where it reaches, an exact integer root past 32 bits.
static int32_t Ksqrt64(int64_t n)
{
    if (n <= 0) return 0;
    // ksqrt takes an unsigned 32-bit value, so larger sums of squares go through the
    // floating-point path below.
    if (n <= (int64_t)UINT32_MAX) return ksqrt((uint32_t)n);
    // A double holds 53 bits exactly, so for a big n this first guess can be slightly off. The two
    // loops step it down and then up until r * r <= n < (r + 1) * (r + 1).
    int64_t r = (int64_t)std::sqrt((double)n);
    while (r * r > n) r--;
    while ((r + 1) * (r + 1) <= n) r++;
    // The root of a huge 64-bit value would not fit the return type, so it is held at the 32-bit
    // maximum.
    return (int32_t)std::min<int64_t>(r, INT32_MAX);
}

// Turns the sprite itself, not a shot. Launchers that call it do so before spawning, because the
// new shot copies the shooter's angle.
static void Face(int16_t s, int16_t t) { sprite[s].ang = AngleTo(&sprite[s], &sprite[t]); }

// A raised zombie's shots belong to the player who raised it.
static int16_t ShotOwner(int16_t s)
{
    // Only the ID 1095 case hands ownership on; a sprite without user data, or with another ID,
    // owns its own shots.
    const UserRec *u = User[s];
    return (u && u->ID == 1095) ? sprite[s].owner : s;
}

// Engine z grows downward, so adding a quarter of the height moves down from the top: a top at
// -16000 with height 16000 gives -12000. It serves as both launch height and aiming point.
static int32_t Upper(const spriterec *sp) { return SpriteTop(sp) + (SpriteHeight(sp) >> 2); }

// The values are cut to 8 bits: keep the repeats and clip within 0 to 255 and shade within -128 to
// 127, or they wrap.
static void Looks(int16_t w, int xrepeat, int yrepeat, int shade, int clip)
{
    spriterec *wp = &sprite[w];
    wp->xrepeat = (uint8_t)xrepeat, wp->yrepeat = (uint8_t)yrepeat;
    wp->shade = (int8_t)shade;
    wp->clipdist = (uint8_t)clip;
}

// Needs user data on the shot, so call it only after SpawnSprite has succeeded. Both gaps get the
// same value, and it has to fit 16 bits.
static void Clearances(int16_t w, int32_t c) { User[w]->CeilingDist = User[w]->FloorDist = (int16_t)c; }

// The change vector from the shot's speed, angle and z velocity.
static void ShotVector(int16_t w)
{
    // This is a snapshot: a later change of angle or speed does not reach the change vector until
    // it is called again. Call it after the last turn of the shot. It also overwrites zchange with
    // zvel, so a separately chosen zchange must be set afterwards.
    const spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = wp->zvel;
}

// The shot moved sideways by dist (positive: to its right) without changing where it points.
static void Lateral(int16_t w, int32_t dist)
{
    // The quarter turn makes the sideways direction the forward one for the helper, and turning
    // back restores the heading. With angle 2000 the shot is moved at 464, then points at 2000
    // again. A negative dist goes left.
    spriterec *wp = &sprite[w];
    wp->ang = NormAngle(wp->ang + 512);
    HelpMissileLateral(w, dist);
    wp->ang = NormAngle(wp->ang - 512);
}

// Either of the two bits in 0x300 is enough. The bounds test lets callers pass a sprite's sectnum
// even when it names no sector.
static bool SectorUnderwater(int16_t sect) { return sect >= 0 && sect < numsectors && (sector[sect].extra & 0x300); }

// Only ever sets the flag and never clears it. Launchers that shift a shot sideways call this
// after the shift, so that the sector tested is the one the shot ended up in.
static void UnderwaterBySector(int16_t w)
{
    if (SectorUnderwater(sprite[w].sectnum)) User[w]->Flags |= U_UNDERWATER;
}

// The z velocity from (x, y, z) at speed toward a quarter below the target's top over dist, cut to 16 bits.
static int16_t AimZvel(int32_t z, int32_t aimz, int32_t speed, int32_t dist)
{
    // The shot covers dist in dist / speed steps, so this is the height to gain per step. From z
    // -8000 to -4000 at speed 800 over 3200 there are four steps, which gives 1000. The caller
    // must rule out a dist of 0.
    return (int16_t)(((int64_t)aimz - z) * speed / dist);
}

// Aims the shot's z velocity (and zchange) at the target from where the shot is; distance 0 leaves it alone.
static void AimAtTarget(int16_t w, int16_t t)
{
    // Measured from the shot's present place, so calling it before or after the launch run gives
    // different slopes. Only the vertical part changes; angle, xchange and ychange stay as they
    // were.
    spriterec *wp = &sprite[w];
    const spriterec *tp = &sprite[t];
    const int32_t dist = Distance(wp->x, wp->y, tp->x, tp->y);
    if (dist == 0) return;
    wp->zvel = AimZvel(wp->z, Upper(tp), wp->xvel, dist);
    User[w]->zchange = wp->zvel;
}

// The napalm fans keep the distance as a signed 16-bit value; a distance that is a multiple of 65536 aims not at all.
static void AimAtTarget16(int16_t w, int16_t t)
{
    spriterec *wp = &sprite[w];
    const spriterec *tp = &sprite[t];
    // Up to 32767 the cast changes nothing and the result equals that of AimAtTarget. Beyond that
    // the value wraps, for instance 40000 to -25536, and the sign of the z velocity turns with it.
    const int16_t dist = (int16_t)Distance(wp->x, wp->y, tp->x, tp->y);
    if (dist == 0) return;
    wp->zvel = AimZvel(wp->z, Upper(tp), wp->xvel, dist);
    User[w]->zchange = wp->zvel;
}

// The placement records of a fan: sideways distance, forward distance, angle offset.
struct Placement {
    // Place uses only dist_over and ang. dist_out is for the caller, who passes it to
    // MissileSetPos as the length of the launch run.
    int32_t dist_over, dist_out;
    int16_t ang;
};
// One ball to each side, 3600 out and 400 ahead, and one straight in front, 1100 ahead with no
// sideways shift.
static const Placement mp_Napalm[3] = {{3600, 400, 512}, {0, 1100, 0}, {3600, 400, -512}};
// The first three entries go to one side at growing distances and the last three mirror them. The
// order matters: InitMurgonRocket picks its seekers by index.
static const Placement mp_MurgonRocket[6] = {{3600, 400, 512},  {5400, 400, 512},  {6600, 400, 512},
                                             {3600, 400, -512}, {5400, 400, -512}, {6600, 400, -512}};

// Leaves the shot pointing where it did; the record's angle only decides to which side it is
// shifted. A record with dist_over 0, such as the middle napalm ball, is not moved here.
static void Place(int16_t w, const Placement &p)
{
    spriterec *wp = &sprite[w];
    wp->ang = NormAngle(wp->ang + p.ang);
    if (p.dist_over) HelpMissileLateral(w, p.dist_over);
    wp->ang = NormAngle(wp->ang - p.ang);
}

// ---------------------------------------------------------------------------------------------------------------
// Rockets, stars, bolts and spells

// One enemy rocket at the shooter facing its target (Murgon's volley sets its own palette and placement).
static int16_t EnemyRocketShot(int16_t s, int16_t t)
{
    const spriterec *sp = &sprite[s];
    // The rocket starts 4096 above the point half the shooter's height up from its z.
    const int16_t w = SpawnSprite(STAT_MISSILE, 2016, s_Rocket[0], sp->sectnum, sp->x, sp->y,
                                  sp->z - (SpriteHeight(sp) >> 1) - 4096, sp->ang, 500);
    if (w < 0) return -1;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    wp->pal = wu->spal = 17;
    SetOwner(ShotOwner(s), w);
    Looks(w, 28, 28, -15, 16);
    // Level for now: ShotVector below copies this 0 into zchange. The callers give the rocket its
    // slope with AimAtTarget after the launch run.
    wp->zvel = 0;
    wp->ang = AngleTo(wp, &sprite[t]);
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rocket);
    wu->Radius = 200;
    wp->cstat |= 0x80;
    // Taken after the angle has been set toward the target, so the horizontal speed already
    // follows the final heading.
    ShotVector(w);
    return w;
}

// Replaces the palette 17 that EnemyRocketShot has just set, so it must come after that call.
static void MakeSeeker(int16_t w)
{
    sprite[w].pal = User[w]->spal = 20;
    User[w]->Flags |= U_SEEKING;
}

// Returns the rocket's sprite index, or 0 when there is no target or no free sprite. The shooter
// is turned and the sound played before the spawn, so both happen even if no rocket can be made.
int InitEnemyRocket(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    SoundAt(94, s, 0);
    Face(s, t);
    const int16_t w = EnemyRocketShot(s, t);
    if (w < 0) return 0;
    // Seeking depends on the shooter's own palette, not on its ID: only shooters with spal 24 send
    // out seekers.
    if (User[s]->spal == 24) MakeSeeker(w);
    // The run goes first and the aim second, so the slope is measured from where the rocket really
    // begins its free flight.
    MissileSetPos(w, DoBoltThinMan, 400);
    AimAtTarget(w, t);
    return w;
}

// Fires six rockets in one call. A failed spawn skips just that rocket, and the result is the last
// one made, or 0 if none was.
int InitMurgonRocket(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    SoundAt(94, s, 0);
    Face(s, t);
    int16_t last = 0;
    for (int i = 0; i < 6; i++) {
        const int16_t w = EnemyRocketShot(s, t);
        if (w < 0) continue;
        // The second rocket of each side homes in.
        if (i == 1 || i == 4) MakeSeeker(w);
        // Sideways first, then forward by the same record, then the aim. Each rocket therefore
        // gets its own slope from its own place, while all keep the heading taken at the shooter.
        Place(w, mp_MurgonRocket[i]);
        MissileSetPos(w, DoBoltThinMan, mp_MurgonRocket[i].dist_out);
        AimAtTarget(w, t);
        last = w;
    }
    return last;
}

int InitEnemyStar(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    Face(s, t);
    const spriterec *sp = &sprite[s];
    const int16_t shot =
        SpawnSprite(STAT_MISSILE, 2049, s_Star, sp->sectnum, sp->x, sp->y, SpriteMid(sp), sp->ang, 1800);
    if (shot < 0) return 0;
    SetOwner(ShotOwner(s), shot);
    Looks(shot, 16, 16, -25, 16);
    sprite[shot].ang = AngleTo(&sprite[shot], &sprite[t]);
    ShotVector(shot);
    MissileSetPos(shot, DoStar, 400);
    // Played only once the star exists, unlike the rockets' sound, which comes before the spawn.
    SoundAt(2, s, 0);
    AimAtTarget(shot, t);
    return shot;
}

int InitEnemyCrossbow(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    Face(s, t);
    const spriterec *sp = &sprite[s];
    // The bolt leaves 3584 above the shooter's middle.
    const int16_t shot =
        SpawnSprite(STAT_MISSILE, 2230, s_CrossBolt[0], sp->sectnum, sp->x, sp->y, SpriteMid(sp) - 3584, sp->ang, 800);
    if (shot < 0) return 0;
    UserRec *wu = User[shot];
    SetOwner(ShotOwner(s), shot);
    Looks(shot, 16, 26, -25, 16);
    sprite[shot].ang = AngleTo(&sprite[shot], &sprite[t]);
    wu->RotNum = 5;
    NewStateGroup(shot, &sg_CrossBolt);
    wu->Flags |= U_MIRROR_ALT;
    ShotVector(shot);
    // The run is made with DoStar, while the pictures and the later flight come from the state
    // group chosen above.
    MissileSetPos(shot, DoStar, 400);
    SoundAt(2, s, 0);
    AimAtTarget(shot, t);
    return shot;
}

int InitSkelSpell(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    SoundAt(113, s, 0);
    Face(s, t);
    const spriterec *sp = &sprite[s];
    const int16_t w = SpawnSprite(STAT_MISSILE, 2026, s_Electro, sp->sectnum, sp->x, sp->y,
                                  sp->z - (SpriteHeight(sp) >> 1), sp->ang, 850);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    SetOwner(ShotOwner(s), w);
    // The size is taken relative to what the spawn gave, 20 less each way, where most launchers
    // set fixed repeats.
    Looks(w, wp->xrepeat - 20, wp->yrepeat - 20, -40, 16);
    wp->ang = AngleTo(wp, &sprite[t]);
    ShotVector(w);
    // Aimed from the shooter's place before the run carries it out.
    AimAtTarget(w, t);
    // The aim has already been taken, so this run does not alter the slope. Moving it above
    // AimAtTarget would measure the distance from 400 further out.
    MissileSetPos(w, DoElectro, 400);
    return w;
}

int InitCoolgFire(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    SoundAt(85, s, 1);
    Face(s, t);
    const spriterec *sp = &sprite[s];
    const int16_t w =
        SpawnSprite(STAT_MISSILE, 2430, s_CoolgFire, sp->sectnum, sp->x, sp->y, sp->z - 4096, sp->ang, 400);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(ShotOwner(s), w);
    Looks(w, 18, 18, -40, 8);
    wp->hitag = 9999;
    Clearances(w, 1024);
    // A shooter with ID 1580 sends palette 27, any other palette 25.
    wp->pal = wu->spal = User[s]->ID == 1580 ? 27 : 25;
    wp->ang = AngleTo(wp, &sprite[t]);
    SoundAt(40, w, 5);
    // Aimed before ShotVector, which then copies the new zvel into zchange a second time, so the
    // two calls agree.
    AimAtTarget(w, t);
    ShotVector(w);
    // Out of the ghost's body before its first step.
    wu->ret = move_missile(w, MoveX(728, wp->ang), MoveY(728, wp->ang), 0, wu->CeilingDist, wu->FloorDist, 0, 3);
    // ret already holds the result of the first step above, which was made level with the
    // clearances set earlier; a caller gets the shot's index whatever that step met.
    return w;
}

int InitLavaThrow(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    Face(s, t);
    const spriterec *sp = &sprite[s];
    const int16_t w =
        SpawnSprite(STAT_MISSILE, 2196, s_LavaBoulder, sp->sectnum, sp->x, sp->y, Upper(sp), sp->ang, 500);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(ShotOwner(s), w);
    wp->hitag = 9999;
    Looks(w, 72, 72, -15, 64);
    // Two separate draws mirror the boulder left to right and top to bottom, so all four views
    // occur. Each flip happens for 513 to 1023, that is 511 values in 1024.
    if ((krand1() & 1023) > 512) wp->cstat |= 0x4;
    if ((krand1() & 1023) > 512) wp->cstat |= 0x8;
    wu->Radius = 200;
    Clearances(w, 3584);
    wp->ang = AngleTo(wp, &sprite[t]);
    ShotVector(w);
    // Run out 1200 ahead before the aim, so the slope comes from that place and not from the
    // shooter's body.
    MissileSetPos(w, DoLavaBoulder, 1200);
    AimAtTarget(w, t);
    return w;
}

// The lava monster's flame attack throws nothing.
int InitLavaFlame(int16_t spritenum)
{
    (void)spritenum;
    // The same result the other launchers give when they make no shot.
    return 0;
}

// Does not turn the shooter: the shot keeps the shooter's present angle and only its slope is
// aimed. The owner is the shooter itself, without the ShotOwner step, and the result is 0 even
// when a shot was made.
int InitEnemyMirv(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    const spriterec *sp = &sprite[s];
    SoundAt(36, s, 0);
    const int16_t w = SpawnSprite(STAT_MISSILE, 2098, s_Mirv, sp->sectnum, sp->x, sp->y, Upper(sp), sp->ang, 600);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    Looks(w, 72, 72, -40, 8);
    SoundAt(37, w, 1);
    // Ties the sound started just above to the shot, so it has to follow that call.
    Set3DSoundOwner(w);
    SetOwner(s, w);
    // Clears the two blocking bits (0x1 for movement, 0x100 for hitscan) and sets translucent
    // (0x2) and centred (0x80).
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x82);
    Clearances(w, 4096);
    ShotVector(w);
    MissileSetPos(w, DoMirv, 600);
    AimAtTarget(w, t);
    return 0;
}

// One napalm ball of a fan, placed by its record and carried out by its run with the shooter's body out of the way.
static void NapalmBall(int16_t s, int16_t t, int32_t z, int16_t ang, const Placement &p, bool owns_sound)
{
    spriterec *sp = &sprite[s];
    const int16_t w = SpawnSprite(STAT_MISSILE, 2010, s_Napalm, sp->sectnum, sp->x, sp->y, z, ang, 800);
    if (w < 0) return;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(ShotOwner(s), w);
    wp->hitag = 9999;
    wu->Flags2 |= U2_NAPALM;
    // In the enemy fan only the first ball carries the burning sound, so three balls do not play
    // it three times. The sumo passes true for each of its four.
    if (owns_sound) {
        SoundAt(34, w, 1);
        Set3DSoundOwner(w);
    }
    Looks(w, 32, 32, -40, 0);
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x82);
    Clearances(w, 256);
    // Taken before the ball is moved, so balls from the same shooter and height share one slope
    // however far to the side they start.
    AimAtTarget16(w, t);
    // The shooter's own clip size is cut to 1 while the ball is shifted and run out, then put
    // back. Nothing between may return early, or the shooter would stay that thin.
    const uint8_t oclip = sp->clipdist;
    sp->clipdist = 1;
    Place(w, p);
    // After Place, which leaves the angle alone, and after the aim, so the change vector holds the
    // sloped z velocity before the run.
    ShotVector(w);
    MissileSetPos(w, DoNapalm, p.dist_out);
    sp->clipdist = oclip;
}

int InitEnemyNapalm(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    SoundAt(33, s, 0);
    const int32_t z = Upper(&sprite[s]);
    // Every ball starts from the same height and the shooter's unturned angle; the records alone
    // spread them.
    for (int i = 0; i < 3; i++) NapalmBall(s, t, z, sprite[s].ang, mp_Napalm[i], i == 0);
    return 0;
}

int InitSumoNapalm(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    SoundAt(33, s, 0);
    const int32_t z = SpriteTop(&sprite[s]);
    const Placement ahead = {0, 1100, 0};
    // One ball per quarter turn: from angle 300 they leave at 300, 812, 1324 and 1836. All of them
    // take their slope from the distance to the one target, even those flying away from it.
    for (int i = 0; i < 4; i++) NapalmBall(s, t, z, NormAngle(sprite[s].ang + 512 * i), ahead, true);
    return 0;
}

int InitEnemyFireball(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    SoundAt(187, s, 0);
    Face(s, t);
    spriterec *sp = &sprite[s];
    // A picture number outside the tile table counts as height 0, which keeps the lookup in
    // bounds.
    const int32_t tile_h = (sp->picnum >= 0 && sp->picnum < MAXTILES) ? tilesizy[sp->picnum] : 0;
    // The goro's own height serves for both the launch point and the aim.
    const int32_t H = ((sp->yrepeat * tile_h) >> 6) * 256;
    // With repeat 64 and a tile 128 high, H is 32768, and the launch point is 32768 - 8192 - 4096
    // - 1024 = 19456 above the sprite's z.
    const int32_t z = sp->z - H + H / 4 + H / 8 + 1024;
    int16_t first = -1;
    for (int i = 0; i < 2; i++) {
        const int16_t w = SpawnSprite(STAT_MISSILE, 2036, s_Fireball, sp->sectnum, sp->x, sp->y, z, sp->ang, 800);
        if (w < 0) continue;
        spriterec *wp = &sprite[w];
        UserRec *wu = User[w];
        wp->hitag = 9999;
        SetOwner(ShotOwner(s), w);
        Looks(w, 20, 20, -40, 4);
        // The heading is the shooter's angle for both balls, so they start parallel and 1000
        // apart.
        wu->xchange = MoveX(800, sp->ang);
        wu->ychange = MoveY(800, sp->ang);
        Lateral(w, i == 0 ? 500 : -500);
        MissileSetPos(w, DoFireball, 700);
        if (i == 0) {
            first = w;
            const spriterec *tp = &sprite[t];
            // Widened before squaring: map distances squared and added do not fit 32 bits, which
            // is why Ksqrt64 is used instead of ksqrt.
            const int64_t dx = (int64_t)tp->x - wp->x, dy = (int64_t)tp->y - wp->y;
            const int32_t dist = Ksqrt64(dx * dx + dy * dy);
            if (dist != 0) {
                // Aims at the target's z less half of H, from where the first ball stands after
                // its run. With a distance of 0 this is skipped and the z velocity stays as it
                // was.
                wp->zvel = (int16_t)((((int64_t)tp->z - H / 2) - wp->z) * 800 / dist);
                wu->zchange = wp->zvel;
            }
        } else if (first >= 0 && Live(first)) {
            // The second ball copies the first one's slope instead of aiming, so the pair stays
            // level with each other. If the first was never made or did not outlive its run, the
            // second keeps the z velocity it has.
            wp->zvel = sprite[first].zvel;
            wu->zchange = User[first] ? User[first]->zchange : wp->zvel;
        }
    }
    return 0;
}

// The heavy shot's flight after its launch run: aimed at a target when auto-aim finds one, else turned aside by
// turn and sent on with the given climb.
static void AimOrTurn(spriterec *sp, int16_t w, int16_t zvel, int32_t zchange, int16_t turn)
{
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    // Set before auto-aim so that a value stands if no target is found. In that case zvel and
    // zchange differ: the nuke ends with zvel 4600 and zchange 9200. When a target is found, both
    // hold the value auto-aim left.
    wp->zvel = zvel;
    if (WeaponAutoAim(sp, w, 32, 0) == -1) wp->ang = NormAngle(wp->ang - turn);
    else zchange = wp->zvel;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zchange;
}

// Needs no target: the shot follows the shooter's angle and auto-aim picks something later.
// PauseTics is set before the spawn, so the shooter pauses even when no sprite is free.
int InitEnemyNuke(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    SoundAt(11, s, 12);
    u->PauseTics = 128;
    // 10240 above the feet (the grenade's and the mine's height): below them the launch run meets the floor.
    const int16_t w =
        SpawnSprite(STAT_MISSILE, 2018, s_Rocket[0], sp->sectnum, sp->x, sp->y, sp->z - 10240, sp->ang, 700);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(ShotOwner(s), w);
    Looks(w, 128, 128, -15, 16);
    wu->WeaponNum = u->WeaponNum;
    wp->pal = wu->spal = 19;
    wu->Radius = 30000;
    Clearances(w, 768);
    wp->cstat |= 0x181;
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rocket);
    // The sideways shift comes before the water test and the launch run, since both depend on
    // where the shot stands.
    Lateral(w, 500);
    UnderwaterBySector(w);
    // Counter is 1 only for the length of the launch run and goes back to 0 before free flight.
    wu->Counter = 1;
    // A true result ends the shot at once: it is killed here and must not be aimed or turned
    // afterwards.
    if (TestMissileSetPos(w, DoRocket, 1200, 9200)) {
        KillSprite(w);
        return 0;
    }
    wu->Counter = 0;
    AimOrTurn(sp, w, 4600, 9200, 5);
    return 0;
}

int InitEnemyRail(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    UserRec *u = User[s];
    // Co-operative zombies never turn their rail guns on the players.
    if (gNet.GameType == MULTI_GAME_COOPERATIVE && u->ID == 1095) {
        const UserRec *tu = User[t];
        // Leaves before the sound and the turn, so a refused shot shows nothing.
        if (tu && tu->PlayerP) return 0;
    }
    SoundAt(269, s, 12);
    Face(s, t);
    spriterec *sp = &sprite[s];
    // Half of the shots are scattered by -64 to 63. The shooter itself is turned, and the spawn
    // below copies that angle. The shot is not faced to the target again, or the scatter would be
    // lost.
    if ((krand1() & 1023) < 512) sp->ang = NormAngle(sp->ang + (krand1() & 127) - 64);
    const int16_t w = SpawnSprite(STAT_MISSILE, 2017, s_Rail[0], sp->sectnum, sp->x, sp->y,
                                  sp->z - (SpriteHeight(sp) >> 1) - 2048, sp->ang, 1200);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(ShotOwner(s), w);
    Looks(w, 52, 52, -15, 16);
    wp->zvel = 0;
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rail);
    wu->Flags2 |= U2_OBJECT_WEAPON;
    wu->Radius = 200;
    Clearances(w, 256);
    // Invisible (0x8000), centred (0x80) and blocking (0x101).
    wp->cstat |= 0x8181;
    ShotVector(w);
    // This run is level, as zvel is 0. Only a shot that gets through it is given a slope by
    // AimAtTarget.
    if (TestMissileSetPos(w, DoRailStart, 600, 0)) {
        KillSprite(w);
        return 0;
    }
    AimAtTarget(w, t);
    return w;
}

int InitMurgonRail(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    SoundAt(269, s, 12);
    u->PauseTics = 128;
    const int16_t w =
        SpawnSprite(STAT_MISSILE, 2017, s_Rail[0], sp->sectnum, sp->x, sp->y, SpriteTop(sp), sp->ang, 1200);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(ShotOwner(s), w);
    Looks(w, 52, 52, -15, 8);
    wp->zvel = 0;
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rail);
    wu->WeaponNum = u->WeaponNum;
    wu->Radius = 3500;
    Clearances(w, 256);
    wp->cstat |= 0x8181;
    const uint8_t oclip = sp->clipdist;
    // With clip size 0 the shooter's body stays out of the way of both the sideways shift and the
    // launch run. The old size is put back on each way out, the failed run included.
    sp->clipdist = 0;
    Lateral(w, 700);
    UnderwaterBySector(w);
    if (TestMissileSetPos(w, DoRailStart, 1200, 14500)) {
        sp->clipdist = oclip;
        KillSprite(w);
        return 0;
    }
    sp->clipdist = oclip;
    // Only after the shooter's clip size is back. Without a target the shot turns by 4 and keeps
    // zvel 7250 with zchange 14500.
    AimOrTurn(sp, w, 7250, 14500, 4);
    return 0;
}

int InitSpriteGrenade(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    const spriterec *sp = &sprite[s];
    SoundAt(16, s, 12);
    const int16_t w =
        SpawnSprite(STAT_MISSILE, 2110, s_Grenade[0], sp->sectnum, sp->x, sp->y, sp->z - 10240, sp->ang, 900);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(ShotOwner(s), w);
    Looks(w, 32, 32, -15, 8);
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Grenade);
    wu->Flags |= U_MIRROR_ALT;
    wu->Radius = 200;
    Clearances(w, 768);
    wu->Counter = 0;
    wu->WeaponNum = u->WeaponNum;
    wp->cstat |= 0x81;
    // Negative is upward, so the grenade starts with a climb. It is set before ShotVector, which
    // carries it into zchange.
    wp->zvel = -2000;
    ShotVector(w);
    Lateral(w, 800);
    // Set for the launch run only and cleared straight after, so the grenade enters free flight
    // without the flag.
    wu->Flags |= U_BOUNCING;
    MissileSetPos(w, DoGrenade, 400);
    wu->Flags &= ~U_BOUNCING;
    return 0;
}

int InitEnemyMine(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    const spriterec *sp = &sprite[s];
    SoundAt(23, s, 12);
    const int16_t w = SpawnSprite(STAT_MISSILE, 2223, s_Mine, sp->sectnum, sp->x, sp->y, sp->z - 10240, sp->ang, 520);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(ShotOwner(s), w);
    Looks(w, 32, 32, -15, 32);
    wu->Radius = 200;
    Clearances(w, 1280);
    wu->Counter = 0;
    wu->WeaponNum = u->WeaponNum;
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x80);
    wp->pal = wu->spal = u->spal;
    UnderwaterBySector(w);
    // Two runs place the mine: 300 straight ahead, then 300 a quarter turn to the left. The
    // heading is then put back for the throw.
    MissileSetPos(w, DoMine, 300);
    wp->ang = NormAngle(wp->ang - 512);
    MissileSetPos(w, DoMine, 300);
    wp->ang = NormAngle(wp->ang + 512);
    // The vector is written by hand here: ShotVector would replace this upward -5000 with the
    // sprite's zvel.
    wu->zchange = -5000;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The serpent's ring and spell, the sumo's skull

// Every other skull spins the other way: the owner's flag bit flips for each and the skull keeps the new value.
static void AlternateSpin(UserRec *owner, UserRec *skull)
{
    // The bit lives on the owner, so the alternation carries on from one call to the next. If it
    // starts clear, the first skull gets it set, the second clear, and so on.
    owner->Flags ^= U_BOUNCING;
    skull->Flags = (skull->Flags & ~U_BOUNCING) | (owner->Flags & U_BOUNCING);
}

int InitSerpRing(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    const spriterec *sp = &sprite[s];
    u->Counter = 12;
    // The first skull is placed straight behind the serpent.
    int16_t ang = NormAngle(sp->ang - 1024);
    SoundAt(130, s, 0);
    int16_t made = 0;
    // Twelve steps of 170 make 2040, 8 short of a full turn, so the spacing is almost even. The
    // angle moves on even when a spawn fails, which leaves a gap instead of shifting the rest.
    for (int i = 0; i < 12; i++, ang = NormAngle(ang + 170)) {
        const int16_t k =
            SpawnSprite(STAT_SHRAP, 822, SkullRingState(), sp->sectnum, sp->x, sp->y, SpriteTop(sp) - 5120, ang, 0);
        if (k < 0) continue;
        made++;
        spriterec *kp = &sprite[k];
        UserRec *ku = User[k];
        kp->xvel = 500;
        SetOwner(s, k);
        kp->shade = -20;
        kp->xrepeat = kp->yrepeat = 64;
        kp->yvel = 24;
        kp->zvel = 768;
        kp->pal = 0;
        ku->SaveZ = 12800;
        // SlideAng keeps the skull's place on the ring, while the sprite's own angle below gets a
        // random facing.
        ku->SlideAng = ang;
        ku->Dist = 600;
        ku->TargetDist = 2800;
        ku->Counter2 = 0;
        kp->ang = NormAngle(krand1() >> 5);
        AlternateSpin(u, ku);
        ku->StateEnd = SkullExplodeState();
        ku->Rot = SkullRingGroup();
        EnemyDefaults(k, nullptr, nullptr);
        // Comes after EnemyDefaults, so the skull is in the shrapnel list whatever that call did.
        // The clip size, flags and radius below are likewise set late so that they stand.
        change_sprite_stat(k, STAT_SHRAP);
        kp->extra &= ~0x800;
        kp->clipdist = 48;
        ku->Flags |= U_MIRROR_ALT;
        kp->cstat |= 0x80;
        ku->Radius = 400;
    }
    // The ring ends as its skulls die: count only those that were made.
    u->Counter = made;
    return 0;
}

int InitSerpSpell(int16_t spritenum)
{
    const int16_t s = spritenum, t = TargetOf(s);
    if (t < 0) return 0;
    // Each meteor is shifted to one side and turned slightly back toward the other, so the two
    // paths draw together. Facing 0, the first is moved at angle 512 and then flies at 2038.
    static const int16_t lat_ang[2] = {512, -512}, delta_ang[2] = {-10, 10};
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    for (int i = 0; i < 2; i++) {
        Face(s, t);
        const int16_t w = SpawnSprite(STAT_MISSILE, 2099, sg_SerpMeteor.Rot[0], sp->sectnum, sp->x, sp->y,
                                      SpriteTop(sp), sp->ang, 1500);
        if (w < 0) continue;
        spriterec *wp = &sprite[w];
        UserRec *wu = User[w];
        wu->RotNum = 5;
        NewStateGroup(w, &sg_SerpMeteor);
        wu->StateEnd = s_MirvMeteorExp;
        SetOwner(s, w);
        wp->shade = -40;
        SoundAt(129, s, 0);
        wp->pal = wu->spal = 27;
        wp->clipdist = 8;
        wp->cstat |= 0x80;
        wp->xrepeat = wp->yrepeat = 64;
        wp->zvel = 0;
        Clearances(w, 4096);
        // The caster is made thin while the meteor is shifted and run out past it; the old size is
        // restored for each meteor before the next pass.
        const uint8_t oclip = sp->clipdist;
        sp->clipdist = 1;
        wp->ang = NormAngle(wp->ang + lat_ang[i]);
        HelpMissileLateral(w, 4200);
        wp->ang = NormAngle(wp->ang - lat_ang[i]);
        AimAtTarget(w, t);
        wp->ang = NormAngle(wp->ang + delta_ang[i]);
        // Must follow the turn by delta_ang, or the meteor would fly along the old heading and the
        // paths would stay parallel.
        ShotVector(w);
        MissileSetPos(w, DoMirvMissile, 400);
        sp->clipdist = oclip;
        // Taken from the caster's own flag, not from the sector as UnderwaterBySector does.
        if (u->Flags & U_UNDERWATER) wu->Flags |= U_UNDERWATER;
    }
    return 0;
}

int InitSumoSkull(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    const spriterec *sp = &sprite[s];
    SoundAt(130, s, 0);
    // Unlike the ring's skulls this one is spawned into the enemy list, in the waiting state.
    const int16_t k =
        SpawnSprite(STAT_ENEMY, 820, SkullWaitState(), sp->sectnum, sp->x, sp->y, SpriteMid(sp), sp->ang, 0);
    if (k < 0) return 0;
    spriterec *kp = &sprite[k];
    UserRec *ku = User[k];
    kp->xvel = 500;
    SetOwner(s, k);
    kp->shade = -20;
    kp->xrepeat = kp->yrepeat = 64;
    kp->pal = 0;
    kp->ang = NormAngle(krand1() >> 5);
    AlternateSpin(u, ku);
    ku->StateEnd = SkullExplodeState();
    ku->Rot = SkullWaitGroup();
    ku->Attrib = &SkullAttrib;
    DoActorSetSpeed(s, 1);
    // A random start value from 0 to 2047, so skulls made one after another are not in step.
    ku->Counter = (int16_t)(krand1() & 2047);
    ku->Health = 100;
    // Remembers the height at which the skull was made, before EnemyDefaults runs.
    ku->SaveZ = kp->z;
    EnemyDefaults(k, nullptr, nullptr);
    // The ring's skulls have this bit cleared; here it is set, after EnemyDefaults so that it
    // stands.
    kp->extra |= 0x800;
    kp->clipdist = 48;
    ku->Flags |= U_MIRROR_ALT;
    kp->cstat |= 0x80;
    ku->Radius = 400;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Traps

// A trap's shot along the marker's angle, level; -1 when no sprite is free.
static int16_t TrapShot(int16_t s, int16_t id, const StateRec *state, int32_t z, int32_t speed)
{
    // The marker must be live, which the callers check. It becomes the owner, and the angle is
    // never corrected toward anyone: a trap fires where its marker points.
    const spriterec *sp = &sprite[s];
    const int16_t w = SpawnSprite(STAT_MISSILE, id, state, sp->sectnum, sp->x, sp->y, z, sp->ang, speed);
    if (w < 0) return -1;
    SetOwner(s, w);
    sprite[w].zvel = 0;
    ShotVector(w);
    return w;
}

int InitFireballTrap(int16_t spritenum)
{
    const int16_t s = spritenum;
    if (!Live(s)) return 0;
    SoundAt(187, s, 0);
    // Starts one sprite height above the marker's z.
    const int16_t w = TrapShot(s, 2035, s_Fireball, sprite[s].z - SpriteHeight(&sprite[s]), 750);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    wp->hitag = 9999;
    // Shrinks by 20 from the size given at the spawn; the other two traps set fixed sizes.
    wp->xrepeat = (uint8_t)(wp->xrepeat - 20), wp->yrepeat = (uint8_t)(wp->yrepeat - 20);
    wp->cstat |= 0x80;
    wp->shade = -40;
    wp->clipdist = 8;
    User[w]->WeaponNum = WPN_HOTHEAD;
    return w;
}

int InitBoltTrap(int16_t spritenum)
{
    const int16_t s = spritenum;
    // Only a live sprite is needed here, as the trap reads no user data from its marker.
    if (!Live(s)) return 0;
    SoundAt(11, s, 0);
    const int16_t w = TrapShot(s, 2018, s_Rocket[0], sprite[s].z - SpriteHeight(&sprite[s]), 950);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rocket);
    wp->xrepeat = wp->yrepeat = 32;
    wp->shade = -15;
    wp->cstat |= 0x80;
    wu->Radius = 200;
    return w;
}

int InitSpearTrap(int16_t spritenum)
{
    const int16_t s = spritenum;
    if (!Live(s)) return 0;
    const int16_t w = TrapShot(s, 2230, s_CrossBolt[0], SpriteMid(&sprite[s]), 750);
    if (w < 0) return 0;
    UserRec *wu = User[w];
    wu->RotNum = 5;
    NewStateGroup(w, &sg_CrossBolt);
    Looks(w, 16, 26, -25, 16);
    wu->Flags |= U_MIRROR_ALT;
    // The fireball and bolt traps sound before they spawn; this one stays silent when no sprite is
    // free.
    SoundAt(2, s, 0);
    return w;
}

// ---------------------------------------------------------------------------------------------------------------
// The guns of a driven sector object

static bool DriverReady(const PlayerRec *pp)
{
    // The gun launchers read the driver's body index, sprite pointer and user data without further
    // tests, so this has to hold before any of them goes on.
    return pp && pp->PlayerSprite >= 0 && pp->SpriteP && LiveUser(pp->PlayerSprite);
}

// A gun without user data fires with weapon number 0 instead of stopping the shot.
static int8_t GunWeaponNum(int16_t gun)
{
    const UserRec *gu = LiveUser(gun);
    return gu ? gu->WeaponNum : 0;
}

// A gun's shot at the gun's place (in the gun's or the driver's sector), owned by the driver's body.
static int16_t GunShot(int16_t gun, PlayerRec *pp, int16_t sect, int16_t id, const StateRec *state, int32_t speed)
{
    // Place and angle come from the gun, but the sector is the caller's choice: the heavy guns
    // pass the gun's, the rail and laser the driver's. Expects DriverReady to have been checked.
    const spriterec *gp = &sprite[gun];
    const int16_t w = SpawnSprite(STAT_MISSILE, id, state, sect, gp->x, gp->y, gp->z, gp->ang, speed);
    if (w < 0) return -1;
    SetOwner(pp->PlayerSprite, w);
    User[w]->Flags2 |= U2_OBJECT_WEAPON;
    return w;
}

// The heavy guns share their pitch, the gun's weapon number and the under-water start.
static int16_t HeavyGunShot(int16_t gun, PlayerRec *pp, int16_t id, const StateRec *state, int32_t speed, int repeat)
{
    if (!Live(gun) || !DriverReady(pp)) return -1;
    const int16_t w = GunShot(gun, pp, sprite[gun].sectnum, id, state, speed);
    if (w < 0) return -1;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, repeat, repeat, -40, 8);
    // Horiz 100 is level, and above that the shot climbs. At speed 1200 a Horiz of 120 gives -20 *
    // 150 = -3000. Scaling by speed keeps the slope the same for fast and slow shots.
    wp->zvel = (int16_t)((100 - pp->Horiz) * (speed / 8));
    wu->WeaponNum = GunWeaponNum(gun);
    wu->Radius = 50;
    Clearances(w, 1024);
    return w;
}

// Has to be the last step of a gun launcher, because auto-aim and scatter may still change the
// angle and z velocity that the change vector is built from.
static void GunShotDone(int16_t w, bool underwater_test)
{
    if (underwater_test) UnderwaterBySector(w);
    ShotVector(w);
}

int InitTankShell(int16_t gun, PlayerRec *pp)
{
    // HeavyGunShot makes the same test, but the sound below reads the driver's position first, so
    // it is needed here as well.
    if (!Live(gun) || !DriverReady(pp)) return 0;
    PlaySound(514, &pp->PosX, &pp->PosY, &pp->PosZ, 12);
    const int16_t shot = HeavyGunShot(gun, pp, 0, s_TankShell, 1200, 8);
    if (shot < 0) return 0;
    sprite[shot].cstat |= 0x8080;
    WeaponAutoAim(&sprite[gun], shot, 64, 0);
    // A scatter of about 15 either way, added after auto-aim so that an aimed shell spreads too.
    sprite[shot].ang = NormAngle(sprite[shot].ang + RandomRange(30) - 15);
    GunShotDone(shot, true);
    return 0;
}

int InitTurretRocket(int16_t gun, PlayerRec *pp)
{
    // All checks on gun and driver are left to HeavyGunShot, whose -1 covers both a missing driver
    // and a lack of free sprites.
    const int16_t w = HeavyGunShot(gun, pp, 2018, s_Rocket[0], 1350, 40);
    if (w < 0) return 0;
    sprite[w].cstat |= 0x80;
    WeaponAutoAim(&sprite[gun], w, 64, 0);
    GunShotDone(w, true);
    return 0;
}

int InitTurretFireball(int16_t gun, PlayerRec *pp)
{
    const int16_t shot = HeavyGunShot(gun, pp, 2035, s_Fireball, 2000, 40);
    if (shot < 0) return 0;
    sprite[shot].cstat |= 0x80;
    WeaponAutoAim(&sprite[gun], shot, 64, 0);
    // The same scatter as the tank shell; the turret rocket has none.
    sprite[shot].ang = NormAngle(sprite[shot].ang + RandomRange(30) - 15);
    GunShotDone(shot, true);
    return 0;
}

int InitTurretRail(int16_t gun, PlayerRec *pp)
{
    if (!Live(gun) || !DriverReady(pp)) return 0;
    const int16_t w = GunShot(gun, pp, pp->Sector, 2017, s_Rail[0], 1200);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 52, 52, -15, 16);
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rail);
    // 128 per unit of Horiz: 90 gives 1280, which is downward.
    wp->zvel = (int16_t)((100 - pp->Horiz) * 128);
    wp->cstat |= 0x8181;
    wu->Radius = 200;
    Clearances(w, 256);
    // Auto-aim works from the driver's sprite here, while the other guns that use it pass the
    // gun's.
    WeaponAutoAim(pp->SpriteP, w, 32, 0);
    GunShotDone(w, false);
    return 0;
}

int InitTurretLaser(int16_t gun, PlayerRec *pp)
{
    if (!Live(gun) || !DriverReady(pp)) return 0;
    const int16_t w = GunShot(gun, pp, pp->Sector, 2018, s_Laser, 300);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 52, 52, -15, 16);
    // A quarter of the rail's pitch for a quarter of its speed, 300 against 1200, so both follow
    // the same slope. Horiz 80 gives 640.
    wp->zvel = (int16_t)((100 - pp->Horiz) * 128 / 4);
    wp->cstat |= 0x181;
    wu->Radius = 200;
    Clearances(w, 256);
    WeaponAutoAim(&sprite[gun], w, 32, 0);
    GunShotDone(w, false);
    return 0;
}

int InitTurretMicro(int16_t gun, PlayerRec *pp)
{
    if (!Live(gun) || !DriverReady(pp)) return 0;
    const spriterec *gp = &sprite[gun];
    // Fills the sorted target list and its count, which the next lines read.
    DoPickTarget(pp->SpriteP, 256, 0);
    const uint32_t candidates = std::min<uint32_t>(TargetSortCount, 10);
    int16_t picked[10];
    // The targets are copied out before anything is spawned, so the loop below works from a fixed
    // list. Entries past the number found are -1.
    for (uint32_t i = 0; i < 10; i++) picked[i] = i < candidates ? TargetSort[i].TargetSprite : -1;
    // Ten rockets are tried whatever the number of targets: with three found, three go for a
    // target each and seven are scattered.
    for (uint32_t i = 0; i < 10; i++) {
        const int16_t t = Live(picked[i]) ? picked[i] : -1;
        const int16_t ang = t >= 0 ? AngleTo(gp, &sprite[t]) : gp->ang;
        const int32_t z = gp->z - 2560 + RandomRange(20) * 256;
        const int16_t w = SpawnSprite(STAT_MISSILE, 2018, s_Micro[0], gp->sectnum, gp->x, gp->y, z, ang, 1200);
        if (w < 0) continue;
        spriterec *wp = &sprite[w];
        UserRec *wu = User[w];
        SetOwner(pp->PlayerSprite, w);
        Looks(w, 24, 24, -15, 16);
        // The driver's pitch with a random part around it. It stands for the rockets without a
        // target, while AimAtTarget replaces it for the others.
        wp->zvel = (int16_t)((100 - pp->Horiz) * 128 - 1280 + RandomRange(2048));
        wu->RotNum = 5;
        NewStateGroup(w, &sg_Micro);
        wu->Radius = 200;
        Clearances(w, 512);
        wu->WeaponNum = User[pp->PlayerSprite]->WeaponNum;
        wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x8080);
        // A different random delay for each rocket, at least 10, so the volley does not act all at
        // once.
        wu->WaitTics = (int16_t)(10 + RandomRange(40));
        if (t < 0) {
            wp->ang = NormAngle(wp->ang + RandomRange(400) - 216);
        } else {
            AimAtTarget(w, t);
            // Goal holds the target's sprite index. The target is also flagged as hunted, provided
            // it has user data.
            wu->Goal = t;
            if (UserRec *tu = LiveUser(t)) tu->Flags |= U_HUNTED | U_AIMED_AT;
        }
        // After both branches, since one changes the angle and the other the z velocity.
        ShotVector(w);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Drips

// A drop at (x, y, z) owned by its source, its landing height found at once; -1 when no sprite is free.
static int16_t Drop(int16_t src, int16_t stat, int16_t sect, int32_t x, int32_t y, int32_t z, int16_t ang, int shade)
{
    const int16_t d = SpawnSprite(stat, 1720, s_CoolgDrip, sect, x, y, z, ang, 0);
    if (d < 0) return -1;
    spriterec *dp = &sprite[d];
    SetOwner(src, d);
    dp->xrepeat = dp->yrepeat = 20;
    dp->shade = (int8_t)shade;
    dp->zvel = 0;
    dp->clipdist = 4;
    Clearances(d, 1024);
    dp->cstat |= 0x80;
    // Called once the clip size and clearances are in place and before the first fall step, which
    // compares the drop's z with LoZ.
    DoFindGroundPoint(d);
    return d;
}

int InitCoolgDrip(int16_t spritenum)
{
    const int16_t s = spritenum;
    if (!Live(s)) return 0;
    const spriterec *sp = &sprite[s];
    const int16_t d = Drop(s, STAT_MISSILE, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, -5);
    // Drop reports failure as -1, while state functions here return 0 for nothing made.
    return d < 0 ? 0 : d;
}

int GenerateDrips(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    const spriterec *sp = &sprite[s];
    // Each call takes 6 off the wait, so a wait of 120 lasts 20 calls. Nothing drips until it
    // reaches 0 or less.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics > 0) return 0;
    int32_t wait;
    // Without a lotag the wait is random, 0 to 255. Otherwise lotag is a base count of 120s with
    // up to two more added: lotag 3 gives 360, 480 or 600.
    if (sp->lotag == 0) wait = (krand1() >> 8) & 255;
    else wait = (sp->lotag + (RandomRange(768) >> 8)) * 120;
    // A wait longer than the counter holds drips as rarely as it can.
    u->WaitTics = (int16_t)std::clamp<int32_t>(wait, SHRT_MIN, SHRT_MAX);
    // Bubbles replace the drop but keep the same rhythm, as the new wait has already been set.
    if (sp->extra & 0x80) {
        const int16_t b = SpawnBubble(s);
        return b < 0 ? 0 : b;
    }
    const int16_t d = Drop(s, STAT_DRIP, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, -10);
    if (d < 0) return 0;
    // Palette 13 does more than colour the drop: DoCoolgDrip tests for it to play a sound on
    // landing.
    if (sp->extra & 0x40) sprite[d].pal = User[d]->spal = 13;
    return d;
}

int DoCoolgDrip(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    // The fall speed stops growing where its counter ends rather than turning round.
    u->Counter = (int16_t)std::min<int32_t>(u->Counter + 220, SHRT_MAX);
    // Counter is the fall speed and grows by 220 a call, so the first three calls move the drop
    // 220, 440 and 660, or 1320 in all.
    sp->z += u->Counter;
    // A larger z is lower, so this is true once the drop has passed its resting height. It is put
    // back to exactly FloorDist above LoZ before it turns into a splash.
    if (sp->z > u->LoZ - u->FloorDist) {
        sp->z = u->LoZ - u->FloorDist;
        sp->xrepeat = sp->yrepeat = 32;
        ChangeState(s, s_GoreFloorSplash);
        if (sp->pal == 13) SoundAt(175, s, 0);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The spear

int DoSpear(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    DoBlurExtend(s, 0, 2);
    // Moves by the stored change vector and keeps the result in ret, where 0 means nothing was
    // met. The hit test below reads it from there.
    u->ret = move_missile(s, u->xchange, u->ychange, u->zchange, 4096, 4096, 0x41000040u, 6);
    MissileHitDiveArea(s);
    // A wall that broke and let it through leaves ret at 0: the flight goes on.
    if (u->ret != 0 && WeaponMoveHit(s) && u->ret != 0) {
        // The sprite is gone after this, and the 1 tells the caller so; nothing may use s any
        // more.
        KillSprite(s);
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// State tables

// clang-format off
// A drop falls on the picture of one drop and splashes where it lands.
const StateRec s_CoolgDrip[1] = {{1720, 100, DoCoolgDrip, &s_CoolgDrip[0]}};
// Five views of one picture each. Every state names itself as the next, so the spear keeps its
// picture and runs DoSpear until it is killed.
const StateRec s_Spear[5][1] = {
    {{2230, 100, DoSpear, &s_Spear[0][0]}}, {{2232, 100, DoSpear, &s_Spear[1][0]}}, {{2233, 100, DoSpear, &s_Spear[2][0]}},
    {{2234, 100, DoSpear, &s_Spear[3][0]}}, {{2231, 100, DoSpear, &s_Spear[4][0]}},
};
// The order of the views is the order of the rotations, so it must match the rows of s_Spear; note
// that picture 2231 comes last.
const StateGroup sg_Spear = {{s_Spear[0], s_Spear[1], s_Spear[2], s_Spear[3], s_Spear[4]}};
// clang-format on
