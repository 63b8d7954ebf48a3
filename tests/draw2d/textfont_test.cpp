#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "textfont.h"

TEST(TextFont, KnownGlyphs)
{
    const uint8_t a[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
    EXPECT_EQ(0, std::memcmp(textfont['A'], a, 8));
    const uint8_t zero[8] = {0x00, 0x38, 0x28, 0x28, 0x28, 0x38, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(smalltextfont['0'], zero, 8));
}

TEST(TextFont, PrintableGlyphsAreDistinctAndStayInTheirCells)
{
    std::set<std::string> big, small;
    for (int c = 33; c < 127; c++) {
        std::string b((const char *)textfont[c], 8), s((const char *)smalltextfont[c], 8);
        EXPECT_TRUE(big.insert(b).second) << "8x8 glyph of '" << (char)c << "' repeats another";
        EXPECT_TRUE(small.insert(s).second) << "small glyph of '" << (char)c << "' repeats another";
        EXPECT_NE(b, std::string(8, '\0')) << (char)c;
        // The small glyphs live in bits 5..3 of rows 1..5 only.
        EXPECT_EQ(smalltextfont[c][0] | smalltextfont[c][6] | smalltextfont[c][7], 0) << (char)c;
        for (int r = 0; r < 8; r++) EXPECT_EQ(smalltextfont[c][r] & ~0x38, 0) << (char)c;
    }
    for (int r = 0; r < 8; r++) EXPECT_EQ(textfont[' '][r] | smalltextfont[' '][r], 0);
}

TEST(TextFont, LowerCaseSharesItsBaselineAndOnlyDescendersGoBelowIt)
{
    // Row 6 is the baseline of the 8x8 face: every letter reaches it, and only g, j, p, q and y go below it,
    // their bowls and stems starting at the lower-case letters' top row like 'a'.
    int xtop = 0;
    while (!textfont['a'][xtop]) xtop++;
    for (int c = 'a'; c <= 'z'; c++) {
        const bool descender = std::string("gjpqy").find((char)c) != std::string::npos;
        EXPECT_EQ(textfont[c][7] != 0, descender) << (char)c;
        if (descender && c != 'j') {
            EXPECT_EQ(textfont[c][xtop - 1], 0) << (char)c << " starts above the others";
        }
        if (!descender) {
            EXPECT_NE(textfont[c][6], 0) << (char)c;
        }
    }
    for (int c = 'A'; c <= 'Z'; c++) EXPECT_EQ(textfont[c][7], 0) << (char)c;
}
