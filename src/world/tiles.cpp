// ART tiles and KVX voxels: reading the ART headers, loading tiles into the cache, tile editing, voxel slots.
#include "tiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "baselayer.h"
#include "bytereader.h"
#include "cache1d.h"
#include "compat.h"
#include "engine.h"
#include "osd.h"
#include "tessarel.h"

// ---------------------------------------------------------------------------------------------------------------
// Services of modules still being built

// The polygonal renderer's textures and voxel models.
static void tiles_polytexinvalidate(int32_t t, int32_t p, int32_t k) { tessarel_texinvalidate(t, p, k); }
static void tiles_polyvoxfree(voxmodel_t *m) { voxfree(m); }
static voxmodel_t *tiles_polyvoxload(const char *fn) { return voxload(fn); }

// ---------------------------------------------------------------------------------------------------------------
// State

uint8_t tilefilenum[MAXTILES];
// Byte position of the tile's pixels, counted from the start of the ART file that tilefilenum
// names.
int32_t tilefileoffs[MAXTILES];
int32_t numtilefiles = 0;
int32_t cachedebug = 0;
int32_t totalclocklock = 0;
// Address of the malloc'd arena that holds the cache, owned here and released by tiles_freearena;
// 0 while there is none. Cache blocks lie inside it, so their addresses die with it.
intptr_t pic = 0;

const int32_t pow2long[32] = {
    1,       2,       4,        8,        16,       32,       64,        128,       256,       512,      1024,
    2048,    4096,    8192,     16384,    32768,    65536,    131072,    262144,    524288,    1048576,  2097152,
    4194304, 8388608, 16777216, 33554432, 67108864, 134217728, 268435456, 536870912, 1073741824, (int32_t)2147483648u,
};

// Cache address of each voxel level, 0 when not loaded. The cache is handed the address of the
// entry itself, as with waloff.
intptr_t voxoff[MAXVOXELS][MAXVOXMIPS];
uint8_t voxlock[MAXVOXELS][MAXVOXMIPS];
int32_t tiletovox[MAXTILES];
int32_t voxscale[MAXVOXELS];
voxmodel_t *voxmodels[MAXVOXELS];

// Serves as a template: setartfilenum overwrites characters 5 to 7 with the file number, so the
// name must have at least 8 characters.
static char artfilename[20];
// At most one ART file is kept open between loadtile calls. artfilplc mirrors its read position,
// because seeks are made relative to it.
static int32_t artfil = -1, artfilnum = -1, artfilplc = 0;
static int32_t artversion = 0;

static void setartfilenum(int32_t n)
{
    artfilename[5] = (char)('0' + (n / 100) % 10);
    artfilename[6] = (char)('0' + (n / 10) % 10);
    artfilename[7] = (char)('0' + n % 10);
}

// ---------------------------------------------------------------------------------------------------------------
// Size classes

static int32_t sizeclass(int32_t siz)
{
    // Largest k with 2^k <= siz, limited to 15 so that it fits in four bits. Sizes 64 and 100 both
    // give 6; anything below 4, zero included, gives 1.
    for (int32_t k = 15; k >= 2; k--)
        if (pow2long[k] <= siz) return k;
    return 1;
}

// The width class sits in the low four bits and the height class in the high four: 64 by 32 gives
// 6 | 5 << 4 = 86.
uint8_t tilesizeclass(int32_t xsiz, int32_t ysiz) { return (uint8_t)(sizeclass(xsiz) | (sizeclass(ysiz) << 4)); }

// ---------------------------------------------------------------------------------------------------------------
// Reading the ART headers

// What one file's header gives, checked before any of it is kept.
struct artheader {
    // Both ends are inclusive, and the vectors below are indexed from 0 for tile first.
    int32_t first, last;
    std::vector<int16_t> sizx, sizy;
    std::vector<int32_t> anm;
    std::vector<int32_t> offs;
};

// 0 read and sound; 1 bad version; 2 damaged.
static int32_t readartheader(int32_t fil, artheader &h)
{
    // The caller opens and closes fil. On a result other than 0, h may be partly filled and must
    // not be used.
    const int32_t leng = kfilelength(fil);
    uint8_t head[16];
    if (leng < 16 || kread(fil, head, 16) != 16) return 2;
    artversion = rdi32(head);
    if (artversion != 1) return 1;
    h.first = rdi32(head + 8);
    h.last = rdi32(head + 12);
    if (h.first < 0 || h.first > h.last || h.last >= MAXTILES) return 2;
    const int32_t n = h.last - h.first + 1;
    // The size is checked against the file before the tables are allocated and read; the sum is
    // made in 64 bits so it cannot wrap.
    if ((int64_t)16 + 8 * (int64_t)n > leng) return 2;
    std::vector<uint8_t> tab((size_t)n * 8);
    if (kread(fil, tab.data(), n * 8) != n * 8) return 2;
    h.sizx.resize(n);
    h.sizy.resize(n);
    h.anm.resize(n);
    h.offs.resize(n);
    int64_t offs = 16 + 8 * (int64_t)n;
    for (int32_t i = 0; i < n; i++) {
        // The three tables follow one another: n widths and n heights of 2 bytes, then n animation
        // words of 4, which puts them at 0, 2n and 4n.
        h.sizx[i] = rdi16(&tab[i * 2]);
        h.sizy[i] = rdi16(&tab[n * 2 + i * 2]);
        h.anm[i] = rdi32(&tab[n * 4 + i * 4]);
        if (h.sizx[i] < 0 || h.sizy[i] < 0) return 2;
        // Offsets are not stored but summed up, since the pixels follow the tables in tile order
        // without gaps. With two tiles the data starts at 32; if the first is 4 by 8, the second
        // starts at 64.
        h.offs[i] = (int32_t)offs;
        offs += (int64_t)h.sizx[i] * h.sizy[i];
        if (offs > leng) return 2;
    }
    return 0;
}

static void closeartfile(void)
{
    if (artfil >= 0) kclose(artfil);
    artfil = -1;
    // With -1 here the next loadtile finds no matching file and opens the one it needs.
    artfilnum = -1;
    artfilplc = 0;
}

void tiles_closeart(void) { closeartfile(); }

void tiles_freearena(void)
{
    if (pic) std::free((void *)pic);
    pic = 0;
}

// Pixel total of the loaded tiles in bytes, capped at INT32_MAX.
int32_t artsize = 0;

int32_t loadpics(const char *filename, int32_t askedsize)
{
    if (!filename || std::strlen(filename) < 8 || std::strlen(filename) >= sizeof(artfilename)) {
        initprintf("loadpics(): Bad art file name %s\n", filename ? filename : "(null)");
        return -1;
    }
    std::strcpy(artfilename, filename);
    closeartfile();

    // Everything is read into scratch tables first, so a refused file leaves the tables as they were.
    static int16_t nsizx[MAXTILES], nsizy[MAXTILES];
    static int32_t nanm[MAXTILES], noffs[MAXTILES];
    static uint8_t nfilenum[MAXTILES];
    std::memset(nsizx, 0, sizeof(nsizx));
    std::memset(nsizy, 0, sizeof(nsizy));
    std::memset(nanm, 0, sizeof(nanm));
    std::memset(noffs, 0, sizeof(noffs));
    std::memset(nfilenum, 0, sizeof(nfilenum));

    int32_t nfiles = 0;
    // Files are tried from number 0 up and the first one that cannot be opened ends the set, so a
    // gap in the numbering hides the files after it.
    while (nfiles < MAXARTFILES) {
        setartfilenum(nfiles);
        const int32_t fil = kopen4load(artfilename, 0);
        if (fil < 0) break;
        artheader h;
        const int32_t r = readartheader(fil, h);
        kclose(fil);
        if (r == 1) {
            std::printf("loadpics(): Invalid art file version in %s\n", artfilename);
            return -1;
        }
        if (r == 2) {
            std::printf("loadpics(): Damaged art file %s\n", artfilename);
            return -1;
        }
        // If two files cover the same tile, the later one wins, with its size, offset and file
        // number together.
        for (int32_t t = h.first; t <= h.last; t++) {
            nsizx[t] = h.sizx[t - h.first];
            nsizy[t] = h.sizy[t - h.first];
            nanm[t] = h.anm[t - h.first];
            noffs[t] = h.offs[t - h.first];
            nfilenum[t] = (uint8_t)nfiles;
        }
        nfiles++;
    }

    // The arena: ask for less until it fits, but never less than 64 KB.
    int64_t size = askedsize;
    const int32_t mem = Bgetsysmemsize();
    // A request as large as the machine's memory is cut to 60 percent of it. Dividing first keeps
    // the product from overflowing.
    if (size >= mem) size = (int64_t)(mem / 100) * 60;
    void *arena = nullptr;
    while (size >= 65536) {
        // The old arena is still alive at this point, so if no size fits, the tiles already loaded
        // remain usable. A request under 65536 never gets here and fails below.
        arena = std::malloc((size_t)size);
        if (arena) break;
        size -= 65536;
    }
    if (!arena) return -1;

    // A new arena forgets everything the old one held.
    tiles_freearena();
    // These addresses point into the block just freed. Left in place, they would make loadtile
    // write there instead of asking the cache for room.
    for (int32_t i = 0; i < MAXTILES; i++) waloff[i] = 0;
    for (int32_t i = 0; i < MAXVOXELS; i++)
        for (int32_t j = 0; j < MAXVOXMIPS; j++) voxoff[i][j] = 0;
    pic = (intptr_t)arena;
    cachesize = (int32_t)size;
    // The cache starts on a 16-byte boundary, so an arena at 0x1008 starts at 0x1010. Its length
    // loses the skipped bytes and is rounded down to a multiple of 16.
    const intptr_t start = (pic + 15) & ~(intptr_t)15;
    initcache(start, (int32_t)((cachesize - (start - pic)) & ~15));

    std::memcpy(tilesizx, nsizx, sizeof(nsizx));
    std::memcpy(tilesizy, nsizy, sizeof(nsizy));
    std::memcpy(picanm, nanm, sizeof(nanm));
    std::memcpy(tilefileoffs, noffs, sizeof(noffs));
    std::memcpy(tilefilenum, nfilenum, sizeof(nfilenum));
    int64_t total = 0;
    for (int32_t i = 0; i < MAXTILES; i++) total += (int64_t)nsizx[i] * nsizy[i];
    artsize = (int32_t)std::min<int64_t>(total, INT32_MAX);
    numtilefiles = nfiles;
    std::memset(gotpic, 0, sizeof(gotpic));
    for (int32_t i = 0; i < MAXTILES; i++) picsiz[i] = tilesizeclass(tilesizx[i], tilesizy[i]);
    artfil = -1;
    artfilnum = -1;
    artfilplc = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The tile cache

void loadtile(int16_t tilenume)
{
    // As unsigned, a negative number turns into a large one, so a single comparison rejects both
    // ends.
    if ((uint16_t)tilenume >= MAXTILES) return;
    const int32_t dasiz = tilesizx[tilenume] * tilesizy[tilenume];
    if (dasiz <= 0) return;
    if (!pic) return;  // no arena yet
    if (dasiz > cachesize) {
        initprintf("loadtile(): tile %d (%d bytes) does not fit in the cache\n", tilenume, dasiz);
        return;
    }

    const int32_t i = tilefilenum[tilenume];
    // Tiles from the same file reuse the open handle. If opening fails, artfilnum stays -1 and the
    // next call tries again.
    if (i != artfilnum) {
        closeartfile();
        setartfilenum(i);
        artfil = kopen4load(artfilename, 0);
        if (artfil < 0) {
            initprintf("loadtile(): %s can no longer be read\n", artfilename);
            return;
        }
        artfilnum = i;
        faketimerhandler();
    }

    if (cachedebug) OSD_Printf("Tile:%d\n", tilenume);

    // A tile that already has a block keeps it, but its pixels are read again below. Calling this
    // on a cached tile therefore undoes edits made to it in memory.
    if (waloff[tilenume] == 0) {
        // The lock is set before allocating, because the cache gets its address along with that of
        // the owner's pointer.
        walock[tilenume] = 199;
        allocache(&waloff[tilenume], dasiz, &walock[tilenume]);
    }

    // The seek is relative to the current position, hence the difference. Tiles read in file order
    // need no seek at all.
    if (tilefileoffs[tilenume] != artfilplc) {
        klseek(artfil, tilefileoffs[tilenume] - artfilplc, 1);
        faketimerhandler();
    }

    uint8_t *dst = (uint8_t *)waloff[tilenume];
    int32_t got = kread(artfil, dst, dasiz);
    if (got < 0) got = 0;
    // The file changed under us: the part that is missing shows as colour 0 rather than old memory.
    if (got < dasiz) std::memset(dst + got, 0, (size_t)(dasiz - got));
    faketimerhandler();
    artfilplc = tilefileoffs[tilenume] + got;
    // After a short read the computed position may not match the file's, and a wrong value would
    // shift later relative seeks, so the file is asked.
    if (got < dasiz) artfilplc = ktell(artfil);
}

intptr_t allocatepermanenttile(int16_t tilenume, int32_t xsiz, int32_t ysiz)
{
    // Returns 0 on refusal, otherwise the address of the block. The pixels are not initialised
    // here, so the caller has to fill them.
    if (xsiz <= 0 || ysiz <= 0 || (uint16_t)tilenume >= MAXTILES) return 0;
    // The tile tables hold sizes in 16 bits.
    if (xsiz > 32767 || ysiz > 32767) return 0;
    if (!pic) return 0;
    const int64_t dasiz = (int64_t)xsiz * ysiz;
    if (dasiz > cachesize) return 0;

    // An old block of this tile is given back first, so the cache never holds two blocks for one owner.
    if (waloff[tilenume]) suckcache(waloff[tilenume]);
    // Not the 199 that loadtile gives to blocks the cache may evict.
    walock[tilenume] = 255;
    allocache(&waloff[tilenume], (int32_t)dasiz, &walock[tilenume]);

    tilesizx[tilenume] = (int16_t)xsiz;
    tilesizy[tilenume] = (int16_t)ysiz;
    // The old animation word belonged to the replaced picture; left in place, animateoffs would
    // still step away from this tile.
    picanm[tilenume] = 0;
    picsiz[tilenume] = tilesizeclass(xsiz, ysiz);
    return waloff[tilenume];
}

// ---------------------------------------------------------------------------------------------------------------
// Animation

int32_t animateoffs(int16_t tilenum, int16_t)
{
    if ((uint16_t)tilenum >= MAXTILES) return 0;
    const int32_t anm = picanm[tilenum];
    // Bits 24 to 27 set the speed as a shift of the clock: 4 means one step per 16 ticks.
    const int32_t t = totalclocklock >> ((anm >> 24) & 15);
    const int32_t n = anm & 63;
    // Besides meaning no animation, a zero count would make the first modulo below divide by zero.
    if (n == 0) return 0;
    switch (anm & 192) {
        case 64: {
            // Runs forth and back without repeating the end frames: n = 3 gives 0, 1, 2, 3, 2, 1.
            const int32_t k = t % (n << 1);
            return k < n ? k : (n << 1) - k;
        }
        // n is the highest offset, not the frame count: 3 gives the four offsets 0 to 3. The next
        // case runs the same cycle towards lower tile numbers.
        case 128: return t % (n + 1);
        case 192: return -(t % (n + 1));
        default: return 0;
    }
}

int32_t animatedtile(int32_t tilenum)
{
    if (tilenum < 0 || tilenum >= MAXTILES) return tilenum;
    const int32_t t = tilenum + animateoffs((int16_t)tilenum, 0);
    // An animation that runs past either end of the tile table falls back to the tile itself.
    return (t < 0 || t >= MAXTILES) ? tilenum : t;
}

// ---------------------------------------------------------------------------------------------------------------
// Tile editing

void copytilepiece(int32_t tilenume1, int32_t sx1, int32_t sy1, int32_t xsiz, int32_t ysiz, int32_t tilenume2,
                   int32_t sx2, int32_t sy2)
{
    if (tilenume1 < 0 || tilenume1 >= MAXTILES || tilenume2 < 0 || tilenume2 >= MAXTILES) return;
    const int32_t xsiz1 = tilesizx[tilenume1], ysiz1 = tilesizy[tilenume1];
    const int32_t xsiz2 = tilesizx[tilenume2], ysiz2 = tilesizy[tilenume2];
    if (xsiz1 <= 0 || ysiz1 <= 0 || xsiz2 <= 0 || ysiz2 <= 0) return;

    if (waloff[tilenume1] == 0) loadtile((int16_t)tilenume1);
    // The copy changes the cached pixels alone, so tile 2 must be in memory first, and the edit is
    // lost once its block is evicted or read again.
    if (waloff[tilenume2] == 0) loadtile((int16_t)tilenume2);
    // Loading tile 2 may have evicted tile 1 (lock 199): then nothing is copied.
    if (waloff[tilenume1] == 0 || waloff[tilenume2] == 0) return;
    const uint8_t *src = (const uint8_t *)waloff[tilenume1];
    uint8_t *dst = (uint8_t *)waloff[tilenume2];

    // Start positions wrap into the source like the rest of the walk, so the read stays inside tile 1.
    int32_t x1 = ((sx1 % xsiz1) + xsiz1) % xsiz1;
    // Adding ysiz1 handles negative starts: -3 in a tile 64 high gives 61.
    const int32_t ystart = ((sy1 % ysiz1) + ysiz1) % ysiz1;
    for (int32_t i = 0; i < xsiz; i++) {
        int32_t y1 = ystart;
        const int64_t x2 = (int64_t)sx2 + i;
        for (int32_t j = 0; j < ysiz; j++) {
            const int64_t y2 = (int64_t)sy2 + j;
            // The source wraps but the target is clipped, so pixels falling outside tile 2 are
            // skipped while the source position still advances. The 64-bit sums keep large start
            // values from overflowing.
            if (x2 >= 0 && y2 >= 0 && x2 < xsiz2 && y2 < ysiz2) {
                const uint8_t ptr = src[x1 * ysiz1 + y1];
                // Colour 255 is transparent and leaves the target pixel alone. Pixels are stored
                // column by column, hence x * ysiz + y.
                if (ptr != 255) dst[x2 * ysiz2 + y2] = ptr;
            }
            if (++y1 >= ysiz1) y1 = 0;
        }
        if (++x1 >= xsiz1) x1 = 0;
    }
}

void squarerotatetile(int16_t tilenume)
{
    if ((uint16_t)tilenume >= MAXTILES) return;
    const int32_t siz = tilesizx[tilenume];
    // Swapping in place works because width equals height; other shapes are left untouched.
    if (siz != tilesizy[tilenume] || siz <= 1) return;
    if (waloff[tilenume] == 0) loadtile(tilenume);
    if (waloff[tilenume] == 0) return;
    uint8_t *p = (uint8_t *)waloff[tilenume];
    // Mirrors the tile along its diagonal. Starting y at x + 1 swaps each pair once; starting at 0
    // would swap it back.
    for (int32_t x = 0; x < siz; x++)
        for (int32_t y = x + 1; y < siz; y++) {
            const uint8_t t = p[x * siz + y];
            p[x * siz + y] = p[y * siz + x];
            p[y * siz + x] = t;
        }
}

void invalidatetile(int16_t tilenume, int32_t pal, int32_t how)
{
    if (rendmode != 3) return;
    // A negative pal stands for all 256 palettes, any other value for the single one in its low
    // byte.
    const int32_t firstpal = pal < 0 ? 0 : (pal & 255);
    const int32_t numpal = pal < 0 ? 256 : 1;
    for (int32_t kind = 0; kind <= 4; kind += 4) {
        // Bit 0 of how selects kind 0 and bit 4 selects kind 4, so 1 and 16 pick one kind and 17
        // picks both.
        if (!(how & pow2long[kind])) continue;
        for (int32_t p = firstpal; p < firstpal + numpal; p++) tiles_polytexinvalidate(tilenume, p, kind);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Voxels

int32_t kvxlevelcheck(const uint8_t *block, int32_t leng)
{
    // Returns 0 if all offsets and runs in the level stay within its leng bytes, -1 otherwise.
    if (!block || leng < 24) return -1;
    const int32_t xsiz = rdi32(block), ysiz = rdi32(block + 4), zsiz = rdi32(block + 8);
    // Sizes the drawing can hold: ztop and zleng are bytes, the column step tables have 264 entries.
    if (xsiz < 1 || ysiz < 1 || zsiz < 1 || xsiz > 256 || ysiz > 256 || zsiz > 256) return -1;
    // Size of the two offset tables after the 24-byte header: xsiz + 1 column offsets of 4 bytes,
    // then ysiz + 1 row offsets of 2 bytes per column. For 2 by 3 that is 12 + 16 = 28.
    const int64_t tables = 4 * (int64_t)(xsiz + 1) + 2 * (int64_t)xsiz * (ysiz + 1);
    if (24 + tables > leng) return -1;
    const uint8_t *xoffs = block + 24;
    const uint8_t *xyoffs = block + 24 + 4 * (xsiz + 1);
    // Column offsets count from byte 24, where the tables start, so the smallest valid one is the
    // size of the tables. From there they may not decrease.
    int64_t prev = tables;
    for (int32_t x = 0; x <= xsiz; x++) {
        const int64_t o = rdi32(xoffs + 4 * x);
        if (o < prev || 24 + o > leng) return -1;
        prev = o;
    }
    for (int32_t x = 0; x < xsiz; x++) {
        const int64_t colstart = 24 + (int64_t)rdi32(xoffs + 4 * x), colend = 24 + (int64_t)rdi32(xoffs + 4 * (x + 1));
        const uint8_t *xy = xyoffs + 2 * (int64_t)x * (ysiz + 1);
        for (int32_t y = 0; y < ysiz; y++) {
            // Row offsets are relative to their column's start. Two neighbours bound one row's
            // data, and equal values mean an empty row.
            const int32_t a = rdi16(xy + 2 * y), b = rdi16(xy + 2 * (y + 1));
            if (a < 0 || b < a || colstart + b > colend) return -1;
            int64_t p = colstart + a;
            const int64_t end = colstart + b;
            while (p < end) {
                if (p + 3 > end) return -1;
                const int32_t ztop = block[p], zleng = block[p + 1];
                if (ztop + zleng > zsiz) return -1;
                // A run is a 3-byte header followed by zleng colour bytes, so zleng 5 moves on by
                // 8. Runs must fill the row exactly; one that crosses its end is refused.
                p += 3 + zleng;
                if (p > end) return -1;
            }
        }
    }
    return 0;
}

int32_t qloadkvx(int32_t voxindex, const char *filename)
{
    if (voxindex < 0 || voxindex >= MAXVOXELS || !filename) return -1;
    const int32_t fil = kopen4load(filename, 0);
    if (fil < 0) return -1;
    const int32_t leng = kfilelength(fil);

    // All levels are read and checked before the slot changes.
    std::vector<std::vector<uint8_t>> levels;
    int64_t consumed = 0;
    const char *why = nullptr;
    for (int32_t i = 0; i < MAXVOXMIPS; i++) {
        uint8_t lb[4];
        if (kread(fil, lb, 4) != 4) {
            why = "level length missing";
            break;
        }
        // Each level is preceded by its length in 4 bytes. The checks that follow come before the
        // allocation, so a bad length cannot request a huge block.
        const int32_t dasiz = rdi32(lb);
        if (dasiz <= 0 || consumed + 4 + dasiz > leng) {
            why = "level length outside the file";
            break;
        }
        if (pic && dasiz > cachesize) {
            why = "level too large for the cache";
            break;
        }
        std::vector<uint8_t> block((size_t)dasiz);
        if (kread(fil, block.data(), dasiz) != dasiz) {
            why = "level data missing";
            break;
        }
        if (kvxlevelcheck(block.data(), dasiz) < 0) {
            why = "level data damaged";
            break;
        }
        levels.push_back(std::move(block));
        consumed += dasiz + 4;
        // The last 768 bytes are not level data, so a file of 10000 bytes ends its levels once
        // 9232 are consumed. Otherwise MAXVOXMIPS ends the loop.
        if (consumed >= (int64_t)leng - 768) break;
    }
    kclose(fil);
    if (why || levels.empty() || !pic) {
        initprintf("qloadkvx(): %s: %s, not loaded\n", filename, why ? why : "no cache");
        return -1;
    }

    for (size_t i = 0; i < levels.size(); i++) {
        // The old block goes back to the cache before its owner entry is reused for the new one.
        if (voxoff[voxindex][i]) suckcache(voxoff[voxindex][i]);
        voxlock[voxindex][i] = 200;
        allocache(&voxoff[voxindex][i], (int32_t)levels[i].size(), &voxlock[voxindex][i]);
        std::memcpy((void *)voxoff[voxindex][i], levels[i].data(), levels[i].size());
    }

    // The polygonal model belongs to the old voxel, and the slot owns it, so it is freed before
    // the pointer is replaced.
    if (voxmodels[voxindex]) {
        tiles_polyvoxfree(voxmodels[voxindex]);
        voxmodels[voxindex] = nullptr;
    }
    voxmodels[voxindex] = tiles_polyvoxload(filename);
    return 0;
}
