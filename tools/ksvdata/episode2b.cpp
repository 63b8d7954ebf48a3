// Levels 9-12 of the level table, each written as a plan on the level builder: the monastery, the hidden temple of
// the lost Tsurin, the sumo's sky palace (its fall ends the level) and the bath house. Besides the standard pieces
// they show sector lights (flicker, pulse, a fade that spreads), ambient sound spots, mirrors and a camera screen,
// breakable walls and things (urns, lanterns, glass), a palace under a parallax sky and eels in a bath's water.
#include <algorithm>

#include "levelbuilder.h"
#include "levelgen.h"
#include "levelgroups.h"
#include "sampledata.h"

namespace fixtures {

namespace {

// ---- Map pieces the builder has no function for: markers and walls set on the finished map -----------------

constexpr int16_t MARKER = 2307;
constexpr int16_t LIGHTING = 108, LIGHTING_DIFFUSE = 109, TV_CAMERA = 1000, AMBIENT = 1002;
// Room over room: the markers of a stack (the lower level's view ceiling and anchor, the upper level's view floor and
// anchor, and the kinds of a storey that belongs to a stack without looking through it: the first, second, third and
// fourth such kind), and the marker that draws a ceiling or floor as a picture over the level seen through it.
constexpr int16_t VIEW_CEILING = 110, VIEW_FLOOR = 111, THRU_CEILING = 120, THRU_FLOOR = 121;
constexpr int16_t VIEW_MEMBER3 = 112, VIEW_MEMBER4 = 113, VIEW_MEMBER5 = 114, VIEW_MEMBER6 = 115;
constexpr int16_t PIC_OVERRIDE = 136;
// A marker that raises its sector's ceiling, for movement only, by its lotag in pixels.
constexpr int16_t CEILING_ADJUST = 97;
// The marker that says how a wall or thing tagged with its match breaks.
constexpr int16_t BREAKABLE_MARKER = 132;
// The over picture that makes a wall a mirror, and the wall tag that makes a mirror a camera's screen.
constexpr int16_t MIRROR_OVER = 340, CAMERA_SCREEN = 306;
// A mirror wall: the mirror flag, blocking, and stopping shots.
constexpr int16_t MIRROR_CSTAT = 0x20 | 0x1 | 0x40;
// Light kinds: a random flicker, a pulse that fades to and fro between its bright and dark shades.
constexpr uint8_t LIGHT_STEADY = 0, LIGHT_FLICKER = 1, LIGHT_PULSE = 2, LIGHT_FADE_ONCE = 4;
constexpr int16_t LIGHT_ON = 0x40;
// A sector that works the lights of its hitag's match as one steps into it.
constexpr int16_t LIGHT_TRIP = 210;

// Breakable things by their pictures: a stone urn, a glass bottle, a paper lantern, a wooden crate.
constexpr int16_t URN = 498, BOTTLE = 2676, PAPER_LANTERN = 2700, WOOD_CRATE = 379;
// Breakable walls: a pane of glass in a frame (it cracks open when shot), and a window pane between two rooms.
constexpr int16_t GLASS_WALL = 633, WINDOW_PANE = 253;

// The middle of an area's rectangle.
int32_t midx(LevelBuilder &L, int a) { return (L.area(a).r.x0 + L.area(a).r.x1) / 2; }
int32_t midy(LevelBuilder &L, int a) { return (L.area(a).r.y0 + L.area(a).r.y1) / 2; }

MapSprite &marker(LevelPlan &p, int s, int32_t x, int32_t y, int32_t z, int16_t kind, int16_t lotag)
{
    MapSprite &sp = p.map.addsprite(s, x, y, z, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
    sp.cstat = (int16_t)0x8000;
    return sp;
}

// A light over a whole area, switched on from the start unless said otherwise: the area's own shade plus one running
// from -bright to dark, a step every interval clock counts (a pulse or fade moves it by step each time).
struct Light {
    int area;
    int32_t x, y, z;
    uint8_t kind;
    int16_t bright, dark, interval, step, match;
};
void addlight(LevelPlan &p, const Light &l, bool on = true)
{
    MapSprite &sp = marker(p, l.area, l.x, l.y, l.z, LIGHTING, l.match);
    sp.clipdist = l.kind;
    sp.xvel = l.bright;
    sp.yvel = l.dark;
    sp.ang = l.interval;
    sp.zvel = (int16_t)(l.step << 8);
    sp.extra = on ? LIGHT_ON : 0;
}

// A neighbour that follows a light of the same match, a rank behind it (its shade lags by (rank + 1) * lag).
void adddiffuse(LevelPlan &p, int area, int32_t x, int32_t y, int32_t z, int16_t match, uint8_t rank, int16_t lag)
{
    MapSprite &sp = marker(p, area, x, y, z, LIGHTING_DIFFUSE, match);
    sp.clipdist = rank;
    sp.ang = lag;
}

// The wall of area `room` that opens into area `behind`.
int wallinto(const LevelPlan &p, int room, int behind)
{
    const MapSector &sec = p.map.sector(room);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
        if (p.map.wall(w).nextsector == behind) return w;
    return -1;
}

// The opening from `room` into the closet `behind` becomes a mirror; with a camera number, that camera's screen.
void mirror(LevelPlan &p, int room, int behind, int16_t camera = 0)
{
    MapWall &w = p.map.wall(wallinto(p, room, behind));
    w.cstat = MIRROR_CSTAT;
    w.overpicnum = MIRROR_OVER;
    w.picnum = TILE_MIRROR;
    if (camera) {
        w.lotag = CAMERA_SCREEN;
        w.hitag = camera;
    }
}

// A window of breakable glass in the opening between two areas, both faces.
void window(LevelPlan &p, int room, int behind)
{
    const int w = wallinto(p, room, behind);
    for (int side : {w, (int)p.map.wall(w).nextwall}) {
        p.map.wall(side).overpicnum = WINDOW_PANE;
        p.map.wall(side).cstat = 0x10 | 0x1 | 0x40;
    }
}

// Every solid wall of an area on the given line (x or y fixed) shows breakable glass panes.
void glasswalls(LevelPlan &p, int room, bool alongx, int32_t at)
{
    const MapSector &sec = p.map.sector(room);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        MapWall &a = p.map.wall(w);
        const MapWall &b = p.map.wall(a.point2);
        if (a.nextsector >= 0) continue;
        if (alongx ? (a.y == at && b.y == at) : (a.x == at && b.x == at)) a.picnum = GLASS_WALL;
    }
}

// Room over room. A storey stands over area `lower` (the same outline, its floor at lower's ceiling); the builder joins
// each storey only to the neighbours that share its heights.
int storey(LevelBuilder &L, int lower, const std::string &name, int32_t ceilz, const Look &look)
{
    const Area lo = L.area(lower); // a copy: the room added moves the list
    const int u = L.room(name, lo.r, lo.ceilz, ceilz, look);
    L.area(u).below = lower;
    return u;
}

// A pit under area `upper` (the same rectangle), its floor at floorz and its ceiling at upper's floor.
int pitunder(LevelBuilder &L, int upper, const std::string &name, int32_t floorz, const Look &look)
{
    const Area up = L.area(upper);
    const int d = L.room(name, up.r, floorz, up.floorz, look);
    L.area(upper).below = d;
    return d;
}

// Stack `match` of a lower and an upper area over the same ground: its two anchors and each area's part, VIEW_CEILING
// for a lower area that looks up through its ceiling, VIEW_FLOOR for an upper one that looks down through its floor,
// or a member kind for an area that only belongs to the stack (the search for the other level finds it; it looks
// through nothing itself, being out of reach or looking into another stack). Every view surface keeps its own
// picture, so that it is solid underfoot and seen whole from the other levels; overlay draws it see-through.
void stackpair(LevelBuilder &L, int lower, int16_t lowerkind, int upper, int16_t upperkind, int16_t match)
{
    const Rect r = L.area(lower).r;
    const int32_t x = (r.x0 + r.x1) / 2, y = (r.y0 + r.y1) / 2;
    const std::pair<int, int16_t> parts[] = {
        {lower, lowerkind}, {lower, THRU_CEILING}, {upper, upperkind}, {upper, THRU_FLOOR}};
    for (const auto &[a, kind] : parts) L.markerin(a, x, y, kind, match).cstat = (int16_t)0x8000; // unseen in views
}

// While the player's view is drawn, area a's ceiling (or floor) shows `pic` masked, so that the other level drawn
// first shows through its holes (a lattice, a grate).
void overlay(LevelBuilder &L, int a, bool floor, int16_t pic)
{
    const Rect r = L.area(a).r;
    MapSprite &m = L.markerin(a, (r.x0 + r.x1) / 2 + 128, (r.y0 + r.y1) / 2, PIC_OVERRIDE, pic);
    m.clipdist = floor ? 1 : 0;
    m.zvel = 1 << 8; // drawn masked
    m.cstat = (int16_t)0x8000;
}

// A thing that breaks when struck (blocking, and hit by shots).
void breakable(LevelBuilder &L, int32_t x, int32_t y, int16_t pic)
{
    MapSprite &sp = L.thing(x, y, pic);
    sp.cstat = 0x101;
    sp.xrepeat = sp.yrepeat = 48;
}

// ---- Level 9: Monastery ---------------------------------------------------------------------
// The monastery's outer grounds, laid out by the generator: pilgrims' halls, cloisters, gardens and cells on two
// terraces (the upper reached by the lift), the blue key deep in the lower grounds. Their second row's east cloister
// opens on the walled gate yard in the mountain wind, where the blue gate leads into the lacquered prayer hall (urns,
// a lattice ceiling under the shrine of lanterns, the lift to the scriptorium loft: the red key there, a candle-lit
// relic room behind), the red door to the cloister garden and its koi pond, and the steps up to the bell tower (a
// tall mirror) with the exit under its pulsing lamp. Over the tower's hall stand two storeys, the bell chamber and the
// open belfry, each seen from the one below through its lattice or from above through its grate, and reached by two
// lifts from the tower's landing.
LevelPlan outpost()
{
    LevelBuilder L;
    const Look yard{TILE_GARDENWALL, TILE_FLAGSTONES, 0, 4, true, TILE_STONE_TRIM};
    const Look hall{TILE_LV_PANEL, TILE_TATAMI_OLD, TILE_COFFERS, 8, false, TILE_BEAM};
    const Look loft{TILE_SHOJI, TILE_PLANKS_DARK, TILE_CEILPLASTER, 10, false, TILE_BEAM};
    const Look relic{TILE_PLASTER_WORN, TILE_TATAMI, TILE_BOARDS, 18};
    const Look glass{TILE_PLASTER, TILE_PLANKS_DARK, TILE_COFFERS, 8};
    const Look cloister{TILE_PLASTER_TIMBER, TILE_GRASS, 0, 2, true, TILE_PLASTER_TRIM};
    const Look pond{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, 0, 4, true, TILE_STONE_TRIM};
    const Look steps{TILE_ASHLAR_SAND, TILE_ASHLAR_SAND, TILE_BOARDS, 8, false, TILE_LV_STEP};
    const Look tower{TILE_ASHLAR, TILE_FLOORTILES_TERRA, TILE_BOARDS, 6, false, TILE_STONE_TRIM};
    const Look belfry{TILE_PLASTER_TIMBER, TILE_FLOORGRATE, TILE_BOARDS_GREY, 10, false, TILE_BEAM};
    const Look belfrytop{TILE_ROOF_RED, TILE_FLOORGRATE, 0, 2, true, TILE_ROOF_TRIM};

    // The grounds west of the gate yard; the pilgrims' way comes in at their far corner, well out of the monks'
    // notice. Their second row's east cloister opens on the yard.
    GenSpec g = westgrid(9, 9, {.east = 0, .north = 2048 - 4608 - 2304}, 2, 94);
    g.startquiet = 10752;
    g.foes = {NINJA, GHOST, SKELETON, NINJA, GIRL_NINJA, NINJA_CRAWLER, GHOST};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {ARMOR, MEDKIT, CALTROPS, SMALL_MEDKIT, UZI_AMMO, BOOSTER};
    g.names = {"pilgrims' way", "novices' hall", "refectory", "sutra library", "meditation garden", "kitchen yard",
               "abbot's lodging", "sand garden", "monks' cells", "incense store", "drum hall", "bath house",
               "ancestors' hall", "moon gate", "tea pavilion", "herb garden", "well court", "wood shed"};
    const GenLevel gen = generate(L, g);
    const Rect last = gen.bounds[(size_t)g.exitcell];
    const int startroom = gen.area[(size_t)g.startcell];

    const int gate = L.room("gate yard", {0, 0, 6144, 4096}, 0, -160 * PX, yard);
    const int bluegate = L.door({6144, 1536, 6400, 2560}, 0, -96 * PX, 2);
    // The shrine of lanterns over the prayer hall, seen through its lattice ceiling. It comes first: a search for the
    // sector under a point runs from the last sector down and so finds the hall, where one walks.
    const int shrine = L.room("shrine of lanterns", {6400, 0, 11520, 4096}, -144 * PX, -272 * PX, loft);
    L.area(shrine).nojoin = true;
    const int prayer = L.room("prayer hall", {6400, 0, 11520, 4096}, 0, -144 * PX, hall);
    const int scriptorium = L.room("scriptorium loft", {7168, -5120, 10496, 0}, -64 * PX, -160 * PX, loft);
    L.lift({10496, -1024, 11520, 0}, 0, -64 * PX, -160 * PX, Side::East, 91);
    const int relics = L.room("relic room", {6144, -4096, 7168, -3072}, -64 * PX, -144 * PX, relic);
    const int reddoor = L.door({11520, 1536, 11776, 2560}, 0, -96 * PX, 1);
    const int garden = L.room("cloister garden", {11776, -1024, 17920, 5120}, 0, -192 * PX, cloister);
    L.pool("koi pond", {13312, 5120, 16384, 7168}, 0, -192 * PX, 48, pond);
    L.stairs({17920, 1024, 18944, 3072}, Side::East, 4, 0, -40 * PX, -144 * PX, steps);
    const int bell = L.room("bell tower", {18944, 0, 22016, 4096}, -40 * PX, -144 * PX, tower);
    const int mirrorback = L.room("behind the mirror", {19968, -512, 21504, 0}, -40 * PX, -144 * PX, glass);
    // The tower's storeys stand over its hall: the bell chamber, and the open belfry on top. The tower's lattice
    // ceiling shows the chamber; the chamber's grated floor shows the hall, and the belfry's the chamber. From the
    // hall's south landing a lift climbs to a passage into the chamber, and a second lift from there to the belfry.
    const int chamber = storey(L, bell, "bell chamber", -248 * PX, belfry);
    const int top = storey(L, chamber, "open belfry", -352 * PX, belfrytop);
    L.room("tower landing", {19456, 4096, 20480, 5120}, -40 * PX, -144 * PX, tower);
    L.lift({19456, 5120, 20480, 6144}, -40 * PX, -144 * PX, -248 * PX, Side::West, 92);
    L.room("chamber passage", {20480, 4096, 21504, 6144}, -144 * PX, -248 * PX, belfry);
    L.lift({20480, 6144, 21504, 7168}, -144 * PX, -248 * PX, -352 * PX, Side::South, 93);
    L.room("belfry stair head", {21504, 4096, 22016, 7168}, -248 * PX, -352 * PX, belfrytop);
    stackpair(L, bell, VIEW_CEILING, chamber, VIEW_FLOOR, 1);
    // The chamber already looks down into the hall: in the belfry's stack it only belongs.
    stackpair(L, chamber, VIEW_MEMBER3, top, VIEW_FLOOR, 2);
    overlay(L, bell, false, TILE_FENCE);
    overlay(L, chamber, true, TILE_GRATE);
    overlay(L, top, true, TILE_GRATE);
    // The belfry stands open to the sky: what flies or leaps there may rise a little past its roof line, out of the
    // walls, where other skies stop movement at the line itself.
    L.markerin(top, 20480 + 256, 2048, CEILING_ADJUST, 24).cstat = (int16_t)0x8000;
    L.secret(relics);

    // A medkit in the last cloister, for a player who comes in hurt from the villa or the grounds.
    L.item(last.x1 - 512, 3072, MEDKIT);

    // Ghosts and skeletons haunt the old house; its warrior monks and a goro in the garden.
    L.enemy(8960, 3328, NINJA, 1024, 3);
    L.enemy(10240, 3328, GHOST, 1024, 3);
    L.enemy(9472, 2560, SKELETON, 1024);
    L.enemy(10240, 1024, SKELETON, 1024, 2);
    L.enemy(8192, 1280, NINJA, 1024, 1);
    L.enemy(8704, -3584, GHOST, 512);
    L.enemy(9600, -4352, GIRL_NINJA, 512, 2);
    L.enemy(14848, 1024, NINJA, 1024);
    L.enemy(16384, 3584, SKELETON, 1024, 1);
    L.enemy(15360, -256, GORO, 1024, 2);
    L.enemy(20480, 2048, GIRL_NINJA, 1024);
    L.enemy(21248, 768, GHOST, 1024, 1);

    L.item(3072, 768, STARS);
    L.item(3072, 3328, UZI);
    L.item(3584, 3328, UZI_AMMO);
    L.item(7168, 3584, SMALL_MEDKIT);
    L.item(7808, -1024, CALTROPS);
    L.item(8448, -2048, FLASH_BOMB);
    L.item(6656, -3584, BOOSTER);
    L.item(6656, -3328, ARMOR);
    // Health and the riot gun by the red door, for a player who comes down from the loft hurt (the girl ninja's
    // sticky bombs reach the lift from the prayer hall) and goes on into the garden's fight: the garden's warrior
    // monk, goro and ghosts take more than an uzi.
    L.item(10752, 2560, SMALL_MEDKIT);
    L.item(10752, 2816, SHOTGUN);
    L.item(12800, 4352, SHELLS);
    L.item(13312, 4352, SHELLS);
    L.item(17152, 0, MEDKIT);
    L.item(19712, 3584, SMALL_MEDKIT);

    L.key(9216, -4352, 1);
    L.lock(6144, 3328, Side::East, bluegate);
    L.lock(11520, 3328, Side::East, reddoor);

    // Urns along the prayer hall, paper lanterns in the loft: they break when struck.
    for (int k = 0; k < 3; k++) {
        breakable(L, 7424 + 1536 * k, 384, URN);
        breakable(L, 7168 + 1536 * k, 3712, URN);
    }
    breakable(L, 7552, -4736, PAPER_LANTERN);
    breakable(L, 10112, -4736, PAPER_LANTERN);
    L.wallpicture(6400, 3328, Side::West, TILE_LV_BANNER);
    L.wallpicture(8832, -5120, Side::North, TILE_LV_BANNER);
    L.wallpicture(22016, 1024, Side::East, TILE_LV_BANNER);
    for (int k = 0; k < 3; k++) {
        L.thing(12416 + 2048 * k, -640, STONE_LANTERN);
        L.thing(12416 + 2048 * k, 4736, BUSH);
    }
    L.thing(640, 640, STONE_LANTERN);
    L.thing(640, 3456, STONE_LANTERN);
    L.thing(19456, 512, PILLAR);
    L.thing(19456, 3584, PILLAR);

    L.exitswitch(21504, 2048, Side::East);

    // From the last cloister into the gate yard: the stars, the uzi and its ammunition, the lock and the blue gate.
    L.walk(last.x1 - 512, 3072);
    L.walk(last.x1 - 256, 2048);
    L.walk(3072, 768);
    L.walk(3072, 3328);
    L.walk(3584, 3328);
    L.walk(5632, 3328);
    L.use(6136, 3328);
    L.walk(5632, 2048);
    L.use(6272, 2048);
    L.walk(7168, 2048);
    L.fight(9472, 2048);
    L.walk(11008, 1024);
    L.walk(11008, -512);
    L.use(11512, -512);
    L.wait(11008, -512, 200);
    L.walk(9728, -512);
    L.fight(8704, -2560);
    L.walk(9216, -4352);
    L.walk(7680, -3584);
    L.walk(6656, -3584);
    L.walk(7680, -3584);
    L.walk(8704, -1536);
    L.walk(8704, 1024);
    L.walk(10752, 3328);
    L.use(11512, 3328);
    L.walk(10752, 2048);
    L.use(11648, 2048);
    L.walk(12800, 2048);
    L.fight(14848, 2048);
    L.walk(17408, 2048);
    L.walk(19456, 2048);
    L.fight(20480, 2048);
    L.use(22008, 2048);

    // The prayer hall's lattice ceiling shows the shrine of lanterns over it, a room no one reaches: it only belongs.
    stackpair(L, prayer, VIEW_CEILING, shrine, VIEW_MEMBER4, 3);
    overlay(L, prayer, false, TILE_FENCE);
    // The bell chamber's bronze bells (lanterns hung high) and the belfry's lamps.
    L.thingin(chamber, 19968, 1024, STONE_LANTERN);
    L.thingin(chamber, 21248, 3072, STONE_LANTERN);
    L.thingin(chamber, 19712, 3328, PILLAR);
    L.thingin(chamber, 21504, 768, ARMOR);
    L.thingin(top, 19456, 512, LAMP);
    L.thingin(top, 21504, 3584, LAMP);
    L.thingin(top, 21248, 1024, MEDKIT);

    LevelPlan p = L.finish("$outpost.map");
    for (int k = 0; k < 3; k++) {
        p.map.addsprite(shrine, 7424 + 1536 * k, 1024, -144 * PX, STONE_LANTERN);
        p.map.addsprite(shrine, 7424 + 1536 * k, 3072, -144 * PX, STONE_LANTERN);
    }
    p.map.addsprite(shrine, 11008, 2048, -144 * PX, PILLAR);
    // The tall mirror on the bell tower's north wall.
    mirror(p, bell, mirrorback);
    // Candles flicker in the relic room; the bell tower's lamp pulses slowly.
    addlight(p, {relics, midx(L, relics), midy(L, relics), -64 * PX, LIGHT_FLICKER, 4, 10, 9, 0, 190});
    addlight(p, {bell, midx(L, bell), midy(L, bell), -40 * PX, LIGHT_PULSE, 6, 14, 6, 1, 191});
    // Wind over the gate yard, water in the cloister.
    marker(p, gate, 3072, 2048, -48 * PX, AMBIENT, 2);
    marker(p, garden, 14848, 4096, -48 * PX, AMBIENT, 9);
    marker(p, startroom, p.map.startx, p.map.starty, -48 * PX, AMBIENT, 2);
    (void)scriptorium;
    return p;
}

// ---- Level 10: Raider of the Lost Tsurin ----------------------------------------------------
// Overgrown ruins in the jungle, laid out by the generator: shrines, courts and halls on two terraces (the upper
// reached by the lift), the red key deep in the lower ruins. The last court opens on the ruined steps up to the
// terrace by the sacred well and the red door of the temple's hall of idols (a pulsing glow, urns, the Tsurin's
// armour behind a glass case), the lift to the crypt gallery where skulls and bouncing betties guard the blue key (an
// iron grate over the ossuary; beside it a walled-up tomb that a shot breaks open, lighting its lamp), and the blue
// door to the dark vault of the Tsurin, whose lamps fade up as one steps in, with the exit.
LevelPlan hidtemp()
{
    LevelBuilder L;
    const Look ruinsteps{TILE_RUBBLE_MOSS, TILE_ASHLAR_SAND, 0, 8, true, TILE_LV_STEP};
    const Look terrace{TILE_ASHLAR_SAND, TILE_COBBLES, 0, 6, true, TILE_STONE_TRIM};
    const Look well{TILE_RUBBLE_MOSS, (int16_t)TILE_ANIM_WATER, 0, 10, true, TILE_STONE_TRIM};
    const Look idols{TILE_ASHLAR, TILE_FLAGSTONES, TILE_RUBBLE, 12, false, TILE_STONE_TRIM};
    const Look showcase{TILE_LV_PANEL, TILE_FLOORTILES_TERRA, TILE_COFFERS, 6};
    const Look crypt{TILE_RUBBLE, TILE_GRAVEL, TILE_RUBBLE, 16, false, TILE_STONE_TRIM};
    const Look tomb{TILE_BRICK_OLD, TILE_EARTH, TILE_RUBBLE_MOSS, 22};
    const Look grating{TILE_RUBBLE, TILE_FLOORGRATE, TILE_RUBBLE, 16, false, TILE_METAL_TRIM};
    const Look bones{TILE_BRICK_OLD, TILE_EARTH, TILE_RUBBLE, 6};
    const Look vault{TILE_LV_PANEL, TILE_FLOORTILES_TERRA, TILE_COFFERS, 6, false, TILE_PLASTER_TRIM};

    // The ruins west of the steps; the jungle path comes in at their far corner, well out of the temple guards'
    // notice. Their second row's east court opens on the steps.
    GenSpec g = westgrid(10, 10, {.east = 6144, .north = 3072 - 4608 - 2304}, 1, 102);
    g.startquiet = 10752;
    g.foes = {NINJA, HORNET, NINJA_CRAWLER, SKELETON, NINJA, GHOST, RIPPER};
    g.weapons = {SHOTGUN, RAILGUN};
    g.ammo = {SHELLS, RAIL_AMMO};
    g.treasure = {ARMOR, MEDKIT, CALTROPS, SMALL_MEDKIT, RAIL_AMMO, SHELLS};
    g.names = {"jungle path", "vine court", "fallen shrine", "monkey hall", "broken stair", "root cellar",
               "moss court", "idol niche", "collapsed hall", "snake pit", "lotus pool", "explorers' camp",
               "offering room", "overgrown cloister", "bat roost", "carved gate", "well house", "strangler fig"};
    const GenLevel gen = generate(L, g);
    const Rect last = gen.bounds[(size_t)g.exitcell];
    const int lastroom = gen.area[(size_t)g.exitcell];

    L.stairs({6144, 2048, 7168, 4096}, Side::East, 4, 0, -32 * PX, -192 * PX, ruinsteps);
    L.room("temple terrace", {7168, 0, 10240, 6144}, -32 * PX, -192 * PX, terrace);
    L.pool("sacred well", {7168, 6144, 10240, 8192}, -32 * PX, -192 * PX, 48, well);
    const int reddoor = L.door({10240, 2560, 10496, 3584}, -32 * PX, -128 * PX, 1);
    const int hall = L.room("hall of idols", {10496, 0, 16640, 6144}, -32 * PX, -224 * PX, idols);
    const int glasscase = L.room("glass case", {12800, 6144, 13824, 6656}, -32 * PX, -128 * PX, showcase);
    L.lift({15616, -1024, 16640, 0}, -32 * PX, -128 * PX, -256 * PX, Side::East, 101);
    const int gallery = L.room("crypt gallery", {11776, -4096, 15616, 0}, -128 * PX, -240 * PX, crypt);
    const int sealed = L.room("sealed tomb", {10752, -3072, 11776, -2048}, -128 * PX, -208 * PX, tomb);
    // A grate in the gallery's floor over the ossuary, a pit of bones no one reaches: it only belongs to the stack.
    const int grate = L.island(gallery, "iron grate", LevelBuilder::outline({12544, -2816, 13312, -1280}), -128 * PX,
                               -240 * PX, grating);
    const int ossuary = pitunder(L, grate, "ossuary", -24 * PX, bones);
    stackpair(L, ossuary, VIEW_MEMBER5, grate, VIEW_FLOOR, 1);
    overlay(L, grate, true, TILE_GRATE);
    const int bluedoor = L.door({16640, 2560, 16896, 3584}, -32 * PX, -128 * PX, 2);
    const int treasury = L.room("vault of the Tsurin", {16896, 1024, 20992, 5120}, -32 * PX, -160 * PX, vault);
    L.secret(sealed);

    L.enemy(9728, 1024, NINJA, 1024, 3);
    L.enemy(9728, 5120, HORNET, 1024, 3);
    L.enemy(9472, 512, NINJA_CRAWLER, 1024);
    L.enemy(9472, 5632, NINJA, 1024, 2);
    L.enemy(12544, 1536, GORO, 1024);
    L.enemy(14336, 4608, SKELETON, 1024, 1);
    L.enemy(14848, 1536, GORO, 1024, 2);
    L.enemy(13568, -2048, SKULL, 512);
    L.enemy(12544, -3328, BETTY, 512);
    L.enemy(14592, -3328, BETTY, 512, 1);
    L.enemy(12800, -1024, SKULL, 512, 2);
    L.enemy(18944, 3072, GIRL_NINJA, 1024);
    L.enemy(20224, 1792, GORO, 1024, 1);
    L.enemy(20224, 4352, SKULL, 1024, 2);

    // Slugs and health in the last court, before the terrace's and the hall's fights.
    L.item(last.x1 - 512, 2560, RAIL_AMMO);
    L.item(last.x1 - 512, 3584, MEDKIT);
    L.item(last.x1 - 1024, 3072, ARMOR);
    L.item(9472, 512, CALTROPS);
    // Health by the red door's switch, after the terrace's guards and before the hall's goros.
    L.item(9472, 3840, MEDKIT);
    L.item(9216, 4352, ARMOR);
    L.item(11264, 5376, SHELLS);
    // Shells on the terrace before the hall's door, for a player who comes with the riot gun: the hall's goros take
    // more than rail slugs fired from too near or throwing stars.
    L.item(9728, 3328, SHELLS);
    L.item(11264, 768, SHOTGUN);
    L.item(13312, 6400, ARMOR);
    L.item(15104, 5376, MEDKIT);
    L.item(11264, -2560, REPAIR_KIT);
    L.item(11264, -2304, HEART_AMMO);
    L.item(12288, -512, RAIL_AMMO);
    L.item(17664, 4608, MEDKIT);
    // Armour by the blue door, before the vault's goro and its skull.
    L.item(15872, 3712, ARMOR);

    L.key(13568, -3584, 2);
    L.lock(10240, 4352, Side::East, reddoor);
    L.lock(16640, 4352, Side::East, bluedoor);
    // The sealed tomb's doorway is walled up with old bricks that a shot or a blow breaks open.
    L.breakablewall(sealed, Side::East, TILE_BRICK_OLD);
    // Lanterns left burning among the bones of the ossuary, seen through the grate.
    L.thingin(ossuary, 12800, -2560, STONE_LANTERN);
    L.thingin(ossuary, 13056, -1536, STONE_LANTERN);
    L.thingin(ossuary, 12928, -2048, URN);

    // Urns of offerings in the hall of idols and the vault, crates left by the last raiders on the terrace.
    for (int k = 0; k < 4; k++) breakable(L, 11520 + 1280 * k, 384, URN);
    breakable(L, 17536, 1664, URN);
    breakable(L, 17536, 4480, URN);
    breakable(L, 9728, 5632, WOOD_CRATE);
    breakable(L, 9728, 5120, WOOD_CRATE);
    for (int k = 0; k < 3; k++) {
        L.thing(11776 + 1536 * k, 2048, PILLAR);
        L.thing(11776 + 1536 * k, 4096, PILLAR);
    }
    L.wallpicture(13312, -4096, Side::North, TILE_LV_BANNER);
    L.wallpicture(20992, 3072, Side::East, TILE_LV_BANNER);
    L.thing(7680, 640, STONE_LANTERN);

    L.exitswitch(20480, 2048, Side::East);

    // From the last court up the steps to the terrace, and through the red door into the temple.
    L.walk(last.x1 - 512, 2560);
    L.walk(last.x1 - 512, 3584);
    L.walk(last.x1 - 256, 3072);
    L.walk(6656, 3072);
    L.fight(8704, 3072);
    L.walk(9472, 4352);
    L.use(10232, 4352);
    L.walk(9728, 3072);
    L.use(10368, 3072);
    L.walk(11264, 3072);
    L.fight(13568, 3072);
    L.walk(16128, 1024);
    L.walk(16128, -512);
    L.use(16632, -512);
    L.wait(16128, -512, 200);
    L.walk(14848, -512);
    L.fight(13568, -2048);
    L.walk(13568, -3584);
    L.walk(12032, -2560);
    L.walk(13568, -1024);
    L.walk(13568, 1024);
    L.walk(15872, 4352);
    L.use(16632, 4352);
    L.walk(15872, 3072);
    L.use(16768, 3072);
    L.walk(17920, 3072);
    L.fight(18944, 3072);
    L.walk(20224, 2048);
    L.use(20984, 2048);

    LevelPlan p = L.finish("$hidtemp.map");
    // The tomb's lamp is matched to the bricks that wall it up: breaking them lights it.
    for (int i = 0; i < p.map.numsprites(); i++) {
        const MapSprite &m = p.map.sprite(i);
        if (m.picnum == MARKER && m.hitag == BREAKABLE_MARKER && m.sectnum == sealed) {
            addlight(p, {sealed, midx(L, sealed), midy(L, sealed), -128 * PX, LIGHT_STEADY, 14, 6, 0, 0, m.lotag},
                     false);
            break;
        }
    }
    // The Tsurin's armour lies behind glass that breaks when shot; more panes on the case's back wall.
    window(p, hall, glasscase);
    glasswalls(p, glasscase, true, 6656);
    // The idols' glow pulses; a torch gutters in the crypt.
    addlight(p, {hall, midx(L, hall), midy(L, hall), -32 * PX, LIGHT_PULSE, 4, 12, 5, 1, 192});
    addlight(p, {gallery, midx(L, gallery), midy(L, gallery), -128 * PX, LIGHT_FLICKER, 2, 10, 12, 0, 193});
    // The vault lies dark until one steps in: its lamps fade up then (and down again on the next step in).
    addlight(p, {treasury, midx(L, treasury), midy(L, treasury), -32 * PX, LIGHT_FADE_ONCE, 6, 20, 4, 1, 197}, false);
    p.map.sector(treasury).lotag = LIGHT_TRIP;
    p.map.sector(treasury).hitag = 197;
    // Birds and insects in the jungle, a low hum in the vault.
    marker(p, lastroom, last.x1 - 1024, 3072, -64 * PX, AMBIENT, 5);
    marker(p, treasury, 18944, 3072, -80 * PX, AMBIENT, 12);
    return p;
}

// ---- Level 11: Sumo Sky Palace --------------------------------------------------------------
// A palace in the clouds, laid out by the generator: the sky boat's mooring, terraces, courts, pagodas and tea rooms
// on two storeys (the upper reached by the lift), the green key deep in the lower palace. Its last court, before the
// green gate, holds the rail gun and its slugs; the gate opens on the sumo's open throne hall, and the sumo's fall
// ends the level.
LevelPlan plax1()
{
    LevelBuilder L;
    const Look throne{TILE_LV_PANEL, TILE_TATAMI_OLD, 0, 6, true, TILE_ROOF_TRIM};

    // The palace west of the gate; the sky boat's mooring at its far corner, well out of the court's notice. Its
    // second row's east court ends at the gate.
    GenSpec g = westgrid(11, 611, {.east = 15616, .north = 3072 - 4608 - 2304}, 3, 111);
    g.startquiet = 10752;
    g.foes = {NINJA, GIRL_NINJA, HORNET, NINJA, GHOST, GIRL_NINJA, NINJA_CRAWLER};
    g.weapons = {SHOTGUN, MICRO_GUN};
    g.ammo = {SHELLS, BATTERY};
    g.treasure = {ARMOR, BOOSTER, HEART, MEDKIT, CHEM_BOMB, SMALL_MEDKIT};
    g.names = {"mooring", "landing terrace", "cloud bridge", "court of clouds", "pagoda balcony", "tea room",
               "wind gallery", "crane court", "moon terrace", "heaven stair", "sumo's kitchen", "guest pavilion",
               "incense hall", "drum tower", "garden of mists", "lantern walk", "dragon gate", "cloud pool"};
    const GenLevel gen = generate(L, g);
    const Rect last = gen.bounds[(size_t)g.exitcell];
    const int lastroom = gen.area[(size_t)g.exitcell];
    const int startroom = gen.area[(size_t)g.startcell];

    // The gate stands at the last court's floor: a step down from it into the hall where that court is upstairs.
    const int32_t courtz = L.area(lastroom).floorz;
    const int greengate = L.door({15616, 2560, 15872, 3584}, courtz, courtz - 128 * PX, 3);
    const int hall = L.room("throne hall", {15872, -5120, 30208, 11264}, 0, -256 * PX, throne);

    L.enemy(17408, 0, GIRL_NINJA, 1024, 2);
    L.enemy(17408, 6144, GIRL_NINJA, 1024, 3);
    L.enemy(23040, 3072, SUMO, 1024);

    L.item(16640, -1024, BATTERY);
    L.item(16640, 7168, MEDKIT);
    L.item(16640, 3072, HEART_AMMO);
    // Slugs, missiles and health in a ring round the throne, for a fight that lasts: one who keeps moving round the
    // sumo runs over them.
    static const int32_t ring[8][2] = {{6144, 0}, {4344, 4344}, {0, 6144}, {-4344, 4344},
                                       {-6144, 0}, {-4344, -4344}, {0, -6144}, {4344, -4344}};
    for (int k = 0; k < 8; k++) {
        const int32_t x = 23040 + ring[k][0], y = 3072 + ring[k][1];
        L.item(x, y, RAIL_AMMO);
        L.item(x + 256, y, MEDKIT);
        L.item(x, y + 256, k % 2 ? BATTERY : k % 4 ? ARMOR : BOOSTER);
    }
    // A rail gun and a belt of slugs in the last court by the green gate, missiles and health beside them: the
    // sumo takes all of it.
    const int32_t gx = last.x1 - 1280;
    L.item(gx, 2560, RAILGUN);
    L.item(gx + 512, 2560, RAIL_AMMO);
    L.item(gx + 512, 3584, RAIL_AMMO);
    L.item(gx, 3584, RAIL_AMMO);
    L.item(gx + 1024, 3072, RAIL_AMMO);
    L.item(gx - 512, 2560, BATTERY);
    L.item(gx - 512, 3584, BATTERY);
    L.item(gx - 512, 3072, MEDKIT);
    const int32_t locky = (3584 + last.y1) / 2;

    L.lock(15616, locky, Side::East, greengate);

    L.wallpicture(30208, 1536, Side::East, TILE_LV_BANNER);
    L.wallpicture(30208, 4608, Side::East, TILE_LV_BANNER);
    for (int k = 0; k < 5; k++) {
        L.thing(17408 + 2816 * k, -4352, PILLAR);
        L.thing(17408 + 2816 * k, 10496, PILLAR);
    }

    L.bossexit(23040, 3072);

    // From the last court: the rail gun and its slugs, the lock and the gate, and the sumo.
    L.walk(gx, 3072);
    L.walk(gx, 2560);
    L.walk(gx + 512, 2560);
    L.walk(gx + 512, 3584);
    L.walk(gx, 3584);
    L.walk(gx - 512, 3584);
    L.walk(gx - 512, 2560);
    L.walk(gx, 3072);
    L.walk(15616 - 768, 3072);
    L.walk(15616 - 768, locky);
    L.use(15608, locky);
    L.walk(15616 - 768, 3072);
    L.use(15744, 3072);
    L.walk(17152, 3072);
    L.fight(23040, 3072, 12288);

    LevelPlan p = L.finish("$plax1.map");
    // Lanterns pulse over the throne hall; wind howls round the mooring and the last court.
    addlight(p, {hall, 23040, 3072, 0, LIGHT_PULSE, 4, 12, 8, 1, 194});
    marker(p, startroom, p.map.startx, p.map.starty, -96 * PX, AMBIENT, 2);
    marker(p, lastroom, last.x1 - 1024, 3072, -96 * PX, AMBIENT, 20);
    return p;
}

// ---- Level 12: Bath House -------------------------------------------------------------------
// The night town, laid out by the generator: alleys, yards, noodle shops and tea houses on two storeys (the upper
// reached by the lift), the red key deep in the lower town. Its last street ends at the bath house's red door:
// the changing room (a mirror, and a screen showing the bath hall's camera), the steaming bath hall with its hot
// bath where eels swim and glass panes to the night, the lift to the boiler gallery (a grate over the fire pit, the
// yellow key; a linen store behind it), and the yellow door to the private bath with the exit.
LevelPlan bath()
{
    LevelBuilder L;
    const Look changing{TILE_SHOJI, TILE_TATAMI, TILE_CEILSTRIPS, 4, false, TILE_PLASTER_TRIM};
    const Look closet{TILE_PLASTER, TILE_TATAMI, TILE_CEILSTRIPS, 4};
    const Look bathhall{TILE_PLASTER, TILE_FLOORTILES, TILE_CEILPLASTER, 6, false, TILE_PLASTER_TRIM};
    const Look hotbath{TILE_FLOORTILES, (int16_t)TILE_ANIM_WATER, TILE_CEILPLASTER, 6, false, TILE_STONE_TRIM};
    const Look boiler{TILE_METAL_RUST, TILE_DIAMONDPLATE, TILE_METAL, 14, false, TILE_METAL_TRIM};
    const Look linen{TILE_PLASTER_TIMBER, TILE_PLANKS, TILE_BOARDS_GREY, 14, false, TILE_BEAM};
    const Look grating{TILE_METAL_RUST, TILE_FLOORGRATE, TILE_METAL, 14, false, TILE_METAL_TRIM};
    const Look firepit{TILE_METAL_RUST, (int16_t)TILE_ANIM_LAVA, TILE_METAL, 0};
    const Look privatebath{TILE_LV_PANEL, TILE_FLOORTILES_TERRA, TILE_COFFERS, 4, false, TILE_PLASTER_TRIM};
    const Look stone{TILE_ASHLAR, (int16_t)TILE_ANIM_WATER, TILE_COFFERS, 4, false, TILE_STONE_TRIM};

    // The town west of the bath house; a back alley at its far corner, out of earshot of the guards. Its second
    // row's east street ends at the red door.
    GenSpec g = westgrid(12, 12, {.east = 6144, .north = 2048 - 4608 - 2304}, 1, 122);
    g.startquiet = 10752;
    g.foes = {NINJA, HORNET, GIRL_NINJA, NINJA, NINJA_CRAWLER, GHOST};
    g.weapons = {UZI, SHOTGUN};
    g.ammo = {UZI_AMMO, SHELLS};
    g.treasure = {ARMOR, MEDKIT, FLASH_BOMB, SMALL_MEDKIT, SHELLS, BOOSTER};
    g.names = {"back alley", "noodle stall", "sake shop", "night market", "lantern street", "tea house",
               "laundry yard", "fishmonger's", "gambling den", "pawn shop", "rain court", "wood store",
               "barber's", "charcoal yard", "geisha house", "drain", "well court", "watchman's hut"};
    const GenLevel gen = generate(L, g);
    const Rect last = gen.bounds[(size_t)g.exitcell];
    const int road = gen.area[(size_t)g.exitcell];
    const int startroom = gen.area[(size_t)g.startcell];
    // The red door stands at the last street's floor: a step down from it into the changing room where that street
    // is upstairs.
    const int32_t streetz = L.area(road).floorz;
    const int reddoor = L.door({6144, 1536, 6400, 2560}, streetz, streetz - 96 * PX, 1);
    const int room = L.room("changing room", {6400, 0, 10496, 4096}, 0, std::min(0, streetz) - 112 * PX, changing);
    const int mirrorback = L.room("behind the mirror", {7168, 4096, 8704, 4608}, 0, -112 * PX, closet);
    const int screenback = L.room("behind the screen", {7680, -512, 9216, 0}, 0, -112 * PX, closet);
    L.door({10496, 1536, 10752, 2560}, 0, -96 * PX);
    const int hall = L.room("bath hall", {10752, -2048, 17920, 6144}, 0, -192 * PX, bathhall);
    const int hot = L.pool("hot bath", {12288, 6144, 15360, 8192}, 0, -192 * PX, 64, hotbath);
    L.lift({16896, -3072, 17920, -2048}, 0, -64 * PX, -192 * PX, Side::East, 121);
    const int boilers = L.room("boiler gallery", {12800, -6144, 16896, -2048}, -64 * PX, -192 * PX, boiler);
    const int store = L.room("linen store", {11776, -5120, 12800, -4096}, -64 * PX, -144 * PX, linen);
    // A grate in the gallery's floor over the fire pit under the boilers, which no one reaches: it only belongs.
    const int bgrate = L.island(boilers, "boiler grate", LevelBuilder::outline({15104, -4608, 16384, -3328}), -64 * PX,
                                -192 * PX, grating);
    const int pit = pitunder(L, bgrate, "fire pit", 48 * PX, firepit);
    stackpair(L, pit, VIEW_MEMBER6, bgrate, VIEW_FLOOR, 1);
    overlay(L, bgrate, true, TILE_GRATE);
    const int yellowdoor = L.door({17920, 1536, 18176, 2560}, 0, -96 * PX, 4);
    const int priv = L.room("private bath", {18176, 0, 22272, 4096}, 0, -128 * PX, privatebath);
    const int cold = L.pool("cold plunge", {19456, 4096, 21504, 5632}, 0, -128 * PX, 48, stone);
    L.secret(store);

    L.enemy(8192, 3328, NINJA, 1024, 3);
    L.enemy(13824, 4608, COOLIE, 1024, 3);
    L.enemy(9216, 2560, GIRL_NINJA, 1024);
    L.enemy(9728, 1024, NINJA, 1024, 1);
    L.enemy(13312, 1024, NINJA, 1024);
    L.enemy(15360, 3584, GIRL_NINJA, 1024, 1);
    L.enemy(16384, 1024, GORO, 1024, 3);
    L.enemy(14336, -4096, COOLIE, 512);
    L.enemy(15872, -5120, NINJA, 512, 1);
    L.enemy(20736, 2048, GIRL_NINJA, 1024);
    L.enemy(21248, 768, GORO, 1024, 1);

    // Shells and health in the last street, before the bath house's fights.
    L.item(last.x1 - 512, 1536, SHELLS);
    L.item(last.x1 - 512, 2560, SMALL_MEDKIT);
    L.item(7168, 3584, SMALL_MEDKIT);
    // A guard's shotgun left in the changing room, for the bath hall's crowd.
    L.item(9984, 3584, SHOTGUN);
    L.item(9984, 512, SHELLS);
    L.item(11520, 5376, FLASH_BOMB);
    L.item(12032, -1536, MINES);
    L.item(16896, 5376, MEDKIT);
    L.item(13568, -5376, REPAIR_KIT);
    L.item(12288, -4608, BOOSTER);
    L.item(12288, -4352, ARMOR);
    L.item(19200, 3584, SMALL_MEDKIT);
    L.item(18944, 512, GRENADES);
    // Armour by the yellow door, before the private bath's goro.
    L.item(17152, 2688, ARMOR);

    L.key(14848, -5376, 4);
    const int32_t locky = (2560 + last.y1) / 2;
    L.lock(6144, locky, Side::East, reddoor);
    L.lock(17920, 3328, Side::East, yellowdoor);

    // Sake bottles and lanterns to break, barrels of water by the boilers.
    for (int32_t y : {-1664, 5632}) {
        breakable(L, 11392, y, BOTTLE);
        breakable(L, 11904, y, BOTTLE);
    }
    breakable(L, 6912, 384, PAPER_LANTERN);
    breakable(L, 10048, 384, PAPER_LANTERN);
    breakable(L, 18688, 384, PAPER_LANTERN);
    breakable(L, 21760, 384, PAPER_LANTERN);
    L.thing(13312, -2560, BARREL);
    L.thingin(pit, 15360, -4352, BARREL);
    L.thingin(pit, 16128, -3584, BARREL);
    L.thing(16384, -5632, BARREL);
    L.wallpicture(17920, 5120, Side::East, TILE_LV_BANNER);
    L.wallpicture(20224, 0, Side::North, TILE_LV_BANNER);
    for (int k = 0; k < 3; k++) L.thing(12288 + 2048 * k, 3840, PILLAR);

    L.exitswitch(21760, 2048, Side::East);

    // From the last street through the red door.
    L.walk(last.x1 - 512, 1536);
    L.walk(last.x1 - 512, 2560);
    L.walk(last.x1 - 768, locky);
    L.use(6136, locky);
    L.walk(last.x1 - 512, 2048);
    L.use(6272, 2048);
    L.walk(7168, 2048);
    L.fight(9216, 2048);
    L.walk(9984, 3584);
    L.walk(9984, 512);
    L.walk(10240, 2048);
    L.use(10624, 2048);
    L.walk(11520, 2048);
    L.fight(14336, 2048);
    L.walk(17408, 0);
    L.walk(17408, -2560);
    L.use(17912, -2560);
    L.wait(17408, -2560, 200);
    L.walk(16384, -2560);
    L.fight(14848, -4096);
    L.walk(14848, -5376);
    L.walk(13312, -4608);
    L.walk(12288, -4608);
    L.walk(13312, -4608);
    L.walk(14336, -3072);
    L.walk(14336, -1024);
    L.walk(17152, 3328);
    L.use(17912, 3328);
    L.walk(17152, 2048);
    L.use(18048, 2048);
    L.walk(19200, 2048);
    L.fight(20736, 2048);
    L.use(22264, 2048);

    LevelPlan p = L.finish("$bath.map");
    mirror(p, room, mirrorback);
    // The screen on the changing room's north wall shows the bath hall from a camera high in its corner.
    mirror(p, room, screenback, 3);
    MapSprite &cam = marker(p, hall, 11264, -1536, -160 * PX, TV_CAMERA, 3);
    cam.ang = 384;
    cam.cstat = 0;
    // Glass panes along the bath hall's east wall onto the night.
    glasswalls(p, hall, false, 17920);
    // Eels swim in the hot bath's water and the cold plunge's.
    for (int k = 0; k < 2; k++) {
        MapSprite &eel = p.map.addsprite(hot + 1, 12288 + 65536 + 1024 + 1024 * k, 7168, 16384, EEL);
        eel.extra = (int16_t)k;
    }
    MapSprite &eel = p.map.addsprite(cold + 1, 20480 + 65536, 4864, 16384, EEL);
    eel.extra = 1;
    // Steam: the bath hall's light fades to and fro and the hot bath follows it a little behind.
    addlight(p, {hall, midx(L, hall), midy(L, hall), 0, LIGHT_PULSE, 2, 12, 10, 1, 195});
    adddiffuse(p, hot, 13824, 7168, 0, 195, 0, 2);
    addlight(p, {boilers, midx(L, boilers), midy(L, boilers), -64 * PX, LIGHT_FLICKER, 2, 10, 15, 0, 196});
    // The street's night noises, the hiss of the boilers, the lapping bath.
    marker(p, startroom, p.map.startx, p.map.starty, -48 * PX, AMBIENT, 2);
    marker(p, road, last.x1 - 1024, 2048, -48 * PX, AMBIENT, 2);
    marker(p, boilers, 14848, -4096, -112 * PX, AMBIENT, 13);
    marker(p, priv, 20224, 2048, -48 * PX, AMBIENT, 9);
    return p;
}

}  // namespace

LevelPlan episode2bplan(int level)
{
    switch (level) {
    case 9: return outpost();
    case 10: return hidtemp();
    case 11: return plax1();
    case 12: return bath();
    default: return LevelPlan{};
    }
}

}  // namespace fixtures
