// The editor's side of the sample data: the tile-name file "NAMES.H" and the marker sprite's picture.
#include "editornames.h"
#include "hud.h"

#include "artcore.h"
#include "mapicons.h"
#include "playerbody.h"
#include "sampledata.h"
#include "themes.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace fixtures {

// A gold diamond on a clear ground, outlined dark, with the tile's number on it: it reads as "a marker" from
// any side in the 3D view and stays legible at a distance.
void addmarkertile(std::vector<std::pair<int, ArtTile>> &tiles)
{
    // The tile is 32 by 32. The diamond test below scales with n, but the position given to
    // drawdigits is a fixed 8, 13, so a new size also needs the digits moved.
    const int n = 32;
    // Every pixel starts at 255, and the ones the diamond test rejects keep that value, which
    // makes the clear ground.
    Canvas cv(n, n, 255);
    // The dark shade is used twice, for the diamond's outline and as the last colour handed to
    // drawdigits, so changing it alters both.
    const uint8_t gold = rampcolour(RAMP_GOLD, 0.75f), dark = rampcolour(RAMP_GREY, 0.1f);
    for (int x = 0; x < n; x++)
        for (int y = 0; y < n; y++) {
            // Distance from the tile's centre, counted along x plus y. The centre lies between
            // pixels 15 and 16, so coordinates are doubled to stay in whole numbers: x = 15 gives
            // -1 and x = 16 gives 1, which keeps the diamond symmetrical. Both terms are odd, so d
            // is even and runs from 2 to 62.
            const int d = std::abs(2 * x - (n - 1)) + std::abs(2 * y - (n - 1));
            // Only d up to 31 is painted, and from 27 up it is outline. In row 15, x = 0 gives 31
            // + 1 = 32 and stays clear, x = 1 and x = 2 give 30 and 28 and turn dark, and x = 3
            // gives 26 and is gold. The outline is thus two pixels wide along a row, and the
            // tile's outermost rows and columns stay clear.
            if (d <= n - 1) cv.set(x, y, d >= n - 5 ? dark : gold);
        }
    // This has to follow the loop, which sets every pixel inside the diamond and would paint over
    // the digits. The number comes from the constant, so the picture follows a renumbered marker.
    drawdigits(cv, 8, 13, TILE_MARKER, rampcolour(RAMP_GREY, 1.0f), dark);
    // The tile is appended without a look at what the list already holds, so keeping its number
    // unique is up to the caller.
    tiles.emplace_back(TILE_MARKER, cv.tile());
}

namespace {

// One row of the two tables below. Both feed namesfile(), but differently: a row of the game table
// always puts its number in the file, while a showcase row names only tiles that sampletiles()
// returns.
struct namedtile {
    int tile;
    // Goes into the #define as it stands, perhaps with "_" and a number added, so it must be a
    // valid C identifier. Nothing checks that two tiles have different names, so new rows have to
    // keep them distinct.
    const char *name;
};

// The tiles the set draws, by name (frames and rotations are numbered after their first tile).
const namedtile showcase[] = {
    {TILE_DEFAULT, "DEFAULT"},       {TILE_BRICK, "BRICK"},           {TILE_BRICK_OLD, "BRICK_OLD"},
    {TILE_BRICK_TRIM, "BRICK_TRIM"}, {TILE_RUBBLE, "RUBBLE"},         {TILE_RUBBLE_MOSS, "RUBBLE_MOSS"},
    {TILE_ASHLAR, "ASHLAR"},         {TILE_ASHLAR_SAND, "ASHLAR_SAND"}, {TILE_STONE_TRIM, "STONE_TRIM"},
    {TILE_PLASTER, "PLASTER"},       {TILE_PLASTER_WORN, "PLASTER_WORN"}, {TILE_PLASTER_TIMBER, "PLASTER_TIMBER"},
    {TILE_PLASTER_TRIM, "PLASTER_TRIM"}, {TILE_BOARDS, "BOARDS"},     {TILE_BOARDS_GREY, "BOARDS_GREY"},
    {TILE_BEAM, "BEAM"},             {TILE_POST, "POST"},             {TILE_METAL, "METAL"},
    {TILE_METAL_RUST, "METAL_RUST"}, {TILE_METAL_TRIM, "METAL_TRIM"}, {TILE_SHOJI, "SHOJI"},
    {TILE_ROOF, "ROOF"},             {TILE_ROOF_RED, "ROOF_RED"},     {TILE_ROOF_TRIM, "ROOF_TRIM"},
    {TILE_GARDENWALL, "GARDENWALL"}, {TILE_PLANKS, "PLANKS"},         {TILE_PLANKS_DARK, "PLANKS_DARK"},
    {TILE_TATAMI, "TATAMI"},         {TILE_TATAMI_OLD, "TATAMI_OLD"}, {TILE_FLOORTILES, "FLOORTILES"},
    {TILE_FLOORTILES_TERRA, "FLOORTILES_TERRA"}, {TILE_COBBLES, "COBBLES"}, {TILE_FLAGSTONES, "FLAGSTONES"},
    {TILE_DIAMONDPLATE, "DIAMONDPLATE"}, {TILE_FLOORGRATE, "FLOORGRATE"}, {TILE_COFFERS, "COFFERS"},
    {TILE_CEILPLASTER, "CEILPLASTER"}, {TILE_CEILSTRIPS, "CEILSTRIPS"}, {TILE_EARTH, "EARTH"},
    {TILE_GRAVEL, "GRAVEL"},         {TILE_GRASS, "GRASS"},           {TILE_GRASS_DRY, "GRASS_DRY"},
    {TILE_SAND, "SAND"},             {TILE_ANIM_WATER, "ANIM_WATER"}, {TILE_ANIM_LAVA, "ANIM_LAVA"},
    {TILE_ANIM_LIGHT, "ANIM_LIGHT"}, {TILE_SKY, "SKY"},               {TILE_GRATE, "GRATE"},
    {TILE_FENCE, "FENCE"},           {TILE_WINDOW, "WINDOW"},         {TILE_MIRROR, "MIRROR"},
    {TILE_PILLAR, "PILLAR"},         {TILE_LAMP, "LAMP"},             {TILE_SIGN, "SIGN"},
    {TILE_FLOORMARK, "FLOORMARK"},   {TILE_BLOB, "BLOB"},             {TILE_BARREL, "BARREL"},
    {TILE_CRATE, "CRATE"},           {TILE_STONELANTERN, "STONELANTERN"}, {TILE_VASE, "VASE"},
    {TILE_BUSH, "BUSH"},             {TILE_VOXELPROXY, "VOXELPROXY"}, {TILE_ROT5, "ROT5"},
    {TILE_ROT8, "ROT8"},             {TILE_ROT8_HEAVY, "ROT8_HEAVY"}, {TILE_DEBUG, "DEBUG_GRID"},
    {TILE_DEBUG + 1, "DEBUG_CHECKER"}, {TILE_DEBUG + 2, "DEBUG_STRIPES"}, {TILE_DEBUG + 3, "DEBUG_PALETTE"},
    {TILE_DEBUG + 4, "DEBUG_ARROW"}, {TILE_DEBUG + 5, "DEBUG_ROT"},   {TILE_GALLERY, "GALLERY"},
    {MAPICON_FIRST, "MAP_ICON"},     {1024, "PLAYER_BODY"},           {1160, "PLAYER_DEAD"},
    {1200, "PLAYER_BODY_END"},       {1562, "BLOOD_DROP"},           {175, "LAVA"},
    {300, "WATER"},
    // The themes' materials and props.
    {TILE_TH_TARPLANKS, "TH_TARPLANKS"}, {TILE_TH_QUAYSTONE, "TH_QUAYSTONE"}, {TILE_TH_ROPEPOST, "TH_ROPEPOST"},
    {TILE_TH_CORRUGATED, "TH_CORRUGATED"}, {TILE_TH_PLASTER_RED, "TH_PLASTER_RED"}, {TILE_TH_PLASTER_OCHRE, "TH_PLASTER_OCHRE"},
    {TILE_TH_WALLPAPER, "TH_WALLPAPER"}, {TILE_TH_MARBLE, "TH_MARBLE"}, {TILE_TH_MOSAIC, "TH_MOSAIC"},
    {TILE_TH_MARBLE_TRIM, "TH_MARBLE_TRIM"}, {TILE_TH_OLDSTONE, "TH_OLDSTONE"}, {TILE_TH_LATTICE, "TH_LATTICE"},
    {TILE_TH_REDPILLAR, "TH_REDPILLAR"}, {TILE_TH_PLASTER_BLUE, "TH_PLASTER_BLUE"}, {TILE_TH_BATHTILES, "TH_BATHTILES"},
    {TILE_TH_BATHTILE_TRIM, "TH_BATHTILE_TRIM"}, {TILE_TH_STEAMWOOD, "TH_STEAMWOOD"}, {TILE_TH_PEBBLES, "TH_PEBBLES"},
    {TILE_TH_ROCKFACE, "TH_ROCKFACE"}, {TILE_TH_MINETIMBER, "TH_MINETIMBER"}, {TILE_TH_RAILS, "TH_RAILS"},
    {TILE_TH_CONCRETE, "TH_CONCRETE"}, {TILE_TH_HAZARDMETAL, "TH_HAZARDMETAL"}, {TILE_TH_HAZARD_TRIM, "TH_HAZARD_TRIM"},
    {TILE_TH_OILWATER, "TH_OILWATER"}, {TILE_TH_BIGBLOCKS, "TH_BIGBLOCKS"}, {TILE_TH_IRONDOOR, "TH_IRONDOOR"},
    {TILE_TH_BARK, "TH_BARK"}, {TILE_TH_MOSS, "TH_MOSS"}, {TILE_TH_LEAFLITTER, "TH_LEAFLITTER"},
    {TILE_TH_EARTHPATH, "TH_EARTHPATH"}, {TILE_TH_NETRACK, "TH_NETRACK"}, {TILE_TH_BOLLARD, "TH_BOLLARD"},
    {TILE_TH_BENCH, "TH_BENCH"}, {TILE_TH_SHRINELAMP, "TH_SHRINELAMP"}, {TILE_TH_BUCKET, "TH_BUCKET"},
    {TILE_TH_MINECART, "TH_MINECART"}, {TILE_TH_OILLANTERN, "TH_OILLANTERN"}, {TILE_TH_TREE, "TH_TREE"},
    {TILE_TH_TORPEDO, "TH_TORPEDO"}, {TILE_TH_CANNON, "TH_CANNON"},
};

// Tiles the game gives a meaning to: characters, pickups, keys and locks, markers.
const namedtile game[] = {
    {800, "HORNET"},          {820, "SKULL"},           {1300, "SERP"},           {1367, "SKEL"},
    {1400, "COOLIE"},         {1469, "GORO"},           {1580, "RIPPER"},         {1765, "GOLD_SKELKEY"},
    {1766, "BLUE_KEY"},       {1767, "BLUE_CARD"},      {1768, "BLUE_STAT"},      {1769, "SILVER_SKELKEY"},
    {1770, "RED_KEY"},        {1771, "RED_CARD"},       {1772, "RED_STAT"},       {1773, "BRONZE_SKELKEY"},
    {1774, "GREEN_KEY"},      {1775, "GREEN_CARD"},     {1776, "GREEN_STAT"},     {1777, "RED_SKELKEY"},
    {1778, "YELLOW_KEY"},     {1779, "YELLOW_CARD"},    {1780, "YELLOW_STAT"},    {1782, "FLY"},
    {1793, "ICON_STAR"},      {1794, "ICON_SHOTGUN"},   {1796, "ICON_LG_ROCKET"}, {1797, "ICON_UZI"},
    {1799, "ICON_LG_UZI_AMMO"}, {1800, "ICON_MICRO_BATTERY"}, {1801, "ICON_CRATE"}, {1802, "ICON_SM_MEDKIT"},
    {1803, "ICON_MEDKIT"},    {1804, "ICON_SMOKE_BOMB"}, {1805, "ICON_FLASH_BOMB"}, {1807, "ICON_UZIFLOOR"},
    {1808, "ICON_CHEM_BOMB"}, {1809, "ICON_NUKE"},      {1810, "ICON_BOOSTER"},   {1811, "ICON_RAIL_GUN"},
    {1812, "ICON_RAIL_AMMO"}, {1813, "ICON_REPAIR_KIT"}, {1814, "ICON_GUARD_HEAD"}, {1817, "ICON_GRENADE_LAUNCHER"},
    {1818, "ICON_MICRO_GUN"}, {1819, "ICON_HEAT_CARD"}, {1820, "ICON_HEART_LG_AMMO"}, {1823, "ICON_LG_SHOTSHELL"},
    {1824, "ICON_HEART"},     {1829, "ICON_CALTROPS"},  {1831, "ICON_LG_GRENADE"}, {1837, "ICON_ENVIRON_SUIT"},
    {1842, "ICON_LG_MINE"},   {1843, "ICON_ROCKET"},    {1846, "SKEL_LOCKED"},    {1847, "SKEL_UNLOCKED"},
    {1850, "RAMCARD_LOCKED"}, {1851, "RAMCARD_UNLOCKED"}, {1852, "CARD_LOCKED"},  {1853, "CARD_UNLOCKED"},
    {1880, "SPELL"},          {1900, "TRACK_SPRITE"},   {TILE_MARKER, "ST1"},     {2308, "ST2"},
    {2309, "ST_QUICK_JUMP"},  {2310, "ST_QUICK_JUMP_DOWN"}, {2311, "ST_QUICK_SUPER_JUMP"}, {2312, "ST_QUICK_SCAN"},
    {2313, "ST_QUICK_EXIT"},  {2314, "ST_QUICK_OPERATE"}, {2315, "ST_QUICK_DUCK"}, {2316, "ST_QUICK_DEFEND"},
    {2355, "LAVA_BOSS"},      {2356, "FAF_MIRROR_PIC"}, {2357, "FAF_MIRROR_PIC2"}, {3030, "ICON_ARMOR"},
    {3031, "ICON_NIGHT_VISION"}, {3035, "ICON_GUARD_AMMO"}, {3054, "ICON_RING_AMMO"}, {3058, "ICON_NAPALM_AMMO"},
    {3059, "ICON_GRENADE"},   {4096, "NINJA_RUN"},      {4277, "GHOST"},          {341, "FAF_PLACE_MIRROR_PIC"},
    {342, "FAF_PLACE_MIRROR_PIC2"}, {340, "MIRROR_OVER"}, {1822, "ICON_AUTORIOT"}, {2440, "RED_COIN"},
    {2450, "YELLOW_COIN"},    {2460, "GREEN_COIN"},     {2520, "ICON_FLAG"},
    {2326, "CROSSHAIR"},
    {2375, "FRAG_NAME_CELL"}, {2376, "FRAG_KILLS_CELL"}, {2920, "FRAG_BAR"},
    {2366, "MENU_MAIN_TITLE"},   {2427, "MENU_TITLE_BAR"},   {2816, "MENU_BUTTON_OFF"},  {2817, "MENU_BUTTON_ON"},
    {2827, "MENU_TITLE"},        {2833, "MENU_OPTIONS_TITLE"}, {2846, "MENU_SLIDER_LEFT"}, {2847, "MENU_SLIDER_MIDDLE"},
    {2848, "MENU_SLIDER_RIGHT"}, {2849, "MENU_SLIDER_KNOB"}, {2870, "MENU_CURSOR"},      {2915, "MENU_LOAD_TITLE"},
    {2916, "MENU_SAVE_TITLE"},
    {1854, "CARD_USED"},      {795, "GENERATOR_HUM"},   {7900, "GORE_WALL"},      {5990, "GORE_WALL_MILD"},
    {7902, "GORE_FLOOR"},     {5991, "GORE_FLOOR_MILD"},
};

} // namespace

// Gathers the names in a map keyed by tile number, then prints it. The order of the steps sets
// which name wins: border and compass names replace a game name on the same number, while a drawn
// tile takes a showcase name only if its number is still free.
std::string namesfile()
{
    std::map<int, std::string> names;
    for (const namedtile &t : game) names[t.tile] = t.name;
    // Reads entries 0 to 37, so BORDER_TILES must hold at least 38. The names follow the place in
    // that array, not the tile number, so reordering it renames the tiles.
    for (int i = 0; i < 38; i++) names[BORDER_TILES[i]] = "BORDER_" + std::to_string(i);
    // Twelve consecutive tiles, 2380 as COMPASS_0 up to 2391 as COMPASS_11.
    for (int i = 0; i < 12; i++) names[2380 + i] = "COMPASS_" + std::to_string(i);
    // The drawn tiles: a named one keeps its name, a frame or rotation after a named first tile is numbered on it.
    std::map<int, std::string> base;
    // Kept apart from the names map so that frames are counted from showcase tiles alone. If the
    // game's names were mixed in, a drawn frame following one of them would be numbered after it.
    for (const namedtile &t : showcase) base[t.tile] = t.name;
    // Only the tile numbers matter here. A showcase row whose own tile is not in this list gets no
    // line, yet it still serves as the base for drawn tiles after it.
    for (auto &[n, tile] : sampletiles()) {
        // The game, border or compass name stands, and a number that occurs twice in the list is
        // handled once.
        if (names.count(n)) continue;
        // upper_bound finds the first showcase tile above n, so the entry before it is the nearest
        // one at or below n. If there is none before it, the tile is left out of the file, and
        // stepping back from begin() would be undefined.
        auto it = base.upper_bound(n);
        if (it == base.begin()) continue;
        --it;
        // An exact match keeps the plain name, otherwise the offset is added: a drawn tile 1165
        // whose nearest row is 1160, PLAYER_DEAD, becomes PLAYER_DEAD_5. The distance has no
        // limit, so a newly drawn group without its own showcase row is numbered on from the group
        // before it.
        names[n] = it->first == n ? it->second : it->second + "_" + std::to_string(n - it->first);
    }
    std::string text = "// Tile names for the editor: one #define NAME number a line.\n"
                       "// Written by ksvdata with the sample data set.\n\n";
    // With a four-digit number there is room for a name of 81 characters. snprintf would cut a
    // longer one and lose the line feed, running the next #define on to the same line.
    char line[96];
    // The map yields ascending tile numbers, one line each, so the order of rows in the tables has
    // no effect on the file.
    for (auto &[n, name] : names) {
        std::snprintf(line, sizeof(line), "#define %s %d\n", name.c_str(), n);
        text += line;
    }
    return text;
}

} // namespace fixtures
