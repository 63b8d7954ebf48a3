// Grenades in flight, the map's lava vents and their boulders, EMP bursts, and the smoke puffs of doused fires.
#include "grenade.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "break.h"
#include "gamebase.h"
#include "jweapon.h"
#include "player.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "shrapnel.h"
#include "weapon.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

#define CLIPMASK_MISSILE 0x41000040u

// Runs thrown grenades, vent boulders and EMP bursts one step per call, and spawns the smoke puffs
// of doused fires. The flight functions share one pattern: a growing Counter is added to zchange
// as gravity, move_missile stores what was met in u->ret, and the class of that hit picks a
// bounce, a break or the blast. DoLavaErupt swings between rest and eruption and throws boulders,
// which then fly through the s_VulcanBoulder table. Both burst functions end in EMPStep. A return
// of 1 from a flight function means the sprite is already killed and must not be touched again.
static int16_t NormAngle(int32_t a) { return (int16_t)(a & 2047); }
// A full turn is 2048 angle units and a quarter turn 512, so the cosine is the sine table read a
// quarter turn ahead.
static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
// The sine table peaks at 16384, so the shift by 14 brings the product back to the speed's own
// scale: 800 at angle 0 stays 800. The product is 64-bit because 32 bits could overflow at high
// speeds.
static int32_t MoveX(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Cos(ang)) >> 14); }
static int32_t MoveY(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Sin(ang)) >> 14); }
// Multiplies by a 16-bit fraction where 65536 stands for one, so 20000 keeps about 0.305 of the
// value. Negative results round down, not toward zero.
static int32_t Scale16(int32_t v, int32_t scale) { return (int32_t)(((int64_t)v * scale) >> 16); }

// The engine gives a free sprite slot the status MAXSTATUS, so a number in range is not enough to
// prove that a sprite exists.
static bool Live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

static void SoundAt(int32_t num, int16_t s, uint32_t flags)
{
    PlaySound(num, &sprite[s].x, &sprite[s].y, &sprite[s].z, flags);
}

// The direction along the wall, from its own point to the next. Callers add 512 to get the
// perpendicular that WallBounce is given.
static int16_t WallAngle(int16_t w)
{
    return (int16_t)getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y);
}

// Below the middle of its clear z range: the floor is the surface it met.
static bool InFloorHalf(int16_t s) { return sprite[s].z > ((User[s]->HiZ + User[s]->LoZ) >> 1); }

// The engine's square root where it reaches, an exact integer root past 32 bits.
static int32_t Ksqrt64(int64_t n)
{
    if (n <= 0) return 0;
    if (n <= (int64_t)UINT32_MAX) return ksqrt((uint32_t)n);
    // A double holds 53 bits, so its root can be slightly off for large n. The two loops step it
    // down or up until r is the exact integer root.
    int64_t r = (int64_t)std::sqrt((double)n);
    while (r * r > n) r--;
    while ((r + 1) * (r + 1) <= n) r++;
    // Two squared 32-bit speeds can sum to a number whose root is above INT32_MAX, so the result
    // is capped before the cast.
    return (int32_t)std::min<int64_t>(r, INT32_MAX);
}

// Quartered toward zero, as a C division does.
static int32_t Quarter(int32_t v) { return v / 4; }

// ---------------------------------------------------------------------------------------------------------------
// Grenades

static void GrenadeBounceSound(int16_t s) { SoundAt(284, s, 8); }

// A grenade going off: its phosphorus when it was thrown with it, then the blast.
static int GrenadeGoOff(int16_t s)
{
    spriterec *sp = &sprite[s];
    // Counter2 equal to 1 marks the phosphorus load. The sprite is turned to a fresh random
    // heading before each of the five calls, so its own angle is lost here; that does no harm, as
    // it is killed below.
    if (User[s]->Counter2 == 1) {
        for (int i = 0; i < 5; i++) {
            sp->ang = NormAngle(RandomRange(2048));
            InitPhosphorus(s);
        }
    }
    // The blast is spawned from the grenade's sprite, so this has to come before KillSprite.
    SpawnGrenadeExp(s);
    KillSprite(s);
    return 1;
}

// A trail of smoke behind a grenade in free flight.
static void GrenadeSmoke(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int16_t p = SpawnSprite(STAT_MISSILE, 1748, s_Puff, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 100);
    if (p < 0) return;
    spriterec *np = &sprite[p];
    UserRec *nu = User[p];
    SetOwner(s, p);
    np->shade = -40;
    np->xrepeat = np->yrepeat = 40;
    nu->OldX = u->OldX, nu->OldY = u->OldY, nu->OldZ = u->OldZ;
    // Clears the blocking bit (0x1) and the hitscan bit (0x100), so the puff stops neither movers
    // nor shots, and sets 0x80 to centre it on its point.
    np->cstat = (int16_t)((np->cstat | 0x80) & ~0x101);
    // The puff starts with the grenade's own motion, which is then scaled down, so it drifts the
    // same way and falls behind.
    nu->xchange = u->xchange, nu->ychange = u->ychange, nu->zchange = u->zchange;
    ScaleSpriteVector(p, 22000);
}

// The grenade met a floor or a ceiling: bounce, or go off at its second landing. True when it went off.
static bool GrenadeSectorHit(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    bool steep = false;
    // SlopeBounce handles a tilted surface and reports through steep whether it was a steep one. A
    // false return leaves the flat floor and ceiling cases further down.
    const bool sloped = SlopeBounce(s, &steep);
    const bool floor = InFloorHalf(s);
    if (sloped) {
        if (steep) {
            // A steep slope does not count as a landing: U_BOUNCING stays as it was, so the
            // grenade can slide off and still bounce once on level ground.
            ScaleSpriteVector(s, 22000);
            u->ret = 0;
            u->Counter = 0;
        } else if (floor) {
            // U_BOUNCING records the first landing. Finding it set means this is the second, and
            // DoGrenade then sets the grenade off.
            if (u->Flags & U_BOUNCING) return true;
            u->Flags |= U_BOUNCING;
            ScaleSpriteVector(s, 40000);
            u->ret = 0;
            u->zchange = Quarter(u->zchange);
            // Counter holds the gravity built up during the fall. Without this reset the small hop
            // after a landing would be pulled down at the old rate.
            u->Counter = 0;
        } else {
            ScaleSpriteVector(s, 22000);
        }
        return false;
    }
    if (floor) {
        // Landing in liquid counts as the first landing already.
        const SectUserRec *su = (sp->sectnum >= 0 && sp->sectnum < numsectors) ? SectUser[sp->sectnum] : nullptr;
        // Setting the flag here makes the next test true at once, so a grenade that reaches a flat
        // floor underwater or in liquid with depth goes off on first contact.
        if ((u->Flags & U_UNDERWATER) || (u->LoSector && su && su->Depth)) u->Flags |= U_BOUNCING;
        if (u->Flags & U_BOUNCING) return true;
        // z grows downward, so the change of sign sends a falling grenade up again. It is then
        // scaled and quartered, which leaves a low hop.
        u->zchange = -u->zchange;
        u->Flags |= U_BOUNCING;
        u->ret = 0;
        u->Counter = 0;
        ScaleSpriteVector(s, 40000);
        u->zchange = Quarter(u->zchange);
        GrenadeBounceSound(s);
        return false;
    }
    // A flat ceiling only turns the grenade downward. U_BOUNCING is not set, so the next floor is
    // still its first landing.
    u->zchange = -u->zchange;
    ScaleSpriteVector(s, 22000);
    GrenadeBounceSound(s);
    return false;
}

int DoGrenade(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    // Water drag, applied on each step before gravity is added, so the pull of this step is not
    // damped until the next one.
    if (u->Flags & U_UNDERWATER) ScaleSpriteVector(s, 50000);
    // Gravity builds up: Counter goes 20, 40, 60 and zchange gains their sum, 120 after three
    // steps from rest.
    u->Counter = (int16_t)(u->Counter + 20);
    u->zchange += u->Counter;
    u->ret = move_missile(s, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist, CLIPMASK_MISSILE, 6);
    MissileHitDiveArea(s);
    // The masked and shifted draw lies in 0 to 1023, so a bubble appears in about one underwater
    // step out of four.
    if ((u->Flags & U_UNDERWATER) && ((krand1() & 16383) >> 4) <= 255) SpawnBubble(s);

    if (u->ret) {
        const int16_t idx = (int16_t)HitIndex(u->ret);
        switch (HitClass(u->ret)) {
        case HIT_SKY: KillSprite(s); return 1;
        case HIT_SPRITE: {
            GrenadeBounceSound(s);
            // If the sprite that was hit is no longer in use, the hit is dropped and the grenade
            // flies on.
            if (!Live(idx)) break;
            const spriterec *hp = &sprite[idx];
            if (hp->lotag == 257 && (hp->zvel & 0x8)) DoMatchEverything(nullptr, hp->hitag, -1);
            // Bit 0x10 marks a wall-aligned sprite, which acts as a piece of wall to bounce off.
            // Touching a sprite of another alignment sets the grenade off.
            if (!(hp->cstat & 0x10)) return GrenadeGoOff(s);
            // A wall sprite's angle already points out of its face, so no quarter turn is added as
            // there is for a real wall.
            WallBounce(s, NormAngle(hp->ang));
            ScaleSpriteVector(s, 32000);
            break;
        }
        case HIT_WALL:
            if (idx >= numwalls) break;
            // A wall tagged 307 is broken instead of bounced off. Clearing ret drops the hit, and
            // the grenade keeps its course.
            if (wall[idx].lotag == 307) {
                HitBreakWall(idx, sp->x, sp->y, sp->z, sp->ang, u->ID);
                u->ret = 0;
                break;
            }
            GrenadeBounceSound(s);
            WallBounce(s, NormAngle(WallAngle(idx) + 512));
            ScaleSpriteVector(s, 22000);
            break;
        case HIT_SECTOR:
            if (GrenadeSectorHit(s)) return GrenadeGoOff(s);
            break;
        default: break;
        }
    }

    // Limits a grenade that keeps striking things without a second landing, for instance between
    // walls: above ten counted bounces it goes off.
    if (u->BounceCount > 10) {
        SpawnGrenadeExp(s);
        KillSprite(s);
        return 1;
    }
    // Smoke trails only until the first landing, and not underwater.
    if (!(u->Flags & (U_BOUNCING | U_UNDERWATER))) GrenadeSmoke(s);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Lava vents

static int32_t LowByte(int16_t v) { return (uint16_t)v & 0xFF; }
// The vent marker packs two settings into one 16-bit field. An owner of 0x0A05 gives 10 here and 5
// from LowByte.
static int32_t HighByte(int16_t v) { return ((uint16_t)v >> 8) & 0xFF; }

// Some connected player stands in a trigger sector whose marker is set to start the vents.
static bool VentTriggered(void)
{
    for (int32_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        if (p >= MAX_SW_PLAYERS) break;
        const int16_t sect = Player[p].Sector;
        // The sector flag is tested first, so the trigger list is walked only for players standing
        // in a flagged sector.
        if (sect < 0 || sect >= numsectors || !(sector[sect].extra & 0x4000)) continue;
        for (int16_t i = headspritestat[STAT_TRIGGER]; i >= 0; i = nextspritestat[i])
            if (sprite[i].sectnum == sect && HighByte(sprite[i].zvel) == 0 && sprite[i].xvel == 1) return true;
    }
    return false;
}

int DoLavaErupt(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    // While a marker with this bit has no player on a trigger, its timers stand still, so the
    // cycle resumes where it stopped.
    if ((sp->extra & 0x40) && !VentTriggered()) return 0;

    if (!(u->Flags & U_ACTIVE)) {
        u->WaitTics = (int16_t)(u->WaitTics - 3);
        if (u->WaitTics <= 0) {
            u->Flags |= U_ACTIVE;
            u->Counter = 0;
            // The high byte of owner sets the eruption's length. A value of 5 gives 600, used up
            // at 3 per call in 200 calls.
            u->WaitTics = (int16_t)(HighByte(sp->owner) * 120);
        }
        return 0;
    }
    u->WaitTics = (int16_t)(u->WaitTics - 3);
    if (u->WaitTics <= 0) {
        u->Flags &= ~U_ACTIVE;
        u->Counter = 0;
        // The low byte sets the rest that follows. This call still falls through to one last roll
        // below, with Counter back at 3.
        u->WaitTics = (int16_t)(LowByte(sp->owner) * 120);
    }
    // The chance of a throw swells during the eruption: Counter gains 3 per call up to lotag, so a
    // lotag of 30 is reached at the tenth call.
    u->Counter = (int16_t)std::min<int32_t>(u->Counter + 3, sp->lotag);
    if ((krand1() >> 6) < u->Counter) {
        if (sp->clipdist == 0) SpawnShrap(s, -1);
        else if (sp->clipdist == 1) InitVulcanBoulder(s);
    }
    return 0;
}

int InitVulcanBoulder(int16_t spritenum)
{
    const int16_t v = spritenum;
    if (!Live(v)) return -1;
    const spriterec *vp = &sprite[v];
    const int32_t up_byte = HighByte(vp->zvel);
    // With a zero high byte in zvel the boulder may go any way. Otherwise xvel is the width of a
    // fan centred on the marker's angle: 256 means about 128 to either side.
    const int16_t ang = up_byte == 0 ? NormAngle(krand1()) : NormAngle(vp->ang + RandomRange(vp->xvel) - vp->xvel / 2);
    const int32_t vel = vp->yvel ? vp->yvel : 800;
    // Three quarters of the speed are fixed and up to a quarter is random: the default 800 gives
    // from 600 to about 800.
    const int32_t speed = vel / 2 + vel / 4 + RandomRange(vel / 4);

    const int16_t b =
        SpawnSprite(STAT_MISSILE, 2196, s_VulcanBoulder, vp->sectnum, vp->x, vp->y, vp->z - 10240, ang, speed);
    if (b < 0) return -1;
    spriterec *bp = &sprite[b];
    UserRec *bu = User[b];
    SetOwner(v, b);
    const int32_t r = RandomRange(72);
    bp->shade = -40;
    bp->xrepeat = bp->yrepeat = (uint8_t)(r + 8);
    bp->ang = ang;
    bu->Counter = 0;
    bu->Radius = 200;
    bp->clipdist = 64;
    bp->cstat |= 0x80;
    // Half the sprite's height above and below its centre. The random repeats must be set before
    // this, as they decide the height.
    bu->CeilingDist = bu->FloorDist = (int16_t)(SpriteHeight(bp) >> 1);
    if ((krand1() & 1023) > 512) bp->cstat |= 0x4;
    if ((krand1() & 1023) > 512) bp->cstat |= 0x8;

    int32_t up = 50, extra = 40;
    if (up_byte) up = up_byte, extra = LowByte(vp->zvel);
    bu->xchange = MoveX(speed, ang);
    bu->ychange = MoveY(speed, ang);
    // Negative z is up. With the defaults the throw is at least 50 * 256 = 12800 upward, plus a
    // random part of up to about 40 * 256.
    bu->zchange = -up * 256 - RandomRange(extra) * 256;
    return b;
}

int DoVulcanBoulder(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    u->Counter = (int16_t)(u->Counter + 40);
    u->zchange += u->Counter;
    u->ret = move_missile(s, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist, CLIPMASK_MISSILE, 6);

    // A boulder that has nearly lost its level speed blows up. Each flat landing keeps about 0.3
    // of it, so 600 along one axis falls to 183, 55 and 16, and the step after the third landing
    // ends it.
    if (Ksqrt64((int64_t)u->xchange * u->xchange + (int64_t)u->ychange * u->ychange) < 30) {
        SpawnLittleExp(s);
        KillSprite(s);
        return 1;
    }
    if (!u->ret) return 0;

    const int16_t idx = (int16_t)HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SKY: KillSprite(s); return 1;
    case HIT_WALL:
        if (idx >= numwalls) return 0;
        if (wall[idx].lotag == 307) {
            HitBreakWall(idx, sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            return 0;
        }
        WallBounce(s, NormAngle(WallAngle(idx) + 512));
        ScaleSpriteVector(s, 40000);
        return 0;
    case HIT_SPRITE:
        if (Live(idx) && (sprite[idx].cstat & 0x10)) {
            WallBounce(s, NormAngle(sprite[idx].ang));
            ScaleSpriteVector(s, 40000);
            return 0;
        }
        SpawnLittleExp(s);
        KillSprite(s);
        return 1;
    case HIT_SECTOR: {
        bool steep = false;
        const bool sloped = SlopeBounce(s, &steep);
        const bool floor = InFloorHalf(s);
        if (!sloped) {
            if (floor) {
                u->ret = 0;
                u->Counter = 0;
                u->xchange = Scale16(u->xchange, 20000);
                u->ychange = Scale16(u->ychange, 20000);
                // The rebound is about half the falling speed, capped at 6144: falling at 20000
                // gives 9765, cut to 6144, while 4000 gives 1953.
                u->zchange = -std::min<int32_t>(Scale16(u->zchange, 32000), 6144);
            } else {
                u->zchange = -u->zchange;
                ScaleSpriteVector(s, 30000);
            }
        } else if (steep) {
            ScaleSpriteVector(s, 30000);
            u->ret = 0;
            u->Counter = 0;
        } else if (floor) {
            u->ret = 0;
            u->Counter = 0;
            u->xchange = Scale16(u->xchange, 30000);
            u->ychange = Scale16(u->ychange, 30000);
            // Unlike the flat floor, the sign is kept here after SlopeBounce. The cap limits
            // downward speed only; an upward, negative value passes through.
            u->zchange = std::min<int32_t>(Scale16(u->zchange, 12000), 8192);
        } else {
            u->ret = 0;
            u->Counter = 0;
            ScaleSpriteVector(s, 30000);
        }
        return 0;
    }
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// EMP bursts

// One step of a burst wherever it is: 840 counts of life, 12 less a step, so it is gone at its 71st step.
static int EMPStep(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    if (!(u->Flags & U_ACTIVE)) {
        u->WaitTics = 840;
        u->Flags |= U_ACTIVE;
    }
    // The flicker: at about even odds the burst is drawn tall and thin or wide and flat on each
    // step.
    if (RandomRange(1000) <= 500) sp->xrepeat = 8, sp->yrepeat = 38;
    else sp->xrepeat = 52, sp->yrepeat = 10;
    if ((krand1() >> 6) <= 699) SpawnShrap(s, -1);
    u->WaitTics = (int16_t)(u->WaitTics - 12);
    // After 70 steps the count is exactly 0, which still lives; the 71st takes it to -12 and ends
    // the burst.
    if (u->WaitTics < 0) KillSprite(s);
    return 0;
}

int DoEMPBurst(int16_t spritenum)
{
    const int16_t s = spritenum;
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    // A carrier that is gone leaves the burst where it was.
    if (u->Attach >= 0 && Live(u->Attach)) {
        const spriterec *cp = &sprite[u->Attach];
        // SaveZ is the carrier's z less the burst's z, taken when it stuck. Subtracting it keeps
        // the burst at the same height on a carrier that moves up or down.
        setspritez(s, cp->x, cp->y, cp->z - u->SaveZ);
        sprite[s].ang = NormAngle(cp->ang + 1024);
    }
    return EMPStep(s);
}

int DoEMP(int16_t spritenum) { return LiveUser(spritenum) ? EMPStep(spritenum) : 0; }

// ---------------------------------------------------------------------------------------------------------------
// Smoke puffs

int SpawnSmokePuff(int16_t spritenum)
{
    const int16_t s = spritenum;
    if (!Live(s)) return 0;
    const spriterec *sp = &sprite[s];
    // Starts up to 2047 z units above the source, so that puffs from one spot do not line up.
    const int32_t z = sp->z - (krand1() & 2047);
    const int16_t p = SpawnSprite(STAT_MISSILE, 1748, s_WaterSmoke, sp->sectnum, sp->x, sp->y, z, sp->ang, 0);
    if (p < 0) return 0;
    spriterec *np = &sprite[p];
    UserRec *nu = User[p];
    nu->WaitTics = 120;
    np->shade = -40;
    np->xrepeat = np->yrepeat = 64;
    np->cstat = (int16_t)((np->cstat & ~0x101) | 0x80);
    if ((krand1() & 1023) < 512) np->cstat |= 0x4;
    if ((krand1() & 1023) < 512) np->cstat |= 0x8;
    np->ang = NormAngle(krand1());
    np->xvel = (int16_t)(krand1() & 31);
    nu->xchange = MoveX(np->xvel, np->ang);
    nu->ychange = MoveY(np->xvel, np->ang);
    np->zvel = (int16_t)((krand1() & 511) + 256);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// State tables

// clang-format off
const StateRec s_VulcanBoulder[8] = {
    {2197, 6, DoVulcanBoulder, &s_VulcanBoulder[1]}, {2198, 6, DoVulcanBoulder, &s_VulcanBoulder[2]},
    {2199, 6, DoVulcanBoulder, &s_VulcanBoulder[3]}, {2200, 6, DoVulcanBoulder, &s_VulcanBoulder[4]},
    {2201, 6, DoVulcanBoulder, &s_VulcanBoulder[5]}, {2202, 6, DoVulcanBoulder, &s_VulcanBoulder[6]},
    {2203, 6, DoVulcanBoulder, &s_VulcanBoulder[7]}, {2204, 6, DoVulcanBoulder, &s_VulcanBoulder[0]},
};
// Each row holds a picture, its tics, the step function and the next row. The last row leads back
// to the first, so the burst ends only when EMPStep kills it.
const StateRec s_EMPBurst[3] = {
    {2058, 6, DoEMPBurst, &s_EMPBurst[1]}, {2059, 6, DoEMPBurst, &s_EMPBurst[2]}, {2060, 6, DoEMPBurst, &s_EMPBurst[0]},
};
// The loose burst: the same frames without a carrier to follow.
const StateRec s_EMP[3] = {
    {2058, 6, DoEMP, &s_EMP[1]}, {2059, 6, DoEMP, &s_EMP[2]}, {2060, 6, DoEMP, &s_EMP[0]},
};
// clang-format on
