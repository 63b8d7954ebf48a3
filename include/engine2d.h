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
