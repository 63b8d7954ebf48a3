// The pilot end to end: a small route level (two rooms behind a door, a switch that opens a gate, an enemy, an
// exit) played by the pilot inside the game, its records written as a demo, and the demo played back headless
// twice, recording and then testing the sync bytes, both reaching the exit at the pilot's tic.
#include <gtest/gtest.h>

#include "bytes.h"
#include "demowriter.h"
#include "gamerun.h"
#include "mapbuilder.h"
#include "pilot.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readtext(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int number(const std::string &text, const std::string &before)
{
    const size_t at = text.find(before);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + before.size());
}

// A demo's header: its size as the test fixtures write one.
const size_t DEMO_HEADER_BYTES = fixtures::DemoWriter().header().size();

// ---------------------------------------------------------------------------------------------------------------
// The route level

constexpr int16_t MARKER = 2307, VATOR = 92, SWITCH = 551, EXIT_SWITCH = 2470, NINJA = 4096;
constexpr int16_t GATE_MATCH = 41;
constexpr int16_t SAILOR_GIRL = 4600; // a townswoman: set up as an enemy is, harmless

void vator(fixtures::MapBuilder &b, int s, int32_t x, int32_t y, int16_t lotag, int16_t kind)
{
    fixtures::MapSprite &sp = b.addsprite(s, x, y, -16384, MARKER);
    sp.hitag = VATOR;
    sp.lotag = lotag;
    sp.shade = (int8_t)kind;
    sp.ang = 128;
    sp.owner = (int16_t)(8 << 8);
    sp.cstat = 0x8;
}

fixtures::MapSprite &wallsprite(fixtures::MapBuilder &b, int s, int32_t x, int32_t y, int16_t ang, int16_t pic,
                                int16_t lotag, int16_t hitag)
{
    fixtures::MapSprite &sp = b.addsprite(s, x, y, -9216, pic);
    sp.cstat = 0x10;
    sp.ang = ang;
    sp.xrepeat = sp.yrepeat = 32;
    sp.lotag = lotag;
    sp.hitag = hitag;
    return sp;
}

// West to east: the start room, a door opened with use, the hall with a ninja and a switch on its north wall, a
// gate the switch opens, and the exit room with the exit switch on its east wall. The exit leads to level 2.
fixtures::MapBuilder routemap()
{
    fixtures::MapBuilder b;
    // The rooms' walls are split where the doorways meet them, so the doorways become portals.
    const int start = b.addsector({{0, 0}, {2048, 0}, {2048, 512}, {2048, 1536}, {2048, 2048}, {0, 2048}}, 0, -16384);
    const int door = b.addrect(2048, 512, 2304, 1536, 0, 0);
    const int hall = b.addsector(
        {{2304, 0}, {6400, 0}, {6400, 512}, {6400, 1536}, {6400, 2048}, {2304, 2048}, {2304, 1536}, {2304, 512}}, 0,
        -16384);
    const int gate = b.addrect(6400, 512, 6656, 1536, 0, 0);
    const int exitroom =
        b.addsector({{6656, 0}, {8704, 0}, {8704, 2048}, {6656, 2048}, {6656, 1536}, {6656, 512}}, 0, -16384);
    EXPECT_EQ(b.joinportals(), 4);
    vator(b, door, 2176, 1024, 0, 0);
    vator(b, gate, 6528, 1024, GATE_MATCH, 1);
    wallsprite(b, hall, 5632, 8, 512, SWITCH, 206, GATE_MATCH);
    wallsprite(b, exitroom, 8696, 1024, 1024, EXIT_SWITCH, 116, 2);
    fixtures::MapSprite &ninja = b.addsprite(hall, 4864, 1536, 0, NINJA);
    ninja.ang = 1024;
    b.setstart(1024, 1024, -(40 << 8), 0, (int16_t)start);
    return b;
}

const char ROUTE[] = "# the door\n"
                     "walk 1800 1024\n"
                     "use 2176 1024\n"
                     "walk 2800 1024\n"
                     "fight 4864 1536\n"
                     "walk 5632 500\n"
                     "use 5632 8\n"
                     "wait 5632 500 20\n"
                     "walk 7600 1024\n"
                     "use 8696 1024\n";

// A run folder: the route level and its route beside the settings, where a playback started there finds the map.
struct RouteHome {
    fixtures::TempDir home;
    RouteHome()
    {
        EXPECT_EQ(std::system(("mkdir -p " + home.path() + "/data/zvkestrava").c_str()), 0);
        const std::string cfg = "[Setup]\nForceSetup = 0\n";
        EXPECT_TRUE(fixtures::writefile(home.path() + "/data/zvkestrava/ksv.cfg",
                                        std::vector<uint8_t>(cfg.begin(), cfg.end())));
        EXPECT_TRUE(routemap().write(home.file("route.map"), 7));
        const std::string route = ROUTE;
        EXPECT_TRUE(fixtures::writefile(home.file("route.txt"), std::vector<uint8_t>(route.begin(), route.end())));
    }
};

gamerun::result runpilot(const RouteHome &h, const std::string &args)
{
    return gamerun::runcommand("cd " + h.home.path() +
                               " && " KSV_BINARY_DIR "/ksvpilot -grp " KSV_BINARY_DIR "/ksv.grp " + args +
                               " 2>&1 </dev/null");
}

bool ok(const gamerun::result &r) { return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0; }

// A run of the route level through its exit with every step of the route played, and the demo it wrote: the header,
// one record a tic and the end record. Tics and demo are left 0 and empty (the test failed) otherwise.
struct RouteRun {
    gamerun::result run;
    int tics = 0;
    std::string demo;
};
RouteRun playroute(const RouteHome &h, const std::string &args, const std::string &demofile)
{
    RouteRun r;
    r.run = runpilot(h, "-map route.map -route route.txt " + args + " -out " + demofile);
    if (!ok(r.run) || r.run.out.find("9 of 9 steps done") == std::string::npos) {
        ADD_FAILURE() << r.run.out;
        return r;
    }
    const int tics = number(r.run.out, "Pilot: the level ended through its exit after ");
    std::string demo = readtext(h.home.file(demofile));
    if (tics <= 0 || demo.size() != DEMO_HEADER_BYTES + 12u * (size_t)tics + 12u) {
        ADD_FAILURE() << "tics " << tics << ", demo bytes " << demo.size() << "\n" << r.run.out;
        return r;
    }
    r.tics = tics;
    r.demo = std::move(demo);
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Route texts

TEST(PilotRoute, StepsAreReadFromTheirLines)
{
    std::vector<PilotStep> route;
    std::string why;
    ASSERT_TRUE(PilotParseRoute("walk 10 -20\n\n# a comment\n  use 5 6  \nfight -7 8 # the ninja\nwait 1 2 300\n",
                                &route, &why))
        << why;
    ASSERT_EQ(route.size(), 4u);
    const PilotStep want[4] = {{10, -20, PilotStep::Walk, 0},
                               {5, 6, PilotStep::Use, 0},
                               {-7, 8, PilotStep::Fight, 0},
                               {1, 2, PilotStep::Wait, 300}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(route[i].x, want[i].x) << i;
        EXPECT_EQ(route[i].y, want[i].y) << i;
        EXPECT_EQ(route[i].act, want[i].act) << i;
        EXPECT_EQ(route[i].arg, want[i].arg) << i;
    }
}

TEST(PilotRoute, FaultsNameTheirLineAndKeepNothing)
{
    struct Case {
        const char *text, *why;
    };
    const Case cases[] = {
        {"walk 1 2\nrun 3 4\n", "line 2: unknown step"},       {"walk 1\n", "line 1: walk takes x and y"},
        {"wait 1 2\n", "line 1: wait takes x, y and tics"},    {"wait 1 2 40000\n", "line 1: wait takes x, y and tics"},
        {"wait 1 2 -1\n", "line 1: wait takes x, y and tics"}, {"use 1 2 3\n", "line 1: more than the step's numbers"},
        {"fight 1 x\n", "line 1: fight takes x and y"},        {"walk 1 99999999999\n", "line 1: walk takes x and y"},
    };
    for (const Case &c : cases) {
        std::vector<PilotStep> route{{1, 1, PilotStep::Walk, 0}};
        std::string why;
        EXPECT_FALSE(PilotParseRoute(c.text, &route, &why)) << c.text;
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.text << " gave: " << why;
        EXPECT_EQ(route.size(), 1u) << c.text;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The playthrough of the route level

TEST(PilotRun, TheRouteLevelIsPlayedThroughItsExitAndItsDemoReachesTheSameExit)
{
    RouteHome h;
    const RouteRun play = playroute(h, "", "play.dmo");
    ASSERT_GT(play.tics, 0);
    const int tics = play.tics;
    const std::string &demo = play.demo;
    // The ninja was fought; the demo's header names the map and the level start.
    EXPECT_EQ(number(play.run.out, ", kills "), 1) << play.run.out;
    EXPECT_EQ(demo.substr(0, 10), std::string("route.map\0", 10));
    EXPECT_EQ(demo.substr(demo.size() - 12), std::string(12, '\xff'));

    // Played back twice from the run folder: a sync recording, then a test against it; both end at the exit on the
    // pilot's last tic.
    for (const char *mode : {"-demosyncrecord", "-demosynctest"}) {
        const gamerun::result r = gamerun::rungame(h.home, std::string("-dpplay.dmo -fastdemo ") + mode);
        EXPECT_TRUE(ok(r)) << mode << "\n" << r.out;
        EXPECT_EQ(number(r.out, "the level ended through its exit at tic "), tics) << mode << "\n" << r.out;
        EXPECT_EQ(r.out.find("out of sync"), std::string::npos) << r.out;
    }
    struct stat st;
    ASSERT_EQ(stat(h.home.file("play.dms").c_str(), &st), 0);
    EXPECT_EQ((size_t)st.st_size, 9u * (size_t)tics);
}

// A start wait: the pilot stands still (every record empty) for the tics asked, then plays the route as before; a
// wait out of range, or with an episode run, is refused.
TEST(PilotRun, AStartWaitStandsStillFirstAndThenPlaysTheRouteThrough)
{
    RouteHome h;
    const RouteRun wait = playroute(h, "-startwait 60", "wait.dmo");
    ASSERT_GT(wait.tics, 60);
    const std::string &demo = wait.demo;
    EXPECT_EQ(demo.substr(DEMO_HEADER_BYTES, 12u * 60), std::string(12u * 60, '\0'));
    EXPECT_NE(demo.substr(DEMO_HEADER_BYTES + 12u * 60, 12u * 40), std::string(12u * 40, '\0'));

    for (const char *args : {"-map route.map -route route.txt -startwait -1 -out bad.dmo",
                             "-level 1 -episode -startwait 5 -out bad.dmo"}) {
        const gamerun::result bad = runpilot(h, args);
        EXPECT_FALSE(ok(bad)) << args;
        EXPECT_NE(bad.out.find("usage: ksvpilot"), std::string::npos) << args << "\n" << bad.out;
    }
}

// The sky palace ends when its sumo falls, after a countdown of some seconds: the pilot plays on through it, with no
// step left, until the level ends, and the demo played back ends there too.
TEST(PilotRun, ABossLevelIsPlayedOnThroughTheCountdownAfterItsBossFalls)
{
    RouteHome h;
    const gamerun::result pilot = runpilot(h, "-level 11 -out sky.dmo");
    ASSERT_TRUE(ok(pilot)) << pilot.out;
    const int tics = number(pilot.out, "Pilot: the level ended through its exit after ");
    ASSERT_GT(tics, 0) << pilot.out;
    const gamerun::result r = gamerun::rungame(h.home, "-dpsky.dmo -fastdemo");
    EXPECT_TRUE(ok(r)) << r.out;
    EXPECT_EQ(number(r.out, "the level ended through its exit at tic "), tics) << r.out;
}

TEST(PilotRun, ATitleRunStopsBeforeTheExitAndItsDemoEndsInTheLevel)
{
    // A title run plays the route without its last step (the exit switch) and stops as that is done.
    RouteHome h;
    const gamerun::result pilot = runpilot(h, "-map route.map -route route.txt -title -out title.dmo -run demos.run");
    ASSERT_TRUE(ok(pilot)) << pilot.out;
    const int tics = number(pilot.out, "Pilot: the route is done after ");
    ASSERT_GT(tics, 0) << pilot.out;
    EXPECT_NE(pilot.out.find("8 of 8 steps done"), std::string::npos) << pilot.out;
    EXPECT_EQ(readtext(h.home.file("demos.run")), "title.dmo\n");

    const gamerun::result r = gamerun::rungame(h.home, "-dptitle.dmo -fastdemo");
    EXPECT_TRUE(ok(r)) << r.out;
    EXPECT_EQ(number(r.out, "Demo title.dmo played: "), tics) << r.out;
    EXPECT_EQ(r.out.find("through its exit"), std::string::npos) << r.out;
}

TEST(PilotRun, ARouteThatCannotBeFinishedFailsAndWritesNoDemo)
{
    // A point outside the map: the pilot cannot get there.
    RouteHome h;
    const std::string route = "walk 1800 1024\nwalk 1024 -3000\nuse 8696 1024\n";
    ASSERT_TRUE(fixtures::writefile(h.home.file("shut.txt"), std::vector<uint8_t>(route.begin(), route.end())));
    const gamerun::result pilot = runpilot(h, "-map route.map -route shut.txt -out shut.dmo");
    EXPECT_FALSE(ok(pilot)) << pilot.out;
    EXPECT_NE(pilot.out.find("step 2 of 3 (at 1024, -3000) was not finished in time"), std::string::npos) << pilot.out;
    struct stat st;
    EXPECT_NE(stat(h.home.file("shut.dmo").c_str(), &st), 0);
}

// A townswoman shut in a closet beside the hall, near the fight's point but out of reach and out of sight: she shares
// the enemies' list yet never fights, so the fight is over with the ninja and the route goes on to the exit.
TEST(PilotRun, ABystanderNearAFightIsNotFought)
{
    RouteHome h;
    fixtures::MapBuilder b = routemap();
    const int closet = b.addrect(4352, 2560, 5376, 3584, 0, -16384);
    b.addsprite(closet, 4864, 3072, 0, SAILOR_GIRL).ang = 512;
    ASSERT_TRUE(b.write(h.home.file("closet.map"), 7));
    const gamerun::result pilot = runpilot(h, "-map closet.map -route route.txt -out closet.dmo");
    EXPECT_TRUE(ok(pilot)) << pilot.out;
    EXPECT_NE(pilot.out.find("Pilot: the level ended through its exit after "), std::string::npos) << pilot.out;
    EXPECT_NE(pilot.out.find("9 of 9 steps done"), std::string::npos) << pilot.out;
    EXPECT_EQ(number(pilot.out, ", kills "), 1) << pilot.out;
}

// The watch stands the player still at a level's start and reports the tics it watched and the health left; a level
// the table does not build is refused.
TEST(PilotRun, TheWatchStandsStillAtALevelsStartAndReportsTheHealthLeft)
{
    RouteHome h;
    const gamerun::result quiet = runpilot(h, "-level 1 -watch 60 -skill 1");
    EXPECT_TRUE(ok(quiet)) << quiet.out;
    EXPECT_NE(quiet.out.find("Watch: level 1, 60 tics at skill 1: the player's health is 100."), std::string::npos)
        << quiet.out;
    const gamerun::result none = runpilot(h, "-level 99 -watch 60");
    EXPECT_FALSE(ok(none)) << none.out;
    EXPECT_NE(none.out.find("level 99 has no plan"), std::string::npos) << none.out;
}
