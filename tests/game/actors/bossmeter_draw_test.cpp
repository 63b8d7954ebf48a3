// The boss meter drawn on the sample data set, headless, over a map with a serpent on its level: the bars take the
// palette of their count (grey-blue, green or red), the frame shows beside them. The frames are written to the test
// output folder ("bossmeter_<bars>.png") for a person to look at.
#include "gamesim.h"

#include "colormap.h"
#include "config.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "rooms.h"
#include "player.h"
#include "sprite.h"
#include "sumo.h"
#include "damage.h"

#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "engine.h"
#include "engine2d.h"
#include "mmulti.h"
#include "picwriter.h"
#include "sampledata.h"
#include "viewcheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> frame()
{
    std::vector<uint8_t> v((size_t)xdim * ydim);
    begindrawing();
    for (int32_t y = 0; y < ydim; y++)
        std::memcpy(&v[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
    enddrawing();
    return v;
}

void savepng(const std::vector<uint8_t> &pix, const std::string &name)
{
    fixtures::PngImage png;
    png.w = xdim;
    png.h = ydim;
    png.ctype = 3;
    png.samples.assign(pix.begin(), pix.end());
    for (int i = 0; i < 256; i++)
        png.palette.push_back(((uint32_t)curpalettefaded[i].r << 16) | ((uint32_t)curpalettefaded[i].g << 8) |
                              curpalettefaded[i].b);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name, fixtures::pngfile(png));
}

// Pixels of a ramp in a rectangle of the 320 x 200 space.
int inramp(const std::vector<uint8_t> &f, int ramp, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0 * ydim / 200; y < y1 * ydim / 200; y++)
        for (int x = x0 * xdim / 320; x < x1 * xdim / 320; x++) n += fixtures::rampof(f[(size_t)y * xdim + x]) == ramp;
    return n;
}

TEST(BossMeterDraw, BarsInTheirPaletteBesideTheFrame)
{
    app_sethooks();
    ASSERT_TRUE(viewcheck::startengine());
    InitPalette();
    std::memcpy(palette_data, palette, sizeof(palette_data));

    fixtures::MapBuilder b;
    const int r = b.addrect(0, 0, 16384, 8192, 0, -65536);
    b.setstart(2000, 4000, -14848, 0, (int16_t)r);
    gNet = NetRulesRec{};
    ASSERT_TRUE(gamesim::loadlevel(b));
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    myconnectindex = screenpeek = 0;
    Level = 4;
    Skill = 2;
    NoMeters = 0;
    for (int16_t &s : BossSpriteNum) s = -1;
    serpwasseen = sumowasseen = murgonwasseen = 0;

    const int16_t s = COVERinsertsprite((int16_t)r, STAT_DEFAULT);
    sprite[s].x = 10000, sprite[s].y = 4000, sprite[s].z = 0, sprite[s].picnum = 1300;
    sprite[s].xrepeat = sprite[s].yrepeat = 64;
    ASSERT_EQ(ActorSpawn(&sprite[s]), 1);

    struct Case {
        int16_t health;
        int ramp;  // what the blue bars become under the meter's palette
    };
    const Case cases[] = {{3800, fixtures::RAMP_GREEN}, {1300, fixtures::RAMP_SLATE}, {500, fixtures::RAMP_RED}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.health);
        User[s]->Health = c.health;
        clearview(0);
        BossHealthMeter();
        const std::vector<uint8_t> f = frame();
        savepng(f, "bossmeter_" + std::to_string(BossMeterBars(c.health, 3800)) + ".png");
        const int bars = BossMeterBars(c.health, 3800);
        // The lit bars fill the left of the well, two pixels of every three (each 6 rows high in 320 x 200).
        const int lit = inramp(f, c.ramp, 102, 6, 192, 15);
        EXPECT_GT(lit, bars * 2 * 6 * xdim / 320 * ydim / 200 / 2) << bars << " bars";
        EXPECT_EQ(inramp(f, fixtures::RAMP_BLUE, 102, 6, 192, 15), 0) << "no bar left in its own blue";
        EXPECT_GT(inramp(f, fixtures::RAMP_GREY, 68, 5, 102, 16), 20) << "the frame";
    }

    // The serpent on its level: a hit that leaves it below half its health ends the level at once.
    ExitLevel = FinishedLevel = 0;
    User[s]->Health = User[s]->MaxHealth;
    ActorHealth(s, -1901);
    EXPECT_EQ(ExitLevel, 1);
    EXPECT_EQ(FinishAnim, 1);
    ExitLevel = FinishedLevel = 0;
    FinishAnim = 0;
    Level = 1;
}

}  // namespace
