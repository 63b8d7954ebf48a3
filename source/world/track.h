// Tracks: the paths laid out in the map that sector objects and actors follow.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

#include <cstddef>

struct SECTOR_OBJECT;
struct spriterec;
struct UserRec;

#define MAX_TRACKS        100
#define MAX_TRACK_POINTS  500    // point sprites one track may hold
#define TF_TRACK_OCCUPIED 0x1    // an actor holds the track
#define TRACK_STAT_FIRST  200    // track n is made of the sprites of status list 200 + n
#define TRACK_PIC_FIRST   1900   // point sprite pictures 1900 + n go to status list 200 + n
#define TRACK_ACTOR_LOTAG 30000  // an enemy with lotag 30000 + n starts on track n

// Flags of an actor's game record that only track following uses.
#define U_TRACK_ZDIFF     0x400u   // follows the points' heights
#define U_TRACK_SPEED_UP  0x800u   // the track speed rises toward its target
#define U_TRACK_SLOW_DOWN 0x1000u  // the track speed falls toward its target
#define U_TRACK_DONT_TURN 0x2000u  // not turned toward its point until its wait ends

// Point tags: what happens at a point (the sector objects' tags 702..729 are theirs).
enum TrackTag : int16_t {
    TRACK_START = 700,
    TRACK_END = 701,
    TRACK_ACTOR_REVERSE = 752,
    TRACK_ACTOR_SPEED_UP = 753,
    TRACK_ACTOR_SLOW_DOWN = 754,
    TRACK_ACTOR_VEL_RATE = 755,
    TRACK_ACTOR_ZDIFF_MODE = 759,
    TRACK_ACTOR_STAND = 770,
    TRACK_ACTOR_JUMP = 771,
    TRACK_ACTOR_CRAWL = 772,
    TRACK_ACTOR_SWIM = 773,
    TRACK_ACTOR_FLY = 774,
    TRACK_ACTOR_SIT = 776,
    TRACK_ACTOR_DEATH1 = 777,
    TRACK_ACTOR_DEATH2 = 778,
    TRACK_ACTOR_DEATH_JUMP = 779,
    TRACK_ACTOR_CLOSE_ATTACK1 = 780,
    TRACK_ACTOR_CLOSE_ATTACK2 = 781,
    TRACK_ACTOR_ATTACK1 = 782,
    TRACK_ACTOR_ATTACK6 = 787,
    TRACK_ACTOR_OPERATE = 791,
    TRACK_ACTOR_CLIMB_LADDER = 792,
    TRACK_ACTOR_SET_JUMP = 793,
    TRACK_ACTOR_JUMP_IF_FORWARD = 797,
    TRACK_ACTOR_JUMP_IF_REVERSE = 798,
    TRACK_ACTOR_WAIT_FOR_PLAYER = 799,
    TRACK_ACTOR_WAIT_FOR_TRIGGER = 800,
    TRACK_ACTOR_QUICK_JUMP = 801,
    TRACK_ACTOR_QUICK_JUMP_DOWN = 802,
    TRACK_ACTOR_QUICK_SUPER_JUMP = 803,
    TRACK_ACTOR_QUICK_SCAN = 804,
    TRACK_ACTOR_QUICK_OPERATE = 807,
    TRACK_ACTOR_QUICK_DUCK = 808,
    TRACK_ACTOR_QUICK_DEFEND = 809,
};

// Who acts on a point tag: sector objects, actors, both or neither.
#define TRACK_TAG_SOBJ  0x1
#define TRACK_TAG_ACTOR 0x2
struct TrackTagRec {
    int16_t tag;
    uint8_t who;
    const char *name;
};
// The point tags 700..808 that do something, in tag order.
extern const TrackTagRec TrackTagTable[];
extern const size_t TrackTagCount;
// Who acts on the tag (0 for a tag nothing acts on).
uint8_t TrackTagUsers(int16_t tag);

// One point of a track: 20 bytes in memory and in savegames.
struct TrackPointRec {
    int32_t x, y, z;
    int16_t ang, tag_low, tag_high, filler;
};
static_assert(sizeof(TrackPointRec) == 20, "a track point is 20 bytes");

// A track laid out in the map: its points (count + 1, the last one zeroed), its kind bits and its flags.
struct TrackRec {
    TrackPointRec *TrackPoint;
    uint32_t ttflags;
    uint16_t flags;
    int16_t NumPoints;
};
extern TrackRec Track[MAX_TRACKS];

// Level load: frees the last level's tracks, makes the 100 tracks from their point sprites, then the quick tracks.
void TrackSetup(void);
// Frees every track's points and clears the table.
void FreeAllTracks(void);
// Level load: the enemies whose lotag names a track start on it, heading past its nearest point.
void PlaceActorsOnTracks(void);

// Appends the sprite as the track's next point and removes the sprite; the array must have room.
void TrackAddPoint(TrackRec *t, TrackPointRec *tp, int16_t spritenum);
// A copy of the sprite (place, angle, tags) in its sector and status list; -1 when no sprite is free.
int16_t TrackClonePoint(int16_t spritenum);
// One short track per marker on the status list (the marker's own tag at its middle point).
void QuickJumpSetup(int16_t stat, int16_t lotag, int16_t type);
void QuickScanSetup(int16_t stat, int16_t lotag, int16_t type);
void QuickLadderSetup(int16_t stat, int16_t lotag, int16_t type);
void QuickExitSetup(int16_t stat, int16_t type);

// Steps the traveller's point by its direction, wrapping past either end.
void NextTrackPoint(SECTOR_OBJECT *sop);
void NextActorTrackPoint(int16_t spritenum);
// The far end of the track is nearer to the target than this point is.
bool TrackTowardPlayer(const spriterec *target, const TrackRec *t, const TrackPointRec *start_point);
// This point is nearer to the actor than the far end of the track is.
bool TrackStartCloserThanEnd(int16_t spritenum, const TrackRec *t, const TrackPointRec *start_point);

// The end of a free track of one of the kind bits near the actor and in its sight, leading toward (player_dir 1)
// or away from (-1) its target; its point and direction through the outputs; -1 when none.
int16_t ActorFindTrack(int16_t spritenum, int8_t player_dir, uint32_t track_type, int16_t *track_point,
                       int16_t *track_dir);

// The actor on its track: one tick of walking; always 1.
int ActorFollowTrack(int16_t spritenum, int16_t locktics);
// Acts on the point the actor reached: true goes on to the next point.
bool ActorTrackDecide(TrackPointRec *tpoint, int16_t spritenum);
// The end of a track with kind bits: a fleeing or seeking actor looks for its next track, else it leaves.
void DoActorHitTrackEndPoint(UserRec *u);
// The actor lets go of the track it follows.
int ActorLeaveTrack(int16_t spritenum);

// The level check of the map's tracks before they are made: false with the fault in msg.
bool TrackLevelCheck(const char *mapname, char *msg, size_t msgsize);

extern const saveable_module saveable_track;
