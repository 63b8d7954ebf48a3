// Engine start and shutdown, palettes, brightness, fades, shade tables, video mode tables and settings.
#include "engine.h"
#include "engine2d.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "bytereader.h"
#include "cache1d.h"
#include "compat.h"
#include "crc32.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "tessarel.h"
#include "tiles.h"

// ---------------------------------------------------------------------------------------------------------------
// Services of modules still being built

// The polygonal renderer's side of start, stop and palette changes.
static void engine_polyinitosd(void) { tessarel_initosdfuncs(); }
// The two flags outlive a shutdown, so hicinit and mdinit run here once per process, while the
// cache index is loaded on each start to match its unloading in engine_polyuninit.
static void engine_polyinittextures(void)
{
    static bool hicdone = false, mddone = false;
    if (!hicdone) {
        hicinit();
        hicdone = true;
    }
    if (!mddone) {
        mdinit();
        mddone = true;
    }
    PTCacheLoadIndex();
}
// Undoes a start in the polygonal renderer. The flags in engine_polyinittextures stay set, so the
// hicinit call here is what leaves the replacement tables fresh for the next start.
static void engine_polyuninit(void)
{
    PTClear();
    PTCacheUnloadIndex();
    tessarel_glreset();
    hicinit();
    freeallmodels();
}
static void engine_polyglinit(void)
{
    tessarel_glinit();
    tessarel_glreset();
}
static void engine_polytexinvalidateall(void) { tessarel_texinvalidateall(); }
static void engine_polysetroll(float r) { gtang = r; }

// The view set-up's side of a mode change.
static void engine_setview(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { setview(x1, y1, x2, y2); }
// A search position that is already zero or more is kept across mode changes. setgamemode calls
// this after engine_setview, so the centre is taken from the new view.
static void engine_centresearch(void)
{
    if (searchx < 0) {
        searchx = halfxdimen;
        searchy = ydimen >> 1;
    }
}
static void engine_forgetviewcache(void) { oviewingrange = oxdimen = oxyaspect = -1; }
static void engine_clearallviews(int32_t col) { clearallviews(col); }
// The sky's start values: one panel, the true-angle sky with its side shrink, the horizon unmoved.
static void engine_resetsky(void)
{
    pskyoff[0] = 0;
    pskybits = 0;
    parallaxtype = 2;
    parallaxyoffs = 0;
    parallaxyscale = 65536;
}
// The editor's marks start empty.
static void engine_reseteditor(void)
{
    pointhighlight = -1;
    linehighlight = -1;
    highlightcnt = 0;
}
// initengine calls this on each start, so visibility and the other values set here do not survive
// a restart.
static void engine_resetviewglobals(void)
{
    xyaspect = -1;
    showinvisibility = 0;
    searchit = 0;
    searchstat = -1;
    automapping = 0;
    visibility = 512;
    parallaxvisibility = 512;
    engine_resetsky();
    engine_reseteditor();
}

// The program sets its timer hook at start-up (app_sethooks); a program that sets none gets no call.
static faketimerhook timerhook = nullptr;

void setfaketimerhandler(faketimerhook fn) { timerhook = fn; }
faketimerhook getfaketimerhandler(void) { return timerhook; }

void faketimerhandler(void)
{
    if (timerhook) timerhook();
}

// ---------------------------------------------------------------------------------------------------------------
// Rendering mode and console settings

int32_t rendmode = 0;
int32_t captureformat = 0;
int32_t novoxmips = 0;
int32_t usevoxels = 1;

// Above 8 bits per pixel the request is ignored and mode 3 is forced; otherwise it is clamped to
// 0..2, so asking for 3 in an 8-bit mode gives 2. The result is 0 in both cases, so a caller must
// read getrendermode to learn what was chosen.
int32_t setrendermode(int32_t mode)
{
    if (bpp > 8) {
        rendmode = 3;
    } else {
        if (mode < 0) mode = 0;
        if (mode > 2) mode = 2;
        rendmode = mode;
    }
    return 0;
}

int32_t getrendermode(void) { return rendmode; }

void setrollangle(int32_t rolla)
{
    // A full turn is 2048 units, so 512 becomes pi/2. Zero is passed as an exact 0.0f.
    engine_polysetroll(rolla == 0 ? 0.0f : (float)((double)rolla * M_PI / 1024.0));
}

// ---------------------------------------------------------------------------------------------------------------
// Engine state

int32_t xdim = 0, ydim = 0;
// Has one entry more than the tallest mode has lines, because setgamemode also fills the offset
// just past the last line.
int32_t ylookup[MAXYDIM + 1];
int32_t numpages = 1;

int32_t qsetmode = 0;
int32_t pixelaspect = 65536;
int32_t widescreen = 0, tallscreen = 0;
// Both point into the single block held by lookups and are never freed on their own.
int32_t *horizlookup = nullptr, *horizlookup2 = nullptr;
int32_t horizycent = 0;

char engineerrstr[64];
int32_t dommxoverlay = 1;

uint8_t palette[768];
// The number of 256-byte rows in each shade-table set. It comes from palette.dat, and makepalookup
// sizes its blocks with it.
int16_t numpalookups = 0;
uint8_t *palookup[256];
palette_t palookupfog[256];
uint8_t *transluc = nullptr;
// The palette at 8 bits per component before any curve or fade. Fades start from this copy, so
// repeated fades do not build on each other.
palette_t curpalette[256];
palette_t curpalettefaded[256];
int32_t curbrightness = 0;
uint8_t britable[16][256];
int32_t gammabrightness = 0;
uint8_t palfadergb[3] = {0, 0, 0};
uint8_t palfadedelta = 0;
// Checksum of the last palette seen in mode 3, kept so that textures are thrown away only when the
// colours really change.
int32_t lastpalettesum = 0;
int32_t paletteloaded = 0, tablesloaded = 0;

// Four bytes per entry, read as red, green, blue and an unused one, with components in 0..63. Only
// 16 entries are written out; the language sets the other 240 to zero.
uint8_t vgapal16[256 * 4] = {
    0,  0,  0,  0, 0,  0,  42, 0, 0,  42, 0,  0, 0,  42, 42, 0, 42, 0,  0,  0, 42, 0,  42, 0,
    42, 21, 0,  0, 42, 42, 42, 0, 21, 21, 21, 0, 21, 21, 63, 0, 21, 63, 21, 0, 21, 63, 63, 0,
    63, 21, 21, 0, 63, 21, 63, 0, 63, 63, 21, 0, 63, 63, 63, 0,
};

static int32_t preinitdone = 0;

// Blocks the engine allocates: from the system when it can, else a cache block locked for good. The cache
// keeps the address of the owner's handle, so each block has its own handle and lock byte.
struct engineblock {
    intptr_t cachehandle;
    uint8_t lock;
    // Tells engine_free which allocator owns the block, so the struct must stay paired with the
    // pointer that engine_alloc returned for it.
    bool fromcache;
};
static engineblock palookupblock[256], translucblock, lookupsblock;
static int32_t *lookups = nullptr;

// The cache path reads the address from the handle only after allocache has filled it in. The
// block record must stay at a fixed address while the block lives, which the static records here
// do.
static void *engine_alloc(engineblock &blk, int32_t bytes)
{
    void *p = std::malloc((size_t)bytes);
    blk.fromcache = false;
    if (p) return p;
    blk.lock = 255;
    blk.fromcache = true;
    allocache(&blk.cachehandle, bytes, &blk.lock);
    return (void *)blk.cachehandle;
}

// A null pointer is accepted, which lets setgamemode free its tables before the first ones exist.
// The caller's own pointer is not cleared, so each caller must overwrite it afterwards.
static void engine_free(engineblock &blk, void *p)
{
    if (!p) return;
    if (blk.fromcache) {
        suckcache((intptr_t)p);
        blk.fromcache = false;
    } else {
        std::free(p);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Nearest-colour search

static int32_t rdist[129], gdist[129], bdist[129];
// Each component is cut to 3 bits, so cells run from 73 to 7*64 + 7*8 + 7 + 73 = 584. The farthest
// neighbour is 73 away (64 + 8 + 1), which gives indices 0 to 657 and needs no bounds checks in
// the scan.
#define COLGRIDCELLS 658  // 512 cells at offset 73, with room for the neighbours of the edge cells
static int32_t colhead[COLGRIDCELLS];
static uint8_t colhere[COLGRIDCELLS];
// Links the colours of one cell by palette index; -1 ends a chain.
static int32_t colnext[256];
static int32_t colscan[27];
// Indexed by the low 3 bits of a component, this gives how far beyond 8 steps a colour must at
// least lie to be outside the neighbouring cells.
static const uint8_t coldist[8] = {0, 1, 2, 3, 4, 3, 2, 1};

// Must run again whenever palette changes, since the chains hold palette indices sorted by colour.
// The scales weigh the components against each other.
static void initfastcolorlookup(int32_t rscale, int32_t gscale, int32_t bscale)
{
    for (int32_t m = -64; m <= 64; m++) {
        rdist[m + 64] = m * m * rscale;
        gdist[m + 64] = m * m * gscale;
        bdist[m + 64] = m * m * bscale;
    }
    std::memset(colhere, 0, sizeof(colhere));
    for (int32_t j = 0; j < COLGRIDCELLS; j++) colhead[j] = -1;
    for (int32_t c = 255; c >= 0; c--) {
        const uint8_t *p = &palette[c * 3];
        // Relies on components of at most 63; loadpalette checks this, as a larger one would index
        // past the grid.
        const int32_t j = (p[0] >> 3) * 64 + (p[1] >> 3) * 8 + (p[2] >> 3) + 73;
        // Colours are pushed at the front while counting down, so each chain is visited from its
        // lowest index up.
        colnext[c] = colhead[j];
        colhead[j] = c;
        colhere[j] = 1;
    }
    int32_t i = 0;
    for (int32_t dr = 0; dr < 3; dr++)
        for (int32_t dg = 0; dg < 3; dg++)
            for (int32_t db = 0; db < 3; db++) colscan[i++] = (dr - 1) * 64 + (dg - 1) * 8 + (db - 1);
    // The cell itself is visited first (the scan runs from entry 26 down).
    const int32_t t = colscan[13];
    colscan[13] = colscan[26];
    colscan[26] = t;
}

// Returns the palette index with the smallest weighted distance. It tries the 27 cells around the
// colour first and falls back to the whole palette only if they hold nothing near enough.
int32_t getclosestcol(int32_t r, int32_t g, int32_t b)
{
    // Components wrap instead of clamping, so 64 would be searched as 0. Callers should pass
    // 0..63.
    r &= 63;
    g &= 63;
    b &= 63;
    const int32_t j = (r >> 3) * 64 + (g >> 3) * 8 + (b >> 3) + 73;
    // Computes a distance that no colour outside the 27 cells can beat. With low bits of 3 in each
    // component and weights 30, 59 and 11, the candidates are 11*11 times each weight, and blue
    // gives the least, 1331.
    int32_t mindist = gdist[72 + coldist[g & 7]];
    if (rdist[72 + coldist[r & 7]] < mindist) mindist = rdist[72 + coldist[r & 7]];
    if (bdist[72 + coldist[b & 7]] < mindist) mindist = bdist[72 + coldist[b & 7]];
    // The tests below reject equal distances, so one is added to let a colour exactly on the limit
    // through.
    mindist++;
    int32_t best = -1;
    for (int32_t k = 26; k >= 0; k--) {
        const int32_t cell = j + colscan[k];
        if (!colhere[cell]) continue;
        for (int32_t c = colhead[cell]; c >= 0; c = colnext[c]) {
            const uint8_t *p = &palette[c * 3];
            // With the weights loadpalette passes, green counts most, so testing it first drops
            // poor candidates before the other two lookups.
            int32_t e = gdist[p[1] - g + 64];
            if (e >= mindist) continue;
            e += rdist[p[0] - r + 64];
            if (e >= mindist) continue;
            e += bdist[p[2] - b + 64];
            if (e >= mindist) continue;
            mindist = e;
            best = c;
        }
    }
    // A hit within the limit is already the best in the whole palette, so the slow scan can be
    // skipped.
    if (best >= 0) return best;
    mindist = 2147483647;
    for (int32_t c = 255; c >= 0; c--) {
        const uint8_t *p = &palette[c * 3];
        int32_t e = gdist[p[1] - g + 64];
        if (e >= mindist) continue;
        e += rdist[p[0] - r + 64];
        if (e >= mindist) continue;
        e += bdist[p[2] - b + 64];
        if (e >= mindist) continue;
        mindist = e;
        best = c;
    }
    return best;
}

// ---------------------------------------------------------------------------------------------------------------
// Start and shutdown

int32_t preinitengine(void)
{
    // A platform failure ends the process here, so callers never see it as a return value.
    if (initsystem()) std::exit(1);
    makeasmwriteable();
    const char *e = std::getenv("VORLEN_NOP6");
    // The comparison ignores case. Once cleared, dommxoverlay is not set again here, so it stays
    // off for later starts in the same process.
    if (e && !Bstrcasecmp(e, "TRUE")) {
        std::printf("Disabling P6 optimizations.\n");
        dommxoverlay = 0;
    }
    if (dommxoverlay) mmxoverlay();
    validmodecnt = 0;
    getvalidmodes();
    initcrc32table();
    preinitdone = 1;
    return 0;
}

// Row i raises the input to 8/(i + 8) and scales it so that full intensity stays at the top. Row 0
// has exponent 1 and is the identity; in row 8 the exponent is 0.5, so 64 becomes 8 * 15.97,
// stored as 127.
static void makebritable(void)
{
    for (int32_t i = 0; i < 16; i++) {
        const double a = 8.0 / ((double)i + 8.0);
        const double b = 255.0 / std::pow(255.0, a);
        for (int32_t j = 0; j < 256; j++) britable[i][j] = (uint8_t)(std::pow((double)j, a) * b);
    }
}

// Reads "tables.dat": 0, or 1 with engineerrstr set when it is missing or too short.
static int32_t loadtables(void)
{
    const int32_t fil = kopen4load("tables.dat", 0);
    if (fil < 0) {
        std::snprintf(engineerrstr, sizeof(engineerrstr), "Failed to load TABLES.DAT!");
        initprintf("ERROR: %s\n", engineerrstr);
        return 1;
    }
    uint8_t buf[5376];
    const int32_t got = kread(fil, buf, (int32_t)sizeof(buf));
    kclose(fil);
    // The short-circuit matters: settablesdat sees the buffer only when it was filled completely.
    if (got != (int32_t)sizeof(buf) || settablesdat(buf, got) < 0) {
        std::snprintf(engineerrstr, sizeof(engineerrstr), "tables.dat: too short (%d bytes)", got < 0 ? 0 : got);
        initprintf("ERROR: %s\n", engineerrstr);
        return 1;
    }
    makebritable();
    // Set only after everything succeeded, so a failed load is tried again by the next initengine.
    // uninitengine leaves it set, so the tables are made once per process.
    tablesloaded = 1;
    return 0;
}

// Reads "palette.dat" when it is there: the palette, shade-table set 0 and the translucency table, all checked
// before anything is kept.
static void loadpalette(void)
{
    const int32_t fil = kopen4load("palette.dat", 0);
    if (fil < 0) {
        initprintf("palette.dat not found: no palette or shade tables loaded\n");
        return;
    }
    const int32_t leng = kfilelength(fil);
    uint8_t head[770];
    // The header is 768 palette bytes followed by a 16-bit count of shade levels.
    if (leng < 770 || kread(fil, head, 770) != 770) {
        initprintf("palette.dat: file too short, not loaded\n");
        kclose(fil);
        return;
    }
    const int32_t nump = rdi16(head + 768);
    if (nump < 1 || nump > 256) {
        initprintf("palette.dat: bad number of shade levels %d, not loaded\n", nump);
        kclose(fil);
        return;
    }
    // Header, one 256-byte row per level, then the 256 by 256 translucency table. With 32 levels
    // that is 770 + 8192 + 65536 = 74498 bytes. Extra bytes at the end are ignored.
    const int32_t need = 770 + nump * 256 + 65536;
    if (leng < need) {
        initprintf("palette.dat: file too short (%d bytes, %d needed), not loaded\n", leng, need);
        kclose(fil);
        return;
    }
    for (int32_t i = 0; i < 768; i++) {
        // Larger values would break the cell index in initfastcolorlookup and lose their top bits
        // when setbrightness shifts them left by 2.
        if (head[i] > 63) {
            initprintf("palette.dat: colour component %d out of range, not loaded\n", i);
            kclose(fil);
            return;
        }
    }

    std::memcpy(palette, head, 768);
    numpalookups = (int16_t)nump;
    palookup[0] = (uint8_t *)engine_alloc(palookupblock[0], nump * 256);
    transluc = (uint8_t *)engine_alloc(translucblock, 65536);
    setpalookupaddress(palookup[0]);
    fixtransluscence(transluc);
    kread(fil, palookup[0], nump * 256);
    kread(fil, transluc, 65536);
    kclose(fil);

    // Needs palette to be filled in already, because it sorts those colours into cells.
    initfastcolorlookup(30, 59, 11);
    paletteloaded = 1;
}

// Can be called again after uninitengine. It returns nonzero when the maths tables cannot be
// loaded; a missing or bad palette.dat is only logged, and makepalookup then does nothing.
int32_t initengine(void)
{
    if (!preinitdone) {
        const int32_t r = preinitengine();
        if (r) return r;
    }
    if (!tablesloaded) {
        initmathtables();
        const int32_t r = loadtables();
        if (r) return r;
    }

    engine_resetviewglobals();
    // Blocks still in the cache arena are given back, not just forgotten: the cache would otherwise
    // clear these pointers later, after they hold new blocks.
    for (int32_t i = 0; i < MAXVOXELS; i++) {
        for (int32_t j = 0; j < MAXVOXMIPS; j++) {
            // The handle is given to the cache only while pic is set, but it is cleared in either
            // case.
            if (voxoff[i][j] && pic) suckcache(voxoff[i][j]);
            voxoff[i][j] = 0;
            voxlock[i][j] = 200;
        }
        voxscale[i] = 65536;
    }
    for (int32_t i = 0; i < MAXTILES; i++) {
        tiletovox[i] = -1;
        if (waloff[i] && pic) suckcache(waloff[i]);
        waloff[i] = 0;
    }
    // Sets not made yet are null; those already made (by an earlier start) keep their blocks.
    if (!paletteloaded) {
        for (int32_t i = 0; i < 256; i++) palookup[i] = nullptr;
    }
    std::memset(show2dsector, 0, sizeof(show2dsector));
    std::memset(show2dsprite, 0, sizeof(show2dsprite));
    std::memset(show2dwall, 0, sizeof(show2dwall));
    totalclock = 0;
    captureformat = 0;
    engine_polyinitosd();

    // After a refused file paletteloaded is still 0, so the next start tries again.
    if (!paletteloaded) loadpalette();

    engine_polyinittextures();
    return 0;
}

void uninitengine(void)
{
    engine_polyuninit();
    uninitsystem();
    // The platform is down now: a later initengine starts it again.
    preinitdone = 0;
    tiles_closeart();
    engine_free(translucblock, transluc);
    transluc = nullptr;
    tiles_freearena();
    engine_free(lookupsblock, lookups);
    lookups = nullptr;
    horizlookup = horizlookup2 = nullptr;
    for (int32_t i = 0; i < 256; i++) {
        engine_free(palookupblock[i], palookup[i]);
        // Clearing the pointer makes a later makepalookup allocate a new block instead of writing
        // to the freed one.
        palookup[i] = nullptr;
    }
    // Makes the next initengine read palette.dat again and turns makepalookup into a no-op until
    // then.
    paletteloaded = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Video modes

int32_t setgamemode(uint8_t davidoption, int32_t daxdim, int32_t daydim, int32_t dabpp)
{
    // Asking for the mode already in use costs nothing, unless videomodereset forces a full
    // set-up. davidoption is reduced to 0 or 1 first because any nonzero value means full screen.
    if (qsetmode == 200 && !videomodereset && (int32_t)(davidoption ? 1 : 0) == fullscreen && daxdim == xres &&
        daydim == yres && dabpp == bpp)
        return 0;
    // The per-mode tables have fixed sizes; a larger mode is refused rather than overrun them.
    if (daxdim < 1 || daydim < 1 || daxdim > MAXXDIM || daydim > MAXYDIM) return -1;

    // Saved before setvideomode, which may change bpp.
    const int32_t oldbpp = bpp;
    if (setvideomode(daxdim, daydim, dabpp, davidoption) < 0) return -1;

    // Deep colour modes need renderer 3. Going back to 8 bits picks 0 only when the old mode was
    // deep, so a choice of 1 or 2 survives a change between 8-bit modes.
    if (dabpp > 8) rendmode = 3;
    else if (oldbpp > 8) rendmode = 0;

    widescreen = tallscreen = 0;
    // The platform may give a nearby mode (a window's width is a multiple of 8): everything is drawn in that one.
    xdim = xres;
    ydim = yres;

    // These two sizes get square pixels and neither shape flag, although they are wider than 4:3.
    if ((xdim == 320 && ydim == 200) || (xdim == 640 && ydim == 400)) {
        pixelaspect = 65536;
    } else {
        // Compares the mode with 4:3 in 16.16 fixed point. 1920x1080 gives 49152, so it is wide
        // and keeps 78643, about 1.2; 1280x1024 gives more than 65536, so it is tall and its
        // aspect becomes 83886. The products need 64 bits.
        const int64_t ratio = ((int64_t)ydim * 320 * 65536) / ((int64_t)xdim * 240);
        pixelaspect = 78643;
        if (ratio < 65536) {
            widescreen = 1;
        } else if (ratio > 65536) {
            tallscreen = 1;
            pixelaspect = (int32_t)(((int64_t)ydim * 320 * 65536) / ((int64_t)xdim * 200));
        }
    }

    engine_free(lookupsblock, lookups);
    // 32 bytes per line make eight entries, four for each of the two tables.
    lookups = (int32_t *)engine_alloc(lookupsblock, ydim * 32);
    horizlookup = lookups;
    horizlookup2 = lookups + ydim * 4;
    engine_forgetviewcache();
    // The middle of one table, which has ydim * 4 entries.
    horizycent = ydim * 2;

    setvlinebpl(bytesperline);
    for (int32_t i = 0; i <= ydim; i++) ylookup[i] = i * bytesperline;

    engine_setview(0, 0, xdim - 1, ydim - 1);
    engine_clearallviews(0);
    // Run after rendmode is settled, since the texture check inside depends on it. It also cancels
    // any fade in progress.
    setbrightness((uint8_t)curbrightness, palette, 0);
    engine_centresearch();

    if (rendmode == 3) engine_polyglinit();

    qsetmode = 200;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Brightness and fades

void setbrightness(uint8_t dabrightness, const uint8_t *dapal, uint8_t flags)
{
    // Flag 4 keeps the stored brightness and ignores the argument. The limit of 15 matches the 16
    // rows of britable.
    if (!(flags & 4)) curbrightness = dabrightness > 15 ? 15 : dabrightness;

    const float g = (float)curbrightness / 10.0f + 1.0f;
    // When setgamma reports success the display applies the curve, so the identity row is used
    // here; otherwise the colours themselves are brightened. Gamma runs from 1.0 at level 0 to 2.5
    // at level 15.
    const uint8_t *curve = setgamma(g, g, g) == 0 ? britable[0] : britable[curbrightness];

    for (int32_t i = 0; i < 256; i++) {
        curpalette[i].r = (uint8_t)(dapal[i * 3] << 2);
        curpalette[i].g = (uint8_t)(dapal[i * 3 + 1] << 2);
        curpalette[i].b = (uint8_t)(dapal[i * 3 + 2] << 2);
        curpalette[i].f = 0;
        curpalettefaded[i].r = curve[curpalette[i].r];
        curpalettefaded[i].g = curve[curpalette[i].g];
        curpalettefaded[i].b = curve[curpalette[i].b];
        curpalettefaded[i].f = 0;
    }

    // Flag 1 updates the tables without sending them to the display.
    if (!(flags & 1)) setpalette(0, 256, nullptr);

    if (rendmode == 3) {
        // Copied out byte by byte so the checksum does not depend on how palette_t is laid out.
        uint8_t bytes[1024];
        for (int32_t i = 0; i < 256; i++) {
            bytes[i * 4] = curpalettefaded[i].r;
            bytes[i * 4 + 1] = curpalettefaded[i].g;
            bytes[i * 4 + 2] = curpalettefaded[i].b;
            bytes[i * 4 + 3] = curpalettefaded[i].f;
        }
        const int32_t sum = (int32_t)crc32once(bytes, 1024);
        // Flag 2 keeps the textures, yet the new sum is still stored, so a later call with the
        // same colours will not discard them either.
        if (!(flags & 2) && sum != lastpalettesum) engine_polytexinvalidateall();
        lastpalettesum = sum;
    }

    palfadergb[0] = palfadergb[1] = palfadergb[2] = 0;
    palfadedelta = 0;
}

void setpalettefade(uint8_t r, uint8_t g, uint8_t b, uint8_t offset)
{
    // Brings the 0..63 range to the 8-bit scale of curpalette, with 252 as the top value.
    palfadergb[0] = r >= 64 ? 252 : r * 4;
    palfadergb[1] = g >= 64 ? 252 : g * 4;
    palfadergb[2] = b >= 64 ? 252 : b * 4;
    palfadedelta = offset >= 64 ? 252 : offset * 4;

    const uint8_t *curve = gammabrightness ? britable[0] : britable[curbrightness];
    // The identity row stands for "no curve" whether or not the tables have been made yet.
    const bool identity = gammabrightness || !tablesloaded;
    for (int32_t i = 0; i < 256; i++) {
        const int32_t cr = identity ? curpalette[i].r : curve[curpalette[i].r];
        const int32_t cg = identity ? curpalette[i].g : curve[curpalette[i].g];
        const int32_t cb = identity ? curpalette[i].b : curve[curpalette[i].b];
        // The blend moves offset/64 of the way to the target: 100 towards 252 at offset 32 adds
        // (152 * 32) >> 6 = 76 and gives 176. Offset 0 leaves the colour alone and 64 lands on the
        // target.
        curpalettefaded[i].r = (uint8_t)(cr + (((palfadergb[0] - cr) * (int32_t)offset) >> 6));
        curpalettefaded[i].g = (uint8_t)(cg + (((palfadergb[1] - cg) * (int32_t)offset) >> 6));
        curpalettefaded[i].b = (uint8_t)(cb + (((palfadergb[2] - cb) * (int32_t)offset) >> 6));
        curpalettefaded[i].f = 0;
    }
    setpalette(0, 256, nullptr);
}

// Replaces the unfaded palette too, so later fades start from these colours until setbrightness
// loads others. Neither brightness nor the stored fade is applied.
void setvgapalette(void)
{
    for (int32_t i = 0; i < 256; i++) {
        curpalette[i].r = curpalettefaded[i].r = (uint8_t)(vgapal16[i * 4] << 2);
        curpalette[i].g = curpalettefaded[i].g = (uint8_t)(vgapal16[i * 4 + 1] << 2);
        curpalette[i].b = curpalettefaded[i].b = (uint8_t)(vgapal16[i * 4 + 2] << 2);
        curpalette[i].f = curpalettefaded[i].f = 0;
    }
    setpalette(0, 256, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Shade-table sets

void makepalookup(int32_t palnum, const uint8_t *remapbuf, int8_t r, int8_t g, int8_t b, uint8_t dastat)
{
    if (!paletteloaded) return;
    if (palnum < 0 || palnum > 255) return;
    // An existing block is reused, so a set can be rebuilt at will without leaking.
    if (!palookup[palnum]) palookup[palnum] = (uint8_t *)engine_alloc(palookupblock[palnum], numpalookups * 256);
    // With dastat 0 the set is only given its block; its contents are not written.
    if (dastat == 0) return;
    if (r < 0 || r > 63 || g < 0 || g > 63 || b < 0 || b > 63) return;
    if (!remapbuf) return;

    uint8_t *set = palookup[palnum];
    // Fading to black needs no colour search, because the rows of set 0 already hold the darkened
    // colours and only have to be reordered.
    if (r == 0 && g == 0 && b == 0) {
        // Set 0 itself may be remapped in place: read each row before writing it.
        for (int32_t s = 0; s < numpalookups; s++) {
            uint8_t row[256];
            const uint8_t *src = palookup[0] + s * 256;
            for (int32_t i = 0; i < 256; i++) row[i] = src[remapbuf[i]];
            std::memcpy(set + s * 256, row, 256);
        }
        palookupfog[palnum].r = palookupfog[palnum].g = palookupfog[palnum].b = 0;
    } else {
        for (int32_t s = 0; s < numpalookups; s++) {
            // The share of fog grows with the shade level: row 0 has none and row 16 of 32 has
            // half (32768). The last row stops one step short of the pure fog colour.
            const int64_t f = ((int64_t)s * 65536) / numpalookups;
            for (int32_t i = 0; i < 256; i++) {
                // Reads the palette and not set 0, so even set 0 can be the target here. The mix
                // lies between two values in 0..63, so the masks in getclosestcol change nothing:
                // 10 towards 50 at half gives 30.
                const uint8_t *p = &palette[remapbuf[i] * 3];
                const int32_t tr = p[0] + (int32_t)((((int64_t)r - p[0]) * f) >> 16);
                const int32_t tg = p[1] + (int32_t)((((int64_t)g - p[1]) * f) >> 16);
                const int32_t tb = p[2] + (int32_t)((((int64_t)b - p[2]) * f) >> 16);
                set[s * 256 + i] = (uint8_t)getclosestcol(tr, tg, tb);
            }
        }
        palookupfog[palnum].r = (uint8_t)r;
        palookupfog[palnum].g = (uint8_t)g;
        palookupfog[palnum].b = (uint8_t)b;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Small services

void *kmalloc(size_t size) { return std::malloc(size); }
// Only for blocks from kmalloc; null is allowed. Engine blocks must go through engine_free, as
// they may belong to the cache.
void kfree(void *buffer) { std::free(buffer); }

void getmousevalues(int32_t *mousx, int32_t *mousy, int32_t *bstatus)
{
    readmousexy(mousx, mousy);
    readmousebstatus(bstatus);
}
