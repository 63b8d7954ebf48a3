// The player: records, start positions, panel sprites and the per-tic simulation step.
#include "gamedefs.h"

PLAYER Player[PLAYER_RECORDS];
int16_t screenpeek;
int32_t movefifoend[MAX_SW_PLAYERS];
int32_t movefifoplc, predictmovefifoplc, bufferjitter;

// pending: sets up every player record for the level (start positions, health, weapons)
void InitAllPlayers(void) {}
// pending: the multiplayer start spots and colours
void InitMultiPlayerInfo(void) {}
// pending: makes each player's sprite at its start position
void InitAllPlayerSprites(void) {}
// pending: the weapon panel sprites of each player
void PlayerPanelSetup(void) {}
// pending: one tic of the whole simulation (takes one input record per player, advances movefifoplc); until it
// exists nothing is consumed, and no input is queued for it either
int32_t domovethings(void) { return 0; }
// pending: adds a line to the player's message list
void adduserquote(const char *daquote) { (void)daquote; }
// pending: removes every panel sprite of the player
void pClearSpriteList(PLAYER *pp) { (void)pp; }
