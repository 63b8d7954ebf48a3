// The game console's typed lines and the cheat codes: what each line changes and which lines it shows.
#include "gamesim.h"

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "mapfile.h"
#include "mmulti.h"
#include "render.h"

#include "cheats.h"
#include "inv.h"
#include "console.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "keyboard.h"
#include "menus.h"
#include "player.h"
#include "panel.h"
#include "sprite.h"
#include "damage.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// What the console hands on: the message and info lines and the sounds it starts, taken at the link (the test is
// linked with --wrap for these four), so the checks hold whatever the screen-text module does with them.

namespace {
// The wrappers below add to these lists in call order. They live as long as the process, so SetUp
// empties them, and a test that wants only its later lines clears them again itself.
std::vector<std::string> userlines, conlines, infolines;
std::vector<int> sounds;
}  // namespace

extern "C" {
// The name after __wrap_ is the mangled C++ name, which encodes the parameter types. If
// adduserquote took other parameters, its symbol would change and this wrapper would no longer
// catch the calls. The text is copied into a std::string, so the caller may reuse its buffer at
// once.
void __wrap__Z12adduserquotePKc(const char *t) { userlines.emplace_back(t); }
void __wrap__Z11addconquotePKc(const char *t) { conlines.emplace_back(t); }
void __wrap__Z13PutStringInfoP9PlayerRecPKc(PlayerRec *pp, const char *t)
{
    (void)pp;
    // The player is dropped, so a test sees the text but not which player it was meant for.
    infolines.emplace_back(t);
}
int32_t __wrap__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags)
{
    // Only a sound placed at 0, 0, 0 without flags is recorded. One started anywhere else leaves
    // no entry, so a check on sounds covers the place and the flags as well as the number. All
    // three pointers are read and must not be null.
    if (*x == 0 && *y == 0 && *z == 0 && flags == 0) sounds.push_back(num);
    return -1;
}
}

namespace {

using Lines = std::vector<std::string>;

// Each test starts from one player at skill 2 on level 1, outside a network game, with no world.
// Table tests call SetUp again for each row, so it must undo whatever an earlier row left and not
// count on a new process.
class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CON_InitConsole appends its words to the list. Without the reset, the repeated SetUp
        // calls would fill the hundred places and end the program.
        numcommands = 0;
        CON_InitConsole();
        std::memset(command_history, 0, sizeof(command_history));
        numhistory = curr_history = 0;
        std::memset(MessageInputString, 0, sizeof(MessageInputString));
        userlines.clear(), conlines.clear(), infolines.clear(), sounds.clear();
        ConPanel = 0;
        CommEnabled = 0;
        Skill = 2;
        GodMode = 0;
        EveryCheat = 0;
        ResCheat = LocationInfo = 0;
        Pachinko_Win_Cheat = 0;
        ExitLevel = 0;
        Level = 1;
        automapping = 1;
        // Clearing the records would drop the only pointers to the last run's panel sprites: give them back first.
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        // After the zeroing these fields would read as sprite 0, which is a valid sprite number;
        // -1 stands for no sprite.
        for (PlayerRec &p : Player) p.PlayerSprite = p.UnderSprite = -1;
        myconnectindex = connecthead = 0;
        // The players form a linked list that starts at connecthead, and -1 ends it, so player 0
        // is alone.
        connectpoint2[0] = -1;
        // No sectors means no world. A test that needs one must load it after SetUp, not before.
        numsectors = 0;
    }

    // The line takes the same way as one typed by a player: into MessageInputString, then through
    // CON_ProcessUserCommand. A line longer than the buffer is cut by snprintf, and the "%s" keeps
    // percent signs in it from being read as formats.
    static void type(const char *line)
    {
        std::snprintf(MessageInputString, sizeof(MessageInputString), "%s", line);
        CON_ProcessUserCommand();
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Typed lines

TEST_F(Console, TypedLines)
{
    // These four lines are each 255 characters long, for example 6 for "sound " plus 249 digits.
    // They try the longest input on the unknown-word, number, name and help paths.
    const std::string longword(255, 'q');
    const std::string longsound = "sound " + std::string(249, '7');
    const std::string longname = "ksvname " + std::string(247, 'n');
    const std::string longhelp = "SOUND" + std::string(250, ' ');
    // The panel value decides what an unknown line does: "hello there" passes silently with 0 and
    // gives the syntax error with 1. Known commands are tried with the panel at 0, and 625 is the
    // highest sound number accepted.
    struct Case {
        std::string line;
        int32_t panel;
        Lines con, info;
        std::vector<int> played;
    } cases[] = {
        {"dorvel", 0, {}, {"GOD MODE ON"}, {}},
        {"DorVel", 0, {}, {"GOD MODE ON"}, {}},
        {"mirdax05", 0, {}, {"ENTERING 5"}, {}},
        {"MIRDAX07", 0, {}, {"ENTERING 7"}, {}},
        {"mirdax5", 0, {}, {}, {}},
        {"mirdax5", 1, {"Syntax Error or Command not enabled!"}, {}, {}},
        {"sound 5", 0, {}, {}, {5}},
        {"SOUND 625", 0, {}, {}, {625}},
        {"sound 626", 0, {"Sound number out of range."}, {}, {}},
        {"sound -1", 0, {"Sound number out of range."}, {}, {}},
        {"sound", 0, {"No help was located on that subject."}, {}, {}},
        {"sound loud", 0, {"No help was located on that subject."}, {}, {}},
        {longsound, 0, {"Sound number out of range."}, {}, {}},
        {longhelp, 0, {"No help was located on that subject."}, {}, {}},
        {"config", 0, {"Zelvor: Maybe later"}, {}, {}},
        {"  config   now", 0, {"Zelvor: Maybe later"}, {}, {}},
        {"yombel", 0, {}, {"Bunny rockets enabled!"}, {}},
        {"brastolikum", 0, {}, {"Pachinko Win Cheat Enabled"}, {}},
        {"quibern", 0, {}, {"NO CLIP MODE ON"}, {}},
        {"ksvname", 0, {}, {}, {}},
        {"ksvname Ayako", 0, {}, {}, {}},
        {longname, 0, {}, {}, {}},
        {"hello there", 0, {}, {}, {}},
        {"hello there", 1, {"Syntax Error or Command not enabled!"}, {}, {}},
        {longword, 1, {"Syntax Error or Command not enabled!"}, {}, {}},
        {"", 1, {"Syntax Error or Command not enabled!"}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("line \"" + c.line.substr(0, 40) + "\" panel " + std::to_string(c.panel));
        // A fresh start for each row keeps the switches from carrying over. Otherwise the second
        // "dorvel" row would turn god mode off and show another line.
        SetUp();
        ConPanel = c.panel;
        type(c.line.c_str());
        EXPECT_EQ(conlines, c.con);
        EXPECT_EQ(infolines, c.info);
        EXPECT_EQ(sounds, c.played);
        // Nothing in the table may reach the user message line, whichever way the row ends.
        EXPECT_TRUE(userlines.empty());
    }
}

// Both words are switches, so each is typed twice to see the value go to 1 and back to 0, with a
// line for each step.
TEST_F(Console, CommandsChangeWhatTheyName)
{
    type("yombel");
    EXPECT_EQ(Player[0].WpnBunnyRockets, 1);
    type("yombel");
    EXPECT_EQ(Player[0].WpnBunnyRockets, 0);
    type("brastolikum");
    EXPECT_EQ(Pachinko_Win_Cheat, 1);
    type("brastolikum");
    EXPECT_EQ(Pachinko_Win_Cheat, 0);
    EXPECT_EQ(infolines, (Lines{"Bunny rockets enabled!", "Bunny rockets disabled!", "Pachinko Win Cheat Enabled",
                                "Pachinko Win Cheat Disabled"}));

    // Network games refuse both switches without a word.
    infolines.clear();
    // Both switches are at 0 here, so a command that still worked would show as a 1 below.
    CommEnabled = 1;
    type("yombel");
    type("brastolikum");
    EXPECT_EQ(Player[0].WpnBunnyRockets, 0);
    EXPECT_EQ(Pachinko_Win_Cheat, 0);
    EXPECT_TRUE(infolines.empty());
}

// A cheat word has to be the whole line: one extra letter or a word in front makes it chat. "SOUND
// 12" still counts, as a command may be followed by its argument, and case does not matter. The
// warp word needs exactly two digits after "mirdax".
TEST_F(Console, IsCommandTellsCommandsFromChat)
{
    EXPECT_EQ(IsCommand("dorvel"), 1);
    EXPECT_EQ(IsCommand("SOUND 12"), 1);
    EXPECT_EQ(IsCommand("mirdax29"), 1);  // a registered word; the cheat itself then refuses the level
    EXPECT_EQ(IsCommand("mirdax2"), 0);
    EXPECT_EQ(IsCommand("mirdaxab"), 0);
    EXPECT_EQ(IsCommand("dorvelx"), 0);
    EXPECT_EQ(IsCommand("hi dorvel"), 0);
    EXPECT_EQ(IsCommand(""), 0);
}

// The two compare functions answer in opposite senses: CON_CommandCmp gives 1 for a match, while
// cheatcmp gives 0 for a match and -1 otherwise. In both, '#' stands for one digit.
TEST_F(Console, CommandCompareDigitsAndHashes)
{
    EXPECT_EQ(CON_CommandCmp("mirdax05", "mirdax##", 8), 1);
    // The '#' is honoured in either argument, so the order of the two strings does not matter.
    EXPECT_EQ(CON_CommandCmp("mirdax##", "mirdax05", 8), 1);
    EXPECT_EQ(CON_CommandCmp("mirdaxa5", "mirdax##", 8), 0);
    EXPECT_EQ(CON_CommandCmp("sound", "sonud", 5), 0);
    // Only the first two characters are compared, and "so" is the same in both; with 5 the swapped
    // letters count.
    EXPECT_EQ(CON_CommandCmp("sound", "sonud", 2), 1);
    EXPECT_EQ(cheatcmp("mirdax29", "mirdax##", 8), 0);
    EXPECT_EQ(cheatcmp("mirdax2x", "mirdax##", 8), -1);
    // The length of 7 reaches past the six letters of "dorvel", so the 'z' meets its terminating
    // zero and the words differ.
    EXPECT_EQ(cheatcmp("dorvelz", "dorvel", 7), -1);
}

// Place 0 holds the newest line. After 25 commands it is "config 25" and place 19 is "config 6",
// the five oldest having dropped out. The line that is no command must not take a place, or every
// entry would be shifted by one.
TEST_F(Console, HistoryKeepsTheLastTwentyNewestFirst)
{
    for (int i = 1; i <= 25; i++) type(("config " + std::to_string(i)).c_str());
    type("not a command");
    ASSERT_EQ(numhistory, 20);
    for (int i = 0; i < 20; i++) EXPECT_EQ(std::string(command_history[i]), "config " + std::to_string(25 - i));

    // The first step back moves curr_history from 0 to 1, so it shows the line before the newest,
    // "config 24".
    CON_CommandHistory(1);
    EXPECT_STREQ(MessageInputString, "config 24");
    CON_CommandHistory(-1);
    // The first step forward returns to place 0; this second one must stay there instead of going
    // to -1.
    CON_CommandHistory(-1);
    EXPECT_EQ(curr_history, 0);
    EXPECT_STREQ(MessageInputString, "config 25");
    // Thirty steps are more than the twenty entries, so the index must stop at 19, where 25 - 19
    // gives "config 6".
    for (int i = 0; i < 30; i++) CON_CommandHistory(1);
    EXPECT_EQ(curr_history, 19);
    EXPECT_STREQ(MessageInputString, "config 6");
}

// Commands are matched without regard to case, but the history must keep the capital letter the
// player typed.
TEST_F(Console, HistoryKeepsTheLineAsTyped)
{
    type("Sound");
    ASSERT_EQ(numhistory, 1);
    EXPECT_STREQ(command_history[0], "Sound");
    // Only the count is reset; "Sound" still stands in the first place. The step must go by the
    // count and leave the input line empty.
    numhistory = 0;
    CON_CommandHistory(1);
    EXPECT_STREQ(MessageInputString, "");
}

TEST_F(Console, MessagesAreCutAt255Characters)
{
    const std::string big(600, 'x');
    CON_Message("%s", big.c_str());
    // The formatted text is 601 characters long, so the cut applies to the finished message and
    // the "!" at its end is lost.
    CON_ConMessage("%s!", big.c_str());
    ASSERT_EQ(userlines.size(), 1u);
    ASSERT_EQ(conlines.size(), 1u);
    EXPECT_EQ(userlines[0], std::string(255, 'x'));
    EXPECT_EQ(conlines[0], std::string(255, 'x'));
}

TEST_F(Console, StoredArgumentsAreLowerCasedAndBounded)
{
    // SetUp does not touch the argument count, so the test sets it to 0 before storing its own.
    con_argnum = 0;
    CON_StoreArg("-Cheat");
    CON_StoreArg(std::string(400, 'A').c_str());
    EXPECT_EQ(CON_CheckParm("-cheat"), 1);
    // Arguments are lower-cased when stored, but the word asked for is not, so callers must ask in
    // lower case. The next check shows that the beginning of a stored word is not enough.
    EXPECT_EQ(CON_CheckParm("-Cheat"), 0);
    EXPECT_EQ(CON_CheckParm("-che"), 0);
    EXPECT_EQ(std::strlen(user_args[1]), 255u);
    for (int i = 0; i < 150; i++) CON_StoreArg("-x");
    // Two arguments are already stored, and 150 more would make 152. The count stops at 100 and
    // the rest are dropped.
    EXPECT_EQ(con_argnum, 100);
}

// The statement runs in a child process, so its change of directory, its full command list and its
// exit do not touch the other tests. Status 1 is the expected refusal; 0 would mean that every
// call was let through, and 3 that the directory could not be entered.
TEST_F(Console, RegistrationThatDoesNotFitEndsTheGameWithFailure)
{
    // Each call appends all fifteen words; the seventh passes the hundred places.
    EXPECT_EXIT(
        {
            fixtures::TempDir dir;
            if (chdir(dir.path().c_str()) != 0) std::exit(3);
            for (int i = 0; i < 7; i++) CON_InitConsole();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

// ---------------------------------------------------------------------------------------------------------------
// Cheats

TEST_F(Console, CheatTableSinglePlayerNetworkAndHighSkill)
{
    struct Case {
        const char *word;
        const char *shown;  // the first info line in single player at skill 2
    } cases[] = {
        {"dorvel", "GOD MODE ON"},      {"plaquon", "ITEMS"}, {"mirdax03", "ENTERING 3"}, {"tolvesh", "GOD MODE ON"},
        {"quibern", "NO CLIP MODE ON"}, {"fenwolt", nullptr}, {"vokri", nullptr},         {"tamzu", nullptr},
        {"helgo", "AUTOMAPPING OFF"},
    };
    // This compares against the values SetUp leaves, so the two must be changed together. Each
    // word in the table has to alter at least one of these fields, or the first check in the loop
    // fails. A new cheat that changes something else needs its field added here.
    auto unchanged = [] {
        return GodMode == 0 && EveryCheat == 0 && ExitLevel == 0 && Level == 1 && ResCheat == 0 && LocationInfo == 0 &&
               automapping == 1 && Player[0].Flags == 0 && Player[0].Armor == 0 && Player[0].WpnFlags == 0;
    };
    // Each word is tried three times from a fresh start: alone at skill 2, where it works; in a
    // network game, where it is refused silently; and at skill 3, where it is refused with a
    // message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        SetUp();
        type(c.word);
        EXPECT_FALSE(unchanged());
        if (c.shown) {
            ASSERT_FALSE(infolines.empty());
            // Only the first line is compared, because a cheat such as "tolvesh" shows several.
            EXPECT_EQ(infolines[0], c.shown);
        } else {
            EXPECT_TRUE(infolines.empty());
        }

        SetUp();
        CommEnabled = 1;
        type(c.word);
        EXPECT_TRUE(unchanged());
        EXPECT_TRUE(infolines.empty());

        SetUp();
        Skill = 3;
        type(c.word);
        EXPECT_TRUE(unchanged());
        EXPECT_EQ(infolines, (Lines{"You're too skillful to cheat\n"}));
    }
}

TEST_F(Console, GodModeTwice)
{
    type("dorvel");
    EXPECT_EQ(GodMode, 1);
    type("dorvel");
    EXPECT_EQ(GodMode, 0);
    EXPECT_EQ(infolines, (Lines{"GOD MODE ON", "GOD MODE OFF"}));
}

TEST_F(Console, WarpCodes)
{
    // A level of -1 marks a word that must be refused. Levels 1 to 28 are accepted; 00, 29 and 99
    // have the right form but lie outside that range.
    struct Case {
        const char *word;
        int level;
    } cases[] = {{"mirdax05", 5},  {"mirdax28", 28}, {"mirdax01", 1},
                 {"mirdax29", -1}, {"mirdax00", -1}, {"mirdax99", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        SetUp();
        // Starting from 9, a level that no row asks for, makes each warp visible. From SetUp's
        // level 1, "mirdax01" would look the same whether it set the level or not.
        Level = 9;
        type(c.word);
        if (c.level > 0) {
            EXPECT_EQ(Level, c.level);
            EXPECT_EQ(ExitLevel, 1);
            EXPECT_EQ(infolines, (Lines{"ENTERING " + std::to_string(c.level)}));
        } else {
            EXPECT_EQ(Level, 9);
            EXPECT_EQ(ExitLevel, 0);
            EXPECT_TRUE(infolines.empty());
        }
    }
}

TEST_F(Console, RestartKeepsTheLevelAndReadOutsStep)
{
    // Level 4 differs from SetUp's 1, so a restart that fell back to the first level would be
    // noticed.
    Level = 4;
    type("fenwolt");
    EXPECT_EQ(ExitLevel, 1);
    EXPECT_EQ(Level, 4);
    type("vokri");
    EXPECT_EQ(ResCheat, 1);
    // The read-out steps through three states, 0 to 1 to 2 and back to 0; the fourth entry shows
    // that it goes round again.
    const int steps[] = {1, 2, 0, 1};
    for (int s : steps) {
        type("tamzu");
        EXPECT_EQ(LocationInfo, s);
    }
}

// A fixture world of three rooms; the last has tile 342 on its floor and is never marked as seen by the map cheat.
static int32_t threerooms(fixtures::MapBuilder &b)
{
    // The rooms are 1024 units wide and touch at x = 1024 and x = 2048, so that joinportals can
    // link the shared edges. The index of the last room is returned, since the tests treat it
    // specially.
    const int a = b.addrect(0, 0, 1024, 1024, 0, -16384);
    b.addrect(1024, 0, 2048, 1024, 0, -16384);
    const int c = b.addrect(2048, 0, 3072, 1024, 0, -16384);
    b.joinportals();
    b.sector(c).floorpicnum = 342;
    b.setstart(512, 512, -58 * 256, 512, a);
    return c;
}

TEST_F(Console, MapCheatTwice)
{
    fixtures::MapBuilder b;
    const int dark = threerooms(b);
    ASSERT_TRUE(gamesim::loadlevel(b));
    // The marks are cleared after the load, so whatever is set later comes from the cheat alone.
    std::memset(show2dsector, 0, sizeof(show2dsector));
    std::memset(show2dwall, 0, sizeof(show2dwall));
    std::memset(show2dsprite, 0, sizeof(show2dsprite));
    automapping = 1;

    type("helgo");
    EXPECT_EQ(automapping, 0);
    // With the first call every wall and sprite is to be marked; one byte of each array is taken
    // as a sample.
    EXPECT_EQ(show2dwall[0], 0xff);
    EXPECT_EQ(show2dsprite[100], 0xff);
    type("helgo");
    EXPECT_EQ(automapping, 1);
    EXPECT_EQ(infolines, (Lines{"AUTOMAPPING OFF", "AUTOMAPPING ON"}));
    for (size_t i = 0; i < 2048; i++) {
        ASSERT_EQ(show2dwall[i], 0) << i;
        ASSERT_EQ(show2dsprite[i], 0) << i;
    }
    // Sector s has bit s & 7 of byte s >> 3. Here the first byte must have bits 0 and 1 set and
    // bit 2, the room with tile 342, clear. These marks stay although those of the walls and
    // sprites are gone.
    for (int s = 0; s < numsectors; s++) EXPECT_EQ((show2dsector[s >> 3] >> (s & 7)) & 1, s == dark ? 0 : 1) << s;
}

TEST_F(Console, ItemsWeaponsAndEveryCheat)
{
    fixtures::MapBuilder b;
    const int door = threerooms(b);
    ASSERT_TRUE(gamesim::loadlevel(b));
    SectUserRec *su = GetSectUser((int16_t)door);
    ASSERT_NE(su, nullptr);
    // The last room gets these values before the cheat is typed; "plaquon" must then bring Number
    // from 3 down to 0.
    su->Special = 29;
    su->Number = 3;

    type("plaquon");
    const PlayerRec &p = Player[0];
    for (uint8_t k : p.HasKey) EXPECT_EQ(k, 1);
    EXPECT_EQ(p.Armor, 100);
    EXPECT_EQ(p.WpnShotgunAuto, 50);
    EXPECT_EQ(p.WpnRocketHeat, 5);
    EXPECT_EQ(p.WpnRocketNuke, 1);
    for (int16_t v : p.InventoryPercent) EXPECT_EQ(v, 100);
    for (int i = 0; i < MAX_INVENTORY; i++) EXPECT_EQ(p.InventoryAmount[i], InventoryData[i].MaxCarried) << i;
    EXPECT_EQ(p.WpnFlags, 0xFFFFFFFFu);
    for (int w = 0; w < MAX_WEAPONS; w++) EXPECT_EQ(p.WpnAmmo[w], DamageData[w].max_ammo) << w;
    EXPECT_EQ(su->Number, 0);
    // "plaquon" gives the items alone; god mode belongs to "tolvesh".
    EXPECT_EQ(GodMode, 0);

    // With god mode already on, "tolvesh" turns it off while giving everything else.
    SetUp();
    // SetUp has set the sector count to 0, so the world has to be loaded again before the next
    // cheat.
    ASSERT_TRUE(gamesim::loadlevel(b));
    GodMode = 1;
    type("TOLVESH");
    EXPECT_EQ(GodMode, 0);
    EXPECT_EQ(EveryCheat, 1);
    EXPECT_EQ(Player[0].WpnFlags, 0xFFFFFFFFu);
    EXPECT_EQ(Player[0].Armor, 100);
    EXPECT_EQ(infolines, (Lines{"GOD MODE OFF", "ITEMS", "EVERY CHEAT ON"}));
}

// "rindal" writes the world with the player's place as its start, in network games and at any skill too.
TEST_F(Console, SaveCheatWritesALoadableMap)
{
    fixtures::TempDir dir;
    char old[4096];
    // The cheat writes to a name without a directory, so the test works inside its own one. The
    // current directory belongs to the whole process, and the old one is kept for the return at
    // the end.
    ASSERT_NE(getcwd(old, sizeof(old)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    fixtures::MapBuilder b;
    threerooms(b);
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        SetUp();
        ASSERT_TRUE(gamesim::loadlevel(b));
        if (round == 1) CommEnabled = 1;
        if (round == 2) Skill = 3;
        // The x value differs in each round, 1500 to 1502, so a file from an earlier round could
        // not pass. All three lie in the middle room, which spans 1024 to 2048, and agree with
        // sector 1 below.
        Player[0].PosX = 1500 + round, Player[0].PosY = 700, Player[0].PosZ = -9000;
        Player[0].Ang = 300;
        Player[0].Sector = 1;
        unlink("ksvsave.map");
        type("rindal");
        EXPECT_EQ(infolines, (Lines{"Map saved to ksvsave.map"}));

        int32_t x = 0, y = 0, z = 0;
        // None of these starting values is an expected one, so a match below can only come from
        // the loaded file.
        int16_t ang = 0, sect = -1;
        char name[] = "ksvsave.map";
        ASSERT_EQ(loadboard(name, 0, &x, &y, &z, &ang, &sect), 0);
        EXPECT_EQ(x, 1500 + round);
        EXPECT_EQ(y, 700);
        EXPECT_EQ(z, -9000);
        EXPECT_EQ(ang, 300);
        EXPECT_EQ(sect, 1);
        EXPECT_EQ(numsectors, 3);
    }

    // A place that cannot be written is reported, not passed over.
    SetUp();
    ASSERT_TRUE(gamesim::loadlevel(b));
    unlink("ksvsave.map");
    // A directory that already has the file's name makes the write fail, even for a user whom
    // permissions would not stop.
    ASSERT_EQ(mkdir("ksvsave.map", 0700), 0);
    type("rindal");
    EXPECT_EQ(infolines, (Lines{"Could not save ksvsave.map"}));
    rmdir("ksvsave.map");

    ASSERT_EQ(chdir(old), 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The chat and console line's text input

namespace {

// The keys go into a ring whose end index wraps by a mask, which works only for a size that is a
// power of two. Nothing checks for a full ring: a whole lap would make it look empty. Callers
// queue short runs and let the line input read them before adding more.
void queuekeys(const std::string &keys)
{
    for (char c : keys) {
        keyasciififo[keyasciififoend] = c;
        keyasciififoend = (uint8_t)((keyasciififoend + 1) & (KEYFIFOSIZ - 1));
    }
}

TEST(ConsoleLine, TypedKeysEditTheLine)
{
    MoveSkip4 = 1;  // no history step this call
    // The result is 1 while the line is still being edited, 0 when it is accepted and 255 when
    // Escape leaves it. A zero byte announces a special key whose code follows: 'K' is swallowed,
    // while 'h' ends the line before "z". The third backspace in "ab\b\b\bc" meets an empty line
    // and must do nothing.
    struct Case {
        std::string keys;
        uint8_t result;
        const char *line;
    } cases[] = {
        {"dorvel\r", 0, "dorvel"},
        {"ab\b\b\bc", 1, "c"},
        {"abc\x1b", 255, "abc"},
        {std::string("xy") + '\0' + 'K' + "z", 1, "xyz"},
        {std::string("xy") + '\0' + 'h' + "z", 0, "xy"},
        {"a\tb\x7f", 1, "ab"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A line can end before all its keys are read, as with the "z" after 'h'; leftovers must
        // not reach the next row.
        KB_FlushKeyboardQueue();
        char line[256] = {};
        queuekeys(c.keys);
        EXPECT_EQ(MNU_InputSmallString(line, 300, (int32_t)sizeof(line)), c.result);
        EXPECT_STREQ(line, c.line);
    }
    KB_FlushKeyboardQueue();
}

TEST(ConsoleLine, StopsAtTheWidthAndAt255Characters)
{
    MoveSkip4 = 1;
    KB_FlushKeyboardQueue();
    // The width of the 'w' picture is shared by the whole process, so it is kept here and put back
    // after the check.
    const int16_t keep = tilesizx[2897 + 'w'];
    tilesizx[2897 + 'w'] = 10;
    char line[256] = {};
    queuekeys("wwwwwww");
    EXPECT_EQ(MNU_InputSmallString(line, 50, (int32_t)sizeof(line)), 1);
    EXPECT_STREQ(line, "wwwww");  // 0, 10, 20, 30 and 40 are below 50
    tilesizx[2897 + 'w'] = keep;

    // Characters without a picture have no width: the line still ends at its buffer.
    std::memset(line, 0, sizeof(line));
    // Ten runs of 40 keys make 400, more than the line can hold. Its last byte stays free for the
    // terminating zero, which leaves 255 characters.
    for (int i = 0; i < 10; i++) {
        queuekeys(std::string(40, '~'));
        MNU_InputSmallString(line, 300, (int32_t)sizeof(line));
    }
    EXPECT_EQ(std::strlen(line), 255u);
    KB_FlushKeyboardQueue();
}

}  // namespace
