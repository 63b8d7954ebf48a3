// Fuzzes the ART reader: any bytes as "tiles000.art" are either refused or give tile tables whose every
// tile lies inside the file, and loading, animating and editing those tiles stays inside their blocks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "tiles.h"

namespace {

fixtures::TempDir &scratchdir()
{
    static fixtures::TempDir dir;
    static bool added = false;
    if (!added) {
        addsearchpath(dir.path().c_str());
        added = true;
    }
    return dir;
}

void fail(const char *what)
{
    std::fprintf(stderr, "artreader fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 20)) return 0;
    fixtures::TempDir &dir = scratchdir();
    fixtures::writefile(dir.path() + "/tiles000.art", std::vector<uint8_t>(data, data + size));
    if (loadpics("tiles000.art", 1 << 22) != 0) return 0;

    for (int32_t t = 0; t < MAXTILES; t++) {
        const int64_t siz = (int64_t)tilesizx[t] * tilesizy[t];
        if (tilesizx[t] < 0 || tilesizy[t] < 0) fail("negative size accepted");
        if (siz == 0) continue;
        if (tilefileoffs[t] < 16 || tilefileoffs[t] + siz > (int64_t)size) fail("tile outside the file");
        loadtile((int16_t)t);
        if (!waloff[t]) fail("tile not loaded");
        const uint8_t *p = (const uint8_t *)waloff[t];
        volatile uint8_t sink = p[siz - 1];
        (void)sink;
        for (int32_t clk : {0, 1, 37, 1000000, -5}) {
            totalclocklock = clk;
            const int32_t a = animatedtile(t);
            if (a < 0 || a >= MAXTILES) fail("animated tile out of range");
        }
        squarerotatetile((int16_t)t);
        copytilepiece(t, (int32_t)data[0] - 128, (int32_t)size, 5, 7, t, -2, 1);
    }
    return 0;
}
