// Palette remaps: the colour-range rules, the shade tables made from them and an inspection swatch.
#include <gtest/gtest.h>

#include "bytes.h"
#include "cache1d.h"
#include "colormap.h"
#include "engine.h"
#include "enginedata.h"
#include "menus.h"
#include "sampledata.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The remap after applying rules in turn, the first from the identity.
std::vector<uint8_t> remapof(std::initializer_list<ColorRangeRec> rules, int32_t pal = 7)
{
    bool first = true;
    for (const ColorRangeRec &r : rules) {
        MapColors(pal, r, first);
        first = false;
    }
    const uint8_t *t = MapColorsRemap();
    return std::vector<uint8_t>(t, t + 256);
}

}  // namespace

TEST(MapColors, WorkedExamples)
{
    // (31, 32, 1, 64): colour 1 to 64, 2 to 65, 31 to 94; the rest unchanged.
    std::vector<uint8_t> m = remapof({{31, 32, 1, 64}});
    EXPECT_EQ(m[1], 64);
    EXPECT_EQ(m[2], 65);
    EXPECT_EQ(m[31], 94);
    EXPECT_EQ(m[0], 0);
    EXPECT_EQ(m[32], 32);

    // A span smaller than the count packs colours together: step 0.5 truncates.
    m = remapof({{32, 16, 192, 112}});
    EXPECT_EQ(m[192], 112);
    EXPECT_EQ(m[193], 112);
    EXPECT_EQ(m[194], 113);
    EXPECT_EQ(m[223], 127);

    // A count of 0 changes nothing, and neither does a palette number outside 1..255.
    const std::vector<uint8_t> before = remapof({{16, 16, 112, 144}});
    EXPECT_EQ(remapof({{16, 16, 112, 144}, {0, 16, 0, 200}}), before);
    MapColors(0, {16, 16, 0, 200}, 0);
    MapColors(256, {16, 16, 0, 200}, 0);
    EXPECT_EQ(std::vector<uint8_t>(MapColorsRemap(), MapColorsRemap() + 256), before);

    // Later rules of a list apply on top of the earlier ones.
    m = remapof({{16, 16, 80, 16}, {16, 16, 176, 80}, {16, 8, 48, 120}});
    EXPECT_EQ(m[80], 16);
    EXPECT_EQ(m[176], 80);
    EXPECT_EQ(m[49], 120);
    EXPECT_EQ(m[50], 121);
}

// The engine loads its tables once per process, so everything that needs them is one test.
TEST(InitPalette, ShadeTablesAndSwatch)
{
    fixtures::TempDir dir;
    const fixtures::PaletteData pd = fixtures::samplepalettedata();
    ASSERT_TRUE(fixtures::writefile(dir.file("tables.dat"), fixtures::buildtablesdat()));
    ASSERT_TRUE(fixtures::writefile(dir.file("palette.dat"), fixtures::buildpalettedat(pd)));
    removesearchpaths();
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    testing::internal::CaptureStdout();
    const int32_t r = initengine();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(r, 0) << engineerrstr;

    InitPalette();
    const int32_t rows = numpalookups;
    ASSERT_GT(rows, 0);
    EXPECT_EQ(0, std::memcmp(DefaultPalette, palookup[0], (size_t)std::min(rows * 256, 8192)));

    const uint8_t *base = palookup[0];
    // Palette 15 turns 32..63 around and keeps every other colour, in every shade.
    ASSERT_NE(palookup[15], nullptr);
    for (int32_t s = 0; s < rows; s++)
        for (int32_t c = 0; c < 256; c++) {
            const int32_t src = (c >= 32 && c < 64) ? 64 - (c - 32) : c;
            ASSERT_EQ(palookup[15][s * 256 + c], base[s * 256 + src]) << "shade " << s << " colour " << c;
        }
    // Colour-range remaps go through the base shade table.
    ASSERT_NE(palookup[7], nullptr);
    EXPECT_EQ(palookup[7][1], base[64]);
    EXPECT_EQ(palookup[7][(rows - 1) * 256 + 31], base[(rows - 1) * 256 + 94]);
    EXPECT_EQ(palookup[7][100], base[100]);
    // Player colour 0 moves the ramp 192..223 to 32..63.
    ASSERT_NE(palookup[16], nullptr);
    EXPECT_EQ(palookup[16][200], base[40]);
    // The last list made: Illuminate.
    ASSERT_NE(palookup[32], nullptr);
    EXPECT_EQ(palookup[32][1], base[144]);
    EXPECT_EQ(palookup[32][3], base[145]);
    // The tints exist and are not the base table.
    for (int32_t p : {1, 5, 9}) {
        ASSERT_NE(palookup[p], nullptr) << p;
        EXPECT_NE(0, std::memcmp(palookup[p], base, (size_t)rows * 256)) << p;
    }
    for (int32_t p : {12, 31}) EXPECT_EQ(palookup[p], nullptr) << p;

    // The swatch: each row one table over all 256 colours, 2 pixels a colour: 3 lines of shade 0, 2 of the
    // middle shade (where the tints show), a dark line between rows.
    const int32_t pals[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16,
                            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32};
    const int32_t n = (int32_t)(sizeof(pals) / sizeof(pals[0]));
    const int32_t w = 512, h = n * 6;
    std::vector<uint8_t> img((size_t)w * h * 3);
    for (int32_t row = 0; row < n; row++)
        for (int32_t y = 0; y < 6; y++)
            for (int32_t x = 0; x < w; x++) {
                const int32_t shade = y < 3 ? 0 : rows / 2;
                const uint8_t c = (y == 5) ? 0 : palookup[pals[row]][shade * 256 + x / 2];
                for (int k = 0; k < 3; k++)
                    img[((size_t)(row * 6 + y) * w + x) * 3 + k] = (uint8_t)(palette[c * 3 + k] << 2);
            }
    const std::string out = fixtures::testoutputdir() + "/colormap_remaps.ppm";
    FILE *f = std::fopen(out.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    EXPECT_EQ(std::fwrite(img.data(), 1, img.size(), f), img.size());
    std::fclose(f);

    // The fades' palette helpers: a palette installed is read back in the same 6-bit form.
    uint8_t pal[768], back[768];
    for (int32_t i = 0; i < 768; i++) pal[i] = (uint8_t)((i * 7) & 63);
    set_pal(pal);
    GetPaletteFromVESA(back);
    EXPECT_EQ(0, std::memcmp(pal, back, sizeof(pal)));

    uninitengine();
}

// The menu names a player's colour; the clothes of that player are drawn through remap 16 + colour, which moves
// the clothes ramp onto another ramp of the sample palette. The name must describe what is seen: each name's hue
// (degrees) and saturation window, checked on the middle of the recoloured clothes ramp.
TEST(PlayerColours, MenuNamesDescribeTheRemappedClothes)
{
    struct Look {
        const char *name;
        float huelo, huehi, satlo, sathi;
    } looks[] = {
        {"Brown", 20, 45, 0.25f, 0.8f}, {"Gray", 0, 360, 0, 0.08f},        {"Teal", 165, 200, 0.3f, 1},
        {"Rust", 0, 25, 0.4f, 1},       {"Slate", 195, 230, 0.08f, 0.35f}, {"Olive", 50, 70, 0.3f, 1},
        {"Green", 80, 140, 0.3f, 1},    {"Blue", 200, 230, 0.4f, 1},
    };
    const std::array<uint8_t, 768> pal = fixtures::samplepalette();
    for (int p = 0; p < 8; p++) {
        SCOPED_TRACE(playercolors[p]);
        MapColors(16 + p, PlayerColorMap[p], 1);
        const int c = MapColorsRemap()[192 + 16];
        const float r = pal[c * 3] / 63.f, g = pal[c * 3 + 1] / 63.f, b = pal[c * 3 + 2] / 63.f;
        const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
        float hue = 0;
        if (d > 0)
            hue = mx == r   ? 60 * std::fmod((g - b) / d + 6, 6.f)
                  : mx == g ? 60 * ((b - r) / d + 2)
                            : 60 * ((r - g) / d + 4);
        const float sat = mx > 0 ? d / mx : 0;
        EXPECT_STREQ(playercolors[p], looks[p].name);
        EXPECT_TRUE(hue >= looks[p].huelo && hue <= looks[p].huehi && sat >= looks[p].satlo && sat <= looks[p].sathi)
            << "colour " << c << " hue " << hue << " saturation " << sat;
    }
}
