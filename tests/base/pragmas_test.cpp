#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "pragmas.h"

TEST(Pragmas, FixedPointProductsAreExact64Bit)
{
    struct Case {
        int32_t a, b, shift, want;
    } cases[] = {
        {65536, 65536, 16, 65536},
        {-65536, 3, 16, -3},
        {-1, 1, 16, -1},  // arithmetic shift rounds towards minus infinity
        {INT_MAX, INT_MAX, 32, 0x3FFFFFFF},
        {INT_MIN, INT_MIN, 32, 0x40000000},
        {0x40000000, 4, 0, 0},  // low 32 bits of the exact product
        {100000, 100000, 16, 152587},
    };
    for (const Case &c : cases) EXPECT_EQ(mulscale(c.a, c.b, c.shift), c.want) << c.a << "*" << c.b << ">>" << c.shift;
    EXPECT_EQ(mulscale16(3 << 16, 5 << 16), 15 << 16);
    // In 16.16 terms this is 1*2 + 3*(-4) = -10.
    EXPECT_EQ(dmulscale16(1 << 16, 2 << 16, 3 << 16, -4 << 16), -10 << 16);
    EXPECT_EQ(tmulscale8(256, 1, 256, 2, 256, 3), 6);
    // the sum of products is formed before the shift
    EXPECT_EQ(dmulscale(INT_MAX, 2, INT_MAX, -2, 1), 0);
}

TEST(Pragmas, DivisionsTruncateAndNeverTrap)
{
    EXPECT_EQ(divscale16(1, 2), 32768);
    EXPECT_EQ(divscale16(-1, 2), -32768);
    EXPECT_EQ(divscale(7, 2, 0), 3);
    EXPECT_EQ(divscale(-7, 2, 0), -3);
    // INT_MAX * 4 does not fit in 32 bits, so the product must stay wide until the division by 8.
    EXPECT_EQ(scale(INT_MAX, 4, 8), INT_MAX / 2);
    // -30 / 4 is -7.5 and truncates to -7; an arithmetic shift by 2 would give -8.
    EXPECT_EQ(scale(-10, 3, 4), -7);
    // A zero divisor gives the 32-bit limit with the numerator's sign.
    EXPECT_EQ(divscale(1, 0, 16), INT_MAX);
    EXPECT_EQ(divscale(-1, 0, 16), INT_MIN);
    EXPECT_EQ(scale(INT_MIN, 1, -1), INT_MIN);  // wraps as two's complement does
    EXPECT_EQ(divmod(17, 5), 3);
    // divmod leaves the remainder in dmval, so read it before the next such call overwrites it.
    EXPECT_EQ(dmval, 2);
    // The roles swap here: the remainder is returned and dmval gets the quotient, as -17 = -3 * 5
    // - 2.
    EXPECT_EQ(moddiv(-17, 5), -2);
    EXPECT_EQ(dmval, -3);
}

TEST(Pragmas, SmallHelpers)
{
    EXPECT_EQ(klabs(-5), 5);
    EXPECT_EQ(klabs(INT_MIN), INT_MIN);
    EXPECT_EQ(ksgn(-9), -1);
    EXPECT_EQ(ksgn(0), 0);
    EXPECT_EQ(ksgn(9), 1);
    EXPECT_EQ(boundmulscale(INT_MAX, INT_MAX, 0), INT_MAX);
    EXPECT_EQ(boundmulscale(INT_MAX, INT_MIN, 0), INT_MIN);
    EXPECT_EQ(wrapadd(INT_MAX, 1), INT_MIN);
    EXPECT_EQ(wrapneg(INT_MIN), INT_MIN);
    EXPECT_EQ(wrapneg(-7), 7);
    EXPECT_EQ(lo32(0x100000005LL), 5);
    EXPECT_EQ(lo32(0xFFFFFFFFLL), -1);
    EXPECT_EQ(lo32(-0x100000000LL - 2), -2);
}

TEST(Pragmas, ShiftBySignedCount)
{
    struct Case {
        int32_t v, s, want;
    } cases[] = {
        {3, 4, 48},      {123, 0, 123},
        {1, 31, INT_MIN}, {-1, 31, INT_MIN}, {0x30000, 16, 0},  // left: wraps in 32 bits
        {1, 32, 0},      {-5, 40, 0},                          // left by 32 or more: every bit out
        {-8, -2, -2},    {48, -4, 3},      {-8, -31, -1},      // right: arithmetic
        {INT_MAX, -32, 0}, {-8, -40, -1},                      // right by 32 or more: the sign
    };
    for (const Case &c : cases) EXPECT_EQ(shiftsigned(c.v, c.s), c.want) << c.v << " shifted " << c.s;
}

TEST(Pragmas, InterpolateDown16)
{
    int32_t out[3];
    // The values run 1.5, 2.0, 2.5 in 16.16, and the shift down drops the fraction.
    qinterpolatedown16(out, 3, 0x18000, 0x8000);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 2);

    int16_t s[4] = {9, 9, 9, 9};
    qinterpolatedown16short(s, 3, -0x10000, 0x10000);
    EXPECT_EQ(s[0], -1);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[2], 1);
    EXPECT_EQ(s[3], 9);

    qinterpolatedown16(out, 0, 0, 0);  // counts of zero or below touch nothing
    qinterpolatedown16(out, -4, 0, 0);
    EXPECT_EQ(out[0], 1);
}

TEST(Pragmas, BufferPrimitives)
{
    uint8_t b[8] = {0, 0, 0, 0, 0, 0, 0xEE, 0xEE};
    // The count is in bytes, so 6 ends midway through the second pattern; the 0xEE bytes reveal an
    // overrun.
    clearbufbyte(b, 6, 0x11223344);
    const uint8_t want[8] = {0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0xEE, 0xEE};
    EXPECT_EQ(0, memcmp(b, want, 8));

    // Unaligned word fill and copy.
    uint8_t raw[20] = {};
    // Here the count is in 32-bit words: two words fill bytes 1 to 8.
    clearbuf(raw + 1, 2, 0x01020304);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 4);
    EXPECT_EQ(raw[8], 1);
    EXPECT_EQ(raw[9], 0);
    uint8_t dst[20] = {};
    copybuf(raw + 1, dst + 3, 2);
    EXPECT_EQ(0, memcmp(raw + 1, dst + 3, 8));

    int32_t x[3] = {1, 2, 3}, y[3] = {4, 5, 6};
    swapbuf4(x, y, 2);
    EXPECT_EQ(x[0], 4);
    EXPECT_EQ(x[1], 5);
    EXPECT_EQ(x[2], 3);
    EXPECT_EQ(y[0], 1);
    EXPECT_EQ(y[2], 6);

    // copybufbyte runs forwards: an overlapping copy to a higher address smears the first byte.
    uint8_t smear[6] = {7, 1, 2, 3, 4, 5};
    copybufbyte(smear, smear + 1, 5);
    for (uint8_t v : smear) EXPECT_EQ(v, 7);

    const uint8_t src[5] = {1, 2, 3, 4, 5};
    uint8_t rev[5] = {};
    // The source pointer names the last byte and walks down while the destination walks up.
    copybufreverse(src + 4, rev, 5);
    const uint8_t wantrev[5] = {5, 4, 3, 2, 1};
    EXPECT_EQ(0, memcmp(rev, wantrev, 5));
}
