// The themes of the sample levels, and which level has which. A level's theme comes from its name in the level
// table and its episode: the first episode is the city and its temple and woods, the second the coast, the
// mountains, the mines and the sea; the arenas take the place their name says.
#include "themes.h"

#include <array>

#include "artcore.h"
#include "figures.h"
#include "levelbuilder.h"
#include "levelgroups.h"
#include "materials.h"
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
     {CRATE, BARREL, TILE_TH_BENCH, LAMP, TILE_TH_OILLANTERN, TILE_LV_BANNER}, 2, 10, 22, 0, SKY},
    {"construction site", {TILE_METAL_RUST, TILE_TH_CORRUGATED, TILE_TH_HAZARDMETAL, TILE_BRICK_OLD}, TILE_TH_HAZARD_TRIM,
     {TILE_DIAMONDPLATE, TILE_PLANKS, TILE_GRAVEL}, {TILE_METAL_RUST, TILE_BOARDS}, WATER,
     {CRATE, BARREL, TILE_TH_MINECART, TILE_TH_OILLANTERN, NONE, NONE}, 4, 12, 24, 8, SKY},
    {"temple", {TILE_PLASTER_TIMBER, TILE_SHOJI, TILE_TH_REDPILLAR, TILE_GARDENWALL}, TILE_LV_STEP,
     {TILE_TATAMI, TILE_PLANKS_DARK, TILE_FLAGSTONES}, {TILE_COFFERS, TILE_CEILPLASTER}, WATER,
     {STONE_LANTERN, TILE_TH_SHRINELAMP, VASE, PILLAR, TILE_LV_BANNER, TILE_TH_BENCH}, 4, 12, 22, 0, SKY},
    {"woods", {TILE_TH_BARK, TILE_RUBBLE_MOSS, TILE_TH_OLDSTONE, TILE_BOARDS_GREY}, TILE_BEAM,
     {TILE_TH_LEAFLITTER, TILE_TH_EARTHPATH, TILE_TH_MOSS}, {TILE_BOARDS, TILE_BOARDS_GREY}, WATER,
     {TILE_TH_TREE, BUSH, STONE_LANTERN, TILE_TH_OILLANTERN, TILE_TH_BENCH, NONE}, 6, 14, 26, 24, SKY},
    {"castle", {TILE_PLASTER, TILE_PLASTER_TIMBER, TILE_LV_PANEL, TILE_TH_BIGBLOCKS}, TILE_STONE_TRIM,
     {TILE_PLANKS_DARK, TILE_PLANKS, TILE_COBBLES}, {TILE_COFFERS, TILE_CEILSTRIPS}, WATER,
     {PILLAR, LAMP, VASE, TILE_LV_BANNER, TILE_TH_SHRINELAMP, TILE_TH_BENCH}, 2, 10, 22, 0, SKY},
    {"fields", {TILE_BOARDS_GREY, TILE_TH_CORRUGATED, TILE_METAL_RUST, TILE_RUBBLE}, TILE_BEAM,
     {TILE_PLANKS, TILE_TH_EARTHPATH, TILE_GRASS_DRY}, {TILE_BOARDS, TILE_TH_CORRUGATED}, WATER,
     {CRATE, BARREL, TILE_TH_CANNON, BUSH, TILE_TH_TREE, NONE}, 0, 8, 20, 0, SKY},
    {"harbour", {TILE_TH_TARPLANKS, TILE_TH_CORRUGATED, TILE_TH_ROPEPOST, TILE_TH_QUAYSTONE}, TILE_BEAM,
     {TILE_PLANKS, TILE_PLANKS_DARK, TILE_COBBLES}, {TILE_BOARDS_GREY, TILE_CEILSTRIPS}, WATER,
     {TILE_TH_NETRACK, TILE_TH_BOLLARD, CRATE, BARREL, TILE_TH_OILLANTERN, TILE_TH_BENCH}, 2, 10, 22, 8, SKY},
    {"villa", {TILE_TH_PLASTER_RED, TILE_TH_WALLPAPER, TILE_LV_PANEL, TILE_TH_PLASTER_OCHRE}, TILE_TH_MARBLE_TRIM,
     {TILE_TH_MARBLE, TILE_TH_MOSAIC, TILE_FLAGSTONES}, {TILE_COFFERS, TILE_CEILPLASTER}, WATER,
     {VASE, PILLAR, TILE_TH_BENCH, BUSH, TILE_TH_TREE, LAMP}, 0, 6, 18, 0, SKY},
    {"monastery", {TILE_TH_OLDSTONE, TILE_TH_LATTICE, TILE_TH_REDPILLAR, TILE_GARDENWALL}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_PLANKS_DARK, TILE_GRAVEL}, {TILE_COFFERS, TILE_CEILSTRIPS}, WATER,
     {TILE_TH_SHRINELAMP, STONE_LANTERN, TILE_TH_BENCH, VASE, PILLAR, TILE_TH_TREE}, 4, 12, 24, 8, SKY},
    {"ruins", {TILE_RUBBLE_MOSS, TILE_TH_OLDSTONE, TILE_TH_REDPILLAR, TILE_ASHLAR_SAND}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_TH_EARTHPATH, TILE_TH_MOSS}, {TILE_RUBBLE, TILE_TH_ROCKFACE}, WATER,
     {STONE_LANTERN, VASE, TILE_TH_TREE, BUSH, TILE_TH_SHRINELAMP, NONE}, 6, 14, 26, 16, SKY},
    {"sky palace", {TILE_LV_PANEL, TILE_SHOJI, TILE_TH_REDPILLAR, TILE_GARDENWALL}, TILE_BEAM,
     {TILE_TATAMI, TILE_TH_MARBLE, TILE_FLAGSTONES}, {TILE_COFFERS, TILE_CEILPLASTER}, NONE,
     {PILLAR, TILE_TH_SHRINELAMP, VASE, TILE_LV_BANNER, TILE_TH_BENCH, LAMP}, 0, 6, 18, 0, SKY},
    {"bath house", {TILE_TH_BATHTILES, TILE_TH_STEAMWOOD, TILE_TH_PLASTER_BLUE, TILE_GARDENWALL}, TILE_TH_BATHTILE_TRIM,
     {TILE_TH_PEBBLES, TILE_PLANKS, TILE_FLAGSTONES}, {TILE_CEILSTRIPS, TILE_CEILPLASTER}, WATER,
     {TILE_TH_BUCKET, TILE_TH_BENCH, LAMP, VASE, BARREL, NONE}, 2, 8, 20, 16, SKY},
    {"airfield", {TILE_METAL, TILE_TH_CORRUGATED, TILE_TH_HAZARDMETAL, TILE_TH_CONCRETE}, TILE_TH_HAZARD_TRIM,
     {TILE_DIAMONDPLATE, TILE_TH_CONCRETE, TILE_GRAVEL}, {TILE_METAL, TILE_CEILPLASTER}, NONE,
     {CRATE, BARREL, TILE_TH_TORPEDO, TILE_TH_OILLANTERN, NONE, NONE}, 0, 8, 20, 0, SKY},
    {"refinery", {TILE_METAL_RUST, TILE_TH_HAZARDMETAL, TILE_TH_CORRUGATED, TILE_TH_CONCRETE}, TILE_TH_HAZARD_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORGRATE, TILE_GRAVEL}, {TILE_METAL, TILE_METAL_RUST}, TILE_TH_OILWATER,
     {BARREL, CRATE, TILE_TH_OILLANTERN, NONE, NONE, NONE}, 4, 12, 24, 16, SKY},
    {"mines", {TILE_TH_ROCKFACE, TILE_TH_MINETIMBER, TILE_METAL_RUST, TILE_TH_ROCKFACE}, TILE_BEAM,
     {TILE_GRAVEL, TILE_TH_RAILS, TILE_EARTH}, {TILE_TH_ROCKFACE, TILE_BOARDS_GREY}, WATER,
     {TILE_TH_MINECART, TILE_TH_OILLANTERN, CRATE, BARREL, NONE, NONE}, 8, 16, 26, 32, SKY},
    {"sub pen", {TILE_TH_CONCRETE, TILE_TH_HAZARDMETAL, TILE_METAL_RUST, TILE_TH_CONCRETE}, TILE_TH_HAZARD_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORGRATE, TILE_TH_CONCRETE}, {TILE_TH_CONCRETE, TILE_METAL}, TILE_TH_OILWATER,
     {TILE_TH_TORPEDO, BARREL, CRATE, TILE_TH_OILLANTERN, NONE, NONE}, 4, 12, 24, 16, SKY},
    {"prison", {TILE_ASHLAR, TILE_BRICK_OLD, TILE_TH_IRONDOOR, TILE_TH_BIGBLOCKS}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_COBBLES, TILE_GRAVEL}, {TILE_ASHLAR, TILE_CEILPLASTER}, WATER,
     {TILE_TH_BENCH, TILE_TH_BUCKET, TILE_TH_OILLANTERN, BARREL, CRATE, NONE}, 6, 14, 26, 16, SKY},
    {"fortress", {TILE_TH_BIGBLOCKS, TILE_TH_IRONDOOR, TILE_LV_PANEL, TILE_TH_BIGBLOCKS}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_DIAMONDPLATE, TILE_COBBLES}, {TILE_METAL, TILE_ASHLAR}, WATER,
     {TILE_TH_CANNON, BARREL, CRATE, TILE_LV_BANNER, TILE_TH_OILLANTERN, NONE}, 2, 10, 22, 8, SKY},
    {"sea base", {TILE_METAL, TILE_TH_HAZARDMETAL, TILE_TH_CONCRETE, TILE_METAL_RUST}, TILE_METAL_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORGRATE, TILE_TH_CONCRETE}, {TILE_METAL, TILE_TH_CONCRETE}, WATER,
     {TILE_TH_TORPEDO, BARREL, CRATE, TILE_TH_OILLANTERN, NONE, NONE}, 4, 12, 24, 24, SKY},
    {"volcano", {TILE_TH_ROCKFACE, TILE_RUBBLE, TILE_TH_OLDSTONE, TILE_TH_BIGBLOCKS}, TILE_STONE_TRIM,
     {TILE_FLAGSTONES, TILE_GRAVEL, TILE_EARTH}, {TILE_TH_ROCKFACE, TILE_ASHLAR}, LAVA,
     {STONE_LANTERN, TILE_TH_SHRINELAMP, TILE_TH_MINECART, BARREL, NONE, NONE}, 4, 12, 24, 16, SKY},
    {"shipwreck", {TILE_TH_TARPLANKS, TILE_BOARDS_GREY, TILE_TH_ROPEPOST, TILE_BOARDS_GREY}, TILE_BEAM,
     {TILE_PLANKS, TILE_PLANKS_DARK, TILE_SAND}, {TILE_BOARDS, TILE_BOARDS_GREY}, WATER,
     {TILE_TH_NETRACK, BARREL, CRATE, TILE_TH_BOLLARD, TILE_TH_OILLANTERN, TILE_TH_CANNON}, 4, 12, 24, 16, SKY},
    {"garage", {TILE_BRICK, TILE_TH_CORRUGATED, TILE_TH_HAZARDMETAL, TILE_BRICK_OLD}, TILE_TH_HAZARD_TRIM,
     {TILE_TH_CONCRETE, TILE_DIAMONDPLATE, TILE_GRAVEL}, {TILE_CEILPLASTER, TILE_METAL}, TILE_TH_OILWATER,
     {BARREL, CRATE, TILE_TH_OILLANTERN, TILE_TH_BENCH, NONE, NONE}, 2, 10, 22, 0, SKY},
    {"foundry", {TILE_METAL, TILE_METAL_RUST, TILE_TH_HAZARDMETAL, TILE_BRICK}, TILE_TH_HAZARD_TRIM,
     {TILE_DIAMONDPLATE, TILE_FLOORGRATE, TILE_GRAVEL}, {TILE_METAL, TILE_METAL_RUST}, LAVA,
     {BARREL, CRATE, TILE_TH_MINECART, TILE_TH_OILLANTERN, NONE, NONE}, 2, 10, 22, 8, SKY},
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

void addthemetiles(std::vector<std::pair<int, ArtTile>> &tiles)
{
    auto mat = [&](int n, Material m, int variant = 0, int w = 64, int h = 64) {
        MaterialParams p;
        p.variant = variant;
        p.w = w;
        p.h = h;
        tiles.emplace_back(n, material(m, p).tile());
    };
    mat(TILE_TH_TARPLANKS, MAT_TARPLANKS);
    mat(TILE_TH_QUAYSTONE, MAT_QUAYSTONE, 0, 128, 128);
    mat(TILE_TH_ROPEPOST, MAT_ROPEPOST, 0, 64, 128);
    mat(TILE_TH_CORRUGATED, MAT_CORRUGATED);
    mat(TILE_TH_PLASTER_RED, MAT_PAINTEDPLASTER, 0);
    mat(TILE_TH_PLASTER_OCHRE, MAT_PAINTEDPLASTER, 1);
    mat(TILE_TH_WALLPAPER, MAT_WALLPAPER, 0, 64, 128);
    mat(TILE_TH_MARBLE, MAT_MARBLE, 0, 128, 128);
    mat(TILE_TH_MOSAIC, MAT_MOSAIC);
    tiles.emplace_back(TILE_TH_MARBLE_TRIM, trim(MAT_MARBLE).tile());
    mat(TILE_TH_OLDSTONE, MAT_OLDSTONE);
    mat(TILE_TH_LATTICE, MAT_LATTICE);
    mat(TILE_TH_REDPILLAR, MAT_REDPILLAR, 0, 64, 128);
    mat(TILE_TH_PLASTER_BLUE, MAT_PAINTEDPLASTER, 2);
    mat(TILE_TH_BATHTILES, MAT_BATHTILES);
    tiles.emplace_back(TILE_TH_BATHTILE_TRIM, trim(MAT_BATHTILES).tile());
    mat(TILE_TH_STEAMWOOD, MAT_STEAMWOOD);
    mat(TILE_TH_PEBBLES, MAT_PEBBLES);
    mat(TILE_TH_ROCKFACE, MAT_ROCKFACE, 0, 128, 128);
    mat(TILE_TH_MINETIMBER, MAT_MINETIMBER, 0, 64, 128);
    mat(TILE_TH_RAILS, MAT_RAILS);
    mat(TILE_TH_CONCRETE, MAT_CONCRETE);
    mat(TILE_TH_HAZARDMETAL, MAT_HAZARDMETAL, 0, 64, 128);
    tiles.emplace_back(TILE_TH_HAZARD_TRIM, trim(MAT_HAZARDMETAL).tile());
    for (int f = 0; f < 4; f++) {
        MaterialParams p;
        p.frame = f;
        p.frames = 4;
        tiles.emplace_back(TILE_TH_OILWATER + f, material(MAT_OILWATER, p).tile(f == 0 ? makepicanm(3, 2, 0, 0, 4) : 0));
    }
    mat(TILE_TH_BIGBLOCKS, MAT_BIGBLOCKS, 0, 128, 128);
    mat(TILE_TH_IRONDOOR, MAT_IRONDOOR, 0, 64, 128);
    mat(TILE_TH_BARK, MAT_BARK);
    mat(TILE_TH_MOSS, MAT_MOSS);
    mat(TILE_TH_LEAFLITTER, MAT_LEAFLITTER);
    mat(TILE_TH_EARTHPATH, MAT_EARTHPATH);

    const FigureKind props[] = {FIG_NETRACK, FIG_BOLLARD,    FIG_BENCH, FIG_SHRINELAMP, FIG_BUCKET,
                                FIG_MINECART, FIG_OILLANTERN, FIG_TREE,  FIG_TORPEDO,    FIG_CANNON};
    static_assert(sizeof(props) / sizeof(props[0]) == TILE_TH_PROPS_END - TILE_TH_NETRACK, "a tile for every prop");
    for (size_t k = 0; k < sizeof(props) / sizeof(props[0]); k++)
        tiles.emplace_back(TILE_TH_NETRACK + (int)k, figure(props[k], POSE_STAND, 0).tile());
}

const Theme &leveltheme(int level)
{
    if (level < 1 || level > (int)LevelThemes.size()) level = 1;
    return Themes[LevelThemes[(size_t)level - 1]];
}

}  // namespace fixtures
