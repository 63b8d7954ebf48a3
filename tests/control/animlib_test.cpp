// The ANM decoder against animations written by the independent fixture writer, and damaged files.
#include "animlib.h"

#include "anmwriter.h"
#include "bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

using fixtures::AnmCodes;
using fixtures::AnmFile;
using fixtures::AnmRecord;

static std::vector<uint8_t> picture(uint8_t fill) { return std::vector<uint8_t>(64000, fill); }

// A record from codes, with optional extra bytes.
static AnmRecord record(const AnmCodes &c, std::vector<uint8_t> extra = {})
{
    AnmRecord r;
    r.codes = c;
    r.extra = std::move(extra);
    return r;
}

// Loads bytes that must stay alive while frames are drawn.
struct loaded {
    std::vector<uint8_t> data;
    int32_t result;
    // Loads from the member, since the parameter has been moved from. The destructor body frees
    // the animation before the vector with its bytes is destroyed.
    explicit loaded(std::vector<uint8_t> d) : data(std::move(d)) { result = ANIM_LoadAnim(data.data(), (int32_t)data.size()); }
    ~loaded() { ANIM_FreeAnim(); }
};

TEST(Animlib, EveryCodeFormDrawsItsBytes)
{
    AnmFile f;
    f.palette[1][0] = 0x30;  // red
    f.palette[1][1] = 0x20;
    f.palette[1][2] = 0x10;
    // Record 0 paints the picture with the long run, record 1 uses every other code once.
    AnmCodes paint;
    // 4 x 16000 = 64000 bytes, the whole 320 x 200 picture, so bytes skipped by record 1 must
    // still read 9.
    for (int i = 0; i < 4; i++) paint.longrun(16000, 9);
    paint.end();
    AnmCodes all;
    all.copy({1, 2, 3})         // 0..2
        .run(4, 7)              // 3..6
        .skip(3)                // 7..9 unchanged
        .longskip(290)          // 10..299 unchanged
        .longcopy({5, 6, 7, 8, 9})  // 300..304
        .longrun(3, 0xAA)       // 305..307
        .skip(127)              // 308..434
        .run(255, 0x55)         // 435..689
        .end();
    AnmCodes tail;  // the last bytes of the picture, reached by skips
    // The two skips end at 32767 + 31231 = 63998, and the copy fills the last two bytes, 63998 and
    // 63999.
    tail.longskip(0x7FFF).longskip(64000 - 0x7FFF - 2).copy({0xEE, 0xEF}).end();
    // The three extra bytes of record 1 must be stepped over and not taken as drawing codes.
    f.pages = {{record(paint), record(all, {0xA, 0xB, 0xC}), record(tail)}};

    loaded a(fixtures::writeanm(f));
    ASSERT_EQ(a.result, 0);
    EXPECT_EQ(ANIM_NumFrames(), 3);
    const uint8_t *pal = ANIM_GetPalette();
    EXPECT_EQ(pal[3], 0x30);
    EXPECT_EQ(pal[4], 0x20);
    EXPECT_EQ(pal[5], 0x10);

    uint8_t *img = ANIM_DrawFrame(2);
    ASSERT_NE(img, nullptr);
    std::vector<uint8_t> want = picture(9);
    uint8_t lit[] = {1, 2, 3};
    std::copy(lit, lit + 3, want.begin());
    std::fill(want.begin() + 3, want.begin() + 7, 7);
    uint8_t lit2[] = {5, 6, 7, 8, 9};
    std::copy(lit2, lit2 + 5, want.begin() + 300);
    std::fill(want.begin() + 305, want.begin() + 308, 0xAA);
    std::fill(want.begin() + 435, want.begin() + 690, 0x55);
    EXPECT_EQ(std::vector<uint8_t>(img, img + 64000), want);

    // Frame 3 adds record 2 to the picture already there, so just the last two bytes of want
    // change.
    img = ANIM_DrawFrame(3);
    want[63998] = 0xEE;
    want[63999] = 0xEF;
    EXPECT_EQ(std::vector<uint8_t>(img, img + 64000), want);
}

TEST(Animlib, FramesAreCountsAndGoingBackStartsOver)
{
    // Each record writes its own number into byte 0 and adds a byte at its position: the picture tells
    // which records ran since the start.
    AnmFile f;
    AnmCodes first;
    // Three runs of 16383 and one of 14851 make 64000: record 0 repaints the whole picture, so
    // nothing older shows through after a start over.
    first.longrun(0x3FFF, 0).longrun(0x3FFF, 0).longrun(0x3FFF, 0).longrun(64000 - 3 * 0x3FFF, 0).end();
    f.pages.emplace_back();
    f.pages[0].push_back(record(first));
    for (int r = 1; r < 5; r++) {
        AnmCodes c;
        // After one copied byte and a skip of r, the second byte lands at r + 1: record 1 writes
        // 0x11 at 2, record 2 writes 0x12 at 3.
        c.copy({(uint8_t)r}).skip((uint32_t)r).copy({(uint8_t)(0x10 + r)}).end();
        f.pages[0].push_back(record(c));
    }
    loaded a(fixtures::writeanm(f));
    ASSERT_EQ(a.result, 0);
    uint8_t *img = ANIM_DrawFrame(1);  // record 0 only
    EXPECT_EQ(img[0], 0);
    EXPECT_EQ(img[2], 0);
    img = ANIM_DrawFrame(3);  // records 1 and 2
    EXPECT_EQ(img[0], 2);
    EXPECT_EQ(img[2], 0x11);
    EXPECT_EQ(img[3], 0x12);
    img = ANIM_DrawFrame(2);  // back: records 0 and 1 again
    EXPECT_EQ(img[0], 1);
    EXPECT_EQ(img[2], 0x11);
    // Without the fresh start at record 0, the 0x12 that frame 3 left here would remain.
    EXPECT_EQ(img[3], 0);
    img = ANIM_DrawFrame(2);  // the same frame again applies nothing
    EXPECT_EQ(img[0], 1);
    EXPECT_EQ(ANIM_DrawFrame(6), nullptr);
    EXPECT_EQ(ANIM_DrawFrame(-1), nullptr);
}

// Frames with moving shapes, encoded by the fixture's delta encoder and spread over several pages,
// come back exactly.
TEST(Animlib, EncodedFramesComeBackOverSeveralPages)
{
    std::vector<std::vector<uint8_t>> frames;
    // A fixed seed gives the same noise on each run; the unsigned arithmetic wraps at 32 bits by
    // definition.
    uint32_t seed = 12345;
    for (int n = 0; n < 8; n++) {
        std::vector<uint8_t> p(64000);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) {
                uint8_t v = (uint8_t)((x / 40 + y / 25) * 8);
                // The square moves 40 pixels a frame and is cut off by the right edge in the last
                // one, where its centre is at 300. Its values of 200 and up stay clear of the
                // background, which reaches (7 + 7) x 8 = 112.
                if (abs(x - 40 * n - 20) < 30 && abs(y - 100) < 30) v = (uint8_t)(200 + n);
                p[y * 320 + x] = v;
            }
        // Noise in some frames makes records too large to share a page.
        if (n % 3 == 0)
            for (int i = 32000; i < 64000; i++) {
                seed = seed * 1103515245 + 12345;
                p[i] = (uint8_t)(seed >> 16);
            }
        frames.push_back(p);
    }
    uint8_t pal[256][3] = {};
    AnmFile f = fixtures::makeanm(frames, pal);
    ASSERT_GE(f.pages.size(), 2u);
    loaded a(fixtures::writeanm(f));
    ASSERT_EQ(a.result, 0);
    ASSERT_EQ(ANIM_NumFrames(), 8);
    for (int n = 1; n <= 8; n++) {
        uint8_t *img = ANIM_DrawFrame(n);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(img, img + 64000), frames[n - 1]) << "frame " << n;
    }
    // Both calls must return the same buffer for the pair to be a range: whichever runs first goes
    // back from frame 8, and the other applies nothing.
    EXPECT_EQ(std::vector<uint8_t>(ANIM_DrawFrame(4), ANIM_DrawFrame(4) + 64000), frames[3]);
}

// ---- damaged files ----

static std::vector<uint8_t> smallanim()
{
    AnmFile f;
    AnmCodes c;
    // The codes take 4 bytes for the copy, 3 for the run and then the end code. The offsets in the
    // damage cases below rely on this layout and have to change with it.
    c.copy({1, 2, 3}).run(10, 4).end();
    f.pages = {{record(c), record(c)}};
    return fixtures::writeanm(f);
}

// Stores the low byte first. Bits above the lowest 16 are dropped, and at + 1 must lie inside d.
static void put16(std::vector<uint8_t> &d, size_t at, uint32_t v)
{
    d[at] = (uint8_t)v;
    d[at + 1] = (uint8_t)(v >> 8);
}

static constexpr size_t page0 = 0xB00 + 8;  // record sizes, then records
static constexpr size_t rec0 = page0 + 4;     // two records: four bytes of sizes

TEST(Animlib, DamagedFilesAreRefused)
{
    struct {
        const char *what;
        void (*damage)(std::vector<uint8_t> &);
    } cases[] = {
        {"shorter than the header", [](std::vector<uint8_t> &d) { d.resize(0xAFF); }},
        {"page cut short", [](std::vector<uint8_t> &d) { d.resize(d.size() - 1); }},
        {"too many pages", [](std::vector<uint8_t> &d) { put16(d, 6, 257); }},
        {"more frames than pages hold", [](std::vector<uint8_t> &d) { put16(d, 8, 3); }},
        {"absurd frame count", [](std::vector<uint8_t> &d) { put16(d, 10, 0x7FFF); }},
        {"page data over 64 KiB", [](std::vector<uint8_t> &d) { put16(d, 1280 + 4, 0xFFFF); }},
        {"frame in no page", [](std::vector<uint8_t> &d) { put16(d, 1280, 5); }},
        {"record larger than its page", [](std::vector<uint8_t> &d) { put16(d, page0 + 2, 200); }},
        {"record smaller than its header", [](std::vector<uint8_t> &d) { put16(d, page0, 3); }},
        {"extra bytes past the record", [](std::vector<uint8_t> &d) {
             // Byte 1 marks that extra bytes follow and the next word is their count; 100 is more
             // than the whole record holds.
             d[rec0 + 1] = 1;
             put16(d, rec0 + 2, 100);
         }},
        {"copy past the record", [](std::vector<uint8_t> &d) { d[rec0 + 4] = 100; }},
        {"no end code", [](std::vector<uint8_t> &d) { d[rec0 + 4 + 4 + 3 + 1] = 0x81; }},
        {"run past the picture", [](std::vector<uint8_t> &d) {
             d[rec0 + 4 + 4 + 3] = 0x80;  // the end code becomes a long run of 0x3FFF
             put16(d, rec0 + 4 + 4 + 3 + 1, 0xFFFF);
         }},
        {"zero-count run means 65536", [](std::vector<uint8_t> &d) { d[rec0 + 4 + 4 + 1] = 0; }},
    };
    {
        // The undamaged file must load, or the refusals below would prove nothing. The block frees
        // it before the loop starts.
        auto good = smallanim();
        loaded a(good);
        ASSERT_EQ(a.result, 0);
    }
    for (auto &c : cases) {
        auto d = smallanim();
        c.damage(d);
        testing::internal::CaptureStdout();
        int32_t r = ANIM_LoadAnim(d.data(), (int32_t)d.size());
        std::string msg = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, -1) << c.what;
        EXPECT_NE(msg.find("damaged animation"), std::string::npos) << c.what;
        // A damaged file that is accepted after all is freed here, before the bytes in d go away.
        if (r == 0) ANIM_FreeAnim();
    }
}

TEST(Animlib, RefusedFileKeepsTheAnimationLoadedBefore)
{
    loaded a(smallanim());
    ASSERT_EQ(a.result, 0);
    auto bad = smallanim();
    put16(bad, 6, 300);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ANIM_LoadAnim(bad.data(), (int32_t)bad.size()), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ANIM_NumFrames(), 2);
    uint8_t *img = ANIM_DrawFrame(1);
    EXPECT_EQ(img[0], 1);
    // Byte 12 is the last of the run: 3 copied bytes and 10 run bytes fill 0 to 12.
    EXPECT_EQ(img[12], 4);
}

TEST(AnimlibDeathTest, CallsBeforeLoadingAreFatal)
{
    // EXPECT_EXIT runs the block in a child process and matches its standard error, so dup2 first
    // points standard output there. This pattern is anchored and fixes the whole output; the two
    // below match a part of it.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ANIM_NumFrames();
        },
        testing::ExitedWithCode(1), "^ANIMLIB_NumFrames: Anim has not been initialized\n\n\n$");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ANIM_DrawFrame(1);
        },
        testing::ExitedWithCode(1), "ANIMLIB_DrawFrame: Anim has not been initialized");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ANIM_GetPalette();
        },
        testing::ExitedWithCode(1), "ANIMLIB_GetPalette: Anim has not been initialized");
}
