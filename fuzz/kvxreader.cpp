// Fuzzes the KVX reader: any bytes are either refused, leaving the voxel slot as it was, or give levels
// whose column tables and slabs all lie inside their blocks and grids.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bytes.h"
#include "bytereader.h"
#include "cache1d.h"
#include "tiles.h"

namespace {

fixtures::TempDir &scratchdir()
{
    static fixtures::TempDir dir;
    static bool ready = false;
    if (!ready) {
        addsearchpath(dir.path().c_str());
        if (loadpics("noart000.art", 1 << 23) != 0) std::abort();  // no ART files: just the cache arena
        ready = true;
    }
    return dir;
}

void fail(const char *what)
{
    std::fprintf(stderr, "kvxreader fuzz: %s\n", what);
    std::abort();
}

// Walks a level the way the voxel drawing does, touching every byte it would read.
uint32_t walklevel(const uint8_t *b)
{
    const int32_t xsiz = rdi32(b), ysiz = rdi32(b + 4), zsiz = rdi32(b + 8);
    const uint8_t *xoffs = b + 24, *xyoffs = b + 24 + 4 * (xsiz + 1);
    uint32_t sum = 0;
    for (int32_t x = 0; x < xsiz; x++) {
        const uint8_t *col = b + 24 + rdi32(xoffs + 4 * x);
        for (int32_t y = 0; y < ysiz; y++) {
            const uint8_t *s = col + rdi16(xyoffs + 2 * (x * (ysiz + 1) + y));
            const uint8_t *e = col + rdi16(xyoffs + 2 * (x * (ysiz + 1) + y + 1));
            while (s < e) {
                if (s[0] + s[1] > zsiz) fail("slab outside the grid");
                for (int32_t k = 0; k < s[1]; k++) sum += s[3 + k];
                s += 3 + s[1];
            }
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 20)) return 0;
    fixtures::TempDir &dir = scratchdir();

    // The level check on its own, on exactly the bytes given.
    std::vector<uint8_t> exact(data, data + size);
    if (kvxlevelcheck(exact.data(), (int32_t)size) == 0) (void)walklevel(exact.data());

    fixtures::writefile(dir.path() + "/fuzz.kvx", exact);
    intptr_t before[MAXVOXMIPS];
    std::memcpy(before, voxoff[7], sizeof(before));
    if (qloadkvx(7, "fuzz.kvx") != 0) {
        if (std::memcmp(before, voxoff[7], sizeof(before)) != 0) fail("refused file changed the slot");
        return 0;
    }
    for (int32_t i = 0; i < MAXVOXMIPS; i++) {
        if (!voxoff[7][i]) continue;
        if (voxlock[7][i] != 200) fail("level not pinned");
        (void)walklevel((const uint8_t *)voxoff[7][i]);
    }
    return 0;
}
