// The SDL 1.2 device: digital sound through SDL's audio callback and lock, CD audio with a looping watch thread.
#pragma once

#include "drivers.h"

enum SDLDrv_Errors {
    SDLErr_Warning = -2,
    SDLErr_Error = -1,
    SDLErr_Ok = 0,
    SDLErr_Uninitialised = 1,
    SDLErr_InitSubSystem,
    SDLErr_OpenAudio,
    SDLErr_CDOpen,
    SDLErr_CDPlay,
    SDLErr_CDCreateSemaphore,
    SDLErr_CDCreateThread,
};

int SDLDrv_GetError(void);
const char *SDLDrv_ErrorString(int code);

int SDLDrv_PCM_Init(int *mixrate, int *numchannels, int *samplebits, void *initdata);
void SDLDrv_PCM_Shutdown(void);
int SDLDrv_PCM_BeginPlayback(char *buffer, int buffersize, int numbuffers, SoundDriverService service);
void SDLDrv_PCM_StopPlayback(void);
void SDLDrv_PCM_Lock(void);
void SDLDrv_PCM_Unlock(void);

int SDLDrv_CD_Init(void);
void SDLDrv_CD_Shutdown(void);
int SDLDrv_CD_Play(int track, int loop);
void SDLDrv_CD_Stop(void);
void SDLDrv_CD_Pause(int pause);
int SDLDrv_CD_IsPlaying(void);
void SDLDrv_CD_SetVolume(int volume);

// The CD calls the driver makes, replaceable so the driver can be run against a stand-in drive. The drive is
// an opaque handle here; numtracks/tracktype/tracklength read its table of contents. Status values are SDL's:
// -1 error, 0 tray empty, 1 stopped, 2 playing, 3 paused.
struct SDLDrv_CDCalls {
    int (*InitSubSystem)(void);   // 0 on success
    void (*QuitSubSystem)(void);
    int (*NumDrives)(void);
    void *(*Open)(int drive);
    void (*Close)(void *cd);
    int (*Status)(void *cd);
    int (*PlayTracks)(void *cd, int track, int startframe, int ntracks, int nframes);  // 0 on success
    int (*Stop)(void *cd);
    int (*Pause)(void *cd);
    int (*Resume)(void *cd);
    int (*NumTracks)(void *cd);
    int (*TrackIsData)(void *cd, int track);
    int (*TrackLength)(void *cd, int track);  // frames of 1/75 s
};
// NULL puts SDL's own calls back.
void SDLDrv_SetCDCalls(const SDLDrv_CDCalls *calls);
