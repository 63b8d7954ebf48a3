// The calls back up into the level cycle (game.cpp) that the design needs: a module below it that starts a new
// game, ends a level, plays the next demo or logs a level's end (the demo player, the sync check, the tests that
// play levels) reaches the level cycle only through these. The definitions stay in game.cpp.
#pragma once

#include <cstdint>

// Called as a level's end is logged (a program that plays the game itself learns of it there), null for none.
extern void (*LevelEndHook)(void);
// The level's end in the log ("Level n ended at tic t: exit|death|left, kills k/n, secrets s/n"), after tics tics of
// it; died: the local player was seen dead during it.
void LogLevelEnd(int32_t tics, bool died);

void InitLevel(void);
// Picks the next level's map (LevelName, LevelSong, Level; in demo mode the next demo file first).
void ChooseLevel(void);
void InitLevelGlobals(void);
void InitNewGame(void);
void InitRunLevel(void);
void MoveLoop(void);
void TerminateLevel(void);
// Reads the demo list ("demos.run") into DemoName and the demo text ("demotxt.run") into DemoText.
void LoadDemoRun(void);
// Finds a map name among LevelInfo entries 1..29 (case ignored, empty entries skipped): the entry, or -1.
int32_t FindLevelByName(const char *name);
