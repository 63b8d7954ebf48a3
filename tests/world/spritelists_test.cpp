// The sprite lists: insert, delete and the two change operations, checked step by step.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "build.h"
#include "worldcheck.h"

namespace {

enum Op { INS, DEL, CHSECT, CHSTAT };

struct Step {
    Op op;
    int a, b;        // INS: sector, status; DEL: sprite; CHSECT/CHSTAT: sprite, new number
    int expect;      // the operation's result
    const char *sectchain;  // "n: s s s" the sector chain n must hold after the step, or nullptr
    const char *statchain;  // the same for a status chain
};

// Chain n as "n: s s s"; a free chain (thousands of sprites) only as far as `want` shows it.
std::string chain(const int16_t *head, const int16_t *next, int n, bool isfree, const std::string &want)
{
    const int limit = isfree ? (int)std::count(want.begin(), want.end(), ' ') : 64;
    std::ostringstream o;
    o << n << ":";
    int steps = 0;
    for (int s = head[n]; s >= 0 && steps < limit; s = next[s], steps++) o << " " << s;
    return o.str();
}

int run(const Step &st)
{
    switch (st.op) {
        case INS: return insertsprite((int16_t)st.a, (int16_t)st.b);
        case DEL: return deletesprite((int16_t)st.a);
        case CHSECT: return changespritesect((int16_t)st.a, (int16_t)st.b);
        case CHSTAT: return changespritestat((int16_t)st.a, (int16_t)st.b);
    }
    return -99;
}

const Step steps[] = {
    // New sprites come off the free chains in index order and go to the head of their lists.
    {INS, 0, 0, 0, "0: 0", "0: 0"},
    {INS, 0, 0, 1, "0: 1 0", "0: 1 0"},
    {INS, 0, 0, 2, "0: 2 1 0", "0: 2 1 0"},
    // A deleted sprite is the next one handed out.
    {DEL, 1, 0, 0, "0: 2 0", "0: 2 0"},
    {INS, 5, 3, 1, "5: 1", "3: 1"},
    {INS, 7, 1023, 3, "7: 3", "1023: 3"},
    // Deleting a free sprite reports -1 and changes nothing.
    {DEL, 4, 0, -1, nullptr, nullptr},
    {DEL, 4000, 0, -1, nullptr, nullptr},
    // Out-of-range numbers take nothing on either side (the free chains stay in step).
    {INS, 4096, 0, -1, "4096: 4 5 6 7", "1024: 4 5 6 7"},
    {INS, 0, 1024, -1, "4096: 4 5 6 7", "1024: 4 5 6 7"},
    {INS, -1, 0, -1, nullptr, nullptr},
    {INS, 0, -1, -1, nullptr, nullptr},
    {INS, 0, 0, 4, "0: 4 2 0", "0: 4 2 0"},
    // Moving to the current list keeps the order; another list takes it at its head.
    {CHSECT, 0, 0, 0, "0: 4 2 0", nullptr},
    {CHSECT, 0, 5, 0, "5: 0 1", nullptr},
    {CHSECT, 2, 4095, 0, "4095: 2", nullptr},
    {CHSTAT, 0, 0, 0, nullptr, "0: 4 2 0"},
    {CHSTAT, 2, 3, 0, nullptr, "3: 2 1"},
    {CHSTAT, 4, 1023, 0, nullptr, "1023: 4 3"},
    // The array sizes themselves are refused: a sprite is never freed on one side only.
    {CHSECT, 0, 4096, -1, "5: 0 1", nullptr},
    {CHSTAT, 0, 1024, -1, nullptr, "0: 0"},
    {CHSECT, 0, -1, -1, nullptr, nullptr},
    {CHSTAT, 0, -5, -1, nullptr, nullptr},
    // Free sprites cannot be moved; nor can sprites that do not exist.
    {CHSECT, 9, 1, -1, "1:", nullptr},
    {CHSTAT, 9, 1, -1, nullptr, "1:"},
    {CHSECT, -1, 1, -1, nullptr, nullptr},
    {CHSTAT, -300, 1, -1, nullptr, nullptr},
    // Deleting from the middle of a chain keeps the rest linked.
    {DEL, 3, 0, 0, "7:", "1023: 4"},
    {DEL, 0, 0, 0, "5: 1", "0:"},
    {INS, 6, 6, 0, "6: 0", "6: 0"},
    {INS, 6, 6, 3, "6: 3 0", "6: 3 0"},
};

TEST(SpriteLists, TableOfOperationsKeepsEveryInvariant)
{
    initspritelists();
    ASSERT_EQ(fixtures::checkspritelists(), "");
    int n = 0;
    for (const Step &st : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        EXPECT_EQ(run(st), st.expect);
        EXPECT_EQ(fixtures::checkspritelists(), "");
        if (st.sectchain) {
            const int c = std::stoi(st.sectchain);
            EXPECT_EQ(chain(headspritesect, nextspritesect, c, c == MAXSECTORS, st.sectchain), st.sectchain);
        }
        if (st.statchain) {
            const int c = std::stoi(st.statchain);
            EXPECT_EQ(chain(headspritestat, nextspritestat, c, c == MAXSTATUS, st.statchain), st.statchain);
        }
    }
}

TEST(SpriteLists, InitPutsEverySpriteOnBothFreeChainsInOrder)
{
    initspritelists();
    insertsprite(3, 3);
    initspritelists();
    int expect = 0;
    for (int s = headspritesect[MAXSECTORS]; s >= 0; s = nextspritesect[s]) ASSERT_EQ(s, expect++);
    EXPECT_EQ(expect, MAXSPRITES);
    expect = 0;
    for (int s = headspritestat[MAXSTATUS]; s >= 0; s = nextspritestat[s]) ASSERT_EQ(s, expect++);
    EXPECT_EQ(expect, MAXSPRITES);
    EXPECT_EQ(sprite[0].sectnum, MAXSECTORS);
    EXPECT_EQ(sprite[MAXSPRITES - 1].statnum, MAXSTATUS);
    EXPECT_EQ(headspritesect[3], -1);
    EXPECT_EQ(headspritestat[3], -1);
}

TEST(SpriteLists, RunningOutOfSpritesReturnsMinusOne)
{
    initspritelists();
    for (int i = 0; i < MAXSPRITES; i++) ASSERT_EQ(insertsprite((int16_t)(i % MAXSECTORS), (int16_t)(i % MAXSTATUS)), i);
    EXPECT_EQ(insertsprite(0, 0), -1);
    EXPECT_EQ(headspritesect[MAXSECTORS], -1);
    EXPECT_EQ(fixtures::checkspritelists(), "");
    EXPECT_EQ(deletesprite(12345), 0);
    EXPECT_EQ(insertsprite(1, 2), 12345);
    EXPECT_EQ(fixtures::checkspritelists(), "");
}

// The checker itself must notice broken lists, or the tests above prove nothing.
TEST(SpriteLists, CheckerNoticesBrokenLists)
{
    initspritelists();
    insertsprite(0, 0);
    insertsprite(0, 0);
    sprite[1].sectnum = 2;  // names a list it is not in
    EXPECT_NE(fixtures::checkspritelists(), "");
    initspritelists();
    insertsprite(0, 0);
    prevspritestat[0] = 5;
    EXPECT_NE(fixtures::checkspritelists(), "");
    initspritelists();
    nextspritesect[100] = 99;  // a loop in the free chain
    EXPECT_NE(fixtures::checkspritelists(), "");
}

}  // namespace
