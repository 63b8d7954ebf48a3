// The damage table and DoDamage, the one place damage is applied to actors, players and sector objects.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct SECTOR_OBJECT;

// Readies a weapon for a player (weapon rows only).
using WEAPON_INIT = void (*)(PlayerRec *pp);

// One row: the damage of a weapon or damage kind, and for weapons their ammunition and pickup names.
struct DamageDataRec {
    WEAPON_INIT init_func;
    int16_t damage_lo, damage_hi;  // magnitudes; a contact hit does lo .. hi - 1, a radius hit scales hi alone
    uint32_t radius;               // 0: contact damage; else the reach of radius damage
    int16_t max_ammo, min_ammo;
    int16_t parent_weapon;
    const char *weapon_name, *ammo_name;
    int16_t weapon_pickup, ammo_pickup;
};

#define WPN_FIST            0
#define WPN_STAR            1
#define WPN_SHOTGUN         2
#define WPN_UZI             3
#define WPN_MICRO           4
#define WPN_GRENADE         5
#define WPN_MINE            6
#define WPN_RAIL            7
#define WPN_HOTHEAD         8
#define WPN_HEART           9
#define WPN_NAPALM          10
#define WPN_RING            11
#define WPN_ROCKET          12
#define WPN_SWORD           13
#define DMG_NAPALM          14
#define DMG_MIRV_METEOR     15
#define DMG_SERP_METEOR     16
#define DMG_ELECTRO_SHARD   17
#define DMG_SECTOR_EXP      18
#define DMG_BOLT_EXP        19
#define DMG_TANK_SHELL_EXP  20
#define DMG_FIREBALL_EXP    21
#define DMG_NAPALM_EXP      22
#define DMG_SKULL_EXP       23
#define DMG_BASIC_EXP       24
#define DMG_GRENADE_EXP     25
#define DMG_MINE_EXP        26
#define DMG_MINE_SHRAP      27
#define DMG_MICRO_EXP       28
#define DMG_NUCLEAR_EXP     29
#define DMG_RADIATION_CLOUD 30
#define DMG_FLASHBOMB       31
#define DMG_FIREBALL_FLAMES 32
#define DMG_RIPPER_SLASH    33
#define DMG_SKEL_SLASH      34
#define DMG_COOLG_BASH      35
#define DMG_COOLG_FIRE      36
#define DMG_GORO_CHOP       37
#define DMG_GORO_FIREBALL   38
#define DMG_SERP_SLASH      39
#define DMG_LAVA_BOULDER    40
#define DMG_LAVA_SHARD      41
#define DMG_HORNET_STING    42
#define DMG_EEL_ELECTRO     43
#define DMG_SPEAR_TRAP      44
#define DMG_VOMIT           45
#define DMG_BLADE           46
#define DMG_MAX             48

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

// Applies one hit of weapon (a sprite with a game record) to victim; always 0.
int DoDamage(int16_t victim, int16_t weapon);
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
