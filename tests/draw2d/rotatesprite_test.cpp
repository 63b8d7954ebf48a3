// rotatesprite: exact copies, rotation, clipping, virtual-screen scaling and the permanent queue.
#include "screen2d.h"

namespace {

// A loaded tile whose texel (x, y) is 1 + (7x + 13y) mod 250: never 0 (the cleared screen), never 255.
struct TestTile {
    int16_t num;
    int32_t w, h;
    std::vector<uint8_t> pix;
    TestTile(int16_t n, int32_t w_, int32_t h_) : num(n), w(w_), h(h_), pix((size_t)w_ * h_)
    {
        for (int32_t x = 0; x < w; x++)
            for (int32_t y = 0; y < h; y++) pix[(size_t)x * h + y] = texel(x, y);
        tilesizx[num] = (int16_t)w;
        tilesizy[num] = (int16_t)h;
        picanm[num] = 0;
        waloff[num] = (intptr_t)pix.data();
    }
    ~TestTile()
    {
        waloff[num] = 0;
        tilesizx[num] = tilesizy[num] = 0;
    }
    static uint8_t texel(int32_t x, int32_t y) { return (uint8_t)(1 + (7 * x + 13 * y) % 250); }
};

constexpr uint8_t TOPLEFT_NOVIEW = ROTATESPRITE_TOPLEFT | ROTATESPRITE_NOVIEW | ROTATESPRITE_OPAQUE;

class RotateSprite : public Screen2D {};

TEST_F(RotateSprite, UnitScaleAngleZeroCopiesTheTileExactly)
{
    TestTile t(5, 13, 9);
    rotatesprite(10 << 16, 20 << 16, 65536, 0, t.num, 0, 0, TOPLEFT_NOVIEW, 0, 0, xdim - 1, ydim - 1);
    for (int32_t y = 18; y < 32; y++)
        for (int32_t x = 8; x < 26; x++) {
            const bool in = x >= 10 && x < 23 && y >= 20 && y < 29;
            ASSERT_EQ(px(x, y), in ? TestTile::texel(x - 10, y - 20) : 0) << x << "," << y;
        }
    // Centred on the position when bit 4 is clear (odd sizes: the origin is texel w/2, h/2).
    fill(0);
    rotatesprite(50 << 16, 50 << 16, 65536, 0, t.num, 0, 0, ROTATESPRITE_NOVIEW | ROTATESPRITE_OPAQUE, 0, 0,
                 xdim - 1, ydim - 1);
    EXPECT_EQ(px(50 - 6, 50 - 4), TestTile::texel(0, 0));
    EXPECT_EQ(px(50 + 6, 50 + 4), TestTile::texel(12, 8));
    EXPECT_EQ(px(50 - 7, 50 - 4), 0);
    EXPECT_EQ(px(50 + 7, 50 + 4), 0);
}

TEST_F(RotateSprite, QuarterTurnGivesTheRotatedCopy)
{
    TestTile t(5, 13, 9);
    // Clockwise on screen: texel columns run down, texel rows run left from the anchor.
    rotatesprite(40 << 16, 20 << 16, 65536, 512, t.num, 0, 0, TOPLEFT_NOVIEW, 0, 0, xdim - 1, ydim - 1);
    for (int32_t y = 15; y < 40; y++)
        for (int32_t x = 25; x < 45; x++) {
            const int32_t tx = y - 20, ty = 39 - x;
            const bool in = tx >= 0 && tx < 13 && ty >= 0 && ty < 9;
            ASSERT_EQ(px(x, y), in ? TestTile::texel(tx, ty) : 0) << x << "," << y;
        }
}

TEST_F(RotateSprite, FlipTurnsTheTileOverAboutItsOrigin)
{
    TestTile t(5, 6, 4);
    // With bit 4 the origin is the top-left texel; flipped, the tile lies above it, rows reversed.
    rotatesprite(10 << 16, 10 << 16, 65536, 0, t.num, 0, 0, TOPLEFT_NOVIEW | ROTATESPRITE_YFLIP, 0, 0, xdim - 1,
                 ydim - 1);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 6; x++) EXPECT_EQ(px(10 + x, 6 + y), TestTile::texel(x, 3 - y)) << x << "," << y;
    EXPECT_EQ(px(10, 5), 0);
    EXPECT_EQ(px(10, 10), 0);
    // Centred (even height): the same rectangle as unflipped, rows reversed.
    fill(0);
    rotatesprite(50 << 16, 50 << 16, 65536, 0, t.num, 0, 0, ROTATESPRITE_NOVIEW | ROTATESPRITE_OPAQUE |
                 ROTATESPRITE_YFLIP, 0, 0, xdim - 1, ydim - 1);
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 6; x++) EXPECT_EQ(px(47 + x, 48 + y), TestTile::texel(x, 3 - y)) << x << "," << y;
}

TEST_F(RotateSprite, ClipRectanglesAndViewLimits)
{
    TestTile t(5, 40, 30);
    struct Case {
        int32_t cx1, cy1, cx2, cy2;
    } cases[] = {{15, 12, 30, 20}, {0, 0, 9, 9}, {49, 39, 400, 400}, {-50, -50, 12, 400}};
    for (const Case &c : cases) {
        fill(0);
        rotatesprite(10 << 16, 10 << 16, 65536, 0, t.num, 0, 0, TOPLEFT_NOVIEW, c.cx1, c.cy1, c.cx2, c.cy2);
        for (int32_t y = 0; y < 50; y++)
            for (int32_t x = 0; x < 60; x++) {
                const bool in = x >= 10 && x < 50 && y >= 10 && y < 40 && x >= c.cx1 && x <= c.cx2 && y >= c.cy1 &&
                                y <= c.cy2;
                ASSERT_EQ(px(x, y), in ? TestTile::texel(x - 10, y - 10) : 0) << c.cx1 << " " << x << "," << y;
            }
    }
    // Without bit 3 the view's column limits cut the sprite; with it they do not.
    window(20, 15, 100, 100);
    fill(0);
    rotatesprite(10 << 16, 10 << 16, 65536, 0, t.num, 0, 0, ROTATESPRITE_TOPLEFT | ROTATESPRITE_OPAQUE, 0, 0,
                 xdim - 1, ydim - 1);
    EXPECT_EQ(px(19, 20), 0);
    EXPECT_EQ(px(25, 14), 0);
    EXPECT_EQ(px(25, 15), TestTile::texel(15, 5));
    rotatesprite(10 << 16, 10 << 16, 65536, 0, t.num, 0, 0, TOPLEFT_NOVIEW, 0, 0, xdim - 1, ydim - 1);
    EXPECT_EQ(px(10, 10), TestTile::texel(0, 0));
}

TEST_F(RotateSprite, RefusesBadCallsAndFallsBackToPaletteZero)
{
    TestTile t(5, 8, 8);
    rotatesprite(10 << 16, 10 << 16, 16, 0, t.num, 0, 0, TOPLEFT_NOVIEW, 0, 0, xdim - 1, ydim - 1);
    EXPECT_EQ(px(10, 10), 0);
    // Scale 2: each texel covers 2x2 pixels.
    rotatesprite(10 << 16, 10 << 16, 131072, 0, t.num, 0, 0, TOPLEFT_NOVIEW, 0, 0, xdim - 1, ydim - 1);
    for (int32_t y = 0; y < 16; y++)
        for (int32_t x = 0; x < 16; x++) ASSERT_EQ(px(10 + x, 10 + y), TestTile::texel(x / 2, y / 2));
    EXPECT_EQ(px(26, 10), 0);
    fill(0);
    for (int16_t bad : {(int16_t)-1, (int16_t)MAXTILES, (int16_t)32767})
        rotatesprite(10 << 16, 10 << 16, 65536, 0, bad, 0, 0, TOPLEFT_NOVIEW, 0, 0, xdim - 1, ydim - 1);
    rotatesprite(10 << 16, 10 << 16, 65536, 0, t.num, 0, 0, TOPLEFT_NOVIEW, 20, 0, 10, ydim - 1);
    EXPECT_EQ(px(10, 10), 0);
    // Palette 9 has no shade tables: palette 0's are used. A shade past the last level is clamped.
    std::vector<uint8_t> two(512);
    for (int i = 0; i < 256; i++) two[i] = (uint8_t)i, two[256 + i] = (uint8_t)(i ^ 0x80);
    palookup[0] = two.data();
    numpalookups = 2;
    rotatesprite(10 << 16, 10 << 16, 65536, 0, t.num, 100, 9, TOPLEFT_NOVIEW, 0, 0, xdim - 1, ydim - 1);
    EXPECT_EQ(px(11, 12), TestTile::texel(1, 2) ^ 0x80);
    palookup[0] = shades.data();
    numpalookups = 1;
}

TEST_F(RotateSprite, MaskedSkipsColour255UnlessOpaque)
{
    TestTile t(5, 4, 4);
    t.pix[0] = 255;
    fill(3);
    rotatesprite(10 << 16, 10 << 16, 65536, 0, t.num, 0, 0, ROTATESPRITE_TOPLEFT | ROTATESPRITE_NOVIEW, 0, 0,
                 xdim - 1, ydim - 1);
    EXPECT_EQ(px(10, 10), 3);
    EXPECT_EQ(px(11, 10), TestTile::texel(1, 0));
    rotatesprite(10 << 16, 10 << 16, 65536, 0, t.num, 0, 0, TOPLEFT_NOVIEW, 0, 0, xdim - 1, ydim - 1);
    EXPECT_EQ(px(10, 10), 255);
}

// A 320x200 picture at the virtual screen's centre, scaled to the whole screen (bits 1 and 3).
TEST_F(RotateSprite, VirtualScreenScalesToFourThreeAndWidescreen)
{
    TestTile t(6, 320, 200);
    const uint8_t flags = ROTATESPRITE_320200 | ROTATESPRITE_NOVIEW | ROTATESPRITE_OPAQUE;
    mode(640, 480);
    xyaspect = 54613;  // 4:3 at 640x480: pixels 1.2 times as tall as wide in the virtual screen
    yxaspect = 78643;
    rotatesprite(160 << 16, 100 << 16, 65536, 0, t.num, 0, 0, flags, 0, 0, xdim - 1, ydim - 1);
    for (int32_t y = 0; y < 480; y += 7)
        for (int32_t x = 0; x < 640; x += 5) {
            const uint8_t c = px(x, y);
            ASSERT_NE(c, 0) << x << "," << y;
            // Two screen columns per texel column, 2.4 screen rows per texel row (within one texel).
            const int32_t tx = x / 2, ty = y * 200 / 480;
            ASSERT_TRUE(c == TestTile::texel(tx, ty) || c == TestTile::texel(tx, ty - 1) ||
                        c == TestTile::texel(tx, ty + 1))
                << x << "," << y;
        }
    EXPECT_EQ(px(0, 0), TestTile::texel(0, 0));
    EXPECT_EQ(px(639, 479), TestTile::texel(319, 199));

    // 16:9 with square pixels: the picture keeps its shape, 720x450, centred with bars at the sides.
    mode(800, 450);
    widescreen = 1;
    rotatesprite(160 << 16, 100 << 16, 65536, 0, t.num, 0, 0, flags, 0, 0, xdim - 1, ydim - 1);
    for (int32_t y = 0; y < 450; y += 9) {
        EXPECT_EQ(px(39, y), 0) << y;
        EXPECT_NE(px(40, y), 0) << y;
        EXPECT_NE(px(759, y), 0) << y;
        EXPECT_EQ(px(760, y), 0) << y;
    }
    EXPECT_EQ(px(40, 0), TestTile::texel(0, 0));
    EXPECT_EQ(px(759, 449), TestTile::texel(319, 199));
    widescreen = 0;
}

// ---- The permanent queue ------------------------------------------------------------------------

class PermQueue : public Screen2D {
protected:
    void SetUp() override
    {
        Screen2D::SetUp();
        numpages = 2;
        flushperms();
    }
    void TearDown() override
    {
        numpages = 1;
        beforedrawrooms = 1;
        Screen2D::TearDown();
    }
    void perm(const TestTile &t, int32_t x, int32_t y, uint8_t extra = 0)
    {
        rotatesprite(x << 16, y << 16, 65536, 0, t.num, 0, 0, TOPLEFT_NOVIEW | ROTATESPRITE_PERM | extra, 0, 0,
                     xdim - 1, ydim - 1);
    }
};

TEST_F(PermQueue, EightBitModeDrawsAtOnceAndNeverQueues)
{
    TestTile t(5, 4, 4);
    numpages = 1;
    beforedrawrooms = 0;
    perm(t, 10, 10);
    EXPECT_EQ(px(10, 10), TestTile::texel(0, 0));
    EXPECT_EQ(permhead, permtail);
}

TEST_F(PermQueue, AfterTheViewIsRedrawnIntoTwoPagesThenDropped)
{
    TestTile t(5, 4, 4);
    beforedrawrooms = 0;  // the 3D view of this frame is drawn
    perm(t, 10, 10);
    EXPECT_EQ(px(10, 10), 0);  // queued, not drawn yet
    EXPECT_NE(permhead, permtail);
    for (int page = 0; page < 2; page++) {
        fill(0);
        beforedrawrooms = 0;
        nextpage();
        EXPECT_EQ(px(10, 10), TestTile::texel(0, 0)) << page;
        EXPECT_EQ(beforedrawrooms, 1);
    }
    fill(0);
    nextpage();
    EXPECT_EQ(px(10, 10), 0);
    EXPECT_EQ(permhead, permtail);
}

TEST_F(PermQueue, BeforeTheViewIsDrawnAtOnceAndAtTheNextFrameStart)
{
    TestTile t(5, 4, 4);
    beforedrawrooms = 1;
    perm(t, 10, 10);
    EXPECT_EQ(px(10, 10), TestTile::texel(0, 0));
    fill(0);
    nextpage();
    EXPECT_EQ(px(10, 10), TestTile::texel(0, 0));
    fill(0);
    nextpage();
    EXPECT_EQ(px(10, 10), 0);
    EXPECT_EQ(permhead, permtail);
}

TEST_F(PermQueue, OpaqueSpritesHideOlderEntriesAndFullScreenFlushes)
{
    TestTile small(5, 4, 4), big(7, 8, 8), other(8, 4, 4);
    beforedrawrooms = 0;
    perm(small, 10, 10, ROTATESPRITE_OPAQUE);
    perm(small, 10, 10, ROTATESPRITE_OPAQUE);  // same place: the first dies
    perm(other, 11, 11, ROTATESPRITE_OPAQUE);  // inside the big one below
    perm(other, 100, 100, ROTATESPRITE_OPAQUE);  // elsewhere: survives
    ASSERT_EQ(permhead, 4);
    EXPECT_EQ(permfifo[0].pagesleft, 0);
    EXPECT_EQ(permfifo[1].pagesleft, 2);
    perm(big, 10, 10, ROTATESPRITE_OPAQUE);
    EXPECT_EQ(permfifo[1].pagesleft, 0);
    EXPECT_EQ(permfifo[2].pagesleft, 0);
    EXPECT_EQ(permfifo[3].pagesleft, 2);
    EXPECT_EQ(permfifo[4].pagesleft, 2);

    // A full-screen opaque picture empties the queue, then is queued itself.
    TestTile screen(6, 320, 200);
    rotatesprite(160 << 16, 100 << 16, 65536, 0, screen.num, 0, 0, ROTATESPRITE_OPAQUE | ROTATESPRITE_PERM, 0, 0,
                 xdim - 1, ydim - 1);
    EXPECT_EQ(permtail, 0);
    EXPECT_EQ(permhead, 1);
    EXPECT_EQ(permfifo[0].picnum, screen.num);
}

TEST_F(PermQueue, FrameEndCountsAndAgesTheCache)
{
    const int32_t frames = numframes;
    totalclock = lastageclock + 8;
    nextpage();
    EXPECT_EQ(numframes, frames + 1);
    EXPECT_EQ(lastageclock, totalclock);
    totalclock = lastageclock - 1;  // clock went back: aged again
    nextpage();
    EXPECT_EQ(lastageclock, totalclock);
    EXPECT_EQ(numframes, frames + 2);
}

}  // namespace
