// The game's start-up window: the group-file scan with its cache, the known data sets and the settings window.
#pragma once

#include "gamedefs.h"

// A group file found by the scan (its file name owned), newest first in foundgrps.
struct grpfilerec {
    char *name;
    int32_t crcval;
    int32_t size;
    grpfilerec *next;
};
extern grpfilerec *foundgrps;

// A data set the game knows by its group file's CRC-32.
struct grpknownrec {
    const char *name;
    uint32_t crcval;
    int32_t size;
};
extern const grpknownrec grpfiles[2];

// Identifies every "*.grp" file in the root of the search paths by its CRC-32, reading only files that are new
// or changed since "grpfiles.cache", which is then rewritten (replaced safely; a failed write is reported).
void ScanGroups(void);
void FreeGroups(void);
// The known data set a detected file belongs to (by CRC-32), or NULL.
const grpknownrec *GroupKnown(const grpfilerec *fg);

// Makes the game's window the one the platform layer reaches (messages mode at start-up).
void startwin_gamehooks(void);
// Runs the window modally: 1 "Start", 0 cancelled or no window while a display exists. With no display there
// is nobody to ask, so the game starts with the current settings, as if "Start" had been pressed.
int32_t startwin_run(void);
