// The game headless with typed keys: cheat words typed into the chat line turn god mode on and restart the level.
#include <gtest/gtest.h>

#include "bytes.h"
#include "viewcheck.h"

#include "draw.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Tic {
    int tic = -1, x = 0, y = 0, god = -1;
};

void gamespritepass(int32_t x, int32_t y, int32_t z)
{
    analyzesprites(x, y, z, 0);
    post_analyzesprites();
}

// The player walks forward for a second, a screenshot is taken, "dorvel" and then "fenwolt" are typed into the
// chat line (T opens it, Enter sends), and after the restart a second screenshot is taken.
TEST(CheatRun, TypedGodModeAndRestart)
{
    fixtures::TempDir home;
    viewcheck::fullviewsettings(home.path());
    const std::string trace = home.file("trace.txt");
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() +
                            "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp LD_PRELOAD=" KSV_KEYSHIM
                            " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\""
                            // the typing starts once the level runs, however long it took to load
                            " KSV_SHIM_TYPE_FRAMES=10 KSV_SHIM_TYPE_AT=500"
                            " KSV_SHIM_TYPE='~|@|tdorvel\\n|tfenwolt\\n|||@' " KSV_BINARY_DIR
                            "/zvkestrava -map flat -endtics600 -trace" +
                            trace + " 2>&1 </dev/null";
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;

    std::vector<Tic> tics;
    {
        std::ifstream f(trace);
        std::string line;
        while (std::getline(f, line)) {
            Tic t;
            int player = -1;
            const size_t g = line.rfind(" god ");
            if (std::sscanf(line.c_str(), "tic %d player %d pos %d %d", &t.tic, &player, &t.x, &t.y) == 4 &&
                player == 0 && g != std::string::npos && std::sscanf(line.c_str() + g, " god %d", &t.god) == 1)
                tics.push_back(t);
        }
    }
    ASSERT_EQ(tics.size(), 600u) << "the run's limit counts the tics of both starts of the level\n" << out;
    const Tic start = tics.front();
    EXPECT_EQ(start.god, 0);

    // God mode comes on after the walk, and stays on; later the player is back at the start: the level restarted.
    size_t godon = 0, walked = 0, back = 0;
    for (size_t i = 1; i < tics.size(); i++) {
        if (!walked && (tics[i].x != start.x || tics[i].y != start.y)) walked = i;
        if (!godon && tics[i].god == 1) godon = i;
        if (godon && !back && tics[i].x == start.x && tics[i].y == start.y) back = i;
        if (godon) { EXPECT_EQ(tics[i].god, 1) << "tic " << tics[i].tic; }
    }
    ASSERT_GT(walked, 0u) << "the player never moved";
    ASSERT_GT(godon, walked) << "god mode never came on";
    ASSERT_GT(back, godon) << "the level never restarted";
    EXPECT_GE(tics.size() - back, 300u) << "the restarted level runs on to the run's end";

    // The screenshots: the walked view, then the start view again, which the engine's own render of the map's
    // start must match.
    std::vector<std::string> shots;
    const std::string dir = home.path() + "/data/zvkestrava";
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (std::string(e->d_name).rfind("ksvcp", 0) == 0) shots.push_back(dir + "/" + e->d_name);
        }
        closedir(d);
    }
    std::sort(shots.begin(), shots.end());
    ASSERT_EQ(shots.size(), 2u) << out;
    viewcheck::Shot walkedshot, restarted, engine;
    ASSERT_TRUE(viewcheck::readtga(shots[0], walkedshot));
    ASSERT_TRUE(viewcheck::readtga(shots[1], restarted));
    viewcheck::save(walkedshot, "cheatrun_walked");
    viewcheck::save(restarted, "cheatrun_restarted");
    ASSERT_TRUE(viewcheck::startengine());
    // The view is the map's start view; only the two typed words, shown as message lines in the middle of the
    // screen, differ from the engine's picture.
    viewcheck::bestmatch("flat.map", restarted, engine, gamespritepass);
    ASSERT_EQ(engine.w, restarted.w);
    ASSERT_EQ(engine.h, restarted.h);
    int32_t x0 = restarted.w, y0 = restarted.h, x1 = -1, y1 = -1;
    // The sword the player holds from the level's start stands still in the same place in both shots, while the
    // world behind it does not: where the two shots agree, the pixel is the sword's, not the words'.
    ASSERT_EQ(walkedshot.w, restarted.w);
    ASSERT_EQ(walkedshot.h, restarted.h);
    for (int32_t y = 0; y < restarted.h; y++)
        for (int32_t x = 0; x < restarted.w; x++) {
            const size_t i = (size_t)y * restarted.w + x;
            if (restarted.pix[i] == engine.pix[i] || restarted.pix[i] == walkedshot.pix[i]) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    ASSERT_GE(x1, 0) << "the typed words are shown";
    EXPECT_LT(x1 - x0, restarted.w / 4) << x0 << ".." << x1;
    EXPECT_LT(y1 - y0, restarted.h / 10) << y0 << ".." << y1;
    EXPECT_LT(std::abs((x0 + x1) / 2 - restarted.w / 2), 8) << "centred";
    EXPECT_GT(viewcheck::differing(walkedshot, restarted), 1000);
}

}  // namespace
