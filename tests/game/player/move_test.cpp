// Movement on foot end to end: the game program on small built maps, driven by input scripts, read back from traces.
#include <gtest/gtest.h>

#include "bytes.h"
#include "mapbuilder.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One trace line of player 0.
struct Tic {
    int tic = -1, x = 0, y = 0, z = 0, ang = 0, horiz = 0, sect = -1, health = -1, jump = 0, loz = 0, hiz = 0;
    unsigned flags = 0;
    std::string state;
};

constexpr int EYE = 14848;       // standing eye height
constexpr int CRAWL_EYE = 9216;  // crawling eye height
constexpr unsigned P_CRAWLING = 0x4000;

std::string readtext(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Runs the game on the map with the script for the given tics; the trace of player 0, one entry a tic.
// The map is a built one (written to a scratch folder) or, when b is null, a map of the sample data set by name.
std::vector<Tic> runmap(const fixtures::MapBuilder *b, const std::string &samplemap, const std::string &script,
                        int tics, std::string *out = nullptr)
{
    fixtures::TempDir home;
    std::string map = home.file("test.map");
    const std::string scr = home.file("input.txt"), trace = home.file("trace.txt");
    if (b) EXPECT_TRUE(b->write(map, 7));
    else map = samplemap;
    {
        std::ofstream f(scr);
        f << script;
    }
    const std::string cmd = "cd " + home.path() +
                            " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                            " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
                            KSV_BINARY_DIR "/zvkestrava -map " + map + " -endtics" + std::to_string(tics) + " -script" +
                            scr + " -trace" + trace + " 2>&1 </dev/null";
    std::string text;
    FILE *p = popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (!p) return {};
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) text.append(buf, n);
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    if (out) *out = text;

    std::vector<Tic> result;
    std::istringstream in(readtext(trace));
    std::string line;
    while (std::getline(in, line)) {
        Tic t;
        int player = -1;
        char state[64] = {};
        const int got =
            std::sscanf(line.c_str(),
                        "tic %d player %d pos %d %d %d ang %d horiz %d sect %d state %63s flags %x health %d "
                        "jump %d loz %d hiz %d",
                        &t.tic, &player, &t.x, &t.y, &t.z, &t.ang, &t.horiz, &t.sect, state, &t.flags, &t.health,
                        &t.jump, &t.loz, &t.hiz);
        EXPECT_EQ(got, 14) << line;
        t.state = state;
        if (player == 0) result.push_back(t);
    }
    EXPECT_EQ((int)result.size(), tics) << text;
    return result;
}

std::vector<Tic> run(const fixtures::MapBuilder &b, const std::string &script, int tics)
{
    return runmap(&b, "", script, tics);
}

// Two rooms side by side along x, joined at x = 4096: the first from 0, the second to 8192.
fixtures::MapBuilder tworooms(int32_t floor2, int32_t ceiling2, int32_t floor1 = 0, int32_t ceiling1 = -65536)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, floor1, ceiling1);
    b.addrect(4096, 0, 8192, 4096, floor2, ceiling2);
    b.joinportals();
    b.setstart(1024, 2048, floor1 - EYE, 0, 0);
    return b;
}

bool visited(const std::vector<Tic> &trace, const char *state)
{
    for (const Tic &t : trace)
        if (t.state == state) return true;
    return false;
}

// Walking diagonally into a wall keeps the player off the wall by its radius and slides it along the wall.
TEST(MoveOnFoot, DiagonalWalkIntoAWallSlidesAlongIt)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 8192, 4096, 0, -65536);
    b.setstart(1024, 2048, -EYE, 0, 0);
    const auto trace = run(b, "80 600 600 0 0\n", 80);
    ASSERT_EQ(trace.size(), 80u);
    // The wall at y = 4096 stops y at the body's radius (clipdist 64 x 4) short of it.
    int touched = -1;
    for (const Tic &t : trace) {
        EXPECT_LE(t.y, 4096 - 256 + 1) << t.tic;
        if (touched < 0 && t.y >= 4096 - 256 - 4) touched = t.tic;
    }
    ASSERT_GE(touched, 0);
    const Tic &at = trace[touched], &end = trace.back();
    EXPECT_GT(end.x - at.x, 1024) << "no slide along the wall";
    EXPECT_EQ(end.state, "DoPlayerRun");
    EXPECT_EQ(end.z, -EYE);
    EXPECT_EQ(end.sect, 0);
}

// A step is climbed on foot when it is lower than the eye height less the floor clearance (14848 - 7168).
TEST(MoveOnFoot, StepsUpToTheLimitAreClimbed)
{
    struct Case {
        int32_t step;
        bool climbed;
    } const cases[] = {{7168, true}, {8192, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        const auto trace = run(tworooms(-c.step, -65536), "80 1000 0 0 0\n", 80);
        ASSERT_EQ(trace.size(), 80u);
        const Tic &end = trace.back();
        if (c.climbed) {
            EXPECT_EQ(end.sect, 1);
            EXPECT_GT(end.x, 4096 + 256);
            EXPECT_NEAR(end.z, -c.step - EYE, 8);  // the eye has settled at its height over the step
        } else {
            EXPECT_EQ(end.sect, 0);
            EXPECT_LE(end.x, 4096 - 256 + 1);
            EXPECT_EQ(end.z, -EYE);
        }
        EXPECT_EQ(end.state, "DoPlayerRun");
    }
}

// Walking off a high ledge: the fall begins, the speed grows by the gravity of three sub-steps a tick, and the
// landing returns to the run state and costs (landing speed - 1700) / 40 health.
TEST(MoveOnFoot, FallFromALedgeLandsAndHurts)
{
    auto b = tworooms(0, -262144, -131072, -262144);
    b.setstart(2048, 2048, -131072 - EYE, 0, 0);
    const auto trace = run(b, "60 1000 0 0 0\n", 120);
    ASSERT_EQ(trace.size(), 120u);
    int fallstart = -1, landed = -1;
    for (size_t i = 1; i < trace.size(); i++) {
        if (fallstart < 0 && trace[i].state == "DoPlayerFall") fallstart = (int)i;
        if (fallstart >= 0 && landed < 0 && trace[i].state == "DoPlayerRun") landed = (int)i;
    }
    ASSERT_GT(fallstart, 0);
    ASSERT_GT(landed, fallstart);
    // Each falling tick adds three sub-steps of gravity (24).
    for (int i = fallstart + 1; i < landed; i++) EXPECT_EQ(trace[i].jump - trace[i - 1].jump, 72) << trace[i].tic;
    const Tic &land = trace[landed];
    EXPECT_GT(land.jump, 1700);
    EXPECT_LT(land.jump, 4000);
    EXPECT_EQ(land.health, 100 - (land.jump - 1700) / 40);
    EXPECT_LT(land.health, 100);
    EXPECT_EQ(land.sect, 1);
    EXPECT_EQ(trace[landed - 1].health, 100);
    // The view dips on landing and recovers to the standing height.
    EXPECT_GT(land.z, -EYE);
    EXPECT_NEAR(trace.back().z, -EYE, 8);
    EXPECT_EQ(trace.back().health, land.health);
}

// Crouching lets the player under a 64-pixel ceiling; released there it keeps crawling until there is room.
TEST(MoveOnFoot, CrawlUnderALowCeilingUntilThereIsRoom)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -65536);
    b.addrect(4096, 0, 6144, 4096, 0, -16384);
    b.addrect(6144, 0, 10240, 4096, 0, -65536);
    b.joinportals();
    b.setstart(3000, 2048, -EYE, 0, 0);
    // Standing, the low room cannot be entered.
    const auto standing = run(b, "40 600 0 0 0\n", 40);
    ASSERT_EQ(standing.size(), 40u);
    EXPECT_EQ(standing.back().sect, 0);
    EXPECT_EQ(standing.back().state, "DoPlayerRun");

    // Crouch into it, release inside, walk on through it.
    const auto trace = run(b, "45 1000 0 0 0 CRAWL\n80 400 0 0 0\n", 125);
    ASSERT_EQ(trace.size(), 125u);
    bool crawledin = false, releasedcrawling = false;
    for (const Tic &t : trace) {
        if (t.sect == 1 && t.state == "DoPlayerCrawl") crawledin = true;
        if (t.tic >= 45 && t.sect == 1) {
            EXPECT_EQ(t.state, "DoPlayerCrawl") << t.tic;
            EXPECT_TRUE(t.flags & P_CRAWLING) << t.tic;
            releasedcrawling = true;
        }
    }
    EXPECT_TRUE(crawledin);
    EXPECT_TRUE(releasedcrawling);
    const Tic &end = trace.back();
    EXPECT_EQ(end.sect, 2);
    EXPECT_EQ(end.state, "DoPlayerRun");
    EXPECT_FALSE(end.flags & P_CRAWLING);
    EXPECT_NEAR(end.z, -EYE, 8);
    // While crawling in the open room, the eye is at the crawl height.
    EXPECT_EQ(trace[20].state, "DoPlayerCrawl");
    EXPECT_NEAR(trace[20].z, -CRAWL_EYE, 64);
}

// A held jump keeps its start speed for 12 sub-steps (4 ticks) more than a tapped one: 12 x 650 higher.
TEST(MoveOnFoot, HeldJumpRisesHigherThanATap)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -131072);
    b.setstart(2048, 2048, -EYE, 0, 0);
    int apex[2];
    for (int held = 0; held < 2; held++) {
        const auto trace = run(b, held ? "5 0 0 0 0\n30 0 0 0 0 JUMP\n" : "5 0 0 0 0\n1 0 0 0 0 JUMP\n", 80);
        ASSERT_EQ(trace.size(), 80u);
        apex[held] = 0;
        for (const Tic &t : trace) apex[held] = std::min(apex[held], t.z);
        EXPECT_TRUE(visited(trace, "DoPlayerJump"));
        EXPECT_TRUE(visited(trace, "DoPlayerFall"));
        EXPECT_EQ(trace.back().state, "DoPlayerRun");
        EXPECT_EQ(trace.back().health, 100);  // a jump on the flat does not hurt
        // The held key jumps once: the player is back on the floor and stays there.
        EXPECT_NEAR(trace.back().z, -EYE, 8);
    }
    EXPECT_LT(apex[0], -EYE - 8000);
    EXPECT_EQ(apex[0] - apex[1], 12 * 650);
}

// A ledge of 48 pixels is not walked onto but is reached by a jump.
TEST(MoveOnFoot, LedgeReachedOnlyByJumping)
{
    const auto b = tworooms(-12288, -131072, 0, -131072);
    const auto walked = run(b, "60 600 0 0 0\n", 60);
    ASSERT_EQ(walked.size(), 60u);
    EXPECT_EQ(walked.back().sect, 0);
    const auto jumped = run(b, "50 600 0 0 0\n30 600 0 0 0 JUMP\n30 600 0 0 0\n", 110);
    ASSERT_EQ(jumped.size(), 110u);
    EXPECT_EQ(jumped.back().sect, 1);
    EXPECT_EQ(jumped.back().state, "DoPlayerRun");
    EXPECT_NEAR(jumped.back().z, -12288 - EYE, 8);
}

// A ladder wall with its marker is climbed to the top, where the player hops onto the ledge.
TEST(MoveOnFoot, LadderClimbedToTheHopAtTheTop)
{
    auto b = tworooms(-32768, -131072, 0, -131072);
    b.wall(b.findwall(0, 4096, 0)).lotag = 305;
    // The marker stands at the ladder and faces away from it.
    fixtures::MapSprite &m = b.addsprite(0, 4096 - 16, 2048, 0, 0, 53);
    m.ang = 1024;
    m.cstat = 0;
    const auto trace = run(b, "160 600 0 0 0\n", 160);
    ASSERT_EQ(trace.size(), 160u);
    std::vector<std::string> order;
    for (const Tic &t : trace)
        if (order.empty() || order.back() != t.state) order.push_back(t.state);
    const std::vector<std::string> expected = {"DoPlayerRun", "DoPlayerClimb", "DoPlayerForceJump", "DoPlayerFall",
                                               "DoPlayerRun"};
    EXPECT_EQ(order, expected);
    int top = -1;
    for (size_t i = 0; i < trace.size(); i++)
        if (trace[i].state == "DoPlayerForceJump") {
            top = (int)i;
            break;
        }
    ASSERT_GT(top, 0);
    // The hop starts at 1100 upward; the next tick's three sub-steps of gravity slow it.
    EXPECT_EQ(trace[top].jump, -1100);
    EXPECT_EQ(trace[top + 1].jump, -1100 + 3 * 24);
    // On the ladder the player stands on its line, 500 in front of the marker, and rises over the ledge's floor.
    EXPECT_EQ(trace[top].x, 4096 - 16 - 500);
    EXPECT_LT(trace[top].z, -32768 - 1536);
    for (int i = 1; i < top; i++)
        if (trace[i - 1].state == "DoPlayerClimb") { EXPECT_LT(trace[i].z, trace[i - 1].z) << trace[i].tic; }
    EXPECT_EQ(trace.back().sect, 1);
    EXPECT_NEAR(trace.back().z, -32768 - EYE, 8);
}

// The sample hall: along the hall, up the first step, crouching under the second step's low ceiling and on into
// the tall room beyond, where the player stands again once the crouch is released.
TEST(MoveOnFoot, SamplePortalsMapWalkedAndCrawled)
{
    const auto trace = runmap(nullptr, "portals.map", "90 0 -800 0 0\n60 0 -800 0 0 CRAWL\n30 0 -800 0 0\n", 180);
    ASSERT_EQ(trace.size(), 180u);
    // Standing, the second step's ceiling stops the player on the first step, its radius short of the opening.
    EXPECT_EQ(trace[89].state, "DoPlayerRun");
    EXPECT_EQ(trace[89].sect, 1);
    EXPECT_GE(trace[89].y, -1024 + 256 - 1);
    EXPECT_NEAR(trace[89].z, -512 - EYE, 64);
    bool crawledunder = false;
    for (const Tic &t : trace)
        if (t.sect == 2 && t.state == "DoPlayerCrawl") crawledunder = true;
    EXPECT_TRUE(crawledunder);
    EXPECT_EQ(trace.back().sect, 4);
    EXPECT_EQ(trace.back().state, "DoPlayerRun");
    EXPECT_NEAR(trace.back().z, -1024 - EYE, 64);
}

}  // namespace
