// The first episode's levels and the title backdrop, each written as a plan on the level builder.
#include "levelplan.h"

#include "levelbuilder.h"
#include "levelgen.h"
#include "levelgroups.h"
#include "sampledata.h"

namespace fixtures {

namespace {

// ---- Level 1: Seppuku Station ---------------------------------------------------------------
// The station and its outbuildings, laid out by the generator: ticket hall, waiting rooms, offices and stores on
// two storeys (the footbridge's reached by the lift), the red key deep in the lower station. Its east side opens on
// to the goods yard with its pool; the yard's lift climbs to the signal gantry, and the red door on the gantry
// leads to the signal room with the exit. The first rooms hold single guards, for a newcomer's first fights.
LevelPlan bullet()
{
    LevelBuilder L;
    const Look yard{TILE_BRICK, TILE_FLAGSTONES, 0, 2, true, TILE_BRICK_TRIM};
    const Look water{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, 0, 4, true, TILE_STONE_TRIM};
    const Look gantry{TILE_METAL, TILE_DIAMONDPLATE, 0, 6, true, TILE_METAL_TRIM};
    const Look tower{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL_RUST, 8, false, TILE_METAL_TRIM};

    GenSpec g = westgrid(1, 1, {.east = 6400, .north = -4096, .startcell = 10}, 1, 11);
    // Ninjas and the odd hornet only: nothing that explodes or leaps on a newcomer.
    g.foes = {NINJA, NINJA, HORNET, NINJA};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {ARMOR, MEDKIT, SMALL_MEDKIT, UZI_AMMO, SHELLS, MEDKIT};
    g.names = {"booking office", "ticket hall", "waiting room", "left luggage", "station buffet", "parcels office",
               "porters' room", "lamp room", "footbridge", "stationmaster's office", "telegraph office",
               "ladies' waiting room", "coal store", "platform shelter", "goods office", "water tower"};
    const GenLevel gen = generate(L, g);
    const Rect platform = gen.bounds[(size_t)g.exitcell];

    const int goods = L.room("goods yard", {6400, 0, 12288, 6144}, 0, -160 * PX, yard);
    // Two loading platforms a step up from the yard's cobbles, the goods waiting on them.
    const Look dock{TILE_BRICK_OLD, TILE_PLANKS, 0, 2, true, TILE_STONE_TRIM};
    L.island(goods, "loading platform", LevelBuilder::outline({6912, 4352, 8192, 5632}), -8 * PX, -160 * PX, dock);
    L.island(goods, "loading platform", LevelBuilder::outline({10752, 3584, 11776, 4864}), -8 * PX, -160 * PX, dock);
    L.pool("pool", {8192, 6144, 10240, 8192}, 0, -160 * PX, 48, water);
    L.lift({11264, -1024, 12288, 0}, 0, -48 * PX, -144 * PX, Side::East, 12);
    L.room("signal gantry", {8192, -4096, 13312, -1024}, -48 * PX, -160 * PX, gantry);
    const int reddoor = L.door({13312, -3072, 13568, -2048}, -48 * PX, -128 * PX, 1);
    const int signal = L.room("signal room", {13568, -4096, 16640, -1024}, -48 * PX, -144 * PX, tower);
    (void)signal;

    // A few at every skill, more from the middle skills up.
    L.enemy(9216, 1536, NINJA, 1024);
    L.enemy(9728, 4608, HORNET, 1024, 1);
    L.enemy(10240, -2560, NINJA, 1024);
    L.enemy(9216, -3328, NINJA, 1024, 2);
    L.enemy(15104, -2560, NINJA, 1024);
    L.enemy(15872, -3584, COOLIE, 1024, 2);

    L.item(7168, 5376, SMALL_MEDKIT);
    L.item(7424, 5376, SHELLS);
    L.item(11264, 5376, UZI_AMMO);
    L.item(8704, -1536, ARMOR);
    L.item(14080, -1536, MEDKIT);

    L.lock(13312, -1536, Side::East, reddoor);

    // Landmarks: lanterns, barrels and crates about the yard, banners in the signal room.
    L.thing(6912, 640, STONE_LANTERN);
    L.thing(11776, 5632, STONE_LANTERN);
    L.thing(11264, 4224, BARREL);
    L.thing(11264, 3968, CRATE);
    L.thing(7168, 640, CRATE);
    L.wallpicture(12288, 3072, Side::East, TILE_SIGN);
    L.wallpicture(16640, -3584, Side::East, TILE_LV_BANNER);
    L.wallpicture(15104, -4096, Side::North, TILE_LV_BANNER);

    L.exitswitch(16640, -2560, Side::East);

    // From the last platform out into the goods yard, up the lift to the gantry and through the red door.
    L.walk(platform.x1 - 256, 2816);
    L.walk(7168, 2816);
    L.fight(9216, 2048);
    L.walk(11776, 1024);
    L.walk(11776, -512);
    L.use(12280, -512);
    L.wait(11776, -512, 160);
    L.walk(11776, -2048);
    L.fight(10752, -2560);
    L.walk(12800, -1536);
    L.use(13304, -1536);
    L.walk(12800, -2560);
    L.use(13440, -2560);
    L.walk(14336, -2560);
    L.fight(15104, -2560);
    L.walk(16128, -2560);
    L.use(16632, -2560);
    return L.finish("$bullet.map");
}

// ---- Level 2: Murgon Construction ----------------------------------------------------------
// The building site, laid out by the generator: site huts, stores, scaffolds and sheds on two storeys (the upper
// floors reached by the lift), the blue key deep in the lower site. Its east side opens on to the gravel yard,
// where a site cart runs to and fro on its rails beside the flooded pit; the yard's lift climbs to the site office
// on its ledge, and the blue door beside it leads to the loading dock with the exit.
LevelPlan dozer()
{
    LevelBuilder L;
    const Look site{TILE_METAL_RUST, TILE_GRAVEL, 0, 0, true, TILE_METAL_TRIM};
    const Look shed{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL_RUST, 10, false, TILE_METAL_TRIM};
    const Look pit{TILE_RUBBLE, (int16_t)TILE_ANIM_WATER, 0, 14, true, TILE_STONE_TRIM};
    const Look office{TILE_BOARDS_GREY, TILE_PLANKS, TILE_CEILSTRIPS, 4, false, TILE_BEAM};
    const Look bay{TILE_BRICK, TILE_FLOORTILES, TILE_CEILPLASTER, 2, false, TILE_BRICK_TRIM};

    GenSpec g = westgrid(2, 2, {.east = 6400, .north = -4096, .startcell = 5, .exitcell = 14, .openrows = {2}}, 2, 21);
    g.foes = {NINJA, NINJA_CRAWLER, NINJA, GHOST, GORO, NINJA};
    g.weapons = {SHOTGUN, UZI};
    g.ammo = {SHELLS, UZI_AMMO};
    g.treasure = {ARMOR, CHEM_BOMB, MEDKIT, MINES, SMALL_MEDKIT, FLASH_BOMB};
    g.names = {"site hut", "cement store", "scaffold", "foreman's hut", "brick stacks", "crane base", "mess hut",
               "plant shed", "girder yard", "stair core", "pipe store", "sand bays", "tool shed", "drawing office",
               "generator room", "timber store"};
    const GenLevel gen = generate(L, g);
    const Rect gate = gen.bounds[(size_t)g.exitcell];

    L.room("gravel yard", {6400, 4608, 12800, 10752}, 0, -160 * PX, site);
    L.pool("flooded pit", {8704, 10752, 11264, 12800}, 0, -160 * PX, 48, pit);
    L.lift({11776, 3584, 12800, 4608}, 0, -64 * PX, -160 * PX, Side::East, 22);
    L.room("site office", {8704, 512, 13312, 3584}, -64 * PX, -160 * PX, office);
    const int bluedoor = L.door({13312, 1536, 13568, 2560}, -64 * PX, -144 * PX, 2);
    L.room("loading dock", {13568, 512, 16640, 3584}, -64 * PX, -160 * PX, bay);
    // A site cart on rails runs to and fro along the yard's south side, by the pit.
    L.train({7424, 9856, 8448, 10368}, -8 * PX, shed, {{7936, 10112}, {9472, 10112}, {11008, 10112, TRACK_REVERSE, 0}},
            6);

    L.enemy(9728, 6656, NINJA, 1024);
    L.enemy(7680, 8704, NINJA_CRAWLER, 1024, 2);
    // The site's goro stands in the open yard, where there is room to keep away from its fire.
    L.enemy(11264, 8704, GORO, 1024);
    // The office's guard keeps to its far end, clear of the lift's landing.
    L.enemy(9216, 1024, NINJA, 1024, 1);
    L.enemy(15360, 2048, NINJA, 1024);
    L.enemy(15872, 3072, GHOST, 1024, 1);
    L.enemy(15872, 1024, NINJA, 1024, 2);

    // The launcher by the way in, for the goro in the yard; armour at the top of the lift.
    L.item(7936, 7424, GRENADE_LAUNCHER);
    L.item(7936, 7936, GRENADES);
    L.item(12288, 2304, ARMOR);
    L.item(12032, 9472, SMALL_MEDKIT);
    L.item(9216, 1024, MINES);
    L.item(12544, 3072, MEDKIT);
    L.item(14080, 3072, FLASH_BOMB);

    L.lock(13312, 3072, Side::East, bluedoor);

    L.wallpicture(12800, 7680, Side::East, TILE_SIGN);
    L.wallpicture(10752, 512, Side::North, TILE_LV_BANNER);
    L.wallpicture(16640, 1024, Side::East, TILE_LV_BANNER);
    for (int k = 0; k < 3; k++) L.thing(7040 + 640 * k, 5120, CRATE);
    L.thing(12288, 9856, BARREL);
    L.thing(12288, 5248, BARREL);
    L.thing(16128, 3072, CRATE);

    L.exitswitch(16640, 2048, Side::East);

    // From the site's last hut out into the gravel yard, up the lift to the office and through the blue door.
    L.walk(gate.x1 - 256, 7424);
    L.walk(7168, 7424);
    L.fight(9216, 7168, 6144);
    // The whole yard cleared before the lift, so that nothing knocks the player off it on the way up.
    L.fight(11264, 6656, 6144);
    L.walk(12288, 6144);
    L.walk(12288, 4096);
    L.use(12792, 4096);
    L.wait(12288, 4096, 200);
    L.walk(12288, 3072);
    L.fight(10752, 2048);
    L.walk(12800, 3072);
    L.use(13304, 3072);
    L.walk(12800, 2048);
    L.use(13440, 2048);
    L.walk(14336, 2048);
    L.fight(15104, 2048);
    L.walk(16128, 2048);
    L.use(16632, 2048);
    return L.finish("$dozer.map");
}

// ---- Level 3: Master Oduin's Temple ---------------------------------------------------------
// The temple grounds, laid out by the generator: gate courts, cloisters, halls and shrines on two terraces (the
// upper reached by the lift), the green key deep in the lower grounds. Its east side opens into the great hall with
// its sacred pool; the hall's lift climbs to the shrine loft, and the green door on the loft leads to the sanctum
// with the exit.
LevelPlan shrine()
{
    LevelBuilder L;
    const Look greathall{TILE_LV_PANEL, TILE_TATAMI_OLD, TILE_COFFERS, 14, false, TILE_BEAM};
    const Look pool{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, TILE_COFFERS, 10, false, TILE_STONE_TRIM};
    const Look loft{TILE_SHOJI, TILE_PLANKS_DARK, TILE_CEILPLASTER, 8, false, TILE_BEAM};
    const Look sanctum{TILE_PLASTER_TIMBER, TILE_FLOORTILES_TERRA, TILE_COFFERS, 4, false, TILE_PLASTER_TRIM};

    GenSpec g = westgrid(3, 3, {.east = 6400, .north = -4096 - 4608, .rows = 5, .startcell = 20, .exitcell = 14, .openrows = {2}}, 3, 31);
    g.foes = {NINJA, RIPPER, GIRL_NINJA, NINJA_CRAWLER, NINJA, GHOST};
    g.weapons = {SHOTGUN, MICRO_GUN, UZI};
    g.ammo = {SHELLS, BATTERY, UZI_AMMO};
    g.treasure = {CLOAK, ARMOR, HEART, MEDKIT, CALTROPS, SMALL_MEDKIT};
    g.names = {"gate court", "pilgrims' court", "terrace", "cloister", "prayer hall", "bell court", "sutra store",
               "meditation room", "monks' cells", "refectory", "incense room", "drum tower", "lotus court",
               "scripture hall", "abbot's study", "lantern walk", "rock garden", "kitchen"};
    const GenLevel gen = generate(L, g);
    const Rect terrace = gen.bounds[(size_t)g.exitcell];

    // The hall's ceiling stands above the loft's, so a player can step off the loft's edge into it.
    L.room("great hall", {6400, 0, 12800, 6144}, 0, -256 * PX, greathall);
    L.pool("sacred pool", {8704, 6144, 10752, 8192}, 0, -192 * PX, 48, pool);
    L.lift({11776, -1024, 12800, 0}, 0, -96 * PX, -224 * PX, Side::East, 32);
    L.room("shrine loft", {8704, -4096, 13312, -1024}, -96 * PX, -224 * PX, loft);
    const int greendoor = L.door({13312, -3072, 13568, -2048}, -96 * PX, -192 * PX, 3);
    L.room("sanctum", {13568, -4096, 16640, -1024}, -96 * PX, -224 * PX, sanctum);

    L.enemy(9216, 1536, RIPPER, 1024);
    L.enemy(10752, 4608, GIRL_NINJA, 1024, 1);
    L.enemy(8192, 4608, RIPPER, 1024, 2);
    L.enemy(10240, -2560, SKULL, 1024);
    L.enemy(9472, -3328, BETTY, 1024, 2);
    L.enemy(15104, -2560, GIRL_NINJA, 1024);
    L.enemy(15872, -3584, SKELETON, 1024, 1);

    L.item(7168, 5376, MEDKIT);
    L.item(7424, 5376, SHELLS);
    L.item(11520, 5376, SHELLS);
    L.item(9216, -1536, CALTROPS);
    L.item(14080, -1536, SHELLS);
    // Health on the way to the exit, for a player going on into the woods hurt.
    L.item(15616, -2560, SMALL_MEDKIT);
    L.item(16128, -2816, MEDKIT);

    L.lock(13312, -1536, Side::East, greendoor);

    L.wallpicture(9728, 8192, Side::South, TILE_LV_BANNER);
    L.wallpicture(12800, 3072, Side::East, TILE_LV_BANNER);
    L.wallpicture(10752, -4096, Side::North, TILE_LV_BANNER);
    L.wallpicture(16640, -3584, Side::East, TILE_LV_BANNER);
    for (int k = 0; k < 3; k++) {
        L.thing(8192 + 1536 * k, 1024, PILLAR);
        L.thing(8192 + 1536 * k, 5120, PILLAR);
    }
    L.thing(16128, -3840, STONE_LANTERN);

    L.exitswitch(16640, -2560, Side::East);

    // From the last terrace into the great hall, up the lift to the shrine loft and through the green door.
    L.walk(terrace.x1 - 256, 2816);
    L.walk(7168, 2816);
    L.fight(9216, 3072);
    L.walk(12288, 1024);
    L.walk(12288, -512);
    L.use(12792, -512);
    L.wait(12288, -512, 240);
    L.walk(12288, -2048);
    L.fight(10752, -2560);
    L.walk(12800, -1536);
    L.use(13304, -1536);
    L.walk(12800, -2560);
    L.use(13440, -2560);
    L.walk(14336, -2560);
    L.fight(15104, -2560);
    L.walk(16128, -2560);
    L.use(16632, -2560);
    return L.finish("$shrine.map");
}

// ---- Level 4: Dark Woods of the Serpent -----------------------------------------------------
// The dark woods, laid out by the generator: dells, groves, camps and huts under the trees on two levels of ground
// (the ridge reached by the lift), the yellow key deep in the lower woods. Its east side opens on to the glade by the
// lake; the glade's lift climbs the cliff (armour on its top, a hollow beside it), a drop leads back, and the yellow
// gate in the glade's east wall opens on the serpent's hollow: its fall ends the episode. The serpent is fought with
// what the player carries in, so the woods and the glade hand out the rail gun, the missile gun, their ammunition and
// health generously.
LevelPlan woods()
{
    LevelBuilder L;
    const Look glade{TILE_TH_BARK, TILE_GRASS, 0, 8, true, TILE_BEAM};
    const Look lake{TILE_RUBBLE_MOSS, (int16_t)TILE_ANIM_WATER, 0, 12, true, TILE_STONE_TRIM};
    const Look cliff{TILE_RUBBLE, TILE_GRAVEL, 0, 6, true, TILE_STONE_TRIM};
    const Look hollow{TILE_RUBBLE_MOSS, TILE_EARTH, TILE_RUBBLE, 24};
    const Look arena{TILE_LV_PANEL, TILE_FLAGSTONES, 0, 16, true, TILE_STONE_TRIM};

    GenSpec g = westgrid(4, 4, {.east = 6400, .north = -4096}, 4, 42);
    g.foes = {RIPPER, HORNET, NINJA, BUNNY, GIRL_NINJA, RIPPER, SKULL, NINJA};
    // The shotgun first, for the rippers that leap in too near for the rail gun; the rail gun and the missile gun
    // on the way, for the serpent.
    g.weapons = {SHOTGUN, RAILGUN, MICRO_GUN, UZI};
    g.ammo = {SHELLS, RAIL_AMMO, BATTERY};
    g.treasure = {ARMOR, RAIL_AMMO, MEDKIT, NIGHT_VISION, BOOSTER, SMALL_MEDKIT};
    g.names = {"woodsman's hut", "charcoal burners' camp", "fern hollow", "mossy dell", "hunters' lodge", "woodpile",
               "old well", "foresters' shed", "birch grove", "fallen oak", "mushroom ring", "stone circle",
               "bramble thicket", "badger sett", "owl's roost", "shrine in the trees", "sawpit", "deer track"};
    const GenLevel gen = generate(L, g);
    const Rect last = gen.bounds[(size_t)g.exitcell];

    L.room("glade", {6400, 0, 12288, 6144}, 0, -192 * PX, glade);
    L.pool("lake", {8192, 6144, 12288, 8192}, 0, -192 * PX, 48, lake);
    L.room("cliff top", {8192, -4096, 11264, 0}, -96 * PX, -224 * PX, cliff);
    L.lift({11264, -1024, 12288, 0}, 0, -96 * PX, -224 * PX, Side::East, 41);
    const int hideaway = L.room("hollow", {7168, -3072, 8192, -2048}, -96 * PX, -176 * PX, hollow);
    const int gate = L.door({12288, 1536, 12544, 2560}, 0, -128 * PX, 4);
    // The serpent's hollow is wide: room to run round the serpent at a distance where the rail gun and the missiles
    // are safe to fire, with its skulls on the way.
    L.room("serpent's hollow", {12544, -5120, 28672, 11264}, 0, -256 * PX, arena);
    L.secret(hideaway);

    L.enemy(10240, 1024, RIPPER_BIG, 1024, 3);
    L.enemy(11264, 4608, NINJA, 1024);
    L.enemy(9984, 2048, HORNET, 1024, 2);
    L.enemy(9728, -2560, RIPPER, 512);
    L.enemy(9216, -3072, NINJA, 512, 3);
    L.enemy(10240, -2560, GIRL_NINJA, 512, 3);
    L.enemy(10496, -3328, SKULL, 512, 3);
    L.enemy(14336, 8192, RIPPER, 1024, 2);
    L.enemy(20608, 3072, SERPENT, 1024);

    // The glade: the rail gun for whoever has not found one in the woods, slugs, missiles and health.
    L.item(6912, 2816, RAILGUN);
    L.item(8448, 2816, MICRO_GUN);
    L.item(8960, 2560, BATTERY);
    L.item(7424, 4864, BATTERY);
    L.item(8704, 3584, HEAD);
    L.item(7936, 1024, RAIL_AMMO);
    L.item(11264, 2688, RAIL_AMMO);
    L.item(11264, 2048, SMALL_MEDKIT);
    L.item(11776, 1536, BATTERY);
    L.item(11776, 5120, MEDKIT);
    // The cliff top's armour and its hollow's goods.
    L.item(8704, -1536, ARMOR);
    L.item(7680, -2560, NIGHT_VISION);
    L.item(7680, -2304, BOOSTER);
    L.item(8704, -3584, MEDKIT);
    L.item(10752, -3584, RAIL_AMMO);
    // Rail slugs and a little health on the way in to the serpent: a fight that takes a full belt or more.
    L.item(13184, 2048, RAIL_AMMO);
    L.item(13568, 2048, RAIL_AMMO);
    L.item(14336, 2048, RAIL_AMMO);
    L.item(13312, 0, HEART_AMMO);
    L.item(13312, 6144, MEDKIT);
    // Health and slugs round the hollow, on the way round the serpent.
    for (const auto &[x, y] : {std::pair{20608, -3072}, {20608, 9216}, {26752, 3072}, {16256, -1280}, {16256, 7424}}) {
        L.item(x, y, MEDKIT);
        L.item(x + 256, y, RAIL_AMMO);
    }
    for (const auto &[x, y] : {std::pair{24960, -1280}, {24960, 7424}}) {
        L.item(x, y, SMALL_MEDKIT);
        L.item(x + 256, y, BATTERY);
    }
    // At the gate, for whoever goes in to the serpent: heavy armour and two fortune cookies (fifty health each for a
    // player come through the glade hurt).
    L.item(11776, 2048, ARMOR).pal = 19;
    L.item(11776, 2688, BOOSTER);
    L.item(12928, 2048, BOOSTER);

    L.lock(12288, 3328, Side::East, gate);

    L.wallpicture(28672, 1536, Side::East, TILE_LV_BANNER);
    L.wallpicture(28672, 4608, Side::East, TILE_LV_BANNER);
    // The glade's trees and bushes, lanterns round the serpent's hollow.
    for (int k = 0; k < 3; k++) {
        L.thing(8960 + 1280 * k, 384, TILE_TH_TREE);
        L.thing(8192 + 1536 * k, 5760, BUSH);
    }
    L.thing(6912, 5632, TILE_TH_TREE);
    L.thing(6912, 512, BUSH);
    for (int k = 0; k < 7; k++) {
        L.thing(14336 + 2048 * k, -4608, STONE_LANTERN);
        L.thing(14336 + 2048 * k, 10752, STONE_LANTERN);
    }

    L.bossexit(20608, 3072);

    // From the woods' last dell out into the glade, up the lift to the cliff top and its hollow, down again and
    // through the yellow gate.
    L.walk(last.x1 - 256, 2816);
    L.walk(7168, 2816);
    L.fight(9216, 2816, 6144);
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
    L.fight(20608, 3072, 16384);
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
