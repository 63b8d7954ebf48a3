// The sample data set's sounds: a generated sample for every row of the game's sound table, and the taunt file.
#include "samplesounds.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "bytes.h"
#include "grpwriter.h"
#include "oggwriter.h"
#include "soundtable.h"
#include "soundwriter.h"

using namespace fixtures;

namespace {

// Synthesises sound effects as floating-point samples and encodes them as VOC, WAV or Ogg Vorbis.
// For each new file name in the sound table, soundkind picks a category from the name, the loop
// flag and the priority, makesound builds the samples for it, and encodesound chooses the format
// by extension. Looping sounds pass through seamless before finish sets their level. Randomness
// comes from a generator seeded with the row number, so the order in which it is drawn from is
// part of the result. The taunts reuse the voice and the encoders and are packed into one lump
// file.
constexpr double TAU = 6.283185307179586;

// A small deterministic generator, so every run writes the same bytes.
struct Rng {
    // Must not be zero, as shifting and xoring zero gives zero again for ever. The constructor's
    // multiply and add spread neighbouring seeds far apart.
    uint32_t s;
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    uint32_t next()
    {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return s;
    }
    // The upper 24 bits over 2 to the 24th, so the result can be 0 but stays just below 1. That is
    // what keeps a scaled and truncated draw inside its range.
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); } // 0..1
    double noise() { return uniform() * 2 - 1; }
};

// The search minds upper and lower case, so soundkind passes names already in capitals.
bool has(const std::string &name, const char *part) { return name.find(part) != std::string::npos; }

// Attack-decay envelope: a short rise, then an exponential fall of the given time constant.
double env(double t, double attack, double decay) { return t < attack ? t / attack : std::exp(-(t - attack) / decay); }

// One-pole low-pass filter state.
struct LowPass {
    // The share of the distance to the input covered per sample: 300 Hz at a rate of 11025 gives
    // about 0.16. The last output stays in y, so each signal needs its own filter, fed in time
    // order.
    double a, y = 0;
    LowPass(double cutoff, int rate) : a(1 - std::exp(-TAU * cutoff / rate)) {}
    double operator()(double x) { return y += a * (x - y); }
};

// A chirping voice: syllables of a buzzing source through two moving formants.
std::vector<float> voice(Rng &r, int rate, double base, double seconds, double rough)
{
    size_t n = (size_t)(seconds * rate);
    std::vector<float> out(n);
    // Truncation gives 0 to 3 extra, so two to five syllables.
    int syllables = 2 + (int)(r.uniform() * 4);
    double phase = 0;
    // The two resonances wander between an "a" and a "b" position drawn here. Moving or adding a
    // draw shifts all later ones and so changes the sound.
    double f1a = 400 + r.uniform() * 500, f2a = 1000 + r.uniform() * 1400;
    double f1b = 300 + r.uniform() * 600, f2b = 900 + r.uniform() * 1600;
    double ph1 = 0, ph2 = 0;
    for (size_t i = 0; i < n; i++) {
        double t = (double)i / rate, u = t / seconds;
        double syl = u * syllables;
        double within = syl - std::floor(syl);
        // Half a sine cycle per syllable, so each one swells from silence and sinks back to it.
        double amp = std::sin(std::min(within, 0.999) * TAU / 2);
        // Stays between 0.75 and 1.4 times the base: a slow swing of a quarter either way, plus a
        // lift that fades within each syllable.
        double pitch = base * (1 + 0.25 * std::sin(TAU * (syl * 0.5 + 0.2)) + 0.15 * (1 - within));
        // The phase is summed step by step because the pitch changes; working it out from the time
        // alone would make it jump. The formants below do the same.
        phase += pitch / rate;
        double src = 2 * (phase - std::floor(phase)) - 1; // a buzz rich in harmonics
        double mix = 0.5 + 0.5 * std::sin(TAU * syl * 0.37);
        double f1 = f1a + (f1b - f1a) * mix, f2 = f2a + (f2b - f2a) * mix;
        ph1 += f1 / rate, ph2 += f2 / rate;
        double v = src * (0.6 * std::sin(TAU * ph1) + 0.35 * std::sin(TAU * ph2)) + rough * r.noise() * 0.3;
        out[i] = (float)(v * amp);
    }
    return out;
}

// Filtered noise with a pitched sine underneath, shaped by an envelope.
std::vector<float> noiseburst(Rng &r, int rate, double seconds, double cutoff, double attack, double decay,
                              double tone, double tonefreq, double tonedrop)
{
    size_t n = (size_t)(seconds * rate);
    std::vector<float> out(n);
    // Two filters in a row cut the highs more steeply than one.
    LowPass lp(cutoff, rate), lp2(cutoff, rate);
    double ph = 0;
    for (size_t i = 0; i < n; i++) {
        double t = (double)i / rate;
        // The tone sinks as it sounds: 70 Hz with a drop of 3 is down to about 16 Hz after half a
        // second.
        ph += tonefreq * std::exp(-t * tonedrop) / rate;
        double v = lp2(lp(r.noise())) * 2.5 + tone * std::sin(TAU * ph);
        out[i] = (float)(v * env(t, attack, decay));
    }
    return out;
}

std::vector<float> tones(int rate, double seconds, const std::vector<std::pair<double, double>> &partials,
                         double attack, double decay)
{
    size_t n = (size_t)(seconds * rate);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; i++) {
        double t = (double)i / rate, v = 0;
        // Each pair is a frequency and a level. High partials fade sooner: the time constant is
        // 2000/f seconds, about 2.3 for 880 Hz but 18 for 110 Hz.
        for (auto [f, a] : partials) v += a * std::sin(TAU * f * t) * std::exp(-t * f / 2000.0);
        out[i] = (float)(v * env(t, attack, decay));
    }
    return out;
}

// A sound that runs on: built a little longer, then its tail faded into its head so the loop has no seam.
std::vector<float> seamless(std::vector<float> s, int rate)
{
    size_t fade = (size_t)(rate * 0.15);
    // A sound under three fade lengths, 0.45 seconds, comes back as it was.
    if (s.size() < 3 * fade) return s;
    size_t n = s.size() - fade;
    // At i = 0 the weight is 0 and the head becomes s[n], the sample that followed the new last
    // one, s[n - 1], so the wrap carries straight on. By the end of the fade the head is itself
    // again. A hum of 12678 samples at 11025 loses 1653 and loops over exactly 11025.
    for (size_t i = 0; i < fade; i++) {
        double w = (double)i / fade;
        s[i] = (float)(s[i] * w + s[n + i] * (1 - w));
    }
    s.resize(n);
    return s;
}

// Scales to a peak of a quarter of full scale and gives one-shot sounds a short fade-out. The game mixes many sounds
// over the music at once: at a peak near full scale every few of them together clipped the mix.
void finish(std::vector<float> &s, int rate, bool looping)
{
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // Silence has no peak to divide by and is left alone.
    if (peak > 0)
        for (float &v : s) v = v * 0.25f / peak;
    // A fade at the end would be heard as a dip each time the loop comes round.
    if (looping) return;
    size_t fade = std::min(s.size(), (size_t)(rate * 0.02));
    // Counts back from the end: the last sample is multiplied by 0, earlier ones by steadily more.
    for (size_t i = 0; i < fade; i++) s[s.size() - 1 - i] *= (float)i / fade;
}

std::vector<uint8_t> vocfile(const std::vector<float> &pcm, int rate)
{
    std::vector<uint8_t> bytes(pcm.size());
    // VOC bytes are unsigned with silence at 128. At the quarter peak set by finish they run from
    // 96 to 160.
    for (size_t i = 0; i < pcm.size(); i++) bytes[i] = (uint8_t)std::lround(128 + std::clamp(pcm[i], -1.0f, 1.0f) * 127);
    VocWriter v;
    // The format stores the rate as a byte, 256 less the microseconds per sample: 11025 gives 90
    // and so 166. Codec 0 is plain 8-bit samples.
    v.sound((uint8_t)(256 - 1000000 / rate), 0, bytes);
    v.terminator();
    return v.bytes;
}

std::vector<uint8_t> wav16(const std::vector<float> &pcm, int rate)
{
    std::vector<int16_t> s(pcm.size());
    for (size_t i = 0; i < pcm.size(); i++) s[i] = (int16_t)std::lround(std::clamp(pcm[i], -1.0f, 1.0f) * 32767);
    return wavfile(1, (uint32_t)rate, 16, pcm16(s));
}

std::string upper(std::string s)
{
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    for (char &c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

} // namespace

SoundKind soundkind(const std::string &name, bool looping, int priority)
{
    // The first matching test below decides, so their order matters.
    const std::string n = upper(name);
    if (n == "NULL.VOC") return SoundKind::Silence;
    // Comes before the name tests, so these priorities give a voice whatever the file is called,
    // looping or not.
    if (priority == 50 || priority == 51) return SoundKind::Voice;
    // Looping sounds are settled inside this block, and the same letters can mean something else
    // further down: "FIRE" is a fire here but a gunshot for a one-shot sound.
    if (looping) {
        if (has(n, "BUBBLE") || has(n, "DRIP") || has(n, "SWIM")) return SoundKind::Water;
        if (has(n, "FIRE") || has(n, "ERUPT") || has(n, "FLAME")) return SoundKind::Fire;
        if (has(n, "AMB") || has(n, "VOID") || has(n, "WHIP")) return SoundKind::Wind;
        return SoundKind::Hum;
    }
    if (has(n, "THUNDR")) return SoundKind::Thunder;
    if (has(n, "GONG")) return SoundKind::Gong;
    if (has(n, "SIREN")) return SoundKind::Siren;
    if (has(n, "TIMED")) return SoundKind::Bird;
    if (has(n, "MENU")) return SoundKind::Click;
    if (has(n, "COIN") || has(n, "ITEM") || has(n, "MAGIC") || has(n, "TELEPT") || has(n, "TLPRT") || has(n, "WARNING"))
        return SoundKind::Chime;
    // Has to stay ahead of the gunshot test, whose "FIR" would also catch "NAPFIRE".
    if (has(n, "EXP") || has(n, "BOMB") || has(n, "METEOR") || has(n, "FWORKS") || has(n, "NAPFIRE")) return SoundKind::Explosion;
    if (has(n, "DOOR")) return SoundKind::Door;
    if (has(n, "BRK") || has(n, "GLASS") || has(n, "GIBS") || has(n, "CHST") || has(n, "CUT")) return SoundKind::Break;
    if (has(n, "FIR") || has(n, "SHOT") || has(n, "SHOOT") || has(n, "40MM") || has(n, "SGSH")) return SoundKind::Gunshot;
    if (has(n, "SPL") || has(n, "DRIP") || has(n, "BUBBLE")) return SoundKind::Water;
    if (has(n, "AMB") || has(n, "ALRT") || has(n, "PAIN") || has(n, "SCRM") || has(n, "DETH") || has(n, "DEATH") ||
        has(n, "TAUNT") || has(n, "DIE") || has(n, "CACKLE") || has(n, "QUOR") || has(n, "SUM") || has(n, "TG") ||
        has(n, "ATCK") || has(n, "ATK") || has(n, "CHOK") || has(n, "Z1"))
        return SoundKind::Cry;
    if (has(n, "THROW") || has(n, "WIZ") || has(n, "SWRD") || has(n, "BLADE") || has(n, "SWORD") || has(n, "STR") ||
        has(n, "WPN") || has(n, "AXE"))
        return SoundKind::Whoosh;
    return SoundKind::Impact;
}

std::vector<float> makesound(SoundKind kind, int num, int rate, bool looping)
{
    Rng r((uint32_t)num + 1);
    // Between 0.8 and 1.2. It is drawn for each kind, before any other draw, and scales pitch,
    // length or filter in many of the cases below.
    double vary = 0.8 + 0.4 * r.uniform(); // each number its own colour
    std::vector<float> s;
    switch (kind) {
    case SoundKind::Silence:
        // A twentieth of a second of zeros, returned at once because it needs neither a loop seam
        // nor a level.
        s.assign((size_t)(rate / 20), 0.0f);
        return s;
    case SoundKind::Voice:
        // The row number picks one of three registers, 0, 25 or 50 Hz above the varied base, so
        // neighbouring rows do not speak alike.
        s = voice(r, rate, 120 * vary + (num % 3) * 25, 0.5 + r.uniform() * 0.6, 0.05);
        break;
    case SoundKind::Cry:
        s = voice(r, rate, 70 * vary, 0.35 + r.uniform() * 0.5, 0.6);
        break;
    case SoundKind::Hum: {
        // A machine: a low fundamental with harmonics and a throb, in whole cycles over the loop.
        size_t n = (size_t)(rate * 1.15);
        // The fundamental lands between 87 and 103 Hz and the throb between 2 and 6 beats a
        // second.
        double f = 55 + 40 * vary, throb = 2 + 4 * r.uniform();
        LowPass lp(300, rate);
        s.resize(n);
        for (size_t i = 0; i < n; i++) {
            double t = (double)i / rate;
            double v = std::sin(TAU * f * t) + 0.5 * std::sin(TAU * 2 * f * t) + 0.25 * std::sin(TAU * 3 * f * t);
            s[i] = (float)(v * (0.75 + 0.25 * std::sin(TAU * throb * t)) + lp(r.noise()) * 0.8);
        }
        break;
    }
    case SoundKind::Water: {
        size_t n = (size_t)(rate * (looping ? 1.3 : 0.4));
        s.assign(n, 0.0f);
        int drops = looping ? 14 : 3;
        for (int d = 0; d < drops; d++) {
            // Leaves a tenth of a second before the end, the length of one drop. Drops may
            // overlap, as they are added to the buffer.
            size_t at = (size_t)(r.uniform() * (n - rate / 10));
            double f0 = 500 + r.uniform() * 900;
            for (size_t i = 0; i < (size_t)rate / 10 && at + i < n; i++) {
                double t = (double)i / rate;
                // The squared time in the phase makes the pitch climb, to 2.6 times f0 after a
                // tenth of a second, while the drop dies away.
                s[at + i] += (float)(std::sin(TAU * f0 * t * (1 + 8 * t)) * std::exp(-t * 40));
            }
        }
        LowPass lp(800, rate);
        for (float &v : s) v += (float)(lp(r.noise()) * 0.6);
        break;
    }
    case SoundKind::Fire: {
        size_t n = (size_t)(rate * 1.3);
        LowPass lp(600, rate);
        s.resize(n);
        // About one sample in 250 gets an unfiltered spike, the crackle above the soft roar.
        for (size_t i = 0; i < n; i++) s[i] = (float)(lp(r.noise()) * 1.5 + (r.uniform() > 0.996 ? r.noise() : 0));
        break;
    }
    case SoundKind::Wind: {
        size_t n = (size_t)(rate * 1.4);
        LowPass lp(200 + 300 * vary, rate), lp2(250, rate);
        s.resize(n);
        for (size_t i = 0; i < n; i++) {
            double t = (double)i / rate;
            s[i] = (float)(lp2(lp(r.noise())) * 4 * (0.7 + 0.3 * std::sin(TAU * 0.8 * t)));
        }
        break;
    }
    case SoundKind::Explosion:
        s = noiseburst(r, rate, 0.9 * vary, 900, 0.005, 0.25, 0.8, 70, 3);
        break;
    case SoundKind::Thunder:
        // Takes 80 milliseconds to swell and keeps only the lows, where the explosion strikes
        // within 5.
        s = noiseburst(r, rate, 1.6, 300, 0.08, 0.6, 0.5, 45, 0.5);
        break;
    case SoundKind::Gunshot:
        s = noiseburst(r, rate, 0.25, 3000, 0.001, 0.05, 0.4, 180 * vary, 8);
        break;
    case SoundKind::Impact:
        s = noiseburst(r, rate, 0.2, 1500 * vary, 0.002, 0.04, 0.7, 110 * vary, 4);
        break;
    case SoundKind::Break: {
        s = noiseburst(r, rate, 0.45, 4000, 0.002, 0.12, 0.2, 300, 2);
        // Splinters are added after the envelope, so they stay sharp while the burst beneath them
        // fades.
        for (size_t i = 0; i < s.size(); i++)
            if (r.uniform() > 0.995) s[i] += (float)r.noise() * 2;
        break;
    }
    case SoundKind::Door: {
        // A latch clunk, a sliding scrape, and a closing thud.
        size_t n = (size_t)(rate * 0.8);
        s.assign(n, 0.0f);
        LowPass lp(500, rate);
        for (size_t i = 0; i < n; i++) {
            double t = (double)i / rate;
            double scrape = (t > 0.05 && t < 0.6) ? lp(r.noise()) * 2 * std::sin(TAU * 40 * t) : 0;
            // The second part is held at zero until 0.62 seconds. Its sine is measured from that
            // moment too, so the thud starts from zero without a click.
            double clunk = std::sin(TAU * 90 * t) * std::exp(-t * 30) + std::sin(TAU * 70 * (t - 0.62)) *
                           (t > 0.62 ? std::exp(-(t - 0.62) * 25) : 0);
            s[i] = (float)(scrape + clunk);
        }
        break;
    }
    case SoundKind::Whoosh: {
        size_t n = (size_t)(rate * 0.3);
        s.resize(n);
        for (size_t i = 0; i < n; i++) {
            double u = (double)i / rate / 0.3;
            // The half sine opens and closes the sweep at silence, and the rising factor moves its
            // loudest point past the middle.
            s[i] = (float)(r.noise() * std::sin(TAU / 2 * u) * (0.4 + 0.6 * u));
        }
        LowPass lp(1200 * vary, rate);
        for (float &v : s) v = (float)lp(v);
        break;
    }
    case SoundKind::Chime:
        s = tones(rate, 0.6, {{880 * vary, 1}, {1320 * vary, 0.5}, {1760 * vary, 0.3}}, 0.005, 0.25);
        break;
    case SoundKind::Gong:
        // The partials are not whole multiples of 110, which gives a metallic ring; those of the
        // chime stand at 2 : 3 : 4 and sound in tune.
        s = tones(rate, 2.0, {{110, 1}, {237, 0.6}, {389, 0.4}, {571, 0.3}, {823, 0.2}}, 0.01, 0.9);
        break;
    case SoundKind::Siren: {
        size_t n = (size_t)(rate * 2.0);
        s.resize(n);
        double ph = 0;
        for (size_t i = 0; i < n; i++) {
            double t = (double)i / rate;
            // The pitch swings between 300 and 900 Hz, again through a summed phase.
            ph += (600 + 300 * std::sin(TAU * 0.6 * vary * t)) / rate;
            s[i] = (float)((std::sin(TAU * ph) + 0.3 * std::sin(TAU * 2 * ph)) * env(t, 0.2, 1.5));
        }
        break;
    }
    case SoundKind::Bird: {
        size_t n = (size_t)(rate * 0.7);
        s.assign(n, 0.0f);
        for (int c = 0; c < 3; c++) {
            size_t at = (size_t)(c * 0.2 * rate);
            double f = 2500 + 800 * r.uniform();
            for (size_t i = 0; i < (size_t)(rate * 0.12) && at + i < n; i++) {
                double t = (double)i / rate;
                // The phase slows with time, so each chirp falls to about half its pitch over its
                // 0.12 seconds. The half sine brings it in and out without clicks.
                s[at + i] += (float)(std::sin(TAU * f * t * (1 - 2 * t)) * std::sin(TAU / 2 * t / 0.12));
            }
        }
        break;
    }
    case SoundKind::Click:
        s = tones(rate, 0.08, {{1500, 1}, {3000, 0.4}}, 0.001, 0.015);
        break;
    }
    // Before finish, because blending head and tail can change the peak that finish measures.
    if (looping) s = seamless(std::move(s), rate);
    finish(s, rate, looping);
    return s;
}

std::vector<uint8_t> encodesound(const std::string &name, const std::vector<float> &pcm, int rate)
{
    std::string n = upper(name);
    // The length test keeps size() - 4 from wrapping round on short names. Extensions match in
    // either case, and names ending in neither .WAV nor .OGG become VOC.
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".WAV") == 0) return wav16(pcm, rate);
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".OGG") == 0) return oggvorbis(1, rate, {pcm});
    return vocfile(pcm, rate);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> samplesounds()
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::map<std::string, bool> done;
    for (int num = 0; num < DIGI_MAX; num++) {
        const VocInfoRec &row = VocInfo[num];
        // Looking up a new name inserts it as false, so it passes once. The key is in capitals, so
        // spellings that differ only in case count as one file, and the first row's number, flag
        // and priority shape it.
        if (done[upper(row.name)]) continue; // rows that share a file share its first row's sound
        done[upper(row.name)] = true;
        bool looping = (row.voc_flags & VF_LOOP) != 0;
        std::string up = upper(row.name);
        // VOC files get the lower rate, and the same value goes to synthesis and encoding; a
        // mismatch would shift the pitch.
        int rate = (up.size() > 4 && up.compare(up.size() - 4, 4, ".VOC") == 0) ? 11025 : 22050;
        std::vector<float> pcm = makesound(soundkind(row.name, looping, row.priority), num, rate, looping);
        // Stored under the table's own spelling; the capitals serve only for comparing.
        files.emplace_back(row.name, encodesound(row.name, pcm, rate));
    }
    return files;
}

std::vector<uint8_t> sampletaunts()
{
    // Lump 0 names the file; lumps 1..10 are the taunts, spoken, as VOC, WAV and one Ogg Vorbis.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> lumps;
    std::string title = "KSVTAUNT";
    lumps.emplace_back("KSVRTS", std::vector<uint8_t>(title.begin(), title.end()));
    for (int i = 1; i <= 10; i++) {
        Rng r(1000 + (uint32_t)i);
        // Taunts 3, 6 and 9 are WAV at the higher rate; the others, with number 10 as Ogg Vorbis,
        // use the lower one.
        int rate = i % 3 == 0 ? 22050 : 11025;
        std::vector<float> pcm = voice(r, rate, 100 + 15 * i, 0.8 + 0.05 * i, 0.1);
        finish(pcm, rate, false);
        const char *ext = i == 10 ? ".OGG" : i % 3 == 0 ? ".WAV" : ".VOC";
        // Lump names carry no extension, so a made-up file name tells encodesound the format. The
        // "X" is needed because it wants more than four characters.
        lumps.emplace_back("TAUNT" + std::to_string(i), encodesound(std::string("X") + ext, pcm, rate));
    }
    ByteWriter out;
    out.data = {'I', 'W', 'A', 'D'};
    out.u32((uint32_t)lumps.size());
    // The directory follows the data, so its offset is the 12-byte header plus the size of all
    // lumps.
    uint32_t dir = 12;
    for (auto &l : lumps) dir += (uint32_t)l.second.size();
    out.u32(dir);
    // Grows by each lump's size, in the order the data was just written; both loops must go
    // through the list alike or the entries would point at the wrong bytes.
    uint32_t at = 12;
    for (auto &l : lumps) out.bytes(l.second);
    for (auto &l : lumps) {
        out.u32(at);
        out.u32((uint32_t)l.second.size());
        // Names fill eight bytes; the longest, "TAUNT10", has seven letters and digits.
        out.fixedstr(l.first, 8);
        at += (uint32_t)l.second.size();
    }
    return out.data;
}

void addsamplesounds(GrpWriter &grp)
{
    for (auto &[name, bytes] : samplesounds()) grp.add(name, bytes);
    grp.add("ksv.rts", sampletaunts());
}
