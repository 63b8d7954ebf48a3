// Breakable walls and sprites.
#pragma once

#include <cstdint>

void SortBreakInfo(void);

// What a breakable turns into when it breaks; the shrapnel code reads the kind and number of pieces.
struct BreakInfoRec {
    int16_t picnum, breaknum, shrap_type, flags, shrap_amt;
};
// The break the breakable code is about to hand to the shrapnel code (null: none); the shrapnel code clears it.
extern BreakInfoRec *GlobBreakInfo;

// A weapon of that kind struck a breakable wall (lotag 307) at (x, y, z) along ang, or a breakable sprite; 1 when
// it broke.
int HitBreakWall(int16_t wallnum, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t id);
int HitBreakSprite(int16_t spritenum, int16_t id);
