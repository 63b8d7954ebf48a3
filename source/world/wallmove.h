// Wall movers: markers on wall points that push the point, and repaint its walls, when a match or a blast fires.
#pragma once

#include <cstddef>
#include <cstdint>

#include "saveable.h"

struct SECTOR_OBJECT;

// Every wall mover whose lotag is the match makes one move; true when there was any.
bool DoWallMoveMatch(int16_t match);
// One move of one wall mover; true when a wall point stood at the marker.
bool DoWallMove(int16_t spritenum);
// True when a view point with lotag match sees the sprite, or when no view point has that lotag.
bool CanSeeWallMove(int16_t spritenum, int16_t match);
// Moves the object's wall by d along the marker's angle at set-up, in the object's own frame: its home offset
// changes and the object places it at its next move. dx and dy receive the move; false when the wall is not
// one of the object's (or the object carries only sprites), and nothing changed.
bool SOwallmove(SECTOR_OBJECT *sop, int16_t spritenum, int16_t wallnum, int16_t dist, int32_t *dx, int32_t *dy);

// The level check's part for wall movers: new pictures that are neither 0 nor a tile are refused.
bool WallMoveLevelCheck(const char *mapname, char *msg, size_t msgsize);

extern const saveable_module saveable_wallmove;
