// A save and a load through the game's own keys and menus, in a window on an X display (Xvfb in the test run): the
// player walks, saves with the quick-save key and a typed description, walks elsewhere, loads with the quick-load
// key and its question, and stands again where the save was made.
#include <gtest/gtest.h>

#include "bytes.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TraceLine {
    int32_t tic = 0, x = 0, y = 0, z = 0, ang = 0;
};

// The local player's lines of a trace: tic, position and angle.
std::vector<TraceLine> readtrace(const std::string &path)
{
    std::vector<TraceLine> lines;
    const std::vector<uint8_t> b = fixtures::readfile(path);
    std::istringstream in(std::string(b.begin(), b.end()));
    std::string line;
    while (std::getline(in, line)) {
        TraceLine t;
        int player = -1;
        if (std::sscanf(line.c_str(), "tic %d player %d pos %d %d %d ang %d", &t.tic, &player, &t.x, &t.y, &t.z,
                        &t.ang) == 6 &&
            player == 0)
            lines.push_back(t);
    }
    return lines;
}

bool samespot(const TraceLine &a, const TraceLine &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.ang == b.ang;
}

TEST(SaveWindow, AQuickSaveAndQuickLoadPutThePlayerBackWhereItWas)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0]) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";

    fixtures::TempDir home;
    const std::string user = home.path() + "/data/zvkestrava";
    ASSERT_EQ(mkdir((home.path() + "/data").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(user.c_str(), 0700), 0);
    // A window and no start-up window (the game's defaults are full screen and a window that waits for a click).
    const std::string cfg = "[Setup]\nForceSetup = 0\n[Screen Setup]\nScreenMode = 0\n";
    ASSERT_TRUE(fixtures::writefile(user + "/ksv.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));

    // Walk forward for a second and stand; F6 opens the save list on a slot to describe: "a", Enter saves it. Walk
    // back for a second and stand; F9 asks whether to load the last save: "y". Stand, then close the window.
    const std::string keys = "||~||{F6}|a\\n||{Down~}||{F9}|y||||{quit}";
    const std::string trace = home.path() + "/trace.txt";
    const std::string cmd =
        "cd " + home.path() + " && env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME=" + home.path() +
        " XDG_DATA_HOME=" + home.path() +
        "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp LD_PRELOAD=" KSV_KEYSHIM
        " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" KSV_SHIM_TYPE_FRAMES=10 KSV_SHIM_TYPE='" +
        keys + "' " KSV_BINARY_DIR "/zvkestrava -map flat.map -trace" + trace + " -endtics4000 2>&1 </dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
    EXPECT_EQ(out.find("Ending the game after"), std::string::npos) << "the window was closed by the keys\n" << out;
    EXPECT_FALSE(fixtures::readfile(user + "/game0.sav").empty()) << "the slot was written";

    const std::vector<TraceLine> t = readtrace(trace);
    ASSERT_GT(t.size(), 100u) << out;
    // The load starts the tic count again.
    size_t load = 0;
    for (size_t i = 1; i < t.size() && !load; i++)
        if (t[i].tic < t[i - 1].tic) load = i;
    ASSERT_GT(load, 0u) << "no load in the trace\n" << out;
    const TraceLine &back = t[load];
    // The player had walked away from the start before the save, and stood at the save where it stands now.
    EXPECT_FALSE(samespot(t[0], back));
    size_t stood = load;
    for (size_t i = 0; i < load && stood == load; i++)
        if (samespot(t[i], back)) stood = i;
    ASSERT_LT(stood, load) << "the loaded position " << back.x << " " << back.y << " was never held before";
    // It walked on after the save: just before the load it was well away from there.
    const TraceLine &before = t[load - 1];
    EXPECT_GT(std::abs(before.x - back.x) + std::abs(before.y - back.y), 1024);
    // And, without input, it stays there to the end.
    for (size_t i = load; i < t.size(); i++) EXPECT_TRUE(samespot(t[i], back)) << "tic " << t[i].tic;
}

}  // namespace
