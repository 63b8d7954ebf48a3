// Fields read from bytes: little-endian, the byte order of the engine's own files and packets, and big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- One field at a pointer -----------------------------------------------------------------
// Unsigned fields come back zero-extended in a uint32_t, signed ones sign-extended in an int32_t,
// the same widths the fixture writers take them in.

inline uint32_t rdu16(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
inline uint32_t rdu24(const uint8_t *p) { return rdu16(p) | (uint32_t)p[2] << 16; }
inline uint32_t rdu32(const uint8_t *p) { return rdu24(p) | (uint32_t)p[3] << 24; }
inline int32_t rdi16(const uint8_t *p) { return (int16_t)(uint16_t)rdu16(p); }
inline int32_t rdi32(const uint8_t *p) { return (int32_t)rdu32(p); }

// The few big-endian formats read (PNG and JPEG pictures, MIDI songs) take theirs with these.
inline uint32_t rdbe16(const uint8_t *p) { return (uint32_t)p[0] << 8 | (uint32_t)p[1]; }
inline uint32_t rdbe32(const uint8_t *p) { return rdbe16(p) << 16 | rdbe16(p + 2); }

// ---- Fields in order ------------------------------------------------------------------------

// Takes fields off the front of a buffer, in the order a writer put them down. The caller has
// checked that the buffer holds every field it reads.
struct bytereader {
    const uint8_t *p;

    uint32_t u8() { return *p++; }
    int32_t i8() { return (int8_t)*p++; }
    uint32_t u16() { return take(rdu16, 2); }
    int32_t i16() { return take(rdi16, 2); }
    uint32_t u32() { return take(rdu32, 4); }
    int32_t i32() { return take(rdi32, 4); }
    void skip(size_t n) { p += n; }

    template <typename T> T take(T (*read)(const uint8_t *), size_t n)
    {
        const T v = read(p);
        p += n;
        return v;
    }
};
