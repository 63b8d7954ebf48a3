// The engine's built-in bitmap fonts, shared by the screen text drawing and the polygonal renderer.
#pragma once

#include <cstdint>

// 256 glyphs of 8 rows; bit 7 of a row is the leftmost pixel of an 8-pixel cell.
extern const uint8_t textfont[256][8];
// 256 glyphs of 8 rows drawn in 4-pixel cells; the glyphs use bits 5 to 3 of rows 1 to 5.
extern const uint8_t smalltextfont[256][8];
