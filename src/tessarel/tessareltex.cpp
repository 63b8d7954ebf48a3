// The texture manager: texture heads per tile, palette and kind, their GL textures made on demand from 8-bit
// art, replacement pictures or skybox faces, and the table of GL textures shared by identity.
#include "tessareltex.h"

#include "mdsprite.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "glvorlen.h"
#include "kplib.h"
#include "md4.h"
#include "tessarel.h"
#include "tessareltexcache.h"
#include "tiles.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Hands out texture heads that are ready to draw: PT_GetHead finds or creates a head in one hash
// table, then loads its pixels if its first layer has no current GL texture. Pixels from art or a
// picture file are padded and recoloured, then go through one uploader that builds the mip chain.
// GL textures sit in a second table keyed by a digest of what they were made from, so several
// heads can share a record, and the table owns it. A head without a usable replacement links
// through ofb to a substitute. Priming marks heads first, then loads one bucket per call.
const glfiltermoderec glfiltermodes[6] = {
    {"GL_NEAREST", GL_NEAREST, GL_NEAREST},
    {"GL_LINEAR", GL_LINEAR, GL_LINEAR},
    {"GL_NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
    {"GL_LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    {"GL_NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},
    {"GL_LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
};

static TextureHeadRec *pthashhead[PTHASHHEADSIZE];
static GLTextureRec *ptmhashhead[PTMHASHHEADSIZE];

// Priming progress: distinct heads marked, heads already attempted, and the next bucket to walk.
int32_t primecnt = 0, primedone = 0, primepos = 0;

// The largest side of a replacement picture: beyond it sizes and the cache's records stop being sound.
#define PTMAXPICSIDE 8192

static const char *const loaderrors[] = {
    "no error", "not found", "out of memory", "truncated read", "unrecognised format", "decode error",
    "name too long", "picture too large",
};

const char *PTM_GetLoadTextureFileErrorString(int32_t err)
{
    // Codes run from 0 down to -7 and are negated into an index, so -3 reads as "truncated read".
    if (err > 0 || err < -7) return "unknown error";
    return loaderrors[-err];
}

// ---------------------------------------------------------------------------------------------------------------
// Capabilities

static bool hasextension(const char *name)
{
    const char *ext = glinfo.extensions;
    if (!ext) return false;
    const size_t len = std::strlen(name);
    for (const char *p = ext; (p = std::strstr(p, name)) != nullptr; p += len) {
        // Both neighbours must be a space or an end of the string, otherwise a name that is only
        // the start of a longer extension name would count as present.
        if ((p == ext || p[-1] == ' ') && (p[len] == 0 || p[len] == ' ')) return true;
    }
    return false;
}

// DXT uploads need the compression capability, its entry point and the S3TC formats themselves.
static bool ptm_cancompress(void)
{
    return glinfo.texcompr && bglCompressedTexImage2DARB && hasextension("GL_EXT_texture_compression_s3tc");
}

static int32_t ptm_maxsizelog(void)
{
    // While the setting is below 1 the driver is asked, and the answer is kept as a base-2
    // logarithm: 2048 halves eleven times before reaching 1, giving 11. A failed query falls back
    // to 6, that is 64 pixels.
    if (gltexmaxsize < 1) {
        GLint i = 0;
        bglGetIntegerv(GL_MAX_TEXTURE_SIZE, &i);
        if (i <= 0) {
            gltexmaxsize = 6;
        } else {
            gltexmaxsize = 0;
            while (i > 1) {
                i >>= 1;
                gltexmaxsize++;
            }
        }
    }
    // The upper bound keeps 1 << maxlog within a signed 32-bit integer.
    return gltexmaxsize < 0 ? 0 : gltexmaxsize > 30 ? 30 : gltexmaxsize;
}

static int32_t ptm_miplevel(int32_t flags)
{
    // The result is how many of the largest levels to leave out. Art heads carry PTH_NOMIPLEVEL,
    // so the detail setting does not touch them.
    if (flags & PTH_NOMIPLEVEL) return 0;
    return gltexmiplevel < 0 ? 0 : gltexmiplevel > 30 ? 30 : gltexmiplevel;
}

static int32_t pow2at(int32_t v)
{
    // Finds the smallest power of two not below v: 100 gives 128, 64 stays 64, zero or less gives
    // 1. v must not exceed 1 << 30, or the shift overflows.
    int32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

// The brightness curve for colours made here: none with hardware gamma (or before the tables exist).
static const uint8_t *brightnesscurve(void)
{
    static uint8_t identity[256];
    // Entry 255 is zero until the table has been filled, so it doubles as the "already built"
    // mark.
    if (!identity[255])
        for (int32_t i = 0; i < 256; i++) identity[i] = (uint8_t)i;
    if (gammabrightness || !tablesloaded) return identity;
    return britable[curbrightness < 0 ? 0 : curbrightness > 15 ? 15 : curbrightness];
}

// ---------------------------------------------------------------------------------------------------------------
// GL texture records

GLTextureRec *PTM_GetHead(const uint8_t id[16])
{
    // The id is a digest, so two of its bytes are enough to spread records over the buckets. The
    // mask needs PTMHASHHEADSIZE to be a power of two.
    const int32_t i = (id[0] | id[1] << 8) & (PTMHASHHEADSIZE - 1);
    for (GLTextureRec *p = ptmhashhead[i]; p; p = p->next)
        if (!std::memcmp(p->id, id, 16)) return p;
    // Zeroed memory gives glpic 0, which the loaders read as "no texture made yet". Null is
    // returned only when memory runs out.
    GLTextureRec *p = (GLTextureRec *)std::calloc(1, sizeof(GLTextureRec));
    if (!p) return nullptr;
    std::memcpy(p->id, id, 16);
    p->next = ptmhashhead[i];
    // The record stays in the table until PTClear. Pointers to it survive a PTReset, which only
    // takes the GL texture away, but not a PTClear.
    ptmhashhead[i] = p;
    return p;
}

static void putid32(uint8_t *p, int32_t v)
{
    // Low byte first on any host, so the hashed records, and the ids made from them, do not depend
    // on byte order.
    for (int32_t i = 0; i < 4; i++) p[i] = (uint8_t)((uint32_t)v >> (8 * i));
}

static void ptm_artid(uint8_t id[16], int32_t clamp, int32_t palnum, int32_t picnum, int32_t layer)
{
    uint8_t rec[20];
    // A leading 0 marks art, where ptm_calculateid writes 1 for picture files, so the two kinds of
    // source cannot build the same record.
    putid32(rec, 0);
    putid32(rec + 4, clamp);
    putid32(rec + 8, palnum);
    putid32(rec + 12, picnum);
    putid32(rec + 16, layer);
    md4once(rec, sizeof(rec), id);
}

// The identity of a replacement picture loaded into a head; all zero for a head without replacement entry.
static void ptm_calculateid(const TextureHeadRec *pth, const char *filename, uint8_t id[16])
{
    if (!pth->repldef) {
        if (tessareltexverbosity > 0) initprintf("TessarelTex: cannot calculate texture id for pth with no repldef\n");
        std::memset(id, 0, 16);
        return;
    }
    // The whole record is hashed, including the bytes behind a short name, so these must be zero
    // for the same file to give the same id each time.
    uint8_t rec[12 + CACHENAMELEN] = {};
    putid32(rec, 1);
    // Clamping belongs to the identity because the wrap mode is state of the GL texture itself,
    // and because the padding is filled differently.
    putid32(rec + 4, pth->flags & PTH_CLAMPED);
    // Effects count only for a picture borrowed from another palette. Two palettes that borrow the
    // same file with equal effect bits get the same id and share one texture.
    putid32(rec + 8, pth->palnum != pth->repldef->palnum ? hictinting[pth->palnum].f & HICEFFECTMASK : 0);
    std::memcpy(rec + 12, filename, std::min(std::strlen(filename), (size_t)CACHENAMELEN));
    md4once(rec, sizeof(rec), id);
}

// ---------------------------------------------------------------------------------------------------------------
// Images: halving and transparent pixels

struct PTMUploadImage {
    uint8_t *pic; // 4 bytes a pixel, rows of sizx
    // sizx and sizy are the stored size including padding; tsizx and tsizy are the part the
    // picture fills. Halving shrinks both pairs.
    int32_t sizx, sizy, tsizx, tsizy;
    GLenum picfmt;
    // Picks the GL format for the whole chain, so it must be settled before the first level is
    // uploaded.
    int32_t hasalpha;
};

// Averages n channel sums the way the halving and the transparency fill round them.
static inline int32_t avgbycount(int32_t sum, int32_t n)
{
    // Each case rounds to about the nearest value, with 85/256 standing in for a third: a sum of
    // 300 over three pixels gives (25500 + 128) / 256 = 100. With n of 0 the sum is 0 and stays
    // so. Results fit a byte as long as the inputs were bytes.
    switch (n) {
    case 2: return (sum + 1) / 2;
    case 3: return (sum * 85 + 128) / 256;
    case 4: return (sum + 2) / 4;
    default: return sum;
    }
}

static void ptm_mipscale(PTMUploadImage *img)
{
    // A side already at 1 stays there, so 8x2 goes to 4x1, 2x1 and 1x1. An odd side loses its last
    // row or column: 5 becomes 2 and reads only columns 0 to 3.
    const int32_t nx = img->sizx > 1 ? img->sizx >> 1 : 1, ny = img->sizy > 1 ? img->sizy >> 1 : 1;
    const uint8_t *src = img->pic;
    uint8_t *dst = img->pic; // in place: each new pixel is written behind the sources it reads
    for (int32_t y = 0; y < ny; y++) {
        for (int32_t x = 0; x < nx; x++) {
            int32_t sum[4] = {0, 0, 0, 0}, n = 0;
            for (int32_t dy = 0; dy < 2; dy++)
                for (int32_t dx = 0; dx < 2; dx++) {
                    const int32_t sx = x * 2 + dx, sy = y * 2 + dy;
                    // Once a side is 1 there is no second row or column to read, and the average
                    // is taken over the pixels that exist.
                    if (sx >= img->sizx || sy >= img->sizy) continue;
                    const uint8_t *p = &src[((size_t)sy * img->sizx + sx) * 4];
                    // Transparent pixels are left out of colour and alpha alike. One opaque pixel
                    // among four thus keeps alpha 255, and cut-out shapes do not fade from level
                    // to level; four transparent ones give zero in all channels.
                    if (p[3] == 0) continue;
                    for (int32_t c = 0; c < 4; c++) sum[c] += p[c];
                    n++;
                }
            uint8_t *q = &dst[((size_t)y * nx + x) * 4];
            for (int32_t c = 0; c < 4; c++) q[c] = (uint8_t)avgbycount(sum[c], n);
        }
    }
    // The old width is the row stride of the source, so the sizes may change only after the loop
    // is done.
    img->sizx = nx;
    img->sizy = ny;
    // The used size rounds up where the stored size rounds down, so a partly filled edge texel
    // still counts as used: 5 of 8 becomes 3 of 4.
    img->tsizx = img->tsizx > 1 ? (img->tsizx + 1) >> 1 : 1;
    img->tsizy = img->tsizy > 1 ? (img->tsizy + 1) >> 1 : 1;
}

// Gives transparent pixels the colour of their opaque neighbours, so filtering never bleeds in black.
static void ptm_fixtransparency(PTMUploadImage *img, int32_t clamped)
{
    int32_t ax = img->sizx, ay = img->sizy, nx = img->sizx, ny = img->sizy;
    if (clamped) {
        // Rounding up can push the used size past the stored one, 5 of 5 becoming 3 of 2, hence
        // the minimum.
        nx = img->tsizx < img->sizx ? img->tsizx : img->sizx;
        ny = img->tsizy < img->sizy ? img->tsizy : img->sizy;
        // One column and one row beyond the used area are filled as well, because filtering at the
        // picture's edge reaches them. The padding further out is left alone.
        ax = nx + 1 < img->sizx ? nx + 1 : img->sizx;
        ay = ny + 1 < img->sizy ? ny + 1 : img->sizy;
    }
    uint8_t *pic = img->pic;
    const int32_t w = img->sizx;
    for (int32_t y = ay - 1; y >= 0; y--) {
        for (int32_t x = ax - 1; x >= 0; x--) {
            uint8_t *p = &pic[((size_t)y * w + x) * 4];
            if (p[3] != 0) continue;
            int32_t sum[3] = {0, 0, 0}, n = 0;
            const int32_t nb[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto &q : nb) {
                if (q[0] < 0 || q[1] < 0 || q[0] >= nx || q[1] >= ny) continue;
                const uint8_t *s = &pic[((size_t)q[1] * w + q[0]) * 4];
                if (s[3] == 0) continue;
                for (int32_t c = 0; c < 3; c++) sum[c] += s[c];
                n++;
            }
            // With no opaque neighbour there is nothing to borrow, and the pixel keeps the colour
            // it has.
            if (n == 0) continue;
            // Alpha stays 0, so a pixel filled here is not taken as a source for the next one. The
            // colour spreads by one pixel per call, and the direction of the walk does not affect
            // the result.
            for (int32_t c = 0; c < 3; c++) p[c] = (uint8_t)avgbycount(sum[c], n);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Uploading

// Compresses the image into level storage: the length, or 0 when no memory could be had (the level is then
// handed to GL uncompressed, which compresses it itself).
static int32_t ptm_compresslevel(const PTMUploadImage *img, int32_t format, uint8_t **out)
{
    // The buffer is sized for exactly this format, and the caller becomes its owner.
    const int32_t len = squish_GetStorageRequirements(img->sizx, img->sizy, format);
    *out = (uint8_t *)std::malloc((size_t)len);
    if (!*out) return 0;
    squish_CompressImage(img->pic, img->sizx, img->sizy, *out, format);
    return len;
}

// Sends one level to GL, compressed here or raw. A level of -1 goes into the cache record without
// reaching GL, which is how levels dropped by the detail setting are still stored for a later,
// finer setting.
static void ptm_uploadlevel(const PTMUploadImage *img, int32_t level, GLenum intexfmt, bool compress,
                            CacheTileRec *tdef, int32_t *tdefmip)
{
    if (compress) {
        const uint64_t t0 = getticks();
        uint8_t *data = nullptr;
        const int32_t len = ptm_compresslevel(img, (int32_t)intexfmt, &data);
        if (tessareltexverbosity > 1)
            initprintf("TessarelTex: squish_CompressImage (%dx%d, DXT%d) took %f sec\n", img->sizx, img->sizy,
                       intexfmt == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT ? 5 : 1, (double)(getticks() - t0) / 1000.0);
        if (len > 0) {
            if (level >= 0)
                bglCompressedTexImage2DARB(GL_TEXTURE_2D, level, intexfmt, img->sizx, img->sizy, 0, len, data);
            // The record takes over the buffer, and clearing data turns the free below into a
            // no-op. Without a record, or with its slots used up, the buffer is released here.
            if (tdef && *tdefmip < tdef->nummips) {
                CacheTileLevel &lv = tdef->mipmap[(*tdefmip)++];
                lv.width = img->sizx;
                lv.height = img->sizy;
                lv.length = len;
                lv.data = data;
                data = nullptr;
            }
            std::free(data);
            return;
        }
        if (tdef) tdef->nummips = -tdef->nummips; // incomplete: not to be written
    }
    if (level >= 0)
        bglTexImage2D(GL_TEXTURE_2D, level, (GLint)intexfmt, img->sizx, img->sizy, 0, img->picfmt, GL_UNSIGNED_BYTE,
                      img->pic);
}

static void ptm_uploadtexture(GLTextureRec *ptm, int32_t flags, PTMUploadImage *img, CacheTileRec *tdef)
{
    const int32_t maxlog = ptm_maxsizelog();
    const bool compress = !(flags & PTH_NOCOMPRESS) && ptm_cancompress() && glusetexcompr;
    GLenum intexfmt;
    if (compress) intexfmt = img->hasalpha ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
    else intexfmt = img->hasalpha ? GL_RGBA : GL_RGB;
    // A cache record holds compressed levels only, so it is ignored when this texture goes up raw.
    if (!compress) tdef = nullptr;
    if (tdef) {
        // Taken before any halving, so the record describes the full picture even if GL receives a
        // smaller one.
        tdef->format = (int32_t)intexfmt;
        tdef->tsizx = img->tsizx;
        tdef->tsizy = img->tsizy;
    }

    // A reload keeps the existing name, so other heads that share the record see the new pixels
    // without being told.
    if (!ptm->glpic) bglGenTextures(1, &ptm->glpic);
    bglBindTexture(GL_TEXTURE_2D, ptm->glpic);

    const int32_t clamped = flags & PTH_CLAMPED;
    ptm_fixtransparency(img, clamped);

    // Starts at the detail setting and goes on until both sides fit the driver's limit. A 4096
    // wide image with maxlog 11 gives at least 1, while a setting of 2 stays at 2.
    int32_t skip = ptm_miplevel(flags);
    while (skip < 30 && ((img->sizx >> skip) > (1 << maxlog) || (img->sizy >> skip) > (1 << maxlog))) skip++;
    int32_t tdefmip = 0;
    // Dropped levels must still be computed, as each one is averaged from the level before it. The
    // loop ends early at 1x1, which leaves at least one level for GL.
    for (; skip > 0 && (img->sizx > 1 || img->sizy > 1); skip--) {
        if (tdef) ptm_uploadlevel(img, -1, intexfmt, true, tdef, &tdefmip);
        ptm_mipscale(img);
        ptm_fixtransparency(img, clamped);
    }
    for (int32_t level = 0;; level++) {
        ptm_uploadlevel(img, level, intexfmt, compress, tdef, &tdefmip);
        // The chain has to reach 1x1, because GL treats a texture with missing levels as
        // incomplete under the mipmap filters.
        if (img->sizx <= 1 && img->sizy <= 1) break;
        ptm_mipscale(img);
        ptm_fixtransparency(img, clamped);
    }
    // Replacing all the flags also drops PTH_DIRTY, so the next pt_load accepts this texture as
    // ready.
    ptm->flags = img->hasalpha ? PTH_TEXALPHA : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Picture files

// Uploads the stored levels of a cached texture; false when the record is of no use here.
static bool ptm_loadfromcache(CacheTileRec *tdef, GLTextureRec *ptmh, int32_t flags)
{
    const int32_t maxlog = ptm_maxsizelog();
    const int32_t skip = ptm_miplevel(flags);
    if (!ptmh->glpic) bglGenTextures(1, &ptmh->glpic);
    ptmh->tsizx = tdef->tsizx;
    ptmh->tsizy = tdef->tsizy;
    // The record's first level is the full size. These fields keep it even when the levels sent to
    // GL begin lower down.
    ptmh->sizx = tdef->mipmap[0].width;
    ptmh->sizy = tdef->mipmap[0].height;
    ptmh->flags = tdef->flags & PTH_TEXALPHA;
    bglBindTexture(GL_TEXTURE_2D, ptmh->glpic);
    int32_t level = 0;
    for (int32_t i = 0; i < tdef->nummips; i++) {
        const CacheTileLevel &lv = tdef->mipmap[i];
        // The last level is always kept, so the texture is never left without one.
        const bool last = i == tdef->nummips - 1;
        // The GL level number advances only for levels that are kept. With maxlog 10, stored
        // widths of 4096 and 2048 are passed over and 1024 becomes GL level 0.
        if (!last && (i < skip || lv.width > (1 << maxlog) || lv.height > (1 << maxlog))) continue;
        bglCompressedTexImage2DARB(GL_TEXTURE_2D, level++, (GLenum)tdef->format, lv.width, lv.height, 0, lv.length,
                                   lv.data);
    }
    return true;
}

int32_t PTM_LoadTextureFile(const char *filename, GLTextureRec *ptmh, int32_t flags, int32_t effects)
{
    if (!filename || !ptmh) return -1;
    // A name of exactly CACHENAMELEN characters is refused too, which leaves room for a terminator
    // in a field of that length.
    if (std::strlen(filename) >= CACHENAMELEN) return -6;
    // Cached levels are DXT data, so the cache is of use only if this texture may be compressed
    // and the driver accepts such uploads.
    bool usecache = !(flags & PTH_NOCOMPRESS) && ptm_cancompress() && glusetexcache && glusetexcompr;

    if (usecache && PTCacheHasTile(filename, effects, flags)) {
        CacheTileRec *tdef = PTCacheLoadTile(filename, effects, flags);
        if (tdef) {
            if (tessareltexverbosity > 1)
                initprintf("TessarelTex: loaded %s (effects %d, flags %d) from cache\n", filename, effects, tdef->flags);
            ptm_loadfromcache(tdef, ptmh, flags);
            PTCacheFreeTile(tdef);
            return 0;
        }
        // The cache claimed to have the tile but could not deliver it. The picture file is loaded
        // instead, and no new cache record is written for it.
        usecache = false;
    }

    const int32_t fil = kopen4load(filename, KOPEN_DISKFIRST);
    if (fil < 0) return -1;
    const int32_t picfillen = kfilelength(fil);
    char *picfil = picfillen > 0 ? (char *)std::malloc((size_t)picfillen) : nullptr;
    if (!picfil) {
        kclose(fil);
        // An empty file is reported as truncated, a failed allocation as out of memory.
        return picfillen > 0 ? -2 : -3;
    }
    const int32_t got = kread(fil, picfil, picfillen);
    kclose(fil);
    if (got != picfillen) {
        std::free(picfil);
        return -3;
    }

    int32_t w = 0, h = 0;
    kpgetdim(picfil, picfillen, &w, &h);
    if (w <= 0 || h <= 0) {
        std::free(picfil);
        return -4;
    }
    if (w > PTMAXPICSIDE || h > PTMAXPICSIDE) {
        std::free(picfil);
        return -7;
    }

    int32_t xsiz = w, ysiz = h;
    // Textures meant for the cache are padded to powers of two even if the driver takes other
    // sizes, so a stored record does not depend on texnpot. A 200x100 picture becomes 256x128.
    if (!glinfo.texnpot || usecache) {
        xsiz = pow2at(w);
        ysiz = pow2at(h);
    }
    const size_t npix = (size_t)xsiz * (size_t)ysiz;
    // Zeroed, so padding starts as transparent black; clamped pictures other than skybox faces
    // keep it that way.
    uint8_t *pic = (uint8_t *)std::calloc(npix, 4);
    if (!pic) {
        std::free(picfil);
        return -2;
    }
    const int32_t rc = kprender(picfil, picfillen, (intptr_t)pic, xsiz * 4, xsiz, ysiz, 0, 0);
    std::free(picfil);
    if (rc < 0) {
        std::free(pic);
        return -5;
    }

    // Bytes are blue, green, red, alpha.
    uint8_t alphaand = 255;
    const uint8_t *curve = brightnesscurve();
    // With hardware gamma and no effects the bytes are already right, and only alpha has to be
    // looked at.
    const bool recolour = effects != 0 || !gammabrightness;
    for (int32_t y = 0; y < h; y++) {
        uint8_t *row = &pic[(size_t)y * xsiz * 4];
        for (int32_t x = 0; x < w; x++) {
            uint8_t *p = &row[x * 4];
            // One pixel below full alpha clears at least one bit for good, so 255 after the loop
            // means that the whole picture is opaque.
            alphaand &= p[3];
            if (!recolour) continue;
            int32_t b = curve[p[0]], g = curve[p[1]], r = curve[p[2]];
            // Grey comes before inversion when both bits are set. With an identity curve, pure
            // green gives 0.59 * 255 = 150.45, cut to 150, and inverting turns that into 105.
            if (effects & 1) {
                double v = 0.3 * r + 0.59 * g + 0.11 * b;
                const int32_t grey = v < 0 ? 0 : v > 255 ? 255 : (int32_t)v;
                r = g = b = grey;
            }
            if (effects & 2) {
                r = 255 - r;
                g = 255 - g;
                b = 255 - b;
            }
            p[0] = (uint8_t)b;
            p[1] = (uint8_t)g;
            p[2] = (uint8_t)r;
        }
    }
    const int32_t hasalpha = alphaand != 255;

    // Here the padding repeats the start of the picture, so filtering past its edge meets real
    // pixels. A width of 100 in 128 copies columns 0 to 27 into 100 to 127. The padded size is
    // below twice the real one, so a single copy is enough.
    if (!(flags & PTH_CLAMPED) || (flags & PTH_SKYBOX)) {
        for (int32_t y = 0; y < h; y++) {
            uint8_t *row = &pic[(size_t)y * xsiz * 4];
            std::memcpy(row + (size_t)w * 4, row, (size_t)(xsiz - w) * 4);
        }
        // Rows follow once the columns are complete, so copying full rows fills the corner as
        // well.
        for (int32_t y = h; y < ysiz; y++)
            std::memcpy(&pic[(size_t)y * xsiz * 4], &pic[(size_t)(y - h) * xsiz * 4], (size_t)xsiz * 4);
    }

    GLenum picfmt = GL_BGRA;
    // squish reads red first, so the swap is needed whenever compression is switched on, not only
    // when the driver lacks BGRA.
    if (!glinfo.bgra || glusetexcompr) {
        for (size_t i = 0; i < npix; i++) std::swap(pic[i * 4], pic[i * 4 + 2]);
        picfmt = GL_RGBA;
    }

    ptmh->tsizx = w;
    ptmh->tsizy = h;
    ptmh->sizx = xsiz;
    ptmh->sizy = ysiz;

    CacheTileRec *tdef = nullptr;
    if (usecache) {
        int32_t levels = 1;
        // One level for each halving of the longer side plus the full size: 256x64 gives 9.
        for (int32_t s = xsiz > ysiz ? xsiz : ysiz; s > 1; s >>= 1) levels++;
        tdef = PTCacheAllocNewTile(levels);
        if (tdef) {
            // The record needs a name of its own. If the copy fails, the texture is still
            // uploaded, but the record is not written.
            tdef->filename = strdup(filename);
            tdef->effects = effects;
            tdef->flags = (flags | (hasalpha ? PTH_HASALPHA : 0)) & 9;
        }
    }
    PTMUploadImage img = {pic, xsiz, ysiz, w, h, picfmt, hasalpha};
    // The upload halves pic in place, so its contents are spent afterwards and it can only be
    // freed.
    ptm_uploadtexture(ptmh, flags, &img, tdef);
    std::free(pic);

    if (tdef) {
        if (tdef->filename && tdef->nummips > 0) {
            if (tessareltexverbosity > 1)
                initprintf("TessarelTex: writing %s (effects %d, flags %d) to cache\n", filename, effects, tdef->flags);
            PTCacheWriteTile(tdef);
        }
        if (tdef->nummips < 0) tdef->nummips = -tdef->nummips;
        PTCacheFreeTile(tdef);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Heads

void pt_applytexparams(int32_t clamped)
{
    // All parameters here go to the texture bound at the moment, so the caller must bind first. A
    // setting out of range is corrected in the variable itself, which keeps the index into
    // glfiltermodes within 0 to 5.
    if (gltexfiltermode < 0) gltexfiltermode = 0;
    if (gltexfiltermode > 5) gltexfiltermode = 5;
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glfiltermodes[gltexfiltermode].mag);
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glfiltermodes[gltexfiltermode].min);
    if (glinfo.maxanisotropy > 1.0f) {
        // Anything below 1 or above the driver's limit becomes that limit: with a limit of 16,
        // both 0 and 32 turn into 16.
        if (glanisotropy < 1 || glanisotropy > (int32_t)glinfo.maxanisotropy) glanisotropy = (int32_t)glinfo.maxanisotropy;
        bglTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, (float)glanisotropy);
    }
    // GL_CLAMP lets linear filtering mix in the border colour, so it serves only where
    // clamp-to-edge is not available.
    const GLint wrap = !clamped ? GL_REPEAT : glinfo.clamptoedge ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

static void pt_load_applyparameters(const TextureHeadRec *pth)
{
    // Filter and wrap settings are kept per GL texture, so each layer is bound in turn. Empty
    // slots are normal, and the last layer bound stays bound on return.
    for (GLTextureRec *layer : pth->pic) {
        if (!layer || !layer->glpic) continue;
        bglBindTexture(GL_TEXTURE_2D, layer->glpic);
        pt_applytexparams(pth->flags & PTH_CLAMPED);
    }
}

// Follows ofb to the head that stands in for this one, or returns the head itself if it has no
// link. The links must not form a loop, or the walk would not end.
static TextureHeadRec *pt_chainend(TextureHeadRec *pth)
{
    while (pth && pth->ofb) pth = pth->ofb;
    return pth;
}

static TextureHeadRec *pt_findhash(int32_t picnum, int32_t palnum, int32_t flags, int32_t create)
{
    // Hashing by picnum alone puts all palettes and kinds of a tile into one chain, which lets an
    // iterator that matches on picnum stay within a single bucket. Within the chain, only the low
    // three flag bits belong to the key.
    const int32_t i = picnum & (PTHASHHEADSIZE - 1);
    for (TextureHeadRec *pth = pthashhead[i]; pth; pth = pth->next)
        if (pth->picnum == picnum && pth->palnum == palnum && (pth->flags & 7) == (flags & 7)) return pt_chainend(pth);
    if (!create) return nullptr;

    hicreplctyp *repldef = (flags & PTH_HIGHTILE) ? hicfindsubst(picnum, palnum, flags & PTH_SKYBOX) : nullptr;
    TextureHeadRec *pth = (TextureHeadRec *)std::calloc(1, sizeof(TextureHeadRec));
    if (!pth) return nullptr;
    pth->picnum = picnum;
    pth->palnum = palnum;
    pth->flags = (uint16_t)(flags & 7);
    pth->repldef = repldef;
    pth->scalex = pth->scaley = 1.0f;
    pth->next = pthashhead[i];
    pthashhead[i] = pth;

    if (repldef && repldef->palnum != palnum) {
        // The table fell back to palette 0: that palette's own texture, unless effects make it differ.
        if (hictinting[palnum].f & HICEFFECTMASK) return pth;
        // Without effects both palettes would show the same pixels, so this head only links to the
        // other one. If that head cannot be had, ofb stays null and this head is returned itself.
        pth->ofb = pt_findhash(picnum, repldef->palnum, flags, create);
        return pt_chainend(pth);
    }
    if ((flags & PTH_HIGHTILE) && !repldef) {
        if (flags & PTH_SKYBOX) return nullptr;
        // Clearing PTH_HIGHTILE makes this an art lookup, for which no replacement is searched, so
        // the recursion goes one step deep.
        pth->ofb = pt_findhash(picnum, palnum, flags & ~PTH_HIGHTILE, create);
        return pt_chainend(pth);
    }
    return pth;
}

static bool pt_load(TextureHeadRec *pth);

static bool pt_load_art(TextureHeadRec *pth)
{
    const int32_t picnum = pth->picnum;
    int32_t tsizx = tilesizx[picnum], tsizy = tilesizy[picnum];
    int32_t sizx, sizy;
    if (!glinfo.texnpot) {
        sizx = pow2at(tsizx);
        sizy = pow2at(tsizy);
    } else if (tsizx <= 0 || tsizy <= 0) {
        sizx = sizy = 1;
    } else {
        sizx = tsizx;
        sizy = tsizy;
    }
    // Art is brought in on demand. If the pointer is still null afterwards, the placeholder below
    // is used instead of failing.
    if (!waloff[picnum]) loadtile((int16_t)picnum);
    const uint8_t *tile = (const uint8_t *)waloff[picnum];
    if (!tile || tsizx <= 0 || tsizy <= 0) {
        // No pixels: a single almost transparent black texel.
        tile = nullptr;
        sizx = sizy = tsizx = tsizy = 1;
    }

    const size_t npix = (size_t)sizx * (size_t)sizy;
    uint8_t *pic = (uint8_t *)std::calloc(npix, 4);
    // Zeroed, so texels that do not glow remain fully transparent in this layer.
    uint8_t *glow = (uint8_t *)std::calloc(npix, 4);
    if (!pic || !glow) {
        std::free(pic);
        std::free(glow);
        return false;
    }

    int32_t hasalpha = 0;
    bool hasglow = false;
    if (!tile) {
        pic[3] = 1;
        hasalpha = 1;
    } else {
        const int32_t clamped = pth->flags & PTH_CLAMPED;
        const int32_t palnum = palookup[pth->palnum] ? pth->palnum : 0;
        const uint8_t *remap = palookup[palnum];
        const uint8_t *curve = brightnesscurve();
        for (int32_t y = 0; y < sizy; y++) {
            for (int32_t x = 0; x < sizx; x++) {
                uint8_t *p = &pic[((size_t)y * sizx + x) * 4];
                int32_t sx = x, sy = y;
                if (sx >= tsizx || sy >= tsizy) {
                    if (clamped) {
                        hasalpha = 1; // transparent black beyond the tile, kept so by an alpha channel
                        continue;
                    }
                    // The padded side is less than twice the tile's, so one subtraction is enough
                    // to wrap.
                    if (sx >= tsizx) sx -= tsizx;
                    if (sy >= tsizy) sy -= tsizy;
                }
                // Art is stored column by column: x 2, y 3 in a tile 64 high lies at 3 + 2 * 64 =
                // 131.
                const int32_t c = tile[sy + (size_t)sx * tsizy];
                int32_t ci = 255;
                // Index 255 is the transparent one. It keeps alpha 0 and takes the colour of entry
                // 255, which ptm_fixtransparency may replace during the upload.
                if (c == 255) {
                    hasalpha = 1;
                } else {
                    ci = remap ? remap[c] : c;
                    p[3] = 255;
                }
                // Red goes first here, unlike in picture files, which is why both layers are
                // uploaded as GL_RGBA without a swap.
                p[0] = curve[curpalette[ci].r];
                p[1] = curve[curpalette[ci].g];
                p[2] = curve[curpalette[ci].b];
                // The remapped index decides, not the stored one, so a palette can move a colour
                // into or out of the glowing range. With a threshold of 240, a texel of 10
                // remapped to 245 glows.
                if (c != 255 && ci < 255 && ci >= tessareltexfullbright) {
                    std::memcpy(&glow[((size_t)y * sizx + x) * 4], p, 4);
                    hasglow = true;
                }
            }
        }
    }

    pth->scalex = pth->scaley = 1.0f;
    // These flags must be set before the upload, which reads them: art is sent uncompressed and
    // ignores the detail setting.
    pth->flags = (uint16_t)((pth->flags & ~(PTH_SKYBOX | PTH_HASALPHA)) | PTH_NOCOMPRESS | PTH_NOMIPLEVEL);

    bool ok = true;
    for (int32_t layer = 0; layer < 2 && ok; layer++) {
        if (layer == 1 && !hasglow) {
            // A glow layer the picture no longer has: its texture goes now, not with the record.
            if (pth->pic[1] && pth->pic[1]->glpic && bglDeleteTextures) bglDeleteTextures(1, &pth->pic[1]->glpic);
            // The table still holds the record, so its name must read 0 for a later load to
            // generate a new texture.
            if (pth->pic[1]) pth->pic[1]->glpic = 0;
            pth->pic[1] = nullptr;
            break;
        }
        uint8_t id[16];
        ptm_artid(id, pth->flags & PTH_CLAMPED, pth->palnum, picnum, layer);
        GLTextureRec *ptm = PTM_GetHead(id);
        pth->pic[layer] = ptm;
        if (!ptm) {
            ok = layer == 1; // a glow layer that cannot be had is only left out
            break;
        }
        ptm->tsizx = tsizx;
        ptm->tsizy = tsizy;
        ptm->sizx = sizx;
        ptm->sizy = sizy;
        // The glow layer needs alpha whatever the picture has, since most of its meaning is where
        // it is transparent. No record is passed, so art does not enter the cache.
        PTMUploadImage img = {layer ? glow : pic, sizx, sizy, tsizx, tsizy, GL_RGBA, layer ? 1 : hasalpha};
        ptm_uploadtexture(ptm, pth->flags, &img, nullptr);
    }
    std::free(pic);
    std::free(glow);
    if (!ok) return false;
    pt_load_applyparameters(pth);
    return true;
}

static bool pt_load_hightile(TextureHeadRec *pth)
{
    const hicreplctyp *repldef = pth->repldef;
    const bool skybox = (pth->flags & PTH_SKYBOX) != 0;
    // A skybox can be switched off in the entry itself or in its face list; either one is enough
    // to fall back.
    bool usable = repldef && !repldef->ignore && (!skybox || (repldef->skybox && !repldef->skybox->ignore));
    bool ok = false;
    if (usable) {
        // This must be computed as in ptm_calculateid, otherwise the id would stand for a texture
        // with different colours.
        const int32_t effects = pth->palnum != repldef->palnum ? hictinting[pth->palnum].f & HICEFFECTMASK : 0;
        pth->flags &= (uint16_t)~(PTH_HASALPHA | PTH_NOCOMPRESS);
        // Settled before the load, because the flag decides both whether the cache is consulted
        // and which format is uploaded.
        if (repldef->flags & HICR_NOCOMPRESS) pth->flags |= PTH_NOCOMPRESS;
        const int32_t faces = skybox ? 6 : 1;
        int32_t loaded = 0;
        bool base = false;
        for (int32_t j = 0; j < faces; j++) {
            const char *fn = skybox ? repldef->skybox->face[j] : repldef->filename;
            if (!fn) continue;
            // This value stands if the name is too long to be tried at all.
            int32_t err = -6;
            if (std::strlen(fn) < CACHENAMELEN) {
                uint8_t id[16];
                ptm_calculateid(pth, fn, id);
                pth->pic[j] = PTM_GetHead(id);
                // An equal id means the same file, clamping and effects, so a texture already
                // present in the record is taken without reading the file again.
                if (!pth->pic[j]) err = -2;
                else if (pth->pic[j]->glpic && !(pth->pic[j]->flags & PTH_DIRTY)) err = 0; // made for another head
                else err = PTM_LoadTextureFile(fn, pth->pic[j], pth->flags, effects);
            }
            if (err == 0) {
                loaded++;
                if (j == 0) {
                    base = true;
                    const GLTextureRec *p = pth->pic[0];
                    const int32_t tw = tilesizx[pth->picnum], th = tilesizy[pth->picnum];
                    if (skybox) {
                        // Faces are measured against a side of 64, so a 512 pixel face gives a
                        // scale of 8.
                        pth->scalex = (float)p->tsizx / 64.0f;
                        pth->scaley = (float)p->tsizy / 64.0f;
                    } else {
                        // The scale is picture pixels per tile pixel: a 256 wide picture for a 64
                        // wide tile gives 4. A tile without size gets 1 instead of a division by
                        // zero.
                        pth->scalex = tw > 0 ? (float)p->tsizx / (float)tw : 1.0f;
                        pth->scaley = th > 0 ? (float)p->tsizy / (float)th : 1.0f;
                    }
                }
            } else {
                // An empty record must not stay in the slot, as it has no texture to bind. A
                // record that still has an older texture is kept.
                if (pth->pic[j] && !pth->pic[j]->glpic) pth->pic[j] = nullptr;
                if (tessareltexverbosity > 0)
                    initprintf("TessarelTex: %s (pic %d pal %d) %s\n", fn, pth->picnum, pth->palnum,
                               PTM_GetLoadTextureFileErrorString(err));
            }
        }
        pt_load_applyparameters(pth);
        // A skybox is accepted only with all six faces; a plain picture needs just its one file.
        ok = skybox ? loaded == 6 : base;
    }
    if (ok) return true;

    // No usable replacement: the tile's own art stands in, for good.
    pth->ofb = pt_findhash(pth->picnum, pth->palnum, pth->flags & (PTH_CLAMPED | PTH_SKYBOX), 1);
    // A head linked to itself would keep pt_chainend running forever.
    if (!pth->ofb || pth->ofb == pth) {
        pth->ofb = nullptr;
        return false;
    }
    // Since ofb is now set, later lookups end at the substitute and the failed picture is not
    // tried again on each request.
    return pt_load(pth->ofb);
}

static bool pt_load(TextureHeadRec *pth)
{
    // Slot 0 alone decides whether the head counts as loaded, which keeps repeated requests cheap.
    // PTH_DIRTY forces a reload into the same record.
    if (pth->pic[0] && pth->pic[0]->glpic && !(pth->pic[0]->flags & PTH_DIRTY)) return true;
    if (!(pth->flags & PTH_HIGHTILE)) return pt_load_art(pth);
    return pt_load_hightile(pth);
}

TextureHeadRec *PT_GetHead(int32_t picnum, int32_t palnum, int32_t flags, int32_t peek)
{
    if (picnum < 0 || picnum >= MAXTILES || palnum < 0 || palnum >= 256) return nullptr;
    if (!bglBindTexture) return nullptr; // no OpenGL: nothing can be made
    // Done before the lookup, so palettes without a table share palette 0's heads instead of
    // getting their own.
    if (!palookup[palnum]) palnum = 0;
    // Peeking only prevents a new head from being made; one that is found is still loaded if
    // necessary.
    TextureHeadRec *pth = pt_findhash(picnum, palnum, flags, !peek);
    if (!pth || !pt_load(pth)) return nullptr;
    // Loading may have just added a link to a substitute, so the chain is followed once more.
    pth = pt_chainend(pth);
    // A palette that borrowed palette 0's replacement picture, which then failed to load, ends at palette 0's
    // art: its own art is the right stand-in.
    if (!(pth->flags & PTH_HIGHTILE) && pth->palnum != palnum) {
        TextureHeadRec *art = pt_findhash(picnum, palnum, flags & PTH_CLAMPED, 1);
        // If the palette's own art cannot be loaded either, the palette 0 head found above is
        // returned after all.
        if (art && pt_load(art)) return pt_chainend(art);
    }
    return pth;
}

// ---------------------------------------------------------------------------------------------------------------
// Iterators

static bool ptiter_matches(const TextureIterRec *it, const TextureHeadRec *pth)
{
    // A field whose bit is missing from match is not compared, so a match of 0 accepts every head.
    // Bits of flagsvalue outside flagsmask would make the flag test fail for all heads.
    if ((it->match & PTITER_PICNUM) && pth->picnum != it->picnum) return false;
    if ((it->match & PTITER_PALNUM) && pth->palnum != it->palnum) return false;
    if ((it->match & PTITER_FLAGS) && (pth->flags & it->flagsmask) != it->flagsvalue) return false;
    return true;
}

static void ptiter_seekforward(TextureIterRec *it)
{
    for (;;) {
        // Moves to later buckets when a chain runs out. With a picnum match the search stops after
        // one bucket, as a tile's heads are all in there.
        while (!it->pth) {
            if ((it->match & PTITER_PICNUM) || it->i >= PTHASHHEADSIZE - 1) return;
            it->pth = pthashhead[++it->i];
        }
        if (ptiter_matches(it, it->pth)) return;
        it->pth = it->pth->next;
    }
}

TextureIterRec *PTIterNewMatch(int32_t match, int32_t picnum, int32_t palnum, uint16_t flagsmask, uint16_t flagsvalue)
{
    TextureIterRec *it = (TextureIterRec *)std::calloc(1, sizeof(TextureIterRec));
    if (!it) return nullptr;
    it->match = match;
    it->picnum = picnum;
    it->palnum = palnum;
    it->flagsmask = flagsmask;
    it->flagsvalue = flagsvalue;
    it->i = (match & PTITER_PICNUM) ? picnum & (PTHASHHEADSIZE - 1) : 0;
    it->pth = pthashhead[it->i];
    // The iterator holds its next result in advance, so it has to be placed on the first match
    // now.
    ptiter_seekforward(it);
    return it;
}

TextureIterRec *PTIterNew(void) { return PTIterNewMatch(0, 0, 0, 0, 0); }

TextureHeadRec *PTIterNext(TextureIterRec *it)
{
    if (!it || !it->pth) return nullptr;
    TextureHeadRec *pth = it->pth;
    // The iterator steps on before the head is returned. It keeps a pointer into the table between
    // calls, so it must not be used after a PTClear.
    it->pth = pth->next;
    ptiter_seekforward(it);
    return pth;
}

void PTIterFree(TextureIterRec *it) { std::free(it); }

// ---------------------------------------------------------------------------------------------------------------
// Reset, clear and priming

static void pt_deletetextures(TextureHeadRec *pth)
{
    for (GLTextureRec *layer : pth->pic) {
        if (!layer || !layer->glpic) continue;
        if (bglDeleteTextures) bglDeleteTextures(1, &layer->glpic);
        // Records can be shared, so the name is zeroed for all users at once: another head sees 0
        // and reloads instead of binding a deleted texture.
        layer->glpic = 0;
    }
}

// Every texture the manager made goes, also those of records no head points at any more (a glow layer a
// reloaded picture dropped) and model skins.
void PTReset(void)
{
    // Heads and records themselves stay allocated and linked. The next pt_load finds glpic 0 and
    // fills the same records again.
    for (TextureHeadRec *pth : pthashhead)
        for (; pth; pth = pth->next) pt_deletetextures(pth);
    for (GLTextureRec *t : ptmhashhead)
        for (; t; t = t->next)
            if (t->glpic) {
                if (bglDeleteTextures) bglDeleteTextures(1, &t->glpic);
                t->glpic = 0;
            }
}

void PTClear(void)
{
    // The models' skin slots point at texture records freed below: they let go of them first.
    mdforgetskins();
    // The GL textures must go while heads and records are both intact, because PTReset reaches the
    // records through the heads.
    PTReset();
    for (TextureHeadRec *&head : pthashhead) {
        while (head) {
            TextureHeadRec *next = head->next;
            std::free(head);
            head = next;
        }
    }
    for (GLTextureRec *&head : ptmhashhead) {
        while (head) {
            GLTextureRec *next = head->next;
            if (head->glpic && bglDeleteTextures) bglDeleteTextures(1, &head->glpic);
            std::free(head);
            head = next;
        }
    }
}

void PTBeginPriming(void)
{
    // Starts a new round and has to come before the first PTMarkPrime. Counts left from the last
    // round would keep unwanted textures alive.
    for (TextureHeadRec *pth : pthashhead)
        for (; pth; pth = pth->next) pth->primecnt = 0;
    primecnt = primedone = primepos = 0;
}

void PTMarkPrime(int32_t picnum, int32_t palnum, uint16_t flags)
{
    if (picnum < 0 || picnum >= MAXTILES || palnum < 0 || palnum >= 256) return;
    // This may create the head but does not load it. The mark lands on the end of the ofb chain,
    // so palettes that share a head are counted together.
    TextureHeadRec *pth = pt_findhash(picnum, palnum, flags, 1);
    if (!pth) return;
    // The total counts distinct heads, the head's own field counts marks: marking one tile three
    // times adds 1 to the total and 3 to the head.
    if (pth->primecnt == 0) primecnt++;
    pth->primecnt++;
}

int32_t PTDoPrime(int32_t *done, int32_t *total)
{
    // The first call drops the textures of unmarked heads before anything new is loaded, which
    // frees room. A marked head that shared such a texture makes it again when its bucket comes
    // up.
    if (primepos == 0) {
        for (TextureHeadRec *pth : pthashhead)
            for (; pth; pth = pth->next)
                if (pth->primecnt == 0) pt_deletetextures(pth);
    }
    if (primepos < PTHASHHEADSIZE) {
        // Only one bucket is handled per call, so the caller can show progress in between. Loading
        // may put substitute heads at the front of this chain, which does not disturb the walk,
        // since it continues behind them.
        for (TextureHeadRec *pth = pthashhead[primepos]; pth; pth = pth->next) {
            if (pth->primecnt <= 0) continue;
            // Attempts are counted whether or not the load works, so a failed picture does not
            // hold back the progress figure.
            primedone++;
            pt_load(pth);
        }
        primepos++;
    }
    if (done) *done = primedone;
    if (total) *total = primecnt;
    // Nonzero asks for another call. After the last bucket further calls load nothing and return 0
    // until PTBeginPriming resets the position.
    return primepos < PTHASHHEADSIZE;
}
