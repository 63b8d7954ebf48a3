// The first episode's levels and the title backdrop, each written as a plan on the level builder.
#include "levelplan.h"

#include "levelbuilder.h"
#include "sampledata.h"

namespace fixtures {

namespace {

// Enemies, weapons and items by their map pictures.
enum : int16_t {
    NINJA = 4096, NINJA_CRAWLER = 4162, COOLIE = 1400, GHOST = 1441, HORNET = 800, SKULL = 820, BETTY = 817,
    SERPENT = 1300, SKELETON = 1367, SUMO = 1210, EEL = 3780, GORO = 1469, RIPPER = 1580, RIPPER_BIG = 4320,
    BUNNY = 4550, GIRL_NINJA = 5162,
};
enum : int16_t {
    STARS = 1793, SHOTGUN = 1794, UZI = 1797, UZI_AMMO = 1799, SMALL_MEDKIT = 1802, MEDKIT = 1803, CLOAK = 1804,
    FLASH_BOMB = 1805, CHEM_BOMB = 1808, BOOSTER = 1810, RAILGUN = 1811, RAIL_AMMO = 1812, REPAIR_KIT = 1813,
    GRENADE_LAUNCHER = 1817, MICRO_GUN = 1818, HEART = 1824, SHELLS = 1823, CALTROPS = 1829, GRENADES = 1831,
    MINES = 1842, ROCKETS = 1843, ARMOR = 3030, NIGHT_VISION = 3031, HEAD = 1814, HEART_AMMO = 1820, BATTERY = 1800,
};
enum : int16_t { PILLAR = 80, LAMP = 81, BARREL = 85, CRATE = 86, STONE_LANTERN = 87, VASE = 88, BUSH = 89 };

// Heights: z grows downward, 256 to a pixel.
constexpr int32_t PX = 256;

// ---- Level 1: Seppuku Station ---------------------------------------------------------------
// A walled forecourt, the station's ticket hall with a gallery up its stairs (the red key, and a secret store
// behind the gallery), the red door to the yard and its pool, and the lift up to the signal room with the exit.
LevelPlan bullet()
{
    LevelBuilder L;
    const Look court{TILE_GARDENWALL, TILE_COBBLES, 0, 0, true, TILE_STONE_TRIM};
    const Look hall{TILE_PLASTER_TIMBER, TILE_TATAMI, TILE_COFFERS, 6, false, TILE_PLASTER_TRIM};
    const Look gallery{TILE_BOARDS, TILE_PLANKS_DARK, TILE_CEILPLASTER, 12, false, TILE_BEAM};
    const Look store{TILE_BRICK_OLD, TILE_GRAVEL, TILE_BOARDS_GREY, 22};
    const Look yard{TILE_BRICK, TILE_FLAGSTONES, 0, 2, true, TILE_BRICK_TRIM};
    const Look water{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, 0, 4, true, TILE_STONE_TRIM};
    const Look tower{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL_RUST, 8, false, TILE_METAL_TRIM};

    const int forecourt = L.room("forecourt", {0, 0, 6144, 4096}, 0, -160 * PX, court);
    const int door1 = L.door({6144, 1536, 6400, 2560}, 0, -96 * PX);
    const int tickets = L.room("ticket hall", {6400, 0, 10496, 4096}, 0, -96 * PX, hall);
    L.stairs({7680, -2048, 9216, 0}, Side::North, 4, 0, -32 * PX, -128 * PX, hall);
    const int upper = L.room("gallery", {6400, -6144, 10496, -2048}, -32 * PX, -128 * PX, gallery);
    const int hideout = L.room("store", {5120, -5120, 6400, -4096}, -32 * PX, -112 * PX, store);
    const int reddoor = L.door({10496, 1536, 10752, 2560}, 0, -96 * PX, 1);
    const int yardroom = L.room("yard", {10752, 0, 16384, 4096}, 0, -160 * PX, yard);
    const int pool = L.pool("pool", {12288, 4096, 14336, 6144}, 0, -160 * PX, 48, water);
    const int liftroom = L.lift({15360, -1024, 16384, 0}, 0, -48 * PX, -144 * PX, Side::West, 11);
    const int signal = L.room("signal room", {14336, -5120, 17408, -1024}, -48 * PX, -144 * PX, tower);
    (void)forecourt, (void)door1, (void)tickets, (void)upper, (void)yardroom, (void)pool, (void)liftroom, (void)signal;
    L.secret(hideout);

    L.start(1024, 2048, 0);

    // Enemies: a few at every skill, more from the middle skills up.
    L.enemy(8960, 2816, NINJA, 1024);
    L.enemy(8960, 1024, NINJA, 1024, 2);
    L.enemy(9472, -4608, NINJA, 512);
    L.enemy(7296, -4864, COOLIE, 0, 1);
    L.enemy(13824, 1536, NINJA, 1024);
    L.enemy(14848, 3072, HORNET, 1024, 1);
    L.enemy(16256, -3584, NINJA, 1024);
    L.enemy(15104, -2304, COOLIE, 0, 2);

    // Weapons and items along the way.
    L.item(4096, 1024, STARS);
    L.item(4096, 3072, SMALL_MEDKIT);
    L.item(7168, 3584, UZI);
    L.item(7424, 3584, UZI_AMMO);
    L.item(9856, -2560, SHOTGUN);
    L.item(9600, -2560, SHELLS);
    L.item(5760, -4608, ARMOR);
    L.item(5376, -4352, MEDKIT);
    L.item(11264, 3584, SMALL_MEDKIT);
    L.item(14848, -4608, SHELLS);

    // The red key on the gallery, its lock beside the red door.
    L.key(9728, -5376, 1);
    L.lock(10496, 1024, Side::East, reddoor);

    // Landmarks: banners on the hall's back wall and the gallery's, lanterns in the forecourt and the yard.
    L.wallpicture(8448, 4096, Side::South, TILE_LV_BANNER);
    L.wallpicture(8448, -6144, Side::North, TILE_LV_BANNER);
    L.wallpicture(6016, 1024, Side::East, TILE_SIGN);
    L.thing(5376, 640, STONE_LANTERN);
    L.thing(5376, 3456, STONE_LANTERN);
    L.thing(11648, 640, STONE_LANTERN);
    L.thing(16000, 3712, BARREL);
    L.thing(15616, 3712, CRATE);

    L.exitswitch(15872, -5120, Side::North);

    // The route: through the hall and up to the gallery for the key, round by the store, back down through the
    // red door, across the yard, up the lift and to the exit.
    L.walk(3072, 2048);
    L.walk(5632, 2048);
    L.use(6272, 2048);
    L.walk(7168, 2048);
    L.fight(8448, 2048);
    L.walk(8448, 512);
    L.walk(8448, -1024);
    L.walk(8448, -3072);
    L.fight(8448, -4096);
    L.walk(9728, -5376);
    L.walk(6912, -4608);
    L.walk(5760, -4608);
    L.walk(6912, -4608);
    L.walk(8448, -3072);
    L.walk(8448, -1024);
    L.walk(8448, 1024);
    L.walk(9984, 1024);
    L.use(10488, 1024);
    L.walk(9984, 2048);
    L.use(10624, 2048);
    L.walk(11520, 2048);
    L.fight(13312, 2048);
    L.walk(15872, 1024);
    L.walk(15872, -512);
    L.use(15368, -512);
    L.wait(15872, -512, 160);
    L.walk(15872, -2048);
    L.fight(15872, -3072);
    L.walk(15872, -4608);
    L.use(15872, -5112);
    return L.finish("$bullet.map");
}

// ---- The title backdrop ---------------------------------------------------------------------
// A temple court at dusk seen from its gate: lanterns up the middle, a raised terrace with banners on the lacquered
// hall front behind.
LevelPlan title()
{
    LevelBuilder L;
    const Look court{TILE_GARDENWALL, TILE_COBBLES, 0, 6, true, TILE_STONE_TRIM};
    const Look terrace{TILE_LV_PANEL, TILE_PLANKS_DARK, 0, 4, true, TILE_LV_STEP};
    const Look hallfront{TILE_LV_PANEL, TILE_TATAMI, TILE_COFFERS, 10, false, TILE_BEAM};
    L.room("court", {0, -3072, 8192, 3072}, 0, -192 * PX, court);
    L.stairs({8192, -2048, 9216, 2048}, Side::East, 3, 0, -32 * PX, -192 * PX, court);
    L.room("terrace", {9216, -3072, 11264, 3072}, -32 * PX, -192 * PX, terrace);
    L.room("hall front", {11264, -2048, 12288, 2048}, -32 * PX, -112 * PX, hallfront);
    L.start(1024, 0, 0);
    for (int k = 0; k < 4; k++) {
        L.thing(2560 + 1536 * k, -1024, STONE_LANTERN);
        L.thing(2560 + 1536 * k, 1024, STONE_LANTERN);
    }
    L.wallpicture(12288, -1024, Side::East, TILE_LV_BANNER);
    L.wallpicture(12288, 1024, Side::East, TILE_LV_BANNER);
    L.thing(9728, -2560, BUSH);
    L.thing(9728, 2560, BUSH);
    return L.finish("title.map");
}

}  // namespace

LevelPlan levelplan(int level)
{
    switch (level) {
    case 0: return title();
    case 1: return bullet();
    default: return LevelPlan{};
    }
}

}  // namespace fixtures
