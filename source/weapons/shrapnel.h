// Shrapnel: the piece tables of bursting sprites and SpawnShrap, which throws them.
#pragma once

#include "gamedefs.h"

struct StateRec;

// One row of a shrapnel table; a row with ID 0 ends the table.
struct ShrapRec {
    const StateRec *State;
    int16_t ID, Count, Height;
    int16_t JumpLo, JumpHi, SpeedLo, SpeedHi;
    int16_t RandomAngle, AngleSpread;
};

int DoFastShrapJumpFall(int16_t spritenum);

// Throws the pieces of a bursting sprite (secondary: the killing weapon, negative for none); 1 when any flew.
int SpawnShrap(int16_t ParentNum, int16_t Secondary);
int DoTracerShrap(int16_t SpriteNum);
