/*
 * Feeds planespanwalk with row limits for each column and tallies, pixel by pixel, the runs it
 * reports. A run's first column comes from the shared lastx[y] and its last column from the
 * callback, and the tally is then compared with the limits themselves. Hand-picked shapes cover
 * abrupt changes between neighbouring columns, and a seeded generator adds irregular mixes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "renderpriv.h"

// The span walk must draw every covered (column, row) exactly once, in runs that end where the
// coverage of the row ends, whatever shape the per-column limits take.
namespace {

struct Shape {
    const char *name;
    std::vector<int> top, bot;  // covered rows: top + 1 .. bot - 1
};

void walkandcheck(const Shape &s, int rows)
{
    const int n = (int)s.top.size();
    std::vector<int> hits(n * rows, 0);
    int advances = 0;
    planespanwalk(
        0, n - 1, [&](int32_t x, int32_t &t, int32_t &b) { t = s.top[x], b = s.bot[x]; },
        [&](int32_t xr, int32_t y) {
            // The row must pass these checks before it indexes lastx and hits. A failed ASSERT
            // returns from this callback only, so the walk itself goes on.
            ASSERT_GE(y, 0);
            ASSERT_LT(y, rows);
            ASSERT_LE(lastx[y], xr) << s.name << " row " << y;
            // A run covers its row in every column and stops at the coverage's end.
            for (int x = lastx[y]; x <= xr; x++) {
                EXPECT_TRUE(y > s.top[x] && y < s.bot[x]) << s.name << " drew uncovered " << x << "," << y;
                hits[y * n + x]++;
            }
            // Checking the right end is enough to catch a split run: columns 0-3 drawn as 0-1 and
            // 2-3 fail here at xr = 1, because column 2 is still covered.
            if (xr + 1 < n) {
                EXPECT_FALSE(y > s.top[xr + 1] && y < s.bot[xr + 1]) << s.name << " cut run at " << xr;
            }
        },
        [&] { advances++; });
    EXPECT_EQ(advances, n) << s.name;
    for (int y = 0; y < rows; y++)
        for (int x = 0; x < n; x++) {
            const int want = (y > s.top[x] && y < s.bot[x]) ? 1 : 0;
            EXPECT_EQ(hits[y * n + x], want) << s.name << " at " << x << "," << y;
        }
}

}  // namespace

TEST(PlaneSpanWalk, DrawsEveryCoveredPixelOnce)
{
    // Both limits are exclusive, so top 4 with bot 5 covers no row, and neither do crossed limits
    // such as 3 and 2.
    const Shape shapes[] = {
        {"full rectangle", {-1, -1, -1, -1}, {8, 8, 8, 8}},
        {"one column", {2}, {6}},
        {"rising then falling top", {5, 3, 1, 0, 2, 4}, {8, 8, 8, 8, 8, 8}},
        {"bottom steps", {0, 0, 0, 0, 0}, {3, 7, 2, 8, 5}},
        {"gap column in the middle", {0, 0, 4, 0, 0}, {6, 6, 5, 6, 6}},
        {"disjoint vertical ranges", {0, 0, 5, 5, 0}, {3, 3, 8, 8, 3}},
        {"empty first and last column", {4, 0, 0, 6}, {5, 6, 6, 7}},
        {"top jumps below the open rows", {-1, 6, -1}, {3, 8, 3}},
        {"all empty", {3, 3}, {4, 2}},
    };
    for (const Shape &s : shapes) walkandcheck(s, 8);
}

TEST(PlaneSpanWalk, RandomShapes)
{
    uint32_t seed = 12345;
    auto rnd = [&](int m) {
        // Unsigned arithmetic wraps, and the shift drops the low bits, which repeat with short
        // periods in such a generator.
        seed = seed * 1664525u + 1013904223u;
        return (int)((seed >> 8) % (uint32_t)m);
    };
    for (int trial = 0; trial < 300; trial++) {
        Shape s{"random", {}, {}};
        const int n = 1 + rnd(20);
        for (int x = 0; x < n; x++) {
            // Top is -1..11 and bot 0..12, so covered rows stay within 0..11 for the 12 rows
            // checked; crossed limits give empty columns.
            int a = rnd(13) - 1, b = rnd(13);
            s.top.push_back(a);
            s.bot.push_back(b);
        }
        walkandcheck(s, 12);
    }
}
