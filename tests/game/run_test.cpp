// The game program end to end on the sample data set, with no display: start-up order, a level run, exits.
#include <gtest/gtest.h>

#include "bytes.h"
#include "enginedata.h"
#include "grpwriter.h"
#include "sampledata.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Each test starts the built game through a shell as a child process, in a temporary home of its
// own, and judges the run by its exit status and the text it printed. rungame builds the command,
// gathers standard output and errors into one string and returns it with the raw wait status. That
// status must pass WIFEXITED before WEXITSTATUS means anything, so the tests assert the first
// before they read the second. The first test also reads the log which the run leaves in its home.
struct result {
    int status;
    std::string out;
};

// Runs the game with the dummy drivers, its own data folder and the sample group file.
result rungame(const fixtures::TempDir &home, const std::string &args, const std::string &grp = KSV_BINARY_DIR "/ksv.grp")
{
    // The shell splits args into separate options, and it would expand the ? of "-?" if the
    // working folder held a matching two-character name. With input from /dev/null the game cannot
    // wait for someone to type.
    const std::string cmd = "cd " + home.path() + " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" +
                            home.path() + " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" + grp + " " +
                            KSV_BINARY_DIR "/zvkestrava " + args + " 2>&1 </dev/null";
    // If popen fails, status stays -1, which WIFEXITED does not take for a normal exit, so the
    // caller's assertion fails.
    result r{-1, ""};
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    // pclose waits for the child and returns the encoded wait status, not the exit code: exit code
    // 1 comes back as 256 on Linux.
    r.status = pclose(p);
    return r;
}

std::string readtext(const std::string &path)
{
    // A file that cannot be opened gives an empty string, which then fails at the first text
    // expectinorder looks for.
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
        // Going on after a miss would wrap npos + 1 to 0 and restart the search at the top.
        if (found == std::string::npos) return;
        // Stepping one character, not the whole match, lets neighbours overlap: the version line
        // ends with the newline that the next expected text may begin with.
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
    expectinorder(log, {"Using alternative GRP file: " KSV_BINARY_DIR "/ksv.grp\n", "Initialising SDL system interface",
                        "ZVKestrava Version 1.2\n", "\nType 'KSV -?' for command line options.\n\n",
                        "Initialising timer\n", "Loading sound and graphics...\n", "Ending the game after 40 game tics.\n"});
}

TEST(GameRun, ShowcaseMapsByLevelCycle)
{
    // The names come with and without ".map", so both spellings have to load.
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
    // The case table keeps only a pointer into this string, so it must outlive the loop.
    const std::string nolevelsgrp = data.file("nolevels.grp");
    ASSERT_TRUE(nolevels.write(nolevelsgrp));
    // The third case names a map that loads in the first test, but here the group file is missing,
    // so the map is not found either.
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
    result r = rungame(home, "-map " + std::string(300, 'a') + " -endtics4");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    // A crash can arrive as a normal exit of the shell, with 128 plus the signal number, such as
    // 139 for a segmentation fault. Only the exact value 1 tells the refusal from that.
    EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.out;
    EXPECT_NE(r.out.find("ERROR: Could not find user map"), std::string::npos) << r.out;
}

TEST(GameRun, HelpStartsNothing)
{
    fixtures::TempDir home;
    result r = rungame(home, "-cam -?");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    // Position 0 means that the usage text comes before any other output.
    EXPECT_EQ(r.out.find("Usage: "), 0u) << r.out;
    EXPECT_EQ(r.out.find("Initialising SDL"), std::string::npos) << r.out;
}

} // namespace
