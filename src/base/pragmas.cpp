// Raw buffer fill, copy and interpolation primitives shared by the renderer and the cache.
#include "pragmas.h"

#include <cstring>

// Fills, copies, swaps and interpolates over raw memory, with a count that is in four-byte words
// for some calls and in bytes or array elements for others. Each call is one loop from index 0 up,
// so a count of zero or less touches nothing, and buffer sizes are left to the caller.
int32_t dmval;

void qinterpolatedown16(int32_t *dest, int32_t count, int32_t value, int32_t step)
{
    // value is 16.16 fixed point and the step is added after the store: 0x18000 with step 0x8000
    // gives 1, 2, 2, 3.
    for (int32_t i = 0; i < count; i++) {
        dest[i] = value >> 16;
        value = wrapadd(value, step);
    }
}

void qinterpolatedown16short(int16_t *dest, int32_t count, int32_t value, int32_t step)
{
    for (int32_t i = 0; i < count; i++) {
        dest[i] = (int16_t)(value >> 16);
        value = wrapadd(value, step);
    }
}

// Word access goes through memcpy: callers hand in byte buffers at any alignment.
void clearbuf(void *dest, int32_t count, int32_t fill)
{
    auto *d = static_cast<uint8_t *>(dest);
    for (int32_t i = 0; i < count; i++) std::memcpy(d + (size_t)i * 4, &fill, 4);
}

void copybuf(const void *src, void *dest, int32_t count)
{
    auto *s = static_cast<const uint8_t *>(src);
    auto *d = static_cast<uint8_t *>(dest);
    for (int32_t i = 0; i < count; i++) {
        uint32_t w;
        std::memcpy(&w, s + (size_t)i * 4, 4);
        std::memcpy(d + (size_t)i * 4, &w, 4);
    }
}

void swapbuf4(void *a, void *b, int32_t count)
{
    auto *pa = static_cast<uint8_t *>(a);
    auto *pb = static_cast<uint8_t *>(b);
    for (int32_t i = 0; i < count; i++) {
        uint32_t wa, wb;
        std::memcpy(&wa, pa + (size_t)i * 4, 4);
        std::memcpy(&wb, pb + (size_t)i * 4, 4);
        std::memcpy(pa + (size_t)i * 4, &wb, 4);
        std::memcpy(pb + (size_t)i * 4, &wa, 4);
    }
}

void clearbufbyte(void *dest, int32_t count, int32_t fill)
{
    auto *d = static_cast<uint8_t *>(dest);
    uint32_t f = (uint32_t)fill;
    // The pattern starts with the low byte of fill at dest, whatever its alignment: 0x04030201
    // gives 1, 2, 3, 4, 1.
    for (int32_t i = 0; i < count; i++) d[i] = (uint8_t)(f >> ((i & 3) * 8));
}

void copybufbyte(const void *src, void *dest, int32_t count)
{
    auto *s = static_cast<const uint8_t *>(src);
    auto *d = static_cast<uint8_t *>(dest);
    for (int32_t i = 0; i < count; i++) d[i] = s[i];
}

void copybufreverse(const void *src, void *dest, int32_t count)
{
    auto *s = static_cast<const uint8_t *>(src);
    auto *d = static_cast<uint8_t *>(dest);
    // src points at the last byte of the source, not the first: from the C of A, B, C a count of 3
    // writes C, B, A.
    for (int32_t i = 0; i < count; i++) d[i] = *(s - i);
}
