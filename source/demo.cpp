// Demo playback and sync files.
#include "demo.h"

char DemoFileName[16] = "demo.dmo";

// pending: opens the demo file and reads its header (names the map in LevelName)
void DemoPlaySetup(void) {}
// pending: plays the demo back tic by tic
void DemoPlayBack(void) {}
// pending: closes the demo and sync files
void DemoTerm(void) {}

int32_t DemoRecording;
InputPacketRec DemoBuffer[DEMO_BUFFER_MAX];
int32_t DemoRecCnt;
int32_t DemoDebugMode, DemoDebugBufferMax;

// pending: appends the DemoRecCnt buffered records to the demo file, field by field
void DemoWriteBuffer(void) {}
// pending: appends the buffered records to the sync-test demo file
void DemoDebugWrite(void) {}
