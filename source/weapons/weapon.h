// Weapons: the state tables of the shots and blasts, the footprint state, and the weapon module's save-game lists.
#pragma once

#include "gamedefs.h"
#include "decals.h"
#include "saveable.h"

struct StateRec;
struct StateGroup;

// The state of the throwing star's seen-from-above tables at the place of the given flying or stuck state, or
// null when there is none.
const StateRec *StarDownState(const StateRec *state);

// Footprints alternate between the left and the right foot.
extern int32_t left_foot;

// Set by stepping in blood: the next footprints are bloody.
extern int32_t FootMode;
// The teleport flash: tiles 3240 to 3257, then gone.
extern const StateRec s_TeleportEffect[];
extern const StateRec s_Rocket[5][1], s_BunnyRocket[5][1], s_Micro[5][1], s_MicroMini[5][1], s_Rail[5][1],
    s_Grenade[5][1], s_CrossBolt[5][1];
extern const StateGroup sg_Rocket, sg_BunnyRocket, sg_Micro, sg_MicroMini, sg_Rail, sg_Grenade, sg_CrossBolt,
    sg_MirvMeteor, sg_SerpMeteor, sg_RailPuff;
extern const StateRec s_RailPuff[3][17];
extern const StateRec s_Laser[], s_Tracer[], s_TankShell[], s_Mine[], s_MineStuck[], s_Mirv[], s_Napalm[], s_Fireball[],
    s_Ring[], s_NapExp[], s_LavaBoulder[], s_LavaShard[], s_Electro[], s_ElectroShrap[], s_CoolgFire[],
    s_CoolgFireDone[], s_Star[], s_StarStuck[], s_Vomit1[], s_VomitSplash[], s_BloodWorm[], s_Puff[], s_LaserPuff[],
    s_Splash[], s_GoreFloorSplash[];
extern const StateRec s_BoltExp[25], s_TankShellExp[25], s_TracerExp[25], s_SectorExp[25], s_MicroExp[23],
    s_MineExp[25], s_GrenadeExp[26], s_GrenadeSmallExp[23], s_MeteorExp[7], s_MirvMeteorExp[7], s_BigGunFlame[8],
    s_FireballExp[6], s_NukeMushroom[20], s_FireballFlames[14], s_BreakFlames[14], s_TeleportEffect2[20], s_UziSmoke[7],
    s_ShotgunSmoke[7];
extern const StateRec s_GoreHead[12], s_GoreLeg[3], s_GoreTorso[8], s_GoreArm[12], s_GoreLung[12], s_GoreLiver[12],
    s_GoreSkullCap[12], s_GoreChunkS[4], s_GoreFlame[8], s_GoreFlameChunkB[4], s_CoinShrap[4], s_Marbel[1],
    s_GlassShrapA[8], s_GlassShrapB[8], s_GlassShrapC[8], s_WoodShrapA[8], s_WoodShrapB[8], s_WoodShrapC[8],
    s_StoneShrapA[8], s_StoneShrapB[8], s_StoneShrapC[8], s_MetalShrapA[8], s_MetalShrapB[8], s_MetalShrapC[8],
    s_PaperShrapA[4], s_PaperShrapB[4], s_PaperShrapC[4], s_EMPShrap[3], s_BreakLight[6], s_BreakBarrel[6],
    s_BreakPedistal[4], s_BreakBottle1[6], s_BreakBottle2[6];

extern const saveable_module saveable_weapon;
// The names of the weapon module's code list, in its order (for the save-game checks and traces).
extern const char *const saveable_weapon_names[];
