// Sync check and local movement prediction in network games.
#pragma once

#include "gamedefs.h"

struct PLAYER;

extern int32_t Prediction; // a prediction step runs
extern PLAYER *ppp;        // the prediction copy of the local player, null while there is none

void SyncStatMessage(void);
void InitPrediction(PLAYER *pp);
void DoPrediction(PLAYER *pp);
void initsynccrc(void);
