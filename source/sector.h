// Sectors: the set-up of the map's sector and wall tags and the per-tick sector effects.
#pragma once

void SectorSetup(void);
void initlava(void);
void movelava(void);
