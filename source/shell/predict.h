// Sync check and local movement prediction in network games.
#pragma once

#include <cstdio>

#include "gamebase.h"
#include "gamedefs.h"

struct PlayerRec;

// ---------------------------------------------------------------------------------------------------------------
// Sync check

#define NUM_SYNC_FUNCS 9
extern uint32_t crctable[256];
extern uint8_t (*const SyncFunc[NUM_SYNC_FUNCS])(void);
extern const char *const SyncNames[NUM_SYNC_FUNCS];
extern int32_t syncvaltail, syncvaltottail;
extern uint8_t syncstat[16];
extern char sync_first[16][60];
extern int32_t sync_found;
extern int32_t SyncPrintMode;
// The test switch: a sync mismatch makes the game's final exit status 2.
extern int32_t SyncFailExit;
// A mismatch was seen at some time in this run.
extern int32_t SyncMismatchSeen;
// Sync slots compared with the first player's since the game started.
extern int32_t SyncSlotsCompared;
// The sync file of a demo playback (opened and closed by the demo player), null while none.
extern FILE *DemoSyncFile;

void initsynccrc(void);
uint8_t RandomSync(void);
uint8_t PlayerSync(void);
uint8_t PlayerSync2(void);
uint8_t SOSync(void);
uint8_t EnemySync(void);
uint8_t MissileSync(void);
uint8_t ShrapSync(void);
uint8_t MiscSync(void);
uint8_t MissileSkip4Sync(void);
// The sync bytes that travel per slot: NumSyncBytes within 1..NUM_SYNC_FUNCS.
int32_t SyncByteCount(void);
// In a network game of more than one player: this tic's sync bytes into the local ring.
void getsyncstat(void);
// Takes the sync bytes from *pos to the end of a movement packet into the sender's ring and compares every slot
// that all players have filled.
void GetSyncInfoFromPacket(const uint8_t *packet, int32_t len, int32_t *pos, int32_t pnum);
// Clears the mismatch record (each level start).
void ResetSyncState(void);
void SyncStatMessage(void);
void demosync_record(void);
// Compares this tic's sync bytes with the sync file; the first difference ends the game with status 1.
void demosync_test(int32_t cnt);

// ---------------------------------------------------------------------------------------------------------------
// Prediction

struct PredictRec {
    int32_t x, y, z, horiz;
    int16_t ang;
};

extern PlayerRec *ppp;      // the prediction copy of the local player, null while there is none
extern PredictRec Predict[256];

void InitPrediction(PlayerRec *pp);
// Predicts one tic of the copy from the local queue record at predictmovefifoplc.
void DoPrediction(PlayerRec *ppp);
// Compares the predicted local player with the real one at that queue index and repairs the prediction.
void CorrectPrediction(int32_t actualfifoplc);
