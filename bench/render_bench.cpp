// Classic renderer frame time (the world pass and the see-through pass) on the showcase maps and the first episode's
// first level at 640x480 and 1920x1080: time per frame, and per pixel as the ns_per_pixel counter.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "levelplan.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "sampleengine.h"
#include "samplemaps.h"
#include "tiles.h"

namespace {

std::vector<fixtures::SampleMap> maps;

void setupengine()
{
    if (!maps.empty()) return;
    fixtures::installsampleengine();
    maps = fixtures::samplemaps();
}

// The showcase maps by index; index -1 is level 1 of the first episode, seen from its start.
void BM_Frame(benchmark::State &state)
{
    setupengine();
    static const fixtures::LevelPlan level1 = fixtures::levelplan(1);
    const bool level = state.range(0) < 0;
    const fixtures::MapBuilder &map = level ? level1.map : maps[(size_t)state.range(0)].map;
    const std::string name = level ? level1.mapname : maps[(size_t)state.range(0)].name;
    const int w = (int)state.range(1), h = (int)state.range(2);
    fixtures::LoadedMap l = fixtures::loadintoworld(map);
    if (l.result != 0) {
        state.SkipWithError("map did not load");
        return;
    }
    std::vector<uint8_t> frame = fixtures::usememoryframe(w, h);
    int16_t ang = l.ang;
    for (auto _ : state) {
        frameplace = (intptr_t)frame.data();
        drawrooms(l.x, l.y, l.z, ang, 100, l.sect);
        frameplace = (intptr_t)frame.data();
        drawmasks();
        benchmark::DoNotOptimize(frame.data());
        ang = (int16_t)((ang + 8) & 2047);  // turn a little each frame so every direction is timed
    }
    state.SetLabel(name);
    // Pixels per iteration in units of 1e9, inverted as a rate: nanoseconds per pixel.
    state.counters["ns_per_pixel"] = benchmark::Counter((double)w * h / 1e9, benchmark::Counter::kIsIterationInvariantRate |
                                                                                  benchmark::Counter::kInvert);
}

void args(benchmark::internal::Benchmark *b)
{
    for (int map = -1; map < 9; map++) {  // level 1, then the first nine showcase maps
        b->Args({map, 640, 480});
        b->Args({map, 1920, 1080});
    }
}

}  // namespace

BENCHMARK(BM_Frame)->Apply(args)->Unit(benchmark::kMicrosecond);
