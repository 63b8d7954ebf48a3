// The game program end to end on the sample data set, with no display: start-up order, a level run, exits.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "enginedata.h"
#include "grpwriter.h"
#include "sampledata.h"
#include "samplemaps.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gamerun::result;
using gamerun::rungame;

std::string readtext(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Each text appears, in this order.
void expectinorder(const std::string &text, std::initializer_list<const char *> parts)
{
    size_t at = 0;
    for (const char *p : parts) {
        const size_t found = text.find(p, at);
        EXPECT_NE(found, std::string::npos) << "missing or out of order: " << p << "\n" << text;
        if (found == std::string::npos) return;
        at = found + 1;
    }
}

TEST(GameRun, HeadlessLevelRunEndsAfterTheGivenTics)
{
    fixtures::TempDir home;
    result r = rungame(home, "-map flat.map -endtics40");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 40 game tics.\n"), std::string::npos) << r.out;

    // The user folder is made, becomes the working folder and holds the log.
    const std::string log = readtext(home.path() + "/data/zvkestrava/ksv.log");
    expectinorder(log,
                  {"Using alternative GRP file: " KSV_BINARY_DIR "/ksv.grp\n", "Initialising SDL system interface",
                   "ZVKestrava Version 1.2\n", "\nType 'zvkestrava -?' for command line options.\n\n",
                   "Initialising timer\n", "Loading sound and graphics...\n", "Ending the game after 40 game tics.\n"});
    EXPECT_EQ(log.find("Tile:"), std::string::npos) << log;
}

TEST(GameRun, CachePrintNamesTheTilesReadDuringTheLevel)
{
    // The level's precache is quiet; a tile read from the ART files after it is named in the log.
    fixtures::TempDir home;
    result r = rungame(home, "-map flat.map -endtics80 -cacheprint");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    const std::string log = readtext(home.path() + "/data/zvkestrava/ksv.log");
    const size_t tile = log.find("\nTile:");
    ASSERT_NE(tile, std::string::npos) << log;
    EXPECT_GT(std::atoi(log.c_str() + tile + 6), 0) << log;
    EXPECT_GT(tile, log.find("Setting video mode")) << log;
}

TEST(GameRun, SetupWithoutADisplayStartsAsIfStartWasPressed)
{
    fixtures::TempDir home;
    result r = rungame(home, "-setup -map flat.map -endtics10");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 10 game tics.\n"), std::string::npos) << r.out;
    // nobody to ask: no window, so no scan for its list either
    EXPECT_EQ(r.out.find("Scanning for GRP files"), std::string::npos) << r.out;
}

TEST(GameRun, ShowcaseMapsByLevelCycle)
{
    for (const char *map : {"portals", "sprites.map", "big"}) {
        fixtures::TempDir home;
        result r = rungame(home, std::string("-map ") + map + " -endtics4");
        ASSERT_TRUE(WIFEXITED(r.status)) << map << "\n" << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << map << "\n" << r.out;
    }
}

TEST(GameRun, FailuresExitNonZero)
{
    struct Case {
        const char *args;
        const char *grp;
        const char *message;
    };
    // Engine data without any level, so the start with no map named finds no first level.
    fixtures::TempDir data;
    fixtures::GrpWriter nolevels;
    nolevels.add("tables.dat", fixtures::buildtablesdat());
    nolevels.add("palette.dat", fixtures::buildpalettedat(fixtures::samplepalettedata()));
    for (auto &[name, bytes] : fixtures::sampleartfiles()) nolevels.add(name, bytes);
    const std::string nolevelsgrp = data.file("nolevels.grp");
    ASSERT_TRUE(nolevels.write(nolevelsgrp));
    const Case cases[] = {
        {"-map nosuchmap -endtics4", KSV_BINARY_DIR "/ksv.grp", "ERROR: Could not find user map nosuchmap.map!\n"},
        {"-endtics4", nolevelsgrp.c_str(), "Level Not Found: $dozer.map\n"},
        {"-map flat.map -endtics4", "/nonexistent/none.grp", "ERROR: Could not find user map flat.map!\n"},
        {"-net -n0 -endtics4", KSV_BINARY_DIR "/ksv.grp", "Network mode: master/slave\n"},
    };
    for (const Case &c : cases) {
        fixtures::TempDir home;
        result r = rungame(home, c.args, c.grp);
        ASSERT_TRUE(WIFEXITED(r.status)) << c.args << "\n" << r.out;
        EXPECT_NE(WEXITSTATUS(r.status), 0) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST(GameRun, LongMapNameIsRefusedWithoutOverflow)
{
    fixtures::TempDir home;
    for (size_t len : {300u, 5000u}) {
        result r = rungame(home, "-map " + std::string(len, 'a') + " -endtics4");
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.out;
        EXPECT_NE(r.out.find("ERROR: User map name too long"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(std::string(41, 'a')), std::string::npos) << "the whole name is echoed";
    }
}

// The first line a command writes on standard error, or the first line of its standard output with
// "stdout:" before it when the error stream stays empty.
struct firstlines {
    int status;
    std::string err, out;
};
// The user's data folder is XDG_DATA_HOME=<home>/data unless `data` names another ("" leaves it unset, as on
// a fresh account).
firstlines runsplit(const std::string &dir, const std::string &home, const std::string &program,
                    const std::string &args, const std::string &env = "SDL_VIDEODRIVER=dummy",
                    const char *data = nullptr)
{
    const std::string errfile = home + "/stderr.txt";
    const std::string xdg = data ? (data[0] ? " XDG_DATA_HOME=" + std::string(data) : "") : " XDG_DATA_HOME=" + home + "/data";
    const std::string cmd = "cd " + dir + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KSVGRP -u XDG_DATA_HOME " + env +
                            " SDL_AUDIODRIVER=dummy HOME=" + home + xdg + " " + program +
                            " " + args + " 2>" + errfile + " </dev/null";
    firstlines r{-1, "", ""};
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    r.err = readtext(errfile);
    return r;
}

std::string firstline(const std::string &text) { return text.substr(0, text.find('\n')); }

TEST(GameRun, CommandLinesAsANewcomerTypesThem)
{
    struct Case {
        std::string args;
        int status;
        const char *errline;  // the first line on standard error; empty: nothing there
        const char *outpart;  // a text standard output holds
    };
    fixtures::TempDir home;
    const std::string usage = std::string("Usage: ") + KSV_BINARY_DIR "/zvkestrava [options] [map]";
    const Case cases[] = {
        {"--help", 0, "", usage.c_str()},
        {"-help", 0, "", usage.c_str()},
        {"/HELP", 0, "", usage.c_str()},
        {"-? -endtics4", 0, "", usage.c_str()},
        {"-map flat -endtics4", 0, "", "Ending the game after 4 game tics."},
        {"flat.map -endtics4", 0, "", "Ending the game after 4 game tics."},
        {"portals -endtics4", 0, "", "Ending the game after 4 game tics."},
        {"-bogus -map flat -endtics4", 0, "Unknown option -bogus ignored (zvkestrava -? lists the options).",
         "Ending the game after 4 game tics."},
        {"--fullscreen -map flat -endtics4", 0,
         "Unknown option --fullscreen ignored (zvkestrava -? lists the options).",
         "Ending the game after 4 game tics."},
        {"-gnosuch.grp -map flat -endtics4", 0, "Could not open the group file nosuch.grp given with -g.",
         "Ending the game after 4 game tics."},
        {"nosuchmap -endtics4", 1, "", "ERROR: Could not find user map nosuchmap.map!"},
        // Levels and skills outside what the help names are refused, naming the range.
        {"-level99 -endtics4", 1, "-level99: -level needs a level number from 1 to 28: -level5", ""},
        {"-level0 -endtics4", 1, "-level0: -level needs a level number from 1 to 28: -level5", ""},
        {"-level28 -s4 -endtics4", 0, "", "Ending the game after 4 game tics."},
        {"-level1 -s9 -endtics4", 1, "-s9: -s needs a skill from 1 to 4: -s3", ""},
        {"-level1 -s0 -endtics4", 1, "-s0: -s needs a skill from 1 to 4: -s3", ""},
        {"-map " + std::string(5000, 'x'), 1, "", "ERROR: User map name too long (5004 characters, at most 79): "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        firstlines r = runsplit(home.path(), home.path(), KSV_BINARY_DIR "/zvkestrava", c.args);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
        EXPECT_EQ(WEXITSTATUS(r.status), c.status) << r.out << r.err;
        EXPECT_EQ(firstline(r.err), c.errline) << r.err;
        EXPECT_NE(r.out.find(c.outpart), std::string::npos) << r.out;
    }
}

// Maps named with a folder are opened as written, relative to where the program was started; the program
// finds the group file beside itself from any folder.
TEST(GameRun, StartedFromAnotherFolder)
{
    fixtures::TempDir home, work;
    ASSERT_EQ(std::system(("mkdir -p " + work.path() + "/maps/deeper " + work.path() + "/other").c_str()), 0);
    for (const fixtures::SampleMap &m : fixtures::samplemaps())
        if (m.name == "flat.map") {
            const std::vector<uint8_t> bytes = m.map.bytes(7);
            std::ofstream(work.path() + "/maps/mine.map", std::ios::binary)
                .write((const char *)bytes.data(), (std::streamsize)bytes.size());
        }
    const std::string game = KSV_BINARY_DIR "/zvkestrava";
    const std::string cases[] = {
        "-map maps/mine.map",           "maps/mine.map",
        "-map maps/deeper/../mine",     "-map " + work.path() + "/maps/mine.map",
        work.path() + "/maps/mine.map", "-map ../maps/mine.map",
    };
    for (const std::string &args : cases) {
        SCOPED_TRACE(args);
        const std::string dir = args.find("../maps") != std::string::npos ? work.path() + "/other" : work.path();
        firstlines r = runsplit(dir, home.path(), game, args + " -endtics4");
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out << r.err;
        EXPECT_NE(r.out.find("Ending the game after 4 game tics."), std::string::npos) << r.out;
    }
}

// On a fresh account (no ~/.local) the game makes its whole folder path and keeps its files there, not in the
// folder it was started from; when the folder truly cannot be made, it says so and where it writes instead.
TEST(GameRun, FreshAccountGetsTheGamesFolder)
{
    fixtures::TempDir home, work;
    const std::string game = KSV_BINARY_DIR "/zvkestrava";
    firstlines r = runsplit(work.path(), home.path(), game, "-map flat -endtics4", "SDL_VIDEODRIVER=dummy", "");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out << r.err;
    const std::string folder = home.path() + "/.local/share/zvkestrava";
    for (const char *f : {"/ksv.log", "/ksv.cfg"}) {
        EXPECT_TRUE(std::ifstream(folder + f).good()) << f;
        EXPECT_FALSE(std::ifstream(work.path() + f).good()) << f << " written into the working folder";
    }
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // The data folder lies below a plain file: it cannot be made, and the game says where its files go instead.
    ASSERT_TRUE(fixtures::writefile(home.path() + "/plain", {1}));
    const std::string blocked = home.path() + "/plain/data";
    r = runsplit(work.path(), home.path(), game, "-map flat -endtics4", "SDL_VIDEODRIVER=dummy", blocked.c_str());
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out << r.err;
    EXPECT_NE(r.err.find("Cannot make the game's folder " + blocked + "/zvkestrava (Not a directory); its files go to " +
                         work.path() + " instead."),
              std::string::npos)
        << r.err;
}

// Without the group file the message names it and the folders it was looked for in, not the first table
// the engine missed.
TEST(GameRun, MissingGroupFileIsNamed)
{
    fixtures::TempDir home, work;
    ASSERT_EQ(std::system(("cp " KSV_BINARY_DIR "/zvkestrava " + work.path() + "/").c_str()), 0);
    firstlines r = runsplit(work.path(), home.path(), work.path() + "/zvkestrava", "-endtics4");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
    EXPECT_NE(WEXITSTATUS(r.status), 0);
    EXPECT_NE(r.err.find("The game's data file ksv.grp was not found. It was looked for in:"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(work.path() + "/"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("TABLES.DAT"), std::string::npos) << r.err;
}

TEST(GameRun, NoDisplayNoTerminalPicture)
{
    fixtures::TempDir home;
    // No display and no driver asked for: a clear message and a failure status.
    firstlines r = runsplit(home.path(), home.path(), KSV_BINARY_DIR "/zvkestrava", "-map flat -endtics4", "");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out << r.err;
    EXPECT_NE(WEXITSTATUS(r.status), 0);
    EXPECT_NE(r.out.find("No display found"), std::string::npos) << r.out;
    // A driver asked for by name runs without a display.
    r = runsplit(home.path(), home.path(), KSV_BINARY_DIR "/zvkestrava", "-map flat -endtics4",
                 "SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out << r.err;
}

TEST(GameRun, HelpStartsNothing)
{
    fixtures::TempDir home;
    result r = rungame(home, "-cam -?");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    EXPECT_EQ(r.out.find("Usage: "), 0u) << r.out;
    EXPECT_EQ(r.out.find("Initialising SDL"), std::string::npos) << r.out;
}

// A script of input records plays the same stepped (one tic a pass) and on the wall clock: the traces match line
// for line, each tic takes one record, and the run ends on the asked tic.
TEST(GameRun, ScriptedRunsStepAndWallClockTraceTheSame)
{
    fixtures::TempDir home;
    const std::string script = home.file("walk.txt");
    {
        std::ofstream f(script);
        f << "# auto-aim pressed on tics 3-4 and 9\n3 100 0 0 0 RUN\n2 0 0 0 0 AUTO_AIM\n4 0 0 0 0\n1 0 0 0 0 "
             "AUTO_AIM\n";
    }
    std::string traces[2];
    for (int clock = 0; clock < 2; clock++) {
        const std::string trace = home.file(clock ? "clock.txt" : "stepped.txt");
        const result r = rungame(home, "-map flat.map -endtics20 -script" + script + (clock ? " -scriptclock" : "") +
                                           " -trace" + trace);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
        EXPECT_NE(r.out.find("Ending the game after 20 game tics.\n"), std::string::npos) << r.out;
        traces[clock] = readtext(trace);
    }
    EXPECT_EQ(traces[0], traces[1]);

    // One line per tic, the tics in order, auto-aim toggled by the presses and not by the held key.
    std::istringstream in(traces[0]);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        int tic = -1, player = -1;
        unsigned flags = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "tic %d player %d", &tic, &player), 2) << line;
        const size_t at = line.find(" flags ");
        ASSERT_NE(at, std::string::npos) << line;
        flags = (unsigned)std::strtoul(line.c_str() + at + 7, nullptr, 16);
        EXPECT_EQ(tic, n) << line;
        EXPECT_EQ(player, 0);
        EXPECT_NE(line.find(" state DoPlayerRun "), std::string::npos) << line;
        EXPECT_NE(line.find(" health 100"), std::string::npos) << line;
        const bool toggled = n >= 3 && n < 9;
        EXPECT_EQ((flags & 0x200) == 0, toggled) << line;
        n++;
    }
    EXPECT_EQ(n, 20);
}

TEST(GameRun, ScriptFaultsAreNamedWithTheirLine)
{
    fixtures::TempDir home;
    const std::string script = home.file("bad.txt");
    {
        std::ofstream f(script);
        f << "10 0 0 0 0\n\n5 0 0 0 0 SOAR\n";
    }
    const result r = rungame(home, "-map flat.map -endtics5 -script" + script);
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find(script + ":3: unknown action bit"), std::string::npos) << r.out;
    const result missing = rungame(home, "-map flat.map -endtics5 -script" + home.file("none.txt"));
    EXPECT_NE(WEXITSTATUS(missing.status), 0) << missing.out;
    EXPECT_NE(missing.out.find("none.txt: cannot open the input script"), std::string::npos) << missing.out;
}

}  // namespace
