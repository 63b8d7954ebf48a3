// The game's command line (both passes, the option table, the network tail), its help table, the random
// generators and the level look-up.
#include <gtest/gtest.h>

#include "bytes.h"
#include "bots.h"
#include "cache1d.h"
#include "enginemath.h"
#include "demo.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "cmdline.h"
#include "levelcycle.h"
#include "net.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Owns the argument strings and the pointer array handed to the parser as argv. The pointers refer
// to the strings in words, so the object must stay alive, and words must stay unchanged, while
// argv is in use. A copy would still point at the strings of the original.
struct Args {
    std::vector<std::string> words;
    std::vector<const char *> ptrs;
    explicit Args(std::initializer_list<std::string> w) : words(w)
    {
        // The program name goes in front because the parser expects the options from index 1 on.
        // It is inserted before the pointers are gathered, since inserting can move the strings
        // and leave earlier pointers dangling.
        words.insert(words.begin(), "zvkestrava");
        for (auto &s : words) ptrs.push_back(s.c_str());
        // Ends the array the way main receives it. argc() counts words and not ptrs, so this null
        // is not counted: one option gives argc 2 and three pointers.
        ptrs.push_back(nullptr);
    }
    int32_t argc() const { return (int32_t)words.size(); }
    char const *const *argv() const { return ptrs.data(); }
};

// Runs the second pass from default settings and returns its result: 0 to go on, 1 to stop the
// game, -1 for a refused command line. The settings stay in the globals for the caller to check.
// The argument strings die on return, so a setting read afterwards must not point into them.
int32_t second(std::initializer_list<std::string> w)
{
    ResetCommandLineSettings();
    Args a(w);
    return CommandLineSecondPass(a.argc(), a.argv());
}

// Runs the rows one at a time, with a reset before each, so that no row depends on an earlier one.
// The strings belong to the table and outlive the parse, which lets a check read settings that may
// point into argv.
TEST(CommandLine, EachOptionActs)
{
    struct Case {
        std::vector<std::string> args;
        // Reads the globals after the parse. It captures nothing, so a row can only see what its
        // own options left behind or what the reset set.
        std::function<bool()> check;
        const char *what;
    };
    // The rows also pin order and defaults. "-extcompat" multiplies the scales it finds by five:
    // 256 becomes 1280, and a 300 set before it becomes 1500, while a 300 set after it stays 300.
    // Skill is typed from 1 but kept from 0, so "/S4" gives 3, and a bare "-s" keeps the default
    // 2. Several options match on their first letters only, so longer words reach them too.
    const std::vector<Case> cases = {
        {{"-autonet", "1,2,3,4,5,6,7,8,9,10"}, [] { return AutoNet == 1 && Auto[0] == 1 && Auto[9] == 10; }, "autonet"},
        {{"-turnscale", "300"}, [] { return turn_scale == 300 && move_scale == 256; }, "turnscale"},
        {{"-movescale", "300"}, [] { return move_scale == 300 && turn_scale == 256; }, "movescale"},
        {{"-extcompat", "-movescale", "300"},
         [] { return move_scale == 300 && turn_scale == 1280; },
         "extcompat first"},
        {{"-movescale", "300", "-extcompat"}, [] { return move_scale == 1500; }, "extcompat after"},
        {{"-cacheprint"}, [] { return CachePrintMode == 1; }, "cacheprint"},
        {{"-setupfile", "-cam"}, [] { return CameraTestMode == 0; }, "setupfile skips its argument"},
        {{"-short"}, [] { return ShortGameMode == 1; }, "short"},
        {{"-nodemo"}, [] { return NoDemoStartup == 1; }, "nodemo"},
        {{"-allXYZ"}, [] { return NumSyncBytes == 8; }, "allsync by three letters"},
        {{"-name", "Ayaka"}, [] { return std::string(PlayerNameArg) == "Ayaka"; }, "name"},
        {{"-name", std::string(60, 'n')},
         [] { return std::string(PlayerNameArg) == std::string(31, 'n'); },
         "name cut to 31"},
        {{"-f8"}, [] { return MovesPerPacket == 8; }, "f8"},
        {{"-f4"}, [] { return MovesPerPacket == 4; }, "f4"},
        {{"-f2"}, [] { return MovesPerPacket == 2; }, "f2"},
        {{"-monsters"}, [] { return DebugActor == 1; }, "monst"},
        {{"-nopred"}, [] { return PredictionOn == 0; }, "nopredict by six letters"},
        {{"-level3"}, [] { return std::string(UserMapName) == "$shrine.map"; }, "level 3"},
        {{"-level"}, [] { return UserMapName[0] == 0; }, "level without a number"},
        {{"/S4"}, [] { return Skill == 3; }, "skill with slash, upper case"},
        {{"-s"}, [] { return Skill == 2; }, "skill without a number"},
        {{"-setup"}, [] { return Skill == 2; }, "setup is not skill"},
        {{"-somethingelse"}, [] { return Skill == 0; }, "row s takes any s word"},
        {{"-commbat4"}, [] { return FakeMultiNumPlayers == 4 && gNet.GameType == 1; }, "commbat"},
        {{"-nometers"}, [] { return NoMeters == 1; }, "nometers"},
        {{"-coop3"}, [] { return FakeMultiNumPlayers == 3 && gNet.GameType == 3; }, "coop"},
        {{"-cheat"}, [] { return ArgCheat == 1; }, "cheat"},
        {{"-demosynctest"}, [] { return DemoSyncTest == 1 && DemoSyncRecord == 0 && NumSyncBytes == 8; }, "synctest"},
        {{"-demosyncrecord"},
         [] { return DemoSyncRecord == 1 && DemoSyncTest == 0 && NumSyncBytes == 8; },
         "syncrecord"},
        {{"-cam"}, [] { return CameraTestMode == 1; }, "cam"},
        {{"-hmine.def"}, [] { return std::string(deffile) == "mine.def"; }, "h"},
        {{"-h"}, [] { return std::string(deffile) == "ksv.def"; }, "h without a name"},
        {{"-endtics120"}, [] { return EndTics == 120; }, "endtics"},
        {{"-endtics-5"}, [] { return EndTics == 0; }, "endtics negative"},
        {{"-bogus"}, [] { return CameraTestMode == 0 && Skill == 2; }, "unknown option ignored"},
        {{"-dpmine.dmo"},
         [] { return DemoPlaying == 1 && DemoMode == 0 && std::string(DemoFileName) == "mine.dmo"; },
         "dp"},
        {{"-dp"}, [] { return DemoPlaying == 1 && std::string(DemoFileName) == "demo.dmo"; }, "dp without a name"},
        {{"-level2", "-drrec.dmo"}, [] { return std::string(DemoRecordName) == "rec.dmo" && DemoPlaying == 0; }, "dr"},
        {{"-level2", "-DR"}, [] { return std::string(DemoRecordName) == "demo.dmo"; }, "dr without a name"},
        {{"-fastdemo"}, [] { return DemoFastPlay == 1; }, "fastdemo"},
        {{"-bots3"}, [] { return BotPlayers == 3; }, "bots"},
        {{"/BOTS7"}, [] { return BotPlayers == 7; }, "bots with slash, upper case"},
        {{"-level2", "-drrec.dmo", "-bots1"}, [] { return BotPlayers == 1; }, "a bot game records"},
    };
    for (const Case &c : cases) {
        ResetCommandLineSettings();
        std::vector<const char *> v{"zvkestrava"};
        for (auto &s : c.args) v.push_back(s.c_str());
        v.push_back(nullptr);
        // The closing null is taken off the count. A result of 0 is expected even for "-bogus",
        // because an unknown word is skipped and does not refuse the command line.
        EXPECT_EQ(CommandLineSecondPass((int32_t)v.size() - 1, v.data()), 0) << c.what;
        EXPECT_TRUE(c.check()) << c.what;
    }
}

// A level or skill number outside what the help names is refused (the caller ends the program), not taken
// silently: level 0 is the title map, 99 no level at all, skill 9 no skill.
TEST(CommandLine, OutOfRangeLevelAndSkillAreRefused)
{
    struct Case {
        const char *arg;
        int32_t result;
    };
    // The rows sit on both sides of each limit: levels 1 to 28 and skills 1 to 4 pass, while 0, 29
    // and 5 do not. Negative numbers and "-levelx", which has no number, are refused as well,
    // whereas a bare "-level" is accepted in the option table above.
    const Case cases[] = {{"-level0", -1},  {"-level29", -1}, {"-level99", -1}, {"-level-3", -1}, {"-levelx", -1},
                          {"-level1", 0},   {"-level28", 0},  {"-s0", -1},      {"-s5", -1},      {"-s9", -1},
                          {"-s-1", -1},     {"-s1", 0},       {"-s4", 0}};
    for (const Case &c : cases) {
        ResetCommandLineSettings();
        const char *v[] = {"zvkestrava", c.arg, nullptr};
        EXPECT_EQ(CommandLineSecondPass(2, v), c.result) << c.arg;
    }
    // The loop checks only the result, so an accepted value is read back once here. The reset
    // restores the default first, so the 3 must come from this parse: the typed 4 less one.
    ResetCommandLineSettings();
    const char *v[] = {"zvkestrava", "-s4", nullptr};
    ASSERT_EQ(CommandLineSecondPass(2, v), 0);
    EXPECT_EQ(Skill, 3);
}

// The demo options refuse what the demo file cannot carry and what makes no sense together.
TEST(CommandLine, DemoOptionsRefuseWhatTheDemoCannotHold)
{
    // Mostly pairs whose options are accepted separately but not together, then bad counts for
    // "-bots". The "-bots2x" row shows that text after the number refuses the option instead of
    // being dropped.
    const std::vector<std::vector<std::string>> refused = {
        {"-drrec.dmo"},                             // no level to start from
        {"-level2", "-drrec.dmo", "-dpother.dmo"},  // both at once
        {"-level2", "-drrec.dmo", "-cheat"},        // outside the input stream
        {"-dprec.dmo", "-monst"},
        {"-level2", "-drrec.dmo", "-demosynctest"},  // nothing to compare while recording
        {"-dprec.dmo", "-net", "127.0.0.1"},         // a playback runs alone
        {"-bots2", "-net", "127.0.0.1"},             // bots play on one machine
        {"-dprec.dmo", "-bots2"},                    // the demo brings its own players
        {"-bots"},                                   // a count of 1 to 7
        {"-bots0"},
        {"-bots8"},
        {"-bots2x"},
    };
    for (const auto &args : refused) {
        ResetCommandLineSettings();
        std::vector<const char *> v{"zvkestrava"};
        for (auto &s : args) v.push_back(s.c_str());
        v.push_back(nullptr);
        // A refusal has to tell the player something, so an empty stderr fails the test as well.
        // The capture also keeps the expected messages out of the test log.
        testing::internal::CaptureStderr();
        EXPECT_EQ(CommandLineSecondPass((int32_t)v.size() - 1, v.data()), -1) << args[0] << " " << args.back();
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << args.back();
    }
    // The permitted neighbours of the refused pairs: a recording may write the sync data, and a
    // playback may compare it and run fast.
    EXPECT_EQ(second({"-level2", "-drrec.dmo", "-demosyncrecord"}), 0);
    EXPECT_EQ(second({"-dprec.dmo", "-demosynctest", "-fastdemo"}), 0);
}

TEST(CommandLine, NetworkTailBelongsToTheTransport)
{
    // argv is the program name, "-net", "-n1", "-cam" and the address, so firstnet is 2, the index
    // of the word after "-net". The game still reads "-n1" from that tail for its broadcast mode
    // but leaves "-cam" alone.
    EXPECT_EQ(second({"-net", "-n1", "-cam", "192.168.0.2"}), 0);
    EXPECT_EQ(firstnet, 2);
    EXPECT_EQ(NetBroadcastMode, 1);
    EXPECT_EQ(CameraTestMode, 0) << "options after the network arguments begin are not the game's";

    // Here "-cam" stands before "-net" and so is still the game's. The result 1 is kept apart from
    // -1, since this is a stop and not a refused option.
    EXPECT_EQ(second({"-cam", "-net", "-N0"}), 1) << "master/slave stops the game";
    EXPECT_EQ(NetBroadcastMode, 0);
    EXPECT_EQ(CameraTestMode, 1);

    // Index 0 is the program name and can never be a network argument, so firstnet uses it to say
    // that there is none.
    EXPECT_EQ(second({"-net"}), 0);
    EXPECT_EQ(firstnet, 0) << "-net as the last word names no network argument";

    // -netdrop is the game's own, not the start of the network arguments.
    EXPECT_EQ(second({"-netdrop7", "-cam"}), 0);
    EXPECT_EQ(firstnet, 0);
    EXPECT_EQ(NetDropSeconds, 7);
    EXPECT_EQ(CameraTestMode, 1);
    // second() resets before parsing, so the 20 is the default and not a leftover from the 7 of
    // the run above.
    EXPECT_EQ(second({"-netdrop0"}), 0);
    EXPECT_EQ(NetDropSeconds, 20) << "out of range: the default stays";
}

// The first pass only looks for the setup and help words, wherever they stand, and returns 1 once
// it has printed the help. The other options wait for the second pass, so both passes can be given
// the same argv.
TEST(CommandLine, FirstPassFindsSetupAndHelp)
{
    ResetCommandLineSettings();
    Args setup({"-s3", "/SETUP"});
    EXPECT_EQ(CommandLineFirstPass(setup.argc(), setup.argv()), 0);
    EXPECT_EQ(CommandSetup, 1);
    EXPECT_EQ(Skill, 2) << "the first pass sets nothing else";

    ResetCommandLineSettings();
    Args help({"-cam", "/?"});
    testing::internal::CaptureStdout();
    EXPECT_EQ(CommandLineFirstPass(help.argc(), help.argv()), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    // The searched text includes the padding and the line end, so changing the column width of the
    // table breaks these checks as well as changing the words.
    EXPECT_NE(out.find("options:  ('/' may be used instead of '-', <> text is optional)\n"), std::string::npos);
    EXPECT_NE(out.find(" -map [mapname]         Load a map                    \n"), std::string::npos) << out;
    EXPECT_NE(out.find(" -endtics#"), std::string::npos) << out;

    // The words every Linux program answers with its help; "-h" with a name stays the DEF file option.
    for (const char *word : {"--help", "-help", "/Help", "--HELP"}) {
        ResetCommandLineSettings();
        Args a({word});
        testing::internal::CaptureStdout();
        EXPECT_EQ(CommandLineFirstPass(a.argc(), a.argv()), 1) << word;
        // Position 0 means that the output opens with the usage line and nothing is printed ahead
        // of it.
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("Usage: "), 0u) << word;
    }
    ResetCommandLineSettings();
    // The word begins with "-help" but goes on, so help must be matched as a whole word. Matching
    // by prefix would print the help and end the program instead of leaving the word to the "-h"
    // option.
    Args def({"-helper.def"});
    EXPECT_EQ(CommandLineFirstPass(def.argc(), def.argv()), 0);
}

TEST(CommandLine, HelpTableRows)
{
    // Rows are checked by index, so a row inserted ahead of these shifts them and the numbers here
    // have to follow.
    EXPECT_STREQ(cli_arg[0].arg_fmt, "-?");
    EXPECT_STREQ(cli_arg[18].arg_fmt, "-setup");
    EXPECT_STREQ(cli_arg[18].arg_descr, "Displays the configuration dialogue box");
    // Only recording needs a level to start from; playing a demo back takes the level from the demo.
    EXPECT_STREQ(cli_arg[8].arg_descr, "Demo record (start it with -level# or -map)");
    EXPECT_STREQ(cli_arg[9].arg_descr, "Demo playback");

    // Every option the program reads has its row, the network layer's ones included.
    testing::internal::CaptureStdout();
    const char *argv0[] = {"zvkestrava", "-?"};
    ASSERT_EQ(CommandLineFirstPass(2, argv0), 1);
    const std::string help = testing::internal::GetCapturedStdout();
    // A trailing space in an entry marks the end of the option word. Without it "-setup" would be
    // satisfied by the "-setupfile" row, and "-net" by "-netdrop#".
    const char *options[] = {"-?",        "-map ",        "-nocd",          "-name ",
                             "-s#",       "-f#",          "-nopred",        "-level#",
                             "-dr",       "-dp",          "-monst",         "-nodemo",
                             "-nometers", "-movescale",   "-turnscale",     "-extcompat",
                             "-g[",       "-h[",          "-setup ",        "-endtics#",
                             "-script[",  "-scriptclock", "-trace[",        "-randinput#",
                             "-syncfail", "-fastdemo",    "-bots#",         "-cheat",
                             "-commbat#", "-coop#",       "-demosynctest",  "-demosyncrecord",
                             "-allsync",  "-short",       "-cacheprint",    "-cam",
                             "-autonet",  "-setupfile",   "-net ",          "-n1",
                             "-n0",       "-p#",          "address[:port]", "-netdrop#"};
    // The leading space ties the match to the start of a word, so an option named inside another
    // word does not count as having its own row.
    for (const char *o : options) EXPECT_NE(help.find(" " + std::string(o)), std::string::npos) << o << "\n" << help;
    EXPECT_EQ(help.find("Must use -level#"), std::string::npos) << help;
}

TEST(CommandLine, HelpRowsAreOptionsTheParserTakes)
{
    // Each plain switch of the help, given alone, is taken by the parser (no "Unknown option" line).
    for (int32_t i = 0; i < cli_arg_count; i++) {
        std::string sw = cli_arg[i].arg_fmt;
        // Rows that cannot be passed as they stand are left out: empty ones, the bare address, the
        // help word, and those whose format holds a placeholder or a separate argument.
        if (sw.empty() || sw[0] != '-' || sw == "-?" || sw.find_first_of("[ <") != std::string::npos) continue;
        if (sw == "-setup" || sw.rfind("-dr", 0) == 0 || sw.rfind("-dp", 0) == 0) continue;
        // The digit 2 lies inside the ranges tested above, for levels, skills and bots alike, so
        // "-level#" becomes "-level2" and passes as a real value.
        for (char &c : sw)
            if (c == '#') c = '2';
        ResetCommandLineSettings();
        Args a({sw.c_str()});
        testing::internal::CaptureStderr();
        // The result is ignored on purpose: a switch may stop the game or be refused by itself and
        // still be known to the parser. Only the message about an unknown option counts.
        CommandLineSecondPass(a.argc(), a.argv());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("Unknown option"), std::string::npos) << sw << ": " << err;
    }
    ResetCommandLineSettings();
    Args nocd({"-nocdaudio"});
    CommandLineSecondPass(nocd.argc(), nocd.argv());
    EXPECT_EQ(NoCDAudio, 1);
    // The settings are globals shared by the whole test program, so the defaults are put back for
    // whatever runs next.
    ResetCommandLineSettings();
}

TEST(CommandLine, MapNameIsCheckedAndBounded)
{
    fixtures::TempDir dir;
    // Three bytes are no real map, but the command line only has to find the file, not load it.
    ASSERT_TRUE(fixtures::writefile(dir.file("e21room.map"), {1, 2, 3}));
    // The search mode is a global of the file layer. The old value is kept here and put back at
    // the end, so later tests look up files as before.
    const int32_t oldmode = pathsearchmode;
    pathsearchmode = 1;

    EXPECT_EQ(second({"-map", dir.file("e21room")}), 0);
    EXPECT_EQ(std::string(UserMapName), dir.file("e21room.map")) << "\".map\" is appended to a name without a dot";

    EXPECT_EQ(second({"-map", dir.file("e21room.map")}), 0);
    EXPECT_EQ(std::string(UserMapName), dir.file("e21room.map"));

    // A map named alone, as the usage line has it; a path beginning with '/' is no option.
    EXPECT_EQ(second({"-cam", dir.file("e21room")}), 0);
    EXPECT_EQ(std::string(UserMapName), dir.file("e21room.map"));
    EXPECT_EQ(CameraTestMode, 1);
    EXPECT_EQ(std::string(deffile), "ksv.def") << "the path was read as the -h option";
    testing::internal::CaptureStdout();
    // A lone word without '-' or '/' is taken as a map name. The message shows it with ".map"
    // already added, which is the name that was looked for.
    EXPECT_EQ(second({"nosuchmap"}), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Could not find user map nosuchmap.map!"),
              std::string::npos);

    testing::internal::CaptureStdout();
    EXPECT_EQ(second({"-map", dir.file("missing")}), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Could not find user map"), std::string::npos);

    // A 75-character name fits with ".map" (79 and the end), 76 do not: refused, never cut or overrun.
    const std::string base76 = dir.path() + "/" + std::string(73 - dir.path().size(), 'x');
    // The base has 74 characters despite its name: the folder, a slash, and enough 'x' to fill 73
    // less the folder's length. One "q" makes 75, and ".map" makes 79, which with the closing zero
    // is 80. With "qq" the total would be 81.
    ASSERT_EQ(base76.size(), 74u);
    ASSERT_TRUE(fixtures::writefile(base76 + "q.map", {1}));
    EXPECT_EQ(second({"-map", base76 + "q"}), 0);
    EXPECT_EQ(std::string(UserMapName), base76 + "q.map");
    testing::internal::CaptureStdout();
    EXPECT_EQ(second({"-map", base76 + "qq"}), -1);
    testing::internal::GetCapturedStdout();
    // A refused name leaves the setting empty, so nothing later can pick up a shortened name that
    // happens to match another file.
    EXPECT_EQ(UserMapName[0], 0);
    testing::internal::CaptureStdout();
    // This name already has a dot, so nothing is appended. The length limit has to hold for the
    // name as typed too.
    EXPECT_EQ(second({"-map", std::string(500, 'm') + ".map"}), -1);
    testing::internal::GetCapturedStdout();

    pathsearchmode = oldmode;
}

TEST(Random, Krand1AndRandomRange)
{
    randomseed = 17;
    krandcount = 0;
    // The seed steps to seed * 21 + 1, kept to 16 bits, and the new seed is the result: 17 gives
    // 358. The counter goes up by one with the draw.
    EXPECT_EQ(krand1(), (17 * 21 + 1) & 0xFFFF);
    EXPECT_EQ(krandcount, 1);

    randomseed = 5;
    EXPECT_EQ(RandomRange(0), 0);
    EXPECT_EQ(RandomRange(-3), 0);
    EXPECT_EQ(randomseed, 5) << "an empty range draws nothing";
    EXPECT_EQ(RandomRange(1), 0);
    // 5 * 21 + 1 is 106. The answer for range 1 can only be 0, but the draw still has to happen,
    // since skipping it would shift the sequence for later callers.
    EXPECT_EQ(randomseed, 106) << "range 1 still advances the seed";

    // Seed 65535 is taken as 65534: the largest result stays below the range.
    // The seed before 65535.
    for (int32_t s = 0; s < 65536; s++)
        if (((s * 21 + 1) & 0xFFFF) == 65535) randomseed = s;
    // 65534 * 16384 is 1073709056, and 1073725440 / 10 is 107372544, so the quotient is 9. With
    // 65535 the product would be exactly 1073725440 and the quotient 10, which is outside a range
    // of 10.
    EXPECT_EQ(RandomRange(10), (int)((65534u * 16384u) / (1073725440u / 10u)));
    for (int32_t i = 0; i < 2000; i++) {
        const int r = RandomRange(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
    }
    for (int32_t i = 0; i < 2000; i++) {
        const int r = StdRandomRange(3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);
    }
    EXPECT_EQ(StdRandomRange(0), 0);
}

TEST(Geometry, DistanceEstimate)
{
    // The estimate is the sum of both lengths less half the shorter one. For 40 and 30 it gives
    // 55, where the true distance is 50. Negative differences count by their size.
    EXPECT_EQ(Distance(0, 0, 100, 0), 100);
    EXPECT_EQ(Distance(0, 0, 100, 100), 150);
    EXPECT_EQ(Distance(10, 10, -30, 40), 40 + 30 - 15);
}

TEST(Levels, LookUpByName)
{
    // The index found is the one that "-level3" uses. Failure is -1 and not 0, because 0 is the
    // title entry and would look like a valid index.
    EXPECT_EQ(FindLevelByName("$SHRINE.MAP"), 3) << "case ignored";
    EXPECT_EQ(FindLevelByName("title.map"), -1) << "entry 0 is not a level to find";
    EXPECT_EQ(FindLevelByName("flat.map"), -1);
    EXPECT_EQ(FindLevelByName(""), -1);
    EXPECT_STREQ(LevelInfo[28].LevelName, "$dmdrop.map");
    // A null name follows the last level at 28, which agrees with the highest number that "-level"
    // accepts. The song table still has a value at index 29.
    EXPECT_EQ(LevelInfo[29].LevelName, nullptr);
    EXPECT_EQ(RedBookSong[0], 2);
    EXPECT_EQ(RedBookSong[29], 13);
}

TEST(Levels, DemoListFiles)
{
    fixtures::TempDir dir;
    // Names are split at spaces and line ends alike, so the long word is entry 2 and "three.dmo"
    // entry 3. What is cut off the long word must not turn up as an entry of its own.
    const std::string run = "one.dmo two.dmo\n" + std::string(40, 'L') + " three.dmo\n";
    ASSERT_TRUE(fixtures::writefile(dir.file("demos.run"), std::vector<uint8_t>(run.begin(), run.end())));
    const std::string txt = "1234567\nfirst line\n" + std::string(100, 'T') + "\nthird\nfourth\n";
    ASSERT_TRUE(fixtures::writefile(dir.file("demotxt.run"), std::vector<uint8_t>(txt.begin(), txt.end())));
    char cwd[512];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    // LoadDemoRun takes no path and reads from the working folder. The old folder is restored
    // before the checks, so that a failing check does not leave later tests in a folder that is
    // about to be deleted.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    LoadDemoRun();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_STREQ(DemoName[0], "one.dmo");
    EXPECT_STREQ(DemoName[2], std::string(15, 'L').c_str()) << "a long word is cut to 15 characters";
    EXPECT_STREQ(DemoName[3], "three.dmo");
    EXPECT_EQ(DemoName[4][0], 0);
    EXPECT_EQ(DemoTextYstart, 12345) << "the first line is read as at most 5 characters";
    EXPECT_STREQ(DemoText[0], "first line");
    // The line of 100 is cut to 62 characters and the rest is dropped. Text 2 is therefore "third"
    // and not the remaining 38 letters.
    EXPECT_EQ(std::string(DemoText[1]), std::string(62, 'T'));
    EXPECT_STREQ(DemoText[2], "third");
}

}  // namespace
