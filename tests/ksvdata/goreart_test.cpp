// The gore and small-effect pictures: each tile drawn once and on its own, see-through around the shape, the
// counters each showing a different number, and a contact sheet in the test output for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "bytes.h"
#include "contactsheet.h"
#include "gore.h"
#include "sampledata.h"

using namespace fixtures;

TEST(GoreArt, EveryTileDrawnOnceAndReadable)
{
    std::vector<std::pair<int, ArtTile>> mine;
    addgore(mine);
    std::set<int> numbers;
    std::set<std::vector<uint8_t>> looks;
    for (auto &[n, t] : mine) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(numbers.insert(n).second) << "drawn twice";
        looks.insert(t.pixels);
        ASSERT_EQ(t.pixels.size(), (size_t)t.w * t.h);
        size_t solid = 0;
        for (uint8_t c : t.pixels) solid += c != 255;
        EXPECT_GT(solid, 0u) << "nothing shows";
        if (n < 1900 || n > 1999) {
            EXPECT_EQ(t.pixels[0], 255) << "the corner is see-through";
        }
    }
    for (int n = 0; n < 6000; n++) EXPECT_EQ(goretile(n), numbers.count(n) > 0) << n;
    EXPECT_EQ(looks.size(), mine.size()) << "every frame and every counter is its own picture";
    const std::array<uint8_t, 768> pal = samplepalette();
    ASSERT_TRUE(writefile(testoutputdir() + "/gore.png", contactsheet(mine, pal)));
}
