// Voxel models of the polygonal renderer: VOX, KVX and KV6 files meshed into merged quads over one colour atlas,
// their per-palette textures and their drawing.
#include "mdsprite.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "engine.h"
#include "glvorlen.h"
#include "hightile.h"
#include "renderpriv.h"
#include "tessarel.h"
#include "tiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <utility>
#include <vector>

// ---- Working data of one load --------------------------------------------------------------------

namespace {

// Chains link by position in the vector rather than by pointer, so they survive its growth.
struct voxcol {
    int32_t key;
    uint32_t col;
    int32_t next;
};

// The solid bitmap, the surface colours and, while meshing, the atlas layout of one load.
struct voxwork {
    int32_t xs = 0, ys = 0, zs = 0;
    std::vector<uint64_t> solid;  // bit x × (ys × zs) + y × zs + z
    std::vector<int32_t> bucket;  // head of each hash chain, -1 none
    std::vector<voxcol> cols;
    // Bucket count less one, used as a bit mask for the hash.
    int32_t mask = 0;
    float xpiv = 0, ypiv = 0, zpiv = 0;
    // 1 when the top byte of a colour is a palette index that gloadtex can remap, 0 for the plain
    // colours of KV6.
    int32_t is8bit = 1;
    uint32_t pal[256] = {};       // the file's palette as atlas colours (palette files)

    // The bucket count must be a power of two for mask to work. The bitmap is rounded up to whole
    // 64-bit words: 3 × 3 × 3 = 27 voxels take one.
    void setup(int32_t x, int32_t y, int32_t z, int32_t buckets)
    {
        xs = x, ys = y, zs = z;
        solid.assign(((size_t)x * y * z + 63) / 64, 0);
        bucket.assign((size_t)buckets, -1);
        mask = buckets - 1;
        cols.reserve(4096);
    }
    bool issolid(int32_t x, int32_t y, int32_t z) const
    {
        // Outside the grid counts as empty, so faces on the boundary of the model show and callers
        // may ask about a neighbour without checking it first.
        if (x < 0 || y < 0 || z < 0 || x >= xs || y >= ys || z >= zs) return false;
        // z varies fastest, so a column along z is one unbroken run of bits; setzrange1 depends on
        // that.
        const size_t i = ((size_t)x * ys + y) * zs + z;
        return (solid[i >> 6] >> (i & 63)) & 1;
    }
    uint32_t colourof(int32_t key) const
    {
        // Must use the same hash as putvox. A solid voxel with no recorded colour, such as one
        // filled in between slabs, comes out mid-grey.
        for (int32_t i = bucket[((uint32_t)key * 214013u) & (uint32_t)mask]; i >= 0; i = cols[i].next)
            if (cols[i].key == key) return cols[i].col;
        return 0x808080;
    }
};

// Marks the bits from index i0 up to, not including, i1.
void setzrange1(std::vector<uint64_t> &bits, int64_t i0, int64_t i1)
{
    // An empty or reversed range marks nothing, so callers need not check that a gap exists.
    for (int64_t i = i0; i < i1; i++) bits[(size_t)i >> 6] |= 1ULL << (i & 63);
}

// Records the colour of a surface voxel (the last record of a voxel wins).
void putvox(voxwork &w, int32_t x, int32_t y, int32_t z, uint32_t col)
{
    // With sides of at most 256 the largest key is 2^24 - 1, well inside an int32_t. meshvox
    // builds the same key to look the colour up.
    const int32_t key = (x * w.ys + y) * w.zs + z;
    // This refers into bucket, not cols, so it stays valid when push_back moves the colours.
    int32_t &head = w.bucket[((uint32_t)key * 214013u) & (uint32_t)w.mask];
    for (int32_t i = head; i >= 0; i = w.cols[i].next)
        if (w.cols[i].key == key) {
            w.cols[i].col = col;
            return;
        }
    w.cols.push_back({key, col, head});
    head = (int32_t)w.cols.size() - 1;
}

int32_t pow2atleast(int64_t v, int32_t least)
{
    // The starting value must itself be a power of two for the result to be one: 5000 with a least
    // of 4096 gives 8192. Doubling stops at 2^30, short of overflow.
    int32_t p = least;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

int32_t rd32(const uint8_t *p) { return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24); }
uint16_t rd16(const uint8_t *p) { return (uint16_t)(p[0] | p[1] << 8); }
float rdf(const uint8_t *p)
{
    uint32_t u = (uint32_t)rd32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The 768-byte palette at the file's end as atlas colours: index on top, each 6-bit component × 4 below.
void readpalette(voxwork &w, const uint8_t *p)
{
    for (int32_t i = 0; i < 256; i++) {
        // Limiting a component to 63 keeps the product at 252 or less, so it cannot spill into the
        // neighbouring byte of the packed colour.
        const uint32_t r = std::min<uint32_t>(p[i * 3], 63) * 4, g = std::min<uint32_t>(p[i * 3 + 1], 63) * 4,
                       b = std::min<uint32_t>(p[i * 3 + 2], 63) * 4;
        w.pal[i] = (uint32_t)i << 24 | r << 16 | g << 8 | b;
    }
}

// The limit keeps voxel counts and keys within 32 bits, and lets lattice corners, which reach 256,
// fit the 16-bit vertex fields.
bool sideok(int32_t s) { return s >= 1 && s <= 256; }

// ---- Readers -------------------------------------------------------------------------------------

const char *loadvox(voxwork &w, const uint8_t *buf, int64_t len)
{
    if (len < 12 + 768) return "file too short";
    const int32_t xs = rd32(buf), ys = rd32(buf + 4), zs = rd32(buf + 8);
    if (!sideok(xs) || !sideok(ys) || !sideok(zs)) return "a side outside 1..256";
    const int64_t n = (int64_t)xs * ys * zs;
    if (12 + n + 768 > len) return "voxels past the end of the file";
    w.setup(xs, ys, zs, 8192);
    readpalette(w, buf + len - 768);
    w.xpiv = xs * 0.5f, w.ypiv = ys * 0.5f, w.zpiv = zs * 0.5f;
    const uint8_t *v = buf + 12;
    // The whole bitmap is filled before the next pass, which asks about neighbours that come later
    // in the file. Value 255 is empty space, and the file's order matches the bit order.
    for (int64_t i = 0; i < n; i++)
        if (v[i] != 255) w.solid[(size_t)i >> 6] |= 1ULL << (i & 63);
    for (int32_t x = 0; x < xs; x++)
        for (int32_t y = 0; y < ys; y++)
            for (int32_t z = 0; z < zs; z++) {
                const uint8_t c = v[((int64_t)x * ys + y) * zs + z];
                if (c == 255) continue;
                // A voxel surrounded on all six sides inside the grid is never seen.
                if (x > 0 && y > 0 && z > 0 && x < xs - 1 && y < ys - 1 && z < zs - 1 && w.issolid(x - 1, y, z) &&
                    w.issolid(x + 1, y, z) && w.issolid(x, y - 1, z) && w.issolid(x, y + 1, z) && w.issolid(x, y, z - 1) &&
                    w.issolid(x, y, z + 1))
                    continue;
                putvox(w, x, y, z, w.pal[c]);
            }
    return nullptr;
}

const char *loadkvx(voxwork &w, const uint8_t *buf, int64_t len)
{
    if (len < 28 + 768) return "file too short";
    // The count leaves out its own four bytes, hence 4 + numbytes for the end of the level.
    // Anything between that and the palette is ignored.
    const int64_t numbytes = rd32(buf);
    const int32_t xs = rd32(buf + 4), ys = rd32(buf + 8), zs = rd32(buf + 12);
    if (!sideok(xs) || !sideok(ys) || !sideok(zs)) return "a side outside 1..256";
    if (numbytes < 24 || 4 + numbytes > len - 768) return "first level past the end of the file";
    // The table of xs + 1 integers is stepped over; the 16-bit column offsets follow it. For a 32
    // × 32 base, xyofs is 28 + 132 = 160 and coldata is 160 + 2 × 32 × 33 = 2272.
    const int64_t xyofs = 28 + 4 * ((int64_t)xs + 1), coldata = xyofs + 2 * (int64_t)xs * (ys + 1);
    const int64_t levelend = 4 + numbytes;
    if (coldata > levelend) return "column table past the end of the level";
    w.setup(xs, ys, zs, pow2atleast(numbytes / 2, 4096));
    readpalette(w, buf + len - 768);
    // The pivot is stored in 256ths of a voxel: 4096 means 16.
    w.xpiv = rd32(buf + 16) / 256.0f, w.ypiv = rd32(buf + 20) / 256.0f, w.zpiv = rd32(buf + 24) / 256.0f;
    int64_t at = coldata;
    for (int32_t x = 0; x < xs; x++) {
        const uint8_t *offs = buf + xyofs + 2 * (int64_t)x * (ys + 1);
        for (int32_t y = 0; y < ys; y++) {
            // Just the differences between neighbouring offsets are used, as column lengths. The
            // columns themselves are read one after another from coldata.
            const int32_t collen = (int32_t)rd16(offs + 2 * (y + 1)) - (int32_t)rd16(offs + 2 * y);
            if (collen < 0 || at + collen > levelend) return "a column past the end of the level";
            const int64_t base = ((int64_t)x * ys + y) * zs, colend = at + collen;
            int32_t prevend = 0;
            while (at < colend) {
                if (at + 3 > colend) return "a slab past the end of its column";
                const int32_t top = buf[at], n = buf[at + 1], vis = buf[at + 2];
                // Keeps the run inside its own column; past zs the bits would belong to the next
                // one.
                if (top + n > zs) return "a slab below the grid";
                if (at + 3 + n > colend) return "a slab past the end of its column";
                setzrange1(w.solid, base + top, base + top + n);
                // A clear bit 0x10 means the space above the slab is hidden inside the model, so
                // it is made solid and yields no faces. If one slab ends at 5 and the next starts
                // at 9 with the bit clear, 5 to 8 are filled.
                if (!(vis & 0x10)) setzrange1(w.solid, base + prevend, base + top);
                for (int32_t k = 0; k < n; k++) putvox(w, x, y, top + k, w.pal[buf[at + 3 + k]]);
                prevend = top + n;
                // Even a slab of no voxels moves on by its three header bytes, so the loop ends.
                at += 3 + n;
            }
        }
    }
    return nullptr;
}

const char *loadkv6(voxwork &w, const uint8_t *buf, int64_t len)
{
    if (len < 32) return "file too short";
    if (std::memcmp(buf, "Kvxl", 4)) return "not a KV6 file";
    const int32_t xs = rd32(buf + 4), ys = rd32(buf + 8), zs = rd32(buf + 12);
    if (!sideok(xs) || !sideok(ys) || !sideok(zs)) return "a side outside 1..256";
    const float xp = rdf(buf + 16), yp = rdf(buf + 20), zp = rdf(buf + 24);
    // An infinite or undefined pivot would carry into every vertex that voxdraw computes.
    if (!std::isfinite(xp) || !std::isfinite(yp) || !std::isfinite(zp)) return "pivot not a number";
    const int64_t numvox = rd32(buf + 28);
    if (numvox < 0) return "bad voxel count";
    // The header takes 32 bytes, each voxel 8, and one integer per x is stepped over before the
    // 16-bit column counts.
    const int64_t counts = 32 + 8 * numvox + 4 * (int64_t)xs;
    if (counts + 2 * (int64_t)xs * ys > len) return "voxels past the end of the file";
    int64_t total = 0;
    for (int64_t i = 0; i < (int64_t)xs * ys; i++) total += rd16(buf + counts + 2 * i);
    // Equal totals guarantee that v, moved on once per counted voxel, stays inside the voxel
    // array.
    if (total != numvox) return "column counts do not add up to the voxel count";
    w.setup(xs, ys, zs, pow2atleast(numvox, 4096));
    w.is8bit = 0;
    w.xpiv = xp, w.ypiv = yp, w.zpiv = zp;
    const uint8_t *v = buf + 32;
    for (int32_t x = 0; x < xs; x++)
        for (int32_t y = 0; y < ys; y++) {
            const int32_t n = rd16(buf + counts + 2 * ((int64_t)x * ys + y));
            const int64_t base = ((int64_t)x * ys + y) * zs;
            int32_t prevz = -1;
            for (int32_t k = 0; k < n; k++, v += 8) {
                const int32_t z = rd16(v + 4), vis = v[6];
                if (z >= zs) return "a voxel below the grid";
                setzrange1(w.solid, base + z, base + z + 1);
                // The gap rule of the KVX slabs, but applied between two voxels of a column; above
                // the first voxel nothing is filled.
                if (!(vis & 0x10) && prevz >= 0) setzrange1(w.solid, base + prevz + 1, base + z);
                putvox(w, x, y, z, (uint32_t)rd32(v) & 0xffffff);
                prevz = z;
            }
        }
    return nullptr;
}

// ---- Meshing -------------------------------------------------------------------------------------

// A merged rectangle of faces: rows r0..r1 and run positions s..e (ends exclusive) of one slice.
struct facerect {
    int32_t face, slice, r0, r1, s, e;
};

// Every face direction in order -y, +y, +z, -z, +x, -x, each slice greedily merged into rectangles: a run
// continues an open rectangle only when it starts and ends exactly where that rectangle does.
template <class F> void facesweep(const voxwork &w, F &&emit)
{
    // openstart[e] holds the start of the open rectangle whose runs end at e, or -1, and
    // openrow[e] its first row. Runs within a row do not overlap, so no two share an end, and the
    // end alone can serve as the index.
    std::vector<int32_t> openstart, openrow, runstart;
    for (int32_t face = 0; face < 6; face++) {
        // Slice axis, row axis and run axis: 0 x, 1 y, 2 z.
        const int32_t sa = face < 2 ? 1 : face < 4 ? 2 : 0;
        const int32_t ra = face < 4 ? 0 : 1;
        const int32_t na = face == 2 || face == 3 ? 1 : 2;
        // The side of the slice that the face looks towards. A face shows where a voxel is solid
        // and its neighbour on this side is not.
        const int32_t dir = (face == 1 || face == 2 || face == 4) ? 1 : -1;
        const int32_t size[3] = {w.xs, w.ys, w.zs};
        const int32_t nrows = size[ra], nrun = size[na];
        // One place more than the run axis has cells, because ends are exclusive and a run may end
        // at nrun itself.
        openstart.assign((size_t)nrun + 1, -1);
        openrow.assign((size_t)nrun + 1, 0);
        runstart.assign((size_t)nrun + 1, -1);
        for (int32_t sl = 0; sl < size[sa]; sl++) {
            // The extra row past the last holds no runs, so it closes whatever is still open, and
            // the next slice starts with none.
            for (int32_t r = 0; r <= nrows; r++) {
                std::fill(runstart.begin(), runstart.end(), -1);
                if (r < nrows) {
                    int32_t start = -1;
                    // The extra step past the last cell closes a run that reaches the edge of the
                    // grid.
                    for (int32_t c = 0; c <= nrun; c++) {
                        bool showing = false;
                        if (c < nrun) {
                            int32_t p[3];
                            p[sa] = sl, p[ra] = r, p[na] = c;
                            if (w.issolid(p[0], p[1], p[2])) {
                                p[sa] += dir;
                                showing = !w.issolid(p[0], p[1], p[2]);
                            }
                        }
                        if (showing && start < 0) start = c;
                        if (!showing && start >= 0) {
                            runstart[c] = start;
                            start = -1;
                        }
                    }
                }
                // If rows 0 and 1 hold the run 2..5 and row 2 holds 2..6, then row 2 emits rows
                // 0..2 with run 2..5 and opens a new rectangle at end 6. Closing comes before
                // opening, since both may use the same e.
                for (int32_t e = 0; e <= nrun; e++) {
                    const bool continues = openstart[e] >= 0 && runstart[e] == openstart[e];
                    if (openstart[e] >= 0 && !continues) {
                        emit(facerect{face, sl, openrow[e], r, openstart[e], e});
                        openstart[e] = -1;
                    }
                    if (runstart[e] >= 0 && !continues) {
                        openstart[e] = runstart[e];
                        openrow[e] = r;
                    }
                }
            }
        }
    }
}

// The four lattice corners of a rectangle, in drawing order.
void rectcorners(const facerect &q, int32_t c[4][3])
{
    const int32_t r0 = q.r0, r1 = q.r1, s = q.s, e = q.e, l = q.slice;
    auto set = [&](int32_t i, int32_t x, int32_t y, int32_t z) { c[i][0] = x, c[i][1] = y, c[i][2] = z; };
    // Faces looking in a positive direction lie on the far side of their slice, at l + 1. The
    // corner order winds the same way for all six directions as seen from outside, which the
    // culling in voxdraw relies on, and corners 1 and 3 are both neighbours of corner 0, as
    // meshvox expects.
    switch (q.face) {
    case 0: set(0, r1, l, s), set(1, r0, l, s), set(2, r0, l, e), set(3, r1, l, e); break;
    case 1: set(0, r0, l + 1, s), set(1, r1, l + 1, s), set(2, r1, l + 1, e), set(3, r0, l + 1, e); break;
    case 2: set(0, r0, e, l + 1), set(1, r1, e, l + 1), set(2, r1, s, l + 1), set(3, r0, s, l + 1); break;
    case 3: set(0, r0, s, l), set(1, r1, s, l), set(2, r1, e, l), set(3, r0, e, l); break;
    case 4: set(0, l + 1, r1, s), set(1, l + 1, r0, s), set(2, l + 1, r0, e), set(3, l + 1, r1, e); break;
    default: set(0, l, r0, s), set(1, l, r1, s), set(2, l, r1, e), set(3, l, r0, e); break;
    }
}

// A small generator of its own, seeded afresh for every load, so that the layout repeats and the game's random
// numbers are left alone.
struct layoutrand {
    uint32_t s;
    uint32_t next()
    {
        // Unsigned arithmetic wraps by definition. The result has 15 bits, 0 to 32767, which is
        // why layout shifts its products right by 15.
        s = s * 1103515245u + 12345u;
        return (s >> 16) & 32767;
    }
};

struct atlas {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> used;  // placement bitmap, one byte per texel
    bool isrectfree(int32_t x0, int32_t y0, int32_t rw, int32_t rh) const
    {
        // There is no bounds check here; the caller must keep the rectangle inside the atlas.
        for (int32_t y = y0; y < y0 + rh; y++)
            for (int32_t x = x0; x < x0 + rw; x++)
                if (used[(size_t)y * w + x]) return false;
        return true;
    }
    void mark(int32_t x0, int32_t y0, int32_t rw, int32_t rh)
    {
        for (int32_t y = y0; y < y0 + rh; y++) std::memset(&used[(size_t)y * w + x0], 1, (size_t)rw);
    }
    void grow()
    {
        // Doubles the shorter side, or the width when they are equal: 32 × 32, 64 × 32, 64 × 64.
        // The bitmap is not resized here; layout assigns it anew for each attempt.
        if (h < w) h <<= 1;
        else w <<= 1;
    }
};

struct placedrect {
    int32_t lw, sh;  // long and short side in voxels
    int32_t px, py;  // top-left corner of its bordered rectangle
};

// Places every bordered rectangle; false when the atlas had to grow past its largest side.
bool layout(std::vector<placedrect> &rects, atlas &at, int64_t area, const char *fn)
{
    int32_t maxw = 0, maxh = 0;
    for (const placedrect &r : rects) maxw = std::max(maxw, r.lw), maxh = std::max(maxh, r.sh);
    at.w = pow2atleast(maxw + 2, 32);
    // The two extra texels are the border, one on each side. The loop below then grows the atlas
    // until it has at least an eighth more room than the rectangles need: an area of 1000 needs
    // 1125 texels, so 32 × 32 grows to 64 × 32.
    at.h = pow2atleast(maxh + 2, 32);
    while ((int64_t)at.w * at.h * 8 < area * 9) at.grow();
    // The thickest go first, while large gaps remain. Sorting also puts equal sizes next to each
    // other, which the numbering by size class in meshvox needs.
    std::sort(rects.begin(), rects.end(), [](const placedrect &a, const placedrect &b) {
        return a.sh != b.sh ? a.sh > b.sh : a.lw > b.lw;
    });
    for (;;) {
        if (at.w > VOXATLASMAX || at.h > VOXATLASMAX) {
            initprintf("Voxel model \"%s\": its atlas would need more than %d x %d texels\n", fn, VOXATLASMAX, VOXATLASMAX);
            return false;
        }
        at.used.assign((size_t)at.w * at.h, 0);
        // Reseeded for every attempt, so the result depends on the rectangles and the atlas size
        // alone.
        layoutrand rnd{0x2545f491u};
        bool placedall = true;
        for (placedrect &r : rects) {
            const int32_t rw = r.lw + 2, rh = r.sh + 2;
            bool found = false;
            int32_t x = 0, y = 0;
            if (rw <= at.w && rh <= at.h) {
                for (int64_t tries = std::min<int64_t>((int64_t)at.w * at.h, 4096); tries > 0 && !found; tries--) {
                    // Scales the random number to the positions that fit: with a width of 64 and
                    // rw 10, 55 × 32767 >> 15 gives at most 54, the last column where the
                    // rectangle fits.
                    x = (int32_t)(((int64_t)(at.w - rw + 1) * rnd.next()) >> 15);
                    y = (int32_t)(((int64_t)(at.h - rh + 1) * rnd.next()) >> 15);
                    found = at.isrectfree(x, y, rw, rh);
                }
                // A crowded atlas: look at every position before growing it.
                for (int32_t sy = 0; !found && sy <= at.h - rh; sy++)
                    for (int32_t sx = 0; !found && sx <= at.w - rw; sx++)
                        if (at.isrectfree(sx, sy, rw, rh)) found = true, x = sx, y = sy;
            }
            if (!found) {
                placedall = false;
                break;
            }
            while (y > 0 && at.isrectfree(x, y - 1, rw, 1)) y--;
            while (x > 0 && at.isrectfree(x - 1, y, 1, rh)) x--;
            // By now the rectangle has been slid up and then left as far as it was free to go,
            // which closes small gaps that later rectangles could not use.
            at.mark(x, y, rw, rh);
            r.px = x, r.py = y;
        }
        if (placedall) return true;
        // A single rectangle without a place abandons the whole attempt, and the next one places
        // them all again in the larger atlas.
        at.grow();
    }
}

voxmodel_t *meshvox(voxwork &w, const char *fn)
{
    // Counting pass: the size of every rectangle and the bordered area they need.
    std::vector<placedrect> rects;
    int64_t area = 0;
    // The largest area that still leaves layout its one-eighth margin within the biggest atlas
    // permitted.
    const int64_t maxarea = (int64_t)VOXATLASMAX * VOXATLASMAX * 8 / 9;
    facesweep(w, [&](const facerect &q) {
        const int32_t a = q.r1 - q.r0, b = q.e - q.s;
        const int32_t lw = std::max(a, b), sh = std::min(a, b);
        area += (int64_t)(lw + 2) * (sh + 2);
        // Past the limit the sizes are no longer stored, so a model that will be refused does not
        // use up memory first.
        if (area <= maxarea) rects.push_back({lw, sh, 0, 0});
    });
    if (area > maxarea) {
        initprintf("Voxel model \"%s\": its atlas would need more than %d x %d texels\n", fn, VOXATLASMAX, VOXATLASMAX);
        return nullptr;
    }
    atlas at;
    if (!rects.empty() && !layout(rects, at, area, fn)) return nullptr;
    // A model without a visible face still gets a blank atlas and no quads, so its texture has a
    // valid size.
    if (rects.empty()) at.w = at.h = 32;

    // Each size class hands out its positions in order.
    std::map<std::pair<int32_t, int32_t>, size_t> nextofclass;
    // Walking backwards leaves the lowest index of each size in the map, the first of its block in
    // the sorted list.
    for (size_t i = rects.size(); i-- > 0;) nextofclass[{rects[i].lw, rects[i].sh}] = i;

    auto *m = new (std::nothrow) voxmodel_t{};
    if (!m) return nullptr;
    // The extra element keeps the request from being zero bytes, for which calloc may return null
    // and look like a failure.
    m->quad = (voxquad_t *)std::calloc(rects.size() + 1, sizeof(voxquad_t));
    m->mytex = (uint32_t *)std::calloc((size_t)at.w * at.h, sizeof(uint32_t));
    if (!m->quad || !m->mytex) {
        voxfree(m);
        return nullptr;
    }
    m->mytexx = at.w, m->mytexy = at.h;
    // -1 marks a direction without quads. Zero would not do, as it is the index of a real quad.
    for (int32_t &f : m->qfacind) f = -1;

    // Emitting pass: corners, texture corners and the texels of every rectangle.
    facesweep(w, [&](const facerect &q) {
        int32_t c[4][3];
        rectcorners(q, c);
        const int32_t a = q.r1 - q.r0, b = q.e - q.s;
        const int32_t L = std::max(a, b), S = std::min(a, b);
        // The bitmap has not changed since the counting pass, so this sweep yields the same
        // rectangles, and each size finds as many slots as it needs. Within a size it does not
        // matter which rectangle gets which slot.
        size_t &slot = nextofclass[{L, S}];
        const placedrect &r = rects[slot++];
        const int32_t px = r.px + 1, py = r.py + 1;
        // Which edge runs along the long side decides how the texture lies on the quad.
        int32_t e01 = 0;
        // The edge runs along a single axis, so the sum of the differences is its length. On a
        // square both edges equal L and the first one counts as long.
        for (int32_t k = 0; k < 3; k++) e01 += std::abs(c[1][k] - c[0][k]);
        const bool q01long = e01 == L;
        const int32_t uv[4][2] = {{px, py},
                                  {q01long ? px + L : px, q01long ? py : py + S},
                                  {px + L, py + S},
                                  {q01long ? px : px + L, q01long ? py + S : py}};
        if (m->qfacind[q.face] < 0) m->qfacind[q.face] = m->qcnt;
        voxquad_t &vq = m->quad[m->qcnt++];
        for (int32_t k = 0; k < 4; k++)
            vq.v[k] = {(uint16_t)c[k][0], (uint16_t)c[k][1], (uint16_t)c[k][2], (uint16_t)uv[k][0], (uint16_t)uv[k][1]};
        // One texel per voxel face: the texel's centre mapped back onto the quad names the voxel.
        const int32_t sa = q.face < 2 ? 1 : q.face < 4 ? 2 : 0;
        const int32_t(&ua)[3] = q01long ? c[1] : c[3];  // corner reached along u
        const int32_t(&va)[3] = q01long ? c[3] : c[1];  // corner reached along v
        for (int32_t j = 0; j < S; j++)
            for (int32_t i = 0; i < L; i++) {
                int32_t p[3];
                for (int32_t k = 0; k < 3; k++) {
                    // Sampling at texel centres keeps the floor clear of cell boundaries in both
                    // directions. With L = 4 and i = 1, an edge from 0 to 4 gives 1.5, voxel 1,
                    // and one from 4 to 0 gives 2.5, voxel 2.
                    const double t = c[0][k] + (i + 0.5) / L * (ua[k] - c[0][k]) + (j + 0.5) / S * (va[k] - c[0][k]);
                    // On the slice axis the corners may lie at slice + 1, which would name the
                    // empty neighbour, so the slice number is used directly.
                    p[k] = k == sa ? q.slice : (int32_t)std::floor(t);
                }
                m->mytex[(size_t)(py + j) * at.w + px + i] = w.colourof((p[0] * w.ys + p[1]) * w.zs + p[2]);
            }
        // The border repeats its neighbours so that filtering at the edges never reaches another rectangle.
        for (int32_t j = 0; j < S; j++) {
            uint32_t *row = &m->mytex[(size_t)(py + j) * at.w];
            row[px - 1] = row[px];
            row[px + L] = row[px + L - 1];
        }
        // The side borders are already filled, so copying L + 2 texels of a row brings the four
        // corner texels along.
        std::memcpy(&m->mytex[(size_t)(py - 1) * at.w + px - 1], &m->mytex[(size_t)py * at.w + px - 1], (size_t)(L + 2) * 4);
        std::memcpy(&m->mytex[(size_t)(py + S) * at.w + px - 1], &m->mytex[(size_t)(py + S - 1) * at.w + px - 1],
                    (size_t)(L + 2) * 4);
    });

    m->mdnum = 1;
    m->bscale = m->scale = 1.0f;
    m->xsiz = w.xs, m->ysiz = w.ys, m->zsiz = w.zs;
    m->xpiv = w.xpiv, m->ypiv = w.ypiv, m->zpiv = w.zpiv;
    m->is8bit = w.is8bit;
    return m;
}

bool endswith(const char *fn, const char *ext)
{
    const size_t n = std::strlen(fn);
    if (n < 4) return false;
    // The extension must be given as four lower-case characters, dot included; just the file
    // name's side is folded to lower case.
    for (int32_t i = 0; i < 4; i++)
        if (std::tolower((unsigned char)fn[n - 4 + i]) != ext[i]) return false;
    return true;
}

}  // namespace

// ---- Loading -------------------------------------------------------------------------------------

bool isvoxelfile(const char *fn)
{
    return fn && (endswith(fn, ".vox") || endswith(fn, ".kvx") || endswith(fn, ".kv6"));
}

voxmodel_t *voxloadmem(const char *fn, const uint8_t *buf, int64_t len)
{
    if (!isvoxelfile(fn)) return nullptr;
    try {
        voxwork w;
        // isvoxelfile has already limited the name to three extensions, so what is neither .vox
        // nor .kvx is .kv6.
        const char *why = endswith(fn, ".vox") ? loadvox(w, buf, len) : endswith(fn, ".kvx") ? loadkvx(w, buf, len)
                                                                                              : loadkv6(w, buf, len);
        if (why) {
            initprintf("Voxel model \"%s\": %s\n", fn, why);
            return nullptr;
        }
        return meshvox(w, fn);
    } catch (const std::bad_alloc &) {
        initprintf("Voxel model \"%s\": out of memory\n", fn);
        return nullptr;
    }
}

voxmodel_t *voxload(const char *fn)
{
    if (!isvoxelfile(fn)) return nullptr;
    const int32_t fil = kopen4load(fn, 0);
    if (fil < 0) return nullptr;
    const int32_t len = kfilelength(fil);
    uint8_t *buf = len > 0 ? (uint8_t *)std::malloc((size_t)len) : nullptr;
    voxmodel_t *m = nullptr;
    // An empty file and a short read both end in the message below, while a file that cannot be
    // opened returns null without one.
    if (buf && kread(fil, buf, len) == len) m = voxloadmem(fn, buf, len);
    else initprintf("Voxel model \"%s\": cannot read the file\n", fn);
    // The model holds its own quads and atlas, so nothing in it refers to the buffer.
    std::free(buf);
    kclose(fil);
    return m;
}

void voxfree(voxmodel_t *m)
{
    if (!m) return;
    // The two arrays came from calloc and the model from new, so they must be released
    // differently. meshvox also calls this for a model with one or both arrays missing.
    std::free(m->mytex);
    std::free(m->quad);
    delete m;
}

// ---- Textures ------------------------------------------------------------------------------------

uint32_t gloadtex(const uint32_t *picbuf, int32_t xsiz, int32_t ysiz, int32_t is8bit, int32_t dapal)
{
    GLint maxsize = 0;
    bglGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxsize);
    if (maxsize > 0 && (xsiz > maxsize || ysiz > maxsize)) {
        initprintf("Voxel model atlas of %d x %d texels is larger than the largest texture (%d)\n", xsiz, ysiz, maxsize);
        return 0;
    }
    std::vector<uint8_t> rgba;
    try {
        rgba.resize((size_t)xsiz * ysiz * 4);
    } catch (const std::bad_alloc &) {
        return 0;
    }
    // Table 0 is used when gammabrightness is set, otherwise the one for curbrightness held to
    // 0..15, so the index stays in range.
    const uint8_t *bri = britable[gammabrightness ? 0 : std::clamp(curbrightness, 0, 15)];
    const uint8_t *remap = palookup[dapal & 255] ? palookup[dapal & 255] : palookup[0];
    for (size_t i = 0; i < (size_t)xsiz * ysiz; i++) {
        const uint32_t c = picbuf[i];
        uint32_t r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
        // For palette models the top byte goes through the remap table to a palette entry, which
        // replaces the stored colour. Without a loaded palette the colour kept in the atlas serves
        // instead.
        if (is8bit && remap && paletteloaded) {
            const uint32_t ix = remap[c >> 24];
            r = palette[ix * 3] * 4u, g = palette[ix * 3 + 1] * 4u, b = palette[ix * 3 + 2] * 4u;
        }
        if (tablesloaded) r = bri[r & 255], g = bri[g & 255], b = bri[b & 255];
        rgba[i * 4] = (uint8_t)r, rgba[i * 4 + 1] = (uint8_t)g, rgba[i * 4 + 2] = (uint8_t)b, rgba[i * 4 + 3] = 255;
    }
    GLuint id = 0;
    bglGenTextures(1, &id);
    bglBindTexture(GL_TEXTURE_2D, id);
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    bglTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Every texel is opaque here; translucency comes from the vertex colour set in voxdraw.
    bglTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, xsiz, ysiz, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return id;
}

// ---- Drawing -------------------------------------------------------------------------------------

int32_t voxdraw(voxmodel_t *m, spriterec *tspr)
{
    if (!m || (tspr->cstat & 48) == 32) return 0;
    const int32_t pal = globalpal & 255;
    // The texture for a palette is made the first time it is drawn and then kept in the model. An
    // id of 0 means there is none, so a failed upload is tried again at the next draw.
    if (!m->texid[pal]) m->texid[pal] = gloadtex(m->mytex, m->mytexx, m->mytexy, m->is8bit, pal);
    if (!m->texid[pal]) return 0;

    // Horizontal size carries an extra factor of 0.8: at unit scales, repeats of 64 give sh = 0.8
    // and sv = 1.
    const double sh = m->bscale * m->scale * tspr->xrepeat * 0.8 / 64.0, sv = m->bscale * m->scale * tspr->yrepeat / 64.0;
    double h = tspr->z;
    // Moves the model by half the height of the sprite's tile. A tile 64 high at yrepeat 64 adds
    // 8192, which is 32 voxels of 256 z units each at unit scale.
    if ((tspr->cstat & 128) && tspr->picnum >= 0 && tspr->picnum < MAXTILES)
        h += (double)tilesizy[tspr->picnum] * tspr->yrepeat * 2;
    int32_t ang = tspr->ang;
    if (tspr->owner >= 0 && tspr->owner < MAXSPRITESEXT) ang += spriteext[tspr->owner].angoffset;
    // A full turn is 2048 units, so 512 is a quarter turn. The mask also wraps sums that angoffset
    // has pushed out of range.
    const double th = (double)(ang & 2047) * (M_PI / 1024.0), ct = std::cos(th), st = std::sin(th);
    const double zc = m->zpiv + m->zsiz * 0.5;

    if (tspr->cstat & 1024) {
        bglDepthFunc(GL_LESS);
        bglDepthRange(0.0, 0.9999);
    }
    // Saves the culling switch, the culled side and the front-face winding, which the pop after
    // drawing restores.
    bglPushAttrib(GL_POLYGON_BIT);
    // The sign of grhalfxdown10x picks which winding counts as front; with the wrong one the
    // culling would leave the inner sides of the model.
    bglFrontFace(grhalfxdown10x >= 0 ? GL_CW : GL_CCW);
    bglEnable(GL_CULL_FACE);
    bglCullFace(GL_BACK);
    bglEnable(GL_TEXTURE_2D);
    const int32_t np = numpalookups > 0 ? numpalookups : 1;
    // Held between 0 and the number of shade steps, so the factor stays within 0..1. With 32 steps
    // and a total of 8 the model is drawn at 24 / 32 = 0.75.
    const int32_t k = std::min(std::max(m->shadeoff + globalshade, 0), np);
    const float shade = (float)(np - k) / (float)np;
    float alpha = 1.0f;
    if (tspr->cstat & 2) {
        alpha = (tspr->cstat & 512) ? 0.33f : 0.66f;
        bglEnable(GL_BLEND);
    } else {
        bglDisable(GL_BLEND);
    }
    const hictintrec &tint = hictinting[pal];
    bglBindTexture(GL_TEXTURE_2D, m->texid[pal]);
    // The vertices are turned into eye coordinates below, before OpenGL sees them, so the matrix
    // must not move them again.
    bglLoadIdentity();

    const float ru = 1.0f / (float)m->mytexx, rv = 1.0f / (float)m->mytexy;
    bglBegin(GL_QUADS);
    for (int32_t q = 0; q < m->qcnt; q++) {
        // The colour is set at the first quad of each direction and stays current for the quads
        // that follow. qfacind is -1 for an absent direction, which matches no quad.
        for (int32_t f = 0; f < 6; f++)
            if (m->qfacind[f] == q) bglColor4f(tint.r / 255.0f * shade, tint.g / 255.0f * shade, tint.b / 255.0f * shade, alpha);
        const voxquad_t &vq = m->quad[q];
        double cen[3] = {0, 0, 0};
        for (const voxvert_t &v : vq.v) cen[0] += v.x * 0.25, cen[1] += v.y * 0.25, cen[2] += v.z * 0.25;
        for (const voxvert_t &v : vq.v) {
            // Each corner a hair outward from the quad's centre, so that neighbouring quads overlap.
            const double vx = v.x + (v.x > cen[0] ? 1 / 256.0 : v.x < cen[0] ? -1 / 256.0 : 0);
            const double vy = v.y + (v.y > cen[1] ? 1 / 256.0 : v.y < cen[1] ? -1 / 256.0 : 0);
            const double vz = v.z + (v.z > cen[2] ? 1 / 256.0 : v.z < cen[2] ? -1 / 256.0 : 0);
            const double X = vx - m->xpiv, Y = vy - m->ypiv, Z = vz - zc;
            // At sh = 0.8 a voxel spans 12.8 world units. At angle 0 the model's Y runs along
            // world x and its X against world y.
            const double wx = tspr->x + 16.0 * sh * (X * st + Y * ct);
            const double wy = tspr->y + 16.0 * sh * (Y * st - X * ct);
            // One voxel is 256 z units when sv is 1, and zadd counts in steps of 64 voxels, since
            // 16384 = 64 × 256.
            const double wz = h + 256.0 * sv * Z - 16384.0 * sv * m->zadd;
            float eye[3];
            mdworldtoeye(wx, wy, wz, eye);
            bglTexCoord2f(v.u * ru, v.v * rv);
            bglVertex3fv(eye);
        }
    }
    bglEnd();

    bglDisable(GL_CULL_FACE);
    bglPopAttrib();
    // Sets the depth test and range by value, as the attribute group saved above does not include
    // them.
    if (tspr->cstat & 1024) {
        bglDepthFunc(GL_LEQUAL);
        bglDepthRange(0.0, 0.99999);
    }
    bglLoadIdentity();
    return 1;
}
