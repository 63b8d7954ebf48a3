// The compressed block stream: the block format bit for bit, round trips, damaged streams.
#include "bytereader.h"
#include "cache1d.h"
#include "filesenv.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

class BlockStream : public FilesEnv {};

// Blocks worked out by hand from the format: 20 zero bytes give codes 0, 256, 257, 258, 259 and
// the unread repeat 259, all 9 bits wide after the first; 1,5 repeated gives a byte code that fits
// in one bit fewer (5 while entry 257 is made) next to the 9-bit ones.
TEST(Lzw, BlocksMatchTheFormat)
{
    struct Case {
        std::vector<uint8_t> in, block;
    } cases[] = {
        {std::vector<uint8_t>(20, 0), {20, 0, 6, 1, 0, 0, 0x03, 0x0a, 0x1c, 0x38, 0x70, 0x20}},
        {{1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5, 1, 5}, {16, 0, 7, 1, 1, 5, 0, 0x05, 0x06, 0x24, 0x38, 0x70, 0x20}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> out(c.in.size() + 18);
        int32_t n = lzwcompress(c.in.data(), (int32_t)c.in.size(), out.data());
        ASSERT_EQ(n, (int32_t)c.block.size());
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + n), c.block);
        std::vector<uint8_t> back(16384);
        ASSERT_EQ(lzwuncompress(c.block.data(), (int32_t)c.block.size(), back.data()), (int32_t)c.in.size());
        EXPECT_TRUE(std::equal(c.in.begin(), c.in.end(), back.begin()));
    }
}

TEST(Lzw, StoredAndLargeBlocks)
{
    std::vector<uint8_t> out(16384 + 18), back(16384);
    // Random bytes do not shrink: stored with a code total of 0.
    std::vector<uint8_t> rnd = randombytes(16384, 5);
    ASSERT_EQ(lzwcompress(rnd.data(), 16384, out.data()), 16388);
    EXPECT_EQ(rdu16(&out[2]), 0u);
    ASSERT_EQ(lzwuncompress(out.data(), 16388, back.data()), 16384);
    EXPECT_EQ(back, rnd);
    // Short blocks are stored too: 4 header bytes are already as long as the input.
    ASSERT_EQ(lzwcompress(rnd.data(), 3, out.data()), 7);

    // 16384 zeros: codes grow from 8 bits up, each string one longer, many referring to the entry
    // being made.
    std::vector<uint8_t> zeros(16384, 0);
    int32_t n = lzwcompress(zeros.data(), 16384, out.data());
    ASSERT_LT(n, 400);
    int32_t codes = (int32_t)rdu16(&out[2]) - 256;
    EXPECT_EQ(codes, 181);  // 1 + 2 + ... + 180 = 16290, the 181st takes the last 94 bytes
    std::fill(back.begin(), back.end(), 0xee);
    ASSERT_EQ(lzwuncompress(out.data(), n, back.data()), 16384);
    EXPECT_EQ(back, zeros);

    std::vector<uint8_t> text = textbytes(16384, 8);
    n = lzwcompress(text.data(), 16384, out.data());
    ASSERT_LT(n, 12000);
    ASSERT_EQ(lzwuncompress(out.data(), n, back.data()), 16384);
    EXPECT_EQ(back, text);
}

// Splits a stream into its blocks' expanded contents.
static std::vector<std::vector<uint8_t>> expandstream(const std::vector<uint8_t> &s)
{
    std::vector<std::vector<uint8_t>> blocks;
    size_t p = 0;
    while (p + 2 <= s.size()) {
        int32_t n = (int32_t)rdu16(&s[p]);
        p += 2;
        EXPECT_LE(p + (size_t)n, s.size());
        if (p + (size_t)n > s.size()) break;
        std::vector<uint8_t> back(16384);
        int32_t k = lzwuncompress(s.data() + p, n, back.data());
        EXPECT_GT(k, 0);
        if (k <= 0) break;
        back.resize((size_t)k);
        blocks.push_back(back);
        p += (size_t)n;
    }
    EXPECT_EQ(p, s.size());
    return blocks;
}

static std::vector<uint8_t> writestream(const std::string &file, const void *data, int32_t size, int32_t count)
{
    FILE *f = std::fopen(file.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(dfwrite(data, size, count, f), count);
    std::fclose(f);
    return fixtures::readfile(file);
}

TEST_F(BlockStream, DeltaCodingAndBlockCuts)
{
    // 100 equal 4-byte elements: one block, the element and 396 zeros.
    uint8_t el[400];
    for (int i = 0; i < 100; i++) std::memcpy(el + 4 * i, "\x12\x34\x56\x78", 4);
    auto blocks = expandstream(writestream(path("a.bin"), el, 4, 100));
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 400u);
    EXPECT_EQ(std::memcmp(blocks[0].data(), "\x12\x34\x56\x78", 4), 0);
    for (size_t i = 4; i < 400; i++) ASSERT_EQ(blocks[0][i], 0) << i;

    // One element of 20000 bytes is 20000 single bytes: first raw, then differences, in 16384 + 3616.
    std::vector<uint8_t> big(20000);
    for (size_t i = 0; i < big.size(); i++) big[i] = (uint8_t)(i * i);
    blocks = expandstream(writestream(path("b.bin"), big.data(), 20000, 1));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].size(), 16384u);
    EXPECT_EQ(blocks[1].size(), 3616u);
    EXPECT_EQ(blocks[0][0], big[0]);
    EXPECT_EQ(blocks[0][5], (uint8_t)(big[5] - big[4]));
    EXPECT_EQ(blocks[1][0], (uint8_t)(big[16384] - big[16383]));

    // Blocks hold whole elements: 3-byte elements cut at 16383 bytes (5461 elements).
    std::vector<uint8_t> three = randombytes(3 * 6000, 4);
    blocks = expandstream(writestream(path("c.bin"), three.data(), 3, 6000));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].size(), 16383u);
    EXPECT_EQ(blocks[1].size(), 3u * 6000 - 16383);
}

TEST_F(BlockStream, RoundTripsThroughStreamsAndHandles)
{
    struct Case {
        int32_t size, count;
        bool random;
    } cases[] = {{4, 100, false}, {20000, 1, true}, {1, 50000, true}, {44, 16384, false}, {16384, 3, true},
                 {7, 1, true},    {16385, 2, false}, {288, 700, false}};
    int file = 0;
    for (const Case &c : cases) {
        size_t bytes = (size_t)c.size * c.count;
        std::vector<uint8_t> data = c.random ? randombytes(bytes, (uint32_t)bytes) : textbytes(bytes, (uint32_t)bytes);
        std::string name = "s" + std::to_string(file++) + ".bin";

        writestream(path(name), data.data(), c.size, c.count);
        std::vector<uint8_t> back(bytes + 64, 0xee);
        FILE *f = std::fopen(path(name).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(dfread(back.data(), c.size, c.count, f), c.count) << c.size << " x " << c.count;
        std::fclose(f);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin())) << c.size << " x " << c.count;
        for (size_t i = bytes; i < back.size(); i++) ASSERT_EQ(back[i], 0xee);

        // The descriptor writer and the file-handle reader give the same stream.
        std::string kname = "k" + name;
        int fd = open(path(kname).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(kdfwrite(data.data(), c.size, c.count, fd), c.count);
        close(fd);
        EXPECT_EQ(fixtures::readfile(path(kname)), fixtures::readfile(path(name)));
        int32_t h = kopen4load(kname.c_str(), 0);
        ASSERT_GE(h, 0);
        std::fill(back.begin(), back.end(), 0);
        EXPECT_EQ(kdfread(back.data(), c.size, c.count, h), c.count);
        kclose(h);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
    }
}

TEST_F(BlockStream, UsesTheCacheWhenThereIsOne)
{
    std::vector<uint8_t> arena(1 << 20);
    initcache(((intptr_t)arena.data() + 15) & ~(intptr_t)15, (1 << 20) - 16);
    std::vector<uint8_t> data = textbytes(40000, 3);
    writestream(path("c.bin"), data.data(), 8, 5000);
    int32_t pinned = 0, loose = 0;
    for (int32_t i = 0; i < cacnum; i++) {
        if (!cac[i].hand) continue;
        if (*cac[i].lock == 1) loose++;
        if (*cac[i].lock >= 200) pinned++;
    }
    EXPECT_EQ(loose, 5);  // the five buffers, first to go between calls
    EXPECT_EQ(pinned, 0);
    // Evicting them all is harmless: they are taken again.
    intptr_t p = 0;
    uint8_t l = 199;
    allocache(&p, (1 << 20) - 16, &l);
    std::vector<uint8_t> back(40000);
    FILE *f = std::fopen(path("c.bin").c_str(), "rb");
    EXPECT_EQ(dfread(back.data(), 8, 5000, f), 5000);
    std::fclose(f);
    EXPECT_EQ(back, data);
    initcache(0, 0);  // back to heap buffers for the other tests
}

TEST_F(BlockStream, ShortAndDamagedStreamsFail)
{
    std::vector<uint8_t> data = textbytes(30000, 6);
    std::vector<uint8_t> s = writestream(path("d.bin"), data.data(), 10, 3000);

    // Every cut short of the whole stream fails.
    for (size_t cut = 0; cut < s.size(); cut += (cut < 64 ? 1 : 97)) {
        put("cut.bin", std::vector<uint8_t>(s.begin(), s.begin() + (long)cut));
        std::vector<uint8_t> back(30000);
        FILE *f = std::fopen(path("cut.bin").c_str(), "rb");
        EXPECT_EQ(dfread(back.data(), 10, 3000, f), -1) << "cut at " << cut;
        std::fclose(f);
    }

    // Damage anywhere: an error, or (when the damage still decodes) the count; never a write past
    // the destination.
    std::mt19937 rng(17);
    int failed = 0;
    for (int iter = 0; iter < 400; iter++) {
        std::vector<uint8_t> bad = s;
        for (int k = 0; k < 3; k++) bad[rng() % bad.size()] ^= (uint8_t)(1 + rng() % 255);
        put("bad.bin", bad);
        std::vector<uint8_t> back(30000 + 32, 0xee);
        FILE *f = std::fopen(path("bad.bin").c_str(), "rb");
        int32_t r = dfread(back.data(), 10, 3000, f);
        std::fclose(f);
        EXPECT_TRUE(r == -1 || r == 3000) << r;
        failed += r == -1;
        for (size_t i = 30000; i < back.size(); i++) ASSERT_EQ(back[i], 0xee);
    }
    EXPECT_GT(failed, 200);

    // Hand-made bad blocks.
    struct Case {
        const char *what;
        std::vector<uint8_t> block;
    } cases[] = {
        {"too short", {1, 0, 0}},
        {"stored, length disagrees", {5, 0, 0, 0, 1, 2, 3}},
        {"expands past 16384", {0x01, 0x40 + 0x40, 0, 0, 0}},
        {"more codes than bytes", {2, 0, 10, 1, 0, 0, 0, 0}},
        {"no codes at all", {4, 0, 0, 1, 0xff, 0xff, 0xff, 0xff}},
        {"codes run past the block", {16, 0, 7, 1, 1, 5}},
        {"fewer bytes than promised", {20, 0, 3, 1, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> back(16384);
        EXPECT_EQ(lzwuncompress(c.block.data(), (int32_t)c.block.size(), back.data()), -1) << c.what;
    }
    // An expanded block that is not a whole number of elements.
    std::vector<uint8_t> odd = writestream(path("o.bin"), data.data(), 1, 7);
    put("o.bin", odd);
    FILE *f = std::fopen(path("o.bin").c_str(), "rb");
    std::vector<uint8_t> back(64);
    EXPECT_EQ(dfread(back.data(), 2, 4, f), -1);
    std::fclose(f);
}

TEST_F(BlockStream, WriteErrorsAreReported)
{
    std::vector<uint8_t> data = textbytes(1000, 1);
    put("ro.bin", "x");
    FILE *f = std::fopen(path("ro.bin").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(dfwrite(data.data(), 10, 100, f), -1);
    std::fclose(f);
    int fd = open("/dev/full", O_WRONLY);
    if (fd >= 0) {
        EXPECT_EQ(kdfwrite(data.data(), 10, 100, fd), -1);
        close(fd);
    }
    fd = open(path("ro.bin").c_str(), O_RDONLY);
    EXPECT_EQ(kdfwrite(data.data(), 10, 100, fd), -1);
    close(fd);
    EXPECT_EQ(dfwrite(data.data(), 0, 100, stdout), -1);  // no element size
}
