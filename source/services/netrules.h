// The rules of the running network game that the simulation reads, and the clock of the level being played. The
// network protocol (shell/net) sets them from the new-game packet.
#pragma once

#include "gamedefs.h"

// Game types of the network rules (GameType of gNet).
#define MULTI_GAME_NONE        0
#define MULTI_GAME_COMMBAT     1
#define MULTI_GAME_COOPERATIVE 3
#define MULTI_GAME_AI_BOTS     4

// The rules of a network game; also stored in demo headers and savegames (20 bytes there, field by field).
struct NetRulesRec {
    int32_t KillGoal;   // kills that end a deathmatch, 0 none
    int32_t TimeLimit;  // clock counts (minutes x 7200), 0 none
    int32_t TimeLeft;   // counts down by 3 a deathmatch tic, reset to TimeLimit at each level start
    int16_t GameType;   // MULTI_GAME_ values
    uint8_t TeamPlay;
    uint8_t HurtTeammate;  // team mates can hurt each other
    uint8_t SpawnMarkers;  // the map's deathmatch spawn markers are used
    uint8_t AutoAim;
    uint8_t NoRespawn;  // deathmatch without respawning items
    uint8_t Nuke;
};
extern NetRulesRec gNet;

// The time-limit choices of the menus, in minutes.
extern const int16_t TimeLimitTable[9];

// Clock counts the current level has been played (kept across a savegame).
extern int32_t PlayClock;
