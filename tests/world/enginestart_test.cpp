#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "engine.h"
#include "engine2d.h"
#include "tiles.h"

namespace {

// A palette with a spread of colours, no two alike, so nearest colours are mostly unique.
fixtures::PaletteData makepalettedata(int numshades)
{
    fixtures::PaletteData pd;
    std::mt19937 rng(12345);
    for (int c = 0; c < 256; c++)
        for (int k = 0; k < 3; k++) pd.palette[c * 3 + k] = (uint8_t)(rng() % 64);
    pd.palette[0] = pd.palette[1] = pd.palette[2] = 0;
    pd.numshades = numshades;
    pd.shades = fixtures::makefadeshades(pd.palette, numshades);
    pd.transluc.resize(65536);
    for (int i = 0; i < 65536; i++) pd.transluc[i] = (uint8_t)(i * 31 + 7);
    return pd;
}

int32_t dist(const uint8_t *pal, int c, int r, int g, int b)
{
    const int dr = pal[c * 3] - r, dg = pal[c * 3 + 1] - g, db = pal[c * 3 + 2] - b;
    return dr * dr * 30 + dg * dg * 59 + db * db * 11;
}

std::string captured(int32_t (*fn)(void), int32_t *result)
{
    testing::internal::CaptureStdout();
    *result = fn();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

// The engine loads its tables once per process, so the start-up cases run in order in one test.
// Before any map: no list holds a sprite and every sprite waits in the free chains, so a walk over any list ends
// (zeroed lists would be sprite 0 linked to itself). Runs first in this program, before anything touches the world.
TEST(EngineStart, TheWorldStartsEmpty)
{
    for (int32_t s = 0; s < MAXSTATUS; s++) EXPECT_EQ(headspritestat[s], -1) << "status " << s;
    for (int32_t s = 0; s < MAXSECTORS; s++) ASSERT_EQ(headspritesect[s], -1) << "sector " << s;
    int32_t free = 0;
    for (int16_t i = headspritestat[MAXSTATUS]; i >= 0 && free <= MAXSPRITES; i = nextspritestat[i]) free++;
    EXPECT_EQ(free, MAXSPRITES);
    EXPECT_EQ(sprite[0].statnum, MAXSTATUS);
    EXPECT_EQ(sprite[MAXSPRITES - 1].sectnum, MAXSECTORS);
}

TEST(EngineStart, TablesPaletteAndTheirFailures)
{
    fixtures::TempDir dir;
    removesearchpaths();
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);

    int32_t r = 0;
    std::string out = captured(initengine, &r);
    EXPECT_EQ(r, 1);
    EXPECT_STREQ(engineerrstr, "Failed to load TABLES.DAT!");
    EXPECT_NE(out.find("ERROR: Failed to load TABLES.DAT!"), std::string::npos);

    std::vector<uint8_t> tables = fixtures::buildtablesdat();
    ASSERT_TRUE(fixtures::writefile(dir.file("tables.dat"), std::vector<uint8_t>(tables.begin(), tables.begin() + 5000)));
    EXPECT_EQ(initengine(), 1);  // too short to hold both tables

    ASSERT_TRUE(fixtures::writefile(dir.file("tables.dat"), tables));
    out = captured(initengine, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(tablesloaded, 1);
    EXPECT_NE(out.find("palette.dat"), std::string::npos) << out;  // the missing file is reported
    EXPECT_EQ(paletteloaded, 0);
    EXPECT_EQ(palookup[0], nullptr);
    uint8_t remap[256];
    for (int i = 0; i < 256; i++) remap[i] = (uint8_t)i;
    makepalookup(3, remap, 0, 0, 0, 1);
    EXPECT_EQ(palookup[3], nullptr);  // nothing before the palette

    auto sines = fixtures::makesintable();
    EXPECT_EQ(sintable[512], 16384);
    EXPECT_EQ(sintable[100], sines[100]);
    EXPECT_EQ(radarang[1279], -radarang[0]);
    // Globals the start resets.
    EXPECT_EQ(tiletovox[17], -1);
    EXPECT_EQ(voxscale[4095], 65536);
    EXPECT_EQ(voxlock[3][4], 200);
    EXPECT_EQ(voxoff[3][4], 0);
    EXPECT_EQ(totalclock, 0);

    // Brightness curves: row 0 is the identity; row i is j^a * 255 / 255^a with a = 8 / (i + 8).
    for (int j = 0; j < 256; j++) EXPECT_EQ(britable[0][j], j);
    for (int i : {1, 7, 15})
        for (int j : {0, 1, 64, 128, 255}) {
            const double a = 8.0 / (i + 8);
            EXPECT_EQ(britable[i][j], (int)(std::pow(j, a) * (255.0 / std::pow(255.0, a)))) << i << " " << j;
        }

    // A damaged palette file is refused with a message and leaves the palette unloaded.
    fixtures::PaletteData pd = makepalettedata(32);
    std::vector<uint8_t> pfile = fixtures::buildpalettedat(pd);
    ASSERT_TRUE(fixtures::writefile(dir.file("palette.dat"), std::vector<uint8_t>(pfile.begin(), pfile.end() - 100)));
    out = captured(initengine, &r);
    EXPECT_EQ(r, 0);
    EXPECT_NE(out.find("palette.dat"), std::string::npos) << out;
    EXPECT_EQ(paletteloaded, 0);
    std::vector<uint8_t> badcount = pfile;
    badcount[768] = 0;
    badcount[769] = 0x80;  // -32768 shade levels
    ASSERT_TRUE(fixtures::writefile(dir.file("palette.dat"), badcount));
    EXPECT_EQ(initengine(), 0);
    EXPECT_EQ(paletteloaded, 0);

    ASSERT_TRUE(fixtures::writefile(dir.file("palette.dat"), pfile));
    EXPECT_EQ(initengine(), 0);
    ASSERT_EQ(paletteloaded, 1);
    EXPECT_EQ(numpalookups, 32);
    EXPECT_EQ(0, std::memcmp(palette, pd.palette.data(), 768));
    ASSERT_NE(palookup[0], nullptr);
    EXPECT_EQ(0, std::memcmp(palookup[0], pd.shades.data(), 32 * 256));
    ASSERT_NE(transluc, nullptr);
    EXPECT_EQ(0, std::memcmp(transluc, pd.transluc.data(), 65536));

    // A second start keeps the loaded palette and its shade tables.
    uint8_t *set0 = palookup[0];
    EXPECT_EQ(initengine(), 0);
    EXPECT_EQ(palookup[0], set0);

    // ---- nearest colour: the same distance as a search over every colour, the same index when only one
    // colour is that close.
    for (int rr = 0; rr < 64; rr += 3)
        for (int gg = 0; gg < 64; gg += 5)
            for (int bb = 0; bb < 64; bb += 7) {
                const int got = getclosestcol(rr, gg, bb);
                int best = INT_MAX, count = 0;
                for (int c = 0; c < 256; c++) {
                    const int d = dist(palette, c, rr, gg, bb);
                    if (d < best) {
                        best = d;
                        count = 1;
                    } else if (d == best) {
                        count++;
                    }
                }
                ASSERT_EQ(dist(palette, got, rr, gg, bb), best) << rr << "," << gg << "," << bb;
                if (count == 1) {
                    EXPECT_EQ(got, fixtures::nearestcolour(pd.palette, rr, gg, bb));
                }
            }

    // ---- makepalookup: plain remaps read set 0 through the remap.
    uint8_t rev[256];
    for (int i = 0; i < 256; i++) rev[i] = (uint8_t)(255 - i);
    makepalookup(5, rev, 0, 0, 0, 1);
    ASSERT_NE(palookup[5], nullptr);
    for (int s = 0; s < 32; s += 5)
        for (int i = 0; i < 256; i += 17) EXPECT_EQ(palookup[5][s * 256 + i], pd.shades[s * 256 + 255 - i]);

    // Fog: row s blends each colour s / numpalookups of the way to the fog colour, then the nearest colour.
    makepalookup(6, rev, 40, 10, 63, 1);
    ASSERT_NE(palookup[6], nullptr);
    EXPECT_EQ(palookupfog[6].r, 40);
    EXPECT_EQ(palookupfog[6].b, 63);
    for (int s = 0; s < 32; s++)
        for (int i = 0; i < 256; i++) {
            const int64_t f = (int64_t)s * 65536 / 32;
            const uint8_t *p = &pd.palette[rev[i] * 3];
            const int tr = p[0] + (int)(((40 - p[0]) * f) >> 16);
            const int tg = p[1] + (int)(((10 - p[1]) * f) >> 16);
            const int tb = p[2] + (int)(((63 - p[2]) * f) >> 16);
            const int want = fixtures::nearestcolour(pd.palette, tr, tg, tb);
            ASSERT_EQ(dist(palette, palookup[6][s * 256 + i], tr, tg, tb), dist(palette, want, tr, tg, tb)) << s << " " << i;
        }

    // make 0 only allocates; a component of 64 allocates and leaves the set as it was.
    makepalookup(7, rev, 0, 0, 0, 0);
    EXPECT_NE(palookup[7], nullptr);
    std::vector<uint8_t> before(palookup[5], palookup[5] + 32 * 256);
    makepalookup(5, remap, 64, 0, 0, 1);
    EXPECT_EQ(0, std::memcmp(palookup[5], before.data(), before.size()));

    // ---- brightness and fades
    const float g10 = 1.0f;
    const bool hwgamma = setgamma(g10, g10, g10) == 0;
    setbrightness(200, palette, 0);
    EXPECT_EQ(curbrightness, 15);
    const uint8_t *curve = hwgamma ? britable[0] : britable[15];
    for (int i = 0; i < 256; i += 11) {
        EXPECT_EQ(curpalette[i].r, palette[i * 3] * 4);
        EXPECT_EQ(curpalettefaded[i].g, curve[palette[i * 3 + 1] * 4]);
    }
    uint8_t other[768];
    for (int i = 0; i < 768; i++) other[i] = (uint8_t)(63 - palette[i]);
    setbrightness(3, other, 4);
    EXPECT_EQ(curbrightness, 15);  // step kept, palette rebuilt
    EXPECT_EQ(curpalette[10].b, other[32] * 4);

    setbrightness(0, palette, 0);
    setpalettefade(63, 0, 0, 64);
    EXPECT_EQ(palfadedelta, 252);
    EXPECT_EQ(palfadergb[0], 252);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(curpalettefaded[i].r, 252);
        ASSERT_EQ(curpalettefaded[i].g, 0);
        ASSERT_EQ(curpalettefaded[i].b, 0);
    }
    setpalettefade(63, 0, 0, 0);
    EXPECT_EQ(palfadedelta, 0);
    for (int i = 0; i < 256; i++) ASSERT_EQ(curpalettefaded[i].g, curpalette[i].g);
    setpalettefade(0, 63, 0, 32);  // halfway: c + ((252 - c) * 32 >> 6)
    EXPECT_EQ(curpalettefaded[0].g, 126);
    EXPECT_EQ(curpalettefaded[0].r, 0);
    setbrightness(0, palette, 0);  // cancels the fade
    EXPECT_EQ(palfadedelta, 0);

    setvgapalette();
    EXPECT_EQ(curpalettefaded[9].r, 84);
    EXPECT_EQ(curpalettefaded[9].b, 252);
    EXPECT_EQ(curpalette[6].g, 84);
    EXPECT_EQ(curpalette[16].r, 0);

    uninitengine();
    EXPECT_EQ(palookup[0], nullptr);
    EXPECT_EQ(transluc, nullptr);
    EXPECT_EQ(paletteloaded, 0);
    removesearchpaths();
}

TEST(EngineStart, VideoModeTables)
{
    fixtures::TempDir dir;
    removesearchpaths();
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    ASSERT_TRUE(fixtures::writefile(dir.file("tables.dat"), fixtures::buildtablesdat()));
    ASSERT_EQ(initengine(), 0);

    struct Mode {
        int w, h;
        int32_t aspect, wide, tall;
    };
    const Mode modes[] = {
        {320, 200, 65536, 0, 0},
        {640, 400, 65536, 0, 0},
        {640, 480, 78643, 0, 0},
        {800, 400, 78643, 1, 0},
        {640, 600, 98304, 0, 1},
    };
    for (const Mode &m : modes) {
        ASSERT_EQ(setgamemode(0, m.w, m.h, 8), 0) << m.w << "x" << m.h;
        EXPECT_EQ(qsetmode, 200);
        EXPECT_EQ(xdim, m.w);
        EXPECT_EQ(ydim, m.h);
        EXPECT_EQ(pixelaspect, m.aspect) << m.w << "x" << m.h;
        EXPECT_EQ(widescreen, m.wide);
        EXPECT_EQ(tallscreen, m.tall);
        EXPECT_EQ(horizycent, m.h * 2);
        ASSERT_NE(horizlookup, nullptr);
        EXPECT_EQ(horizlookup2, horizlookup + 4 * m.h);
        EXPECT_EQ(ylookup[m.h], m.h * bytesperline);
    }
    // The same mode again changes nothing.
    int32_t *lk = horizlookup;
    EXPECT_EQ(setgamemode(0, 640, 600, 8), 0);
    EXPECT_EQ(horizlookup, lk);
    // A window whose width is no multiple of 8 opens 8-aligned, and everything is drawn in the mode it got: the
    // screen's width and the row table agree with the frame, so no row is drawn past its end.
    ASSERT_EQ(setgamemode(0, 641, 480, 8), 0);
    EXPECT_EQ(xres, 640);
    EXPECT_EQ(xdim, 640);
    EXPECT_EQ(ydim, 480);
    begindrawing();
    EXPECT_GE(bytesperline, xdim);
    enddrawing();
    clearview(7); // every row to its last column, checked by the sanitizers when they run
    ASSERT_EQ(setgamemode(0, 640, 600, 8), 0);

    // Larger than the mode tables can hold: refused, nothing changed.
    EXPECT_EQ(setgamemode(0, 640, MAXYDIM + 1, 8), -1);
    EXPECT_EQ(ydim, 600);

    // A new start gives the cached tiles back to the cache instead of just forgetting them.
    fixtures::ArtTile t;
    t.w = 4;
    t.h = 2;
    t.pixels.assign(8, 9);
    ASSERT_TRUE(fixtures::writefile(dir.file("tiles000.art"), fixtures::buildart(0, {t})));
    ASSERT_EQ(loadpics("tiles000.art", 1 << 20), 0);
    loadtile(0);
    ASSERT_NE(waloff[0], 0);
    ASSERT_NE(allocatepermanenttile(1, 8, 8), 0);
    auto owned = [](intptr_t *hand) {
        int n = 0;
        for (int32_t i = 0; i < cacnum; i++) n += cac[i].hand == hand;
        return n;
    };
    EXPECT_EQ(owned(&waloff[0]), 1);
    EXPECT_EQ(initengine(), 0);
    EXPECT_EQ(waloff[0], 0);
    EXPECT_EQ(owned(&waloff[0]), 0);
    EXPECT_EQ(owned(&waloff[1]), 0);

    EXPECT_EQ(setrendermode(5), 0);
    EXPECT_EQ(getrendermode(), 2);
    setrendermode(-3);
    EXPECT_EQ(getrendermode(), 0);
    uninitengine();
    removesearchpaths();
}
