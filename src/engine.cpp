// The engine's global settings and per-mode state.
#include "engine.h"

#include "baselayer.h"

// ---------------------------------------------------------------------------------------------------------------
// Rendering mode and console settings

int32_t rendmode = 0;
int32_t captureformat = 0;
int32_t novoxmips = 0;
int32_t usevoxels = 1;

int32_t setrendermode(int32_t mode)
{
    if (bpp > 8) {
        rendmode = 3;
    } else {
        if (mode < 0) mode = 0;
        if (mode > 2) mode = 2;
        rendmode = mode;
    }
    return 0;
}

int32_t getrendermode(void) { return rendmode; }

// ---------------------------------------------------------------------------------------------------------------
// Per-mode state, palette and brightness

int32_t xdim = 0, ydim = 0;
int32_t ylookup[MAXYDIM + 1];
int32_t numpages = 1;

palette_t curpalettefaded[256];
int32_t curbrightness = 0;
int32_t gammabrightness = 0;
uint8_t palfadergb[3] = {0, 0, 0};
uint8_t palfadedelta = 0;

// pending: the polygonal renderer's console settings take this over
int32_t glmultisample = 0;

void setpalettefade(uint8_t r, uint8_t g, uint8_t b, uint8_t offset)
{
    palfadergb[0] = r >= 64 ? 252 : r * 4;
    palfadergb[1] = g >= 64 ? 252 : g * 4;
    palfadergb[2] = b >= 64 ? 252 : b * 4;
    palfadedelta = offset >= 64 ? 252 : offset * 4;
    // pending: blend curpalette (through britable unless gammabrightness) towards the fade colour into
    // curpalettefaded and show it with setpalette
}
