// The lockouts level of the sample data set: key locks of every key colour, parental-lock pictures and their
// milder alternates, an echoing cave, a dripping ceiling, an ambient sound spot and a noisy machine.
#include "lockoutlevel.h"

#include "artcore.h"
#include "sampledata.h"

#include <cmath>

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
constexpr int16_t VATOR = 92, LOCK_DOOR = 29, AMBIENT = 1002, ECHOSPOT = 1005, DRIP_GENERATOR = 1006;
constexpr int16_t SKELETON_LOCK = 1846;
constexpr int32_t OPEN = -16384;

// Key number 1..8: its pick-up, its lock picture and the lock's palette.
struct keyrow {
    int16_t item, lock, pal;
};
const keyrow keys[8] = {{1770, TILE_CARD_LOCK, 25}, {1766, TILE_CARD_LOCK, 23}, {1774, TILE_CARD_LOCK, 22},
                        {1778, TILE_CARD_LOCK, 20}, {1765, SKELETON_LOCK, 20},  {1769, SKELETON_LOCK, 17},
                        {1773, SKELETON_LOCK, 24},  {1777, SKELETON_LOCK, 25}};

// A lock plate: a slate plate with a key-colour strip (the ramp the key palettes recolour), a slot or keyhole,
// and a lamp: red locked, green open, dark and crossed out when spent.
Canvas lockplate(bool card, int state)
{
    Canvas cv(32, 40, 255);
    cv.rect(3, 2, 29, 38, rampcolour(RAMP_SLATE, 0.55f));
    cv.rect(3, 2, 29, 3, rampcolour(RAMP_SLATE, 0.8f));
    cv.rect(3, 37, 29, 38, rampcolour(RAMP_SLATE, 0.25f));
    for (int y = 14; y < 20; y++)
        for (int x = 5; x < 27; x++) cv.set(x, y, rampcolour(RAMP_BLUE, 0.45f + 0.3f * (float)(y - 14) / 6.0f));
    if (card) {
        cv.rect(8, 24, 24, 27, rampcolour(RAMP_GREY, 0.05f)); // the card slot
        cv.rect(8, 27, 24, 28, rampcolour(RAMP_GREY, 0.6f));
    } else {
        cv.rect(14, 24, 18, 33, rampcolour(RAMP_GREY, 0.05f)); // a wide ram slot
        cv.rect(11, 24, 21, 26, rampcolour(RAMP_GREY, 0.05f));
    }
    const uint8_t lamp = state == 0 ? rampcolour(RAMP_RED, 0.7f) : state == 1 ? rampcolour(RAMP_GREEN, 0.8f)
                                                                            : rampcolour(RAMP_GREY, 0.25f);
    for (int y = 5; y < 12; y++)
        for (int x = 12; x < 20; x++)
            if ((x - 15.5f) * (x - 15.5f) + (y - 8.0f) * (y - 8.0f) <= 10.0f) cv.set(x, y, lamp);
    if (state == 2)
        for (int k = 0; k < 20; k++) {
            cv.set(6 + k, 22 + k / 2, rampcolour(RAMP_GREY, 0.9f));
            cv.set(25 - k, 22 + k / 2, rampcolour(RAMP_GREY, 0.9f));
        }
    return cv;
}

// A humming generator: a grey cabinet with vents and a turning wheel.
Canvas machine()
{
    Canvas cv(48, 56, 255);
    cv.rect(4, 8, 44, 56, rampcolour(RAMP_SLATE, 0.45f));
    cv.rect(4, 8, 44, 10, rampcolour(RAMP_SLATE, 0.75f));
    for (int v = 0; v < 5; v++) cv.rect(8, 14 + v * 4, 24, 16 + v * 4, rampcolour(RAMP_GREY, 0.1f));
    for (int y = 0; y < 56; y++)
        for (int x = 0; x < 48; x++) {
            const float d = std::hypot(x - 34.0f, y - 24.0f);
            if (d < 7.5f) cv.set(x, y, d < 2.5f ? rampcolour(RAMP_GREY, 0.9f) : rampcolour(RAMP_GOLD, 0.6f));
        }
    cv.rect(8, 44, 40, 48, rampcolour(RAMP_GOLD, 0.7f));
    return cv;
}

// The gory pictures and their mild alternates: a plaster wall with blood runs or clean, flags with a pool or clean.
Canvas gorewall(bool mild)
{
    Canvas cv(64, 64, 0);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) cv.set(x, y, rampcolour(RAMP_GREY, 0.7f - 0.05f * (float)(hashint(x, y, 3) & 3)));
    if (mild) return cv;
    for (int r = 0; r < 6; r++) {
        const int x0 = 6 + r * 10, len = 20 + (int)(hashint(r, 0, 9) % 36);
        for (int y = 0; y < len; y++) cv.rect(x0, y, x0 + 3 - (y > len - 4), y + 1, rampcolour(RAMP_RED, 0.35f));
    }
    return cv;
}

Canvas gorefloor(bool mild)
{
    Canvas cv(64, 64, 0);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            cv.set(x, y, ((x / 16 + y / 16) & 1) ? rampcolour(RAMP_SLATE, 0.5f) : rampcolour(RAMP_SLATE, 0.4f));
    if (mild) return cv;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            const float d = std::hypot(x - 30.0f, y - 34.0f) + 4.0f * std::sin((float)x * 0.5f);
            if (d < 18.0f) cv.set(x, y, rampcolour(RAMP_RED, 0.3f));
        }
    return cv;
}

MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int32_t z, int16_t hitag, int16_t lotag)
{
    MapSprite &sp = b.addsprite(s, x, y, z, MARKER);
    sp.hitag = hitag;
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

// A lock plate on the hall's north wall, facing into the hall.
void lockonwall(MapBuilder &b, int32_t x, int16_t pic, int16_t pal, int16_t key)
{
    MapSprite &sp = b.addsprite(LOCK_HALL, x, 8, -9216, pic);
    sp.cstat = 0x10;
    sp.ang = 512;
    sp.xrepeat = sp.yrepeat = 32;
    sp.lotag = 29;
    sp.hitag = key;
    sp.pal = (uint8_t)pal;
}

}  // namespace

void addlockouttiles(std::vector<std::pair<int, ArtTile>> &tiles)
{
    tiles.emplace_back(TILE_RAMCARD_LOCK, lockplate(false, 0).tile());
    tiles.emplace_back(TILE_RAMCARD_LOCK + 1, lockplate(false, 1).tile());
    tiles.emplace_back(TILE_CARD_LOCK, lockplate(true, 0).tile());
    tiles.emplace_back(TILE_CARD_LOCK + 1, lockplate(true, 1).tile());
    tiles.emplace_back(TILE_CARD_SPENT, lockplate(true, 2).tile());
    tiles.emplace_back(TILE_MACHINE, machine().tile());
    tiles.emplace_back(TILE_GORE_WALL, gorewall(false).tile());
    tiles.emplace_back(TILE_GORE_WALL_MILD, gorewall(true).tile());
    tiles.emplace_back(TILE_GORE_FLOOR, gorefloor(false).tile());
    tiles.emplace_back(TILE_GORE_FLOOR_MILD, gorefloor(true).tile());
}

std::string plocklist()
{
    return "# parental lock: picture, then the picture shown in its place\n" + std::to_string(TILE_GORE_WALL) + " " +
           std::to_string(TILE_GORE_WALL_MILD) + "\n" + std::to_string(TILE_GORE_FLOOR) + " " +
           std::to_string(TILE_GORE_FLOOR_MILD) + "\n";
}

MapBuilder lockoutsmap()
{
    MapBuilder b;
    const int hall = b.addrect(0, 0, 8704, 4096, 0, -16384);
    paint(b, hall, TILE_ASHLAR, TILE_FLAGSTONES, TILE_CEILPLASTER);
    const int gore = b.addrect(-2048, 1024, 0, 3072, 0, -16384);
    paint(b, gore, (int16_t)TILE_GORE_WALL, (int16_t)TILE_GORE_FLOOR, TILE_CEILPLASTER);
    const int cave = b.addrect(8704, 512, 11776, 3584, 2048, -20480);
    paint(b, cave, TILE_RUBBLE, TILE_GRAVEL, TILE_RUBBLE);
    for (int k = 0; k < 8; k++) {
        const int32_t x0 = 512 + k * 1024;
        const int door = b.addrect(x0, -256, x0 + 512, 0, 0, 0);
        const int closet = b.addrect(x0 - 128, -2304, x0 + 640, -256, 0, -16384);
        paint(b, door, TILE_METAL, TILE_METAL, TILE_METAL);
        paint(b, closet, TILE_PLASTER, TILE_FLAGSTONES, TILE_CEILPLASTER);
        (void)closet;
    }
    b.joinportals();
    (void)hall;
    (void)gore;

    for (int k = 0; k < 8; k++) {
        const int32_t x0 = 512 + k * 1024;
        const int door = LOCK_FIRST_DOOR + 2 * k;
        MapSprite &v = marker(b, door, x0 + 256, -128, OPEN, VATOR, 0);
        v.ang = 128;
        v.owner = (int16_t)(8 << 8);
        v.cstat = 0x8;
        marker(b, door, x0 + 256, -192, 0, LOCK_DOOR, (int16_t)(k + 1));
        lockonwall(b, x0 + 700, keys[k].lock, keys[k].pal, (int16_t)(k + 1));
        b.addsprite(LOCK_HALL, x0 + 256, 2048, 0, keys[k].item);
    }
    // a second lock of key 2: opening key 2 at its own lock turns this one too
    lockonwall(b, 512 + 1024 + 880, TILE_RAMCARD_LOCK, keys[1].pal, 2);

    marker(b, LOCK_CAVE, 10240, 2048, 2048, ECHOSPOT, 160).ang = 3072;
    marker(b, LOCK_CAVE, 10752, 1536, -20480, DRIP_GENERATOR, 2);
    marker(b, LOCK_HALL, 4352, 3584, -8192, AMBIENT, 1);
    MapSprite &m = b.addsprite(LOCK_HALL, 7680, 3840, 0, TILE_MACHINE);
    m.cstat = 1;
    m.ang = 1536;
    b.setstart(4352, 3072, -(58 << 8), 1536, (int16_t)LOCK_HALL);
    return b;
}

}  // namespace fixtures
