// The editor program on the sample data set's stacked level, headless and scripted: the floor-above-floor view
// turned on, the jump through the hall's view ceiling, a save with the view on, and a sprite's context help.
#include <gtest/gtest.h>

#include "build.h"
#include "bytes.h"
#include "mapbuilder.h"
#include "stackedlevel.h"

#include <sys/wait.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct result {
    int status = -1;
    std::string out;
};

class StackedRun : public ::testing::Test {
protected:
    fixtures::TempDir home, work;
    const std::string out = std::string(KSV_BINARY_DIR) + "/test-output/";
    result run(const std::string &script, const std::string &args)
    {
        const std::string sf = work.file("script.txt");
        fixtures::writefile(sf, std::vector<uint8_t>(script.begin(), script.end()));
        const std::string cmd = "cd '" + work.path() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DISPLAY= " +
                                "XDG_DATA_HOME='" + home.path() + "' KSVGRP=" + KSV_BINARY_DIR + "/ksv.grp " +
                                KSV_BINARY_DIR + "/vorlen-editor -script '" + sf + "' " + args + " 2>&1 </dev/null";
        result r;
        FILE *p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return r;
    }
};

struct picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const
    {
        const uint8_t *p = &rgb[((size_t)y * w + x) * 3];
        return (uint32_t)p[0] << 16 | p[1] << 8 | p[2];
    }
};
picture readppm(const std::string &path)
{
    picture pic;
    const auto b = fixtures::readfile(path);
    const std::string s(b.begin(), b.end());
    int maxv = 0, used = 0;
    if (std::sscanf(s.c_str(), "P6 %d %d %d%n", &pic.w, &pic.h, &maxv, &used) != 3) return pic;
    pic.rgb.assign(s.begin() + used + 1, s.end());
    if (pic.rgb.size() != (size_t)pic.w * pic.h * 3) pic.w = pic.h = 0;
    return pic;
}

// Pixels that differ between two pictures in rows y0..y1.
int differing(const picture &a, const picture &b, int y0, int y1)
{
    int n = 0;
    for (int y = y0; y < y1 && y < a.h; y++)
        for (int x = 0; x < a.w; x++) n += a.at(x, y) != b.at(x, y);
    return n;
}

}  // namespace

TEST_F(StackedRun, ViewOnJumpThroughAndSaveAsLoaded)
{
    // Key 3 turns the view on in the hall; key 4 jumps up through its view ceiling into the balcony, where the
    // hall shows through the glass floor; a change taken back makes the save at the quit prompt write the map.
    const result r = run("wait 3\nexpect 3D mode\nshot " + out + "editor_faf_off.ppm\n"
                         "press 04\nwait 3\nshot " + out + "editor_faf_hall.ppm\n"
                         "press 05\nwait 3\nshot " + out + "editor_faf_balcony.ppm\n"
                         "press 04\nwait 3\nshot " + out + "editor_faf_balcony_off.ppm\npress 04\nwait 3\n"
                         "press 4a\nwait 2\npress 4e\nwait 2\n"
                         "press 01\nwait 2\npress 15\nwait 2\npress 15\nwait 3\n",
                         "stacked.map");
    ASSERT_EQ(r.status, 0) << r.out;
    const picture off = readppm(out + "editor_faf_off.ppm"), hall = readppm(out + "editor_faf_hall.ppm"),
                  balcony = readppm(out + "editor_faf_balcony.ppm"),
                  balconyoff = readppm(out + "editor_faf_balcony_off.ppm");
    ASSERT_EQ(hall.w, 640);
    ASSERT_EQ(balcony.w, 640);
    ASSERT_EQ(balconyoff.w, 640);
    EXPECT_GT(differing(off, hall, 0, 200), 1000) << "the hall's ceiling shows the balcony above once the view is on";
    EXPECT_GT(differing(hall, balcony, 0, 480), 10000) << "the camera went up into the balcony";
    EXPECT_GT(differing(balcony, balconyoff, 300, 480), 1000) << "the hall shows through the balcony's floor";

    // The map written with the view on carries the editing tiles 341 and 342 and the markers as they were loaded.
    const fixtures::LoadedMap saved = fixtures::loadbytesintoworld(fixtures::readfile(work.file("stacked.map")));
    ASSERT_GE(saved.result, 0);
    const std::vector<sectorrec> sectors(sector, sector + numsectors);
    const std::vector<wallrec> walls(wall, wall + numwalls);
    std::vector<spriterec> sprites(sprite, sprite + MAXSPRITES);
    ASSERT_GE(fixtures::loadintoworld(fixtures::stackedmap()).result, 0);
    ASSERT_EQ((size_t)numsectors, sectors.size());
    ASSERT_EQ((size_t)numwalls, walls.size());
    int views = 0;
    for (int s = 0; s < numsectors; s++) {
        EXPECT_EQ(sectors[s].ceilingpicnum, sector[s].ceilingpicnum) << s;
        EXPECT_EQ(sectors[s].floorpicnum, sector[s].floorpicnum) << s;
        EXPECT_EQ(sectors[s].floorz, sector[s].floorz) << s;
        EXPECT_EQ(sectors[s].ceilingz, sector[s].ceilingz) << s;
        views += sector[s].ceilingpicnum == 341 || sector[s].floorpicnum == 341;
    }
    EXPECT_GE(views, 2);
    for (int w = 0; w < numwalls; w++) EXPECT_EQ(walls[w].picnum, wall[w].picnum) << w;
    for (int i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS) {
            EXPECT_EQ(sprites[i].statnum, sprite[i].statnum) << i;
        }
}

TEST_F(StackedRun, SpriteHelpOnF6)
{
    // A room with a sector-object frame marker where the 2D cursor starts (32 pixels above the camera at the start
    // zoom): F6 shows the section of tags 500-600 of the sample help file, long enough for a second page.
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 4096, 4096);
    fixtures::MapSprite &m = b.addsprite(room, 2048, 2048 - 683, 0, 2307);
    m.hitag = 550;
    b.setstart(2048, 2048, -(58 << 8), 0, (int16_t)room);
    ASSERT_TRUE(fixtures::writefile(work.file("help.map"), b.bytes(7)));
    const result r = run("wait 3\nexpect 3D mode\npress 9c\nwait 3\nexpect 2D mode\nshot " + out +
                             "editor_help_before.ppm\npress 40\nwait 3\nexpect help pager\nshot " + out +
                             "editor_help_f6.ppm\npress 10\nwait 3\nexpect 2D mode\npress 9c\nwait 3\n"
                             "expect 3D mode\npress 01\nwait\nexpect quit prompt\npress 15\n",
                         "help.map");
    ASSERT_EQ(r.status, 0) << r.out;
    const picture before = readppm(out + "editor_help_before.ppm"), help = readppm(out + "editor_help_f6.ppm");
    ASSERT_EQ(help.w, 640);
    // the extension's panels draw in the status bar (its top 144 rows above the bottom): the help's first page and
    // its prompt, and nothing of them over the map
    EXPECT_GT(differing(before, help, 480 - 144 + 24, 480 - 144 + 118), 500);
    EXPECT_EQ(differing(before, help, 144 + 24, 144 + 118), 0);
}
