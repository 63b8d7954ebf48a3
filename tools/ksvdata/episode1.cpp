// The first episode's levels and the title backdrop, each written as a plan on the level builder.
#include "levelplan.h"

#include "levelbuilder.h"
#include "levelgroups.h"
#include "sampledata.h"

namespace fixtures {

namespace {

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

// ---- Level 2: Murgon Construction ----------------------------------------------------------
// A building site: the gravel yard, the warehouse with its flooded pit, the lift up to the site office on its ledge
// (the blue key, a secret tool store beside it), a drop back down, and the blue door to the loading bay's exit.
LevelPlan dozer()
{
    LevelBuilder L;
    const Look site{TILE_METAL_RUST, TILE_GRAVEL, 0, 0, true, TILE_METAL_TRIM};
    const Look shed{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL_RUST, 10, false, TILE_METAL_TRIM};
    const Look pit{TILE_RUBBLE, (int16_t)TILE_ANIM_WATER, TILE_METAL_RUST, 14, false, TILE_STONE_TRIM};
    const Look office{TILE_BOARDS_GREY, TILE_PLANKS, TILE_CEILSTRIPS, 4, false, TILE_BEAM};
    const Look tools{TILE_BRICK_OLD, TILE_EARTH, TILE_BOARDS, 22};
    const Look bay{TILE_BRICK, TILE_FLOORTILES, TILE_CEILPLASTER, 2, false, TILE_BRICK_TRIM};

    L.room("yard", {0, 0, 6144, 4096}, 0, -160 * PX, site);
    L.door({6144, 1536, 6400, 2560}, 0, -96 * PX);
    L.room("warehouse", {6400, -2048, 12288, 4096}, 0, -160 * PX, shed);
    L.pool("flooded pit", {6400, 4096, 9472, 6144}, 0, -160 * PX, 48, pit);
    L.room("site office", {9216, -6144, 11264, -2048}, -64 * PX, -160 * PX, office);
    L.lift({11264, -3072, 12288, -2048}, 0, -64 * PX, -160 * PX, Side::East, 21);
    const int store = L.room("tool store", {8192, -5120, 9216, -4096}, -64 * PX, -144 * PX, tools);
    const int bluedoor = L.door({12288, 512, 12544, 1536}, 0, -96 * PX, 2);
    L.room("loading bay", {12544, -512, 15616, 2560}, 0, -128 * PX, bay);
    L.secret(store);
    // A site cart on rails runs to and fro along the yard's north side.
    L.train({1024, 384, 2048, 896}, -8 * PX, shed, {{1536, 640}, {3072, 640}, {4608, 640, TRACK_REVERSE, 0}}, 6);

    L.start(1024, 2048, 0);

    L.enemy(11264, 3328, COOLIE, 1024, 1);
    L.enemy(9216, 1024, NINJA, 1024);
    L.enemy(10240, 3072, NINJA, 0);
    L.enemy(8448, -1024, GORO, 0, 3);
    L.enemy(10752, 2560, NINJA_CRAWLER, 0, 2); // it waits in the warehouse's back rather than coming to the door
    L.enemy(10240, -4608, GHOST, 512);
    L.enemy(9728, -5632, NINJA, 512, 1);
    L.enemy(14080, 1792, GORO, 1024);
    L.enemy(14848, 256, COOLIE, 1024, 2);

    // A shotgun on the way in for a player who starts here; the launcher in the yard's far corner.
    L.item(2560, 2048, SHOTGUN);
    L.item(3584, 2048, SHELLS);
    L.item(4608, 3584, GRENADE_LAUNCHER);
    L.item(4096, 3584, GRENADES);
    L.item(7168, 3584, UZI_AMMO);
    L.item(7168, -1536, MINES);
    L.item(10752, -5632, SMALL_MEDKIT);
    L.item(8704, -4608, ARMOR);
    L.item(8704, -4352, CHEM_BOMB);
    L.item(13056, 2048, MEDKIT);
    L.item(13056, 0, FLASH_BOMB);

    L.key(10240, -5632, 2);
    L.lock(12288, 2816, Side::East, bluedoor);

    L.wallpicture(9216, 4096, Side::South, TILE_LV_BANNER);
    L.wallpicture(10240, -6144, Side::North, TILE_LV_BANNER);
    for (int k = 0; k < 3; k++) L.thing(7040 + 640 * k, -1664, CRATE);
    L.thing(11776, 3584, BARREL);
    L.thing(5632, 512, BARREL);
    L.thing(5632, 3584, CRATE);

    L.exitswitch(15104, 1024, Side::East);

    L.walk(3072, 2048);
    L.walk(3584, 1536); // by the cart's rails
    L.walk(5632, 2048);
    L.use(6272, 2048);
    L.walk(7168, 2048);
    L.fight(9216, 1024);
    L.walk(11776, -1024);
    L.walk(11776, -2560);
    L.use(12280, -2560);
    L.wait(11776, -2560, 200);
    L.walk(10240, -2560);
    L.fight(10240, -4608);
    L.walk(10240, -5632);
    L.walk(8704, -4608);
    L.walk(10240, -3584);
    L.walk(10240, -1024);
    L.walk(11776, 2816);
    L.use(12280, 2816);
    L.walk(11776, 1024);
    L.use(12416, 1024);
    L.walk(13312, 1024);
    L.fight(14080, 1024);
    L.use(15608, 1024);
    return L.finish("$dozer.map");
}

// ---- Level 3: Master Oduin's Temple ---------------------------------------------------------
// A gate court, steps up to the terrace, the great hall with its sacred pool, the lift to the shrine loft (the green
// key; a hidden alcove beside it), and the green door to the sanctum's exit.
LevelPlan shrine()
{
    LevelBuilder L;
    const Look gate{TILE_GARDENWALL, TILE_FLAGSTONES, 0, 2, true, TILE_STONE_TRIM};
    const Look steps{TILE_ASHLAR, TILE_ASHLAR_SAND, 0, 2, true, TILE_LV_STEP};
    const Look terrace{TILE_ASHLAR_SAND, TILE_COBBLES, 0, 0, true, TILE_STONE_TRIM};
    const Look greathall{TILE_LV_PANEL, TILE_TATAMI_OLD, TILE_COFFERS, 14, false, TILE_BEAM};
    const Look pool{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, TILE_COFFERS, 10, false, TILE_STONE_TRIM};
    const Look loft{TILE_SHOJI, TILE_PLANKS_DARK, TILE_CEILPLASTER, 8, false, TILE_BEAM};
    const Look alcove{TILE_PLASTER_WORN, TILE_TATAMI, TILE_CEILSTRIPS, 20};
    const Look sanctum{TILE_PLASTER_TIMBER, TILE_FLOORTILES_TERRA, TILE_COFFERS, 4, false, TILE_PLASTER_TRIM};

    L.room("gate court", {0, 0, 4096, 6144}, 0, -192 * PX, gate);
    L.stairs({4096, 2048, 5120, 4096}, Side::East, 4, 0, -32 * PX, -192 * PX, steps);
    L.room("terrace", {5120, 0, 9216, 6144}, -32 * PX, -192 * PX, terrace);
    L.door({9216, 2560, 9472, 3584}, -32 * PX, -128 * PX);
    // The hall's ceiling stands above the loft's, so a player can step off the loft's edge into it.
    L.room("great hall", {9472, 0, 15616, 6144}, -32 * PX, -256 * PX, greathall);
    L.pool("sacred pool", {11264, 6144, 13312, 8192}, -32 * PX, -192 * PX, 48, pool);
    L.room("shrine loft", {9472, -4096, 12288, 0}, -128 * PX, -224 * PX, loft);
    L.lift({12288, -1024, 13312, 0}, -32 * PX, -128 * PX, -224 * PX, Side::East, 31);
    const int hidden = L.room("alcove", {8448, -3072, 9472, -2048}, -128 * PX, -208 * PX, alcove);
    const int greendoor = L.door({15616, 2560, 15872, 3584}, -32 * PX, -128 * PX, 3);
    L.room("sanctum", {15872, 1024, 18944, 5120}, -32 * PX, -160 * PX, sanctum);
    L.secret(hidden);

    L.starthut(0, 3072, alcove);

    L.enemy(7168, 768, NINJA, 1024);
    L.enemy(7168, 5376, NINJA_CRAWLER, 1024, 1);
    L.enemy(11264, 3072, RIPPER, 1024);
    L.enemy(13312, 1536, GIRL_NINJA, 1024, 1);
    L.enemy(14336, 4608, RIPPER, 1024, 2);
    L.enemy(10752, -2560, SKULL, 512);
    L.enemy(11520, -3328, BETTY, 512, 2);
    L.enemy(17408, 3072, GIRL_NINJA, 1024);
    L.enemy(18176, 1792, SKELETON, 1024, 1);

    L.item(2560, 3072, SHOTGUN);
    L.item(3584, 3072, SHELLS);
    L.item(3328, 1024, MICRO_GUN);
    L.item(3328, 5120, BATTERY);
    L.item(8448, 512, SMALL_MEDKIT);
    L.item(10240, 5632, HEART);
    L.item(14848, 5632, MEDKIT);
    L.item(8960, -2560, CLOAK);
    L.item(8960, -2304, ARMOR);
    L.item(9984, -3584, CALTROPS);
    L.item(16640, 4608, BATTERY);

    L.key(10240, -3328, 3);
    L.lock(15616, 4352, Side::East, greendoor);

    L.wallpicture(12544, 6144, Side::South, TILE_LV_BANNER);
    L.wallpicture(15616, 1536, Side::East, TILE_LV_BANNER);
    L.wallpicture(10880, -4096, Side::North, TILE_LV_BANNER);
    for (int k = 0; k < 3; k++) {
        L.thing(10496 + 1536 * k, 1024, PILLAR);
        L.thing(10496 + 1536 * k, 5120, PILLAR);
    }
    L.thing(768, 768, STONE_LANTERN);
    L.thing(768, 5376, STONE_LANTERN);
    L.thing(5632, 512, BUSH);
    L.thing(5632, 5632, BUSH);

    L.exitswitch(18432, 3072, Side::East);

    L.walk(3072, 3072);
    L.walk(6144, 3072);
    L.fight(7168, 3072);
    L.walk(8704, 3072);
    L.use(9344, 3072);
    L.walk(10240, 3072);
    L.fight(12288, 3072);
    L.walk(12800, 1024);
    L.walk(12800, -512);
    L.use(13304, -512);
    L.wait(12800, -512, 240);
    L.walk(11520, -512);
    L.fight(10752, -2560);
    L.walk(10240, -3328);
    L.walk(8960, -2560);
    L.walk(10240, -1536);
    L.walk(10240, 1024);
    L.walk(14848, 4352);
    L.use(15608, 4352);
    L.walk(14848, 3072);
    L.use(15744, 3072);
    L.walk(16640, 3072);
    L.fight(17408, 3072);
    L.use(18936, 3072);
    return L.finish("$shrine.map");
}

// ---- Level 4: Dark Woods of the Serpent -----------------------------------------------------
// A woodsman's hut (the start, its door shut on the woods), a clearing in the dark woods, the path past the lake to the glade, the lift up the cliff (the yellow key, a
// hollow beside it), a drop back, and the yellow gate to the serpent's hollow: its fall ends the episode.
LevelPlan woods()
{
    LevelBuilder L;
    const Look clearing{TILE_BOARDS, TILE_GRASS, 0, 10, true, TILE_BEAM}; // a board palisade round the clearing
    const Look path{TILE_RUBBLE_MOSS, TILE_EARTH, 0, 14, true, TILE_STONE_TRIM};
    const Look lake{TILE_RUBBLE_MOSS, (int16_t)TILE_ANIM_WATER, 0, 12, true, TILE_STONE_TRIM};
    const Look glade{TILE_RUBBLE_MOSS, TILE_GRASS_DRY, 0, 8, true, TILE_STONE_TRIM};
    const Look cliff{TILE_RUBBLE, TILE_GRAVEL, 0, 6, true, TILE_STONE_TRIM};
    const Look hollow{TILE_RUBBLE_MOSS, TILE_EARTH, TILE_RUBBLE, 24};
    const Look arena{TILE_LV_PANEL, TILE_FLAGSTONES, 0, 16, true, TILE_STONE_TRIM};
    const Look hut{TILE_BOARDS_GREY, TILE_PLANKS_DARK, TILE_BOARDS, 18, false, TILE_BEAM};
    L.room("clearing", {0, 0, 6144, 6144}, 0, -192 * PX, clearing);
    L.room("path", {6144, 2048, 8192, 4096}, 0, -192 * PX, path);
    L.room("glade", {8192, 0, 12288, 4096}, 0, -192 * PX, glade);
    L.pool("lake", {8192, 4096, 12288, 8192}, 0, -192 * PX, 48, lake);
    L.room("cliff top", {8192, -4096, 11264, 0}, -96 * PX, -224 * PX, cliff);
    L.lift({11264, -1024, 12288, 0}, 0, -96 * PX, -224 * PX, Side::East, 41);
    const int hideaway = L.room("hollow", {7168, -3072, 8192, -2048}, -96 * PX, -176 * PX, hollow);
    const int gate = L.door({12288, 1536, 12544, 2560}, 0, -128 * PX, 4);
    L.room("serpent's hollow", {12544, -2048, 20736, 8192}, 0, -256 * PX, arena);
    L.secret(hideaway);

    L.starthut(0, 3072, hut);
    // A small medkit in the hut, for a player who comes in hurt from the shrine (a full one leaves it lying).
    L.item(-512, 3072, SMALL_MEDKIT);

    // The clearing's ambush faces the path, so it comes only once the hut's door opens on it.
    L.enemy(4608, 1536, HORNET, 0);
    L.enemy(4608, 4608, BUNNY, 0, 1);
    L.enemy(7168, 3072, RIPPER, 0);
    L.enemy(10240, 1024, RIPPER_BIG, 1024, 3);
    L.enemy(11264, 3328, NINJA, 1024);
    L.enemy(9984, 2048, HORNET, 1024, 2);
    L.enemy(9728, -2560, RIPPER, 512);
    L.enemy(9216, -3072, NINJA, 512, 3);
    L.enemy(10240, -2560, GIRL_NINJA, 512, 3);
    L.enemy(10496, -3328, SKULL, 512, 3);
    L.enemy(14336, 6656, RIPPER, 1024, 2);
    L.enemy(17920, 3072, SERPENT, 1024);

    L.item(2560, 3072, RAILGUN);
    L.item(3584, 3072, RAIL_AMMO);
    L.item(2560, 1024, SHOTGUN);
    L.item(2560, 5120, SHELLS);
    L.item(5120, 3072, SMALL_MEDKIT);
    L.item(8704, 3584, HEAD);
    L.item(7680, -2560, ARMOR);
    L.item(7680, -2304, NIGHT_VISION);
    L.item(8704, -3584, BOOSTER);
    L.item(11776, 3584, MEDKIT);
    L.item(13312, 0, HEART_AMMO);
    // Rail slugs and a little health on the way in to the serpent: a fight that takes a full belt or more.
    L.item(11776, 2688, RAIL_AMMO);
    L.item(12928, 2048, RAIL_AMMO);
    L.item(13568, 2048, RAIL_AMMO);
    L.item(14336, 2048, RAIL_AMMO);
    L.item(11264, 2048, SMALL_MEDKIT);
    L.item(9216, 2048, MICRO_GUN);
    L.item(11776, 1536, BATTERY);
    L.item(13312, 6144, MEDKIT);
    // Health and slugs in the hollow's far corners, for a fight that runs round the serpent.
    L.item(19968, -1280, MEDKIT);
    L.item(19968, 7424, MEDKIT);
    L.item(19712, -1280, RAIL_AMMO);
    L.item(19712, 7424, RAIL_AMMO);

    L.key(9728, -3584, 4);
    L.lock(12288, 3328, Side::East, gate);

    L.wallpicture(20736, 1536, Side::East, TILE_LV_BANNER);
    L.wallpicture(20736, 4608, Side::East, TILE_LV_BANNER);
    for (int k = 0; k < 4; k++) {
        L.thing(640 + 1280 * k, 640, BUSH);
        L.thing(640 + 1280 * k, 5504, BUSH);
    }
    for (int k = 0; k < 4; k++) {
        L.thing(13824 + 1792 * k, -1280, STONE_LANTERN);
        L.thing(13824 + 1792 * k, 7424, STONE_LANTERN);
    }

    L.bossexit(17920, 3072);

    // Out of the hut, then the shotgun first, for the rippers that leap in too near for the rail gun.
    L.walk(2560, 3072);
    L.walk(2560, 1024);
    L.walk(3072, 3072);
    L.walk(7168, 3072);
    L.fight(9216, 2048);
    // The fight may have led back into the clearing: the way on starts from the path again.
    L.walk(5120, 3072);
    L.walk(7168, 3072);
    L.walk(9216, 2048);
    L.walk(11776, 1536);
    L.walk(11776, -512);
    L.use(12280, -512);
    L.wait(11776, -512, 240);
    L.walk(10496, -512);
    L.fight(9728, -2560);
    L.walk(9728, -3584);
    L.walk(7680, -2560);
    L.walk(9728, -1536);
    L.walk(9728, 1024);
    L.walk(11776, 3328);
    L.use(12280, 3328);
    L.walk(11776, 2048);
    L.use(12416, 2048);
    L.walk(13568, 2048);
    L.walk(14336, 2048);
    // The serpent roams its whole hollow.
    L.fight(17920, 3072, 12288);
    return L.finish("$woods.map");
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

LevelPlan episode1plan(int level)
{
    switch (level) {
    case 0: return title();
    case 1: return bullet();
    case 2: return dozer();
    case 3: return shrine();
    case 4: return woods();
    default: return LevelPlan{};
    }
}

}  // namespace fixtures
