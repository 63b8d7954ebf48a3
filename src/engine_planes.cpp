// Classic renderer planes: flat and sloped ceilings and floors, and the parallax sky.
#include "render.h"

// pending: draws a flat ceiling over window columns x1..x2 between umost and uplc, row by row with
// hlineasm4, shaded by depth.
void ceilscan(int32_t, int32_t, int32_t) {}

// pending: draws a flat floor over window columns x1..x2 between dplc and dmost, row by row with
// hlineasm4, shaded by depth.
void florscan(int32_t, int32_t, int32_t) {}

// pending: draws a sloped ceiling (dastat 0) or floor (1) column by column with slopevlin.
void grouscan(int32_t, int32_t, int32_t, uint8_t) {}

// pending: draws the parallax sky of the bunch's sector as wall columns of the sky tiles.
void parascan(int32_t, int32_t, int32_t, uint8_t, int32_t) {}

int32_t lastx[MAXYDIM];
