// Levels 17-20 of the level table, each written as a plan on the level builder: the prison rock, the battleship,
// the sea base and the volcano whose three bosses end the episode.
#include <algorithm>
#include <string>

#include "levelbuilder.h"
#include "levelgen.h"
#include "levelgroups.h"
#include "lockoutlevel.h"
#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307, MURGON = 5426;
// Marker kinds the game reads from the map.
constexpr int16_t VATOR = 92, SPIKE = 106, DAMAGE = 82, TELEPORTER = 84, LAVA_ERUPT = 56, QUAKE_SPOT = 133;
constexpr int16_t LIGHTING = 108, WARP_CEILING = 85, WARP_FLOOR = 86, WARP_COPY_FROM = 87, WARP_COPY_TO = 88;
// Water without a surface of its own, and its kind; the view markers and anchors of a stack.
constexpr int16_t FLOODED = 9, WATER_KIND = 11;
constexpr int16_t VIEW_CEILING = 110, VIEW_FLOOR = 111, THRU_CEILING = 120, THRU_FLOOR = 121, VIEW_PICTURE = 341;
// Switch uses: the movers of a match, a light's match, everything of a match (quakes too).
constexpr int16_t OPERATE_MATCH = 206, LIGHT_MATCH = 210, MATCH_EVERYTHING = 211;
// Switch pictures besides the builder's lever: a shootable target and another lever plate.
constexpr int16_t SHOOT_SWITCH = 558, LEVER_SWITCH = 561;

// The mechanics the builder has no call for, set on the finished map (an area's index is its sector's).
MapSprite &marker(LevelPlan &p, int s, int32_t x, int32_t y, int16_t hitag, int16_t lotag)
{
    MapSprite &m = p.map.addsprite(s, x, y, p.map.sector(s).floorz, MARKER);
    m.hitag = hitag;
    m.lotag = lotag;
    return m;
}

// A pad that sends whoever steps on it to the same place about the spot in the destination area.
void teleporter(LevelPlan &p, int pad, int32_t px, int32_t py, int dest, int32_t dx, int32_t dy, int16_t match)
{
    marker(p, pad, px, py, TELEPORTER, match).owner = 0;
    marker(p, dest, dx, dy, TELEPORTER, match).owner = 1;  // only a landing
}

// A shaft whose fall leads elsewhere: whoever drops past fromz in area `from` comes out at toz over the spot in area
// `to` (the same place about it) and falls on. The two areas are drawn as one shaft: whatever is in either is also
// seen in the other, at the same place about the spots.
void chute(LevelPlan &p, int from, int32_t fx, int32_t fy, int32_t fromz, int to, int32_t tx, int32_t ty, int32_t toz,
           int16_t match)
{
    marker(p, from, fx, fy, WARP_FLOOR, match).z = fromz;
    MapSprite &d = marker(p, to, tx, ty, WARP_CEILING, match);
    d.z = toz;
    d.owner = 1;  // only a landing: nothing rising past it goes back up
    marker(p, from, fx, fy, WARP_COPY_FROM, match).z = fromz;
    marker(p, to, tx, ty, WARP_COPY_TO, match).z = toz;
}

// Under a pool's under-water layer `under`, a deeper water layer `deep` of the same outline whose ceiling is the
// layer's bed: the bed turns to glass, both are seen through it and a diver swims down into the deep water and back
// up. The deep water has no surface of its own (the way out is up through the glass). (x, y) lies in both.
void deepwater(LevelPlan &p, int under, int deep, int32_t x, int32_t y, int16_t match)
{
    marker(p, under, x, y, VIEW_FLOOR, match);
    marker(p, under, x, y, THRU_FLOOR, match);
    marker(p, deep, x, y, VIEW_CEILING, match);
    marker(p, deep, x, y, THRU_CEILING, match);
    marker(p, deep, x + 256, y, FLOODED, 0);
    marker(p, deep, x + 512, y, WATER_KIND, 0);
    p.map.sector(under).floorpicnum = VIEW_PICTURE;
    p.map.sector(deep).ceilingpicnum = VIEW_PICTURE;
}

// A ceiling that comes down to crushz and goes back up by itself, over and over.
void crusher(LevelPlan &p, int s, int32_t x, int32_t y, int32_t crushz)
{
    MapSprite &v = marker(p, s, x, y, VATOR, 0);
    v.z = crushz;
    v.shade = 2;  // runs by itself
    v.ang = 96;
    v.owner = (int16_t)(3 << 8);
    v.cstat = 0x8;
}

// A floor that tips up through (x, y) to tipz and back by itself, hinged on the area's first (north) wall.
void tippingfloor(LevelPlan &p, int s, int32_t x, int32_t y, int32_t tipz)
{
    MapSprite &v = marker(p, s, x, y, SPIKE, 0);
    v.z = tipz;
    v.shade = 2;  // runs by itself
    v.ang = 48;
    v.owner = (int16_t)(4 << 8);
    v.zvel = (int16_t)0xFF00;  // the surface of its own sector
}

// A gate shut at rest that a switch of the match raises to openz (and lowers when worked again).
void matchgate(LevelPlan &p, int s, int32_t x, int32_t y, int32_t openz, int16_t match)
{
    MapSprite &v = marker(p, s, x, y, VATOR, match);
    v.z = openz;
    v.shade = 1;
    v.ang = 128;
    v.cstat = 0x8;
}

// The faces of the walls that look onto the gate s, painted as a door of the given height.
void doorfaces(LevelPlan &p, int s, int16_t pic, int32_t height)
{
    for (int w = 0; w < p.map.numwalls(); w++)
        if (p.map.wall(w).nextsector == s) {
            p.map.wall(w).picnum = pic;
            p.map.wall(w).xrepeat = 8;
            p.map.wall(w).yrepeat = (uint8_t)((64 * 8 * 256 + height / 2) / height);
        }
}

// A floor that burns whoever stands on it.
void burning(LevelPlan &p, int s, int32_t x, int32_t y, int16_t damage) { marker(p, s, x, y, DAMAGE, damage); }

// Lava that throws burning stones now and then: active for `on` seconds after a wait of up to `off`.
void eruption(LevelPlan &p, int s, int32_t x, int32_t y, int16_t strength, int on, int off)
{
    MapSprite &e = marker(p, s, x, y, LAVA_ERUPT, strength);
    e.clipdist = 1;  // stones, not shards
    e.owner = (int16_t)((on << 8) | off);
}

// The ground shakes for `seconds` every `interval` (plus ten) seconds, and when its match is worked.
void quakespot(LevelPlan &p, int s, int32_t x, int32_t y, int16_t match, int16_t seconds, int16_t interval)
{
    MapSprite &q = marker(p, s, x, y, QUAKE_SPOT, match);
    q.xvel = seconds;
    q.yvel = interval;
    q.clipdist = 6;
    q.ang = 4000;  // reaches 32000 round the spot
    q.zvel = (int16_t)(8 << 8);
    q.owner = 0;
}

// A flickering light over the sector, on at the start; a light switch of the match turns it off and on.
void flicker(LevelPlan &p, int s, int32_t x, int32_t y, int16_t match)
{
    MapSprite &l = marker(p, s, x, y, LIGHTING, match);
    l.clipdist = 1;
    l.xvel = 6;
    l.yvel = 18;
    l.ang = 6;
    l.extra = 0x40;
}

MapSprite &wallswitchof(LevelBuilder &L, int32_t x, int32_t y, Side side, int16_t pic, int16_t use, int16_t match)
{
    MapSprite &sp = L.wallpicture(x, y, side, pic);
    sp.lotag = use;
    sp.hitag = match;
    return sp;
}

// The generated places west of a level's own core: a grid of 5 by 4 rooms whose south-west room holds the start
// and whose second row's east room opens on to the gatehouse (below) that leads to the core's first room about
// y = dy; the key opens the gatehouse's door, and the grid's lift answers to its own match.
GenSpec coregrid(int level, uint32_t seed, int32_t dy, int16_t key, int16_t liftmatch)
{
    return westgrid(level, seed, {.east = -1280, .north = dy - 2304 - 4608}, key, liftmatch);
}

// The way from the generated places into a level's own core: the generator's last room opens east on to a short
// gatehouse (stairs down where that room stands on the upper storey) ending at a door at x -256..0, locked with the
// generator's key, into the core's first room, which stands with its floor at 0 and its west wall on x = 0. The
// gatehouse is 1024 long and 1024 wide about y = dy; GenSpec::openeast must be -1280. The route goes on from the
// last room's middle through the gatehouse and the door, and waits for the door to open.
int gatehouse(LevelBuilder &L, const GenLevel &gen, int32_t dy, int16_t key, int32_t ceilz, const Look &look,
              const std::string &name = "gatehouse")
{
    const Area &last = L.area(gen.area[(size_t)gen.exitcell]);
    const int32_t top = last.floorz;
    ceilz = std::min(ceilz, top - 96 * PX);
    const Rect hall{-1280, dy - 512, -256, dy + 512};
    if (top < 0) L.stairs(hall, Side::West, (int)(-top / (16 * PX)), 0, top, ceilz, look);
    else L.room(name, hall, 0, ceilz, look);
    const int door = L.door({-256, dy - 512, 0, dy + 512}, 0, -96 * PX, key);
    L.lock(-768, dy - 512, Side::North, door);
    L.walk(-768, dy);
    L.use(-768, dy - 504);
    L.use(-128, dy);
    L.wait(-768, dy, 48);
    return door;
}

// ---- Level 17: The Great Escape ------------------------------------------------------------------------------
// A prison on a rock in the sea. Its wings (cell rows, mess hall, workshops and yards on two storeys, the upper
// reached by the lift) are laid out by the generator from solitary in the far west; the blue key deep in the lower
// wings opens the gatehouse door into the cell block (a tunnel dug from its south wall comes out on the guards'
// gallery), then through the guard hall and up its stairs to the gallery for the red key (past the laundry press, the
// hidden store), back down through the red door to the yard by the bay; a shot at the target on the yard's east
// wall raises the armoury gate; the lift goes up to the boathouse and its exit.
LevelPlan rock()
{
    LevelBuilder L;
    GenSpec g = coregrid(17, 17, 2048, 2, 173);
    // (A ripper where a girl ninja stood: her blow threw a player against a shut door, and caught under its edge the
    // player was crushed as it rose.)
    g.foes = {NINJA, NINJA_CRAWLER, RIPPER, NINJA, RIPPER, HORNET, NINJA_CRAWLER, BUNNY};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {ARMOR, MEDKIT, FLASH_BOMB, CALTROPS, SMALL_MEDKIT, SHELLS};
    g.names = {"solitary", "cell row", "mess hall", "chapel", "infirmary", "warden's office", "visiting room",
               "kitchen", "boiler room", "showers", "library", "records room", "exercise yard", "guard post",
               "workshop", "punishment block", "watch room", "mail room"};
    const GenLevel gen = generate(L, g);
    const Look cells{TILE_BRICK_OLD, TILE_FLOORTILES, TILE_CEILPLASTER, 14, false, TILE_BRICK_TRIM};
    const Look tunnel{TILE_RUBBLE, TILE_EARTH, TILE_RUBBLE, 24};
    const Look guard{TILE_PLASTER_WORN, TILE_FLAGSTONES, TILE_CEILSTRIPS, 6, false, TILE_PLASTER_TRIM};
    const Look gallery{TILE_METAL, TILE_FLOORGRATE, TILE_METAL_RUST, 10, false, TILE_METAL_TRIM};
    const Look press{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL, 16};
    const Look store{TILE_BOARDS_GREY, TILE_PLANKS, TILE_BOARDS, 20};
    const Look yard{TILE_RUBBLE, TILE_GRAVEL, 0, 4, true, TILE_STONE_TRIM};
    const Look bay{TILE_RUBBLE_MOSS, (int16_t)TILE_ANIM_WATER, 0, 6, true, TILE_STONE_TRIM};
    const Look boathouse{TILE_BOARDS, TILE_PLANKS_DARK, TILE_CEILSTRIPS, 4, false, TILE_BEAM};
    const Look armoury{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL, 12, false, TILE_METAL_TRIM};
    const Look gate{TILE_LV_JAMB, TILE_DIAMONDPLATE, TILE_LV_JAMB, 8};

    L.room("cell block", {0, 0, 4096, 4096}, 0, -128 * PX, cells);
    const int pad = L.room("tunnel", {1024, 4096, 3072, 4864}, 0, -80 * PX, tunnel);
    L.door({4096, 1536, 4352, 2560}, 0, -96 * PX);
    L.room("guard hall", {4352, 0, 9472, 4096}, 0, -128 * PX, guard);
    L.stairs({6144, -1024, 7680, 0}, Side::North, 4, 0, -32 * PX, -128 * PX, guard);
    const int upper = L.room("gallery", {4352, -5120, 9472, -1024}, -32 * PX, -128 * PX, gallery);
    const int laundry = L.room("laundry press", {3328, -4608, 4352, -3584}, -32 * PX, -112 * PX, press);
    const int hidden = L.room("store", {2304, -5120, 3328, -3072}, -32 * PX, -112 * PX, store);
    const int reddoor = L.door({9472, 1536, 9728, 2560}, 0, -96 * PX, 1);
    L.room("yard", {9728, 0, 15872, 4096}, 0, -160 * PX, yard);
    L.pool("bay inlet", {11264, 4096, 13312, 6144}, 0, -160 * PX, 48, bay);
    L.lift({14848, -1024, 15872, 0}, 0, -64 * PX, -160 * PX, Side::East, 171);
    L.room("boathouse", {12800, -5120, 15872, -1024}, -64 * PX, -160 * PX, boathouse);
    const int armourygate = L.room("armoury gate", {15872, 1536, 16128, 2560}, 0, 0, gate);
    L.room("armoury", {16128, 512, 18176, 3584}, 0, -128 * PX, armoury);
    L.secret(hidden);
    gatehouse(L, gen, 2048, 2, -112 * PX, cells);

    L.enemy(6912, 2816, NINJA, 1024);
    L.enemy(8448, 1024, COOLIE, 1024, 1);
    L.enemy(5376, 3328, RIPPER, 0, 2);
    L.enemy(7936, -3840, NINJA, 512);
    L.enemy(5632, -2304, HORNET, 0, 1);
    L.enemy(12800, 1792, NINJA, 1024);
    L.enemy(14080, 3072, RIPPER, 1024, 1);
    L.enemy(11264, 768, BUNNY, 0, 2);
    L.enemy(14336, -3584, GIRL_NINJA, 512);
    L.enemy(13568, -2304, NINJA, 0, 2);
    L.enemy(17408, 2048, GORO, 1024, 1);

    // The guns lie on the way out of the cell block and through the guard hall.
    L.item(2304, 2048, UZI);
    L.item(3328, 3328, SMALL_MEDKIT);
    L.item(4864, 2048, SHOTGUN);
    L.item(5632, 2048, SHELLS);
    L.item(8704, 3328, UZI_AMMO);
    L.item(5376, -4352, FLASH_BOMB);
    L.item(2816, -4608, ARMOR);
    L.item(2816, -3584, CALTROPS);
    L.item(10496, 3328, SMALL_MEDKIT);
    L.item(16896, 1280, GRENADE_LAUNCHER);
    L.item(16896, 2816, GRENADES);
    L.item(17664, 2048, MEDKIT);
    L.item(15104, -4352, SHELLS);

    L.key(8704, -4352, 1);
    L.lock(9472, 1024, Side::East, reddoor);

    L.wallpicture(6912, 4096, Side::South, TILE_LV_BANNER);
    L.wallpicture(2048, 0, Side::North, TILE_SIGN);
    // The cells' barred doors along the block's walls.
    for (const int32_t x : {768, 3328}) L.wallpicture(x, 0, Side::North, TILE_GRATE).xrepeat = 48;
    for (const int32_t y : {1024, 3072}) L.wallpicture(0, y, Side::West, TILE_GRATE).xrepeat = 48;
    L.wallpicture(6912, -5120, Side::North, TILE_LV_BANNER);
    L.thing(640, 640, CRATE);
    L.thing(640, 3456, CRATE);
    L.thing(10240, 512, STONE_LANTERN);
    L.thing(15360, 3584, BARREL);
    L.thing(13824, -4608, CRATE);
    // The target that raises the armoury gate when shot.
    wallswitchof(L, 15872, 3328, Side::East, SHOOT_SWITCH, OPERATE_MATCH, 172);

    L.exitswitch(14336, -5120, Side::North);

    L.walk(1024, 2048);
    L.walk(3072, 2048);
    L.use(4224, 2048);
    L.wait(3584, 2048, 48);
    L.walk(5120, 2048);
    L.fight(6912, 2048);
    L.walk(6912, 512);
    L.walk(6912, -512);
    L.walk(6912, -2048);
    L.fight(6912, -3072);
    L.walk(8704, -4352);
    L.walk(6912, -2048);
    L.walk(6912, -512);
    L.walk(6912, 1024);
    L.walk(8960, 1024);
    L.use(9464, 1024);
    L.walk(8960, 2048);
    L.use(9600, 2048);
    L.walk(10752, 2048);
    L.fight(12800, 2048);
    L.walk(15360, 1024);
    L.walk(15360, -512);
    L.use(15864, -512);
    L.wait(15360, -512, 160);
    L.walk(15360, -2048);
    L.fight(14336, -3072);
    L.walk(14336, -4608);
    L.use(14336, -5112);

    LevelPlan p = L.finish("$rock.map");
    // The tunnel comes out at the gallery's west end; the laundry press guards the store.
    teleporter(p, pad, 2048, 4480, upper, 6144, -3072, 171 + 100);
    crusher(p, laundry, 3840, -4096, -40 * PX);
    matchgate(p, armourygate, 16000, 2048, -96 * PX, 172);
    doorfaces(p, armourygate, TILE_LV_DOOR, 96 * PX);
    return p;
}

// ---- Level 18: Floating Fortress -----------------------------------------------------------------------------
// A battleship at sea. Its forward decks (mess decks, magazines, the galley and the wardroom on two decks, the upper
// reached by the lift) are laid out by the generator from the chain locker in the far west; the red key deep in the
// lower decks opens the gatehouse door on to the foredeck. From the foredeck (its deck gun can be worked) into the turret hall, down the companionway
// to the hold with its flooded bilge, the sick bay and the engine room (its flickering lamp has a switch; the piston
// pit beside it crushes), up the lift to the bridge for the blue key (a chart room hidden beside it; the hatch at
// its east end drops back into the hold through a well in its ceiling), and the blue door to the aft deck, where a gun turns on the player by
// itself, and the exit.
LevelPlan yamato()
{
    LevelBuilder L;
    GenSpec g = coregrid(18, 18, 2048, 1, 184);
    g.foes = {NINJA, HORNET, RIPPER, NINJA, SKULL, GIRL_NINJA, SKELETON, GHOST};
    g.weapons = {SHOTGUN, UZI};
    g.ammo = {SHELLS, UZI_AMMO};
    g.treasure = {NIGHT_VISION, ARMOR, MEDKIT, BATTERY, SMALL_MEDKIT, MINES};
    g.names = {"chain locker", "mess deck", "crew quarters", "magazine", "galley", "radio room", "fire control",
               "wardroom", "boiler room", "shell hoist", "torpedo room", "paint store", "gun deck", "carpenter's shop",
               "sick berth", "flag plot", "cable tier", "canteen"};
    const GenLevel gen = generate(L, g);
    const Look deck{TILE_METAL_RUST, TILE_PLANKS_DARK, 0, 2, true, TILE_METAL_TRIM};
    const Look turret{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL_RUST, 8, false, TILE_METAL_TRIM};
    const Look companion{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL, 10, false, TILE_LV_STEP};
    const Look hold{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_METAL_RUST, 18, false, TILE_METAL_TRIM};
    const Look bilge{TILE_METAL_RUST, (int16_t)TILE_ANIM_WATER, TILE_METAL_RUST, 20, false, TILE_METAL_TRIM};
    const Look sickbay{(int16_t)TILE_GORE_WALL, (int16_t)TILE_GORE_FLOOR, TILE_CEILPLASTER, 12};
    const Look engine{TILE_METAL, TILE_DIAMONDPLATE, TILE_METAL, 14, false, TILE_METAL_TRIM};
    const Look piston{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_METAL, 20};
    const Look bridge{TILE_BOARDS, TILE_PLANKS, TILE_COFFERS, 4, false, TILE_BEAM};
    const Look charts{TILE_PLASTER_TIMBER, TILE_TATAMI, TILE_CEILSTRIPS, 22};
    const Look aft{TILE_METAL_RUST, TILE_PLANKS_DARK, 0, 0, true, TILE_METAL_TRIM};
    const Look shaft{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_METAL_RUST, 14, false, TILE_LV_LIFT};
    const Look well{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_METAL_RUST, 22, false, TILE_LV_LIFT};

    L.room("foredeck", {0, 0, 6144, 4096}, 0, -192 * PX, deck);
    L.door({6144, 1536, 6400, 2560}, 0, -96 * PX);
    L.room("turret hall", {6400, 0, 11264, 4096}, 0, -128 * PX, turret);
    L.stairs({7680, 4096, 9216, 5120}, Side::North, 4, 32 * PX, 0, -128 * PX, companion);
    const int holdroom = L.room("hold", {6400, 5120, 11264, 9216}, 32 * PX, -96 * PX, hold);
    L.pool("bilge", {6400, 9216, 8448, 11264}, 32 * PX, -96 * PX, 48, bilge);
    L.room("sick bay", {11264, 6144, 13312, 8192}, 32 * PX, -64 * PX, sickbay);
    const int engines = L.room("engine room", {8448, 9216, 11264, 11264}, 32 * PX, -96 * PX, engine);
    const int pit = L.room("piston pit", {11264, 9216, 12288, 10240}, 32 * PX, -64 * PX, piston);
    L.lift({10240, -1024, 11264, 0}, 0, -64 * PX, -192 * PX, Side::East, 181);
    L.room("bridge", {7168, -5120, 12288, -1024}, -64 * PX, -192 * PX, bridge);
    const int chartroom = L.room("chart room", {6144, -4096, 7168, -3072}, -64 * PX, -160 * PX, charts);
    // The hatch's shaft falls as deep as the hold's floor: its bottom stands for the well in the hold's ceiling.
    const int hatch = L.room("hatch", {12288, -3072, 14336, -2048}, 32 * PX, -192 * PX, shaft);
    const int bluedoor = L.door({11264, 1536, 11520, 2560}, 0, -96 * PX, 2);
    L.room("aft deck", {11520, -512, 16640, 4608}, 0, -192 * PX, aft);
    // The well in the hold's ceiling where the hatch comes out.
    const int wellarea = L.island(holdroom, "hatch well", LevelBuilder::outline({8704, 6656, 10752, 7680}), 32 * PX,
                                  -192 * PX, well);
    L.secret(chartroom);
    // The foredeck's gun a player works, and the aft deck's gun that aims by itself.
    L.turret(3584, 3072, 640, Side::North, 384, true);
    L.autoturret(15360, 3584, 512, Side::West, 0, 24);
    gatehouse(L, gen, 2048, 1, -128 * PX, turret);

    // The foredeck's watch, at the hardest skill, keeps the hold.
    L.enemy(7168, 6400, NINJA, 1024, 3);
    L.enemy(10496, 8448, HORNET, 1024, 3);
    // The hall's big ripper only at the hardest skill; a ripper of the common kind below it.
    L.enemy(9472, 1024, RIPPER_BIG, 1024, 3);
    L.enemy(9984, 1536, RIPPER, 1024, 1);
    L.enemy(10240, 3072, NINJA, 1024, 2);
    L.enemy(8192, 7168, SKULL, 512);
    L.enemy(10240, 6400, COOLIE, 512, 1);
    L.enemy(9984, 10240, GORO, 1024);
    L.enemy(12288, 7168, SKELETON, 1024, 2);
    L.enemy(9728, -3072, GIRL_NINJA, 512);
    L.enemy(8448, -4352, NINJA, 0, 1);
    L.enemy(11264, -4096, RIPPER_BIG, 512, 2);
    L.enemy(14336, 2048, NINJA, 1024);
    L.enemy(15360, 512, GHOST, 1024, 2);
    L.enemy(13824, 3584, COOLIE, 1024, 1);

    // The guns on the way across the foredeck.
    L.item(2304, 2048, SHOTGUN);
    L.item(4096, 2048, UZI);
    L.item(4608, 2048, UZI_AMMO);
    L.item(2560, 3584, SMALL_MEDKIT);
    L.item(5120, 2048, SHELLS);
    L.item(7168, 5888, NIGHT_VISION);
    L.item(12800, 7168, MEDKIT);
    L.item(12544, 6656, SMALL_MEDKIT);
    L.item(11776, 9728, BOOSTER);
    L.item(10240, 7424, SMALL_MEDKIT);  // in the hatch's well: seen from above, down the hatch
    L.item(8960, 10752, MINES);
    L.item(9728, -1792, MEDKIT);
    L.item(8192, -2304, MICRO_GUN);
    L.item(8448, -2304, BATTERY);
    L.item(6656, -3584, ARMOR);
    L.item(6656, -3328, BATTERY);
    L.item(12288, 3840, REPAIR_KIT);
    L.item(13056, 256, MEDKIT);
    // Armour at the lift's foot: the bridge's big ripper meets whoever rides up.
    L.item(10752, 768, ARMOR);

    L.key(11520, -4352, 2);
    L.lock(11264, 3328, Side::East, bluedoor);

    L.wallpicture(3072, 0, Side::North, TILE_LV_BANNER);
    L.wallpicture(8832, 0, Side::North, TILE_LV_BANNER);
    L.wallpicture(9728, -5120, Side::North, TILE_LV_BANNER);
    // The sick bay's gory wall picture: the parental lock shows it clean.
    L.wallpicture(13312, 7168, Side::East, (int16_t)TILE_GORE_WALL);
    for (int k = 0; k < 3; k++) L.thing(7168 + 1024 * k, 8576, CRATE);
    L.thing(10752, 5632, BARREL);
    L.thing(768, 768, BARREL);
    L.thing(768, 3328, BARREL);
    L.thing(16128, -128, CRATE);
    // The engine room's lamp switch.
    wallswitchof(L, 9856, 11264, Side::South, LEVER_SWITCH, LIGHT_MATCH, 182);

    L.exitswitch(16640, 2048, Side::East);

    L.walk(1024, 2048);
    L.walk(3072, 2048);
    L.walk(5632, 2048);
    L.use(6272, 2048);
    L.wait(5632, 2048, 48);
    L.walk(7168, 2048);
    L.fight(9216, 2048);
    L.walk(8448, 3584);
    L.walk(8448, 5632);
    L.fight(8448, 7168);
    L.walk(9984, 9984);
    L.walk(8448, 7168);
    L.walk(8448, 3584);
    L.walk(10752, 1536);
    L.walk(10752, -512);
    L.use(11256, -512);
    L.wait(10752, -512, 200);
    L.walk(9728, -1536);
    L.fight(9728, -3072);
    L.walk(11520, -4352);
    L.walk(6656, -3584);
    L.walk(9728, -2048);
    L.walk(10752, -512);
    // The lift stays up: it is sent down before the turret hall is walked into again.
    L.use(11256, -512);
    L.wait(10752, -512, 200);
    L.walk(10752, 3328);
    L.use(11256, 3328);
    L.walk(10752, 2048);
    L.use(11392, 2048);
    L.walk(12544, 2048);
    L.fight(14336, 2048);
    L.use(16632, 2048);

    LevelPlan p = L.finish("$yamato.map");
    flicker(p, engines, 9856, 10240, 182);
    crusher(p, pit, 11776, 9728, 24 * PX);
    // The hatch beside the bridge drops down through the well into the hold, at the same heights: looking down the
    // hatch shows who waits in the well below, and from the hold one sees whoever falls.
    chute(p, hatch, 13312, -2560, -80 * PX, wellarea, 9728, 7168, -80 * PX, 183);
    return p;
}

// ---- Level 19: Water Torture ---------------------------------------------------------------------------------
// A base on the sea floor. Its outer modules (bunk rooms, workshops, the sonar room and the battery room on two
// decks, the upper reached by the lift) are laid out by the generator from the dive chamber in the far west; the red
// key deep in the lower modules opens the gatehouse door into the airlock. Then the airlock, the pump hall over its great tank (eels in the water below, and below that,
// seen through the tank's glass bed, the flooded intake with a stash on its floor), the lift to
// the control deck for the green key (a diver's locker hidden off it; the transport tube there returns to the
// airlock), and the green door to the laboratory with its moon pool, the pump trap's tipping floor and the exit.
LevelPlan seabase()
{
    LevelBuilder L;
    GenSpec g = coregrid(19, 19, 2048, 1, 196);
    g.foes = {NINJA, BUNNY, RIPPER, GHOST, SKELETON, GIRL_NINJA, SKULL, NINJA_CRAWLER};
    g.weapons = {SHOTGUN, UZI};
    g.ammo = {SHELLS, UZI_AMMO};
    g.treasure = {CLOAK, MEDKIT, CHEM_BOMB, ARMOR, SMALL_MEDKIT, RAIL_AMMO};
    g.names = {"dive chamber", "decompression room", "bunk room", "galley", "sonar room", "generator room",
               "ballast pumps", "workshop", "storeroom", "mess", "radio shack", "observation dome", "hydroponics",
               "battery room", "filter plant", "wet room", "chart room", "infirmary"};
    const GenLevel gen = generate(L, g);
    const Look airlock{TILE_METAL, TILE_DIAMONDPLATE, TILE_CEILSTRIPS, 10, false, TILE_METAL_TRIM};
    const Look pumps{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_METAL_RUST, 14, false, TILE_METAL_TRIM};
    const Look tank{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, TILE_METAL_RUST, 12, false, TILE_STONE_TRIM};
    const Look control{TILE_FLOORTILES, TILE_DIAMONDPLATE, TILE_CEILSTRIPS, 6, false, TILE_METAL_TRIM};
    const Look tube{TILE_WINDOW, TILE_FLOORGRATE, TILE_METAL, 4};
    const Look locker{TILE_BOARDS_GREY, TILE_PLANKS, TILE_METAL, 22};
    const Look lab{TILE_FLOORTILES, TILE_FLOORTILES_TERRA, TILE_CEILPLASTER, 2, false, TILE_PLASTER_TRIM};
    const Look moonpool{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, TILE_CEILPLASTER, 8, false, TILE_STONE_TRIM};
    const Look trapfloor{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_CEILPLASTER, 12, false, TILE_LV_LIFT};

    const int entry = L.room("airlock", {0, 0, 4096, 4096}, 0, -112 * PX, airlock);
    L.door({4096, 1536, 4352, 2560}, 0, -96 * PX);
    L.room("pump hall", {4352, 0, 10496, 4096}, 0, -160 * PX, pumps);
    const int bigtank = L.pool("great tank", {5120, 4096, 9728, 7168}, 0, -160 * PX, 64, tank);
    // Under the tank's bed the flooded intake goes on down, a third layer of water apart from the map like the one
    // over it.
    const Area &bed = L.area(bigtank + 1);
    const Look intakelook{TILE_METAL_RUST, TILE_FLOORGRATE, 0, 20, false, TILE_METAL_TRIM};
    const int intake = L.room("intake", bed.r, bed.floorz + 160 * PX, bed.floorz, intakelook);
    L.area(intake).nojoin = true;
    L.area(intake).kind = AreaKind::Under;
    L.lift({9472, -1024, 10496, 0}, 0, -64 * PX, -160 * PX, Side::East, 191);
    L.room("control deck", {6144, -5120, 10496, -1024}, -64 * PX, -160 * PX, control);
    const int pad = L.room("transport tube", {5120, -3584, 6144, -2560}, -64 * PX, -144 * PX, tube);
    const int hidden = L.room("diver's locker", {10496, -4096, 11520, -3072}, -64 * PX, -144 * PX, locker);
    const int greendoor = L.door({10496, 1536, 10752, 2560}, 0, -96 * PX, 3);
    L.room("laboratory", {10752, -512, 15872, 4608}, 0, -128 * PX, lab);
    const int moon = L.pool("moon pool", {12288, 4608, 14336, 6656}, 0, -128 * PX, 48, moonpool);
    const int trap = L.room("pump trap", {14336, 4608, 15872, 6144}, 0, -128 * PX, trapfloor);
    L.secret(hidden);
    gatehouse(L, gen, 2048, 1, -112 * PX, airlock);

    L.enemy(3072, 3328, BUNNY, 1024, 1);
    L.enemy(6144, 1024, NINJA, 1024);
    L.enemy(8448, 3072, RIPPER, 1024, 1);
    L.enemy(9472, 1536, GHOST, 1024, 2);
    L.enemy(7680, -3072, SKELETON, 512);
    // The green key's guard is a ninja: a sticky mine left on the deck by one of the girls would burst under whoever
    // comes up the lift for the key, and its blast takes all a player's health.
    L.enemy(9216, -4352, NINJA, 512, 1);
    L.enemy(12800, 1536, NINJA, 1024);
    L.enemy(14080, 3584, BUNNY, 1024);
    L.enemy(14848, 512, RIPPER_BIG, 1024, 2);
    L.enemy(13824, -128, SKULL, 1024, 1);

    L.item(2560, 768, SHOTGUN);
    L.item(5376, 3328, RAILGUN);
    L.item(5632, 3328, RAIL_AMMO);
    L.item(9984, 3584, SMALL_MEDKIT);
    L.item(6912, -1792, HEART);
    L.item(7168, -1792, HEART_AMMO);
    L.item(11008, -3584, CLOAK);
    L.item(11008, -3328, MEDKIT);
    L.item(6656, -4608, CHEM_BOMB);
    L.item(12288, 3840, ARMOR);
    L.item(15360, 3840, MEDKIT);
    L.item(11520, 256, RAIL_AMMO);
    L.item(15104, 5632, SMALL_MEDKIT);

    L.key(9728, -4608, 3);
    L.lock(10496, 3328, Side::East, greendoor);

    L.wallpicture(7424, 0, Side::North, TILE_LV_BANNER);
    L.wallpicture(8320, -5120, Side::North, TILE_LV_BANNER);
    L.wallpicture(15872, 1536, Side::East, TILE_LV_BANNER);
    L.wallpicture(2048, 0, Side::North, TILE_SIGN);
    for (int k = 0; k < 3; k++) L.thing(11520 + 1280 * k, -128 + 256, BARREL);
    L.thing(4608, 640, CRATE);
    L.thing(640, 640, CRATE);

    L.exitswitch(15872, 2816, Side::East);

    L.walk(1024, 2048);
    L.walk(3072, 2048);
    L.use(4224, 2048);
    L.walk(5120, 2048);
    L.fight(7424, 2048);
    L.walk(9984, 1536);
    L.walk(9984, -512);
    L.use(10488, -512);
    L.wait(9984, -512, 200);
    L.walk(9984, -1536);
    L.walk(8192, -2048);
    L.fight(7680, -3072);
    L.walk(9728, -4608);
    L.walk(11008, -3584);
    L.walk(9472, -2048);
    L.walk(9984, -512);
    L.walk(9984, 3328);
    L.use(10488, 3328);
    L.walk(9984, 2048);
    L.use(10624, 2048);
    L.walk(11776, 2048);
    L.fight(13312, 2048);
    L.use(15864, 2816);

    LevelPlan p = L.finish("$seabase.map");
    // The transport tube back to the airlock.
    teleporter(p, pad, 5632, -3072, entry, 2048, 2048, 191 + 100);
    // Eels in both pools' water (the layer under each surface is the next area).
    auto eel = [&](int under, int32_t x, int32_t y, int16_t minskill) {
        MapSprite &e = p.map.addsprite(under, x, y, p.map.sector(under).floorz - 16 * PX, EEL);
        e.ang = 1024;
        e.extra = minskill;
    };
    eel(bigtank + 1, 65536 + 6144, 5632, 0);
    eel(bigtank + 1, 65536 + 8704, 5632, 1);
    eel(moon + 1, 65536 + 13312, 5632, 2);
    eel(intake, 65536 + 7424, 6656, 1);
    // The tank's bed is glass over the intake; a stash of rail slugs and armour lies on the intake's floor.
    deepwater(p, bigtank + 1, intake, 65536 + 5632, 4608, 195);
    for (const auto &[x, pic] : {std::pair{65536 + 6144, RAIL_AMMO}, std::pair{65536 + 6656, ARMOR}})
        p.map.addsprite(intake, x, 6144, p.map.sector(intake).floorz, pic);
    // The pump trap's plate tips up at its far end and drops again.
    tippingfloor(p, trap, 15104, 5888, -32 * PX);
    return p;
}

// ---- Level 20: Stone Rain ------------------------------------------------------------------------------------
// The volcano. Its caves and fire shrines inside the mountain (on two levels, the upper reached by the lift) are
// laid out by the generator from the miners' camp in the far west; the red key deep in the lower caves opens the
// door at the end of the lava tube. From the lava tube out onto the ash field with its hot spring, up the steps to
// the lava terrace by the lava field that throws stones (a hidden ledge across it), up the lift to the crater rim
// for the yellow key, where the ground shakes (the lever there shakes it too), and through the yellow gate into the
// caldera between its lava flows: the serpent, the sumo and Murgon; Murgon's fall ends the episode. The caldera is
// kept as it was built before the caves were generated: its fight is finely balanced.
LevelPlan volcano()
{
    LevelBuilder L;
    GenSpec g = coregrid(20, 24, 3072, 1, 208);
    g.foes = {NINJA, RIPPER, HORNET, SKULL, BUNNY, GIRL_NINJA, NINJA_CRAWLER, NINJA};
    g.weapons = {SHOTGUN, UZI};
    g.ammo = {SHELLS, UZI_AMMO};
    g.treasure = {ARMOR, MEDKIT, BATTERY, SMALL_MEDKIT, BOOSTER, SHELLS};
    g.names = {"miners' camp", "fumarole", "obsidian hall", "sulphur pit", "cinder cave", "ash cave",
               "magma chamber", "smoke vent", "fire shrine", "basalt hall", "pumice cave", "steam vent", "glass cave",
               "crater well", "ember hall", "cooling chamber", "lookout", "ore store"};
    const GenLevel gen = generate(L, g);
    const Look ash{TILE_RUBBLE, TILE_GRAVEL, 0, 10, true, TILE_STONE_TRIM};
    const Look spring{TILE_RUBBLE, (int16_t)TILE_ANIM_WATER, 0, 8, true, TILE_STONE_TRIM};
    const Look steps{TILE_RUBBLE, TILE_ASHLAR, 0, 8, true, TILE_LV_STEP};
    const Look terrace{TILE_ASHLAR, TILE_FLAGSTONES, 0, 6, true, TILE_STONE_TRIM};
    const Look lava{TILE_RUBBLE, (int16_t)TILE_ANIM_LAVA, 0, -4, true, TILE_STONE_TRIM};
    const Look ledge{TILE_RUBBLE, TILE_EARTH, TILE_RUBBLE, 20};
    const Look rim{TILE_RUBBLE_MOSS, TILE_EARTH, 0, 12, true, TILE_STONE_TRIM};
    const Look caldera{TILE_RUBBLE, TILE_FLAGSTONES, 0, 12, true, TILE_STONE_TRIM};

    // The lava tube out of the caves, shut from the open ash field by a door.
    gatehouse(L, gen, 3072, 1, -112 * PX, ledge, "lava tube");
    L.room("ash field", {0, 0, 6144, 6144}, 0, -256 * PX, ash);
    L.pool("hot spring", {2048, 6144, 4096, 8192}, 0, -256 * PX, 48, spring);
    L.stairs({6144, 2048, 7168, 4096}, Side::East, 4, 0, -32 * PX, -256 * PX, steps);
    L.room("lava terrace", {7168, 0, 11264, 6144}, -32 * PX, -256 * PX, terrace);
    const int lavafield = L.room("lava field", {7168, 6144, 11264, 9216}, -24 * PX, -256 * PX, lava);
    const int hidden = L.room("hidden ledge", {6144, 7168, 7168, 8192}, -32 * PX, -160 * PX, ledge);
    L.lift({10240, -1024, 11264, 0}, -32 * PX, -128 * PX, -256 * PX, Side::East, 201);
    // The rim ends short of the caldera's lava: the only way between them is the yellow gate.
    const int crater = L.room("crater rim", {7168, -5120, 11520, -1024}, -128 * PX, -256 * PX, rim);
    const int gate = L.door({11264, 2560, 11520, 3584}, -32 * PX, -160 * PX, 4);
    const int calderafloor = L.room("caldera", {11520, -1024, 20736, 7168}, -32 * PX, -288 * PX, caldera);
    // Basalt columns stand about the caldera's east half: cover from Murgon's rockets and rail gun for a player who
    // steps behind one when he raises them.
    for (const int32_t x : {15360, 18432})
        for (const int32_t y : {768, 5376})
            L.island(calderafloor, "basalt column", LevelBuilder::outline({x - 512, y - 512, x + 512, y + 512}),
                     -288 * PX, -288 * PX, caldera);
    // Lava along the caldera's north and south walls.
    const int northlava = L.room("north lava", {12288, -2048, 20736, -1024}, -24 * PX, -288 * PX, lava);
    const int southlava = L.room("south lava", {11520, 7168, 20736, 8192}, -24 * PX, -288 * PX, lava);
    L.secret(hidden);

    L.enemy(10240, 1024, HORNET, 0, 3);
    L.enemy(9216, 5120, BUNNY, 1024, 3);
    L.enemy(8448, 5120, SKULL, 0, 2);
    L.enemy(9216, 1536, RIPPER, 1024);
    L.enemy(9728, 4608, RIPPER_BIG, 1024, 3);
    L.enemy(9728, 4608, RIPPER, 1024, 1);
    L.enemy(8448, 3072, NINJA, 1024, 3);
    // The rim's guards keep back from the lift's head: a blast there throws the rider down onto the terrace.
    L.enemy(9728, -3072, GIRL_NINJA, 512);
    L.enemy(8448, -4352, SKULL, 512, 3);
    L.enemy(8448, -4352, NINJA, 512, 1);
    L.enemy(11264, -2304, HORNET, 512, 2);
    L.enemy(13568, 6400, RIPPER, 1024, 2);
    // The bosses of the caldera: Murgon at every skill (his fall is the level's end), the serpent and the sumo
    // beside him at the hardest.
    L.enemy(14848, -512, SERPENT, 1024, 3);
    L.enemy(14848, 6656, SUMO, 1024, 3);
    L.enemy(18432, 3072, MURGON, 1024);

    // The guns lie along the way: the shotgun and the uzi across the ash field, the missiles on the terrace, the
    // rail gun on the way to the yellow key.
    L.item(2048, 3072, SHOTGUN);
    L.item(2560, 3072, SHELLS);
    L.item(4096, 3072, UZI);
    L.item(4608, 3072, UZI_AMMO);
    L.item(2560, 1024, GRENADE_LAUNCHER);
    L.item(2816, 1024, GRENADES);
    L.item(5120, 3072, SMALL_MEDKIT);
    L.item(8192, 3072, MICRO_GUN);
    L.item(8448, 512, BATTERY);
    L.item(10752, 5632, MEDKIT);
    L.item(10752, 2560, SHELLS);
    L.item(6656, 7680, HEART);
    L.item(6656, 7424, HEART_AMMO);
    L.item(9728, -3840, RAILGUN);
    L.item(9728, -4096, RAIL_AMMO);
    L.item(9728, -2816, ARMOR);
    L.item(11008, -4352, BOOSTER);
    L.item(9984, -1792, MEDKIT);
    // The caldera's stores for the long fight with Murgon: health, slugs, missiles, shells and clips about its west
    // half, where the fight is met.
    // A store of missiles along the terrace's east wall, on the way from the lift to the yellow lock.
    for (int32_t y = 256; y <= 3840; y += 512) L.item(10752, y, BATTERY);
    L.item(12288, 3072, MEDKIT);
    L.item(11904, 3072, ARMOR);
    for (int k = 0; k < 6; k++) {
        const int32_t x = 12288 + 768 * (k % 3), y = k < 3 ? 1536 : 4608;
        L.item(x, y, RAIL_AMMO);
        L.item(x + 384, y + 384, k & 1 ? BATTERY : SHELLS);
        L.item(x, y + 768, k & 1 ? UZI_AMMO : MEDKIT);
    }
    L.item(12800, 3072, RAIL_AMMO);
    L.item(13312, 3072, SHELLS);
    L.item(12288, 0, BATTERY);
    L.item(12288, 6144, FLASH_BOMB);
    L.item(12544, 6144, CHEM_BOMB);
    L.item(12032, 1024, CALTROPS);
    L.item(12032, 5120, NIGHT_VISION);
    L.item(20096, 6528, CLOAK);
    // Heavy armour in the stores to the gate's either side: his rockets' volleys strip a vest fast.
    L.item(12032, 768, ARMOR).pal = 19;
    L.item(12032, 5376, ARMOR).pal = 19;
    L.item(20096, -384, REPAIR_KIT);

    L.key(9728, -4352, 4);
    L.lock(11264, 4352, Side::East, gate);
    // Heavy armour beside the yellow lock: whoever has come through the caves to the caldera's gate goes in to
    // Murgon as well armoured as one can be.
    L.item(10624, 4352, ARMOR).pal = 19;

    L.wallpicture(20736, 1536, Side::East, TILE_LV_BANNER);
    L.wallpicture(20736, 4608, Side::East, TILE_LV_BANNER);
    L.wallpicture(9728, -5120, Side::North, TILE_LV_BANNER);
    for (int k = 0; k < 4; k++) {
        L.thing(13312 + 1792 * k, -640, STONE_LANTERN);
        L.thing(13312 + 1792 * k, 6784, STONE_LANTERN);
    }
    for (const int32_t x : {640, 5504})
        for (const int32_t y : {640, 5504}) L.thing(x, y, BUSH);
    // The lever on the rim that shakes the mountain.
    wallswitchof(L, 8448, -1024, Side::South, LEVER_SWITCH, MATCH_EVERYTHING, 205);

    L.bossexit(18432, 3072);

    L.walk(1024, 3072);
    L.walk(3072, 3072);
    L.walk(5632, 3072);
    // The terrace's guards come down the steps: met at their foot, then the terrace cleared.
    L.fight(6144, 3072);
    L.walk(7680, 3072);
    L.fight(9216, 3072);
    L.walk(10752, 1536);
    L.walk(10752, -512);
    L.use(11256, -512);
    L.wait(10752, -512, 120);
    L.walk(10752, -1536);
    L.walk(9728, -1536);
    L.fight(9728, -3072);
    L.walk(9728, -4352);
    L.walk(9728, -2048);
    L.walk(10752, -512);
    L.walk(10752, 4352);
    L.use(11256, 4352);
    L.walk(10752, 3072);
    L.use(11392, 3072);
    L.walk(13312, 3072);
    // The bosses roam the whole caldera.
    L.fight(18432, 3072, 12288);

    LevelPlan p = L.finish("$volcano.map");
    burning(p, lavafield, 9216, 7680, 12);
    eruption(p, lavafield, 9216, 7680, 48, 6, 12);
    for (const int s : {northlava, southlava}) {
        const int32_t y = s == northlava ? -1536 : 7680;
        burning(p, s, 16128, y, 12);
        eruption(p, s, 16128, y, 32, 4, 20);
    }
    quakespot(p, crater, 9728, -3072, 205, 2, 3);
    quakespot(p, L.areaat(16128, 3072), 16128, 3072, 205, 3, 6);
    flicker(p, crater, 10240, -2048, 207);
    return p;
}

}  // namespace

LevelPlan episode2dplan(int level)
{
    switch (level) {
    case 17: return rock();
    case 18: return yamato();
    case 19: return seabase();
    case 20: return volcano();
    default: return LevelPlan{};
    }
}

}  // namespace fixtures
