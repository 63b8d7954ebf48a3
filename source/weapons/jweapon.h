// Gore and small weapon effects: blood chunks and splashes, burning phosphorus, shell casings, the gas bomb and its
// clouds, the flash bomb, caltrops, the carried flag, bubbles, fountains, smoke and the other short-lived sprites.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct BreakInfoRec;
struct PlayerRec;

// ---------------------------------------------------------------------------------------------------------------
// Blood, phosphorus and shells

// While set, InitBloodSpray leaves the z range of new chunks alone (the caller has just found it).
extern bool GlobalSkipZrange;

// Blood chunks from a sprite: one, or one to three as a gib burst; speed -1 a random 105..424, -2 a random
// 105..204, else that speed. Always 0.
int InitBloodSpray(int16_t spritenum, bool dogib, int16_t velocity);
// A splash of blood at the sprite's z, and one at its middle.
int SpawnFloorSplash(int16_t spritenum);
int SpawnMidSplash(int16_t spritenum);
int DoBloodSpray(int16_t spritenum);
int BloodSprayFall(int16_t spritenum);
int DoWallBloodDrip(int16_t spritenum);
// One burning fragment thrown from the sprite. 0.
int InitPhosphorus(int16_t spritenum);
int DoPhosphorus(int16_t spritenum);
// A spent casing from the shooter: -2 and -3 uzi shells to either side, -4 a riot-gun shell. 0.
int InitShell(int16_t spritenum, int16_t kind);

// ---------------------------------------------------------------------------------------------------------------
// Gas bomb, flash bomb, caltrops and the carried flag

int InitSpriteChemBomb(int16_t spritenum);
// An invisible gas source at the sprite (still for the gas sources and the sumo, flying off otherwise).
int InitChemBomb(int16_t spritenum);
int DoChemBomb(int16_t spritenum);
// One gas cloud from a source on its cadence; -1 when the source is under water.
int SpawnRadiationCloud(int16_t spritenum);
int DoRadiationCloud(int16_t spritenum);
int InitFlashBomb(int16_t spritenum);
// Sets an enemy on fire or feeds its fire; the enemy's flame sprite (-1 when none could be made).
int SpawnFlashBombOnActor(int16_t enemy);
int InitCaltrops(int16_t spritenum);
int DoCaltrops(int16_t spritenum);
int DoCaltropsStick(int16_t spritenum);
int DoCarryFlag(int16_t spritenum);
int DoCarryFlagNoDet(int16_t spritenum);

// ---------------------------------------------------------------------------------------------------------------
// Small effect sprites

int16_t SpawnBubble(int16_t spritenum);
int DoBubble(int16_t spritenum);
// A fountain of blood that follows the victim for a while (weapon -1: no weapon).
int InitPlasmaFountain(int16_t weapon, int16_t victim);
int DoPlasmaFountain(int16_t spritenum);
int DoPlasmaDone(int16_t spritenum);
int DoPlasma(int16_t spritenum);
// The flash of a cloaked punch or a fire ghost's shot; -1 for a dying sprite or without a free sprite.
int SpawnDemonFist(int16_t spritenum);
int DoBoltShrapnel(int16_t spritenum);
int DoBoltFatMan(int16_t spritenum);
// Smoke from a wrecked vehicle's smoke spot, every second tick.
int SpawnVehicleSmoke(int16_t spritenum);
int DoVehicleSmoke(int16_t spritenum);
int DoWaterSmoke(int16_t spritenum);
// The on-screen weapons' shell call. 1.
int SpawnShell(int16_t spritenum, int16_t shell);
// Whether a damage kind can break that breakable (tough ones only give way to blasts and heavy shots).
bool CheckBreakToughness(const BreakInfoRec *info, int16_t id);

// ---------------------------------------------------------------------------------------------------------------
// State tables

extern const StateRec s_BloodSpray[5], s_BloodSprayChunk[6], s_BloodSprayDrip[3], s_GoreSplash[7], s_Phosphorus[2],
    s_PhosphorExp[21], s_UziShellShrap[6], s_ShotgunShellShrap[8], s_UziShellShrapStill1[1], s_UziShellShrapStill2[1],
    s_UziShellShrapStill3[1], s_UziShellShrapStill4[1], s_UziShellShrapStill5[1], s_UziShellShrapStill6[1],
    s_ShotgunShellShrapStill1[1], s_ShotgunShellShrapStill2[1], s_ShotgunShellShrapStill3[1], s_ChemBomb[5],
    s_RadiationCloud[20], s_Caltrops[3], s_CaltropsStick[1], s_CarryFlag[3], s_CarryFlagNoDet[3], s_Flag[3],
    s_Bubble[1], s_PlasmaFountain[4], s_PlasmaDone[3], s_Plasma[3], s_PlasmaExp[4], s_BoltShrapnel[4], s_BoltFatMan[4],
    s_VehicleSmoke[7], s_WaterSmoke[7];

extern const saveable_module saveable_jweapon;

// The thrown inventory items of a player: a gas bomb, a flash bomb, caltrops.
void PlayerInitChemBomb(PlayerRec *pp);
void PlayerInitFlashBomb(PlayerRec *pp);
void PlayerInitCaltrops(PlayerRec *pp);
