// Demo playback and sync files.
#include "demo.h"

char DemoFileName[16] = "demo.dmo";

// pending: opens the demo file and reads its header (names the map in LevelName)
void DemoPlaySetup(void) {}
// pending: plays the demo back tic by tic
void DemoPlayBack(void) {}
// pending: closes the demo and sync files
void DemoTerm(void) {}
