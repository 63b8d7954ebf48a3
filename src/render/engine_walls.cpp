// Classic renderer walls: plane edges on walls, per-column depth and texture columns, wall
// columns, portals with their upper and lower parts, sprite clip records and the masked-wall list.
#include "renderpriv.h"

#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "a.h"
#include "enginemath.h"
#include "pragmas.h"
#include "sectorgeom.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

int16_t uplc[MAXXDIM], dplc[MAXXDIM];
// On a portal, dwall gets the rows of the neighbour's ceiling, where the upper part ends, and
// uwall the rows of the neighbour's floor, where the lower part starts. Both are refilled for each
// portal part that is drawn.
int16_t uwall[MAXXDIM], dwall[MAXXDIM];
// Filled by prepwall for one wall at a time: swall is the depth scale of a column, which sets both
// its shade and its vertical step, and lwall is the picture column before panning.
int32_t swall[MAXXDIM + 4], lwall[MAXXDIM + 4];

// Drawing state of the current wall part. setupwallpart writes it and wallscan reads it, so the
// setup has to come directly before the scan it belongs to.
int32_t globalpicnum, globalorientation, globalxpanning, globalypanning;
int32_t globalshade, globalpal, globvis, globalshiftval, globalyscale, globalzd;

// Record j names a drawn wall by its index in the xb1/xb2 lists. Type 0 covers its columns
// completely and has no rows; type 1 holds a copy of umost and type 2 a copy of dmost, starting at
// smost[smoststart[j]].
int32_t smostwall[MAXSMOSTWALLS];
uint8_t smostwalltype[MAXSMOSTWALLS];
int32_t smoststart[MAXSMOSTWALLS];
int16_t smost[MAXSMOST];
int32_t smostwallcnt, smostcnt;
// Holds indices into the xb1/thewall lists, not map wall numbers.
int16_t maskwall[MAXWALLSB];
int16_t maskwallcnt;

// searchit is 2 while a pick at (searchx, searchy) is pending and 1 once pick has answered it.
// searchstat then tells what was hit: 0 a wall, 1 a ceiling, 2 a floor, 4 the over-picture of a
// one-way portal.
int32_t searchit, searchx = -1, searchy;
int16_t searchsector, searchwall, searchstat = -1;

// a * b / c with a 64-bit product; a zero divisor gives 0 instead of trapping.
static inline int32_t scale64(int32_t a, int32_t b, int32_t c) { return c ? lo32((int64_t)a * b / c) : 0; }

// ---------------------------------------------------------------------------------------------
// Tiles and shade tables
// ---------------------------------------------------------------------------------------------

void markpicused(int32_t tile)
{
    // The unsigned compare rejects negative numbers together with those past the table.
    if ((uint32_t)tile >= MAXTILES) return;
    gotpic[tile >> 3] |= (uint8_t)(1 << (tile & 7));
    // Values of 200 and above are left as they are, so that they are not lowered by use; anything
    // else is refreshed to 199.
    if (walock[tile] < 200) walock[tile] = 199;
}

uint8_t *palookupof(int32_t pal)
{
    // A pal out of range or without a table falls back to table 0. That one may itself be null,
    // which is why wallscan still tests the result.
    if ((uint32_t)pal < MAXPALOOKUPS && palookup[pal]) return palookup[pal];
    return palookup[0];
}

int32_t getpalookup(int32_t d, int32_t s)
{
    // Depth scale times visibility gives the darkening that is added to the wall's own shade. With
    // d = 65536 and globvis = 1024 the product shifts down to 1024, then to 4, so s = 3 selects
    // row 7. The limits keep the row inside the table for very far or very bright walls.
    int32_t i = s + ((lo32(((int64_t)d * globvis) >> 16)) >> 8);
    if (i > numpalookups - 1) i = numpalookups - 1;
    if (i < 0) i = 0;
    return i;
}

// ---------------------------------------------------------------------------------------------
// Sprite clip records
// ---------------------------------------------------------------------------------------------

// Which records reach each band of window columns: a sprite or masked wall then tests only the
// records whose walls may overlap its own columns instead of every record of the frame. Built at
// the first question after the records change.
#define CLIPBANDS 64
#define CLIPWORDS (MAXSMOSTWALLS / 64)
static_assert(MAXSMOSTWALLS % 64 == 0 && MAXSMOSTWALLS <= 32768, "whole words of records, numbered in int16");
// Bit j of clipband[b] is set when the wall of record j may reach band b.
static uint64_t clipband[CLIPBANDS][CLIPWORDS];
// clipbandcnt is the record count the bands were built for. A value of -1 matches no real count
// and forces a rebuild.
static int32_t clipbandshift, clipbandcnt = -1;

// Comparing counts alone misses a record replaced by another while the total stays the same, so
// whoever alters the records must also call this.
void cliprecordschanged(void) { clipbandcnt = -1; }

static int32_t bandof(int32_t x)
{
    // Columns off either side of the window are put in the first or last band, so callers may pass
    // unclipped columns.
    if (x < 0) return 0;
    x >>= clipbandshift;
    return x < CLIPBANDS ? x : CLIPBANDS - 1;
}

static void buildclipbands(void)
{
    // Finds the smallest shift that fits the window into the bands. For xdimen = 640, 639 >> 3 is
    // 79 and still too large, 639 >> 4 is 39, so a band is 16 columns wide and 40 bands are in
    // use.
    clipbandshift = 0;
    while (((xdimen - 1) >> clipbandshift) >= CLIPBANDS) clipbandshift++;
    const int32_t words = (smostwallcnt + 63) >> 6;
    // These keep their contents between calls, so the words about to be used are cleared first.
    static uint64_t opens[CLIPBANDS][CLIPWORDS], closes[CLIPBANDS][CLIPWORDS];
    for (int32_t b = 0; b < CLIPBANDS; b++)
        for (int32_t w = 0; w < words; w++) opens[b][w] = closes[b][w] = 0;
    // Each record is noted just twice, in the band where it starts and the band where it ends; the
    // sweep below fills the bands between. This keeps the cost per record independent of the
    // wall's width.
    for (int32_t j = 0; j < smostwallcnt; j++) {
        const int32_t k = smostwall[j];
        int32_t b1 = 0, b2 = CLIPBANDS - 1;
        // The last slot is lent to wall sprites while they draw: its record reaches every band.
        if (k >= 0 && k < MAXWALLSB - 1) {
            // The two columns are put in order first, because a start band after the end band
            // would leave the record open to the last band in the sweep.
            const int32_t lo = xb1[k] < xb2[k] ? xb1[k] : xb2[k], hi = xb1[k] < xb2[k] ? xb2[k] : xb1[k];
            b1 = bandof(lo);
            b2 = bandof(hi);
        }
        const uint64_t bit = (uint64_t)1 << (j & 63);
        opens[b1][j >> 6] |= bit;
        closes[b2][j >> 6] |= bit;
    }
    // Records are opened before a band is stored and closed after it, so both end bands are
    // included. With 16-column bands a wall over columns 100 to 200 opens in band 6, closes in
    // band 12 and is present in 6 through 12.
    uint64_t cur[CLIPWORDS] = {};
    for (int32_t b = 0; b < CLIPBANDS; b++)
        for (int32_t w = 0; w < words; w++) {
            cur[w] |= opens[b][w];
            clipband[b][w] = cur[w];
            cur[w] &= ~closes[b][w];
        }
    clipbandcnt = smostwallcnt;
}

// Writes the numbers of the records that may overlap columns lx..rx, highest number first, and
// returns how many. The list needs room for smostwallcnt entries. The answer is coarse: a record
// that merely shares a band is listed too, so the caller still has to compare columns.
int32_t cliprecordsover(int32_t lx, int32_t rx, int16_t *list)
{
    if (clipbandcnt != smostwallcnt) buildclipbands();
    if (lx > rx) std::swap(lx, rx);
    const int32_t b1 = bandof(lx), b2 = bandof(rx), words = (smostwallcnt + 63) >> 6;
    int32_t n = 0;
    for (int32_t w = words - 1; w >= 0; w--) {
        // Joining the bands before reading out the bits lists a record once even when its wall
        // spans several of them.
        uint64_t bits = 0;
        for (int32_t b = b1; b <= b2; b++) bits |= clipband[b][w];
        while (bits) {
            // The loop condition guarantees a nonzero word, which the count of leading zeros
            // requires. Bits 1 and 3 set give 3 first, then 1.
            const int32_t top = 63 - __builtin_clzll(bits);
            list[n++] = (int16_t)(w * 64 + top);
            bits &= ~((uint64_t)1 << top);
        }
    }
    return n;
}

// A full record table drops the record: sprites behind that wall are then not clipped by it.
static void addcoverrecord(int32_t z)
{
    // The bands are marked stale here as well as by the count, since drawalls can roll records
    // back and add this one, ending at a count already seen.
    clipbandcnt = -1;
    if (smostwallcnt >= MAXSMOSTWALLS) return;
    smostwall[smostwallcnt] = z;
    smostwalltype[smostwallcnt] = 0;
    smostwallcnt++;
}

// Copies the rows as they stand now, because umost and dmost go on narrowing while later walls are
// drawn. z is the index in the xb1 lists, and rows is indexed by window column, so the copy starts
// at rows[x1].
static void addrowsrecord(int32_t z, uint8_t type, const int16_t *rows, int32_t x1, int32_t x2)
{
    clipbandcnt = -1;
    int32_t n = x2 - x1 + 1;
    // An empty range or lack of room in either table drops the record whole; neither counter
    // moves, so the two tables stay in step.
    if (n <= 0 || smostwallcnt >= MAXSMOSTWALLS || smostcnt + n >= MAXSMOST) return;
    smostwall[smostwallcnt] = z;
    smostwalltype[smostwallcnt] = type;
    smoststart[smostwallcnt] = smostcnt;
    std::memcpy(&smost[smostcnt], &rows[x1], (size_t)n * sizeof(int16_t));
    smostwallcnt++;
    smostcnt += n;
}

// ---------------------------------------------------------------------------------------------
// Plane edges on a wall
// ---------------------------------------------------------------------------------------------

static void fillrows(int16_t *rows, int32_t from, int32_t to, int32_t lo, int32_t hi, int16_t v)
{
    // planeedge passes crossing columns that may lie outside the wall, so the range is cut to the
    // wall's own columns before writing.
    if (from < lo) from = lo;
    if (to > hi) to = hi;
    for (int32_t x = from; x <= to; x++) rows[x] = v;
}

// qinterpolatedown16short: count rows, the top 16 bits of value stepped by step (wrapping). Under
// SSE2 eight a turn: two registers of four stepped sums, shifted and packed (an arithmetic shift
// by 16 leaves every value inside int16, so the pack never saturates).
static void steprows(int16_t *dest, int32_t count, int32_t value, int32_t step)
{
    int32_t i = 0;
#if defined(__SSE2__)
    if (count >= 8) {
        // Unsigned sums make the wraparound well defined, in step with the scalar loop below.
        const uint32_t v = (uint32_t)value, s = (uint32_t)step;
        __m128i a = _mm_setr_epi32((int)v, (int)(v + s), (int)(v + 2 * s), (int)(v + 3 * s));
        const __m128i d4 = _mm_set1_epi32((int)(4 * s)), d8 = _mm_add_epi32(d4, d4);
        __m128i b = _mm_add_epi32(a, d4);
        for (; i + 8 <= count; i += 8) {
            _mm_storeu_si128((__m128i *)(dest + i), _mm_packs_epi32(_mm_srai_epi32(a, 16), _mm_srai_epi32(b, 16)));
            a = _mm_add_epi32(a, d8);
            b = _mm_add_epi32(b, d8);
        }
        // The first lane of a is the next value not yet written, so the scalar loop carries on
        // from it. For a count of 11 the registers write 8 rows and the loop the last 3.
        value = _mm_cvtsi128_si32(a);
    }
#endif
    for (; i < count; i++) {
        dest[i] = (int16_t)(value >> 16);
        value = (int32_t)((uint32_t)value + (uint32_t)step);
    }
}

// Steps the rows between the two (possibly clipped) ends and limits the end rows to the window.
static void interpolaterows(int16_t *rows, int32_t w, int32_t ix1, int32_t iy1, int32_t z1, int32_t ix2, int32_t iy2, int32_t z2)
{
    // A crossing computed by planeedge can fall beyond the wall, so both ends are held to its
    // columns. If nothing is left between them, the rows already filled by the caller stand.
    if (ix1 < xb1[w]) ix1 = xb1[w];
    if (ix2 > xb2[w]) ix2 = xb2[w];
    if (ix2 < ix1) return;
    int32_t y = scale64(z1, xdimenscale, iy1) << 4;
    // The divisor is the number of columns, which is nonzero after the test above. The last column
    // therefore stops one step short of the far end: a difference of 640 over ten columns steps by
    // 64 and ends at 576.
    int32_t yinc = ((scale64(z2, xdimenscale, iy2) << 4) - y) / (ix2 - ix1 + 1);
    steprows(&rows[ix1], ix2 - ix1 + 1, y + (globalhoriz << 16), yinc);
    // The rows are stepped in a straight line, so the inner ones lie between the two ends; only
    // the ends are limited here. wallscan limits each column again by umost and dmost.
    if (rows[ix1] < 0) rows[ix1] = 0;
    if (rows[ix1] > ydimen) rows[ix1] = (int16_t)ydimen;
    if (rows[ix2] < 0) rows[ix2] = 0;
    if (rows[ix2] > ydimen) rows[ix2] = (int16_t)ydimen;
}

// The common tail of owallmost and wallmost: heights z1, z2 (relative to the eye, << 7) at the
// wall's two on-screen ends.
static int32_t planeedge(int16_t *rows, int32_t w, int32_t z1, int32_t z2)
{
    // s1 and s2 are the heights at which the wall's left and right ends meet the top of the
    // window, s3 and s4 the same for the bottom. They scale with depth, in the units of z1 and z2.
    int32_t s1 = lo32(((int64_t)globaluclip * yb1[w]) >> 20), s2 = lo32(((int64_t)globaluclip * yb2[w]) >> 20);
    int32_t s3 = lo32(((int64_t)globaldclip * yb1[w]) >> 20), s4 = lo32(((int64_t)globaldclip * yb2[w]) >> 20);
    // Bits 1 and 2 mean the edge is above the window at the left and right end, bits 4 and 8 that
    // it is below it. Above at the left and below at the right gives 9, and both passes below then
    // have a crossing to find. Callers use the same bits to tell whether a plane shows at all.
    int32_t bad = (z1 < s1) + ((z2 < s2) << 1) + ((z1 > s3) << 2) + ((z2 > s4) << 3);

    int32_t ix1 = xb1[w], ix2 = xb2[w], iy1 = yb1[w], iy2 = yb2[w];
    // Both ends lie above the window, so no crossing exists and the whole edge is put on row 0.
    // The next test does the same with ydimen for an edge wholly below.
    if ((bad & 3) == 3) {
        fillrows(rows, ix1, ix2, xb1[w], xb2[w], 0);
        return bad;
    }
    if ((bad & 12) == 12) {
        fillrows(rows, ix1, ix2, xb1[w], xb2[w], (int16_t)ydimen);
        return bad;
    }

    // Both crossings are found on the plane's edge as given: when it leaves the window at the top on one side
    // and at the bottom on the other, the second crossing must not start from the end the first one moved,
    // or the two pieces of the edge would not lie on one straight line.
    const int32_t oz1 = z1, oz2 = z2;
    // The first pass handles the top of the window, the second the bottom. f is 1 when the left
    // end is outside and 2 when the right end is; 3 has already returned above.
    for (int pass = 0; pass < 2; pass++) {
        int32_t f = pass == 0 ? (bad & 3) : ((bad & 12) >> 2);
        if (!f) continue;
        int32_t sa = pass == 0 ? s1 : s3, sb = pass == 0 ? s2 : s4;
        int64_t den = (int64_t)sb - sa + oz1 - oz2;
        if (den == 0) continue;
        // t is the share of the wall, with 30 fraction bits, at which the edge meets the limit. If
        // the edge is 100 above the limit at the left and 300 below it at the right, den is -400
        // and t is -100 / -400, a quarter.
        int32_t t = lo32(((int64_t)(oz1 - sa) << 30) / den);
        int32_t inty = yb1[w] + lo32(((int64_t)(yb2[w] - yb1[w]) * t) >> 30);
        int32_t intz = oz1 + lo32(((int64_t)(oz2 - oz1) * t) >> 30);
        // The column does not move evenly with t, because depth changes along the wall. With
        // depths 100 and 300 and t a quarter, inty is 150 and the share of the screen width is 75
        // / 150, so the crossing is halfway across the wall's columns.
        int32_t xcross = xb1[w] + scale64(lo32(((int64_t)yb2[w] * t) >> 30), xb2[w] - xb1[w], inty);
        int16_t fillv = pass == 0 ? 0 : (int16_t)ydimen;
        // The right end is outside: the edge is kept up to the crossing and the columns after it
        // get the limit row. The other branch mirrors this for the left end.
        if (f == 2) {
            if (xb1[w] <= xcross) {
                z2 = intz;
                iy2 = inty;
                ix2 = xcross;
            }
            fillrows(rows, xcross + 1, xb2[w], xb1[w], xb2[w], fillv);
        } else {
            if (xcross <= xb2[w]) {
                z1 = intz;
                iy1 = inty;
                ix1 = xcross;
            }
            fillrows(rows, xb1[w], xcross, xb1[w], xb2[w], fillv);
        }
    }

    interpolaterows(rows, w, ix1, iy1, z1, ix2, iy2, z2);
    return bad;
}

int32_t owallmost(int16_t *mostbuf, int32_t w, int32_t z)
{
    // The shift is done unsigned because z is negative for planes above the eye. A flat plane has
    // the same height at both ends.
    z = (int32_t)((uint32_t)z << 7);
    return planeedge(mostbuf, w, z, z);
}

// Height (relative to the eye, << 7) of a sloped plane where the ray (xv, yv) from the eye meets
// the wall line through (x1, y1) with direction (x2, y2).
static int32_t slopeheight(int32_t xv, int32_t yv, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           int32_t dx, int32_t dy, int32_t t, int32_t fwx, int32_t fwy, int32_t planez)
{
    int32_t i = wrapmul(xv, y1 - globalposy) - wrapmul(yv, x1 - globalposx);
    int32_t j = wrapmul(yv, x2) - wrapmul(xv, y2);
    // i becomes the position along the wall's line where the ray meets it, with 28 fraction bits.
    // The test keeps the share below 8, so the quotient fits in 32 bits, and it also rules out a
    // zero j.
    if (klabs(j) > klabs(i >> 3)) i = lo32(((int64_t)i << 28) / j);
    // The two terms form the distance of the meeting point from the line of the sector's first
    // wall, times the slope. Shifting i down by 20 leaves 8 fraction bits, which match the << 8 on
    // the corner offsets.
    int64_t a = (int64_t)wrapmul(dx, t) * (lo32(((int64_t)y2 * i) >> 20) + (int32_t)((uint32_t)(y1 - fwy) << 8));
    int64_t b = (int64_t)wrapmul(-dy, t) * (lo32(((int64_t)x2 * i) >> 20) + (int32_t)((uint32_t)(x1 - fwx) << 8));
    return lo32((a + b) >> 24) + (int32_t)((uint32_t)(planez - globalposz) << 7);
}

int32_t wallmost(int16_t *mostbuf, int32_t w, int32_t sectnum, uint8_t dastat)
{
    // dastat 0 selects the ceiling and any other value the floor. The rows go to mostbuf at the
    // wall's columns, and the result is the set of bits from planeedge.
    const sectorrec *sec = &sector[sectnum];
    int32_t planez = dastat == 0 ? sec->ceilingz : sec->floorz;
    int32_t stat = dastat == 0 ? sec->ceilingstat : sec->floorstat;
    int32_t z = planez - globalposz;
    if (!(stat & SECTSTAT_SLOPED)) return owallmost(mostbuf, w, z);
    int32_t wi = thewall[w];
    // The slope turns about the sector's first wall, so along that wall the plane is at its plain
    // height and the flat case gives the edge.
    if (wi == sec->wallptr) return owallmost(mostbuf, w, z);

    int32_t x1 = wall[wi].x, y1 = wall[wi].y;
    int32_t x2 = wall[wall[wi].point2].x - x1, y2 = wall[wall[wi].point2].y - y1;
    int32_t fw = sec->wallptr, fw2 = wall[fw].point2;
    int32_t dx = wall[fw2].x - wall[fw].x, dy = wall[fw2].y - wall[fw].y;
    // Dividing by the first wall's length makes the slope independent of how long that wall is,
    // since dx and dy are multiplied by t later.
    int32_t dasqr = krecip(ksqrt((uint32_t)wrapmul(dx, dx) + (uint32_t)wrapmul(dy, dy)));
    int32_t heinum = dastat == 0 ? sec->ceilingheinum : sec->floorheinum;
    int32_t t = lo32(((int64_t)heinum * dasqr) >> 15);

    int32_t xv, yv;
    // A wall that starts at the window's left border may have been cut there, so its map corner
    // need not lie on that column. The ray through the border is used instead, and the right end
    // below is treated likewise.
    if (xb1[w] == 0) {
        xv = cosglobalang + sinviewingrangeglobalang;
        yv = singlobalang - cosviewingrangeglobalang;
    } else {
        xv = x1 - globalposx;
        yv = y1 - globalposy;
    }
    int32_t z1 = slopeheight(xv, yv, x1, y1, x2, y2, dx, dy, t, wall[fw].x, wall[fw].y, planez);

    if (xb2[w] == xdimen - 1) {
        xv = cosglobalang - sinviewingrangeglobalang;
        yv = singlobalang + cosviewingrangeglobalang;
    } else {
        xv = (x2 + x1) - globalposx;
        yv = (y2 + y1) - globalposy;
    }
    int32_t z2 = slopeheight(xv, yv, x1, y1, x2, y2, dx, dy, t, wall[fw].x, wall[fw].y, planez);

    return planeedge(mostbuf, w, z1, z2);
}

// ---------------------------------------------------------------------------------------------
// Per-column depth scale and texture column
// ---------------------------------------------------------------------------------------------

void prepwall(int32_t z, const wallrec *wal)
{
    // Number of picture columns across the whole wall: an xrepeat of 8 gives 64.
    int32_t walxrepeat = wal->xrepeat << 3;
    int32_t x = xb1[z];
    int32_t i = xb1[z] - halfxdimen;
    int32_t topinc = -(ry1[z] >> 2);
    int32_t botinc = (ry2[z] - ry1[z]) >> 8;
    // The position along the wall is top / bot, and both are linear in the column. topinc and
    // botinc are their steps for four columns, so one division serves four columns and the rest
    // are halved in between.
    int32_t top = lo32(((int64_t)rx1[z] * xdimen) >> 5) + lo32(((int64_t)topinc * i) >> 2);
    int32_t bot = lo32(((int64_t)(rx1[z] - rx2[z]) * xdimen) >> 11) + lo32(((int64_t)botinc * i) >> 2);
    int32_t splc = lo32(((int64_t)ry1[z] * xdimscale) >> 19);
    int32_t sinc = lo32(((int64_t)(ry2[z] - ry1[z]) * xdimscale) >> 16);
    int32_t l = 0, ol = 0;

    // A zero bot skips the division and leaves the values from before in place; the same guard
    // stands at each later division.
    if (bot) {
        // Here l is the position along the wall with 18 fraction bits. Halfway it is 131072, and
        // with walxrepeat = 64 lwall becomes 131072 * 64 >> 18 = 32. After the multiplication l
        // holds picture columns in the same format.
        l = lo32(((int64_t)top << 12) / bot);
        swall[x] = lo32(((int64_t)l * sinc) >> 21) + splc;
        l = wrapmul(l, walxrepeat);
        lwall[x] = l >> 18;
    }
    // x is the last column already worked out. Each turn computes column x + 4 exactly and fills
    // the three between from the two ends.
    while (x + 4 <= xb2[z]) {
        top += topinc;
        bot += botinc;
        if (bot) {
            ol = l;
            l = lo32(((int64_t)top << 12) / bot);
            swall[x + 4] = lo32(((int64_t)l * sinc) >> 21) + splc;
            l = wrapmul(l, walxrepeat);
            lwall[x + 4] = l >> 18;
        }
        // The shift by 19 averages two values and drops the 18 fraction bits in one go. From ol =
        // 0 to l = 4 << 18 the columns come out as 1, 2 and 3.
        int32_t m = (int32_t)(((int64_t)ol + l) >> 1);
        lwall[x + 2] = m >> 18;
        lwall[x + 1] = (int32_t)(((int64_t)ol + m) >> 19);
        lwall[x + 3] = (int32_t)(((int64_t)l + m) >> 19);
        // The middle column must be set first, because its two neighbours are averaged from it.
        swall[x + 2] = (int32_t)(((int64_t)swall[x] + swall[x + 4]) >> 1);
        swall[x + 1] = (int32_t)(((int64_t)swall[x] + swall[x + 2]) >> 1);
        swall[x + 3] = (int32_t)(((int64_t)swall[x + 4] + swall[x + 2]) >> 1);
        x += 4;
    }
    // Up to three columns remain. This step takes two of them with half the increments, and the
    // one after it takes a last single column with a quarter.
    if (x + 2 <= xb2[z]) {
        top += (topinc >> 1);
        bot += (botinc >> 1);
        if (bot) {
            ol = l;
            l = lo32(((int64_t)top << 12) / bot);
            swall[x + 2] = lo32(((int64_t)l * sinc) >> 21) + splc;
            l = wrapmul(l, walxrepeat);
            lwall[x + 2] = l >> 18;
        }
        lwall[x + 1] = (int32_t)(((int64_t)l + ol) >> 19);
        swall[x + 1] = (int32_t)(((int64_t)swall[x] + swall[x + 2]) >> 1);
        x += 2;
    }
    if (x + 1 <= xb2[z]) {
        bot += (botinc >> 2);
        if (bot) {
            l = lo32(((int64_t)(top + (topinc >> 2)) << 12) / bot);
            swall[x + 1] = lo32(((int64_t)l * sinc) >> 21) + splc;
            lwall[x + 1] = lo32(((int64_t)l * walxrepeat) >> 18);
        }
    }

    // Rounding can push an end column just outside the picture. A column equal to walxrepeat would
    // show the first column of the next repeat, so it is pulled back by one; with walxrepeat = 0
    // that would give -1 and is skipped.
    if (lwall[xb1[z]] < 0) lwall[xb1[z]] = 0;
    if (lwall[xb2[z]] >= walxrepeat && walxrepeat) lwall[xb2[z]] = walxrepeat - 1;
    // Mirrors the columns within the repeated width: of 64, column 0 becomes 63 and 63 becomes 0.
    // This follows the limiting above, which works on unmirrored columns.
    if (wal->cstat & WALLSTAT_XFLIP) {
        walxrepeat--;
        for (x = xb1[z]; x <= xb2[z]; x++) lwall[x] = walxrepeat - lwall[x];
    }
}

// ---------------------------------------------------------------------------------------------
// Wall columns
// ---------------------------------------------------------------------------------------------

// A wall column whose position can reach rows past the tile's height (a height that is not a
// power of two, or a shift taken from another frame of an animation): rows wrap inside the tile.
static void vlinewrapped(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *col,
                         int32_t height, uint8_t *p)
{
    vlinewrap(vinc, pal, cnt, vplc, col, p, (uint32_t)globalshiftval, (uint32_t)height, ylookup[1]);
}

void wallscan(int32_t x1, int32_t x2, const int16_t *uwal, const int16_t *dwal, const int32_t *swal, const int32_t *lwal)
{
    // Needs the state from setupwallpart and the columns from prepwall. It reads umost and dmost
    // but does not change them, so the caller has to narrow or close the columns after drawing.
    if (x2 >= xdim) x2 = xdim - 1;
    if (x2 >= xdimen) x2 = xdimen - 1;
    if (x1 < 0) x1 = 0;
    if (x1 > x2) return;
    if ((uint32_t)globalpicnum >= MAXTILES) globalpicnum = 0;

    int32_t tsizx = tilesizx[globalpicnum], tsizy = tilesizy[globalpicnum];
    markpicused(globalpicnum);
    if (tsizx <= 0 || tsizy <= 0) return;
    if (uwal[x1] > ydimen && uwal[x2] > ydimen) return;
    if (dwal[x1] < 0 && dwal[x2] < 0) return;
    // Tiles are loaded on first use. The pointer is read afterwards and tested, so a tile that
    // still has no pixels is skipped.
    if (waloff[globalpicnum] == 0) loadtile((int16_t)globalpicnum);
    const uint8_t *pixels = (const uint8_t *)waloff[globalpicnum];
    const uint8_t *shades = palookupof(globalpal);
    if (!pixels || !shades) return;

    // picsiz packs the base 2 logarithms of the width in the low four bits and of the height in
    // the high ones. They are checked against the real sizes, because masking and shifting are
    // only valid for exact powers of two.
    int32_t logx = picsiz[globalpicnum] & 15, logy = picsiz[globalpicnum] >> 4;
    bool xpow2 = (1 << logx) == tsizx, ypow2 = (1 << logy) == tsizy;
    // The span primitive's rows are the top (32 - shift) bits of the position; it may run alone
    // only when those rows cannot pass the tile's last row.
    bool rowsfit = globalshiftval >= 32 || (globalshiftval > 0 && (1LL << (32 - globalshiftval)) <= tsizy);

    // The shift is the same for the whole part, so it is set once before the columns.
    setupvlineasm(globalshiftval);
    for (int32_t x = x1; x <= x2; x++) {
        // The open rows run from y1ve up to but not including y2ve, so equal values mean nothing
        // to draw.
        int32_t y1ve = uwal[x] > umost[x] ? uwal[x] : umost[x];
        int32_t y2ve = dwal[x] < dmost[x] ? dwal[x] : dmost[x];
        if (y1ve >= y2ve) continue;

        const uint8_t *pal = shades + (getpalookup(swal[x], globalshade) << 8);
        int32_t col = lwal[x] + globalxpanning;
        if (xpow2) {
            col &= tsizx - 1;
        } else if (col >= tsizx || col < 0) {
            // The remainder keeps the sign of a negative column, so one tile width is added to
            // bring it back into range.
            col %= tsizx;
            if (col < 0) col += tsizx;
        }
        // Pixels are stored column by column, so buf points at the top of one column and the
        // following bytes run down it.
        const uint8_t *buf = pixels + (ypow2 ? ((intptr_t)col << logy) : (intptr_t)col * tsizy);
        int32_t vince = wrapmul(swal[x], globalyscale);
        // Position of the first row, counted from the horizon, in a 32-bit value whose top bits
        // select the tile row. For a 64-row tile the shift is 26, so 0x80000000 is row 32.
        // Overflow simply wraps, which repeats the picture down the wall.
        uint32_t vplce = (uint32_t)globalzd + (uint32_t)wrapmul(vince, y1ve - globalhoriz + 1);
        // The count handed on below is one less than the number of rows: for rows 10 to 19, y2ve
        // is 20 and the count is 9.
        uint8_t *p = (uint8_t *)(frameoffset + ylookup[y1ve] + x);
        if (rowsfit)
            vlineasm1(vince, pal, y2ve - y1ve - 1, vplce, buf, p);
        else
            vlinewrapped(vince, pal, y2ve - y1ve - 1, vplce, buf, tsizy, p);
    }
    faketimerhandler();
}

// ---------------------------------------------------------------------------------------------
// Wall parts
// ---------------------------------------------------------------------------------------------

// Sets the wall drawing state for one part. pic/src give the picture and its panning, shade, pal
// and cstat; shiftunanimated takes the row shift
// from the tile before its animation (the upper part of a portal); yrepeat is the wall's own.
static void setupwallpart(int32_t pic, const wallrec *src, bool shiftunanimated, int32_t yrepeat,
                          int32_t refz, int32_t sectvis)
{
    int32_t tile = (uint32_t)pic < MAXTILES ? pic : 0;
    globalxpanning = src->xpanning;
    globalypanning = src->ypanning;
    int32_t basetile = tile;
    if (picanm[tile] & 0xC0) tile = animatedtile(tile);
    globalpicnum = tile;
    globalshade = src->shade;
    globvis = globalvisibility;
    // A sector visibility of 0 leaves the global value alone. Otherwise it is scaled by (sectvis +
    // 16) / 16, so 16 doubles it; the sum is kept to 8 bits, so 240 wraps to 0.
    if (sectvis != 0) globvis = lo32(((int64_t)globvis * ((sectvis + 16) & 255)) >> 4);
    globalpal = (palookup[src->pal] != nullptr) ? src->pal : 0;
    globalorientation = src->cstat;

    int32_t shifttile = shiftunanimated ? basetile : tile;
    // The exponent is rounded up for heights that are not powers of two: a 48-row tile with an
    // exponent of 5 gets 6 and so a shift of 26. wallscan then sees that 64 rows exceed 48 and
    // uses the wrapping columns.
    int32_t s = picsiz[shifttile] >> 4;
    if ((1 << s) != tilesizy[shifttile]) s++;
    globalshiftval = 32 - s;
    // Tiles taller than 8192 would need a negative shift; step them down instead.
    int32_t sh = globalshiftval - 19;
    globalyscale = sh >= 0 ? (int32_t)((uint32_t)yrepeat << sh) : (yrepeat >> -sh);
    // Ties the picture to the height refz, so it stays in place on the wall as the eye moves. It
    // uses globalyscale and must follow it. Panning fills the top 8 bits, so 128 shifts a 64-row
    // picture by 32 rows.
    globalzd = (int32_t)((uint32_t)wrapmul(globalposz - refz, globalyscale) << 8) + (int32_t)((uint32_t)globalypanning << 24);
    // Step and start are negated together; changing only one would mirror the picture but lose its
    // anchor at refz.
    if (src->cstat & WALLSTAT_YFLIP) {
        globalyscale = -globalyscale;
        globalzd = -globalzd;
    }
}

// umost is the first open row of a column and dmost the row after the last one.
static inline bool columnopen(int32_t x) { return umost[x] < dmost[x]; }

static bool anycolumnopen(int32_t x1, int32_t x2)
{
    if (columnopen(x2)) return true;
    for (int32_t x = x1; x < x2; x++)
        if (columnopen(x)) return true;
    return false;
}

static void raiseumost(int32_t x, int32_t v)
{
    // A column counts as closed once umost exceeds dmost, and closed columns are skipped, so
    // numhits drops once per column. With dmost at 50, raising umost to 50 leaves nothing to draw
    // but is not yet counted; 51 is.
    if (umost[x] <= dmost[x] && v > umost[x]) {
        umost[x] = (int16_t)v;
        if (umost[x] > dmost[x]) numhits--;
    }
}

static void lowerdmost(int32_t x, int32_t v)
{
    // Mirror of raiseumost, with the same rule for closing a column.
    if (umost[x] <= dmost[x] && v < dmost[x]) {
        dmost[x] = (int16_t)v;
        if (umost[x] > dmost[x]) numhits--;
    }
}

#if defined(__SSE2__)
static int32_t lanesum(__m128i v)
{
    int16_t lanes[8];
    _mm_storeu_si128((__m128i *)lanes, v);
    int32_t n = 0;
    for (int16_t l : lanes) n += l;
    return n;
}
#endif

// raiseumost over columns x1..x2 with the rows of a, or the larger of a and b when b is given;
// eight columns a turn under SSE2, counting the columns that close as it goes.
static void raiseumostrun(int32_t x1, int32_t x2, const int16_t *a, const int16_t *b)
{
    int32_t x = x1;
#if defined(__SSE2__)
    __m128i closed = _mm_setzero_si128();
    for (; x + 7 <= x2; x += 8) {
        const __m128i u = _mm_loadu_si128((const __m128i *)(umost + x)), d = _mm_loadu_si128((const __m128i *)(dmost + x));
        __m128i v = _mm_loadu_si128((const __m128i *)(a + x));
        if (b) v = _mm_max_epi16(v, _mm_loadu_si128((const __m128i *)(b + x)));
        // The same test as in raiseumost, as a mask: the column is not closed yet and the new row
        // is lower on the screen. Other lanes keep their old value.
        const __m128i raise = _mm_andnot_si128(_mm_cmpgt_epi16(u, d), _mm_cmpgt_epi16(v, u));
        const __m128i nu = _mm_or_si128(_mm_and_si128(raise, v), _mm_andnot_si128(raise, u));
        _mm_storeu_si128((__m128i *)(umost + x), nu);
        // A true compare is -1 in its lane, so subtracting it adds one for each column that closes
        // in this turn.
        closed = _mm_sub_epi16(closed, _mm_and_si128(raise, _mm_cmpgt_epi16(nu, d)));
    }
    numhits -= lanesum(closed);
#endif
    // Takes the columns left over after the groups of eight, or the whole run without SSE2.
    for (; x <= x2; x++) raiseumost(x, b && b[x] > a[x] ? b[x] : a[x]);
}

// lowerdmost over columns x1..x2 with the rows of a, or the smaller of a and b when b is given.
static void lowerdmostrun(int32_t x1, int32_t x2, const int16_t *a, const int16_t *b)
{
    int32_t x = x1;
#if defined(__SSE2__)
    __m128i closed = _mm_setzero_si128();
    for (; x + 7 <= x2; x += 8) {
        const __m128i u = _mm_loadu_si128((const __m128i *)(umost + x)), d = _mm_loadu_si128((const __m128i *)(dmost + x));
        __m128i v = _mm_loadu_si128((const __m128i *)(a + x));
        if (b) v = _mm_min_epi16(v, _mm_loadu_si128((const __m128i *)(b + x)));
        const __m128i lower = _mm_andnot_si128(_mm_cmpgt_epi16(u, d), _mm_cmpgt_epi16(d, v));
        const __m128i nd = _mm_or_si128(_mm_and_si128(lower, v), _mm_andnot_si128(lower, d));
        _mm_storeu_si128((__m128i *)(dmost + x), nd);
        // Compares with the new dmost, so only columns that close through this change are counted.
        closed = _mm_sub_epi16(closed, _mm_and_si128(lower, _mm_cmpgt_epi16(u, nd)));
    }
    numhits -= lanesum(closed);
#endif
    for (; x <= x2; x++) lowerdmost(x, b && b[x] < a[x] ? b[x] : a[x]);
}

static void pick(int16_t sectnum, int16_t wallnum, int16_t stat)
{
    // Setting searchit to 1 ends the query: the callers here test for 2, so the first part that is
    // hit keeps the answer.
    searchsector = sectnum;
    searchwall = wallnum;
    searchstat = stat;
    searchit = 1;
}

// ---------------------------------------------------------------------------------------------
// A bunch
// ---------------------------------------------------------------------------------------------

void drawalls(int32_t bunch)
{
    // Draws one bunch, a chain of walls of one sector linked through p2. The planes' edges come
    // first, then ceiling and floor, then each wall, which narrows or closes its columns in umost
    // and dmost. Open portals lead on to scansector for the sector behind.
    int32_t first = bunchfirst[bunch], last = bunchlast[bunch];
    int32_t sectnum = thesector[first];
    const sectorrec *sec = &sector[sectnum];

    // A bit survives only if it is set for each wall of the bunch. If both top bits remain, the
    // ceiling lies above the window along the whole bunch and is not drawn; the floor uses the two
    // bottom bits, 12.
    int32_t andwstat1 = 0xff, andwstat2 = 0xff;
    for (int32_t z = first; z >= 0; z = p2[z]) {
        andwstat1 &= wallmost(uplc, z, sectnum, 0);
        andwstat2 &= wallmost(dplc, z, sectnum, 1);
    }

    if ((andwstat1 & 3) != 3) {
        // Parallax takes precedence: a plane marked both parallax and sloped goes to parascan.
        if ((sec->ceilingstat & (SECTSTAT_PARALLAX | SECTSTAT_SLOPED)) == SECTSTAT_SLOPED)
            grouscan(xb1[first], xb2[last], sectnum, 0);
        else if ((sec->ceilingstat & SECTSTAT_PARALLAX) == 0)
            ceilscan(xb1[first], xb2[last], sectnum);
        else
            parascan(xb1[first], xb2[last], sectnum, 0, bunch);
    }
    if ((andwstat2 & 12) != 12) {
        if ((sec->floorstat & (SECTSTAT_PARALLAX | SECTSTAT_SLOPED)) == SECTSTAT_SLOPED)
            grouscan(xb1[first], xb2[last], sectnum, 1);
        else if ((sec->floorstat & SECTSTAT_PARALLAX) == 0)
            florscan(xb1[first], xb2[last], sectnum);
        else
            parascan(xb1[first], xb2[last], sectnum, 1, bunch);
    }

    for (int32_t z = first; z >= 0; z = p2[z]) {
        int32_t x1 = xb1[z], x2 = xb2[z];
        // A wall without an open column draws nothing, but it still gets a cover record so that
        // sprites behind it can be clipped. The last column is tested first and the loop handles
        // the others.
        if (umost[x2] >= dmost[x2]) {
            int32_t x;
            for (x = x1; x < x2; x++)
                if (umost[x] < dmost[x]) break;
            if (x >= x2) {
                addcoverrecord(z);
                continue;
            }
        }

        int32_t wallnum = thewall[z];
        const wallrec *wal = &wall[wallnum];
        int32_t nextsectnum = wal->nextsector;
        // A portal to a sector that does not exist is drawn as a solid wall.
        if (!validsector(nextsectnum)) nextsectnum = -1;
        bool gotswall = false;
        // Remembered so that the records added for this wall can be taken back if the portal turns
        // out to be closed.
        int32_t startsmostwallcnt = smostwallcnt, startsmostcnt = smostcnt;

        // A pointer above the wall's top edge hits the ceiling, and one at or below its bottom
        // edge the floor.
        if (searchit == 2 && searchx >= x1 && searchx <= x2) {
            if (searchy <= uplc[searchx])
                pick((int16_t)sectnum, (int16_t)wallnum, 1);
            else if (searchy >= dplc[searchx])
                pick((int16_t)sectnum, (int16_t)wallnum, 2);
        }

        if (nextsectnum >= 0) {
            const sectorrec *nextsec = &sector[nextsectnum];
            const wallrec *wal2 = &wall[wal->point2];
            // Entries 0 and 1 are this sector's heights at the wall's two corners, 2 and 3 the
            // neighbour's at the same corners, and 4 the neighbour's at the eye. Larger z is lower
            // in the world, so cz[2] > cz[0] means the neighbour's ceiling hangs lower.
            int32_t cz[5], fz[5];
            getzsofslope((int16_t)sectnum, wal->x, wal->y, &cz[0], &fz[0]);
            getzsofslope((int16_t)sectnum, wal2->x, wal2->y, &cz[1], &fz[1]);
            getzsofslope((int16_t)nextsectnum, wal->x, wal->y, &cz[2], &fz[2]);
            getzsofslope((int16_t)nextsectnum, wal2->x, wal2->y, &cz[3], &fz[3]);
            getzsofslope((int16_t)nextsectnum, globalposx, globalposy, &cz[4], &fz[4]);

            if ((wal->cstat & (WALLSTAT_MASKED | WALLSTAT_ONEWAY)) == WALLSTAT_MASKED && maskwallcnt < MAXWALLSB)
                maskwall[maskwallcnt++] = (int16_t)z;

            // When both ceilings are parallax, no upper part is drawn and the sky runs on across
            // the portal.
            if ((sec->ceilingstat & SECTSTAT_PARALLAX) == 0 || (nextsec->ceilingstat & SECTSTAT_PARALLAX) == 0) {
                if (cz[2] > cz[0] || cz[3] > cz[1]) {
                    wallmost(dwall, z, nextsectnum, 0);
                    // The neighbour's ceiling reaches below this sector's floor, so the upper part
                    // is cut off at the floor edge.
                    if (cz[2] > fz[0] || cz[3] > fz[1])
                        for (int32_t i = x1; i <= x2; i++)
                            if (dwall[i] > dplc[i]) dwall[i] = dplc[i];

                    if (searchit == 2 && searchx >= x1 && searchx <= x2 && searchy <= dwall[searchx])
                        pick((int16_t)sectnum, (int16_t)wallnum, 0);

                    int32_t refz = (wal->cstat & WALLSTAT_ALIGNBOTTOM) ? sec->ceilingz : nextsec->ceilingz;
                    setupwallpart(wal->picnum, wal, true, wal->yrepeat, refz, sec->visibility);
                    // prepwall is run at most once per wall; the lower part and the over-picture
                    // reuse its columns.
                    if (!gotswall) {
                        gotswall = true;
                        prepwall(z, wal);
                    }
                    wallscan(x1, x2, uplc, dwall, swall, lwall);

                    // If the neighbour's ceiling is not higher at either corner, dwall alone
                    // bounds the opening. Otherwise the two edges cross and the lower one on
                    // screen counts: with dwall at 40 and uplc at 55, umost goes to 55.
                    if (cz[2] >= cz[0] && cz[3] >= cz[1]) {
                        raiseumostrun(x1, x2, dwall, nullptr);
                    } else {
                        raiseumostrun(x1, x2, dwall, uplc);
                    }
                } else if (globparaceilclip) {
                    raiseumostrun(x1, x2, uplc, nullptr);
                }
                // Taken after umost was raised, so the copy includes this wall's upper part. The
                // record is also needed when the eye is above the neighbour's ceiling, hence the
                // compare with cz[4].
                if (cz[2] < cz[0] || cz[3] < cz[1] || globalposz < cz[4]) addrowsrecord(z, 1, umost, x1, x2);
            }

            if ((sec->floorstat & SECTSTAT_PARALLAX) == 0 || (nextsec->floorstat & SECTSTAT_PARALLAX) == 0) {
                // The floor side mirrors the ceiling side: the neighbour's floor is higher at one
                // corner or both, so a lower part shows.
                if (fz[2] < fz[0] || fz[3] < fz[1]) {
                    wallmost(uwall, z, nextsectnum, 1);
                    if (fz[2] < cz[0] || fz[3] < cz[1])
                        for (int32_t i = x1; i <= x2; i++)
                            if (uwall[i] < uplc[i]) uwall[i] = uplc[i];

                    // The lower part may take its picture from the wall on the other side.
                    int32_t srcwall = wallnum;
                    // nextwall is checked against the map before it is used as an index; otherwise
                    // the wall keeps its own picture.
                    if ((wal->cstat & WALLSTAT_BOTTOMSWAP) && wal->nextwall >= 0 && wal->nextwall < numwalls)
                        srcwall = wal->nextwall;
                    const wallrec *src = &wall[srcwall];

                    if (searchit == 2 && searchx >= x1 && searchx <= x2 && searchy >= uwall[searchx])
                        pick((int16_t)sectnum, (int16_t)srcwall, 0);

                    int32_t refz = (src->cstat & WALLSTAT_ALIGNBOTTOM) ? sec->ceilingz : nextsec->floorz;
                    // Picture, panning, shade and flags come from src, but the vertical repeat and
                    // the columns from prepwall stay those of wal, whose geometry is being drawn.
                    setupwallpart(src->picnum, src, false, wal->yrepeat, refz, sec->visibility);
                    if (!gotswall) {
                        gotswall = true;
                        prepwall(z, wal);
                    }
                    wallscan(x1, x2, uwall, dplc, swall, lwall);

                    // Where the floors cross, the higher edge on screen limits the opening, so the
                    // smaller of uwall and dplc is taken.
                    if (fz[2] > fz[0] || fz[3] > fz[1]) {
                        lowerdmostrun(x1, x2, uwall, dplc);
                    } else {
                        lowerdmostrun(x1, x2, uwall, nullptr);
                    }
                } else if (globparaflorclip) {
                    lowerdmostrun(x1, x2, dplc, nullptr);
                }
                if (fz[2] > fz[0] || fz[3] > fz[1] || globalposz > fz[4]) addrowsrecord(z, 2, dmost, x1, x2);
            }

            if (numhits < 0) return;

            if (!(wal->cstat & WALLSTAT_ONEWAY)) {
                // The bit is set for a sector that was already reached, so it is not scanned a
                // second time.
                if (!((gotsector[nextsectnum >> 3] >> (nextsectnum & 7)) & 1)) {
                    if (anycolumnopen(x1, x2)) {
                        scansector((int16_t)nextsectnum);
                    } else {
                        // The parts above closed the portal completely. The row records just added
                        // are dropped and one cover record takes their place, which clips the same
                        // columns without storing rows.
                        smostwallcnt = startsmostwallcnt;
                        smostcnt = startsmostcnt;
                        addcoverrecord(z);
                    }
                }
                // An ordinary portal ends here; a one-way portal goes on and is closed by its
                // over-picture.
                continue;
            }
        }

        // Whole wall: a solid wall, or the over-picture of a one-way portal.
        {
            int32_t pic, refz;
            if (nextsectnum < 0) {
                pic = wal->picnum;
                refz = (wal->cstat & WALLSTAT_ALIGNBOTTOM) ? sec->floorz : sec->ceilingz;
            } else {
                pic = wal->overpicnum;
                refz = (wal->cstat & WALLSTAT_ALIGNBOTTOM) ? sec->ceilingz : sector[nextsectnum].ceilingz;
            }
            setupwallpart(pic, wal, false, wal->yrepeat, refz, sec->visibility);
            if (!gotswall) {
                gotswall = true;
                prepwall(z, wal);
            }
            wallscan(x1, x2, uplc, dplc, swall, lwall);

            // umost = 1 with dmost = 0 is the closed state, which the narrowing functions skip.
            // Columns closed earlier are passed over so that numhits counts each only once.
            for (int32_t x = x1; x <= x2; x++) {
                if (umost[x] <= dmost[x]) {
                    umost[x] = 1;
                    dmost[x] = 0;
                    numhits--;
                }
            }
            addcoverrecord(z);

            if (searchit == 2 && searchx >= x1 && searchx <= x2)
                pick((int16_t)sectnum, (int16_t)wallnum, nextsectnum < 0 ? 0 : 4);
        }
    }
}
