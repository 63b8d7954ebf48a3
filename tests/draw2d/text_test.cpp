// Screen text, lines, pixels and clearing on the 8-bit frame.
#include "screen2d.h"

#include "textfont.h"

namespace {

class Text2D : public Screen2D {};

TEST_F(Text2D, LargeFontDrawsGlyphAndBackground)
{
    fill(9);
    printext256(20, 30, 4, 1, "A", 0);
    for (int32_t r = 0; r < 8; r++)
        for (int32_t i = 0; i < 8; i++)
            ASSERT_EQ(px(20 + i, 30 + r), (textfont['A'][r] & (0x80 >> i)) ? 4 : 1) << i << "," << r;
    EXPECT_EQ(px(19, 30), 9);
    EXPECT_EQ(px(28, 30), 9);
}

TEST_F(Text2D, SmallFontCellStartsOneColumnLeft)
{
    fill(9);
    printext256(10, 5, 4, 1, "0", 1);
    for (int32_t r = 0; r < 8; r++) {
        EXPECT_EQ(px(9, 5 + r), (smalltextfont['0'][r] & 0x40) ? 4 : 1);
        for (int32_t i = 0; i < 3; i++) EXPECT_EQ(px(10 + i, 5 + r), (smalltextfont['0'][r] & (0x20 >> i)) ? 4 : 1);
        EXPECT_EQ(px(8, 5 + r), 9);
        EXPECT_EQ(px(13, 5 + r), 9);
    }
}

TEST_F(Text2D, NegativeBackgroundLeavesClearPixels)
{
    fill(9);
    printext256(0, 0, 4, -1, "A", 0);
    printext16(40, 0, 4, -1, "A", 0);
    for (int32_t r = 0; r < 8; r++)
        for (int32_t i = 0; i < 8; i++) {
            const uint8_t want = (textfont['A'][r] & (0x80 >> i)) ? 4 : 9;
            ASSERT_EQ(px(i, r), want);
            ASSERT_EQ(px(40 + i, r), want);
        }
}

TEST_F(Text2D, TextAtTheFrameEdgesIsCut)
{
    fill(9);
    // Half a cell past the right edge and past the bottom: the parts on screen only, no wrap to the
    // next row's start.
    printext256(xdim - 4, ydim - 4, 4, 1, "AA", 0);
    printext16(-4, -4, 4, 1, "A", 0);
    printext256(xdim + 100, ydim + 100, 4, 1, "AAAA", 1);
    for (int32_t r = 0; r < 4; r++)
        for (int32_t i = 0; i < 4; i++) {
            EXPECT_EQ(px(xdim - 4 + i, ydim - 4 + r), (textfont['A'][r] & (0x80 >> i)) ? 4 : 1);
            EXPECT_EQ(px(i, r), (textfont['A'][4 + r] & (0x80 >> (4 + i))) ? 4 : 1);
        }
    for (int32_t i = 4; i < 12; i++) EXPECT_EQ(px(i, ydim - 3), 9);  // would be the wrapped remainder
}

TEST_F(Text2D, PixelsOutsideTheFrameAreIgnored)
{
    plotpixel(5, 6, 77);
    EXPECT_EQ(getpixel(5, 6), 77);
    EXPECT_EQ(px(5, 6), 77);
    plotpixel(-1, 0, 77);
    plotpixel(xdim, 0, 77);
    plotpixel(0, ydim, 77);
    EXPECT_EQ(px(xdim - 1, 0), 0);
    EXPECT_EQ(px(0, 1), 0);
    EXPECT_EQ(getpixel(xdim, 0), 0);
    EXPECT_EQ(getpixel(0, -1), 0);
}

TEST_F(Text2D, LinesEndsWindowAndRemap)
{
    drawline256(0, 0, 0, 0, 5);
    EXPECT_EQ(px(0, 0), 0);
    drawline256(0, 2048, 40960, 2048, 5);
    for (int32_t x = 0; x < 12; x++) EXPECT_EQ(px(x, 0), x < 10 ? 5 : 0) << x;
    // A steep line: rows 2..7 of column 3.
    drawline256(3 * 4096 + 2048, 2 * 4096, 3 * 4096 + 2048, 8 * 4096, 6);
    for (int32_t y = 1; y < 9; y++) EXPECT_EQ(px(3, y), (y >= 2 && y < 8) ? 6 : 0) << y;

    // The colour goes through palette 0's first shade table.
    shades[7] = 70;
    drawline256(0, 20 * 4096 + 2048, 4 * 4096, 20 * 4096 + 2048, 7);
    EXPECT_EQ(px(1, 20), 70);

    // A window 10..19 x 10..19: a line left of it draws nothing, a line across is cut at its sides.
    fill(0);
    window(10, 10, 19, 19);
    drawline256(0, 12 * 4096, 9 * 4096, 12 * 4096, 5);
    drawline256(0, 15 * 4096 + 2048, 40 * 4096, 15 * 4096 + 2048, 5);
    drawline256(40 * 4096, 16 * 4096 + 2048, 0, 16 * 4096 + 2048, 5);
    for (int32_t x = 0; x < 30; x++) {
        EXPECT_EQ(px(x, 12), 0) << x;
        EXPECT_EQ(px(x, 15), (x >= 10 && x < 20) ? 5 : 0) << x;
        EXPECT_EQ(px(x, 16), (x >= 10 && x < 20) ? 5 : 0) << x;
    }

    // A window wider than the frame: the line stops at the frame's edge.
    fill(0);
    window(0, 0, xdim - 1, ydim - 1);
    windowx2 = xdim + 50;
    wx2 = (xdim + 51) << 12;
    for (int32_t x = xdim; x < xdim + 51; x++) startumost[x] = 0, startdmost[x] = (int16_t)ydim;
    drawline256(0, 19 * 4096 + 2048, (xdim + 40) * 4096, 19 * 4096 + 2048, 5);
    EXPECT_EQ(px(xdim - 1, 19), 5);
    EXPECT_EQ(px(0, 20), 0);  // the next row's start, where an unclipped write would land
}

TEST_F(Text2D, ClearViewFillsTheWindowAndClearAllTheScreen)
{
    window(5, 6, 20, 30);
    clearview(8);
    EXPECT_EQ(px(5, 6), 8);
    EXPECT_EQ(px(20, 30), 8);
    EXPECT_EQ(px(4, 6), 0);
    EXPECT_EQ(px(21, 30), 0);
    EXPECT_EQ(px(5, 31), 0);
    clearallviews(3);
    EXPECT_EQ(px(0, 0), 3);
    EXPECT_EQ(px(xdim - 1, ydim - 1), 3);
    qsetmode = 0;  // not the 3D display mode: nothing happens
    clearallviews(4);
    EXPECT_EQ(px(0, 0), 3);
    qsetmode = 200;
}

}  // namespace
