// Sample readers: raw 8-bit, Creative VOC, RIFF WAV and demand-fed voices, their start calls and block readers.
#pragma once

#include <cstdint>

#include "mixer.h"

// Start calls: the voice handle, or -1 with the mixer's code (2 not installed, 4 no voice, 7 bad VOC,
// 8 bad WAV, 10 a rate outside 1 .. MV_MaxSampleRate or loop bounds outside the sample).
int MV_PlayVOC(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
               uint32_t callbackval);
int MV_PlayLoopedVOC(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                     int right, int priority, uint32_t callbackval);
int MV_PlayVOC3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                 uint32_t callbackval);
int MV_PlayWAV(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
               uint32_t callbackval);
int MV_PlayLoopedWAV(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                     int right, int priority, uint32_t callbackval);
int MV_PlayWAV3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                 uint32_t callbackval);
int MV_PlayRaw(char *ptr, uint32_t length, unsigned rate, int pitchoffset, int vol, int left, int right,
               int priority, uint32_t callbackval);
int MV_PlayLoopedRaw(char *ptr, uint32_t length, char *loopstart, char *loopend, unsigned rate, int pitchoffset,
                     int vol, int left, int right, int priority, uint32_t callbackval);
int MV_StartDemandFeedPlayback(MV_DemandFeedFunc function, int rate, int pitchoffset, int vol, int left, int right,
                               int priority, uint32_t callbackval);

// Readers: hand the mixer the voice's next piece; 1 to keep playing, 0 (playing cleared) at the end.
int MV_GetNextRawBlock(VoiceNode *voice);
int MV_GetNextWAVBlock(VoiceNode *voice);
int MV_GetNextVOCBlock(VoiceNode *voice);
int MV_GetNextDemandFeedBlock(VoiceNode *voice);
