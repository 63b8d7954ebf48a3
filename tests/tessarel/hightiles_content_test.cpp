// The sample data set's replacement pictures: four times their tiles' size, "HI" in the brick wall's corner,
// the grate's holes transparent, and both in the generated group file as PNG files the decoder reads; the
// skybox's six faces one sky without labels that joins at every seam.
#include "hightiles.h"

#include "enginedata.h"
#include "kplib.h"
#include "sampledata.h"
#include "skybox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The sample skybox: six faces in the group file under names that fit it, each decoding to its picture.
TEST(HightileContent, SkyboxFacesInTheGroupFile)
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
        EXPECT_EQ(px, skyboxface(i).px) << name;
        at += len;
    }
}

// Where a direction meets the cube of faces: the face and the texel, for the layout the renderer draws (x east,
// y south, z down; a side face as seen from inside, upright; the top face's top edge on the back face's, the
// bottom face's top edge on the front face's, both with their left edge on the left face's).
struct FaceTexel {
    int face, x, y;
};
FaceTexel cubetexel(double dx, double dy, double dz, int n)
{
    const double ax = std::fabs(dx), ay = std::fabs(dy), az = std::fabs(dz);
    int face;
    double a, b;
    if (ax >= ay && ax >= az) {
        face = dx > 0 ? 1 : 3;
        a = dx > 0 ? dy / ax : -dy / ax;
        b = dz / ax;
    } else if (ay >= az) {
        face = dy < 0 ? 0 : 2;
        a = dy < 0 ? dx / ay : -dx / ay;
        b = dz / ay;
    } else {
        face = dz < 0 ? 4 : 5;
        a = dx / az;
        b = dz < 0 ? -dy / az : dy / az;
    }
    auto texel = [n](double t) { return std::clamp((int)std::floor((t + 1) / 2 * n), 0, n - 1); };
    return {face, texel(a), texel(b)};
}

int channelstep(uint32_t p, uint32_t q)
{
    int d = 0;
    for (int k = 0; k < 24; k += 8) d = std::max(d, std::abs((int)((p >> k) & 255) - (int)((q >> k) & 255)));
    return d;
}

// The faces are sky, not labels: a name written on a face, a border or a drawn line shows as texels that step
// hard from their neighbours, and the sky has no such step anywhere; it is deep blue overhead, pale over the
// horizon and darker below it. Across every seam the texel beyond a face's edge (found through the direction
// just past it) is as close to the edge texel as neighbours within a face are, so a face turned or mirrored, or
// drawn without regard to the one beside it, shows.
TEST(HightileContent, SkyboxFacesAreOneSkyWithoutLabels)
{
    const int n = SKYBOX_FACESIZE;
    std::vector<Picture> faces;
    for (int i = 0; i < 6; i++) faces.push_back(skyboxface(i));
    const char *what[6] = {"front", "right", "back", "left", "top", "bottom"};
    std::vector<int> inside;
    for (int i = 0; i < 6; i++) {
        int hard = 0;
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                if (x + 1 < n) inside.push_back(channelstep(faces[i].at(x, y), faces[i].at(x + 1, y)));
                if (y + 1 < n) inside.push_back(channelstep(faces[i].at(x, y), faces[i].at(x, y + 1)));
                if (x + 1 < n && y + 1 < n)
                    hard += std::max(channelstep(faces[i].at(x, y), faces[i].at(x + 1, y)),
                                     channelstep(faces[i].at(x, y), faces[i].at(x, y + 1))) > 40;
            }
        EXPECT_EQ(hard, 0) << what[i] << ": texels that step like drawn edges";
    }
    std::sort(inside.begin(), inside.end());
    const int typical = std::max(2, inside[inside.size() * 99 / 100]);

    auto blue = [](uint32_t p) { return (int)(p & 255) - (int)((p >> 16) & 255); };
    auto bright = [](uint32_t p) { return (int)((p >> 16) & 255) + (int)((p >> 8) & 255) + (int)(p & 255); };
    for (int i = 0; i < 4; i++) {
        EXPECT_GT(bright(faces[i].at(n / 2, n / 2 - 8)), bright(faces[i].at(n / 2, n / 8)) - 40) << what[i];
        EXPECT_GT(bright(faces[i].at(n / 2, n / 2 - 8)), bright(faces[i].at(n / 2, n - 8)) + 60)
            << what[i] << ": the sky over the horizon is brighter than the ground below it";
    }
    EXPECT_GT(blue(faces[4].at(n / 2, n / 2)), 80) << "deep blue overhead";

    // Directions through the texel centres one beyond each edge of each face.
    auto dir = [](int face, double a, double b, double d[3]) {
        switch (face) {
        case 0: d[0] = a, d[1] = -1, d[2] = b; break;
        case 1: d[0] = 1, d[1] = a, d[2] = b; break;
        case 2: d[0] = -a, d[1] = 1, d[2] = b; break;
        case 3: d[0] = -1, d[1] = -a, d[2] = b; break;
        case 4: d[0] = a, d[1] = -b, d[2] = -1; break;
        default: d[0] = a, d[1] = b, d[2] = 1; break;
        }
    };
    for (int i = 0; i < 6; i++) {
        int worst = 0;
        std::string where;
        for (int e = 0; e < 4; e++)
            for (int k = 0; k < n; k++) {
                const int x = e == 0 ? 0 : e == 1 ? n - 1 : k, y = e == 2 ? 0 : e == 3 ? n - 1 : k;
                const double ta = 2 * (x + 0.5) / n - 1 + (e == 0 ? -2.0 / n : e == 1 ? 2.0 / n : 0);
                const double tb = 2 * (y + 0.5) / n - 1 + (e == 2 ? -2.0 / n : e == 3 ? 2.0 / n : 0);
                double d[3];
                dir(i, ta, tb, d);
                const FaceTexel t = cubetexel(d[0], d[1], d[2], n);
                EXPECT_NE(t.face, i);
                const int s = channelstep(faces[i].at(x, y), faces[t.face].at(t.x, t.y));
                if (s > worst) worst = s, where = std::to_string(x) + "," + std::to_string(y) + " against " + what[t.face];
            }
        EXPECT_LE(worst, typical) << what[i] << " at " << where;
    }
}

} // namespace
