// The editor's start-up window under an X server: driven to Start and Cancel, and a whole scripted run in a
// real window. Skipped without a display (the gl tests run under Xvfb).
#include <gtest/gtest.h>

#include "baselayer.h"
#include "bytes.h"
#include "editor.h"
#include "startwingtk.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Two tests run the window inside the test process: startwin_run gets its clicks from scripttick,
// whose lambdas in steps read or change the controls and return the click to make. The settings
// are globals that Start writes and Cancel leaves alone, so SetUp gives them known values before
// each test. The third test runs the editor as a separate process and judges it by its exit status
// and the files it leaves. The numbers here pick a control in the swg_ calls and, added to
// SWG_CLICK_CONTROL, click it.
const int32_t MODE2D = 0, MODE3D = 1, FULLSCREEN = 2, ALWAYSSHOW = 3;

// What the window's script does at each tick, in turn; it answers nothing once the list has run out.
std::vector<std::function<int32_t()>> steps;
size_t step = 0;
int32_t scripttick(void) { return step < steps.size() ? steps[step++]() : SWG_CLICK_NONE; }

// The window and the system layer are opened once for the suite, while the settings and the script
// are set afresh for each test. Without a display, SetUp skips before it touches either.
class EditorWindow : public ::testing::Test {
protected:
    static inline bool display = false, opened = false;
    static void SetUpTestSuite()
    {
        const char *d = std::getenv("DISPLAY");
        display = d && d[0];
        if (!display) return;
        // SDL reads this variable when its video starts, so it has to be set before initsystem.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        startwin_editorhooks();
        opened = startwin_open() == 0 && initsystem() == 0;
        initprintf("A message for the message view\n");
    }
    static void TearDownTestSuite()
    {
        if (display) startwin_close();
    }
    void SetUp() override
    {
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(opened);
        fullscreen = 0;
        xdim2d = 800;
        ydim2d = 600;
        xdimgame = 1024;
        ydimgame = 768;
        bppgame = 8;
        forcesetup = 1;
        // Old entries may hold references to a finished test's locals, so they are dropped before
        // scripttick is installed again.
        steps.clear();
        step = 0;
        swg_setscript(scripttick);
    }
    void TearDown() override { swg_setscript(nullptr); }
    void expectunchanged()
    {
        EXPECT_EQ(fullscreen, 0);
        EXPECT_EQ(xdim2d, 800);
        EXPECT_EQ(ydim2d, 600);
        EXPECT_EQ(xdimgame, 1024);
        EXPECT_EQ(ydimgame, 768);
        EXPECT_EQ(bppgame, 8);
        EXPECT_EQ(forcesetup, 1);
    }
};

TEST_F(EditorWindow, CancelKeepsTheSettings)
{
    const std::string shot = fixtures::testoutputdir() + "/editor_startwin.png";
    int32_t items2d = 0, items3d = 0, sel2d = -1, sel3d = -1;
    // The first tick reads the pop-ups before any click can alter them. The two control clicks
    // then give Cancel something to discard.
    steps = {[&] {
                 items2d = swg_popupcount(MODE2D);
                 items3d = swg_popupcount(MODE3D);
                 sel2d = swg_popupselected(MODE2D);
                 sel3d = swg_popupselected(MODE3D);
                 EXPECT_EQ(swg_snapshot(shot.c_str()), 0);
                 return SWG_CLICK_CONTROL + ALWAYSSHOW;
             },
             [] { return SWG_CLICK_CONTROL + FULLSCREEN; }, [] { return SWG_CLICK_CANCEL; }};
    EXPECT_EQ(startwin_run(), 0);
    expectunchanged();
    EXPECT_GT(items2d, 0);
    EXPECT_GT(items3d, items2d) << "the 3D list has every depth";
    EXPECT_GE(sel2d, 0) << "800 x 600 is a windowed mode";
    EXPECT_GE(sel3d, 0) << "1024 x 768 8-bit is a windowed mode";
    // Back in messages mode: only the always-show box stays enabled.
    EXPECT_EQ(swg_enabled(ALWAYSSHOW), 1);
    EXPECT_EQ(swg_enabled(MODE2D), 0);
    EXPECT_EQ(swg_enabled(FULLSCREEN), 0);
}

TEST_F(EditorWindow, StartTakesTheChosenSettings)
{
    // Start as it is: the pop-ups hold the sizes they were opened with.
    steps = {[] { return SWG_CLICK_START; }};
    EXPECT_EQ(startwin_run(), 1);
    expectunchanged();

    // The always-show box cleared and other sizes picked.
    int32_t last2d = -1;
    int32_t shown = -1;
    // The first run left step at 1. Without the reset the second run would begin at the second
    // lambda and never clear the box.
    step = 0;
    steps = {[] { return SWG_CLICK_CONTROL + ALWAYSSHOW; },
             [&] {
                 shown = swg_checkget(ALWAYSSHOW);
                 last2d = swg_popupcount(MODE2D) - 1;
                 swg_popupselect(MODE2D, last2d);
                 swg_popupselect(MODE3D, 0);
                 return SWG_CLICK_START;
             }};
    EXPECT_EQ(startwin_run(), 1);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(forcesetup, 0);
    EXPECT_GE(xdim2d, 640) << "the 2D list holds nothing below 640 x 480";
    EXPECT_GE(ydim2d, 480);
    EXPECT_EQ(fullscreen, 0);
}

TEST_F(EditorWindow, ScriptedRunInAWindow)
{
    fixtures::TempDir home, work;
    const std::string out = fixtures::testoutputdir() + "/";
    // window start answers the start-up window. Key 9c goes from 3D to 2D and back, 01 brings up
    // the quit prompt and 15 answers it.
    const std::string script = "windowshot " + out + "editor_startwin_run.png\nwindow start\nwait 3\n"
                               "expect 3D mode\nshot " + out + "editor_window_3d.ppm\npress 9c\nwait 3\n"
                               "expect 2D mode\nshot " + out + "editor_window_2d.ppm\npress 9c\nwait 3\n"
                               "expect 3D mode\npress 01\nwait\nexpect quit prompt\npress 15\n";
    const std::string sf = work.file("script.txt");
    ASSERT_TRUE(fixtures::writefile(sf, std::vector<uint8_t>(script.begin(), script.end())));
    // The child runs in work, and XDG_DATA_HOME puts its settings file under home, where the last
    // check looks for it. Standard error joins the pipe, so a failed check prints it too.
    const std::string cmd = "cd '" + work.path() + "' && SDL_VIDEODRIVER=x11 XDG_DATA_HOME='" + home.path() +
                            "' KSVGRP=" KSV_BINARY_DIR "/ksv.grp " KSV_BINARY_DIR "/vorlen-editor -script '" + sf +
                            "' portals.map 2>&1 </dev/null";
    std::string output;
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) output.append(buf, n);
    // Reading to the end of the output first keeps the child from blocking on a full pipe.
    // WEXITSTATUS has a meaning only once WIFEXITED holds.
    const int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st)) << output;
    EXPECT_EQ(WEXITSTATUS(st), 0) << output;
    EXPECT_FALSE(fixtures::readfile(out + "editor_startwin_run.png").empty());
    EXPECT_FALSE(fixtures::readfile(out + "editor_window_3d.ppm").empty());
    EXPECT_FALSE(fixtures::readfile(out + "editor_window_2d.ppm").empty());
    EXPECT_FALSE(fixtures::readfile(home.file("zvkestrava/vorlen.cfg")).empty());
}

} // namespace
