// The vehicles showcase of the sample data set: a tank, a boat, a gun turret and a remote-control station.
#include "vehiclelevel.h"

#include "sampledata.h"
#include "triggerlevel.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
// Marker kinds (the marker's hitag).
constexpr int16_t OPERATIONAL = 1, SO_ANGLE = 16, FLOOR_PAN = 19, CLIP_DIST = 39, SHOOT_POINT = 62, LIMIT_TURN = 68,
                  SOUND_SPOT = 134, REMOTE_STATION = 140, DRIVABLE = 147;
constexpr int16_t STRIPES = TILE_DEBUG + 2;
constexpr int32_t CEILING = -49152;
// Engine sounds of the three vehicles (looping machine hums): idle, moving.
constexpr int16_t TANK_IDLE = 142, TANK_MOVING = 143, BOAT_IDLE = 144, BOAT_MOVING = 145, TURRET_IDLE = 146,
                  TURRET_MOVING = 147;

void paint(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic;
}

MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int16_t kind, int16_t lotag = 0)
{
    MapSprite &sp = b.addsprite(s, x, y, b.sector(s).floorz, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
    return sp;
}

// The outer walls of an object's sector (its first loop, of n walls): moved with their neighbours' points (the hole
// in the floor around it). For a rectangular object these four are its corners.
void outerloop(MapBuilder &b, int s, int n)
{
    const MapSector &sec = b.sector(s);
    for (int w = sec.wallptr; w < sec.wallptr + n; w++) b.wall(w).extra |= 0x10;
}

// An engine sound spot of an object: idle and moving hums, following the object.
void enginesound(MapBuilder &b, int s, int32_t x, int32_t y, int16_t match, int16_t idle, int16_t moving)
{
    MapSprite &sp = marker(b, s, x, y, SOUND_SPOT, match);
    sp.ang = idle;
    sp.xvel = moving;
    sp.extra = 0x80;
}

// A regular polygon of n points about (cx, cy), the first at angle a0 (radians, y down).
std::vector<MapPoint> ring(int32_t cx, int32_t cy, int32_t r, int n, double a0)
{
    std::vector<MapPoint> p;
    for (int i = 0; i < n; i++) {
        const double a = a0 + 2 * M_PI * i / n;
        p.push_back({cx + (int32_t)std::lround(r * std::cos(a)), cy + (int32_t)std::lround(r * std::sin(a))});
    }
    return p;
}

}  // namespace

MapBuilder vehiclesmap()
{
    MapBuilder b;
    // The yard, its south wall split where the booth opens and its east wall where the pool begins.
    const int yard = b.addsector({{0, 0}, {12288, 0}, {12288, 2048}, {12288, 10240}, {12288, 12288}, {4096, 12288},
                                  {2560, 12288}, {0, 12288}},
                                 0, CEILING);
    // Holes for the tank and the turret's platform.
    const std::vector<MapPoint> tank{{3000, 4000}, {3640, 4000}, {3640, 5024}, {3000, 5024}};
    b.addloop(tank);
    const std::vector<MapPoint> platform = ring(VEH_TURRET_X, VEH_TURRET_Y, 640, 8, M_PI / 8);
    b.addloop(platform);
    paint(b, yard, TILE_ASHLAR, TILE_COBBLES, TILE_SKY);
    b.sector(yard).ceilingstat |= 1; // open sky

    const int booth = b.addrect(2560, 12288, 4096, 13312, 0, -16384);
    paint(b, booth, TILE_BOARDS, TILE_PLANKS, TILE_COFFERS);

    // The pool, with a hole for the boat; its floor is water, a little below the yard.
    const int pool = b.addrect(12288, 2048, 20480, 10240, 2048, CEILING);
    const std::vector<MapPoint> boat{{14336, 5632}, {15872, 5632}, {16640, 6144}, {15872, 6656}, {14336, 6656}};
    b.addloop(boat);
    paint(b, pool, TILE_ASHLAR_SAND, (int16_t)TILE_WATER_FIRST, TILE_SKY);
    b.sector(pool).ceilingstat |= 1;

    // The tank: a hull with two tread strips set into it.
    const int hull = b.addsector(tank, -1024, CEILING);
    const std::vector<MapPoint> treadl{{3032, 4064}, {3160, 4064}, {3160, 4960}, {3032, 4960}};
    const std::vector<MapPoint> treadr{{3480, 4064}, {3608, 4064}, {3608, 4960}, {3480, 4960}};
    b.addloop(treadl);
    b.addloop(treadr);
    paint(b, hull, TILE_METAL, TILE_DIAMONDPLATE, TILE_SKY);
    b.sector(hull).ceilingstat |= 1;
    const int tl = b.addsector(treadl, -512, CEILING);
    const int tr = b.addsector(treadr, -512, CEILING);
    for (int s : {tl, tr}) {
        paint(b, s, TILE_METAL_RUST, STRIPES, TILE_SKY);
        b.sector(s).ceilingstat |= 1;
        b.sector(s).floorstat |= 0x40; // the stripes turn with the tank
    }

    // The boat's deck, riding on the water.
    const int deck = b.addsector(boat, 1024, CEILING);
    paint(b, deck, TILE_BOARDS_GREY, TILE_PLANKS_DARK, TILE_SKY);
    b.sector(deck).ceilingstat |= 1;

    // The turret: a round platform, a gun block pointing north from near its middle and a breech block behind (the
    // pivot is the middle of the platform's points).
    const int turret = b.addsector(platform, -512, CEILING);
    const std::vector<MapPoint> gun{{VEH_TURRET_X - 96, VEH_TURRET_Y - 576}, {VEH_TURRET_X + 96, VEH_TURRET_Y - 576},
                                    {VEH_TURRET_X + 96, VEH_TURRET_Y - 192}, {VEH_TURRET_X - 96, VEH_TURRET_Y - 192}};
    const std::vector<MapPoint> breech{{VEH_TURRET_X - 96, VEH_TURRET_Y + 192}, {VEH_TURRET_X + 96, VEH_TURRET_Y + 192},
                                       {VEH_TURRET_X + 96, VEH_TURRET_Y + 576}, {VEH_TURRET_X - 96, VEH_TURRET_Y + 576}};
    b.addloop(gun);
    b.addloop(breech);
    paint(b, turret, TILE_METAL_TRIM, TILE_DIAMONDPLATE, TILE_SKY);
    b.sector(turret).ceilingstat |= 1;
    const int barrel = b.addsector(gun, -3072, CEILING);
    const int back = b.addsector(breech, -1536, CEILING);
    for (int s : {barrel, back}) {
        paint(b, s, TILE_METAL, TILE_METAL, TILE_SKY);
        b.sector(s).ceilingstat |= 1;
    }

    b.joinportals();
    outerloop(b, hull, (int)tank.size());
    outerloop(b, deck, (int)boat.size());
    outerloop(b, turret, (int)platform.size());

    // Object 0, the tank: rectangular (its four outer walls are the corners), facing north, fixed driving; what it
    // drives over at most 4096 above the yard is crushed.
    MapSector &h = b.sector(hull);
    h.lotag = 501;
    h.hitag = 98;
    marker(b, yard, 2900, 3900, 500);
    marker(b, yard, 3740, 5124, 501);
    marker(b, hull, VEH_TANK_X, VEH_TANK_Y, OPERATIONAL);
    marker(b, hull, VEH_TANK_X, VEH_TANK_Y + 64, SO_ANGLE).ang = 1536;
    MapSprite &drive = marker(b, hull, VEH_TANK_X, VEH_TANK_Y - 64, DRIVABLE);
    drive.extra = 0x200;
    drive.z = -4096;
    enginesound(b, hull, VEH_TANK_X + 64, VEH_TANK_Y, 40, TANK_IDLE, TANK_MOVING);
    for (int s : {tl, tr}) {
        MapSprite &pan = marker(b, s, s == tl ? 3096 : 3544, VEH_TANK_Y, FLOOR_PAN);
        pan.extra = 0x40;
        pan.ang = 512;
    }

    // Object 1, the boat: round, with a clip distance of 700; it bobs on the water.
    MapSector &d = b.sector(deck);
    d.lotag = 506;
    d.hitag = 99;
    marker(b, pool, 14200, 5500, 505);
    marker(b, pool, 16800, 6800, 506);
    marker(b, deck, 15104, 6144, OPERATIONAL);
    marker(b, deck, 15104, 6208, CLIP_DIST, 700);
    enginesound(b, deck, 15168, 6144, 41, BOAT_IDLE, BOAT_MOVING);

    // Object 2, the turret: facing north and held within a quarter turn of it; one gun at the block's tip.
    MapSector &t = b.sector(turret);
    t.lotag = 511;
    t.hitag = 97;
    marker(b, yard, VEH_TURRET_X - 700, VEH_TURRET_Y - 700, 510);
    marker(b, yard, VEH_TURRET_X + 700, VEH_TURRET_Y + 700, 511);
    marker(b, turret, VEH_TURRET_X + 256, VEH_TURRET_Y, OPERATIONAL);
    marker(b, turret, VEH_TURRET_X + 256, VEH_TURRET_Y + 64, SO_ANGLE).ang = VEH_TURRET_CENTRE;
    marker(b, turret, VEH_TURRET_X - 256, VEH_TURRET_Y, LIMIT_TURN, VEH_TURRET_RANGE).ang = VEH_TURRET_CENTRE;
    enginesound(b, turret, VEH_TURRET_X - 256, VEH_TURRET_Y + 64, 42, TURRET_IDLE, TURRET_MOVING);
    MapSprite &shoot = marker(b, barrel, VEH_TURRET_X, VEH_TURRET_Y - 560, SHOOT_POINT);
    shoot.z = -4096;

    // The station: use in the booth drives the tank (object 0 in the high byte of the marker's zvel); leaving it
    // turns the player back to face the yard.
    MapSprite &station = marker(b, booth, VEH_STATION_X, VEH_STATION_Y, REMOTE_STATION);
    station.zvel = VEH_TANK_OBJECT << 8;
    station.ang = 1536;
    station.extra = 0x40;

    b.setstart(VEH_TANK_X + 1200, VEH_TANK_Y + 1600, -(58 << 8), 1536, (int16_t)yard);
    return b;
}

}  // namespace fixtures
