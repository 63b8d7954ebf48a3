#include <gtest/gtest.h>

#include <cmath>

#include "enginedata.h"
#include "enginemath.h"

class EngineMath : public ::testing::Test {
protected:
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
    }
};

TEST_F(EngineMath, TablesFollowTheirDefinitions)
{
    EXPECT_EQ(sqrtable[0], 724 & 0xFFFE);  // floor(sqrt(2^19)) = 724
    EXPECT_EQ(sqrtable[4095], (uint16_t)((uint32_t)std::floor(std::sqrt(4095.0 * 1048576 + 524288)) & 0xFFFE));
    EXPECT_EQ(shlookup[0], 0 + (10 << 8));           // k = 0
    EXPECT_EQ(shlookup[1], 2 + (9 << 8));            // k = 1
    EXPECT_EQ(shlookup[4], 4 + (8 << 8));            // k = 2
    EXPECT_EQ(shlookup[4096 + 0], 12 + (4 << 8));    // k = 0
    EXPECT_EQ(shlookup[4096 + 255], 2 * 10 + (0 << 8));  // k = 4
    EXPECT_EQ(reciptable[0], 1 << 30);
    EXPECT_EQ(lowrecip[1], 16777215);
    EXPECT_EQ(lowrecip[1023], 16777215 / 1023);
    for (int i = 0; i < 640; i++) EXPECT_EQ(radarang[1279 - i], -radarang[i]);

    uint8_t shortfile[100] = {};
    int16_t before = sintable[512];
    EXPECT_EQ(settablesdat(shortfile, sizeof(shortfile)), -1);  // refused, nothing changed
    EXPECT_EQ(sintable[512], before);
}

TEST_F(EngineMath, Krand)
{
    randomseed = 0;
    EXPECT_EQ(krand(), 0);
    EXPECT_EQ(randomseed, 1);
    EXPECT_EQ(krand(), 420);
    EXPECT_EQ(randomseed, 27584622);
}

TEST_F(EngineMath, Ksqrt)
{
    struct Case {
        uint32_t n;
        int32_t want;
    } cases[] = {{0, 0}, {1, 1}, {4, 2}, {100, 10}, {10000, 100}, {12345678, 3513}};
    for (const Case &c : cases) EXPECT_EQ(ksqrt(c.n), c.want) << c.n;
    // Within about 2 % over the whole range.
    for (uint64_t n = 1000; n < 0xFFFFFFFFull; n = n * 3 + 7) {
        double want = std::sqrt((double)n);
        EXPECT_NEAR(ksqrt((uint32_t)n), want, want * 0.02 + 1) << n;
    }
}

TEST_F(EngineMath, Krecip)
{
    for (int32_t n : {1, 2, 3, 100, 1000, 65536, 123456, 2000000000}) {
        double want = 1073741824.0 / n;
        EXPECT_NEAR(krecip(n), want, want * 0.001 + 1) << n;
        EXPECT_EQ(krecip(-n), ~krecip(n)) << n;
    }
}

TEST_F(EngineMath, Getangle)
{
    struct Case {
        int32_t dx, dy, want;
    } cases[] = {
        {0, 0, 0},      {1, 0, 0},       {0, 1, 512},     {-1, 0, 1024},   {0, -1, 1536},
        {5, 5, 256},    {5, -5, 1792},   {-5, 5, 768},    {-5, -5, 1280},
    };
    for (const Case &c : cases) EXPECT_EQ(getangle(c.dx, c.dy), c.want) << c.dx << "," << c.dy;
    // Against the real arctangent, including far-apart points whose products need 64 bits.
    for (int32_t a = 0; a < 2048; a += 7) {
        double r = a * M_PI / 1024;
        for (double len : {1000.0, 1e6, 1e9}) {
            int32_t dx = (int32_t)std::lround(std::cos(r) * len), dy = (int32_t)std::lround(std::sin(r) * len);
            int32_t got = getangle(dx, dy);
            int32_t diff = ((got - a + 1024) & 2047) - 1024;
            EXPECT_LE(std::abs(diff), 3) << a << " " << len;  // 160 table steps per 45 degrees
        }
    }
}

TEST_F(EngineMath, Rotatepoint)
{
    int32_t x, y;
    rotatepoint(100, 100, 200, 100, 512, &x, &y);  // a quarter turn
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    rotatepoint(0, 0, 1000, 0, 1024, &x, &y);
    EXPECT_EQ(x, -1000);
    EXPECT_EQ(y, 0);
    rotatepoint(0, 0, 1 << 30, 0, 0, &x, &y);  // large coordinates keep exact 64-bit sums
    EXPECT_EQ(x, 1 << 30);

    // About a pivot at the edge of the world, a point past the wrap turns as its wrapped offset says: the same
    // result as the same offsets near the origin, moved by the pivot with 32-bit wrap-around.
    const int32_t edge = 0x7FFFFFFF;
    const int32_t past = (int32_t)((uint32_t)edge + 420u), pasty = (int32_t)((uint32_t)edge + 612u);
    int32_t nx, ny;
    for (int16_t a : {15, 30, 512, 1000}) {
        SCOPED_TRACE(a);
        rotatepoint(0, 0, 420, 612, a, &nx, &ny);
        rotatepoint(edge, edge, past, pasty, a, &x, &y);
        EXPECT_EQ((uint32_t)x - (uint32_t)edge, (uint32_t)nx);
        EXPECT_EQ((uint32_t)y - (uint32_t)edge, (uint32_t)ny);
    }
}
