// The custom game script, the voxel list and the parental-lock list.
#pragma once

#include "gamedefs.h"
#include "tilelists.h"

#include <cstdint>

// One past the highest voxel number the voxel list named: the engine's counter, which the definitions file read
// after the list goes on from, so its voxels never overwrite the list's.
extern int32_t nextvoxid;

// Each reads one file; a missing file changes nothing (the voxel list still resets every tile to none).
// A bad line is reported with the file name and line and skipped; the rest still loads.
void LoadKVXFromScript(const char *filename);
void LoadPLockFromScript(const char *filename);
void LoadCustomInfoFromScript(const char *filename);

// ---- The line tokenizer of the two lists
#include "vorlenscript.h"

// ---- The script's own copies of the texts it installed (NULL = not set by the script). The values themselves go
// straight into the game's tables: LevelInfo, EpisodeNames, EpisodeSubtitles, SkillNames, ReadFortune, KeyMsg,
// KeyDoorMessage, InventoryDecls and DamageData.

struct CustomLevelRec {
    char *LevelName, *SongName, *Description, *BestTime, *ParTime;
};
extern CustomLevelRec custommaps[30];
extern char *customfortune[16], *customkeymsg[8], *customkeydoormsg[8];
extern char *custominventoryname[11];
// Per weapon number - 1: [0] the weapon name, [1] the ammunition name.
extern char *customweaponname[14][2];

// Per weapon number - 1: its symbol, its row of DamageData and what the script may change (1 the damage range;
// 2 the weapon name, maximum ammunition and weapon pick-up; 4 the ammunition name and pick-up).
struct WeaponMapRec {
    const char *sym;
    int32_t dmgid;
    int32_t editable;
};
extern const WeaponMapRec weaponmap[14];
