// Savegames: writing and reading the ten slots "game%d.sav" and their headers for the menus' lists.
#pragma once

#include "gamedefs.h"

#define MAX_SAVE_SLOTS 10

// Writes the running level into the slot; 0, or -1 when it could not be written.
int32_t SaveGame(int16_t save_num);
// Replaces the running level by the slot's; 0, or -1 when the slot could not be read (the running game is kept).
int32_t LoadGame(int16_t save_num);
// Reads the slot's description into the 80-byte buffer; leaves it alone when the slot has none.
void LoadGameDescr(int16_t save_num, char *descr);
// Reads the slot's description, level and skill and its thumbnail; the thumbnail tile, or -1 when the slot
// has no readable header.
int32_t LoadGameFullHeader(int16_t save_num, char *descr, int16_t *level, int16_t *skill);
