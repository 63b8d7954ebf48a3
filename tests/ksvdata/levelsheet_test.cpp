// The level sheet drawn from the generated group file: a cell per level with its plan and a real start view, the
// same picture every time, a PNG that decodes to it; the packer behind the review pictures; the sheet tool's
// command line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bytes.h"
#include "kplib.h"
#include "levelsheet.h"
#include "pngpack.h"

namespace {

// ---- The packer -------------------------------------------------------------------------------

std::vector<uint8_t> unpacked(const std::vector<uint8_t> &z, size_t size, int &status)
{
    std::vector<uint8_t> out(size + 1);
    uLongf n = (uLongf)out.size();
    status = uncompress(out.data(), &n, z.data(), (uLong)z.size());
    out.resize(n);
    return out;
}

TEST(PngPack, ZlibReadsBackEveryKindOfInput)
{
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    struct Case {
        const char *what;
        std::vector<uint8_t> data;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"one byte", {200}});
    cases.push_back({"a run longer than a match", std::vector<uint8_t>(5000, 7)});
    std::vector<uint8_t> noise(70000);
    for (uint8_t &b : noise) b = (uint8_t)(next() >> 24);
    cases.push_back({"noise", noise});
    // A block of noise seen again past the window's reach, and again within it.
    std::vector<uint8_t> far(noise.begin(), noise.begin() + 20000);
    far.resize(60000, 3);
    far.insert(far.end(), noise.begin(), noise.begin() + 20000);
    far.insert(far.end(), noise.begin() + 100, noise.begin() + 9000);
    cases.push_back({"repeats near and far", far});
    // Rows of a picture: steps of every length and distance a match can have.
    std::vector<uint8_t> rows;
    for (int r = 0; r < 300; r++)
        for (int x = 0; x < 517; x++) rows.push_back((uint8_t)((x / (1 + r % 13)) ^ (r / 7)));
    cases.push_back({"picture rows", rows});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> z = fixtures::zlibpack(c.data);
        int status = 0;
        const std::vector<uint8_t> back = unpacked(z, c.data.size(), status);
        EXPECT_EQ(status, Z_OK); // the checksum at the end included
        EXPECT_EQ(back, c.data);
    }
    // Repeats are found: a run packs to a few bytes, and noise grows by little.
    EXPECT_LT(fixtures::zlibpack(std::vector<uint8_t>(100000, 9)).size(), 1000u);
    EXPECT_LT(fixtures::zlibpack(noise).size(), noise.size() * 9 / 8 + 64);
}

TEST(PngPack, EndsWithTheAdlerChecksumOfTheData)
{
    // The checksum's own worked example: "Wikipedia" sums to 0x11E60398.
    const std::string w = "Wikipedia";
    const std::vector<uint8_t> z = fixtures::zlibpack(std::vector<uint8_t>(w.begin(), w.end()));
    ASSERT_GE(z.size(), 6u);
    EXPECT_EQ(z[0], 0x78);
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
    const std::vector<uint8_t> tail(z.end() - 4, z.end());
    EXPECT_EQ(tail, (std::vector<uint8_t>{0x11, 0xE6, 0x03, 0x98}));
}

// ---- The sheet ----------------------------------------------------------------------------------

class LevelSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string why;
        ASSERT_TRUE(fixtures::levelsheetopen(KSV_BINARY_DIR "/ksv.grp", why)) << why << " (the build writes the data set)";
        for (int n = 1; n <= fixtures::LEVELPLAN_LAST; n++) {
            fixtures::SheetLevel lv;
            lv.plan = fixtures::levelplan(n);
            if (lv.plan.mapname.empty()) continue;
            lv.number = n;
            lv.name = "Level " + std::to_string(n);
            levels().push_back(std::move(lv));
        }
        first() = fixtures::levelsheet(levels());
    }
    static std::vector<fixtures::SheetLevel> &levels()
    {
        static std::vector<fixtures::SheetLevel> l;
        return l;
    }
    static fixtures::LevelSheet &first()
    {
        static fixtures::LevelSheet s;
        return s;
    }
};

TEST_F(LevelSheetTest, EveryLevelHasACellWithItsPlanAndARealStartView)
{
    const fixtures::LevelSheet &s = first();
    ASSERT_FALSE(levels().empty());
    ASSERT_EQ(s.cells.size(), levels().size());
    EXPECT_EQ(s.px.size(), (size_t)s.w * s.h);
    const int planarea = 320 * 240;
    for (size_t i = 0; i < s.cells.size(); i++) {
        const fixtures::SheetCell &c = s.cells[i];
        SCOPED_TRACE("level " + std::to_string(c.number));
        EXPECT_EQ(c.number, levels()[i].number);
        EXPECT_TRUE(c.loaded);
        EXPECT_GT(c.sectors, 0);
        // The plan fills a good part of its box: a room kept far off does not shrink the level to a speck.
        EXPECT_GT(c.planpixels, planarea / 8);
        // A view of the level, not a blank or a single wall colour.
        EXPECT_GE(c.viewcolours, 16);
        // The cells lie in the sheet, apart.
        EXPECT_GE(c.x, 0);
        EXPECT_LE(c.x + 644, s.w);
        EXPECT_LE(c.y + 256, s.h);
        for (size_t j = 0; j < i; j++) EXPECT_FALSE(s.cells[j].x == c.x && s.cells[j].y == c.y);
    }
    // Every single-player level has its secrets counted from its map.
    for (const fixtures::SheetCell &c : s.cells)
        if (c.number <= 22) {
            EXPECT_GE(c.secrets, 1) << "level " << c.number;
        }
}

TEST_F(LevelSheetTest, DrawsTheSamePictureEveryTime)
{
    const fixtures::LevelSheet again = fixtures::levelsheet(levels());
    EXPECT_EQ(again.w, first().w);
    EXPECT_EQ(again.h, first().h);
    EXPECT_TRUE(again.px == first().px);
    EXPECT_TRUE(fixtures::levelsheetpng(again) == fixtures::levelsheetpng(first()));
}

TEST_F(LevelSheetTest, ALevelWithoutItsMapKeepsItsCellEmpty)
{
    std::vector<fixtures::SheetLevel> two(2);
    two[0].number = 40;
    two[0].name = "Nowhere";
    two[0].plan.mapname = "nosuch.map";
    two[1] = levels().front();
    const fixtures::LevelSheet s = fixtures::levelsheet(two);
    ASSERT_EQ(s.cells.size(), 2u);
    EXPECT_FALSE(s.cells[0].loaded);
    EXPECT_EQ(s.cells[0].planpixels, 0);
    EXPECT_EQ(s.cells[0].viewcolours, 0);
    // The next level is drawn as it is on the whole sheet.
    EXPECT_TRUE(s.cells[1].loaded);
    EXPECT_EQ(s.cells[1].planpixels, first().cells[0].planpixels);
    EXPECT_EQ(s.cells[1].viewcolours, first().cells[0].viewcolours);
}

TEST_F(LevelSheetTest, ThePngDecodesToTheSheet)
{
    const fixtures::LevelSheet &s = first();
    for (int factor : {1, 3}) {
        SCOPED_TRACE("factor " + std::to_string(factor));
        const fixtures::LevelSheet p = fixtures::shrunk(s, factor);
        EXPECT_EQ(p.w, s.w / factor);
        EXPECT_EQ(p.h, s.h / factor);
        const std::vector<uint8_t> png = fixtures::levelsheetpng(p);
        int32_t w = 0, h = 0;
        kpgetdim((const char *)png.data(), (int32_t)png.size(), &w, &h);
        ASSERT_EQ(w, p.w);
        ASSERT_EQ(h, p.h);
        std::vector<uint32_t> argb((size_t)w * h);
        ASSERT_EQ(kprender((const char *)png.data(), (int32_t)png.size(), (intptr_t)argb.data(), w * 4, w, h, 0, 0), 0);
        int64_t wrong = 0;
        for (size_t i = 0; i < argb.size(); i++) {
            const uint8_t c = p.px[i];
            auto c8 = [](uint8_t v) { return (uint32_t)((v << 2) | (v >> 4)); };
            const uint32_t want = c8(p.palette[c * 3]) << 16 | c8(p.palette[c * 3 + 1]) << 8 | c8(p.palette[c * 3 + 2]);
            wrong += (argb[i] & 0xFFFFFF) != want;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(LevelSheetTest, ShrinkingKeepsEvenAreasTheirColour)
{
    // Plan backgrounds are one colour through and through: the shrunk sheet shows the same colour there.
    const fixtures::LevelSheet &s = first();
    const fixtures::LevelSheet p = fixtures::shrunk(s, 3);
    const fixtures::SheetCell &c = s.cells.front();
    const uint8_t back = s.px[(size_t)(c.y + 16 + 1) * s.w + c.x + 1];
    const uint8_t small = p.px[(size_t)((c.y + 16 + 3) / 3) * p.w + (c.x + 3) / 3];
    for (int k = 0; k < 3; k++) EXPECT_EQ(p.palette[small * 3 + k], s.palette[back * 3 + k]);
    ASSERT_EQ(p.cells.size(), s.cells.size());
    EXPECT_EQ(p.cells[1].x, s.cells[1].x / 3);
}

// ---- The sheet tool -----------------------------------------------------------------------------

struct Ran {
    int status = -1;
    std::string out;
};

Ran ksvsheet(const fixtures::TempDir &dir, const std::string &args)
{
    const std::string cmd = "cd " + dir.path() + " && " KSV_BINARY_DIR "/ksvsheet " + args + " 2>&1";
    Ran r;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(KsvsheetCommandLine, HelpBadArgumentsAndAMissingGroupWriteNothing)
{
    struct Case {
        const char *args;
        int status;
        const char *said;
        const char *file; // what a tool that took an option or a missing group for a path would have written
    } cases[] = {
        {"--help", 0, "usage: ksvsheet <data.grp>", "--help"},
        {"-x", 2, "usage: ksvsheet <data.grp>", "-x"},
        {"", 2, "usage: ksvsheet <data.grp>", nullptr},
        {"a.grp -small.png", 2, "usage: ksvsheet <data.grp>", "-small.png"},
        {"a.grp b.png c.png", 2, "usage: ksvsheet <data.grp>", "b.png"},
        {"missing.grp small.png", 1, "ksvsheet: cannot open missing.grp", "missing-levels.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        fixtures::TempDir dir;
        const Ran r = ksvsheet(dir, c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        if (c.file) {
            EXPECT_FALSE(exists(dir.file(c.file)));
        }
        EXPECT_FALSE(exists(dir.file("small.png")));
    }
}

TEST(KsvsheetCommandLine, WritesTheSheetBesideTheGroupAndTheSmallCopyWhereAsked)
{
    fixtures::TempDir dir;
    ASSERT_EQ(symlink(KSV_BINARY_DIR "/ksv.grp", dir.file("data.grp").c_str()), 0);
    const Ran r = ksvsheet(dir, "data.grp small.png");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<uint8_t> big = fixtures::readfile(dir.file("data-levels.png"));
    const std::vector<uint8_t> small = fixtures::readfile(dir.file("small.png"));
    int32_t bw = 0, bh = 0, sw = 0, sh = 0;
    kpgetdim((const char *)big.data(), (int32_t)big.size(), &bw, &bh);
    kpgetdim((const char *)small.data(), (int32_t)small.size(), &sw, &sh);
    EXPECT_GT(bw, 0);
    EXPECT_EQ(sw, bw / 3);
    EXPECT_EQ(sh, bh / 3);
    EXPECT_FALSE(exists(dir.file("data-levels.png.tmp")));
}

} // namespace
