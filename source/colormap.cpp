// Palette remaps.
#include "colormap.h"

// pending: builds the tint, colour-range and player-colour remaps
void InitPalette(void) {}
