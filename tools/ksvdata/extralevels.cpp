// Levels 21-28 of the level table, each written as a plan on the level builder: two compact levels, four
// death-match arenas and two capture-the-flag fields.
#include <algorithm>
#include <array>
#include <vector>

#include <cmath>

#include "artcore.h"
#include "levelbuilder.h"
#include "levelgen.h"
#include "levelgroups.h"
#include "sampledata.h"
#include "themes.h"

namespace fixtures {

namespace {

constexpr int32_t U = 1024; // the grid the arenas are laid out on

// The townsfolk and machines of the game's world, by their map pictures; and items the shared names lack.
enum : int16_t {
    PACHINKO_LIGHT = 623, TRASH_CAN = 2540, MECHANIC_GIRL = 4590, CAR_GIRL = 4594, SAILOR_GIRL = 4600,
    PRUNE_GIRL = 4604, PACHINKO1 = 4768, PACHINKO2 = 4792, PACHINKO3 = 4816, PACHINKO4 = 4840, TOILET_GIRL = 5023,
    WASH_GIRL = 5032,
};
enum : int16_t { UZI_FLOOR = 1807, NUKE = 1809, HEAT_CARD = 1819, FIREBALL_AMMO = 3035 };
// The key cards: the second picture of a key, the same key to its lock.
enum : int16_t { BLUE_CARD = 1767, RED_CARD = 1771, GREEN_CARD = 1775, YELLOW_CARD = 1779 };
constexpr int16_t LAVA_MONSTER = 2355;
// Marker kinds (the marker picture's hitag), as the game's marker set-up reads them.
enum : int16_t {
    SECT_CURRENT = 3, CEILING_PAN = 21, WALL_PAN_SPEED = 23, SECT_MATCH = 28, CLIMB_MARKER = 30,
    SECT_ACTOR_BLOCK = 38, FIREBALL_TRAP = 43, BOLT_TRAP = 44, DONT_COPY_PALETTE = 47, LAVA_ERUPT = 56, EXPLODING_CEIL_FLOOR = 57, SPEAR_TRAP = 63, DEMO_CAMERA = 66, SPAWN_SPOT = 69,
    SECT_DAMAGE = 82, SLIDE_SECTOR = 135, TRIGGER_SECTOR = 140, DELETE_SPRITE = 141, SECT_CHANGOR = 146,
    SPAWN_ITEMS = 149, STOP_SOUND_SPOT = 150, PARALLAX_LEVEL = 46, PLAX_GLOB_Z_ADJUST = 90, FLOOR_Z_ADJUST = 98,
    WALL_DONT_STICK = 148, FLOOR_SLOPE_DONT_DRAW = 99,
};
// The boiler house's match, its ambient hiss (ambient number) and that hiss's sound.
constexpr int16_t TRAPS = 60, SILENCE = 61;
// A sound spot (marker 134): its first sound in the x and y offsets (the set-up copies its angle there); with
// SPOT_FOLLOW it keeps playing until a stop spot silences it. The alarm is the warning sound.
constexpr int16_t SOUND_SPOT = 134, SPOT_FOLLOW = 0x80, ALARM_SOUND = 486;
// A spawn-items marker's clip distance names what it spawns: 59 a small medkit.
constexpr uint8_t SPAWN_SMALL_MEDKIT = 59;

// The markers of the network starts, as the game reads them: hitag 42 a death-match start, 48 a cooperative
// one, lotag the player slot 0..7.
constexpr int16_t START_MARKER = 2307, START_MULTI = 42, START_COOP = 48;
// A flag: its palette is its team's colour (a player's body wears palette 16 + its colour), and the sector it
// stands in becomes that team's scoring sector when the level is set up. hitag 1003: carried, it never blows up.
constexpr int16_t FLAG = 2520, FLAG_NO_DETONATE = 1003;
// Sprite extra bit: the thing appears only in a network game that is not cooperative.
constexpr int16_t NET_ONLY = 0x200;

// ---- The fight levels' own pictures --------------------------------------------------------------
// A banner and a floor disc for each of four emblems (a ring, a square, a triangle, a diamond), painted in the
// palette's blue ramp: the player colour palettes (16 + colour) recolour exactly that ramp, so one picture
// takes the colour of whichever team or corner its sprite's palette names, the same colour the players of
// that team wear. The emblems keep the corners apart for whoever does not tell the colours apart.
enum : int16_t { TILE_XL_BANNER = 7400, TILE_XL_DISC = 7404, TILE_XL_END = 7408 };

// Whether (x, y) lies in emblem e drawn round (cx, cy) with size r.
bool inemblem(int e, float x, float y, float cx, float cy, float r)
{
    const float dx = x - cx, dy = y - cy;
    switch (e) {
    case 0: return std::hypot(dx, dy) < r && std::hypot(dx, dy) > r * 0.55f;
    case 1: return std::fabs(dx) < r * 0.8f && std::fabs(dy) < r * 0.8f;
    case 2: return dy < r * 0.7f && dy > -r && std::fabs(dx) < (dy + r) * 0.58f;
    default: return std::fabs(dx) + std::fabs(dy) < r;
    }
}

// A banner on its pole, in the blue ramp, its emblem in white on a darker field; colour 255 round it.
Canvas teambanner(int e)
{
    Canvas cv(32, 64, 255);
    const uint8_t cloth = rampcolour(RAMP_BLUE, 0.45f), dark = rampcolour(RAMP_BLUE, 0.15f),
                  field = rampcolour(RAMP_BLUE, 0.3f), white = rampcolour(RAMP_GREY, 0.95f),
                  pole = rampcolour(RAMP_BROWN, 0.3f);
    for (int x = 0; x < 32; x++) cv.rect(x, 0, x + 1, 3, pole);
    for (int x = 3; x < 29; x++)
        for (int y = 3; y < 58 - (x > 10 && x < 21 ? 6 : 0); y++) cv.set(x, y, (x == 3 || x == 28 || y == 3) ? dark : cloth);
    for (int y = 12; y < 38; y++)
        for (int x = 6; x < 26; x++) {
            const bool in = inemblem(e, x + 0.5f, y + 0.5f, 16.0f, 25.0f, 8.5f);
            cv.set(x, y, in ? white : field);
        }
    return cv;
}

// A floor disc: a broad coloured ring with the emblem in the middle, white edged; colour 255 outside.
Canvas teamdisc(int e)
{
    Canvas cv(64, 64, 255);
    const uint8_t ring = rampcolour(RAMP_BLUE, 0.4f), inner = rampcolour(RAMP_BLUE, 0.2f),
                  white = rampcolour(RAMP_GREY, 0.9f);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const float d = std::hypot(x + 0.5f - 32.0f, y + 0.5f - 32.0f);
            if (d >= 31.5f) continue;
            if (d >= 29.0f || (d >= 21.0f && d < 23.0f)) cv.set(x, y, white);
            else if (d >= 23.0f) cv.set(x, y, ring);
            else cv.set(x, y, inemblem(e, x + 0.5f, y + 0.5f, 32.0f, 32.0f, 13.0f) ? ring : inner);
        }
    return cv;
}

// The colours the pictures are shown in: the players' palettes of the menu's red, blue and green, and the gold
// one past them; a neutral grey for what belongs to nobody.
constexpr uint8_t PAL_RED = 19, PAL_BLUE = 23, PAL_GREEN = 22, PAL_GOLD = 27, PAL_NEUTRAL = 17;

// A coloured banner on a wall (two texels a unit wider than the shared banner, as that one).
MapSprite &colourbanner(LevelBuilder &L, int32_t x, int32_t y, Side side, int emblem, uint8_t pal)
{
    MapSprite &b = L.wallpicture(x, y, side, (int16_t)(TILE_XL_BANNER + emblem));
    b.xrepeat = b.yrepeat = 64;
    b.pal = pal;
    return b;
}

// A coloured disc flat on the floor, `size` units across.
MapSprite &colourdisc(LevelBuilder &L, int32_t x, int32_t y, int emblem, uint8_t pal, int32_t size)
{
    MapSprite &d = L.thing(x, y, (int16_t)(TILE_XL_DISC + emblem));
    d.cstat = 0x20;
    d.xrepeat = d.yrepeat = (uint8_t)(size * 4 / 64);
    d.pal = pal;
    return d;
}

struct Spot {
    int32_t x, y;
    int16_t ang;
};

// Spreads the eight network start spots over the arena: the builder set them in two rows behind the single
// player's start, which suits a cooperative game but not a fight. Both markers of slot n move to spots[n].
void spreadstarts(LevelPlan &plan, const LevelBuilder &L, const std::array<Spot, 8> &spots)
{
    plan.starts.clear();
    for (int n = 0; n < 8; n++) {
        const Spot &s = spots[(size_t)n];
        const int a = L.areaat(s.x, s.y);
        plan.starts.push_back({s.x, s.y, a});
    }
    for (int i = 0; i < plan.map.numsprites(); i++) {
        MapSprite &m = plan.map.sprite(i);
        if (m.picnum != START_MARKER || (m.hitag != START_MULTI && m.hitag != START_COOP) || m.lotag < 0 || m.lotag > 7)
            continue;
        const Spot &s = spots[(size_t)m.lotag];
        const PlanSpot &p = plan.starts[(size_t)m.lotag];
        m.x = s.x, m.y = s.y, m.ang = s.ang;
        m.z = plan.map.sector(p.sector).floorz;
        m.sectnum = (int16_t)p.sector;
    }
}

// A skeleton key's lock (keys 5..8: gold, silver, bronze, red) on a wall near its door: the lock picture in the
// key's palette. The builder's locks are for the four coloured keys; the plan's lock entry is added by the caller
// once the plan is finished.
constexpr int16_t KEY_LOCK = 1846, LOCK_DOOR = 29, GOLD_SKELETON_KEY = 1765, SILVER_SKELETON_KEY = 1769,
                BRONZE_SKELETON_KEY = 1773, RED_SKELETON_KEY = 1777;
MapSprite &skeletonlock(LevelBuilder &L, int32_t x, int32_t y, Side side, int16_t key)
{
    static const uint8_t pal[4] = {20, 17, 24, 25};
    MapSprite &l = L.wallpicture(x, y, side, KEY_LOCK);
    l.lotag = LOCK_DOOR;
    l.hitag = key;
    l.pal = pal[key - 5];
    return l;
}

// A team's flag on the floor (only in network fights).
void flag(LevelBuilder &L, int32_t x, int32_t y, uint8_t pal, bool detonates)
{
    MapSprite &f = L.thing(x, y, FLAG);
    f.pal = pal;
    f.extra = NET_ONLY;
    if (!detonates) f.hitag = FLAG_NO_DETONATE;
}

// ---- Level 21: Shanghai Shipwreck ------------------------------------------------------------
// A wreckers' village on the dunes above the beach, its huts, net lofts, boat sheds and salvage yards laid out by the
// generator on two storeys (the signal tower's reached by the lift), the ship's red key card salvaged deep in the
// lower village. Its east huts open on to the beach at dusk with the sea lapping in; through the torn hull door lies
// the wrecked freighter's hold, the cargo lift up to the tilted deck (a hidden cabin beside it with the silver key),
// and the red door aft to the bridge with the exit and the captain's strong room under it.
LevelPlan shore()
{
    LevelBuilder L;
    const Look beach{TILE_RUBBLE_MOSS, TILE_SAND, 0, 6, true, TILE_STONE_TRIM};
    const Look sea{TILE_RUBBLE, (int16_t)TILE_ANIM_WATER, 0, 8, true, TILE_STONE_TRIM};
    const Look hold{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL, 16, false, TILE_METAL_TRIM};
    const Look deck{TILE_METAL, TILE_PLANKS_DARK, 0, 4, true, TILE_METAL_TRIM};
    const Look cabin{TILE_BOARDS, TILE_PLANKS, TILE_BOARDS_GREY, 22};
    const Look bridge{TILE_BOARDS_GREY, TILE_FLOORGRATE, TILE_METAL, 8, false, TILE_BEAM};

    GenSpec g = westgrid(21, 21, {.east = 0, .north = -4096}, 1, 212);
    g.foes = {NINJA, NINJA_CRAWLER, GIRL_NINJA, NINJA, GHOST, RIPPER, HORNET};
    g.weapons = {SHOTGUN, UZI, GRENADE_LAUNCHER};
    g.ammo = {SHELLS, UZI_AMMO, GRENADES};
    g.treasure = {ARMOR, MEDKIT, REPAIR_KIT, NIGHT_VISION, SHELLS, SMALL_MEDKIT};
    g.names = {"wreckers' hut", "net loft", "boat shed", "salvage yard", "dune path", "fish drying racks",
               "smugglers' cellar", "rope store", "lamp room", "bait shed", "cannery", "signal tower", "driftwood camp",
               "tide chapel", "tar kettle yard", "lookout", "sail store", "beachcombers' den"};
    const GenLevel gen = generate(L, g);
    const Rect village = gen.bounds[(size_t)g.exitcell];

    // Steps cut in the dune lead down from the village's last hut to the beach.
    const Look dune{TILE_RUBBLE_MOSS, TILE_SAND, 0, 10, true, TILE_STONE_TRIM};
    const int32_t villagez = L.area(gen.area[(size_t)g.exitcell]).floorz;
    L.stairs({0, 2304, 1024, 3328}, Side::West, 8, 0, villagez, -192 * PX, dune);
    L.room("beach", {1024, 0, 6144, 4096}, 0, -192 * PX, beach);
    L.pool("surf", {1024, 4096, 5120, 6144}, 0, -192 * PX, 48, sea);
    L.door({6144, 1536, 6400, 2560}, 0, -96 * PX);
    L.room("hold", {6400, 0, 11264, 4096}, 0, -160 * PX, hold);
    L.lift({10240, -1024, 11264, 0}, 0, -64 * PX, -192 * PX, Side::East, 211);
    L.room("deck", {7168, -5120, 11264, -1024}, -64 * PX, -224 * PX, deck);
    const int hidden = L.room("cabin", {6144, -4096, 7168, -3072}, -64 * PX, -144 * PX, cabin);
    const int reddoor = L.door({11264, 1536, 11520, 2560}, 0, -96 * PX, 1);
    L.room("bridge", {11520, 0, 14336, 4096}, 0, -128 * PX, bridge);
    // The captain's strong room under the bridge, shut with the silver skeleton key hidden in the cabin.
    const int strongdoor = L.door({12416, 4096, 13440, 4352}, 0, -96 * PX, 6);
    L.room("strong room", {11904, 4352, 13952, 6144}, 0, -112 * PX, cabin);
    L.secret(hidden);

    // One guard walks the beach; the walking bomb waits in the hold.
    L.enemy(7936, 3328, COOLIE, 1024, 3);
    L.enemy(4608, 1024, NINJA, 1024, 1);
    L.enemy(8704, 1024, NINJA, 1024);
    L.enemy(9728, 3072, NINJA_CRAWLER, 1024, 2);
    L.enemy(8448, -3072, NINJA, 0);
    L.enemy(10240, -4352, HORNET, 512, 1);
    L.enemy(13056, 1024, GIRL_NINJA, 1024);
    L.enemy(13312, 3072, NINJA, 1024, 2);
    // The wreck's survivors: a sailor on the deck, an old woman gathering driftwood on the beach.
    L.thing(8192, -1792, SAILOR_GIRL, 1536);
    L.thing(2048, 3584, PRUNE_GIRL, 0);

    L.item(3584, 3072, SHELLS);
    L.item(5120, 3584, SMALL_MEDKIT);
    L.item(7168, 3584, UZI_AMMO);
    L.item(7680, -2048, GRENADES);
    L.item(6656, -3584, ARMOR);
    L.item(6656, -3328, REPAIR_KIT);
    L.item(12032, 3584, MEDKIT);

    L.key(6656, -3712, 6).picnum = SILVER_SKELETON_KEY;
    const MapSprite stronglock = skeletonlock(L, 12032, 4096, Side::South, 6);
    L.item(12416, 5632, SHELLS);
    L.item(13440, 5632, SMALL_MEDKIT);
    L.lock(11264, 1024, Side::East, reddoor);

    L.wallpicture(8832, 4096, Side::South, TILE_LV_BANNER);
    L.wallpicture(9216, -5120, Side::North, TILE_LV_BANNER);
    for (int k = 0; k < 3; k++) L.thing(7040 + 768 * k, 512, CRATE);
    L.thing(10752, 3584, BARREL);
    L.thing(5632, 640, BUSH);
    L.thing(5632, 3456, BUSH);
    // The wreck's own lights: the hold dark but for a lamp swinging over its cargo, the bridge's lamp flickering.
    L.thing(9472, 3712, TILE_TH_OILLANTERN);
    L.thing(12928, 512, TILE_TH_OILLANTERN);

    L.exitswitch(13824, 2048, Side::East);

    // The sea: the surf runs east along the shore and keeps its own colour on what swims in it.
    MapSprite &current = L.marker(1536, 5888, SECT_CURRENT, 4);
    current.ang = 0;
    L.marker(3584, 5888, DONT_COPY_PALETTE);
    // The beach's sky is one tile drawn once round the horizon (the marker's kind 0: not the two tiles the old beach
    // had), thrown things fly far above the beach, and the sand takes the feet.
    L.marker(5632, 1024, PARALLAX_LEVEL, 0);
    L.marker(5632, 1280, PLAX_GLOB_Z_ADJUST, 16384);
    L.marker(5632, 1536, FLOOR_Z_ADJUST, 4);
    // Nothing thrown sticks to the hold's oily hull plates.
    L.marker(8704, 3840, WALL_DONT_STICK).ang = 512;

    // Down from the village on to the beach, into the hold, up to the deck and its hidden cabin, back down through
    // the red door to the bridge, the strong room and the exit.
    L.walk(village.x1 - 256, 2816);
    L.walk(1536, 2816);
    L.walk(3584, 3072);
    L.walk(5632, 2048);
    L.use(6272, 2048);
    L.walk(7168, 2048);
    L.fight(8704, 2048);
    L.walk(10752, 1024);
    L.walk(10752, -512);
    L.use(11256, -512);
    L.wait(10752, -512, 200);
    L.walk(10752, -1536);
    L.fight(8704, -3072);
    L.walk(7680, -3584);
    L.walk(6656, -3584);
    L.walk(7680, -3584);
    L.walk(10752, -2048);
    L.walk(10752, -512);
    L.walk(10752, 1024);
    L.use(11256, 1024);
    L.walk(10752, 2048);
    L.use(11392, 2048);
    L.walk(12288, 2048);
    L.fight(13056, 2048);
    L.walk(12032, 3584);
    L.use(12032, 4088);
    L.walk(12928, 3584);
    L.use(12928, 4224);
    L.walk(12928, 5120);
    L.walk(12928, 3584);
    L.walk(13568, 2048);
    L.use(14328, 2048);
    LevelPlan p = L.finish("$shore.map");
    p.locks.push_back({6, strongdoor, {stronglock.x, stronglock.y, L.areaat(stronglock.x, stronglock.y)}});
    // The red key salvaged in the village is the ship's key card: the card picture opens the same lock as the key.
    for (int i = 0; i < p.map.numsprites(); i++)
        if (p.map.sprite(i).picnum == keypicture(1)) p.map.sprite(i).picnum = RED_CARD;
    return p;
}

// ---- Level 22: Auto Maul ---------------------------------------------------------------------
// The back streets of the motor quarter, their tyre shops, paint shops, showrooms and service bays laid out by the
// generator on two storeys (the rooftop parking reached by the lift), the red key to the mall's service gate deep in
// the lower quarter. Through the gate: the car park, the shopping hall with its fountain, the escalator steps and
// the service lift up to the gallery of shops (the blue key, a stock room behind), and the blue door to the garage
// with the exit; south of the car park the boiler house behind the green card.
LevelPlan automaul()
{
    LevelBuilder L;
    GenSpec g = westgrid(22, 22, {.east = -3072, .north = -5120}, 1, 222);
    g.foes = {NINJA, NINJA_CRAWLER, GIRL_NINJA, NINJA, GHOST, RIPPER, HORNET};
    g.weapons = {SHOTGUN, UZI, GRENADE_LAUNCHER};
    g.ammo = {SHELLS, UZI_AMMO, GRENADES};
    g.treasure = {ARMOR, MEDKIT, REPAIR_KIT, NIGHT_VISION, UZI_AMMO, SMALL_MEDKIT};
    g.names = {"loading bay", "tyre shop", "paint shop", "showroom", "parts store", "service bay", "car wash",
               "staff canteen", "security office", "ramp", "fuel depot", "back alley", "repair pit", "wrecking yard",
               "tool room", "rooftop parking", "ticket booth", "lube bay"};
    const GenLevel gen = generate(L, g);
    const Rect quarter = gen.bounds[(size_t)g.exitcell];
    const int32_t quarterz = L.area(gen.area[(size_t)g.exitcell]).floorz;

    // A ramp of steps down from the quarter's last bay to the service street, and the red gate into the car park.
    const Look street{TILE_TH_CORRUGATED, TILE_TH_CONCRETE, 0, 12, true, TILE_TH_HAZARD_TRIM};
    L.stairs({-3072, 1280, -2048, 2304}, Side::West, 8, 0, quarterz, -192 * PX, street);
    L.room("service street", {-2048, 0, -256, 4096}, 0, -192 * PX, street);
    const int gate = L.door({-256, 1536, 0, 2560}, 0, -96 * PX, 1);
    L.lock(-256, 1024, Side::East, gate);
    L.thing(-1280, 3584, BARREL);
    L.thing(-1792, 3584, BARREL);
    const Look park{TILE_BRICK, TILE_GRAVEL, 0, 4, true, TILE_BRICK_TRIM};
    const Look hall{TILE_PLASTER, TILE_FLOORTILES, TILE_CEILSTRIPS, 2, false, TILE_PLASTER_TRIM};
    const Look fountain{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, TILE_CEILSTRIPS, 4, false, TILE_STONE_TRIM};
    const Look escalator{TILE_METAL, TILE_DIAMONDPLATE, TILE_CEILSTRIPS, 6, false, TILE_LV_STEP};
    const Look gallery{TILE_SHOJI, TILE_FLOORTILES_TERRA, TILE_CEILPLASTER, 10, false, TILE_BEAM};
    const Look stock{TILE_BOARDS_GREY, TILE_EARTH, TILE_BOARDS, 24};
    const Look garage{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL, 14, false, TILE_METAL_TRIM};
    const Look parlour{TILE_LV_PANEL, TILE_FLOORTILES_TERRA, TILE_CEILSTRIPS, 0, false, TILE_PLASTER_TRIM};
    const Look vault{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL, 18, false, TILE_METAL_TRIM};

    L.room("car park", {0, 0, 6144, 4096}, 0, -192 * PX, park);
    L.door({6144, 1536, 6400, 2560}, 0, -96 * PX);
    L.room("shopping hall", {6400, -2048, 12288, 4096}, 0, -192 * PX, hall);
    L.pool("fountain", {8192, 4096, 10240, 6144}, 0, -192 * PX, 32, fountain);
    L.room("pachinko parlour", {10240, 4096, 12288, 6144}, 0, -128 * PX, parlour);
    L.stairs({7168, -4096, 8192, -2048}, Side::North, 4, 0, -48 * PX, -192 * PX, escalator);
    L.room("gallery", {6400, -7168, 12288, -4096}, -48 * PX, -192 * PX, gallery);
    L.lift({11264, -4096, 12288, -2048}, 0, -48 * PX, -192 * PX, Side::East, 221);
    const int hidden = L.room("stock room", {5376, -6144, 6400, -5120}, -48 * PX, -128 * PX, stock);
    const int bluedoor = L.door({12288, 512, 12544, 1536}, 0, -96 * PX, 2);
    L.room("garage", {12544, -512, 16384, 3072}, 0, -128 * PX, garage);
    // The manager's vault behind the garage, shut with the gold skeleton key from the stock room.
    const int vaultdoor = L.door({14080, -768, 15104, -512}, 0, -96 * PX, 5);
    L.room("vault", {13568, -3072, 15616, -768}, 0, -112 * PX, vault);
    // And the bronze key found in the vault opens the cash room off the garage.
    const int cashdoor = L.door({13824, 3072, 14848, 3328}, 0, -96 * PX, 7);
    L.room("cash room", {13568, 3328, 15104, 4608}, 0, -112 * PX, vault);
    // The boiler house south of the car park, behind the green card: a lava pit with its monster, bubbling slag
    // floors, a trip plate that springs the traps; west the yellow-card workshop with the red skeleton key, south
    // the red skeleton key's control room.
    // Sooty old brick, apart from the car park's red brick next door.
    const Look boiler{TILE_BRICK_OLD, TILE_DIAMONDPLATE, TILE_METAL, 12, false, TILE_METAL_TRIM};
    const Look lava{TILE_BRICK_OLD, (int16_t)TILE_ANIM_LAVA, TILE_METAL, -8, false, TILE_STONE_TRIM};
    const Look slag{TILE_BRICK_OLD, TILE_RUBBLE, TILE_METAL, 6, false, TILE_METAL_TRIM};
    const int greendoor = L.door({2560, 4096, 3584, 4352}, 0, -96 * PX, 3);
    const int furnace = L.room("boiler house", {0, 4352, 6144, 7168}, 0, -192 * PX, boiler);
    const int yellowdoor = L.door({-256, 5376, 0, 6400}, 0, -96 * PX, 4);
    const int workshop = L.room("workshop", {-3072, 4352, -256, 7168}, 0, -128 * PX, garage);
    const int reddoor = L.door({2560, 7168, 3584, 7424}, 0, -96 * PX, 8);
    const int control = L.room("control room", {1536, 7424, 4608, 9216}, 0, -112 * PX, vault);
    const int pit = L.island(furnace, "lava pit", LevelBuilder::outline({4352, 5376, 5632, 6656}), 24 * PX, -192 * PX, lava);
    const int slag1 = L.island(furnace, "slag floor", LevelBuilder::outline({768, 6528, 1536, 6912}), 0, -192 * PX, slag);
    const int slag2 = L.island(furnace, "slag vent", LevelBuilder::outline({1792, 6528, 2304, 6912}), 0, -192 * PX, slag);
    const int slag3 = L.island(furnace, "slag pool", LevelBuilder::outline({4608, 4608, 5632, 5120}), 0, -192 * PX, slag);
    const int plate = L.island(furnace, "trip plate", LevelBuilder::outline({2688, 5888, 3456, 6400}), 0, -192 * PX, slag);
    const int cracked = L.island(furnace, "cracked slab", LevelBuilder::outline({384, 4608, 1152, 5120}), 0, -192 * PX, slag);
    const int conveyor = L.island(0, "conveyor", LevelBuilder::outline({2048, 256, 4096, 768}), 0, -192 * PX, escalator);

    L.secret(hidden);

    // The car park is where the player comes in: the enemies are inside the mall.
    L.enemy(7680, -512, NINJA, 1024, 3);
    L.enemy(8448, 1024, NINJA, 1024);
    L.enemy(10752, 2816, SKELETON, 1024, 1);
    L.enemy(9728, -1024, NINJA_CRAWLER, 1024, 2);
    L.enemy(9728, -5632, GIRL_NINJA, 512);
    L.enemy(11264, -6400, GHOST, 512, 2);
    L.enemy(14080, 1280, GORO, 1024);
    L.enemy(15360, 256, NINJA, 1024, 1);
    // The mall's own people and machines: a row of pachinko machines under their light, the shop girls on the
    // gallery, the mechanic and the car girl in the garage, a bin in the car park.
    const int16_t machines[4] = {PACHINKO1, PACHINKO2, PACHINKO3, PACHINKO4};
    for (int k = 0; k < 4; k++) L.thing(10624 + 480 * k, 5760, machines[k], 1536);
    L.thing(11264, 4864, PACHINKO_LIGHT);
    L.thing(8192, -4864, WASH_GIRL, 512);
    L.thing(11264, -5632, TOILET_GIRL, 1024);
    L.thing(13824, 2560, MECHANIC_GIRL, 1024);
    L.thing(15616, 1792, CAR_GIRL, 1024);
    L.thing(5632, 3584, TRASH_CAN);

    L.item(3584, 1024, UZI);
    L.item(3584, 3072, UZI_AMMO);
    L.item(7168, 3584, SMALL_MEDKIT);
    L.item(7168, -1536, MINES);
    L.item(8704, -6400, RAILGUN);
    L.item(8960, -6400, RAIL_AMMO);
    L.item(5888, -5632, ARMOR);
    L.item(5888, -5376, FLASH_BOMB);
    L.item(13056, 2560, MEDKIT);
    // The gun shop on the gallery and spare rounds by the lift and the blue door: the garage's guard takes more
    // than the car park's Uzi rounds.
    L.item(11776, -1536, UZI_AMMO);
    L.item(10240, -6144, SHOTGUN);
    L.item(7168, -5632, SHELLS);
    L.item(11776, 2048, SHELLS);

    L.key(10240, -6400, 2).picnum = BLUE_CARD; // the mall's security card for the blue door
    L.key(5888, -5760, 5).picnum = GOLD_SKELETON_KEY;
    const MapSprite vaultlock = skeletonlock(L, 13824, -512, Side::North, 5);
    L.item(14080, -2560, RAIL_AMMO);
    L.item(15104, -2560, MEDKIT);
    L.item(15104, -1280, HEAT_CARD);
    L.key(13824, -2816, 7).picnum = BRONZE_SKELETON_KEY;
    const MapSprite cashlock = skeletonlock(L, 15360, 3072, Side::South, 7);
    L.item(14336, 4096, ARMOR);
    L.lock(12288, 2816, Side::East, bluedoor);

    // The boiler house's keys and locks, its monster and its machinery.
    L.key(7680, 2560, 3).picnum = GREEN_CARD;
    L.key(2048, 4864, 4).picnum = YELLOW_CARD;
    L.key(-1536, 5888, 8).picnum = RED_SKELETON_KEY;
    L.lock(2304, 4096, Side::South, greendoor);
    L.lock(0, 5120, Side::West, yellowdoor);
    const MapSprite redlock = skeletonlock(L, 2304, 7168, Side::South, 8);
    L.enemy(5120, 4736, LAVA_MONSTER, 1024);
    L.enemy(-2048, 6656, NINJA, 0, 1);
    L.enemy(3840, 8704, GIRL_NINJA, 1536, 4);
    L.item(-2560, 4864, UZI_AMMO);
    L.item(2048, 8704, MEDKIT);
    L.item(4096, 8704, ARMOR);
    // The lava: it burns, keeps the boiler house's walkers out, and erupts once somebody is inside.
    MapSprite &burn = L.markerin(pit, 4992, 6016, SECT_DAMAGE, 10);
    burn.extra = 0x40;
    L.markerin(pit, 4608, 5632, SECT_ACTOR_BLOCK);
    L.markerin(pit, 5376, 6400, LAVA_ERUPT).extra = 0x40;
    L.marker(1536, 5376, TRIGGER_SECTOR).xvel = 1;
    // Bubbling slag: a floor that heaves, a hood that breathes over the vent, a pool whose floor and hood both do.
    L.sectortags(slag1, 400, 0, 0);
    L.sectortags(slag2, 420, 0, 0);
    L.sectortags(slag3, 440, 0, 0);
    L.later([slag1, slag2, slag3](LevelPlan &pl) {
        pl.map.sector(slag1).hitag = 12;
        pl.map.sector(slag2).hitag = 16;
        pl.map.sector(slag3).hitag = 8;
    });
    // The trip plate springs the boiler house once: fire from the east wall, a bolt from the west, spears from
    // the south; the cracked slab bursts open, debris falls, the crate by the plate is gone, a spare medkit
    // appears, the boilers' hiss stops and the plate goes dark.
    L.sectortags(plate, 212, TRAPS, 0);
    L.markerin(plate, 3072, 6144, SECT_MATCH, TRAPS);
    MapSprite &fire = L.marker(6016, 6016, FIREBALL_TRAP, TRAPS);
    fire.ang = 1024;
    fire.z -= 48 * PX;
    MapSprite &bolt = L.marker(128, 6016, BOLT_TRAP, TRAPS);
    bolt.ang = 0;
    bolt.z -= 48 * PX;
    MapSprite &spear = L.marker(3072, 7040, SPEAR_TRAP, TRAPS);
    spear.ang = 1536;
    spear.z -= 16 * PX;
    L.markerin(cracked, 768, 4864, EXPLODING_CEIL_FLOOR, TRAPS);
    MapSprite &debris = L.marker(3072, 5504, SPAWN_SPOT, TRAPS);
    debris.z = -160 * PX;
    debris.xvel = 1;
    L.thing(3840, 6144, CRATE);
    L.marker(3840, 6144, DELETE_SPRITE, TRAPS);
    L.marker(3328, 5248, SPAWN_ITEMS, TRAPS).clipdist = SPAWN_SMALL_MEDKIT;
    MapSprite &change = L.markerin(plate, 2816, 6272, SECT_CHANGOR, TRAPS);
    change.ang = TILE_RUBBLE_MOSS;
    change.zvel = (int16_t)(8 << 8); // eight shades darker
    // The plate sounds the alarm over the boilers; entering the control room silences it.
    MapSprite &alarm = L.marker(5888, 4736, SOUND_SPOT, TRAPS);
    alarm.xoffset = (int8_t)(ALARM_SOUND & 0xFF);
    alarm.yoffset = (int8_t)(ALARM_SOUND >> 8);
    alarm.ang = ALARM_SOUND;
    alarm.extra = SPOT_FOLLOW;
    L.sectortags(control, 212, SILENCE, 0);
    L.marker(2048, 8960, STOP_SOUND_SPOT, SILENCE).xvel = TRAPS;
    // The camera the attract show looks through, over the boiler house.
    MapSprite &cam = L.marker(5760, 6784, DEMO_CAMERA);
    cam.ang = 1280;
    cam.z = -160 * PX;
    // The car park's conveyor carries whoever stands on it east; the gallery's ceiling drifts; the hall's north
    // wall pans its banner; a service ladder by the lift climbs to the gallery.
    MapSprite &belt = L.markerin(conveyor, 2176, 512, SLIDE_SECTOR, 6);
    belt.ang = 0;
    L.markerin(conveyor, 3968, 512, FLOOR_SLOPE_DONT_DRAW); // the belt is drawn level: the slide comes unseen
    MapSprite &cpan = L.marker(7168, -6912, CEILING_PAN, 2);
    cpan.ang = 512;
    MapSprite &wpan = L.marker(10240, -1920, WALL_PAN_SPEED, 2);
    wpan.ang = 1536;
    wpan.yvel = 0;
    MapSprite &ladder = L.marker(12160, -2432, CLIMB_MARKER);
    ladder.ang = 0;
    // The conveyor is a slippery ramp: its floor falls away from its north edge, and whoever steps on it slides.
    L.later([conveyor](LevelPlan &pl) {
        pl.map.sector(conveyor).floorstat |= 2;
        pl.map.sector(conveyor).floorheinum = 512;
    });
    L.sectortags(workshop, 115, 0, 0); // the workshop's walls are oily: nothing thrown sticks to them

    L.wallpicture(9216, -7168, Side::North, TILE_LV_BANNER);
    L.wallpicture(9216, -2048, Side::North, TILE_SIGN);
    for (int k = 0; k < 3; k++) L.thing(7296 + 1536 * k, 3456, PILLAR);
    L.thing(640, 640, BARREL);
    L.thing(640, 3456, BARREL);
    L.thing(15872, 2560, CRATE);

    L.exitswitch(15872, 1024, Side::East);

    // Down from the quarter to the service street, through the red gate, and the Uzi and its ammunition in the car
    // park first.
    L.walk(quarter.x1 - 256, 1792);
    L.walk(-2560, 1792);
    L.walk(-1024, 1024);
    L.use(-264, 1024);
    L.walk(-1024, 2048);
    L.use(-128, 2048);
    L.walk(1024, 2048);
    L.walk(3584, 1024);
    L.walk(3584, 3072);
    L.walk(5632, 2048);
    L.use(6272, 2048);
    L.walk(7168, 2048);
    L.fight(9216, 1024);
    L.walk(7680, 2560);
    L.walk(5632, 2048);
    L.walk(2304, 3584);
    L.use(2304, 4088);
    L.walk(3072, 3584);
    L.use(3072, 4224);
    L.walk(3072, 4736);
    // The monster is fought from the yellow card's place, west of the trip plate: the pilot's sidesteps across the
    // line to it run north and south there, not onto the plate (whose traps, sprung under a pilot dodging about on
    // it, fire along it). The fight's point far enough east that its reach leaves out the rooms behind the locked
    // doors.
    L.walk(2048, 4864);
    L.fight(5632, 4480);
    // The card reader is pressed from the south of the cracked slab: the slab stands as a block until it bursts.
    L.walk(192, 5632);
    L.use(8, 5120);
    L.walk(512, 5888);
    L.use(-128, 5888);
    L.walk(-1536, 5888);
    L.walk(512, 5888);
    L.walk(3072, 6144);
    L.walk(2304, 6784);
    L.use(2304, 7160);
    L.walk(3072, 6784);
    L.use(3072, 7296);
    L.walk(3072, 8320);
    L.walk(3072, 6784);
    L.walk(3072, 4736);
    L.walk(3072, 3584);
    L.walk(5632, 2048);
    L.walk(7680, 2048);
    L.walk(11776, -1024);
    L.walk(11776, -3072);
    L.use(12280, -3072);
    L.wait(11776, -3072, 200);
    L.walk(11776, -4608);
    L.fight(9728, -5632);
    L.walk(10240, -6400);
    L.walk(7168, -5632);
    L.walk(5888, -5632);
    L.walk(7168, -5632);
    L.walk(7680, -4608);
    L.walk(7680, -3072);
    L.walk(7680, -1536);
    L.walk(11776, 2816);
    L.use(12280, 2816);
    L.walk(11776, 1024);
    L.use(12416, 1024);
    L.walk(13312, 1024);
    L.fight(14080, 1280);
    L.walk(13824, 0);
    L.use(13824, -504);
    L.walk(14592, 0);
    L.use(14592, -640);
    L.walk(14592, -1536);
    L.walk(13824, -2816);
    L.walk(14592, -1536);
    L.walk(14592, 0);
    L.walk(15360, 2560);
    L.use(15360, 3064);
    L.walk(14336, 2560);
    L.use(14336, 3200);
    L.walk(14336, 3968);
    L.walk(14336, 2560);
    L.walk(15360, 1024);
    L.use(16376, 1024);
    LevelPlan p = L.finish("$auto.map");
    p.locks.push_back({5, vaultdoor, {vaultlock.x, vaultlock.y, L.areaat(vaultlock.x, vaultlock.y)}});
    p.locks.push_back({7, cashdoor, {cashlock.x, cashlock.y, L.areaat(cashlock.x, cashlock.y)}});
    p.locks.push_back({8, reddoor, {redlock.x, redlock.y, L.areaat(redlock.x, redlock.y)}});
    return p;
}

// ---- The death-match arenas ------------------------------------------------------------------
// An arena 14 units square. Four corner halls, each with a lookout in its outer corner up two flights of steps (one
// along each outer wall, so the lookout is a way through, not a corner to be caught in), joined round a ring: north
// and south a raised gallery, stepped up from the halls at both ends, that opens as a balcony over the middle hall;
// west and east a corridor at the halls' level with two doorways into the middle. The middle hall rings the arena's
// centrepiece (a raised dais, a casting pit, a pool, a judges' stand), reached from all four sides between four
// solid piers that give cover. Every place has two ways out at least, and loops run round every part.
// The flights are walled in at their sides, and a balcony stands higher over the floor below than anybody climbs:
// the computer players take a floor within their reach for a way up, so each way up is a flight of its own.
constexpr int32_t ARENA = 14 * U, HU = U / 2;
struct ArenaLooks {
    Look corner[4];
    Look corridor, passage, middle;
    Look lookout, gallery, centre;
};
enum class Middle : uint8_t { Stand, Pit, Raised, Lake };

struct Arena {
    int corner[4]; // NW, NE, SW, SE
    int middle, centre;
    int32_t centrez;
};

// A rectangle given for the north-west corner, mirrored into corner c (bit 0 east, bit 1 south).
Rect mirrored(Rect r, int c)
{
    if (c & 1) r = {ARENA - r.x1, r.y0, ARENA - r.x0, r.y1};
    if (c & 2) r = {r.x0, ARENA - r.y1, r.x1, ARENA - r.y0};
    return r;
}
Side mirrored(Side s, int c)
{
    if ((c & 1) && (s == Side::East || s == Side::West)) return s == Side::East ? Side::West : Side::East;
    if ((c & 2) && (s == Side::North || s == Side::South)) return s == Side::North ? Side::South : Side::North;
    return s;
}

// How an arena's ring departs from the plain one: glades (halls with their corners cut and winding ravines for the
// corridors, for a valley), open lanes (the corridors wide and open along the middle hall, for running), or
// catwalks (the corridors raised to the galleries' height, stepped up from the halls and down into the middle, so
// the whole ring runs high round the middle).
enum ArenaStyle : unsigned { PLAIN = 0, GLADES = 1, OPEN_LANES = 2, CATWALKS = 4 };

Arena ringarena(LevelBuilder &L, const ArenaLooks &k, Middle kind, int32_t ceil, unsigned style = PLAIN)
{
    Arena a{};
    const char *names[4] = {"north-west hall", "north-east hall", "south-west hall", "south-east hall"};
    const int32_t up = -48 * PX, high = -80 * PX; // the lookouts' floor, the galleries' floor
    for (int c = 0; c < 4; c++) {
        // The hall: its square less the lookout, its two flights and the pier between them in the outer corner.
        std::vector<MapPoint> pts = {{5 * HU, 0}, {4 * U, 0}, {4 * U, 4 * U}, {0, 4 * U}, {0, 5 * HU}, {5 * HU, 5 * HU}};
        if (style & GLADES)
            pts = {{5 * HU, 0},     {3 * U, 0}, {4 * U, 1 * U}, {4 * U, 3 * U}, {3 * U, 4 * U},
                   {1 * U, 4 * U},  {0, 3 * U}, {0, 5 * HU},    {5 * HU, 5 * HU}};
        for (MapPoint &p : pts) {
            if (c & 1) p.x = ARENA - p.x;
            if (c & 2) p.y = ARENA - p.y;
        }
        a.corner[c] = L.shape(names[c], pts, 0, ceil, k.corner[c]);
        L.room("lookout", mirrored(Rect{0, 0, 3 * HU, 3 * HU}, c), up, ceil, k.lookout);
        L.stairs(mirrored(Rect{3 * HU, 0, 5 * HU, 3 * HU}, c), mirrored(Side::West, c), 4, 0, up, ceil, k.passage);
        L.stairs(mirrored(Rect{0, 3 * HU, 3 * HU, 5 * HU}, c), mirrored(Side::North, c), 4, 0, up, ceil, k.passage);
    }
    // The galleries, north and south: stepped up at both ends, open over the middle hall between.
    for (int c : {0, 2}) {
        L.stairs(mirrored(Rect{4 * U, 2 * U, 5 * U, 3 * U}, c), Side::East, 6, 0, high, ceil, k.passage);
        L.room(c ? "south gallery" : "north gallery", mirrored(Rect{5 * U, 2 * U, 9 * U, 4 * U}, c), high, ceil, k.gallery);
        L.stairs(mirrored(Rect{9 * U, 2 * U, 10 * U, 3 * U}, c), Side::West, 6, 0, high, ceil, k.passage);
    }
    const int32_t mz = kind == Middle::Pit ? 32 * PX : 0;
    // The corridors, west and east, each with two doorways into the middle hall (or open along it).
    for (int c : {0, 1}) {
        const char *name = c ? "east corridor" : "west corridor";
        if (style & OPEN_LANES) {
            L.room(name, mirrored(Rect{1 * U, 4 * U, 4 * U, 10 * U}, c), 0, ceil, k.corridor);
            continue;
        }
        if (style & CATWALKS) {
            L.stairs(mirrored(Rect{1 * U, 4 * U, 3 * U, 5 * U}, c), Side::South, 6, 0, high, ceil, k.passage);
            L.room(c ? "east catwalk" : "west catwalk", mirrored(Rect{1 * U, 5 * U, 3 * U, 9 * U}, c), high, ceil,
                   k.corridor);
            L.stairs(mirrored(Rect{1 * U, 9 * U, 3 * U, 10 * U}, c), Side::North, 6, 0, high, ceil, k.passage);
            for (const int32_t y : {5 * U, 8 * U})
                L.stairs(mirrored(Rect{3 * U, y, 4 * U, y + U}, c), mirrored(Side::West, c), 8, mz, high, ceil, k.passage);
            continue;
        }
        if (style & GLADES) {
            // A ravine winding between the glades, its outer side of broken rock.
            std::vector<MapPoint> pts = {{1 * U, 4 * U}, {3 * U, 4 * U},  {3 * U, 10 * U},
                                         {1 * U, 10 * U}, {HU, 17 * HU}, {1 * U, 7 * U}, {HU, 11 * HU}};
            if (c)
                for (MapPoint &pt : pts) pt.x = ARENA - pt.x;
            L.shape(name, pts, 0, ceil + 32 * PX, k.corridor);
        } else {
            L.room(name, mirrored(Rect{1 * U, 4 * U, 3 * U, 10 * U}, c), 0, ceil + 32 * PX, k.corridor);
        }
        for (const int32_t y : {5 * U, 8 * U}) {
            const Rect r = mirrored(Rect{3 * U, y, 4 * U, y + U}, c);
            if (mz == 0) L.room("doorway", r, 0, ceil + 32 * PX, k.passage);
            else L.stairs(r, mirrored(Side::West, c), 3, mz, 0, ceil + 32 * PX, k.passage);
        }
    }
    // The middle hall, round the centrepiece: its four sides, each a room of its own.
    a.middle = L.room("middle hall", {4 * U, 4 * U, 10 * U, 5 * U}, mz, ceil, k.middle);
    L.room("middle hall", {4 * U, 9 * U, 10 * U, 10 * U}, mz, ceil, k.middle);
    L.room("middle hall", {4 * U, 5 * U, 5 * U, 9 * U}, mz, ceil, k.middle);
    L.room("middle hall", {9 * U, 5 * U, 10 * U, 9 * U}, mz, ceil, k.middle);
    // The centrepiece, reached from each side between four solid piers.
    const Rect centre{6 * U, 6 * U, 8 * U, 8 * U};
    const Rect flights[4] = {{6 * U, 5 * U, 8 * U, 6 * U}, {8 * U, 6 * U, 9 * U, 8 * U}, {6 * U, 8 * U, 8 * U, 9 * U},
                             {5 * U, 6 * U, 6 * U, 8 * U}}; // N, E, S, W of the centre
    const Side outward[4] = {Side::North, Side::East, Side::South, Side::West};
    const Side inward[4] = {Side::South, Side::West, Side::North, Side::East};
    switch (kind) {
    case Middle::Raised:
    case Middle::Stand:
        a.centrez = mz + (kind == Middle::Raised ? -64 * PX : -32 * PX);
        a.centre = L.room(kind == Middle::Raised ? "sanctuary" : "judges' stand", centre, a.centrez, ceil, k.centre);
        for (int s = 0; s < 4; s++) L.stairs(flights[s], inward[s], kind == Middle::Raised ? 5 : 3, mz, a.centrez, ceil, k.passage);
        break;
    case Middle::Pit:
        a.centrez = mz + 64 * PX;
        a.centre = L.room("casting pit", centre, a.centrez, ceil, k.centre);
        for (int s = 0; s < 4; s++) L.stairs(flights[s], outward[s], 5, a.centrez, mz, ceil, k.passage);
        break;
    case Middle::Lake:
        a.centrez = mz;
        a.centre = L.pool("pool", centre, mz, ceil, 40, k.centre);
        for (int s = 0; s < 4; s++) L.room("shore", flights[s], mz, ceil, k.middle);
        break;
    }
    return a;
}

// Weapons and items shared out so that no corner is better than another: each corner hall has a weapon of its own
// and its ammunition, the galleries health, the corridors armour, the middle hall's ring small medkits, and the
// centrepiece the strongest weapon, where everybody can see who goes for it.
void arenaitems(LevelBuilder &L, const std::array<int16_t, 4> &weapons, const std::array<int16_t, 4> &ammo,
                int16_t prize, int16_t prizeammo)
{
    for (int c = 0; c < 4; c++) {
        const int32_t cx = c & 1 ? ARENA - 6 * HU : 6 * HU, cy = c & 2 ? ARENA - 6 * HU : 6 * HU;
        L.item(cx, cy, weapons[(size_t)c]);
        L.item(cx, cy + (c & 2 ? -512 : 512), ammo[(size_t)c]);
    }
    L.item(6 * U, 3 * U, MEDKIT);
    L.item(8 * U, 11 * U, MEDKIT);
    L.item(2 * U, 8 * U, ARMOR);
    L.item(12 * U, 6 * U, ARMOR);
    L.item(7 * U, 9 * HU, SMALL_MEDKIT);
    L.item(7 * U, ARENA - 9 * HU, SMALL_MEDKIT);
    L.item(7 * U, 7 * U, prize);
    L.item(7 * U + 512, 7 * U, prizeammo);
}

// Each corner hall in its own colour and emblem (north-west red ring, north-east blue square, south-west green
// triangle, south-east gold diamond): a banner on each of its two outer walls and a disc on the floor under its
// weapon, so a player knows at a glance which corner this is and where its weapon lies. The centre's prize lies on
// a grey disc, unless the centre is a pool.
void cornercolours(LevelBuilder &L, bool middledisc)
{
    static const uint8_t pals[4] = {PAL_RED, PAL_BLUE, PAL_GREEN, PAL_GOLD};
    for (int c = 0; c < 4; c++) {
        const bool east = c & 1, south = c & 2;
        const int32_t cx = east ? ARENA - 6 * HU : 6 * HU, cy = south ? ARENA - 6 * HU : 6 * HU;
        const int32_t bx = east ? ARENA - 11 * HU / 2 : 11 * HU / 2, by = south ? ARENA - 11 * HU / 2 : 11 * HU / 2;
        colourdisc(L, cx + 256, cy, c, pals[c], 1024);
        colourbanner(L, bx, south ? ARENA - 512 : 512, south ? Side::South : Side::North, c, pals[c]);
        colourbanner(L, east ? ARENA - 512 : 512, by, east ? Side::East : Side::West, c, pals[c]);
    }
    if (middledisc) colourdisc(L, 7 * U + 256, 7 * U, 3, PAL_NEUTRAL, 1024);
}

// One start on each corner's lookout, one on each gallery and one in each corridor, so that no two players begin in
// the same place; each faces into the arena. Slots 0..3 are the lookouts, as far apart as the arena allows for a
// game of up to four; 4..7 the galleries and corridors, clear of their items.
const std::array<Spot, 8> ArenaStarts = {{{3 * HU / 2, 3 * HU / 2, 256},
                                          {ARENA - 3 * HU / 2, ARENA - 3 * HU / 2, 1280},
                                          {ARENA - 3 * HU / 2, 3 * HU / 2, 768},
                                          {3 * HU / 2, ARENA - 3 * HU / 2, 1792},
                                          {8 * U, 3 * U, 512},
                                          {6 * U, 11 * U, 1536},
                                          {12 * U, 8 * U, 1024},
                                          {2 * U, 6 * U, 0}}};

// The tour of an arena for the views: round the ring through every corner and along both galleries, up a lookout,
// then across the middle over the centrepiece.
void arenatour(LevelBuilder &L)
{
    const int32_t pts[][2] = {{6 * HU, 6 * HU}, {9 * HU, 5 * HU}, {7 * U, 3 * U}, {19 * HU, 5 * HU},
                              {ARENA - 6 * HU, 6 * HU}, {12 * U, 7 * U}, {ARENA - 6 * HU, ARENA - 6 * HU},
                              {19 * HU, ARENA - 5 * HU}, {7 * U, 11 * U}, {9 * HU, ARENA - 5 * HU},
                              {6 * HU, ARENA - 6 * HU}, {2 * U, 7 * U}, {6 * HU, 6 * HU}, {2 * U, 3 * HU / 2},
                              {3 * HU / 2, 3 * HU / 2}, {2 * U, 3 * HU / 2}, {6 * HU, 6 * HU}, {2 * U, 11 * HU},
                              {7 * HU, 11 * HU}, {9 * HU, 11 * HU}, {9 * HU, 9 * HU}, {7 * U, 9 * HU}, {7 * U, 7 * U},
                              {7 * U, 19 * HU}};
    for (const auto &p : pts) L.walk(p[0], p[1]);
}

// Level 23: Heavy Metal. A foundry: rusted halls at the corners, and between them catwalks all round high over a
// sunken hall with its casting pit, lit by the furnace glow that pulses in the pit.
LevelPlan heavymetal()
{
    LevelBuilder L;
    const Theme &t = leveltheme(23);
    ArenaLooks k;
    k.corner[0] = {TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL, 10, false, TILE_METAL_TRIM};
    k.corner[1] = {TILE_METAL, TILE_FLOORGRATE, TILE_METAL_RUST, 4, false, TILE_METAL_TRIM};
    k.corner[2] = {TILE_BRICK_OLD, TILE_DIAMONDPLATE, TILE_METAL, 14, false, TILE_BRICK_TRIM};
    k.corner[3] = {TILE_BRICK, TILE_FLOORGRATE, TILE_METAL_RUST, 6, false, TILE_BRICK_TRIM};
    k.corridor = {TILE_METAL, TILE_FLOORGRATE, TILE_METAL, 20, false, TILE_METAL_TRIM};
    k.passage = {TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL, 12, false, TILE_LV_STEP};
    k.middle = {TILE_BRICK_OLD, TILE_RUBBLE, 0, 2, true, TILE_METAL_TRIM};
    k.lookout = {t.wall[2], TILE_FLOORGRATE, TILE_METAL, 16, false, t.trim};
    k.gallery = {t.wall[1], TILE_FLOORGRATE, TILE_METAL_RUST, 8, false, t.trim};
    k.centre = {t.wall[2], TILE_RUBBLE, 0, -4, true, t.trim};
    const Arena a = ringarena(L, k, Middle::Pit, -176 * PX, CATWALKS);
    L.start(5 * HU, 3 * U, 0);
    arenaitems(L, {SHOTGUN, UZI, GRENADE_LAUNCHER, MICRO_GUN}, {SHELLS, UZI_AMMO, GRENADES, BATTERY}, RAILGUN, RAIL_AMMO);
    for (int c = 0; c < 4; c++) L.thing(c & 1 ? ARENA - 7 * HU : 7 * HU, c & 2 ? ARENA - 7 * HU : 7 * HU, BARREL);
    L.item(7 * U, 7 * U - 512, NUKE);
    L.item(7 * U, 5 * HU, BATTERY);
    L.item(7 * U, ARENA - 5 * HU, BATTERY);
    for (int c = 0; c < 2; c++) L.thing(c ? 9 * U : 5 * U, 19 * HU / 2, TILE_TH_MINECART);
    // The furnace's glow in the pit, bright and dim by turns.
    L.light(a.centre, LightKind::Pulse, 6, 10, 0, 6);
    cornercolours(L, true);
    arenatour(L);
    LevelPlan p = L.finish("tank.map");
    spreadstarts(p, L, ArenaStarts);
    return p;
}

// Level 24: Ripper Valley. Clearings in a dark valley: four glades with their own grass and stone, each with a rock
// to climb in its far corner, joined by winding ravines and by ridges that look down on a clearing with a
// spring-fed pool between rocks.
LevelPlan rippervalley()
{
    LevelBuilder L;
    const Theme &t = leveltheme(24);
    ArenaLooks k;
    k.corner[0] = {TILE_RUBBLE_MOSS, TILE_GRASS, 0, 12, true, TILE_STONE_TRIM};
    k.corner[1] = {TILE_GARDENWALL, TILE_GRASS_DRY, 0, 8, true, TILE_STONE_TRIM};
    k.corner[2] = {TILE_RUBBLE, TILE_EARTH, 0, 16, true, TILE_STONE_TRIM};
    k.corner[3] = {TILE_ASHLAR_SAND, TILE_GRASS, 0, 6, true, TILE_STONE_TRIM};
    k.corridor = {t.wall[0], t.floor[1], t.ceil[0], 22, false, t.trim};
    k.passage = {TILE_RUBBLE, TILE_GRAVEL, 0, 14, true, TILE_STONE_TRIM};
    k.middle = {TILE_RUBBLE_MOSS, t.floor[2], 0, 8, true, TILE_STONE_TRIM};
    k.lookout = {t.wall[2], t.floor[0], 0, 10, true, t.trim};
    k.gallery = {t.wall[1], t.floor[0], 0, 10, true, t.trim};
    k.centre = {TILE_RUBBLE_MOSS, (int16_t)TILE_ANIM_WATER, 0, 6, true, TILE_STONE_TRIM};
    ringarena(L, k, Middle::Lake, -224 * PX, GLADES);
    L.start(5 * HU, 3 * U, 0);
    arenaitems(L, {STARS, SHOTGUN, UZI, GRENADE_LAUNCHER}, {CALTROPS, SHELLS, UZI_AMMO, GRENADES}, HEART, HEART_AMMO);
    for (int c = 0; c < 4; c++) {
        L.thing(c & 1 ? ARENA - 7 * HU : 7 * HU, c & 2 ? ARENA - 5 * HU : 5 * HU, TILE_TH_TREE);
        L.thing(c & 1 ? ARENA - 3 * HU : 3 * HU, c & 2 ? ARENA - 15 * HU / 2 : 15 * HU / 2, BUSH);
    }
    L.item(2 * U, 5 * U, HEAT_CARD);
    L.item(12 * U, 9 * U, FIREBALL_AMMO);
    L.thing(5 * U, 19 * HU / 2, TILE_TH_OILLANTERN);
    L.thing(9 * U, ARENA - 19 * HU / 2, TILE_TH_OILLANTERN);
    cornercolours(L, false);
    arenatour(L);
    LevelPlan p = L.finish("$dmwoods.map");
    spreadstarts(p, L, ArenaStarts);
    return p;
}

// Level 25: House of Tsurin. A temple: lacquered halls round a hall of worship whose sanctuary stands high in its
// middle up four flights of steps; galleries for the monks look down on it.
LevelPlan houseoftsurin()
{
    LevelBuilder L;
    const Theme &t = leveltheme(25);
    ArenaLooks k;
    k.corner[0] = {TILE_PLASTER_TIMBER, TILE_TATAMI, TILE_COFFERS, 6, false, TILE_PLASTER_TRIM};
    k.corner[1] = {TILE_SHOJI, TILE_TATAMI_OLD, TILE_CEILPLASTER, 10, false, TILE_BEAM};
    k.corner[2] = {TILE_BOARDS_GREY, TILE_PLANKS_DARK, TILE_CEILPLASTER, 14, false, TILE_BEAM};
    k.corner[3] = {TILE_PLASTER, TILE_PLANKS, TILE_COFFERS, 4, false, TILE_PLASTER_TRIM};
    k.corridor = {TILE_BOARDS, TILE_PLANKS_DARK, TILE_BOARDS_GREY, 20, false, TILE_BEAM};
    k.passage = {TILE_ASHLAR, TILE_ASHLAR_SAND, TILE_COFFERS, 8, false, TILE_LV_STEP};
    k.middle = {TILE_LV_PANEL, TILE_FLOORTILES_TERRA, TILE_COFFERS, 6, false, TILE_BEAM};
    k.lookout = {t.wall[2], t.floor[1], t.ceil[1], 12, false, t.trim};
    k.gallery = {t.wall[1], t.floor[1], t.ceil[0], 10, false, t.trim};
    k.centre = {t.wall[2], TILE_TATAMI, TILE_COFFERS, 0, false, t.trim};
    ringarena(L, k, Middle::Raised, -224 * PX);
    L.start(5 * HU, 3 * U, 0);
    arenaitems(L, {STARS, SHOTGUN, MICRO_GUN, UZI}, {CALTROPS, SHELLS, BATTERY, UZI_AMMO}, HEART, HEART_AMMO);
    for (int c = 0; c < 4; c++) L.thing(c & 1 ? ARENA - 7 * HU : 7 * HU, c & 2 ? ARENA - 7 * HU : 7 * HU, VASE);
    L.item(2 * U, 5 * U, UZI_FLOOR);
    L.item(12 * U, 9 * U, HEAD);
    L.thing(5 * U, 19 * HU / 2, STONE_LANTERN);
    L.thing(9 * U, ARENA - 19 * HU / 2, STONE_LANTERN);
    L.thing(6 * U + 256, 6 * U + 256, TILE_TH_SHRINELAMP);
    L.thing(8 * U - 256, 8 * U - 256, TILE_TH_SHRINELAMP);
    L.wallpicture(7 * U, 2 * U, Side::North, TILE_LV_BANNER);
    L.wallpicture(7 * U, ARENA - 2 * U, Side::South, TILE_LV_BANNER);
    cornercolours(L, true);
    arenatour(L);
    LevelPlan p = L.finish("$dmshrin.map");
    spreadstarts(p, L, ArenaStarts);
    return p;
}

// Level 26: Lo Tsurin Rally. A monastery's courts turned race yard: paved pits round a wide open square with the
// judges' stand in its middle, grandstands over the square north and south, and the lanes down both sides open
// along the square, every way wide for running.
LevelPlan lotsurinrally()
{
    LevelBuilder L;
    const Theme &t = leveltheme(26);
    ArenaLooks k;
    k.corner[0] = {TILE_ASHLAR, TILE_COBBLES, 0, 2, true, TILE_STONE_TRIM};
    k.corner[1] = {TILE_METAL, TILE_GRAVEL, 0, 6, true, TILE_METAL_TRIM};
    k.corner[2] = {TILE_GARDENWALL, TILE_FLAGSTONES, 0, 4, true, TILE_STONE_TRIM};
    k.corner[3] = {TILE_BRICK, TILE_COBBLES, 0, 8, true, TILE_BRICK_TRIM};
    k.corridor = {t.wall[3], t.floor[1], 0, 4, true, t.trim};
    k.passage = {TILE_BRICK, TILE_FLAGSTONES, 0, 8, true, TILE_BRICK_TRIM};
    k.middle = {TILE_ROOF_RED, TILE_FLOORTILES, 0, 0, true, TILE_ROOF_TRIM};
    k.lookout = {t.wall[2], t.floor[0], 0, 6, true, t.trim};
    k.gallery = {t.wall[1], t.floor[1], 0, 4, true, t.trim};
    k.centre = {t.wall[2], TILE_PLANKS, 0, 0, true, t.trim};
    ringarena(L, k, Middle::Stand, -192 * PX, OPEN_LANES);
    L.start(5 * HU, 3 * U, 0);
    arenaitems(L, {UZI, GRENADE_LAUNCHER, SHOTGUN, RAILGUN}, {UZI_AMMO, MINES, SHELLS, RAIL_AMMO}, MICRO_GUN, BATTERY);
    for (int c = 0; c < 4; c++) {
        L.thing(c & 1 ? ARENA - 7 * HU : 7 * HU, c & 2 ? ARENA - 7 * HU : 7 * HU, BARREL);
        L.thing(c & 1 ? ARENA - 9 * HU : 9 * HU, c & 2 ? ARENA - 9 * HU : 9 * HU, CRATE);
    }
    L.item(2 * U, 5 * U, BOOSTER);
    L.item(12 * U, 9 * U, CLOAK);
    cornercolours(L, true);
    arenatour(L);
    LevelPlan p = L.finish("$rush.map");
    spreadstarts(p, L, ArenaStarts);
    return p;
}

// ---- The flag fields ---------------------------------------------------------------------------
// Two bases, each with its team's flag standing in it (the red team's wears palette 19, the blue team's 23: the
// body colours of players who chose red or blue in the menu), joined by two lanes that cross in the middle; the starts split four and
// four, the even slots at the red base and the odd ones at the blue.
constexpr uint8_t RED_TEAM = PAL_RED, BLUE_TEAM = PAL_BLUE;

// A team's base: the flag stands on a wide disc of the team's colour, and banners of that colour hang on the walls
// round it (the red team's emblem the ring, the blue team's the square).
void flagbase(LevelBuilder &L, int32_t x, int32_t y, bool blue, bool detonates,
              const std::vector<std::pair<MapPoint, Side>> &banners)
{
    const uint8_t pal = blue ? BLUE_TEAM : RED_TEAM;
    colourdisc(L, x, y, blue ? 1 : 0, pal, 1536);
    flag(L, x, y, pal, detonates);
    for (const auto &b : banners) colourbanner(L, b.first.x, b.first.y, b.second, blue ? 1 : 0, pal);
}

// A hall with a lookout in each of the given corners (0 north-west, 1 north-east, 2 south-east, 3 south-west): a
// platform at upz in the corner, up two flights, one along each wall that meets there, so that it is a way through
// and not a corner to be caught in. Returns the hall.
int towerhall(LevelBuilder &L, const std::string &name, Rect r, const std::vector<int> &towers, int32_t upz,
              int32_t ceil, const Look &hall, const Look &lookout, const Look &steps)
{
    const MapPoint corners[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    const int sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
    std::vector<MapPoint> pts;
    for (int c = 0; c < 4; c++) {
        auto at = [&](int32_t u, int32_t v) { return MapPoint{corners[c].x + sx[c] * u, corners[c].y + sy[c] * v}; };
        auto box = [&](int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
            const MapPoint a = at(u0, v0), b = at(u1, v1);
            return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        };
        if (std::find(towers.begin(), towers.end(), c) == towers.end()) {
            pts.push_back(corners[c]);
            continue;
        }
        // Round the notch the lookout, its flights and the pier between them fill, in the outline's own turn (the
        // flights walled in at their sides: a floor in reach beside a flight would be taken for a way up).
        const std::vector<MapPoint> notch = {at(0, 5 * HU), at(5 * HU, 5 * HU), at(5 * HU, 0)};
        if (c % 2 == 0) pts.insert(pts.end(), notch.begin(), notch.end());
        else pts.insert(pts.end(), notch.rbegin(), notch.rend());
        L.room("lookout", box(0, 0, 3 * HU, 3 * HU), upz, ceil, lookout);
        L.stairs(box(3 * HU, 0, 5 * HU, 3 * HU), sx[c] > 0 ? Side::West : Side::East, 4, 0, upz, ceil, steps);
        L.stairs(box(0, 3 * HU, 3 * HU, 5 * HU), sy[c] > 0 ? Side::North : Side::South, 4, 0, upz, ceil, steps);
    }
    return L.shape(name, pts, 0, ceil, hall);
}

// A broken hall round a raised terrace in its middle, up a flight at each end: four sides, each a room of its own,
// and the terrace higher over them than anybody climbs, so that its flights are its only ways up.
void terracehall(LevelBuilder &L, const std::string &name, Rect r, int32_t upz, int32_t ceil, const Look &hall,
                 const Look &terrace, const Look &steps)
{
    const Rect t{r.x0 + U, r.y0 + U, r.x1 - U, r.y1 - U};
    L.room(name, {r.x0, r.y0, r.x1, t.y0}, 0, ceil, hall);
    L.room(name, {r.x0, t.y1, r.x1, r.y1}, 0, ceil, hall);
    L.room(name, {r.x0, t.y0, t.x0, t.y1}, 0, ceil, hall);
    L.room(name, {t.x1, t.y0, r.x1, t.y1}, 0, ceil, hall);
    const int32_t my = (t.y0 + t.y1) / 2;
    L.stairs({t.x0, my - HU, t.x0 + U, my + HU}, Side::East, 6, 0, upz, ceil, steps);
    L.room("terrace", {t.x0 + U, t.y0, t.x1 - U, t.y1}, upz, ceil, terrace);
    L.stairs({t.x1 - U, my - HU, t.x1, my + HU}, Side::West, 6, 0, upz, ceil, steps);
}

// Level 27: Ruins of the Ronin. Two ruined forts west and east, each with a watchtower on both outer corners over
// its flag; a north and a south lane through broken halls whose raised terraces hold the heavy arms and look down
// both lanes, linked by a gate in the middle. The carried flag never blows up here.
LevelPlan ruinsoftheronin()
{
    LevelBuilder L;
    const Theme &t = leveltheme(27);
    const Look fortw{TILE_GARDENWALL, TILE_FLAGSTONES, 0, 4, true, TILE_STONE_TRIM};
    const Look forte{TILE_BRICK_OLD, TILE_COBBLES, 0, 4, true, TILE_BRICK_TRIM};
    const Look lane{TILE_RUBBLE_MOSS, TILE_EARTH, 0, 14, true, TILE_STONE_TRIM};
    const Look ruinn{TILE_ASHLAR, TILE_RUBBLE, 0, 8, true, TILE_STONE_TRIM};
    const Look ruins{TILE_ASHLAR_SAND, TILE_GRAVEL, 0, 10, true, TILE_STONE_TRIM};
    const Look gate{TILE_LV_PANEL, TILE_PLANKS_DARK, TILE_BOARDS, 20, false, TILE_BEAM};
    const Look tower{t.wall[1], t.floor[0], 0, 6, true, t.trim};
    const Look terrace{t.wall[2], t.floor[2], 0, 4, true, t.trim};
    const Look steps{t.wall[0], t.floor[0], 0, 8, true, TILE_LV_STEP};
    const int32_t h = U / 2, up = -48 * PX;

    towerhall(L, "red fort", {0, 2 * U, 5 * U, 10 * U}, {0, 3}, up, -192 * PX, fortw, tower, steps);
    towerhall(L, "blue fort", {19 * U, 2 * U, 24 * U, 10 * U}, {1, 2}, up, -192 * PX, forte, tower, steps);
    L.room("north-west lane", {5 * U, 2 * U + h, 9 * U, 4 * U + h}, 0, -160 * PX, lane);
    terracehall(L, "north ruin", {9 * U, 1 * U, 15 * U, 5 * U}, -80 * PX, -208 * PX, ruinn, terrace, steps);
    L.room("north-east lane", {15 * U, 2 * U + h, 19 * U, 4 * U + h}, 0, -160 * PX, lane);
    L.room("south-west lane", {5 * U, 7 * U + h, 9 * U, 9 * U + h}, 0, -160 * PX, lane);
    terracehall(L, "south ruin", {9 * U, 7 * U, 15 * U, 11 * U}, -80 * PX, -208 * PX, ruins, terrace, steps);
    L.room("south-east lane", {15 * U, 7 * U + h, 19 * U, 9 * U + h}, 0, -160 * PX, lane);
    L.room("gatehouse", {11 * U, 5 * U, 13 * U, 7 * U}, 0, -128 * PX, gate);

    L.start(2 * U, 6 * U, 0);

    flagbase(L, 1 * U, 6 * U, false, false,
             {{{512, 6 * U}, Side::West}, {{7 * U / 2, 2 * U + 512}, Side::North}, {{7 * U / 2, 10 * U - 512}, Side::South}});
    flagbase(L, 23 * U, 6 * U, true, false,
             {{{24 * U - 512, 6 * U}, Side::East}, {{41 * U / 2, 2 * U + 512}, Side::North}, {{41 * U / 2, 10 * U - 512}, Side::South}});
    // Each fort holds the same arms; the ruins the heavier ones, one in each lane.
    for (int side = 0; side < 2; side++) {
        const int32_t x = side ? 21 * U : 3 * U;
        L.item(x, 3 * U, SHOTGUN);
        L.item(x, 3 * U + 512, SHELLS);
        L.item(x, 9 * U, UZI);
        L.item(x, 9 * U - 512, UZI_AMMO);
        L.item(side ? 23 * U : 1 * U, 3 * U, ARMOR);
        L.item(side ? 23 * U : 1 * U, 9 * U, MEDKIT);
        L.item(side ? 17 * U : 7 * U, 3 * U + h, SMALL_MEDKIT);
        L.item(side ? 17 * U : 7 * U, 8 * U + h, SMALL_MEDKIT);
    }
    // The heavy arms up on the ruins' terraces, in sight of both lanes.
    L.item(12 * U, 3 * U, GRENADE_LAUNCHER);
    L.item(12 * U, 3 * U + 512, GRENADES);
    L.item(12 * U, 9 * U, MICRO_GUN);
    L.item(12 * U, 9 * U - 512, BATTERY);
    L.item(12 * U, 6 * U, HEART);
    // The ruins' heavy arms belong to nobody: each on a grey disc.
    for (const int32_t y : {3 * U + 256, 9 * U - 256}) colourdisc(L, 12 * U, y, 3, PAL_NEUTRAL, 1024);

    for (int k = 0; k < 3; k++) {
        L.thing(10 * U + 2 * U * k, 1 * U + 512, PILLAR);
        L.thing(10 * U + 2 * U * k, 11 * U - 512, PILLAR);
    }
    L.thing(4 * U + 512, 2 * U + 512, STONE_LANTERN);
    L.thing(19 * U + 512, 2 * U + 512, STONE_LANTERN);

    // The tour: out of the red fort by the north lane, across to the blue fort, back by the south lane and
    // through the gatehouse.
    const int32_t pts[][2] = {{4 * U, 4 * U}, {7 * U, 3 * U + h}, {12 * U, 3 * U},  {17 * U, 3 * U + h}, {21 * U, 4 * U},
                              {21 * U, 8 * U}, {17 * U, 8 * U + h}, {12 * U, 9 * U}, {12 * U, 6 * U}, {12 * U, 3 * U},
                              {7 * U, 3 * U + h}, {4 * U, 4 * U}, {3 * U, 6 * U}};
    for (const auto &p : pts) L.walk(p[0], p[1]);

    LevelPlan p = L.finish("shotgun.map");
    spreadstarts(p, L,
                 {{{2 * U, 11 * HU, 0},
                   {22 * U, 13 * HU, 1024},
                   {2 * U, 13 * HU, 0},
                   {22 * U, 11 * HU, 1024},
                   {4 * U, 5 * U, 0},
                   {20 * U, 7 * U, 1024},
                   {4 * U, 7 * U, 0},
                   {20 * U, 5 * U, 1024}}});
    return p;
}

// Level 28: Killing Fields. Two walled compounds north and south, each with a watchtower on both outer corners,
// open fields down both sides between them crossed by a sunken trench, and a raised bunker in the middle that looks
// over both fields. The carried flag blows up if held too long.
LevelPlan killingfields()
{
    LevelBuilder L;
    const Theme &t = leveltheme(28);
    // The red compound in grey stone, so its team's banners stand out (they would be lost on red brick).
    const Look north{TILE_ASHLAR, TILE_COBBLES, 0, 4, true, TILE_STONE_TRIM};
    const Look south{TILE_METAL_RUST, TILE_GRAVEL, 0, 4, true, TILE_METAL_TRIM};
    const Look field{TILE_RUBBLE_MOSS, TILE_GRASS, 0, 8, true, TILE_STONE_TRIM};
    const Look fielddry{TILE_GARDENWALL, TILE_GRASS_DRY, 0, 6, true, TILE_STONE_TRIM};
    const Look steps{TILE_ASHLAR, TILE_FLAGSTONES, 0, 6, true, TILE_LV_STEP};
    const Look bunker{TILE_BRICK_OLD, TILE_FLAGSTONES, TILE_METAL, 14, false, TILE_BRICK_TRIM};
    const Look tower{t.wall[0], t.floor[0], 0, 6, true, t.trim};
    const Look trench{t.wall[1], t.floor[1], 0, 18, true, t.trim};
    const int32_t up = -48 * PX;

    towerhall(L, "red compound", {2 * U, 0, 10 * U, 5 * U}, {0, 1}, up, -192 * PX, north, tower, steps);
    towerhall(L, "blue compound", {2 * U, 19 * U, 10 * U, 24 * U}, {2, 3}, up, -192 * PX, south, tower, steps);
    // Each field is cut across by a trench half a storey deep, stepped down into from both sides.
    for (int side = 0; side < 2; side++) {
        const int32_t x0 = side ? 8 * U : 0, x1 = side ? 12 * U : 4 * U;
        const Look &l = side ? fielddry : field;
        const char *name = side ? "east field" : "west field";
        L.room(name, {x0, 5 * U, x1, 10 * U}, 0, -256 * PX, l);
        L.stairs({x0, 10 * U, x1, 21 * U / 2}, Side::North, 2, 32 * PX, 0, -256 * PX, l);
        L.room("trench", {x0, 21 * U / 2, x1, 27 * U / 2}, 32 * PX, -256 * PX, trench);
        L.stairs({x0, 27 * U / 2, x1, 14 * U}, Side::South, 2, 32 * PX, 0, -256 * PX, l);
        L.room(name, {x0, 14 * U, x1, 19 * U}, 0, -256 * PX, l);
    }
    L.stairs({4 * U, 11 * U, 5 * U, 13 * U}, Side::East, 5, 32 * PX, -32 * PX, -192 * PX, steps);
    L.stairs({7 * U, 11 * U, 8 * U, 13 * U}, Side::West, 5, 32 * PX, -32 * PX, -192 * PX, steps);
    L.room("bunker", {5 * U, 8 * U, 7 * U, 16 * U}, -32 * PX, -144 * PX, bunker);

    L.start(6 * U, 2 * U, 512);

    flagbase(L, 6 * U, 1 * U, false, true,
             {{{6 * U, 512}, Side::North}, {{2 * U + 512, 7 * U / 2}, Side::West}, {{10 * U - 512, 7 * U / 2}, Side::East}});
    flagbase(L, 6 * U, 23 * U, true, true,
             {{{6 * U, 24 * U - 512}, Side::South}, {{2 * U + 512, 41 * U / 2}, Side::West}, {{10 * U - 512, 41 * U / 2}, Side::East}});
    for (int side = 0; side < 2; side++) {
        const int32_t y = side ? 21 * U : 3 * U, ya = side ? 21 * U - 512 : 3 * U + 512;
        L.item(3 * U, y, SHOTGUN);
        L.item(3 * U, ya, SHELLS);
        L.item(9 * U, y, UZI);
        L.item(9 * U, ya, UZI_AMMO);
        L.item(6 * U, side ? 22 * U : 2 * U, ARMOR);
        L.item(2 * U, side ? 17 * U : 7 * U, MEDKIT);
        L.item(10 * U, side ? 17 * U : 7 * U, SMALL_MEDKIT);
    }
    L.item(2 * U, 12 * U, RAILGUN);
    L.item(2 * U + 512, 12 * U, RAIL_AMMO);
    L.item(10 * U, 12 * U, GRENADE_LAUNCHER);
    L.item(10 * U - 512, 12 * U, GRENADES);
    L.item(6 * U, 12 * U, MICRO_GUN);
    L.item(6 * U + 512, 12 * U, BATTERY);
    // The fields' and the bunker's heavy arms belong to nobody: each on a grey disc.
    for (const int32_t x : {2 * U + 256, 10 * U - 256, 6 * U + 256}) colourdisc(L, x, 12 * U, 3, PAL_NEUTRAL, 1024);
    L.item(6 * U, 9 * U, CHEM_BOMB);
    L.item(6 * U, 15 * U, CHEM_BOMB);
    L.item(5 * U + 512, 12 * U, NIGHT_VISION);

    for (const int32_t y : {8 * U, 16 * U}) {
        L.thing(1 * U, y, BUSH);
        L.thing(11 * U, y, BUSH);
    }
    L.thing(5 * U, 9 * U / 2, CRATE);
    L.thing(7 * U, 39 * U / 2, CRATE);

    const int32_t pts[][2] = {{6 * U, 3 * U},   {3 * U, 4 * U},  {2 * U, 9 * U},  {2 * U, 12 * U},
                              {4 * U + 512, 12 * U}, {6 * U, 12 * U}, {6 * U, 9 * U}, {6 * U, 15 * U},
                              {7 * U + 512, 12 * U}, {10 * U, 12 * U}, {10 * U, 15 * U}, {9 * U, 20 * U},
                              {6 * U, 21 * U}, {3 * U, 20 * U}, {2 * U, 15 * U}, {2 * U, 6 * U}, {6 * U, 3 * U}};
    for (const auto &p : pts) L.walk(p[0], p[1]);

    LevelPlan p = L.finish("$dmdrop.map");
    spreadstarts(p, L,
                 {{{5 * U, 3 * U, 512},
                   {7 * U, 21 * U, 1536},
                   {7 * U, 3 * U, 512},
                   {5 * U, 21 * U, 1536},
                   {4 * U, 4 * U, 512},
                   {8 * U, 20 * U, 1536},
                   {8 * U, 4 * U, 512},
                   {4 * U, 20 * U, 1536}}});
    return p;
}

}  // namespace

void addextraleveltiles(std::vector<std::pair<int, ArtTile>> &tiles)
{
    for (int e = 0; e < 4; e++) {
        tiles.emplace_back(TILE_XL_BANNER + e, teambanner(e).tile());
        tiles.emplace_back(TILE_XL_DISC + e, teamdisc(e).tile());
    }
}

LevelPlan extraplan(int level)
{
    switch (level) {
    case 21: return shore();
    case 22: return automaul();
    case 23: return heavymetal();
    case 24: return rippervalley();
    case 25: return houseoftsurin();
    case 26: return lotsurinrally();
    case 27: return ruinsoftheronin();
    case 28: return killingfields();
    default: return LevelPlan{};
    }
}

}  // namespace fixtures
