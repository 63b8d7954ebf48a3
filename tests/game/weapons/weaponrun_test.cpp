// The weapon in the hands in a whole game run: a script on a sample map brings the stars up, throws them, holsters
// and brings them back, switches to the sword and back again, and the trace shows each step.
#include <gtest/gtest.h>

#include "bytes.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, so a run that wrote no trace fails later at
// the count of tics.
std::string readtext(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One line of the trace. The -1 defaults stay in fields that were not read.
struct Tic {
    int tic = -1, weapon = -1, ammo = -1, entry = -1, y = -1;
    std::string hand;
};

TEST(WeaponRun, StarsHolsterSwordAndBack)
{
    fixtures::TempDir home;
    const std::string script = home.file("weapons.txt");
    {
        // The inner block closes the stream, so the whole script is on disk before the game
        // starts.
        std::ofstream f(script);
        // The rows' first numbers add up to 415, which fits within the 420 tics the run is given.
        f << "# stars up, throw, holster and back, sword, stars again\n"
             "20 0 0 0 0\n"
             "1 0 0 0 0 WEAPON=2\n"
             "40 0 0 0 0\n"
             "60 0 0 0 0 SHOOT\n"
             "40 0 0 0 0\n"
             "1 0 0 0 0 HIDE_WEAPON\n"
             "50 0 0 0 0\n"
             "1 0 0 0 0 HIDE_WEAPON\n"
             "40 0 0 0 0\n"
             "1 0 0 0 0 WEAPON=1\n"
             "80 0 0 0 0\n"
             "1 0 0 0 0 WEAPON=2\n"
             "80 0 0 0 0\n";
    }
    const std::string trace = home.file("trace.txt");
    // The dummy drivers let the game run without a screen or sound device, and HOME and
    // XDG_DATA_HOME point into the temporary directory. Joining stderr to stdout puts error
    // messages into the failure text.
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            KSV_BINARY_DIR "/zvkestrava -map flat.map -endtics420 -script" + script + " -trace" +
                            trace + " 2>&1 </dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    // The pipe is read to its end first, since a child blocked on a full pipe would never exit.
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

    std::vector<Tic> tics;
    std::istringstream in(readtext(trace));
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find(" weapon ");
        ASSERT_NE(at, std::string::npos) << line;
        Tic t;
        char hand[64] = {};
        std::sscanf(line.c_str(), "tic %d", &t.tic);
        // The width 63 leaves room for the terminator in hand[64]. Parsing starts at " weapon ",
        // so whatever stands before it does not matter here.
        ASSERT_EQ(std::sscanf(line.c_str() + at, " weapon %d ammo %d hand %63s %d y %d", &t.weapon, &t.ammo, hand,
                              &t.entry, &t.y),
                  5)
            << line;
        t.hand = hand;
        tics.push_back(t);
    }
    ASSERT_EQ(tics.size(), 420u);

    // The phases of the script, each found after the one before.
    size_t i = 0;
    // The index i is shared and only moves forward, which enforces the order of the phases. It
    // stays on the match, so the next search starts at that same tic; after a miss it stands at
    // the end and each later search fails too.
    auto find = [&](const char *what, auto pred) {
        while (i < tics.size() && !pred(tics[i])) i++;
        EXPECT_LT(i, tics.size()) << "never: " << what;
        return i < tics.size() ? tics[i].tic : -1;
    };
    // The level starts with the sword drawn.
    EXPECT_EQ(tics[0].weapon, 13);
    EXPECT_NE(tics[0].hand.find("Sword"), std::string::npos) << tics[0].hand;
    // The trace numbers weapons differently from the script: WEAPON=2 shows up as weapon 1, and
    // WEAPON=1 as 13.
    find("stars at rest", [](const Tic &t) { return t.weapon == 1 && t.hand == "ps_StarRest" && t.y == 208; });
    const int full = tics[i].ammo;
    find("a throw", [](const Tic &t) { return t.hand == "ps_ThrowStar"; });
    // Starting from 30 stars, for example, this would need 24 or fewer.
    find("stars spent", [&](const Tic &t) { return t.ammo <= full - 6; });
    // The y value must reach 268, 60 past its value at rest, so merely entering the hide state is
    // not enough.
    find("holstered", [](const Tic &t) { return t.hand == "ps_StarHide" && t.y >= 208 + 60; });
    find("brought back", [](const Tic &t) { return t.hand == "ps_PresentStar"; });
    find("stars at rest again", [](const Tic &t) { return t.hand == "ps_StarRest"; });
    find("the stars go down", [](const Tic &t) { return t.weapon == 13 && t.hand == "ps_PresentSword"; });
    find("sword at rest", [](const Tic &t) { return t.hand == "ps_SwordRest" && t.y == 200; });
    find("stars back", [](const Tic &t) { return t.weapon == 1 && t.hand == "ps_StarRest" && t.y == 208; });
}

}  // namespace
