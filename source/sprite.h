// Actors: sprite set-up at level load, actor records and their removal.
#pragma once

#include "gamedefs.h"
#include "sobj.h"

struct spriterec;
struct PLAYER;

// The actor record: the part the shell reads (the actor modules own the rest).
struct USER {
    void *State, *Rot, *StateStart, *StateEnd; // state, rotation group, first and last state
    int32_t ox, oy, oz;                        // position before the last move
    uint32_t Flags, Flags2;
    int16_t RotNum;     // rotation count: 0, 5 or 8
    int16_t ID;         // kind: the base tile of the actor kind
    spriterec *SpriteP;
    PLAYER *PlayerP;    // null for non-players
    uint8_t spal;       // sprite palette
    int32_t xchange;    // -989898 marks a copy made for one frame
    int16_t SpriteNum;
    int16_t WeaponNum;  // the weapon the actor holds
};
extern USER *User[]; // by sprite number, null where a sprite has no actor record

// The sector objects' records live with the sprites; their meaning is the sector-object module's.
extern SECTOR_OBJECT SectorObject[MAX_SECTOR_OBJECTS];

// Level totals and boss state: reset at each level start and kept in savegames.
extern int16_t TotalKillable;     // the level's killable enemies
extern int16_t Bunny_Count;
extern uint8_t serpwasseen, sumowasseen, murgonwasseen; // a boss has been seen (its song started)
extern int16_t BossSpriteNum[3];  // the bosses' sprites, -1 none
extern int32_t wait_active_check_offset; // staggers the enemies' first line-of-sight checks

void PreMapCombineFloors(void);
void SpriteSetup(void);
void SpriteSetupPost(void);
void KillSprite(int16_t spritenum);
// Copies the actor record of a sprite (288 bytes) into dest; nothing when the sprite has none.
void CopyUserRecord(int16_t spritenum, uint8_t *dest);
void FreeAllSectUsers(void);
void BossHealthMeter(void);
