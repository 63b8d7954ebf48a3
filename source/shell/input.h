// Input sampling and the tick queue: the input record, its action bits and the game functions it reads.
#pragma once

#include "gamedefs.h"

// One tic of one player's input: 12 bytes in memory and on every medium (demo files, packets, savegames).
struct InputPacketRec {
    int16_t vel;     // movement along the world x axis this tic
    int16_t svel;    // movement along the world y axis this tic
    int8_t angvel;   // turn this tic (2048 units a turn)
    int8_t aimvel;   // look up/down this tic
    uint8_t pad[2];  // always 0
    uint32_t bits;   // action bits (SK_ values)
};
static_assert(sizeof(InputPacketRec) == 12, "the input record is 12 bytes");

#define MOVEFIFOSIZ   256  // records in each player's input queue (a ring)
#define MAXQUEUEAHEAD 100  // sampling stops with this many tics queued ahead of the simulation

// Action bits of InputPacketRec.bits.
#define SK_WEAPON_MASK      0x0000000f  // weapon choice + 1, 0 none
#define SK_INV_HOTKEY_MASK  0x00000070  // inventory item + 1 to use at once, 0 none
#define SK_INV_HOTKEY_SHIFT 4
#define SK_AUTO_AIM         (1u << 7)
#define SK_CENTER_VIEW      (1u << 8)
#define SK_PAUSE            (1u << 9)
#define SK_RUN_LOCK         (1u << 10)
#define SK_FLY              (1u << 11)  // the fly key (god mode only), sampled so every machine and demo sees the same toggle
#define SK_LOOK_UP          (1u << 12)
#define SK_LOOK_DOWN        (1u << 13)
#define SK_CRAWL_LOCK       (1u << 14)
#define SK_RUN              (1u << 16)
#define SK_SHOOT            (1u << 17)
#define SK_OPERATE          (1u << 18)
#define SK_JUMP             (1u << 19)
#define SK_CRAWL            (1u << 20)
#define SK_SNAP_UP          (1u << 21)
#define SK_SNAP_DOWN        (1u << 22)
#define SK_QUIT_GAME        (1u << 23)
#define SK_TURN_180         (1u << 25)
#define SK_INV_LEFT         (1u << 26)
#define SK_INV_RIGHT        (1u << 27)
#define SK_INV_USE          (1u << 29)
#define SK_HIDE_WEAPON      (1u << 30)
#define SK_SPACE_BAR        (1u << 31)

// The game functions of the control library that the input sampler reads, by number.
enum {
    gamefunc_Move_Forward = 0,
    gamefunc_Move_Backward = 1,
    gamefunc_Turn_Left = 2,
    gamefunc_Turn_Right = 3,
    gamefunc_Strafe = 4,
    gamefunc_Fire = 5,
    gamefunc_Open = 6,
    gamefunc_Run = 7,
    gamefunc_AutoRun = 8,
    gamefunc_Jump = 9,
    gamefunc_Crouch = 10,
    gamefunc_Look_Up = 11,
    gamefunc_Look_Down = 12,
    gamefunc_Strafe_Left = 13,
    gamefunc_Strafe_Right = 14,
    gamefunc_Aim_Up = 15,
    gamefunc_Aim_Down = 16,
    gamefunc_Weapon_1 = 17,
    gamefunc_Weapon_10 = 26,
    gamefunc_Inventory = 27,
    gamefunc_Inventory_Left = 28,
    gamefunc_Inventory_Right = 29,
    gamefunc_Med_Kit = 30,
    gamefunc_Smoke_Bomb = 31,
    gamefunc_Night_Vision = 32,
    gamefunc_Gas_Bomb = 33,
    gamefunc_Flash_Bomb = 34,
    gamefunc_Caltrops = 35,
    gamefunc_TurnAround = 36,
    gamefunc_Map = 38,
    gamefunc_Shrink_Screen = 39,
    gamefunc_Enlarge_Screen = 40,
    gamefunc_Center_View = 41,
    gamefunc_Holster_Weapon = 42,
    gamefunc_Map_Follow_Mode = 43,
    gamefunc_See_Co_Op_View = 44,
    gamefunc_Mouse_Aiming = 45,
    gamefunc_Toggle_Crosshair = 46,
    gamefunc_Next_Weapon = 47,
    gamefunc_Previous_Weapon = 48,
};

struct ControlInputRec;

extern InputPacketRec loc;        // the local record being built
extern int32_t AveragePacket[5];  // sums over one packet's tics: vel, svel, angvel, aimvel, OR of bits
extern int32_t ototalclock;       // clock count of the last tic taken
extern int32_t turnheldtime;      // clock counts a turn key has been held

// The game's timer hook (the engine's faketimerhandler calls it once app_sethooks has set it): samples at most one
// tic, that is input, averaging over MovesPerPacket, the local queue and the network packet.
void GameTimerHandler(void);
// Fills loc from the local controls for one tic.
void getinput(InputPacketRec *loc);
// getinput after the control library has been read: info is the scaled control input of this tic.
void getinput_controls(const ControlInputRec *info, InputPacketRec *loc);
// 1 while any key is down, else 0.
int32_t KeyPressed(void);
// The weapon number Next_Weapon / Previous_Weapon choose from weapon w (13: none held) for the owned
// weapons (bit i of owned) with ammunition (ammo[i] != 0); 14 when w is 0 (next) or 1 (previous).
int32_t NextWeaponChoice(int32_t w, uint32_t owned, const int16_t *ammo);
int32_t PrevWeaponChoice(int32_t w, uint32_t owned, const int16_t *ammo);
// The record as its 12 bytes, little-endian, and back.
void InputPacketToBytes(const InputPacketRec *rec, uint8_t out[12]);
void InputPacketFromBytes(const uint8_t in[12], InputPacketRec *rec);
