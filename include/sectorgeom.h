// Sector geometry queries: point in sector, the sector under a point, slope heights, wall lookups
// and vertex edits over the world's sector and wall records.
#pragma once

#include <cstdint>

// 1 inside, 0 outside, -1 when sectnum is not a sector.
int32_t inside(int32_t x, int32_t y, int16_t sectnum);
// *sectnum (a guess on entry) becomes the sector holding (x, y), or -1.
void updatesector(int32_t x, int32_t y, int16_t *sectnum);
// The same, also requiring z within the sector's ceiling and floor at (x, y).
void updatesectorz(int32_t x, int32_t y, int32_t z, int16_t *sectnum);

void getzsofslope(int16_t sectnum, int32_t dax, int32_t day, int32_t *ceilz, int32_t *florz);
int32_t getceilzofslope(int16_t sectnum, int32_t dax, int32_t day);
int32_t getflorzofslope(int16_t sectnum, int32_t dax, int32_t day);
// Tilts the plane about the first wall's line so that it passes through (x, y, z).
void alignceilslope(int16_t dasect, int32_t x, int32_t y, int32_t z);
void alignflorslope(int16_t dasect, int32_t x, int32_t y, int32_t z);

// The neighbour whose floor (topbottom 1) or ceiling is nearest beyond z, downwards (direction 1)
// or upwards; -1 when none.
int16_t nextsectorneighborz(int16_t sectnum, int32_t thez, int16_t topbottom, int16_t direction);
int16_t sectorofwall(int16_t theline);
int16_t lastwall(int16_t point);
int32_t loopnumofsector(int16_t sectnum, int16_t wallnum);
// Moves a vertex together with every wall point that is the same vertex across portals.
void dragpoint(int16_t pointhighlight, int32_t dax, int32_t day);
// Renumbers the sector's walls so that newfirstwall comes first; a sector whose scratch copy would
// not fit after the last wall is left unchanged.
void setfirstwall(int16_t sectnum, int16_t newfirstwall);
