// Demo playback and sync files.
#pragma once

#include <cstdint>

#include "input.h"

void DemoPlaySetup(void);
void DemoPlayBack(void);
void DemoTerm(void);

// The demo file to play next (the demo list steps through its entries).
extern char DemoFileName[16];

// Demo recording: the records of each tick, every player's in connection order, written out when the buffer fills.
#define DEMO_BUFFER_MAX 2048
extern int32_t DemoRecording;
extern InputPacketRec DemoBuffer[DEMO_BUFFER_MAX];
extern int32_t DemoRecCnt;
extern int32_t DemoDebugMode, DemoDebugBufferMax; // the sync-test recording writes after at most this many records
void DemoWriteBuffer(void);
void DemoDebugWrite(void);
