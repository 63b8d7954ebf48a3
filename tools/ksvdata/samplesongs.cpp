// The sample data set's music: a generated MIDI song for every song the levels name, and an Ogg Vorbis track.
#include "samplesongs.h"

#include <cmath>

#include "grpwriter.h"
#include "oggwriter.h"
#include "soundwriter.h"

using namespace fixtures;

const std::vector<std::string> SampleSongNames = {
    "theme.mid", "e1l01.mid", "e1l02.mid", "e1l03.mid", "e1l04.mid", "yokoha03.mid",
    "nippon34.mid", "execut11.mid", "sanai.mid", "kotec2.mid", "kotoki12.mid", "hoshia02.mid",
};

namespace {

struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 747796405u + 2891336453u) {}
    uint32_t next()
    {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return s;
    }
    int pick(int n) { return (int)(next() % (uint32_t)n); }
};

// Scales as semitone steps: pentatonic ones suit the setting, with a minor and a dorian for variety.
const int Scales[][7] = {
    {0, 2, 4, 7, 9, 12, 14},  // major pentatonic
    {0, 3, 5, 7, 10, 12, 15}, // minor pentatonic
    {0, 1, 5, 7, 8, 12, 13},  // in scale
    {0, 2, 3, 5, 7, 8, 10},   // natural minor
    {0, 2, 3, 5, 7, 9, 10},   // dorian
};
const uint8_t Leads[] = {73, 75, 77, 79, 107, 108, 80, 81, 11, 13};
const uint8_t Pads[] = {48, 49, 50, 52, 89, 90, 91, 95};
const uint8_t Basses[] = {32, 33, 34, 38, 39, 43};

void note(MidiTrack &t, uint32_t delta, int channel, int key, int velocity, uint32_t length)
{
    t.event(delta, {(uint8_t)(0x90 | channel), (uint8_t)key, (uint8_t)velocity});
    t.event(length, {(uint8_t)(0x80 | channel), (uint8_t)key, 0});
}

} // namespace

std::vector<uint8_t> samplesong(uint32_t seed)
{
    Rng r(seed + 1);
    const int division = 96;
    const int *scale = Scales[r.pick(5)];
    int root = 48 + r.pick(12);
    int bars = 8;
    uint32_t tempo = 400000 + (uint32_t)r.pick(8) * 40000; // microseconds per quarter

    MidiTrack conductor;
    conductor.tempo(0, tempo);
    conductor.timesig(0, 4, 2);
    conductor.end((uint32_t)(bars * 4 * division));

    // The tune: a motif of eight steps, varied in each bar.
    int motif[8];
    for (int &m : motif) m = r.pick(7);
    MidiTrack lead;
    lead.event(0, {0xC0, Leads[r.pick(10)]});
    lead.event(0, {0xB0, 7, 100});
    for (int bar = 0; bar < bars; bar++) {
        for (int step = 0; step < 8; step++) {
            int degree = (motif[step] + (bar % 4 == 3 ? step % 3 : bar % 2)) % 7;
            bool rest = r.pick(6) == 0;
            if (rest) {
                lead.event(division / 2, {0xB0, 1, 0}); // a rest keeps the time with a harmless controller
            } else {
                note(lead, 0, 0, root + 12 + scale[degree], 80 + r.pick(30), division / 2);
            }
        }
    }
    lead.end(0);

    MidiTrack pad;
    pad.event(0, {0xC1, Pads[r.pick(8)]});
    pad.event(0, {0xB1, 7, 70});
    const int chords[4] = {0, 3, 4, r.pick(2) ? 2 : 5};
    for (int bar = 0; bar < bars; bar++) {
        int d = chords[bar % 4];
        int k1 = root + scale[d], k2 = root + scale[(d + 2) % 7], k3 = root + scale[(d + 4) % 7];
        pad.event(0, {0x91, (uint8_t)k1, 60});
        pad.event(0, {0x91, (uint8_t)k2, 55});
        pad.event(0, {0x91, (uint8_t)k3, 55});
        pad.event((uint32_t)(4 * division), {0x81, (uint8_t)k1, 0});
        pad.event(0, {0x81, (uint8_t)k2, 0});
        pad.event(0, {0x81, (uint8_t)k3, 0});
    }
    pad.end(0);

    MidiTrack bass;
    bass.event(0, {0xC2, Basses[r.pick(6)]});
    for (int bar = 0; bar < bars; bar++) {
        int d = chords[bar % 4];
        for (int beat = 0; beat < 4; beat++) note(bass, 0, 2, root - 12 + scale[beat == 2 ? (d + 4) % 7 : d], 90, division);
    }
    bass.end(0);

    // Drums on channel 10: a kick on the beat, a hand drum off it.
    MidiTrack drums;
    for (int bar = 0; bar < bars; bar++)
        for (int beat = 0; beat < 4; beat++) {
            note(drums, 0, 9, beat % 2 ? 60 : 36, 100, division / 2);
            note(drums, 0, 9, 42, 60, division / 2);
        }
    drums.end(0);

    return midifile(1, division, {conductor, lead, pad, bass, drums});
}

std::vector<uint8_t> sampletrack(void)
{
    const int rate = 22050;
    const double seconds = 8.0;
    size_t n = (size_t)(rate * seconds);
    std::vector<std::vector<float>> pcm(2, std::vector<float>(n));
    // Chords that change every two seconds, each partial in whole cycles over the piece so it loops cleanly.
    const double chords[4][3] = {{220, 277.5, 330}, {196, 247, 294}, {174.5, 220, 262}, {196, 247, 294}};
    for (size_t i = 0; i < n; i++) {
        double t = (double)i / rate;
        int c = (int)(t / 2) % 4;
        double within = t - 2 * std::floor(t / 2);
        double swell = std::sin(3.141592653589793 * within / 2);
        double l = 0, rr = 0;
        for (int k = 0; k < 3; k++) {
            double f = std::round(chords[c][k] * seconds) / seconds;
            l += std::sin(6.283185307179586 * f * t) * (k == 1 ? 0.5 : 0.8);
            rr += std::sin(6.283185307179586 * f * 1.002 * t) * (k == 2 ? 0.5 : 0.8);
        }
        double pulse = std::sin(6.283185307179586 * 55 * t) * std::exp(-8 * (t * 2 - std::floor(t * 2)));
        pcm[0][i] = (float)(0.2 * l * swell + 0.3 * pulse);
        pcm[1][i] = (float)(0.2 * rr * swell + 0.3 * pulse);
    }
    return oggvorbis(2, rate, pcm, 2);
}

void addsamplesongs(GrpWriter &grp)
{
    for (size_t i = 0; i < SampleSongNames.size(); i++) grp.add(SampleSongNames[i], samplesong((uint32_t)i));
    grp.add("track02.ogg", sampletrack());
}
