// Fuzzes the voxel drawer: any level block, drawn from a view the input picks, is either refused or
// drawn reading nothing outside its cache block and writing nothing outside the view window.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "tiles.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define KSV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KSV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#endif
#endif
#ifndef KSV_POISON
// Without the sanitizer the arguments are still evaluated and cast to void, so values computed
// only for these calls raise no unused warnings.
#define KSV_POISON(p, n) ((void)(p), (void)(n))
#define KSV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr int VOX = 5;
constexpr int BORDER = 16;
constexpr int32_t ARENA = 1 << 21;

std::vector<uint8_t> shades;
alignas(16) uint8_t arena[ARENA];
int32_t top[MAXXDIM + 4], bot[MAXXDIM + 4];

// Runs its body once; later calls return at the ready flag, so tables, cache and palette pointer
// persist between inputs.
void setup()
{
    static bool ready = false;
    if (ready) return;
    initmathtables();
    std::vector<uint8_t> t = fixtures::buildtablesdat();
    if (settablesdat(t.data(), (int32_t)t.size()) != 0) std::abort();
    shades.assign(32 * 256, 0);
    for (int s = 0; s < 32; s++)
        for (int c = 0; c < 256; c++) shades[(size_t)s * 256 + c] = (uint8_t)(1 + (s * 7 + c) % 250);
    palookup[0] = shades.data();
    numpalookups = 32;
    initcache((intptr_t)arena, ARENA);
    voxscale[VOX] = 65536;
    ready = true;
}

void fail(const char *what)
{
    std::fprintf(stderr, "voxeldraw fuzz: %s\n", what);
    std::abort();
}

struct Reader {
    const uint8_t *p;
    size_t n;
    // Little-endian: bytes 34 12 give 0x1234. Once the input runs out the missing bytes read as 0,
    // so a short input still yields a complete view.
    uint32_t take(int bytes)
    {
        uint32_t v = 0;
        for (int k = 0; k < bytes; k++) v |= (uint32_t)(n ? (n--, *p++) : 0) << (8 * k);
        return v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1 << 16)) return 0;
    setup();
    Reader in{data, size};

    // The view: a frame and window, the eye around the model, the model's angle and repeats.
    const int w = 16 + (int)(in.take(1) % 240), h = 12 + (int)(in.take(1) % 180);
    const int wx1 = (int)(in.take(1) % (uint32_t)w), wy1 = (int)(in.take(1) % (uint32_t)h);
    // The far corner is inclusive and stays inside the frame. Since wx1 < w the modulus is at
    // least 1: with w=16 and wx1=15 it is 1, giving wx2=15.
    const int wx2 = wx1 + (int)(in.take(1) % (uint32_t)(w - wx1)), wy2 = wy1 + (int)(in.take(1) % (uint32_t)(h - wy1));
    const int32_t ex = (int16_t)in.take(2), ey = (int16_t)in.take(2), ez = (int32_t)(int16_t)in.take(2) << 4;
    const int16_t ang = (int16_t)(in.take(2) & 2047);
    const int32_t horiz = (int32_t)(in.take(1)) * 2 - 156;
    const int32_t sang = (int32_t)(in.take(2) & 2047);
    const int32_t xrep = (int32_t)in.take(1), yrep = (int32_t)in.take(1);
    // The bits are shared: 0 sets novoxmips, 1 visibility, 2 turns on scaling by bits 3-7, 5-6
    // also pick the level and 7 the uneven column limits.
    const uint32_t flags = in.take(1);
    const int8_t shade = (int8_t)in.take(1);
    std::vector<uint8_t> block(in.p, in.p + in.n);
    if (block.empty()) return 0;

    const int pitch = w + 2 * BORDER;
    // The 0xEE margin surrounds the frame on all four sides; only the w by h inside is cleared to
    // 0, so the final scan can tell the two apart.
    std::vector<uint8_t> frame((size_t)pitch * (h + 2 * BORDER), 0xEE);
    uint8_t *pixels = frame.data() + BORDER * pitch + BORDER;
    for (int y = 0; y < h; y++) std::memset(pixels + (size_t)y * pitch, 0, (size_t)w);
    xdim = w;
    ydim = h;
    frameplace = (intptr_t)pixels;
    bytesperline = pitch;
    for (int i = 0; i <= h; i++) ylookup[i] = i * pitch;
    setvlinebpl(pitch);
    setview(wx1, wy1, wx2, wy2);
    numsectors = 0;
    numwalls = 0;
    // The map is empty, so this call is here for the view: drawvox is not passed the eye, angle or
    // horizon.
    drawrooms(ex, ey, ez, ang, horiz, 0);
    frameplace = (intptr_t)pixels;
    globvis = (flags & 2) ? globalvisibility : 0;
    novoxmips = (int32_t)(flags & 1);
    voxscale[VOX] = (flags & 4) ? 65536 + (int32_t)(flags >> 3) * 4096 : 65536;
    for (int x = 0; x < xdimen; x++) {
        top[x] = (flags & 0x80) ? (x * 7) % (ydimen + 1) : 0;
        // Keeps top <= bot <= ydimen. With ydimen=10 and x=2, top is 14 % 11 = 3 and bot is 3 + 26
        // % 8 = 5.
        bot[x] = (flags & 0x80) ? top[x] + (x * 13) % (ydimen + 1 - top[x]) : ydimen;
    }

    // The block in the cache, everything else in the arena out of bounds while drawing.
    const int lev = (int)((flags >> 5) & 3);
    // Drops the blocks of earlier inputs, leaving the chosen level as the only one with an offset.
    for (int l = 0; l < MAXVOXMIPS; l++) {
        if (voxoff[VOX][l]) suckcache(voxoff[VOX][l]);
        voxoff[VOX][l] = 0;
    }
    voxlock[VOX][lev] = 200;
    allocache(&voxoff[VOX][lev], (int32_t)block.size(), &voxlock[VOX][lev]);
    std::memcpy((void *)voxoff[VOX][lev], block.data(), block.size());
    // Rounded up to 16 bytes: a 20-byte block leaves 32 bytes accessible.
    const size_t at = (size_t)(voxoff[VOX][lev] - (intptr_t)arena), rounded = (block.size() + 15) & ~(size_t)15;
    KSV_POISON(arena, at);
    KSV_POISON(arena + at + rounded, (size_t)ARENA - at - rounded);

    drawvox(0, 0, 0, sang, xrep, yrep, VOX, shade, 0, top, bot);

    // Must come before the next input, whose allocation and copy touch the arena again.
    KSV_UNPOISON(arena, (size_t)ARENA);

    for (int y = -BORDER; y < h + BORDER; y++)
        for (int x = -BORDER; x < w + BORDER; x++) {
            const uint8_t c = frame[(size_t)(y + BORDER) * pitch + x + BORDER];
            const bool inframe = x >= 0 && x < w && y >= 0 && y < h;
            const bool inwindow = x >= wx1 && x <= wx2 && y >= wy1 && y <= wy2;
            if (!inframe && c != 0xEE) fail("wrote outside the frame");
            if (inframe && !inwindow && c != 0) fail("wrote outside the window");
        }
    return 0;
}
