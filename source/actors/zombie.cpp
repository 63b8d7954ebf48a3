// The zombie: a dead body raised by the heart weapon's blood worm, fighting for its raiser until it rots away.
#include "zombie.h"

#include "build.h"
#include "sectorgeom.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "enemyninja.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "jweapon.h"
#include "launchers.h"
#include "sprite.h"
#include "track.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "stategroups.h"

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK    SF_QUICK_CALL
// The flag shares the tics field with the count, so the 32 can't be read from a state without
// masking the flag off.
#define RUN_TICS (32 | SF_TIC_ADJUST)
// The picture of view rr: a row's first picture plus a fixed step for each view. P(1095, 4, 2) is
// 1103, the second running frame of view 2.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// Four frames that link in a ring inside their own row, so the body keeps its view while it runs.
// View 3 shows 1106 to 1109 and then goes back to 1106.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(1094, 4, rr), RUN_TICS, DoZombieMove, &s_ZombieRun[rr][1]},                                                 \
            {P(1095, 4, rr), RUN_TICS, DoZombieMove, &s_ZombieRun[rr][2]},                                             \
            {P(1096, 4, rr), RUN_TICS, DoZombieMove, &s_ZombieRun[rr][3]},                                             \
        {                                                                                                              \
            P(1097, 4, rr), RUN_TICS, DoZombieMove, &s_ZombieRun[rr][0]                                                \
        }                                                                                                              \
    }
const StateRec s_ZombieRun[5][4] = ROWS5(RUN_ROW);

// A single state that names itself as the next one: NullZombie is called again and again until
// some other code changes the state.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(1094, 4, rr), 10, NullZombie, &s_ZombieStand[rr][0]                                                      \
        }                                                                                                              \
    }
// In C++ a const at file level is private to its file unless it was declared extern first. This
// line gives the table external linkage; the run and pain tables get theirs from the header.
extern const StateRec s_ZombieStand[5][1];
const StateRec s_ZombieStand[5][1] = ROWS5(STAND_ROW);

// One picture a view, held while DoZombieMove carries the body. View 1 shows 1081.
#define FALL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            P(1077, 4, rr), 25, DoZombieMove, &s_ZombieFall[rr][0]                                                     \
        }                                                                                                              \
    }
extern const StateRec s_ZombieFall[5][1];
const StateRec s_ZombieFall[5][1] = ROWS5(FALL_ROW);

// Seen from the front the body staggers; from the other sides it stands in its first running frame.
static constexpr int16_t PainPic[5][2] = {{1094, 1095}, {1098, 1098}, {1102, 1102}, {1106, 1106}, {1110, 1110}};
// Both states lead to the second, which repeats itself, so the table has no way out of its own.
// DoZombiePain ends the pain when the wait has run down.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {PainPic[rr][0], 15, DoZombiePain, &s_ZombiePain[rr][1]},                                                      \
        {                                                                                                              \
            PainPic[rr][1], 15, DoZombiePain, &s_ZombiePain[rr][1]                                                     \
        }                                                                                                              \
    }
const StateRec s_ZombiePain[5][2] = ROWS5(PAIN_ROW);

// Aim, shot, a pause, then thinking again; the nuke is fired like the rocket.
#define SHOOT_ROW(t, launcher, rr)                                                                                     \
    {                                                                                                                  \
        {P(1094, 4, rr), 28, NullZombie, &t[rr][1]}, {P(1094, 4, rr), QUICK, launcher, &t[rr][2]},                     \
            {P(1094, 4, rr), 14, NullZombie, &t[rr][3]}, {P(1094, 4, rr), QUICK, InitActorDecide, &t[rr][4]},          \
        {                                                                                                              \
            P(1094, 4, rr), 14, DoZombieMove, &t[rr][4]                                                                \
        }                                                                                                              \
    }
// The table's name is handed to SHOOT_ROW because the links point back into that same table; a
// wrong name here would send the body into another weapon's states. The fifth state repeats with
// DoZombieMove until a decision changes it.
#define RAIL_ROW(rr)    SHOOT_ROW(s_ZombieRail, InitEnemyRail, rr)
#define NUKE_ROW(rr)    SHOOT_ROW(s_ZombieNuke, InitEnemyNuke, rr)
#define ROCKET_ROW(rr)  SHOOT_ROW(s_ZombieRocket, InitEnemyRocket, rr)
#define GRENADE_ROW(rr) SHOOT_ROW(s_ZombieGrenade, InitSpriteGrenade, rr)
#define FLASH_ROW(rr)   SHOOT_ROW(s_ZombieFlashBomb, InitFlashBomb, rr)
extern const StateRec s_ZombieRail[5][5], s_ZombieNuke[5][5], s_ZombieRocket[5][5], s_ZombieGrenade[5][5],
    s_ZombieFlashBomb[5][5];
const StateRec s_ZombieRail[5][5] = ROWS5(RAIL_ROW);
const StateRec s_ZombieNuke[5][5] = ROWS5(NUKE_ROW);
const StateRec s_ZombieRocket[5][5] = ROWS5(ROCKET_ROW);
const StateRec s_ZombieGrenade[5][5] = ROWS5(GRENADE_ROW);
const StateRec s_ZombieFlashBomb[5][5] = ROWS5(FLASH_ROW);

// The body's throwing pictures, one a view, in the order its own throw lists them.
static constexpr int16_t ThrowPic[5] = {1069, 1071, 1072, 1073, 1070};
// Seven shots, as the ninja fires its uzi, all on the body's throwing picture.
#define UZI_SHOT(rr, k)                                                                                                \
    {ThrowPic[rr], 8, NullZombie, &s_ZombieUzi[rr][2 + 2 * (k) + 1]},                                                  \
    {                                                                                                                  \
        ThrowPic[rr], QUICK, InitEnemyUzi, &s_ZombieUzi[rr][2 + 2 * (k) + 2]                                           \
    }
// Seventeen states a view: a wait, CheckFire, seven pairs of wait and shot, and the decision. Pair
// k sits at 2 + 2k and 3 + 2k, so the last pair (k = 6) fills 14 and 15 and leads to 16, which
// repeats itself. A change in the number of shots must also change the 16 here and the 17 in the
// table's size.
#define UZI_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {ThrowPic[rr], 8, NullZombie, &s_ZombieUzi[rr][1]}, {ThrowPic[rr], QUICK, CheckFire, &s_ZombieUzi[rr][2]},     \
            UZI_SHOT(rr, 0), UZI_SHOT(rr, 1), UZI_SHOT(rr, 2), UZI_SHOT(rr, 3), UZI_SHOT(rr, 4), UZI_SHOT(rr, 5),      \
            UZI_SHOT(rr, 6),                                                                                           \
        {                                                                                                              \
            ThrowPic[rr], QUICK, InitActorDecide, &s_ZombieUzi[rr][16]                                                 \
        }                                                                                                              \
    }
extern const StateRec s_ZombieUzi[5][17];
const StateRec s_ZombieUzi[5][17] = ROWS5(UZI_ROW);

const StateGroup sg_ZombieRun = GROUP5(s_ZombieRun);
const StateGroup sg_ZombieStand = GROUP5(s_ZombieStand);
const StateGroup sg_ZombiePain = GROUP5(s_ZombiePain);
// The action set names only the rail group. The other five weapon groups are declared in zombie.h,
// for code that picks one by name.
const StateGroup sg_ZombieNuke = GROUP5(s_ZombieNuke);
const StateGroup sg_ZombieRocket = GROUP5(s_ZombieRocket);
const StateGroup sg_ZombieRail = GROUP5(s_ZombieRail);
const StateGroup sg_ZombieGrenade = GROUP5(s_ZombieGrenade);
const StateGroup sg_ZombieFlashBomb = GROUP5(s_ZombieFlashBomb);
const StateGroup sg_ZombieUzi = GROUP5(s_ZombieUzi);
const StateGroup sg_ZombieFall = GROUP5(s_ZombieFall);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

// Its death is chosen by the damage code; the run group only stands in the death slot.
const ActionSetRec ZombieActionSet = {
    &sg_ZombieStand,
    &sg_ZombieRun,
    nullptr,
    &sg_ZombieFall,
    nullptr,
    nullptr,
    nullptr,
    &sg_ZombieRun,
    &sg_ZombieRun,
    nullptr,
    nullptr,
    &sg_ZombiePain,
    &sg_ZombieRun,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    {&sg_ZombieRail, nullptr},
    {1024, 0},
    {&sg_ZombieRail, nullptr, nullptr, nullptr, nullptr, nullptr},
    {1024, 0, 0, 0, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec ZombieAttrib = {{120, 140, 170, 200}, {4, 0, 0, -2}, 3, {88, 92, 2, 90, 91, 0, 0, 0, 0, 0, 0}};

// The limits rise within a table and end at 1024. Read as cumulative chances, like the attack
// chances of the action set, 399 and 1024 mean closing in about 39 times in 100 and attacking the
// other 61. A new row must keep that order and leave 1024 last.
static const DecisionRec ZombieBattle[] = {{399, InitActorMoveCloser}, {1024, InitActorAttack}};
static const DecisionRec ZombieOffense[] = {{399, InitActorMoveCloser}, {1024, InitActorAttack}};
static const DecisionRec ZombieBroadcast[] = {{6, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec ZombieSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The last row has no action, so code that takes an action from this table must test it for null
// before the call.
static const DecisionRec ZombieEvasive[] = {{400, InitActorDuck}, {1024, nullptr}};
static const DecisionRec ZombieLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec ZombieCloseRange[] = {{800, InitActorAttack}, {1024, InitActorReposition}};

// The close-range table fills the last two slots, so a change to its odds alters both cases.
const PersonalityRec ZombiePersonality = {ZombieBattle,  ZombieOffense,    ZombieBroadcast,  ZombieSurprised,
                                          ZombieEvasive, ZombieLostTarget, ZombieCloseRange, ZombieCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up and raising

#define FLOOR_OVER_WATER_PIC 2356  // a floor or ceiling that hides the water below it

// Works on the record the sprite already has and makes none: without a live record nothing is
// touched. The result is 0 either way, so a caller can't learn from it whether the set-up took
// place.
int SetupZombie(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->Health = 100;
    // The pain table stands for its death state: the damage code picks its death.
    u->StateEnd = s_ZombiePain[0];
    // The rotation group and the state entered below must belong to the same animation:
    // s_ZombieRun[0] is the first view of this group.
    u->Rot = &sg_ZombieRun;
    // The two repeats differ, so the body is drawn wider than its picture's own proportions. The
    // height follows from yrepeat: a picture 100 pixels tall gives 100 * 33 * 4 = 13200 z units in
    // SpriteHeight.
    sp->xrepeat = 47;
    sp->yrepeat = 33;
    u->Attrib = &ZombieAttrib;
    EnemyDefaults(spritenum, &ZombieActionSet, &ZombiePersonality);
    ChangeState(spritenum, s_ZombieRun[0]);
    DoActorSetSpeed(spritenum, 1);
    u->Flags |= U_MIRROR_ALT;
    u->Radius = 280;
    return 0;
}

// No zombie rises over liquid or where the sector forbids it.
static bool ExcludedSector(int16_t sect)
{
    // A weapon outside the map counts as excluded, which also keeps the index below within the
    // sector array.
    if (sect < 0 || sect >= numsectors) return true;
    const sectorrec &sec = sector[sect];
    // The 0xC00 bits count only in a sector that has a SectUser record, the 0x300 bits in any
    // sector. With extra at 0x400 and no record a zombie may rise; with 0x100 it may not.
    return (SectUser[sect] && (sec.extra & 0xC00)) || (sec.extra & 0x300);
}

// Every refusal comes before or at the spawning, so a result of -1 leaves no half-made zombie
// behind. The weapon sprite is only read: it gives the place, the sector and the owner.
int SpawnZombie2(int16_t weapon)
{
    // A sprite slot whose statnum is MAXSTATUS is free and may still hold old values, so this test
    // has to come before the owner is read.
    if (weapon < 0 || weapon >= MAXSPRITES || sprite[weapon].statnum >= MAXSTATUS) return -1;
    const spriterec *wp = &sprite[weapon];
    const int16_t raiser = wp->owner;
    if (raiser < 0 || raiser >= MAXSPRITES) return -1;

    const int16_t sect = wp->sectnum;
    if (ExcludedSector(sect)) return -1;
    // With this picture the struck sector itself may look dry, so the space beneath it is examined
    // as well.
    if (sector[sect].floorpicnum == FLOOR_OVER_WATER_PIC || sector[sect].ceilingpicnum == FLOOR_OVER_WATER_PIC) {
        int16_t below = sect;
        // z grows downward, so the probe lies 2560 units below the hit. The search writes its
        // answer into a copy, because the zombie is still spawned in the sector that was struck.
        // When the probe finds no sector, the zombie may rise.
        updatesectorz(wp->x, wp->y, wp->z + 0xA00, &below);
        if (below >= 0 && (sector[below].extra & 0x300)) return -1;
    }

    const int16_t s = SpawnSprite(STAT_ENEMY, ZOMBIE_KIND, s_ZombieRun[0], sect, wp->x, wp->y, wp->z, wp->ang, 0);
    if (s < 0) return -1;
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    const UserRec *ru = LiveUser(raiser);
    // The life count of ZombieAge starts here.
    u->Counter3 = 0;
    sp->owner = raiser;
    // The zombie wears its raiser's colours. The record's spal is preferred and the sprite's own
    // pal serves when the raiser has no live record; both copies are set so that they agree.
    u->spal = sp->pal = ru ? ru->spal : sprite[raiser].pal;
    // The mask gives one of the 2048 directions of a full circle and replaces the weapon's angle
    // passed to the spawn. The draw belongs to the counted krand1 sequence, so adding or dropping
    // one shifts all later draws.
    sp->ang = (int16_t)(krand1() & 2047);
    SetupZombie(s);
    sp->shade = -10;
    u->Flags2 |= U2_NO_TARGET;
    // In Build this bit draws the sprite translucent.
    sp->cstat |= 0x2;
    // ZombieAge looks for a new target only when there already is one, so the first has to be
    // picked here.
    DoActorPickClosePlayer(s);
    // The body starts as one standing on the ground: NullZombie slides it and holds it to the
    // floor only while both of these bits are clear.
    u->Flags = (u->Flags & ~(U_JUMPING | U_FALLING)) | U_ACTIVE;
    DoActorZrange(s);
    return s;
}

// ---------------------------------------------------------------------------------------------------------------
// Animators

// The life count and the re-targeting both animators start with: true when the zombie rotted away.
static bool ZombieAge(int16_t spritenum, UserRec *u)
{
    // The old value is compared, so calls 1 to 400 see 0 to 399 and pass, and the 401st sees 400
    // and ends the zombie. Calls are counted, not time, and the move, idle and pain animators all
    // draw on the same count.
    if (u->Counter3++ >= ZOMBIE_LIFE) {
        for (int i = 0; i < 3; i++) InitBloodSpray(spritenum, true, 105);
        // The sprays come first, while the body is still there to bleed. After this the callers
        // return 1 at once and leave the record alone.
        SetSuicide(spritenum);
        return true;
    }
    // Its target has been hit or aimed at: it looks again for the closest.
    if (u->Target) {
        // Target points into the sprite array, so the subtraction gives the sprite number that
        // LiveUser needs. A target without a live record is kept as it is.
        const UserRec *tu = LiveUser((int16_t)(u->Target - sprite));
        if (tu && (tu->Flags & U_HUNTED)) DoActorPickClosePlayer(spritenum);
    }
    return false;
}

// Ageing comes before the step, so a body that has just rotted away is not moved any more. The
// result is 1 in that case, otherwise whatever the foot move returns.
int DoZombieMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (ZombieAge(spritenum, u)) return 1;
    return DoActorFootMove(spritenum);
}

int NullZombie(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (ZombieAge(spritenum, u)) return 1;
    // The wait stops falling once it is at or below zero, but it may pass zero: 4 becomes -2 and
    // stays there. Code that tests it must ask for less than 1, not for exactly 0.
    if (u->WaitTics > 0) u->WaitTics = (int16_t)(u->WaitTics - 6);
    // Read once before the slide, so the slide and the floor step below act on the same answer.
    const bool inair = (u->Flags & (U_JUMPING | U_FALLING)) != 0;
    if ((u->Flags & U_SLIDING) && !inair) DoActorSlide(spritenum);
    if (!inair) KeepActorOnFloor(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

// NullZombie does the ageing, sliding and floor work first, so the pain must not age the body
// again. Its result of 1 means the zombie has rotted away and nothing more may be done.
int DoZombiePain(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (NullZombie(spritenum)) return 1;
    // The sector damage in NullZombie may have killed the body or changed its record, and its
    // result of 0 doesn't tell. A dead body must not be given a new decision.
    if (User[spritenum] != u || (u->Flags & U_DEAD)) return 0;
    // NullZombie has already taken 6 from a positive wait, so pain runs down by 12 a call. From 30
    // the calls leave 18, 6 and -6, and the third one decides; a wait of 0 decides on the first.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) InitActorDecide(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_zombie_code[] = {
    SAVE_CODE(SetupZombie),  nullptr, SAVE_CODE(SpawnZombie2), SAVE_CODE(DoZombieMove), SAVE_CODE(NullZombie),
    SAVE_CODE(DoZombiePain),
};

// Builds both names from one word, so a new animation needs just one line in the list, provided
// its table and group follow the s_Zombie and sg_Zombie naming.
#define PAIR(name) SAVE_STATES_ENTRY(s_Zombie##name), SAVE_GROUP_ENTRY(sg_Zombie##name)

static const saveable_data saveable_zombie_data[] = {
    SAVE_DATA_ENTRY(ZombieBattle),
    SAVE_DATA_ENTRY(ZombieOffense),
    SAVE_DATA_ENTRY(ZombieBroadcast),
    SAVE_DATA_ENTRY(ZombieSurprised),
    SAVE_DATA_ENTRY(ZombieEvasive),
    SAVE_DATA_ENTRY(ZombieLostTarget),
    SAVE_DATA_ENTRY(ZombieCloseRange),
    SAVE_DATA_ENTRY(ZombiePersonality),
    SAVE_DATA_ENTRY(ZombieAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Pain),
    PAIR(Nuke),
    PAIR(Rocket),
    PAIR(Rail),
    PAIR(Grenade),
    PAIR(FlashBomb),
    PAIR(Uzi),
    PAIR(Fall),
    SAVE_DATA_ENTRY(ZombieActionSet),
};

// The counts come from the arrays themselves, so an added entry is counted without a change here.
// The null in the code list counts as an entry too.
const saveable_module saveable_zombie = {
    saveable_zombie_code, sizeof(saveable_zombie_code) / sizeof(saveable_zombie_code[0]), saveable_zombie_data,
    sizeof(saveable_zombie_data) / sizeof(saveable_zombie_data[0])};
