// The game program headless on "flat.map" with each screen size set in "ksv.cfg": its screenshot of the first frame,
// written to the test output folder as "borderrun_<width>_<size>.png" for a person to look at, shows the view,
// the tiled border round it and the status bar as the size asks.
#include <gtest/gtest.h>

#include "bytes.h"
#include "picwriter.h"
#include "viewcheck.h"

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

namespace {

void savepng(const viewcheck::Shot &s, const std::string &name)
{
    fixtures::PngImage png;
    png.w = s.w;
    png.h = s.h;
    png.ctype = 3;
    png.samples.assign(s.pix.begin(), s.pix.end());
    for (int i = 0; i < 256; i++)
        png.palette.push_back(((uint32_t)s.pal[i * 3] << 16) | ((uint32_t)s.pal[i * 3 + 1] << 8) | s.pal[i * 3 + 2]);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name, fixtures::pngfile(png));
}

// Runs the game with the screen size and border in its settings file; the first frame's screenshot.
bool shot(int32_t w, int32_t h, int border, int tile, viewcheck::Shot &s, std::string &out)
{
    fixtures::TempDir home;
    const std::string dir = home.path() + "/data/zvkestrava";
    mkdir((home.path() + "/data").c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    std::ofstream(dir + "/ksv.cfg") << "[Setup]\nForceSetup = 0\n[Screen Setup]\nScreenMode = 0\nScreenWidth = " << w
                                    << "\nScreenHeight = " << h << "\nScreenBPP = 8\n[Options]\nBorderNum = " << border
                                    << "\nBorderTile = " << tile << "\n";
    const viewcheck::GameRun r = viewcheck::rungame(home.path(), "flat.map", 20, false);
    out = r.out;
    return r.status == 0 && !r.shots.empty() && viewcheck::readtga(r.shots[0], s);
}

// How many rows from the bottom the status bar takes: 48 of 200 units.
int32_t barrows(int32_t h) { return (int32_t)(((int64_t)48 * (((int64_t)h << 16) / 200)) >> 16); }

TEST(BorderRun, EveryScreenSizeAt640x480AndSomeAt1920x1080)
{
    struct Case {
        int32_t w, h;
        int border, tile;
    };
    std::vector<Case> cases;
    for (int b = 0; b <= 14; b++) cases.push_back({640, 480, b, b == 9 ? 17 : 0});
    for (int b : {2, 6, 14}) cases.push_back({1920, 1080, b, b == 6 ? 3 : 0});

    std::map<std::pair<int32_t, int>, viewcheck::Shot> shots;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " size " + std::to_string(c.border));
        viewcheck::Shot s;
        std::string out;
        ASSERT_TRUE(shot(c.w, c.h, c.border, c.tile, s, out)) << out;
        ASSERT_EQ(s.w, c.w);
        ASSERT_EQ(s.h, c.h);
        savepng(s, "borderrun_" + std::to_string(c.w) + "_" + std::to_string(c.border) + ".png");
        shots[{c.w, c.border}] = s;

        auto px = [&](int32_t x, int32_t y) { return s.pix[(size_t)y * s.w + x]; };
        if (c.border >= 3) {
            // The border to the left of the view repeats with the width of the border tile (64 pixels for the
            // tiles chosen here) down the whole band, but for the bevel ring next to the view.
            const int32_t band = (int32_t)((int64_t)16 * (c.border - 2) * c.w / 320) / 2 - 6;
            int64_t repeats = 0, total = 0, colours = 0;
            bool seen[256] = {};
            for (int32_t y = 0; y < c.h - barrows(c.h) - 1; y++)
                for (int32_t x = 0; x < band; x++) {
                    if (!seen[px(x, y)]) seen[px(x, y)] = true, colours++;
                    if (x + 64 >= band) continue;
                    total++;
                    repeats += px(x, y) == px(x + 64, y);
                }
            EXPECT_GT(colours, 4) << "a texture, not a flat colour";
            EXPECT_EQ(repeats, total);
        }
    }
    // Every size from 2 up shows the same status bar at the bottom of the screen; 0 and 1 show the view there.
    for (int32_t w : {640, 1920}) {
        const auto two = shots.find({w, 2});
        ASSERT_NE(two, shots.end());
        const viewcheck::Shot &a = two->second;
        const int32_t from = a.h - barrows(a.h) + 1;
        for (const auto &[key, s] : shots) {
            if (key.first != w || key.second < 3) continue;
            int64_t diff = 0;
            for (int32_t y = from; y < s.h; y++)
                for (int32_t x = 0; x < s.w; x++) diff += s.pix[(size_t)y * s.w + x] != a.pix[(size_t)y * a.w + x];
            EXPECT_EQ(diff, 0) << "size " << key.second;
        }
    }
    const viewcheck::Shot &zero = shots[{640, 0}], &two = shots[{640, 2}];
    int64_t diff = 0;
    for (int32_t y = 480 - 100; y < 480; y++)
        for (int32_t x = 0; x < 640; x++) diff += zero.pix[(size_t)y * 640 + x] != two.pix[(size_t)y * 640 + x];
    EXPECT_GT(diff, 10000) << "the full-screen view has no status bar";
}

}  // namespace
