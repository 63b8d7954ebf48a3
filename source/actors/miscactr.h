// The harmless actors of the maps: six civilian women who answer a use or a blow, the rattling trash can, the
// pachinko machines that pay a prize once, and the lights that flash when a machine pays.
#pragma once

#include "gamedefs.h"
#include "saveable.h"

struct StateRec;
struct AttribRec;

int SetupToiletGirl(int16_t spritenum);
int SetupWashGirl(int16_t spritenum);
int SetupCarGirl(int16_t spritenum);
int SetupMechanicGirl(int16_t spritenum);
int SetupSailorGirl(int16_t spritenum);
int SetupPruneGirl(int16_t spritenum);
int SetupTrashCan(int16_t spritenum);
int SetupPachinkoLight(int16_t spritenum);
int SetupPachinko1(int16_t spritenum);
int SetupPachinko2(int16_t spritenum);
int SetupPachinko3(int16_t spritenum);
int SetupPachinko4(int16_t spritenum);

int DoToiletGirl(int16_t spritenum);
int DoWashGirl(int16_t spritenum);
int DoCarGirl(int16_t spritenum);
int DoMechanicGirl(int16_t spritenum);
int DoSailorGirl(int16_t spritenum);
int DoPruneGirl(int16_t spritenum);
int ToiletGirlUzi(int16_t spritenum);
int WashGirlUzi(int16_t spritenum);
int CarGirlUzi(int16_t spritenum);
int MechanicGirlDrill(int16_t spritenum);
int SailorGirlThrow(int16_t spritenum);

int DoTrashCan(int16_t spritenum);
int TrashCanPain(int16_t spritenum);
int Pachinko1Operate(int16_t spritenum);
int PachinkoCheckWin(int16_t spritenum);
int PachinkoLightOperate(int16_t spritenum);

// The playing table of machine 1..4 (null for any other number).
const StateRec *PachinkoOperateState(int32_t machine);

// Items thrown by sailor girls since the last sailor girl was set up (at most 3 are thrown).
extern int16_t alreadythrew;

extern const StateRec s_TrashCanStand[1], s_TrashCanPain[7], s_PachinkoLightStand[1], s_PachinkoLightOperate[6];
extern const StateRec s_ToiletGirlStand[2], s_WashGirlStand[2], s_WashGirlStandScrub[2], s_CarGirlStand[2],
    s_MechanicGirlStand[2], s_SailorGirlStand[2], s_PruneGirlStand[2];
extern const StateRec s_ToiletGirlUzi[16], s_WashGirlUzi[16], s_CarGirlUzi[16], s_MechanicGirlDrill[2],
    s_SailorGirlThrow[1];
extern const StateRec s_Pachinko1Stand[1], s_Pachinko2Stand[1], s_Pachinko3Stand[1], s_Pachinko4Stand[1];
extern const StateRec s_Pachinko1Operate[23], s_Pachinko2Operate[23], s_Pachinko3Operate[23], s_Pachinko4Operate[23];

extern const saveable_module saveable_miscactr;
