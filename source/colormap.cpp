// Palette remaps.
#include "gamedefs.h"

// pending: builds the tint, colour-range and player-colour remaps
void InitPalette(void) {}
