// Items: the pick-up kinds and their state tables, keys, respawn coins, item spawn spots and dropped items.
#pragma once

#include "sprite.h"

struct PlayerRec;

// ---------------------------------------------------------------------------------------------------------------
// State tables (listed in the sprite module's save list)

extern const StateRec s_RepairKit[1];
extern const StateRec s_GoldSkelKey[1], s_SilverSkelKey[1], s_BronzeSkelKey[1], s_RedSkelKey[1];
extern const StateRec s_RedKey[1], s_RedCard[1], s_BlueKey[1], s_BlueCard[1];
extern const StateRec s_GreenKey[1], s_GreenCard[1], s_YellowKey[1], s_YellowCard[1];
// The twelve keys by key code - 1: four keys, four cards, the gold, silver, bronze and red master keys.
extern const StateRec *const s_Key[12];
extern const StateRec s_RedCoin[8], s_YellowCoin[8], s_GreenCoin[8];
extern const StateRec s_IconStar[1], s_IconUzi[1], s_IconLgUziAmmo[1], s_IconUziFloor[1], s_IconRocket[1];
extern const StateRec s_IconLgRocket[1], s_IconShotgun[1], s_IconLgShotshell[1], s_IconAutoRiot[1];
extern const StateRec s_IconGrenadeLauncher[1], s_IconLgGrenade[1], s_IconLgMine[1], s_IconGuardHead[1];
extern const StateRec s_IconFireballLgAmmo[3], s_IconHeart[2], s_IconHeartLgAmmo[2], s_IconMicroGun[1];
extern const StateRec s_IconMicroBattery[1], s_IconRailGun[1], s_IconRailAmmo[1], s_IconSpell[16];
extern const StateRec s_IconArmor[1], s_IconMedkit[1], s_IconChemBomb[1], s_IconFlashBomb[1], s_IconNuke[1];
extern const StateRec s_IconCaltrops[1], s_IconSmMedkit[1], s_IconBooster[1], s_IconHeatCard[1], s_IconCloak[1];
extern const StateRec s_IconFly[8], s_IconNightVision[1], s_IconFlag[3];

// The item state of a picture that the map may hold as an item (null: not an item picture).
const StateRec *ItemState(int16_t pic);
// The s_Key entry of a key or card picture (-1: no entry, as for the three lock pictures among them).
int16_t KeyEntryOfPic(int16_t pic);
// The key number (HasKey index 0..7) of a key or card picture, -1 for others.
int16_t KeyNumOfPic(int16_t pic);

// ---------------------------------------------------------------------------------------------------------------
// Pick-ups

int DoGet(int16_t spritenum);
int DoKey(int16_t spritenum);
int DoCoin(int16_t spritenum);
int KillGet(int16_t spritenum);
int KillGetAmmo(int16_t spritenum);
int KillGetWeapon(int16_t spritenum);
int DoSpawnItemTeleporterEffect(spriterec *sp);
void IconDefault(int16_t spritenum);
void ChoosePlayerGetSound(PlayerRec *pp);

// The four pick-up voices.
extern const int16_t PlayerGetItemVocs[4];

// ---------------------------------------------------------------------------------------------------------------
// Spawn spots and dropped items

int SpawnItemsMatch(int16_t match);
void SetupItemForJump(spriterec *sip, int16_t spawnedsprite);
int ActorCoughItem(int16_t spritenum);
