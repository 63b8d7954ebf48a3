// The sector-object level of the sample data set: a train on a looping track and four rides on tracks of their own.
#include "trainlevel.h"

#include "sampledata.h"

#include <set>
#include <vector>

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307, TRACK_POINT = 1900;
constexpr int16_t LIGHTING = 108, SINK_DEST = 33, DONT_SINK = 34;
constexpr int16_t STRIPES = TILE_DEBUG + 2, ARROW = TILE_DEBUG + 4;
constexpr int32_t HIGH = -40960;

struct Box {
    int32_t x0, y0, x1, y1;
    std::vector<MapPoint> points() const { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
    int32_t cx() const { return (x0 + x1) / 2; }
    int32_t cy() const { return (y0 + y1) / 2; }
};

struct Point {
    int32_t x, y;
    int16_t tag = 0, value = 0;
};

void paint(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic, int8_t shade = 0)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    sec.floorshade = sec.ceilingshade = shade;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic, b.wall(w).shade = shade;
}

MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int16_t kind, int16_t lotag = 0)
{
    MapSprite &sp = b.addsprite(s, x, y, b.sector(s).floorz, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
    sp.cstat = (int16_t)0x8000;
    return sp;
}

// Object n: its centre sector tagged with its track, the corners of a box round its sectors, and every wall
// of its sectors that borders the world marked as its outer loop (its points drag the world's walls along).
void sectorobject(MapBuilder &b, int n, int centre, const std::set<int> &sectors, const Box &box, int hall)
{
    b.sector(centre).lotag = (int16_t)(501 + 5 * n);
    b.sector(centre).hitag = (int16_t)n;
    marker(b, hall, box.x0 - 64, box.y0 - 64, (int16_t)(500 + 5 * n));
    marker(b, hall, box.x1 + 64, box.y1 + 64, (int16_t)(501 + 5 * n));
    for (int s : sectors) {
        const MapSector &sec = b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (b.wall(w).nextsector >= 0 && !sectors.count(b.wall(w).nextsector)) b.wall(w).extra |= 0x10;
    }
}

void track(MapBuilder &b, int hall, int n, const std::vector<Point> &pts)
{
    for (const Point &p : pts) {
        MapSprite &sp = b.addsprite(hall, p.x, p.y, 0, (int16_t)(TRACK_POINT + n));
        sp.lotag = p.tag;
        sp.hitag = p.value;
        sp.cstat = (int16_t)0x8000;
    }
}

// A lamp for a station: a steady light its match switches between bright and dark.
void lamp(MapBuilder &b, int s, int32_t x, int32_t y, int16_t match)
{
    MapSprite &sp = marker(b, s, x, y, LIGHTING, match);
    sp.clipdist = 0; // steady
    sp.xvel = 8;     // bright: shade -8
    sp.yvel = 24;    // dark
}

// A round mat lying on a ride, so its turns show; the ride carries it.
void floormark(MapBuilder &b, int s, int32_t x, int32_t y, int32_t z)
{
    MapSprite &sp = b.addsprite(s, x, y, z, TILE_FLOORMARK);
    sp.cstat = 0x20;
    sp.xrepeat = sp.yrepeat = 48;
}

// A sign on the north wall above a station, facing south.
void sign(MapBuilder &b, int s, int32_t x, int32_t y)
{
    MapSprite &sp = b.addsprite(s, x, y, -12288, TILE_SIGN);
    sp.cstat = 0x10;
    sp.ang = 512;
    sp.xrepeat = sp.yrepeat = 48;
}

}  // namespace

MapBuilder trainmap()
{
    MapBuilder b;
    const Box car{3072, 3712, 5120, 4480};
    const Box turntable{5376, 17664, 6912, 19200};
    const Box pool{10240, 14336, 18432, 22528};
    const Box raft{11264, 17920, 12288, 18944};
    const Box lift{22784, 14592, 24320, 16128};
    const Box sinker{22784, 20224, 24320, 21760};
    const Box well{23424, 20864, 23680, 21120};
    const Box west{11264, 0, 13312, 2048}, east{19456, 0, 21504, 2048};

    // The hall, open to the two station alcoves in its north wall, with the pool and the rides as holes.
    const int hall = b.addsector({{0, 2048}, {west.x0, 2048}, {west.x1, 2048}, {east.x0, 2048}, {east.x1, 2048},
                                  {32768, 2048}, {32768, 24576}, {0, 24576}},
                                 0, HIGH);
    for (const Box &hole : {pool, car, turntable, lift, sinker}) b.addloop(hole.points());
    paint(b, hall, TILE_ASHLAR, TILE_FLAGSTONES, TILE_COFFERS);
    const int stwest = b.addrect(west.x0, west.y0, west.x1, west.y1, -1024, -16384);
    const int steast = b.addrect(east.x0, east.y0, east.x1, east.y1, -1024, -16384);
    for (int s : {stwest, steast}) paint(b, s, TILE_PLASTER_TIMBER, TILE_TATAMI, TILE_CEILPLASTER, 8);
    const int water = b.addsector(pool.points(), 2048, HIGH);
    b.addloop(raft.points());
    paint(b, water, TILE_RUBBLE_MOSS, TILE_ANIM_WATER, TILE_COFFERS);

    // The rides: a little above the floor (the raft above the water), each in a surface of its own.
    const int carsec = b.addsector(car.points(), -512, HIGH);
    paint(b, carsec, TILE_METAL, TILE_DIAMONDPLATE, TILE_COFFERS);
    const int turnsec = b.addsector(turntable.points(), -512, HIGH);
    paint(b, turnsec, STRIPES, STRIPES, TILE_COFFERS);
    const int raftsec = b.addsector(raft.points(), 1024, HIGH);
    paint(b, raftsec, TILE_BEAM, TILE_PLANKS, TILE_COFFERS);
    const int liftsec = b.addsector(lift.points(), -512, HIGH);
    paint(b, liftsec, TILE_METAL_RUST, ARROW, TILE_COFFERS);
    const int sinksec = b.addsector(sinker.points(), -512, HIGH);
    b.addloop(well.points());
    paint(b, sinksec, TILE_BOARDS_GREY, TILE_PLANKS_DARK, TILE_COFFERS);
    // The well in the sinker shows the depth it sinks to, and gives the sunk floor its look.
    const int wellsec = b.addsector(well.points(), TRAIN_PIT_Z, HIGH);
    paint(b, wellsec, TILE_RUBBLE, TILE_EARTH, TILE_COFFERS, 16);
    b.joinportals();

    // The train: a loop round the north of the hall, chained nearest-first (no later point nearer than the next),
    // with a station on its north leg at each alcove: it switches the lamp, then stops 512 tics at the platform.
    std::vector<Point> loop{{4096, 4096, 700, 0}};
    for (int32_t x = 6144; x <= 28672; x += 2048) {
        if (x == 12288 || x == 20480) {
            const int16_t match = x == TRAIN_STATION_WEST_X ? TRAIN_WEST_MATCH : TRAIN_EAST_MATCH;
            loop.push_back({x - 256, TRAIN_STATION_Y, 728, match});
            loop.push_back({x, TRAIN_STATION_Y, 703, (int16_t)(TRAIN_STOP_TICS / 128)});
        } else {
            loop.push_back({x, TRAIN_STATION_Y});
        }
    }
    for (int32_t y = 6144; y <= 10240; y += 2048) loop.push_back({28672, y});
    for (int32_t x = 26624; x >= 4096; x -= 2048) loop.push_back({x, 10240});
    loop.push_back({4096, 7168, 701, 0});
    track(b, hall, 0, loop);
    sectorobject(b, 0, carsec, {carsec}, car, hall);
    floormark(b, carsec, car.cx() - 512, car.cy(), -512);
    lamp(b, stwest, west.cx(), 1024, TRAIN_WEST_MATCH);
    lamp(b, steast, east.cx(), 1024, TRAIN_EAST_MATCH);
    sign(b, stwest, west.cx(), 8);
    sign(b, steast, east.cx(), 8);

    // The turntable stops at once and turns on the spot at 4 units a tic (its points lie within reach of each
    // other, so it acts on them in turn without moving).
    track(b, hall, 1, {{turntable.cx(), turntable.cy(), 700, 0}, {turntable.cx() + 8, turntable.cy(), 702, 0},
                       {turntable.cx() + 16, turntable.cy(), 715, 4}});
    sectorobject(b, 1, turnsec, {turnsec}, turntable, hall);
    floormark(b, turnsec, turntable.cx() + 384, turntable.cy(), -512);

    // The raft crosses the pool and back, bobbing from its first point on and slowing to 4 at the far side.
    track(b, hall, 2, {{raft.cx(), raft.cy(), 700, 0}, {raft.cx() + 256, raft.cy(), 717, 2},
                       {16896, raft.cy(), 702, 4}});
    sectorobject(b, 2, raftsec, {raftsec}, raft, water);

    // The lift rises as it sets off east and comes down at the far end; then back west at floor level.
    track(b, hall, 3, {{lift.cx(), lift.cy(), 700, 0}, {lift.cx() + 256, lift.cy(), 709, TRAIN_LIFT_RISE / 256},
                       {28672, lift.cy(), 710, TRAIN_LIFT_RISE / 256}, {28928, lift.cy(), 701, 0}});
    sectorobject(b, 3, liftsec, {liftsec}, lift, hall);

    // The sinker goes east, sinks to the well's depth there and stays. (An object acts on the point after its
    // start as it sets off, so the sink waits for the third.)
    track(b, hall, 4, {{sinker.cx(), sinker.cy(), 700, 0}, {sinker.cx() + 2048, sinker.cy()},
                       {28672, sinker.cy(), 723, 8}, {28928, sinker.cy(), 702, 0}});
    sectorobject(b, 4, sinksec, {sinksec, wellsec}, sinker, hall);
    marker(b, wellsec, well.cx(), well.cy(), SINK_DEST);
    marker(b, wellsec, well.cx(), well.cy(), DONT_SINK);

    b.setstart(8192, 6144, -(40 << 8), 0, (int16_t)hall);
    return b;
}

}  // namespace fixtures
