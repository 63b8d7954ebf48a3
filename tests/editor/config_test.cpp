// The configuration file "vorlen.cfg": reading its keys, the settings' bounds, and the file written back.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "bytes.h"
#include "editor.h"
#include "engine.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Loads and writes small configuration files in a temporary folder and compares the editor's
// global settings with what each file should give. The fixture puts the settings back to their
// start values before each test and keeps one reference file, written from those values, as the
// template for later output. The table test takes each case through load, compare, write, reset
// and reload, so reading and writing check each other. The remaining tests cover a missing file,
// single values read by readconfig, and a write that fails.
std::string slurp(const std::string &path)
{
    auto b = fixtures::readfile(path);
    return std::string(b.begin(), b.end());
}

// Blank lines stay as empty strings, but the newline ending the last line adds none: "a = 1\n\n"
// gives "a = 1" and "". Line counts and indexes in the tests rely on this.
std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l)) out.push_back(l);
    return out;
}

class EditorConfig : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    // The order matters: building the reference resets the settings, so it is done here, before a
    // test has changed anything. Built first inside checktemplate, it would wipe the loaded
    // settings that the table test still reads afterwards.
    void SetUp() override
    {
        reference();
        resetsetup();
    }
    // Loads a file of the given text; loadsetup's result.
    int32_t load(const std::string &text)
    {
        const std::string path = dir.file("vorlen.cfg");
        EXPECT_TRUE(fixtures::writefile(path, std::vector<uint8_t>(text.begin(), text.end())));
        return loadsetup(path.c_str());
    }
    // Writes the settings back and checks the text against the template of a file written from the start values:
    // the same lines, apart from the values of the settings.
    void checktemplate()
    {
        const std::string path = dir.file("written.cfg");
        ASSERT_EQ(writesetup(path.c_str()), 0);
        const auto got = lines(slurp(path));
        // Must hold before the loop, which indexes the reference with positions taken from the
        // written file.
        ASSERT_EQ(got.size(), reference().size());
        for (size_t i = 0; i < got.size(); i++) {
            const std::string &a = got[i], &b = reference()[i];
            const size_t ea = a.find(" = "), eb = b.find(" = ");
            // Only setting lines are cut at " = ": "bpp = 16" and "bpp = 8" both become "bpp" and
            // match. Comment lines are compared whole even if they contain " = ". On a blank line
            // a[0] is the terminating null character, so the test is valid there too.
            if (a[0] != ';' && ea != std::string::npos && eb != std::string::npos)
                EXPECT_EQ(a.substr(0, ea), b.substr(0, eb)) << "line " << i + 1;
            else
                EXPECT_EQ(a, b) << "line " << i + 1;
        }
    }
    // Built on the first call and shared by all tests of the process. Building it leaves the
    // settings at their start values, except brightness, which gets its earlier value back.
    static const std::vector<std::string> &reference()
    {
        static std::vector<std::string> ref;
        if (ref.empty()) {
            fixtures::TempDir d;
            const int16_t b = brightness;
            resetsetup();
            writesetup(d.file("ref.cfg").c_str());
            ref = lines(slurp(d.file("ref.cfg")));
            brightness = b;
        }
        return ref;
    }
};

TEST_F(EditorConfig, StartValuesWrittenWhole)
{
    // The file a run without one writes: every setting at its start value, the keys from C8 to 45.
    ASSERT_EQ(writesetup(dir.file("vorlen.cfg").c_str()), 0);
    const std::string text = slurp(dir.file("vorlen.cfg"));
    // The pieces that span several lines also fix the order of the keys, and the last one fixes
    // the two blank lines after keyconsole.
    for (const char *want : {"forcesetup = 1\n", "fullscreen = 0\n", "xdim2d = 640\nydim2d = 480\nxdim3d = 640\n"
                             "ydim3d = 480\n", "bpp = 8\n", "glusetexcache = 1\n", "brightness = 0\n",
                             "mousesensitivity = 1\n", "keyforward = C8\nkeybackward = D0\nkeyturnleft = CB\n",
                             "key2dmode = 9C\nkeyviewcycle = 1C\nkey2dzoomin = D\nkey2dzoomout = C\nkeychat = F\n"
                             "keyconsole = 45\n\n\n"})
        EXPECT_NE(text.find(want), std::string::npos) << want;
    // The leading newline limits the first search to a line that begins with the word; the other
    // two must not occur anywhere in the text.
    for (const char *absent : {"\nresolution", "2dresolution", "renderer"}) EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    // The keyboard map: 19 framed lines, 97 characters each, after the two key-settings comments.
    const auto l = lines(text);
    size_t first = 0;
    while (first < l.size() && l[first].rfind("; +", 0) != 0) first++;
    // Also fails when no frame line was found, since first then equals l.size(); the indexing up
    // to first + 19 below depends on it.
    ASSERT_LT(first + 19, l.size());
    EXPECT_EQ(l[first - 1], ";  Here's a map of all the keyboard scan codes: NOTE: values are listed in hex!");
    for (size_t i = first; i < first + 19; i++) EXPECT_EQ(l[i].size(), 97u) << l[i];
    // 3 characters, 93 dashes and the closing plus sign make up the 97 checked above.
    EXPECT_EQ(l[first], "; +" + std::string(93, '-') + "+");
    EXPECT_EQ(l[first + 18], l[first]);
    EXPECT_EQ(l[first + 19], "");
}

// A file text and the settings expected after loading it over the start values. Some bad values
// are clamped: brightness 40 becomes 15, and sensitivity 1e300 becomes 64. Others leave the start
// value: bpp 12 keeps 8. Widths go down to a multiple of 8, so 1031 gives 1024. A resolution
// number sets both sizes, but a size's own key wins wherever it stands in the file.
struct ReadCase {
    const char *name;
    const char *file;
    int32_t fs, x2, y2, x3, y3, bpp, bright;
    double msens;
    // The first and the last of the twenty keys, keyforward and keyconsole, read as hexadecimal
    // with or without "0x".
    int32_t key0, key19;
};

// Start values, for reading the table: 0, 640, 480, 640, 480, 8, 0, 1.0, C8, 45.
const ReadCase readcases[] = {
    {"plain key", "FullScreen=1\n", 1, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"spaces around", "  fullscreen \t=   1  \t\r\n", 1, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"comment", ";fullscreen = 1\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"no equals sign", "fullscreen 1\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"resolution 9", "resolution = 9\n", 0, 800, 600, 800, 600, 8, 0, 1, 0xC8, 0x45},
    {"resolution then 3D width", "xdim3d = 1024\nresolution = 9\n", 0, 800, 600, 1024, 600, 8, 0, 1, 0xC8, 0x45},
    {"resolution 13", "resolution = 13\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"resolution 29", "resolution = 29\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"resolution 24", "resolution = 24\n2dresolution = 9\n", 0, 800, 600, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"first resolution counts", "resolution = 10\nresolution = 24\n", 0, 1024, 768, 1024, 768, 8, 0, 1, 0xC8, 0x45},
    {"2D resolution", "resolution = 11\n2dresolution = 9\n", 0, 800, 600, 1280, 1024, 8, 0, 1, 0xC8, 0x45},
    {"brightness high", "brightness = 40\n", 0, 640, 480, 640, 480, 8, 15, 1, 0xC8, 0x45},
    {"brightness low", "brightness = -3\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"key with prefix", "keyforward = 0x11\n", 0, 640, 480, 640, 480, 8, 0, 1, 0x11, 0x45},
    {"key without prefix", "KEYFORWARD = 11\nkeyconsole = 29\n", 0, 640, 480, 640, 480, 8, 0, 1, 0x11, 0x29},
    {"first occurrence", "bpp = 16\nbpp = 32\n", 0, 640, 480, 640, 480, 16, 0, 1, 0xC8, 0x45},
    {"sensitivity", "mousesensitivity = 2.5\n", 0, 640, 480, 640, 480, 8, 0, 2.5, 0xC8, 0x45},
    // What the start-up could not use is not taken.
    {"2D size below 640 x 480", "xdim2d = 320\nydim2d = 200\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"resolution 0 keeps the 2D size", "resolution = 0\n", 0, 640, 480, 320, 200, 8, 0, 1, 0xC8, 0x45},
    {"size beyond the tables", "xdim3d = 100000\nydim3d = -5\n", 0, 640, 480, MAXXDIM, 200, 8, 0, 1, 0xC8, 0x45},
    {"odd depth", "bpp = 12\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"depth not a number", "bpp = many\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"sensitivity not a number", "mousesensitivity = nan\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"sensitivity infinite", "mousesensitivity = inf\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"sensitivity zero", "mousesensitivity = 0\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"sensitivity negative", "mousesensitivity = -2\n", 0, 640, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
    {"sensitivity huge", "mousesensitivity = 1e300\n", 0, 640, 480, 640, 480, 8, 0, 64, 0xC8, 0x45},
    {"widths between steps of 8", "xdim3d = 641\nxdim2d = 1031\n", 0, 1024, 480, 640, 480, 8, 0, 1, 0xC8, 0x45},
};

TEST_F(EditorConfig, ReadWrittenBackAgainstTheTemplate)
{
    for (const ReadCase &c : readcases) {
        SCOPED_TRACE(c.name);
        // Needed for each case, because a key that is not in the file leaves its setting as it
        // was, and the previous case's values would show through.
        resetsetup();
        ASSERT_EQ(load(c.file), 0);
        EXPECT_EQ(fullscreen, c.fs);
        EXPECT_EQ(xdim2d, c.x2);
        EXPECT_EQ(ydim2d, c.y2);
        EXPECT_EQ(xdimgame, c.x3);
        EXPECT_EQ(ydimgame, c.y3);
        EXPECT_EQ(bppgame, c.bpp);
        EXPECT_EQ(brightness, c.bright);
        EXPECT_DOUBLE_EQ(msens, c.msens);
        EXPECT_EQ(keys[0], c.key0);
        EXPECT_EQ(keys[19], c.key19);
        checktemplate();
        // What was written reads back to the same settings.
        const int32_t fs = fullscreen, x2 = xdim2d, y3 = ydimgame, b = bppgame;
        const double m = msens;
        // Back to the start values first, so that the values compared below can only have come
        // from written.cfg.
        resetsetup();
        ASSERT_EQ(loadsetup(dir.file("written.cfg").c_str()), 0);
        EXPECT_EQ(fullscreen, fs);
        EXPECT_EQ(xdim2d, x2);
        EXPECT_EQ(ydimgame, y3);
        EXPECT_EQ(bppgame, b);
        EXPECT_DOUBLE_EQ(msens, m);
        EXPECT_EQ(keys[0], c.key0);
        EXPECT_EQ(keys[19], c.key19);
    }
    fullscreen = 0;
}

TEST_F(EditorConfig, MissingFileKeepsEverySetting)
{
    // 800 and 16 differ from the start values 640 and 8, so a loadsetup that reset the settings
    // before failing to open the file would be noticed.
    xdim2d = 800;
    bppgame = 16;
    keys[3] = 0x20;
    EXPECT_EQ(loadsetup(dir.file("absent.cfg").c_str()), -1);
    EXPECT_EQ(xdim2d, 800);
    EXPECT_EQ(bppgame, 16);
    EXPECT_EQ(keys[3], 0x20);
}

TEST_F(EditorConfig, ReadconfigValues)
{
    const std::string path = dir.file("r.cfg");
    const std::string text = "empty =\nlong = 0123456789abcdef\nname = two words  \n" + std::string(1200, 'x') +
                             "\nafter = 5\n";
    ASSERT_TRUE(fixtures::writefile(path, std::vector<uint8_t>(text.begin(), text.end())));
    FILE *fp = std::fopen(path.c_str(), "r");
    ASSERT_NE(fp, nullptr);
    char v[8];
    // The result is the length stored, not the length in the file: 8 bytes hold 7 of the 16
    // characters and the terminating null.
    EXPECT_EQ(readconfig(fp, "long", v, sizeof(v)), 7);
    EXPECT_STREQ(v, "0123456");
    char w[32];
    EXPECT_EQ(readconfig(fp, "name", w, sizeof(w)), 9);
    EXPECT_STREQ(w, "two words");
    EXPECT_EQ(readconfig(fp, "empty", w, sizeof(w)), 0);
    // An absent key and an empty value both give 0, so a caller can't tell them apart by the
    // result. This search has to go through the whole file, so the next call succeeds only if
    // readconfig starts again from the top.
    EXPECT_EQ(readconfig(fp, "missing", w, sizeof(w)), 0);
    // A line longer than a piece goes on as further pieces; what follows it is still read.
    EXPECT_EQ(readconfig(fp, "after", w, sizeof(w)), 1);
    EXPECT_STREQ(w, "5");
    EXPECT_EQ(readconfig(nullptr, "after", w, sizeof(w)), 0);
    std::fclose(fp);
}

TEST_F(EditorConfig, FailedWriteReportedOldFileKept)
{
    // A folder that cannot hold the file (its parent is a plain file): the writer reports it.
    const std::string blocker = dir.file("plain");
    ASSERT_TRUE(fixtures::writefile(blocker, {'x'}));
    EXPECT_EQ(writesetup((blocker + "/vorlen.cfg").c_str()), -1);

    // Replacing an existing file leaves nothing beside it but the new file.
    const std::string path = dir.file("vorlen.cfg");
    ASSERT_TRUE(fixtures::writefile(path, {'o', 'l', 'd'}));
    // Differs from the start value 0, so finding it in the file shows that the old content was
    // replaced by the current settings.
    brightness = 9;
    ASSERT_EQ(writesetup(path.c_str()), 0);
    EXPECT_NE(slurp(path).find("brightness = 9\n"), std::string::npos);
    int files = 0;
    // With -A, ls also lists names that begin with a dot, so a hidden temporary file left by the
    // writer would be counted. If popen fails, the count stays 0 and the check below fails.
    if (FILE *ls = popen(("ls -A '" + dir.path() + "'").c_str(), "r")) {
        char name[256];
        while (std::fgets(name, sizeof(name), ls)) files++;
        pclose(ls);
    }
    EXPECT_EQ(files, 2); // the blocker and vorlen.cfg
}

} // namespace
