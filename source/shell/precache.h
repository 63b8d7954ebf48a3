// Precaching of the level's tiles and sounds.
#pragma once

#include "gamedefs.h"

// When 0, SetupPreCache does nothing.
extern uint8_t PreCaching;

// The sounds each kind of actor needs loaded before play.
extern const int16_t Player_SCTable[162];
extern const int16_t Ninja_SCTable[10];
extern const int16_t Serpent_SCTable[9];
extern const int16_t Ghost_SCTable[9];
extern const int16_t Toilet_SCTable[9];
extern const int16_t Ripper_SCTable[7];
extern const int16_t Ripper2_SCTable[7];
extern const int16_t Guardian_SCTable[7];
extern const int16_t Coolie_SCTable[5];
extern const int16_t Bunny_SCTable[5];
extern const int16_t Pachinko_SCTable[5];
extern const int16_t Sumo_SCTable[4];
extern const int16_t Hornet_SCTable[4];
extern const int16_t Head_SCTable[4];
extern const int16_t Trash_SCTable[1];

// Marks the world's tiles with their animations in gotpic (cleared first).
void precache(void);
// Marks the world's tiles and the always-needed ones, and loads the player's sounds.
void SetupPreCache(void);
// Adds the ambient, sound-spot and actor sounds and tiles, loads every marked tile, clears the marks and
// remembers the level in CacheLastLevel.
void DoTheCache(void);
// The first part of DoTheCache: loads the sounds of ambient markers, sound spots and actors, and marks the
// actors' and precache markers' tiles.
void PreCacheLevelActors(void);
void PreCacheSoundList(const int16_t *table, int32_t num);
