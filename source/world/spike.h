// Spikes: a sector's floor or ceiling tilted through a point that rises and sinks between the surface's map height
// there and the height of its marker: lifting ramps, tipping trap floors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "saveable.h"

// The spike marker kind (its hitag).
#define SECT_SPIKE 106

void SetSpikeInactive(int16_t spritenum);
void ReverseSpike(int16_t spritenum);
// The per-tick steps of the manual (kinds 0, 1) and automatic (kinds 2, 3) spikes; 0.
int DoSpike(int16_t spritenum);
int DoSpikeAuto(int16_t spritenum);
// One move step of a 32-bit height toward the marker's target; the change.
int32_t DoSpikeMove(int16_t spritenum, int32_t *height);
// Tilts the surface (of the marker's sector, or of the sector object its zvel high byte names) through the marker's
// x and y at the spike height.
void SpikeAlign(int16_t spritenum);
// Puts the loose sprites of the sector (no game record, extra without 0x20) on its floor where they stand.
void MoveSpritesWithSpike(int16_t sectnum);

// The level check of the rotator, sliding-door and spike markers: kinds they do not have and spikes that name no
// sector object. False with the message (naming the map and the marker) on the first fault.
bool CheckTurnerSpikeLevelValues(const char *mapname, char *msg, size_t msgsize);

extern const saveable_module saveable_spike;
