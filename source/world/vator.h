// Vertical movers: lifts, rising and sinking doors and crushers that move a sector's floor or ceiling between its
// map height and the height of their marker.
#pragma once

#include <cstdint>

#include "saveable.h"

struct PlayerRec;

// The vertical-mover marker kind (its hitag) and its status list.
#define SECT_VATOR 92

// The use key in or at the sector: the marker started, 0 when a lock refused, -1 when nothing was done.
int16_t DoVatorOperate(PlayerRec *pp, int16_t sectnum);
// A match reached the vertical movers: the first marker of the match, or -1.
int16_t DoVatorMatch(PlayerRec *pp, int16_t match);
// Whether a vertical mover of the match is moving or waiting (markers with extra 0x800 do not count).
bool TestVatorMatchActive(int16_t match);
void SetVatorActive(int16_t spritenum);
void SetVatorInactive(int16_t spritenum);
void ReverseVator(int16_t spritenum);
// The per-tick steps of the manual (kinds 0, 1) and automatic (kinds 2, 3) movers; 0.
int DoVator(int16_t spritenum);
int DoVatorAuto(int16_t spritenum);
// One move step of a 32-bit height toward the marker's target; the change.
int32_t DoVatorMove(int16_t spritenum, int32_t *height);
// Carries the sprites of the sector by dz with its floor (ceiling false) or its ceiling.
void MoveSpritesWithSector(int16_t sectnum, int32_t dz, bool ceiling);
// Frame interpolation of the heights of the sector's sprites on or off.
void InterpSectorSprites(int16_t sectnum, bool on);
// Sets the switches of the match (status 0, lotag 206, hitag = match) to state; 1 when there was one.
int VatorSwitch(int16_t match, int16_t state);

extern const saveable_module saveable_vator;
