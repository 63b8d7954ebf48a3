// The MIDI sequencer: Standard MIDI Files held in memory, played tick by tick through a table of output functions.
#pragma once

#include <cstdint>

// The output table a MIDI device fills; any entry may be NULL.
struct midifuncs {
    void (*NoteOff)(int channel, int key, int velocity);
    void (*NoteOn)(int channel, int key, int velocity);
    void (*PolyAftertouch)(int channel, int key, int pressure);
    void (*ControlChange)(int channel, int number, int value);
    void (*ProgramChange)(int channel, int program);
    void (*ChannelAftertouch)(int channel, int pressure);
    void (*PitchBend)(int channel, int lsb, int msb);
    void (*ReleasePatches)(void);
    void (*LoadPatch)(int number);
    void (*SetVolume)(int volume);
    int (*GetVolume)(void);
    void (*SysEx)(const unsigned char *data, int length);
};

// Song position: ticks, milliseconds, measure, beat, tick.
struct songposition {
    uint32_t tickposition;
    uint32_t milliseconds;
    uint32_t measure;
    uint32_t beat;
    uint32_t tick;
};

// Results of MIDI_PlaySong.
enum MIDI_Errors {
    MIDI_Ok = 0,
    MIDI_NullMidiModule,
    MIDI_InvalidMidiFile,
    MIDI_UnknownMidiFormat,
    MIDI_NoTracks,
    MIDI_InvalidTrack,
    MIDI_NoMemory,
    MIDI_DPMI_Error,
};

// A channel's reroute function sees each event first; 0 means it consumed it.
typedef int (*MIDI_RerouteFunc)(int status, int data1, int data2);

extern int MIDI_Tempo;
extern uint8_t MIDI_PatchMap[128];
extern int MUSIC_ExtMidiPersonality;
// Milliseconds MIDI_Reset gives an open device to settle after all notes off and after the GS reset (50); with
// no device open (the driver gave no outputs) it does not wait.
extern int MIDI_ResetWait;
// How MIDI_Reset waits (Mirel_Sleep); tests replace it to see the waits asked for.
extern void (*MIDI_ResetSleep)(int milliseconds);

// Plays a song of `length` bytes. The length bounds every read: the file is outside input.
int MIDI_PlaySong(const unsigned char *song, uint32_t length, int loopflag);
void MIDI_StopSong(void);
void MIDI_PauseSong(void);
void MIDI_ContinueSong(void);
int MIDI_SongPlaying(void);
void MIDI_SetLoopFlag(int loopflag);
int MIDI_AllNotesOff(void);
int MIDI_Reset(void);
int MIDI_SetVolume(int volume);
int MIDI_GetVolume(void);
void MIDI_SetUserChannelVolume(int channel, int volume);
void MIDI_ResetUserChannelVolume(void);
void MIDI_RerouteMidiChannel(int channel, MIDI_RerouteFunc function);
void MIDI_SetMidiFuncs(midifuncs *funcs);
void MIDI_SetContext(int context);
int MIDI_GetContext(void);
void MIDI_SetTempo(int tempo);
int MIDI_GetTempo(void);
void MIDI_GetSongPosition(songposition *pos);
void MIDI_GetSongLength(songposition *pos);
void MIDI_SetSongTick(uint32_t positionInTicks);
void MIDI_SetSongTime(uint32_t milliseconds);
void MIDI_SetSongPosition(int measure, int beat, int tick);
void MIDI_LoadTimbres(void);
// Waits that many milliseconds.
void Mirel_Sleep(int milliseconds);

// The driver's timer calls this once per tick.
void _MIDI_ServiceRoutine(void);
