// Files written by ImageMagick (an encoder independent of the fixture writers) against ImageMagick's own
// decode of the same files.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bytes.h"
#include "pictest.h"

using namespace pictest;
using namespace fixtures;

// Encodes one generated picture with ImageMagick's convert into each format variant of a table,
// and holds the decoder under test against convert's own decode of the same file. Each table row
// becomes one parameterised test: it writes the source PPM into a temporary directory, has convert
// encode it, then has convert unpack the result to raw RGBA bytes. The largest difference in a
// channel must stay within the row's tolerance. Commands pass through the shell, so option strings
// carry their own quoting, and only exit status 0 counts as success.
static bool run(const std::string &cmd)
{
    return std::system((cmd + " 2>/dev/null").c_str()) == 0;
}

// A 45 x 29 picture with ramps, edges and noise, written as a binary PPM for convert to read.
static std::vector<uint8_t> sourceppm()
{
    const int w = 45, h = 29;
    std::string head = "P6\n45 29\n255\n";
    std::vector<uint8_t> f(head.begin(), head.end());
    Lcg r(3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t n = r.next() % 32;
            // No channel wraps: red reaches at most 44 * 5 + 31 = 251, green 28 * 8 = 224 and blue
            // 200 + 31 = 231.
            f.push_back((uint8_t)(x * 5 + n));
            f.push_back((uint8_t)(y * 8));
            f.push_back((uint8_t)(((x / 5 + y / 4) & 1) ? 200 + n : 20 + n));
        }
    return f;
}

struct MagickCase {
    const char *file, *options;
    int tolerance;  // per channel
};

static const MagickCase magickcases[] = {
    {"a.gif", "", 0},
    {"b.gif", "-interlace GIF", 0},
    {"a.png", "", 0},
    {"b.png", "-interlace PNG", 0},
    {"c.png", "-colors 60 PNG8:", 0},
    {"d.png", "-type Grayscale", 0},
    {"e.png", "-type Bilevel", 0},
    {"f.png", "-alpha set -channel A -fx 'i/w' +channel", 0},
    {"a.bmp", "BMP3:", 0},
    {"b.bmp", "-type Palette -compress None", 0},
    {"c.bmp", "-colors 16 -type Palette -compress None", 0},
    {"d.bmp", "-alpha set -define bmp:format=bmp4", 0},
    {"a.tga", "", 0},
    {"b.tga", "-compress RLE", 0},
    {"c.tga", "-colors 30 -type Palette", 0},
    {"a.pcx", "", 0},
    {"b.pcx", "-type Palette", 0},
    {"a.dds", "-alpha set -define dds:compression=none", 0},
    {"a.jpg", "-quality 85", 2},
    {"b.jpg", "-quality 85 -interlace JPEG", 2},
    {"c.jpg", "-quality 85 -type Grayscale", 2},
    {"d.jpg", "-quality 85 -sampling-factor 1x1", 2},
};

class ImageMagick : public testing::TestWithParam<MagickCase> {};

TEST_P(ImageMagick, FilesOfAnotherEncoderMatchItsDecode)
{
    const MagickCase &c = GetParam();
    ASSERT_TRUE(run("convert -version >/dev/null")) << "ImageMagick's convert is needed (scripts/setup.sh)";
    TempDir dir;
    ASSERT_TRUE(writefile(dir.file("src.ppm"), sourceppm()));
    std::string opts = c.options, out = dir.file(c.file);
    // A trailing "FORMAT:" prefix belongs to the output name.
    std::string prefix;
    // "-colors 60 PNG8:" splits into options "-colors 60" and prefix "PNG8:"; "BMP3:" has no
    // space, so it is all prefix and the options become empty.
    if (!opts.empty() && opts.back() == ':') {
        size_t sp = opts.rfind(' ');
        prefix = sp == std::string::npos ? opts : opts.substr(sp + 1);
        opts = sp == std::string::npos ? "" : opts.substr(0, sp);
    }
    ASSERT_TRUE(run("convert " + dir.file("src.ppm") + " " + opts + " " + prefix + out));
    // Chroma repeated and the float transform, as the decoder here does; TGA rows put upright.
    std::string jpegdefs = "-define jpeg:fancy-upsampling=off -define jpeg:dct-method=float ";
    ASSERT_TRUE(run("convert " + jpegdefs + out + " -auto-orient -alpha set -depth 8 RGBA:" + out + ".rgba"));
    std::vector<uint8_t> file = readfile(out), rgba = readfile(out + ".rgba");
    int rc;
    Picture got = decode(file, &rc);
    ASSERT_EQ(rc, 0);
    // Raw RGBA has four bytes per pixel and no header, so this check also keeps the indexing below
    // inside the buffer.
    ASSERT_EQ(rgba.size(), got.px.size() * 4);
    int worst = 0;
    for (size_t i = 0; i < got.px.size(); i++) {
        uint32_t g = got.px[i];
        const uint8_t *q = &rgba[i * 4];
        // The decoder packs alpha, red, green and blue from the top byte down, while the raw file
        // stores red first and alpha last.
        int d[4] = {(int)((g >> 16) & 255) - q[0], (int)((g >> 8) & 255) - q[1], (int)(g & 255) - q[2],
                    (int)(g >> 24) - q[3]};
        for (int k = 0; k < 4; k++) worst = std::max(worst, std::abs(d[k]));
    }
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Files, ImageMagick, testing::ValuesIn(magickcases),
                         [](const testing::TestParamInfo<MagickCase> &i) {
                             std::string n = i.param.file;
                             // GoogleTest allows no dot in a parameter name, so "a.png" is turned
                             // into "png_a".
                             return n.substr(n.size() - 3) + "_" + n.substr(0, 1);
                         });
