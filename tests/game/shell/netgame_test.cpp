// Network games end to end: two to four game processes on loopback, each driven by generated input, stay in step.
#include <gtest/gtest.h>

#include "bytes.h"
#include "mapbuilder.h"
#include "netpeer.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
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

// What a game said about its network game (the handshake, players leaving or dropped, the sync check, its end),
// then the tail of its output: a run whose tail is all packet refusals still shows how it came to them.
std::string story(const Game &g)
{
    std::istringstream in(g.out());
    std::string line, said;
    for (int n = 0; std::getline(in, line) && n < 60;)
        if (line.rfind("waitforeverybody", 0) == 0 || line.rfind("Sync mismatch", 0) == 0 ||
            line.rfind("net: ", 0) == 0 || line.rfind("mmulti: Player", 0) == 0 || line.rfind("Game end", 0) == 0) {
            said += line + "\n";
            n++;
        }
    return said + "...\n" + tail(g);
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

// One machine loaded a map of the same name whose contents differ (its start lies elsewhere): the worlds would differ
// from tic 0, so the game does not start on either machine, and the message names the map and the difference.
TEST(NetGame, AMapOfTheSameNameWithOtherContentsStopsTheStart)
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
    for (int i = 0; i < 2; i++) {
        const Game &g = games[(size_t)i];
        const std::string out = g.out();
        EXPECT_EQ(g.status, 1) << tail(g);
        EXPECT_NE(out.find("player " + std::to_string(1 - i) + " has another map ARENA.MAP: its contents differ"),
                  std::string::npos)
            << tail(g);
        EXPECT_EQ(summary(out).tics, -1) << "no game was played";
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
        {"autonet kill limit", map, map, {"-autonet", "0,0,2,0,0,0,3,0,0,0"}, {"-autonet", "0,0,2,0,0,0,5,0,0,0"}, "",
         "has -autonet kill limit "},
        {"autonet on one machine only", map, map, {"-autonet", "0,0,2,0,1,1,0,0,0,1"}, {}, "", "has -autonet "},
        {"autonet team play and nuke", map, map, {"-autonet", "0,0,2,0,1,0,0,0,0,1"}, {"-autonet", "0,0,2,0,0,0,0,0,0,0"},
         "", "has -autonet team play "},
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


// ---------------------------------------------------------------------------------------------------------------
// Strangers, lost acknowledgements, dropped machines told

// Waits until the game's output holds `text`; false when the game ended (or hung) first.
bool waitforout(const Game &g, const std::string &text)
{
    const uint64_t deadline = nettest::nowms() + RUNSECONDS * 1000ull;
    while (nettest::nowms() < deadline) {
        if (g.out().find(text) != std::string::npos) return true;
        siginfo_t info{};
        if (waitid(P_PID, (id_t)g.pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
            return g.out().find(text) != std::string::npos;
        usleep(5000);
    }
    return false;
}

// While player 1 waits for player 0's welcome, a stranger sends it forged welcomes (and a hello) from an address not
// on its command line; then player 0 starts. The stranger gets nowhere: the game starts between the real machines
// and stays in step.
TEST(NetGame, ForgedWelcomesBeforePlayerZeroIsUpAreDropped)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    const std::vector<uint16_t> ports = nettest::freeports(2);
    const int tics = 800;
    std::vector<Game> games(2);
    start(games[1], map, gameargs(11, tics), netargs(1, ports));
    const bool waiting = waitforout(games[1], "Waiting for players...");
    nettest::RawPeer stranger;
    for (int i = 0; i < 3; i++) {
        stranger.sendto(ports[1], nettest::welcomedatagram(1, 2));
        stranger.sendto(ports[1], nettest::hellodatagram());
    }
    // The stranger's datagrams were read (and dropped) before player 0 comes.
    const bool dropped = waiting && waitforout(games[1], "(welcome not from player 0's address on the command line)");
    start(games[0], map, gameargs(10, tics), netargs(0, ports));
    finish(games);
    ASSERT_TRUE(waiting) << tail(games[1]);
    EXPECT_TRUE(dropped) << tail(games[1]);
    EXPECT_NE(games[1].out().find("mmulti: dropped a datagram from 127.0.0.1:" + std::to_string(stranger.port()) +
                                  " (welcome not from player 0's address on the command line)"),
              std::string::npos)
        << tail(games[1]);
    expectinstep(games, tics);
    // Nothing ever went to the stranger.
    std::vector<uint8_t> d;
    EXPECT_FALSE(stranger.recv(d, 0));
}

// A proxy between players 0 and 1 (each names the proxy as the other): it passes every datagram on at once until told
// by a byte on cmdfd. 'f': player 1's datagrams to player 0 are lost for a second, then player 1 gets one datagram
// "from player 0" acknowledging everything it has sent, and the link works again (the messages that acknowledgement
// covers are taken out of player 1's datagrams until player 1 stops sending them). 's': from player 1's next message
// on, that one message is taken out of every datagram to player 0, for good. 'c' cuts the link both ways until 'r'.
// It answers each command on replyfd (the message number it forged or took out, else 0) and stops when quitfd becomes
// readable.
[[noreturn]] void runforger(uint16_t toone, uint16_t tozero, uint16_t port0, uint16_t port1, int cmdfd, int replyfd,
                            int quitfd)
{
    auto bindto = [](uint16_t port) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = nettest::loopip();
        sa.sin_port = htons(port);
        if (fd < 0 || bind(fd, (sockaddr *)&sa, sizeof(sa)) < 0) _exit(4);
        fcntl(fd, F_SETFL, O_NONBLOCK);
        return fd;
    };
    const int sa = bindto(toone), sb = bindto(tozero);
    auto sendto = [](int fd, uint16_t port, const std::vector<uint8_t> &d) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = nettest::loopip();
        to.sin_port = htons(port);
        ::sendto(fd, d.data(), d.size(), 0, (sockaddr *)&to, sizeof(to));
    };
    uint32_t nextseq1 = 0;  // one past the highest message number player 1 sent
    uint64_t lostuntil = 0;
    bool forge = false, cut = false;
    int64_t strip = -1, forgedbase = -1;
    auto reply = [&](uint32_t v) {
        if (write(replyfd, &v, sizeof(v)) != (ssize_t)sizeof(v)) _exit(5);
    };
    const uint64_t deadline = nettest::nowms() + RUNSECONDS * 1000ull;
    while (nettest::nowms() < deadline) {
        pollfd pf[4] = {{sa, POLLIN, 0}, {sb, POLLIN, 0}, {cmdfd, POLLIN, 0}, {quitfd, POLLIN, 0}};
        poll(pf, 4, 5);
        if (pf[3].revents) break;
        if (pf[2].revents) {
            char c = 0;
            if (read(cmdfd, &c, 1) == 1) {
                if (c == 'f') {
                    lostuntil = nettest::nowms() + 1000;
                    forge = true;
                } else if (c == 's') {
                    strip = nextseq1;
                    reply((uint32_t)strip);
                } else if (c == 'c' || c == 'r') {
                    cut = c == 'c';
                    reply(0);
                }
            }
        }
        // Before anything more of player 1 passes, it hears that everything it sent arrived.
        if (forge && nettest::nowms() >= lostuntil) {
            forge = false;
            sendto(sb, port1, nettest::datadatagram(nextseq1, {}));
            forgedbase = nextseq1;
            reply(nextseq1);
        }
        uint8_t buf[2048];
        ssize_t n;
        while ((n = recv(sa, buf, sizeof(buf), 0)) > 0)
            if (!cut) sendto(sb, port1, std::vector<uint8_t>(buf, buf + n));
        while ((n = recv(sb, buf, sizeof(buf), 0)) > 0) {
            std::vector<uint8_t> d(buf, buf + n);
            nettest::Decoded x = nettest::decode(d);
            if (x.ok && !x.connection) {
                for (const nettest::Msg &m : x.msgs) nextseq1 = std::max(nextseq1, m.seq + 1);
                if (strip >= 0 || forgedbase >= 0) {
                    std::vector<nettest::Msg> keep;
                    for (const nettest::Msg &m : x.msgs)
                        if ((int64_t)m.seq != strip && (int64_t)m.seq >= forgedbase) keep.push_back(m);
                    // Player 1 took the forged acknowledgement: what it sends from now on passes.
                    if (forgedbase >= 0 && keep.size() == x.msgs.size()) forgedbase = -1;
                    if (keep.size() != x.msgs.size()) {
                        std::vector<uint32_t> bits;
                        for (uint32_t k = 0; k < 256; k++)
                            if (x.ackmap[k / 8] & (1 << (k % 8))) bits.push_back(k);
                        d = nettest::datadatagram(x.ackbase, keep, bits);
                    }
                }
            }
            if (nettest::nowms() < lostuntil || cut) continue;
            sendto(sa, port0, d);
        }
    }
    _exit(0);
}

struct Forger {
    pid_t pid = -1;
    int cmd = -1, reply = -1, quit = -1;
    std::vector<uint16_t> players;  // players 0 and 1 listen here
    uint16_t toone = 0, tozero = 0;
    explicit Forger(const std::vector<uint16_t> &ports)  // ports[0], [1]: the players; [2], [3]: the proxy
    {
        players = {ports[0], ports[1]};
        toone = ports[2];
        tozero = ports[3];
        int c[2], r[2], q[2];
        if (pipe(c) != 0 || pipe(r) != 0 || pipe(q) != 0) return;
        std::fflush(nullptr);
        pid = fork();
        if (pid == 0) {
            close(c[1]);
            close(r[0]);
            close(q[1]);
            runforger(toone, tozero, players[0], players[1], c[0], r[1], q[0]);
        }
        close(c[0]);
        close(r[1]);
        close(q[0]);
        cmd = c[1];
        reply = r[0];
        quit = q[1];
    }
    // Sends a command and waits for the message number it answers with; -1 when it does not answer.
    int64_t order(char what)
    {
        if (write(cmd, &what, 1) != 1) return -1;
        pollfd pf{reply, POLLIN, 0};
        if (poll(&pf, 1, RUNSECONDS * 1000) <= 0) return -1;
        uint32_t v = 0;
        return read(reply, &v, sizeof(v)) == (ssize_t)sizeof(v) ? (int64_t)v : -1;
    }
    ~Forger()
    {
        if (pid <= 0) return;
        close(quit);
        int status = 0;
        waitpid(pid, &status, 0);
        close(cmd);
        close(reply);
    }
};

// Player 1's datagrams to player 0 are lost for a second, and then one datagram from player 0's address acknowledges
// everything player 1 sent: player 0 still asks for the first record it lacks, player 1 sends it again, and the game
// goes on in step.
TEST(NetGame, AForgedAcknowledgementDoesNotFreezeTheGame)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    const std::vector<uint16_t> ports = nettest::freeports(4);
    Forger forger(ports);
    ASSERT_GT(forger.pid, 0);
    const int tics = 2000;
    std::vector<Game> games(2);
    start(games[0], map, gameargs(20, tics), netargs(0, forger.players, {0, forger.toone}));
    start(games[1], map, gameargs(21, tics), netargs(1, forger.players, {forger.tozero, 0}));
    const bool running = waitfortrace(games[1], (off_t)300 * 2 * 150);
    const int64_t forged = running ? forger.order('f') : -1;
    finish(games);
    ASSERT_TRUE(running) << tail(games[1]);
    ASSERT_GT(forged, 0);
    expectinstep(games, tics);
    EXPECT_NE(games[1].out().find("though it was acknowledged; sending it again"), std::string::npos) << tail(games[1]);
    for (const Game &g : games) EXPECT_EQ(g.out().find("is dropped at tic"), std::string::npos) << tail(g);
}

// The survivors of a game that `gone` was dropped from, and the dropped machine itself: it was told, said so, and ended
// its network game (status 3) instead of playing on alone.
void expecttold(const Game &g)
{
    const std::string out = g.out();
    EXPECT_EQ(g.status, 3) << tail(g);
    EXPECT_NE(out.find("says the other players dropped this machine from the game"), std::string::npos) << tail(g);
    EXPECT_NE(out.find("The other players dropped this machine from the network game"), std::string::npos) << tail(g);
}

// A record of player 1 never reaches player 0 (every copy of it is lost on the way) though player 0 keeps hearing
// player 1: player 0 shows whom it waits for, then drops player 1 at a tic every survivor agrees on, the survivors go
// on in step, and player 1 is told and ends.
TEST(NetGame, APlayerWhoseRecordNeverComesIsDroppedEverywhereAndTold)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    const std::vector<uint16_t> ports = nettest::freeports(5);
    Forger forger(ports);
    ASSERT_GT(forger.pid, 0);
    const std::vector<uint16_t> players{ports[0], ports[1], ports[4]};
    const int tics = 3000;
    std::vector<Game> games(3);
    for (int i = 0; i < 3; i++) {
        std::vector<std::string> args = gameargs(600 + i, tics);
        args.push_back("-netdrop6");
        // Players 0 and 1 reach each other only through the proxy.
        std::vector<uint16_t> via = players;
        if (i == 0) via[1] = forger.toone;
        if (i == 1) via[0] = forger.tozero;
        start(games[(size_t)i], map, args, netargs(i, players, via));
    }
    const bool running = waitfortrace(games[0], (off_t)300 * 3 * 150);
    const int64_t stripped = running ? forger.order('s') : -1;
    finish(games);
    ASSERT_TRUE(running) << tail(games[0]);
    ASSERT_GE(stripped, 0);
    EXPECT_NE(games[0].out().find("net: waiting for player 1 ("), std::string::npos) << tail(games[0]);
    expectsurvivors(games, 1, tics, "a record lost for good");
    expecttold(games[1]);
}

// A machine stopped (SIGSTOP) for longer than the drop time is dropped by the others; when it runs again it hears that
// it was dropped, says so and ends, while the others play on in step.
TEST(NetGame, AMachineStoppedLongerThanTheDropTimeIsToldItWasDropped)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    const std::vector<uint16_t> ports = nettest::freeports(3);
    const int tics = 3000;
    std::vector<Game> games(3);
    for (int i = 0; i < 3; i++) {
        std::vector<std::string> args = gameargs(700 + i, tics);
        args.push_back("-netdrop6");
        start(games[(size_t)i], map, args, netargs(i, ports));
    }
    Game &stopped = games[2];
    const bool running = waitfortrace(stopped, (off_t)300 * 3 * 150);
    if (running) kill(stopped.pid, SIGSTOP);
    const bool dropped = running && waitforout(games[0], "net: player 2 (") && waitforout(games[1], "net: player 2 (");
    if (running) kill(stopped.pid, SIGCONT);
    finish(games);
    ASSERT_TRUE(running) << tail(stopped);
    EXPECT_TRUE(dropped);
    expectsurvivors(games, 2, tics, "stopped");
    expecttold(stopped);
}

// Player 2 of three is cut off from both others for longer than the drop time: each side drops the other. When the
// links come back the others tell it, and the machine left on its own ends its game instead of playing on alone.
TEST(NetGame, AMachineCutOffFromEverybodyIsToldWhenTheLinksComeBack)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    const std::vector<uint16_t> ports = nettest::freeports(7);
    const std::vector<uint16_t> players{ports[0], ports[1], ports[2]};
    // Player 0 and player 2 meet through the first proxy (as its "0" and "1"), player 1 and player 2 through the second.
    Forger a({ports[0], ports[2], ports[3], ports[4]}), b({ports[1], ports[2], ports[5], ports[6]});
    ASSERT_GT(a.pid, 0);
    ASSERT_GT(b.pid, 0);
    // Alone, the cut-off machine plays on fast: its run is long enough that it is still playing when the links
    // return, however slowly a loaded machine lets the proxies and the survivors get there (it ends when told).
    const int tics = 20000;
    std::vector<Game> games(3);
    for (int i = 0; i < 3; i++) {
        std::vector<std::string> args = gameargs(650 + i, i == 2 ? tics * 20 : tics);
        args.push_back("-netdrop6");
        std::vector<uint16_t> via = players;
        if (i == 0) via[2] = a.toone;
        if (i == 1) via[2] = b.toone;
        if (i == 2) via = {a.tozero, b.tozero, 0};
        start(games[(size_t)i], map, args, netargs(i, players, via));
    }
    Game &cutoff = games[2];
    const bool running = waitfortrace(cutoff, (off_t)300 * 3 * 150);
    const bool cut = running && a.order('c') == 0 && b.order('c') == 0;
    // Both sides settled their drops before the links come back.
    const bool dropped = cut && waitforout(games[0], "net: player 2 (") && waitforout(games[1], "net: player 2 (") &&
                         waitforout(cutoff, "net: player 0 (") && waitforout(cutoff, "net: player 1 (");
    const bool back = cut && a.order('r') == 0 && b.order('r') == 0;
    finish(games);
    ASSERT_TRUE(running) << tail(cutoff);
    EXPECT_TRUE(dropped) << tail(cutoff);
    EXPECT_TRUE(back);
    expectsurvivors(games, 2, tics, "cut off");
    expecttold(cutoff);
}

// Two players of four killed at the same moment: the two survivors drop both at tics they agree on and go on in step.
TEST(NetGame, TwoPlayersKilledAtOnceInAFourPlayerGame)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    struct Case {
        int a, b;
    };
    const int tics = 4000;
    for (const Case c : {Case{1, 2}, Case{0, 3}}) {
        const std::string how = "players " + std::to_string(c.a) + " and " + std::to_string(c.b) + " killed";
        SCOPED_TRACE(how);
        const std::vector<uint16_t> ports = nettest::freeports(4);
        std::vector<Game> games(4);
        for (int i = 0; i < 4; i++) {
            std::vector<std::string> args = gameargs(800 + i, tics);
            args.push_back("-netdrop6");
            start(games[(size_t)i], map, args, netargs(i, ports));
        }
        const bool running = waitfortrace(games[(size_t)c.a], (off_t)300 * 4 * 150);
        if (running) {
            kill(games[(size_t)c.a].pid, SIGKILL);
            kill(games[(size_t)c.b].pid, SIGKILL);
        }
        finish(games);
        ASSERT_TRUE(running);
        std::string first;
        std::vector<int> at[2];
        for (int i = 0; i < 4; i++) {
            if (i == c.a || i == c.b) continue;
            const Game &g = games[(size_t)i];
            const std::string out = g.out();
            EXPECT_EQ(g.status, 0) << tail(g);
            EXPECT_EQ(summary(out).tics, tics);
            EXPECT_FALSE(summary(out).mismatch);
            at[0].push_back(tictold(out, "net: player ", c.a));
            at[1].push_back(tictold(out, "net: player ", c.b));
            if (first.empty()) first = g.trace();
            else EXPECT_TRUE(g.trace() == first) << "survivor " << i << "'s world differs";
        }
        for (const std::vector<int> &t : at) {
            ASSERT_EQ(t.size(), 2u);
            EXPECT_GT(t[0], 0);
            EXPECT_EQ(t[0], t[1]);
        }
    }
}

// A player killed during the start (the first player, or another) once the machines found each other: the others
// take it out within the drop time (or drop it in play, when it died just after the level's handshake) and play
// without it, in step.
TEST(NetGame, APlayerKilledDuringTheStartLeavesTheOthersBoundedAndInStep)
{
    fixtures::TempDir maps;
    const std::string map = maps.file("arena.map");
    ASSERT_TRUE(arena(2048).write(map, 7));
    const int tics = 600;
    for (int killed : {0, 2}) {
        const std::string how = "player " + std::to_string(killed) + " killed at the start";
        SCOPED_TRACE(how);
        const std::vector<uint16_t> ports = nettest::freeports(3);
        std::vector<Game> games(3);
        for (int i = 0; i < 3; i++) {
            if (i == killed) continue;
            std::vector<std::string> args = gameargs(900 + i, tics);
            args.push_back("-netdrop6");
            start(games[(size_t)i], map, args, netargs(i, ports));
        }
        // The killed player starts, answers the others' start traffic, and dies before the level's handshake ends: the
        // others wait for its level start, which never comes.
        std::vector<std::string> args = gameargs(900 + killed, tics);
        args.push_back("-netdrop6");
        start(games[(size_t)killed], map, args, netargs(killed, ports));
        // Every machine has found the others and is at the level's handshake.
        bool up = true;
        for (int i = 0; i < 3; i++) up = up && waitforout(games[(size_t)i], "waitforeverybody() #1");
        kill(games[(size_t)killed].pid, SIGKILL);
        finish(games);
        ASSERT_TRUE(up) << tail(games[(size_t)killed]);
        std::string first;
        for (int i = 0; i < 3; i++) {
            if (i == killed) continue;
            const Game &g = games[(size_t)i];
            const std::string out = g.out();
            // It may have passed the handshake before it died (then it is dropped in play), or not (then it is taken
            // out at the start); either way the game goes on without it.
            EXPECT_EQ(g.status, 0) << story(g);
            EXPECT_EQ(summary(out).tics, tics);
            EXPECT_FALSE(summary(out).mismatch);
            if (first.empty()) first = g.trace();
            else EXPECT_TRUE(g.trace() == first) << how << " survivor " << i << "'s world differs";
        }
    }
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
