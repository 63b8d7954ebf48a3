// The polygon drawer's cost per pixel in the flat and textured software modes, and the cost of making a
// texture from a replacement picture (decode, compress, cache) against reading it back from the cache. The
// texture benchmarks need an X display (run under xvfb-run); without one they are skipped.
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "engine.h"
#include "glvorlen.h"
#include "hightile.h"
#include "hightiles.h"
#include "picwriter.h"
#include "renderpriv.h"
#include "tessarel.h"
#include "tessareltex.h"
#include "tessareltexcache.h"

#include <SDL/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> frame, shades, tile;

void setupsoft(int w, int h)
{
    frame.assign((size_t)w * h, 0);
    xdim = w;
    ydim = h;
    bytesperline = w;
    frameplace = (intptr_t)frame.data();
    for (int y = 0; y <= h; y++) ylookup[y] = y * w;
    windowx1 = windowy1 = 0;
    windowx2 = w - 1;
    windowy2 = h - 1;
    xdimen = w;
    ydimen = h;
    frameoffset = frameplace;
    shades.resize(32 * 256);
    for (size_t i = 0; i < shades.size(); i++) shades[i] = (uint8_t)i;
    palookup[0] = shades.data();
    numpalookups = 32;
    tile.resize(64 * 64);
    for (size_t i = 0; i < tile.size(); i++) tile[i] = (uint8_t)(i * 7);
    tilesizx[1] = tilesizy[1] = 64;
    picsiz[1] = 6 | (6 << 4);
    waloff[1] = (intptr_t)tile.data();
    globalpicnum = 1;
    globalpal = 0;
    globalshade = 0;
    ghalfx = w / 2.0;
    ghoriz = h / 2.0;
    grhalfxdown10 = grhalfxdown10x = 1.0 / (ghalfx * 1024.0);
    gchang = gctang = 1.0;
    gshang = gstang = 0.0;
}

// A wall at an angle filling the frame: the inverse depth falls across it, so every run corrects perspective.
void drawwall(int w, int h)
{
    gdx = -0.5 / w * 0.001;
    gdy = 0;
    gdo = 0.001;
    gux = 4.0 * 64 / w * 0.001 * 0.5;
    guy = 0;
    guo = 0;
    gvx = 0;
    gvy = 0.001 * 64.0 / h * 2;
    gvo = 0;
    const double px[4] = {0, (double)w, (double)w, 0}, py[4] = {0, 0, (double)h, (double)h};
    drawpoly(px, py, 4, 0);
}

void BM_drawpoly(benchmark::State &state)
{
    const int w = (int)state.range(0), h = (int)state.range(1);
    setupsoft(w, h);
    rendmode = (int32_t)state.range(2);
    for (auto _ : state) {
        drawwall(w, h);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["time/pixel"] = benchmark::Counter((double)w * h, benchmark::Counter::kIsIterationInvariantRate |
                                                                       benchmark::Counter::kInvert);
    rendmode = 0;
}
BENCHMARK(BM_drawpoly)->Args({640, 480, 1})->Args({1920, 1080, 1})->Args({640, 480, 2})->Args({1920, 1080, 2})
    ->Unit(benchmark::kMicrosecond);

// ---- Textures (OpenGL) ---------------------------------------------------------------------------------

bool glready()
{
    static int ready = -1;
    if (ready < 0) {
        const char *d = std::getenv("DISPLAY");
        ready = 0;
        if (d && d[0]) {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            baselayer_init();
            ready = initsystem() == 0 && setvideomode(640, 480, 32, 0) == 0;
        }
    }
    return ready == 1;
}

struct TextureFiles {
    std::unique_ptr<fixtures::TempDir> dir;
    std::filesystem::path old;
    TextureFiles()
    {
        dir = std::make_unique<fixtures::TempDir>();
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir->path());
        fixtures::PngSpec s;
        const fixtures::Picture p = fixtures::hibrickpicture();
        s.w = p.w;
        s.h = p.h;
        s.ctype = 6;
        s.samples = p.px;
        fixtures::writefile("hibrick.png", fixtures::pngfile(s));
    }
    ~TextureFiles() { std::filesystem::current_path(old); }
};

// Makes a 256x256 replacement texture from its picture: decoding, halving, DXT compression, the cache write.
void BM_texturefrompicture(benchmark::State &state)
{
    if (!glready()) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    TextureFiles files;
    hicinit();
    hicsetsubsttex(1, 0, "hibrick.png", -1.0f, 0);
    glusetexcompr = glusetexcache = 1;
    for (auto _ : state) {
        state.PauseTiming();
        PTClear();
        PTCacheForceRebuild();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PT_GetHead(1, 0, PTH_HIGHTILE, 0));
    }
    PTClear();
    PTCacheUnloadIndex();
}
BENCHMARK(BM_texturefrompicture)->Unit(benchmark::kMillisecond);

// The same texture read back from the cache and uploaded compressed.
void BM_texturefromcache(benchmark::State &state)
{
    if (!glready()) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    TextureFiles files;
    hicinit();
    hicsetsubsttex(1, 0, "hibrick.png", -1.0f, 0);
    glusetexcompr = glusetexcache = 1;
    PTCacheForceRebuild();
    PT_GetHead(1, 0, PTH_HIGHTILE, 0); // writes the cache
    for (auto _ : state) {
        state.PauseTiming();
        PTClear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PT_GetHead(1, 0, PTH_HIGHTILE, 0));
    }
    PTClear();
    PTCacheUnloadIndex();
}
BENCHMARK(BM_texturefromcache)->Unit(benchmark::kMillisecond);

} // namespace
