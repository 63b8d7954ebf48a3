// The compressed block stream of savegames: delta-coded elements in LZW-compressed blocks of 16 KB.
#include "cache1d.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "bytereader.h"

// ---- Working buffers --------------------------------------------------------------------------
//
// Five buffers live in the resource cache: pinned (lock 200) while a stream call runs, first to be
// evicted (lock 1) between calls; an evicted buffer is simply taken again. Before the engine has
// set up the cache they come from the heap instead.

enum { LZWBLOCK = 16384, LZWMAXCOMP = LZWBLOCK + 4 };
static const int32_t lzwbufsize[5] = {17408, 34816, 34816, 16384, 17408};
static intptr_t lzwbuf[5];
static uint8_t lzwbuflock[5];
static int32_t lzwbufgen = -1;  // the cache generation the buffers were taken from
static uint8_t *lzwheap[5];
static int32_t pindepth = 0;

static uint8_t *lzwbuf1, *lzwbuf4, *lzwbuf5;
static uint16_t *lzwbuf2, *lzwbuf3;

static void pinbuffers(void)
{
    if (pindepth++ > 0) return;
    uint8_t *b[5];
    if (cachesize > 0) {
        if (lzwbufgen != cachegeneration()) {  // a new arena: the old addresses mean nothing
            for (intptr_t &p : lzwbuf) p = 0;
            lzwbufgen = cachegeneration();
        }
        for (int32_t i = 0; i < 5; i++) lzwbuflock[i] = 200;
        for (int32_t i = 0; i < 5; i++)
            if (!lzwbuf[i]) allocache(&lzwbuf[i], lzwbufsize[i], &lzwbuflock[i]);
        for (int32_t i = 0; i < 5; i++) b[i] = (uint8_t *)lzwbuf[i];
    } else {
        for (int32_t i = 0; i < 5; i++) {
            if (!lzwheap[i]) lzwheap[i] = (uint8_t *)std::malloc((size_t)lzwbufsize[i]);
            if (!lzwheap[i]) {
                std::fprintf(stderr, "Out of memory for the compressed block stream\n");
                std::exit(1);
            }
            b[i] = lzwheap[i];
        }
    }
    lzwbuf1 = b[0];
    lzwbuf2 = (uint16_t *)b[1];  // cache blocks and malloc are aligned well beyond 2 bytes
    lzwbuf3 = (uint16_t *)b[2];
    lzwbuf4 = b[3];
    lzwbuf5 = b[4];
}

static void unpinbuffers(void)
{
    if (--pindepth > 0) return;
    for (uint8_t &l : lzwbuflock) l = 1;
}

// ---- One block ------------------------------------------------------------------------------

static inline uint32_t codewidth(uint32_t code, uint32_t d, int32_t w)
{
    uint32_t m = (1u << (w - 1)) - 1;
    return (code & m) > ((d - 1) & m) ? (uint32_t)w - 1 : (uint32_t)w;
}

static inline void putcode(uint8_t *out, uint32_t bitpos, uint32_t code)
{
    uint32_t v = code << (bitpos & 7);
    uint8_t *p = out + (bitpos >> 3);
    p[0] |= (uint8_t)v;
    p[1] |= (uint8_t)(v >> 8);
    p[2] |= (uint8_t)(v >> 16);
}

int32_t lzwcompress(const uint8_t *lzwinbuf, int32_t uncompleng, uint8_t *lzwoutbuf)
{
    if (uncompleng <= 0 || uncompleng > LZWBLOCK) return 0;
    pinbuffers();
    // A trie: per entry its last byte, first child and next sibling.
    uint8_t *lastbyte = lzwbuf1;
    uint16_t *child = lzwbuf2, *sibling = lzwbuf3;
    const uint16_t nil = 0xffff;
    for (int32_t i = 0; i < 256; i++) {
        lastbyte[i] = (uint8_t)i;
        child[i] = sibling[i] = nil;
    }
    const uint32_t L = (uint32_t)uncompleng;
    std::memset(lzwoutbuf, 0, L + 18);

    uint32_t d = 256, bitpos = 32, pos = 0, code = 0;
    int32_t w = 8;
    do {
        code = lzwinbuf[pos++];
        while (pos < L) {
            uint32_t c = child[code];
            while (c != nil && lastbyte[c] != lzwinbuf[pos]) c = sibling[c];
            if (c == nil) break;
            code = c;
            pos++;
        }
        if (pos < L) {  // the string plus the byte that stopped it is the next entry
            lastbyte[d] = lzwinbuf[pos];
            child[d] = nil;
            sibling[d] = child[code];
            child[code] = (uint16_t)d;
        }
        putcode(lzwoutbuf, bitpos, code);
        bitpos += codewidth(code, d, w);
        d++;
        if (d > (1u << w)) w++;
    } while (pos < L && bitpos < 8 * L);
    // The last code once more: never read, but counted in the size.
    putcode(lzwoutbuf, bitpos, code);
    bitpos += codewidth(code, d, w);

    uint32_t size = (bitpos + 7) >> 3;
    int32_t result;
    if (size < L) {
        lzwoutbuf[0] = (uint8_t)L;
        lzwoutbuf[1] = (uint8_t)(L >> 8);
        lzwoutbuf[2] = (uint8_t)d;
        lzwoutbuf[3] = (uint8_t)(d >> 8);
        result = (int32_t)size;
    } else {
        lzwoutbuf[0] = (uint8_t)L;
        lzwoutbuf[1] = (uint8_t)(L >> 8);
        lzwoutbuf[2] = lzwoutbuf[3] = 0;
        std::memcpy(lzwoutbuf + 4, lzwinbuf, L);
        result = (int32_t)L + 4;
    }
    unpinbuffers();
    return result;
}

int32_t lzwuncompress(const uint8_t *lzwinbuf, int32_t compleng, uint8_t *lzwoutbuf)
{
    if (compleng < 4 || compleng > LZWMAXCOMP) return -1;
    const uint32_t L = rdu16(lzwinbuf);
    const uint32_t T = rdu16(lzwinbuf + 2);
    if (L == 0 || L > LZWBLOCK) return -1;
    if (T == 0) {
        if ((uint32_t)compleng != L + 4) return -1;
        std::memcpy(lzwoutbuf, lzwinbuf + 4, L);
        return (int32_t)L;
    }
    // Every code gives at least one byte, so more codes than bytes cannot be right.
    if (T <= 256 || T > 256 + L) return -1;

    pinbuffers();
    uint8_t *suffix = lzwbuf1;
    uint16_t *prefix = lzwbuf2;
    uint8_t *stack = (uint8_t *)lzwbuf3;
    const uint32_t maxbits = 8u * (uint32_t)compleng;
    uint32_t d = 256, bitpos = 32, outpos = 0;
    int32_t w = 8;
    int32_t result = (int32_t)L;
    while (d < T) {
        uint32_t v = 0;
        for (uint32_t k = 0; k < 3; k++) {
            uint32_t at = (bitpos >> 3) + k;
            if (at < (uint32_t)compleng) v |= (uint32_t)lzwinbuf[at] << (8 * k);
        }
        v = (v >> (bitpos & 7)) & ((1u << w) - 1);
        uint32_t m = (1u << (w - 1)) - 1;
        uint32_t width = (uint32_t)w;
        if ((v & m) > ((d - 1) & m)) {
            v &= m;
            width--;
        }
        if (bitpos + width > maxbits || v >= d) {
            result = -1;
            break;
        }
        bitpos += width;

        // The string, walked back through its prefixes (each prefix is an earlier entry).
        uint32_t depth = 0, x = v;
        while (x >= 256) {
            if (depth >= L - outpos) break;
            stack[depth++] = suffix[x];
            x = prefix[x];
        }
        if (x >= 256 || depth + 1 > L - outpos) {
            result = -1;
            break;
        }
        uint8_t first = (uint8_t)x;
        lzwoutbuf[outpos++] = first;
        while (depth > 0) lzwoutbuf[outpos++] = stack[--depth];

        if (d > 256) suffix[d - 1] = first;  // the previous entry ends with this string's first byte
        prefix[d] = (uint16_t)v;
        suffix[d] = first;  // until the next code says otherwise
        d++;
        if (d > (1u << w)) w++;
    }
    if (result >= 0 && outpos != L) result = -1;
    unpinbuffers();
    return result;
}

// ---- Streams ----------------------------------------------------------------------------------

struct streamio {
    FILE *fil;
    int32_t handle;  // file handle or descriptor when fil is NULL
};

static bool writebytes(const streamio &io, const void *p, size_t n)
{
    if (io.fil) return std::fwrite(p, 1, n, io.fil) == n;
    const uint8_t *b = (const uint8_t *)p;
    while (n > 0) {
        ssize_t r = write(io.handle, b, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        b += r;
        n -= (size_t)r;
    }
    return true;
}

static bool readbytes(const streamio &io, void *p, int32_t n)
{
    if (io.fil) return std::fread(p, 1, (size_t)n, io.fil) == (size_t)n;
    return kread(io.handle, p, n) == n;
}

// An array of elements above the block size is taken as that many single bytes.
static bool normalise(int32_t *dasizeof, int32_t *count)
{
    if (*dasizeof <= 0 || *count < 0) return false;
    if (*dasizeof > LZWBLOCK) {
        int64_t bytes = (int64_t)*dasizeof * *count;
        if (bytes > INT32_MAX) return false;
        *count = (int32_t)bytes;
        *dasizeof = 1;
    }
    return true;
}

static bool writeblock(const streamio &io, int32_t k)
{
    int32_t n = lzwcompress(lzwbuf4, k, lzwbuf5);
    uint8_t len[2] = {(uint8_t)n, (uint8_t)(n >> 8)};
    return writebytes(io, len, 2) && writebytes(io, lzwbuf5, (size_t)n);
}

static int32_t streamwrite(const void *buffer, int32_t dasizeof, int32_t count, const streamio &io)
{
    const int32_t asked = count;
    if (!buffer || !normalise(&dasizeof, &count)) return -1;
    if (count == 0) return 0;
    const uint8_t *p = (const uint8_t *)buffer;
    pinbuffers();
    bool ok = true;
    std::memcpy(lzwbuf4, p, (size_t)dasizeof);
    int32_t k = dasizeof;
    if (k > LZWBLOCK - dasizeof) {
        ok = writeblock(io, k);
        k = 0;
    }
    for (int32_t i = 1; i < count && ok; i++) {
        const uint8_t *cur = p + (size_t)i * (size_t)dasizeof, *prev = cur - dasizeof;
        for (int32_t j = 0; j < dasizeof; j++) lzwbuf4[k + j] = (uint8_t)(cur[j] - prev[j]);
        k += dasizeof;
        if (k > LZWBLOCK - dasizeof) {
            ok = writeblock(io, k);
            k = 0;
        }
    }
    if (ok && k > 0) ok = writeblock(io, k);
    unpinbuffers();
    return ok ? asked : -1;
}

// Reads and expands the next block into lzwbuf4: its length, or -1 when it is short or damaged.
static int32_t readblock(const streamio &io, int32_t dasizeof)
{
    uint8_t len[2];
    if (!readbytes(io, len, 2)) return -1;
    int32_t n = (int32_t)rdu16(len);
    if (n < 4 || n > LZWMAXCOMP || !readbytes(io, lzwbuf5, n)) return -1;
    int32_t k = lzwuncompress(lzwbuf5, n, lzwbuf4);
    if (k <= 0 || k % dasizeof != 0) return -1;  // blocks hold whole elements
    return k;
}

static int32_t streamread(void *buffer, int32_t dasizeof, int32_t count, const streamio &io)
{
    const int32_t asked = count;
    if (!buffer || !normalise(&dasizeof, &count)) return -1;
    if (count == 0) return 0;
    uint8_t *p = (uint8_t *)buffer;
    pinbuffers();
    int32_t k = readblock(io, dasizeof), kpos = 0;
    if (k < 0) {
        unpinbuffers();
        return -1;
    }
    std::memcpy(p, lzwbuf4, (size_t)dasizeof);
    kpos = dasizeof;
    for (int32_t i = 1; i < count; i++) {
        if (kpos >= k) {
            if ((k = readblock(io, dasizeof)) < 0) {
                unpinbuffers();
                return -1;
            }
            kpos = 0;
        }
        uint8_t *cur = p + (size_t)i * (size_t)dasizeof, *prev = cur - dasizeof;
        for (int32_t j = 0; j < dasizeof; j++) cur[j] = (uint8_t)(prev[j] + lzwbuf4[kpos + j]);
        kpos += dasizeof;
    }
    unpinbuffers();
    return asked;
}

int32_t dfwrite(const void *buffer, int32_t dasizeof, int32_t count, FILE *fil)
{
    if (!fil) return -1;
    return streamwrite(buffer, dasizeof, count, {fil, -1});
}

int32_t kdfwrite(const void *buffer, int32_t dasizeof, int32_t count, int fd)
{
    if (fd < 0) return -1;
    return streamwrite(buffer, dasizeof, count, {nullptr, fd});
}

int32_t dfread(void *buffer, int32_t dasizeof, int32_t count, FILE *fil)
{
    if (!fil) return -1;
    return streamread(buffer, dasizeof, count, {fil, -1});
}

int32_t kdfread(void *buffer, int32_t dasizeof, int32_t count, int32_t fil)
{
    if (fil < 0) return -1;
    return streamread(buffer, dasizeof, count, {nullptr, fil});
}
