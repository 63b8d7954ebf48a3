// Tracks: the paths laid out in the map that sector objects and actors follow.
#pragma once

void TrackSetup(void);
void FreeAllTracks(void);
void PlaceActorsOnTracks(void);
