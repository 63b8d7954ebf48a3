// The UDP transport against raw loopback peers: arguments, handshakes, ordering, acknowledgements and
// crafted datagrams.
#include "baselayer.h"
#include "bytereader.h"
#include "mmulti.h"
#include "netpeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <functional>

using namespace nettest;

namespace {

// Starts the transport with the given arguments and hands back what it printed, with the return
// code going out through result. It leaves the transport running, so the caller has to end each
// run with uninitmultiplayers before starting another.
std::string runparms(const Args &a, int32_t *result)
{
    testing::internal::CaptureStdout();
    *result = initmultiplayersparms(a.argc(), a.argv());
    return testing::internal::GetCapturedStdout();
}

// Formats a player's address the same way loopaddr does, so the two strings can be compared
// directly. otherip and otherport are held in network byte order: the address goes to inet_ntop as
// it is, while the port needs ntohs first.
std::string slotaddr(int p)
{
    char b[INET_ADDRSTRLEN];
    in_addr a;
    a.s_addr = otherip[p];
    inet_ntop(AF_INET, &a, b, sizeof(b));
    return std::string(b) + ":" + std::to_string(ntohs(otherport[p]));
}

// Calls getpacket until it delivers or the time is up; the message, or empty.
std::vector<uint8_t> receive(int32_t *from, int ms = 300)
{
    uint8_t buf[MMULTI_MAXMESSAGE];
    uint64_t end = nowms() + (uint64_t)ms;
    // The test at the bottom means getpacket runs at least once, even if the time is already up.
    // An empty result can only mean that nothing was delivered, because a return value of 0 or
    // less is not taken as a message.
    do {
        int32_t n = getpacket(from, buf);
        if (n > 0) return std::vector<uint8_t>(buf, buf + n);
        usleep(1000);
    } while (nowms() < end);
    return {};
}

// Services the transport until the raw peer receives a datagram from it.
Decoded fromtransport(const RawPeer &peer, int ms = 500)
{
    std::vector<uint8_t> d;
    uint64_t end = nowms() + (uint64_t)ms;
    while (nowms() < end) {
        // The transport has no thread of its own in these tests: it reads and sends when it is
        // called, so the wait for a datagram has to keep calling getpacket. Null pointers are
        // passed because the caller is after the datagram, not a message.
        getpacket(nullptr, nullptr);
        if (peer.recv(d, 2)) return decode(d);
    }
    // A default Decoded has ok false, so a test that checks ok first can tell silence from a
    // datagram that carries no messages.
    return Decoded();
}

// Keeps the transport serviced for a fixed time without looking at what it sends. Tests call this
// after fromPeer so that the datagram is read and acted on, then drain the raw peer to discard
// datagrams built before that.
void pump(int ms)
{
    uint64_t end = nowms() + (uint64_t)ms;
    while (nowms() < end) {
        getpacket(nullptr, nullptr);
        usleep(1000);
    }
}

// Takes the characters without a terminating zero, so "abc" becomes a message of 3 bytes.
std::vector<uint8_t> bytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

// ---- checksum and parser ---------------------------------------------------------------------------

TEST(MmultiCrc, XmodemCheckValueOverReversedBytes)
{
    // 0x31C3 is the published CRC-16/XMODEM result for the text 123456789. mmulti_crc16 works from
    // the last byte to the first, so it has to be given the digits falling to reach the same
    // value.
    const uint8_t rising[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    const uint8_t falling[] = {'9', '8', '7', '6', '5', '4', '3', '2', '1'};
    EXPECT_EQ(crc16xmodem(rising, 9), 0x31C3);   // the test's own CRC against the standard check value
    EXPECT_EQ(mmulti_crc16(falling, 9), 0x31C3);
    // The digits in rising order must give something else; otherwise the check above would not
    // show in which direction the bytes are read.
    EXPECT_NE(mmulti_crc16(rising, 9), 0x31C3);
}

TEST(MmultiParse, RefusesDamagedAndStopsAtTheEnd)
{
    mmultidatagram d;
    // Builds a datagram with acknowledgement base 7, map bits 0 and 9 set, and two messages
    // numbered 3 and 4. Bit 0 is the lowest bit of the first map byte, giving 1; bit 9 is bit 1 of
    // the second byte, giving 2.
    auto good = datadatagram(7, {{3, bytes("abc")}, {4, bytes("defg")}}, {0, 9});
    ASSERT_EQ(mmulti_parsedatagram(good.data(), (int32_t)good.size(), &d), MMULTI_DATA);
    EXPECT_EQ(d.ackbase, 7u);
    EXPECT_EQ(d.ackmap[0], 1);
    EXPECT_EQ(d.ackmap[1], 2);
    ASSERT_EQ(d.nummessages, 2);
    EXPECT_EQ(d.message[1].seq, 4u);
    EXPECT_EQ(d.message[1].len, 4);
    // The parser reports where a message lies as an offset into the datagram, so the buffer has to
    // outlive any use of the parsed result.
    EXPECT_EQ(std::memcmp(&good[(size_t)d.message[1].offset], "defg", 4), 0);

    auto badcrc = good;
    // The last byte is the high half of the checksum, so the contents stay intact and the mismatch
    // alone causes the refusal.
    badcrc.back() ^= 1;
    EXPECT_EQ(mmulti_parsedatagram(badcrc.data(), (int32_t)badcrc.size(), &d), MMULTI_REFUSED);

    auto cut = good;
    // One byte short, the datagram no longer has the size that its own length field announces.
    cut.pop_back();
    EXPECT_EQ(mmulti_parsedatagram(cut.data(), (int32_t)cut.size(), &d), MMULTI_REFUSED);

    // L = 255 leaves no room for the checksum within 256 bytes: refused even with a matching checksum.
    std::vector<uint8_t> big(257, 0);
    big[0] = 255;
    uint16_t c = datagramcrc(big, 255);
    // The checksum sits directly after the L bytes it covers, low byte first. With L = 255 that is
    // offsets 255 and 256, which makes 257 bytes in total.
    big[255] = (uint8_t)c;
    big[256] = (uint8_t)(c >> 8);
    EXPECT_EQ(mmulti_parsedatagram(big.data(), 257, &d), MMULTI_REFUSED);

    // A message whose length runs past the end is not taken; the one before it is.
    auto over = datadatagram(0, {{0, bytes("ok")}, {1, bytes("xxxx")}});
    // The first message starts at offset 38 and takes 6 bytes of header plus the 2 bytes of "ok",
    // so the second message's length field is at 46. Raising its low byte from 4 to 200 makes it
    // claim far more than the datagram holds.
    size_t lenpos = 38 + 6 + 2;
    over[lenpos] = 200;
    uint16_t L = (uint16_t)rdu16(over.data());
    // The checksum must be made to match again after the edit. Otherwise the whole datagram would
    // be refused and the length check on the single message would not be reached.
    uint16_t c2 = datagramcrc(over, L);
    over[L] = (uint8_t)c2;
    over[L + 1] = (uint8_t)(c2 >> 8);
    ASSERT_EQ(mmulti_parsedatagram(over.data(), (int32_t)over.size(), &d), MMULTI_DATA);
    EXPECT_EQ(d.nummessages, 1);

    auto hello = hellodatagram();
    // A hello covers 7 bytes and adds 2 of checksum. A welcome carries two bytes more, the slot
    // and the player count, hence 11.
    EXPECT_EQ(hello.size(), 9u);
    EXPECT_EQ(mmulti_parsedatagram(hello.data(), 9, &d), MMULTI_HELLO);
    auto welcome = welcomedatagram(2, 3);
    EXPECT_EQ(welcome.size(), 11u);
    ASSERT_EQ(mmulti_parsedatagram(welcome.data(), 11, &d), MMULTI_WELCOME);
    EXPECT_EQ(d.slot, 2);
    EXPECT_EQ(d.count, 3);
}

// ---- command line ----------------------------------------------------------------------------------

struct ArgCase {
    // One command line and the state it must leave behind. slots and printed list only what a case
    // cares about: seats or output not named there are not checked.
    const char *name;
    std::vector<std::string> args;   // after the test's own -p<port>
    // result is 0 when there is nobody to connect to and 1 when initmultiplayerscycle has to be
    // called. mode is compared with danetmode: 0 for master/slave, 1 for peer-to-peer, 255 for a
    // game without a network.
    int32_t result, players, me, mode;
    std::vector<std::pair<int, std::string>> slots;   // player -> "ip:port"
    std::vector<std::string> printed;
};

TEST(MmultiArgs, CommandLineForms)
{
    const ArgCase cases[] = {
        {"single player", {}, 0, 1, 0, 255, {}, {}},
        {"master of three", {"-n0:3"}, 1, 3, 0, 0, {}, {"mmulti: 3-player game\n", "mmulti: Master-slave mode"}},
        {"slave", {"127.0.0.1:5000"}, 1, 2, 1, 0, {{0, "127.0.0.1:5000"}}, {"mmulti: Player 0 at 127.0.0.1:5000\n"}},
        {"default peer port", {"/N1", "127.0.0.2"}, 1, 2, 0, 1, {{1, "127.0.0.2:23513"}}, {"mmulti: Peer-to-peer mode"}},
        {"peer-to-peer middle", {"127.0.0.2", "-n1", "127.0.0.3:7000"}, 1, 3, 1, 1,
         {{0, "127.0.0.2:23513"}, {2, "127.0.0.3:7000"}}, {"mmulti: Player 2 at 127.0.0.3:7000\n"}},
        {"three peers wait too", {"-n1", "127.0.0.2:5001", "127.0.0.3:5002"}, 1, 3, 0, 1,
         {{1, "127.0.0.2:5001"}, {2, "127.0.0.3:5002"}}, {}},
        {"-i is -n", {"-I0:4"}, 1, 4, 0, 0, {}, {"mmulti: 4-player game\n"}},
        {"too many players", {"-n0:12"}, 1, 8, 0, 0, {}, {"mmulti: At most 8 players, not 12\n", "mmulti: 8-player game\n"}},
        {"too many addresses",
         {"-n1", "127.0.0.2:1", "127.0.0.2:2", "127.0.0.2:3", "127.0.0.2:4", "127.0.0.2:5", "127.0.0.2:6",
          "127.0.0.2:7", "127.0.0.2:8"},
         1, 8, 0, 1, {{7, "127.0.0.2:7"}}, {"mmulti: At most 8 players, 127.0.0.2:8 ignored\n"}},
        {"port out of range", {"127.0.0.1:99999"}, 0, 1, 0, 255, {}, {"mmulti: Failed resolving 127.0.0.1:99999\n"}},
        {"port zero", {"127.0.0.1:0"}, 0, 1, 0, 255, {}, {"mmulti: Failed resolving 127.0.0.1:0\n"}},
        {"octet above 255", {"300.1.1.1"}, 0, 1, 0, 255, {}, {"mmulti: Failed resolving 300.1.1.1\n"}},
        {"four dots", {"1.2.3.4.5"}, 0, 1, 0, 255, {}, {"mmulti: Failed resolving 1.2.3.4.5\n"}},
        {"no address", {"0.0.0.0"}, 0, 1, 0, 255, {}, {"mmulti: Failed resolving 0.0.0.0\n"}},
        {"unknown option is no host", {"-xyz"}, 0, 1, 0, 255, {}, {"mmulti: Failed resolving -xyz\n"}},
        {"host name", {"localhost:6000"}, 1, 2, 1, 0, {{0, "127.0.0.1:6000"}},
         {"mmulti: Player 0 at 127.0.0.1:6000 (localhost:6000)\n"}},
    };
    for (const ArgCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh port for every case, so that a case does not depend on how quickly the previous
        // socket's port becomes free again.
        uint16_t port = freeports(1)[0];
        std::vector<std::string> a{portarg(port)};
        a.insert(a.end(), c.args.begin(), c.args.end());
        int32_t r;
        std::string out = runparms(Args(a), &r);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(numplayers, c.players);
        EXPECT_EQ(myconnectindex, c.me);
        EXPECT_EQ(danetmode, c.mode);
        EXPECT_EQ(myport, port);
        for (auto &[p, addr] : c.slots) EXPECT_EQ(slotaddr(p), addr) << "player " << p;
        for (auto &s : c.printed) EXPECT_NE(out.find(s), std::string::npos) << s << " not in:\n" << out;
        // The connection list runs 0..numplayers-1.
        int n = 0;
        // Walks the list and counts it in one go: the n-th entry must be player n. The comparison
        // with numplayers after the loop catches a list that ends too early or runs too long.
        for (int p = connecthead; p >= 0; p = connectpoint2[p]) EXPECT_EQ(p, n++);
        EXPECT_EQ(n, numplayers);
        uninitmultiplayers();
    }
}

TEST(MmultiArgs, PortOptions)
{
    uint16_t port = freeports(1)[0];
    // Values that must leave the port set by the earlier option in place: both ends of the 16-bit
    // range, trailing letters, a number too large for a port, and no number at all.
    const char *keep[] = {"-p0", "-p65535", "-p12x", "-p99999999999", "-P"};
    for (const char *k : keep) {
        SCOPED_TRACE(k);
        int32_t r;
        std::string out = runparms(Args{portarg(port), k}, &r);
        EXPECT_EQ(myport, port);
        // Printed for every port option, with the port then in effect.
        std::string line = "mmulti: Using port " + std::to_string(port) + "\n";
        size_t first = out.find(line);
        ASSERT_NE(first, std::string::npos);
        // A second copy of the line shows that the refused option was still recognised as a port
        // option and reported the unchanged port. The bare -P is the exception and must leave just
        // the one line from the first option.
        EXPECT_EQ(out.find(line, first + 1) != std::string::npos, std::string(k) != "-P");
        uninitmultiplayers();
    }
    int32_t r;
    // The slash and the capital letter are accepted as well, here as the sole port option, so the
    // port can only have come from it.
    runparms(Args{"/P" + std::to_string(port)}, &r);
    EXPECT_EQ(myport, port);
    uninitmultiplayers();
}

TEST(MmultiArgs, SocketThatCannotBeBoundFailsTheStart)
{
    RawPeer holder;   // keeps the port busy
    int32_t r;
    std::string out = runparms(Args{portarg(holder.port()), "-n0:2"}, &r);
    EXPECT_EQ(r, -1);
    EXPECT_NE(out.find("mmulti: Could not bind UDP port " + std::to_string(holder.port())), std::string::npos) << out;
    // The failure sticks: a caller that ignores the -1 and goes on to the cycle gets -1 again
    // instead of waiting for players on a socket that was not bound.
    EXPECT_EQ(initmultiplayerscycle(), -1);
    uninitmultiplayers();

    // Single player opens no socket at all, so a second copy of the program on the same port starts quietly.
    out = runparms(Args{portarg(holder.port())}, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(out.find("mmulti: Could not bind UDP port"), std::string::npos) << out;
    // With one player there is nothing to wait for, so the cycle reports completion at once.
    EXPECT_EQ(initmultiplayerscycle(), 0);
    uninitmultiplayers();
}

// ---- a peer-to-peer link to a raw peer -------------------------------------------------------------

// This machine is player 0 of two; player 1 is a raw socket the test drives by hand.
class MmultiLink : public testing::Test {
protected:
    RawPeer peer;
    uint16_t myp = 0;
    void SetUp() override
    {
        // SetUp takes a new port each time it runs, which matters because one test below calls
        // TearDown and SetUp again between its cases. The raw peer is a member and keeps its own
        // port across those restarts.
        myp = freeports(1)[0];
        Args a{portarg(myp), "-n1", loopaddr(peer.port())};
        testing::internal::CaptureStdout();
        int32_t r = initmultiplayersparms(a.argc(), a.argv());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(r, 1);
        // Player 0 is ready on the first cycle although player 1 has not sent anything yet. The
        // peer in seat 1 has to wait for a welcome instead, as the handshake tests below show.
        ASSERT_EQ(initmultiplayerscycle(), 0);
        ASSERT_EQ(netready, 1);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own reset of the clock. Resetting here as well
        // keeps the frozen fake clock from reaching the tests that follow.
        settimerclock(nullptr);
        uninitmultiplayers();
    }
    // Only puts the datagram on the wire. The transport acts on it at a later service, so a test
    // has to call receive, pump or fromtransport before it can expect an effect.
    void fromPeer(const std::vector<uint8_t> &d) const { peer.sendto(myp, d); }
};

TEST_F(MmultiLink, DeliversInOrderAndAcknowledges)
{
    fromPeer(datadatagram(0, {{2, bytes("two")}}));
    fromPeer(datadatagram(0, {{1, bytes("one")}}));
    int32_t from = -1;
    EXPECT_TRUE(receive(&from, 100).empty());   // 0 is missing: nothing may overtake it

    // The missing one is not acknowledged; the two waiting ones are, in the map.
    peer.drain();
    Decoded d = fromtransport(peer);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.ackbase, 0u);
    // Map bit i stands for message base + i. With base 0, the waiting messages 1 and 2 set bits 1
    // and 2, which is 2 + 4 = 6.
    EXPECT_EQ(d.ackmap[0], 0x06);

    fromPeer(datadatagram(0, {{0, bytes("zero")}, {2, bytes("TWO?")}}));   // a duplicate of 2 changes nothing
    const char *want[] = {"zero", "one", "two"};
    for (const char *w : want) {
        auto m = receive(&from);
        EXPECT_EQ(std::string(m.begin(), m.end()), w);
        EXPECT_EQ(from, 1);
    }
    EXPECT_TRUE(receive(&from, 50).empty());
    // Datagrams sent during the deliveries still carry older acknowledgements. They are thrown
    // away so that the next one decoded shows the final state.
    peer.drain();
    d = fromtransport(peer);
    // Base 3 says that 0, 1 and 2 have arrived and 3 is the next one wanted. The map is empty
    // again because nothing is waiting beyond the base.
    EXPECT_EQ(d.ackbase, 3u);
    EXPECT_EQ(d.ackmap[0], 0);

    // Old numbers are dropped once delivered.
    fromPeer(datadatagram(0, {{1, bytes("again")}}));
    EXPECT_TRUE(receive(&from, 60).empty());
}

TEST_F(MmultiLink, ResendsUntilAcknowledged)
{
    ASSERT_EQ(sendpacket(1, "abc", 3), 1);
    ASSERT_EQ(sendpacket(1, "de", 2), 1);
    ASSERT_EQ(sendpacket(1, "f", 1), 1);
    peer.drain();   // sendpacket may already have sent the first alone
    for (int round = 0; round < 2; round++) {   // resent at every service
        Decoded d = fromtransport(peer);
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.msgs.size(), 3u);
        EXPECT_EQ(d.msgs[0].seq, 0u);
        EXPECT_EQ(d.msgs[1].seq, 1u);
        EXPECT_EQ(std::string(d.msgs[2].bytes.begin(), d.msgs[2].bytes.end()), "f");
    }
    // Base 1 takes message 0; map bit 1 (= message 2) takes message 2.
    fromPeer(datadatagram(1, {}, {1}));
    // The acknowledgement must be taken in first and the datagrams built before it discarded;
    // otherwise fromtransport could return an old one that still lists three messages.
    pump(30);
    peer.drain();
    Decoded d = fromtransport(peer);
    ASSERT_EQ(d.msgs.size(), 1u);
    EXPECT_EQ(d.msgs[0].seq, 1u);

    fromPeer(datadatagram(3, {}));
    pump(30);
    peer.drain();
    d = fromtransport(peer);
    // With everything acknowledged a datagram still goes out, just without messages. It carries
    // this side's acknowledgements, which the peer needs even when there is nothing to say.
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.msgs.empty());
}

// The clock hook takes a plain function, which cannot capture anything, so the time it returns has
// to live in a static variable that the tests move by hand.
static uint64_t fakenow;
static uint64_t fakeclock() { return fakenow; }

TEST_F(MmultiLink, OneDatagramPerIntervalAndAClockGoingBackRestartsIt)
{
    // Starts 1000 ahead of the real tick count, so that the interval since the last service has
    // certainly passed and the first sendpacket goes out straight away.
    fakenow = getticks() + 1000;
    settimerclock(fakeclock);
    // Services the transport once at the current fake time and counts the datagrams that come out.
    // As the clock stands still during the call, the count depends only on how far the test has
    // moved fakenow.
    auto sent = [&] {
        getpacket(nullptr, nullptr);
        std::vector<uint8_t> d;
        int n = 0;
        while (peer.recv(d, 5)) n++;
        return n;
    };
    ASSERT_EQ(sendpacket(1, "a", 1), 1);   // serviced at once: the interval has long passed
    std::vector<uint8_t> d;
    EXPECT_TRUE(peer.recv(d, 20));
    EXPECT_EQ(sent(), 0);
    // The interval is 25: after 24 nothing may go out, and one more tick releases exactly one
    // datagram.
    fakenow += 24;
    EXPECT_EQ(sent(), 0);
    fakenow += 1;
    EXPECT_EQ(sent(), 1);
    // The service right after the jump sends nothing but takes the earlier time as its new start,
    // so the next datagram is due 25 later. Without that restart the link would stay silent until
    // the clock had made up the whole 500 and the 25 on top.
    fakenow -= 500;
    EXPECT_EQ(sent(), 0);
    fakenow += 24;
    EXPECT_EQ(sent(), 0);
    fakenow += 1;
    EXPECT_EQ(sent(), 1);
    settimerclock(nullptr);
}

// An acknowledgement of messages the peer never got (forged, or misread): the peer keeps asking for the first one by
// its acknowledgement base, and once it has asked for longer than reordering explains, the messages go out again.
// A base that only briefly lags (an overtaken datagram) sends nothing again.
TEST_F(MmultiLink, AnAcknowledgedMessageThePeerStillAsksForIsSentAgain)
{
    fakenow = getticks() + 1000;
    settimerclock(fakeclock);
    for (const char *m : {"m0", "m1", "m2"}) ASSERT_EQ(sendpacket(1, m, 2), 1);
    // Moves the clock by one full interval so that a datagram is due, and returns the newest if
    // several are waiting. With none at all it returns a Decoded whose ok is false.
    auto service = [&] {
        fakenow += 25;
        getpacket(nullptr, nullptr);
        std::vector<uint8_t> d, last;
        while (peer.recv(d, 5)) last = d;
        return last.empty() ? Decoded() : decode(last);
    };
    // Hands the datagram straight to the handler instead of through the socket, so it takes effect
    // at exactly the current fake time. Address and port must be those of player 1 in network byte
    // order, or the sender would not be recognised.
    auto fromthepeer = [&](const std::vector<uint8_t> &d) {
        mmulti_receivedatagram(d.data(), (int32_t)d.size(), loopip(), htons(peer.port()));
    };
    // Everything acknowledged: nothing is sent any more.
    fromthepeer(datadatagram(3, {}, {}));
    Decoded d = service();
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.msgs.empty());

    // An overtaken datagram asks for 0 for a moment only.
    fromthepeer(datadatagram(0, {}));
    // Message 0 is asked for twice, 900 ms apart, which is longer than the 750 ms limit. The base
    // of 3 in between ends the first request, so the second one starts counting afresh and nothing
    // may be sent again.
    fakenow += 300;
    fromthepeer(datadatagram(3, {}));
    fakenow += 600;
    fromthepeer(datadatagram(0, {}));
    d = service();
    EXPECT_TRUE(d.msgs.empty());
    EXPECT_EQ(mmulti_resent(1), 0u);

    // The peer really lacks 0 and 2 (it holds 1): it keeps asking for 0, and after 750 ms 0 and 2 go out again.
    testing::internal::CaptureStdout();
    // Thirty requests 30 ms apart cover 900 ms, enough to pass the 750 ms limit once. Map bit 1
    // tells the transport on every request that message 1 is there.
    for (int i = 0; i < 30; i++) {
        fakenow += 30;
        fromthepeer(datadatagram(0, {}, {1}));
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("mmulti: player 1 never got message 0 though it was acknowledged; sending it again"),
              std::string::npos)
        << out;
    // Two messages, 0 and 2, are put back for sending. Message 1 is left out because the map shows
    // it as held, and the requests that follow within the same run must not raise the count again.
    EXPECT_EQ(mmulti_resent(1), 2u);
    d = service();
    ASSERT_EQ(d.msgs.size(), 2u);
    EXPECT_EQ(d.msgs[0].seq, 0u);
    EXPECT_EQ(std::string(d.msgs[0].bytes.begin(), d.msgs[0].bytes.end()), "m0");
    EXPECT_EQ(d.msgs[1].seq, 2u);
    EXPECT_EQ(std::string(d.msgs[1].bytes.begin(), d.msgs[1].bytes.end()), "m2");

    // A peer whose game has not yet taken messages that arrived (its map holds them) asks for nothing.
    fromthepeer(datadatagram(3, {}));
    ASSERT_EQ(sendpacket(1, "m3", 2), 1);
    fromthepeer(datadatagram(3, {}, {0}));
    // This goes on for 1200 ms, well past the limit, with the base stuck at 3. Map bit 0 is
    // message 3 itself, so the peer has it already and the count must stay at 2.
    for (int i = 0; i < 40; i++) {
        fakenow += 30;
        fromthepeer(datadatagram(3, {}, {0}));
    }
    EXPECT_EQ(mmulti_resent(1), 2u);
    d = service();
    EXPECT_TRUE(d.msgs.empty());

    // Once they arrive, the peer's base moves on and they stop.
    fromthepeer(datadatagram(4, {}));
    d = service();
    EXPECT_TRUE(d.msgs.empty());
    settimerclock(nullptr);
}

// What the peer asks for after 512 newer messages is no longer in the store: said once, and nothing is sent.
TEST_F(MmultiLink, AMessageOverwrittenInTheStoreCannotBeSentAgain)
{
    fakenow = getticks() + 1000;
    settimerclock(fakeclock);
    auto fromthepeer = [&](const std::vector<uint8_t> &d) {
        mmulti_receivedatagram(d.data(), (int32_t)d.size(), loopip(), htons(peer.port()));
    };
    for (uint32_t i = 0; i < 600; i++) {
        ASSERT_EQ(sendpacket(1, "x", 1), 1);
        // Acknowledging after every hundredth message keeps the send queue from filling up, since
        // a sendpacket with 512 unacknowledged messages would be refused. After the loop 600
        // messages are numbered and the store holds the last 512 of them, 88 to 599.
        if (i % 100 == 99) fromthepeer(datadatagram(i + 1, {}));
    }
    fromthepeer(datadatagram(600, {}));
    testing::internal::CaptureStdout();
    // Message 50 is older than 88 and therefore gone. The requests run for 1800 ms, more than
    // twice the 750 ms limit, so a notice repeated at each expiry would show up in the output.
    for (int i = 0; i < 60; i++) {
        fakenow += 30;
        fromthepeer(datadatagram(50, {}));
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string said = "mmulti: player 1 never got message 50, which can no longer be sent again";
    ASSERT_NE(out.find(said), std::string::npos) << out;
    EXPECT_EQ(out.find(said, out.find(said) + 1), std::string::npos) << "said more than once";
    // The counter covers messages that really went back into sending, so a request that cannot be
    // met leaves it at 0.
    EXPECT_EQ(mmulti_resent(1), 0u);
    settimerclock(nullptr);
}

TEST_F(MmultiLink, AcknowledgementBeyondWhatWasSentIsIgnored)
{
    ASSERT_EQ(sendpacket(1, "only", 4), 1);
    fromPeer(datadatagram(5, {}, {0, 1, 2}));   // claims 5 and more arrived: only 1 message exists
    pump(30);
    peer.drain();
    // Message 0 must still be in the datagram. Had the base of 5 been believed, it would count as
    // delivered and the peer would wait for it in vain.
    Decoded d = fromtransport(peer);
    ASSERT_EQ(d.msgs.size(), 1u);
    EXPECT_EQ(d.msgs[0].seq, 0u);
    // Numbering goes on unharmed.
    ASSERT_EQ(sendpacket(1, "next", 4), 1);
    d = fromtransport(peer);
    ASSERT_EQ(d.msgs.size(), 2u);
    EXPECT_EQ(d.msgs[1].seq, 1u);
}

TEST_F(MmultiLink, LongestMessageTravelsAloneAndLongerIsRefused)
{
    std::vector<uint8_t> big(MMULTI_MAXMESSAGE);
    for (size_t i = 0; i < big.size(); i++) big[i] = (uint8_t)(i * 7);
    ASSERT_EQ(sendpacket(1, big.data(), (int32_t)big.size()), 1);
    ASSERT_EQ(sendpacket(1, "small", 5), 1);
    Decoded d = fromtransport(peer);
    ASSERT_TRUE(d.ok);
    // The largest length a datagram can have: 254 bytes plus 2 of checksum fill 256 exactly. The
    // short message behind it finds no room and has to wait until the long one is acknowledged.
    EXPECT_EQ(d.L, 254u);
    ASSERT_EQ(d.msgs.size(), 1u);
    EXPECT_EQ(d.msgs[0].bytes, big);

    std::vector<uint8_t> over(MMULTI_MAXMESSAGE + 1, 1);
    testing::internal::CaptureStdout();
    // The refusals in turn: one byte over the limit of 208, an empty message, this machine's own
    // seat, and a player number outside the table. Each returns 0 and leaves the queue as it was.
    EXPECT_EQ(sendpacket(1, over.data(), (int32_t)over.size()), 0);
    EXPECT_EQ(sendpacket(1, "x", 0), 0);
    EXPECT_EQ(sendpacket(0, "x", 1), 0);   // to itself
    EXPECT_EQ(sendpacket(16, "x", 1), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("mmulti: A message of 209 bytes cannot be sent"), std::string::npos) << out;

    fromPeer(datadatagram(1, {}));
    pump(30);
    peer.drain();
    d = fromtransport(peer);
    ASSERT_EQ(d.msgs.size(), 1u);
    EXPECT_EQ(d.msgs[0].seq, 1u);   // the refused ones took no number
    EXPECT_EQ(std::string(d.msgs[0].bytes.begin(), d.msgs[0].bytes.end()), "small");
}

TEST_F(MmultiLink, SendQueueFullReportsLaggingPeer)
{
    uint8_t b[4];
    for (uint32_t i = 0; i < MMULTI_RINGSIZE; i++) {
        // Every message carries its own number as its contents, so that the check further down can
        // tell whether the oldest slot was overwritten by a later message.
        std::memcpy(b, &i, 4);
        ASSERT_EQ(sendpacket(1, b, 4), 1) << i;
    }
    testing::internal::CaptureStdout();
    // With MMULTI_RINGSIZE messages unacknowledged there is no free slot. sendpacket returns 0 and
    // the caller has to try again later, as the message was not queued.
    EXPECT_EQ(sendpacket(1, "late", 4), 0);
    EXPECT_EQ(sendpacket(1, "late", 4), 0);
    std::string out = testing::internal::GetCapturedStdout();
    size_t at = out.find("mmulti: Player 1 is lagging");
    ASSERT_NE(at, std::string::npos) << out;
    // The text found is 27 characters long, so searching from 30 onwards skips this report and
    // would find just a second one.
    EXPECT_EQ(out.find("lagging", at + 30), std::string::npos);   // reported once, not per message

    // The oldest message is still the first one sent: nothing was overwritten.
    peer.drain();
    Decoded d = fromtransport(peer);
    ASSERT_FALSE(d.msgs.empty());
    EXPECT_EQ(d.msgs[0].seq, 0u);
    uint32_t v;
    std::memcpy(&v, d.msgs[0].bytes.data(), 4);
    EXPECT_EQ(v, 0u);

    // Base 512 acknowledges 0 to 511 and empties the queue in one step.
    fromPeer(datadatagram(MMULTI_RINGSIZE, {}));
    pump(30);
    EXPECT_EQ(sendpacket(1, "late", 4), 1);
    peer.drain();
    d = fromtransport(peer);
    ASSERT_EQ(d.msgs.size(), 1u);
    // The accepted message gets number 512, directly after the last one queued. The two refused
    // attempts left no gap, which the receiver would otherwise wait on for ever.
    EXPECT_EQ(d.msgs[0].seq, (uint32_t)MMULTI_RINGSIZE);
}

TEST_F(MmultiLink, ReceiveWindowHoldsFiveHundredTwelve)
{
    // Straight into the handler: the last number of the window first, then the rest.
    auto put = [&](uint32_t seq) {
        std::vector<uint8_t> m(4);
        std::memcpy(m.data(), &seq, 4);
        auto d = datadatagram(0, {{seq, m}});
        mmulti_receivedatagram(d.data(), (int32_t)d.size(), loopip(), htons(peer.port()));
    };
    // Number 511 is the furthest the window reaches while 0 is still wanted. It has to be kept
    // while the 511 messages before it come in.
    put(MMULTI_RINGSIZE - 1);
    for (uint32_t s = 0; s < MMULTI_RINGSIZE - 1; s++) put(s);
    uint8_t buf[MMULTI_MAXMESSAGE];
    int32_t from;
    for (uint32_t s = 0; s < MMULTI_RINGSIZE; s++) {
        // Nothing was taken out during the filling, so the full window is held at once. Delivery
        // must then run from 0 to 511 without a gap, with the early 511 coming last.
        ASSERT_EQ(getpacket(&from, buf), 4) << s;
        uint32_t v;
        std::memcpy(&v, buf, 4);
        ASSERT_EQ(v, s);
    }
    // The message that arrived first must not be delivered a second time once the window is empty.
    EXPECT_EQ(getpacket(&from, buf), 0);
}

// Each crafted datagram must leave the transport as it was: nothing delivered, nothing acknowledged,
// no player changed, and the real message 0 that follows is the one delivered.
TEST_F(MmultiLink, CraftedDatagramsChangeNothing)
{
    RawPeer stranger;
    auto evil = bytes("evil");
    // Gives a datagram a length of 255 together with a checksum that fits it, so that only the
    // limit on the length can be the reason for refusing it.
    auto withlen255 = [&] {
        auto d = datadatagram(0, {{0, evil}});
        d.resize(257, 0);
        d[0] = 255;
        d[1] = 0;
        uint16_t c = datagramcrc(d, 255);
        d[255] = (uint8_t)c;
        d[256] = (uint8_t)(c >> 8);
        return d;
    };
    auto badcrc = [&] {
        auto d = datadatagram(0, {{0, evil}});
        // The second byte from the end is the low half of the checksum; the message itself is left
        // undamaged.
        d[d.size() - 2] ^= 0x5a;
        return d;
    };
    auto badlen = [&] {
        auto d = datadatagram(0, {{0, evil}});
        // Offset 38 is the low byte of the first message's length. With 6 bytes of header in front
        // of them, the claimed 250 bytes would reach offset 294, far behind the end of the
        // datagram.
        d[38] = 250;   // the message claims to run past the end
        uint16_t L = (uint16_t)rdu16(d.data());
        uint16_t c = datagramcrc(d, L);
        d[L] = (uint8_t)c;
        d[L + 1] = (uint8_t)(c >> 8);
        return d;
    };
    // With base 0 the window is 0 to 511, so 512 is the first number too high. 0xffffffff - 511 is
    // 512 before 0 when the 32-bit numbers wrap round, and 0x80000000 lies half the number range
    // away. fromstranger selects the socket that sends the case, since some datagrams are well
    // formed and wrong only in their sender.
    struct Case {
        const char *name;
        std::vector<uint8_t> d;
        bool fromstranger;
    } cases[] = {
        {"bad checksum", badcrc(), false},
        {"length 255", withlen255(), false},
        {"message past the end", badlen(), false},
        {"sequence beyond the window", datadatagram(0, {{MMULTI_RINGSIZE, evil}}), false},
        {"sequence far beyond", datadatagram(0, {{0x80000000u, evil}}), false},
        {"sequence before the window", datadatagram(0, {{0xffffffffu - 511, evil}}), false},
        {"unknown sender", datadatagram(0, {{0, evil}}), true},
        {"forged welcome", welcomedatagram(1, 2), false},
        {"welcome from a stranger", welcomedatagram(3, 4), true},
        {"hello from a stranger", hellodatagram(), true},
        {"connection datagram of unknown kind", [] {
             auto d = hellodatagram();
             // Byte 6 holds the kind, 0xAA in a hello and 0xAB in a welcome. 0xAC is neither, and
             // the checksum over the 7 bytes is renewed so that the kind is really looked at.
             d[6] = 0xAC;
             uint16_t c = datagramcrc(d, 7);
             d[7] = (uint8_t)c;
             d[8] = (uint8_t)(c >> 8);
             return d;
         }(), false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a newly started link, so an effect left by one cannot hide or cause a
        // failure in the next. TearDown comes first because the framework has already run SetUp
        // once before the test body, and it will also end the last link.
        TearDown();
        SetUp();
        uint32_t ip1 = otherip[1];
        uint16_t port1 = otherport[1];
        stranger.drain();
        if (c.fromstranger) stranger.sendto(myp, c.d);
        else fromPeer(c.d);
        int32_t from = -1;
        EXPECT_TRUE(receive(&from, 60).empty());
        EXPECT_EQ(numplayers, 2);
        EXPECT_EQ(myconnectindex, 0);
        EXPECT_EQ(netready, 1);
        EXPECT_EQ(otherip[1], ip1);
        EXPECT_EQ(otherport[1], port1);
        std::vector<uint8_t> got;
        EXPECT_FALSE(stranger.recv(got, 0)) << "the stranger got an answer";
        peer.drain();
        Decoded d = fromtransport(peer);
        ASSERT_TRUE(d.ok);
        // Base 0 with an empty map shows that no message was recorded as received, not even one
        // held back for later delivery.
        EXPECT_EQ(d.ackbase, 0u);
        for (uint8_t b : d.ackmap) EXPECT_EQ(b, 0);

        // The real message uses number 0, as most of the crafted ones did. If one of those had
        // taken the slot, this would be dropped as a duplicate and "evil" delivered in its place.
        fromPeer(datadatagram(0, {{0, bytes("good")}}));
        auto m = receive(&from);
        EXPECT_EQ(std::string(m.begin(), m.end()), "good");
    }
}

// ---- handshakes ------------------------------------------------------------------------------------

TEST(MmultiHandshake, MasterSeatsSlavesInHelloOrder)
{
    uint16_t port = freeports(1)[0];
    int32_t r;
    runparms(Args{portarg(port), "-n0:3"}, &r);
    ASSERT_EQ(r, 1);
    RawPeer a, b, c;
    // Sends one hello and runs the master until that socket gets a connection datagram, stepping
    // over data datagrams on the way. If no answer comes within 200 ms, the result has ok false.
    auto welcomefor = [&](const RawPeer &s) {
        s.sendto(port, hellodatagram());
        std::vector<uint8_t> d;
        uint64_t end = nowms() + 200;
        while (nowms() < end) {
            initmultiplayerscycle();
            if (s.recv(d, 2)) {
                Decoded x = decode(d);
                if (x.connection) return x;   // once ready the master also sends data datagrams
            }
        }
        return Decoded();
    };
    EXPECT_EQ(initmultiplayerscycle(), 1);
    Decoded w = welcomefor(b);
    ASSERT_TRUE(w.ok && w.connection);
    // The body is the kind 0xAB, the seat given and the number of players. b asks first and gets
    // seat 1; a gets seat 2, so the order of the hellos decides and not the order of the sockets.
    EXPECT_EQ(w.body, (std::vector<uint8_t>{0xAB, 1, 3}));
    EXPECT_EQ(initmultiplayerscycle(), 1);
    w = welcomefor(a);
    EXPECT_EQ(w.body, (std::vector<uint8_t>{0xAB, 2, 3}));
    // The cycle returns 1 while a seat is open and 0 as soon as the last one is taken.
    EXPECT_EQ(initmultiplayerscycle(), 0);
    EXPECT_EQ(netready, 1);
    EXPECT_EQ(slotaddr(1), loopaddr(b.port()));
    EXPECT_EQ(slotaddr(2), loopaddr(a.port()));

    w = welcomefor(c);   // no seat left
    EXPECT_FALSE(w.ok);
    w = welcomefor(b);   // a seated slave whose welcome was lost asks again: same answer
    EXPECT_EQ(w.body, (std::vector<uint8_t>{0xAB, 1, 3}));
    EXPECT_EQ(slotaddr(1), loopaddr(b.port()));
    EXPECT_EQ(numplayers, 3);
    uninitmultiplayers();
}

TEST(MmultiHandshake, SlaveChecksItsMastersWelcome)
{
    RawPeer master;
    uint16_t port = freeports(1)[0];
    int32_t r;
    runparms(Args{portarg(port), loopaddr(master.port())}, &r);
    ASSERT_EQ(r, 1);
    // Seat 1 is provisional: a slave knows only its master's address, and the welcome below moves
    // it to seat 2 of 3.
    EXPECT_EQ(myconnectindex, 1);

    EXPECT_EQ(initmultiplayerscycle(), 1);
    std::vector<uint8_t> got;
    ASSERT_TRUE(master.recv(got, 200));
    Decoded h = decode(got);
    ASSERT_TRUE(h.ok);
    EXPECT_EQ(got.size(), 9u);
    EXPECT_EQ(h.body, (std::vector<uint8_t>{0xAA}));

    // These all come from the master's true address with a proper checksum, so the numbers
    // themselves must be refused. Seat 0 belongs to the master, seat 3 does not exist among three
    // players (0 to 2), nine is above the limit of 8, and one player is no network game.
    struct Forged {
        const char *name;
        const RawPeer *from;
        int slot, count;
    } forged[] = {
        {"slot of the master", &master, 0, 3}, {"slot beyond count", &master, 3, 3},
        {"nine players", &master, 1, 9}, {"one player", &master, 0, 1},
    };
    for (auto &f : forged) {
        SCOPED_TRACE(f.name);
        f.from->sendto(port, welcomedatagram(f.slot, f.count));
        uint64_t end = nowms() + 40;
        while (nowms() < end) EXPECT_EQ(initmultiplayerscycle(), 1);
        EXPECT_EQ(netready, 0);
        EXPECT_EQ(myconnectindex, 1);
        EXPECT_EQ(numplayers, 2);
        EXPECT_EQ(slotaddr(0), loopaddr(master.port()));
    }

    // The slave takes over both numbers from the master. The connection list has to be rebuilt for
    // three players as well, giving 0, 1, 2 and then -1 as its end.
    master.sendto(port, welcomedatagram(2, 3));
    uint64_t end = nowms() + 200;
    while (initmultiplayerscycle() != 0 && nowms() < end) usleep(1000);
    EXPECT_EQ(netready, 1);
    EXPECT_EQ(myconnectindex, 2);
    EXPECT_EQ(numplayers, 3);
    EXPECT_EQ(connectpoint2[0], 1);
    EXPECT_EQ(connectpoint2[1], 2);
    EXPECT_EQ(connectpoint2[2], -1);

    // Once connected, no welcome moves this machine.
    master.sendto(port, welcomedatagram(1, 2));
    pump(40);
    EXPECT_EQ(myconnectindex, 2);
    EXPECT_EQ(numplayers, 3);

    // A slave talks to its master only.
    ASSERT_EQ(sendpacket(0, "up", 2), 1);
    // Hellos and earlier datagrams may still be waiting in the master's socket. Discarding them is
    // harmless for the message, which is sent again until it is acknowledged.
    master.drain();
    Decoded d = fromtransport(master);
    ASSERT_EQ(d.msgs.size(), 1u);
    EXPECT_EQ(std::string(d.msgs[0].bytes.begin(), d.msgs[0].bytes.end()), "up");
    uninitmultiplayers();
}

TEST(MmultiHandshake, PeerWaitsForPlayerZerosConfirmation)
{
    RawPeer zero;
    uint16_t port = freeports(1)[0];
    int32_t r;
    runparms(Args{portarg(port), loopaddr(zero.port()), "-n1"}, &r);
    ASSERT_EQ(r, 1);
    EXPECT_EQ(myconnectindex, 1);
    EXPECT_EQ(initmultiplayerscycle(), 1);
    std::vector<uint8_t> got;
    ASSERT_TRUE(zero.recv(got, 200));
    EXPECT_EQ(decode(got).body, (std::vector<uint8_t>{0xAA}));

    // This welcome agrees with the command line, seat 1 of 2, and so serves purely as a
    // confirmation: unlike a slave, a peer already knows its seat and the count.
    zero.sendto(port, welcomedatagram(1, 2));
    uint64_t end = nowms() + 200;
    while (initmultiplayerscycle() != 0 && nowms() < end) usleep(1000);
    EXPECT_EQ(netready, 1);
    EXPECT_EQ(myconnectindex, 1);
    uninitmultiplayers();
}

// Player 0 counting this machine differently would be waited on for ever: the start ends, saying both counts.
TEST(MmultiHandshake, PeerCountMismatchEndsTheStart)
{
    // In peer-to-peer mode the command line fixes seat and count, so a welcome that differs in
    // either one is an error and not an assignment. The cases vary both, then the count alone,
    // then the seat alone.
    const struct {
        int slot, count;
        const char *said;
    } cases[] = {
        {2, 3, "mmulti: Player 0 counts this machine as player 2 of 3, not 1 of 2"},
        {1, 3, "mmulti: Player 0 counts this machine as player 1 of 3, not 1 of 2"},
        {0, 2, "mmulti: Player 0 counts this machine as player 0 of 2, not 1 of 2"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.said);
        RawPeer zero;
        uint16_t port = freeports(1)[0];
        int32_t r;
        runparms(Args{portarg(port), loopaddr(zero.port()), "-n1"}, &r);
        ASSERT_EQ(r, 1);
        EXPECT_EQ(initmultiplayerscycle(), 1);
        testing::internal::CaptureStdout();
        zero.sendto(port, welcomedatagram(c.slot, c.count));
        // Runs while the cycle reports waiting, so last ends as the first other result, or stays 1
        // if the time runs out, which the check for -1 then catches.
        int32_t last = 1;
        uint64_t end = nowms() + 200;
        while (last == 1 && nowms() < end) last = initmultiplayerscycle();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(last, -1);
        EXPECT_EQ(netready, 0);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        // A right welcome after that changes nothing: the start has ended.
        zero.sendto(port, welcomedatagram(1, 2));
        pump(20);
        EXPECT_EQ(initmultiplayerscycle(), -1);
        uninitmultiplayers();
    }
}

// Welcomes come only from player 0's address as the command line gave it: a stranger that answers first (from
// another address, or another port of the same one) is logged and dropped, and cannot take player 0's seat. In both
// modes; the real player 0's welcome then gets through.
TEST(MmultiHandshake, WelcomesFromStrangersAreDropped)
{
    struct Case {
        const char *name;
        bool peertopeer;
    };
    for (const Case &c : {Case{"master/slave", false}, Case{"peer-to-peer", true}}) {
        SCOPED_TRACE(c.name);
        // One stranger differs from the given player 0 in its address, the other in its port
        // alone, so a comparison that left out either part would let one of them through.
        RawPeer given, elsewhere(htonl(0x7F000002)), sameaddress;  // 127.0.0.1, 127.0.0.2, 127.0.0.1
        uint16_t port = freeports(1)[0];
        int32_t r;
        if (c.peertopeer) runparms(Args{portarg(port), loopaddr(given.port()), "-n1"}, &r);
        else runparms(Args{portarg(port), loopaddr(given.port())}, &r);
        ASSERT_EQ(r, 1);
        EXPECT_EQ(initmultiplayerscycle(), 1);

        testing::internal::CaptureStdout();
        // The strangers send a welcome that would be right in content, seat 1 of 2, and send it
        // before player 0 has said anything. Accepting whichever answer comes first would
        // therefore fail here.
        for (int i = 0; i < 3; i++) {
            elsewhere.sendto(port, welcomedatagram(1, 2));
            sameaddress.sendto(port, welcomedatagram(1, 2));
            elsewhere.sendto(port, hellodatagram());
        }
        uint64_t end = nowms() + 60;
        while (nowms() < end) EXPECT_EQ(initmultiplayerscycle(), 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(netready, 0);
        // The seat must still hold the address from the command line; otherwise the later messages
        // would go to the sender of the false welcome.
        EXPECT_EQ(slotaddr(0), loopaddr(given.port()));
        EXPECT_NE(out.find("mmulti: dropped a datagram from 127.0.0.2:" + std::to_string(elsewhere.port()) +
                           " (welcome not from player 0's address on the command line)"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("mmulti: dropped a datagram from 127.0.0.1:" + std::to_string(sameaddress.port()) +
                           " (welcome not from player 0's address on the command line)"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("(hello from an address not on the command line)"), std::string::npos) << out;

        given.sendto(port, welcomedatagram(1, 2));
        end = nowms() + 300;
        while (initmultiplayerscycle() != 0 && nowms() < end) usleep(1000);
        ASSERT_EQ(netready, 1);
        EXPECT_EQ(myconnectindex, 1);
        EXPECT_EQ(slotaddr(0), loopaddr(given.port()));
        // The game's messages go to the real player 0.
        ASSERT_EQ(sendpacket(0, "up", 2), 1);
        given.drain();
        Decoded d = fromtransport(given);
        ASSERT_EQ(d.msgs.size(), 1u);
        EXPECT_EQ(std::string(d.msgs[0].bytes.begin(), d.msgs[0].bytes.end()), "up");
        uninitmultiplayers();
    }
}

TEST(MmultiHandshake, PlayerZeroAnswersOnlyItsOwnPeers)
{
    RawPeer one, stranger;
    uint16_t port = freeports(1)[0];
    int32_t r;
    runparms(Args{portarg(port), "-n1", loopaddr(one.port())}, &r);
    // Player 0 is ready before either hello is sent, so both are handled by getpacket inside pump
    // and not by the connection cycle. A peer that starts late still gets its welcome that way.
    ASSERT_EQ(initmultiplayerscycle(), 0);
    stranger.sendto(port, hellodatagram());
    one.sendto(port, hellodatagram());
    pump(40);
    std::vector<uint8_t> got;
    EXPECT_FALSE(stranger.recv(got, 0));
    bool welcomed = false;
    // Welcome and data datagrams arrive mixed in the same socket, so everything waiting is read
    // and the welcome picked out. It is flagged rather than counted, since more than one would do
    // no harm.
    while (one.recv(got, 0)) {
        Decoded d = decode(got);
        if (d.ok && d.connection) {
            EXPECT_EQ(d.body, (std::vector<uint8_t>{0xAB, 1, 2}));
            welcomed = true;
        }
    }
    EXPECT_TRUE(welcomed);
    EXPECT_EQ(slotaddr(1), loopaddr(one.port()));
    uninitmultiplayers();
}

TEST(MmultiSingle, FewerThanTwoPlayersSendNothing)
{
    uint16_t port = freeports(1)[0];
    Args a{portarg(port)};
    testing::internal::CaptureStdout();
    // Here initmultiplayers does the whole start in one call, with no cycle afterwards. netready
    // is 1 straight away even though there is nobody to talk to.
    EXPECT_EQ(initmultiplayers(a.argc(), a.argv()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(numplayers, 1);
    EXPECT_EQ(netready, 1);
    // A game loop may go on calling these functions without asking whether it is alone: sending is
    // refused with 0, and receiving and the output queue both report nothing.
    EXPECT_EQ(sendpacket(1, "x", 1), 0);
    uint8_t buf[MMULTI_MAXMESSAGE];
    int32_t from;
    EXPECT_EQ(getpacket(&from, buf), 0);
    EXPECT_EQ(getoutputcirclesize(), 0);
    uninitmultiplayers();
}
