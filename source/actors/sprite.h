// Game sprites: the game record and animation states, the per-tick dispatch by status list, and sprite motion.
#pragma once

#include "gamebase.h"
#include "gamedefs.h"
#include "saveable.h"
#include "sobj.h"

struct spriterec;
struct sectorrec;
struct wallrec;
struct PlayerRec;

// ---------------------------------------------------------------------------------------------------------------
// Animation states

using ANIMATOR = int (*)(int16_t spritenum);

struct StateGroup;

// One state of an animation. Pic 0 makes the state a jump: NextGroup names the group to enter.
struct StateRec {
    int16_t Pic;
    uint32_t Tics;  // low 16 bits: duration in clock counts; high bits: the SF_ flags
    ANIMATOR Animator;
    const StateRec *Next;
    const StateGroup *NextGroup = nullptr;
};

// One state sequence per rotation; single-view art has one, five-angle art five.
struct StateGroup {
    const StateRec *Rot[5];
};

#define SF_QUICK_CALL  0x10000
#define SF_PLAYER_FUNC 0x20000
#define SF_TIC_ADJUST  0x40000
#define SF_WALL_STATE  0x80000
#define SF_TICS_MASK   0xFFFF

// The animator that stands for "nothing to call".
int NullAnimator(int16_t spritenum);

// A kind's attributes: speeds by speed index, tic adjustments, the weapon count and its sound slots.
struct AttribRec {
    int16_t Speed[4];
    int8_t TicAdjust[4];
    uint8_t MaxWeapons;
    int32_t Sounds[11];
};
struct ActionSetRec;
struct PersonalityRec;
struct TrackRec;

// ---------------------------------------------------------------------------------------------------------------
// The game record of a sprite

#define U_MOVED             0x1u
#define U_HUNTED            0x2u
#define U_AIMED_AT          0x4u
#define U_ACTIVE            0x8u
#define U_NO_PLASMA_PAIN    0x10u
#define U_JUMPING           0x20u
#define U_FALLING           0x40u
#define U_CLIMBING          0x80u
#define U_DEAD              0x100u
#define U_ON_OBJECT         0x4000u
#define U_DYING             0x8000u
#define U_RUNNING_AWAY      0x10000u
#define U_SEEKING           0x20000u
#define U_SWIMMING          0x40000u
#define U_TRACK_WAIT_PLAYER 0x80000u
#define U_TRACK_WAIT_SEEN   0x100000u
#define U_SLIDING           0x200000u
#define U_OBJECT_MARK       0x400000u
#define U_MIRROR_ALT        0x1000000u
#define U_FLOATING          0x2000000u
#define U_NO_KILL           0x4000000u
#define U_SKIP2             0x8000000u
#define U_SKIP4             0x10000000u
#define U_BOUNCING          0x20000000u
#define U_UNDERWATER        0x40000000u
#define U_FLOOR_SILHOUETTE  0x80000000u

#define U2_NAPALM        0x2000u
#define U2_OBJECT_SPRITE 0x8000u
#define U2_FROM_MATCH    0x10000u
#define U2_HAS_CHILDREN  0x100000u
#define U2_OBJECT_WEAPON 0x200000u
#define U2_SLOW_DEATH    0x400000u
#define U2_VIS_ON        0x800000u
#define U2_NO_TARGET     0x1000000u

// The 36-byte mover record: positions and two arrays of saved wall point coordinates (length in the seventh word).
struct MoverDataRec {
    int32_t w[7];
    int32_t *xs, *ys;
};

struct UserRec {
    MoverDataRec *MoverData;
    int32_t WallCount;
    uint8_t *WallShade;
    wallrec *Wall;
    const StateRec *State;
    const StateGroup *Rot;
    const StateRec *StateStart;
    const StateRec *StateEnd;
    const StateGroup *StateFallOverride;
    ANIMATOR ActorActionFunc;
    const ActionSetRec *ActorActionSet;
    const PersonalityRec *Personality;
    const AttribRec *Attrib;
    SECTOR_OBJECT *SectObj;
    int32_t OldX, OldY, OldZ;
    uint32_t Flags;
    uint32_t Flags2;
    int32_t Tics;
    int16_t RotNum;
    int16_t ID;
    int16_t Health, MaxHealth, LastDamage, PainThreshold;
    int16_t jump_speed, jump_grav;
    int16_t CeilingDist, FloorDist, StepHeight;
    int32_t HiZ, LoZ, ZClip;
    sectorrec *HiSector, *LoSector;
    spriterec *HiSprite, *LoSprite;
    int32_t ActiveRange;
    int16_t SpriteNum;
    int16_t Attach;
    spriterec *SpriteP;
    PlayerRec *PlayerP;
    int32_t xchange, ychange, zchange;
    int32_t ZTarget;
    int32_t VelTarget;
    int16_t VelRate;
    uint8_t Speed;
    int16_t Counter, Counter2, Counter3;
    int16_t SectorDamageTics, DamageTics;
    int16_t Goal;
    int32_t Radius, OverlapZ;
    int16_t Flame;
    spriterec *Target;
    int16_t ScaleSpeed, ScaleValue, ScaleTarget;
    int16_t DistCheck, Dist, TargetDist;
    int16_t WaitTics;
    int16_t Track, Point, TrackDir;
    int32_t TrackVel;
    int16_t WaitRange;           // a track wait ends when a player comes nearer than this
    int32_t ClimbZ, ClimbShift;  // a ladder climb: the floor height it climbs to and how far it lifted the sprite
    int16_t SlideAng;
    int32_t SlideVel;
    int16_t SlideDec;
    int16_t BlurDist, BlurNum;
    int16_t ActiveCheckTics, InactiveTime;
    int32_t SaveX, SaveY, SaveZ;
    int16_t SaveAng;
    uint8_t spal;
    int32_t ret;
    int32_t KindTimer;
    uint8_t LastWeaponNum;
    int8_t WeaponNum;
    int16_t BounceCount;
    int32_t KindValue;
    int16_t KindFlag;
    int16_t PauseTics;
    uint8_t DidAlert;
};
// By sprite number, null where a sprite has no game record. Records live in a pool with one slot per sprite.
extern UserRec *User[];

// Per-sector game data.
#define SECTFU_SO_DONT_BOB               0x1u
#define SECTFU_SO_SINK_DEST              0x2u
#define SECTFU_SO_DONT_SINK              0x4u
#define SECTFU_DONT_COPY_PALETTE         0x8u
#define SECTFU_SO_SLOPE_FLOOR_TO_POINT   0x10u
#define SECTFU_SO_SLOPE_CEILING_TO_POINT 0x20u
#define SECTFU_DAMAGE                    0x40u
#define SECTFU_VATOR_BOTH                0x80u
#define SECTFU_UNDERWATER2               0x100u
#define SECTFU_SLIDE_SECTOR              0x200u

struct SectUserRec {
    uint32_t Flags;
    int16_t Depth;
    int16_t Special;
    int16_t CurrentAng;
    int16_t WhirlpoolDepth;
    int16_t CurrentSpeed;
    int16_t Damage;
    int16_t Number;
};
extern SectUserRec *SectUser[];

// The sector objects' records live with the sprites; their meaning is the sector-object module's.
extern SECTOR_OBJECT SectorObject[MAX_SECTOR_OBJECTS];

// ---------------------------------------------------------------------------------------------------------------
// Status lists (the scheduling classes)

enum StatClass : int16_t {
    STAT_DEFAULT = 0,
    STAT_FAST_STEP = 1,
    STAT_ENEMY = 2,
    STAT_DEAD_ACTOR = 3,
    STAT_MISSILE = 4,
    STAT_DRIP = 5,
    STAT_SHRAP = 6,
    STAT_MISSILE_SKIP4 = 7,
    STAT_STICKY = 8,
    STAT_SKIP4_RESERVED = 9,
    STAT_ITEM = 10,
    STAT_COPY_SPRITE_TEMP = 11,
    STAT_PLAYER0 = 21,
    STAT_PLAYER_UNDER0 = 29,
    STAT_DEAD_PLAYER = 37,
    STAT_WALLBLOOD_QUEUE = 39,
    STAT_NO_STATE = 41,
    STAT_STATIC_FIRE = 42,
    STAT_STAR_QUEUE = 43,
    STAT_HOLE_QUEUE = 44,
    STAT_BREAKABLE = 45,
    STAT_EXPLODE_ON_MATCH = 46,
    STAT_SUICIDE = 48,
    STAT_UNDERWATER = 49,
    STAT_UNDERWATER2 = 50,
    STAT_UNDERWATER3 = 51,
    STAT_CEILING_FLOOR_OVERRIDE = 52,
    STAT_CLIMB_MARKER = 53,
    STAT_SO_SHOOT_POINT = 55,
    STAT_SPAWN_TRIGGER = 56,
    STAT_TRAP = 57,
    STAT_TRIGGER = 58,
    STAT_DEMO_CAMERA_MARK = 59,
    STAT_FAF = 60,
    STAT_SO_SP_CHILD = 61,
    STAT_WARP = 62,
    STAT_WARP_COPY_SPRITE1 = 63,
    STAT_WARP_COPY_SPRITE2 = 64,
    STAT_SOUND_SPOT = 65,
    STAT_STOP_SOUND_SPOT = 66,
    STAT_SPAWN_SPOT = 67,
    STAT_AMBIENT = 68,
    STAT_ECHO = 69,
    STAT_VATOR = 70,
    STAT_ROTATOR = 71,
    STAT_ROTATOR_PIVOT = 72,
    STAT_SLIDOR = 73,
    STAT_NO_SLOPE = 74,
    STAT_EXPLODING_CEIL_FLOOR = 75,
    STAT_COPY_SOURCE = 76,
    STAT_COPY_DEST = 77,
    STAT_WALL_MOVE = 78,
    STAT_WALL_MOVE_CANSEE = 79,
    STAT_SPAWN_ITEMS = 80,
    STAT_DELETE_SPRITE = 81,
    STAT_SPIKE = 82,
    STAT_LIGHTING = 83,
    STAT_LIGHTING_DIFFUSE = 84,
    STAT_WALL_DONT_MOVE_UPPER = 85,
    STAT_WALL_DONT_MOVE_LOWER = 86,
    STAT_FLOOR_PAN = 87,
    STAT_CEILING_PAN = 88,
    STAT_WALL_PAN = 89,
    STAT_NO_RIDE = 90,
    STAT_QUAKE_SPOT = 91,
    STAT_QUAKE_ON = 92,
    STAT_VIS_ON = 93,
    STAT_CHANGOR = 94,
    STAT_TRACK = 200,
    STAT_ST1 = 500,
    STAT_MULTI_START = 600,
    STAT_CO_OP_START = 610,
};

// Phase counters of the frame-skip classes, advanced by the game tick; a class runs when its counter is 0.
extern int32_t MoveSkip2, MoveSkip4, MoveSkip8;
extern int32_t DebugActorFreeze;
// Start offset of the next enemy's activity check (staggers the checks of many enemies).
extern int32_t wait_active_check_offset;

// ---------------------------------------------------------------------------------------------------------------
// Creating, linking and removing game sprites

// A new game sprite; -1 when the sector is bad or no sprite is free (the caller does without).
int16_t SpawnSprite(int16_t stat, int16_t id, const StateRec *state, int16_t sect, int32_t x, int32_t y, int32_t z,
                    int32_t ang, int32_t vel);
UserRec *SpawnUser(int16_t spritenum, int16_t id, const StateRec *state);
void KillSprite(int16_t spritenum);
void change_sprite_stat(int16_t spritenum, int16_t stat);
void SetOwner(int16_t owner, int16_t child);
void SetAttach(int16_t owner, int16_t child);
int NewStateGroup(int16_t spritenum, const StateGroup *group);
void ChangeState(int16_t spritenum, const StateRec *state);
SectUserRec *GetSectUser(int16_t sectnum);
// A record for a sprite made for one frame's drawing; FreeUser releases it.
UserRec *AllocUser(int16_t spritenum);
void FreeUser(int16_t spritenum);
// The sprite's game record when the number names a live sprite with one, else null.
UserRec *LiveUser(int16_t spritenum);
// Copies the sprite's game record into dest (kept from one level to the next); dest is cleared when it has none.
void CopyUserRecord(int16_t spritenum, UserRec *dest);
void FreeAllSectUsers(void);

// ---------------------------------------------------------------------------------------------------------------
// Per-tick dispatch

int StateControl(int16_t spritenum);
int SpriteControl(void);
void AdjustActiveRange(PlayerRec *pp, int16_t spritenum, int32_t dist);
int SetEnemyActive(int16_t spritenum);
int SetEnemyInactive(int16_t spritenum);
int ProcessActiveVars(int16_t spritenum);

// ---------------------------------------------------------------------------------------------------------------
// Motion and collision

#define CLIPMASK_ACTOR 0x14001u

extern int32_t globhiz, globloz, globhihit, globlohit;

int32_t move_sprite(int16_t spritenum, int32_t xchange, int32_t ychange, int32_t zchange, int32_t ceildist,
                    int32_t flordist, uint32_t cliptype, int32_t numtics);
int move_actor(int16_t spritenum, int32_t xchange, int32_t ychange, int32_t zchange);
int32_t move_missile(int16_t spritenum, int32_t xchange, int32_t ychange, int32_t zchange, int32_t ceildist,
                     int32_t flordist, uint32_t cliptype, int32_t numtics);
int32_t move_ground_missile(int16_t spritenum, int32_t xchange, int32_t ychange, int32_t zchange, int32_t ceildist,
                            int32_t flordist, uint32_t cliptype, int32_t numtics);
int DoActorZrange(int16_t spritenum);
int DoActorGlobZ(int16_t spritenum);
int MissileZrange(int16_t spritenum);
void getzrangepoint(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                    int32_t *florhit);
int ActorDrop(int16_t spritenum, int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t min_height);
bool DropAhead(int16_t spritenum, int32_t min_height);
int MissileWaterAdjust(int16_t spritenum);
int SpriteOverlap(int16_t a, int16_t b);
int SpriteOverlapZ(int16_t a, int16_t b, int32_t zadj);
void ActorWarpUpdatePos(int16_t spritenum, int16_t sectnum);
void MissileWarpUpdatePos(int16_t spritenum, int16_t sectnum);
int ActorWarpType(spriterec *sp, const spriterec *warp);
int MissileWarpType(spriterec *sp, const spriterec *warp);
int DoGrating(int16_t spritenum);

extern const saveable_module saveable_sprite;

// ---------------------------------------------------------------------------------------------------------------
// Items: the pick-up messages (the custom game script may replace them before the first level)

// Per inventory pick-up, in the order of the script's inventory symbols: its message and the amount it gives.
struct InventoryDeclRec {
    const char *name;
    int32_t amount;
};
extern InventoryDeclRec InventoryDecls[11];
// What picking up key 0..7 says.
extern const char *KeyMsg[8];
// What the fortune cookie says; only the first ten are shown while the parental lock is on.
extern const char *ReadFortune[16];

// Level set-up of the map's sprites and the boss meter.

// Level totals and boss state: reset at each level start and kept in savegames.
extern int16_t TotalKillable;  // the level's killable enemies
extern int16_t Bunny_Count;
extern uint8_t serpwasseen, sumowasseen, murgonwasseen;  // a boss has been seen (its song started)
extern int16_t BossSpriteNum[3];                         // the bosses' sprites, -1 none

// Level load, in this order: floors the map marks to be combined are joined (before the start spots are read); the
// map's sprites become actors, items and markers; loose debris on panning floors starts to drift.
void PreMapCombineFloors(void);
void SpriteSetup(void);
void SpriteSetupPost(void);
// Sets the sprite up as its actor kind: 1 when it was one; 0 when its picture is no actor's or the skill test
// removed it (the sprite is then deleted).
int ActorSpawn(spriterec *sp);
// The picture is the first picture of an actor kind that ActorSpawn sets up.
bool ActorKindPicture(int16_t picnum);
// Whether an actor sprite belongs in this game (skill, debug switch); a spawn template leaves its copy and says no.
int ActorTestSpawn(spriterec *sp);
void BossHealthMeter(void);
