// Scripted input and tick traces: the local player's records played from a text file, one line per tick written out.
#pragma once

#include "gamedefs.h"
#include "input.h"

// A script is a text file of lines "<tics> <vel> <svel> <turn> <aim> [bit ...]": the record is played for that
// many tics. vel and svel are the world-axis movement (-32768..32767), turn and aim -128..127; each bit is an
// action bit by name (RUN, SHOOT, OPERATE, JUMP, CRAWL, ...), or WEAPON=n (1..15) or HOTKEY=n (1..7), or KEY=name
// (a key by its name in the configuration file, up to SCRIPT_MAX_KEYS a line): the key goes down as the line starts
// and up after its last tic, for the menus and the other readers of the keys. Blank lines and lines starting with
// '#' are skipped. After the last line the player gives no input.

// Reads the whole script; on a fault prints "<file>:<line>: <what>" and returns -1 with nothing loaded.
int32_t InputScriptLoad(const char *filename);
// Generated input instead of a file: records from a generator with that seed, each held for a few tics (moving,
// turning, looking, and now and then running, firing, using, jumping or crouching).
void InputScriptRandom(uint32_t seed);
// Input chosen by a program of its own instead of a file: next is called once for every tic the sampler takes (with the
// world as the last tic left it) and fills that tic's record; null ends it. It stays through the command line's
// reset; a script or generated input given there is played instead.
void InputScriptGenerator(void (*next)(InputPacketRec *rec));
// A script has been loaded (the sampler then takes its records instead of the controls).
bool InputScriptActive(void);
// The next tic's record of the script (an empty record once the script has run out).
void InputScriptNext(InputPacketRec *rec);
#define SCRIPT_MAX_KEYS 4

// Parses one script line into a record, a tic count and, when keys is given, its SCRIPT_MAX_KEYS key scan codes
// (0 after the last); 1 for a record, 0 for a blank or comment line, -1 for a fault (why names it).
int32_t InputScriptParseLine(const char *line, InputPacketRec *rec, int32_t *tics, const char **why,
                             uint8_t *keys = nullptr);
void InputScriptReset(void);

// Opens the trace file ("-" is standard output); -1 when it cannot be written.
int32_t TraceOpen(const char *filename);
// After a tick: one line per connected player with the tick number, position, angle, horizon, sector, movement
// state by name, flags, the body's health, the vertical speed (jumping and falling) and the floor and ceiling
// heights around the player, and whether god mode is on.
void TraceTick(void);
void TraceClose(void);
