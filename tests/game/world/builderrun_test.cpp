// Levels written with the level builder, run end to end: a player standing on a train is carried along its
// track, and a player who takes a tank's controls drives it away; the game's set-up and level check accept both.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"
#include "levelbuilder.h"
#include "sampledata.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace fixtures;

const Look Plain{TILE_ASHLAR, TILE_FLAGSTONES, TILE_COFFERS, 0};

struct TraceLine {
    int tic;
    int32_t x, y;
    std::string state;
};

std::vector<TraceLine> readtrace(const std::string &path)
{
    const std::vector<uint8_t> bytes = readfile(path);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::vector<TraceLine> v;
    std::string line;
    while (std::getline(in, line)) {
        TraceLine t{};
        char state[64] = {};
        int player, z;
        if (std::sscanf(line.c_str(), "tic %d player %d pos %d %d %d ang %*d horiz %*d sect %*d state %63s", &t.tic,
                        &player, &t.x, &t.y, &z, state) == 6 &&
            player == 0) {
            t.state = state;
            v.push_back(t);
        }
    }
    return v;
}

// Runs the map with the script, checks the run ended cleanly with no set-up complaint, and gives the trace.
std::vector<TraceLine> run(const LevelPlan &p, const std::string &script, int tics)
{
    TempDir home;
    EXPECT_TRUE(p.map.write(home.file("built.map"), 7));
    EXPECT_TRUE(writefile(home.file("script.txt"), std::vector<uint8_t>(script.begin(), script.end())));
    const gamerun::result r = gamerun::rungame(home, "-map built.map -endtics" + std::to_string(tics) + " -script" +
                                                         home.file("script.txt") + " -trace" + home.file("trace.txt"));
    EXPECT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after " + std::to_string(tics) + " game tics."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("WARNING"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cannot be driven"), std::string::npos) << r.out;
    return readtrace(home.file("trace.txt"));
}

TEST(BuilderRun, APlayerOnATrainIsCarriedAlongItsTrack)
{
    LevelBuilder L;
    L.room("hall", {0, 0, 12288, 8192}, 0, -16384, Plain);
    L.train({1024, 1536, 3072, 2560}, -512, Plain,
            {{2048, 2048}, {4096, 2048}, {6144, 2048}, {8192, 2048}, {10240, 2048}}, 6);
    L.start(2048, 2048, 0);
    const std::vector<TraceLine> t = run(L.finish("built.map"), "300 0 0 0 0\n", 300);
    ASSERT_GT(t.size(), 250u);
    // Standing still, the player goes east with the car.
    EXPECT_EQ(t.front().x, 2048);
    EXPECT_GT(t[250].x, 2048 + 2000);
    EXPECT_NEAR(t[250].y, 2048, 64);
}

TEST(BuilderRun, APlayerTakesATanksControlsAndDrivesIt)
{
    LevelBuilder L;
    L.room("yard", {0, 0, 8192, 12288}, 0, -32768, Plain);
    L.tank({3776, 8192, 4416, 9216}, Side::North);
    L.start(4096, 8704, 1536);
    // The use key on the deck, then the forward key held.
    const std::string script = "10 0 0 0 0\n3 0 0 0 0 OPERATE\n10 0 0 0 0\n200 3000 0 0 0\n";
    const std::vector<TraceLine> t = run(L.finish("built.map"), script, 240);
    ASSERT_GT(t.size(), 230u);
    bool driving = false;
    for (const TraceLine &l : t) driving = driving || l.state == "DoPlayerOperateTank";
    EXPECT_TRUE(driving);
    EXPECT_EQ(t.back().state, "DoPlayerOperateTank");
    // The driver goes where the tank takes him, far across the yard.
    EXPECT_GT(std::abs(t.back().x - 4096) + std::abs(t.back().y - 8704), 2000);
}

TEST(BuilderRun, ARoomOverARoomLoadsAndRuns)
{
    LevelBuilder L;
    const int hall = L.room("hall", {0, 0, 4096, 4096}, 0, -8192, Plain);
    L.over(hall, "balcony", -24576, Plain);
    L.room("alcove", {-1024, 1024, 0, 3072}, -8192, -24576, Plain);
    L.room("corridor", {4096, 1024, 6144, 3072}, 0, -8192, Plain);
    L.start(5120, 2048, 1024);
    // Into the hall under the balcony and on.
    const std::vector<TraceLine> t = run(L.finish("built.map"), "60 -3000 0 0 0\n60 0 0 0 0\n", 150);
    ASSERT_GT(t.size(), 100u);
    EXPECT_LT(t.back().x, 4096);
}

}  // namespace
