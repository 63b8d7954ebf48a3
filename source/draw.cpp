// Frame drawing: the game's view of the world, the screen overlays and the mode setter.
#include "draw.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "hitscan.h"
#include "mmulti.h"
#include "pragmas.h"
#include "render.h"
#include "sectorgeom.h"
#include "tiles.h"

#include "border.h"
#include "config.h"
#include "console.h"
#include "game.h"
#include "input.h"
#include "interp.h"
#include "menus.h"
#include "mirrors.h"
#include "net.h"
#include "player.h"
#include "predict.h"
#include "quake.h"
#include "rooms.h"
#include "sector.h"
#include "sprite.h"
#include "text.h"
#include "vis.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------------------------
// Frame state

int32_t smoothratio;
// DrawScreen stays 1 while drawscreen builds a game frame. ScreenSavePic is 1 while the thumbnail
// is rendered, which turns off interpolation, mirrors and overlays. RedrawScreen asks the next
// frame to repaint the border and panel, and drawscreen clears it once served. FAF_DebugView fills
// the view with colour 255 and skips the main room pass, so just the stacked room shows.
int32_t DrawScreen, ScreenSavePic, RedrawScreen, FAF_DebugView;
static int32_t RedrawCompass, OverlapDraw;
int32_t dimensionmode = 3, zoom = 768;
// With ScrollMode2D on, the map is centred on Follow_posx and Follow_posy instead of the view
// position.
int32_t ScrollMode2D, Follow_posx, Follow_posy;
// The help screens' tiles, one per help page.
static const int16_t HelpPagePic[3] = {5115, 5116, 5117};

enum {
    STAT_COPY_SPRITE = 11,   // sprite copies made for one frame
    STAT_CEILING_FLOOR_PIC_OVERRIDE = 52,
    STAT_DEMO_CAMERA = 59,
    STAT_NO_SLOPE_WHILE_DRAWN = 74,
    FAF_MIRROR_PIC = 2356,
    LAVA_BOIL = 2305,
    CROSSHAIR_PIC = 2326,
    SAVE_SCREEN_TILE = 6017,
    SAVE_SCREEN_XSIZE = 100,
    SAVE_SCREEN_YSIZE = 160,
    // Stored in a copy's xchange so that PreDrawStackedWater can tell copies from real sprites and
    // does not copy a copy.
    COPY_XCHANGE_MARK = -989898,
};



// The mask wraps any angle, negative ones included, into the 2048 steps of a full turn. Adding 512
// to the angle gives the cosine.
static int32_t sine(int32_t a) { return sintable[a & 2047]; }

// The height of a sprite in z units: yrepeat x tile height x 4 (tile height x 256 at yrepeat 64).
static int32_t spriteheight(const spriterec *sp)
{
    // The mask keeps the tile number inside the size table. A tile 50 high at yrepeat 32 gives 32
    // * 50 * 4 = 6400 z units.
    const int32_t h = tilesizy[sp->picnum & (MAXTILES - 1)];
    return sp->yrepeat == 64 ? h * 256 : sp->yrepeat * h * 4;
}

// ---------------------------------------------------------------------------------------------------------------
// The mode setter

int32_t COVERsetgamemode(int32_t mode, int32_t xdim, int32_t ydim, int32_t bpp)
{
    // The requested mode is recorded before the engine is asked for it, and it stays recorded
    // whatever setgamemode returns.
    ScreenMode = mode;
    ScreenWidth = xdim;
    ScreenHeight = ydim;
    ScreenBPP = bpp;
    return setgamemode((uint8_t)mode, xdim, ydim, bpp);
}

// ---------------------------------------------------------------------------------------------------------------
// Sprite view post-processing, the overhead map and the screen overlays (later modules)

// pending: edits the frame's view list: rotation frames, interpolation, shadows, blur, palettes, shading
void analyzesprites(int32_t viewx, int32_t viewy, int32_t viewz, int32_t mirror)
{
    (void)viewx, (void)viewy, (void)viewz, (void)mirror;
}
// pending: places attached sprites on their hosts in the view list
void post_analyzesprites(void) {}
// pending: copies a sprite into the room across its sector's view floor or ceiling; -1 when none is made
static int16_t ConnectCopySprite(const spriterec *tsp)
{
    (void)tsp;
    return -1;
}
// pending: draws the overhead map's lines and sprites
static void drawoverheadmap(int32_t cposx, int32_t cposy, int32_t czoom, int16_t cang)
{
    (void)cposx, (void)cposy, (void)czoom, (void)cang;
}
// pending: the frame-rate and position read-out
static void PrintLocationInfo(PlayerRec *pp) { (void)pp; }
// pending: the targeted-sprite read-out
static void PrintSpriteInfo(PlayerRec *pp) { (void)pp; }
// pending: the console line being typed, with its cursor
static void DrawConInput(void) {}
// pending: the chat line being typed, with its cursor
static void DrawMessageInput(void) {}
// pending: the compass strip
static void DrawCompass(PlayerRec *pp) { (void)pp; }
// pending: the single-player kills and secrets line
static void SecretInfo(PlayerRec *pp) { (void)pp; }
// pending: the keys after the frame: the cheat refusal, the screen-size and map-zoom keys (ResizeView); until then
// only the screenshot key is handled
static void DrawCheckKeys(PlayerRec *pp)
{
    (void)pp;
    ScreenCaptureKeys();
}

// ---------------------------------------------------------------------------------------------------------------
// Views from behind the player and from cameras

// The two pulled-back views differ only in these settings.
struct PullBack {
    // Pointers to members: they pick which of the player's fields hold the angle offset and the
    // current distance, so each view keeps its own pair between frames. The distance is a fraction
    // of the full pull, with 65536 as the whole.
    int16_t PlayerRec::*angoff;
    int32_t PlayerRec::*dist;
    int32_t shift;     // the direction is the sine >> shift
    bool onehalf;      // and then times 1.5
    uint32_t clipmask;
    bool wallspritesurface; // a wall-aligned sprite stops the view along its face
    int32_t regrow;    // distance regained per frame
};
// With the sine >> 3, a full pull is about 2048 map units. Regrowing 3072 a frame takes the
// distance from 0 back to 65536 in 22 frames.
static const PullBack backview = {&PlayerRec::ViewDirOffset, &PlayerRec::ViewDist, 3, false, 0x00010001, true, 3072};
// The sine >> 4 times 1.5 makes a full pull of about 1536 map units, and 768 a frame needs 86
// frames to regrow from 0.
static const PullBack circleview = {&PlayerRec::CircleCameraAng, &PlayerRec::CircleCameraDist, 4, true, 0x41000040, false, 768};

// Moves the view point backwards from the eye and turns it by the angle offset, changing the
// caller's values in place. A trace along the full pull finds what is in the way: an obstacle
// shortens the stored distance at once, while open space lets it grow back a little each frame.
static void pullback(const PullBack &k, int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz)
{
    // The settings come from the player on screen, not from an argument, which is why CameraView
    // turns away any other player before it gets here.
    PlayerRec *pp = &Player[screenpeek];
    const int16_t ang = (int16_t)((*nang + pp->*k.angoff) & 2047);
    // Adding 1536 gives minus the cosine and adding 1024 gives minus the sine, so the vector
    // points opposite to the viewing direction. Angle 0 with shift 3 gives about (-2048, 0).
    int32_t vx = sine(ang + 1536) >> k.shift, vy = sine(ang + 1024) >> k.shift;
    if (k.onehalf) {
        vx += vx >> 1;
        vy += vy >> 1;
    }
    // Horiz 100 is level and gives 0. Looking up to 110 gives 2560, which is downwards because z
    // grows down, so the camera sinks behind a player who looks up.
    const int32_t vz = (horiz - 100) * 256;

    spriterec *psp = (pp->PlayerSprite >= 0 && pp->PlayerSprite < MAXSPRITES) ? &sprite[pp->PlayerSprite] : nullptr;
    int16_t hitsect = -1, hitwall = -1, hitsprite = -1;
    int32_t hitx = *nx, hity = *ny, hitz = *nz;
    {
        const int16_t bak = psp ? psp->cstat : 0;
        // The trace starts at the player, so the sprite's blocking bits are taken off for its
        // duration; otherwise the ray could stop at its own origin. The old cstat goes back
        // straight after.
        if (psp) psp->cstat &= ~0x0101;
        hitscan(*nx, *ny, *nz, *vsect, vx, vy, vz, &hitsect, &hitwall, &hitsprite, &hitx, &hity, &hitz, k.clipmask);
        if (psp) psp->cstat = bak;
    }

    // A view point in no sector traces nothing; the view then stays where it is asked to be.
    const int32_t hx = hitx - *nx, hy = hity - *ny;
    // The lengths are compared as |x| + |y|. A hit beyond the full pull is ignored, and the stored
    // distance then stays as it was.
    if (hitsect >= 0 && std::abs(vx) + std::abs(vy) > std::abs(hx) + std::abs(hy)) {
        bool surface = false;
        int32_t surfang = 0;
        int64_t cand;
        bool havecand = false;
        if (hitwall >= 0) {
            *vsect = hitsect;
            const wallrec &w = wall[hitwall];
            // The wall's own direction is kept so that the back-off further down can depend on how
            // squarely the ray meets it.
            surfang = getangle(wall[w.point2].x - w.x, wall[w.point2].y - w.y);
            surface = true;
        } else if (hitsprite >= 0) {
            spriterec *hsp = &sprite[hitsprite];
            // The bits under 0x30 hold the sprite's alignment, and 0x10 means wall-aligned.
            if ((hsp->cstat & 0x30) != 0x10) {
                // Not a wall: look past it.
                const int16_t bak = hsp->cstat;
                hsp->cstat &= ~0x0101;
                // The nested call does the whole job with this sprite out of the trace, so nothing
                // may be added after it but the restore. It gets the caller's angle because *nang
                // is written last, so the offset is not applied twice. Each level removes one more
                // sprite, which ends the recursion.
                pullback(k, nx, ny, nz, vsect, nang, horiz);
                hsp->cstat = bak;
                return;
            }
            if (k.wallspritesurface) {
                surfang = (psp ? psp->ang : 0) - 512;
                surface = true;
            } else {
                // The hit becomes a 16.16 fraction of the pull, measured on the longer axis so
                // that the divisor is not near zero. A hit at hx = -512 on vx = -2048 gives 16384,
                // a quarter of the way.
                cand = std::abs(vx) > std::abs(vy) ? ((int64_t)hx << 16) / vx : ((int64_t)hy << 16) / vy;
                havecand = true;
            }
        } else {
            *vsect = hitsect;
            // A floor or ceiling was hit: the view stops 1/32 of the full vector short of it. With
            // vx = -2048 and hx = -1024 the fraction is 960 / 2048, so 30720 instead of 32768.
            if (std::abs(vx) > std::abs(vy))
                cand = ((int64_t)(hx - (vx >> 5)) << 16) / vx;
            else
                cand = ((int64_t)(hy - (vy >> 5)) << 16) / vy;
            havecand = true;
        }
        if (surface) {
            // This is the part of the pull that runs square to the surface, scaled by the sine
            // table's 16384. The back-off below grows with it: a 2048-unit pull straight into a
            // wall stops 256 units short, while one that grazes the wall loses next to nothing.
            // The 64-bit products are needed because i * vx does not fit in 32 bits.
            const int64_t i = (int64_t)sine(surfang) * vx + (int64_t)sine(surfang + 1536) * vy;
            if (std::abs(vx) > std::abs(vy))
                cand = (((int64_t)hx - ((i * vx) >> 28)) << 16) / vx;
            else
                cand = (((int64_t)hy - ((i * vy) >> 28)) << 16) / vy;
            havecand = true;
        }
        // A hit can shorten the distance but not lengthen it; growth comes from the regrow step
        // alone.
        if (havecand && cand < pp->*k.dist) pp->*k.dist = (int32_t)cand;
    }

    const int32_t dist = pp->*k.dist;
    *nx += (int32_t)(((int64_t)vx * dist) >> 16);
    *ny += (int32_t)(((int64_t)vy * dist) >> 16);
    *nz += (int32_t)(((int64_t)vz * dist) >> 16);
    // Regrowth is stored for the next frame, after this frame's distance has been used. A back
    // view trimmed to 16384 begins the next frame at 19456, and the same wall trims it again
    // before it is applied.
    pp->*k.dist = dist + k.regrow < 65536 ? dist + k.regrow : 65536;
    // The sector set from the hit is a starting guess; the final point lies short of it and may
    // belong to a neighbouring sector.
    updatesectorz(*nx, *ny, *nz, vsect);
    *nang = ang;
}

// drawscreen uses this while P_VIEW_OUTSIDE is set, and the view bob and recoil are left out for
// that frame.
void BackView(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz)
{
    pullback(backview, nx, ny, nz, vsect, nang, horiz);
}

// CameraView uses this for a camera sprite with clipdist 1 and passes horiz 100, which keeps the
// pull level.
void CircleCamera(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz)
{
    pullback(circleview, nx, ny, nz, vsect, nang, horiz);
}

// Back to the player's own eyes. The circle view is rewound to 12000, about 18% of its full
// distance, so the next one starts close and moves out.
static void nocamera(PlayerRec *pp)
{
    pp->Flags &= ~P_CAMERA_VIEW;
    pp->CircleCameraAng = 0;
    pp->CircleCameraDist = 12000;
}

// Replaces the view with that of a camera sprite. The eye position comes in through the pointers
// and the camera's position, angle and horiz go out through the same ones; with no suitable camera
// they are left alone.
void CameraView(PlayerRec *pp, int32_t *tx, int32_t *ty, int32_t *tz, int16_t *tsectnum, int16_t *tang, int32_t *thoriz)
{
    if (pp != &Player[screenpeek]) {
        nocamera(pp);
        return;
    }

    spriterec *cam = nullptr;
    bool newcam = false;
    int16_t camang = 0;
    const spriterec *psp = (pp->PlayerSprite >= 0 && pp->PlayerSprite < MAXSPRITES) ? &sprite[pp->PlayerSprite] : nullptr;
    // List order decides. The search stops at the first camera that sees the player, or at the
    // camera already in use while its hold time lasts, whichever comes first.
    for (int16_t i = headspritestat[STAT_DEMO_CAMERA]; i >= 0; i = nextspritestat[i]) {
        spriterec *sp = &sprite[i];
        const int16_t a = (int16_t)getangle(*tx - sp->x, *ty - sp->y);
        bool sees = FAFcansee(sp->x, sp->y, sp->z, sp->sectnum, *tx, *ty, *tz, *tsectnum) != 0;
        // A second try aims at the top of the player's sprite. Z grows downwards, so the height is
        // subtracted.
        if (!sees && psp)
            sees = FAFcansee(sp->x, sp->y, sp->z, sp->sectnum, *tx, *ty, *tz - spriteheight(psp), *tsectnum) != 0;
        if (GetDeltaAngle(sp->ang, a) < sp->lotag && sees) {
            cam = sp;
            camang = a;
            newcam = true;
            break;
        }
        // The camera in use is held for a while after it loses sight of the player, which keeps
        // the view from flickering. newcam stays false here, so holding does not renew the time.
        if (sp == pp->CameraSprite && pp->CameraCheckTime > 0) {
            cam = sp;
            camang = a;
            break;
        }
    }
    if (!cam) {
        nocamera(pp);
        return;
    }

    pp->CameraSprite = cam;
    if (cam->clipdist == 1) {
        CircleCamera(tx, ty, tz, tsectnum, tang, 100);
    } else {
        const int32_t dx = cam->x - *tx, dy = cam->y - *ty;
        const int64_t dz = (int64_t)cam->z - *tz;
        int64_t t = 0;
        // The slope towards the player is dz over the distance, found by dividing the cosine by dx
        // or the sine by dy. The tests avoid a zero divisor, and a camera exactly above or below
        // keeps t at 0, so horiz 100. A camera 1024 units away and 12800 z units higher gives t of
        // about 25600, which brings horiz down to about 0.
        if (std::abs(dx) > 1000 || (std::abs(dy) <= 1000 && dx != 0))
            t = (int64_t)(sine(camang + 512) >> 3) * dz / dx;
        else if (dy != 0)
            t = (int64_t)(sine(camang) >> 3) * dz / dy;
        *thoriz = (int32_t)(100 - t / 256 < -99 ? -99 : 100 - t / 256 > 299 ? 299 : 100 - t / 256);
        *tang = camang;
        *tx = cam->x;
        *ty = cam->y;
        *tz = cam->z;
        *tsectnum = cam->sectnum;
    }
    // A fresh sighting alone restarts the hold time.
    if (newcam) pp->CameraCheckTime = 60;
    pp->Flags |= P_CAMERA_VIEW;
}

// ---------------------------------------------------------------------------------------------------------------
// Stacked rooms around the world pass

static void PreDrawStackedWater(void)
{
    // Sprites sharing a sector with a surface-override marker get a copy in the room across the
    // surface, so that something half through it shows on both sides. The copies live for one
    // frame and PostDraw removes them.
    for (int16_t m = headspritestat[STAT_CEILING_FLOOR_PIC_OVERRIDE]; m >= 0; m = nextspritestat[m]) {
        for (int16_t s = headspritesect[sprite[m].sectnum]; s >= 0; s = nextspritesect[s]) {
            const UserRec *u = User[s];
            if (!u) continue;
            const int16_t stat = sprite[s].statnum;
            // Copies are limited to status lists 1 to 29 without 10; a sprite without a user
            // record was passed over already.
            if (stat < 1 || stat > 29 || stat == 10) continue;
            if (u->xchange == COPY_XCHANGE_MARK) continue;
            const int16_t copy = ConnectCopySprite(&sprite[s]);
            if (copy < 0) continue;
            // The copy gets a record of its own, because FreeUser releases it separately.
            // SpriteNum and SpriteP point back to the original sprite, and the old position and
            // state let the copy be drawn like it.
            UserRec *nu = AllocUser(copy);
            nu->xchange = COPY_XCHANGE_MARK;
            nu->SpriteNum = s;
            nu->State = u->State;
            nu->Rot = u->Rot;
            nu->StateStart = u->StateStart;
            nu->StateEnd = u->StateEnd;
            nu->OldX = u->OldX;
            nu->OldY = u->OldY;
            nu->OldZ = u->OldZ;
            nu->Flags = u->Flags;
            nu->Flags2 = u->Flags2;
            nu->RotNum = u->RotNum;
            nu->ID = u->ID;
            nu->SpriteP = &sprite[s];
            nu->PlayerP = u->PlayerP;
            nu->spal = u->spal;
        }
    }
}

// Draws the world with the marked ceilings and floors wearing their markers' tiles, then puts the
// real ones back. The originals wait in the marker's xvel and ang meanwhile, so nothing may write
// those two fields during drawrooms. A surface should have one marker: a second would save the
// first one's tile as the original.
static void FAF_DrawRooms(int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sectnum)
{
    for (int16_t i = headspritestat[STAT_CEILING_FLOOR_PIC_OVERRIDE]; i >= 0; i = nextspritestat[i]) {
        spriterec *sp = &sprite[i];
        if (!validsector(sp->sectnum)) continue;
        sectorrec &sec = sector[sp->sectnum];
        // The marker's clipdist picks the surface, 0 for the ceiling and 1 for the floor. Lotag is
        // the tile to show and yvel holds extra stat bits; parallax is removed so that the tile is
        // drawn as a flat surface and not as sky.
        if (sp->clipdist == 0) {
            sp->xvel = sec.ceilingpicnum;
            sp->ang = sec.ceilingstat;
            sec.ceilingpicnum = sp->lotag;
            sec.ceilingstat = (int16_t)((sec.ceilingstat | sp->yvel) & ~SECTSTAT_PARALLAX);
        } else if (sp->clipdist == 1) {
            sp->xvel = sec.floorpicnum;
            sp->ang = sec.floorstat;
            sec.floorpicnum = sp->lotag;
            sec.floorstat = (int16_t)((sec.floorstat | sp->yvel) & ~SECTSTAT_PARALLAX);
        }
    }

    drawrooms(x, y, z, ang, horiz, sectnum);

    for (int16_t i = headspritestat[STAT_CEILING_FLOOR_PIC_OVERRIDE]; i >= 0; i = nextspritestat[i]) {
        spriterec *sp = &sprite[i];
        if (!validsector(sp->sectnum)) continue;
        // The substitute tile was drawn in place of the mirror tile, so the engine did not mark
        // the mirror tile as seen. Marking it by hand for a sector that was drawn lets later
        // PicInView queries find it.
        if (gotsector[sp->sectnum >> 3] & (1 << (sp->sectnum & 7)))
            gotpic[FAF_MIRROR_PIC >> 3] |= (uint8_t)(1 << (FAF_MIRROR_PIC & 7));
        sectorrec &sec = sector[sp->sectnum];
        if (sp->clipdist == 0) {
            sec.ceilingpicnum = sp->xvel;
            sec.ceilingstat = (int16_t)(sp->ang & ~SECTSTAT_PARALLAX);
        } else if (sp->clipdist == 1) {
            sec.floorpicnum = sp->xvel;
            sec.floorstat = (int16_t)(sp->ang & ~SECTSTAT_PARALLAX);
        }
    }
}

static void PostDraw(void)
{
    // Undoes the flattening drawscreen did before drawing; the markers' sectors are expected to be
    // sloped ones.
    for (int16_t i = headspritestat[STAT_NO_SLOPE_WHILE_DRAWN]; i >= 0; i = nextspritestat[i])
        if (validsector(sprite[i].sectnum)) sector[sprite[i].sectnum].floorstat |= SECTSTAT_SLOPED;

    int16_t i = headspritestat[STAT_COPY_SPRITE];
    while (i >= 0) {
        // The successor is read first because deletesprite unlinks the sprite from the list. The
        // user record goes before the sprite whose index it is found by.
        const int16_t next = nextspritestat[i];
        FreeUser(i);
        deletesprite(i);
        i = next;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// One frame

// The last view position whose sector was found; it stands in when the interpolated point leaves the map.
static int32_t lastvalidx, lastvalidy, lastvalidz;
// -1 until some frame has found a sector.
static int16_t lastvalidsect = -1;

// Uncovers on the automap the player's sector and the neighbours directly across its open walls.
// It goes one step deep; further rooms appear as the player walks on.
static void markseen(int32_t sectnum)
{
    if (!validsector(sectnum)) return;
    show2dsector[sectnum >> 3] |= (uint8_t)(1 << (sectnum & 7));
    const sectorrec &sec = sector[sectnum];
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const wallrec &wal = wall[w];
        const int32_t ns = wal.nextsector;
        if (!validsector(ns)) continue;
        // The bits are blocking (1), masked (16), one-way (32) and hitscan-blocking (64). One of
        // them on either side of the opening is enough to keep the neighbour hidden.
        if (wal.cstat & 0x71) continue;
        if (wal.nextwall >= 0 && (wall[wal.nextwall].cstat & 0x71)) continue;
        if (sector[ns].lotag == 32767) continue;
        // Z grows downwards, so a ceiling at or below the floor leaves no gap, as with a closed
        // door.
        if (sector[ns].ceilingz >= sector[ns].floorz) continue;
        show2dsector[ns >> 3] |= (uint8_t)(1 << (ns & 7));
    }
}

void drawscreen(PlayerRec *pp)
{
    // A help page replaces the whole frame: no world, no interpolation, nothing to restore. A page
    // number out of range shows the first page.
    if (HelpInputMode) {
        flushperms();
        rotatesprite(0, 0, 65536, 0, HelpPagePic[HelpPage >= 0 && HelpPage < 3 ? HelpPage : 0], 0, 0, 90, 0, 0,
                     xdim - 1, ydim - 1);
        nextpage();
        return;
    }

    if (getrendermode() > 2) RedrawScreen = 1;
    DrawScreen = 1;

    // The copies must exist before the room passes, which collect the sprites to draw.
    PreDrawStackedWater();

    // Sectors with this marker are drawn flat. PostDraw puts the slope bit back after the frame.
    for (int16_t i = headspritestat[STAT_NO_SLOPE_WHILE_DRAWN]; i >= 0; i = nextspritestat[i])
        if (validsector(sprite[i].sectnum)) sector[sprite[i].sectnum].floorstat &= ~SECTSTAT_SLOPED;

    if (RedrawScreen) {
        RedrawScreen = 0;
        RedrawCompass = 1;
        flushperms();
        pFlushPerms(pp);
        SetBorder(pp, gs.BorderNum);
    }

    PreUpdatePanel();

    // 21845 is a third of 65536, so three clock counts fill a tic: one count gives 21845, two give
    // 43690. A late frame is held at 65536 so that nothing is drawn ahead of its newest position.
    const int64_t ticpart = ((int64_t)totalclock - ototalclock) * 21845;
    smoothratio = ticpart < 0 ? 0 : ticpart > 65536 ? 65536 : (int32_t)ticpart;
    // From here until restoreinterpolations the map holds in-between positions. Both calls depend
    // on ScreenSavePic, so they stay paired.
    if (!ScreenSavePic) {
        dointerpolations(smoothratio);
        short_dointerpolations(smoothratio);
    }

    // In a network game the local player is drawn from the predicted copy, ahead of the confirmed
    // state; other players use their own records.
    PlayerRec *camerapp = (PredictionOn && CommEnabled && pp == &Player[myconnectindex] && ppp) ? ppp : pp;

    int32_t tx = camerapp->OldPosX + mulscale16(camerapp->PosX - camerapp->OldPosX, smoothratio);
    int32_t ty = camerapp->OldPosY + mulscale16(camerapp->PosY - camerapp->OldPosY, smoothratio);
    int32_t tz = camerapp->OldPosZ + mulscale16(camerapp->PosZ - camerapp->OldPosZ, smoothratio);
    // The difference is wrapped into -1024..1023 so that the view turns the short way round. From
    // 2040 to 8 it is +16 across zero, not -2032.
    int16_t tang = (int16_t)((camerapp->OldAng +
                              mulscale16(((camerapp->Ang - camerapp->OldAng + 1024) & 2047) - 1024, smoothratio)) &
                             2047);
    int32_t thoriz = camerapp->OldHoriz + mulscale16(camerapp->Horiz - camerapp->OldHoriz, smoothratio);
    int16_t tsectnum = camerapp->Sector;
    updatesector(tx, ty, &tsectnum);

    // Without a sector the rooms could not be drawn, so the last position that had one is used
    // instead.
    if (tsectnum < 0) {
        tx = lastvalidx;
        ty = lastvalidy;
        tz = lastvalidz;
        tsectnum = lastvalidsect;
    } else {
        lastvalidx = tx;
        lastvalidy = ty;
        lastvalidz = tz;
        lastvalidsect = tsectnum;
    }

    pp->ViewX = tx;
    pp->ViewY = ty;
    pp->ViewZOffset = tz - pp->PosZ;
    pp->ViewDir = tang;

    // While riding or remotely steering a sector object the view takes the current position and
    // angle, not the in-between ones. The horiz worked out above is kept.
    if (pp->SectObjRiding || pp->RemoteSectObj) {
        tx = pp->PosX;
        ty = pp->PosY;
        tz = pp->PosZ;
        tang = pp->Ang;
        tsectnum = pp->Sector;
        updatesectorz(tx, ty, tz, &tsectnum);
        pp->ViewX = tx;
        pp->ViewY = ty;
        pp->ViewZOffset = tz - pp->PosZ;
        pp->ViewDir = tang;
    }

    int32_t dx = 0, dy = 0, dz = 0;
    int16_t dang = 0;
    // Quake offsets are added after ViewX, ViewY and ViewDir were stored, so those fields hold the
    // view without the shaking.
    QuakeViewChange(camerapp, &dz, &dx, &dy, &dang);
    VisViewChange(camerapp, &visibility);
    tz += dz;
    ty += dy;
    tx += dx;
    tang = (int16_t)((tang + dang) & 2047);

    // While controlling an object the view faces its midpoint, unless the remote sprite has bit
    // 0x40 in extra and dictates the angle.
    if (pp->SectObjControl) {
        if (pp->RemoteSprite && (pp->RemoteSprite->extra & 0x40))
            tang = pp->RemoteSprite->ang;
        else
            tang = (int16_t)getangle(pp->SectObjControl->xmid - tx, pp->SectObjControl->ymid - ty);
    }

    int32_t bob;
    if (pp->Flags & P_VIEW_OUTSIDE) {
        BackView(&tx, &ty, &tz, &tsectnum, &tang, thoriz);
        bob = 0;
    } else {
        bob = camerapp->ViewBobZ;
        if (DemoPlaying || CameraTestMode) CameraView(camerapp, &tx, &ty, &tz, &tsectnum, &tang, &thoriz);
    }

    // Bob and recoil belong to the view through the player's eyes. The test comes after CameraView
    // because that call can set P_CAMERA_VIEW.
    if (!(pp->Flags & (P_VIEW_OUTSIDE | P_CAMERA_VIEW))) {
        tz += bob;
        thoriz = std::clamp(pp->RecoilHorizOff + thoriz, -99, 299);
    }

    if (FAF_DebugView) clearview(255);

    // The stacked room is painted first and the main pass goes over it, which leaves it visible
    // through the view surface.
    OverlapDraw = 1;
    DrawOverlapRoom(tx, ty, tz, tang, thoriz, tsectnum);
    OverlapDraw = 0;

    if (dimensionmode != 6 && !ScreenSavePic) JS_DrawMirrors(pp, tx, ty, tz, tang, thoriz);

    if (!FAF_DebugView) FAF_DrawRooms(tx, ty, tz, tang, thoriz, tsectnum);

    // Order matters: the room pass fills the sprite view list, these two edit it, and drawmasks
    // draws from it.
    analyzesprites(tx, ty, tz, 0);
    post_analyzesprites();
    drawmasks();

    UpdatePanel();

    // The query also clears the tile's seen bit, so the lava is animated again only after another
    // sighting. The waloff test makes sure that the tile's pixels are loaded.
    if (PicInView(LAVA_BOIL, 1) && waloff[LAVA_BOIL]) movelava();

    markseen(pp->Sector);

    if ((dimensionmode == 5 || dimensionmode == 6) && pp == &Player[myconnectindex]) {
        if (ScrollMode2D) {
            tx = Follow_posx;
            ty = Follow_posy;
        }
        // Floor-aligned sprites with lotag 257 lose that alignment for the map. Owner -2 records
        // which ones were changed, and the loop after the map turns them back.
        for (int16_t i = 0; i < MAXSPRITES; i++) {
            if (sprite[i].statnum >= MAXSTATUS) continue;
            if (sprite[i].lotag == 257 && (sprite[i].cstat & 0x20)) {
                sprite[i].cstat &= ~0x20;
                sprite[i].owner = -2;
            }
        }
        if (dimensionmode == 6) {
            clearview(0);
            drawmapview(tx, ty, zoom, tang);
        }
        drawoverheadmap(tx, ty, zoom, tang);
    }

    for (int16_t i = 0; i < MAXSPRITES; i++) {
        if (sprite[i].statnum >= MAXSTATUS) continue;
        if (sprite[i].lotag == 257 && sprite[i].owner == -2) sprite[i].cstat |= 0x20;
    }

    // The thumbnail needs just the world, so overlays, page flip and key handling are left out.
    if (!ScreenSavePic) {
        PrintLocationInfo(pp);
        PrintSpriteInfo(pp);
        SyncStatMessage();

        if (gs.Crosshair && !DemoPlaying && !CameraTestMode && !(pp->Flags & P_VIEW_OUTSIDE) && dimensionmode != 6)
            rotatesprite(CrosshairX, CrosshairY, 65536, 0, CROSSHAIR_PIC, 10, 0, 26, windowx1, windowy1, windowx2, windowy2);

        operatefta();
        operateconfta();
        DoPlayerDiveMeter(pp);
        BossHealthMeter();

        if (ConInputMode)
            DrawConInput();
        else
            DrawMessageInput();

        DrawCompass(pp);
        UpdateMiniBar(pp);

        if (UsingMenus)
            MNU_DrawMenu();
        else
            SecretInfo(pp);

        nextpage();
        SyncStatMessage();
        DrawCheckKeys(pp);
        // The true positions must be back before the game moves anything again, or it would
        // continue from in-between values.
        restoreinterpolations();
        short_restoreinterpolations();
        PostDraw();
    }

    DrawScreen = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The savegame thumbnail

int32_t ScreenLoadSaveSetup(PlayerRec *pp)
{
    (void)pp;
    // 255 pins the tile in the cache so that its memory is not reused while it is drawn into or
    // shown. The block is allocated just once while it stays cached, 100 * 160 = 16000 bytes.
    walock[SAVE_SCREEN_TILE] = 255;
    if (!waloff[SAVE_SCREEN_TILE]) allocache(&waloff[SAVE_SCREEN_TILE], SAVE_SCREEN_XSIZE * SAVE_SCREEN_YSIZE, &walock[SAVE_SCREEN_TILE]);
    tilesizx[SAVE_SCREEN_TILE] = SAVE_SCREEN_XSIZE;
    // The block holds 160 rows; a height of 0 would draw nothing of it.
    tilesizy[SAVE_SCREEN_TILE] = SAVE_SCREEN_YSIZE;
    // The engine keeps this size class beside the tile's dimensions, so it has to follow whenever
    // they are set.
    picsiz[SAVE_SCREEN_TILE] = tilesizeclass(SAVE_SCREEN_XSIZE, SAVE_SCREEN_YSIZE);
    return SAVE_SCREEN_TILE;
}

// The tile must have its memory before setviewtotile sends the drawing into it, and setviewback
// must follow so that the next frame goes to the screen. The picture is the local player's view,
// whichever player is passed in.
int32_t ScreenSaveSetup(PlayerRec *pp)
{
    ScreenLoadSaveSetup(pp);
    setviewtotile(SAVE_SCREEN_TILE, SAVE_SCREEN_XSIZE, SAVE_SCREEN_YSIZE);
    ScreenSavePic = 1;
    drawscreen(&Player[myconnectindex]);
    ScreenSavePic = 0;
    setviewback();
    return SAVE_SCREEN_TILE;
}

// 199 is below the cache's locked range, so the memory may be reused from now on and the
// thumbnail's pixels can vanish.
void ScreenTileUnLock(void) { walock[SAVE_SCREEN_TILE] = 199; }

// ---------------------------------------------------------------------------------------------------------------
// The screenshot key

void ScreenCaptureKeys(void)
{
    // Clearing the key makes one press give one picture, and the open console keeps the key to
    // itself. The state of the left shift key goes along to screencapture.
    if (ConPanel || !keystatus[0x58]) return;
    keystatus[0x58] = 0;
    PauseAction();
    screencapture("ksvcpxxxx.pcx", keystatus[0x2a]);
    ResumeAction();
    PutStringInfo(&Player[myconnectindex], "Screen Captured");
}
