// Screenshots: TGA and PCX files read back against the frame and palette, numbering, no overwrite.
#include "screen2d.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "bytereader.h"
#include "bytes.h"

namespace {

bool exists(const std::string &p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// PCX run-length decoding of one line of n bytes starting at pos; pos moves past it.
std::vector<uint8_t> pcxdecode(const std::vector<uint8_t> &d, size_t &pos, size_t n)
{
    std::vector<uint8_t> line;
    while (line.size() < n && pos < d.size()) {
        uint8_t b = d[pos++];
        // Two set top bits mark a run: the low six bits are the count, up to 63, and the next byte
        // is the value. A pixel of 0xC0 or more can therefore only be stored as a run, so 0xC5
        // alone becomes 0xC1 0xC5.
        if ((b & 0xC0) == 0xC0) {
            const int cnt = b & 0x3F;
            // at() throws when the file ends after a count byte, so a truncated file fails the
            // test instead of being read past its end.
            const uint8_t v = d.at(pos++);
            line.insert(line.end(), cnt, v);
        } else {
            line.push_back(b);
        }
    }
    return line;
}

// Each test starts with a known palette and a painted frame, so the bytes of a capture can be
// computed instead of compared with a stored file.
class Screenshot : public Screen2D {
protected:
    fixtures::TempDir dir;
    void SetUp() override
    {
        Screen2D::SetUp();
        // The counter is global and picks the number in the file name; the tests that expect
        // ksvcp0000 rely on this reset.
        capturecount = 0;
        // The three channels run differently, so swapped channels show up: entry 10 is red 10,
        // green 245, blue 30.
        for (int i = 0; i < 256; i++)
            curpalettefaded[i] = palette_t{(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i * 3), 0};
        paint();
    }
    void TearDown() override
    {
        // Some tests change these globals, so they are put back before the base class tears down.
        captureformat = 0;
        qsetmode = 200;
        Screen2D::TearDown();
    }
    // Neighbours differ by 3 across and 5 down, modulo 256, so a picture shifted by one column or
    // row does not match.
    uint8_t pattern(int32_t x, int32_t y) const { return (uint8_t)((x * 3 + y * 5) & 255); }
    void paint()
    {
        for (int32_t y = 0; y < ydim; y++)
            for (int32_t x = 0; x < xdim; x++) setpx(x, y, pattern(x, y));
    }
    // The four x's give way to the capture number and the extension to the format's own, which is
    // why the TGA tests use this name too.
    std::string pat() const { return dir.file("ksvcpxxxx.pcx"); }
};

TEST_F(Screenshot, TgaReadsBackAsFrameAndPalette)
{
    ASSERT_EQ(screencapture_tga(pat().c_str(), 0), 0);
    const auto d = fixtures::readfile(dir.file("ksvcp0000.tga"));
    // An 18-byte header, 256 palette entries of 3 bytes and one uncompressed byte per pixel; a
    // 320x200 frame would give 64786 bytes.
    ASSERT_EQ(d.size(), 18u + 768u + (size_t)xdim * ydim);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], 1);
    EXPECT_EQ(d[2], 1);
    EXPECT_EQ(rdu16(&d[3]), 0u);
    EXPECT_EQ(rdu16(&d[5]), 256u);
    EXPECT_EQ(d[7], 24);
    EXPECT_EQ(rdu16(&d[12]), (uint32_t)xdim);
    EXPECT_EQ(rdu16(&d[14]), (uint32_t)ydim);
    EXPECT_EQ(d[16], 8);
    EXPECT_EQ(d[17], 0);
    for (int i = 0; i < 256; i++) {
        // Colours are stored blue first: entry 10 starts at byte 48 and reads 30, 245, 10.
        ASSERT_EQ(d[18 + i * 3], curpalettefaded[i].b);
        ASSERT_EQ(d[18 + i * 3 + 1], curpalettefaded[i].g);
        ASSERT_EQ(d[18 + i * 3 + 2], curpalettefaded[i].r);
    }
    // Bottom row first.
    for (int32_t row = 0; row < ydim; row++)
        for (int32_t x = 0; x < xdim; x++)
            ASSERT_EQ(d[18 + 768 + (size_t)row * xdim + x], pattern(x, ydim - 1 - row)) << x << "," << row;
    EXPECT_EQ(capturecount, 1);
}

TEST_F(Screenshot, PcxReadsBackAsFrameAndPalette)
{
    ASSERT_EQ(screencapture_pcx(pat().c_str(), 0), 0);
    const auto d = fixtures::readfile(dir.file("ksvcp0000.pcx"));
    // Checked before the header is indexed: 128 header bytes and a 769-byte palette block have to
    // be there besides the picture.
    ASSERT_GT(d.size(), 128u + 769u);
    EXPECT_EQ(d[0], 10);
    EXPECT_EQ(d[1], 5);
    EXPECT_EQ(d[2], 1);
    EXPECT_EQ(d[3], 8);
    // The header holds the last column and row, not the size, so a width of 320 is stored as 319.
    EXPECT_EQ(rdu16(&d[8]), (uint32_t)(xdim - 1));
    EXPECT_EQ(rdu16(&d[10]), (uint32_t)(ydim - 1));
    EXPECT_EQ(rdu16(&d[12]), 72u);
    EXPECT_EQ(rdu16(&d[14]), 72u);
    EXPECT_EQ(d[65], 1);
    EXPECT_EQ(rdu16(&d[66]), (uint32_t)xdim);
    EXPECT_EQ(rdu16(&d[68]), 1u);
    size_t pos = 128;
    for (int32_t y = 0; y < ydim; y++) {
        const auto line = pcxdecode(d, pos, (size_t)xdim);
        ASSERT_EQ(line.size(), (size_t)xdim);
        for (int32_t x = 0; x < xdim; x++) ASSERT_EQ(line[x], pattern(x, y)) << x << "," << y;
    }
    // pos has moved through every coded row, so what remains must be exactly the marker byte 12
    // and 768 palette bytes, this time red first.
    ASSERT_EQ(d.size(), pos + 769);
    EXPECT_EQ(d[pos], 12);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(d[pos + 1 + i * 3], curpalettefaded[i].r);
        ASSERT_EQ(d[pos + 2 + i * 3], curpalettefaded[i].g);
        ASSERT_EQ(d[pos + 3 + i * 3], curpalettefaded[i].b);
    }
}

TEST_F(Screenshot, OddWidthPadsAndRunsAreCoded)
{
    // A 641x20 picture out of a larger buffer.
    mode(800, 600);
    xdim = 641;
    ydim = 20;
    paint();
    // 100 equal pixels exceed the 63 a run can hold, so they split into 0xFF (63) and 0xE5 (37).
    // The single 0xC5 needs a run of one, while 0x22 is stored as it is.
    for (int32_t x = 0; x < 100; x++) setpx(x, 0, 0x21);
    setpx(100, 0, 0xC5);
    setpx(101, 0, 0x22);
    ASSERT_EQ(screencapture_pcx(pat().c_str(), 0), 0);
    const auto d = fixtures::readfile(dir.file("ksvcp0000.pcx"));
    EXPECT_EQ(rdu16(&d[66]), 642u);
    const std::vector<uint8_t> head(d.begin() + 128, d.begin() + 128 + 7);
    EXPECT_EQ(head, (std::vector<uint8_t>{0xFF, 0x21, 0xE5, 0x21, 0xC1, 0xC5, 0x22}));
    size_t pos = 128;
    for (int32_t y = 0; y < ydim; y++) {
        const auto line = pcxdecode(d, pos, 642);
        ASSERT_EQ(line.size(), 642u);
        // Column 641 is the padding byte that makes the line length even; column 640 is the last
        // real pixel.
        EXPECT_EQ(line[641], 0);
        EXPECT_EQ(line[640], pattern(640, y));
    }
    EXPECT_EQ(d[pos], 12);
}

TEST_F(Screenshot, InverseOnlyOutsideThe3DMode)
{
    ASSERT_EQ(screencapture_tga(pat().c_str(), 1), 0);
    qsetmode = 0;
    ASSERT_EQ(screencapture_tga(pat().c_str(), 1), 0);
    const auto a = fixtures::readfile(dir.file("ksvcp0000.tga"));
    const auto b = fixtures::readfile(dir.file("ksvcp0001.tga"));
    ASSERT_EQ(a.size(), b.size());
    const size_t px0 = 18 + 768;
    EXPECT_EQ(a[px0 + 7], pattern(7, ydim - 1));
    // Inverting flips the low four bits only: with 200 rows the pattern here is 248 and the
    // inverted pixel 247. Rows are stored bottom first, hence ydim - 1.
    EXPECT_EQ(b[px0 + 7], pattern(7, ydim - 1) ^ 15);
    EXPECT_EQ(b[18], a[18]);  // the palette is not inverted
}

TEST_F(Screenshot, ExistingFilesAreSkippedNotOverwritten)
{
    const std::vector<uint8_t> keep = {'k', 'e', 'e', 'p'};
    ASSERT_TRUE(fixtures::writefile(dir.file("ksvcp0000.pcx"), keep));
    ASSERT_TRUE(fixtures::writefile(dir.file("ksvcp0001.pcx"), keep));
    captureformat = 1;
    ASSERT_EQ(screencapture(pat().c_str(), 0), 0);
    EXPECT_TRUE(exists(dir.file("ksvcp0002.pcx")));
    EXPECT_EQ(fixtures::readfile(dir.file("ksvcp0000.pcx")), keep);
    EXPECT_EQ(fixtures::readfile(dir.file("ksvcp0001.pcx")), keep);
    // The counter ends one past the number used, so the TGA capture below goes on at 0003.
    EXPECT_EQ(capturecount, 3);
    // The pattern's extension is replaced by the format's.
    captureformat = 0;
    ASSERT_EQ(screencapture(pat().c_str(), 0), 0);
    EXPECT_TRUE(exists(dir.file("ksvcp0003.tga")));
    EXPECT_FALSE(exists(dir.file("ksvcp0003.pcx")));
}

// Every file created in the folder while the capture runs, by name: the picture's own temporary file,
// the finished capture, and one temporary file more for each taken number it wrote before asking.
TEST_F(Screenshot, TakenNumbersAreAskedAboutNotWrittenTo)
{
    for (const char *n : {"ksvcp0000.pcx", "ksvcp0001.pcx", "ksvcp0002.pcx"})
        ASSERT_TRUE(fixtures::writefile(dir.file(n), {1}));
    // Non-blocking, so that the read loop below ends once the queue is empty instead of waiting
    // for more events.
    const int fd = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(fd, 0);
    // The watch starts after the three files are planted, so their creation is not counted.
    ASSERT_GE(inotify_add_watch(fd, dir.path().c_str(), IN_CREATE), 0);
    captureformat = 1;
    ASSERT_EQ(screencapture(pat().c_str(), 0), 0);
    std::multiset<std::string> created;
    alignas(inotify_event) char buf[8192];
    for (ssize_t got; (got = read(fd, buf, sizeof(buf))) > 0;)
        for (char *p = buf; p < buf + got;) {
            const inotify_event *ev = (const inotify_event *)p;
            if (ev->len) created.insert(ev->name);
            // Events vary in length: each header is followed by len bytes of name, padding
            // included.
            p += sizeof(inotify_event) + ev->len;
        }
    close(fd);
    EXPECT_EQ(created.count("ksvcp0003.pcx"), 1u);
    EXPECT_EQ(created.size(), 2u) << "one temporary file, then the capture itself";
    EXPECT_EQ(capturecount, 4);
}

TEST_F(Screenshot, FailuresAreReportedAndLeaveNoFile)
{
    // The last four-digit number is taken, so the capture has to fail rather than wrap round or
    // overwrite.
    capturecount = 9999;
    ASSERT_TRUE(fixtures::writefile(dir.file("ksvcp9999.tga"), {1}));
    EXPECT_EQ(screencapture_tga(pat().c_str(), 0), -1);
    EXPECT_EQ(screencapture_pcx(dir.file("ab.pcx").c_str(), 0), -1);  // no room for the number
    EXPECT_EQ(screencapture_pcx(dir.file("shotxxxx.p").c_str(), 0), -1);  // extension too short
    EXPECT_EQ(screencapture_pcx(nullptr, 0), -1);
    // Back to a free number, so the failures below come from the missing folder and the oversized
    // frame.
    capturecount = 0;
    EXPECT_EQ(screencapture_pcx(dir.file("missing/ksvcpxxxx.pcx").c_str(), 0), -1);
    EXPECT_FALSE(exists(dir.file("shot0000.pcx")));
    // The frame is larger than the buffer: the capture fails and removes the file it created.
    xdim = xres + 1;
    EXPECT_EQ(screencapture_pcx(pat().c_str(), 0), -1);
    EXPECT_FALSE(exists(dir.file("ksvcp0000.pcx")));
    // A failed capture uses up no number.
    EXPECT_EQ(capturecount, 0);
}

}  // namespace
