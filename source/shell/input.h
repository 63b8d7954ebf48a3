// Input sampling and the tick queue: the input record, its action bits and the game functions it reads.
#pragma once

#include "gamebase.h"
#include "gamedefs.h"
#include "inputrec.h"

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
