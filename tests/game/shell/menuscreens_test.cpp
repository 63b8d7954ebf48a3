// The custom menu screens and the level-end screens on the sample data set, headless, driven by key scripts:
// the load and save slots (typing, the overwrite question, failures), quick load, the key and mouse binding lists,
// the cool-stuff pages; the bonus fighter's chains, the deathmatch totals and the end-of-episode step. Inspection
// pictures ("menuscreens_<name>.png" in the test output folder) show each screen to a person.
//
// The savegame services are the game's own, on a small level, with the slots in a folder of the test's own: a save
// that fails is one that meets a pointer no module names, a load that fails one of a damaged file.
#include <gtest/gtest.h>

#include "anim.h"
#include "colormap.h"
#include "config.h"
#include "console.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "demo.h"
#include "menus.h"
#include "net.h"
#include "ninja.h"
#include "palette.h"
#include "player.h"
#include "savegame.h"
#include "screens.h"
#include "sobj.h"
#include "sector.h"
#include "sprite.h"
#include "text.h"

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "gamesim.h"
#include "mapbuilder.h"
#include "control.h"
#include "engine.h"
#include "engine2d.h"
#include "keyboard.h"
#include "mmulti.h"
#include "osd.h"
#include "picwriter.h"
#include "viewcheck.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

constexpr uint8_t sc_Down = 0xd0, sc_Up = 0xc8, sc_Right = 0xcd, sc_Enter = 0x1c, sc_Esc = 0x01, sc_Y = 0x15,
                  sc_N = 0x31, sc_End = 0xcf, sc_Home = 0xc7, sc_Del = 0xd3, sc_F = 0x21;

int32_t fakeclock() { return 0; }

std::vector<uint8_t> frame()
{
    std::vector<uint8_t> v((size_t)xdim * ydim);
    begindrawing();
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(&v[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
    enddrawing();
    return v;
}

void savepng(const std::vector<uint8_t> &pix, const std::string &name)
{
    fixtures::PngImage png;
    png.w = xdim;
    png.h = ydim;
    png.ctype = 3;
    png.samples.assign(pix.begin(), pix.end());
    for (int i = 0; i < 256; i++)
        png.palette.push_back(((uint32_t)curpalettefaded[i].r << 16) | ((uint32_t)curpalettefaded[i].g << 8) |
                              curpalettefaded[i].b);
    fixtures::writefile(fixtures::testoutputdir() + "/menuscreens_" + name + ".png", fixtures::pngfile(png));
}

// Pixels that are not the background colour inside a box of the 320 x 200 screen.
int drawnin(const std::vector<uint8_t> &f, uint8_t back, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0 * ydim / 200; y < y1 * ydim / 200; y++)
        for (int x = x0 * xdim / 320; x < x1 * xdim / 320; x++) n += f[(size_t)y * xdim + x] != back;
    return n;
}

// The slots live in the working folder: each test works in a folder of its own.
fixtures::TempDir &slotfolder()
{
    static fixtures::TempDir dir;
    return dir;
}

std::vector<uint8_t> slotbytes(int slot)
{
    std::ifstream f(slotfolder().file("game" + std::to_string(slot) + ".sav"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A room with the player in it: the level the slots save and load.
void smalllevel()
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 8192, 8192, 0, -16384);
    b.setstart(4096, 4096, -4096, 0, room);
    ASSERT_TRUE(gamesim::loadlevel(b));
    for (SECTOR_OBJECT &so : SectorObject) SectorObjectReset(so);
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    std::snprintf(CacheLastLevel, sizeof(CacheLastLevel), "%.31s", LevelName);
}

// A real save of the running level in the slot under the description; the menus then read the slots afresh.
void slotfile(int slot, const char *descr)
{
    std::snprintf(SaveGameDescr[slot], sizeof(SaveGameDescr[slot]), "%s", descr);
    ASSERT_EQ(SaveGame((int16_t)slot), 0);
    std::memset(SaveGameDescr, 0, sizeof(SaveGameDescr));
    LastSaveNum = 99;
}

// The slot's file cut in half: it no longer loads.
void damageslot(int slot)
{
    const std::vector<uint8_t> b = slotbytes(slot);
    ASSERT_EQ(truncate(slotfolder().file("game" + std::to_string(slot) + ".sav").c_str(), (off_t)(b.size() / 2)), 0);
}

std::string slotdescr(int slot)
{
    char d[80] = {};
    LoadGameDescr((int16_t)slot, d);
    return d;
}

// A pointer that no module names: a save that meets it fails.
int32_t stray;

class Screens : public testing::Test {
protected:
    void SetUp() override
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        ASSERT_EQ(CONTROL_Startup(1, fakeclock, 140), 0);
        CONTROL_MouseEnabled = CONTROL_JoystickEnabled = 0;
        static bool remaps = false;
        if (!remaps) {
            std::memcpy(palette_data, palette, sizeof(palette_data));
            InitPalette();
        }
        remaps = true;
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        for (PlayerRec &p : Player) p.PlayerSprite = -1;
        myconnectindex = screenpeek = 0;
        connecthead = 0;
        connectpoint2[0] = -1;
        numplayers = 1;
        CommEnabled = 0;
        CommPlayers = 1;
        dimensionmode = 3;
        ConPanel = 0;
        InMenuLevel = 0;
        GamePaused = PauseKeySet = DemoPlaying = DemoMode = 0;
        UsingMenus = MenuInputMode = ControlPanelType = 0;
        InputMode = MessageInputMode = 0;
        cust_callback = nullptr;
        QuitFlag = MultiPlayQuitFlag = ExitLevel = 0;
        LoadGameOutsideMoveLoop = LoadGameFromDemo = 0;
        gs.FxOn = gs.MusicOn = 0;
        std::memset(keystatus, 0, sizeof(keystatus));
        KB_FlushKeyboardQueue();
        mnu_input_buffered = {0, 0, dir_None};
        totalclock = 1000;
        ASSERT_EQ(chdir(slotfolder().path().c_str()), 0);
        ASSERT_EQ(std::system(("rm -f " + slotfolder().path() + "/*").c_str()), 0);
        smalllevel();
        LastSaveNum = 99;
        SavePrompt = 0;
        QuickSaveMode = 0;
        QuickLoadNum = -1;
        ReloadPrompt = 0;
        ready2send = 1;
        LoadGameGroup.cursor = SaveGameGroup.cursor = 0;
    }
    void TearDown() override
    {
        UsingMenus = MenuInputMode = 0;
        cust_callback = nullptr;
        for (PlayerRec &p : Player) pClearSpriteList(&p);
    }

    void pass()
    {
        totalclock += 3;
        MNU_CheckForMenus();
    }
    void press(uint8_t sc)
    {
        keystatus[sc] = 1;
        for (int i = 0; i < 4; i++) pass();
        keystatus[sc] = 0;
        for (int i = 0; i < 4; i++) pass();
    }
    // Characters typed into the keyboard queue, read by the next passes.
    void type(const std::string &text)
    {
        for (char c : text) {
            keyasciififo[keyasciififoend] = c;
            keyasciififoend = (uint8_t)((keyasciififoend + 1) & (KEYFIFOSIZ - 1));
        }
        for (int i = 0; i < 2; i++) pass();
    }
    // The menus opened at a root of rootmenulist, as the function keys do.
    void open(int32_t root)
    {
        ControlPanelType = root;
        press(sc_Esc);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Saving

TEST_F(Screens, SavingOverEmptyAndUsedSlots)
{
    struct Case {
        const char *what;
        const char *before;           // the slot's description, "" free
        std::string typed;            // characters typed after Enter opened the line
        std::vector<uint8_t> answer;  // keys after the typing
        bool fails;                   // the save meets a pointer without a name
        bool saved;                   // a save was made (or tried)
        const char *after;
        bool menusopen, editing, asking;
    } cases[] = {
        {"an empty slot saves at once on Enter", "", "first\r", {}, false, true, "first", false, false, false},
        {"typing goes on from the old description", "old", "er\r", {}, false, false, "older", true, true, true},
        {"a used slot asks first", "old", "\b\b\bnew\r", {}, false, false, "new", true, true, true},
        {"Y answers yes", "old", "\b\b\bnew\r", {sc_Y}, false, true, "new", false, false, false},
        {"Enter answers yes", "old", "\b\b\bnew\r", {sc_Enter}, false, true, "new", false, false, false},
        {"N keeps the old description", "old", "\b\b\bnew\r", {sc_N}, false, false, "old", true, false, false},
        {"Escape does not answer the question", "old", "\b\b\bnew\r", {sc_Esc}, false, false, "new", true, true, true},
        {"Escape while typing keeps the old one", "old", "\b\b\bnew\x1b", {}, false, false, "old", true, false, false},
        {"an empty description is not saved", "", "\r", {}, false, false, "", true, false, false},
        {"erasing a used one is not saved either", "old", "\b\b\b\r", {}, false, false, "old", true, false, false},
        {"a failed save keeps the old file and description",
         "old",
         "\b\b\bnew\r",
         {sc_Y},
         true,
         true,
         "old",
         false,
         false,
         false},
        {"a failed save into a free slot leaves it free", "", "first\r", {}, true, true, "", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.before[0]) slotfile(2, c.before);
        const std::vector<uint8_t> oldfile = slotbytes(2);
        QuickLoadNum = 7;
        open(1);
        ASSERT_EQ(currentmenu, &SaveGameGroup);
        press(sc_Down);
        press(sc_Down);
        ASSERT_EQ(SaveGameGroup.cursor, 2);
        EXPECT_STREQ(SaveGameDescr[2], c.before) << "read from the slot's file";
        press(sc_Enter);
        ASSERT_TRUE(MenuInputMode);
        if (c.fails) AnimSet(&stray, 100, 1);
        type(c.typed);
        for (uint8_t k : c.answer) press(k);
        if (c.fails) AnimDelete(&stray);

        const bool worked = c.saved && !c.fails;
        // The file holds what was typed after a save that worked; anything else leaves it as it was.
        if (worked) {
            EXPECT_EQ(slotdescr(2), c.after);
        } else {
            EXPECT_TRUE(slotbytes(2) == oldfile) << "the slot's file changed";
        }
        if (c.fails) { EXPECT_NE(std::string(SaveGameFailure()), "") << "the player is told why"; }
        EXPECT_STREQ(SaveGameDescr[2], c.after);
        EXPECT_EQ((bool)UsingMenus, c.menusopen);
        EXPECT_EQ((bool)MenuInputMode, c.editing);
        EXPECT_EQ((bool)SavePrompt, c.asking);
        EXPECT_EQ(QuickLoadNum, worked ? 2 : 7) << "the quick-load slot follows a save that worked only";
        if (worked) {
            EXPECT_EQ(LastSaveNum, -1);
            EXPECT_EQ(LoadGameGroup.cursor, 2);
        }
        if (c.saved) { EXPECT_EQ(ready2send, 1) << "the game clock runs again"; }
        TearDown();
    }
}

TEST_F(Screens, QuickSaveStartsTypingAtOnceAndNothingIsSavedOnTheTitleScreen)
{
    QuickSaveMode = 1;
    open(1);
    EXPECT_TRUE(MenuInputMode);
    EXPECT_FALSE(QuickSaveMode);
    type("quick\r");
    EXPECT_EQ(slotdescr(0), "quick");
    EXPECT_STREQ(SaveGameDescr[0], "quick");

    SetUp();
    InMenuLevel = 1;
    open(1);
    press(sc_Enter);
    EXPECT_FALSE(MenuInputMode) << "the title screen has no game to save";
    EXPECT_TRUE(slotbytes(0).empty());
    InMenuLevel = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

// The player moved on after the save: a load puts it back where the save was made.
constexpr int32_t MOVED = 1024;

TEST_F(Screens, LoadingFromALevelAndFromTheTitleScreen)
{
    struct Case {
        const char *what;
        bool titlescreen, demo, empty, damaged;
        bool loaded, menusopen, exitlevel, outside, fromdemo;
    } cases[] = {
        {"in a level", false, false, false, false, true, false, false, false, false},
        {"a failed load in a level keeps the menus and the game", false, false, false, true, false, true, false, false,
         false},
        {"from the title screen", true, false, false, false, true, false, true, true, false},
        {"during a demo", false, true, false, false, true, false, true, true, true},
        {"a failed load on the title screen stays there", true, false, false, true, false, true, false, false, false},
        {"an empty slot does nothing", false, false, true, false, false, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (!c.empty) slotfile(1, "second");
        if (c.damaged) damageslot(1);
        const int32_t savedx = Player[0].PosX;
        Player[0].PosX += MOVED;
        InMenuLevel = c.titlescreen;
        DemoMode = DemoPlaying = c.demo;
        open(2);
        ASSERT_EQ(currentmenu, &LoadGameGroup);
        press(sc_Down);
        press(sc_Enter);
        EXPECT_EQ(Player[0].PosX, c.loaded ? savedx : savedx + MOVED);
        EXPECT_EQ((bool)UsingMenus, c.menusopen);
        EXPECT_EQ((bool)ExitLevel, c.exitlevel);
        EXPECT_EQ((bool)LoadGameOutsideMoveLoop, c.outside);
        EXPECT_EQ((bool)LoadGameFromDemo, c.fromdemo);
        EXPECT_EQ(QuickLoadNum, c.loaded ? 1 : -1);
        if (!c.titlescreen && !c.demo && !c.empty) { EXPECT_EQ(ready2send, 1) << "the game clock runs again"; }
        InMenuLevel = 0;
        DemoMode = DemoPlaying = 0;
        TearDown();
    }
}

TEST_F(Screens, QuickLoadQuestion)
{
    struct Case {
        const char *what;
        uint8_t key;
        bool reload;
        bool damaged;
        bool loaded, promptafter;
    } cases[] = {
        {"Y loads the last slot", sc_Y, false, false, true, false},
        {"Enter loads it too", sc_Enter, false, false, true, false},
        {"N leaves the game as it is", sc_N, false, false, false, false},
        {"Space after death declines the reload", sc_Space, true, false, false, false},
        {"a failed load closes the question and the game goes on", sc_Y, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        slotfile(3, "third");
        if (c.damaged) damageslot(3);
        std::snprintf(SaveGameDescr[3], sizeof(SaveGameDescr[3]), "third");
        const int32_t savedx = Player[0].PosX;
        Player[0].PosX += MOVED;
        QuickLoadNum = 3;
        ReloadPrompt = c.reload;
        open(5);
        ASSERT_EQ(cust_callback, MNU_QuickLoadCustom);
        EXPECT_STREQ(dialog[0], "Load saved game");
        EXPECT_STREQ(dialog[1], "\"third\" (Y/N)?");
        pass();
        EXPECT_EQ(cust_callback, MNU_QuickLoadCustom) << "no answer yet";
        press(c.key);
        EXPECT_EQ(cust_callback, nullptr);
        EXPECT_FALSE(UsingMenus);
        EXPECT_EQ(Player[0].PosX, c.loaded ? savedx : savedx + MOVED);
        EXPECT_EQ((bool)ReloadPrompt, c.promptafter);
        EXPECT_EQ(ready2send, 1);
        TearDown();
    }
}

TEST_F(Screens, QuitQuestion)
{
    for (uint8_t key : {sc_N, sc_Y}) {
        SetUp();
        open(6);
        ASSERT_EQ(cust_callback, MNU_QuitCustom);
        EXPECT_STREQ(dialog[0], "PRESS (Y) TO QUIT, (N) TO FIGHT ON.");
        press(key);
        EXPECT_EQ(cust_callback, nullptr);
        EXPECT_FALSE(UsingMenus);
        EXPECT_EQ(QuitFlag, key == sc_Y);
        QuitFlag = 0;
    }
    // With others connected the quit is the network game's.
    CommPlayers = 2;
    open(6);
    press(sc_Y);
    EXPECT_EQ(MultiPlayQuitFlag, 1);
    EXPECT_EQ(QuitFlag, 0);
    MultiPlayQuitFlag = 0;
    CommPlayers = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Key and mouse binding

class Binding : public Screens {
protected:
    void SetUp() override
    {
        Screens::SetUp();
        std::memcpy(keys, KeyboardKeys, sizeof(keys));
        std::memcpy(mouse, MouseFunctions, sizeof(mouse));
        // Every key "  -", so that nothing but "More..." can reach the list's right edge.
        std::memset(KeyboardKeys, 0xFF, sizeof(KeyboardKeys));
        optiongroup.cursor = inputsetupgroup.cursor = 0;
        // Options > Input Setup > Keys Setup.
        press(sc_Esc);
        for (int i = 0; i < 3; i++) press(sc_Down);
        press(sc_Enter);
        ASSERT_EQ(currentmenu, &optiongroup);
        for (int i = 0; i < 3; i++) press(sc_Down);
        press(sc_Enter);
        ASSERT_EQ(currentmenu, &inputsetupgroup);
    }
    void TearDown() override
    {
        std::memcpy(KeyboardKeys, keys, sizeof(keys));
        std::memcpy(MouseFunctions, mouse, sizeof(mouse));
        Screens::TearDown();
    }
    uint8_t keys[NUMGAMEFUNCTIONS][2];
    int32_t mouse[NUMMOUSEBUTTONS][2];

    // A key pressed while the screen waits for one: the keyboard reports it as the last key pressed.
    void bindto(uint8_t sc)
    {
        keystatus[sc] = 1;
        KB_LastScan = sc;
        pass();
        keystatus[sc] = 0;
        for (int i = 0; i < 4; i++) pass();
    }

    std::vector<uint8_t> drawkeys()
    {
        clearview(0);
        MNU_DrawMenu();
        return frame();
    }
};

TEST_F(Binding, KeyListShowsFifteenFunctionsAndMoreLines)
{
    press(sc_Enter);
    ASSERT_EQ(cust_callback, MNU_KeySetupCustom);
    EXPECT_EQ(currentmenu, &inputsetupgroup) << "the screen runs over its parent";

    // "More..." stands right-aligned at x 290: at y 30 above the list, at y 142 below it.
    std::vector<uint8_t> f = drawkeys();
    savepng(f, "keys_top");
    EXPECT_EQ(drawnin(f, 0, 262, 30, 291, 37), 0) << "no More... above function 0";
    EXPECT_GT(drawnin(f, 0, 262, 142, 291, 149), 10) << "More... below";

    press(sc_End);
    f = drawkeys();
    savepng(f, "keys_bottom");
    EXPECT_GT(drawnin(f, 0, 262, 30, 291, 37), 10) << "More... above function 49";
    EXPECT_EQ(drawnin(f, 0, 262, 142, 291, 149), 0) << "no More... below";

    press(sc_Home);
    for (int i = 0; i < 10; i++) press(sc_Down);
    f = drawkeys();
    EXPECT_GT(drawnin(f, 0, 262, 30, 291, 37), 10) << "function 10: the list starts at 3";
    EXPECT_GT(drawnin(f, 0, 262, 142, 291, 149), 10);

    press(sc_Esc);
    EXPECT_EQ(cust_callback, nullptr);
    EXPECT_TRUE(UsingMenus);
    EXPECT_EQ(currentmenu, &inputsetupgroup);
}

TEST_F(Binding, BindingKeysAndTheConsoleKey)
{
    press(sc_Enter);
    // Function 2, secondary column: F.
    press(sc_Down);
    press(sc_Down);
    press(sc_Right);
    press(sc_Enter);
    bindto(sc_F);
    EXPECT_EQ(KeyboardKeys[2][1], sc_F);
    EXPECT_EQ(KeyboardKeys[2][0], 0xFF);
    // Delete clears it again.
    press(sc_Del);
    EXPECT_EQ(KeyboardKeys[2][1], 0xFF);

    // Escape while waiting binds nothing.
    press(sc_Enter);
    press(sc_Esc);
    EXPECT_EQ(KeyboardKeys[2][1], 0xFF);
    EXPECT_EQ(cust_callback, MNU_KeySetupCustom) << "Escape only ended the wait";

    // Function 49: always the primary column, the key becomes the console's, and Delete does nothing.
    press(sc_End);
    press(sc_Right);
    press(sc_Enter);
    bindto(0x44);
    EXPECT_EQ(KeyboardKeys[49][0], 0x44);
    EXPECT_EQ(KeyboardKeys[49][1], 0xFF);
    press(sc_Del);
    EXPECT_EQ(KeyboardKeys[49][0], 0x44);
    OSD_CaptureKey(0x29);
}

TEST_F(Binding, MouseRowsAndFunctions)
{
    press(sc_Down);
    press(sc_Enter);
    ASSERT_EQ(cust_callback, MNU_MouseSetupCustom);
    std::vector<uint8_t> f = drawkeys();
    savepng(f, "mouse_rows");
    // Row 1 is the left button's double click; choose it and step two functions on from its own.
    MouseFunctions[0][1] = 5;
    press(sc_Down);
    press(sc_Enter);
    f = drawkeys();
    savepng(f, "mouse_functions");
    press(sc_Down);
    press(sc_Down);
    press(sc_Enter);
    EXPECT_EQ(MouseFunctions[0][1], 7);
    // Row 8 is button 4 (wheel down), single click only; Delete unbinds it.
    MouseFunctions[4][0] = 3;
    press(sc_End);
    press(sc_Up);
    press(sc_Del);
    EXPECT_EQ(MouseFunctions[4][0], -1);
    // The function list stops at 48: the console's key is no mouse function.
    press(sc_Enter);
    press(sc_End);
    press(sc_Down);
    press(sc_Enter);
    EXPECT_EQ(MouseFunctions[4][0], 48);
    press(sc_Esc);
    EXPECT_EQ(cust_callback, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Cool-stuff pages

TEST_F(Screens, CoolStuffPagesStepAndWrapAndEscapeStartsOver)
{
    open(7);
    ASSERT_EQ(cust_callback, MNU_OrderCustom);
    std::vector<std::vector<uint8_t>> pages;
    int32_t creditsclock = 0;  // the credits scroll with the clock
    for (int i = 0; i < 7; i++) {
        if (i == 6) creditsclock = totalclock;
        clearview(0);
        MNU_DrawMenu();
        pages.push_back(frame());
        press(sc_Down);
    }
    savepng(pages[6], "credits");
    for (int i = 0; i < 7; i++)
        for (int j = i + 1; j < 7; j++) EXPECT_NE(pages[i], pages[j]) << i << " " << j;
    clearview(0);
    MNU_DrawMenu();
    EXPECT_EQ(frame(), pages[0]) << "the pages wrap";
    press(sc_Up);
    const int32_t now = totalclock;
    totalclock = creditsclock;
    clearview(0);
    MNU_DrawMenu();
    EXPECT_EQ(frame(), pages[6]) << "up goes back";
    totalclock = now;
    press(sc_Esc);
    EXPECT_FALSE(UsingMenus);
    open(7);
    clearview(0);
    MNU_DrawMenu();
    EXPECT_EQ(frame(), pages[0]) << "Escape started over";
    press(sc_Esc);
}

TEST_F(Screens, LoadAndSaveScreensInspectionPictures)
{
    slotfile(0, "first");
    slotfile(4, "the fifth");
    open(1);
    clearview(0);
    MNU_DrawMenu();
    const std::vector<uint8_t> first = frame();
    savepng(first, "save_thumbnail");
    press(sc_Down);
    clearview(0);
    MNU_DrawMenu();
    const std::vector<uint8_t> f = frame();
    savepng(f, "save");
    // The selection bar left slot 0's line for slot 1's; slot 5's line stayed; the thumbnail of slot 0's save gave
    // way to the empty slot's picture.
    auto band = [](const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0 * ydim / 200; y < y1 * ydim / 200; y++)
            for (int x = x0 * xdim / 320; x < x1 * xdim / 320; x++)
                n += a[(size_t)y * xdim + x] != b[(size_t)y * xdim + x];
        return n;
    };
    EXPECT_GT(band(first, f, 8, 27, 140, 39), 500);
    EXPECT_GT(band(first, f, 8, 40, 140, 52), 500);
    EXPECT_EQ(band(first, f, 8, 92, 140, 104), 0);
    EXPECT_GT(band(first, f, 151, 31, 311, 131), 2000) << "the thumbnail of the saved game";
    EXPECT_GT(drawnin(first, 0, 151, 31, 311, 131), 5000) << "the thumbnail";
    EXPECT_GT(drawnin(f, 0, 151, 31, 311, 131), 5000) << "the empty thumbnail";
}

// ---------------------------------------------------------------------------------------------------------------
// The bonus fighter's chains

// Every frame of the fighter, ten to a row in chain order, for a person to see that they read as movement.
TEST_F(Screens, BonusFighterInspectionPicture)
{
    clearview(0);
    for (int i = 0; i < 40; i++) {
        const int16_t pic = (int16_t)(5121 + i);
        ASSERT_GT(tilesizx[pic], 0) << pic;
        rotatesprite((16 + 32 * (i % 10)) << 16, (25 + 50 * (i / 10)) << 16, 32768, 0, pic, 0, 0, 2 | 8, 0, 0, xdim - 1,
                     ydim - 1);
    }
    savepng(frame(), "fighter");
}

TEST(BonusChains, RestLoopsAndActionsEndOnTheirLastEntry)
{
    const StateRec *s = s_BonusRest;
    int32_t tics = 0;
    std::vector<int16_t> pics;
    for (int i = 0; i < 4 * 17 + 1; i++) {
        gStateControl(&s, &tics);
        if (pics.empty() || pics.back() != s->Pic) pics.push_back(s->Pic);
    }
    EXPECT_EQ(pics, (std::vector<int16_t>{5121, 5122, 5123, 5122, 5121}));

    struct Chain {
        const StateRec *first;
        int16_t last;
        int32_t tics;  // the counts the chain takes to its last entry
    } chains[] = {
        {s_BonusPunch, 5135, 13 * 8 + 90},
        {s_BonusKick, 5150, 13 * 8 + 90},
        {s_BonusGrab, 5160, 9 * 20 + 90},
    };
    for (const Chain &c : chains) {
        s = c.first;
        tics = 0;
        int32_t counts = 0;
        while (s->Next != s && counts < 10000) {
            gStateControl(&s, &tics);
            counts += 3;
            EXPECT_FALSE(s->Tics & SF_QUICK_CALL) << "a sound entry is never the current one";
        }
        EXPECT_EQ(s->Pic, c.last);
        EXPECT_GE(counts, c.tics);
        EXPECT_LT(counts, c.tics + 3 + 8);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Deathmatch totals

TEST(DeathmatchTotals, KillsOfOneselfAndTeamMatesCountAgainstTheKiller)
{
    for (PlayerRec &p : Player) pClearSpriteList(&p);
    std::memset(Player, 0, sizeof(Player));
    const int16_t keep = OrigCommPlayers;
    OrigCommPlayers = 3;
    // Players 0 and 1 wear the same colour; 2 another.
    for (int p = 0; p < 3; p++) {
        Player[p].PlayerSprite = (int16_t)(100 + p);
        sprite[100 + p].pal = (uint8_t)(p < 2 ? 16 : 18);
    }
    Player[0].KilledPlayer[0] = 1;  // himself
    Player[0].KilledPlayer[1] = 2;  // his team mate
    Player[0].KilledPlayer[2] = 5;
    Player[2].KilledPlayer[0] = 3;
    Player[2].KilledPlayer[2] = 1;
    for (uint8_t team : {0, 1}) {
        gNet.TeamPlay = team;
        EXPECT_EQ(StatKills(0), team ? 5 - 1 - 2 : 5 + 2 - 1);
        EXPECT_EQ(StatKills(2), 3 - 1);
    }
    EXPECT_EQ(StatDeaths(0), 4);
    EXPECT_EQ(StatDeaths(1), 2);
    EXPECT_EQ(StatDeaths(2), 6);
    gNet.TeamPlay = 0;
    OrigCommPlayers = keep;
    for (int p = 0; p < 3; p++) Player[p].PlayerSprite = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Waits that nobody can answer

TEST_F(Screens, StatisticsAndBonusScreensPassWithoutAWindowOrWhenQuitting)
{
    ASSERT_TRUE(videowindowless());
    inittimer(120);
    const int32_t keeplimit = ScreenWaitLimitMs;
    FinishAnim = 0;
    struct Case {
        const char *what;
        int16_t gametype;
        int32_t finished, quit, limitms;
    } cases[] = {
        {"the bonus screen after a finished level", MULTI_GAME_NONE, 1, 0, 300},
        {"the deathmatch totals", MULTI_GAME_COMMBAT, 1, 0, 300},
        {"the totals of a run that is quitting", MULTI_GAME_COMMBAT, 0, 1, 60000},
        {"the bonus screen of a run that is quitting", MULTI_GAME_NONE, 1, 1, 60000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gNet.GameType = c.gametype;
        OrigCommPlayers = 1;
        FinishedLevel = c.finished;
        QuitFlag = c.quit;
        ScreenWaitLimitMs = c.limitms;
        const uint64_t start = getticks();
        StatScreen(&Player[0]);
        EXPECT_LT(getticks() - start, (uint64_t)c.limitms + 2000);
        if (!c.quit) savepng(frame(), c.gametype == MULTI_GAME_COMMBAT ? "totals" : "bonus");  // the last frame shown
        if (c.quit) { EXPECT_LT(getticks() - start, 2000u); }
    }
    gNet.GameType = MULTI_GAME_NONE;
    FinishedLevel = QuitFlag = 0;
    ScreenWaitLimitMs = keeplimit;
    uninittimer();
}

// Space held from the first pass: it starts one action from the rest loop, and the screen closes when that
// action reaches its last frame, long before the wait for nobody would give up.
TEST_F(Screens, SpaceOnTheBonusScreenPlaysOneActionAndCloses)
{
    ASSERT_TRUE(videowindowless());
    inittimer(120);
    const int32_t keeplimit = ScreenWaitLimitMs;
    ScreenWaitLimitMs = 120000;
    FinishAnim = 0;
    Level = PlayingLevel = 3;
    ScreenWaitHook = [] { keystatus[sc_Space] = 1; };
    const uint64_t start = getticks();
    BonusScreen(&Player[0]);
    const uint64_t took = getticks() - start;
    ScreenWaitHook = nullptr;
    keystatus[sc_Space] = 0;
    // The shortest action runs 13 frames of 8 counts and its 90-count frame at 120 counts a second.
    EXPECT_GE(took, (uint64_t)(13 * 8 + 90) * 1000 / 120 - 50);
    EXPECT_LT(took, 60000u) << "the screen waited for nobody instead";
    ScreenWaitLimitMs = keeplimit;
    uninittimer();
}

// The logo stays up to 600 counts, and any key or a quit ends it at once.
TEST_F(Screens, LogoEndsOnAKeyAQuitOrItsTime)
{
    inittimer(120);
    struct Case {
        const char *what;
        void (*hook)(void);
        bool quits, waits;
    } const cases[] = {
        {"a key", [] { keystatus[0x39] = 1; }, false, false},
        {"a quit", [] { quitevent = 1; }, true, false},
        {"nothing", nullptr, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(keystatus, 0, sizeof(keystatus));
        QuitFlag = 0;
        quitevent = 0;
        if (c.hook) c.hook();
        totalclock = 0;
        uint8_t *const lookup = palookup[0];
        LogoLevel();
        EXPECT_EQ(QuitFlag, c.quits ? 1 : 0);
        EXPECT_EQ(totalclock > 600, c.waits);
        EXPECT_EQ(palookup[0], lookup) << "the shade table comes back";
    }
    std::memset(keystatus, 0, sizeof(keystatus));
    QuitFlag = 0;
    quitevent = 0;
    uninittimer();
}

// ---------------------------------------------------------------------------------------------------------------
// The end of an episode

TEST_F(Screens, EndGameSequenceStepsTheLevel)
{
    ASSERT_TRUE(videowindowless());
    inittimer(120);  // the fades and the bonus screen run on the clock
    const int32_t keeplimit = ScreenWaitLimitMs;
    ScreenWaitLimitMs = 50;  // nobody presses Space here
    const uint8_t keeplock = gs.ParentalLock;
    gs.ParentalLock = 1;
    struct Case {
        int16_t level, next;
    } cases[] = {{4, 0}, {20, 0}, {7, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        Level = PlayingLevel = c.level;
        FinishAnim = ANIM_SUMO;  // skipped under the lock: no cutscene to sit through
        ANIMnum = 99;
        EndGameSequence();
        EXPECT_EQ(Level, c.next);
        EXPECT_EQ(ANIMnum, 99) << "the locked cutscene was not played";
        EXPECT_EQ(QuitFlag, 0);
    }
    // A run that is quitting passes the bonus screen at once and stays quitting when its tics are up.
    const int32_t keeptics = EndTics;
    EndTics = 10;
    QuitFlag = 1;
    ScreenWaitLimitMs = 60000;
    Level = 7;
    EndGameSequence();
    EXPECT_EQ(QuitFlag, 1);
    EXPECT_EQ(Level, 8);
    EndTics = keeptics;
    QuitFlag = 0;
    FinishAnim = 0;
    gs.ParentalLock = keeplock;
    ScreenWaitLimitMs = keeplimit;
    uninittimer();
}

}  // namespace
