// The movers level of the sample data set: a revolving door, a swing bridge, sliding doors, a ramp and a trap floor.
#include "moverslevel.h"

#include "sampledata.h"

#include <set>

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
constexpr int16_t ROTATOR = 143, PIVOT = 144, SLIDOR = 145, SPIKE = 106;
constexpr int16_t SWITCH = 551;
constexpr int16_t STRIPES = TILE_DEBUG + 2, ARROW = TILE_DEBUG + 4;
constexpr int32_t HIGH = -24576;

struct Mover {
    int16_t hitag = 0, lotag = 0, kind = 0, xvel = 0, yvel = 0, zvel = 0, ang = 0, wait = 0, extra = 0;
    int32_t z = 0;
    bool ceiling = false;
};

void marker(MapBuilder &b, int s, int32_t x, int32_t y, const Mover &m)
{
    MapSprite &sp = b.addsprite(s, x, y, m.z, MARKER);
    sp.hitag = m.hitag;
    sp.lotag = m.lotag;
    sp.shade = (int8_t)m.kind;
    sp.xvel = m.xvel;
    sp.yvel = m.yvel;
    sp.zvel = m.zvel;
    sp.ang = m.ang;
    sp.owner = (int16_t)(m.wait << 8);
    sp.extra = m.extra;
    sp.cstat = m.ceiling ? 0x8 : 0;
}

// A switch on a wall, facing ang, at eye height, firing its match.
void wallswitch(MapBuilder &b, int s, int32_t x, int32_t y, int16_t ang, int16_t match)
{
    MapSprite &sp = b.addsprite(s, x, y, -9216, SWITCH);
    sp.cstat = 0x10;
    sp.ang = ang;
    sp.xrepeat = sp.yrepeat = 32;
    sp.lotag = 206;
    sp.hitag = match;
}

void paint(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic;
}

// The wall of sector s running between two points (either way), tagged.
void tagedge(MapBuilder &b, int s, MapPoint p, MapPoint q, int16_t lotag)
{
    const MapSector &sec = b.sector(s);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const MapWall &a = b.wall(w), &n = b.wall(a.point2);
        if ((a.x == p.x && a.y == p.y && n.x == q.x && n.y == q.y) || (a.x == q.x && a.y == q.y && n.x == p.x && n.y == p.y))
            b.wall(w).lotag = lotag;
    }
}

}  // namespace

MapBuilder moversmap()
{
    MapBuilder b;
    // The hall, its south wall split where the sliding doors meet it, with the revolving slab standing in it.
    const int hall = b.addsector({{0, 0}, {8192, 0}, {8192, 8192}, {5120, 8192}, {4104, 8192}, {4088, 8192},
                                  {3072, 8192}, {0, 8192}, {0, 4096}, {0, 2048}},
                                 0, HIGH);
    const std::vector<MapPoint> slab{{1024, 4992}, {3072, 4992}, {3072, 5248}, {1024, 5248}};
    b.addloop(slab);
    paint(b, hall, TILE_PLASTER_TIMBER, TILE_FLAGSTONES, TILE_COFFERS);

    // East: the pit and the bridge lying along its near side; a quarter turn about the pivot lays it across.
    const int pit = b.addrect(8192, 0, 12288, 8192, 8192, HIGH);
    const std::vector<MapPoint> bridge{{8344, 472}, {8856, 472}, {8856, 4352}, {8344, 4352}};
    b.addloop(bridge);
    paint(b, pit, TILE_RUBBLE_MOSS, TILE_GRAVEL, TILE_COFFERS);
    const int deck = b.addsector(bridge, 0, HIGH);
    paint(b, deck, TILE_METAL_TRIM, TILE_PLANKS, TILE_COFFERS);

    // The revolving door: a slab from floor to ceiling, striped so its turn shows.
    const int revolving = b.addsector(slab, 0, 0);
    paint(b, revolving, STRIPES, STRIPES, STRIPES);

    // The far ledge, its east wall split around the door that is drawn open.
    const int ledge = b.addsector({{12288, 0}, {14336, 0}, {14336, 3072}, {14336, 3200}, {14336, 5120}, {14336, 8192},
                                   {12288, 8192}},
                                  0, HIGH);
    paint(b, ledge, TILE_ASHLAR, TILE_FLAGSTONES, TILE_COFFERS);

    // South: two door slabs meeting at a 16-unit seam, then the room.
    const int left = b.addrect(3072, 8192, 4088, 8448, 0, 0);
    const int gap = b.addrect(4088, 8192, 4104, 8448, 0, HIGH);
    const int right = b.addrect(4104, 8192, 5120, 8448, 0, 0);
    for (int s : {left, right}) paint(b, s, STRIPES, STRIPES, STRIPES);
    paint(b, gap, TILE_METAL, TILE_DIAMONDPLATE, TILE_COFFERS);
    const int room = b.addsector({{2048, 8448}, {3072, 8448}, {4088, 8448}, {4104, 8448}, {5120, 8448}, {6144, 8448},
                                  {6144, 10240}, {2048, 10240}},
                                 0, HIGH);
    paint(b, room, TILE_BRICK, TILE_FLOORTILES, TILE_CEILPLASTER);
    // The ramp's first wall, its hinge, is the edge it shares with the room.
    const int ramp = b.addrect(2048, 10240, 6144, 12288, 0, HIGH);
    paint(b, ramp, TILE_BRICK, ARROW, TILE_CEILPLASTER);

    // West: the trip corridor and the trap floor beyond it.
    const int trip = b.addrect(-2048, 2048, 0, 4096, 0, HIGH);
    const int trap = b.addrect(-6144, 2048, -2048, 4096, 0, HIGH);
    paint(b, trip, TILE_BOARDS, TILE_PLANKS_DARK, TILE_COFFERS);
    paint(b, trap, TILE_BOARDS, ARROW, TILE_COFFERS);

    // East of the ledge: the door drawn open (its slab pushed to the north end), its passage and the closet.
    const int shut = b.addrect(14336, 3072, 14592, 3200, 0, 0);
    const int passage = b.addrect(14336, 3200, 14592, 5120, 0, HIGH);
    const int closet = b.addsector({{14592, 2048}, {16384, 2048}, {16384, 6144}, {14592, 6144}, {14592, 5120},
                                    {14592, 3200}, {14592, 3072}},
                                   0, HIGH);
    paint(b, shut, STRIPES, STRIPES, STRIPES);
    paint(b, passage, TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL);
    paint(b, closet, TILE_SHOJI, TILE_TATAMI, TILE_CEILPLASTER);
    b.joinportals();

    // The faces of the slabs seen from their neighbours are striped too.
    const std::set<int> slabs{revolving, left, right, shut};
    for (int w = 0; w < b.numwalls(); w++)
        if (slabs.count(b.wall(w).nextsector)) b.wall(w).picnum = STRIPES;

    // The revolving door: the use key turns it a quarter in 32 ticks; it waits 30 ticks and turns back.
    marker(b, revolving, 2048, 5120, {.hitag = ROTATOR, .lotag = MOVERS_REVOLVING_MATCH, .kind = 0, .xvel = 512,
                                      .zvel = 16 << 8, .wait = 2});
    marker(b, revolving, 2048, 5120, {.hitag = PIVOT, .lotag = MOVERS_REVOLVING_MATCH});

    // The bridge swings across in 64 ticks and stays; the switches swing it either way.
    marker(b, deck, 8600, 2048, {.hitag = ROTATOR, .lotag = MOVERS_BRIDGE_MATCH, .kind = 1, .xvel = 512, .zvel = 8 << 8});
    marker(b, deck, MOVERS_PIVOT_X, MOVERS_PIVOT_Y, {.hitag = PIVOT, .lotag = MOVERS_BRIDGE_MATCH});
    wallswitch(b, hall, 7680, 8, 512, MOVERS_BRIDGE_MATCH);
    wallswitch(b, ledge, 13312, 8, 512, MOVERS_BRIDGE_MATCH);

    // The sliding doors: each opens 1000 apart in 40 ticks, waits 20 and shuts, turning back on a player in it.
    tagedge(b, left, {4088, 8192}, {4088, 8448}, 220);
    tagedge(b, right, {4104, 8192}, {4104, 8448}, 221);
    const Mover door{.hitag = SLIDOR, .lotag = MOVERS_DOORS_MATCH, .kind = 0, .xvel = 1000, .zvel = 25 << 8, .wait = 4,
                     .extra = 0x100};
    marker(b, left, 3584, 8320, door);
    marker(b, right, 4608, 8320, door);

    // The door drawn open: shut at load onto its marker's line; the use key opens it to where the map drew it.
    tagedge(b, shut, {14336, 3200}, {14592, 3200}, 222);
    marker(b, shut, 14464, MOVERS_SHUT_Y, {.hitag = SLIDOR, .lotag = MOVERS_SHUT_MATCH, .kind = 0,
                                          .xvel = MOVERS_SHUT_Y - 3200, .zvel = 32 << 8, .wait = 6, .extra = 0x400});

    // The ramp: its far side rises 4096 in 86 ticks when the switch fires, and sinks back at the next firing.
    marker(b, ramp, 4096, 12032, {.hitag = SPIKE, .lotag = MOVERS_RAMP_MATCH, .kind = 1, .zvel = (int16_t)0x8000,
                                  .ang = 16, .z = -4096});
    wallswitch(b, room, 2056, 9344, 0, MOVERS_RAMP_MATCH);

    // The trap floor tips down when the corridor before it is crossed, and levels again after 40 ticks.
    b.sector(trip).lotag = 212;
    b.sector(trip).hitag = MOVERS_TRAP_MATCH;
    marker(b, trap, -5632, 3072, {.hitag = SPIKE, .lotag = MOVERS_TRAP_MATCH, .kind = 1, .zvel = (int16_t)0x8000,
                                  .ang = 64, .wait = 8, .z = 8192});

    b.setstart(4096, 2048, -(40 << 8), 512, (int16_t)hall);
    return b;
}

}  // namespace fixtures
