#include <gtest/gtest.h>

#include "grpwriter.h"

// The writer's layout is checked byte by byte here, since every later test leans on it.
TEST(GrpWriter, Layout)
{
    fixtures::GrpWriter g;
    g.add("a.txt", std::string("xyz"));
    g.add("twelve_chars", std::vector<uint8_t>{9});
    g.add("thirteen_char", std::vector<uint8_t>{});
    auto b = g.build();
    ASSERT_EQ(b.size(), 16u + 3 * 16 + 4);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 12), "Quillmorvane");
    EXPECT_EQ(b[12], 3);
    EXPECT_EQ(b[13] | b[14] | b[15], 0);
    EXPECT_EQ(std::string((char *)&b[16]), "a.txt");
    EXPECT_EQ(b[28], 3);
    EXPECT_EQ(std::string((char *)&b[32], 12), "twelve_chars");  // no terminator inside the entry
    EXPECT_EQ(b[44], 1);
    EXPECT_EQ(std::string((char *)&b[48], 12), "thirteen_cha");
    EXPECT_EQ(std::string(b.begin() + 64, b.begin() + 67), "xyz");
    EXPECT_EQ(b[67], 9);
}
