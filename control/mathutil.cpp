// Fast integer approximations of Euclidean distance for movement and weapons.
#include "mathutil.h"

// Magnitudes are taken in 64 bits so that the most negative coordinate difference has one too; the
// result keeps the low 32 bits, which is exact for every distance that fits.
static int64_t mag(int32_t v) { return v < 0 ? -(int64_t)v : (int64_t)v; }

int32_t FindDistance2D(int32_t dx, int32_t dy)
{
    int64_t x = mag(dx), y = mag(dy);
    int64_t a = x > y ? x : y;
    int64_t b = x > y ? y : x;
    int64_t t = b + (b >> 1);
    return (int32_t)(uint32_t)(a - (a >> 5) - (a >> 7) + (t >> 2) + (t >> 6));
}

int32_t FindDistance3D(int32_t dx, int32_t dy, int32_t dz)
{
    int64_t x = mag(dx), y = mag(dy), z = mag(dz);
    int64_t m1 = x > y ? x : y, s1 = x > y ? y : x;
    int64_t m = m1 > z ? m1 : z, s2 = m1 > z ? z : m1;
    int64_t s = s1 + s2;
    return (int32_t)(uint32_t)(m - (m >> 4) + (s >> 2) + (s >> 3));
}
