// The sample readers through the mixer: VOC blocks and repeats, WAV layouts, raw loops, demand feed, Ogg Vorbis.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "audiotest.h"
#include "bytereader.h"
#include "bytes.h"
#include "oggwriter.h"
#include "readers.h"
#include "soundwriter.h"
#include "vorbis.h"

using fixtures::pcm16;
using fixtures::VocWriter;
using fixtures::wavfile;

namespace {

// Time-constant byte for 8000 Hz mono: 256000000 / (65536 - 131 x 256) = 8000.
constexpr uint8_t TC8000 = 131;

// Values wrap at 256, so a long ramp stays a valid 8-bit signal: ramp(100, 7, 5) holds 252 at
// index 49 and 1 at index 50. Different starts and steps keep blocks distinguishable when a test
// joins them.
std::vector<uint8_t> ramp(int n, int start = 0, int step = 3)
{
    std::vector<uint8_t> v(n);
    for (int i = 0; i < n; i++) v[i] = (uint8_t)(start + i * step);
    return v;
}

// Passes loopstart as both loop bounds. The default of -1 plays the sound once, and 0 repeats it
// from the start. All volumes are at 255, so samples reach the output unscaled.
int playvoc(std::vector<uint8_t> &v, int loopstart = -1)
{
    return MV_PlayLoopedVOC((char *)v.data(), (uint32_t)v.size(), loopstart, loopstart, 0, 255, 255, 255, 1, 0);
}

// Expects `out` to start with `expect` and be silence from there on.
void expectthensilence(const std::vector<int> &out, const std::vector<int> &expect, int silence)
{
    // Checked first so that out[i] below stays in range. A failing ASSERT leaves only this helper,
    // and the calling test carries on with its next statement.
    ASSERT_LE(expect.size(), out.size());
    for (size_t i = 0; i < expect.size(); i++) ASSERT_EQ(out[i], expect[i]) << "sample " << i;
    for (size_t i = expect.size(); i < out.size(); i++) ASSERT_EQ(out[i], silence) << "sample " << i;
}

// Widens the bytes to int, the type that render() results are compared in, so 8-bit and 16-bit
// tests share one checker.
std::vector<int> ints(const std::vector<uint8_t> &v) { return std::vector<int>(v.begin(), v.end()); }

std::vector<int> cat(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (auto &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

// ---- VOC ----

TEST(VocReader, SoundContinuationAndNewFormatBlocks)
{
    // The mixer runs in the format and rate of the sound, so the output can be compared byte for
    // byte without resampling. The same holds for most tests below.
    MixerOn m(1, 8, 8000);
    VocWriter v;
    std::vector<uint8_t> a = ramp(300), b = ramp(100, 7, 5);
    v.sound(TC8000, 0, a);
    v.silence(500, TC8000);  // makes no output
    v.continuation(b);
    v.terminator();
    int h = playvoc(v.bytes);
    ASSERT_GT(h, 0);
    // One rendered buffer is 256 frames, so three give 768: the 400 expected samples, then 368 of
    // silence, which is 128 in unsigned 8-bit.
    expectthensilence(m.render(3), cat({ints(a), ints(b)}), 128);
    EXPECT_EQ(MV_VoicePlaying(h), 0);
}

TEST(VocReader, PackedBlockIsSkipped)
{
    MixerOn m(1, 8, 8000);
    VocWriter v;
    // The second argument is the codec byte; 1 marks packed data. Only the unpacked block after it
    // may be heard, and it must start at the very first output sample.
    v.sound(TC8000, 1, ramp(50, 1));
    v.sound(TC8000, 0, ramp(80, 9));
    v.terminator();
    ASSERT_GT(playvoc(v.bytes), 0);
    expectthensilence(m.render(2), ints(ramp(80, 9)), 128);
}

TEST(VocReader, ExtendedBlockMakesStereo)
{
    MixerOn m(2, 8, 8000);
    VocWriter v;
    // 256000000 / (2 x (65536 - 49536)) = 8000 Hz stereo.
    v.extended(49536, 0, 1);
    // Interleaved left then right. One side rises and the other falls, so swapped or merged
    // channels would fail the comparison.
    std::vector<uint8_t> frames;
    for (int i = 0; i < 200; i++) {
        frames.push_back((uint8_t)(i * 3));
        frames.push_back((uint8_t)(255 - i));
    }
    // The sound block's own time constant is 0 here. The output still matches at 8000 Hz stereo,
    // which shows that the extended block in front decides the rate and layout.
    v.sound(0, 0, frames);
    v.terminator();
    int h = playvoc(v.bytes);
    ASSERT_GT(h, 0);
    expectthensilence(m.render(2), ints(frames), 128);
}

TEST(VocReader, NewFormatSixteenBitStereo)
{
    MixerOn m(2, 16, 11025);
    std::vector<int16_t> s;
    // Even indexes are the left side and odd ones the right, with opposite signs. The extremes,
    // 598 x 40 = 23920 and -599 x 50 = -29950, still fit in 16 bits.
    for (int i = 0; i < 600; i++) s.push_back((int16_t)(i % 2 ? -i * 50 : i * 40));
    VocWriter v;
    v.newsound(11025, 16, 2, 4, pcm16(s));
    v.newsound(11025, 8, 1, 0, ramp(10));  // 8-bit mono follows
    v.newsound(11025, 12, 1, 0, ramp(10)); // unplayable width: skipped
    v.terminator();
    int h = playvoc(v.bytes);
    ASSERT_GT(h, 0);
    // 600 values make 300 stereo frames. The mono block adds 10 frames, written as 20 values, and
    // the 12-bit block adds none.
    std::vector<int> expect(s.begin(), s.end());
    for (uint8_t u : ramp(10)) {
        // 8-bit mono into 16-bit stereo at full volume: (u - 128) x 256 on both sides.
        expect.push_back((u - 128) * 256);
        expect.push_back((u - 128) * 256);
    }
    expectthensilence(m.render(3), expect, 0);
}

TEST(VocReader, RepeatBlocks)
{
    // One mixer serves all three scopes, so each scope has to play its sound to the end before the
    // next begins, or the two would be mixed together.
    MixerOn m(1, 8, 8000);
    std::vector<uint8_t> a = ramp(100, 1), b = ramp(60, 2, 7);
    {
        VocWriter v;
        // The count is the number of extra passes: 2 makes block a play three times in all.
        v.repeatstart(2);
        v.sound(TC8000, 0, a);
        v.repeatend();
        v.sound(TC8000, 0, b);
        v.terminator();
        ASSERT_GT(playvoc(v.bytes), 0);
        expectthensilence(m.render(3), cat({ints(a), ints(a), ints(a), ints(b)}), 128);
    }
    {
        // Endless until the loop is ended; then the rest plays.
        VocWriter v;
        v.repeatstart(0xFFFF);
        v.sound(TC8000, 0, a);
        v.repeatend();
        v.sound(TC8000, 0, b);
        v.terminator();
        int h = playvoc(v.bytes);
        ASSERT_GT(h, 0);
        std::vector<int> out = m.render(8);
        for (size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i], a[i % 100]);
        // Takes effect at the end of the current pass, not at once: the rest of a is still played
        // before the blocks after the repeat end.
        EXPECT_EQ(MV_EndLooping(h), 0);
        out = m.render(2);
        // 2048 frames were played: the current pass of a ends after 52 more, then b.
        std::vector<int> expect(a.begin() + 48, a.end());
        expect = cat({expect, ints(b)});
        expectthensilence(out, expect, 128);
    }
    {
        // A repeat end right after its start cancels the repeat.
        VocWriter v;
        v.repeatstart(0xFFFF);
        v.repeatend();
        v.sound(TC8000, 0, b);
        v.terminator();
        ASSERT_GT(playvoc(v.bytes), 0);
        expectthensilence(m.render(2), ints(b), 128);
    }
}

TEST(VocReader, LoopedVocAndEmptyLoops)
{
    MixerOn m(1, 8, 8000);
    std::vector<uint8_t> a = ramp(100, 5);
    VocWriter v;
    v.sound(TC8000, 0, a);
    v.terminator();
    // The terminator sends the reader back to the first block. Four buffers are 1024 samples, so
    // the 100-sample block restarts ten times, and a gap at any seam would shift all that follows.
    int h = playvoc(v.bytes, 0);
    ASSERT_GT(h, 0);
    std::vector<int> out = m.render(4);
    for (size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i], a[i % 100]);
    // The loop would never end by itself, so it is stopped before the next sound is checked.
    MV_Kill(h);

    // A loop over blocks that play nothing ends instead of walking for ever on the audio thread.
    VocWriter e;
    e.silence(100, TC8000);
    e.terminator();
    h = playvoc(e.bytes, 0);
    ASSERT_GT(h, 0);
    // A single pump has to be enough: the reader finds nothing playable in a full pass and ends
    // the voice.
    capture::pump();
    EXPECT_EQ(MV_VoicePlaying(h), 0);
    VocWriter r;
    r.repeatstart(0xFFFF);
    // The silence block between start and end keeps this apart from the cancelled empty repeat in
    // RepeatBlocks. Here the repeat stays active but yields no samples.
    r.silence(10, TC8000);
    r.repeatend();
    r.terminator();
    h = playvoc(r.bytes);
    capture::pump();
    EXPECT_EQ(MV_VoicePlaying(h), 0);
}

TEST(VocReader, UnreadableHeadersAreRefused)
{
    MixerOn m(1, 8, 8000);
    // Returns a fresh valid file each time, so every case differs from it in one defect only.
    auto good = [] {
        VocWriter v;
        v.sound(TC8000, 0, ramp(20));
        v.terminator();
        return v.bytes;
    };
    std::vector<std::pair<const char *, std::vector<uint8_t>>> cases;
    {
        auto v = good();
        // Byte 3 lies inside the signature text at the head of the file.
        v[3] = 'X';
        cases.push_back({"magic", v});
    }
    {
        auto v = good();
        // 0x15 bytes cover offsets 0 to 0x14, which cuts the two-byte offset of the first block at
        // 0x14 in half.
        v.resize(0x15);
        cases.push_back({"shorter than the header", v});
    }
    {
        auto v = good();
        // Little-endian, so the first block is claimed to be at 0x7FFF = 32767, far beyond a file
        // holding a header and 20 samples.
        v[0x14] = 0xFF;
        v[0x15] = 0x7F;
        cases.push_back({"first block past the end", v});
    }
    for (auto &c : cases) {
        EXPECT_EQ(playvoc(c.second), MV_Error) << c.first;
        EXPECT_EQ(MV_ErrorCode, MV_InvalidVOCFile) << c.first;
    }
    // A refused sound must not leave a voice allocated.
    EXPECT_EQ(MV_VoicesPlaying(), 0);
    // The undamaged file plays, so the refusals above come from the edits and not from the base
    // file.
    auto v = good();
    EXPECT_GT(playvoc(v), 0);
}

// Files made by other tools are often cut short or carry junk: the blocks before the damaged one play, then
// the sound ends.
TEST(VocReader, DamagedBlockEndsTheSoundAfterWhatCameBefore)
{
    const std::vector<uint8_t> a = ramp(40, 5);
    // Every case starts with this one intact block, so all of them share the same expected output:
    // the 40 samples of a, then silence.
    auto before = [&] {
        VocWriter v;
        v.sound(TC8000, 0, a);
        return v;
    };
    std::vector<std::pair<const char *, std::vector<uint8_t>>> cases;
    {
        VocWriter v = before();
        v.sound(TC8000, 0, ramp(20));
        // The second block takes 26 bytes: type, three length bytes, time constant, codec and 20
        // samples. Its type is thus at size - 26 and the top length byte at size - 23, turning the
        // length 0x16 into 0x7F0016.
        v.bytes[v.bytes.size() - 23] = 0x7F;  // second block's length (top byte) far past the end
        cases.push_back({"block past the end", v.bytes});
    }
    {
        VocWriter v = before();
        v.sound(TC8000, 0, ramp(20));
        // 15 of the 20 samples are still there, yet none may be heard: a block that isn't complete
        // is dropped whole, unlike the cut WAV data further down.
        v.bytes.resize(v.bytes.size() - 5);
        cases.push_back({"second block cut short", v.bytes});
    }
    {
        VocWriter v = before();
        // The block is complete in the file, but its 6 bytes (8000 Hz, 8 bits, 1 channel) are
        // fewer than the 12 bytes of fields that a type 9 block starts with.
        v.block(9, {0x40, 0x1F, 0, 0, 8, 1});
        v.terminator();
        cases.push_back({"short type 9 header", v.bytes});
    }
    {
        VocWriter v = before();
        // Holds the time constant but no codec byte, so even the two-byte head of a type 1 block
        // is incomplete.
        v.block(1, {TC8000});
        cases.push_back({"short type 1 header", v.bytes});
    }
    {
        VocWriter v = before();
        // A type byte and the first of three length bytes: the file ends before the length can be
        // read.
        v.bytes.push_back(1);
        v.bytes.push_back(5);
        cases.push_back({"cut block header", v.bytes});
    }
    for (auto &c : cases) {
        SCOPED_TRACE(c.first);
        // A new mixer for each case, so that nothing left by one file can reach the output of the
        // next.
        MixerOn m(1, 8, 8000);
        int h = playvoc(c.second);
        ASSERT_GT(h, 0);
        expectthensilence(m.render(2), ints(a), 128);
        EXPECT_EQ(MV_VoicePlaying(h), 0);
    }
}

// ---- WAV ----

TEST(WavReader, LayoutsAndOddBytes)
{
    MixerOn m(1, 16, 8000);
    // Three bytes at 16 bits are one little-endian sample, 0x2010, and a stray 0x30. Were the
    // stray byte counted, the loop would read past the last whole sample.
    std::vector<uint8_t> w = wavfile(1, 8000, 16, {0x10, 0x20, 0x30});
    int h = MV_PlayLoopedWAV((char *)w.data(), (uint32_t)w.size(), 0, 0, 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    EXPECT_EQ(MV_GetVoice(h)->LoopSize, 1u);  // the odd byte is dropped
    std::vector<int> out = m.render(1);
    for (int s : out) ASSERT_EQ(s, 0x2010);
    MV_Kill(h);

    // A looped WAV repeats its whole data, restarting cleanly.
    std::vector<int16_t> s{1000, -2000, 3000, -4000, 5000};
    w = wavfile(1, 8000, 16, pcm16(s));
    h = MV_PlayLoopedWAV((char *)w.data(), (uint32_t)w.size(), 0, 0, 0, 255, 255, 255, 1, 0);
    out = m.render(2);
    // Five samples don't divide the 256-frame buffer, so the second buffer has to resume in
    // mid-loop, at s[1].
    for (size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i], s[i % 5]);
}

TEST(WavReader, DamagedFilesAreRefused)
{
    MixerOn m(1, 8, 8000);
    std::vector<uint8_t> data = ramp(64);
    std::vector<std::pair<const char *, std::vector<uint8_t>>> cases;
    cases.push_back({"chunk between fmt and data", wavfile(1, 8000, 8, data, true)});
    cases.push_back({"three channels", wavfile(3, 8000, 8, data)});
    cases.push_back({"12 bits", wavfile(1, 8000, 12, data)});
    cases.push_back({"no data", wavfile(1, 8000, 8, {})});
    {
        auto w = wavfile(1, 8000, 8, data);
        // A plain header is 44 bytes; 30 ends inside the fmt chunk, before any data header.
        w.resize(30);
        cases.push_back({"cut header", w});
    }
    {
        auto w = wavfile(1, 8000, 8, data);
        // Offset 20 is the format tag, which is 1 for PCM.
        w[20] = 3;  // float format
        cases.push_back({"not PCM", w});
    }
    {
        auto w = wavfile(1, 8000, 8, data);
        w[8] = 'X';
        cases.push_back({"RIFF without WAVE", w});
    }
    {
        auto w = wavfile(1, 8000, 8, data);
        // Raises the low byte of the fmt size from 16 to 240. The data header would then be sought
        // at 20 + 240 = 260, while the file has only 44 + 64 = 108 bytes.
        w[16] = 0xF0;  // fmt size pointing the data header past the end
        cases.push_back({"fmt size past the end", w});
    }
    for (auto &c : cases) {
        EXPECT_EQ(MV_PlayWAV((char *)c.second.data(), (uint32_t)c.second.size(), 0, 255, 255, 255, 1, 0), MV_Error)
            << c.first;
        EXPECT_EQ(MV_ErrorCode, MV_InvalidWAVFile) << c.first;
    }
}

// A data chunk claiming more than the file holds plays the frames the file has.
TEST(WavReader, DataCutShortPlaysWhatIsThere)
{
    const std::vector<uint8_t> data = ramp(64, 9);
    // 64 keeps all the data but overstates its size in the header; 40 and 1 leave the header
    // claiming 64 bytes and cut the file instead. A single remaining sample must still play.
    for (int keep : {64, 40, 1}) {
        SCOPED_TRACE(keep);
        MixerOn m(1, 8, 8000);
        auto w = wavfile(1, 8000, 8, data);
        if (keep == 64) {
            // Only the low half of the 32-bit size at offset 40 is set, which makes it 0xFFFF =
            // 65535.
            w[40] = 0xFF;  // data size far past the end
            w[41] = 0xFF;
        }
        w.resize(44 + (size_t)keep);
        int h = MV_PlayWAV((char *)w.data(), (uint32_t)w.size(), 0, 255, 255, 255, 1, 0);
        ASSERT_GT(h, 0);
        expectthensilence(m.render(2), ints(std::vector<uint8_t>(data.begin(), data.begin() + keep)), 128);
        EXPECT_EQ(MV_VoicePlaying(h), 0);
    }
}

// ---- raw and demand feed ----

TEST(RawReader, LoopPlaysWholeThenSection)
{
    MixerOn m(1, 8, 8000);
    std::vector<uint8_t> s = ramp(100, 1, 2);
    char *p = (char *)s.data();
    // The loop end is inclusive: p + 40 to p + 59 is a section of 20 samples.
    int h = MV_PlayLoopedRaw(p, 100, p + 40, p + 59, 8000, 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    std::vector<int> out = m.render(2);
    for (int i = 0; i < 100; i++) ASSERT_EQ(out[i], s[i]);
    // The first pass runs through the whole sample, including the part after the loop end. From
    // then on only the section repeats: output 100 is s[40], 119 is s[59] and 120 is s[40] again.
    for (size_t i = 100; i < out.size(); i++) ASSERT_EQ(out[i], s[40 + (i - 100) % 20]) << i;
    // Loop bounds outside the sample are refused.
    EXPECT_EQ(MV_PlayLoopedRaw(p, 100, p + 40, p + 100, 8000, 0, 255, 255, 255, 1, 0), MV_Error);
    // The end lies before the start.
    EXPECT_EQ(MV_PlayLoopedRaw(p, 100, p + 50, p + 40, 8000, 0, 255, 255, 255, 1, 0), MV_Error);
    // The start lies one byte before the sample.
    EXPECT_EQ(MV_PlayLoopedRaw(p, 100, p - 1, p + 40, 8000, 0, 255, 255, 255, 1, 0), MV_Error);
}

namespace {
// Shared with feeder(), whose signature has no room for a context pointer. A test fills feedblocks
// and resets feednext before starting playback, and leaves the blocks alone while the voice plays,
// since feeder() hands out pointers into them.
std::vector<std::vector<uint8_t>> feedblocks;
size_t feednext = 0;
// Hands out one block per call. Once they are used up, it answers with a null pointer and zero
// length, which ends the voice.
void feeder(char **ptr, uint32_t *length)
{
    if (feednext < feedblocks.size()) {
        *ptr = (char *)feedblocks[feednext].data();
        *length = (uint32_t)feedblocks[feednext].size();
        feednext++;
    } else {
        *ptr = nullptr;
        *length = 0;
    }
}
}  // namespace

TEST(DemandFeed, BlocksFollowEachOtherThenTheVoiceEnds)
{
    MixerOn m(1, 8, 8000);
    feedblocks = {ramp(100, 3), ramp(300, 50, 7)};
    feednext = 0;
    int h = MV_StartDemandFeedPlayback(feeder, 8000, 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    // The switch between blocks falls at sample 100, in the middle of the first buffer, so the
    // next block has to be fetched during mixing without leaving a gap.
    expectthensilence(m.render(3), cat({ints(feedblocks[0]), ints(feedblocks[1])}), 128);
    EXPECT_EQ(MV_VoicePlaying(h), 0);
    // A rate of 0 is refused.
    EXPECT_EQ(MV_StartDemandFeedPlayback(feeder, 0, 0, 255, 255, 255, 1, 0), MV_Error);
}

// ---- Ogg Vorbis ----

namespace {

// Peaks at amp; the default of 0.5 stays well inside the -1..1 range that the encoder expects.
std::vector<float> tone(int n, float freq, float rate, float amp = 0.5f)
{
    std::vector<float> v(n);
    for (int i = 0; i < n; i++) v[i] = amp * std::sin(2.0f * 3.14159265f * freq * i / rate);
    return v;
}

// Decodes a whole file through libvorbisfile's own file reader: 16-bit samples per logical stream.
std::vector<std::vector<int16_t>> decodefile(const std::vector<uint8_t> &ogg)
{
    fixtures::TempDir dir;
    std::string path = dir.file("x.ogg");
    fixtures::writefile(path, ogg);
    OggVorbis_File vf;
    std::vector<std::vector<int16_t>> links;
    // A file that can't be opened gives an empty result, which differs from an opened stream
    // without audio only in the caller's eyes if it checks the size.
    if (ov_fopen(path.c_str(), &vf) != 0) return links;
    char buf[4096];
    // No link has index -1, so the first successful read always starts a new vector before
    // links.back() is used.
    int bs = -1;
    for (;;) {
        int link;
        // Asks for little-endian, two-byte, signed samples. The result is a byte count, with the
        // channels interleaved.
        long n = ov_read(&vf, buf, sizeof(buf), 0, 2, 1, &link);
        // A hole is a recoverable gap in the data. Its code is negative, so it has to be tested
        // before the check that ends the loop.
        if (n == OV_HOLE) continue;
        if (n <= 0) break;
        if (link != bs) {
            links.emplace_back();
            bs = link;
        }
        for (long i = 0; i + 1 < n; i += 2) links.back().push_back((int16_t)rdi16((const uint8_t *)buf + i));
    }
    ov_clear(&vf);
    return links;
}

// Looks at every voice slot, not just the playing ones: a stopped voice that still holds its
// decoder data or its release hook counts as a leak.
bool decodersallreleased()
{
    for (int i = 0; i < MV_MaxVoices; i++)
        if (MV_Voices[i].extra || MV_Voices[i].release) return false;
    return true;
}

}  // namespace

TEST(VorbisReader, MonoAndStereoDecodeExactly)
{
    for (int channels = 1; channels <= 2; channels++) {
        SCOPED_TRACE(channels);
        MixerOn m(channels, 16, 11025);
        std::vector<std::vector<float>> pcm{tone(20000, 440, 11025)};
        // A different pitch and loudness on the right, so swapped or mixed channels can't pass.
        if (channels == 2) pcm.push_back(tone(20000, 660, 11025, 0.3f));
        std::vector<uint8_t> ogg = fixtures::oggvorbis(channels, 11025, pcm);
        // Vorbis is lossy, so the output is compared with a reference decode of the same bytes and
        // not with pcm. That allows an exact match.
        std::vector<std::vector<int16_t>> ref = decodefile(ogg);
        ASSERT_EQ(ref.size(), 1u);
        int h = MV_PlayVorbis((char *)ogg.data(), (uint32_t)ogg.size(), 0, 255, 255, 255, 1, 0);
        ASSERT_GT(h, 0);
        // Converts interleaved samples to buffers of 256 frames. For 20000 frames this is 78 + 2 =
        // 80 in mono and stereo alike, leaving some silence at the end to check.
        size_t buffers = ref[0].size() / (256 * channels) + 2;
        std::vector<int> out = m.render((int)buffers);
        std::vector<int> expect(ref[0].begin(), ref[0].end());
        expectthensilence(out, expect, 0);
        EXPECT_EQ(MV_VoicePlaying(h), 0);
        EXPECT_TRUE(decodersallreleased());
    }
}

TEST(VorbisReader, LoopRewindsWithoutAGap)
{
    MixerOn m(1, 16, 8000);
    std::vector<uint8_t> ogg = fixtures::oggvorbis(1, 8000, {tone(3000, 300, 8000)});
    std::vector<int16_t> ref = decodefile(ogg)[0];
    int h = MV_PlayLoopedVorbis((char *)ogg.data(), (uint32_t)ogg.size(), 0, 0, 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    // Three passes, rounded down to whole buffers: 3000 samples give 35 buffers or 8960 samples,
    // which crosses the loop seam twice.
    std::vector<int> out = m.render((int)(ref.size() * 3 / 256));
    for (size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i], ref[i % ref.size()]) << i;
    // Ending the loop lets the stream play out and release its decoder.
    EXPECT_EQ(MV_EndLooping(h), 0);
    // 100 buffers are 25600 frames, far more than what remains of one pass.
    m.render(100);
    EXPECT_EQ(MV_VoicePlaying(h), 0);
    EXPECT_TRUE(decodersallreleased());
}

// The voice frees its own decoder when it is stopped from outside, and only once: the one voice of
// the mixer plays a WAV sound next, and stopping that frees nothing.
TEST(VorbisReader, KilledVoiceReleasesItsDecoderOnce)
{
    // The last argument limits the mixer to one voice, so the WAV sound below has to reuse the
    // slot that held the decoder.
    MixerOn m(1, 16, 8000, 1);
    std::vector<uint8_t> ogg = fixtures::oggvorbis(1, 8000, {tone(3000, 300, 8000)});
    int h = MV_PlayLoopedVorbis((char *)ogg.data(), (uint32_t)ogg.size(), 0, 0, 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    m.render(4);
    // Shows that a playing voice does hold a decoder; otherwise the check after MV_Kill would
    // prove nothing.
    EXPECT_FALSE(decodersallreleased());
    EXPECT_EQ(MV_Kill(h), MV_Ok);
    EXPECT_TRUE(decodersallreleased());

    // 2000 samples outlast the two buffers rendered, or 512 frames, so MV_Kill meets a voice that
    // is still playing.
    std::vector<uint8_t> w = fixtures::wavfile(1, 8000, 16, fixtures::pcm16(std::vector<int16_t>(2000, 1000)));
    h = MV_PlayWAV((char *)w.data(), (uint32_t)w.size(), 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    m.render(2);
    EXPECT_EQ(MV_Kill(h), MV_Ok);
    EXPECT_TRUE(decodersallreleased());
}

TEST(VorbisReader, ChainedStreamSwitchesRateAtTheLink)
{
    MixerOn m(1, 16, 8000);
    // The first link is long: libvorbisfile loses a first link shorter than its read chunk.
    std::vector<uint8_t> a = fixtures::oggvorbis(1, 8000, {tone(50000, 200, 8000)}, 11);
    // The serial differs from the first link's, as chained Ogg streams require, and the doubled
    // rate makes the switch visible in the output.
    std::vector<uint8_t> b = fixtures::oggvorbis(1, 16000, {tone(9000, 500, 16000)}, 22);
    std::vector<uint8_t> chain = a;
    chain.insert(chain.end(), b.begin(), b.end());
    std::vector<std::vector<int16_t>> ref = decodefile(chain);
    ASSERT_EQ(ref.size(), 2u);
    int h = MV_PlayVorbis((char *)chain.data(), (uint32_t)chain.size(), 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    // The first link at its own rate, then the second at twice the rate: every other sample.
    std::vector<int> expect(ref[0].begin(), ref[0].end());
    // 16000 Hz into an 8000 Hz mixer steps by two source samples per output frame and takes them
    // as they are, without interpolation.
    for (size_t i = 0; i < ref[1].size(); i += 2) expect.push_back(ref[1][i]);
    std::vector<int> out = m.render((int)(expect.size() / 256 + 2));
    expectthensilence(out, expect, 0);
}

TEST(VorbisReader, EmptyLoopedStreamEnds)
{
    MixerOn m(1, 16, 8000);
    // No channels of samples gives valid headers without audio. The stream is therefore accepted,
    // and only playback finds that there is nothing to loop over.
    std::vector<uint8_t> ogg = fixtures::oggvorbis(1, 8000, {});
    int h = MV_PlayLoopedVorbis((char *)ogg.data(), (uint32_t)ogg.size(), 0, 0, 0, 255, 255, 255, 1, 0);
    ASSERT_GT(h, 0);
    // One pump has to end the voice; rewinding an empty stream again and again would never fill
    // the buffer.
    capture::pump();
    EXPECT_EQ(MV_VoicePlaying(h), 0);
    EXPECT_TRUE(decodersallreleased());
}

TEST(VorbisReader, DamagedStreamsAreRefused)
{
    MixerOn m(1, 16, 8000);
    std::vector<uint8_t> ogg = fixtures::oggvorbis(1, 8000, {tone(2000, 300, 8000)});
    std::vector<std::pair<const char *, std::vector<uint8_t>>> cases;
    // Starts with the genuine Ogg page mark, so a check of the first four bytes alone would not
    // reject it.
    cases.push_back({"garbage", std::vector<uint8_t>{'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7}});
    // The first page, with the identification header, takes 58 bytes. At 60 the comment and setup
    // headers are missing, and decoding can't be set up without them.
    cases.push_back({"cut in the headers", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60)});
    cases.push_back({"empty", {}});
    for (auto &c : cases) {
        EXPECT_EQ(MV_PlayVorbis((char *)c.second.data(), (uint32_t)c.second.size(), 0, 255, 255, 255, 1, 0), MV_Error)
            << c.first;
        EXPECT_EQ(MV_ErrorCode, MV_InvalidVorbisFile) << c.first;
    }
    // Cut in the audio: plays what is there and ends.
    std::vector<uint8_t> cut(ogg.begin(), ogg.begin() + (long)ogg.size() * 2 / 3);
    int h = MV_PlayVorbis((char *)cut.data(), (uint32_t)cut.size(), 0, 255, 255, 255, 1, 0);
    // Either outcome is accepted, a refusal or a voice. A voice must be finished within 20
    // buffers, or 5120 frames, more than the 2000 that were encoded.
    if (h > 0) {
        m.render(20);
        EXPECT_EQ(MV_VoicePlaying(h), 0);
    }
    // Covers the refused files as well: a failed open must not leave a decoder attached to a
    // voice.
    EXPECT_TRUE(decodersallreleased());
}
