// The pilot: a player that plays a level along a route, choosing each tic's input record from the game state alone.
#include "pilot.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "inv.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"
#include "bunny.h"
#include "coolie.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "murgon.h"
#include "weaponint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Run state

static std::vector<PilotStep> Route;
static bool StopAtEnd;
static size_t StepAt;          // the step being played
static int32_t StepTics;       // tics spent on it
static int32_t StepSub;        // its progress: 0 going there, 1 facing, 2 pressed / standing
static int32_t StepWait;       // tics left of a stand or of the pause after a press
static int64_t BestDist;       // the nearest the pilot came to the step's point
static int32_t SinceBetter;    // tics since it came nearer
static int32_t Dodge;          // tics left of a sidestep around something in the way
static int32_t DodgeSide = 1;
static int32_t Stucks;         // times the pilot stopped getting nearer on this step
static int32_t Weave, WeaveSide = 1; // the sidestep under fire: tics on this side, the side
static int32_t WeaveX, WeaveY;       // where the pilot stood the tic before
static int32_t Cornered;       // tics cornered by a near enemy, then of the way out
static int32_t Armed = -1;     // the weapon the last fight chose
static int OrbitSide;          // the way round a boss's hall the pilot runs
static bool BossRoom;          // the fight step's point has room round it to run round a boss
static int16_t Boss = -1;      // the boss met there (it stays one as its health runs down)
static int16_t Target = -1;    // the enemy last fought
static size_t TargetSince;     // the record at which it was taken up
static int16_t Previous = -1;  // the enemy given up for it
static size_t BossRoomAt;      // the step BossRoom was found for
static size_t ArmedSince;      // the record at which it was last called up
static int32_t CircleX, CircleY; // the way the pilot last moved about a boss
static int32_t StartWait;        // the tics the pilot stands still before setting out
static int32_t ThroesX, ThroesY, ThroesTics; // where the pilot waits out a fallen boss's throes, picked this long ago
static bool BossFight;         // the step is a fight with a boss (it may take longer)
static int32_t UseAgain;       // times the route's last press was made again, the level not ending
static int32_t RideAgain;      // times a lift was ridden again, the pilot left at its foot
static int32_t RideTopZ;       // the highest the pilot stood (least z) on the last stand on a lift
static bool Finished;          // the run is over: the game was told to quit, no records are kept
static bool Began;
static std::vector<InputPacketRec> Records;
static DemoHeaderRec Header;
static PilotOutcome Outcome;

#define ARRIVE_DIST 256     // a walk step is done this near its point
#define STAND_DIST 128      // a wait step's stand point
#define USE_DIST 700        // near enough to press use on what is at the point
#define FIGHT_RADIUS 4096   // the enemies a fight step clears: this near its point
#define SEE_DIST 8000       // enemies farther off are left alone while walking
#define MELEE_DIST 700      // a blade reaches this far
#define FULL_SPEED 2240     // a running step along the world axes
#define FACE_TOLERANCE 24   // facing this close counts as facing
#define STEP_MAX_TICS (40 * 90)
#define STUCK_TICS 30
#define KEEP_DIST 2048      // a gun fights from at least this far
#define BOSS_HEALTH 1000    // an enemy this strong is fought from where a gun that bursts can be fired
#define BOSS_DIST 4608      // that far
#define ORBIT_RADIUS 6144   // a boss is fought running round its hall's middle at this distance
#define ORBIT_STEP 256      // toward the point this far round the circle (an eighth)
#define BOMB_DIST 3072      // and backs away from a walking bomb nearer than this
#define WEAVE_TICS 24       // a sidestep one way lasts this long before the other way
#define ESCAPE_TICS 16      // the way out of a corner is run this long
#define CORNER_DIST 1024    // from an enemy this near
#define MEDKIT_HEALTH 50    // the medkit is used below this much health
#define HOLD_TICS 80        // a gun called up is kept at least this long while it may be fired
#define SLUG_SIDE 1024      // a rail slug starts this far to the side (less where a wall stops it)
#define TARGET_TICS 24      // the time to turn to an enemy taken up and fire at it
#define RAIL_CLEAR 2048     // a rail slug that strikes something nearer than this bursts on its way out
#define USE_AGAIN_TICS 60   // a last press that has not ended the level this long after is made again
#define RIDE_STUCKS 2       // a walk off a lift that stops getting nearer this often, the lift not up, rides again
#define RIDE_FALL (32 << 8) // how far under the ride's top the pilot must be to have fallen off

void PilotBegin(const std::vector<PilotStep> &route, bool stopatend, int32_t startwait)
{
    Route = route;
    StopAtEnd = stopatend;
    StartWait = startwait;
    StepAt = 0;
    StepTics = StepSub = StepWait = 0;
    BestDist = INT64_MAX;
    SinceBetter = Dodge = Stucks = 0;
    DodgeSide = 1;
    Weave = 0;
    WeaveSide = 1;
    WeaveX = WeaveY = 0;
    Cornered = 0;
    Armed = -1;
    OrbitSide = 0;
    BossRoom = false;
    Boss = -1;
    Target = -1;
    TargetSince = 0;
    Previous = -1;
    BossRoomAt = SIZE_MAX;
    ArmedSince = 0;
    BossFight = false;
    ThroesX = ThroesY = ThroesTics = 0;
    UseAgain = 0;
    RideAgain = 0;
    RideTopZ = INT32_MAX;
    CircleX = CircleY = 0;
    Finished = Began = false;
    Records.clear();
    std::memset(&Header, 0, sizeof(Header));
    Outcome = PilotOutcome();
}

const PilotOutcome &PilotResult(void) { return Outcome; }
const std::vector<InputPacketRec> &PilotRecords(void) { return Records; }
const DemoHeaderRec &PilotHeader(void) { return Header; }

// ---------------------------------------------------------------------------------------------------------------
// Geometry

static int64_t dist2(int64_t dx, int64_t dy) { return dx * dx + dy * dy; }
static int32_t distance(int64_t dx, int64_t dy)
{
    int64_t d = dist2(dx, dy), r = 0;
    for (int64_t bit = (int64_t)1 << 62; bit; bit >>= 2) {
        if (d >= r + bit) {
            d -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return (int32_t)std::min<int64_t>(r, INT32_MAX);
}

// The signed turn from a to b, -1024..1023.
static int32_t angdiff(int32_t a, int32_t b) { return ((b - a + 1024) & 2047) - 1024; }

// A turn record value that brings the facing to the angle (the tick turns by angvel * 45 / 32).
static int8_t turnto(const PlayerRec *pp, int32_t ang)
{
    const int32_t d = angdiff(pp->Ang, ang);
    return (int8_t)std::clamp(d * 32 / 45, -127, 127);
}

// Movement along the world axes toward (x, y), slowing near it so the pilot does not overshoot.
static void moveto(const PlayerRec *pp, int32_t x, int32_t y, InputPacketRec *rec)
{
    const int64_t dx = (int64_t)x - pp->PosX, dy = (int64_t)y - pp->PosY;
    const int32_t d = distance(dx, dy);
    if (d == 0) return;
    const int32_t speed = std::clamp(d * 6, 600, FULL_SPEED);
    rec->vel = (int16_t)(dx * speed / d);
    rec->svel = (int16_t)(dy * speed / d);
}

// ---------------------------------------------------------------------------------------------------------------
// Enemies

static bool enemyalive(int16_t i)
{
    const UserRec *u = LiveUser(i);
    // The townsfolk and machines share the enemies' list but never fight: they are walked past, not fought. (A bunny
    // counts for no kill either, but some bite: it is still fought.)
    return u && u->Health > 0 && sprite[i].statnum == STAT_ENEMY && (!Harmless(u->ID) || u->ID == BUNNY_KIND);
}

// The serpent: its thousands of health are taken with slugs and missiles from beyond their burst.
static bool isserpent(int16_t enemy)
{
    const UserRec *u = LiveUser(enemy);
    return u && u->ID == ID_SERP;
}

// Is the enemy the boss of a hall with room to run round it: strong when first met there.
static bool isboss(int16_t enemy)
{
    if (isserpent(enemy)) return true; // wherever it is met
    if (!BossRoom) return false;
    const UserRec *u = LiveUser(enemy);
    if (u && u->Health >= BOSS_HEALTH) Boss = enemy;
    return enemy == Boss;
}

// A walking bomb, or in a boss's hall a skull that flies at the player and bursts: it is shot from afar and never
// waited for.
static bool isbomb(int16_t enemy)
{
    const UserRec *u = LiveUser(enemy);
    return u && (u->ID == 1400 || (u->ID == 820 && (BossRoom || BossFight)));
}

// The boss fought at range: Murgon, with his guns and his thousands of health, is circled and shot with missiles
// from beyond their burst, not closed in on. (The serpent and the sumo are fought as any enemy: their halls suit
// that.)
static bool ismurgon(int16_t enemy)
{
    const UserRec *u = LiveUser(enemy);
    return u && u->ID == ID_MURGON;
}

// The middle of a sprite's height.
static int32_t middlez(const spriterec *sp)
{
    const int32_t h = (int32_t)tilesizy[sp->picnum & (MAXTILES - 1)] * sp->yrepeat * 4;
    return sp->z - h / 2;
}

static bool seen(const PlayerRec *pp, int16_t i)
{
    const spriterec *sp = &sprite[i];
    return FAFcansee(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, sp->x, sp->y, middlez(sp), sp->sectnum) != 0;
}

// The nearest living enemy within radius of (x, y) (any, or only those in sight; with insector >= 0 only those in that
// sector), -1 none.
static int16_t nearestenemy(const PlayerRec *pp, int32_t x, int32_t y, int32_t radius, bool insight, int16_t insector = -1)
{
    int16_t best = -1;
    int64_t bestd = INT64_MAX;
    int32_t guard = 0;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0 && guard < MAXSPRITES; i = nextspritestat[i], guard++) {
        if (!enemyalive(i)) continue;
        const spriterec *sp = &sprite[i];
        if (dist2((int64_t)sp->x - x, (int64_t)sp->y - y) > (int64_t)radius * radius) continue;
        if (insight && !seen(pp, i)) continue;
        if (insector >= 0 && sp->sectnum != insector) continue;
        // A walking bomb is dealt with first: it counts as half as far.
        const int64_t d = dist2((int64_t)sp->x - pp->PosX, (int64_t)sp->y - pp->PosY) / (isbomb(i) ? 4 : 1);
        if (d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return best;
}

// Has the pilot fired on none of the last tics.
static bool heldfire(size_t tics)
{
    if (Records.size() < tics) return false;
    for (size_t k = Records.size() - tics; k < Records.size(); k++)
        if (Records[k].bits & SK_SHOOT) return false;
    return true;
}

// The enemy to fight of those nearestenemy() looked through, nearest the one it found, but without going back and
// forth while that keeps the pilot from firing: when the nearest is again the enemy given up for the one now fought
// less than TARGET_TICS ago and the pilot, with a gun to fire, has not fired for as long, it stays with the one it fights while that is
// alive, in sight, within the same reach, a quarter round or more away from the other and not much farther (half as
// far again). Two enemies at nearly the same distance on either side would otherwise turn the pilot from one to the
// other and back as it moves, never facing either long enough to fire. A walking bomb is never passed over.
static int16_t steady(const PlayerRec *pp, int16_t nearest, int32_t x, int32_t y, int32_t radius, int16_t insector = -1)
{
    if (nearest >= 0 && nearest == Previous && Target >= 0 && Records.size() - TargetSince < TARGET_TICS &&
        Armed >= 0 && !isbomb(nearest) && enemyalive(Target) && heldfire(TARGET_TICS)) {
        const spriterec *tp = &sprite[Target], *np = &sprite[nearest];
        const int64_t dt = dist2((int64_t)tp->x - pp->PosX, (int64_t)tp->y - pp->PosY);
        const int64_t dn = dist2((int64_t)np->x - pp->PosX, (int64_t)np->y - pp->PosY);
        if (dist2((int64_t)tp->x - x, (int64_t)tp->y - y) <= (int64_t)radius * radius &&
            (insector < 0 || tp->sectnum == insector) && dt <= dn * 9 / 4 &&
            std::abs(angdiff(getangle(tp->x - pp->PosX, tp->y - pp->PosY) & 2047,
                             getangle(np->x - pp->PosX, np->y - pp->PosY) & 2047)) >= 512 &&
            seen(pp, Target))
            return Target;
    }
    if (nearest != Target) {
        Previous = Target;
        Target = nearest;
        TargetSince = Records.size();
    }
    return nearest;
}

// The nearest sprite of a status list within reach of the pilot that want() takes, of those nearer than the best
// so far the first that sees() passes (a sight test is dear, so it is made last), -1 none.
template <typename Want, typename Sees>
static int16_t nearestof(const PlayerRec *pp, int16_t stat, int32_t reach, Want want, Sees sees)
{
    int16_t best = -1;
    int64_t bestd = (int64_t)reach * reach;
    int32_t guard = 0;
    for (int16_t i = headspritestat[stat]; i >= 0 && guard < MAXSPRITES; i = nextspritestat[i], guard++) {
        if (!want(i)) continue;
        const int64_t d = dist2((int64_t)sprite[i].x - pp->PosX, (int64_t)sprite[i].y - pp->PosY);
        if (d < bestd && sees(i)) {
            bestd = d;
            best = i;
        }
    }
    return best;
}

// The nearest walking bomb in sight within reach of the pilot, -1 none.
static int16_t nearestbomb(const PlayerRec *pp, int32_t reach)
{
    return nearestof(pp, STAT_ENEMY, reach, [](int16_t i) { return enemyalive(i) && isbomb(i); },
                     [pp](int16_t i) { return seen(pp, i); });
}

// A walking bomb shot down that has yet to burst (it does at the end of its first falling frame, picture 4260, which
// no other body shows), within two thirds of its burst's reach of the pilot (nearer, the burst takes half the health
// and more; farther, a little) and in its sight (a burst hurts only what it sees), -1 none.
static int16_t burstingbomb(const PlayerRec *pp)
{
    return nearestof(pp, STAT_DEAD_ACTOR, (int32_t)DamageData[DMG_BOLT_EXP].radius * 2 / 3,
                     [](int16_t i) { return sprite[i].picnum == 4260; }, [pp](int16_t i) { return seen(pp, i); });
}

// A gun in the hands (anything but the blade or the fist).
static bool ranged(const PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    return u && u->WeaponNum != WPN_SWORD && u->WeaponNum != WPN_FIST;
}

// How far a ray from the pilot along the angle runs before it meets a wall (withsprites: or a body, the pilot's own
// not counted).
static int32_t clearray(const PlayerRec *pp, int32_t ang, bool withsprites)
{
    int16_t hsect, hwall, hspr;
    int32_t hx, hy, hz;
    const int32_t a = ang & 2047;
    FAFhitscan(pp->PosX, pp->PosY, pp->PosZ + 2816, pp->Sector, sintable[(a + 512) & 2047], sintable[a], 0, &hsect,
               &hwall, &hspr, &hx, &hy, &hz, withsprites ? 0x41000040u : 0x40u);
    if (hsect < 0 || (withsprites && hspr == pp->PlayerSprite)) return INT32_MAX;
    return distance((int64_t)hx - pp->PosX, (int64_t)hy - pp->PosY);
}

// How far the way at the angle is clear for the pilot's body: the shortest of three rays along it, from its middle
// and from either side of it (a pillar's corner beside a ray from the middle alone still catches the body).
static int32_t clearbody(const PlayerRec *pp, int32_t ang)
{
    const int32_t a = ang & 2047;
    const int32_t ux = sintable[(a + 512) & 2047], uy = sintable[a];
    int32_t nearest = INT32_MAX;
    for (int32_t side : {-224, 0, 224}) {
        const int32_t x = pp->PosX - (int32_t)((int64_t)uy * side / 16384), y = pp->PosY + (int32_t)((int64_t)ux * side / 16384);
        int16_t s = pp->Sector;
        COVERupdatesector(x, y, &s);
        if (s < 0) return 0;
        int16_t hsect, hwall, hspr;
        int32_t hx, hy, hz;
        FAFhitscan(x, y, pp->PosZ + 2816, s, ux, uy, 0, &hsect, &hwall, &hspr, &hx, &hy, &hz, 0x40u);
        if (hsect >= 0) nearest = std::min(nearest, distance((int64_t)hx - x, (int64_t)hy - y));
    }
    return nearest;
}

// The shortest of the rays at the angle's offsets.
static int32_t clearfan(const PlayerRec *pp, int32_t ang, std::initializer_list<int32_t> offsets, bool withsprites)
{
    int32_t nearest = INT32_MAX;
    for (int32_t o : offsets) nearest = std::min(nearest, clearray(pp, ang + o, withsprites));
    return nearest;
}

// A missile of the pilot's sets out a little to the right of it and ahead, and turns from there toward the enemy it
// aims at; it leaves some tics after the trigger is pressed, by when a running pilot is a few strides on. How far
// from the pilot it first strikes something on that way, from where the pilot is and from where it will be then,
// INT32_MAX when nothing.
#define MISSILE_SIDE 112    // how far to the right
#define MISSILE_AHEAD 150   // and ahead it sets out
#define MISSILE_TICS 8      // the tics from the press to its leaving
static int32_t missilelane(const PlayerRec *pp, int16_t enemy, int32_t ang)
{
    int32_t nearest = INT32_MAX;
    for (const int32_t ahead : {0, MISSILE_TICS}) {
        const int32_t x = pp->PosX + (pp->PosX - pp->OldPosX) * ahead, y = pp->PosY + (pp->PosY - pp->OldPosY) * ahead;
        int16_t s = pp->Sector;
        COVERupdatesector(x, y, &s);
        if (s < 0) continue; // (it will have been stopped short of that)
        int16_t hsect, hwall, hspr;
        int32_t hx, hy, hz;
        const int32_t z = pp->PosZ + 2048;
        const int32_t right = (ang + 512) & 2047;
        FAFhitscan(x, y, z, s, sintable[(right + 512) & 2047], sintable[right], 0, &hsect, &hwall, &hspr, &hx, &hy,
                   &hz, 0x40u);
        int32_t side = MISSILE_SIDE;
        if (hsect >= 0) side = std::min(side, distance((int64_t)hx - x, (int64_t)hy - y) - 128);
        side = std::max(side, 0);
        const int32_t sx = x + (int32_t)((int64_t)sintable[(right + 512) & 2047] * side / 16384) +
                           (int32_t)((int64_t)sintable[(ang + 512) & 2047] * MISSILE_AHEAD / 16384);
        const int32_t sy = y + (int32_t)((int64_t)sintable[right] * side / 16384) +
                           (int32_t)((int64_t)sintable[ang] * MISSILE_AHEAD / 16384);
        int16_t ss = s;
        COVERupdatesector(sx, sy, &ss);
        if (ss < 0) return 0; // it would set out inside a wall: it bursts at once
        const int64_t ex = (int64_t)sprite[enemy].x - sx, ey = (int64_t)sprite[enemy].y - sy;
        const int32_t to = getangle((int32_t)ex, (int32_t)ey) & 2047;
        FAFhitscan(sx, sy, z, ss, sintable[(to + 512) & 2047], sintable[to], 0, &hsect, &hwall, &hspr, &hx, &hy, &hz,
                   0x41000040u);
        // (Measured from where the pilot is then.)
        if (hsect >= 0) nearest = std::min(nearest, distance((int64_t)hx - x, (int64_t)hy - y));
    }
    return nearest;
}

// Can a gun whose shot bursts be fired at the enemy dist away without the pilot in the blast. A rail slug starts
// beside the shooter and bursts on whatever it strikes on its way out, and where it ends on a wall after passing
// through the bodies on its line (that burst hurts as much as its strike); a missile bursts on the enemy or on what
// is before it. The gun's aim may also turn the shot toward another enemy near the line.
static bool blastsafe(const PlayerRec *pp, int32_t w, int16_t enemy, int32_t dist, int32_t ang)
{
    if (w != WPN_RAIL && w != WPN_MICRO) return true;
    const UserRec *u = LiveUser(pp->PlayerSprite);
    const int32_t margin = u && u->WeaponNum == w ? 0 : 512; // against changing back and forth at the edge
    const int32_t body = (int32_t)sprite[enemy].clipdist << 2;
    if (w == WPN_RAIL) {
        const int32_t outrun = RAIL_CLEAR + margin;
        const int32_t blast = (int32_t)DamageData[DMG_BASIC_EXP].radius + 768 + margin;
        return dist - body >= outrun && clearfan(pp, ang, {-160, -64, 0, 64, 160}, true) >= outrun &&
               clearfan(pp, ang, {-512, 512}, false) >= SLUG_SIDE && clearfan(pp, ang, {-64, 0, 64}, false) >= blast;
    }
    // A missile's burst reaches as far as the bolt's; against a boss the pilot goes by that reach, elsewhere it
    // keeps a wider margin.
    const int32_t blast = (int32_t)DamageData[ismurgon(enemy) ? DMG_BOLT_EXP : DMG_MICRO_EXP].radius + 768 + margin;
    if (ismurgon(enemy))
        return dist - body >= blast && clearfan(pp, ang, {-24, 0, 24}, true) >= blast - body &&
               missilelane(pp, enemy, ang) >= blast - body;
    return dist - body >= std::max(4096, blast) && clearfan(pp, ang, {-96, 0, 96}, true) >= blast - body;
}

// Does the pilot carry a gun whose shot bursts, with ammunition for it.
static bool blastgun(const PlayerRec *pp)
{
    for (int32_t w : {WPN_RAIL, WPN_MICRO})
        if (((pp->WpnFlags >> w) & 1) && pp->WpnAmmo[w] > DamageData[w].min_ammo) return true;
    return false;
}

// The guns the pilot fights with.
static const int32_t FightGuns[] = {WPN_RAIL, WPN_SHOTGUN, WPN_UZI, WPN_MICRO, WPN_STAR};

// The weapon to fight with: the strongest gun with ammunition that cannot hurt the pilot itself (the rocket launcher
// first, but only at range; the rail gun only with room before the target, beside the pilot and behind the target;
// grenades, mines and the rest never), else the throwing stars; -1 for the blade.
static int32_t bestweapon(const PlayerRec *pp, int16_t enemy, int32_t dist, int32_t ang)
{
    static const int32_t order[] = {WPN_RAIL, WPN_SHOTGUN, WPN_UZI, WPN_MICRO, WPN_STAR};
    static const int32_t far[] = {WPN_MICRO, WPN_RAIL, WPN_SHOTGUN, WPN_UZI, WPN_STAR};
    for (int32_t w : dist >= 4096 ? far : order) {
        if (!((pp->WpnFlags >> w) & 1) || pp->WpnAmmo[w] <= DamageData[w].min_ammo) continue;
        if (!blastsafe(pp, w, enemy, dist, ang)) continue;
        return w;
    }
    return -1;
}

// Presses the key of the chosen weapon every fourth tic until it is in the hands (a key held down counts once).
static void arm(const PlayerRec *pp, int16_t enemy, int32_t dist, int32_t ang, InputPacketRec *rec)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    int32_t w = bestweapon(pp, enemy, dist, ang);
    // A gun just taken up is kept a while as long as it can still be fired safely: a change of weapons costs the
    // time of lowering one and raising the other, and the best choice flickers as the pilot and its enemies move.
    const int32_t held = u ? u->WeaponNum : -1;
    // Against a boss the launcher, once up, stays up while the boss is not much nearer than its burst reaches (it
    // takes the better part of a second to raise, and the pilot keeps its distance meanwhile).
    const bool bosslauncher = ismurgon(enemy) && pp->WpnAmmo[WPN_MICRO] > DamageData[WPN_MICRO].min_ammo &&
                              ((pp->WpnFlags >> WPN_MICRO) & 1) &&
                              (held == WPN_MICRO ? dist - ((int32_t)sprite[enemy].clipdist << 2) >=
                                                       (int32_t)DamageData[DMG_BOLT_EXP].radius + 512
                                                 : w == WPN_MICRO);
    if (bosslauncher) w = WPN_MICRO;
    if (!bosslauncher && w >= 0 && held != w && Records.size() - ArmedSince < HOLD_TICS &&
        std::find(std::begin(FightGuns), std::end(FightGuns), held) != std::end(FightGuns) &&
        ((pp->WpnFlags >> held) & 1) && pp->WpnAmmo[held] > DamageData[held].min_ammo &&
        blastsafe(pp, held, enemy, dist, ang))
        w = held;
    // Against a boss a gun that bursts stays in the hands while the boss is not at close quarters: the pilot holds
    // its fire until it is safe rather than lose the time of changing weapons.
    if (isboss(enemy) && w != WPN_RAIL && w != WPN_MICRO && (held == WPN_RAIL || held == WPN_MICRO) &&
        pp->WpnAmmo[held] > DamageData[held].min_ammo && dist >= KEEP_DIST)
        w = held;
    Armed = w;
    if (!u || (Records.size() & 3)) return;
    if (w >= 0 && u->WeaponNum != w) {
        rec->bits = (rec->bits & ~SK_WEAPON_MASK) | (uint32_t)(w + 1);
        ArmedSince = Records.size();
    } else if (w < 0 && u->WeaponNum != WPN_SWORD && u->WeaponNum != WPN_FIST &&
               !((held == WPN_RAIL || held == WPN_MICRO) && blastgun(pp) && dist > MELEE_DIST)) {
        // (A gun that bursts stays in the hands while the pilot makes room for it, unless the enemy is at arm's
        // length.)
        rec->bits = (rec->bits & ~SK_WEAPON_MASK) | (uint32_t)(WPN_FIST + 1); // the blade rather than a blast at hand
    }
}


// Is the ground a step away in the direction (dx, dy) / len open floor where the pilot fights: its own sector, or a
// neighbour at nearly the same height with room to stand that neither moves (a door shuts behind the pilot, a lift
// goes away under it) nor holds water or burns (lava).
static bool openground(const PlayerRec *pp, int64_t dx, int64_t dy, int32_t len)
{
    if (len <= 0) return false;
    // On a floor that burns or drowns the way is one that leads off it within a few strides, and only that: ways
    // across it are none.
    const SectUserRec *own = SectUser[pp->Sector];
    const bool onharm = own && (own->Depth > 0 || own->Damage > 0);
    // Every sector on the way there (a doorway is thinner than a step).
    for (int32_t reach = 128; reach <= (onharm ? 2048 : 512); reach += 128) {
        const int32_t x = pp->PosX + (int32_t)(dx * reach / len), y = pp->PosY + (int32_t)(dy * reach / len);
        int16_t s = pp->Sector;
        COVERupdatesector(x, y, &s);
        if (s < 0) return false;
        if (s == pp->Sector) continue;
        const sectorrec &here = sector[pp->Sector], &there = sector[s];
        const SectUserRec *su = SectUser[s];
        const bool mover = (there.extra & 0x2000) != 0; // a door or a lift: the game marks its moving sectors so
        if (mover || std::abs(there.floorz - here.floorz) > 12 * 256 || there.floorz - there.ceilingz <= 64 * 256 ||
            (su && (su->Depth > 0 || su->Damage > 0)))
            return false;
        if (onharm) return true;
    }
    return !onharm;
}

// The pick-up in sight that a long fight needs most: rail slugs or missiles running low, a small medkit when hurt;
// the nearest within reach, -1 none.
static int16_t neededpickup(const PlayerRec *pp, int32_t reach)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return -1;
    return nearestof(
        pp, STAT_ITEM, reach,
        [pp, u](int16_t i) {
            const int16_t pic = sprite[i].picnum;
            return (pic == 1812 && ((pp->WpnFlags >> WPN_RAIL) & 1) && pp->WpnAmmo[WPN_RAIL] < 10) ||
                   (pic == 1800 && ((pp->WpnFlags >> WPN_MICRO) & 1) && pp->WpnAmmo[WPN_MICRO] < 10) ||
                   (pic == 1802 && u->Health < 60);
        },
        [pp](int16_t i) {
            const spriterec *sp = &sprite[i];
            return FAFcansee(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, sp->x, sp->y, sp->z - 512, sp->sectnum) != 0;
        });
}

// Is there room round (x, y) to run round a boss: no wall nearer than the circle and a little more, all round.
static bool roomtocircle(const PlayerRec *pp, int32_t x, int32_t y)
{
    int16_t s = pp->Sector;
    COVERupdatesector(x, y, &s);
    if (s < 0) return false;
    const int32_t z = sector[s].floorz - (32 << 8);
    for (int32_t a = 0; a < 2048; a += 256) {
        int16_t hsect, hwall, hspr;
        int32_t hx, hy, hz;
        FAFhitscan(x, y, z, s, sintable[(a + 512) & 2047], sintable[a], 0, &hsect, &hwall, &hspr, &hx, &hy, &hz, 0x40u);
        if (hsect >= 0 && distance((int64_t)hx - x, (int64_t)hy - y) < ORBIT_RADIUS + 1024) return false;
    }
    return true;
}

// Against a boss the pilot circles the fight's point (a boss's hall is built round it) at ORBIT_RADIUS, running on
// round the circle the way that leaves the boss farther behind: clear of the walls, where its rail gun and missiles
// have room, and out of the boss's reach. The way round is kept until the other is much better. False when the way
// ahead is shut.
static bool orbit(const PlayerRec *pp, int32_t cx, int32_t cy, const spriterec *boss, InputPacketRec *rec)
{
    const int32_t at = getangle(pp->PosX - cx, pp->PosY - cy) & 2047;
    int64_t far[2];
    int32_t tx[2], ty[2];
    for (int k = 0; k < 2; k++) {
        const int32_t a = (at + (k ? -ORBIT_STEP : ORBIT_STEP)) & 2047;
        tx[k] = cx + (int32_t)((int64_t)sintable[(a + 512) & 2047] * ORBIT_RADIUS / 16384);
        ty[k] = cy + (int32_t)((int64_t)sintable[a] * ORBIT_RADIUS / 16384);
        far[k] = dist2((int64_t)tx[k] - boss->x, (int64_t)ty[k] - boss->y);
    }
    const int other = OrbitSide ? 0 : 1;
    if (far[other] > far[OrbitSide] * 2) OrbitSide = other;
    const int64_t dx = (int64_t)tx[OrbitSide] - pp->PosX, dy = (int64_t)ty[OrbitSide] - pp->PosY;
    const int32_t d = distance(dx, dy);
    if (d == 0 || !openground(pp, dx, dy, d)) {
        OrbitSide ^= 1;
        return false;
    }
    rec->vel = (int16_t)(dx * FULL_SPEED / d);
    rec->svel = (int16_t)(dy * FULL_SPEED / d);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// A boss

#define BOSS_NEAR 5376      // a boss is kept at least this far (a missile bursting on it spares the pilot)
#define BOSS_FAR 7680       // and no farther than this (its guns hit as hard from afar; the pilot's miss more)
#define THROES_REACH 7680   // the reach of a fallen Murgon's death throes (their blasts', scattered round him)
#define BOSS_DYING_HEALTH 800 // Murgon this weak may fall at any shot: he is kept beyond THROES_REACH
#define BOSS_LOW_HEALTH 70  // below this the pilot makes for the health lying about the fight
#define BOSS_MEDKIT_HEALTH 90 // below this it uses its medkit (which heals what is missing and keeps the rest)
#define BOSS_LOW_ARMOR 50   // below this, and not low on health, it makes for the armour lying about
#define BOSS_STEP_TICS (40 * 420) // a fight with a boss may take this long
#define SEEKER_DIST 8192    // a rocket that homes in is kept from behind cover while this near


// Is the boss about to loose a heavy shot (Murgon raising his rail gun or his rocket launcher), or is a shot of an
// enemy's on its way to the pilot and near.
static bool underfire(const PlayerRec *pp, int16_t boss)
{
    const UserRec *u = LiveUser(boss);
    if (u && (u->Rot == &sg_MurgonRail || u->Rot == &sg_MurgonRocket)) return true;
    for (int16_t stat : {(int16_t)STAT_MISSILE, (int16_t)STAT_MISSILE_SKIP4}) {
        int32_t guard = 0;
        for (int16_t i = headspritestat[stat]; i >= 0 && guard < MAXSPRITES; i = nextspritestat[i], guard++) {
            const spriterec *m = &sprite[i];
            if (m->owner == pp->PlayerSprite) continue;
            const int64_t dx = (int64_t)pp->PosX - m->x, dy = (int64_t)pp->PosY - m->y;
            // (One that homes in comes round whatever way it is turned now.)
            if (User[i] && (User[i]->Flags & U_SEEKING) && dist2(dx, dy) <= (int64_t)SEEKER_DIST * SEEKER_DIST)
                return true;
            if (dist2(dx, dy) > (int64_t)4096 * 4096) continue;
            if (std::abs(angdiff(m->ang, getangle((int32_t)dx, (int32_t)dy) & 2047)) < 200) return true;
        }
    }
    return false;
}

// The health item lying nearest the pilot within reach, -1 none.
static int16_t nearesthealth(const PlayerRec *pp, int32_t reach)
{
    return nearestof(
        pp, STAT_ITEM, reach,
        [pp](int16_t i) {
            const spriterec *it = &sprite[i];
            if ((it->cstat & 0x8000) || (it->picnum != 1802 && it->picnum != 1803 && it->picnum != 1810)) return false;
            // A medkit the pilot already carries a full one of is not taken.
            return it->picnum != 1803 || pp->InventoryAmount[INVENTORY_MEDKIT] < 100;
        },
        [pp](int16_t i) {
            const spriterec *it = &sprite[i];
            return FAFcansee(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, it->x, it->y, it->z - 256, it->sectnum) != 0;
        });
}

// The armour vest lying nearest the pilot within reach and in its sight that it can take up (a light vest only
// below half armour), -1 none.
static int16_t nearestarmor(const PlayerRec *pp, int32_t reach)
{
    return nearestof(
        pp, STAT_ITEM, reach,
        [pp](int16_t i) {
            const spriterec *it = &sprite[i];
            return !(it->cstat & 0x8000) && it->picnum == 3030 && pp->Armor < (it->pal == 19 ? 100 : 50);
        },
        [pp](int16_t i) {
            const spriterec *it = &sprite[i];
            return FAFcansee(pp->PosX, pp->PosY, pp->PosZ, pp->Sector, it->x, it->y, it->z - 256, it->sectnum) != 0;
        });
}

// A boss that has fallen and lies dying, -1 none.
static int16_t fallenboss(void)
{
    for (int16_t stat : {(int16_t)STAT_ENEMY, (int16_t)STAT_DEAD_ACTOR}) {
        int32_t guard = 0;
        for (int16_t i = headspritestat[stat]; i >= 0 && guard < MAXSPRITES; i = nextspritestat[i], guard++) {
            const UserRec *u = LiveUser(i);
            if (u && u->ID == ID_MURGON && u->Health <= 0) return i;
        }
    }
    return -1;
}

// Is there a burning floor within a few strides of (x, y) in sector s.
static bool nearburning(int32_t x, int32_t y, int16_t s)
{
    for (int32_t r : {1536, 2560})
        for (int32_t a = 0; a < 2048; a += 256) {
            int16_t t = s;
            COVERupdatesector(x + (int32_t)((int64_t)sintable[(a + 512) & 2047] * r / 16384),
                              y + (int32_t)((int64_t)sintable[a] * r / 16384), &t);
            if (t >= 0 && SectUser[t] && SectUser[t]->Damage > 0) return true;
        }
    return false;
}

// The nearest place within reach that the boss cannot see, the straight way to it open floor: cover from what it is
// about to loose. False when there is none.
static bool findcover(const PlayerRec *pp, int16_t boss, int32_t *cx, int32_t *cy)
{
    const spriterec *bp = &sprite[boss];
    const int32_t bz = bp->z - (int32_t)tilesizy[bp->picnum & (MAXTILES - 1)] * bp->yrepeat * 4 * 3 / 4; // its guns
    // Where his shots set out: his guns, and his rockets' volley, whose six rockets set out from points spread to
    // both sides of him across the line to the pilot (each stopped short by a wall on its way out). A place in cover
    // is hidden from all of them, else rockets from the sides come round the cover. A rocket of his that homes in
    // chases the pilot long after the volley: cover is also hidden from where each such one is now, so that it
    // strikes the cover on its way.
    struct Origin {
        int32_t x, y, z;
        int16_t sect;
    };
    std::vector<Origin> from{{bp->x, bp->y, bz, bp->sectnum}};
    const int32_t ang = getangle(pp->PosX - bp->x, pp->PosY - bp->y) & 2047;
    for (const int32_t side : {512, -512}) {
        const int32_t a = (ang + side) & 2047;
        const int64_t ux = sintable[(a + 512) & 2047], uy = sintable[a];
        int16_t hsect, hwall, hspr;
        int32_t hx, hy, hz;
        FAFhitscan(bp->x, bp->y, bz, bp->sectnum, (int32_t)ux, (int32_t)uy, 0, &hsect, &hwall, &hspr, &hx, &hy, &hz,
                   0x40u);
        const int32_t room = hsect < 0 ? INT32_MAX : distance((int64_t)hx - bp->x, (int64_t)hy - bp->y) - 256;
        for (const int32_t out : {450, 675, 825}) {
            const int32_t o = std::max(0, std::min(out, room));
            const int32_t ox = bp->x + (int32_t)(ux * o / 16384), oy = bp->y + (int32_t)(uy * o / 16384);
            int16_t os = bp->sectnum;
            COVERupdatesector(ox, oy, &os);
            if (os >= 0) from.push_back({ox, oy, bz, os});
        }
    }
    for (int16_t stat : {(int16_t)STAT_MISSILE, (int16_t)STAT_MISSILE_SKIP4}) {
        int32_t guard = 0;
        for (int16_t i = headspritestat[stat]; i >= 0 && guard < MAXSPRITES; i = nextspritestat[i], guard++) {
            const spriterec *m = &sprite[i];
            if (m->owner == pp->PlayerSprite || !User[i] || !(User[i]->Flags & U_SEEKING) || m->sectnum < 0) continue;
            if (dist2((int64_t)m->x - pp->PosX, (int64_t)m->y - pp->PosY) > (int64_t)SEEKER_DIST * SEEKER_DIST) continue;
            from.push_back({m->x, m->y, m->z, m->sectnum});
        }
    }
    for (int32_t r = 256; r <= 3072; r += 256) {
        int64_t bestd = INT64_MAX;
        for (int32_t k = 0; k < 32; k++) {
            const int32_t ang = k * 64;
            const int64_t ux = sintable[(ang + 512) & 2047], uy = sintable[ang];
            if (!openground(pp, ux, uy, 16384) || clearbody(pp, ang) < r + 384) continue;
            const int32_t x = pp->PosX + (int32_t)(ux * r / 16384), y = pp->PosY + (int32_t)(uy * r / 16384);
            int16_t s = pp->Sector;
            COVERupdatesector(x, y, &s);
            if (s < 0 || s != pp->Sector) continue;
            // Hidden, with a body's width to spare on either side, from everywhere his shots set out.
            bool hidden = true;
            for (const Origin &o : from) {
                const int64_t lx = (int64_t)x - o.x, ly = (int64_t)y - o.y;
                const int32_t ld = std::max<int32_t>(1, distance(lx, ly));
                for (int32_t side : {-384, 0, 384}) {
                    const int32_t px = x + (int32_t)(-ly * side / ld), py = y + (int32_t)(lx * side / ld);
                    int16_t ps = s;
                    COVERupdatesector(px, py, &ps);
                    if (ps >= 0 && FAFcansee(o.x, o.y, o.z, o.sect, px, py, pp->PosZ, ps)) hidden = false;
                }
                if (!hidden) break;
            }
            if (!hidden) continue;
            // Of the places this far, the one nearest the boss's side of the cover (the pilot comes out sooner).
            const int64_t d = dist2((int64_t)x - bp->x, (int64_t)y - bp->y);
            if (d < bestd) {
                bestd = d;
                *cx = x;
                *cy = y;
            }
        }
        if (bestd != INT64_MAX) return true;
    }
    return false;
}

// His volley's rockets fly side by side, all the same way (the way to where the pilot stood when he fired), in a
// band a few strides wide: the pilot gets out of the band the nearer way, across the way they fly, and never
// crosses it. The way out (16384 long) while rockets of his that do not home in are on their way toward the pilot;
// false when none is.
static bool volleyescape(const PlayerRec *pp, int16_t boss, int64_t *ex, int64_t *ey)
{
    bool any = false;
    int64_t nx = 0, ny = 0, lo = INT64_MAX, hi = INT64_MIN;
    for (int16_t stat : {(int16_t)STAT_MISSILE, (int16_t)STAT_MISSILE_SKIP4}) {
        int32_t guard = 0;
        for (int16_t i = headspritestat[stat]; i >= 0 && guard < MAXSPRITES; i = nextspritestat[i], guard++) {
            const spriterec *m = &sprite[i];
            if (m->owner != boss || !User[i] || (User[i]->Flags & U_SEEKING) || m->picnum != 2206) continue;
            const int64_t wx = sintable[(m->ang + 512) & 2047], wy = sintable[m->ang & 2047];
            const int64_t px = (int64_t)pp->PosX - m->x, py = (int64_t)pp->PosY - m->y;
            if (px * wx + py * wy <= 0) continue; // gone past
            if (!any) nx = -wy, ny = wx;          // across the way they fly
            any = true;
            const int64_t off = (px * nx + py * ny) / 16384; // the pilot's side of this one's lane
            lo = std::min(lo, off);
            hi = std::max(hi, off);
        }
    }
    if (!any) return false;
    // Beside the band already, or in it: out on the side nearer its edge.
    const bool plus = lo >= 0 || (hi > 0 && hi < -lo);
    *ex = plus ? nx : -nx;
    *ey = plus ? ny : -ny;
    return true;
}

// The way the pilot moves about a boss: of sixteen ways round, the one that keeps open floor ahead (away from walls
// and corners), the boss between BOSS_NEAR and BOSS_FAR, and on round the way it went; under fire a place the boss
// cannot see (cover) or else across the line of fire; low on health, toward the health lying nearest.
static void circleboss(const PlayerRec *pp, int16_t boss, InputPacketRec *rec)
{
    const spriterec *bp = &sprite[boss];
    const UserRec *me = LiveUser(pp->PlayerSprite);
    const bool fire = underfire(pp, boss);
    const UserRec *bu = LiveUser(boss);
    const bool dying = bu && bu->ID == ID_MURGON && bu->Health > 0 && bu->Health < BOSS_DYING_HEALTH;
    const int32_t nearest = dying ? THROES_REACH : BOSS_NEAR, farthest = dying ? THROES_REACH + 2304 : BOSS_FAR;
    // Low on health, toward the health lying nearest; else, with little armour left, toward a vest.
    int16_t health = me && me->Health < BOSS_LOW_HEALTH ? nearesthealth(pp, 8192) : -1;
    if (health < 0 && pp->Armor < BOSS_LOW_ARMOR) health = nearestarmor(pp, 8192);
    const int64_t bx = (int64_t)bp->x - pp->PosX, by = (int64_t)bp->y - pp->PosY;
    const int32_t bd = std::max<int32_t>(1, distance(bx, by));
    int32_t cx, cy;
    int64_t lx = 0, ly = 0;
    const bool lanes = fire && volleyescape(pp, boss, &lx, &ly);
    if (fire && !lanes && findcover(pp, boss, &cx, &cy)) {
        moveto(pp, cx, cy, rec);
        return;
    }
    int64_t best = INT64_MIN;
    int32_t bestang = -1;
    for (int32_t k = 0; k < 16; k++) {
        const int32_t ang = k * 128;
        const int64_t ux = sintable[(ang + 512) & 2047], uy = sintable[ang]; // 16384 long
        if (!openground(pp, ux, uy, 16384)) continue;
        // (Three rays: the pilot's body is wider than one, and a ray past a pillar's edge leaves it caught there.)
        const int32_t reach = clearfan(pp, ang, {-64, 0, 64}, false);
        if (reach < 768) continue;
        if (clearbody(pp, ang) < 768) continue;
        const int32_t step = std::min(reach - 384, 1024);
        const int32_t nx = pp->PosX + (int32_t)(ux * step / 16384), ny = pp->PosY + (int32_t)(uy * step / 16384);
        const int32_t nd = distance((int64_t)bp->x - nx, (int64_t)bp->y - ny);
        int64_t score = 0;
        // In the band, else toward it.
        if (nd < nearest) score -= (int64_t)(nearest - nd) * 3;
        if (nd > farthest) score -= (int64_t)(nd - farthest) * 2;
        // Open floor ahead: a wall near that way is a corner to come.
        score += std::min(reach, 4096);
        // Round the boss (across the line to it) and on the way the pilot went.
        const int64_t across = std::abs(ux * by - uy * bx) / bd; // 0..16384
        score += across / 16;
        if (CircleX || CircleY) score += (ux * CircleX + uy * CircleY) / 16384 / 12;
        int16_t ns = pp->Sector;
        COVERupdatesector(nx, ny, &ns);
        // Where it leads must be as safe as the way there (a burning floor a stride beyond is near enough to be
        // thrown onto by a blast).
        if (ns >= 0 && SectUser[ns] && (SectUser[ns]->Damage > 0 || SectUser[ns]->Depth > 0)) continue;
        // And ground near lava is kept off: it throws burning stones about it.
        if (ns >= 0 && nearburning(nx, ny, ns)) score -= 4000;
        const bool open = ns >= 0 && FAFcansee(bp->x, bp->y, middlez(bp), bp->sectnum, nx, ny, pp->PosZ, ns);
        if (lanes) {
            // Out of the band of his rockets.
            if (!open) score += 6000;
            score += (ux * lx + uy * ly) / 16384 / 2;
        } else if (fire) {
            if (!open) score += 6000;
            score += across / 4;
        } else if (open) {
            score += 3000; // in sight of the boss to shoot it
        }
        if (health >= 0) {
            const int64_t hx = (int64_t)sprite[health].x - pp->PosX, hy = (int64_t)sprite[health].y - pp->PosY;
            const int32_t hd = std::max<int32_t>(1, distance(hx, hy));
            score += (ux * hx + uy * hy) / hd / 3; // up to 5461
        }
        if (score > best) {
            best = score;
            bestang = ang;
        }
    }
    if (bestang < 0) {
        // Hemmed in all round: straight away from the boss.
        rec->vel = (int16_t)(-bx * FULL_SPEED / bd);
        rec->svel = (int16_t)(-by * FULL_SPEED / bd);
        return;
    }
    CircleX = sintable[(bestang + 512) & 2047];
    CircleY = sintable[bestang];
    rec->vel = (int16_t)(CircleX * FULL_SPEED / 16384);
    rec->svel = (int16_t)(CircleY * FULL_SPEED / 16384);
}

// Of sixteen ways, the open one that leads farthest from (x, y), at a run; false when none is open.
static bool awayfrom(const PlayerRec *pp, int32_t x, int32_t y, InputPacketRec *rec)
{
    int64_t best = -1;
    for (int32_t ang = 0; ang < 2048; ang += 128) {
        const int64_t ux = sintable[(ang + 512) & 2047], uy = sintable[ang];
        if (!openground(pp, ux, uy, 16384) || clearbody(pp, ang) < 512) continue;
        const int64_t far = dist2(pp->PosX + ux * 512 / 16384 - x, pp->PosY + uy * 512 / 16384 - y);
        if (far > best) {
            best = far;
            rec->vel = (int16_t)(ux * FULL_SPEED / 16384);
            rec->svel = (int16_t)(uy * FULL_SPEED / 16384);
        }
    }
    return best >= 0;
}

// A fallen Murgon's death throes burst about him for seconds: each blast, scattered a stride or so round his middle,
// hurts what it sees within THROES_REACH, the harder the nearer. The lava about his caldera throws burning stones the
// while. The pilot picks a place to wait them out, among places on open floor a straight run away: the one that
// costs least, counting the blasts' reach where it waits (hidden from him it is out of reach), the reach it runs
// through on the way there, and ground near lava. It stays where it stands when that costs nothing. The place is
// picked again every THROES_PLAN_TICS tics, and sooner once reached. A shot on its way to the pilot comes first.
#define THROES_PLAN_TICS 16

static bool throeshidden(const spriterec *bp, int32_t x, int32_t y, int32_t z, int16_t sect)
{
    for (const auto &[ox, oy] : {std::pair{0, 0}, {768, 0}, {-768, 0}, {0, 768}, {0, -768}}) {
        int16_t os = bp->sectnum;
        COVERupdatesector(bp->x + ox, bp->y + oy, &os);
        if (os >= 0 && FAFcansee(bp->x + ox, bp->y + oy, middlez(bp), os, x, y, z, sect)) return false;
    }
    return true;
}

// How much of the blasts' reach (x, y) stands in: 0 beyond it or hidden, else the reach left over.
static int32_t throesexposure(const PlayerRec *pp, const spriterec *bp, int32_t x, int32_t y, int16_t sect)
{
    const int32_t d = distance((int64_t)bp->x - x, (int64_t)bp->y - y);
    if (d >= THROES_REACH || throeshidden(bp, x, y, pp->PosZ, sect)) return 0;
    return THROES_REACH - d;
}

// The cost of waiting at (x, y), a straight run from the pilot, -1 when that run is not open floor all the way.
static int64_t throescost(const PlayerRec *pp, const spriterec *bp, int32_t x, int32_t y)
{
    const int64_t dx = (int64_t)x - pp->PosX, dy = (int64_t)y - pp->PosY;
    const int32_t len = distance(dx, dy);
    int64_t cost = 0;
    if (len > 0) {
        if (clearbody(pp, getangle((int32_t)dx, (int32_t)dy)) < len + 256) return -1;
        int16_t last = pp->Sector;
        for (int32_t at = 256; at <= len; at += 256) {
            const int32_t sx = pp->PosX + (int32_t)(dx * at / len), sy = pp->PosY + (int32_t)(dy * at / len);
            int16_t s = last;
            COVERupdatesector(sx, sy, &s);
            if (s < 0) return -1;
            const SectUserRec *su = SectUser[s];
            if (s != last && (std::abs(sector[s].floorz - sector[last].floorz) > 12 * 256 ||
                              (sector[s].extra & 0x2000) || (su && (su->Depth > 0 || su->Damage > 0))))
                return -1;
            last = s;
            if (at % 512 == 0) cost += throesexposure(pp, bp, sx, sy, s) / 2;
        }
    }
    int16_t s = pp->Sector;
    COVERupdatesector(x, y, &s);
    if (s < 0) return -1;
    cost += (int64_t)throesexposure(pp, bp, x, y, s) * 8;
    if (SectUser[s] && (SectUser[s]->Damage > 0 || SectUser[s]->Depth > 0)) cost += 1 << 24; // (thrown into lava)
    if (nearburning(x, y, s)) cost += 16384;
    return cost + len / 64; // (of places alike, the nearer)
}

static void deaththroes(const PlayerRec *pp, int16_t fallen, InputPacketRec *rec)
{
    const spriterec *bp = &sprite[fallen];
    // Rockets he loosed before he fell are still dodged first, as in the fight.
    if (underfire(pp, fallen)) {
        circleboss(pp, fallen, rec);
        ThroesTics = 0;
        return;
    }
    const int64_t here = dist2((int64_t)ThroesX - pp->PosX, (int64_t)ThroesY - pp->PosY);
    if (ThroesTics <= 0 || here < 256 * 256) {
        ThroesTics = THROES_PLAN_TICS;
        ThroesX = pp->PosX;
        ThroesY = pp->PosY;
        int64_t best = throescost(pp, bp, pp->PosX, pp->PosY);
        if (best > 0)
            for (int32_t i = -12; i <= 12; i++)
                for (int32_t j = -12; j <= 12; j++) {
                    const int32_t x = pp->PosX + i * 512, y = pp->PosY + j * 512;
                    const int64_t c = (i || j) ? throescost(pp, bp, x, y) : -1;
                    if (c >= 0 && c < best) {
                        best = c;
                        ThroesX = x;
                        ThroesY = y;
                    }
                }
    }
    ThroesTics--;
    if (ThroesX != pp->PosX || ThroesY != pp->PosY) moveto(pp, ThroesX, ThroesY, rec);
}

// A smoke bomb carried is lit as the fight with Murgon begins (its key pressed on one tic and let go the next): he
// does not attack a player he cannot see clearly but keeps away from him, his back to the pilot's guns, for as long
// as it burns.
static void lightsmoke(const PlayerRec *pp, InputPacketRec *rec)
{
    if (pp->InventoryAmount[INVENTORY_CLOAK] <= 0 || pp->InventoryActive[INVENTORY_CLOAK]) return;
    if (!Records.empty() && (Records.back().bits & SK_INV_HOTKEY_MASK)) return;
    rec->bits = (rec->bits & ~SK_INV_HOTKEY_MASK) | ((uint32_t)(INVENTORY_CLOAK + 1) << SK_INV_HOTKEY_SHIFT);
}

// Faces the enemy and fires once facing it; a blade closes in first. With mayclosein (a fight step, not a walk) the
// pilot also moves as a player does under fire: a sidestep that changes side now and then so thrown things miss, away
// from an enemy that is too near for a gun, and in for the blade.
static void attack(const PlayerRec *pp, int16_t enemy, InputPacketRec *rec, bool mayclosein)
{
    const spriterec *sp = &sprite[enemy];
    const int64_t dx = (int64_t)sp->x - pp->PosX, dy = (int64_t)sp->y - pp->PosY;
    const int32_t ang = getangle((int32_t)dx, (int32_t)dy) & 2047;
    const int32_t d = distance(dx, dy);
    rec->angvel = turnto(pp, ang);
    arm(pp, enemy, d, ang, rec);
    if (mayclosein && (ismurgon(enemy) || isserpent(enemy))) {
        // A boss is never closed in on: the pilot circles it at its guns' range and fires as it faces it. (The
        // serpent too: it shrugs off shot, and within its reach a player is soon cornered.)
        // (The launcher kept up against him is still not fired while a wall or a column is near its way.)
        const UserRec *me = LiveUser(pp->PlayerSprite);
        const bool holdfire = me && (me->WeaponNum == WPN_RAIL || me->WeaponNum == WPN_MICRO) &&
                              (Armed != me->WeaponNum || !blastsafe(pp, me->WeaponNum, enemy, d, ang));
        if (std::abs(angdiff(pp->Ang, ang)) < FACE_TOLERANCE * 2 && !holdfire) rec->bits |= SK_SHOOT;
        circleboss(pp, enemy, rec);
        if (ismurgon(enemy)) lightsmoke(pp, rec);
        BossFight = true;
        return;
    }
    if (Armed < 0 && mayclosein && blastgun(pp) && d > 0) {
        // Only a gun that bursts is left and the enemy is too near for it: back away to make room rather than close
        // in with the blade, and circle round it where a wall or a corner stops the way back.
        int64_t vx = 0, vy = 0;
        if (openground(pp, -dx, -dy, d)) vx -= dx * FULL_SPEED / d, vy -= dy * FULL_SPEED / d;
        if (!openground(pp, -dy * WeaveSide, dx * WeaveSide, d)) WeaveSide = -WeaveSide;
        if (openground(pp, -dy * WeaveSide, dx * WeaveSide, d))
            vx += -dy * FULL_SPEED / d * WeaveSide, vy += dx * FULL_SPEED / d * WeaveSide;
        if (vx || vy) {
            rec->vel = (int16_t)std::clamp<int64_t>(vx, -FULL_SPEED, FULL_SPEED);
            rec->svel = (int16_t)std::clamp<int64_t>(vy, -FULL_SPEED, FULL_SPEED);
            return;
        }
    }
    if (!ranged(pp) && d > MELEE_DIST) {
        if (mayclosein) moveto(pp, sp->x, sp->y, rec);
        return;
    }
    // A gun whose shot bursts is never fired once it is no longer the weapon to fight with (too near, or a wall
    // ahead): the pilot holds fire while the other weapon comes up.
    const UserRec *me = LiveUser(pp->PlayerSprite);
    const bool holdfire = me && (me->WeaponNum == WPN_RAIL || me->WeaponNum == WPN_MICRO) &&
                          (Armed != me->WeaponNum || !blastsafe(pp, me->WeaponNum, enemy, d, ang));
    if (std::abs(angdiff(pp->Ang, ang)) < FACE_TOLERANCE * 2 && !holdfire) rec->bits |= SK_SHOOT;
    if (!mayclosein || !ranged(pp) || d == 0) return;
    // The sidestep: across the line to the enemy, its side changed every WEAVE_TICS tics and when it stops moving
    // the pilot (a wall).
    if (++Weave >= WEAVE_TICS || (Weave > 4 && pp->PosX == WeaveX && pp->PosY == WeaveY)) {
        Weave = 0;
        WeaveSide = -WeaveSide;
    }
    WeaveX = pp->PosX;
    WeaveY = pp->PosY;
    if (!openground(pp, -dy * WeaveSide, dx * WeaveSide, d)) WeaveSide = -WeaveSide;
    int64_t vx = -dy * FULL_SPEED / d * WeaveSide, vy = dx * FULL_SPEED / d * WeaveSide;
    if (!openground(pp, -dy * WeaveSide, dx * WeaveSide, d)) vx = vy = 0;
    // A boss takes more than a shotgun has: in a hall with room round the fight's point the pilot keeps back far
    // enough for its rail gun and missiles, running round the hall.
    const bool boss = isboss(enemy) && blastgun(pp);
    const int32_t keep = boss ? BOSS_DIST : KEEP_DIST;
    if (boss) {
        // A long fight: ammunition and health lying near are taken up on the way.
        const int16_t item = neededpickup(pp, 6144);
        if (item >= 0) {
            moveto(pp, sprite[item].x, sprite[item].y, rec);
            return;
        }
        if (StepAt < Route.size() && orbit(pp, Route[StepAt].x, Route[StepAt].y, sp, rec)) return;
    }
    if ((d < keep || (isbomb(enemy) && d < BOMB_DIST)) && openground(pp, -dx, -dy, d)) {
        // Back away as well.
        vx -= dx * FULL_SPEED / d;
        vy -= dy * FULL_SPEED / d;
    }
    if (BossFight && !vx && !vy) {
        // Cornered in a boss's hall (no way back, none to either side): out along the open floor, away from it.
        circleboss(pp, enemy, rec);
        return;
    }
    // Cornered by an enemy at arm's length (no way back, none to either side) for a while: out of the corner along the
    // wall for a moment, the way that leaves it farthest, rather than trade blows standing.
    if (Cornered < WEAVE_TICS) Cornered = !vx && !vy && d < CORNER_DIST ? Cornered + 1 : 0;
    if (Cornered >= WEAVE_TICS) {
        if (++Cornered > WEAVE_TICS + ESCAPE_TICS) Cornered = 0;
        if (awayfrom(pp, sp->x, sp->y, rec)) return;
    }
    rec->vel = (int16_t)std::clamp<int64_t>(vx, -FULL_SPEED, FULL_SPEED);
    rec->svel = (int16_t)std::clamp<int64_t>(vy, -FULL_SPEED, FULL_SPEED);
}

// ---------------------------------------------------------------------------------------------------------------
// The route

static void nextstep(void)
{
    StepAt++;
    StepTics = StepSub = StepWait = 0;
    BestDist = INT64_MAX;
    SinceBetter = Dodge = Stucks = 0;
    Cornered = 0;
    BossFight = false;
    Outcome.stepsdone = (int32_t)StepAt;
}

// Walking toward the point: a sidestep (and a press of use, for a door in the way) when the pilot stops getting
// nearer.
static void approach(const PlayerRec *pp, int32_t x, int32_t y, InputPacketRec *rec)
{
    const int64_t d = dist2((int64_t)x - pp->PosX, (int64_t)y - pp->PosY);
    if (d + 256 < BestDist) {
        BestDist = d;
        SinceBetter = 0;
    } else if (++SinceBetter > STUCK_TICS && !Dodge) {
        // Every other time: a press of use (a door in the way) and on straight ahead; else a sidestep.
        SinceBetter = 0;
        if (++Stucks & 1) {
            rec->bits |= SK_OPERATE;
        } else {
            Dodge = 12;
            DodgeSide = -DodgeSide;
        }
    }
    moveto(pp, x, y, rec);
    if (Dodge > 0) {
        Dodge--;
        // Sideways to the way ahead, half speed.
        const int32_t vx = rec->vel, vy = rec->svel;
        rec->vel = (int16_t)(-vy * DodgeSide / 2);
        rec->svel = (int16_t)(vx * DodgeSide / 2);
    }
    if (!rec->angvel && (rec->vel || rec->svel)) rec->angvel = turnto(pp, getangle(x - pp->PosX, y - pp->PosY) & 2047);
}

// Whether the pilot stands in the sector of a stand on a lift (in a walk off it: the lift is not at the top).
static bool onlift(const PlayerRec *pp, const PilotStep &stand)
{
    int16_t s = pp->Sector;
    COVERupdatesector(stand.x, stand.y, &s);
    return s >= 0 && s == pp->Sector;
}

// One tic of the current step; the record gets what the step asks.
static void playstep(const PlayerRec *pp, InputPacketRec *rec)
{
    const PilotStep &st = Route[StepAt];
    const int64_t d2 = dist2((int64_t)st.x - pp->PosX, (int64_t)st.y - pp->PosY);
    if (BossRoomAt != StepAt) {
        BossRoomAt = StepAt;
        BossRoom = st.act == PilotStep::Fight && roomtocircle(pp, st.x, st.y);
    }
    // An enemy in sight on the way is fought without stopping.
    // (Only a walk or a stand looks for one: a fight step chooses its own enemy.)
    const int16_t threat = st.act == PilotStep::Walk || st.act == PilotStep::Wait
                               ? steady(pp, nearestenemy(pp, pp->PosX, pp->PosY, SEE_DIST, true), pp->PosX, pp->PosY, SEE_DIST)
                               : -1;
    // A walking bomb in sight near the pilot is dealt with before anything else, backing off from it (not on a lift:
    // the pilot stays on it).
    if (st.act != PilotStep::Wait) {
        const int16_t bomb = nearestbomb(pp, 2 * BOMB_DIST);
        if (bomb >= 0) {
            attack(pp, bomb, rec, true);
            return;
        }
    }

    switch (st.act) {
    case PilotStep::Walk:
        if (d2 <= (int64_t)ARRIVE_DIST * ARRIVE_DIST) {
            nextstep();
            return;
        }
        // The walk off a lift (a press of its switch, then a stand on it) that gets nowhere, the pilot still on the
        // lift or fallen from it: it was thrown off before the top, or the press came as the lift was on its way, and
        // the lift has come back down. It rides again, from the press.
        if (Stucks >= RIDE_STUCKS && RideAgain < 3 && StepAt >= 2 && Route[StepAt - 1].act == PilotStep::Wait &&
            Route[StepAt - 2].act == PilotStep::Use &&
            (onlift(pp, Route[StepAt - 1]) || (int64_t)pp->PosZ > (int64_t)RideTopZ + RIDE_FALL)) {
            RideAgain++;
            StepAt -= 3;
            nextstep();
            return;
        }
        if (threat >= 0) attack(pp, threat, rec, false);
        approach(pp, st.x, st.y, rec);
        return;

    case PilotStep::Wait:
        if (StepSub == 0) {
            if (d2 > (int64_t)STAND_DIST * STAND_DIST) {
                if (threat >= 0) attack(pp, threat, rec, false);
                approach(pp, st.x, st.y, rec);
                return;
            }
            StepSub = 1;
            StepWait = st.arg;
            RideTopZ = pp->PosZ;
        }
        RideTopZ = std::min(RideTopZ, pp->PosZ);
        if (threat >= 0) attack(pp, threat, rec, false);
        if (--StepWait <= 0) nextstep();
        return;

    case PilotStep::Use: {
        if (StepSub == 0) {
            // (Made again, the press is made from nearer.)
            const int64_t reach = std::max(USE_DIST >> UseAgain, 256);
            if (d2 > reach * reach && SinceBetter <= STUCK_TICS) {
                approach(pp, st.x, st.y, rec);
                return;
            }
            StepSub = 1;
        }
        const int32_t ang = getangle(st.x - pp->PosX, st.y - pp->PosY) & 2047;
        if (StepSub == 1) {
            rec->angvel = turnto(pp, ang);
            if (std::abs(angdiff(pp->Ang, ang)) < FACE_TOLERANCE) {
                rec->angvel = 0;
                rec->bits |= SK_OPERATE;
                StepSub = 2;
                StepWait = 8; // let go of the key before anything else is pressed
            }
            return;
        }
        if (--StepWait <= 0) nextstep();
        return;
    }

    case PilotStep::Fight: {
        // A step with its own reach clears the hall of its point (a boss roams all of it), else those near the point.
        int16_t hall = -1;
        if (st.arg > 0 && st.arg != FIGHT_RADIUS) {
            hall = pp->Sector;
            COVERupdatesector(st.x, st.y, &hall);
        }
        const int32_t reach = st.arg > 0 ? st.arg : FIGHT_RADIUS;
        int16_t enemy = steady(pp, nearestenemy(pp, st.x, st.y, reach, false, hall), st.x, st.y, reach, hall);
        if (enemy < 0 && hall >= 0) {
            // A boss that strays out of its hall (into the lava along its walls) is still the fight's, whatever else
            // is nearer there.
            enemy = nearestof(pp, STAT_ENEMY, st.arg, [](int16_t i) { return enemyalive(i) && ismurgon(i); },
                              [](int16_t) { return true; });
        }
        if (enemy < 0) {
            nextstep();
            return;
        }
        if (seen(pp, enemy)) {
            attack(pp, enemy, rec, true);
            return;
        }
        int32_t cx, cy;
        if (ismurgon(enemy) && underfire(pp, enemy) && findcover(pp, enemy, &cx, &cy)) {
            // In cover from a boss about to fire: the pilot keeps to it, facing the way it will come out.
            moveto(pp, cx, cy, rec);
            rec->angvel = turnto(pp, getangle(sprite[enemy].x - pp->PosX, sprite[enemy].y - pp->PosY) & 2047);
            return;
        }
        if (ismurgon(enemy)) {
            // A boss out of sight near enough to come round the cover is not gone after: the pilot keeps to its
            // circle (which seeks ground in his sight at his guns' range); one far off is gone after.
            if (distance((int64_t)sprite[enemy].x - pp->PosX, (int64_t)sprite[enemy].y - pp->PosY) < BOSS_FAR)
                circleboss(pp, enemy, rec);
            else
                approach(pp, sprite[enemy].x, sprite[enemy].y, rec);
            rec->angvel = turnto(pp, getangle(sprite[enemy].x - pp->PosX, sprite[enemy].y - pp->PosY) & 2047);
            return;
        }
        // Out of sight: to the fight's point first, then toward the enemy itself.
        if (d2 > (int64_t)ARRIVE_DIST * ARRIVE_DIST)
            approach(pp, st.x, st.y, rec);
        else
            approach(pp, sprite[enemy].x, sprite[enemy].y, rec);
        return;
    }
    }
}

// A walking bomb shot down still bursts a moment later: the pilot does not go toward it until it has (a way that
// leads nearer is changed for the open one that leads farthest from it). Not on a lift: the pilot stays on it.
static void keepclear(const PlayerRec *pp, InputPacketRec *rec)
{
    if (StepAt >= Route.size() || Route[StepAt].act == PilotStep::Wait || (!rec->vel && !rec->svel)) return;
    const int16_t fallen = burstingbomb(pp);
    if (fallen < 0) return;
    const int64_t bx = (int64_t)sprite[fallen].x - pp->PosX, by = (int64_t)sprite[fallen].y - pp->PosY;
    if (bx * rec->vel + by * rec->svel > 0) awayfrom(pp, sprite[fallen].x, sprite[fallen].y, rec);
}

// Low on health with a medkit in the inventory: it is used (its key pressed on one tic and let go the next, as a
// press is counted once).
static void usemedkit(const PlayerRec *pp, InputPacketRec *rec)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    // (Against a boss sooner: a volley of Murgon's rockets takes more than half the pilot's health at once, and a
    // medkit used early spends only what it heals.)
    if (!u || u->Health >= (BossFight ? BOSS_MEDKIT_HEALTH : MEDKIT_HEALTH) || pp->InventoryAmount[INVENTORY_MEDKIT] <= 0)
        return;
    if (!Records.empty() && (Records.back().bits & SK_INV_HOTKEY_MASK)) return;
    rec->bits = (rec->bits & ~SK_INV_HOTKEY_MASK) | ((uint32_t)(INVENTORY_MEDKIT + 1) << SK_INV_HOTKEY_SHIFT);
}

// With KSVPILOT_TRACE=n set, a line every n tics on stderr: where the pilot is, its health, weapon and ammunition
// (rail, missiles, shells, stars), the step and the nearest enemy with the weapon chosen against it, its armour and
// medkits, to see why a route is not played through.
static void trace(const PlayerRec *pp, const InputPacketRec *rec)
{
    static const char *const acts[] = {"walk", "use", "fight", "wait"};
    static const char *const env = std::getenv("KSVPILOT_TRACE");
    static const size_t every = env ? (size_t)std::max(1, std::atoi(env)) : 0;
    if (!every || Records.size() % every) return;
    const UserRec *u = LiveUser(pp->PlayerSprite);
    const int16_t e = nearestenemy(pp, pp->PosX, pp->PosY, SEE_DIST, false);
    std::fprintf(stderr, "tic %zu step %zu %s %d,%d at %d,%d,%d sect %d hp %d wpn %d ammo %d/%d/%d/%d | vel %d svel %d ang %d bits %x | enemy %d",
                 Records.size(), StepAt + 1, StepAt < Route.size() ? acts[Route[StepAt].act] : "-",
                 StepAt < Route.size() ? Route[StepAt].x : 0, StepAt < Route.size() ? Route[StepAt].y : 0, pp->PosX,
                 pp->PosY, pp->PosZ, pp->Sector, u ? u->Health : -1, u ? u->WeaponNum : -1, pp->WpnAmmo[WPN_RAIL],
                 pp->WpnAmmo[WPN_MICRO], pp->WpnAmmo[WPN_SHOTGUN], pp->WpnAmmo[WPN_STAR], rec->vel, rec->svel,
                 rec->angvel, rec->bits, e);
    if (e >= 0)
        std::fprintf(stderr, " pic %d at %d,%d sect %d hp %d seen %d armed %d target %d", sprite[e].picnum, sprite[e].x, sprite[e].y, sprite[e].sectnum,
                     LiveUser(e) ? LiveUser(e)->Health : -1, seen(pp, e) ? 1 : 0, Armed, Target);
    std::fprintf(stderr, " | armor %d medkit %d smoke %d%s", pp->Armor, pp->InventoryAmount[INVENTORY_MEDKIT],
                 pp->InventoryAmount[INVENTORY_CLOAK], pp->InventoryActive[INVENTORY_CLOAK] ? " lit" : "");
    std::fputc('\n', stderr);
}

// With KSVPILOT_TRACE set, the pilot's death on stderr: who killed it (the owner of what hurt it last, -1 for no one:
// a crushing sector, a fall) and where the pilot was.
static void tracedeath(const PlayerRec *pp)
{
    if (!std::getenv("KSVPILOT_TRACE")) return;
    const int16_t k = pp->Killer;
    std::fprintf(stderr, "dead at %d,%d,%d sect %d, killer %d", pp->PosX, pp->PosY, pp->PosZ, pp->Sector, k);
    if (k >= 0 && k < MAXSPRITES)
        std::fprintf(stderr, " pic %d at %d,%d sect %d stat %d", sprite[k].picnum, sprite[k].x, sprite[k].y,
                     sprite[k].sectnum, sprite[k].statnum);
    std::fputc('\n', stderr);
}

// The run is over: the game is told to quit and the tic being sampled is not kept.
static void finish(const char *why)
{
    Finished = true;
    Outcome.why = why;
    QuitFlag = 1;
}

static void takeheader(void)
{
    std::memset(&Header, 0, sizeof(Header));
    std::snprintf(Header.MapName, sizeof(Header.MapName), "%.15s", LevelName);
    std::snprintf(Header.SongName, sizeof(Header.SongName), "%.15s", LevelSong);
    Header.Level = Level >= 0 && Level <= DEMO_MAX_LEVEL ? Level : 0;
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS && Header.NumPlayers < DEMO_MAX_PLAYERS; p = connectpoint2[p]) {
        const PlayerRec *pp = &Player[p];
        auto &r = Header.Player[Header.NumPlayers++];
        r.x = pp->PosX;
        r.y = pp->PosY;
        r.z = pp->PosZ;
        r.Flags = pp->Flags;
        r.Ang = pp->Ang;
    }
    Header.Skill = Skill;
    Header.Net = gNet;
}

void PilotNext(InputPacketRec *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    if (Finished) return;
    const PlayerRec *pp = &Player[myconnectindex];

    if (!Began) {
        Began = true;
        Outcome.startlevel = Level;
        takeheader();
    } else if (pp->MoveFifoEnd == 0) {
        // A new level began: the played one ended (the pilot never asks for a restart, so through its exit).
        Outcome.exited = true;
        // A press of use that ended the level finished its step.
        if (StepAt < Route.size() && Route[StepAt].act == PilotStep::Use && StepSub == 2) nextstep();
        Outcome.routedone = StepAt >= Route.size();
        finish("the level ended through its exit");
        return;
    }

    if (pp->Flags & P_DEAD) {
        tracedeath(pp);
        Outcome.died = true;
        Outcome.health = 0;
        finish("the pilot died");
        return;
    }
    Outcome.kills = pp->Kills;
    Outcome.secrets = pp->SecretsFound;
    if (const UserRec *u = LiveUser(pp->PlayerSprite)) Outcome.health = u->Health;
    if ((int32_t)Records.size() < StartWait) {
        Records.push_back(*rec);
        return;
    }

    if (StepAt >= Route.size()) {
        Outcome.routedone = true;
        if (StopAtEnd) {
            finish("the route is done");
            return;
        }
        // The last step should have ended the level; a little time for a closing door or a lift, and all the time
        // a fallen boss's countdown to the level's end takes.
        const int16_t fallen = fallenboss();
        if (fallen >= 0) deaththroes(pp, fallen, rec);
        usemedkit(pp, rec);
        trace(pp, rec);
        // A last press that did not end the level (made from the edge of its reach, or lifted off the floor by a
        // blast as it was made) is made again from nearer, a few times.
        ++StepTics;
        if (fallen < 0 && FinishTimer <= 0 && StepTics > USE_AGAIN_TICS && UseAgain < 3 && !Route.empty() &&
            Route.back().act == PilotStep::Use) {
            UseAgain++;
            StepAt = Route.size() - 1;
            StepTics = StepSub = StepWait = 0;
            BestDist = INT64_MAX;
            SinceBetter = 0;
        } else if (StepTics > 40 * 5 && FinishTimer <= 0) {
            finish("the route is done but the level did not end");
            return;
        }
    } else {
        playstep(pp, rec);
        keepclear(pp, rec);
        usemedkit(pp, rec);
        trace(pp, rec);
        if (StepAt < Route.size() && ++StepTics > (BossFight ? BOSS_STEP_TICS : STEP_MAX_TICS)) {
            Outcome.stuck = true;
            static char why[96];
            std::snprintf(why, sizeof(why), "step %d of %d (at %d, %d) was not finished in time", (int)StepAt + 1,
                          (int)Route.size(), Route[StepAt].x, Route[StepAt].y);
            finish(why);
            return;
        }
    }
    if ((int32_t)Records.size() >= PILOT_MAX_TICS) {
        finish("the run took too long");
        return;
    }
    Records.push_back(*rec);
    Outcome.tics = (int32_t)Records.size();
}

// ---------------------------------------------------------------------------------------------------------------
// The demo file

std::vector<uint8_t> PilotDemoBytes(void)
{
    const std::string head = DemoHeaderToBytes(&Header);
    std::vector<uint8_t> out(head.begin(), head.end());
    uint8_t raw[12];
    for (const InputPacketRec &r : Records) {
        InputPacketToBytes(&r, raw);
        out.insert(out.end(), raw, raw + 12);
    }
    out.insert(out.end(), 12, 0xFF);
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Route texts

bool PilotParseRoute(const std::string &text, std::vector<PilotStep> *route, std::string *why)
{
    std::istringstream in(text);
    std::string line;
    int lineno = 0;
    std::vector<PilotStep> out;
    while (std::getline(in, line)) {
        lineno++;
        std::istringstream ls(line);
        std::string word;
        if (!(ls >> word) || word[0] == '#') continue;
        PilotStep st{0, 0, PilotStep::Walk, 0};
        if (word == "walk")
            st.act = PilotStep::Walk;
        else if (word == "use")
            st.act = PilotStep::Use;
        else if (word == "fight")
            st.act = PilotStep::Fight;
        else if (word == "wait")
            st.act = PilotStep::Wait;
        else {
            *why = "line " + std::to_string(lineno) + ": unknown step \"" + word + "\" (walk, use, fight or wait)";
            return false;
        }
        long x, y, arg = 0;
        if (!(ls >> x >> y) || (st.act == PilotStep::Wait && !(ls >> arg)) || x < INT32_MIN || x > INT32_MAX ||
            y < INT32_MIN || y > INT32_MAX || arg < 0 || arg > 32767) {
            *why = "line " + std::to_string(lineno) + ": " + word +
                   (st.act == PilotStep::Wait ? " takes x, y and tics (0..32767)" : " takes x and y");
            return false;
        }
        std::string rest;
        if (ls >> rest && rest[0] != '#') {
            *why = "line " + std::to_string(lineno) + ": more than the step's numbers";
            return false;
        }
        st.x = (int32_t)x;
        st.y = (int32_t)y;
        st.arg = (int16_t)arg;
        out.push_back(st);
    }
    *route = std::move(out);
    return true;
}

void PilotLevelEnded(void)
{
    // Only the episode's end: a level that ends into a new one is seen as that one begins.
    if (!FinishAnim) return;
    PilotGameOver();
    QuitFlag = 1;
}

void PilotGameOver(void)
{
    if (!Began || Finished || !FinishedLevel) return;
    // The last level of an episode ends with its boss: the game goes on to the episode's end, not into a new level,
    // so the pilot never samples a tic of one. The fight with the boss was the route's last step.
    const PlayerRec *pp = &Player[myconnectindex];
    Outcome.kills = pp->Kills;
    Outcome.secrets = pp->SecretsFound;
    if (const UserRec *u = LiveUser(pp->PlayerSprite)) Outcome.health = u->Health;
    Outcome.exited = true;
    if (StepAt + 1 == Route.size() && Route[StepAt].act == PilotStep::Fight) nextstep();
    Outcome.routedone = StepAt >= Route.size();
    Finished = true;
    Outcome.why = "the level ended through its exit";
}
