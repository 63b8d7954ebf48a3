// Loopback helpers for the transport tests: an independent datagram writer and reader, raw UDP peers
// and free ports. Written from the wire format, not from the transport's code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nettest {

// CRC-16/XMODEM (polynomial 0x1021, initial 0, MSB first), bit by bit, over bytes in the order given.
uint16_t crc16xmodem(const uint8_t *p, size_t n);
// The transport's datagram checksum: the CRC of the first L bytes taken last byte first.
uint16_t datagramcrc(const std::vector<uint8_t> &d, size_t L);

struct Msg {
    uint32_t seq;
    std::vector<uint8_t> bytes;
};

// A data datagram: length, acknowledgement base and map, messages, terminator, checksum.
std::vector<uint8_t> datadatagram(uint32_t ackbase, const std::vector<Msg> &msgs,
                                  const std::vector<uint32_t> &ackedbits = {});
std::vector<uint8_t> hellodatagram();
std::vector<uint8_t> welcomedatagram(int slot, int count);

struct Decoded {
    bool ok = false;        // length and checksum right
    bool connection = false;
    uint32_t L = 0;
    uint32_t ackbase = 0;
    uint8_t ackmap[32] = {};
    std::vector<Msg> msgs;
    std::vector<uint8_t> body;   // connection datagrams: the bytes after the base
};
Decoded decode(const std::vector<uint8_t> &d);

// A UDP socket on 127.0.0.1 with an ephemeral port.
class RawPeer {
public:
    RawPeer();
    // Bound to another loopback address (network order), e.g. 127.0.0.2 for a second interface.
    explicit RawPeer(uint32_t ip);
    ~RawPeer();
    RawPeer(const RawPeer &) = delete;
    RawPeer &operator=(const RawPeer &) = delete;
    uint16_t port() const { return port_; }
    void sendto(uint16_t port, const std::vector<uint8_t> &d) const;
    // The next datagram within timeoutms, with its sender's port; false when none came.
    bool recv(std::vector<uint8_t> &d, int timeoutms, uint16_t *fromport = nullptr) const;
    // Throws away everything waiting.
    void drain() const;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

// n distinct ports that were free a moment ago (bound to port 0 together, then released).
std::vector<uint16_t> freeports(int n);

std::string portarg(uint16_t port);                  // "-p<port>"
std::string loopaddr(uint16_t port);                 // "127.0.0.1:<port>"
uint32_t loopip();                                   // 127.0.0.1 in network order

// Command lines kept alive for initmultiplayersparms.
struct Args {
    std::vector<std::string> s;
    std::vector<const char *> v;
    Args(std::initializer_list<std::string> l) : s(l) { for (auto &x : s) v.push_back(x.c_str()); }
    explicit Args(const std::vector<std::string> &l) : s(l) { for (auto &x : s) v.push_back(x.c_str()); }
    int argc() const { return (int)v.size(); }
    const char *const *argv() const { return v.data(); }
};

uint64_t nowms();

// A proxy process body between players 0 and 1: player 0 sends to `toone`, player 1 sends to `tozero`, and the
// proxy passes the datagrams on to port0 and port1. It drops one datagram in five, duplicates some and holds
// each for a random while so that they overtake each other. It stops when quitfd becomes readable (or after
// the given seconds) and writes {passed, dropped, duplicated, overtaken} as four longs to statsfd.
[[noreturn]] void runproxy(uint16_t toone, uint16_t tozero, uint16_t port0, uint16_t port1, int statsfd, int quitfd,
                           int seconds);

}  // namespace nettest
