// A game with a bot in a whole run: the bot follows the player across a sample map and fires, and two runs from
// the same scripted input write the same trace.
#include <gtest/gtest.h>

#include "bytes.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readtext(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct GameRun {
    int status = -1;
    std::string out, trace;
};

GameRun play(const fixtures::TempDir &home, const std::string &script, const std::string &options,
             const std::string &name)
{
    const std::string trace = home.file(name);
    const std::string cmd =
        "cd " + home.path() + " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
        " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " + KSV_BINARY_DIR "/zvkestrava " +
        options + " -script" + script + " -trace" + trace + " 2>&1 </dev/null";
    GameRun r;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    r.trace = readtext(trace);
    return r;
}

struct Tic {
    int tic = -1, player = -1, x = 0, y = 0;
    unsigned bits = 0;
};

std::vector<Tic> parse(const std::string &trace)
{
    std::vector<Tic> tics;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        Tic t;
        const size_t b = line.rfind(" bits ");
        if (std::sscanf(line.c_str(), "tic %d player %d pos %d %d", &t.tic, &t.player, &t.x, &t.y) != 4 ||
            b == std::string::npos || std::sscanf(line.c_str() + b, " bits %x", &t.bits) != 1)
            ADD_FAILURE() << "unreadable trace line: " << line;
        tics.push_back(t);
    }
    return tics;
}

constexpr unsigned SHOOT = 1u << 17;

TEST(BotsRun, TheBotFollowsAndFiresAndTheRunRepeats)
{
    fixtures::TempDir home;
    const std::string script = home.file("walk.txt");
    {
        // Stand, then walk north (-y) across the hall and stand again.
        std::ofstream f(script);
        f << "40 0 0 0 0\n"
             "30 0 -2000 0 0\n"
             "170 0 0 0 0\n";
    }
    // God mode (-cheat) keeps the player alive under the bot's fire for the whole run, so that it can be followed.
    const std::string options = "-map flat.map -endtics240 -bots1 -cheat";
    const GameRun a = play(home, script, options, "a.txt");
    ASSERT_TRUE(WIFEXITED(a.status) && WEXITSTATUS(a.status) == 0) << a.out;
    EXPECT_NE(a.out.find("1 computer player join the game."), std::string::npos) << a.out;
    const GameRun b = play(home, script, options, "b.txt");
    ASSERT_TRUE(WIFEXITED(b.status) && WEXITSTATUS(b.status) == 0) << b.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs from the same input differ";

    const std::vector<Tic> tics = parse(a.trace);
    ASSERT_EQ(tics.size(), 480u) << "a line per tic for the player and the bot";
    std::vector<Tic> me, bot;
    for (const Tic &t : tics) (t.player == 0 ? me : bot).push_back(t);
    ASSERT_EQ(me.size(), 240u);
    ASSERT_EQ(bot.size(), 240u);

    auto apart = [&](size_t i) { return std::hypot(double(me[i].x - bot[i].x), double(me[i].y - bot[i].y)); };
    // The player walked away north; the bot was left behind, and then caught up.
    EXPECT_LT(me[100].y, me[30].y - 2000) << "the player walked north";
    size_t far = 0;
    for (size_t i = 40; i < 120; i++)
        if (apart(i) > apart(far)) far = i;
    EXPECT_GT(apart(far), 1500) << "the bot was left behind for a while";
    // Then it followed: over the last hundred tics it stays much nearer (it strafes around the player, so the
    // distance comes and goes), and well north of where it started.
    double near = 0, north = 0;
    for (size_t i = 140; i < 240; i++) {
        near += apart(i) / 100;
        north += bot[i].y / 100.0;
    }
    EXPECT_LT(near, apart(far) / 2) << "it closed in";
    EXPECT_LT(north, bot[30].y - 1500) << "it walked north after the player";

    // It fires at the player it sees: at the default skill on most of the ticks it acts on.
    int shots = 0;
    for (const Tic &t : bot) shots += (t.bits & SHOOT) != 0;
    EXPECT_GT(shots, 60);
    for (const Tic &t : me) EXPECT_FALSE(t.bits & SHOOT) << "the player's own record is the script's, tic " << t.tic;
}

// The demo of a bot game holds every player's records; playing it runs the bots again for their facing, and the
// playback's world matches the recording's tic for tic.
TEST(BotsRun, ABotGamesDemoReplays)
{
    fixtures::TempDir home;
    const std::string script = home.file("walk.txt");
    {
        std::ofstream f(script);
        f << "40 0 0 0 0\n"
             "30 0 -2000 0 0\n"
             "30 0 0 20 0 SHOOT\n"
             "100 0 0 0 0\n";
    }
    const GameRun rec = play(home, script, "-map flat.map -endtics200 -bots2 -drbots.dmo -demosyncrecord", "rec.txt");
    ASSERT_TRUE(WIFEXITED(rec.status) && WEXITSTATUS(rec.status) == 0) << rec.out;
    ASSERT_NE(rec.out.find("Demo bots.dmo recorded: 200 tics."), std::string::npos) << rec.out;

    const std::string trace = home.file("play.txt");
    const std::string cmd =
        "cd " + home.path() + " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
        " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " +
        KSV_BINARY_DIR "/zvkestrava -dpbots.dmo -demosynctest -fastdemo -trace" + trace + " 2>&1 </dev/null";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("Demo bots.dmo played: 200 tics."), std::string::npos) << out;
    EXPECT_EQ(readtext(trace), rec.trace) << "the playback went its own way";
    EXPECT_EQ(parse(rec.trace).size(), 600u) << "three players a tic";
}

// A map with a single start and four players: each player and bot stands apart from the others on the first tic,
// on open floor, and the player standing still is alive a second later (sharing one start killed the player at once).
TEST(BotsRun, PlayersOnAMapWithTooFewStartsAreSpreadApart)
{
    for (const char *map : {"portals.map", "flat.map"}) {
        SCOPED_TRACE(map);
        fixtures::TempDir home;
        const std::string script = home.file("stand.txt");
        {
            std::ofstream f(script);
            f << "40 0 0 0 0\n";
        }
        const GameRun r = play(home, script, std::string("-map ") + map + " -endtics40 -bots3", "t.txt");
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.out;
        const std::vector<Tic> tics = parse(r.trace);
        ASSERT_EQ(tics.size(), 160u) << "four players a tic";
        for (size_t i = 0; i < 4; i++)
            for (size_t j = i + 1; j < 4; j++)
                EXPECT_GE(std::hypot(double(tics[i].x - tics[j].x), double(tics[i].y - tics[j].y)), 1000.0)
                    << "players " << tics[i].player << " and " << tics[j].player << " start together";
        std::istringstream in(r.trace);
        std::string line, last;
        while (std::getline(in, line))
            if (line.find(" player 0 ") != std::string::npos) last = line;
        const size_t h = last.find(" health ");
        ASSERT_NE(h, std::string::npos) << last;
        EXPECT_GT(std::atoi(last.c_str() + h + 8), 0) << last;
    }
}

// One player's line of the trace, with what a fight needs.
struct FightTic {
    int tic = -1, player = -1, x = 0, y = 0, sect = -1, health = 0;
    unsigned flags = 0, bits = 0;
};

std::vector<FightTic> parsefight(const std::string &trace)
{
    std::vector<FightTic> tics;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        FightTic t;
        int z;
        const size_t sc = line.find(" sect "), fl = line.find(" flags "), b = line.rfind(" bits ");
        if (std::sscanf(line.c_str(), "tic %d player %d pos %d %d %d", &t.tic, &t.player, &t.x, &t.y, &z) != 5 ||
            sc == std::string::npos || fl == std::string::npos || b == std::string::npos ||
            std::sscanf(line.c_str() + sc, " sect %d", &t.sect) != 1 ||
            std::sscanf(line.c_str() + fl, " flags %x health %d", &t.flags, &t.health) != 2 ||
            std::sscanf(line.c_str() + b, " bits %x", &t.bits) != 1) {
            ADD_FAILURE() << "unreadable trace line: " << line;
            continue;
        }
        tics.push_back(t);
    }
    return tics;
}

constexpr unsigned DEAD = 0x2;

// Each arena fought over by seven bots and the player for 3000 tics (75 seconds), the player standing at its start
// and pressing the respawn key whenever it is dead. What a player expects of it: everybody starts in a place of
// their own, nobody is killed in the first moment of the game or in the first moment after coming back (unless it
// fired), everybody stays inside the map, the bots fight, and the game runs to its end.
TEST(BotsRun, SevenBotsFightOverEachArenaAsAPlayerExpects)
{
    constexpr int TICS = 3000, PLAYERS = 8;
    for (int level = 23; level <= 28; level++) {
        SCOPED_TRACE("level " + std::to_string(level));
        fixtures::TempDir home;
        const std::string script = home.file("stand.txt");
        {
            std::ofstream f(script);
            f << TICS << " 0 0 0 0 SPACE_BAR\n";
        }
        const GameRun r = play(home, script,
                               "-level" + std::to_string(level) + " -bots7 -endtics" + std::to_string(TICS), "t.txt");
        ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.out;
        EXPECT_NE(r.out.find("7 computer players join the game."), std::string::npos) << r.out;
        const std::vector<FightTic> all = parsefight(r.trace);
        ASSERT_EQ(all.size(), (size_t)(TICS * PLAYERS));
        std::vector<std::vector<FightTic>> by(PLAYERS);
        for (const FightTic &t : all) {
            ASSERT_TRUE(t.player >= 0 && t.player < PLAYERS) << t.player;
            by[(size_t)t.player].push_back(t);
        }

        // Eight starts of their own, apart, and everybody in full health there.
        for (int i = 0; i < PLAYERS; i++) EXPECT_EQ(by[(size_t)i][0].health, 100) << "player " << i;
        for (int i = 0; i < PLAYERS; i++)
            for (int j = i + 1; j < PLAYERS; j++)
                EXPECT_GE(std::hypot(double(by[i][0].x - by[j][0].x), double(by[i][0].y - by[j][0].y)), 1024.0)
                    << "players " << i << " and " << j << " start together";

        int deaths = 0, killed = 0, shooters = 0;
        for (int p = 0; p < PLAYERS; p++) {
            const std::vector<FightTic> &me = by[(size_t)p];
            ASSERT_EQ(me.size(), (size_t)TICS);
            int mydeaths = 0, shots = 0;
            for (size_t i = 0; i < me.size(); i++) {
                const FightTic &t = me[i];
                // Inside the map, in a sector, every tic.
                EXPECT_GE(t.sect, 0) << "player " << p << " tic " << t.tic;
                EXPECT_TRUE(t.x >= 0 && t.x <= 24 * 1024 && t.y >= 0 && t.y <= 24 * 1024)
                    << "player " << p << " tic " << t.tic << " at " << t.x << " " << t.y;
                shots += !(t.flags & DEAD) && (t.bits & SHOOT);
                if (i == 0 || !(t.flags & DEAD) || (me[i - 1].flags & DEAD)) continue;
                mydeaths++;
                EXPECT_GE(t.tic, 20) << "player " << p << " killed at once at the start of the game";
            }
            // Back on a start: full health, away from the living, and unhurt until it fires or two seconds pass.
            for (size_t i = 1; i < me.size(); i++) {
                if (!(me[i - 1].flags & DEAD) || (me[i].flags & DEAD)) continue;
                EXPECT_EQ(me[i].health, 100) << "player " << p << " tic " << me[i].tic;
                // The game keeps 1000 units between eyes, heights counted at a sixteenth (a jumping player may stand
                // a little nearer on the map), measured where the others stood when the start was chosen.
                for (int q = 0; q < PLAYERS; q++) {
                    const FightTic &o = by[(size_t)q][i - 1];
                    if (q == p || (o.flags & DEAD)) continue;
                    EXPECT_GE(std::hypot(double(o.x - me[i].x), double(o.y - me[i].y)), 768.0)
                        << "player " << p << " came back beside player " << q << " at tic " << me[i].tic;
                }
                // (A tick on which it fires ends the shield at once, and what hits it later in that tick hurts.)
                for (size_t k = i + 1; k < me.size() && k < i + 79 && !(me[k].bits & SHOOT); k++)
                    if (me[k].health != 100) {
                        ADD_FAILURE() << "player " << p << " hurt " << k - i << " tics after coming back at tic "
                                      << me[i].tic;
                        break;
                    }
            }
            deaths += mydeaths;
            killed += mydeaths > 0;
            if (p > 0) shooters += shots > 100;
        }
        // The bots fight: every bot fires, and the deaths are many and shared among the players.
        EXPECT_EQ(shooters, PLAYERS - 1);
        EXPECT_GE(deaths, 30);
        EXPECT_GE(killed, PLAYERS / 2);
    }
}

}  // namespace
