// Sector object morphs and scaling: growing and shrinking about the pivot, wobbling points, wandering slope points
// of tornados and morphing floors, the match reactions that start scaling and steer objects, and slope aligners.
#include "morph.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "sector.h"
#include "sprite.h"

#include <cstdio>

// Moves and deforms sector objects through state kept in their SECTOR_OBJECT record. The match
// reactions only change that state, such as the scale kind, the speeds and the pre-move animator,
// and the animators act on it in later calls. A morph stores its point as an offset from the
// pivot, so each step first rebuilds the point from the pivot's present place, then moves it,
// stores the new offset and tilts the slope sectors to it. Random draws come from krand1, so their
// number and order are part of the behaviour. The level check reads marker sprites and sector
// lists, and needs both still in place.
#define SO_FREE           0x7FFFFFFF  // pivot x of a free object
// Morph speeds count in units of 256, so at speed 1 the full swing of 153600 takes 600 steps.
#define MORPH_FLOOR_LIMIT 76800       // a floor morph's height swings within this of the main sector's floor

// Scale kinds.
enum { SCALE_NONE = 0, SCALE_HOLD = 1, SCALE_ONCE = 2, SCALE_RANDOM = 3, SCALE_CYCLE = 4, SCALE_POINT_RANDOM = 5 };

// Bits of the match event marker's extra.
#define EVENT_TOGGLED      0x100  // the last toggle turned the event on
#define EVENT_TARGET_SPEED 0x40   // the speed change goes to the target speed
#define EVENT_REVERSE      0x80   // each event reverses the direction along the track

static bool SOUsed(const SECTOR_OBJECT &so) { return so.xmid != SO_FREE; }
// A circle is 2048 units, so 512 is the quarter turn from sine to cosine. The mask wraps negative
// angles too. The table is scaled by 2 to the 14th, which is why products with it are shifted
// right by 14.
static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
static bool SectorValid(int32_t s) { return s >= 0 && s < numsectors; }

// The object's sectors whose sector record asks for their slope to follow a point.
template <typename F> static void ForEachSlopeSector(const SECTOR_OBJECT *sop, F &&f)
{
    // The first null sector pointer ends the list, so entries behind a gap are not reached.
    for (int32_t i = 0; i < MAX_SO_SECTOR && sop->sectp[i]; i++) {
        const int16_t s = sop->sector[i];
        if (!SectorValid(s)) break;
        const SectUserRec *su = SectUser[s];
        // The same flag picks the sectors for floor slopes as well as ceiling slopes; the callback
        // decides which surface is tilted.
        if (su && (su->Flags & SECTFU_SO_SLOPE_CEILING_TO_POINT)) f(s);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Match reactions

int DoSectorObjectSetScale(int16_t match)
{
    for (SECTOR_OBJECT &so : SectorObject) {
        if (!SOUsed(so) || so.match_event != match) continue;
        // The flag and the animator are set at each event, even one that ends in a hold, so any
        // earlier pre-move animator is replaced.
        so.flags |= SOBJ_DYNAMIC;
        so.PreMoveAnimator = ScaleSectorObject;
        // scale_active_type is the kind the object is meant to run, while scale_type is what it
        // does at present.
        switch (so.scale_active_type) {
        case SCALE_ONCE:
            so.scale_type = SCALE_ONCE;
            // From the maximum it shrinks; from anywhere else it grows.
            if (so.scale_dist == so.scale_dist_max) {
                // The equality test can be met because ScaleSectorObject puts an overshooting
                // distance exactly on the maximum. At the maximum a speed of 8 becomes -8, and a
                // speed already negative is kept.
                if (so.scale_speed > 0) so.scale_speed = (int16_t)-so.scale_speed;
            } else if (so.scale_speed < 0) {
                so.scale_speed = (int16_t)-so.scale_speed;
            }
            break;
        case SCALE_RANDOM:
        case SCALE_CYCLE:
            // Only a held object starts to run; any other present kind becomes a hold, which keeps
            // the distance reached for the next start.
            so.scale_type = so.scale_type == SCALE_HOLD ? so.scale_active_type : (int16_t)SCALE_HOLD;
            break;
        case SCALE_POINT_RANDOM:
            // Unlike the two kinds above, an object whose kind is SCALE_NONE starts here at the
            // first event.
            so.scale_type = (so.scale_type == SCALE_NONE || so.scale_type == SCALE_HOLD) ? (int16_t)SCALE_POINT_RANDOM
                                                                                         : (int16_t)SCALE_HOLD;
            break;
        default: break;
        }
    }
    return 0;
}

int DoSOevent(int16_t match, int16_t state)
{
    for (SECTOR_OBJECT &so : SectorObject) {
        if (!SOUsed(so) || so.match_event != match) continue;

        // This comes before the marker test, so an object without a usable marker is still
        // released. At least one saved speed must be positive; otherwise it goes on waiting.
        if ((so.flags & SOBJ_WAIT_FOR_EVENT) && (so.save_vel > 0 || so.save_spin_speed > 0)) {
            so.flags &= ~SOBJ_WAIT_FOR_EVENT;
            so.vel = so.save_vel;
            so.spin_speed = so.save_spin_speed;
        }

        const int16_t m = so.match_event_sprite;
        // The marker number may be unset or its sprite slot free, and then there is nothing to
        // take the speed changes from.
        if (m < 0 || m >= MAXSPRITES || sprite[m].statnum >= MAXSTATUS) continue;
        spriterec &me = sprite[m];
        // A toggle is decided once per call: every later object of the match follows the first one's way.
        if (state == -1) {
            if (!(me.extra & EVENT_TOGGLED)) {
                me.extra |= EVENT_TOGGLED;
                state = 1;
            } else {
                me.extra &= ~EVENT_TOGGLED;
                state = 0;
            }
        }
        // Both changes stay zero for a state other than 1 or 0, yet the reversal further down
        // still applies.
        int32_t spin = 0, vel = 0;
        if (state == 1) {
            spin = me.clipdist;
            // The speed change is the unsigned high byte of zvel: 0x1203 gives 0x12, or 18. The
            // cast to 16 unsigned bits keeps a negative zvel from giving a negative change.
            vel = (uint8_t)((uint16_t)me.zvel >> 8);
        } else if (state == 0) {
            // Off takes away just what on adds, so an on and an off event with the same marker
            // values cancel out.
            spin = -(int32_t)me.clipdist;
            vel = -(int32_t)(uint8_t)((uint16_t)me.zvel >> 8);
        }
        so.spin_speed = (int16_t)(so.spin_speed + spin);
        if (me.extra & EVENT_TARGET_SPEED) so.vel_tgt += vel;
        else so.vel += vel;
        // Applies to on and off events alike, so two events in a row restore the direction.
        if (me.extra & EVENT_REVERSE) so.dir = (int16_t)-so.dir;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Scaling

int ScaleSectorObject(SECTOR_OBJECT *sop)
{
    if (!sop) return 0;
    switch (sop->scale_type) {
    case SCALE_ONCE: {
        // The sum is made in 32 bits, so it can't wrap before it is compared with the limits.
        const int32_t d = sop->scale_dist + sop->scale_speed;
        if (d > sop->scale_dist_max) {
            sop->scale_dist = sop->scale_dist_max;
            // Reaching the limit exactly does not end the move; the next step overshoots, is set
            // back to the limit and holds.
            sop->scale_type = SCALE_HOLD;
        } else if (d < sop->scale_dist_min) {
            sop->scale_dist = sop->scale_dist_min;
            sop->scale_type = SCALE_HOLD;
        } else {
            sop->scale_dist = (int16_t)d;
        }
        break;
    }
    case SCALE_RANDOM:
    case SCALE_CYCLE: {
        const int32_t d = sop->scale_dist + sop->scale_speed;
        // Bounces off either limit. With distance 250, speed 10 and maximum 255, the sum 260 gives
        // distance 255 and speed -10, and the next step gives 245.
        if (d > sop->scale_dist_max) {
            sop->scale_speed = (int16_t)-sop->scale_speed;
            sop->scale_dist = sop->scale_dist_max;
        } else if (d < sop->scale_dist_min) {
            sop->scale_speed = (int16_t)-sop->scale_speed;
            sop->scale_dist = sop->scale_dist_min;
        } else {
            sop->scale_dist = (int16_t)d;
        }
        // The frequency is in parts of 128: 64 gives 512 out of 1024, about half the steps. The
        // kind is tested first, so a cycling object makes no draw.
        if (sop->scale_type == SCALE_RANDOM && (krand1() & 1023) < sop->scale_rand_freq * 8)
            sop->scale_speed = (int16_t)-sop->scale_speed;
        break;
    }
    default: break;
    }
    return 0;
}

// Each wall point has its own distance and speed, which bounce between common limits. The distance
// is then laid off from (x, y) along ang, with the multipliers in 256ths: a distance of 100 with a
// multiplier of 128 moves the point by 50 before the sine or cosine is applied.
void ScaleRandomPoint(SECTOR_OBJECT *sop, int16_t k, int16_t ang, int32_t x, int32_t y, int32_t *x2, int32_t *y2)
{
    // Points beyond the per-point arrays keep their place and make no draws.
    if (k < 0 || k >= MAX_SO_POINTS) {
        *x2 = x, *y2 = y;
        return;
    }
    int16_t &d = sop->scale_point_dist[k];
    int16_t &s = sop->scale_point_speed[k];
    const int32_t nd = d + s;
    if (nd > sop->scale_point_dist_max) {
        s = (int16_t)-s;
        d = sop->scale_point_dist_max;
    } else if (nd < sop->scale_point_dist_min) {
        s = (int16_t)-s;
        d = sop->scale_point_dist_min;
    } else {
        d = (int16_t)nd;
    }

    // Both draws happen at every point, whatever the frequency, so every machine draws alike.
    if ((krand1() & 1023) < sop->scale_point_rand_freq) s = (int16_t)-s;
    // Replaces the speed with one near the base, half as often as the flip above. A base of 80
    // gives 60 plus RandomRange(40). The result follows the sign of the base, so it also discards
    // a flip made just before.
    if ((krand1() & 1023) < sop->scale_point_rand_freq / 2) {
        const int32_t base = sop->scale_point_base_speed;
        s = (int16_t)(base + RandomRange(base / 2) - base / 4);
    }

    *x2 = x + ((((int32_t)d * sop->scale_x_mult) >> 8) * Cos(ang) >> 14);
    *y2 = y + ((((int32_t)sop->scale_y_mult * d) >> 8) * Sin(ang) >> 14);
}

// ---------------------------------------------------------------------------------------------------------------
// Morphs

// The floor of the integer square root of a 64-bit number.
static int64_t Sqrt64(uint64_t n)
{
    if (n <= 0xFFFFFFFFu) return ksqrt((uint32_t)n);
    // Digit-by-digit root in base 4, starting at the largest power of four that fits 64 bits.
    uint64_t r = 0, bit = 1ull << 62;
    while (bit > n) bit >>= 2;
    while (bit) {
        // Traced with 10: bit 4 leaves 6 and r 4, then bit 1 leaves 1 and r 3, and 3 is the root.
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return (int64_t)r;
}

// One step of the morph point from its base along the morph angle.
static void MorphStep(const SECTOR_OBJECT *sop, int32_t bx, int32_t by, int32_t mult, int32_t *mx, int32_t *my)
{
    *mx = bx + mult * ((Cos(sop->morph_ang) * sop->morph_speed) >> 14);
    *my = by + mult * ((sop->morph_speed * Sin(sop->morph_ang)) >> 14);
}

static void MorphRandomTurn(SECTOR_OBJECT *sop)
{
    // The first draw gives 0 to 1023 and decides; the second is made only on a turn and sets the
    // new angle. A frequency of 0 therefore keeps the heading.
    if (((krand1() & 16383) >> 4) < sop->morph_rand_freq) sop->morph_ang = (int16_t)(krand1() & 2047);
}

static bool MorphWallValid(const SECTOR_OBJECT *sop)
{
    return sop->morph_wall_point >= 0 && sop->morph_wall_point < numwalls;
}

int MorphTornado(SECTOR_OBJECT *sop)
{
    if (!sop) return 0;
    // Heights grow downward, so a positive speed lowers the point here, while the floor morphs
    // subtract and rise. The height changes even when there is no wall point to move.
    sop->morph_z += sop->morph_z_speed * 256;
    if (!MorphWallValid(sop)) return 0;

    const int32_t bx = sop->xmid - sop->morph_xoff, by = sop->ymid - sop->morph_yoff;
    int32_t mx, my;
    MorphStep(sop, bx, by, 1, &mx, &my);

    // Squares of far points overflow 32 bits.
    const int64_t dx = (int64_t)sop->xmid - mx, dy = (int64_t)sop->ymid - my;
    // The range grows with the scale distance, so a swollen tornado may wander further: a maximum
    // of 1000 with distance 200 allows 1200.
    if (Sqrt64((uint64_t)(dx * dx + dy * dy)) > (int64_t)sop->morph_dist_max + sop->scale_dist) {
        // The angle from the pivot to the point plus half a turn heads back to the pivot.
        sop->morph_ang = (int16_t)((getangle(mx - sop->xmid, my - sop->ymid) + 1024) & 2047);
        // The double step starts at the old point, not at the rejected one. With limit 1200, the
        // point 1190 from the pivot and speed 20 outward, 1210 is refused and the point lands near
        // 1150.
        MorphStep(sop, bx, by, 2, &mx, &my);
    }
    // The offsets have 16 bits, so the range must keep the point within that distance of the pivot
    // on each axis.
    sop->morph_xoff = (int16_t)(sop->xmid - mx);
    sop->morph_yoff = (int16_t)(sop->ymid - my);

    // The point is already placed, so a new angle first counts in the next step.
    MorphRandomTurn(sop);
    // The wall point is moved before the slopes are set, so they are worked out on the new
    // outline.
    dragpoint(sop->morph_wall_point, mx, my);

    const int16_t ms = sop->op_main_sector;
    ForEachSlopeSector(sop, [&](int16_t s) {
        if (SectorValid(ms)) {
            // Strict comparisons matter with several slope sectors: the first one puts the height
            // exactly on the floor or ceiling, so the next does not turn the speed round a second
            // time.
            if (sop->morph_z > sector[ms].floorz) {
                sop->morph_z_speed = (int16_t)-sop->morph_z_speed;
                sop->morph_z = sector[ms].floorz;
            } else if (sop->morph_z < sector[ms].ceilingz) {
                sop->morph_z_speed = (int16_t)-sop->morph_z_speed;
                sop->morph_z = sector[ms].ceilingz;
            }
        }
        alignceilslope(s, mx, my, sop->morph_z);
    });
    return 0;
}

// Keeps a floor morph's height within its limit, turning it back at either end.
static void MorphClampHeight(SECTOR_OBJECT *sop)
{
    if (sop->morph_z > MORPH_FLOOR_LIMIT) {
        sop->morph_z = MORPH_FLOOR_LIMIT;
        sop->morph_z_speed = (int16_t)-sop->morph_z_speed;
    } else if (sop->morph_z < -MORPH_FLOOR_LIMIT) {
        sop->morph_z = -MORPH_FLOOR_LIMIT;
        sop->morph_z_speed = (int16_t)-sop->morph_z_speed;
    }
}

// The main sector's floor height; the level check refuses floor morphs without a main sector.
static int32_t MainFloor(const SECTOR_OBJECT *sop)
{
    // The pivot height stands in when the index is invalid, which keeps the sector array from
    // being read out of bounds.
    return SectorValid(sop->op_main_sector) ? sector[sop->op_main_sector].floorz : sop->zmid;
}

int MorphFloor(SECTOR_OBJECT *sop)
{
    if (!sop) return 0;
    sop->morph_z -= sop->morph_z_speed * 256;
    if (!MorphWallValid(sop)) return 0;

    const int32_t bx = sop->xmid - sop->morph_xoff, by = sop->ymid - sop->morph_yoff;
    int32_t mx, my;
    MorphStep(sop, bx, by, 1, &mx, &my);
    sop->morph_xoff = (int16_t)(sop->xmid - mx);
    sop->morph_yoff = (int16_t)(sop->ymid - my);
    // The offsets just stored belong to a trial point, and both are written again if it is
    // refused.
    if (Distance(sop->xmid, sop->ymid, mx, my) > sop->morph_dist_max) {
        // Turns the heading round and steps from the old point: with limit 1000, the point at 990
        // and speed 20 outward, 1010 is refused and the point goes to 970. Unlike the tornado it
        // does not aim at the pivot.
        sop->morph_ang = (int16_t)((sop->morph_ang + 1024) & 2047);
        MorphStep(sop, bx, by, 1, &mx, &my);
        sop->morph_xoff = (int16_t)(sop->xmid - mx);
        sop->morph_yoff = (int16_t)(sop->ymid - my);
    }

    MorphRandomTurn(sop);
    dragpoint(sop->morph_wall_point, mx, my);
    // Must come before the height is used, so the slopes don't get a value beyond the limit.
    MorphClampHeight(sop);

    // The morph height is relative, so the slope follows a main floor that moves. Floor 10240 with
    // morph height -2560 gives 7680, which is above the floor.
    const int32_t z = MainFloor(sop) + sop->morph_z;
    ForEachSlopeSector(sop, [&](int16_t s) { alignflorslope(s, mx, my, z); });
    return 0;
}

// Only the height moves: the point stays at its stored offset from the pivot, with no drag and no
// random draw. A valid wall point is still required.
int SpikeFloor(SECTOR_OBJECT *sop)
{
    if (!sop) return 0;
    sop->morph_z -= sop->morph_z_speed * 256;
    if (!MorphWallValid(sop)) return 0;
    MorphClampHeight(sop);
    SOBJ_AlignFloorToPoint(sop, sop->xmid - sop->morph_xoff, sop->ymid - sop->morph_yoff,
                           MainFloor(sop) + sop->morph_z);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Slope aligners

void SOBJ_AlignFloorToPoint(SECTOR_OBJECT *sop, int32_t x, int32_t y, int32_t z)
{
    if (!sop) return;
    ForEachSlopeSector(sop, [&](int16_t s) { alignflorslope(s, x, y, z); });
}

void SOBJ_AlignCeilingToPoint(SECTOR_OBJECT *sop, int32_t x, int32_t y, int32_t z)
{
    if (!sop) return;
    ForEachSlopeSector(sop, [&](int16_t s) { alignceilslope(s, x, y, z); });
}

void SOBJ_AlignFloorCeilingToPoint(SECTOR_OBJECT *sop, int32_t x, int32_t y, int32_t z)
{
    if (!sop) return;
    ForEachSlopeSector(sop, [&](int16_t s) {
        // Floor and ceiling meet at the same point, so the sector has no height there.
        alignflorslope(s, x, y, z);
        alignceilslope(s, x, y, z);
    });
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

#define MARKER_PIC            2307
#define MARKER_SO_CENTER      27
#define MARKER_SO_FLOOR_MORPH 74

namespace {
// A point on the border is outside. The first corner must have the smaller x and y, or the box
// holds nothing.
struct Box {
    int32_t x1, y1, x2, y2;
    bool holds(int32_t x, int32_t y) const { return x > x1 && x < x2 && y > y1 && y < y2; }
};
}  // namespace

// The lowest sprite number wins when several markers match. Slots with statnum MAXSTATUS are free,
// and their old contents must not count.
static int32_t FindMarker(int32_t hitag, const Box *within)
{
    for (int32_t s = 0; s < MAXSPRITES; s++) {
        const spriterec &sp = sprite[s];
        if (sp.statnum >= MAXSTATUS || sp.picnum != MARKER_PIC || sp.hitag != hitag) continue;
        if (within && !within->holds(sp.x, sp.y)) continue;
        return s;
    }
    return -1;
}

static bool SectorInBox(int16_t s, const Box &box)
{
    // A single corner outside is enough to make the sector part of the surrounding map rather than
    // the object's own.
    const sectorrec &sec = sector[s];
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
        if (!box.holds(wall[w].x, wall[w].y)) return false;
    return true;
}

// Whether (x, y) lies in the sector once the object inside the box has left: walls with both ends inside the box
// are the object's own or are dragged away with its outline, so they bound nothing.
static bool InsideWithoutBox(int16_t s, int32_t x, int32_t y, const Box &box)
{
    const sectorrec &sec = sector[s];
    bool in = false;
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const wallrec &a = wall[w];
        const wallrec &b = wall[a.point2];
        if (box.holds(a.x, a.y) && box.holds(b.x, b.y)) continue;
        // Even-odd test along the line of y. Counting only one end as inclusive makes a corner
        // shared by two walls count properly and skips level walls, so no division by zero height
        // arises.
        if ((a.y > y) == (b.y > y)) continue;
        // The products of map coordinates can pass 32 bits.
        const int64_t cross = (int64_t)(b.x - a.x) * (y - a.y) - (int64_t)(x - a.x) * (b.y - a.y);
        // Counts walls crossing at greater x. For point (5, 5), the wall from (10, 0) to (10, 10)
        // gives cross 50 and flips the result; the wall from (0, 0) to (0, 10) gives -50 and
        // doesn't.
        if ((cross > 0) == (b.y > a.y)) in = !in;
    }
    return in;
}

bool MorphLevelCheck(const char *mapname, char *msg, size_t msgsize)
{
    for (int16_t c = 0; c < numsectors; c++) {
        const int32_t tag = sector[c].lotag;
        // Tags run in groups of five for each object, and remainder 1 marks the centre sector. Tag
        // 511 is object 2, whose corner markers have hitags 510 and 511.
        if (tag < 501 || tag >= 600 || (tag - 500) % 5 != 1) continue;
        const int32_t n = (tag - 500) / 5;
        bool morph = false;
        for (int16_t s = headspritesect[c]; s >= 0; s = nextspritesect[s])
            morph |= sprite[s].picnum == MARKER_PIC && sprite[s].hitag == MARKER_SO_FLOOR_MORPH;
        if (!morph) continue;

        // Without its corners the object is not made, and the set-up says so itself.
        const int32_t up = FindMarker(500 + 5 * n, nullptr), low = FindMarker(501 + 5 * n, nullptr);
        if (up < 0 || low < 0) continue;
        const Box box{sprite[up].x, sprite[up].y, sprite[low].x, sprite[low].y};

        int32_t x, y, z;
        SectorMidPoint(c, &x, &y, &z);
        // A centre marker inside the box replaces the sector's midpoint, height included.
        const int32_t centre = FindMarker(MARKER_SO_CENTER, &box);
        if (centre >= 0) x = sprite[centre].x, y = sprite[centre].y, z = sprite[centre].z;

        bool found = false;
        for (int16_t s = 0; s < numsectors && !found; s++) {
            // Skips the object's own sectors, which would otherwise pass as the ground beneath it.
            if (SectorInBox(s, box) || !InsideWithoutBox(s, x, y, box)) continue;
            int32_t cz, fz;
            getzsofslope(s, x, y, &cz, &fz);
            // The ceiling has the smaller value because heights grow downward. The height test
            // tells apart sectors that overlap in x and y.
            found = z >= cz && z <= fz;
        }
        if (found) continue;
        std::snprintf(
            msg, msgsize,
            "Map %s: sector %d (x %d, y %d): floor morph of sector object %d stands over no sector of the map",
            mapname ? mapname : "", (int)c, (int)x, (int)y, (int)n);
        // Stops at the first failing object, so msg holds one line.
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_morph_code[] = {
    SAVE_CODE(DoSectorObjectSetScale),
    SAVE_CODE(DoSOevent),
    SAVE_CODE(ScaleSectorObject),
    SAVE_CODE(ScaleRandomPoint),
    SAVE_CODE(MorphTornado),
    SAVE_CODE(MorphFloor),
    SAVE_CODE(SOBJ_AlignFloorToPoint),
    SAVE_CODE(SOBJ_AlignCeilingToPoint),
    SAVE_CODE(SOBJ_AlignFloorCeilingToPoint),
    SAVE_CODE(SpikeFloor),
};

// The count is taken from the array, so an added function needs no second change.
const saveable_module saveable_morph = {
    saveable_morph_code,
    sizeof(saveable_morph_code) / sizeof(saveable_morph_code[0]),
    nullptr,
    0,
};
