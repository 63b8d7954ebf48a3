// The multiplayer packet transport: ordered, acknowledged messages between players over one UDP socket.
#include "mmulti.h"

#include "baselayer.h"
#include "bytereader.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// ---- state -----------------------------------------------------------------------------------------

int32_t numplayers = 1;
int32_t myconnectindex = 0;
int32_t connecthead = 0;
int32_t connectpoint2[MAXMULTIPLAYERS] = {-1};

int32_t danetmode = 255;
int32_t netready = 0;
uint32_t otherip[MAXMULTIPLAYERS];
uint16_t otherport[MAXMULTIPLAYERS];
uint16_t myport = MMULTI_DEFAULTPORT;
uint32_t myip = 0;

static int mysock = -1;
static int sockfailed = 0;
// The game started with more than one player. The game takes players out of numplayers as they leave; a machine
// left on its own still reads its socket, so it hears what the others had to tell it.
static int netgame = 0;

static const uint64_t SERVICEINTERVAL = 25;   // ms between datagrams to one peer
static const uint64_t HELLOINTERVAL = 250;    // ms between hellos while waiting for the welcome
static const int MAXREADSPERCALL = 1024;      // a flood of datagrams cannot hold the caller for ever
// A peer whose every datagram for this long still expects a message it had acknowledged never got it (a forged or
// misread acknowledgement): the message is sent again. Reordered old datagrams alone never last this long.
static const uint64_t ASKEDAGAININTERVAL = 750;
// A player taken out of the game whose datagrams still come is answered this long after its last one, so the game's
// last messages to it (that it was dropped) reach a machine that was stopped or cut off for a while.
static const uint64_t FORMERLINGER = 120000;

// Outgoing, per peer: sequence numbers and the slot of each unacknowledged message (0 = acknowledged).
static uint32_t ocnt0[MAXMULTIPLAYERS], ocnt1[MAXMULTIPLAYERS];
static int32_t opak[MAXMULTIPLAYERS][MMULTI_RINGSIZE];
static uint8_t laggingreported[MAXMULTIPLAYERS];
static uint32_t heardcount[MAXMULTIPLAYERS];
static uint64_t heardtims[MAXMULTIPLAYERS];     // when the player's last datagram came
static uint64_t askedsince[MAXMULTIPLAYERS];    // since when every datagram of the peer asks for an acknowledged one
static uint8_t unrecoverable[MAXMULTIPLAYERS];  // it asks for one that can no longer be sent (reported once)
static uint32_t resentcount[MAXMULTIPLAYERS];

// Incoming, per peer: the next number to deliver, and each slot's stored message and its number.
static uint32_t icnt0[MAXMULTIPLAYERS];
static int32_t ipak[MAXMULTIPLAYERS][MMULTI_RINGSIZE];
static uint32_t ipakseq[MAXMULTIPLAYERS][MMULTI_RINGSIZE];

// The message store. Every send and receive slot of every peer owns a fixed cell (16-bit length and
// the bytes), so a stored message can never be overwritten while it is still waiting.
#define PAKCELL (2 + MMULTI_MAXMESSAGE)
#define PAKMEMSIZ 4194304
static_assert(1 + 2 * MAXMULTIPLAYERS * MMULTI_RINGSIZE * PAKCELL <= PAKMEMSIZ, "store too small");
static uint8_t pakmem[PAKMEMSIZ];

static uint64_t lastsendtims[MAXMULTIPLAYERS];
static uint64_t tims;
static uint64_t lasthellotims;
static int hellosent;
static int countmismatch;

static uint16_t crctab16[256];
static uint8_t pakbuf[MMULTI_DATAGRAMSIZE];
static uint32_t snatchip;
static uint16_t snatchport;

static int32_t outcell(int32_t p, int32_t slot) { return 1 + (p * MMULTI_RINGSIZE + slot) * PAKCELL; }
static int32_t incell(int32_t p, int32_t slot)
{
    return 1 + ((MAXMULTIPLAYERS + p) * MMULTI_RINGSIZE + slot) * PAKCELL;
}

// ---- checksum and byte fields ----------------------------------------------------------------------

static void initcrc16(void)
{
    for (int i = 0; i < 256; i++) {
        uint32_t c = (uint32_t)i << 8;
        for (int j = 0; j < 8; j++) c = (c & 0x8000) ? (c << 1) ^ 0x1021 : (c << 1);
        crctab16[i] = (uint16_t)c;
    }
}

uint16_t mmulti_crc16(const uint8_t *buf, int32_t len)
{
    if (!crctab16[1]) initcrc16();
    uint32_t crc = 0;
    for (int32_t i = len - 1; i >= 0; i--) crc = ((crc << 8) ^ crctab16[((crc >> 8) ^ buf[i]) & 255]) & 0xffff;
    return (uint16_t)crc;
}

static void wr16(uint8_t *p, uint32_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
static void wr32(uint8_t *p, uint32_t v) { wr16(p, v); wr16(p + 2, v >> 16); }

static const char *ipstr(uint32_t ip, char *buf, size_t n)
{
    struct in_addr a;
    a.s_addr = ip;
    if (!inet_ntop(AF_INET, &a, buf, (socklen_t)n)) std::snprintf(buf, n, "?");
    return buf;
}

// ---- socket ----------------------------------------------------------------------------------------

static void closesocket(void)
{
    if (mysock >= 0) close(mysock);
    mysock = -1;
}

// A non-blocking UDP socket on the port, bound to all interfaces; reported when it cannot be had.
static int opensocket(uint16_t port)
{
    closesocket();
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        initprintf("mmulti: Could not open a UDP socket: %s\n", std::strerror(errno));
        return -1;
    }
    int fl = fcntl(s, F_GETFL, 0);
    if (fl < 0 || fcntl(s, F_SETFL, fl | O_NONBLOCK) < 0) {
        initprintf("mmulti: Could not make the UDP socket non-blocking: %s\n", std::strerror(errno));
        close(s);
        return -1;
    }
    struct sockaddr_in sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.sin_port = htons(port);
    if (bind(s, (struct sockaddr *)&sa, sizeof(sa)) < 0) {
        initprintf("mmulti: Could not bind UDP port %d: %s\n", port, std::strerror(errno));
        close(s);
        return -1;
    }
    mysock = s;
    return 0;
}

static void senddatagram(const uint8_t *buf, int32_t len, uint32_t ip, uint16_t port)
{
    if (mysock < 0 || !ip) return;
    struct sockaddr_in sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = ip;
    sa.sin_port = port;
    // A datagram that cannot go now is as good as lost: the resends make up for it.
    (void)sendto(mysock, buf, (size_t)len, 0, (struct sockaddr *)&sa, sizeof(sa));
}

// ---- host names ------------------------------------------------------------------------------------

// Only plain host names go to the resolver; anything else (options, damaged numeric addresses) fails
// at once instead of turning into a lookup.
static int plausiblehostname(const char *name)
{
    size_t n = std::strlen(name);
    if (n == 0 || n > 253 || name[0] == '-' || name[0] == '.') return 0;
    const char *lastlabel = name;
    for (size_t i = 0; i < n; i++) {
        unsigned char c = (unsigned char)name[i];
        if (c == '.') lastlabel = name + i + 1;
        else if (!std::isalnum(c) && c != '-') return 0;
    }
    for (const char *c = lastlabel; *c; c++)
        if (!std::isdigit((unsigned char)*c)) return 1;
    return 0;   // an all-digit last label is a damaged numeric address, not a name
}

// The first IPv4 address of a host name, network order; 0 when it cannot be resolved.
static uint32_t resolvehost(const char *name)
{
    if (!plausiblehostname(name)) return 0;
    struct addrinfo hints, *res = nullptr;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    if (getaddrinfo(name, nullptr, &hints, &res) != 0 || !res) return 0;
    uint32_t ip = 0;
    for (struct addrinfo *a = res; a; a = a->ai_next)
        if (a->ai_family == AF_INET) {
            ip = ((struct sockaddr_in *)a->ai_addr)->sin_addr.s_addr;
            break;
        }
    freeaddrinfo(res);
    return ip;
}

// This machine's first address; looked up once, it does not change while the program runs.
static uint32_t lookupmyip(void)
{
    static int looked = 0;
    static uint32_t ip = 0;
    if (!looked) {
        looked = 1;
        char name[256];
        if (gethostname(name, sizeof(name) - 1) == 0) {
            name[sizeof(name) - 1] = 0;
            ip = resolvehost(name);
        }
    }
    return ip;
}

// ---- player list -----------------------------------------------------------------------------------

static void linkplayers(void)
{
    connecthead = 0;
    for (int32_t i = 0; i < MAXMULTIPLAYERS; i++) connectpoint2[i] = -1;
    for (int32_t i = 0; i < numplayers - 1; i++) connectpoint2[i] = i + 1;
}

// The player of the connection list (not this machine) whose address and port sent a datagram; -1 when
// the sender is no player of this game.
static int32_t findsender(uint32_t ip, uint16_t port)
{
    int guard = 0;
    for (int32_t p = connecthead; p >= 0 && p < MAXMULTIPLAYERS && guard < MAXMULTIPLAYERS; p = connectpoint2[p], guard++)
        if (p != myconnectindex && otherip[p] && otherip[p] == ip && otherport[p] == port) return p;
    return -1;
}

static int inlist(int32_t q)
{
    int guard = 0;
    for (int32_t p = connecthead; p >= 0 && p < MAXMULTIPLAYERS && guard < MAXMULTIPLAYERS; p = connectpoint2[p], guard++)
        if (p == q) return 1;
    return 0;
}

// A player the game took out of its list (it left or was dropped) whose address and port sent a datagram; -1 none.
// Its datagrams still acknowledge what this machine sent it, but deliver nothing.
static int32_t findformer(uint32_t ip, uint16_t port)
{
    if (!netready) return -1;
    for (int32_t p = 0; p < MAXMULTIPLAYERS; p++)
        if (p != myconnectindex && otherip[p] && otherip[p] == ip && otherport[p] == port && !inlist(p)) return p;
    return -1;
}

// In master/slave mode a slave talks only to the master.
static int talksto(int32_t p)
{
    if (p == myconnectindex) return 0;
    if (danetmode == 0 && myconnectindex != connecthead && p != connecthead) return 0;
    return 1;
}

// ---- sending ---------------------------------------------------------------------------------------

// Drops the acknowledged messages from the bottom of the send window.
static void advanceacked(int32_t p)
{
    while (ocnt0[p] != ocnt1[p] && !opak[p][ocnt0[p] & (MMULTI_RINGSIZE - 1)]) ocnt0[p]++;
}

// Builds and sends one datagram to p: acknowledgements, then every unacknowledged message that fits.
static void servicelink(int32_t p)
{
    if (p < 0 || p >= MAXMULTIPLAYERS || !otherip[p]) return;
    if (tims < lastsendtims[p]) {   // the clock went backwards: start the interval again
        lastsendtims[p] = tims;
        return;
    }
    if (tims - lastsendtims[p] < SERVICEINTERVAL) return;
    lastsendtims[p] = tims;

    uint32_t base = icnt0[p];
    wr32(&pakbuf[2], base);
    std::memset(&pakbuf[6], 0, 32);
    for (uint32_t k = 0; k < 256; k++) {
        uint32_t slot = (base + k) & (MMULTI_RINGSIZE - 1);
        if (ipak[p][slot] && ipakseq[p][slot] == base + k) pakbuf[6 + (k >> 3)] |= (uint8_t)(1 << (k & 7));
    }

    advanceacked(p);
    int32_t pos = 38;
    for (uint32_t seq = ocnt0[p]; seq != ocnt1[p]; seq++) {
        int32_t cell = opak[p][seq & (MMULTI_RINGSIZE - 1)];
        if (!cell) continue;
        int32_t n = (int32_t)rdu16(&pakmem[cell]);
        if (pos + 6 + n + 2 + 2 > MMULTI_DATAGRAMSIZE) break;
        wr16(&pakbuf[pos], (uint32_t)n);
        wr32(&pakbuf[pos + 2], seq);
        std::memcpy(&pakbuf[pos + 6], &pakmem[cell + 2], (size_t)n);
        pos += 6 + n;
    }
    wr16(&pakbuf[pos], 0);
    pos += 2;
    wr16(&pakbuf[0], (uint32_t)pos);
    wr16(&pakbuf[pos], mmulti_crc16(pakbuf, pos));
    senddatagram(pakbuf, pos + 2, otherip[p], otherport[p]);
}

static void sendconnection(const uint8_t *body, int32_t bodylen, uint32_t ip, uint16_t port)
{
    uint8_t buf[16];
    int32_t L = 6 + bodylen;
    wr16(&buf[0], (uint32_t)L);
    wr32(&buf[2], 0xffffffffu);
    std::memcpy(&buf[6], body, (size_t)bodylen);
    wr16(&buf[L], mmulti_crc16(buf, L));
    senddatagram(buf, L + 2, ip, port);
}

static void sendhello(void)
{
    const uint8_t body[1] = {0xAA};
    sendconnection(body, 1, otherip[connecthead], otherport[connecthead]);
}

static void sendwelcome(int32_t slot, uint32_t ip, uint16_t port)
{
    const uint8_t body[3] = {0xAB, (uint8_t)slot, (uint8_t)numplayers};
    sendconnection(body, 3, ip, port);
}

int32_t sendpacket(int32_t other, const void *bufptr, int32_t messleng)
{
    if (numplayers < 2) return 0;
    if (other < 0 || other >= MAXMULTIPLAYERS || other == myconnectindex) {
        initprintf("mmulti: No player %d to send to\n", other);
        return 0;
    }
    if (messleng <= 0 || messleng > MMULTI_MAXMESSAGE || !bufptr) {
        initprintf("mmulti: A message of %d bytes cannot be sent (1 to %d), dropped\n", messleng,
                   MMULTI_MAXMESSAGE);
        return 0;
    }
    advanceacked(other);
    if (ocnt1[other] - ocnt0[other] >= (uint32_t)MMULTI_RINGSIZE) {
        if (!laggingreported[other])
            initprintf("mmulti: Player %d is lagging (%d messages unacknowledged), messages dropped\n", other,
                       MMULTI_RINGSIZE);
        laggingreported[other] = 1;
        return 0;
    }
    laggingreported[other] = 0;

    int32_t slot = (int32_t)(ocnt1[other] & (MMULTI_RINGSIZE - 1));
    int32_t cell = outcell(other, slot);
    wr16(&pakmem[cell], (uint32_t)messleng);
    std::memcpy(&pakmem[cell + 2], bufptr, (size_t)messleng);
    opak[other][slot] = cell;
    ocnt1[other]++;

    tims = getticks();
    servicelink(other);
    return 1;
}

// ---- receiving -------------------------------------------------------------------------------------

int32_t mmulti_parsedatagram(const uint8_t *buf, int32_t len, mmultidatagram *out)
{
    out->kind = MMULTI_REFUSED;
    out->nummessages = 0;
    if (!buf || len < 2 || len > MMULTI_DATAGRAMSIZE) return MMULTI_REFUSED;
    int32_t L = (int32_t)rdu16(buf);
    if (L > MMULTI_DATAGRAMSIZE - 2) return MMULTI_REFUSED;   // no room for its checksum
    if (L < 6 || len != L + 2) return MMULTI_REFUSED;
    if (mmulti_crc16(buf, L) != rdu16(&buf[L])) return MMULTI_REFUSED;

    uint32_t base = rdu32(&buf[2]);
    if (base == 0xffffffffu) {
        if (L == 7 && buf[6] == 0xAA) return out->kind = MMULTI_HELLO;
        if (L == 9 && buf[6] == 0xAB) {
            out->slot = buf[7];
            out->count = buf[8];
            return out->kind = MMULTI_WELCOME;
        }
        return MMULTI_REFUSED;
    }
    if (L < 38) return MMULTI_REFUSED;
    out->ackbase = base;
    std::memcpy(out->ackmap, &buf[6], 32);
    int32_t pos = 38;
    while (pos + 2 <= L && out->nummessages < MMULTI_MAXPERDATAGRAM) {
        int32_t n = (int32_t)rdu16(&buf[pos]);
        if (n == 0) break;
        if (n > MMULTI_MAXMESSAGE || pos + 6 + n > L) break;   // passes the end: not taken
        mmultimessage &m = out->message[out->nummessages++];
        m.len = n;
        m.seq = rdu32(&buf[pos + 2]);
        m.offset = pos + 6;
        pos += 6 + n;
    }
    return out->kind = MMULTI_DATA;
}

static void handlehello(int32_t sender, uint32_t ip, uint16_t port)
{
    if (myconnectindex != connecthead || danetmode == 255) return;
    if (sender > 0) {   // already seated: its welcome may have been lost, so it gets the same one again
        sendwelcome(sender, ip, port);
        return;
    }
    if (sender == 0 || danetmode != 0 || netready) return;   // seats are given only while gathering
    for (int32_t p = 1; p < numplayers && p < MAXMULTIPLAYERS; p++)
        if (!otherip[p]) {
            otherip[p] = ip;
            otherport[p] = port;
            sendwelcome(p, ip, port);
            return;
        }
}

// The welcome answers this machine's hello; it comes from player 0's own address (the caller checked).
static void handlewelcome(uint32_t ip, uint16_t port, int32_t slot, int32_t count)
{
    if (myconnectindex == connecthead || netready || countmismatch) return;
    if (danetmode == 0) {
        if (count < 2 || count > MAXNETPLAYERS || slot < 1 || slot >= count) return;
        myconnectindex = slot;
        numplayers = count;
        linkplayers();
    } else if (danetmode == 1) {
        // Peer-to-peer players know their numbers from the command line; the welcome only confirms. A player 0
        // that counts otherwise would be waited on for ever: the start ends instead.
        if (slot != myconnectindex || count != numplayers) {
            initprintf("mmulti: Player 0 counts this machine as player %d of %d, not %d of %d: the game cannot "
                       "start\n",
                       slot, count, myconnectindex, numplayers);
            countmismatch = 1;
            return;
        }
    } else {
        return;
    }
    otherip[connecthead] = ip;
    otherport[connecthead] = port;
    netready = 1;
}

static int ackmapholds(const uint8_t ackmap[32], uint32_t k) { return k < 256 && (ackmap[k >> 3] & (1 << (k & 7))); }

// The peer still lacks message `missing`, which this machine had taken as delivered: every message from there that
// its map does not hold goes out again, while the store still has it (a slot's cell is reused 512 messages later).
static void sendagain(int32_t q, uint32_t base, uint32_t missing, const uint8_t ackmap[32])
{
    if (ocnt1[q] - missing > (uint32_t)MMULTI_RINGSIZE) {
        if (!unrecoverable[q])
            initprintf("mmulti: player %d never got message %u, which can no longer be sent again\n", q, missing);
        unrecoverable[q] = 1;
        return;
    }
    initprintf("mmulti: player %d never got message %u though it was acknowledged; sending it again\n", q, missing);
    for (uint32_t s = missing; s != ocnt0[q]; s++) {
        if (ackmapholds(ackmap, s - base)) continue;
        const int32_t slot = (int32_t)(s & (MMULTI_RINGSIZE - 1));
        opak[q][slot] = outcell(q, slot);
        resentcount[q]++;
    }
    ocnt0[q] = missing;
    askedsince[q] = 0;
}

static void handledata(int32_t q, const uint8_t *buf, const mmultidatagram &d)
{
    // A base below what this machine holds as acknowledged, and a message in between that the map does not hold
    // either: a datagram overtaken by newer ones, or a peer that never got a message this machine was told it had.
    // Only the second lasts, and then the message is sent again. (Messages the map holds have arrived and merely
    // wait for the peer's game to take them.)
    int asked = 0;
    uint32_t missing = 0;
    if ((int32_t)(d.ackbase - ocnt0[q]) < 0 && ocnt0[q] - d.ackbase <= (uint32_t)MMULTI_RINGSIZE * 2) {
        for (uint32_t s = d.ackbase; s != ocnt0[q]; s++)
            if (!ackmapholds(d.ackmap, s - d.ackbase)) {
                missing = s;
                asked = 1;
                break;
            }
    }
    if (!asked) {
        askedsince[q] = 0;
    } else if (!askedsince[q] || tims < askedsince[q]) {   // the first such datagram, or the clock went backwards
        askedsince[q] = tims ? tims : 1;
    } else if (tims - askedsince[q] >= ASKEDAGAININTERVAL) {
        sendagain(q, d.ackbase, missing, d.ackmap);
    }

    // Acknowledgements: a base beyond what was ever sent is nonsense and taken for nothing.
    uint32_t sent = ocnt1[q] - ocnt0[q];
    uint32_t ahead = d.ackbase - ocnt0[q];
    if ((int32_t)ahead <= 0 || ahead <= sent) {
        if ((int32_t)ahead > 0) {
            for (uint32_t s = ocnt0[q]; s != d.ackbase; s++) opak[q][s & (MMULTI_RINGSIZE - 1)] = 0;
            ocnt0[q] = d.ackbase;
        }
        for (uint32_t k = 0; k < 256; k++) {
            if (!(d.ackmap[k >> 3] & (1 << (k & 7)))) continue;
            uint32_t s = d.ackbase + k;
            if (s - ocnt0[q] < ocnt1[q] - ocnt0[q]) opak[q][s & (MMULTI_RINGSIZE - 1)] = 0;
        }
    }

    // Messages: only numbers inside the receive window, each stored once.
    for (int32_t i = 0; i < d.nummessages; i++) {
        const mmultimessage &m = d.message[i];
        if (m.seq - icnt0[q] >= (uint32_t)MMULTI_RINGSIZE) continue;
        int32_t slot = (int32_t)(m.seq & (MMULTI_RINGSIZE - 1));
        if (ipak[q][slot]) continue;
        int32_t cell = incell(q, slot);
        wr16(&pakmem[cell], (uint32_t)m.len);
        std::memcpy(&pakmem[cell + 2], &buf[m.offset], (size_t)m.len);
        ipak[q][slot] = cell;
        ipakseq[q][slot] = m.seq;
    }
}

// A dropped datagram leaves a line in the log; a flood of them leaves a few lines and then a count now and then.
static uint32_t droppedcount;

static void logdropped(uint32_t ip, uint16_t port, const char *why)
{
    droppedcount++;
    if (droppedcount > 20 && droppedcount % 1000 != 0) return;
    char shown[INET_ADDRSTRLEN];
    initprintf("mmulti: dropped a datagram from %s:%d (%s); %u dropped so far\n", ipstr(ip, shown, sizeof(shown)),
               ntohs(port), why, droppedcount);
}

void mmulti_receivedatagram(const uint8_t *buf, int32_t len, uint32_t ip, uint16_t port)
{
    mmultidatagram d;
    if (mmulti_parsedatagram(buf, len, &d) == MMULTI_REFUSED) {
        logdropped(ip, port, "bad length, checksum or connection datagram");
        return;
    }
    snatchip = ip;
    snatchport = port;
    tims = getticks();
    int32_t sender = findsender(ip, port);
    if (d.kind != MMULTI_DATA && netready && sender < 0) {
        logdropped(ip, port, "connection datagram from no player of this game");
        return;
    }
    switch (d.kind) {
    case MMULTI_HELLO:
        // Only a master gathering its slaves seats strangers; peers come from the command line.
        if (sender < 0 && !(danetmode == 0 && myconnectindex == connecthead)) {
            logdropped(ip, port, "hello from an address not on the command line");
            break;
        }
        handlehello(sender, ip, port);
        break;
    case MMULTI_WELCOME:
        // The welcome must come from player 0's address as the command line gave it: a stranger answering first
        // would otherwise take player 0's seat.
        if (sender != connecthead) {
            logdropped(ip, port, "welcome not from player 0's address on the command line");
            break;
        }
        handlewelcome(ip, port, d.slot, d.count);
        break;
    case MMULTI_DATA:
        if (sender < 0) {
            // A player taken out of the game is still acknowledged and still gets the game's last messages to it
            // (that it was dropped); strangers' datagrams are dropped.
            const int32_t former = findformer(ip, port);
            if (former < 0) {
                logdropped(ip, port, "not from a player of this game");
                break;
            }
            heardtims[former] = tims;
            handledata(former, buf, d);
            break;
        }
        heardcount[sender]++;
        heardtims[sender] = tims;
        handledata(sender, buf, d);
        break;
    }
}

static void readdatagrams(void)
{
    if (mysock < 0) return;
    for (int i = 0; i < MAXREADSPERCALL; i++) {
        struct sockaddr_in sa;
        socklen_t salen = sizeof(sa);
        ssize_t n = recvfrom(mysock, pakbuf, sizeof(pakbuf), MSG_TRUNC, (struct sockaddr *)&sa, &salen);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;   // nothing waiting (or an error the next call will see again)
        }
        if (n > (ssize_t)sizeof(pakbuf) || salen < (socklen_t)sizeof(sa) || sa.sin_family != AF_INET) continue;
        mmulti_receivedatagram(pakbuf, (int32_t)n, sa.sin_addr.s_addr, sa.sin_port);
    }
}

// Peer p's next message in order: its length when it is there (0 when not); with take set it is copied out and
// consumed.
static int32_t deliver(int32_t p, int32_t *other, void *bufptr, int take = 0)
{
    int32_t slot = (int32_t)(icnt0[p] & (MMULTI_RINGSIZE - 1));
    int32_t cell = ipak[p][slot];
    if (!cell || ipakseq[p][slot] != icnt0[p]) return 0;
    int32_t n = (int32_t)rdu16(&pakmem[cell]);
    if (!take) return n;
    std::memcpy(bufptr, &pakmem[cell + 2], (size_t)n);
    if (other) *other = p;
    ipak[p][slot] = 0;
    icnt0[p]++;
    return n;
}

int32_t getpacket(int32_t *other, void *bufptr)
{
    if (numplayers < 2 && !netgame) return 0;
    tims = getticks();
    if (netready) {
        int guard = 0;
        for (int32_t p = connecthead; p >= 0 && p < MAXMULTIPLAYERS && guard < MAXMULTIPLAYERS;
             p = connectpoint2[p], guard++)
            if (talksto(p)) servicelink(p);
        // Players taken out of the game that are still heard: what was last sent to them keeps going out.
        for (int32_t p = 0; p < MAXMULTIPLAYERS; p++) {
            if (p == myconnectindex || !otherip[p] || inlist(p) || ocnt0[p] == ocnt1[p]) continue;
            if (!heardtims[p] || tims < heardtims[p] || tims - heardtims[p] > FORMERLINGER) continue;
            advanceacked(p);
            if (ocnt0[p] != ocnt1[p]) servicelink(p);
        }
    }
    readdatagrams();
    if (!bufptr) return 0;

    int guard = 0;
    for (int32_t p = connecthead; p >= 0 && p < MAXMULTIPLAYERS && guard < MAXMULTIPLAYERS;
         p = connectpoint2[p], guard++)
        if (talksto(p) && deliver(p, other, bufptr)) return deliver(p, other, bufptr, 1);
    // Then what players taken out of the game still said (the game decides what, if anything, it means now).
    if (netready)
        for (int32_t p = 0; p < MAXMULTIPLAYERS; p++)
            if (p != myconnectindex && otherip[p] && talksto(p) && !inlist(p) && deliver(p, other, bufptr))
                return deliver(p, other, bufptr, 1);
    return 0;
}

int32_t mmulti_unacked(void)
{
    int32_t n = 0, guard = 0;
    for (int32_t p = connecthead; p >= 0 && p < MAXMULTIPLAYERS && guard < MAXMULTIPLAYERS; p = connectpoint2[p], guard++) {
        if (!talksto(p) || !otherip[p]) continue;
        advanceacked(p);
        for (uint32_t s = ocnt0[p]; s != ocnt1[p]; s++)
            if (opak[p][s & (MMULTI_RINGSIZE - 1)]) n++;
    }
    return n;
}

void mmulti_farewell(int32_t other)
{
    if (other < 0 || other >= MAXMULTIPLAYERS || other == myconnectindex || numplayers < 2) return;
    tims = getticks();
    lastsendtims[other] = tims - SERVICEINTERVAL;
    if (tims < SERVICEINTERVAL) lastsendtims[other] = 0;
    servicelink(other);
}

uint32_t mmulti_heardfrom(int32_t other)
{
    if (other < 0 || other >= MAXMULTIPLAYERS) return 0;
    return heardcount[other];
}

uint32_t mmulti_resent(int32_t other)
{
    if (other < 0 || other >= MAXMULTIPLAYERS) return 0;
    return resentcount[other];
}

void mmulti_wait(int32_t ms)
{
    if (mysock < 0 || ms <= 0) return;
    struct pollfd pfd;
    pfd.fd = mysock;
    pfd.events = POLLIN;
    pfd.revents = 0;
    (void)poll(&pfd, 1, ms);
}

// ---- command line ----------------------------------------------------------------------------------

static int isoption(const char *a) { return a[0] == '-' || a[0] == '/'; }

// A decimal number with nothing after it, at most `max`; -1 otherwise.
static int32_t parsedecimal(const char *s, int32_t max)
{
    if (!*s) return -1;
    int32_t v = 0;
    for (; *s; s++) {
        if (!std::isdigit((unsigned char)*s)) return -1;
        v = v * 10 + (*s - '0');
        if (v > max) return -1;
    }
    return v;
}

// "a.b.c.d": exactly three dots, every part a digit run up to 255, and not 0.0.0.0 (which would mean
// "not known"). Anything else is left to the resolver, so a host name with three dots stays a name.
static int parsenumericip(const char *s, size_t n, uint32_t *ip)
{
    uint32_t octet[4] = {0, 0, 0, 0};
    int dots = 0, digits = 0;
    for (size_t i = 0; i < n; i++) {
        char c = s[i];
        if (c == '.') {
            if (!digits || ++dots > 3) return 0;
            digits = 0;
        } else if (std::isdigit((unsigned char)c)) {
            octet[dots] = octet[dots] * 10 + (uint32_t)(c - '0');
            if (octet[dots] > 255) return 0;
            digits++;
        } else {
            return 0;
        }
    }
    if (dots != 3 || !digits) return 0;
    *ip = htonl((octet[0] << 24) | (octet[1] << 16) | (octet[2] << 8) | octet[3]);
    return *ip != 0;
}

// A peer address argument into slot `slot`; 1 when the slot was filled.
static int takeaddress(const char *arg, int32_t slot)
{
    char host[256];
    const char *colon = std::strchr(arg, ':');
    size_t hostlen = colon ? (size_t)(colon - arg) : std::strlen(arg);
    int32_t port = MMULTI_DEFAULTPORT;
    if (colon) port = parsedecimal(colon + 1, 65535);

    uint32_t ip = 0;
    char shown[INET_ADDRSTRLEN];
    if (port >= 1 && parsenumericip(arg, hostlen, &ip)) {
        otherip[slot] = ip;
        otherport[slot] = htons((uint16_t)port);
        initprintf("mmulti: Player %ld at %s:%d\n", (long)slot, ipstr(ip, shown, sizeof(shown)), port);
        return 1;
    }
    if (port >= 1 && hostlen < sizeof(host)) {
        std::memcpy(host, arg, hostlen);
        host[hostlen] = 0;
        ip = resolvehost(host);
    }
    if (!ip) {
        initprintf("mmulti: Failed resolving %s\n", arg);
        return 0;
    }
    otherip[slot] = ip;
    otherport[slot] = htons((uint16_t)port);
    initprintf("mmulti: Player %ld at %s:%d (%s)\n", (long)slot, ipstr(ip, shown, sizeof(shown)), port, arg);
    return 1;
}

static void resetstate(void)
{
    initcrc16();
    tims = getticks();
    for (int32_t p = 0; p < MAXMULTIPLAYERS; p++) {
        ocnt0[p] = ocnt1[p] = icnt0[p] = 0;
        lastsendtims[p] = tims;
        laggingreported[p] = 0;
        heardcount[p] = 0;
        heardtims[p] = 0;
        askedsince[p] = 0;
        unrecoverable[p] = 0;
        resentcount[p] = 0;
        otherip[p] = 0;
        otherport[p] = htons(MMULTI_DEFAULTPORT);
    }
    std::memset(opak, 0, sizeof(opak));
    std::memset(ipak, 0, sizeof(ipak));
    std::memset(ipakseq, 0, sizeof(ipakseq));
    numplayers = 1;
    myconnectindex = 0;
    danetmode = 255;
    netready = 0;
    hellosent = 0;
    countmismatch = 0;
    droppedcount = 0;
    snatchip = 0;
    snatchport = 0;
    linkplayers();
}

int32_t initmultiplayersparms(int32_t argc, char const *const *argv)
{
    resetstate();
    if (argc < 0 || !argv) argc = 0;

    int32_t port = MMULTI_DEFAULTPORT;
    for (int32_t i = 0; i < argc; i++) {
        const char *a = argv[i];
        if (!a || !isoption(a) || (a[1] != 'p' && a[1] != 'P') || !a[2]) continue;
        int32_t v = parsedecimal(a + 2, 65535);
        if (v >= 1 && v <= 65534) port = v;
        initprintf("mmulti: Using port %ld\n", (long)port);
    }
    myport = (uint16_t)port;

    int32_t counter = 0;
    for (int32_t i = 0; i < argc; i++) {
        const char *a = argv[i];
        if (!a || !*a) continue;
        if (isoption(a)) {
            char c = (char)std::tolower((unsigned char)a[1]);
            if (c == 'n' || c == 'i') {
                numplayers = 2;
                if (a[2] == '0') {
                    danetmode = 0;
                    if (a[3] == ':' && std::isdigit((unsigned char)a[4])) {
                        int32_t v = a[4] - '0';
                        if (std::isdigit((unsigned char)a[5])) v = v * 10 + (a[5] - '0');
                        if (v > MAXNETPLAYERS) {
                            initprintf("mmulti: At most %d players, not %ld\n", MAXNETPLAYERS, (long)v);
                            v = MAXNETPLAYERS;
                        }
                        if (v >= 1) numplayers = v;
                        initprintf("mmulti: %ld-player game\n", (long)numplayers);
                    }
                    initprintf("mmulti: Master-slave mode\n");
                } else if (a[2] == '1') {
                    if (counter >= MAXNETPLAYERS) {
                        initprintf("mmulti: At most %d players, %s ignored\n", MAXNETPLAYERS, a);
                        continue;
                    }
                    danetmode = 1;
                    myconnectindex = counter++;
                    initprintf("mmulti: Peer-to-peer mode\n");
                }
                continue;
            }
            if (c == 'p') continue;
        }
        if (danetmode == 1 && counter == myconnectindex) counter++;
        if (counter >= MAXNETPLAYERS) {
            initprintf("mmulti: At most %d players, %s ignored\n", MAXNETPLAYERS, a);
            continue;
        }
        if (takeaddress(a, counter)) counter++;
    }

    if (counter > 0 && danetmode == 255) {
        danetmode = 0;
        numplayers = 2;
    }
    if (danetmode == 0 && counter > 0 && numplayers > 1) myconnectindex = 1;
    if (numplayers < counter) numplayers = counter;
    linkplayers();

    // A game of one player touches no network: another copy of the program may hold the port.
    if (numplayers > 1) {
        sockfailed = opensocket(myport) < 0;
        myip = lookupmyip();
        if (myip) {
            char shown[INET_ADDRSTRLEN];
            initprintf("mmulti: This machine's IP is %s\n", ipstr(myip, shown, sizeof(shown)));
        }
    }

    netgame = numplayers > 1;
    if (numplayers > 1 && sockfailed) {
        initprintf("mmulti: The network game cannot start without its socket\n");
        return -1;
    }
    // Every game of more than one player waits for its links: without that the links of a game of three
    // or more peers would never be serviced.
    return numplayers > 1 ? 1 : 0;
}

int32_t initmultiplayerscycle(void)
{
    if (numplayers > 1 && sockfailed) return -1;
    getpacket(nullptr, nullptr);
    if (countmismatch) return -1;
    if (myconnectindex == connecthead) {
        for (int32_t p = 1; p < numplayers; p++)
            if (!otherip[p]) return 1;
        netready = 1;
        return 0;
    }
    if (netready) return 0;
    tims = getticks();
    if (tims < lasthellotims) lasthellotims = tims;   // the clock went backwards: start the interval again
    if (!hellosent || tims - lasthellotims >= HELLOINTERVAL) {
        lasthellotims = tims;
        hellosent = 1;
        sendhello();
    }
    return 1;
}

int32_t initmultiplayers(int32_t argc, char const *const *argv)
{
    int32_t r = initmultiplayersparms(argc, argv);
    if (r < 0) return -1;
    if (r > 0) {
        while ((r = initmultiplayerscycle()) > 0) usleep(1000);
        if (r < 0) return -1;
    }
    netready = 1;
    return 0;
}

void uninitmultiplayers(void)
{
    closesocket();
    sockfailed = 0;
    netgame = 0;
}

// ---- the older interface ---------------------------------------------------------------------------

void setpackettimeout(int32_t, int32_t) {}
void genericmultifunction(int32_t, const void *, int32_t, int32_t) {}
void setsocket(int32_t) {}
void flushpackets(void) {}
void sendlogon(void) {}
void sendlogoff(void) {}
int32_t getoutputcirclesize(void) { return 0; }
