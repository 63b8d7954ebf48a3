// The level-end screens end to end: a headless run that finishes a level passes the bonus screen on its own, and a
// run ended by its tics does not wait at the statistics screen.
#include <gtest/gtest.h>

#include "bytes.h"
#include "mapbuilder.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int EYE = 14848; // standing eye height

struct result {
    bool ok = false;
    std::string out;
    double seconds = 0;
};

result rungame(const fixtures::TempDir &home, const std::string &args)
{
    const std::string cmd = "cd " + home.path() + " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" +
                            home.path() + " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            "timeout 120 " KSV_BINARY_DIR "/zvkestrava " + args + " 2>&1 </dev/null";
    result r;
    const auto start = std::chrono::steady_clock::now();
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// A room and, east of it, a level exit the player walks into.
fixtures::MapBuilder exitmap()
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -65536);
    const int exit = b.addrect(4096, 0, 8192, 4096, 0, -65536);
    b.sector(exit).lotag = 116; // the exit to the next level
    b.joinportals();
    b.setstart(2048, 2048, -EYE, 0, 0);
    return b;
}

TEST(ScreensRun, AFinishedLevelPassesTheBonusScreenWithoutAWindow)
{
    fixtures::TempDir home;
    ASSERT_TRUE(exitmap().write(home.file("exit.map"), 7));
    {
        std::ofstream f(home.file("input.txt"));
        f << "200 1000 0 0 0\n";
    }
    const result r = rungame(home, "-map exit.map -endtics120 -script" + home.file("input.txt"));
    EXPECT_TRUE(r.ok) << r.out;
    // The exit was reached before the tics were up; the map then ran again as the next level until they were.
    EXPECT_NE(r.out.find("Ending the game after 120 game tics."), std::string::npos) << r.out;
    const size_t at = r.out.find("Game end: ");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_GT(std::atoi(r.out.c_str() + at + 10), 120) << "two levels were played";
    EXPECT_LT(r.seconds, 60.0);
}

TEST(ScreensRun, ARunEndedByItsTicsDoesNotWaitAtTheStatistics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map flat.map -endtics40");
    EXPECT_TRUE(r.ok) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 40 game tics."), std::string::npos) << r.out;
    EXPECT_LT(r.seconds, 30.0);
}

} // namespace
