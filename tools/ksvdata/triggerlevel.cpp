// The trigger level of the sample data set: its map and the liquid floor tiles it shows.
#include "triggerlevel.h"

#include "artcore.h"
#include "materials.h"
#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
// Marker kinds (the marker's hitag).
constexpr int16_t SINK = 0, FLOOR_PAN = 19, CEILING_PAN = 21, WALL_PAN = 23, EXPLODING_CEIL = 57, SOUND_SPOT = 134,
                  DELETE_SPRITE = 141, CHANGOR = 146;
constexpr int16_t TRIP_MATCH = 10, BLAST_MATCH = 20;

MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int16_t kind, int16_t lotag)
{
    MapSprite &sp = b.addsprite(s, x, y, b.sector(s).floorz, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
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

void addliquidtiles(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (int f = 0; f < 8; f++) {
        MaterialParams p;
        p.frame = f;
        p.frames = 8;
        p.seed = 7;
        tiles.emplace_back(TILE_LAVA_FIRST + f, material(MAT_LAVA, p).tile(f == 0 ? makepicanm(7, 2, 0, 0, 3) : 0));
        tiles.emplace_back(TILE_WATER_FIRST + f, material(MAT_WATER, p).tile(f == 0 ? makepicanm(7, 2, 0, 0, 3) : 0));
    }
}

MapBuilder triggersmap()
{
    MapBuilder b;
    // The hall: its north wall in eight pieces (the wavy run), openings east to the pool and south to the corridor.
    std::vector<MapPoint> hall;
    for (int32_t x = 0; x <= 8192; x += 1024) hall.push_back({x, 0});
    for (MapPoint p : {MapPoint{8192, 2048}, {8192, 6144}, {8192, 8192}, {5120, 8192}, {3072, 8192}, {0, 8192}})
        hall.push_back(p);
    const int h = b.addsector(hall, 0, -16384);
    paint(b, h, TILE_PLASTER_TIMBER, TILE_FLAGSTONES, TILE_COFFERS);

    // The pool: nine sectors tagged 400..408 whose floors swing one after the other; the last one's hitag tapers
    // the swing towards the hall.
    int pool[9];
    for (int k = 0; k < 9; k++) {
        pool[k] = b.addrect(8192 + 512 * k, 2048, 8192 + 512 * (k + 1), 6144, 2048, -16384);
        paint(b, pool[k], TILE_ASHLAR, (int16_t)TILE_WATER_FIRST, TILE_COFFERS);
        b.sector(pool[k]).lotag = (int16_t)(400 + k);
        marker(b, pool[k], 8192 + 512 * k + 256, 4096, SINK, 4);
    }
    b.sector(pool[0]).hitag = 8;  // a swing of 8 x 256 about the rest height
    b.sector(pool[8]).hitag = 16; // the taper

    const int corridor = b.addrect(3072, 8192, 5120, 9216, 0, -16384);
    paint(b, corridor, TILE_BOARDS, TILE_PLANKS, TILE_CEILPLASTER);
    b.sector(corridor).lotag = 212; // fires its match once
    b.sector(corridor).hitag = TRIP_MATCH;

    const int room = b.addsector({{2048, 9216}, {3072, 9216}, {5120, 9216}, {6144, 9216}, {6144, 10240}, {6144, 11264},
                                  {6144, 12288}, {6144, 13312}, {5120, 13312}, {3072, 13312}, {2048, 13312},
                                  {2048, 12288}, {2048, 11264}, {2048, 10240}},
                                 0, -16384);
    paint(b, room, TILE_BRICK, TILE_FLOORTILES, TILE_CEILPLASTER);

    const int step = b.addrect(6144, 10240, 7168, 11264, 2048, -16384);
    paint(b, step, TILE_STONE_TRIM, TILE_EARTH, TILE_CEILPLASTER);
    const int exit = b.addrect(6144, 12288, 7168, 13312, 0, -16384);
    paint(b, exit, TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL);
    b.sector(exit).lotag = 116; // level exit to the next level
    const int blown = b.addrect(3072, 13312, 5120, 14336, 0, -16384);
    paint(b, blown, TILE_RUBBLE, TILE_GRAVEL, TILE_RUBBLE_MOSS);
    const int secret = b.addrect(1024, 10240, 2048, 11264, 0, -12288);
    paint(b, secret, TILE_GARDENWALL, TILE_TATAMI, TILE_BOARDS_GREY);
    b.sector(secret).lotag = 217;
    const int lava = b.addrect(1024, 11264, 2048, 12288, 1024, -12288);
    paint(b, lava, TILE_RUBBLE, (int16_t)TILE_LAVA_FIRST, TILE_RUBBLE);
    b.joinportals();

    // The wavy wall: the run from x 1024 to the wall tagged 302 swings north and south by 256.
    const int run = b.findwall(h, 1024, 0);
    b.wall(run).lotag = 300;
    b.wall(run).hitag = 256;
    b.wall(b.findwall(h, 7168, 0)).lotag = 302;

    // Panning floor, ceiling and west wall in the hall.
    marker(b, h, 2048, 4096, FLOOR_PAN, 6).ang = 512;
    marker(b, h, 2048, 5120, CEILING_PAN, 4).ang = 0;
    MapSprite &wp = marker(b, h, 512, 4096, WALL_PAN, 8);
    wp.ang = 1024; // faces the west wall
    wp.yvel = 512; // pans it along its height

    // The trip corridor's match: a sound at the step, the step's floor raised to the room's with a new picture,
    // and the pillar in the room's middle removed.
    marker(b, room, 4096, 10240, SOUND_SPOT, TRIP_MATCH).ang = 201;
    MapSprite &ch = marker(b, step, 6656, 10752, CHANGOR, TRIP_MATCH);
    ch.ang = TILE_COBBLES;
    ch.xvel = -8;
    MapSprite &pillar = b.addsprite(room, 4096, 11264, 0, TILE_PILLAR);
    pillar.cstat = 1;
    marker(b, room, 4096, 11264, DELETE_SPRITE, TRIP_MATCH);

    // The closed ceiling south of the room opens by 32 x 256 when its shootable vase is hit.
    marker(b, blown, 4096, 13824, EXPLODING_CEIL, BLAST_MATCH).ang = 32;
    MapSprite &vase = b.addsprite(room, 4096, 12800, 0, TILE_VASE);
    vase.cstat = 1 | 256;
    vase.lotag = 257;
    vase.hitag = BLAST_MATCH;
    vase.clipdist = 64;

    marker(b, lava, 1536, 11776, SINK, 8);

    b.setstart(1024, 4096, -(40 << 8), 0, (int16_t)h);
    return b;
}

}  // namespace fixtures
