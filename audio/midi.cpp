// The MIDI sequencer: Standard MIDI Files held in memory, played tick by tick through a table of output functions.
#include "midi.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bytereader.h"
#include "drivers.h"

// ---- records and state ----

enum { NUM_CONTEXTS = 7, MIDI_MAX_CHANNELS = 16, GENMIDI_DefaultVolume = 100 };

// The song timing, saved in contexts and restored by loops and context switches.
struct miditiming {
    // savetiming and restoretiming copy this struct whole, so a new field follows loops and
    // context switches without further code.
    uint32_t time;            // 16.16 seconds
    int32_t FPSecondsPerTick; // 16.16
    // Beats count from 1. The tick is 0 only at the start of a song or right after a time
    // signature; from then on it runs from 1 to TicksPerBeat.
    int32_t tick, beat;
    uint32_t measure;
    int32_t BeatsPerMeasure, TicksPerBeat, TimeBase;
    uint32_t position;        // ticks
};

// A place in a track to return to. Slot 0 holds the running loop, written by controllers 116 and
// 118 during play; slots 1 to 6 are filled by controller 114 in prescantrack and entered by
// controller 115. The delay and active fields are saved for loops only.
struct songcontext {
    const uint8_t *pos;
    const uint8_t *loopstart;
    // Counts the jumps still to make, not the passes: with 2, the loop end jumps back twice, so
    // the passage is heard three times. 0 means no loop is running.
    int16_t loopcount;        // -1 (0xFFFF) endless
    int16_t RunningStatus;
    miditiming timing;
    int32_t delay;
    int16_t active;
};

// Playback state of one MTrk chunk. The pointers lead into the caller's song buffer and own
// nothing, so that buffer must stay in place until the song is stopped.
struct track {
    const uint8_t *start;
    const uint8_t *end;       // one past the chunk's data: no read goes beyond it
    const uint8_t *pos;
    // Ticks left before the event at pos is due. Between events pos stands just past the delta
    // time, which has already been read into this field.
    int32_t delay;
    int16_t active;
    int16_t RunningStatus;
    int16_t currentcontext;
    songcontext context[NUM_CONTEXTS];
    // The three EMIDI flags are worked out once by prescantrack and kept by _MIDI_ResetTracks, so
    // they hold for every restart of the song.
    uint8_t EMIDI_IncludeTrack;
    uint8_t EMIDI_ProgramChange;
    uint8_t EMIDI_VolumeChange;
};

// The tempo a song starts at (and is measured at) until its own tempo events say otherwise.
static const int MIDI_DefaultTempo = 120;
int MIDI_Tempo = MIDI_DefaultTempo;
// Applied to ordinary program changes during audible play. It starts as zeros, so it must be
// filled before a song plays or each of those program changes would select 0.
uint8_t MIDI_PatchMap[128];
// Compared with the values of controllers 110 and 111 while a song loads, so a change takes effect
// with the next MIDI_PlaySong.
int MUSIC_ExtMidiPersonality = 0;
int MIDI_ResetWait = 50;

static midifuncs *_MIDI_Funcs = nullptr;
static track *_MIDI_TrackPtr = nullptr;
static int _MIDI_NumTracks = 0;
static int _MIDI_TrackMemSize = 0;
static int _MIDI_ActiveTracks = 0;
static int _MIDI_Division = 96;
static miditiming T;  // the song timing: time, seconds per tick, tick, beat, measure, ...
static uint32_t _MIDI_TotalTime = 0;
// The tick within the last beat, read together with the beat and measure totals; it is not a count
// of ticks over the whole song.
static uint32_t _MIDI_TotalTicks = 0;
static int32_t _MIDI_TotalBeats = 0;
static uint32_t _MIDI_TotalMeasures = 0;
// -1 means no context is chosen, and controller 115 then does nothing.
static int _MIDI_Context = -1;
static int _MIDI_Loop = 0;
// Loaded means the tracks exist and the driver calls the service routine; active means those calls
// advance the song. A paused song is loaded but not active.
static int _MIDI_SongLoaded = 0;
static int _MIDI_SongActive = 0;
// Set by MIDI_Reset and cleared when a song starts, so MIDI_PlaySong need not repeat a reset, with
// its waits, that MIDI_StopSong has just done.
static int Reset = 0;
static int _MIDI_TotalVolume = 255;
// Volumes as the song set them, before user and total volume are applied, so that a change of
// either can be worked out again from the unscaled value.
static int _MIDI_ChannelVolume[MIDI_MAX_CHANNELS];
// A scale in 256ths: 256 leaves the channel as it is, because the product is shifted right by 8.
static int _MIDI_UserChannelVolume[MIDI_MAX_CHANNELS] = {256, 256, 256, 256, 256, 256, 256, 256,
                                                         256, 256, 256, 256, 256, 256, 256, 256};
// Indexed from 0, while MIDI_RerouteMidiChannel counts channels from 1. A function that returns 0
// has taken the message and the driver does not get it.
static MIDI_RerouteFunc _MIDI_RerouteFunctions[MIDI_MAX_CHANNELS];

// Data bytes per status nibble.
static const int _MIDI_CommandLengths[16] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 1, 1, 2, 0};

// Used in two ways: MIDI_Reset sends it, and _MIDI_SysEx drops a song message that is identical to
// it.
static const uint8_t _GSResetSysex[11] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};

// A track walk that never ends (a loop around nothing, a context switch back and forth) is cut off.
enum { MAX_EVENTS_PER_TICK = 65536 };

void Mirel_Sleep(int milliseconds)
{
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A pointer so that a program can put its own wait in place. MIDI_Reset calls it without a check,
// so it must not be null.
void (*MIDI_ResetSleep)(int milliseconds) = Mirel_Sleep;

// A device is open when the driver gave the sequencer anything to send to: only then is there something that
// needs time to settle (the no-sound driver leaves every output empty).
static bool mididevice(void)
{
    const midifuncs *f = _MIDI_Funcs;
    return f && (f->NoteOff || f->NoteOn || f->PolyAftertouch || f->ControlChange || f->ProgramChange ||
                 f->ChannelAftertouch || f->PitchBend || f->SysEx);
}

// The tick code takes no lock itself; the public functions lock around their output and their
// changes to track positions, and a seek holds the lock for its whole walk.
static void lock(void) { SoundDriver_MIDI_Lock(); }
static void unlock(void) { SoundDriver_MIDI_Unlock(); }

// ---- bounded reading ----

// A track that runs out of data mid-event ends there, as if it had an end-of-track event.
static void endtrack(track *t)
{
    // The count drops only on the change from active to inactive, so ending a track twice is
    // harmless to _MIDI_ActiveTracks.
    if (t->active) {
        t->active = 0;
        _MIDI_ActiveTracks--;
    }
    // With pos at the end, a later read fails at once instead of picking up in the middle of the
    // broken event.
    t->pos = t->end;
}

static bool getbyte(track *t, uint8_t *b)
{
    if (t->pos >= t->end) return false;
    *b = *t->pos++;
    return true;
}

// Variable-length quantity: 7 bits a byte, at most four bytes.
static bool readvlq(track *t, uint32_t *value)
{
    // The bytes 0x81 0x48 give 1 first, then (1 << 7) | 0x48 = 200. A fourth byte ends the number
    // even if its top bit is set, which keeps the result within 28 bits.
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) {
        uint8_t b;
        if (!getbyte(t, &b)) return false;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) {
            *value = v;
            return true;
        }
    }
    *value = v;
    return true;
}

static void readdelay(track *t)
{
    uint32_t d;
    // A missing delta time ends the track: the bytes after it could not be placed in time.
    if (!readvlq(t, &d)) {
        endtrack(t);
        return;
    }
    t->delay = (int32_t)(d & 0x0FFFFFFF);
}

static bool skip(track *t, uint32_t n)
{
    // Compares with the bytes that remain rather than forming pos + n, which for a large n would
    // already point outside the buffer.
    if ((size_t)(t->end - t->pos) < n) return false;
    t->pos += n;
    return true;
}

// ---- song timing ----

static void resettiming(void)
{
    // FPSecondsPerTick is left alone on purpose of the callers: MIDI_PlaySong sets it once and
    // each prescantrack then restarts the clock at that same speed.
    T.tick = 0;
    T.beat = 1;
    T.TicksPerBeat = _MIDI_Division;
    T.measure = 1;
    T.time = 0;
    T.BeatsPerMeasure = 4;
    T.TimeBase = 4;
    T.position = 0;
}

// Advances the timing by n ticks, as n timer ticks would.
static void advance(uint32_t n)
{
    // Unsigned 16.16 arithmetic, so n ticks add the same amount in one step as they would one by
    // one.
    T.time += n * (uint32_t)T.FPSecondsPerTick;
    T.position += n;
    int64_t tick = (int64_t)T.tick + n;
    if (tick > T.TicksPerBeat) {
        // Subtracting 1 first keeps the last tick of a beat in that beat. With 96 ticks a beat,
        // 200 ticks from tick 0 of beat 1 give k = 199 / 96 = 2, hence tick 8 of beat 3; exactly
        // 96 ticks stay at tick 96 of beat 1.
        int64_t k = (tick - 1) / T.TicksPerBeat;
        tick -= k * T.TicksPerBeat;
        int64_t beat = (int64_t)T.beat + k;
        if (beat > T.BeatsPerMeasure) {
            // Beats carry into measures in the same way: in 4/4, beat 4 plus 2 gives 6, m = 5 / 4
            // = 1, so beat 2 of the next measure.
            int64_t m = (beat - 1) / T.BeatsPerMeasure;
            beat -= m * T.BeatsPerMeasure;
            T.measure += (uint32_t)m;
        }
        T.beat = (int32_t)beat;
    }
    T.tick = (int32_t)tick;
}

// Time signature: numerator beats of 1/2^power notes. A numerator of 0 or an enormous denominator would leave
// beats or ticks empty and the timing could never move on, so both are kept at 1 or more.
static void timesignature(int numerator, int power)
{
    // On a bar line the clock still reads the last tick of the last beat, so the measure has to be
    // moved on here. When several tracks repeat the signature in one tick, the later ones find
    // tick 0 and beat 1 and do not count it again.
    if (T.tick > 0 || T.beat > 1) T.measure++;
    T.tick = 0;
    T.beat = 1;
    T.BeatsPerMeasure = numerator < 1 ? 1 : numerator;
    T.TimeBase = 1 << (power > 7 ? 7 : power);
    // The division is ticks per quarter note. With 96 and 6/8 the power is 3, TimeBase is 8 and a
    // beat lasts 384 / 8 = 48 ticks.
    T.TicksPerBeat = (_MIDI_Division * 4) / T.TimeBase;
    if (T.TicksPerBeat < 1) T.TicksPerBeat = 1;
}

static uint64_t measurebeattick(uint32_t measure, int32_t beat, int32_t tick)
{
    // Measure 2, beat 3, tick 10 becomes 131072 + 1536 + 10 = 132618.
    return (uint64_t)measure * 65536 + (uint64_t)(uint32_t)beat * 512 + (uint32_t)tick;
}

// Whole seconds and fraction are converted apart, since t * 1000 would overflow 32 bits after
// about 65 seconds. 0x18000 is 1.5 seconds: 32768 * 1000 >> 16 = 500, plus 1000.
static uint32_t milliseconds(uint32_t t) { return (((t & 0xFFFF) * 1000) >> 16) + (t >> 16) * 1000; }

// ---- output ----

static void _MIDI_SendControlChange(int channel, int c1, int c2)
{
    if (_MIDI_RerouteFunctions[channel] && _MIDI_RerouteFunctions[channel](0xB0 + channel, c1, c2) == 0) return;
    if (_MIDI_Funcs && _MIDI_Funcs->ControlChange) _MIDI_Funcs->ControlChange(channel, c1, c2);
}

static void _MIDI_SetChannelVolume(int channel, int volume)
{
    // Stored before anything is sent, so a later change of total or user volume can resend the
    // channel even if a reroute function took this message.
    _MIDI_ChannelVolume[channel] = volume;
    int user = _MIDI_UserChannelVolume[channel];
    if (_MIDI_RerouteFunctions[channel]) {
        // A reroute function gets the volume with everything applied. Volume 100, total 128 and
        // user 256 give 100 * 128 * 256 / 255 = 12850, and 12850 >> 8 = 50.
        int v = ((volume * _MIDI_TotalVolume * user) / 255) >> 8;
        if (_MIDI_RerouteFunctions[channel](0xB0 + channel, 7, v) == 0) return;
    }
    if (!_MIDI_Funcs || !_MIDI_Funcs->ControlChange) return;
    int v = volume * user;
    // The total is folded in only when the driver has no SetVolume of its own; with one, it would
    // be applied twice.
    if (!_MIDI_Funcs->SetVolume) v = v * _MIDI_TotalVolume / 255;
    _MIDI_Funcs->ControlChange(channel, 7, v >> 8);
}

static void _MIDI_SendChannelVolumes(void)
{
    for (int ch = 0; ch < MIDI_MAX_CHANNELS; ch++) _MIDI_SetChannelVolume(ch, _MIDI_ChannelVolume[ch]);
}

// ---- contexts ----

static void savetiming(songcontext *c) { c->timing = T; }
static void restoretiming(const songcontext *c) { T = c->timing; }

// ---- track reset ----

static void _MIDI_ResetTracks(void)
{
    // Rewinds the clock and every track to the start. The flags found by prescantrack decide which
    // tracks take part, so a track excluded at load stays silent here too.
    resettiming();
    _MIDI_ActiveTracks = 0;
    for (int i = 0; i < _MIDI_NumTracks; i++) {
        track *t = &_MIDI_TrackPtr[i];
        t->pos = t->start;
        t->RunningStatus = 0;
        t->currentcontext = 0;
        t->active = t->EMIDI_IncludeTrack;
        // A count of 0 makes a loop end that comes before any loop start do nothing, whatever
        // position an earlier pass left in the slot.
        t->context[0].loopcount = 0;
        t->context[0].loopstart = t->start;
        if (t->active) _MIDI_ActiveTracks++;
        t->delay = 0;
        uint32_t d;
        // The first delta time is read here, so both tickpass and MIDI_LoadTimbres can begin
        // directly with an event.
        if (readvlq(t, &d)) t->delay = (int32_t)(d & 0x0FFFFFFF);
        else endtrack(t);
    }
}

// ---- events ----

static void _MIDI_SysEx(track *t)
{
    uint32_t length;
    // The length comes from the song, so it is checked against the rest of the track before
    // anything is copied.
    if (!readvlq(t, &length) || (size_t)(t->end - t->pos) < length) {
        endtrack(t);
        return;
    }
    if (_MIDI_Funcs && _MIDI_Funcs->SysEx && _MIDI_SongLoaded && length < 0x10000) {
        uint8_t *msg = static_cast<uint8_t *>(std::malloc(length + 1));
        if (msg) {
            // The file's length does not count the leading 0xF0, so the byte is put back in front
            // for the driver. The 11-byte reset message therefore has a file length of 10.
            msg[0] = 0xF0;
            std::memcpy(msg + 1, t->pos, length);
            bool gsreset = length + 1 == sizeof(_GSResetSysex) && std::memcmp(msg, _GSResetSysex, sizeof(_GSResetSysex)) == 0;
            if (!gsreset) _MIDI_Funcs->SysEx(msg, (int)length + 1);
            std::free(msg);
        }
    }
    // The position moves on even when the message was too long, dropped or could not be allocated;
    // otherwise its data would be read as events.
    t->pos += length;
}

static void _MIDI_MetaEvent(track *t)
{
    uint8_t type;
    uint32_t length;
    if (!getbyte(t, &type) || !readvlq(t, &length) || (size_t)(t->end - t->pos) < length) {
        endtrack(t);
        return;
    }
    const uint8_t *data = t->pos;
    switch (type) {
    case 0x51:
        // While a song loads it is not yet marked as loaded, so prescantrack passes tempo events
        // without effect and measures at the default tempo. Time signatures do count there.
        if (length >= 3 && _MIDI_SongLoaded) {
            uint32_t us = ((uint32_t)data[0] << 16) | (data[1] << 8) | data[2];
            // The event gives microseconds per quarter note: 500000 makes 60000000 / 500000 = 120
            // beats a minute. Zero is replaced by 1 to avoid a division by zero.
            MIDI_SetTempo((int)(60000000 / (us ? us : 1)));
        }
        break;
    case 0x58:
        if (length >= 2) timesignature(data[0], data[1]);
        break;
    case 0x2F:
        endtrack(t);
        // Leaves without adding the length, because endtrack has already put pos at the end and
        // the addition would carry it past.
        return;
    default:
        break;
    }
    t->pos += length;
}

// Returns 1 when the track jumped (context switch or loop end).
static int _MIDI_InterpretControllerInfo(track *t, bool &timeset, int channel, int c1, int c2)
{
    switch (c1) {
    case 7:
        // A track that uses controller 113 sets its volume through that one alone, so its ordinary
        // volume messages are ignored. Controller 112 does the same for program changes.
        if (!t->EMIDI_VolumeChange) _MIDI_SetChannelVolume(channel, c2);
        return 0;
    // These three did their work in prescantrack and are swallowed so the driver does not see
    // them.
    case 110:
    case 111:
    case 114:
        return 0;
    case 126: {
        // Controller 126 carries one byte more than a normal control change. It has to be
        // consumed, or it would be taken for the next delta time.
        uint8_t extra;
        if (!getbyte(t, &extra)) endtrack(t);
        return 0;
    }
    case 112:
        // Sent as it stands, without MIDI_PatchMap.
        if (t->EMIDI_ProgramChange && _MIDI_Funcs && _MIDI_Funcs->ProgramChange)
            _MIDI_Funcs->ProgramChange(channel, c2 & 0x7F);
        return 0;
    case 113:
        if (t->EMIDI_VolumeChange) _MIDI_SetChannelVolume(channel, c2);
        return 0;
    case 115:
        // A track jumps only to a slot that controller 114 filled, recognised by a position that
        // is not null, and not to the context it is already in.
        if (_MIDI_Context >= 0 && _MIDI_Context < NUM_CONTEXTS && _MIDI_Context != t->currentcontext &&
            t->context[_MIDI_Context].pos) {
            songcontext *c = &t->context[_MIDI_Context];
            t->currentcontext = (int16_t)_MIDI_Context;
            t->pos = c->pos;
            t->context[0].loopstart = c->loopstart;
            t->context[0].loopcount = c->loopcount;
            t->RunningStatus = c->RunningStatus;
            // Several tracks may switch within one tick. The first to do so restores the song
            // clock, and the flag keeps the others from setting it again.
            if (!timeset) {
                restoretiming(c);
                timeset = true;
            }
            return 1;
        }
        return 0;
    case 116:
    case 118: {
        // Controllers 116 and 117 loop the track that holds them; 118 and 119 loop all tracks
        // together.
        int first = c1 == 116 ? (int)(t - _MIDI_TrackPtr) : 0;
        int last = c1 == 116 ? first + 1 : _MIDI_NumTracks;
        for (int i = first; i < last; i++) {
            track *u = &_MIDI_TrackPtr[i];
            songcontext *c = &u->context[0];
            c->loopcount = (int16_t)(c2 == 0 ? -1 : c2);
            // For the issuing track this is the byte after the controller, where its next delta
            // time stands. The other tracks stand at an event whose delay has already been read,
            // which is why delay is saved as well.
            c->pos = u->pos;
            c->loopstart = u->pos;
            c->RunningStatus = u->RunningStatus;
            c->delay = u->delay;
            c->active = u->active;
            savetiming(c);
        }
        return 0;
    }
    case 117:
    case 119: {
        // The end takes effect only with value 127 and while this track has a loop running. After
        // the last jump the count is 0 and play runs on past the end.
        if (c2 != 127 || !t->context[0].loopstart || t->context[0].loopcount == 0) return 0;
        int first = c1 == 117 ? (int)(t - _MIDI_TrackPtr) : 0;
        int last = c1 == 117 ? first + 1 : _MIDI_NumTracks;
        if (t->context[0].timing.position == T.position) {
            // A loop around no time at all would replay itself without end inside one tick: it is played once, as
            // if its count had run out.
            for (int i = first; i < last; i++) _MIDI_TrackPtr[i].context[0].loopcount = 0;
            return 0;
        }
        for (int i = first; i < last; i++) {
            track *u = &_MIDI_TrackPtr[i];
            songcontext *c = &u->context[0];
            // In a loop over all tracks, those without a running loop of their own keep their
            // place.
            if (!c->loopstart || c->loopcount == 0) continue;
            // The endless value -1 is left untouched; counting it down would turn it into an
            // ordinary number.
            if (c->loopcount != -1) c->loopcount--;
            u->pos = c->pos;
            u->RunningStatus = c->RunningStatus;
            // The issuing track gets a new delay straight after the jump, when tickpass reads the
            // delta time at the restored position. For the other tracks this value counts.
            u->delay = c->delay;
            u->active = c->active;
            if (!timeset) {
                restoretiming(c);
                timeset = true;
            }
        }
        // Restoring the active flags can bring back tracks that had ended since the loop start, so
        // the count is taken afresh.
        _MIDI_ActiveTracks = 0;
        for (int i = 0; i < _MIDI_NumTracks; i++)
            if (_MIDI_TrackPtr[i].active) _MIDI_ActiveTracks++;
        return 1;
    }
    default:
        if (_MIDI_Funcs && _MIDI_Funcs->ControlChange) _MIDI_Funcs->ControlChange(channel, c1, c2);
        return 0;
    }
}

// Reads and performs one event of the track. `notes` false is the silent walk of a seek: no note events, and
// program changes without the patch map. Returns 1 when the track jumped.
static int playevent(track *t, bool &timeset, bool notes)
{
    uint8_t event;
    if (!getbyte(t, &event)) {
        endtrack(t);
        return 0;
    }
    if (event == 0xF0 || event == 0xF7) {
        _MIDI_SysEx(t);
        return 0;
    }
    if (event == 0xFF) {
        _MIDI_MetaEvent(t);
        return 0;
    }
    // These status bytes are passed over without reading data.
    if (event > 0xF0) return 0;

    int status = event;
    int data[2] = {0, 0};
    int have = 0;
    if (!(event & 0x80)) {
        // A data byte under the running status.
        status = t->RunningStatus;
        // The byte just read is already the first data byte, so one fewer is read below. Without a
        // valid earlier status it is dropped.
        data[have++] = event;
        if (!(status & 0x80)) return 0;
    } else {
        t->RunningStatus = (int16_t)event;
    }
    int command = (status >> 4) & 0xF;
    int channel = status & 0xF;
    int needed = _MIDI_CommandLengths[command];
    while (have < needed) {
        uint8_t b;
        if (!getbyte(t, &b)) {
            endtrack(t);
            return 0;
        }
        data[have++] = b;
    }
    int c1 = data[0] & 0x7F, c2 = data[1] & 0x7F;
    // A seek skips note events before anyone sees them, a reroute function too (it could sound them). Pitch
    // bend and channel aftertouch are channel state and still go through.
    const bool noteevent = command == 0x8 || command == 0x9 || command == 0xA;
    if (noteevent && !notes) return 0;
    // A result of 0 ends the event here, before the driver or the controller handling below sees
    // it.
    if (_MIDI_RerouteFunctions[channel] && _MIDI_RerouteFunctions[channel](status, c1, c2) == 0) return 0;
    midifuncs *f = _MIDI_Funcs;
    switch (command) {
    case 0x8:
        if (f && f->NoteOff) f->NoteOff(channel, c1, c2);
        break;
    case 0x9:
        if (f && f->NoteOn) f->NoteOn(channel, c1, c2);
        break;
    case 0xA:
        if (f && f->PolyAftertouch) f->PolyAftertouch(channel, c1, c2);
        break;
    case 0xB:
        // Only control changes can make a track jump, so this is the one path that returns
        // anything but 0.
        return _MIDI_InterpretControllerInfo(t, timeset, channel, c1, c2);
    case 0xC:
        if (!t->EMIDI_ProgramChange && f && f->ProgramChange) f->ProgramChange(channel, notes ? MIDI_PatchMap[c1] : c1);
        break;
    case 0xD:
        if (f && f->ChannelAftertouch) f->ChannelAftertouch(channel, c1);
        break;
    case 0xE:
        if (f && f->PitchBend) f->PitchBend(channel, c1, c2);
        break;
    default:
        break;
    }
    return 0;
}

// One timer tick over every track. Returns 0, 1 when a track jumped, 2 when every track ended (tracks reset;
// without looping the song is left inactive).
static int tickpass(bool notes)
{
    bool timeset = false;
    int result = 0;
    bool restarted = false;
    for (int i = 0; i < _MIDI_NumTracks; i++) {
        track *t = &_MIDI_TrackPtr[i];
        int events = 0;
        // Handles every event due in this tick, since a delta time of 0 leaves the delay at 0.
        // With a delay of 3, three passes count it down and the fourth plays the event.
        while (t->active && t->delay <= 0) {
            if (++events > MAX_EVENTS_PER_TICK) {
                endtrack(t);
                break;
            }
            if (playevent(t, timeset, notes)) result = 1;
            // After a jump, too, pos stands before a delta time, so the same read serves both
            // cases.
            if (t->active) readdelay(t);
        }
        if (t->active) t->delay--;
        // Checked after each track, because any of them may be the one that ends last.
        if (_MIDI_ActiveTracks <= 0) {
            _MIDI_ResetTracks();
            // A song whose tracks all end at once would restart for ever within one tick: once is enough.
            if (_MIDI_Loop && !restarted) {
                restarted = true;
                // The loop's increment makes this 0, so the repeat starts in the same tick and
                // leaves no gap.
                i = -1;
                continue;
            }
            if (!_MIDI_Loop) _MIDI_SongActive = 0;
            return 2;
        }
    }
    // The clock moves after all tracks have played, so events in one pass see the same position
    // unless one of them resets or restores it.
    advance(1);
    return restarted ? 2 : result;
}

void _MIDI_ServiceRoutine(void)
{
    // Pausing leaves the driver's playback running and only clears the flag, so calls may still
    // come in while nothing is to be played.
    if (!_MIDI_SongActive || !_MIDI_TrackPtr) return;
    tickpass(true);
}

static int _MIDI_ProcessNextTick(void) { return tickpass(false); }

// ---- loading ----

// Walks one track on its own: applies the load-time controllers and measures where it ends.
static void prescantrack(track *t)
{
    // Each track is walked from a fresh clock and straight through, without following loops or
    // context switches. A whole delta time is added at once instead of tick by tick.
    resettiming();
    _MIDI_ActiveTracks = 0;
    // Loading forgets the chosen context, so MIDI_SetContext has to be called after MIDI_PlaySong.
    _MIDI_Context = -1;
    t->RunningStatus = 0;
    t->active = 1;
    // Only this track counts during the walk; endtrack brings the number back to 0.
    _MIDI_ActiveTracks = 1;
    t->EMIDI_IncludeTrack = 1;
    t->EMIDI_ProgramChange = 0;
    t->EMIDI_VolumeChange = 0;
    std::memset(t->context, 0, sizeof(t->context));
    t->pos = t->start;
    bool seen110 = false;

    uint32_t delay;
    if (!readvlq(t, &delay)) endtrack(t);
    while (t->active) {
        advance(delay);
        uint8_t event;
        if (!getbyte(t, &event)) {
            endtrack(t);
            break;
        }
        if (event == 0xF0 || event == 0xF7) {
            uint32_t length;
            if (!readvlq(t, &length) || !skip(t, length)) endtrack(t);
        } else if (event == 0xFF) {
            _MIDI_MetaEvent(t);
        } else if (event <= 0xF0 || !(event & 0x80)) {
            int status = event;
            int data[2] = {0, 0};
            int have = 0;
            if (!(event & 0x80)) {
                status = t->RunningStatus;
                data[have++] = event;
            } else {
                t->RunningStatus = (int16_t)event;
            }
            if (status & 0x80) {
                int command = (status >> 4) & 0xF;
                int needed = _MIDI_CommandLengths[command];
                bool ok = true;
                while (have < needed) {
                    uint8_t b;
                    if (!getbyte(t, &b)) {
                        ok = false;
                        break;
                    }
                    data[have++] = b;
                }
                if (!ok) {
                    endtrack(t);
                    break;
                }
                if (command == 0xB) {
                    int c1 = data[0] & 0x7F, c2 = data[1] & 0x7F;
                    songcontext *c0 = &t->context[0];
                    switch (c1) {
                    case 110:
                        // The first 110 that does not match excludes the track, and a later match
                        // brings it back. With personality 0, the values 1 then 0 include it; 0
                        // then 1 also do, because seen110 stops the second from excluding it.
                        if (c2 == 127 || c2 == MUSIC_ExtMidiPersonality) t->EMIDI_IncludeTrack = 1;
                        else if (!seen110) t->EMIDI_IncludeTrack = 0;
                        seen110 = true;
                        break;
                    case 111:
                        if (c2 == 127 || c2 == MUSIC_ExtMidiPersonality) t->EMIDI_IncludeTrack = 0;
                        break;
                    case 112: t->EMIDI_ProgramChange = 1; break;
                    case 113: t->EMIDI_VolumeChange = 1; break;
                    case 114:
                        // Slot 0 belongs to loops, so only 1 to 6 can be named.
                        if (c2 >= 1 && c2 <= 6) {
                            songcontext *c = &t->context[c2];
                            c->pos = t->pos;
                            // A context placed inside a loop takes the loop's start and count with
                            // it, so they are known after a switch into it.
                            c->loopstart = c0->loopstart;
                            c->loopcount = c0->loopcount;
                            c->RunningStatus = t->RunningStatus;
                            savetiming(c);
                        }
                        break;
                    case 116:
                    case 118:
                        c0->loopcount = (int16_t)(c2 == 0 ? -1 : c2);
                        c0->pos = t->pos;
                        c0->loopstart = t->pos;
                        c0->RunningStatus = t->RunningStatus;
                        savetiming(c0);
                        break;
                    case 117:
                    case 119:
                        if (c2 == 127) {
                            // Past the loop end the loop is over, so contexts placed later do not
                            // inherit it.
                            c0->loopstart = nullptr;
                            c0->loopcount = 0;
                        }
                        break;
                    case 126: {
                        uint8_t extra;
                        if (!getbyte(t, &extra)) endtrack(t);
                        break;
                    }
                    default: break;
                    }
                }
            }
        }
        if (!t->active) break;
        if (!readvlq(t, &delay)) endtrack(t);
    }

    // The longest track sets the length of the song. Time and measure position are compared
    // separately.
    if (T.time > _MIDI_TotalTime) _MIDI_TotalTime = T.time;
    if (measurebeattick(T.measure, T.beat, T.tick) >
        measurebeattick(_MIDI_TotalMeasures, _MIDI_TotalBeats, (int32_t)_MIDI_TotalTicks)) {
        _MIDI_TotalMeasures = T.measure;
        _MIDI_TotalBeats = T.beat;
        _MIDI_TotalTicks = (uint32_t)T.tick;
    }
}

static void freetracks(void)
{
    std::free(_MIDI_TrackPtr);
    _MIDI_TrackPtr = nullptr;
    _MIDI_NumTracks = 0;
    _MIDI_TrackMemSize = 0;
}

int MIDI_PlaySong(const unsigned char *song, uint32_t length, int loopflag)
{
    // The old song must be gone first: its tracks are still in use by the service routine and
    // would otherwise be lost when the pointer is replaced.
    if (_MIDI_SongLoaded) MIDI_StopSong();
    _MIDI_Loop = loopflag;
    if (!_MIDI_Funcs) return MIDI_NullMidiModule;
    // 14 bytes are the chunk name, its size and the three 16-bit header fields, all read below
    // without further checks.
    if (!song || length < 14 || std::memcmp(song, "MThd", 4) != 0) return MIDI_InvalidMidiFile;

    // Held in 64 bits so that sums with lengths from the file cannot wrap and slip past the bounds
    // checks.
    uint64_t headersize = rdbe32(song + 4);
    int format = (int)rdbe16(song + 8);
    int numtracks = (int)rdbe16(song + 10);
    int division = (int)rdbe16(song + 12);
    if (format >= 2) return MIDI_UnknownMidiFormat;
    if (numtracks == 0) return MIDI_NoTracks;
    // Ticks per quarter note of 0 (or the SMPTE form, top bit set) cannot time anything.
    if (division == 0 || (division & 0x8000)) return MIDI_UnknownMidiFormat;

    track *tracks = static_cast<track *>(std::calloc((size_t)numtracks, sizeof(track)));
    if (!tracks) return MIDI_NoMemory;
    // The first track is found through the stated header size, so a header longer than 6 bytes is
    // stepped over.
    uint64_t chunk = 8 + headersize;
    for (int i = 0; i < numtracks; i++) {
        if (chunk + 8 > length || std::memcmp(song + chunk, "MTrk", 4) != 0) {
            std::free(tracks);
            return MIDI_InvalidTrack;
        }
        uint64_t tracklength = rdbe32(song + chunk + 4);
        uint64_t start = chunk + 8;
        // The whole chunk must lie in the buffer; this is what makes the end pointer a valid limit
        // for every later read.
        if (start + tracklength > length) {
            std::free(tracks);
            return MIDI_InvalidTrack;
        }
        tracks[i].start = song + start;
        tracks[i].end = song + start + tracklength;
        tracks[i].EMIDI_IncludeTrack = 1;
        chunk = start + tracklength;
    }

    _MIDI_TrackPtr = tracks;
    _MIDI_NumTracks = numtracks;
    _MIDI_TrackMemSize = numtracks * (int)sizeof(track);
    _MIDI_Division = division;
    if (_MIDI_Funcs->GetVolume) _MIDI_TotalVolume = _MIDI_Funcs->GetVolume();

    _MIDI_ResetTracks();
    _MIDI_TotalTime = 0;
    _MIDI_TotalTicks = 0;
    _MIDI_TotalBeats = 0;
    _MIDI_TotalMeasures = 0;
    // The length is measured at the default tempo with this song's division, not whatever the last song left.
    int64_t persecond = (int64_t)MIDI_DefaultTempo * division / 60;
    // With division 96 there are 120 * 96 / 60 = 192 ticks a second, so a tick lasts 65536 / 192 =
    // 341 in 16.16. This must come before the scans, which use it to measure time.
    T.FPSecondsPerTick = persecond < 1 ? 65536 : persecond > 65536 ? 1 : (int32_t)(65536 / persecond);
    for (int i = 0; i < numtracks; i++) prescantrack(&tracks[i]);

    // The scans leave each track at its end and mark all as active, so they are rewound before the
    // timbres are read.
    _MIDI_ResetTracks();
    if (_MIDI_Funcs->LoadPatch) MIDI_LoadTimbres();
    _MIDI_ResetTracks();
    if (!Reset) MIDI_Reset();
    Reset = 0;
    // Needs _MIDI_Division of the new song, because both the driver's tempo and the seconds per
    // tick depend on it.
    MIDI_SetTempo(MIDI_DefaultTempo);
    if (SoundDriver_MIDI_StartPlayback(_MIDI_ServiceRoutine) != 0) {
        freetracks();
        return MIDI_DPMI_Error;
    }
    // Set only after the driver has accepted the routine. Until then a call to it returns at once,
    // and a failed start leaves no song behind.
    _MIDI_SongLoaded = 1;
    _MIDI_SongActive = 1;
    return MIDI_Ok;
}

void MIDI_StopSong(void)
{
    if (!_MIDI_SongLoaded) return;
    // The driver is halted before the tracks are freed, since the service routine walks them.
    SoundDriver_MIDI_HaltPlayback();
    _MIDI_SongActive = 0;
    _MIDI_SongLoaded = 0;
    MIDI_Reset();
    _MIDI_ResetTracks();
    if (_MIDI_Funcs && _MIDI_Funcs->ReleasePatches) _MIDI_Funcs->ReleasePatches();
    freetracks();
    _MIDI_TotalTime = 0;
    _MIDI_TotalTicks = 0;
    _MIDI_TotalBeats = 0;
    _MIDI_TotalMeasures = 0;
}

// ---- play state ----

void MIDI_PauseSong(void)
{
    if (!_MIDI_SongLoaded) return;
    _MIDI_SongActive = 0;
    MIDI_AllNotesOff();
}

void MIDI_ContinueSong(void)
{
    if (_MIDI_SongLoaded) _MIDI_SongActive = 1;
}

int MIDI_SongPlaying(void) { return _MIDI_SongActive; }
void MIDI_SetLoopFlag(int loopflag) { _MIDI_Loop = loopflag; }

int MIDI_AllNotesOff(void)
{
    lock();
    for (int ch = 0; ch < MIDI_MAX_CHANNELS; ch++) {
        // The pedals, 64 and 66, are released first because held notes can outlast the
        // all-notes-off message 123. Message 120 then silences what still sounds.
        _MIDI_SendControlChange(ch, 64, 0);
        _MIDI_SendControlChange(ch, 66, 0);
        _MIDI_SendControlChange(ch, 123, 0);
        _MIDI_SendControlChange(ch, 120, 0);
    }
    unlock();
    return 0;
}

int MIDI_Reset(void)
{
    MIDI_AllNotesOff();
    const bool settle = mididevice();
    // Waits before the lock is taken, so this pause does not hold the driver up.
    if (settle) MIDI_ResetSleep(MIDI_ResetWait);
    lock();
    for (int ch = 0; ch < MIDI_MAX_CHANNELS; ch++) {
        _MIDI_SendControlChange(ch, 121, 0);
        // Controllers 100 and 101 select the pitch bend range, and 6 and 38 then set it to 2
        // semitones and 0 cents; the selection has to come first.
        _MIDI_SendControlChange(ch, 100, 0);
        _MIDI_SendControlChange(ch, 101, 0);
        _MIDI_SendControlChange(ch, 6, 2);
        _MIDI_SendControlChange(ch, 38, 0);
        // Only recorded here; _MIDI_SendChannelVolumes sends it with the scaling applied once the
        // other settings are out.
        _MIDI_ChannelVolume[ch] = GENMIDI_DefaultVolume;
        _MIDI_SendControlChange(ch, 10, 64);
        _MIDI_SendControlChange(ch, 91, 40);
        _MIDI_SendControlChange(ch, 93, 0);
        // The bank is chosen before the program change below, which is the message that makes it
        // take effect.
        _MIDI_SendControlChange(ch, 0, 0);
        _MIDI_SendControlChange(ch, 32, 0);
        bool consumed = _MIDI_RerouteFunctions[ch] && _MIDI_RerouteFunctions[ch](0xC0 + ch, 0, 0) == 0;
        if (!consumed && _MIDI_Funcs && _MIDI_Funcs->ProgramChange) _MIDI_Funcs->ProgramChange(ch, 0);
    }
    if (_MIDI_Funcs && _MIDI_Funcs->SysEx) {
        _MIDI_Funcs->SysEx(_GSResetSysex, (int)sizeof(_GSResetSysex));
        if (settle) MIDI_ResetSleep(MIDI_ResetWait);
    }
    _MIDI_SendChannelVolumes();
    unlock();
    Reset = 1;
    return 0;
}

// ---- volume ----

int MIDI_SetVolume(int volume)
{
    if (!_MIDI_Funcs) return 1;
    _MIDI_TotalVolume = std::clamp(volume, 0, 255);
    lock();
    // Without a volume control in the driver, the total is part of each channel's volume, so all
    // channels are sent again.
    if (!_MIDI_Funcs->SetVolume) {
        _MIDI_SendChannelVolumes();
    } else {
        _MIDI_Funcs->SetVolume(_MIDI_TotalVolume);
        for (int ch = 0; ch < MIDI_MAX_CHANNELS; ch++)
            if (_MIDI_RerouteFunctions[ch]) _MIDI_SetChannelVolume(ch, _MIDI_ChannelVolume[ch]);
    }
    unlock();
    return 0;
}

int MIDI_GetVolume(void)
{
    if (!_MIDI_Funcs) return 1;
    lock();
    int volume = _MIDI_Funcs->GetVolume ? _MIDI_Funcs->GetVolume() : _MIDI_TotalVolume;
    unlock();
    return volume;
}

void MIDI_SetUserChannelVolume(int channel, int volume)
{
    if (channel < 1 || channel > MIDI_MAX_CHANNELS) return;
    channel--;
    // With 128, a channel volume of 100 becomes 100 * 128 >> 8 = 50 at full total volume.
    _MIDI_UserChannelVolume[channel] = std::clamp(volume, 0, 256);
    lock();
    _MIDI_SetChannelVolume(channel, _MIDI_ChannelVolume[channel]);
    unlock();
}

void MIDI_ResetUserChannelVolume(void)
{
    for (int ch = 0; ch < MIDI_MAX_CHANNELS; ch++) _MIDI_UserChannelVolume[ch] = 256;
    lock();
    _MIDI_SendChannelVolumes();
    unlock();
}

void MIDI_RerouteMidiChannel(int channel, MIDI_RerouteFunc function)
{
    if (channel < 1 || channel > MIDI_MAX_CHANNELS) return;
    // A null function sends the channel straight to the driver again.
    _MIDI_RerouteFunctions[channel - 1] = function;
}

void MIDI_SetMidiFuncs(midifuncs *funcs) { _MIDI_Funcs = funcs; }

void MIDI_SetContext(int context)
{
    // Context 0 cannot be chosen, since that slot is the loop store; a value out of range leaves
    // the current choice in place.
    if (context > 0 && context < NUM_CONTEXTS) _MIDI_Context = context;
}

int MIDI_GetContext(void) { return _MIDI_Context; }

// ---- tempo and position ----

void MIDI_SetTempo(int tempo)
{
    // At least one tick a second: the seconds per tick divide by it.
    if (tempo < 1) tempo = 1;
    MIDI_Tempo = tempo;
    SoundDriver_MIDI_SetTempo(tempo, _MIDI_Division);
    int64_t persecond = (int64_t)tempo * _MIDI_Division / 60;
    if (persecond < 1) persecond = 1;
    // Never 0 either: time-based seeking waits for the song time to move.
    T.FPSecondsPerTick = persecond > 65536 ? 1 : (int32_t)(65536 / persecond);
}

int MIDI_GetTempo(void) { return MIDI_Tempo; }

void MIDI_GetSongPosition(songposition *pos)
{
    pos->tickposition = T.position;
    pos->milliseconds = milliseconds(T.time);
    pos->measure = T.measure;
    pos->beat = (uint32_t)T.beat;
    pos->tick = (uint32_t)T.tick;
}

void MIDI_GetSongLength(songposition *pos)
{
    // The scan keeps no total tick count, so this field is 0. The other fields hold the length as
    // measured at the default tempo.
    pos->tickposition = 0;
    pos->milliseconds = milliseconds(_MIDI_TotalTime);
    pos->measure = _MIDI_TotalMeasures;
    pos->beat = (uint32_t)_MIDI_TotalBeats;
    pos->tick = _MIDI_TotalTicks;
}

// Runs silent ticks until reached(); a jump stops the walk where it is. The song ends up active, unless it ran
// off its end without looping.
template <typename Reached, typename Before> static void seek(Reached reached, Before before)
{
    if (!_MIDI_SongLoaded) return;
    // Pausing first keeps the service routine from advancing the tracks while they are walked
    // here, and silences held notes.
    MIDI_PauseSong();
    // Tracks can only be walked forward, so a target behind the current position means starting
    // again from the beginning with the channels reset.
    if (before()) {
        lock();
        _MIDI_ResetTracks();
        unlock();
        MIDI_Reset();
    }
    lock();
    while (!reached()) {
        int r = _MIDI_ProcessNextTick();
        // After a jump the clock may have gone back, and waiting for the target could repeat an
        // endless loop for ever.
        if (r == 1) break;
        if (r == 2) {
            // The tracks are back at the start. A target past the end of a looping song is never reached, so
            // the walk stops there too.
            if (!_MIDI_Loop) {
                _MIDI_SongActive = 0;
                unlock();
                return;
            }
            break;
        }
    }
    unlock();
    MIDI_SetVolume(_MIDI_TotalVolume);
    _MIDI_SongActive = 1;
}

void MIDI_SetSongTick(uint32_t positionInTicks)
{
    // The first function tells when to stop, the second whether to rewind first. A target equal to
    // the present position needs neither and runs no ticks.
    seek([&] { return T.position >= positionInTicks; }, [&] { return positionInTicks < T.position; });
}

void MIDI_SetSongTime(uint32_t ms)
{
    // Converted in two parts to stay within 32 bits: 1500 ms gives 500 * 65536 / 1000 = 32768 plus
    // 65536, or 98304. The walk stops at the first tick at or past it.
    uint32_t target = ((ms % 1000) * 65536) / 1000 + (ms / 1000) * 65536;
    seek([&] { return T.time >= target; }, [&] { return target < T.time; });
}

void MIDI_SetSongPosition(int measure, int beat, int tick)
{
    uint64_t target = measurebeattick((uint32_t)measure, beat, tick);
    seek([&] { return measurebeattick(T.measure, T.beat, T.tick) >= target; },
         [&] { return target < measurebeattick(T.measure, T.beat, T.tick); });
}

// ---- timbres ----

void MIDI_LoadTimbres(void)
{
    if (!_MIDI_Funcs || !_MIDI_Funcs->LoadPatch) return;
    // Reads on from where _MIDI_ResetTracks left each track, just past the first delta time, and
    // looks only for instruments; no event is played.
    for (int i = 0; i < _MIDI_NumTracks; i++) {
        track *t = &_MIDI_TrackPtr[i];
        int runningstatus = 0;
        bool done = false;
        while (!done && t->pos < t->end) {
            uint8_t event;
            if (!getbyte(t, &event)) break;
            if (event == 0xF0 || event == 0xF7) {
                uint32_t length;
                if (!readvlq(t, &length) || !skip(t, length)) break;
            } else if (event == 0xFF) {
                uint8_t type;
                uint32_t length;
                if (!getbyte(t, &type) || !readvlq(t, &length) || !skip(t, length)) break;
                // Events after the end-of-track mark are not played, so their instruments are not
                // loaded either.
                if (type == 0x2F) done = true;
            } else if (event > 0xF0) {
                // no data
            } else {
                int status = event, data[2] = {0, 0}, have = 0;
                if (!(event & 0x80)) {
                    status = runningstatus;
                    data[have++] = event;
                } else {
                    runningstatus = event;
                }
                int needed = _MIDI_CommandLengths[(status >> 4) & 0xF];
                bool ok = true;
                while (have < needed) {
                    uint8_t b;
                    if (!getbyte(t, &b)) {
                        ok = false;
                        break;
                    }
                    data[have++] = b;
                }
                if (!ok) break;
                int command = (status >> 4) & 0xF, channel = status & 0xF;
                int c1 = data[0] & 0x7F, c2 = data[1] & 0x7F;
                // Programs load as 0 to 127. Notes on channel index 9, the percussion channel,
                // load as 128 plus the note, so note 36 asks for patch 164.
                if (command == 0xC) _MIDI_Funcs->LoadPatch(c1);
                else if (command == 0x9 && channel == 9) _MIDI_Funcs->LoadPatch(c1 + 128);
                else if (command == 0xB && c1 == 112) _MIDI_Funcs->LoadPatch(c2);
                else if (command == 0xB && c1 == 126) {
                    uint8_t extra;
                    if (!getbyte(t, &extra)) break;
                }
            }
            if (done) break;
            uint32_t d;
            if (!readvlq(t, &d)) break;
        }
    }
    // The search used up the track positions, so they are rewound for playback.
    _MIDI_ResetTracks();
}
