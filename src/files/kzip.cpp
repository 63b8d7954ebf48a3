// ZIP archives and the deflate decoder: the archive name index, the one open stream, listings.
#include "kzip.h"

#include "baselayer.h"
#include "bytereader.h"
#include "compat.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// ---- Inflate --------------------------------------------------------------------------------
//
// The decoder runs symbol by symbol into a 32 KB window of the most recent output. Each produced
// byte whose position lies in the caller's request [outstart, outend) is also copied there, so a
// request is served straight from the decoder and the window only holds history for back
// references and short backward seeks. It stops once the output reaches the target (a copy may
// run a little beyond it; those bytes stay in the window for the next request).

enum { KZ_WINSIZE = 32768, KZ_LITFAST = 9, KZ_DISTFAST = 6 };
enum { INF_HEADER, INF_STORED, INF_HUFF, INF_DONE, INF_DAMAGED, INF_TRUNCATED };

struct kzhuff {
    uint16_t count[16];   // codes per length
    uint16_t symbol[320]; // symbols ordered by code
    uint16_t fast[1 << KZ_LITFAST];  // (length << 9) | symbol for codes up to fastbits long; 0 none
    int32_t fastbits;
};

struct kzinflater {
    const uint8_t *in;
    int32_t inlen, inpos;
    int32_t (*refill)(kzinflater *);  // NULL: no more input than in/inlen
    uint64_t bitbuf;
    int32_t bitcnt, padbits;  // padbits: zero bits added past the end of the input (at the top)
    bool overrun;             // a padding bit was consumed
    uint8_t win[KZ_WINSIZE];
    int64_t wpos;  // bytes produced since the stream's start
    uint8_t *out;
    int64_t outstart, outend;
    int32_t state, final, storedleft;
    const kzhuff *lit, *dist;
    kzhuff dynlit, dyndist;
};

static const uint16_t lenbase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
static const uint8_t lenextra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
static const uint16_t distbase[30] = {1,    2,    3,    4,    5,    7,     9,     13,    17,  25,
                                      33,   49,   65,   97,   129,  193,   257,   385,   513, 769,
                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
static const uint8_t distextra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block stores the code lengths of the code-length code.
static const uint8_t clorder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Builds a canonical code from n lengths. allowsingle: a lone code of length 1 (and, for distance
// codes, no code at all) is accepted as the format permits; any other incomplete or over-subscribed
// set is refused. 0 or -1.
static int32_t buildhuff(kzhuff *h, const uint8_t *lens, int32_t n, int32_t fastbits, bool allowsingle)
{
    std::memset(h->count, 0, sizeof(h->count));
    for (int32_t i = 0; i < n; i++) h->count[lens[i]]++;
    h->count[0] = 0;
    int32_t left = 1, maxlen = 0, used = 0;
    for (int32_t len = 1; len < 16; len++) {
        left <<= 1;
        left -= h->count[len];
        if (left < 0) return -1;
        if (h->count[len]) maxlen = len;
        used += h->count[len];
    }
    if (left > 0) {
        if (!allowsingle) return -1;
        if (used > 0 && maxlen != 1) return -1;
    }
    uint16_t offs[16];
    offs[1] = 0;
    for (int32_t len = 1; len < 15; len++) offs[len + 1] = offs[len] + h->count[len];
    for (int32_t i = 0; i < n; i++)
        if (lens[i]) h->symbol[offs[lens[i]]++] = (uint16_t)i;

    h->fastbits = fastbits;
    std::memset(h->fast, 0, sizeof(uint16_t) << fastbits);
    uint32_t code = 0;
    int32_t idx = 0;
    for (int32_t len = 1; len <= fastbits; len++) {
        for (int32_t k = 0; k < h->count[len]; k++, idx++, code++) {
            uint32_t rev = 0;  // codes are sent most significant bit first into an lsb-first stream
            for (int32_t b = 0; b < len; b++) rev |= ((code >> b) & 1) << (len - 1 - b);
            for (uint32_t r = rev; r < (1u << fastbits); r += 1u << len)
                h->fast[r] = (uint16_t)((len << 9) | h->symbol[idx]);
        }
        code <<= 1;
    }
    return 0;
}

static void needbits(kzinflater *s, int32_t n)
{
    while (s->bitcnt < n) {
        uint32_t b = 0;
        if (s->inpos >= s->inlen && s->refill && !s->padbits) s->refill(s);
        if (s->inpos < s->inlen)
            b = s->in[s->inpos++];
        else
            s->padbits += 8;
        s->bitbuf |= (uint64_t)b << s->bitcnt;
        s->bitcnt += 8;
    }
}

static void dropbits(kzinflater *s, int32_t n)
{
    if (n > s->bitcnt - s->padbits) s->overrun = true;
    s->bitbuf >>= n;
    s->bitcnt -= n;
    if (s->padbits > s->bitcnt) s->padbits = s->bitcnt;
}

static uint32_t getbits(kzinflater *s, int32_t n)
{
    if (!n) return 0;
    needbits(s, n);
    uint32_t v = (uint32_t)(s->bitbuf & ((1u << n) - 1));
    dropbits(s, n);
    return v;
}

// The next symbol, or -1 for a bit pattern that is no code.
static int32_t decodesym(kzinflater *s, const kzhuff *h)
{
    needbits(s, 15);
    uint16_t e = h->fast[s->bitbuf & ((1u << h->fastbits) - 1)];
    if (e) {
        dropbits(s, e >> 9);
        return e & 511;
    }
    int32_t code = 0, first = 0, index = 0;
    for (int32_t len = 1; len < 16; len++) {
        code |= (int32_t)((s->bitbuf >> (len - 1)) & 1);
        int32_t count = h->count[len];
        if (code < first + count) {
            dropbits(s, len);
            return h->symbol[index + (code - first)];
        }
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return -1;
}

static const kzhuff *fixedtables(int32_t which)
{
    struct fixedpair {
        kzhuff lit, dist;
        fixedpair()
        {
            uint8_t l[288];
            for (int32_t i = 0; i < 288; i++) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
            buildhuff(&lit, l, 288, KZ_LITFAST, false);
            // All 32 five-bit codes; 30 and 31 are refused when they turn up.
            for (int32_t i = 0; i < 32; i++) l[i] = 5;
            buildhuff(&dist, l, 32, KZ_DISTFAST, false);
        }
    };
    static const fixedpair fixed;
    return which ? &fixed.dist : &fixed.lit;
}

static int32_t readdynamic(kzinflater *s)
{
    int32_t nlen = (int32_t)getbits(s, 5) + 257;
    int32_t ndist = (int32_t)getbits(s, 5) + 1;
    int32_t ncode = (int32_t)getbits(s, 4) + 4;
    if (nlen > 286 || ndist > 30) return -1;
    uint8_t lens[320];
    std::memset(lens, 0, 19);
    for (int32_t i = 0; i < ncode; i++) lens[clorder[i]] = (uint8_t)getbits(s, 3);
    kzhuff cl;
    if (buildhuff(&cl, lens, 19, 7, false) < 0) return -1;

    int32_t i = 0;
    while (i < nlen + ndist) {
        int32_t sym = decodesym(s, &cl);
        if (sym < 0 || s->overrun) return -1;
        if (sym < 16) {
            lens[i++] = (uint8_t)sym;
            continue;
        }
        int32_t rep, val = 0;
        if (sym == 16) {
            if (i == 0) return -1;  // nothing to repeat
            val = lens[i - 1];
            rep = 3 + (int32_t)getbits(s, 2);
        } else if (sym == 17) {
            rep = 3 + (int32_t)getbits(s, 3);
        } else {
            rep = 11 + (int32_t)getbits(s, 7);
        }
        if (i + rep > nlen + ndist) return -1;
        while (rep--) lens[i++] = (uint8_t)val;
    }
    if (lens[256] == 0) return -1;  // a block needs its end code
    if (buildhuff(&s->dynlit, lens, nlen, KZ_LITFAST, true) < 0) return -1;
    if (buildhuff(&s->dyndist, lens + nlen, ndist, KZ_DISTFAST, true) < 0) return -1;
    s->lit = &s->dynlit;
    s->dist = &s->dyndist;
    return 0;
}

static inline void putbyte(kzinflater *s, uint8_t b)
{
    s->win[s->wpos & (KZ_WINSIZE - 1)] = b;
    if (s->wpos >= s->outstart && s->wpos < s->outend) s->out[s->wpos - s->outstart] = b;
    s->wpos++;
}

static void inflatereset(kzinflater *s)
{
    s->inpos = s->inlen = 0;
    s->bitbuf = 0;
    s->bitcnt = s->padbits = 0;
    s->overrun = false;
    s->wpos = 0;
    s->out = nullptr;
    s->outstart = s->outend = 0;
    s->state = INF_HEADER;
    s->final = 0;
    s->storedleft = 0;
    s->lit = s->dist = nullptr;
}

// Decodes until wpos reaches target or the stream ends or fails (state says which).
static void inflaterun(kzinflater *s, int64_t target)
{
    while (s->wpos < target) {
        switch (s->state) {
        case INF_HEADER: {
            s->final = (int32_t)getbits(s, 1);
            int32_t type = (int32_t)getbits(s, 2);
            if (s->overrun) break;
            if (type == 0) {
                dropbits(s, s->bitcnt & 7);  // stored blocks start on a byte boundary
                uint32_t len = getbits(s, 16), nlen = getbits(s, 16);
                if (s->overrun) break;
                if ((len ^ 0xffff) != nlen) {
                    s->state = INF_DAMAGED;
                    return;
                }
                s->storedleft = (int32_t)len;
                s->state = INF_STORED;
            } else if (type == 1) {
                s->lit = fixedtables(0);
                s->dist = fixedtables(1);
                s->state = INF_HUFF;
            } else if (type == 2) {
                if (readdynamic(s) < 0) {
                    s->state = s->overrun ? INF_TRUNCATED : INF_DAMAGED;
                    return;
                }
                s->state = INF_HUFF;
            } else {
                s->state = INF_DAMAGED;  // reserved block type
                return;
            }
            break;
        }
        case INF_STORED:
            while (s->storedleft > 0 && s->wpos < target) {
                uint8_t b = (uint8_t)getbits(s, 8);
                if (s->overrun) break;
                putbyte(s, b);
                s->storedleft--;
            }
            if (!s->overrun && s->storedleft == 0) s->state = s->final ? INF_DONE : INF_HEADER;
            break;
        case INF_HUFF: {
            int32_t sym = decodesym(s, s->lit);
            if (s->overrun) break;
            if (sym < 0) {
                s->state = INF_DAMAGED;
                return;
            }
            if (sym < 256) {
                putbyte(s, (uint8_t)sym);
                break;
            }
            if (sym == 256) {
                s->state = s->final ? INF_DONE : INF_HEADER;
                break;
            }
            sym -= 257;
            if (sym >= 29) {
                s->state = INF_DAMAGED;
                return;
            }
            int32_t len = lenbase[sym] + (int32_t)getbits(s, lenextra[sym]);
            int32_t dsym = decodesym(s, s->dist);
            if (s->overrun) break;
            if (dsym < 0 || dsym >= 30) {
                s->state = INF_DAMAGED;
                return;
            }
            int32_t d = distbase[dsym] + (int32_t)getbits(s, distextra[dsym]);
            if (s->overrun) break;
            if (d > s->wpos) {  // reaches back before the start of the output
                s->state = INF_DAMAGED;
                return;
            }
            while (len--) putbyte(s, s->win[(s->wpos - d) & (KZ_WINSIZE - 1)]);
            break;
        }
        default:
            return;
        }
        if (s->overrun) {
            s->state = INF_TRUNCATED;
            return;
        }
        if (s->state == INF_DONE) return;
    }
}

int32_t kzinflate(const void *src, int32_t srclen, void *dst, int32_t dstlen, int32_t flags, int32_t *produced)
{
    if (produced) *produced = 0;
    if (!src || srclen < 0 || (!dst && dstlen > 0) || dstlen < 0) return KZ_EDATA;
    kzinflater *s = new (std::nothrow) kzinflater;
    if (!s) return KZ_EDATA;
    inflatereset(s);
    s->refill = nullptr;
    s->in = (const uint8_t *)src;
    s->inlen = srclen;
    if (flags & KZ_ZLIB) {
        if (srclen < 2) {
            delete s;
            return KZ_ETRUNC;
        }
        uint32_t cmf = s->in[0], flg = s->in[1];
        if ((cmf & 15) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20)) {
            delete s;
            return KZ_EDATA;
        }
        s->inpos = 2;
    }
    s->out = (uint8_t *)dst;
    s->outstart = 0;
    s->outend = dstlen;
    inflaterun(s, dstlen);
    int32_t got = (int32_t)(s->wpos < dstlen ? s->wpos : dstlen);
    int32_t st = s->state;
    delete s;
    if (produced) *produced = got;
    if (got >= dstlen || st == INF_DONE) return got;
    return st == INF_TRUNCATED ? KZ_ETRUNC : KZ_EDATA;
}

// ---- Archive name index ---------------------------------------------------------------------
//
// One growable buffer holds, per registered archive, its file name and then one entry per member:
// bucket link, previous entry, archive name offset, local header offset, method (low half) and
// general-purpose flags (high half), compressed and uncompressed size (all int32, taken from the
// central directory), then the name. Entries are addressed by buffer offset, fields read with memcpy
// since names leave them unaligned.

enum { KZE_NEXT = 0, KZE_PREV = 4, KZE_ARCH = 8, KZE_LOCAL = 12, KZE_METHOD = 16, KZE_CSIZE = 20,
       KZE_USIZE = 24, KZE_NAME = 28 };
enum { KZ_NAMEMAX = 260 };

static uint8_t *kzhashbuf = nullptr;
static int32_t kzhashsiz = 0, kzhashpos = 0;
static int32_t kzhashead[256];
static int32_t kzlastfnam = -1;

static int32_t ent32(int32_t ent, int32_t field)
{
    int32_t v;
    std::memcpy(&v, kzhashbuf + ent + field, 4);
    return v;
}
static void setent32(int32_t ent, int32_t field, int32_t v) { std::memcpy(kzhashbuf + ent + field, &v, 4); }

static inline int32_t kzfold(uint8_t c)
{
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c == '/') return '\\';
    return c;
}

static uint32_t kzhashname(const char *name)
{
    uint32_t h = 0;
    for (const uint8_t *p = (const uint8_t *)name; *p; p++) h = (uint32_t)kzfold(*p) - 3 * h;
    return h;
}

static bool kznameeq(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if (kzfold((uint8_t)*a) != kzfold((uint8_t)*b)) return false;
    return *a == *b;
}

// Makes room for n more bytes; false when memory runs out.
static bool kzreserve(int32_t n)
{
    if (!kzhashbuf) {
        kzhashbuf = (uint8_t *)std::malloc(8192);
        if (!kzhashbuf) return false;
        kzhashsiz = 8192;
        kzhashpos = 0;
        for (int32_t &h : kzhashead) h = -1;
        kzlastfnam = -1;
    }
    if ((int64_t)kzhashpos + n <= kzhashsiz) return true;
    int64_t want = kzhashsiz;
    while (want < (int64_t)kzhashpos + n) want <<= 1;
    if (want > INT32_MAX) return false;
    uint8_t *nb = (uint8_t *)std::realloc(kzhashbuf, (size_t)want);
    if (!nb) return false;
    kzhashbuf = nb;
    kzhashsiz = (int32_t)want;
    return true;
}

static bool readexact(FILE *f, void *buf, size_t n) { return std::fread(buf, 1, n, f) == n; }

// Finds the end-of-central-directory record within the last 65557 bytes (22 + the longest comment).
// true with the member count and the central directory's offset.
static bool kzfindend(FILE *f, int64_t filesize, int32_t *count, int64_t *cdoffs)
{
    int64_t tail = filesize < 65557 ? filesize : 65557;
    if (tail < 22) return false;
    uint8_t *buf = (uint8_t *)std::malloc((size_t)tail);
    if (!buf) return false;
    bool ok = std::fseek(f, (long)(filesize - tail), SEEK_SET) == 0 && readexact(f, buf, (size_t)tail);
    bool found = false;
    if (ok) {
        for (int64_t i = tail - 22; i >= 0; i--) {
            if (rdi32(buf + i) != 0x06054b50) continue;
            uint32_t off = rdu32(buf + i + 16);
            if ((int64_t)off > filesize) continue;
            *count = (int32_t)rdu16(buf + i + 10);
            *cdoffs = off;
            found = true;
            break;
        }
    }
    std::free(buf);
    return found;
}

// Counts the local headers from the start up to the first central header, for archives whose end
// record cannot be found; the file is left at that central header. -1 when the chain breaks.
static int32_t kzscanlocal(FILE *f)
{
    if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
    int32_t count = 0;
    for (;;) {
        uint8_t sig[4], h[26];
        if (!readexact(f, sig, 4)) return -1;
        int32_t s = rdi32(sig);
        if (s == 0x02014b50) {
            if (std::fseek(f, -4, SEEK_CUR) != 0) return -1;
            return count;
        }
        if (s != 0x04034b50 || !readexact(f, h, 26)) return -1;
        int64_t skip = (int64_t)rdu16(h + 22) + rdu16(h + 24) + rdu32(h + 14);
        if (std::fseek(f, (long)skip, SEEK_CUR) != 0) return -1;
        count++;
    }
}

int32_t kzaddstack(const char *filnam)
{
    if (!filnam) return -1;
    FILE *f = std::fopen(filnam, "rb");
    if (!f) return -1;
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return -1;
    }
    int64_t filesize = st.st_size;

    int32_t count = 0;
    int64_t cdoffs = 0;
    // The end record names where the directory starts, counted from the archive's first byte. Bytes in
    // front of the archive (a self-extracting program) move it, and what stands there is no directory;
    // the local headers from the start are the other way to it.
    const bool hasend = kzfindend(f, filesize, &count, &cdoffs);
    bool atdir = false;
    if (hasend && std::fseek(f, (long)cdoffs, SEEK_SET) == 0) {
        uint8_t sig[4];
        atdir = count == 0 ||
                (readexact(f, sig, 4) && rdi32(sig) == 0x02014b50 && std::fseek(f, (long)cdoffs, SEEK_SET) == 0);
    }
    if (!atdir && (count = kzscanlocal(f)) < 0) {
        if (hasend)
            initprintf("%s: the central directory is not where the archive's end record says, not used\n", filnam);
        else
            initprintf("%s: no central directory found, not used\n", filnam);
        std::fclose(f);
        return -1;
    }

    int32_t namlen = (int32_t)std::strlen(filnam) + 1;
    if (!kzreserve(namlen)) {
        std::fclose(f);
        return -1;
    }
    int32_t archoffs = kzhashpos;
    std::memcpy(kzhashbuf + kzhashpos, filnam, (size_t)namlen);
    kzhashpos += namlen;

    for (int32_t i = 0; i < count; i++) {
        uint8_t h[46];
        if (!readexact(f, h, 46) || rdi32(h) != 0x02014b50) break;
        uint32_t nl = rdu16(h + 28), xl = rdu16(h + 30), cl = rdu16(h + 32);
        char name[KZ_NAMEMAX];
        if (nl >= KZ_NAMEMAX) {
            initprintf("%s: member name of %u characters is too long, skipped\n", filnam, nl);
            if (std::fseek(f, (long)(nl + xl + cl), SEEK_CUR) != 0) break;
            continue;
        }
        if (!readexact(f, name, nl)) break;
        name[nl] = 0;
        int32_t len = (int32_t)std::strlen(name);
        uint32_t csize = rdu32(h + 20), usize = rdu32(h + 24);
        if (csize > INT32_MAX || usize > INT32_MAX) {
            initprintf("%s: member %s is too large, skipped\n", filnam, name);
        } else if (len > 0) {
            if (!kzreserve(KZE_NAME + len + 1)) {
                std::fclose(f);
                return -1;
            }
            int32_t ent = kzhashpos;
            uint32_t b = kzhashname(name) & 255;
            setent32(ent, KZE_NEXT, kzhashead[b]);
            setent32(ent, KZE_PREV, kzlastfnam);
            setent32(ent, KZE_ARCH, archoffs);
            setent32(ent, KZE_LOCAL, rdi32(h + 42));
            setent32(ent, KZE_METHOD, (int32_t)(rdu16(h + 10) | rdu16(h + 8) << 16));
            setent32(ent, KZE_CSIZE, (int32_t)csize);
            setent32(ent, KZE_USIZE, (int32_t)usize);
            std::memcpy(kzhashbuf + ent + KZE_NAME, name, (size_t)len + 1);
            kzhashpos += KZE_NAME + len + 1;
            kzhashead[b] = ent;
            kzlastfnam = ent;
        }
        if (std::fseek(f, (long)(xl + cl), SEEK_CUR) != 0) break;
    }
    std::fclose(f);
    return 0;
}

// ---- The open stream ------------------------------------------------------------------------

static struct {
    FILE *fil;
    int32_t comptyp;   // 0 stored or disk file, 8 deflate
    int64_t seek0;     // file offset of the data
    int32_t compleng;  // compressed bytes
    int32_t comptell;  // compressed bytes read so far
    int32_t leng;      // uncompressed bytes
    int32_t pos;
    int64_t filepos;   // stored: where the file stands, -1 unknown
    bool winvalid;     // deflate: the window belongs to this stream
} kzfs;

static intptr_t kzid = 0, kzlastid = 0;
static kzinflater *kzinf = nullptr;
static uint8_t *kzinbuf = nullptr;
enum { KZ_INBUFSIZ = 65536 };

static int32_t kzrefill(kzinflater *s)
{
    int32_t want = kzfs.compleng - kzfs.comptell;
    if (want > KZ_INBUFSIZ) want = KZ_INBUFSIZ;
    int32_t got = 0;
    if (want > 0) got = (int32_t)std::fread(kzinbuf, 1, (size_t)want, kzfs.fil);
    kzfs.comptell += got;
    s->in = kzinbuf;
    s->inlen = got;
    s->inpos = 0;
    return got;
}

void kzclose(void)
{
    if (kzfs.fil) std::fclose(kzfs.fil);
    kzfs.fil = nullptr;
    kzid = 0;
}

intptr_t kzstreamid(void) { return kzfs.fil ? kzid : 0; }

static intptr_t kzopened(FILE *f, int32_t method, int64_t seek0, int32_t compleng, int32_t leng)
{
    kzfs.fil = f;
    kzfs.comptyp = method;
    kzfs.seek0 = seek0;
    kzfs.compleng = compleng;
    kzfs.comptell = 0;
    kzfs.leng = leng;
    kzfs.pos = 0;
    kzfs.filepos = -1;
    kzfs.winvalid = false;
    // Identities stay positive 32-bit values: the file layer keeps them in its handle table.
    if (kzlastid >= INT32_MAX) kzlastid = 0;
    kzid = ++kzlastid;
    return kzid;
}

intptr_t kzopen(const char *filnam)
{
    if (!filnam) return 0;
    kzclose();
    bool membersonly = filnam[0] == '|';
    if (membersonly) filnam++;

    if (!membersonly) {
        FILE *f = std::fopen(filnam, "rb");
        if (f) {
            struct stat st;
            if (fstat(fileno(f), &st) == 0 && !S_ISDIR(st.st_mode)) {
                int64_t sz = st.st_size > INT32_MAX ? INT32_MAX : st.st_size;
                return kzopened(f, 0, 0, (int32_t)sz, (int32_t)sz);
            }
            std::fclose(f);
        }
    }
    if (!kzhashbuf) return 0;

    int32_t ent = kzhashead[kzhashname(filnam) & 255];
    while (ent >= 0 && !kznameeq((const char *)kzhashbuf + ent + KZE_NAME, filnam)) ent = ent32(ent, KZE_NEXT);
    if (ent < 0) return 0;

    // The first match decides, whether or not it opens.
    FILE *f = std::fopen((const char *)kzhashbuf + ent32(ent, KZE_ARCH), "rb");
    if (!f) return 0;
    uint8_t h[30];
    if (std::fseek(f, (long)(uint32_t)ent32(ent, KZE_LOCAL), SEEK_SET) != 0 || !readexact(f, h, 30) ||
        rdi32(h) != 0x04034b50 || std::fseek(f, (long)(rdu16(h + 26) + rdu16(h + 28)), SEEK_CUR) != 0) {
        std::fclose(f);
        return 0;
    }
    // Enciphered data read as it stands would pass for the member's contents.
    if (((rdu16(h + 6) | (uint32_t)ent32(ent, KZE_METHOD) >> 16) & 1) != 0) {
        initprintf("%s: member %s is encrypted, not read\n", (const char *)kzhashbuf + ent32(ent, KZE_ARCH),
                   (const char *)kzhashbuf + ent + KZE_NAME);
        std::fclose(f);
        return 0;
    }
    int64_t seek0 = std::ftell(f);
    int32_t method = (int32_t)rdu16(h + 8);
    // Sizes come from the central directory: a streamed member leaves them 0 in its local header.
    int32_t csize = ent32(ent, KZE_CSIZE), usize = ent32(ent, KZE_USIZE);
    if (method == 0) return kzopened(f, 0, seek0, csize, usize < csize ? usize : csize);
    if (method == 8) {
        if (!kzinf) {
            kzinf = new (std::nothrow) kzinflater;
            kzinbuf = (uint8_t *)std::malloc(KZ_INBUFSIZ);
            if (!kzinf || !kzinbuf) {
                delete kzinf;
                std::free(kzinbuf);
                kzinf = nullptr;
                kzinbuf = nullptr;
                std::fclose(f);
                return 0;
            }
        }
        return kzopened(f, 8, seek0, csize, usize);
    }
    std::fclose(f);
    return 0;
}

void kzuninit(void)
{
    kzclose();
    std::free(kzhashbuf);
    kzhashbuf = nullptr;
    kzhashsiz = kzhashpos = 0;
    kzlastfnam = -1;
}

// Starts decoding the member from its beginning again.
static void kzrestart(void)
{
    inflatereset(kzinf);
    kzinf->refill = kzrefill;
    kzinf->in = kzinbuf;
    kzfs.comptell = 0;
    std::fseek(kzfs.fil, (long)kzfs.seek0, SEEK_SET);
    kzfs.winvalid = true;
}

int32_t kzread(void *buffer, int32_t leng)
{
    if (!kzfs.fil || leng < 1 || !buffer || kzfs.pos >= kzfs.leng) return 0;
    int64_t start = kzfs.pos;
    int64_t end = start + leng;
    if (end > kzfs.leng) end = kzfs.leng;
    uint8_t *out = (uint8_t *)buffer;

    if (kzfs.comptyp == 0) {
        int64_t at = kzfs.seek0 + start;
        if (kzfs.filepos != at && std::fseek(kzfs.fil, (long)at, SEEK_SET) != 0) {
            kzfs.filepos = -1;
            return -1;
        }
        size_t got = std::fread(out, 1, (size_t)(end - start), kzfs.fil);
        kzfs.filepos = at + (int64_t)got;
        kzfs.pos += (int32_t)got;
        return (int32_t)got;
    }

    kzinflater *s = kzinf;
    if (!kzfs.winvalid || start < s->wpos - KZ_WINSIZE) kzrestart();
    // What the window still holds of the request.
    for (int64_t i = start; i < end && i < s->wpos; i++) out[i - start] = s->win[i & (KZ_WINSIZE - 1)];
    if (s->wpos < end) {
        if (s->state >= INF_DAMAGED) return -1;
        s->out = out;
        s->outstart = start;
        s->outend = end;
        inflaterun(s, end);
        s->out = nullptr;
        s->outstart = s->outend = 0;
        if (s->state >= INF_DAMAGED) return -1;
    }
    // A stream that ends before its stated length gives a short read, not made-up bytes.
    int64_t got = (s->wpos < end ? s->wpos : end) - start;
    if (got < 0) got = 0;
    kzfs.pos += (int32_t)got;
    return (int32_t)got;
}

int32_t kzgetc(void)
{
    uint8_t c;
    if (kzread(&c, 1) != 1) return -1;
    return c;
}

int32_t kzseek(int32_t offset, int32_t whence)
{
    if (!kzfs.fil) return -1;
    int64_t p = whence == 1 ? (int64_t)kzfs.pos + offset : whence == 2 ? (int64_t)kzfs.leng + offset : offset;
    if (p < 0) p = 0;
    if (p > kzfs.leng) p = kzfs.leng;
    kzfs.pos = (int32_t)p;
    return kzfs.pos;
}

int32_t kztell(void) { return kzfs.fil ? kzfs.pos : -1; }
int32_t kzeof(void) { return kzfs.fil ? (kzfs.pos >= kzfs.leng ? 1 : 0) : -1; }
int32_t kzfilelength(void) { return kzfs.fil ? kzfs.leng : 0; }

// ---- Listings -------------------------------------------------------------------------------

static char wildst[KZ_NAMEMAX];
static int32_t wildstpathleng = 0;
static BDIR *srchdir = nullptr;
static int32_t srchstat = -1;  // -3 just started, -2 listing the folder, >= 0 next entry, -1 done

void kzfindfilestart(const char *pattern)
{
    if (srchdir) Bclosedir(srchdir);
    srchdir = nullptr;
    wildst[0] = 0;
    if (pattern && std::strlen(pattern) < sizeof(wildst)) std::strcpy(wildst, pattern);
    srchstat = -3;
}

int32_t kzfindfile(char *filnam, int32_t size)
{
    if (!filnam || size < 1) return 0;
    filnam[0] = 0;
    if (srchstat == -3) {
        if (!wildst[0]) {
            srchstat = -1;
            return 0;
        }
        wildstpathleng = 0;
        for (int32_t i = 0; wildst[i]; i++)
            if (wildst[i] == '/' || wildst[i] == '\\') wildstpathleng = i + 1;
        char folder[KZ_NAMEMAX];
        std::memcpy(folder, wildst, (size_t)wildstpathleng);
        folder[wildstpathleng] = 0;
        srchdir = Bopendir(wildstpathleng ? folder : ".");
        srchstat = srchdir ? -2 : (kzhashbuf ? kzlastfnam : -1);
    }
    if (srchstat == -2) {
        while (Bdirent *de = Breaddir(srchdir)) {
            bool isdir = S_ISDIR(de->mode);
            if (isdir) {
                if (!std::strcmp(de->name, ".")) continue;
            } else if (S_ISREG(de->mode) || S_ISLNK(de->mode)) {
                if (de->name[0] == '.') continue;
            } else {
                continue;
            }
            if (!Bwildmatch(de->name, wildst + wildstpathleng, 1)) continue;
            size_t need = (size_t)wildstpathleng + std::strlen(de->name) + 2;
            if (need > (size_t)size) continue;
            std::memcpy(filnam, wildst, (size_t)wildstpathleng);
            std::strcpy(filnam + wildstpathleng, de->name);
            if (isdir) std::strcat(filnam, "/");
            return 1;
        }
        Bclosedir(srchdir);
        srchdir = nullptr;
        srchstat = kzhashbuf ? kzlastfnam : -1;
    }
    while (srchstat >= 0) {
        int32_t ent = srchstat;
        srchstat = ent32(ent, KZE_PREV);
        const char *name = (const char *)kzhashbuf + ent + KZE_NAME;
        if (!Bwildmatch(name, wildst, 1)) continue;
        if (std::strlen(name) + 2 > (size_t)size) continue;
        filnam[0] = '|';
        std::strcpy(filnam + 1, name);
        return 1;
    }
    return 0;
}
