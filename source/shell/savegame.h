// Savegames: writing and reading the ten slots "game%d.sav" and their headers for the menus' lists.
#pragma once

#include "gamedefs.h"

#include <cstdio>

#define MAX_SAVE_SLOTS 10
// No save is written larger than this; a larger file in a slot is not a save and is never read.
#define MAX_SAVE_BYTES (64 << 20)

// Writes the running level into the slot; 0, or -1 when it could not be written whole (a pointer without a
// registered name, no memory, a failed write): the slot's old file is then left as it was.
int32_t SaveGame(int16_t save_num);
// Why the last save failed, for the player; empty after a save that succeeded.
const char *SaveGameFailure(void);
// Replaces the running level by the slot's; 0, or -1 when the slot could not be read: a missing, damaged or
// foreign file is refused whole and the running game is kept.
int32_t LoadGame(int16_t save_num);
// Reads the slot's description into the 80-byte buffer; leaves it alone when the slot has none.
void LoadGameDescr(int16_t save_num, char *descr);
// Reads the slot's description, level and skill and its thumbnail; the thumbnail tile, or -1 when the slot
// has no readable header.
int32_t LoadGameFullHeader(int16_t save_num, char *descr, int16_t *level, int16_t *skill);
// Reads the 100 x 160 thumbnail from the stream into the thumbnail tile.
void ScreenLoad(FILE *fil);

// The bytes a record's fields take in the file before its padding (the file sizes are fixed).
template <class T> size_t SaveFieldBytes();
