// The machines level of the sample data set: sector objects that aim, wait, grow, wobble, morph, wander and tilt.
#include "machineslevel.h"

#include "sampledata.h"
#include "wallmoverooms.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
constexpr int16_t SWITCH = 551;
constexpr int16_t TRACK1_POINT = 1901;
constexpr int32_t HIGH = -32768;

// Marker kinds (the hitag of a marker sprite).
enum : int16_t {
    SO_ANGLE = 16,
    SO_SET_SPEED = 49,
    SO_SHOOT_POINT = 62,
    SO_LIMIT_TURN = 68,
    SO_MATCH_EVENT = 70,
    SO_SLOPE_CEILING_TO_POINT = 72,
    SO_TORNADO = 73,
    SO_FLOOR_MORPH = 74,
    SO_AMOEBA = 75,
    SO_AUTO_TURRET = 81,
    SO_SCALE_INFO = 100,
    SECT_SPIKE = 106,
    SECT_SO_CENTER = 27,
};
// Wall bits of a sector object's outline: its points drag the surrounding room's with them.
constexpr int16_t WALL_LOOP_OUTER = 0x10;
constexpr int16_t MORPH_WALL = 550;

// The corridor and the doorways off it.
constexpr int32_t CORR_N = 7168, CORR_S = 9216, CORR_E = 40960;
constexpr int32_t NORTH_ROOM_S = 6144, SOUTH_ROOM_N = 10240;

struct Room {
    int32_t x0, x1, door;  // the room's span and its doorway's west edge (the doorway is 1024 wide)
};
constexpr Room North[] = {{0, 8192, 3584}, {10240, 18432, 13824}, {20480, 28672, 24064}, {30720, 38912, 34304}};
constexpr Room South[] = {{0, 8192, 3584}, {10240, 22528, 15872}, {24576, 40960, 32256}};
constexpr int32_t SouthDepth[] = {18432, 22528, 22528};

void paint(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic;
}

MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int16_t hitag, int16_t lotag = 0, int32_t z = 0)
{
    MapSprite &sp = b.addsprite(s, x, y, z, MARKER);
    sp.hitag = hitag;
    sp.lotag = lotag;
    return sp;
}

// A switch on a north wall, facing south into the room, at eye height.
void wallswitch(MapBuilder &b, int s, int32_t x, int16_t lotag, int16_t match)
{
    MapSprite &sp = b.addsprite(s, x, 8, -9216, SWITCH);
    sp.cstat = 0x10;
    sp.ang = 512;
    sp.xrepeat = sp.yrepeat = 32;
    sp.lotag = lotag;
    sp.hitag = match;
}

// A regular polygon of k points about (cx, cy), the first due east.
std::vector<MapPoint> polygon(int32_t cx, int32_t cy, int32_t r, int k)
{
    static const int32_t cos8[] = {1000, 707, 0, -707, -1000, -707, 0, 707};
    std::vector<MapPoint> pts;
    for (int i = 0; i < k; i++)
        pts.push_back({cx + r * cos8[(i * 8 / k) % 8] / 1000, cy + r * cos8[(i * 8 / k + 6) % 8] / 1000});
    return pts;
}

std::vector<MapPoint> square(int32_t cx, int32_t cy, int32_t half)
{
    return {{cx - half, cy - half}, {cx + half, cy - half}, {cx + half, cy + half}, {cx - half, cy + half}};
}

// Object n: its centre sector's tags, the outline walls that drag the room with them (those facing another sector
// that is no part of the object), and the two corners of the box holding its sectors.
void sectorobject(MapBuilder &b, int n, int centre, int16_t track, const std::vector<int> &sectors, MapPoint lo,
                  MapPoint hi, int room)
{
    b.sector(centre).lotag = (int16_t)(501 + 5 * n);
    b.sector(centre).hitag = track;
    for (int s : sectors) {
        const MapSector &sec = b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (b.wall(w).nextsector == room) b.wall(w).extra |= WALL_LOOP_OUTER;
    }
    marker(b, room, lo.x, lo.y, (int16_t)(500 + 5 * n));
    marker(b, room, hi.x, hi.y, (int16_t)(501 + 5 * n));
}

}  // namespace

MapBuilder machinesmap()
{
    MapBuilder b;

    // The corridor, its long walls broken at every doorway.
    std::vector<MapPoint> corr{{0, CORR_N}};
    for (const Room &r : North) corr.push_back({r.door, CORR_N}), corr.push_back({r.door + 1024, CORR_N});
    corr.push_back({CORR_E, CORR_N});
    corr.push_back({CORR_E, CORR_S});
    for (int i = 2; i >= 0; i--)
        corr.push_back({South[i].door + 1024, CORR_S}), corr.push_back({South[i].door, CORR_S});
    corr.push_back({0, CORR_S});
    const int corridor = b.addsector(corr, 0, HIGH);
    paint(b, corridor, TILE_PLASTER_TIMBER, TILE_FLAGSTONES, TILE_COFFERS);

    for (const Room &r : North) {
        const int d = b.addrect(r.door, NORTH_ROOM_S, r.door + 1024, CORR_N, 0, -24576);
        paint(b, d, TILE_BEAM, TILE_PLANKS_DARK, TILE_BEAM);
    }
    for (const Room &r : South) {
        const int d = b.addrect(r.door, CORR_S, r.door + 1024, SOUTH_ROOM_N, 0, -24576);
        paint(b, d, TILE_BEAM, TILE_PLANKS_DARK, TILE_BEAM);
    }

    auto northroom = [&](const Room &r, int16_t wallpic, int16_t floorpic, int16_t ceilpic) {
        const int s = b.addsector({{r.x0, 0},
                                   {r.x1, 0},
                                   {r.x1, NORTH_ROOM_S},
                                   {r.door + 1024, NORTH_ROOM_S},
                                   {r.door, NORTH_ROOM_S},
                                   {r.x0, NORTH_ROOM_S}},
                                  0, HIGH);
        paint(b, s, wallpic, floorpic, ceilpic);
        return s;
    };
    auto southroom = [&](int i, int32_t ceiling, int16_t wallpic, int16_t floorpic, int16_t ceilpic) {
        const Room &r = South[i];
        const int s = b.addsector({{r.x0, SOUTH_ROOM_N},
                                   {r.door, SOUTH_ROOM_N},
                                   {r.door + 1024, SOUTH_ROOM_N},
                                   {r.x1, SOUTH_ROOM_N},
                                   {r.x1, SouthDepth[i]},
                                   {r.x0, SouthDepth[i]}},
                                  0, ceiling);
        paint(b, s, wallpic, floorpic, ceilpic);
        return s;
    };

    // ---- South 3, first of the objects' sectors so that its centre marker is the first handed out: the tornado,
    // four blocks whirling about an empty eye.
    const int tornadoroom = southroom(2, HIGH, TILE_GARDENWALL, TILE_SAND, TILE_COFFERS);
    const MapPoint eye{32768, 16384};
    std::vector<std::vector<MapPoint>> debris;
    for (MapPoint d : {MapPoint{1536, 0}, MapPoint{0, 1536}, MapPoint{-1536, 0}, MapPoint{0, -1536}})
        debris.push_back(square(eye.x + d.x, eye.y + d.y, 256));
    for (const std::vector<MapPoint> &d : debris) b.addloop(d);
    std::vector<int> tornado;
    for (const std::vector<MapPoint> &d : debris) {
        tornado.push_back(b.addsector(d, -2048, -24576));
        paint(b, tornado.back(), TILE_BOARDS_GREY, TILE_GRAVEL, TILE_BOARDS_GREY);
    }

    // ---- North 1: the automatic turret, a pedestal that turns within 128..896 and fires from two guns.
    const int turretroom = northroom(North[0], TILE_ASHLAR, TILE_COBBLES, TILE_CEILPLASTER);
    const std::vector<MapPoint> pedestal = square(4096, 2560, 384);
    b.addloop(pedestal);
    const int turret = b.addsector(pedestal, -2048, HIGH);
    paint(b, turret, TILE_METAL, TILE_DIAMONDPLATE, TILE_CEILPLASTER);

    // ---- North 2: the platform that rides its track and waits at the east end for the switch.
    const int platformroom = northroom(North[1], TILE_BRICK, TILE_GRAVEL, TILE_COFFERS);
    const std::vector<MapPoint> deck = square(11264, 3072, 512);
    b.addloop(deck);
    const int platform = b.addsector(deck, -1024, HIGH);
    paint(b, platform, TILE_METAL_RUST, TILE_PLANKS, TILE_COFFERS);

    // ---- North 3: the pillar that grows and shrinks.
    const int pillarroom = northroom(North[2], TILE_PLASTER, TILE_FLOORTILES, TILE_CEILPLASTER);
    const std::vector<MapPoint> block = square(24576, 2560, 512);
    b.addloop(block);
    const int pillar = b.addsector(block, -8192, HIGH);
    paint(b, pillar, TILE_BRICK_OLD, TILE_FLOORTILES_TERRA, TILE_CEILPLASTER);

    // ---- North 4: the ramp a spike tilts; its hinge is its west edge (its first wall).
    const int ramproom = northroom(North[3], TILE_BOARDS, TILE_PLANKS, TILE_COFFERS);
    const std::vector<MapPoint> rampoutline{{32768, 4096}, {32768, 1024}, {36864, 1024}, {36864, 4096}};
    b.addloop(rampoutline);
    const int ramp = b.addsector(rampoutline, 0, HIGH);
    paint(b, ramp, TILE_BOARDS_GREY, TILE_PLANKS_DARK, TILE_COFFERS);

    // ---- South 1: the amoeba, an octagon whose points wobble.
    const int amoebaroom = southroom(0, HIGH, TILE_RUBBLE_MOSS, TILE_EARTH, TILE_COFFERS);
    const std::vector<MapPoint> blob = polygon(4096, 14336, 1536, 8);
    b.addloop(blob);
    const int amoeba = b.addsector(blob, -256, HIGH);
    paint(b, amoeba, TILE_RUBBLE, TILE_GRASS, TILE_COFFERS);

    // ---- South 2: the pool, with a flat raft whose point wanders and drags the pool floor's slope with it. The room
    // is tall for the heaving floor.
    const int poolroom = southroom(1, -98304, TILE_ASHLAR_SAND, TILE_FLAGSTONES, TILE_CEILPLASTER);
    const std::vector<MapPoint> basin = square(16384, 16384, 4608);
    b.addloop(basin);
    const int pool = b.addsector(basin, 4096, -98304);
    // The wandering point is the raft's third.
    const std::vector<MapPoint> raft{{16896, 16896}, {15872, 16896}, {16384, 15616}};
    b.addloop(raft);
    paint(b, pool, TILE_STONE_TRIM, TILE_ANIM_WATER, TILE_CEILPLASTER);
    const int raftsect = b.addsector(raft, 4096, -98304);
    paint(b, raftsect, TILE_BEAM, TILE_PLANKS, TILE_CEILPLASTER);

    // East of the corridor, through its end wall: a wall a switch pushes back, a wall a blast shoves and a room
    // that changes its look.
    addwallmoverooms(b, CORR_E, CORR_N, MACHINES_WALLMOVE_MATCH);

    b.joinportals();

    // The raft's wall from the point the floor morph moves.
    for (int w = b.sector(raftsect).wallptr; w < b.sector(raftsect).wallptr + b.sector(raftsect).wallnum; w++)
        if (b.wall(w).x == 16384 && b.wall(w).y == 15616) b.wall(w).lotag = MORPH_WALL;

    // ---- The objects.
    sectorobject(b, MACHINES_TURRET, turret, 96, {turret}, {3584, 2048}, {4608, 3072}, turretroom);
    marker(b, turret, 4096, 2560, SO_AUTO_TURRET);
    marker(b, turret, 4096, 2560, SO_ANGLE).ang = MACHINES_TURRET_CENTRE;
    marker(b, turret, 4096, 2560, SO_LIMIT_TURN, MACHINES_TURRET_RANGE).ang = MACHINES_TURRET_CENTRE;
    for (int32_t x : {3968, 4224}) {
        MapSprite &gun = marker(b, turret, x, 2880, SO_SHOOT_POINT, 0, -6144);
        gun.ang = MACHINES_TURRET_CENTRE;
        gun.xvel = MACHINES_TURRET_DELAY;
    }

    sectorobject(b, MACHINES_PLATFORM, platform, 1, {platform}, {10624, 2432}, {11904, 3712}, platformroom);
    marker(b, platform, 11264, 3072, SO_SET_SPEED, 6);
    marker(b, platform, 11264, 3072, SO_MATCH_EVENT, MACHINES_PLATFORM_MATCH);
    struct Point {
        int32_t x, y;
        int16_t tag, value;
    };
    // Track 1: out east, a wait for the switch, a step south, then back to the start.
    for (const Point &p :
         {Point{11264, 3072, 700, 0}, Point{16896, 3072, 726, MACHINES_PLATFORM_MATCH}, Point{16896, 4608, 701, 0}}) {
        MapSprite &sp = b.addsprite(platformroom, p.x, p.y, 0, TRACK1_POINT);
        sp.lotag = p.tag;
        sp.hitag = p.value;
    }
    wallswitch(b, platformroom, 14336, 211, MACHINES_PLATFORM_MATCH);

    sectorobject(b, MACHINES_PILLAR, pillar, 0, {pillar}, {23936, 1920}, {25216, 3200}, pillarroom);
    marker(b, pillar, 24576, 2560, SO_SET_SPEED, 0);
    marker(b, pillar, 24576, 2560, SO_MATCH_EVENT, MACHINES_PILLAR_MATCH);
    {
        // Held (kind 1) at the minimum 0; each match runs it once (trigger kind 2) to the other end.
        MapSprite &s = marker(b, pillar, 24576, 2560, SO_SCALE_INFO, 32);
        s.xvel = 0;
        s.yvel = MACHINES_PILLAR_GROWTH;
        s.ang = 1;
        s.zvel = 2 << 8;
        s.clipdist = 0;
    }
    wallswitch(b, pillarroom, 22528, 208, MACHINES_PILLAR_MATCH);

    sectorobject(b, MACHINES_RAMP, ramp, 0, {ramp}, {32640, 896}, {36992, 4224}, ramproom);
    marker(b, ramp, 34816, 2560, SO_SET_SPEED, 0);
    marker(b, ramp, 33024, 2560, SO_SLOPE_CEILING_TO_POINT);
    {
        // An automatic spike (kind 2) at the east end: up 24 units and down again, waiting 60 tics at each end.
        MapSprite &s = marker(b, ramp, 36352, 2560, SECT_SPIKE, 0, -6144);
        s.shade = 2;
        s.ang = 8;
        s.owner = 4 << 8;
        s.zvel = MACHINES_RAMP << 8;
    }

    sectorobject(b, MACHINES_AMOEBA, amoeba, 0, {amoeba}, {2304, 12544}, {5888, 16128}, amoebaroom);
    marker(b, amoeba, 4096, 14336, SO_SET_SPEED, 0);
    marker(b, amoeba, 4096, 14336, SO_AMOEBA);

    // The raft is the pool's centre sector: its middle is the pivot.
    sectorobject(b, MACHINES_POOL, raftsect, 0, {pool, raftsect}, {11648, 11648}, {21120, 21120}, poolroom);
    marker(b, raftsect, 16384, 16500, SO_SET_SPEED, 0);
    marker(b, raftsect, 16384, 16500, SO_FLOOR_MORPH);
    marker(b, pool, 13312, 13312, SO_SLOPE_CEILING_TO_POINT);

    // The eye is the pivot: a map sector lies under it, as the tornado's wandering needs.
    sectorobject(b, MACHINES_TORNADO, tornado[0], 0, tornado, {30848, 14592}, {34688, 18176}, tornadoroom);
    marker(b, tornado[0], eye.x + 1536, eye.y, SO_TORNADO);
    marker(b, tornadoroom, eye.x, eye.y, SECT_SO_CENTER, 0, -8192);
    {
        // A wisp riding in the eye, turned with it.
        MapSprite &s = b.addsprite(tornadoroom, eye.x, eye.y, -8192, TILE_BLOB);
        s.cstat = 0x2;
    }

    // Lanterns along the corridor.
    for (int32_t x = 2048; x < CORR_E; x += 6144) {
        MapSprite &s = b.addsprite(corridor, x, CORR_N + 64, -20480, TILE_LAMP);
        s.cstat = 0x10;
        s.ang = 512;
    }

    b.setstart(9216, 8192, -(40 << 8), 0, (int16_t)corridor);
    return b;
}

}  // namespace fixtures
