// The sample art library: materials tile without seams, keep their detail under the shade tables
// and draw no bright hairlines; animations loop; the sky's panels meet and wrap the way the
// renderer draws them; figures stand, turn the game's way and keep to the colour ranges the game's
// palette remaps recolour; the showcase maps use no debug tile; the contact sheet shows the tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "bytes.h"
#include "figures.h"
#include "projectiles.h"
#include "impacts.h"
#include "contactsheet.h"
#include "kplib.h"
#include "materials.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sky.h"

using namespace fixtures;

namespace {

const std::array<uint8_t, 768> &pal()
{
    static const std::array<uint8_t, 768> p = samplepalette();
    return p;
}

// Luminance on the palette's 0..63 scale; see-through texels read as a value far below black, so a
// hole against a bar counts as the biggest step there is.
float lum(uint8_t c)
{
    if (c == 255) return -100.0f;
    return 0.3f * pal()[c * 3] + 0.59f * pal()[c * 3 + 1] + 0.11f * pal()[c * 3 + 2];
}

float at(const Canvas &c, int x, int y) { return lum(c.get(((x % c.w) + c.w) % c.w, ((y % c.h) + c.h) % c.h)); }

// The mean step in luminance between column x and the next (wrapping), and between row y and the next.
float colstep(const Canvas &c, int x, int rows)
{
    float s = 0;
    for (int y = 0; y < rows; y++) s += std::fabs(at(c, x, y) - at(c, x + 1, y));
    return s / rows;
}
float rowstep(const Canvas &c, int y, int rows)
{
    float s = 0;
    for (int x = 0; x < c.w; x++) s += std::fabs(at(c, x, y) - at(c, x, (y + 1) % rows));
    return s / c.w;
}

// A tile tiles without a seam when the step across its edge is no rougher than the roughest step
// between two of its own columns (or rows), give or take a twentieth for the quantising's chance
// where the edge falls on a joint like those inside: a picture whose noise does not repeat shows
// a jump there that nothing inside matches. rows limits the rows that repeat (a plane uses fewer).
::testing::AssertionResult seamless(const Canvas &c, bool checkrows = true, int rows = 0)
{
    if (rows == 0) rows = c.h;
    float worstx = 0, worsty = 0;
    for (int x = 0; x < c.w - 1; x++) worstx = std::max(worstx, colstep(c, x, rows));
    for (int y = 0; y < rows - 1; y++) worsty = std::max(worsty, rowstep(c, y, rows));
    const float seamx = colstep(c, c.w - 1, rows), seamy = rowstep(c, rows - 1, rows);
    if (seamx > worstx * 1.05f + 0.1f) return ::testing::AssertionFailure() << "seam across x " << seamx << " over the worst inside " << worstx;
    if (checkrows && seamy > worsty * 1.05f + 0.1f) return ::testing::AssertionFailure() << "seam across y " << seamy << " over the worst inside " << worsty;
    return ::testing::AssertionSuccess();
}

// Texels on a bright hairline: brighter than both neighbours across the line by an eighth of the
// range, with the texels before and after along the line doing the same.
int hairlines(const Canvas &c)
{
    auto ridgeacrossx = [&](int x, int y) { return at(c, x, y) >= 0 && at(c, x, y) - std::max(at(c, x - 1, y), at(c, x + 1, y)) > 8; };
    auto ridgeacrossy = [&](int x, int y) { return at(c, x, y) >= 0 && at(c, x, y) - std::max(at(c, x, y - 1), at(c, x, y + 1)) > 8; };
    int n = 0;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            n += (ridgeacrossx(x, y) && ridgeacrossx(x, y - 1) && ridgeacrossx(x, y + 1)) ||
                 (ridgeacrossy(x, y) && ridgeacrossy(x - 1, y) && ridgeacrossy(x + 1, y));
    return n;
}

struct MatCase {
    Material m;
    int variant, w, h;
};
// Every material in every variant at the sizes the tile plan uses, and some at other sizes.
const MatCase materialcases[] = {
    {MAT_BRICK, 0, 64, 64},       {MAT_BRICK, 1, 64, 64},       {MAT_BRICK, 0, 128, 64},    {MAT_RUBBLE, 0, 64, 64},
    {MAT_RUBBLE, 1, 64, 64},      {MAT_RUBBLE, 0, 128, 128},    {MAT_ASHLAR, 0, 64, 64},    {MAT_ASHLAR, 1, 128, 128},
    {MAT_PLASTER, 0, 64, 64},     {MAT_PLASTER, 1, 64, 64},     {MAT_PLASTER_TIMBER, 0, 64, 128}, {MAT_BOARDS, 0, 64, 64},
    {MAT_BOARDS, 1, 64, 64},      {MAT_POST, 0, 64, 64},        {MAT_METAL, 0, 64, 64},     {MAT_METAL, 1, 64, 64},
    {MAT_METAL, 0, 128, 64},      {MAT_SHOJI, 0, 64, 64},       {MAT_SHOJI, 1, 64, 64},     {MAT_ROOF, 0, 64, 64},
    {MAT_ROOF, 1, 64, 64},        {MAT_GARDENWALL, 0, 64, 128}, {MAT_PLANKS, 0, 64, 64},    {MAT_PLANKS, 1, 64, 64},
    {MAT_TATAMI, 0, 128, 128},    {MAT_TATAMI, 1, 128, 128},    {MAT_FLOORTILES, 0, 64, 64}, {MAT_TERRACOTTA, 0, 64, 64},
    {MAT_COBBLES, 0, 64, 64},     {MAT_FLAGSTONES, 0, 128, 128}, {MAT_DIAMONDPLATE, 0, 64, 64}, {MAT_FLOORGRATE, 0, 64, 64},
    {MAT_COFFERS, 0, 64, 64},     {MAT_CEILPLASTER, 0, 64, 64}, {MAT_EARTH, 0, 64, 64},     {MAT_GRAVEL, 0, 64, 64},
    {MAT_GRASS, 0, 128, 128},     {MAT_GRASS, 1, 64, 64},       {MAT_SAND, 0, 64, 64},      {MAT_WATER, 0, 64, 64},
    {MAT_LAVA, 0, 64, 64},        {MAT_GRATE, 0, 64, 64},       {MAT_FENCE, 0, 64, 128},
    // The themes' materials.
    {MAT_TARPLANKS, 0, 64, 64},   {MAT_QUAYSTONE, 0, 128, 128}, {MAT_QUAYSTONE, 0, 64, 64}, {MAT_ROPEPOST, 0, 64, 128},
    {MAT_CORRUGATED, 0, 64, 64},  {MAT_PAINTEDPLASTER, 0, 64, 64}, {MAT_PAINTEDPLASTER, 1, 64, 64}, {MAT_PAINTEDPLASTER, 2, 64, 64},
    {MAT_WALLPAPER, 0, 64, 128},  {MAT_MARBLE, 0, 128, 128},    {MAT_MOSAIC, 0, 64, 64},    {MAT_MOSAIC, 0, 128, 64},
    {MAT_OLDSTONE, 0, 64, 64},    {MAT_LATTICE, 0, 64, 64},     {MAT_REDPILLAR, 0, 64, 128}, {MAT_BATHTILES, 0, 64, 64},
    {MAT_STEAMWOOD, 0, 64, 64},   {MAT_PEBBLES, 0, 64, 64},     {MAT_ROCKFACE, 0, 128, 128}, {MAT_ROCKFACE, 0, 64, 64},
    {MAT_MINETIMBER, 0, 64, 128}, {MAT_RAILS, 0, 64, 64},       {MAT_CONCRETE, 0, 64, 64},  {MAT_HAZARDMETAL, 0, 64, 128},
    {MAT_OILWATER, 0, 64, 64},    {MAT_BIGBLOCKS, 0, 128, 128}, {MAT_IRONDOOR, 0, 64, 128}, {MAT_BARK, 0, 64, 64},
    {MAT_MOSS, 0, 64, 64},        {MAT_LEAFLITTER, 0, 64, 64},  {MAT_EARTHPATH, 0, 64, 64},
};

std::string name(const MatCase &c)
{
    return "material " + std::to_string((int)c.m) + " variant " + std::to_string(c.variant) + " at " + std::to_string(c.w) + "x" +
           std::to_string(c.h);
}

Canvas make(const MatCase &c)
{
    MaterialParams p;
    p.variant = c.variant;
    p.w = c.w;
    p.h = c.h;
    return material(c.m, p);
}

}  // namespace

// ---- Materials -----------------------------------------------------------------------------

TEST(SampleArt, MaterialsAndTrimsTileWithoutSeams)
{
    for (const MatCase &c : materialcases) {
        Canvas cv = make(c);
        ASSERT_EQ(cv.w, c.w) << name(c);
        ASSERT_EQ(cv.h, c.h) << name(c);
        EXPECT_TRUE(seamless(cv)) << name(c);
    }
    // The strips of an odd height repeat every 16 rows: the 48 rows a wall shows and the 32 a
    // floor or ceiling uses both tile.
    MaterialParams p;
    p.h = 48;
    Canvas strips = material(MAT_CEILSTRIPS, p);
    EXPECT_TRUE(seamless(strips)) << "48 rows";
    EXPECT_TRUE(seamless(strips, true, 32)) << "32 rows";
    // Trims run along a wall: they tile across.
    for (Material m : {MAT_BRICK, MAT_ASHLAR, MAT_PLASTER, MAT_BOARDS, MAT_METAL, MAT_ROOF, MAT_MARBLE, MAT_BATHTILES, MAT_HAZARDMETAL}) {
        Canvas t = trim(m);
        EXPECT_EQ(t.w, 64);
        EXPECT_EQ(t.h, 16);
        EXPECT_TRUE(seamless(t, false)) << "trim of material " << (int)m;
    }
}

TEST(SampleArt, MaterialsDrawNoBrightHairlines)
{
    // A bright line one texel wide on a darker field breaks into shimmering dots when the renderer
    // draws the tile small; a few stray texels are harmless.
    for (const MatCase &c : materialcases) {
        Canvas cv = make(c);
        EXPECT_LE(hairlines(cv), cv.w * cv.h / 400) << name(c);
    }
}

TEST(SampleArt, MaterialsKeepTheirDetailUnderTheShadeTables)
{
    // Row 20 of the 32 shade tables keeps a third of the colour: the picture still shows its pattern
    // (neighbouring texels still differ and the contrast, relative to the brightness, holds).
    const PaletteData pd = samplepalettedata();
    for (const MatCase &c : materialcases) {
        Canvas cv = make(c);
        auto shaded = [&](int s) {
            Canvas o = cv;
            for (uint8_t &px : o.px)
                if (px != 255) px = pd.shades[(size_t)s * 256 + px];
            return o;
        };
        auto differing = [](const Canvas &o) {
            int d = 0, n = 0;
            for (int x = 0; x < o.w; x++)
                for (int y = 0; y < o.h; y++) {
                    uint8_t a = o.get(x, y), b = o.get((x + 1) % o.w, y);
                    if (a == 255 || b == 255) continue;
                    n++;
                    d += a != b;
                }
            return n ? (double)d / n : 0.0;
        };
        auto relcontrast = [](const Canvas &o) {
            double s = 0, s2 = 0;
            int n = 0;
            for (uint8_t px : o.px) {
                if (px == 255) continue;
                double l = lum(px);
                s += l;
                s2 += l * l;
                n++;
            }
            double mean = s / n;
            return std::sqrt(std::max(0.0, s2 / n - mean * mean)) / std::max(mean, 1.0);
        };
        const Canvas dark = shaded(20);
        EXPECT_GE(differing(dark), 0.3 * differing(cv)) << name(c);
        EXPECT_GE(relcontrast(dark), 0.7 * relcontrast(cv)) << name(c);
    }
}

TEST(SampleArt, AnimationsLoop)
{
    // The step from the last frame back to the first is like any step between frames.
    for (Material m : {MAT_WATER, MAT_LAVA, MAT_OILWATER}) {
        std::vector<Canvas> f;
        for (int i = 0; i < 4; i++) {
            MaterialParams p;
            p.frame = i;
            p.frames = 4;
            f.push_back(material(m, p));
        }
        auto step = [](const Canvas &a, const Canvas &b) {
            double s = 0;
            for (size_t k = 0; k < a.px.size(); k++) s += std::fabs(lum(a.px[k]) - lum(b.px[k]));
            return s / a.px.size();
        };
        double worst = 0;
        for (int i = 0; i < 3; i++) {
            double s = step(f[i], f[i + 1]);
            EXPECT_GT(s, 0.5) << "material " << (int)m << " frame " << i << " moves";
            worst = std::max(worst, s);
        }
        EXPECT_LE(step(f[3], f[0]), worst * 1.2) << "material " << (int)m;
    }
}

// ---- Sky -----------------------------------------------------------------------------------

// The game shows one sky tile all round the horizon (every panel offset 0), the showcase maps lay
// the four panels side by side: so each panel's right edge meets its own left edge and every other
// panel's. The step in the sky's rows across every such join is like a step between two
// neighbouring columns inside a panel (at most the 90th percentile of those), not a jump from one
// sky into another.
TEST(SampleArt, SkyPanelsWrapOnThemselvesAndJoinEachOther)
{
    SkyParams sp;
    std::vector<Canvas> panels = sky(sp);
    ASSERT_EQ((int)panels.size(), sp.panels);
    const int horizon = sp.h / 2;
    auto step = [&](const Canvas &a, int xa, const Canvas &b, int xb) {
        float s = 0;
        for (int y = 0; y <= horizon; y++) s += std::fabs(lum(a.get(xa, y)) - lum(b.get(xb, y)));
        return s / (horizon + 1);
    };
    std::vector<float> inside;
    for (const Canvas &c : panels) {
        ASSERT_EQ(c.w, sp.w);
        ASSERT_EQ(c.h, sp.h);
        for (int x = 0; x + 1 < c.w; x++) inside.push_back(step(c, x, c, x + 1));
    }
    std::sort(inside.begin(), inside.end());
    const float typical = inside[inside.size() * 9 / 10];
    for (int i = 0; i < sp.panels; i++)
        for (int j = 0; j < sp.panels; j++)
            EXPECT_LE(step(panels[i], sp.w - 1, panels[j], 0), typical)
                << "panel " << i << "'s right edge against panel " << j << "'s left edge";

    // Each panel is a horizon of its own between its edges, not a copy of the first.
    for (int i = 1; i < sp.panels; i++) {
        float s = 0;
        for (int x = sp.w / 4; x < sp.w * 3 / 4; x++) s += step(panels[0], x, panels[i], x);
        EXPECT_GT(s / (sp.w / 2), typical) << "panel " << i;
    }

    // The renderer puts a sky tile's middle row on the horizon and its top row above it, and wraps
    // the tile upwards when one looks up: the zenith at the top is darker than the sky over the
    // horizon, and the bottom rows are the zenith's colour so the wrap does not show.
    for (int i = 0; i < sp.panels; i++) {
        auto rowmean = [&](int y) {
            double s = 0;
            for (int x = 0; x < sp.w; x++) s += lum(panels[i].get(x, y));
            return s / sp.w;
        };
        EXPECT_LT(rowmean(0) + 10, rowmean(horizon - 40)) << "panel " << i << ": the zenith is deeper than the sky low down";
        for (int y = sp.h * 3 / 4; y < sp.h; y++) EXPECT_NEAR(rowmean(y), rowmean(0), 1.5) << "panel " << i << " row " << y;
    }
}

// ---- Figures -------------------------------------------------------------------------------

namespace {

// Texels of a ramp in the top third of a figure (its head, above the hands), and their mean column.
int headtexels(const Canvas &c, int ramp, double *meanx)
{
    int n = 0;
    double sx = 0;
    for (int x = 0; x < c.w; x++)
        for (int y = 0; y < c.h * 35 / 100; y++)
            if (c.get(x, y) != 255 && rampof(c.get(x, y)) == ramp) n++, sx += x;
    if (meanx) *meanx = n ? sx / n : -1;
    return n;
}

int opaque(const Canvas &c)
{
    int n = 0;
    for (uint8_t px : c.px) n += px != 255;
    return n;
}

}  // namespace

TEST(SampleArt, FiguresStandOnTheGroundInTheMiddleOfTheirTile)
{
    for (int k = 0; k < FIG_NUMKINDS; k++)
        for (int r = 0; r < 8; r++) {
            Canvas c = figure((FigureKind)k, POSE_STAND, r);
            const std::string what = "kind " + std::to_string(k) + " rotation " + std::to_string(r);
            ASSERT_GT(c.w, 4) << what;
            EXPECT_EQ(c.w % 2, 0) << what << ": an even width, so the engine's centre is the figure's axis";
            EXPECT_EQ(c.get(0, 0), 255) << what << ": see-through round about";
            EXPECT_EQ(c.get(c.w - 1, 0), 255) << what;
            int bottom = 0, top = 0;
            double mass = 0;
            for (int x = 0; x < c.w; x++) {
                bottom += c.get(x, c.h - 1) != 255;
                top += c.get(x, 0) != 255;
                for (int y = 0; y < c.h; y++) mass += c.get(x, y) != 255 ? x + 0.5 : 0;
            }
            EXPECT_GT(bottom, 0) << what << ": the bottom row is the ground it stands on";
            EXPECT_GT(top, 0) << what << ": cropped to the figure";
            EXPECT_NEAR(mass / opaque(c), c.w / 2.0, c.w / 4.0) << what;
        }
}

TEST(SampleArt, CharactersTurnTheGamesWay)
{
    for (FigureKind k : {FIG_WARRIOR, FIG_MONK, FIG_GUARD}) {
        std::vector<Canvas> rot;
        for (int r = 0; r < 8; r++) rot.push_back(figure(k, POSE_STAND, r));
        for (int a = 0; a < 8; a++)
            for (int b = a + 1; b < 8; b++) EXPECT_NE(rot[a].px, rot[b].px) << "kind " << k << ": rotations " << a << " and " << b;
        // Rotation 0 faces the viewer and shows the face; rotation 4 turns the back.
        double mx0, mx2, mx6;
        const int face = headtexels(rot[0], RAMP_SKIN, &mx0);
        EXPECT_GT(face, 6) << "kind " << k;
        EXPECT_LT(headtexels(rot[4], RAMP_SKIN, nullptr), face / 3) << "kind " << k;
        // Rotation 2 faces the viewer's right, rotation 6 the left: the face is on that side.
        ASSERT_GT(headtexels(rot[2], RAMP_SKIN, &mx2), 0) << "kind " << k;
        ASSERT_GT(headtexels(rot[6], RAMP_SKIN, &mx6), 0) << "kind " << k;
        EXPECT_GT(mx2, rot[2].w / 2.0) << "kind " << k;
        EXPECT_LT(mx6, rot[6].w / 2.0) << "kind " << k;
    }
}

TEST(SampleArt, CharacterPosesDiffer)
{
    for (FigureKind k : {FIG_WARRIOR, FIG_MONK, FIG_GUARD}) {
        std::vector<Canvas> poses;
        for (int p = 0; p < FIG_NUMPOSES; p++) poses.push_back(figure(k, (FigurePose)p, 1));
        for (int a = 0; a < FIG_NUMPOSES; a++)
            for (int b = a + 1; b < FIG_NUMPOSES; b++) EXPECT_NE(poses[a].px, poses[b].px) << "kind " << k << ": poses " << a << ", " << b;
        const Canvas &dead = poses[POSE_DEAD], &stand = poses[POSE_STAND];
        EXPECT_GT(dead.w, dead.h) << "kind " << k << ": lying down";
        EXPECT_LT(dead.h, stand.h * 3 / 4) << "kind " << k << ": lower than standing";
    }
}

TEST(SampleArt, CharactersKeepToTheRangesTheRemapsRecolour)
{
    // The garment is in the cloth ramp (the range that player colours and enemy remaps move) and
    // the trim in the dark half of the sand ramp (48..63, which the enemy remaps move as well).
    for (FigureKind k : {FIG_WARRIOR, FIG_MONK, FIG_GUARD}) {
        for (int r : {0, 3}) {
            Canvas c = figure(k, POSE_STAND, r);
            int cloth = 0;
            for (uint8_t px : c.px) {
                if (px == 255) continue;
                const int ramp = rampof(px);
                cloth += ramp == RAMP_BLUE;
                if (ramp == RAMP_SAND) {
                    EXPECT_GE(px, 48) << "kind " << k << ": trim in the lighter half of the sand ramp";
                }
            }
            EXPECT_GT(cloth, opaque(c) / 4) << "kind " << k << " rotation " << r << ": mostly garment";
        }
        // Another cloth ramp recolours the garment and only the garment.
        FigureParams fp;
        fp.cloth = RAMP_GREEN;
        Canvas blue = figure(k, POSE_STAND, 0), green = figure(k, POSE_STAND, 0, fp);
        ASSERT_EQ(blue.px.size(), green.px.size());
        int moved = 0;
        for (size_t i = 0; i < blue.px.size(); i++) {
            const bool wasblue = blue.px[i] != 255 && rampof(blue.px[i]) == RAMP_BLUE;
            if (wasblue) {
                moved++;
                EXPECT_EQ(rampof(green.px[i]), RAMP_GREEN) << "kind " << k;
            } else {
                EXPECT_EQ(green.px[i], blue.px[i]) << "kind " << k;
            }
        }
        EXPECT_GT(moved, 0);
    }
}

// ---- Palette -------------------------------------------------------------------------------

TEST(SamplePalette, RemapRangesAreRampsFromLightToDark)
{
    // The colour ranges the game's palette remaps move between (whole ranges and the halves and
    // quarters they pick out) each lie in one ramp, and every ramp runs from light to dark, so that
    // a remap turns a shaded picture into the same picture in another hue.
    const struct {
        int first, count;
    } ranges[] = {{1, 31},  {16, 16},  {32, 32},  {48, 16},  {64, 32},  {80, 16},  {96, 16},  {112, 16}, {120, 8}, {128, 16},
                  {144, 8}, {144, 16}, {160, 16}, {176, 16}, {182, 8},  {192, 32}, {208, 16}, {224, 16}, {240, 15}};
    for (const auto &r : ranges) {
        const int ramp = rampof(r.first);
        ASSERT_GE(ramp, 0) << r.first;
        for (int c = r.first; c < r.first + r.count; c++) EXPECT_EQ(rampof(c), ramp) << "colour " << c << " of the range at " << r.first;
    }
    for (int ramp = 0; ramp < SAMPLE_NUMRAMPS; ramp++) {
        const RampRange rr = ramprange(ramp);
        for (int c = rr.first; c + 1 < rr.first + rr.count; c++) EXPECT_GT(lum(c), lum(c + 1)) << "colour " << c;
        EXPECT_EQ(rampcolour(ramp, 1.0f), rr.first);
        EXPECT_EQ(rampcolour(ramp, 0.0f), rr.first + rr.count - 1);
    }
    EXPECT_EQ(pal()[0] + pal()[1] + pal()[2], 0) << "colour 0 is black";
    EXPECT_EQ(rampof(0), -1);
    EXPECT_EQ(rampof(255), -1);
}

// ---- The showcase and the contact sheet ----------------------------------------------------

TEST(SampleArt, ShowcaseIsDressedFromTheLibraryNotTheDebugSet)
{
    std::set<int> made;
    for (auto &[n, tile] : sampletiles()) made.insert(n);
    for (const SampleMap &m : samplemaps()) {
        auto check = [&](int pic, const std::string &what) {
            EXPECT_TRUE(made.count(pic)) << m.name << " " << what << ": tile " << pic << " is made";
            EXPECT_NE(pic, TILE_DEFAULT) << m.name << " " << what;
            EXPECT_FALSE(pic >= TILE_DEBUG && pic < TILE_DEBUG_END) << m.name << " " << what << ": debug tile " << pic;
        };
        for (int s = 0; s < m.map.numsectors(); s++) {
            check(m.map.sector(s).floorpicnum, "floor of sector " + std::to_string(s));
            check(m.map.sector(s).ceilingpicnum, "ceiling of sector " + std::to_string(s));
        }
        for (int w = 0; w < m.map.numwalls(); w++) {
            const MapWall &wl = m.map.wall(w);
            check(wl.picnum, "wall " + std::to_string(w));
            if (wl.cstat & 0x10) check(wl.overpicnum, "masked wall " + std::to_string(w));
        }
        for (int i = 0; i < m.map.numsprites(); i++) check(m.map.sprite(i).picnum, "sprite " + std::to_string(i));
    }
}

TEST(SampleArt, ContactSheetShowsEveryTileOverItsNumber)
{
    // Two tiles: a small one (doubled) with a see-through corner, and a wide one (drawn as it is).
    Canvas a(16, 16, rampcolour(RAMP_RED, 0.5f));
    a.set(0, 0, 255);
    Canvas b(200, 20, rampcolour(RAMP_BLUE, 0.5f));
    const std::vector<std::pair<int, ArtTile>> tiles = {{7, a.tile()}, {1234, b.tile()}};
    const std::vector<uint8_t> png = contactsheet(tiles, pal());
    int32_t w = 0, h = 0;
    kpgetdim((const char *)png.data(), (int32_t)png.size(), &w, &h);
    ASSERT_EQ(w, 1280);
    ASSERT_GT(h, 32 + 20);
    std::vector<uint32_t> px((size_t)w * h);
    ASSERT_EQ(kprender((const char *)png.data(), (int32_t)png.size(), (intptr_t)px.data(), w * 4, w, h, 0, 0), 0);
    auto rgb = [&](uint8_t c) {
        auto c8 = [](uint8_t v) { return (uint32_t)((v << 2) | (v >> 4)); };
        return (c8(pal()[c * 3]) << 16) | (c8(pal()[c * 3 + 1]) << 8) | c8(pal()[c * 3 + 2]);
    };
    auto at2 = [&](int x, int y) { return px[(size_t)y * w + x] & 0xFFFFFF; };
    // The first tile doubled from (6, 6), its see-through texel a grey of the checker.
    EXPECT_EQ(at2(6 + 20, 6 + 20), rgb(a.get(10, 10)));
    EXPECT_EQ(at2(6 + 31, 6 + 31), rgb(a.get(15, 15)));
    EXPECT_NE(at2(6, 6), rgb(a.get(10, 10)));
    // Its number below it: white ink.
    bool ink = false;
    for (int y = 6 + 32; y < 6 + 32 + 14; y++)
        for (int x = 6; x < 6 + 16; x++) ink |= at2(x, y) == rgb(rampcolour(RAMP_GREY, 1.0f));
    EXPECT_TRUE(ink);
    // The wide tile follows on the same row at its own size.
    bool found = false;
    for (int x = 40; x < 100 && !found; x++) found = at2(x, 6) == rgb(b.get(0, 0)) && at2(x + 199, 6 + 19) == rgb(b.get(199, 19));
    EXPECT_TRUE(found);
}

namespace {

// The projectile pictures: every tile the plan names is drawn, shows something, keeps a see-through edge (a
// shot is no box), the five views of a turning shot differ, and a contact sheet of them all is written for a
// person to look at.
TEST(SampleArt, ProjectilePicturesAreDrawnAndDiffer)
{
    std::vector<std::pair<int, ArtTile>> mine;
    addprojectiles(mine);
    std::set<int> numbers;
    for (auto &[n, t] : mine) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(projectiletile(n));
        EXPECT_TRUE(numbers.insert(n).second) << "drawn twice";
        size_t solid = 0;
        for (uint8_t c : t.pixels) solid += c != 255;
        EXPECT_GT(solid, t.pixels.size() / 40) << "next to nothing shows";
        EXPECT_EQ(t.pixels[0], 255) << "the corner of a shot is see-through";
    }
    for (int n = 0; n < 5000; n++) EXPECT_EQ(projectiletile(n), numbers.count(n) > 0) << n;
    auto tile = [&](int n) -> const ArtTile & {
        for (auto &e : mine)
            if (e.first == n) return e.second;
        return mine[0].second;
    };
    // The rocket's, the grenade's and the bolt's five views are five different pictures.
    for (int first : {2206, 2110, 2230}) {
        std::set<std::vector<uint8_t>> views;
        for (int r = 0; r < 5; r++) views.insert(tile(first + r).pixels);
        SCOPED_TRACE(first);
        EXPECT_EQ(views.size(), 5u) << first;
    }
    const std::vector<uint8_t> png = contactsheet(mine, pal());
    ASSERT_TRUE(writefile(testoutputdir() + "/projectiles.png", png));
}

} // namespace

namespace {

// The blasts, fire, debris, gore and breaking decorations: every tile the plan names is drawn once and shows
// something, and a contact sheet of them is written for a person to look at.
TEST(SampleArt, BlastAndDebrisPicturesAreDrawn)
{
    std::vector<std::pair<int, ArtTile>> mine;
    addblasts(mine);
    std::set<int> numbers;
    for (auto &[n, t] : mine) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(numbers.insert(n).second) << "drawn twice";
        size_t solid = 0;
        for (uint8_t c : t.pixels) solid += c != 255;
        EXPECT_GT(solid, 0u) << "nothing shows";
    }
    for (int n = 0; n < 6000; n++) EXPECT_EQ(blasttile(n), numbers.count(n) > 0) << n;
    ASSERT_TRUE(writefile(testoutputdir() + "/blasts.png", contactsheet(mine, pal())));
}

} // namespace

namespace {

// The impact spark and the marks: every tile drawn once, each its own picture, the spark flaring and then
// thinning out.
TEST(SampleArt, ImpactSparksAndMarksAreDrawn)
{
    std::vector<std::pair<int, ArtTile>> mine;
    addimpacts(mine);
    std::set<int> numbers;
    std::set<std::vector<uint8_t>> frames;
    std::vector<size_t> solid;
    for (auto &[n, t] : mine) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(numbers.insert(n).second) << "drawn twice";
        frames.insert(t.pixels);
        size_t k = 0;
        for (uint8_t c : t.pixels) k += c != 255;
        EXPECT_GT(k, 0u) << "nothing shows";
        EXPECT_EQ(t.pixels[0], 255) << "the corner is see-through";
        solid.push_back(k);
    }
    for (int n = 0; n < 6000; n++) EXPECT_EQ(impacttile(n), numbers.count(n) > 0) << n;
    EXPECT_EQ(frames.size(), mine.size());
    EXPECT_GT(solid[0], solid[4]) << "the spark's last frame is the faintest";
    ASSERT_TRUE(writefile(testoutputdir() + "/impacts.png", contactsheet(mine, pal())));
}

} // namespace

// The lacquered panels of the great halls and the title backdrop are smooth dark red fields in gold frames: a
// strong dither turned them into a speckled mesh of unrelated colours that read as a grille from any distance.
// Inside each panel's field, neighbouring texels stay on one ramp and close in shade.
TEST(SampleArt, TheLacquerPanelsFieldsAreSmooth)
{
    const ArtTile *panel = nullptr;
    for (const auto &[n, tile] : sampletiles())
        if (n == 7043) panel = &tile; // the level builder's lacquer panel
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->w, 64);
    ASSERT_EQ(panel->h, 128);
    int pairs = 0, jumps = 0;
    for (int x = 0; x + 1 < panel->w; x++)
        for (int y = 0; y < panel->h; y++) {
            const int px = x % 32, py = y % 64;
            if (px < 4 || px > 26 || py < 4 || py > 59) continue; // the frame and its edge
            const uint8_t a = panel->pixels[(size_t)x * panel->h + y], b = panel->pixels[(size_t)(x + 1) * panel->h + y];
            pairs++;
            if (rampof(a) != rampof(b) || std::abs(a - b) > 3) jumps++;
        }
    ASSERT_GT(pairs, 0);
    EXPECT_LT(jumps * 10, pairs) << jumps << " of " << pairs << " neighbouring texels jump in colour";
}

// The fight levels' banners and floor discs (7400..7407) take a team's or a corner's colour from their sprite's
// palette, which recolours only the blue ramp: their coloured parts must be painted in it, the rest in greys
// (the emblem) or the pole's brown, and colour 255 round them.
TEST(SampleArt, TheTeamPicturesArePaintedInTheRampThePlayerPalettesRecolour)
{
    int found = 0;
    for (const auto &[n, tile] : sampletiles()) {
        if (n < 7400 || n > 7407) continue;
        found++;
        int opaque = 0, blue = 0, clear = 0;
        for (uint8_t c : tile.pixels) {
            if (c == 255) {
                clear++;
                continue;
            }
            opaque++;
            const int r = rampof(c);
            blue += r == RAMP_BLUE;
            EXPECT_TRUE(r == RAMP_BLUE || r == RAMP_GREY || r == RAMP_BROWN) << "tile " << n << " colour " << (int)c;
        }
        EXPECT_GT(clear, 0) << "tile " << n << " has no see-through surround";
        EXPECT_GT(blue * 2, opaque) << "tile " << n << " is mostly not in the recoloured ramp";
    }
    EXPECT_EQ(found, 8);
}
