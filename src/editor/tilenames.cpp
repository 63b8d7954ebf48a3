// Tile names of the editor ("NAMES.H") and the tile picker.
#include "editor.h"

char names[MAXTILES_EDITOR][25];

// pending: reads the tile names from "NAMES.H" into the name table (0 read, -1 missing)
int32_t loadnames(void) { return 0; }
