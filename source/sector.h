// Sectors: the set-up of the map's sector and wall tags and the per-tick sector effects.
#pragma once

#include <cstdint>

#include "gamedefs.h"

struct PlayerRec;

void SectorSetup(void);
void initlava(void);
void movelava(void);

// Value animations (floors, ceilings, sprite heights moving toward a goal).
void AnimDelete(int32_t *animptr);
// Starting the movers: vertical movers, spikes, rotators, sliding doors.
void SetVatorActive(int16_t spritenum);
void SetSpikeActive(int16_t spritenum);
void SetRotatorActive(int16_t spritenum);
void SetSlidorActive(int16_t spritenum);

// The live entries of the animation table (always the first AnimCnt).
extern int16_t AnimCnt;
// The level's secret sectors, counted at set-up.
extern int16_t LevelSecrets;

// The per-tick world steps: value animations by clock counts, and the sector effects.
void DoAnim(int32_t numtics);
void DoSector(void);
// The z shift a sector's marker (status list of the sector markers, the given hitag) asks for: its lotag x 256 for
// a sector with extra bit 0x10, else 0.
int32_t GetZadjustment(int16_t sectnum, int16_t hitag);
// The player's environment each tick: the use key on switches and doors, sector damage, triggers, teleporters.
void PlayerOperateEnv(PlayerRec *pp);
