// Grenades in flight, the map's lava vents and their boulders, EMP bursts, and the smoke puffs of doused fires.
#pragma once

#include "gamedefs.h"

struct StateRec;

// The grenade's flight, bounces and blast: 1 when it is gone (blown up, or out of the world), else 0.
int DoGrenade(int16_t spritenum);
// The action function of a lava vent marker, every tick: its rest and eruption cycle and what it throws; 0.
int DoLavaErupt(int16_t spritenum);
// A boulder thrown by the vent; the new sprite, or -1 when no sprite was free.
int InitVulcanBoulder(int16_t spritenum);
// The boulder's flight and roll: 1 when it is gone, else 0.
int DoVulcanBoulder(int16_t spritenum);
// An EMP burst: it follows what it sticks to, flickers, throws sparks and is gone after 71 steps; 0.
int DoEMPBurst(int16_t spritenum);
// The same burst lying loose (nothing to follow); 0.
int DoEMP(int16_t spritenum);
// A puff of smoke rising where a small fire went out; 0.
int SpawnSmokePuff(int16_t spritenum);

extern const StateRec s_VulcanBoulder[8], s_EMPBurst[3], s_EMP[3];
