// Palette remaps: the game's tints, colour-range remaps and player colours as extra shade tables.
#pragma once

#include <cstdint>

// One colour-range rule: source colours first..first + count - 1 spread over span target colours.
struct ColorRangeRec {
    uint8_t count;  // source colours
    uint8_t span;   // target colours
    uint8_t from;   // first source colour
    uint8_t to;     // first target colour
};

extern const ColorRangeRec PlayerColorMap[15];  // palettes 16..30
extern uint8_t DefaultPalette[8192];            // the base shade table before the remaps
extern int16_t f_c;                             // added to the frame-rate figures (3)

// Makes every extra shade table; the palette must be loaded. The map editor makes the same tables.
void InitPalette(void);
// Applies one rule to the remap being built; create starts it from the identity first.
void MapColors(int32_t pal, ColorRangeRec rule, int32_t create);
// The 256-entry remap MapColors builds.
const uint8_t *MapColorsRemap(void);
// The displayed palette as 256 triples of 6-bit components.
void GetPaletteFromVESA(uint8_t *pal);
// Installs a 768-byte palette of 6-bit components, keeping the brightness.
void set_pal(uint8_t *pal);
