// Sectors: the set-up of the map's sector and wall tags and the per-tick sector effects.
#pragma once

#include <cstdint>

void SectorSetup(void);
void initlava(void);
void movelava(void);

// The live entries of the animation table (always the first AnimCnt).
extern int16_t AnimCnt;
