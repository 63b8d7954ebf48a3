// PNG decoding against the samples the fixture writer was given.
#include "pictest.h"
#include "samples.h"

using namespace pictest;
using namespace fixtures;

// Expected output of one sample, as the PNG format defines it.
static uint32_t pngexpect(const PngImage &s, uint32_t v)
{
    switch (s.ctype) {
        case 0: {
            uint32_t g = v * (255 / ((1u << s.depth) - 1));
            return argb(g, g, g);
        }
        case 2: return 0xFF000000u | v;
        case 3: return 0xFF000000u | s.palette[v];
        case 4: return argb(v & 255, v & 255, v & 255, v >> 8);
        default: return v;
    }
}

static PngImage pngsample(int w, int h, int ctype, int depth, uint32_t seed)
{
    PngImage s;
    s.w = w;
    s.h = h;
    s.ctype = ctype;
    s.depth = depth;
    Lcg r(seed);
    int colours = ctype == 3 ? std::min(1 << depth, 200) : 0;
    for (int i = 0; i < colours; i++) s.palette.push_back(r.next() & 0xFFFFFF);
    for (int i = 0; i < w * h; i++) {
        uint32_t v = r.next();
        // Smooth stretches, so the filters have something to predict, between noise.
        if ((i / 5) % 3 == 0) v = (uint32_t)(i * 0x010305) ^ 0x80000000u;
        switch (ctype) {
            case 0: v %= 1u << depth; break;
            case 2: v &= 0xFFFFFF; break;
            case 3: v %= (uint32_t)colours; break;
            case 4: v &= 0xFFFF; break;
        }
        s.samples.push_back(v);
    }
    return s;
}

TEST(Png, EveryColourTypeDepthAndInterlace)
{
    struct Case {
        int ctype, depth;
    } cases[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {2, 8}, {3, 1}, {3, 2}, {3, 4}, {3, 8}, {4, 8}, {6, 8}};
    for (const Case &c : cases)
        for (int interlace : {0, 1})
            for (bool zlib : {false, true}) {
                SCOPED_TRACE(testing::Message() << "type " << c.ctype << " depth " << c.depth << " adam7 " << interlace
                                                << (zlib ? " deflated" : " stored"));
                PngImage s = pngsample(13, 11, c.ctype, c.depth, c.ctype * 10 + c.depth);
                s.interlace = interlace;
                if (zlib) {
                    s.compress = zlibcompress;
                    s.idatsize = 37;  // the stream crosses many IDAT chunks
                }
                Picture want(s.w, s.h);
                for (int i = 0; i < s.w * s.h; i++) want.px[i] = pngexpect(s, s.samples[i]);
                int rc;
                Picture got = decode(pngfile(s), &rc);
                EXPECT_EQ(rc, 0);
                EXPECT_TRUE(samepicture(got, want));
            }
}

TEST(Png, Adam7MatchesItsPlainTwinAtEverySmallSize)
{
    // Sizes below 8 leave some passes empty; those passes have no rows at all.
    for (int w = 1; w <= 9; w++)
        for (int h = 1; h <= 9; h++) {
            PngImage s = pngsample(w, h, 6, 8, w * 16 + h);
            s.compress = zlibcompress;
            int rc1, rc2;
            Picture plain = decode(pngfile(s), &rc1);
            s.interlace = 1;
            Picture adam = decode(pngfile(s), &rc2);
            ASSERT_EQ(rc1, 0);
            ASSERT_EQ(rc2, 0);
            ASSERT_TRUE(samepicture(adam, plain)) << w << "x" << h;
        }
}

TEST(Png, EachFilterOnItsOwn)
{
    for (int f = 0; f <= 4; f++)
        for (int ctype : {0, 2, 6}) {
            PngImage s = pngsample(9, 6, ctype, ctype == 0 ? 4 : 8, f + 5);
            s.filter = f;
            Picture want(s.w, s.h);
            for (int i = 0; i < s.w * s.h; i++) want.px[i] = pngexpect(s, s.samples[i]);
            int rc;
            EXPECT_TRUE(samepicture(decode(pngfile(s), &rc), want)) << "filter " << f << " type " << ctype;
            EXPECT_EQ(rc, 0);
        }
}

TEST(Png, Transparency)
{
    // Paletted: tRNS shorter than the palette makes only its entries translucent.
    PngImage s = pngsample(8, 4, 3, 4, 3);
    s.trns = {0, 77, 200};
    int rc;
    Picture got = decode(pngfile(s), &rc);
    EXPECT_EQ(rc, 0);
    for (int i = 0; i < 32; i++) {
        uint32_t v = s.samples[i];
        uint32_t a = v < 3 ? s.trns[v] : 255;
        EXPECT_EQ(hex(got.px[i]), hex((a << 24) | s.palette[v])) << i;
    }

    // RGB with tRNS (10, 20, 30): exactly those pixels turn transparent.
    PngImage t = pngsample(6, 3, 2, 8, 4);
    t.samples[2] = t.samples[7] = 0x0A141E;
    t.samples[3] = 0x0A141F;
    t.trns = {0, 10, 0, 20, 0, 30};
    got = decode(pngfile(t), &rc);
    EXPECT_EQ(rc, 0);
    for (int i = 0; i < 18; i++) {
        uint32_t a = t.samples[i] == 0x0A141E ? 0 : 255;
        EXPECT_EQ(hex(got.px[i]), hex((a << 24) | t.samples[i])) << i;
    }

    // Grey at depth 2: the level in the low byte turns transparent.
    PngImage g = pngsample(7, 3, 0, 2, 5);
    g.trns = {0, 2};
    got = decode(pngfile(g), &rc);
    EXPECT_EQ(rc, 0);
    for (int i = 0; i < 21; i++) {
        uint32_t want = pngexpect(g, g.samples[i]);
        if (g.samples[i] == 2) want &= 0xFFFFFF;
        EXPECT_EQ(hex(got.px[i]), hex(want)) << i;
    }
}

TEST(Png, RefusedHeadersAndData)
{
    PngImage base = pngsample(5, 5, 3, 8, 6);
    std::vector<uint8_t> good = pngfile(base);
    Frame f0(5, 5);
    ASSERT_EQ(render(good, f0), 0);
    // IHDR data starts at 16: width 16, height 20, depth 24, type 25, compression 26, filter 27, interlace 28.
    struct Patch {
        const char *what;
        size_t at;
        uint8_t v;
    } patches[] = {{"depth 16", 24, 16},  {"depth 3", 24, 3},        {"colour type 1", 25, 1},
                   {"colour type 5", 25, 5}, {"interlace 2", 28, 2},  {"compression 1", 26, 1},
                   {"filter method 1", 27, 1}, {"width 0", 19, 0}};
    for (const Patch &p : patches) {
        SCOPED_TRACE(p.what);
        std::vector<uint8_t> f = good;
        if (p.at == 19) f[16] = f[17] = f[18] = 0;
        f[p.at] = p.v;
        Frame fr(5, 5);
        EXPECT_EQ(render(f, fr), -1);
        EXPECT_TRUE(fr.borderintact());
    }

    // An index at or past the palette's length, and a missing palette.
    PngImage s = base;
    s.palette.resize(4);
    for (auto &v : s.samples) v &= 3;
    s.samples[12] = 4;
    Frame f1(5, 5);
    EXPECT_EQ(render(pngfile(s), f1), -1);
    s.samples[12] = 3;
    EXPECT_EQ(render(pngfile(s), f1), 0);
    s.palette.clear();
    EXPECT_EQ(render(pngfile(s), f1), -1);

    // An unknown row filter.
    PngImage t = pngsample(4, 4, 6, 8, 7);
    t.filter = 0;
    std::vector<uint8_t> raw = pngfile(t);
    // Stored deflate: the first filter byte follows the 2-byte zlib header and the 5-byte block header.
    size_t idat = 8 + 25 + 8;
    ASSERT_EQ(raw[idat + 7], 0);
    raw[idat + 7] = 5;
    Frame f2(4, 4);
    EXPECT_EQ(render(raw, f2), -1);

    // Rows longer than 65535 bytes (16384 RGBA pixels) are refused.
    PngImage wide;
    wide.w = 16384;
    wide.h = 1;
    wide.ctype = 6;
    wide.samples.assign(16384, 0xFF00FF00u);
    wide.compress = zlibcompress;
    Frame f3(4, 1);
    EXPECT_EQ(render(pngfile(wide), f3), -1);
    wide.w = 16383;
    wide.samples.resize(16383);
    EXPECT_EQ(render(pngfile(wide), f3), 0);
    EXPECT_EQ(f3.at(3, 0), 0xFF00FF00u);
}

TEST(Png, ChunksBeforeTheImageAreSkipped)
{
    PngImage s = pngsample(6, 6, 2, 8, 8);
    pngchunk(s.extrabefore, "bKGD", {0, 1, 0, 2, 0, 3});
    pngchunk(s.extrabefore, "tEXt", {'a', 0, 'b'});
    Picture want(6, 6);
    for (int i = 0; i < 36; i++) want.px[i] = pngexpect(s, s.samples[i]);
    int rc;
    EXPECT_TRUE(samepicture(decode(pngfile(s), &rc), want));
    EXPECT_EQ(rc, 0);
}
