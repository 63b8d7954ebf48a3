// Sector objects: groups of sectors that move as one body, read from the map and placed on their tracks.
#pragma once

#include "gamedefs.h"

#define MAX_SECTOR_OBJECTS 20
#define MAX_SO_SPRITE 256

// A sector object: the part frame drawing reads so far.
struct SECTOR_OBJECT {
    int32_t xmid, ymid, zmid; // pivot; xmid 0x7FFFFFFF marks an empty record
    int16_t sp_num[MAX_SO_SPRITE]; // the object's sprites; -1 ends the list
};

void PlaceSectorObjectsOnTracks(void);
void PostSetupSectorObject(void);
