// The game's start-up window under an X server: the game list from the group-file scan, driven to Start and
// to Cancel through the window's script hook. Skipped without a display (the gl tests run under Xvfb).
#include <gtest/gtest.h>

#include "baselayer.h"
#include "bytes.h"
#include "cache1d.h"
#include "config.h"
#include "crcforge.h"
#include "grpwriter.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "cmdline.h"
#include "startwin_game.h"
#include "startwingtk.h"

#include <sys/time.h>
#include <csignal>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

const int32_t MODE3D = 0, GAME = 1, FULLSCREEN = 2, ALWAYSSHOW = 3;

std::vector<std::function<int32_t()>> steps;
size_t step = 0;
int32_t scripttick(void) { return step < steps.size() ? steps[step++]() : SWG_CLICK_NONE; }

class GameWindow : public ::testing::Test {
protected:
    static inline bool display = false, opened = false;
    fixtures::TempDir dir;
    char oldcwd[4096];
    static void SetUpTestSuite()
    {
        const char *d = std::getenv("DISPLAY");
        display = d && d[0];
        if (!display) return;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        startwin_gamehooks();
        opened = startwin_open() == 0 && initsystem() == 0;
    }
    static void TearDownTestSuite()
    {
        if (display) startwin_close();
    }
    void SetUp() override
    {
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(opened);
        ASSERT_NE(getcwd(oldcwd, sizeof(oldcwd)), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        removesearchpaths();
        // a stand-in for the generated data set, unknown by CRC, and a group file whose CRC is the registered
        // data set's
        fixtures::GrpWriter sample;
        sample.add("tables.dat", std::string("tables"));
        sample.add("KSVDATA.TXT", std::string("marker"));
        ASSERT_TRUE(sample.write(dir.file("ksv.grp")));
        put("mine.grp", "a set of one's own", 1000);
        ASSERT_TRUE(fixtures::writefile(dir.file("reg.grp"), fixtures::groupwithcrc(0x7545319Fu)));
        ScreenMode = 0;
        ScreenWidth = 640;
        ScreenHeight = 480;
        ScreenBPP = 8;
        ForceSetup = 1;
        std::strcpy(grpfile, "ksv.grp");
        steps.clear();
        step = 0;
        swg_setscript(scripttick);
    }
    void TearDown() override
    {
        swg_setscript(nullptr);
        if (display) { EXPECT_EQ(chdir(oldcwd), 0); }
    }
    void put(const std::string &name, const std::string &text, long mtime)
    {
        std::ofstream(dir.file(name)) << text;
        const timeval tv[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(utimes(dir.file(name).c_str(), tv), 0);
    }
};

// The row of the game list that shows this file, or -1.
int32_t rowof(const char *file)
{
    char cell[260];
    for (int32_t r = 0; r < swg_tablecount(GAME); r++) {
        swg_tablecell(GAME, r, 1, cell, sizeof(cell));
        if (!std::strcmp(cell, file)) return r;
    }
    return -1;
}

}  // namespace

TEST_F(GameWindow, CancelKeepsTheSettings)
{
    const std::string shot = fixtures::testoutputdir() + "/game_startwin.png";
    int32_t games = -1, selgame = -2, modes = -1, selmode = -2, regrow = -1, samplerow = -1, minerow = -1;
    char regname[64] = "", samplename[64] = "", minename[64] = "";
    steps = {[&] {
                 games = swg_tablecount(GAME);
                 selgame = swg_tableselected(GAME);
                 modes = swg_popupcount(MODE3D);
                 selmode = swg_popupselected(MODE3D);
                 regrow = rowof("reg.grp");
                 samplerow = rowof("ksv.grp");
                 if (regrow >= 0) swg_tablecell(GAME, regrow, 0, regname, sizeof(regname));
                 if (samplerow >= 0) swg_tablecell(GAME, samplerow, 0, samplename, sizeof(samplename));
                 minerow = rowof("mine.grp");
                 if (minerow >= 0) swg_tablecell(GAME, minerow, 0, minename, sizeof(minename));
                 EXPECT_EQ(swg_snapshot(shot.c_str()), 0);
                 return SWG_CLICK_NONE;
             },
             [] { return SWG_CLICK_CANCEL; }};
    EXPECT_EQ(startwin_run(), 0);
    // Every data set found is listed with its file, the known one by its name, and the current one is chosen.
    EXPECT_EQ(games, 3);
    EXPECT_STREQ(regname, "Registered Version");
    EXPECT_STREQ(samplename, "ZVKestrava sample data set");
    EXPECT_STREQ(minename, "Unlisted data set");
    ASSERT_GE(samplerow, 0);
    EXPECT_EQ(selgame, samplerow);
    EXPECT_GT(modes, 0);
    EXPECT_GE(selmode, 0) << "the list opens on a mode, never blank";
    EXPECT_STREQ(grpfile, "ksv.grp");
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(ForceSetup, 1);
    EXPECT_EQ(swg_enabled(ALWAYSSHOW), 1);
    EXPECT_EQ(swg_enabled(MODE3D), 0);
}

TEST_F(GameWindow, StartTakesTheChosenModeAndGame)
{
    int32_t last = -1;
    steps = {[&] {
                 last = swg_popupcount(MODE3D) - 1;
                 swg_popupselect(MODE3D, last);
                 swg_tableselect(GAME, rowof("reg.grp"));
                 return SWG_CLICK_CONTROL + ALWAYSSHOW;
             },
             [] { return SWG_CLICK_START; }};
    EXPECT_EQ(startwin_run(), 1);
    ASSERT_GE(last, 0);
    EXPECT_STREQ(grpfile, "reg.grp");
    EXPECT_EQ(ForceSetup, 0);
    bool found = false;
    for (int32_t i = 0; i < validmodecnt; i++)
        if (validmode[i].xdim == ScreenWidth && validmode[i].ydim == ScreenHeight && validmode[i].bpp == ScreenBPP &&
            validmode[i].fs == ScreenMode)
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(GameWindow, StartWithNoRowKeepsTheGroupFile)
{
    steps = {[] { return SWG_CLICK_START; }};
    EXPECT_EQ(startwin_run(), 1);
    EXPECT_STREQ(grpfile, "ksv.grp");
    EXPECT_EQ(ForceSetup, 1);
}

TEST_F(GameWindow, TheCurrentGroupFileIsSelectedInTheList)
{
    // Named with its folder, as the KSVGRP variable gives it: the row of the same file is chosen.
    std::strcpy(grpfile, (dir.path() + "/reg.grp").c_str());
    int32_t sel = -2, row = -1;
    steps = {[&] {
        sel = swg_tableselected(GAME);
        row = rowof("reg.grp");
        return SWG_CLICK_CANCEL;
    }};
    EXPECT_EQ(startwin_run(), 0);
    EXPECT_GE(row, 0);
    EXPECT_EQ(sel, row);
}

TEST_F(GameWindow, FullScreenRefillsTheModesAndKeepsTheSize)
{
    int32_t windowed = -1, full = -1;
    steps = {[&] {
                 windowed = swg_popupcount(MODE3D);
                 return SWG_CLICK_CONTROL + FULLSCREEN;
             },
             [&] {
                 full = swg_popupcount(MODE3D);
                 return SWG_CLICK_START;
             }};
    EXPECT_EQ(startwin_run(), 1);
    int32_t nwin = 0, nfull = 0;
    bool fullvga = false;
    for (int32_t i = 0; i < validmodecnt; i++) {
        (validmode[i].fs ? nfull : nwin)++;
        if (validmode[i].fs && validmode[i].xdim == 640 && validmode[i].ydim == 480 && validmode[i].bpp == 8)
            fullvga = true;
    }
    EXPECT_EQ(windowed, nwin);
    EXPECT_EQ(full, nfull);
    if (fullvga) {
        // the entry of the size chosen before is chosen again among the full-screen modes
        EXPECT_EQ(ScreenMode, 1);
        EXPECT_EQ(ScreenWidth, 640);
        EXPECT_EQ(ScreenHeight, 480);
    } else if (nfull > 0) {
        // the display lacks that mode: the nearest one it offers is chosen, never none
        EXPECT_EQ(ScreenMode, 1);
        bool offered = false;
        for (int32_t i = 0; i < validmodecnt; i++)
            offered |= validmode[i].fs && validmode[i].xdim == ScreenWidth && validmode[i].ydim == ScreenHeight &&
                       validmode[i].bpp == ScreenBPP;
        EXPECT_TRUE(offered);
    }
}

TEST_F(GameWindow, ATerminationSignalEndsTheWindowAsCancelDoes)
{
    catchquitsignals();
    quitevent = 0;
    steps = {[] {
        raise(SIGTERM);
        return SWG_CLICK_NONE;
    }};
    // Nothing else would end the run: the script clicks nothing after the signal.
    EXPECT_EQ(startwin_run(), 0);
    EXPECT_EQ(quitevent, 1);
    EXPECT_EQ(ScreenWidth, 640) << "the settings are kept";
    quitevent = 0;
}
