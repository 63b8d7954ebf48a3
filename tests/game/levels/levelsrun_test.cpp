// The playable levels end to end: each loads headless in the game and runs without a set-up warning, a level's
// end goes into the log, and views from each level's start and route points go to the test output for review.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "levelplan.h"
#include "picwriter.h"
#include "viewcheck.h"

#include "baselayer.h"
#include "build.h"
#include "compat.h"
#include "engine.h"
#include "engine2d.h"
#include "mapfile.h"
#include "renderpriv.h"
#include "hitscan.h"
#include "sectorgeom.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using gamerun::result;
using gamerun::rungame;

std::string levelargs(int n) { return n == 0 ? std::string("-map title.map") : "-level" + std::to_string(n); }

TEST(LevelsRun, EachLevelLoadsAndRunsWithoutAWarning)
{
    for (int n = 0; n <= fixtures::LEVELPLAN_LAST; n++) {
        const fixtures::LevelPlan p = fixtures::levelplan(n);
        if (p.mapname.empty()) continue;
        SCOPED_TRACE(p.mapname);
        fixtures::TempDir home;
        const result r = rungame(home, levelargs(n) + " -endtics300");
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
        EXPECT_NE(r.out.find("Ending the game after 300 game tics."), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("refused"), std::string::npos) << r.out;
    }
}

// A level lets a new player look round first: standing still at its start for ten seconds, at every skill, the
// player is not hurt (the start is a safe room: no enemy sees it or comes to it on its own that soon).
// `ksvpilot -level N -watch TICS -skill S` tells who comes when a level fails this.
class StartWatch : public ::testing::TestWithParam<int> {};

TEST_P(StartWatch, APlayerStandingAtTheStartIsLeftAloneForTenSecondsAtEverySkill)
{
    const int n = GetParam();
    const fixtures::LevelPlan p = fixtures::levelplan(n);
    ASSERT_FALSE(p.mapname.empty());
    for (int skill = 1; skill <= 4; skill++) {
        SCOPED_TRACE(p.mapname + " at skill " + std::to_string(skill));
        fixtures::TempDir home;
        const result r =
            rungame(home, levelargs(n) + " -s" + std::to_string(skill) + " -endtics400 -trace" + home.file("trace.txt"));
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        ASSERT_EQ(WEXITSTATUS(r.status), 0) << r.out;
        const std::vector<uint8_t> bytes = fixtures::readfile(home.file("trace.txt"));
        const std::string trace(bytes.begin(), bytes.end());
        int lines = 0, hurtat = -1;
        for (size_t at = 0; at < trace.size();) {
            const size_t end = std::min(trace.find('\n', at), trace.size());
            const std::string line = trace.substr(at, end - at);
            at = end + 1;
            const size_t h = line.find(" health ");
            if (h == std::string::npos) continue;
            lines++;
            if (hurtat < 0 && std::atoi(line.c_str() + h + 8) < 100) hurtat = std::atoi(line.c_str() + 4);
        }
        EXPECT_GE(lines, 400);
        EXPECT_EQ(hurtat, -1) << "hurt at tic " << hurtat;
    }
}

INSTANTIATE_TEST_SUITE_P(LevelsRun, StartWatch, ::testing::Range(1, fixtures::LEVELPLAN_LAST + 1),
                         [](const ::testing::TestParamInfo<int> &info) { return "Level" + std::to_string(info.param); });

TEST(LevelsRun, ALevelsEndIsLoggedWithHowItEnded)
{
    // The player walks east from a room into its neighbour: an exit trigger, or a pit deep enough to die in.
    struct Case {
        const char *what;
        int16_t lotag;
        int32_t floorz;
        const char *line;
    } cases[] = {
        {"exit", 116, 0, ": exit, kills 0/0, secrets 0/1"},
        {"death", 0, 2400 * 256, ": death, kills 0/0, secrets 0/1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempDir home;
        fixtures::MapBuilder b;
        b.addrect(0, 0, 2048, 2048, 0, -16384);
        const int next = b.addrect(2048, 0, 4096, 2048, c.floorz, -16384);
        const int hidden = b.addrect(-1024, 0, 0, 2048, 0, -16384);  // a secret nobody finds
        b.joinportals();
        b.sector(next).lotag = c.lotag;
        b.sector(next).hitag = 1;
        b.sector(hidden).lotag = 217;
        b.setstart(1024, 1024, -(40 << 8), 0, 0);
        ASSERT_TRUE(b.write(home.file("end.map"), 7));
        // Walk, stand a while, then the key that brings a dead player back (which ends a level lost to death).
        const std::string line = "40 3000 0 0 0\n150 0 0 0 0\n5 0 0 0 0 SPACE_BAR\n";
        ASSERT_TRUE(fixtures::writefile(home.file("walk.txt"), std::vector<uint8_t>(line.begin(), line.end())));
        const result r = rungame(home, "-map end.map -endtics250 -script" + home.file("walk.txt") + " -trace" +
                                           home.file("trace.txt"));
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
        const size_t at = r.out.find(" ended at tic ");
        const std::vector<uint8_t> trace = fixtures::readfile(home.file("trace.txt"));
        ASSERT_NE(at, std::string::npos) << r.out
                                         << std::string(trace.begin(),
                                                        trace.begin() + std::min<size_t>(trace.size(), 3000));
        const std::string logged = r.out.substr(at, r.out.find('\n', at) - at);
        EXPECT_NE(logged.find(c.line), std::string::npos) << logged;
        // The tic is the level's own count: past the first few tics of the walk, before the run's limit.
        const int tic = std::atoi(logged.c_str() + std::string(" ended at tic ").size());
        EXPECT_GT(tic, 5) << logged;
        EXPECT_LT(tic, 250) << logged;
        // The run's limit counts every tic of the run, the level after the one that ended included: a script
        // written for 250 tics sees 250 of them.
        const std::string text(trace.begin(), trace.end());
        int tics = 0;
        for (size_t h = text.find(" health "); h != std::string::npos; h = text.find(" health ", h + 1)) tics++;
        EXPECT_EQ(tics, 250) << r.out;
        EXPECT_NE(r.out.find("Ending the game after 250 game tics."), std::string::npos) << r.out;
    }
}

// The engine's view from a point of a level, looking toward another, as the game's eye sees it.
viewcheck::Shot viewfrom(int32_t x, int32_t y, int32_t tx, int32_t ty, int16_t &sect)
{
    updatesector(x, y, &sect);
    viewcheck::Shot none;
    if (sect < 0) return none;
    int32_t cz, fz;
    getzsofslope(sect, x, y, &cz, &fz);
    const int32_t z = std::max(fz - 14848, cz + 1024);
    const int16_t ang =
        (int16_t)((int32_t)std::lround(std::atan2((double)(ty - y), (double)(tx - x)) * 1024.0 / M_PI) & 2047);
    clearview(0);
    drawrooms(x, y, z, ang, 100, sect);
    drawmasks();
    return viewcheck::grabframe();
}

// A route point often stands right in front of what it looks at (a switch, a lock, a shut door): the eye steps
// back from it, away from where it looks, while the floor behind stays in the map and in sight of the point, up to
// a distance that shows the thing in its room.
template <class View> View standback(View v, int16_t sect)
{
    const double dx = v.x - v.tx, dy = v.y - v.ty, len = std::sqrt(dx * dx + dy * dy);
    if (len < 1) return v;
    int32_t cz, fz;
    getzsofslope(sect, v.x, v.y, &cz, &fz);
    const int32_t z = std::max(fz - 14848, cz + 1024);
    // The eye keeps one step clear of the last floor that passed, so that it never stands on a wall's line.
    View best = v, clear = v;
    for (int back = 64; back <= 832; back += 64) {
        const int32_t x = v.x + (int32_t)std::lround(dx / len * back), y = v.y + (int32_t)std::lround(dy / len * back);
        int16_t s = sect;
        updatesector(x, y, &s);
        if (s < 0) break;
        int32_t scz, sfz;
        getzsofslope(s, x, y, &scz, &sfz);
        const int32_t ez = std::max(sfz - 14848, scz + 1024);
        // Not down into a pool or a pit, nor up a ledge: the eye keeps to the floor it stands on.
        if (std::abs(sfz - fz) > (32 << 8) || ez >= sfz || !cansee(x, y, ez, s, v.x, v.y, z, sect)) break;
        best = clear;
        clear.x = x, clear.y = y;
    }
    return best;
}

void savepng(const viewcheck::Shot &s, const std::string &name)
{
    fixtures::PngImage png;
    png.w = s.w;
    png.h = s.h;
    png.ctype = 2;
    png.filter = 0;
    for (uint8_t c : s.pix)
        png.samples.push_back((uint32_t)s.pal[c * 3] << 16 | (uint32_t)s.pal[c * 3 + 1] << 8 | s.pal[c * 3 + 2]);
    fixtures::writefile(fixtures::testoutputdir() + "/" + name + ".png", fixtures::pngfile(png));
}

TEST(LevelsRun, ViewsFromTheStartAndRoutePointsShowTheLevel)
{
    ASSERT_TRUE(viewcheck::startengine());
    for (int n = 0; n <= fixtures::LEVELPLAN_LAST; n++) {
        const fixtures::LevelPlan p = fixtures::levelplan(n);
        if (p.mapname.empty()) continue;
        SCOPED_TRACE(p.mapname);
        char name[BMAX_PATH];
        std::snprintf(name, sizeof(name), "%s", p.mapname.c_str());
        int32_t x, y, z;
        int16_t ang, sect;
        ASSERT_GE(loadboard(name, 0, &x, &y, &z, &ang, &sect), 0);
        // The game hides its markers when it sets them up; a bare load still shows them.
        for (int16_t i = 0; i < MAXSPRITES; i++)
            if (sprite[i].statnum < MAXSTATUS && sprite[i].picnum == 2307) sprite[i].cstat |= (int16_t)0x8000;
        visibility = 512;
        parallaxtype = 1;
        pskyoff[0] = 0;
        pskybits = 0;
        parallaxyscale = 8192;

        // The start, then every route point looking on to the next; a switch, door or lock is looked at from the
        // point before it.
        struct View {
            int32_t x, y, tx, ty;
            bool use;
        };
        std::vector<View> views;
        int32_t px = p.start.x, py = p.start.y;
        for (size_t i = 0; i <= p.route.size(); i++) {
            int32_t tx = px + 1024, ty = py;
            const bool use = i < p.route.size() && p.route[i].act == fixtures::RouteStep::Use;
            for (size_t j = i; j < p.route.size(); j++)
                if ((use && j == i && (p.route[j].x != px || p.route[j].y != py)) ||
                    std::abs(p.route[j].x - px) + std::abs(p.route[j].y - py) > 256) {
                    tx = p.route[j].x, ty = p.route[j].y;
                    break;
                }
            views.push_back({px, py, tx, ty, use});
            if (!use && i < p.route.size()) px = p.route[i].x, py = p.route[i].y;
        }
        const std::string stem = "level" + std::to_string(n);
        for (size_t i = 0; i < views.size(); i++) {
            int16_t vs = sect;
            updatesector(views[i].x, views[i].y, &vs);
            ASSERT_GE(vs, 0) << "point " << i << " lies outside the map";
            const View v = standback(views[i], vs);
            const viewcheck::Shot s = viewfrom(v.x, v.y, v.tx, v.ty, vs);
            // A view into a level shows walls and floor in their shades, not a void of one colour.
            EXPECT_GT(viewcheck::colours(s), 3) << "point " << i;
            // Only a few views are kept as pictures: the start, every fourth point and what the route uses.
            if (i % 4 == 0 || v.use) savepng(s, stem + "_view" + std::to_string(i));
        }
    }
}

}  // namespace
