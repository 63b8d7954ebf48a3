// Deaths and kill counts, blood, the killing weapon's name, and the retiring of spent sprites.
#include "deaths.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "actor.h"
#include "gamebase.h"
#include "items.h"
#include "netrules.h"
#include "panel.h"
#include "panelwpn.h"
#include "player.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "jweapon.h"
#include "skull.h"
#include "weaponint.h"

#include <cstdlib>
#include <initializer_list>

// ---------------------------------------------------------------------------------------------------------------
// Deaths and kill counts

static bool IsKillable(int16_t id)
{
    // Kinds left out of this list, ID_ZOMBIE and ID_BUNNY among them, die without adding to the
    // kill count. A new enemy kind needs a line here before UpdateSinglePlayKills will count it.
    switch (id) {
    case ID_HORNET:
    case ID_BETTY:
    case ID_SKULL:
    case ID_SUMO:
    case ID_SERP:
    case ID_SKEL:
    case ID_COOLIE:
    case ID_COOLIE2:
    case ID_GORO:
    case ID_RIPPER:
    case ID_LAVA:
    case ID_EEL:
    case ID_NINJA:
    case ID_NINJA2:
    case ID_COOLG:
    case ID_RIPPER2:
    case ID_GIRL_NINJA:
    case ID_MURGON: return true;
    default: return false;
    }
}

// The kill goes to Player[0] whoever dealt the blow, as no killer is passed in. SetSuicide sets
// U_DYING, which keeps a retired actor from being counted again, so a death path has to count
// before it retires the sprite.
void UpdateSinglePlayKills(int16_t spritenum)
{
    const UserRec *u = LiveUser(spritenum);
    if (!u || gNet.GameType == MULTI_GAME_COMMBAT || (u->Flags & U_DYING)) return;
    if (IsKillable(u->ID)) Player[0].Kills++;
}

// Shrapnel, then retired when pieces flew, else the kind's own death.
static void BurstOrDie(int16_t victim, int16_t weapon)
{
    // The victim is marked for removal only when SpawnShrap reports pieces; otherwise it would
    // vanish with nothing to show for it, so its own death runs instead.
    if (SpawnShrap(victim, weapon)) SetSuicide(victim);
    else DoActorDie(victim, weapon);
}

// Works in a fixed order: count the kill, play the death sound, drop an item, then let the
// victim's kind decide, and last the weapon's. Kinds with an ending of their own return early, so
// the weapon switch sees only the rest.
bool ActorChooseDeath(int16_t victim, int16_t weapon)
{
    // weapon -1 (or a sprite without a record): a death by no weapon, the kind's own death.
    UserRec *u = LiveUser(victim), *wu = weapon >= 0 ? LiveUser(weapon) : nullptr;
    // Health of exactly 0 already counts as dead.
    if (!u || u->Health > 0) return false;
    // Without a weapon record wid is 0 and the switch below falls to its default. The cases there
    // read wu without a null check, which relies on none of their IDs being 0.
    const int16_t wid = wu ? wu->ID : 0;

    // Has to come before any SetSuicide below, because U_DYING would stop the count.
    UpdateSinglePlayKills(victim);
    if (u->Attrib) SoundAtSprite(u->Attrib->Sounds[4], victim, 1);

    const int16_t id = u->ID;
    // Rabbits lower the shared Bunny_Count and leave no item. ID_GORO and ID_RIPPER2 are held back
    // here because their item drops only in the explosion branch further down.
    if (id == ID_BUNNY) Bunny_Count--;
    else if (!IsCivilian(id) && !IsPachinko(id) && id != ID_PACHINKO_LIGHT && id != ID_TRASH_CAN && id != ID_GORO &&
             id != ID_RIPPER2)
        ActorCoughItem(victim);

    // This group goes by shrapnel alone: when SpawnShrap returns false there is no fall back to
    // DoActorDie, yet the result is still true. ID_ZOMBIE is in the group although it has already
    // dropped an item above.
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
    // For this kind and the next the killing weapon makes no difference; each starts its own
    // sequence.
    if (id == ID_BETTY) {
        DoBettyBeginDeath(victim);
        return true;
    }
    if (id == ID_SKULL) {
        DoSkullBeginDeath(victim);
        return true;
    }

    switch (wid) {
    case ID_BETTY:
    case ID_SKULL:
    case ID_ENEMY_ROCKET:
    case ID_RAIL:
    case ID_ROCKET:
    case ID_NAPALM_EXP:
    case ID_EXP:
    case ID_EXP2:
    case ID_EXP3:
    case ID_TANK_SHELL_EXP:
    case ID_GRENADE_EXP:
    case ID_MINE_EXP: {
        if (wu->Radius == 30000) SpawnFireballFlames(victim, -1);
        // This roll stands outside the local player test, so it is drawn alike on each machine.
        // The taunt itself plays only where the blast's owner is the player at this machine.
        if (RandomRange(1000) > 400)
            if (PlayerRec *op = OwnerPlayer(&sprite[weapon])) {
                // 8448 is 33 * 256, so draws from 0 to 8447 shifted down by 8 give an index from 0
                // to 32; a draw of 600 gives 2.
                const int index = StdRandomRange(8448) >> 8;
                if (op == &Player[myconnectindex]) PlayerTauntVoc(op, index);
            }
        if (id == ID_GORO || id == ID_RIPPER2) ActorCoughItem(victim);
        InitBloodSpray(victim, true, -1);
        // Bosses keep their full death sequence and are not allowed to burst into pieces.
        if (IsBoss(id)) DoActorDie(victim, weapon);
        else BurstOrDie(victim, weapon);
        break;
    }
    case ID_NINJA:
        // ID_NINJA with a PlayerP is a player striking at close quarters; without one it is an
        // actor, and the taunts and the bloodied weapon are skipped.
        if (PlayerRec *ap = wu->PlayerP) {
            const bool local = ap == &Player[myconnectindex];
            // This part runs on one machine only, so it draws from StdRandomRange. A RandomRange
            // here would use up a number the other machines do not draw.
            if (wu->WeaponNum == WPN_FIST && local) {
                static const int32_t taunts[6] = {342, 340, 334, 249, 250, 343};
                if (StdRandomRange(1000) > 500) SpeechAtPlayer(ap, taunts[StdRandomRange(6)], 9);
            } else if (wu->WeaponNum == WPN_SWORD && local) {
                if (StdRandomRange(1000) > 500) {
                    // One roll picks the line by falling thresholds: above 750 gives 380, 576 to
                    // 750 gives 381, 251 to 575 gives 382, and the rest 447. A roll of 600
                    // therefore plays 381.
                    const int r = StdRandomRange(1000);
                    SpeechAtPlayer(ap, r > 750 ? 380 : r > 575 ? 381 : r > 250 ? 382 : 447, 9);
                }
            }
            if (!(ap->Flags & P_DIVING)) ap->WpnBloodied = 1;
        }
        // The tests run left to right, so the random number is drawn only when the first two fail,
        // and a boss still uses up a draw. Reordering them would shift the random sequence for all
        // that follows.
        if (u->WeaponNum == 0 || id == ID_NINJA || RandomRange(1000) < 500 || IsBoss(id)) DoActorDie(victim, weapon);
        else {
            InitBloodSpray(victim, true, -1);
            BurstOrDie(victim, weapon);
        }
        break;
    // Deaths by no weapon land here too, since wid is then 0.
    default: DoActorDie(victim, weapon); break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Blood

// clang-format off
static const ShrapRec UziBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 1, 0, 100, 250, 10, 20, 1, 512}, {}};
// The empty second row ends the table: SpawnBlood stops at the first row whose State is null, so
// new rows go before it.
static const ShrapRec SmallBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 1, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec SomeBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 1, 0, 100, 250, 10, 20, 1, 512}, {}};
static const ShrapRec ExtraBlood[] = {{s_GoreDrip, ID_BLOOD_DROP, 4, 0, 100, 250, 10, 20, 1, 512}, {}};
// Used when the weapon sprite is the victim itself: 32 fast drops thrown along its own facing.
static const ShrapRec HariKariBlood[] = {{s_FastGoreDrip, ID_BLOOD_DROP, 32, 0, 200, 650, 70, 100, 1, 1024}, {}};
// The narrow spread of 16 keeps these drops within 8 angle units of the fountain's direction.
static const ShrapRec PlasmaFountainBlood[] = {{s_PlasmaDrip, ID_BLOOD_DROP, 1, 0, 200, 500, 100, 300, 1, 16}, {}};
// clang-format on

bool SpawnBlood(int16_t victim, int16_t weapon, int16_t hitang, int32_t hitx, int32_t hity, int32_t hitz)
{
    // Picks a table, a direction and a height from the kind of weapon, then throws one sprite for
    // each drop in the table. True means that the victim bleeds, even if no sprite could be had
    // for the drops.
    UserRec *u = LiveUser(victim);
    if (!u || NeverBleeds(u->ID)) return false;
    spriterec *sp = &sprite[victim];
    const ShrapRec *table;
    int32_t a, x = sp->x, y = sp->y, z;

    // Only a hitscan hit uses hitang and the hit point. With a weapon sprite the drops start at
    // the victim's x and y, and just the height and direction depend on the weapon.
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
            // A full circle is 2048, so adding 1024 turns the weapon's heading round and the blood
            // flies back the way the weapon came.
            a = wp->ang + 1024;
            z = wp->z;
            break;
        case ID_BLADE1:
        case ID_BLADE2:
        case ID_BLADE3:
        case ID_MINE_SPARK:
            table = SmallBlood;
            // The direction is taken from the line between blade and victim rather than from the
            // blade's own angle.
            a = AngleTo(wp, sp->x, sp->y) + 1024;
            z = wp->z - SpriteHeight(wp) / 2;
            break;
        case ID_SERP:
            table = ExtraBlood;
            a = wp->ang + 1024;
            // z grows downward, so adding a quarter of the height gives a point a quarter of the
            // way down from the top.
            z = SpriteTop(sp) + SpriteHeight(sp) / 4;
            break;
        case ID_PLASMA_FOUNTAIN:
            table = PlasmaFountainBlood;
            // No half turn here: the drops go the way the fountain faces.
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
    // The half turn can run past the circle: 1500 + 1024 is 2524, which wraps to 476.
    a &= 2047;

    for (const ShrapRec *row = table; row->State; row++) {
        for (int n = 0; n < row->Count; n++) {
            // With every sprite taken the drop is left out: the pool is the same on every machine.
            const int16_t s = SpawnSprite(STAT_SHRAP, row->ID, row->State, sp->sectnum, x, y, z, a, 0);
            if (s < 0) continue;
            spriterec *np = &sprite[s];
            UserRec *nu = User[s];
            // The first draw is thrown away but has to stay, as the number of krand1 calls decides
            // what later draws return. The second mirrors about half of the drops.
            if (row->ID == ID_BLOOD_DROP) {
                (void)krand1();
                if ((krand1() & 1023) < 512) np->cstat |= 0x4;
            }
            // The mask works only if AngleSpread is a power of two. For 512 it is 16383, the shift
            // leaves 0 to 511, and taking off 256 gives an offset of -256 to 255 around a.
            if (row->RandomAngle)
                np->ang =
                    (int16_t)((a + ((krand1() & (row->AngleSpread * 32 - 1)) >> 5) - row->AngleSpread / 2) & 2047);
            nu->Flags |= U_BOUNCING;
            np->shade = -15;
            np->xrepeat = np->yrepeat = 20;
            np->clipdist = 4;
            nu->spal = 0;
            np->pal = 0;
            // The victim's own speed is added, so drops from a running victim travel along with
            // it.
            np->xvel = (int16_t)(row->SpeedLo + RandomRange(row->SpeedHi - row->SpeedLo) + sp->xvel);
            nu->CeilingDist = nu->FloorDist = 512;
            // Negative is upward, because z grows downward.
            nu->jump_speed = (int16_t) - (row->JumpLo + RandomRange(row->JumpHi - row->JumpLo));
            // sintable is scaled by 1 << 14, so the shift returns to plain units; the entry 512
            // further on is the cosine.
            nu->xchange = (np->xvel * sintable[(np->ang + 512) & 2047]) >> 14;
            nu->ychange = (np->xvel * sintable[np->ang & 2047]) >> 14;
            const int32_t js = std::abs((int32_t)nu->jump_speed);
            // Gives a spread around zero: for a jump speed of -100, js is 100 and the result runs
            // from -399 to 400.
            nu->zchange = js * 4 - RandomRange(js * 8);
            // 64 to 95, so drops thrown together do not all time out together.
            nu->WaitTics = (int16_t)(64 + (krand1() & 31));
            u->Flags |= U_BOUNCING;
            // Comes after the jump speed and the x, y and z changes have been set, so the jump
            // starts from finished values.
            DoBeginJump(s);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Kill names

const char *DeathString(int16_t weapon)
{
    // The strings are literals, so the caller may keep the pointer and must not free it. A weapon
    // without a record gives the same "" as an unnamed kind.
    const UserRec *wu = LiveUser(weapon);
    if (!wu) return "";
    switch (wu->ID) {
    case ID_BLADE1:
    case ID_BLADE2:
    case ID_BLADE3:
    case ID_MINE_SPARK: return "blade";
    case ID_HORNET: return "Hornet";
    case ID_BETTY: return "Bouncing Betty";
    case ID_SKULL: return "Accursed Head";
    case ID_SKULL_SERP: return "Serpent god Protector";
    case ID_ZOMBIE: return "Zombie";
    case ID_SERP: return "Serpent god";
    case ID_SKEL: return "Bone Priest";
    case ID_GORO: return "Guardian";
    case ID_RIPPER: return "Ripper Hatchling";
    case ID_VOMIT1:
    case ID_VOMIT2: return "vomit";
    case ID_FIRE:
    case ID_FIREBALL_TRAP:
    case ID_FIREBALL_ENEMY:
    case ID_FLAMES: return "flames";
    case ID_BUNNY_ROCKET: return "bunny rocket";
    case ID_ENEMY_ROCKET: return "enemy rocket";
    case ID_RAIL: return "rail gun";
    case ID_ROCKET: return "rocket";
    case ID_SPEAR: return "spear";
    case ID_STAR: return useDarts ? "dart" : "shuriken";
    case ID_COOLG: return "Coolie Ghost";
    case ID_BUNNY: return "Killer Rabbit";
    case ID_MIRV_METEOR:
    case ID_SERP_METEOR: return "meteor";
    case ID_BLOOD_WORM: return "Blood Worm";
    case ID_UZI: return "Uzi";
    case ID_SHOTGUN: return "shotgun";
    case ID_ENEMY_UZI: return "Evil Ninja Uzi";
    case ID_LAVA_BOULDER:
    case ID_LAVA_SHARD: return "lava boulder";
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
    // A single space, not "", so a caller that tests for an empty name still sees one here.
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

// The sprite outlives this call: s_Suicide removes it through DoSuicide when its state is next
// stepped. Callers may thus go on reading the sprite after marking it.
int SetSuicide(int16_t spritenum)
{
    if (UserRec *u = LiveUser(spritenum)) {
        u->Flags |= U_DYING;
        // s_Suicide is a single picture, so no turned views may be looked up for it.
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
    // After this the sprite number may no longer be used as this sprite.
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
// Same pictures as s_GoreDrip with a different animator. The last state links back to the first,
// so the cycle has no end of its own.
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
