// Collision: moving a point with a radius through the world (clipmove), pushing it out of walls
// (pushmove), the floor and ceiling around it (getzrange), and the geometry those share.
#pragma once

#include <cstdint>

#include "build.h"

#define MAXCLIPSECTORS 1024
#define MAXCLIPNUM 1024

// The sectors gathered by the current query, start sector first; tracing reuses it.
extern int16_t clipsectorlist[MAXCLIPSECTORS];
extern int16_t clipsectnum;
// Starts clipsectorlist afresh with the one sector; every walk over the list begins here, so that the check
// below knows which sectors the current walk holds.
void clipsectorlist_start(int16_t sectnum);
// Adds a sector to clipsectorlist unless it is there already or the list is full (a constant-time check).
void clipsectorlist_add(int16_t sectnum);

// Vertical extent of a sprite: top and bottom z (z grows downwards).
void spritezspan(const spriterec &spr, int32_t *top, int32_t *bottom);
// The two ends of a wall-aligned sprite.
void wallspriteends(const spriterec &spr, int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2);
// The four corners of a floor-aligned sprite.
void floorspritecorners(const spriterec &spr, int32_t rx[4], int32_t ry[4]);

// Does the segment touch the square of half-size walldist around (x, y)? 0 no; 1 yes with the
// centre on the segment's front side; 2 yes from behind.
int32_t clipinsideboxline(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t walldist);
int32_t clipinsidebox(int32_t x, int32_t y, int16_t wallnum, int32_t walldist);
// The ray from (x1, y1, z1) along (vx, vy, vz) against the segment (x3, y3)-(x4, y4) (its second end
// excluded): 1 and the meeting point, or 0.
int32_t rintersect(int32_t x1, int32_t y1, int32_t z1, int32_t vx, int32_t vy, int32_t vz, int32_t x3, int32_t y3,
                   int32_t x4, int32_t y4, int32_t *intx, int32_t *inty, int32_t *intz);

// Moves (x, y) by (xvect, yvect) / 16384 with sliding; the hit code of the first object hit
// (sign-extended from 16 bits) or 0.
int32_t clipmove(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum, int32_t xvect, int32_t yvect,
                 int32_t walldist, int32_t ceildist, int32_t flordist, uint32_t cliptype);
// 0 when the point is clear of walls, -1 when it has no sector or stays stuck.
int32_t pushmove(int32_t *x, int32_t *y, int32_t *z, int16_t *sectnum, int32_t walldist, int32_t ceildist,
                 int32_t flordist, uint32_t cliptype);
void getzrange(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *ceilz, int32_t *ceilhit, int32_t *florz,
               int32_t *florhit, int32_t walldist, uint32_t cliptype);
