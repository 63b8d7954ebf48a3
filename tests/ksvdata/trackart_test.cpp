// The track-point and quick-track marker pictures: each tile drawn once, each its own picture, see-through
// around the arrow, and a contact sheet in the test output for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "bytes.h"
#include "contactsheet.h"
#include "patrollevel.h"
#include "sampledata.h"

using namespace fixtures;

TEST(TrackArt, EveryMarkerDrawnOnceAndReadable)
{
    std::vector<std::pair<int, ArtTile>> mine;
    addtrackmarkers(mine);
    std::set<int> numbers;
    std::set<std::vector<uint8_t>> looks;
    for (auto &[n, t] : mine) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(numbers.insert(n).second) << "drawn twice";
        looks.insert(t.pixels);
        ASSERT_EQ(t.pixels.size(), (size_t)t.w * t.h);
        size_t solid = 0;
        for (uint8_t c : t.pixels) solid += c != 255;
        EXPECT_GT(solid, t.pixels.size() / 8) << "next to nothing shows";
        EXPECT_EQ(t.pixels[0], 255) << "the corner is see-through";
        // The arrow points right: the head near the right edge holds ink on the middle row.
        const auto at = [&](int x, int y) { return t.pixels[(size_t)x * t.h + y]; };
        if (n < 2309) {
            EXPECT_NE(at(t.w - 5, 16), 255) << "the arrow's head reaches toward the right edge";
            EXPECT_EQ(at(t.w - 1, 16), 255);
        }
    }
    for (int n = 0; n < 6000; n++) EXPECT_EQ(tracktile(n), numbers.count(n) > 0) << n;
    EXPECT_EQ(looks.size(), mine.size()) << "every marker is its own picture";
    const std::array<uint8_t, 768> pal = samplepalette();
    ASSERT_TRUE(writefile(testoutputdir() + "/trackmarkers.png", contactsheet(mine, pal)));
}
