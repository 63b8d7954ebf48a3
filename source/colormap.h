// Palette remaps.
#pragma once

void InitPalette(void);
