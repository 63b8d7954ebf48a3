// Breakable walls and sprites.
#include "break.h"

BreakInfoRec *GlobBreakInfo;

// pending: sorts the breakable wall and sprite tables for searching
void SortBreakInfo(void) {}
