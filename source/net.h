// The game's network protocol: timing, packets, version checks and the rules of a network game.
#pragma once

#include "gamedefs.h"

// The network game's rules.
struct GAME_NET {
    int32_t MultiGameType; // 0 single, 1 deathmatch, 2 team deathmatch, 3 cooperative
    int32_t AutoAim;
    int32_t TeamPlay;
    int32_t TimeLimit, TimeLimitClock;
};
extern GAME_NET gNet;
extern int32_t MultiPlayQuitFlag;

void SendMovePacket(void);
void PauseAction(void);
void ResumeAction(void);
void InitTimingVars(void);
void getpackets(void);
void waitforeverybody(void);
void SendVersion(int32_t version);
void CheckVersion(int32_t version);
void InitNetPlayerOptions(void);
void InitNetVars(void);
void ErrorCorrectionQuit(void);
void SendMessage(int32_t pnum, const char *text);
void SendBroadcastPacket(const uint8_t *data, int32_t len);

// Clock counts the current level has been played (kept across a savegame).
extern int32_t PlayClock;
