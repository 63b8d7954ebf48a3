// Weapons: the shots, projectiles and the marks they leave; the damage table and the one place damage is applied.
#pragma once

#include "gamedefs.h"
#include "decals.h"
#include "saveable.h"

// Sprays blood from a sprite (a gib burst when dogib; velocity -1 the default); also used when a player leaves.
int InitBloodSpray(int16_t spritenum, bool dogib, int16_t velocity);

// Marks a sprite to die: it is taken away at the end of the tick.
int SetSuicide(int16_t spritenum);
// The damage a static flame does to what stands in it.
int DoStaticFlamesDamage(int16_t spritenum);

struct StateRec;
// The state of the throwing star's seen-from-above tables at the place of the given flying or stuck state, or
// null when there is none.
const StateRec *StarDownState(const StateRec *state);

// Footprints alternate between the left and the right foot.
extern int32_t left_foot;

struct PlayerRec;
struct spriterec;
struct StateRec;
struct SECTOR_OBJECT;

// ---------------------------------------------------------------------------------------------------------------
// The damage table

// Readies a weapon for a player (weapon rows only).
using WEAPON_INIT = void (*)(PlayerRec *pp);

// One row: the damage of a weapon or damage kind, and for weapons their ammunition and pickup names.
struct DamageDataRec {
    WEAPON_INIT init_func;
    int16_t damage_lo, damage_hi; // magnitudes; a contact hit does lo .. hi - 1, a radius hit scales hi alone
    uint32_t radius;              // 0: contact damage; else the reach of radius damage
    int16_t max_ammo, min_ammo;
    int16_t parent_weapon;
    const char *weapon_name, *ammo_name;
    int16_t weapon_pickup, ammo_pickup;
};

#define WPN_FIST 0
#define WPN_STAR 1
#define WPN_SHOTGUN 2
#define WPN_UZI 3
#define WPN_MICRO 4
#define WPN_GRENADE 5
#define WPN_MINE 6
#define WPN_RAIL 7
#define WPN_HOTHEAD 8
#define WPN_HEART 9
#define WPN_NAPALM 10
#define WPN_RING 11
#define WPN_ROCKET 12
#define WPN_SWORD 13
#define DMG_NAPALM 14
#define DMG_MIRV_METEOR 15
#define DMG_SERP_METEOR 16
#define DMG_ELECTRO_SHARD 17
#define DMG_SECTOR_EXP 18
#define DMG_BOLT_EXP 19
#define DMG_TANK_SHELL_EXP 20
#define DMG_FIREBALL_EXP 21
#define DMG_NAPALM_EXP 22
#define DMG_SKULL_EXP 23
#define DMG_BASIC_EXP 24
#define DMG_GRENADE_EXP 25
#define DMG_MINE_EXP 26
#define DMG_MINE_SHRAP 27
#define DMG_MICRO_EXP 28
#define DMG_NUCLEAR_EXP 29
#define DMG_RADIATION_CLOUD 30
#define DMG_FLASHBOMB 31
#define DMG_FIREBALL_FLAMES 32
#define DMG_RIPPER_SLASH 33
#define DMG_SKEL_SLASH 34
#define DMG_COOLG_BASH 35
#define DMG_COOLG_FIRE 36
#define DMG_GORO_CHOP 37
#define DMG_GORO_FIREBALL 38
#define DMG_SERP_SLASH 39
#define DMG_LAVA_BOULDER 40
#define DMG_LAVA_SHARD 41
#define DMG_HORNET_STING 42
#define DMG_EEL_ELECTRO 43
#define DMG_SPEAR_TRAP 44
#define DMG_VOMIT 45
#define DMG_BLADE 46
#define DMG_MAX 48

// Writable only at start-up (the custom game script); every machine of a network game must hold the same values.
extern DamageDataRec DamageData[DMG_MAX];
// Bit w set: weapon w is its own ammunition (throwing stars, sticky bombs), lost when the last is used.
extern const uint32_t WeaponIsAmmo;
// The console's name of each row (row 47 has none: null).
extern const char *const DamageDataNames[DMG_MAX];
// CRC-32 over the fields a script can change (damage, radius, ammunition, pickups and names), row by row.
uint32_t DamageDataChecksum(void);
// The version a machine reports at level start: the program version with the damage table's checksum mixed in.
int32_t GameVersionWithDamage(int32_t version);

// ---------------------------------------------------------------------------------------------------------------
// Damage application

// Applies one hit of weapon (a sprite with a game record) to victim; always 0.
int DoDamage(int16_t victim, int16_t weapon);
// The thrown inventory items of a player: a gas bomb, a flash bomb, caltrops.
void PlayerInitChemBomb(PlayerRec *pp);
void PlayerInitFlashBomb(PlayerRec *pp);
void PlayerInitCaltrops(PlayerRec *pp);
// The amount (<= 0) a hit from row of the table does to victim.
int GetDamage(int16_t victim, int16_t weapon, int16_t row);
int ActorHealth(int16_t victim, int16_t amount);
bool ActorPain(int16_t victim);
bool ActorPainPlasma(int16_t victim);
void ActorStdMissile(int16_t victim, int16_t weapon);
bool ActorDamageSlide(int16_t victim, int16_t amount, int16_t ang);
// Sets the player's push from a hit; 64-bit products clamped to 32 bits, so a raised amount cannot wrap.
bool PlayerDamageSlide(PlayerRec *pp, int16_t amount, int16_t ang);
// May the player be hurt by that weapon (-1: no weapon sprite) under the game's friendly-fire rules.
bool PlayerTakeDamage(PlayerRec *pp, int16_t weapon);
// Ends the player's life when its health is gone; weapon is the sprite that did it (-1 none). True when it died now.
bool PlayerCheckDeath(PlayerRec *pp, int16_t weapon);
bool SopDamage(SECTOR_OBJECT *sop, int16_t amount);
bool SopCheckKill(SECTOR_OBJECT *sop);

// The level ends this many clock counts after a boss died (0: no countdown).
extern int32_t FinishTimer;

// ---------------------------------------------------------------------------------------------------------------
// Deaths, blood and kill names

// One row of a shrapnel table; a row with ID 0 ends the table.
struct ShrapRec {
    const StateRec *State;
    int16_t ID, Count, Height;
    int16_t JumpLo, JumpHi, SpeedLo, SpeedHi;
    int16_t RandomAngle, AngleSpread;
};

// How an actor whose health ran out goes; false while it still lives.
bool ActorChooseDeath(int16_t victim, int16_t weapon);
// Counts a kill for the level statistics (death paths that do not pass ActorChooseDeath).
void UpdateSinglePlayKills(int16_t spritenum);
// Blood drops from a hit; weapon -1 is a hitscan hit at (hitx, hity, hitz) along hitang. False for kinds that never bleed.
bool SpawnBlood(int16_t victim, int16_t weapon, int16_t hitang, int32_t hitx, int32_t hity, int32_t hitz);
// The killing weapon's name for the kill messages ("" for kinds without one).
const char *DeathString(int16_t weapon);


// ---------------------------------------------------------------------------------------------------------------
// Retiring sprites and the rest of the module

// Marks a sprite to die: it takes and deals no more damage and its one-state table removes it.
int SetSuicide(int16_t spritenum);
// Removes the sprite at once (the end state of one-shot effects).
int DoSuicide(int16_t spritenum);
// Settles a sprite on what lies below it (floor or a sprite), for bodies and pieces thrown through the air.
int DoFindGroundPoint(int16_t SpriteNum);
// The damage a static flame does to what stands in it.
int DoStaticFlamesDamage(int16_t spritenum);
// The animators of falling and bouncing pieces.
int DoShrapJumpFall(int16_t spritenum);
int DoFastShrapJumpFall(int16_t spritenum);


// Footprints alternate between the left and the right foot.
extern int32_t left_foot;
// Set by stepping in blood: the next footprints are bloody.
extern int32_t FootMode;

// Moves a sprite from a water surface sector into the under-water layer below; false when there is none.
bool SpriteWarpToUnderwater(spriterec *sp);

extern const StateRec s_Suicide[];
extern const StateRec s_NotRestored[];
extern const StateRec s_GoreDrip[];
extern const StateRec s_FastGoreDrip[];
extern const StateRec s_PlasmaDrip[];
// The teleport flash: tiles 3240 to 3257, then gone.
extern const StateRec s_TeleportEffect[];

// ---------------------------------------------------------------------------------------------------------------
// Launching missiles: set-position runs, the sideways offset and auto aim

using ANIMATOR = int (*)(int16_t spritenum);
// One call of the new missile's animator over dist (with its own z speed, or the given one), killing held off;
// true when it hit something (the launcher then removes it).
bool MissileSetPos(int16_t Weapon, ANIMATOR DoWeapon, int32_t dist);
bool TestMissileSetPos(int16_t Weapon, ANIMATOR DoWeapon, int32_t dist, int32_t zvel);
// Moves a new missile dist along its current angle, through everything.
int HelpMissileLateral(int16_t Weapon, int32_t dist);
// Turns the missile toward the best target in the window and sets its z speed; the target or -1 (also when the
// shooting player has auto aim off). The Zvel form writes the z speed to *zvel instead.
int16_t WeaponAutoAim(spriterec *sp, int16_t Missile, int16_t ang, int mode);
int16_t WeaponAutoAimZvel(spriterec *sp, int16_t Missile, int32_t *zvel, int16_t ang, int mode);
// For rays: in, *z the start z and *ang the window; out, the ray's z slope and angle.
int16_t WeaponAutoAimHitscan(spriterec *sp, int32_t *z, int16_t *ang, int mode);
// Aims an actor's ray at its Target; -1 when it has none or the slope per distance passes z_ratio.
int16_t AimHitscanToTarget(spriterec *sp, int32_t *z, int16_t *ang, int32_t z_ratio);
int WeaponHitscanShootFeet(spriterec *sp, spriterec *hp, int32_t *zvect);

// Sets the enemy (-1: none) burning from the sprite's flames.
int SpawnFireballFlames(int16_t SpriteNum, int16_t enemy);
// A bubble rising from the sprite (-1 when none is made).
int16_t SpawnBubble(int16_t spritenum);
// The fire ghost's teleport flash at a sprite.
int SpawnDemonFist(int16_t spritenum);

// The player's launchers, called at the firing frames of the weapons in hand; always 0.
int InitRocket(PlayerRec *pp);
int InitBunnyRocket(PlayerRec *pp);
int InitNuke(PlayerRec *pp);
int InitRail(PlayerRec *pp);
int InitStar(PlayerRec *pp);
int InitHeartAttack(PlayerRec *pp);
int InitSpellRing(PlayerRec *pp);
int InitSpellNapalm(PlayerRec *pp);
int InitFireball(PlayerRec *pp);
int InitGrenade(PlayerRec *pp);
int InitMine(PlayerRec *pp);

// ---------------------------------------------------------------------------------------------------------------
// Missile motion, hits, water layers, homing and bouncing

// What the missile's last hit (its ret) means: true when it ends the flight.
bool WeaponMoveHit(int16_t SpriteNum);
// Carries a sprite through a water surface after a move; true when it crossed (its ret is then 0).
bool MissileHitDiveArea(int16_t SpriteNum);
// Move a sprite or a point between a pool's two layers. False, with nothing changed, when the sector is in no
// pair, a marker of its pair is missing or no sector holds the new point.
bool SpriteWarpToSurface(spriterec *sp);
bool WarpToSurface(int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z);
bool WarpToUnderwater(int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z);
int SpawnSplash(int16_t spritenum);
int SpawnSplashXY(int32_t x, int32_t y, int32_t z, int16_t sectnum);
int MissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range);
int ComboMissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range);
int VectorMissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t turn_speed, int16_t aware_range1,
                      int16_t aware_range2);
int VectorWormSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range1, int16_t aware_range2);
// Reflects the motion off a surface whose normal points along ang.
void WallBounce(int16_t SpriteNum, int16_t ang);
// Reflects the motion off the sloped floor or ceiling of the sector hit; false when that plane is flat.
bool SlopeBounce(int16_t SpriteNum, bool *steep);
// Multiplies the sprite's change vector by scale / 65536.
void ScaleSpriteVector(int16_t spritenum, int32_t scale);
int DoItemFly(int16_t SpriteNum);
int DoShrapVelocity(int16_t SpriteNum);
bool WallSpriteInsideSprite(spriterec *wsp, spriterec *sp);
int DoDefaultStat(int16_t spritenum);
int DoBlurExtend(int16_t spritenum, int16_t interval, int16_t blur_num);

// ---------------------------------------------------------------------------------------------------------------
// Projectile animators (1 when the sprite was removed or handed to a retiring state)

int DoRocket(int16_t SpriteNum);
int DoMicro(int16_t SpriteNum);
int DoMicroMini(int16_t SpriteNum);
int DoRail(int16_t SpriteNum);
int DoLaser(int16_t SpriteNum);
int DoTracer(int16_t SpriteNum);
int DoTankShell(int16_t SpriteNum);
int DoMirv(int16_t SpriteNum);
int DoMirvMissile(int16_t SpriteNum);
int DoSerpMeteor(int16_t SpriteNum);
int DoNapalm(int16_t SpriteNum);
int DoFireball(int16_t SpriteNum);
int DoLavaBoulder(int16_t SpriteNum);
int DoElectro(int16_t SpriteNum);
int DoCoolgFire(int16_t SpriteNum);
int DoCrossBolt(int16_t SpriteNum);
int DoStar(int16_t SpriteNum);
int DoShrapDamage(int16_t SpriteNum);
int DoVomit(int16_t SpriteNum);
int DoVomitSplash(int16_t SpriteNum);
int DoBloodWorm(int16_t SpriteNum);
int DoMine(int16_t SpriteNum);
int DoMineStuck(int16_t SpriteNum);
int DoMineSpark(int16_t SpriteNum);
int DoRing(int16_t SpriteNum);
int DoSerpRing(int16_t SpriteNum);
int DoBoltSeeker(int16_t SpriteNum);
int DoPuff(int16_t spritenum);
int DoRailPuff(int16_t spritenum);
// Set-position steps that launchers run through MissileSetPos.
int DoRailStart(int16_t SpriteNum);
int DoTracerStart(int16_t SpriteNum);
int DoLaserStart(int16_t SpriteNum);
int DoBoltThinMan(int16_t SpriteNum);
int SetMineStuck(int16_t spritenum);
int SpawnExtraMicroMini(int16_t spritenum);
// Whether a player or enemy the mine could hurt is within range and in sight of it.
bool DoMineRangeTest(int16_t Weapon, int16_t range);
// A driven sector object's collision after its move: true when it hit a sector, a wall or a sprite.
bool VehicleMoveHit(int16_t SpriteNum);

struct StateGroup;
extern const StateRec s_Rocket[5][1], s_BunnyRocket[5][1], s_Micro[5][1], s_MicroMini[5][1], s_Rail[5][1],
    s_BoltThinMan[5][1], s_BoltSeeker[5][1], s_Grenade[5][1], s_CrossBolt[5][1];
extern const StateGroup sg_Rocket, sg_BunnyRocket, sg_Micro, sg_MicroMini, sg_Rail, sg_BoltThinMan, sg_BoltSeeker,
    sg_Grenade, sg_CrossBolt, sg_MirvMeteor, sg_SerpMeteor, sg_RailPuff;
extern const StateRec s_MirvMeteor[5][4], s_SerpMeteor[5][4], s_RailPuff[3][17];
extern const StateRec s_Laser[], s_Tracer[], s_TankShell[], s_Mine[], s_MineStuck[], s_MineSpark[], s_Mirv[],
    s_Napalm[], s_Fireball[], s_Ring[], s_Ring2[], s_NapExp[], s_LavaBoulder[], s_LavaShard[], s_Electro[],
    s_ElectroShrap[], s_CoolgFire[], s_CoolgFireDone[], s_Star[], s_StarDown[], s_StarStuck[], s_StarDownStuck[],
    s_Vomit1[], s_Vomit2[], s_VomitSplash[], s_BloodWorm[], s_Puff[], s_LaserPuff[], s_Splash[], s_GoreFloorSplash[];

// ---------------------------------------------------------------------------------------------------------------
// Explosions, radius damage, fire and shrapnel

// Radius damage of a blast, then the breakables and wall movers around it; always 0.
int DoExpDamageTest(int16_t Weapon);
int DoFlamesDamageTest(int16_t Weapon);
int DoMineExpMine(int16_t Weapon);
// A shot that hit a trigger sprite (lotag 257) sets off its match when the trigger's class takes that weapon
// number (negative: the weapon sprite's own); true when it did.
bool MissileHitMatch(int16_t Weapon, int16_t WeaponNum, int16_t hitsprite);
// Breadth-first through the portals from the sector: breaks up to five breakable walls the point sees.
void TraverseBreakableWalls(int16_t start_sect, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t radius);
// Keeps a blast picture inside its room (hung from the ceiling when there is no room above).
void SpawnExpZadjust(int16_t Weapon, spriterec *exp, int32_t upper_zsize, int32_t lower_zsize);
// The spawners: the new blast, or -1 when nothing was spawned (a dying source, or no free sprite).
int SpawnGrenadeExp(int16_t Weapon);
int SpawnLittleExp(int16_t Weapon);
int SpawnMineExp(int16_t Weapon);
// Radius damage of a blast sprite to everything in reach (an animator of the blasts' tables).
int DoDamageTest(int16_t Weapon);
int SpawnLargeExp(int16_t Weapon);
int SpawnSectorExp(int16_t Weapon);
int SpawnCoolieExp(int16_t Weapon);
// The burst where a small fire or a burning fragment goes out.
int SpawnFireballExp(int16_t Weapon);
int SpawnBigGunFlames(int16_t Weapon, int16_t Operator, SECTOR_OBJECT *sop);
int SpawnBreakFlames(int16_t SpriteNum);
int SpawnBreakStaticFlames(int16_t SpriteNum);
int DoFireballFlames(int16_t SpriteNum);
int DoBreakFlames(int16_t SpriteNum);
int DoFindGround(int16_t SpriteNum);
// The same from the sprite's point alone (no clip distance).
int DoFindGroundPoint(int16_t SpriteNum);
int AddSpriteToSectorObject(int16_t SpriteNum, SECTOR_OBJECT *sop);
int16_t PrevWall(int16_t wallnum);
int DoSectorExp(int16_t SpriteNum);
int DoUziSmoke(int16_t SpriteNum);
int DoShotgunSmoke(int16_t SpriteNum);
int DoMeteor(int16_t SpriteNum);
// Throws the pieces of a bursting sprite (secondary: the killing weapon, negative for none); 1 when any flew.
int SpawnShrap(int16_t ParentNum, int16_t Secondary);
int DoTracerShrap(int16_t SpriteNum);

extern const StateRec s_BoltExp[25], s_TankShellExp[25], s_TracerExp[25], s_SectorExp[25], s_MicroExp[23],
    s_MineExp[25], s_GrenadeExp[26], s_GrenadeSmallExp[23], s_BasicExp[21], s_MeteorExp[7], s_MirvMeteorExp[7],
    s_SerpMeteorExp[7], s_BigGunFlame[8], s_FireballExp[6], s_NukeMushroom[20], s_FireballFlames[14],
    s_BreakFlames[14], s_TeleportEffect2[20], s_UziSmoke[7], s_ShotgunSmoke[7], s_Meteor[5][4];
extern const StateGroup sg_Meteor;
extern const StateRec s_GoreHead[12], s_GoreLeg[3], s_GoreEye[4], s_GoreTorso[8], s_GoreArm[12], s_GoreLung[12],
    s_GoreLiver[12], s_GoreSkullCap[12], s_GoreChunkS[4], s_GoreFlame[8], s_TracerShrap[8], s_GoreFlameChunkA[4],
    s_GoreFlameChunkB[4], s_CoinShrap[4], s_Marbel[1], s_GlassShrapA[8], s_GlassShrapB[8], s_GlassShrapC[8],
    s_WoodShrapA[8], s_WoodShrapB[8], s_WoodShrapC[8], s_StoneShrapA[8], s_StoneShrapB[8], s_StoneShrapC[8],
    s_MetalShrapA[8], s_MetalShrapB[8], s_MetalShrapC[8], s_PaperShrapA[4], s_PaperShrapB[4], s_PaperShrapC[4],
    s_EMPShrap[3], s_BreakLight[6], s_BreakBarrel[6], s_BreakPedistal[4], s_BreakBottle1[6], s_BreakBottle2[6];

extern const saveable_module saveable_weapon;
// The names of the weapon module's code list, in its order (for the save-game checks and traces).
extern const char *const saveable_weapon_names[];
