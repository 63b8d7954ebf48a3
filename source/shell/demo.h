// Demo files: playback, recording and the sync files beside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "compat.h"
#include "input.h"
#include "net.h"

// ---------------------------------------------------------------------------------------------------------------
// The file

#define DEMO_HEADER_SIZE 35  // map name, player count, a spare byte, level, song name
#define DEMO_PLAYER_SIZE 18  // x, y, z, flags, angle of each player
#define DEMO_RULES_SIZE  20  // the network rules after the skill
#define DEMO_NAME_SIZE   16  // the map and song name fields, NUL-padded
#define DEMO_MAX_PLAYERS 8
#define DEMO_MAX_LEVEL   30

// A demo file's start, as read or to be written.
struct DemoHeaderRec {
    char MapName[DEMO_NAME_SIZE];
    char SongName[DEMO_NAME_SIZE];
    int32_t NumPlayers;
    int32_t Level;
    struct {
        int32_t x, y, z;
        uint32_t Flags;
        int16_t Ang;
    } Player[DEMO_MAX_PLAYERS];
    int16_t Skill;
    NetRulesRec Net;
};

// Bytes of a header with that many players (the start before the first input record).
size_t DemoHeaderBytes(int32_t numplayers);
// Reads a header from the first len bytes of a file; null when it is sound, else why it is refused.
const char *DemoParseHeader(const uint8_t *data, size_t len, DemoHeaderRec *h);
// The header's bytes (DemoHeaderBytes(h->NumPlayers) of them).
std::string DemoHeaderToBytes(const DemoHeaderRec *h);
// The sync file's name: the demo name with everything from the first '.' of its own name (after any folder)
// replaced by ".dms", or ".dms" added when it has none.
std::string DemoSyncFileName(const char *demoname);

// ---------------------------------------------------------------------------------------------------------------
// Playback

// Demo mode: the front end plays the demo list's entries in turn; DemoInitOnce: its first demo has been set up.
extern int32_t DemoMode, DemoInitOnce;
// The demo list (up to 15 file names) and the three lines of text shown over the demos, from their first row.
extern char DemoName[15][16];
extern char DemoText[3][64];
extern int32_t DemoTextYstart;
// The demo file to play next (the demo list steps through its entries; "-dp" names one).
extern char DemoFileName[BMAX_PATH];
// The map the demo's header names.
extern char DemoLevelName[DEMO_NAME_SIZE];
extern int32_t DemoFileIn;  // the open demo file, -1 none
#define DEMO_BUFFER_MAX 2048
extern InputPacketRec DemoBuffer[DEMO_BUFFER_MAX];
extern int32_t DemoDone;  // the end record (or the end of the file) was reached
// "-fastdemo": the playback simulates as fast as it can instead of at 40 tics a second.
extern int32_t DemoFastPlay;
// Tics the last playback simulated (all its levels).
extern int32_t DemoTicsPlayed;
// A "-dp" playback reached a level's exit with records left: the game goes on into the next level, which the
// playback takes up where the file stands (the header is the first level's only).
extern int32_t DemoGoesOn;
// Tics of the playback whose sync bytes were compared with the sync file (-demosynctest).
extern int32_t DemoSyncTicsCompared;

// While DemoPlaying: opens the sync file (with -demosyncrecord or -demosynctest), reads the header and the first
// records. 0, or -1 when the demo cannot be played (the message printed, nothing kept open).
int32_t DemoPlaySetup(void);
// Opens DemoFileName and takes the level, map, song, players, skill and rules from its header. 0 or -1.
int32_t DemoReadHeader(void);
// Fills DemoBuffer with end records and reads up to DEMO_BUFFER_MAX whole records into it.
void DemoReadBuffer(void);
// Plays the demo tic by tic from the level's start; called after InitLevel and InitRunLevel.
void DemoPlayBack(void);
// Closes the demo and sync files, finishes a recording, and gives the machine back its own players and rules.
void DemoTerm(void);
// At a level's end: DemoTerm, unless the demo goes on into the next level (a playback that found records after the
// exit, or a recording whose level ended through its exit into another one), which keeps its files open.
void DemoLevelEnd(void);

// ---------------------------------------------------------------------------------------------------------------
// Recording

// "-dr": the file to record into (empty: no recording asked for).
extern char DemoRecordName[BMAX_PATH];
// A recording runs: the tick copies every player's input into DemoBuffer.
extern int32_t DemoRecording;
extern int32_t DemoRecCnt;
extern int32_t DemoDebugMode, DemoDebugBufferMax;  // the debug mode writes and flushes after at most this many records
// A demo or sync file could not be written (the game's exit status then says so).
extern int32_t DemoWriteFailed;

// At the start of the level to record, once the players are placed: opens the file and writes the header (and,
// with -demosyncrecord, opens the sync file). Ends the program with status 1 when it cannot.
void DemoRecordStart(void);
// After each simulated tic of a recording: with -demosyncrecord, the tic's sync bytes into the sync file.
void DemoRecordTic(void);
// Writes the end record, closes and renames the files into place; a failed write is reported.
void DemoRecordEnd(void);
void DemoWriteBuffer(void);
void DemoDebugWrite(void);
