// The level cycle's state and key handlers: level-start resets, the map choice (demo list included), the kept
// play time of a loaded game, brightness, pause, help pages, team chat answers and the level's teardown.
#include <gtest/gtest.h>

#include "cheats.h"
#include "demo.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "levelcycle.h"
#include "keyhandlers.h"
#include "menus.h"
#include "net.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sprite.h"
#include "damage.h"
#include "playerlaunch.h"
#include "weapon.h"

#include "baselayer.h"
#include "build.h"
#include "config.h"
#include "engine.h"
#include "enginedata.h"
#include "enginemath.h"
#include "keyboard.h"
#include "mmulti.h"

#include "bytes.h"
#include "demowriter.h"
#include "mapbuilder.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class LevelCycle : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(initsystem(), 0);
        const std::vector<uint8_t> tables = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(tables.data(), (int32_t)tables.size()), 0);
    }
    void SetUp() override
    {
        std::memset(keystatus, 0, sizeof(keystatus));
        // Clearing the records would drop the only pointers to the last run's panel sprites: give them back first.
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        for (PlayerRec &p : Player) p.PanelSpriteList.Next = p.PanelSpriteList.Prev = &p.PanelSpriteList;
        myconnectindex = 0;
        numplayers = 1;
        CommEnabled = 0;
        InputMode = MessageInputMode = ConInputMode = HelpInputMode = 0;
        UsingMenus = MenuInputMode = ControlPanelType = 0;
        CheatInputMode = 0;
        GamePaused = PauseKeySet = 0;
        PanelUpdateMode = 1;
        HelpPage = 0;
        initspritelists();  // a loaded game starts its ambient sounds from the sprite lists
    }
};

TEST_F(LevelCycle, LevelStartResetsTheModulesState)
{
    ChopTics = 99;
    PlayerGravity = 3;
    wait_active_check_offset = 200;
    PlaxFloorGlobZadjust = PlaxCeilGlobZadjust = 5;
    AnimCnt = 7;
    left_foot = 1;
    serpwasseen = sumowasseen = murgonwasseen = 1;
    BossSpriteNum[0] = BossSpriteNum[1] = BossSpriteNum[2] = 12;
    InitLevelGlobals();
    EXPECT_EQ(ChopTics, 0);
    EXPECT_EQ(PlayerGravity, 24);
    EXPECT_EQ(wait_active_check_offset, 0);
    EXPECT_EQ(PlaxFloorGlobZadjust, 128000);
    EXPECT_EQ(PlaxCeilGlobZadjust, 128000);
    EXPECT_EQ(AnimCnt, 0);
    EXPECT_EQ(left_foot, 0);
    EXPECT_EQ(serpwasseen + sumowasseen + murgonwasseen, 0);
    for (int16_t b : BossSpriteNum) EXPECT_EQ(b, -1);
}

TEST_F(LevelCycle, DemoListStepsAndTheLookUpTakesMapAndSong)
{
    // The demos lie in the working folder, where the file layer looks first.
    fixtures::TempDir dir;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof(here)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    auto demo = [&](const char *file, const char *map) {
        fixtures::DemoWriter w;
        w.map = map;  // as it was typed; the table's own spelling is what loads
        w.song = "other.mid";
        ASSERT_TRUE(fixtures::writefile(dir.file(file), w.bytes()));
    };
    // The demos' maps are there too: a demo whose map cannot be loaded is skipped (the title test shows that).
    for (const char *map : {"$shrine.map", "mine.map"}) {
        fixtures::MapBuilder room;
        room.addrect(0, 0, 2048, 2048, 0, -16384);
        room.setstart(1024, 1024, -(40 << 8), 0, 0);
        ASSERT_TRUE(room.write(dir.file(map), 7));
    }
    demo("first.dmo", "$SHRINE.MAP");
    demo("second.dmo", "$SHRINE.MAP");
    demo("mine.dmo", "mine.map");
    ASSERT_TRUE(fixtures::writefile(dir.file("broken.dmo"), std::vector<uint8_t>(20, 0)));

    std::memset(DemoName, 0, sizeof(DemoName));
    std::snprintf(DemoName[0], sizeof(DemoName[0]), "first.dmo");
    std::snprintf(DemoName[1], sizeof(DemoName[1]), "broken.dmo");
    std::snprintf(DemoName[2], sizeof(DemoName[2]), "second.dmo");
    DemoMode = DemoPlaying = 1;
    // A demo that cannot be played is skipped with its message.
    const char *expected[] = {"first.dmo", "second.dmo", "first.dmo"};
    for (const char *name : expected) {
        UserMapName[0] = 0;
        testing::internal::CaptureStdout();
        ChooseLevel();
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_STREQ(DemoFileName, name) << said;
        EXPECT_EQ(Level, 3);
        EXPECT_STREQ(LevelName, "$shrine.map");
        EXPECT_STREQ(LevelSong, "e1l02.mid");
        EXPECT_EQ(UserMapName[0], 0);
        EXPECT_EQ(DemoMode, 1);
        DemoTerm();
    }

    // A map outside the table plays as a user map.
    std::memset(DemoName, 0, sizeof(DemoName));
    std::snprintf(DemoName[0], sizeof(DemoName[0]), "mine.dmo");
    ChooseLevel();
    EXPECT_EQ(Level, 0);
    EXPECT_STREQ(UserMapName, "mine.map");
    DemoTerm();

    // A list with nothing playable ends demo mode, and the level is chosen as without demos.
    std::memset(DemoName, 0, sizeof(DemoName));
    std::snprintf(DemoName[0], sizeof(DemoName[0]), "broken.dmo");
    std::snprintf(DemoName[1], sizeof(DemoName[1]), "absent.dmo");
    UserMapName[0] = 0;
    testing::internal::CaptureStdout();
    ChooseLevel();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(DemoMode, 0);
    EXPECT_EQ(DemoPlaying, 0);
    EXPECT_EQ(DemoName[0][0], 0) << "the list is not tried again";
    EXPECT_STREQ(LevelName, LevelInfo[Level].LevelName);

    DemoMode = DemoPlaying = 0;
    UserMapName[0] = 0;
    ASSERT_EQ(chdir(here), 0);
}

TEST_F(LevelCycle, LoadedGameKeepsItsPlayTime)
{
    PlayClock = 1234;
    InitTimingVars();
    EXPECT_EQ(PlayClock, 0);
    EXPECT_EQ(randomseed, 17);

    PlayClock = 1234;
    LoadGameOutsideMoveLoop = 1;
    InitRunLevel();
    EXPECT_EQ(LoadGameOutsideMoveLoop, 0);
    EXPECT_EQ(PlayClock, 1234);
}

TEST_F(LevelCycle, ALevelStartedByALoadedGameKeepsWhatTheFileRestored)
{
    int32_t floorz = 0;
    AnimCnt = 0;
    AnimSet(&floorz, 4096, 8);
    ChopTics = 700;
    BossSpriteNum[0] = 12;
    LoadGameOutsideMoveLoop = 1;
    InitLevel();
    EXPECT_EQ(AnimCnt, 1);
    EXPECT_EQ(ChopTics, 700);
    EXPECT_EQ(BossSpriteNum[0], 12);
    LoadGameOutsideMoveLoop = 0;
    AnimCnt = 0;
    BossSpriteNum[0] = -1;
    ChopTics = 0;
}

TEST_F(LevelCycle, BrightnessKeyFollowsThePaletteEffect)
{
    struct Case {
        int32_t reverb;
        int16_t fadeamt;
        bool applied;
    };
    const Case cases[] = {{0, 0, true}, {40, 0, true}, {0, 20, false}, {40, 20, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "reverb " << c.reverb << " fade " << c.fadeamt);
        gs.Brightness = 2;
        curbrightness = 0;
        Player[0].Reverb = c.reverb;
        Player[0].FadeAmt = c.fadeamt;
        keystatus[0x57] = 1;  // F11
        FunctionKeys(0);
        EXPECT_EQ(keystatus[0x57], 0);
        EXPECT_EQ(gs.Brightness, 3);
        EXPECT_EQ(curbrightness, c.applied ? 3 : 0);
    }
}

TEST_F(LevelCycle, PauseKeyWaitsForTheMenus)
{
    struct Case {
        int32_t usingmenus, paneltype, cheatline;
        bool toggles;
    };
    // On the main menu the panel type is 0, yet the menus are open.
    const Case cases[] = {{1, 0, 0, false}, {0, 0, 0, true}, {0, 3, 0, true}, {0, 0, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "menus " << c.usingmenus << " panel " << c.paneltype);
        SetUp();
        UsingMenus = c.usingmenus;
        ControlPanelType = c.paneltype;
        CheatInputMode = c.cheatline;
        keystatus[0x59] = 1;  // Pause
        PauseKey(0);
        EXPECT_EQ(PauseKeySet, c.toggles ? 1 : 0);
        EXPECT_EQ(GamePaused, c.toggles ? 1 : 0);
    }
}

TEST_F(LevelCycle, HelpScreensTurnOnePagePerTic)
{
    keystatus[0x3b] = 1;  // F1
    GetHelpInput(0);
    ASSERT_EQ(HelpInputMode, 1);
    EXPECT_EQ(PanelUpdateMode, 0);
    EXPECT_EQ(HelpPage, 0);

    // Space, Down and Page Down at once: one page on, every key released.
    keystatus[sc_Space] = keystatus[sc_DownArrow] = keystatus[0xd1] = 1;
    GetHelpInput(0);
    EXPECT_EQ(HelpPage, 1);
    EXPECT_EQ(keystatus[sc_Space] + keystatus[sc_DownArrow] + keystatus[0xd1], 0);
    keystatus[sc_UpArrow] = keystatus[0xc9] = 1;
    GetHelpInput(0);
    EXPECT_EQ(HelpPage, 0);
    keystatus[sc_UpArrow] = 1;
    GetHelpInput(0);
    EXPECT_EQ(HelpPage, 2);

    keystatus[sc_Escape] = 1;
    GetHelpInput(0);
    EXPECT_EQ(HelpInputMode, 0);
    EXPECT_EQ(PanelUpdateMode, 1);
}

TEST_F(LevelCycle, TeamChatTakesOnlyAOrT)
{
    const std::string prompt = "A - Send to ALL,  T - Send to TEAM";
    struct Case {
        std::string line;
        char answer;
        std::string after;
    };
    const Case cases[] = {
        {prompt + "a", 'a', prompt + "a"}, {prompt + "t", 't', prompt + "t"}, {prompt + "A", 0, prompt},
        {prompt + "T", 0, prompt},         {prompt + "x", 0, prompt},         {prompt, 0, prompt},
        {"hello a", 0, "hello a"},
    };
    for (const Case &c : cases) {
        char line[256];
        std::snprintf(line, sizeof(line), "%s", c.line.c_str());
        EXPECT_EQ(TeamPromptAnswer(line), c.answer) << c.line;
        EXPECT_EQ(std::string(line), c.after) << c.line;
    }
}

TEST_F(LevelCycle, TeardownKeepsTheSelectedItem)
{
    numplayers = 1;
    initspritelists();  // an empty world
    Player[0].InventoryNum = 4;
    Player[0].InventoryBarTics = 30;
    TerminateLevel();
    EXPECT_EQ(Player[0].InventoryNum, 4);
    EXPECT_EQ(Player[0].InventoryBarTics, 0);
}

}  // namespace
