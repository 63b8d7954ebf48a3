// Sector object morphs and scaling: growing and shrinking about the pivot, wobbling points, wandering slope points
// of tornados and morphing floors, the match reactions that start scaling and steer objects, and slope aligners.
#pragma once

#include <cstddef>
#include <cstdint>

#include "saveable.h"
#include "sobj.h"

// Starts, stops or reverses the scaling of the objects whose match event is match. Returns 0.
int DoSectorObjectSetScale(int16_t match);
// Restarts the objects waiting for the match and changes their spin and speed; state 1 on, 0 off, -1 toggle (the
// first object's marker decides, and the later objects of the call follow it). Returns 0.
int DoSOevent(int16_t match, int16_t state);
// Pre-move animator of scaled objects.
int ScaleSectorObject(SECTOR_OBJECT *sop);
// The scaled position (x2, y2) of wall point k at (x, y), which lies at angle ang from the pivot (scale kind 5).
void ScaleRandomPoint(SECTOR_OBJECT *sop, int16_t k, int16_t ang, int32_t x, int32_t y, int32_t *x2, int32_t *y2);
// Post-move animators of tornados and floor morphs.
int MorphTornado(SECTOR_OBJECT *sop);
int MorphFloor(SECTOR_OBJECT *sop);
// Slope every slope sector of the object (sector flag 0x20) so its floor, ceiling or both pass through (x, y, z).
void SOBJ_AlignFloorToPoint(SECTOR_OBJECT *sop, int32_t x, int32_t y, int32_t z);
void SOBJ_AlignCeilingToPoint(SECTOR_OBJECT *sop, int32_t x, int32_t y, int32_t z);
void SOBJ_AlignFloorCeilingToPoint(SECTOR_OBJECT *sop, int32_t x, int32_t y, int32_t z);
// A floor-spike animator: the morph height swings within +-76800 of the main sector's floor.
int SpikeFloor(SECTOR_OBJECT *sop);

// The map's floor morphs each need a map sector under their pivot: false with one line in msg naming the map, the
// object and its centre sector when one stands over none.
bool MorphLevelCheck(const char *mapname, char *msg, size_t msgsize);

extern const saveable_module saveable_morph;
