// The game program: command line, start-up and shutdown, the level cycle and the main loop.
#pragma once

#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"

// ---------------------------------------------------------------------------------------------------------------
// Command-line settings

extern char UserMapName[80];
extern int32_t CommandSetup;
extern int32_t firstnet;
extern int32_t NetBroadcastMode;
extern int32_t AutoNet;
extern int32_t Auto[10];
extern int32_t turn_scale, move_scale;
extern int32_t CachePrintMode;
extern int32_t ShortGameMode;
extern int32_t NoDemoStartup;
extern int16_t NumSyncBytes;
extern char PlayerNameArg[32];
extern int32_t MovesPerPacket;
extern uint8_t FakeMultiNumPlayers;
extern int32_t ArgCheat;
extern int32_t DemoSyncTest, DemoSyncRecord;
extern int32_t CameraTestMode;
extern char deffile[256];
extern char grpfile[256];
// Game tics (40 a second) after which a running level ends the game; 0 = never. Set by "-endtics#".
extern int32_t EndTics;
// With a script: the script plays on the wall clock instead of one tic per pass of the level loop.
extern int32_t ScriptClock;

// One row of the help table: the switch, its significant length, and the two help columns.
struct CLI_ARG {
    const char *arg_switch;
    int16_t arg_match_len;
    const char *arg_fmt;
    const char *arg_descr;
};
extern const CLI_ARG cli_arg[];
extern const int32_t cli_arg_count;

// The two passes over the arguments. The first answers 1 when "?" asked for the help (the caller ends the
// program), else 0. The second answers 0 to go on, 1 when the master/slave network mode was asked for (the game
// must not start; the message box has been shown), -1 when "-map" named a file that cannot be found.
int32_t CommandLineFirstPass(int32_t argc, char const *const *argv);
int32_t CommandLineSecondPass(int32_t argc, char const *const *argv);
// Every command-line setting back to its value before any option (tests, and the start of app_main).
void ResetCommandLineSettings(void);

// ---------------------------------------------------------------------------------------------------------------
// Start-up state

extern int32_t GameVersion;

// ---------------------------------------------------------------------------------------------------------------
// Level cycle and main loop

extern int16_t PlayingLevel;
extern char LevelSong[16];
// Called as a level's end is logged (a program that plays the game itself learns of it there), null for none.
extern void (*LevelEndHook)(void);
// The level's end in the log ("Level n ended at tic t: exit|death|left, kills k/n, secrets s/n"), after tics tics of
// it; died: the local player was seen dead during it.
void LogLevelEnd(int32_t tics, bool died);
extern int32_t DemoMode, DemoInitOnce;
extern char DemoName[15][16];
extern char DemoText[3][64];
extern int32_t DemoTextYstart;
extern int32_t LoadGameOutsideMoveLoop, LoadGameFromDemo;
extern int32_t ready2send;
extern int32_t PauseKeySet;
extern int16_t HelpPage;

void InitLevel(void);
// Picks the next level's map (LevelName, LevelSong, Level; in demo mode the next demo file first).
void ChooseLevel(void);
void InitLevelGlobals(void);
void InitNewGame(void);
void InitRunLevel(void);
void MoveLoop(void);
void TerminateLevel(void);
void LoadDemoRun(void);
void MapSetAll2D(uint8_t fill);
int32_t KeyPressed(void);
// Finds a map name among LevelInfo entries 1..29 (case ignored, empty entries skipped): the entry, or -1.
int32_t FindLevelByName(const char *name);

// The per-tic key handlers the input sampler calls for the local player.
void FunctionKeys(int32_t pnum);
void PauseKey(int32_t pnum);
void GetMessageInput(int32_t pnum);
// The answer typed after the team prompt of a chat line: 'a' to all, 't' to the team, 0 none yet (any other
// character is taken off the line again).
char TeamPromptAnswer(char *line);
void GetHelpInput(int32_t pnum);
void GetConInput(void);
