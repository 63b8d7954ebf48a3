// GIF, BMP, TGA, PCX, DDS and CEL decoding against the pictures the fixture writers were given.
#include "pictest.h"

using namespace pictest;
using namespace fixtures;

// Checks the picture decoder by writing small image files in memory from known pixel values and
// comparing what comes back. A test fills in a description of the picture, lets a fixture writer
// turn it into file bytes, and works out the expected colours itself, so the decoder is never
// measured against its own output. decode returns a whole picture with a result code, while render
// draws into a Frame the test supplies and is used mostly where a file must be refused with -1.
// The noise comes from generators with fixed seeds, so a failure repeats from run to run.
static std::vector<uint32_t> randompalette(int n, uint32_t seed)
{
    Lcg r(seed);
    std::vector<uint32_t> p;
    for (int i = 0; i < n; i++) p.push_back(r.next() & 0xFFFFFF);
    return p;
}

// range may be at most 256, since each index is stored in one byte.
static std::vector<uint8_t> randomindices(int n, int range, uint32_t seed)
{
    Lcg r(seed);
    std::vector<uint8_t> v;
    for (int i = 0; i < n; i++) v.push_back((uint8_t)(r.next() % range));
    return v;
}

//---------------------------------------------------------------------------------------------------
// GIF
//---------------------------------------------------------------------------------------------------

static Picture gifexpect(const GifImage &s, const std::vector<uint32_t> &pal, uint32_t around)
{
    // The whole screen starts as `around`; only the part covered by the image is then overwritten.
    Picture p(s.sw, s.sh, around);
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            int i = s.indices[(size_t)y * s.w + x];
            // An index past the palette gives opaque black instead of an error, unlike BMP and TGA
            // below.
            uint32_t c = i < (int)pal.size() ? (0xFF000000u | pal[i]) : 0xFF000000u;
            // A transparent pixel keeps its palette colour and loses only its alpha, so 0xFF102030
            // becomes 0x00102030.
            if (i == s.transparent) c &= 0xFFFFFF;
            // Image pixels that lie past the right or bottom edge of the screen are dropped.
            if (s.left + x < s.sw && s.top + y < s.sh) p.at(s.left + x, s.top + y) = c;
        }
    return p;
}

TEST(Gif, DecodesPlainInterlacedLocalAndLargeTables)
{
    // A transparent value of -1 matches no index and so turns transparency off. The interlaced
    // picture of 5 rows is a corner case: the four passes start at rows 0, 4, 2 and 1, so the
    // first three hold one row each and the last holds rows 1 and 3.
    struct Case {
        const char *what;
        int w, h, colours;
        bool interlace, local;
        int clearevery, transparent;
    } cases[] = {
        {"16 colours", 37, 23, 16, false, false, 0, -1},
        {"interlaced", 37, 23, 16, true, false, 0, -1},
        {"interlaced, 5 rows", 9, 5, 4, true, false, 0, -1},
        {"local palette", 20, 9, 8, false, true, 0, -1},
        {"2 colours", 17, 3, 2, false, false, 0, -1},
        {"noise fills the 12-bit table", 200, 120, 256, false, false, 0, -1},
        {"early clear codes", 64, 40, 64, false, false, 100, -1},
        {"transparent index", 12, 12, 16, false, false, 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GifImage s;
        s.sw = s.w = c.w;
        s.sh = s.h = c.h;
        std::vector<uint32_t> pal = randompalette(c.colours, c.w * 7 + c.h);
        if (c.local) {
            // The global table gets other colours from another seed, so a decoder that ignored the
            // local one would fail the comparison.
            s.globalpal = randompalette(c.colours, 99);
            s.localpal = pal;
        } else {
            s.globalpal = pal;
        }
        s.interlace = c.interlace;
        s.clearevery = c.clearevery;
        s.transparent = c.transparent;
        // Runs as well as noise, so that long strings get built up.
        s.indices = randomindices(c.w * c.h, c.colours, c.w);
        // The first third becomes runs of seven equal indices and the rest stays noise. For 37 x
        // 23 that is 851 / 3 = 283 pixels: seven 0s, seven 1s and so on, starting again after the
        // last colour.
        for (int i = 0; i < c.w * c.h / 3; i++) s.indices[i] = (uint8_t)((i / 7) % c.colours);
        int rc;
        Picture got = decode(giffile(s), &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(samepicture(got, gifexpect(s, pal, 0)));
    }
}

TEST(Gif, SubImageOnLargerScreenFillsBackground)
{
    GifImage s;
    s.sw = s.sh = 20;
    // The 10 x 10 image covers columns and rows 5 to 14, which leaves a border of 5 pixels on each
    // side for the background colour to show in.
    s.left = s.top = 5;
    s.w = s.h = 10;
    s.globalpal = randompalette(16, 3);
    s.background = 7;
    s.indices = randomindices(100, 16, 4);
    int rc;
    Picture got = decode(giffile(s), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(samepicture(got, gifexpect(s, s.globalpal, 0xFF000000u | s.globalpal[7])));

    // Without a global palette the area around is transparent black.
    s.localpal = s.globalpal;
    // The same colours now sit in the local table, so the image itself must not change. The
    // background index is still 7, but it has no global table to refer to.
    s.globalpal.clear();
    got = decode(giffile(s), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(samepicture(got, gifexpect(s, s.localpal, 0)));
}

TEST(Gif, IndicesPastThePaletteAreOpaqueBlackAndAspectMustBeZero)
{
    GifImage s;
    s.sw = s.w = 8;
    s.sh = s.h = 2;
    s.globalpal = {0x102030, 0x405060};  // two entries, but codes of 3 bits
    // Codes of 3 bits allow indices 0 to 7, so 2 to 7 point past the two entries and must come out
    // as opaque black.
    s.mincodesize = 3;
    s.indices = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};
    std::vector<uint8_t> f = giffile(s);
    int rc;
    Picture got = decode(f, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(samepicture(got, gifexpect(s, s.globalpal, 0)));

    // Byte 12 is the last of the 13-byte GIF header and screen descriptor. The rest of the file
    // has just decoded, so the refusal can only come from this byte.
    f[12] = 49;  // a pixel aspect ratio
    Frame fr(8, 2);
    EXPECT_EQ(render(f, fr), -1);
}

//---------------------------------------------------------------------------------------------------
// BMP
//---------------------------------------------------------------------------------------------------

static uint32_t chan(uint32_t v, uint32_t mask)
{
    // A zero mask has no set bit, and the search for the lowest one below would not end.
    if (!mask) return 0;
    int sh = 0, w = 0;
    while (!((mask >> sh) & 1)) sh++;
    while ((mask >> (sh + w)) & 1) w++;
    // Scales the field to 8 bits by shifting alone. Mask 0x7E0 has sh = 5 and w = 6, so a full 63
    // becomes 63 << 2 = 252, not 255; a 10-bit 1023 becomes 1023 >> 2 = 255.
    uint32_t c = (v & mask) >> sh;
    return w >= 8 ? c >> (w - 8) : c << (8 - w);
}

TEST(Bmp, EveryDepthHeaderAndOrientation)
{
    // The masks matter only where bitfields is set; the other rows leave them zero and use the
    // defaults chosen in the loop.
    struct Case {
        const char *what;
        int bits, header;
        bool topdown, bitfields;
        uint32_t masks[3];
    } cases[] = {
        {"1 bit", 1, 40, false, false, {}},
        {"4 bits", 4, 40, false, false, {}},
        {"8 bits", 8, 40, false, false, {}},
        {"8 bits, short header", 8, 12, false, false, {}},
        {"4 bits, top-down", 4, 40, true, false, {}},
        {"16 bits 5-5-5", 16, 40, false, false, {}},
        {"16 bits 5-6-5 fields", 16, 40, false, true, {0xF800, 0x7E0, 0x1F}},
        {"24 bits", 24, 40, false, false, {}},
        {"24 bits, top-down", 24, 40, true, false, {}},
        {"24 bits, short header", 24, 12, false, false, {}},
        {"32 bits", 32, 40, false, false, {}},
        {"32 bits, swapped fields", 32, 40, false, true, {0xFF, 0xFF00, 0xFF0000}},
        {"32 bits, 10-bit fields", 32, 40, true, true, {0x3FF00000, 0xFFC00, 0x3FF}},
        {"16 bits, fields in a long header", 16, 108, false, true, {0xF800, 0x7E0, 0x1F}},
    };
    // An odd width leaves padding in the file rows: at 24 bits, 13 pixels take 39 bytes and BMP
    // rounds each row up to 40.
    const int w = 13, h = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BmpImage s;
        s.w = w;
        s.h = h;
        s.bits = c.bits;
        s.headersize = c.header;
        s.topdown = c.topdown;
        s.bitfields = c.bitfields;
        for (int i = 0; i < 3; i++) s.masks[i] = c.masks[i];
        Lcg r(c.bits * 31 + c.header);
        Picture want(w, h);
        // The palette is full, with 1 << bits entries, so no random index can fall outside it and
        // get the file refused.
        if (c.bits <= 8) s.palette = randompalette(1 << c.bits, c.bits);
        // These are the 5-5-5 masks for 16-bit files without fields. 32-bit files swap in 8-8-8,
        // and explicit fields override both, so this order of assignments matters.
        uint32_t m[3] = {0x7C00, 0x3E0, 0x1F};
        if (c.bits == 32) m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF;
        if (c.bitfields)
            for (int i = 0; i < 3; i++) m[i] = c.masks[i];
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint32_t v = r.next();
                if (c.bits <= 8) {
                    v %= 1u << c.bits;
                    want.at(x, y) = 0xFF000000u | s.palette[v];
                } else if (c.bits == 24) {
                    v &= 0xFFFFFF;
                    want.at(x, y) = 0xFF000000u | v;
                } else {
                    if (c.bits == 16) v &= 0xFFFF;
                    want.at(x, y) = argb(chan(v, m[0]), chan(v, m[1]), chan(v, m[2]));
                }
                // Values are listed from the top row down for both orientations, which leaves the
                // order of the rows in the file to bmpfile.
                s.values.push_back(v);
            }
        std::vector<uint8_t> f = bmpfile(s);
        int32_t dw, dh;
        // Reads the size without decoding; it must agree with what the full decode is then given.
        kpgetdim((const char *)f.data(), (int32_t)f.size(), &dw, &dh);
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);  // positive for top-down files too
        int rc;
        Picture got = decode(f, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(samepicture(got, want));
    }
}

TEST(Bmp, TopDownIsDrawnTopRowFirst)
{
    BmpImage s;
    s.w = 1;
    s.h = 2;
    s.topdown = true;
    s.values = {0xFF0000, 0x0000FF};  // top red, bottom blue
    // The pixels start at byte 14 + 40 = 54 and are stored blue, green, red, so byte 54 + 2 is the
    // red of the first stored pixel.
    std::vector<uint8_t> f = bmpfile(s);
    // The first stored row is the top one.
    EXPECT_EQ(f[54 + 2], 0xFF);
    int rc;
    Picture got = decode(f, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(got.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(got.at(0, 1), 0xFF0000FFu);
}

TEST(Bmp, RefusesIndicesPastThePaletteAndBadHeaders)
{
    BmpImage s;
    s.w = 4;
    s.h = 1;
    s.bits = 8;
    s.palette = {0x111111, 0x222222, 0x333333};
    s.values = {0, 1, 2, 3};  // 3 is past the three entries
    Frame fr(4, 1);
    EXPECT_EQ(render(bmpfile(s), fr), -1);
    // Only the last index changes, which shows that the refusal above was due to that index and
    // not to the short palette.
    s.values = {0, 1, 2, 2};
    EXPECT_EQ(render(bmpfile(s), fr), 0);
    EXPECT_EQ(fr.at(3, 0), 0xFF333333u);

    std::vector<uint8_t> good = bmpfile(s);
    struct Patch {
        const char *what;
        size_t at;
        uint8_t v;
    } patches[] = {{"planes 2", 26, 2}, {"bits 7", 28, 7}, {"compression 1", 30, 1}, {"width 0", 18, 0},
                   {"header size 13", 14, 13}};
    // Each patch changes one byte of a file known to decode. The fields are little-endian and
    // their values small, so the low byte is enough: 4 at offset 18 becomes a width of 0.
    for (const Patch &p : patches) {
        SCOPED_TRACE(p.what);
        std::vector<uint8_t> f = good;
        f[p.at] = p.v;
        Frame fr2(4, 1);
        EXPECT_EQ(render(f, fr2), -1);
        // Starting from 1 proves that kpgetdim itself writes the zeros for a header it refuses.
        int32_t dw = 1, dh = 1;
        kpgetdim((const char *)f.data(), (int32_t)f.size(), &dw, &dh);
        EXPECT_EQ(dw, 0);
        EXPECT_EQ(dh, 0);
    }
}

//---------------------------------------------------------------------------------------------------
// TGA
//---------------------------------------------------------------------------------------------------

TEST(Tga, EveryTypeDepthAndOrigin)
{
    // Types 1, 2 and 3 are mapped, true colour and grey; 9, 10 and 11 are the same with run-length
    // coding. In the descriptor, 0x20 puts the top row first and 0x10 stores rows from right to
    // left.
    struct Case {
        const char *what;
        int type, depth, descriptor, mapbits, mapfirst;
    } cases[] = {
        {"true colour 24", 2, 24, 0, 0, 0},        {"true colour 32", 2, 32, 0x20, 0, 0},
        {"true colour 16", 2, 16, 0, 0, 0},        {"right to left", 2, 24, 0x10, 0, 0},
        {"top-down right to left", 2, 32, 0x30, 0, 0}, {"grey", 3, 8, 0, 0, 0},
        {"mapped 8/24", 1, 8, 0x20, 24, 0},        {"mapped 16/32, first 5", 1, 16, 0, 32, 5},
        {"mapped 8/16", 1, 8, 0, 16, 0},           {"rle true colour 24", 10, 24, 0, 0, 0},
        {"rle true colour 32", 10, 32, 0x30, 0, 0}, {"rle grey", 11, 8, 0x20, 0, 0},
        {"rle mapped", 9, 8, 0x10, 24, 0},
    };
    const int w = 11, h = 6;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TgaImage s;
        s.w = w;
        s.h = h;
        s.type = c.type;
        s.depth = c.depth;
        s.descriptor = c.descriptor;
        // The id text lies between the header and the colour map or pixels, so a decoder that did
        // not skip it would read everything two bytes off.
        s.id = {'i', 'd'};
        Lcg r(c.type * 100 + c.depth + c.descriptor);
        std::vector<uint32_t> stored;
        Picture want(w, h);
        bool mapped = c.type == 1 || c.type == 9;
        if (mapped) {
            s.mapentrybits = c.mapbits;
            s.mapfirst = c.mapfirst;
            // Only 32-bit entries carry an alpha of their own; for the others it is set to 255
            // here.
            for (int i = 0; i < 20; i++) s.colormap.push_back(r.next() | (c.mapbits == 32 ? 0 : 0xFF000000u));
        }
        // In the first four columns the value depends on y alone, so each row begins with a run of
        // four equal pixels and the next row starts a different one.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Runs for the run-length types, then noise.
                uint32_t v = (x < 4) ? 0x80402010u * (uint32_t)(y + 1) : r.next() | (r.next() << 24);
                uint32_t col;
                if (mapped) {
                    // Stored indices count from mapfirst: with 5 and 20 entries they run from 5 to
                    // 24, and the first entry is reached as 5 - 5 = 0.
                    v = c.mapfirst + v % 20;
                    uint32_t e = s.colormap[v - c.mapfirst];
                    // A 16-bit entry keeps the top five bits of each channel and comes back
                    // shifted by 3, so 0xFF turns into 31 and then 248.
                    if (c.mapbits == 16)
                        col = argb(((e >> 19) & 31) << 3, ((e >> 11) & 31) << 3, ((e >> 3) & 31) << 3);
                    else
                        col = c.mapbits == 32 ? e : (0xFF000000u | e);
                } else if (c.depth == 8) {
                    // Grey files store the low byte of v, which serves for all three channels.
                    col = argb(v & 255, v & 255, v & 255);
                } else if (c.depth == 16) {
                    col = argb(((v >> 19) & 31) << 3, ((v >> 11) & 31) << 3, ((v >> 3) & 31) << 3);
                } else if (c.depth == 24) {
                    col = 0xFF000000u | (v & 0xFFFFFF);
                } else {
                    // 32-bit pixels are expected back with their stored alpha, unlike the 32-bit
                    // BMP case above, which has only three channel masks.
                    col = v;
                }
                want.at(x, y) = col;
                stored.push_back(v);
            }
        // The values were collected from the top left; tgaorder rearranges them to the corner and
        // direction the descriptor names, while `want` stays as seen on screen.
        s.values = tgaorder(stored, w, h, c.descriptor);
        int rc;
        Picture got = decode(tgafile(s), &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(samepicture(got, want));
    }
}

TEST(Tga, RefusesIndicesOutsideTheMap)
{
    TgaImage s;
    s.w = 3;
    s.h = 1;
    s.type = 1;
    s.depth = 8;
    // With two entries from index 2 on, only 2 and 3 are valid, and 3 selects colormap[3 - 2].
    s.mapfirst = 2;
    s.colormap = {0xFF112233, 0xFF445566};
    s.values = {2, 3, 2};
    Frame fr(3, 1);
    EXPECT_EQ(render(tgafile(s), fr), 0);
    EXPECT_EQ(fr.at(1, 0), 0xFF445566u);
    for (uint32_t bad : {1u, 4u}) {  // below the first index, past the last
        s.values = {2, bad, 2};
        Frame f2(3, 1);
        EXPECT_EQ(render(tgafile(s), f2), -1) << bad;
    }
}

//---------------------------------------------------------------------------------------------------
// PCX
//---------------------------------------------------------------------------------------------------

TEST(Pcx, PalettedAndTrueColourWithPaddedRows)
{
    struct Case {
        const char *what;
        int w, h, planes, bpl;
        bool across;
    } cases[] = {
        {"paletted, even width", 10, 5, 1, 0, false},
        {"paletted, odd width padded", 11, 5, 1, 0, false},
        {"paletted, wide padding", 9, 4, 1, 16, false},
        {"paletted, runs across rows", 7, 6, 1, 8, true},
        {"true colour", 13, 6, 3, 0, false},
        {"true colour, padded", 5, 3, 3, 8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PcxImage s;
        // PCX stores the corners of the picture, so the width is xmax - xmin + 1. A corner away
        // from zero catches a decoder that reads the maximum alone.
        s.xmin = 3;
        s.ymin = 1;
        s.w = c.w;
        s.h = c.h;
        s.planes = c.planes;
        s.bytesperline = c.bpl;
        s.runsacrossrows = c.across;
        // A bpl of 0 in the table means the width rounded up to even: 11 gives 12 and 10 stays 10.
        // This must match what pcxfile assumes, as the rows below are laid out with it.
        int bpl = c.bpl ? c.bpl : (c.w + 1) & ~1;
        Lcg r(c.w * 13 + c.planes);
        Picture want(c.w, c.h);
        if (c.planes == 1) s.palette = randompalette(256, 17);
        for (int y = 0; y < c.h; y++) {
            std::vector<uint8_t> line((size_t)bpl * c.planes, 0xC7);  // padding that must not show
            for (int x = 0; x < c.w; x++) {
                // PCX marks a run count by setting the top two bits of a byte, so a pixel value of
                // 0xC0 or more cannot stand alone and has to be written as a run.
                uint32_t v = x < 3 ? 0xC1C2C3 : r.next();  // a run of values >= 0xC0, then noise
                if (c.planes == 1) {
                    line[x] = (uint8_t)v;
                    want.at(x, y) = 0xFF000000u | s.palette[(uint8_t)v];
                } else {
                    // A true colour row is stored as a whole line of red, then green, then blue,
                    // each bpl bytes long including its padding.
                    line[x] = (uint8_t)(v >> 16);
                    line[bpl + x] = (uint8_t)(v >> 8);
                    line[2 * bpl + x] = (uint8_t)v;
                    want.at(x, y) = 0xFF000000u | (v & 0xFFFFFF);
                }
            }
            s.planebytes.insert(s.planebytes.end(), line.begin(), line.end());
        }
        std::vector<uint8_t> f = pcxfile(s);
        int32_t dw, dh;
        kpgetdim((const char *)f.data(), (int32_t)f.size(), &dw, &dh);
        EXPECT_EQ(dw, c.w);
        EXPECT_EQ(dh, c.h);
        int rc;
        Picture got = decode(f, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(samepicture(got, want));
    }
}

TEST(Pcx, WithoutPaletteThePixelDataIsNotTakenForOne)
{
    // 40 x 30 of one-byte values: long enough that its last 768 bytes would pass for a palette.
    PcxImage s;
    s.w = 40;
    s.h = 30;
    Lcg r(5);
    Picture want(40, 30);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 40; x++) {
            // Values below 0xC0 can be stored as single bytes, without a run count in front.
            uint8_t v = (uint8_t)(r.next() % 0xC0);
            if (v == 0x0C) v = 0x0D;  // never a palette mark where one could be
            s.planebytes.push_back(v);
            // Without a palette the value itself is the grey level.
            want.at(x, y) = argb(v, v, v);
        }
    std::vector<uint8_t> f = pcxfile(s);
    // The header takes 128 bytes, and a palette with its mark 1 + 768. A shorter file could not be
    // mistaken for one with a palette, and the test would prove nothing.
    ASSERT_GT(f.size(), 128u + 769u);
    int rc;
    Picture got = decode(f, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(samepicture(got, want));

    // Bytes per line below the width, and plane counts other than 1 and 3, are refused.
    std::vector<uint8_t> g = f;
    // Bytes 66 and 67 hold the bytes per line, low byte first; 20 is too few for 40 pixels. Byte
    // 65 below is the plane count.
    g[66] = 20;
    g[67] = 0;
    Frame fr(40, 30);
    EXPECT_EQ(render(g, fr), -1);
    g = f;
    g[65] = 2;
    EXPECT_EQ(render(g, fr), -1);
}

//---------------------------------------------------------------------------------------------------
// DDS
//---------------------------------------------------------------------------------------------------

static void put16(std::vector<uint8_t> &v, uint32_t x)
{
    v.push_back((uint8_t)x);
    v.push_back((uint8_t)(x >> 8));
}

// Low half first, which together with put16 gives little-endian order.
static void put32(std::vector<uint8_t> &v, uint32_t x)
{
    put16(v, x);
    put16(v, x >> 16);
}

// Colour block: c0 pure red, c1 pure blue, pixel i takes colour index i & 3.
static void redblueblock(std::vector<uint8_t> &v, bool threecolour)
{
    // The order of the two colours selects the mode: c0 > c1 gives four colours, otherwise three
    // and transparent. For threecolour the pair is therefore swapped, and index 0 is blue.
    put16(v, threecolour ? 0x001F : 0xF800);
    put16(v, threecolour ? 0xF800 : 0x001F);
    // 0xE4 is 11 10 01 00 in binary, and the leftmost pixel takes the lowest two bits.
    put32(v, 0xE4E4E4E4u);  // indices 0,1,2,3 in every row
}

TEST(Dds, Dxt1FourAndThreeColourBlocks)
{
    // Red 31 -> 248 and blue 31 -> 248 by shifting alone; the thirds are ((2a + b) * 21845 + 21845) >> 16.
    std::vector<uint8_t> p;
    redblueblock(p, false);
    redblueblock(p, true);
    std::vector<uint8_t> f = ddsfile(8, 4, "DXT1", p);
    int rc;
    Picture got = decode(f, &rc);
    EXPECT_EQ(rc, 0);
    // Index 2 has red (2 * 248 * 21845 + 21845) >> 16 = 165 and blue (248 * 21845 + 21845) >> 16 =
    // 82; index 3 is the reverse.
    const uint32_t four[4] = {argb(248, 0, 0), argb(0, 0, 248), argb(165, 0, 82), argb(82, 0, 165)};
    // With three colours index 2 is the plain average, 248 / 2 = 124, and index 3 is black with
    // zero alpha.
    const uint32_t three[4] = {argb(0, 0, 248), argb(248, 0, 0), argb(124, 0, 124), 0};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(hex(got.at(x, y)), hex(four[x])) << x << "," << y;
            EXPECT_EQ(hex(got.at(4 + x, y)), hex(three[x])) << x << "," << y;
        }
}

TEST(Dds, Dxt3AndDxt5Alpha)
{
    // DXT3: explicit 4-bit alpha, pixel i gets i, times 17.
    std::vector<uint8_t> p3;
    // Two pixels share a byte, the left one in the low half: i = 3 holds pixels 6 and 7 as 0x76.
    for (int i = 0; i < 8; i++) p3.push_back((uint8_t)((2 * i) | ((2 * i + 1) << 4)));
    put16(p3, 0x07E0);  // green 63 -> 252
    put16(p3, 0x07E0);
    put32(p3, 0);
    int rc;
    Picture got = decode(ddsfile(4, 4, "DXT3", p3), &rc);
    EXPECT_EQ(rc, 0);
    for (int i = 0; i < 16; i++) EXPECT_EQ(hex(got.at(i & 3, i >> 2)), hex(argb(0, 252, 0, i * 17))) << i;

    // DXT5: 8 values when a0 > a1, 6 values plus 0 and 255 otherwise; pixel i takes index i & 7.
    for (bool eight : {true, false}) {
        SCOPED_TRACE(eight ? "eight" : "six");
        std::vector<uint8_t> p5;
        uint32_t a0 = eight ? 200 : 50, a1 = eight ? 60 : 250;
        p5.push_back((uint8_t)a0);
        p5.push_back((uint8_t)a1);
        uint64_t bits = 0;
        // Sixteen indices of 3 bits fill 48 bits, which go out as six bytes, lowest first. Pixel 2
        // starts at bit 6 and pixel 5 at bit 15.
        for (int i = 0; i < 16; i++) bits |= (uint64_t)(i & 7) << (3 * i);
        for (int i = 0; i < 6; i++) p5.push_back((uint8_t)(bits >> (8 * i)));
        put16(p5, 0xFFFF);
        put16(p5, 0xFFFF);
        put32(p5, 0);
        uint32_t table[8] = {a0, a1};
        // For index 2 the eight-value table gives (6 * 200 + 60) / 7 = 180 and the six-value table
        // (4 * 50 + 250) / 5 = 90.
        for (int i = 2; i < 8; i++)
            table[i] = eight ? ((8 - i) * a0 + (i - 1) * a1) / 7 : i < 6 ? ((6 - i) * a0 + (i - 1) * a1) / 5 : i == 6 ? 0 : 255;
        Picture g5 = decode(ddsfile(4, 4, "DXT5", p5), &rc);
        EXPECT_EQ(rc, 0);
        for (int i = 0; i < 16; i++) EXPECT_EQ(hex(g5.at(i & 3, i >> 2)), hex(argb(248, 252, 248, table[i & 7]))) << i;
    }
}

TEST(Dds, PremultipliedVariantsAreDividedByAlpha)
{
    // Colour (120, 64, 0) with alpha 128 becomes c * (16711680 / 128) >> 16, clamped.
    auto colour = [](std::vector<uint8_t> &p) {
        put16(p, (15u << 11) | (16u << 5));  // red 15 -> 120, green 16 -> 64
        put16(p, (15u << 11) | (16u << 5));
        put32(p, 0);
    };
    // This is 122880, so red 120 becomes (120 * 122880) >> 16 = 225 and green 64 becomes 120;
    // neither reaches the clamp.
    uint32_t f = 16711680u / 136;  // DXT2 alpha 8 * 17 = 136
    std::vector<uint8_t> p2;
    for (int i = 0; i < 8; i++) p2.push_back(0x88);
    colour(p2);
    int rc;
    Picture g2 = decode(ddsfile(4, 4, "DXT2", p2), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(hex(g2.at(2, 3)), hex(argb(std::min(255u, (120 * f) >> 16), (64 * f) >> 16, 0, 136)));

    std::vector<uint8_t> p4 = {40, 40, 0, 0, 0, 0, 0, 0};  // alpha 40 everywhere
    colour(p4);
    // Now 417792: red would be 765 and green 408, so both are clamped to 255.
    f = 16711680u / 40;
    Picture g4 = decode(ddsfile(4, 4, "DXT4", p4), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(hex(g4.at(0, 0)), hex(argb(255, std::min(255u, (64 * f) >> 16), 0, 40)));
}

TEST(Dds, UncompressedPartialBlocksAndRefusals)
{
    std::vector<uint8_t> raw;
    Picture want(3, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            // The offsets add up to at most 0x322416 and never carry into the top byte, so each
            // pixel keeps alpha 0x80 and has a colour of its own.
            uint32_t v = 0x80000000u + (uint32_t)(x * 0x10203 + y * 0x302010);
            put32(raw, v);
            want.at(x, y) = v;
        }
    int rc;
    EXPECT_TRUE(samepicture(decode(ddsrgba(3, 2, raw), &rc), want));
    EXPECT_EQ(rc, 0);

    // A 6 x 5 DXT1 picture is 2 x 2 blocks; pixels past the edges are not drawn.
    std::vector<uint8_t> p;
    // The visible part of the right-hand blocks is two pixels wide, and of the lower ones a single
    // row. Pixel (5, 4) is column 1 of the last block, hence index 1, blue.
    for (int i = 0; i < 4; i++) redblueblock(p, false);
    Frame fr(6, 5);
    EXPECT_EQ(render(ddsfile(6, 5, "DXT1", p), fr), 0);
    EXPECT_TRUE(fr.borderintact());
    EXPECT_EQ(fr.at(5, 4), argb(0, 0, 248));

    for (const char *cc : {"DXT6", "ATI1", "DXT0"}) {
        Frame f2(4, 4);
        EXPECT_EQ(render(ddsfile(4, 4, cc, std::vector<uint8_t>(16, 0)), f2), -1) << cc;
    }
    std::vector<uint8_t> bad = ddsrgba(3, 2, raw);
    // Byte 92 is the low byte of the red mask, so red now overlaps blue.
    bad[92] = 0xFF;  // red mask 0xFF00FF
    Frame f3(3, 2);
    EXPECT_EQ(render(bad, f3), -1);
}

//---------------------------------------------------------------------------------------------------
// CEL
//---------------------------------------------------------------------------------------------------

TEST(Cel, SixBitPaletteTimesFour)
{
    std::vector<uint8_t> pal(768);
    // Palette values stay within 6 bits, 0 to 63, so the brightest channel is 63 * 4 = 252.
    for (int i = 0; i < 768; i++) pal[i] = (uint8_t)((i * 7) % 64);
    std::vector<uint8_t> idx = randomindices(9 * 4, 256, 8);
    Picture want(9, 4);
    for (int i = 0; i < 36; i++) {
        int c = idx[i];
        want.at(i % 9, i / 9) = argb(pal[c * 3] * 4, pal[c * 3 + 1] * 4, pal[c * 3 + 2] * 4);
    }
    int rc;
    Picture got = decode(celfile(9, 4, pal, idx), &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(samepicture(got, want));

    // A width of zero is refused even though palette and indices are present.
    Frame fr(4, 4);
    EXPECT_EQ(render(celfile(0, 4, pal, idx), fr), -1);
}
