// A sound device for the tests: it plays nothing, counts the audio lock and records what the sequencer sends;
// the test pumps the mixer's buffer service and the MIDI timer itself.
#include "capturedriver.h"

#include <cstdio>

#include "mixer.h"

namespace capture {

// Stands in for sound hardware through one driver table whose callbacks share this single global.
// install() resets it and registers the table, so a test sets the fields it cares about after that
// call and before the device is opened. Starting playback leaves the mixer's service pointer here,
// and pump() calls it in place of a hardware callback. On the MIDI side, midiinit() hands out
// functions that append each message as a line of text to state.events, where order and arguments
// can be compared.
State state;

static int geterror(void) { return 0; }
static const char *errorstring(int) { return "Capture ok."; }

static int pcminit(int *mixrate, int *numchannels, int *samplebits, void *)
{
    // Fails before the format is written, so the caller's three values stay as they were. On
    // success the requested format is ignored and replaced by the one in state.
    if (state.failinit) return -1;
    *mixrate = state.rate;
    *numchannels = state.channels;
    *samplebits = state.bits;
    return 0;
}
static void pcmshutdown(void) { state.shutdowns++; }
static int begin(char *buffer, int buffersize, int numbuffers, SoundDriverService service)
{
    if (state.failbegin) return -1;
    state.buffer = buffer;
    state.buffersize = buffersize;
    state.numbuffers = numbuffers;
    state.service = service;
    state.begins++;
    return 0;
}
static void stop(void) { state.stops++; }
static void lock(void)
{
    state.locks++;
    // Keeps the deepest nesting seen: two locks in a row give maxdepth 2, which stays after depth
    // falls back to 0.
    if (++state.depth > state.maxdepth) state.maxdepth = state.depth;
}
static void unlock(void)
{
    state.unlocks++;
    state.depth--;
}

// Callers with fewer numbers rely on the defaults, as printf ignores arguments the format does not
// use. Text past 95 characters is cut.
static std::string fmt(const char *f, int a = 0, int b = 0, int c = 0)
{
    char buf[96];
    std::snprintf(buf, sizeof(buf), f, a, b, c);
    return buf;
}

static void noteoff(int ch, int key, int vel) { state.events.push_back(fmt("off %d %d %d", ch, key, vel)); }
static void noteon(int ch, int key, int vel) { state.events.push_back(fmt("on %d %d %d", ch, key, vel)); }
static void polyat(int ch, int key, int p) { state.events.push_back(fmt("polyat %d %d %d", ch, key, p)); }
static void control(int ch, int n, int v) { state.events.push_back(fmt("cc %d %d %d", ch, n, v)); }
static void program(int ch, int p) { state.events.push_back(fmt("prog %d %d", ch, p)); }
static void chanat(int ch, int p) { state.events.push_back(fmt("chanat %d %d", ch, p)); }
static void bend(int ch, int lsb, int msb) { state.events.push_back(fmt("bend %d %d %d", ch, lsb, msb)); }
static void releasepatches(void) { state.events.push_back("release"); }
static void loadpatch(int n) { state.events.push_back(fmt("patch %d", n)); }
static void sysex(const unsigned char *data, int length)
{
    std::string s = "sysex";
    for (int i = 0; i < length; i++) s += fmt(" %02X", data[i]);
    state.events.push_back(s);
}

static int midiinit(midifuncs *f)
{
    *f = midifuncs{};
    // Reports success with the table just cleared, so the caller meets null outputs without an
    // init error.
    if (state.nulloutputs) return 0;
    f->NoteOff = noteoff;
    f->NoteOn = noteon;
    f->PolyAftertouch = polyat;
    f->ControlChange = control;
    f->ProgramChange = program;
    f->ChannelAftertouch = chanat;
    f->PitchBend = bend;
    f->ReleasePatches = releasepatches;
    f->LoadPatch = loadpatch;
    f->SysEx = sysex;
    return 0;
}
static void midishutdown(void) {}
static int midistart(SoundDriverService service)
{
    state.miditimer = service;
    return 0;
}
static void midihalt(void) { state.miditimer = nullptr; }
static void miditempo(int tempo, int division)
{
    state.miditempo = tempo;
    state.mididivision = division;
}
static void midilock(void)
{
    state.midilocks++;
    state.mididepth++;
}
static void midiunlock(void)
{
    state.midiunlocks++;
    state.mididepth--;
}

void install()
{
    state = State{};
    // The empty braces null every entry not set below, which is how the CD operations come to be
    // absent.
    SoundDriverRec rec{};
    rec.GetError = geterror;
    rec.ErrorString = errorstring;
    rec.PCM_Init = pcminit;
    rec.PCM_Shutdown = pcmshutdown;
    rec.PCM_BeginPlayback = begin;
    rec.PCM_StopPlayback = stop;
    rec.PCM_Lock = lock;
    rec.PCM_Unlock = unlock;
    rec.MIDI_Init = midiinit;
    rec.MIDI_Shutdown = midishutdown;
    rec.MIDI_StartPlayback = midistart;
    rec.MIDI_HaltPlayback = midihalt;
    rec.MIDI_SetTempo = miditempo;
    rec.MIDI_Lock = midilock;
    rec.MIDI_Unlock = midiunlock;
    SoundDriver_Install(Slot, &rec);
}

void uninstall() { SoundDriver_Install(Slot, nullptr); }

const char *pump()
{
    if (state.service) state.service();
    // The page index is read only after the service has run, so it reflects any page change made
    // there.
    return MV_MixBuffer[MV_MixPage];
}

}  // namespace capture
