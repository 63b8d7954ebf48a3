// The 2D editor's key commands, read once a pass in the order of the key table.
#pragma once

#include <cstdint>

// The one-step nudge keys F1-F4, F9 and F10 (read before the camera moves).
void keys2d_nudge(void);
// The keys read before the view keys (F12 .. the left button), and after them (J .. Insert).
void keys2d_beforeview(void);
void keys2d_afterview(void);
// The first sector, in index order, that holds the cursor point; -1 for none.
int16_t sectorundercursor(void);
// The map's links rebuilt from scratch: first walls and wall counts from the loops, then every wall linked
// with the wall behind it (left Ctrl + left Shift + Enter). A map without sectors is left alone.
void checkalllinks(void);
// A sprite on the floor under the cursor point snapped to the grid (S): its number, or -1 (with a message)
// when there is no sector there or no free sprite slot.
int32_t insertsprite2d(void);
