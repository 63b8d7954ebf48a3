// The damage table and DoDamage, the one place damage is applied to actors, players and sector objects.
#include "damage.h"

#include "build.h"
#include "crc32.h"
#include "enginemath.h"
#include "mmulti.h"

#include "actor.h"
#include "ai.h"
#include "gamebase.h"
#include "netrules.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "sector.h"
#include "sobjop.h"
#include "sounds.h"
#include "sprite.h"
#include "break.h"
#include "enemyninja.h"
#include "ripper.h"
#include "ripper2.h"
#include "track.h"
#include "jweapon.h"
#include "bunny.h"
#include "weaponint.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

// The level ends this many clock counts after a boss died (0: no countdown).
int32_t FinishTimer;

// ---------------------------------------------------------------------------------------------------------------
// The damage table

// clang-format off
const uint32_t WeaponIsAmmo = (1u << WPN_STAR) | (1u << WPN_MINE);

// A row's position is its damage number, so the order here must match DamageDataNames and the WPN_
// and DMG_ constants used as indexes. The two numbers after the init function are the low and high
// damage, and the third is the radius. A radius of zero makes GetDamage roll between low and high;
// any other radius makes it scale the high value by distance and ignore the low one.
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
    "WPN_FIST",
    "WPN_STAR",
    "WPN_SHOTGUN",
    "WPN_UZI",
    "WPN_MICRO",
    "WPN_GRENADE",
    "WPN_MINE",
    "WPN_RAIL",
    "WPN_HOTHEAD",
    "WPN_HEART",
    "WPN_NAPALM",
    "WPN_RING",
    "WPN_ROCKET",
    "WPN_SWORD",
    "DMG_NAPALM",
    "DMG_MIRV_METEOR",
    "DMG_SERP_METEOR",
    "DMG_ELECTRO_SHARD",
    "DMG_SECTOR_EXP",
    "DMG_BOLT_EXP",
    "DMG_TANK_SHELL_EXP",
    "DMG_FIREBALL_EXP",
    "DMG_NAPALM_EXP",
    "DMG_SKULL_EXP",
    "DMG_BASIC_EXP",
    "DMG_GRENADE_EXP",
    "DMG_MINE_EXP",
    "DMG_MINE_SHRAP",
    "DMG_MICRO_EXP",
    "DMG_NUCLEAR_EXP",
    "DMG_RADIATION_CLOUD",
    "DMG_FLASHBOMB",
    "DMG_FIREBALL_FLAMES",
    "DMG_RIPPER_SLASH",
    "DMG_SKEL_SLASH",
    "DMG_COOLG_BASH",
    "DMG_COOLG_FIRE",
    "DMG_GORO_CHOP",
    "DMG_GORO_FIREBALL",
    "DMG_SERP_SLASH",
    "DMG_LAVA_BOULDER",
    "DMG_LAVA_SHARD",
    "DMG_HORNET_STING",
    "DMG_EEL_ELECTRO",
    "DMG_SPEAR_TRAP",
    "DMG_VOMIT",
    "DMG_BLADE",
    nullptr,
};

// The fields go in as little-endian bytes and the names with their terminating zero (an absent name as one
// zero byte), so the value does not depend on the machine's layout of the record.
uint32_t DamageDataChecksum(void)
{
    uint32_t crc = 0;
    crc32init(&crc);
    // Low byte first: 200 goes in as C8 00. The cast to unsigned before the shift gives a negative
    // value such as -1 its plain two's complement bytes, FF FF.
    auto put16 = [&crc](int16_t v) {
        const uint8_t b[2] = {(uint8_t)v, (uint8_t)((uint16_t)v >> 8)};
        crc32block(&crc, b, 2);
    };
    // The closing zero keeps neighbouring names from running together: "ab","c" and "a","bc" give
    // different bytes. A null name and an empty one count the same.
    auto putname = [&crc](const char *s) {
        if (s) crc32block(&crc, (const uint8_t *)s, (int32_t)std::strlen(s));
        const uint8_t zero = 0;
        crc32block(&crc, &zero, 1);
    };
    // The order of these calls is part of the checksum, so moving one changes the result for an
    // unchanged table. The init function pointer stays out, since its value is an address that
    // differs between builds.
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

// Folds the table into the version, so two programs with the same version number but different
// damage tables end up with different numbers. Applying it a second time with the same table gives
// the plain version back.
int32_t GameVersionWithDamage(int32_t version) { return (int32_t)((uint32_t)version ^ DamageDataChecksum()); }

// ---------------------------------------------------------------------------------------------------------------
// Amounts

int GetDamage(int16_t victim, int16_t weapon, int16_t row)
{
    // Results are health changes, so damage is negative and 0 means no harm. A row outside the
    // table also gives 0.
    if (row < 0 || row >= DMG_MAX) return 0;
    const DamageDataRec &d = DamageData[row];
    // Without a radius the distance plays no part: the star row, 5 and 10, gives -(5 +
    // RandomRange(5)).
    if (d.radius == 0) return -(d.damage_lo + RandomRange(d.damage_hi - d.damage_lo));

    const spriterec *sp = &sprite[victim], *wp = &sprite[weapon];
    const int32_t dx = std::abs(sp->x - wp->x), dy = std::abs(sp->y - wp->y);
    // Estimates the distance without a square root, as the longer side plus half the shorter: 300
    // by 400 gives 700 - 150 = 550, where the true value is 500. Taking off the victim's clipdist
    // measures to its edge rather than its centre, and a victim overlapping the blast counts as
    // distance 0. Height is not considered.
    int32_t dist = dx + dy - ((dx < dy ? dx : dy) >> 1) - sp->clipdist * 4;
    if (dist < 0) dist = 0;
    // At the radius or beyond there is no damage. This also keeps the unsigned subtraction below
    // from wrapping round.
    if ((uint32_t)dist >= d.radius) return 0;
    // Damage per unit of distance in 16.16 fixed point. The product below can't exceed damage_hi
    // << 16, so it fits in 32 bits. For DMG_BASIC_EXP, 25 over 1000 gives 1638; at distance 500
    // that is 1638 * 500 >> 16 = 12.
    const uint32_t per = ((uint32_t)(uint16_t)d.damage_hi << 16) / d.radius;
    const int32_t amount = (int32_t)((per * (d.radius - (uint32_t)dist)) >> 16);
    // Three quarters of the scaled amount, made negative. Shifting a negative number rounds away
    // from zero: 12 gives -6 - 3 = -9, but 13 gives -7 - 4 = -11.
    return ((-amount) >> 1) + ((-amount) >> 2);
}

// ---------------------------------------------------------------------------------------------------------------
// Actors

int ActorHealth(int16_t victim, int16_t amount)
{
    // Applies a health change to an actor, with its side effects on boss levels and dying ninjas.
    // The result is 1 on every path, even for a sprite without a record, so it tells the caller
    // nothing.
    UserRec *u = LiveUser(victim);
    if (!u) return 1;
    spriterec *sp = &sprite[victim];

    // A trash can shrugs off anything weaker than 75: its health stays as it was and only
    // LastDamage is set. DoDamage raises mine explosions to -500 for it, which gets past this
    // test.
    if (u->ID == ID_TRASH_CAN && amount > -75) {
        u->LastDamage = 100;
        return 1;
    }
    u->Flags |= U_HUNTED;
    u->Health = (int16_t)(u->Health + amount);

    // This boss ends the level as soon as its health falls below half, not at its death, and the
    // function returns before LastDamage or the pain sound are touched.
    if (u->ID == ID_SERP && sp->pal != 16 && Level == 4) {
        if (u->Health < u->MaxHealth / 2) {
            ExitLevel = 1;
            FinishAnim = 1;
            FinishedLevel = 1;
            return 1;
        }
    }
    // Here the level ends by countdown, so the death can be seen first. The timer is set again by
    // each call made while the health is still at or below zero.
    if (u->ID == ID_SUMO && Level == 11 && u->Health <= 0) {
        FinishTimer = 840;
        FinishAnim = 2;
    }
    if (u->ID == ID_MURGON && Level == 20 && u->Health <= 0) {
        FinishTimer = 1800;
        FinishAnim = 3;
    }

    // Rolls of 851 to 1023 pass, 173 in 1024 or about one in six. The random number is drawn only
    // when the actor has attributes.
    if (u->Attrib && (krand1() & 1023) > 850) SoundAtSprite(u->Attrib->Sounds[3], victim, 9);
    // Kept as a positive size. A change of zero, as from a blood drop, leaves the size of the
    // previous hit in place.
    if (amount < 0) u->LastDamage = (int16_t)-amount;

    // A ninja at 15 health or less may get a slow death instead, on 74 rolls in 1024. It must be
    // on its feet, and the flag lets this happen once per ninja.
    if (u->ID == ID_NINJA && u->ActorActionSet && u->ActorActionSet->Death2 && u->Health <= 15 &&
        !(u->Flags2 & U2_SLOW_DEATH) && !(u->Flags & (U_JUMPING | U_FALLING | U_CLIMBING)) &&
        ((krand1() & 16383) >> 4) > 949) {
        u->Flags2 |= U2_SLOW_DEATH;
        // Health goes back to 60 even when the hit took it below zero: from 10, a hit of 30 gives
        // -20 and then 60. The wait set next also makes a following ActorPain return early, so the
        // pain state can't replace the throat-grabbing one started here.
        u->Health = 60;
        u->WaitTics = (int16_t)(120 + 120 * RandomRange(2));
        SoundAtSprite(412, victim, 1);
        InitPlasmaFountain(-1, victim);
        InitBloodSpray(victim, false, 105);
        // Adds half a turn, 1024 of 2048, to the angle towards the target. The mask wraps the
        // result: 1536 + 1024 = 2560 becomes 512.
        if (u->Target) sp->ang = (int16_t)((AngleTo(sp, u->Target->x, u->Target->y) + 1024) & 2047);
        sp->cstat &= ~0x8;
        NewStateGroup(victim, &sg_NinjaGrabThroat);
    }
    return 1;
}

// Puts an actor into its pain state on about one hit in eight; true when it did. A civilian is
// flagged on every hit, whatever the roll says.
bool ActorPain(int16_t victim)
{
    UserRec *u = LiveUser(victim);
    if (!u) return false;
    if (IsCivilian(u->ID)) u->KindFlag = 1;
    const int r = RandomRange(1000);
    // Rolls below 875 of 1000 end here. A running WaitTics also blocks it, so an actor already in
    // pain can't have its pain restarted by rapid fire.
    if (r < 875 || u->WaitTics > 0 || (u->Flags & (U_JUMPING | U_FALLING))) return false;
    if (!u->ActorActionSet || !u->ActorActionSet->Pain) return false;
    // The actor comes off its track before the state changes, and the 60 set next holds off
    // further pain until it has run down.
    ActorLeaveTrack(victim);
    u->WaitTics = 60;
    NewStateGroup(victim, u->ActorActionSet->Pain);
    return true;
}

// The stronger reaction to plasma: there is no roll, and a wait already running doesn't prevent
// it. An actor without a pain state is paused for the same 360 instead, and then the result is
// false, just as when nothing happened.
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

// Turns a hit actor against the player who fired, and releases the sprite the missile was homing
// on.
void ActorStdMissile(int16_t victim, int16_t weapon)
{
    UserRec *u = LiveUser(victim), *wu = LiveUser(weapon);
    if (!u || !wu) return;
    const spriterec *wp = &sprite[weapon];
    // A shot whose owner is also the victim's owner doesn't make the victim change its target.
    if (const UserRec *ou = OwnerUser(wp))
        if (ou->PlayerP && wp->owner != sprite[victim].owner) u->Target = &sprite[wp->owner];
    // A negative Goal means the missile was aimed at nothing. Clearing the flag lets that target
    // count as not aimed at, now that this missile has landed.
    if (wu->Goal >= 0)
        if (UserRec *gu = LiveUser(wu->Goal)) gu->Flags &= ~U_AIMED_AT;
}

// Knocks an actor back, harder for bigger hits; climbing actors and hits of zero are left alone.
// True when a slide began.
bool ActorDamageSlide(int16_t victim, int16_t amount, int16_t ang)
{
    UserRec *u = LiveUser(victim);
    if (!u || (u->Flags & U_CLIMBING) || amount == 0) return false;
    const int32_t a = std::abs((int32_t)amount);
    int32_t vel;
    if (a <= 10) vel = 64;
    else if (a <= 20) vel = 128;
    else {
        // Above 20 the actor's MaxHealth works as its weight: a hit of 30 gives 180 - 100 = 80 for
        // a MaxHealth of 100, but 140 for one of 40. Tough actors can get a negative speed, which
        // is held at -1000.
        vel = a * 6 - u->MaxHealth;
        if (vel <= -1001) vel = -1000;
    }
    DoActorBeginSlide(victim, ang, vel, 5);  // a raised damage keeps its speed whole
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Players

static int32_t ClampPush(int64_t v)
{
    // Pushes are computed in 64 bits and cut to the int32 range here, so a very large damage value
    // gives the strongest push instead of wrapping to the opposite direction.
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

// Replaces the player's slide with a push along ang; it doesn't add to a slide already under way.
// Hits under 6 give no push and return false. DoDamage calls this before the friendly-fire test,
// so a hit from a teammate still shoves even when it does no harm.
bool PlayerDamageSlide(PlayerRec *pp, int16_t amount, int16_t ang)
{
    const int32_t a = std::abs((int32_t)amount);
    if (a < 6) return false;
    // Adding 512, a quarter turn, reads the cosine from the sine table. The masks allow an angle
    // outside 0 to 2047.
    const int64_t c = sintable[(ang + 512) & 2047], s = sintable[ang & 2047];
    // With table values peaking near 16384, the speeds before scaling by 32768 are about 16 for
    // hits up to 10, about 64 up to 20, and six times the damage above that, so 50 gives about
    // 300.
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

// The body's palette serves as the team mark. A player without a body record counts as palette 0.
static uint8_t BodySpal(const PlayerRec *pp)
{
    const UserRec *u = LiveUser(pp->PlayerSprite);
    return u ? u->spal : 0;
}

// Decides whether a hit may change this player's health. No weapon sprite (-1) is allowed, but a
// sprite without a record is refused.
bool PlayerTakeDamage(PlayerRec *pp, int16_t weapon)
{
    if (weapon < 0) return true;
    const UserRec *wu = LiveUser(weapon);
    if (!wu) return false;
    const spriterec *wp = &sprite[weapon];
    // attacker is set when the weapon sprite is itself a player's body, as with a fist or sword;
    // owner is the player behind a shot or explosion. The rules below test both.
    PlayerRec *attacker = wu->PlayerP, *owner = OwnerPlayer(wp);

    switch (gNet.GameType) {
    // Playing alone, a player is spared only by a zombie that the player's own sprite owns.
    case MULTI_GAME_NONE: return !(wu->ID == ID_ZOMBIE && wp->owner >= 0 && wp->owner == pp->PlayerSprite);
    case MULTI_GAME_COOPERATIVE:
        // Own weapons hurt even when teammates are protected. With that protection on, other
        // players' hits are refused, while hits with no player behind them still count.
        if (gNet.HurtTeammate || attacker == pp || owner == pp) return true;
        if (attacker || owner) return false;
        return true;
    case MULTI_GAME_COMMBAT:
        // Without team play everyone can hurt everyone. With it, a hit is refused when its
        // attacker or owner wears the same palette as the victim, except for the player's own
        // weapons.
        if (!gNet.TeamPlay || gNet.HurtTeammate || attacker == pp || owner == pp) return true;
        if (attacker && BodySpal(attacker) == BodySpal(pp)) return false;
        if (owner && BodySpal(owner) == BodySpal(pp)) return false;
        return true;
    default: return true;
    }
}

// Starts a player's death once health is gone; true only on the call that starts it. Health must
// be updated first, as Gate does. The weapon is remembered even when the player survives.
bool PlayerCheckDeath(PlayerRec *pp, int16_t weapon)
{
    pp->LastWeaponSprite = weapon;
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u || u->Health > 0 || (pp->Flags & P_DEAD)) return false;

    // The kind of death follows the size of the last hit: 65 and up gives 2, 25 to 64 gives 1,
    // smaller gives 0. The weapon can overrule this below.
    pp->DeathType = u->LastDamage > 64 ? 2 : u->LastDamage >= 25 ? 1 : 0;
    const UserRec *wu = weapon >= 0 ? LiveUser(weapon) : nullptr;
    if (!wu) {
        pp->Killer = -1;
        DoPlayerBeginDie(pp);
        return true;
    }
    if (wu->ID == ID_RIPPER || wu->ID == ID_RIPPER2) pp->DeathType = 3;
    if (wu->ID == ID_CALTROPS) pp->DeathType = 0;
    // The weapon sprite is another player's body, so this was a close-combat kill, and the
    // killer's weapon is marked as bloodied.
    if (wu->ID == ID_NINJA && wu->PlayerP) {
        pp->DeathType = 0;
        wu->PlayerP->WpnBloodied = 1;
    }
    const spriterec *wp = &sprite[weapon];
    // A Killer already recorded is kept. Otherwise it is the weapon's owner or, when there is
    // none, the weapon sprite itself if extra bit 0x800 marks it as having a game record.
    if (pp->Killer < 0) {
        if (wp->owner >= 0 && wp->owner < MAXSPRITES) pp->Killer = wp->owner;
        else if (wp->extra & 0x800) pp->Killer = weapon;
    }
    DoPlayerBeginDie(pp);
    const spriterec *body = &sprite[pp->PlayerSprite];
    // Written after DoPlayerBeginDie, so these values are the ones that stand. The body slides
    // away from the weapon at five times the last hit: 60 gives 300.
    u->SlideAng = AngleTo(wp, body->x, body->y);
    u->SlideVel = u->LastDamage * 5;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Sector objects

bool SopDamage(SECTOR_OBJECT *sop, int16_t amount)
{
    // max_damage is the strength still left and counts down with each negative amount; -9999 marks
    // an object that can't be damaged. The size of the hit is also noted on the object's child
    // sprite.
    if (sop->max_damage == -9999) return false;
    sop->max_damage = (int16_t)(sop->max_damage + amount);
    if (amount < 0)
        if (UserRec *cu = LiveUser(sop->sp_child)) cu->LastDamage = (int16_t)-amount;
    return true;
}

// Ends an object whose strength has run out; true when it was removed.
bool SopCheckKill(SECTOR_OBJECT *sop)
{
    if ((sop->flags & SOBJ_WRECKED) || sop->max_damage == -9999) return false;
    if (sop->max_damage > 0) return false;
    // An object that isn't removed stays as a smoking wreck. The flag makes later hits stop at the
    // first test, so the smoke is set up once.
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

// The health change has to come first, since the later steps act on its outcome, and the choice of
// death comes last. The slide has its own amount because some weapons push with less than their
// damage.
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
    // A refused hit changes neither health nor the remembered weapon. The result is then false,
    // the same as for a player who survived.
    if (!PlayerTakeDamage(pp, weapon)) return false;
    PlayerUpdateHealth(pp, (int16_t)amount);
    return PlayerCheckDeath(pp, weapon);
}
// Callers play this after the health change, so it tests the armour that is left then. It sounds
// even when the friendly-fire rules refused the hit.
static void Armour(PlayerRec *pp)
{
    if (pp->Armor) SoundAtPlayer(295, pp, 13);
}

// A blade or a sticky-bomb spark in continued contact bites only when its timer runs out.
static void BladeTiming(int16_t victim, int16_t weapon, int32_t amount, PlayerRec *pp, int16_t aw)
{
    UserRec *u = User[victim];
    if (pp) {
        // Starting from 10, a player's timer runs 7, 4, 1, -2, so every fourth contact bites. The
        // actor's timer below loses 6 each time, 4 then -2, and bites on every second.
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
    // Runs on every contact, whether or not the timer allowed a bite.
    ActorChooseDeath(victim, weapon);
}

// Takes a hit from a sector object's strength and ends the object if nothing is left. Only the
// blast-like weapons in DoDamage get here.
static void Pool(SECTOR_OBJECT *sop, int32_t amount)
{
    if (sop->flags & SOBJ_NO_DAMAGE) return;
    SopDamage(sop, (int16_t)amount);
    SopCheckKill(sop);
}

static void Blood(int16_t victim, int16_t weapon) { SpawnBlood(victim, weapon, 0, 0, 0, 0); }

// Applies one contact between a weapon sprite and a victim. Early tests deal with the dead, the
// dying and sticky bombs; then vehicle ramming is applied, and then the weapon's ID picks its own
// handling. amount carries the last damage worked out down to the player's cry at the end. The
// result is 0 on every path, so callers learn nothing from it.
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
    // Something already dying neither takes nor deals damage, which stops a spent weapon from
    // hitting again before it is taken away.
    if ((u->Flags & U_DYING) || (wu->Flags & U_DYING)) return 0;
    if (u->Attrib && (krand1() & 1023) > 850) SoundAtSprite(u->Attrib->Sounds[3], victim, 1);
    if (u->Flags & U_DEAD) {
        Blood(victim, weapon);
        return 0;
    }
    if (sp->statnum == STAT_STICKY) {
        // A hit sticky bomb goes off. The explosion is spawned from its sprite, so it must come
        // before the sprite is killed.
        SpawnMineExp(victim);
        KillSprite(victim);
        return 0;
    }

    // Running something over with a vehicle.
    if (wu->PlayerP && wu->PlayerP->SectObj) {
        // Ramming damage is added here and most cases then go on to the switch. A victim with a
        // sector object of its own takes none of it, though amount keeps its value.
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
                        // The condition depends on the local view, which can differ between
                        // machines, so it uses StdRandomRange instead of the RandomRange used for
                        // damage.
                        if (StdRandomRange(1024) > 512 && screenpeek == myconnectindex)
                            PlayerTauntVoc(&Player[myconnectindex], StdRandomRange(33));
                        // A crushed actor bursts at once, without ActorPain or ActorChooseDeath,
                        // and the early return keeps the switch from treating it again.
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
    // Two directions for a push: wa is where the weapon points, which suits shots and blows; aw
    // runs from the weapon to the victim, so a blast throws its victims outwards.
    const int16_t aw = pp ? AngleTo(wp, pp->PosX, pp->PosY) : AngleTo(wp, sp->x, sp->y);
    // The common shapes of a row: an actor's steps or a player's push and gate.
    auto hit = [&](unsigned steps, int16_t slideang, bool push, int16_t pushang, bool armour) -> bool {
        // Uses the current amount, which must be set before the call. True only when a player died
        // from this hit; for actors it is false even if they died.
        if (pp) {
            if (push) PlayerDamageSlide(pp, (int16_t)amount, pushang);
            const bool died = Gate(pp, weapon, amount);
            if (armour) Armour(pp);
            return died;
        }
        ActorSteps(victim, weapon, amount, steps, amount, slideang);
        return false;
    };
    // The sprite stays until the end of the tick, so effects can still be spawned from it in this
    // call.
    auto retire = [&] { SetSuicide(weapon); };

    // Cases that start by leaving on sop can't harm sector objects; the others pass their damage
    // to Pool.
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
        // A third of the flashbomb row, falling off with distance: at distance 0 the row gives
        // -113, so -37 here.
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
        // A spark ignores the table and does 3 to 6: -3 less a roll of 0 to 1023 shifted down to 0
        // to 3.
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
            // A player is pushed by only a quarter of the damage: 75 pushes like 18, the middle
            // strength, instead of the strongest.
            PlayerDamageSlide(pp, (int16_t)(amount / 4), wa);
            Gate(pp, weapon, amount);
        } else ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_DEATH, 0, 0);
        for (int i = 0; i < 3; i++) Blood(victim, weapon);
        break;
    case ID_BLOOD_DROP:
        if (sop) break;
        amount = 0;
        if (pp) {
            InitPlasmaFountain(weapon, victim);
            retire();
        } else if (u->ID == ID_SKULL || u->ID == ID_BETTY) {
            // A change of zero takes no health but still marks the actor as hunted, before it
            // picks its target and death.
            ActorHealth(victim, 0);
            ActorStdMissile(victim, weapon);
            ActorChooseDeath(victim, weapon);
            retire();
        } else if (u->ID == ID_RIPPER) {
            // A ripper hit by the drop grows by 20, up to 128: from 64 the target is 84. Past the
            // limit the speed is zeroed as well. Unlike the other branches, this one doesn't
            // retire the drop.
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
        // died is true only for players, so pp can't be null in here.
        if (died && (wu->ID == ID_RIPPER || wu->ID == ID_RIPPER2)) {
            SoundAtPlayer(100, pp, 12);
            if (wu->ID == ID_RIPPER) DoRipperRipHeart(weapon);
            else DoRipper2RipHeart(weapon);
        } else if (died && wu->ID == ID_BUNNY) DoBunnyRipHeart(weapon);
        Blood(victim, weapon);
        break;
    }
    case ID_ROCKET:
    case ID_ENEMY_ROCKET:
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_ROCKET);
        // The enemy's rocket does half the rolled damage, cut towards zero: -45 becomes -22.
        if (wu->ID == ID_ENEMY_ROCKET) amount /= 2;
        hit(A_HEALTH | A_PAIN | A_MISSILE, 0, false, 0, false);
        // A Radius of 30000, the radius of the nuclear row, is what marks a nuclear warhead.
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
        // The rail gun rolls its own damage from -65 down and doesn't use its table row.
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
            // These three bosses take half damage from a rail not fired by a player.
            if (ou && !ou->PlayerP && (u->ID == ID_MURGON || u->ID == ID_SERP || u->ID == ID_SUMO)) amount /= 2;
            ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_MISSILE | A_SLIDE | A_DEATH, amount >> 1, wa);
        }
        // Clearing the ID keeps this sprite from being handled as a rail again if it touches
        // something else before the end of the tick.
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
        // Health has already been lowered, so a killing hit shows as below 1 and gives four
        // splashes instead of one.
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
        // The shot isn't retired here; clearing its ID alone stops it from hurting a second victim
        // as a shotgun hit.
        wu->ID = 0;
        break;
    case ID_UZI:
    case ID_ENEMY_UZI:
        if (sop) break;
        amount = GetDamage(victim, weapon, WPN_UZI);
        if (wu->ID == ID_ENEMY_UZI) amount /= 3;
        if (pp) {
            // Players are pushed with half the damage, while actors slide with all of it.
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
        // The worm gains 40 for each hit, and 120 in all when the hit killed a player.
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
            // The steps of Gate are written out so that the cry comes only when the hit is allowed
            // and before the health changes. There is no push.
            if (PlayerTakeDamage(pp, weapon)) {
                if (((krand1() & 16383) >> 4) < 800) SpeechAtSprite(pp, 495, victim, 9);
                PlayerUpdateHealth(pp, (int16_t)amount);
                PlayerCheckDeath(pp, weapon);
            }
        } else ActorSteps(victim, weapon, amount, A_HEALTH | A_PAIN | A_MISSILE | A_DEATH, 0, 0);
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
            // Napalm from a sumo never harms actors. Leaving here also skips the retiring, so the
            // flame lasts on to reach a player.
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
        // The Radius, not the ID, picks the row. A nuclear blast at distance 15000, half its
        // radius, scales 800 to 399 and gives -300.
        amount = GetDamage(victim, weapon, wu->Radius == 30000 ? DMG_NUCLEAR_EXP : DMG_GRENADE_EXP);
        if (sop) Pool(sop, amount);
        else if (pp || OwnerID(wp) != ID_SUMO) hit(A_HEALTH | A_PAIN | A_SLIDE | A_DEATH, aw, true, aw, false);
        break;
    case ID_MINE_EXP: {
        const int16_t owner = OwnerID(wp);
        amount = GetDamage(victim, weapon, DMG_MINE_EXP);
        // A mine blast owned by a serp is cut to a sixth for players and sector objects; actors
        // are spared it altogether, as they are a sumo's.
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
        // The explosion is used up by the first player or actor it hurts. A sector object leaves
        // above with the ID intact, so the blast can still reach others.
        wu->ID = 0;
        break;
    }
    case ID_FLAMES:
        if (sop) break;
        // Flames do the row's low value, 2, on every contact, with no roll and no falloff although
        // the row has a radius.
        amount = -DamageData[DMG_FIREBALL_FLAMES].damage_lo;
        hit(A_HEALTH | A_DEATH, 0, false, 0, false);
        break;
    case ID_RADIATION:
        if (sop) break;
        amount = GetDamage(victim, weapon, DMG_RADIATION_CLOUD);
        if (pp) {
            if (PlayerTakeDamage(pp, weapon)) {
                SpeechAtPlayer(pp, 477, 13);
                // The extra 1000 goes only to PlayerUpdateHealth: -3 is passed as -1003. amount
                // itself stays small, so the cry at the end isn't chosen for a huge hit.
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
        // A ninja sprite is also a player's body, so this covers close combat for both. Anything
        // but the sword counts as a fist, with its own sound.
        if (wu->WeaponNum == WPN_SWORD) amount = GetDamage(victim, weapon, WPN_SWORD);
        else {
            amount = GetDamage(victim, weapon, WPN_FIST);
            SoundAtSprite(82, weapon, 9);
        }
        hit(A_HEALTH | A_PAIN | A_DEATH, 0, true, wa, true);
        Blood(victim, weapon);
        break;
    default: break;
    }

    // The player cries out however the gate decided.
    if (pp) {
        // From 40 damage up, about 30 in 100 get the first cry and 30 in 100 of the rest the
        // second; the others get a pain voice. From 10 to 39 it is only the pain voice, and below
        // 10 nothing. A victim killed by this very hit still cries out.
        if (amount <= -40) {
            if (RandomRange(1000) > 700) SpeechAtSprite(pp, 371, victim, 9);
            else if (RandomRange(1000) > 700) SpeechAtSprite(pp, 372, victim, 9);
            else PlayerPainVoc(pp, RandomRange(5));
        } else if (amount <= -10) PlayerPainVoc(pp, RandomRange(5));
    }
    return 0;
}
