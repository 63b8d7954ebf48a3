// Operated sector objects: the object a player stands on, putting an object at a facing and place, its smoke spots,
// removing it from the world, and the automatic turret.
#pragma once

#include <cstdint>

#include "sobj.h"

using ANIMATOR = int (*)(int16_t spritenum);

// The first object (array order) of track 90 or more whose sectors hold the sector, when that sector is marked
// operational (extra bit 0x2); null otherwise.
SECTOR_OBJECT *PlayerOnObject(int16_t sectnum);
// Faces the object at newang with its pivot at (newx, newy); nothing during prediction or for a track-driven object.
void OperateSectorObject(SECTOR_OBJECT *sop, int16_t newang, int32_t newx, int32_t newy);
// Switches the object's smoke spawn spots on with the animator as their action, or off with null.
void VehicleSetSmoke(SECTOR_OBJECT *sop, ANIMATOR animator);
// Moves an operated object out of the world, facing 0.
void KillSectorObject(SECTOR_OBJECT *sop);
// Animator of an automatic turret: turns towards the nearest player within its limit and fires when every gun sees.
int DoAutoTurretObject(SECTOR_OBJECT *sop);
