// Shared by the weapon modules alone: the kinds their code names, small helpers, and what one module lends another.
#pragma once

#include "build.h"
#include "enginemath.h"

#include "gamebase.h"
#include "jweapon.h"
#include "player.h"
#include "sounds.h"
#include "sprite.h"

#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "projectile.h"
#include "shrapnel.h"
#include "weapon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// Kinds and small helpers

// Kinds named by the damage code.
enum : int16_t {
    ID_BLADE1 = 360,
    ID_BLADE2 = 361,
    ID_BLADE3 = 362,
    ID_HORNET = 800,
    ID_BETTY = 817,
    ID_SKULL = 820,
    ID_SKULL_SERP = 822,
    ID_ZOMBIE = 1095,
    ID_SUMO = 1210,
    ID_SERP = 1300,
    ID_SKEL = 1367,
    ID_COOLIE = 1400,
    ID_COOLIE2 = 1441,
    ID_GORO = 1469,
    ID_BLOOD_DROP = 1562,
    ID_RIPPER = 1580,
    ID_VOMIT1 = 1719,
    ID_VOMIT2 = 1721,
    ID_FIRE = 2010,
    ID_BUNNY_ROCKET = 2014,
    ID_ENEMY_ROCKET = 2016,
    ID_RAIL = 2017,
    ID_ROCKET = 2018,
    ID_SPEAR = 2030,
    ID_FIREBALL_TRAP = 2035,
    ID_FIREBALL_ENEMY = 2036,
    ID_STAR = 2049,
    ID_PLASMA_FOUNTAIN = 2059,
    ID_MIRV_METEOR = 2098,
    ID_SERP_METEOR = 2099,
    ID_BLOOD_WORM = 2106,
    ID_UZI = 2146,
    ID_SHOTGUN = 2147,
    ID_ENEMY_UZI = 2148,
    ID_LAVA_BOULDER = 2196,
    ID_LAVA_SHARD = 2197,
    ID_CALTROPS = 2218,
    ID_BOLT = 2230,
    ID_LAVA = 2355,
    ID_COOLG_FIRE = 2430,
    ID_TRASH_CAN = 2540,
    ID_PACHINKO_LIGHT = 623,
    ID_NAPALM_EXP = 3072,
    ID_EXP = 3100,
    ID_EXP2 = 3101,
    ID_EXP3 = 3103,
    ID_MICRO_EXP = 3105,
    ID_TANK_SHELL_EXP = 3107,
    ID_GRENADE_EXP = 3121,
    ID_MINE_EXP = 3122,
    ID_FLAMES = 3212,
    ID_RADIATION = 3258,
    ID_NUCLEAR_EXP = 3280,
    ID_EEL = 3780,
    ID_NINJA = 4096,
    ID_NINJA2 = 4162,
    ID_COOLG = 4277,
    ID_RIPPER2 = 4320,
    ID_BUNNY = 4550,
    ID_MINE_SPARK = 5011,
    ID_GIRL_NINJA = 5162,
    ID_MURGON = 5426,
};

#define NORM_ANGLE(a) ((int16_t)((a)&2047))

// The sector's game record when it has one (reading never makes one).
inline const SectUserRec *SectUserOf(int16_t sectnum)
{
    return (sectnum >= 0 && sectnum < numsectors) ? SectUser[sectnum] : nullptr;
}

inline int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }

inline int32_t Sin(int32_t a) { return sintable[a & 2047]; }

inline int32_t MoveX(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Cos(ang)) >> 14); }

inline int32_t MoveY(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Sin(ang)) >> 14); }

// A square root that stays exact past 32 bits: the engine's own below, an integer root above.
inline int32_t ksqrt64(int64_t n)
{
    if (n <= 0) return 0;
    if (n <= (int64_t)UINT32_MAX) return ksqrt((uint32_t)n);
    uint64_t r = (uint64_t)std::sqrt((double)n);
    while (r * r > (uint64_t)n) r--;
    while ((r + 1) * (r + 1) <= (uint64_t)n) r++;
    return (int32_t)std::min<uint64_t>(r, INT32_MAX);
}

inline int32_t ApproxDist(int32_t dx, int32_t dy)
{
    const int64_t ax = std::llabs((int64_t)dx), ay = std::llabs((int64_t)dy);
    return (int32_t)std::min<int64_t>(ax + ay - (std::min(ax, ay) >> 1), INT32_MAX);
}

inline bool SpriteLive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// Marks a sprite as hunted and aimed at (sprites without a game record only count as the goal).
inline void MarkTarget(int16_t target)
{
    if (UserRec *tu = LiveUser(target)) tu->Flags |= U_HUNTED | U_AIMED_AT;
}

inline void MissileVector(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    u->xchange = MoveX(sp->xvel, sp->ang);
    u->ychange = MoveY(sp->xvel, sp->ang);
    u->zchange = sp->zvel;
}

inline void SaveOldPos(int16_t s)
{
    UserRec *u = User[s];
    u->OldX = sprite[s].x, u->OldY = sprite[s].y, u->OldZ = sprite[s].z;
}

// A bubble with chance 1/4 while under water; the draw happens on every call under water.
inline void MissileBubbles(int16_t s)
{
    if (!(User[s]->Flags & U_UNDERWATER)) return;
    if (((krand1() & 0x3FFF) >> 4) < 256) SpawnBubble(s);
}

inline void Retire(int16_t s)
{
    UserRec *u = User[s];
    u->Flags |= U_DYING;
    u->RotNum = 0;
    ChangeState(s, s_Suicide);
}

inline bool IsCivilian(int16_t id)
{
    return id == 4590 || id == 4594 || id == 4600 || id == 4604 || id == 5023 || id == 5032;
}

inline bool IsPachinko(int16_t id) { return id == 4768 || id == 4792 || id == 4816 || id == 4840; }

// Kinds that never bleed.
inline bool NeverBleeds(int16_t id)
{
    return IsPachinko(id) || id == ID_PACHINKO_LIGHT || id == ID_TRASH_CAN || id == ID_MURGON;
}

inline bool IsBoss(int16_t id) { return id == ID_SERP || id == ID_SUMO || id == ID_MURGON; }

// The weapon's owner's record: only an owner number inside the sprite array with a live record counts.
inline UserRec *OwnerUser(const spriterec *wp)
{
    if (wp->owner < 0 || wp->owner >= MAXSPRITES) return nullptr;
    return LiveUser(wp->owner);
}

inline int16_t OwnerID(const spriterec *wp)
{
    const UserRec *ou = OwnerUser(wp);
    return ou ? ou->ID : 0;
}

inline PlayerRec *OwnerPlayer(const spriterec *wp)
{
    const UserRec *ou = OwnerUser(wp);
    return ou ? ou->PlayerP : nullptr;
}

inline void SoundAtSprite(int32_t num, int16_t spritenum, int32_t flags)
{
    if (num <= 0) return;
    spriterec *sp = &sprite[spritenum];
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}

inline void SoundAtPlayer(int32_t num, PlayerRec *pp, int32_t flags)
{
    PlaySound(num, &pp->PosX, &pp->PosY, &pp->PosZ, flags);
}
// The player's own voice (one at a time, silent when dead), at a sprite or at the player.
inline void SpeechAtSprite(PlayerRec *pp, int32_t num, int16_t spritenum, uint32_t flags)
{
    spriterec *sp = &sprite[spritenum];
    PlayerSound(num, &sp->x, &sp->y, &sp->z, flags, pp);
}
inline void SpeechAtPlayer(PlayerRec *pp, int32_t num, uint32_t flags)
{
    PlayerSound(num, &pp->PosX, &pp->PosY, &pp->PosZ, flags, pp);
}

inline int16_t AngleTo(const spriterec *from, int32_t x, int32_t y)
{
    return (int16_t)getangle(x - from->x, y - from->y);
}

// ---------------------------------------------------------------------------------------------------------------
// Lent from one weapon module to another

int32_t AimPoint(const spriterec *gp);
int DoMineExp(int16_t Weapon);
int DoTeleRipper(int16_t SpriteNum);
bool InFloorHalf(int16_t s);
int SpawnBoltExp(int16_t Weapon);
int SpawnBunnyExp(int16_t Weapon);
int SpawnGoroFireballExp(int16_t Weapon);
int SpawnGrenadeSecondaryExp(int16_t Weapon, int16_t ang);
int SpawnGrenadeSmallExp(int16_t Weapon);
int SpawnMeteorExp(int16_t Weapon);
int SpawnMicroExp(int16_t Weapon);
int SpawnNuclearExp(int16_t Weapon);
int SpawnNuclearSecondaryExp(int16_t Weapon, int16_t ang);
int SpawnShrapX(int16_t SpriteNum);
int SpawnTankShellExp(int16_t Weapon);
int SpawnTracerExp(int16_t Weapon);
int16_t WallAngle(int16_t w);
