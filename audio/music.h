// The music interface: MIDI songs through the sequencer on a device chosen from the driver table.
#pragma once

#include <cstdint>

#include "midi.h"

enum MUSIC_ERRORS {
    MUSIC_Warning = -2,
    MUSIC_Error = -1,
    MUSIC_Ok = 0,
    MUSIC_MidiError,
    MUSIC_InvalidCard,
    MUSIC_SongError,
};

extern int MUSIC_ErrorCode;
extern midifuncs MUSIC_MidiFunctions;

const char *MUSIC_ErrorString(int ErrorNumber);
int MUSIC_Init(int SoundCard, int Address);
int MUSIC_Shutdown(void);
void MUSIC_SetMaxFMMidiChannel(int channel);
void MUSIC_SetVolume(int volume);
void MUSIC_SetMidiChannelVolume(int channel, int volume);
void MUSIC_ResetMidiChannelVolumes(void);
int MUSIC_GetVolume(void);
void MUSIC_SetLoopFlag(int loopflag);
int MUSIC_SongPlaying(void);
void MUSIC_Continue(void);
void MUSIC_Pause(void);
int MUSIC_StopSong(void);
// Plays a song of `length` bytes; -2 with code 3 when it cannot be loaded.
int MUSIC_PlaySong(const unsigned char *song, uint32_t length, int loopflag);
void MUSIC_SetContext(int context);
int MUSIC_GetContext(void);
void MUSIC_SetSongTick(uint32_t PositionInTicks);
void MUSIC_SetSongTime(uint32_t milliseconds);
void MUSIC_SetSongPosition(int measure, int beat, int tick);
void MUSIC_GetSongPosition(songposition *pos);
void MUSIC_GetSongLength(songposition *pos);
int MUSIC_FadeVolume(int tovolume, int milliseconds);
int MUSIC_FadeActive(void);
void MUSIC_StopFade(void);
void MUSIC_RerouteMidiChannel(int channel, MIDI_RerouteFunc function);
void MUSIC_RegisterTimbreBank(unsigned char *timbres);
