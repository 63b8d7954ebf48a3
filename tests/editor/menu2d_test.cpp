// The 2D editor's Escape menu and its map browser through scripted runs: new, save, save as, load (with unsaved
// changes, damaged and old maps, marked sectors carried over) and quit; the browser on a temporary folder tree.
#include "edit2drun.h"

#include "compat.h"
#include "marking.h"

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using edit2d::Edit2D;
using edit2d::Script;
using edit2d::message;
using fixtures::MapBuilder;

// The menu opened and one letter chosen.
Script &menu(Script &s, char letter)
{
    // The expect line sits between Escape (press 1) and the letter, so a script whose menu did not
    // open is caught there instead of typing a command letter into the editor. The script is
    // returned by reference so that callers can chain further steps.
    return s.raw(std::string("press 1\nwait\nexpect 2D menu\ntype ") + letter + "\nwait\n");
}

// Fixture for the menu runs. The process's working folder and the globals pathsearchmode and
// grponlymode are changed for the length of a test, so SetUp remembers what TearDown has to put
// back.
class Menu2D : public Edit2D {
protected:
    char startdir[4096] = {};
    int32_t keepmode = 0;
    void SetUp() override
    {
        Edit2D::SetUp();
        ASSERT_NE(getcwd(startdir, sizeof(startdir)), nullptr);
        // Relative names in the tests, such as maps/e1l1x.map, now land in the temporary folder.
        // The old folder has to be read before this, since it cannot be asked for afterwards.
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        keepmode = pathsearchmode;
        pathsearchmode = 1;
        grponlymode = 0;
    }
    void TearDown() override
    {
        pathsearchmode = keepmode;
        grponlymode = 0;
        clearfilenames();
        // Leaves the temporary folder before the base class tears down. The empty body only
        // consumes chdir's result; a failure here fails no test.
        if (chdir(startdir)) {
        }
        Edit2D::TearDown();
    }
    // One square sector of four walls. Its first corner is at x -1024, which the load tests use to
    // tell this map from the one far() makes.
    void room(void)
    {
        MapBuilder b;
        b.addrect(-1024, -1024, 1024, 1024, 0, -16384);
        load(b);
    }
    // A name longer than boardfilename is cut to fit, with its terminating zero kept.
    void setname(const std::string &n) { std::snprintf(boardfilename, sizeof(boardfilename), "%s", n.c_str()); }
    static bool exists(const std::string &p) { return access(p.c_str(), F_OK) == 0; }
    // A name that cannot be written, even by the superuser (and an old file beside it kept when not one).
    std::string unwritable(void)
    {
        // Permission bits do not stop the superuser, so a read-only folder would be no obstacle;
        // procfs refuses to create a file for anyone.
        if (geteuid() == 0) return "/proc/self/room.map";
        const std::string ro = dir.file("ro");
        mkdir(ro.c_str(), 0755);
        // The old file has to be written before the folder turns read-only, or it could not be
        // created. Callers must give the folder its write bit back when they are done.
        fixtures::writefile(ro + "/room.map", {1, 2, 3});
        chmod(ro.c_str(), 0555);
        return ro + "/room.map";
    }
};

TEST_F(Menu2D, OtherLettersWaitAndEscapeClosesTheMenu)
{
    room();
    // Starts as a question mark so that the empty message expected below also proves the snapshot
    // was taken.
    std::string shown = "?";
    edit2d::snapshotfn = [&] { shown = message(); };
    Script s;
    s.raw("press 1\nwait\nexpect 2D menu\ntype xz\nwait 3\nexpect 2D menu\npress 1\nwait\nexpect 2D mode\n").snapshot();
    run(s);
    EXPECT_EQ(shown, "");
    EXPECT_EQ(numsectors, 1);
}

// Save as edits the current name. The rows show a key appended (e1l1 becomes e1l1x), a ninth
// character and a space both ignored, Backspace making abcdefgh into abcdefgz, a missing extension
// added to ab, and Escape giving up.
TEST_F(Menu2D, SaveAsTable)
{
    struct Case {
        int32_t mode;
        const char *start;
        std::vector<int> typed; // 27: Escape
        const char *written;    // the file expected, "" none
        const char *name;       // boardfilename afterwards
        const char *msg;
    };
    const Case cases[] = {
        {1, "maps/e1l1.map", {'x', 13}, "maps/e1l1x.map", "maps/e1l1x.map", "Board saved to maps/e1l1x.map"},
        {0, "maps/e1l1.map", {'x', 13}, "e1l1x.map", "maps/e1l1x.map", "Board saved to e1l1x.map"},
        {1, "abcdefgh.map", {'x', ' ', 13}, "abcdefgh.map", "abcdefgh.map", "Board saved to abcdefgh.map"},
        {1, "abcdefgh.map", {8, ' ', 'z', 13}, "abcdefgz.map", "abcdefgz.map", "Board saved to abcdefgz.map"},
        {1, "ab", {13}, "ab.map", "ab.map", "Board saved to ab.map"},
        {1, "maps/e1l1.map", {'y', 27}, "", "maps/e1l1.map", "Operation cancelled"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " mode " + std::to_string(c.mode));
        room();
        // Clears what earlier rows wrote, so a file found below must come from this row. The maps
        // folder is made again but left empty: maps/e1l1.map is a name only and has no file behind
        // it.
        ASSERT_EQ(system(("rm -rf '" + dir.path() + "/maps' '" + dir.path() + "'/*.map && mkdir '" + dir.path() +
                          "/maps'").c_str()),
                  0);
        setname(c.start);
        pathsearchmode = c.mode;
        // Set in every row, so that a save which clears the flag can be told from a cancelled one
        // which leaves it.
        asksave = 1;
        Script s;
        menu(s, 'a');
        // Escape is sent as a key press, the other entries as character codes, 8 being Backspace
        // and 13 Enter.
        for (int k : c.typed) s.raw(k == 27 ? std::string("press 1\nwait\n") : "char " + std::to_string(k) + "\nwait\n");
        s.raw("expect 2D mode\n");
        run(s);
        // Back to the fixture's mode before the next row builds its room, whatever mode this row
        // saved in.
        pathsearchmode = 1;
        EXPECT_EQ(message(), c.msg);
        EXPECT_EQ(std::string(boardfilename), c.name);
        if (c.written[0]) {
            EXPECT_TRUE(exists(c.written));
            EXPECT_EQ(asksave, 0) << "a save that succeeded clears the changes";
        } else {
            EXPECT_EQ(asksave, 1);
        }
        if (c.mode == 0) {
            EXPECT_FALSE(exists("maps/e1l1x.map")) << "the game file system writes in the working folder";
        }
        // Saving under a new name must not also write the name it started from.
        EXPECT_FALSE(exists("maps/e1l1.map"));
    }
}

TEST_F(Menu2D, FailedSaveIsReportedAndQuitThenStaysInTheEditor)
{
    room();
    const std::string bad = unwritable();
    // Read after unwritable() has set up its file and before the script runs, so the comparison at
    // the end covers both save attempts.
    const auto before = fixtures::readfile(bad);
    setname(bad);
    asksave = 1;
    std::string aftersave;
    edit2d::snapshotfn = [&] { aftersave = message(); };
    Script s;
    // Takes the message of the plain save before the second attempt, made through Quit, replaces
    // it. Without the snapshot only the last message could be checked.
    menu(s, 's').snapshot();
    // The first y confirms quitting and the second asks for the save. That save fails, so the
    // script must find itself in 2D mode again instead of leaving the editor.
    menu(s, 'q').raw("type y\nwait\ntype y\nwait\nexpect 2D mode\n");
    run(s);
    // A folder without its write bit does not let its files be deleted. When the superuser runs
    // the test there is no such folder and the call does nothing.
    chmod(dir.file("ro").c_str(), 0755);
    // rfind with position 0 can match only at the very start, so this is a starts-with test; the
    // reason after the prefix is left open and printed on failure.
    EXPECT_EQ(aftersave.rfind("Map not saved: ", 0), 0u) << aftersave;
    EXPECT_EQ(message().rfind("Map not saved: ", 0), 0u) << message();
    EXPECT_EQ(asksave, 1);
    EXPECT_EQ(fixtures::readfile(bad), before) << "the old file is kept";
}

TEST_F(Menu2D, SaveWritesTheMapAndQuitCanSaveToo)
{
    room();
    setname(dir.file("saved.map"));
    asksave = 1;
    Script s;
    menu(s, 's');
    run(s);
    // The message names the file; a long name keeps its end within the 54 characters of the line.
    EXPECT_EQ(message().rfind("Board saved to ", 0), 0u) << message();
    // "/saved.map" is 10 characters long, hence the last 10 of the message.
    EXPECT_EQ(message().substr(message().size() - 10), "/saved.map") << message();
    EXPECT_EQ(asksave, 0);
    ASSERT_TRUE(exists(dir.file("saved.map")));
    // With the file gone, finding it again after Quit shows that Quit wrote it.
    std::remove(dir.file("saved.map").c_str());

    // Right after the save Quit asks nothing more; after a change it asks to save.
    for (int changed : {0, 1}) {
        SCOPED_TRACE(changed);
        asksave = (int16_t)changed;
        // Both this flag and the failure text would otherwise carry over from the first round, and
        // the second could pass or fail on old values.
        quitfrom2d = 0;
        edit2d::scriptfailure.clear();
        Script q;
        q.raw("press 1\nwait\nexpect 2D menu\ntype q\nwait\ntype y\nwait\n");
        // With changes pending, the menu is still up after the first y and needs a second answer.
        // Without them, the script ends at the first y.
        if (changed) q.raw("expect 2D menu\ntype y\n");
        ASSERT_EQ(edscript_load(q.text.c_str(), "quit"), 0);
        overheadeditor();
        EXPECT_EQ(quitfrom2d, 1);
        edscript_stop();
        EXPECT_EQ(edit2d::scriptfailure, "");
        if (!changed) {
            EXPECT_NE(message(), "Save changes?");
        }
        // The unchanged round must leave no file and the changed one must write it, which is why
        // the unchanged round comes first.
        EXPECT_EQ(exists(dir.file("saved.map")), changed == 1);
    }
}

// The status lists keep their order through a save and a load.
TEST_F(Menu2D, SaveAndLoadKeepTheOrderOfEachStatusList)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024, 0, -16384);
    // Sprites stand at x -1500, -1200, -900 and -600, with lotags 1 to 4 as their identity. The
    // third goes to status 5, the others to status 0.
    for (int16_t k = 1; k <= 4; k++) b.addsprite(0, -1800 + 300 * k, 0, 0, 2, k == 3 ? 5 : 0).lotag = k;
    load(b);
    auto lists = [] {
        std::vector<int16_t> tags;
        for (int16_t st : {0, 5}) {
            // Follows the links from the list's head until a negative index. The -1 added after
            // each list marks its end, so a sprite that changed lists shows up even if the tags
            // keep their sequence.
            for (int32_t i = headspritestat[st]; i >= 0; i = nextspritestat[i]) tags.push_back(sprite[i].lotag);
            tags.push_back(-1);
        }
        return tags;
    };
    const std::vector<int16_t> before = lists();
    // Three tags and an end mark for status 0, then one tag and an end mark for status 5.
    ASSERT_EQ(before.size(), 6u);
    roundtrip();
    EXPECT_EQ(lists(), before);
}

TEST_F(Menu2D, SaveWithMarkedSectorsKeepsTheirLinksInTheFile)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024, 0, -16384);
    b.addrect(0, -1024, 2048, 1024, 0, -16384);
    b.joinportals();
    load(b);
    setname(dir.file("linked.map"));
    int16_t whilemarked = 0;
    // Runs after the save while the second room is still marked, and so sees the links in memory,
    // not those in the file.
    edit2d::snapshotfn = [&] { whilemarked = wall[wallat(0, 0, -1024)].nextwall; };
    Script s;
    // Right Alt is held while the pointer goes from (-200, -1200) to (2200, 1200). The second
    // room, x 0 to 2048, lies wholly in that box; the first reaches out to x -2048 and stays
    // unmarked.
    s.at(-200, -1200).raw("down b8\nwait\n").at(2200, 1200).raw("up b8\nwait\n");
    menu(s, 's').snapshot();
    run(s);
    EXPECT_EQ(message().rfind("Board saved to ", 0), 0u) << message();
    EXPECT_EQ(whilemarked, -1) << "the marked group stays cut loose in the editor";
    const std::string file = dir.file("linked.map");
    // loadboard takes a pointer to writable characters, so the name is copied into a buffer with
    // its own terminating zero.
    std::vector<char> name(file.begin(), file.end());
    name.push_back(0);
    int32_t x, y, z;
    int16_t a, sect;
    // Replaces the world in memory with the file's. From here on, the walls checked are the saved
    // ones.
    ASSERT_EQ(loadboard(name.data(), 0, &x, &y, &z, &a, &sect), 0);
    const int16_t left = wallat(0, 0, -1024);
    ASSERT_GE(left, 0);
    EXPECT_EQ(wall[left].nextsector, 1) << "the file has the shared wall linked";
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(Menu2D, AMapTheLoaderWouldRefuseIsNotWritten)
{
    room();
    setname(dir.file("room.map"));
    ASSERT_TRUE(fixtures::writefile(dir.file("room.map"), {9, 9, 9}));
    wallrec keep{};
    // Called twice, before and after the save. The first call finds wall 1 intact, stores it and
    // breaks it; the second finds point2 changed and puts the stored wall back, so the final world
    // check sees a whole map.
    edit2d::snapshotfn = [&] {
        if (wall[1].point2 == 2) {
            keep = wall[1];
            // The room's loop runs 0, 1, 2, 3 and back to 0. Sending wall 1 straight to 3 leaves
            // wall 2 with no wall leading to it.
            wall[1].point2 = 3; // the loop no longer closes
        } else {
            wall[1] = keep;
        }
    };
    Script s;
    s.snapshot();
    menu(s, 's').raw("expect 2D mode\n").snapshot();
    run(s);
    // The message line holds 54 characters; the log has the whole reason.
    EXPECT_EQ(message().rfind("Map not saved: wall 1", 0), 0u) << message();
    // The three bytes put there beforehand must survive: a refused save may not truncate or
    // replace the old file.
    EXPECT_EQ(fixtures::readfile(dir.file("room.map")), std::vector<uint8_t>({9, 9, 9}));
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST_F(Menu2D, NewAsksAndLeavesTheChangesFlag)
{
    for (const char answer : {'n', 'y'}) {
        room();
        setname("mine.map");
        asksave = 1;
        // An unusual value, so that New resetting the start position would be noticed.
        startposx = 77;
        Script s;
        menu(s, 'n').raw(std::string("type ") + answer + "\nwait\nexpect 2D mode\n");
        run(s);
        EXPECT_EQ(asksave, 1);
        EXPECT_EQ(startposx, 77);
        EXPECT_EQ(message(), "");
        // With n the room and its name stay; with y the board is emptied and renamed, and the
        // camera is moved. The changes flag and the start position are the same either way.
        if (answer == 'n') {
            EXPECT_EQ(numsectors, 1);
            EXPECT_EQ(std::string(boardfilename), "mine.map");
        } else {
            EXPECT_EQ(numsectors, 0);
            EXPECT_EQ(numwalls, 0);
            EXPECT_EQ(numsprites, 0);
            EXPECT_EQ(std::string(boardfilename), "newboard.map");
            EXPECT_EQ(posx, 32768);
            EXPECT_EQ(ang, 1536);
        }
    }
}

// Loading through the browser: the folder "load" holds only the map to load, so Enter picks it.
class Load2D : public Menu2D {
protected:
    std::string folder() { return dir.file("load"); }
    void SetUp() override
    {
        Menu2D::SetUp();
        mkdir(folder().c_str(), 0755);
    }
    // Returns void because the ASSERT macros can be used only in functions that do. The version
    // picks the map format written.
    void put(const MapBuilder &b, int version) { ASSERT_TRUE(b.write(folder() + "/other.map", version)); }
    // A single room like room(), but far away: its first wall is at x 8192. Both maps have one
    // sector, so the sector count could not tell which is loaded.
    static MapBuilder far(void)
    {
        MapBuilder b;
        b.addrect(8192, 0, 10240, 2048, 0, -16384);
        b.addsprite(0, 9000, 1000, 0, 2).lotag = 9;
        b.setstart(9000, 1000, 0, 512, 0);
        return b;
    }
};

TEST_F(Load2D, LoadsTheChosenMapAndOldVersionsAreConverted)
{
    for (const int version : {7, 6}) {
        SCOPED_TRACE(version);
        room();
        // No current.map is written. The name only leads the browser to the folder where other.map
        // is the sole entry.
        setname(folder() + "/current.map");
        put(far(), version);
        Script s;
        menu(s, 'l').raw("expect map browser\nchar 13\nwait\nexpect 2D mode\n");
        run(s);
        // The message is the only thing that may differ between the formats; the values checked
        // below must come out the same for both.
        EXPECT_EQ(message(), version == 6 ? "Map loaded successfully and autoconverted to V7!" : "Map loaded successfully.");
        EXPECT_EQ(std::string(boardfilename), folder() + "/other.map");
        EXPECT_EQ(numsectors, 1);
        EXPECT_EQ(wall[0].x, 8192);
        EXPECT_EQ(numsprites, 1);
        EXPECT_EQ(startposx, 9000);
        EXPECT_EQ(startang, 512);
        EXPECT_EQ(asksave, 0);
        EXPECT_EQ(pathsearchmode, 1);
        roundtrip();
    }
}

// A load with changes pending first asks about saving. Only a plain no goes on to the browser;
// Escape and a failed save both leave the room and the flag as they were.
TEST_F(Load2D, UnsavedChangesAreAskedAboutFirst)
{
    struct Case {
        std::string answer;
        bool badname;
        int32_t sectors; // afterwards
    };
    const Case cases[] = {
        {"press 1\nwait\nexpect 2D mode\n", false, 1},                                // Escape: no load
        {"type y\nwait\nexpect 2D mode\n", true, 1},                                  // a failed save stops it
        {"type n\nwait\nexpect map browser\nchar 13\nwait\nexpect 2D mode\n", false, 1}, // loaded unsaved
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        room();
        put(far(), 7);
        setname(c.badname ? unwritable() : folder() + "/current.map");
        asksave = 1;
        Script s;
        // The question is put while the menu is still up, so the menu is expected once more before
        // the answer is given.
        menu(s, 'l').raw("expect 2D menu\n").raw(c.answer);
        run(s);
        chmod(dir.file("ro").c_str(), 0755);
        EXPECT_EQ(numsectors, c.sectors);
        const bool loaded = wall[0].x == 8192;
        // The one answer that waits for the browser is the one that should load, so the
        // expectation is read from the script text. wall[0].x is 8192 after a load and -1024
        // otherwise.
        EXPECT_EQ(loaded, c.answer.find("browser") != std::string::npos);
        EXPECT_EQ(asksave, loaded ? 0 : 1);
        if (c.badname) {
            EXPECT_EQ(message().rfind("Map not saved: ", 0), 0u) << message();
        }
    }
}

TEST_F(Load2D, ADamagedMapKeepsTheCurrentMapAndNamesTheFault)
{
    room();
    auto bytes = far().bytes(7);
    // Wall 0's point2 (after the header, the sector count and record, and the wall count) leaves its loop.
    const size_t w0 = fixtures::mapwallcountoffset(7, 1) + 2;
    // A wall record begins with x and y, four bytes each, so point2 is at bytes 8 and 9, low byte
    // first. The map has walls 0 to 3 only, so 7 points past them all.
    bytes[w0 + 8] = 7;
    bytes[w0 + 9] = 0;
    ASSERT_TRUE(fixtures::writefile(folder() + "/other.map", bytes));
    setname(folder() + "/current.map");
    asksave = 1;
    Script s;
    menu(s, 'l').raw("type n\nwait\nexpect map browser\nchar 13\nwait\nexpect 2D mode\n");
    run(s);
    EXPECT_EQ(message().rfind("Map is damaged: wall 0", 0), 0u) << message();
    EXPECT_EQ(std::string(boardfilename), folder() + "/current.map");
    // The damage must be found before the map in memory is given up, otherwise the room would
    // already be gone here.
    EXPECT_EQ(wall[0].x, -1024) << "the current map stays";
    EXPECT_EQ(asksave, 1);
    roundtrip();
}

TEST_F(Load2D, MarkedSectorsSharingAWallAreCarriedWithTheirSprites)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024, 0, -16384);
    b.addrect(0, -1024, 2048, 1024, 0, -16384);
    b.addrect(2048, -1024, 4096, 1024, 0, -16384);
    b.joinportals();
    b.addsprite(0, -1536, 512, 0, 2).lotag = 1;
    b.addsprite(1, 1024, 512, 0, 2).lotag = 2;
    b.addsprite(1, 1100, 512, 0, 2, 5).lotag = 3;
    b.addsprite(2, 3000, 512, 0, 2).lotag = 4;
    // Three rooms in a row, each linked to its neighbour. The sprites with lotags 1 to 3 stand in
    // the first two rooms and the one with lotag 4 in the third.
    load(b);
    put(far(), 7);
    setname(folder() + "/current.map");
    Script s;
    // The box from x -2200 to 2200 takes in the rooms from -2048 to 2048. The third reaches x 4096
    // and is left out.
    s.at(-2200, -1200).raw("down b8\nwait\n").at(2200, 1200).raw("up b8\nwait\n");
    menu(s, 'l').raw("expect map browser\nchar 13\nwait\nexpect 2D mode\n");
    run(s);
    EXPECT_EQ(message(), "Map loaded successfully.");
    ASSERT_EQ(numsectors, 3);
    ASSERT_EQ(highlightsectorcnt, 2);
    // The loaded map keeps sector 0, and the carried ones follow it: old sectors 0 and 1 become 1
    // and 2. Their walls start at 4, after the four of the loaded room, which makes 12 in all.
    EXPECT_EQ(highlightsector[0], 1);
    EXPECT_EQ(highlightsector[1], 2);
    EXPECT_EQ(sector[1].wallptr, 4);
    EXPECT_EQ(numwalls, 12);
    const int16_t shared = wallat(1, 0, -1024);
    ASSERT_GE(shared, 0);
    EXPECT_EQ(wall[shared].nextsector, 2);
    // The link has to lead back to the same wall: both sides must have been renumbered, not just
    // one.
    EXPECT_EQ(wall[wall[shared].nextwall].nextwall, shared);
    EXPECT_EQ(numsprites, 4) << "the loaded map's sprite and the three carried";
    const int16_t a = spritewithlotag(1), c = spritewithlotag(3), d = spritewithlotag(4);
    ASSERT_TRUE(a >= 0 && c >= 0);
    EXPECT_EQ(sprite[a].sectnum, 1);
    EXPECT_EQ(sprite[c].sectnum, 2);
    EXPECT_EQ(sprite[c].statnum, 5);
    EXPECT_EQ(d, -1) << "the unmarked sector's sprite stays behind";
    EXPECT_EQ(asksave, 1) << "the carried sectors are not in the file";
    roundtrip();
}

// ---------------------------------------------------------------------------------------------------------------
// The browser on its own

class Browser : public Menu2D {
protected:
    void SetUp() override
    {
        Menu2D::SetUp();
        ASSERT_EQ(qsetmodeany(640, 480), 0);
        // menuselect is called here without the editor around it, so the test sets the video mode
        // and this height itself: 480 - 144 leaves 336 rows above the bottom part.
        ydim16 = ydim - 144;
        // mkdir makes one level at a time, so tree has to come before the folders inside it.
        for (const char *d : {"tree", "tree/sub", "tree/abcdefghijklmnopqrstuvwxyz1234", "tree/nomaps", "work"})
            mkdir(dir.file(d).c_str(), 0755);
        for (const char *f : {"tree/b.map", "tree/a.map", "tree/notes.txt", "tree/sub/c.map", "work/w.map"})
            fixtures::writefile(dir.file(f), {0});
        // Only the folder part matters here: the browser opens in tree.
        setname(dir.file("tree/b.map"));
    }
    // Runs the browser under a script and returns its result: 0 when a file was picked, -1 when it
    // was left with Escape. It returns a value, so it can use only EXPECT checks.
    int32_t browse(const std::string &script)
    {
        EXPECT_EQ(edscript_load(script.c_str(), "browser"), 0);
        const int32_t r = menuselect();
        edscript_stop();
        EXPECT_EQ(edit2d::scriptfailure, "");
        return r;
    }
    static std::string names(klistentry *l)
    {
        std::string s;
        for (; l; l = l->next) s += std::string(l->name) + " ";
        return s;
    }
};

TEST_F(Browser, OpensInTheMapsFolderAndPicksAFile)
{
    std::string files, dirs;
    int32_t cursor = -1;
    edit2d::snapshotfn = [&] {
        files = names(findfiles);
        dirs = names(finddirs);
        cursor = currentlist;
    };
    // Press 57 runs the snapshot function, char 80 moves down and char 13 is Enter. One step down
    // from a.map is b.map; notes.txt is not listed.
    const int32_t r = browse("press 57\nwait\nchar 80\nwait\nchar 13\nwait\n");
    EXPECT_EQ(r, 0);
    EXPECT_EQ(files, "a.map b.map ");
    EXPECT_NE(dirs.find("sub "), std::string::npos) << dirs;
    // 1 stands for the file list and 0 for the folder list.
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(std::string(selectedboardfilename), dir.file("tree/b.map"));
}

TEST_F(Browser, FolderWalkAndTabOnAnEmptyList)
{
    std::vector<int32_t> lists;
    std::vector<std::string> where;
    edit2d::snapshotfn = [&] {
        lists.push_back(currentlist);
        where.push_back(selectedboardfilename);
    };
    // Tab to the folders, down to "nomaps" (folders sort ".." first when listed), into it: no files, so the
    // cursor stays in the folder list and Tab does not move it.
    std::string script = "char 9\nwait\npress 57\nwait\n";
    int32_t steps = 0;
    // Asks for the same folder listing to count the steps to nomaps, since the entries before it,
    // such as "..", need not be the same everywhere.
    klistentry *l = klistpath(dir.file("tree").c_str(), "*", KLIST_DIRS | KLIST_DRIVES);
    for (klistentry *e = l; e && std::strcmp(e->name, "nomaps"); e = e->next) steps++;
    klistfree(l);
    for (int32_t i = 0; i < steps; i++) script += "char 80\nwait\n";
    // The three snapshots fall after the first Tab, inside nomaps, and after the second Tab.
    script += "char 13\nwait\npress 57\nwait\nchar 9\nwait\npress 57\nwait\npress 1\nwait\n";
    EXPECT_EQ(browse(script), -1);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0], 0);
    EXPECT_EQ(lists[1], 0);
    EXPECT_EQ(lists[2], 0);
    EXPECT_EQ(where[1], dir.file("tree/nomaps/"));
    EXPECT_EQ(numfiles, 0);
}

TEST_F(Browser, FTwiceComesBackToTheWorkingFolderAndEscapeKeepsTheMode)
{
    // Makes the working folder differ from tree, where the browser starts; otherwise the two could
    // not be told apart on the way back.
    ASSERT_EQ(chdir(dir.file("work").c_str()), 0);
    std::vector<std::string> where;
    std::vector<int32_t> modes, nfiles;
    edit2d::snapshotfn = [&] {
        where.push_back(selectedboardfilename);
        modes.push_back(pathsearchmode);
        nfiles.push_back(numfiles);
    };
    // 103 is g and 102 is f. The mode goes from 1 to 0 and back to 1, then the third f, which has
    // no snapshot, returns it to 0 so that Escape has something to restore.
    EXPECT_EQ(browse("char 103\nwait\npress 57\nwait\nchar 102\nwait\npress 57\nwait\nchar 102\nwait\npress 57\nwait\n"
                     "char 102\nwait\npress 1\nwait\n"),
              -1);
    ASSERT_EQ(where.size(), 3u);
    EXPECT_EQ(where[0], dir.file("tree/")) << "G in the local file system only lists again";
    EXPECT_EQ(modes[0], 1);
    EXPECT_EQ(where[1], "/");
    EXPECT_EQ(modes[1], 0);
    EXPECT_EQ(where[2], dir.file("work/")) << "the working folder, not the folder the browser started in";
    EXPECT_EQ(nfiles[2], 1);
    EXPECT_EQ(pathsearchmode, 1) << "Escape in the game file system puts the mode back";
}

TEST_F(Browser, ALongFolderNameIsShortenedBeforeTheFileColumn)
{
    // "tree" lists the 30-character folder: drawn from x 32 as 21 characters and "..." it ends at x 224, where the
    // whole name would run on to x 272 (the file list's arrow stands at x 240).
    const std::string shot = dir.file("browser.ppm");
    EXPECT_EQ(browse("shot " + shot + "\npress 1\nwait\n"), -1);
    const auto ppm = fixtures::readfile(shot);
    int w = 0, h = 0, maxv = 0, used = 0;
    // The count is 3, not 4, because %n stores the characters read so far without adding to
    // sscanf's result.
    ASSERT_EQ(std::sscanf(std::string(ppm.begin(), ppm.begin() + 20).c_str(), "P6 %d %d %d%n", &w, &h, &maxv, &used), 3);
    // A single whitespace byte separates the header from the pixels, hence the 1.
    const uint8_t *px = ppm.data() + used + 1;
    ASSERT_EQ(ppm.size(), (size_t)(used + 1) + (size_t)w * h * 3);
    int beyond = 0, dots = 0;
    // With 8 pixels a character, the 21 letters end at x 200 and the dots fill 200 to 223. Lit
    // pixels from 226 up to the arrow's column would be an overlong name.
    for (int y = 16; y < h - 144 - 10; y++)
        for (int x = 200; x < 238; x++) {
            const uint8_t *p = px + ((size_t)y * w + x) * 3;
            const bool lit = p[0] | p[1] | p[2];
            if (x >= 226) beyond += lit;
            else dots += lit;
        }
    EXPECT_GT(dots, 0) << "the shortened name reaches its dots";
    EXPECT_EQ(beyond, 0) << "nothing of it runs on towards the file column";
}

TEST_F(Browser, AFolderWhosePathWouldNotFitIsRefused)
{
    // A folder path of about 240 characters, with a 30-character folder inside it.
    std::string deep = dir.path();
    // Each level adds a slash and at most 60 letters, and the last is cut to bring the path to
    // about 240. One level at a time, as mkdir needs the parent to exist.
    while (deep.size() < 236) {
        deep += "/" + std::string(std::min<size_t>(60, 240 - deep.size()), 'd');
        mkdir(deep.c_str(), 0755);
    }
    mkdir((deep + "/abcdefghijklmnopqrstuvwxyz1234").c_str(), 0755);
    setname(deep + "/x.map");
    std::string before, after, msg;
    edit2d::snapshotfn = [&] {
        // The first snapshot, before Enter, fills before; the second finds it filled and records
        // the outcome of trying to enter the long folder.
        if (before.empty()) {
            before = selectedboardfilename;
        } else {
            after = selectedboardfilename;
            msg = message();
        }
    };
    // Folders sort "." and ".." (when listed) before letters: walk to the long one.
    std::string script = "press 57\nwait\n";
    klistentry *l = klistpath(deep.c_str(), "*", KLIST_DIRS | KLIST_DRIVES);
    for (klistentry *e = l; e && std::strcmp(e->name, "abcdefghijklmnopqrstuvwxyz1234"); e = e->next)
        script += "char 80\nwait\n";
    klistfree(l);
    script += "char 13\nwait\npress 57\nwait\npress 1\nwait\n";
    EXPECT_EQ(browse(script), -1);
    EXPECT_EQ(before, deep + "/");
    // A refused folder must leave no half-extended path behind, or the next listing would look in
    // the wrong place.
    EXPECT_EQ(after, before) << "the folder path stays as it was";
    EXPECT_EQ(msg, "The path of that folder is too long.");
}

} // namespace
