// Loopback helpers for the transport tests.
#include "netpeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "bytereader.h"

namespace nettest {

// Builds and checks the transport's datagrams byte by byte, sends them over real UDP sockets, and
// runs a lossy relay between two players. Each writer leaves two bytes for the length, appends its
// fields low byte first and hands the result to finish, which fills in the length and adds the
// checksum; decode walks the same layout back and sets ok last. RawPeer carries such datagrams
// over one socket that it owns and closes. runproxy needs no knowledge of the layout and passes
// the bytes on as they came.
uint16_t crc16xmodem(const uint8_t *p, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; i++) {
        crc ^= (uint16_t)(p[i] << 8);
        for (int b = 0; b < 8; b++) crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
    }
    return crc;
}

uint16_t datagramcrc(const std::vector<uint8_t> &d, size_t L)
{
    std::vector<uint8_t> rev(d.begin(), d.begin() + (long)L);
    std::vector<uint8_t> r(rev.rbegin(), rev.rend());
    return crc16xmodem(r.data(), r.size());
}

static void put16(std::vector<uint8_t> &d, uint32_t v) { d.push_back((uint8_t)v); d.push_back((uint8_t)(v >> 8)); }
static void put32(std::vector<uint8_t> &d, uint32_t v) { put16(d, v); put16(d, v >> 16); }

// L counts the length field but not the checksum, so a finished datagram is L + 2 bytes long: a
// hello has L = 2 + 4 + 1 = 7, and 9 bytes go out. The length must be stored before datagramcrc
// runs, because the checksum covers it.
static std::vector<uint8_t> finish(std::vector<uint8_t> d)
{
    size_t L = d.size();
    d[0] = (uint8_t)L;
    d[1] = (uint8_t)(L >> 8);
    put16(d, datagramcrc(d, L));
    return d;
}

std::vector<uint8_t> datadatagram(uint32_t ackbase, const std::vector<Msg> &msgs, const std::vector<uint32_t> &ackedbits)
{
    std::vector<uint8_t> d;
    put16(d, 0);
    put32(d, ackbase);
    uint8_t map[32] = {};
    // Bit k sits in byte k / 8, lowest bit first, so 10 sets bit 2 of map[1]. k must stay below
    // 256, the number of bits in the map.
    for (uint32_t k : ackedbits) map[k / 8] |= (uint8_t)(1 << (k % 8));
    d.insert(d.end(), map, map + 32);
    for (const Msg &m : msgs) {
        // A zero length is the terminator, so a message needs at least one byte to be read back,
        // and at most 65535 to fit the field.
        put16(d, (uint32_t)m.bytes.size());
        put32(d, m.seq);
        d.insert(d.end(), m.bytes.begin(), m.bytes.end());
    }
    put16(d, 0);
    return finish(d);
}

std::vector<uint8_t> hellodatagram()
{
    std::vector<uint8_t> d;
    put16(d, 0);
    put32(d, 0xffffffffu);
    d.push_back(0xAA);
    return finish(d);
}

std::vector<uint8_t> welcomedatagram(int slot, int count)
{
    std::vector<uint8_t> d;
    put16(d, 0);
    put32(d, 0xffffffffu);
    d.push_back(0xAB);
    d.push_back((uint8_t)slot);
    d.push_back((uint8_t)count);
    return finish(d);
}

// A default result has ok false, so each early return reports failure; fields read before it may
// already be filled.
Decoded decode(const std::vector<uint8_t> &d)
{
    Decoded r;
    if (d.size() < 8) return r;
    r.L = rdu16(&d[0]);
    if (r.L + 2 != d.size()) return r;
    if (datagramcrc(d, r.L) != rdu16(&d[r.L])) return r;
    r.ackbase = rdu32(&d[2]);
    if (r.ackbase == 0xffffffffu) {
        r.connection = true;
        r.body.assign(d.begin() + 6, d.begin() + (long)r.L);
        r.ok = true;
        return r;
    }
    // The shortest data datagram: 2 length + 4 base + 32 map + 2 terminator = 40.
    if (r.L < 40) return r;
    std::memcpy(r.ackmap, &d[6], 32);
    size_t pos = 38;
    for (;;) {
        if (pos + 2 > r.L) return r;   // no terminator
        uint32_t n = rdu16(&d[pos]);
        if (n == 0) break;
        // The last two bytes before L are kept for the terminator, so a message may not reach into
        // them.
        if (pos + 6 + n > r.L - 2) return r;
        Msg m;
        m.seq = rdu32(&d[pos + 2]);
        m.bytes.assign(d.begin() + (long)pos + 6, d.begin() + (long)(pos + 6 + n));
        r.msgs.push_back(m);
        pos += 6 + n;
    }
    r.ok = (pos + 2 == r.L);
    return r;
}

RawPeer::RawPeer() : RawPeer(loopip()) {}

RawPeer::RawPeer(uint32_t ip)
{
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd_ < 0) throw std::runtime_error("socket");
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = ip;
    sa.sin_port = 0;
    if (bind(fd_, (sockaddr *)&sa, sizeof(sa)) < 0) throw std::runtime_error("bind");
    socklen_t l = sizeof(sa);
    getsockname(fd_, (sockaddr *)&sa, &l);
    port_ = ntohs(sa.sin_port);
}

RawPeer::~RawPeer() { close(fd_); }

void RawPeer::sendto(uint16_t port, const std::vector<uint8_t> &d) const
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = loopip();
    sa.sin_port = htons(port);
    ::sendto(fd_, d.data(), d.size(), 0, (sockaddr *)&sa, sizeof(sa));
}

// On false, d and fromport are left alone. A zero timeout only looks, and a datagram over 2048
// bytes arrives cut short.
bool RawPeer::recv(std::vector<uint8_t> &d, int timeoutms, uint16_t *fromport) const
{
    pollfd pf{fd_, POLLIN, 0};
    if (poll(&pf, 1, timeoutms) <= 0) return false;
    uint8_t buf[2048];
    sockaddr_in sa{};
    socklen_t l = sizeof(sa);
    ssize_t n = recvfrom(fd_, buf, sizeof(buf), 0, (sockaddr *)&sa, &l);
    if (n < 0) return false;
    d.assign(buf, buf + n);
    if (fromport) *fromport = ntohs(sa.sin_port);
    return true;
}

void RawPeer::drain() const
{
    std::vector<uint8_t> d;
    while (recv(d, 0)) {}
}

std::vector<uint16_t> freeports(int n)
{
    std::vector<int> fds;
    std::vector<uint16_t> ports;
    for (int i = 0; i < n; i++) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_ANY);
        if (fd < 0 || bind(fd, (sockaddr *)&sa, sizeof(sa)) < 0) throw std::runtime_error("no free port");
        socklen_t l = sizeof(sa);
        getsockname(fd, (sockaddr *)&sa, &l);
        fds.push_back(fd);
        ports.push_back(ntohs(sa.sin_port));
    }
    // No socket is closed until the last one is bound; otherwise the kernel could hand out the
    // same port twice.
    for (int fd : fds) close(fd);
    return ports;
}

std::string portarg(uint16_t port) { return "-p" + std::to_string(port); }
std::string loopaddr(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }
uint32_t loopip() { return htonl(INADDR_LOOPBACK); }

uint64_t nowms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64_t)ts.tv_sec * 1000 + (uint64_t)ts.tv_nsec / 1000000;
}

static bool readablenow(int fd)
{
    pollfd pf{fd, POLLIN, 0};
    return poll(&pf, 1, 0) > 0;
}

// The proxy stands between players 0 and 1: player 0 sends to `toone`, player 1 sends to `tozero`.
// It drops one datagram in five, duplicates some, and holds each for a random while so that they
// overtake each other. When stopped it writes what it did to statsfd.
[[noreturn]] void runproxy(uint16_t toone, uint16_t tozero, uint16_t port0, uint16_t port1, int statsfd, int quitfd, int seconds)
{
    auto bindto = [](uint16_t port) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = loopip();
        sa.sin_port = htons(port);
        if (fd < 0 || bind(fd, (sockaddr *)&sa, sizeof(sa)) < 0) _exit(4);
        // Non-blocking, so that the read loop below ends once the queue is empty.
        fcntl(fd, F_SETFL, O_NONBLOCK);
        return fd;
    };
    int sa = bindto(toone), sb = bindto(tozero);
    struct Held {
        uint64_t due;
        uint64_t order;
        int viafd;
        uint16_t dest;
        std::vector<uint8_t> d;
    };
    std::vector<Held> held;
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
        // The fixed seed gives the same series of numbers in each run. The low eight bits are
        // dropped because in such a generator they repeat after short cycles.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    uint64_t order = 0, lastsent = 0;
    long passed = 0, dropped = 0, duplicated = 0, overtaken = 0;
    uint64_t deadline = nowms() + (uint64_t)seconds * 1000ull;
    while (!readablenow(quitfd) && nowms() < deadline) {
        pollfd pf[2] = {{sa, POLLIN, 0}, {sb, POLLIN, 0}};
        // Waits at most 1 ms, so that held datagrams still leave close to their due time while
        // nothing arrives.
        poll(pf, 2, 1);
        for (int side = 0; side < 2; side++) {
            uint8_t buf[2048];
            ssize_t n;
            while ((n = recv(side ? sb : sa, buf, sizeof(buf), 0)) > 0) {
                if (rnd(100) < 20) {
                    dropped++;
                    continue;
                }
                int copies = rnd(100) < 5 ? 2 : 1;
                duplicated += copies - 1;
                // What came in on toone leaves through the tozero socket for port1, so the
                // receiver sees it come from the port it sends to itself. Each copy gets its own
                // delay of 0 to 29 ms and its own order number.
                for (int c = 0; c < copies; c++)
                    held.push_back({nowms() + rnd(30), order++, side ? sa : sb, side ? port0 : port1,
                                    std::vector<uint8_t>(buf, buf + n)});
            }
        }
        uint64_t now = nowms();
        std::stable_sort(held.begin(), held.end(), [](const Held &x, const Held &y) { return x.due < y.due; });
        while (!held.empty() && held.front().due <= now) {
            Held &h = held.front();
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_addr.s_addr = loopip();
            to.sin_port = htons(h.dest);
            sendto(h.viafd, h.d.data(), h.d.size(), 0, (sockaddr *)&to, sizeof(to));
            passed++;
            // Order numbers sent as 2, 0, 1, 3 count two overtaken: 0 and 1 are below lastsent,
            // which stays at 2 until 3 goes.
            if (h.order < lastsent) overtaken++;
            lastsent = std::max(lastsent, h.order);
            held.erase(held.begin());
        }
    }
    // Datagrams still held at this point are neither sent nor counted as passed.
    long stats[4] = {passed, dropped, duplicated, overtaken};
    if (write(statsfd, stats, sizeof(stats)) != (ssize_t)sizeof(stats)) _exit(5);
    _exit(0);
}

}  // namespace nettest
