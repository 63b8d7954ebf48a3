// Decal rings: stuck stars, bullet holes, blood on walls and floors, footprints, resting gibs and dead players'
// bodies, each kind in a small ring that reuses or replaces its oldest mark.
#pragma once

#include "gamedefs.h"

struct StateRec;

#define MAX_STAR_QUEUE       32
#define MAX_HOLE_QUEUE       64
#define MAX_WALLBLOOD_QUEUE  32
#define MAX_FLOORBLOOD_QUEUE 32
#define MAX_GENERIC_QUEUE    32
#define MAX_LOTSURINS_QUEUE  16

// The rings (sprite numbers, -1 empty) and the slot each fills next: game state, kept in savegames.
extern int16_t StarQueue[MAX_STAR_QUEUE], HoleQueue[MAX_HOLE_QUEUE], WallBloodQueue[MAX_WALLBLOOD_QUEUE],
    FloorBloodQueue[MAX_FLOORBLOOD_QUEUE], GenericQueue[MAX_GENERIC_QUEUE], LoTsurinsQueue[MAX_LOTSURINS_QUEUE];
extern int16_t StarQueueHead, HoleQueueHead, WallBloodQueueHead, FloorBloodQueueHead, GenericQueueHead,
    LoTsurinsQueueHead;

// Empties every ring (level start).
void QueueReset(void);
// Clears the sprite from every ring it is in (the sprite itself is left alone).
void SpriteQueueDelete(int16_t spritenum);
// A star stuck in a wall: the star kept (or the older one moved to its place), -1 when the wall refuses it.
int QueueStar(int16_t spritenum);
// A bullet hole where a ray met a wall; -1 on a wall that takes no marks, with no wall, or with no free sprite.
int QueueHole(int16_t ang, int16_t hitsect, int16_t hitwall, int32_t hitx, int32_t hity, int32_t hitz);
// Blood thrown on a wall behind the sprite: the splat, 0 when the blood met a sprite, -1 when none was left.
int QueueWallBlood(int16_t spritenum, int16_t ang);
// A pool of blood under the sprite; -1 where floors take no marks.
int QueueFloorBlood(int16_t spritenum);
// A footprint under the body, counting its player's footprints down; -1 where floors take no marks.
int QueueFootPrint(int16_t spritenum);
// A resting piece joins the generic ring showing tile; the sprite that stays, or -1 when it was removed.
int QueueGeneric(int16_t spritenum, int16_t tile);
// A piece of shrapnel came to rest: some stay on the floor, the rest are removed. 0.
int ShrapKillSprite(int16_t spritenum);
// A dead player's body left behind when the player starts again; the argument, or -1.
int QueueLoTsurins(int16_t spritenum);
// The spreading of fresh blood on floors and walls.
int DoFloorBlood(int16_t spritenum);
int DoWallBlood(int16_t spritenum);

extern const StateRec s_FloorBlood1[2], s_FootPrint1[1], s_FootPrint2[1], s_FootPrint3[1], s_WallBlood1[2],
    s_WallBlood2[2], s_WallBlood3[2], s_WallBlood4[2], s_DeadLoTsurin[1];
