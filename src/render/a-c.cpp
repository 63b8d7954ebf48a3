// Span primitives of the classic renderer: horizontal, wall, sloped, sprite and voxel runs.
#include "a.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "enginemath.h"

int32_t asm1, asm2;
intptr_t asm3;
int32_t globalx3, globaly3;

static int32_t bpl;
static const uint8_t *gtrans;
static int32_t transmode;
static int32_t glogx, glogy;
static const uint8_t *gbuf;
static const uint8_t *ghlinepal;
static int32_t gbxinc, gbyinc;
static int32_t gpinc;
static const uint8_t *gpal;

// ---- Helpers -------------------------------------------------------------------------------

// ---- Setup ---------------------------------------------------------------------------------

void setvlinebpl(int32_t dabpl) { bpl = dabpl; }
void fixtransluscence(const uint8_t *datransoff) { gtrans = datransoff; }
void settransnormal(void) { transmode = 0; }
void settransreverse(void) { transmode = 1; }

void sethlinesizes(int32_t logx, int32_t logy, const uint8_t *bufplc)
{
    glogx = logx;
    glogy = logy;
    gbuf = bufplc;
}

void setpalookupaddress(const uint8_t *paladdr) { ghlinepal = paladdr; }
const uint8_t *getpalookupaddress(void) { return ghlinepal; }

void setuphlineasm4(int32_t bxinc, int32_t byinc)
{
    gbxinc = bxinc;
    gbyinc = byinc;
}

void setupslopevlin(int32_t packedlogs, const uint8_t *bufplc, int32_t pinc)
{
    glogy = packedlogs >> 8;
    glogx = packedlogs & 255;
    gbuf = bufplc;
    gpinc = pinc;
}

void setupvlineasm(int32_t neglogy) { glogy = neglogy; }
void setupmvlineasm(int32_t neglogy) { glogy = neglogy; }
void setuptvlineasm(int32_t neglogy) { glogy = neglogy; }

void msethlineshift(int32_t logx, int32_t logy)
{
    glogx = logx;
    glogy = logy;
}

void tsethlineshift(int32_t logx, int32_t logy)
{
    glogx = logx;
    glogy = logy;
}

static void setupsprite(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz)
{
    gpal = paloffs;
    gbxinc = bxinc;
    gbyinc = byinc;
    glogy = ysiz;
}

void setupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz) { setupsprite(paloffs, bxinc, byinc, ysiz); }
void msetupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz) { setupsprite(paloffs, bxinc, byinc, ysiz); }
void tsetupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz) { setupsprite(paloffs, bxinc, byinc, ysiz); }

void setupdrawslab(int32_t dabpl, const uint8_t *pal)
{
    bpl = dabpl;
    gpal = pal;
}

void mmxoverlay(void) {}

// ---- Run state ---------------------------------------------------------------------------
// The runs copy what they read from the setup into locals before their loop: a byte stored through
// the screen pointer may alias any global, so globals read inside a loop are reloaded every pixel.

// The right shift that leaves a position's top `log` bits, applied to the position widened to 64
// bits: a log of 0 names a one-texel dimension (or is out of range), and the shift by 32 leaves 0.
static inline uint32_t topshift(int32_t log)
{
    uint32_t s = (uint32_t)(32 - log);
    return s >= 32 ? 32 : s;
}

static inline uint32_t wallshift(void) { return (uint32_t)glogy >= 32 ? 32 : (uint32_t)glogy; }

// Horizontal run of a tile whose logs are known when compiled (with LX + LY <= 16, so a texel's
// index fits 16 bits). Under SSE2 the texture positions of four pixels are stepped together in one
// register each (the same wrapping 32-bit sums as one at a time) and the texel indices taken from
// the lanes: eight pixels a turn from two such pairs, then four, then the last one to three from
// the lanes of one more pair. Without SSE2, one at a time with plain constant shifts.
template <int LX, int LY>
static void hlinerun(int32_t cnt, const uint8_t *pal, uint32_t by, uint32_t bx, uint8_t *p, uint32_t xinc,
                     uint32_t yinc, const uint8_t *buf)
{
    static_assert(LX + LY <= 16);
    int32_t n = cnt + 1;
#if defined(__SSE2__)
    if (n <= 0) return;
    auto index = [](__m128i u, __m128i v) {
        return _mm_add_epi32(_mm_slli_epi32(_mm_srli_epi32(u, 32 - LX), LY), _mm_srli_epi32(v, 32 - LY));
    };
    __m128i u = _mm_setr_epi32((int)bx, (int)(bx - xinc), (int)(bx - 2 * xinc), (int)(bx - 3 * xinc));
    __m128i v = _mm_setr_epi32((int)by, (int)(by - yinc), (int)(by - 2 * yinc), (int)(by - 3 * yinc));
    const __m128i du = _mm_set1_epi32((int)(4 * xinc)), dv = _mm_set1_epi32((int)(4 * yinc));
    if (n >= 8) {
        __m128i u1 = _mm_sub_epi32(u, du), v1 = _mm_sub_epi32(v, dv);
        const __m128i du2 = _mm_add_epi32(du, du), dv2 = _mm_add_epi32(dv, dv);
        uint8_t *const end = p - (n & ~7);
        do {
            const __m128i i0 = index(u, v), i1 = index(u1, v1);
            u = _mm_sub_epi32(u, du2);
            v = _mm_sub_epi32(v, dv2);
            u1 = _mm_sub_epi32(u1, du2);
            v1 = _mm_sub_epi32(v1, dv2);
            p[0] = pal[buf[_mm_extract_epi16(i0, 0)]];
            p[-1] = pal[buf[_mm_extract_epi16(i0, 2)]];
            p[-2] = pal[buf[_mm_extract_epi16(i0, 4)]];
            p[-3] = pal[buf[_mm_extract_epi16(i0, 6)]];
            p[-4] = pal[buf[_mm_extract_epi16(i1, 0)]];
            p[-5] = pal[buf[_mm_extract_epi16(i1, 2)]];
            p[-6] = pal[buf[_mm_extract_epi16(i1, 4)]];
            p[-7] = pal[buf[_mm_extract_epi16(i1, 6)]];
            p -= 8;
        } while (p != end);
        n &= 7;
    }
    if (n >= 4) {
        const __m128i i0 = index(u, v);
        u = _mm_sub_epi32(u, du);
        v = _mm_sub_epi32(v, dv);
        p[0] = pal[buf[_mm_extract_epi16(i0, 0)]];
        p[-1] = pal[buf[_mm_extract_epi16(i0, 2)]];
        p[-2] = pal[buf[_mm_extract_epi16(i0, 4)]];
        p[-3] = pal[buf[_mm_extract_epi16(i0, 6)]];
        p -= 4;
        n -= 4;
    }
    if (n > 0) {
        const __m128i i0 = index(u, v);
        p[0] = pal[buf[_mm_extract_epi16(i0, 0)]];
        if (n > 1) p[-1] = pal[buf[_mm_extract_epi16(i0, 2)]];
        if (n > 2) p[-2] = pal[buf[_mm_extract_epi16(i0, 4)]];
    }
#else
    for (; n > 0; n--) {
        *p-- = pal[buf[((size_t)(bx >> (32 - LX)) << LY) + (by >> (32 - LY))]];
        bx -= xinc;
        by -= yinc;
    }
#endif
}

// ---- Horizontal runs -----------------------------------------------------------------------

void hlineasm4(int32_t cnt, int32_t skipincs, int32_t paloffs, uint32_t by, uint32_t bx, uint8_t *p)
{
    if (!skipincs) {
        gbxinc = asm1;
        gbyinc = asm2;
    }
    if (cnt < 0) return;
    const uint8_t *const pal = ghlinepal + paloffs;
    const uint8_t *const buf = gbuf;
    const uint32_t xinc = (uint32_t)gbxinc, yinc = (uint32_t)gbyinc;
    // The usual tile sizes, 32 to 256 texels a side, get a loop of their own.
#define HLINECASE(lx, ly) \
    case (lx) * 16 + (ly): hlinerun<lx, ly>(cnt, pal, by, bx, p, xinc, yinc, buf); return;
#define HLINEROW(lx) HLINECASE(lx, 5) HLINECASE(lx, 6) HLINECASE(lx, 7) HLINECASE(lx, 8)
    if (glogx >= 5 && glogx <= 8 && glogy >= 5 && glogy <= 8) {
        switch (glogx * 16 + glogy) {
            HLINEROW(5) HLINEROW(6) HLINEROW(7) HLINEROW(8)
        default: break;
        }
    }
#undef HLINEROW
#undef HLINECASE
    const uint32_t sx = topshift(glogx), sy = topshift(glogy), ly = (uint32_t)glogy & 31;
    for (; cnt >= 0; cnt--) {
        *p-- = pal[buf[((size_t)((uint64_t)bx >> sx) << ly) + (size_t)((uint64_t)by >> sy)]];
        bx -= xinc;
        by -= yinc;
    }
}

void mhline(const uint8_t *bufplc, uint32_t bx, int32_t cntup16, int32_t, uint32_t by, uint8_t *p)
{
    gbuf = bufplc;
    gpal = (const uint8_t *)asm3;
    const uint8_t *const pal = gpal;
    const uint32_t xinc = (uint32_t)asm1, yinc = (uint32_t)asm2;
    const uint32_t sx = topshift(glogx), sy = topshift(glogy), ly = (uint32_t)glogy & 31;
    for (int32_t cnt = cntup16 >> 16; cnt > 0; cnt--) {
        uint8_t t = bufplc[((size_t)((uint64_t)bx >> sx) << ly) + (size_t)((uint64_t)by >> sy)];
        if (t != 255) *p = pal[t];
        p++;
        bx += xinc;
        by += yinc;
    }
}

void thline(const uint8_t *bufplc, uint32_t bx, int32_t cntup16, int32_t, uint32_t by, uint8_t *p)
{
    gbuf = bufplc;
    gpal = (const uint8_t *)asm3;
    const uint8_t *const pal = gpal, *const trans = gtrans;
    const bool normal = transmode == 0;
    const uint32_t xinc = (uint32_t)asm1, yinc = (uint32_t)asm2;
    const uint32_t sx = topshift(glogx), sy = topshift(glogy), ly = (uint32_t)glogy & 31;
    for (int32_t cnt = cntup16 >> 16; cnt > 0; cnt--) {
        uint8_t t = bufplc[((size_t)((uint64_t)bx >> sx) << ly) + (size_t)((uint64_t)by >> sy)];
        if (t != 255) {
            const uint8_t c = pal[t];
            *p = normal ? trans[((unsigned)*p << 8) + c] : trans[*p + ((unsigned)c << 8)];
        }
        p++;
        bx += xinc;
        by += yinc;
    }
}

// ---- Sloped runs ---------------------------------------------------------------------------

// krecip inlined for the sloped run's per-pixel depth: the same table and the same bits.
static inline int32_t fastrecip(int32_t n)
{
    float fn = (float)n;
    uint32_t f;
    std::memcpy(&f, &fn, 4);
    int32_t fi = (int32_t)f;
    int32_t shift = (int32_t)(((f - 0x3F800000u) >> 23) & 31);
    return (reciptable[(fi >> 12) & 2047] >> shift) ^ (fi >> 31);
}

// A sloped run of a tile whose logs are known when compiled. Where the depth keeps one sign over the
// whole run (no wrap, one sign to restore), four depths at a time are turned into reciprocal
// table entries and shifts in SSE2 registers, the same bits krecip takes apart one at a time.
template <int LX, int LY>
static void sloperun(uint8_t *p, const uint8_t *const *slopalptr, int32_t cnt, uint32_t bx, uint32_t by, int32_t d,
                     uint32_t dinc, uint32_t gx, uint32_t gy, const uint8_t *buf, intptr_t pinc)
{
#if defined(__SSE2__)
    const int64_t dlast = (int64_t)d + (int64_t)(int32_t)dinc * (cnt - 1);
    const bool onesign = d >= 0 ? dlast >= 0 && dlast <= INT32_MAX : dlast < 0 && dlast >= INT32_MIN;
    if (cnt >= 4 && onesign) {
        const int32_t sign = d < 0 ? -1 : 0;  // what krecip restores from the float's sign bit
        const int32_t inc = (int32_t)dinc;
        __m128i dv = _mm_setr_epi32(d, d + inc, d + 2 * inc, d + 3 * inc);
        const __m128i dstep = _mm_set1_epi32(4 * inc), one = _mm_set1_epi32(0x3F800000);
        const __m128i m31 = _mm_set1_epi32(31), m2047 = _mm_set1_epi32(2047);
        auto put = [&](int32_t r) {
            r ^= sign;
            const uint32_t u = bx + gx * (uint32_t)r, v = by + gy * (uint32_t)r;
            *p = (*slopalptr)[buf[((size_t)(u >> (32 - LX)) << LY) + (v >> (32 - LY))]];
            slopalptr--;
            p += pinc;
        };
        for (; cnt >= 4; cnt -= 4) {
            const __m128i f = _mm_castps_si128(_mm_cvtepi32_ps(_mm_srai_epi32(dv, 6)));
            const __m128i sh = _mm_and_si128(_mm_srli_epi32(_mm_sub_epi32(f, one), 23), m31);
            const __m128i w = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(f, 12), m2047), _mm_slli_epi32(sh, 16));
            dv = _mm_add_epi32(dv, dstep);
            put(reciptable[_mm_extract_epi16(w, 0)] >> _mm_extract_epi16(w, 1));
            put(reciptable[_mm_extract_epi16(w, 2)] >> _mm_extract_epi16(w, 3));
            put(reciptable[_mm_extract_epi16(w, 4)] >> _mm_extract_epi16(w, 5));
            put(reciptable[_mm_extract_epi16(w, 6)] >> _mm_extract_epi16(w, 7));
        }
        d = _mm_cvtsi128_si32(dv);
    }
#endif
    for (; cnt > 0; cnt--) {
        const uint32_t r = (uint32_t)fastrecip(d >> 6);
        d = (int32_t)((uint32_t)d + dinc);
        const uint32_t u = bx + gx * r, v = by + gy * r;
        *p = (*slopalptr)[buf[((size_t)(u >> (32 - LX)) << LY) + (v >> (32 - LY))]];
        slopalptr--;
        p += pinc;
    }
}

void slopevlin(uint8_t *p, int32_t, const uint8_t *const *slopalptr, int32_t cnt, uint32_t bx, uint32_t by)
{
    int32_t d = (int32_t)asm3;
    const uint32_t dinc = (uint32_t)(asm1 >> 3);
    const uint32_t gx = (uint32_t)globalx3, gy = (uint32_t)globaly3;
    const uint8_t *const buf = gbuf;
    const intptr_t pinc = gpinc;
#define SLOPECASE(lx, ly) \
    case (lx) * 16 + (ly): sloperun<lx, ly>(p, slopalptr, cnt, bx, by, d, dinc, gx, gy, buf, pinc); return;
#define SLOPEROW(lx) SLOPECASE(lx, 5) SLOPECASE(lx, 6) SLOPECASE(lx, 7) SLOPECASE(lx, 8)
    if (glogx >= 5 && glogx <= 8 && glogy >= 5 && glogy <= 8) {
        switch (glogx * 16 + glogy) {
            SLOPEROW(5) SLOPEROW(6) SLOPEROW(7) SLOPEROW(8)
        default: break;
        }
    }
#undef SLOPEROW
#undef SLOPECASE
    const uint32_t sx = topshift(glogx), sy = topshift(glogy), ly = (uint32_t)glogy & 31;
    for (; cnt > 0; cnt--) {
        uint32_t r = (uint32_t)fastrecip(d >> 6);
        d = (int32_t)((uint32_t)d + dinc);
        const uint32_t u = bx + gx * r, v = by + gy * r;
        uint8_t t = buf[((size_t)((uint64_t)u >> sx) << ly) + (size_t)((uint64_t)v >> sy)];
        *p = (*slopalptr)[t];
        slopalptr--;
        p += pinc;
    }
}

// ---- Wall runs -----------------------------------------------------------------------------

#if defined(__SSE2__)
// A wall run of n >= 1 rows from the lanes of SSE2 registers: the positions of four rows stepped
// together in one register (the same wrapping 32-bit sums as one at a time), their rows taken from
// the lanes; eight rows a turn from two registers, then four, then the last one to three. Only
// for shifts of 17 or more, where a row fits the 16 bits a lane gives.
template <bool MASKED>
static inline void vlinelanes(uint32_t inc, const uint8_t *pal, int32_t n, uint32_t vplc, const uint8_t *buf, uint8_t *q,
                              intptr_t step, uint32_t sh)
{
    auto put = [pal](uint8_t *at, uint8_t t) {
        if (!MASKED || t != 255) *at = pal[t];
    };
    auto four = [&](__m128i row, int32_t k) {
        put(q, buf[_mm_extract_epi16(row, 0)]);
        if (k > 1) put(q + step, buf[_mm_extract_epi16(row, 2)]);
        if (k > 2) put(q + 2 * step, buf[_mm_extract_epi16(row, 4)]);
        if (k > 3) put(q + 3 * step, buf[_mm_extract_epi16(row, 6)]);
    };
    __m128i v = _mm_setr_epi32((int)vplc, (int)(vplc + inc), (int)(vplc + 2 * inc), (int)(vplc + 3 * inc));
    const __m128i dv = _mm_set1_epi32((int)(4 * inc)), count = _mm_cvtsi32_si128((int)sh);
    const intptr_t step4 = 4 * step;
    if (n >= 8) {
        __m128i v1 = _mm_add_epi32(v, dv);
        const __m128i dv2 = _mm_add_epi32(dv, dv);
        for (int32_t k = n >> 3; k > 0; k--) {
            const __m128i r0 = _mm_srl_epi32(v, count), r1 = _mm_srl_epi32(v1, count);
            v = _mm_add_epi32(v, dv2);
            v1 = _mm_add_epi32(v1, dv2);
            four(r0, 4);
            q += step4;
            four(r1, 4);
            q += step4;
        }
        n &= 7;
    }
    if (n >= 4) {
        four(_mm_srl_epi32(v, count), 4);
        v = _mm_add_epi32(v, dv);
        q += step4;
        n -= 4;
    }
    if (n > 0) four(_mm_srl_epi32(v, count), n);
}
#endif

void vlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p)
{
    gbuf = bufplc;
    gpal = pal;
    const intptr_t step = bpl;
    const uint32_t sh = wallshift();
#if defined(__SSE2__)
    if (sh >= 17) {
        if (cnt >= 0) vlinelanes<false>((uint32_t)vinc, pal, cnt + 1, vplc, bufplc, p, step, sh);
        return;
    }
#endif
    for (; cnt >= 0; cnt--) {
        *p = pal[bufplc[(uint64_t)vplc >> sh]];
        p += step;
        vplc += (uint32_t)vinc;
    }
}

void mvlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p)
{
    gbuf = bufplc;
    gpal = pal;
    const intptr_t step = bpl;
    const uint32_t sh = wallshift();
#if defined(__SSE2__)
    if (sh >= 17) {
        if (cnt >= 0) vlinelanes<true>((uint32_t)vinc, pal, cnt + 1, vplc, bufplc, p, step, sh);
        return;
    }
#endif
    for (; cnt >= 0; cnt--) {
        uint8_t t = bufplc[(uint64_t)vplc >> sh];
        if (t != 255) *p = pal[t];
        p += step;
        vplc += (uint32_t)vinc;
    }
}

void tvlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p)
{
    gbuf = bufplc;
    gpal = pal;
    const intptr_t step = bpl;
    const uint32_t sh = wallshift();
    const uint8_t *const trans = gtrans;
    const bool normal = transmode == 0;
    for (; cnt >= 0; cnt--) {
        uint8_t t = bufplc[(uint64_t)vplc >> sh];
        if (t != 255) {
            const uint8_t c = pal[t];
            *p = normal ? trans[((unsigned)*p << 8) + c] : trans[*p + ((unsigned)c << 8)];
        }
        p += step;
        vplc += (uint32_t)vinc;
    }
}

// The row of a wrapped column: the top bits of the position, brought inside the column's height
// (one subtraction covers positions up to twice the height, the division the rest).
static inline uint32_t wrappedrow(uint32_t vplc, uint32_t shift, uint32_t height)
{
    uint32_t row = shift >= 32 ? 0 : vplc >> shift;
    if (row >= height) {
        row -= height;
        if (row >= height) row %= height;
    }
    return row;
}

void vlinewrap(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *col, uint8_t *p,
               uint32_t shift, uint32_t height, intptr_t step)
{
    for (; cnt >= 0; cnt--) {
        *p = pal[col[wrappedrow(vplc, shift, height)]];
        p += step;
        vplc += (uint32_t)vinc;
    }
}

// Whether every row of a wrapped run's cnt + 1 positions lies inside the column without wrapping:
// the positions move one way without passing 2^32, and both ends' rows are inside.
static bool rowsinside(int32_t vinc, int32_t cnt, uint32_t vplc, uint32_t shift, uint32_t height)
{
    if (shift >= 32) return height > 0;
    const int64_t last = (int64_t)vplc + (int64_t)vinc * cnt;
    if (last < 0 || last > (int64_t)UINT32_MAX) return false;
    return (vplc >> shift) < height && ((uint32_t)last >> shift) < height;
}

void mvlinewrap(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *col, uint8_t *p,
                uint32_t shift, uint32_t height, intptr_t step)
{
    if (cnt < 0) return;
    if (rowsinside(vinc, cnt, vplc, shift, height)) {
        const uint32_t sh = shift >= 32 ? 32 : shift;
#if defined(__SSE2__)
        if (sh >= 17) {
            vlinelanes<true>((uint32_t)vinc, pal, cnt + 1, vplc, col, p, step, sh);
            return;
        }
#endif
        for (; cnt >= 0; cnt--) {
            const uint8_t t = col[(uint64_t)vplc >> sh];
            if (t != 255) *p = pal[t];
            p += step;
            vplc += (uint32_t)vinc;
        }
        return;
    }
    for (; cnt >= 0; cnt--) {
        const uint8_t t = col[wrappedrow(vplc, shift, height)];
        if (t != 255) *p = pal[t];
        p += step;
        vplc += (uint32_t)vinc;
    }
}

void tvlinewrap(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *col, uint8_t *p,
                uint32_t shift, uint32_t height, intptr_t step)
{
    const uint8_t *const trans = gtrans;
    const bool normal = transmode == 0;
    for (; cnt >= 0; cnt--) {
        const uint8_t t = col[wrappedrow(vplc, shift, height)];
        if (t != 255) {
            const uint8_t c = pal[t];
            *p = normal ? trans[((unsigned)*p << 8) + c] : trans[*p + ((unsigned)c << 8)];
        }
        p += step;
        vplc += (uint32_t)vinc;
    }
}

// ---- Sprite runs ---------------------------------------------------------------------------

void spritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p)
{
    const uint8_t *const pal = gpal;
    const intptr_t step = bpl, ysiz = glogy;
    const uint32_t xinc = (uint32_t)gbxinc, yinc = (uint32_t)gbyinc;
    for (cnt--; cnt > 0; cnt--) {
        *p = pal[bufplc[(intptr_t)(bx >> 16) * ysiz + (by >> 16)]];
        bx = (int32_t)((uint32_t)bx + xinc);
        by = (int32_t)((uint32_t)by + yinc);
        p += step;
    }
}

void mspritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p)
{
    const uint8_t *const pal = gpal;
    const intptr_t step = bpl, ysiz = glogy;
    const uint32_t xinc = (uint32_t)gbxinc, yinc = (uint32_t)gbyinc;
    for (cnt--; cnt > 0; cnt--) {
        uint8_t t = bufplc[(intptr_t)(bx >> 16) * ysiz + (by >> 16)];
        if (t != 255) *p = pal[t];
        bx = (int32_t)((uint32_t)bx + xinc);
        by = (int32_t)((uint32_t)by + yinc);
        p += step;
    }
}

void tspritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p)
{
    const uint8_t *const pal = gpal, *const trans = gtrans;
    const bool normal = transmode == 0;
    const intptr_t step = bpl, ysiz = glogy;
    const uint32_t xinc = (uint32_t)gbxinc, yinc = (uint32_t)gbyinc;
    for (cnt--; cnt > 0; cnt--) {
        uint8_t t = bufplc[(intptr_t)(bx >> 16) * ysiz + (by >> 16)];
        if (t != 255) {
            const uint8_t c = pal[t];
            *p = normal ? trans[((unsigned)*p << 8) + c] : trans[*p + ((unsigned)c << 8)];
        }
        bx = (int32_t)((uint32_t)bx + xinc);
        by = (int32_t)((uint32_t)by + yinc);
        p += step;
    }
}

// ---- Voxel slabs and stretched lines -------------------------------------------------------

void drawslab(int32_t dx, uint32_t v, int32_t dy, int32_t vi, const uint8_t *vptr, uint8_t *p)
{
    for (; dy > 0; dy--) {
        uint8_t c = gpal[vptr[v >> 16]];
        for (int32_t x = 0; x < dx; x++) p[x] = c;
        p += bpl;
        v += (uint32_t)vi;
    }
}

void stretchhline(const uint8_t *, uint32_t bx, int32_t cnt, int32_t step, const uint8_t *source, uint8_t *p)
{
    for (int32_t i = 4 * cnt; i > 0; i--) {
        *--p = source[bx >> 16];
        bx -= (uint32_t)step;
    }
}
