// Sync check and local movement prediction in network games.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

extern int32_t Prediction; // a prediction step runs
extern PlayerRec *ppp;        // the prediction copy of the local player, null while there is none

void SyncStatMessage(void);
void InitPrediction(PlayerRec *pp);
void DoPrediction(PlayerRec *pp);
void initsynccrc(void);
// Compares the predicted local player with the real one at that queue index and repairs the prediction.
void CorrectPrediction(int32_t actualfifoplc);
