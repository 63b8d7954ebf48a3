// JPEG decoding against libjpeg's decode of the same files, and against known flat colours.
#include "jpegref.h"
#include "pictest.h"

using namespace pictest;
using namespace fixtures;

// A picture with smooth ramps, hard edges and some noise, so every coefficient band is used.
static Picture testpicture(int w, int h)
{
    Picture p(w, h);
    // The seed depends on the size alone, so two calls with the same size give the same picture;
    // 37 x 29 seeds with 37029.
    Lcg r(w * 1000 + h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t n = r.next() % 24;
            // The mask lets red wrap, which adds hard edges at the right: with w = 40 and x = 39
            // the ramp gives 248, and noise of 23 makes 271, stored as 15.
            uint32_t red = (x * 255 / w + n) & 255, green = (y * 255 / h) & 255;
            uint32_t blue = ((x / 6 + y / 5) & 1) ? 220 : 30;
            p.at(x, y) = argb(red, green, (blue + n) & 255);
        }
    return p;
}

// Largest channel difference, and whether every alpha is 255.
static int maxdiff(const Picture &a, const Picture &b, bool *opaque)
{
    int m = 0;
    *opaque = true;
    // Only the size of a bounds the walk, so b must hold at least as many pixels. The shifts 0, 8
    // and 16 compare blue, green and red; alpha is checked in a alone.
    for (size_t i = 0; i < a.px.size(); i++) {
        for (int s = 0; s < 24; s += 8) {
            int d = abs((int)((a.px[i] >> s) & 255) - (int)((b.px[i] >> s) & 255));
            if (d > m) m = d;
        }
        if ((a.px[i] >> 24) != 255) *opaque = false;
    }
    return m;
}

// Each case is encoded once and the same bytes are decoded twice, by libjpeg and by the decoder
// under test. The loss of the encoding is therefore in both pictures, and the small tolerance
// covers only the difference between the decoders.
TEST(Jpeg, MatchesAnIndependentDecodeForEveryVariant)
{
    struct Case {
        const char *what;
        int w, h;
        JpegOpts o;
    } cases[] = {
        {"baseline 4:2:0", 40, 24, {}},
        {"baseline 4:2:0, odd size", 37, 29, {}},
        {"baseline 4:4:4", 33, 17, {.hs = 1, .vs = 1}},
        {"baseline 4:2:2", 30, 21, {.hs = 2, .vs = 1}},
        {"baseline 4:4:0", 30, 21, {.hs = 1, .vs = 2}},
        {"greyscale", 35, 19, {.grey = true}},
        {"restart every MCU", 37, 29, {.restart = 1}},
        {"restart every 5 MCUs", 64, 48, {.restart = 5}},
        {"16-bit quantisation tables", 32, 32, {.quality = 3, .forcebaseline = false}},
        {"progressive 4:2:0", 37, 29, {.progressive = true}},
        {"progressive 4:4:4", 24, 40, {.progressive = true, .hs = 1, .vs = 1}},
        {"progressive greyscale", 27, 18, {.grey = true, .progressive = true}},
        {"progressive with restarts", 37, 29, {.progressive = true, .restart = 2}},
        {"colour, scans not interleaved", 37, 29, {.noninterleaved = true}},
        {"colour, scans not interleaved, 4:4:4", 20, 20, {.noninterleaved = true, .hs = 1, .vs = 1}},
        {"colour, scans not interleaved, restarts", 37, 29, {.noninterleaved = true, .restart = 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Picture src = testpicture(c.w, c.h);
        // jpegencode takes the grey level from the blue byte, so green is copied there: 0xFF102030
        // becomes 0xFF102020.
        if (c.o.grey)
            for (auto &v : src.px) v = (v & 0xFFFFFF00u) | ((v >> 8) & 255);
        std::vector<uint8_t> f = jpegencode(src, c.o);
        Picture want = jpegreference(f);
        int rc;
        Picture got = decode(f, &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_EQ(got.w, want.w);
        bool opaque;
        EXPECT_LE(maxdiff(got, want, &opaque), 2);
        EXPECT_TRUE(opaque);
    }
}

// Progressive mode changes the order in which coefficients are stored, not their values, so the
// two files of one source should decode to nearly the same picture.
TEST(Jpeg, ProgressiveTwinGivesTheBaselinePicture)
{
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey" : "colour");
        Picture src = testpicture(45, 31);
        JpegOpts o;
        o.grey = grey;
        int rc1, rc2;
        Picture base = decode(jpegencode(src, o), &rc1);
        o.progressive = true;
        Picture prog = decode(jpegencode(src, o), &rc2);
        EXPECT_EQ(rc1, 0);
        EXPECT_EQ(rc2, 0);
        bool opaque;
        EXPECT_LE(maxdiff(base, prog, &opaque), 1);
    }
}

TEST(Jpeg, FlatBlocksKeepTheirColours)
{
    const uint32_t colours[4] = {argb(200, 30, 40), argb(20, 180, 90), argb(60, 70, 230), argb(128, 128, 128)};
    Picture src(32, 32);
    // The picture is four 16 x 16 quadrants: x = 20, y = 5 picks colour 1, and x = 5, y = 20 picks
    // colour 2.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) src.at(x, y) = colours[(y / 16) * 2 + x / 16];
    // With factors of 2 an MCU covers 16 x 16 pixels, exactly one quadrant, so the shared chroma
    // samples do not mix two colours.
    for (int hs : {1, 2}) {
        JpegOpts o;
        o.quality = 100;
        o.hs = o.vs = hs;
        int rc;
        Picture got = decode(jpegencode(src, o), &rc);
        EXPECT_EQ(rc, 0);
        bool opaque;
        EXPECT_LE(maxdiff(got, src, &opaque), 3) << hs;
        EXPECT_TRUE(opaque);
    }
}

// Segment offsets of a JPEG file: marker -> position of its 0xFF.
static size_t findmarker(const std::vector<uint8_t> &f, uint8_t m)
{
    // The search starts behind the two-byte start marker, so no match can be at 0 and that value
    // is free to mean "not found". The first match wins.
    for (size_t i = 2; i + 1 < f.size(); i++)
        if (f[i] == 0xFF && f[i + 1] == m) return i;
    return 0;
}

TEST(Jpeg, RefusesScanWithoutFrameOrComponents)
{
    // Default options give a baseline file, whose frame header has the marker 0xC0 searched for
    // next.
    std::vector<uint8_t> f = jpegencode(testpicture(16, 16), {});
    size_t sof = findmarker(f, 0xC0);
    ASSERT_GT(sof, 0u);
    Frame fr(16, 16);
    // The unaltered file must render first, so that the failures below come from the one change
    // made to each copy.
    ASSERT_EQ(render(f, fr), 0);

    std::vector<uint8_t> g = f;
    g[sof + 1] = 0xC9;  // an arithmetic-coded frame header: skipped, so the scan has no frame
    Frame f2(16, 16);
    EXPECT_EQ(render(g, f2), -1);

    g = f;
    size_t sos = findmarker(g, 0xDA);
    // The marker and the segment length take two bytes each, which puts the component count at
    // offset 4.
    g[sos + 4] = 0;  // no components in the scan
    Frame f3(16, 16);
    EXPECT_EQ(render(g, f3), -1);

    g = f;
    // In the frame header the marker, length and one precision byte come first, so the height is
    // the two bytes at offsets 5 and 6.
    g[sof + 5] = g[sof + 6] = 0;  // height 0
    Frame f4(16, 16);
    EXPECT_EQ(render(g, f4), -1);
}

TEST(Jpeg, FillBytesAndEndMarkersDoNotStopTheWalk)
{
    std::vector<uint8_t> f = jpegencode(testpicture(16, 16), {.grey = true});
    Picture want = jpegreference(f);
    // Fill bytes before the frame header, and an early EOI, are passed over.
    size_t sof = findmarker(f, 0xC0);
    std::vector<uint8_t> g(f.begin(), f.begin() + sof);
    // Together with the header that follows, the walk meets FF FF D9, an end marker behind one
    // fill byte, then FF FF FF C0, the frame header behind two.
    for (uint8_t b : {0xFF, 0xFF, 0xD9, 0xFF, 0xFF}) g.push_back(b);
    g.insert(g.end(), f.begin() + sof, f.end());
    int rc;
    Picture got = decode(g, &rc);
    EXPECT_EQ(rc, 0);
    bool opaque;
    EXPECT_LE(maxdiff(got, want, &opaque), 3);
}
