// The editor's command line: the map file name and the usage box.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "editor.h"

#include <string>

namespace {

// Turns command-line arguments into map paths and checks that a help option ends the program at
// once. A table of cases goes through makeboardname, which fills a fixed-size buffer and reports
// whether the name fitted. The second test calls app_main itself, with observe receiving the usage
// box and leaving its text and a count in two globals for the test to compare.
struct NameCase {
    std::string arg;
    const char *start;
    std::string want; // "": refused
};

TEST(EditorCommandLine, MapFileNames)
{
    const std::string fits(251, 'm');          // 251 + ".map" = 255 characters
    const std::string toolong(252, 'm');       // 256
    const std::string fitswithdir(244, 'm');   // "/start/" 7 + 244 + 4 = 255
    const NameCase cases[] = {
        {"", "/start", "/start/newboard.map"},
        {"mymap", "/start", "/start/mymap.map"},
        {"my.level", "/start", "/start/my.level"},
        {"/maps/mine", "/start", "/maps/mine.map"},
        {"../maps/mine", "/start/", "/start/../maps/mine.map"},
        {"dir.d/name", "/start", "/start/dir.d/name.map"},
        {"mymap", nullptr, "mymap.map"},
        {"mymap", "", "mymap.map"},
        {fits, nullptr, fits + ".map"},
        {toolong, nullptr, ""},
        {fitswithdir, "/start", "/start/" + fitswithdir + ".map"},
        {fitswithdir + "m", "/start", ""},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.arg.substr(0, 40));
        // Filled beforehand, so a refused name must also empty the buffer: for 252 m's the call
        // returns false and dest reads "", not "old".
        char dest[BOARDNAMESIZE] = "old";
        const bool ok = makeboardname(dest, c.arg.c_str(), c.start);
        EXPECT_EQ(ok, !c.want.empty());
        EXPECT_EQ(std::string(dest), c.want);
    }
    char dest[BOARDNAMESIZE];
    ASSERT_TRUE(makeboardname(dest, nullptr, "/start"));
    EXPECT_STREQ(dest, "/start/newboard.map");
}

std::string boxtext;
int32_t boxes = 0;
int32_t observe(msgboxroute, int32_t, const char *text)
{
    boxes++;
    boxtext = text;
    return 0;
}

TEST(EditorCommandLine, UsageBoxEndsAtOnce)
{
    msgbox_setobserver(observe);
    for (const char *opt : {"-?", "-help", "--help"}) {
        boxes = 0;
        // A non-empty name to start with, so the empty one expected below shows that app_main
        // cleared it, although "a.map" stands before the option in argv.
        boardfilename[0] = 'x';
        forcesetup = 7; // would change if the configuration were read
        char prog[] = "vorlen-editor", map[] = "a.map";
        char *argv[] = {prog, map, const_cast<char *>(opt), nullptr};
        EXPECT_EQ(app_main(3, argv), 0) << opt;
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(forcesetup, 7);
        EXPECT_STREQ(boardfilename, "") << "the map name is not taken before the box";
    }
    EXPECT_EQ(boxtext, "Vorlen Editor for ZVKestrava\nSyntax: vorlen-editor [options] mapname\nOptions:\n"
                       "\t-grp\tUse an extra GRP or ZIP file.\n\t-g\tSame as above.\n"
                       "\t-setup\tDisplays the configuration dialogue box before entering the editor.\n");
    // The observer and forcesetup are global, so without these two lines they would carry over
    // into tests run later in the same process.
    msgbox_setobserver(nullptr);
    forcesetup = 1;
}

} // namespace
