// Mirrors and camera screens, and the parental lock-outs kept with them.
#pragma once

#include "gamedefs.h"

struct PlayerRec;

#define MAXMIRRORS          8
#define MIRROR_PIC          340  // over picture that makes a wall a mirror; the mirror sector's walls, drawn as nothing
#define MIRROR_TILE_FIRST   6000  // the n-th mirror draws through tile 6000 + n; the mirror pass watches 6000..6063
#define MIRROR_TILE_LAST    6063
#define TV_PIC_FIRST        3830  // pictures a TV camera renders into (128 x 128)
#define TV_PIC_LAST         3837
#define TV_PIC_SIZE         128
#define MIRROR_CAMERA_LOTAG 306   // wall lotag of a camera screen; its hitag names the camera
#define TV_CAMERA_HITAG     1000  // hitag of a camera sprite; its lotag is the camera number

// One mirror wall. The unnamed fields keep the saved layout.
struct MirrorRec {
    int16_t mirrorwall;    // the mirror wall
    int16_t mirrorsector;  // the sector behind it
    int16_t camera;        // camera sprite, -1 for a true mirror
    int16_t camsprite;     // the sprite showing the TV picture, -1 none
    int16_t campic;        // the TV picture tile, -1 none
    int16_t spare0;
    uint8_t spare1[8];
    uint8_t iscamera;  // 1 camera screen, 0 true mirror
    uint8_t spare2[3];
    int32_t drawtotile;  // while drawn: 1 when its camera renders into the TV tile
    int32_t spare3;      // 1800 for a camera screen, -1 for a true mirror
    int32_t spare4;
};
extern MirrorRec mirror[MAXMIRRORS];
extern int16_t mirrorcnt;
extern uint8_t mirrorinview;
extern int16_t MirrorMoveSkip16;
extern int32_t camloopcnt;     // clock counts since the multiplayer cameras last changed player
extern int16_t camplayerview;  // the player multiplayer cameras show (never player 0)
extern int32_t MirrorDelay;

// Level load: finds the mirror walls, gives each its drawing tile and finds the cameras and TV pictures.
void JS_InitMirrors(void);
// Per frame, before the main view: draws the mirrors and camera screens the last frame showed.
void JS_DrawMirrors(PlayerRec *pp, int32_t tx, int32_t ty, int32_t tz, int16_t tpang, int32_t tphoriz);
// Renders the view into the tile's pixels (it stays as drawn until the next render); nothing when the tile
// cannot be loaded.
void drawroomstotile(int32_t daposx, int32_t daposy, int32_t daposz, int16_t daang, int32_t dahoriz,
                     int16_t dacursectnum, int16_t tilenume);
// The map's faults the mirror set-up cannot live with (too many mirror walls, a camera screen without camera, a
// TV camera without picture); the first one is written into msg. False when there is one.
bool MirrorLevelCheck(const char *mapname, char *msg, size_t msgsize);
// Level load, second pass over the map's sprites: cameras go to their lists.
void JS_SpriteSetup(void);

void JS_InitLockouts(void);
void JS_ToggleLockouts(void);
void JS_UnInitLockouts(void);
struct spriterec;
// Per view entry: the shared rotation angle, automatic sizing and the voxel that replaces the tile.
void JAnalyzeSprites(spriterec *tspr);
// The echo spots: the reverb of the viewed player's surroundings, every fourth tick.
void JS_ProcessEchoSpot(void);
