// Tracks: the paths laid out in the map that sector objects and actors follow.
#include "track.h"

TrackRec Track[MAX_TRACKS];

// pending: reads the track points placed in the map
void TrackSetup(void) {}
// pending: frees the point arrays of all 100 tracks and zeroes the track table
void FreeAllTracks(void) {}
// pending: puts the actors that follow tracks on them
void PlaceActorsOnTracks(void) {}
