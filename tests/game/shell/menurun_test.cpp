// The menus end to end: the game program headless on the sample data set, driven by scripted keys, opens the
// menus, switches a setting that the written "ksv.cfg" then holds, and starts a new game from the skill group.
#include <gtest/gtest.h>

#include "bytes.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readtext(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the game on flat.map with the script; its output, and whether it ended with status 0.
bool rungame(const fixtures::TempDir &home, const std::string &script, int tics, std::string *out)
{
    const std::string scr = home.file("input.txt"), trace = home.file("trace.txt");
    {
        std::ofstream f(scr);
        f << script;
    }
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            KSV_BINARY_DIR "/zvkestrava -map flat.map -endtics" + std::to_string(tics) + " -script" +
                            scr + " -trace" + trace + " 2>&1 </dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    size_t n;
    out->clear();
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out->append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A key pressed for four tics (12 clock counts, more than one menu step) and let go for four.
std::string key(const char *name) { return std::string("4 0 0 0 0 KEY=") + name + "\n4 0 0 0 0\n"; }

int number(const std::string &text, const std::string &before)
{
    const size_t at = text.find(before);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + before.size());
}

}  // namespace

TEST(MenuRun, ASettingIsWrittenAndANewGameStarts)
{
    fixtures::TempDir home;
    const std::string dir = home.path() + "/data/zvkestrava";
    ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
    {
        std::ofstream f(dir + "/ksv.cfg");
        f << "[Setup]\nForceSetup = 0\n\n[Options]\nStats = 0\n";
    }

    // Options by its hotkey; Up wraps to "Level Stats", which Enter switches on; back to the main group, "New
    // Game" by its hotkey, the first episode, one below the skill group's default, and into the new game.
    std::string script = "10 0 0 0 0\n";
    for (const char *k : {"Escape", "O", "Enter", "Up", "Enter", "Escape", "N", "Enter", "Enter", "Down", "Enter"})
        script += key(k);
    const int menutics = 10 + 11 * 8;
    script += "400 1500 0 0 0\n";

    // The run's limit counts every tic of the run: the menu's in the first level and 200 of the new game.
    const int tics = 200;
    std::string out;
    ASSERT_TRUE(rungame(home, script, menutics + tics, &out)) << out;

    const std::string cfg = readtext(dir + "/ksv.cfg");
    EXPECT_NE(cfg.find("Stats = 1\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("ForceSetup = 0\n"), std::string::npos) << cfg;

    // The run ended at its limit, counted over both levels; the first level's tics ran up to the skill's Enter,
    // so a second level was started and played the rest.
    EXPECT_EQ(number(out, "Ending the game after "), menutics + tics) << out;
    EXPECT_EQ(number(out, "Game end: "), menutics + tics) << out;

    // The new game's trace starts over at tic 0 from the map's start.
    const std::string trace = readtext(home.file("trace.txt"));
    size_t first = trace.find("tic 0 player 0");
    ASSERT_NE(first, std::string::npos);
    const size_t second = trace.find("tic 0 player 0", first + 1);
    ASSERT_NE(second, std::string::npos) << "no second start";
    int secondtics = 0;
    for (size_t at = trace.find("player 0", second); at != std::string::npos; at = trace.find("player 0", at + 1))
        secondtics++;
    EXPECT_GE(secondtics, tics - 8);
    EXPECT_LE(secondtics, tics + 8);
}
