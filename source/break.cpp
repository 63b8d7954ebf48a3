// Breakable walls and sprites.
#include "break.h"

// pending: sorts the breakable wall and sprite tables for searching
void SortBreakInfo(void) {}
