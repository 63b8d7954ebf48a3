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
