// Fuzzes the compressed block stream reader (savegames are outside input) and the block expander.
#include "cache1d.h"

#include <cstdio>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3) return 0;
    // The first bytes choose the array's shape; the rest is the stream.
    static const int32_t sizes[8] = {1, 2, 4, 10, 44, 288, 16384, 20000};
    int32_t elsize = sizes[data[0] & 7];
    int32_t count = 1 + (data[1] | (data[2] & 0x0f) << 8);
    if ((int64_t)count * elsize > (1 << 18)) count = (1 << 18) / elsize;
    std::vector<uint8_t> dest((size_t)elsize * (size_t)count);
    FILE *f = fmemopen(const_cast<uint8_t *>(data + 3), size - 3, "rb");
    if (f) {
        dfread(dest.data(), elsize, count, f);
        std::fclose(f);
    }
    static uint8_t out[16384];
    if (size - 3 <= 16388) lzwuncompress(data + 3, (int32_t)(size - 3), out);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The buffers live in a cache arena, as in the game.
    static std::vector<uint8_t> arena(1 << 20);
    initcache(((intptr_t)arena.data() + 15) & ~(intptr_t)15, (1 << 20) - 16);
    std::freopen("/dev/null", "w", stdout);
    return 0;
}
