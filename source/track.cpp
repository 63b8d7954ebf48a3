// Tracks: the paths laid out in the map that sector objects and actors follow.
#include "track.h"

TrackRec Track[MAX_TRACKS];

// pending: reads the track points placed in the map
void TrackSetup(void) {}
// pending: frees the point arrays of all 100 tracks and zeroes the track table
void FreeAllTracks(void) {}
// pending: puts the actors that follow tracks on them
void PlaceActorsOnTracks(void) {}

// pending: the end point of a free track of one of the type bits near the actor and in its sight, leading toward
// (player_dir 1) or away from (-1) its target; its point and direction through the outputs; -1 when none
int16_t ActorFindTrack(int16_t spritenum, int8_t player_dir, uint32_t track_type, int16_t *track_point,
                       int16_t *track_dir)
{
    (void)spritenum, (void)player_dir, (void)track_type, (void)track_point, (void)track_dir;
    return -1;
}
// pending: walks the actor along the track it holds and acts on the points' tags
int ActorFollowTrack(int16_t spritenum, int16_t locktics)
{
    (void)spritenum, (void)locktics;
    return 1;
}
// pending: the actor lets go of the track it follows
int ActorLeaveTrack(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
