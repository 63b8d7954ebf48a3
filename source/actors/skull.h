// The floating mines: the skull and the betty wait, jump at a player and burst into a payload chosen by their tags.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;
struct AttribRec;

#define SKULL_KIND 820
#define BETTY_KIND 817

int SetupSkull(int16_t spritenum);
int SetupBetty(int16_t spritenum);
int DoSkullWait(int16_t spritenum);
int DoBettyWait(int16_t spritenum);
int DoSkullJump(int16_t spritenum);
int DoBettyJump(int16_t spritenum);
// One flight step: the move's hit code is kept in the record's ret.
int DoSkullMove(int16_t spritenum);
int DoBettyMove(int16_t spritenum);
// Releases the payload by the mine's hitag (count by lotag) and hands the mine to its retiring state.
int DoSkullBeginDeath(int16_t spritenum);
int DoBettyBeginDeath(int16_t spritenum);
int DoSkullSpawnShrap(int16_t spritenum);

extern const StateRec s_SkullWait[5][1], s_SkullRing[5][1], s_SkullJump[5][1], s_SkullExplode[18];
extern const StateRec s_BettyWait[5][3], s_BettyJump[5][1], s_BettyExplode[2];
extern const StateGroup sg_SkullWait, sg_SkullRing, sg_SkullJump, sg_SkullExplode, sg_BettyWait, sg_BettyJump,
    sg_BettyExplode;
extern const AttribRec SkullAttrib, BettyAttrib;

// The tables the serpent's ring and the sumo's skull start from, and the group a ring skull leaps with.
const StateRec *SkullRingState(void);
const StateGroup *SkullRingGroup(void);
const StateRec *SkullWaitState(void);
const StateGroup *SkullWaitGroup(void);
const StateRec *SkullExplodeState(void);
const StateGroup *SkullJumpGroup(void);

extern const saveable_module saveable_skull;
