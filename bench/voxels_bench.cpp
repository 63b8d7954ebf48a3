// Voxel drawing: the sample house drawn by drawvox at 640x480 and 1920x1080, near (level 0, filling
// much of the view), middle and far (coarser levels): time per model drawn.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "sampleengine.h"
#include "tiles.h"

namespace {

constexpr int VOX = 0;
// palookup[0] points into this vector, so it lives as long as the program and must not be resized
// once setupengine has run.
std::vector<uint8_t> shades;
// The engine cache hands out its blocks from these 4 MiB, so the array is static and outlives
// every benchmark.
alignas(16) uint8_t arena[1 << 22];

void setupengine()
{
    // The benchmark function is entered more than once, for each set of arguments, while the
    // tables, the cache and the model are built a single time.
    static bool ready = false;
    if (ready) return;
    initmathtables();
    std::vector<uint8_t> t = fixtures::buildtablesdat();
    settablesdat(t.data(), (int32_t)t.size());
    fixtures::PaletteData pd = fixtures::samplepalettedata();
    shades = pd.shades;
    palookup[0] = shades.data();
    numpalookups = (int16_t)pd.numshades;
    initcache((intptr_t)arena, (int32_t)sizeof(arena));
    std::vector<fixtures::VoxelModel> levels{fixtures::samplevoxel()};
    while (levels.size() < 5 && levels.back().xsiz > 2) levels.push_back(fixtures::halvevoxel(levels.back()));
    for (size_t l = 0; l < levels.size(); l++) {
        std::vector<uint8_t> block = fixtures::buildkvxlevel(levels[l]);
        // In the Build cache a lock of 200 keeps a block from being evicted, so the address left
        // in voxoff stays valid through all the draws.
        voxlock[VOX][l] = 200;
        allocache(&voxoff[VOX][l], (int32_t)block.size(), &voxlock[VOX][l]);
        std::memcpy((void *)voxoff[VOX][l], block.data(), block.size());
    }
    voxscale[VOX] = 65536;
    // With no sectors or walls, drawrooms has no map to draw and only sets up the view for
    // drawvox.
    numsectors = 0;
    numwalls = 0;
    ready = true;
}

void BM_Voxel(benchmark::State &state)
{
    setupengine();
    const int w = (int)state.range(0), h = (int)state.range(1);
    const int32_t dist = (int32_t)state.range(2);
    std::vector<uint8_t> frame = fixtures::usememoryframe(w, h);
    frameplace = (intptr_t)frame.data();
    // The camera stands dist units back on the x axis and looks along it at angle 0, towards the
    // model at the origin.
    drawrooms(-dist, 0, -(8 << 8), 0, 100, 0);
    globvis = globalvisibility;
    // Every column is open from row 0 down to ydimen, so no wall hides a part of the model.
    std::vector<int32_t> top((size_t)w + 4, 0), bot((size_t)w + 4, ydimen);
    // A full turn is 2048 units, so steps of 8 show every side once in 256 draws.
    int32_t ang = 0;
    for (auto _ : state) {
        frameplace = (intptr_t)frame.data();
        drawvox(0, 0, 0, ang, 48, 48, VOX, 0, 0, top.data(), bot.data());
        benchmark::DoNotOptimize(frame.data());
        ang = (ang + 8) & 2047;  // turn the model a little each time so every side is timed
    }
}

void args(benchmark::internal::Benchmark *b)
{
    for (int32_t dist : {250, 2000, 12000}) {
        b->Args({640, 480, dist});
        b->Args({1920, 1080, dist});
    }
}

}  // namespace

BENCHMARK(BM_Voxel)->Apply(args)->Unit(benchmark::kMicrosecond);
