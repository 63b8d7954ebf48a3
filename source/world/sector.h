// Sectors: the set-up of the map's sector and wall tags, the per-tick sector effects and the match fan-out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gamedefs.h"
#include "saveable.h"

struct PlayerRec;
struct SECTOR_OBJECT;

// ---------------------------------------------------------------------------------------------------------------
// Level set-up of the sector and wall tags

// Sine-wave floors: 6 groups of up to 21 sectors; a free entry (sector -1) ends a group.
#define MAX_SINE_WAVE         6
#define MAX_SINE_WAVE_SECTORS 21
// Flags of a group's first entry.
#define SINE_FLOOR   0x1
#define SINE_CEILING 0x2
#define SINE_SLOPED  0x8

struct SINE_WAVE_FLOOR {
    int32_t floor_origz;    // floor height the floor swings about
    int32_t ceiling_origz;  // likewise for the ceiling
    int32_t range;          // amplitude in z units
    int16_t sector;         // -1: free, ends the group
    int16_t sintable_ndx;   // phase, 0..2047
    int16_t speed_shift;    // the phase advances by 3 << speed_shift a tick
    uint8_t flags;          // SINE_ bits, first entry only
};
extern SINE_WAVE_FLOOR SineWaveFloor[MAX_SINE_WAVE][MAX_SINE_WAVE_SECTORS];

// Sine-wave walls: 10 groups of up to 64 wall points.
#define MAX_SINE_WALL        10
#define MAX_SINE_WALL_POINTS 64

struct SINE_WALL {
    int32_t orig_xy;       // the coordinate the point swings about
    int32_t range;         // amplitude
    int16_t wall;          // -1: free, ends the group
    int16_t sintable_ndx;  // phase
    int16_t speed_shift;
    int16_t type;  // 0: the point moves along y, 1: along x
};
extern SINE_WALL SineWall[MAX_SINE_WALL][MAX_SINE_WALL_POINTS];

#define MAX_SPRING_BOARD 20
struct SPRING_BOARD {
    int16_t Sector;  // -1 free
    int16_t TimeOut;
};
extern SPRING_BOARD SpringBoard[MAX_SPRING_BOARD];

extern int16_t LevelSecrets;  // secret-area sectors of the level
extern int32_t x_min_bound, y_min_bound, x_max_bound, y_max_bound;

// Sector extra bits of this module.
#define SECTFX_SINK         0x1   // a liquid sector (set by the sink marker)
#define SECTFX_Z_ADJUST     0x10  // a sky plane; a marker in the sector shifts its planes
#define SECTFX_LIQUID_LAVA  0x400
#define SECTFX_LIQUID_WATER 0x800
// Wall extra bits: how a sector object moves the wall's point, and the no-decal bit.
#define WALLFX_LOOP_DONT_SPIN       0x1
#define WALLFX_LOOP_REVERSE_SPIN    0x2
#define WALLFX_LOOP_SPIN_2X         0x4
#define WALLFX_LOOP_SPIN_4X         0x8
#define WALLFX_LOOP_OUTER           0x10
#define WALLFX_DONT_MOVE            0x20
#define WALLFX_DONT_STICK           0x80
#define WALLFX_DONT_SCALE           0x100
#define WALLFX_LOOP_OUTER_SECONDARY 0x200

void SectorSetup(void);
void WallSetup(void);
void WallSetupDontMove(void);
void SectorLiquidSet(int16_t sectnum);
// ORs bits into the extra of the walls of the sector's first loop and/or of their next walls.
void SetSectorWallBits(int16_t sectnum, int32_t bit_mask, bool set_sectwall, bool set_nextwall);
void SectorMidPoint(int16_t sectnum, int32_t *xmid, int32_t *ymid, int32_t *zmid);
// Nearest-sector searches: a sector number, or -1.
int16_t FindNextSectorByTag(int16_t sectnum, int16_t tag);
int16_t FindSectorByTag(int32_t x, int32_t y, int16_t tag);
int16_t FindSectorByTag_Wall(int16_t wallnum, int16_t tag);
int16_t FindSectorByTag_Sprite(int16_t spritenum, int16_t tag);
int16_t FindSectorMidByTag(int16_t sectnum, int16_t tag);
int32_t SectorDistance(int16_t sect1, int16_t sect2);
int32_t SectorDistanceByMid(int16_t sect1, int16_t sect2);

// The map's values that the mechanics use as indices, checked once after the map loads and before anything reads
// them. False with one line in msg ("Map NAME: sector N (x X, y Y): ...") when a value is out of range.
bool CheckLevelValues(const char *mapname, char *msg, size_t msgsize);

void initlava(void);
void movelava(void);

// ---------------------------------------------------------------------------------------------------------------
// Value animations (floors, ceilings, sprite heights moving toward a goal)

#define MAXANIM 256
struct AnimRec;
using ANIM_CALLBACK = int (*)(AnimRec *, void *);
struct AnimRec {
    int32_t *ptr;  // the integer being animated
    int32_t goal;
    int32_t vel;             // per clock count, in 1/256 units
    int16_t vel_adj;         // added to vel times the counts after each step
    ANIM_CALLBACK callback;  // called when the goal is reached; null none
    void *callbackdata;
};
extern AnimRec Anim[MAXANIM];
// The live entries of the animation table (always the first AnimCnt).
extern int16_t AnimCnt;

// Starts (or restarts) the animation of *animptr; the entry's index, or -1 when the table is full.
int16_t AnimSet(int32_t *animptr, int32_t thegoal, int32_t thevel);
int16_t AnimSetCallback(int16_t anim_ndx, ANIM_CALLBACK call, void *data);
int16_t AnimSetVelAdj(int16_t anim_ndx, int16_t vel_adj);
// The index of the entry animating that address, -1 none.
int16_t AnimGetGoal(int32_t *animptr);
void AnimDelete(int32_t *animptr);
void AnimClear(void);

// ---------------------------------------------------------------------------------------------------------------
// The per-tick world steps

void DoAnim(int32_t numtics);
void DoSector(void);
void DoPanning(void);
void DoSineWaveFloor(void);
void DoSineWaveWall(void);
void DoSpringBoardDown(void);
void DoSpringBoard(PlayerRec *pp);
// The z shift a sector's marker (status list of the sector markers, the given hitag) asks for: its lotag x 256 for
// a sector with extra bit 0x10, else 0.
int32_t GetZadjustment(int16_t sectnum, int16_t hitag);
// Starting the movers: spikes, rotators, sliding doors (vertical movers: vator.h).
void SetSpikeActive(int16_t spritenum);
void SetRotatorActive(int16_t spritenum);
void SetSlidorActive(int16_t spritenum);

// ---------------------------------------------------------------------------------------------------------------
// Matches and sector triggers

// Fires every mechanism of the match in its fixed order. state: 1 on, 0 off, -1 toggle (lights and sector-object
// events only).
void DoMatchEverything(PlayerRec *pp, int16_t match, int16_t state);
// The player has just entered its current sector.
void OperateTripTrigger(PlayerRec *pp);
void OperateContinuousTrigger(PlayerRec *pp);
// which 1: the sound spots' first sound, 2: their second.
void DoSoundSpotMatch(int16_t match, int16_t which);
void DoSoundSpotStopSound(int16_t match);
void DoStopSoundSpotMatch(int16_t match);
int DoSpawnActorTrigger(int16_t match);
int SearchExplodeSectorMatch(int16_t match);
void DoExplodeSector(int16_t match);
int SectorExp(int16_t spritenum, int16_t sectnum, int16_t orig_ang, int32_t zh);
void KillMatchingCrackSprites(int16_t match);
int TestKillSectorObject(SECTOR_OBJECT *sop);
int DoSectorObjectKillMatch(int16_t match);
int DoSpawnSpotsForKill(int16_t match);
int DoSpawnSpotsForDamage(int16_t match);
int DoSpawnSpot(int16_t spritenum);
int DoTrapMatch(int16_t match);
int DoTrapReset(int16_t match);
void DoChangorMatch(int16_t match);
void DoDeleteSpriteMatch(int16_t match);
// A blast reaches the first shootable trigger in range that it can see.
void WeaponExplodeSectorInRange(int16_t weapon);

extern const saveable_module saveable_sector;
