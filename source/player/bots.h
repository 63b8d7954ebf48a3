// Bot players and the overhead map's scroll mode: the input records of computer players, and the map's free follow point.
#pragma once

#include "gamedefs.h"
#include "inputrec.h"

struct PlayerRec;
struct UserRec;
struct ControlInputRec;

// ---------------------------------------------------------------------------------------------------------------
// Bot players

#define BOT_MAX_PLAYERS 7  // computer players the start option can ask for
#define BOT_SEARCH_SIZE 4096

extern int32_t BotMode;     // bot play is on: the start option, or the demo of a bot game being played
extern int32_t BotPlayers;  // computer players the start option asked for (0 none)

// Per-bot memory, by player number.
extern int32_t goalplayer[MAX_SW_PLAYERS];  // player hunted; the bot's own number when none
extern int32_t goalsect[MAX_SW_PLAYERS];    // next sector of the path, -1 none
extern int32_t goalwall[MAX_SW_PLAYERS];    // wall of the bot's sector into goalsect, -1 none
extern int32_t goalx[MAX_SW_PLAYERS], goaly[MAX_SW_PLAYERS], goalz[MAX_SW_PLAYERS];
extern int32_t goalsprite[MAX_SW_PLAYERS];     // pickup walked to, -1 none
extern int32_t clipmovecount[MAX_SW_PLAYERS];  // consecutive blocked probe moves

// The breadth-first search over sectors, shared by every bot.
extern int16_t searchsect[BOT_SEARCH_SIZE], searchparent[BOT_SEARCH_SIZE];
extern uint8_t dashow2dsector[BOT_SEARCH_SIZE / 8];

// The distance a bot keeps from its target: row the bot's weapon, column the target's.
extern const int32_t fdmatrix[13][13];

// Fills one input record for bot snum from the world as it stands.
void computergetinput(int32_t snum, InputPacketRec *syn);
// Asks for a better weapon: the launcher again for its nuke, else the highest owned weapon above the one in hand
// with enough ammunition.
void BOT_ChooseWeapon(PlayerRec *pp, const UserRec *u, InputPacketRec *syn);
// Uses an inventory item: the selected one when it is that item, else steps the selection left and uses that.
void BOT_UseInventory(PlayerRec *pp, int32_t item, InputPacketRec *syn);
// How much a bot wants a pickup picture (5 to 200; 0 for other pictures). The first argument is not read.
int32_t getspritescore(int32_t snum, int32_t dapicnum);

// The distance fdmatrix gives for two recorded weapon numbers (the sword reads as the fists), at least 128.
int32_t BotKeepDistance(int32_t botweapon, int32_t targetweapon);
// The breadth-first search from start toward target; on success the bot's goalsect, goalwall and goal point are
// set (the wall picked toward goalsect's centre as seen from the bot's eye). goalsect and goalwall are -1 else.
bool BotFindPath(int32_t snum, int16_t start, int16_t target);
// 0 .. range - 1 from the bots' own generator (0 for a range of 0 or less).
int32_t BotRandomRange(int32_t range);

// At start-up, after the network start: connects the asked-for computer players (a game on this machine alone).
void BotConnectPlayers(void);
// At each level start: marks the connected players other than the local one as bots while bot play is on, clears
// the bots' memory and seeds their generator, so that a level (and its demo) plays the same from the same input.
void BotLevelSetup(void);
// At each level start, once the map's sprites are set up: in a bot game on a map with two team flags, splits the
// players into the flags' teams (each the team whose flag is nearer its start, its body in that flag's colour) and
// has the bots play for the flags; otherwise nothing.
void BotTeamSetup(void);
// Whether this level is such a flag game.
bool BotTeamGame(void);
// At the start of each tick, before the tick takes its input: every bot's record for this tick, made from the
// world the last tick left, into the slot the sampler reserved. A demo being played keeps its recorded records and
// only runs the bots for their facing and their generator.
void BotsMakeInput(void);

// ---------------------------------------------------------------------------------------------------------------
// Map scroll mode

extern int32_t mfvel, mfsvel;  // the follow point's forward and sideways speed of the current frame

// One frame of scroll mode for the local player: polls the controls and moves the follow point by the movement
// keys and axes, turned by the player's facing, kept inside the map bounds. sampled is the record the sampler
// polled just before (the mouse motion it holds is gone from the poll made here); null when there is none.
void MoveScrollMode2D(PlayerRec *pp, const ControlInputRec *sampled = nullptr);
