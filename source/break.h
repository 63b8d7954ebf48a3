// Breakable walls and sprites.
#pragma once

void SortBreakInfo(void);
