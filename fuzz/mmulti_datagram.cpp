// Fuzzes the transport's handling of received datagrams: decoding, acknowledgements, the receive
// window, hellos and welcomes, in each connection mode.
//
// Input: one byte choosing the set-up, then records {flags, length (2 bytes), bytes}. The flags' low two
// bits choose the sender (two known players' ports, two strangers'); 0x10 repairs the checksum so that
// the fuzzer gets past it; 0x20 queues the bytes with sendpacket instead of receiving them.
#include "mmulti.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bytereader.h"

static uint16_t baseport;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    int devnull = open("/dev/null", O_WRONLY);   // the transport reports every refusal on stdout
    if (devnull >= 0) dup2(devnull, 1);
    baseport = (uint16_t)(20000 + (getpid() % 8000) * 5);
    return 0;
}

static void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "mmulti_datagram: broken: %s\n", what);
        std::abort();
    }
}

static void checkplayers()
{
    check(numplayers >= 1 && numplayers <= MAXNETPLAYERS, "player count");
    check(myconnectindex >= 0 && myconnectindex < numplayers, "own number");
    int n = 0;
    for (int p = connecthead; p >= 0; p = connectpoint2[p]) {
        check(p < MAXMULTIPLAYERS && n < MAXMULTIPLAYERS, "connection list");
        n++;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    std::string me = "-p" + std::to_string(baseport);
    std::string a = "127.0.0.1:" + std::to_string(baseport + 1);
    std::string b = "127.0.0.1:" + std::to_string(baseport + 2);
    std::vector<std::string> args;
    switch (data[0] & 3) {
    case 0: args = {me, "-n1", a, b}; break;           // peer-to-peer player 0 of 3
    case 1: args = {me, "-n0:4"}; break;               // master gathering 4
    case 2: args = {me, a}; break;                     // slave waiting for its welcome
    case 3: args = {me, a, "-n1", b}; break;           // peer-to-peer player 1 of 3
    }
    std::vector<const char *> argv;
    for (auto &s : args) argv.push_back(s.c_str());
    initmultiplayersparms((int32_t)argv.size(), argv.data());
    if (data[0] & 4) initmultiplayerscycle();
    checkplayers();

    size_t i = 1;
    uint8_t buf[MMULTI_DATAGRAMSIZE + 64];
    uint8_t out[MMULTI_MAXMESSAGE];
    while (i + 3 <= size) {
        uint8_t flags = data[i];
        size_t len = rdu16(data + i + 1);
        i += 3;
        if (len > sizeof(buf)) len = sizeof(buf);
        if (len > size - i) len = size - i;
        std::memcpy(buf, data + i, len);
        i += len;

        if (flags & 0x20) {
            sendpacket(1 + (flags >> 6), buf, (int32_t)len);
            continue;
        }
        if ((flags & 0x10) && len >= 2) {
            size_t L = rdu16(buf);
            if (L + 2 <= sizeof(buf)) {
                uint16_t c = mmulti_crc16(buf, (int32_t)L);
                buf[L] = (uint8_t)c;
                buf[L + 1] = (uint8_t)(c >> 8);
                len = L + 2;
            }
        }
        mmultidatagram d;
        int32_t kind = mmulti_parsedatagram(buf, (int32_t)len, &d);
        if (kind == MMULTI_DATA) {
            check(d.nummessages >= 0 && d.nummessages <= MMULTI_MAXPERDATAGRAM, "message count");
            for (int m = 0; m < d.nummessages; m++)
                check(d.message[m].len >= 1 && d.message[m].len <= MMULTI_MAXMESSAGE && d.message[m].offset >= 44 &&
                          (size_t)(d.message[m].offset + d.message[m].len) <= len,
                      "message bounds");
        }
        uint16_t port = (uint16_t)(baseport + 1 + (flags & 3));
        mmulti_receivedatagram(buf, (int32_t)len, htonl(0x7f000001), htons(port));
        checkplayers();

        int32_t from, n, guard = 0;
        while ((n = getpacket(&from, out)) > 0 && guard++ < 64) {
            check(n <= MMULTI_MAXMESSAGE, "delivered length");
            check(from >= 0 && from < numplayers && from != myconnectindex, "delivered sender");
        }
    }
    uninitmultiplayers();
    return 0;
}
