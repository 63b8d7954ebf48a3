// Weapons: the shots, projectiles and the marks they leave; the damage table and the one place damage is applied.
#include "weapon.h"

#include "build.h"
#include "crc32.h"
#include "enginemath.h"
#include "mmulti.h"
#include "clip.h"
#include "mathutil.h"
#include "sectorgeom.h"

#include "actor.h"
#include "ai.h"
#include "config.h"
#include "game.h"
#include "items.h"
#include "miscactr.h"
#include "melee.h"
#include "net.h"
#include "palette.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "predict.h"
#include "rooms.h"
#include "sector.h"
#include "sobjop.h"
#include "sounds.h"
#include "sprite.h"
#include "switch.h"
#include "break.h"
#include "quake.h"
#include "vis.h"
#include "decals.h"
#include "enemyninja.h"
#include "ripper.h"
#include "ripper2.h"
#include "track.h"
#include "wallmove.h"
#include "hitscanwpn.h"
#include "grenade.h"
#include "jweapon.h"
#include "launchers.h"
#include "zombie.h"
#include "bunny.h"
#include "skull.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

int32_t left_foot;
int32_t FinishTimer;
int32_t FootMode;

// ---------------------------------------------------------------------------------------------------------------
// Work of later modules that the damage code calls

static int SpawnNuclearExp(int16_t weapon);
static int SpawnBoltExp(int16_t weapon);
static int SpawnBunnyExp(int16_t weapon);
static int SpawnTracerExp(int16_t weapon);
static int SpawnGoroFireballExp(int16_t weapon);
// pending: a player sound from the sound module's speech tables (pain by index 0..4, taunts by index 0..32)
static void PlayerPainVoc(PlayerRec *pp, int index) { (void)pp, (void)index; }
static void PlayerTauntVoc(PlayerRec *pp, int index) { (void)pp, (void)index; }


// ---------------------------------------------------------------------------------------------------------------
// Work of later modules that the missiles call

static int SpawnMicroExp(int16_t weapon);
static int SpawnTankShellExp(int16_t weapon);
static int SpawnMeteorExp(int16_t weapon);
static int SpawnShrapX(int16_t SpriteNum);
static int DoTeleRipper(int16_t SpriteNum);
// ---------------------------------------------------------------------------------------------------------------
// Missile helpers

// The sector's game record when it has one (reading never makes one).
static const SectUserRec *SectUserOf(int16_t sectnum)
{
    return (sectnum >= 0 && sectnum < numsectors) ? SectUser[sectnum] : nullptr;
}

#define NORM_ANGLE(a) ((int16_t)((a) & 2047))
static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
static int32_t MoveX(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Cos(ang)) >> 14); }
static int32_t MoveY(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Sin(ang)) >> 14); }

// A square root that stays exact past 32 bits: the engine's own below, an integer root above.
static int32_t ksqrt64(int64_t n)
{
    if (n <= 0) return 0;
    if (n <= (int64_t)UINT32_MAX) return ksqrt((uint32_t)n);
    uint64_t r = (uint64_t)std::sqrt((double)n);
    while (r * r > (uint64_t)n) r--;
    while ((r + 1) * (r + 1) <= (uint64_t)n) r++;
    return (int32_t)std::min<uint64_t>(r, INT32_MAX);
}

static int32_t ApproxDist(int32_t dx, int32_t dy)
{
    const int64_t ax = std::llabs((int64_t)dx), ay = std::llabs((int64_t)dy);
    return (int32_t)std::min<int64_t>(ax + ay - (std::min(ax, ay) >> 1), INT32_MAX);
}

static bool SpriteLive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// Marks a sprite as hunted and aimed at (sprites without a game record only count as the goal).
static void MarkTarget(int16_t target)
{
    if (UserRec *tu = LiveUser(target)) tu->Flags |= U_HUNTED | U_AIMED_AT;
}

static void MissileVector(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    u->xchange = MoveX(sp->xvel, sp->ang);
    u->ychange = MoveY(sp->xvel, sp->ang);
    u->zchange = sp->zvel;
}

static void SaveOldPos(int16_t s)
{
    UserRec *u = User[s];
    u->OldX = sprite[s].x, u->OldY = sprite[s].y, u->OldZ = sprite[s].z;
}

void ScaleSpriteVector(int16_t spritenum, int32_t scale)
{
    UserRec *u = User[spritenum];
    if (!u) return;
    u->xchange = (int32_t)(((int64_t)u->xchange * scale) >> 16);
    u->ychange = (int32_t)(((int64_t)u->ychange * scale) >> 16);
    u->zchange = (int32_t)(((int64_t)u->zchange * scale) >> 16);
}

// A bubble with chance 1/4 while under water; the draw happens on every call under water.
static void MissileBubbles(int16_t s)
{
    if (!(User[s]->Flags & U_UNDERWATER)) return;
    if (((krand1() & 0x3FFF) >> 4) < 256) SpawnBubble(s);
}

// Lengthens the motion-blur trail: one copy every interval + 1 calls, up to blur_num.
int DoBlurExtend(int16_t spritenum, int16_t interval, int16_t blur_num)
{
    UserRec *u = User[spritenum];
    if (!u || u->BlurNum >= blur_num) return 0;
    u->Counter2++;
    if (u->Counter2 > interval) u->Counter2 = 0;
    if (u->Counter2 == 0) {
        u->BlurNum++;
        if (u->BlurNum > blur_num) u->BlurNum = blur_num;
    }
    return 0;
}

static void Retire(int16_t s)
{
    UserRec *u = User[s];
    u->Flags |= U_DYING;
    u->RotNum = 0;
    ChangeState(s, s_Suicide);
}

int DoDefaultStat(int16_t spritenum)
{
    change_sprite_stat(spritenum, STAT_DEFAULT);
    return 0;
}


// ---------------------------------------------------------------------------------------------------------------
// The damage table

// clang-format off
const uint32_t WeaponIsAmmo = (1u << WPN_STAR) | (1u << WPN_MINE);

DamageDataRec DamageData[DMG_MAX] = {
    {InitWeaponFist, 10, 40, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {InitWeaponStar, 5, 10, 0, 99, 3, -1, "Shurikens", nullptr, 9, -1},
    {InitWeaponShotgun, 4, 4, 0, 52, 1, -1, "Riot Gun", "Shotshells", 8, 24},
    {InitWeaponUzi, 5, 7, 0, 200, 1, -1, "UZI Submachine Gun", "UZI Clip", 50, 50},
    {InitWeaponMicro, 15, 30, 0, 50, 1, -1, "Missile Launcher", "Missiles", 5, 5},
    {InitWeaponGrenade, 15, 30, 0, 50, 1, -1, "Grenade Launcher", "Grenade Shells", 6, 8},
    {InitWeaponMine, 5, 10, 0, 20, 1, -1, "Sticky Bombs", nullptr, 5, -1},
    {InitWeaponRail, 40, 60, 0, 20, 1, -1, "Rail Gun", "Rail Gun Rods", 10, 10},
    {InitWeaponHothead, 10, 25, 0, 80, 1, -1, "Guardian Head", "Firebursts", 30, 60},
    {InitWeaponHeart, 75, 100, 0, 5, 1, -1, "Ripper Heart", "Deathcoils", 1, 6},
    {InitWeaponHothead, 50, 100, 0, 100, 40, 8, nullptr, nullptr, -1, -1},
    {InitWeaponHothead, 15, 50, 0, 100, 20, 8, nullptr, nullptr, -1, -1},
    {InitWeaponMicro, 30, 60, 0, 100, 1, 4, nullptr, nullptr, -1, -1},
    {InitWeaponSword, 50, 80, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 90, 150, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 35, 65, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 7, 15, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 2, 6, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 50, 100, 3200, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 80, 160, 3200, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 80, 200, 4500, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, -1, -1, 1000, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 60, 90, 3200, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 40, 75, 4500, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 10, 25, 1000, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 70, 140, 6500, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 85, 115, 6500, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 15, 30, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 50, 100, 4500, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 0, 800, 30000, -1, -1, -1, "Nuclear Warhead", "Heat Seeker Card", 1, 5},
    {nullptr, 2, 6, 5000, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 100, 150, 16384, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 2, 6, 300, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 10, 30, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 10, 20, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 10, 20, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 15, 30, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 20, 40, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 5, 20, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 75, 75, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 100, 100, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 25, 25, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 5, 10, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 10, 40, 3400, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 15, 20, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 5, 15, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 10, 20, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 10, 20, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
};
// clang-format on

const char *const DamageDataNames[DMG_MAX] = {
    "WPN_FIST", "WPN_STAR", "WPN_SHOTGUN", "WPN_UZI", "WPN_MICRO", "WPN_GRENADE", "WPN_MINE", "WPN_RAIL",
    "WPN_HOTHEAD", "WPN_HEART", "WPN_NAPALM", "WPN_RING", "WPN_ROCKET", "WPN_SWORD", "DMG_NAPALM",
    "DMG_MIRV_METEOR", "DMG_SERP_METEOR", "DMG_ELECTRO_SHARD", "DMG_SECTOR_EXP", "DMG_BOLT_EXP",
    "DMG_TANK_SHELL_EXP", "DMG_FIREBALL_EXP", "DMG_NAPALM_EXP", "DMG_SKULL_EXP", "DMG_BASIC_EXP",
    "DMG_GRENADE_EXP", "DMG_MINE_EXP", "DMG_MINE_SHRAP", "DMG_MICRO_EXP", "DMG_NUCLEAR_EXP",
    "DMG_RADIATION_CLOUD", "DMG_FLASHBOMB", "DMG_FIREBALL_FLAMES", "DMG_RIPPER_SLASH", "DMG_SKEL_SLASH",
    "DMG_COOLG_BASH", "DMG_COOLG_FIRE", "DMG_GORO_CHOP", "DMG_GORO_FIREBALL", "DMG_SERP_SLASH",
    "DMG_LAVA_BOULDER", "DMG_LAVA_SHARD", "DMG_HORNET_STING", "DMG_EEL_ELECTRO", "DMG_SPEAR_TRAP", "DMG_VOMIT",
    "DMG_BLADE", nullptr,
};

// The fields go in as little-endian bytes and the names with their terminating zero (an absent name as one
// zero byte), so the value does not depend on the machine's layout of the record.
uint32_t DamageDataChecksum(void)
{
    uint32_t crc = 0;
    crc32init(&crc);
    auto put16 = [&crc](int16_t v) {
        const uint8_t b[2] = {(uint8_t)v, (uint8_t)((uint16_t)v >> 8)};
        crc32block(&crc, b, 2);
    };
    auto putname = [&crc](const char *s) {
        if (s) crc32block(&crc, (const uint8_t *)s, (int32_t)std::strlen(s));
        const uint8_t zero = 0;
        crc32block(&crc, &zero, 1);
    };
    for (const DamageDataRec &d : DamageData) {
        put16(d.damage_lo);
        put16(d.damage_hi);
        const uint8_t r[4] = {(uint8_t)d.radius, (uint8_t)(d.radius >> 8), (uint8_t)(d.radius >> 16),
                              (uint8_t)(d.radius >> 24)};
        crc32block(&crc, r, 4);
        put16(d.max_ammo);
        put16(d.min_ammo);
        putname(d.weapon_name);
        putname(d.ammo_name);
        put16(d.weapon_pickup);
        put16(d.ammo_pickup);
    }
    return crc32finish(&crc);
}

int32_t GameVersionWithDamage(int32_t version) { return (int32_t)((uint32_t)version ^ DamageDataChecksum()); }

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

// Kinds named by the damage code.
enum : int16_t {
    ID_BLADE1 = 360, ID_BLADE2 = 361, ID_BLADE3 = 362, ID_HORNET = 800, ID_BETTY = 817, ID_SKULL = 820,
    ID_SKULL_SERP = 822, ID_ZOMBIE = 1095, ID_SUMO = 1210, ID_SERP = 1300, ID_SKEL = 1367, ID_COOLIE = 1400,
    ID_COOLIE2 = 1441, ID_GORO = 1469, ID_BLOOD_DROP = 1562, ID_RIPPER = 1580, ID_VOMIT1 = 1719, ID_VOMIT2 = 1721,
    ID_FIRE = 2010, ID_BUNNY_ROCKET = 2014, ID_ENEMY_ROCKET = 2016, ID_RAIL = 2017, ID_ROCKET = 2018,
    ID_SPEAR = 2030, ID_FIREBALL_TRAP = 2035, ID_FIREBALL_ENEMY = 2036, ID_STAR = 2049, ID_PLASMA_FOUNTAIN = 2059,
    ID_MIRV_METEOR = 2098, ID_SERP_METEOR = 2099, ID_BLOOD_WORM = 2106, ID_UZI = 2146, ID_SHOTGUN = 2147,
    ID_ENEMY_UZI = 2148, ID_LAVA_BOULDER = 2196, ID_LAVA_SHARD = 2197, ID_CALTROPS = 2218, ID_BOLT = 2230,
    ID_LAVA = 2355, ID_COOLG_FIRE = 2430, ID_TRASH_CAN = 2540, ID_PACHINKO_LIGHT = 623, ID_NAPALM_EXP = 3072,
    ID_EXP = 3100, ID_EXP2 = 3101, ID_EXP3 = 3103, ID_MICRO_EXP = 3105, ID_TANK_SHELL_EXP = 3107,
    ID_GRENADE_EXP = 3121, ID_MINE_EXP = 3122, ID_FLAMES = 3212, ID_RADIATION = 3258, ID_NUCLEAR_EXP = 3280,
    ID_EEL = 3780, ID_NINJA = 4096, ID_NINJA2 = 4162, ID_COOLG = 4277, ID_RIPPER2 = 4320, ID_BUNNY = 4550,
    ID_MINE_SPARK = 5011, ID_GIRL_NINJA = 5162, ID_MURGON = 5426,
};

static bool IsCivilian(int16_t id)
{
    return id == 4590 || id == 4594 || id == 4600 || id == 4604 || id == 5023 || id == 5032;
}
static bool IsPachinko(int16_t id) { return id == 4768 || id == 4792 || id == 4816 || id == 4840; }
// Kinds that never bleed.
static bool NeverBleeds(int16_t id)
{
    return IsPachinko(id) || id == ID_PACHINKO_LIGHT || id == ID_TRASH_CAN || id == ID_MURGON;
}
static bool IsBoss(int16_t id) { return id == ID_SERP || id == ID_SUMO || id == ID_MURGON; }

// The weapon's owner's record: only an owner number inside the sprite array with a live record counts.
static UserRec *OwnerUser(const spriterec *wp)
{
    if (wp->owner < 0 || wp->owner >= MAXSPRITES) return nullptr;
    return LiveUser(wp->owner);
}
static int16_t OwnerID(const spriterec *wp)
{
    const UserRec *ou = OwnerUser(wp);
    return ou ? ou->ID : 0;
}
static PlayerRec *OwnerPlayer(const spriterec *wp)
{
    const UserRec *ou = OwnerUser(wp);
    return ou ? ou->PlayerP : nullptr;
}

static void SoundAtSprite(int32_t num, int16_t spritenum, int32_t flags)
{
    if (num <= 0) return;
    spriterec *sp = &sprite[spritenum];
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}
static void SoundAtPlayer(int32_t num, PlayerRec *pp, int32_t flags) { PlaySound(num, &pp->PosX, &pp->PosY, &pp->PosZ, flags); }

static int16_t AngleTo(const spriterec *from, int32_t x, int32_t y)
{
    return (int16_t)getangle(x - from->x, y - from->y);
}

// ---------------------------------------------------------------------------------------------------------------
// Amounts

int GetDamage(int16_t victim, int16_t weapon, int16_t row)
{
    if (row < 0 || row >= DMG_MAX) return 0;
    const DamageDataRec &d = DamageData[row];
    if (d.radius == 0) return -(d.damage_lo + RandomRange(d.damage_hi - d.damage_lo));

    const spriterec *sp = &sprite[victim], *wp = &sprite[weapon];
    const int32_t dx = std::abs(sp->x - wp->x), dy = std::abs(sp->y - wp->y);
    int32_t dist = dx + dy - ((dx < dy ? dx : dy) >> 1) - sp->clipdist * 4;
    if (dist < 0) dist = 0;
    if ((uint32_t)dist >= d.radius) return 0;
    const uint32_t per = ((uint32_t)(uint16_t)d.damage_hi << 16) / d.radius;
    const int32_t amount = (int32_t)((per * (d.radius - (uint32_t)dist)) >> 16);
    return ((-amount) >> 1) + ((-amount) >> 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Actors

int ActorHealth(int16_t victim, int16_t amount)
{
    UserRec *u = LiveUser(victim);
    if (!u) return 1;
    spriterec *sp = &sprite[victim];

    if (u->ID == ID_TRASH_CAN && amount > -75) {
        u->LastDamage = 100;
        return 1;
    }
    u->Flags |= U_HUNTED;
    u->Health = (int16_t)(u->Health + amount);

    if (u->ID == ID_SERP && sp->pal != 16 && Level == 4) {
        if (u->Health < u->MaxHealth / 2) {
            ExitLevel = 1;
            FinishAnim = 1;
            FinishedLevel = 1;
            return 1;
        }
    }
    if (u->ID == ID_SUMO && Level == 11 && u->Health <= 0) {
        FinishTimer = 840;
        FinishAnim = 2;
    }
    if (u->ID == ID_MURGON && Level == 20 && u->Health <= 0) {
        FinishTimer = 1800;
        FinishAnim = 3;
    }

    if (u->Attrib && (krand1() & 1023) > 850) SoundAtSprite(u->Attrib->Sounds[3], victim, 9);
    if (amount < 0) u->LastDamage = (int16_t)-amount;

    if (u->ID == ID_NINJA && u->ActorActionSet && u->ActorActionSet->Death2 && u->Health <= 15 &&
        !(u->Flags2 & U2_SLOW_DEATH) && !(u->Flags & (U_JUMPING | U_FALLING | U_CLIMBING)) &&
        ((krand1() & 16383) >> 4) > 949) {
        u->Flags2 |= U2_SLOW_DEATH;
        u->Health = 60;
        u->WaitTics = (int16_t)(120 + 120 * RandomRange(2));
        SoundAtSprite(412, victim, 1);
        InitPlasmaFountain(-1, victim);
        InitBloodSpray(victim, false, 105);
        if (u->Target) sp->ang = (int16_t)((AngleTo(sp, u->Target->x, u->Target->y) + 1024) & 2047);
        sp->cstat &= ~0x8;
        NewStateGroup(victim, &sg_NinjaGrabThroat);
    }
    return 1;
}

bool ActorPain(int16_t victim)
{
    UserRec *u = LiveUser(victim);
    if (!u) return false;
    if (IsCivilian(u->ID)) u->KindFlag = 1;
    const int r = RandomRange(1000);
    if (r < 875 || u->WaitTics > 0 || (u->Flags & (U_JUMPING | U_FALLING))) return false;
    if (!u->ActorActionSet || !u->ActorActionSet->Pain) return false;
    ActorLeaveTrack(victim);
    u->WaitTics = 60;
    NewStateGroup(victim, u->ActorActionSet->Pain);
    return true;
}

bool ActorPainPlasma(int16_t victim)
{
    UserRec *u = LiveUser(victim);
    if (!u || (u->Flags & (U_JUMPING | U_FALLING | U_NO_PLASMA_PAIN))) return false;
    if (u->ActorActionSet && u->ActorActionSet->Pain) {
        u->WaitTics = 360;
        NewStateGroup(victim, u->ActorActionSet->Pain);
        return true;
    }
    u->PauseTics = 360;
    InitActorPause(victim);
    return false;
}

void ActorStdMissile(int16_t victim, int16_t weapon)
{
    UserRec *u = LiveUser(victim), *wu = LiveUser(weapon);
    if (!u || !wu) return;
    const spriterec *wp = &sprite[weapon];
    if (const UserRec *ou = OwnerUser(wp))
        if (ou->PlayerP && wp->owner != sprite[victim].owner) u->Target = &sprite[wp->owner];
    if (wu->Goal >= 0)
        if (UserRec *gu = LiveUser(wu->Goal)) gu->Flags &= ~U_AIMED_AT;
}

bool ActorDamageSlide(int16_t victim, int16_t amount, int16_t ang)
{
    UserRec *u = LiveUser(victim);
    if (!u || (u->Flags & U_CLIMBING) || amount == 0) return false;
    const int32_t a = std::abs((int32_t)amount);
    int32_t vel;
    if (a <= 10) vel = 64;
    else if (a <= 20) vel = 128;
    else {
        vel = a * 6 - u->MaxHealth;
        if (vel <= -1001) vel = -1000;
    }
    DoActorBeginSlide(victim, ang, (int16_t)vel, 5);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Players

static int32_t ClampPush(int64_t v)
{
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

bool PlayerDamageSlide(PlayerRec *pp, int16_t amount, int16_t ang)
{
    const int32_t a = std::abs((int32_t)amount);
    if (a < 6) return false;
    const int64_t c = sintable[(ang + 512) & 2047], s = sintable[ang & 2047];
    if (a <= 10) {
        pp->SlideX = ClampPush((c >> 10) * 32768);
        pp->SlideY = ClampPush((s >> 10) * 32768);
    } else if (a <= 20) {
        pp->SlideX = ClampPush((c >> 8) * 32768);
        pp->SlideY = ClampPush((s >> 8) * 32768);
    } else {
        pp->SlideX = ClampPush(((c * a * 6) >> 14) * 32768);
        pp->SlideY = ClampPush(((s * a * 6) >> 14) * 32768);
    }
    return true;
}

static uint8_t BodySpal(const PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    return u ? u->spal : 0;
}

bool PlayerTakeDamage(PlayerRec *pp, int16_t weapon)
{
    if (weapon < 0) return true;
    const UserRec *wu = LiveUser(weapon);
    if (!wu) return false;
    const spriterec *wp = &sprite[weapon];
    PlayerRec *attacker = wu->PlayerP, *owner = OwnerPlayer(wp);

    switch (gNet.GameType) {
    case MULTI_GAME_NONE:
        return !(wu->ID == ID_ZOMBIE && wp->owner >= 0 && wp->owner == pp->PlayerSprite);
    case MULTI_GAME_COOPERATIVE:
        if (gNet.HurtTeammate || attacker == pp || owner == pp) return true;
        if (attacker || owner) return false;
        return true;
    case MULTI_GAME_COMMBAT:
        if (!gNet.TeamPlay || gNet.HurtTeammate || attacker == pp || owner == pp) return true;
        if (attacker && BodySpal(attacker) == BodySpal(pp)) return false;
        if (owner && BodySpal(owner) == BodySpal(pp)) return false;
        return true;
    default:
        return true;
    }
}

bool PlayerCheckDeath(PlayerRec *pp, int16_t weapon)
{
    pp->LastWeaponSprite = weapon;
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u || u->Health > 0 || (pp->Flags & P_DEAD)) return false;

    pp->DeathType = u->LastDamage > 64 ? 2 : u->LastDamage >= 25 ? 1 : 0;
    const UserRec *wu = weapon >= 0 ? LiveUser(weapon) : nullptr;
    if (!wu) {
        pp->Killer = -1;
        DoPlayerBeginDie(pp);
        return true;
    }
    if (wu->ID == ID_RIPPER || wu->ID == ID_RIPPER2) pp->DeathType = 3;
    if (wu->ID == ID_CALTROPS) pp->DeathType = 0;
    if (wu->ID == ID_NINJA && wu->PlayerP) {
        pp->DeathType = 0;
        wu->PlayerP->WpnBloodied = 1;
    }
    const spriterec *wp = &sprite[weapon];
    if (pp->Killer < 0) {
        if (wp->owner >= 0 && wp->owner < MAXSPRITES) pp->Killer = wp->owner;
        else if (wp->extra & 0x800) pp->Killer = weapon;
    }
    DoPlayerBeginDie(pp);
    const spriterec *body = &sprite[pp->PlayerSprite];
    u->SlideAng = AngleTo(wp, body->x, body->y);
    u->SlideVel = u->LastDamage * 5;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Sector objects

bool SopDamage(SECTOR_OBJECT *sop, int16_t amount)
{
    if (sop->max_damage == -9999) return false;
    sop->max_damage = (int16_t)(sop->max_damage + amount);
    if (amount < 0)
        if (UserRec *cu = LiveUser(sop->sp_child)) cu->LastDamage = (int16_t)-amount;
    return true;
}

bool SopCheckKill(SECTOR_OBJECT *sop)
{
    if ((sop->flags & SOBJ_WRECKED) || sop->max_damage == -9999) return false;
    if (sop->max_damage > 0) return false;
    const bool killed = TestKillSectorObject(sop);
    if (!killed) {
        VehicleSetSmoke(sop, SpawnVehicleSmoke);
        sop->flags |= SOBJ_WRECKED;
    }
    return killed;
}

// ---------------------------------------------------------------------------------------------------------------
// DoDamage

// The actor steps of a dispatch row, in their fixed order.
enum { A_HEALTH = 1, A_PAIN = 2, A_MISSILE = 4, A_SLIDE = 8, A_DEATH = 16 };

static void ActorSteps(int16_t victim, int16_t weapon, int32_t amount, unsigned steps, int32_t slideamount,
                       int16_t slideang)
{
    if (steps & A_HEALTH) ActorHealth(victim, (int16_t)amount);
    if (steps & A_PAIN) ActorPain(victim);
    if (steps & A_MISSILE) ActorStdMissile(victim, weapon);
    if (steps & A_SLIDE) ActorDamageSlide(victim, (int16_t)slideamount, slideang);
    if (steps & A_DEATH) ActorChooseDeath(victim, weapon);
}

// The health change and death check that the friendly-fire rules allow; true when the player died now.
static bool Gate(PlayerRec *pp, int16_t weapon, int32_t amount)
{
    if (!PlayerTakeDamage(pp, weapon)) return false;
    PlayerUpdateHealth(pp, (int16_t)amount);
    return PlayerCheckDeath(pp, weapon);
}
static void Armour(PlayerRec *pp)
{
    if (pp->Armor) SoundAtPlayer(295, pp, 13);
}

// A blade or a sticky-bomb spark in continued contact bites only when its timer runs out.
static void BladeTiming(int16_t victim, int16_t weapon, int32_t amount, PlayerRec *pp, int16_t aw)
{
    UserRec *u = User[victim];
    if (pp) {
        u->DamageTics = (int16_t)(u->DamageTics - 3);
        if (u->DamageTics < 0) {
            u->DamageTics = 10;
            PlayerDamageSlide(pp, (int16_t)amount, aw);
            Gate(pp, weapon, amount);
        }
        return;
    }
    u->DamageTics = (int16_t)(u->DamageTics - 6);
    if (u->DamageTics < 0) {
        u->DamageTics = 10;
        ActorHealth(victim, (int16_t)amount);
    }
    ActorChooseDeath(victim, weapon);
}

static void Pool(SECTOR_OBJECT *sop, int32_t amount)
{
    if (sop->flags & SOBJ_NO_DAMAGE) return;
    SopDamage(sop, (int16_t)amount);
    SopCheckKill(sop);
}

static void Blood(int16_t victim, int16_t weapon) { SpawnBlood(victim, weapon, 0, 0, 0, 0); }

int DoDamage(int16_t victim, int16_t weapon)
{
    // A map can route a sprite without a game record here (extra bit 0x800): such a hit does nothing.
    UserRec *u = LiveUser(victim), *wu = LiveUser(weapon);
    if (!u || !wu) return 0;
    spriterec *sp = &sprite[victim], *wp = &sprite[weapon];
    PlayerRec *pp = u->PlayerP;
    SECTOR_OBJECT *sop = u->SectObj;
    int32_t amount = 0;

    if (pp && (pp->Flags & P_DEAD)) {
        Blood(victim, weapon);
        return 0;
    }
    if ((u->Flags & U_DYING) || (wu->Flags & U_DYING)) return 0;
    if (u->Attrib && (krand1() & 1023) > 850) SoundAtSprite(u->Attrib->Sounds[3], victim, 1);
    if (u->Flags & U_DEAD) {
        Blood(victim, weapon);
        return 0;
    }
    if (sp->statnum == STAT_STICKY) {
        SpawnMineExp(victim);
        KillSprite(victim);
        return 0;
    }

    // Running something over with a vehicle.
    if (wu->PlayerP && wu->PlayerP->SectObj) {
        const int16_t track = wu->PlayerP->SectObj->track;
        if (track == SO_TANK) {
            amount = -200;
            if (!sop) {
                if (pp) {
                    PlayerDamageSlide(pp, -200, wp->ang);
                    Gate(pp, weapon, -200);
                } else {
                    ActorHealth(victim, -200);
                    if (u->Health <= 0) {
                        if (StdRandomRange(1024) > 512 && screenpeek == myconnectindex)
                            PlayerTauntVoc(&Player[myconnectindex], StdRandomRange(33));
                        SpawnShrap(victim, weapon);
                        SetSuicide(victim);
                        return 0;
                    }
                }
            }
        } else if (track == SO_BOAT) {
            amount = -100;
            if (!sop) {
                if (pp) {
                    PlayerDamageSlide(pp, -100, wp->ang);
                    Gate(pp, weapon, -100);
                } else {
                    ActorHealth(victim, -100);
                    ActorPain(victim);
                    ActorChooseDeath(victim, weapon);
                }
                Blood(victim, weapon);
            }
        }
    }

    const int16_t wa = wp->ang;
    const int16_t aw = pp ? AngleTo(wp, pp->PosX, pp->PosY) : AngleTo(wp, sp->x, sp->y);
    // The common shapes of a row: an actor's steps or a player's push and gate.
    auto hit = [&](unsigned steps, int16_t slideang, bool push, int16_t pushang, bool armour) -> bool {
        if (pp) {
            if (push) PlayerDamageSlide(pp, (int16_t)amount, pushang);
            const bool died = Gate(pp, weapon, amount);
            if (armour) Armour(pp);
            return died;
        }
        ActorSteps(victim, weapon, amount, steps, amount, slideang);
        return false;
    };
    auto retire = [&] { SetSuicide(weapon); };

    switch (wu->ID) {
    case ID_SERP_METEOR:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_SERP_METEOR);
        hit(A_HEALTH | A_PAIN | A_MISSILE, 0, true, wa, false);
        retire();
        break;
    case ID_VOMIT1:
    case ID_VOMIT2:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_VOMIT);
        hit(A_HEALTH | A_PAIN | A_DEATH, 0, true, wa, false);
        retire();
        break;
    case ID_SUMO:
        amount = GetDamage(victim, weapon, DMG_FLASHBOMB) / 3;
        if (sop) Pool(sop, amount);
        else hit(A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, aw, true, aw, false);
        break;
    case ID_HORNET:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_HORNET_STING);
        SoundAtSprite(120, victim, 9);
        hit(A_HEALTH | A_PAIN | A_DEATH, 0, true, wa, false);
        break;
    case ID_BLADE1:
    case ID_BLADE2:
    case ID_BLADE3:
    case ID_MINE_SPARK:
        if (sop) break;
        amount = wu->ID == ID_MINE_SPARK ? -3 - (RandomRange(1024) >> 8) : GetDamage(victim, weapon, DMG_BLADE);
        BladeTiming(victim, weapon, amount, pp, aw);
        Blood(victim, weapon);
        break;
    case ID_BETTY:
    case ID_SKULL:
        amount = GetDamage(victim, weapon, DMG_SKULL_EXP);
        if (sop) Pool(sop, amount);
        else hit(A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, aw, true, aw, false);
        break;
    case ID_GORO:
    case ID_SKEL:
    case ID_COOLG:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_SKEL_SLASH);
        hit(A_HEALTH | A_PAIN | A_DEATH, 0, true, wa, false);
        Blood(victim, weapon);
        break;
    case ID_SERP:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_SERP_SLASH);
        if (pp) {
            PlayerDamageSlide(pp, (int16_t)(amount / 4), wa);
            Gate(pp, weapon, amount);
        } else
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_DEATH, 0, 0);
        for (int i = 0; i < 3; i++) Blood(victim, weapon);
        break;
    case ID_BLOOD_DROP:
        if (sop) break;
        amount = 0;
        if (pp) {
            InitPlasmaFountain(weapon, victim);
            retire();
        } else if (u->ID == ID_SKULL || u->ID == ID_BETTY) {
            ActorHealth(victim, 0);
            ActorStdMissile(victim, weapon);
            ActorChooseDeath(victim, weapon);
            retire();
        } else if (u->ID == ID_RIPPER) {
            u->ScaleSpeed = 70;
            u->ScaleValue = (int16_t)(sp->xrepeat << 8);
            u->ScaleTarget = (int16_t)(sp->xrepeat + 20);
            if (u->ScaleTarget > 128) {
                u->ScaleSpeed = 0;
                u->ScaleTarget = 128;
            }
        } else {
            ActorPainPlasma(victim);
            InitPlasmaFountain(weapon, victim);
            retire();
        }
        break;
    case ID_RIPPER:
    case ID_RIPPER2:
    case ID_BUNNY:
    case ID_EEL: {
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_RIPPER_SLASH);
        if (wu->ID != ID_RIPPER2) amount /= 3;
        const bool died = hit(A_HEALTH | A_PAIN | A_DEATH, 0, true, wa, false);
        if (died && (wu->ID == ID_RIPPER || wu->ID == ID_RIPPER2)) {
            SoundAtPlayer(100, pp, 12);
            if (wu->ID == ID_RIPPER) DoRipperRipHeart(weapon);
            else DoRipper2RipHeart(weapon);
        } else if (died && wu->ID == ID_BUNNY)
            DoBunnyRipHeart(weapon);
        Blood(victim, weapon);
        break;
    }
    case ID_ROCKET:
    case ID_ENEMY_ROCKET:
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_ROCKET);
        if (wu->ID == ID_ENEMY_ROCKET) amount /= 2;
        hit(A_HEALTH | A_PAIN | A_MISSILE, 0, false, 0, false);
        if (wu->Radius == 30000) SpawnNuclearExp(weapon);
        else SpawnBoltExp(weapon);
        retire();
        break;
    case ID_BUNNY_ROCKET:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_GRENADE_EXP);
        hit(A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, aw, true, aw, false);
        SpawnBunnyExp(weapon);
        retire();
        break;
    case ID_FIRE:
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_HOTHEAD);
        hit(A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, wa, true, wa, false);
        if (UserRec *ou = OwnerUser(wp)) ou->Counter--;
        SpawnFireballFlames(weapon, victim);
        retire();
        break;
    case ID_RAIL:
        amount = -65 - RandomRange(40);
        if (sop) {
            Pool(sop, amount);
            break;
        }
        if (pp) {
            Gate(pp, weapon, amount);
            Armour(pp);
        } else {
            const UserRec *ou = OwnerUser(wp);
            if (ou && !ou->PlayerP && (u->ID == ID_MURGON || u->ID == ID_SERP || u->ID == ID_SUMO)) amount /= 2;
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, amount >> 1, wa);
        }
        wu->ID = 0;
        SpawnTracerExp(weapon);
        retire();
        break;
    case ID_SPEAR:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_SPEAR_TRAP);
        hit(A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, wa, true, wa, true);
        Blood(victim, weapon);
        wu->ID = 0;
        retire();
        break;
    case ID_FIREBALL_TRAP:
    case ID_FIREBALL_ENEMY:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_GORO_FIREBALL);
        hit(A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, wa, true, wa, true);
        SpawnGoroFireballExp(weapon);
        retire();
        break;
    case ID_STAR:
    case ID_BOLT:
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_STAR);
        hit(A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, wa, true, wa, true);
        for (int i = 0, n = u->Health < 1 ? 4 : 1; i < n; i++) Blood(victim, weapon);
        wu->ID = 0;
        retire();
        break;
    case ID_MIRV_METEOR:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_MIRV_METEOR);
        hit(A_HEALTH | A_PAIN | A_MISSILE, 0, true, wa, false);
        retire();
        break;
    case ID_MICRO_EXP:
        amount = GetDamage(victim, weapon, DMG_MINE_EXP);
        if (sop) Pool(sop, amount);
        else hit(A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, aw, true, aw, false);
        break;
    case ID_LAVA_BOULDER:
    case ID_LAVA_SHARD:
        if (sop) break;
        amount = GetDamage(victim, weapon, wu->ID == ID_LAVA_BOULDER ? DMG_LAVA_BOULDER : DMG_LAVA_SHARD);
        hit(A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, wa, true, wa, false);
        Blood(victim, weapon);
        wu->ID = 0;
        retire();
        break;
    case ID_SHOTGUN:
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_SHOTGUN);
        hit(A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, wa, true, wa, true);
        if (!NeverBleeds(u->ID) && RandomRange(1000) > 950) SpawnMidSplash(victim);
        wu->ID = 0;
        break;
    case ID_UZI:
    case ID_ENEMY_UZI:
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_UZI);
        if (wu->ID == ID_ENEMY_UZI) amount /= 3;
        if (pp) {
            PlayerDamageSlide(pp, (int16_t)(amount / 2), wa);
            Gate(pp, weapon, amount);
            Armour(pp);
        } else {
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, amount, wa);
            if (!NeverBleeds(u->ID)) {
                if (RandomRange(1000) > 900) InitBloodSpray(victim, false, 105);
                if (RandomRange(1000) > 900) SpawnMidSplash(victim);
            }
        }
        wu->ID = 0;
        break;
    case ID_BLOOD_WORM: {
        if (u->ID == ID_ZOMBIE) break;
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_HEART);
        const bool died = hit(A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, aw, false, 0, false);
        wu->Counter3 = (int16_t)(wu->Counter3 + 40 + (died ? 80 : 0));
        break;
    }
    case ID_COOLG_FIRE:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_COOLG_FIRE);
        hit(A_HEALTH | A_PAIN | A_DEATH, 0, true, wa, false);
        retire();
        break;
    case ID_CALTROPS:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_MINE_SHRAP);
        if (pp) {
            if (PlayerTakeDamage(pp, weapon)) {
                if (((krand1() & 16383) >> 4) < 800) SoundAtSprite(495, victim, 9);
                PlayerUpdateHealth(pp, (int16_t)amount);
                PlayerCheckDeath(pp, weapon);
            }
        } else
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_MISSILE | A_DEATH, 0, 0);
        retire();
        break;
    case ID_NAPALM_EXP: {
        const bool bysumo = OwnerID(wp) == ID_SUMO;
        amount = GetDamage(victim, weapon, DMG_NAPALM_EXP);
        if (bysumo) amount /= 4;
        if (sop) {
            Pool(sop, amount);
            break;
        }
        if (pp) {
            PlayerDamageSlide(pp, (int16_t)amount, aw);
            Gate(pp, weapon, amount);
        } else {
            if (bysumo) break;
            ActorSteps(victim, weapon, amount, A_HEALTH | A_DEATH, 0, 0);
        }
        retire();
        break;
    }
    case ID_EXP:
    case ID_TANK_SHELL_EXP:
        amount = GetDamage(victim, weapon, wu->ID == ID_EXP ? DMG_BOLT_EXP : DMG_TANK_SHELL_EXP);
        if (sop) Pool(sop, amount);
        else hit(A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, aw, true, aw, false);
        break;
    case ID_GRENADE_EXP:
    case ID_NUCLEAR_EXP:
        amount = GetDamage(victim, weapon, wu->Radius == 30000 ? DMG_NUCLEAR_EXP : DMG_GRENADE_EXP);
        if (sop) Pool(sop, amount);
        else if (pp || OwnerID(wp) != ID_SUMO) hit(A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, aw, true, aw, false);
        break;
    case ID_MINE_EXP: {
        const int16_t owner = OwnerID(wp);
        amount = GetDamage(victim, weapon, DMG_MINE_EXP);
        if (owner == ID_SERP) amount /= 6;
        if (sop) {
            Pool(sop, amount);
            break;
        }
        if (pp) hit(0, 0, true, aw, false);
        else {
            if (owner == ID_SERP || owner == ID_SUMO) break;
            if (u->ID == ID_TRASH_CAN) amount = -500;
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, amount, aw);
        }
        wu->ID = 0;
        break;
    }
    case ID_FLAMES:
        if (sop) break;
        amount = -DamageData[DMG_FIREBALL_FLAMES].damage_lo;
        hit(A_HEALTH | A_DEATH, 0, false, 0, false);
        break;
    case ID_RADIATION:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_RADIATION_CLOUD);
        if (pp) {
            if (PlayerTakeDamage(pp, weapon)) {
                SoundAtPlayer(477, pp, 13);
                PlayerUpdateHealth(pp, (int16_t)(amount - 1000));
                PlayerCheckDeath(pp, weapon);
            }
        } else {
            if (OwnerID(wp) == ID_SUMO) break;
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_DEATH, 0, 0);
        }
        wu->ID = 0;
        break;
    case ID_NINJA:
        if (sop) break;
        if (wu->WeaponNum == WPN_SWORD) amount = GetDamage(victim, weapon, WPN_SWORD);
        else {
            amount = GetDamage(victim, weapon, WPN_FIST);
            SoundAtSprite(82, weapon, 9);
        }
        hit(A_HEALTH | A_PAIN | A_DEATH, 0, true, wa, true);
        Blood(victim, weapon);
        break;
    default:
        break;
    }

    // The player cries out however the gate decided.
    if (pp) {
        if (amount <= -40) {
            if (RandomRange(1000) > 700) SoundAtSprite(371, victim, 9);
            else if (RandomRange(1000) > 700) SoundAtSprite(372, victim, 9);
            else PlayerPainVoc(pp, RandomRange(5));
        } else if (amount <= -10)
            PlayerPainVoc(pp, RandomRange(5));
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Deaths and kill counts

static bool IsKillable(int16_t id)
{
    switch (id) {
    case ID_HORNET: case ID_BETTY: case ID_SKULL: case ID_SUMO: case ID_SERP: case ID_SKEL: case ID_COOLIE:
    case ID_COOLIE2: case ID_GORO: case ID_RIPPER: case ID_LAVA: case ID_EEL: case ID_NINJA: case ID_NINJA2:
    case ID_COOLG: case ID_RIPPER2: case ID_GIRL_NINJA: case ID_MURGON:
        return true;
    default:
        return false;
    }
}

void UpdateSinglePlayKills(int16_t spritenum)
{
    const UserRec *u = LiveUser(spritenum);
    if (!u || gNet.GameType == MULTI_GAME_COMMBAT || (u->Flags & U_DYING)) return;
    if (IsKillable(u->ID)) Player[0].Kills++;
}

// Shrapnel, then retired when pieces flew, else the kind's own death.
static void BurstOrDie(int16_t victim, int16_t weapon)
{
    if (SpawnShrap(victim, weapon)) SetSuicide(victim);
    else DoActorDie(victim, weapon);
}

bool ActorChooseDeath(int16_t victim, int16_t weapon)
{
    // weapon -1 (or a sprite without a record): a death by no weapon, the kind's own death.
    UserRec *u = LiveUser(victim), *wu = weapon >= 0 ? LiveUser(weapon) : nullptr;
    if (!u || u->Health > 0) return false;
    const int16_t wid = wu ? wu->ID : 0;

    UpdateSinglePlayKills(victim);
    if (u->Attrib) SoundAtSprite(u->Attrib->Sounds[4], victim, 1);

    const int16_t id = u->ID;
    if (id == ID_BUNNY) Bunny_Count--;
    else if (!IsCivilian(id) && !IsPachinko(id) && id != ID_PACHINKO_LIGHT && id != ID_TRASH_CAN && id != ID_GORO &&
             id != ID_RIPPER2)
        ActorCoughItem(victim);

    if (IsCivilian(id) || IsPachinko(id) || id == ID_PACHINKO_LIGHT || id == ID_TRASH_CAN || id == ID_ZOMBIE) {
        if (id == ID_ZOMBIE) {
            InitBloodSpray(victim, true, 105);
            InitBloodSpray(victim, true, 105);
        } else if (IsCivilian(id) && wid == ID_NINJA && wu->PlayerP) {
            if (!(wu->PlayerP->Flags & P_DIVING)) wu->PlayerP->WpnBloodied = 1;
            SoundAtSprite(388, victim, 0);
        }
        if (SpawnShrap(victim, weapon)) SetSuicide(victim);
        return true;
    }
    if (id == ID_BETTY) {
        DoBettyBeginDeath(victim);
        return true;
    }
    if (id == ID_SKULL) {
        DoSkullBeginDeath(victim);
        return true;
    }

    switch (wid) {
    case ID_BETTY: case ID_SKULL: case ID_ENEMY_ROCKET: case ID_RAIL: case ID_ROCKET: case ID_NAPALM_EXP:
    case ID_EXP: case ID_EXP2: case ID_EXP3: case ID_TANK_SHELL_EXP: case ID_GRENADE_EXP: case ID_MINE_EXP: {
        if (wu->Radius == 30000) SpawnFireballFlames(victim, -1);
        if (RandomRange(1000) > 400)
            if (PlayerRec *op = OwnerPlayer(&sprite[weapon])) {
                const int index = StdRandomRange(8448) >> 8;
                if (op == &Player[myconnectindex]) PlayerTauntVoc(op, index);
            }
        if (id == ID_GORO || id == ID_RIPPER2) ActorCoughItem(victim);
        InitBloodSpray(victim, true, -1);
        if (IsBoss(id)) DoActorDie(victim, weapon);
        else BurstOrDie(victim, weapon);
        break;
    }
    case ID_NINJA:
        if (PlayerRec *ap = wu->PlayerP) {
            const bool local = ap == &Player[myconnectindex];
            if (wu->WeaponNum == WPN_FIST && local) {
                static const int32_t taunts[6] = {342, 340, 334, 249, 250, 343};
                if (StdRandomRange(1000) > 500) SoundAtPlayer(taunts[StdRandomRange(6)], ap, 9);
            } else if (wu->WeaponNum == WPN_SWORD && local) {
                if (StdRandomRange(1000) > 500) {
                    const int r = StdRandomRange(1000);
                    SoundAtPlayer(r > 750 ? 380 : r > 575 ? 381 : r > 250 ? 382 : 447, ap, 9);
                }
            }
            if (!(ap->Flags & P_DIVING)) ap->WpnBloodied = 1;
        }
        if (u->WeaponNum == 0 || id == ID_NINJA || RandomRange(1000) < 500 || IsBoss(id))
            DoActorDie(victim, weapon);
        else {
            InitBloodSpray(victim, true, -1);
            BurstOrDie(victim, weapon);
        }
        break;
    default:
        DoActorDie(victim, weapon);
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Blood

// clang-format off
static const ShrapRec UziBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 1, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec SmallBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 1, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec SomeBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 1, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec ExtraBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 4, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec HariKariBlood[] = {{s_FastGoreDrip, ID_BLOOD_DROP, 32, 0, 200, 650, 70, 100, 1, 1024}, {}};
static const ShrapRec PlasmaFountainBlood[] = {{s_PlasmaDrip, ID_BLOOD_DROP, 1, 0, 200, 500, 100, 300, 1, 16}, {}};
// clang-format on

bool SpawnBlood(int16_t victim, int16_t weapon, int16_t hitang, int32_t hitx, int32_t hity, int32_t hitz)
{
    UserRec *u = LiveUser(victim);
    if (!u || NeverBleeds(u->ID)) return false;
    spriterec *sp = &sprite[victim];
    const ShrapRec *table;
    int32_t a, x = sp->x, y = sp->y, z;

    if (weapon < 0) {
        table = UziBlood;
        a = hitang + 1024;
        x = hitx, y = hity, z = hitz;
    } else {
        const UserRec *wu = LiveUser(weapon);
        if (!wu) return false;
        const spriterec *wp = &sprite[weapon];
        switch (wu->ID) {
        case ID_STAR:
        case ID_BOLT:
            table = SomeBlood;
            a = wp->ang + 1024;
            z = wp->z;
            break;
        case ID_BLADE1:
        case ID_BLADE2:
        case ID_BLADE3:
        case ID_MINE_SPARK:
            table = SmallBlood;
            a = AngleTo(wp, sp->x, sp->y) + 1024;
            z = wp->z - SpriteHeight(wp) / 2;
            break;
        case ID_SERP:
            table = ExtraBlood;
            a = wp->ang + 1024;
            z = SpriteTop(sp) + SpriteHeight(sp) / 4;
            break;
        case ID_PLASMA_FOUNTAIN:
            table = PlasmaFountainBlood;
            a = wp->ang;
            z = SpriteTop(sp) + SpriteHeight(sp) / 4;
            break;
        case ID_NINJA:
            if (weapon == victim) {
                table = HariKariBlood;
                a = sp->ang;
                z = SpriteTop(sp) + SpriteHeight(sp) / 16;
            } else {
                table = ExtraBlood;
                a = wp->ang + 1024;
                z = SpriteTop(wp) + SpriteHeight(wp) / 4;
            }
            break;
        default:
            table = SomeBlood;
            a = wp->ang + 1024;
            z = SpriteTop(wp) + SpriteHeight(wp) / 4;
            break;
        }
    }
    a &= 2047;

    for (const ShrapRec *row = table; row->State; row++) {
        for (int n = 0; n < row->Count; n++) {
            // With every sprite taken the drop is left out: the pool is the same on every machine.
            const int16_t s = SpawnSprite(STAT_SHRAP, row->ID, row->State, sp->sectnum, x, y, z, a, 0);
            if (s < 0) continue;
            spriterec *np = &sprite[s];
            UserRec *nu = User[s];
            if (row->ID == ID_BLOOD_DROP) {
                (void)krand1();
                if ((krand1() & 1023) < 512) np->cstat |= 0x4;
            }
            if (row->RandomAngle)
                np->ang = (int16_t)((a + ((krand1() & (row->AngleSpread * 32 - 1)) >> 5) - row->AngleSpread / 2) & 2047);
            nu->Flags |= U_BOUNCING;
            np->shade = -15;
            np->xrepeat = np->yrepeat = 20;
            np->clipdist = 4;
            nu->spal = 0;
            np->pal = 0;
            np->xvel = (int16_t)(row->SpeedLo + RandomRange(row->SpeedHi - row->SpeedLo) + sp->xvel);
            nu->CeilingDist = nu->FloorDist = 512;
            nu->jump_speed = (int16_t)-(row->JumpLo + RandomRange(row->JumpHi - row->JumpLo));
            nu->xchange = (np->xvel * sintable[(np->ang + 512) & 2047]) >> 14;
            nu->ychange = (np->xvel * sintable[np->ang & 2047]) >> 14;
            const int32_t js = std::abs((int32_t)nu->jump_speed);
            nu->zchange = js * 4 - RandomRange(js * 8);
            nu->WaitTics = (int16_t)(64 + (krand1() & 31));
            u->Flags |= U_BOUNCING;
            DoBeginJump(s);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Kill names

const char *DeathString(int16_t weapon)
{
    const UserRec *wu = LiveUser(weapon);
    if (!wu) return "";
    switch (wu->ID) {
    case ID_BLADE1: case ID_BLADE2: case ID_BLADE3: case ID_MINE_SPARK: return "blade";
    case ID_HORNET: return "Hornet";
    case ID_BETTY: return "Bouncing Betty";
    case ID_SKULL: return "Accursed Head";
    case ID_SKULL_SERP: return "Serpent god Protector";
    case ID_ZOMBIE: return "Zombie";
    case ID_SERP: return "Serpent god";
    case ID_SKEL: return "Bone Priest";
    case ID_GORO: return "Guardian";
    case ID_RIPPER: return "Ripper Hatchling";
    case ID_VOMIT1: case ID_VOMIT2: return "vomit";
    case ID_FIRE: case ID_FIREBALL_TRAP: case ID_FIREBALL_ENEMY: case ID_FLAMES: return "flames";
    case ID_BUNNY_ROCKET: return "bunny rocket";
    case ID_ENEMY_ROCKET: return "enemy rocket";
    case ID_RAIL: return "rail gun";
    case ID_ROCKET: return "rocket";
    case ID_SPEAR: return "spear";
    case ID_STAR: return useDarts ? "dart" : "shuriken";
    case ID_COOLG: return "Coolie Ghost";
    case ID_BUNNY: return "Killer Rabbit";
    case ID_MIRV_METEOR: case ID_SERP_METEOR: return "meteor";
    case ID_BLOOD_WORM: return "Blood Worm";
    case ID_UZI: return "Uzi";
    case ID_SHOTGUN: return "shotgun";
    case ID_ENEMY_UZI: return "Evil Ninja Uzi";
    case ID_LAVA_BOULDER: case ID_LAVA_SHARD: return "lava boulder";
    case ID_CALTROPS: return "caltrops";
    case ID_BOLT: return "crossbow bolt";
    case ID_COOLG_FIRE: return "Coolie Ghost phlem";
    case ID_NAPALM_EXP: return "napalm";
    case ID_EXP: return "explosion";
    case ID_MICRO_EXP: return "micro missile";
    case ID_TANK_SHELL_EXP: return "tank shell";
    case ID_GRENADE_EXP: return "40mm grenade";
    case ID_MINE_EXP: return "sticky bomb";
    case ID_RADIATION: return "radiation";
    case ID_NUCLEAR_EXP: return "nuclear bomb";
    case ID_NINJA: return " ";
    case ID_RIPPER2: return "Ripper";
    case ID_GIRL_NINJA: return "Girl Ninja";
    default: return "";
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Retiring sprites

const StateRec s_Suicide[] = {{1562, 100, DoSuicide, &s_Suicide[0]}};
// A sprite whose state a save game could not name rests on this still picture.
const StateRec s_NotRestored[] = {{1562, 100, nullptr, &s_NotRestored[0]}};

int SetSuicide(int16_t spritenum)
{
    if (UserRec *u = LiveUser(spritenum)) {
        u->Flags |= U_DYING;
        u->RotNum = 0;
        ChangeState(spritenum, s_Suicide);
        return 0;
    }
    // Without a game record there is no state to step: the kill list takes it at the end of the tick.
    if (spritenum >= 0 && spritenum < MAXSPRITES && sprite[spritenum].statnum < MAXSTATUS)
        change_sprite_stat(spritenum, STAT_SUICIDE);
    return 0;
}

// The state step sees the removal for itself, so the result is 0 like any other animator's.
int DoSuicide(int16_t spritenum)
{
    KillSprite(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Falling drops



// clang-format off
const StateRec s_GoreDrip[] = {
    {1562, 16, DoShrapJumpFall, &s_GoreDrip[1]}, {1563, 16, DoShrapJumpFall, &s_GoreDrip[2]},
    {1564, 16, DoShrapJumpFall, &s_GoreDrip[3]}, {1565, 16, DoShrapJumpFall, &s_GoreDrip[0]},
};
const StateRec s_FastGoreDrip[] = {
    {1562, 16, DoFastShrapJumpFall, &s_FastGoreDrip[1]}, {1563, 16, DoFastShrapJumpFall, &s_FastGoreDrip[2]},
    {1564, 16, DoFastShrapJumpFall, &s_FastGoreDrip[3]}, {1565, 16, DoFastShrapJumpFall, &s_FastGoreDrip[0]},
};
// The plasma fountain's drops fall like the gore drops.
const StateRec s_PlasmaDrip[] = {
    {1562, 16, DoShrapJumpFall, &s_PlasmaDrip[1]}, {1563, 16, DoShrapJumpFall, &s_PlasmaDrip[2]},
    {1564, 16, DoShrapJumpFall, &s_PlasmaDrip[3]}, {1565, 16, DoShrapJumpFall, &s_PlasmaDrip[0]},
};
// clang-format on

// ---------------------------------------------------------------------------------------------------------------
// Other parts of the module

const StateRec s_TeleportEffect[] = {
    {3240, 6, nullptr, &s_TeleportEffect[1]},  {3241, 6, nullptr, &s_TeleportEffect[2]},
    {3242, 6, nullptr, &s_TeleportEffect[3]},  {3243, 6, nullptr, &s_TeleportEffect[4]},
    {3244, 6, nullptr, &s_TeleportEffect[5]},  {3245, 6, nullptr, &s_TeleportEffect[6]},
    {3246, 6, nullptr, &s_TeleportEffect[7]},  {3247, 6, nullptr, &s_TeleportEffect[8]},
    {3248, 6, nullptr, &s_TeleportEffect[9]},  {3249, 6, nullptr, &s_TeleportEffect[10]},
    {3250, 6, nullptr, &s_TeleportEffect[11]}, {3251, 6, nullptr, &s_TeleportEffect[12]},
    {3252, 6, nullptr, &s_TeleportEffect[13]}, {3253, 6, nullptr, &s_TeleportEffect[14]},
    {3254, 6, nullptr, &s_TeleportEffect[15]}, {3255, 6, nullptr, &s_TeleportEffect[16]},
    {3256, 6, nullptr, &s_TeleportEffect[17]}, {3257, 6, nullptr, &s_TeleportEffect[18]},
    {3257, 100, DoSuicide, &s_TeleportEffect[18]},
};

// ---------------------------------------------------------------------------------------------------------------
// Small effects the missiles leave

int DoPuff(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    sp->x += u->xchange, sp->y += u->ychange, sp->z += u->zchange;
    return 0;
}

int DoRailPuff(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    sp->xrepeat = (uint8_t)(sp->xrepeat + 4);
    sp->yrepeat = (uint8_t)(sp->yrepeat + 4);
    return 0;
}

// A splash on liquid under the sprite; nothing while predicting or where the floor is dry or a sky.
int SpawnSplash(int16_t spritenum)
{
    if (Prediction) return 0;
    spriterec *sp = &sprite[spritenum];
    const SectUserRec *su = SectUserOf(sp->sectnum);
    const sectorrec &sec = sector[sp->sectnum];
    if (su && (!(sec.extra & 0xC00) || (sec.floorstat & 1))) return 0;
    SoundAtSprite(196, spritenum, 0);
    DoActorZrange(spritenum);
    MissileWaterAdjust(spritenum);
    const int16_t w = SpawnSprite(STAT_MISSILE, 772, s_Splash, sp->sectnum, sp->x, sp->y, User[spritenum]->LoZ, sp->ang, 0);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    if (su && (sec.extra & 0xC00) == 0x400) wp->pal = User[w]->spal = 14;
    wp->xrepeat = 45, wp->yrepeat = 42;
    wp->shade = (int8_t)(sec.floorshade - 10);
    return 0;
}

int SpawnSplashXY(int32_t x, int32_t y, int32_t z, int16_t sectnum)
{
    if (Prediction || sectnum < 0 || sectnum >= numsectors) return 0;
    const SectUserRec *su = SectUserOf(sectnum);
    const sectorrec &sec = sector[sectnum];
    if (su && (!(sec.extra & 0xC00) || (sec.floorstat & 1))) return 0;
    const int16_t w = SpawnSprite(STAT_MISSILE, 772, s_Splash, sectnum, x, y, z, 0, 0);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    if (su && (sec.extra & 0xC00) == 0x400) wp->pal = User[w]->spal = 14;
    wp->xrepeat = 45, wp->yrepeat = 42;
    wp->shade = (int8_t)(sec.floorshade - 10);
    return 0;
}

int SetMineStuck(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    u->WaitTics = 360;
    u->Flags = (u->Flags & ~U_ACTIVE) | U_BOUNCING;
    sprite[spritenum].cstat |= 0x100;
    u->Counter = 0;
    change_sprite_stat(spritenum, STAT_STICKY);
    ChangeState(spritenum, s_MineStuck);
    return 0;
}

int SpawnExtraMicroMini(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    const int16_t w = SpawnSprite(STAT_MISSILE, 2018, s_Micro[0], sp->sectnum, sp->x, sp->y, sp->z, sp->ang, sp->xvel);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    SetOwner(sp->owner, w);
    wp->xrepeat = wp->yrepeat = sp->xrepeat;
    wp->shade = sp->shade, wp->clipdist = sp->clipdist, wp->cstat = sp->cstat;
    wu->RotNum = 5;
    NewStateGroup(w, &sg_MicroMini);
    wu->WeaponNum = u->WeaponNum, wu->Radius = u->Radius;
    wu->CeilingDist = u->CeilingDist, wu->FloorDist = u->FloorDist;
    const int32_t a = RandomRange(64);
    wp->ang = NORM_ANGLE(sp->ang - 32 + a);
    const int32_t r = RandomRange(4096);
    wp->zvel = (int16_t)(sp->zvel - 2048 + r);
    MissileVector(w);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// What a missile's hit means

bool WeaponMoveHit(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!u || u->ret == 0) return false;

    const int32_t idx = HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SKY:
        Retire(SpriteNum);
        return true;

    case HIT_SECTOR: {
        const int16_t hs = (int16_t)idx;
        if (hs >= numsectors) return true;
        const sectorrec &sec = sector[hs];
        if (sp->z > ((u->HiZ + u->LoZ) >> 1)) {
            if (u->LoSprite) {
                const int16_t lo = (int16_t)(u->LoSprite - sprite);
                if (u->LoSprite->lotag == 257) MissileHitMatch(SpriteNum, -1, lo);
                return true;
            }
            const SectUserRec *su = SectUserOf(hs);
            if (su && su->Depth > 0) {
                SpawnSplash(SpriteNum);
                return true;
            }
        } else if (u->HiSprite && u->HiSprite->lotag == 257 &&
                   MissileHitMatch(SpriteNum, -1, (int16_t)(u->HiSprite - sprite))) {
            return true;
        }
        if (sec.extra & 0x1000) {
            if (SECTOR_OBJECT *sop = DetectSectorObject(&sector[hs])) {
                if (sop->sp_child >= 0) DoDamage(sop->sp_child, SpriteNum);
                return true;
            }
        }
        if (!(sec.ceilingstat & 1) || sec.ceilingpicnum == 2356) return true;
        if (std::llabs((int64_t)sp->z - sec.ceilingz) >= SpriteHeight(sp)) return true;
        Retire(SpriteNum);
        return true;
    }

    case HIT_WALL: {
        const int16_t hw = (int16_t)idx;
        if (hw >= numwalls) return true;
        const wallrec &wal = wall[hw];
        if (wal.extra & 0x40) {
            if (SECTOR_OBJECT *sop = DetectSectorObjectByWall(&wall[hw])) {
                if (sop->max_damage == -999) return true;
                if (sop->sp_child >= 0) DoDamage(sop->sp_child, SpriteNum);
                return true;
            }
        }
        if (wal.lotag == 307) {
            HitBreakWall(hw, sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            return true;
        }
        // A switch sprite on the wall takes the hit that the wall took.
        int16_t hsect, hwall, hspr;
        int32_t hx, hy, hz;
        FAFhitscan(sp->x, sp->y, sp->z, sp->sectnum, Cos(sp->ang), Sin(sp->ang), sp->zvel, &hsect, &hwall, &hspr, &hx,
                   &hy, &hz, 0x41000040u);
        if (hsect < 0) return false;
        if (hspr < 0) return true;
        const spriterec *hp = &sprite[hspr];
        if (hp->lotag == 257 && MissileHitMatch(SpriteNum, -1, hspr)) return true;
        if (!(hp->cstat & 0x10)) return true;
        if (hp->lotag == 0 && hp->hitag == 0) return true;
        ShootableSwitch(hspr);
        return true;
    }

    case HIT_SPRITE: {
        const int16_t hs = (int16_t)idx;
        if (!SpriteLive(hs)) return true;
        spriterec *hp = &sprite[hs];
        if (hp->extra & 0x2000) {
            HitBreakSprite(hs, u->ID);
            return true;
        }
        const bool target = (hp->extra & 0x800) ? hs != sp->owner : hp->statnum == STAT_STICKY;
        if (target) {
            if (u->ID == 2049) {
                const UserRec *hu = LiveUser(hs);
                const int16_t hid = hu ? hu->ID : -1;
                if (hid == 2540) {
                    SoundAtSprite(416, SpriteNum, 0);
                    SoundAtSprite(3, SpriteNum, 0);
                    if (User[hs]->WaitTics < 1) {
                        User[hs]->WaitTics = 240;
                        ChangeState(hs, s_TrashCanPain);
                    }
                } else if (hid == 4768 || hid == 4792 || hid == 4816 || hid == 4840 || hid == 623 || hid == 5426) {
                    SoundAtSprite(3, SpriteNum, 0);
                }
            }
            DoDamage(hs, SpriteNum);
            return true;
        }
        if (hp->lotag == 257 && MissileHitMatch(SpriteNum, -1, hs)) return true;
        if (!(hp->cstat & 0x10)) return true;
        if (hp->lotag == 0 && hp->hitag == 0) return true;
        ShootableSwitch(hs);
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Crossing water surfaces between the two layers of a pool

// The first marker on the list whose sector carries the bit and the pair's match number; -1 when there is none.
static int16_t WaterMarker(int16_t stat, int16_t bit, int32_t match)
{
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
        const int16_t s = sprite[i].sectnum;
        if (s < 0 || s >= numsectors || !(sector[s].extra & bit)) continue;
        const SectUserRec *su = SectUser[s];
        if (su && su->Number == match) return i;
    }
    return -1;
}

// Carries a point between the layers. False, with nothing changed, when the sector is in no pair, a marker of
// the pair is missing or no sector holds the new point.
static bool LayerWarp(bool tosurface, int16_t *sect, int32_t *x, int32_t *y, int32_t *z, int32_t ceildist,
                      bool needlotag)
{
    if (*sect < 0 || *sect >= numsectors) return false;
    const SectUserRec *su = SectUser[*sect];
    const int32_t match = su ? su->Number : 0;
    if (match == 0) return false;
    const int16_t surf = WaterMarker(STAT_UNDERWATER, 0x80, match);
    const int16_t under = WaterMarker(STAT_UNDERWATER2, 0x100, match);
    if (surf < 0 || under < 0) return false;
    if (needlotag && sprite[under].lotag == 0) return false;
    const spriterec &from = sprite[tosurface ? under : surf], &to = sprite[tosurface ? surf : under];
    const int32_t nx = to.x + (*x - from.x), ny = to.y + (*y - from.y);
    int16_t over = sprite[surf].sectnum, low = sprite[under].sectnum;
    const int32_t n = GetOverlapSector(nx, ny, &over, &low);
    if (n == 0) return false;
    if (tosurface) {
        *sect = over;
        *z = sector[sprite[surf].sectnum].floorz - 512;
    } else {
        *sect = n == 2 ? low : over;
        *z = sector[sprite[under].sectnum].ceilingz + 256 + ceildist;
    }
    *x = nx, *y = ny;
    return true;
}

bool WarpToSurface(int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z)
{
    return LayerWarp(true, sectnum, x, y, z, 0, false);
}

bool WarpToUnderwater(int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z)
{
    return LayerWarp(false, sectnum, x, y, z, 0, false);
}

static bool SpriteLayerWarp(spriterec *sp, bool tosurface)
{
    const int16_t s = (int16_t)(sp - sprite);
    UserRec *u = LiveUser(s);
    int16_t sect = sp->sectnum;
    int32_t x = sp->x, y = sp->y, z = sp->z;
    if (!LayerWarp(tosurface, &sect, &x, &y, &z, (!tosurface && u) ? u->CeilingDist : 0, tosurface)) return false;
    sp->x = x, sp->y = y, sp->z = z;
    if (sect != sp->sectnum) changespritesect(s, sect);
    if (u) {
        if (tosurface) {
            DoActorZrange(s);
            MissileWaterAdjust(s);
        }
        u->OldX = sp->x, u->OldY = sp->y, u->OldZ = sp->z;
    }
    return true;
}

bool SpriteWarpToSurface(spriterec *sp) { return SpriteLayerWarp(sp, true); }
bool SpriteWarpToUnderwater(spriterec *sp) { return SpriteLayerWarp(sp, false); }

bool MissileHitDiveArea(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!u || sp->sectnum < 0 || sp->sectnum >= numsectors) return false;
    const sectorrec &own = sector[sp->sectnum];
    if (own.floorpicnum == 2356 || own.ceilingpicnum == 2356) {
        if (own.extra & 0x300) u->Flags |= U_UNDERWATER;
        else u->Flags &= ~U_UNDERWATER;
    }
    if (HitClass(u->ret) != HIT_SECTOR) return false;
    const int16_t hs = (int16_t)HitIndex(u->ret);
    if (sector[sp->sectnum].extra & 0x80) {
        if (hs < numsectors && sp->z >= ((u->HiZ + u->LoZ) >> 1) && sp->z >= sector[hs].floorz - 5120) {
            u->Flags |= U_UNDERWATER;
            SpawnSplash(SpriteNum);
            SpriteWarpToUnderwater(sp);
            u->ret = 0;
            SoundAtSprite(52, SpriteNum, 0);
            return true;
        }
        return false;
    }
    if ((sector[sp->sectnum].extra & 0x300) && sp->z <= ((u->HiZ + u->LoZ) >> 1)) {
        u->Flags &= ~U_UNDERWATER;
        if (SpriteWarpToSurface(sp)) {
            SpawnSplash(SpriteNum);
            u->ret = 0;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Homing

// The seeker's target in the window: the best pick, or for an owner-friendly seeker the first candidate that is
// neither its owner nor owned by it.
static int16_t SeekerPick(int16_t s, int32_t window)
{
    spriterec *sp = &sprite[s];
    int16_t t = DoPickTarget(sp, (uint32_t)window, 0);
    if (User[s]->Flags2 & U2_NO_TARGET) {
        t = -1;
        for (uint32_t i = 0; i < TargetSortCount; i++) {
            const int16_t c = TargetSort[i].TargetSprite;
            if (c < 0 || c == sp->owner || sprite[c].owner == sp->owner) continue;
            t = c;
            break;
        }
    }
    return t;
}

static void SeekWarmUp(int16_t s, int16_t delay, const int32_t *windows, int nwindows)
{
    UserRec *u = User[s];
    if (u->WaitTics <= delay) u->WaitTics = (int16_t)(u->WaitTics + 6);
    if (u->Goal >= 0 || u->WaitTics <= delay) return;
    for (int i = 0; i < nwindows; i++) {
        const int16_t g = SeekerPick(s, windows[i]);
        if (g >= 0) {
            u->Goal = g;
            MarkTarget(g);
            return;
        }
    }
}

static int32_t AimPoint(const spriterec *gp) { return SpriteTop(gp) + (SpriteHeight(gp) >> 2); }

int MissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    const int32_t window = aware_range;
    SeekWarmUp(SpriteNum, delay_tics, &window, 1);
    if (u->Goal < 0) return 0;
    const spriterec *gp = &sprite[u->Goal];
    const int16_t a = (int16_t)(getangle(gp->x - sp->x, gp->y - sp->y) & 2047);
    int32_t d = GetDeltaAngle((int16_t)(sp->ang & 2047), a);
    d = std::clamp(d, -32, 32);
    sp->ang = (int16_t)(sp->ang - d); // left unwrapped: every use masks it
    int32_t zv = (int16_t)((AimPoint(gp) - sp->z) >> 1);
    zv = std::clamp(zv, -4096, 4096);
    sp->zvel = (int16_t)zv;
    u->xchange = MoveX(sp->xvel, sp->ang);
    u->ychange = MoveY(sp->xvel, sp->ang);
    u->zchange = zv;
    return 0;
}

// The seeker's turn toward the goal as MissileSeek does, with the z speed scaled to the distance left as the
// vector seeker does.
int ComboMissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    const int32_t window = aware_range;
    SeekWarmUp(SpriteNum, delay_tics, &window, 1);
    if (u->Goal < 0) return 0;
    const spriterec *gp = &sprite[u->Goal];
    const int16_t a = (int16_t)(getangle(gp->x - sp->x, gp->y - sp->y) & 2047);
    int32_t d = GetDeltaAngle((int16_t)(sp->ang & 2047), a);
    d = std::clamp(d, -32, 32);
    sp->ang = (int16_t)(sp->ang - d);
    const int32_t dist = ksqrt64((int64_t)(gp->x - sp->x) * (gp->x - sp->x) + (int64_t)(gp->y - sp->y) * (gp->y - sp->y));
    if (dist != 0) {
        const int64_t zv = (int64_t)sp->xvel * (AimPoint(gp) - sp->z) / dist;
        sp->zvel = (int16_t)std::clamp<int64_t>(zv, -32768, 32767);
    }
    u->xchange = MoveX(sp->xvel, sp->ang);
    u->ychange = MoveY(sp->xvel, sp->ang);
    u->zchange = sp->zvel;
    return 0;
}

// Blends the motion toward the goal; with ground true only the horizontal motion turns (a crawling seeker).
static void VectorSeek(int16_t s, int16_t delay, int16_t divisor, int16_t win1, int16_t win2, bool ground)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int32_t windows[2] = {win1, win2};
    SeekWarmUp(s, delay, windows, 2);
    if (u->Goal < 0 || divisor == 0) return;
    const spriterec *gp = &sprite[u->Goal];
    const int32_t aim = AimPoint(gp);
    const int64_t dx = (int64_t)gp->x - sp->x, dy = (int64_t)gp->y - sp->y, dz = (int64_t)sp->z - aim;
    const int32_t dist = ksqrt64(dx * dx + dy * dy + ((dz * dz) >> 8));
    if (dist == 0) return;
    const int64_t speed = sp->xvel;
    const int64_t wx = dx * speed / dist, wy = dy * speed / dist, wz = speed * (aim - (int64_t)sp->z) / dist;
    u->xchange = (int32_t)(((int64_t)u->xchange * (divisor - 1) + wx) / divisor);
    u->ychange = (int32_t)(((int64_t)u->ychange * (divisor - 1) + wy) / divisor);
    if (!ground) u->zchange = (int32_t)(((int64_t)u->zchange * (divisor - 1) + wz) / divisor);
    sp->ang = (int16_t)getangle(u->xchange, u->ychange);
}

int VectorMissileSeek(int16_t SpriteNum, int16_t delay_tics, int16_t turn_speed, int16_t aware_range1,
                      int16_t aware_range2)
{
    VectorSeek(SpriteNum, delay_tics, turn_speed, aware_range1, aware_range2, false);
    return 0;
}

int VectorWormSeek(int16_t SpriteNum, int16_t delay_tics, int16_t aware_range1, int16_t aware_range2)
{
    VectorSeek(SpriteNum, delay_tics, 16, aware_range1, aware_range2, true);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Bouncing

void WallBounce(int16_t SpriteNum, int16_t ang)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    u->BounceCount++;
    const int64_t k = ((int64_t)Cos(ang) * Sin(ang)) >> 13;
    const int64_t l = sintable[(2 * ang + 512) & 2047];
    const int64_t dx = -(int64_t)u->xchange, dy = -(int64_t)u->ychange;
    u->xchange = (int32_t)((dy * k + dx * l) >> 14);
    u->ychange = (int32_t)((dx * k - dy * l) >> 14);
    const int16_t old = sp->ang;
    sp->ang = (int16_t)getangle(u->xchange, u->ychange);
    if (sp->ang == old) {
        u->xchange = -u->xchange, u->ychange = -u->ychange;
        sp->ang = (int16_t)getangle(u->xchange, u->ychange);
    }
}

bool SlopeBounce(int16_t SpriteNum, bool *steep)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    *steep = false;
    const int16_t hs = (int16_t)HitIndex(u->ret);
    if (HitClass(u->ret) != HIT_SECTOR || hs >= numsectors) return false;
    const sectorrec &sec = sector[hs];
    int32_t c, f;
    getzsofslope(hs, sp->x, sp->y, &c, &f);
    int32_t slope;
    if (sp->z < (int32_t)(((int64_t)c + f) / 2)) {
        if (!(sec.ceilingstat & 2)) return false;
        slope = sec.ceilingheinum;
    } else {
        if (!(sec.floorstat & 2)) return false;
        slope = sec.floorheinum;
    }
    if (slope == 0) return false;
    *steep = std::abs(slope) > 4096;
    const wallrec &w0 = wall[sec.wallptr];
    const int32_t a = getangle(wall[w0.point2].x - w0.x, wall[w0.point2].y - w0.y);
    const int64_t xs = ((int64_t)slope * Sin(a)) >> 14, ys = ((int64_t)slope * Sin(a + 1536)) >> 14;
    const int64_t dot = (int64_t)u->xchange * xs + (int64_t)u->ychange * ys + (int64_t)u->zchange * 256;
    const int64_t n = xs * xs + ys * ys + 16777216;
    if ((std::llabs(dot) >> 14) < n) {
        const int64_t k = dot * 131072 / n;
        u->xchange = (int32_t)(u->xchange - ((k * xs) >> 16));
        u->ychange = (int32_t)(u->ychange - ((k * ys) >> 16));
        u->zchange = (int32_t)(u->zchange - k);
        sp->ang = (int16_t)getangle(u->xchange, u->ychange);
    }
    return true;
}

static bool InFloorHalf(int16_t s) { return sprite[s].z > ((User[s]->HiZ + User[s]->LoZ) >> 1); }

static int16_t WallAngle(int16_t w)
{
    return (int16_t)getangle(wall[wall[w].point2].x - wall[w].x, wall[wall[w].point2].y - wall[w].y);
}

int DoItemFly(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) {
        ScaleSpriteVector(SpriteNum, 50000);
        u->Counter = (int16_t)(u->Counter + 40);
    } else {
        u->Counter = (int16_t)(u->Counter + 120);
    }
    u->zchange += u->Counter;
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist, 0x41000040u, 12);
    MissileHitDiveArea(SpriteNum);
    const int32_t idx = HitIndex(u->ret);
    switch (u->ret ? HitClass(u->ret) : 0) {
    case 0: return 1;
    case HIT_WALL:
        WallBounce(SpriteNum, NORM_ANGLE(WallAngle((int16_t)idx) + 512));
        ScaleSpriteVector(SpriteNum, 32000);
        return 1;
    case HIT_SPRITE:
        if (sprite[idx].cstat & 0x10) {
            WallBounce(SpriteNum, NORM_ANGLE(sprite[idx].ang));
            ScaleSpriteVector(SpriteNum, 32000);
        } else {
            u->xchange = -u->xchange, u->ychange = -u->ychange;
        }
        return 1;
    case HIT_SECTOR:
        if (InFloorHalf(SpriteNum)) {
            sp->z = u->LoZ;
            u->Counter = 0;
            sp->xvel = 0;
            u->xchange = u->ychange = u->zchange = 0;
            return 0;
        }
        u->zchange = -u->zchange;
        ScaleSpriteVector(SpriteNum, 22000);
        return 1;
    }
    return 1;
}

// A piece that lands for good: blood drops splash, the rest are put away.
static int ShrapFinish(int16_t s)
{
    if (User[s]->ID == 1562) ChangeState(s, s_GoreFloorSplash);
    else ShrapKillSprite(s);
    return 1;
}

int DoShrapVelocity(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    const bool wet = (u->Flags & U_UNDERWATER) || (sp->sectnum >= 0 && (sector[sp->sectnum].extra & 0x300));
    if (wet) {
        ScaleSpriteVector(SpriteNum, 20000);
        u->Counter = (int16_t)(u->Counter + 32);
    } else {
        u->Counter = (int16_t)(u->Counter + 240);
    }
    u->zchange += u->Counter;
    u->ret = move_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist, 0x41000040u, 12);
    MissileHitDiveArea(SpriteNum);

    const int32_t idx = HitIndex(u->ret);
    switch (u->ret ? HitClass(u->ret) : 0) {
    case HIT_SECTOR: {
        bool steep;
        const bool floor = InFloorHalf(SpriteNum);
        if (!SlopeBounce(SpriteNum, &steep)) {
            if (!floor) {
                u->zchange = -u->zchange;
                ScaleSpriteVector(SpriteNum, 22000);
                break;
            }
            sp->z = u->LoZ;
            const SectUserRec *su = SectUserOf(sp->sectnum);
            if ((u->Flags & U_UNDERWATER) || (u->LoSector && su && su->Depth)) u->Flags |= U_BOUNCING;
            if (u->Flags & U_BOUNCING) return ShrapFinish(SpriteNum);
            u->zchange = -u->zchange;
            u->Flags |= U_BOUNCING;
            u->ret = 0, u->Counter = 0;
            ScaleSpriteVector(SpriteNum, 18000);
            if (u->ID == 2152) SoundAtSprite(10, SpriteNum, 0);
            else if (u->ID == 2180) SoundAtSprite(291, SpriteNum, 0);
        } else if (steep) {
            ScaleSpriteVector(SpriteNum, 28000);
            u->ret = 0, u->Counter = 0;
        } else if (!floor) {
            ScaleSpriteVector(SpriteNum, 22000);
        } else {
            if (u->Flags & U_BOUNCING) return ShrapFinish(SpriteNum);
            u->Flags |= U_BOUNCING;
            ScaleSpriteVector(SpriteNum, 18000);
            u->ret = 0, u->Counter = 0;
        }
        break;
    }
    case HIT_SKY: KillSprite(SpriteNum); return 1;
    case HIT_WALL:
        WallBounce(SpriteNum, NORM_ANGLE(WallAngle((int16_t)idx) + 512));
        ScaleSpriteVector(SpriteNum, 32000);
        break;
    case HIT_SPRITE:
        WallBounce(SpriteNum, NORM_ANGLE(sprite[idx].ang));
        ScaleSpriteVector(SpriteNum, 32000);
        break;
    }
    if (u->BounceCount >= 11) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoShrapJumpFall(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    if (!u) return 0;
    if (!(u->Flags & (U_JUMPING | U_FALLING)) && (u->Flags & U_BOUNCING)) return ShrapFinish(SpriteNum);
    return DoShrapVelocity(SpriteNum);
}

bool WallSpriteInsideSprite(spriterec *wsp, spriterec *sp)
{
    int32_t o = (int8_t)((picanm[wsp->picnum] >> 8) & 0xFF) + wsp->xoffset;
    if (wsp->cstat & 0x4) o = -o;
    const int32_t w = tilesizx[wsp->picnum];
    const int64_t dx = (int64_t)Sin(wsp->ang) * wsp->xrepeat, dy = (int64_t)Sin(wsp->ang + 1536) * wsp->xrepeat;
    const int32_t x1 = wsp->x - (int32_t)((dx * (o + w / 2)) >> 16), y1 = wsp->y - (int32_t)((dy * (o + w / 2)) >> 16);
    const int32_t x2 = x1 + (int32_t)((dx * w) >> 16), y2 = y1 + (int32_t)((dy * w) >> 16);
    return clipinsideboxline(sp->x, sp->y, x1, y1, x2, y2, (int32_t)sp->clipdist << 2) != 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Set-position runs and the sideways offset of a new missile

// One call of the missile's own animator over a given distance, with killing held off; true when it hit.
static bool SetPosRun(int16_t s, ANIMATOR animator, int32_t dist, int32_t zchange)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int32_t ox = u->xchange, oy = u->ychange, oz = u->zchange;
    const int16_t oxvel = sp->xvel, ozvel = sp->zvel;
    sp->xvel = (int16_t)dist;
    u->xchange = MoveX(dist, sp->ang);
    u->ychange = MoveY(dist, sp->ang);
    u->zchange = zchange;
    u->Flags |= U_NO_KILL;
    const int r = animator(s);
    u->Flags &= ~U_NO_KILL;
    u->xchange = ox, u->ychange = oy, u->zchange = oz;
    sp->xvel = oxvel, sp->zvel = ozvel;
    SaveOldPos(s);
    return r != 0;
}

bool MissileSetPos(int16_t Weapon, ANIMATOR DoWeapon, int32_t dist)
{
    return SetPosRun(Weapon, DoWeapon, dist, sprite[Weapon].zvel);
}

bool TestMissileSetPos(int16_t Weapon, ANIMATOR DoWeapon, int32_t dist, int32_t zvel)
{
    return SetPosRun(Weapon, DoWeapon, dist, zvel);
}

int HelpMissileLateral(int16_t Weapon, int32_t dist)
{
    spriterec *sp = &sprite[Weapon];
    UserRec *u = User[Weapon];
    const int16_t oxvel = sp->xvel;
    const uint8_t oclip = sp->clipdist;
    sp->xvel = (int16_t)dist;
    sp->clipdist = 8;
    u->ret = move_missile(Weapon, MoveX(dist, sp->ang), MoveY(dist, sp->ang), 0, 4096, 4096, 0, 1);
    sp->xvel = oxvel;
    sp->clipdist = oclip;
    SaveOldPos(Weapon);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Auto aim

// A player who turned auto aim off never aims; actors and guns always do.
static bool AimAllowed(const spriterec *sp)
{
    const UserRec *u = LiveUser((int16_t)(sp - sprite));
    return !(u && u->PlayerP && !(u->PlayerP->Flags & P_AUTO_AIM));
}

// The z velocity toward the target's body from the missile, by how far above or below its top it flies.
static int16_t WeaponAutoAimPick(spriterec *sp, int16_t Missile, int16_t ang, int mode, int32_t *zvel)
{
    if (!AimAllowed(sp)) return -1;
    const int16_t hp = DoPickTarget(sp, (uint32_t)ang, mode);
    if (hp < 0) return -1;
    spriterec *wp = &sprite[Missile];
    const spriterec *tp = &sprite[hp];
    MarkTarget(hp);
    User[Missile]->Goal = hp;
    wp->ang = NORM_ANGLE(getangle(tp->x - wp->x, tp->y - wp->y));
    const int32_t dist = FindDistance2D(tp->x - wp->x, tp->y - wp->y);
    if (dist == 0) return hp;
    const int32_t h = SpriteHeight(tp), top = SpriteTop(tp);
    const int32_t d = wp->z - top;
    const int32_t aim = d < -12800 ? top + (h >> 1) : d > 12800 ? top + (h >> 3) : top + (h >> 2);
    *zvel = (int32_t)((int64_t)wp->xvel * (aim - wp->z) / dist);
    return hp;
}

int16_t WeaponAutoAim(spriterec *sp, int16_t Missile, int16_t ang, int mode)
{
    int32_t zv = sprite[Missile].zvel;
    const int16_t hp = WeaponAutoAimPick(sp, Missile, ang, mode, &zv);
    if (hp >= 0) sprite[Missile].zvel = (int16_t)zv;
    return hp;
}

int16_t WeaponAutoAimZvel(spriterec *sp, int16_t Missile, int32_t *zvel, int16_t ang, int mode)
{
    return WeaponAutoAimPick(sp, Missile, ang, mode, zvel);
}

// The z component of a ray along ang from (x, y, z) that meets the aim point above (tx, ty).
static void HitscanSlope(int32_t x, int32_t y, int32_t tx, int32_t ty, int16_t ang, int32_t aim, int32_t z, int32_t *out)
{
    if (tx == x) {
        *out = ty == y ? 0 : (int32_t)((int64_t)Sin(ang) * (aim - z) / (ty - y));
    } else {
        *out = (int32_t)((int64_t)Cos(ang) * (aim - z) / (tx - x));
    }
}

int16_t WeaponAutoAimHitscan(spriterec *sp, int32_t *z, int16_t *ang, int mode)
{
    if (!AimAllowed(sp)) return -1;
    const int16_t hp = DoPickTarget(sp, (uint32_t)*ang, mode);
    if (hp < 0) return -1;
    const spriterec *tp = &sprite[hp];
    MarkTarget(hp);
    *ang = NORM_ANGLE(getangle(tp->x - sp->x, tp->y - sp->y));
    const int64_t dx = (int64_t)tp->x - sp->x, dy = (int64_t)tp->y - sp->y;
    if (ksqrt64(dx * dx + dy * dy) == 0) return hp;
    HitscanSlope(sp->x, sp->y, tp->x, tp->y, *ang, AimPoint(tp), *z, z);
    return hp;
}

int16_t AimHitscanToTarget(spriterec *sp, int32_t *z, int16_t *ang, int32_t z_ratio)
{
    const UserRec *u = LiveUser((int16_t)(sp - sprite));
    if (!u || !u->Target) return -1;
    const int16_t hp = (int16_t)(u->Target - sprite);
    const spriterec *tp = u->Target;
    MarkTarget(hp);
    *ang = NORM_ANGLE(getangle(tp->x - sp->x, tp->y - sp->y));
    const int64_t dx = (int64_t)tp->x - sp->x, dy = (int64_t)tp->y - sp->y;
    const int32_t dist = ksqrt64(dx * dx + dy * dy);
    if (dist == 0) return hp;
    HitscanSlope(sp->x, sp->y, tp->x, tp->y, *ang, AimPoint(tp), *z, z);
    if (std::abs(*z / dist) > z_ratio) return -1;
    return hp;
}

int WeaponHitscanShootFeet(spriterec *sp, spriterec *hp, int32_t *zvect)
{
    const int16_t ang = NORM_ANGLE(getangle(hp->x - sp->x, hp->y - sp->y));
    const int64_t dx = (int64_t)hp->x - sp->x, dy = (int64_t)hp->y - sp->y;
    if (ksqrt64(dx * dx + dy * dy) == 0) return 0;
    int32_t aim = hp->z + 5120;
    if (hp->cstat & 0x80) aim += (SpriteHeight(hp) >> 1) - ((int8_t)((picanm[hp->picnum] >> 16) & 0xFF) * 256);
    HitscanSlope(sp->x, sp->y, hp->x, hp->y, ang, aim, sp->z, zvect);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Player weapon launchers

static bool PlayerReady(const PlayerRec *pp) { return pp->PlayerSprite >= 0 && LiveUser(pp->PlayerSprite) && pp->SpriteP; }

static bool LaunchUnderwater(const PlayerRec *pp, int16_t sect)
{
    return (pp->Flags & P_DIVING) || (sect >= 0 && sect < numsectors && (sector[sect].extra & 0x300));
}

// The new shot at the player's eye plus dz, with the player's angle; -1 when no sprite is free.
static int16_t PlayerShot(PlayerRec *pp, int16_t id, const StateRec *state, int16_t stat, int32_t dz, bool bob, int32_t speed)
{
    const int32_t z = pp->PosZ + dz + (bob ? pp->ViewBobZ : 0);
    const int16_t w = SpawnSprite(stat, id, state, pp->Sector, pp->PosX, pp->PosY, z, pp->Ang, speed);
    if (w < 0) return -1;
    SetOwner(pp->PlayerSprite, w);
    User[w]->WeaponNum = User[pp->PlayerSprite]->WeaponNum;
    return w;
}

static void Looks(int16_t w, int repeat, int shade, int clip)
{
    spriterec *wp = &sprite[w];
    wp->xrepeat = wp->yrepeat = (uint8_t)repeat;
    wp->shade = (int8_t)shade;
    wp->clipdist = (uint8_t)clip;
}

static void Lateral(int16_t shot, int32_t dist)
{
    if (dist == 0) return;
    spriterec *sp = &sprite[shot];
    sp->ang = NORM_ANGLE(sp->ang + 512);
    HelpMissileLateral(shot, dist);
    sp->ang = NORM_ANGLE(sp->ang - 512);
}

static int32_t PitchZvel(const PlayerRec *pp, int32_t factor) { return (100 - pp->Horiz) * factor; }

// The rocket family: rocket, bunny rocket and nuke share everything but their look and their warhead.
enum RocketKind { ROCKET_PLAIN, ROCKET_BUNNY, ROCKET_NUKE };

static int LaunchRocket(PlayerRec *pp, RocketKind kind)
{
    UserRec *pu = User[pp->PlayerSprite];
    if (kind == ROCKET_NUKE) {
        DoPlayerBeginRecoil(pp, 84);
        SoundAtPlayer(11, pp, 12);
        pp->WpnRocketNuke = 0;
    } else {
        DoPlayerBeginRecoil(pp, 7);
        PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
        SoundAtPlayer(kind == ROCKET_BUNNY ? 424 : 11, pp, 12);
    }
    if (kind != ROCKET_BUNNY) pu->PauseTics = 128;

    const int16_t w = kind == ROCKET_BUNNY ? PlayerShot(pp, 2014, s_BunnyRocket[0], STAT_MISSILE, 2048, true, 1350)
                                           : PlayerShot(pp, 2018, s_Rocket[0], STAT_MISSILE, 2048, true,
                                                        kind == ROCKET_NUKE ? 700 : 1350);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, kind == ROCKET_NUKE ? 128 : kind == ROCKET_BUNNY ? 64 : 90, -15, 16);
    wu->RotNum = 5;
    NewStateGroup(w, kind == ROCKET_BUNNY ? &sg_BunnyRocket : &sg_Rocket);
    wu->Radius = kind == ROCKET_NUKE ? 30000 : 2000;
    wu->CeilingDist = wu->FloorDist = 768;
    wp->cstat |= 0x181;
    if (kind == ROCKET_BUNNY) wu->Flags |= U_MIRROR_ALT;
    if (kind == ROCKET_PLAIN) wp->pal = wu->spal = 17;
    if (kind == ROCKET_NUKE) wp->pal = wu->spal = 19;
    if (kind != ROCKET_NUKE && pp->WpnRocketType == 1 && pp->WpnRocketHeat) {
        pp->WpnRocketHeat--;
        wu->Flags |= U_SEEKING;
        if (kind == ROCKET_PLAIN) wp->pal = wu->spal = 20;
    }

    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 0;
    Lateral(w, 900);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    wu->Counter = 1;
    int32_t zvel = PitchZvel(pp, kind == ROCKET_NUKE ? 92 : 163);
    if (TestMissileSetPos(w, DoRocket, 1200, zvel)) {
        pp->SpriteP->clipdist = oclip;
        KillSprite(w);
        return 0;
    }
    wu->Counter = 0;
    pp->SpriteP->clipdist = oclip;
    if (kind == ROCKET_BUNNY) wp->pal = wu->spal = 17;
    if (kind == ROCKET_NUKE) PlayerDamageSlide(pp, -40, NORM_ANGLE(pp->Ang + 1024));
    wp->zvel = (int16_t)(zvel >> 1);
    if (WeaponAutoAim(pp->SpriteP, w, 32, 0) == -1) wp->ang = NORM_ANGLE(wp->ang - 5);
    else zvel = wp->zvel;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zvel;
    return 0;
}

int InitRocket(PlayerRec *pp) { return PlayerReady(pp) ? LaunchRocket(pp, ROCKET_PLAIN) : 0; }
int InitBunnyRocket(PlayerRec *pp) { return PlayerReady(pp) ? LaunchRocket(pp, ROCKET_BUNNY) : 0; }
int InitNuke(PlayerRec *pp)
{
    if (!PlayerReady(pp) || pp->WpnRocketNuke == 0) return 0;
    return LaunchRocket(pp, ROCKET_NUKE);
}

int InitRail(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    DoPlayerBeginRecoil(pp, 7);
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    SoundAtPlayer(269, pp, 12);
    pu->PauseTics = 128;
    const int16_t w = PlayerShot(pp, 2017, s_Rail[0], STAT_MISSILE, 2816, true, 1200);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 52, -15, 8);
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Rail);
    wu->Radius = 3500;
    wu->CeilingDist = wu->FloorDist = 256;
    wp->cstat |= 0x8181;
    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 0;
    Lateral(w, 700);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    int32_t zvel = PitchZvel(pp, 145);
    if (TestMissileSetPos(w, DoRailStart, 1200, zvel)) {
        pp->SpriteP->clipdist = oclip;
        KillSprite(w);
        return 0;
    }
    pp->SpriteP->clipdist = oclip;
    wp->zvel = (int16_t)(zvel >> 1);
    if (WeaponAutoAim(pp->SpriteP, w, 32, 0) == -1) wp->ang = NORM_ANGLE(wp->ang - 4);
    else zvel = wp->zvel;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zvel;
    return 0;
}

int InitStar(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    static const int16_t fan[2] = {-12, 12};
    PlayerUpdateAmmo(pp, pu->WeaponNum, -3);
    SoundAtPlayer(2, pp, 12);
    const int32_t nx = pp->PosX, ny = pp->PosY, nz = pp->PosZ + pp->ViewBobZ + 2048;
    const int16_t w = PlayerShot(pp, 2049, s_Star, STAT_MISSILE, 2048, true, 1800);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 26, -25, 8);
    wu->Radius = 100;
    wu->CeilingDist = wu->FloorDist = 256;
    wp->cstat |= 0x80;
    const int32_t zvel = PitchZvel(pp, 228);
    wp->zvel = (int16_t)(zvel >> 1);
    if (MissileSetPos(w, DoStar, 1000)) {
        KillSprite(w);
        return 0;
    }
    if (WeaponAutoAim(pp->SpriteP, w, 32, 0) != -1) wu->zchange = wp->zvel;
    else wu->zchange = zvel;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    SaveOldPos(w);

    for (int16_t off : fan) {
        const int16_t n = SpawnSprite(STAT_MISSILE, 2049, s_Star, pp->Sector, nx, ny, nz, NORM_ANGLE(wp->ang + off), wp->xvel);
        if (n < 0) break;
        spriterec *np = &sprite[n];
        UserRec *nu = User[n];
        SetOwner(wp->owner, n);
        // The fan's stars look like the first one.
        np->xrepeat = wp->xrepeat, np->yrepeat = wp->yrepeat;
        np->cstat = wp->cstat;
        np->shade = wp->shade, np->extra = wp->extra, np->clipdist = wp->clipdist;
        nu->WeaponNum = wu->WeaponNum, nu->Radius = wu->Radius;
        nu->CeilingDist = wu->CeilingDist, nu->FloorDist = wu->FloorDist;
        nu->Flags2 = wu->Flags2;
        if (LaunchUnderwater(pp, np->sectnum)) nu->Flags |= U_UNDERWATER;
        np->zvel = (int16_t)(zvel >> 1);
        if (MissileSetPos(n, DoStar, 1000)) {
            KillSprite(n);
            break;
        }
        nu->xchange = MoveX(np->xvel, np->ang);
        nu->ychange = MoveY(np->xvel, np->ang);
        nu->zchange = wu->zchange;
        SaveOldPos(n);
    }
    return 0;
}

int InitHeartAttack(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    PlayerUpdateAmmo(pp, WPN_HEART, -1);
    const int16_t w = PlayerShot(pp, 2106, s_BloodWorm, STAT_MISSILE_SKIP4, 3072, false, 1600);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 52, -10, 0);
    wp->hitag = 9999;
    wu->CeilingDist = wu->FloorDist = 256;
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x8000);
    wu->Flags2 |= U2_NO_TARGET;
    wp->zvel = (int16_t)PitchZvel(pp, 128);
    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 1;
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    MissileSetPos(w, DoBloodWorm, 1100);
    pp->SpriteP->clipdist = oclip;
    wu->Counter = wu->Counter2 = wu->Counter3 = 0;
    wu->WaitTics = 0;
    MissileVector(w);
    return 0;
}

int InitSpellRing(PlayerRec *pp)
{
    if (!PlayerReady(pp) || pp->WpnAmmo[WPN_HOTHEAD] < 10) return 0;
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -10);
    SoundAtPlayer(32, pp, 0);
    int16_t ang = NORM_ANGLE(pp->Ang - 1024);
    for (int i = 0; i < 16; i++, ang = NORM_ANGLE(ang + 128)) {
        const int16_t w = SpawnSprite(STAT_MISSILE_SKIP4, 2010, s_Ring, pp->Sector, pp->PosX, pp->PosY, pp->PosZ, ang, 0);
        if (w < 0) continue;
        spriterec *wp = &sprite[w];
        UserRec *wu = User[w];
        SetOwner(pp->PlayerSprite, w);
        wu->WeaponNum = User[pp->PlayerSprite]->WeaponNum;
        wp->hitag = 9999;
        wp->xvel = 500;
        wp->zvel = 0;
        Looks(w, 32, -40, 0);
        wu->Dist = 800;
        wu->Counter2 = 0;
        wu->CeilingDist = wu->FloorDist = 2560;
        wp->x += MoveX(800, ang);
        wp->y += MoveY(800, ang);
        wp->z = pp->PosZ + 5120 + (int32_t)(((int64_t)800 * (100 - pp->Horiz) * 128) >> 9);
        wp->ang = NORM_ANGLE(wp->ang + 512);
        SaveOldPos(w);
        if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    }
    return 0;
}

// The player's napalm: three balls, right, centre and left.
struct MISSILE_PLACEMENT {
    int32_t dist_over, dist_out;
    int16_t ang;
};
static const MISSILE_PLACEMENT mp_Napalm[3] = {{3600, 400, 512}, {0, 1100, 0}, {3600, 400, -512}};

int InitSpellNapalm(PlayerRec *pp)
{
    if (!PlayerReady(pp) || pp->WpnAmmo[WPN_HOTHEAD] < 10) return 0;
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -10);
    SoundAtPlayer(33, pp, 0);
    const uint8_t oclip = pp->SpriteP->clipdist;
    for (int i = 0; i < 3; i++) {
        const int16_t w = PlayerShot(pp, 2010, s_Napalm, STAT_MISSILE, 3072, false, 1600);
        if (w < 0) continue;
        spriterec *wp = &sprite[w];
        UserRec *wu = User[w];
        wp->hitag = 9999;
        wu->Flags2 |= U2_NAPALM;
        if (i == 0) {
            SoundAtSprite(34, w, 1);
            Set3DSoundOwner(w);
        }
        Looks(w, 32, -40, 0);
        wu->CeilingDist = wu->FloorDist = 256;
        wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x82);
        wp->zvel = (int16_t)PitchZvel(pp, 128);
        pp->SpriteP->clipdist = 1;
        wp->ang = NORM_ANGLE(wp->ang + mp_Napalm[i].ang);
        if (mp_Napalm[i].dist_over) HelpMissileLateral(w, mp_Napalm[i].dist_over);
        wp->ang = NORM_ANGLE(wp->ang - mp_Napalm[i].ang);
        MissileVector(w);
        const bool hit = MissileSetPos(w, DoNapalm, mp_Napalm[i].dist_out);
        pp->SpriteP->clipdist = oclip;
        if (hit) {
            KillSprite(w);
            continue;
        }
        if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
        wu->Counter = 0;
    }
    return 0;
}

int InitFireball(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    PlayerUpdateAmmo(pp, WPN_HOTHEAD, -1);
    SoundAtPlayer(20, pp, 0);
    pu->PauseTics = 128;
    const int16_t w = PlayerShot(pp, 2010, s_Fireball, STAT_MISSILE, 3840, true, 2000);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 40, -40, 8);
    wp->hitag = 9999;
    wu->Radius = 100;
    wu->CeilingDist = wu->FloorDist = 1536;
    wp->cstat |= 0x80;
    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 0;
    Lateral(w, 2100);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    int32_t zvel = PitchZvel(pp, 240);
    if (TestMissileSetPos(w, DoFireball, 1200, (int32_t)(((int64_t)zvel * 44000) >> 16))) {
        pp->SpriteP->clipdist = oclip;
        KillSprite(w);
        return 0;
    }
    pp->SpriteP->clipdist = oclip;
    wp->zvel = (int16_t)(zvel >> 1);
    if (WeaponAutoAimZvel(pp->SpriteP, w, &zvel, 32, 0) == -1) wp->ang = NORM_ANGLE(wp->ang - 9);
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zvel;
    return 0;
}

int InitGrenade(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    DoPlayerBeginRecoil(pp, 12);
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    SoundAtPlayer(16, pp, 12);
    pu->PauseTics = 128;
    int32_t speed = 900;
    if (pp->Flags & P_CRAWLING) speed -= speed / 4;
    const int16_t w = PlayerShot(pp, 2110, s_Grenade[0], STAT_MISSILE, 2048, true, speed);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 32, -15, 8);
    wu->RotNum = 5;
    NewStateGroup(w, &sg_Grenade);
    wu->Flags |= U_MIRROR_ALT;
    wu->Radius = 200;
    wu->CeilingDist = wu->FloorDist = 768;
    wp->cstat |= 0x81;
    wu->Counter = 0;
    const int32_t zvel = PitchZvel(pp, 128);
    wp->zvel = (int16_t)zvel;
    const uint8_t oclip = pp->SpriteP->clipdist;
    pp->SpriteP->clipdist = 0;
    Lateral(w, 800);
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    wu->Flags |= U_BOUNCING;
    MissileSetPos(w, DoGrenade, 1000);
    wu->Flags &= ~U_BOUNCING;
    pp->SpriteP->clipdist = oclip;
    const int16_t keep = wp->zvel;
    const int16_t target = WeaponAutoAim(pp->SpriteP, w, 32, 0);
    wp->zvel = keep;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    wu->zchange = zvel;
    if (target == -1) {
        wu->xchange += pp->VelX >> 14;
        wu->ychange += pp->VelY >> 14;
    }
    wu->Counter2 = 1;
    return 0;
}

int InitMine(PlayerRec *pp)
{
    if (!PlayerReady(pp)) return 0;
    UserRec *pu = User[pp->PlayerSprite];
    PlayerUpdateAmmo(pp, pu->WeaponNum, -1);
    SoundAtPlayer(23, pp, 12);
    const int16_t w = PlayerShot(pp, 2223, s_Mine, STAT_MISSILE, 2048, true, 520);
    if (w < 0) return 0;
    spriterec *wp = &sprite[w];
    UserRec *wu = User[w];
    Looks(w, 32, -15, 32);
    wu->Radius = 200;
    wu->CeilingDist = wu->FloorDist = 1280;
    wp->cstat = (int16_t)((wp->cstat & ~0x101) | 0x80);
    wp->pal = wu->spal = pu->spal;
    const int32_t zvel = PitchZvel(pp, 128);
    wp->zvel = (int16_t)zvel;
    if (LaunchUnderwater(pp, wp->sectnum)) wu->Flags |= U_UNDERWATER;
    MissileSetPos(w, DoMine, 800);
    wu->zchange = zvel >> 1;
    wu->xchange = MoveX(wp->xvel, wp->ang);
    wu->ychange = MoveY(wp->xvel, wp->ang);
    const int64_t f = (((int64_t)pp->VelX * Cos(pp->Ang)) >> 16) + (((int64_t)pp->VelY * Sin(pp->Ang)) >> 16);
    if (std::llabs(f) > 10000) {
        wu->xchange += pp->VelX >> 13;
        wu->ychange += pp->VelY >> 13;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Projectile animators

static int32_t MissileMove(int16_t s, int32_t ceil, int32_t floor, int32_t tics = 6)
{
    UserRec *u = User[s];
    u->ret = move_missile(s, u->xchange, u->ychange, u->zchange, ceil, floor, 0x41000040u, tics);
    return u->ret;
}

// A move from the sprite's own speed, angle and z speed rather than its change vector.
static int32_t MissileMoveXvel(int16_t s, int32_t clearance)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    u->ret = move_missile(s, MoveX(sp->xvel, sp->ang), MoveY(sp->xvel, sp->ang), sp->zvel, clearance, clearance,
                          0x41000040u, 6);
    return u->ret;
}

// A hit that ends the flight: something was hit, it counts, and it was not a wall that broke and let it through.
static bool MissileHit(int16_t s)
{
    UserRec *u = User[s];
    return u->ret != 0 && WeaponMoveHit(s) && u->ret != 0;
}

// A puff of smoke behind a missile (the rocket's trail); -1 when none is made.
static int16_t TrailPuff(int16_t s, int32_t x, int32_t y, int32_t z, int repeat)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int16_t p = SpawnSprite(STAT_MISSILE, 1748, s_Puff, sp->sectnum, x, y, z, sp->ang, 100);
    if (p < 0) return -1;
    spriterec *pp = &sprite[p];
    UserRec *pu = User[p];
    pp->shade = -40;
    pp->xrepeat = pp->yrepeat = (uint8_t)repeat;
    pu->OldX = u->OldX, pu->OldY = u->OldY, pu->OldZ = u->OldZ;
    pp->cstat = (int16_t)((pp->cstat & ~0x101) | 0x80);
    pu->xchange = u->xchange, pu->ychange = u->ychange, pu->zchange = u->zchange;
    ScaleSpriteVector(p, 20000);
    if (u->Flags & U_UNDERWATER) pu->Flags |= U_UNDERWATER;
    return p;
}

int DoRocket(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    u->KindFlag = (int16_t)(u->KindFlag - 6);
    if (u->KindFlag <= 0 && u->spal == 20 && SpriteLive(u->Goal)) {
        const spriterec *gp = &sprite[u->Goal];
        u->KindFlag = (int16_t)(ApproxDist(gp->x - sp->x, gp->y - sp->y) >> 6);
        SoundAtSprite(26, SpriteNum, 1);
    }
    if (u->Flags & U_SEEKING) VectorMissileSeek(SpriteNum, 30, 16, 128, 768);
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        if (u->ID == 2014) SpawnBunnyExp(SpriteNum);
        else if (u->Radius == 30000) SpawnNuclearExp(SpriteNum);
        else SpawnBoltExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    if (u->Counter == 0) {
        const int16_t p = TrailPuff(SpriteNum, u->OldX, u->OldY, u->OldZ, 40);
        if (p >= 0) SetOwner(SpriteNum, p);
    }
    return 0;
}

int DoMicro(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        SpawnMicroExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    if (u->Counter == 0) {
        const int16_t p = TrailPuff(SpriteNum, sp->x, sp->y, sp->z, 20);
        if (p >= 0) {
            SetOwner(sp->owner, p);
            sprite[p].zvel = sp->zvel;
        }
        u->WaitTics = (int16_t)(u->WaitTics - 6);
        if (u->WaitTics <= 0) {
            if (p >= 0) setspritez(p, sprite[p].x, sprite[p].y, sprite[p].z);
            NewStateGroup(SpriteNum, &sg_MicroMini);
            sp->cstat &= ~0x8000;
            sp->xrepeat = sp->yrepeat = 10;
            SpawnExtraMicroMini(SpriteNum);
            return 1;
        }
    }
    return 0;
}

// Several short moves per call for fast shots, stopping at the first that hits.
static int MultiMove(int16_t s, int moves, int (*explode)(int16_t))
{
    UserRec *u = User[s];
    for (int i = 0; i < moves; i++) {
        MissileMove(s, u->CeilingDist, u->FloorDist);
        MissileHitDiveArea(s);
        if (MissileHit(s)) {
            if (explode) explode(s);
            KillSprite(s);
            return 1;
        }
    }
    return 0;
}

int DoMicroMini(int16_t SpriteNum) { return MultiMove(SpriteNum, 3, SpawnMicroExp); }
int DoTankShell(int16_t SpriteNum) { return MultiMove(SpriteNum, 4, SpawnTankShellExp); }

int DoTracer(int16_t SpriteNum)
{
    if (MultiMove(SpriteNum, 4, nullptr)) return 1;
    sprite[SpriteNum].cstat &= ~0x8000;
    return 0;
}

int DoTracerStart(int16_t SpriteNum) { return MultiMove(SpriteNum, 1, nullptr); }

int DoRailStart(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    if (MissileHit(SpriteNum)) {
        SpawnTracerExp(SpriteNum);
        SpawnShrap(SpriteNum, -1);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoLaserStart(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    if (MissileHit(SpriteNum)) {
        SpawnBoltExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

// A rail or laser crosses its whole path in one call; it is retired after this many moves so that a shot in a
// closed loop of portals cannot hold the tick.
#define PATH_SHOT_MAX_MOVES 4096
// The most actors one rail shot passes through.
#define RAIL_MAX_PASS 64

static void RailPuff(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const int16_t p = SpawnSprite(STAT_MISSILE, 1748, s_RailPuff[0], sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 20);
    if (p < 0) return;
    spriterec *pp = &sprite[p];
    UserRec *pu = User[p];
    int32_t a = RandomRange(140), b = RandomRange(140);
    pp->xvel = (int16_t)(pp->xvel + a - b);
    a = RandomRange(140), b = RandomRange(140);
    pp->yvel = (int16_t)(pp->yvel + a - b);
    a = RandomRange(140), b = RandomRange(140);
    pp->zvel = (int16_t)(pp->zvel + a - b);
    pu->RotNum = 5;
    NewStateGroup(p, &sg_RailPuff);
    pp->shade = -40;
    pp->xrepeat = pp->yrepeat = 10;
    pu->OldX = u->OldX, pu->OldY = u->OldY, pu->OldZ = u->OldZ;
    pp->cstat = (int16_t)((pp->cstat & ~0x101) | 0x80);
    pu->xchange = u->xchange, pu->ychange = u->ychange, pu->zchange = u->zchange;
    ScaleSpriteVector(p, 1500);
    if (u->Flags & U_UNDERWATER) pu->Flags |= U_UNDERWATER;
}

int DoRail(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    struct Passed {
        int16_t sprite, cstat;
    } passed[RAIL_MAX_PASS];
    int npassed = 0;
    int moves = 0;
    const int16_t id = u->ID;
    bool spent = false;
    for (;;) {
        // One stretch of the path up to the next hit.
        int steps = 0;
        bool hit = false;
        while (moves < PATH_SHOT_MAX_MOVES) {
            moves++;
            MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
            MissileHitDiveArea(SpriteNum);
            if (MissileHit(SpriteNum)) {
                hit = true;
                break;
            }
            if (++steps < 128) RailPuff(SpriteNum);
        }
        if (!hit) {
            spent = true;
            break;
        }
        // An actor on the line was damaged by the hit: the shot goes on through it.
        const int16_t hs = (int16_t)HitIndex(u->ret);
        if (HitClass(u->ret) == HIT_SPRITE && SpriteLive(hs) && (sprite[hs].extra & 0x800) && npassed < RAIL_MAX_PASS) {
            passed[npassed++] = {hs, sprite[hs].cstat};
            sprite[hs].cstat &= ~(0x1 | 0x100 | 0x4000);
            // The damage retires a rail that hit an actor; this one flies on through it, whole.
            u->ID = id;
            u->Flags &= ~U_DYING;
            continue;
        }
        break;
    }
    while (npassed > 0) {
        npassed--;
        sprite[passed[npassed].sprite].cstat = passed[npassed].cstat;
    }
    if (!spent) {
        SpawnTracerExp(SpriteNum);
        SpawnShrap(SpriteNum, -1);
    }
    KillSprite(SpriteNum);
    return 1;
}

int DoLaser(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    int steps = 0;
    bool hit = false;
    for (int moves = 0; moves < PATH_SHOT_MAX_MOVES; moves++) {
        MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
        MissileHitDiveArea(SpriteNum);
        if (u->ret != 0 && WeaponMoveHit(SpriteNum)) {
            hit = true;
            break;
        }
        if (++steps < 256) {
            const int16_t p = SpawnSprite(STAT_MISSILE, 1748, s_LaserPuff, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
            if (p < 0) continue;
            spriterec *pp = &sprite[p];
            pp->shade = -40;
            pp->xrepeat = pp->yrepeat = 16;
            pp->pal = User[p]->spal = 14;
            pp->cstat = (int16_t)((pp->cstat & ~0x101) | 0x80);
        }
    }
    if (hit) SpawnBoltExp(SpriteNum);
    KillSprite(SpriteNum);
    return 1;
}

int DoBoltThinMan(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    DoBlurExtend(SpriteNum, 0, 4);
    MissileMoveXvel(SpriteNum, 1024);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        SpawnBoltExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

// The thin bolt that homes in the way the electric bolt does.
int DoBoltSeeker(int16_t SpriteNum)
{
    MissileSeek(SpriteNum, 30, 768);
    return DoBoltThinMan(SpriteNum);
}

int DoMirv(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    static const int16_t offs[2] = {512, -512};
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    u->Counter = (int16_t)((u->Counter + 1) & 1);
    if (u->Counter == 0) {
        for (int16_t off : offs) {
            const int16_t m = SpawnSprite(STAT_MISSILE, 2098, sg_MirvMeteor.Rot[0], sp->sectnum, sp->x, sp->y, sp->z,
                                          NORM_ANGLE(sp->ang + off), 800);
            if (m < 0) continue;
            spriterec *mp = &sprite[m];
            UserRec *mu = User[m];
            mu->RotNum = 5;
            NewStateGroup(m, &sg_MirvMeteor);
            mu->StateEnd = s_MirvMeteorExp;
            SetOwner(SpriteNum, m);
            mp->zvel = 0;
            mp->shade = -40;
            mp->xrepeat = mp->yrepeat = 40;
            mp->clipdist = 8;
            mp->cstat |= 0x80;
            mu->CeilingDist = mu->FloorDist = 4096;
            mu->Dist = 200;
            MissileVector(m);
            mu->zchange = 0;
            if (u->Flags & U_UNDERWATER) mu->Flags |= U_UNDERWATER;
        }
    }
    if (u->ret) {
        SpawnMeteorExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

static void GrowMeteor(spriterec *sp)
{
    if (sp->xrepeat < 80) sp->xrepeat = (uint8_t)std::min(80, sp->xrepeat + 12);
}

int DoMirvMissile(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    GrowMeteor(&sprite[SpriteNum]);
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileBubbles(SpriteNum);
    if (MissileHit(SpriteNum)) {
        SpawnMeteorExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

// Puts the sprite back where it was and moves it again with the sprite it hit made passable for the move.
static void MoveThrough(int16_t s, int16_t hs, int32_t x, int32_t y, int32_t z, int16_t sect)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    sp->x = x, sp->y = y, sp->z = z;
    if (sp->sectnum != sect) changespritesect(s, sect);
    const int16_t keep = sprite[hs].cstat;
    sprite[hs].cstat &= ~0x101;
    MissileMove(s, u->CeilingDist, u->FloorDist);
    sprite[hs].cstat = keep;
}

int DoSerpMeteor(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    GrowMeteor(sp);
    const int32_t ox = sp->x, oy = sp->y, oz = sp->z;
    const int16_t osect = sp->sectnum;
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    if (HitClass(u->ret) == HIT_SPRITE) {
        const int16_t hs = (int16_t)HitIndex(u->ret);
        const UserRec *hu = LiveUser(hs);
        if (hu && (hu->ID == 820 || hu->ID == 821 || hu->ID == 822)) MoveThrough(SpriteNum, hs, ox, oy, oz, osect);
    }
    if (MissileHit(SpriteNum)) {
        SpawnMeteorExp(SpriteNum);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoNapalm(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    DoBlurExtend(SpriteNum, 1, 7);
    if (u->Flags & U_UNDERWATER) {
        sp->yrepeat--;
        sp->xrepeat = sp->yrepeat;
        if (sp->yrepeat <= 30) {
            SpawnSmokePuff(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
    }
    const int32_t ox = sp->x, oy = sp->y, oz = sp->z;
    const int16_t osect = sp->sectnum;
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (HitClass(u->ret) == HIT_SPRITE) {
        const int16_t hs = (int16_t)HitIndex(u->ret);
        if (SpriteLive(hs) && (sprite[hs].cstat & 0x1) && !(sprite[hs].cstat & 0x10))
            MoveThrough(SpriteNum, hs, ox, oy, oz, osect);
    }
    u->Counter = (int16_t)(u->Counter + 1);
    if (u->Counter > 2) u->Counter = 0;
    if (u->Counter == 0) {
        SoundAtSprite(35, SpriteNum, 0);
        const int16_t d = SpawnSprite(STAT_MISSILE, 3072, s_NapExp, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
        if (d >= 0) {
            spriterec *dp = &sprite[d];
            UserRec *du = User[d];
            dp->hitag = 9999;
            dp->owner = sp->owner;
            dp->shade = -40;
            dp->xrepeat = 48, dp->yrepeat = 64;
            dp->cstat = (int16_t)(sp->cstat | 0x80);
            if ((krand1() & 1023) < 512) dp->cstat |= 0x4;
            dp->cstat &= ~0x2;
            du->Radius = 1500;
            DoFindGroundPoint(d);
            MissileWaterAdjust(d);
            dp->z = du->OldZ = du->LoZ;
            if (u->Flags & U_UNDERWATER) du->Flags |= U_UNDERWATER;
        }
    }
    if (MissileHit(SpriteNum)) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoFireball(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) {
        sp->yrepeat--;
        sp->xrepeat = sp->yrepeat;
        if (sp->yrepeat <= 37) {
            SpawnSmokePuff(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
    }
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    if (MissileHit(SpriteNum)) {
        const int16_t hs = (int16_t)HitIndex(u->ret);
        if (HitClass(u->ret) == HIT_SPRITE && SpriteLive(hs) && (sprite[hs].extra & 0x4000)) {
            if (!User[hs]) SpawnUser(hs, sprite[hs].picnum, nullptr);
            SpawnFireballFlames(SpriteNum, hs);
        } else if (u->ID == 2036) {
            SpawnGoroFireballExp(SpriteNum);
        } else {
            SpawnFireballExp(SpriteNum);
        }
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoLavaBoulder(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        SpawnShrap(SpriteNum, -1);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoElectro(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    DoBlurExtend(SpriteNum, 0, 4);
    if (u->Counter > 0) MissileSeek(SpriteNum, 30, 512);
    MissileMoveXvel(SpriteNum, 1024);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->Flags & U_DYING) return 1;
    if (MissileHit(SpriteNum)) {
        const int16_t hs = (int16_t)HitIndex(u->ret);
        const UserRec *hu = HitClass(u->ret) == HIT_SPRITE ? LiveUser(hs) : nullptr;
        const bool body = HitClass(u->ret) == HIT_SPRITE && SpriteLive(hs) && (sprite[hs].extra & 0x800) &&
                          !(hu && (hu->ID == 820 || hu->ID == 817));
        if (!body) SpawnShrap(SpriteNum, -1);
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoCoolgFire(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (MissileHit(SpriteNum)) {
        SoundAtSprite(86, SpriteNum, 1);
        ChangeState(SpriteNum, s_CoolgFireDone);
        const UserRec *ou = LiveUser(sp->owner);
        if (ou && ou->ID != 1580) SpawnDemonFist(SpriteNum);
        return 1;
    }
    return 0;
}

int DoCrossBolt(int16_t SpriteNum)
{
    DoBlurExtend(SpriteNum, 0, 2);
    MissileMove(SpriteNum, 4096, 4096);
    MissileHitDiveArea(SpriteNum);
    if (MissileHit(SpriteNum)) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

static int32_t HorizSpeed(const UserRec *u)
{
    return ksqrt64((int64_t)u->xchange * u->xchange + (int64_t)u->ychange * u->ychange);
}

// The random horizontal and fixed vertical scaling of a star's bounce.
static void StarBounceScale(UserRec *u, bool floor)
{
    const int32_t a = RandomRange(64000) + 32000;
    u->xchange = (int32_t)(((int64_t)u->xchange * a) >> 16);
    const int32_t b = RandomRange(64000) + 32000;
    u->ychange = (int32_t)(((int64_t)u->ychange * b) >> 16);
    u->zchange = (int32_t)(((int64_t)u->zchange * (floor ? 50000 : 40000)) >> 16);
}

static int StarHit(int16_t s)
{
    UserRec *u = User[s];
    const int16_t hs = (int16_t)HitIndex(u->ret);
    bool clank = true;
    if (HitClass(u->ret) == HIT_SPRITE) {
        const UserRec *hu = LiveUser(hs);
        clank = hu && (hu->ID == 2540 || hu->ID == 5426);
    }
    if (clank) SoundAtSprite(3, s, 0);
    if (WeaponMoveHit(s)) {
        KillSprite(s);
        return 1;
    }
    return 0;
}

int DoStar(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) {
        u->BlurNum = 0;
        ScaleSpriteVector(SpriteNum, 54000);
        if (HorizSpeed(u) > 100 && (krand1() & 1023) < 128) SpawnBubble(SpriteNum);
        sp->z += 768;
        DoActorZrange(SpriteNum);
        MissileWaterAdjust(SpriteNum);
        if (sp->z > u->LoZ) {
            KillSprite(SpriteNum);
            return 1;
        }
    } else if (HorizSpeed(u) < 800) {
        u->Counter = (int16_t)(u->Counter + 50);
        u->zchange += u->Counter;
    }

    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    if (u->ret == 0) return 0;
    if (u->Flags & U_UNDERWATER) return StarHit(SpriteNum);

    switch (HitClass(u->ret)) {
    case HIT_SECTOR: {
        const bool floor = InFloorHalf(SpriteNum);
        const int16_t hs = (int16_t)HitIndex(u->ret);
        if (floor) {
            const SectUserRec *su = SectUserOf(hs);
            if (su && su->Depth > 0) {
                SpawnSplash(SpriteNum);
                KillSprite(SpriteNum);
                return 1;
            }
        }
        if ((u->LoSprite && u->LoSprite->lotag == 257) || (u->HiSprite && u->HiSprite->lotag == 257))
            return StarHit(SpriteNum);
        ScaleSpriteVector(SpriteNum, 58000);
        if (HorizSpeed(u) <= 499) return StarHit(SpriteNum);
        StarBounceScale(u, floor);
        bool steep;
        if (!SlopeBounce(SpriteNum, &steep)) {
            u->Flags |= U_BOUNCING;
            u->zchange = -u->zchange;
            u->BlurNum = 0;
            u->ret = 0;
            StarBounceScale(u, floor);
        } else if (!steep) {
            u->Flags |= U_BOUNCING;
            u->BlurNum = 0;
            u->ret = 0;
        } else {
            const int32_t r1 = krand1() & 1023;
            const int32_t r2 = krand1() & 1023;
            if (!(r1 > 399 && r2 > 599)) return StarHit(SpriteNum);
            u->Flags |= U_BOUNCING;
            u->BlurNum = 0;
            u->ret = 0;
        }
        return 0;
    }
    case HIT_WALL: {
        const int16_t hw = (int16_t)HitIndex(u->ret);
        if (hw < numwalls && wall[hw].lotag == 307) {
            HitBreakWall(hw, sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            return 0;
        }
        if (u->Flags & U_NO_KILL) return StarHit(SpriteNum);
        if (!(u->Flags & U_BOUNCING) && (krand1() & 1023) < 400) {
            u->BlurNum = 0;
            ChangeState(SpriteNum, s_StarStuck);
            sp->xrepeat = (uint8_t)(sp->xrepeat - 16);
            sp->yrepeat = (uint8_t)(sp->yrepeat - 16);
            sp->cstat &= ~0x101;
            sp->clipdist = 4;
            u->CeilingDist = u->FloorDist = 512;
            QueueStar(SpriteNum);
            return 0;
        }
        if ((krand1() & 1023) < 600) return StarHit(SpriteNum);
        WallBounce(SpriteNum, NORM_ANGLE(WallAngle(hw) + 512));
        ScaleSpriteVector(SpriteNum, 36000);
        u->Flags |= U_BOUNCING;
        u->BlurNum = 0;
        u->ret = 0;
        return 0;
    }
    default: return StarHit(SpriteNum);
    }
}

int DoShrapDamage(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_JUMPING) DoJump(SpriteNum);
    if (u->Flags & U_FALLING) DoFall(SpriteNum);
    if (u->Flags & (U_JUMPING | U_FALLING)) {
        u->ret = move_missile(SpriteNum, u->xchange, u->ychange, 0, u->CeilingDist, u->FloorDist, 0x41000040u, 12);
        if (HitClass(u->ret) == HIT_SPRITE) {
            WeaponMoveHit(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
        return 0;
    }
    if (u->Flags & U_BOUNCING) {
        KillSprite(SpriteNum);
        return 1;
    }
    u->Flags |= U_BOUNCING;
    u->jump_speed = -300;
    sp->xvel >>= 2;
    DoBeginJump(SpriteNum);
    return 0;
}

int DoVomit(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    u->Counter = NORM_ANGLE(u->Counter + 180);
    sp->xrepeat = (uint8_t)(u->SaveX + ((Cos(u->Counter) * 3) >> 12));
    sp->yrepeat = (uint8_t)(u->SaveY + ((Sin(u->Counter) * 3) >> 12));
    if (u->Flags & (U_JUMPING | U_FALLING)) {
        if (u->Flags & U_JUMPING) DoJump(SpriteNum), DoJump(SpriteNum);
        else DoFall(SpriteNum), DoFall(SpriteNum);
        u->ret = move_missile(SpriteNum, u->xchange, u->ychange, 0, u->CeilingDist, u->FloorDist, 0x41000040u, 12);
        if (HitClass(u->ret) == HIT_SPRITE) {
            const int16_t hs = (int16_t)HitIndex(u->ret);
            if (SpriteLive(hs) && (sprite[hs].extra & 0x800)) DoDamage(hs, SpriteNum);
        }
        return 0;
    }
    ChangeState(SpriteNum, s_VomitSplash);
    DoFindGroundPoint(SpriteNum);
    MissileWaterAdjust(SpriteNum);
    sp->z = u->LoZ;
    u->WaitTics = 60;
    u->SaveX = sp->xrepeat, u->SaveY = sp->yrepeat;
    return 0;
}

int DoVomitSplash(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 0) {
        KillSprite(SpriteNum);
        return 1;
    }
    return 0;
}

int DoBloodWorm(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    u->ret = move_ground_missile(SpriteNum, u->xchange, u->ychange, u->zchange, u->CeilingDist, u->FloorDist,
                                 0x41000040u, 6);
    if (u->ret) {
        u->xchange = -u->xchange, u->ychange = -u->ychange;
        u->ret = 0;
        sp->ang = NORM_ANGLE(sp->ang + 1024);
        return 1;
    }
    MissileHitDiveArea(SpriteNum);
    u->Counter3++;
    if (u->Counter3 < 4) {
        const int32_t ox = sp->x, oy = sp->y;
        const int16_t osect = sp->sectnum;
        const int32_t r = (krand1() & 2047) - 1024;
        sp->x += (int32_t)(((int64_t)r * -Sin(sp->ang)) >> 15);
        sp->y += (int32_t)(((int64_t)r * Cos(sp->ang)) >> 15);
        int16_t sect = sp->sectnum;
        updatesectorz(sp->x, sp->y, sp->z, &sect);
        if (sect >= 0) {
            GlobalSkipZrange = true;
            InitBloodSpray(SpriteNum, false, 1);
            GlobalSkipZrange = false;
        }
        sp->x = ox, sp->y = oy;
        if (sp->sectnum != osect) changespritesect(SpriteNum, osect);
        return 0;
    }
    for (int i = 0; i < 3; i++) InitBloodSpray(SpriteNum, false, 1);
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        UserRec *zu = User[i];
        if (!zu || zu->ID != 1095 || sprite[i].owner != sp->owner) continue;
        InitBloodSpray(i, true, 105);
        InitBloodSpray(i, true, 105);
        zu->Flags |= U_DYING;
        zu->RotNum = 0;
        ChangeState(i, s_Suicide);
        break;
    }
    SpawnZombie2(SpriteNum);
    KillSprite(SpriteNum);
    return 1;
}

// The sticky bomb goes off where it is.
static int MineExplode(int16_t s)
{
    SpawnMineExp(s);
    KillSprite(s);
    return 1;
}

int DoMine(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Flags & U_UNDERWATER) {
        ScaleSpriteVector(SpriteNum, 50000);
        u->Counter = (int16_t)(u->Counter + 20);
    } else {
        u->Counter = (int16_t)(u->Counter + 40);
    }
    u->zchange += u->Counter;
    MissileMove(SpriteNum, u->CeilingDist, u->FloorDist);
    MissileHitDiveArea(SpriteNum);
    MissileBubbles(SpriteNum);
    if (u->ret == 0) return 0;

    const int16_t idx = (int16_t)HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_SECTOR:
        SetMineStuck(SpriteNum);
        if (idx < numsectors && (sector[idx].extra & 0x1000)) return MineExplode(SpriteNum);
        u->ret = 0;
        return 0;
    case HIT_WALL:
        if (idx < numwalls && wall[idx].lotag == 307) {
            HitBreakWall(idx, sp->x, sp->y, sp->z, sp->ang, u->ID);
            u->ret = 0;
            return 0;
        }
        SetMineStuck(SpriteNum);
        if (idx < numwalls && (wall[idx].extra & 0x80)) return MineExplode(SpriteNum);
        u->ret = 0;
        return 0;
    case HIT_SPRITE: {
        if (!SpriteLive(idx)) {
            u->ret = 0;
            return 0;
        }
        spriterec *hp = &sprite[idx];
        SetMineStuck(SpriteNum);
        sp->z = hp->z - (SpriteHeight(hp) >> 1);
        const UserRec *hu = User[idx];
        if (hu && hu->Health < 1) return 0;
        if (hp->extra & 0x800) {
            SetAttach(idx, SpriteNum);
            u->SaveZ = hp->z - sp->z;
            const UserRec *ou = LiveUser(sp->owner);
            if (ou && ou->PlayerP) {
                for (int i = 0; i < 4; i++)
                    if (RandomRange(1000) > 800) {
                        PlayerRec *op = ou->PlayerP;
                        PlayerSound(376 + i, &op->PosX, &op->PosY, &op->PosZ, 9, op);
                        break;
                    }
            }
        } else if (!(hp->cstat & 0x30)) {
            return MineExplode(SpriteNum);
        }
        u->ret = 0;
        return 0;
    }
    case HIT_SKY:
        KillSprite(SpriteNum);
        return 1;
    }
    u->ret = 0;
    return 0;
}

bool DoMineRangeTest(int16_t Weapon, int16_t range)
{
    spriterec *wp = &sprite[Weapon];
    const UserRec *ou = (wp->owner >= 0 && wp->owner < MAXSPRITES) ? LiveUser(wp->owner) : nullptr;
    const bool ownerplayer = ou && ou->PlayerP;
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            spriterec *sp = &sprite[i];
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > range) continue;
            if (i == Weapon || !(sp->cstat & 0x1) || !(sp->extra & 0x800)) continue;
            const UserRec *u = User[i];
            if (!ownerplayer && u && u->ID == 5162) continue;
            if (FindDistance3D(sp->x - wp->x, sp->y - wp->y, (sp->z - wp->z) >> 4) > range) continue;
            if (!FAFcansee(sp->x, sp->y, SpriteTop(sp) + (SpriteHeight(sp) >> 2), sp->sectnum, wp->x, wp->y, wp->z,
                           wp->sectnum))
                continue;
            return true;
        }
    }
    return false;
}

int DoMineStuck(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (u->Attach >= 0) {
        spriterec *ap = &sprite[u->Attach];
        const UserRec *au = User[u->Attach];
        if (au && (au->Flags & U_DEAD) && u->Counter2 < 99) {
            u->Counter2 = 99;
            u->WaitTics = 60;
        }
        setspritez(SpriteNum, ap->x, ap->y, ap->z - u->SaveZ);
        sp->z = ap->z - (SpriteHeight(ap) >> 1);
    }
    if (!(u->Flags & U_ACTIVE)) {
        u->WaitTics = (int16_t)(u->WaitTics - 12);
        if (u->WaitTics > 0) return 0;
        u->WaitTics = 32767;
        u->Counter2 = 0;
        u->Flags |= U_ACTIVE;
    }
    u->Counter = (int16_t)(u->Counter ^ 1);
    if (u->Counter2 != 99) {
        const int16_t old = u->Counter2++;
        if (old > 30) {
            SoundAtSprite(26, SpriteNum, 8);
            u->WaitTics = 32767;
            u->Counter2 = 0;
        }
    }
    if (u->Counter == 0 && u->Counter2 < 99 && DoMineRangeTest(SpriteNum, 3000)) {
        u->Counter2 = 99;
        u->WaitTics = 60;
    }
    u->WaitTics = (int16_t)(u->WaitTics - 12);
    if (u->Counter2 == 99 && u->WaitTics < 0) {
        SoundAtSprite(26, SpriteNum, 8);
        return MineExplode(SpriteNum);
    }
    return 0;
}

// The spark a sticky bomb's blast throws: it burns what it touches while its frames last.
int DoMineSpark(int16_t SpriteNum)
{
    DoDamageTest(SpriteNum);
    return 0;
}

// Keeps a circling ball between the floor and the ceiling (plus its own height).
static void KeepBetweenPlanes(int16_t s)
{
    spriterec *sp = &sprite[s];
    int32_t c, f;
    getzsofslope(sp->sectnum, sp->x, sp->y, &c, &f);
    if (sp->z > f) sp->z = f;
    if (sp->z < c + SpriteHeight(sp)) sp->z = c + SpriteHeight(sp);
}

int DoRing(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!SpriteLive(sp->owner)) {
        KillSprite(SpriteNum);
        return 1;
    }
    spriterec *op = &sprite[sp->owner];
    UserRec *ou = User[sp->owner];
    PlayerRec *pp = ou ? ou->PlayerP : nullptr;
    if (u->Flags & U_UNDERWATER) {
        sp->yrepeat--;
        sp->xrepeat = sp->yrepeat;
        if (sp->yrepeat <= 30) {
            SpawnSmokePuff(SpriteNum);
            KillSprite(SpriteNum);
            return 1;
        }
    }
    sp->x = op->x, sp->y = op->y;
    sp->z = pp ? pp->PosZ + 5120 : SpriteMid(op) + 7680;
    if (u->Counter2 == 0) {
        u->Dist = (int16_t)(u->Dist + 96);
        if (u->Dist > 3200) u->Counter2 = 1;
    } else {
        u->Dist = (int16_t)(u->Dist - 96);
        if (u->Dist < 801) {
            if (!pp && ou) ou->Counter--;
            KillSprite(SpriteNum);
            return 1;
        }
    }
    sp->ang = NORM_ANGLE(sp->ang + 60);
    sp->x += MoveX(u->Dist, sp->ang);
    sp->y += MoveY(u->Dist, sp->ang);
    if (pp) sp->z += (int32_t)(((int64_t)u->Dist * (100 - pp->Horiz) * 128) >> 9);
    setsprite(SpriteNum, sp->x, sp->y, sp->z);
    KeepBetweenPlanes(SpriteNum);
    DoDamageTest(SpriteNum);
    return 0;
}

int DoSerpRing(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    UserRec *ou = LiveUser(sp->owner);
    if (ou && ou->RotNum > 4) {
        spriterec *op = &sprite[sp->owner];
        sp->x = op->x, sp->y = op->y;
        sp->z += sp->zvel;
        if (sp->z > op->z - u->SaveZ) sp->z = op->z - u->SaveZ;
        if (u->Counter2 == 0) {
            u->Dist = (int16_t)(u->Dist + 96);
            if (u->Dist > u->TargetDist) u->Counter2 = 1;
        }
        u->SlideAng = NORM_ANGLE(u->SlideAng + sp->yvel);
        sp->ang = NORM_ANGLE(sp->ang + ((u->Flags & U_BOUNCING) ? 336 : -336));
        sp->x += MoveX(u->Dist, u->SlideAng);
        sp->y += MoveY(u->Dist, u->SlideAng);
        setsprite(SpriteNum, sp->x, sp->y, sp->z);
        KeepBetweenPlanes(SpriteNum);
        if (u->Counter2 >= 1) {
            u->Target = ou->Target;
            if (!u->Target) return 0;
            const UserRec *tu = LiveUser((int16_t)(u->Target - sprite));
            if (tu && tu->PlayerP && (tu->PlayerP->Flags & P_DEAD)) return 0;
            const int32_t d = ApproxDist(u->Target->x - sp->x, u->Target->y - sp->y);
            bool stay = d >= 18000;
            if (!stay) stay = ((krand1() & 0xFFFF) >> 5) > 15;
            if (stay && ou->Counter > 3) return 0;
            int16_t sect = sp->sectnum;
            COVERupdatesector(sp->x, sp->y, &sect);
            if (sect >= 0 && CanSeePlayer(SpriteNum)) {
                u->ID = 820;
                sp->ang = NORM_ANGLE(getangle(u->Target->x - sp->x, u->Target->y - sp->y));
                sp->xvel = (int16_t)((d >> 5) + ((d >> 5) >> 1) + (krand1() & 127));
                u->jump_speed = -800;
                change_sprite_stat(SpriteNum, STAT_ENEMY);
                NewStateGroup(SpriteNum, SkullJumpGroup());
                DoBeginJump(SpriteNum);
            }
        }
        return 0;
    }
    if (gNet.GameType != 1 && !(u->Flags & U_DYING)) UpdateSinglePlayKills(SpriteNum);
    DoSkullBeginDeath(SpriteNum);
    u->ID = 822;
    return 0;
}

bool VehicleMoveHit(int16_t SpriteNum)
{
    UserRec *u = User[SpriteNum];
    if (!u || u->ret == 0) return false;
    SECTOR_OBJECT *sop = u->SectObj;
    const int16_t controller = sop ? sop->controller : -1;
    const int16_t idx = (int16_t)HitIndex(u->ret);
    switch (HitClass(u->ret)) {
    case HIT_WALL: {
        if (idx >= numwalls || !(wall[idx].extra & 0x40)) return true;
        SECTOR_OBJECT *hsop = DetectSectorObjectByWall(&wall[idx]);
        if (!hsop || !sop) return true;
        if (hsop->max_damage != -9999) {
            hsop->max_damage = (int16_t)(hsop->max_damage + sop->ram_damage);
            if (sop->ram_damage < 0 && hsop->sp_child >= 0 && User[hsop->sp_child])
                User[hsop->sp_child]->LastDamage = (int16_t)-sop->ram_damage;
            if (hsop->max_damage < 1) SopCheckKill(hsop);
            else DoSpawnSpotsForDamage(hsop->match_event);
        }
        return true;
    }
    case HIT_SPRITE: {
        if (!SpriteLive(idx)) return true;
        const spriterec *hp = &sprite[idx];
        if (hp->extra & 0x2000) {
            HitBreakSprite(idx, u->ID);
        } else if (hp->extra & 0x800) {
            const int16_t cowner = SpriteLive(controller) ? sprite[controller].owner : -1;
            if (idx != cowner && controller >= 0) DoDamage(idx, controller);
        } else if (hp->statnum == STAT_STICKY) {
            DoDamage(idx, SpriteNum);
        }
        return true;
    }
    case HIT_SECTOR: return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Projectile state tables

// clang-format off
#define ROT5(name, p0, p1, p2, p3, p4, tics, anim)                                                             \
    const StateRec name[5][1] = {{{p0, tics, anim, &name[0][0]}}, {{p1, tics, anim, &name[1][0]}},            \
                                 {{p2, tics, anim, &name[2][0]}}, {{p3, tics, anim, &name[3][0]}},            \
                                 {{p4, tics, anim, &name[4][0]}}}
#define GROUP5(t) {{t[0], t[1], t[2], t[3], t[4]}}
#define LOOP4(name, p, tics, anim)                                                                              \
    {p, tics, anim, &name[1]}, {p + 1, tics, anim, &name[2]}, {p + 2, tics, anim, &name[3]},                  \
        {p + 3, tics, anim, &name[0]}

ROT5(s_Rocket, 2206, 2208, 2209, 2210, 2207, 8, DoRocket);
const StateGroup sg_Rocket = GROUP5(s_Rocket);
ROT5(s_BunnyRocket, 4552, 4557, 4562, 4567, 4572, 8, DoRocket);
const StateGroup sg_BunnyRocket = GROUP5(s_BunnyRocket);
ROT5(s_Micro, 2206, 2208, 2209, 2210, 2207, 8, DoMicro);
const StateGroup sg_Micro = GROUP5(s_Micro);
ROT5(s_MicroMini, 2206, 2208, 2209, 2210, 2207, 8, DoMicroMini);
const StateGroup sg_MicroMini = GROUP5(s_MicroMini);
ROT5(s_Rail, 2206, 2208, 2209, 2210, 2207, 8, DoRail);
const StateGroup sg_Rail = GROUP5(s_Rail);
// The enemies' thin bolts and the homing bolt fly on the rocket's pictures.
ROT5(s_BoltThinMan, 2206, 2208, 2209, 2210, 2207, 8, DoBoltThinMan);
const StateGroup sg_BoltThinMan = GROUP5(s_BoltThinMan);
ROT5(s_BoltSeeker, 2206, 2208, 2209, 2210, 2207, 8, DoBoltSeeker);
const StateGroup sg_BoltSeeker = GROUP5(s_BoltSeeker);
// The grenade turns in the air as the rocket does, on its own five pictures.
ROT5(s_Grenade, 2110, 2112, 2113, 2114, 2111, 8, DoGrenade);
const StateGroup sg_Grenade = GROUP5(s_Grenade);
ROT5(s_CrossBolt, 2230, 2232, 2233, 2234, 2231, 100, DoCrossBolt);
const StateGroup sg_CrossBolt = GROUP5(s_CrossBolt);

const StateRec s_Laser[] = {{2206, 8, DoLaser, &s_Laser[0]}};
const StateRec s_Tracer[] = {
    {3201, 6, DoTracer, &s_Tracer[1]}, {3202, 6, DoTracer, &s_Tracer[2]}, {3203, 6, DoTracer, &s_Tracer[3]},
    {3204, 6, DoTracer, &s_Tracer[4]}, {3205, 6, DoTracer, &s_Tracer[5]}, {3206, 6, DoTracer, &s_Tracer[0]},
};
const StateRec s_TankShell[] = {{3201, 200, DoTankShell, &s_TankShell[0]}};
const StateRec s_Mine[] = {{2223, 16, DoMine, &s_Mine[1]}, {2224, 16, DoMine, &s_Mine[0]}};
const StateRec s_MineStuck[] = {{2223, 16, DoMineStuck, &s_MineStuck[0]}};
// The spark frames of a sticky bomb's blast, then gone.
const StateRec s_MineSpark[] = {
    {2058, 6, DoMineSpark, &s_MineSpark[1]}, {2059, 6, DoMineSpark, &s_MineSpark[2]},
    {2060, 6, DoMineSpark, &s_MineSpark[3]}, {2060, 6, DoSuicide, &s_MineSpark[3]},
};
const StateRec s_Mirv[] = {LOOP4(s_Mirv, 2035, 12, DoMirv)};
const StateRec s_MirvMeteor[5][4] = {
    {LOOP4(s_MirvMeteor[0], 2098, 8, DoMirvMissile)}, {LOOP4(s_MirvMeteor[1], 2090, 8, DoMirvMissile)},
    {LOOP4(s_MirvMeteor[2], 2094, 8, DoMirvMissile)}, {LOOP4(s_MirvMeteor[3], 2090, 8, DoMirvMissile)},
    {LOOP4(s_MirvMeteor[4], 2098, 8, DoMirvMissile)},
};
const StateGroup sg_MirvMeteor = GROUP5(s_MirvMeteor);
const StateRec s_SerpMeteor[5][4] = {
    {LOOP4(s_SerpMeteor[0], 2031, 8, DoSerpMeteor)}, {LOOP4(s_SerpMeteor[1], 2031, 8, DoSerpMeteor)},
    {LOOP4(s_SerpMeteor[2], 2031, 8, DoSerpMeteor)}, {LOOP4(s_SerpMeteor[3], 2031, 8, DoSerpMeteor)},
    {LOOP4(s_SerpMeteor[4], 2031, 8, DoSerpMeteor)},
};
const StateGroup sg_SerpMeteor = GROUP5(s_SerpMeteor);
const StateRec s_Napalm[] = {LOOP4(s_Napalm, 2035, 12, DoNapalm)};
const StateRec s_Fireball[] = {LOOP4(s_Fireball, 2035, 12, DoFireball)};
const StateRec s_Ring[] = {LOOP4(s_Ring, 2035, 12, DoRing)};
const StateRec s_Ring2[] = {LOOP4(s_Ring2, 2035, 12, DoRing)};
// The burning drop napalm leaves: it burns once as it lands, then flickers out.
const StateRec s_NapExp[] = {
    {3072, 6, nullptr, &s_NapExp[1]}, {3072, SF_QUICK_CALL, DoDamageTest, &s_NapExp[2]},
    {3073, 6, nullptr, &s_NapExp[3]}, {3074, 6, nullptr, &s_NapExp[4]}, {3075, 6, nullptr, &s_NapExp[5]},
    {3076, 6, nullptr, &s_NapExp[6]}, {3077, 6, nullptr, &s_NapExp[7]}, {3078, 6, nullptr, &s_NapExp[8]},
    {3079, 6, nullptr, &s_NapExp[9]}, {3080, 6, nullptr, &s_NapExp[10]}, {3081, 6, nullptr, &s_NapExp[11]},
    {3082, 6, nullptr, &s_NapExp[12]}, {3083, 6, nullptr, &s_NapExp[13]}, {3084, 6, nullptr, &s_NapExp[14]},
    {3085, 6, nullptr, &s_NapExp[15]}, {3086, 6, nullptr, &s_NapExp[16]}, {3087, 4, nullptr, &s_NapExp[17]},
    {3088, 4, nullptr, &s_NapExp[18]}, {3089, 4, nullptr, &s_NapExp[19]}, {3090, 4, nullptr, &s_NapExp[20]},
    {3091, 4, nullptr, &s_NapExp[21]}, {3092, 4, nullptr, &s_NapExp[22]}, {3093, 4, nullptr, &s_NapExp[23]},
    {3093, 4, DoSuicide, &s_NapExp[23]},
};
const StateRec s_LavaBoulder[] = {
    {2197, 6, DoLavaBoulder, &s_LavaBoulder[1]}, {2198, 6, DoLavaBoulder, &s_LavaBoulder[2]},
    {2199, 6, DoLavaBoulder, &s_LavaBoulder[3]}, {2200, 6, DoLavaBoulder, &s_LavaBoulder[4]},
    {2201, 6, DoLavaBoulder, &s_LavaBoulder[5]}, {2202, 6, DoLavaBoulder, &s_LavaBoulder[6]},
    {2203, 6, DoLavaBoulder, &s_LavaBoulder[7]}, {2204, 6, DoLavaBoulder, &s_LavaBoulder[0]},
};
const StateRec s_LavaShard[] = {
    {2197, 6, DoShrapDamage, &s_LavaShard[1]}, {2198, 6, DoShrapDamage, &s_LavaShard[2]},
    {2199, 6, DoShrapDamage, &s_LavaShard[3]}, {2200, 6, DoShrapDamage, &s_LavaShard[4]},
    {2201, 6, DoShrapDamage, &s_LavaShard[5]}, {2202, 6, DoShrapDamage, &s_LavaShard[6]},
    {2203, 6, DoShrapDamage, &s_LavaShard[7]}, {2204, 6, DoShrapDamage, &s_LavaShard[0]},
};
const StateRec s_Electro[] = {LOOP4(s_Electro, 2025, 12, DoElectro)};
const StateRec s_ElectroShrap[] = {LOOP4(s_ElectroShrap, 2025, 12, DoShrapDamage)};
const StateRec s_CoolgFire[] = {LOOP4(s_CoolgFire, 2031, 8, DoCoolgFire)};
const StateRec s_CoolgFireDone[] = {
    {2410, 3, nullptr, &s_CoolgFireDone[1]}, {2411, 3, nullptr, &s_CoolgFireDone[2]},
    {2412, 3, nullptr, &s_CoolgFireDone[3]}, {2413, 3, nullptr, &s_CoolgFireDone[4]},
    {2414, 3, nullptr, &s_CoolgFireDone[5]}, {2414, 3, DoSuicide, &s_CoolgFireDone[5]},
};
const StateRec s_Star[] = {LOOP4(s_Star, 2102, 6, DoStar)};
const StateRec s_StarDown[] = {LOOP4(s_StarDown, 2066, 6, DoStar)};
const StateRec s_StarStuck[] = {{2102, 6, nullptr, &s_StarStuck[0]}};
const StateRec s_StarDownStuck[] = {{2066, 6, nullptr, &s_StarDownStuck[0]}};
const StateRec s_Vomit1[] = {{1719, 16, DoVomit, &s_Vomit1[0]}};
const StateRec s_Vomit2[] = {{1721, 16, DoVomit, &s_Vomit2[0]}};
// Landed vomit lies as a splat until its wait runs out.
const StateRec s_VomitSplash[] = {{1721, 8, DoVomitSplash, &s_VomitSplash[0]}};
const StateRec s_BloodWorm[] = {
    {2106, 12, DoBloodWorm, &s_BloodWorm[1]}, {2107, 12, DoBloodWorm, &s_BloodWorm[2]},
    {2108, 12, DoBloodWorm, &s_BloodWorm[3]}, {2109, 12, DoBloodWorm, &s_BloodWorm[4]},
    {2108, 12, DoBloodWorm, &s_BloodWorm[5]}, {2107, 12, DoBloodWorm, &s_BloodWorm[0]},
};

// Smoke and rings the shots leave behind.
const StateRec s_Puff[] = {
    {1748, 8, DoPuff, &s_Puff[1]}, {1749, 8, DoPuff, &s_Puff[2]}, {1750, 8, DoPuff, &s_Puff[3]},
    {1751, 8, DoPuff, &s_Puff[4]}, {1752, 8, DoPuff, &s_Puff[5]}, {1753, 8, DoPuff, &s_Puff[6]},
    {1753, 100, DoSuicide, &s_Puff[6]},
};
const StateRec s_LaserPuff[] = {
    {1748, 8, DoPuff, &s_LaserPuff[1]}, {1749, 8, DoPuff, &s_LaserPuff[2]}, {1750, 8, DoPuff, &s_LaserPuff[3]},
    {1751, 8, DoPuff, &s_LaserPuff[4]}, {1752, 8, DoPuff, &s_LaserPuff[5]}, {1753, 8, DoPuff, &s_LaserPuff[6]},
    {1753, 100, DoSuicide, &s_LaserPuff[6]},
};
#define RAILPUFF_ROW(r, p)                                                                                      \
    {{p + 0, 6, DoRailPuff, &s_RailPuff[r][1]},   {p + 1, 6, DoRailPuff, &s_RailPuff[r][2]},                   \
     {p + 2, 6, DoRailPuff, &s_RailPuff[r][3]},   {p + 3, 6, DoRailPuff, &s_RailPuff[r][4]},                   \
     {p + 4, 6, DoRailPuff, &s_RailPuff[r][5]},   {p + 5, 6, DoRailPuff, &s_RailPuff[r][6]},                   \
     {p + 6, 6, DoRailPuff, &s_RailPuff[r][7]},   {p + 7, 6, DoRailPuff, &s_RailPuff[r][8]},                   \
     {p + 8, 6, DoRailPuff, &s_RailPuff[r][9]},   {p + 9, 6, DoRailPuff, &s_RailPuff[r][10]},                  \
     {p + 10, 6, DoRailPuff, &s_RailPuff[r][11]}, {p + 11, 6, DoRailPuff, &s_RailPuff[r][12]},                 \
     {p + 12, 6, DoRailPuff, &s_RailPuff[r][13]}, {p + 13, 6, DoRailPuff, &s_RailPuff[r][14]},                 \
     {p + 14, 6, DoRailPuff, &s_RailPuff[r][15]}, {p + 15, 6, DoRailPuff, &s_RailPuff[r][16]},                 \
     {p + 15, 100, DoSuicide, &s_RailPuff[r][16]}}
const StateRec s_RailPuff[3][17] = {RAILPUFF_ROW(0, 3969), RAILPUFF_ROW(1, 3985), RAILPUFF_ROW(2, 4001)};
// Three ring sequences over five view angles: the side views share theirs.
const StateGroup sg_RailPuff = {{s_RailPuff[0], s_RailPuff[1], s_RailPuff[2], s_RailPuff[1], s_RailPuff[0]}};
const StateRec s_Splash[] = {
    {772, 10, nullptr, &s_Splash[1]}, {773, 10, nullptr, &s_Splash[2]}, {774, 10, nullptr, &s_Splash[3]},
    {775, 10, nullptr, &s_Splash[4]}, {776, 10, nullptr, &s_Splash[5]}, {776, 10, DoSuicide, &s_Splash[5]},
};
const StateRec s_GoreFloorSplash[] = {
    {1710, 8, nullptr, &s_GoreFloorSplash[1]}, {1711, 8, nullptr, &s_GoreFloorSplash[2]},
    {1712, 8, nullptr, &s_GoreFloorSplash[3]}, {1713, 8, nullptr, &s_GoreFloorSplash[4]},
    {1714, 8, nullptr, &s_GoreFloorSplash[5]}, {1715, 8, nullptr, &s_GoreFloorSplash[6]},
    {1715, 8, DoSuicide, &s_GoreFloorSplash[6]},
};
#undef ROT5
#undef GROUP5
#undef LOOP4
#undef RAILPUFF_ROW
// clang-format on

// The star's seen-from-above tables hold their states at the same places as the flying and stuck tables.
const StateRec *StarDownState(const StateRec *state)
{
    if (state >= s_Star && state < s_Star + 4) return s_StarDown + (state - s_Star);
    if (state == s_StarStuck) return s_StarDownStuck;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Radius and contact damage

// The lists whose sprites a blast can break.
static const int16_t StatBreakList[4] = {STAT_DEFAULT, STAT_BREAKABLE, STAT_NO_STATE, STAT_DEAD_ACTOR};

static int32_t RadiusOf(int16_t s)
{
    const UserRec *u = User[s];
    return u ? u->Radius : 0;
}

// The blast sees the sprite a quarter below its top, or else a quarter above its bottom.
static bool BlastSees(const spriterec *ep, const spriterec *tp)
{
    const int32_t h = SpriteHeight(tp);
    if (FAFcansee(ep->x, ep->y, ep->z, ep->sectnum, tp->x, tp->y, SpriteTop(tp) + (h >> 2), tp->sectnum)) return true;
    return FAFcansee(ep->x, ep->y, ep->z, ep->sectnum, tp->x, tp->y, SpriteBottom(tp) - (h >> 2), tp->sectnum);
}

void TraverseBreakableWalls(int16_t start_sect, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t radius)
{
    if (start_sect < 0 || start_sect >= numsectors) return;
    radius = std::min(radius, 2000);
    std::vector<int16_t> list{start_sect};
    std::vector<uint8_t> listed((size_t)numsectors, 0);
    listed[(size_t)start_sect] = 1;
    int broken = 0;
    for (size_t k = 0; k < list.size(); k++) {
        const sectorrec &sec = sector[list[k]];
        // Every wall but the sector's last is looked at.
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum - 1; w++) {
            if (wall[w].lotag == 307) {
                const int32_t mx = (int32_t)(((int64_t)wall[w].x + wall[w + 1].x) / 2);
                const int32_t my = (int32_t)(((int64_t)wall[w].y + wall[w + 1].y) / 2);
                if (Distance(x, y, mx, my) > radius) continue;
                int16_t bs = -1;
                int32_t bx = x, by = y, bz = z;
                int16_t bang = ang;
                if (WallBreakPosition((int16_t)w, &bs, &bx, &by, &bz, &bang) && bx != 0x7FFFFFFF && bs >= 0 && bs < numsectors &&
                    FAFcansee(x, y, z, start_sect, bx, by, bz, bs)) {
                    HitBreakWall((int16_t)w, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, ang, 0);
                    if (++broken >= 5) return;
                }
            }
            const int16_t ns = wall[w].nextsector;
            if (ns >= 0 && ns < numsectors && !listed[(size_t)ns]) {
                listed[(size_t)ns] = 1;
                list.push_back(ns);
            }
        }
    }
}

int DoExpDamageTest(int16_t Weapon)
{
    spriterec *wp = &sprite[Weapon];
    UserRec *wu = User[Weapon];
    if (!wu) return 0;
    const int64_t radius = (uint32_t)wu->Radius;
    if (wu->ID != 3280) WeaponExplodeSectorInRange(Weapon);

    // A stuck bomb's own blast does not test the stuck-bomb list.
    const int lists = wp->statnum == STAT_STICKY ? STAT_DAMAGE_LIST_SIZE - 1 : STAT_DAMAGE_LIST_SIZE;
    for (int l = 0; l < lists; l++) {
        for (int16_t i = headspritestat[StatDamageList[l]], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            if (i == Weapon) continue;
            spriterec *sp = &sprite[i];
            const int64_t reach = radius + RadiusOf(i);
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > reach) continue;
            if (StatDamageList[l] == STAT_SO_SP_CHILD) {
                DoDamage(i, Weapon);
                continue;
            }
            if (FindDistance3D(sp->x - wp->x, sp->y - wp->y, (sp->z - wp->z) >> 4) > reach) continue;
            if (!(sp->cstat & 0x101)) continue;
            if (!BlastSees(wp, sp)) continue;
            DoDamage(i, Weapon);
        }
    }
    if (wu->ID == 3280) return 0;

    TraverseBreakableWalls(wp->sectnum, wp->x, wp->y, wp->z, wp->ang, wu->Radius);
    int broken = 0;
    for (int16_t stat : StatBreakList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0 && broken < 7; i = nexti) {
            nexti = nextspritestat[i];
            spriterec *sp = &sprite[i];
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > radius) continue;
            if (FindDistance3D(sp->x - wp->x, sp->y - wp->y, (SpriteMid(sp) - wp->z) >> 4) > radius) continue;
            if (!FAFcansee(sp->x, sp->y, SpriteMid(sp), sp->sectnum, wp->x, wp->y, wp->z, wp->sectnum)) continue;
            if (!(sp->extra & 0x2000)) continue;
            HitBreakSprite(i, wu->ID);
            broken++;
        }
    }
    if (wu->ID == 2106) return 0;
    int32_t best = 999999;
    int16_t mover = -1;
    for (int16_t i = headspritestat[STAT_WALL_MOVE]; i >= 0; i = nextspritestat[i]) {
        const spriterec *sp = &sprite[i];
        const int32_t d = ApproxDist(sp->x - wp->x, sp->y - wp->y);
        if (d > (wu->Radius >> 2) || (sp->extra & 0x40) || !CanSeeWallMove(Weapon, sp->lotag)) continue;
        if (d < best) best = d, mover = i;
    }
    if (mover >= 0) {
        const int16_t match = sprite[mover].lotag;
        if (match == 0) DoWallMove(mover);
        else if (DoWallMoveMatch(match)) DoSpawnSpotsForDamage(match);
    }
    return 0;
}

int DoDamageTest(int16_t Weapon)
{
    spriterec *wp = &sprite[Weapon];
    const UserRec *wu = User[Weapon];
    if (!wu) return 0;
    const int32_t radius = wu->Radius;
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            if (i == Weapon) continue;
            spriterec *sp = &sprite[i];
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > (int64_t)radius + RadiusOf(i)) continue;
            if (!(sp->cstat & 0x1)) continue;
            if (radius > 200 && !FAFcansee(sp->x, sp->y, SpriteTop(sp) + (SpriteHeight(sp) >> 2), sp->sectnum, wp->x,
                                           wp->y, wp->z, wp->sectnum))
                continue;
            if (i == wp->owner || !SpriteOverlap(Weapon, i)) continue;
            DoDamage(i, Weapon);
        }
    }
    return 0;
}

int DoFlamesDamageTest(int16_t Weapon)
{
    spriterec *wp = &sprite[Weapon];
    const UserRec *wu = User[Weapon];
    if (!wu) return 0;
    const int32_t radius = wu->Radius;
    for (int16_t stat : StatDamageList) {
        for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
            nexti = nextspritestat[i];
            if (i == Weapon) continue;
            spriterec *sp = &sprite[i];
            const UserRec *u = User[i];
            const int16_t id = u ? u->ID : -1;
            if (IsPachinko(id) || id == 623 || id == 2540) continue;
            if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > (int64_t)radius + RadiusOf(i)) continue;
            if (!(sp->cstat & 0x101) || (wp->cstat & 0x8000)) continue;
            if (radius <= 200) {
                if (!SpriteOverlap(Weapon, i)) continue;
            } else if (!FAFcansee(sp->x, sp->y, SpriteMid(sp), sp->sectnum, wp->x, wp->y, SpriteMid(wp), wp->sectnum)) {
                continue;
            }
            DoDamage(i, Weapon);
        }
    }
    return 0;
}

// Sets off one stuck sticky bomb near the blast; each new blast sets off the next.
int DoMineExpMine(int16_t Weapon)
{
    spriterec *wp = &sprite[Weapon];
    const int32_t radius = RadiusOf(Weapon);
    for (int16_t i = headspritestat[STAT_STICKY], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        if (i == Weapon) continue;
        spriterec *sp = &sprite[i];
        const int64_t reach = (int64_t)radius + RadiusOf(i);
        if (ApproxDist(sp->x - wp->x, sp->y - wp->y) > reach || !(sp->cstat & 0x100)) continue;
        if (!SpriteOverlap(Weapon, i) && (std::llabs((int64_t)sp->z - wp->z) >> 4) >= reach) continue;
        DoDamage(i, Weapon);
        break;
    }
    return 0;
}

static int DoMineExp(int16_t Weapon) { return DoExpDamageTest(Weapon); }

// ---------------------------------------------------------------------------------------------------------------
// Explosion spawners

void SpawnExpZadjust(int16_t Weapon, spriterec *exp, int32_t upper_zsize, int32_t lower_zsize)
{
    const UserRec *u = LiveUser(Weapon);
    int32_t c, f;
    if (u) {
        c = u->HiZ, f = u->LoZ;
    } else {
        getzsofslope(exp->sectnum, exp->x, exp->y, &c, &f);
    }
    if (c + 1024 < exp->z - upper_zsize) {
        if (f < exp->z + lower_zsize) exp->z = f - lower_zsize;
    } else {
        exp->cstat |= 0x8;
        exp->z = c + upper_zsize;
    }
    if (UserRec *eu = LiveUser((int16_t)(exp - sprite))) eu->OldZ = exp->z;
}

static bool SourceDying(int16_t s)
{
    const UserRec *u = LiveUser(s);
    return u && (u->Flags & U_DYING);
}

// The blast sprite at the source: full brightness, non-blocking, centred, the source's owner.
static int16_t NewBlast(int16_t src, int16_t id, const StateRec *state, int xr, int yr, int32_t x, int32_t y, int32_t z)
{
    spriterec *sp = &sprite[src];
    const int16_t e = SpawnSprite(STAT_MISSILE, id, state, sp->sectnum, x, y, z, sp->ang, 0);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    ep->hitag = 9999;
    SetOwner(sp->owner, e);
    ep->shade = -40;
    ep->xrepeat = (uint8_t)xr, ep->yrepeat = (uint8_t)yr;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    return e;
}

static void BlastFlips(int16_t e, bool x, bool y)
{
    if (x && (krand1() & 1023) > 512) sprite[e].cstat |= 0x4;
    if (y && (krand1() & 1023) > 512) sprite[e].cstat |= 0x8;
}

static void BlastFlash(int16_t e, int32_t amt)
{
    const spriterec *ep = &sprite[e];
    SpawnVis(e, -1, -1, -1, -1, amt);
    (void)ep;
}

static int SpawnBoltExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    SoundAtSprite(14, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 3100, s_BoltExp, 76, 76, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    BlastFlips(e, true, false);
    User[e]->Radius = DamageData[DMG_BOLT_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 10240, 10240);
    DoExpDamageTest(e);
    SetExpQuake(e);
    BlastFlash(e, 16);
    return e;
}

static int SpawnTankShellExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    SoundAtSprite(14, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 3107, s_TankShellExp, 96, 96, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    BlastFlips(e, true, false);
    User[e]->Radius = DamageData[DMG_TANK_SHELL_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 10240, 10240);
    DoExpDamageTest(e);
    BlastFlash(e, 16);
    return e;
}

int SpawnGrenadeExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    UserRec *u = User[Weapon];
    if (RandomRange(1000) > 990) {
        const UserRec *ou = LiveUser(sp->owner);
        if (ou && ou->PlayerP) {
            PlayerRec *op = ou->PlayerP;
            PlayerSound(355, &op->PosX, &op->PosY, &op->PosZ, 9, op);
        }
    }
    SoundAtSprite(18, Weapon, 0);
    int32_t x = sp->x, y = sp->y, z = sp->z;
    if (u && u->ID == 5426) {
        int32_t a = RandomRange(1000), b = RandomRange(1000);
        x += a - b;
        a = RandomRange(1000), b = RandomRange(1000);
        y += a - b;
        a = RandomRange(1000), b = RandomRange(1000);
        z = SpriteMid(sp) + a - b;
    }
    const int16_t e = NewBlast(Weapon, 3121, s_GrenadeExp, 96, 96, x, y, z);
    if (e < 0) return -1;
    sprite[e].clipdist = sp->clipdist;
    User[e]->Radius = DamageData[DMG_GRENADE_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 25600, 7680);
    DoExpDamageTest(e);
    SetExpQuake(e);
    BlastFlash(e, 0);
    return e;
}

int SpawnMineExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    change_sprite_stat(Weapon, STAT_MISSILE);
    SoundAtSprite(25, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 3122, s_MineExp, 108, 108, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    User[e]->Radius = DamageData[DMG_MINE_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 25600, 5120);
    BlastFlash(e, 16);
    SetExpQuake(e);
    return e;
}

static int SpawnMicroExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    const int16_t e = NewBlast(Weapon, 3105, s_MicroExp, 32, 32, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    BlastFlips(e, true, true);
    User[e]->Radius = DamageData[DMG_BOLT_EXP].radius;
    SpawnExpZadjust(Weapon, &sprite[e], 5120, 5120);
    BlastFlash(e, 16);
    return e;
}

// A small blast thrown out of a big one; -1 when it cannot get away from it.
static int16_t SecondaryBlast(int16_t src, int16_t ang, const StateRec *state, int speed, int shade, int xr, int yr,
                              int32_t v, int32_t radius)
{
    spriterec *sp = &sprite[src];
    const int16_t e = SpawnSprite(STAT_MISSILE, 3121, state, sp->sectnum, sp->x, sp->y, sp->z, ang, speed);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    UserRec *eu = User[e];
    ep->hitag = 9999;
    ep->shade = (int8_t)shade;
    ep->xrepeat = (uint8_t)xr, ep->yrepeat = (uint8_t)yr;
    ep->clipdist = sp->clipdist;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    eu->CeilingDist = eu->FloorDist = 4096;
    eu->Radius = radius;
    SetOwner(sp->owner, e);
    eu->xchange = MoveX(v, ang);
    eu->ychange = MoveY(v, ang);
    eu->ret = move_missile(e, eu->xchange, eu->ychange, 0, eu->CeilingDist, eu->FloorDist, 0x41000040u, 6);
    if (FindDistance3D(ep->x - sp->x, ep->y - sp->y, (ep->z - sp->z) >> 4) < 1024) {
        KillSprite(e);
        return -1;
    }
    SpawnExpZadjust(e, ep, 12800, 2560);
    return e;
}

static int SpawnNuclearSecondaryExp(int16_t Weapon, int16_t ang)
{
    const int32_t v = 2176 + RandomRange(2048);
    const int16_t e = SecondaryBlast(Weapon, ang, s_GrenadeExp, 512, -128, 218, 152, v, 200);
    if (e >= 0) InitChemBomb(e);
    return e;
}

static int SpawnGrenadeSecondaryExp(int16_t Weapon, int16_t ang)
{
    const int32_t v = 1536 + RandomRange(1024);
    const int16_t e = SecondaryBlast(Weapon, ang, s_GrenadeSmallExp, 1024, -40, 32, 32, v, 200);
    if (e >= 0) SaveOldPos(e);
    return e;
}

static int SpawnGrenadeSmallExp(int16_t Weapon)
{
    SpawnGrenadeSecondaryExp(Weapon, (int16_t)(krand1() & 2047));
    return 0;
}

static int SpawnNuclearExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    PlayerRec *op = nullptr;
    if (const UserRec *ou = LiveUser(sp->owner)) op = ou->PlayerP;
    if (op) {
        const int32_t r = RandomRange(1000);
        const int sound = r > 990 ? 356 : r > 980 ? 357 : r > 970 ? 358 : 0;
        if (sound) PlayerSound(sound, &op->PosX, &op->PosY, &op->PosZ, 9, op);
    }
    SoundAtSprite(272, Weapon, 12);
    const int16_t m = NewBlast(Weapon, 3280, s_NukeMushroom, 255, 255, sp->x, sp->y, sp->z);
    if (m >= 0) {
        sprite[m].shade = -128;
        sprite[m].clipdist = sp->clipdist;
        sprite[m].pal = User[m]->spal = 17;
        InitChemBomb(m);
    }
    const int16_t e = SpawnSprite(STAT_MISSILE, 3280, s_GrenadeExp, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    SetOwner(sp->owner, e);
    ep->shade = -128;
    ep->xrepeat = 218, ep->yrepeat = 152;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    BlastFlips(e, true, false);
    User[e]->Radius = 30000;
    SpawnExpZadjust(Weapon, ep, 7680, 7680);
    DoExpDamageTest(e);
    SetNuclearQuake(e);
    if (op) SetFadeAmt(op, -80, 1);
    const int16_t a0 = (int16_t)(krand1() & 2047);
    const int16_t a1 = (int16_t)(a0 + 512 + (krand1() & 255));
    const int16_t a2 = (int16_t)(a1 + 512 + (krand1() & 255));
    const int16_t a3 = (int16_t)(a2 + 512 + (krand1() & 255));
    for (int16_t a : {a0, a1, a2, a3}) SpawnNuclearSecondaryExp(e, NORM_ANGLE(a));
    return e;
}

static int SpawnTracerExp(int16_t Weapon)
{
    if (SourceDying(Weapon) && !(User[Weapon]->ID == 2017)) return -1;
    spriterec *sp = &sprite[Weapon];
    const bool rail = User[Weapon] && User[Weapon]->ID == 2017;
    const int16_t e = NewBlast(Weapon, rail ? 2017 : 3106, s_TracerExp, 4, 4, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    BlastFlips(e, true, false);
    User[e]->Radius = DamageData[rail ? DMG_BASIC_EXP : DMG_BOLT_EXP].radius;
    if (rail) DoExpDamageTest(e);
    return e;
}

int SpawnFireballExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    UserRec *u = User[Weapon];
    SoundAtSprite(181, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 3101, s_FireballExp, 52, 52, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    SpawnExpZadjust(Weapon, &sprite[e], 3840, 3840);
    if (u) {
        sprite[e].pal = User[e]->spal = u->spal;
        if (u->Flags & U_UNDERWATER) User[e]->Flags |= U_UNDERWATER;
    }
    if ((krand1() & 1023) < 150) SpawnFireballFlames(e, -1);
    return e;
}

static int SpawnGoroFireballExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    SoundAtSprite(182, Weapon, 0);
    const int16_t e = NewBlast(Weapon, 0, s_FireballExp, 16, 16, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    SpawnExpZadjust(Weapon, &sprite[e], 3840, 3840);
    if (const UserRec *u = User[Weapon]) sprite[e].pal = User[e]->spal = u->spal;
    return e;
}

static int SpawnMeteorExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    spriterec *sp = &sprite[Weapon];
    const bool ripper = User[Weapon] && User[Weapon]->spal == 25;
    if (!ripper) SoundAtSprite(182, Weapon, 0);
    const int size = sp->yrepeat < 64 ? 64 : 80;
    const int16_t e = NewBlast(Weapon, 2115, ripper ? s_TeleportEffect2 : s_MeteorExp, size, size, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    sprite[e].owner = -1;
    User[e]->Radius = DamageData[DMG_BASIC_EXP].radius;
    return e;
}

// The plain blasts of exploding sectors and scenery: no owner.
static int16_t SceneryBlast(int16_t Weapon, int sound, int16_t id, int size, int row, int shade, bool quake, bool adjust)
{
    spriterec *sp = &sprite[Weapon];
    SoundAtSprite(sound, Weapon, 0);
    const int16_t e = NewBlast(Weapon, id, s_SectorExp, size, size, sp->x, sp->y, sp->z);
    if (e < 0) return -1;
    sprite[e].owner = -1;
    sprite[e].shade = (int8_t)shade;
    User[e]->Radius = DamageData[row].radius;
    if (adjust) SpawnExpZadjust(Weapon, &sprite[e], 12800, 12800);
    DoExpDamageTest(e);
    if (quake) SetExpQuake(e);
    BlastFlash(e, 16);
    return e;
}

int SpawnLittleExp(int16_t Weapon) { return SceneryBlast(Weapon, 22, 3100, 64, DMG_BASIC_EXP, -127, false, false); }
int SpawnLargeExp(int16_t Weapon) { return SceneryBlast(Weapon, 18, 3121, 90, DMG_SECTOR_EXP, -40, true, true); }
int SpawnSectorExp(int16_t Weapon)
{
    if (SourceDying(Weapon)) return -1;
    return SceneryBlast(Weapon, 18, 3121, 90, DMG_SECTOR_EXP, -40, true, false);
}

int SpawnBigGunFlames(int16_t Weapon, int16_t Operator, SECTOR_OBJECT *sop)
{
    const bool small = Weapon < 0;
    Weapon = (int16_t)std::abs(Weapon);
    if (!SpriteLive(Weapon) || !sop) return -1;
    spriterec *sp = &sprite[Weapon];
    const int16_t e = SpawnSprite(STAT_MISSILE, 3105, s_BigGunFlame, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (e < 0) return -1;
    spriterec *ep = &sprite[e];
    UserRec *eu = User[e];
    ep->hitag = 9999;
    ep->shade = -40;
    ep->xrepeat = ep->yrepeat = small ? 12 : 34;
    ep->cstat = (int16_t)((ep->cstat & ~0x101) | 0x80);
    SetOwner(Operator, e);
    BlastFlips(e, true, true);
    // The flame rides the object in its first free slot of 60.
    for (int i = 0; i < 60; i++) {
        if (sop->sp_num[i] != -1) continue;
        sop->sp_num[i] = e;
        if (i + 1 < MAX_SO_SPRITE) sop->sp_num[i + 1] = -1;
        break;
    }
    if (const UserRec *u = User[Weapon]) {
        eu->Flags |= u->Flags & (U_ON_OBJECT | U_OBJECT_MARK);
        eu->SaveX = u->SaveX, eu->SaveY = u->SaveY, eu->SaveZ = u->SaveZ;
        int16_t s = sp->sectnum;
        if (!(u->Flags & U_OBJECT_MARK)) {
            s = sp->sectnum;
            updatesector(sop->xmid, sop->ymid, &s);
        }
        if (s >= 0) ep->z = eu->OldZ = sector[s].floorz - u->SaveZ;
    }
    return e;
}

int SpawnCoolieExp(int16_t Weapon)
{
    spriterec *sp = &sprite[Weapon];
    UserRec *u = User[Weapon];
    if (u) u->Counter = (int16_t)RandomRange(120);
    SoundAtSprite(75, Weapon, 0);
    const int32_t x = sp->x + (sintable[(sp->ang + 1536) & 2047] >> 8);
    const int32_t y = sp->y + (sintable[(sp->ang + 1024) & 2047] >> 8);
    const int32_t z = sp->z - SpriteHeight(sp) + (SpriteHeight(sp) >> 2);
    const int16_t e = NewBlast(Weapon, 3100, s_BoltExp, 64, 64, x, y, z);
    if (e < 0) return -1;
    SetOwner(Weapon, e);
    if (u) sprite[e].pal = User[e]->spal = u->spal;
    User[e]->Radius = DamageData[DMG_BOLT_EXP].radius;
    DoExpDamageTest(e);
    return e;
}

static int SpawnBunnyExp(int16_t Weapon)
{
    UserRec *u = User[Weapon];
    if (!u || (u->Flags & U_DYING)) return -1;
    SoundAtSprite(427, Weapon, 0);
    u->ID = 3100;
    for (int i = 0; i < 3; i++) InitBloodSpray(Weapon, true, -1);
    DoExpDamageTest(Weapon);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Fire on actors and on the ground

// A flame's picture height in z units, never 0 so that sizes can be divided by it.
static int32_t FlameUnit(void) { return std::max<int32_t>(1, tilesizy[3212]) * 4; }

int SpawnFireballFlames(int16_t SpriteNum, int16_t enemy)
{
    spriterec *sp = &sprite[SpriteNum];
    const UserRec *u = User[SpriteNum];
    if (u && (u->Flags & U_UNDERWATER)) return -1;
    const int32_t h = FlameUnit();
    if (enemy >= 0) {
        spriterec *ep = &sprite[enemy];
        UserRec *eu = User[enemy];
        if ((ep->extra & 0x4000) && ep->shade > 40) return -1;
        if (eu && eu->Flame >= 0 && SpriteLive(eu->Flame) && User[eu->Flame]) {
            if (ep->extra & 0x4000) return eu->Flame;
            UserRec *fu = User[eu->Flame];
            const int32_t H = SpriteHeight(ep);
            const int32_t t = (H + H / 4) / h;
            if (fu->Counter >= t) fu->Counter = (int16_t)t;
            else fu->Counter = (int16_t)(fu->Counter + 2048 / h);
            if (fu->Counter > 230) fu->Counter = 230;
            if (fu->WaitTics < 240) fu->WaitTics = 240;
            return eu->Flame;
        }
    }
    const int16_t f = SpawnSprite(STAT_MISSILE, 3212, s_FireballFlames, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (f < 0) return -1;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    fp->hitag = 9999;
    fp->xrepeat = fp->yrepeat = 16;
    if (enemy >= 0) {
        const spriterec *ep = &sprite[enemy];
        const int32_t H = SpriteHeight(ep);
        fu->Counter = (int16_t)((ep->extra & 0x4000) ? (H + H / 4) / h : H / 2 / h);
        if (UserRec *eu = User[enemy]) eu->Flame = f;
    } else {
        fu->Counter = 48;
    }
    SetOwner(sp->owner, f);
    fp->shade = -40;
    if (u) fp->pal = fu->spal = u->spal;
    fp->cstat = (int16_t)((fp->cstat & ~0x101) | 0x80);
    fu->Radius = 200;
    if (enemy < 0) {
        if (sector[fp->sectnum].extra & 0x1040) {
            KillSprite(f);
            return -1;
        }
        fu->CeilingDist = fu->FloorDist = 0;
        DoFindGround(f);
        fu->jump_speed = 0;
        DoBeginJump(f);
    } else {
        SetAttach(enemy, f);
    }
    SoundAtSprite(185, f, 12);
    Set3DSoundOwner(f);
    return f;
}

int SpawnBreakFlames(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const int16_t f = SpawnSprite(STAT_MISSILE, 3213, s_BreakFlames, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (f < 0) return -1;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    fp->hitag = 9999;
    fp->xrepeat = fp->yrepeat = 16;
    fu->Counter = 48;
    if (const UserRec *u = User[SpriteNum]) fp->pal = fu->spal = u->spal;
    fp->cstat = (int16_t)((fp->cstat & ~0x101) | 0x80);
    fu->Radius = 200;
    fu->CeilingDist = fu->FloorDist = 0;
    DoFindGround(f);
    fu->jump_speed = 0;
    DoBeginJump(f);
    SoundAtSprite(185, f, 12);
    Set3DSoundOwner(f);
    return f;
}

int SpawnBreakStaticFlames(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    const int16_t f = SpawnSprite(STAT_STATIC_FIRE, 3212, nullptr, sp->sectnum, sp->x, sp->y, sp->z, sp->ang, 0);
    if (f < 0) return -1;
    spriterec *fp = &sprite[f];
    UserRec *fu = User[f];
    fp->picnum = RandomRange(1000) < 501 ? 3157 : 3143;
    fp->hitag = 9999;
    fp->xrepeat = fp->yrepeat = 32;
    fp->shade = -40;
    if (const UserRec *u = User[SpriteNum]) fp->pal = fu->spal = u->spal;
    fp->cstat &= ~0x101;
    fu->Radius = 200;
    fu->CeilingDist = fu->FloorDist = 0;
    fp->z = getflorzofslope(fp->sectnum, fp->x, fp->y);
    SoundAtSprite(185, f, 12);
    Set3DSoundOwner(f);
    return f;
}

// One step of a flame; breaking leaves a lasting fire as the flame stops growing.
static int FlameStep(int16_t SpriteNum, bool breaking)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!breaking && u->Attach >= 0 && SpriteLive(u->Attach)) {
        spriterec *ap = &sprite[u->Attach];
        sp->x = ap->x, sp->y = ap->y;
        sp->z = SpriteMid(ap);
        if ((ap->extra & 0x4000) && !(u->Counter2 & 1) && ap->shade < 10) ap->shade++;
    } else {
        if (u->Flags & U_JUMPING) DoJump(SpriteNum);
        else if (u->Flags & U_FALLING) DoFall(SpriteNum);
        if (!breaking) {
            const SectUserRec *su = SectUserOf(sp->sectnum);
            const bool wet = su && su->Depth > 0 && std::llabs((int64_t)getflorzofslope(sp->sectnum, sp->x, sp->y) - sp->z) <= 1024;
            if (wet || (sector[sp->sectnum].extra & 0x1040)) {
                KillSprite(SpriteNum);
                return 1;
            }
        }
    }
    if (breaking && u->WaitTics <= 480 && u->WaitTics + 6 > 480) SpawnBreakStaticFlames(SpriteNum);
    u->WaitTics = (int16_t)(u->WaitTics + 6);
    if (u->WaitTics <= 480) {
        if (sp->xrepeat <= u->Counter) {
            sp->xrepeat = (uint8_t)std::min(255, sp->xrepeat + 3);
            sp->yrepeat = (uint8_t)std::min(255, sp->yrepeat + 3);
        }
    } else {
        if (sp->xrepeat > 0) sp->xrepeat--;
        if (sp->yrepeat > 0) sp->yrepeat--;
        if (sp->xrepeat == 0) {
            if (UserRec *au = LiveUser(u->Attach)) au->Flame = -1;
            KillSprite(SpriteNum);
            return 1;
        }
    }
    u->Counter2++;
    if (u->Counter2 > 9) {
        u->Counter2 = 0;
        DoFlamesDamageTest(SpriteNum);
    }
    return 0;
}

int DoFireballFlames(int16_t SpriteNum) { return FlameStep(SpriteNum, false); }
int DoBreakFlames(int16_t SpriteNum) { return FlameStep(SpriteNum, true); }

// ---------------------------------------------------------------------------------------------------------------
// Triggers, the ground below and small animators

bool MissileHitMatch(int16_t Weapon, int16_t WeaponNum, int16_t hitsprite)
{
    if (!SpriteLive(hitsprite)) return false;
    const spriterec *hp = &sprite[hitsprite];
    const int cls = (uint16_t)hp->zvel >> 8;
    const UserRec *wu = LiveUser(Weapon);
    if (WeaponNum < 0) WeaponNum = wu ? wu->WeaponNum : -1;
    bool ok = false;
    auto in = [&](std::initializer_list<int> l) {
        for (int v : l)
            if (v == WeaponNum) return true;
        return false;
    };
    switch (cls) {
    case 0: ok = in({4, 7, 10, 12}); break;
    case 1: ok = in({4, 7, 10, 12, 8}); break;
    case 2: ok = in({4, 7, 10, 12, 8, 2, 3}); break;
    case 3: ok = in({4, 7, 10, 12, 8, 2, 3, 0, 1, 13}); break;
    case 4: ok = wu && (wu->Flags2 & U2_OBJECT_WEAPON); break;
    default: ok = false;
    }
    if (!ok) return false;
    DoMatchEverything(nullptr, hp->hitag, -1);
    return true;
}

// What lies below the sprite: true with LoSector or a floor sprite in LoSprite; another sprite below is looked
// through.
static bool FindGround(int16_t SpriteNum, bool point)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    if (!u) return false;
    const int16_t save = sp->cstat;
    sp->cstat &= ~0x101;
    int32_t hihit, lohit;
    if (point) FAFgetzrangepoint(sp->x, sp->y, sp->z, sp->sectnum, &u->HiZ, &hihit, &u->LoZ, &lohit);
    else FAFgetzrange(sp->x, sp->y, sp->z, sp->sectnum, &u->HiZ, &hihit, &u->LoZ, &lohit, ((int32_t)sp->clipdist << 2) - 8, 0x10001u);
    sp->cstat = save;
    if (HitClass(lohit) == HIT_SECTOR) {
        u->LoSector = &sector[HitIndex(lohit)];
        u->LoSprite = nullptr;
        return true;
    }
    if (HitClass(lohit) == HIT_SPRITE && SpriteLive((int16_t)HitIndex(lohit))) {
        spriterec *lp = &sprite[HitIndex(lohit)];
        if (lp->cstat & 0x20) {
            u->LoSprite = lp;
            u->LoSector = nullptr;
            return true;
        }
        const int16_t keep = lp->cstat;
        lp->cstat &= ~0x101;
        FindGround(SpriteNum, point);
        lp->cstat = keep;
        return false;
    }
    return false;
}

int DoFindGround(int16_t SpriteNum) { return FindGround(SpriteNum, false); }
int DoFindGroundPoint(int16_t SpriteNum) { return FindGround(SpriteNum, true); }

int AddSpriteToSectorObject(int16_t SpriteNum, SECTOR_OBJECT *sop)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum] ? User[SpriteNum] : SpawnUser(SpriteNum, 0, nullptr);
    for (int i = 0; i < 60; i++) {
        if (sop->sp_num[i] != -1) continue;
        sop->sp_num[i] = SpriteNum;
        if (i + 1 < MAX_SO_SPRITE) sop->sp_num[i + 1] = -1;
        u->Flags |= U_ON_OBJECT | U_OBJECT_MARK;
        u->SaveX = sop->xmid - sp->x;
        u->SaveY = sop->ymid - sp->y;
        int16_t s = sp->sectnum;
        updatesector(sop->xmid, sop->ymid, &s);
        u->SaveZ = (s >= 0 ? sector[s].floorz : sp->z) - sp->z;
        u->SaveAng = sp->ang;
        return 0;
    }
    return 0;
}

int16_t PrevWall(int16_t wallnum)
{
    int16_t w = wallnum;
    for (int n = 0; n < MAXWALLS; n++) {
        if (wall[w].point2 == wallnum) return w;
        w = wall[w].point2;
    }
    return wallnum;
}

int DoSectorExp(int16_t SpriteNum)
{
    sprite[SpriteNum].x += User[SpriteNum]->xchange;
    sprite[SpriteNum].y += User[SpriteNum]->ychange;
    return 0;
}

int DoUziSmoke(int16_t SpriteNum)
{
    sprite[SpriteNum].z -= 200;
    return 0;
}

int DoShotgunSmoke(int16_t SpriteNum)
{
    sprite[SpriteNum].z -= 200;
    return 0;
}

int DoMeteor(int16_t) { return 0; }

static int SpawnShrapX(int16_t SpriteNum)
{
    SpawnShrap(SpriteNum, -1);
    return 0;
}

// A ripper comes out of the teleport flash where a palette-25 meteor struck.
static int DoTeleRipper(int16_t SpriteNum)
{
    SoundAtSprite(442, SpriteNum, 0);
    Ripper2Hatch(SpriteNum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Explosion and flame state tables

// clang-format off
#define S(t, i, p, tics, anim) {p, tics, anim, &t[i + 1]}
#define Q(t, i, p, anim) {p, SF_QUICK_CALL, anim, &t[i + 1]}
#define END(t, i, p) {p, 100, DoSuicide, &t[i]}

// Frames 3100..3120 at tics each, quick calls after 3100 (with an extra one) and after 3107, as the bolt's blast.
#define BOLT_EXP(t, tics, anim, q1, q2, q3)                                                                   \
    S(t, 0, 3100, tics, anim), Q(t, 1, 3100, q1), Q(t, 2, 3100, q2), S(t, 3, 3101, tics, anim),                 \
    S(t, 4, 3102, tics, anim), S(t, 5, 3103, tics, anim), S(t, 6, 3104, tics, anim), S(t, 7, 3105, tics, anim), \
    S(t, 8, 3106, tics, anim), S(t, 9, 3107, tics, anim), Q(t, 10, 3107, q3), S(t, 11, 3108, tics, anim),       \
    S(t, 12, 3109, tics, anim), S(t, 13, 3110, tics, anim), S(t, 14, 3111, tics, anim), S(t, 15, 3112, tics, anim), \
    S(t, 16, 3113, tics, anim), S(t, 17, 3114, tics, anim), S(t, 18, 3115, tics, anim), S(t, 19, 3116, tics, anim), \
    S(t, 20, 3117, tics, anim), S(t, 21, 3118, tics, anim), S(t, 22, 3119, tics, anim), S(t, 23, 3120, tics, anim), \
    END(t, 24, 3120)

const StateRec s_BoltExp[25] = {BOLT_EXP(s_BoltExp, 7, nullptr, nullptr, SpawnShrapX, SpawnShrapX)};
const StateRec s_TankShellExp[25] = {BOLT_EXP(s_TankShellExp, 7, nullptr, nullptr, SpawnShrapX, SpawnShrapX)};
const StateRec s_TracerExp[25] = {BOLT_EXP(s_TracerExp, 4, nullptr, nullptr, nullptr, nullptr)};
const StateRec s_SectorExp[25] = {BOLT_EXP(s_SectorExp, 7, DoSectorExp, DoSectorExp, DoSectorExp, DoSectorExp)};

const StateRec s_MicroExp[23] = {
    S(s_MicroExp, 0, 3100, 3, nullptr), Q(s_MicroExp, 1, 3100, DoExpDamageTest),
    S(s_MicroExp, 2, 3101, 3, nullptr), S(s_MicroExp, 3, 3102, 3, nullptr), S(s_MicroExp, 4, 3103, 3, nullptr),
    S(s_MicroExp, 5, 3104, 3, nullptr), S(s_MicroExp, 6, 3105, 3, nullptr), S(s_MicroExp, 7, 3106, 3, nullptr),
    S(s_MicroExp, 8, 3107, 3, nullptr), S(s_MicroExp, 9, 3108, 3, nullptr), S(s_MicroExp, 10, 3109, 3, nullptr),
    S(s_MicroExp, 11, 3110, 3, nullptr), S(s_MicroExp, 12, 3111, 3, nullptr), S(s_MicroExp, 13, 3112, 3, nullptr),
    S(s_MicroExp, 14, 3113, 3, nullptr), S(s_MicroExp, 15, 3114, 3, nullptr), S(s_MicroExp, 16, 3115, 3, nullptr),
    S(s_MicroExp, 17, 3116, 3, nullptr), S(s_MicroExp, 18, 3117, 3, nullptr), S(s_MicroExp, 19, 3118, 3, nullptr),
    S(s_MicroExp, 20, 3119, 3, nullptr), S(s_MicroExp, 21, 3120, 3, nullptr), END(s_MicroExp, 22, 3120),
};

#define F6(t, i, p) S(t, i, p, 6, nullptr)
const StateRec s_MineExp[25] = {
    F6(s_MineExp, 0, 3121), F6(s_MineExp, 1, 3122), F6(s_MineExp, 2, 3123), Q(s_MineExp, 3, 3124, DoMineExp),
    F6(s_MineExp, 4, 3124), F6(s_MineExp, 5, 3125), F6(s_MineExp, 6, 3126), F6(s_MineExp, 7, 3127),
    F6(s_MineExp, 8, 3128), F6(s_MineExp, 9, 3129), F6(s_MineExp, 10, 3130), F6(s_MineExp, 11, 3131),
    F6(s_MineExp, 12, 3132), F6(s_MineExp, 13, 3133), F6(s_MineExp, 14, 3134), F6(s_MineExp, 15, 3135),
    F6(s_MineExp, 16, 3136), F6(s_MineExp, 17, 3137), F6(s_MineExp, 18, 3138), Q(s_MineExp, 19, 3138, DoMineExpMine),
    F6(s_MineExp, 20, 3139), F6(s_MineExp, 21, 3140), F6(s_MineExp, 22, 3141), F6(s_MineExp, 23, 3142),
    END(s_MineExp, 24, 3142),
};
const StateRec s_GrenadeExp[26] = {
    F6(s_GrenadeExp, 0, 3121), F6(s_GrenadeExp, 1, 3122), F6(s_GrenadeExp, 2, 3123), F6(s_GrenadeExp, 3, 3124),
    F6(s_GrenadeExp, 4, 3125), F6(s_GrenadeExp, 5, 3126), F6(s_GrenadeExp, 6, 3127),
    Q(s_GrenadeExp, 7, 3127, SpawnGrenadeSmallExp), F6(s_GrenadeExp, 8, 3128), F6(s_GrenadeExp, 9, 3129),
    F6(s_GrenadeExp, 10, 3130), F6(s_GrenadeExp, 11, 3131), F6(s_GrenadeExp, 12, 3132), F6(s_GrenadeExp, 13, 3133),
    Q(s_GrenadeExp, 14, 3133, SpawnGrenadeSmallExp), F6(s_GrenadeExp, 15, 3134), F6(s_GrenadeExp, 16, 3135),
    F6(s_GrenadeExp, 17, 3136), F6(s_GrenadeExp, 18, 3137), F6(s_GrenadeExp, 19, 3138),
    Q(s_GrenadeExp, 20, 3138, SpawnGrenadeSmallExp), F6(s_GrenadeExp, 21, 3139), F6(s_GrenadeExp, 22, 3140),
    F6(s_GrenadeExp, 23, 3141), F6(s_GrenadeExp, 24, 3142), END(s_GrenadeExp, 25, 3142),
};
const StateRec s_GrenadeSmallExp[23] = {
    F6(s_GrenadeSmallExp, 0, 3121), F6(s_GrenadeSmallExp, 1, 3122), F6(s_GrenadeSmallExp, 2, 3123),
    F6(s_GrenadeSmallExp, 3, 3124), F6(s_GrenadeSmallExp, 4, 3125), F6(s_GrenadeSmallExp, 5, 3126),
    F6(s_GrenadeSmallExp, 6, 3127), F6(s_GrenadeSmallExp, 7, 3128), F6(s_GrenadeSmallExp, 8, 3129),
    F6(s_GrenadeSmallExp, 9, 3130), F6(s_GrenadeSmallExp, 10, 3131), F6(s_GrenadeSmallExp, 11, 3132),
    F6(s_GrenadeSmallExp, 12, 3133), F6(s_GrenadeSmallExp, 13, 3134), F6(s_GrenadeSmallExp, 14, 3135),
    F6(s_GrenadeSmallExp, 15, 3136), F6(s_GrenadeSmallExp, 16, 3137), F6(s_GrenadeSmallExp, 17, 3138),
    F6(s_GrenadeSmallExp, 18, 3139), F6(s_GrenadeSmallExp, 19, 3140), F6(s_GrenadeSmallExp, 20, 3141),
    F6(s_GrenadeSmallExp, 21, 3142), END(s_GrenadeSmallExp, 22, 3142),
};
#undef F6
#define F7(t, i, p) S(t, i, p, 7, nullptr)
const StateRec s_BasicExp[21] = {
    F7(s_BasicExp, 0, 3100), F7(s_BasicExp, 1, 3101), F7(s_BasicExp, 2, 3102), F7(s_BasicExp, 3, 3103),
    F7(s_BasicExp, 4, 3104), F7(s_BasicExp, 5, 3105), F7(s_BasicExp, 6, 3106), F7(s_BasicExp, 7, 3107),
    F7(s_BasicExp, 8, 3108), F7(s_BasicExp, 9, 3109), F7(s_BasicExp, 10, 3110), F7(s_BasicExp, 11, 3111),
    F7(s_BasicExp, 12, 3112), F7(s_BasicExp, 13, 3113), F7(s_BasicExp, 14, 3114), F7(s_BasicExp, 15, 3115),
    F7(s_BasicExp, 16, 3116), F7(s_BasicExp, 17, 3117), F7(s_BasicExp, 18, 3118), F7(s_BasicExp, 19, 3119),
    END(s_BasicExp, 20, 3119),
};
#define METEOR_EXP(t) F7(t, 0, 2115), F7(t, 1, 2116), F7(t, 2, 2117), F7(t, 3, 2118), F7(t, 4, 2119), F7(t, 5, 2120), END(t, 6, 2120)
const StateRec s_MeteorExp[7] = {METEOR_EXP(s_MeteorExp)};
const StateRec s_MirvMeteorExp[7] = {METEOR_EXP(s_MirvMeteorExp)};
const StateRec s_SerpMeteorExp[7] = {METEOR_EXP(s_SerpMeteorExp)};
#undef F7
const StateRec s_BigGunFlame[8] = {
    S(s_BigGunFlame, 0, 3100, 15, nullptr), S(s_BigGunFlame, 1, 3101, 15, nullptr), S(s_BigGunFlame, 2, 3102, 15, nullptr),
    S(s_BigGunFlame, 3, 3117, 15, nullptr), S(s_BigGunFlame, 4, 3118, 15, nullptr), S(s_BigGunFlame, 5, 3119, 15, nullptr),
    S(s_BigGunFlame, 6, 3120, 15, nullptr), END(s_BigGunFlame, 7, 3120),
};
const StateRec s_FireballExp[6] = {
    S(s_FireballExp, 0, 3196, 8, nullptr), S(s_FireballExp, 1, 3197, 8, nullptr), S(s_FireballExp, 2, 3198, 8, nullptr),
    S(s_FireballExp, 3, 3199, 8, nullptr), S(s_FireballExp, 4, 3200, 8, nullptr), END(s_FireballExp, 5, 3200),
};
#define M25(i) S(s_NukeMushroom, i, 3280 + i, 25, nullptr)
const StateRec s_NukeMushroom[20] = {
    M25(0), M25(1), M25(2), M25(3), M25(4), M25(5), M25(6), M25(7), M25(8), M25(9), M25(10), M25(11), M25(12),
    M25(13), M25(14), M25(15), M25(16), M25(17), M25(18), END(s_NukeMushroom, 19, 3298),
};
#undef M25
#define FLAMES(t, anim)                                                                                          \
    S(t, 0, 3212, 6, anim), S(t, 1, 3213, 6, anim), S(t, 2, 3214, 6, anim), S(t, 3, 3215, 6, anim),             \
    S(t, 4, 3216, 6, anim), S(t, 5, 3217, 6, anim), S(t, 6, 3218, 6, anim), S(t, 7, 3219, 6, anim),             \
    S(t, 8, 3220, 6, anim), S(t, 9, 3221, 6, anim), S(t, 10, 3222, 6, anim), S(t, 11, 3223, 6, anim),           \
    S(t, 12, 3224, 6, anim), {3225, 6, anim, &t[0]}
const StateRec s_FireballFlames[14] = {FLAMES(s_FireballFlames, DoFireballFlames)};
const StateRec s_BreakFlames[14] = {FLAMES(s_BreakFlames, DoBreakFlames)};
#undef FLAMES
// The teleport flash of a palette-25 meteor: it hatches a ripper near its end.
const StateRec s_TeleportEffect2[20] = {
    S(s_TeleportEffect2, 0, 3240, 6, nullptr), S(s_TeleportEffect2, 1, 3241, 6, nullptr),
    S(s_TeleportEffect2, 2, 3242, 6, nullptr), S(s_TeleportEffect2, 3, 3243, 6, nullptr),
    S(s_TeleportEffect2, 4, 3244, 6, nullptr), S(s_TeleportEffect2, 5, 3245, 6, nullptr),
    S(s_TeleportEffect2, 6, 3246, 6, nullptr), S(s_TeleportEffect2, 7, 3247, 6, nullptr),
    S(s_TeleportEffect2, 8, 3248, 6, nullptr), S(s_TeleportEffect2, 9, 3249, 6, nullptr),
    S(s_TeleportEffect2, 10, 3250, 6, nullptr), S(s_TeleportEffect2, 11, 3251, 6, nullptr),
    S(s_TeleportEffect2, 12, 3252, 6, nullptr), S(s_TeleportEffect2, 13, 3253, 6, nullptr),
    S(s_TeleportEffect2, 14, 3254, 6, nullptr), Q(s_TeleportEffect2, 15, 3254, DoTeleRipper),
    S(s_TeleportEffect2, 16, 3255, 6, nullptr), S(s_TeleportEffect2, 17, 3256, 6, nullptr),
    S(s_TeleportEffect2, 18, 3257, 6, nullptr), END(s_TeleportEffect2, 19, 3257),
};
// A plain meteor flies on the serpent meteor's pictures and does nothing of its own.
#define METEOR_ROW(r) {{2031, 8, DoMeteor, &s_Meteor[r][1]}, {2032, 8, DoMeteor, &s_Meteor[r][2]}, \
                       {2033, 8, DoMeteor, &s_Meteor[r][3]}, {2034, 8, DoMeteor, &s_Meteor[r][0]}}
const StateRec s_Meteor[5][4] = {METEOR_ROW(0), METEOR_ROW(1), METEOR_ROW(2), METEOR_ROW(3), METEOR_ROW(4)};
#undef METEOR_ROW
const StateGroup sg_Meteor = {{s_Meteor[0], s_Meteor[1], s_Meteor[2], s_Meteor[3], s_Meteor[4]}};
// Impact smoke rises on the puff's frames; the sparks flash and go.
#define SMOKE(t, anim)                                                                                           \
    S(t, 0, 1748, 4, anim), S(t, 1, 1749, 4, anim), S(t, 2, 1750, 4, anim), S(t, 3, 1751, 4, anim),             \
    S(t, 4, 1752, 4, anim), S(t, 5, 1753, 4, anim), END(t, 6, 1753)
const StateRec s_UziSmoke[7] = {SMOKE(s_UziSmoke, DoUziSmoke)};
const StateRec s_ShotgunSmoke[7] = {SMOKE(s_ShotgunSmoke, DoShotgunSmoke)};
#undef SMOKE
#undef BOLT_EXP
#undef METEOR_EXP
// clang-format on

// The pieces and the break states of decorations.
// clang-format off
const StateRec s_GoreHead[12] = {
    {1670, 16, DoShrapJumpFall, &s_GoreHead[1]}, {1671, 16, DoShrapJumpFall, &s_GoreHead[2]}, {1672, 16, DoShrapJumpFall, &s_GoreHead[3]},
    {1673, 16, DoShrapJumpFall, &s_GoreHead[4]}, {1674, 16, DoShrapJumpFall, &s_GoreHead[5]}, {1675, 16, DoShrapJumpFall, &s_GoreHead[6]},
    {1676, 16, DoShrapJumpFall, &s_GoreHead[7]}, {1677, 16, DoShrapJumpFall, &s_GoreHead[8]}, {1678, 16, DoShrapJumpFall, &s_GoreHead[9]},
    {1679, 16, DoShrapJumpFall, &s_GoreHead[10]}, {1680, 16, DoShrapJumpFall, &s_GoreHead[11]}, {1681, 16, DoShrapJumpFall, &s_GoreHead[0]},
};
const StateRec s_GoreLeg[3] = {
    {1689, 16, DoShrapJumpFall, &s_GoreLeg[1]}, {1690, 16, DoShrapJumpFall, &s_GoreLeg[2]}, {1691, 16, DoShrapJumpFall, &s_GoreLeg[0]},
};
const StateRec s_GoreEye[4] = {
    {1692, 16, DoShrapJumpFall, &s_GoreEye[1]}, {1693, 16, DoShrapJumpFall, &s_GoreEye[2]}, {1694, 16, DoShrapJumpFall, &s_GoreEye[3]},
    {1695, 16, DoShrapJumpFall, &s_GoreEye[0]},
};
const StateRec s_GoreTorso[8] = {
    {1696, 16, DoShrapJumpFall, &s_GoreTorso[1]}, {1697, 16, DoShrapJumpFall, &s_GoreTorso[2]}, {1698, 16, DoShrapJumpFall, &s_GoreTorso[3]},
    {1699, 16, DoShrapJumpFall, &s_GoreTorso[4]}, {1700, 16, DoShrapJumpFall, &s_GoreTorso[5]}, {1701, 16, DoShrapJumpFall, &s_GoreTorso[6]},
    {1702, 16, DoShrapJumpFall, &s_GoreTorso[7]}, {1703, 16, DoShrapJumpFall, &s_GoreTorso[0]},
};
const StateRec s_GoreArm[12] = {
    {1550, 16, DoShrapJumpFall, &s_GoreArm[1]}, {1551, 16, DoShrapJumpFall, &s_GoreArm[2]}, {1552, 16, DoShrapJumpFall, &s_GoreArm[3]},
    {1553, 16, DoShrapJumpFall, &s_GoreArm[4]}, {1554, 16, DoShrapJumpFall, &s_GoreArm[5]}, {1555, 16, DoShrapJumpFall, &s_GoreArm[6]},
    {1556, 16, DoShrapJumpFall, &s_GoreArm[7]}, {1557, 16, DoShrapJumpFall, &s_GoreArm[8]}, {1558, 16, DoShrapJumpFall, &s_GoreArm[9]},
    {1559, 16, DoShrapJumpFall, &s_GoreArm[10]}, {1560, 16, DoShrapJumpFall, &s_GoreArm[11]}, {1561, 16, DoShrapJumpFall, &s_GoreArm[0]},
};
const StateRec s_GoreLung[12] = {
    {903, 16, DoShrapJumpFall, &s_GoreLung[1]}, {904, 16, DoShrapJumpFall, &s_GoreLung[2]}, {905, 16, DoShrapJumpFall, &s_GoreLung[3]},
    {906, 16, DoShrapJumpFall, &s_GoreLung[4]}, {907, 16, DoShrapJumpFall, &s_GoreLung[5]}, {908, 16, DoShrapJumpFall, &s_GoreLung[6]},
    {909, 16, DoShrapJumpFall, &s_GoreLung[7]}, {910, 16, DoShrapJumpFall, &s_GoreLung[8]}, {911, 16, DoShrapJumpFall, &s_GoreLung[9]},
    {912, 16, DoShrapJumpFall, &s_GoreLung[10]}, {913, 16, DoShrapJumpFall, &s_GoreLung[11]}, {914, 16, DoShrapJumpFall, &s_GoreLung[0]},
};
const StateRec s_GoreLiver[12] = {
    {918, 16, DoShrapJumpFall, &s_GoreLiver[1]}, {919, 16, DoShrapJumpFall, &s_GoreLiver[2]}, {920, 16, DoShrapJumpFall, &s_GoreLiver[3]},
    {921, 16, DoShrapJumpFall, &s_GoreLiver[4]}, {922, 16, DoShrapJumpFall, &s_GoreLiver[5]}, {923, 16, DoShrapJumpFall, &s_GoreLiver[6]},
    {924, 16, DoShrapJumpFall, &s_GoreLiver[7]}, {925, 16, DoShrapJumpFall, &s_GoreLiver[8]}, {926, 16, DoShrapJumpFall, &s_GoreLiver[9]},
    {927, 16, DoShrapJumpFall, &s_GoreLiver[10]}, {928, 16, DoShrapJumpFall, &s_GoreLiver[11]}, {929, 16, DoShrapJumpFall, &s_GoreLiver[0]},
};
const StateRec s_GoreSkullCap[12] = {
    {933, 16, DoShrapJumpFall, &s_GoreSkullCap[1]}, {934, 16, DoShrapJumpFall, &s_GoreSkullCap[2]}, {935, 16, DoShrapJumpFall, &s_GoreSkullCap[3]},
    {936, 16, DoShrapJumpFall, &s_GoreSkullCap[4]}, {937, 16, DoShrapJumpFall, &s_GoreSkullCap[5]}, {938, 16, DoShrapJumpFall, &s_GoreSkullCap[6]},
    {939, 16, DoShrapJumpFall, &s_GoreSkullCap[7]}, {940, 16, DoShrapJumpFall, &s_GoreSkullCap[8]}, {941, 16, DoShrapJumpFall, &s_GoreSkullCap[9]},
    {942, 16, DoShrapJumpFall, &s_GoreSkullCap[10]}, {943, 16, DoShrapJumpFall, &s_GoreSkullCap[11]}, {944, 16, DoShrapJumpFall, &s_GoreSkullCap[0]},
};
const StateRec s_GoreChunkS[4] = {
    {2430, 16, DoShrapJumpFall, &s_GoreChunkS[1]}, {2431, 16, DoShrapJumpFall, &s_GoreChunkS[2]}, {2432, 16, DoShrapJumpFall, &s_GoreChunkS[3]},
    {2433, 16, DoShrapJumpFall, &s_GoreChunkS[0]},
};
const StateRec s_GoreFlame[8] = {
    {847, 8, DoFastShrapJumpFall, &s_GoreFlame[1]}, {848, 8, DoFastShrapJumpFall, &s_GoreFlame[2]}, {849, 8, DoFastShrapJumpFall, &s_GoreFlame[3]},
    {850, 8, DoFastShrapJumpFall, &s_GoreFlame[4]}, {851, 8, DoFastShrapJumpFall, &s_GoreFlame[5]}, {852, 8, DoFastShrapJumpFall, &s_GoreFlame[6]},
    {853, 8, DoFastShrapJumpFall, &s_GoreFlame[7]}, {854, 8, DoFastShrapJumpFall, &s_GoreFlame[0]},
};
const StateRec s_TracerShrap[8] = {
    {847, 8, DoTracerShrap, &s_TracerShrap[1]}, {848, 8, DoTracerShrap, &s_TracerShrap[2]}, {849, 8, DoTracerShrap, &s_TracerShrap[3]},
    {850, 8, DoTracerShrap, &s_TracerShrap[4]}, {851, 8, DoTracerShrap, &s_TracerShrap[5]}, {852, 8, DoTracerShrap, &s_TracerShrap[6]},
    {853, 8, DoTracerShrap, &s_TracerShrap[7]}, {854, 8, DoTracerShrap, &s_TracerShrap[0]},
};
const StateRec s_GoreFlameChunkA[4] = {
    {839, 8, DoShrapJumpFall, &s_GoreFlameChunkA[1]}, {840, 8, DoShrapJumpFall, &s_GoreFlameChunkA[2]}, {841, 8, DoShrapJumpFall, &s_GoreFlameChunkA[3]},
    {842, 8, DoShrapJumpFall, &s_GoreFlameChunkA[0]},
};
const StateRec s_GoreFlameChunkB[4] = {
    {843, 8, DoShrapJumpFall, &s_GoreFlameChunkB[1]}, {844, 8, DoShrapJumpFall, &s_GoreFlameChunkB[2]}, {845, 8, DoShrapJumpFall, &s_GoreFlameChunkB[3]},
    {846, 8, DoShrapJumpFall, &s_GoreFlameChunkB[0]},
};
const StateRec s_CoinShrap[4] = {
    {2530, 12, DoShrapJumpFall, &s_CoinShrap[1]}, {2531, 12, DoShrapJumpFall, &s_CoinShrap[2]}, {2532, 12, DoShrapJumpFall, &s_CoinShrap[3]},
    {2533, 12, DoShrapJumpFall, &s_CoinShrap[0]},
};
const StateRec s_Marbel[1] = {
    {5096, 12, DoShrapJumpFall, &s_Marbel[0]},
};
const StateRec s_GlassShrapA[8] = {
    {3864, 12, DoShrapJumpFall, &s_GlassShrapA[1]}, {3865, 12, DoShrapJumpFall, &s_GlassShrapA[2]}, {3866, 12, DoShrapJumpFall, &s_GlassShrapA[3]},
    {3867, 12, DoShrapJumpFall, &s_GlassShrapA[4]}, {3868, 12, DoShrapJumpFall, &s_GlassShrapA[5]}, {3869, 12, DoShrapJumpFall, &s_GlassShrapA[6]},
    {3870, 12, DoShrapJumpFall, &s_GlassShrapA[7]}, {3871, 12, DoShrapJumpFall, &s_GlassShrapA[0]},
};
const StateRec s_GlassShrapB[8] = {
    {3872, 12, DoShrapJumpFall, &s_GlassShrapB[1]}, {3873, 12, DoShrapJumpFall, &s_GlassShrapB[2]}, {3874, 12, DoShrapJumpFall, &s_GlassShrapB[3]},
    {3875, 12, DoShrapJumpFall, &s_GlassShrapB[4]}, {3876, 12, DoShrapJumpFall, &s_GlassShrapB[5]}, {3877, 12, DoShrapJumpFall, &s_GlassShrapB[6]},
    {3878, 12, DoShrapJumpFall, &s_GlassShrapB[7]}, {3879, 12, DoShrapJumpFall, &s_GlassShrapB[0]},
};
const StateRec s_GlassShrapC[8] = {
    {3880, 12, DoShrapJumpFall, &s_GlassShrapC[1]}, {3881, 12, DoShrapJumpFall, &s_GlassShrapC[2]}, {3882, 12, DoShrapJumpFall, &s_GlassShrapC[3]},
    {3883, 12, DoShrapJumpFall, &s_GlassShrapC[4]}, {3884, 12, DoShrapJumpFall, &s_GlassShrapC[5]}, {3885, 12, DoShrapJumpFall, &s_GlassShrapC[6]},
    {3886, 12, DoShrapJumpFall, &s_GlassShrapC[7]}, {3887, 12, DoShrapJumpFall, &s_GlassShrapC[0]},
};
const StateRec s_WoodShrapA[8] = {
    {3924, 12, DoShrapJumpFall, &s_WoodShrapA[1]}, {3925, 12, DoShrapJumpFall, &s_WoodShrapA[2]}, {3926, 12, DoShrapJumpFall, &s_WoodShrapA[3]},
    {3927, 12, DoShrapJumpFall, &s_WoodShrapA[4]}, {3928, 12, DoShrapJumpFall, &s_WoodShrapA[5]}, {3929, 12, DoShrapJumpFall, &s_WoodShrapA[6]},
    {3930, 12, DoShrapJumpFall, &s_WoodShrapA[7]}, {3931, 12, DoShrapJumpFall, &s_WoodShrapA[0]},
};
const StateRec s_WoodShrapB[8] = {
    {3932, 12, DoShrapJumpFall, &s_WoodShrapB[1]}, {3933, 12, DoShrapJumpFall, &s_WoodShrapB[2]}, {3934, 12, DoShrapJumpFall, &s_WoodShrapB[3]},
    {3935, 12, DoShrapJumpFall, &s_WoodShrapB[4]}, {3936, 12, DoShrapJumpFall, &s_WoodShrapB[5]}, {3937, 12, DoShrapJumpFall, &s_WoodShrapB[6]},
    {3938, 12, DoShrapJumpFall, &s_WoodShrapB[7]}, {3939, 12, DoShrapJumpFall, &s_WoodShrapB[0]},
};
const StateRec s_WoodShrapC[8] = {
    {3941, 12, DoShrapJumpFall, &s_WoodShrapC[1]}, {3942, 12, DoShrapJumpFall, &s_WoodShrapC[2]}, {3943, 12, DoShrapJumpFall, &s_WoodShrapC[3]},
    {3944, 12, DoShrapJumpFall, &s_WoodShrapC[4]}, {3945, 12, DoShrapJumpFall, &s_WoodShrapC[5]}, {3946, 12, DoShrapJumpFall, &s_WoodShrapC[6]},
    {3947, 12, DoShrapJumpFall, &s_WoodShrapC[7]}, {3948, 12, DoShrapJumpFall, &s_WoodShrapC[0]},
};
const StateRec s_StoneShrapA[8] = {
    {3840, 12, DoShrapJumpFall, &s_StoneShrapA[1]}, {3841, 12, DoShrapJumpFall, &s_StoneShrapA[2]}, {3842, 12, DoShrapJumpFall, &s_StoneShrapA[3]},
    {3843, 12, DoShrapJumpFall, &s_StoneShrapA[4]}, {3844, 12, DoShrapJumpFall, &s_StoneShrapA[5]}, {3845, 12, DoShrapJumpFall, &s_StoneShrapA[6]},
    {3846, 12, DoShrapJumpFall, &s_StoneShrapA[7]}, {3847, 12, DoShrapJumpFall, &s_StoneShrapA[0]},
};
const StateRec s_StoneShrapB[8] = {
    {3848, 12, DoShrapJumpFall, &s_StoneShrapB[1]}, {3849, 12, DoShrapJumpFall, &s_StoneShrapB[2]}, {3850, 12, DoShrapJumpFall, &s_StoneShrapB[3]},
    {3851, 12, DoShrapJumpFall, &s_StoneShrapB[4]}, {3852, 12, DoShrapJumpFall, &s_StoneShrapB[5]}, {3853, 12, DoShrapJumpFall, &s_StoneShrapB[6]},
    {3854, 12, DoShrapJumpFall, &s_StoneShrapB[7]}, {3855, 12, DoShrapJumpFall, &s_StoneShrapB[0]},
};
const StateRec s_StoneShrapC[8] = {
    {3856, 12, DoShrapJumpFall, &s_StoneShrapC[1]}, {3857, 12, DoShrapJumpFall, &s_StoneShrapC[2]}, {3858, 12, DoShrapJumpFall, &s_StoneShrapC[3]},
    {3859, 12, DoShrapJumpFall, &s_StoneShrapC[4]}, {3860, 12, DoShrapJumpFall, &s_StoneShrapC[5]}, {3861, 12, DoShrapJumpFall, &s_StoneShrapC[6]},
    {3862, 12, DoShrapJumpFall, &s_StoneShrapC[7]}, {3863, 12, DoShrapJumpFall, &s_StoneShrapC[0]},
};
const StateRec s_MetalShrapA[8] = {
    {3888, 12, DoShrapJumpFall, &s_MetalShrapA[1]}, {3889, 12, DoShrapJumpFall, &s_MetalShrapA[2]}, {3890, 12, DoShrapJumpFall, &s_MetalShrapA[3]},
    {3891, 12, DoShrapJumpFall, &s_MetalShrapA[4]}, {3892, 12, DoShrapJumpFall, &s_MetalShrapA[5]}, {3893, 12, DoShrapJumpFall, &s_MetalShrapA[6]},
    {3894, 12, DoShrapJumpFall, &s_MetalShrapA[7]}, {3895, 12, DoShrapJumpFall, &s_MetalShrapA[0]},
};
const StateRec s_MetalShrapB[8] = {
    {3896, 12, DoShrapJumpFall, &s_MetalShrapB[1]}, {3897, 12, DoShrapJumpFall, &s_MetalShrapB[2]}, {3898, 12, DoShrapJumpFall, &s_MetalShrapB[3]},
    {3899, 12, DoShrapJumpFall, &s_MetalShrapB[4]}, {3900, 12, DoShrapJumpFall, &s_MetalShrapB[5]}, {3901, 12, DoShrapJumpFall, &s_MetalShrapB[6]},
    {3902, 12, DoShrapJumpFall, &s_MetalShrapB[7]}, {3903, 12, DoShrapJumpFall, &s_MetalShrapB[0]},
};
const StateRec s_MetalShrapC[8] = {
    {3904, 12, DoShrapJumpFall, &s_MetalShrapC[1]}, {3905, 12, DoShrapJumpFall, &s_MetalShrapC[2]}, {3906, 12, DoShrapJumpFall, &s_MetalShrapC[3]},
    {3907, 12, DoShrapJumpFall, &s_MetalShrapC[4]}, {3908, 12, DoShrapJumpFall, &s_MetalShrapC[5]}, {3909, 12, DoShrapJumpFall, &s_MetalShrapC[6]},
    {3910, 12, DoShrapJumpFall, &s_MetalShrapC[7]}, {3911, 12, DoShrapJumpFall, &s_MetalShrapC[0]},
};
const StateRec s_PaperShrapA[4] = {
    {3924, 12, DoShrapJumpFall, &s_PaperShrapA[1]}, {3925, 12, DoShrapJumpFall, &s_PaperShrapA[2]}, {3926, 12, DoShrapJumpFall, &s_PaperShrapA[3]},
    {3927, 12, DoShrapJumpFall, &s_PaperShrapA[0]},
};
const StateRec s_PaperShrapB[4] = {
    {3932, 12, DoShrapJumpFall, &s_PaperShrapB[1]}, {3933, 12, DoShrapJumpFall, &s_PaperShrapB[2]}, {3934, 12, DoShrapJumpFall, &s_PaperShrapB[3]},
    {3935, 12, DoShrapJumpFall, &s_PaperShrapB[0]},
};
const StateRec s_PaperShrapC[4] = {
    {3941, 12, DoShrapJumpFall, &s_PaperShrapC[1]}, {3942, 12, DoShrapJumpFall, &s_PaperShrapC[2]}, {3943, 12, DoShrapJumpFall, &s_PaperShrapC[3]},
    {3944, 12, DoShrapJumpFall, &s_PaperShrapC[0]},
};
const StateRec s_EMPShrap[3] = {
    {2058, 6, DoFastShrapJumpFall, &s_EMPShrap[1]}, {2059, 6, DoFastShrapJumpFall, &s_EMPShrap[2]}, {2060, 6, DoFastShrapJumpFall, &s_EMPShrap[0]},
};
const StateRec s_BreakLight[6] = {
    {447, 18, nullptr, &s_BreakLight[1]}, {448, 18, nullptr, &s_BreakLight[2]}, {449, 18, nullptr, &s_BreakLight[3]},
    {450, 18, nullptr, &s_BreakLight[4]}, {451, 18, nullptr, &s_BreakLight[5]}, {452, 18, nullptr, &s_BreakLight[5]},
};
const StateRec s_BreakBarrel[6] = {
    {457, 18, nullptr, &s_BreakBarrel[1]}, {458, 18, nullptr, &s_BreakBarrel[2]}, {459, 18, nullptr, &s_BreakBarrel[3]},
    {460, 18, nullptr, &s_BreakBarrel[4]}, {461, 18, nullptr, &s_BreakBarrel[5]}, {462, 18, DoDefaultStat, &s_BreakBarrel[5]},
};
const StateRec s_BreakPedistal[4] = {
    {464, 28, nullptr, &s_BreakPedistal[1]}, {465, 28, nullptr, &s_BreakPedistal[2]}, {466, 28, nullptr, &s_BreakPedistal[3]},
    {467, 28, nullptr, &s_BreakPedistal[3]},
};
const StateRec s_BreakBottle1[6] = {
    {469, 18, nullptr, &s_BreakBottle1[1]}, {470, 18, nullptr, &s_BreakBottle1[2]}, {471, 18, nullptr, &s_BreakBottle1[3]},
    {472, 18, nullptr, &s_BreakBottle1[4]}, {473, 18, nullptr, &s_BreakBottle1[5]}, {474, 18, nullptr, &s_BreakBottle1[5]},
};
const StateRec s_BreakBottle2[6] = {
    {476, 18, nullptr, &s_BreakBottle2[1]}, {477, 18, nullptr, &s_BreakBottle2[2]}, {478, 18, nullptr, &s_BreakBottle2[3]},
    {479, 18, nullptr, &s_BreakBottle2[4]}, {480, 18, nullptr, &s_BreakBottle2[5]}, {481, 18, nullptr, &s_BreakBottle2[5]},
};
// clang-format on

// ---------------------------------------------------------------------------------------------------------------
// Shrapnel tables

// clang-format off
#define MAT(s, id, n) {s, id, n, 1, 200, 600, 100, 500, 1, 2048}
#define SHRAP_END {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0}
static const ShrapRec GlassShrap[] = {MAT(s_GlassShrapA, 3864, 1), MAT(s_GlassShrapB, 3864, 1), MAT(s_GlassShrapC, 3864, 1), SHRAP_END};
static const ShrapRec WoodShrap[] = {MAT(s_WoodShrapA, 3924, 1), MAT(s_WoodShrapB, 3924, 1), MAT(s_WoodShrapC, 3924, 1), SHRAP_END};
static const ShrapRec StoneShrap[] = {MAT(s_StoneShrapA, 3840, 1), MAT(s_StoneShrapB, 3840, 1), MAT(s_StoneShrapC, 3840, 1), SHRAP_END};
static const ShrapRec MetalShrap[] = {MAT(s_MetalShrapA, 3888, 1), MAT(s_MetalShrapB, 3888, 1), MAT(s_MetalShrapC, 3888, 1), SHRAP_END};
static const ShrapRec PaperShrap[] = {MAT(s_PaperShrapA, 3924, 1), MAT(s_PaperShrapB, 3924, 1), MAT(s_PaperShrapC, 3924, 1), SHRAP_END};
static const ShrapRec CoinShrap[] = {MAT(s_CoinShrap, 2530, 5), MAT(s_MetalShrapA, 3888, 1), MAT(s_MetalShrapB, 3888, 1),
                                     MAT(s_MetalShrapC, 3888, 1), SHRAP_END};
static const ShrapRec MetalMix[] = {MAT(s_GlassShrapA, 3864, 1), MAT(s_GlassShrapB, 3864, 1), MAT(s_GlassShrapC, 3864, 1),
                                    MAT(s_MetalShrapA, 3888, 1), MAT(s_MetalShrapB, 3888, 1), MAT(s_MetalShrapC, 3888, 1), SHRAP_END};
static const ShrapRec WoodMix[] = {MAT(s_WoodShrapA, 3924, 1), MAT(s_WoodShrapB, 3924, 1), MAT(s_WoodShrapC, 3924, 1),
                                   MAT(s_MetalShrapA, 3888, 1), MAT(s_MetalShrapB, 3888, 1), MAT(s_MetalShrapC, 3888, 1), SHRAP_END};
static const ShrapRec PaperMix[] = {MAT(s_WoodShrapA, 3924, 1), MAT(s_WoodShrapB, 3924, 1), MAT(s_WoodShrapC, 3924, 1),
                                    MAT(s_PaperShrapA, 3924, 2), MAT(s_PaperShrapB, 3924, 2), MAT(s_PaperShrapC, 3924, 2), SHRAP_END};
static const ShrapRec Marbels[] = {MAT(s_Marbel, 5096, 5), MAT(s_GlassShrapA, 3864, 1), MAT(s_GlassShrapB, 3864, 1),
                                   MAT(s_GlassShrapC, 3864, 1), SHRAP_END};
#undef MAT
static const ShrapRec EMPShrap[] = {{s_EMPShrap, 2058, 1, 1, 500, 1100, 300, 600, 0, 128}, SHRAP_END};
static const ShrapRec StdShrap[] = {
    {s_GoreHead, 1670, 1, 0, 400, 700, 20, 40, 1, 2048}, {s_GoreLung, 903, 2, 0, 500, 800, 100, 300, 1, 2048},
    {s_GoreLiver, 918, 1, 1, 300, 500, 100, 150, 1, 2048}, {s_GoreArm, 1550, 1, 1, 300, 500, 250, 500, 1, 2048},
    {s_GoreSkullCap, 933, 1, 0, 300, 500, 250, 500, 1, 2048}, {s_FastGoreDrip, 1562, 8, 2, 600, 800, 50, 70, 0, 2048},
    SHRAP_END};
static const ShrapRec HeartAttackShrap[] = {
    {s_GoreLung, 903, 2, 0, 500, 1100, 300, 600, 1, 2048}, {s_GoreLiver, 918, 1, 1, 500, 1100, 300, 500, 1, 2048},
    {s_GoreArm, 1550, 2, 1, 500, 1100, 350, 600, 1, 2048}, SHRAP_END};
static const ShrapRec SkelGore[] = {
    {s_GoreHead, 1670, 1, 0, 400, 700, 20, 40, 1, 2048}, {s_GoreLung, 903, 2, 0, 500, 800, 100, 300, 1, 2048},
    {s_GoreLiver, 918, 1, 1, 300, 500, 100, 150, 1, 2048}, {s_GoreSkullCap, 933, 1, 0, 300, 500, 100, 150, 1, 2048},
    {s_GoreArm, 1550, 1, 1, 300, 500, 250, 500, 1, 2048}, {s_GoreLeg, 1689, 2, 2, 200, 400, 250, 500, 1, 2048},
    {s_GoreChunkS, 2430, 4, 2, 200, 400, 250, 400, 1, 2048}, SHRAP_END};
static const ShrapRec UpperGore[] = {
    {s_GoreHead, 1670, 1, 0, 400, 700, 20, 40, 1, 2048}, {s_GoreLung, 903, 2, 0, 500, 800, 100, 300, 1, 2048},
    {s_GoreLiver, 918, 1, 1, 300, 500, 100, 150, 1, 2048}, {s_GoreSkullCap, 933, 1, 0, 300, 500, 100, 150, 1, 2048},
    {s_GoreArm, 1550, 1, 1, 300, 500, 250, 500, 1, 2048}, SHRAP_END};
static const ShrapRec SmallGore[] = {
    {s_GoreDrip, 1562, 3, 0, 600, 800, 50, 70, 0, 2048}, {s_FastGoreDrip, 1562, 3, 2, 600, 800, 70, 100, 0, 2048}, SHRAP_END};
static const ShrapRec FlamingGore[] = {
    {s_GoreFlame, 1562, 2, 0, 600, 800, 100, 200, 0, 2048}, {s_GoreFlameChunkB, 1562, 4, 1, 300, 500, 100, 200, 0, 2048},
    {s_GoreFlame, 1562, 2, 2, 100, 200, 100, 200, 0, 2048}, SHRAP_END};
static const ShrapRec ElectroShrap[] = {{s_ElectroShrap, 2027, 12, 0, 200, 600, 100, 500, 1, 2048}, SHRAP_END};
static const ShrapRec LavaShrap1[] = {{s_GoreFlame, 1562, 1, 0, 400, 1400, 100, 400, 1, 2048}, SHRAP_END};
static const ShrapRec LavaShrap2[] = {{s_GoreFlameChunkB, 1562, 1, 0, 400, 1400, 100, 400, 1, 2048}, SHRAP_END};
static const ShrapRec *const LavaShrapTable[2] = {LavaShrap1, LavaShrap2};
static const ShrapRec LavaBoulderShrap[] = {{s_LavaShard, 2197, 16, 1, 400, 900, 200, 600, 1, 2048}, SHRAP_END};
static const ShrapRec PlayerGoreFall[] = {
    {s_GoreSkullCap, 933, 1, 0, 200, 300, 100, 200, 1, 2048}, {s_GoreLiver, 918, 1, 1, 200, 300, 100, 200, 1, 2048},
    {s_GoreLung, 903, 1, 1, 200, 300, 100, 200, 1, 2048}, {s_GoreDrip, 1562, 10, 1, 200, 300, 100, 200, 0, 2048},
    {s_GoreArm, 1550, 1, 1, 200, 300, 100, 200, 1, 2048}, {s_FastGoreDrip, 1562, 10, 2, 200, 300, 100, 200, 0, 2048},
    SHRAP_END};
static const ShrapRec PlayerGoreFly[] = {
    {s_GoreSkullCap, 933, 1, 0, 500, 1100, 300, 600, 1, 2048}, {s_GoreTorso, 1696, 1, 1, 500, 1100, 300, 500, 1, 2048},
    {s_GoreLiver, 918, 1, 1, 200, 300, 100, 200, 1, 2048}, {s_GoreArm, 1550, 1, 1, 500, 1100, 350, 600, 1, 2048},
    {s_FastGoreDrip, 1562, 16, 1, 500, 1100, 350, 600, 0, 2048}, {s_FastGoreDrip, 1562, 16, 2, 500, 1100, 350, 600, 0, 2048},
    SHRAP_END};
static const ShrapRec PlayerDeadHead[] = {
    {s_GoreDrip, 1562, 2, 0, 150, 400, 40, 80, 1, 2048}, {s_GoreDrip, 1562, 2, 1, 150, 400, 40, 80, 1, 2048}, SHRAP_END};
static const ShrapRec PlayerHeadHurl1[] = {{s_Vomit1, 1719, 1, 2, 250, 400, 100, 200, 1, 256}, SHRAP_END};
#undef SHRAP_END
// clang-format on

// A material table copied here when a break asks for a number of pieces: its first row takes that count.
static ShrapRec CustomShrap[20];

// Points the pieces at the custom copy of the table with its first row's count set.
static const ShrapRec *Custom(const ShrapRec *table, int amount)
{
    if (amount == 0) return table;
    int n = 0;
    while (n < 19 && table[n].ID) n++;
    for (int i = 0; i <= n; i++) CustomShrap[i] = table[i];
    CustomShrap[n] = ShrapRec{};
    CustomShrap[0].Count = (int16_t)amount;
    return CustomShrap;
}

// ---------------------------------------------------------------------------------------------------------------
// SpawnShrap

int SpawnShrap(int16_t ParentNum, int16_t Secondary)
{
    if (Prediction) return 0;
    spriterec *parent = &sprite[ParentNum];
    if ((uint16_t)parent->sectnum >= MAXSECTORS) return 0;
    UserRec *pu = LiveUser(ParentNum);

    const ShrapRec *table = nullptr;
    int xsize = 0, ysize = 0, pal = 0, owner = -1, zspread = 0;
    bool bounce = false;
    int type = -1, amount = 0, adjust = 0;
    enum { BY_TYPE, BY_TAGS, DONE } next = DONE;

    if (GlobBreakInfo) {
        type = GlobBreakInfo->shrap_type;
        amount = GlobBreakInfo->shrap_amt;
        GlobBreakInfo = nullptr;
        next = BY_TYPE;
    } else if ((parent->extra & 0x2000) && !pu) {
        type = parent->zvel & 0xFF;
        next = BY_TAGS;
    } else {
        if (parent->extra & 0x2000) {
            change_sprite_stat(ParentNum, STAT_FAST_STEP);
            parent->extra &= ~0x2000;
            parent->cstat &= ~0x101;
        }
        if (!pu) return 0;
        int size = 48;
        switch (pu->ID) {
        case 443: SoundAtSprite(227, ParentNum, 12); ChangeState(ParentNum, s_BreakLight); bounce = true; table = GlassShrap; size = 24; break;
        case 453: SoundAtSprite(436, ParentNum, 12); ChangeState(ParentNum, s_BreakBarrel); bounce = true; table = WoodShrap; size = 24; break;
        case 463: SoundAtSprite(221, ParentNum, 12); ChangeState(ParentNum, s_BreakPedistal); bounce = true; table = StoneShrap; size = 24; break;
        case 468: case 475:
            SoundAtSprite(227, ParentNum, 12);
            ChangeState(ParentNum, pu->ID == 468 ? s_BreakBottle1 : s_BreakBottle2);
            bounce = true; table = GlassShrap; size = 8; break;
        case 666:
            SoundAtSprite(436, ParentNum, 12);
            SetSuicide(ParentNum);
            bounce = true; table = StoneShrap; size = 4; break;
        case 623: case 817: case 2540: case 4768: case 4792: case 4816: case 4840:
            SoundAtSprite(227, ParentNum, 12); table = MetalShrap; size = 10; break;
        case 2017: case 5426: table = MetalShrap; size = 10; break;
        case 800: pal = 10; table = SmallGore; break;
        case 1367: pal = 10; table = SkelGore; break;
        case 820: case 821: table = FlamingGore; break;
        case 1142:
            if (pu->Rot == &sg_PlayerHeadHurl) table = PlayerHeadHurl1;
            else table = PlayerDeadHead, size = 24, bounce = true;
            break;
        case 1210: case 1300: case 5162: table = StdShrap; break;
        case 1469: table = StdShrap; size = 64; break;
        case 1580: case 4320: table = StdShrap; size = pu->spal ? 64 : 32; break;
        case 4096:
            if (pu->PlayerP) table = pu->PlayerP->DeathType == 1 ? PlayerGoreFall : PlayerGoreFly;
            else table = StdShrap;
            break;
        case 4277: table = UpperGore; break;
        case 2025: case 2026: owner = parent->owner; table = ElectroShrap; size = 20; break;
        case 2196: SoundAtSprite(221, ParentNum, 12); owner = parent->owner; bounce = true; table = LavaBoulderShrap; size = 24; break;
        case 2058: table = EMPShrap; size = 8; break;
        case 2307:
            if (parent->hitag == 69) {
                type = pu->LastDamage ? parent->clipdist : (uint16_t)parent->yvel;
                next = BY_TAGS;
            } else {
                table = LavaShrapTable[(krand1() & 511) >> 8];
            }
            break;
        case 822: case 3100: case 3101: case 3103: case 3106: case 3107: case 3121: case 4227: return 0;
        default: table = SmallGore; break;
        }
        xsize = ysize = size;
    }

    if (next == BY_TAGS) {
        adjust = (int8_t)(parent->owner & 0xFF);
        zspread = (parent->owner >> 8) & 0xFF;
        amount = parent->zvel & 0xFF;
        if (amount >= 6) amount = 5;
        next = BY_TYPE;
    }
    if (next == BY_TYPE) {
        int base = 16;
        int sound = 0;
        switch (type) {
        case 1: sound = 227; table = Custom(GlassShrap, amount); bounce = true; break;
        case 2: case 12: sound = 220; table = Custom(WoodShrap, amount); bounce = true; break;
        case 4: table = Custom(PaperShrap, amount); break;
        case 5: table = SmallGore; break;
        case 6: case 7: {
            const int16_t e = SpawnLargeExp(ParentNum);
            if (e >= 0) {
                sprite[e].xrepeat = sprite[e].yrepeat = (uint8_t)(sprite[e].xrepeat + adjust);
                if (type == 7) InitPhosphorus(e);
            }
            return 0;
        }
        case 8: sound = 435; table = Custom(MetalShrap, amount); bounce = true; break;
        case 9: case 13: sound = 221; table = Custom(StoneShrap, amount); base = 8; bounce = true; break;
        case 11: sound = 395; table = SmallGore; base = 34 - adjust; break;
        case 15: sound = 311; table = Custom(CoinShrap, amount); bounce = true; break;
        case 16: sound = 435; table = Custom(MetalMix, amount); bounce = true; break;
        case 17: sound = 220; table = Custom(WoodMix, amount); bounce = true; break;
        case 18: table = Custom(Marbels, amount); base = 10; bounce = true; break;
        case 19: sound = 220; table = Custom(PaperMix, amount); break;
        default: return 0;
        }
        if (sound) SoundAtSprite(sound, ParentNum, 12);
        xsize = ysize = base + adjust;
    }
    if (!table) return 0;

    // The killer's word: a player at a vehicle's guns or the heart's fountain tears the body apart its own way.
    if (Secondary >= 0) {
        const UserRec *su = LiveUser(Secondary);
        if (su && su->PlayerP && su->PlayerP->SectObjControl) table = StdShrap;
        else if (su && su->ID == 2059) table = HeartAttackShrap;
    }

    const int32_t top = SpriteTop(parent), bottom = SpriteBottom(parent);
    const int32_t heights[3] = {top, (top + bottom) >> 1, bottom};
    bool flew = false;
    for (const ShrapRec *row = table; row->ID; row++) {
        int32_t start = 0, step = 0;
        if (!row->RandomAngle) {
            start = (parent->ang - row->AngleSpread / 2) & 2047;
            step = row->Count ? row->AngleSpread / row->Count : 0;
        }
        for (int i = 0; i < row->Count; i++) {
            const int16_t s = SpawnSprite(STAT_SHRAP, row->ID, row->State, parent->sectnum, parent->x, parent->y,
                                          heights[std::clamp<int>(row->Height, 0, 2)], parent->ang, 512);
            if (s < 0) continue;
            flew = true;
            spriterec *sp = &sprite[s];
            UserRec *u = User[s];
            if (row->RandomAngle)
                sp->ang = NORM_ANGLE(parent->ang + ((krand1() & (row->AngleSpread * 32 - 1)) >> 5) - row->AngleSpread / 2);
            else
                sp->ang = NORM_ANGLE(start + step * i);
            u->zchange = 0;
            u->WaitTics = (int16_t)(64 + RandomRange(32));
            switch (u->ID) {
            case 1670: xsize = 26, ysize = 30, bounce = true; break;
            case 933: xsize = ysize = 24, bounce = true; break;
            case 1550: xsize = ysize = 21, bounce = false; break;
            case 903: case 918: xsize = ysize = 20, bounce = false; break;
            case 1562: bounce = false; break;
            case 1719: {
                sp->z -= 1024;
                u->SaveX = ((krand1() & 8191) >> 8) + 12;
                u->SaveY = ((krand1() & 8191) >> 8) + 12;
                xsize = u->SaveX, ysize = u->SaveY;
                bounce = false;
                break;
            }
            case 2058:
                sp->z -= 1024;
                u->SaveX = ((krand1() & 1023) >> 8) + 5;
                u->SaveY = ((krand1() & 1023) >> 8) + 5;
                xsize = u->SaveX, ysize = u->SaveY;
                bounce = false;
                break;
            default: break;
            }
            sp->shade = -15;
            sp->xrepeat = (uint8_t)xsize, sp->yrepeat = (uint8_t)ysize;
            sp->clipdist = 4;
            if (u->ID == 1719) {
                u->Counter = (int16_t)(krand1() >> 5);
                move_missile(s, sintable[(sp->ang + 512) & 2047] >> 6, sintable[sp->ang & 2047] >> 6, 0, 2048, 2048,
                             0x41000040u, 6);
                if ((krand1() & 1023) <= 699) u->ID = 0;
            }
            if (owner >= 0) SetOwner((int16_t)owner, s);
            if (zspread) sp->z += (RandomRange(zspread) - zspread / 2) * 256;
            sp->pal = u->spal = (uint8_t)pal;
            sp->xvel = (int16_t)(2 * row->SpeedLo + RandomRange(row->SpeedHi - row->SpeedLo));
            u->CeilingDist = u->FloorDist = 512;
            u->jump_speed = (int16_t)-(row->JumpLo + RandomRange(row->JumpHi - row->JumpLo));
            DoBeginJump(s);
            u->jump_grav = 8;
            u->xchange = MoveX(sp->xvel, sp->ang);
            u->ychange = MoveY(sp->xvel, sp->ang);
            if (!bounce) u->Flags |= U_BOUNCING;
        }
    }
    // Every piece lacking a free sprite: nothing flew, and the caller falls back on its own handling.
    return flew ? 1 : 0;
}

int DoFastShrapJumpFall(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    sp->x += 2 * u->xchange, sp->y += 2 * u->ychange, sp->z += 2 * u->zchange;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics <= 0) KillSprite(SpriteNum);
    return 0;
}

int DoTracerShrap(int16_t SpriteNum)
{
    spriterec *sp = &sprite[SpriteNum];
    UserRec *u = User[SpriteNum];
    sp->x += u->xchange, sp->y += u->ychange, sp->z += u->zchange;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics <= 0) KillSprite(SpriteNum);
    return 0;
}

// Entries kept in the code list only for their indices: nothing calls them.
static int UserShrapSetup(int16_t) { return 0; }
static int DoShrapMove(int16_t) { return 0; }
static int DoActorScale(int16_t) { return 0; }
static int DoRipperGrow(int16_t) { return 0; }
static int RadiusGetDamage(int16_t) { return 0; }
static int StarBlood(int16_t) { return 0; }
static int DoHitscanDamage(int16_t) { return 0; }
static int SpawnBasicExp(int16_t) { return 0; }

// ---------------------------------------------------------------------------------------------------------------
// The weapon module's save-game lists: their orders are save-game format, repeated entries included. A null code
// entry or a data entry without a table holds the index of a function or table that is not built yet.

static const saveable_code saveable_weapon_code[] = {
    SAVE_CODE(MissileHitMatch),
    SAVE_CODE(SpawnShrapX),
    SAVE_CODE(DoLavaErupt),
    SAVE_CODE(UserShrapSetup),
    SAVE_CODE(SpawnShrap),
    SAVE_CODE(DoShrapMove),
    SAVE_CODE(DoVomit),
    nullptr,
    SAVE_CODE(DoVomitSplash),
    SAVE_CODE(DoFastShrapJumpFall),
    SAVE_CODE(DoTracerShrap),
    SAVE_CODE(DoShrapJumpFall),
    SAVE_CODE(DoShrapDamage),
    SAVE_CODE(SpawnBlood),
    SAVE_CODE(VehicleMoveHit),
    SAVE_CODE(WeaponMoveHit),
    SAVE_CODE(DoUziSmoke),
    SAVE_CODE(DoShotgunSmoke),
    SAVE_CODE(DoMineSpark),
    SAVE_CODE(DoFireballFlames),
    SAVE_CODE(DoBreakFlames),
    SAVE_CODE(SetSuicide),
    SAVE_CODE(DoActorScale),
    SAVE_CODE(DoRipperGrow),
    SAVE_CODE(ActorChooseDeath),
    SAVE_CODE(ActorHealth),
    SAVE_CODE(SopDamage),
    SAVE_CODE(SopCheckKill),
    SAVE_CODE(ActorPain),
    SAVE_CODE(ActorPainPlasma),
    SAVE_CODE(ActorStdMissile),
    SAVE_CODE(ActorDamageSlide),
    SAVE_CODE(PlayerDamageSlide),
    SAVE_CODE(GetDamage),
    SAVE_CODE(RadiusGetDamage),
    SAVE_CODE(PlayerCheckDeath),
    SAVE_CODE(PlayerTakeDamage),
    SAVE_CODE(StarBlood),
    SAVE_CODE(DoDamage),
    SAVE_CODE(DoDamageTest),
    SAVE_CODE(DoHitscanDamage),
    SAVE_CODE(DoFlamesDamageTest),
    SAVE_CODE(DoStar),
    SAVE_CODE(DoCrossBolt),
    SAVE_CODE(DoPlasmaDone),
    SAVE_CODE(MissileSeek),
    SAVE_CODE(ComboMissileSeek),
    SAVE_CODE(VectorMissileSeek),
    SAVE_CODE(VectorWormSeek),
    SAVE_CODE(DoBlurExtend),
    SAVE_CODE(InitPlasmaFountain),
    SAVE_CODE(DoPlasmaFountain),
    SAVE_CODE(DoPlasma),
    SAVE_CODE(DoCoolgFire),
    nullptr,
    SAVE_CODE(DoGrenade),
    SAVE_CODE(DoVulcanBoulder),
    nullptr,
    SAVE_CODE(DoMineRangeTest),
    SAVE_CODE(DoMineStuck),
    SAVE_CODE(SetMineStuck),
    SAVE_CODE(DoMine),
    SAVE_CODE(DoPuff),
    SAVE_CODE(DoRailPuff),
    SAVE_CODE(DoBoltThinMan),
    SAVE_CODE(DoTracer),
    SAVE_CODE(DoEMP),
    SAVE_CODE(DoEMPBurst),
    SAVE_CODE(DoTankShell),
    SAVE_CODE(DoTracerStart),
    SAVE_CODE(DoLaser),
    SAVE_CODE(DoLaserStart),
    SAVE_CODE(DoRail),
    SAVE_CODE(DoRailStart),
    SAVE_CODE(DoRocket),
    SAVE_CODE(DoMicroMini),
    SAVE_CODE(SpawnExtraMicroMini),
    SAVE_CODE(DoMicro),
    SAVE_CODE(DoUziBullet),
    SAVE_CODE(DoBoltSeeker),
    SAVE_CODE(DoBoltShrapnel),
    SAVE_CODE(DoBoltFatMan),
    SAVE_CODE(DoElectro),
    SAVE_CODE(DoLavaBoulder),
    SAVE_CODE(DoSpear),
    SAVE_CODE(SpawnBasicExp),
    SAVE_CODE(SpawnFireballFlames),
    SAVE_CODE(SpawnBreakFlames),
    SAVE_CODE(SpawnBreakStaticFlames),
    SAVE_CODE(SpawnFireballExp),
    SAVE_CODE(SpawnGoroFireballExp),
    SAVE_CODE(SpawnBoltExp),
    SAVE_CODE(SpawnBunnyExp),
    SAVE_CODE(SpawnTankShellExp),
    SAVE_CODE(SpawnNuclearSecondaryExp),
    SAVE_CODE(SpawnNuclearExp),
    SAVE_CODE(SpawnTracerExp),
    SAVE_CODE(SpawnMicroExp),
    SAVE_CODE(AddSpriteToSectorObject),
    SAVE_CODE(SpawnBigGunFlames),
    SAVE_CODE(SpawnGrenadeSecondaryExp),
    SAVE_CODE(SpawnGrenadeSmallExp),
    SAVE_CODE(SpawnGrenadeExp),
    SAVE_CODE(SpawnMineExp),
    nullptr,
    SAVE_CODE(DoSectorExp),
    SAVE_CODE(SpawnSectorExp),
    SAVE_CODE(SpawnLargeExp),
    SAVE_CODE(SpawnMeteorExp),
    SAVE_CODE(SpawnLittleExp),
    SAVE_CODE(DoFireball),
    SAVE_CODE(DoFindGround),
    SAVE_CODE(DoFindGroundPoint),
    SAVE_CODE(DoNapalm),
    SAVE_CODE(DoBloodWorm),
    nullptr,
    SAVE_CODE(DoMeteor),
    SAVE_CODE(DoSerpMeteor),
    SAVE_CODE(DoMirvMissile),
    SAVE_CODE(DoMirv),
    SAVE_CODE(MissileSetPos),
    SAVE_CODE(TestMissileSetPos),
    SAVE_CODE(DoRing),
    SAVE_CODE(InitSpellRing),
    SAVE_CODE(DoSerpRing),
    SAVE_CODE(InitLavaFlame),
    SAVE_CODE(InitLavaThrow),
    SAVE_CODE(InitVulcanBoulder),
    SAVE_CODE(InitSerpRing),
    nullptr,
    SAVE_CODE(InitSpellNapalm),
    SAVE_CODE(InitEnemyNapalm),
    nullptr,
    SAVE_CODE(InitEnemyMirv),
    SAVE_CODE(InitSwordAttack),
    SAVE_CODE(InitFistAttack),
    SAVE_CODE(InitSumoNapalm),
    SAVE_CODE(InitSumoSkull),
    SAVE_CODE(InitSumoStompAttack),
    SAVE_CODE(InitMiniSumoClap),
    SAVE_CODE(WeaponAutoAim),
    SAVE_CODE(WeaponAutoAimZvel),
    SAVE_CODE(AimHitscanToTarget),
    SAVE_CODE(WeaponAutoAimHitscan),
    SAVE_CODE(WeaponHitscanShootFeet),
    SAVE_CODE(InitStar),
    SAVE_CODE(InitHeartAttack),
    nullptr,
    SAVE_CODE(InitShotgun),
    nullptr,
    SAVE_CODE(InitRail),
    SAVE_CODE(InitMurgonRail),
    SAVE_CODE(InitRocket),
    SAVE_CODE(InitBunnyRocket),
    SAVE_CODE(InitNuke),
    SAVE_CODE(InitEnemyNuke),
    nullptr,
    SAVE_CODE(InitRipperSlash),
    SAVE_CODE(InitBunnySlash),
    SAVE_CODE(InitSerpSlash),
    SAVE_CODE(WallSpriteInsideSprite),
    SAVE_CODE(DoBladeDamage),
    SAVE_CODE(DoStaticFlamesDamage),
    nullptr,
    SAVE_CODE(InitSkelSlash),
    SAVE_CODE(InitGoroChop),
    SAVE_CODE(InitHornetSting),
    SAVE_CODE(InitSerpSpell),
    SAVE_CODE(SpawnDemonFist),
    nullptr,
    SAVE_CODE(DoTeleRipper),
    SAVE_CODE(InitEnemyRocket),
    SAVE_CODE(InitEnemyRail),
    SAVE_CODE(InitMurgonRocket),
    SAVE_CODE(InitEnemyStar),
    SAVE_CODE(InitEnemyCrossbow),
    SAVE_CODE(InitSkelSpell),
    SAVE_CODE(InitCoolgFire),
    SAVE_CODE(InitCoolgDrip),
    SAVE_CODE(GenerateDrips),
    SAVE_CODE(InitEelFire),
    SAVE_CODE(InitFireballTrap),
    SAVE_CODE(InitBoltTrap),
    nullptr,
    SAVE_CODE(InitSpearTrap),
    SAVE_CODE(DoSuicide),
    SAVE_CODE(DoDefaultStat),
    SAVE_CODE(InitTracerUzi),
    SAVE_CODE(InitTracerTurret),
    SAVE_CODE(InitTracerAutoTurret),
    SAVE_CODE(BulletHitSprite),
    SAVE_CODE(HitscanSpriteAdjust),
    SAVE_CODE(InitUzi),
    SAVE_CODE(InitEMP),
    SAVE_CODE(InitTankShell),
    SAVE_CODE(InitTurretMicro),
    SAVE_CODE(InitTurretRocket),
    SAVE_CODE(InitTurretFireball),
    SAVE_CODE(InitTurretRail),
    SAVE_CODE(InitTurretLaser),
    SAVE_CODE(InitSobjMachineGun),
    SAVE_CODE(InitSobjGun),
    SAVE_CODE(SpawnBoatSparks),
    SAVE_CODE(SpawnSwordSparks),
    SAVE_CODE(SpawnTurretSparks),
    SAVE_CODE(SpawnShotgunSparks),
    SAVE_CODE(InitTurretMgun),
    SAVE_CODE(InitEnemyUzi),
    SAVE_CODE(InitGrenade),
    SAVE_CODE(InitSpriteGrenade),
    SAVE_CODE(InitMine),
    SAVE_CODE(InitEnemyMine),
    SAVE_CODE(HelpMissileLateral),
    SAVE_CODE(InitFireball),
    SAVE_CODE(InitEnemyFireball),
    SAVE_CODE(WarpToUnderwater),
    SAVE_CODE(WarpToSurface),
    SAVE_CODE(SpriteWarpToUnderwater),
    SAVE_CODE(SpriteWarpToSurface),
    SAVE_CODE(SpawnSplash),
    SAVE_CODE(SpawnSplashXY),
    nullptr,
    SAVE_CODE(MissileHitDiveArea),
    SAVE_CODE(SpawnBubble),
    SAVE_CODE(DoVehicleSmoke),
    SAVE_CODE(DoWaterSmoke),
    SAVE_CODE(SpawnVehicleSmoke),
    SAVE_CODE(SpawnSmokePuff),
    SAVE_CODE(DoBubble),
    SAVE_CODE(SpriteQueueDelete),
    SAVE_CODE(DoFloorBlood),
    SAVE_CODE(DoWallBlood),
    SAVE_CODE(SpawnShell),
    SAVE_CODE(DoShrapVelocity),
    SAVE_CODE(ShrapKillSprite),
    SAVE_CODE(DoItemFly),
};
static_assert(sizeof(saveable_weapon_code) / sizeof(saveable_weapon_code[0]) == 236, "the weapon code list has 236 entries");

const char *const saveable_weapon_names[] = {
    "MissileHitMatch", "SpawnShrapX", "DoLavaErupt", "UserShrapSetup", "SpawnShrap", "DoShrapMove", "DoVomit",
    "DoVomit", "DoVomitSplash", "DoFastShrapJumpFall", "DoTracerShrap", "DoShrapJumpFall", "DoShrapDamage",
    "SpawnBlood", "VehicleMoveHit", "WeaponMoveHit", "DoUziSmoke", "DoShotgunSmoke", "DoMineSpark",
    "DoFireballFlames", "DoBreakFlames", "SetSuicide", "DoActorScale", "DoRipperGrow", "ActorChooseDeath",
    "ActorHealth", "SopDamage", "SopCheckKill", "ActorPain", "ActorPainPlasma", "ActorStdMissile",
    "ActorDamageSlide", "PlayerDamageSlide", "GetDamage", "RadiusGetDamage", "PlayerCheckDeath", "PlayerTakeDamage",
    "StarBlood", "DoDamage", "DoDamageTest", "DoHitscanDamage", "DoFlamesDamageTest", "DoStar", "DoCrossBolt",
    "DoPlasmaDone", "MissileSeek", "ComboMissileSeek", "VectorMissileSeek", "VectorWormSeek", "DoBlurExtend",
    "InitPlasmaFountain", "DoPlasmaFountain", "DoPlasma", "DoCoolgFire", "DoEelFire", "DoGrenade",
    "DoVulcanBoulder", "OwnerIsPlayer", "DoMineRangeTest", "DoMineStuck", "SetMineStuck", "DoMine", "DoPuff",
    "DoRailPuff", "DoBoltThinMan", "DoTracer", "DoEMP", "DoEMPBurst", "DoTankShell", "DoTracerStart", "DoLaser",
    "DoLaserStart", "DoRail", "DoRailStart", "DoRocket", "DoMicroMini", "SpawnExtraMicroMini", "DoMicro",
    "DoUziBullet", "DoBoltSeeker", "DoBoltShrapnel", "DoBoltFatMan", "DoElectro", "DoLavaBoulder", "DoSpear",
    "SpawnBasicExp", "SpawnFireballFlames", "SpawnBreakFlames", "SpawnBreakStaticFlames", "SpawnFireballExp",
    "SpawnGoroFireballExp", "SpawnBoltExp", "SpawnBunnyExp", "SpawnTankShellExp", "SpawnNuclearSecondaryExp",
    "SpawnNuclearExp", "SpawnTracerExp", "SpawnMicroExp", "AddSpriteToSectorObject", "SpawnBigGunFlames",
    "SpawnGrenadeSecondaryExp", "SpawnGrenadeSmallExp", "SpawnGrenadeExp", "SpawnMineExp", "InitMineShrap",
    "DoSectorExp", "SpawnSectorExp", "SpawnLargeExp", "SpawnMeteorExp", "SpawnLittleExp", "DoFireball",
    "DoFindGround", "DoFindGroundPoint", "DoNapalm", "DoBloodWorm", "DoBloodWorm", "DoMeteor", "DoSerpMeteor",
    "DoMirvMissile", "DoMirv", "MissileSetPos", "TestMissileSetPos", "DoRing", "InitSpellRing", "DoSerpRing",
    "InitLavaFlame", "InitLavaThrow", "InitVulcanBoulder", "InitSerpRing", "InitSerpRing", "InitSpellNapalm",
    "InitEnemyNapalm", "InitSpellMirv", "InitEnemyMirv", "InitSwordAttack", "InitFistAttack", "InitSumoNapalm",
    "InitSumoSkull", "InitSumoStompAttack", "InitMiniSumoClap", "WeaponAutoAim", "WeaponAutoAimZvel",
    "AimHitscanToTarget", "WeaponAutoAimHitscan", "WeaponHitscanShootFeet", "InitStar", "InitHeartAttack",
    "InitHeartAttack", "InitShotgun", "InitLaser", "InitRail", "InitMurgonRail", "InitRocket", "InitBunnyRocket",
    "InitNuke", "InitEnemyNuke", "InitMicro", "InitRipperSlash", "InitBunnySlash", "InitSerpSlash",
    "WallSpriteInsideSprite", "DoBladeDamage", "DoStaticFlamesDamage", "InitCoolgBash", "InitSkelSlash",
    "InitGoroChop", "InitHornetSting", "InitSerpSpell", "SpawnDemonFist", "InitSerpMonstSpell", "DoTeleRipper",
    "InitEnemyRocket", "InitEnemyRail", "InitMurgonRocket", "InitEnemyStar", "InitEnemyCrossbow", "InitSkelSpell",
    "InitCoolgFire", "InitCoolgDrip", "GenerateDrips", "InitEelFire", "InitFireballTrap", "InitBoltTrap",
    "InitEnemyCrossbow", "InitSpearTrap", "DoSuicide", "DoDefaultStat", "InitTracerUzi", "InitTracerTurret",
    "InitTracerAutoTurret", "BulletHitSprite", "HitscanSpriteAdjust", "InitUzi", "InitEMP", "InitTankShell",
    "InitTurretMicro", "InitTurretRocket", "InitTurretFireball", "InitTurretRail", "InitTurretLaser",
    "InitSobjMachineGun", "InitSobjGun", "SpawnBoatSparks", "SpawnSwordSparks", "SpawnTurretSparks",
    "SpawnShotgunSparks", "InitTurretMgun", "InitEnemyUzi", "InitGrenade", "InitSpriteGrenade", "InitMine",
    "InitEnemyMine", "HelpMissileLateral", "InitFireball", "InitEnemyFireball", "WarpToUnderwater", "WarpToSurface",
    "SpriteWarpToUnderwater", "SpriteWarpToSurface", "SpawnSplash", "SpawnSplashXY", "SpawnUnderSplash",
    "MissileHitDiveArea", "SpawnBubble", "DoVehicleSmoke", "DoWaterSmoke", "SpawnVehicleSmoke", "SpawnSmokePuff",
    "DoBubble", "SpriteQueueDelete", "DoFloorBlood", "DoWallBlood", "SpawnShell", "DoShrapVelocity",
    "ShrapKillSprite", "DoItemFly",
};
static_assert(sizeof(saveable_weapon_names) / sizeof(saveable_weapon_names[0]) == sizeof(saveable_weapon_code) / sizeof(saveable_weapon_code[0]), "a name for every listed function");

static const saveable_data saveable_weapon_data[] = {
    SAVE_STATES_ENTRY(s_NotRestored),
    SAVE_STATES_ENTRY(s_Suicide),
    SAVE_STATES_ENTRY(s_DeadLoTsurin),
    SAVE_STATES_ENTRY(s_BreakLight),
    SAVE_STATES_ENTRY(s_BreakBarrel),
    SAVE_STATES_ENTRY(s_BreakPedistal),
    SAVE_STATES_ENTRY(s_BreakBottle1),
    SAVE_STATES_ENTRY(s_BreakBottle2),
    SAVE_STATES_ENTRY(s_Puff),
    SAVE_STATES_ENTRY(s_RailPuff),
    SAVE_GROUP_ENTRY(sg_RailPuff),
    SAVE_STATES_ENTRY(s_LaserPuff),
    SAVE_STATES_ENTRY(s_Tracer),
    SAVE_STATES_ENTRY(s_EMP),
    SAVE_STATES_ENTRY(s_EMPBurst),
    SAVE_STATES_ENTRY(s_EMPShrap),
    SAVE_STATES_ENTRY(s_TankShell),
    SAVE_STATES_ENTRY(s_VehicleSmoke),
    SAVE_STATES_ENTRY(s_WaterSmoke),
    SAVE_STATES_ENTRY(s_UziSmoke),
    SAVE_STATES_ENTRY(s_ShotgunSmoke),
    SAVE_STATES_ENTRY(s_UziBullet),
    SAVE_STATES_ENTRY(s_UziSpark),
    SAVE_STATES_ENTRY(s_UziPowerSpark),
    SAVE_STATES_ENTRY(s_Bubble),
    SAVE_STATES_ENTRY(s_Splash),
    SAVE_STATES_ENTRY(s_CrossBolt),
    SAVE_GROUP_ENTRY(sg_CrossBolt),
    SAVE_STATES_ENTRY(s_Star),
    SAVE_STATES_ENTRY(s_StarStuck),
    SAVE_STATES_ENTRY(s_StarDown),
    SAVE_STATES_ENTRY(s_StarDownStuck),
    SAVE_STATES_ENTRY(s_LavaBoulder),
    SAVE_STATES_ENTRY(s_LavaShard),
    SAVE_STATES_ENTRY(s_VulcanBoulder),
    SAVE_STATES_ENTRY(s_Grenade),
    saveable_data{nullptr, 0, SAVE_STATES, "s_Grenade"},
    SAVE_GROUP_ENTRY(sg_Grenade),
    SAVE_STATES_ENTRY(s_MineStuck),
    SAVE_STATES_ENTRY(s_Mine),
    SAVE_STATES_ENTRY(s_MineSpark),
    SAVE_STATES_ENTRY(s_Meteor),
    SAVE_GROUP_ENTRY(sg_Meteor),
    SAVE_STATES_ENTRY(s_MeteorExp),
    SAVE_STATES_ENTRY(s_MirvMeteor),
    SAVE_GROUP_ENTRY(sg_MirvMeteor),
    SAVE_STATES_ENTRY(s_MirvMeteorExp),
    SAVE_STATES_ENTRY(s_SerpMeteor),
    SAVE_GROUP_ENTRY(sg_SerpMeteor),
    SAVE_STATES_ENTRY(s_SerpMeteorExp),
    SAVE_STATES_ENTRY(s_Spear),
    SAVE_GROUP_ENTRY(sg_Spear),
    SAVE_STATES_ENTRY(s_Rocket),
    SAVE_GROUP_ENTRY(sg_Rocket),
    SAVE_STATES_ENTRY(s_BunnyRocket),
    SAVE_GROUP_ENTRY(sg_BunnyRocket),
    SAVE_STATES_ENTRY(s_Rail),
    SAVE_GROUP_ENTRY(sg_Rail),
    SAVE_STATES_ENTRY(s_Laser),
    SAVE_STATES_ENTRY(s_Micro),
    SAVE_GROUP_ENTRY(sg_Micro),
    SAVE_STATES_ENTRY(s_MicroMini),
    SAVE_GROUP_ENTRY(sg_MicroMini),
    SAVE_STATES_ENTRY(s_BoltThinMan),
    SAVE_GROUP_ENTRY(sg_BoltThinMan),
    SAVE_STATES_ENTRY(s_BoltSeeker),
    SAVE_GROUP_ENTRY(sg_BoltSeeker),
    SAVE_STATES_ENTRY(s_BoltFatMan),
    SAVE_STATES_ENTRY(s_BoltShrapnel),
    SAVE_STATES_ENTRY(s_CoolgFire),
    SAVE_STATES_ENTRY(s_CoolgFireDone),
    SAVE_STATES_ENTRY(s_CoolgDrip),
    SAVE_STATES_ENTRY(s_GoreFloorSplash),
    SAVE_STATES_ENTRY(s_GoreSplash),
    SAVE_STATES_ENTRY(s_Plasma),
    SAVE_STATES_ENTRY(s_PlasmaFountain),
    SAVE_STATES_ENTRY(s_PlasmaDrip),
    SAVE_STATES_ENTRY(s_PlasmaDone),
    SAVE_STATES_ENTRY(s_TeleportEffect),
    SAVE_STATES_ENTRY(s_TeleportEffect2),
    SAVE_STATES_ENTRY(s_Electro),
    SAVE_STATES_ENTRY(s_ElectroShrap),
    SAVE_STATES_ENTRY(s_GrenadeExp),
    SAVE_STATES_ENTRY(s_GrenadeSmallExp),
    saveable_data{nullptr, 0, SAVE_STATES, "s_GrenadeExp"},
    SAVE_STATES_ENTRY(s_MineExp),
    SAVE_STATES_ENTRY(s_BasicExp),
    SAVE_STATES_ENTRY(s_MicroExp),
    SAVE_STATES_ENTRY(s_BigGunFlame),
    SAVE_STATES_ENTRY(s_BoltExp),
    SAVE_STATES_ENTRY(s_TankShellExp),
    SAVE_STATES_ENTRY(s_TracerExp),
    SAVE_STATES_ENTRY(s_SectorExp),
    SAVE_STATES_ENTRY(s_FireballExp),
    SAVE_STATES_ENTRY(s_NapExp),
    SAVE_STATES_ENTRY(s_FireballFlames),
    SAVE_STATES_ENTRY(s_BreakFlames),
    SAVE_STATES_ENTRY(s_Fireball),
    saveable_data{nullptr, 0, SAVE_STATES, "s_Fireball"},
    SAVE_STATES_ENTRY(s_Ring),
    saveable_data{nullptr, 0, SAVE_STATES, "s_Ring"},
    SAVE_STATES_ENTRY(s_Ring2),
    SAVE_STATES_ENTRY(s_Napalm),
    SAVE_STATES_ENTRY(s_BloodWorm),
    saveable_data{nullptr, 0, SAVE_STATES, "s_BloodWorm"},
    SAVE_STATES_ENTRY(s_PlasmaExp),
    saveable_data{nullptr, 0, SAVE_STATES, "s_PlasmaExp"},
    SAVE_STATES_ENTRY(s_Mirv),
    saveable_data{nullptr, 0, SAVE_STATES, "s_MirvMissile"},
    SAVE_STATES_ENTRY(s_Vomit1),
    SAVE_STATES_ENTRY(s_Vomit2),
    SAVE_STATES_ENTRY(s_VomitSplash),
    SAVE_STATES_ENTRY(s_GoreHead),
    SAVE_STATES_ENTRY(s_GoreLeg),
    SAVE_STATES_ENTRY(s_GoreEye),
    SAVE_STATES_ENTRY(s_GoreTorso),
    SAVE_STATES_ENTRY(s_GoreArm),
    SAVE_STATES_ENTRY(s_GoreLung),
    SAVE_STATES_ENTRY(s_GoreLiver),
    SAVE_STATES_ENTRY(s_GoreSkullCap),
    SAVE_STATES_ENTRY(s_GoreChunkS),
    SAVE_STATES_ENTRY(s_GoreDrip),
    SAVE_STATES_ENTRY(s_FastGoreDrip),
    SAVE_STATES_ENTRY(s_GoreFlame),
    SAVE_STATES_ENTRY(s_TracerShrap),
    SAVE_STATES_ENTRY(s_UziShellShrap),
    SAVE_STATES_ENTRY(s_UziShellShrapStill1),
    SAVE_STATES_ENTRY(s_UziShellShrapStill2),
    SAVE_STATES_ENTRY(s_UziShellShrapStill3),
    SAVE_STATES_ENTRY(s_UziShellShrapStill4),
    SAVE_STATES_ENTRY(s_UziShellShrapStill5),
    SAVE_STATES_ENTRY(s_UziShellShrapStill6),
    SAVE_STATES_ENTRY(s_ShotgunShellShrap),
    SAVE_STATES_ENTRY(s_ShotgunShellShrapStill1),
    SAVE_STATES_ENTRY(s_ShotgunShellShrapStill2),
    SAVE_STATES_ENTRY(s_ShotgunShellShrapStill3),
    SAVE_STATES_ENTRY(s_GoreFlameChunkA),
    SAVE_STATES_ENTRY(s_GoreFlameChunkB),
    SAVE_STATES_ENTRY(s_CoinShrap),
    SAVE_STATES_ENTRY(s_Marbel),
    SAVE_STATES_ENTRY(s_GlassShrapA),
    SAVE_STATES_ENTRY(s_GlassShrapB),
    SAVE_STATES_ENTRY(s_GlassShrapC),
    SAVE_STATES_ENTRY(s_WoodShrapA),
    SAVE_STATES_ENTRY(s_WoodShrapB),
    SAVE_STATES_ENTRY(s_WoodShrapC),
    SAVE_STATES_ENTRY(s_StoneShrapA),
    SAVE_STATES_ENTRY(s_StoneShrapB),
    SAVE_STATES_ENTRY(s_StoneShrapC),
    SAVE_STATES_ENTRY(s_MetalShrapA),
    SAVE_STATES_ENTRY(s_MetalShrapB),
    SAVE_STATES_ENTRY(s_MetalShrapC),
    SAVE_STATES_ENTRY(s_PaperShrapA),
    SAVE_STATES_ENTRY(s_PaperShrapB),
    SAVE_STATES_ENTRY(s_PaperShrapC),
    SAVE_STATES_ENTRY(s_FloorBlood1),
    SAVE_STATES_ENTRY(s_FootPrint1),
    SAVE_STATES_ENTRY(s_FootPrint2),
    SAVE_STATES_ENTRY(s_FootPrint3),
    SAVE_STATES_ENTRY(s_WallBlood1),
    SAVE_STATES_ENTRY(s_WallBlood2),
    SAVE_STATES_ENTRY(s_WallBlood3),
    SAVE_STATES_ENTRY(s_WallBlood4),
};
static_assert(sizeof(saveable_weapon_data) / sizeof(saveable_weapon_data[0]) == 163, "the weapon data list has 163 entries");

const saveable_module saveable_weapon = {
    saveable_weapon_code, sizeof(saveable_weapon_code) / sizeof(saveable_weapon_code[0]),
    saveable_weapon_data, sizeof(saveable_weapon_data) / sizeof(saveable_weapon_data[0]),
};
