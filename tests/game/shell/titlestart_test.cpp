// A new game the way a new user starts one: the game program headless from its title screen, keys pushed into its
// event queue (a key skips the logo and another the intro, then New Game, the first episode and the default skill
// from the menus), into level 1; its first tic stands where level 1 started by its number stands.
#include <gtest/gtest.h>

#include "bytes.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct GameRun {
    int status = -1;
    std::string out;
};

GameRun run(const fixtures::TempDir &home, const std::string &env, const std::string &args)
{
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " + env +
                            " " KSV_BINARY_DIR "/zvkestrava " + args + " 2>&1 </dev/null";
    GameRun r;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

bool ok(const GameRun &r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

// The first tic's line of a trace, up to the player's sector ("tic 0 player 0 pos x y z ang a horiz h sect s").
std::string firsttic(const std::string &path)
{
    std::ifstream f(path);
    std::string line;
    std::getline(f, line);
    const size_t state = line.find(" state ");
    return state == std::string::npos ? line : line.substr(0, state);
}

void settings(const fixtures::TempDir &home)
{
    EXPECT_EQ(std::system(("mkdir -p " + home.path() + "/data/zvkestrava").c_str()), 0);
    const std::string cfg = "[Setup]\nForceSetup = 0\n";
    EXPECT_TRUE(
        fixtures::writefile(home.path() + "/data/zvkestrava/ksv.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));
}

}  // namespace

TEST(TitleStart, TheMenusStartANewGameInLevelOne)
{
    // Level 1 started by its number: where its first tic stands.
    fixtures::TempDir direct;
    settings(direct);
    const GameRun d = run(direct, "", "-level1 -nodemo -endtics1 -trace" + direct.file("trace.txt"));
    ASSERT_TRUE(ok(d)) << d.out;
    const std::string start = firsttic(direct.file("trace.txt"));
    ASSERT_EQ(start.rfind("tic 0 player 0 pos ", 0), 0u) << start;

    // From the title screen: a key skips the logo, another the intro ("z", which no menu entry answers); then "n"
    // (New Game), Enter (the first episode), Enter (the default skill).
    fixtures::TempDir title;
    settings(title);
    const GameRun t = run(title,
                          "LD_PRELOAD=" KSV_KEYSHIM " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" "
                          "KSV_SHIM_TYPE_FRAMES=1 KSV_SHIM_TYPE_AT=500 KSV_SHIM_TYPE='z||z|||n|\\n|\\n|\\n'",
                          "-endtics40 -trace" + title.file("trace.txt"));
    ASSERT_TRUE(ok(t)) << t.out;
    EXPECT_NE(t.out.find("Ending the game after 40 game tics."), std::string::npos) << t.out;
    EXPECT_EQ(firsttic(title.file("trace.txt")), start);
}
