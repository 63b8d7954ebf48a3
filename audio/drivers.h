// The sound device table: digital sound, CD audio and MIDI each dispatch through the entry they selected.
#pragma once

#include <cstdint>

struct midifuncs;

typedef void (*SoundDriverService)(void);

// One device: 22 operations, NULL where the device lacks one.
struct SoundDriverRec {
    int (*GetError)(void);
    const char *(*ErrorString)(int code);
    int (*PCM_Init)(int *mixrate, int *numchannels, int *samplebits, void *initdata);
    void (*PCM_Shutdown)(void);
    int (*PCM_BeginPlayback)(char *buffer, int buffersize, int numbuffers, SoundDriverService service);
    void (*PCM_StopPlayback)(void);
    void (*PCM_Lock)(void);
    void (*PCM_Unlock)(void);
    int (*CD_Init)(void);
    void (*CD_Shutdown)(void);
    int (*CD_Play)(int track, int loop);
    void (*CD_Stop)(void);
    void (*CD_Pause)(int pause);
    int (*CD_IsPlaying)(void);
    void (*CD_SetVolume)(int volume);
    int (*MIDI_Init)(midifuncs *funcs);
    void (*MIDI_Shutdown)(void);
    int (*MIDI_StartPlayback)(SoundDriverService service);
    void (*MIDI_HaltPlayback)(void);
    void (*MIDI_SetTempo)(int tempo, int division);
    void (*MIDI_Lock)(void);
    void (*MIDI_Unlock)(void);
};

enum { SoundDriver_NumDrivers = 7 };


// The entry each service selected; -1 until it starts.
extern int Mirel_PCMSoundDriver;
extern int Mirel_CDSoundDriver;
extern int Mirel_MIDISoundDriver;

// Puts a device into one of the free entries 2..6 (NULL empties it again); 0 or -1 for entries 0, 1 and others.
int SoundDriver_Install(int device, const SoundDriverRec *driver);

int SoundDriver_IsPCMSupported(int device);
int SoundDriver_IsCDSupported(int device);
int SoundDriver_IsMIDISupported(int device);

// The dispatchers call the selected entry's operation. A service whose index is not a valid entry, or whose
// entry lacks the operation, gets -1 (or nothing) instead of a call through an empty slot.
int SoundDriver_PCM_GetError(void);
const char *SoundDriver_PCM_ErrorString(int code);
int SoundDriver_CD_GetError(void);
const char *SoundDriver_CD_ErrorString(int code);
int SoundDriver_MIDI_GetError(void);
const char *SoundDriver_MIDI_ErrorString(int code);

int SoundDriver_PCM_Init(int *mixrate, int *numchannels, int *samplebits, void *initdata);
void SoundDriver_PCM_Shutdown(void);
int SoundDriver_PCM_BeginPlayback(char *buffer, int buffersize, int numbuffers, SoundDriverService service);
void SoundDriver_PCM_StopPlayback(void);
void SoundDriver_PCM_Lock(void);
void SoundDriver_PCM_Unlock(void);

int SoundDriver_CD_Init(void);
void SoundDriver_CD_Shutdown(void);
int SoundDriver_CD_Play(int track, int loop);
void SoundDriver_CD_Stop(void);
void SoundDriver_CD_Pause(int pause);
int SoundDriver_CD_IsPlaying(void);
void SoundDriver_CD_SetVolume(int volume);

int SoundDriver_MIDI_Init(midifuncs *funcs);
void SoundDriver_MIDI_Shutdown(void);
int SoundDriver_MIDI_StartPlayback(SoundDriverService service);
void SoundDriver_MIDI_HaltPlayback(void);
void SoundDriver_MIDI_SetTempo(int tempo, int division);
void SoundDriver_MIDI_Lock(void);
void SoundDriver_MIDI_Unlock(void);
