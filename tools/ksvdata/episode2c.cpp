// Levels 13-16 of the level table, each written as a plan on the level builder: the airport, the refinery, the
// coolie mines and the submarine pens of the second episode.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "levelbuilder.h"
#include "levelgen.h"
#include "levelgroups.h"
#include "sampledata.h"
#include "wallmoverooms.h"

namespace fixtures {

namespace {

// Sector tags: a trip sector that fires its match once as the player enters.
constexpr int16_t TRIP_ONCE = 216;
constexpr int16_t MARKER = 2307, VATOR = 92, FLOOR_PAN = 19, TRACK_POINT = 1900;
// Track point kinds.
constexpr int16_t TRACK_START = 700, TRACK_END = 701, TRACK_WAIT_FOR_PLAYER = 799;
// An actor whose lotag is this plus n follows track n.
constexpr int16_t ON_TRACK = 30000;

struct TrackStop {
    int32_t x, y;
    int16_t tag = 0, value = 0;
};

// A patrol: track n's points, hidden, and the actor beside its first point that walks it round and round until it
// sees the player.
void patrol(LevelBuilder &L, int16_t n, std::initializer_list<TrackStop> stops, int16_t pic, int16_t minskill)
{
    const TrackStop &first = *stops.begin();
    for (const TrackStop &p : stops) {
        MapSprite &sp = L.thing(p.x, p.y, (int16_t)(TRACK_POINT + n));
        sp.lotag = p.tag;
        sp.hitag = p.value;
        sp.cstat = (int16_t)0x8000;
    }
    L.enemy(first.x + 256, first.y, pic, 0, minskill).lotag = (int16_t)(ON_TRACK + n);
}

// A surface that moves by itself between its map height and z for good, waiting wait x 15 tics at each end: a
// crusher when it is a ceiling coming down near the floor, a platform when it is a floor.
void automover(LevelBuilder &L, int32_t x, int32_t y, int32_t z, bool ceiling, int16_t speed, int wait)
{
    MapSprite &v = L.thing(x, y, MARKER);
    v.z = z;
    v.hitag = VATOR;
    v.shade = 2;
    v.ang = speed;
    v.owner = (int16_t)(wait << 8);
    v.cstat = (int16_t)(ceiling ? 0x8008 : 0x8000);
}

// A floor that sinks by `drop` once when its match fires, and stays down.
void sinkingfloor(LevelBuilder &L, int32_t x, int32_t y, int32_t drop, int16_t match)
{
    MapSprite &v = L.thing(x, y, MARKER);
    v.z += drop;
    v.hitag = VATOR;
    v.lotag = match;
    v.shade = 1;
    v.ang = 16;
    v.extra = 0x80;
    v.cstat = (int16_t)0x8000;
}

// A floor that pans along ang at speed: a moving belt.
void belt(LevelBuilder &L, int32_t x, int32_t y, int16_t ang, int16_t speed)
{
    MapSprite &m = L.thing(x, y, MARKER);
    m.hitag = FLOOR_PAN;
    m.lotag = speed;
    m.ang = ang;
    m.cstat = (int16_t)0x8000;
}

// The lift of the match stays where it went until one of its switches is worked again (a marker's wait is in its
// owner's high byte; the builder leaves the owner unset, which reads as a wait of over half a minute during which the
// switches are refused): for a lift the route rides back down. Its own switch rides with it; the call switches
// beside it at the top and at the foot bring it to a player left on the other floor.
void liftstays(LevelPlan &p, int16_t match)
{
    for (int i = 0; i < p.map.numsprites(); i++) {
        MapSprite &m = p.map.sprite(i);
        if (m.picnum == MARKER && m.hitag == VATOR && m.lotag == match) m.owner = 0;
    }
}

// A platform the plan's reachability treats like a lift: it rides between the two heights by itself.
void riding(LevelPlan &p, int area, int32_t lowz, int32_t highz) { p.lifts.push_back({area, lowz, highz}); }

// Sector objects: marker kinds, and the kinds of object a centre sector's hitag names (below 90, its track).
constexpr int16_t SO_OPERATIONAL = 1, SO_ANGLE = 16, SO_DONT_ROTATE = 45, SO_SET_SPEED = 49, SO_SHOOT_POINT = 62,
                  SO_LIMIT_TURN = 68, SO_MATCH_EVENT = 70, SO_AUTO_TURRET = 81, SO_SCALE_INFO = 100;
// A switch's lotag that scales the sector objects of its match.
constexpr int16_t SWITCH_SCALE = 208;
constexpr int16_t KIND_AUTO_TURRET = 96, KIND_TURRET = 97;
constexpr int16_t WALL_LOOP_OUTER = 0x10;
// How far the refinery's pressure column swells.
constexpr int16_t PRESSURE_GROWTH = 512;

// Sector object n: its areas (the first is its centre) standing in holes of host, the centre tagged with its track
// or kind, the corners of a box just round it, and the walls where it meets host moving with it (they drag the
// hole's walls along).
void sectorobject(LevelBuilder &L, int16_t n, const std::vector<int> &areas, int16_t hitag, Rect box, int host)
{
    L.sectortags(areas[0], (int16_t)(501 + 5 * n), hitag);
    L.markerin(host, box.x0 - 64, box.y0 - 64, (int16_t)(500 + 5 * n)).cstat = (int16_t)0x8000;
    L.markerin(host, box.x1 + 64, box.y1 + 64, (int16_t)(501 + 5 * n)).cstat = (int16_t)0x8000;
    L.later([areas, host](LevelPlan &p) {
        for (int s : areas) {
            const MapSector &sec = p.map.sector(s);
            for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
                if (p.map.wall(w).nextsector == host) p.map.wall(w).extra |= WALL_LOOP_OUTER;
        }
    });
}

// A unit step along a compass facing (0 east, 512 south, 1024 west, 1536 north).
int32_t stepx(int16_t ang) { return ang == 0 ? 1 : ang == 1024 ? -1 : 0; }
int32_t stepy(int16_t ang) { return ang == 512 ? 1 : ang == 1536 ? -1 : 0; }

// A machine-gun turret, object n: a steel pedestal in host at (x, y) that turns within range of facing centre by
// itself and fires from two guns at a player it sees.
int gunturret(LevelBuilder &L, int16_t n, int host, int32_t x, int32_t y, int16_t centre, int16_t range)
{
    const Look steel{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL, 4, false, TILE_METAL_TRIM};
    // (Copies: adding areas moves the builder's list.)
    const int32_t floorz = L.area(host).floorz, ceilz = L.area(host).ceilz;
    const Rect r{x - 384, y - 384, x + 384, y + 384};
    const int t = L.island(host, "gun turret", LevelBuilder::outline(r), floorz - 2048, ceilz, steel);
    sectorobject(L, n, {t}, KIND_AUTO_TURRET, r, host);
    L.markerin(t, x, y, SO_AUTO_TURRET).cstat = (int16_t)0x8000;
    MapSprite &a = L.markerin(t, x, y, SO_ANGLE);
    a.ang = centre;
    a.cstat = (int16_t)0x8000;
    MapSprite &lim = L.markerin(t, x, y, SO_LIMIT_TURN, range);
    lim.ang = centre;
    lim.cstat = (int16_t)0x8000;
    const int32_t fx = stepx(centre), fy = stepy(centre);
    for (int32_t side : {-128, 128}) {
        MapSprite &gun = L.markerin(t, x + fx * 320 - fy * side, y + fy * 320 + fx * side, SO_SHOOT_POINT);
        gun.z = floorz - 6144;
        gun.ang = centre;
        gun.xvel = 24; // fire delay
        gun.cstat = (int16_t)0x8000;
    }
    return t;
}

// A deck gun the player mans, object n: a round platform in host at (x, y) with its barrel block pointing along
// centre; standing on it, the use key takes its controls (it turns within range of centre and fires its gun).
int mannedgun(LevelBuilder &L, int16_t n, int host, int32_t x, int32_t y, int16_t centre, int16_t range)
{
    const Look deck{TILE_METAL_TRIM, TILE_DIAMONDPLATE, TILE_METAL, 4, false, TILE_METAL_TRIM};
    const Look barrel{TILE_METAL, TILE_METAL, TILE_METAL, 4, false, TILE_METAL_TRIM};
    const int32_t floorz = L.area(host).floorz, ceilz = L.area(host).ceilz;
    const int t = L.island(host, "deck gun", LevelBuilder::ring(x, y, 512, 8), floorz - 512, ceilz, deck);
    const int32_t fx = stepx(centre), fy = stepy(centre);
    // The barrel: 96 either side of the line of fire, from 160 to 448 out.
    const int32_t ax = x + fx * 160 - fy * 96, ay = y + fy * 160 + fx * 96;
    const int32_t bx = x + fx * 448 + fy * 96, by = y + fy * 448 - fx * 96;
    const Rect br{std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
    const int b = L.island(t, "gun barrel", LevelBuilder::outline(br), floorz - 3072, ceilz, barrel);
    sectorobject(L, n, {t, b}, KIND_TURRET, {x - 512, y - 512, x + 512, y + 512}, host);
    L.markerin(t, x - fy * 256, y + fx * 256, SO_OPERATIONAL).cstat = (int16_t)0x8000;
    MapSprite &a = L.markerin(t, x - fy * 256, y + fx * 256 + 64, SO_ANGLE);
    a.ang = centre;
    a.cstat = (int16_t)0x8000;
    MapSprite &lim = L.markerin(t, x + fy * 256, y - fx * 256, SO_LIMIT_TURN, range);
    lim.ang = centre;
    lim.cstat = (int16_t)0x8000;
    MapSprite &gun = L.markerin(b, x + fx * 432, y + fy * 432, SO_SHOOT_POINT);
    gun.z = floorz - 4096;
    gun.cstat = (int16_t)0x8000;
    return t;
}

// Marker kinds of objects that change shape: the pivot, the sectors whose slope follows the object's wandering
// point, the tornado and floor-morph presets and the points' own scaling.
constexpr int16_t WALL_MOVE_CANSEE = 104;
constexpr int16_t SO_CENTER = 27, SLOPE_FLOOR_TO_POINT = 71, SLOPE_CEILING_TO_POINT = 72, SO_TORNADO = 73,
                  SO_FLOOR_MORPH = 74, SO_SCALE_POINT_INFO = 101;
// A wall lotag: the point of the object that its morph drags about.
constexpr int16_t MORPH_POINT = 550;
// Scale kinds: every wall point in and out by itself.
constexpr int16_t SCALE_POINTS = 5;
// No track: a track number no level uses (the set-up then keeps the object where it stands).
constexpr int16_t NO_TRACK = -1;

// How far an object's box reaches out past its outline.
constexpr int32_t BOX_SPARE = 128;

// A fan of n triangles about (cx, cy) out to radius r, filling a hole of host: each triangle's first wall lies on the
// rim, so a slope hinges there and tilts toward the middle point they share, which is the point a morph drags about
// (the wall of the first triangle that starts there). Each triangle gets a marker of every kind in slopekinds. The
// rim walls border host and drag its points along as the object moves; each rim point is shared with the next
// triangle too, and the body mover moves such a point once. Returns the triangles.
std::vector<int> fan(LevelBuilder &L, int host, const std::string &name, int32_t cx, int32_t cy, int32_t r, int n,
                     int32_t floorz, int32_t ceilz, const Look &look, std::initializer_list<int16_t> slopekinds)
{
    const std::vector<MapPoint> rim = LevelBuilder::ring(cx, cy, r, n);
    L.hole(host, rim);
    std::vector<int> parts;
    for (int k = 0; k < n; k++) {
        const MapPoint a = rim[(size_t)k], b = rim[(size_t)((k + 1) % n)];
        // The ring turns the way an outer loop does, so the builder keeps the points in this order.
        const int t = L.shape(name, {a, b, {cx, cy}}, floorz, ceilz, look);
        for (int16_t kind : slopekinds)
            L.markerin(t, (a.x + b.x + cx) / 3, (a.y + b.y + cy) / 3, kind).cstat = (int16_t)0x8000;
        parts.push_back(t);
    }
    const int first = parts.front();
    L.later([first, cx, cy](LevelPlan &p) {
        const MapSector &sec = p.map.sector(first);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (p.map.wall(w).x == cx && p.map.wall(w).y == cy) p.map.wall(w).lotag = MORPH_POINT;
    });
    return parts;
}

// Pivot markers for every object of a level whose pivot is not its centre sector's middle: the set-up hands them
// out in sprite order to the objects in the order of their centre sectors, so once one object has one, all do.
// A fan's pivot stands this far off the middle point, so that its marker lies inside the first triangle rather than
// on the corner all of them share.
constexpr int32_t EYE_DX = 2, EYE_DY = 1;
struct Pivot {
    int area;
    int32_t x, y;
};
void pivots(LevelBuilder &L, std::vector<Pivot> list)
{
    std::sort(list.begin(), list.end(), [](const Pivot &u, const Pivot &v) { return u.area < v.area; });
    for (const Pivot &pv : list) {
        // At the height the set-up would take from the sector itself.
        const int32_t z = (L.area(pv.area).floorz + L.area(pv.area).ceilz) >> 1;
        L.later([pv, z](LevelPlan &p) {
            MapSprite &m = p.map.addsprite(pv.area, pv.x, pv.y, z, MARKER);
            m.hitag = SO_CENTER;
            m.cstat = (int16_t)0x8000;
        });
    }
}

// A dust devil, object n, in host about (x, y): a fan of cloud whose ceiling funnels down to its wandering middle
// point, spinning, swelling and shrinking, and roaming the host (it keeps 2500 from its walls) by itself: r swollen
// by 1024 must stay below 2500. Returns its centre area.
int dustdevil(LevelBuilder &L, int16_t n, int host, int32_t x, int32_t y, int32_t r)
{
    const Look cloud{TILE_GRAVEL, L.area(host).look.floor, TILE_RUBBLE, 10, false};
    const int32_t floorz = L.area(host).floorz, ceilz = L.area(host).ceilz + 32 * PX;
    const std::vector<int> parts =
        fan(L, host, "dust devil", x, y, r, 8, floorz, ceilz, cloud, {SLOPE_CEILING_TO_POINT});
    const int32_t reach = r + BOX_SPARE;
    sectorobject(L, n, parts, NO_TRACK, {x - reach, y - reach, x + reach, y + reach}, host);
    // Inside the first triangle, which is the centre sector.
    L.markerin(parts[0], x + r / 2, y + r / 5, SO_TORNADO).cstat = (int16_t)0x8000;
    return parts[0];
}

// A mud pit, object n, in host about (x, y): a fan of mud whose floor heaves up into a mound and sinks into a
// funnel about its wandering middle point by itself (the point keeps within 4000 of the middle, so r must be
// larger). Returns its centre area.
int mudpit(LevelBuilder &L, int16_t n, int host, int32_t x, int32_t y, int32_t r)
{
    const Look mud{TILE_RUBBLE, TILE_EARTH, TILE_RUBBLE, 4, false, TILE_STONE_TRIM};
    const int32_t floorz = L.area(host).floorz, ceilz = L.area(host).ceilz;
    const std::vector<int> parts =
        fan(L, host, "mud pit", x, y, r, 8, floorz, ceilz, mud, {SLOPE_FLOOR_TO_POINT, SLOPE_CEILING_TO_POINT});
    const int32_t reach = r + BOX_SPARE;
    sectorobject(L, n, parts, NO_TRACK, {x - reach, y - reach, x + reach, y + reach}, host);
    L.markerin(parts[0], x + r / 2, y + r / 8, SO_FLOOR_MORPH).cstat = (int16_t)0x8000;
    return parts[0];
}

// A gas holder, object n, in host at (x, y): a round drum of radius r whose skin heaves, every point of its rim
// in and out by itself between r - 128 and r + 192.
void gasholder(LevelBuilder &L, int16_t n, int host, int32_t x, int32_t y, int32_t r)
{
    const Look skin{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL, 8, L.area(host).look.sky, TILE_METAL_TRIM};
    const int32_t floorz = L.area(host).floorz, ceilz = L.area(host).ceilz;
    const int g = L.island(host, "gas holder", LevelBuilder::ring(x, y, r, 12), floorz - 128 * PX, ceilz, skin);
    // Its skin as the host sees it: the walls of the host's hole round it.
    L.later([host, g](LevelPlan &p) {
        const MapSector &sec = p.map.sector(host);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (p.map.wall(w).nextsector == g) p.map.wall(w).picnum = TILE_METAL_RUST;
    });
    sectorobject(L, n, {g}, NO_TRACK, {x - r, y - r, x + r, y + r}, host);
    L.markerin(g, x, y, SO_SET_SPEED, 0).cstat = (int16_t)0x8000;
    MapSprite &s = L.markerin(g, x, y, SO_SCALE_INFO, 0);
    s.ang = SCALE_POINTS;
    s.cstat = (int16_t)0x8000;
    MapSprite &pt = L.markerin(g, x, y, SO_SCALE_POINT_INFO, 6);
    pt.xvel = 128;
    pt.yvel = 192;
    pt.ang = 24; // how often a point turns back at random
    pt.cstat = (int16_t)0x8000;
}

// A column, object n, in host at (x, y) that a match makes swell by 512 and shrink back at the next (a scaling
// object held at its smallest size, run once to the other end at each match). It keeps to no track.
void pressurecolumn(LevelBuilder &L, int16_t n, int host, int32_t x, int32_t y, int16_t match)
{
    const Look brass{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL, 6, false, TILE_METAL_TRIM};
    const int32_t floorz = L.area(host).floorz, ceilz = L.area(host).ceilz;
    const Rect r{x - 256, y - 256, x + 256, y + 256};
    const int c = L.island(host, "pressure column", LevelBuilder::outline(r), floorz - 8192, ceilz, brass);
    sectorobject(L, n, {c}, 0, r, host);
    L.markerin(c, x, y, SO_SET_SPEED, 0).cstat = (int16_t)0x8000;
    L.markerin(c, x, y, SO_MATCH_EVENT, match).cstat = (int16_t)0x8000;
    MapSprite &s = L.markerin(c, x, y, SO_SCALE_INFO, 32);
    s.xvel = 0;
    s.yvel = PRESSURE_GROWTH;
    s.ang = 1;
    s.zvel = 2 << 8;
    s.clipdist = 0;
    s.cstat = (int16_t)0x8000;
}

// The outskirts of a level: the generator's rooms on two storeys west of the level's own first room, whose west
// wall runs along x 0, the last of them open on to it in the grid's second row (y 512..5120). The start, the
// tour, the secrets and the key of the gate into the level's core lie out there; the route ends in the last room's
// middle and goes on east along the row's middle line to (x, y) in the first room, where the caller's route goes on.
GenLevel outskirts(LevelBuilder &L, GenSpec g, int32_t x, int32_t y)
{
    g.x0 = -g.cols * g.pitch, g.y0 = -4096;
    g.openeast = 0;
    g.openrows = {1};
    g.exitcell = 2 * g.cols - 1;
    g.exitswitch = false;
    const GenLevel gen = generate(L, g);
    L.walk(-256, g.y0 + g.pitch + g.pitch / 2);
    L.walk(x, y);
    return gen;
}

// ---- Level 13: Unfriendly Skies -------------------------------------------------------------
// An airfield at night: its outskirts laid out by the generator west of the tarmac (offices, crew rooms and stores on
// two storeys, the upper reached by the lift, the blue key deep in the lower ones), then the tarmac, whose gate the
// blue key opens, the terminal where a ninja walks his round, with its fountain and the baggage belt, stairs up to
// the departure lounge (the red key; a duty-free store behind it is a secret), the red door to the hangar, where a
// cargo platform rides up to the mezzanine by itself, and the lift up to the control tower and the exit.
LevelPlan airport()
{
    LevelBuilder L;
    const Look tarmac{TILE_BRICK, TILE_GRAVEL, 0, 12, true, TILE_BRICK_TRIM};
    const Look terminal{TILE_PLASTER, TILE_FLOORTILES, TILE_CEILSTRIPS, 4, false, TILE_METAL_TRIM};
    const Look baggage{TILE_METAL, TILE_CEILSTRIPS, TILE_CEILSTRIPS, 8, false, TILE_METAL_TRIM};
    const Look fountain{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, TILE_CEILSTRIPS, 4, false, TILE_STONE_TRIM};
    const Look steps{TILE_PLASTER, TILE_FLOORTILES_TERRA, TILE_CEILSTRIPS, 4, false, TILE_LV_STEP};
    const Look lounge{TILE_WINDOW, TILE_TATAMI, TILE_CEILPLASTER, 2, false, TILE_PLASTER_TRIM};
    const Look store{TILE_BOARDS_GREY, TILE_PLANKS, TILE_CEILPLASTER, 20};
    const Look hangar{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL_RUST, 14, false, TILE_METAL_TRIM};
    const Look mezzanine{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_METAL_RUST, 18, false, TILE_METAL_TRIM};
    const Look platform{TILE_LV_LIFT, TILE_FLOORGRATE, TILE_METAL_RUST, 14, false, TILE_LV_LIFT};
    const Look tower{TILE_WINDOW, TILE_BOARDS_GREY, TILE_CEILPLASTER, 6, false, TILE_METAL_TRIM};

    GenSpec g;
    g.seed = 13;
    g.level = 13;
    g.cols = 5, g.rows = 4;
    g.startcell = 15;
    g.key = 2;
    g.liftmatch = 132;
    g.foes = {NINJA, NINJA_CRAWLER, GIRL_NINJA, NINJA, HORNET, RIPPER, NINJA};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {ARMOR, MEDKIT, SMALL_MEDKIT, UZI_AMMO, BATTERY, SHELLS};
    g.names = {"arrivals hall", "check-in hall", "customs", "freight office", "crew room", "radar room", "fuel store",
               "pilots' mess", "briefing room", "parts store", "weather office", "security post", "gate lounge",
               "cafe", "luggage store", "radio room", "ticket office", "chart room"};
    outskirts(L, g, 1024, 2816);

    L.room("tarmac", {0, 0, 8192, 6144}, 0, -192 * PX, tarmac);
    const int gate = L.door({8192, 2560, 8448, 3584}, 0, -96 * PX, 2);
    L.room("terminal", {8448, 0, 14592, 6144}, 0, -160 * PX, terminal);
    L.room("baggage belt", {9472, 6144, 13568, 7168}, 0, -96 * PX, baggage);
    L.pool("fountain", {8704, -2048, 9984, 0}, 0, -160 * PX, 48, fountain);
    L.stairs({12288, -1024, 13824, 0}, Side::North, 4, 0, -32 * PX, -160 * PX, steps);
    L.room("departure lounge", {10240, -5120, 14592, -1024}, -32 * PX, -128 * PX, lounge);
    const int dutyfree = L.room("duty-free store", {9216, -4096, 10240, -3072}, -32 * PX, -112 * PX, store);
    const int reddoor = L.door({14592, 2560, 14848, 3584}, 0, -96 * PX, 1);
    const int hangarfloor = L.room("hangar", {14848, -1024, 22016, 7168}, 0, -224 * PX, hangar);
    const int cargo = L.room("cargo platform", {19968, 7168, 20992, 8192}, 0, -224 * PX, platform);
    L.room("mezzanine", {20992, 7168, 23040, 9216}, -64 * PX, -224 * PX, mezzanine);
    L.lift({20992, -2048, 22016, -1024}, 0, -96 * PX, -192 * PX, Side::East, 131);
    L.room("control tower", {18944, -6144, 23040, -2048}, -96 * PX, -192 * PX, tower);
    L.secret(dutyfree);
    // A machine-gun turret guards the hangar from its south side, watching the red door.
    const int turret = gunturret(L, 0, hangarfloor, 18432, 4352, 1024, 384);
    // North of the tarmac, through a gap in its wall, the old runway where a dust devil roams.
    const Look runwaylook{TILE_BRICK_OLD, TILE_FLAGSTONES, 0, 10, true, TILE_BRICK_TRIM};
    L.room("runway gap", {3584, -1024, 4608, 0}, 0, -192 * PX, tarmac);
    const int runway = L.room("old runway", {0, -9216, 8192, -1024}, 0, -256 * PX, runwaylook);
    const int devil = dustdevil(L, 1, runway, 4096, -5120, 1280);
    pivots(L, {{turret, 18432, 4352}, {devil, 4096 + EYE_DX, -5120 + EYE_DY}});

    // The belt runs west under the baggage; the cargo platform rises to the mezzanine and back by itself.
    belt(L, 11520, 6656, 1024, 6);
    automover(L, 20480, 7680, -64 * PX, false, 24, 8);

    // Enemies: none on the tarmac, where the player arrives; a ninja walks the terminal and another the hangar floor;
    // more from the middle skills up.
    patrol(L, 0, {{10240, 1280, TRACK_START}, {13568, 1280}, {13568, 4864}, {10240, 4864, TRACK_END}}, NINJA, 0);
    L.enemy(13568, 2048, HORNET, 1024, 3);
    L.enemy(12800, 4608, RIPPER, 1024, 1);
    L.enemy(11904, 6656, COOLIE, 1536, 3);
    L.enemy(12288, -3072, NINJA, 512);
    L.enemy(11008, -4608, GIRL_NINJA, 0, 1);
    patrol(L, 1, {{16384, 512, TRACK_START}, {20480, 512}, {20480, 5632, TRACK_WAIT_FOR_PLAYER, 3000},
                  {16384, 5632, TRACK_END}},
           NINJA, 0);
    L.enemy(17408, 2048, RIPPER, 1024);
    L.enemy(19456, 1024, HORNET, 1024, 2);
    L.enemy(21504, 8448, NINJA_CRAWLER, 1024, 1);
    L.enemy(20480, -4096, NINJA, 512);
    // The big ripper waits at the foot of the tower's lift, on the hangar floor: met up in the tower, it leaps on to
    // the rising lift and its blows throw the player off it, back down into the hangar.
    L.enemy(21504, 1536, RIPPER_BIG, 1024, 2);

    // Weapons and items.
    L.item(4096, 1024, UZI);
    L.item(4096, 5120, UZI_AMMO);
    L.item(7424, 5632, SMALL_MEDKIT);
    L.item(9216, 5120, SHELLS);
    L.item(13824, 5376, SHOTGUN);
    L.item(14080, -4608, SMALL_MEDKIT);
    L.item(9728, -3840, ARMOR);
    L.item(9728, -3328, CLOAK);
    L.item(16128, 6400, GRENADE_LAUNCHER);
    L.item(16640, 6400, GRENADES);
    L.item(22528, 8704, MICRO_GUN);
    L.item(22528, 7680, BATTERY);
    L.item(15616, 0, MEDKIT);
    L.item(19712, -5376, NIGHT_VISION);

    L.key(13312, -4352, 1);
    L.lock(14592, 4352, Side::East, reddoor);
    // The blue key, found out in the airfield's outskirts, opens the gate from the tarmac into the terminal.
    L.lock(8192, 4352, Side::East, gate);

    // Landmarks: banners over the terminal's doors, signs, baggage crates, fuel barrels in the hangar.
    L.wallpicture(11520, 0, Side::North, TILE_LV_BANNER);
    L.wallpicture(21504, 9216, Side::South, TILE_SIGN);
    L.wallpicture(8192, 1536, Side::East, TILE_SIGN);
    L.wallpicture(12416, -5120, Side::North, TILE_LV_BANNER);
    for (int32_t x : {9984, 10752, 13056}) L.thing(x, 6656, CRATE);
    for (int k = 0; k < 4; k++) L.thing(15616 + 1536 * k, -512, k == 0 ? LAMP : BARREL);
    L.thing(21248, 6400, BARREL);
    L.thing(640, 640, LAMP);
    L.thing(640, 5504, LAMP);
    L.thing(7552, 640, LAMP);

    L.exitswitch(21504, -6144, Side::North);

    L.walk(4096, 1024);
    L.walk(4096, 5120);
    L.walk(7680, 4352);
    L.use(8184, 4352);
    L.walk(7680, 3072);
    L.use(8320, 3072);
    L.walk(9472, 3072);
    L.fight(11264, 3072);
    L.walk(9216, 5120);
    L.walk(13824, 5376);
    L.walk(13056, 1024);
    L.walk(13056, -512);
    L.walk(13056, -2048);
    L.fight(12288, -3072);
    L.walk(13312, -4352);
    L.walk(11264, -3584);
    L.walk(9728, -3584);
    L.walk(11264, -3584);
    L.walk(13056, -2048);
    L.walk(13056, -512);
    L.walk(13056, 1024);
    L.walk(14080, 4352);
    L.use(14584, 4352);
    L.walk(14080, 3072);
    L.use(14720, 3072);
    L.walk(15872, 3072);
    L.fight(18432, 3072);
    L.walk(21504, 512);
    L.walk(21504, -1536);
    L.use(22008, -1536);
    L.wait(21504, -1536, 200);
    L.walk(21504, -3072);
    L.fight(20480, -4096);
    L.walk(21504, -5632);
    L.use(21504, -6136);
    LevelPlan p = L.finish("$airport.map");
    riding(p, cargo, 0, -64 * PX);
    return p;
}

// ---- Level 14: Crude Oil --------------------------------------------------------------------
// A refinery: its outer works laid out by the generator west of the gate yard (labs, boiler and compressor houses,
// stores on two storeys, the upper reached by the lift, the red key deep in the lower ones), the gate yard, whose gate
// the red key opens, the pump hall with its oil sump and barrel belt, the lift up to the catwalk (the blue key; a
// line of presses guards the old oil store, a secret), the blue door to the tank farm where a ninja walks
// between the tanks, the offices past the tank farm with their sliding plate, blast panel and changing room, and the
// control room with the exit.
LevelPlan refinery()
{
    LevelBuilder L;
    const Look yard{TILE_BRICK_OLD, TILE_GRAVEL, 0, 6, true, TILE_BRICK_TRIM};
    const Look pumps{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL_RUST, 10, false, TILE_METAL_TRIM};
    const Look barrels{TILE_METAL_RUST, TILE_CEILSTRIPS, TILE_METAL, 12, false, TILE_METAL_TRIM};
    const Look sump{TILE_METAL_RUST, (int16_t)TILE_ANIM_WATER, TILE_METAL_RUST, 20, false, TILE_METAL_TRIM};
    const Look catwalk{TILE_METAL, TILE_FLOORGRATE, TILE_METAL_RUST, 8, false, TILE_METAL_TRIM};
    const Look press{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_LV_LIFT, 16, false, TILE_LV_LIFT};
    const Look store{TILE_BRICK_OLD, TILE_EARTH, TILE_BOARDS, 22};
    const Look tanks{TILE_ASHLAR, TILE_SAND, 0, 4, true, TILE_STONE_TRIM};
    const Look passage{TILE_BRICK, TILE_FLOORTILES, TILE_CEILPLASTER, 6, false, TILE_BRICK_TRIM};
    const Look control{TILE_WINDOW, TILE_FLOORTILES_TERRA, TILE_CEILSTRIPS, 2, false, TILE_METAL_TRIM};

    GenSpec g;
    g.seed = 14;
    g.level = 14;
    g.cols = 6, g.rows = 3;
    g.startcell = 12;
    g.key = 1;
    g.liftmatch = 142;
    g.foes = {NINJA, HORNET, NINJA_CRAWLER, NINJA, RIPPER, GIRL_NINJA, SKULL};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {ARMOR, SMALL_MEDKIT, MEDKIT, SHELLS, BATTERY, UZI_AMMO};
    g.names = {"gatehouse", "weighbridge office", "laboratory", "valve room", "boiler room", "compressor house",
               "drum store", "pipe gallery", "workshop", "canteen", "locker room", "meter room", "fire station",
               "foreman's hut", "tool store", "pump room", "settling room", "scale house"};
    outskirts(L, g, 1024, 2816);

    L.room("gate yard", {0, 0, 6144, 6144}, 0, -192 * PX, yard);
    const int gate = L.door({6144, 2560, 6400, 3584}, 0, -96 * PX, 1);
    L.room("pump hall", {6400, 0, 12544, 6144}, 0, -160 * PX, pumps);
    L.room("barrel belt", {7424, 6144, 11520, 7168}, 0, -96 * PX, barrels);
    L.pool("oil sump", {8192, -2048, 10240, 0}, 0, -160 * PX, 48, sump);
    L.lift({11520, -1024, 12544, 0}, 0, -64 * PX, -192 * PX, Side::East, 141);
    L.room("catwalk", {10496, -5120, 12800, -1024}, -64 * PX, -192 * PX, catwalk);
    for (int k = 0; k < 3; k++)
        L.room("press", {7424 + 1024 * k, -4608, 8448 + 1024 * k, -3584}, -64 * PX, -144 * PX, press);
    const int hidden = L.room("oil store", {6400, -5120, 7424, -3072}, -64 * PX, -144 * PX, store);
    const int bluedoor = L.door({12544, 2560, 12800, 3584}, 0, -96 * PX, 2);
    const int farm = L.room("tank farm", {12800, -1024, 19968, 7168}, 0, -224 * PX, tanks);
    L.door({16384, -1280, 17408, -1024}, 0, -96 * PX);
    const int controlroom = L.room("control room", {15360, -5376, 18432, -1280}, 0, -128 * PX, control);
    L.room("office passage", {19968, 2048, 20992, 4096}, 0, -96 * PX, passage);
    L.secret(hidden);
    // The pressure column in the control room: a sector object that the switch on the west wall makes swell, and
    // shrink back at the next press.
    pressurecolumn(L, 0, controlroom, 16128, -3584, 181);
    L.wallswitch(15360, -2560, Side::West, 181).lotag = SWITCH_SCALE;
    // The gas holder in the tank farm's north-east corner, its skin heaving.
    gasholder(L, 1, farm, 18944, 256, 576);

    // The belt carries the barrels east; the three presses stamp by themselves, each to its own beat.
    belt(L, 9472, 6656, 0, 6);
    automover(L, 7936, -4096, -72 * PX, true, 48, 2);
    automover(L, 8960, -4096, -72 * PX, true, 64, 3);
    automover(L, 9984, -4096, -72 * PX, true, 40, 4);

    patrol(L, 1, {{7680, 1024, TRACK_START}, {11264, 1024}, {11264, 5120}, {7680, 5120, TRACK_END}}, NINJA, 0);
    L.enemy(9984, 1536, NINJA, 1024, 3);
    L.enemy(9984, 4608, HORNET, 1024, 3);
    L.enemy(10240, 3072, RIPPER, 1024, 1);
    L.enemy(10752, 6656, COOLIE, 1024, 2);
    L.enemy(11520, -3072, NINJA, 512);
    L.enemy(11776, -4608, GIRL_NINJA, 512, 1);
    patrol(L, 2, {{14336, 512, TRACK_START}, {17664, 512}, {17664, 5632, TRACK_WAIT_FOR_PLAYER, 3000},
                  {14336, 5632, TRACK_END}},
           NINJA, 0);
    L.enemy(16384, 3072, RIPPER, 1024);
    L.enemy(17408, 4608, SKULL, 1024, 1);
    L.enemy(18944, 1536, HORNET, 1024, 2);
    L.enemy(17664, -2560, NINJA, 512);
    L.enemy(17920, -4608, RIPPER_BIG, 1024, 2);

    L.item(2560, 1024, UZI);
    L.item(2560, 5120, UZI_AMMO);
    L.item(5120, 3072, SMALL_MEDKIT);
    L.item(7168, 5632, MINES);
    L.item(11776, 5632, UZI_AMMO);
    L.item(6912, -4608, ARMOR);
    L.item(6912, -3584, CLOAK);
    L.item(11008, -4608, MEDKIT);
    L.item(13568, 6656, MICRO_GUN);
    L.item(14336, 6656, BATTERY);
    L.item(19456, -768, CHEM_BOMB);
    L.item(15872, -4864, SMALL_MEDKIT);
    L.item(18048, -1792, NIGHT_VISION);

    L.key(12288, -4352, 2);
    L.lock(12544, 4352, Side::East, bluedoor);
    // The red key, found in the refinery's outer works, opens the gate from the yard into the pump hall.
    L.lock(6144, 4352, Side::East, gate);

    L.wallpicture(7296, 0, Side::North, TILE_LV_BANNER);
    L.wallpicture(19968, 1024, Side::East, TILE_SIGN);
    L.wallpicture(17920, -5376, Side::North, TILE_LV_BANNER);
    L.wallpicture(6016, 1536, Side::East, TILE_SIGN);
    for (int32_t x : {8192, 10240}) L.thing(x, 6656, BARREL);
    for (int k = 0; k < 3; k++) {
        L.thing(14080 + 2048 * k, 2304, BARREL);
        L.thing(14080 + 2048 * k, 3840, CRATE);
    }
    L.thing(640, 640, LAMP);
    L.thing(640, 5504, LAMP);
    L.thing(13312, -512, LAMP);
    L.thing(19456, 6656, LAMP);

    L.exitswitch(16896, -5376, Side::North);

    L.walk(2560, 1024);
    L.walk(2560, 5120);
    L.walk(5632, 4352);
    L.use(6136, 4352);
    L.walk(5632, 3072);
    L.use(6272, 3072);
    L.walk(7424, 3072);
    L.fight(9472, 3072);
    L.walk(12032, 1024);
    L.walk(12032, -512);
    L.use(12536, -512);
    L.wait(12032, -512, 200);
    L.walk(12032, -2048);
    L.fight(11520, -3072);
    L.walk(12288, -4352);
    L.walk(11008, -4096);
    L.walk(12032, -2048);
    L.walk(12032, -512);
    L.walk(12032, 1024);
    L.walk(12032, 4352);
    L.use(12536, 4352);
    L.walk(12032, 3072);
    L.use(12672, 3072);
    L.walk(13824, 3072);
    L.fight(16384, 3072);
    L.walk(16896, 512);
    L.use(16896, -1152);
    L.walk(17408, -2048);
    L.fight(17408, -3072);
    L.walk(16896, -4864);
    L.use(16896, -5368);
    LevelPlan p = L.finish("$refiner.map");
    // The offices east of the tank farm, entered from the passage's east end: a plate a switch pushes back, a panel
    // a blast shoves away and a plain room a switch turns into a paper-walled one.
    const int offices = p.map.numsectors();
    addwallmoverooms(p.map, 20992, 2048, 151);
    // A blast shoves the cracked panel only when it goes off where the panel can see it: not from the plain room
    // behind the blast room's solid east wall.
    MapSprite &view = p.map.addsprite(offices + 2, 20992 + 2048, 2048 + 3840, -8192, MARKER);
    view.hitag = WALL_MOVE_CANSEE;
    view.lotag = 152;
    view.cstat = (int16_t)0x8000;
    return p;
}

// ---- Level 15: Coolie Mines -----------------------------------------------------------------
// A mine in the hills: the pit-head's buildings laid out by the generator west of the mine mouth (huts, winding and
// crusher houses, drifts and stopes on two storeys, the upper reached by the lift, the red key deep in the lower
// ones), the mine mouth, whose gate the red key opens, the shaft hall where coolies walk the cart rails past the
// underground lake, the old gallery whose rotten floor gives way under the player, the lift up to the upper workings
// (the green key; a pair of stamps guards the powder store, a secret), the green door to the ghosts' cavern with its
// ore hoist, and the foreman's office up its steps with the exit.
LevelPlan newmine()
{
    LevelBuilder L;
    const Look mouth{TILE_RUBBLE, TILE_EARTH, 0, 10, true, TILE_BEAM};
    const Look shaft{TILE_RUBBLE, TILE_GRAVEL, TILE_BEAM, 16, false, TILE_BEAM};
    const Look lake{TILE_RUBBLE_MOSS, (int16_t)TILE_ANIM_WATER, TILE_RUBBLE, 20, false, TILE_STONE_TRIM};
    const Look gallery{TILE_BOARDS_GREY, TILE_PLANKS_DARK, TILE_BEAM, 18, false, TILE_BEAM};
    const Look workings{TILE_RUBBLE_MOSS, TILE_EARTH, TILE_RUBBLE, 12, false, TILE_BEAM};
    const Look stamp{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_LV_LIFT, 16, false, TILE_LV_LIFT};
    const Look powder{TILE_BOARDS, TILE_PLANKS, TILE_BOARDS_GREY, 24};
    const Look cavern{TILE_RUBBLE, TILE_GRAVEL, TILE_RUBBLE_MOSS, 20, false, TILE_STONE_TRIM};
    const Look hoist{TILE_LV_LIFT, TILE_FLOORGRATE, TILE_RUBBLE, 16, false, TILE_LV_LIFT};
    const Look ledge{TILE_RUBBLE, TILE_GRAVEL, TILE_RUBBLE_MOSS, 20, false, TILE_STONE_TRIM};
    const Look steps{TILE_BOARDS, TILE_PLANKS, TILE_CEILPLASTER, 8, false, TILE_LV_STEP};
    const Look office{TILE_PLASTER_TIMBER, TILE_PLANKS, TILE_CEILPLASTER, 4, false, TILE_BEAM};

    GenSpec g;
    g.seed = 15;
    g.level = 15;
    g.cols = 5, g.rows = 5;
    g.startcell = 20;
    g.key = 1;
    g.liftmatch = 163;
    g.foes = {NINJA, NINJA_CRAWLER, GHOST, NINJA, RIPPER, NINJA};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {NIGHT_VISION, MEDKIT, ARMOR, SMALL_MEDKIT, SHELLS, BATTERY};
    g.names = {"miners' hut", "lamp room", "winding house", "sorting shed", "crusher house", "timber store", "drift",
               "stope", "ore chute", "pump chamber", "assay office", "smithy", "pit stables", "tally office",
               "changing house", "rock store", "fan house", "wash house"};
    outskirts(L, g, 1024, 2816);

    L.room("mine mouth", {0, 0, 6144, 6144}, 0, -192 * PX, mouth);
    const int gate = L.door({6144, 2560, 6400, 3584}, 0, -96 * PX, 1);
    const int hall = L.room("shaft hall", {6400, -1024, 13568, 6144}, 0, -176 * PX, shaft);
    L.pool("underground lake", {8192, 6144, 11264, 8192}, 0, -176 * PX, 48, lake);
    const int old = L.room("old gallery", {13568, 1024, 16640, 3072}, 0, -112 * PX, gallery);
    L.lift({15616, 0, 16640, 1024}, 0, -96 * PX, -192 * PX, Side::East, 161);
    L.room("upper workings", {14592, -4096, 16640, 0}, -96 * PX, -192 * PX, workings);
    L.wallswitch(15104, 1280, Side::North, 161);
    L.wallswitch(15104, -256, Side::South, 161);
    L.room("stamp", {12544, -3328, 13568, -2560}, -96 * PX, -176 * PX, stamp);
    L.room("stamp", {13568, -3328, 14592, -2560}, -96 * PX, -176 * PX, stamp);
    const int hidden = L.room("powder store", {11520, -3584, 12544, -2304}, -96 * PX, -176 * PX, powder);
    const int greendoor = L.door({16640, 1536, 16896, 2560}, 0, -96 * PX, 3);
    L.room("ghosts' cavern", {16896, -1024, 23040, 6144}, 0, -224 * PX, cavern);
    const int ore = L.room("ore hoist", {21504, 6144, 22528, 7168}, 0, -224 * PX, hoist);
    L.room("ore ledge", {22528, 6144, 24576, 8192}, -64 * PX, -224 * PX, ledge);
    L.stairs({23040, 1536, 24064, 3584}, Side::East, 4, 0, -32 * PX, -160 * PX, steps);
    L.room("foreman's office", {24064, 512, 27136, 4608}, -32 * PX, -128 * PX, office);
    // North of the ghosts' cavern the mud cavern opens, where the mud pit heaves by itself.
    const Look mudcave{TILE_RUBBLE_MOSS, TILE_GRAVEL, TILE_RUBBLE, 10, false, TILE_STONE_TRIM};
    const int mudcavern = L.room("mud cavern", {16896, -12288, 27136, -1024}, 0, -352 * PX, mudcave);
    L.secret(hidden);
    // The mine cart: object 0 on track 3, along the rail by the hall's north wall. It runs east, waits at the far
    // end and rolls back to its start without turning round.
    const Look cartlook{TILE_METAL_RUST, TILE_PLANKS_DARK, TILE_BEAM, 12, false, TILE_METAL_TRIM};
    const Rect cartbox{7168, -768, 8192, -256};
    const int cart = L.island(hall, "mine cart", LevelBuilder::outline(cartbox), -512, -176 * PX, cartlook);
    sectorobject(L, 0, {cart}, 3, cartbox, hall);
    L.markerin(cart, 7680, -448, SO_DONT_ROTATE).cstat = (int16_t)0x8000;
    const int pit = mudpit(L, 1, mudcavern, 22016, -6656, 4608);
    pivots(L, {{cart, 7680, -512}, {pit, 22016 + EYE_DX, -6656 + EYE_DY}});
    for (const TrackStop &p : {TrackStop{7680, -512, TRACK_START}, TrackStop{7936, -512, 702, 6},
                               TrackStop{10240, -512}, TrackStop{12544, -512, 703, 2},
                               TrackStop{12544, -512, 702, 6}, TrackStop{12800, -512, TRACK_END}}) {
        MapSprite &sp = L.thing(p.x, p.y, (int16_t)(TRACK_POINT + 3));
        sp.lotag = p.tag;
        sp.hitag = p.value;
        sp.cstat = (int16_t)0x8000;
    }

    // The gallery's floor sinks a little the first time it is walked on; the stamps pound; the hoist rides.
    sinkingfloor(L, 15104, 2048, 12 * PX, 162);
    automover(L, 13056, -2944, -104 * PX, true, 56, 2);
    automover(L, 14080, -2944, -104 * PX, true, 40, 3);
    automover(L, 22016, 6656, -64 * PX, false, 24, 8);

    // Coolies walk the cart rails of the shaft hall, a ghost drifts round the cavern.
    patrol(L, 0, {{7680, 4864, TRACK_START}, {12288, 4864}, {12288, 256}, {7680, 256, TRACK_END}}, COOLIE, 0);
    patrol(L, 1, {{12288, 2560, TRACK_START}, {7936, 2560}, {7936, 3840}, {12288, 3840, TRACK_END}}, COOLIE, 2);
    patrol(L, 2, {{18432, 512, TRACK_START}, {21504, 512}, {21504, 4608}, {18432, 4608, TRACK_END}}, GHOST, 0);
    L.enemy(11264, 1536, COOLIE, 1024, 3);
    L.enemy(9216, 4608, HORNET, 1024, 3);
    L.enemy(10240, 1536, NINJA, 1024, 1);
    L.enemy(14848, 1536, NINJA_CRAWLER, 1024, 1);
    L.enemy(16128, -2048, NINJA, 512);
    L.enemy(15360, -3328, GHOST, 512, 1);
    L.enemy(19456, 2560, RIPPER, 1024);
    L.enemy(20480, 5120, GHOST, 1024, 2);
    L.enemy(22272, -256, COOLIE, 1024, 1);
    L.enemy(25600, 1536, NINJA, 1024);
    L.enemy(26112, 3584, RIPPER_BIG, 1024, 2);

    L.item(2560, 1024, UZI);
    L.item(2560, 5120, UZI_AMMO);
    L.item(5120, 3072, NIGHT_VISION);
    L.item(7424, 5632, SMALL_MEDKIT);
    L.item(12800, 5632, MINES);
    L.item(11776, -3328, ARMOR);
    L.item(12032, -2816, CLOAK);
    L.item(15872, -3840, MEDKIT);
    L.item(15104, -3584, GRENADES);
    L.item(15104, -2560, SHOTGUN);
    L.item(15104, -1536, SHELLS);
    L.item(14592, 2048, UZI_AMMO);
    // Armour and a rail gun at the cavern's door, for the fight with the ghosts' cavern and the foreman's big ripper,
    // who hears the fight and comes down into the cavern.
    L.item(17920, 2048, ARMOR);
    L.item(17408, 2048, RAILGUN);
    L.item(17664, 2048, RAIL_AMMO);
    L.item(17920, 5632, GRENADE_LAUNCHER);
    L.item(23808, 7680, BATTERY);
    L.item(23808, 6656, MEDKIT);
    L.item(24576, 4096, SMALL_MEDKIT);

    L.key(16128, -3328, 3);
    L.lock(16640, 2816, Side::East, greendoor);
    // The red key, found in the pit-head's buildings, opens the gate from the mine mouth into the shaft hall.
    L.lock(6144, 4352, Side::East, gate);

    L.wallpicture(9984, -1024, Side::North, TILE_LV_BANNER);
    L.wallpicture(16128, -4096, Side::North, TILE_SIGN);
    L.wallpicture(23040, 5376, Side::East, TILE_LV_BANNER);
    L.wallpicture(27136, 1536, Side::East, TILE_SIGN);
    for (int k = 0; k < 4; k++) L.thing(7680 + 1536 * k, 1792, k % 2 ? CRATE : LAMP);
    for (int k = 0; k < 3; k++) L.thing(17920 + 2048 * k, -512, LAMP);
    L.thing(640, 640, LAMP);
    L.thing(640, 5504, LAMP);
    L.thing(24576, 1024, BARREL);

    L.exitswitch(27136, 2560, Side::East);

    L.walk(2560, 1024);
    L.walk(2560, 5120);
    L.walk(5632, 4352);
    L.use(6136, 4352);
    L.walk(5632, 3072);
    L.use(6272, 3072);
    L.walk(7424, 3072);
    L.fight(10240, 3072);
    L.walk(13056, 2048);
    L.walk(14592, 2048);
    L.walk(16128, 1792);
    L.walk(16128, 512);
    L.use(16632, 512);
    L.wait(16128, 512, 240);
    L.walk(16128, -1024);
    L.fight(16128, -2048);
    L.walk(16128, -3328);
    L.walk(15104, -3584);
    L.walk(15104, -2560);
    L.walk(15104, -1536);
    L.walk(16128, -1024);
    L.walk(16128, 512);
    // The lift stays up until it is sent down again.
    L.use(16632, 512);
    L.wait(16128, 512, 240);
    L.walk(16128, 1792);
    L.walk(16128, 2816);
    L.use(16632, 2816);
    L.walk(16128, 2048);
    L.use(16768, 2048);
    L.walk(17920, 2048);
    L.fight(19968, 2560);
    L.walk(22528, 2560);
    L.walk(24576, 2560);
    L.fight(25600, 2560);
    L.use(27128, 2560);
    LevelPlan p = L.finish("$newmine.map");
    // Walking on to the gallery fires its floor's match once.
    p.map.sector(old).lotag = TRIP_ONCE;
    p.map.sector(old).hitag = 162;
    liftstays(p, 161);
    riding(p, ore, 0, -64 * PX);
    return p;
}

// ---- Level 16: Subpen 7 ---------------------------------------------------------------------
// A submarine base under the cliffs: its outer rooms laid out by the generator west of the dock (guard posts,
// workshops, stores and quarters on two storeys, the upper reached by the lift, the red key deep in the lower ones),
// the dock beside the flooded pen, the bulkhead the red key opens to the torpedo bay where a platform rides up to the
// periscope loft, the lift up to the gantry (the yellow key; a pair of rams guards the torpedo locker, a secret), the
// yellow door to the reactor hall, and up its steps to the command room and the exit.
LevelPlan subbase()
{
    LevelBuilder L;
    const Look dock{TILE_BRICK, TILE_FLAGSTONES, TILE_METAL_RUST, 8, false, TILE_BRICK_TRIM};
    const Look pen{TILE_METAL_RUST, (int16_t)TILE_ANIM_WATER, TILE_METAL_RUST, 14, false, TILE_METAL_TRIM};
    const Look bay{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_METAL, 12, false, TILE_METAL_TRIM};
    const Look platform{TILE_LV_LIFT, TILE_FLOORGRATE, TILE_METAL, 12, false, TILE_LV_LIFT};
    const Look loft{TILE_METAL, TILE_DIAMONDPLATE, TILE_CEILSTRIPS, 6, false, TILE_METAL_TRIM};
    const Look gantry{TILE_METAL, TILE_FLOORGRATE, TILE_METAL_RUST, 10, false, TILE_METAL_TRIM};
    const Look ram{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_LV_LIFT, 16, false, TILE_LV_LIFT};
    const Look locker{TILE_METAL, TILE_FLOORTILES, TILE_METAL, 22};
    const Look reactor{TILE_ASHLAR, TILE_FLOORTILES, TILE_CEILSTRIPS, 4, false, TILE_STONE_TRIM};
    const Look steps{TILE_METAL, TILE_DIAMONDPLATE, TILE_CEILSTRIPS, 4, false, TILE_LV_STEP};
    const Look command{TILE_WINDOW, TILE_FLOORTILES_TERRA, TILE_CEILSTRIPS, 2, false, TILE_METAL_TRIM};

    GenSpec g;
    g.seed = 21;
    g.level = 16;
    g.cols = 6, g.rows = 4;
    g.startcell = 0;
    g.key = 1;
    g.liftmatch = 172;
    // (No skull mine nor mine-laying girl out here: the corridors are narrow, a skull resting in one bursts as a
    // player comes near whatever is done, and a mine left by a girl in a doorway takes all a player's health. The
    // base's own halls keep theirs.)
    g.foes = {NINJA, RIPPER, NINJA_CRAWLER, RIPPER, NINJA, HORNET, NINJA_CRAWLER, NINJA};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {ARMOR, MEDKIT, BATTERY, SMALL_MEDKIT, SHELLS, UZI_AMMO};
    g.names = {"guard post", "torpedo workshop", "battery room", "diesel store", "crew quarters", "radio shack",
               "galley", "mess deck", "chart room", "bilge pump room", "decompression chamber", "armoury",
               "wardroom", "sick bay", "paint store", "net store", "boiler room", "signal office"};
    outskirts(L, g, 1024, 2816);

    const int dockfloor = L.room("dock", {0, 0, 8192, 6144}, 0, -192 * PX, dock);
    L.pool("submarine pen", {2048, 6144, 6144, 10240}, 0, -192 * PX, 48, pen);
    const int gate = L.door({8192, 2560, 8448, 3584}, 0, -96 * PX, 1);
    L.room("torpedo bay", {8448, -1024, 14592, 6144}, 0, -192 * PX, bay);
    const int lift = L.room("platform", {9472, -2048, 10496, -1024}, 0, -192 * PX, platform);
    L.room("periscope loft", {8448, -4096, 10496, -2048}, -96 * PX, -192 * PX, loft);
    L.lift({13568, -2048, 14592, -1024}, 0, -96 * PX, -192 * PX, Side::East, 171);
    L.room("gantry", {11264, -6144, 15616, -2048}, -96 * PX, -192 * PX, gantry);
    L.wallswitch(13056, -768, Side::North, 171);
    L.wallswitch(15104, -2304, Side::South, 171);
    L.room("ram", {15616, -5120, 16640, -4096}, -96 * PX, -176 * PX, ram);
    L.room("ram", {16640, -5120, 17664, -4096}, -96 * PX, -176 * PX, ram);
    const int hidden = L.room("torpedo locker", {17664, -5632, 18688, -3584}, -96 * PX, -176 * PX, locker);
    const int yellowdoor = L.door({14592, 2560, 14848, 3584}, 0, -96 * PX, 4);
    const int hall = L.room("reactor hall", {14848, -512, 21504, 6656}, 0, -224 * PX, reactor);
    L.stairs({21504, 2048, 22528, 4096}, Side::East, 4, 0, -32 * PX, -160 * PX, steps);
    L.room("command room", {22528, 1024, 25600, 5120}, -32 * PX, -128 * PX, command);
    L.secret(hidden);
    // The deck gun on the dock points at the pen; a machine-gun turret watches the reactor hall's door.
    const int deckgun = mannedgun(L, 0, dockfloor, 4608, 4608, 512, 384);
    const int turret = gunturret(L, 1, hall, 19456, 4608, 1024, 384);
    // The deck gun's platform has its barrel's hole in it, which pulls its sector's middle off the platform's own:
    // it turns about the pivot marker instead.
    pivots(L, {{deckgun, 4608, 4608}, {turret, 19456, 4608}});

    automover(L, 9984, -1536, -96 * PX, false, 24, 8);
    automover(L, 16128, -4608, -104 * PX, true, 48, 2);
    automover(L, 17152, -4608, -104 * PX, true, 64, 3);

    patrol(L, 1, {{9472, 512, TRACK_START}, {13568, 512}, {13568, 5632, TRACK_WAIT_FOR_PLAYER, 3000},
                  {9472, 5632, TRACK_END}},
           NINJA, 0);
    patrol(L, 2, {{16384, 512, TRACK_START}, {20480, 512}, {20480, 5632}, {16384, 5632, TRACK_END}}, GIRL_NINJA, 0);
    L.enemy(12800, 2048, NINJA, 1024, 1);
    L.enemy(12800, 4096, NINJA, 1024, 3);
    L.enemy(11520, 3072, RIPPER, 1024);
    L.enemy(12288, 5120, HORNET, 1024, 2);
    L.enemy(9472, -3072, NINJA_CRAWLER, 0, 1);
    L.enemy(12800, -4096, NINJA, 512);
    L.enemy(11776, -5632, SKULL, 512, 3);
    L.enemy(17408, 2048, RIPPER_BIG, 1024);
    L.enemy(19456, 1024, BETTY, 1024, 2);
    L.enemy(17408, 4608, SKULL, 1024, 1);
    L.enemy(24576, 2048, NINJA, 1024);
    L.enemy(24576, 4096, RIPPER, 1024, 2);

    L.item(3072, 1024, UZI);
    L.item(3072, 5120, UZI_AMMO);
    L.item(7424, 5632, SMALL_MEDKIT);
    // For the fights behind the bulkhead, after those of the outer rooms: the dock's first aid locker.
    L.item(1024, 2816, MEDKIT);
    L.item(3072, 3072, ARMOR);
    L.item(10240, 5632, GRENADE_LAUNCHER);
    L.item(10752, 5632, GRENADES);
    L.item(9472, -3584, ARMOR);
    L.item(8960, -2560, NIGHT_VISION);
    L.item(12032, -5632, MEDKIT);
    L.item(18176, -5120, CLOAK);
    L.item(18176, -4096, MINES);
    L.item(15872, 6144, MICRO_GUN);
    L.item(16640, 6144, BATTERY);
    L.item(20992, 0, MEDKIT);
    L.item(23296, 4608, CHEM_BOMB);
    L.item(14080, 1024, UZI_AMMO);
    L.item(20480, 3072, UZI_AMMO);

    L.key(13056, -5376, 4);
    L.lock(14592, 4352, Side::East, yellowdoor);
    // The red key, found in the base's outer rooms, opens the bulkhead from the dock into the torpedo bay.
    L.lock(8192, 4352, Side::East, gate);

    L.wallpicture(4096, 0, Side::North, TILE_LV_BANNER);
    L.wallpicture(11520, -1024, Side::North, TILE_SIGN);
    L.wallpicture(21504, 5632, Side::East, TILE_LV_BANNER);
    L.wallpicture(25600, 1536, Side::East, TILE_SIGN);
    for (int k = 0; k < 3; k++) L.thing(9984 + 1536 * k, 2048, k == 1 ? BARREL : CRATE);
    for (int k = 0; k < 3; k++) L.thing(16384 + 2048 * k, 1536, PILLAR);
    L.thing(640, 640, LAMP);
    L.thing(7552, 640, LAMP);

    L.exitswitch(25600, 3072, Side::East);

    L.walk(3072, 1024);
    L.walk(3072, 5120);
    L.walk(3072, 3072);
    L.walk(7680, 4352);
    L.use(8184, 4352);
    L.walk(7680, 3072);
    L.use(8320, 3072);
    L.walk(9472, 3072);
    L.fight(11520, 3072);
    L.walk(14080, 1024);
    L.walk(14080, -1536);
    L.use(14584, -1536);
    L.wait(14080, -1536, 200);
    L.walk(14080, -3072);
    // The gantry only: the periscope loft across the gap is reached from the torpedo bay's platform.
    L.fight(12800, -4096, 4000);
    L.walk(13056, -5376);
    L.walk(13568, -3072);
    L.walk(14080, -1536);
    // The lift stays up until it is sent down again.
    L.use(14584, -1536);
    L.wait(14080, -1536, 200);
    L.walk(14080, 1024);
    L.walk(14080, 4352);
    L.use(14584, 4352);
    L.walk(14080, 3072);
    L.use(14720, 3072);
    L.walk(15872, 3072);
    L.fight(18432, 3072);
    L.walk(21248, 3072);
    L.walk(23040, 3072);
    L.fight(24576, 3072);
    L.use(25592, 3072);
    LevelPlan p = L.finish("$subbase.map");
    riding(p, lift, 0, -96 * PX);
    liftstays(p, 171);
    return p;
}

}  // namespace

LevelPlan episode2cplan(int level)
{
    switch (level) {
    case 13: return airport();
    case 14: return refinery();
    case 15: return newmine();
    case 16: return subbase();
    default: return LevelPlan{};
    }
}

}  // namespace fixtures
