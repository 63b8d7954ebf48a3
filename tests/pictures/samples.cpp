// One small file of every format and main variant, shared by the clipping and damage tests.
#include "samples.h"

#include "jpegref.h"
#include "pictest.h"
#include "zipwriter.h"

namespace pictest {

using namespace fixtures;

// Makes the sample files in memory, with fixed seeds, so that each run tests the same bytes.
// build() takes pixels from colourful() or from a shared list of palette indices, passes them to
// the fixture writers and stores each file with the place, size and byte order of its width field.
// Within a block one image description is often reused for the next variant, so settings carry
// over unless they are changed. samplefiles() hands out the finished list.
static Picture colourful(int w, int h, uint32_t seed, bool alpha)
{
    Picture p(w, h);
    Lcg r(seed);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t v = r.next();
            // A gradient along each axis with noise on top. The sums wrap at 256: at x = 20 the
            // first channel is 400 plus noise, which becomes 144 plus noise.
            p.at(x, y) = argb((x * 20 + (v & 15)) & 255, (y * 25) & 255, (v >> 4) & 255, alpha ? (v >> 12) & 255 : 255);
        }
    return p;
}

std::vector<uint8_t> zlibcompress(const std::vector<uint8_t> &raw) { return deflatezlib(raw, 9); }

// Finds the first start-of-frame marker, FF C0 (baseline) or FF C2 (progressive). The marker and
// the segment length take 2 bytes each, the precision 1 and the height 2, so the width is 7 bytes
// after the marker's start. Returns -1 if there is none, which the size limit test skips.
static int jpegsofwidth(const std::vector<uint8_t> &f)
{
    for (size_t i = 2; i + 1 < f.size(); i++)
        if (f[i] == 0xFF && (f[i + 1] == 0xC0 || f[i + 1] == 0xC2)) return (int)i + 7;
    return -1;
}

static std::vector<Sample> build()
{
    std::vector<Sample> v;
    // Neither side is a multiple of 4 or 8, so block formats end in partly used blocks, and the
    // odd width brings row padding into play.
    const int w = 21, h = 14;
    Lcg r(11);
    std::vector<uint32_t> pal;
    for (int i = 0; i < 256; i++) pal.push_back(r.next() & 0xFFFFFF);
    std::vector<uint8_t> idx;
    // Every fifth index is random and the rest come in short runs. All are below 16, so 16-entry
    // palettes and 4-bit samples can hold them.
    for (int i = 0; i < w * h; i++) idx.push_back((uint8_t)((i % 5 == 0) ? r.next() % 16 : (i / 3) % 16));

    {
        PngImage s;
        s.w = w, s.h = h, s.ctype = 6, s.interlace = 1;
        for (uint32_t c : colourful(w, h, 1, true).px) s.samples.push_back(c);
        s.compress = zlibcompress;
        s.idatsize = 100;
        // The width follows the 8-byte signature and the IHDR chunk's 4-byte length and 4-byte
        // type, hence offset 16.
        v.push_back({"png rgba adam7", pngfile(s), 16, 4, true});
        // Compression and the IDAT size carry over from the first variant; interlacing is switched
        // off.
        s.ctype = 3, s.depth = 4, s.interlace = 0, s.samples.assign(idx.begin(), idx.end());
        s.palette.assign(pal.begin(), pal.begin() + 16);
        s.trns = {0, 128, 255};
        v.push_back({"png paletted", pngfile(s), 16, 4, true});
    }
    {
        JpegOpts o;
        // The restart interval stays set for all three JPEG variants.
        o.restart = 2;
        std::vector<uint8_t> f = jpegencode(colourful(w, h, 2, false), o);
        v.push_back({"jpeg baseline", f, jpegsofwidth(f), 2, true});
        o.progressive = true;
        f = jpegencode(colourful(w, h, 3, false), o);
        v.push_back({"jpeg progressive", f, jpegsofwidth(f), 2, true});
        o.progressive = false;
        o.noninterleaved = true;
        f = jpegencode(colourful(w, h, 4, false), o);
        v.push_back({"jpeg not interleaved", f, jpegsofwidth(f), 2, true});
    }
    {
        GifImage s;
        // The screen is 23 x 15 and the image sits at (2, 1), so the two left columns and the top
        // row are not covered by it.
        s.sw = w + 2, s.sh = h + 1, s.left = 2, s.top = 1, s.w = w, s.h = h;
        s.globalpal.assign(pal.begin(), pal.begin() + 16);
        s.background = 3;
        s.interlace = true;
        s.transparent = 2;
        s.indices = idx;
        v.push_back({"gif", giffile(s), 6, 2, false});
    }
    {
        BmpImage s;
        s.w = w, s.h = h, s.bits = 8;
        s.palette.assign(pal.begin(), pal.begin() + 16);
        s.values.assign(idx.begin(), idx.end());
        v.push_back({"bmp 8", bmpfile(s), 18, 4, false});
        // The palette and the 8-bit values must go, since 24-bit values are the colours
        // themselves.
        s.bits = 24, s.topdown = true, s.palette.clear(), s.values.clear();
        for (uint32_t c : colourful(w, h, 5, false).px) s.values.push_back(c & 0xFFFFFF);
        v.push_back({"bmp 24 top-down", bmpfile(s), 18, 4, false});
    }
    {
        TgaImage s;
        // Type 10 is run-length coded true colour. Descriptor bit 0x10 stores rows from right to
        // left, and 0x20 further down stores the top row first; tgaorder arranges the pixels to
        // match.
        s.w = w, s.h = h, s.type = 10, s.depth = 32, s.descriptor = 0x10;
        Picture p = colourful(w, h, 6, true);
        for (int i = 0; i < w * 5; i++) p.px[i] = 0xFF808080u;  // runs
        s.values = tgaorder(p.px, w, h, s.descriptor);
        v.push_back({"tga rle 32", tgafile(s), 12, 2, false});
        s.type = 1, s.depth = 8, s.descriptor = 0x20;
        s.colormap.clear();
        for (int i = 0; i < 16; i++) s.colormap.push_back(0xFF000000u | pal[i]);
        s.values = tgaorder(std::vector<uint32_t>(idx.begin(), idx.end()), w, h, s.descriptor);
        v.push_back({"tga mapped", tgafile(s), 12, 2, false});
    }
    {
        PcxImage s;
        s.w = w, s.h = h, s.planes = 1;
        s.palette = pal;
        // Rows are padded to an even length, 21 to 22 here; the extra byte is written as 0 and is
        // not part of the picture.
        int bpl = (w + 1) & ~1;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < bpl; x++) s.planebytes.push_back(x < w ? idx[y * w + x] : 0);
        std::vector<uint8_t> f = pcxfile(s);
        // The last 769 bytes are a marker byte and 256 palette entries of 3 bytes, so a cut at
        // exactly that point removes the palette and nothing else.
        v.push_back({"pcx paletted", f, 8, 2, false, f.size() - 769});
        s.planes = 3, s.palette.clear(), s.planebytes.clear();
        Picture p = colourful(w, h, 7, false);
        // Each row is stored as three planes one after another, taken from bits 16, 8 and 0 of the
        // pixel.
        for (int y = 0; y < h; y++)
            for (int c = 16; c >= 0; c -= 8)
                for (int x = 0; x < bpl; x++) s.planebytes.push_back(x < w ? (uint8_t)(p.at(x, y) >> c) : 0);
        v.push_back({"pcx true colour", pcxfile(s), 8, 2, false});
    }
    {
        std::vector<uint8_t> dxt1, dxt5, raw;
        Lcg q(9);
        // Sides are rounded up to whole 4 x 4 blocks: 6 across and 4 down make 24, so 192 bytes of
        // DXT1 data and 384 for DXT3 or DXT5, which share the same bytes. Any bytes form a valid
        // block, so random ones will do.
        int blocks = ((w + 3) / 4) * ((h + 3) / 4);
        for (int i = 0; i < blocks * 8; i++) dxt1.push_back((uint8_t)q.next());
        for (int i = 0; i < blocks * 16; i++) dxt5.push_back((uint8_t)q.next());
        for (int i = 0; i < w * h * 4; i++) raw.push_back((uint8_t)q.next());
        v.push_back({"dds dxt1", ddsfile(w, h, "DXT1", dxt1), 16, 4, false});
        v.push_back({"dds dxt3", ddsfile(w, h, "DXT3", dxt5), 16, 4, false});
        v.push_back({"dds dxt5", ddsfile(w, h, "DXT5", dxt5), 16, 4, false});
        v.push_back({"dds rgba", ddsrgba(w, h, raw), 16, 4, false});
    }
    {
        std::vector<uint8_t> pal768;
        // Spreads each colour over three bytes, lowest first: i = 4 takes bits 8 to 15 of pal[1].
        // The mask keeps components within 0 to 63.
        for (int i = 0; i < 768; i++) pal768.push_back((uint8_t)(pal[i / 3] >> (8 * (i % 3))) & 63);
        v.push_back({"cel", celfile(w, h, pal768, idx), 2, 2, false});
    }
    return v;
}

const std::vector<Sample> &samplefiles()
{
    static const std::vector<Sample> samples = build();
    return samples;
}

}  // namespace pictest
