// Demos end to end: games driven by generated input are recorded with "-dr" and replayed with "-dp" (as fast as
// the game runs), tic by tic against the sync bytes and the trace of the recorded game.
#include <gtest/gtest.h>

#include "bytes.h"
#include "demowriter.h"
#include "mapbuilder.h"
#include "netpeer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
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

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

const char *const DEFAULTCFG = "[Setup]\nForceSetup = 0\n";
// Settings that change the players' flags at the level start and the view around them.
const char *const OTHERCFG =
    "[Setup]\nForceSetup = 0\n[Options]\nAutoRun = 1\nAutoAim = 0\nMouseAimingOn = 1\nBorderNum = 5\n";

// One game process: its own home folder (settings without the start-up window), whose game folder is where plain
// demo names are written and found.
struct Game {
    std::unique_ptr<fixtures::TempDir> home = std::make_unique<fixtures::TempDir>();
    pid_t pid = -1;
    int status = -1;
    std::string user() const { return home->path() + "/data/zvkestrava"; }
    std::string file(const std::string &name) const { return user() + "/" + name; }
    std::string out() const { return readtext(home->file("out.txt")); }
    std::string trace() const { return readtext(home->file("trace.txt")); }
    std::string tail() const
    {
        const std::string o = out();
        return o.substr(o.size() > 3000 ? o.size() - 3000 : 0);
    }
};

void makehome(const Game &g, const char *cfg)
{
    ASSERT_EQ(mkdir((g.home->path() + "/data").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(g.user().c_str(), 0700), 0);
    const std::string c = cfg;
    ASSERT_TRUE(fixtures::writefile(g.file("ksv.cfg"), std::vector<uint8_t>(c.begin(), c.end())));
}

// Starts the game; with a settings text its home is made first (null: the test made it already).
void start(Game &g, const std::vector<std::string> &gameargs, const char *cfg = DEFAULTCFG)
{
    if (cfg) makehome(g, cfg);
    std::vector<std::string> args{KSV_BINARY_DIR "/zvkestrava", "-trace" + g.home->file("trace.txt")};
    args.insert(args.end(), gameargs.begin(), gameargs.end());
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
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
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

void finish(std::vector<Game *> games)
{
    const uint64_t deadline = nettest::nowms() + RUNSECONDS * 1000ull;
    for (Game *g : games) {
        if (g->pid <= 0) continue;
        int status = 0;
        pid_t w;
        while ((w = waitpid(g->pid, &status, WNOHANG)) == 0 && nettest::nowms() < deadline) usleep(20000);
        if (w == 0) {
            kill(g->pid, SIGKILL);
            waitpid(g->pid, &status, 0);
            ADD_FAILURE() << "game process " << g->pid << " hung";
        }
        g->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        g->pid = -1;
    }
}

void run(Game &g, const std::vector<std::string> &args, const char *cfg = DEFAULTCFG)
{
    start(g, args, cfg);
    finish({&g});
}

// Copies the demo and its sync file into another game's folder.
void handover(const Game &from, const Game &to, const std::string &name)
{
    for (const std::string ext : {".dmo", ".dms"})
        ASSERT_TRUE(fixtures::writefile(to.file(name + ext), fixtures::readfile(from.file(name + ext)))) << ext;
}

const int TICS = 700;

// A single-player game recorded with its sync bytes.
void record(Game &g)
{
    run(g, {"-level2", "-randinput7", "-endtics" + std::to_string(TICS), "-nodemo", "-drrec.dmo", "-demosyncrecord"});
    ASSERT_EQ(g.status, 0) << g.tail();
    ASSERT_NE(g.out().find("Demo rec.dmo recorded: " + std::to_string(TICS) + " tics."), std::string::npos) << g.tail();
    ASSERT_TRUE(exists(g.file("rec.dmo")));
    ASSERT_TRUE(exists(g.file("rec.dms")));
    EXPECT_FALSE(exists(g.file("rec.dmo.part")));
    EXPECT_FALSE(exists(g.file("rec.dms.part")));
    // The header, one record a tic and the end record; nine sync bytes a tic.
    EXPECT_EQ(fixtures::readfile(g.file("rec.dmo")).size(), 35u + 18 + 2 + 20 + 12u * TICS + 12);
    EXPECT_EQ(fixtures::readfile(g.file("rec.dms")).size(), 9u * TICS);
}

TEST(DemoRun, RecordedGameReplaysTicByTicUnderAnySettings)
{
    Game rec;
    record(rec);
    const std::string trace = rec.trace();
    ASSERT_FALSE(trace.empty());

    for (const char *cfg : {DEFAULTCFG, OTHERCFG}) {
        Game play;
        makehome(play, cfg);
        handover(rec, play, "rec");
        start(play, {"-dprec.dmo", "-demosynctest", "-fastdemo"}, nullptr);
        finish({&play});
        EXPECT_EQ(play.status, 0) << play.tail();
        EXPECT_NE(play.out().find("Demo rec.dmo played: " + std::to_string(TICS) + " tics."), std::string::npos)
            << play.tail();
        // Every player's position, angle, state, flags and health each tic, as recorded.
        EXPECT_TRUE(play.trace() == trace) << (cfg == OTHERCFG ? "other settings" : "same settings");
    }
}

TEST(DemoRun, OneChangedSyncByteIsReportedWithItsTic)
{
    Game rec;
    record(rec);
    std::vector<uint8_t> sync = fixtures::readfile(rec.file("rec.dms"));
    ASSERT_EQ(sync.size(), 9u * TICS);

    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        std::string says;
    };
    std::vector<uint8_t> changed = sync;
    changed[9 * 300 + 1] ^= 0x40;  // tic 301, the players' byte
    std::vector<uint8_t> longer = sync;
    longer.insert(longer.end(), sync.begin(), sync.begin() + 9);
    const std::vector<Case> cases = {
        {"one byte changed", changed, "Demo out of sync - Sync Byte Number 1 - Iteration 301."},
        {"a tic more than the demo", longer, "holds 9 more bytes after tic " + std::to_string(TICS)},
    };
    for (const Case &c : cases) {
        Game play;
        makehome(play, DEFAULTCFG);
        handover(rec, play, "rec");
        ASSERT_TRUE(fixtures::writefile(play.file("rec.dms"), c.bytes));
        start(play, {"-dprec.dmo", "-demosynctest", "-fastdemo"}, nullptr);
        finish({&play});
        EXPECT_NE(play.status, 0) << c.what;
        EXPECT_NE(play.out().find(c.says), std::string::npos) << c.what << ": " << play.tail();
    }
}

TEST(DemoRun, BadDemosAndRecordingsAreRefusedByName)
{
    // A map named with its folder: a name longer than the demo's 16-byte field.
    fixtures::TempDir maps;
    fixtures::MapBuilder room;
    room.addrect(0, 0, 4096, 4096, 0, -16384);
    room.setstart(2048, 2048, -14848, 0, 0);
    ASSERT_TRUE(room.write(maps.file("room.map"), 7));
    fixtures::DemoWriter nine;
    nine.playercount = 9;
    nine.players.resize(9);
    struct Case {
        const char *what;
        std::vector<std::string> args;
        std::vector<uint8_t> demo;  // written as bad.dmo when not empty
        std::string says;
    };
    const std::vector<Case> cases = {
        {"nine players", {"-dpbad.dmo", "-fastdemo"}, nine.bytes(), "File bad.dmo is not a valid demo file."},
        {"missing", {"-dpnone.dmo", "-fastdemo"}, {}, "File none.dmo is not a valid demo file."},
        {"sync file missing", {"-dpgood.dmo", "-demosynctest", "-fastdemo"}, {}, "good.dms"},
        {"map named with its folder", {"-map", maps.file("room.map"), "-drx.dmo"}, {}, "at most 15 characters"},
        {"folder missing", {"-level2", "-dr/no/such/folder/x.dmo", "-endtics5"}, {}, "/no/such/folder/x.dmo"},
    };
    for (const Case &c : cases) {
        Game g;
        makehome(g, DEFAULTCFG);
        if (!c.demo.empty()) { ASSERT_TRUE(fixtures::writefile(g.file("bad.dmo"), c.demo)); }
        fixtures::DemoWriter good;
        good.input.resize(10);
        ASSERT_TRUE(fixtures::writefile(g.file("good.dmo"), good.bytes()));
        start(g, c.args, nullptr);
        finish({&g});
        EXPECT_NE(g.status, 0) << c.what << ": " << g.tail();
        EXPECT_NE(g.out().find(c.says), std::string::npos) << c.what << ": " << g.tail();
    }
}

// Waits until the game's file `name` holds at least `bytes`, or `text` appears in its output; false when the game
// ended first or the limit passed.
bool waitforsize(const Game &g, const std::string &name, off_t bytes)
{
    const uint64_t deadline = nettest::nowms() + RUNSECONDS * 1000ull;
    for (int i = 0; i < RUNSECONDS * 200 && nettest::nowms() < deadline; i++) {
        struct stat st;
        if (stat(g.home->file(name).c_str(), &st) == 0 && st.st_size >= bytes) return true;
        siginfo_t info{};
        if (waitid(P_PID, (id_t)g.pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) return false;
        usleep(5000);
    }
    return false;
}

bool waitfortext(const Game &g, const std::string &text)
{
    const uint64_t deadline = nettest::nowms() + RUNSECONDS * 1000ull;
    std::ifstream f(g.home->file("out.txt"));
    std::string seen;
    for (int i = 0; i < RUNSECONDS * 50 && nettest::nowms() < deadline; i++) {
        f.clear();
        std::string chunk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        seen += chunk;
        if (seen.find(text) != std::string::npos) return true;
        if (seen.size() > 4096) seen.erase(0, seen.size() - 4096);
        siginfo_t info{};
        if (waitid(P_PID, (id_t)g.pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) return false;
        usleep(20000);
    }
    return false;
}

// The processor time a process has used (user and system), in milliseconds.
uint64_t cpums(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(s.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; i++) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return (utime + stime) * 1000ull / (uint64_t)sysconf(_SC_CLK_TCK);
}

// Peer-to-peer games on loopback: one process records, one process replays the whole game alone. With `stalled`, that
// player's process is stopped for a while in the middle of the game, as a machine too busy to run it would stop it:
// the others wait for it (asleep, not spinning), say whom they miss, and all go on in step when it comes back.
void networkgame(int n, int recorder, int tics, int stalled = -1)
{
    const std::vector<uint16_t> ports = nettest::freeports(n);
    std::vector<Game> games((size_t)n);
    for (int i = 0; i < n; i++) {
        std::vector<std::string> args{"-level2",
                                      "-randinput" + std::to_string(200 + i),
                                      "-endtics" + std::to_string(tics),
                                      "-allsync",
                                      "-syncfail",
                                      "-nodemo"};
        if (i == recorder) {
            args.push_back("-drnet.dmo");
            args.push_back("-demosyncrecord");
        }
        args.push_back("-net");
        args.push_back(nettest::portarg(ports[(size_t)i]));
        for (int p = 0; p < n; p++) args.push_back(p == i ? "-n1" : nettest::loopaddr(ports[(size_t)p]));
        start(games[(size_t)i], args);
    }
    std::vector<Game *> all;
    for (Game &g : games) all.push_back(&g);
    if (stalled >= 0) {
        Game &busy = games[(size_t)stalled];
        ASSERT_TRUE(waitforsize(busy, "trace.txt", (off_t)100 * n * 150)) << busy.tail();
        kill(busy.pid, SIGSTOP);
        const uint64_t wall0 = nettest::nowms();
        std::vector<uint64_t> cpu0;
        for (const Game &g : games) cpu0.push_back(cpums(g.pid));
        bool told = true;
        for (int i = 0; i < n; i++)
            if (i != stalled)
                told =
                    waitfortext(games[(size_t)i], "net: no word from player " + std::to_string(stalled) + " ") && told;
        const uint64_t wall = nettest::nowms() - wall0;
        std::vector<uint64_t> cpu;
        for (const Game &g : games) cpu.push_back(cpums(g.pid));
        kill(busy.pid, SIGCONT);
        EXPECT_TRUE(told) << "the others did not say whom they wait for";
        for (int i = 0; i < n; i++) {
            if (i != stalled) {
                EXPECT_LT(cpu[(size_t)i] - cpu0[(size_t)i], wall / 2)
                    << "player " << i << " kept a core busy while waiting";
            }
        }
    }
    finish(all);
    for (const Game &g : games) ASSERT_EQ(g.status, 0) << g.tail();
    const Game &rec = games[(size_t)recorder];
    ASSERT_NE(rec.out().find("Demo net.dmo recorded: " + std::to_string(tics) + " tics."), std::string::npos)
        << rec.tail();
    EXPECT_EQ(fixtures::readfile(rec.file("net.dmo")).size(), 35u + 18u * n + 22 + 12u * n * tics + 12);

    Game play;
    makehome(play, OTHERCFG);
    handover(rec, play, "net");
    start(play, {"-dpnet.dmo", "-demosynctest", "-fastdemo"}, nullptr);
    finish({&play});
    EXPECT_EQ(play.status, 0) << play.tail();
    EXPECT_NE(play.out().find("Demo net.dmo played: " + std::to_string(tics) + " tics."), std::string::npos)
        << play.tail();
    const std::string trace = rec.trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_TRUE(play.trace() == trace) << "the replay's players differ from the recorded game's";
}

TEST(DemoRun, TwoPlayerNetworkGameReplaysInOneProcess) { networkgame(2, 0, 1200); }

// 3 players' records do not divide the 2048-record buffer: a tic's records straddle it when written and read.
// One of them is stopped a while, as on a loaded machine: the ones that end first keep sending until the others hold
// their last input, so nobody waits for a datagram that was dropped and never sent again.
TEST(DemoRun, ThreePlayersAcrossTheBufferBoundary) { networkgame(3, 1, 800, 2); }

}  // namespace
