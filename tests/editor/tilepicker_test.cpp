// The tile-name file reader and the tile picker: the names, the used-tiles order with counts, paging, zoom and
// the go-to prompt, driven through the scripted input.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mapbuilder.h"
#include "render.h"
#include "worldcheck.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs loadnames in a folder holding a NAMES.H with the given text: what it printed.
std::string loadnamesfrom(const std::string &text, int32_t *result)
{
    fixtures::TempDir dir;
    fixtures::writefile(dir.file("NAMES.H"), std::vector<uint8_t>(text.begin(), text.end()));
    char cwd[4096];
    EXPECT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    EXPECT_EQ(chdir(dir.path().c_str()), 0);
    testing::internal::CaptureStdout();
    *result = loadnames();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(chdir(cwd), 0);
    return out;
}

TEST(LoadNames, LinesMessagesAndLineNumbers)
{
    const std::string text = "#define WALL1 12\n"          // 0
                             "#define WALL2 13 // two\n"   // 1: the space after 13
                             "#define BIG 9216\n"          // 2
                             "  # define INDENTED 14\r\n"   // 3: leading spaces, a space after #, CRLF
                             "#include x\n"                // 4
                             "// a comment\n"              // 5
                             "\n"                          // 6
                             "#define\n"                   // 7: nothing after the word but its space? no: no space
                             "#define  \n"                 // 8
                             "#define NONUMBER\n"          // 9
                             "#define NONUMBER2   \n"      // 10
                             "#define ABCDEFGHIJKLMNOPQRSTUVWXYZ 15\n" // 11
                             "#define LATER 12\n"          // 12: replaces WALL1
                             "junk\n"                      // 13
                             "#   \n"                      // 14: only spaces after #
                             "#define NEG -1\n";           // 15
    int32_t r = -2;
    const std::string out = loadnamesfrom(text, &r);
    EXPECT_EQ(r, 0);
    const char *want[] = {
        "Loading NAMES.H\n",
        "Error: Invalid statement found at character 16 on line 1\n",
        "Error: Constant 9216 for name \"BIG\" out of range (line 2)\n",
        "Error: Invalid statement found at character 1 on line 4\n",
        "Error: Invalid statement found at character 1 on line 7\n",
        "Error: Malformed #define at line 8\n",
        "Error: No number given for name \"NONUMBER\" (line 9)\n",
        "Error: No number given for name \"NONUMBER2\" (line 10)\n",
        "Warning: Name \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" longer than 24 characters (line 11). Truncating.\n",
        "Error: Invalid statement found at character 0 on line 13\n",
        "Error: Constant -1 for name \"NEG\" out of range (line 15)\n",
        "Read 16 lines, loaded 4 names.\n",
    };
    size_t at = 0;
    for (const char *w : want) {
        const size_t p = out.find(w, at);
        EXPECT_NE(p, std::string::npos) << "missing or out of order: " << w << "in:\n" << out;
        if (p != std::string::npos) at = p + std::strlen(w);
    }
    EXPECT_STREQ(names[12], "LATER");
    EXPECT_STREQ(names[13], "");
    EXPECT_STREQ(names[14], "INDENTED");
    EXPECT_STREQ(names[15], "ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST(LoadNames, MissingFileLeavesNoNames)
{
    fixtures::TempDir dir;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    testing::internal::CaptureStdout();
    const int32_t r = loadnames();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(out, "Failed to open NAMES.H\n");
}

// ---------------------------------------------------------------------------------------------------------------
// The picker

class Picker : public ::testing::Test {
protected:
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        initinput();
        qsetmode = 200;
        ASSERT_EQ(qsetmodeany(640, 480), 0);
        std::memset(keystatus, 0, sizeof(keystatus));
        gettilezoom = 1;
        edscript_setfail(nullptr);
        // Tiles 5 and 7 are drawn, tile 9 has no size; each picture is a plain square of its own colour.
        for (int t : {5, 7, 123}) settile(t, 48, 40, (uint8_t)(100 + t));
        settile(9, 0, 0, 0);
        settile(200, 200, 100, 150); // larger than a cell at every zoom
    }
    void TearDown() override
    {
        edscript_stop();
        for (auto &[t, px] : pictures) {
            waloff[t] = 0;
            tilesizx[t] = tilesizy[t] = 0;
        }
        pictures.clear();
    }
    void settile(int t, int w, int h, uint8_t c)
    {
        tilesizx[t] = (int16_t)w;
        tilesizy[t] = (int16_t)h;
        pictures[t].assign((size_t)(w * h > 0 ? w * h : 1), c);
        waloff[t] = w * h > 0 ? (intptr_t)pictures[t].data() : 0;
    }
    // Four walls, three of tile 5 and one of 7; the floor and ceiling of tile 123.
    void wallsmap()
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, 2048, 2048);
        for (int w = 0; w < 4; w++) b.wall(w).picnum = w == 2 ? 7 : 5;
        b.sector(0).floorpicnum = b.sector(0).ceilingpicnum = 123;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    }
    int16_t run(const char *script, int16_t start)
    {
        EXPECT_EQ(edscript_load(script, "picker"), 0);
        const int16_t r = gettile(start);
        edscript_stop();
        return r;
    }
    uint8_t pixel(int32_t x, int32_t y)
    {
        begindrawing();
        const uint8_t p = ((uint8_t *)frameplace)[(size_t)y * bytesperline + x];
        enddrawing();
        return p;
    }
    std::map<int, std::vector<uint8_t>> pictures;
};

TEST_F(Picker, UsedTilesComeFirstWithTheirCounts)
{
    wallsmap();
    searchstat = 0;
    // The cursor starts on tile 7 (position 1); Left takes it to 5, Enter chooses it.
    EXPECT_EQ(run("wait\npress CB\nwait\npress 1C\nwait\n", 7), 5);
    EXPECT_EQ(localartlookupnum, 2);
    EXPECT_EQ(localartlookup[0], 5);
    EXPECT_EQ(localartfreq[0], 3);
    EXPECT_EQ(localartlookup[1], 7);
    EXPECT_EQ(localartfreq[1], 1);
    // Two tiles fill the page in 256-pixel cells, each 48 x 40 tile grown 5 times (240 x 200), and nothing
    // after them.
    drawtilescreen(0, 0);
    EXPECT_EQ(pixel(16, 16), 105);
    EXPECT_EQ(pixel(239, 199), 105);
    EXPECT_EQ(pixel(245, 16), 0) << "between the cells";
    EXPECT_EQ(pixel(256 + 16, 16), 107);
    EXPECT_EQ(pixel(256 + 239, 150), 107);
    EXPECT_EQ(pixel(512 + 16, 16), 0);
    // Ceilings and floors count both planes of each sector.
    searchstat = 1;
    EXPECT_EQ(run("press 01\nwait\n", 123), 123);
    EXPECT_EQ(localartlookupnum, 1);
    EXPECT_EQ(localartfreq[0], 2);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(Picker, EmptyMapShowsAllTilesWithoutCounts)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    searchstat = 3; // no sprites
    // Right moves from 7 to 8; Escape returns the starting tile.
    EXPECT_EQ(run("wait\npress CD\nwait\npress 01\nwait\n", 7), 7);
    EXPECT_EQ(localartlookupnum, MAXTILES_EDITOR);
    for (int i = 0; i < MAXTILES_EDITOR; i += 997) EXPECT_EQ(localartlookup[i], i);
    EXPECT_EQ(run("wait\npress CD\nwait\npress 1C\nwait\n", 122), 123);
    // Enter on a tile without size keeps the starting tile.
    EXPECT_EQ(run("wait\npress CD\nwait\npress CD\nwait\npress 1C\nwait\n", 7), 7);
    // A negative start begins on tile 0 and still returns itself when cancelled.
    EXPECT_EQ(run("press 01\nwait\n", -1), -1);
    EXPECT_EQ(run("wait\npress CD\nwait\npress CD\nwait\npress CD\nwait\npress CD\nwait\npress CD\nwait\npress 1C\n"
                  "wait\n",
                  -1),
              5);
}

TEST_F(Picker, GotoPromptAndVSwitchToAllTiles)
{
    wallsmap();
    searchstat = 0;
    // The prompt starts on the cursor's tile (5): a backspace clears it.
    EXPECT_EQ(run("wait\npress 22\nwait\nchar 8\ntype 123\nchar 13\nwait 8\npress 1C\nwait\n", 5), 123);
    EXPECT_EQ(localartlookupnum, MAXTILES_EDITOR);
    // Digits that would make 9216 or more are refused: 9, 2, 1, 6 gives 921.
    settile(921, 8, 8, 21);
    EXPECT_EQ(run("wait\npress 22\nwait\nchar 8\ntype 9216\nchar 13\nwait 8\npress 1C\nwait\n", 5), 921);
    // Backspace drops a digit: 1, 2, 3, 4, Backspace is 123.
    // The prompt starts on the cursor's tile (5): a backspace clears it.
    EXPECT_EQ(run("wait\npress 22\nwait\nchar 8\ntype 1234\nchar 8\nchar 13\nwait 8\npress 1C\nwait\n", 5), 123);
    // V on the used tile 7 (position 1) switches to all tiles with the cursor on tile 7: Left twice is tile 5.
    EXPECT_EQ(run("wait\npress 2F\nwait\npress CB\nwait\npress CB\nwait\npress 1C\nwait\n", 7), 5);
    EXPECT_EQ(localartlookupnum, MAXTILES_EDITOR);
}

TEST_F(Picker, ZoomLimitsAndRowLengths)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    searchstat = 3;
    // Zoom in twice reaches 2 and stays there; 640 x 480 then has 40 tiles a row: Down from 5 is 45.
    EXPECT_EQ(run("wait\npress 37\nwait\npress 37\nwait\npress 37\nwait\npress D0\nwait\npress 1C\nwait\n", 5), 5);
    EXPECT_EQ(gettilezoom, 2);
    settile(45, 8, 8, 45);
    EXPECT_EQ(run("wait\npress D0\nwait\npress 1C\nwait\n", 5), 45);
    // Zoom out past 0 stays at 0: 10 tiles a row, Down from 5 is 15.
    settile(15, 8, 8, 15);
    EXPECT_EQ(run("wait\npress B5\nwait\npress B5\nwait\npress B5\nwait\npress D0\nwait\npress 1C\nwait\n", 5), 15);
    EXPECT_EQ(gettilezoom, 0);
    tilesizx[45] = tilesizy[45] = tilesizx[15] = tilesizy[15] = 0;
    waloff[45] = waloff[15] = 0;
}

TEST_F(Picker, BigScreenAtZoomTwoStartsAtTheFirstTile)
{
    // 2560 x 1600 at zoom 2: a page of 25 x 40 x 16 = 16000 cells, more than all tiles; it starts at 0 even with
    // the cursor far down, and Page Down stops on the last tile.
    ASSERT_EQ(qsetmodeany(2560, 1600), 0);
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    searchstat = 3;
    gettilezoom = 2;
    settile(9215, 8, 8, 99);
    settile(0, 8, 8, 98);
    EXPECT_EQ(run("wait\npress D1\nwait\npress 1C\nwait\n", 9000), 9215);
    // The last tile sits in its own cell of the page that starts at 0: row 57, column 95 of 16-pixel cells.
    EXPECT_EQ(pixel(95 * 16 + 4, 57 * 16 + 4), 99);
    EXPECT_EQ(run("wait\npress C9\nwait\npress 1C\nwait\n", 9000), 0);
    tilesizx[9215] = tilesizy[9215] = 0;
    waloff[9215] = 0;
    ASSERT_EQ(qsetmodeany(640, 480), 0);
}

TEST_F(Picker, PageAt640x480)
{
    wallsmap();
    for (int i = 0; i < 4; i++) ASSERT_GE(insertsprite(0, 0), 0);
    for (int i = 0; i < 4; i++) {
        sprite[i].picnum = i < 3 ? 200 : 123;
        sprite[i].x = sprite[i].y = 512;
    }
    std::snprintf(names[200], sizeof(names[200]), "BIG_PICTURE");
    searchstat = 3;
    whitecol = 15;
    const std::string script = "wait\nshot " + fixtures::testoutputdir() + "/editor_picker_used.ppm\npress 01\nwait\n";
    EXPECT_EQ(run(script.c_str(), 200), 200);
    // The two sprite tiles get 256-pixel cells: the large tile (200 x 100) shown whole, the 48 x 40 one grown 5
    // times; the bottom line shows the number, size and name.
    EXPECT_EQ(pixel(16, 8), 150);
    EXPECT_EQ(pixel(199, 99), 150);
    EXPECT_EQ(pixel(16, 110), 0);
    EXPECT_EQ(pixel(256 + 239, 199), 123 + 100) << "the second tile, grown 5 times";
    int text = 0;
    for (int32_t x = 640 - 8 * 11; x < 640; x++)
        for (int32_t y = 472; y < 480; y++) text += pixel(x, y) == 15;
    EXPECT_GT(text, 20);
    names[200][0] = 0;
    drawtilescreen(0, 123);
    EXPECT_EQ(edscript_writeframe((fixtures::testoutputdir() + "/editor_picker_all.ppm").c_str()), 0);
}

} // namespace
