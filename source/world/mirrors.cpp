// Mirrors and camera screens, and the parental lock-outs kept with them.
#include "mirrors.h"

#include "baselayer.h"
#include "build.h"
#include "render.h"
#include "tiles.h"

#include "border.h"
#include "draw.h"
#include "gamebase.h"
#include "mmulti.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#define MARKER_PIC           2307
#define CAMERA_MARKER2_HITAG 1001   // a second camera marker kind, kept with the cameras
#define CAMERA_VIEW_PLAYER   0x20   // camera extra: in a network game show the viewed player's view
#define CAMERA_DRAW_TO_TILE  0x40   // camera extra: render into the TV picture
#define CAMERA_PAN           0x80   // camera extra: pan to and fro
#define CAMERA_PAN_UP        0x100  // camera extra: the pan's current direction

MirrorRec mirror[MAXMIRRORS];
// Entries below this count are in use, and an entry's index also fixes its tile: mirror 3 draws
// through tile 6003.
int16_t mirrorcnt;
uint8_t mirrorinview;
// Counts calls of JS_DrawMirrors from 0 to 15, not game ticks. It spaces out the TV renders.
int16_t MirrorMoveSkip16;
int32_t camloopcnt;
int16_t camplayerview = 1;
int32_t MirrorDelay;

// Changes only the recorded size, not the pixels. A size of 0 by 0 is how the mirror code makes a
// tile draw as nothing.
static void tilesize(int32_t tile, int16_t w, int16_t h)
{
    if (tile < 0 || tile >= MAXTILES) return;
    tilesizx[tile] = w;
    tilesizy[tile] = h;
}

// ---------------------------------------------------------------------------------------------------------------
// Level load

// A wall the set-up makes a mirror: a wall into a sector, over picture 340 and flag 0x20.
static bool mirrorwallcandidate(int32_t w)
{
    const wallrec &wal = wall[w];
    // JS_InitMirrors and MirrorLevelCheck share this test so that they agree on the walls. The
    // sector test also guards their use of nextsector as an index.
    return validsector(wal.nextsector) && wal.overpicnum == MIRROR_PIC && (wal.cstat & 0x20);
}

static bool tvpic(int16_t pic) { return pic >= TV_PIC_FIRST && pic <= TV_PIC_LAST; }

[[noreturn]] static void MirrorFatal(const char *first, int32_t w)
{
    // The wall array is still read after this call for the coordinates. The message comes ready
    // formatted and is printed through a plain string format, so a percent sign in it does no
    // harm.
    TerminateGame();
    std::printf("%s", first);
    std::printf("Map Coordinates: x = %ld, y = %ld\n", (long)wall[w].x, (long)wall[w].y);
    std::fflush(stdout);
    std::exit(1);
}

void JS_InitMirrors(void)
{
    // Filling with 0xFF makes every signed field -1, which is also how spare3 gets its -1 for a
    // true mirror.
    std::memset(mirror, 0xFF, sizeof(mirror));
    mirrorinview = 0;
    tilesize(MIRROR_PIC, 0, 0);
    mirrorcnt = 0;
    for (int i = 0; i < MAXMIRRORS; i++) {
        tilesize(MIRROR_TILE_FIRST + i, 0, 0);
        mirror[i].camera = mirror[i].camsprite = mirror[i].campic = -1;
        mirror[i].iscamera = 0;
    }

    for (int32_t w = 0; w < numwalls; w++) {
        if (!mirrorwallcandidate(w)) continue;
        wallrec &wal = wall[w];
        sectorrec &behind = sector[wal.nextsector];
        // A parallax floor means the sector is taken. If walls 10 and 14 both lead into sector 5,
        // wall 10 becomes mirror 0 and gives the sector tile 6000. Wall 14 then copies that
        // picture from the ceiling and gets no entry of its own.
        if (behind.floorstat & 1) {
            wal.overpicnum = behind.ceilingpicnum;
            continue;
        }
        // The level check refuses a ninth; should one get here all the same it stays a plain wall.
        if (mirrorcnt >= MAXMIRRORS) continue;
        const int16_t n = mirrorcnt;
        const int16_t t = (int16_t)(MIRROR_TILE_FIRST + n);
        MirrorRec &m = mirror[n];
        wal.picnum = wal.overpicnum = t;
        // Besides its effect on drawing, this bit is what the test above finds when a later wall
        // leads into the same sector.
        behind.floorstat |= 1;
        behind.ceilingpicnum = behind.floorpicnum = t;
        m.mirrorwall = (int16_t)w;
        m.mirrorsector = wal.nextsector;
        m.spare0 = 0;
        m.iscamera = 0;

        if (wal.lotag == MIRROR_CAMERA_LOTAG) {
            m.iscamera = 1;
            // The search does not stop at a hit, so with several matching cameras the last one
            // found counts, and one in STAT_SPAWN_SPOT goes before one in STAT_ST1.
            for (int16_t list : {(int16_t)STAT_ST1, (int16_t)STAT_SPAWN_SPOT})
                for (int16_t i = headspritestat[list]; i >= 0; i = nextspritestat[i])
                    if (sprite[i].hitag == TV_CAMERA_HITAG && sprite[i].lotag == wal.hitag) {
                        m.camera = i;
                        // xvel holds the camera's current viewing angle from here on. PanCamera
                        // swings it while ang stays as the centre.
                        sprite[i].xvel = sprite[i].ang;
                    }
            if (m.camera < 0) {
                char line[96];
                std::snprintf(line, sizeof(line), "Cound not find the camera view sprite for match %d\n", wal.hitag);
                MirrorFatal(line, w);
            }
            if (sprite[m.camera].extra & CAMERA_DRAW_TO_TILE) {
                for (int16_t i = headspritestat[STAT_DEFAULT]; i >= 0; i = nextspritestat[i])
                    if (tvpic(sprite[i].picnum) && sprite[i].hitag == wal.hitag) {
                        m.campic = sprite[i].picnum;
                        m.camsprite = i;
                    }
                if (m.campic < 0) {
                    char line[128];
                    std::snprintf(line, sizeof(line),
                                  "Did not find drawtotile for camera number %d\nwall[%ld].hitag == %d\n", n, (long)w,
                                  wal.hitag);
                    MirrorFatal(line, w);
                }
                // The TV picture stays blank until JS_DrawMirrors gives it its 128 by 128 size.
                tilesize(m.campic, 0, 0);
            }
            m.spare3 = 1800;
        }
        m.drawtotile = 0;
        m.spare4 = 0;
        mirrorcnt++;
    }

    // This waits until all mirrors are found. Writing MIRROR_PIC during the first loop could turn
    // walls of a mirror sector that come later into mirror candidates themselves.
    for (int16_t i = 0; i < mirrorcnt; i++) {
        const sectorrec &sec = sector[mirror[i].mirrorsector];
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            wall[w].picnum = wall[w].overpicnum = MIRROR_PIC;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

namespace {
// Collects the result of the level check in the caller's buffer. Only the first fault is written,
// since later calls return once ok is false. With a size of 0 the text is left out but the check
// still fails.
struct Fault {
    const char *map;
    char *msg;
    size_t size;
    bool ok = true;
    void wallfault(int32_t w, const char *what)
    {
        if (!ok) return;
        if (size) std::snprintf(msg, size, "Map %s: wall %d (x %d, y %d): %s", map, w, wall[w].x, wall[w].y, what);
        ok = false;
    }
    void spritefault(int32_t s, const char *what)
    {
        if (!ok) return;
        if (size)
            std::snprintf(msg, size, "Map %s: sprite %d (x %d, y %d): %s", map, s, sprite[s].x, sprite[s].y, what);
        ok = false;
    }
};
}  // namespace

bool MirrorLevelCheck(const char *mapname, char *msg, size_t msgsize)
{
    Fault f{mapname ? mapname : "", msg, msgsize};
    char what[160];

    // The mirror walls as the set-up will find them: a sector behind that an earlier mirror made parallax stops
    // the next wall into it from being one.
    static uint8_t madeplax[(MAXSECTORS + 7) >> 3];
    // The array is static, so marks from an earlier call must go. The check keeps its own marks
    // because it must leave the map's floorstat alone.
    std::memset(madeplax, 0, sizeof(madeplax));
    int32_t mirrors = 0;
    for (int32_t w = 0; w < numwalls && f.ok; w++) {
        if (!mirrorwallcandidate(w)) continue;
        const int16_t s = wall[w].nextsector;
        if ((sector[s].floorstat & 1) || (madeplax[s >> 3] & (1 << (s & 7)))) continue;
        // One bit per sector: sector 13 is bit 5 of byte 1.
        madeplax[s >> 3] |= (uint8_t)(1 << (s & 7));
        if (++mirrors > MAXMIRRORS) {
            std::snprintf(what, sizeof(what), "mirror wall %d of the level (it holds %d)", mirrors, MAXMIRRORS);
            f.wallfault(w, what);
            break;
        }
        if (wall[w].lotag != MIRROR_CAMERA_LOTAG) continue;
        const int16_t cam = wall[w].hitag;
        bool camera = false, drawstotile = false, picture = false;
        for (int32_t i = 0; i < MAXSPRITES; i++) {
            const spriterec &sp = sprite[i];
            if (sp.statnum >= MAXSTATUS) continue;
            if (sp.hitag == TV_CAMERA_HITAG && sp.lotag == cam) {
                camera = true;
                if (sp.extra & CAMERA_DRAW_TO_TILE) drawstotile = true;
            }
            // The TV picture must be in STAT_DEFAULT, the list JS_InitMirrors searches, while a
            // camera is accepted here from any status list.
            if (sp.statnum == STAT_DEFAULT && tvpic(sp.picnum) && sp.hitag == cam) picture = true;
        }
        if (!camera) {
            std::snprintf(what, sizeof(what), "camera screen for camera %d, and no sprite with hitag %d and lotag %d",
                          cam, TV_CAMERA_HITAG, cam);
            f.wallfault(w, what);
        } else if (drawstotile && !picture) {
            std::snprintf(what, sizeof(what), "camera %d renders to a TV, and no sprite of tile %d..%d has hitag %d",
                          cam, TV_PIC_FIRST, TV_PIC_LAST, cam);
            f.wallfault(w, what);
        }
    }

    // One view-through anchor of each kind per stack.
    for (int32_t i = 0; i < MAXSPRITES && f.ok; i++) {
        const spriterec &a = sprite[i];
        if (a.statnum >= MAXSTATUS || a.picnum != MARKER_PIC || (a.hitag != 120 && a.hitag != 121)) continue;
        // Comparing only with lower sprite numbers reports a pair once, at its higher number:
        // sprites 40 and 90 with the same hitag and lotag are reported for 90, naming 40 as the
        // first. A 120 and a 121 may share a lotag.
        for (int32_t j = 0; j < i; j++) {
            const spriterec &b = sprite[j];
            if (b.statnum >= MAXSTATUS || b.picnum != MARKER_PIC || b.hitag != a.hitag || b.lotag != a.lotag) continue;
            std::snprintf(what, sizeof(what),
                          "a second VIEW_THRU_%s anchor of stack %d (the first is sprite %d at x %d, y %d)",
                          a.hitag == 120 ? "CEILING" : "FLOOR", a.lotag, j, b.x, b.y);
            f.spritefault(i, what);
            break;
        }
    }
    return f.ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void drawroomstotile(int32_t daposx, int32_t daposy, int32_t daposz, int16_t daang, int32_t dahoriz,
                     int16_t dacursectnum, int16_t tilenume)
{
    if (tilenume < 0 || tilenume >= MAXTILES) return;
    if (!waloff[tilenume]) loadtile(tilenume);
    // A tile without pixels cannot take the view: this frame shows the picture as it was.
    if (!waloff[tilenume]) return;
    const int32_t w = tilesizx[tilenume], h = tilesizy[tilenume];
    // A refusal by setviewtotile shows only in an unchanged setviewcnt. Going on regardless would
    // draw into the current view, and setviewback would have no matching view to end.
    const int32_t depth = setviewcnt;
    setviewtotile(tilenume, w, h);
    if (setviewcnt == depth) return;  // refused
    drawrooms(daposx, daposy, daposz, daang, dahoriz, dacursectnum);
    // The order matters: drawrooms collects the visible sprites, analyzesprites adjusts them, and
    // drawmasks draws them.
    analyzesprites(daposx, daposy, daposz, 0);
    drawmasks();
    setviewback();
    // The view is drawn in rows while a tile stores its pixels in columns, so the picture is
    // turned, which needs a square tile. Invalidating it afterwards makes the renderer take up the
    // new pixels.
    squarerotatetile(tilenume);
    invalidatetile(tilenume, -1, -1);
}

// Whether any mirror tile was drawn in the last frame.
static bool mirrortilesdrawn(void)
{
    // gotpic holds one bit per tile: tile 6000 is bit 0 of byte 750.
    for (int32_t t = MIRROR_TILE_FIRST; t <= MIRROR_TILE_LAST; t++)
        if (gotpic[t >> 3] & (1 << (t & 7))) return true;
    return false;
}

// The camera's pan: to and fro by 4 every other tick, turning where it has gone its range from its angle.
static void PanCamera(spriterec *c)
{
    if (!(c->extra & CAMERA_PAN)) {
        c->xvel = c->ang;
        return;
    }
    if (MoveSkip2 != 0) return;
    // The mask keeps the angle in 0..2047, so 2 - 4 becomes 2046. With ang 512 and yvel 100 the
    // view climbs to 612, turns, and runs down to 412.
    c->xvel = (int16_t)((c->xvel + ((c->extra & CAMERA_PAN_UP) ? 4 : -4)) & 2047);
    if (std::abs(GetDeltaAngle(c->xvel, c->ang)) >= c->yvel) c->extra ^= CAMERA_PAN_UP;
}

void JS_DrawMirrors(PlayerRec *pp, int32_t tx, int32_t ty, int32_t tz, int16_t tpang, int32_t tphoriz)
{
    MirrorMoveSkip16 = (int16_t)((MirrorMoveSkip16 + 1) & 15);
    // This runs before the early return below, so the player shown keeps changing while no mirror
    // is in view. With four players the order is 1, 2, 3, 1.
    camloopcnt += totalclock - ototalclock;
    if (camloopcnt > 300) {
        camloopcnt = 0;
        camplayerview++;
        if (camplayerview >= numplayers) camplayerview = 1;
    }
    if (!mirrortilesdrawn()) return;

    for (int16_t i = MAXMIRRORS - 1; i >= 0; i--) {
        MirrorRec &m = mirror[i];
        bool throughwall;
        // A mirror counts as seen through its own wall tile or through the TV picture on a sprite.
        // The choice only sets the point from which the distance is measured.
        if (i < mirrorcnt && PicInView((int16_t)(MIRROR_TILE_FIRST + i), 1)) throughwall = true;
        else if (i < mirrorcnt && m.campic >= 0 && PicInView(m.campic, 1)) throughwall = false;
        else {
            mirrorinview = 0;
            continue;
        }
        mirrorinview = 1;

        const wallrec &mw = wall[m.mirrorwall];
        int32_t px = mw.x, py = mw.y;
        if (!throughwall) px = sprite[m.camsprite].x, py = sprite[m.camsprite].y;
        // The distance is the sum of both axes, not the straight line: offsets of 3000 and 4000
        // give 7000, still inside the limit of 8000 for TV renders.
        const int32_t dist = std::abs(tx - px) + std::abs(ty - py);

        if (!m.iscamera) {
            int32_t rx = tx, ry = ty;
            int16_t rang = tpang;
            preparemirror(tx, ty, tz, tpang, tphoriz, m.mirrorwall, m.mirrorsector, &rx, &ry, &rang);
            // A wall of length 0 reflects nothing.
            if (inpreparemirror) {
                // Adding MAXSECTORS tells drawrooms to start in the given sector without looking
                // it up from the position, because the reflected eye need not lie inside that
                // sector.
                drawrooms(rx, ry, tz, rang, tphoriz, (int16_t)(m.mirrorsector + MAXSECTORS));
                analyzesprites(rx, ry, tz, 1);
                drawmasks();
                completemirror();
            }
        } else if (m.camera >= 0) {
            spriterec *c = &sprite[m.camera];
            const wallrec &w2 = wall[mw.point2];
            const int32_t midx = (mw.x + w2.x) / 2, midy = (mw.y + w2.y) / 2;
            // The viewer's offset from the middle of the screen wall is carried over to the
            // camera: standing 100 units east of the middle shows the view from 100 units east of
            // the camera. Height and angle stay the viewer's.
            const int32_t vx = c->x + (tx - midx), vy = c->y + (ty - midy);
            m.drawtotile = (c->extra & CAMERA_DRAW_TO_TILE) ? 1 : 0;
            if (!m.drawtotile) {
                tilesize(MIRROR_PIC, 0, 0);
                if (m.campic >= 0) tilesize(m.campic, 0, 0);
                drawrooms(vx, vy, tz, tpang, tphoriz, (int16_t)(c->sectnum + MAXSECTORS));
                analyzesprites(vx, vy, tz, 0);
                drawmasks();
            } else if (m.campic >= 0) {
                PanCamera(c);
                // The high byte of zvel is the camera's horizon, with 0 standing for 100: a zvel
                // of 0x7800 gives 120.
                const int32_t horiz = (uint16_t)c->zvel >> 8 ? (uint16_t)c->zvel >> 8 : 100;
                // The size must be set before drawroomstotile, which takes the dimensions of its
                // view from the tile.
                tilesize(m.campic, TV_PIC_SIZE, TV_PIC_SIZE);
                const bool still = pp->PosX == pp->OldPosX && pp->PosY == pp->OldPosY && pp->PosZ == pp->OldPosZ;
                // Rendering a second view is costly, so it happens on every sixteenth call, or
                // when MoveSkip4 is 0 while the player stands still, and only nearby. Between
                // renders the tile keeps its last picture.
                if ((MirrorMoveSkip16 == 0 || (still && MoveSkip4 == 0)) && dist < 8000) {
                    // camplayerview may have fallen out of range if the number of players dropped,
                    // so it is tested again here. When a test fails, the camera shows its own
                    // view.
                    if ((c->extra & CAMERA_VIEW_PLAYER) && numplayers > 1 && camplayerview < numplayers) {
                        const PlayerRec *cp = &Player[camplayerview];
                        drawroomstotile(cp->PosX, cp->PosY, cp->PosZ, cp->Ang, cp->Horiz, cp->Sector, m.campic);
                    } else {
                        drawroomstotile(c->x, c->y, c->z, c->xvel, horiz, c->sectnum, m.campic);
                    }
                }
            }
        }

        SetFragBar(pp);
        tilesize(MIRROR_PIC, 0, 0);
        // The wall has to carry its own tile again, since the next call recognises a visible
        // mirror by that tile number.
        wall[m.mirrorwall].overpicnum = (int16_t)(MIRROR_TILE_FIRST + i);
    }
}
