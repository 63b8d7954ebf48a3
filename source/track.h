// Tracks: the paths laid out in the map that sector objects and actors follow.
#pragma once

#include "gamedefs.h"

#define MAX_TRACKS 100
#define TF_TRACK_OCCUPIED 0x1 // an actor holds the track

struct TrackPointRec {
    int32_t x, y, z;
    int16_t ang, tag_low, tag_high, filler;
};
// A track laid out in the map: its points, its type bits and its flags.
struct TrackRec {
    TrackPointRec *TrackPoint;
    uint32_t ttflags;
    uint8_t flags;
    int16_t NumPoints;
};
extern TrackRec Track[MAX_TRACKS];

void TrackSetup(void);
void FreeAllTracks(void);
void PlaceActorsOnTracks(void);

// The track walker of actors.
int16_t ActorFindTrack(int16_t spritenum, int8_t player_dir, uint32_t track_type, int16_t *track_point,
                       int16_t *track_dir);
int ActorFollowTrack(int16_t spritenum, int16_t locktics);
int ActorLeaveTrack(int16_t spritenum);
