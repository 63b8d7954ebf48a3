// The editor's voxel list and context help: fixture files for the list, help sections chosen by a sprite's
// tags, and the pager driven by scripted keys under the watchdog.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "editor.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "tessarel.h"
#include "tiles.h"
#include "vorlenscript.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> failures;
// The watchdog's complaint is recorded, and Q held down lets a pager left waiting end.
void recordfail(const char *msg)
{
    failures.push_back(msg);
    keystatus[0x10] = 1;
}

class EditorText : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        initinput();
        qsetmode = 480;
        ASSERT_EQ(qsetmodeany(640, 480), 0);
        qsetmode = 480;
        ydim16 = ydim - 144;
        std::memset(keystatus, 0, sizeof(keystatus));
        removesearchpaths();
        ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
        nextvoxid = 0;
        failures.clear();
        edscript_setfail(recordfail);
    }
    void TearDown() override
    {
        edscript_stop();
        edscript_setfail(nullptr);
        removesearchpaths();
    }
    void put(const std::string &name, const std::string &text) { std::ofstream(dir.file(name), std::ios::binary) << text; }
    std::string loadlist(const std::string &text)
    {
        put("vox.txt", text);
        testing::internal::CaptureStdout();
        LoadKVXFromScript("vox.txt");
        return testing::internal::GetCapturedStdout();
    }
    // Shows the help of a sprite with these tags under a key script; then one more pass of another loop, so a
    // script the pager did not use up fails its "expect".
    void help(int16_t hitag, int16_t lotag, const std::string &keys)
    {
        sprite[0].hitag = hitag;
        sprite[0].lotag = lotag;
        ASSERT_EQ(edscript_load(keys.c_str(), "help"), 0);
        ContextHelp(0);
        for (int i = 0; i < 2; i++) edevents("after the help", nullptr);
        edscript_stop();
    }
    // Key scripts: n pages turned with the space bar, or quit with Q.
    static std::string pages(int n)
    {
        std::string s;
        for (int i = 0; i < n; i++) s += "expect help pager\npress 39\nwait 1\n";
        return s + "expect after the help\n";
    }
    // A section of n numbered lines, lines ending in CR LF.
    static std::string section(int tag, int n, const char *end = "")
    {
        std::string s = "@TAG" + std::to_string(tag) + "\r\n";
        for (int i = 1; i <= n; i++) s += "line " + std::to_string(i) + "\r\n";
        return s + end;
    }
    uint8_t midbarink(int32_t y0, int32_t y1)
    {
        begindrawing();
        uint8_t found = 0;
        for (int32_t y = ydim16 + y0; y < ydim16 + y1 && !found; y++)
            for (int32_t x = 0; x < 400 && !found; x++)
                if (((uint8_t *)frameplace)[(size_t)y * bytesperline + x] == 12) found = 12;
        enddrawing();
        return found;
    }
};

fixtures::VoxelModel cube(int n)
{
    fixtures::VoxelModel m;
    m.xsiz = m.ysiz = m.zsiz = n;
    m.xpivot = m.ypivot = m.zpivot = n * 128;
    m.cells.assign((size_t)n * n * n, 7);
    return m;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The voxel list

TEST_F(EditorText, VoxelListCases)
{
    ASSERT_EQ(loadpics("noart000.art", 1 << 22), 0);
    std::array<uint8_t, 768> pal{};
    ASSERT_TRUE(fixtures::writefile(dir.file("key.kvx"), fixtures::buildkvx({cube(4)}, pal)));
    ASSERT_TRUE(fixtures::writefile(dir.file("key2.kvx"), fixtures::buildkvx({cube(2)}, pal)));
    const struct {
        const char *text;
        std::vector<std::pair<int, int>> want; // tile, voxel
        int nextvox;
        const char *said;
    } cases[] = {
        {"1765 0 key.kvx\n# a comment line\n1766 1 key2.kvx\n", {{1765, 0}, {1766, 1}}, 2, ""},
        // the first line short of its file name: named and passed over; the next line's name is read as a tile
        {"1765 0\nkey.kvx\n1766 1 key2.kvx\n", {{1765, -1}, {1766, 1}}, 2, "vox.txt: Line 1 is incomplete"},
        {"1765 0 key.kvx# no space before the comment\n", {{1765, 0}}, 1, ""},
        {"1765 3 key.kvx\n# the list ends inside a comment", {{1765, 3}}, 4, ""},
        {"1765 2 gone.kvx\n", {{1765, -1}}, 3, ""}, // a file that cannot be loaded still raises the count
        {"9216 0 key.kvx\n-1 0 key.kvx\n1765 4096 key.kvx\n1766 1 key.kvx\n", {{1766, 1}, {1765, -1}}, 2,
         "vox.txt: line 3: tile 1765 or voxel 4096 out of range"},
        {"", {{1765, -1}}, 0, ""},
    };
    for (const auto &c : cases) {
        nextvoxid = 0;
        aVoxelArray[1765] = aVoxelArray[1766] = 9;
        const std::string out = loadlist(c.text);
        for (auto [tile, vox] : c.want) EXPECT_EQ(aVoxelArray[tile], vox) << c.text << " tile " << tile;
        EXPECT_EQ(nextvoxid, c.nextvox) << c.text;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.text << "\n" << out;
        EXPECT_EQ(script_p, nullptr) << "the text is released";
    }
}

TEST_F(EditorText, VoxelListMissingLeavesNoVoxels)
{
    aVoxelArray[100] = 3;
    LoadKVXFromScript("absent.txt");
    EXPECT_EQ(aVoxelArray[100], -1);
}

TEST_F(EditorText, TokenizerCutsLongTokensAndTracksLines)
{
    put("t.txt", "a\n# note\n\n" + std::string(300, 'x') + " b#c\n");
    ASSERT_EQ(LoadScriptFile("t.txt"), 1);
    testing::internal::CaptureStdout();
    GetToken(1);
    EXPECT_STREQ(token, "a");
    GetToken(1);
    EXPECT_EQ(scriptline, 4);
    EXPECT_EQ(std::strlen(token), 254u);
    GetToken(0);
    EXPECT_STREQ(token, "b");
    EXPECT_EQ(TokenAvailable(), 0);
    GetToken(0);
    EXPECT_EQ(scriptincomplete, 1);
    testing::internal::GetCapturedStdout();
    FreeScriptFile();
}

TEST_F(EditorText, PathRoutines)
{
    const struct {
        const char *path, *ext, *base;
        const char *withext, *withbase, *stripped, *filebase;
    } cases[] = {
        {"maps\\level", ".map", "c:\\", "maps\\level.map", "c:\\maps\\level", "maps", "LEVEL"},
        {"maps.d\\lev.map", ".map", "c:\\", "maps.d\\lev.map", "c:\\maps.d\\lev.map", "maps.d", "LEV"},
        {"\\abs\\a.b", ".x", "c:\\", "\\abs\\a.b", "\\abs\\a.b", "\\abs", "A"},
        {".hidden", ".x", "d\\", ".hidden.x", "d\\.hidden", "", ""},
    };
    for (const auto &c : cases) {
        char p[64];
        std::snprintf(p, sizeof(p), "%s", c.path);
        DefaultExtension(p, c.ext);
        EXPECT_STREQ(p, c.withext) << c.path;
        std::snprintf(p, sizeof(p), "%s", c.path);
        DefaultPath(p, c.base);
        EXPECT_STREQ(p, c.withbase) << c.path;
        std::snprintf(p, sizeof(p), "%s", c.path);
        StripFilename(p);
        EXPECT_STREQ(p, c.stripped) << c.path;
        char b[9];
        ExtractFileBase(c.path, b);
        EXPECT_STREQ(b, c.filebase) << c.path;
    }
    EXPECT_EXIT(
        {
            char b[9];
            ExtractFileBase("x\\ninechars.txt", b);
        },
        testing::ExitedWithCode(1), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Context help

TEST_F(EditorText, SectionsBySpriteTags)
{
    const struct {
        int16_t hitag, lotag;
        int32_t want;
    } cases[] = {{550, 0, 500}, {501, 3, 500}, {600, 0, 500}, {601, 0, 601}, {0, 0, 999}, {0, 7, 0},
                 {1007, 0, 999}, {1007, 2, 1007}, {1006, 0, 1006}, {110, 5, 110}};
    for (const auto &c : cases) {
        spriterec sp{};
        sp.hitag = c.hitag;
        sp.lotag = c.lotag;
        EXPECT_EQ(HelpSection(&sp), c.want) << c.hitag << " " << c.lotag;
    }
}

TEST_F(EditorText, TokenSearch)
{
    // a token ends at the first character outside "0".."\x7f" or at an "@", which it swallows
    const std::string text = "x @tag5\r\nfive\r\n@TAG50\r\nfifty\r\n@TAG500@TAG999 y";
    const struct {
        const char *key;
        int32_t want;
    } cases[] = {{"@TAG5", 8}, {"@TAG50", 22}, {"@TAG500", 38}, {"@TAG999", 0}, {"@TAG1", 0}, {"@TAG5000", 0}};
    for (const auto &c : cases) EXPECT_EQ(GetAToken(c.key, text.data(), (int32_t)text.size()), c.want) << c.key;
}

TEST_F(EditorText, PagesOfThirteenThenEleven)
{
    // lines in the section -> page prompts
    const struct {
        int lines, prompts;
    } cases[] = {{1, 0}, {13, 0}, {14, 1}, {24, 1}, {25, 2}, {35, 2}, {36, 3}};
    for (const auto &c : cases) {
        failures.clear();
        put("ksvbhelp.hlp", section(7, 2) + section(500, c.lines) + "#end\r\n");
        help(550, 0, pages(c.prompts));
        EXPECT_TRUE(failures.empty()) << c.lines << " lines: " << (failures.empty() ? "" : failures[0]);
    }
}

TEST_F(EditorText, QuitAtThePromptAndSectionsWithoutEnd)
{
    put("ksvbhelp.hlp", section(999, 40));
    help(0, 0, "expect help pager\npress 10\nwait 1\nexpect after the help\n");
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
    // The last section has no closing "@" or "#": the pager stops where the text does.
    failures.clear();
    put("ksvbhelp.hlp", section(3, 2) + "@TAG0\r\nonly line\r\nlast line");
    help(0, 7, "expect after the help\n");
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
    failures.clear();
    put("ksvbhelp.hlp", section(3, 2) + "@TAG0\r\n" + std::string(20, 'z'));
    help(0, 7, "expect after the help\n");
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
}

TEST_F(EditorText, HelpErrorsShownOnTheBar)
{
    // no file, and no section: a red message (colour 12) in the middle of the bar; nothing waits for a key
    help(5, 0, "expect after the help\n");
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(midbarink(30, 40), 12);
    clearmidstatbar16();
    EXPECT_EQ(midbarink(30, 40), 0);
    put("ksvbhelp.hlp", section(7, 3));
    help(5, 0, "expect after the help\n");
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(midbarink(30, 40), 12);
}
