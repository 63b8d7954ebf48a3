// Fixed-point arithmetic helpers and raw buffer primitives used all over the engine.
#pragma once

#include <cstdint>
#include <cstddef>

// The engine's fixed-point products are exact 64-bit products, shifted arithmetically, whose low
// 32 bits form the result; divisions truncate towards zero. All of it is written so that it stays
// defined behaviour under UBSan (no signed overflow, no shift of a negative value out of range).

// The low 32 bits of a 64-bit value, as the two's-complement 32-bit number they form.
inline int32_t lo32(int64_t v) { return (int32_t)(uint32_t)(uint64_t)v; }

namespace pragmas_detail {
// A zero divisor saturates instead of trapping: the sign of the dividend picks the end.
inline int32_t sdiv64(int64_t num, int64_t den)
{
    if (den == 0) return num < 0 ? INT32_MIN : INT32_MAX;
    if (den == -1) return lo32((int64_t)(0 - (uint64_t)num));
    return lo32(num / den);
}
inline int64_t shl64(int64_t v, int s) { return (int64_t)((uint64_t)v << s); }
}  // namespace pragmas_detail

// (a * b) >> c with an exact 64-bit product.
inline int32_t mulscale(int32_t a, int32_t b, int c) { return lo32(((int64_t)a * b) >> c); }
// (a * b + c * d) >> e.
inline int32_t dmulscale(int32_t a, int32_t b, int32_t c, int32_t d, int e)
{
    return lo32(((int64_t)a * b + (int64_t)c * d) >> e);
}
// (a * b + c * d + e * f) >> g.
inline int32_t tmulscale(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int g)
{
    return lo32(((int64_t)a * b + (int64_t)c * d + (int64_t)e * f) >> g);
}
// (a << c) / b with a 64-bit dividend.
inline int32_t divscale(int32_t a, int32_t b, int c) { return pragmas_detail::sdiv64(pragmas_detail::shl64(a, c), b); }
// a * b / c with a 64-bit product.
inline int32_t scale(int32_t a, int32_t b, int32_t c) { return pragmas_detail::sdiv64((int64_t)a * b, c); }
// mulscale whose result is clamped to the 32-bit range instead of wrapping.
inline int32_t boundmulscale(int32_t a, int32_t b, int c)
{
    int64_t v = ((int64_t)a * b) >> c;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

#define KSV_NUMBERED_SCALES(n)                                                                      \
    inline int32_t mulscale##n(int32_t a, int32_t b) { return mulscale(a, b, n); }                  \
    inline int32_t divscale##n(int32_t a, int32_t b) { return divscale(a, b, n); }                  \
    inline int32_t dmulscale##n(int32_t a, int32_t b, int32_t c, int32_t d) { return dmulscale(a, b, c, d, n); } \
    inline int32_t tmulscale##n(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f)   \
    {                                                                                               \
        return tmulscale(a, b, c, d, e, f, n);                                                      \
    }
KSV_NUMBERED_SCALES(1) KSV_NUMBERED_SCALES(2) KSV_NUMBERED_SCALES(3) KSV_NUMBERED_SCALES(4)
KSV_NUMBERED_SCALES(5) KSV_NUMBERED_SCALES(6) KSV_NUMBERED_SCALES(7) KSV_NUMBERED_SCALES(8)
KSV_NUMBERED_SCALES(9) KSV_NUMBERED_SCALES(10) KSV_NUMBERED_SCALES(11) KSV_NUMBERED_SCALES(12)
KSV_NUMBERED_SCALES(13) KSV_NUMBERED_SCALES(14) KSV_NUMBERED_SCALES(15) KSV_NUMBERED_SCALES(16)
KSV_NUMBERED_SCALES(17) KSV_NUMBERED_SCALES(18) KSV_NUMBERED_SCALES(19) KSV_NUMBERED_SCALES(20)
KSV_NUMBERED_SCALES(21) KSV_NUMBERED_SCALES(22) KSV_NUMBERED_SCALES(23) KSV_NUMBERED_SCALES(24)
KSV_NUMBERED_SCALES(25) KSV_NUMBERED_SCALES(26) KSV_NUMBERED_SCALES(27) KSV_NUMBERED_SCALES(28)
KSV_NUMBERED_SCALES(29) KSV_NUMBERED_SCALES(30) KSV_NUMBERED_SCALES(31) KSV_NUMBERED_SCALES(32)
#undef KSV_NUMBERED_SCALES

// Wrapping 32-bit arithmetic for the places that rely on two's-complement wrap-around.
inline int32_t wrapadd(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
inline int32_t wrapsub(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }
inline int32_t wrapmul(int32_t a, int32_t b) { return (int32_t)((uint32_t)a * (uint32_t)b); }
inline int32_t wrapshl(int32_t a, int s) { return (int32_t)((uint32_t)a << (s & 31)); }
inline int32_t wrapneg(int32_t a) { return (int32_t)(0u - (uint32_t)a); }
// Shifts left by s, or arithmetically right by -s when s is negative (shift counts that tile sizes
// can push below zero); counts of 32 or more shift every bit out: 0 on the left, the sign on the right.
inline int32_t shiftsigned(int32_t v, int32_t s)
{
    if (s >= 0) return s >= 32 ? 0 : (int32_t)((uint32_t)v << s);
    return s <= -32 ? (v >> 31) : (v >> -s);
}

inline int32_t mul3(int32_t a) { return wrapmul(a, 3); }
inline int32_t mul5(int32_t a) { return wrapmul(a, 5); }
inline int32_t mul9(int32_t a) { return wrapmul(a, 9); }
inline int32_t sqr(int32_t a) { return wrapmul(a, a); }

// Absolute value and sign; klabs(INT32_MIN) wraps to itself as the two's-complement original did.
inline int32_t klabs(int32_t a) { return a < 0 ? wrapneg(a) : a; }
inline int32_t ksgn(int32_t a) { return (a > 0) - (a < 0); }
inline int32_t kmin(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t kmax(int32_t a, int32_t b) { return a > b ? a : b; }
inline uint32_t umin(uint32_t a, uint32_t b) { return a < b ? a : b; }
inline uint32_t umax(uint32_t a, uint32_t b) { return a > b ? a : b; }

// Quotient and remainder of a 32-bit division; the remainder is left in dmval.
extern int32_t dmval;
inline int32_t divmod(int32_t a, int32_t b)
{
    if (b == 0) { dmval = 0; return a < 0 ? INT32_MIN : INT32_MAX; }
    if (b == -1) { dmval = 0; return wrapneg(a); }
    dmval = a % b;
    return a / b;
}
// Remainder of a 32-bit division; the quotient is left in dmval.
inline int32_t moddiv(int32_t a, int32_t b)
{
    if (b == 0) { dmval = a < 0 ? INT32_MIN : INT32_MAX; return 0; }
    if (b == -1) { dmval = wrapneg(a); return 0; }
    dmval = a / b;
    return a % b;
}

template <typename T> inline void swapvalues(T &a, T &b) { T t = a; a = b; b = t; }
inline void swapchar(uint8_t *a, uint8_t *b) { swapvalues(*a, *b); }
inline void swapshort(int16_t *a, int16_t *b) { swapvalues(*a, *b); }
inline void swaplong(int32_t *a, int32_t *b) { swapvalues(*a, *b); }
inline void swap64bit(int64_t *a, int64_t *b) { swapvalues(*a, *b); }

// ---- Buffer primitives -------------------------------------------------------------------
// Counts of zero or below do nothing.

// Entry i = (value + i * step) >> 16, the value stepping after each entry.
void qinterpolatedown16(int32_t *dest, int32_t count, int32_t value, int32_t step);
void qinterpolatedown16short(int16_t *dest, int32_t count, int32_t value, int32_t step);
// Fills count 32-bit words with the fill word.
void clearbuf(void *dest, int32_t count, int32_t fill);
// Copies count 32-bit words forwards.
void copybuf(const void *src, void *dest, int32_t count);
// Exchanges count 32-bit words between the two arrays.
void swapbuf4(void *a, void *b, int32_t count);
// Lays the fill word's bytes down in order (least significant first) over count bytes.
void clearbufbyte(void *dest, int32_t count, int32_t fill);
// Copies count bytes forwards.
void copybufbyte(const void *src, void *dest, int32_t count);
// dest[i] = src[-i]: the source is read backwards from its start.
void copybufreverse(const void *src, void *dest, int32_t count);
