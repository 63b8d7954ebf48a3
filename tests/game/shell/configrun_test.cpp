// The game program keeps its settings: a run without "ksv.cfg" writes one, later runs read it back.
#include <gtest/gtest.h>

#include "bytes.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the game headless on the sample data set with its own home; true when it ended with status 0.
bool rungame(const fixtures::TempDir &home, std::string *out)
{
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            KSV_BINARY_DIR "/zvkestrava -map flat.map -endtics4 2>&1 </dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char buf[4096];
    size_t n;
    out->clear();
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out->append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readtext(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void replace(std::string &text, const std::string &from, const std::string &to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

}  // namespace

TEST(GameConfig, FirstRunWritesTheFileAndLaterRunsReadItBack)
{
    fixtures::TempDir home;
    const std::string cfg = home.path() + "/data/zvkestrava/ksv.cfg";
    std::string out;

    ASSERT_TRUE(rungame(home, &out)) << out;
    const std::string first = readtext(cfg);
    ASSERT_FALSE(first.empty()) << out;
    EXPECT_NE(first.find("Show_Console = \"`\" \"\"\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Fire = \"LCtrl\" \"RCtrl\"\n"), std::string::npos) << first;
    EXPECT_NE(first.find("FXVolume = 192\n"), std::string::npos) << first;

    // A second run reads it and writes the same settings and bindings back.
    ASSERT_TRUE(rungame(home, &out)) << out;
    EXPECT_EQ(readtext(cfg), first);

    // Changed settings and bindings survive a run: they were read, not written from the defaults.
    std::string changed = first;
    replace(changed, "BorderNum = 2\n", "BorderNum = 5\n");
    replace(changed, "ForceSetup = 1\n", "ForceSetup = 0\n");
    replace(changed, "Fire = \"LCtrl\" \"RCtrl\"\n", "Fire = \"F\" \"G\"\n");
    replace(changed, "MouseButton0 = \"Fire\"\n", "MouseButton0 = \"Jump\"\n");
    replace(changed, "JoystickAnalogDead0 = 1000\n", "JoystickAnalogDead0 = 2000\n");
    replace(changed, "Rooster = \"\"\n", "Rooster = \"ABC\"\n");
    {
        std::ofstream(cfg) << changed;
    }
    ASSERT_TRUE(rungame(home, &out)) << out;
    EXPECT_EQ(readtext(cfg), changed);
}

TEST(GameConfig, AWindowAtFirstAndAWindowOfTheSameSizeWhenTheDisplayLacksTheMode)
{
    fixtures::TempDir home;
    const std::string cfg = home.path() + "/data/zvkestrava/ksv.cfg";
    std::string out;
    ASSERT_TRUE(rungame(home, &out)) << out;
    EXPECT_NE(out.find("Setting video mode 640x480 (8-bpp windowed)"), std::string::npos) << out;
    std::string settings = readtext(cfg);
    EXPECT_NE(settings.find("ScreenMode = 0\n"), std::string::npos) << settings;

    // Full screen in a depth this display cannot give (no OpenGL here): the same size opens as an 8-bit window,
    // said so, and kept for the next start.
    replace(settings, "ScreenMode = 0\n", "ScreenMode = 1\n");
    replace(settings, "ScreenWidth = 640\n", "ScreenWidth = 800\n");
    replace(settings, "ScreenHeight = 480\n", "ScreenHeight = 600\n");
    replace(settings, "ScreenBPP = 8\n", "ScreenBPP = 32\n");
    {
        std::ofstream(cfg) << settings;
    }
    ASSERT_TRUE(rungame(home, &out)) << out;
    EXPECT_NE(out.find("Failure setting video mode 800x600x32 fullscreen! Attempting safer mode..."), std::string::npos)
        << out;
    EXPECT_NE(out.find("Falling back to the video mode 800x600x8 windowed.\n"), std::string::npos) << out;
    const std::string after = readtext(cfg);
    for (const char *line : {"ScreenMode = 0\n", "ScreenWidth = 800\n", "ScreenHeight = 600\n", "ScreenBPP = 8\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line << after;
}
