// The game's network protocol: timing, packets, version checks and the rules of a network game.
#pragma once

#include "gamedefs.h"

// Game types of the network rules.
#define MULTI_GAME_NONE 0
#define MULTI_GAME_COMMBAT 1
#define MULTI_GAME_COMMBAT_NO_RESPAWN 2
#define MULTI_GAME_COOPERATIVE 3
#define MULTI_GAME_AI_BOTS 4

// The network game's rules.
struct GAME_NET {
    int32_t MultiGameType; // MULTI_GAME_ values
    int32_t AutoAim;
    int32_t TeamPlay;
    int32_t HurtTeammate; // team mates can hurt each other
    int32_t TimeLimit, TimeLimitClock; // clock counts: the limit and the time left
    int32_t KillLimit;                 // frags that end a death-match level, 0 none
};
extern GAME_NET gNet;
extern int32_t MultiPlayQuitFlag;

void SendMovePacket(void);
void PauseAction(void);
void ResumeAction(void);
void InitTimingVars(void);
void getpackets(void);
void waitforeverybody(void);
// Packet 38 carries a machine's version to the others.
#define PACKET_TYPE_VERSION 38
// Stores the local version and tells the other machines (network games only).
void SendVersion(int32_t version);
// Takes a version packet from player pnum (the packet handler passes packet 38 here).
void NetVersionPacket(int32_t pnum, const uint8_t *packet, int32_t len);
// Refuses a network game in which another machine reported a different version: a message and a non-zero exit.
void CheckVersion(int32_t version);
void InitNetPlayerOptions(void);
void InitNetVars(void);
void ErrorCorrectionQuit(void);
void SendMessage(int32_t pnum, const char *text);
void SendBroadcastPacket(const uint8_t *data, int32_t len);

// Clock counts the current level has been played (kept across a savegame).
extern int32_t PlayClock;

// Removes the players whose input carries the quit bit; 1 when the local player has left.
int32_t MyCommPlayerQuit(void);
// In a network game of more than one player: this tick's sync bytes.
void getsyncstat(void);
