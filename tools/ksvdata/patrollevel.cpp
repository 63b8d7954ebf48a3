// Tracks in the sample data set: the track-point and quick-track marker pictures, and "patrol.map".
#include "patrollevel.h"

#include "artcore.h"
#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307, VATOR = 92, CLIMB = 30, NINJA = 4096, QUICK_JUMP = 2309;

// An arrow pointing right (the way a sprite at angle 0 faces) in the lower part of a 32 x 24 picture.
void arrowbelow(Canvas &cv, uint8_t ink, uint8_t edge)
{
    for (int x = 2; x < 22; x++)
        for (int y = 15; y < 19; y++) cv.set(x, y, y == 15 || y == 18 ? edge : ink);
    for (int i = 0; i < 8; i++)
        for (int y = 17 - (7 - i); y <= 16 + (7 - i); y++) cv.set(22 + i, y, y == 17 - (7 - i) || y == 16 + (7 - i) ? edge : ink);
}

// Track n's point: its number over an arrow; the arrow's colour changes with the track so neighbouring tracks
// differ at a glance.
Canvas trackpoint(int n)
{
    static const int ramps[] = {RAMP_GOLD, RAMP_GREEN, RAMP_BLUE, RAMP_RED, RAMP_TEAL, RAMP_VIOLET};
    Canvas cv(32, 24, 255);
    const uint8_t ink = rampcolour(ramps[n % 6], 0.7f), edge = rampcolour(RAMP_GREY, 0.08f);
    drawdigits(cv, n < 10 ? 12 : 5, 1, n, rampcolour(RAMP_GREY, 1.0f), edge, 2);
    arrowbelow(cv, ink, edge);
    return cv;
}

// A quick-track marker: the status list it goes to over a double chevron, so it reads apart from track points.
Canvas quickmarker(int list)
{
    Canvas cv(32, 24, 255);
    const uint8_t ink = rampcolour(RAMP_RED, 0.6f), edge = rampcolour(RAMP_GREY, 0.08f);
    drawdigits(cv, 5, 1, list, rampcolour(RAMP_GOLD, 0.9f), edge, 1);
    for (int c = 0; c < 2; c++)
        for (int i = 0; i < 8; i++) {
            const int x = 6 + 12 * c + i;
            for (int t = 0; t < 3; t++) {
                cv.set(x + t, 9 + i, ink);
                cv.set(x + t, 23 - i, ink);
            }
            cv.set(x - 1, 9 + i, edge);
            cv.set(x - 1, 23 - i, edge);
        }
    return cv;
}

void paint(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic;
}

}  // namespace

void addtrackmarkers(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (int n = 0; n < 100; n++) tiles.emplace_back(1900 + n, trackpoint(n).tile());
    static const int lists[8] = {501, 502, 503, 504, 505, 507, 508, 509};
    for (int k = 0; k < 8; k++) tiles.emplace_back(2309 + k, quickmarker(lists[k]).tile());
}

MapBuilder patrolmap()
{
    MapBuilder b;
    // Corners wherever a neighbour meets the hall, so the shared edges become portals.
    const int hall = b.addsector({{0, 0}, {4096, 0}, {8192, 0}, {12288, 0}, {12288, 4096}, {12288, 5120},
                                  {12288, 8192}, {0, 8192}, {0, 4096}, {0, 2048}},
                                 0, -24576);
    const int door = b.addrect(12288, 4096, 12544, 5120, 0, 0);
    const int store = b.addsector({{12544, 3584}, {14592, 3584}, {14592, 5632}, {12544, 5632}, {12544, 5120},
                                   {12544, 4096}},
                                  0, -16384);
    const int gap = b.addrect(4096, -2048, 8192, 0, 8192, -24576);
    const int far = b.addsector({{3072, -5120}, {9216, -5120}, {9216, -2048}, {8192, -2048}, {4096, -2048},
                                 {3072, -2048}},
                                0, -24576);
    const int ledge = b.addrect(-3072, 2048, 0, 4096, -8192, -24576);
    paint(b, hall, TILE_PLASTER_TIMBER, TILE_FLAGSTONES, TILE_COFFERS);
    paint(b, door, TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL);
    paint(b, store, TILE_BRICK, TILE_FLOORTILES, TILE_CEILPLASTER);
    paint(b, gap, TILE_RUBBLE, TILE_GRAVEL, TILE_COFFERS);
    paint(b, far, TILE_ASHLAR, TILE_PLANKS, TILE_COFFERS);
    paint(b, ledge, TILE_BOARDS, TILE_PLANKS, TILE_COFFERS);
    b.joinportals();

    // The ladder: the step up to the ledge carries a tag so the climb finds it ahead.
    for (int w = 0; w < b.numwalls(); w++) {
        const MapWall &a = b.wall(w);
        const MapWall &n = b.wall(a.point2);
        if (a.x == 0 && n.x == 0 && a.nextsector >= 0) b.wall(w).hitag = 1;
    }

    // The store room's door: the use key (or the ninja's operate point) opens it; it shuts 40 ticks later.
    MapSprite &v = b.addsprite(door, 12416, 4608, -16384, MARKER);
    v.hitag = VATOR;
    v.ang = 128;
    v.owner = (int16_t)(8 << 8);
    v.cstat = 0x8;

    // The patrol: track 0, no kind, so the ninja loops round it.
    for (const PatrolPoint &p : PatrolPoints) {
        MapSprite &sp = b.addsprite(hall, p.x, p.y, 0, 1900);
        sp.lotag = p.tag;
        sp.hitag = p.value;
    }
    MapSprite &ninja = b.addsprite(hall, PATROL_NINJA_X, PATROL_NINJA_Y, 0, NINJA);
    ninja.lotag = 30000;
    ninja.ang = 0;

    // The gap: a quick jump before it, facing north, at a set jump speed.
    MapSprite &jump = b.addsprite(hall, 6144, 512, 0, QUICK_JUMP);
    jump.ang = 1536;
    jump.hitag = 700;
    // The ladder: a climb marker at the foot of the ledge, facing into the hall.
    MapSprite &climb = b.addsprite(hall, 64, 3072, 0, MARKER);
    climb.hitag = CLIMB;
    climb.ang = 0;

    b.setstart(1024, 4096, -(40 << 8), 0, (int16_t)hall);
    return b;
}

}  // namespace fixtures
