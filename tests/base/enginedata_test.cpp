/*
 * Checks the fixtures that build engine data, so that tests using them can rely on their layout.
 * Each writer's output is read back at worked-out offsets with le16 and le32, or compared as table
 * values. The inputs are tiny, which lets every expected size and offset be added up by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "enginedata.h"

using namespace fixtures;

// Bytes are widened to unsigned before shifting, so a top byte of 0x80 or more does not shift into
// a sign bit.
static int32_t le32(const std::vector<uint8_t> &b, size_t o)
{
    return (int32_t)((uint32_t)b[o] | ((uint32_t)b[o + 1] << 8) | ((uint32_t)b[o + 2] << 16) | ((uint32_t)b[o + 3] << 24));
}
static int16_t le16(const std::vector<uint8_t> &b, size_t o) { return (int16_t)(b[o] | (b[o + 1] << 8)); }

TEST(EngineDataWriters, Tables)
{
    auto t = buildtablesdat();
    ASSERT_EQ(t.size(), 5376u);
    EXPECT_EQ(le16(t, 0), 0);
    // Entries are two bytes wide, hence the doubled index. A full turn is 2048 steps: 512 is the
    // sine's peak, 1536 its trough and 256 is 45 degrees.
    EXPECT_EQ(le16(t, 512 * 2), 16384);
    EXPECT_EQ(le16(t, 1536 * 2), -16384);
    EXPECT_EQ(le16(t, 256 * 2), 11585);  // 16384 / sqrt(2)
    // The mirrored arctangent table gives, for tangent q / 160, the angle in 64ths: 45 degrees at q = 160.
    auto r = makeradarang();
    // Only 640 entries are stored; the upper half is their negated mirror, so full(640) is -r[639]
    // and full(800) is -r[479].
    auto full = [&](int i) { return i < 640 ? r[i] : (int16_t)-r[1279 - i]; };
    EXPECT_NEAR(full(640 + 160) / 64.0, 256, 1);
    EXPECT_NEAR(full(640 + 80) / 64.0, std::atan(80.5 / 160) * 1024 / M_PI, 0.01);
    EXPECT_EQ(full(640), -full(639));
    for (int i = 1; i < 1280; i++) EXPECT_LE(full(i - 1), full(i));  // monotonic across the seam
}

TEST(EngineDataWriters, ArtLayout)
{
    ArtTile a{3, 1, makepicanm(3, 1, -2, 5, 4), {1, 2, 3}};
    ArtTile empty{0, 0, 0, {}};
    ArtTile b{2, 2, 0, {9, 8, 7, 6}};
    auto art = buildart(10, {a, empty, b});
    // A 16-byte header, 8 table bytes per tile, then 3 and 4 pixels: 47 bytes. The empty tile has
    // table entries but no pixels. Widths start at 16, heights at 22, animation words at 28 and
    // pixels at 40, so b's first pixel is at 43.
    ASSERT_EQ(art.size(), 16u + 8 * 3 + 3 + 4);
    EXPECT_EQ(le32(art, 0), 1);
    EXPECT_EQ(le32(art, 8), 10);
    EXPECT_EQ(le32(art, 12), 12);
    EXPECT_EQ(le16(art, 16), 3);
    EXPECT_EQ(le16(art, 22), 1);
    // The offset -2 is stored as the byte 0xFE and must not spill into the fields above it.
    EXPECT_EQ((uint32_t)le32(art, 28), 0x04050000u | (0xFEu << 8) | 0x40u | 3u);
    EXPECT_EQ(art[40], 1);
    EXPECT_EQ(art[43], 9);
}

TEST(EngineDataWriters, KvxSlabsAndFaces)
{
    // A 1x1x3 column with a gap: two slabs, the lone voxel on top has every face visible.
    VoxelModel m;
    m.xsiz = 1;
    m.ysiz = 1;
    m.zsiz = 4;
    // 255 marks an empty cell, so this column is 7, a gap, then 8 and 9.
    m.cells = {7, 255, 8, 9};
    auto blk = buildkvxlevel(m);
    size_t xoffsets = 24, xyoffsets = 24 + 4 * 2, slabs = xyoffsets + 2 * 2;
    EXPECT_EQ(le32(blk, xoffsets), (int32_t)(slabs - 24));
    EXPECT_EQ(le16(blk, xyoffsets), 0);
    // Each slab has three header bytes plus one per voxel: 3 + 1 and 3 + 2 make 9.
    EXPECT_EQ(le16(blk, xyoffsets + 2), 4 + 5);
    EXPECT_EQ(blk[slabs + 0], 0);     // ztop
    EXPECT_EQ(blk[slabs + 1], 1);     // zleng
    EXPECT_EQ(blk[slabs + 2], 0x3F);  // all faces
    EXPECT_EQ(blk[slabs + 3], 7);
    EXPECT_EQ(blk[slabs + 4], 2);
    EXPECT_EQ(blk[slabs + 5], 2);
    EXPECT_EQ(blk[slabs + 6], 0x3F);
    EXPECT_EQ(blk.size(), slabs + 9);

    std::array<uint8_t, 768> pal{};
    auto kvx = buildkvx({m, halvevoxel(m)}, pal);
    EXPECT_EQ(le32(kvx, 0), (int32_t)blk.size());
    // Each level is preceded by its four-byte length, and the palette closes the file.
    EXPECT_EQ(kvx.size(), 4 + blk.size() + 4 + buildkvxlevel(halvevoxel(m)).size() + 768);
}

TEST(EngineDataWriters, ShadesFadeToBlack)
{
    std::array<uint8_t, 768> pal{};
    // Dividing by 4 keeps components within 0 to 63, and brightness never falls as the index
    // rises, so the shade checks can compare indices directly.
    for (int c = 0; c < 256; c++) pal[c * 3] = pal[c * 3 + 1] = pal[c * 3 + 2] = (uint8_t)(c / 4);  // grey ramp
    auto shades = makefadeshades(pal, 32);
    EXPECT_EQ(shades[0 * 256 + 200], 200);
    EXPECT_LT(shades[31 * 256 + 200], 16);  // nearly black
    for (int s = 1; s < 32; s++) EXPECT_LE(shades[s * 256 + 200], shades[(s - 1) * 256 + 200]);
    EXPECT_EQ(shades[10 * 256 + 255], 255);
    auto tr = makehalftransluc(pal);
    EXPECT_EQ(tr[0 * 256 + 200], tr[200 * 256 + 0]);
    // Index 200 has grey level 50, so an even mix with black should be near 25. All three
    // components are equal, so checking one is enough.
    EXPECT_NEAR(pal[tr[0 * 256 + 200] * 3], 25, 1);
}
