// The stacked level of the sample data set: its map, the mirror over-picture and the TV test pictures.
#include "stackedlevel.h"

#include "artcore.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307, MAP_VIEW = 341;
// Marker kinds (the marker's hitag).
constexpr int16_t TELEPORTER = 84, CEILING_PLANE = 85, FLOOR_PLANE = 86, CEILING_ADJUST = 97, VIEW_CEILING = 110,
                  VIEW_FLOOR = 111, THRU_CEILING = 120, THRU_FLOOR = 121, CAMERA = 1000;
constexpr int16_t MIRROR_WALL = 0x20 | 0x1 | 0x40; // mirror flag, blocking, stops traces
constexpr int16_t CAMERA_SCREEN = 306;
constexpr int32_t FLOOR0 = 0, CEIL0 = STK_GLASS_Z, CEIL1 = STK_TOP_Z; // the ground, the glass, the balcony's ceiling

MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int32_t z, int16_t kind, int16_t lotag)
{
    MapSprite &sp = b.addsprite(s, x, y, z, MARKER);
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

MapSprite &prop(MapBuilder &b, int s, int32_t x, int32_t y, int32_t z, int16_t pic)
{
    MapSprite &sp = b.addsprite(s, x, y, z, pic);
    sp.cstat = 1;
    return sp;
}

// A wall the mirror set-up turns into a mirror or, with a camera number, a camera screen.
void mirrorwall(MapBuilder &b, int s, int behind, int16_t camera)
{
    int found = -1;
    for (int k = b.sector(s).wallptr; k < b.sector(s).wallptr + b.sector(s).wallnum; k++)
        if (b.wall(k).nextsector == behind) found = k;
    MapWall &w = b.wall(found);
    w.cstat = MIRROR_WALL;
    w.overpicnum = TILE_MIRROR_OVER;
    w.picnum = TILE_MIRROR;
    if (camera) {
        w.lotag = CAMERA_SCREEN;
        w.hitag = camera;
    }
}

// A test card: colour bars, a grey ramp, a ring and the picture's number.
Canvas testcard(int n)
{
    Canvas cv(128, 128, rampcolour(RAMP_GREY, 0.1f));
    const int ramps[7] = {RAMP_GREY, RAMP_GOLD, RAMP_TEAL, RAMP_GREEN, RAMP_VIOLET, RAMP_RED, RAMP_BLUE};
    for (int k = 0; k < 7; k++) cv.rect(4 + k * 17, 8, 4 + (k + 1) * 17, 72, rampcolour(ramps[k], 0.85f));
    for (int x = 4; x < 123; x++) cv.rect(x, 76, x + 1, 92, rampcolour(RAMP_GREY, (x - 4) / 119.0f));
    for (int a = 0; a < 360; a++) {
        const float r = 40.0f, t = a * 3.14159265f / 180.0f;
        cv.set(64 + (int)(r * std::cos(t)), 40 + (int)(r * std::sin(t)), rampcolour(RAMP_GREY, 1.0f));
    }
    drawdigits(cv, 50, 98, n, rampcolour(RAMP_GREY, 1.0f), rampcolour(RAMP_GREY, 0.0f), 3);
    return cv;
}

// The silvered pane the editor shows on mirror walls.
Canvas silverpane()
{
    Canvas cv(64, 64, rampcolour(RAMP_SLATE, 0.7f));
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            const int d = (x + 64 - y) % 64;
            if (d < 6 || (d > 20 && d < 24)) cv.set(x, y, rampcolour(RAMP_GREY, 0.95f));
        }
    cv.rect(0, 0, 64, 2, rampcolour(RAMP_BROWN, 0.3f));
    cv.rect(0, 62, 64, 64, rampcolour(RAMP_BROWN, 0.3f));
    return cv;
}

}  // namespace

void addstackedtiles(std::vector<std::pair<int, ArtTile>> &tiles)
{
    tiles.emplace_back(TILE_MIRROR_OVER, silverpane().tile());
    for (int n = TILE_TV_FIRST; n <= TILE_TV_LAST; n++) tiles.emplace_back(n, testcard(n).tile());
}

MapBuilder stackedmap()
{
    MapBuilder b;
    // The hall and, over the same ground, the balcony: two sectors of one stack (match 1) one above the other.
    const int hall = b.addsector({{0, 0}, {4096, 0}, {4096, 1024}, {4096, 3072}, {4096, 4096}, {0, 4096}}, FLOOR0, CEIL0);
    paint(b, hall, TILE_PLASTER_TIMBER, TILE_FLAGSTONES, MAP_VIEW);
    const int balcony =
        b.addsector({{0, 0}, {4096, 0}, {4096, 4096}, {0, 4096}, {0, 3072}, {0, 1024}}, CEIL0, CEIL1);
    paint(b, balcony, TILE_BOARDS, MAP_VIEW, TILE_COFFERS);
    // The glass: the balcony stands on its view floor (floor flag bit 15), and the hall's ceiling is closed to
    // height queries by an adjustment marker.
    b.sector(balcony).floorstat = (int16_t)0x8000;
    // Only its west opening into the alcove joins; every other edge lies over one of the hall's.
    for (int w = b.sector(balcony).wallptr; w < b.sector(balcony).wallptr + b.sector(balcony).wallnum; w++) {
        const MapWall &a = b.wall(w), &n = b.wall(a.point2);
        const bool opening = a.x == 0 && n.x == 0 && (a.y == 1024 || a.y == 3072) && (n.y == 1024 || n.y == 3072);
        b.wall(w).nojoin = !opening;
    }
    const int alcove = b.addrect(-1024, 1024, 0, 3072, CEIL0, CEIL1);
    paint(b, alcove, TILE_SHOJI, TILE_TATAMI, TILE_CEILPLASTER);

    // The corridor east of the hall, the teleporter at its end; round the corner north of it a gallery with a true
    // mirror, a magic window onto the camera room and the TV, out of sight from the stacked hall (a mirror drawn
    // over the whole view would cover the other level drawn before it).
    const int corridor =
        b.addsector({{4096, 1024}, {5632, 1024}, {6144, 1024}, {6144, 3072}, {4096, 3072}}, FLOOR0, CEIL0);
    paint(b, corridor, TILE_ASHLAR, TILE_PLANKS_DARK, TILE_CEILPLASTER);
    const int tele = b.addrect(6144, 1024, 7168, 3072, FLOOR0, CEIL0);
    paint(b, tele, TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL);
    const int mirrorback = b.addrect(4608, -2560, 5120, -2048, FLOOR0, CEIL0);
    paint(b, mirrorback, TILE_ASHLAR, TILE_PLANKS_DARK, TILE_CEILPLASTER);
    const int windowback = b.addrect(4096, -1536, 4608, -512, FLOOR0, CEIL0);
    paint(b, windowback, TILE_ASHLAR, TILE_PLANKS_DARK, TILE_CEILPLASTER);

    // The camera room the window looks into, with a pit in its south-east corner.
    const int camroom = b.addsector({{9216, 0}, {11264, 0}, {11264, 4096}, {10240, 4096}, {9216, 4096}}, FLOOR0, CEIL0);
    paint(b, camroom, TILE_BRICK, TILE_FLOORTILES, TILE_COFFERS);
    const int pit = b.addrect(10240, 4096, 11264, 5120, 16384, CEIL0);
    paint(b, pit, TILE_RUBBLE_MOSS, TILE_EARTH, TILE_COFFERS);
    // The cellar the pit's floor plane drops into, built apart from everything.
    const int cellar = b.addrect(13312, 0, 15360, 2048, 40960, 24576);
    paint(b, cellar, TILE_RUBBLE, TILE_GRAVEL, TILE_BOARDS_GREY);
    // A sealed closet holding the TV camera's screen wall, which no one sees: the TV shows the picture.
    const int closet = b.addrect(13312, 4096, 14336, 5120, FLOOR0, CEIL0);
    paint(b, closet, TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL);
    const int tvback = b.addrect(13312, 3584, 14336, 4096, FLOOR0, CEIL0);
    paint(b, tvback, TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL);
    const int gallery = b.addsector({{4608, -2048}, {5120, -2048}, {6144, -2048}, {6144, 1024}, {5632, 1024},
                                     {4608, 1024}, {4608, -512}, {4608, -1536}},
                                    FLOOR0, CEIL0);
    paint(b, gallery, TILE_PLASTER, TILE_TATAMI, TILE_CEILPLASTER);
    b.joinportals();

    mirrorwall(b, gallery, mirrorback, 0);
    mirrorwall(b, gallery, windowback, STK_WINDOW_CAMERA);
    mirrorwall(b, closet, tvback, STK_TV_CAMERA);

    // The stack: view markers and anchors at one place in both levels; the hall's ceiling glass.
    marker(b, hall, 512, 3584, FLOOR0, VIEW_CEILING, STK_STACK);
    marker(b, hall, 2048, 2048, FLOOR0, THRU_CEILING, STK_STACK);
    marker(b, hall, 512, 3072, FLOOR0, CEILING_ADJUST, 1);
    marker(b, balcony, 512, 3584, CEIL0, VIEW_FLOOR, STK_STACK);
    marker(b, balcony, 2048, 2048, CEIL0, THRU_FLOOR, STK_STACK);

    // Things to see through the glass, up and down.
    prop(b, hall, 3072, 1024, FLOOR0, TILE_PILLAR);
    prop(b, hall, 1024, 3072, FLOOR0, TILE_STONELANTERN);
    prop(b, hall, 2600, 2900, FLOOR0, TILE_BARREL);
    prop(b, balcony, 1024, 1024, CEIL0, TILE_LAMP);
    prop(b, balcony, 3200, 3200, CEIL0, TILE_VASE);
    prop(b, balcony, 2048, 3400, CEIL0, TILE_BUSH);
    prop(b, camroom, 9600, 1500, FLOOR0, TILE_PILLAR);
    prop(b, camroom, 9600, 2800, FLOOR0, TILE_STONELANTERN);
    prop(b, camroom, 9900, 1200, FLOOR0, TILE_CRATE);
    prop(b, cellar, 14000, 1500, 40960, TILE_BARREL);

    // The cameras of the camera room: one the window shows, one that pans over the room and renders into the TV.
    MapSprite &windowcam = marker(b, camroom, 9700, 2048, -10240, CAMERA, STK_WINDOW_CAMERA);
    windowcam.ang = 1024;
    MapSprite &tvcam = marker(b, camroom, 9400, 300, -14336, CAMERA, STK_TV_CAMERA);
    tvcam.ang = 366; // towards the room's middle
    tvcam.extra = 0x40 | 0x80; // renders into its TV picture, pans
    tvcam.yvel = 256;          // 256 either side of its angle
    MapSprite &tv = b.addsprite(gallery, 5632, -2040, -4096, (int16_t)TILE_TV_FIRST);
    tv.cstat = 0x10;  // a picture on the wall
    tv.ang = 512;     // facing into the gallery
    tv.xrepeat = tv.yrepeat = 12;
    tv.hitag = STK_TV_CAMERA;

    // The teleporter sends to the balcony (keeping the traveller's offset) or to the camera room; the alcove's
    // teleporter leads back to the corridor.
    MapSprite &t = marker(b, tele, 6656, 2048, FLOOR0, TELEPORTER, STK_TELE);
    t.xvel = STK_TELE_ALT;
    MapSprite &up = marker(b, balcony, 2048, 2048, CEIL0, TELEPORTER, STK_TELE);
    up.owner = 1;
    up.clipdist = 1;
    MapSprite &alt = marker(b, camroom, 10240, 1024, FLOOR0, TELEPORTER, STK_TELE_ALT);
    alt.owner = 1;
    alt.ang = 512;
    marker(b, alcove, -512, 2048, CEIL0, TELEPORTER, STK_TELE_BACK);
    MapSprite &back = marker(b, corridor, 4608, 2048, FLOOR0, TELEPORTER, STK_TELE_BACK);
    back.owner = 1;
    back.ang = 1024;

    // The pit's floor plane at half its depth drops into the cellar, under the cellar's ceiling plane.
    marker(b, pit, 10752, 4608, 8192, FLOOR_PLANE, STK_PIT_WARP);
    marker(b, cellar, 14336, 1024, 25600, CEILING_PLANE, STK_PIT_WARP);

    b.setstart(1024, 2048, -(58 << 8), 0, (int16_t)hall);
    return b;
}

}  // namespace fixtures
