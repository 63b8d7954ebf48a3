// The player: the player record, the per-tic simulation step and the player's own screen effects.
#pragma once

#include "gamedefs.h"
#include "input.h"
#include "panel.h"

#define PF_DEAD 0x2
#define PF_CLIMBING 0x8000
#define PF_RUN_LOCK 0x100000
#define PF_AUTO_AIM 0x200
#define PF_VIEW_FROM_OUTSIDE 0x4000000
#define PF_VIEW_FROM_CAMERA 0x10000000
#define PF_MOUSE_AIMING_ON 0x40000000
#define PLAYER_RECORDS (MAX_SW_PLAYERS + 1)
#define MAX_INVENTORY 7
#define MAX_WEAPONS 14

struct spriterec;
struct SECTOR_OBJECT;

// The player record: the part the shell touches so far.
struct PLAYER {
    PANEL_SPRITE_LIST PanelSpriteList;
    // position and view
    int32_t posx, posy, posz;
    int32_t oposx, oposy, oposz; // at the previous tic
    int16_t pang, oang;          // angle now and at the previous tic
    int32_t horiz, ohoriz, horizbase;
    int16_t cursectnum;
    int32_t view_x, view_y, view_zrel; // the drawn view (z relative to posz), for the sprite pass
    int16_t view_ang;
    int16_t bob_z;      // view bob height
    int32_t bob_amt;
    int32_t view_zoff;  // view z offset (bob and weapon kick)
    int16_t horizoff;   // horizon offset (recoil)
    int16_t view_outside_dang;   // back view: angle offset
    int32_t camera_dist;         // back view: distance, 16.16 of the full length
    int16_t circle_camera_ang;   // circle camera: angle offset
    int32_t circle_camera_dist;  // circle camera: distance
    int16_t camera_check_time_delay; // camera hold counter
    spriterec *last_camera_sp;
    // links
    int16_t PlayerSprite, PlayerUnderSprite;
    void *SpriteP, *UnderSpriteP;
    SECTOR_OBJECT *sop_riding, *sop_remote, *sop_control;
    spriterec *remote_sprite;
    // input
    InputPacketRec input;                 // this tic's record
    InputPacketRec inputfifo[MOVEFIFOSIZ]; // the input queue (index AND 255); its end is movefifoend[]
    uint32_t KeyPressFlags;
    // state
    void (*DoPlayerAction)(PLAYER *);
    int32_t Flags;
    uint8_t HasKey[8];
    void *CurWpn;
    void *Wpn[MAX_WEAPONS];
    void *InventorySprite[MAX_INVENTORY];
    int16_t InventoryBarTics, InventoryNum;
    uint32_t WpnFlags;          // weapons owned (bit i: weapon i)
    int16_t WpnAmmo[MAX_WEAPONS];
    int16_t Killer;
    int32_t Health;        // 0 or below: dead
    int32_t pal;           // actor palette (team colour)
    int32_t playerreadyflag;
    int32_t PlayerVersion;
    char PlayerName[32];
    int32_t Reverb;
    // palette
    uint8_t NightVision;
    int16_t FadeAmt;       // palette effect active while above 0
    uint8_t temp_pal[768]; // working palette
};
extern PLAYER Player[PLAYER_RECORDS];
extern int16_t screenpeek;
extern int32_t movefifoend[MAX_SW_PLAYERS];
extern int32_t movefifoplc, predictmovefifoplc, bufferjitter;
extern uint8_t PlayerGravity; // added to the jump speed each sub-step of a jump or fall
extern int32_t ChopTics;      // clock counts since the local player last gave any input

void InitAllPlayers(void);
void InitMultiPlayerInfo(void);
int32_t domovethings(void);
void adduserquote(const char *daquote);
void operatefta(void);
void operateconfta(void);
void MoveScrollMode2D(PLAYER *pp);
void DoPlayerDivePalette(PLAYER *pp);
void DoPlayerDiveMeter(PLAYER *pp);
void UpdateMiniBar(PLAYER *pp);
// The signed difference a - b of two angles, wrapped into -1024..1024.
int16_t GetDeltaAngle(int16_t a, int16_t b);
