// Sync check and local movement prediction in network games.
#include "predict.h"

#include "mmulti.h"

#include "player.h"

// pending: starts predicting the local player from its current position
void InitPrediction(PlayerRec *pp) { (void)pp; }
// pending: predicts one tic of the local player; until it exists it only catches the count up
void DoPrediction(PlayerRec *pp)
{
    (void)pp;
    predictmovefifoplc = Player[myconnectindex].MoveFifoEnd;
}
// pending: the sync check's tables
void initsynccrc(void) {}

int32_t Prediction;
PlayerRec *ppp;

// pending: draws the out-of-sync warnings
void SyncStatMessage(void) {}
// pending: compares the prediction at that queue index with the real state and restarts it when they differ
void CorrectPrediction(int32_t actualfifoplc) { (void)actualfifoplc; }
