// The silent device: every operation succeeds and nothing is ever played.
#include "driver_nosound.h"

#include <cstring>

#include "midi.h"

int NoSoundDrv_GetError(void) { return 0; }
const char *NoSoundDrv_ErrorString(int) { return "No sound, Ok."; }

// ---- digital sound ----

int NoSoundDrv_PCM_Init(int *, int *, int *, void *) { return 0; }
void NoSoundDrv_PCM_Shutdown(void) {}
// The service routine is never called: the mixer's buffers are simply never played.
int NoSoundDrv_PCM_BeginPlayback(char *, int, int, SoundDriverService) { return 0; }
void NoSoundDrv_PCM_StopPlayback(void) {}
void NoSoundDrv_PCM_Lock(void) {}
void NoSoundDrv_PCM_Unlock(void) {}

// ---- CD audio ----

int NoSoundDrv_CD_Init(void) { return 0; }
void NoSoundDrv_CD_Shutdown(void) {}
int NoSoundDrv_CD_Play(int, int) { return 0; }
void NoSoundDrv_CD_Stop(void) {}
void NoSoundDrv_CD_Pause(int) {}
int NoSoundDrv_CD_IsPlaying(void) { return 0; }
void NoSoundDrv_CD_SetVolume(int) {}

// ---- MIDI ----

// No output at all: every one of the sequencer's output functions is left empty.
int NoSoundDrv_MIDI_Init(midifuncs *funcs)
{
    if (funcs) std::memset(funcs, 0, sizeof(*funcs));
    return 0;
}
void NoSoundDrv_MIDI_Shutdown(void) {}
int NoSoundDrv_MIDI_StartPlayback(SoundDriverService) { return 0; }
void NoSoundDrv_MIDI_HaltPlayback(void) {}
void NoSoundDrv_MIDI_SetTempo(int, int) {}
void NoSoundDrv_MIDI_Lock(void) {}
void NoSoundDrv_MIDI_Unlock(void) {}
unsigned int NoSoundDrv_MIDI_GetTick(void) { return 0; }
