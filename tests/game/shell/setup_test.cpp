// The game program with "-setup" on an X display (Xvfb in the test run): the start-up window opens before the
// game, a preload library stands in for the player (picks a video mode, clicks Start), and the choice reaches
// "ksv.cfg". A group file whose CRC is the registered data set's is found by the scan and listed.
#include <gtest/gtest.h>

#include "bytes.h"
#include "crcforge.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string slurp(const std::string &path)
{
    const std::vector<uint8_t> b = fixtures::readfile(path);
    return std::string(b.begin(), b.end());
}

TEST(GameSetup, SetupOptionShowsTheWindowAndWritesTheChosenMode)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0]) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";

    fixtures::TempDir home;
    const std::string folder = home.path() + "/data/zvkestrava";
    ASSERT_EQ(mkdir((home.path() + "/data").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // the settings do not ask for the window: the option alone opens it
    const std::string cfg = "[Setup]\nForceSetup = 0\n[Screen Setup]\nScreenMode = 0\nScreenWidth = 640\n"
                            "ScreenHeight = 480\nScreenBPP = 8\n";
    ASSERT_TRUE(fixtures::writefile(folder + "/ksv.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));
    ASSERT_TRUE(fixtures::writefile(home.file("reg.grp"), fixtures::groupwithcrc(0x7545319Fu)));

    const std::string shot = fixtures::testoutputdir() + "/game_setup.png";
    std::remove(shot.c_str());
    setenv("KSV_SHIM_MODE", "800 \u00d7 600 8-bpp", 1);
    setenv("KSV_SHIM_SHOT", shot.c_str(), 1);
    const std::string cmd = "cd " + home.path() +
                            " && env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() +
                            "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp LD_PRELOAD=" KSV_GTKSHIM
                            " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " KSV_BINARY_DIR
                            "/zvkestrava -setup -map portals.map -endtics20 2>&1 </dev/null";
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    unsetenv("KSV_SHIM_MODE");
    unsetenv("KSV_SHIM_SHOT");
    ASSERT_TRUE(WIFEXITED(st)) << out;
    EXPECT_EQ(WEXITSTATUS(st), 0) << out;

    EXPECT_NE(out.find("Scanning for GRP files..."), std::string::npos) << out;
    EXPECT_NE(out.find(" Checksumming reg.grp... Done"), std::string::npos) << out;
    EXPECT_NE(out.find("gtkshim: mode \"800 \u00d7 600 8-bpp\" picked"), std::string::npos) << out;
    struct stat sb;
    EXPECT_EQ(stat(shot.c_str(), &sb), 0) << "the window's picture was written";

    const std::string written = slurp(folder + "/ksv.cfg");
    EXPECT_NE(written.find("ScreenWidth = 800\n"), std::string::npos) << written;
    EXPECT_NE(written.find("ScreenHeight = 600\n"), std::string::npos) << written;
    EXPECT_NE(written.find("ScreenMode = 0\n"), std::string::npos) << written;
    EXPECT_NE(written.find("ForceSetup = 0\n"), std::string::npos) << written;
    // the scan's cache in the game's working folder (its user folder), with the group file's real CRC
    const std::string cache = slurp(folder + "/grpfiles.cache");
    EXPECT_NE(cache.find("\"reg.grp\" "), std::string::npos) << cache;
    EXPECT_NE(cache.find(" " + std::to_string(int32_t(0x7545319F)) + "\n"), std::string::npos) << cache;
}

}  // namespace
