// The multiplayer packet transport: ordered, acknowledged messages between players over one UDP socket.
#pragma once

#include <cstdint>

// ---- limits ----------------------------------------------------------------------------------------

#define MAXMULTIPLAYERS 16    // size of the player and address tables
#define MAXNETPLAYERS 8       // the most players a game may have
#define MMULTI_DEFAULTPORT 23513
#define MMULTI_DATAGRAMSIZE 256   // a whole datagram, checksum included
#define MMULTI_MAXMESSAGE 208     // the longest message that fits one datagram
#define MMULTI_RINGSIZE 512       // per-peer send and receive slots

// ---- players and links (shared with the whole game) ------------------------------------------------

extern int32_t numplayers;       // 1 in single player
extern int32_t myconnectindex;   // this machine's player number
extern int32_t connecthead;      // first player of the connection list (always 0)
extern int32_t connectpoint2[MAXMULTIPLAYERS];   // next player in the list, -1 after the last

extern int32_t danetmode;        // 255 not chosen, 0 master/slave, 1 peer-to-peer
extern int32_t netready;         // the link is established
extern uint32_t otherip[MAXMULTIPLAYERS];     // peer IPv4 addresses, network order, 0 = not known
extern uint16_t otherport[MAXMULTIPLAYERS];   // peer ports, network order
extern uint16_t myport;          // the port this machine listens on (host order)
extern uint32_t myip;            // this machine's first address, network order (informational)

// ---- start and stop --------------------------------------------------------------------------------

// Resets everything, opens the socket and reads the network arguments. 1 when the caller must run
// initmultiplayerscycle until it returns 0, 0 when there is nothing to wait for, -1 when a network game
// was asked for but its socket could not be opened or bound (already reported: the start has failed).
int32_t initmultiplayersparms(int32_t argc, char const *const *argv);
// One connection step: 0 when the link is ready, 1 while still connecting, -1 when the start failed.
int32_t initmultiplayerscycle(void);
// initmultiplayersparms, then connection steps until ready (blocking). 0, or -1 when the start failed.
int32_t initmultiplayers(int32_t argc, char const *const *argv);
void uninitmultiplayers(void);

// ---- messages --------------------------------------------------------------------------------------

// Queues a message of 1..MMULTI_MAXMESSAGE bytes for a player and services the link to it.
// 1 when queued; 0 when not: fewer than 2 players, no such player, a length out of range, or the
// player lags MMULTI_RINGSIZE messages behind (each refusal is reported).
int32_t sendpacket(int32_t other, const void *bufptr, int32_t messleng);
// Services every link, reads every waiting datagram, then delivers at most one message into bufptr
// (which must hold MMULTI_MAXMESSAGE bytes) and its sender into *other. Returns the message length,
// 0 when none is waiting. With a NULL buffer it only services.
int32_t getpacket(int32_t *other, void *bufptr);
// Messages queued for the players of the list that they have not yet acknowledged (a leaving machine
// keeps servicing its links until this is 0, so its last input reaches everybody).
int32_t mmulti_unacked(void);
// Sends a player one datagram at once (its acknowledgements), before the game stops talking to it: a leaving
// machine waits for the acknowledgement of its last messages.
void mmulti_farewell(int32_t other);
// Valid datagrams received from a player so far: a count that stops moving when the player goes silent.
uint32_t mmulti_heardfrom(int32_t other);
// Messages sent to a player again because it never got them though they had been acknowledged (it kept asking
// for them by its acknowledgement base).
uint32_t mmulti_resent(int32_t other);
// Sleeps until a datagram is waiting on the socket or ms milliseconds have passed (a waiting game sleeps
// instead of spinning); returns at once without a socket.
void mmulti_wait(int32_t ms);

// Kept for callers of the older interface; they do nothing.
void setpackettimeout(int32_t datimeoutcount, int32_t daresendagaincount);
void genericmultifunction(int32_t other, const void *bufptr, int32_t messleng, int32_t command);
void setsocket(int32_t newsocket);
void flushpackets(void);
void sendlogon(void);
void sendlogoff(void);
int32_t getoutputcirclesize(void);   // always 0

// ---- datagrams (also called directly by the tests and the fuzz harness) ----------------------------

enum {
    MMULTI_REFUSED = -1,   // too long, wrong checksum, unknown connection datagram
    MMULTI_DATA = 0,
    MMULTI_HELLO = 1,
    MMULTI_WELCOME = 2,
};

#define MMULTI_MAXPERDATAGRAM 32   // a datagram cannot carry more messages than this

struct mmultimessage {
    uint32_t seq;
    int32_t len;      // 1..MMULTI_MAXMESSAGE
    int32_t offset;   // of the message bytes within the datagram
};

struct mmultidatagram {
    int32_t kind;             // MMULTI_*
    uint32_t ackbase;         // data: the sender's next expected sequence number from us
    uint8_t ackmap[32];       // data: bit k = message ackbase + k has arrived at the sender
    int32_t nummessages;
    mmultimessage message[MMULTI_MAXPERDATAGRAM];
    int32_t slot, count;      // welcome: the slave's player number and the number of players
};

// The datagram checksum: CRC-16/XMODEM over buf[len - 1], buf[len - 2], ..., buf[0].
uint16_t mmulti_crc16(const uint8_t *buf, int32_t len);
// Checks and decodes one received datagram without touching any state.
int32_t mmulti_parsedatagram(const uint8_t *buf, int32_t len, mmultidatagram *out);
// Handles one received datagram exactly as if it had just been read from the socket
// (ip and port in network order).
void mmulti_receivedatagram(const uint8_t *buf, int32_t len, uint32_t ip, uint16_t port);
