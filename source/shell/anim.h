// Cutscene playback: the four ANM cutscenes shown full screen with their timed sound cues.
#pragma once

#include "gamedefs.h"
#include "input.h"  // ototalclock: the cutscene keeps its frame time in the game clock

#define ANIM_INTRO  0
#define ANIM_SERP   1
#define ANIM_SUMO   2
#define ANIM_MURGON 3
// Does the end sequence with cutscene n end an episode: the serpent's and Murgon's lead to the title screen; after the
// sumo's the game goes on into the next level.
inline bool AnimEndsEpisode(int32_t anim) { return anim == ANIM_SERP || anim == ANIM_MURGON; }
// The tile through which cutscene n is shown is ANIM_TILE + n.
#define ANIM_TILE 9205
// The file data starts this far into a cutscene's cache block.
#define ANIM_DATAOFFSET 133524

extern const char *const ANIMname[4];
extern uint8_t *anm_ptr[4];
extern uint8_t ANIMnum;
extern int32_t ANIMnumframes;
extern int16_t SoundState;

// The cutscene's file data, loaded into the cache on first use and pinned; NULL when it cannot be opened.
uint8_t *LoadAnm(int16_t anim_num);
// Plays cutscene 0-3; returns at once when its file is missing.
void playanm(int16_t anim_num);

// The cue functions: called before frame i of count frames, they add its delay to ototalclock and start its
// sounds.
void AnimShareIntro(int32_t frame, int32_t numframes);
void AnimSerp(int32_t frame, int32_t numframes);
void AnimSumo(int32_t frame, int32_t numframes);
void AnimMurgon(int32_t frame, int32_t numframes);
// How a cue starts a sound (PlaySound without a position); tests may replace it.
extern void (*AnimPlaySound)(int32_t num);
