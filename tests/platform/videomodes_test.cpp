// Building the mode list and choosing a mode, over mode lists the test makes up (no SDL involved).
#include "baselayer.h"
#include "capture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

// The answers of a made-up platform, per depth 8, 16, 24, 32.
struct platform {
    int32_t kind[4]; // VMODES_NONE, VMODES_ANY, or 1 for the list below
    // Width and height pairs in the order the platform reports them. Repeats and oversized entries
    // are allowed, since the tests look at how they are filtered.
    std::vector<std::pair<int32_t, int32_t>> sizes;
};
// The lister takes no parameter for the test's data, so the answers reach it through this pointer.
// It must name a live platform while buildvalidmodes runs.
const platform *current = nullptr;

// Returns the number of sizes written, or the VMODES_NONE or VMODES_ANY code without touching
// sizes. A depth other than 8, 16 or 24 is answered as 32.
int32_t fakelister(int32_t depth, int32_t (*sizes)[2], int32_t maxsizes)
{
    int i = depth == 8 ? 0 : depth == 16 ? 1 : depth == 24 ? 2 : 3;
    if (current->kind[i] != 1) return current->kind[i];
    int32_t n = 0;
    for (auto &s : current->sizes) {
        // The caller's array holds maxsizes entries, so a longer test list is cut off here.
        if (n == maxsizes) break;
        sizes[n][0] = s.first;
        sizes[n][1] = s.second;
        n++;
    }
    return n;
}

// Kept apart from cdepths because building a list overwrites unusable depths there with -1.
const int32_t depths[4] = {8, 16, 24, 32};

// The mode list, cdepths, nogl and modeschecked are globals, so every test starts from four usable
// depths with nogl off and an empty log, and puts the shared settings back afterwards.
class ModeList : public ::testing::Test {
protected:
    void SetUp() override
    {
        nogl = 0;
        for (int i = 0; i < 4; i++) cdepths[i] = depths[i];
        capture::clear();
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; i++) cdepths[i] = depths[i];
        modeschecked = 0;
        nogl = 1;
    }
    void build(const platform &p)
    {
        current = &p;
        buildvalidmodes(fakelister);
    }
    int count(int32_t c, int32_t fs)
    {
        int n = 0;
        // The combined comparison adds 0 or 1, so n ends as the number of matching entries.
        for (int i = 0; i < validmodecnt; i++) n += validmode[i].bpp == c && validmode[i].fs == fs;
        return n;
    }
    bool has(int32_t x, int32_t y, int32_t c, int32_t fs)
    {
        for (int i = 0; i < validmodecnt; i++)
            if (validmode[i].xdim == x && validmode[i].ydim == y && validmode[i].bpp == c && validmode[i].fs == fs)
                return true;
        return false;
    }
};

TEST_F(ModeList, AnySizeGivesTheBuiltInSizesTwicePerDepth)
{
    platform p{{VMODES_ANY, VMODES_ANY, VMODES_ANY, VMODES_ANY}, {}};
    build(p);
    // Each of the 4 depths gets 14 fullscreen and 14 windowed entries, 112 in all.
    EXPECT_EQ(validmodecnt, 4 * 28);
    for (int c : {8, 16, 24, 32}) {
        EXPECT_EQ(count(c, 1), 14) << c;
        EXPECT_EQ(count(c, 0), 14) << c;
    }
    EXPECT_TRUE(has(320, 200, 32, 0));
    EXPECT_TRUE(has(1280, 1024, 8, 1));
    std::string log = capture::startwin();
    EXPECT_NE(log.find("Detecting video modes:\n"), std::string::npos);
    // Expected although the list holds fullscreen entries: this platform named no size of its own.
    EXPECT_NE(log.find("No fullscreen modes available!\n"), std::string::npos);
    EXPECT_NE(log.find("  - 1280x1024 8-bit fullscreen\n"), std::string::npos);
    EXPECT_NE(log.find("  - 320x200 32-bit windowed\n"), std::string::npos);
    EXPECT_EQ(modeschecked, 1);
}

TEST_F(ModeList, WithoutOpenGLOnlyEightBit)
{
    nogl = 1;
    platform p{{VMODES_ANY, VMODES_ANY, VMODES_ANY, VMODES_ANY}, {}};
    build(p);
    EXPECT_EQ(validmodecnt, 28);
    EXPECT_EQ(count(8, 0), 14);
    int32_t x = 640, y = 480;
    // With nogl set there is no 32-bit entry, so even a windowed request at that depth is refused.
    EXPECT_EQ(checkvideomode(&x, &y, 32, 0, 0), -1);
}

TEST_F(ModeList, ListedSizesDuplicatesAndOversize)
{
    platform p{{1, VMODES_NONE, VMODES_NONE, 1}, {{640, 480}, {640, 480}, {3840, 2160}, {2560, 1600}, {1024, 768}}};
    build(p);
    // Five sizes go in; the second 640x480 and the 3840x2160 are dropped, which leaves 640x480,
    // 1024x768 and 2560x1600.
    EXPECT_EQ(count(8, 1), 3);
    EXPECT_EQ(count(32, 1), 3);
    EXPECT_FALSE(has(3840, 2160, 8, 1));
    EXPECT_TRUE(has(2560, 1600, 8, 1));
    // Windowed: every built-in size smaller than the largest fullscreen size (2560x1600) in both dimensions.
    EXPECT_EQ(count(8, 0), 14);
    EXPECT_EQ(count(32, 0), 14);
    // Depths without modes are gone for good, windowed ones included.
    EXPECT_EQ(count(16, 0) + count(16, 1) + count(24, 0) + count(24, 1), 0);
    EXPECT_EQ(cdepths[1], -1);
    EXPECT_EQ(cdepths[2], -1);
    EXPECT_EQ(cdepths[0], 8);
    EXPECT_EQ(capture::startwin().find("No fullscreen modes available!"), std::string::npos);

    // Marked unusable, a depth is not asked again even when the platform would now offer it.
    platform q{{VMODES_ANY, VMODES_ANY, VMODES_ANY, VMODES_ANY}, {}};
    build(q);
    EXPECT_EQ(count(16, 1), 0);
}

TEST_F(ModeList, WindowedSizesStopBelowTheLargestFullscreenSize)
{
    platform p{{1, VMODES_NONE, VMODES_NONE, VMODES_NONE}, {{800, 600}, {1024, 768}, {1280, 720}}};
    build(p);
    // 1024x768 is larger than 800x600 in both; 1280x720 is wider but not taller, so 1024x768 stays the largest.
    EXPECT_TRUE(has(1280, 720, 8, 1));
    EXPECT_TRUE(has(800, 600, 8, 0));
    // The bound is strict: a window of exactly the largest fullscreen size is left out, and so is
    // 1152x864 above it.
    EXPECT_FALSE(has(1024, 768, 8, 0));
    EXPECT_FALSE(has(1152, 864, 8, 0));
    EXPECT_EQ(count(8, 0), 8); // 800x600 down to 320x200
}

TEST_F(ModeList, SortedWindowedFirstThenDepthWidthHeight)
{
    // Given out of order, and with two heights for width 640, so that the height has to decide
    // between 640x400 and 640x480.
    platform p{{1, 1, VMODES_NONE, VMODES_NONE}, {{1024, 768}, {640, 480}, {640, 400}, {800, 600}}};
    build(p);
    // Comparing neighbours is enough to prove the whole order. The strict comparison also rules
    // out equal entries.
    for (int i = 1; i < validmodecnt; i++) {
        const validmoderec &a = validmode[i - 1], &b = validmode[i];
        auto key = [](const validmoderec &m) { return std::make_tuple(m.fs, m.bpp, m.xdim, m.ydim); };
        EXPECT_LT(key(a), key(b)) << "entry " << i;
    }
}

TEST_F(ModeList, StopsAtTwoHundredFiftySixModes)
{
    platform p{{1, 1, 1, 1}, {}};
    // The widths repeat after 250 entries (8 * 250 = 2000), but the heights run from 300 to 599
    // without repeating, so all 300 sizes differ and none is lost as a duplicate.
    for (int i = 0; i < 300; i++) p.sizes.push_back({400 + 8 * i % 2000, 300 + i % 1000});
    build(p);
    EXPECT_EQ(validmodecnt, 256);
}

TEST_F(ModeList, CheckVideoMode)
{
    platform p{{1, VMODES_NONE, VMODES_NONE, 1}, {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}};
    build(p);
    // The size is passed by address and may be changed by the call. For example, width 1003
    // becomes 1000, the next lower multiple of 8, and fullscreen 900x650 becomes 800x600, which is
    // 100 and 50 away, while 1024x768 is 124 and 118 away.
    struct {
        const char *what;
        int32_t x, y, c, fs, forced;
        int32_t result; // an index is given as -2 and checked against the size
        int32_t wantx, wanty;
    } cases[] = {
        {"any window size", 1000, 700, 8, 0, 0, 0x7fffffff, 1000, 700},
        {"width to a multiple of 8", 1003, 700, 8, 0, 0, 0x7fffffff, 1000, 700},
        {"clamped up to a listed window", 100, 100, 8, 0, 0, -2, 320, 200},
        {"clamped down", 9000, 9000, 8, 0, 0, 0x7fffffff, 2560, 1600},
        {"exact window", 640, 480, 8, 0, 0, -2, 640, 480},
        {"exact fullscreen", 1024, 768, 32, 1, 0, -2, 1024, 768},
        {"fullscreen between two", 900, 650, 8, 1, 0, -2, 800, 600},
        {"fullscreen above all", 2000, 1500, 8, 1, 0, -2, 1280, 1024},
        {"forced window picks a listed size", 1000, 700, 8, 0, 1, -2, 1024, 768},
        {"no fullscreen modes at 16", 640, 480, 16, 1, 0, -1, 640, 480},
    };
    for (auto &c : cases) {
        int32_t x = c.x, y = c.y;
        int32_t r = checkvideomode(&x, &y, c.c, c.fs, c.forced);
        if (c.result == -2) {
            // These two must stop the test on failure, because r is used as an index just below.
            ASSERT_GE(r, 0) << c.what;
            ASSERT_LT(r, validmodecnt) << c.what;
            EXPECT_EQ(validmode[r].xdim, c.wantx) << c.what;
            EXPECT_EQ(validmode[r].ydim, c.wanty) << c.what;
            EXPECT_EQ(validmode[r].bpp, c.c) << c.what;
        } else {
            EXPECT_EQ(r, c.result) << c.what;
        }
        // Checked for refused requests too: the 16-bit case must leave 640x480 as it was.
        EXPECT_EQ(x, c.wantx) << c.what;
        EXPECT_EQ(y, c.wanty) << c.what;
    }
}

TEST_F(ModeList, NearestTieGoesToTheLaterMode)
{
    // 704x500 and 800x500 are both 48 wide of 752x500 and equally tall: the later in list order wins.
    platform p{{1, VMODES_NONE, VMODES_NONE, VMODES_NONE}, {{704, 500}, {800, 500}}};
    build(p);
    int32_t x = 752, y = 500;
    int32_t r = checkvideomode(&x, &y, 8, 1, 0);
    ASSERT_GE(r, 0);
    // The list is sorted by width, so 800x500 stands after 704x500.
    EXPECT_EQ(x, 800);
    EXPECT_EQ(y, 500);
}

} // namespace
