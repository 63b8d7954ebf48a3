// Weapons: the shots, projectiles and the marks they leave; the damage table and the one place damage is applied.
#include "weapon.h"

#include "build.h"
#include "crc32.h"
#include "enginemath.h"
#include "mmulti.h"

#include "ai.h"
#include "config.h"
#include "game.h"
#include "net.h"
#include "panel.h"
#include "player.h"
#include "sounds.h"
#include "sprite.h"

#include <cstdlib>
#include <cstring>

// Resolves hits between sprites. DoDamage takes a victim and a weapon sprite, picks a row by the
// weapon record's ID, gets a negative amount (mostly from GetDamage and the DamageData table) and
// passes it to an actor's steps, a player's friendly-fire gate or a sector object's damage pool.
// Health must change before a death check, because ActorChooseDeath and PlayerCheckDeath do
// nothing while Health is above zero. Removal is delayed: SetSuicide marks a sprite and gives it a
// state whose animator kills it later, so code further down the hit can still read it. The rest
// builds blood drops, names killers and lists this module's functions and tables in save-game
// order.
int32_t left_foot;
// Set together with FinishAnim in ActorHealth when a level's boss falls: 840 for the one on level
// 11, 1800 for the one on level 20. The level 4 boss leaves it alone, since that level is ended at
// once through ExitLevel.
int32_t FinishTimer;
int32_t FootMode;

// ---------------------------------------------------------------------------------------------------------------
// Work of later modules that the damage code calls

// pending: throws the shrapnel of the bursting sprite (by its kind and the killer); 1 when any piece flew
static int SpawnShrap(int16_t parent, int16_t secondary)
{
    (void)parent, (void)secondary;
    return 0;
}
// pending: sprays blood from the sprite (a gib burst when dogib, at that velocity; -1 the default)
int InitBloodSpray(int16_t spritenum, bool dogib, int16_t velocity)
{
    (void)spritenum, (void)dogib, (void)velocity;
    return 0;
}
// pending: the sticky bomb's explosion
static int SpawnMineExp(int16_t weapon)
{
    (void)weapon;
    return 0;
}
// pending: the plasma fountain of a blood-drop hit (weapon -1: none) on the sprite
static int InitPlasmaFountain(int16_t weapon, int16_t spritenum)
{
    (void)weapon, (void)spritenum;
    return 0;
}
// pending: the rippers and the bunny tear out a dead player's heart
static int DoRipperRipHeart(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
static int DoRipper2RipHeart(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
static int DoBunnyRipHeart(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: the follow-up explosions of shots
static int SpawnNuclearExp(int16_t weapon)
{
    (void)weapon;
    return 0;
}
static int SpawnBoltExp(int16_t weapon)
{
    (void)weapon;
    return 0;
}
static int SpawnBunnyExp(int16_t weapon)
{
    (void)weapon;
    return 0;
}
static int SpawnTracerExp(int16_t weapon)
{
    (void)weapon;
    return 0;
}
static int SpawnGoroFireballExp(int16_t weapon)
{
    (void)weapon;
    return 0;
}
// pending: fire on a sprite that a fire shot or an explosion hit (victim -1: on the ground)
static int SpawnFireballFlames(int16_t spritenum, int16_t enemy)
{
    (void)spritenum, (void)enemy;
    return 0;
}
// pending: the splash of blood at a sprite's middle
static int SpawnMidSplash(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: the betty's and the skull's own deaths
static int DoBettyBeginDeath(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
static int DoSkullBeginDeath(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: an actor drops its item when it dies
static int ActorCoughItem(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: the kind's whole-body death (its death groups, thrown by the weapon)
static int DoActorDie(int16_t spritenum, int16_t weapon)
{
    (void)spritenum, (void)weapon;
    return 0;
}
// pending: starts a piece's jump from its jump_speed
static int DoBeginJump(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: the actor lets go of the track it follows
static int ActorLeaveTrack(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: the actor stands still for its PauseTics
static int InitActorPause(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: starts an actor's slide along ang at that speed, slowing by dec
static int DoActorBeginSlide(int16_t spritenum, int16_t ang, int16_t vel, int16_t dec)
{
    (void)spritenum, (void)ang, (void)vel, (void)dec;
    return 0;
}
// pending: destroys the sector object when it carries its kill flag; true when destroyed
static bool TestKillSectorObject(SECTOR_OBJECT *sop)
{
    (void)sop;
    return false;
}
// pending: the smoke of a wrecked vehicle
static int SpawnVehicleSmoke(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: turns the object's smoke spots on (an animator) or off (null)
static void VehicleSetSmoke(SECTOR_OBJECT *sop, ANIMATOR animator)
{
    (void)sop, (void)animator;
}
// pending: the ninja's throat-grab group
static const StateGroup *NinjaGrabThroatGroup(void) { return nullptr; }
// pending: a player sound from the sound module's speech tables (pain by index 0..4, taunts by index 0..32)
static void PlayerPainVoc(PlayerRec *pp, int index) { (void)pp, (void)index; }
static void PlayerTauntVoc(PlayerRec *pp, int index) { (void)pp, (void)index; }

// ---------------------------------------------------------------------------------------------------------------
// The damage table

// clang-format off
DamageDataRec DamageData[DMG_MAX] = {
    {nullptr, 10, 40, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
    {nullptr, 5, 10, 0, 99, 3, -1, "Shurikens", nullptr, 9, -1},
    {nullptr, 4, 4, 0, 52, 1, -1, "Riot Gun", "Shotshells", 8, 24},
    {nullptr, 5, 7, 0, 200, 1, -1, "UZI Submachine Gun", "UZI Clip", 50, 50},
    {nullptr, 15, 30, 0, 50, 1, -1, "Missile Launcher", "Missiles", 5, 5},
    {nullptr, 15, 30, 0, 50, 1, -1, "Grenade Launcher", "Grenade Shells", 6, 8},
    {nullptr, 5, 10, 0, 20, 1, -1, "Sticky Bombs", nullptr, 5, -1},
    {nullptr, 40, 60, 0, 20, 1, -1, "Rail Gun", "Rail Gun Rods", 10, 10},
    {nullptr, 10, 25, 0, 80, 1, -1, "Guardian Head", "Firebursts", 30, 60},
    {nullptr, 75, 100, 0, 5, 1, -1, "Ripper Heart", "Deathcoils", 1, 6},
    {nullptr, 50, 100, 0, 100, 40, 8, nullptr, nullptr, -1, -1},
    {nullptr, 15, 50, 0, 100, 20, 8, nullptr, nullptr, -1, -1},
    {nullptr, 30, 60, 0, 100, 1, 4, nullptr, nullptr, -1, -1},
    {nullptr, 50, 80, 0, -1, -1, -1, nullptr, nullptr, -1, -1},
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
// pending: rows 0-13 get their weapon's set-up function (InitWeaponFist .. InitWeaponSword) when weapon selection lands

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
    // The CRC runs over the rows in table order, so swapping two rows changes the result even when
    // the numbers stay the same. The set-up function pointer at the head of a row is left out,
    // because an address says nothing about the damage rules and differs from build to build.
    uint32_t crc = 0;
    crc32init(&crc);
    // Low byte first, whatever the machine's own byte order. The cast to uint16_t before the shift
    // keeps a negative value well defined: -1 goes in as the bytes 255 and 255.
    auto put16 = [&crc](int16_t v) {
        const uint8_t b[2] = {(uint8_t)v, (uint8_t)((uint16_t)v >> 8)};
        crc32block(&crc, b, 2);
    };
    // The closing zero keeps neighbouring names apart: without it "ab" followed by "c" would feed
    // the same bytes as "a" followed by "bc". An absent name and an empty one both come out as a
    // single zero byte, so changing one into the other does not change the checksum.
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

// XOR folds the damage table into the version number, so two programs with the same version but
// different table checksums get different results. Applying it a second time with the same table
// gives the plain version back.
int32_t GameVersionWithDamage(int32_t version) { return (int32_t)((uint32_t)version ^ DamageDataChecksum()); }

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

// Kinds named by the damage code.
enum : int16_t {
    // These numbers are compared with the ID of a record, for victims and weapons alike. None of
    // them is 0, and the code relies on that: DoDamage writes 0 into a spent weapon's ID, and
    // OwnerID returns 0 when there is no owner record, so neither matches a kind by accident.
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

// Being on this list changes three things: ActorPain sets KindFlag even when no pain state
// follows, the death drops no item, and ActorChooseDeath ends in the short branch that bursts the
// sprite without calling DoActorDie.
static bool IsCivilian(int16_t id)
{
    return id == 4590 || id == 4594 || id == 4600 || id == 4604 || id == 5023 || id == 5032;
}
static bool IsPachinko(int16_t id) { return id == 4768 || id == 4792 || id == 4816 || id == 4840; }
// Kinds that never bleed.
static bool NeverBleeds(int16_t id)
{
    // SpawnBlood returns false at once for these kinds, and the shotgun and uzi rows of DoDamage
    // skip their extra splashes. In those rows the test stands before the random draw, so a hit on
    // such a kind does not use up a number.
    return IsPachinko(id) || id == ID_PACHINKO_LIGHT || id == ID_TRASH_CAN || id == ID_MURGON;
}
// For these kinds ActorChooseDeath goes straight to DoActorDie, both after an explosion and after
// a melee kill. They are not sent through BurstOrDie, which would retire the body as soon as
// shrapnel flew.
static bool IsBoss(int16_t id) { return id == ID_SERP || id == ID_SUMO || id == ID_MURGON; }

// The weapon's owner's record: only an owner number inside the sprite array with a live record counts.
static UserRec *OwnerUser(const spriterec *wp)
{
    // The range is tested before the lookup because an owner is a plain sprite number that may be
    // negative when there is none. Callers get null both for a missing owner and for one without a
    // live record, and treat the two alike.
    if (wp->owner < 0 || wp->owner >= MAXSPRITES) return nullptr;
    return LiveUser(wp->owner);
}
static int16_t OwnerID(const spriterec *wp)
{
    const UserRec *ou = OwnerUser(wp);
    // With 0 standing for "no owner record", callers can compare the result with a kind directly.
    // The napalm, grenade and mine rows use this to recognise blasts that belong to a boss.
    return ou ? ou->ID : 0;
}
static PlayerRec *OwnerPlayer(const spriterec *wp)
{
    const UserRec *ou = OwnerUser(wp);
    return ou ? ou->PlayerP : nullptr;
}

static void SoundAtSprite(int32_t num, int16_t spritenum, int32_t flags)
{
    // Zero or a negative number means no sound, so an entry in an actor's Sounds table can be left
    // empty. The addresses of the sprite's own coordinates are passed on, not copies, which is
    // what lets flag 1 follow a moving sprite.
    if (num <= 0) return;
    spriterec *sp = &sprite[spritenum];
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}
static void SoundAtPlayer(int32_t num, PlayerRec *pp, int32_t flags) { PlaySound(num, &pp->PosX, &pp->PosY, &pp->PosZ, flags); }

static int16_t AngleTo(const spriterec *from, int32_t x, int32_t y)
{
    // Angles count 2048 units to a full turn, so code that needs the opposite direction adds 1024
    // and masks with 2047.
    return (int16_t)getangle(x - from->x, y - from->y);
}

// ---------------------------------------------------------------------------------------------------------------
// Amounts

int GetDamage(int16_t victim, int16_t weapon, int16_t row)
{
    // Returns the harm as a negative number, ready to be added to a health value, and 0 for a row
    // outside the table or a victim out of a blast's reach. A row with radius 0 is a direct hit
    // that ignores distance; a row with a radius fades with distance and draws no random number.
    if (row < 0 || row >= DMG_MAX) return 0;
    const DamageDataRec &d = DamageData[row];
    // The amount is damage_lo plus a random part of the gap to damage_hi, negated. The star row, 5
    // and 10, draws RandomRange(5) and adds it to 5. A row with equal ends, such as the 75 and 75
    // of the serpent's slash, has a gap of 0.
    if (d.radius == 0) return -(d.damage_lo + RandomRange(d.damage_hi - d.damage_lo));

    const spriterec *sp = &sprite[victim], *wp = &sprite[weapon];
    const int32_t dx = std::abs(sp->x - wp->x), dy = std::abs(sp->y - wp->y);
    // Distance without a square root: the longer side plus half the shorter, less four times the
    // victim's clipdist so that reach counts from its edge. With dx 300, dy 400 and clipdist 32
    // this is 700 - 150 - 128 = 422. Overlapping sprites would come out negative, hence the clamp
    // to 0 on the next line.
    int32_t dist = dx + dy - ((dx < dy ? dx : dy) >> 1) - sp->clipdist * 4;
    if (dist < 0) dist = 0;
    if ((uint32_t)dist >= d.radius) return 0;
    // Damage per unit of distance with 16 fraction bits. Since it is damage_hi shifted up and
    // divided by the radius, multiplying it by at most the radius cannot pass damage_hi << 16, so
    // the product below still fits in 32 unsigned bits.
    const uint32_t per = ((uint32_t)(uint16_t)d.damage_hi << 16) / d.radius;
    const int32_t amount = (int32_t)((per * (d.radius - (uint32_t)dist)) >> 16);
    // Half plus a quarter, so a blast does about three quarters of damage_hi at its centre. For
    // the bolt explosion (160, radius 3200) the rate is 3276; at distance 1600 that gives 79, then
    // -40 + -20 = -60, and at distance 0 it gives 159, then -80 + -40 = -120. The shifts round
    // downward on negative numbers, toward more harm.
    return ((-amount) >> 1) + ((-amount) >> 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Actors

int ActorHealth(int16_t victim, int16_t amount)
{
    // Adds the negative amount to Health and handles what must happen at that moment: level
    // endings for bosses, a cry, and a ninja's slow death. It does not kill the actor; a caller
    // that wants that must run ActorChooseDeath afterwards.
    UserRec *u = LiveUser(victim);
    if (!u) return 1;
    spriterec *sp = &sprite[victim];

    // A trash can shrugs off anything weaker than 75: its Health stays as it is and LastDamage
    // gets a flat 100. The sticky-bomb row of DoDamage raises its amount to -500 for this kind,
    // which is how that blast gets past the limit.
    if (u->ID == ID_TRASH_CAN && amount > -75) {
        u->LastDamage = 100;
        return 1;
    }
    u->Flags |= U_HUNTED;
    u->Health = (int16_t)(u->Health + amount);

    // On level 4 this boss does not have to die: falling below half of MaxHealth ends the level at
    // once, unless its palette is 16. With MaxHealth 800 the hit that takes Health from 410 to 390
    // does it. The early return skips the cry and the LastDamage update.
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

    // The masked draw runs from 0 to 1023, so 173 of 1024 values, about one hit in six, make the
    // cry. The draw is skipped for actors without an Attrib record.
    if (u->Attrib && (krand1() & 1023) > 850) SoundAtSprite(u->Attrib->Sounds[3], victim, 9);
    // LastDamage keeps the size of the hit as a positive number. An amount of 0 or above leaves
    // the earlier value in place.
    if (amount < 0) u->LastDamage = (int16_t)-amount;

    // A wounded ninja may get a slow death in place of a quick one. The order of the tests
    // matters: the random number is drawn only when the rest holds, and 74 of its 1024 values
    // succeed, about 7 percent. U2_SLOW_DEATH keeps this from starting twice on one actor.
    if (u->ID == ID_NINJA && u->ActorActionSet && u->ActorActionSet->Death2 && u->Health <= 15 &&
        !(u->Flags2 & U2_SLOW_DEATH) && !(u->Flags & (U_JUMPING | U_FALLING | U_CLIMBING)) &&
        ((krand1() & 16383) >> 4) > 949) {
        u->Flags2 |= U2_SLOW_DEATH;
        // Health may already be zero or less here, so raising it to 60 makes the ActorChooseDeath
        // that often follows in the same hit see a living actor and leave it alone. The positive
        // WaitTics set next likewise makes ActorPain return early, so the pain state does not
        // replace this one.
        u->Health = 60;
        u->WaitTics = (int16_t)(120 + 120 * RandomRange(2));
        SoundAtSprite(412, victim, 1);
        InitPlasmaFountain(-1, victim);
        InitBloodSpray(victim, false, 105);
        // The angle to the target plus half a turn: the ninja ends up with its back to whoever it
        // was fighting. The mask keeps the sum inside 0 to 2047.
        if (u->Target) sp->ang = (int16_t)((AngleTo(sp, u->Target->x, u->Target->y) + 1024) & 2047);
        sp->cstat &= ~0x8;
        NewStateGroup(victim, NinjaGrabThroatGroup());
    }
    return 1;
}

// Tries to put the actor into its pain state and reports whether it did. The random draw comes
// before the other tests, so a call on a live record uses up one number whatever the outcome. Only
// draws of 875 and above pass, one in eight, and an actor that is still waiting, jumping or
// falling is left undisturbed.
bool ActorPain(int16_t victim)
{
    UserRec *u = LiveUser(victim);
    if (!u) return false;
    if (IsCivilian(u->ID)) u->KindFlag = 1;
    const int r = RandomRange(1000);
    if (r < 875 || u->WaitTics > 0 || (u->Flags & (U_JUMPING | U_FALLING))) return false;
    if (!u->ActorActionSet || !u->ActorActionSet->Pain) return false;
    ActorLeaveTrack(victim);
    // The wait also locks out the next pain state: as long as WaitTics is above zero, further
    // calls return false, so rapid fire cannot restart the pain pose with each bullet.
    u->WaitTics = 60;
    NewStateGroup(victim, u->ActorActionSet->Pain);
    return true;
}

// Unlike ActorPain there is no chance involved: plasma holds the actor for 360 tics unless it is
// airborne or flagged U_NO_PLASMA_PAIN. A kind with a pain group waits in that state and gives
// true; a kind without one gets PauseTics in its place and gives false, so false does not mean
// that nothing happened.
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

// The bookkeeping after a projectile hit: whom the victim now fights, and who no longer has this
// projectile after it. Both records are needed, so a weapon without one changes nothing.
void ActorStdMissile(int16_t victim, int16_t weapon)
{
    UserRec *u = LiveUser(victim), *wu = LiveUser(weapon);
    if (!u || !wu) return;
    const spriterec *wp = &sprite[weapon];
    // The victim turns on the shooter only when the shooter is a player, so a stray shot from
    // another monster does not start a fight. The owner comparison leaves out a victim whose own
    // owner is that same player.
    if (const UserRec *ou = OwnerUser(wp))
        if (ou->PlayerP && wp->owner != sprite[victim].owner) u->Target = &sprite[wp->owner];
    // The projectile is done with its target, so the aimed-at mark is taken off the sprite in
    // Goal. That sprite need not be the victim: the shot may have struck something else on its
    // way. A negative Goal means it had no target.
    if (wu->Goal >= 0)
        if (UserRec *gu = LiveUser(wu->Goal)) gu->Flags &= ~U_AIMED_AT;
}

// Pushes an actor along ang by the size of the hit. Climbing actors stay where they are and an
// amount of 0 gives no push. The sign of the amount is dropped, so direction comes from ang and
// from the sign of the speed worked out below.
bool ActorDamageSlide(int16_t victim, int16_t amount, int16_t ang)
{
    UserRec *u = LiveUser(victim);
    if (!u || (u->Flags & U_CLIMBING) || amount == 0) return false;
    const int32_t a = std::abs((int32_t)amount);
    int32_t vel;
    if (a <= 10) vel = 64;
    else if (a <= 20) vel = 128;
    else {
        // Big hits push light actors harder: 50 damage against MaxHealth 80 gives 300 - 80 = 220.
        // For tough actors the result turns negative, as with 30 damage against 600, which gives
        // 180 - 600 = -420. The next line stops it at -1000; 25 damage against 1200 would
        // otherwise give -1050.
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
    // The push is worked out in 64 bits and cut to the int32_t range here. A large amount needs
    // this: 12000 damage straight along an axis gives about 71995 * 32768, which is above
    // INT32_MAX.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

// Sets the player's slide in three bands by the size of the hit and returns false, with nothing
// changed, below 6. SlideX and SlideY are overwritten, not added to, so of two hits in one tick
// the later one that reaches 6 decides the push.
bool PlayerDamageSlide(PlayerRec *pp, int16_t amount, int16_t ang)
{
    const int32_t a = std::abs((int32_t)amount);
    if (a < 6) return false;
    // The sine table has 2048 entries to the turn and a peak of about 16383, so 512 entries
    // further on is the cosine. The masks wrap both lookups, which keeps negative angles and
    // angles past a full turn inside the table.
    const int64_t c = sintable[(ang + 512) & 2047], s = sintable[ang & 2047];
    if (a <= 10) {
        // At full cosine 16383 >> 10 is 15, so the small push is 15 * 32768. The middle band
        // shifts by 8 and gets 63 * 32768. Above 20 the push grows with the damage: for 100 it is
        // (16383 * 600) >> 14 = 599, times 32768.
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
    // A player's team is the palette of the body's record. Without a live record the answer is 0,
    // so two players lacking records would count as one team.
    return u ? u->spal : 0;
}

// Decides whether the weapon may hurt this player under the rules of the current game type. It
// changes nothing and draws no random number. A negative weapon means harm without a source and is
// let through; a weapon sprite without a live record is refused.
bool PlayerTakeDamage(PlayerRec *pp, int16_t weapon)
{
    if (weapon < 0) return true;
    const UserRec *wu = LiveUser(weapon);
    if (!wu) return false;
    const spriterec *wp = &sprite[weapon];
    // Two routes lead back to a player. In melee and when driving, the weapon sprite is the
    // player's own body, so its record has PlayerP set; for a projectile, the player is found
    // through the owner. The rules below look at both.
    PlayerRec *attacker = wu->PlayerP, *owner = OwnerPlayer(wp);

    switch (gNet.GameType) {
    case MULTI_GAME_NONE:
        // In a single-player game the one thing refused is a zombie whose owner is this very
        // player: it cannot hurt the one it belongs to.
        return !(wu->ID == ID_ZOMBIE && wp->owner >= 0 && wp->owner == pp->PlayerSprite);
    case MULTI_GAME_COOPERATIVE:
        // Harm to oneself counts even when hurting teammates is off, so a player can still die by
        // his own rocket. After that, anything else that leads to a player is refused, and what
        // remains, monsters and traps, gets through.
        if (gNet.HurtTeammate || attacker == pp || owner == pp) return true;
        if (attacker || owner) return false;
        return true;
    case MULTI_GAME_COMMBAT:
        if (!gNet.TeamPlay || gNet.HurtTeammate || attacker == pp || owner == pp) return true;
        // Reached only in team play with friendly fire off. The same palette on both bodies means
        // the same team, and a match through either the weapon's own player or its owner is enough
        // to refuse the hit.
        if (attacker && BodySpal(attacker) == BodySpal(pp)) return false;
        if (owner && BodySpal(owner) == BodySpal(pp)) return false;
        return true;
    default:
        return true;
    }
}

// To be called after the health change. Records the weapon, and when Health has run out it picks
// the kind of death, notes the killer and starts the dying. P_DEAD makes it return false for a
// body already down, so true is reported only for the hit that killed.
bool PlayerCheckDeath(PlayerRec *pp, int16_t weapon)
{
    pp->LastWeaponSprite = weapon;
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u || u->Health > 0 || (pp->Flags & P_DEAD)) return false;

    // LastDamage picks the death: below 25 gives type 0, 25 to 64 gives type 1 and 65 or more
    // gives type 2. The tests after it override this for certain weapons, so they must come later.
    pp->DeathType = u->LastDamage > 64 ? 2 : u->LastDamage >= 25 ? 1 : 0;
    const UserRec *wu = weapon >= 0 ? LiveUser(weapon) : nullptr;
    // With no weapon record there is nobody to credit and no direction to be thrown in, so Killer
    // is cleared and the slide values are left alone.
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
    // A killer that is already set is kept. Otherwise the weapon's owner gets the credit, or the
    // weapon sprite itself when it has no valid owner but carries the extra bit 0x800.
    if (pp->Killer < 0) {
        if (wp->owner >= 0 && wp->owner < MAXSPRITES) pp->Killer = wp->owner;
        else if (wp->extra & 0x800) pp->Killer = weapon;
    }
    DoPlayerBeginDie(pp);
    const spriterec *body = &sprite[pp->PlayerSprite];
    // Written after DoPlayerBeginDie, so these values stand whatever that call did to the slide.
    // The body is thrown away from the weapon at five times the last damage: a hit of 65 gives a
    // speed of 325.
    u->SlideAng = AngleTo(wp, body->x, body->y);
    u->SlideVel = u->LastDamage * 5;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Sector objects

bool SopDamage(SECTOR_OBJECT *sop, int16_t amount)
{
    // The value -9999 marks an object that cannot be damaged, so it must not be used in
    // arithmetic. For other objects max_damage is what is left of the pool, and the negative
    // amount lowers it.
    if (sop->max_damage == -9999) return false;
    sop->max_damage = (int16_t)(sop->max_damage + amount);
    if (amount < 0)
        if (UserRec *cu = LiveUser(sop->sp_child)) cu->LastDamage = (int16_t)-amount;
    return true;
}

bool SopCheckKill(SECTOR_OBJECT *sop)
{
    // Once SOBJ_WRECKED is set the object is passed over, so the smoke is started only once even
    // though later hits go on lowering the pool. An object whose pool runs out is either destroyed
    // by TestKillSectorObject, giving true, or stays in place as a smoking wreck, giving false.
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

// Runs the chosen steps in a fixed order whatever the order of the bits in the caller's
// expression. Health comes first because the pain, slide and death steps read what it leaves
// behind, and death comes last so that the other steps still work on an actor whose death has not
// begun. The slide amount is separate because some rows push with less than the full damage.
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
    // A refused hit returns false just like a hit that was survived, so callers cannot tell the
    // two apart from the result. Health has to be updated before the death check, which looks at
    // what is left.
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
    // The record is read straight from the table because DoDamage has already made sure the victim
    // has a live one.
    UserRec *u = User[victim];
    if (pp) {
        // A touch costs a player 3 tics and an actor 6. From 10 a player's timer runs 7, 4, 1, -2
        // and the fourth touch hurts; an actor's runs 4, -2 and the second one does. Resetting it
        // to 10 spaces out the bites during steady contact.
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
    // Called on touches that do no harm too; it returns at once while Health is above zero.
    ActorChooseDeath(victim, weapon);
}

static void Pool(SECTOR_OBJECT *sop, int32_t amount)
{
    // The flag is tested before the pool is touched, so a protected object loses nothing that
    // could count against it later. SopCheckKill must follow SopDamage, as it judges by the pool
    // that is left.
    if (sop->flags & SOBJ_NO_DAMAGE) return;
    SopDamage(sop, (int16_t)amount);
    SopCheckKill(sop);
}

// The hit angle and position are passed as zeros because SpawnBlood uses them only when there is
// no weapon sprite; here it takes both from the weapon's and the victim's sprites.
static void Blood(int16_t victim, int16_t weapon) { SpawnBlood(victim, weapon, 0, 0, 0, 0); }

int DoDamage(int16_t victim, int16_t weapon)
{
    // A map can route a sprite without a game record here (extra bit 0x800): such a hit does nothing.
    UserRec *u = LiveUser(victim), *wu = LiveUser(weapon);
    // From here on both records are known to exist, so the code below uses u and wu without
    // testing them again. The result of the function is 0 on every path.
    if (!u || !wu) return 0;
    spriterec *sp = &sprite[victim], *wp = &sprite[weapon];
    PlayerRec *pp = u->PlayerP;
    SECTOR_OBJECT *sop = u->SectObj;
    int32_t amount = 0;

    // A dead player still bleeds when hit, but the hit goes no further, so a body cannot lose
    // health, be pushed or die a second time.
    if (pp && (pp->Flags & P_DEAD)) {
        Blood(victim, weapon);
        return 0;
    }
    // SetSuicide sets U_DYING. Testing it on both sides means that a shot already retired in this
    // tick cannot hurt a second victim, and a sprite waiting for removal takes no more hits.
    if ((u->Flags & U_DYING) || (wu->Flags & U_DYING)) return 0;
    if (u->Attrib && (krand1() & 1023) > 850) SoundAtSprite(u->Attrib->Sounds[3], victim, 1);
    if (u->Flags & U_DEAD) {
        Blood(victim, weapon);
        return 0;
    }
    // Hitting a sticky bomb sets it off in place of harming it. The return must follow KillSprite
    // at once, because sp and u describe a sprite that has just been removed.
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
            // A victim that belongs to a sector object itself is not run over; only the amount
            // stays set for the cry at the end. Others take 200 from the tank or 100 from the
            // boat, both well above the 75 a trash can shrugs off.
            if (!sop) {
                if (pp) {
                    PlayerDamageSlide(pp, -200, wp->ang);
                    Gate(pp, weapon, -200);
                } else {
                    ActorHealth(victim, -200);
                    if (u->Health <= 0) {
                        // Which player this machine controls decides the taunt, so it uses
                        // StdRandomRange and leads to nothing but a sound. Keep anything that
                        // alters the game state out of this condition: it comes out differently on
                        // different machines.
                        if (StdRandomRange(1024) > 512 && screenpeek == myconnectindex)
                            PlayerTauntVoc(&Player[myconnectindex], StdRandomRange(33));
                        SpawnShrap(victim, weapon);
                        SetSuicide(victim);
                        // The victim has been retired by the lines above, so the hit ends here and
                        // does not reach the weapon rows.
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
    // Two push directions: wa is the way the weapon faces, used for most shots and blows; aw
    // points from the weapon to the victim, used mainly for blasts, which throw things outward. A
    // player's own position is used here in place of the body sprite's.
    const int16_t aw = pp ? AngleTo(wp, pp->PosX, pp->PosY) : AngleTo(wp, sp->x, sp->y);
    // The common shapes of a row: an actor's steps or a player's push and gate.
    auto hit = [&](unsigned steps, int16_t slideang, bool push, int16_t pushang, bool armour) -> bool {
        // The lambda reads amount by reference, so a row must set it before calling. For a player
        // the step bits and slideang are ignored and push, pushang and armour are used; for an
        // actor it is the other way round. True means that a player died by this very hit; the
        // actor branch returns false even when the actor was killed.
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

    // A row opening with "if (sop) break" spares a victim that belongs to a sector object and
    // leaves amount as it was. Rows that call Pool pass the damage on to the object instead. Any
    // weapon ID not listed, 0 included, does nothing here.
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
        // The amount comes from the flash-bomb row and is cut to a third. It fades with distance
        // over that row's radius of 16384, so a victim far from the stomping boss feels little of
        // it.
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
        // The spark does not use the table: RandomRange(1024) >> 8 is 0 to 3, so it takes 3 to 6.
        // This number is drawn on every touch, including those on which BladeTiming then does no
        // harm.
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
            // The player is pushed by a quarter of the damage only. The row's fixed 75 gives -75 /
            // 4 = -18, which falls in the middle band of PlayerDamageSlide, while the health loss
            // is still the full amount.
            PlayerDamageSlide(pp, (int16_t)(amount / 4), wa);
            Gate(pp, weapon, amount);
        } else
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_DEATH, 0, 0);
        for (int i = 0; i < 3; i++) Blood(victim, weapon);
        break;
    case ID_BLOOD_DROP:
        if (sop) break;
        // Plasma takes no health. It holds ordinary actors through ActorPainPlasma, makes one kind
        // grow and does something of its own to the rest, so amount stays 0 and a player does not
        // cry out at the end.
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
            // This kind grows on a blood drop instead of being hurt. ScaleValue holds the size
            // with 8 fraction bits and the goal is 20 above the present xrepeat: from 64 it starts
            // at 16384 and aims for 84. A goal above 128 is cut to 128 with speed 0, so it grows
            // no further. The drop is not retired on this path.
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
        // The table row is meant at full strength for ID_RIPPER2 alone; the other three attackers
        // do a third. The division drops the remainder toward zero: -10 becomes -3.
        if (wu->ID != ID_RIPPER2) amount /= 3;
        const bool died = hit(A_HEALTH | A_PAIN | A_DEATH, 0, true, wa, false);
        // The result can be true only in the player branch of the hit lambda, so pp is known to be
        // set when the sound is played at it. The follow-up acts on the weapon sprite, since here
        // the weapon is the attacking creature itself.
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
        // The direct hit gives no push and has no death step. An actor whose Health reaches zero
        // here is still alive for the moment, and its death waits for a later hit that includes
        // the check.
        hit(A_HEALTH | A_PAIN | A_MISSILE, 0, false, 0, false);
        // A Radius of 30000 marks a warhead in place of an ordinary rocket; it is the radius of
        // the nuclear row in the damage table. The same test picks the row for the blast further
        // down and the flames in ActorChooseDeath.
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
        // Worked out here and not from the table: 65 plus a draw below 40, so 65 to 104. The draw
        // comes before the sector object test, so a number is used up for both kinds of victim.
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
            // Bosses take half when the shooter has a record and is not a player, which softens
            // rail shots between monsters. A player's rail does full damage to them.
            if (ou && !ou->PlayerP && (u->ID == ID_MURGON || u->ID == ID_SERP || u->ID == ID_SUMO)) amount /= 2;
            // The slide uses half the damage: a hit of -80 pushes as -40. A player hit by the rail
            // is not pushed at all, as his branch makes no slide call.
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, amount >> 1, wa);
        }
        // With ID 0 the weapon matches no row any more, so it cannot hurt anything else before it
        // is gone. This must come after the actor steps and the player's gate, because the death
        // code reads the ID to choose the death, and after Blood in the rows that call it, because
        // SpawnBlood picks its table by it.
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
        // The count is taken after the damage: a hit that left Health below 1 sprays four times,
        // any other once. It must run before the ID is cleared two lines down.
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
        // Draws above 950 succeed, 49 in 1000, so about one pellet in twenty adds a splash.
        // Because of the order of the tests the number is not drawn for kinds that never bleed.
        if (!NeverBleeds(u->ID) && RandomRange(1000) > 950) SpawnMidSplash(victim);
        wu->ID = 0;
        break;
    case ID_UZI:
    case ID_ENEMY_UZI:
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_UZI);
        // An enemy's bullet does a third of the player's. The row's 5 or 6 then becomes 1 or 2, as
        // the division drops the remainder.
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
        // A hit adds 40 to the worm's Counter3, and one that kills a player adds 120 in all. Since
        // the hit lambda reports deaths of players only, killing an actor gives no extra.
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
            // The gate is spelled out here because the sound must be heard only when the
            // friendly-fire rules let the hit count. 800 of 1024 draws play it, about 78 percent.
            // There is no push, as the player merely steps on the spikes.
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
            // Napalm that belongs to this boss passes actors by. Breaking out here also skips the
            // retire below, so the flame lives on and can still reach a player. For a player it
            // does a quarter of the amount and is then retired.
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
        // Both blast kinds share this row, and the Radius, not the ID, chooses between the nuclear
        // row (800 over 30000) and the grenade row (140 over 6500).
        amount = GetDamage(victim, weapon, wu->Radius == 30000 ? DMG_NUCLEAR_EXP : DMG_GRENADE_EXP);
        // A blast owned by this boss hurts players and sector objects but not actors, so it does
        // not kill its own helpers.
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
            // The raised amount gets past the 75 that ActorHealth demands of a trash can, so even
            // the edge of a sticky-bomb blast destroys one.
            if (u->ID == ID_TRASH_CAN) amount = -500;
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, amount, aw);
        }
        wu->ID = 0;
        break;
    }
    case ID_FLAMES:
        if (sop) break;
        // Flames burn for the lower end of their row, a steady 2 per hit, with no random part and
        // no fading by distance. The actor steps leave out pain, so standing in fire does not
        // stagger an actor.
        amount = -DamageData[DMG_FIREBALL_FLAMES].damage_lo;
        hit(A_HEALTH | A_DEATH, 0, false, 0, false);
        break;
    case ID_RADIATION:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_RADIATION_CLOUD);
        if (pp) {
            if (PlayerTakeDamage(pp, weapon)) {
                SoundAtPlayer(477, pp, 13);
                // Only the argument is shifted by 1000; amount itself stays small, -5 at the most
                // for this row, so the cry test at the end does not take it for a heavy wound.
                // Keep the two apart when changing this line.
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
        // The weapon sprite is the fighter's own body here, so WeaponNum tells the sword from the
        // fist. The body must not be retired or lose its ID, which is why this row ends without
        // either.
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
        // From 40 up the player screams: 299 in 1000 play sound 371, about 21 percent play 372 and
        // the rest are an ordinary cry of pain. From 10 to 39 it is just the cry, and smaller hits
        // pass in silence. The value tested is the row's amount, so a blow refused by the
        // friendly-fire rules can be heard too.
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
    // Must be called before the sprite is retired, since U_DYING stops the count. Outside the
    // player-against-player game type kills are credited to Player[0], so in a cooperative game
    // they land in one shared total.
    if (!u || gNet.GameType == MULTI_GAME_COMMBAT || (u->Flags & U_DYING)) return;
    if (IsKillable(u->ID)) Player[0].Kills++;
}

// Shrapnel, then retired when pieces flew, else the kind's own death.
static void BurstOrDie(int16_t victim, int16_t weapon)
{
    // Only one of the two endings may happen. A body that flew apart is retired; if no piece was
    // thrown, the sprite is still whole and needs the ordinary death.
    if (SpawnShrap(victim, weapon)) SetSuicide(victim);
    else DoActorDie(victim, weapon);
}

// Returns false while the victim is alive, so it can be called after every hit, and true once a
// death has been dealt with. The kill is counted first, before any path can retire the sprite.
// After that the victim's kind decides, and for the kinds left over the weapon decides between a
// burst and a whole-body death.
bool ActorChooseDeath(int16_t victim, int16_t weapon)
{
    // weapon -1 (or a sprite without a record): a death by no weapon, the kind's own death.
    UserRec *u = LiveUser(victim), *wu = weapon >= 0 ? LiveUser(weapon) : nullptr;
    if (!u || u->Health > 0) return false;
    // With no weapon record wid is 0, which matches no kind and leads to the default case below.
    // This is also why wu can be used without a test wherever wid equals a named kind.
    const int16_t wid = wu ? wu->ID : 0;

    UpdateSinglePlayKills(victim);
    if (u->Attrib) SoundAtSprite(u->Attrib->Sounds[4], victim, 1);

    const int16_t id = u->ID;
    // Two kinds, ID_GORO and ID_RIPPER2, are kept out of the item drop at this point. They get it
    // further down, only when an explosion kills them.
    if (id == ID_BUNNY) Bunny_Count--;
    else if (!IsCivilian(id) && !IsPachinko(id) && id != ID_PACHINKO_LIGHT && id != ID_TRASH_CAN && id != ID_GORO &&
             id != ID_RIPPER2)
        ActorCoughItem(victim);

    if (IsCivilian(id) || IsPachinko(id) || id == ID_PACHINKO_LIGHT || id == ID_TRASH_CAN || id == ID_ZOMBIE) {
        if (id == ID_ZOMBIE) {
            InitBloodSpray(victim, true, 105);
            InitBloodSpray(victim, true, 105);
        } else if (IsCivilian(id) && wid == ID_NINJA && wu->PlayerP) {
            // A melee kill leaves blood on the weapon, except under water. The sound after it is
            // played in either case.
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
                // The draw is below 8448, which is 33 * 256, so the shift gives an index of 0 to
                // 32. It is made for any player who owns the blast, but the taunt is heard only on
                // the machine where that player sits.
                const int index = StdRandomRange(8448) >> 8;
                if (op == &Player[myconnectindex]) PlayerTauntVoc(op, index);
            }
        if (id == ID_GORO || id == ID_RIPPER2) ActorCoughItem(victim);
        InitBloodSpray(victim, true, -1);
        // A boss keeps its full death even in an explosion; other actors get the chance to burst.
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
                    // The draw of 0 to 999 is split unevenly: 249 values play sound 380, 175 play
                    // 381, 325 play 382 and 251 play 447.
                    SoundAtPlayer(r > 750 ? 380 : r > 575 ? 381 : r > 250 ? 382 : 447, ap, 9);
                }
            }
            if (!(ap->Flags & P_DIVING)) ap->WpnBloodied = 1;
        }
        // A whole-body death for victims without a weapon, ninjas and bosses, and for half of the
        // others. The tests run from left to right, so the random number is drawn only when the
        // first two fail; changing their order would change how many numbers are used.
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
// The empty second row ends the table: SpawnBlood walks the rows until it meets one with a null
// State. A table without it would be read past its end.
static const ShrapRec SmallBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 1, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec SomeBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 1, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec ExtraBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 4, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec HariKariBlood[] = {{s_FastGoreDrip, ID_BLOOD_DROP, 32, 0, 200, 650, 70, 100, 1, 1024}, {}};
static const ShrapRec PlasmaFountainBlood[] = {{s_PlasmaDrip, ID_BLOOD_DROP, 1, 0, 200, 500, 100, 300, 1, 16}, {}};
// clang-format on

bool SpawnBlood(int16_t victim, int16_t weapon, int16_t hitang, int32_t hitx, int32_t hity, int32_t hitz)
{
    // Picks a drop table, a direction and a height from the weapon, then spawns the drops at the
    // victim. Without a weapon sprite (weapon below 0) the caller's hit angle and point are used.
    // True means that the blood was set going, even if no sprite was free for it.
    UserRec *u = LiveUser(victim);
    if (!u || NeverBleeds(u->ID)) return false;
    spriterec *sp = &sprite[victim];
    const ShrapRec *table;
    int32_t a, x = sp->x, y = sp->y, z;

    if (weapon < 0) {
        table = UziBlood;
        // Half a turn added to the shot's direction, so the drops fly back toward the shooter.
        // Most of the cases below do the same with the weapon's angle.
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
            // A blade's own facing says little about where it touched, so the direction is taken
            // from the blade to the victim and then turned round. The drops start half a sprite
            // above the blade's position, as z grows downward.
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
            // Weapon and victim being the same sprite means that the ninja harmed itself. The
            // blood then shoots out in front of it, along its own facing, and from close to the
            // top of the body.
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
    // The sums above can pass 2047, so the angle is brought back into one turn before it is used
    // for spawning and spreading.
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
                // The draw just above is thrown away on purpose of the count alone: removing it
                // would shift every later random number. This second draw mirrors about half of
                // the drops left to right.
                if ((krand1() & 1023) < 512) np->cstat |= 0x4;
            }
            // Spreads the drops evenly around the direction. For a spread of 512 the mask is
            // 16383, the shift leaves 0 to 511 and taking off 256 gives -256 to 255, an eighth of
            // a turn to either side. The mask works only for spreads that are a power of two.
            if (row->RandomAngle)
                np->ang = (int16_t)((a + ((krand1() & (row->AngleSpread * 32 - 1)) >> 5) - row->AngleSpread / 2) & 2047);
            nu->Flags |= U_BOUNCING;
            np->shade = -15;
            np->xrepeat = np->yrepeat = 20;
            np->clipdist = 4;
            nu->spal = 0;
            np->pal = 0;
            // The victim's own speed is added, so drops from a running actor travel along with it.
            // The angle is already final at this point, which the two components below depend on.
            np->xvel = (int16_t)(row->SpeedLo + RandomRange(row->SpeedHi - row->SpeedLo) + sp->xvel);
            nu->CeilingDist = nu->FloorDist = 512;
            // Upward speed is negative because z grows downward. The size is drawn between the
            // row's two jump limits.
            nu->jump_speed = (int16_t)-(row->JumpLo + RandomRange(row->JumpHi - row->JumpLo));
            // Splits the speed into x and y with the 14-bit sine table: speed 100 at angle 0 gives
            // (100 * 16383) >> 14 = 99 along x and 0 along y.
            nu->xchange = (np->xvel * sintable[(np->ang + 512) & 2047]) >> 14;
            nu->ychange = (np->xvel * sintable[np->ang & 2047]) >> 14;
            const int32_t js = std::abs((int32_t)nu->jump_speed);
            // A start anywhere between falling and rising: for a jump of 150 the draw is below
            // 1200, so zchange lies between 600 and -599.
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
    // The name comes from the ID the weapon has at this moment, so it must be asked for before a
    // row of DoDamage clears the ID; afterwards the result is the empty string, as it is for kinds
    // without a name. The texts are constants and must not be freed.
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
    // One weapon with two looks: the setting that replaces the stars with darts changes the name
    // as well.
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

// Does not remove the sprite itself. It sets U_DYING, which stops DoDamage and the kill count from
// handling it again, and switches it to the state whose animator removes it when stepped. Callers
// may therefore go on reading the sprite and its record for the rest of the hit. RotNum becomes 0
// because the new state is a single picture without rotations.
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
    // The only work of the s_Suicide state. After this call the sprite number may be given to a
    // new sprite, so nothing here may use it again.
    KillSprite(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Falling drops

// pending: a piece's jump and fall with bounces, laid to rest on the floor
int DoShrapJumpFall(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: the same for fast pieces, removed when they land
int DoFastShrapJumpFall(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}

// pending: the seen-from-above star tables (s_StarDown, s_StarDownStuck) at the same place as the state in s_Star
// or s_StarStuck; until the star's tables exist there is none
const StateRec *StarDownState(const StateRec *state)
{
    (void)state;
    return nullptr;
}


// clang-format off
const StateRec s_GoreDrip[] = {
    {1562, 16, DoShrapJumpFall, &s_GoreDrip[1]}, {1563, 16, DoShrapJumpFall, &s_GoreDrip[2]},
    {1564, 16, DoShrapJumpFall, &s_GoreDrip[3]}, {1565, 16, DoShrapJumpFall, &s_GoreDrip[0]},
};
// The same four pictures and timing as the slow drip, in a loop with no end of its own; only the
// animator differs. The table is separate because a drop's behaviour is chosen by the state it is
// spawned with.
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

// pending: empties the queues of dead bodies, stars and wall marks
void QueueReset(void) {}

// pending: hurts players and actors standing in a static flame
int DoStaticFlamesDamage(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: a footprint decal at the body from the footprint queue, counting NumFootPrints down
int QueueFootPrint(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: a blood pool under the body from the floor blood queue
int QueueFloorBlood(int16_t spritenum)
{
    (void)spritenum;
    return 0;
}
// pending: finds the under-water layer's matching sector below the surface and moves the sprite into it
bool SpriteWarpToUnderwater(spriterec *sp)
{
    (void)sp;
    return false;
}

// Eighteen pictures shown once, 6 tics apiece or 108 in all. The last entry repeats the final
// picture and, through SF_QUICK_CALL, runs DoSuicide, so the effect cleans itself up. Its link
// points to itself because there is nowhere left to go.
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
    {3257, SF_QUICK_CALL, DoSuicide, &s_TeleportEffect[18]},
};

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

static const void *const saveable_weapon_code[] = {
    nullptr,
    nullptr,
    nullptr,
    SAVE_CODE(UserShrapSetup),
    nullptr,
    SAVE_CODE(DoShrapMove),
    nullptr,
    nullptr,
    nullptr,
    SAVE_CODE(DoFastShrapJumpFall),
    nullptr,
    SAVE_CODE(DoShrapJumpFall),
    nullptr,
    SAVE_CODE(SpawnBlood),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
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
    nullptr,
    SAVE_CODE(DoHitscanDamage),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    SAVE_CODE(SpawnBasicExp),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    SAVE_CODE(DoStaticFlamesDamage),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    SAVE_CODE(DoSuicide),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    SAVE_CODE(SpriteWarpToUnderwater),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
// The assertion catches an entry added or lost but not two that changed places. A function that
// gets built later takes over the null at its own index; inserting a line for it would shift every
// entry behind it.
static_assert(sizeof(saveable_weapon_code) / sizeof(saveable_weapon_code[0]) == 236, "the weapon code list has 236 entries");

// Runs in step with the code list above: index 13 is "SpawnBlood" here and SAVE_CODE(SpawnBlood)
// there. Null entries have their name here too, which shows where a function belongs once it
// exists. Names that occur twice, such as "DoVomit", hold two separate indices and must both stay.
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
// Comparing the sizes in bytes is enough, since both arrays hold one pointer per entry.
static_assert(sizeof(saveable_weapon_names) == sizeof(saveable_weapon_code), "a name for every listed function");

// An entry with a table is made by SAVE_STATES_ENTRY; one without has a null pointer and a length
// of 0 but still gives its kind, single states or a rotation group, and its name. To add a table,
// replace the entry of the same name where it stands. Repeated names are separate positions here
// too.
static const saveable_data saveable_weapon_data[] = {
    SAVE_STATES_ENTRY(s_NotRestored),
    SAVE_STATES_ENTRY(s_Suicide),
    saveable_data{nullptr, 0, SAVE_STATES, "s_DeadLoTsurin"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BreakLight"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BreakBarrel"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BreakPedistal"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BreakBottle1"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BreakBottle2"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Puff"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_RailPuff"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_RailPuff"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_LaserPuff"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Tracer"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_EMP"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_EMPBurst"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_EMPShrap"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_TankShell"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_VehicleSmoke"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_WaterSmoke"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziSmoke"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_ShotgunSmoke"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziBullet"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziSpark"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziPowerSpark"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Bubble"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Splash"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_CrossBolt"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_CrossBolt"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Star"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_StarStuck"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_StarDown"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_StarDownStuck"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_LavaBoulder"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_LavaShard"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_VulcanBoulder"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Grenade"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Grenade"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_Grenade"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MineStuck"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Mine"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MineSpark"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Meteor"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_Meteor"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MeteorExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MirvMeteor"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_MirvMeteor"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MirvMeteorExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_SerpMeteor"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_SerpMeteor"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_SerpMeteorExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Spear"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_Spear"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Rocket"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_Rocket"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BunnyRocket"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_BunnyRocket"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Rail"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_Rail"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Laser"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Micro"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_Micro"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MicroMini"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_MicroMini"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BoltThinMan"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_BoltThinMan"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BoltSeeker"},
    saveable_data{nullptr, 0, SAVE_GROUP, "sg_BoltSeeker"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BoltFatMan"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BoltShrapnel"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_CoolgFire"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_CoolgFireDone"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_CoolgDrip"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreFloorSplash"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreSplash"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Plasma"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_PlasmaFountain"},
    SAVE_STATES_ENTRY(s_PlasmaDrip),
    saveable_data{nullptr, 0, SAVE_STATES, "s_PlasmaDone"},
    // pending: bound to s_TeleportEffect once the sample data draws its pictures 3240-3257
    saveable_data{nullptr, 0, SAVE_STATES, "s_TeleportEffect"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_TeleportEffect2"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Electro"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_ElectroShrap"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GrenadeExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GrenadeSmallExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GrenadeExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MineExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BasicExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MicroExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BigGunFlame"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BoltExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_TankShellExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_TracerExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_SectorExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_FireballExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_NapExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_FireballFlames"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BreakFlames"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Fireball"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Fireball"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Ring"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Ring"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Ring2"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Napalm"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BloodWorm"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_BloodWorm"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_PlasmaExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_PlasmaExp"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Mirv"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MirvMissile"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Vomit1"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Vomit2"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_VomitSplash"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreHead"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreLeg"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreEye"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreTorso"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreArm"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreLung"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreLiver"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreSkullCap"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreChunkS"},
    SAVE_STATES_ENTRY(s_GoreDrip),
    SAVE_STATES_ENTRY(s_FastGoreDrip),
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreFlame"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_TracerShrap"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziShellShrap"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziShellShrapStill1"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziShellShrapStill2"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziShellShrapStill3"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziShellShrapStill4"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziShellShrapStill5"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_UziShellShrapStill6"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_ShotgunShellShrap"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_ShotgunShellShrapStill1"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_ShotgunShellShrapStill2"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_ShotgunShellShrapStill3"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreFlameChunkA"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GoreFlameChunkB"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_CoinShrap"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_Marbel"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GlassShrapA"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GlassShrapB"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_GlassShrapC"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_WoodShrapA"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_WoodShrapB"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_WoodShrapC"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_StoneShrapA"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_StoneShrapB"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_StoneShrapC"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MetalShrapA"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MetalShrapB"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_MetalShrapC"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_PaperShrapA"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_PaperShrapB"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_PaperShrapC"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_FloorBlood1"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_FootPrint1"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_FootPrint2"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_FootPrint3"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_WallBlood1"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_WallBlood2"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_WallBlood3"},
    saveable_data{nullptr, 0, SAVE_STATES, "s_WallBlood4"},
};
// Guards the number of entries in the same way as the assertion on the code list: a miscount stops
// the build before it can shift the indices of saved games.
static_assert(sizeof(saveable_weapon_data) / sizeof(saveable_weapon_data[0]) == 163, "the weapon data list has 163 entries");

// The one object through which the save code reaches this module's two lists, which are private to
// this source. The lengths are worked out from the arrays, so they cannot fall out of step with
// them.
const saveable_module saveable_weapon = {
    saveable_weapon_code, sizeof(saveable_weapon_code) / sizeof(saveable_weapon_code[0]),
    saveable_weapon_data, sizeof(saveable_weapon_data) / sizeof(saveable_weapon_data[0]),
};
