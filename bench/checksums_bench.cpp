// Throughput of the checksums that key group files and the texture cache.
#include <benchmark/benchmark.h>

#include <vector>

#include "crc32.h"
#include "md4.h"

// Times crc32once and md4once over the same 1 MiB byte pattern and reports bytes per second. The
// buffers, and the CRC table that must exist before the first checksum, are made ahead of the
// timed loops.
static void BM_Crc32(benchmark::State &state)
{
    std::vector<uint8_t> data(state.range(0));
    // Since 31 is odd, the pattern runs through all 256 byte values before repeating.
    for (size_t i = 0; i < data.size(); i++) data[i] = (uint8_t)(i * 31);
    initcrc32table();
    for (auto _ : state) benchmark::DoNotOptimize(crc32once(data.data(), (uint32_t)data.size()));
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Crc32)->Arg(1 << 20);

static void BM_Md4(benchmark::State &state)
{
    std::vector<uint8_t> data(state.range(0));
    for (size_t i = 0; i < data.size(); i++) data[i] = (uint8_t)(i * 31);
    uint8_t digest[16];
    for (auto _ : state) {
        md4once(data.data(), (uint32_t)data.size(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_Md4)->Arg(1 << 20);
