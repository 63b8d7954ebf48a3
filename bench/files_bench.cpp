// Speed of the inflater, ZIP member reads, the cache's block search and the block stream.
#include "bytes.h"
#include "cache1d.h"
#include "kzip.h"
#include "zipwriter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

// Text-like bytes: compressible, but not trivially.
static std::vector<uint8_t> sampledata(size_t n)
{
    static const char *const words[] = {"sector ", "wall ", "sprite ", "tile ", "palette ", "\n", "portal "};
    // The fixed seed gives the same bytes on every run, so timings compare.
    std::mt19937 rng(42);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        // About one draw in six adds a random byte, which breaks up the runs of words.
        if (rng() % 6 == 0) {
            v.push_back((uint8_t)rng());
            continue;
        }
        // The size test inside the loop cuts the last word short, so the result is exactly n
        // bytes.
        for (const char *w = words[rng() % 7]; *w && v.size() < n; w++) v.push_back((uint8_t)*w);
    }
    return v;
}

static void BM_kzinflate(benchmark::State &state)
{
    std::vector<uint8_t> data = sampledata(1 << 20);
    std::vector<uint8_t> packed = fixtures::deflateraw(data);
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        int32_t r = kzinflate(packed.data(), (int32_t)packed.size(), out.data(), (int32_t)out.size(), KZ_RAW, nullptr);
        benchmark::DoNotOptimize(r);
    }
    // Counts inflated bytes, not packed ones.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_kzinflate);

static void BM_zipmemberread(benchmark::State &state)
{
    fixtures::TempDir dir;
    std::vector<uint8_t> data = sampledata(1 << 20);
    fixtures::ZipWriter z;
    z.add("big.txt", data);
    z.write(dir.file("b.zip"));
    kzaddstack(dir.file("b.zip").c_str());
    std::vector<uint8_t> buf((size_t)state.range(0));
    for (auto _ : state) {
        // Opening and closing the member are part of the timed work, so small and large read sizes
        // carry the same fixed cost.
        kzopen("|big.txt");
        while (kzread(buf.data(), (int32_t)buf.size()) > 0) {
        }
        kzclose();
    }
    kzuninit();
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_zipmemberread)->Arg(256)->Arg(4096)->Arg(65536);

// Allocations in a full 8 MB arena of blocks with mixed locks: every call searches all starts.
static void BM_allocache(benchmark::State &state)
{
    std::vector<uint8_t> arena((8 << 20) + 16);
    // Rounds the start up to a multiple of 16: an address ending in 9 moves up by 7. The 16 spare
    // bytes keep the full 8 MB inside the vector.
    initcache(((intptr_t)arena.data() + 15) & ~(intptr_t)15, 8 << 20);
    const int owners = 4000;
    std::vector<intptr_t> ptr(owners, 0);
    std::vector<uint8_t> lock(owners);
    std::mt19937 rng(7);
    int o = 0;
    for (auto _ : state) {
        o = (o + 1) % owners;
        // A slot that still has a block passes it to suckcache before asking for a new one.
        if (ptr[o]) suckcache(ptr[o]);
        lock[o] = (uint8_t)(1 + rng() % 199);
        // Sizes run from 512 to 8703 bytes. At about 4600 on average, 4000 owners would need some
        // 18 MB, so the 8 MB arena cannot hold them all.
        allocache(&ptr[o], 512 + (int32_t)(rng() % 8192), &lock[o]);
        if (o % 64 == 0) agecache();
    }
    state.counters["blocks"] = cacnum;
    // Takes the cache off the arena before the vector frees that memory.
    initcache(0, 0);
}
BENCHMARK(BM_allocache);

static void BM_blockstream(benchmark::State &state)
{
    fixtures::TempDir dir;
    std::vector<uint8_t> data = sampledata(1 << 20), back(1 << 20);
    std::string file = dir.file("s.bin");
    for (auto _ : state) {
        FILE *f = std::fopen(file.c_str(), "wb");
        // Writes 1048576 / 44 = 23831 whole records; the last 12 bytes are left out.
        dfwrite(data.data(), 44, (int32_t)(data.size() / 44), f);
        std::fclose(f);
        f = std::fopen(file.c_str(), "rb");
        dfread(back.data(), 44, (int32_t)(data.size() / 44), f);
        std::fclose(f);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)data.size());
}
BENCHMARK(BM_blockstream);
