// The polygon drawer's cost per pixel in the flat and textured software modes, the world pass's wall time per
// frame on the showcase maps in modes 1, 2 and 3 (in mode 3 with the driver's work finished, and the draw calls,
// texture binds, colours and other state changes each frame sends to OpenGL), and the cost of making a texture from a
// replacement picture (decode, compress, cache) against reading it back from the cache. The OpenGL benchmarks need
// an X display (run under xvfb-run with a screen of at least 1920x1080); without one they are skipped.
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "engine.h"
#include "glvorlen.h"
#include "hightile.h"
#include "hightiles.h"
#include "picwriter.h"
#include "render.h"
#include "renderpriv.h"
#include "sampleengine.h"
#include "samplemaps.h"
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

// ---- Whole frames ------------------------------------------------------------------------------------

bool glready(int w = 640, int h = 480);

// What a frame asks of OpenGL, as it reaches the driver: draw calls (bglBegin, wrapped while a counter is alive),
// texture binds, changes of the current colour and other state changes (counted by the entry points, which stop
// a call that would change nothing).
struct GLCounts {
    static inline uint64_t draws = 0;
    const uint32_t binds0 = glbindcount, states0 = glstatecount, colours0 = glcolourcount;
    void (*begin)(GLenum) = bglBegin;
    static inline GLCounts *live = nullptr;
    GLCounts()
    {
        live = this;
        draws = 0;
        bglBegin = [](GLenum m) { draws++, live->begin(m); };
    }
    ~GLCounts()
    {
        bglBegin = begin;
        live = nullptr;
    }
    uint32_t binds() const { return glbindcount - binds0; }
    uint32_t states() const { return glstatecount - states0; }
    uint32_t colours() const { return glcolourcount - colours0; }
};

// The world and mask passes of one frame of a showcase map from its start, turning a little each frame so every direction
// is timed: modes 1 and 2 into a memory frame, mode 3 into the OpenGL window, where the driver may draw on threads of
// its own: the frame is finished (glFinish) before the clock stops, and the clock is the wall clock.
void BM_worldframe(benchmark::State &state)
{
    static std::vector<fixtures::SampleMap> maps;
    if (maps.empty()) {
        fixtures::installsampleengine();
        maps = fixtures::samplemaps();
    }
    const auto &m = maps[(size_t)state.range(0)];
    const int w = (int)state.range(1), h = (int)state.range(2), mode = (int)state.range(3);
    if (mode == 3 && !glready(w, h)) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    const fixtures::LoadedMap l = fixtures::loadintoworld(m.map);
    if (l.result != 0) {
        state.SkipWithError("map did not load");
        return;
    }
    std::vector<uint8_t> frame;
    if (mode != 3) {
        frame = fixtures::usememoryframe(w, h);
        offscreenrendering = 1; // the memory frame needs no locking
    } else {
        xdim = w;
        ydim = h;
        setview(0, 0, w - 1, h - 1);
    }
    rendmode = mode;
    int16_t ang = l.ang;
    uint8_t px[4];
    // One frame first, so textures are made and the depth buffer sized outside the timing.
    if (mode != 3) frameplace = (intptr_t)frame.data();
    drawrooms(l.x, l.y, l.z, ang, 100, l.sect);
    if (mode != 3) frameplace = (intptr_t)frame.data();
    drawmasks();
    if (mode == 3) {
        if (bglFinish) bglFinish();
        else bglReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    }
    std::unique_ptr<GLCounts> counts;
    if (mode == 3) counts = std::make_unique<GLCounts>();
    for (auto _ : state) {
        if (mode != 3) frameplace = (intptr_t)frame.data();
        drawrooms(l.x, l.y, l.z, ang, 100, l.sect);
        if (mode != 3) frameplace = (intptr_t)frame.data(); // drawrooms let go of the memory frame
        drawmasks();
        if (mode == 3) {
            if (bglFinish) bglFinish();
            else bglReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        }
        benchmark::DoNotOptimize(frame.data());
        ang = (int16_t)((ang + 8) & 2047);
    }
    if (counts) {
        const double frames = (double)state.iterations();
        state.counters["draws/frame"] = (double)GLCounts::draws / frames;
        state.counters["binds/frame"] = (double)counts->binds() / frames;
        state.counters["states/frame"] = (double)counts->states() / frames;
        state.counters["colours/frame"] = (double)counts->colours() / frames;
        counts.reset();
    }
    rendmode = 0;
    offscreenrendering = 0;
    state.SetLabel(m.name + " mode " + std::to_string(mode));
    state.counters["ns_per_pixel"] = benchmark::Counter((double)w * h / 1e9, benchmark::Counter::kIsIterationInvariantRate |
                                                                                  benchmark::Counter::kInvert);
}

void worldframeargs(benchmark::internal::Benchmark *b)
{
    const int nmaps = (int)fixtures::samplemaps().size();
    for (int mode = 1; mode <= 3; mode++)
        for (int size = 0; size < 2; size++)
            for (int map = 0; map < nmaps; map++) b->Args({map, size ? 1920 : 640, size ? 1080 : 480, mode});
}
BENCHMARK(BM_worldframe)->Apply(worldframeargs)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- Textures (OpenGL) ---------------------------------------------------------------------------------

// An OpenGL window of w x h, made (or remade at a new size) on first use.
bool glready(int w, int h)
{
    static int ready = -1, curw = 0, curh = 0;
    if (ready < 0) {
        const char *d = std::getenv("DISPLAY");
        ready = 0;
        if (d && d[0]) {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            baselayer_init();
            ready = initsystem() == 0;
        }
    }
    if (ready == 1 && (w != curw || h != curh)) {
        if (setvideomode(w, h, 32, 0) != 0) return false;
        tessarel_glinit();
        curw = w;
        curh = h;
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
        fixtures::PngImage s;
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
