// Sector objects: groups of sectors that move as one body, read from the map and placed on their tracks.
#include "sobj.h"

// pending: puts the sector objects on their tracks
void PlaceSectorObjectsOnTracks(void) {}
// pending: the sector objects' final set-up
void PostSetupSectorObject(void) {}
