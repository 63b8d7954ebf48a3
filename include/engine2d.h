// The engine's 2D screen services: rotated screen sprites and the permanent queue, the frame end,
// screen text, lines, pixels, clearing and screenshots.
#pragma once

#include <cstdint>

// ---- Permanent sprites (redrawn on the following pages in the OpenGL modes) ------------------
#define MAXPERMS 512

struct permfiforec {
    int32_t sx, sy, z;
    int16_t a, picnum;     // picnum: the animation frame actually drawn
    int8_t dashade;
    uint8_t dapalnum, dastat;
    uint8_t pagesleft;     // low 7 bits: frames still to draw; bit 7: queued before the 3D view
    int32_t cx1, cy1, cx2, cy2;
    int32_t uniqid;        // HUD id handed to the polygonal renderer
};

extern permfiforec permfifo[MAXPERMS];
extern int32_t permhead, permtail;  // next free slot, oldest live entry; empty when equal

// ---- Frame state -------------------------------------------------------------------------------
extern int32_t numframes;     // frames presented
extern int32_t lastageclock;  // totalclock at the last cache aging
extern int32_t omdtims;       // previous value of the model clock mdtims

// ---- Screenshots -------------------------------------------------------------------------------
extern int32_t capturecount;  // the next number to try in a capture file name

// ---- Rotated screen sprites ---------------------------------------------------------------------
// rotatespritebits (dastat)
#define ROTATESPRITE_TRANS 1       // translucent
#define ROTATESPRITE_320200 2      // position and scale in the 320x200 virtual screen
#define ROTATESPRITE_YFLIP 4       // upside down
#define ROTATESPRITE_NOVIEW 8      // not limited by the view window (full screen scaling with bit 1)
#define ROTATESPRITE_TOPLEFT 16    // position is the tile's top-left corner
#define ROTATESPRITE_TRANSREV 32   // with bit 0: the reversed translucency
#define ROTATESPRITE_OPAQUE 64     // colour 255 is drawn too
#define ROTATESPRITE_PERM 128      // queued for redrawing on the following pages

// A tile at 16.16 (sx, sy), scale z (65536 = one texel per pixel), angle a (2048 a turn), clipped to
// the inclusive rectangle cx1..cx2 x cy1..cy2.
void rotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                  uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2);
// The drawing itself, with the HUD id for the polygonal renderer.
void dorotatesprite(int32_t sx, int32_t sy, int32_t z, int16_t a, int16_t picnum, int8_t dashade, uint8_t dapalnum,
                    uint8_t dastat, int32_t cx1, int32_t cy1, int32_t cx2, int32_t cy2, int32_t uniqid);
// Empties the permanent queue.
void flushperms(void);
// Ends the frame: permanent sprites, the console, presentation, cache aging, frame counters.
void nextpage(void);

// ---- Text, lines, pixels, clearing --------------------------------------------------------------
// Text with its first cell's top-left at (x, y); fontsize 0: 8x8 font, else the small font. A negative
// background leaves clear glyph pixels untouched. Pixels outside the frame are not written.
void printext256(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char *name, char fontsize);
// The same straight into the frame (the editor's 2D screen).
void printext16(int32_t xpos, int32_t ypos, int16_t col, int16_t backcol, const char *name, char fontsize);
// A line in 1/4096-pixel coordinates clipped to the view window; colour through palookup[0].
void drawline256(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t col);
void plotpixel(int32_t x, int32_t y, uint8_t col);
// 0 outside the frame or in the OpenGL 3D mode.
uint8_t getpixel(int32_t x, int32_t y);
void clearview(int32_t dacol);
void clearallviews(int32_t dacol);
// OpenGL: 2D pixel projection.
void settessarel2dview(void);

// ---- Screenshots -------------------------------------------------------------------------------
// Saves the screen to the first free numbered file of the pattern ("ksvcpxxxx.pcx": the four characters
// before the last dot take the number, the three after it the format's extension). 0, or -1 on failure
// (nothing is left behind then).
int32_t screencapture(const char *filename, char inverseit);
int32_t screencapture_tga(const char *filename, char inverseit);
int32_t screencapture_pcx(const char *filename, char inverseit);

// ---- Textured overhead map view ------------------------------------------------------------------
// drawmapview keeps its polygon, crossing lists, floor-sprite list and texture steps in tables of its
// own, apart from the 3D renderer's scan tables, sprite list and eye position, so that it may run at
// any point of a frame (even between drawrooms and drawmasks) without disturbing them. The shared
// drawing state it touches (globalpicnum, globalshade, globalpal, globalorientation, asm1..asm3, the
// span primitives' shade-table address) is put back when it returns. Every table stops at its limit:
// a polygon with more points is not drawn, a screen row with more crossings of one kind is left
// empty, floor sprites beyond the list's size are not drawn.
#define MAXMAPPOLYPOINTS 2048  // points of one polygon, all its loops together
#define MAXMAPCROSSINGS 21     // crossings of one kind (edges running up, or down) in one screen row
#define MAXMAPSPRITES 1024     // floor sprites of one call

namespace mapview {
// The polygon being drawn: points in 1/4096 screen pixel (64-bit, so that far points of a zoomed-in
// view cannot wrap) and the next point of the same loop. rx2/ry2/xb2 hold the clipper's middle step;
// p2 the points where a loop leaves the window. The polygonal renderer's fill reads rx1, ry1, xb1.
extern int64_t rx1[MAXMAPPOLYPOINTS], ry1[MAXMAPPOLYPOINTS];
extern int32_t xb1[MAXMAPPOLYPOINTS];
extern int64_t rx2[MAXMAPPOLYPOINTS], ry2[MAXMAPPOLYPOINTS];
extern int32_t xb2[MAXMAPPOLYPOINTS];
extern int16_t p2[MAXMAPPOLYPOINTS];
// Texture state of the polygon: 0 opaque, 1 masked, 2 translucent; the tile's pixels; the texture
// position at the screen centre row and its steps per row (globalx1, globaly2) and per column (asm1,
// asm2 of a.h). globalpicnum, globalpal, globalshade and globalorientation are the renderer's.
extern int32_t globalpolytype;
extern const uint8_t *globalbufplc;
extern int32_t globalposx, globalposy, globalx1, globaly1, globalx2, globaly2;
}  // namespace mapview

// Draws the floors of the sectors marked in show2dsector, seen from above with (x, y) at the screen
// centre, zoom 16384 = one pixel per map unit, the direction ang pointing up; then their floor
// sprites, lowest first. Clipped to the view window; sets gotsector for every sector it drew.
void drawmapview(int32_t dax, int32_t day, int32_t zoome, int16_t ang);
// Clips the polygon in mapview::rx1/ry1/xb1 (npoints points) to the view window; clipstat holds the
// point flags of the sides to clip (8 left, 4 right, 2 top, 1 bottom). The points left, or 0 when
// fewer than 3 remain or the clipped polygon would not fit the tables.
int32_t clippoly(int32_t npoints, int32_t clipstat);
// Fills the polygon in mapview::rx1/ry1/xb1 with the current mapview texture state.
void fillpolygon(int32_t npoints);

// ---- The editor's 2D overhead mode ----------------------------------------------------------------
// An 8-bit screen drawn with the 16 colours of vgapal16: the map area (rows 0 .. ydim16 - 1) above a
// status bar of 144 rows. qsetmode tells the mode: 200 the 3D display mode, 350 and 480 the fixed
// 640 x 350 and 640 x 480 modes, else (width << 16) | height of the mode qsetmodeany set.
extern int32_t ydim16;             // rows of the map area
extern int32_t halfxdim16;         // screen x of the view centre
extern int32_t midydim16;          // screen y of the view centre
extern uint32_t drawlinepat;       // dash pattern: pixel i of a line is drawn when bit (i & 31) is set
extern int32_t editorgridextent;   // the grid covers world coordinates -extent .. +extent
// The editor's marks: highlighted vertex (wall, or 16384 + sprite) and wall, -1 none; the number of
// items in its multi-selection, whose walls and sprites show2dwall and show2dsprite then mark.
extern int16_t pointhighlight, linehighlight, highlightcnt;

// Switches to the 2D mode of that size (at least 640 x 480): 0, or -1 when the video mode cannot be
// set or is larger than the engine's tables (the mode in use is then left as it was).
int32_t qsetmodeany(int32_t daxdim, int32_t daydim);
// The fixed 640 x 480 mode (with status bar) and 640 x 350 mode (without): 0 or -1 as above.
int32_t qsetmode640480(void);
int32_t qsetmode640350(void);
// Clears the map area (the whole screen when there is no status bar) to colour 0.
void clear2dscreen(void);
// A dashed line clipped to the map area (x 0 .. xres - 1, y 0 .. ydim16 - 1).
void drawline16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t col);
// A dashed circle; only its points inside the map area are drawn.
void drawcircle16(int32_t x1, int32_t y1, int32_t r, uint8_t col);
// Grid lines every 2048 >> gride map units over -editorgridextent .. +editorgridextent; nothing
// when gride <= 0. (posxe, posye) is the world point at (halfxdim16, midydim16); zoome 16384 = one
// pixel per map unit.
void draw2dgrid(int32_t posxe, int32_t posye, int16_t ange, int32_t zoome, int16_t gride);
// The whole overhead view: walls coloured by kind, vertex marks, sprites with direction ticks,
// highlights flashing with totalclock, and the viewer's arrow. Outside the editor (editstatus 0)
// it clears the map area, draws the grid and shows only what show2dwall/show2dsprite mark.
void draw2dscreen(int32_t posxe, int32_t posye, int16_t ange, int32_t zoome, int16_t gride);
