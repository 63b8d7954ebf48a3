// The overhead views, redrawn every frame while shown: the textured map of every sector of each
// showcase map at 640x480 and 1920x1080, and the editor's 2D view of it with grid, vertex marks and
// sprites. Time per frame, and per pixel as the ns_per_pixel counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "sampleengine.h"
#include "samplemaps.h"

namespace {

std::vector<fixtures::SampleMap> maps;

void setupengine()
{
    if (!maps.empty()) return;
    fixtures::installsampleengine();
    maps = fixtures::samplemaps();
}

// Loads the map and returns the centre and the zoom that fits it to a w x h screen.
bool loadmap(const fixtures::SampleMap &m, int w, int h, int32_t &cx, int32_t &cy, int32_t &zoom)
{
    if (fixtures::loadintoworld(m.map).result != 0) return false;
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (int i = 0; i < numwalls; i++) {
        x0 = std::min(x0, wall[i].x);
        x1 = std::max(x1, wall[i].x);
        y0 = std::min(y0, wall[i].y);
        y1 = std::max(y1, wall[i].y);
    }
    cx = (int32_t)(((int64_t)x0 + x1) / 2);
    cy = (int32_t)(((int64_t)y0 + y1) / 2);
    const int64_t span = std::max<int64_t>({(int64_t)x1 - x0, (int64_t)y1 - y0, 1});
    zoom = (int32_t)std::max<int64_t>(((int64_t)std::min(w, h) << 14) / span, 1);
    std::memset(show2dsector, 0xff, sizeof show2dsector);
    std::memset(show2dwall, 0xff, sizeof show2dwall);
    std::memset(show2dsprite, 0xff, sizeof show2dsprite);
    return true;
}

void pixelrate(benchmark::State &state, int w, int h)
{
    state.counters["ns_per_pixel"] = benchmark::Counter((double)w * h / 1e9, benchmark::Counter::kIsIterationInvariantRate |
                                                                                  benchmark::Counter::kInvert);
}

void BM_MapView(benchmark::State &state)
{
    setupengine();
    const auto &m = maps[(size_t)state.range(0)];
    const int w = (int)state.range(1), h = (int)state.range(2);
    int32_t cx, cy, zoom;
    if (!loadmap(m, w, h, cx, cy, zoom)) {
        state.SkipWithError("map did not load");
        return;
    }
    std::vector<uint8_t> frame = fixtures::usememoryframe(w, h);
    int16_t ang = 0;
    for (auto _ : state) {
        frameplace = (intptr_t)frame.data();
        drawmapview(cx, cy, zoom, ang);
        benchmark::DoNotOptimize(frame.data());
        ang = (int16_t)((ang + 8) & 2047);
    }
    state.SetLabel(m.name);
    pixelrate(state, w, h);
}

void BM_Draw2DScreen(benchmark::State &state)
{
    setupengine();
    const auto &m = maps[(size_t)state.range(0)];
    const int w = (int)state.range(1), h = (int)state.range(2);
    int32_t cx, cy, zoom;
    if (!loadmap(m, w, h - 144, cx, cy, zoom)) {
        state.SkipWithError("map did not load");
        return;
    }
    // A memory frame standing in for the 2D mode's.
    std::vector<uint8_t> frame((size_t)w * h);
    xres = xdim = w;
    yres = ydim = h;
    bytesperline = w;
    qsetmode = (w << 16) | h;
    ydim16 = h - 144;
    halfxdim16 = w >> 1;
    midydim16 = h * 200 / 480;
    editstatus = 1;
    for (auto _ : state) {
        frameplace = (intptr_t)frame.data();
        std::memset(frame.data(), 0, (size_t)w * ydim16);
        draw2dgrid(cx, cy, 0, zoom, 4);
        frameplace = (intptr_t)frame.data();  // a frame without a window is let go at every enddrawing
        draw2dscreen(cx, cy, 0, zoom, 4);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetLabel(m.name);
    pixelrate(state, w, h);
}

void args(benchmark::internal::Benchmark *b)
{
    for (int map = 0; map < 9; map++) {
        b->Args({map, 640, 480});
        b->Args({map, 1920, 1080});
    }
}

}  // namespace

BENCHMARK(BM_MapView)->Apply(args)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw2DScreen)->Apply(args)->Unit(benchmark::kMicrosecond);
