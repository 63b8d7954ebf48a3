// The level-end screens end to end: a headless run ended by its tics does not wait at the statistics screen.
#include <gtest/gtest.h>

#include "bytes.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Runs the built game without a display for 40 tics and times it from launch to exit. rungame
// folds the wait status into ok, which is true only for a normal exit with code 0, and the test
// checks it along with the closing message and the time.
struct result {
    bool ok = false;
    std::string out;
    double seconds = 0;
};

result rungame(const fixtures::TempDir &home, const std::string &args)
{
    // A hung game is stopped after 120 seconds and timeout then returns 124, so ok is false and
    // the test run goes on.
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
    // Taken after pclose, so the game's shutdown counts too.
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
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
