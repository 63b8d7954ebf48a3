// The silent device: every operation succeeds and nothing is ever played.
#pragma once

#include "drivers.h"

// Declares a set of do-nothing operations whose signatures fit the slots of SoundDriverRec, so the
// table can hold silence as an ordinary device and the dispatchers need no special case. The 0
// returned by the Init and Play calls means success, while the 0 from CD_IsPlaying means nothing
// plays. MIDI_GetTick has no slot in that record.
int NoSoundDrv_GetError(void);
const char *NoSoundDrv_ErrorString(int code);
int NoSoundDrv_PCM_Init(int *mixrate, int *numchannels, int *samplebits, void *initdata);
void NoSoundDrv_PCM_Shutdown(void);
int NoSoundDrv_PCM_BeginPlayback(char *buffer, int buffersize, int numbuffers, SoundDriverService service);
void NoSoundDrv_PCM_StopPlayback(void);
void NoSoundDrv_PCM_Lock(void);
void NoSoundDrv_PCM_Unlock(void);
int NoSoundDrv_CD_Init(void);
void NoSoundDrv_CD_Shutdown(void);
int NoSoundDrv_CD_Play(int track, int loop);
void NoSoundDrv_CD_Stop(void);
void NoSoundDrv_CD_Pause(int pause);
int NoSoundDrv_CD_IsPlaying(void);
void NoSoundDrv_CD_SetVolume(int volume);
int NoSoundDrv_MIDI_Init(midifuncs *funcs);
void NoSoundDrv_MIDI_Shutdown(void);
int NoSoundDrv_MIDI_StartPlayback(SoundDriverService service);
void NoSoundDrv_MIDI_HaltPlayback(void);
void NoSoundDrv_MIDI_SetTempo(int tempo, int division);
void NoSoundDrv_MIDI_Lock(void);
void NoSoundDrv_MIDI_Unlock(void);
unsigned int NoSoundDrv_MIDI_GetTick(void);
