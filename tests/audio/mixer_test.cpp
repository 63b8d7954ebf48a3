// The mixer core and its loops, pumped directly: tables, every mix loop, priorities, handles, locking, reverb.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "audiotest.h"
#include "bytes.h"
#include "mix.h"
#include "readers.h"
#include "soundwriter.h"

using fixtures::pcm16;
using fixtures::wavfile;

namespace {

// Shared by the tests of this file and not reset by the recorder, so a test that counts entries
// clears it first.
std::vector<uint32_t> callbacks;
// Registered with MV_SetCallBack; it receives the value given as the last argument when the voice
// was started, so a test can tell which voice ended.
void recordcallback(uint32_t v) { callbacks.push_back(v); }

// A long 8-bit mono WAV that keeps playing while the test looks at other things.
std::vector<uint8_t> longwav(int frames = 4000) { return wavfile(1, 8000, 8, std::vector<uint8_t>(frames, 200)); }

// Hands the mixer a raw pointer into w, so the tests keep the vector alive and unresized while
// they work with the voice. The result is a positive handle, or MV_Error when the start is
// refused.
int playwav(std::vector<uint8_t> &w, int priority, uint32_t cb, int vol = 255, int left = 255, int right = 255)
{
    return MV_PlayWAV((char *)w.data(), (uint32_t)w.size(), 0, vol, left, right, priority, cb);
}

}  // namespace

// ---- tables ----

TEST(MixerTables, PitchTableAndScale)
{
    // Rows are the 12 semitones and columns steps of 4 cents, as 16.16 factors. The last entry is
    // 11 x 100 + 24 x 4 = 1196 cents: 65536 x 2^(1196/1200) = 130769.
    EXPECT_EQ(PitchTable[0][0], 65536u);
    EXPECT_EQ(PitchTable[11][24], 130769u);
    EXPECT_EQ(PITCH_GetScale(0), 65536u);
    EXPECT_EQ(PITCH_GetScale(-1200), 32768u);
    EXPECT_EQ(PITCH_GetScale(1200), 131072u);
    // 50 cents falls between two steps and is cut down: 50 / 4 = 12.
    EXPECT_EQ(PITCH_GetScale(50), PitchTable[0][12]);
    // Negative offsets go down whole octaves first: -50 is -1200 + 1150, which is semitone 11,
    // column 50 / 4 = 12, halved once by the shift.
    EXPECT_EQ(PITCH_GetScale(-50), PitchTable[11][12] >> 1);
    // Far outside any use: saturated, never an out-of-range shift.
    EXPECT_EQ(PITCH_GetScale(INT_MAX), UINT32_MAX);
    EXPECT_EQ(PITCH_GetScale(INT_MIN), 0u);
}

TEST(MixerTables, PanVolumeAndClipRows)
{
    MixerOn m(2, 16);
    // Angles run 0 to 31 and distances 0 to 63. Distance 32 leaves 255 x 31 / 63 = 125 on the
    // louder side and distance 63 is silence. The two halves are not mirror images: angle 4 has
    // left at 128, angle 28 has right at 160, so neither side can be derived from the other.
    struct {
        int angle, dist, left, right;
    } pans[] = {
        {0, 0, 255, 255},  {4, 0, 128, 255},  {8, 0, 0, 255},   {12, 0, 128, 255}, {16, 0, 255, 255},
        {20, 0, 255, 128}, {23, 0, 255, 0},   {24, 0, 255, 0},  {28, 0, 255, 160}, {31, 0, 255, 255},
        {4, 32, 63, 125},  {8, 32, 0, 125},   {0, 63, 0, 0},    {20, 63, 0, 0},
    };
    for (auto &p : pans) {
        EXPECT_EQ(MV_PanTable[p.angle][p.dist].left, p.left) << p.angle << "," << p.dist;
        EXPECT_EQ(MV_PanTable[p.angle][p.dist].right, p.right) << p.angle << "," << p.dist;
    }
    // With 16-bit output an entry is (n - 128) x 256 x row / 63, cut toward zero: n = 0 in row 32
    // gives -32768 x 32 / 63 = -16644.
    EXPECT_EQ(MV_VolumeTable[63][0], -32768);
    EXPECT_EQ(MV_VolumeTable[63][255], 32512);
    EXPECT_EQ(MV_VolumeTable[32][0], -16644);
    // Row 0 has to be zero throughout, or a voice at zero volume would still be heard.
    for (int n = 0; n < 256; n++) EXPECT_EQ(MV_VolumeTable[0][n], 0);
    // The index carries an offset of 128, so a sum that went below zero still lands inside the
    // table: entry i is i - 128 limited to 0..255, for example 300 - 128 = 172.
    EXPECT_EQ(MV_HarshClipTable[0], 0);
    EXPECT_EQ(MV_HarshClipTable[127], 0);
    EXPECT_EQ(MV_HarshClipTable[128], 0);
    EXPECT_EQ(MV_HarshClipTable[300], 172);
    EXPECT_EQ(MV_HarshClipTable[383], 255);
    EXPECT_EQ(MV_HarshClipTable[511], 255);
}

TEST(MixerTables, EightBitRowsFollowMasterVolume)
{
    MixerOn m(1, 8);
    // With 8-bit output the entries drop the factor of 256: row 32, n = 255 is 127 x 32 / 63 = 64.
    EXPECT_EQ(MV_VolumeTable[63][0], -128);
    EXPECT_EQ(MV_VolumeTable[32][255], 64);
    // The master volume is folded into the rows themselves, so setting it changes the table
    // contents that the voices' row pointers refer to.
    MV_SetVolume(128);
    EXPECT_EQ(MV_GetVolume(), 128);
    // level = 63 x 128 / 255 = 31
    EXPECT_EQ(MV_VolumeTable[63][0], (-128 * 31) / 63);
    // Values above 255 are limited, so this also brings the rows back to full level.
    MV_SetVolume(999);
    EXPECT_EQ(MV_GetVolume(), 255);
}

TEST(MixerTables, OutputFormatsAndRing)
{
    // The ring comes to 4096 bytes in each of these formats: 16 x 256 x 1, 8 x 256 x 2 and 4 x 256
    // x 4. Unsigned 8-bit samples rest at 128, hence 0x80 in each byte of the silence word; signed
    // 16-bit samples rest at 0.
    struct {
        int channels, bits, samplesize, buffers;
        uint32_t silence;
    } rows[] = {{1, 8, 1, 16, 0x80808080u}, {2, 8, 2, 8, 0x80808080u}, {1, 16, 2, 8, 0}, {2, 16, 4, 4, 0}};
    for (auto &r : rows) {
        MixerOn m(r.channels, r.bits);
        EXPECT_EQ(MV_SampleSize, r.samplesize);
        EXPECT_EQ(MV_NumberOfBuffers, r.buffers);
        EXPECT_EQ(MV_BufferSize, 256 * r.samplesize);
        EXPECT_EQ(MV_Silence, r.silence);
        // In stereo this is the byte distance from a left sample to its right one: 1 for 8-bit
        // output, 2 for 16-bit.
        EXPECT_EQ(MV_RightChannelOffset, r.samplesize / 2);
        // Delays are counted in frames: the default is three buffers of 256, and the longest is
        // the whole ring.
        EXPECT_EQ(MV_GetReverbDelay(), 768);
        EXPECT_EQ(MV_GetMaxReverbDelay(), r.buffers * 256);
        // One extra entry after the last buffer points back to the first, so stepping one past the
        // end wraps round.
        EXPECT_EQ(MV_MixBuffer[r.buffers], MV_MixBuffer[0]);
        EXPECT_EQ(capture::state.buffersize, 256 * r.samplesize);
        EXPECT_EQ(capture::state.numbuffers, r.buffers);
    }
}

// ---- mix loops ----

namespace {

// One voice on one output format. In expectindex bit 0 means 8-bit output, bit 1 mono output, bit
// 2 a 16-bit source and bit 3 a stereo source; 0x10 marks a silent left side and 0x20 a silent
// right one. A 16-bit stereo source on 16-bit mono output is 2 + 4 + 8 = 14.
struct LoopCase {
    // vol sets the row for mono output, left and right set the rows for stereo output.
    int outch, outbits, srcch, srcbits, vol, left, right;
    int expectindex;
};

// The first channel steps by 37, which is odd, so 256 frames run through all byte values. The
// second is a square wave changing sides each 8 frames, so swapped or mixed-up channels show at
// once.
int src8(int i, int ch) { return ch == 0 ? (i * 37 + 11) & 255 : ((i / 8) % 2 ? 240 : 16); }
// The same two shapes at 16 bits: an odd step wrapped to 16 bits and moved down into the signed
// range, and a square wave of 30000 either way.
int16_t src16(int i, int ch) { return ch == 0 ? (int16_t)(((i * 2731) & 0xFFFF) - 32768) : (int16_t)((i / 8) % 2 ? 30000 : -30000); }

// The signed amount one source sample adds to the mix, before any clamping and without the 128
// offset of 8-bit output.
int contribution(const LoopCase &c, int row, int frame, int ch)
{
    if (c.srcbits == 8) return rowvalue(row, src8(frame, ch), c.outbits);
    return row16(row, src16(frame, ch), c.outbits);
}

}  // namespace

TEST(MixLoops, EveryLoopMatchesItsDefinition)
{
    const LoopCase cases[] = {
        // 16 plain indices at full and at partial volume.
        {2, 16, 1, 8, 255, 255, 255, 0},   {2, 8, 1, 8, 255, 255, 128, 1},   {1, 16, 1, 8, 255, 0, 0, 2},
        {1, 8, 1, 8, 255, 0, 0, 3},        {2, 16, 1, 16, 255, 200, 255, 4}, {2, 8, 1, 16, 255, 255, 255, 5},
        {1, 16, 1, 16, 128, 0, 0, 6},      {1, 8, 1, 16, 255, 0, 0, 7},      {2, 16, 2, 8, 255, 255, 255, 8},
        {2, 8, 2, 8, 255, 100, 255, 9},    {1, 16, 2, 8, 255, 0, 0, 10},     {1, 8, 2, 8, 128, 0, 0, 11},
        {2, 16, 2, 16, 255, 255, 50, 12},  {2, 8, 2, 16, 255, 255, 255, 13}, {1, 16, 2, 16, 255, 0, 0, 14},
        {1, 8, 2, 16, 255, 0, 0, 15},      {1, 8, 1, 8, 128, 0, 0, 3},
        // A mono source with one side silent goes through the mono loops into one channel.
        {2, 16, 1, 8, 255, 255, 0, 0x20},  {2, 8, 1, 8, 255, 255, 0, 0x21},  {2, 16, 1, 16, 255, 255, 0, 0x24},
        {2, 8, 1, 16, 255, 255, 0, 0x25},  {2, 16, 1, 8, 255, 0, 255, 0x10}, {2, 8, 1, 8, 255, 0, 255, 0x11},
        {2, 16, 1, 16, 255, 0, 200, 0x14}, {2, 8, 1, 16, 255, 0, 255, 0x15},
        // A stereo source with a silent left side still writes both channels of its own frames.
        {2, 16, 2, 16, 255, 0, 255, 12},   {2, 8, 2, 8, 255, 0, 255, 9},
    };
    for (const LoopCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "out " << c.outch << "ch " << c.outbits << "bit, src " << c.srcch << "ch "
                                        << c.srcbits << "bit, vol " << c.vol << " " << c.left << "/" << c.right);
        // The output format is fixed when the mixer starts, so each case needs a mixer of its own.
        MixerOn m(c.outch, c.outbits);
        // More than the 256 frames of a buffer, so the voice does not run out inside the part that
        // is compared.
        const int frames = 300;
        std::vector<uint8_t> data;
        for (int i = 0; i < frames; i++) {
            for (int ch = 0; ch < c.srcch; ch++) {
                if (c.srcbits == 8) data.push_back((uint8_t)src8(i, ch));
                else {
                    // WAV samples are little-endian: the low byte goes first.
                    int16_t s = src16(i, ch);
                    data.push_back((uint8_t)s);
                    data.push_back((uint8_t)(s >> 8));
                }
            }
        }
        std::vector<uint8_t> w = wavfile(c.srcch, 8000, c.srcbits, data);
        int h = MV_PlayWAV((char *)w.data(), (uint32_t)w.size(), 0, c.vol, c.left, c.right, 1, 0);
        ASSERT_GT(h, 0);
        VoiceNode *v = MV_GetVoice(h);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->mixtype, c.expectindex);

        // One pump mixes one buffer. MV_MixPage is read straight afterwards, while it still names
        // that buffer, so the check at the end can leave it out.
        const char *page = capture::pump();
        int mixed = MV_MixPage;
        std::vector<int> out = m.buffer(page);
        // Volumes 0..255 become rows 0..63: 255 gives 63, 128 gives 32 and 50 gives 12.
        int lrow = ((c.outch == 1 ? c.vol : c.left) * 64) >> 8;
        int rrow = ((c.outch == 1 ? c.vol : c.right) * 64) >> 8;
        int silence = c.outbits == 8 ? 128 : 0;
        // Turns the signed sum into the stored sample; 8-bit output is centred on 128, so the
        // offset goes on before the limits are applied.
        auto finish = [&](int contrib) {
            return c.outbits == 8 ? std::clamp(128 + contrib, 0, 255) : std::clamp(contrib, -32768, 32767);
        };
        for (int i = 0; i < 256; i++) {
            if (c.outch == 1) {
                // Stereo on mono output averages the two contributions after the volume rows; the
                // division cuts toward zero, so -3 becomes -1.
                int e = c.srcch == 1 ? contribution(c, lrow, i, 0)
                                     : (contribution(c, lrow, i, 0) + contribution(c, lrow, i, 1)) / 2;
                ASSERT_EQ(out[i], finish(e)) << "frame " << i;
            } else {
                int el, er;
                if (c.srcch == 2) {
                    el = finish(contribution(c, lrow, i, 0));
                    er = finish(contribution(c, rrow, i, 1));
                } else if (c.expectindex & 0x20) {
                    // The one-sided loop touches its own channel and steps over the other, which
                    // must still hold the silence the buffer was cleared to.
                    el = finish(contribution(c, lrow, i, 0));
                    er = silence;
                } else if (c.expectindex & 0x10) {
                    el = silence;
                    er = finish(contribution(c, rrow, i, 0));
                } else {
                    el = finish(contribution(c, lrow, i, 0));
                    er = finish(contribution(c, rrow, i, 0));
                }
                ASSERT_EQ(out[i * 2], el) << "left of frame " << i;
                ASSERT_EQ(out[i * 2 + 1], er) << "right of frame " << i;
            }
        }
        // Nothing outside the buffer was written.
        for (int b = 0; b < MV_NumberOfBuffers; b++) {
            if (b == mixed) continue;
            std::vector<int> other = m.buffer(MV_MixBuffer[b]);
            for (int s : other) ASSERT_EQ(s, silence) << "buffer " << b;
        }
    }
}

TEST(MixLoops, FullScaleVoicesClampInsteadOfWrapping)
{
    // Two voices at full row add up to 60000, which would wrap to -5536 in 16 bits. One voice
    // alone stays below the limit and would prove nothing.
    MixerOn m(1, 16);
    std::vector<uint8_t> hi = wavfile(1, 8000, 16, pcm16(std::vector<int16_t>(300, 30000)));
    std::vector<uint8_t> lo = wavfile(1, 8000, 16, pcm16(std::vector<int16_t>(300, -30000)));
    ASSERT_GT(playwav(hi, 1, 0), 0);
    ASSERT_GT(playwav(hi, 1, 0), 0);
    std::vector<int> out = m.buffer(capture::pump());
    for (int s : out) ASSERT_EQ(s, 32767);
    // The loud positive voices still have 44 of their 300 frames left and would cancel the start
    // of the negative ones.
    MV_KillAllVoices();
    ASSERT_GT(playwav(lo, 1, 0), 0);
    ASSERT_GT(playwav(lo, 1, 0), 0);
    out = m.buffer(capture::pump());
    for (int s : out) ASSERT_EQ(s, -32768);
}

TEST(MixLoops, PieceBoundaryKeepsTheFraction)
{
    // 40000 frames at a step of 1.5: the source is cut into a 32768-frame piece and the rest, and the
    // overshoot of the first piece carries into the second inside one buffer.
    MixerOn m(1, 8, 8000);
    std::vector<uint8_t> data(40000);
    // Neighbouring frames differ by 7, so being off by a single source frame changes the output.
    for (size_t i = 0; i < data.size(); i++) data[i] = (uint8_t)(i * 7);
    std::vector<uint8_t> w = wavfile(1, 12000, 8, data);
    ASSERT_GT(playwav(w, 1, 0), 0);
    // 100 buffers are 25600 output frames, or 38400 source frames, so the voice does not end. The
    // cut falls inside a buffer: output frame 21846 reads source frame 32769, one past the start
    // of the second piece, and is frame 86 of buffer 85. Losing that overshoot would shift what
    // follows.
    std::vector<int> out = m.render(100);
    for (size_t i = 0; i < out.size() && i * 3 / 2 < data.size(); i++)
        ASSERT_EQ(out[i], data[i * 3 / 2]) << "frame " << i;
}

namespace {

// A small fixed generator, so the mixed data covers the whole range of every format reproducibly.
struct Lcg {
    // The whole state, advanced modulo 2^32, so the same seed repeats the same data and a failure
    // can be reproduced.
    uint32_t x;
    uint32_t next()
    {
        x = x * 1664525u + 1013904223u;
        // The low bits of a generator with a power-of-two modulus repeat after short periods, so
        // the lowest eight are dropped; 24 bits are left.
        return x >> 8;
    }
};

// One output sample as the definition puts it, one frame at a time: the row contribution (from the test's own
// model of the rows) added to what is there and clamped.
int refcontrib(int row, int master, int outbits, int srcbits, const uint8_t *p)
{
    // p points at the first byte of one channel's sample; an 8-bit sample is itself the index into
    // the row.
    if (srcbits == 8) return rowvalue(row, *p, outbits, master);
    int16_t s = (int16_t)(p[0] | p[1] << 8);
    // Rows are indexed by unsigned bytes centred on 128, so the sign bit of the high byte is
    // flipped: 0 gives 0x80, -1 gives 0x7F.
    int hi = ((s >> 8) ^ 0x80) & 0xFF;
    // With 8-bit output the low byte of the source plays no part.
    if (outbits == 8) return rowvalue(row, hi, 8, master);
    // The high byte gives the main part and the low byte a 256th of its own entry; the 128 cancels
    // the centring of the low byte. For -1 in row 63: -256 + (32512 >> 8 = 127) + 128 = -1. In
    // lower rows zero does not stay zero: row 32 gives 0 + (-16644 >> 8 = -66) + 128 = 62.
    return rowvalue(row, hi, 16, master) + (rowvalue(row, s & 0xFF, 16, master) >> 8) + 128;
}

}  // namespace

// Every loop against a frame-by-frame mix written from the definition, into destinations full of values near
// both clipping limits, at every volume row, several pitches (slower, equal, faster, odd steps), lengths that
// cross the loops' internal chunks, and the one-channel use of the mono loops on stereo output.
TEST(MixLoops, LoopsMatchAFrameByFrameMixEverywhere)
{
    // Steps in 16.16 source frames per output frame: 0x4000 is a quarter, 0x10000 is one and
    // 0x18000 is one and a half.
    const uint32_t rates[] = {0x4000, 0xB505, 0x10000, 0x18000, 0x2C5A1};
    const uint32_t lengths[] = {1, 7, 256, 301};
    for (int outch = 1; outch <= 2; outch++) {
        for (int outbits : {8, 16}) {
            for (int master : {255, 90}) {
                MixerOn m(outch, outbits);
                // Must come before the loops are called, since it changes the rows they read;
                // refcontrib gets the same value for its model.
                MV_SetVolume(master);
                const int bytes = outbits / 8;
                for (int index = 0; index < 16; index++) {
                    // The index bits mean the same as in LoopCase::expectindex.
                    bool out8 = (index & 1) != 0, monoloop = (index & 2) != 0;
                    int srcbits = (index & 4) ? 16 : 8, srcch = (index & 8) ? 2 : 1;
                    if (out8 != (outbits == 8)) continue;
                    // The other loops write two samples a frame, which does not fit mono output.
                    if (outch == 1 && !monoloop) continue;
                    if (outch == 2 && monoloop && srcch == 2) continue;  // never chosen: no such use
                    // Mono loops on stereo output write the left channel, or the right one after the shift.
                    for (int side = 0; side < (outch == 2 && monoloop ? 2 : 1); side++) {
                        // Each combination has its own seed, so the data differs between loops but
                        // is the same on each run.
                        Lcg g{(uint32_t)(index * 977 + outch * 31 + outbits + master + side)};
                        for (uint32_t rate : rates) {
                            for (uint32_t length : lengths) {
                                int lrow = (int)(g.next() % 64), rrow = (int)(g.next() % 64);
                                // About a quarter of the runs are forced to the top row, where
                                // clamping is most likely; a random row would hit it once in 64.
                                if (g.next() % 4 == 0) lrow = 63;
                                // A start inside the first frame, so the fraction has to be
                                // carried from the first step on.
                                uint32_t pos = g.next() & 0xFFFF;
                                // Enough frames for the end position as well as the last read:
                                // from 0, seven steps of 1.5 end at 10.5, which makes 11 frames,
                                // while the last read is at frame 9.
                                uint32_t frames = (uint32_t)(((uint64_t)pos + (uint64_t)length * rate) >> 16) + 1;
                                int srcframe = srcbits / 8 * srcch;
                                std::vector<uint8_t> src(frames * srcframe);
                                for (uint8_t &b : src) {
                                    uint32_t r = g.next();
                                    // Three fifths of the bytes are the extremes or the midpoint
                                    // 0x80, the rest are random.
                                    b = r % 5 == 0 ? 0xFF : r % 5 == 1 ? 0x00 : r % 5 == 2 ? 0x80 : (uint8_t)(r >> 4);
                                }
                                // Destination samples: mostly at or near the limits, so both clampings happen.
                                size_t samples = (size_t)(length + 2) * outch;
                                // The two frames beyond the length are compared as well, so a loop
                                // that writes too far is caught.
                                std::vector<int> before(samples);
                                for (int &v : before) {
                                    uint32_t r = g.next();
                                    int lo = outbits == 8 ? 0 : -32768, hi = outbits == 8 ? 255 : 32767;
                                    int span = outbits == 8 ? 40 : 9000;
                                    // A third lies just under the upper limit, a third just above
                                    // the lower one and the rest anywhere in the range.
                                    v = r % 3 == 0 ? hi - (int)(r >> 4) % span
                                      : r % 3 == 1 ? lo + (int)(r >> 4) % span
                                                   : lo + (int)((r >> 4) % (uint32_t)(hi - lo + 1));
                                }
                                std::vector<char> dest(samples * bytes);
                                auto put = [&](std::vector<char> &d, size_t i, int v) {
                                    if (outbits == 8) d[i] = (char)(uint8_t)v;
                                    else {
                                        // The buffer is made of chars, so 16-bit samples are
                                        // copied in and out instead of being accessed through a
                                        // cast pointer.
                                        int16_t w = (int16_t)v;
                                        std::memcpy(&d[i * 2], &w, 2);
                                    }
                                };
                                auto get = [&](const std::vector<char> &d, size_t i) {
                                    // The cast through uint8_t keeps samples of 128 and above from
                                    // turning negative where char is signed.
                                    if (outbits == 8) return (int)(uint8_t)d[i];
                                    int16_t w;
                                    std::memcpy(&w, &d[i * 2], 2);
                                    return (int)w;
                                };
                                for (size_t i = 0; i < samples; i++) put(dest, i, before[i]);

                                // The reference.
                                std::vector<int> expect = before;
                                auto add = [&](size_t i, int c) {
                                    // Clamped at each addition, as the loops do it, against what
                                    // the destination already holds.
                                    expect[i] = outbits == 8 ? std::clamp(expect[i] + c, 0, 255)
                                                             : std::clamp(expect[i] + c, -32768, 32767);
                                };
                                // A mono loop takes its row from the left volume, so for the right
                                // side the right row is put there.
                                int firstrow = monoloop && side == 1 ? rrow : lrow;
                                uint32_t p = pos;
                                for (uint32_t i = 0; i < length; i++, p += rate) {
                                    // The upper 16 bits of the position pick the frame and the
                                    // fraction is cut off; there is no interpolation.
                                    const uint8_t *f = &src[(p >> 16) * srcframe];
                                    const uint8_t *f2 = f + srcbits / 8;
                                    if (!monoloop) {
                                        add(i * 2, refcontrib(lrow, master, outbits, srcbits, f));
                                        add(i * 2 + 1, refcontrib(rrow, master, outbits, srcbits, srcch == 2 ? f2 : f));
                                    } else {
                                        int c = refcontrib(firstrow, master, outbits, srcbits, f);
                                        // The halving comes after both row lookups; averaging the
                                        // samples first could round differently.
                                        if (srcch == 2) c = (c + refcontrib(firstrow, master, outbits, srcbits, f2)) / 2;
                                        add(i * outch + side, c);
                                    }
                                }

                                // A loop takes its destination and rows from these globals and the
                                // source through its arguments, and leaves its results in
                                // MV_MixPosition and MV_MixDestination. All three must be set
                                // afresh before each call.
                                MV_MixDestination = dest.data() + side * MV_RightChannelOffset;
                                MV_LeftVolume = MV_VolumeTable[firstrow];
                                MV_RightVolume = MV_VolumeTable[rrow];
                                MV_MixLoops[index](pos, rate, src.data(), length);
                                SCOPED_TRACE(testing::Message() << "out " << outch << "ch " << outbits << "bit, master "
                                                                << master << ", loop " << index << " side " << side
                                                                << ", rate " << rate << ", length " << length);
                                // The end position keeps its whole frames as well as the fraction,
                                // which lets a caller carry an overshoot into the next piece.
                                ASSERT_EQ(MV_MixPosition, pos + length * rate);
                                // Even when one channel is written the pointer moves by full
                                // output frames, so a following piece goes on in the same channel.
                                ASSERT_EQ(MV_MixDestination, dest.data() + side * MV_RightChannelOffset +
                                                                 (size_t)length * MV_SampleSize);
                                for (size_t i = 0; i < samples; i++)
                                    ASSERT_EQ(get(dest, i), expect[i]) << "sample " << i << " was " << before[i];
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(MixLoops, ReverbLoops)
{
    MixerOn m(1, 16);
    int16_t src[4] = {-1, 0, 16000, -32768};
    int16_t dst[4];
    MV_16BitReverb((const char *)src, (char *)dst, MV_VolumeTable[63], 4);
    EXPECT_EQ(dst[0], -1);  // near zero, as the mix loops give it
    EXPECT_EQ(dst[1], 0);
    EXPECT_EQ(dst[2], 16000);
    MV_16BitReverb((const char *)src, (char *)dst, MV_VolumeTable[32], 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(dst[i], (int16_t)row16(32, src[i], 16));
    // The last argument is a shift. It rounds down, so -1 stays -1 where a division by 4 would
    // give 0.
    MV_16BitReverbFast((const char *)src, (char *)dst, 4, 2);
    EXPECT_EQ(dst[0], -1);
    EXPECT_EQ(dst[2], 4000);
    EXPECT_EQ(dst[3], -8192);

    uint8_t b[4] = {0, 128, 200, 255}, o[4];
    // 8-bit table reverb uses an 8-bit row: build one from its definition.
    int16_t row8[256];
    for (int n = 0; n < 256; n++) row8[n] = (int16_t)rowvalue(32, n, 8);
    MV_8BitReverb((const char *)b, (char *)o, row8, 4);
    // The row gives signed values, and the offset of 128 brings them back to unsigned samples.
    for (int i = 0; i < 4; i++) EXPECT_EQ(o[i], (uint8_t)(row8[b[i]] + 128));
    MV_8BitReverbFast((const char *)b, (char *)o, 4, 1);
    // a = u >> 1, c = 64: c + a + 1
    EXPECT_EQ(o[0], 65);
    EXPECT_EQ(o[1], 129);
    EXPECT_EQ(o[2], 165);
    EXPECT_EQ(o[3], 192);
}

TEST(MixLoops, ReverbSeedsBuffersFromOlderOutput)
{
    MixerOn m(1, 16);
    // Exactly one buffer long, so what the later buffers hold is reverb alone.
    std::vector<uint8_t> w = wavfile(1, 8000, 16, pcm16(std::vector<int16_t>(256, 16000)));
    MV_SetReverb(128);
    // The same scaling as for voice volumes: 128 x 64 / 256 = 32.
    EXPECT_EQ(MV_ReverbLevel, 32);
    ASSERT_GT(playwav(w, 1, 0), 0);
    std::vector<int> first = m.buffer(capture::pump());
    // Reverb of silence, then the voice's buffer comes back three buffers (768 frames) later.
    std::vector<int> later = m.render(3);
    // The first buffer starts out as the reverb of silence, which in row 32 need not be zero, and
    // the voice is added on top of it.
    const int clipped = std::clamp(row16(32, 0, 16) + 16000, -32768, 32767);
    for (int i = 0; i < 256; i++) EXPECT_EQ(first[i], clipped);
    for (int i = 0; i < 512; i++) EXPECT_EQ(later[i], row16(32, 0, 16));
    // The echo is made from the finished output, including the reverb already in it, and not from
    // the voice's own samples.
    for (int i = 512; i < 768; i++) ASSERT_EQ(later[i], row16(32, (int16_t)clipped, 16));
}

TEST(MixLoops, ReverbSettings)
{
    MixerOn m(2, 16);
    MV_SetReverb(255);
    EXPECT_EQ(MV_ReverbLevel, 63);
    EXPECT_EQ(MV_ReverbTable, MV_VolumeTable[63]);
    // Small settings round down to nothing: 3 x 64 / 256 = 0.
    MV_SetReverb(3);
    EXPECT_EQ(MV_ReverbLevel, 0);
    // The fast form works by shifting instead of through a row, so the table pointer is cleared;
    // the request for 40 is limited to 16.
    MV_SetFastReverb(40);
    EXPECT_EQ(MV_ReverbLevel, 16);
    EXPECT_EQ(MV_ReverbTable, nullptr);
    // The delay is held between one buffer of 256 frames and the ring, here 4 x 256 = 1024.
    MV_SetReverbDelay(100);
    EXPECT_EQ(MV_GetReverbDelay(), 256);
    EXPECT_EQ(MV_GetMaxReverbDelay(), 1024);
    MV_SetReverbDelay(5000);
    EXPECT_EQ(MV_GetReverbDelay(), 1024);
}

// ---- voices ----

TEST(MixerVoices, PrioritiesReplaceTheOldestLowest)
{
    MixerOn m(1, 8, 8000, 8);
    callbacks.clear();
    MV_SetCallBack(recordcallback);
    std::vector<uint8_t> w = longwav();
    std::vector<int> handles;
    // The callback values follow the starting order, so 100 belongs to the oldest voice.
    for (int i = 0; i < 8; i++) handles.push_back(playwav(w, 50, 100 + i));
    EXPECT_EQ(MV_VoicesPlaying(), 8);
    EXPECT_EQ(MV_VoiceAvailable(49), 0);
    // An equal priority is enough to take over a voice; a lower one is not.
    EXPECT_EQ(MV_VoiceAvailable(50), 1);
    EXPECT_EQ(playwav(w, 49, 999), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_NoVoices);
    // Asked about MV_Error, the function gives the text for the code in MV_ErrorCode.
    EXPECT_STREQ(MV_ErrorString(MV_Error), "No free voices available to Tarvelin.");
    int h = playwav(w, 50, 200);
    EXPECT_GT(h, 0);
    // Exactly one entry also shows that the refused start at priority 49 stopped no voice.
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0], 100u);
    EXPECT_EQ(MV_VoicePlaying(handles[0]), 0);
    EXPECT_EQ(MV_VoicePlaying(handles[1]), 1);
    // The next one at 50 stops the next oldest.
    playwav(w, 50, 201);
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks[1], 101u);
}

TEST(MixerVoices, KillAllLeavesTheTopPriority)
{
    MixerOn m(1, 8);
    std::vector<uint8_t> w = longwav();
    playwav(w, 10, 1);
    // INT32_MAX is the priority that MV_KillAllVoices spares.
    int music = playwav(w, INT32_MAX, 2);
    playwav(w, 20, 3);
    EXPECT_EQ(MV_KillAllVoices(), 0);
    EXPECT_EQ(MV_VoicesPlaying(), 1);
    EXPECT_EQ(MV_VoicePlaying(music), 1);
}

TEST(MixerVoices, HandlesWrapWithoutOverflow)
{
    MixerOn m(1, 8);
    std::vector<uint8_t> w = longwav();
    // The counter holds the last handle given out, and the next start tries the one after it.
    MV_VoiceHandle = 1;
    int a = playwav(w, 1, 0);
    EXPECT_EQ(a, 2);
    MV_VoiceHandle = INT32_MAX - 1;
    EXPECT_EQ(playwav(w, 1, 0), INT32_MAX);
    // After INT32_MAX the count goes back to 1, because handles have to stay positive to be told
    // apart from errors.
    EXPECT_EQ(playwav(w, 1, 0), 1);
    EXPECT_EQ(playwav(w, 1, 0), 3);  // 2 is still playing
}

TEST(MixerVoices, ControlCallsAndTheirErrors)
{
    MixerOn m(2, 16);
    std::vector<uint8_t> w = longwav();
    int h = playwav(w, 1, 0);
    EXPECT_EQ(MV_PauseVoice(h, 1), 0);
    EXPECT_EQ(MV_VoicePaused(h), 1);
    // A paused voice is skipped: the buffer stays empty.
    capture::pump();
    EXPECT_EQ(MV_BufferEmpty[MV_MixPage], 1);
    EXPECT_EQ(MV_PauseVoice(h, 0), 0);
    capture::pump();
    EXPECT_EQ(MV_BufferEmpty[MV_MixPage], 0);

    EXPECT_EQ(MV_SetPan(h, 255, 0, 255), 0);
    // A mono 8-bit source on 16-bit stereo is loop 0, and the silent left side adds 0x10: a pan
    // change picks the mix loop anew.
    EXPECT_EQ(MV_GetVoice(h)->mixtype, 0x10);
    // For an unknown handle the calls differ in what they return, a warning here and an error from
    // pause, pitch and kill, though the error code is the same.
    EXPECT_EQ(MV_SetPan(12345, 1, 1, 1), MV_Warning);
    EXPECT_EQ(MV_ErrorCode, MV_VoiceNotFound);
    EXPECT_EQ(MV_EndLooping(12345), MV_Warning);
    EXPECT_EQ(MV_PauseVoice(12345, 1), MV_Error);
    EXPECT_EQ(MV_SetPitch(12345, 0), MV_Error);
    EXPECT_EQ(MV_Kill(12345), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_VoiceNotFound);
    EXPECT_EQ(MV_SetFrequency(h, 16000), 0);
    // 16000 over the output rate of 8000 is a step of 2.0, or 2 x 65536.
    EXPECT_EQ(MV_GetVoice(h)->RateScale, 131072u);
    EXPECT_EQ(MV_SetPitch(h, 1200), 0);
    // The pitch applies on top of the frequency just set: one octave up doubles 2.0 to 4.0.
    EXPECT_EQ(MV_GetVoice(h)->RateScale, 262144u);

    // Reverse stereo swaps the rows when volumes are next set.
    MV_SetReverseStereo(1);
    EXPECT_EQ(MV_GetReverseStereo(), 1);
    MV_SetPan(h, 255, 255, 0);
    EXPECT_EQ(MV_GetVoice(h)->LeftVolume, MV_VolumeTable[0]);
    EXPECT_EQ(MV_GetVoice(h)->RightVolume, MV_VolumeTable[63]);
}

TEST(MixerVoices, Pan3DPositions)
{
    MixerOn m(2, 16);
    int vol, left, right;
    // The distance is limited to 255, which leaves a volume of 255 - 255 = 0 and table column 255
    // / 4 = 63.
    MV_CalcPan3D(4, 300, &vol, &left, &right);
    EXPECT_EQ(vol, 0);
    EXPECT_EQ(left, MV_PanTable[4][63].left);
    // A negative distance means the opposite direction: the angle turns by half a circle, 4 + 16 =
    // 20, and the distance becomes 10, giving volume 255 - 10 = 245 and column 10 / 4 = 2.
    MV_CalcPan3D(4, -10, &vol, &left, &right);
    EXPECT_EQ(vol, 245);
    EXPECT_EQ(left, MV_PanTable[20][2].left);
    EXPECT_EQ(right, MV_PanTable[20][2].right);
    // Angles wrap round the 32 steps: -3 becomes 29.
    MV_CalcPan3D(-3, 0, &vol, &left, &right);
    EXPECT_EQ(left, MV_PanTable[29][0].left);
    std::vector<uint8_t> w = longwav();
    int h = playwav(w, 1, 0);
    EXPECT_EQ(MV_Pan3D(h, 8, 0), 0);
    EXPECT_EQ(MV_GetVoice(h)->LeftVolume, MV_VolumeTable[0]);
    EXPECT_EQ(MV_GetVoice(h)->RightVolume, MV_VolumeTable[63]);
}

TEST(MixerVoices, EndedVoicesReportOnTheMainThread)
{
    MixerOn m(1, 8);
    callbacks.clear();
    MV_SetCallBack(recordcallback);
    // 100 frames end inside the first buffer of 256, so a single pump finishes the voice.
    std::vector<uint8_t> w = wavfile(1, 8000, 8, std::vector<uint8_t>(100, 1));
    int h = playwav(w, 1, 77);
    capture::pump();
    // The service moved the voice to the pool but only queued its callback.
    EXPECT_TRUE(callbacks.empty());
    EXPECT_EQ(MV_VoicePlaying(h), 0);  // any outermost unlock delivers it
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0], 77u);
    // The queue was emptied by the delivery above, so servicing it again must not report the voice
    // twice.
    MV_ServiceCallbacks();
    EXPECT_EQ(callbacks.size(), 1u);
}

TEST(MixerVoices, LockNestsDownToOneDriverLock)
{
    MixerOn m(1, 8);
    std::vector<uint8_t> w = longwav();
    int h = playwav(w, 1, 0);
    // Starting the voice took the lock too, so the counters are cleared after it.
    capture::state.locks = capture::state.unlocks = capture::state.maxdepth = 0;
    MV_Lock();
    MV_Lock();
    EXPECT_EQ(MV_LockDepth(), 2);
    MV_Unlock();
    MV_Unlock();
    EXPECT_EQ(capture::state.locks, 1);
    EXPECT_EQ(capture::state.unlocks, 1);
    // Calls that nest the lock inside themselves still reach the driver once each.
    capture::state.locks = capture::state.unlocks = 0;
    MV_SetPan(h, 100, 100, 100);
    MV_SetPitch(h, 100);
    MV_Kill(h);
    // One driver lock for each of the three calls, and a depth of no more than 1: the inner levels
    // are counted inside the mixer.
    EXPECT_EQ(capture::state.locks, 3);
    EXPECT_EQ(capture::state.unlocks, 3);
    EXPECT_EQ(capture::state.maxdepth, 1);
    EXPECT_EQ(capture::state.depth, 0);
}

// ---- rates, start-up and errors ----

TEST(MixerRates, ZeroAndAbsurdRatesAreRefused)
{
    MixerOn m(1, 8);
    std::vector<uint8_t> raw(1000, 128);
    EXPECT_EQ(MV_PlayRaw((char *)raw.data(), 1000, 0, 0, 255, 255, 255, 1, 0), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_InvalidMixMode);
    EXPECT_EQ(MV_PlayRaw((char *)raw.data(), 1000, 4000000000u, 0, 255, 255, 255, 1, 0), MV_Error);
    // A zero rate in a WAV header is reported as a bad file and not as a bad mix mode.
    std::vector<uint8_t> w = wavfile(1, 0, 8, raw);
    EXPECT_EQ(playwav(w, 1, 0), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_InvalidWAVFile);
    int h = MV_PlayRaw((char *)raw.data(), 1000, 8000, 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(MV_SetFrequency(h, 0), MV_Error);
    // Pitch far up or down keeps the step within 1 .. 255 frames per output frame.
    MV_SetPitch(h, -100000);
    // The smallest step is 1/65536 of a frame. At 0 the position would stand still and the voice
    // could not end.
    EXPECT_EQ(MV_GetVoice(h)->RateScale, 1u);
    capture::pump();
    MV_SetPitch(h, 100000);
    EXPECT_EQ(MV_GetVoice(h)->RateScale, MV_MaxRateStep);
    // At 255 source frames for each output frame the 1000 frames are used up after four output
    // frames, so a few pumps are ample. The bound keeps a voice that does not end from hanging the
    // test.
    for (int i = 0; i < 4 && MV_VoicePlaying(h); i++) capture::pump();
    EXPECT_EQ(MV_VoicePlaying(h), 0);
    // Two factors near the top of 32 bits must come out limited, not wrapped to some small step.
    EXPECT_EQ(MV_RateStep(4000000000u, 4000000000u), MV_MaxRateStep);
}

TEST(MixerStart, FailuresAndNotInstalled)
{
    // No mixer has been started yet in this test, so the calls up to the capture driver's
    // installation are refused.
    std::vector<uint8_t> raw(100, 128);
    EXPECT_EQ(MV_PlayRaw((char *)raw.data(), 100, 8000, 0, 255, 255, 255, 1, 0), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_NotInstalled);
    EXPECT_EQ(MV_Kill(1), MV_Error);
    EXPECT_EQ(MV_VoicesPlaying(), 0);
    EXPECT_STREQ(MV_ErrorString(MV_NotInstalled), "Tarvelin not installed.");
    EXPECT_STREQ(MV_ErrorString(99), "Unknown Tarvelin error code.");
    EXPECT_STREQ(MV_ErrorString(MV_InvalidVorbisFile), "Invalid OggVorbis file passed in to Tarvelin.");

    capture::install();
    int r = 8000, c = 1, b = 8;
    capture::state.failinit = true;
    EXPECT_EQ(MV_Init(capture::Slot, &r, 4, &c, &b, nullptr), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_DriverError);
    // For a driver error the text comes from the driver itself.
    EXPECT_STREQ(MV_ErrorString(MV_Error), "Capture ok.");
    capture::state.failinit = false;
    // A voice's step is its rate over the output rate, so an output rate of 0 leaves no usable
    // step and the start is refused.
    capture::state.rate = 0;
    EXPECT_EQ(MV_Init(capture::Slot, &r, 4, &c, &b, nullptr), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_InvalidMixMode);
    EXPECT_EQ(MV_Installed, 0);
    capture::state.rate = 8000;
    // This failure comes late, after the driver has been set up, and must still leave the mixer
    // marked as not installed.
    capture::state.failbegin = true;
    EXPECT_EQ(MV_Init(capture::Slot, &r, 4, &c, &b, nullptr), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_DriverError);
    EXPECT_EQ(MV_Installed, 0);
    // An index that is no table entry is never called through.
    EXPECT_EQ(MV_Init(-1, &r, 4, &c, &b, nullptr), MV_Error);
    EXPECT_EQ(MV_Init(5, &r, 4, &c, &b, nullptr), MV_Error);
    capture::uninstall();
    EXPECT_EQ(MV_StartRecording(8000, nullptr), MV_Error);
    EXPECT_EQ(MV_ErrorCode, MV_UnsupportedCard);
}

TEST(MixerStart, ShutdownStopsEveryVoiceWithItsCallback)
{
    callbacks.clear();
    {
        // The inner block ends before the callbacks are counted, so the fixture's own clean-up
        // runs after the explicit shutdown and must not report a voice again.
        MixerOn m(1, 8);
        MV_SetCallBack(recordcallback);
        std::vector<uint8_t> w = longwav();
        playwav(w, 1, 5);
        // The top priority that survives MV_KillAllVoices gives no protection here; shutdown stops
        // this voice as well.
        playwav(w, INT32_MAX, 6);
        MV_Shutdown();
        EXPECT_EQ(capture::state.stops, 1);
        EXPECT_EQ(capture::state.shutdowns, 1);
    }
    ASSERT_EQ(callbacks.size(), 2u);
    // Shutdown puts the voice limit back to 1 and clears the buffer pointers, so no pointer into
    // the old ring is left in the first entry.
    EXPECT_EQ(MV_MaxVoices, 1);
    EXPECT_EQ(MV_MixBuffer[0], nullptr);
}
