// The engine's global settings and per-mode state that the platform layer and the console reach.
#pragma once

#include <cstddef>
#include <cstdint>

#define MAXXDIM 2560
#define MAXYDIM 1600

// ---- rendering mode
extern int32_t rendmode; // 0 classic software, 1 polygonal flat, 2 polygonal textured, 3 polygonal OpenGL
// In 8-bit modes the mode is limited to 0..2; in any other depth it is 3. 0.
int32_t setrendermode(int32_t mode);
int32_t getrendermode(void);

// ---- settings the console changes
extern int32_t captureformat; // screenshots: 0 TGA, 1 PCX
extern int32_t novoxmips;     // 1: no mipmaps when drawing 8-bit voxels
extern int32_t usevoxels;     // 1: sprites with a voxel replacement are drawn as voxels

// ---- per-mode state
extern int32_t xdim, ydim;            // the engine's screen size
extern int32_t ylookup[MAXYDIM + 1];  // row offsets: row x bytesperline
extern int32_t numpages;              // 1 for 8-bit modes, 2 for OpenGL

// ---- palette and brightness
struct palette_t {
    uint8_t r, g, b, f;
};
extern uint8_t palette[768];           // base palette from "palette.dat": 256 x (red, green, blue), 0..63
extern int16_t numpalookups;           // shade levels per shade-table set
extern uint8_t *palookup[256];         // shade-table sets by palette number: numpalookups x 256, null = not made
extern palette_t palookupfog[256];     // fog colour each set was made with (0..63); 0,0,0 for plain remaps
extern uint8_t *transluc;              // 65536: entry a * 256 + b is b seen through a
extern palette_t curpalette[256];      // the palette at 8 bits per component
extern palette_t curpalettefaded[256]; // what the display shows
extern int32_t curbrightness;          // brightness step 0..15
extern uint8_t britable[16][256];      // software brightness curves, one per step
extern int32_t gammabrightness;        // the program owns the display gamma
extern uint8_t palfadergb[3];          // fade colour, 8 bits per component
extern uint8_t palfadedelta;           // fade amount x 4
extern int32_t lastpalettesum;         // CRC-32 of curpalettefaded at the last brightness change in OpenGL
extern int32_t paletteloaded, tablesloaded;
extern uint8_t vgapal16[256 * 4];      // the 2D views' 16 colours (6-bit red, green, blue, spare); the rest black

// Applies brightness b (0..15; more gives 15) to pal (768 bytes, 0..63). Flags: 1 do not show it, 2 keep
// the OpenGL textures, 4 keep the current brightness step. Cancels any fade.
void setbrightness(uint8_t dabrightness, const uint8_t *dapal, uint8_t flags);
// Fades the palette towards a colour (components 0..63, amount 0..64).
void setpalettefade(uint8_t r, uint8_t g, uint8_t b, uint8_t offset);
// Shows the 2D views' 16-colour palette.
void setvgapalette(void);
// Makes shade-table set palnum: a plain remap of set 0 (r = g = b = 0) or a fog towards (r, g, b) through
// the nearest-colour search. make 0, or a component outside 0..63, only allocates the set.
void makepalookup(int32_t palnum, const uint8_t *remapbuf, int8_t r, int8_t g, int8_t b, uint8_t dastat);
// The palette index nearest to (r, g, b) (0..63 each) by weighted squared distance 30, 59, 11.
// Needs the palette loaded.
int32_t getclosestcol(int32_t r, int32_t g, int32_t b);

// ---- engine start and shutdown
extern char engineerrstr[64];   // why initengine failed
extern int32_t dommxoverlay;    // cleared by VORLEN_NOP6=TRUE
// Starts the platform layer and the mode list: 0 (ends the program with status 1 when it cannot start).
int32_t preinitengine(void);
// Math tables, "tables.dat", "palette.dat" and the engine's global state: 0 ready, 1 "tables.dat"
// missing, else preinitengine's failure.
int32_t initengine(void);
void uninitengine(void);

// ---- video modes
extern int32_t qsetmode;                     // 200 in the 3D display mode
extern int32_t pixelaspect;                  // 16.16
extern int32_t widescreen, tallscreen;
extern int32_t *horizlookup, *horizlookup2;  // 4 x ydim entries each, filled by the view set-up
extern int32_t horizycent;                   // ydim x 2
// Sets a video mode and the per-mode tables: 0 set (or already set), -1 when it cannot be set.
int32_t setgamemode(uint8_t davidoption, int32_t daxdim, int32_t daydim, int32_t dabpp);
// Roll of the polygonal view, 2048 units to a turn.
void setrollangle(int32_t rolla);

// ---- small services
void *kmalloc(size_t size);
void kfree(void *buffer);
// readmousexy then readmousebstatus.
void getmousevalues(int32_t *mousx, int32_t *mousy, int32_t *bstatus);
// The program's timer hook. The engine calls faketimerhandler inside its long drawing and loading loops, and it
// runs the hook the program has set (the game samples input there, the editor advances the clock); with none set
// it does nothing (tools and tests).
typedef void (*faketimerhook)(void);
void setfaketimerhandler(faketimerhook fn); // NULL: none
faketimerhook getfaketimerhandler(void);
void faketimerhandler(void);

// ---- polygonal renderer setting read by the video layer
extern int32_t glmultisample; // samples per pixel asked of OpenGL modes, 0 none
