// The command line: the help table, the two passes over the arguments and the settings they set.
#pragma once

#include "compat.h"

#include <cstdint>

#define PROGRAMNAME "zvkestrava"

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

// The folder the program was started from (the start-up sets it before the passes): files named on the command
// line with a relative folder are taken from it.
extern char StartFolder[BMAX_PATH];

// ---------------------------------------------------------------------------------------------------------------
// Help table and passes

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

// Opens a group file the user named on purpose (environment or command line): an absolute name is taken as
// written. The file layer's answer (negative when it cannot be opened).
int32_t OpenGroupFile(const char *name);
