// Fuzzes the MIDI sequencer with Standard MIDI Files: loading, the pre-scan, playing ticks, seeking and timbres.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "drivers.h"
#include "midi.h"
#include "music.h"

namespace {

constexpr int Slot = 5;
// Filled by start() and not cleared later, so the loops that call it test for null.
SoundDriverService timer = nullptr;
int sink = 0;

void noteoff(int c, int k, int v) { sink += c + k + v; }
void control(int c, int n, int v) { sink += c + n + v; }
void program(int c, int p) { sink += c + p; }
void patch(int p) { sink += p; }
void sysex(const unsigned char *d, int n)
{
    // Reading all n bytes turns a length that runs past the song into a read outside its buffer.
    for (int i = 0; i < n; i++) sink += d[i];
}

int midiinit(midifuncs *f)
{
    *f = midifuncs{};
    // Note on, aftertouch and pitch bend share noteoff because each takes three ints.
    f->NoteOff = noteoff;
    f->NoteOn = noteoff;
    f->PolyAftertouch = noteoff;
    f->ControlChange = control;
    f->ProgramChange = program;
    f->PitchBend = noteoff;
    f->LoadPatch = patch;
    f->SysEx = sysex;
    return 0;
}
int start(SoundDriverService s)
{
    // Only keeps the tick routine; the fuzzer calls it itself, so playback needs no clock or
    // thread.
    timer = s;
    return 0;
}
void nothing(void) {}
void tempo(int, int) {}

// Runs once per process; the driver has to be in its slot before MUSIC_Init selects that slot.
void setup()
{
    static bool done = false;
    if (done) return;
    SoundDriverRec rec{};
    rec.MIDI_Init = midiinit;
    rec.MIDI_Shutdown = nothing;
    rec.MIDI_StartPlayback = start;
    rec.MIDI_HaltPlayback = nothing;
    rec.MIDI_SetTempo = tempo;
    rec.MIDI_Lock = nothing;
    rec.MIDI_Unlock = nothing;
    SoundDriver_Install(Slot, &rec);
    MIDI_ResetWait = 0;
    MUSIC_Init(Slot, 0);
    done = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setup();
    if (size < 1) return 0;
    // One byte packs the options: 0x4D gives personality 1, third play argument 1, context 1 and a
    // tick seek.
    int control = data[0];
    // The song lives in memory of exactly its size, so a read past it is caught.
    std::vector<unsigned char> song(data + 1, data + size);
    MUSIC_ExtMidiPersonality = control & 3;
    if (MUSIC_PlaySong(song.data(), (uint32_t)song.size(), (control >> 2) & 1) == MUSIC_Ok) {
        MUSIC_SetContext((control >> 3) & 7);
        for (int i = 0; i < 300 && timer; i++) timer();
        if (control & 0x40) MUSIC_SetSongTick(50);
        if (control & 0x80) MUSIC_SetSongTime(2500);
        for (int i = 0; i < 100 && timer; i++) timer();
        songposition pos;
        MUSIC_GetSongLength(&pos);
        // Stops playback before song is destroyed at the end of the run.
        MUSIC_StopSong();
    }
    return 0;
}
