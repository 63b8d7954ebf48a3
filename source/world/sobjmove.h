// Sector-object motion: objects following their tracks, obeying the point tags, turning, spinning, bobbing and
// raising or sinking their floors; and the wandering of tornados.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

#include <cstddef>

struct AnimRec;
struct SECTOR_OBJECT;

// The angle by which the object being moved turned in this move; the rider mover turns riding players by it.
extern int32_t GlobSpeedSO;

// One move of a track-driven or operated object by that many clock counts.
void MoveSectorObjects(SECTOR_OBJECT *sop, int16_t locktics);
// Follows the track and acts on the point reached; the translation of this move through dx, dy.
void DoTrack(SECTOR_OBJECT *sop, int16_t locktics, int32_t *dx, int32_t *dy);
// Bobbing and the pending floor height changes.
void MoveZ(SECTOR_OBJECT *sop);
// Each sinking sector's liquid depth takes the whole part of its animated 16.16 depth, so that it follows the floor
// at the floor's own pace; run by DoAnim after every step.
void SinkDepthFollow(void);
// One sinking floor reached its destination: it takes the destination's look, liquid depth and sinks its riders.
int CallbackSOsink(AnimRec *ap, void *data);
// The tornado's animator, run every tick in place of the track motion.
int DoTornadoObject(SECTOR_OBJECT *sop);
// The tornado's turn, bob and spin of one tick.
void TornadoSpin(SECTOR_OBJECT *sop);
// Sector object so turns a quarter: its target angle grows by 512.
void SectorObjectTurnQuarter(int16_t so);

extern const saveable_module saveable_sobjmove;
// The sinking floors' liquid depths (16.16, one per sector), which a savegame stores with the level.
int32_t *SinkDepths(void);
