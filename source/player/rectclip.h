// Clipping a driven vehicle by its outline: the outline points of a round vehicle, the four corners of a
// rectangular one, and the point-in-quad test its crushing uses.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

// Moves the driver's pivot (PosX, PosY) by the vehicle's velocity as far as the most hindered outline point of
// the object under control allows; a point whose outward probe already hits pulls the vehicle back by what it falls
// short. Returns the hit code of the chosen point's move (0 when nothing was hit). The calls update Sector.
int32_t MultiClipMove(PlayerRec *pp, int32_t z, int32_t floordist);
// Whether every outline point of the object under control can swing to its place at the new angle.
bool MultiClipTurn(PlayerRec *pp, int16_t newang, int32_t z, int32_t floordist);
// Moves the driver by the velocity when the moved corners are valid in Sector; true only for the full move. A
// corner that would leave the sector makes the vehicle slide sideways by half the velocity instead (still false).
bool RectClipMove(PlayerRec *pp, int32_t *qx, int32_t *qy);
// Turns the corners (kept at the set-up angle in ox, oy) to the new angle about the pivot; true and the turned
// corners in qx, qy when they pass the corner test, else nothing changes.
bool RectClipTurn(PlayerRec *pp, int16_t newang, int32_t *qx, int32_t *qy, int32_t *ox, int32_t *oy);
// Every corner inside the sector and every edge between neighbouring corners clear. *bad is the first corner
// outside (-1 when the corners are inside, also when an edge is blocked).
bool testquadinsect(int32_t *bad, int32_t *qx, int32_t *qy, int16_t sectnum);
// Whether (x, y) lies inside the quadrilateral (even-odd rule, exact for any distance).
bool testpointinquad(int32_t x, int32_t y, const int32_t *qx, const int32_t *qy);
