// The game's network protocol: timing, packets, version checks and the rules of a network game.
#include "net.h"

#include "baselayer.h"

#include "enginemath.h"
#include "game.h"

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
// pending: tells the other players this game's version
void SendVersion(int32_t version) { (void)version; }
// pending: compares the versions the other players sent
void CheckVersion(int32_t version) { (void)version; }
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
