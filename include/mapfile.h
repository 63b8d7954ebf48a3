// Map files: loading versions 7 and 8 (and converting 5 and 6), saving, and the map hack text file.
#pragma once

#include <cstdint>

// Loads a version 7 or 8 map into the world. The file is read into scratch records and checked
// whole (counts, wall ranges, loops, portals, sprite sectors and status lists, tile numbers) before
// anything of the world changes. A name ending in the byte 0xFF is cut by that byte and looked up
// in the first group file only. 0 loaded; -1 not found, a count over its limit, or damaged (with a
// message naming the file); -2 not a version 7 or 8 map. On failure the world is untouched.
int32_t loadboard(char *filename, uint8_t fromwhere, int32_t *daposx, int32_t *daposy, int32_t *daposz,
                  int16_t *daang, int16_t *dacursectnum);
// The same for the old versions 5 and 6, converting their records; -2 for any other version.
int32_t loadoldboard(char *filename, uint8_t fromwhere, int32_t *daposx, int32_t *daposy, int32_t *daposz,
                     int16_t *daang, int16_t *dacursectnum);
// Writes the world as a version 7 map when it fits that version's limits, else version 8. The file
// is written beside the old one under a temporary name and renamed over it once every write and
// the close succeeded. 0 written; -1 on any failure (the old file is kept).
int32_t saveboard(const char *filename, const int32_t *daposx, const int32_t *daposy, const int32_t *daposz,
                  const int16_t *daang, const int16_t *dacursectnum);
// Reads per-sprite model settings (angle offsets, not-a-model and no-animation flags) into
// spriteext, after clearing it. 0 read; -1 the file cannot be opened.
int32_t loadmaphack(const char *filename);
