// Shared helpers of the picture decoder tests: decoding into guarded frames and comparing pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kplib.h"
#include "picwriter.h"

namespace pictest {

using fixtures::argb;
using fixtures::Picture;

// A frame of w x h pixels inside a larger allocation whose border must never be written.
struct Frame {
    static constexpr int border = 16;
    int w, h, stride;
    std::vector<uint32_t> mem;
    Frame(int w_, int h_, uint32_t fill = 0x12345678u)
        : w(w_), h(h_), stride(w_ + 2 * border), mem((size_t)(w_ + 2 * border) * (h_ + 2 * border), fill)
    {
    }
    uint32_t *origin() { return mem.data() + (size_t)border * stride + border; }
    uint32_t at(int x, int y) const { return mem[(size_t)(y + border) * stride + x + border]; }
    Picture picture() const
    {
        Picture p(w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) p.at(x, y) = at(x, y);
        return p;
    }
    // True when nothing outside the clip area changed from fill.
    bool borderintact(uint32_t fill = 0x12345678u) const
    {
        for (int y = -border; y < h + border; y++)
            for (int x = -border; x < w + border; x++)
                if ((x < 0 || y < 0 || x >= w || y >= h) && at(x, y) != fill) return false;
        return true;
    }
};

inline int render(const std::vector<uint8_t> &file, Frame &f, int xoff = 0, int yoff = 0)
{
    return kprender((const char *)file.data(), (int32_t)file.size(), (intptr_t)f.origin(), f.stride * 4, f.w, f.h,
                    xoff, yoff);
}

// Decodes a whole file into a frame of its own size; result code in *rc.
inline Picture decode(const std::vector<uint8_t> &file, int *rc, uint32_t fill = 0x12345678u)
{
    int32_t w = 0, h = 0;
    kpgetdim((const char *)file.data(), (int32_t)file.size(), &w, &h);
    if (w <= 0 || h <= 0) {
        *rc = -99;
        return Picture();
    }
    Frame f(w, h, fill);
    *rc = render(file, f);
    EXPECT_TRUE(f.borderintact(fill));
    return f.picture();
}

inline std::string hex(uint32_t v)
{
    char b[16];
    snprintf(b, sizeof b, "%08X", v);
    return b;
}

// Pixel-exact comparison with the first differing pixel in the message.
inline ::testing::AssertionResult samepicture(const Picture &got, const Picture &want)
{
    if (got.w != want.w || got.h != want.h)
        return ::testing::AssertionFailure() << "size " << got.w << "x" << got.h << " want " << want.w << "x" << want.h;
    for (int y = 0; y < want.h; y++)
        for (int x = 0; x < want.w; x++)
            if (got.at(x, y) != want.at(x, y))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << hex(got.at(x, y)) << " want " << hex(want.at(x, y));
    return ::testing::AssertionSuccess();
}

// A deterministic pseudo-random sequence for test pictures.
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed) {}
    uint32_t next()
    {
        s = s * 1103515245u + 12345u;
        return s >> 8;
    }
};

}  // namespace pictest
