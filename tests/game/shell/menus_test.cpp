// The menus on the sample data set, headless: navigation through the keys and the menu clock, the sliders and
// buttons against the settings, the text line, the parental lock, the video mode lists, starting games, and an
// inspection picture of every group ("menus_<group>.png" in the test output folder) for a person to look at.
#include <gtest/gtest.h>

#include "border.h"
#include "colormap.h"
#include "config.h"
#include "console.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "cmdline.h"
#include "demo.h"
#include "menus.h"
#include "net.h"
#include "panel.h"
#include "palette.h"
#include "player.h"
#include "sounds.h"
#include "text.h"

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "capturedriver.h"
#include "control.h"
#include "engine.h"
#include "engine2d.h"
#include "tessarel.h"
#include "fx_man.h"
#include "keyboard.h"
#include "mmulti.h"
#include "picwriter.h"
#include "viewcheck.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Indices into keystatus. The arrow keys sit in the upper half of the table, with bit 7 set: Down
// is 0x80 + 0x50 = 0xd0.
constexpr uint8_t sc_Down = 0xd0, sc_Up = 0xc8, sc_Left = 0xcb, sc_Right = 0xcd, sc_Enter = 0x1c, sc_Esc = 0x01,
                  sc_O = 0x18, sc_P = 0x19, sc_N = 0x31;

// The control library gets a clock that stands still. Menu time moves only when a test adds to
// totalclock, so the step delays come out the same on every run.
int32_t fakeclock() { return 0; }

// Appends to the typed-character ring that the text line reads, which is separate from keystatus.
// Only the end index moves and the start is never checked, so a string must be shorter than
// KEYFIFOSIZ. The length comes from std::string, so '\0' bytes, which lead in the two-byte codes
// of extended keys, go through as well.
void queuekeys(const std::string &keys)
{
    for (char c : keys) {
        keyasciififo[keyasciififoend] = c;
        keyasciififoend = (uint8_t)((keyasciififoend + 1) & (KEYFIFOSIZ - 1));
    }
}

// Menu state lives in globals shared by all tests, so SetUp puts back whatever a test may have
// changed. It can also be called again inside a test to start the next case from closed menus.
class Menus : public testing::Test {
protected:
    void SetUp() override
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        ASSERT_EQ(CONTROL_Startup(1, fakeclock, 140), 0);
        CONTROL_MouseEnabled = CONTROL_JoystickEnabled = 0;
        // A function static, so the palette work is done once per process, however often SetUp
        // runs here or through the derived fixtures. The engine's palette has to be loaded first,
        // hence the place after startengine().
        static bool remaps = false;
        if (!remaps) {
            std::memcpy(palette_data, palette, sizeof(palette_data));
            InitPalette();  // the text palettes 16..30
        }
        remaps = true;
        // The panel sprites hang on lists inside the records, so they are given back before the
        // memset wipes the only pointers to them.
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        // Zero is a valid sprite number. After the memset each player would seem to own sprite 0,
        // so -1 marks them as having none.
        for (PlayerRec &p : Player) p.PlayerSprite = -1;
        myconnectindex = screenpeek = 0;
        // The chain of connected players holds player 0 alone, with -1 as its end. Tests that set
        // numplayers to 2 leave the chain as it is: they want the menus' network rules, not a
        // second player.
        connecthead = 0;
        connectpoint2[0] = -1;
        numplayers = 1;
        CommEnabled = 0;
        dimensionmode = 3;
        ConPanel = 0;
        InMenuLevel = 0;
        GamePaused = PauseKeySet = DemoPlaying = DemoMode = 0;
        UsingMenus = MenuInputMode = ControlPanelType = 0;
        InputMode = MessageInputMode = 0;
        MessageInputString[0] = 0;
        cust_callback = nullptr;
        UserMapName[0] = 0;
        BorderAdjust = 0;  // screen-size changes land in the setting itself
        CONTROL_MousePresent = 1;
        gs.FxOn = 0;  // no sound device in these tests
        gs.MusicOn = 0;
        gs.Password[0] = 0;
        gs.ParentalLock = 0;
        passwordvalid = 0;
        gs.NetGameType = 0;
        gs.NetTeamPlay = 0;
        gs.Stats = 0;
        std::memset(keystatus, 0, sizeof(keystatus));
        KB_FlushKeyboardQueue();
        // Drops a button or direction still waiting from the last case. Select acts only when it
        // is let go, so a leftover press could otherwise act in the first pass of the next case.
        mnu_input_buffered = {0, 0, dir_None};
        totalclock = 1000;
        // The groups are globals that keep their cursors between visits, so they are rewound here.
        // The sound and mouse groups are not in the list; a test that depends on their cursor sets
        // it itself.
        for (MenuGroupRec *g : {&maingroup, &episodegroup, &optiongroup, &networkgroup, &parentalgroup, &screengroup})
            g->cursor = 0;
        // The skill group's default is its third entry, not its first.
        skillgroup.cursor = 2;
    }
    void TearDown() override
    {
        UsingMenus = MenuInputMode = 0;
        for (PlayerRec &p : Player) pClearSpriteList(&p);
    }

    // One pass of the level loop: 3 clock counts later, the menus read the keys as they are.
    void pass()
    {
        totalclock += 3;
        MNU_CheckForMenus();
    }
    // A key pressed for four passes (12 counts, more than one navigation step) and let go for four.
    void press(uint8_t sc)
    {
        // The key goes down once and is not set again on each pass, so one press gives one step
        // even though it lasts 12 counts. The passes after the release matter just as much,
        // because select acts only then.
        keystatus[sc] = 1;
        for (int i = 0; i < 4; i++) pass();
        keystatus[sc] = 0;
        for (int i = 0; i < 4; i++) pass();
    }
    void keys(std::initializer_list<uint8_t> seq)
    {
        for (uint8_t sc : seq) press(sc);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Navigation

TEST_F(Menus, NavigationCases)
{
    // Cursor values are item indices, and they count the slots that cannot be selected. In the
    // network group Down goes from 0 to 2, over slot 1, and then to 5, over slot 3 and the text
    // line at 4. Up wraps to 14 and from there goes to 12, over the empty text line at 13.
    struct Case {
        const char *what;
        int players;
        std::vector<uint8_t> keys;
        MenuGroupRec *group;  // nullptr: the menus are closed
        int cursor;
    } cases[] = {
        {"Escape opens the main group", 1, {sc_Esc}, &maingroup, 0},
        {"down steps", 1, {sc_Esc, sc_Down, sc_Down}, &maingroup, 2},
        {"up from the first wraps to the last", 1, {sc_Esc, sc_Up}, &maingroup, 5},
        {"down from the last wraps to the first", 1, {sc_Esc, sc_Up, sc_Down}, &maingroup, 0},
        {"a hotkey selects without acting", 1, {sc_Esc, sc_O}, &maingroup, 3},
        {"select goes down a level", 1, {sc_Esc, sc_O, sc_Enter}, &optiongroup, 0},
        {"back below the root keeps the parent's cursor", 1, {sc_Esc, sc_O, sc_Enter, sc_Esc}, &maingroup, 3},
        {"back at the root closes", 1, {sc_Esc, sc_Esc}, nullptr, 0},
        {"new game opens the episodes", 1, {sc_Esc, sc_Enter}, &episodegroup, 0},
        {"the skill group starts at its third entry", 1, {sc_Esc, sc_Enter, sc_Enter}, &skillgroup, 2},
        {"with two players new game opens the network group", 2, {sc_Esc, sc_Enter}, &networkgroup, 0},
        {"down skips the slot after a slider", 2, {sc_Esc, sc_Enter, sc_Down}, &networkgroup, 2},
        {"down skips the slot and the text line", 2, {sc_Esc, sc_Enter, sc_Down, sc_Down}, &networkgroup, 5},
        {"up wraps to the last item", 2, {sc_Esc, sc_Enter, sc_Up}, &networkgroup, 14},
        {"up skips the empty text line", 2, {sc_Esc, sc_Enter, sc_Up, sc_Up}, &networkgroup, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from closed menus and rewound cursors, since its keys are counted from
        // there. This also covers the case that leaves the loop body early without its TearDown.
        SetUp();
        numplayers = c.players;
        for (uint8_t sc : c.keys) press(sc);
        // When the menus close, the pause they brought must go with them, or the game would stand
        // still with nothing on the screen to explain it.
        if (!c.group) {
            EXPECT_FALSE(UsingMenus);
            EXPECT_FALSE(GamePaused);
            continue;
        }
        ASSERT_TRUE(UsingMenus);
        EXPECT_EQ(currentmenu, c.group);
        EXPECT_EQ(currentmenu->cursor, c.cursor);
        // Opening the menus pauses a single-player game. With two players the game goes on behind
        // them.
        EXPECT_EQ(GamePaused, c.players < 2);
        TearDown();
    }
}

TEST_F(Menus, FunctionKeysOpenTheirOwnRootAndBackClosesIt)
{
    // As F4 does: the sound group is the root, and back from it closes the menus.
    ControlPanelType = 3;
    press(sc_Esc);
    ASSERT_TRUE(UsingMenus);
    EXPECT_EQ(currentmenu, &soundgroup);
    // Index 0 of the menu stack is the root. The sound group lies there itself, with no main group
    // beneath it, so one Escape is enough to close everything.
    EXPECT_EQ(menuarrayptr, 0);
    press(sc_Esc);
    EXPECT_FALSE(UsingMenus);
    // Closing resets the panel type. If it stayed at 3, the next Escape would open the sound group
    // again instead of the main group.
    EXPECT_EQ(ControlPanelType, 0);
}

TEST_F(Menus, AnyKeyOpensThemOnTheTitleScreen)
{
    // The title screen counts as a menu level. There a plain letter opens the menus, and the game
    // is not paused, unlike in a level with one player.
    InMenuLevel = 1;
    keystatus[0x1e] = 1;  // A
    MNU_CheckForMenusAnyKey();
    EXPECT_TRUE(UsingMenus);
    EXPECT_EQ(currentmenu, &maingroup);
    EXPECT_EQ(keystatus[0x1e], 0) << "the key is taken";
    EXPECT_FALSE(GamePaused);
    InMenuLevel = 0;
}

TEST_F(Menus, DialogAnswersYesOnYOrEnter)
{
    const char *lines[2] = {"Load saved game", "\"one\" (Y/N)?"};
    dialog[0] = lines[0];
    dialog[1] = lines[1];
    clearview(0);
    EXPECT_FALSE(MNU_Dialog());
    // The dialog looks at whether the key is down now and answers in the same call. It does not
    // wait for the release as select does in the groups.
    keystatus[0x15] = 1;  // Y
    EXPECT_TRUE(MNU_Dialog());
    keystatus[0x15] = 0;
    keystatus[sc_Enter] = 1;
    EXPECT_TRUE(MNU_Dialog());
    keystatus[sc_Enter] = 0;
    // The dialog lines are global and SetUp does not clear them, so they are taken out here for
    // the tests that follow.
    dialog[0] = dialog[1] = nullptr;
}

TEST_F(Menus, HeldSelectActsOnceWhenLetGo)
{
    press(sc_Esc);
    keystatus[sc_Enter] = 1;
    // Twenty passes are 60 counts, far more than any step delay, so a select that repeated or
    // acted on the press would show here.
    for (int i = 0; i < 20; i++) pass();
    EXPECT_EQ(currentmenu, &maingroup) << "nothing while it is held";
    keystatus[sc_Enter] = 0;
    for (int i = 0; i < 20; i++) pass();
    EXPECT_EQ(currentmenu, &episodegroup);
    // One level below the root: the select acted once. A second one would have gone on into the
    // skill group.
    EXPECT_EQ(menuarrayptr, 1);
}

TEST_F(Menus, HeldDirectionStepsAtMostOncePerEightCounts)
{
    press(sc_Esc);
    std::vector<int32_t> steps;
    int last = maingroup.cursor;
    // An axis held down: the direction comes again on every pass.
    for (int i = 0; i < 40; i++) {
        // Set again before every look at the keys, which press() does not do. The loop also moves
        // the clock by 2 instead of 3, so that step times are seen closely enough to test the
        // limit of 8 counts.
        keystatus[sc_Down] = 1;
        totalclock += 2;
        MNU_CheckForMenus();
        if (maingroup.cursor != last) steps.push_back(totalclock), last = maingroup.cursor;
    }
    keystatus[sc_Down] = 0;
    // The loop covers 40 x 2 = 80 counts, room for about ten steps at one per 8 counts. Asking for
    // at least six makes sure that the spacing check below has something to compare.
    ASSERT_GE(steps.size(), 6u);
    for (size_t i = 1; i < steps.size(); i++) EXPECT_GE(steps[i] - steps[i - 1], 8) << i;
}

TEST_F(Menus, DirectionWhileAButtonIsHeldIsIgnored)
{
    press(sc_Esc);
    // Enter goes down first and is still held when Down arrives. If Down moved the cursor, letting
    // go would select another item than the one the press began on.
    keystatus[sc_Enter] = 1;
    for (int i = 0; i < 5; i++) pass();
    keystatus[sc_Down] = 1;
    for (int i = 0; i < 5; i++) pass();
    EXPECT_EQ(maingroup.cursor, 0);
    keystatus[sc_Down] = keystatus[sc_Enter] = 0;
    for (int i = 0; i < 5; i++) pass();
    EXPECT_EQ(currentmenu, &episodegroup) << "the select acts when let go";
}

TEST_F(Menus, DisabledItemsCanBeReachedButDoNothingUnlessTheirCheckEnables)
{
    // Level Stats is off limits in a network game.
    numplayers = 2;
    // Up from the first option wraps to the last one, item 11, which is Level Stats. The cursor
    // reaches it although it is disabled.
    keys({sc_Esc, sc_O, sc_Enter, sc_Up});
    ASSERT_EQ(currentmenu, &optiongroup);
    ASSERT_EQ(optiongroup.cursor, 11);
    EXPECT_TRUE(optiongroup.items[11].flags & mf_disabled);
    press(sc_Enter);
    EXPECT_EQ(gs.Stats, 0);
    // The button must stay off along with the setting. A button that flipped alone would show a
    // state the game does not have.
    EXPECT_EQ(buttonsettings[27], 0);

    // Without a mouse the mouse group is disabled; once one is there, its check enables it on select.
    SetUp();
    // Has to come after SetUp, which reports a mouse as present.
    CONTROL_MousePresent = 0;
    keys({sc_Esc, sc_O, sc_Enter, sc_Down});
    ASSERT_TRUE(optiongroup.items[1].flags & mf_disabled);
    press(sc_Enter);
    EXPECT_EQ(currentmenu, &optiongroup);
    // The mouse turns up while the group is open. Nothing is reopened or redrawn in between, so it
    // must be the select itself that runs the item's check again and finds the item enabled.
    CONTROL_MousePresent = 1;
    press(sc_Enter);
    EXPECT_EQ(currentmenu, &mousegroup);
}

TEST_F(Menus, WithoutASoundDeviceTheSoundMenuSaysSoundIsOffAndWhy)
{
    // The configuration turns sound off: music and sounds show off and cannot be switched, the settings stay.
    FXDevice = -1;
    InitFX();
    // The configured device of -1 makes InitFX leave sound off, and the reason must name the
    // setting that caused it so that a player can find it.
    ASSERT_EQ(FxInitialized, 0);
    ASSERT_NE(SoundOffReason(), nullptr);
    EXPECT_NE(std::string(SoundOffReason()).find("FXDevice"), std::string::npos) << SoundOffReason();
    gs.MusicOn = 1;
    ControlPanelType = 3;  // the sound menu's own root
    press(sc_Esc);
    ASSERT_EQ(currentmenu, &soundgroup);
    for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(soundgroup.items[i].flags & mf_disabled) << soundgroup.items[i].text;
    // Both buttons read off although gs.MusicOn is 1: they show what can be heard, not what is
    // stored.
    EXPECT_EQ(buttonsettings[10], 0);
    EXPECT_EQ(buttonsettings[9], 0);
    soundgroup.cursor = 0;
    press(sc_Enter);
    // Enter on the disabled music button must not write the displayed "off" back into the setting.
    EXPECT_EQ(gs.MusicOn, 1) << "kept for a start with a device";
    press(sc_Esc);
    ControlPanelType = 0;
    gs.MusicOn = 0;
}

TEST_F(Menus, AGroupOfTextLinesIsNotNavigated)
{
    static MenuItemRec lines[] = {
        {mi_text, mf_normal, 0, 0, 0, "a", nullptr, 30, 30, 1, 0, nullptr, nullptr, nullptr},
        {mi_text, mf_normal, 0, 0, 0, "b", nullptr, 30, 40, 1, 0, nullptr, nullptr, nullptr},
        {mi_end, 0, 0, 0, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr},
    };
    // Neither line can take the cursor, so the two calls below must give up after looking through
    // the group. A search that went on until it found an item would never return.
    MenuGroupRec g = {160, 5, "^Lines", lines, 0, 0, nullptr, nullptr, 1};
    MenuGroupRec *keep = currentmenu;
    currentmenu = &g;
    MNU_NextItem();
    MNU_PrevItem();
    EXPECT_EQ(g.cursor, 1);
    // The group is a local variable, so the global pointer must not be left on it.
    currentmenu = keep;
}

TEST_F(Menus, ButtonsSetTheirSettings)
{
    // Set before the menus open, because opening copies the settings into the buttons. The first
    // Enter then turns 1 into 0.
    gs.Crosshair = 1;
    keys({sc_Esc, sc_O, sc_Enter});
    for (int i = 0; i < 8; i++) press(sc_Down);
    ASSERT_EQ(optiongroup.cursor, 8);
    press(sc_Enter);
    EXPECT_EQ(gs.Crosshair, 0);
    EXPECT_EQ(buttonsettings[2], 0);
    press(sc_Enter);
    EXPECT_EQ(gs.Crosshair, 1);

    // Auto Run also tells the sampler to send the switch.
    MenuButtonAutoRun = 0;
    press(sc_Up);
    press(sc_Enter);
    // Compared with the button and not with a fixed value, since SetUp does not give AutoRun a
    // known start.
    EXPECT_EQ(gs.AutoRun, buttonsettings[1]);
    EXPECT_EQ(MenuButtonAutoRun, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Sliders

MenuItemRec *slideritem(MenuGroupRec &g, int32_t slider)
{
    // Walks to the mi_end entry that closes each group. A group without the slider gives nullptr,
    // which callers must check before using the item.
    for (MenuItemRec *i = g.items; i->kind != mi_end; i++)
        if (i->kind == mi_slider && i->slider == slider) return i;
    return nullptr;
}

TEST_F(Menus, SlidersClampAndApply)
{
    // Each case puts the knob at a start position, moves it one step in the given direction and
    // names the expected position and setting. Positions count from 0, so level 28 is position 27.
    // The two volumes are 16 per position (4 gives 64, 15 gives 240), mouse speed 3276 per
    // position.
    struct Case {
        const char *what;
        MenuGroupRec *group;
        int32_t slider, start, dir, pos;
        int32_t (*setting)();
        int32_t value;
    } cases[] = {
        {"mouse speed at its top", &mousegroup, 1, 19, 1, 19, [] { return gs.MouseSpeed; }, 19 * 3276},
        {"sound volume up", &soundgroup, 2, 3, 1, 4, [] { return gs.SoundVolume; }, 64},
        {"sound volume at the top", &soundgroup, 2, 15, 1, 15, [] { return gs.SoundVolume; }, 240},
        {"music volume at the bottom", &soundgroup, 3, 0, -1, 0, [] { return gs.MusicVolume; }, 0},
        {"brightness at the top", &screengroup, 5, 7, 1, 7, [] { return (int32_t)gs.Brightness; }, 7},
        {"border tile to 37", &screengroup, 6, 36, 1, 37, [] { return (int32_t)gs.BorderTile; }, 37},
        {"border tile stops at 37", &screengroup, 6, 37, 1, 37, [] { return (int32_t)gs.BorderTile; }, 37},
        {"game type stops at cooperative", &networkgroup, 7, 2, 1, 2, [] { return (int32_t)gs.NetGameType; }, 2},
        {"level stops at 28", &networkgroup, 8, 27, 1, 27, [] { return (int32_t)gs.NetLevel; }, 27},
        {"monsters at none", &networkextragroup, 9, 0, -1, 0, [] { return (int32_t)gs.NetMonsters; }, 0},
        {"kill limit at 100", &networkgroup, 10, 9, 1, 10, [] { return (int32_t)gs.NetKillLimit; }, 10},
        {"time limit at 60 minutes", &networkgroup, 11, 8, 1, 8, [] { return (int32_t)gs.NetTimeLimit; }, 8},
        {"player colour", &networkgroup, 12, 0, 1, 1, [] { return (int32_t)gs.NetColor; }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MenuItemRec *item = slideritem(*c.group, c.slider);
        ASSERT_NE(item, nullptr);
        // The items are global and keep the flags that earlier tests' checks left on them. A
        // leftover mf_disabled would make the step do nothing.
        item->flags &= ~mf_disabled;
        currentmenu = c.group;
        slidersettings[c.slider] = c.start;
        MNU_DoSlider(c.dir, item, 0);
        EXPECT_EQ(slidersettings[c.slider], c.pos);
        EXPECT_EQ(c.setting(), c.value);
    }

    // A disabled slider keeps its position and its setting.
    MenuItemRec *kills = slideritem(networkgroup, 10);
    kills->flags |= mf_disabled;
    slidersettings[10] = 3;
    gs.NetKillLimit = 3;
    MNU_DoSlider(1, kills, 0);
    EXPECT_EQ(slidersettings[10], 3);
    EXPECT_EQ(gs.NetKillLimit, 3);
    kills->flags &= ~mf_disabled;
}

TEST_F(Menus, ScreenSizeSliderFollowsTheBorderNumber)
{
    MenuItemRec *size = slideritem(screengroup, 4);
    struct Case {
        // The slider runs against the border number: position = 13 - border. Border 2 is position
        // 11, and a step up to 12 gives border 1. Border 14 would be position -1, below the
        // slider's range, so a step either way brings it to position 0, border 13.
        int8_t border;
        int32_t dir;
        int8_t after;
    } cases[] = {
        {2, 1, 1}, {2, -1, 3}, {0, 1, 0}, {13, -1, 13}, {14, -1, 13}, {14, 1, 13}, {1, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "border " << (int)c.border << " step " << c.dir);
        gs.BorderNum = c.border;
        slidersettings[4] = 13 - c.border;
        MNU_DoSlider(c.dir, size, 0);
        EXPECT_EQ(gs.BorderNum, c.after);
        EXPECT_EQ(slidersettings[4], 13 - c.after);
    }
}

TEST_F(Menus, OpeningLoadsTheSlidersInTheirOwnUnits)
{
    // Values between two positions round down. 255 / 16 gives 15, and 65519 is one short of 20 x
    // 3276, so the knob lands on 19, its last position.
    gs.SoundVolume = 255;
    gs.MusicVolume = 128;
    gs.MouseSpeed = 65519;
    gs.BorderNum = 2;
    gs.BorderTile = 37;
    gs.Brightness = 3;
    MNU_InitMenus();
    EXPECT_EQ(slidersettings[2], 15);
    EXPECT_EQ(slidersettings[3], 8);
    EXPECT_EQ(slidersettings[1], 19);
    EXPECT_EQ(slidersettings[4], 11);
    EXPECT_EQ(slidersettings[6], 37);
    EXPECT_EQ(slidersettings[5], 3);

    // The largest border number lies past the slider's end: the knob stays at the end.
    gs.BorderNum = 14;
    MNU_InitMenus();
    EXPECT_EQ(slidersettings[4], 0);
}

// The anisotropy slider of the screen group sets the polygonal renderer's value, which the configuration file keeps;
// outside the OpenGL modes it is shown greyed out and does nothing.
TEST_F(Menus, AnisotropySetInTheScreenMenuReachesTheRendererAndTheConfigurationFile)
{
    const int32_t keeprend = rendmode, keepaniso = glanisotropy;
    fixtures::TempDir dir;
    char oldcwd[4096];
    ASSERT_NE(getcwd(oldcwd, sizeof(oldcwd)), nullptr);
    // The configuration is written to the working folder, so the test moves into a folder of its
    // own and leaves any real ksv.cfg alone.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    auto written = [&] {
        std::ifstream f(dir.file("ksv.cfg"));
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    };

    rendmode = 3;
    glanisotropy = 1;
    ControlPanelType = 4;  // the options group as the root
    keys({sc_Esc, sc_Enter, sc_Down, sc_Down, sc_Down});
    ASSERT_EQ(currentmenu, &screengroup);
    // A reference, not a copy: the flags read further down are those the menus have set by then.
    const MenuItemRec &aniso = screengroup.items[currentmenu->cursor];
    ASSERT_EQ(aniso.kind, mi_slider);
    ASSERT_STREQ(aniso.text, "Anisotropy");
    EXPECT_FALSE(aniso.flags & mf_disabled);
    // Position n stands for 2 to the power n, so the five positions are 1, 2, 4, 8 and 16. The
    // second 16 is a step against the top end, and the Left after it must give 8 at once, with no
    // extra step stored up.
    struct Step {
        uint8_t key;
        int32_t value;
    } steps[] = {{sc_Right, 2}, {sc_Right, 4}, {sc_Right, 8}, {sc_Right, 16}, {sc_Right, 16}, {sc_Left, 8}};
    for (const Step &st : steps) {
        press(st.key);
        EXPECT_EQ(glanisotropy, st.value);
    }
    ASSERT_EQ(CONFIG_WriteSetup(), 0);
    EXPECT_NE(written().find("GLAnisotropy = 8\n"), std::string::npos) << written();
    // From 8 three steps reach 1. The fourth runs against the bottom end and must not give 0,
    // which has a meaning of its own.
    keys({sc_Left, sc_Left, sc_Left, sc_Left});
    EXPECT_EQ(glanisotropy, 1) << "the driver's own default at the bottom";
    ASSERT_EQ(CONFIG_WriteSetup(), 0);
    EXPECT_NE(written().find("GLAnisotropy = 1\n"), std::string::npos) << written();
    press(sc_Esc);
    press(sc_Esc);
    ASSERT_FALSE(UsingMenus);

    // Opening the menus shows the value read from the file: 0 (the hardware's largest) at the top.
    glanisotropy = 0;
    MNU_InitMenus();
    // 0 is the smallest number but means the largest value, so it cannot go through the
    // power-of-two rule and is placed at the top position, 4.
    EXPECT_EQ(slidersettings[aniso.slider], 4);
    glanisotropy = 4;
    MNU_InitMenus();
    EXPECT_EQ(slidersettings[aniso.slider], 2);

    // The software renderer: greyed out, and a step changes nothing.
    rendmode = 0;
    ControlPanelType = 4;
    keys({sc_Esc, sc_Enter});  // the screen group keeps its cursor between visits
    ASSERT_EQ(&screengroup.items[currentmenu->cursor], &aniso);
    EXPECT_TRUE(aniso.flags & mf_disabled);
    press(sc_Right);
    EXPECT_EQ(glanisotropy, 4);

    // EXPECT and not ASSERT, so that the renderer's values below are put back even if this fails.
    EXPECT_EQ(chdir(oldcwd), 0);
    rendmode = keeprend;
    glanisotropy = keepaniso;
}

// ---------------------------------------------------------------------------------------------------------------
// Text line

TEST_F(Menus, TextLineEditing)
{
    // The result tells how the line stands: 0 finished, 1 still being typed, 255 given up.
    // Backspace on an empty line does nothing. A '\0' starts a two-byte key code: with 'K' both
    // bytes are dropped and typing goes on, with 'h' the line ends as on Enter and the 'z' behind
    // it is not added.
    struct Case {
        std::string keys;
        uint8_t result;
        const char *line;
    } cases[] = {
        {"Secret\r", 0, "Secret"},
        {"\b\bab", 1, "ab"},
        {"ab\b\b\bc", 1, "c"},
        {"abc\x1b", 255, "abc"},
        {std::string("xy") + '\0' + 'K' + "z", 1, "xyz"},
        {std::string("xy") + '\0' + 'h' + "z", 0, "xy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A line that ends early may leave characters in the queue, and they would turn up at the
        // start of the next case.
        KB_FlushKeyboardQueue();
        char line[80] = {};
        queuekeys(c.keys);
        EXPECT_EQ(MNU_InputString(line, 200, (int32_t)sizeof(line)), c.result);
        EXPECT_STREQ(line, c.line);
    }
    KB_FlushKeyboardQueue();
}

TEST_F(Menus, TextLineStopsAtItsWidthAndItsBuffer)
{
    // The font's tiles start at 4575 and follow the character codes. The width limit is given as a
    // multiple of this tile's width, so the test holds for whatever font the data set has.
    const int32_t w = tilesizx[4575 + 'W'];
    ASSERT_GT(w, 0);
    char line[80] = {};
    queuekeys(std::string(40, 'W'));
    EXPECT_EQ(MNU_InputString(line, (int16_t)(3 * w), (int32_t)sizeof(line)), 1);
    EXPECT_STREQ(line, "WWW") << "0, w and 2w are below 3w";
    KB_FlushKeyboardQueue();

    // Characters of no width never reach the width: the buffer ends the line.
    const int16_t keep = tilesizx[4575 + '~'];
    tilesizx[4575 + '~'] = 0;
    char small[12] = {};
    queuekeys(std::string(30, '~'));
    MNU_InputString(small, 80, (int32_t)sizeof(small));
    // Thirty characters are offered to a buffer of 12: 11 fit, and the last byte stays for the
    // terminator.
    EXPECT_EQ(std::strlen(small), sizeof(small) - 1);
    KB_FlushKeyboardQueue();
    // Tile sizes are global, and later tests draw and measure text with them.
    tilesizx[4575 + '~'] = keep;
}

// ---------------------------------------------------------------------------------------------------------------
// Parental lock

class Parental : public Menus {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it closes the menus. After it the parental group is
        // made the root of the menu stack directly, without the keys that lead to it.
        Menus::SetUp();
        currentmenu = &parentalgroup;
        menuarrayptr = 0;
        menuarray[0] = currentmenu;
        UsingMenus = 1;
    }
    void toggle()
    {
        parentalgroup.cursor = 0;
        // The button is flipped before the call, so MNU_DoButton sees the wanted state. It may put
        // the button back when the change is not allowed yet, as it does while a password is being
        // asked for.
        buttonsettings[24] ^= 1;
        MNU_DoButton(&parentalgroup.items[0], 0);
    }
    // Types a line into the open password line and lets the group's drawing take it.
    void type(const std::string &text)
    {
        // An ASSERT inside a helper leaves only the helper. The test goes on, so one missing line
        // can show up as several failures.
        ASSERT_TRUE(MenuInputMode);
        queuekeys(text + "\r");
        MNU_DoParentalPassword(2, nullptr);
    }
    void changepassword()
    {
        parentalgroup.cursor = 1;
        // Opens the password line. What it asks for depends on the state: the new password if none
        // is set, the old one first if there is one.
        MNU_ParentalCustom();
    }
};

TEST_F(Parental, WithoutAPasswordTheLockFollowsTheButton)
{
    buttonsettings[24] = 0;
    toggle();
    EXPECT_EQ(gs.ParentalLock, 1);
    EXPECT_FALSE(MenuInputMode);
    toggle();
    EXPECT_EQ(gs.ParentalLock, 0);
}

TEST_F(Parental, APasswordGuardsTheLock)
{
    changepassword();
    type("Secret");
    EXPECT_STREQ(gs.Password, "Secret");
    // Setting a password does not count as having typed it. Otherwise the lock could be taken off
    // again at once without being asked.
    EXPECT_EQ(passwordvalid, 0);
    EXPECT_FALSE(MenuInputMode);

    buttonsettings[24] = 0;
    toggle();
    ASSERT_EQ(gs.ParentalLock, 1) << "turning it on needs no password";

    toggle();
    // While the password is being asked for, the lock holds and the button is back at 1, so giving
    // up or a wrong answer needs nothing undone.
    EXPECT_EQ(gs.ParentalLock, 1);
    EXPECT_EQ(buttonsettings[24], 1);
    type("wrong");
    EXPECT_EQ(gs.ParentalLock, 1) << "a wrong password leaves the lock on";
    EXPECT_EQ(passwordvalid, 0);

    toggle();
    type("sEcReT");
    EXPECT_EQ(gs.ParentalLock, 0) << "letter case does not matter";
    EXPECT_EQ(buttonsettings[24], 0);
    EXPECT_EQ(passwordvalid, 1);

    // Once typed, the lock goes on and off without asking again.
    toggle();
    toggle();
    EXPECT_EQ(gs.ParentalLock, 0);
    EXPECT_FALSE(MenuInputMode);
}

TEST_F(Parental, ChangingASetPasswordAsksForTheOldOneFirst)
{
    std::snprintf(gs.Password, sizeof(gs.Password), "old");
    changepassword();
    type("nope");
    EXPECT_STREQ(gs.Password, "old");
    // A wrong old password closes the line and does not go on to ask for the new one.
    EXPECT_FALSE(MenuInputMode);

    changepassword();
    type("OLD");
    EXPECT_EQ(passwordvalid, 1);
    EXPECT_TRUE(MenuInputMode) << "the line opens again for the new password";
    // Narrow characters, so that more than 19 fit the line's 80 units.
    ASSERT_LT(21 * tilesizx[4575 + '.'], 80);
    type(std::string(21, '.'));
    EXPECT_EQ(std::string(gs.Password), std::string(19, '.')) << "cut to 19 characters";
    // The old password's approval ends with the change, so the new one has to be typed before it
    // opens the lock.
    EXPECT_EQ(passwordvalid, 0);
}

TEST_F(Parental, EscapeAndAnEmptyLineCloseIt)
{
    changepassword();
    // Queued directly, since type() would add an Enter after the Escape.
    queuekeys("abc\x1b");
    MNU_DoParentalPassword(2, nullptr);
    EXPECT_FALSE(MenuInputMode);
    EXPECT_STREQ(MessageInputString, "");
    changepassword();
    type("");
    EXPECT_FALSE(MenuInputMode);
    // An empty line leaves the password empty, which means there is none and the lock stays free.
    EXPECT_STREQ(gs.Password, "");
}

TEST_F(Parental, LettersTypedIntoThePasswordAreNoHotkeys)
{
    std::snprintf(gs.Password, sizeof(gs.Password), "pass");
    gs.ParentalLock = 1;
    buttonsettings[24] = 1;
    toggle();
    ASSERT_TRUE(MenuInputMode);
    // 'P' is the hotkey of "Change Password"; while the line is typed it is a letter.
    keystatus[sc_P] = 1;
    pass();
    keystatus[sc_P] = 0;
    EXPECT_EQ(parentalgroup.cursor, 0);
    type("pass");
    EXPECT_EQ(gs.ParentalLock, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Video mode lists

class Modes : public Menus {
protected:
    std::vector<validmoderec> keep;
    int32_t keepcnt = 0, keepx = 0, keepy = 0, keepbpp = 0, keepfs = 0;
    void SetUp() override
    {
        // The base SetUp starts the engine, so it comes before the mode list and the current mode
        // are saved.
        Menus::SetUp();
        keep.assign(validmode, validmode + MAXVALIDMODES);
        keepcnt = validmodecnt;
        keepx = xres, keepy = yres, keepbpp = bpp, keepfs = fullscreen;
        // Width, height, colour depth, fullscreen. The list is made so that the choices differ: 8
        // bits exist only in a window, the sizes change with the depth, and fullscreen has three
        // sizes against two.
        const validmoderec modes[] = {
            {640, 480, 8, 0},  {800, 600, 8, 0},    {640, 480, 32, 0},   {1024, 768, 32, 0},
            {640, 480, 32, 1}, {1280, 1024, 32, 1}, {1920, 1080, 32, 1},
        };
        validmodecnt = 0;
        for (const validmoderec &m : modes) validmode[validmodecnt++] = m;
        xres = 800, yres = 600, bpp = 8, fullscreen = 0;
    }
    void TearDown() override
    {
        // The whole array is put back and not just the used entries, as SetUp saved it whole.
        std::copy(keep.begin(), keep.end(), validmode);
        validmodecnt = keepcnt;
        xres = keepx, yres = keepy, bpp = keepbpp, fullscreen = keepfs;
        Menus::TearDown();
    }
    MenuItemRec *fullscreenbutton()
    {
        for (MenuItemRec *i = screengroup.items; i->kind != mi_end; i++)
            if (i->kind == mi_button && i->button == 29) return i;
        return nullptr;
    }
};

TEST_F(Modes, ListsFollowFullscreenAndDepth)
{
    MNU_InitMenus();
    ASSERT_EQ(numvalidbpps, 2);
    EXPECT_EQ(validbpps[0], 8);
    EXPECT_EQ(validbpps[1], 32);
    ASSERT_EQ(numvalidresolutions, 2);
    EXPECT_EQ(slidersettings[14], 0);
    EXPECT_EQ(buttonsettings[29], 0);
    slidersettings[13] = 1;  // 800x600

    // Fullscreen has no 8-bit mode: its first depth, and the size nearest in area to 800x600.
    ASSERT_EQ(fullscreenbutton()->button, 29);
    buttonsettings[29] ^= 1;
    MNU_DoButton(fullscreenbutton(), 0);
    ASSERT_EQ(numvalidbpps, 1);
    EXPECT_EQ(validbpps[0], 32);
    EXPECT_EQ(slidersettings[14], 0);
    ASSERT_EQ(numvalidresolutions, 3);
    // By area 800x600 is 480000. 640x480 is 307200, off by 172800, while the next size, 1280x1024,
    // is 1310720 and off by 830720.
    EXPECT_EQ(validresolutions[slidersettings[13]][0], 640);

    // Back to a window: 32 bits exist there, and 640x480 is the nearest again.
    slidersettings[13] = 1;  // 1280x1024
    buttonsettings[29] ^= 1;
    MNU_DoButton(fullscreenbutton(), 0);
    EXPECT_EQ(validbpps[slidersettings[14]], 32);
    // 1280x1024 has 1310720 pixels. 1024x768 misses that by 524288, 640x480 by 1003520.
    EXPECT_EQ(validresolutions[slidersettings[13]][0], 1024) << "1024x768 is nearest to 1280x1024";

    // The colour slider to 8 bits remakes the sizes.
    MNU_DoSlider(-1, slideritem(screengroup, 14), 0);
    EXPECT_EQ(validbpps[slidersettings[14]], 8);
    ASSERT_EQ(numvalidresolutions, 2);
    EXPECT_EQ(validresolutions[slidersettings[13]][0], 800);
}

TEST_F(Modes, ApplySettingsSetsTheChosenMode)
{
    // The platform's own modes here: 800x600 in 8 bits in a window, then back.
    std::copy(keep.begin(), keep.end(), validmode);
    validmodecnt = keepcnt;
    xres = keepx, yres = keepy, bpp = keepbpp, fullscreen = keepfs;
    MNU_InitMenus();
    // Returns false when the size is not in the list: the slider then stays where it was and the
    // comparison fails.
    auto choose = [](int w, int h) {
        for (int i = 0; i < numvalidresolutions; i++)
            if (validresolutions[i][0] == w && validresolutions[i][1] == h) slidersettings[13] = i;
        return validresolutions[slidersettings[13]][0] == w && validresolutions[slidersettings[13]][1] == h;
    };
    ASSERT_EQ(validbpps[slidersettings[14]], 8);
    ASSERT_TRUE(choose(800, 600));
    ApplyModeSettings();
    EXPECT_EQ(xdim, 800);
    EXPECT_EQ(ydim, 600);
    // The engine's own size and the settings that get saved must agree, or the next start would
    // open another mode than the one chosen here.
    EXPECT_EQ(ScreenWidth, 800);
    EXPECT_EQ(ScreenHeight, 600);
    EXPECT_EQ(ScreenBPP, 8);
    EXPECT_EQ(ScreenMode, 0);
    ASSERT_TRUE(choose(640, 480));
    ApplyModeSettings();
    EXPECT_EQ(xdim, 640);
    EXPECT_EQ(ScreenWidth, 640);
    // TearDown restores from these, so they must name the mode that is really set now.
    keepx = xres, keepy = yres;
}

// ---------------------------------------------------------------------------------------------------------------
// Starting games

TEST_F(Menus, StartGameFromTheSkillGroup)
{
    // Main group, episodes, Down to the second, skills at entry 2, Down to entry 3, Enter. The
    // skill is the cursor's index, so 3 is expected.
    keys({sc_Esc, sc_Enter, sc_Down, sc_Enter, sc_Down, sc_Enter});
    EXPECT_FALSE(UsingMenus);
    EXPECT_EQ(Skill, 3);
    EXPECT_EQ(Level, 5) << "the second episode starts at level 5";
    EXPECT_EQ(ExitLevel, 1);
    EXPECT_EQ(NewGame, 1);
    EXPECT_FALSE(GamePaused);
    // The two flags ask the level loop to leave and start anew. No loop runs here to take them, so
    // they are cleared by hand.
    ExitLevel = NewGame = 0;

    // The episode cursor still stands on the second entry from the first run, which is why Up is
    // needed to get back to the first.
    keys({sc_Esc, sc_Enter, sc_Up, sc_Enter, sc_N});
    EXPECT_EQ(skillgroup.cursor, 1) << "N selects \"I Have No Fear\"";
    press(sc_Enter);
    EXPECT_EQ(Skill, 1);
    EXPECT_EQ(Level, 1);
    ExitLevel = NewGame = 0;
}

// The skill's voice is heard out before the level loads, but a voice that never ends cannot hold the menus: the
// wait ends after the sample's length, or at once on a key.
TEST_F(Menus, TheSkillVoiceCannotHoldTheMenusForEver)
{
    capture::install();
    capture::state.rate = 11025;
    // The sound goes to the test's capture driver, so no real device is needed. Both rates are set
    // to the same 11025.
    FXDevice = capture::Slot + 1;
    MusicDevice = -1;
    NumVoices = 8;
    NumChannels = 1;
    NumBits = 8;
    MixRate = 11025;
    FXVolume = 255;
    InitFX();
    ASSERT_EQ(FxInitialized, 1);
    gs.FxOn = 1;
    skillgroup.cursor = 3;
    EpisodeMenuSelection = 0;

    // The test never services the mixer, so the voice plays on for ever.
    uint64_t t0 = getticks();
    MNU_StartGame();
    const uint64_t waited = getticks() - t0;
    // The voice still counts as playing after the return, so it was the time limit that ended the
    // wait and not the end of the sample.
    EXPECT_EQ(FX_SoundsPlaying(), 1);
    EXPECT_GE(waited, 250u) << "it waits for the voice";
    EXPECT_LT(waited, 10000u) << "but not for ever";
    EXPECT_EQ(Skill, 3);

    FX_StopAllSounds();
    // The key is down before the call, so the wait must notice it at its first looks and not only
    // on a fresh press.
    keystatus[0x39] = 1;
    t0 = getticks();
    MNU_StartGame();
    EXPECT_LT(getticks() - t0, 200u) << "a key ends the wait";
    keystatus[0x39] = 0;

    // Order matters: sounds stop, the sound system shuts down, and only then does the driver it
    // was using go away.
    FX_StopAllSounds();
    UnInitSound();
    capture::uninstall();
    gs.FxOn = 0;
    ExitLevel = NewGame = 0;
}

TEST_F(Menus, NetworkGameRules)
{
    gs.NetMonsters = 0;
    gs.NetLevel = 3;
    gs.NetGameType = 1;
    gs.NetKillLimit = 10;
    gs.NetTimeLimit = 3;
    const int32_t keepauto = AutoNet, keepshort = ShortGameMode;
    AutoNet = 1;
    ShortGameMode = 0;
    MNU_StartNetGame();
    EXPECT_EQ(Skill, -1) << "no monsters";
    // The setting counts levels from 0, the game from 1.
    EXPECT_EQ(Level, 4);
    EXPECT_EQ(gNet.GameType, MULTI_GAME_COMMBAT);
    EXPECT_EQ(gNet.NoRespawn, 1);
    EXPECT_EQ(gNet.KillGoal, 100);
    // Position 3 of the time slider stands for 10 units of 7200.
    EXPECT_EQ(gNet.TimeLimit, 10 * 7200);
    uint8_t packet[NEW_GAME_PACKET_SIZE];
    MakeNewGamePacket(packet);
    // The packet holds the menu's game type and not the pair derived from it, GameType and
    // NoRespawn, so the receiver has to do the same derivation.
    EXPECT_EQ(packet[6], 1) << "the packet carries the setting";

    ShortGameMode = 1;
    MNU_StartNetGame();
    // A short game takes a tenth of the kill goal (100 to 10) and half of the time (10 to 5).
    EXPECT_EQ(gNet.KillGoal, 10);
    EXPECT_EQ(gNet.TimeLimit, 5 * 7200);
    AutoNet = keepauto;
    ShortGameMode = keepshort;
    ExitLevel = NewGame = 0;
    // SetUp does not touch Skill, and a leftover -1 would carry "no monsters" into later tests.
    Skill = 2;
}

// ---------------------------------------------------------------------------------------------------------------
// Inspection pictures

std::vector<uint8_t> frame()
{
    // Copies the screen row by row, because a row in memory takes bytesperline bytes, which may be
    // more than xdim. The frame pointer is used only between begindrawing and enddrawing.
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
    // A palette picture: the samples are the screen's colour indices as they are. The palette is
    // the faded one, packed as 0xRRGGBB, so the file shows the colours as they appear on the
    // screen.
    png.ctype = 3;
    png.samples.assign(pix.begin(), pix.end());
    for (int i = 0; i < 256; i++)
        png.palette.push_back(((uint32_t)curpalettefaded[i].r << 16) | ((uint32_t)curpalettefaded[i].g << 8) |
                              curpalettefaded[i].b);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name, fixtures::pngfile(png));
}

// Pixels that are not the background colour inside a box of the 320 x 200 screen.
int drawnin(const std::vector<uint8_t> &f, uint8_t back, int x0, int y0, int x1, int y1)
{
    // The box is half open and scaled to the real size: at 640x480, x 30 to 42 becomes 60 to 84.
    // Nothing is checked against the frame's edges, so the box must lie inside the screen.
    int n = 0;
    for (int y = y0 * ydim / 200; y < y1 * ydim / 200; y++)
        for (int x = x0 * xdim / 320; x < x1 * xdim / 320; x++) n += f[(size_t)y * xdim + x] != back;
    return n;
}

TEST_F(Menus, InspectionPictureOfEveryGroup)
{
    struct Shot {
        const char *name;
        MenuGroupRec *group;
        int cursor;
    } shots[] = {
        {"main", &maingroup, 0},
        {"episode", &episodegroup, 1},
        {"skill", &skillgroup, 2},
        {"network", &networkgroup, 8},
        {"netoptions", &networkextragroup, 1},
        {"options", &optiongroup, 11},
        {"inputsetup", &inputsetupgroup, 0},
        {"mouse", &mousegroup, 0},
        {"screen", &screengroup, 0},
        {"parental", &parentalgroup, 1},
        {"sound", &soundgroup, 1},
        {"load", &LoadGameGroup, 0},
        {"save", &SaveGameGroup, 0},
    };
    gs.NetKillLimit = 0;  // "Infinite"
    gs.NetTimeLimit = 4;
    gs.NetLevel = 1;
    gs.NetColor = 3;
    gs.SoundVolume = 192;
    gs.BorderTile = 20;
    numplayers = 2;  // Level Stats and Load Game disabled
    // Comes after the settings above, since this is where they are copied into the sliders and
    // buttons that get drawn.
    MNU_InitMenus();
    const uint8_t back = 141;  // a dark slate ground, as a dim view would be
    for (const Shot &s : shots) {
        SCOPED_TRACE(s.name);
        currentmenu = s.group;
        s.group->cursor = (int16_t)s.cursor;
        // The groups are put up directly instead of being opened with keys, so the checks that
        // grey items out are run by hand.
        for (MenuItemRec *i = s.group->items; i && i->kind != mi_end; i++)
            if (i->preprocess) i->preprocess(i);
        // The password line is drawn only while it is being typed, so typing is switched on with a
        // sample text for this one picture.
        if (s.group == &parentalgroup) {
            MenuInputMode = 1;
            std::snprintf(MessageInputString, sizeof(MessageInputString), "abc");
        }
        // Each picture starts on a plain ground of a single colour. The counts below rest on this,
        // because they take any other colour as drawn.
        clearview(back);
        MNU_DrawMenu();
        MenuInputMode = 0;
        const std::vector<uint8_t> f = frame();
        savepng(f, std::string("menus_") + s.name + ".png");
        // The title above, something at every item with a picture, and the cursor left of the selected item.
        EXPECT_GT(drawnin(f, back, 0, 0, 320, 28), 200);
        // Items without a picture, or with an empty or blank text, may rightly draw nothing and
        // are left out.
        for (MenuItemRec *i = s.group->items; i->kind != mi_end; i++)
            if (i->pic && i->text && i->text[0] && std::strcmp(i->text, " ")) {
                EXPECT_GT(drawnin(f, back, i->x, i->y, i->x + 12, i->y + 8), 4) << i->text;
            }
        const MenuItemRec &sel = s.group->items[s.cursor];
        if (sel.pic && sel.text) {
            // The cursor is looked for in the 11 units left of the item, a box that ends before
            // the item's own picture so that the picture cannot be counted as the cursor.
            EXPECT_GT(drawnin(f, back, sel.x - 12, sel.y, sel.x - 1, sel.y + 8), 4) << "cursor";
        }
    }
    MessageInputString[0] = 0;
    numplayers = 1;
}

}  // namespace
