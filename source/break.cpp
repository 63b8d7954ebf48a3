// Breakable walls and sprites.
#include "break.h"

BreakInfoRec *GlobBreakInfo;

// pending: sorts the breakable wall and sprite tables for searching
void SortBreakInfo(void) {}

// pending: breaks the wall by its own tags or the wall break table, its debris through the pending break record
int HitBreakWall(int16_t wallnum, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t id)
{
    (void)wallnum, (void)x, (void)y, (void)z, (void)ang, (void)id;
    return 0;
}
// pending: breaks the sprite by its own rule or the sprite break table
int HitBreakSprite(int16_t spritenum, int16_t id)
{
    (void)spritenum, (void)id;
    return 0;
}
