// Whole games on loopback: two to eight transports in child processes exchanging thousands of
// messages, directly and through a lossy, reordering proxy.
#include "bytereader.h"
#include "mmulti.h"
#include "netpeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace nettest;

namespace {

const int CHILDSECONDS = 90;   // a child that is still running then has failed

struct Plan {
    int permessages;   // messages each player sends to each player it talks to
    int minlen, maxlen;
};

// Message k from player `from` to player `to`: a header naming all three, then bytes derived from them.
std::vector<uint8_t> makemessage(int from, int to, int k, const Plan &plan)
{
    int span = plan.maxlen - plan.minlen + 1;
    int len = plan.minlen + (int)(((uint32_t)k * 37u + (uint32_t)from * 11u + (uint32_t)to * 5u) % (uint32_t)span);
    std::vector<uint8_t> m((size_t)len);
    m[0] = (uint8_t)from;
    m[1] = (uint8_t)to;
    m[2] = (uint8_t)k;
    m[3] = (uint8_t)(k >> 8);
    for (int i = 4; i < len; i++) m[(size_t)i] = (uint8_t)(k * 13 + i * 7 + from * 3 + to);
    return m;
}

void fail(const char *fmt, int a = 0, int b = 0, int c = 0)
{
    std::fprintf(stderr, "player process %d: ", (int)getpid());
    std::fprintf(stderr, fmt, a, b, c);
    std::fputc('\n', stderr);
    _exit(2);
}

bool readable(int fd)
{
    pollfd pf{fd, POLLIN, 0};
    return poll(&pf, 1, 0) > 0;
}

// One player: connect, send every message to every player it talks to, check everything it receives,
// tell the parent when all has arrived, then keep the links serviced until the parent says stop.
[[noreturn]] void runplayer(const std::vector<std::string> &args, const Plan &plan, int donefd, int quitfd)
{
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    Args a(args);
    uint64_t deadline = nowms() + CHILDSECONDS * 1000ull;
    int32_t r = initmultiplayersparms(a.argc(), a.argv());
    if (r < 0) fail("start failed");
    while (r > 0) {
        r = initmultiplayerscycle();
        if (r < 0) fail("connection failed");
        if (nowms() > deadline) fail("never connected");
        usleep(1000);
    }
    const int me = myconnectindex;
    std::vector<int> peers;
    for (int p = connecthead; p >= 0; p = connectpoint2[p]) {
        if (p == me) continue;
        if (danetmode == 0 && me != 0 && p != 0) continue;   // a slave talks to its master only
        peers.push_back(p);
    }
    std::vector<int> nextsend(MAXMULTIPLAYERS, 0), nextrecv(MAXMULTIPLAYERS, 0);
    bool told = false;
    uint8_t buf[MMULTI_MAXMESSAGE];
    while (!readable(quitfd)) {
        if (nowms() > deadline) fail("timed out: %d peers", (int)peers.size());
        for (int p : peers) {   // a few per round, so the send queue is not flooded
            for (int i = 0; i < 8 && nextsend[p] < plan.permessages; i++) {
                auto m = makemessage(me, p, nextsend[p], plan);
                if (!sendpacket(p, m.data(), (int32_t)m.size())) break;
                nextsend[p]++;
            }
        }
        int32_t from;
        int32_t n;
        while ((n = getpacket(&from, buf)) > 0) {
            if (std::find(peers.begin(), peers.end(), from) == peers.end()) fail("message from player %d", from);
            auto want = makemessage(from, me, nextrecv[from], plan);
            if (nextrecv[from] >= plan.permessages) fail("extra message from %d", from);
            if ((size_t)n != want.size() || std::memcmp(buf, want.data(), want.size()) != 0)
                fail("message %d from %d wrong (got number %d)", nextrecv[from], from, (int)rdu16(&buf[2]));
            nextrecv[from]++;
        }
        bool all = true;
        for (int p : peers) all = all && nextrecv[p] == plan.permessages && nextsend[p] == plan.permessages;
        if (all && !told) {
            char c = (char)me;
            if (write(donefd, &c, 1) != 1) fail("cannot report");
            told = true;
        }
        usleep(2000);
    }
    uninitmultiplayers();
    _exit(told ? 0 : 3);
}

struct Group {
    std::vector<pid_t> players;
    pid_t proxy = -1;
    int done[2], quit[2], stats[2];

    Group()
    {
        if (pipe(done) || pipe(quit) || pipe(stats)) throw std::runtime_error("pipe");
    }
    void addplayer(const std::vector<std::string> &args, const Plan &plan)
    {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(quit[1]);
            runplayer(args, plan, done[1], quit[0]);
        }
        ASSERT_GT(pid, 0);
        players.push_back(pid);
    }
    void addproxy(uint16_t toone, uint16_t tozero, uint16_t port0, uint16_t port1)
    {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            close(quit[1]);
            runproxy(toone, tozero, port0, port1, stats[1], quit[0], CHILDSECONDS);
        }
        ASSERT_GT(pid, 0);
        proxy = pid;
    }
    // Waits until every player has everything (or the time is up), stops them all and checks how they ended.
    void finish(std::vector<int> *numbers = nullptr)
    {
        int got = 0;
        uint64_t deadline = nowms() + (CHILDSECONDS + 5) * 1000ull;
        while (got < (int)players.size() && nowms() < deadline) {
            pollfd pf{done[0], POLLIN, 0};
            if (poll(&pf, 1, 200) > 0) {
                char c;
                if (read(done[0], &c, 1) == 1) {
                    got++;
                    if (numbers) numbers->push_back(c);
                }
            }
        }
        EXPECT_EQ(got, (int)players.size()) << "not every player received everything in time";
        close(quit[1]);   // end of file on the quit pipe stops every child
        std::vector<pid_t> all = players;
        if (proxy > 0) all.push_back(proxy);
        for (pid_t pid : all) {
            int status = 0;
            uint64_t end = nowms() + 10000;
            pid_t w;
            while ((w = waitpid(pid, &status, WNOHANG)) == 0 && nowms() < end) usleep(10000);
            if (w == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
            }
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid << " status " << status;
        }
    }
};

void peertopeer(int n, const Plan &plan)
{
    auto ports = freeports(n);
    Group g;
    for (int me = 0; me < n; me++) {
        std::vector<std::string> args{portarg(ports[(size_t)me])};
        for (int p = 0; p < n; p++) {
            if (p == me) args.push_back("-n1");
            else args.push_back(loopaddr(ports[(size_t)p]));
        }
        g.addplayer(args, plan);
    }
    std::vector<int> numbers;
    g.finish(&numbers);
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < (int)numbers.size(); i++) EXPECT_EQ(numbers[(size_t)i], i);
}

}  // namespace

TEST(MmultiGroup, TwoPeersThousandsOfMessages) { peertopeer(2, {2500, 4, 24}); }

TEST(MmultiGroup, FourPeersAllSizes) { peertopeer(4, {400, 4, MMULTI_MAXMESSAGE}); }

TEST(MmultiGroup, EightPeers) { peertopeer(8, {300, 4, 60}); }

TEST(MmultiGroup, MasterAndThreeSlaves)
{
    auto ports = freeports(4);
    Group g;
    Plan plan{800, 4, 40};
    g.addplayer({portarg(ports[0]), "-n0:4"}, plan);
    for (int i = 1; i < 4; i++) g.addplayer({portarg(ports[(size_t)i]), loopaddr(ports[0])}, plan);
    std::vector<int> numbers;
    g.finish(&numbers);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3}));   // every slave got its own seat
}

TEST(MmultiGroup, LossyReorderingProxyDeliversEverythingOnceInOrder)
{
    auto ports = freeports(4);   // player 0, player 1, the proxy's two faces
    uint16_t p0 = ports[0], p1 = ports[1], toone = ports[2], tozero = ports[3];
    Group g;
    g.addproxy(toone, tozero, p0, p1);
    Plan plan{1500, 4, 16};
    g.addplayer({portarg(p0), "-n1", loopaddr(toone)}, plan);
    g.addplayer({portarg(p1), loopaddr(tozero), "-n1"}, plan);
    g.finish();
    long stats[4] = {0, 0, 0, 0};
    ASSERT_EQ(read(g.stats[0], stats, sizeof(stats)), (ssize_t)sizeof(stats));
    // The proxy really was lossy and reordering.
    EXPECT_GT(stats[0], 100);
    EXPECT_GT(stats[1], stats[0] / 8);
    EXPECT_GT(stats[2], 0);
    EXPECT_GT(stats[3], 10);
}
