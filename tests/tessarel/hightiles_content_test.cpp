// The sample data set's replacement pictures: four times their tiles' size, "HI" in the brick wall's corner,
// the grate's holes transparent, and both in the generated group file as PNG files the decoder reads.
#include "hightiles.h"

#include "enginedata.h"
#include "kplib.h"
#include "sampledata.h"
#include "skybox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace fixtures;

namespace {

const ArtTile &tileof(int n)
{
    static const auto tiles = sampletiles();
    for (const auto &[num, t] : tiles)
        if (num == n) return t;
    throw std::runtime_error("no tile");
}

TEST(HightileContent, BrickAndGrateAtFourTimesTheDetail)
{
    const Picture brick = hibrickpicture(), grate = higratepicture();
    const ArtTile &b = tileof(TILE_BRICK), &g = tileof(TILE_GRATE);
    EXPECT_EQ(brick.w, b.w * 4);
    EXPECT_EQ(brick.h, b.h * 4);
    EXPECT_EQ(grate.w, g.w * 4);
    // "HI": white strokes in the top-left corner only.
    int white = 0, whitefar = 0;
    for (int y = 0; y < brick.h; y++)
        for (int x = 0; x < brick.w; x++) {
            const bool w = (brick.at(x, y) & 0xffffff) == 0xffffff;
            (x < 32 && y < 32 ? white : whitefar) += w;
        }
    EXPECT_GT(white, 60);
    EXPECT_EQ(whitefar, 0);
    // Opaque brick; the grate transparent exactly where its tile has holes.
    for (uint32_t p : brick.px) ASSERT_EQ(p >> 24, 255u);
    for (int y = 0; y < grate.h; y++)
        for (int x = 0; x < grate.w; x++) {
            const bool hole = g.pixels[(size_t)(x / 4) * g.h + y / 4] == 255;
            ASSERT_EQ(grate.at(x, y) >> 24, hole ? 0u : 255u) << x << "," << y;
        }
}

TEST(HightileContent, GroupFileHoldsDecodablePngs)
{
    GrpWriter grp;
    addhightiles(grp);
    const std::vector<uint8_t> bytes = grp.build();
    ASSERT_EQ(grp.count(), 2u);
    // Directory: 12-byte magic, count, then 16-byte entries (name, size); data follows in order.
    size_t at = 16 + 16 * 2;
    for (int i = 0; i < 2; i++) {
        const std::string name((const char *)&bytes[16 + 16 * i]);
        const uint32_t len = bytes[28 + 16 * i] | bytes[29 + 16 * i] << 8 | bytes[30 + 16 * i] << 16 | (uint32_t)bytes[31 + 16 * i] << 24;
        int32_t w = 0, h = 0;
        kpgetdim((const char *)&bytes[at], (int32_t)len, &w, &h);
        EXPECT_EQ(w, 256) << name;
        EXPECT_EQ(h, 256) << name;
        std::vector<uint32_t> px(256 * 256);
        EXPECT_EQ(kprender((const char *)&bytes[at], (int32_t)len, (intptr_t)px.data(), 256 * 4, 256, 256, 0, 0), 0);
        const Picture want = name == "hibrick.png" ? hibrickpicture() : higratepicture();
        EXPECT_EQ(px, want.px) << name;
        at += len;
    }
}

// The sample skybox: six faces in the group file under names that fit it, each decoding to its picture; the sides
// carry the horizon across their middle, the top face its sun in the middle, and every face its name in white.
TEST(HightileContent, SkyboxFaces)
{
    GrpWriter grp;
    addskybox(grp);
    const std::vector<uint8_t> bytes = grp.build();
    ASSERT_EQ(grp.count(), 6u);
    const auto names = skyboxfilenames();
    size_t at = 16 + 16 * 6;
    const int n = SKYBOX_FACESIZE;
    for (int i = 0; i < 6; i++) {
        const std::string name((const char *)&bytes[16 + 16 * i], strnlen((const char *)&bytes[16 + 16 * i], 12));
        EXPECT_EQ(name, names[i]);
        const uint32_t len = bytes[28 + 16 * i] | bytes[29 + 16 * i] << 8 | bytes[30 + 16 * i] << 16 | (uint32_t)bytes[31 + 16 * i] << 24;
        std::vector<uint32_t> px((size_t)n * n);
        ASSERT_EQ(kprender((const char *)&bytes[at], (int32_t)len, (intptr_t)px.data(), n * 4, n, n, 0, 0), 0) << name;
        const Picture want = skyboxface(i);
        EXPECT_EQ(px, want.px) << name;
        at += len;

        int white = 0;
        for (uint32_t p : want.px) white += (p & 0xffffff) == 0xffffff;
        EXPECT_GT(white, 200) << name;
        if (i < 4) {
            EXPECT_EQ(want.at(n / 4, n / 2) & 0xffffff, 0x1e281eu) << name << ": the horizon";
        } else if (i == 4) {
            EXPECT_EQ(want.at(n / 2, n / 2) & 0xffffff, 0xfff0a0u) << name << ": the sun";
        }
    }
}

} // namespace
