// The eel: a swimmer that keeps a bobbing height near its target's, bites when it touches it and sinks to the
// bottom when it dies.
#include "eel.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "gamebase.h"
#include "melee.h"
#include "sprite.h"
#include "track.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "stategroups.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK SF_QUICK_CALL
// Picture number for one view of a table: the first view's picture plus the step times the view.
// P(3781, 3, 2) gives 3787, the second swimming picture of the third view.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// Three pictures make four frames: the second comes back as the fourth, so the first view plays
// 3780, 3781, 3782, 3781 and the tail swings back instead of jumping. Every frame runs DoEelMove,
// so the eel keeps swimming and testing for a bite throughout.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(3780, 3, rr), 20, DoEelMove, &s_EelRun[rr][1]}, {P(3781, 3, rr), 20, DoEelMove, &s_EelRun[rr][2]},          \
            {P(3782, 3, rr), 20, DoEelMove, &s_EelRun[rr][3]},                                                         \
        {                                                                                                              \
            P(3781, 3, rr), 20, DoEelMove, &s_EelRun[rr][0]                                                            \
        }                                                                                                              \
    }
const StateRec s_EelRun[5][4] = ROWS5(RUN_ROW);

#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(3780, 3, rr), 20, DoEelMove, &s_EelStand[rr][0]                                                          \
        }                                                                                                              \
    }
// A const at namespace scope is private to its source unless declared extern first. The header
// does not name this table, so the declaration here is what gives it external linkage.
extern const StateRec s_EelStand[5][1];
const StateRec s_EelStand[5][1] = ROWS5(STAND_ROW);

// The bite: each view's run of four pictures in the places of the first view's 3760-3763; all end on 3783.
static constexpr int16_t BiteBase[5] = {3760, 3763, 3766, 3789, 3792};
// Passes the first and last bite picture of the view, 3760 and 3763 for the first one.
// Neighbouring views share a picture (3763 also starts the second), and the last two views start
// on 3789 and 3792, which are their swimming pictures too.
#define ATTACK_ROW(rr)                                                                                                 \
    ATTACK7_ROW(s_EelAttack, rr, BiteBase[rr], BiteBase[rr] + 3, 3783, NullEel, InitEelFire, DoEelMove)
const StateRec s_EelAttack[5][7] = ROWS5(ATTACK_ROW);

// One picture throughout; the frames are there to keep calling DoEelDeath. The last one repeats
// itself, so a sinking of any length is covered, and DoEelDeath leaves the table itself when the
// bottom is reached.
const StateRec s_EelDie[6] = {
    {3795, 20, DoEelDeath, &s_EelDie[1]}, {3795, 20, DoEelDeath, &s_EelDie[2]}, {3795, 20, DoEelDeath, &s_EelDie[3]},
    {3795, 20, DoEelDeath, &s_EelDie[4]}, {3795, 20, DoEelDeath, &s_EelDie[5]}, {3795, 20, DoEelDeath, &s_EelDie[5]},
};
const StateRec s_EelDead[1] = {{3795, 20, DoActorDebris, &s_EelDead[0]}};

const StateGroup sg_EelRun = GROUP5(s_EelRun);
const StateGroup sg_EelStand = GROUP5(s_EelStand);
const StateGroup sg_EelAttack = GROUP5(s_EelAttack);
// The dying and dead tables have a single row, so the body looks the same from all sides.
const StateGroup sg_EelDie = GROUP1(s_EelDie);
const StateGroup sg_EelDead = GROUP1(s_EelDead);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

const ActionSetRec EelActionSet = {
    &sg_EelStand,
    &sg_EelRun,
    nullptr,
    nullptr,
    nullptr,
    &sg_EelRun,
    nullptr,
    nullptr,
    &sg_EelStand,
    nullptr,
    nullptr,
    &sg_EelStand,
    &sg_EelDie,
    nullptr,
    &sg_EelDead,
    nullptr,
    nullptr,
    {&sg_EelAttack, nullptr},
    {1024, 0},
    {&sg_EelAttack, nullptr, nullptr, nullptr, nullptr, nullptr},
    {1024, 0, 0, 0, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec EelAttrib = {{100, 110, 120, 130}, {3, 0, -2, -3}, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// Limits rise and end on 1024, and the gap below a limit is its entry's share: 649 for closing in,
// 1 for the noise, 374 for closing in again. Keep the order rising and the last limit at 1024 when
// changing them.
static const DecisionRec EelBattle[] = {
    {649, InitActorMoveCloser}, {650, InitActorAlertNoise}, {1024, InitActorMoveCloser}};
// As in battle, but the noise has a gap of 101 instead of 1.
static const DecisionRec EelOffense[] = {
    {649, InitActorMoveCloser}, {750, InitActorAlertNoise}, {1024, InitActorMoveCloser}};
static const DecisionRec EelBroadcast[] = {
    {3, InitActorAlertNoise}, {6, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec EelSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
static const DecisionRec EelEvasive[] = {{790, InitActorRunAway}, {1024, InitActorMoveCloser}};
static const DecisionRec EelLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec EelCloseRange[] = {{950, InitActorAttack}, {1024, InitActorReposition}};
// One entry that fills the whole range: touching the target leaves no choice but the bite.
static const DecisionRec EelTouchTarget[] = {{1024, InitActorAttack}};

// Filled by position. All eight are decision tables of one type, so two swapped names would still
// compile and only show in the eel's behaviour.
const PersonalityRec EelPersonality = {EelBattle,  EelOffense,    EelBroadcast,  EelSurprised,
                                       EelEvasive, EelLostTarget, EelCloseRange, EelTouchTarget};

// ---------------------------------------------------------------------------------------------------------------
// Set-up

#define EEL_KIND       3780
#define FAF_MIRROR_PIC 2356

// EnemyStart has to come first because it makes the record that EnemyDefaults fills in. The eel's
// own clip distances and flags follow both, since the shared defaults set clip heights too and
// would overwrite them.
int SetupEel(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = EnemyStart(spritenum, EEL_KIND, s_EelRun[0], 40, &EelAttrib, 1, s_EelDie, &sg_EelRun, nullptr);
    EnemyDefaults(spritenum, &EelActionSet, &EelPersonality);
    // It swims: no gravity, its height is its own.
    u->Flags |= U_MIRROR_ALT | U_FLOATING;
    sp->clipdist = 25;
    u->FloorDist = 0x1000;
    u->CeilingDist = 0x1400;
    // The map height is where the swimming starts from. From here on SaveZ is the real height, and
    // sp->z is worked out from it on each move.
    u->SaveZ = sp->z;
    sp->xrepeat = 35;
    sp->yrepeat = 27;
    u->Flags &= ~U_FLOOR_SILHOUETTE;
    u->Radius = 400;
    u->ZClip = 0x800;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Swimming

int DoEelMatchPlayerZ(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];

    // Under a view-through surface the ceiling is the sector's own, a little below.
    if (sp->sectnum >= 0 && sp->sectnum < numsectors) {
        sectorrec *sec = &sector[sp->sectnum];
        if (sec->floorpicnum == FAF_MIRROR_PIC || sec->ceilingpicnum == FAF_MIRROR_PIC) {
            // z grows downward, so the larger value is the lower ceiling. With no sector recorded
            // overhead, a limit already lower than the surface is kept.
            if (!u->HiSector) {
                u->HiZ = std::max(u->HiZ, sec->ceilingz + 0x1000);
            } else {
                // With a sector recorded overhead its height is replaced outright, and the eel's
                // own sector takes its place.
                u->HiZ = sec->ceilingz + 0x1000;
                u->HiSector = sec;
            }
        }
    }

    // Toward the target's feet, in steps, once it is more than a random margin away.
    const spriterec *tp = u->Target;
    if (tp) {
        // The aim is 0x800 above the target's lowest point, as smaller z is higher.
        const int32_t aim = SpriteBottom(tp) - 0x800;
        const int32_t d = aim - u->SaveZ;
        // The margin is drawn anew on each call: a draw of 0 gives 5120, a draw of 40 gives 15360.
        // A wide gap therefore closes steadily by 960 a call, while a small one closes only now
        // and then, which keeps the eel from tracking stiffly.
        if (std::llabs((int64_t)d) > (int64_t)(RandomRange(64) + 20) * 256) u->SaveZ += d > 0 ? 960 : -960;
    }

    int32_t low = u->LoZ;
    if (u->LoSector) {
        // Subtracting the array start turns the sector pointer into its index, which SectUser
        // needs.
        const int16_t ls = (int16_t)(u->LoSector - sector);
        if (ls >= 0 && ls < numsectors && SectUser[ls] && SectUser[ls]->Depth)
            low = u->LoZ - SectUser[ls]->Depth * 256 + 0x800;
    }

    // Right over or under its target it holds its height on that side.
    auto near = [&](const spriterec *o) { return Distance(sp->x, sp->y, o->x, o->y) <= 300; };
    int32_t bottom;
    // Setting the limit to SaveZ itself makes the test below do nothing. Otherwise the eel stays
    // FloorDist above what is under it, and 0x400 more above a sector floor.
    if (u->LoSprite) bottom = (u->LoSprite == tp && near(tp)) ? u->SaveZ : low - u->FloorDist;
    else bottom = low - u->FloorDist - 0x400;
    if (u->SaveZ > bottom) u->SaveZ = bottom;

    int32_t top;
    // The mirror of the bottom limit: a SaveZ smaller than top is too high and is pushed down.
    if (u->HiSprite) top = (u->HiSprite == tp && near(tp)) ? u->SaveZ : u->HiZ + u->CeilingDist;
    else top = u->HiZ + u->CeilingDist + 0x400;
    if (u->SaveZ < top) u->SaveZ = top;

    // The plain clearances, without the extra 0x400, hold whatever was chosen above. The ceiling
    // is applied last, so it wins where the water is too shallow for both.
    u->SaveZ = std::max(std::min(u->SaveZ, low - u->FloorDist), u->HiZ + u->CeilingDist);

    // The phase of the bob. Masking with 2047 keeps it inside the sine table, and steps of 60 make
    // a full bob in about 34 calls.
    u->Counter = (int16_t)((u->Counter + 60) & 2047);
    // The bob, about 1024 either way, goes into sp->z only. Added to SaveZ it would pile up from
    // call to call and the eel would drift.
    sp->z = u->SaveZ + (sintable[u->Counter] >> 4);

    // Never up against the surface: both drop to well below it.
    if (sp->z < u->HiZ + u->CeilingDist + 0x400) sp->z = u->SaveZ = u->HiZ + u->CeilingDist + 0x800;
    return 0;
}

int DoEelMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (u->Target) {
        const int16_t t = (int16_t)(u->Target - sprite);
        // The bite frames run NullEel, which makes no such test, so a bite under way is not
        // started over while the two still touch.
        if (SpriteOverlap(spritenum, t) && u->ActorActionSet)
            NewStateGroup(spritenum, u->ActorActionSet->CloseAttack[0]);
    }
    // A nonzero result ends the move here, before the height and the sector damage are touched.
    if (ActorSlideAndAct(spritenum, u)) return 1;
    DoEelMatchPlayerZ(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

// The animator for frames in which the eel must not choose anything new: it still slides, bobs and
// takes sector damage, but neither looks for a touch nor acts.
int NullEel(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    DoEelMatchPlayerZ(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

// Dead, it sinks with gravity to the bottom and lies there, turned at random.
int DoEelDeath(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The falling flag tells the first call from the later ones. FloorDist drops to 0 before the
    // fall begins, or the body would come to rest at swimming clearance above the bottom.
    if (!(u->Flags & U_FALLING)) {
        DoFindGroundPoint(spritenum);
        u->FloorDist = 0;
        DoBeginFall(spritenum);
    } else {
        DoFall(spritenum);
    }
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    // Speed times cosine and sine, shifted by 14 because the table is scaled to 16384; adding 512,
    // a quarter of 2048, turns sine into cosine. The product is taken in 64 bits so that it cannot
    // overflow.
    u->ret = move_sprite(spritenum, (int32_t)(((int64_t)sp->xvel * sintable[(sp->ang + 512) & 2047]) >> 14),
                         (int32_t)(((int64_t)sp->xvel * sintable[sp->ang & 2047]) >> 14), 0, u->CeilingDist,
                         u->FloorDist, 0x41000040u, 6);
    // Looked up again, as the sideways move may have carried the body over a different floor.
    DoFindGroundPoint(spritenum);
    if (sp->z >= u->LoZ) {
        u->Flags &= ~(U_SLIDING | U_FALLING);
        // Bits 0x4 and 0x8 mirror the sprite sideways and upside down. Two separate draws give
        // four ways to lie.
        if (RandomRange(1000) > 500) sp->cstat |= 0x4;
        if (RandomRange(1000) > 500) sp->cstat |= 0x8;
        if (u->ActorActionSet) NewStateGroup(spritenum, u->ActorActionSet->Dead);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_eel_code[] = {
    nullptr,
    SAVE_CODE(SetupEel),
    SAVE_CODE(DoEelMatchPlayerZ),
    SAVE_CODE(DoEelDeath),
    SAVE_CODE(DoEelMove),
    // Added after the others so their indices stay: a save taken in the bite frames can name it.
    SAVE_CODE(NullEel),
};

// One name gives both entries: PAIR(Run) lists s_EelRun and sg_EelRun.
#define PAIR(name) SAVE_STATES_ENTRY(s_Eel##name), SAVE_GROUP_ENTRY(sg_Eel##name)

// Entries are known by their place, so new ones belong at the end.
static const saveable_data saveable_eel_data[] = {
    SAVE_DATA_ENTRY(EelBattle),
    SAVE_DATA_ENTRY(EelOffense),
    SAVE_DATA_ENTRY(EelBroadcast),
    SAVE_DATA_ENTRY(EelSurprised),
    SAVE_DATA_ENTRY(EelEvasive),
    SAVE_DATA_ENTRY(EelLostTarget),
    SAVE_DATA_ENTRY(EelCloseRange),
    SAVE_DATA_ENTRY(EelTouchTarget),
    SAVE_DATA_ENTRY(EelPersonality),
    SAVE_DATA_ENTRY(EelAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Attack),
    PAIR(Die),
    PAIR(Dead),
    SAVE_DATA_ENTRY(EelActionSet),
};

const saveable_module saveable_eel = {saveable_eel_code, sizeof(saveable_eel_code) / sizeof(saveable_eel_code[0]),
                                      saveable_eel_data, sizeof(saveable_eel_data) / sizeof(saveable_eel_data[0])};
