// The beasts' pictures: every tile their tables name drawn once, every rotation its own picture, the rippers'
// fur in the range the brown palette recolours, and a contact sheet in the test output for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <vector>

#include "beastfigures.h"
#include "bytes.h"
#include "contactsheet.h"
#include "sampledata.h"

using namespace fixtures;

namespace {

std::map<int, ArtTile> beasts()
{
    std::vector<std::pair<int, ArtTile>> list;
    addbeastfigures(list);
    std::map<int, ArtTile> byn;
    for (auto &[n, t] : list) {
        EXPECT_TRUE(byn.emplace(n, t).second) << n << " drawn twice";
    }
    return byn;
}

} // namespace

TEST(BeastArt, EveryNamedTileIsDrawnOnItsGround)
{
    const std::map<int, ArtTile> tiles = beasts();
    for (int n = 0; n < 9216; n++) EXPECT_EQ(beasttile(n), tiles.count(n) > 0) << n;
    for (auto &[n, t] : tiles) {
        SCOPED_TRACE(n);
        ASSERT_EQ(t.pixels.size(), (size_t)t.w * t.h);
        EXPECT_GT(t.w, 4);
        EXPECT_GT(t.h, 4);
        EXPECT_EQ(t.pixels[0], 255) << "the corner is see-through";
        size_t bottom = 0;
        for (int x = 0; x < t.w; x++) bottom += t.pixels[(size_t)x * t.h + t.h - 1] != 255;
        EXPECT_GT(bottom, 0u) << "the figure stands on the tile's bottom row";
    }
    const std::array<uint8_t, 768> pal = samplepalette();
    std::vector<std::pair<int, ArtTile>> list(tiles.begin(), tiles.end());
    ASSERT_TRUE(writefile(testoutputdir() + "/beasts.png", contactsheet(list, pal)));
}

TEST(BeastArt, RotationsAndFramesDiffer)
{
    const std::map<int, ArtTile> tiles = beasts();
    // The five views of one frame, each a different picture: (first tile, step between views).
    const int groups[][2] = {{1580, 4}, {1581, 4}, {1600, 4}, {1601, 4}, {1620, 2}, {1621, 2}, {4320, 4},
                             {4340, 4}, {4377, 4}, {4394, 4}, {4376, 4}, {3780, 3}, {3781, 3}};
    for (auto &g : groups) {
        std::set<std::vector<uint8_t>> looks;
        for (int r = 0; r < 5; r++) looks.insert(tiles.at(g[0] + g[1] * r).pixels);
        EXPECT_EQ(looks.size(), 5u) << g[0];
    }
    std::set<std::vector<uint8_t>> hang = {tiles.at(1645).pixels, tiles.at(1639).pixels, tiles.at(1637).pixels,
                                           tiles.at(1635).pixels};
    EXPECT_EQ(hang.size(), 4u);
    // The running frames of one view differ, and so do the dying ones.
    for (int base : {1580, 4320, 4340, 1600}) {
        std::set<std::vector<uint8_t>> frames;
        for (int f = 0; f < 4; f++) frames.insert(tiles.at(base + f).pixels);
        EXPECT_EQ(frames.size(), 4u) << base;
    }
    std::set<std::vector<uint8_t>> dying;
    for (int n = 4414; n <= 4421; n++) dying.insert(tiles.at(n).pixels);
    EXPECT_EQ(dying.size(), 8u);
}

TEST(BeastArt, TheRippersFurIsInTheRangeTheBrownPaletteRecolours)
{
    const std::map<int, ArtTile> tiles = beasts();
    // The brown remap moves colours 1-31 into the browns: most of a ripper must lie there to turn brown.
    for (int n : {1580, 1620, 1645, 4320, 4360, 4422}) {
        const ArtTile &t = tiles.at(n);
        size_t solid = 0, grey = 0;
        for (uint8_t c : t.pixels) {
            if (c == 255) continue;
            solid++;
            grey += c >= 1 && c <= 31;
        }
        EXPECT_GT(grey * 10, solid * 7) << n;
    }
    // The lava monster glows: gold and red show through its rock.
    size_t hot = 0;
    for (uint8_t c : tiles.at(2355).pixels) hot += rampof(c) == RAMP_GOLD || rampof(c) == RAMP_RED;
    EXPECT_GT(hot, 50u);
}
