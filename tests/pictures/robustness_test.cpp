// Every decoder: clipping at the frame's edges, size limits, truncated and damaged files.
#include "jpegref.h"
#include "pictest.h"
#include "samples.h"

using namespace pictest;
using namespace fixtures;

// Each test walks the shared list from samplefiles() or builds junk bytes, then hands the data to
// decode, render or kpgetdim and checks the status: 0 for a drawn picture, -1 for a refused file.
// The later tests alter the bytes or the drawing position first. They draw into a Frame filled
// with a known value, so pixels that should stay untouched, and the border around the frame, can
// be checked afterwards. kpgetdim reports a refusal differently, by setting both sides to 0.
TEST(Pictures, SamplesDecode)
{
    for (const Sample &s : samplefiles()) {
        SCOPED_TRACE(s.name);
        int rc;
        Picture p = decode(s.data, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_GT(p.w, 0);
    }
}

TEST(Pictures, ClippingAtNegativeAndFarOffsets)
{
    for (const Sample &s : samplefiles()) {
        SCOPED_TRACE(s.name);
        int rc;
        Picture full = decode(s.data, &rc);
        ASSERT_EQ(rc, 0);
        const uint32_t fill = 0x5A5A5A5Au;
        // Where the picture's top left corner lands in a frame of the picture's own size. The
        // first three cut it at the left or top and {4, 3} at the right and bottom. The last four
        // move it wholly outside, which must still return 0 and leave the frame as filled.
        struct Off {
            int x, y;
        } offs[] = {{-3, -2}, {-10, 0}, {0, -7}, {4, 3}, {-full.w, 0}, {0, -full.h}, {full.w, 0}, {0, full.h}};
        for (const Off &o : offs) {
            SCOPED_TRACE(testing::Message() << "offset " << o.x << "," << o.y);
            Frame f(full.w, full.h, fill);
            EXPECT_EQ(render(s.data, f, o.x, o.y), 0);
            EXPECT_TRUE(f.borderintact(fill));
            Picture want(full.w, full.h, fill);
            for (int y = 0; y < full.h; y++)
                for (int x = 0; x < full.w; x++) {
                    // Maps a frame pixel back to the picture: at offset -3,-2 frame pixel (0, 0)
                    // shows picture pixel (3, 2). Where no picture pixel lands, the fill value
                    // stays.
                    int sx = x - o.x, sy = y - o.y;
                    if (sx >= 0 && sy >= 0 && sx < full.w && sy < full.h) want.at(x, y) = full.at(sx, sy);
                }
            EXPECT_TRUE(samepicture(f.picture(), want));
        }
    }
}

TEST(Pictures, UnrecognisedAndShortData)
{
    std::vector<uint8_t> junk(64, 0x55);
    // Starting from 7 shows that the zeros below were written by the call and were not there
    // before.
    int32_t w = 7, h = 7;
    kpgetdim((const char *)junk.data(), (int32_t)junk.size(), &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    Frame f(8, 8);
    EXPECT_EQ(render(junk, f), -1);
    EXPECT_EQ(render({}, f), -1);

    // 0x89 'P' promises a PNG: a wrong rest of the signature is refused, not tried as another format.
    std::vector<uint8_t> notpng = {0x89, 'P', 'N', 'X', 0x0D, 0x0A, 0x1A, 0x0A};
    notpng.resize(64, 0);
    EXPECT_EQ(render(notpng, f), -1);

    // Fewer than 16 bytes: no size.
    for (const Sample &s : samplefiles()) {
        w = h = 7;
        kpgetdim((const char *)s.data.data(), 15, &w, &h);
        EXPECT_EQ(w, 0) << s.name;
        EXPECT_EQ(h, 0) << s.name;
    }
}

TEST(Pictures, SidesAboveTheLimitAreRefusedBeforeAllocating)
{
    for (const Sample &s : samplefiles()) {
        // A negative offset means there is no width field to patch, and indexing with it would
        // write outside the file.
        if (s.widthat < 0) continue;
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> f = s.data;
        // 20000 in the width field, in the field's own byte order and size.
        uint32_t v = 20000;
        // 20000 is 0x4E20. In a 2-byte big-endian field, i = 0 writes 0x20 to the second byte and
        // i = 1 writes 0x4E to the first; little-endian fields take the bytes the other way round.
        // In 4-byte fields the upper two become 0.
        for (int i = 0; i < s.widthsize; i++)
            f[s.widthat + (s.bigendian ? s.widthsize - 1 - i : i)] = (uint8_t)(v >> (8 * i));
        int32_t w = 7, h = 7;
        kpgetdim((const char *)f.data(), (int32_t)f.size(), &w, &h);
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        Frame fr(8, 8);
        EXPECT_EQ(render(f, fr), -1);
        EXPECT_TRUE(fr.borderintact());
    }
}

// A cut file is refused, or (cut only after the picture's data) decodes completely.
TEST(Pictures, TruncatedFilesAreRefusedOrComplete)
{
    const uint32_t fill = 0x5A5A5A5Au;
    for (const Sample &s : samplefiles()) {
        SCOPED_TRACE(s.name);
        int rc;
        Picture full = decode(s.data, &rc, fill);
        ASSERT_EQ(rc, 0);
        // Cutting at every length decodes the file once per byte, so files above 3000 bytes are
        // cut at every seventh length instead. The full length is never reached.
        size_t step = s.data.size() > 3000 ? 7 : 1;
        for (size_t len = 0; len < s.data.size(); len += step) {
            if (s.othercut && len == s.othercut) continue;
            std::vector<uint8_t> cut(s.data.begin(), s.data.begin() + len);
            Frame f(full.w, full.h, fill);
            int r = render(cut, f);
            ASSERT_TRUE(f.borderintact(fill)) << len;
            if (r == 0) {
                ASSERT_TRUE(samepicture(f.picture(), full)) << "cut at " << len << " of " << s.data.size();
            } else {
                ASSERT_EQ(r, -1) << len;
            }
        }
    }
}

TEST(Pictures, DamagedFilesNeverWriteOutsideTheFrame)
{
    const uint32_t fill = 0x5A5A5A5Au;
    for (const Sample &s : samplefiles()) {
        SCOPED_TRACE(s.name);
        // Seeded anew for each sample, so the sequence for one sample does not depend on those
        // before it, and a failing round can be repeated.
        Lcg r(7);
        for (int round = 0; round < 400; round++) {
            // Each round damages a fresh copy, so damage does not add up: 1 to 4 bytes are
            // replaced at random places.
            std::vector<uint8_t> f = s.data;
            int flips = 1 + (int)(r.next() % 4);
            for (int i = 0; i < flips; i++) f[r.next() % f.size()] = (uint8_t)r.next();
            Frame fr(24, 20, fill);
            // Offsets from -4 to 4 on both axes, so damaged pictures also meet the clipping code.
            int x = (int)(r.next() % 9) - 4, y = (int)(r.next() % 9) - 4;
            int rc = render(f, fr, x, y);
            ASSERT_TRUE(rc == 0 || rc == -1);
            ASSERT_TRUE(fr.borderintact(fill)) << "round " << round;
            int32_t w, h;
            kpgetdim((const char *)f.data(), (int32_t)f.size(), &w, &h);
            // Even for a damaged header the size is either refused as 0 x 0 or has both sides
            // within 1 to KPMAXSIDE; one zero side alone is a failure.
            ASSERT_TRUE((w == 0 && h == 0) || (w > 0 && h > 0 && w <= KPMAXSIDE && h <= KPMAXSIDE));
        }
    }
}
