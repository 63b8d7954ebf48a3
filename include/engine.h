// The engine's global settings and per-mode state that the platform layer and the console reach.
#pragma once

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
extern palette_t curpalettefaded[256]; // what the display shows
extern int32_t curbrightness;          // brightness step 0..15
extern int32_t gammabrightness;        // the program owns the display gamma
extern uint8_t palfadergb[3];          // fade colour, 8 bits per component
extern uint8_t palfadedelta;           // fade amount x 4

// Fades the palette towards a colour (components 0..63, amount 0..64).
void setpalettefade(uint8_t r, uint8_t g, uint8_t b, uint8_t offset);

// ---- polygonal renderer setting read by the video layer
extern int32_t glmultisample; // samples per pixel asked of OpenGL modes, 0 none
