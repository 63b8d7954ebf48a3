// Levels 5-8 of the level table (the second episode's first four), each written as a plan on the level builder,
// with the movers and machines the builder has no function for laid over the finished map.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "levelbuilder.h"
#include "levelgen.h"
#include "levelgroups.h"
#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
// Marker kinds (a marker's hitag).
constexpr int16_t OPERATIONAL = 1, SO_ANGLE = 16, FLOOR_PAN = 19, DRIVABLE = 147, SOUND_SPOT = 134,
                  SPIKE = 106, ROTATOR = 143, PIVOT = 144, SLIDOR = 145;
// Sector-object settings, in an object's centre sector.
constexpr int16_t SO_DONT_BOB = 32, SO_SET_SPEED = 49, SO_SPIN = 50, SO_SPIN_REVERSE = 51, SO_BOB_START = 52, SO_SYNC1 = 64,
                  SO_SYNC2 = 65, SO_MATCH_EVENT = 70, SO_AMOEBA = 75, SO_MAX_DAMAGE = 76, SO_RAM_DAMAGE = 77,
                  SO_KILLABLE = 80, SO_SCALE_INFO = 100, SO_SCALE_XY_MULT = 102, SO_TURN_SPEED = 55;
// The corners of a box whose walls stay where they are when the object around them moves.
constexpr int16_t SO_WALL_DONT_MOVE_UPPER = 130, SO_WALL_DONT_MOVE_LOWER = 131;
// A sector whose floor carries no one along when its object moves.
constexpr int16_t SECT_NO_RIDE = 5;
// An object that carries only the sprites in its box, leaving its sectors where they are.
constexpr int16_t SECT_SO_SPRITE_OBJ = 31;
// Settings of one sector of an object: where its floors sink to, a floor that does not sink, a floor that deepens
// into a whirlpool (lotag: how far, in pixels).
constexpr int16_t SECT_SO_SINK_DEST = 33, SECT_SO_DONT_SINK = 34, SECT_SO_FORM_WHIRLPOOL = 37;
// The harbour lever's match, which casts the smugglers' junk off.
constexpr int16_t CAST_OFF = 72;
// The kinds a mover's shade holds: worked by the use key and its match, by its match only, or running by itself.
constexpr int8_t BY_USE = 0, BY_MATCH = 1, BY_ITSELF = 2;
// An outline wall of a sector object that drags the floor around it along.
constexpr int16_t WALL_LOOP_OUTER = 0x10;

MapSprite &marker(MapBuilder &b, int s, int32_t x, int32_t y, int16_t kind, int16_t lotag = 0)
{
    MapSprite &sp = b.addsprite(s, x, y, b.sector(s).floorz, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
    return sp;
}

// Paints a sector laid over a finished plan: its walls at an even texel size, its floor and ceiling.
void paint(MapBuilder &b, int s, const Look &look)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = look.floor;
    sec.ceilingpicnum = look.sky ? (int16_t)TILE_SKY : look.ceil;
    if (look.sky) sec.ceilingstat |= 1;
    sec.floorshade = sec.ceilingshade = look.shade;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        MapWall &mw = b.wall(w);
        const MapWall &next = b.wall(mw.point2);
        mw.picnum = look.wall;
        mw.shade = look.shade;
        mw.xrepeat = (uint8_t)std::clamp((std::abs(next.x - mw.x) + std::abs(next.y - mw.y)) / 128, 1, 255);
    }
}

// Sectors standing inside the plan's last area (a pit, a yard, a basin): each outline becomes a hole in that area
// and a sector of its own, joined to it. The last area's sector is the map's last, so its loops may still be added.
// Returns the new sectors in the order given.
std::vector<int> inside(LevelPlan &p, const std::vector<std::vector<MapPoint>> &outlines, int32_t floorz,
                        int32_t ceilz)
{
    MapBuilder &b = p.map;
    for (const std::vector<MapPoint> &o : outlines) b.addloop(o);
    std::vector<int> made;
    for (const std::vector<MapPoint> &o : outlines) made.push_back(b.addsector(o, floorz, ceilz));
    b.joinportals();
    return made;
}

std::vector<MapPoint> box(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A regular octagon about (cx, cy), its points on whole units so that every build gives the same map.
std::vector<MapPoint> octagon(int32_t cx, int32_t cy, int32_t r)
{
    static const int32_t c[8] = {1000, 707, 0, -707, -1000, -707, 0, 707};
    std::vector<MapPoint> pts;
    for (int i = 0; i < 8; i++) pts.push_back({cx + r * c[i] / 1000, cy + r * c[(i + 6) % 8] / 1000});
    return pts;
}

// The walls of every sector facing sector `to` take a picture: the sides of a pit seen from the rooms round it.
void facing(MapBuilder &b, int to, int16_t pic)
{
    for (int w = 0; w < b.numwalls(); w++)
        if (b.wall(w).nextsector == to) b.wall(w).picnum = pic;
}

// ---- Level 5: Rising Son --------------------------------------------------------------------
// A temple of the sun on a mountain at dawn, its courts, halls and cloisters laid out by the generator on two
// terraces (the bell tower's terrace reached by the lift) with the red key deep in the lower temple and the exit in
// the tower hall behind the red door. Its eastern halls end at the abyss, where a bridge lies along the near edge (a
// switch whirls it a quarter turn across to the sunrise ledge and its armour) and two sun wheels whirl, one about a
// still stone hub.
LevelPlan whirl()
{
    LevelBuilder L;
    const Look ledge{TILE_ASHLAR_SAND, TILE_FLOORTILES_TERRA, 0, 0, true, TILE_STONE_TRIM};
    const Look abyss{TILE_RUBBLE, TILE_EARTH, 0, 8, true, TILE_STONE_TRIM};

    GenSpec g = westgrid(5, 5, {.east = 12288, .north = -4096, .exitcell = 4, .openrows = {1, 2}}, 1, 51);
    g.exitswitch = true; // the level's exit switch stands in the generated places
    g.foes = {NINJA, NINJA_CRAWLER, GIRL_NINJA, NINJA, GHOST, RIPPER, NINJA};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {CLOAK, MEDKIT, ARMOR, SMALL_MEDKIT, UZI_AMMO, SHELLS};
    g.names = {"pilgrims' hall", "dawn court", "sun hall", "lantern walk", "prayer room", "sunrise gallery",
               "pagoda garden", "koi pond", "shrine niche", "incense store", "cloister", "bell tower",
               "monks' refectory", "scripture room", "drum hall", "moon gate"};
    const GenLevel gen = generate(L, g);

    L.room("sunrise ledge", {16384, 3584, 18432, 5632}, 0, -192 * PX, ledge);
    // Last, so the bridge can stand inside it: the abyss beyond the eastern halls.
    const int pit = L.room("abyss", {12288, 512, 16384, 8704}, 2400 * PX, -192 * PX, abyss);

    L.enemy(17408, 4608, HORNET, 1024);
    L.item(17920, 4096, ARMOR);
    L.item(17920, 5120, NIGHT_VISION);
    L.wallpicture(18432, 4608, Side::East, TILE_LV_BANNER);

    // The bridge's switches: on the north wall of the hall above the abyss, at its east end, and on the ledge.
    const Rect hall = gen.bounds[(size_t)(1 * 5 + 4)];
    L.wallswitch(12288 - 384, hall.y0 + 64, Side::North, 52);
    L.wallswitch(18432, 3840, Side::East, 52);
    LevelPlan p = L.finish("$whirl.map");

    // The bridge: a deck lying along the abyss's near edge, whirled a quarter turn about its south end (both switches
    // work it, and it stays where it was sent) so that it spans the abyss to the ledge.
    MapBuilder &b = p.map;
    // Beside the garden, two sun wheels whirl in the abyss, one each way, each a sector object turning in place
    // and carrying what lies on it; the nearer is a step from the garden's edge.
    const std::vector<int> made =
        inside(p, {box(12440, 1024, 12952, 4864), octagon(13312, 7552, 896), octagon(15104, 6912, 640)}, 0, -192 * PX);
    const int deck = made[0];
    paint(b, deck, {TILE_BEAM, TILE_PLANKS, 0, 6, true});
    facing(b, pit, TILE_RUBBLE);
    facing(b, deck, TILE_BEAM);
    for (int n = 0; n < 2; n++) {
        const int wheel = made[(size_t)n + 1];
        const int32_t cx = n == 0 ? 13312 : 15104, cy = n == 0 ? 7552 : 6912, r = n == 0 ? 896 : 640;
        paint(b, wheel, {TILE_LV_PANEL, TILE_PLANKS_DARK, 0, 4, true});
        b.sector(wheel).floorstat |= 0x40; // the boards turn with the wheel
        facing(b, wheel, TILE_LV_PANEL);
        for (int w = b.sector(wheel).wallptr; w < b.sector(wheel).wallptr + 8; w++) b.wall(w).extra |= WALL_LOOP_OUTER;
        // A track with no points: the wheel stays where it is and only turns.
        b.sector(wheel).lotag = (int16_t)(501 + 5 * n);
        b.sector(wheel).hitag = 80;
        marker(b, pit, cx - r - 96, cy - r - 96, (int16_t)(500 + 5 * n));
        marker(b, pit, cx + r + 96, cy + r + 96, (int16_t)(501 + 5 * n));
        // Its settings off the middle, where the far wheel's hub will stand.
        marker(b, wheel, cx - r / 2, cy, SO_SET_SPEED, 0);
        marker(b, wheel, cx - r / 2, cy, n == 0 ? SO_SPIN : SO_SPIN_REVERSE, n == 0 ? 4 : 6);
        marker(b, wheel, cx - r / 2, cy, n == 0 ? SO_SYNC1 : SO_SYNC2);
    }
    b.addsprite(made[1], 13312 + 384, 7552, 0, MEDKIT);
    b.addsprite(made[2], 15104 + 400, 6912, 0, BATTERY);
    // The far wheel turns about a still stone axle: the hub is one of its sectors, but the walls inside the box of
    // the two markers stay where they are (the hub's, and the wheel's edge round it), and whoever stands on the hub
    // is not carried round.
    const int hub = inside(p, {octagon(15104, 6912, 192)}, -16 * PX, -192 * PX)[0];
    paint(b, hub, {TILE_ASHLAR_SAND, TILE_ASHLAR, 0, 2, true});
    facing(b, hub, TILE_ASHLAR_SAND); // the step up on to the hub, seen from the wheel
    marker(b, hub, 15104, 6912, SECT_NO_RIDE);
    marker(b, made[2], 15104 - 256, 6912 - 256, SO_WALL_DONT_MOVE_UPPER, 1);
    marker(b, made[2], 15104 + 256, 6912 + 256, SO_WALL_DONT_MOVE_LOWER, 1);
    MapSprite &turn = marker(b, deck, 12696, 2048, ROTATOR, 52);
    turn.shade = BY_MATCH;
    turn.xvel = 512;
    turn.zvel = 8 << 8;
    marker(b, deck, 12696, 4608, PIVOT, 52);
    return p;
}

// ---- Level 6: Killing Fields ----------------------------------------------------------------
// A shelled farm on the front, laid out by the generator: farmhouses, barns and yards on two terraces (the
// command post's reached by the lift), the blue key deep in the lower farm and the exit behind the blue door. Its
// eastern barns open on to the tank yard, where a tank stands ready to drive.
LevelPlan tank()
{
    LevelBuilder L;
    const Look yard{TILE_METAL_RUST, TILE_GRAVEL, 0, 2, true, TILE_METAL_TRIM};

    GenSpec g = westgrid(6, 6, {.east = 12800, .north = -4096, .rows = 5, .startcell = 0, .exitcell = 24, .openrows = {1, 2}}, 2, 61);
    g.exitswitch = true; // the level's exit switch stands in the generated places
    g.foes = {NINJA, HORNET, NINJA_CRAWLER, NINJA, GHOST, RIPPER, GIRL_NINJA};
    g.weapons = {SHOTGUN, GRENADE_LAUNCHER, MICRO_GUN};
    g.ammo = {SHELLS, GRENADES, SHELLS};
    g.treasure = {ARMOR, BATTERY, MEDKIT, MICRO_GUN, GRENADES, SMALL_MEDKIT};
    g.names = {"farmhouse", "scorched field", "hayloft", "barn", "orchard", "well yard", "ammo cache", "cow shed",
               "dairy", "shell crater", "granary", "stable", "command post", "field kitchen", "signal room",
               "trench", "cart shed", "root cellar"};
    generate(L, g);

    // Last, so the tank can stand inside it: the yard east of the barns.
    const int yardroom = L.room("tank yard", {12800, 0, 20480, 8192}, 0, -192 * PX, yard);
    L.enemy(17408, 3072, RIPPER_BIG, 1024, 3);
    L.enemy(18432, 6144, NINJA, 1024, 2);
    L.item(13568, 7424, MEDKIT);
    L.item(19968, 7424, GRENADES);
    L.item(15680, 6400, REPAIR_KIT);
    for (int k = 0; k < 3; k++) L.thing(13568 + 640 * k, 640, BARREL);
    L.thing(19840, 5888, CRATE);
    L.thing(19840, 6528, CRATE);
    L.wallpicture(19456, 8192, Side::South, TILE_SIGN);
    LevelPlan p = L.finish("$tank.map");

    // The tank: a hull with two tread strips, object 0, facing north; standing on it, the use key drives it (what
    // it runs over is crushed), and its treads' stripes run as it goes.
    MapBuilder &b = p.map;
    const int32_t tx = 15680, ty = 5120;
    const int hull = inside(p, {box(tx - 320, ty - 512, tx + 320, ty + 512)}, -2048, -192 * PX)[0];
    for (int w = b.sector(hull).wallptr; w < b.sector(hull).wallptr + 4; w++) b.wall(w).extra |= WALL_LOOP_OUTER;
    const std::vector<MapPoint> treadl = box(tx - 288, ty - 448, tx - 160, ty + 448);
    const std::vector<MapPoint> treadr = box(tx + 160, ty - 448, tx + 288, ty + 448);
    b.addloop(treadl);
    b.addloop(treadr);
    const int tl = b.addsector(treadl, -3584, -192 * PX), tr = b.addsector(treadr, -3584, -192 * PX);
    b.joinportals();
    paint(b, hull, {TILE_METAL, TILE_DIAMONDPLATE, 0, 0, true});
    for (int s : {tl, tr}) {
        paint(b, s, {TILE_METAL_RUST, TILE_FLOORGRATE, 0, 0, true});
        b.sector(s).floorstat |= 0x40; // the grating turns with the tank
    }
    facing(b, hull, TILE_METAL);
    b.sector(hull).lotag = 501;
    b.sector(hull).hitag = 98;
    marker(b, yardroom, tx - 420, ty - 612, 500);
    marker(b, yardroom, tx + 420, ty + 612, 501);
    marker(b, hull, tx, ty, OPERATIONAL);
    marker(b, hull, tx, ty + 64, SO_ANGLE).ang = 1536;
    // It takes 300 points of damage before it is wrecked, and deals 40 to what it rams.
    marker(b, hull, tx - 64, ty, SO_MAX_DAMAGE, 300);
    marker(b, hull, tx - 64, ty + 64, SO_RAM_DAMAGE, 40);
    MapSprite &drive = marker(b, hull, tx, ty - 64, DRIVABLE);
    drive.extra = 0x200;
    drive.z = -4096;
    MapSprite &hum = marker(b, hull, tx + 64, ty, SOUND_SPOT, 60);
    hum.ang = 142; // idle, then moving
    hum.xvel = 143;
    hum.extra = 0x80;
    for (int s : {tl, tr}) {
        MapSprite &pan = marker(b, s, s == tl ? tx - 224 : tx + 224, ty, FLOOR_PAN);
        pan.extra = 0x40;
        pan.ang = 512;
    }
    return p;
}

// ---- Level 7: Hara-Kiri Harbor --------------------------------------------------------------
// The waterfront, laid out by the generator: fish market, net sheds, warehouses and offices on two levels (the
// harbour master's reached by the lift), the green key deep in the lower town and the exit behind the green door.
// Its eastern sheds open on to the quay with its dock pool and the tilting gangway, and on the harbour basin two
// boats are moored and the lever on the quay casts the smugglers' junk off into the whirlpool.
LevelPlan boat()
{
    LevelBuilder L;
    const Look quay{TILE_ASHLAR, TILE_PLANKS, 0, 0, true, TILE_STONE_TRIM};
    const Look gangway{TILE_BEAM, TILE_BOARDS_GREY, 0, 0, true, TILE_BEAM};
    const Look dock{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, 0, 4, true, TILE_STONE_TRIM};
    const Look basin{TILE_ASHLAR_SAND, (int16_t)TILE_ANIM_WATER, 0, 2, true, TILE_STONE_TRIM};

    GenSpec g = westgrid(7, 7, {.east = 12544, .north = -4096, .startcell = 5, .exitcell = 4, .openrows = {1, 2}}, 3, 71);
    g.exitswitch = true; // the level's exit switch stands in the generated places
    g.foes = {NINJA, NINJA_CRAWLER, GIRL_NINJA, NINJA, GHOST, RIPPER, HORNET};
    g.weapons = {UZI, SHOTGUN, MICRO_GUN};
    g.ammo = {UZI_AMMO, SHELLS, UZI_AMMO};
    g.treasure = {CLOAK, ARMOR, MEDKIT, BATTERY, NIGHT_VISION, SMALL_MEDKIT};
    g.names = {"fish market", "net shed", "harbour office", "warehouse", "rope walk", "chandlery", "smugglers' closet",
               "customs house", "ice house", "sail loft", "harbour master's", "tavern", "salt store", "boat shed",
               "fish pond", "cooperage", "lamp room", "tar store"};
    generate(L, g);

    L.room("quay", {12544, 0, 16384, 8192}, 0, -192 * PX, quay);
    const int plank = L.room("gangway", {13312, 8192, 14336, 10240}, 0, -192 * PX, gangway);
    L.pool("dock pool", {14336, 8192, 16384, 10240}, 0, -192 * PX, 48, dock);
    // The basin, a little below the quay, with its boats and the smugglers' junk riding on it.
    const int water = L.room("harbour basin", {16384, 0, 24576, 10240}, 2048, -192 * PX, basin);
    // Two boats moored in the basin; standing on one, the use key steers it. The first rides the swell; the second
    // lies steady on its moorings and can be sunk by fire (200 points).
    L.boat({17408, 2560, 19712, 3584}, Side::East);
    const int steady = L.boat({17408, 6656, 19712, 7680}, Side::East);
    L.objectmarker(steady, SO_DONT_BOB);
    L.objectmarker(steady, SO_MAX_DAMAGE, 200);
    L.objectmarker(steady, SO_KILLABLE);
    // The smugglers' junk, moored in an eddy at the basin's east end, swings round on its mooring to point
    // downstream; the lever on the quay casts it off. It drifts south, swings slowly west (a heavy hull turns late),
    // and there the eddy becomes a whirlpool that swallows it with its cargo; its marker buoy stays afloat.
    const int32_t jx = 22528, jy = 2560;
    const int eddy = L.island(water, "eddy", LevelBuilder::ring(jx, jy, 1024, 8), 2048, -192 * PX, basin);
    const int junk = L.island(eddy, "junk",
                              {{jx - 576, jy - 320}, {jx + 192, jy - 320}, {jx + 576, jy}, {jx + 192, jy + 320},
                               {jx - 576, jy + 320}},
                              1024, -192 * PX, {TILE_BOARDS, TILE_PLANKS_DARK, 0, 2, true});
    const int buoy = L.island(eddy, "buoy", LevelBuilder::outline({jx - 640, jy - 704, jx - 448, jy - 512}), 1536,
                              -192 * PX, {TILE_ROOF_RED, TILE_ROOF_RED, 0, 0, true});
    const int casting = L.track({{jx, jy},
                                 {jx, jy, TRACK_WAIT_MATCH, CAST_OFF},
                                 {jx, jy + 3072},
                                 {jx - 1536, jy + 3072, TRACK_WHIRLPOOL},
                                 {jx - 1536, jy + 3072, TRACK_STOP, 2},
                                 {jx - 1536, jy + 3072, TRACK_SINK, 48},
                                 {jx - 1536, jy + 3072, TRACK_WAIT_MATCH, 0}});
    const int smugglers = L.sectorobject({junk, eddy, buoy}, (int16_t)casting, {jx, jy});
    L.objectmarker(smugglers, SO_SET_SPEED, 5);
    L.objectmarker(smugglers, SO_TURN_SPEED, 6);
    L.objectmarker(smugglers, SO_BOB_START, 2);
    // The eddy stays flat on the water while the hull bobs; it is what the whirlpool deepens and where the hull
    // goes down to, and it does not sink into itself. The buoy does not go down with the junk.
    L.markerin(eddy, jx - 768, jy, SO_DONT_BOB);
    L.markerin(eddy, jx - 768, jy + 64, SECT_SO_FORM_WHIRLPOOL, 40);
    L.markerin(eddy, jx - 768, jy - 64, SECT_SO_SINK_DEST);
    L.markerin(eddy, jx - 704, jy, SECT_SO_DONT_SINK);
    L.markerin(buoy, jx - 544, jy - 608, SECT_SO_DONT_SINK);
    L.thing(jx - 256, jy, CRATE);
    L.thing(jx + 64, jy + 128, BARREL);
    L.wallswitch(13824, 0, Side::North, CAST_OFF);
    L.enemy(15360, 4608, NINJA, 1024, 1);
    L.item(15872, 7424, BATTERY);
    for (int k = 0; k < 3; k++) L.thing(13056 + 1280 * k, 7680, STONE_LANTERN);
    L.thing(13056, 512, STONE_LANTERN);
    LevelPlan p = L.finish("$boat.map");
    MapBuilder &b = p.map;

    // When the eddy deepens, its sides show as a funnel of water; the junk's and the buoy's sides keep their own.
    for (int w = b.sector(eddy).wallptr; w < b.sector(eddy).wallptr + b.sector(eddy).wallnum; w++) {
        const int next = b.wall(w).nextsector;
        b.wall(w).picnum = next == junk ? (int16_t)TILE_BOARDS : next == buoy ? (int16_t)TILE_ROOF_RED
                                                                               : (int16_t)TILE_ANIM_WATER;
    }

    // The gangway rocks with the swell: its far end dips a little and rises again, by itself.
    MapSprite &rock = marker(b, plank, 13824, 9984, SPIKE);
    rock.z = 3072;
    rock.shade = BY_ITSELF;
    rock.ang = 4;
    rock.zvel = (int16_t)0x8000;
    rock.owner = 2 << 8;

    return p;
}

// ---- Level 8: Murgon's Villa ----------------------------------------------------------------
// The villa's outer grounds, laid out by the generator: gate houses, tea houses, pavilions and courts on two
// terraces (the upper reached by the lift), the yellow key deep in the lower grounds. The last terrace looks down
// on the raked garden, where a flight of paper lanterns drifts round and back to its dais; the sliding paper doors
// lead into the villa hall, the lift up to the upper gallery and the yellow door to Murgon's study with the exit,
// its ink pool wobbling and his idol's plinth grown by a switch.
LevelPlan garden()
{
    LevelBuilder L;
    const Look raked{TILE_GARDENWALL, TILE_SAND, 0, 0, true, TILE_ROOF_TRIM};
    const Look slab{TILE_SHOJI, TILE_PLANKS_DARK, TILE_BEAM, 4};
    const Look hall{TILE_PLASTER_TIMBER, TILE_TATAMI, TILE_COFFERS, 8, false, TILE_PLASTER_TRIM};
    const Look gallery{TILE_SHOJI, TILE_PLANKS_DARK, TILE_CEILPLASTER, 12, false, TILE_BEAM};
    const Look study{TILE_LV_PANEL, TILE_TATAMI_OLD, TILE_COFFERS, 14, false, TILE_BEAM};

    GenSpec g = westgrid(8, 8, {.east = 6400, .north = -4096, .startcell = 10}, 4, 85);
    g.foes = {NINJA, HORNET, NINJA, RIPPER, GIRL_NINJA, NINJA_CRAWLER, GHOST};
    g.weapons = {UZI, SHOTGUN, GRENADE_LAUNCHER};
    g.ammo = {UZI_AMMO, SHELLS, GRENADES};
    g.treasure = {NIGHT_VISION, ARMOR, MEDKIT, CLOAK, BATTERY, SMALL_MEDKIT};
    g.names = {"villa road", "gate house", "tea house", "moon-viewing alcove", "lily court", "pavilion",
               "guest rooms", "bamboo grove", "koi pond", "servants' hall", "bath house", "kitchen", "archery court",
               "shrine", "scroll room", "stable yard", "incense room", "lantern store"};
    const GenLevel gen = generate(L, g);
    const Rect terrace = gen.bounds[(size_t)g.exitcell];

    const int rakedgarden = L.room("raked garden", {6400, 0, 12288, 6144}, 0, -192 * PX, raked);
    // A flight of paper lanterns rests in the air over a stone dais in the garden, drifts round the garden at their
    // height and comes back to rest: a sector object of sprites only (object 2), the dais its still centre.
    const Rect daisr{9472, 4352, 9984, 4864};
    const int dais = L.island(rakedgarden, "lantern dais", LevelBuilder::outline(daisr), -8 * PX, -192 * PX,
                              {TILE_ASHLAR, TILE_ASHLAR_SAND, 0, 0, true});
    for (const MapPoint d : {MapPoint{9728, 4448}, MapPoint{9600, 4736}, MapPoint{9856, 4736}})
        L.thing(d.x, d.y, LAMP).z = -(8 + 80) * PX;
    const int drift = L.track({{9728, 4608},
                               {9728, 4608, TRACK_STOP, 3},
                               {9728, 4608, TRACK_SPEED, 3},
                               {11264, 4608},
                               {11264, 1280},
                               {7680, 1280},
                               {7680, 4608}});
    // The sliding paper doors: two slabs meeting at a narrow seam.
    const int north = L.room("shoji", {12288, 2048, 12544, 3064}, 0, 0, slab);
    L.room("seam", {12288, 3064, 12544, 3080}, 0, -128 * PX, slab);
    const int south = L.room("shoji", {12288, 3080, 12544, 4096}, 0, 0, slab);
    L.room("villa hall", {12544, 0, 18432, 6144}, 0, -128 * PX, hall);
    L.lift({17408, -1024, 18432, 0}, 0, -64 * PX, -160 * PX, Side::East, 81);
    L.room("upper gallery", {14336, -5120, 19456, -1024}, -64 * PX, -160 * PX, gallery);
    const int yellowdoor = L.door({19456, -3584, 19712, -2560}, -64 * PX, -144 * PX, 4);
    const int room = L.room("Murgon's study", {19712, -5120, 22784, -1024}, -64 * PX, -176 * PX, study);

    L.enemy(9216, 1536, NINJA, 1024);
    L.enemy(10752, 4608, RIPPER, 1024, 3);
    L.enemy(10752, 4352, NINJA, 1024, 1);
    L.enemy(14336, 4608, GIRL_NINJA, 1024, 1);
    L.enemy(16384, 1536, NINJA, 1024, 2);
    L.enemy(16896, 4864, COOLIE, 1024, 2);
    L.enemy(16384, 4608, NINJA, 1024);
    L.enemy(15360, 3072, NINJA_CRAWLER, 1024, 3);
    L.enemy(15872, -3072, GIRL_NINJA, 512);
    L.enemy(17920, -4608, NINJA, 512, 3);
    L.enemy(21248, -3072, RIPPER_BIG, 1024);
    L.enemy(22016, -4352, GHOST, 1024, 2);

    L.item(7168, 5376, GRENADE_LAUNCHER);
    L.item(7424, 5376, GRENADES);
    L.item(13312, 5376, MEDKIT);
    L.item(13312, 4864, SHELLS);
    L.item(13824, 4864, UZI_AMMO);
    L.item(17664, 5376, BATTERY);
    L.item(17408, 5376, MICRO_GUN);
    L.item(14848, -1536, CLOAK);
    L.item(22272, -1536, SMALL_MEDKIT);

    L.lock(19456, -1792, Side::East, yellowdoor);

    // Landmarks: lanterns and bushes round the raked garden, pillars down the villa hall, banners in the study.
    L.thing(6912, 640, BUSH);
    L.thing(11776, 640, BUSH);
    L.thing(7424, 2304, STONE_LANTERN);
    L.thing(11264, 2304, STONE_LANTERN);
    for (int k = 0; k < 3; k++) {
        L.thing(13824 + 1536 * k, 1024, PILLAR);
        L.thing(13824 + 1536 * k, 5120, PILLAR);
    }
    L.wallpicture(15360, 6144, Side::South, TILE_LV_BANNER);
    L.wallpicture(22784, -4096, Side::East, TILE_LV_BANNER);
    L.wallpicture(21248, -5120, Side::North, TILE_LV_BANNER);

    L.exitswitch(22784, -2048, Side::East);

    // From the last terrace down into the raked garden, and on through the villa as before.
    L.walk(terrace.x1 - 256, 2816);
    L.walk(7168, 3072);
    L.fight(9216, 2048);
    L.walk(11776, 3072);
    L.use(12416, 2560);
    L.wait(11776, 3072, 40);
    L.walk(12416, 3072);
    L.walk(13312, 3072);
    L.fight(15360, 3072);
    L.walk(17920, 1024);
    L.walk(17920, -512);
    L.use(18424, -512);
    L.wait(17920, -512, 160);
    L.walk(17920, -2048);
    L.fight(16896, -3072);
    L.walk(18944, -1792);
    L.use(19448, -1792);
    L.walk(18944, -3072);
    L.use(19584, -3072);
    L.walk(20480, -3072);
    L.fight(21248, -3072);
    L.walk(22272, -2048);
    L.use(22776, -2048);
    LevelPlan p = L.finish("$garden.map");
    MapBuilder &b = p.map;

    // The paper doors slide apart along their wall when used (either opens both) and close again after a while,
    // turning back on whoever stands in them; the seam's edge of each moves.
    for (const int s : {north, south}) {
        const int32_t edge = s == north ? 3064 : 3080;
        const MapSector &sec = b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            const MapWall &a = b.wall(w), &c = b.wall(a.point2);
            if (a.y == edge && c.y == edge) b.wall(w).lotag = s == north ? 222 : 223;
        }
        MapSprite &m = marker(b, s, 12416, s == north ? 2560 : 3584, SLIDOR, 82);
        m.shade = BY_USE;
        m.xvel = 960;
        m.zvel = 24 << 8;
        m.owner = 6 << 8;
        m.extra = 0x100;
    }
    facing(b, north, TILE_SHOJI);
    facing(b, south, TILE_SHOJI);

    // Murgon's study (the last area): an ink pool whose rim wobbles by itself (object 0), and the plinth of his idol,
    // which the switch beside it makes grow and shrink again (object 1, scaled on the switch's match).
    const std::vector<MapPoint> plinth = box(20224, -2048, 20736, -1536);
    const std::vector<int> made = inside(p, {octagon(20736, -4352, 448), plinth}, -60 * PX, -176 * PX);
    const int pool = made[0], idol = made[1];
    b.sector(idol).floorz = -96 * PX;
    paint(b, pool, {TILE_RUBBLE_MOSS, (int16_t)TILE_ANIM_WATER, TILE_COFFERS, 18});
    paint(b, idol, {TILE_LV_PANEL, TILE_LV_PANEL, TILE_COFFERS, 10});
    facing(b, pool, TILE_STONE_TRIM);
    facing(b, idol, TILE_LV_PANEL);
    for (int w = b.sector(pool).wallptr; w < b.sector(pool).wallptr + 8; w++) b.wall(w).extra |= WALL_LOOP_OUTER;
    for (int w = b.sector(idol).wallptr; w < b.sector(idol).wallptr + 4; w++) b.wall(w).extra |= WALL_LOOP_OUTER;
    b.sector(pool).lotag = 501;
    b.sector(idol).lotag = 506;
    for (int s : {pool, idol}) b.sector(s).hitag = 80; // no track: they stay where they are
    marker(b, room, 20736 - 640, -4352 - 640, 500);
    marker(b, room, 20736 + 640, -4352 + 640, 501);
    marker(b, room, 20224 - 160, -2048 - 160, 505);
    marker(b, room, 20736 + 160, -1536 + 160, 506);
    marker(b, pool, 20736, -4352, SO_SET_SPEED, 0);
    marker(b, pool, 20736, -4352, SO_AMOEBA);
    marker(b, idol, 20480, -1792, SO_SET_SPEED, 0);
    marker(b, idol, 20480, -1792, SO_MATCH_EVENT, 83);
    {
        // Held at its smallest until the match; each firing takes it once to the other end.
        MapSprite &sc = marker(b, idol, 20480, -1792, SO_SCALE_INFO, 24);
        sc.xvel = 0;
        sc.yvel = 256;
        sc.ang = 1;
        sc.zvel = 2 << 8;
        sc.clipdist = 0;
        MapSprite &mult = marker(b, idol, 20480, -1792, SO_SCALE_XY_MULT);
        mult.xvel = 256;
        mult.yvel = 384; // it grows deeper than wide
    }
    b.addsprite(idol, 20480, -1792, -96 * PX, VASE); // the idol itself, riding its plinth

    // The lanterns' dais is the centre of object 2; its walls never move (the object is its sprites).
    b.sector(dais).lotag = 511;
    b.sector(dais).hitag = (int16_t)drift;
    for (int w = b.sector(dais).wallptr; w < b.sector(dais).wallptr + 4; w++) b.wall(w).extra |= WALL_LOOP_OUTER;
    marker(b, rakedgarden, daisr.x0 - 64, daisr.y0 - 64, 510);
    marker(b, rakedgarden, daisr.x1 + 64, daisr.y1 + 64, 511);
    marker(b, dais, 9728, 4608, SECT_SO_SPRITE_OBJ);
    marker(b, dais, 9728, 4608, SO_SET_SPEED, 3);
    MapSprite &lever = b.addsprite(room, 19720, -1792, -64 * PX - 9216, 551);
    lever.cstat = 0x10;
    lever.ang = 0;
    lever.xrepeat = lever.yrepeat = 32;
    lever.lotag = 208; // a switch that scales the sector object of its match
    lever.hitag = 83;
    return p;
}

}  // namespace

LevelPlan episode2aplan(int level)
{
    switch (level) {
    case 5: return whirl();
    case 6: return tank();
    case 7: return boat();
    case 8: return garden();
    default: return LevelPlan{};
    }
}

}  // namespace fixtures
