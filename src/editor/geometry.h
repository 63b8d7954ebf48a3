// The editor's map geometry edits: linking walls, inserting and deleting points, moving the wall table, copying
// and deleting sectors, re-filing sprites, and the loop queries. Every edit keeps the map's three invariants:
// each sector's walls contiguous and the sectors' ranges in sector order, every loop closed through point2, and
// two-sided walls linked in pairs running between the same points in opposite directions.
// (fixrepeats, which fits a wall's xrepeat to its length, is declared in editor.h.)
#pragma once

#include <cstdint>

// Links wall i of sector s with the wall behind it, found by position: a link that already runs the right way
// is kept; otherwise every wall of another sector running the other way along i is linked (the last one found
// keeps i's link). 0.
int32_t checksectorpointer(int16_t i, int16_t s);
// 1 when (x, y) lies on one of the walls 0 .. n - 1 (n negative: numwalls) but not at its ends, else 0.
int32_t checkautoinsert(int32_t x, int32_t y, int16_t n);
// The turning direction of the loop starting at wall w as seen on screen: 0 clockwise, 1 counter-clockwise.
int32_t clockdir(int16_t w);
// Reverses the order of the points of walls start .. end - 1 (the loop then turns the other way).
void flipwalls(int16_t start, int16_t end);
// Copies sector src (record, walls from wall `first` on, with its sprites when withsprites is 1) to sector dst.
// The caller counts the new sector and walls and fixes the copies' links. 0, or -1 (nothing copied) when the
// walls would not fit the wall table; sprites are copied while free sprite slots last.
int32_t copysector(int16_t src, int16_t dst, int16_t first, int8_t withsprites);
// Moves walls start .. numwalls - 1 by offs (negative: the walls below start - offs are overwritten, that is
// deleted) and renumbers every point2 and nextwall from start on; numwalls changes by offs. The sector records
// are the caller's. 0, or -1 (nothing moved) when the table would overflow.
int32_t movewalls(int16_t start, int16_t offs);
// Removes wall p's start point from its loop; the wall before it then runs to the point after it.
void deletepoint(int16_t p);
// The number of loops of sector s.
int32_t numloopsofsector(int16_t s);
// Removes sector s with its walls and sprites; later sectors move down by one. 0.
int32_t deletesector(int16_t s);
// Removes sectors without walls (or whose walls lie beyond the table) and moves every sprite standing outside
// its sector into the first sector that holds it at its height.
void fixspritesectors(void);
// Splits wall w (and the wall behind it) at (x, y); the new walls take every attribute of the walls they were
// split from. 0, or -1 (nothing changed) when the new walls would not fit the wall table.
int32_t insertpoint(int16_t w, int32_t x, int32_t y);
// 1 when (x, y) is on the loop's sector side (inside a clockwise loop, outside a hole), else 0.
int32_t loopinside(int32_t x, int32_t y, int16_t w);
// Builds, beyond the map's walls and in sector slot numsectors, the loop of the empty area behind the one-sided
// wall w. The end wall of the new loop, or -1 when the area cannot be closed clockwise, when its walk does not
// come back within the wall table, or when there is no free sector slot.
int32_t whitelinescan(int16_t w);

// The sector whose wall range holds wall w, found from the sector records alone (-1 for none): right even while
// links are being rebuilt, where the engine's sectorofwall would trust the wall behind.
int16_t wallsector(int16_t w);
