// Mixing cost per second of output: 8 and 32 looped voices into 16-bit stereo at 44100 Hz.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "drivers.h"
#include "mixer.h"
#include "readers.h"
#include "soundwriter.h"

namespace {

constexpr int Slot = 6;
constexpr int MixRate = 44100;
// Null until begin runs; the timed loop then calls it directly, so no audio device or thread paces
// the mixing.
SoundDriverService service = nullptr;

int pcminit(int *mixrate, int *numchannels, int *samplebits, void *)
{
    *mixrate = MixRate;
    *numchannels = 2;
    *samplebits = 16;
    return 0;
}
int begin(char *, int, int, SoundDriverService s)
{
    service = s;
    return 0;
}
// Enough for shutdown, stop, lock and unlock, since the benchmark drives the mixer from its own
// thread.
void nothing(void) {}

// Half the voices are 8-bit 11025 Hz, half 16-bit 22050 Hz, at spread pitches and pans, all looped.
void startvoices(int count, std::vector<std::vector<uint8_t>> &samples)
{
    SoundDriverRec rec{};
    rec.PCM_Init = pcminit;
    rec.PCM_Shutdown = nothing;
    rec.PCM_BeginPlayback = begin;
    rec.PCM_StopPlayback = nothing;
    rec.PCM_Lock = nothing;
    rec.PCM_Unlock = nothing;
    SoundDriver_Install(Slot, &rec);
    int rate = MixRate, channels = 2, bits = 16;
    MV_Init(Slot, &rate, count, &channels, &bits, nullptr);
    std::vector<uint8_t> s8(20000);
    std::vector<int16_t> s16(40000);
    // Unsigned 8-bit samples centre on 128, so this swings between 28 and 228 without wrapping.
    for (size_t i = 0; i < s8.size(); i++) s8[i] = (uint8_t)(128 + 100 * std::sin(i * 0.07));
    for (size_t i = 0; i < s16.size(); i++) s16[i] = (int16_t)(20000 * std::sin(i * 0.03));
    // The caller owns these buffers because the voices are started on raw pointers into them.
    samples = {fixtures::wavfile(1, 11025, 8, s8), fixtures::wavfile(1, 22050, 16, fixtures::pcm16(s16))};
    for (int v = 0; v < count; v++) {
        std::vector<uint8_t> &w = samples[v % 2];
        // The last factors stay within 0 to 255 up to v = 36; voice 31 gets 38 and 217.
        MV_PlayLoopedWAV((char *)w.data(), (uint32_t)w.size(), 0, 0, (v * 37) % 400 - 200, 200, 255 - v * 7,
                         v * 7, 1, 0);
    }
}

void BM_MixOneSecond(benchmark::State &state)
{
    std::vector<std::vector<uint8_t>> samples;
    startvoices((int)state.range(0), samples);
    // Rounds up to 173 blocks of 256, or 44288 sample frames, just over one second.
    const int buffers = (MixRate + 255) / 256;
    for (auto _ : state) {
        for (int i = 0; i < buffers; i++) service();
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = (double)MV_VoicesPlaying();
    // One iteration is about a second of sound, so this rate reads as seconds mixed per second of
    // measured time.
    state.counters["output_s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    // Must come before samples goes out of scope, as looped voices never finish by themselves.
    MV_Shutdown();
    SoundDriver_Install(Slot, nullptr);
}
BENCHMARK(BM_MixOneSecond)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
