// Whole editor runs inside the test process, driven by scripts: a failed save at the quit question and the start
// without a map.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "editor.h"
#include "edstub.h"
#include "engine2d.h"
#include "render.h"
#include "mapbuilder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string slurp(const std::string &path)
{
    auto b = fixtures::readfile(path);
    return std::string(b.begin(), b.end());
}

class EditorInProcess : public ::testing::Test {
protected:
    fixtures::TempDir home, maps;
    char startdir[4096] = {};
    void SetUp() override
    {
        ASSERT_NE(getcwd(startdir, sizeof(startdir)), nullptr);
        setenv("KSVGRP", KSV_BINARY_DIR "/ksv.grp", 1);
        setenv("XDG_DATA_HOME", home.path().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // No start-up window in these runs, whether or not a display is there.
        ASSERT_EQ(system(("mkdir -p '" + home.file("zvkestrava") + "'").c_str()), 0);
        ASSERT_TRUE(fixtures::writefile(home.file("zvkestrava/vorlen.cfg"), {'f', 'o', 'r', 'c', 'e', 's', 'e', 't',
                                                                            'u', 'p', '=', '0', '\n'}));
    }
    void TearDown() override
    {
        edscript_stop();
        setkeypresscallback(nullptr);
        // A run that ends at a prompt can leave its last key down; the next run starts with none held.
        std::memset(keystatus, 0, sizeof(keystatus));
        if (chdir(startdir)) {
        }
    }
    int32_t run(const char *script, const std::string &map)
    {
        EXPECT_EQ(edscript_load(script, "inprocess"), 0);
        std::string m = map;
        char prog[] = "vorlen-editor";
        char *argv[] = {prog, m.data(), nullptr};
        return app_main(2, argv);
    }
};

// F1, which the editor leaves alone, stands for an edit: the map has changes, and its file can no longer be
// written (a folder where nothing can be created, even by the superuser).
std::string unwritable;
void editkey(int32_t scancode, int32_t pressed)
{
    if (scancode != 0x3B || !pressed) return;
    asksave = 1;
    std::snprintf(boardfilename, sizeof(boardfilename), "%s", unwritable.c_str());
}

TEST_F(EditorInProcess, FailedSaveStaysInTheEditor)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.setstart(1024, 1024, -8192, 512, room);
    const std::string mapfile = maps.file("room.map");
    ASSERT_TRUE(b.write(mapfile, 7));
    const auto before = fixtures::readfile(mapfile);
    if (geteuid() == 0) {
        unwritable = "/proc/self/room.map";
    } else {
        unwritable = mapfile;
        ASSERT_EQ(chmod(maps.path().c_str(), 0555), 0);
    }
    setkeypresscallback(editkey);

    const int32_t r = run("wait 2\nexpect 3D mode\npress 3b\nwait\npress 01\nwait\nexpect quit prompt\npress 15\n"
                          "wait\nexpect save prompt\npress 15\nwait 3\nexpect 3D mode\n"
                          "press 01\nwait\npress 15\nwait\nexpect save prompt\npress 31\n",
                          mapfile);
    chmod(maps.path().c_str(), 0755);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(asksave, 1) << "still unsaved";
    EXPECT_EQ(std::string(messagebuf).rfind("Map not saved: ", 0), 0u) << messagebuf;
    EXPECT_EQ(fixtures::readfile(mapfile), before) << "the old file is kept";
}

TEST_F(EditorInProcess, SuccessfulSaveClearsTheChanges)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.setstart(1024, 1024, -8192, 512, room);
    const std::string mapfile = maps.file("room.map");
    ASSERT_TRUE(b.write(mapfile, 7));
    unwritable = maps.file("saved.map");
    setkeypresscallback(editkey);
    const int32_t r = run("wait 2\npress 3b\nwait\npress 01\nwait\npress 15\nwait\nexpect save prompt\npress 15\n",
                          mapfile);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(asksave, 0);
    EXPECT_GT(fixtures::readfile(unwritable).size(), 0u);
}

// The key that answers "no" to the quit question is taken by it: held on into the 3D loop it is not seen there
// (Enter would paste attributes, Space and N have their own 3D meanings). F1 reports what the loop sees.
std::vector<int> heldafterprompt;
void reportkeys(int32_t scancode, int32_t pressed)
{
    if (scancode == 0x3B && pressed) heldafterprompt.push_back(keystatus[0x1c] + keystatus[0x39] + keystatus[0x31]);
}

TEST_F(EditorInProcess, QuitPromptTakesTheKeyThatAnsweredNo)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.setstart(1024, 1024, -8192, 512, room);
    const std::string mapfile = maps.file("room.map");
    ASSERT_TRUE(b.write(mapfile, 7));
    heldafterprompt.clear();
    setkeypresscallback(reportkeys);
    std::string script = "wait 2\n";
    for (const char *k : {"1c", "39", "31"})
        script += std::string("press 01\nwait\nexpect quit prompt\ndown ") + k + "\nwait 2\nexpect 3D mode\n" +
                  "press 3b\nwait\nup " + k + "\nwait\n";
    script += "press 01\nwait\npress 15\nwait\n";
    EXPECT_EQ(run(script.c_str(), mapfile), 0);
    EXPECT_EQ(heldafterprompt, (std::vector<int>{0, 0, 0}));
}

TEST_F(EditorInProcess, NoMapStartsIn2DWithAnEmptyMap)
{
    const int32_t r = run("wait\nexpect 2D mode\npress 9c\nwait 2\nexpect 2D mode\npress 01\nwait\nexpect 2D menu\ntype q\nwait\ntype y\nwait\n",
                          maps.file("absent"));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(startposx, 32768);
    EXPECT_EQ(startposy, 32768);
    EXPECT_EQ(startang, 1536);
    EXPECT_EQ(numsectors, 0);
    EXPECT_EQ(std::string(boardfilename), maps.file("absent.map"));
    EXPECT_NE(slurp(home.file("zvkestrava/vorlen.cfg")).find("forcesetup = 0\n"), std::string::npos);
}

// A run that ended through the 2D menu's Quit leaves nothing behind for the next run in the same process: its
// 3D loop runs, takes keys and saves.
TEST_F(EditorInProcess, RunAfterA2DMenuQuitStartsAfresh)
{
    ASSERT_EQ(run("wait\nexpect 2D mode\npress 01\nwait\nexpect 2D menu\ntype q\nwait\ntype y\nwait\n",
                  maps.file("absent")),
              0);
    edscript_stop();
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.setstart(1024, 1024, -8192, 512, room);
    const std::string mapfile = maps.file("room.map");
    ASSERT_TRUE(b.write(mapfile, 7));
    unwritable = maps.file("second.map");
    setkeypresscallback(editkey);
    EXPECT_EQ(run("wait 2\nexpect 3D mode\npress 3b\nwait\npress 01\nwait\npress 15\nwait\nexpect save prompt\n"
                  "press 15\n",
                  mapfile),
              0);
    EXPECT_GT(fixtures::readfile(unwritable).size(), 0u) << "the second run's 3D loop saved the map";
}

// A 32-bit mode the machine cannot set (no OpenGL here) falls back to the 8-bit mode, and the configuration is
// written back with it, so the next start works too.
TEST_F(EditorInProcess, ThirtyTwoBitModeWithoutOpenGLFallsBackTo8Bit)
{
    const std::string cfg = "forcesetup = 0\nbpp = 32\n";
    ASSERT_TRUE(fixtures::writefile(home.file("zvkestrava/vorlen.cfg"), std::vector<uint8_t>(cfg.begin(), cfg.end())));
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.setstart(1024, 1024, -8192, 512, room);
    const std::string mapfile = maps.file("room.map");
    ASSERT_TRUE(b.write(mapfile, 7));
    EXPECT_EQ(run("wait 2\nexpect 3D mode\npress 01\nwait\npress 15\nwait\n", mapfile), 0);
    EXPECT_EQ(bppgame, 8);
    EXPECT_NE(slurp(home.file("zvkestrava/vorlen.cfg")).find("bpp = 8\n"), std::string::npos);
}

// What the 2D mode's keys did, recorded when the next key of the script goes down (F11, which the editor leaves
// alone).
std::vector<int32_t> grids;
int32_t sx2d = -1, sy2d = -1, zoomseen = -1;
void recordkey(int32_t scancode, int32_t pressed)
{
    if (!pressed) return;
    if (scancode == 0x22) grids.push_back(grid);
    if (scancode == 0x57) {
        sx2d = searchx;
        sy2d = searchy;
        zoomseen = zoom;
    }
}

TEST_F(EditorInProcess, TwoDimensionalVisit)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 4096, 4096, 0, -16384);
    b.setstart(2048, 2048, -8192, 512, room);
    const std::string mapfile = maps.file("room.map");
    ASSERT_TRUE(b.write(mapfile, 7));
    grids.clear();
    setkeypresscallback(recordkey);
    searchx = 320;
    searchy = 240;
    grid = 3;
    zoom = 768;
    // Into 2D, a tag typed at the pointer's sector (so the quit asks to save; N), G seven times, a look at the pointer, a long frame zooming out, centring with the right button,
    // back to 3D.
    const int32_t r = run("wait 2\nexpect 3D mode\npress 9c\nwait 2\nexpect 2D mode\npress 57\nwait\n"
                          "press 14\nwait\ntype 123\nchar 13\nwait 6\n"
                          "press 22\nwait\npress 22\nwait\npress 22\nwait\npress 22\nwait\npress 22\nwait\n"
                          "press 22\nwait\npress 22\nwait\npress 22\nwait\n"
                          "clock 20000\ndown 2c\nwait 3\nup 2c\nclock 16\nwait\npress 57\nwait\n"
                          "mouse 2 33\nbuttons 2\nwait\nbuttons 0\nwait\n"
                          "press 9c\nwait 2\nexpect 3D mode\npress 01\nwait\npress 15\nwait\n"
                          "expect save prompt\npress 31\n",
                          mapfile);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(sector[0].lotag, 123) << "the number typed at the sector's tag prompt";
    ASSERT_EQ(grids.size(), 8u);
    const int32_t wantgrids[] = {3, 4, 5, 6, 0, 1, 2, 3};
    for (int i = 0; i < 8; i++) EXPECT_EQ(grids[(size_t)i], wantgrids[i]) << i;
    EXPECT_EQ(grid, 4) << "the eighth G";
    EXPECT_EQ(zoom, 24) << "a long frame zooming out stops at the bound";
    EXPECT_EQ(sx2d, 320) << "the last look at the pointer";
    EXPECT_EQ(sy2d, 168);
    // The right button centred the view on the pointer, at (322, 201), 2 by 1 pixels from the view centre at zoom 24; the pointer
    // jumped to the view centre (320, 200), which goes back to the 3D screen as (320, 285).
    EXPECT_EQ(posx, 2048 + (2 << 14) / 24);
    EXPECT_EQ(posy, 2048 + (1 << 14) / 24);
    EXPECT_EQ(searchx, 320) << "carried back to the 3D screen";
    EXPECT_EQ(searchy, 200 * 480 / 336);
}

TEST_F(EditorInProcess, NoWayTo3DOutsideASector)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 4096, 4096, 0, -16384);
    b.setstart(2048, 2048, -8192, 512, room);
    const std::string mapfile = maps.file("room.map");
    ASSERT_TRUE(b.write(mapfile, 7));
    // Centring far outside the room puts the camera in no sector.
    const int32_t r = run("wait 2\npress 9c\nwait 2\nmouse 300 0\nbuttons 4\nwait\nbuttons 0\nwait\n"
                          "press 9c\nwait 3\nexpect 2D mode\npress 01\nwait\nexpect 2D menu\ntype q\nwait\ntype y\nwait\ntype n\n",
                          mapfile);
    EXPECT_EQ(r, 0);
    EXPECT_LT(cursectnum, 0);
}

// F11 in the 2D mode asks for a 3D mode the engine refuses (wider than its tables).
void refusedmodekey(int32_t scancode, int32_t pressed)
{
    if (scancode == 0x57 && pressed) xdimgame = 5000;
}

TEST_F(EditorInProcess, RefusedModeAtTheWayBackRetriesTheLastOne)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 4096, 4096, 0, -16384);
    b.setstart(2048, 2048, -8192, 512, room);
    const std::string mapfile = maps.file("room.map");
    ASSERT_TRUE(b.write(mapfile, 7));
    setkeypresscallback(refusedmodekey);
    const int32_t r = run("wait 2\npress 9c\nwait 2\npress 57\nwait\npress 9c\nwait 2\nexpect 3D mode\n"
                          "press 01\nwait\npress 15\n",
                          mapfile);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(xdim, 640) << "the mode the editor came from";
    EXPECT_EQ(xdimgame, 5000) << "the asked size stays in the settings";
    xdimgame = 640;
}

} // namespace
