// The player: the player record, the game tick, player set-up and start spots, the body sprite and teleports.
#pragma once

#include "gamedefs.h"
#include "inputrec.h"
#include "panel.h"

#define PLAYER_RECORDS (MAX_SW_PLAYERS + 1)
#define MAX_INVENTORY  7
#define MAX_WEAPONS    14

struct spriterec;
struct sectorrec;
struct SECTOR_OBJECT;
struct PanelSpriteRec;
struct StateRec;
struct StateGroup;

// PlayerFlags: the bits of PlayerRec.Flags.
#define P_DEAD           0x2u
#define P_JUMPING        0x4u
#define P_FALLING        0x8u
#define P_CRAWL_LOCK     0x10u
#define P_LOOKING        0x20u
#define P_RECENTERING    0x40u
#define P_MOVING         0x80u
#define P_RIDE_RECORDED  0x100u
#define P_AUTO_AIM       0x200u
#define P_RECOIL         0x400u
#define P_FLYING         0x800u
#define P_HOLSTERED      0x1000u
#define P_UZI_TAKEN      0x2000u
#define P_CRAWLING       0x4000u
#define P_CLIMBING       0x8000u
#define P_DIVING         0x20000u
#define P_DIVING_HARMFUL 0x40000u
#define P_TWO_UZI        0x80000u
#define P_RUN_LOCK       0x100000u
#define P_TURNING        0x200000u
#define P_HEAD_VIEW      0x400000u
#define P_HEAD_HURLED    0x800000u
#define P_NO_CLIP        0x1000000u
#define P_VIEW_OUTSIDE   0x4000000u
#define P_CAMERA_VIEW    0x10000000u
#define P_MOUSE_AIMING   0x40000000u
#define P_WEAPON_LOCKED  0x80000000u

// Flags2: teleported this tick (cleared when the teleport pause ends).
#define P2_TELEPORTED 0x1u

struct PlayerRec;
using PLAYER_ACTION = void (*)(PlayerRec *pp);

// One player: position and motion, view, vehicle links, input queue, sync ring, weapons, inventory and scores.
// Savegames store the fields in this order; the body's health and weapon in hand live in its UserRec.
struct PlayerRec {
    int32_t PosX, PosY, PosZ;
    int32_t OldPosX, OldPosY, OldPosZ;  // at the start of the tick
    int16_t OldAng, OldHoriz;
    int16_t HeadLastSector;
    int32_t HeadLastX, HeadLastY;
    spriterec *RemoteSprite;
    int16_t RemoteSector, RemoteLastSector;
    int32_t RemoteVelX, RemoteVelY, RemoteOldVelX, RemoteOldVelY, RemoteSlideX, RemoteSlideY;
    int32_t RemoteX, RemoteY, RemoteZ;
    SECTOR_OBJECT *RemoteSectObj;
    SECTOR_OBJECT *SectObj;
    int32_t JumpSpeed;  // z units per sub-step, negative upward
    int32_t ZVel;
    int32_t ClimbIndex;
    int32_t HiZ, LoZ;
    int32_t CeilingDist, FloorDist;
    sectorrec *HiSector, *LoSector;
    spriterec *HiSprite, *LoSprite;
    spriterec *CameraSprite;
    int32_t ViewDist;
    int32_t CircleCameraDist;
    int32_t ViewX, ViewY, ViewZOffset;  // the last drawn frame's view (z relative to PosZ)
    int16_t ViewDir;
    int32_t VelX, VelY;  // 16384 = 1 map unit a tick
    int32_t OldVelX, OldVelY;
    int32_t Friction;  // 16.16
    int32_t SlideX, SlideY;
    int32_t DriveAngVel, DriveOldAngVel;
    int16_t ViewDirOffset;
    int16_t CircleCameraAng;
    int16_t CameraCheckTime;
    int16_t Ang;
    int16_t Sector;
    int16_t LastSector;
    int16_t TurnTarget;
    int32_t HorizBase, Horiz, HorizOff;
    int32_t Tilt, TiltSpeed;
    int16_t RecoilAmt, RecoilSpeed, RecoilIndex, RecoilHorizOff;
    int32_t PrevX, PrevY, PrevZ;
    int32_t RideOffsetX, RideOffsetY;
    int16_t RideAng, RideAngOffset;
    int16_t PlayerSprite;
    int16_t UnderSprite;
    spriterec *SpriteP;
    spriterec *UnderSpriteP;
    int16_t PlayerNum;
    int16_t LadderSector, LadderAng;
    int32_t LadderX, LadderY;
    int16_t JumpCount;
    int16_t WadeDepth;
    int16_t BobAmt, BobIndex;
    int16_t ViewBobIndex;
    int32_t ViewBobZ;
    InputPacketRec Input;
    InputPacketRec InputFifo[MOVEFIFOSIZ];  // read at movefifoplc AND 255
    int32_t MoveFifoEnd;                    // packets received into InputFifo
    int32_t MoveFifoAux;
    int32_t NetMinLag;  // the least lag seen since the last timing report, 0x7FFFFFFF none
    int32_t SyncValHead;
    uint8_t SyncVal[1024][16];
    int32_t ReadyFlag;  // handshakes this player has reached
    PLAYER_ACTION DoPlayerAction;
    uint32_t Flags;
    uint32_t Flags2;
    uint32_t KeyLatch;  // bit n set: input bit n was released since its last use
    SECTOR_OBJECT *SectObjControl;
    SECTOR_OBJECT *SectObjRiding;
    PANEL_SPRITE_LIST PanelSpriteList;
    uint8_t HasKey[8];
    int16_t SwordTilt;
    uint32_t WpnGotOnce;
    uint32_t WpnFlags;
    int16_t WpnAmmo[MAX_WEAPONS];
    int16_t BotWeaponColumn;
    PanelSpriteRec *CurWpn;
    PanelSpriteRec *Wpn[MAX_WEAPONS];
    PanelSpriteRec *Chops;
    uint8_t WpnRocketType, WpnRocketHeat, WpnRocketNuke, WpnFlameType;
    uint8_t WpnFirstType;
    uint8_t WeaponType;
    int16_t FirePause;
    int16_t InventoryNum;
    int16_t InventoryBarTics;
    PanelSpriteRec *InventorySprite[MAX_INVENTORY];
    PanelSpriteRec *InventorySelectionBox;
    PanelSpriteRec *MiniBarHealthBox;
    PanelSpriteRec *MiniBarAmmo;
    PanelSpriteRec *MiniBarHealthDigit[3];
    PanelSpriteRec *MiniBarAmmoDigit[3];
    int16_t InventoryTics[MAX_INVENTORY];
    int16_t InventoryPercent[MAX_INVENTORY];
    int8_t InventoryAmount[MAX_INVENTORY];
    uint8_t InventoryActive[MAX_INVENTORY];
    int16_t DiveTics, DiveDamageTics;
    int16_t DeathType;
    int16_t Kills;
    int16_t Killer;
    int16_t KilledPlayer[MAX_SW_PLAYERS];
    int16_t SecretsFound;
    int16_t Armor;
    int16_t MaxHealth;
    char PlayerName[32];
    uint8_t UziShellLeftAlt, UziShellRightAlt;
    uint8_t TeamColor;
    int16_t FadeTics, FadeAmt;
    uint8_t NightVision;
    uint8_t StartColor;
    uint8_t TempPal[768];
    uint8_t IsAI;
    int16_t NumFootPrints;
    uint8_t PlayerTalking;
    int32_t TalkVocnum, TalkVocHandle;
    uint8_t WpnUziType, WpnShotgunType, WpnShotgunAuto, WpnShotgunRestMode;
    uint8_t WpnBloodied;
    int32_t WpnSoundHandle;
    uint8_t WpnMicroState, WpnNukeInit, WpnNukeArming;
    int16_t FistTilt;
    uint8_t PunchCount;
    uint8_t WpnBunnyRockets;
    int16_t LastWeaponSprite;
    int16_t Reverb;
    int32_t PlayerVersion;
};
extern PlayerRec Player[PLAYER_RECORDS];
extern int16_t screenpeek;
extern int32_t movefifoplc, predictmovefifoplc, bufferjitter;
extern int32_t totalsynctics, MoveThingsCount;
extern uint8_t PlayerGravity;  // added to the jump speed each sub-step of a jump or fall
extern int32_t ChopTics;       // clock counts since the local player last gave any input
extern uint8_t SpawnPositionUsed[MAX_SW_PLAYERS + 1];
extern const int16_t MultiStatList[2];
extern PlayerRec *GlobPlayerP;  // the player whose steps the tick runs now

// The input bit the sampler sets while a menu or help screen takes the input (a spare bit of the record), so
// that the idle-hands timer reads it from the queue and a recorded demo replays the same.
#define SK_MENU_INPUT (1u << 15)

// ---------------------------------------------------------------------------------------------------------------
// The game tick and level set-up

// One tick of the whole game from every connected player's next queued input record.
// 1 when the local player left the game (the rest of the tick was skipped), else 0.
int32_t domovethings(void);
void InitAllPlayers(void);
void InitMultiPlayerInfo(void);
void PlayerSpawnPosition(PlayerRec *pp);
// A death-match start slot whose marker no other player stands near: at most 16 draws from the game generator,
// then the filled start farthest from the other players.
int16_t SearchSpawnPosition(PlayerRec *pp);
int PlayerStateControl(int16_t spritenum);
void PlayerGlobal(PlayerRec *pp);
void ChopsCheck(PlayerRec *pp);
void MoveSkipSavePos(void);
void PauseMultiPlay(void);
void MultiPlayLimits(void);
void UpdateConMessages(void);
void UpdateScrollingMessages(void);
int SetVisHigh(void);
int SetVisNorm(void);
void pSetVisNorm(PanelSpriteRec *psp);
// The name of a movement-state function ("DoPlayerRun"), "none" for null, "?" for one not listed.
const char *PlayerActionName(PLAYER_ACTION action);

// ---------------------------------------------------------------------------------------------------------------
// Body sprite, sector tracking and teleports

void UpdatePlayerSprite(PlayerRec *pp);
void UpdatePlayerUnderSprite(PlayerRec *pp);
void DoPlayerSectorUpdatePreMove(PlayerRec *pp);
void DoPlayerSectorUpdatePostMove(PlayerRec *pp);
void PlayerWarpUpdatePos(PlayerRec *pp);
void DoPlayerWarpTeleporter(PlayerRec *pp);
void DoPlayerTeleportPause(PlayerRec *pp);
void DoSpawnTeleporterEffect(spriterec *sp);
void DoSpawnTeleporterEffectPlace(spriterec *sp);
void DoPlayerBeginRecoil(PlayerRec *pp, int16_t amount);
void DoPlayerSpriteThrow(PlayerRec *pp);
int DoPlayerSpriteReset(int16_t spritenum);
int DoFootPrints(int16_t spritenum);
// Refills the footprint count on entering water (used by the dives).
void CheckFootPrints(PlayerRec *pp);
void StackedWaterSplash(PlayerRec *pp);

extern const StateGroup sg_PlayerNinjaStand, sg_PlayerNinjaRun, sg_PlayerNinjaCrawl, sg_PlayerNinjaJump,
    sg_PlayerNinjaFall, sg_PlayerNinjaClimb, sg_PlayerNinjaSwim, sg_PlayerNinjaThrow, sg_PlayerNinjaSword,
    sg_PlayerNinjaPunch, sg_PlayerNinjaFly, sg_PlayerHeadFly, sg_PlayerHead, sg_PlayerHeadHurl, sg_PlayerDeath;

// ---------------------------------------------------------------------------------------------------------------
// Movement states (on foot, water, vehicles, death): each state's function runs once a tick as DoPlayerAction

void DoPlayerSlide(PlayerRec *pp);
void DoPlayerWade(PlayerRec *pp);
void DoPlayerBeginWade(PlayerRec *pp);
void DoPlayerBeginCrawl(PlayerRec *pp);
void DoPlayerCrawl(PlayerRec *pp);
void DoPlayerRun(PlayerRec *pp);
void DoPlayerBeginRun(PlayerRec *pp);
void DoPlayerFall(PlayerRec *pp);
void DoPlayerBeginFall(PlayerRec *pp);
void DoPlayerJump(PlayerRec *pp);
void DoPlayerBeginJump(PlayerRec *pp);
void DoPlayerForceJump(PlayerRec *pp);
void DoPlayerBeginFly(PlayerRec *pp);
void DoPlayerFly(PlayerRec *pp);
void DoPlayerBeginClimb(PlayerRec *pp);
void DoPlayerClimb(PlayerRec *pp);
void DoPlayerBeginDie(PlayerRec *pp);
void DoPlayerBeginOperateBoat(PlayerRec *pp);
void DoPlayerBeginOperateTank(PlayerRec *pp);
void DoPlayerBeginOperate(PlayerRec *pp);
void DoPlayerBeginRemoteOperate(PlayerRec *pp, SECTOR_OBJECT *sop);
bool PlayerCanDiveNoWarp(PlayerRec *pp);
void DoPlayerOperateBoat(PlayerRec *pp);
void DoPlayerOperateTank(PlayerRec *pp);
void DoPlayerOperateTurret(PlayerRec *pp);
void DoPlayerBeginDive(PlayerRec *pp);
void DoPlayerDive(PlayerRec *pp);
int DoPlayerTestCrawl(PlayerRec *pp);
void DoPlayerDeathFlip(PlayerRec *pp);
void DoPlayerDeathCrumble(PlayerRec *pp);
void DoPlayerDeathExplode(PlayerRec *pp);
void DoPlayerDeathFall(PlayerRec *pp);
void DoPlayerBeginDiveNoWarp(PlayerRec *pp);
void DoPlayerStopDiveNoWarp(PlayerRec *pp);
void DoPlayerCurrent(PlayerRec *pp);
void DoPlayerZrange(PlayerRec *pp);
void PlayerSectorBound(PlayerRec *pp, int32_t amt);

// ---------------------------------------------------------------------------------------------------------------
// The player's own screen effects

// An edge-triggered input bit: true on the tick the bit is set while its latch is set, which takes the latch; any
// tick without the bit sets the latch again, so a held key acts once.
bool LatchedPress(PlayerRec *pp, uint32_t bit);
void DoPlayerDivePalette(PlayerRec *pp);
void DoPlayerDiveMeter(PlayerRec *pp);

// ---------------------------------------------------------------------------------------------------------------
// Auto-aim target picking

#define STAT_DAMAGE_LIST_SIZE 20
// The status lists whose sprites can be hit, in the order they are searched (stuck sticky bombs last).
extern const int16_t StatDamageList[STAT_DAMAGE_LIST_SIZE];

#define MAX_TARGET_SORT 16
struct TargetSortRec {
    int16_t TargetSprite;
    int16_t AngleDiff;      // |facing - direction to the candidate|
    int32_t CandidateDist;  // 3-D distance, z scaled down by 16
    int32_t Weight;         // larger is better
};
// The candidates of the last DoPickTarget, best first; entry 0's sprite is -1 when there was none.
extern TargetSortRec TargetSort[MAX_TARGET_SORT];
extern uint32_t TargetSortCount;

// The best visible target within window of sp's facing (0 counts as 1), or -1. Mode 0: living targets; 1: also
// skips sprites already aimed at; 2: no filtering (dead players and props too). Equal weights keep the order
// in which the status lists were searched.
int16_t DoPickTarget(spriterec *sp, uint32_t window, int mode);
int CompareTarget(const TargetSortRec *a, const TargetSortRec *b);

// Which of the two stacked sectors (a water surface and the layer under it) hold the point: the count (0..2),
// with over and under sorted (the lower floor is under; under -1 when one). 0 when no sector holds the point:
// the caller decides what that means.
int32_t GetOverlapSector(int32_t x, int32_t y, int16_t *over, int16_t *under);
// The same, finding the layers through their markers.
int32_t GetOverlapSector2(int32_t x, int32_t y, int16_t *over, int16_t *under);

struct saveable_module;
extern const saveable_module saveable_player;
