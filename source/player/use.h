// The use key and the player's operation of the world: tagged things near the player, hints, thrown stars picked
// up, hurting floors, continuous traps and the triggers of an entered sector.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlayerRec;

// One entry of a near-tag list: the hit distance (-1 ends the list) and the one thing found there (-1 the others).
struct NEAR_TAG_INFO {
    int32_t dist;
    int16_t sectnum, wallnum, spritenum;
    int16_t spare;  // 0xFFFF
};
#define MAX_NEAR_TAG_INFO 16
// The entries the last filling of a list wrote.
extern int16_t nti_cnt;

// The player's per-tick step (after the weapon step, before the movement).
void PlayerOperateEnv(PlayerRec *pp);
// Fills the list (size in bytes) with the tagged things near the player at height z, nearest first, one thing per
// entry, hiding each found thing's tags to find the next; at most max entries are found.
void BuildNearTagList(NEAR_TAG_INFO *ntip, int32_t size, PlayerRec *pp, int32_t z, int32_t dist, int32_t type,
                      int32_t max);
void NearTagList(NEAR_TAG_INFO *ntip, PlayerRec *pp, int32_t z, int32_t dist, int32_t type, int32_t max);
// Spoken hints and the bump remark in front of the player; 1 when the player spoke.
int NearThings(PlayerRec *pp);
// Picks up a thrown star lying close to the player; 1 when it did.
int DoPlayerGrabStar(PlayerRec *pp);
// One step of the damage of a hurting floor.
void PlayerTakeSectorDamage(PlayerRec *pp);

// The map values the use key, the switches and the vertical movers use as indices, checked at level load: key
// locks and locked doors (keys 1..8), exit switches (levels 0..29), sector-object turners (objects 0..19), hints
// (sounds of the sound table) and vertical-mover kinds (0..3). False with one line in msg naming the map and the
// sector, wall or sprite, as the level check reports.
bool CheckOperableLevelValues(const char *mapname, char *msg, size_t msgsize);
