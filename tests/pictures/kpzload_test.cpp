// kpzload: whole files from disk and from archive members, decoded into a buffer of their own.
#include <cstdlib>

#include "bytereader.h"
#include "bytes.h"
#include "kzip.h"
#include "pictest.h"
#include "samples.h"
#include "zipwriter.h"

using namespace pictest;
using namespace fixtures;

// Checks that kpzload returns the same pixels as decoding the bytes from memory, for files on disk
// and for members of a zip archive, and that a failed load reports -1 and no buffer. One pass over
// the samples writes each to disk and adds it to the archive; the archive is then written out,
// registered, and read in a second pass. This helper copies a returned buffer into a Picture,
// stepping rows by the byte stride, and the tests release the buffer with free.
static Picture loaded(intptr_t pic, int32_t bpl, int32_t w, int32_t h)
{
    Picture p(w, h);
    const uint8_t *b = (const uint8_t *)pic;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t *q = b + (size_t)y * bpl + x * 4;
            p.at(x, y) = rdu32(q);
        }
    return p;
}

TEST(Kpzload, FromDiskAndFromArchiveMembers)
{
    TempDir dir;
    ZipWriter zip;
    for (const Sample &s : samplefiles()) {
        SCOPED_TRACE(s.name);
        int rc;
        Picture want = decode(s.data, &rc);
        ASSERT_EQ(rc, 0);
        std::string name = s.name;
        for (char &c : name)
            if (c == ' ') c = '_';
        ASSERT_TRUE(writefile(dir.file(name), s.data));
        zip.add("pics/" + name, s.data);

        intptr_t pic = 0;
        int32_t bpl = 0, w = 0, h = 0;
        ASSERT_EQ(kpzload(dir.file(name).c_str(), &pic, &bpl, &w, &h), 0);
        ASSERT_NE(pic, 0);
        EXPECT_EQ(bpl, w * 4);
        EXPECT_TRUE(samepicture(loaded(pic, bpl, w, h), want));
        free((void *)pic);
    }
    ASSERT_TRUE(zip.write(dir.file("pics.zip")));
    ASSERT_EQ(kzaddstack(dir.file("pics.zip").c_str()), 0);
    for (const Sample &s : samplefiles()) {
        SCOPED_TRACE(s.name);
        int rc;
        Picture want = decode(s.data, &rc);
        std::string name = s.name;
        // The same renaming as in the first pass, since the member was stored under the changed
        // name.
        for (char &c : name)
            if (c == ' ') c = '_';
        intptr_t pic = 0;
        int32_t bpl = 0, w = 0, h = 0;
        // The member was added as "pics/" plus the name; the leading bar appears only in the name
        // passed to kpzload.
        ASSERT_EQ(kpzload(("|pics/" + name).c_str(), &pic, &bpl, &w, &h), 0);
        EXPECT_TRUE(samepicture(loaded(pic, bpl, w, h), want));
        free((void *)pic);
    }
    // Called after the last archive load and while the temporary directory still exists.
    kzuninit();
}

TEST(Kpzload, FailuresLeaveNoPixels)
{
    TempDir dir;
    std::vector<uint8_t> cut = samplefiles()[0].data;  // a PNG cut in its image data
    cut.resize(cut.size() / 2);
    std::vector<uint8_t> junk(100, 0x42);
    ASSERT_TRUE(writefile(dir.file("cut.png"), cut));
    ASSERT_TRUE(writefile(dir.file("junk.bin"), junk));
    ASSERT_TRUE(writefile(dir.file("empty.png"), {}));
    for (const char *name : {"cut.png", "junk.bin", "empty.png", "missing.png"}) {
        // Starting from 1 shows that kpzload itself sets the pointer to 0 on failure; a variable
        // left untouched would fail the check.
        intptr_t pic = 1;
        int32_t bpl = 1, w = 1, h = 1;
        EXPECT_EQ(kpzload(dir.file(name).c_str(), &pic, &bpl, &w, &h), -1) << name;
        EXPECT_EQ(pic, 0) << name;
    }
}
