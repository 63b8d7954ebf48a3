// Wall-mover rooms of the sample data set: a wall a switch pushes back in steps, a wall a blast shoves away and a
// room that changes its look by a copied sector.
#include "wallmoverooms.h"

#include "sampledata.h"

namespace fixtures {

namespace {

constexpr int16_t MARKER = 2307;
constexpr int16_t WALL_MOVE = 103, COPY_DEST = 58, COPY_SOURCE = 59;
constexpr int16_t SWITCH = 551, SWITCH_MATCH = 211, SWITCH_MATCH_ONCE = 212;
constexpr int16_t LAUNCHER = 1817, GRENADES = 1831;
constexpr int16_t NORTH = 1536, SOUTH = 512, WEST = 1024;
constexpr int32_t HIGH = -16384;

void paint(MapBuilder &b, int s, int16_t wallpic, int16_t floorpic, int16_t ceilpic)
{
    MapSector &sec = b.sector(s);
    sec.floorpicnum = floorpic;
    sec.ceilingpicnum = ceilpic;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = wallpic;
}

// The walls of sector s with a point at (x, y), given a picture.
void paintpoint(MapBuilder &b, int s, int32_t x, int32_t y, int16_t pic)
{
    const MapSector &sec = b.sector(s);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const MapWall &a = b.wall(w), &n = b.wall(a.point2);
        if ((a.x == x && a.y == y) || (n.x == x && n.y == y)) b.wall(w).picnum = pic;
    }
}

// A wall mover on a point: each move pushes it dist along ang, moves times in all, and gives the walls on both
// sides of the point the picture pic.
void wallmover(MapBuilder &b, int s, int32_t x, int32_t y, int16_t match, int16_t ang, int16_t dist, int moves,
               int16_t pic)
{
    MapSprite &sp = b.addsprite(s, x, y, 0, MARKER);
    sp.hitag = WALL_MOVE;
    sp.lotag = match;
    sp.ang = ang;
    sp.xoffset = (int8_t)(dist & 0xFF);
    sp.yoffset = (int8_t)((dist >> 8) & 0xFF);
    sp.owner = (int16_t)(moves << 8);
    sp.xvel = pic;
    sp.yvel = pic;
}

void copymarker(MapBuilder &b, int s, int32_t x, int32_t y, int16_t kind, int16_t match)
{
    MapSprite &sp = b.addsprite(s, x, y, 0, MARKER);
    sp.hitag = kind;
    sp.lotag = match;
    sp.clipdist = 1; // pairs the destination with its source
}

void wallswitch(MapBuilder &b, int s, int32_t x, int32_t y, int16_t ang, int16_t lotag, int16_t match)
{
    MapSprite &sp = b.addsprite(s, x, y, -9216, SWITCH);
    sp.cstat = 0x10;
    sp.ang = ang;
    sp.xrepeat = sp.yrepeat = 32;
    sp.lotag = lotag;
    sp.hitag = match;
}

}  // namespace

void addwallmoverooms(MapBuilder &b, int32_t ox, int32_t oy, int16_t firstmatch)
{
    const int16_t push = firstmatch, blast = (int16_t)(firstmatch + 1), copy = (int16_t)(firstmatch + 2);
    auto P = [&](int32_t x, int32_t y) { return MapPoint{ox + x, oy + y}; };

    const int lobby = b.addrect(ox, oy, ox + 2048, oy + 2048, 0, HIGH);
    paint(b, lobby, TILE_PLASTER_TIMBER, TILE_FLAGSTONES, TILE_COFFERS);

    // The hall: a steel plate set 16 units into its north wall.
    const int hall = b.addsector({P(2048, 0), P(WALLMOVE_PLATE_X0, 0), P(WALLMOVE_PLATE_X0, WALLMOVE_PLATE_Y),
                                  P(WALLMOVE_PLATE_X1, WALLMOVE_PLATE_Y), P(WALLMOVE_PLATE_X1, 0), P(6144, 0),
                                  P(6144, 2048), P(4096, 2048), P(2048, 2048)},
                                 0, HIGH);
    paint(b, hall, TILE_ASHLAR, TILE_FLOORTILES, TILE_CEILPLASTER);
    for (int32_t x : {WALLMOVE_PLATE_X0, WALLMOVE_PLATE_X1}) paintpoint(b, hall, ox + x, oy + WALLMOVE_PLATE_Y, TILE_METAL);

    // The blast room: a cracked panel set 16 units into its south wall.
    const int blastroom = b.addsector({P(0, 2048), P(2048, 2048), P(4096, 2048), P(4096, 4096),
                                       P(WALLMOVE_PANEL_X1, 4096), P(WALLMOVE_PANEL_X1, WALLMOVE_PANEL_Y),
                                       P(WALLMOVE_PANEL_X0, WALLMOVE_PANEL_Y), P(WALLMOVE_PANEL_X0, 4096), P(0, 4096)},
                                      0, HIGH);
    paint(b, blastroom, TILE_BRICK, TILE_COBBLES, TILE_COFFERS);
    for (int32_t x : {WALLMOVE_PANEL_X0, WALLMOVE_PANEL_X1})
        paintpoint(b, blastroom, ox + x, oy + WALLMOVE_PANEL_Y, TILE_PLASTER_WORN);

    // The plain room, open to the hall only, and the paper room it turns into, built apart with the same outline.
    const int plain = b.addrect(ox + 4096, oy + 2048, ox + 6144, oy + 4096, 0, HIGH);
    paint(b, plain, TILE_PLASTER, TILE_PLANKS, TILE_CEILPLASTER);
    const int paper = b.addrect(ox + 8192, oy + 2048, ox + 10240, oy + 4096, 0, -12288);
    paint(b, paper, TILE_SHOJI, TILE_TATAMI, TILE_COFFERS);
    b.sector(paper).floorshade = 4;
    for (int w = b.sector(plain).wallptr; w < b.sector(plain).wallptr + b.sector(plain).wallnum; w++)
        if (b.wall(w).x == ox + 4096) b.wall(w).nojoin = true;
    const MapSector &bs = b.sector(blastroom);
    for (int w = bs.wallptr; w < bs.wallptr + bs.wallnum; w++)
        if (b.wall(w).x == ox + 4096 && b.wall(b.wall(w).point2).x == ox + 4096) b.wall(w).nojoin = true;
    b.joinportals();

    // The plate: three pushes of 256 north, each by the switch on the hall's east wall.
    for (int32_t x : {WALLMOVE_PLATE_X0, WALLMOVE_PLATE_X1})
        wallmover(b, hall, ox + x, oy + WALLMOVE_PLATE_Y, push, NORTH, WALLMOVE_PUSH, WALLMOVE_PUSHES, TILE_METAL_RUST);
    wallswitch(b, hall, ox + 6136, oy + 1024, WEST, SWITCH_MATCH, push);

    // The panel: one shove of 1024 south when a blast goes off near it; the launcher and grenades to do it with.
    for (int32_t x : {WALLMOVE_PANEL_X0, WALLMOVE_PANEL_X1})
        wallmover(b, blastroom, ox + x, oy + WALLMOVE_PANEL_Y, blast, SOUTH, WALLMOVE_SHOVE, 1, TILE_RUBBLE);
    b.addsprite(blastroom, ox + 1024, oy + 2560, 0, LAUNCHER);
    for (int32_t x : {1536, 2048}) b.addsprite(blastroom, ox + x, oy + 2560, 0, GRENADES);

    // The copy: the lobby's switch makes the plain room the paper room, lantern and all.
    copymarker(b, plain, ox + 5120, oy + 3072, COPY_DEST, copy);
    copymarker(b, paper, ox + 9216, oy + 3072, COPY_SOURCE, copy);
    MapSprite &lantern = b.addsprite(paper, ox + 9216, oy + 3072, -10240, TILE_LAMP);
    lantern.xrepeat = lantern.yrepeat = 48;
    wallswitch(b, lobby, ox + 1024, oy + 8, SOUTH, SWITCH_MATCH_ONCE, copy);
}

}  // namespace fixtures
