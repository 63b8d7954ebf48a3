// A small composer for the sample music: themed loops of a few synthesized instruments, as a score, as PCM
// and as Ogg Vorbis or MIDI.
#pragma once

#include <cstdint>
#include <vector>

namespace composer {

enum Instrument : uint8_t {
    Pluck,     // a plucked string with a bright attack that dies away
    Pad,       // a soft sustained chord with slow attack and release
    Bass,      // a round low string
    Flute,     // a breathy lead with delayed vibrato
    Bell,      // a temple bell with inharmonic partials
    Taiko,     // a big low drum with a falling pitch
    HandDrum,  // a small tuned hand drum
    Block,     // a wooden block
    Shaker,    // a short burst of high noise
    NumInstruments
};

enum Mode : uint8_t {
    Ionian,
    Dorian,
    Phrygian,
    Lydian,
    Mixolydian,
    Aeolian,
    PhrygianDominant,
    InScale,
    YoScale,
    Hirajoshi,
    MinorPentatonic,
    NumModes
};

// One note of a score: its start and length in ticks, MIDI key, velocity 1..127 and pan -100 (left)..100 (right).
struct Note {
    int32_t tick, length;
    uint8_t instrument, key, velocity;
    int8_t pan;
};

// A loop of whole bars: the note after the last bar is the first one again.
struct Score {
    int bpm, beatsperbar, stepsperbeat, bars;
    std::vector<Note> notes;
};

constexpr int TicksPerStep = 8;
inline int32_t scoreticks(const Score &s) { return s.bars * s.beatsperbar * s.stepsperbeat * TicksPerStep; }
// Frames of one pass of the loop at a sample rate (whole bars, rounded to a frame).
int64_t loopframes(const Score &s, int rate);

// What a piece is made of: its tempo, metre, mode and instruments. Drum patterns give one character per step of a
// bar ('X' accent, 'x' normal, '.' nothing); the last bar of every four adds a fill.
struct Theme {
    const char *name;
    int bpm, beatsperbar, stepsperbeat, bars;
    int root;  // MIDI key of the tonic
    Mode mode;
    int8_t chords[8];      // the scale degree each bar's chord is built on, repeated over the bars
    Instrument lead;       // the tune
    int8_t leadoctave;     // octaves above the root for the tune
    uint8_t density;       // percent of the steps that start a note of the tune
    int8_t counter;        // the instrument of the arpeggio under the tune, or -1
    uint8_t counterrate;   // steps between the arpeggio's notes
    uint8_t bassstyle;     // 0 none, 1 a drone per bar, 2 root and fifth, 3 driving
    uint8_t padlevel;      // 0..100
    uint8_t belllevel;     // 0..100: bells on the bar's first beat now and then
    const char *drums[4];  // taiko, hand drum, block, shaker
    uint8_t reverb;        // 0..100
    uint32_t seed;
};

// The scale of a mode as semitone steps above the tonic (5 or 7 of them).
const std::vector<int> &modesteps(Mode m);

// Writes a theme's score: the same theme and variation give the same score.
Score compose(const Theme &t, uint32_t variation = 0);

// Renders one pass of the loop as stereo PCM in -1..1, with every tail that passes the end wrapped to the start,
// so the loop joins without a seam; no DC offset; peaks near 0.8.
std::vector<std::vector<float>> render(const Score &s, int rate, int reverb);

// The loop as Ogg Vorbis (fixed stream serial number, so the bytes repeat from run to run).
std::vector<uint8_t> encodeogg(const std::vector<std::vector<float>> &pcm, int rate);

// The score as a Standard MIDI File (format 1): one track per instrument, drums on channel 10.
std::vector<uint8_t> scoremidi(const Score &s);

}  // namespace composer
