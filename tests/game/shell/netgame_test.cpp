// Network games end to end: two to four game processes on loopback, each driven by generated input, stay in step.
#include <gtest/gtest.h>

#include "bytes.h"
#include "mapbuilder.h"
#include "netpeer.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int RUNSECONDS = 240;  // a game process still running then has hung

std::string readtext(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Two rooms joined by a wide opening, the second a step higher, with the start in the first.
fixtures::MapBuilder arena(int32_t startx)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 8192, 8192, 0, -65536);
    b.addrect(8192, 0, 16384, 8192, -1024, -65536);
    b.joinportals();
    b.setstart(startx, 4096, -14848, 0, 0);
    return b;
}

// One game process: its own home folder (settings without the start-up window), output and trace files.
struct Game {
    std::unique_ptr<fixtures::TempDir> home = std::make_unique<fixtures::TempDir>();
    pid_t pid = -1;
    int status = -1;
    std::string out() const { return readtext(home->file("out.txt")); }
    std::string trace() const { return readtext(home->file("trace.txt")); }
};

void makehome(const Game &g, const std::string &options = "")
{
    const std::string data = g.home->path() + "/data", user = data + "/zvkestrava";
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(user.c_str(), 0700), 0);
    const std::string cfg = "[Setup]\nForceSetup = 0\n" + (options.empty() ? "" : "[Options]\n" + options);
    ASSERT_TRUE(fixtures::writefile(user + "/ksv.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));
}

// A display given (":N") runs the game in a real X window on it; otherwise headless.
void start(Game &g, const std::string &map, const std::vector<std::string> &gameargs,
           const std::vector<std::string> &netargs, const std::string &options = "",
           const std::string &display = "")
{
    makehome(g, options);
    std::vector<std::string> args{KSV_BINARY_DIR "/zvkestrava", "-trace" + g.home->file("trace.txt")};
    if (!map.empty()) args.insert(args.begin() + 1, {"-map", map});
    args.insert(args.end(), gameargs.begin(), gameargs.end());
    args.push_back("-net");
    args.insert(args.end(), netargs.begin(), netargs.end());
    const std::string outfile = g.home->file("out.txt"), home = g.home->path();

    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int fd = open(outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (fd < 0 || in < 0 || chdir(home.c_str()) != 0) _exit(120);
        dup2(fd, 1);
        dup2(fd, 2);
        dup2(in, 0);
        if (display.empty()) {
            unsetenv("DISPLAY");
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        } else {
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("KSVGRP", KSV_BINARY_DIR "/ksv.grp", 1);
        std::vector<char *> argv;
        for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(121);
    }
    g.pid = pid;
}

// Waits for every game (killing what is still running at the deadline).
void finish(std::vector<Game> &games)
{
    const uint64_t deadline = nettest::nowms() + RUNSECONDS * 1000ull;
    for (Game &g : games) {
        if (g.pid <= 0) continue;
        int status = 0;
        pid_t w;
        while ((w = waitpid(g.pid, &status, WNOHANG)) == 0 && nettest::nowms() < deadline) usleep(20000);
        if (w == 0) {
            kill(g.pid, SIGKILL);
            waitpid(g.pid, &status, 0);
            ADD_FAILURE() << "game process " << g.pid << " hung";
        }
        g.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
}

std::string tail(const Game &g)
{
    const std::string out = g.out();
    return out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

// The closing line: tics simulated, sync slots compared, whether a mismatch was seen.
struct Summary {
    int tics = -1, compared = -1;
    bool mismatch = true;
};
Summary summary(const std::string &out)
{
    Summary s;
    const size_t at = out.find("Game end: ");
    if (at == std::string::npos) return s;
    char what[32] = {};
    if (std::sscanf(out.c_str() + at, "Game end: %d tics simulated, %d sync slots compared, %31[a-z ]", &s.tics,
                    &s.compared, what) == 3)
        s.mismatch = std::strncmp(what, "no sync", 7) != 0;
    return s;
}

// The net arguments of player `me` of a peer-to-peer game whose players listen on ports (the address of player
// p may be replaced, for a proxy in between).
std::vector<std::string> netargs(int me, const std::vector<uint16_t> &ports, const std::vector<uint16_t> &via = {})
{
    std::vector<std::string> a{nettest::portarg(ports[(size_t)me])};
    for (int p = 0; p < (int)ports.size(); p++)
        a.push_back(p == me ? "-n1" : nettest::loopaddr(via.empty() ? ports[(size_t)p] : via[(size_t)p]));
    return a;
}

std::vector<std::string> gameargs(int seed, int tics)
{
    return {"-randinput" + std::to_string(seed), "-endtics" + std::to_string(tics), "-allsync", "-syncfail", "-nodemo"};
}

// Every game ended normally after the same tics, compared (nearly) every tic, saw no mismatch, and all traces
// (every player's position, angle, state and health each tic) are the same on every machine.
void expectinstep(const std::vector<Game> &games, int tics)
{
    for (const Game &g : games) {
        const std::string out = g.out();
        const Summary s = summary(out);
        EXPECT_EQ(g.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        EXPECT_EQ(s.tics, tics);
        EXPECT_FALSE(s.mismatch);
        // The last few slots may still be on their way when a machine stops.
        EXPECT_GT(s.compared, tics - 120);
        EXPECT_EQ(out.find("refused packet"), std::string::npos);
    }
    const std::string first = games[0].trace();
    EXPECT_FALSE(first.empty());
    for (size_t i = 1; i < games.size(); i++)
        EXPECT_TRUE(games[i].trace() == first) << "player " << i << "'s world differs";
    // The generated input really moved the players: positions differ between the first and the last tic.
    std::istringstream in(first);
    std::string line, firstline, lastline;
    while (std::getline(in, line))
        if (line.find(" player 1 ") != std::string::npos) {
            if (firstline.empty()) firstline = line;
            lastline = line;
        }
    auto pos = [](const std::string &l) { return l.substr(l.find(" pos "), l.find(" ang ") - l.find(" pos ")); };
    ASSERT_FALSE(firstline.empty());
    EXPECT_NE(pos(firstline), pos(lastline));
}

void direct(int n, int tics)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    const std::vector<uint16_t> ports = nettest::freeports(n);
    std::vector<Game> games((size_t)n);
    for (int i = 0; i < n; i++) start(games[(size_t)i], map, gameargs(100 + i, tics), netargs(i, ports));
    finish(games);
    expectinstep(games, tics);
}

TEST(NetGame, TwoPlayersStayInStep) { direct(2, 3000); }

TEST(NetGame, ThreePlayersStayInStep) { direct(3, 2500); }

TEST(NetGame, FourPlayersStayInStep) { direct(4, 2500); }

// Player 0 and 1 through the lossy, reordering proxy: the transport absorbs losses and reordering, and the
// simulation stays in step.
TEST(NetGame, TwoPlayersThroughALossyProxyStayInStep)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    const std::vector<uint16_t> ports = nettest::freeports(4);
    const std::vector<uint16_t> players{ports[0], ports[1]};
    const uint16_t toone = ports[2], tozero = ports[3];

    int quit[2], stats[2];
    ASSERT_EQ(pipe(quit), 0);
    ASSERT_EQ(pipe(stats), 0);
    std::fflush(nullptr);
    const pid_t proxy = fork();
    ASSERT_GE(proxy, 0);
    if (proxy == 0) {
        close(quit[1]);
        nettest::runproxy(toone, tozero, players[0], players[1], stats[1], quit[0], RUNSECONDS);
    }
    close(quit[0]);
    close(stats[1]);

    const int tics = 2500;
    std::vector<Game> games(2);
    start(games[0], map, gameargs(7, tics), netargs(0, players, {0, toone}));
    start(games[1], map, gameargs(8, tics), netargs(1, players, {tozero, 0}));
    finish(games);
    close(quit[1]);
    long st[4] = {0, 0, 0, 0};
    EXPECT_EQ(read(stats[0], st, sizeof(st)), (ssize_t)sizeof(st));
    int status = 0;
    waitpid(proxy, &status, 0);
    close(stats[0]);

    expectinstep(games, tics);
    // The proxy really lost and reordered datagrams.
    EXPECT_GT(st[1], 50) << "dropped";
    EXPECT_GT(st[3], 10) << "overtaken";
}

// One machine loaded a map of the same name whose start lies elsewhere: the sync check reports the players'
// positions, every machine logs the first mismatch, and each ends with the failure status of -syncfail.
TEST(NetGame, AMachineWithAnotherStartReportsTheMismatch)
{
    fixtures::TempDir maps;
    ASSERT_EQ(mkdir(maps.file("a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(maps.file("b").c_str(), 0700), 0);
    const std::string map = maps.file("a/arena.map"), other = maps.file("b/arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    ASSERT_TRUE(arena(2560).write(other, 7));
    const std::vector<uint16_t> ports = nettest::freeports(2);
    const int tics = 400;
    std::vector<Game> games(2);
    start(games[0], map, gameargs(1, tics), netargs(0, ports));
    start(games[1], other, gameargs(2, tics), netargs(1, ports));
    finish(games);
    for (const Game &g : games) {
        const std::string out = g.out();
        EXPECT_EQ(g.status, 2) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        EXPECT_TRUE(summary(out).mismatch);
        const size_t at = out.find("Sync mismatch: ");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(out.compare(at, 36, "Sync mismatch: PlayerSync differs at"), 0) << out.substr(at, 80);
    }
}

// Settings that steer the simulation must agree: the game does not start on any machine, and the message names what
// differs (the option, the level, the map, the skill, or the first differing weapon and field of the damage table).
TEST(NetGame, DifferentSettingsStopTheStartEverywhere)
{
    fixtures::TempDir maps;
    ASSERT_EQ(mkdir(maps.file("a").c_str(), 0700), 0);
    const std::string map = maps.file("arena.map"), other = maps.file("a/other.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    ASSERT_TRUE(arena(2048).write(other, 7));
    struct Case {
        const char *what;
        std::string map0, map1;                 // empty: the level options choose
        std::vector<std::string> more0, more1;  // each machine's own options
        std::string custom1;                    // the second machine's custom game script
        std::string says;
    };
    const std::vector<Case> cases = {
        {"packet duplication", map, map, {}, {"-f2"}, "", "packet duplication (-f2/-f4/-f8)"},
        {"level", "", "", {"-level2"}, {"-level3"}, "", "has level"},
        {"skill", map, map, {"-s2"}, {"-s3"}, "", "has skill"},
        {"map", map, other, {}, {}, "", "has map"},
        {"damage table",
         map,
         map,
         {},
         {},
         "weapon WPN_UZI { maxdamage 99 }\n",
         "WPN_UZI (UZI Submachine Gun) field damage_hi"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint16_t> ports = nettest::freeports(2);
        std::vector<Game> games(2);
        for (int i = 0; i < 2; i++) {
            Game &g = games[(size_t)i];
            std::vector<std::string> a = gameargs(1 + i, 200);
            const std::vector<std::string> &more = i ? c.more1 : c.more0;
            a.insert(a.end(), more.begin(), more.end());
            if (i == 1 && !c.custom1.empty()) {
                ASSERT_TRUE(fixtures::writefile(g.home->file("ksvcustom.txt"),
                                                std::vector<uint8_t>(c.custom1.begin(), c.custom1.end())));
            }
            start(g, i ? c.map1 : c.map0, a, netargs(i, ports));
        }
        finish(games);
        for (const Game &g : games) {
            const std::string out = g.out();
            EXPECT_EQ(g.status, 1) << tail(g);
            EXPECT_NE(out.find(c.says), std::string::npos) << tail(g);
            EXPECT_EQ(summary(out).tics, -1) << "no game was played";
        }
    }
}

// The table's own fight levels from the data set: a death-match in the foundry arena and a flag game on the ruins
// with team play, each player in its team's colour (the first red, the second blue, as the flags are: the menu's
// colours 3 and 7).
TEST(NetGame, ADeathMatchOnHeavyMetalStaysInStep)
{
    const std::vector<uint16_t> ports = nettest::freeports(2);
    const int tics = 600;
    std::vector<Game> games(2);
    for (int i = 0; i < 2; i++) start(games[(size_t)i], "tank.map", gameargs(30 + i, tics), netargs(i, ports));
    finish(games);
    expectinstep(games, tics);
    for (const Game &g : games) EXPECT_EQ(g.out().find("WARNING"), std::string::npos) << g.out();
}

TEST(NetGame, AFlagGameOnTheRuinsOfTheRoninStaysInStep)
{
    const std::vector<uint16_t> ports = nettest::freeports(2);
    const int tics = 600;
    std::vector<Game> games(2);
    for (int i = 0; i < 2; i++)
        start(games[(size_t)i], "shotgun.map", gameargs(40 + i, tics), netargs(i, ports),
              "NetTeamPlay = 1\nNetColor = " + std::to_string(i ? 7 : 3) + "\n");
    finish(games);
    expectinstep(games, tics);
    // The flags set up in a network game without a complaint.
    for (const Game &g : games) EXPECT_EQ(g.out().find("WARNING"), std::string::npos) << g.out();
    // The players start at their own forts, far apart: the spread team starts, not the single player's start.
    for (const Game &g : games) {
        std::istringstream in(g.trace());
        std::string line, first0, first1;
        while (std::getline(in, line) && (first0.empty() || first1.empty())) {
            if (first0.empty() && line.find(" player 0 ") != std::string::npos) first0 = line;
            if (first1.empty() && line.find(" player 1 ") != std::string::npos) first1 = line;
        }
        long x0 = 0, x1 = 0;
        ASSERT_EQ(std::sscanf(first0.c_str() + first0.find(" pos ") + 5, "%ld", &x0), 1) << first0;
        ASSERT_EQ(std::sscanf(first1.c_str() + first1.find(" pos ") + 5, "%ld", &x1), 1) << first1;
        EXPECT_LT(x0, 6 * 1024) << first0;
        EXPECT_GT(x1, 18 * 1024) << first1;
    }
}

// The other fight levels of the table: each set up for two players with no complaint and played in step, the
// flag field with team play in the flags' colours.
TEST(NetGame, EachOtherFightLevelStaysInStep)
{
    struct Case {
        const char *map;
        bool teams;
    };
    const Case cases[] = {
        {"$dmwoods.map", false}, {"$dmshrin.map", false}, {"$rush.map", false}, {"$dmdrop.map", true}};
    const int tics = 400;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.map);
        const std::vector<uint16_t> ports = nettest::freeports(2);
        std::vector<Game> games(2);
        for (int i = 0; i < 2; i++)
            start(games[(size_t)i], c.map, gameargs(60 + i, tics), netargs(i, ports),
                  c.teams ? "NetTeamPlay = 1\nNetColor = " + std::to_string(i ? 7 : 3) + "\n" : "");
        finish(games);
        expectinstep(games, tics);
        for (const Game &g : games) EXPECT_EQ(g.out().find("WARNING"), std::string::npos) << g.out();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Players leaving and going silent

// Waits until the game's trace holds at least `bytes` (the game is well under way); false when it ended or hung first.
bool waitfortrace(const Game &g, off_t bytes)
{
    const uint64_t deadline = nettest::nowms() + RUNSECONDS * 1000ull;
    for (int i = 0; i < RUNSECONDS * 200 && nettest::nowms() < deadline; i++) {
        struct stat st;
        if (stat(g.home->file("trace.txt").c_str(), &st) == 0 && st.st_size >= bytes) return true;
        siginfo_t info{};
        if (waitid(P_PID, (id_t)g.pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) return false;
        usleep(5000);
    }
    return false;
}

// The tic of the first log line that starts with `what` and names the player ("... player P (NAME) ... tic T"); -1 none.
int tictold(const std::string &out, const std::string &what, int player)
{
    const std::string head = what + std::to_string(player) + " (";
    const size_t at = out.find(head);
    if (at == std::string::npos) return -1;
    const size_t tic = out.find(" tic ", at);
    const size_t eol = out.find('\n', at);
    if (tic == std::string::npos || tic > eol) return -1;
    return std::atoi(out.c_str() + tic + 5);
}

// The survivors of a game that `gone` left: each played to the end without a mismatch, all took the player out at the
// same tic, and their worlds are the same tic by tic; the one that left played the same world until it went.
void expectsurvivors(const std::vector<Game> &games, int gone, int tics, const std::string &how)
{
    int lefttic = -1;
    std::string first;
    for (int i = 0; i < (int)games.size(); i++) {
        if (i == gone) continue;
        const Game &g = games[(size_t)i];
        const std::string out = g.out();
        const Summary s = summary(out);
        EXPECT_EQ(g.status, 0) << how << " player " << i << ": " << tail(g);
        EXPECT_EQ(s.tics, tics) << how << " player " << i;
        EXPECT_FALSE(s.mismatch) << how << " player " << i;
        EXPECT_EQ(out.find("refused packet"), std::string::npos) << how << " player " << i;
        const int t = tictold(out, "net: player ", gone);
        EXPECT_GT(t, 0) << how << " player " << i << " never showed the player as gone: " << tail(g);
        if (lefttic < 0) lefttic = t;
        EXPECT_EQ(t, lefttic) << how << " player " << i << " took the player out at another tic";
        if (first.empty()) first = g.trace();
        else EXPECT_TRUE(g.trace() == first) << how << " player " << i << "'s world differs";
    }
    ASSERT_FALSE(first.empty());
    // After the leave, the player is no longer in the world's player list.
    const std::string after = "tic " + std::to_string(lefttic + 2) + " player " + std::to_string(gone) + " ";
    EXPECT_EQ(first.find(after), std::string::npos) << how;
}

// Any player (first, a middle one, last) closes its game (SIGTERM or SIGINT, which the window's close button also
// becomes) in the middle of the play: the leave goes out as a tic of input and the others go on in step.
TEST(NetGame, APlayerLeavingFromAnyPlaceLeavesTheOthersInStep)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    struct Case {
        int players, leaver, sig;
    };
    const Case cases[] = {{2, 0, SIGTERM}, {2, 1, SIGINT},  {3, 0, SIGINT}, {3, 1, SIGTERM},
                          {3, 2, SIGINT},  {4, 0, SIGTERM}, {4, 2, SIGINT}, {4, 3, SIGTERM}};
    const int tics = 6000;
    for (const Case &c : cases) {
        const std::string how = std::to_string(c.players) + " players, player " + std::to_string(c.leaver) + " leaves";
        SCOPED_TRACE(how);
        const std::vector<uint16_t> ports = nettest::freeports(c.players);
        std::vector<Game> games((size_t)c.players);
        for (int i = 0; i < c.players; i++) start(games[(size_t)i], map, gameargs(300 + i, tics), netargs(i, ports));
        Game &leaver = games[(size_t)c.leaver];
        // A few hundred tics into the game.
        const bool running = waitfortrace(leaver, (off_t)300 * c.players * 150);
        if (running) kill(leaver.pid, c.sig);
        finish(games);
        ASSERT_TRUE(running) << tail(leaver);
        const std::string out = leaver.out();
        EXPECT_EQ(leaver.status, 0) << tail(leaver);
        EXPECT_NE(out.find("net: leaving the game"), std::string::npos) << tail(leaver);
        EXPECT_LT(summary(out).tics, tics) << "the leaver played to the end";
        expectsurvivors(games, c.leaver, tics, how);
        // The leaver's world was the others' until the tic it went.
        const Game &other = games[c.leaver == 0 ? 1 : 0];
        const int lefttic = tictold(other.out(), "net: player ", c.leaver);
        std::string mine = leaver.trace();
        const std::string theirs = other.trace();
        const size_t cut = mine.find("tic " + std::to_string(lefttic) + " ");
        if (cut != std::string::npos) mine.resize(cut);
        EXPECT_GT(mine.size(), 0u);
        EXPECT_EQ(theirs.compare(0, mine.size(), mine), 0) << "the leaver drifted from the others";
    }
}

// A machine killed without a goodbye: after a few seconds of silence the others say whom they miss, wait with the
// game paused, then drop the player at a tic they agree on (handing each other its last records) and go on in step.
TEST(NetGame, AKilledPlayerIsDroppedAndTheOthersGoOnInStep)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    struct Case {
        int players, killed;
    };
    const Case cases[] = {{2, 1}, {3, 0}, {4, 2}};
    const int tics = 5000;
    for (const Case &c : cases) {
        const std::string how = std::to_string(c.players) + " players, player " + std::to_string(c.killed) + " killed";
        SCOPED_TRACE(how);
        const std::vector<uint16_t> ports = nettest::freeports(c.players);
        std::vector<Game> games((size_t)c.players);
        for (int i = 0; i < c.players; i++) {
            std::vector<std::string> args = gameargs(400 + i, tics);
            args.push_back("-netdrop6");
            start(games[(size_t)i], map, args, netargs(i, ports));
        }
        Game &victim = games[(size_t)c.killed];
        const bool running = waitfortrace(victim, (off_t)300 * c.players * 150);
        if (running) kill(victim.pid, SIGKILL);
        finish(games);
        ASSERT_TRUE(running) << tail(victim);
        EXPECT_EQ(victim.status, 128 + SIGKILL);
        expectsurvivors(games, c.killed, tics, how);
        for (int i = 0; i < c.players; i++) {
            if (i == c.killed) continue;
            const std::string out = games[(size_t)i].out();
            EXPECT_NE(out.find("net: no word from player " + std::to_string(c.killed) + " "), std::string::npos)
                << how << " player " << i << " did not show the player missing";
            EXPECT_GT(tictold(out, "net: player ", c.killed), 0);
            EXPECT_NE(out.find("is dropped at tic"), std::string::npos) << tail(games[(size_t)i]);
        }
    }
}

// Junk sent to the players' ports during play by a stranger: random bytes, datagrams too long or with a wrong checksum,
// handshakes, and well-made datagrams carrying every packet type cut short or filled with nonsense. Nothing changes:
// the game plays on in step, and the log says what was dropped.
TEST(NetGame, JunkDatagramsDuringPlayChangeNothing)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    std::vector<std::vector<uint8_t>> junk;
    std::mt19937 rng(1234);
    for (int i = 0; i < 100; i++) {
        std::vector<uint8_t> d(1 + rng() % 300);
        for (uint8_t &b : d) b = (uint8_t)rng();
        junk.push_back(d);
    }
    junk.push_back(nettest::hellodatagram());
    junk.push_back(nettest::welcomedatagram(1, 2));
    junk.push_back(nettest::welcomedatagram(7, 200));
    for (int type : {4, 17, 30, 32, 33, 34, 35, 36, 37, 38, 40, 41, 127, 250, 255, 99}) {
        junk.push_back(nettest::datadatagram(0, {{0, {(uint8_t)type}}}));
        junk.push_back(nettest::datadatagram(0, {{1, std::vector<uint8_t>(40, 0xff)}}));
        std::vector<uint8_t> wrongsum = nettest::datadatagram(5, {{5, {(uint8_t)type, 1, 2}}});
        wrongsum.back() ^= 0x5a;
        junk.push_back(wrongsum);
    }
    std::vector<uint8_t> toolong = nettest::datadatagram(0, {});
    toolong[0] = 0x2c;  // L = 300
    toolong[1] = 0x01;
    junk.push_back(toolong);

    const int tics = 3000;
    const std::vector<uint16_t> ports = nettest::freeports(2);
    std::vector<Game> games(2);
    for (int i = 0; i < 2; i++) start(games[(size_t)i], map, gameargs(500 + i, tics), netargs(i, ports));
    nettest::RawPeer stranger;
    // Three rounds while the game runs (each once the game is further on).
    int rounds = 0;
    for (int round = 1; round <= 3; round++) {
        if (!waitfortrace(games[0], (off_t)round * 400 * 2 * 150)) break;
        for (const std::vector<uint8_t> &d : junk)
            for (uint16_t port : ports) stranger.sendto(port, d);
        rounds++;
    }
    finish(games);
    EXPECT_EQ(rounds, 3) << "the game ended before the junk was sent";
    expectinstep(games, tics);
    for (const Game &g : games)
        EXPECT_NE(g.out().find("mmulti: dropped a datagram from 127.0.0.1:" + std::to_string(stranger.port())),
                  std::string::npos)
            << tail(g);
}

}  // namespace

namespace {

// An X server of the test's own: Xvfb, which names its display on a pipe once it accepts clients.
struct XServer {
    pid_t pid = -1;
    std::string display;
    ~XServer()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

bool startxserver(XServer &x)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(nullptr);
    x.pid = fork();
    if (x.pid < 0) return false;
    if (x.pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               (char *)nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    const uint64_t deadline = nettest::nowms() + 120000;
    char c;
    while (nettest::nowms() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    x.display = ":" + number;
    return true;
}

// A plain window of another client that takes the focus and the pointer grab, as the editor or another game
// does; -1 when X refused it.
int holdgrab(Display *dpy, Window &win)
{
    const int screen = DefaultScreen(dpy);
    win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 700, 500, 200, 200, 0, 0, 0);
    XSelectInput(dpy, win, StructureNotifyMask);
    XMapWindow(dpy, win);
    XEvent ev;
    do XNextEvent(dpy, &ev);
    while (ev.type != MapNotify);
    XSetInputFocus(dpy, win, RevertToPointerRoot, CurrentTime);
    const int r = XGrabPointer(dpy, win, True, 0, GrabModeAsync, GrabModeAsync, win, None, CurrentTime);
    XSync(dpy, False);
    return r == GrabSuccess ? 0 : -1;
}

} // namespace

// Two games on one display, in real X windows with the mouse on: SDL 1.2 waits for a pointer grab until it
// gets it, so a game started while another window held the pointer hung at its first frame. First another
// client holds the grab and the focus (as the editor beside the game does); then the focus follows the pointer,
// which stands in both windows, so a game holds the grab while the other plays on; then with "UseMouse = 0"
// neither takes the pointer at all.
TEST(NetGame, TwoGamesInWindowsOnOneDisplayBothPlay)
{
    XServer x;
    if (!startxserver(x)) GTEST_SKIP() << "no Xvfb to run the windows on";
    Display *dpy = XOpenDisplay(x.display.c_str());
    ASSERT_NE(dpy, nullptr);
    Window other;
    ASSERT_EQ(holdgrab(dpy, other), 0);

    // With a window a network game opens on the title menu; -autonet starts its first level (the arena Heavy
    // Metal) at once, as a player choosing it there would.
    const int tics = 400;
    auto args = [&](int seed) {
        std::vector<std::string> a = gameargs(seed, tics);
        a.insert(a.end(), {"-autonet", "0,22,0,0,0,0,0,0,0,0"});
        return a;
    };
    // Rounds: another window holds the grab; the games share the pointer (standing in both windows, the focus
    // following it); the same with the mouse off in the games' settings.
    enum Round { OTHERGRAB, SHARED, NOMOUSE };
    for (const Round round : {OTHERGRAB, SHARED, NOMOUSE}) {
        SCOPED_TRACE(round == OTHERGRAB ? "another window holds the grab"
                     : round == SHARED  ? "the games share the pointer"
                                        : "the games do not use the mouse");
        if (round == SHARED) {
            XUngrabPointer(dpy, CurrentTime);
            XUnmapWindow(dpy, other);
            XWarpPointer(dpy, None, DefaultRootWindow(dpy), 0, 0, 0, 0, 20, 20);
            XSetInputFocus(dpy, PointerRoot, RevertToPointerRoot, CurrentTime);
            XSync(dpy, False);
        }
        const std::string options = round == NOMOUSE ? "\n[Controls]\nUseMouse = 0\n" : "";
        const std::vector<uint16_t> ports = nettest::freeports(2);
        std::vector<Game> games(2);
        // The first game prints its packets, as -netdump asks; the second, without it, prints none.
        std::vector<std::string> dumping = args(300);
        dumping.push_back("-netdump");
        start(games[0], "", dumping, netargs(0, ports), options, x.display);
        start(games[1], "", args(301), netargs(1, ports), options, x.display);
        if (round != OTHERGRAB) {
            // Both in play: a game that uses the mouse and has the focus holds the pointer; one that does not use
            // it leaves it to whoever asks.
            ASSERT_TRUE(waitfortrace(games[0], (off_t)60 * 2 * 150) && waitfortrace(games[1], (off_t)60 * 2 * 150));
            // (The focus may pass from one game's window to the other's, which takes the grab on its next try:
            // the grab is looked for over a few seconds.)
            auto trygrab = [&] {
                const int r = XGrabPointer(dpy, DefaultRootWindow(dpy), True, 0, GrabModeAsync, GrabModeAsync, None,
                                           None, CurrentTime);
                XUngrabPointer(dpy, CurrentTime);
                XSync(dpy, False);
                return r;
            };
            int r = trygrab();
            for (int i = 0; round == SHARED && r != AlreadyGrabbed && i < 100; i++) {
                usleep(50000);
                r = trygrab();
            }
            EXPECT_EQ(r, round == SHARED ? AlreadyGrabbed : GrabSuccess);
        }
        finish(games);
        expectinstep(games, tics);
        EXPECT_NE(games[0].out().find("netsendpacket() sends normal to 1\nContents: "), std::string::npos);
        for (const char *dump : {"netsendpacket()", "netgetpacket()", "Contents:"})
            EXPECT_EQ(games[1].out().find(dump), std::string::npos) << dump;
    }
    XCloseDisplay(dpy);
}
