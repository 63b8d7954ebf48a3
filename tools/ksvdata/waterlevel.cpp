// The water showcase of the sample data set: wading, diving with and without the warp, harmful liquid.
#include "waterlevel.h"

#include "sampledata.h"
#include "triggerlevel.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307, MAP_VIEW = 341;
// Marker kinds (the marker's hitag): liquid depth, dive area, under-water layer, flooded sector, harmful and
// water liquid kinds, and the stack of the glass room over the cellar.
constexpr int16_t LIQUID = 0, DIVE_AREA = 7, UNDERWATER = 8, FLOODED = 9, HARMFUL_KIND = 10, WATER_KIND = 11,
                  VIEW_CEILING = 110, VIEW_FLOOR = 111, THRU_CEILING = 120, THRU_FLOOR = 121;
constexpr int16_t STACK = 1;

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

MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int16_t kind, int16_t lotag)
{
    MapSprite &sp = b.addsprite(s, x, y, b.sector(s).floorz, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
    return sp;
}

void nojoin(MapBuilder &b, int s)
{
    for (int w = b.sector(s).wallptr; w < b.sector(s).wallptr + b.sector(s).wallnum; w++) b.wall(w).nojoin = true;
}

}  // namespace

MapBuilder watermap()
{
    MapBuilder b;
    const int32_t ceil = -81920;
    const int hall = b.addrect(0, 0, 4096, 12288, 0, ceil);
    paint(b, hall, TILE_ASHLAR, TILE_FLAGSTONES, TILE_RUBBLE, 8);
    // Shallow (20 pixels): crouching crawls. Deep (48 pixels) in a dive area: crouching goes under.
    const int wade = b.addrect(4096, 0, 8192, 4096, 0, ceil);
    paint(b, wade, TILE_ASHLAR, (int16_t)TILE_WATER_FIRST, TILE_RUBBLE, 8);
    const int dive = b.addrect(4096, 4096, 8192, 8192, 0, ceil);
    paint(b, dive, TILE_ASHLAR, (int16_t)TILE_WATER_FIRST, TILE_RUBBLE, 12);
    // Harmful liquid a little below the hall: walking in dives straight into it.
    const int harm = b.addrect(4096, 8192, 8192, 12288, 8192, ceil);
    paint(b, harm, TILE_RUBBLE, (int16_t)TILE_LAVA_FIRST, TILE_RUBBLE, 8);
    b.sector(harm).floorshade = -16;
    // The dive pool's under-water layer, apart from everything, 8192 east of it.
    const int under = b.addrect(4096 + WTR_UNDER_DX, 4096, 8192 + WTR_UNDER_DX, 8192, 32768, 0);
    paint(b, under, TILE_RUBBLE, TILE_RUBBLE, (int16_t)TILE_WATER_FIRST, 20);
    nojoin(b, under);
    // The glass room south of the hall and, on the same ground below its glass, the flooded cellar.
    const int glass = b.addrect(0, 12288, 4096, 16384, 0, ceil);
    paint(b, glass, TILE_PLASTER, MAP_VIEW, TILE_RUBBLE, 4);
    b.sector(glass).floorstat = (int16_t)0x8000;
    const int cellar = b.addrect(0, 12288, 4096, 16384, 24576, 0);
    paint(b, cellar, TILE_RUBBLE, TILE_GRAVEL, MAP_VIEW, 16);
    nojoin(b, cellar);
    // The ledge west of the glass room, 192 pixels up.
    const int ledge = b.addrect(-4096, 12288, 0, 16384, -49152, ceil);
    paint(b, ledge, TILE_ASHLAR, TILE_BOARDS, TILE_RUBBLE, 4);
    b.joinportals();

    marker(b, wade, 6144, 2048, LIQUID, 20);
    marker(b, wade, 6400, 2048, WATER_KIND, 0);
    marker(b, dive, 6144, 6144, LIQUID, 48);
    marker(b, dive, 6400, 6144, WATER_KIND, 0);
    marker(b, dive, 6144, 6144, DIVE_AREA, WTR_PAIR);
    marker(b, under, 6144 + WTR_UNDER_DX, 6144, UNDERWATER, WTR_PAIR);
    marker(b, harm, 6144, 10240, FLOODED, 0);
    marker(b, harm, 6400, 10240, HARMFUL_KIND, 0);
    marker(b, cellar, 2048, 14336, FLOODED, 0);
    marker(b, cellar, 2304, 14336, WATER_KIND, 0);
    marker(b, cellar, 512, 15872, VIEW_CEILING, STACK);
    marker(b, cellar, 2048, 13312, THRU_CEILING, STACK);
    marker(b, glass, 512, 15872, VIEW_FLOOR, STACK);
    marker(b, glass, 2048, 13312, THRU_FLOOR, STACK);

    b.setstart(-2048, 14336, -49152 - (58 << 8), 0, (int16_t)ledge);
    return b;
}

}  // namespace fixtures
