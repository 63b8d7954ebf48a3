// The doors level of the sample data set: doors, lifts, a crusher, switches and a key lock.
#include "doorslevel.h"

#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
constexpr int16_t VATOR = 92, LOCK_DOOR = 29, DAMAGE = 82;
constexpr int16_t SWITCH = 551, GATE_SWITCH = 553, EXIT_SWITCH = 2470, KEY_LOCK = 1846, RED_KEY = 1770;
constexpr int32_t OPEN = -16384;

struct Vator {
    int16_t lotag = 0, kind = 0, speed = 128, accel = 0, wait = 0, extra = 0;
    bool ceiling = true;
};

void vator(MapBuilder &b, int s, int32_t x, int32_t y, int32_t z, const Vator &v)
{
    MapSprite &sp = b.addsprite(s, x, y, z, MARKER);
    sp.hitag = VATOR;
    sp.lotag = v.lotag;
    sp.shade = (int8_t)v.kind;
    sp.ang = v.speed;
    sp.xvel = v.accel;
    sp.owner = (int16_t)(v.wait << 8);
    sp.extra = v.extra;
    sp.cstat = v.ceiling ? 0x8 : 0;
}

// A picture on a wall, facing ang, its middle at the player's eye height.
MapSprite &wallsprite(MapBuilder &b, int s, int32_t x, int32_t y, int16_t ang, int16_t pic, int16_t lotag, int16_t hitag)
{
    MapSprite &sp = b.addsprite(s, x, y, -9216, pic);
    sp.cstat = 0x10;
    sp.ang = ang;
    sp.xrepeat = sp.yrepeat = 32;
    sp.lotag = lotag;
    sp.hitag = hitag;
    return sp;
}

void paint(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic;
}

}  // namespace

MapBuilder doorsmap()
{
    MapBuilder b;
    // The hall, with corners where the doors, lifts and west rooms meet it.
    const int hall = b.addsector({{0, 0},       {2048, 0},    {4096, 0},    {5120, 0},    {7168, 0},    {8192, 0},
                                  {8192, 1024}, {8192, 2048}, {8192, 3584}, {8192, 4608}, {8192, 6144}, {8192, 7168},
                                  {8192, 8192}, {4608, 8192}, {3584, 8192}, {0, 8192},    {0, 7168},    {0, 6144},
                                  {0, 5120},    {0, 3072},    {0, 2048},    {0, 1024}},
                                 0, -16384);
    paint(b, hall, TILE_PLASTER_TIMBER, TILE_FLAGSTONES, TILE_COFFERS);

    // East: three doors, shut at rest (ceiling on the floor), each before a room.
    const int usedoor = b.addrect(8192, 1024, 8448, 2048, 0, 0);
    const int useroom = b.addrect(8448, 512, 10496, 2560, 0, -16384);
    const int revdoor = b.addrect(8192, 3584, 8448, 4608, 0, 0);
    const int revroom = b.addrect(8448, 3072, 10496, 5120, 0, -16384);
    const int lockdoor = b.addrect(8192, 6144, 8448, 7168, 0, 0);
    const int exitroom = b.addrect(8448, 5632, 10496, 7680, 0, -16384);
    for (int s : {usedoor, revdoor, lockdoor}) paint(b, s, TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL);
    for (int s : {useroom, revroom}) paint(b, s, TILE_BRICK, TILE_FLOORTILES, TILE_CEILPLASTER);
    paint(b, exitroom, TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL);

    // North: a lift called by switches and an automatic lift, both up to one landing 8192 higher.
    const int lift = b.addrect(2048, -2048, 4096, 0, 0, -24576);
    const int autolift = b.addrect(5120, -2048, 7168, 0, 0, -24576);
    const int landing = b.addsector({{2048, -4096}, {7168, -4096}, {7168, -2048}, {5120, -2048}, {4096, -2048},
                                     {2048, -2048}},
                                    -8192, -24576);
    for (int s : {lift, autolift}) paint(b, s, TILE_METAL_TRIM, TILE_FLOORGRATE, TILE_METAL);
    paint(b, landing, TILE_ASHLAR, TILE_PLANKS, TILE_CEILPLASTER);

    // West: a pit under a crusher, a hurting floor and a spring board.
    const int pit = b.addrect(-2048, 3072, 0, 5120, 8192, -16384);
    const int hurt = b.addrect(-2048, 6144, 0, 7168, 0, -16384);
    const int spring = b.addrect(-2048, 1024, 0, 2048, 0, -24576);
    paint(b, pit, TILE_RUBBLE, TILE_GRAVEL, TILE_METAL_RUST);
    paint(b, hurt, TILE_RUBBLE, (int16_t)TILE_ANIM_LAVA, TILE_RUBBLE);
    paint(b, spring, TILE_BOARDS, TILE_DIAMONDPLATE, TILE_BOARDS);

    // South: the combination gate and the room behind it.
    const int gate = b.addrect(3584, 8192, 4608, 8448, 0, 0);
    const int gateroom = b.addrect(3072, 8448, 5120, 10496, 0, -16384);
    paint(b, gate, TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL);
    paint(b, gateroom, TILE_GARDENWALL, TILE_TATAMI, TILE_CEILPLASTER);
    b.joinportals();

    // The use-key door: opens by 16384 and shuts 40 ticks later.
    vator(b, usedoor, 8320, 1536, OPEN, {.wait = 8});
    // The door that turns back when it meets a player on its way down.
    vator(b, revdoor, 8320, 4096, OPEN, {.wait = 8, .extra = 0x100});
    // The red-key door: locked with key 1 until the lock beside it is used with the red key.
    vator(b, lockdoor, 8320, 6656, OPEN, {.wait = 8});
    MapSprite &lock = b.addsprite(lockdoor, 8320, 6400, 0, MARKER);
    lock.hitag = LOCK_DOOR;
    lock.lotag = 1;
    wallsprite(b, hall, 8184, 5888, 1024, KEY_LOCK, 29, 1);
    b.addsprite(hall, 2048, 7168, 0, RED_KEY);
    wallsprite(b, exitroom, 10488, 6656, 1024, EXIT_SWITCH, 116, 0);

    // The called lift goes up to the landing and stays; a switch at each end calls it.
    vator(b, lift, 3072, -1024, -8192, {.lotag = DOORS_LIFT_MATCH, .kind = 1, .speed = 64, .ceiling = false});
    wallsprite(b, hall, 1800, 8, 512, SWITCH, 206, DOORS_LIFT_MATCH);
    wallsprite(b, landing, 3072, -4088, 512, SWITCH, 206, DOORS_LIFT_MATCH);
    // The automatic lift waits 30 ticks at each end.
    vator(b, autolift, 6144, -1024, -8192, {.kind = 2, .speed = 48, .wait = 6, .ceiling = false});

    // The crusher runs down into the pit and back by itself.
    vator(b, pit, -1024, 4096, 6144, {.kind = 2, .speed = 96, .wait = 2});
    MapSprite &dmg = b.addsprite(hurt, -1024, 6656, 0, MARKER);
    dmg.hitag = DAMAGE;
    dmg.lotag = 10;
    b.sector(spring).lotag = 240;
    b.sector(spring).hitag = 1600;

    // The gate opens once the switches beside it show on, off, on.
    vator(b, gate, 4096, 8320, OPEN, {.lotag = DOORS_GATE_MATCH, .kind = 1});
    const uint8_t want[3] = {1, 0, 1};
    for (int k = 0; k < 3; k++) wallsprite(b, hall, 1536 + 512 * k, 8184, 1536, GATE_SWITCH, 213, DOORS_GATE_MATCH).clipdist = want[k];

    b.setstart(1024, 4096, -(40 << 8), 0, (int16_t)hall);
    return b;
}

}  // namespace fixtures
