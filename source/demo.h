// Demo playback and sync files.
#pragma once

#include <cstdint>

void DemoPlaySetup(void);
void DemoPlayBack(void);
void DemoTerm(void);

// The demo file to play next (the demo list steps through its entries).
extern char DemoFileName[16];
