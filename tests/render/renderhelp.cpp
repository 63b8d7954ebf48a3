// Test helpers for the classic renderer: test palette and tiles, memory frames with canaries.
#include "renderhelp.h"

#include <cstdio>
#include <cstring>

#include "baselayer.h"
#include "bytes.h"
#include "enginedata.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "a.h"

namespace rendertest {

static std::vector<uint8_t> shades;
static std::vector<std::vector<uint8_t>> tilepixels;

// Zeroes waloff before the pixel buffers are released, so no tile entry is left pointing at freed
// memory.
static void cleartiles()
{
    for (int i = 0; i < MAXTILES; i++) {
        tilesizx[i] = tilesizy[i] = 0;
        picanm[i] = 0;
        waloff[i] = 0;
        picsiz[i] = 0;
    }
    tilepixels.clear();
}

// Rounds down: 48 gives 5, since 32 fits and 64 does not. Values below 2 give 0.
static int floorlog2(int v)
{
    int k = 0;
    while ((2 << k) <= v) k++;
    return k;
}

// Pixels are stored column by column, h bytes each. The guard bytes follow the last column and are
// not counted in the tile's size, so reading past the end yields a different texel code.
static void settile(int n, int w, int h, const std::vector<uint8_t> &px, size_t extra = 0, uint8_t guard = 0)
{
    std::vector<uint8_t> mem(px);
    mem.resize(px.size() + extra, guard);
    tilepixels.push_back(std::move(mem));
    tilesizx[n] = (int16_t)w;
    tilesizy[n] = (int16_t)h;
    // Width goes in the low four bits and height in the high four: 64x64 gives 0x66, 48x64 gives
    // 0x65.
    picsiz[n] = (uint8_t)(floorlog2(w) | (floorlog2(h) << 4));
    // A raw pointer into the buffer owned by tilepixels, valid until cleartiles drops it.
    waloff[n] = (intptr_t)tilepixels.back().data();
}

void setupengine()
{
    initmathtables();
    std::vector<uint8_t> t = fixtures::buildtablesdat();
    settablesdat(t.data(), (int32_t)t.size());

    shades.assign((size_t)NUMSHADES * 256, 0);
    // The highest value is 8 + 31 * 7 + 6 = 231, which fits a byte and stays below the canary.
    for (int s = 0; s < NUMSHADES; s++)
        for (int c = 0; c < 256; c++) shades[(size_t)s * 256 + c] = (uint8_t)(FIRSTCOLOUR + s * 7 + (c % 7));
    for (int i = 0; i < MAXPALOOKUPS; i++) palookup[i] = nullptr;
    palookup[0] = shades.data();
    numpalookups = NUMSHADES;
    visibility = 512;
    showinvisibility = 0;
    automapping = 0;
    searchit = 0;
    totalclock = 0;

    cleartiles();
    tilepixels.reserve(16);
    for (int k = 0; k < 4; k++) settile(TILE_A + k, 64, 64, std::vector<uint8_t>(64 * 64, (uint8_t)(1 + k)));
    std::vector<uint8_t> rows(64 * 64);
    // The shade tables reduce texels modulo 7, so on screen rows 0 and 7 of this tile look alike.
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) rows[(size_t)x * 64 + y] = (uint8_t)y;
    settile(TILE_ROWS, 64, 64, rows);
    settile(TILE_TALL48, 1, 48, std::vector<uint8_t>(48, 5), 64, 6);
    settile(TILE_WIDE48, 48, 64, std::vector<uint8_t>(48 * 64, 5), 256, 6);
}

// Replaces only tiles and shade tables; the math tables and view settings still come from
// setupengine, which has to run first.
void loadsampletiles()
{
    cleartiles();
    auto tiles = fixtures::sampletiles();
    tilepixels.reserve(tiles.size());
    for (auto &[n, tile] : tiles) {
        settile(n, tile.w, tile.h, tile.pixels);
        picanm[n] = tile.picanm;
    }
    fixtures::PaletteData pd = fixtures::samplepalettedata();
    shades = pd.shades;
    for (int i = 0; i < MAXPALOOKUPS; i++) palookup[i] = nullptr;
    // The assignment to shades may have moved its storage, so the pointer is taken again.
    palookup[0] = shades.data();
    numpalookups = (int16_t)pd.numshades;
}

// The literal 16 and 32 are the border and twice the border, and must change together with its
// default. A 320x200 frame gets a pitch of 352 and 232 rows.
Frame::Frame(int w_, int h_) : w(w_), h(h_), pitch(w_ + 2 * 16), mem((size_t)(h_ + 32) * (w_ + 32), CANARY)
{
    clear();
}

// Rewrites the border too, which erases any trace of stray writes, so canaryintact has to be asked
// before the next clear.
void Frame::clear(uint8_t v)
{
    std::fill(mem.begin(), mem.end(), CANARY);
    for (int y = 0; y < h; y++) std::memset(pixels() + (size_t)y * pitch, v, (size_t)w);
}

bool Frame::canaryintact() const
{
    for (int y = 0; y < h + 2 * border; y++)
        for (int x = 0; x < pitch; x++) {
            bool inside = y >= border && y < border + h && x >= border && x < border + w;
            if (!inside && mem[(size_t)y * pitch + x] != CANARY) return false;
        }
    return true;
}

void Frame::makecurrent()
{
    xdim = w;
    ydim = h;
    frameplace = (intptr_t)pixels();
    // The row step is the pitch, not the width, so a row that runs a little too far lands in
    // canary bytes instead of the next row's pixels.
    bytesperline = pitch;
    for (int i = 0; i <= h && i <= MAXYDIM; i++) ylookup[i] = i * pitch;
    setvlinebpl(pitch);
    // Resets the window to the whole frame, so a narrower setview has to come after makecurrent.
    setview(0, 0, w - 1, h - 1);
}

void Frame::save(const std::string &name, const uint8_t *palette768) const
{
    std::string path = fixtures::testoutputdir() + "/" + name + ".ppm";
    FILE *fp = std::fopen(path.c_str(), "wb");
    // A picture that cannot be opened for writing is skipped without failing the test.
    if (!fp) return;
    std::fprintf(fp, "P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t c = at(x, y);
            // Shade level as brightness, texel code as hue, untouched pixels black.
            uint8_t rgb[3] = {0, 0, 0};
            if (palette768) {
                for (int k = 0; k < 3; k++) rgb[k] = (uint8_t)(palette768[c * 3 + k] * 4);
            } else if (c >= FIRSTCOLOUR) {
                // Dividing and multiplying by 7 strips the texel code. Colour 23 is shade 2, texel
                // 1, so v is 241 and the pixel becomes 241, 80, 80.
                int v = 255 - (c - FIRSTCOLOUR) / 7 * 7;
                int t = (c - FIRSTCOLOUR) % 7;
                rgb[0] = (uint8_t)((t & 1) ? v : v / 3);
                rgb[1] = (uint8_t)((t & 2) ? v : v / 3);
                rgb[2] = (uint8_t)((t & 4) ? v : v / 3);
            }
            std::fwrite(rgb, 1, 3, fp);
        }
    std::fclose(fp);
}

// With keepview the caller must already have called makecurrent, since only the frame pointer is
// set here.
void draw(Frame &f, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sect, bool keepview)
{
    if (!keepview) f.makecurrent();
    // The video layer lets go of the frame at the end of every frame; a memory frame is handed in
    // again for each one.
    frameplace = (intptr_t)f.pixels();
    drawrooms(x, y, z, ang, horiz, sect);
}

// The span from first to end includes gaps: wall pixels in rows 2-4 and 7 give first 2, end 8,
// count 4 and runs 2.
ColumnRuns column(const Frame &f, int x)
{
    ColumnRuns r;
    bool in = false;
    for (int y = 0; y < f.h; y++) {
        bool w = iswall(f.at(x, y));
        if (w) {
            if (r.first < 0) r.first = y;
            r.end = y + 1;
            r.count++;
            if (!in) r.runs++;
        }
        in = w;
    }
    return r;
}

}  // namespace rendertest
