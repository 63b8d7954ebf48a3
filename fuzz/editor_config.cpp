// Fuzzes the editor's configuration file "vorlen.cfg": any text is read, every setting the start-up uses is left
// inside what it can use (the 2D mode at least 640 x 480 and a width in steps of 8, no mode beyond the engine's
// tables, a known depth, brightness 0..15, a finite positive sensitivity up to 64), and the file the editor writes
// reads back to the same settings.
//
// KSV_EDITOR_CONFIG_SEEDS=<folder> writes the file the editor writes with its defaults there and stops.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "baselayer.h"
#include "editor.h"
#include "engine.h"

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "editor config fuzz: %s\n", what);
    std::abort();
}

struct Settings {
    int32_t forcesetup, fullscreen, xdim2d, ydim2d, xdimgame, ydimgame, bppgame;
    int16_t brightness;
    double msens;
    uint8_t keys[NUMEDITORKEYS];
};

Settings now()
{
    Settings s{forcesetup, fullscreen, xdim2d, ydim2d, xdimgame, ydimgame, bppgame, brightness, msens, {}};
    std::memcpy(s.keys, keys, sizeof(s.keys));
    return s;
}

std::string path(const char *name)
{
    const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/ksvfuzz-" + name + "-" + std::to_string(getpid()) + ".cfg";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *dir = std::getenv("KSV_EDITOR_CONFIG_SEEDS")) {
        resetsetup();
        if (writesetup((std::string(dir) + "/vorlen.cfg").c_str()) != 0) fail("the defaults were not written");
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string in = path("edcfg-in"), out = path("edcfg-out");
    static const bool cleanup = std::atexit([] {
        std::remove(in.c_str());
        std::remove(out.c_str());
    }) == 0;
    (void)cleanup;
    if (size > 1 << 16) return 0;
    FILE *f = std::fopen(in.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    resetsetup();
    if (loadsetup(in.c_str()) != 0) fail("a file that is there was not read");
    const Settings a = now();
    if (a.xdim2d < 640 || a.xdim2d > MAXXDIM || a.xdim2d % 8) fail("2D width");
    if (a.ydim2d < 480 || a.ydim2d > MAXYDIM) fail("2D height");
    if (a.xdimgame < 320 || a.xdimgame > MAXXDIM || a.xdimgame % 8) fail("3D width");
    if (a.ydimgame < 200 || a.ydimgame > MAXYDIM) fail("3D height");
    if (a.bppgame != 8 && a.bppgame != 16 && a.bppgame != 24 && a.bppgame != 32) fail("depth");
    if (a.brightness < 0 || a.brightness > 15) fail("brightness");
    if (!std::isfinite(a.msens) || a.msens <= 0 || a.msens > 64) fail("mouse sensitivity");

    // The file written reads back the same (the sensitivity is written with six significant digits).
    if (writesetup(out.c_str()) != 0) fail("the settings were not written");
    resetsetup();
    if (loadsetup(out.c_str()) != 0) fail("the written file was not read");
    const Settings b = now();
    if (a.forcesetup != b.forcesetup || a.fullscreen != b.fullscreen || a.xdim2d != b.xdim2d ||
        a.ydim2d != b.ydim2d || a.xdimgame != b.xdimgame || a.ydimgame != b.ydimgame || a.bppgame != b.bppgame ||
        a.brightness != b.brightness || std::memcmp(a.keys, b.keys, sizeof(a.keys)) != 0)
        fail("the settings written do not read back the same");
    if (std::fabs(a.msens - b.msens) > a.msens * 1e-5) fail("the sensitivity written does not read back");
    return 0;
}
