// The themes of the sample levels, and which level has which. A level's theme comes from its name in the level
// table and its episode: the first episode is the city and its temple and woods, the second the coast, the
// mountains, the mines and the sea; the arenas take the place their name says.
#include "themes.h"

#include <array>

#include "levelbuilder.h"
#include "levelgroups.h"
#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int16_t NONE = -1;
constexpr int16_t WATER = TILE_ANIM_WATER, LAVA = TILE_ANIM_LAVA, SKY = TILE_SKY;

// Written out field by field in the order of the struct:
// name, walls {main, second, accent, facade}, trim, floors {main, corridor, ground}, ceilings {indoor, corridor},
// liquid, props, shades {hall, corridor, dark}, visibility, sky.
const Theme Themes[] = {
    {"station", {TILE_BRICK, TILE_PLASTER, TILE_METAL, TILE_BRICK}, TILE_BRICK_TRIM,
     {TILE_FLOORTILES, TILE_FLAGSTONES, TILE_COBBLES}, {TILE_CEILPLASTER, TILE_CEILSTRIPS}, WATER,
     {CRATE, BARREL, LAMP, TILE_LV_BANNER, NONE, NONE}, 2, 10, 22, 0, SKY},
    {"construction site", {TILE_METAL_RUST, TILE_BOARDS_GREY, TILE_METAL, TILE_BRICK_OLD}, TILE_METAL_TRIM,
     {TILE_DIAMONDPLATE, TILE_PLANKS, TILE_GRAVEL}, {TILE_METAL_RUST, TILE_BOARDS}, WATER,
     {CRATE, BARREL, NONE, NONE, NONE, NONE}, 4, 12, 24, 8, SKY},
    {"temple", {TILE_PLASTER_TIMBER, TILE_SHOJI, TILE_LV_PANEL, TILE_GARDENWALL}, TILE_LV_STEP,
     {TILE_TATAMI, TILE_PLANKS_DARK, TILE_FLAGSTONES}, {TILE_COFFERS, TILE_CEILPLASTER}, WATER,
     {STONE_LANTERN, LAMP, VASE, PILLAR, TILE_LV_BANNER, NONE}, 4, 12, 22, 0, SKY},
    {"woods", {TILE_RUBBLE_MOSS, TILE_BOARDS_GREY, TILE_RUBBLE, TILE_RUBBLE_MOSS}, TILE_STONE_TRIM,
     {TILE_PLANKS, TILE_EARTH, TILE_GRASS}, {TILE_BOARDS, TILE_BOARDS_GREY}, WATER,
     {BUSH, STONE_LANTERN, BARREL, NONE, NONE, NONE}, 6, 14, 26, 24, SKY},
    {"castle", {TILE_PLASTER, TILE_PLASTER_TIMBER, TILE_LV_PANEL, TILE_ASHLAR}, TILE_STONE_TRIM,
     {TILE_PLANKS_DARK, TILE_PLANKS, TILE_COBBLES}, {TILE_COFFERS, TILE_CEILSTRIPS}, WATER,
     {PILLAR, LAMP, VASE, TILE_LV_BANNER, NONE, NONE}, 2, 10, 22, 0, SKY},
    {"fields", {TILE_BOARDS_GREY, TILE_RUBBLE, TILE_METAL_RUST, TILE_GARDENWALL}, TILE_BEAM,
     {TILE_PLANKS, TILE_EARTH, TILE_GRASS_DRY}, {TILE_BOARDS, TILE_BOARDS_GREY}, WATER,
     {CRATE, BARREL, BUSH, NONE, NONE, NONE}, 0, 8, 20, 0, SKY},
    {"harbour", {TILE_BOARDS, TILE_BRICK_OLD, TILE_METAL_RUST, TILE_ASHLAR}, TILE_BEAM,
     {TILE_PLANKS, TILE_PLANKS_DARK, TILE_COBBLES}, {TILE_BOARDS_GREY, TILE_CEILSTRIPS}, WATER,
     {CRATE, BARREL, LAMP, NONE, NONE, NONE}, 2, 10, 22, 8, SKY},
    {"villa", {TILE_PLASTER, TILE_PLASTER_TIMBER, TILE_LV_PANEL, TILE_GARDENWALL}, TILE_PLASTER_TRIM,
     {TILE_FLOORTILES_TERRA, TILE_FLOORTILES, TILE_FLAGSTONES}, {TILE_CEILPLASTER, TILE_COFFERS}, WATER,
     {VASE, PILLAR, LAMP, BUSH, NONE, NONE}, 0, 6, 18, 0, SKY},
    {"monastery", {TILE_ASHLAR, TILE_SHOJI, TILE_LV_PANEL, TILE_GARDENWALL}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_PLANKS_DARK, TILE_GRAVEL}, {TILE_COFFERS, TILE_CEILSTRIPS}, WATER,
     {STONE_LANTERN, PILLAR, LAMP, VASE, NONE, NONE}, 4, 12, 24, 8, SKY},
    {"ruins", {TILE_RUBBLE_MOSS, TILE_ASHLAR_SAND, TILE_LV_PANEL, TILE_RUBBLE}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_EARTH, TILE_GRASS}, {TILE_RUBBLE, TILE_RUBBLE_MOSS}, WATER,
     {STONE_LANTERN, VASE, BUSH, NONE, NONE, NONE}, 6, 14, 26, 16, SKY},
    {"sky palace", {TILE_LV_PANEL, TILE_SHOJI, TILE_PLASTER_TIMBER, TILE_GARDENWALL}, TILE_BEAM,
     {TILE_TATAMI, TILE_PLANKS_DARK, TILE_FLAGSTONES}, {TILE_COFFERS, TILE_CEILPLASTER}, NONE,
     {PILLAR, LAMP, VASE, TILE_LV_BANNER, NONE, NONE}, 0, 6, 18, 0, SKY},
    {"bath house", {TILE_PLASTER, TILE_BOARDS, TILE_SHOJI, TILE_GARDENWALL}, TILE_PLASTER_TRIM,
     {TILE_FLOORTILES, TILE_PLANKS, TILE_FLAGSTONES}, {TILE_CEILSTRIPS, TILE_CEILPLASTER}, WATER,
     {BARREL, LAMP, VASE, NONE, NONE, NONE}, 2, 8, 20, 16, SKY},
    {"airfield", {TILE_METAL, TILE_BRICK, TILE_METAL_RUST, TILE_METAL}, TILE_METAL_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORTILES, TILE_GRAVEL}, {TILE_METAL, TILE_CEILPLASTER}, NONE,
     {CRATE, BARREL, NONE, NONE, NONE, NONE}, 0, 8, 20, 0, SKY},
    {"refinery", {TILE_METAL_RUST, TILE_METAL, TILE_BRICK_OLD, TILE_METAL_RUST}, TILE_METAL_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORGRATE, TILE_GRAVEL}, {TILE_METAL, TILE_METAL_RUST}, WATER,
     {BARREL, CRATE, NONE, NONE, NONE, NONE}, 4, 12, 24, 16, SKY},
    {"mines", {TILE_RUBBLE, TILE_BOARDS_GREY, TILE_METAL_RUST, TILE_RUBBLE}, TILE_BEAM,
     {TILE_EARTH, TILE_GRAVEL, TILE_GRAVEL}, {TILE_RUBBLE, TILE_BOARDS_GREY}, WATER,
     {CRATE, BARREL, LAMP, NONE, NONE, NONE}, 8, 16, 26, 32, SKY},
    {"sub pen", {TILE_METAL, TILE_METAL_RUST, TILE_ASHLAR, TILE_ASHLAR}, TILE_METAL_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORGRATE, TILE_FLAGSTONES}, {TILE_METAL, TILE_METAL_RUST}, WATER,
     {BARREL, CRATE, NONE, NONE, NONE, NONE}, 4, 12, 24, 16, SKY},
    {"prison", {TILE_ASHLAR, TILE_BRICK_OLD, TILE_METAL_RUST, TILE_RUBBLE}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_COBBLES, TILE_GRAVEL}, {TILE_ASHLAR, TILE_CEILPLASTER}, WATER,
     {BARREL, CRATE, LAMP, NONE, NONE, NONE}, 6, 14, 26, 16, SKY},
    {"fortress", {TILE_ASHLAR, TILE_METAL, TILE_LV_PANEL, TILE_ASHLAR}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_DIAMONDPLATE, TILE_COBBLES}, {TILE_METAL, TILE_CEILPLASTER}, WATER,
     {BARREL, CRATE, TILE_LV_BANNER, PILLAR, NONE, NONE}, 2, 10, 22, 8, SKY},
    {"sea base", {TILE_METAL, TILE_METAL_RUST, TILE_ASHLAR, TILE_METAL}, TILE_METAL_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORGRATE, TILE_FLAGSTONES}, {TILE_METAL, TILE_METAL_RUST}, WATER,
     {BARREL, CRATE, NONE, NONE, NONE, NONE}, 4, 12, 24, 24, SKY},
    {"volcano", {TILE_RUBBLE, TILE_ASHLAR, TILE_METAL_RUST, TILE_RUBBLE}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_GRAVEL, TILE_EARTH}, {TILE_RUBBLE, TILE_ASHLAR}, LAVA,
     {STONE_LANTERN, BARREL, NONE, NONE, NONE, NONE}, 4, 12, 24, 16, SKY},
    {"shipwreck", {TILE_BOARDS_GREY, TILE_BOARDS, TILE_METAL_RUST, TILE_BOARDS_GREY}, TILE_BEAM,
     {TILE_PLANKS, TILE_PLANKS_DARK, TILE_SAND}, {TILE_BOARDS, TILE_BOARDS_GREY}, WATER,
     {BARREL, CRATE, LAMP, NONE, NONE, NONE}, 4, 12, 24, 16, SKY},
    {"garage", {TILE_BRICK, TILE_METAL, TILE_METAL_RUST, TILE_BRICK_OLD}, TILE_BRICK_TRIM,
     {TILE_FLOORTILES, TILE_DIAMONDPLATE, TILE_GRAVEL}, {TILE_CEILPLASTER, TILE_METAL}, NONE,
     {BARREL, CRATE, NONE, NONE, NONE, NONE}, 2, 10, 22, 0, SKY},
    {"foundry", {TILE_METAL, TILE_METAL_RUST, TILE_BRICK_OLD, TILE_BRICK}, TILE_METAL_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORGRATE, TILE_GRAVEL}, {TILE_METAL, TILE_METAL_RUST}, LAVA,
     {BARREL, CRATE, NONE, NONE, NONE, NONE}, 2, 10, 22, 8, SKY},
};

enum ThemeId {
    TH_STATION, TH_CONSTRUCTION, TH_TEMPLE, TH_WOODS, TH_CASTLE, TH_FIELDS, TH_HARBOUR, TH_VILLA, TH_MONASTERY,
    TH_RUINS, TH_SKYPALACE, TH_BATHHOUSE, TH_AIRFIELD, TH_REFINERY, TH_MINES, TH_SUBPEN, TH_PRISON, TH_FORTRESS,
    TH_SEABASE, TH_VOLCANO, TH_SHIPWRECK, TH_GARAGE, TH_FOUNDRY, TH_COUNT
};
static_assert(sizeof(Themes) / sizeof(Themes[0]) == TH_COUNT, "a theme for every id");

// Levels 1..28 by their names in the level table.
constexpr std::array<ThemeId, 28> LevelThemes = {
    TH_STATION,      // 1 Seppuku Station: a railway station in the city
    TH_CONSTRUCTION, // 2 Murgon Construction: a building site of steel and boards
    TH_TEMPLE,       // 3 Master Oduin's Temple
    TH_WOODS,        // 4 Dark Woods of the Serpent
    TH_CASTLE,       // 5 Rising Son: the castle town where the second episode starts
    TH_FIELDS,       // 6 Killing Fields: an army camp in open fields
    TH_HARBOUR,      // 7 Hara-Kiri Harbor
    TH_VILLA,        // 8 Murgon's Villa
    TH_MONASTERY,    // 9 Monastery
    TH_RUINS,        // 10 Raider of the Lost Tsurin: a lost temple in overgrown ruins
    TH_SKYPALACE,    // 11 Sumo Sky Palace
    TH_BATHHOUSE,    // 12 Bath House
    TH_AIRFIELD,     // 13 Unfriendly Skies: an airfield
    TH_REFINERY,     // 14 Crude Oil: a refinery
    TH_MINES,        // 15 Coolie Mines
    TH_SUBPEN,       // 16 Subpen 7
    TH_PRISON,       // 17 The Great Escape: a prison on a rock
    TH_FORTRESS,     // 18 Floating Fortress
    TH_SEABASE,      // 19 Water Torture: a base under the sea
    TH_VOLCANO,      // 20 Stone Rain: a volcano
    TH_SHIPWRECK,    // 21 Shanghai Shipwreck
    TH_GARAGE,       // 22 Auto Maul: garages and a car park
    TH_FOUNDRY,      // 23 Heavy Metal: a foundry arena
    TH_WOODS,        // 24 Ripper Valley: a wooded valley arena
    TH_TEMPLE,       // 25 House of Tsurin: a temple arena
    TH_MONASTERY,    // 26 Lo Tsurin Rally: a monastery's courts
    TH_RUINS,        // 27 Ruins of the Ronin: flag ruins
    TH_FIELDS,       // 28 Killing Fields (flags): open fields
};

}  // namespace

const Theme &leveltheme(int level)
{
    if (level < 1 || level > (int)LevelThemes.size()) level = 1;
    return Themes[LevelThemes[(size_t)level - 1]];
}

}  // namespace fixtures
