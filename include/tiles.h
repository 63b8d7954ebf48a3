// ART tiles and KVX voxels: the tile tables' loader, the tile cache, tile editing and voxel slots.
#pragma once

#include <cstdint>

#include "build.h"

#define MAXVOXELS 4096
#define MAXVOXMIPS 5
#define MAXARTFILES 256  // the file number is kept in 8 bits

// ---- Tile tables beyond the shared ones in build.h
extern uint8_t tilefilenum[MAXTILES];   // ART file holding the tile
extern int32_t tilefileoffs[MAXTILES];  // byte offset of its pixels in that file
extern int32_t numtilefiles;
extern int32_t artsize;                 // bytes of tile pixels the loaded ART headers describe
extern int32_t cachedebug;              // print every tile loaded
extern int32_t totalclocklock;          // the clock latched for the frame: tile animation time
extern intptr_t pic;                    // the cache arena as allocated
extern const int32_t pow2long[32];      // 2^k

// ---- Voxel slots
extern intptr_t voxoff[MAXVOXELS][MAXVOXMIPS];  // each level's block in the cache, 0 = absent
extern uint8_t voxlock[MAXVOXELS][MAXVOXMIPS];
extern int32_t tiletovox[MAXTILES];            // voxel drawn in place of the tile, -1 none
extern int32_t voxscale[MAXVOXELS];            // 16.16, 65536 = none
struct voxmodel_t;
extern voxmodel_t *voxmodels[MAXVOXELS];       // the polygonal renderer's model of each voxel

// ---- ART files and the tile cache

// Reads every ART header of the series named like "tiles000.art" (characters 5-7 take the file number)
// and sets up the cache arena of dacachesize bytes. 0; -1 on a bad version, a damaged header (named in
// a message; nothing of it is kept) or when no arena of 65536 bytes or more can be had.
int32_t loadpics(const char *filename, int32_t askedsize);
// Loads one tile's pixels into the cache (lock 199). Nothing for numbers outside 0..9215, empty tiles,
// or when its ART file can no longer be read.
void loadtile(int16_t tilenume);
// Makes the tile a blank tile of the given size in a pinned cache block; its address, or 0 when a size is
// below 1 or the number is outside 0..9215.
intptr_t allocatepermanenttile(int16_t tilenume, int32_t xsiz, int32_t ysiz);
// Copies an xsiz x ysiz piece of tile 1 (wrapping) into tile 2 (clipped), leaving out colour 255.
void copytilepiece(int32_t tilenume1, int32_t sx1, int32_t sy1, int32_t xsiz, int32_t ysiz, int32_t tilenume2,
                   int32_t sx2, int32_t sy2);
// Transposes a square tile in place; other tiles are left alone.
void squarerotatetile(int16_t tilenume);
// Tells the polygonal renderer that a tile's pixels changed (palette < 0: all; kinds bit 0 and bit 4).
void invalidatetile(int16_t tilenume, int32_t pal, int32_t how);
// The frame offset to add to the tile number for its animation at totalclocklock.
int32_t animateoffs(int16_t tilenum, int16_t fakevar);
// animateoffs added to the tile number, kept inside 0..9215 (the tile itself when the frame would leave).
int32_t animatedtile(int32_t tilenum);
// picsiz for a size: width class in the low nibble, height class in the high one.
uint8_t tilesizeclass(int32_t xsiz, int32_t ysiz);

// Closes the ART file kept open for tile loading; frees the cache arena (engine shutdown).
void tiles_closeart(void);
void tiles_freearena(void);

// ---- Voxels

// Loads a KVX file into slot voxindex: 0; -1 when the slot is outside 0..4095, the file cannot be opened
// or is damaged (named in a message; the slot then keeps what it had).
int32_t qloadkvx(int32_t voxindex, const char *filename);
// Checks one level-of-detail block: sizes, column offsets and slabs inside the block and the grid.
// 0 when sound, -1 when not.
int32_t kvxlevelcheck(const uint8_t *block, int32_t leng);
