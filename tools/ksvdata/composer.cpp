// A small composer for the sample music: themed loops of a few synthesized instruments, as a score, as PCM
// and as Ogg Vorbis or MIDI.
#include "composer.h"

#include <algorithm>
#include <cmath>

#include "oggwriter.h"
#include "soundwriter.h"

namespace composer {

namespace {

constexpr double Pi = 3.141592653589793;

// A xorshift generator with 32 bits of state. Equal seeds give equal numbers, so a theme and
// variation yield the same score again.
struct Rng {
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 747796405u + 2891336453u)
    {
        // Zero is the one state the shifts cannot leave: each later number would be 0 as well.
        if (s == 0) s = 1;
    }
    uint32_t next()
    {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return s;
    }
    int pick(int n) { return (int)(next() % (uint32_t)n); }
    // -1..1
    double noise() { return (double)(next() >> 8) / 8388608.0 - 1.0; }
};

// Rounds down below zero too, as long as b is positive: floordiv(-1, 7) is -((1 + 6) / 7) = -1,
// where plain division gives 0. Writer::key needs this for degrees under the root.
int floordiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Modes

const std::vector<int> &modesteps(Mode m)
{
    // Semitones above the root. The mode is the index, so the lists have to stay in the order of
    // the Mode values.
    static const std::vector<int> steps[NumModes] = {
        {0, 2, 4, 5, 7, 9, 11},  // ionian
        {0, 2, 3, 5, 7, 9, 10},  // dorian
        {0, 1, 3, 5, 7, 8, 10},  // phrygian
        {0, 2, 4, 6, 7, 9, 11},  // lydian
        {0, 2, 4, 5, 7, 9, 10},  // mixolydian
        {0, 2, 3, 5, 7, 8, 10},  // aeolian
        {0, 1, 4, 5, 7, 8, 10},  // phrygian dominant
        {0, 1, 5, 7, 8},         // in scale
        {0, 2, 5, 7, 9},         // yo scale
        {0, 2, 3, 7, 8},         // hirajoshi
        {0, 3, 5, 7, 10},        // minor pentatonic
    };
    return steps[m < NumModes ? m : 0];
}

int64_t loopframes(const Score &s, int rate)
{
    // 128 steps at 120 beats a minute and 4 steps to the beat are 32 beats or 16 seconds, which
    // makes 705600 frames at a rate of 44100. render derives its frames per tick from the same
    // formula; change both together.
    return std::llround((double)scoreticks(s) * rate * 60.0 / ((double)s.bpm * s.stepsperbeat * TicksPerStep));
}

// ---------------------------------------------------------------------------------------------------------------
// Composing

namespace {

// What the writers share. Pitches stay scale degrees until key turns them into MIDI keys, so a
// tune moved by degrees remains in its scale. The theme, score and scale are references and must
// outlive the Writer.
struct Writer {
    const Theme &t;
    Score &s;
    const std::vector<int> &scale;
    int n;         // notes in the scale
    int barsteps;  // steps in one bar

    int key(int degree, int octave) const
    {
        // Splits the degree into whole octaves and a place in the scale. With seven notes, degree
        // 9 is one octave up at place 2, and degree -1 is one octave down at place 6. The clamp
        // then holds extreme parts within keys 24 to 108.
        int o = floordiv(degree, n);
        return std::clamp(t.root + 12 * (octave + o) + scale[(size_t)(degree - o * n)], 24, 108);
    }
    // The chord of a bar as three scale degrees; five-note scales stack a fourth and a fifth.
    void chord(int bar, int out[3]) const
    {
        int c = t.chords[bar % 8];
        // In ionian c = 0 gives degrees 0, 2, 4, which are 0, 4 and 7 semitones; in the yo scale
        // degrees 0, 2, 3 are 0, 5 and 7.
        out[0] = c, out[1] = c + 2, out[2] = c + (n == 7 ? 4 : 3);
    }
    void note(int step, int steps, Instrument in, int key, int velocity, int pan)
    {
        // Callers count in steps, the score in ticks. Velocity stays at 1 or more because a MIDI
        // note-on with velocity 0 means note-off.
        s.notes.push_back({step * TicksPerStep, std::max(1, steps) * TicksPerStep, (uint8_t)in, (uint8_t)key,
                           (uint8_t)std::clamp(velocity, 1, 127), (int8_t)std::clamp(pan, -100, 100)});
    }
};

// The nearest tone of the chord to a degree (in any octave).
int snaptochord(const Writer &w, int degree, int bar)
{
    int c[3];
    w.chord(bar, c);
    int best = degree, bestdist = 1000;
    for (int tone : c)
        for (int o = -2; o <= 2; o++) {
            int d = tone + o * w.n;
            int dist = std::abs(d - degree);
            // Strictly nearer, so the earlier tone wins a tie: degree 3 over the chord 0, 2, 4 is
            // one away from both 2 and 4 and goes to 2.
            if (dist < bestdist) best = d, bestdist = dist;
        }
    return best;
}

// step counts from the start of the phrase, not of the tune, so writetune can place one phrase at
// several bars.
struct PhraseNote {
    int step, length, degree;
};

// A phrase of the tune: onsets favour the strong parts of the bar; the line moves mostly by step and lands on
// chord tones on the beats.
std::vector<PhraseNote> newphrase(const Writer &w, Rng &r, int firstbar, int phrasebars)
{
    const Theme &t = w.t;
    int steps = phrasebars * w.barsteps;
    std::vector<int> onsets;
    for (int i = 0; i < steps; i++) {
        int inbar = i % w.barsteps;
        int weight = inbar == 0 ? 100 : inbar % t.stepsperbeat == 0 ? 75 : (inbar % 2 == 0 ? 45 : 25);
        // The chance in percent is density * weight * 16 / 1000: a density of 50 gives 80 on the
        // first step of a bar and 20 on the weakest steps. From a density of 62 up the first step
        // always sounds.
        if (r.pick(100) * 100 < t.density * weight * 16 / 10) onsets.push_back(i);
    }
    // Even at density 0 a phrase starts on its first step and gets a second note halfway. Both
    // additions keep the list in rising order, which the lengths below rely on.
    if (onsets.empty() || onsets[0] != 0) onsets.insert(onsets.begin(), 0);
    if (onsets.size() < 2) onsets.push_back(steps / 2);

    std::vector<PhraseNote> p;
    int degree = snaptochord(w, w.n / 2, firstbar);
    for (size_t k = 0; k < onsets.size(); k++) {
        int next = k + 1 < onsets.size() ? onsets[k + 1] : steps;
        int length = next - onsets[k];
        if (length > 2 && r.pick(100) < 20) length /= 2;  // now and then a breath
        static const int moves[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3};
        // The nine moves add up to zero, so the line does not drift up or down by itself. The 9
        // has to match the length of the list.
        if (k > 0) degree += moves[r.pick(9)];
        // The limit comes before the snap, so a note on the beat may end just outside it: in a
        // seven-note scale -1 over the chord 5, 7, 9 goes to -2.
        degree = std::clamp(degree, -1, w.n + 3);
        int bar = firstbar + onsets[k] / w.barsteps;
        if ((onsets[k] % w.barsteps) % t.stepsperbeat == 0) degree = snaptochord(w, degree, bar);
        p.push_back({onsets[k], length, degree});
    }
    return p;
}

void writetune(Writer &w, Rng &r)
{
    const Theme &t = w.t;
    // Phrases are two bars long from four bars up. The division below rounds down, so five bars
    // give two phrases and the tune rests in the fifth.
    int phrasebars = t.bars >= 4 ? 2 : 1;
    int phrases = std::max(1, t.bars / phrasebars);
    std::vector<PhraseNote> a = newphrase(w, r, 0, phrasebars), b;
    int octave = t.leadoctave;
    for (int ph = 0; ph < phrases; ph++) {
        int firstbar = ph * phrasebars;
        std::vector<PhraseNote> p;
        switch (ph % 4) {
        case 0: p = a; break;
        case 2:
            // Written when first needed, so a tune without a third phrase draws no random numbers
            // for it. It can return unchanged as phrase 6, which starts at bar 12 and so on the
            // same chord entry, 4, as phrase 2.
            if (b.empty()) b = newphrase(w, r, firstbar, phrasebars);
            p = b;
            break;
        default:
            // The first phrase again, moved with the harmony, its ending changed.
            p = a;
            for (PhraseNote &n : p) {
                // The phrase was composed from the first chord on, so it moves by the distance
                // between the chords: from a chord on 0 to one on 3, each note rises three
                // degrees. Notes on the beat are then snapped to the chord of their own bar.
                n.degree += t.chords[firstbar % 8] - t.chords[0];
                int bar = firstbar + n.step / w.barsteps;
                if ((n.step % w.barsteps) % t.stepsperbeat == 0) n.degree = snaptochord(w, n.degree, bar);
            }
            if (ph % 4 == 3 || ph == phrases - 1) {
                // Closing: the last note comes to rest next to where the tune starts, so the loop flows on.
                p.back().degree = a.front().degree + (r.pick(2) ? 1 : -1);
            } else if (p.size() > 2) {
                p[p.size() - 2].degree += r.pick(3) - 1;
            }
            break;
        }
        for (const PhraseNote &n : p) {
            int inbar = n.step % w.barsteps;
            int velocity = (inbar == 0 ? 92 : inbar % t.stepsperbeat == 0 ? 82 : 72) + r.pick(11) - 5;
            w.note(firstbar * w.barsteps + n.step, n.length, t.lead, w.key(n.degree, octave), velocity, 12);
        }
    }
}

void writeharmony(Writer &w, Rng &r)
{
    const Theme &t = w.t;
    for (int bar = 0; bar < t.bars; bar++) {
        int c[3];
        w.chord(bar, c);
        int start = bar * w.barsteps;
        // Pad: the chord held while it lasts.
        if (t.padlevel && (bar == 0 || t.chords[bar % 8] != t.chords[(bar - 1) % 8])) {
            // Counts how long the chord lasts and writes it as one long note; the bars it covers
            // fail the test above and add no pad. The count stops at the last bar, so a pad is not
            // joined across the loop.
            int bars = 1;
            while (bar + bars < t.bars && t.chords[(bar + bars) % 8] == t.chords[bar % 8]) bars++;
            static const int pans[3] = {-45, 0, 45};
            for (int i = 0; i < 3; i++)
                w.note(start, bars * w.barsteps, Pad, w.key(c[i], 0), t.padlevel * 9 / 10 - i * 4, pans[i]);
        }
        // Bass.
        int root = w.key(c[0], -1), fifth = w.key(c[0] + (w.n == 7 ? 4 : 3), -1);
        switch (t.bassstyle) {
        case 1: w.note(start, w.barsteps, Bass, root, 88, 0); break;
        case 2: {
            // Three beats give 3 / 2 + 1 = 2, so the root takes two beats and the fifth one; four
            // beats split evenly.
            int half = (t.beatsperbar / 2 + (t.beatsperbar == 3)) * t.stepsperbeat;
            w.note(start, half, Bass, root, 96, 0);
            w.note(start + half, w.barsteps - half, Bass, fifth, 84, 0);
            break;
        }
        case 3: {
            int every = t.stepsperbeat == 4 ? 2 : 1;
            for (int i = 0; i < w.barsteps; i += every)
                w.note(start + i, every, Bass, (i / every) % 4 == 2 ? root + 12 : root, i == 0 ? 104 : 86, 0);
            break;
        }
        default: break;
        }
        // The arpeggio: up and down the chord an octave above the root.
        if (t.counter >= 0 && t.counterrate > 0) {
            static const int order[4] = {0, 1, 2, 1};
            int k = 0;
            for (int i = 0; i < w.barsteps; i += t.counterrate, k++) {
                // The top chord tone goes up an octave in the second half of every eight notes,
                // which gives 0, 1, 2, 1, 0, 1, 2 plus an octave, 1.
                int tone = c[order[k % 4]] + (k % 8 >= 4 && order[k % 4] == 2 ? w.n : 0);
                w.note(start + i, t.counterrate, (Instrument)t.counter, w.key(tone, 1), (i == 0 ? 70 : 58) + r.pick(7),
                       k % 2 ? 35 : -35);
            }
        }
        // Bells now and then on the bar's first beat.
        if (t.belllevel && bar % 2 == 0 && r.pick(100) < 40 + t.belllevel / 2)
            w.note(start, 2 * w.barsteps, Bell, w.key(c[r.pick(3)], 1), 40 + t.belllevel / 2, r.pick(2) ? -50 : 50);
    }
}

void writedrums(Writer &w, Rng &r)
{
    const Theme &t = w.t;
    static const Instrument kinds[4] = {Taiko, HandDrum, Block, Shaker};
    static const int keys[4] = {36, 57, 76, 82};
    static const int pans[4] = {0, -25, 30, 40};
    bool any = false;
    for (int bar = 0; bar < t.bars; bar++)
        for (int d = 0; d < 4; d++) {
            const char *p = t.drums[d];
            if (!p || !*p) continue;
            any = true;
            int len = (int)std::char_traits<char>::length(p);
            for (int i = 0; i < w.barsteps; i++) {
                // The pattern starts again in each bar and repeats if it is shorter: four
                // characters play four times in a bar of 16 steps. A longer one is cut at the end
                // of the bar.
                char ch = p[i % len];
                if (ch == '.') continue;
                int velocity = (ch == 'X' ? 112 : ch == 'x' ? 84 : 52) + r.pick(9) - 4;
                // Softer hand drum strokes sound five semitones higher, at 62 instead of 57.
                w.note(bar * w.barsteps + i, 1, kinds[d], keys[d] + (d == 1 && ch != 'X' ? 5 : 0), velocity, pans[d]);
            }
        }
    // A fill on the hand drum closes every fourth bar.
    if (!any) return;
    // Bars count from 0, so 3 is the fourth. The fill takes the last beat, falling in pitch and
    // growing louder: with four steps the velocities are 64, 78, 92 and 106.
    for (int bar = 3; bar < t.bars; bar += 4) {
        int last = (bar + 1) * w.barsteps;
        for (int i = 0; i < t.stepsperbeat; i++) {
            int step = last - t.stepsperbeat + i;
            w.note(step, 1, HandDrum, 62 - i, 64 + i * 14, -25);
        }
    }
}

}  // namespace

Score compose(const Theme &t, uint32_t variation)
{
    Score s{t.bpm, t.beatsperbar, t.stepsperbeat, t.bars, {}};
    Writer w{t, s, modesteps(t.mode), (int)modesteps(t.mode).size(), t.beatsperbar * t.stepsperbeat};
    // One generator serves the three writers in turn, so an extra draw in one of them, or another
    // order of calls, changes the parts written after it for existing seeds too.
    Rng r(t.seed * 2654435761u + variation * 40503u + 17);
    writetune(w, r);
    writeharmony(w, r);
    writedrums(w, r);
    // The notes stand in the order they were written, not by time. render mixes by adding and
    // scoremidi sorts its events, so neither needs them sorted.
    return s;
}

// ---------------------------------------------------------------------------------------------------------------
// Instruments

namespace {

double keyfreq(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// Adds a steady sine partial (a rotating phasor, cheap and exact enough for a few seconds) with an exponential
// decay of time constant tau seconds (0: none).
void partial(std::vector<float> &out, double freq, double amp, double tau, int rate)
{
    // A partial above half the rate would fold back as a false tone. The limit of 0.45 leaves some
    // room: 19845 Hz at a rate of 44100.
    if (freq <= 0 || freq >= rate * 0.45 || amp == 0) return;
    double w = 2 * Pi * freq / rate, c = std::cos(w), sn = std::sin(w);
    double x = 1, y = 0, g = tau > 0 ? std::exp(-1.0 / (tau * rate)) : 1.0;
    // A decaying partial stops once it is below a hundred-thousandth, far under the last bit of the output.
    size_t frames = out.size();
    // Solves amp * exp(-t / tau) = 1e-5 for t: an amp of 0.5 lasts tau * ln(50000), about 10.8
    // tau. The inner max keeps the logarithm from going below zero, which has no valid unsigned
    // frame count.
    if (tau > 0) frames = std::min(frames, (size_t)(tau * rate * std::log(std::max(1.0, std::fabs(amp) * 1e5))));
    for (size_t i = 0; i < frames; i++) {
        out[i] += (float)(amp * y);
        // Both new values need the old x and y, so neither may be stored before the other is
        // worked out. y starts at 0, so a partial begins without a click.
        double nx = x * c - y * sn, ny = x * sn + y * c;
        x = nx * g, y = ny * g;
    }
}

// A linear rise over the attack and a linear fall over the last release frames: every note starts and ends at 0.
void envelope(std::vector<float> &out, size_t attack, size_t release)
{
    size_t n = out.size();
    // A ramp longer than the sound shrinks to fit it, and where the two overlap their factors
    // multiply. A length of 0 skips the loop and with it the division.
    attack = std::min(attack, n), release = std::min(release, n);
    for (size_t i = 0; i < attack; i++) out[i] *= (float)i / (float)attack;
    for (size_t i = 0; i < release; i++) out[n - 1 - i] *= (float)i / (float)release;
}

// The sound of one note, mono, from its start; frames is how long the note is held.
std::vector<float> voice(const Note &nt, size_t frames, int rate, uint32_t seed)
{
    const double f = keyfreq(nt.key), sec = (double)rate;
    const double amp = std::pow(nt.velocity / 127.0, 1.5);
    Rng r(seed);
    auto len = [&](double seconds) { return (size_t)std::max(1.0, seconds * sec); };
    std::vector<float> out;
    switch ((Instrument)nt.instrument) {
    case Pluck: {
        // Higher strings fade sooner: 1.4 seconds at 220 Hz, about 0.92 at 880.
        double tau = std::clamp(1.4 * std::pow(220.0 / f, 0.3), 0.35, 2.2);
        out.assign(std::min(frames, len(4 * tau)) + len(0.08), 0.0f);
        for (int k = 1; k <= 7; k++)
            partial(out, f * k * std::sqrt(1 + 0.0002 * k * k), amp * 0.5 / std::pow(k, 1.1), tau / (1 + 0.6 * (k - 1)),
                    rate);
        envelope(out, len(0.002), len(0.08));
        break;
    }
    case Pad: {
        out.assign(frames + len(0.9), 0.0f);
        // Each partial is two tones a quarter of a percent to either side, which beat slowly,
        // about 2.2 times a second around 440 Hz. With tau 0 they do not decay, so the envelope
        // alone ends the pad.
        for (int k = 1; k <= 6; k++)
            for (double detune : {0.9975, 1.0025}) partial(out, f * k * detune, amp * 0.16 / std::pow(k, 1.6), 0, rate);
        envelope(out, std::min(len(0.6), frames / 2 + 1), len(0.9));
        break;
    }
    case Bass: {
        out.assign(frames + len(0.06), 0.0f);
        partial(out, f, amp * 0.55, 1.6, rate);
        partial(out, 2 * f, amp * 0.25, 0.8, rate);
        partial(out, 3 * f, amp * 0.08, 0.4, rate);
        envelope(out, len(0.006), len(0.06));
        break;
    }
    case Flute: {
        out.assign(frames + len(0.1), 0.0f);
        double phase = 0, breath = 0;
        for (size_t i = 0; i < out.size(); i++) {
            double t = i / sec;
            double vib = 1 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.25) * 3)) * std::sin(2 * Pi * 5.2 * t);
            // The phase is summed frame by frame. Multiplying the time by a changing frequency
            // would make the vibrato swing wider as t grows.
            phase += 2 * Pi * f * vib / sec;
            breath += 0.15 * (r.noise() - breath);
            double chiff = 0.03 + 0.06 * std::exp(-t / 0.05);
            out[i] =
                (float)(amp * 0.4 *
                        (std::sin(phase) + 0.22 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase) + chiff * breath));
        }
        envelope(out, len(0.06), len(0.1));
        break;
    }
    case Bell: {
        static const double ratio[5] = {1, 2.0, 2.76, 4.07, 5.4}, level[5] = {1, 0.6, 0.45, 0.25, 0.2},
                            tau[5] = {2.6, 1.8, 1.3, 0.8, 0.5};
        out.assign(std::min(frames, len(4.5)) + len(0.2), 0.0f);
        for (int k = 0; k < 5; k++) partial(out, f * ratio[k], amp * 0.3 * level[k], tau[k], rate);
        envelope(out, len(0.002), len(0.2));
        break;
    }
    case Taiko:
    case HandDrum: {
        const bool big = nt.instrument == Taiko;
        const double bend = big ? 0.6 : 0.3, bendtau = big ? 0.02 : 0.01, tau = big ? 0.28 : 0.09;
        const double hit = big ? 0.015 : 0.006;
        out.assign(len(big ? 1.3 : 0.5), 0.0f);
        double phase = 0, low = 0, prev = 0;
        for (size_t i = 0; i < out.size(); i++) {
            double t = i / sec;
            phase += 2 * Pi * f * (1 + bend * std::exp(-t / bendtau)) / sec;
            double n = r.noise();
            low += (big ? 0.08 : 0.5) * (n - low);
            // The taiko takes smoothed noise for a dull thud, the hand drum the difference between
            // neighbouring samples for a bright slap.
            double slap = big ? low : n - prev;
            prev = n;
            out[i] = (float)(amp * ((big ? 0.9 : 0.5) * std::sin(phase) * std::exp(-t / tau) +
                                    (big ? 0.5 : 0.25) * slap * std::exp(-t / hit)));
        }
        envelope(out, len(0.001), len(0.01));
        break;
    }
    case Block: {
        out.assign(len(0.2), 0.0f);
        partial(out, f, amp * 0.35, 0.035, rate);
        partial(out, f * 2.3, amp * 0.15, 0.02, rate);
        envelope(out, len(0.0005), len(0.01));
        break;
    }
    case Shaker: {
        out.assign(len(0.25), 0.0f);
        double prev = 0;
        for (size_t i = 0; i < out.size(); i++) {
            double n = r.noise();
            out[i] = (float)(amp * 0.12 * (n - prev) * std::exp(-(double)i / (0.04 * sec)));
            prev = n;
        }
        envelope(out, len(0.004), len(0.01));
        break;
    }
    default: break;
    }
    return out;
}

// How loud each instrument sits in the mix.
const float MixLevel[NumInstruments] = {0.9f, 0.7f, 0.9f, 0.75f, 0.6f, 1.0f, 0.8f, 0.7f, 0.7f};

// Echoes from both sides of the room, read around the loop so the tails of the last bar fall into the first.
void reverberate(std::vector<std::vector<float>> &pcm, int rate, int amount)
{
    if (amount <= 0) return;
    const size_t n = pcm[0].size();
    static const double taps[2][6] = {{0.043, 0.089, 0.137, 0.197, 0.271, 0.353},
                                      {0.051, 0.097, 0.149, 0.211, 0.283, 0.367}};
    std::vector<float> mono(n);
    for (size_t i = 0; i < n; i++) mono[i] = 0.5f * (pcm[0][i] + pcm[1][i]);
    // The second pass takes the echoes of the first as its input, at twice the delays, which makes
    // the tail denser and longer.
    for (int pass = 0; pass < 2; pass++) {
        std::vector<std::vector<float>> wet(2, std::vector<float>(n, 0.0f));
        for (int c = 0; c < 2; c++) {
            float gain = (float)(amount / 100.0 * 0.32);
            for (double tap : taps[c]) {
                // The remainder keeps d below n, so i + n - d stays inside the buffer even when
                // the loop is shorter than the delay.
                size_t d = (size_t)(tap * (pass + 1) * rate) % n;
                for (size_t i = 0; i < d; i++) wet[c][i] += gain * mono[i + n - d];
                for (size_t i = d; i < n; i++) wet[c][i] += gain * mono[i - d];
                gain *= 0.72f;
            }
        }
        for (size_t i = 0; i < n; i++) {
            pcm[0][i] += wet[0][i], pcm[1][i] += wet[1][i];
            mono[i] = 0.5f * (wet[0][i] + wet[1][i]);
        }
    }
}

}  // namespace

std::vector<std::vector<float>> render(const Score &s, int rate, int reverb)
{
    const int64_t frames = loopframes(s, rate);
    // At least one frame, because n is a divisor below.
    std::vector<std::vector<float>> pcm(2, std::vector<float>((size_t)std::max<int64_t>(frames, 1), 0.0f));
    const size_t n = pcm[0].size();
    const double perTick = (double)rate * 60.0 / ((double)s.bpm * s.stepsperbeat * TicksPerStep);
    for (size_t k = 0; k < s.notes.size(); k++) {
        const Note &nt = s.notes[k];
        size_t start = (size_t)std::llround(nt.tick * perTick) % n;
        size_t held = (size_t)std::max<int64_t>(1, std::llround(nt.length * perTick));
        std::vector<float> v = voice(nt, held, rate, (uint32_t)k * 2246822519u + 1);
        // Equal-power panning: -100 gives angle 0 and sound on the left alone; 0 gives 45 degrees
        // and 0.71 on each side, so a note is not weaker or stronger in the middle.
        double angle = (nt.pan + 100) / 200.0 * Pi / 2;
        float l = (float)std::cos(angle) * MixLevel[nt.instrument],
              r = (float)std::sin(angle) * MixLevel[nt.instrument];
        // Whatever passes the loop's end sounds at its start, as it would on the next time round.
        size_t at = start;
        for (float x : v) {
            pcm[0][at] += l * x, pcm[1][at] += r * x;
            if (++at == n) at = 0;
        }
    }
    // Runs before the levelling so that the peak includes the echoes.
    reverberate(pcm, rate, reverb);
    // No DC offset, and the loudest peak at 0.4 of full scale: the game's sounds play over the music, and the two
    // together must stay below full scale.
    float peak = 0;
    // The mean is taken for each channel, but the peak is shared, so one factor scales both and
    // the stereo balance stays.
    for (std::vector<float> &c : pcm) {
        double mean = 0;
        for (float x : c) mean += x;
        mean /= (double)n;
        for (float &x : c) x -= (float)mean, peak = std::max(peak, std::fabs(x));
    }
    if (peak > 0)
        for (std::vector<float> &c : pcm)
            for (float &x : c) x *= 0.4f / peak;
    return pcm;
}

std::vector<uint8_t> encodeogg(const std::vector<std::vector<float>> &pcm, int rate)
{
    return fixtures::oggvorbis((int)pcm.size(), rate, pcm, 0x4b535631);
}

// ---------------------------------------------------------------------------------------------------------------
// MIDI

std::vector<uint8_t> scoremidi(const Score &s)
{
    // Steps are sixteenths in simple time and eighths in compound time (three steps to the beat).
    const bool compound = s.stepsperbeat == 3;
    const int division = (compound ? 2 : 4) * TicksPerStep;
    // bpm counts beats, and a compound beat is a dotted quarter, so a quarter lasts two thirds of
    // it: 666666 microseconds at 60 beats a minute.
    const uint32_t quarter = (uint32_t)(60000000.0 / s.bpm * (compound ? 2.0 / 3.0 : 1.0));
    const int32_t total = scoreticks(s);

    fixtures::MidiTrack conductor;
    conductor.tempo(0, quarter);
    // MIDI gives the denominator as a power of two, 2 for quarters and 3 for eighths, so two
    // compound beats become 6/8.
    conductor.timesig(0, (uint8_t)(compound ? s.beatsperbar * 3 : s.beatsperbar), compound ? 3 : 2);
    conductor.end((uint32_t)total);
    std::vector<fixtures::MidiTrack> tracks{conductor};

    static const uint8_t programs[5] = {107, 89, 32, 77, 14};  // koto, warm pad, bass, shakuhachi, tubular bells
    static const uint8_t drumkeys[4] = {35, 60, 76, 82};       // bass drum, bongo, wood block, shaker
    int melodic = 0;
    for (int in = 0; in < NumInstruments; in++) {
        std::vector<const Note *> notes;
        for (const Note &n : s.notes)
            if (n.instrument == in) notes.push_back(&n);
        if (notes.empty()) continue;
        const bool drum = in >= Taiko;
        // Channel 9, counted from 0, is percussion in General MIDI. The melodic instruments take
        // channels from 0 up, and with five programs they do not reach it.
        const uint8_t ch = drum ? 9 : (uint8_t)melodic++;
        struct Ev {
            int32_t tick;
            int on;
            uint8_t key, velocity;
        };
        std::vector<Ev> evs;
        for (const Note *n : notes) {
            uint8_t key = drum ? drumkeys[in - Taiko] : n->key;
            // Cut at the score's end, since a note in the file cannot wrap round the loop as in
            // render.
            int32_t end = std::min(total, n->tick + (drum ? TicksPerStep : n->length));
            evs.push_back({n->tick, 1, key, n->velocity});
            evs.push_back({end, 0, key, 0});
        }
        // At the same tick note-offs go first. Otherwise a key struck again at once would be
        // silenced by the end of its own earlier note.
        std::stable_sort(evs.begin(), evs.end(),
                         [](const Ev &a, const Ev &b) { return a.tick != b.tick ? a.tick < b.tick : a.on < b.on; });
        fixtures::MidiTrack t;
        if (!drum) t.event(0, {(uint8_t)(0xC0 | ch), programs[in]});
        t.event(0, {(uint8_t)(0xB0 | ch), 7, 100});
        // Maps -100 to 100 onto 0 to 127, with 0 at 63. The first note sets it for the whole
        // track, so later notes' own pans do not reach the file.
        t.event(0, {(uint8_t)(0xB0 | ch), 10, (uint8_t)((notes[0]->pan + 100) * 127 / 200)});
        int32_t now = 0;
        for (const Ev &e : evs) {
            t.event((uint32_t)(e.tick - now), {(uint8_t)((e.on ? 0x90 : 0x80) | ch), e.key, e.velocity});
            now = e.tick;
        }
        // Fills each track up to the score's end, so that they finish together with the conductor.
        t.end((uint32_t)(total - now));
        tracks.push_back(t);
    }
    return fixtures::midifile(1, division, tracks);
}

}  // namespace composer
