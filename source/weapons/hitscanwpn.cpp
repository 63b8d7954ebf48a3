// Instant-hit guns: each shot is a ray; what it meets decides the smoke, sparks, holes, splashes, blood and damage.
#include "hitscanwpn.h"

#include "baselayer.h"
#include "build.h"
#include "clip.h"
#include "enginemath.h"

#include "break.h"
#include "decals.h"
#include "gamebase.h"
#include "grenade.h"
#include "jweapon.h"
#include "launchers.h"
#include "panel.h"
#include "player.h"
#include "quake.h"
#include "rooms.h"
#include "sector.h"
#include "miscactr.h"
#include "sobj.h"
#include "sounds.h"
#include "sprite.h"
#include "vis.h"
#include "switch.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "projectile.h"
#include "shrapnel.h"
#include "weapon.h"

#include <algorithm>
#include <cstdlib>

// The clock count of the last uzi fire sound (sound only: it never steers the game).
static int32_t uziclock;
// Counts the enemies' uzi shots 1, 2, 3, 0 ...; every fourth one is heard.
static int16_t alternate;

// ---------------------------------------------------------------------------------------------------------------
// Work of later modules that the guns call

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

#define CLIPMASK_RAY 0x41000040u
// A sector object's sprite list has this many slots that the guns look at.
#define SO_GUN_SLOTS 60

// Fires the instant-hit guns of players, sector objects and enemies. A gun works out an angle and
// a vertical slope, by auto-aim or from its own facing with some scatter, and sends them through
// Trace, which returns a Ray of what was met. The hit is then tried in order: sky or water,
// breakable wall, trigger or breakable sprite, living target, switch. What is left gets smoke and
// sparks. Damage is dealt through a spawned impact sprite, so when no sprite is free there is no
// damage either. Tracers are just for show beside the ray, with a flight of their own.
static int16_t NormAngle(int32_t a) { return (int16_t)(a & 2047); }
// The cosine is the sine table read 512 units, a quarter turn, ahead. Its peak of 16384 is also
// the length of the level ray vectors below.
static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }

// The player guns call this first, because they then use User[PlayerSprite] and SpriteP without
// further checks.
static bool PlayerReady(const PlayerRec *pp)
{
    return pp->PlayerSprite >= 0 && LiveUser(pp->PlayerSprite) && pp->SpriteP;
}

static void SoundAtPlayer(int32_t num, PlayerRec *pp, uint32_t flags)
{
    PlaySound(num, &pp->PosX, &pp->PosY, &pp->PosZ, flags);
}
static void SoundAtSprite(int32_t num, int16_t s, uint32_t flags)
{
    PlaySound(num, &sprite[s].x, &sprite[s].y, &sprite[s].z, flags);
}

// A free slot has the status MAXSTATUS, so the number alone does not prove that the sprite is in
// use.
static bool Live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// Gives 0 for a sprite without a user record, so callers can compare kinds without a null check.
static int16_t IdOf(int16_t s)
{
    const UserRec *u = LiveUser(s);
    return u ? u->ID : 0;
}

// Only sprites whose status is on StatDamageList may be passed to DoDamage; scenery on other lists
// takes the impact but no damage.
static bool Damageable(int16_t s)
{
    for (int16_t stat : StatDamageList)
        if (sprite[s].statnum == stat) return true;
    return false;
}

// Sky above: a parallaxed ceiling.
static bool SkyCeiling(int16_t sect) { return (sector[sect].ceilingstat & 1) != 0; }

// The bullet left through an opening into the sky: the wall's far side has a sky ceiling and the hit lies above it.
static bool ThroughSkyOpening(int16_t hitwall, int32_t hz)
{
    // z grows downward, so a hit z smaller than the far sector's ceiling lies above that ceiling.
    // A wall without a sector behind it has nextsector -1 and fails the first test.
    const int16_t ns = wall[hitwall].nextsector;
    return ns >= 0 && ns < numsectors && SkyCeiling(ns) && hz < sector[ns].ceilingz;
}

// A wall-aligned sprite with a tag may be a switch, so the callers hand it to ShootableSwitch.
static bool TaggedWallSprite(const spriterec *hp) { return (hp->cstat & 0x10) && (hp->lotag || hp->hitag); }

// What a ray met: a sector (-1 none), a wall and a sprite (-1 none), and the point.
struct Ray {
    // The fields start at -1 so that a part of the ray that met nothing can be told by a negative
    // number.
    int16_t sect = -1, wall = -1, spr = -1;
    int32_t x = 0, y = 0, z = 0;
};

static Ray Trace(int32_t x, int32_t y, int32_t z, int16_t sect, int32_t xvect, int32_t yvect, int32_t zvect)
{
    Ray r;
    FAFhitscan(x, y, z, sect, xvect, yvect, zvect, &r.sect, &r.wall, &r.spr, &r.x, &r.y, &r.z, CLIPMASK_RAY);
    // Numbers outside the map's tables become -1. Callers must still test sect before using
    // NearCeiling or NearWaterFloor, which index the sector table with it.
    if (r.sect >= numsectors) r.sect = -1;
    if (r.wall >= numwalls) r.wall = -1;
    if (r.spr >= MAXSPRITES || (r.spr >= 0 && sprite[r.spr].statnum >= MAXSTATUS)) r.spr = -1;
    return r;
}

// With neither a wall nor a sprite hit, the ray ended on a floor or ceiling. Within 256 z units of
// the ceiling's height it counts as the ceiling.
static bool NearCeiling(const Ray &r) { return std::abs(r.z - sector[r.sect].ceilingz) <= 256; }
static bool NearWaterFloor(const Ray &r)
{
    return (sector[r.sect].extra & 0x0C00) && std::abs(r.z - sector[r.sect].floorz) <= 256;
}

// An impact sprite at the point: status 4, shade -40, centred; -1 when no sprite is free.
static int16_t Impact(int16_t kind, const StateRec *state, int16_t sect, int32_t x, int32_t y, int32_t z, int16_t ang,
                      int repeat, int clip, int16_t owner)
{
    const int16_t s = SpawnSprite(STAT_MISSILE, kind, state, sect, x, y, z, ang, 0);
    if (s < 0) return -1;
    spriterec *sp = &sprite[s];
    sp->shade = -40;
    sp->xrepeat = sp->yrepeat = (uint8_t)repeat;
    sp->clipdist = (uint8_t)clip;
    sp->cstat |= 0x80;
    // An owner of -1 leaves the impact without one, as the turret's sparks need.
    if (owner >= 0) SetOwner(owner, s);
    return s;
}

// A bright, see-through smoke puff.
static void Glowing(int16_t s)
{
    sprite[s].cstat |= 0x2;
    sprite[s].hitag = 9999;
}

// A spark has no palette of its own.
static void Plain(int16_t s)
{
    sprite[s].pal = 0;
    User[s]->spal = 0;
}

// The whine of a ricochet now and then: two rolls, the second only when the first missed.
static void Ricochet(int16_t spark)
{
    int32_t num = 0;
    // Each roll succeeds in 100 cases of 1024, so one of the two sounds is chosen about 19 times
    // in 100. The rolls are made before the spark is checked, so a missing spark does not change
    // the number of random draws.
    if ((krand1() & 1023) < 100) num = 6;
    else if ((krand1() & 1023) < 100) num = 7;
    if (num && spark >= 0) SoundAtSprite(num, spark, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Placing impacts and hits on players and enemies

int HitscanSpriteAdjust(int16_t spritenum, int16_t hitwall)
{
    spriterec *sp = &sprite[spritenum];
    int16_t ang = sp->ang;
    if (hitwall >= 0 && hitwall < numwalls) {
        const wallrec &w1 = wall[hitwall], &w2 = wall[w1.point2];
        // The wall's direction plus a quarter turn is its perpendicular, so the impact faces away
        // from the wall. Without a valid wall it keeps the angle it has.
        ang = NormAngle(getangle(w2.x - w1.x, w2.y - w1.y) + 512);
        sp->ang = ang;
    }
    int32_t x = sp->x, y = sp->y, z = sp->z;
    int16_t sect = sp->sectnum;
    // An engine setting that limits how often clipmove retries along obstacles. One pass is enough
    // for this small push, and 3 must be put back for other movers.
    clipmoveboxtracenum = 1;
    // clipmove takes its vector scaled by 16384, so Cos times 16 moves the impact 16 units off the
    // surface, where it would otherwise be partly hidden.
    clipmove(&x, &y, &z, &sect, Cos(ang) * 16, Sin(ang) * 16, 4, 1024, 1024, CLIPMASK_RAY);
    clipmoveboxtracenum = 3;
    sp->x = x, sp->y = y;
    // Near a sector border the push can cross over, and the sprite must then be moved to the other
    // sector's list. The z found by clipmove is not used.
    if (sect >= 0 && sect != sp->sectnum) changespritesect(spritenum, sect);
    return 1;
}

// The kinds whose hits show a puff of smoke and may knock off debris instead of bleeding unseen.
static bool HardTarget(int16_t id)
{
    return id == 623 || id == 4768 || id == 4792 || id == 4816 || id == 4840 || id == 2540 || id == 5426;
}

bool BulletHitSprite(spriterec *sp, int16_t hit, int16_t hitsect, int16_t hitwall, int32_t hx, int32_t hy, int32_t hz,
                     int16_t kind)
{
    (void)hitwall;
    spriterec *hp = &sprite[hit];
    // False means this was no living target, and the caller goes on to switches and plain sparks.
    // Past this point the answer is true, and the caller leaves out its own impact.
    if (!(hp->extra & 0x800)) return false;
    // The shooter's number comes from pointer arithmetic, so sp must point into the sprite array
    // itself, never at a copy.
    const int16_t shooter = (int16_t)(sp - sprite);
    const UserRec *su = LiveUser(shooter);
    // With no kind given, a player or a shooter on an object gets 2146 and others 2148. The riot
    // gun passes 2147 itself.
    if (kind <= 0) kind = su && (su->PlayerP || (su->Flags & U_ON_OBJECT)) ? 2146 : 2148;
    const UserRec *hu = LiveUser(hit);
    const bool player = hu && hu->PlayerP;
    const int16_t hid = hu ? hu->ID : 0;

    // The smoke is the weapon the damage is dealt with: no smoke, no damage.
    const int16_t smoke = SpawnSprite(STAT_MISSILE, kind, s_UziSmoke, hitsect, hx, hy, hz, sp->ang, 0);
    if (smoke < 0) return true;
    spriterec *wp = &sprite[smoke];
    wp->shade = -40;
    // Bit 0x8000 hides the sprite. It still deals its damage, but a player who is hit does not get
    // smoke in view.
    if (player) wp->cstat |= 0x8000;
    if (HardTarget(hid)) {
        wp->xrepeat = wp->yrepeat = 24;
        // Debris comes off in 223 cases of 1024, a little over one hit in five.
        if ((krand1() & 1023) > 800) SpawnShrap(hit, -1);
    } else {
        wp->xrepeat = wp->yrepeat = 8;
        wp->cstat |= 0x8000;
    }
    SetOwner(shooter, smoke);
    wp->ang = sp->ang;
    setspritez(smoke, hx, hy, hz);
    // Clears the blocking and hitscan bits, so the smoke cannot stop the next bullet.
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x80);

    // The draw is cut to 0 to 1023, so blood shows in 640 of 1024 hits. The quarter roll inside
    // adds an exit spray and wall blood, which comes to about 16 hits in 100.
    if (((krand1() & 0x7FFF) >> 5) < 640) {
        // z grows downward, so adding 5120 makes a player's blood start lower than the point that
        // was hit.
        SpawnBlood(hit, -1, sp->ang, hx, hy, player ? hz + 5120 : hz);
        if (((krand1() & 0x7FFF) >> 5) < 256) {
            if (!player) SpawnBlood(hit, -1, NormAngle(sp->ang + 1024), hx, hy, hz);
            if (hid != 5426 && hid != 2540) QueueWallBlood(hit, sp->ang);
        }
    }
    if (Damageable(hit) && Live(smoke)) DoDamage(hit, smoke);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Impact spawners

int SpawnShotgunSparks(PlayerRec *pp, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z, int16_t ang)
{
    // A missing spark does not stop the smoke below. The smoke is what the caller needs back,
    // since ShotgunImpact deals its damage with it.
    const int16_t spark = Impact(2140, s_UziSpark, sectnum, x, y, z, ang, 24, 8, pp->PlayerSprite);
    if (spark >= 0) {
        Plain(spark);
        HitscanSpriteAdjust(spark, hitwall);
    }
    const int16_t smoke = Impact(2147, s_ShotgunSmoke, sectnum, x, y, z, ang, 18, 8, pp->PlayerSprite);
    if (smoke < 0) return -1;
    Glowing(smoke);
    HitscanSpriteAdjust(smoke, hitwall);
    return smoke;
}

int SpawnSwordSparks(PlayerRec *pp, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z, int16_t ang)
{
    const int16_t smoke = Impact(2146, s_UziSmoke, sectnum, x, y, z, ang, 20, 8, pp->PlayerSprite);
    if (smoke >= 0) {
        Glowing(smoke);
        // The wall test matters: HitscanSpriteAdjust without a wall would still push the sprite
        // along its own angle.
        if (hitwall >= 0) HitscanSpriteAdjust(smoke, hitwall);
    }
    const int16_t spark = Impact(2140, s_UziSpark, sectnum, x, y, z, ang, 20, 8, -1);
    if (spark >= 0) {
        Plain(spark);
        const UserRec *pu = LiveUser(pp->PlayerSprite);
        // A fist makes no visible spark: the sprite exists but is hidden.
        if (pu && pu->WeaponNum == WPN_FIST) sprite[spark].cstat |= 0x8000;
        if (hitwall >= 0) HitscanSpriteAdjust(spark, hitwall);
    }
    return 0;
}

// The boat's and the turret's: a big glowing puff, a big spark and sometimes a ricochet.
static int16_t BigGunSparks(int16_t owner, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z,
                            int16_t ang)
{
    // Unlike SpawnShotgunSparks, this returns the spark and not the smoke. The object guns then
    // deal their damage with that spark.
    const int16_t smoke = Impact(2146, s_UziSmoke, sectnum, x, y, z, ang, 36, 8, owner);
    if (smoke >= 0) {
        Glowing(smoke);
        HitscanSpriteAdjust(smoke, hitwall);
    }
    const int16_t spark = Impact(2140, s_UziSpark, sectnum, x, y, z, ang, 34, 8, owner);
    if (spark >= 0) {
        Plain(spark);
        HitscanSpriteAdjust(spark, hitwall);
    }
    if ((krand1() & 1023) < 100 && spark >= 0) SoundAtSprite(6, spark, 0);
    return spark;
}

int SpawnBoatSparks(PlayerRec *pp, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z, int16_t ang)
{
    return BigGunSparks(pp->PlayerSprite, sectnum, hitwall, x, y, z, ang);
}

int SpawnTurretSparks(spriterec *sp, int16_t sectnum, int16_t hitwall, int32_t x, int32_t y, int32_t z, int16_t ang)
{
    (void)sp;
    // The turret's sparks carry no owner, so their damage is not tied to a sprite through them.
    return BigGunSparks(-1, sectnum, hitwall, x, y, z, ang);
}

// The uzi's impact: a smoke puff that deals the damage and a spark (ceiling marks them upside down).
static void UziImpact(int16_t owner, const Ray &r, int16_t ang, int16_t mark)
{
    const int16_t smoke = Impact(2146, s_UziSmoke, r.sect, r.x, r.y, r.z, ang, 24, 2, owner);
    if (smoke >= 0) {
        // The mark is 0x8 for a ceiling hit, which draws the sprite upside down, and 0 otherwise.
        sprite[smoke].cstat |= mark;
        HitscanSpriteAdjust(smoke, r.wall);
        if (r.spr >= 0 && Damageable(r.spr)) DoDamage(r.spr, smoke);
    }
    const int16_t spark = Impact(2140, s_UziSpark, r.sect, r.x, r.y, r.z, ang, 24, 2, owner);
    if (spark >= 0) {
        Plain(spark);
        sprite[spark].cstat |= mark;
        HitscanSpriteAdjust(spark, r.wall);
    }
    Ricochet(spark);
}

// The riot gun's impact: its smoke deals the damage.
static void ShotgunImpact(PlayerRec *pp, const Ray &r, int16_t ang)
{
    // With no free sprite for the smoke this is -1, and the pellet does no damage.
    const int16_t smoke = SpawnShotgunSparks(pp, r.sect, r.wall, r.x, r.y, r.z, ang);
    if (smoke >= 0 && r.spr >= 0 && Live(r.spr) && Damageable(r.spr)) DoDamage(r.spr, smoke);
}

// ---------------------------------------------------------------------------------------------------------------
// The player's uzi and riot gun

// The trash can's lid opens when a bullet strikes it; the sound plays at the can or at the shooter.
static void HitTrashCan(int16_t can, PlayerRec *soundat)
{
    if (soundat) SoundAtPlayer(416, soundat, 0);
    else SoundAtSprite(416, can, 0);
    UserRec *u = User[can];
    // The lid reacts only once its wait has run out, so a burst of bullets plays the sound each
    // time but does not restart the opening.
    if (u->WaitTics < 1) {
        u->WaitTics = 240;
        ChangeState(can, s_TrashCanPain);
    }
}

// A ray's hit as the uzi and the riot gun take it (riot: the pellet's differences); the ray's vector is carried
// on through water surfaces.
static void PlayerRayHit(PlayerRec *pp, Ray r, int16_t ang, int32_t zvect, bool riot)
{
    const int16_t id = IdOf(pp->PlayerSprite);
    int16_t mark = 0;
    if (r.spr < 0 && r.wall < 0) {
        if (NearCeiling(r)) {
            // Moves the impact 4096 z units down from the ceiling, so that it is not drawn inside
            // it. The ray is passed by value, so this changes a local copy.
            r.z += 4096;
            if (SkyCeiling(r.sect)) return;
            // The ceiling of such an underwater sector is the water's surface. If WarpToSurface
            // finds the place above, the shot goes on from there with the same vector; otherwise
            // it ends without an impact.
            if (sector[r.sect].extra & 0x300) {
                if (WarpToSurface(&r.sect, &r.x, &r.y, &r.z))
                    ContinueHitscan(pp, r.sect, r.x, r.y, r.z, ang, Cos(ang), Sin(ang), zvect);
                return;
            }
            if (!riot) mark = 0x8;
        } else if (NearWaterFloor(r)) {
            SpawnSplashXY(r.x, r.y, r.z, r.sect);
            // The splash is made in either case. Only a sector with this bit lets the shot go on
            // below, and the return ends it in the water elsewhere.
            if ((sector[r.sect].extra & 0x80) && WarpToUnderwater(&r.sect, &r.x, &r.y, &r.z))
                ContinueHitscan(pp, r.sect, r.x, r.y, r.z, ang, Cos(ang), Sin(ang), zvect);
            return;
        }
    }
    if (r.wall >= 0) {
        if (ThroughSkyOpening(r.wall, r.z)) return;
        if (wall[r.wall].lotag == 307) {
            // A wall tagged 307 breaks and takes the bullet, so neither a hole nor sparks follow.
            HitBreakWall(r.wall, r.x, r.y, r.z, ang, id);
            return;
        }
        QueueHole(ang, r.sect, r.wall, r.x, r.y, r.z);
    }
    if (r.spr >= 0) {
        spriterec *hp = &sprite[r.spr];
        if (IdOf(r.spr) == 2540) HitTrashCan(r.spr, riot ? pp : nullptr);
        // The weapon sprite is -1 because a ray has none, so the gun is named by its weapon number
        // instead.
        if (hp->lotag == 257 && MissileHitMatch(-1, riot ? WPN_SHOTGUN : WPN_UZI, r.spr)) return;
        if (hp->extra & 0x2000) {
            // A pellet always ends at a breakable sprite. An uzi bullet ends there only if
            // HitBreakSprite reports true; otherwise it is treated like a hit on a normal sprite.
            if (riot) {
                HitBreakSprite(r.spr, 0);
                return;
            }
            if (HitBreakSprite(r.spr, 0)) return;
        }
        if (BulletHitSprite(pp->SpriteP, r.spr, r.sect, r.wall, r.x, r.y, r.z, riot ? 2147 : 0)) return;
        // A switch does not swallow the shot, so smoke and sparks still appear on it.
        if (TaggedWallSprite(hp)) ShootableSwitch(r.spr);
    }
    if (riot) ShotgunImpact(pp, r, ang);
    else UziImpact(pp->PlayerSprite, r, ang, mark);
}

int InitUzi(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    // One fire sound per 20 clock counts at most; a clock that went back (a new level) starts over.
    if (uziclock > totalclock) {
        // This also covers a clock set back to an earlier time: without it the difference would
        // stay negative and the gun silent until the clock caught up.
        uziclock = totalclock;
        SoundAtPlayer(5, pp, 12);
    } else if (totalclock - uziclock > 20) {
        SoundAtPlayer(5, pp, 12);
        uziclock = totalclock;
    }
    pu->PauseTics = 128;
    // About four shots in ten (400 of 1024) get a visible tracer.
    if ((krand1() & 1023) < 400) InitTracerUzi(pp);

    const int32_t z = pp->PosZ + pp->ViewBobZ;
    // zvect and ang are both input and output: they go in as the gun's height and 32 and, when a
    // target is found, are used as the slope and angle toward it.
    int32_t zvect = z;
    int16_t ang = 32;
    if (WeaponAutoAimHitscan(pp->SpriteP, &zvect, &ang, 0) != -1) {
        ang = NormAngle(ang + RandomRange(24) - 12);
        zvect += RandomRange(10000) - 5000;
    } else {
        ang = NormAngle(pp->Ang + RandomRange(24) - 12);
        // Without a target the slope follows the view: Horiz 100 is level and each step above it
        // tilts the shot up by 2000. With Horiz 110 the base is -20000, scattered by 12000 either
        // way.
        zvect = (100 - pp->Horiz) * 2000 - 12000 + RandomRange(24000);
    }
    const Ray r = Trace(pp->PosX, pp->PosY, z, pp->Sector, Cos(ang), Sin(ang), zvect);
    if (r.sect < 0) return 0;
    SetVisHigh();
    PlayerRayHit(pp, r, ang, zvect, false);
    return 0;
}

int InitShotgun(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    SoundAtPlayer(12, pp, 12);
    pu->PauseTics = 128;
    // The automatic load is spent one per shot, only in mode 1, and stops at zero.
    if (pp->WpnShotgunAuto && pp->WpnShotgunType == 1) pp->WpnShotgunAuto--;

    const int32_t z = pp->PosZ + pp->ViewBobZ;
    int32_t zvect = z;
    int16_t ang = 64;
    if (WeaponAutoAimHitscan(pp->SpriteP, &zvect, &ang, 0) == -1) {
        zvect = (100 - pp->Horiz) * 2000;
        ang = pp->Ang;
    }
    // The aim is found once and the pellets scatter around it. Each has its own ray and its own
    // hit, so one blast can strike several targets.
    for (int pellet = 0; pellet < 12; pellet++) {
        int32_t nz;
        int16_t na;
        if (pp->WpnShotgunType == 1) {
            // The wide spread of mode 1: about -30 to +39 angle units sideways. The vertical
            // offsets run from -16640 to about +34560 and so lean downward, as z grows downward.
            nz = zvect + RandomRange(51200) - 16640;
            na = NormAngle(ang + RandomRange(70) - 30);
        } else {
            nz = zvect + RandomRange(30720) - 11520;
            na = NormAngle(ang + RandomRange(30) - 15);
        }
        const Ray r = Trace(pp->PosX, pp->PosY, z, pp->Sector, Cos(na), Sin(na), nz);
        // A pellet whose ray ended in no sector is skipped, and the rest still fly.
        if (r.sect < 0) continue;
        SetVisHigh();
        PlayerRayHit(pp, r, na, nz, true);
    }
    DoPlayerBeginRecoil(pp, 12);
    return 0;
}

int ContinueHitscan(PlayerRec *pp, int16_t sectnum, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t xvect,
                    int32_t yvect, int32_t zvect)
{
    // Carries a shot on after it crossed a water surface. There is no warp in this function, so a
    // shot passes through water once at most.
    if (!PlayerReady(pp)) return 0;
    Ray r = Trace(x, y, z, sectnum, xvect, yvect, zvect);
    if (r.sect < 0) return 0;
    // A floor hit is not singled out here and runs on to the plain impact at the end.
    if (r.spr < 0 && r.wall < 0 && NearCeiling(r)) {
        r.z += 4096;
        if (SkyCeiling(r.sect)) return 0;
    }
    if (r.wall >= 0) {
        if (ThroughSkyOpening(r.wall, r.z)) return 0;
        if (wall[r.wall].lotag == 307) {
            HitBreakWall(r.wall, r.x, r.y, r.z, ang, IdOf(pp->PlayerSprite));
            return 0;
        }
        QueueHole(ang, r.sect, r.wall, r.x, r.y, r.z);
    }
    if (r.spr >= 0) {
        spriterec *hp = &sprite[r.spr];
        if (hp->lotag == 257 && MissileHitMatch(-1, WPN_SHOTGUN, r.spr)) return 0;
        if (hp->extra & 0x2000) {
            HitBreakSprite(r.spr, 0);
            return 0;
        }
        if (BulletHitSprite(pp->SpriteP, r.spr, r.sect, r.wall, r.x, r.y, r.z, 0)) return 0;
        if (TaggedWallSprite(hp)) ShootableSwitch(r.spr);
    }
    // The second leg ends in the riot gun's smoke and sparks, also when PlayerRayHit sent an uzi
    // bullet here.
    ShotgunImpact(pp, r, ang);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The rail gun's EMP shot

int InitEMP(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    SoundAtPlayer(269, pp, 12);
    InitTracerUzi(pp);

    const int32_t z = pp->PosZ + pp->ViewBobZ;
    int32_t zvect = z;
    int16_t ang = 64;
    if (WeaponAutoAimHitscan(pp->SpriteP, &zvect, &ang, 0) == -1) {
        zvect = (100 - pp->Horiz) * 2000;
        ang = pp->Ang;
    }
    Ray r = Trace(pp->PosX, pp->PosY, z, pp->Sector, Cos(ang), Sin(ang), zvect);
    if (r.sect < 0) return 0;
    // The burst is spawned at the hit point before the hit is sorted out, so floors, ceilings and
    // walls show one too. The steps below move it, attach it or remove it.
    const int16_t burst = SpawnSprite(STAT_MISSILE, 2058, s_EMPBurst, r.sect, r.x, r.y, r.z, ang, 0);
    if (burst >= 0) {
        User[burst]->WaitTics = 840;
        sprite[burst].shade = -127;
        SetOwner(pp->PlayerSprite, burst);
        sprite[burst].cstat |= 0x80;
        sprite[burst].clipdist = 2;
    }
    SetVisHigh();

    if (r.spr < 0 && r.wall < 0) {
        if (NearCeiling(r)) r.z += 4096;
        else if (NearWaterFloor(r)) SpawnSplashXY(r.x, r.y, r.z, r.sect);
        // Nothing to stick to: the burst stays at the floor or ceiling point and burns out there.
        return 0;
    }
    if (r.wall >= 0) {
        if (ThroughSkyOpening(r.wall, r.z)) return 0;
        if (burst >= 0) HitscanSpriteAdjust(burst, r.wall);
        if (wall[r.wall].lotag == 307) {
            HitBreakWall(r.wall, r.x, r.y, r.z, ang, pu->ID);
            return 0;
        }
        // A ray that met a plain wall is done; the code below needs a valid sprite number.
        if (r.spr < 0) return 0;
    }
    spriterec *hp = &sprite[r.spr];
    if (hp->lotag == 257 && MissileHitMatch(-1, WPN_UZI, r.spr)) return 0;
    if (hp->extra & 0x2000) HitBreakSprite(r.spr, 0);
    if (!BulletHitSprite(pp->SpriteP, r.spr, r.sect, r.wall, r.x, r.y, r.z, 0) && TaggedWallSprite(hp))
        ShootableSwitch(r.spr);
    // Breaking or damaging the sprite may have removed it, so it is checked again before anything
    // is attached to it.
    if (burst < 0 || !Live(r.spr)) return 0;
    // The burst sticks to a player or enemy, stays on a wall or floor sprite, and is gone from anything else.
    if (hp->extra & 0x800) {
        SetAttach(r.spr, burst);
        // The height difference that DoEMPBurst subtracts again. With the target at z 20000 and
        // the burst at 12000 this is 8000, and a target that drops to 24000 carries the burst to
        // 16000.
        User[burst]->SaveZ = hp->z - sprite[burst].z;
        if (RandomRange(1000) > 500) PlayerSound(346, &pp->PosX, &pp->PosY, &pp->PosZ, 9, pp);
    } else if (!(hp->cstat & 0x30)) {
        // Bits 0x10 and 0x20 mark wall- and floor-aligned sprites, flat surfaces where the burst
        // can remain. On an upright object it would hang in the air.
        KillSprite(burst);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Tracers

// A tracer at the point: invisible until its first move shows it.
static int16_t Tracer(int16_t sect, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t owner, int16_t weaponnum)
{
    const int16_t t = SpawnSprite(STAT_MISSILE, 0, s_Tracer, sect, x, y, z, ang, 1200);
    if (t < 0) return -1;
    spriterec *tp = &sprite[t];
    UserRec *tu = User[t];
    tp->hitag = 9999;
    tp->xrepeat = tp->yrepeat = 10;
    tp->shade = -40;
    tp->zvel = 0;
    if (owner >= 0) SetOwner(owner, t);
    tu->Radius = 50;
    tu->WeaponNum = (int8_t)weaponnum;
    // 0x8000 hides the sprite and 0x80 centres it.
    tp->cstat |= 0x8080;
    return t;
}

static void TracerVector(int16_t t)
{
    spriterec *tp = &sprite[t];
    UserRec *tu = User[t];
    // Turns the sprite's speed and angle into its step per move. It has to run after the last
    // change to ang, xvel or zvel, because the step does not follow them afterwards.
    tu->xchange = (int32_t)(((int64_t)tp->xvel * Cos(tp->ang)) >> 14);
    tu->ychange = (int32_t)(((int64_t)tp->xvel * Sin(tp->ang)) >> 14);
    tu->zchange = tp->zvel;
}

static bool UnderWater(int16_t sect) { return sect >= 0 && sect < numsectors && (sector[sect].extra & 0x300); }

// zvel is a 16-bit field. A steep aim could exceed it, and without the clamp the value would wrap
// and send the tracer the opposite way.
static int16_t ClampZvel(int64_t v) { return (int16_t)std::clamp<int64_t>(v, -32768, 32767); }

int InitTracerUzi(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    // The start height follows the view, 72 z units per step of Horiz: level aim starts 2048 below
    // the eye, and Horiz 120 starts at 2048 - 1440 = 608.
    const int16_t t = Tracer(pp->Sector, pp->PosX, pp->PosY, pp->PosZ + 2048 + (100 - pp->Horiz) * 72, pp->Ang,
                             pp->PlayerSprite, User[pp->PlayerSprite]->WeaponNum);
    if (t < 0) return 0;
    spriterec *tp = &sprite[t];
    UserRec *tu = User[t];
    tp->clipdist = 8;
    tu->CeilingDist = tu->FloorDist = 768;
    // The shooter's body must not stop its own tracer on the way out of the gun.
    const uint8_t oclip = pp->SpriteP->clipdist;
    // The old value is put back on both ways out, after the failed placement and after the normal
    // one. A new early return in between would have to do the same.
    pp->SpriteP->clipdist = 0;
    int32_t lateral = 800;
    // With two uzis the shifted draw is 0 or 1 at even odds, so the tracer leaves from the left or
    // the right gun at random.
    if ((pp->Flags & P_TWO_UZI) && pp->WpnUziType == 0) lateral = ((krand1() & 0x1FF) >> 8) ? -800 : 800;
    // A quarter turn makes the sideways shift run across the line of fire; the angle is turned
    // back right after it.
    tp->ang = NormAngle(tp->ang + 512);
    HelpMissileLateral(t, lateral);
    tp->ang = NormAngle(tp->ang - 512);
    // A nonzero result means the tracer could not be brought to its start point, so it is dropped
    // without a trace.
    if (MissileSetPos(t, DoTracerStart, 800)) {
        pp->SpriteP->clipdist = oclip;
        KillSprite(t);
        return 0;
    }
    // The start speed of 1200 gives 150 per step of Horiz, so Horiz 110 makes zvel -1500, upward.
    // WeaponAutoAim below gets the tracer with this as its starting course.
    tp->zvel = ClampZvel((int64_t)(100 - pp->Horiz) * (tp->xvel / 8));
    pp->SpriteP->clipdist = oclip;
    WeaponAutoAim(pp->SpriteP, t, 32, 0);
    tp->ang = NormAngle(tp->ang + RandomRange(30) - 15);
    TracerVector(t);
    if ((pp->Flags & P_DIVING) || UnderWater(tp->sectnum)) tu->Flags |= U_UNDERWATER;
    return 0;
}

static int16_t GunTracer(int16_t gun, int16_t owner, int32_t dz)
{
    const spriterec *gp = &sprite[gun];
    const int16_t t = Tracer(gp->sectnum, gp->x, gp->y, gp->z + dz, gp->ang, owner, 0);
    if (t < 0) return -1;
    sprite[t].clipdist = 2;
    User[t]->CeilingDist = User[t]->FloorDist = 256;
    // Tracer was given weapon number 0; a gun that has a user record passes on its own.
    if (const UserRec *gu = LiveUser(gun)) User[t]->WeaponNum = gu->WeaponNum;
    return t;
}

int InitTracerTurret(int16_t gun, int16_t owner, int32_t horiz)
{
    if (!Live(gun)) return 0;
    const int16_t t = GunTracer(gun, owner, (100 - horiz) * 72);
    if (t < 0) return 0;
    spriterec *tp = &sprite[t];
    tp->zvel = ClampZvel((int64_t)(tp->xvel / 8) * (100 - horiz));
    WeaponAutoAim(&sprite[gun], t, 32, 0);
    tp->ang = NormAngle(tp->ang + RandomRange(30) - 15);
    TracerVector(t);
    if (UnderWater(tp->sectnum)) User[t]->Flags |= U_UNDERWATER;
    return 0;
}

int InitTracerAutoTurret(int16_t gun, int16_t owner, int32_t xchange, int32_t ychange, int32_t zchange)
{
    if (!Live(gun)) return 0;
    const int16_t t = GunTracer(gun, owner, 0);
    if (t < 0) return 0;
    UserRec *tu = User[t];
    // Takes a ready-made step instead of working one out from the angle. InitTurretMgun passes its
    // ray's vector divided by 16, so the tracer flies along the line of the shot.
    tu->xchange = xchange, tu->ychange = ychange, tu->zchange = zchange;
    if (UnderWater(sprite[t].sectnum)) tu->Flags |= U_UNDERWATER;
    return 0;
}

int DoUziBullet(int16_t spritenum) { return DoTracer(spritenum); }

// ---------------------------------------------------------------------------------------------------------------
// Guns of sector objects

// The object's guns: the sprites on the gun list among its first slots, up to the list's end.
template <typename F> static void ForEachGun(SECTOR_OBJECT *sop, F &&fire)
{
    // The slot limit is tested before the entry is read, so a full list without a closing -1 does
    // not run past it.
    for (int i = 0; i < SO_GUN_SLOTS && sop->sp_num[i] != -1; i++) {
        const int16_t s = sop->sp_num[i];
        if (!Live(s) || sprite[s].statnum != STAT_SO_SHOOT_POINT) continue;
        // The callback decides about the rest: false ends the volley, true goes on to the next
        // gun.
        if (!fire(s)) return;
    }
}

int InitSobjGun(PlayerRec *pp)
{
    SECTOR_OBJECT *sop = pp->SectObjControl;
    if (!sop || !PlayerReady(pp)) return 0;
    bool first = true;
    ForEachGun(sop, [&](int16_t s) {
        spriterec *sp = &sprite[s];
        if (sp->lotag) {
            DoMatchEverything(pp, sp->lotag, -1);
            if (sp->extra & 0x40) sp->lotag = 0;  // a one-time trigger
        }
        // A gun set to 255 ends the volley, yet its tag has already been set off above, so such a
        // point can work as a pure trigger.
        if (sp->clipdist == 255) return false;
        if (first) {
            first = false;
            // The sound belongs to the volley, not the gun: only the first gun that gets this far
            // can start it.
            if (sp->yvel) DoSoundSpotMatch(sp->yvel, 1);
        }
        int16_t delay;
        switch (sp->clipdist) {
        case 0:
        case 32:
            SpawnVis(s, -1, -1, -1, -1, 8);
            SpawnBigGunFlames(s, pp->PlayerSprite, sop);
            SetGunQuake(s);
            InitTankShell(s, pp);
            delay = 80;
            break;
        case 1:
            SpawnVis(s, -1, -1, -1, -1, 32);
            // The negated sprite number tells SpawnBigGunFlames this case from the big gun above,
            // which passes it plain.
            SpawnBigGunFlames((int16_t)-s, pp->PlayerSprite, sop);
            InitSobjMachineGun(s, pp);
            delay = 10;
            break;
        case 2:
            SpawnVis(s, -1, -1, -1, -1, 32);
            InitTurretLaser(s, pp);
            delay = 120;
            break;
        case 3:
            SpawnVis(s, -1, -1, -1, -1, 32);
            InitTurretRail(s, pp);
            delay = 120;
            break;
        case 4:
            SpawnVis(s, -1, -1, -1, -1, 32);
            InitTurretFireball(s, pp);
            delay = 20;
            break;
        case 5:
            SpawnVis(s, -1, -1, -1, -1, 32);
            InitTurretRocket(s, pp);
            delay = 100;
            break;
        case 6:
            SpawnVis(s, -1, -1, -1, -1, 32);
            InitTurretMicro(s, pp);
            delay = 100;
            break;
        default: return true;
        }
        // A gun's own xvel overrides the default pause. Each gun writes the same field, so after a
        // volley the pause of the last one fired counts.
        pp->FirePause = sp->xvel ? sp->xvel : delay;
        return true;
    });
    return 0;
}

// A gun's hit on a floor or ceiling: false when it ends the shot (sky, water).
static bool GunFloorHit(Ray &r)
{
    if (NearCeiling(r)) {
        // The ray comes by reference, so the caller sees the lowered point and places its sparks
        // there.
        r.z += 4096;
        if (SkyCeiling(r.sect)) return false;
    } else if (NearWaterFloor(r)) {
        SpawnSplashXY(r.x, r.y, r.z, r.sect);
        return false;
    }
    return true;
}

int InitSobjMachineGun(int16_t gun, PlayerRec *pp)
{
    if (!Live(gun) || !PlayerReady(pp)) return 0;
    spriterec *gp = &sprite[gun];
    SoundAtPlayer(145, pp, 12);
    // About one shot in five (200 of 1024) shows a tracer.
    if ((krand1() & 1023) < 200) InitTracerTurret(gun, pp->PlayerSprite, pp->Horiz);
    int32_t zvect = gp->z;
    int16_t ang = 64;
    if (WeaponAutoAimHitscan(gp, &zvect, &ang, 0) != -1) {
        zvect += RandomRange(7680) - 3840;
    } else {
        ang = gp->ang;
        // Horiz is held at 75 or more, which limits the downward slope to 50000 before the scatter
        // of about 10240 either way.
        zvect = (100 - std::max<int32_t>(pp->Horiz, 75)) * 2000 - 10240 + RandomRange(20480);
    }
    Ray r = Trace(gp->x, gp->y, gp->z, gp->sectnum, Cos(ang), Sin(ang), zvect);
    if (r.sect < 0) return 0;
    if (r.spr < 0 && r.wall < 0 && !GunFloorHit(r)) return 0;
    if (r.spr >= 0) {
        spriterec *hp = &sprite[r.spr];
        if (hp->lotag == 257) {
            const int16_t spark = SpawnBoatSparks(pp, r.sect, r.wall, r.x, r.y, r.z, ang);
            if (spark >= 0) {
                // The flag must be on the spark before MissileHitMatch, which gets the spark as
                // its weapon sprite and takes the weapon number from it.
                User[spark]->Flags2 |= U2_OBJECT_WEAPON;
                MissileHitMatch(spark, -1, r.spr);
            }
            // A trigger sprite ends the shot whether or not its match went off.
            return 0;
        }
        if (hp->extra & 0x2000) {
            HitBreakSprite(r.spr, 0);
            return 0;
        }
        if (BulletHitSprite(pp->SpriteP, r.spr, r.sect, r.wall, r.x, r.y, r.z, 0)) return 0;
        if (TaggedWallSprite(hp)) ShootableSwitch(r.spr);
    }
    const int16_t spark = SpawnBoatSparks(pp, r.sect, r.wall, r.x, r.y, r.z, ang);
    // Here the spark deals the damage, as BigGunSparks hands back the spark.
    if (spark >= 0 && r.spr >= 0 && Live(r.spr) && Damageable(r.spr)) DoDamage(r.spr, spark);
    return 0;
}

int InitTurretMgun(SECTOR_OBJECT *sop)
{
    if (!sop) return 0;
    PlaySound(145, &sop->xmid, &sop->ymid, &sop->zmid, 12);
    ForEachGun(sop, [&](int16_t gun) {
        spriterec *gp = &sprite[gun];
        int32_t zvect = gp->z;
        // An object with an Animator is given a far wider value for the target search, 512 against
        // 64.
        int16_t ang = sop->Animator ? 512 : 64;
        const int16_t target = WeaponAutoAimHitscan(gp, &zvect, &ang, 0);
        if (target == -1) {
            // No one to aim at: straight out of the gun, level.
            ang = gp->ang;
            zvect = 0;
        } else if (sop->Animator) {
            const int32_t d = std::abs(GetDeltaAngle(ang, gp->ang));
            // The target is more than 128 units off the barrel, so this gun holds its fire, and
            // false keeps the guns after it from firing too.
            if (d > 128) return false;
            // On target within 24 units the shots scatter widely in height. From 25 to 128 they
            // are aimed at the feet instead. Both fire along the barrel and not at the target: a
            // gun at 1000 with the target at 1100 still shoots near 1000.
            if (d <= 24) {
                zvect += RandomRange(30720) - 15360;
                ang = NormAngle(gp->ang + (krand1() & 63) - 32);
            } else {
                WeaponHitscanShootFeet(gp, &sprite[target], &zvect);
                ang = NormAngle(gp->ang + (krand1() & 31) - 16);
            }
        } else {
            zvect += RandomRange(7680) - 3840;
        }
        const int32_t xvect = Cos(ang), yvect = Sin(ang);
        Ray r = Trace(gp->x, gp->y, gp->z, gp->sectnum, xvect, yvect, zvect);
        // The tracer is made before the ray's result is checked, so a shot that ends nowhere can
        // still be seen.
        if ((krand1() & 1023) < 400) InitTracerAutoTurret(gun, -1, xvect >> 4, yvect >> 4, zvect >> 4);
        if (r.sect < 0) return true;
        if (r.spr < 0 && r.wall < 0 && !GunFloorHit(r)) return true;
        if (r.wall >= 0) {
            // A shot out into the sky ends the whole volley, unlike the other outcomes here, which
            // go on to the next gun.
            if (ThroughSkyOpening(r.wall, r.z)) return false;
            if (wall[r.wall].lotag == 307) {
                HitBreakWall(r.wall, r.x, r.y, r.z, ang, 0);
                return true;
            }
            QueueHole(ang, r.sect, r.wall, r.x, r.y, r.z);
        }
        if (r.spr >= 0) {
            spriterec *hp = &sprite[r.spr];
            if (hp->lotag == 257 && MissileHitMatch(-1, WPN_UZI, r.spr)) return true;
            if (hp->extra & 0x2000) {
                HitBreakSprite(r.spr, 0);
                return true;
            }
            // The gun's sprite is passed as the shooter, so the damage smoke belongs to the gun.
            if (BulletHitSprite(gp, r.spr, r.sect, r.wall, r.x, r.y, r.z, 0)) return true;
            if (TaggedWallSprite(hp)) ShootableSwitch(r.spr);
        }
        const int16_t spark = SpawnTurretSparks(gp, r.sect, r.wall, r.x, r.y, r.z, ang);
        if (spark >= 0 && r.spr >= 0 && Live(r.spr) && Damageable(r.spr)) DoDamage(r.spr, spark);
        return true;
    });
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The enemies' uzis

static bool ArmedCivilian(int16_t id) { return id == 5023 || id == 5032 || id == 4594; }

int InitEnemyUzi(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->PauseTics = 128;
    // Setting the sprite to its own position makes the engine look up its sector again, so the ray
    // starts from the right one.
    setspritez(spritenum, sp->x, sp->y, sp->z);
    // z is taken at the feet, so three quarters of the height up is about where the gun is held.
    // The kind 5426 is measured down from its top instead.
    const int32_t z = u->ID == 5426 ? SpriteTop(sp) + 5120 : sp->z - SpriteHeight(sp) * 3 / 4;
    int32_t zvect = z;
    int16_t ang = 0;
    if (AimHitscanToTarget(sp, &zvect, &ang, 200) == -1) {
        // With no target in line, half the attempts fire nothing. The others shoot level, within
        // 64 units either side of the facing.
        if ((krand1() & 1023) < 512) return 0;
        zvect = 0;
        ang = NormAngle(sp->ang - 64 + (krand1() & 127));
    } else {
        // The enemy turns to the exact aim, and the scatter below bends only the ray, so its body
        // does not jitter.
        sp->ang = ang;
        ang = NormAngle(ang + RandomRange(24) - 12);
        zvect += RandomRange(10240) - 5120;
    }
    const Ray r = Trace(sp->x, sp->y, z, sp->sectnum, Cos(ang), Sin(ang), zvect);
    if (r.sect < 0) return 0;
    if (((krand1() & 0x3FFF) >> 4) > 700) InitShell(spritenum, ArmedCivilian(u->ID) ? -3 : -2);
    // One counter serves all enemies, so with several firing it is every fourth shot among them
    // that is heard, not every fourth of each.
    alternate = (int16_t)((alternate + 1) & 3);
    if (alternate == 0) {
        const uint8_t pal = sp->pal;
        SoundAtSprite(pal == 17 || pal == 19 || pal == 21 || pal == 24 ? 319 : 93, spritenum, 0);
    }
    if (r.wall >= 0) {
        if (ThroughSkyOpening(r.wall, r.z)) return 0;
        if (wall[r.wall].lotag == 307) {
            HitBreakWall(r.wall, r.x, r.y, r.z, ang, u->ID);
            return 0;
        }
        QueueHole(ang, r.sect, r.wall, r.x, r.y, r.z);
    }
    // There is no floor, ceiling or water test here, so such a hit goes straight on to the smoke
    // and sparks below.
    if (r.spr >= 0 && BulletHitSprite(sp, r.spr, r.sect, r.wall, r.x, r.y, r.z, 0)) return 0;
    // A zombie's shots count for the one who raised it.
    const int16_t credit = u->ID == 1095 ? sp->owner : spritenum;
    // This first puff deals no direct damage here; it carries the credit and a wait of 63. The
    // second puff below is the one passed to DoDamage.
    const int16_t first = Impact(2148, s_UziSmoke, r.sect, r.x, r.y, r.z, ang, 24, 8, credit);
    if (first >= 0) User[first]->WaitTics = 63;
    const int16_t smoke = Impact(2146, s_UziSmoke, r.sect, r.x, r.y, r.z, ang, 24, 2, spritenum);
    if (smoke >= 0) {
        HitscanSpriteAdjust(smoke, r.wall);
        if (r.spr >= 0 && Live(r.spr) && Damageable(r.spr)) DoDamage(r.spr, smoke);
    }
    const int16_t spark = Impact(2140, s_UziSpark, r.sect, r.x, r.y, r.z, ang, 24, 2, spritenum);
    if (spark >= 0) {
        User[spark]->spal = 0;
        HitscanSpriteAdjust(spark, r.wall);
    }
    Ricochet(spark);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// State tables

// clang-format off
#define S(t, i, p, tics, anim) {p, tics, anim, &t[i + 1]}
// The closing row points to itself, so nothing follows it; DoSuicide is its step function and ends
// the sprite.
#define END(t, i, p) {p, 100, DoSuicide, &t[i]}
// A spark flashes out over its five frames and is gone; the strong spark lingers a little longer.
const StateRec s_UziSpark[6] = {
    S(s_UziSpark, 0, 2140, 3, nullptr), S(s_UziSpark, 1, 2141, 3, nullptr), S(s_UziSpark, 2, 2142, 3, nullptr),
    S(s_UziSpark, 3, 2143, 3, nullptr), S(s_UziSpark, 4, 2144, 3, nullptr), END(s_UziSpark, 5, 2144),
};
// The same pictures at 5 tics each instead of 3, so the flash lasts 25 tics and not 15.
const StateRec s_UziPowerSpark[6] = {
    S(s_UziPowerSpark, 0, 2140, 5, nullptr), S(s_UziPowerSpark, 1, 2141, 5, nullptr),
    S(s_UziPowerSpark, 2, 2142, 5, nullptr), S(s_UziPowerSpark, 3, 2143, 5, nullptr),
    S(s_UziPowerSpark, 4, 2144, 5, nullptr), END(s_UziPowerSpark, 5, 2144),
};
// A bullet that flies as a tracer on the tracer's frames.
const StateRec s_UziBullet[6] = {
    {3201, 6, DoUziBullet, &s_UziBullet[1]}, {3202, 6, DoUziBullet, &s_UziBullet[2]},
    {3203, 6, DoUziBullet, &s_UziBullet[3]}, {3204, 6, DoUziBullet, &s_UziBullet[4]},
    {3205, 6, DoUziBullet, &s_UziBullet[5]}, {3206, 6, DoUziBullet, &s_UziBullet[0]},
};
#undef S
#undef END
// clang-format on
