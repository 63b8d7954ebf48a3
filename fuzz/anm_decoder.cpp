// Fuzzes the ANM decoder: any file is either refused or every frame of it draws inside the picture.
// Inputs whose first byte is 'R' are drawing codes put into a well-formed one-page file, so that the
// code interpreter is reached far more often than through whole random files.
#include "animlib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static void put16(std::vector<uint8_t> &d, size_t at, uint32_t v)
{
    d[at] = (uint8_t)v;
    d[at + 1] = (uint8_t)(v >> 8);
}

// A file of one page holding the given records (each at most 65535 bytes, already with its header).
static std::vector<uint8_t> onepage(const std::vector<std::vector<uint8_t>> &records)
{
    std::vector<uint8_t> d(0xB00 + 8, 0);
    uint32_t bytes = 0;
    for (auto &r : records) bytes += (uint32_t)r.size();
    put16(d, 6, 1);
    put16(d, 8, (uint32_t)records.size());
    put16(d, 1280 + 2, (uint32_t)records.size());
    put16(d, 1280 + 4, bytes & 0xFFFF);
    for (auto &r : records) {
        d.push_back((uint8_t)r.size());
        d.push_back((uint8_t)(r.size() >> 8));
    }
    for (auto &r : records) d.insert(d.end(), r.begin(), r.end());
    return d;
}

static void run(const uint8_t *data, size_t size)
{
    // An exact-size copy, so that any read past the file's end is caught.
    uint8_t *copy = static_cast<uint8_t *>(malloc(size ? size : 1));
    memcpy(copy, data, size);
    if (ANIM_LoadAnim(copy, (int32_t)size) == 0) {
        int32_t frames = ANIM_NumFrames();
        ANIM_GetPalette();
        for (int32_t f = 1; f <= frames; f++)
            if (!ANIM_DrawFrame(f)) abort();
        if (frames > 1 && !ANIM_DrawFrame(frames / 2)) abort();
        if (ANIM_DrawFrame(frames + 1)) abort();
        ANIM_FreeAnim();
    }
    free(copy);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8 << 20) return 0;
    fflush(stdout);
    FILE *keep = stdout;
    stdout = fopen("/dev/null", "w");  // refusals are reported there

    if (size > 1 && data[0] == 'R' && size < 60000) {
        // Two records split where the second byte says: a painting one and a delta, each with a header.
        size_t split = 1 + (data[1] * (size - 1)) / 256;
        std::vector<uint8_t> a = {0, 0, 0, 0}, b = {0, 0, 0, 0};
        a.insert(a.end(), data + 2, data + (split > 2 ? split : 2));
        b.insert(b.end(), data + (split > 2 ? split : 2), data + size);
        std::vector<uint8_t> file = onepage({a, b});
        run(file.data(), file.size());
    } else {
        run(data, size);
    }

    fclose(stdout);
    stdout = keep;
    return 0;
}
