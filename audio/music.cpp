// The music interface: MIDI songs through the sequencer on a device chosen from the driver table.
#include "music.h"

#include "drivers.h"

// Holds the reason for the last failure recorded here. Calls return only MUSIC_Error or
// MUSIC_Warning, and passing either to MUSIC_ErrorString looks the reason up.
int MUSIC_ErrorCode = MUSIC_Ok;
midifuncs MUSIC_MidiFunctions;

const char *MUSIC_ErrorString(int ErrorNumber)
{
    switch (ErrorNumber) {
    // Recurses once with the stored code, which must therefore never be MUSIC_Warning or
    // MUSIC_Error itself, or the recursion would not end.
    case MUSIC_Warning:
    case MUSIC_Error: return MUSIC_ErrorString(MUSIC_ErrorCode);
    case MUSIC_Ok: return "Music ok.";
    case MUSIC_MidiError: return SoundDriver_MIDI_ErrorString(SoundDriver_MIDI_GetError());
    case MUSIC_InvalidCard: return "Invalid Music device.";
    case MUSIC_SongError: return "Error playing MIDI file.";
    default: return "Unknown Music error code.";
    }
}

int MUSIC_Init(int SoundCard, int)
{
    // Identity mapping: each of the 128 patches starts out as itself, dropping earlier remaps.
    for (int i = 0; i < 128; i++) MIDI_PatchMap[i] = (uint8_t)i;
    if (SoundCard == -2) SoundCard = 0;
    // The unsigned cast turns a negative number such as -1 into a huge one, so one comparison
    // rejects both ends before the driver lookup.
    if ((unsigned)SoundCard >= SoundDriver_NumDrivers || !SoundDriver_IsMIDISupported(SoundCard)) {
        MUSIC_ErrorCode = MUSIC_InvalidCard;
        return MUSIC_Error;
    }
    // Chosen before the driver starts, because SoundDriver_MIDI_Init receives only the function
    // table and no device number.
    Mirel_MIDISoundDriver = SoundCard;
    if (SoundDriver_MIDI_Init(&MUSIC_MidiFunctions) != 0) {
        MUSIC_ErrorCode = MUSIC_MidiError;
        return MUSIC_Error;
    }
    MIDI_SetMidiFuncs(&MUSIC_MidiFunctions);
    return MUSIC_Ok;
}

int MUSIC_Shutdown(void)
{
    // The song stops while the driver is still up.
    MIDI_StopSong();
    SoundDriver_MIDI_Shutdown();
    return MUSIC_Ok;
}

int MUSIC_PlaySong(const unsigned char *song, uint32_t length, int loopflag)
{
    // Stopping first means a song that fails to load leaves nothing playing.
    MIDI_StopSong();
    if (MIDI_PlaySong(song, length, loopflag) != MIDI_Ok) {
        MUSIC_ErrorCode = MUSIC_SongError;
        return MUSIC_Warning;
    }
    return MUSIC_Ok;
}

int MUSIC_StopSong(void)
{
    MIDI_StopSong();
    // Clears an earlier failure, such as MUSIC_SongError from MUSIC_PlaySong.
    MUSIC_ErrorCode = MUSIC_Ok;
    return MUSIC_Ok;
}

// The forwarders down to MUSIC_GetSongLength check no arguments and leave MUSIC_ErrorCode alone.
void MUSIC_Pause(void) { MIDI_PauseSong(); }
void MUSIC_Continue(void) { MIDI_ContinueSong(); }
int MUSIC_SongPlaying(void) { return MIDI_SongPlaying(); }
void MUSIC_SetLoopFlag(int loopflag) { MIDI_SetLoopFlag(loopflag); }
int MUSIC_GetVolume(void) { return MIDI_GetVolume(); }
void MUSIC_SetMidiChannelVolume(int channel, int volume) { MIDI_SetUserChannelVolume(channel, volume); }
void MUSIC_ResetMidiChannelVolumes(void) { MIDI_ResetUserChannelVolume(); }
void MUSIC_RerouteMidiChannel(int channel, MIDI_RerouteFunc function) { MIDI_RerouteMidiChannel(channel, function); }
void MUSIC_SetContext(int context) { MIDI_SetContext(context); }
int MUSIC_GetContext(void) { return MIDI_GetContext(); }
void MUSIC_SetSongTick(uint32_t PositionInTicks) { MIDI_SetSongTick(PositionInTicks); }
void MUSIC_SetSongTime(uint32_t milliseconds) { MIDI_SetSongTime(milliseconds); }
void MUSIC_SetSongPosition(int measure, int beat, int tick) { MIDI_SetSongPosition(measure, beat, tick); }
void MUSIC_GetSongPosition(songposition *pos) { MIDI_GetSongPosition(pos); }
void MUSIC_GetSongLength(songposition *pos) { MIDI_GetSongLength(pos); }

// Volume, fades, FM channels and timbre banks belong to devices this system does not have.
void MUSIC_SetVolume(int) {}
void MUSIC_SetMaxFMMidiChannel(int) {}
int MUSIC_FadeVolume(int, int) { return MUSIC_Ok; }
// With 0, a caller polling for the end of a fade continues at once.
int MUSIC_FadeActive(void) { return 0; }
void MUSIC_StopFade(void) {}
void MUSIC_RegisterTimbreBank(unsigned char *) {}
