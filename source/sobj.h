// Sector objects: groups of sectors that move as one body, read from the map and placed on their tracks.
#pragma once

#include "gamedefs.h"

#define MAX_SECTOR_OBJECTS 20
#define MAX_SO_SPRITE 256

struct SECTOR_OBJECT;
using SOANIMATOR = int (*)(SECTOR_OBJECT *sop);

// A sector object: the part frame drawing reads so far.
struct SECTOR_OBJECT {
    SOANIMATOR PreMoveAnimator, PostMoveAnimator; // around each move of a dynamic object; null none
    SOANIMATOR Animator; // when set, run each tick in place of the track motion
    int32_t xmid, ymid, zmid; // pivot; xmid 0x7FFFFFFF marks an empty record
    int16_t sp_num[MAX_SO_SPRITE]; // the object's sprites; -1 ends the list
    uint32_t flags;     // SOBJ_ bits
    int16_t track;      // track number; 90 and above: operated by a player (98 tank, 99 boat)
    int16_t point, dir; // the track point it heads for and its direction along the track (+1 or -1)
    int16_t max_damage; // the damage pool; -9999: cannot be damaged
    int16_t sp_child;   // the object's child sprite, -1 none
    int16_t ram_damage;   // what ramming another object does to its damage pool (negative: harm)
    int16_t controller;   // the sprite that drives the object, -1 none
    int16_t match_damage; // the match of the spawn spots its damage sets off
    int16_t match_event;  // the match that steers the object; also its kill match
};
#define SOBJ_KILLABLE 0x40000u
#define SOBJ_NO_DAMAGE 0x80000u
#define SOBJ_WRECKED 0x2000000u
#define SO_TANK 98
#define SO_BOAT 99

void PlaceSectorObjectsOnTracks(void);
void PostSetupSectorObject(void);
