// The player's launchers and auto aim: the shots the weapons in hand fire at their firing frames.
#include "playerlaunch.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "mathutil.h"

#include "gamebase.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "break.h"
#include "track.h"
#include "grenade.h"
#include "weaponint.h"

#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// Auto aim

// A player who turned auto aim off never aims; actors and guns always do.
static bool AimAllowed(const spriterec *sp)
{
    // The sprite's index comes from pointer subtraction, so sp must point into the sprite array. A
    // shooter without a live user record passes the test, because the negation refuses just the
    // one case of a player with P_AUTO_AIM off.
    const UserRec *u = LiveUser((int16_t)(sp - sprite));
    return !(u && u->PlayerP && !(u->PlayerP->Flags & P_AUTO_AIM));
}

// The z velocity toward the target's body from the missile, by how far above or below its top it flies.
static int16_t WeaponAutoAimPick(spriterec *sp, int16_t Missile, int16_t ang, int mode, int32_t *zvel)
{
    // Both early exits leave the missile's angle, its Goal and *zvel untouched, so on -1 the
    // caller still has the straight shot it set up.
    if (!AimAllowed(sp)) return -1;
    const int16_t hp = DoPickTarget(sp, (uint32_t)ang, mode);
    if (hp < 0) return -1;
    spriterec *wp = &sprite[Missile];
    const spriterec *tp = &sprite[hp];
    MarkTarget(hp);
    // DoRocket later reads this Goal to time the beeps of a heat-seeking rocket.
    User[Missile]->Goal = hp;
    // The angle is taken from the missile's own place, not the shooter's, since most launchers
    // have already shifted the missile sideways.
    wp->ang = NORM_ANGLE(getangle(tp->x - wp->x, tp->y - wp->y));
    const int32_t dist = FindDistance2D(tp->x - wp->x, tp->y - wp->y);
    // Standing on the target would divide by zero below. The target is still reported, with *zvel
    // as it came in.
    if (dist == 0) return hp;
    const int32_t h = SpriteHeight(tp), top = SpriteTop(tp);
    const int32_t d = wp->z - top;
    // z grows downward, so a negative d means the missile is above the target's top. From more
    // than 12800 above it aims at mid-body, from more than 12800 below at an eighth under the top,
    // otherwise at a quarter. With xvel 1350, a distance of 6750 and an aim point 2560 lower, the
    // z speed is 1350 * 2560 / 6750 = 512.
    const int32_t aim = d < -12800 ? top + (h >> 1) : d > 12800 ? top + (h >> 3) : top + (h >> 2);
    *zvel = (int32_t)((int64_t)wp->xvel * (aim - wp->z) / dist);
    return hp;
}

int16_t WeaponAutoAim(spriterec *sp, int16_t Missile, int16_t ang, int mode)
{
    // The pick works on a 32-bit copy, which is narrowed into the sprite only when a target was
    // found. Without one the missile keeps the z speed its launcher gave it.
    int32_t zv = sprite[Missile].zvel;
    const int16_t hp = WeaponAutoAimPick(sp, Missile, ang, mode, &zv);
    if (hp >= 0) sprite[Missile].zvel = (int16_t)zv;
    return hp;
}

int16_t WeaponAutoAimZvel(spriterec *sp, int16_t Missile, int32_t *zvel, int16_t ang, int mode)
{
    // Here the result stays 32 bits wide in the caller's variable and the missile's own zvel is
    // not written; its angle and Goal still change.
    return WeaponAutoAimPick(sp, Missile, ang, mode, zvel);
}

// The z component of a ray along ang from (x, y, z) that meets the aim point above (tx, ty).
static void HitscanSlope(int32_t x, int32_t y, int32_t tx, int32_t ty, int16_t ang, int32_t aim, int32_t z,
                         int32_t *out)
{
    // The ray is (Cos(ang), Sin(ang), *out), so its z part relates to the height difference as
    // Cos(ang) does to the x difference. With no x difference that would divide by zero, so the y
    // axis is used, and a point straight above or below gives 0.
    if (tx == x) {
        *out = ty == y ? 0 : (int32_t)((int64_t)Sin(ang) * (aim - z) / (ty - y));
    } else {
        *out = (int32_t)((int64_t)Cos(ang) * (aim - z) / (tx - x));
    }
}

int16_t WeaponAutoAimHitscan(spriterec *sp, int32_t *z, int16_t *ang, int mode)
{
    if (!AimAllowed(sp)) return -1;
    // *ang is the search window here and is overwritten with the ray's angle further down, so the
    // pick has to come first.
    const int16_t hp = DoPickTarget(sp, (uint32_t)*ang, mode);
    if (hp < 0) return -1;
    const spriterec *tp = &sprite[hp];
    MarkTarget(hp);
    *ang = NORM_ANGLE(getangle(tp->x - sp->x, tp->y - sp->y));
    const int64_t dx = (int64_t)tp->x - sp->x, dy = (int64_t)tp->y - sp->y;
    if (ksqrt64(dx * dx + dy * dy) == 0) return hp;
    // *z goes in by value as the start height and the same variable receives the slope. A caller
    // that still needs the start height must keep its own copy.
    HitscanSlope(sp->x, sp->y, tp->x, tp->y, *ang, AimPoint(tp), *z, z);
    return hp;
}

int16_t AimHitscanToTarget(spriterec *sp, int32_t *z, int16_t *ang, int32_t z_ratio)
{
    const UserRec *u = LiveUser((int16_t)(sp - sprite));
    if (!u || !u->Target) return -1;
    const int16_t hp = (int16_t)(u->Target - sprite);
    const spriterec *tp = u->Target;
    MarkTarget(hp);
    *ang = NORM_ANGLE(getangle(tp->x - sp->x, tp->y - sp->y));
    const int64_t dx = (int64_t)tp->x - sp->x, dy = (int64_t)tp->y - sp->y;
    const int32_t dist = ksqrt64(dx * dx + dy * dy);
    // This also guards the division by dist in the ratio test below.
    if (dist == 0) return hp;
    HitscanSlope(sp->x, sp->y, tp->x, tp->y, *ang, AimPoint(tp), *z, z);
    // The division drops the remainder: with z_ratio 10 and dist 1000 a slope of 10999 still
    // passes and 11000 fails. By this point *ang and *z have been overwritten, so they are changed
    // even when -1 comes back.
    if (std::abs(*z / dist) > z_ratio) return -1;
    return hp;
}

int WeaponHitscanShootFeet(spriterec *sp, spriterec *hp, int32_t *zvect)
{
    const int16_t ang = NORM_ANGLE(getangle(hp->x - sp->x, hp->y - sp->y));
    const int64_t dx = (int64_t)hp->x - sp->x, dy = (int64_t)hp->y - sp->y;
    if (ksqrt64(dx * dx + dy * dy) == 0) return 0;
    int32_t aim = hp->z + 5120;
    // With 0x80 set the sprite's z is its middle, so half the height is added to get down to the
    // feet. The cast makes the tile's offset byte signed: 0xFE becomes -2, and subtracting -2 *
    // 256 lowers the aim by 512.
    if (hp->cstat & 0x80) aim += (SpriteHeight(hp) >> 1) - ((int8_t)((picanm[hp->picnum] >> 16) & 0xFF) * 256);
    HitscanSlope(sp->x, sp->y, hp->x, hp->y, ang, aim, sp->z, zvect);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Player weapon launchers

static bool PlayerReady(const PlayerRec *pp)
{
    // The launchers use User[PlayerSprite] and SpriteP without further checks, so each of them has
    // to pass this test first.
    return pp->PlayerSprite >= 0 && LiveUser(pp->PlayerSprite) && pp->SpriteP;
}

static bool LaunchUnderwater(const PlayerRec *pp, int16_t sect)
{
    // Either the player is diving or the shot's sector carries one of the 0x300 bits. The range
    // test comes before the array access. Launchers turn the answer into U_UNDERWATER, which the
    // animators read for shrinking, slowing and puffs.
    return (pp->Flags & P_DIVING) || (sect >= 0 && sect < numsectors && (sector[sect].extra & 0x300));
}

// The new shot at the player's eye plus dz, with the player's angle; -1 when no sprite is free.
static int16_t PlayerShot(PlayerRec *pp, int16_t id, const StateRec *state, int16_t stat, int32_t dz, bool bob,
                          int32_t speed)
{
    // z grows downward, so a positive dz starts the shot below the eye. The view bob is added just
    // for those weapons that ask for it.
    const int32_t z = pp->PosZ + dz + (bob ? pp->ViewBobZ : 0);
    const int16_t w = SpawnSprite(stat, id, state, pp->Sector, pp->PosX, pp->PosY, z, pp->Ang, speed);
    if (w < 0) return -1;
    SetOwner(pp->PlayerSprite, w);
    // The shot records the weapon held at launch, so switching weapons while it flies does not
    // change it.
    User[w]->WeaponNum = User[pp->PlayerSprite]->WeaponNum;
    return w;
}

static void Looks(int16_t w, int repeat, int shade, int clip)
{
    spriterec *wp = &sprite[w];
    wp->xrepeat = wp->yrepeat = (uint8_t)repeat;
    wp->shade = (int8_t)shade;
    wp->clipdist = (uint8_t)clip;
}

static void Lateral(int16_t shot, int32_t dist)
{
    if (dist == 0) return;
    spriterec *sp = &sprite[shot];
    // 512 is a quarter of the 2048-unit circle. The shot is turned to its right, slid by dist and
    // turned back, so its place changes but not its heading.
    sp->ang = NORM_ANGLE(sp->ang + 512);
    HelpMissileLateral(shot, dist);
    sp->ang = NORM_ANGLE(sp->ang - 512);
}

// Horiz 100 is level. Looking up to 150 with factor 163 gives (100 - 150) * 163 = -8150, and
// negative z is up.
static int32_t PitchZvel(const PlayerRec *pp, int32_t factor) { return (100 - pp->Horiz) * factor; }

// The rocket family: rocket, bunny rocket and nuke share everything but their look and their warhead.
enum RocketKind { ROCKET_PLAIN, ROCKET_BUNNY, ROCKET_NUKE };

static int LaunchRocket(PlayerRec *pp, RocketKind kind)
{
    UserRec *pu = User[pp->PlayerSprite];
    // The nuke is paid for by clearing WpnRocketNuke, while the other two take one round of ammo.
    // Payment comes before the spawn, so a shot that finds no free sprite or hits at once is still
    // spent.
    if (kind == ROCKET_NUKE) {
        DoPlayerBeginRecoil(pp, 84);
        SoundAtPlayer(11, pp, 12);
        pp->WpnRocketNuke = 0;
    } else {
        DoPlayerBeginRecoil(pp, 7);
        PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
        SoundAtPlayer(kind == ROCKET_BUNNY ? 424 : 11, pp, 12);
    }
    if (kind != ROCKET_BUNNY) pu->PauseTics = 128;

    const int16_t w = kind == ROCKET_BUNNY ? PlayerShot(pp, 2014, s_BunnyRocket[0], STAT_MISSILE, 2048, true, 1350)
                                           : PlayerShot(pp, 2018, s_Rocket[0], STAT_MISSILE, 2048, true,
                                                        kind == ROCKET_NUKE ? 700 : 1350);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, kind == ROCKET_NUKE ? 128 : kind == ROCKET_BUNNY ? 64 : 90, -15, 16);
    wu->RotNum = 5;
    NewStateGroup(w, kind == ROCKET_BUNNY ? &sg_BunnyRocket : &sg_Rocket);
    // DoRocket tells a nuke from a rocket at impact by Radius being exactly 30000, so this number
    // also chooses the explosion. Change both places together.
    wu->Radius = kind == ROCKET_NUKE ? 30000 : 2000;
    wu->CeilingDist = wu->FloorDist = 768;
    wp->cstat |= 0x181;
    if (kind == ROCKET_BUNNY) wu->Flags |= U_MIRROR_ALT;
    if (kind == ROCKET_PLAIN) wp->pal = wu->spal = 17;
    if (kind == ROCKET_NUKE) wp->pal = wu->spal = 19;
    // A seeking shot uses up one unit of heat. Palette 20, given just to the plain rocket, is also
    // what DoRocket tests before it beeps, so a seeking bunny rocket homes silently.
    if (kind != ROCKET_NUKE && pp->WpnRocketType == 1 && pp->WpnRocketHeat) {
        pp->WpnRocketHeat--;
        wu->Flags |= U_SEEKING;
        if (kind == ROCKET_PLAIN) wp->pal = wu->spal = 20;
    }

    const uint8_t oclip = pp->SpriteP->clipdist;
    // The shot starts within the player's own body, so the player's clipdist is zero while the
    // shot is moved out. Both ways out of this stretch must put the old value back.
    pp->SpriteP->clipdist = 0;
    Lateral(w, 900);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    // DoRocket makes its smoke puff only while Counter is 0, so holding it at 1 keeps the
    // set-position run from leaving smoke at the muzzle.
    wu->Counter = 1;
    int32_t zvel = PitchZvel(pp, kind == ROCKET_NUKE ? 92 : 163);
    if (TestMissileSetPos(w, DoRocket, 1200, zvel)) {
        pp->SpriteP->clipdist = oclip;
        KillSprite(w);
        return 0;
    }
    wu->Counter = 0;
    pp->SpriteP->clipdist = oclip;
    if (kind == ROCKET_BUNNY) wp->pal = wu->spal = 17;
    if (kind == ROCKET_NUKE) PlayerDamageSlide(pp, -40, NORM_ANGLE(pp->Ang + 1024));
    wp->zvel = (int16_t)(zvel >> 1);
    // Without a target the rocket turns slightly left, back toward the line of sight it was
    // shifted away from. With one, the halved z speed in the sprite has been replaced by the aimed
    // value, and that goes into the change vector.
    if (WeaponAutoAim(pp->SpriteP, w, 32, 0) == -1) wp->ang = NORM_ANGLE(wp->ang - 5);
    else zvel = wp->zvel;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zvel;
    return 0;
}

int InitRocket(PlayerRec *pp) { return PlayerReady(pp) ? LaunchRocket(pp, ROCKET_PLAIN) : 0; }
int InitBunnyRocket(PlayerRec *pp) { return PlayerReady(pp) ? LaunchRocket(pp, ROCKET_BUNNY) : 0; }
int InitNuke(PlayerRec *pp)
{
    // The warhead is tested here because LaunchRocket clears WpnRocketNuke without looking at it.
    if (!PlayerReady(pp) || pp->WpnRocketNuke == 0) return 0;
    return LaunchRocket(pp, ROCKET_NUKE);
}

int InitRail(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    DoPlayerBeginRecoil(pp, 7);
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    SoundAtPlayer(269, pp, 12);
    pu->PauseTics = 128;
    const int16_t w = PlayerShot(pp, 2017, s_Rail[0], STAT_MISSILE, 2816, true, 1200);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 52, -15, 8);
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rail);
    wu->Radius = 3500;
    wu->CeilingDist = wu->FloorDist = 256;
    wp->cstat |= 0x8181;
    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 0;
    Lateral(w, 700);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    int32_t zvel = PitchZvel(pp, 145);
    // DoRailStart makes a single move. DoRail would fly the whole path within this call and kill
    // the sprite, so it cannot serve as the set-position animator.
    if (TestMissileSetPos(w, DoRailStart, 1200, zvel)) {
        pp->SpriteP->clipdist = oclip;
        KillSprite(w);
        return 0;
    }
    pp->SpriteP->clipdist = oclip;
    wp->zvel = (int16_t)(zvel >> 1);
    if (WeaponAutoAim(pp->SpriteP, w, 32, 0) == -1) wp->ang = NORM_ANGLE(wp->ang - 4);
    else zvel = wp->zvel;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zvel;
    return 0;
}

int InitStar(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    static const int16_t fan[2] = {-12, 12};
    // The three rounds are taken at once and cover the whole fan, even if some of its stars are
    // not made.
    PlayerUpdateAmmo(pp, pu->WeaponNum, -3);
    SoundAtPlayer(2, pp, 12);
    const int32_t nx = pp->PosX, ny = pp->PosY, nz = pp->PosZ + pp->ViewBobZ + 2048;
    const int16_t w = PlayerShot(pp, 2049, s_Star, STAT_MISSILE, 2048, true, 1800);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 26, -25, 8);
    wu->Radius = 100;
    wu->CeilingDist = wu->FloorDist = 256;
    wp->cstat |= 0x80;
    const int32_t zvel = PitchZvel(pp, 228);
    // MissileSetPos uses the sprite's own z speed, so half the pitch has to be in place before the
    // run. The full pitch, or the aimed value, goes into zchange afterwards.
    wp->zvel = (int16_t)(zvel >> 1);
    if (MissileSetPos(w, DoStar, 1000)) {
        KillSprite(w);
        return 0;
    }
    if (WeaponAutoAim(pp->SpriteP, w, 32, 0) != -1) wu->zchange = wp->zvel;
    else wu->zchange = zvel;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    SaveOldPos(w);

    for (int16_t off : fan) {
        // The two side stars start from the eye, not from where the first star's run ended. They
        // fan 12 units either side of its angle, which auto aim may have turned, so the spread is
        // centred on the target.
        const int16_t n =
            SpawnSprite(STAT_MISSILE, 2049, s_Star, pp->Sector, nx, ny, nz, NORM_ANGLE(wp->ang + off), wp->xvel);
        if (n < 0) break;
        spriterec *np = &sprite[n];
        UserRec *nu = User[n];
        SetOwner(wp->owner, n);
        // The fan's stars look like the first one.
        np->xrepeat = wp->xrepeat, np->yrepeat = wp->yrepeat;
        np->cstat = wp->cstat;
        np->shade = wp->shade, np->extra = wp->extra, np->clipdist = wp->clipdist;
        nu->WeaponNum = wu->WeaponNum, nu->Radius = wu->Radius;
        nu->CeilingDist = wu->CeilingDist, nu->FloorDist = wu->FloorDist;
        nu->Flags2 = wu->Flags2;
        if (LaunchUnderwater(pp, np->sectnum)) nu->Flags |= U_UNDERWATER;
        np->zvel = (int16_t)(zvel >> 1);
        if (MissileSetPos(n, DoStar, 1000)) {
            KillSprite(n);
            break;
        }
        nu->xchange = MoveX(np->xvel, np->ang);
        nu->ychange = MoveY(np->xvel, np->ang);
        // The side stars made their set-position run at the plain pitch; from here they climb or
        // dive with the first star, auto aim included.
        nu->zchange = wu->zchange;
        SaveOldPos(n);
    }
    return 0;
}

int InitHeartAttack(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    PlayerUpdateAmmo(pp, WPN_HEART, -1);
    const int16_t w = PlayerShot(pp, 2106, s_BloodWorm, STAT_MISSILE_SKIP4, 3072, false, 1600);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 52, -10, 0);
    wp->hitag = 9999;
    wu->CeilingDist = wu->FloorDist = 256;
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x8000);
    wu->Flags2 |= U2_NO_TARGET;
    wp->zvel = (int16_t)PitchZvel(pp, 128);
    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 1;
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    // The result is not used because DoBloodWorm answers a hit by turning round, not by ending.
    MissileSetPos(w, DoBloodWorm, 1100);
    pp->SpriteP->clipdist = oclip;
    // DoBloodWorm counts its calls in Counter3 and finishes on the fourth, so the set-position run
    // must not use up part of that life.
    wu->Counter = wu->Counter2 = wu->Counter3 = 0;
    wu->WaitTics = 0;
    MissileVector(w);
    return 0;
}

int InitSpellRing(PlayerRec *pp)
{
    if (!PlayerReady(pp) || pp->WpnAmmo[WPN_HOTHEAD] < 10) return 0;
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -10);
    SoundAtPlayer(32, pp, 0);
    int16_t ang = NORM_ANGLE(pp->Ang - 1024);
    // Sixteen steps of 128 make the full 2048 circle, starting behind the player. A ball that
    // finds no free sprite just leaves a gap.
    for (int i = 0; i < 16; i++, ang = NORM_ANGLE(ang + 128)) {
        const int16_t w =
            SpawnSprite(STAT_MISSILE_SKIP4, 2010, s_Ring, pp->Sector, pp->PosX, pp->PosY, pp->PosZ, ang, 0);
        if (w < 0) continue;
        spriterec *wp = &sprite[w];
        UserRec *wu = User[w];
        SetOwner(pp->PlayerSprite, w);
        wu->WeaponNum = User[pp->PlayerSprite]->WeaponNum;
        wp->hitag = 9999;
        wp->xvel = 500;
        wp->zvel = 0;
        Looks(w, 32, -40, 0);
        // DoRing grows the circle from this radius and ends the ball once it has shrunk below 801,
        // so the two values belong together.
        wu->Dist = 800;
        wu->Counter2 = 0;
        wu->CeilingDist = wu->FloorDist = 2560;
        wp->x += MoveX(800, ang);
        wp->y += MoveY(800, ang);
        // The ring tilts with the view. At Horiz 60 the shift is 800 * 40 * 128 >> 9 = 8000
        // downward. DoRing repeats the formula with the current radius.
        wp->z = pp->PosZ + 5120 + (int32_t)(((int64_t)800 * (100 - pp->Horiz) * 128) >> 9);
        wp->ang = NORM_ANGLE(wp->ang + 512);
        SaveOldPos(w);
        if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    }
    return 0;
}

// The player's napalm: three balls, right, centre and left.
struct MISSILE_PLACEMENT {
    // dist_over is a sideways slide through everything, made with the angle turned by ang.
    // dist_out is the set-position distance, made with the angle turned back.
    int32_t dist_over, dist_out;
    int16_t ang;
};
static const MISSILE_PLACEMENT mp_Napalm[3] = {{3600, 400, 512}, {0, 1100, 0}, {3600, 400, -512}};

int InitSpellNapalm(PlayerRec *pp)
{
    if (!PlayerReady(pp) || pp->WpnAmmo[WPN_HOTHEAD] < 10) return 0;
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -10);
    SoundAtPlayer(33, pp, 0);
    const uint8_t oclip = pp->SpriteP->clipdist;
    // The ten rounds pay for all three balls. One that fails to spawn or hits at once is dropped
    // and the others still fly.
    for (int i = 0; i < 3; i++) {
        const int16_t w = PlayerShot(pp, 2010, s_Napalm, STAT_MISSILE, 3072, false, 1600);
        if (w < 0) continue;
        spriterec *wp = &sprite[w];
        UserRec *wu = User[w];
        wp->hitag = 9999;
        wu->Flags2 |= U2_NAPALM;
        if (i == 0) {
            SoundAtSprite(34, w, 1);
            Set3DSoundOwner(w);
        }
        Looks(w, 32, -40, 0);
        wu->CeilingDist = wu->FloorDist = 256;
        wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x82);
        wp->zvel = (int16_t)PitchZvel(pp, 128);
        pp->SpriteP->clipdist = 1;
        wp->ang = NORM_ANGLE(wp->ang + mp_Napalm[i].ang);
        if (mp_Napalm[i].dist_over) HelpMissileLateral(w, mp_Napalm[i].dist_over);
        wp->ang = NORM_ANGLE(wp->ang - mp_Napalm[i].ang);
        MissileVector(w);
        const bool hit = MissileSetPos(w, DoNapalm, mp_Napalm[i].dist_out);
        pp->SpriteP->clipdist = oclip;
        if (hit) {
            KillSprite(w);
            continue;
        }
        if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
        // DoNapalm advances Counter on each call. Starting again from 0 after the set-position run
        // puts the first ground flame on the third call of the flight.
        wu->Counter = 0;
    }
    return 0;
}

int InitFireball(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -1);
    SoundAtPlayer(20, pp, 0);
    pu->PauseTics = 128;
    const int16_t w = PlayerShot(pp, 2010, s_Fireball, STAT_MISSILE, 3840, true, 2000);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 40, -40, 8);
    wp->hitag = 9999;
    wu->Radius = 100;
    wu->CeilingDist = wu->FloorDist = 1536;
    wp->cstat |= 0x80;
    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 0;
    Lateral(w, 2100);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    int32_t zvel = PitchZvel(pp, 240);
    // The run uses about two thirds of the pitch: at Horiz 50 zvel is 50 * 240 = 12000 and the run
    // gets 12000 * 44000 >> 16 = 8056.
    if (TestMissileSetPos(w, DoFireball, 1200, (int32_t)(((int64_t)zvel * 44000) >> 16))) {
        pp->SpriteP->clipdist = oclip;
        KillSprite(w);
        return 0;
    }
    pp->SpriteP->clipdist = oclip;
    wp->zvel = (int16_t)(zvel >> 1);
    // The Zvel form is used, so an aimed z speed goes straight into zchange at full width, while
    // the sprite's own zvel stays at half the pitch.
    if (WeaponAutoAimZvel(pp->SpriteP, w, &zvel, 32, 0) == -1) wp->ang = NORM_ANGLE(wp->ang - 9);
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zvel;
    return 0;
}

int InitGrenade(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    DoPlayerBeginRecoil(pp, 12);
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    SoundAtPlayer(16, pp, 12);
    pu->PauseTics = 128;
    int32_t speed = 900;
    // Crawling takes off a quarter: 900 becomes 675.
    if (pp->Flags & P_CRAWLING) speed -= speed / 4;
    const int16_t w = PlayerShot(pp, 2110, s_Grenade[0], STAT_MISSILE, 2048, true, speed);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 32, -15, 8);
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Grenade);
    wu->Flags |= U_MIRROR_ALT;
    wu->Radius = 200;
    wu->CeilingDist = wu->FloorDist = 768;
    wp->cstat |= 0x81;
    wu->Counter = 0;
    const int32_t zvel = PitchZvel(pp, 128);
    wp->zvel = (int16_t)zvel;
    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 0;
    Lateral(w, 800);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    wu->Flags |= U_BOUNCING;
    MissileSetPos(w, DoGrenade, 1000);
    wu->Flags &= ~U_BOUNCING;
    pp->SpriteP->clipdist = oclip;
    // Auto aim may turn the grenade but not change its lob, so the z speed is saved before the
    // call and put back after it.
    const int16_t keep = wp->zvel;
    const int16_t target = WeaponAutoAim(pp->SpriteP, w, 32, 0);
    wp->zvel = keep;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zvel;
    // A free throw carries the player's motion along: a VelX of 163840 adds 10 to xchange. An
    // aimed throw leaves it out, as it would push the grenade off its target.
    if (target == -1) {
        wu->xchange += pp->VelX >> 14;
        wu->ychange += pp->VelY >> 14;
    }
    wu->Counter2 = 1;
    return 0;
}

int InitMine(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    SoundAtPlayer(23, pp, 12);
    const int16_t w = PlayerShot(pp, 2223, s_Mine, STAT_MISSILE, 2048, true, 520);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 32, -15, 32);
    wu->Radius = 200;
    wu->CeilingDist = wu->FloorDist = 1280;
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x80);
    wp->pal = wu->spal = pu->spal;
    const int32_t zvel = PitchZvel(pp, 128);
    wp->zvel = (int16_t)zvel;
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    MissileSetPos(w, DoMine, 800);
    // The lob starts with half the pitch, and DoMine then adds growing gravity to zchange on each
    // call.
    wu->zchange = zvel >> 1;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    // This is the player's speed along the facing direction. Running forward or backing away fast
    // enough adds the motion to the throw, while a pure sidestep comes out near 0 and adds
    // nothing. Once the test passes the whole velocity is added, sideways part included.
    const int64_t f = (((int64_t)pp->VelX * Cos(pp->Ang)) >> 16) + (((int64_t)pp->VelY * Sin(pp->Ang)) >> 16);
    if (std::llabs(f) > 10000) {
        wu->xchange += pp->VelX >> 13;
        wu->ychange += pp->VelY >> 13;
    }
    return 0;
}
