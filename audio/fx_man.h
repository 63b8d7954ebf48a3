// The sound-effect interface: starts the mixer on a device, plays samples by their content, steers voices.
#pragma once

#include <cstdint>

#include "mixer.h"

// Declares the calls through which a program starts the mixer, plays sounds and controls them
// while they run. A sample player takes the sound's pointer and length first, places the sound by
// volume, left and right or by angle and distance, and ends with a priority and a value for the
// callback. Calls that act on one sound, such as FX_SetPan and FX_StopSound, name it by handle.
// FX_Ok is 0 and the names after it count up from 1, so the code 4 in the play-by-content comment
// is FX_MixerError and its -2 is FX_Warning.
enum FX_ERRORS {
    FX_Warning = -2,
    FX_Error = -1,
    FX_Ok = 0,
    FX_ASSVersion,
    FX_SoundCardError,
    FX_InvalidCard,
    FX_MixerError,
};

extern int FX_Installed;
extern int FX_ErrorCode;

const char *FX_ErrorString(int ErrorNumber);
int FX_Init(int SoundCard, int numvoices, int *numchannels, int *samplebits, int *mixrate, void *initdata);
int FX_Shutdown(void);
int FX_SetCallBack(MV_CallBackFunc function);
void FX_SetVolume(int volume);
int FX_GetVolume(void);
void FX_SetReverseStereo(int setting);
int FX_GetReverseStereo(void);
void FX_SetReverb(int reverb);
void FX_SetFastReverb(int reverb);
int FX_GetMaxReverbDelay(void);
int FX_GetReverbDelay(void);
void FX_SetReverbDelay(int delay);

int FX_VoiceAvailable(int priority);
int FX_EndLooping(int handle);
int FX_SetPan(int handle, int vol, int left, int right);
int FX_SetPitch(int handle, int pitchoffset);
int FX_SetFrequency(int handle, int frequency);

int FX_PlayVOC(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
               uint32_t callbackval);
// Loop points are plain integers here, while FX_PlayLoopedRaw takes them as char pointers, so a
// call cannot move between the two without converting them.
int FX_PlayLoopedVOC(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                     int right, int priority, uint32_t callbackval);
int FX_PlayWAV(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
               uint32_t callbackval);
int FX_PlayLoopedWAV(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                     int right, int priority, uint32_t callbackval);
// The 3D forms place the sound by angle and distance instead of vol, left and right; FX_Pan3D
// takes the same pair for a handle.
int FX_PlayVOC3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                 uint32_t callbackval);
int FX_PlayWAV3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                 uint32_t callbackval);
// The rate is a parameter because raw samples carry no header that could state it.
int FX_PlayRaw(char *ptr, uint32_t length, unsigned rate, int pitchoffset, int vol, int left, int right,
               int priority, uint32_t callbackval);
int FX_PlayLoopedRaw(char *ptr, uint32_t length, char *loopstart, char *loopend, unsigned rate, int pitchoffset,
                     int vol, int left, int right, int priority, uint32_t callbackval);
// A function stands in place of the pointer and length, so no total length is given up front.
int FX_StartDemandFeedPlayback(MV_DemandFeedFunc function, int rate, int pitchoffset, int vol, int left, int right,
                               int priority, uint32_t callbackval);

// Play by content: VOC, WAV or Ogg Vorbis recognised from the first bytes; -2 with code 4 for anything else.
int FX_PlayAuto(char *ptr, uint32_t length, int pitchoffset, int vol, int left, int right, int priority,
                uint32_t callbackval);
int FX_PlayLoopedAuto(char *ptr, uint32_t length, int loopstart, int loopend, int pitchoffset, int vol, int left,
                      int right, int priority, uint32_t callbackval);
int FX_PlayAuto3D(char *ptr, uint32_t length, int pitchoffset, int angle, int distance, int priority,
                  uint32_t callbackval);

int FX_Pan3D(int handle, int angle, int distance);
int FX_SoundActive(int handle);
int FX_SoundsPlaying(void);
int FX_StopSound(int handle);
int FX_PauseSound(int handle, int pause);
int FX_StopAllSounds(void);
int FX_StartRecording(int MixRate, void (*function)(char *ptr, int length));
void FX_StopRecord(void);
