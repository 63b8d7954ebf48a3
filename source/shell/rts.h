// Remote taunt sounds: the taunt file's lump directory, lumps loaded on demand, and playing a taunt.
#pragma once

#include "gamedefs.h"

#define MAX_RTS_TAUNTS 10

// One lump of the taunt file.
struct lumpinfo_t {
    char name[8];
    int32_t handle;    // the open file the lump is in
    int32_t position;  // data offset in that file
    int32_t size;
};
extern lumpinfo_t *lumpinfo;
extern int32_t numlumps;
extern intptr_t *lumpcache;
// The cache lock bytes of lumps 0..10 (199 evictable, 200 and more while voices play the taunt).
extern uint8_t lumplockbyte[MAX_RTS_TAUNTS + 1];

// Empties the directory and reads the file's lumps into it.
void RTS_Init(const char *filename);
// Appends the file's lumps: 0, or -1 (with a console line) when the file is missing or damaged in any part.
int32_t RTS_AddFile(const char *filename);
void RTS_Shutdown(void);
// The number of taunts (the lumps after lump 0).
int32_t RTS_NumSounds(void);
int32_t RTS_SoundLength(int32_t i);
const char *RTS_GetSoundName(int32_t i);
// Taunt i (0-based, lump i + 1) loaded and pinned.
void *RTS_GetSound(int32_t i);
void RTS_ReadLump(int32_t lump, void *dest);
// Plays taunt n (1..10) on this machine; numbers the file does not hold are ignored.
void PlaySoundRTS(int32_t rts_num);
// Stops every taunt voice still playing (before their lumps may be evicted).
void RTS_StopTaunts(void);
