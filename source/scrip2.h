// The custom game script, the voxel list and the parental-lock list.
#pragma once

#include "gamedefs.h"

#include <cstdint>

// Per tile: the voxel drawn in its place and the tile shown instead under the parental lock (-1 none each).
struct VoxelArrayRec {
    int16_t Voxel;
    int16_t Parental;
};
extern VoxelArrayRec aVoxelArray[9216];
// One past the highest voxel number the voxel list named: the engine's counter, which the definitions file read
// after the list goes on from, so its voxels never overwrite the list's.
extern int32_t nextvoxid;

// Each reads one file; a missing file changes nothing (the voxel list still resets every tile to none).
// A bad line is reported with the file name and line and skipped; the rest still loads.
void LoadKVXFromScript(const char *filename);
void LoadPLockFromScript(const char *filename);
void LoadCustomInfoFromScript(const char *filename);

// ---- The line tokenizer of the two lists

extern char *scriptbuffer, *script_p, *scriptend_p;
extern int32_t scriptline, endofscript, tokenready;
extern char token[255];
// Set when a token was wanted on the same line but the line (or the data) ended; cleared by LoadScriptFile.
extern int32_t scriptincomplete;

// 1 when the file was read into scriptbuffer, 0 when it cannot be opened or read.
int32_t LoadScriptFile(const char *filename);
// The next token into token. With crossline 0 a line end, a comment or the end of the data is reported as
// "Line %i is incomplete" (with the file name), sets scriptincomplete and leaves the line end unread.
void GetToken(int32_t crossline);
void UnGetToken(void);
// 1 when another token follows on the same line.
int32_t TokenAvailable(void);

// ---- What the custom script installed (owned copies; NULL or -1 = not set by the script)

struct CustomLevelRec {
    char *LevelName, *SongName, *Description, *BestTime, *ParTime;
};
extern CustomLevelRec custommaps[30];
extern char *customfortune[16], *customkeymsg[8], *customkeydoormsg[8];
extern char *custominventoryname[11];
extern int32_t custominventoryamount[11];
// Per weapon number - 1: [0] the weapon name, [1] the ammunition name.
extern char *customweaponname[14][2];
// The values a weapon block was allowed to set by its weapon's flags, clamped to their 16-bit fields.
struct CustomWeaponRec {
    int32_t damage_lo, damage_hi, max_ammo, weapon_pickup, ammo_pickup;
};
extern CustomWeaponRec customweapon[14];
// Episode and skill names as installed in their 26-character records (marker, 24 characters, terminator);
// subtitles 40 characters and terminator. Empty when not set.
extern char customepisodename[2][26], customepisodesubtitle[2][41], customskillname[4][26];

struct WeaponMapRec {
    const char *sym;
    int32_t dmgid;
    int32_t editable;
};
extern const WeaponMapRec weaponmap[14];
