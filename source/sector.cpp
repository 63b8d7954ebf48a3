// Sectors: the set-up of the map's sector and wall tags and the per-tick sector effects.
#include "sector.h"

int16_t AnimCnt;

// pending: the sector effects and their extra records
void SectorSetup(void) {}
// pending: the animated lava texture
void initlava(void) {}
// The lava animation hook: the animated lava has nothing to do per frame.
void movelava(void) {}
