// Sync check and local movement prediction in network games.
#include "predict.h"

#include "mmulti.h"

#include "player.h"

// pending: starts predicting the local player from its current position
void InitPrediction(PLAYER *pp) { (void)pp; }
// pending: predicts one tic of the local player; until it exists it only catches the count up
void DoPrediction(PLAYER *pp)
{
    (void)pp;
    predictmovefifoplc = movefifoend[myconnectindex];
}
// pending: the sync check's tables
void initsynccrc(void) {}

int32_t Prediction;
PLAYER *ppp;

// pending: draws the out-of-sync warnings
void SyncStatMessage(void) {}
