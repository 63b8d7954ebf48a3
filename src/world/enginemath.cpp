// Integer math tables and the small math functions every subsystem uses.
#include "enginemath.h"

#include <cmath>
#include <cstring>

#include "bytereader.h"
#include "pragmas.h"

int16_t sintable[2048];
int16_t radarang[1280];
uint16_t sqrtable[4096];
uint16_t shlookup[4096 + 256];
int32_t reciptable[2048];
int32_t lowrecip[1024];
int32_t randomseed;

// ---- Tables --------------------------------------------------------------------------------

// Smallest k with i < 4^k.
static int smallestpow4above(uint32_t i)
{
    int k = 0;
    while (k < 16 && (uint64_t)i >= ((uint64_t)1 << (2 * k))) k++;
    return k;
}

void initmathtables(void)
{
    for (uint32_t i = 0; i < 4096; i++) {
        double v = std::floor(std::sqrt((double)i * 1048576.0 + 524288.0));
        sqrtable[i] = (uint16_t)((uint32_t)v & 0xFFFE);
    }
    for (uint32_t i = 0; i < 4096; i++) {
        int k = smallestpow4above(i);
        shlookup[i] = (uint16_t)(2 * k + ((10 - k) << 8));
    }
    for (uint32_t i = 0; i < 256; i++) {
        int k = smallestpow4above(i);
        shlookup[4096 + i] = (uint16_t)(2 * (k + 6) + ((4 - k) << 8));
    }
    for (int i = 0; i < 2048; i++) reciptable[i] = (int32_t)(((int64_t)1 << 41) / (2048 + i));
    lowrecip[0] = 0;
    for (int i = 1; i < 1024; i++) lowrecip[i] = 16777215 / i;
}

int32_t settablesdat(const uint8_t *data, int32_t len)
{
    if (!data || len < 5376) return -1;
    for (int i = 0; i < 2048; i++) sintable[i] = (int16_t)rdi16(data + i * 2);
    for (int i = 0; i < 640; i++) radarang[i] = (int16_t)rdi16(data + 4096 + i * 2);
    for (int i = 0; i < 640; i++) radarang[1279 - i] = (int16_t)-radarang[i];
    return 0;
}

// ---- Functions -----------------------------------------------------------------------------

int32_t krand(void)
{
    randomseed = (int32_t)((uint32_t)randomseed * 27584621u + 1u);
    return (int32_t)((uint32_t)randomseed >> 16);
}

int32_t ksqrt(uint32_t n)
{
    uint16_t s = n < (1u << 24) ? shlookup[n >> 12] : shlookup[4096 + (n >> 24)];
    uint32_t m = n >> (s & 255);
    return sqrtable[m] >> (s >> 8);
}

int32_t krecip(int32_t n)
{
    float fn = (float)n;
    uint32_t f;
    std::memcpy(&f, &fn, 4);
    int32_t fi = (int32_t)f;
    int32_t shift = (int32_t)(((f - 0x3F800000u) >> 23) & 31);
    // The sign test is an arithmetic shift of the float's bits: all ones for negative numbers.
    return (reciptable[(fi >> 12) & 2047] >> shift) ^ (fi >> 31);
}

int32_t getangle(int32_t xvect, int32_t yvect)
{
    if ((xvect | yvect) == 0) return 0;
    if (xvect == 0) return 512 + ((yvect < 0) << 10);
    if (yvect == 0) return ((xvect < 0) << 10);
    if (xvect == yvect) return 256 + ((xvect < 0) << 10);
    if (xvect == -yvect) return 768 + ((xvect > 0) << 10);
    int64_t ax = xvect < 0 ? -(int64_t)xvect : xvect, ay = yvect < 0 ? -(int64_t)yvect : yvect;
    if (ax > ay) return (((xvect < 0) << 10) + (radarang[640 + (int32_t)(((int64_t)yvect * 160) / xvect)] >> 6)) & 2047;
    return (((yvect < 0) << 10) + 512 + (radarang[640 - (int32_t)(((int64_t)xvect * 160) / yvect)] >> 6)) & 2047;
}

void rotatepoint(int32_t xpivot, int32_t ypivot, int32_t x, int32_t y, int16_t daang, int32_t *x2, int32_t *y2)
{
    // The offset wraps as the engine's 32-bit coordinates do: a sector object moved out of the world to 2147483647
    // has walls on both sides of the wrap, and they must turn about it as they would anywhere else.
    const int64_t dx = wrapsub(x, xpivot), dy = wrapsub(y, ypivot);
    int64_t c = sintable[(daang + 512) & 2047], s = sintable[daang & 2047];
    *x2 = lo32(xpivot + ((dx * c - dy * s) >> 14));
    *y2 = lo32(ypivot + ((dy * c + dx * s) >> 14));
}
