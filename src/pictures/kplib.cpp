// Picture decoders: PNG, JPEG, GIF, PCX, BMP, TGA, DDS and CEL into 32-bit blue-green-red-alpha frames.
#include "kplib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "baselayer.h"
#include "bytereader.h"
#include "kzip.h"

//---------------------------------------------------------------------------------------------------
// Shared state: the output frame, the palette, bounded readers
//---------------------------------------------------------------------------------------------------

// The frame being written; every pixel goes through kpput, which clips without wrapping.
static uint8_t *kpfbase;
// Kept in 64 bits, so that y * kpfbpl in kpput is computed without overflowing 32 bits.
static int64_t kpfbpl;
// Set by kprender before a decoder runs. The offsets say where the picture's top left corner falls
// in the frame and may be negative.
static int64_t kpfxdim, kpfydim, kpfxoff, kpfyoff;

// The palette of the picture being decoded (paletted formats, grey ramps, PNG transparency).
static uint32_t palcol[256];
// How many entries of palcol the picture defined; indices at or above it are refused.
static int32_t palnum;

// Takes picture coordinates and shifts them by the frame offset, so decoders can pass any pixel
// without checking the frame themselves. With kpfxoff = -10, picture column 12 lands in frame
// column 2, while column 9 gives -1 and is dropped.
static inline void kpput(int64_t i, int64_t j, uint32_t col)
{
    int64_t x = kpfxoff + i, y = kpfyoff + j;
    if (x < 0 || y < 0 || x >= kpfxdim || y >= kpfydim) return;
    uint8_t *p = kpfbase + y * kpfbpl + x * 4;
    // Written byte by byte, which fixes the order in memory as blue, green, red, alpha whatever
    // the byte order of the machine, and needs no alignment of the frame.
    p[0] = (uint8_t)col;
    p[1] = (uint8_t)(col >> 8);
    p[2] = (uint8_t)(col >> 16);
    p[3] = (uint8_t)(col >> 24);
}

// Packs four values of 0 to 255 with blue lowest, matching the byte order kpput writes. The
// arguments are not masked, so a larger value would spill into the neighbouring channel.
static inline uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// The 64-bit parameter matters: an unsigned 32-bit size of 2^31 or more arrives as a large
// positive number and fails, rather than wrapping to a negative one.
static inline bool sideok(int64_t v) { return v >= 1 && v <= KPMAXSIDE; }

// Grey ramp of 2^bits entries: n * (255 / (2^bits - 1)), opaque.
static void greyramp(int bits)
{
    // Two bits give a step of 255 / 3 = 85 and the levels 0, 85, 170, 255. The depths 1, 2, 4 and
    // 8 all divide 255 evenly, so the last entry is full white.
    int32_t n = 1 << bits, step = 255 / (n - 1);
    for (int32_t i = 0; i < n; i++) {
        uint32_t v = (uint32_t)(i * step);
        palcol[i] = rgba(v, v, v, 255);
    }
    palnum = n;
}

//---------------------------------------------------------------------------------------------------
// Inflate, shared with the archive reader
//---------------------------------------------------------------------------------------------------

// Inflates the raw deflate stream src into dst; the bytes that came out good (fewer than dstlen when the
// stream ends early or is damaged).
static int64_t kpinflate(const uint8_t *src, int64_t srclen, uint8_t *dst, int64_t dstlen)
{
    // kzinflate counts in 32 bits, so longer lengths are cut rather than converted to negative
    // ones. Callers judge success by comparing the returned count with what they expected.
    if (srclen > INT32_MAX) srclen = INT32_MAX;
    if (dstlen > INT32_MAX) dstlen = INT32_MAX;
    int32_t produced = 0;
    kzinflate(src, (int32_t)srclen, dst, (int32_t)dstlen, KZ_RAW, &produced);
    return produced;
}

//---------------------------------------------------------------------------------------------------
// PNG
//---------------------------------------------------------------------------------------------------

static const uint8_t pngsig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// The checked fields of IHDR. Once pngreadihdr has succeeded, both sides are within limits and the
// depth is one that the colour type allows here.
struct pnghead {
    int32_t w, h, depth, ctype, interlace;
};

// Reads IHDR at p (its 13 data bytes); false when any field is outside what is decoded.
static bool pngreadihdr(const uint8_t *p, pnghead *ph)
{
    uint32_t w = rdbe32(p), h = rdbe32(p + 4);
    int depth = p[8], ctype = p[9];
    if (!sideok(w) || !sideok(h)) return false;
    // The compression and filter methods must be 0, the one value PNG defines for each, and the
    // interlace byte must be 0 (none) or 1 (Adam7).
    if (p[10] != 0 || p[11] != 0 || p[12] > 1) return false;
    switch (ctype) {
        case 0:
        case 3:
            // Grey and paletted samples may be smaller than a byte; pngdecode unpacks them bit by
            // bit.
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return false;
            break;
        case 2:
        case 4:
        case 6:
            if (depth != 8) return false;  // 16-bit samples are refused; smaller ones do not exist here
            break;
        default: return false;
    }
    ph->w = (int32_t)w;
    ph->h = (int32_t)h;
    ph->depth = depth;
    ph->ctype = ctype;
    ph->interlace = p[12];
    return true;
}

// The first pixel and the step of each Adam7 pass. On an 8x8 picture the passes hold 1, 1, 2, 4,
// 8, 16 and 32 pixels, which add up to 64, so each pixel is stored once.
static const uint8_t adam7[7][4] = {  // x0, y0, dx, dy
    {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. Ties go to a,
// then b, and that order must stay, because the encoder predicted the same way. With a = 10, b =
// 20, c = 10 the estimate is 20, so b is returned.
static inline uint8_t paeth(int a, int b, int c)
{
    int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    if (pa <= pb && pa <= pc) return (uint8_t)a;
    return (uint8_t)(pb <= pc ? b : c);
}

// Works in stages: read the chunks before the image data, join the IDAT chunks, inflate them, then
// undo the row filters and place the pixels pass by pass. The 8-byte signature must have been
// checked already. A return of -1 can still leave the rows decoded so far in the frame.
static int32_t pngdecode(const uint8_t *d, int64_t n)
{
    pnghead ph{};
    bool havehead = false;
    // With -1 no byte sample can match, so without a tRNS chunk every RGB pixel stays opaque.
    int32_t transr = -1, transg = -1, transb = -1;
    int64_t pos = 8;
    while (pos + 8 <= n) {
        uint32_t clen = rdbe32(d + pos);
        const uint8_t *type = d + pos + 4;
        const uint8_t *cd = d + pos + 8;
        // The loop condition keeps n - pos - 8 at zero or more, so the cast to unsigned cannot
        // turn it into a huge number.
        if (clen > (uint64_t)(n - pos - 8)) return -1;  // chunk runs past the end
        if (!memcmp(type, "IHDR", 4)) {
            if (clen < 13 || !pngreadihdr(cd, &ph)) return -1;
            havehead = true;
            // A paletted picture starts with no valid entries: until PLTE sets palnum, every index
            // is refused.
            for (int i = 0; i < 256; i++) palcol[i] = 0xFF000000u;
            palnum = 0;
            if (ph.ctype == 0 || ph.ctype == 4) greyramp(ph.depth);
        } else if (!memcmp(type, "PLTE", 4)) {
            if (!havehead) return -1;
            int32_t cnt = (int32_t)(clen / 3);
            if (cnt > 256) cnt = 256;
            for (int32_t i = 0; i < cnt; i++) palcol[i] = rgba(cd[i * 3], cd[i * 3 + 1], cd[i * 3 + 2], 255);
            if (ph.ctype == 3) palnum = cnt;
        } else if (!memcmp(type, "tRNS", 4)) {
            if (!havehead) return -1;
            if (ph.ctype == 3) {
                // tRNS may list fewer entries than the palette has, and the rest keep alpha 255.
                // Since palnum comes from PLTE, a tRNS chunk placed before PLTE changes nothing.
                int64_t cnt = clen < (uint32_t)palnum ? clen : palnum;
                for (int64_t i = 0; i < cnt; i++) palcol[i] = (palcol[i] & 0xFFFFFFu) | ((uint32_t)cd[i] << 24);
            } else if (ph.ctype == 2 && clen >= 6) {
                // tRNS stores each sample in 16 bits, high byte first. Samples are 8 bits deep
                // here, so the low bytes at 1, 3 and 5 hold the colour.
                transr = cd[1];
                transg = cd[3];
                transb = cd[5];
            } else if (ph.ctype == 0 && clen >= 2) {
                // The grey value serves as an index into the ramp, so making one entry transparent
                // covers every pixel of that level.
                if (cd[1] < palnum) palcol[cd[1]] &= 0xFFFFFFu;
            }
        } else if (!memcmp(type, "IDAT", 4)) {
            // Leaves pos on the first IDAT chunk, where the gathering loops below start.
            break;
        } else if (!memcmp(type, "IEND", 4)) {
            return -1;  // no image data at all
        }
        // Twelve bytes surround the data of a chunk: length, type and checksum, four each.
        pos += 12 + (int64_t)clen;
    }
    if (!havehead || pos + 8 > n) return -1;

    // Gather the run of IDAT chunks into one stream.
    int64_t zlen = 0;
    // This pass adds up the sizes and the next one copies. Both must walk the chunks and clip the
    // last one in the same way, or the copy would not fit the buffer.
    for (int64_t p = pos; p + 8 <= n && !memcmp(d + p + 4, "IDAT", 4); p += 12 + (int64_t)rdbe32(d + p)) {
        uint32_t clen = rdbe32(d + p);
        if (clen > (uint64_t)(n - p - 8)) {
            zlen += n - p - 8;  // the last chunk is cut: take what is there
            break;
        }
        zlen += clen;
    }
    // The extra byte keeps the request above zero when the chunks are empty.
    uint8_t *z = (uint8_t *)malloc((size_t)zlen + 1);
    if (!z) return -1;
    int64_t zp = 0;
    for (int64_t p = pos; p + 8 <= n && !memcmp(d + p + 4, "IDAT", 4); p += 12 + (int64_t)rdbe32(d + p)) {
        int64_t clen = rdbe32(d + p);
        // After a clipped chunk the loop step still uses the full stored length, which moves p
        // past n and ends the loop.
        if (clen > n - p - 8) clen = n - p - 8;
        memcpy(z + zp, d + p + 8, (size_t)clen);
        zp += clen;
    }

    // Bytes per pixel (for filtering) and the total of filtered rows over every pass.
    static const int chans[7] = {1, 0, 3, 1, 2, 0, 4};
    // chans is indexed by colour type. Its zeros stand at types 1 and 5, which pngreadihdr
    // refuses.
    int64_t bitspp = (int64_t)ph.depth * chans[ph.ctype];
    // Rounded up, so samples smaller than a byte are filtered against the previous byte, at a
    // distance of 1.
    int64_t fbpp = (bitspp + 7) >> 3;
    int npass = ph.interlace ? 7 : 1;
    int64_t total = 0, maxrow = 0;
    for (int ps = 0; ps < npass; ps++) {
        int64_t x0 = ph.interlace ? adam7[ps][0] : 0, y0 = ph.interlace ? adam7[ps][1] : 0;
        int64_t dx = ph.interlace ? adam7[ps][2] : 1, dy = ph.interlace ? adam7[ps][3] : 1;
        // Rounds up to count the columns and rows a pass owns. For a picture 5 wide, the second
        // pass (x0 = 4, dx = 8) has (5 - 4 + 7) / 8 = 1 column; for one 4 wide it has 7 / 8 = 0.
        int64_t pw = (ph.w - x0 + dx - 1) / dx, phh = (ph.h - y0 + dy - 1) / dy;
        // An empty pass has no bytes in the stream, not even filter bytes, so it must be skipped
        // here and in the decoding loop alike.
        if (pw <= 0 || phh <= 0) continue;
        int64_t rb = (pw * bitspp + 7) >> 3;
        if (rb > maxrow) maxrow = rb;
        // Each row is preceded by one byte naming its filter.
        total += (rb + 1) * phh;
    }
    // Limits a row to 65535 bytes, which allows 16383 pixels at four bytes each.
    if (maxrow > 65535) {
        free(z);
        return -1;
    }
    // Deflate expands at most about 1032 to 1, so a stream can never fill more than that.
    int64_t cap = zlen * 1040 + 1024;
    // A small file that declares a huge picture therefore allocates in proportion to its own data.
    // When the cap applies, got stays below total and the result is -1.
    int64_t rawlen = total < cap ? total : cap;
    uint8_t *raw = (uint8_t *)malloc((size_t)rawlen + 1);
    uint8_t *prev = (uint8_t *)calloc((size_t)maxrow + 1, 1);
    if (!raw || !prev) {
        free(z);
        free(raw);
        free(prev);
        return -1;
    }
    // The stream starts with a two-byte zlib header, skipped here because kpinflate takes raw
    // deflate data.
    int64_t got = zlen >= 2 ? kpinflate(z + 2, zlen - 2, raw, rawlen) : 0;
    free(z);
    // Missing data is recorded as a failure now, but the loop below still draws the complete rows
    // that did arrive.
    int32_t result = got < total ? -1 : 0;

    int64_t rp = 0;
    for (int ps = 0; ps < npass; ps++) {
        int64_t x0 = ph.interlace ? adam7[ps][0] : 0, y0 = ph.interlace ? adam7[ps][1] : 0;
        int64_t dx = ph.interlace ? adam7[ps][2] : 1, dy = ph.interlace ? adam7[ps][3] : 1;
        int64_t pw = (ph.w - x0 + dx - 1) / dx, phh = (ph.h - y0 + dy - 1) / dy;
        if (pw <= 0 || phh <= 0) continue;
        int64_t rb = (pw * bitspp + 7) >> 3;
        // The filters treat the row above the first one as zeros, and each pass is filtered as a
        // picture of its own, so nothing may carry over from the pass before.
        memset(prev, 0, (size_t)rb);
        for (int64_t r = 0; r < phh; r++) {
            if (rp + rb + 1 > got) goto done;  // the data ended: what was decoded stays
            int ft = raw[rp];
            uint8_t *row = raw + rp + 1;
            rp += rb + 1;
            // Filters are undone in place from left to right, so row[i - fbpp] already holds its
            // restored value when it is needed. All sums wrap at 256.
            switch (ft) {
                case 0: break;
                case 1:
                    // Starts at the second pixel, as the first has no left neighbour and is stored
                    // unchanged.
                    for (int64_t i = fbpp; i < rb; i++) row[i] = (uint8_t)(row[i] + row[i - fbpp]);
                    break;
                case 2:
                    for (int64_t i = 0; i < rb; i++) row[i] = (uint8_t)(row[i] + prev[i]);
                    break;
                case 3:
                    // The sum of the two neighbours is formed as an int, so its ninth bit survives
                    // the halving: 200 and 101 give 301 >> 1 = 150.
                    for (int64_t i = 0; i < rb; i++)
                        row[i] = (uint8_t)(row[i] + (((i >= fbpp ? row[i - fbpp] : 0) + prev[i]) >> 1));
                    break;
                case 4:
                    for (int64_t i = 0; i < rb; i++)
                        row[i] = (uint8_t)(row[i] + paeth(i >= fbpp ? row[i - fbpp] : 0, prev[i],
                                                          i >= fbpp ? prev[i - fbpp] : 0));
                    break;
                default: result = -1; goto done;
            }
            // The next row is predicted from restored bytes, so the copy has to follow the filter
            // step.
            memcpy(prev, row, (size_t)rb);
            int64_t y = y0 + r * dy;
            for (int64_t i = 0; i < pw; i++) {
                int64_t x = x0 + i * dx;
                uint32_t col;
                const uint8_t *s;
                switch (ph.ctype) {
                    case 6: s = row + i * 4; col = rgba(s[0], s[1], s[2], s[3]); break;
                    case 2:
                        s = row + i * 3;
                        // A pixel matching the tRNS colour exactly in all three samples becomes
                        // transparent; its colour bytes are kept.
                        col = rgba(s[0], s[1], s[2],
                                   (s[0] == transr && s[1] == transg && s[2] == transb) ? 0 : 255);
                        break;
                    case 4: s = row + i * 2; col = (palcol[s[0]] & 0xFFFFFFu) | ((uint32_t)s[1] << 24); break;
                    default: {  // 0 and 3: through the palette, sub-byte samples high bits first
                        int64_t bit = i * ph.depth;
                        // For depth 2 and pixel 5, bit is 10, so the sample is in byte 1, shifted
                        // right by 8 - 2 - 2 = 4 and masked with 3.
                        int v = (row[bit >> 3] >> (8 - ph.depth - (bit & 7))) & ((1 << ph.depth) - 1);
                        // An index beyond the palette is treated as damage, not drawn in a default
                        // colour.
                        if (v >= palnum) {
                            result = -1;
                            goto done;
                        }
                        col = palcol[v];
                    }
                }
                kpput(x, y, col);
            }
        }
    }
// Shared exit for complete, cut and damaged data; both buffers are allocated by this point.
done:
    free(raw);
    free(prev);
    return result;
}

// Walks the chunks as far as IHDR and applies the same checks as the decoder, without touching the
// palette or the frame. The sizes are written only on success.
static bool pngdim(const uint8_t *d, int64_t n, int32_t *w, int32_t *h)
{
    if (n < 8 || memcmp(d, pngsig, 8)) return false;
    for (int64_t pos = 8; pos + 8 <= n;) {
        uint32_t clen = rdbe32(d + pos);
        if (clen > (uint64_t)(n - pos - 8)) return false;
        if (!memcmp(d + pos + 4, "IHDR", 4)) {
            pnghead ph;
            if (clen < 13 || !pngreadihdr(d + pos + 8, &ph)) return false;
            *w = ph.w;
            *h = ph.h;
            return true;
        }
        pos += 12 + (int64_t)clen;
    }
    return false;
}

//---------------------------------------------------------------------------------------------------
// JPEG
//---------------------------------------------------------------------------------------------------

// Natural (row-major) position of each coefficient in zig-zag order.
static const uint8_t jzigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A canonical code table. Codes of one length are consecutive numbers, so a limit and an offset
// per length are enough to find the value; fast is a shortcut for the short codes.
struct jhuff {
    bool defined;
    int32_t maxcode[18];  // largest code of each length, -1 when none
    int32_t valptr[17];   // index of the first value of each length minus its first code
    uint8_t vals[256];
    uint16_t fast[512];   // next 9 bits -> code length << 8 | value; 0 when the code is longer
};

struct jcomp {
    // The component's identifier, its horizontal and vertical sampling factors (1 to 4) and its
    // quantisation table (0 to 3).
    int id, h, v, tq;
    int td, ta;           // Huffman tables of the current scan
    int32_t pred;         // DC prediction
    int64_t bw, bh;       // blocks across and down in the coefficient layout (MCU-aligned)
    int16_t *coef;        // progressive or non-interleaved pictures: 64 coefficients per block
    uint8_t *rowbuf;      // one MCU row of samples: bw*8 wide, v*8 tall
};

// The decoder state is static, so one picture can be decoded at a time. jpgdecode clears the
// defined flags at its start, which keeps one file from using the tables of the one before.
static jhuff jhufftab[2][4];  // [0 DC, 1 AC][table]
static uint16_t jquant[4][64];  // natural order
static bool jquantdef[4];
static jcomp jcomps[4];
// jhmax and jvmax are the largest sampling factors of the frame. An MCU covers jhmax * 8 by jvmax
// * 8 pixels.
static int jncomp, jhmax, jvmax;
static int64_t jwidth, jheight, jmcusx, jmcusy;
// Number of MCUs between restart markers; 0 means there are none.
static int32_t jrestart;
static float jidcttab[8][8];
static bool jidctready;

// Entropy-coded data reader: bytes with 0xFF 0x00 stuffing, read ahead into a 64-bit buffer (next bit
// at the top). At a marker or the end, zero bits are put in instead and counted; using any of them means
// the data was cut or is corrupt, since a well-formed scan ends exactly with its last code.
static const uint8_t *jdat;
static int64_t jlen, jpos;
static uint64_t jbuf;
static int jcnt, jpadbits;
static bool jfail;  // set when the data ran out or was corrupt in the middle of a scan

// Discarding the buffer loses no later data: jfill never reads past a marker, so whatever is
// buffered belongs to the stretch that just ended.
static void jbitreset()
{
    jbuf = 0;
    jcnt = jpadbits = 0;
}

static inline void jfill()
{
    // Tops the buffer up to at least 57 bits. At jcnt = 56 one more byte still fits, with a shift
    // of 0.
    while (jcnt <= 56) {
        uint32_t b;
        if (jpos < jlen && jdat[jpos] != 0xFF) {
            // An ordinary byte. A 0xFF reaches the buffer only through the next branch, when a
            // stuffed zero follows it.
            b = jdat[jpos++];
        } else if (jpos + 1 < jlen && jdat[jpos] == 0xFF && jdat[jpos + 1] == 0x00) {
            b = 0xFF;
            jpos += 2;
        } else {
            // jpos does not move here, so it stays on the marker for jrestartmarker or the marker
            // search in jpgdecode to find.
            b = 0;
            jpadbits += 8;
        }
        jbuf |= (uint64_t)b << (56 - jcnt);
        jcnt += 8;
    }
}

// Padding sits at the low end of the buffer, so jcnt - jpadbits bits are real. With 64 buffered
// and 56 of them padding, taking 8 is fine, while taking 9 sets jfail. Merely holding or peeking
// at padding is no error.
static inline void jconsume(int n)
{
    if (n > jcnt - jpadbits) jfail = true;
    jbuf <<= n;
    jcnt -= n;
    if (jpadbits > jcnt) jpadbits = jcnt;
}

// n = 1..16 bits.
static inline int32_t jgetbits(int n)
{
    // Sixteen bits is the most one call takes. n must not be 0, as that would shift a 64-bit value
    // by 64; callers test for it first.
    if (jcnt < 16) jfill();
    int32_t v = (int32_t)(jbuf >> (64 - n));
    jconsume(n);
    return v;
}

// Receives s bits and extends them to a signed value.
static inline int32_t jreceive(int s)
{
    if (s == 0) return 0;
    // A leading 0 bit marks a negative value. For s = 3, the bits 101 give 5, while 010 gives 2 -
    // 7 = -5.
    int32_t v = jgetbits(s);
    if (v < (1 << (s - 1))) v -= (1 << s) - 1;
    return v;
}

// Codes of up to 9 bits come from the lookup table, longer ones from the canonical limits.
static int jdecode(const jhuff *t)
{
    if (jcnt < 16) jfill();
    // The top 9 bits index the table directly. An entry is never 0 for a real code, since its
    // length is at least 1.
    uint16_t e = t->fast[jbuf >> 55];
    if (e) {
        jconsume(e >> 8);
        return e & 255;
    }
    // A miss above means the code has more than 9 bits or does not exist. The first length whose
    // limit is not exceeded is the right one; the limit -1 of an unused length never matches.
    for (int l = 10; l <= 16; l++) {
        int32_t code = (int32_t)(jbuf >> (64 - l));
        if (code <= t->maxcode[l]) {
            jconsume(l);
            // The mask keeps the index inside the 256 values.
            return t->vals[(t->valptr[l] + code) & 255];
        }
    }
    // No code of up to 16 bits matches, so the data is corrupt. Callers look at jfail rather than
    // at the returned 0.
    jfail = true;
    return 0;
}

// Builds a canonical Huffman table from 16 counts and their values; false when the counts overfill.
static bool jbuildhuff(jhuff *t, const uint8_t *counts, const uint8_t *vals, int nvals)
{
    // Codes are handed out in rising order, doubling the next free code with each added bit. With
    // one code of 2 bits and five of 3 bits, the first gets code 0, the others 2 to 6, and
    // valptr[3] = 1 - 2 = -1, so code 2 finds value 1.
    int32_t code = 0, k = 0;
    for (int l = 1; l <= 16; l++) {
        t->valptr[l] = k - code;
        k += counts[l - 1];
        code += counts[l - 1];
        // Only 2^l codes of length l exist, so three codes of one bit are refused. The check also
        // keeps the filling loop below within the 512 entries of fast.
        if (code > (1 << l)) return false;
        t->maxcode[l] = counts[l - 1] ? code - 1 : -1;
        code <<= 1;
    }
    memcpy(t->vals, vals, (size_t)nvals);
    memset(t->fast, 0, sizeof(t->fast));
    code = 0;
    k = 0;
    // A short code fills every entry that starts with it. The 3-bit code 2 covers 2 << 6 = 128 up
    // to 191, whatever the six bits behind it are.
    for (int l = 1; l <= 9; l++) {
        for (int i = 0; i < counts[l - 1]; i++, code++, k++)
            for (int j = code << (9 - l); j < (code + 1) << (9 - l); j++) t->fast[j] = (uint16_t)((l << 8) | vals[k]);
        code <<= 1;
    }
    t->defined = true;
    return true;
}

// Tabulates the one-dimensional cosine basis by sample x and frequency u, with the lowest
// frequency scaled by 1 / sqrt(2). It depends on no picture, so it is built once.
static void jinitidct()
{
    if (jidctready) return;
    for (int x = 0; x < 8; x++)
        for (int u = 0; u < 8; u++)
            jidcttab[x][u] = (float)(0.5 * (u ? 1.0 : 0.70710678118654752) * cos((2 * x + 1) * u * 3.14159265358979324 / 16.0));
    jidctready = true;
}

// Dequantises one block (natural order) and writes its 8x8 samples at out with the given stride.
static void jidct(const int16_t *coef, const uint16_t *q, uint8_t *out, int64_t stride)
{
    // The transform is separable: rows first into tmp, then columns, 1024 multiplications instead
    // of the 4096 of a direct double sum. A block holding only a DC value of 80 after dequantising
    // comes out as 80 / 8 = 10 everywhere, stored as 138.
    float in[64], tmp[64];
    for (int i = 0; i < 64; i++) in[i] = (float)coef[i] * (float)q[i];
    for (int v = 0; v < 8; v++)
        for (int x = 0; x < 8; x++) {
            float s = 0;
            for (int u = 0; u < 8; u++) s += in[v * 8 + u] * jidcttab[x][u];
            tmp[v * 8 + x] = s;
        }
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            float s = 0;
            for (int v = 0; v < 8; v++) s += tmp[v * 8 + x] * jidcttab[y][v];
            // Samples are coded around zero, so 128 is added back. Quantisation can push results
            // beyond 0 to 255, hence the clamp.
            long r = lroundf(s + 128.0f);
            out[y * stride + x] = (uint8_t)std::clamp(r, 0L, 255L);
        }
}

// Converts and writes the pixel rows of MCU row my from the components' row buffers.
static void jwritemcurow(int64_t my)
{
    int64_t y0 = my * jvmax * 8;
    // The last MCU row usually reaches below the picture; its surplus rows are not written.
    for (int64_t yy = 0; yy < jvmax * 8 && y0 + yy < jheight; yy++) {
        const uint8_t *rows[3] = {nullptr, nullptr, nullptr};
        // Picks the sample row of each component by scaling with its sampling factor, so coarser
        // components are repeated. With v = 1 and jvmax = 2, picture rows 4 and 5 both use sample
        // row 2.
        for (int c = 0; c < jncomp && c < 3; c++)
            rows[c] = jcomps[c].rowbuf + (yy * jcomps[c].v / jvmax) * jcomps[c].bw * 8;
        for (int64_t x = 0; x < jwidth; x++) {
            int32_t Y = rows[0][x * jcomps[0].h / jhmax];
            // A single component is a grey picture and needs no colour conversion.
            if (jncomp < 3 && !rows[1]) {
                kpput(x, y0 + yy, rgba(Y, Y, Y, 255));
                continue;
            }
            int32_t cb = rows[1] ? rows[1][x * jcomps[1].h / jhmax] - 128 : 0;
            int32_t cr = rows[2] ? rows[2][x * jcomps[2].h / jhmax] - 128 : 0;
            // Fixed point with 16 fraction bits, and 32768 as one half for rounding. 91881 / 65536
            // is about 1.402, so Y = 100 and cr = 50 give a red of 170.
            int32_t yf = Y * 65536 + 32768;
            uint8_t r = (uint8_t)std::clamp((yf + 91881 * cr) >> 16, 0, 255);
            uint8_t g = (uint8_t)std::clamp((yf - 22554 * cb - 46802 * cr) >> 16, 0, 255);
            uint8_t b = (uint8_t)std::clamp((yf + 116130 * cb) >> 16, 0, 255);
            kpput(x, y0 + yy, rgba(r, g, b, 255));
        }
    }
}

// Baseline block: DC difference and the 63 AC coefficients, natural order, not yet dequantised.
static void jdecodeblock(jcomp *c, int16_t *blk)
{
    // The caller has to clear the block first, because only coefficients present in the stream are
    // written.
    int s = jdecode(&jhufftab[0][c->td]);
    if (s > 16) {
        jfail = true;
        return;
    }
    // DC values are coded as differences from the previous block of the same component, so the
    // blocks must be decoded in stream order.
    c->pred = (int16_t)(c->pred + jreceive(s));
    blk[0] = (int16_t)c->pred;
    for (int k = 1; k < 64; k++) {
        int rs = jdecode(&jhufftab[1][c->ta]);
        // The high half of the byte counts zeros to skip, the low half gives the size of the value
        // that follows. From k = 1, the byte 0x23 skips two zeros and stores a 3-bit value at
        // position 3.
        int r = rs >> 4;
        s = rs & 15;
        if (s) {
            k += r;
            // A run can carry k as far as 78, so it must be checked before jzigzag is read.
            if (k > 63) {
                jfail = true;
                return;
            }
            blk[jzigzag[k]] = (int16_t)jreceive(s);
        } else if (r == 15) {
            // Sixteen zeros: 15 here and one from the loop's own step.
            k += 15;
        } else {
            // Any other run without a value ends the block; the remaining coefficients stay zero.
            break;
        }
        if (jfail) return;
    }
}

// How many blocks still to come have no new coefficients in the current band. It carries over from
// block to block, so each scan and each restart must set it back to 0.
static int32_t jeobrun;

// Progressive scans (and full sequential scans into the coefficient buffer), one block at a time.
static void jdecodeprog(jcomp *c, int16_t *blk, int ss, int se, int ah, int al)
{
    // A sequential scan replaces the block completely. Clearing it first keeps values of an
    // earlier scan from showing through where the new one has zeros.
    if (ss == 0 && se == 63 && ah == 0 && al == 0) {
        memset(blk, 0, 64 * sizeof(int16_t));
        jdecodeblock(c, blk);
        return;
    }
    if (ss == 0) {
        if (ah == 0) {
            int s = jdecode(&jhufftab[0][c->td]);
            if (s > 16) {
                jfail = true;
                return;
            }
            c->pred = (int16_t)(c->pred + jreceive(s));
            // The first DC scan sends the value without its al lowest bits. It is scaled by
            // multiplying, since shifting a negative number left is not defined in older C++.
            blk[0] = (int16_t)(c->pred * (1 << al));
        } else if (jgetbits(1)) {
            blk[0] = (int16_t)(blk[0] | (1 << al));
        }
        return;
    }
    const jhuff *t = &jhufftab[1][c->ta];
    if (ah == 0) {
        // This block lies inside a run of empty ones and takes no bits from the stream.
        if (jeobrun > 0) {
            jeobrun--;
            return;
        }
        for (int k = ss; k <= se; k++) {
            int rs = jdecode(t);
            int r = rs >> 4, s = rs & 15;
            if (s) {
                k += r;
                if (k > 63) {
                    jfail = true;
                    return;
                }
                blk[jzigzag[k]] = (int16_t)(jreceive(s) * (1 << al));
            } else if (r == 15) {
                k += 15;
            } else {
                // The run is 2^r plus r extra bits and includes the current block, hence the -1.
                // With r = 3 and extra bits of 5 it spans 13 blocks, leaving 12 to skip.
                jeobrun = (1 << r) - 1;
                if (r) jeobrun += jgetbits(r);
                break;
            }
            if (jfail) return;
        }
        return;
    }
    // Refinement: one correction bit for every coefficient already non-zero, new ones are +-1 << al.
    int32_t p1 = 1 << al, m1 = -p1;
    // Declared outside the loop because the closing pass continues from wherever the loop stopped.
    int k = ss;
    if (jeobrun <= 0) {
        for (; k <= se; k++) {
            int rs = jdecode(t);
            int r = rs >> 4, s = rs & 15;
            int32_t val = 0;
            if (s) {
                // The sign of a new coefficient comes before the correction bits of those passed
                // on the way to its place, so it has to be read here and kept in val.
                val = jgetbits(1) ? p1 : m1;
            } else if (r != 15) {
                // Without the -1 used in the first scan: the current block still needs its
                // correction bits, and the closing pass below counts it off.
                jeobrun = 1 << r;
                if (r) jeobrun += jgetbits(r);
                break;
            }
            // Moves past r zero coefficients, reading a correction bit for every non-zero one on
            // the way, and stops on the next zero, where the new value belongs. For a run of 15
            // without a value it stops on the sixteenth zero, which the outer step then passes.
            do {
                int16_t *cf = &blk[jzigzag[k]];
                if (*cf != 0) {
                    // A correction moves the value away from zero, so with al = 1, -4 becomes -6.
                    // The test of p1 keeps a bit that is already set from being added twice.
                    if (jgetbits(1) && (*cf & p1) == 0) *cf = (int16_t)(*cf + (*cf >= 0 ? p1 : m1));
                } else {
                    if (--r < 0) break;
                }
                k++;
            } while (k <= se);
            // The walk may run off the end of the band without finding a free place; nothing is
            // stored then.
            if (val && k <= se) blk[jzigzag[k]] = (int16_t)val;
            if (jfail) return;
        }
    }
    // The rest of the band has no new values in this block, but the coefficients already known
    // still receive their correction bits.
    if (jeobrun > 0) {
        for (; k <= se; k++) {
            int16_t *cf = &blk[jzigzag[k]];
            if (*cf != 0 && jgetbits(1) && (*cf & p1) == 0) *cf = (int16_t)(*cf + (*cf >= 0 ? p1 : m1));
        }
        jeobrun--;
    }
}

// At the end of a restart interval: drop the bits left, skip the expected RSTn, reset the predictions.
static void jrestartmarker(int *rstnum)
{
    // Must come first, since padding left over from the end of the interval would otherwise be
    // counted against the next one.
    jbitreset();
    while (jpos + 1 < jlen && jdat[jpos] == 0xFF && jdat[jpos + 1] == 0xFF) jpos++;
    // Markers are numbered 0 to 7 in turn. If the expected one is not there, jpos and the number
    // stay as they are and decoding goes on from that point.
    if (jpos + 1 < jlen && jdat[jpos] == 0xFF && jdat[jpos + 1] == 0xD0 + (*rstnum & 7)) {
        jpos += 2;
        (*rstnum)++;
    }
    for (int c = 0; c < jncomp; c++) jcomps[c].pred = 0;
    jeobrun = 0;
}

// Setting the pointers to null makes repeated calls harmless, which the various exits of jpgdecode
// and its call at the start rely on.
static void jfreebuffers()
{
    for (int c = 0; c < 4; c++) {
        free(jcomps[c].coef);
        free(jcomps[c].rowbuf);
        jcomps[c].coef = nullptr;
        jcomps[c].rowbuf = nullptr;
    }
}

// Row buffers for one MCU row of every component.
static bool jallocrows()
{
    for (int c = 0; c < jncomp; c++) {
        // When a later allocation fails, the earlier buffers remain in jcomps and the caller
        // releases them through jfreebuffers.
        jcomps[c].rowbuf = (uint8_t *)calloc((size_t)(jcomps[c].bw * 8 * jcomps[c].v * 8), 1);
        if (!jcomps[c].rowbuf) return false;
    }
    return true;
}

// Transforms every MCU row of the coefficient buffer and writes it out.
static void jwritecoefs()
{
    // The blocks of a component lie in raster order, bw to a row, while rowbuf holds plain samples
    // with a stride of bw * 8. With bw = 10, block 3 of the second block row starts at 640 + 24 =
    // 664.
    for (int64_t my = 0; my < jmcusy; my++) {
        for (int c = 0; c < jncomp; c++) {
            jcomp *cp = &jcomps[c];
            for (int by = 0; by < cp->v; by++)
                for (int64_t bx = 0; bx < cp->bw; bx++)
                    jidct(cp->coef + ((my * cp->v + by) * cp->bw + bx) * 64, jquant[cp->tq],
                          cp->rowbuf + by * 8 * cp->bw * 8 + bx * 8, cp->bw * 8);
        }
        jwritemcurow(my);
    }
}

// Walks the marker segments, collecting tables and the frame layout, until a scan arrives. A
// sequential scan with all components is drawn at once and ends the function. Other scans gather
// coefficients over the whole file, and the picture is transformed after the loop. On -1 the frame
// may hold part of the picture.
static int32_t jpgdecode(const uint8_t *d, int64_t n)
{
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 4; j++) jhufftab[i][j].defined = false;
    for (int i = 0; i < 4; i++) jquantdef[i] = false;
    jfreebuffers();
    jncomp = 0;
    jwidth = jheight = 0;
    jrestart = 0;
    jinitidct();
    jdat = d;
    jlen = n;

    bool progressive = false;  // the coefficient buffer is in use
    bool scanfailed = false;
    bool ended = false;  // an end marker after the last scan: nothing was cut off
    // Skips the two-byte start marker that kprecognise has matched.
    int64_t pos = 2;
    for (;;) {
        while (pos < n && d[pos] != 0xFF) pos++;
        while (pos < n && d[pos] == 0xFF) pos++;
        if (pos >= n) break;
        int m = d[pos++];
        if (m == 0xD9) ended = true;
        // These markers stand alone, without a length field. Even the end marker does not stop the
        // search, as a further scan may follow and clears ended again.
        if (m == 0 || m == 0x01 || m == 0xD8 || m == 0xD9 || (m >= 0xD0 && m <= 0xD7)) continue;
        if (pos + 2 > n) break;
        int64_t slen = rdbe16(d + pos);
        // The length counts its own two bytes, so less than 2 is impossible.
        if (slen < 2 || pos + slen > n) break;
        const uint8_t *s = d + pos + 2;
        int64_t sl = slen - 2;
        // Where the search resumes. A scan replaces it with the end of its coded data.
        int64_t next = pos + slen;
        // Baseline, extended sequential and progressive frames. Other frame types are skipped like
        // unknown segments, and their scan is then refused because no size was set.
        if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
            if (sl < 6 || s[0] != 8) goto refuse;
            // The coefficient buffers were sized from the first frame header, so another layout
            // would no longer match them.
            if (progressive) goto refuse;  // a second frame header after scans began
            jheight = rdbe16(s + 1);
            jwidth = rdbe16(s + 3);
            jncomp = s[5];
            if (jncomp < 1 || jncomp > 4 || sl < 6 + 3 * jncomp) goto refuse;
            if (jwidth > KPMAXSIDE || jheight > KPMAXSIDE) goto refuse;
            jhmax = jvmax = 1;
            for (int c = 0; c < jncomp; c++) {
                jcomps[c].id = s[6 + c * 3];
                jcomps[c].h = s[7 + c * 3] >> 4;
                jcomps[c].v = s[7 + c * 3] & 15;
                jcomps[c].tq = s[8 + c * 3];
                if (jcomps[c].h < 1 || jcomps[c].h > 4 || jcomps[c].v < 1 || jcomps[c].v > 4 || jcomps[c].tq > 3)
                    goto refuse;
                if (jcomps[c].h > jhmax) jhmax = jcomps[c].h;
                if (jcomps[c].v > jvmax) jvmax = jcomps[c].v;
            }
            // A lone component is coded block by block whatever factors the header states. Setting
            // them to 1 makes the MCU count agree with that.
            if (jncomp == 1) jcomps[0].h = jcomps[0].v = jhmax = jvmax = 1;  // one block per MCU
            // Rounded up to whole MCUs. A width of 100 with jhmax = 2 needs (100 + 15) / 16 = 7
            // MCUs, so a component with h = 2 has 14 blocks across.
            jmcusx = (jwidth + jhmax * 8 - 1) / (jhmax * 8);
            jmcusy = (jheight + jvmax * 8 - 1) / (jvmax * 8);
            // A separate loop, because the MCU count depends on the largest factors over all
            // components.
            for (int c = 0; c < jncomp; c++) {
                jcomps[c].bw = jmcusx * jcomps[c].h;
                jcomps[c].bh = jmcusy * jcomps[c].v;
            }
        } else if (m == 0xC4) {
            int64_t p = 0;
            // One segment may carry several tables, each made of a class and number byte, 16
            // counts and the values.
            while (p + 17 <= sl) {
                int tc = s[p] >> 4, th = s[p] & 15;
                int total = 0;
                for (int i = 0; i < 16; i++) total += s[p + 1 + i];
                // Checked before jbuildhuff, which copies total values into an array of 256 and
                // trusts that they lie inside the segment.
                if (tc > 1 || th > 3 || total > 256 || p + 17 + total > sl) goto refuse;
                if (!jbuildhuff(&jhufftab[tc][th], s + p + 1, s + p + 17, total)) goto refuse;
                p += 17 + total;
            }
        } else if (m == 0xDB) {
            int64_t p = 0;
            while (p + 1 <= sl) {
                int pq = s[p] >> 4, tq = s[p] & 15;
                int64_t need = pq ? 128 : 64;
                if (pq > 1 || tq > 3 || p + 1 + need > sl) goto refuse;
                // The file lists the steps in zig-zag order, in 8 or 16 bits each. They are stored
                // in natural order to match the coefficients.
                for (int k = 0; k < 64; k++)
                    jquant[tq][jzigzag[k]] = (uint16_t)(pq ? rdbe16(s + p + 1 + k * 2) : s[p + 1 + k]);
                jquantdef[tq] = true;
                p += 1 + need;
            }
        } else if (m == 0xDD) {
            if (sl < 2) goto refuse;
            jrestart = (int32_t)rdbe16(s);
        } else if (m == 0xDA) {
            // Catches a scan without a usable frame header, including one that declares a side of
            // 0.
            if (jwidth == 0 || jheight == 0 || jncomp == 0) goto refuse;
            if (sl < 1) goto refuse;
            int ns = s[0];
            if (ns < 1 || ns > 4 || sl < 1 + 2 * ns + 3) goto refuse;
            jcomp *sc[4];
            for (int i = 0; i < ns; i++) {
                int id = s[1 + i * 2], c;
                for (c = 0; c < jncomp && jcomps[c].id != id; c++) {}
                if (c == jncomp) goto refuse;
                // The same component twice would be decoded twice per MCU, and the test ns ==
                // jncomp below could no longer prove that every component is present.
                for (int j = 0; j < i; j++)
                    if (sc[j] == &jcomps[c]) goto refuse;
                sc[i] = &jcomps[c];
                sc[i]->td = s[2 + i * 2] >> 4;
                sc[i]->ta = s[2 + i * 2] & 15;
                if (sc[i]->td > 3 || sc[i]->ta > 3) goto refuse;
            }
            // ss to se is the band of zig-zag positions the scan covers. ah and al are the
            // previous and the current number of low bits left out; ah = 0 marks the first scan of
            // a band.
            int ss = s[1 + ns * 2], se = s[2 + ns * 2], ah = s[3 + ns * 2] >> 4, al = s[3 + ns * 2] & 15;
            if (ss > se || se > 63 || ah > 13 || al > 13) goto refuse;
            // Apart from a full sequential scan, DC must be sent alone, and a scan of AC
            // coefficients may hold just one component.
            if (ss == 0 && se != 0 && !(se == 63 && ah == 0 && al == 0)) goto refuse;
            if (ss > 0 && ns != 1) goto refuse;
            bool full = ss == 0 && se == 63 && ah == 0 && al == 0;
            for (int i = 0; i < ns; i++) {
                // The tables are required only where they will be read; a DC refinement scan uses
                // none.
                if ((ss == 0 && ah == 0) || full)
                    if (!jhufftab[0][sc[i]->td].defined) goto refuse;
                if (ss > 0 || full)
                    if (!jhufftab[1][sc[i]->ta].defined) goto refuse;
            }
            for (int c = 0; c < jncomp; c++) {
                // Every component is checked, even those absent from this scan, since all of them
                // are dequantised when the picture is drawn.
                if (!jquantdef[jcomps[c].tq]) goto refuse;
                jcomps[c].pred = 0;
            }
            jpos = next;
            jbitreset();
            jfail = false;
            // An end marker seen before this scan says nothing about whether the file is complete
            // after it.
            ended = false;
            jeobrun = 0;
            int rstnum = 0;
            int32_t left = jrestart;

            // With all coefficients of all components in one scan nothing is left to refine, so
            // one MCU row of samples is enough memory.
            if (!progressive && full && ns == jncomp) {
                // Baseline: decode, transform and write one MCU row at a time, then stop.
                if (!jallocrows()) goto refuse;
                int16_t blk[64];
                for (int64_t my = 0; my < jmcusy && !jfail; my++) {
                    for (int64_t mx = 0; mx < jmcusx && !jfail; mx++) {
                        // Tested before an MCU rather than after it, so no marker is expected
                        // behind the last one. Without restarts, left just counts below zero and
                        // is ignored.
                        if (jrestart && left == 0) {
                            jrestartmarker(&rstnum);
                            left = jrestart;
                        }
                        for (int i = 0; i < ns && !jfail; i++) {
                            jcomp *cp = sc[i];
                            for (int by = 0; by < cp->v; by++)
                                for (int bx = 0; bx < cp->h; bx++) {
                                    // jdecodeblock leaves zero coefficients unwritten, so the
                                    // previous block has to be cleared out.
                                    memset(blk, 0, sizeof(blk));
                                    jdecodeblock(cp, blk);
                                    jidct(blk, jquant[cp->tq], cp->rowbuf + by * 8 * cp->bw * 8 + (mx * cp->h + bx) * 8,
                                          cp->bw * 8);
                                }
                        }
                        left--;
                    }
                    // An MCU row is written only when it is complete; the one in which the data
                    // failed is left out.
                    if (!jfail) jwritemcurow(my);
                }
                int32_t r = jfail ? -1 : 0;
                jfreebuffers();
                return r;
            }

            if (!progressive) {
                // Every block must be coded with at least one bit, which bounds the buffer by the data.
                int64_t blocks = 0;
                for (int c = 0; c < jncomp; c++) blocks += jcomps[c].bw * jcomps[c].bh;
                if (blocks > n * 8 + 4096) goto refuse;
                // The zeros matter: a band that no scan sends must read as 0, and refinement scans
                // change just the values that are already there.
                for (int c = 0; c < jncomp; c++) {
                    jcomps[c].coef = (int16_t *)calloc((size_t)(jcomps[c].bw * jcomps[c].bh * 64), sizeof(int16_t));
                    if (!jcomps[c].coef) goto refuse;
                }
                // Sends all later scans down this path, refuses another frame header and tells the
                // code after the loop that there is a picture to draw.
                progressive = true;
            }
            if (ns > 1) {
                // Several components are interleaved, h by v blocks of each per MCU, including
                // blocks beyond the picture's edge.
                for (int64_t my = 0; my < jmcusy && !jfail; my++)
                    for (int64_t mx = 0; mx < jmcusx && !jfail; mx++) {
                        if (jrestart && left == 0) {
                            jrestartmarker(&rstnum);
                            left = jrestart;
                        }
                        for (int i = 0; i < ns && !jfail; i++) {
                            jcomp *cp = sc[i];
                            for (int by = 0; by < cp->v; by++)
                                for (int bx = 0; bx < cp->h; bx++)
                                    jdecodeprog(cp, cp->coef + ((my * cp->v + by) * cp->bw + mx * cp->h + bx) * 64, ss,
                                                se, ah, al);
                        }
                        left--;
                    }
            } else {
                // One component: its blocks in raster order over the part the picture covers.
                jcomp *cp = sc[0];
                // A single-component scan leaves out the blocks that exist only to complete an
                // MCU. At width 100 and jhmax = 2, a component with h = 2 has 13 coded blocks
                // across while its rows in the buffer are 14 long, so the index still uses bw.
                int64_t cw = (jwidth * cp->h + jhmax - 1) / jhmax, ch = (jheight * cp->v + jvmax - 1) / jvmax;
                int64_t nbx = (cw + 7) / 8, nby = (ch + 7) / 8;
                for (int64_t by = 0; by < nby && !jfail; by++)
                    for (int64_t bx = 0; bx < nbx && !jfail; bx++) {
                        if (jrestart && left == 0) {
                            jrestartmarker(&rstnum);
                            left = jrestart;
                        }
                        jdecodeprog(cp, cp->coef + (by * cp->bw + bx) * 64, ss, se, ah, al);
                        left--;
                    }
            }
            if (jfail) {
                // Stops reading, but the coefficients gathered so far are still drawn below before
                // -1 is returned.
                scanfailed = true;
                break;
            }
            jbitreset();
            // jpos rests at or before the marker that ended the scan, so the search picks up from
            // there.
            next = jpos;
        }
        pos = next;
    }

    if (!progressive) {
        jfreebuffers();
        return -1;  // no scan at all
    }
    if (!jallocrows()) goto refuse;
    jwritecoefs();
    jfreebuffers();
    // Scans refine the picture until the end marker; without it later scans may be missing.
    return (scanfailed || !ended) ? -1 : 0;

// Reached by goto from many points; jfreebuffers copes with buffers that were never allocated.
refuse:
    jfreebuffers();
    return -1;
}

// Follows the markers as jpgdecode does, but stops at the first frame header. The outputs may be
// set even when false is returned, so the caller must reset them.
static bool jpgdim(const uint8_t *d, int64_t n, int32_t *w, int32_t *h)
{
    int64_t pos = 2;
    for (;;) {
        while (pos < n && d[pos] != 0xFF) pos++;
        while (pos < n && d[pos] == 0xFF) pos++;
        if (pos >= n) return false;
        int m = d[pos++];
        if (m == 0 || m == 0x01 || m == 0xD8 || m == 0xD9 || (m >= 0xD0 && m <= 0xD7)) continue;
        if (pos + 2 > n) return false;
        int64_t slen = rdbe16(d + pos);
        if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
            // pos is at the length field: two bytes of length and one of precision come before the
            // height at 3 and the width at 5.
            if (pos + 7 > n) return false;
            *h = (int32_t)rdbe16(d + pos + 3);
            *w = (int32_t)rdbe16(d + pos + 5);
            return sideok(*w) && sideok(*h);
        }
        if (slen < 2) return false;
        pos += slen;
    }
}

//---------------------------------------------------------------------------------------------------
// GIF
//---------------------------------------------------------------------------------------------------

// Reader over the LZW data sub-blocks.
struct gifbits {
    // left counts the bytes remaining in the current sub-block, cnt the valid bits in buf. Once
    // end is set, no further sub-block is opened.
    const uint8_t *d;
    int64_t n, pos, left;
    uint32_t buf;
    int cnt;
    bool end;
};

// Codes are packed from the lowest bit up and may cross bytes and sub-blocks. With 3 bits held and
// a size of 9, one byte makes 11 and leaves 2 for the next call. -1 reports the closing empty
// sub-block or the end of the file.
static int32_t gifcode(gifbits *g, int size)
{
    while (g->cnt < size) {
        if (g->left == 0) {
            if (g->end || g->pos >= g->n || g->d[g->pos] == 0) {
                g->end = true;
                return -1;
            }
            g->left = g->d[g->pos++];
        }
        if (g->pos >= g->n) {
            g->end = true;
            return -1;
        }
        g->buf |= (uint32_t)g->d[g->pos++] << g->cnt;
        g->cnt += 8;
        g->left--;
    }
    int32_t v = (int32_t)(g->buf & ((1u << size) - 1));
    g->buf >>= size;
    g->cnt -= size;
    return v;
}

// Decodes the first image only, placed on the logical screen. It returns 0 once the last row is
// full, without looking at what follows.
static int32_t gifdecode(const uint8_t *d, int64_t n)
{
    if (n < 13 || d[12] != 0) return -1;
    int64_t sw = rdu16(d + 6), sh = rdu16(d + 8);
    if (!sideok(sw) || !sideok(sh)) return -1;
    // Colours missing from a short table come out as opaque black instead of being refused, so
    // palnum plays no part here.
    for (int i = 0; i < 256; i++) palcol[i] = 0xFF000000u;
    bool global = d[10] & 0x80;
    int64_t pos = 13;
    if (global) {
        // The three bits give a table of 2 to 256 colours.
        int cnt = 2 << (d[10] & 7);
        if (pos + cnt * 3 > n) return -1;
        for (int i = 0; i < cnt; i++) palcol[i] = rgba(d[pos + i * 3], d[pos + i * 3 + 1], d[pos + i * 3 + 2], 255);
        pos += cnt * 3;
    }
    int trans = -1;
    for (;;) {
        if (pos >= n) return -1;
        int b = d[pos++];
        if (b == 0x21) {
            if (pos >= n) return -1;
            int label = d[pos++];
            bool first = true;
            for (;;) {
                if (pos >= n) return -1;
                int sz = d[pos++];
                if (sz == 0) break;
                if (pos + sz > n) return -1;
                // In a graphic control extension, bit 0 of the first byte says that the index in
                // the fourth byte is transparent. The value waits in trans because the final
                // palette is not known yet.
                if (first && label == 0xF9 && sz >= 4 && (d[pos] & 1)) trans = d[pos + 3];
                first = false;
                pos += sz;
            }
        } else if (b == 0x2C) {
            break;
        } else {
            return -1;  // the trailer or anything unknown before the first image
        }
    }
    if (pos + 9 > n) return -1;
    int64_t il = rdu16(d + pos), it = rdu16(d + pos + 2), iw = rdu16(d + pos + 4), ih = rdu16(d + pos + 6);
    int flags = d[pos + 8];
    pos += 9;
    if (iw < 1 || ih < 1) return -1;
    if (flags & 0x80) {
        int cnt = 2 << (flags & 7);
        if (pos + cnt * 3 > n) return -1;
        // A local table replaces the global one entirely, so entries beyond its length must not
        // keep global colours.
        for (int i = 0; i < 256; i++) palcol[i] = 0xFF000000u;
        for (int i = 0; i < cnt; i++) palcol[i] = rgba(d[pos + i * 3], d[pos + i * 3 + 1], d[pos + i * 3 + 2], 255);
        pos += cnt * 3;
    }
    // Comes after both tables are read, since storing a colour sets its alpha back to 255.
    if (trans >= 0) palcol[trans] &= 0xFFFFFFu;

    // The screen around the image takes the background colour (only the part inside the frame is visited).
    if (il > 0 || it > 0 || il + iw < sw || it + ih < sh) {
        uint32_t bg = global ? palcol[d[11]] : 0;
        // The visible part of the screen in picture coordinates. An offset of -10 with a frame 100
        // wide and a screen 200 wide gives columns 10 to 109.
        int64_t x0 = -kpfxoff > 0 ? -kpfxoff : 0, x1 = kpfxdim - kpfxoff < sw ? kpfxdim - kpfxoff : sw;
        int64_t y0 = -kpfyoff > 0 ? -kpfyoff : 0, y1 = kpfydim - kpfyoff < sh ? kpfydim - kpfyoff : sh;
        for (int64_t y = y0; y < y1; y++)
            for (int64_t x = x0; x < x1; x++)
                if (x < il || x >= il + iw || y < it || y >= it + ih) kpput(x, y, bg);
    }

    if (pos >= n) return -1;
    int mcs = d[pos++];
    if (mcs < 1 || mcs > 8) return -1;
    // The LZW dictionary: an entry is the string of entry prefix followed by the byte suffix.
    // Strings unwind from their end, so the bytes go through stack.
    static uint16_t prefix[4096];
    static uint8_t suffix[4096], stack[4097];
    gifbits g{d, n, pos, 0, 0, 0, false};
    // For mcs = 8 the clear code is 256, the end code 257, the first free entry 258, and codes
    // start at 9 bits.
    int32_t clear = 1 << mcs, eoi = clear + 1, next = clear + 2, size = mcs + 1, prev = -1;
    uint8_t firstch = 0;
    for (int32_t i = 0; i < clear; i++) {
        prefix[i] = 0xFFFF;
        suffix[i] = (uint8_t)i;
    }
    bool interlaced = flags & 0x40;
    static const int ipass[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    int pass = 0;
    int64_t x = 0, y = 0;
    for (;;) {
        int32_t code = gifcode(&g, size);
        if (code < 0) return -1;  // the data ended before the last row
        // The entries need not be erased: with next set back, any code above it is refused until
        // it is defined anew.
        if (code == clear) {
            next = clear + 2;
            size = mcs + 1;
            prev = -1;
            continue;
        }
        // The picture was not complete, otherwise the function would have returned already.
        if (code == eoi) return -1;
        int sp = 0;
        int32_t c = code;
        // One code beyond the table is legal, the entry about to be made, but it is built from the
        // previous string and so needs one.
        if (code > next || (code == next && prev < 0)) return -1;
        // The new string is the previous one plus that one's first byte. The byte goes on the
        // stack first because it comes out last.
        if (code == next) {
            stack[sp++] = firstch;
            c = prev;
        }
        // Each prefix is smaller than the entry it belongs to, so the walk always ends at a plain
        // colour.
        while (c >= clear) {
            stack[sp++] = suffix[c];
            c = prefix[c];
        }
        stack[sp++] = (uint8_t)c;
        firstch = (uint8_t)c;
        if (prev >= 0 && next < 4096) {
            prefix[next] = (uint16_t)prev;
            suffix[next] = firstch;
            next++;
            // Codes widen as soon as the next entry would no longer fit: when next reaches 512,
            // they go from 9 to 10 bits. At 12 bits the table fills up and stays so until a clear
            // code.
            if (next == (1 << size) && size < 12) size++;
        }
        prev = code;
        while (sp > 0) {
            int idx = stack[--sp];
            // Pixels beyond the logical screen are not drawn but still count towards the position.
            if (il + x < sw && it + y < sh) kpput(il + x, it + y, palcol[idx]);
            if (++x >= iw) {
                x = 0;
                if (interlaced) {
                    y += ipass[pass][1];
                    // A loop, as low pictures have no rows in some passes. At a height of 2, row 0
                    // leads to 8, then 4 and 2 are also too far, and the last pass starts at row
                    // 1.
                    while (y >= ih && pass < 3) {
                        pass++;
                        y = ipass[pass][0];
                    }
                    if (y >= ih) return 0;
                } else if (++y >= ih) {
                    return 0;
                }
            }
        }
    }
}

//---------------------------------------------------------------------------------------------------
// CEL
//---------------------------------------------------------------------------------------------------

static int32_t celdecode(const uint8_t *d, int64_t n)
{
    // The layout is fixed: 32 bytes of header, 768 of palette, then one byte per pixel from offset
    // 800.
    if (n < 32 + 768) return -1;
    int64_t w = rdu16(d + 2), h = rdu16(d + 4);
    if (!sideok(w) || !sideok(h)) return -1;
    for (int i = 0; i < 256; i++) {
        const uint8_t *p = d + 32 + i * 3;
        // Palette values have 6 bits, so shifting them by two makes the brightest level 252.
        palcol[i] = rgba((p[0] & 63) << 2, (p[1] & 63) << 2, (p[2] & 63) << 2, 255);
    }
    const uint8_t *px = d + 800;
    int64_t avail = n - 800;
    for (int64_t y = 0; y < h; y++)
        for (int64_t x = 0; x < w; x++) {
            int64_t k = y * w + x;
            // Pixels drawn before the data ran out stay in the frame, but the picture counts as
            // damaged.
            if (k >= avail) return -1;
            kpput(x, y, palcol[px[k]]);
        }
    return 0;
}

//---------------------------------------------------------------------------------------------------
// BMP
//---------------------------------------------------------------------------------------------------

struct bmphead {
    int64_t w, h;  // h negative: top-down
    int bits, comp, hsize;
};

// Accepts both header families: the 12-byte one with unsigned 16-bit sides, and longer ones with
// signed 32-bit sides. Fields that a shorter header lacks are taken as 0. Each read is preceded by
// a length check that covers it.
static bool bmpreadhead(const uint8_t *d, int64_t n, bmphead *bh)
{
    if (n < 26) return false;
    uint32_t hsize = rdu32(d + 14);
    int planes;
    if (hsize == 12) {
        bh->w = rdu16(d + 18);
        bh->h = rdu16(d + 20);
        planes = (int)rdu16(d + 22);
        bh->bits = (int)rdu16(d + 24);
        bh->comp = 0;
    } else if (hsize >= 16 && hsize < 0x10000) {
        if (n < 30) return false;
        bh->w = (int32_t)rdu32(d + 18);
        bh->h = (int32_t)rdu32(d + 22);
        planes = (int)rdu16(d + 26);
        bh->bits = (int)rdu16(d + 28);
        bh->comp = 0;
        if (hsize >= 20) {
            if (n < 34) return false;
            bh->comp = (int32_t)rdu32(d + 30);
        }
    } else {
        return false;
    }
    bh->hsize = (int)hsize;
    // The height is 64 bits wide here, so even the lowest 32-bit value can be negated.
    if (planes != 1 || !sideok(bh->w) || !sideok(bh->h < 0 ? -bh->h : bh->h)) return false;
    if (bh->bits != 1 && bh->bits != 4 && bh->bits != 8 && bh->bits != 16 && bh->bits != 24 && bh->bits != 32)
        return false;
    // Besides plain pixels, only explicit channel masks are accepted, and those just for 16 and 32
    // bits; run-length coded bitmaps are refused.
    if (bh->comp != 0 && !(bh->comp == 3 && (bh->bits == 16 || bh->bits == 32))) return false;
    return true;
}

// Finds the position and length of the lowest run of set bits: 0x3E0 gives shift 5 and width 5. An
// empty mask gives width 0, which bmpchan turns into 0.
static void bmpmask(uint32_t mask, int *shift, int *width)
{
    *shift = *width = 0;
    if (!mask) return;
    while (!(mask & 1)) {
        mask >>= 1;
        (*shift)++;
    }
    while (mask & 1) {
        mask >>= 1;
        (*width)++;
    }
}

// Brings a channel to 8 bits. Narrow ones are shifted up, so 31 in five bits becomes 248; wide
// ones lose their low bits. The special case for 32 avoids a shift by the full width of the type.
static inline uint32_t bmpchan(uint32_t pix, int shift, int width)
{
    if (!width) return 0;
    uint32_t v = (pix >> shift) & ((width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1));
    return width >= 8 ? v >> (width - 8) : v << (8 - width);
}

static int32_t bmpdecode(const uint8_t *d, int64_t n)
{
    bmphead bh;
    if (!bmpreadhead(d, n, &bh)) return -1;
    int64_t w = bh.w, h = bh.h < 0 ? -bh.h : bh.h;
    int64_t off = rdu32(d + 10);
    int64_t palstart = 14 + (int64_t)bh.hsize;
    if (bh.bits <= 8) {
        int esz = bh.hsize == 12 ? 3 : 4;
        int64_t end = off < n ? off : n;
        // The colour count follows from the gap between header and pixels, not from a header
        // field. With pixels at 1078 and a 40-byte header it is (1078 - 54) / 4 = 256.
        int64_t cnt = end > palstart ? (end - palstart) / esz : 0;
        if (cnt > 256) cnt = 256;
        for (int64_t i = 0; i < cnt; i++) {
            const uint8_t *p = d + palstart + i * esz;
            palcol[i] = rgba(p[2], p[1], p[0], 255);
        }
        palnum = (int32_t)cnt;
    }
    // Default layouts when the file gives no masks: five bits per channel for 16-bit pixels, eight
    // for 32-bit ones.
    uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F};
    if (bh.bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (bh.comp == 3) {
        // The three masks sit right after a 40-byte header, and at the same place inside longer ones.
        if (n < 66) return -1;
        for (int i = 0; i < 3; i++) masks[i] = rdu32(d + 54 + i * 4);
    }
    int sh[3], wd[3];
    for (int i = 0; i < 3; i++) bmpmask(masks[i], &sh[i], &wd[i]);

    // Rows are padded to a multiple of four bytes: five 24-bit pixels use 15 bytes but take up 16.
    int64_t rowbytes = ((w * bh.bits + 31) >> 5) * 4;
    for (int64_t r = 0; r < h; r++) {
        // Rows are stored from the bottom up unless the height was negative.
        int64_t y = bh.h < 0 ? r : h - 1 - r;
        int64_t rp = off + r * rowbytes;
        // Tests the bytes that hold pixels and not the padding, so a file without the final
        // padding still decodes.
        if (off < 0 || rp + ((w * bh.bits + 7) >> 3) > n) return -1;  // the data ended early
        const uint8_t *row = d + rp;
        for (int64_t x = 0; x < w; x++) {
            uint32_t col;
            if (bh.bits <= 8) {
                int64_t bit = x * bh.bits;
                // The leftmost pixel is in the highest bits. At 4 bits, pixel 1 has bit = 4 and is
                // taken from the low half of byte 0.
                int v = (row[bit >> 3] >> (8 - bh.bits - (bit & 7))) & ((1 << bh.bits) - 1);
                if (v >= palnum) return -1;
                col = palcol[v];
            } else if (bh.bits == 24) {
                col = rgba(row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255);
            } else {
                uint32_t pix = bh.bits == 16 ? rdu16(row + x * 2) : rdu32(row + x * 4);
                col = rgba(bmpchan(pix, sh[0], wd[0]), bmpchan(pix, sh[1], wd[1]), bmpchan(pix, sh[2], wd[2]), 255);
            }
            kpput(x, y, col);
        }
    }
    return 0;
}

//---------------------------------------------------------------------------------------------------
// PCX
//---------------------------------------------------------------------------------------------------

static bool pcxsize(const uint8_t *d, int64_t n, int64_t *w, int64_t *h)
{
    // The header stores inclusive corner coordinates, hence the + 1 on each side. Corners in the
    // wrong order give a size below 1, which is refused.
    if (n < 128) return false;
    *w = (int64_t)rdi16(d + 8) - rdi16(d + 4) + 1;
    *h = (int64_t)rdi16(d + 10) - rdi16(d + 6) + 1;
    return sideok(*w) && sideok(*h);
}

static int32_t pcxdecode(const uint8_t *d, int64_t n)
{
    int64_t w, h;
    if (!pcxsize(d, n, &w, &h)) return -1;
    int planes = d[65];
    int64_t bpl = rdu16(d + 66);
    // With bpl at least w, every index into line stays inside its plane.
    if ((planes != 1 && planes != 3) || bpl < w) return -1;
    int64_t linebytes = bpl * planes;
    // Where the coded rows end: the 256-colour palette (0x0C, then 768 bytes) may only follow them.
    int64_t pos = 128, need = linebytes * h;
    // A dry run over the coded rows that finds where they end. It mirrors the rules of the
    // decoding loop below: a byte from 0xC0 up is a count followed by its value.
    while (need > 0 && pos < n) {
        uint8_t b = d[pos++];
        if (b >= 0xC0) {
            pos++;
            need -= b & 63;
        } else {
            need--;
        }
    }
    int64_t end = n;
    if (planes == 1) {
        // The marker is accepted only behind the rows, so a pixel byte of 0x0C at that distance
        // from the end is not taken for a palette.
        if (pos <= n - 769 && d[n - 769] == 0x0C) {
            for (int i = 0; i < 256; i++) {
                const uint8_t *p = d + n - 768 + i * 3;
                palcol[i] = rgba(p[0], p[1], p[2], 255);
            }
            // Keeps the decoder from reading the palette as pixels.
            end = n - 769;
        } else if (pos < n && d[pos] == 0x0C) {
            return -1;  // a palette that was cut short
        } else {
            greyramp(8);  // no palette: grey levels
        }
    }
    uint8_t *line = (uint8_t *)malloc((size_t)linebytes);
    if (!line) return -1;
    pos = 128;
    // Kept outside the row loop, so a run may continue from one row into the next.
    int run = 0;
    uint8_t val = 0;
    int32_t result = 0;
    for (int64_t y = 0; y < h; y++) {
        for (int64_t i = 0; i < linebytes; i++) {
            if (run == 0) {
                if (pos >= end) {
                    result = -1;
                    goto done;
                }
                uint8_t b = d[pos++];
                if (b >= 0xC0) {
                    run = b & 63;
                    if (pos >= end) {
                        result = -1;
                        goto done;
                    }
                    val = d[pos++];
                } else {
                    run = 1;
                    val = b;
                }
                if (run == 0) {
                    // A count of zero yields no pixel, so the same position is tried again with
                    // the next code. The loop still ends, because pos has advanced.
                    i--;
                    continue;
                }
            }
            line[i] = val;
            run--;
        }
        // The planes of a row follow one another. With bpl = 100, pixel 7 takes red from 7, green
        // from 107 and blue from 207.
        for (int64_t x = 0; x < w; x++) {
            if (planes == 1)
                kpput(x, y, palcol[line[x]]);
            else
                kpput(x, y, rgba(line[x], line[bpl + x], line[bpl * 2 + x], 255));
        }
    }
done:
    free(line);
    return result;
}

//---------------------------------------------------------------------------------------------------
// TGA
//---------------------------------------------------------------------------------------------------

static bool tgarecognise(const uint8_t *d, int64_t n)
{
    // The format has no signature at its start, so this is a test of plausible header fields.
    // Other data may pass it by chance, which is why kprecognise tries it last.
    if (n <= 19) return false;
    int ctype = d[1], itype = d[2], depth = d[16];
    if (ctype > 1) return false;
    if (itype != 1 && itype != 2 && itype != 3 && itype != 9 && itype != 10 && itype != 11) return false;
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
    if (d[17] & 0xC0) return false;
    return rdu16(d + 12) != 0 && rdu16(d + 14) != 0;
}

// size is in bytes. Two-byte pixels hold five bits per channel, their top bit is ignored, and 31
// becomes 248. Of the four sizes, only the last carries alpha.
static inline uint32_t tgapixel(const uint8_t *p, int size)
{
    switch (size) {
        case 1: return rgba(p[0], p[0], p[0], 255);
        case 2: {
            uint32_t v = rdu16(p);
            return rgba(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3, 255);
        }
        case 3: return rgba(p[2], p[1], p[0], 255);
        default: return rgba(p[2], p[1], p[0], p[3]);
    }
}

static int32_t tgadecode(const uint8_t *d, int64_t n)
{
    int itype = d[2];
    int64_t w = rdu16(d + 12), h = rdu16(d + 14);
    if (!sideok(w) || !sideok(h)) return -1;
    int psize = d[16] / 8;
    int desc = d[17];
    // The header has 18 bytes and is followed by an identification field whose length is its first
    // byte.
    int64_t pos = 18 + d[0];
    bool mapped = itype == 1 || itype == 9;
    if (d[1] == 1) {
        int64_t len = rdu16(d + 5);
        int esz;
        switch (d[7]) {
            case 8: esz = 1; break;
            case 15:
            case 16: esz = 2; break;
            case 24: esz = 3; break;
            case 32: esz = 4; break;
            default: return -1;
        }
        if (pos + len * esz > n) return -1;
        if (mapped) {
            // Only the entries used are limited; len is no longer the stored length afterwards, so
            // the skip below reads it again.
            if (len > 256) len = 256;  // indices past the first 256 entries are refused
            for (int64_t i = 0; i < len; i++) palcol[i] = tgapixel(d + pos + i * esz, esz);
            palnum = (int32_t)len;
        }
        // A colour map is stepped over even when the pixels do not use it.
        pos += (int64_t)rdu16(d + 5) * esz;
    } else if (mapped) {
        return -1;  // a colour-mapped picture without its map
    }
    // Indices are read as one or two bytes only.
    if (mapped && psize > 2) return -1;
    int64_t first = rdu16(d + 3);
    bool rle = itype >= 9;
    int64_t total = w * h, k = 0;
    int run = 0;
    bool repeat = false;
    uint32_t col = 0;
    // k counts pixels over the whole picture, so a packet may run across the end of a row.
    while (k < total) {
        const uint8_t *p;
        if (rle) {
            if (run == 0) {
                if (pos >= n) return -1;
                int pk = d[pos++];
                repeat = pk & 0x80;
                // The low seven bits hold the length less one: 0x82 means one colour repeated 3
                // times.
                run = (pk & 0x7F) + 1;
                if (repeat) {
                    if (pos + psize > n) return -1;
                    p = d + pos;
                    pos += psize;
                    // The first pixel of a repeat packet has already been read, so the ordinary
                    // read below is bypassed. The others reuse col through the jump to place.
                    goto decodepixel;
                }
            }
            if (repeat) goto place;
        }
        if (pos + psize > n) return -1;
        p = d + pos;
        pos += psize;
    decodepixel:
        if (mapped) {
            // The map may start at a higher index: with first = 16, a pixel value of 20 uses
            // palcol[4].
            int64_t idx = (psize == 1 ? p[0] : (int64_t)rdu16(p)) - first;
            if (idx < 0 || idx >= palnum) return -1;
            col = palcol[idx];
        } else {
            col = tgapixel(p, psize);
        }
    place : {
        int64_t i = k % w, j = k / w;
        // Two descriptor bits mirror the order. Without them, pixels run from left to right and
        // rows from the bottom up.
        int64_t x = (desc & 0x10) ? w - 1 - i : i;
        int64_t y = (desc & 0x20) ? j : h - 1 - j;
        kpput(x, y, col);
    }
        k++;
        if (rle) run--;
    }
    return 0;
}

//---------------------------------------------------------------------------------------------------
// DDS
//---------------------------------------------------------------------------------------------------

static int32_t ddsdecode(const uint8_t *d, int64_t n)
{
    if (n < 128) return -1;
    // Read as signed, so sizes of 2^31 and more become negative and are refused.
    int64_t h = (int32_t)rdu32(d + 12), w = (int32_t)rdu32(d + 16);
    if (!sideok(w) || !sideok(h)) return -1;
    uint32_t flags = rdu32(d + 80);
    if (flags & 0x40) {
        // Uncompressed pixels are accepted in a single layout, the one kpput writes, so they can
        // be copied without conversion.
        if (rdu32(d + 88) != 32 || rdu32(d + 92) != 0xFF0000 || rdu32(d + 96) != 0xFF00 || rdu32(d + 100) != 0xFF ||
            rdu32(d + 104) != 0xFF000000u)
            return -1;
        for (int64_t y = 0; y < h; y++)
            for (int64_t x = 0; x < w; x++) {
                int64_t p = 128 + (y * w + x) * 4;
                if (p + 4 > n) return -1;
                kpput(x, y, rdu32(d + p));
            }
        return 0;
    }
    if (!(flags & 0x04) || memcmp(d + 84, "DXT", 3) || d[87] < '1' || d[87] > '5') return -1;
    int kind = d[87] - '0';
    int bsize = kind == 1 ? 8 : 16;
    // Blocks cover 4x4 pixels and are rounded up, so a width of 5 takes two blocks per row.
    int64_t bw = (w + 3) / 4, bh = (h + 3) / 4;
    int64_t pos = 128;
    for (int64_t by = 0; by < bh; by++)
        for (int64_t bx = 0; bx < bw; bx++, pos += bsize) {
            if (pos + bsize > n) return -1;
            const uint8_t *b = d + pos;
            uint32_t alpha[16];
            for (int i = 0; i < 16; i++) alpha[i] = 255;
            if (kind == 2 || kind == 3) {
                // Explicit alpha has four bits per pixel, low half first. Multiplying by 17 maps
                // 15 to 255.
                for (int i = 0; i < 16; i++) alpha[i] = ((b[i >> 1] >> ((i & 1) * 4)) & 15) * 17;
                b += 8;
            } else if (kind == 4 || kind == 5) {
                uint32_t a[8];
                a[0] = b[0];
                a[1] = b[1];
                // The order of the two stored values selects the scale: six steps between them, or
                // four steps plus fixed 0 and 255. From 255 and 0, entry 2 is 6 * 255 / 7 = 218.
                if (a[0] > a[1]) {
                    for (int i = 2; i < 8; i++) a[i] = ((8 - i) * a[0] + (i - 1) * a[1]) / 7;
                } else {
                    for (int i = 2; i < 6; i++) a[i] = ((6 - i) * a[0] + (i - 1) * a[1]) / 5;
                    a[6] = 0;
                    a[7] = 255;
                }
                uint64_t bits = 0;
                for (int i = 0; i < 6; i++) bits |= (uint64_t)b[2 + i] << (8 * i);
                // Six bytes hold sixteen 3-bit indices, lowest bits first.
                for (int i = 0; i < 16; i++) alpha[i] = a[(bits >> (3 * i)) & 7];
                // Leaves b at the colour half, which has the same form in every kind.
                b += 8;
            }
            uint32_t c0 = rdu16(b), c1 = rdu16(b + 2), idx = rdu32(b + 4);
            int32_t cr[4], cg[4], cb[4];
            cr[0] = (c0 >> 11) << 3, cg[0] = ((c0 >> 5) & 63) << 2, cb[0] = (c0 & 31) << 3;
            cr[1] = (c1 >> 11) << 3, cg[1] = ((c1 >> 5) & 63) << 2, cb[1] = (c1 & 31) << 3;
            // Only the first kind uses the order of the colours to choose a palette with a
            // transparent entry; the others always have four colours.
            bool three = kind == 1 && c0 <= c1;
            if (three) {
                cr[2] = (cr[0] + cr[1]) / 2, cg[2] = (cg[0] + cg[1]) / 2, cb[2] = (cb[0] + cb[1]) / 2;
                cr[3] = cg[3] = cb[3] = 0;
            } else {
                // Division by 3 in fixed point, as 21845 is about 65536 / 3. From 248 and 0, the
                // sum 496 gives 165.
                cr[2] = ((2 * cr[0] + cr[1]) * 21845 + 21845) >> 16;
                cg[2] = ((2 * cg[0] + cg[1]) * 21845 + 21845) >> 16;
                cb[2] = ((2 * cb[0] + cb[1]) * 21845 + 21845) >> 16;
                cr[3] = ((cr[0] + 2 * cr[1]) * 21845 + 21845) >> 16;
                cg[3] = ((cg[0] + 2 * cg[1]) * 21845 + 21845) >> 16;
                cb[3] = ((cb[0] + 2 * cb[1]) * 21845 + 21845) >> 16;
            }
            for (int i = 0; i < 16; i++) {
                int64_t x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                // Blocks at the right and lower edges reach beyond the picture; their surplus
                // pixels are dropped.
                if (x >= w || y >= h) continue;
                int ci = (idx >> (2 * i)) & 3;
                uint32_t r = (uint32_t)cr[ci], g = (uint32_t)cg[ci], bl = (uint32_t)cb[ci], a = alpha[i];
                if (three && ci == 3) a = 0;
                // These two kinds store colours already multiplied by alpha, which is undone here:
                // 16711680 is 255 * 65536, so red 64 at alpha 128 becomes 127. Alpha 0 is left
                // alone to avoid dividing by zero, and the limits catch colours brighter than
                // their alpha allows.
                if ((kind == 2 || kind == 4) && a) {
                    uint32_t f = 16711680u / a;
                    r = (r * f) >> 16, g = (g * f) >> 16, bl = (bl * f) >> 16;
                    if (r > 255) r = 255;
                    if (g > 255) g = 255;
                    if (bl > 255) bl = 255;
                }
                kpput(x, y, rgba(r, g, bl, a));
            }
        }
    return 0;
}

//---------------------------------------------------------------------------------------------------
// Recognition and the entry points
//---------------------------------------------------------------------------------------------------

enum kpformat { KPNONE, KPPNG, KPPNGBAD, KPJPG, KPGIF, KPCEL, KPBMP, KPPCX, KPDDS, KPTGA };

// Tests run from distinct signatures to the loose TGA check, so the order matters. Data that
// begins like a PNG but has a spoilt signature gets a value of its own, which kprender refuses
// instead of letting it reach the TGA test.
static kpformat kprecognise(const uint8_t *d, int64_t n)
{
    if (n >= 2 && d[0] == 0x89 && d[1] == 'P') return (n >= 8 && !memcmp(d, pngsig, 8)) ? KPPNG : KPPNGBAD;
    if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8) return KPJPG;
    if (n >= 3 && !memcmp(d, "GIF", 3)) return KPGIF;
    if (n >= 12 && d[0] == 0x19 && d[1] == 0x91 && d[10] == 8 && d[11] == 0) return KPCEL;
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') return KPBMP;
    if (n >= 4 && d[0] == 0x0A && d[1] == 0x05 && d[2] == 0x01 && d[3] == 0x08) return KPPCX;
    if (n >= 8 && !memcmp(d, "DDS ", 4) && rdu32(d + 4) == 124) return KPDDS;
    if (tgarecognise(d, n)) return KPTGA;
    return KPNONE;
}

// Sets up the shared frame state, then hands over to the decoder for the recognised format. It
// returns 0 for a complete picture and -1 otherwise, in which case the frame may already hold some
// pixels.
int32_t kprender(const char *buf, int32_t leng, intptr_t frameptr, int32_t bpl, int32_t xdim, int32_t ydim,
                 int32_t xoff, int32_t yoff)
{
    if (!buf || leng <= 0) return -1;
    const uint8_t *d = (const uint8_t *)buf;
    int64_t n = leng;
    kpfbase = (uint8_t *)frameptr;
    kpfbpl = bpl;
    // Without a frame both sides are 0, so kpput rejects every pixel and the data is decoded for
    // its result alone.
    kpfxdim = frameptr ? xdim : 0;
    kpfydim = frameptr ? ydim : 0;
    kpfxoff = xoff;
    kpfyoff = yoff;
    // Indices are unrestricted until a decoder sets its own count.
    palnum = 256;
    switch (kprecognise(d, n)) {
        case KPPNG: return pngdecode(d, n);
        case KPJPG: return jpgdecode(d, n);
        case KPGIF: return gifdecode(d, n);
        case KPCEL: return celdecode(d, n);
        case KPBMP: return bmpdecode(d, n);
        case KPPCX: return pcxdecode(d, n);
        case KPDDS: return ddsdecode(d, n);
        case KPTGA: return tgadecode(d, n);
        default: return -1;
    }
}

// Reads the size from the header alone, without decoding. Unknown, damaged or oversized pictures
// give 0 by 0, and either output pointer may be null.
void kpgetdim(const char *buf, int32_t leng, int32_t *xsiz, int32_t *ysiz)
{
    int32_t w = 0, h = 0;
    const uint8_t *d = (const uint8_t *)buf;
    int64_t n = leng;
    // Sixteen bytes cover the fixed offsets read without a further check below, the last being the
    // TGA height at 14 and 15.
    if (buf && leng >= 16) {
        switch (kprecognise(d, n)) {
            case KPPNG:
                if (!pngdim(d, n, &w, &h)) w = h = 0;
                break;
            case KPJPG:
                if (!jpgdim(d, n, &w, &h)) w = h = 0;
                break;
            case KPGIF:
                w = (int32_t)rdu16(d + 6);
                h = (int32_t)rdu16(d + 8);
                break;
            case KPCEL:
                w = (int32_t)rdu16(d + 2);
                h = (int32_t)rdu16(d + 4);
                break;
            case KPBMP: {
                bmphead bh;
                if (bmpreadhead(d, n, &bh)) {
                    w = (int32_t)bh.w;
                    h = (int32_t)(bh.h < 0 ? -bh.h : bh.h);
                }
                break;
            }
            case KPPCX: {
                int64_t pw, ph;
                if (pcxsize(d, n, &pw, &ph)) {
                    w = (int32_t)pw;
                    h = (int32_t)ph;
                }
                break;
            }
            case KPDDS:
                if (n >= 20) {
                    h = (int32_t)rdu32(d + 12);
                    w = (int32_t)rdu32(d + 16);
                }
                break;
            case KPTGA:
                w = (int32_t)rdu16(d + 12);
                h = (int32_t)rdu16(d + 14);
                break;
            default: break;
        }
    }
    // One limit for every format, so a non-zero size is one the decoders accept as well.
    if (!sideok(w) || !sideok(h)) w = h = 0;
    if (xsiz) *xsiz = w;
    if (ysiz) *ysiz = h;
}

// The whole of a file (from disk or an archive member) as a malloc'd copy, or null.
static char *kpreadfile(const char *filnam, int32_t *leng)
{
    *leng = 0;
    if (!filnam || !kzopen(filnam)) return nullptr;
    // Once the file is open, both ways out of this function close it again.
    int32_t n = kzfilelength();
    char *buf = n > 0 ? (char *)malloc((size_t)n) : nullptr;
    if (!buf || kzread(buf, n) != n) {
        free(buf);
        kzclose();
        return nullptr;
    }
    kzclose();
    *leng = n;
    return buf;
}

// Loads a file into a new block that the caller has to free. The outputs are zeroed first, so
// after any failure they hold 0. Unlike in kpgetdim, none of the output pointers may be null.
int32_t kpzload(const char *filnam, intptr_t *pic, int32_t *bpl, int32_t *xsiz, int32_t *ysiz)
{
    *pic = 0;
    *bpl = *xsiz = *ysiz = 0;
    int32_t leng;
    char *buf = kpreadfile(filnam, &leng);
    if (!buf) return -1;
    int32_t w, h;
    kpgetdim(buf, leng, &w, &h);
    if (w == 0 || h == 0) {
        initprintf("%s: not a picture, or its size is refused\n", filnam);
        free(buf);
        return -1;
    }
    // Starts out as transparent black, which is what remains wherever a decoder writes nothing.
    uint8_t *pixels = (uint8_t *)calloc((size_t)w * 4 * (size_t)h, 1);
    if (!pixels) {
        free(buf);
        return -1;
    }
    // kprender may leave part of a damaged picture in the frame, but here such a result is thrown
    // away as a whole.
    if (kprender(buf, leng, (intptr_t)pixels, w * 4, w, h, 0, 0) != 0) {
        initprintf("%s: damaged picture, not loaded\n", filnam);
        free(pixels);
        free(buf);
        return -1;
    }
    free(buf);
    *pic = (intptr_t)pixels;
    *bpl = w * 4;
    *xsiz = w;
    *ysiz = h;
    return 0;
}
