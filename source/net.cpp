// The game's network protocol: timing, packets, version checks and the rules of a network game.
#include "net.h"

#include "baselayer.h"

#include "enginemath.h"
#include "game.h"
#include "mmulti.h"
#include "player.h"
#include "text.h"

GAME_NET gNet;

int32_t PlayClock;

// The clocks and the random seed start afresh at each level start.
void InitTimingVars(void)
{
    PlayClock = 0;
    randomseed = 17;
    // pending: totalclock, ototalclock, totalsynctics, MoveThingsCount and the per-tic staggering counters start
    // afresh too, once the engine's clock users cope with the clock going back
}
// pending: receives and handles the other players' packets
void getpackets(void) {}
// pending: waits until every player reports ready
void waitforeverybody(void) {}
// The version is the local player's until the others report theirs (packet 38: the tag and the value,
// little-endian).
void SendVersion(int32_t version)
{
    Player[myconnectindex].PlayerVersion = version;
    if (numplayers < 2) return;
    const uint32_t v = (uint32_t)version;
    const uint8_t packet[5] = {PACKET_TYPE_VERSION, (uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
    SendBroadcastPacket(packet, (int32_t)sizeof(packet));
}

void NetVersionPacket(int32_t pnum, const uint8_t *packet, int32_t len)
{
    if (pnum < 0 || pnum >= MAX_SW_PLAYERS || !packet || len < 5 || packet[0] != PACKET_TYPE_VERSION) return;
    Player[pnum].PlayerVersion =
        (int32_t)((uint32_t)packet[1] | (uint32_t)packet[2] << 8 | (uint32_t)packet[3] << 16 | (uint32_t)packet[4] << 24);
}

// Machines whose versions differ would drift out of step (the damage table is part of the version), so a
// network game with any other version is refused instead of played.
void CheckVersion(int32_t version)
{
    if (numplayers < 2) return;
    int32_t bad = -1;
    for (int32_t pnum = connecthead; pnum >= 0 && pnum < MAX_SW_PLAYERS; pnum = connectpoint2[pnum]) {
        if (pnum == myconnectindex || Player[pnum].PlayerVersion == version) continue;
        initprintf("CheckVersion(): player %d has version %d, expecting %d\n", pnum, Player[pnum].PlayerVersion, version);
        for (int i = 0; i < 6; i++) adduserquote("You cannot play with different versions!");
        if (Player[pnum].PlayerVersion == 0)
            for (int i = 0; i < 6; i++) SendMessage(pnum, "You cannot play with different versions!");
        if (bad < 0) bad = pnum;
    }
    if (bad >= 0)
        _ErrMsg(__FILE__, __LINE__,
                "Player %d plays another version or other damage values: every machine of a network game needs "
                "the same program and the same \"ksvcustom.txt\".",
                (int)bad);
}
// pending: the players' network options (colour, name)
void InitNetPlayerOptions(void) {}
// pending: the per-level network state
void InitNetVars(void) {}
// pending: tells the other players that this one leaves
void ErrorCorrectionQuit(void) {}
// pending: sends a chat line to one player
void SendMessage(int32_t pnum, const char *text)
{
    (void)pnum;
    (void)text;
}
// pending: sends a packet to every other player
void SendBroadcastPacket(const uint8_t *data, int32_t len)
{
    (void)data;
    (void)len;
}

int32_t MultiPlayQuitFlag;
static int32_t save_totalclock;

// pending: makes movement packet 17 from the newest two records of the local queue (with the timing report and
// the sync bytes), broadcasts it, and measures lag and adjusts bufferjitter and the clock
void SendMovePacket(void) {}

// Input sending stops and the clock is remembered, so time spent in a screenshot or a prompt is not counted.
void PauseAction(void)
{
    ready2send = 0;
    save_totalclock = totalclock;
}

void ResumeAction(void)
{
    ready2send = 1;
    totalclock = save_totalclock;
}

// pending: removes every player whose input carries the quit bit (messages, the connection chain, the body); 1 when
// that is the local player
int32_t MyCommPlayerQuit(void) { return 0; }
// pending: stores this tick's sync bytes in each player's sync ring
void getsyncstat(void) {}
