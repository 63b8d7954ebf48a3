// The lava-vent showcase of the sample data set: its map and the falling drop its drip generator lets fall.
#include "ventlevel.h"

#include "artcore.h"
#include "sampledata.h"
#include "triggerlevel.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
// Marker kinds (the marker's hitag).
constexpr int16_t LAVA_ERUPTER = 56, TRIGGER_SECTOR = 140, DRIP_GENERATOR = 1006;

void paint(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic, int8_t shade)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    sec.floorshade = sec.ceilingshade = shade;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        b.wall(w).picnum = wallpic;
        b.wall(w).shade = shade;
    }
}

// A lava vent at the pit's middle: rest and eruption in seconds, strength, what it throws.
MapSprite &vent(MapBuilder &b, int s, int32_t x, int32_t y, int rest, int erupt, int16_t strength, uint8_t kind)
{
    MapSprite &sp = b.addsprite(s, x, y, b.sector(s).floorz, MARKER);
    sp.hitag = LAVA_ERUPTER;
    sp.owner = (int16_t)((erupt << 8) | rest);
    sp.lotag = strength;
    sp.clipdist = kind;
    return sp;
}

// A drop: a round body that runs up into a point, lit from the upper left.
Canvas drip()
{
    constexpr int W = 8, H = 14;
    Canvas cv(W, H, 255);
    const float cx = (W - 1) / 2.0f, cy = H - 4.5f, r = 3.2f;
    std::vector<uint8_t> inside((size_t)W * H, 0);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const float dx = x - cx, dy = y - cy;
            // The round body below, a point narrowing toward the top above it.
            const bool body = dx * dx + dy * dy <= r * r;
            const float t = (cy - y) / (cy - 0.5f);
            const bool point = dy < 0 && t <= 1.0f && std::fabs(dx) <= r * (1.0f - t) * 0.9f;
            if (!body && !point) continue;
            inside[(size_t)y * W + x] = 1;
            const float light = 0.85f - 0.12f * dx - 0.04f * dy;
            cv.set(x, y, rampcolour(RAMP_BLUE, std::fmin(1.0f, std::fmax(0.35f, light))));
        }
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            if (inside[(size_t)y * W + x]) continue;
            bool edge = false;
            for (int d = 0; d < 4 && !edge; d++) {
                const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                edge = nx >= 0 && ny >= 0 && nx < W && ny < H && inside[(size_t)ny * W + nx];
            }
            if (edge) cv.set(x, y, rampcolour(RAMP_BLUE, 0.1f));
        }
    cv.set(2, H - 6, rampcolour(RAMP_GREY, 1.0f)); // the highlight
    return cv;
}

}  // namespace

void addventtiles(std::vector<std::pair<int, ArtTile>> &tiles) { tiles.emplace_back(TILE_DRIP, drip().tile()); }

MapBuilder ventsmap()
{
    MapBuilder b;
    // The hall: tall enough for the boulders' arcs, dim so the fire stands out. Two pits are holes in its floor;
    // the third pit with its platform lies east of it and the basin south of it, all joined by portals.
    const int32_t ceil = -65536;
    const int hall = b.addsector({{0, 0}, {16384, 0}, {16384, 4096}, {16384, 8192}, {16384, 12288}, {4096, 12288},
                                  {0, 12288}},
                                 0, ceil);
    b.addloop({{2048, 4096}, {2048, 8192}, {6144, 8192}, {6144, 4096}});
    b.addloop({{10240, 4096}, {10240, 8192}, {14336, 8192}, {14336, 4096}});
    paint(b, hall, TILE_ASHLAR, TILE_FLAGSTONES, TILE_RUBBLE, 12);
    b.sector(hall).visibility = 16;

    // The pits: lava a little below the hall floor, glowing.
    const int pit_shrap = b.addrect(2048, 4096, 6144, 8192, 2048, ceil);
    paint(b, pit_shrap, TILE_RUBBLE, (int16_t)TILE_LAVA_FIRST, TILE_RUBBLE, 12);
    b.sector(pit_shrap).floorshade = -24;
    const int pit_boulder = b.addrect(10240, 4096, 14336, 8192, 2048, ceil);
    paint(b, pit_boulder, TILE_RUBBLE, (int16_t)TILE_LAVA_FIRST, TILE_RUBBLE, 12);
    b.sector(pit_boulder).floorshade = -24;

    // East of the hall: the gated pit, and south of it the platform whose trigger starts it.
    const int pit_gated = b.addrect(16384, 4096, 20480, 8192, 2048, ceil);
    paint(b, pit_gated, TILE_RUBBLE, (int16_t)TILE_LAVA_FIRST, TILE_RUBBLE, 12);
    b.sector(pit_gated).floorshade = -24;
    const int platform = b.addrect(16384, 8192, 20480, 12288, -1024, ceil);
    paint(b, platform, TILE_METAL, TILE_DIAMONDPLATE, TILE_RUBBLE, 4);

    // The basin in the north-west corner under the drip generator.
    const int basin = b.addrect(0, 12288, 4096, 14336, 512, -24576);
    paint(b, basin, TILE_ASHLAR, (int16_t)TILE_WATER_FIRST, TILE_RUBBLE, 8);
    b.joinportals();

    // West pit: lava shrapnel, 3 s of rest, 4 s of eruption, strength 300 of 1024.
    vent(b, pit_shrap, 4096, 6144, 3, 4, 300, 0);
    // Middle pit: boulders in every direction, 4 s of rest, 3 s of eruption.
    vent(b, pit_boulder, 12288, 6144, 4, 3, 160, 1);
    // East pit: boulders thrown west across the hall within a spread of 256, faster and higher, while a player
    // stands on the platform.
    MapSprite &gated = vent(b, pit_gated, 18432, 6144, 2, 5, 220, 1);
    gated.extra = 0x40;
    gated.ang = 1024;
    gated.xvel = 256;
    gated.yvel = 1100;
    gated.zvel = (int16_t)((60 << 8) | 30);
    MapSprite &trigger = b.addsprite(platform, 18432, 10240, b.sector(platform).floorz, MARKER);
    trigger.hitag = TRIGGER_SECTOR;
    trigger.xvel = 1;

    // The drip generator: a drop every 1 to 3 seconds, tinted and heard as it lands.
    MapSprite &drips = b.addsprite(basin, 2048, 13312, b.sector(basin).ceilingz + 512, MARKER);
    drips.hitag = DRIP_GENERATOR;
    drips.lotag = 1;
    drips.extra = 0x40;

    b.setstart(8192, 10752, -(40 << 8), 1536, (int16_t)hall);
    return b;
}

}  // namespace fixtures
