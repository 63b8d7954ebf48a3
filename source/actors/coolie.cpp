// The coolie module: the shared set-up every enemy kind's own set-up ends with, and the coolie, a walking bomb.
#include "coolie.h"

#include "build.h"
#include "coolg.h"
#include "engine.h"

#include "actor.h"
#include "ai.h"
#include "decals.h"
#include "gamebase.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "stategroups.h"

#include <cstdlib>

#define ST1 2307  // the marker picture; with hitag 0 it marks a liquid's depth

// Kinds that are no enemy to kill: the pachinko light, the trash can, the bunny, the civilians, the pachinko machines.
bool Harmless(int16_t id)
{
    // EnemyDefaults leaves these out of TotalKillable. A new kind counts as an enemy unless its
    // number is added here; the coolie's 1400 and the coolg's 4277 are absent, so both count.
    switch (id) {
    case 623:
    case 2540:
    case 4550:
    case 4590:
    case 4594:
    case 4600:
    case 4604:
    case 4768:
    case 4792:
    case 4816:
    case 4840:
    case 5023:
    case 5032: return true;
    default: return false;
    }
}

// The depth of the liquid below: the sector record's, else the map's depth marker standing in that sector.
static int32_t DepthBelow(const UserRec *u)
{
    if (!u->LoSector) return 0;
    const int16_t sect = (int16_t)(u->LoSector - sector);
    if (sect < 0 || sect >= numsectors) return 0;
    // The record wins even when its depth is 0; the markers are searched only when there is no
    // record or the bit is not set.
    if (SectUser[sect] && (sector[sect].extra & 0x1)) return SectUser[sect]->Depth;
    int32_t depth = 0;
    // The search does not stop at a match, so with several markers the last in the sector's list
    // decides.
    for (int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == ST1 && sprite[i].hitag == 0) depth = sprite[i].lotag;
    return depth;
}

// Expects Health, pal and State to be set already, as it derives MaxHealth, the pain threshold,
// spal and the picture from them. The values it writes are the common ones, so a kind with its own
// sizes sets them after the call, as CoolgValues does. With no live record it does nothing.
void EnemyDefaults(int16_t spritenum, const ActionSetRec *action, const PersonalityRec *person)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return;
    spriterec *sp = &sprite[spritenum];

    if (!Harmless(u->ID)) TotalKillable++;

    sp->cstat &= ~0x1000;
    sp->clipdist = 64;
    sp->cstat |= 0x101;
    sp->extra |= 0x800;
    if (u->State) sp->picnum = u->State->Pic;
    change_sprite_stat(spritenum, STAT_ENEMY);

    u->RotNum = 5;
    u->spal = sp->pal;
    u->ZClip = 0x3000;
    u->StepHeight = 0x2000;
    u->FloorDist = 0x1000;
    u->CeilingDist = (int16_t)(SpriteHeight(sp) - u->ZClip);
    u->Radius = 400;
    u->MaxHealth = u->Health;
    // A sixteenth of the health, less one: 120 gives 6 for the coolie, 65 gives 3 for the coolg,
    // and a health of 0 to 15 gives -1.
    u->PainThreshold = (int16_t)((u->Health >> 4) - 1);
    u->Personality = person;
    u->ActorActionSet = action;

    // Has to come before DepthBelow and the test on LoZ, which need the sector and the floor under
    // the sprite.
    DoActorZrange(spritenum);
    // Placed standing in marked liquid: it stands on the bottom, the marked depth down.
    const int32_t depth = DepthBelow(u);
    // Within 0x7FF, just under 8 pixels of 256 z units, it counts as standing on the surface; one
    // placed further off stays where it is. The 64-bit difference cannot overflow.
    if (depth && std::llabs((int64_t)sp->z - u->LoZ) <= 0x7FF) {
        // Depth is in pixels and z in 1/256 of one, growing downward: a depth of 16 lowers the
        // sprite by 4096. LoZ and OldZ are moved along, so that it still stands exactly on its
        // floor.
        sp->z += depth << 8;
        u->LoZ = u->OldZ = sp->z;
    }

    if (action) {
        NewStateGroup(spritenum, action->Run);
        u->ActorActionFunc = DoActorDecide;
        // Counts the attack groups up to the first empty slot, six at most, so a group behind a
        // gap is not counted. The coolie and the coolg both get 1.
        int8_t n = 0;
        while (n < 6 && action->Attack[n]) n++;
        u->WeaponNum = n;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The coolie: a walking bomb that charges its target, blows itself up close by and may leave a ghost behind

#define COOLIE_KIND        1400
// Compared with a distance on x and y only, so a target on a ledge above counts as well. At
// exactly 1200 the coolie does not go off yet.
#define COOLIE_BLAST_RANGE 1200

#define QUICK SF_QUICK_CALL
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

#define COOLIE_RUN_ROW(rr)                                                                                             \
    {                                                                                                                  \
        {P(1400, 4, rr), 12, DoCoolieMove, &s_CoolieRun[rr][1]},                                                       \
            {P(1401, 4, rr), 12, DoCoolieMove, &s_CoolieRun[rr][2]},                                                   \
            {P(1402, 4, rr), 12, DoCoolieMove, &s_CoolieRun[rr][3]},                                                   \
        {                                                                                                              \
            P(1403, 4, rr), 12, DoCoolieMove, &s_CoolieRun[rr][0]                                                      \
        }                                                                                                              \
    }
const StateRec s_CoolieRun[5][4] = ROWS5(COOLIE_RUN_ROW);

// Same animator as the run, so the blast test goes on while charging; the change of speed comes
// from InitCoolieCharge, not from these states.
#define COOLIE_CHARGE_ROW(rr)                                                                                          \
    {                                                                                                                  \
        {P(1420, 4, rr), 12, DoCoolieMove, &s_CoolieCharge[rr][1]},                                                    \
            {P(1421, 4, rr), 12, DoCoolieMove, &s_CoolieCharge[rr][2]},                                                \
            {P(1422, 4, rr), 12, DoCoolieMove, &s_CoolieCharge[rr][3]},                                                \
        {                                                                                                              \
            P(1423, 4, rr), 12, DoCoolieMove, &s_CoolieCharge[rr][0]                                                   \
        }                                                                                                              \
    }
const StateRec s_CoolieCharge[5][4] = ROWS5(COOLIE_CHARGE_ROW);

#define COOLIE_STAND_ROW(rr)                                                                                           \
    {                                                                                                                  \
        {                                                                                                              \
            P(1400, 4, rr), 12, DoCoolieMove, &s_CoolieStand[rr][0]                                                    \
        }                                                                                                              \
    }
const StateRec s_CoolieStand[5][1] = ROWS5(COOLIE_STAND_ROW);

// Pain looks the same from every side.
#define COOLIE_PAIN_ROW(rr)                                                                                            \
    {                                                                                                                  \
        {                                                                                                              \
            1420, 60, CooliePain, &s_CooliePain[rr][0]                                                                 \
        }                                                                                                              \
    }
const StateRec s_CooliePain[5][1] = ROWS5(COOLIE_PAIN_ROW);

// The blast at the second entry, the body frames, the wait for the ghost, then the remains for good.
#define COOLIE_WAIT_BIRTH 8
// Index of the entry after the wait in s_CoolieDie. That wait follows itself, so it takes
// DoCoolieWaitBirth's jump to this index to get past it; an entry inserted earlier in the table
// means raising this number too.
#define COOLIE_TAIL       9
// 30 tics pass before the blast, and after the wait the body lies 150 tics more before SpawnCoolg
// runs. The coolie's sprite then goes on to its own remains, whether or not a ghost rose from it.
const StateRec s_CoolieDie[13] = {
    {4260, 30, NullCoolie, &s_CoolieDie[1]},        {4260, QUICK, SpawnCoolieExp, &s_CoolieDie[2]},
    {4261, 30, NullCoolie, &s_CoolieDie[3]},        {4262, 30, NullCoolie, &s_CoolieDie[4]},
    {4263, 30, NullCoolie, &s_CoolieDie[5]},        {4264, 30, NullCoolie, &s_CoolieDie[6]},
    {4265, 30, NullCoolie, &s_CoolieDie[7]},        {4266, 30, NullCoolie, &s_CoolieDie[8]},
    {4267, 30, DoCoolieWaitBirth, &s_CoolieDie[8]}, {4267, 150, DoActorDebris, &s_CoolieDie[10]},
    {4267, QUICK, SpawnCoolg, &s_CoolieDie[11]},    {4267, QUICK, QueueFloorBlood, &s_CoolieDie[12]},
    {1440, 30, DoActorDebris, &s_CoolieDie[12]},
};

const StateRec s_CoolieDead[1] = {{4268, 30, DoActorDebris, &s_CoolieDead[0]}};

const StateGroup sg_CoolieRun = GROUP5(s_CoolieRun);
const StateGroup sg_CoolieCharge = GROUP5(s_CoolieCharge);
const StateGroup sg_CoolieStand = GROUP5(s_CoolieStand);
const StateGroup sg_CooliePain = GROUP5(s_CooliePain);
const StateGroup sg_CoolieDie = GROUP1(s_CoolieDie);
const StateGroup sg_CoolieDead = GROUP1(s_CoolieDead);

const ActionSetRec CoolieActionSet = {
    &sg_CoolieStand,
    &sg_CoolieRun,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &sg_CooliePain,
    &sg_CoolieDie,
    nullptr,
    &sg_CoolieDead,
    nullptr,
    nullptr,
    {&sg_CoolieCharge, nullptr},
    {1024, 0},
    {&sg_CoolieCharge, nullptr, nullptr, nullptr, nullptr, nullptr},
    {1024, 0, 0, 0, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec CoolieAttrib = {{60, 80, 100, 200}, {3, 0, -2, -3}, 3, {78, 77, 77, 79, 0, 80, 75, 0, 0, 0, 0}};

// Running totals up to 1024 again: charging gets 700, moving closer 290, the attack noise 10 and
// running away 24.
static const DecisionRec CoolieBattle[] = {
    {700, InitCoolieCharge}, {990, InitActorMoveCloser}, {1000, InitActorAttackNoise}, {1024, InitActorRunAway}};
static const DecisionRec CoolieOffense[] = {
    {700, InitCoolieCharge}, {1015, InitActorMoveCloser}, {1024, InitActorAttackNoise}};
static const DecisionRec CoolieBroadcast[] = {{16, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec CoolieSurprised[] = {
    {700, InitActorMoveCloser}, {703, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec CoolieEvasive[] = {{10, InitActorEvade}, {1024, nullptr}};
static const DecisionRec CoolieLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec CoolieCloseRange[] = {{400, InitCoolieCharge}, {1024, InitActorReposition}};

// CoolieCloseRange fills the last two fields, so touching the target leads to the same choices as
// being close to it.
const PersonalityRec CooliePersonality = {CoolieBattle,  CoolieOffense,    CoolieBroadcast,  CoolieSurprised,
                                          CoolieEvasive, CoolieLostTarget, CoolieCloseRange, CoolieCloseRange};

int SetupCoolie(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = EnemyUser(spritenum, COOLIE_KIND, s_CoolieRun[0], 120, nullptr);
    ChangeState(spritenum, s_CoolieRun[0]);
    u->Attrib = &CoolieAttrib;
    u->StateEnd = s_CoolieDie;
    u->Rot = &sg_CoolieRun;
    EnemyDefaults(spritenum, &CoolieActionSet, &CooliePersonality);
    DoActorSetSpeed(spritenum, 1);
    sp->xrepeat = sp->yrepeat = 42;
    u->Flags |= U_MIRROR_ALT;
    return 0;
}

// The idle step: slide, stay on the floor unless climbing, the floor's harm. True when that killed it.
static bool CoolieIdle(int16_t spritenum, UserRec *u)
{
    // Climbing rules out both the slide and the snap to the floor, which would pull the coolie off
    // its climb; the floor's harm is applied either way.
    if ((u->Flags & U_SLIDING) && !(u->Flags & U_CLIMBING)) DoActorSlide(spritenum);
    if (!(u->Flags & U_CLIMBING)) KeepActorOnFloor(spritenum);
    return DoActorSectorDamage(spritenum) != 0;
}

int DoCoolieMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    if (ActorSlideAndAct(spritenum, u)) return 1;  // the action removed it
    KeepActorOnFloor(spritenum);
    // The floor has already killed it, so the blast test must not start a second death.
    if (DoActorSectorDamage(spritenum)) return 0;

    // Close enough to its target: it goes off by its own hand, and that counts as a kill.
    if (u->Target && Distance(sp->x, sp->y, u->Target->x, u->Target->y) < COOLIE_BLAST_RANGE) {
        // The explosion is not made here. DoActorDie gets the coolie as its own killer, and the
        // blast comes from the second entry of the death table, 30 tics in.
        UpdateSinglePlayKills(spritenum);
        DoActorDie(spritenum, spritenum);
    }
    return 0;
}

int NullCoolie(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    CoolieIdle(spritenum, u);
    return 0;
}

int CooliePain(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // A coolie killed by the floor must not go on to InitActorDecide, which would have a dying
    // body choose a new action.
    if (CoolieIdle(spritenum, u)) return 0;
    // Six per call: from 60, the tenth call reaches 0 and the coolie decides anew.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) InitActorDecide(spritenum);
    return 0;
}

int InitCoolieCharge(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // Draws of 951 to 1023 pass, 73 in 1024, so about one charge in 14 is heard.
    if ((krand1() & 1023) > 950) {
        PlaySound(76, &sp->x, &sp->y, &sp->z, 1);
        Set3DSoundOwner(spritenum);
    }
    DoActorSetSpeed(spritenum, 3);
    InitActorMoveCloser(spritenum);
    if (User[spritenum] != u) return 0;
    // Set last, so that the charge pictures stand whatever state InitActorMoveCloser chose. The
    // check before it covers the coolie being removed by that call.
    NewStateGroup(spritenum, &sg_CoolieCharge);
    return 0;
}

int DoCoolieWaitBirth(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // Six per call from whatever Counter holds on arrival: 12 takes two calls, and 6 or less
    // leaves on the first.
    u->Counter = (int16_t)(u->Counter - 6);
    if (u->Counter < 1) ChangeState(spritenum, &s_CoolieDie[COOLIE_TAIL]);
    return 0;
}

int SpawnCoolg(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // About seven bodies in ten pass the draw. The sound goes with the draw and not with the
    // birth, as NewCoolg returns 0 either way.
    if (RandomRange(1000) < 701) {
        NewCoolg(spritenum);
        PlaySpriteSound(spritenum, 5, 1);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_coolie_code[] = {
    SAVE_CODE(EnemyDefaults), SAVE_CODE(SetupCoolie),  SAVE_CODE(SpawnCoolg),       SAVE_CODE(CooliePain),
    SAVE_CODE(NullCoolie),    SAVE_CODE(DoCoolieMove), SAVE_CODE(InitCoolieCharge), SAVE_CODE(DoCoolieWaitBirth),
};

#define PAIR(name) SAVE_STATES_ENTRY(s_Coolie##name), SAVE_GROUP_ENTRY(sg_Coolie##name)

static const saveable_data saveable_coolie_data[] = {
    SAVE_DATA_ENTRY(CoolieBattle),
    SAVE_DATA_ENTRY(CoolieOffense),
    SAVE_DATA_ENTRY(CoolieBroadcast),
    SAVE_DATA_ENTRY(CoolieSurprised),
    SAVE_DATA_ENTRY(CoolieEvasive),
    SAVE_DATA_ENTRY(CoolieLostTarget),
    SAVE_DATA_ENTRY(CoolieCloseRange),
    SAVE_DATA_ENTRY(CooliePersonality),
    SAVE_DATA_ENTRY(CoolieAttrib),
    PAIR(Run),
    PAIR(Charge),
    PAIR(Stand),
    PAIR(Pain),
    PAIR(Die),
    PAIR(Dead),
    SAVE_DATA_ENTRY(CoolieActionSet),
};

// Both counts come from the arrays' own sizes, so a line added to either list is counted without a
// change here.
const saveable_module saveable_coolie = {
    saveable_coolie_code, sizeof(saveable_coolie_code) / sizeof(saveable_coolie_code[0]), saveable_coolie_data,
    sizeof(saveable_coolie_data) / sizeof(saveable_coolie_data[0])};
