// The editor program drawing a map from nothing, driven by a script: two rooms linked through a shared wall, one
// of them split, the map saved at the 2D menu's Quit and loaded again.
#include <gtest/gtest.h>

#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "mapfile.h"
#include "worldcheck.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The program starts in 2D on an empty map with the camera at (32768, 32768) and the zoom at 768: a map offset
// of 1024 is 48 pixels. The pointer is first pushed into the top left corner, where it stops at (8, 8).
struct Pointer {
    int32_t px = 8, py = 8;
    std::string text = "mouse -2000 -2000\nwait\n";
    Pointer &space(int32_t dx, int32_t dy) // dx, dy: multiples of 1024 from the camera
    {
        const int32_t tx = 320 + dx / 1024 * 48, ty = 200 + dy / 1024 * 48;
        text += "mouse " + std::to_string(tx - px) + " " + std::to_string(ty - py) + "\nwait\npress 39\nwait\n";
        px = tx;
        py = ty;
        return *this;
    }
};

TEST(EditorDrawRun, TwoRoomsLinkedSplitSavedAndLoaded)
{
    fixtures::TempDir home, work;
    Pointer p;
    // The first room alone, the second on its right wall (attached, so the shared wall is linked), then the
    // second room's diagonal.
    p.space(-2048, -1024).space(0, -1024).space(0, 1024).space(-2048, 1024).space(-2048, -1024);
    p.space(0, -1024).space(2048, -1024).space(2048, 1024).space(0, 1024).space(0, -1024);
    p.space(0, -1024).space(2048, 1024);
    const std::string script = "wait\nexpect 2D mode\nshot " + work.file("drawn.ppm") + "\n" + p.text +
                               "shot " + work.file("split.ppm") + "\npress 1\nwait\nexpect 2D menu\ntype q\nwait\ntype y\n"
                               "wait\nexpect 2D menu\ntype y\n";
    const std::string sf = work.file("script.txt");
    ASSERT_TRUE(fixtures::writefile(sf, std::vector<uint8_t>(script.begin(), script.end())));
    ASSERT_EQ(system(("mkdir -p '" + home.file("zvkestrava") + "' && printf 'forcesetup = 0\\n' > '" +
                      home.file("zvkestrava/vorlen.cfg") + "'")
                         .c_str()),
              0);
    const std::string cmd = "cd '" + work.path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= " +
                            "XDG_DATA_HOME='" + home.path() + "' KSVGRP=" + KSV_BINARY_DIR + "/ksv.grp " +
                            KSV_BINARY_DIR + "/vorlen-editor -script '" + sf + "' drawn >/dev/null 2>&1 </dev/null";
    const int st = system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);

    std::string name = work.file("drawn.map");
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back(0);
    int32_t x, y, z;
    int16_t a, s;
    const int32_t keep = pathsearchmode;
    pathsearchmode = 1;
    ASSERT_EQ(loadboard(buf.data(), 0, &x, &y, &z, &a, &s), 0);
    pathsearchmode = keep;
    EXPECT_EQ(fixtures::checkloadedworld(), "");
    ASSERT_EQ(numsectors, 3);
    EXPECT_EQ(numwalls, 10);
    EXPECT_EQ(sector[0].wallnum, 4);
    EXPECT_EQ(sector[1].wallnum, 3);
    EXPECT_EQ(sector[2].wallnum, 3);
    // Links: the wall the rooms share, and the diagonal.
    int32_t pairs = 0;
    for (int32_t w = 0; w < numwalls; w++)
        if (wall[w].nextwall >= 0) pairs++;
    EXPECT_EQ(pairs, 4);
    EXPECT_EQ(sector[0].floorz, 8192);
    EXPECT_EQ(sector[1].floorz, 8192) << "the attached room takes the first room's heights";
}

} // namespace
