/*
 * Checks the pixel-run routines declared in a.h by drawing into small memory buffers and comparing
 * bytes. The Spans tests work out a few pixels by hand, while the SpanLengths tests compare runs
 * of many lengths with a plain per-pixel formula. A run takes part of its input from state set
 * beforehand: setup calls give the pitch, shifts, tile or shade table, and the globals asm1, asm2
 * and asm3 carry further operands. That state outlives a call, so setup has to come before the
 * drawing it serves.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "a.h"
#include "enginedata.h"
#include "enginemath.h"

// A 16x8 frame with a canary row above and below, and a shade table that adds 100 to every texel
// so a written pixel is told from the texel itself.
class Spans : public ::testing::Test {
protected:
    static constexpr int W = 16, H = 8;
    std::vector<uint8_t> mem = std::vector<uint8_t>(W * (H + 2), 0xEE);
    // Points one row into mem, past the upper canary row. It is initialised from mem, so mem must
    // stay declared before it.
    uint8_t *frame = mem.data() + W;
    std::array<uint8_t, 256> shade{};
    std::vector<uint8_t> trans = std::vector<uint8_t>(65536);

    void SetUp() override
    {
        // The sum wraps at 256: texel 156 would become 0, which written() takes for an untouched
        // pixel, so the tiles here use other codes.
        for (int i = 0; i < 256; i++) shade[i] = (uint8_t)(i + 100);
        for (int a = 0; a < 256; a++)
            for (int b = 0; b < 256; b++) trans[a * 256 + b] = (uint8_t)(a ^ (b * 3));  // asymmetric on purpose
        std::fill(frame, frame + W * H, 0);
        setvlinebpl(W);
        fixtransluscence(trans.data());
        // The operand order is global and the translucency test leaves it reversed, so it is put
        // back before each test.
        settransnormal();
    }
    void expectcanaries()
    {
        for (int i = 0; i < W; i++) {
            EXPECT_EQ(mem[i], 0xEE);
            EXPECT_EQ(mem[W * (H + 1) + i], 0xEE);
        }
    }
    // Counts non-zero bytes between the canary rows, which equals the pixels drawn only while the
    // frame starts out zeroed.
    int written() { return (int)std::count_if(frame, frame + W * H, [](uint8_t v) { return v != 0; }); }
};

TEST_F(Spans, WallRunsWriteCountPlusOnePixels)
{
    uint8_t column[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    setupvlineasm(32 - 3);                       // 8 rows: the top 3 bits are the row
    vlineasm1(1 << 29, shade.data(), 0, 0, column, frame + 2);
    EXPECT_EQ(written(), 1);
    EXPECT_EQ(frame[2], 101);
    // Count 7 fills all 8 rows, so one pixel too many would land in the lower canary row. The step
    // 1 << 29 moves one texel a row under a shift of 29.
    vlineasm1(1 << 29, shade.data(), 7, 0, column, frame + 3);
    for (int y = 0; y < 8; y++) EXPECT_EQ(frame[y * W + 3], 101 + y);
    expectcanaries();
}

TEST_F(Spans, MaskedAndTranslucentWallRuns)
{
    uint8_t holes[8] = {255, 255, 255, 255, 255, 255, 255, 255};
    for (int i = 0; i < W * H; i++) frame[i] = 7;
    setupmvlineasm(29);
    mvlineasm1(1 << 29, shade.data(), 7, 0, holes, frame);
    setuptvlineasm(29);
    tvlineasm1(1 << 29, shade.data(), 7, 0, holes, frame + 1);
    for (int i = 0; i < W * H; i++) EXPECT_EQ(frame[i], 7) << "a column of 255 texels leaves the screen alone";

    uint8_t solid[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    tvlineasm1(1 << 29, shade.data(), 0, 0, solid, frame + 1);
    // Texel 5 is shaded to 105 before blending with the screen's 7. The entry is 7 ^ (105 * 3),
    // cut to 8 bits: 60.
    EXPECT_EQ(frame[1], trans[7 * 256 + 105]);  // mode 0: the screen pixel is the first operand
    settransreverse();
    // Uses the next pixel because frame[1] no longer holds 7. With the operands swapped the entry
    // is 105 ^ (7 * 3) = 124.
    tvlineasm1(1 << 29, shade.data(), 0, 0, solid, frame + 2);
    EXPECT_EQ(frame[2], trans[7 + 105 * 256]);  // mode 1 swaps the operands
    EXPECT_NE(trans[7 * 256 + 105], trans[7 + 105 * 256]);
}

TEST_F(Spans, SpriteRunsWriteCountMinusOnePixels)
{
    uint8_t tile[4 * 4];
    std::iota(tile, tile + 16, 10);  // column-major: column x starts at 4x
    // Both steps are 1.0 in 16.16 fixed point, so the texel index column * 4 + row goes 0, 5, 10.
    setupspritevline(shade.data(), 1 << 16, 1 << 16, 4);
    spritevline(0, 0, 1, tile, frame);
    EXPECT_EQ(written(), 0);
    spritevline(0, 0, 4, tile, frame);  // 3 pixels along the diagonal texels (0,0), (1,1), (2,2)
    EXPECT_EQ(frame[0], 100 + 10);
    EXPECT_EQ(frame[W], 100 + 10 + 4 + 1);
    EXPECT_EQ(frame[2 * W], 100 + 10 + 8 + 2);
    EXPECT_EQ(frame[3 * W], 0);
}

TEST_F(Spans, HlineasmReloadsStepsOnlyWhenAsked)
{
    // A 4x4 tile (logs 2, 2): texel (column, row) = column * 4 + row.
    uint8_t tile[16];
    std::iota(tile, tile + 16, 0);
    sethlinesizes(2, 2, tile);
    setpalookupaddress(shade.data());
    asm1 = 1 << 30;  // one column per pixel
    asm2 = 0;
    hlineasm4(3, 0, 0, 0, 3u << 30, frame + 3);  // from column 3 leftwards: 3, 2, 1, 0
    EXPECT_EQ(frame[3], 100 + 12);
    EXPECT_EQ(frame[2], 100 + 8);
    EXPECT_EQ(frame[0], 100 + 0);
    asm1 = 0;  // ignored with the flag set: the previous steps stay
    // Starts at column 3, row 1, which is texel 13. The left pixel shows 9 only if the old step of
    // one column is still in force.
    hlineasm4(1, 1, 0, 1u << 30, 3u << 30, frame + W + 1);
    EXPECT_EQ(frame[W + 1], 100 + 13);
    EXPECT_EQ(frame[W + 0], 100 + 9);
    hlineasm4(1, 0, 0, 1u << 30, 3u << 30, frame + 2 * W + 1);  // reloaded: asm1 = 0 now
    // With a zero step both pixels show texel 13; the kept step would have given 109 here.
    EXPECT_EQ(frame[2 * W + 0], 100 + 13);
    expectcanaries();
}

TEST_F(Spans, MhlineTakesItsCountFromTheHighHalf)
{
    uint8_t tile[16];
    std::iota(tile, tile + 16, 0);
    tile[4] = 255;  // column 1, row 0 is transparent
    msethlineshift(2, 2);
    asm1 = 1 << 30;
    asm2 = 0;
    // This run has no shade table argument, so the table's address travels as an integer in asm3.
    asm3 = (intptr_t)shade.data();
    // The low half is as large as it can be, so a count that was rounded up would draw a fourth
    // pixel.
    mhline(tile, 0, (3 << 16) + 65535, 0, 0, frame);
    EXPECT_EQ(frame[0], 100);
    EXPECT_EQ(frame[1], 0);  // skipped
    EXPECT_EQ(frame[2], 108);
    EXPECT_EQ(frame[3], 0);  // only 3 pixels
    frame[1] = 9;
    tsethlineshift(2, 2);
    // Starts at column 2, row 0: texel 8, shaded to 108, blended over the 9 just stored.
    thline(tile, 2u << 30, 1 << 16, 0, 0, frame + 1);
    EXPECT_EQ(frame[1], trans[9 * 256 + 108]);
    // Zero and negative counts must draw nothing; a stray pixel would show texel 0 as 100.
    mhline(tile, 0, 0, 0, 0, frame + W);
    mhline(tile, 0, -(2 << 16), 0, 0, frame + W);
    EXPECT_EQ(frame[W], 0);
}

TEST_F(Spans, SlopevlinWalksTheShadeListBackwards)
{
    initmathtables();
    uint8_t tile[4] = {1, 1, 1, 1};  // 2x2
    std::array<uint8_t, 256> shade2{};
    for (int i = 0; i < 256; i++) shade2[i] = (uint8_t)(i + 200);
    // The three pixels take entries 2, 1 and 0, so the run is given the last entry's address. Only
    // the middle table differs, and the tile is uniform, so a pixel's colour tells which table
    // shaded it.
    const uint8_t *list[3] = {shade.data(), shade2.data(), shade.data()};
    setupslopevlin((1 << 8) | 1, tile, W);
    // Here asm3 holds a plain number, not a table address as in the masked horizontal run.
    asm3 = 1 << 20;
    asm1 = 0;
    globalx3 = globaly3 = 0;
    slopevlin(frame, 0, &list[2], 3, 0, 0);
    EXPECT_EQ(frame[0], 101);
    EXPECT_EQ(frame[W], 201);
    EXPECT_EQ(frame[2 * W], 101);
    slopevlin(frame + 1, 0, &list[2], 0, 0, 0);
    EXPECT_EQ(frame[1], 0);
}

TEST_F(Spans, DrawslabAndStretchhline)
{
    uint8_t colours[4] = {1, 2, 3, 4};
    setupdrawslab(W, shade.data());
    drawslab(3, 0, 2, 1 << 16, colours, frame + W + 1);
    EXPECT_EQ(frame[W + 1], 101);
    EXPECT_EQ(frame[W + 3], 101);
    EXPECT_EQ(frame[W + 4], 0);
    EXPECT_EQ(frame[2 * W + 2], 102);
    // 3 columns by 2 rows, with one colour for each row.
    EXPECT_EQ(written(), 6);

    uint8_t src[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    // Draws leftwards, starting just before the given address, and copies texels unshaded. A count
    // of 2 covers eight pixels, from src[7] at column 7 down to src[0] at column 0.
    stretchhline(nullptr, 7u << 16, 2, 1 << 16, src, frame + 4 * W + 8);
    EXPECT_EQ(frame[4 * W + 7], 18);
    EXPECT_EQ(frame[4 * W + 0], 11);
    EXPECT_EQ(frame[4 * W + 8], 0);
    expectcanaries();
}

// The runs draw several pixels a turn and the last few apart; every length, tile size and shift
// must give what one pixel at a time gives, and write nothing outside the run.
class SpanLengths : public ::testing::Test {
protected:
    static constexpr int PITCH = 8, ROWS = 80;  // columns 1 and 2 hold the runs, 0 and the rest stay
    std::vector<uint8_t> screen = std::vector<uint8_t>(PITCH * ROWS);
    std::vector<uint8_t> tile = std::vector<uint8_t>(256 * 256);
    std::array<uint8_t, 256> shade{};
    uint32_t seed = 7;

    uint32_t next()
    {
        // Unsigned overflow is well defined, and the fixed seed restarts for each test because
        // gtest builds a fresh fixture.
        seed = seed * 1664525u + 1013904223u;
        return seed;
    }
    void SetUp() override
    {
        for (int i = 0; i < 256; i++) shade[i] = (uint8_t)(255 - i);
        for (uint8_t &t : tile) {
            t = (uint8_t)(next() >> 24);
            if ((next() >> 28) == 0) t = 255;  // some holes for the masked runs
        }
    }
};

TEST_F(SpanLengths, HorizontalRunsMatchOnePixelAtATime)
{
    const int logs[][2] = {{5, 5}, {5, 8}, {6, 7}, {7, 6}, {8, 5}, {8, 8}, {3, 4}, {8, 0}};
    std::vector<uint8_t> row(64 + 2);
    for (const auto &lg : logs) {
        const int lx = lg[0], ly = lg[1];
        sethlinesizes(lx, ly, tile.data());
        setpalookupaddress(shade.data());
        // A run draws cnt + 1 pixels, so -1 stands for an empty run that must leave the row
        // untouched.
        for (int32_t cnt = -1; cnt < 40; cnt++) {
            const uint32_t bx = next(), by = next(), xinc = next(), yinc = next() >> (next() & 15);
            asm1 = (int32_t)xinc;
            asm2 = (int32_t)yinc;
            std::fill(row.begin(), row.end(), (uint8_t)0xEE);
            // The longest run, count 39, reaches from index 46 down to 7, leaving guard bytes on
            // both sides.
            hlineasm4(cnt, 0, 0, by, bx, &row[1 + 45]);
            for (int i = 0; i < (int)row.size(); i++) {
                const int k = 1 + 45 - i;  // pixel k steps left of the start
                uint8_t want = 0xEE;
                if (k >= 0 && k <= cnt) {
                    // Arithmetic modulo 2^32 makes the texture repeat, just as the run's own
                    // positions wrap.
                    const uint32_t u = bx - (uint32_t)k * xinc, v = by - (uint32_t)k * yinc;
                    // A log of 0 would mean shifting a 32-bit value by 32, which C++ leaves
                    // undefined, so that coordinate is taken as 0.
                    const uint32_t col = lx ? u >> (32 - lx) : 0, rw = ly ? v >> (32 - ly) : 0;
                    want = shade[tile[(col << ly) + rw]];
                }
                ASSERT_EQ(row[i], want) << "logs " << lx << "," << ly << " count " << cnt << " pixel " << i;
            }
        }
    }
}

TEST_F(SpanLengths, WallRunsMatchOnePixelAtATime)
{
    for (int rowlog = 1; rowlog <= 16; rowlog += 3) {
        const uint32_t sh = 32 - (uint32_t)rowlog;
        const uint8_t *col = tile.data() + (next() & 255);
        setvlinebpl(PITCH);
        setupvlineasm((int32_t)sh);
        for (int32_t cnt = -1; cnt < 70; cnt++) {
            const uint32_t vplc = next(), vinc = next() >> (next() & 31);
            for (int masked = 0; masked < 2; masked++) {
                std::fill(screen.begin(), screen.end(), (uint8_t)0xEE);
                uint8_t *p = &screen[PITCH * 2 + 1 + masked];
                if (masked) mvlineasm1((int32_t)vinc, shade.data(), cnt, vplc, col, p);
                else vlineasm1((int32_t)vinc, shade.data(), cnt, vplc, col, p);
                for (int i = 0; i < (int)screen.size(); i++) {
                    const int k = (i - (PITCH * 2 + 1 + masked)) / PITCH;
                    // Division truncates toward zero, so both checks are needed: an offset of -3
                    // gives k = 0 but remainder -3, and -8 gives remainder 0 but k = -1.
                    const bool onrun = (i - (PITCH * 2 + 1 + masked)) % PITCH == 0 && k >= 0 && k <= cnt;
                    uint8_t want = 0xEE;
                    if (onrun) {
                        const uint8_t t = col[(vplc + (uint32_t)k * vinc) >> sh];
                        // A hole in a masked run must keep the background byte.
                        if (!masked || t != 255) want = shade[t];
                    }
                    ASSERT_EQ(screen[i], want) << "rows " << (1 << rowlog) << " count " << cnt << " masked " << masked << " byte " << i;
                }
            }
        }
    }
}
