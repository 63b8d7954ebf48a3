// The open-span list of the polygon world pass and its clipper: initmosts, vsinsaft, vsdel, testvisiblemost
// and domost's splits, drawing and merges, with the list checked whole after each call.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "renderpriv.h"
#include "tessarelhelp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

using rendertest::Frame;
using namespace tessareltest;

namespace {

// The active spans in order (the right-end marker last).
static std::vector<vsprec> active()
{
    std::vector<vsprec> out;
    for (int32_t i = vsp[0].next, guard = 0; i && guard < VSPMAX; i = vsp[i].next, guard++) out.push_back(vsp[i]);
    return out;
}

// Both lists are rings linked both ways, every record is on exactly one of them, the spans run left to right,
// and a closed span has both tags -1.
static void expectlistsound(const char *what, bool ordered = true)
{
    std::set<int32_t> seen;
    int32_t prev = 0;
    float lastx = -1e30f;
    for (int32_t i = vsp[0].next; i != 0; i = vsp[i].next) {
        ASSERT_TRUE(i > 0 && i < VSPFREE) << what << ": record " << i;
        ASSERT_TRUE(seen.insert(i).second) << what << ": record " << i << " twice";
        ASSERT_EQ(vsp[i].prev, prev) << what << ": back link of " << i;
        if (ordered) {
            ASSERT_GT(vsp[i].x, lastx) << what << ": spans out of order at " << i;
        }
        lastx = vsp[i].x;
        if (vsp[i].next != 0) {
            EXPECT_EQ(vsp[i].ceiltag < 0, vsp[i].floortag < 0) << what << ": half-closed " << i;
        }
        prev = i;
    }
    ASSERT_EQ(vsp[0].prev, prev) << what << ": head's back link";
    prev = VSPFREE;
    for (int32_t i = vsp[VSPFREE].next; i != VSPFREE; i = vsp[i].next) {
        ASSERT_TRUE(i > 0 && i < VSPFREE) << what << ": free record " << i;
        ASSERT_TRUE(seen.insert(i).second) << what << ": free record " << i << " also in use";
        ASSERT_EQ(vsp[i].prev, prev) << what << ": free back link of " << i;
        prev = i;
    }
    ASSERT_EQ(vsp[VSPFREE].prev, prev) << what << ": free head's back link";
    EXPECT_EQ(seen.size(), (size_t)VSPMAX - 2) << what << ": records lost";
}

class Spans : public ::testing::Test {
protected:
    Frame f{100, 80};
    void SetUp() override
    {
        setuppolyengine();
        f.makecurrent();
        setpolyview(f);
        rendmode = 1; // flat: tile 0 draws colour 77
        settexture(0, 0, 0);
        domostpolymethod = 0;
        rect(100, 80);
    }
    void TearDown() override { rendmode = 0; }
    static void rect(double w, double h)
    {
        const double px[4] = {0, w, w, 0}, py[4] = {0, 0, h, h};
        initmosts(px, py, 4);
    }
    int drawn(int x0 = 0, int x1 = 100) const
    {
        int n = 0;
        for (int y = 0; y < f.h; y++)
            for (int x = x0; x < x1; x++) n += f.at(x, y) == tile0texel();
        return n;
    }
};

TEST_F(Spans, InitmostsBuildsTheWindowAndTheFreeList)
{
    const double W = 320, H = 200;
    const double px[4] = {-1, W, W, -1}, py[4] = {-1, -1, H, H};
    initmosts(px, py, 4);
    expectlistsound("rectangle");
    const auto a = active();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].x, -1.f);
    EXPECT_EQ(a[0].ceily[0], -1.f);
    EXPECT_EQ(a[0].ceily[1], -1.f);
    EXPECT_EQ(a[0].floory[0], (float)H);
    EXPECT_EQ(a[0].floory[1], (float)H);
    EXPECT_EQ(a[1].x, (float)W);
    EXPECT_EQ(vcnt, 3);
    EXPECT_EQ(gtag, 3);
    EXPECT_EQ(vsp[1].ceiltag, 1);
    EXPECT_EQ(vsp[2].floortag, 2);
    EXPECT_EQ(vsp[VSPFREE].next, 3);

    // A hexagon with two vertices on x = 50: one record there, with the top vertex's ceiling and the bottom's floor.
    const double hx[6] = {0, 50, 100, 100, 50, 0}, hy[6] = {10, 0, 10, 70, 80, 70};
    initmosts(hx, hy, 6);
    expectlistsound("hexagon");
    const auto b = active();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].x, 0.f);
    EXPECT_EQ(b[0].ceily[0], 10.f);
    EXPECT_EQ(b[0].floory[0], 70.f);
    EXPECT_EQ(b[1].x, 50.f);
    EXPECT_EQ(b[1].ceily[0], 0.f);
    EXPECT_EQ(b[1].floory[0], 80.f);
    EXPECT_EQ(b[0].ceily[1], 0.f); // the right ends are the next record's left ends
    EXPECT_EQ(b[2].x, 100.f);

    // A triangle whose first two vertices decide the leftmost start: the same spans whichever vertex comes first.
    const double tx[3] = {80, 10, 60}, ty[3] = {20, 40, 70};
    initmosts(tx, ty, 3);
    expectlistsound("triangle");
    const auto c = active();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c.front().x, 10.f);
    EXPECT_EQ(c.back().x, 80.f);

    // Fewer than three points only reset the count.
    std::vector<vsprec> before(vsp, vsp + VSPMAX);
    initmosts(tx, ty, 2);
    EXPECT_EQ(vcnt, 1);
    EXPECT_EQ(std::memcmp(before.data(), vsp, sizeof vsp), 0);
}

TEST_F(Spans, InsertAndDeleteKeepBothLists)
{
    const int32_t first = vsp[VSPFREE].next;
    const int32_t r = vsinsaft(1);
    EXPECT_EQ(r, first);
    expectlistsound("after insert", false); // the copy starts where its original does
    EXPECT_EQ(vsp[1].next, r);
    EXPECT_EQ(vsp[r].x, vsp[1].x);
    EXPECT_EQ(vsp[r].floortag, vsp[1].floortag);
    vsp[r].x = 50; // keep the list ordered for the check
    expectlistsound("moved");
    vsdel(r);
    expectlistsound("after delete");
    EXPECT_EQ(vsp[VSPFREE].next, r);
    EXPECT_EQ(active().size(), 2u);

    // Taking every free record: the next insert is refused and the free head is never handed out.
    int32_t taken = 0;
    float x = 0.5f;
    for (int32_t i = 1;; taken++) {
        const int32_t k = vsinsaft(i);
        if (k < 0) break;
        vsp[k].x = x += 0.01f;
        i = k;
        ASSERT_LT(taken, VSPMAX);
    }
    EXPECT_EQ(taken, VSPMAX - 4); // less the two heads and the span and marker in use
    EXPECT_EQ(vsp[VSPFREE].next, VSPFREE);
    EXPECT_EQ(vsp[VSPFREE].prev, VSPFREE);
}

TEST_F(Spans, TestvisiblemostSeesOnlyOpenSpansThatOverlap)
{
    domostpolymethod = -1;
    domost(0, -10, 50, -10); // closes [0, 50]
    expectlistsound("closed left half");
    struct Case {
        float x0, x1;
        int32_t want;
    } cases[] = {
        {10, 40, 0},   // only the closed span
        {40, 60, 1},   // reaches the open one
        {50, 70, 1},   // inside the open one
        {20, 50, 0},   // ends where the open span starts
        {100, 120, 0}, // starts where the open span ends
        {-20, 0, 0},   // left of everything
    };
    for (const Case &c : cases) EXPECT_EQ(testvisiblemost(c.x0, c.x1), c.want) << c.x0 << ".." << c.x1;
}

TEST_F(Spans, DomostCases)
{
    // A vertical line changes nothing.
    std::vector<vsprec> before(vsp, vsp + VSPMAX);
    const int32_t tag = gtag;
    domost(30, 10, 30, 60);
    EXPECT_EQ(std::memcmp(before.data(), vsp, sizeof vsp), 0);
    EXPECT_EQ(gtag, tag);
    EXPECT_EQ(drawn(), 0);

    // A floor line below the open band draws nothing and leaves the span as it was (tags included).
    domost(0, 90, 100, 90);
    expectlistsound("floor line below");
    auto a = active();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].floory[0], 80.f);
    EXPECT_EQ(a[0].floortag, 1);
    EXPECT_EQ(drawn(), 0);

    // A floor line that starts and ends inside the span: it is cut there, the piece below the line drawn, and
    // the parts outside the line's range keep their tags.
    domost(20, 50, 60, 50);
    expectlistsound("floor line in the middle");
    a = active();
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[1].x, 20.f);
    EXPECT_EQ(a[2].x, 60.f);
    EXPECT_EQ(a[0].floortag, 1);
    EXPECT_EQ(a[2].floortag, 1);
    EXPECT_NE(a[1].floortag, 1);
    EXPECT_NEAR(a[1].floory[0], 49.99f, 1e-3);
    EXPECT_NEAR(drawn(), 40 * 30, 40 * 2);
    EXPECT_EQ(drawn(0, 19) + drawn(61, 100), 0);
}

TEST_F(Spans, DomostCeilingCrossingDrawsOnlyBelowTheCeiling)
{
    // From right to left: a ceiling line from (80, -20) to (20, 40), crossing the ceiling y = 0 at x = 60.
    domost(80, -20, 20, 40);
    expectlistsound("ceiling crossing");
    EXPECT_NEAR(drawn(), 40 * 40 / 2, 60);
    EXPECT_EQ(drawn(62, 100), 0);
    const auto a = active();
    // [0, 20] untouched, [20, 60] has the line as its ceiling, [60, 100] the old ceiling (merged back).
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[1].x, 20.f);
    EXPECT_NEAR(a[1].ceily[0], 40.f, 1e-3);
    EXPECT_NEAR(a[2].x, 60.f, 1e-3);
    EXPECT_EQ(a[2].ceily[0], 0.f);
    EXPECT_EQ(a[0].ceiltag, a[2].ceiltag);
}

TEST_F(Spans, DomostClosingAndMerging)
{
    // A floor line above the band draws the whole band of its range and closes it.
    domost(0, -10, 50, -10);
    expectlistsound("left closed");
    EXPECT_NEAR(drawn(0, 50), 50 * 80, 80);
    EXPECT_EQ(drawn(51, 100), 0);
    auto a = active();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].ceiltag, -1);
    EXPECT_EQ(a[0].floortag, -1);

    // Only clipping (method -1, which bit 3 leaves -1): the right half closes without a pixel, and the two
    // closed neighbours become one record.
    f.clear(0);
    domostpolymethod = -1;
    domost(50, -10, 100, -10);
    expectlistsound("both closed");
    EXPECT_EQ(drawn(), 0);
    a = active();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].ceiltag, -1);
    EXPECT_EQ(testvisiblemost(0, 100), 0);

    // A ceiling line below the floor closes the same way from the other side.
    rect(100, 80);
    domostpolymethod = 0;
    f.clear(0);
    domost(100, 95, 0, 95);
    expectlistsound("ceiling below");
    EXPECT_NEAR(drawn(), 100 * 80, 100);
    EXPECT_EQ(testvisiblemost(0, 100), 0);
}

TEST_F(Spans, SplitsStopWhenNoRecordIsLeft)
{
    // Thousands of short lines, each cutting the band twice, until the records run out.
    const double W = 5000;
    const double px[4] = {0, W, W, 0}, py[4] = {0, 0, 100, 100};
    initmosts(px, py, 4);
    domostpolymethod = -1;
    int32_t k = 0;
    for (; k < 2400; k++) domost((float)(2 * k + 0.25), 50, (float)(2 * k + 0.75), 50);
    expectlistsound("records used up");
    EXPECT_EQ(vsp[VSPFREE].next, VSPFREE);
    const auto a = active();
    EXPECT_EQ(a.size(), (size_t)VSPMAX - 2);
    // The spans past the point where records ran out are as initmosts left them.
    EXPECT_EQ(a.back().x, (float)W);
    EXPECT_EQ(a[a.size() - 2].floory[0], 100.f);
    EXPECT_EQ(a[a.size() - 2].floortag, 1);
}

} // namespace
