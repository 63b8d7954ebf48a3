// Cost per call of clipmove, getzrange and hitscan on a map of 1,024 rooms.
#include <benchmark/benchmark.h>

#include "build.h"
#include "clip.h"
#include "enginedata.h"
#include "enginemath.h"
#include "gridmap.h"
#include "hitscan.h"

namespace {

// Times three collision queries against one shared grid map. The first case to call world() builds
// the tables and map, and later cases reuse them; if loading failed, each case skips with an
// error. Every case walks the same 256 probes in a ring, so runs compare like with like.
struct World {
    World()
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        settablesdat(t.data(), (int32_t)t.size());
        tilesizx[1] = tilesizy[1] = 32;
        auto loaded = fixtures::loadintoworld(fixtures::buildgridmap(32));
        ok = loaded.result == 0 && numsectors >= 1000;
    }
    bool ok;
};

World &world()
{
    // A function-local static is built once, on first use, so the load stays outside the timed
    // loops.
    static World w;
    return w;
}

// Positions and directions spread over the map, the same every run.
struct Probe {
    int32_t x, y;
    int16_t sect;
    int32_t ang;
};

std::vector<Probe> probes()
{
    std::vector<Probe> p;
    for (int i = 0; i < 256; i++) {
        // For i = 1 this gives room (5, 11), position (5420, 11564), sector 11 * 32 + 5 = 357 and
        // angle 173. Sector numbers are taken to run row by row.
        int gx = (i * 37) % 32, gy = (i * 11) % 32;
        p.push_back({gx * 1024 + 300, gy * 1024 + 300, (int16_t)(gy * 32 + gx), (i * 173) & 2047});
    }
    return p;
}

void BM_clipmove(benchmark::State &state)
{
    if (!world().ok) return state.SkipWithError("map did not load");
    auto p = probes();
    size_t i = 0;
    for (auto _ : state) {
        const Probe &q = p[i++ & 255];
        // clipmove gets these by pointer, so each call starts from fresh copies; otherwise one
        // call's result could become the next one's start.
        int32_t x = q.x, y = q.y, z = -4096;
        int16_t s = q.sect;
        int32_t len = (int32_t)state.range(0);
        // A full turn is 2048 steps, so adding 512, a quarter turn, reads the cosine from the sine
        // table.
        benchmark::DoNotOptimize(clipmove(&x, &y, &z, &s, sintable[(q.ang + 512) & 2047] * len,
                                          sintable[q.ang] * len, 128, 1024, 1024, CLIPMASK0));
    }
}
BENCHMARK(BM_clipmove)->Arg(16)->Arg(400);

void BM_getzrange(benchmark::State &state)
{
    if (!world().ok) return state.SkipWithError("map did not load");
    auto p = probes();
    size_t i = 0;
    for (auto _ : state) {
        const Probe &q = p[i++ & 255];
        int32_t cz, ch, fz, fh;
        getzrange(q.x, q.y, -4096, q.sect, &cz, &ch, &fz, &fh, 128, CLIPMASK0);
        benchmark::DoNotOptimize(fz);
    }
}
BENCHMARK(BM_getzrange);

void BM_hitscan(benchmark::State &state)
{
    if (!world().ok) return state.SkipWithError("map did not load");
    auto p = probes();
    size_t i = 0;
    for (auto _ : state) {
        const Probe &q = p[i++ & 255];
        int16_t hs, hw, hsp;
        int32_t hx, hy, hz;
        hitscan(q.x, q.y, -4096, q.sect, sintable[(q.ang + 512) & 2047], sintable[q.ang], 0, &hs, &hw, &hsp, &hx, &hy,
                &hz, CLIPMASK_HITSCAN);
        benchmark::DoNotOptimize(hx);
    }
}
BENCHMARK(BM_hitscan);

}  // namespace
