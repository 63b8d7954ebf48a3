// Items end to end: the game program on the sample data's "items.map" and on a refused map, read back from traces.
#include <gtest/gtest.h>

#include "bytes.h"
#include "mapbuilder.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct GameRun {
    int status = -1;
    std::string out, trace;
};

// The game on the map (a file path, or a name in the sample data set) for the given tics, with no input.
GameRun rungame(const std::string &map, int tics)
{
    fixtures::TempDir home;
    const std::string scr = home.file("input.txt"), trace = home.file("trace.txt");
    std::ofstream(scr) << "";
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            KSV_BINARY_DIR "/zvkestrava -map " + map + " -endtics" + std::to_string(tics) + " -script" +
                            scr + " -trace" + trace + " 2>&1 </dev/null";
    GameRun r;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    std::ifstream f(trace);
    std::stringstream s;
    s << f.rdbuf();
    r.trace = s.str();
    return r;
}

// The key flags and the medkit count of player 0 on the trace's tic.
bool keysat(const std::string &trace, int tic, std::string *keys, int *medkit)
{
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        int t = -1, player = -1;
        if (std::sscanf(line.c_str(), "tic %d player %d", &t, &player) != 2 || t != tic || player != 0) continue;
        const size_t at = line.find(" keys ");
        char k[16] = {};
        return at != std::string::npos && std::sscanf(line.c_str() + at, " keys %8s medkit %d", k, medkit) == 2 &&
               (*keys = k, true);
    }
    return false;
}

TEST(ItemsRun, KeyAndMedkitAtTheStartAreTaken)
{
    const GameRun r = rungame("items.map", 12);
    ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.out;
    std::string keys;
    int medkit = -1;
    ASSERT_TRUE(keysat(r.trace, 0, &keys, &medkit)) << r.trace;
    // Items are looked at every fourth tic: by the last tic both have been taken.
    ASSERT_TRUE(keysat(r.trace, 11, &keys, &medkit)) << r.trace;
    EXPECT_EQ(keys, "10000000");  // the red key only
    EXPECT_EQ(medkit, 1);
}

TEST(ItemsRun, TwoViewThroughMarkersWithOneMatchRefuseTheMap)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 8192, 8192, 0, -16384);
    b.setstart(1024, 1024, -8192, 0, (int16_t)room);
    for (int32_t x : {2048, 6144}) {
        fixtures::MapSprite &m = b.addsprite(room, x, 4096, 0, 2307);
        m.hitag = 120;
        m.lotag = 3;
    }
    fixtures::TempDir dir;
    const std::string map = dir.file("twoview.map");
    ASSERT_TRUE(b.write(map, 7));
    const GameRun r = rungame(map, 4);
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_NE(WEXITSTATUS(r.status), 0);
    EXPECT_NE(r.out.find("a second VIEW_THRU_CEILING anchor of stack 3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("x 2048, y 4096"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("x 6144, y 4096"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("twoview.map"), std::string::npos) << r.out;
}

}  // namespace
