/*
 * Checks CRC-32 and MD4 against known results, first over a whole message and then with the same
 * bytes fed in pieces. Both work the same way: an init call prepares a running value or context
 * owned by the caller, block calls add bytes, and a finish call gives the result. The CRC tests
 * set up the lookup table before computing anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "crc32.h"
#include "md4.h"

static uint32_t crcof(const std::string &s) { return crc32once((const uint8_t *)s.data(), (uint32_t)s.size()); }

TEST(Crc32, CheckValueAndEmpty)
{
    initcrc32table();
    EXPECT_EQ(crcof("123456789"), 0xCBF43926u);
    EXPECT_EQ(crcof(""), 0u);
    EXPECT_EQ(crcof("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(Crc32, SplitFeedingGivesTheSameResult)
{
    initcrc32table();
    std::string text = "The quick brown fox jumps over the lazy dog";
    // The 43 characters are cut into three pieces. Some of them are empty: the first when cut1 is
    // 0, the middle one when the cuts are equal, and the last when cut1 is 15 and cut2 reaches 43.
    for (size_t cut1 = 0; cut1 <= text.size(); cut1 += 5) {
        for (size_t cut2 = cut1; cut2 <= text.size(); cut2 += 7) {
            uint32_t c;
            crc32init(&c);
            crc32block(&c, (const uint8_t *)text.data(), (uint32_t)cut1);
            crc32block(&c, (const uint8_t *)text.data() + cut1, (uint32_t)(cut2 - cut1));
            crc32block(&c, (const uint8_t *)text.data() + cut2, (uint32_t)(text.size() - cut2));
            EXPECT_EQ(crc32finish(&c), 0x414FA339u) << cut1 << " " << cut2;
            EXPECT_EQ(c, 0x414FA339u);  // finish stores the result too
        }
    }
    crc32init(nullptr);  // a NULL running value is allowed and does nothing
}

// Writes the high half of each byte first, so 0x31 becomes "31".
static std::string hexdigest(const uint8_t d[16])
{
    static const char *hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; i++) {
        s += hex[d[i] >> 4];
        s += hex[d[i] & 15];
    }
    return s;
}

TEST(Md4, Rfc1320Suite)
{
    struct Case {
        const char *msg, *digest;
    } cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const Case &c : cases) {
        uint8_t d[16];
        md4once((const uint8_t *)c.msg, (uint32_t)std::strlen(c.msg), d);
        EXPECT_EQ(hexdigest(d), c.digest) << '"' << c.msg << '"';

        // The same bytes fed in uneven pieces, crossing block boundaries, give the same digest.
        md4context ctx;
        md4init(&ctx);
        // Pieces grow as 1, 4, 13, 40, 121. The 80-character message is fed as 1, 4, 13, 40 and 22
        // bytes, the last piece crossing the 64-byte block boundary at offset 58. The empty
        // message skips the loop and goes from init straight to finish.
        size_t n = std::strlen(c.msg), pos = 0, step = 1;
        while (pos < n) {
            size_t take = std::min(step, n - pos);
            md4block(&ctx, (const uint8_t *)c.msg + pos, (uint32_t)take);
            pos += take;
            step = step * 3 + 1;
        }
        uint8_t d2[16];
        md4finish(d2, &ctx);
        EXPECT_EQ(hexdigest(d2), c.digest) << "split: \"" << c.msg << '"';
        EXPECT_EQ(ctx.state[0], 0u);  // finishing clears the context
    }
}
