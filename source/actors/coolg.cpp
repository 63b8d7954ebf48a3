// The coolg: a floating ghost that fades out and back in, drips and spits fire; and its birth out of a coolie.
#include "coolg.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "decals.h"
#include "gamebase.h"
#include "jweapon.h"
#include "launchers.h"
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

#define SND_VOID 213  // the whoosh of fading out or in

// Fade phases kept in KindFlag, the fade timer in KindValue.
enum { FADE_SOLID = 0, FADE_OUT = 1, FADE_GONE = 2, FADE_IN = 3 };
// The full width and normal shade that both fades start from or return to. CoolgValues, FadeStep
// and DoCoolgDeath share the width, so the ghost is full size at birth, when solid and when dying.
#define COOLG_REPEAT 42
#define COOLG_SHADE  (-10)

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK SF_QUICK_CALL
// Run pictures lie in blocks of four, one block for each view: view 2, frame 3 is 4277 + 8 + 3 =
// 4288.
#define B(rr, k) ((int16_t)(4277 + 4 * (rr) + (k)))

#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {B(rr, 0), 40, DoCoolgMove, &s_CoolgRun[rr][1]}, {B(rr, 1), 40, DoCoolgMove, &s_CoolgRun[rr][2]},              \
            {B(rr, 2), 40, DoCoolgMove, &s_CoolgRun[rr][3]},                                                           \
        {                                                                                                              \
            B(rr, 3), 40, DoCoolgMove, &s_CoolgRun[rr][0]                                                              \
        }                                                                                                              \
    }
const StateRec s_CoolgRun[5][4] = ROWS5(RUN_ROW);

// A single frame that follows itself. It still runs DoCoolgMove, so a standing ghost goes on
// fading, hovering and running its current action.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            B(rr, 0), 40, DoCoolgMove, &s_CoolgStand[rr][0]                                                            \
        }                                                                                                              \
    }
extern const StateRec s_CoolgStand[5][1];
const StateRec s_CoolgStand[5][1] = ROWS5(STAND_ROW);

// The spitting art: three frames for the front views, the moving frames for the back two.
static constexpr int16_t AttackPic[5] = {4297, 4300, 4303, 4289, 4293};
#define ATTACK_ROW(rr)                                                                                                 \
    ATTACK7_ROW(s_CoolgAttack, rr, AttackPic[rr], AttackPic[rr] + 2, 4279, NullCoolg, InitCoolgFire, DoCoolgMove)
extern const StateRec s_CoolgAttack[5][7];
const StateRec s_CoolgAttack[5][7] = ROWS5(ATTACK_ROW);

// Only view 0 has a pain picture of its own, 4306. The others borrow the first run picture of
// their view: 4281 is B(1, 0) and 4293 is B(4, 0).
static constexpr int16_t PainPic[5] = {4306, 4281, 4285, 4289, 4293};
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {PainPic[rr], 15, DoCoolgPain, &s_CoolgPain[rr][1]}, { PainPic[rr], 15, DoCoolgPain, &s_CoolgPain[rr][1] }     \
    }
extern const StateRec s_CoolgPain[5][2];
const StateRec s_CoolgPain[5][2] = ROWS5(PAIN_ROW);

// The last frame repeats until DoCoolgDeath finds the body on the ground and switches to the dead
// group, so a long fall cannot run off the end of the table.
const StateRec s_CoolgDie[6] = {
    {4307, 20, DoCoolgDeath, &s_CoolgDie[1]}, {4308, 20, DoCoolgDeath, &s_CoolgDie[2]},
    {4309, 20, DoCoolgDeath, &s_CoolgDie[3]}, {4310, 20, DoCoolgDeath, &s_CoolgDie[4]},
    {4311, 20, DoCoolgDeath, &s_CoolgDie[5]}, {4312, 20, DoCoolgDeath, &s_CoolgDie[5]},
};
// Entered at its start the floor blood is passed over, as every table entered at a quick call.
const StateRec s_CoolgDead[2] = {
    {4312, QUICK, QueueFloorBlood, &s_CoolgDead[1]},
    {4312, 20, DoActorDebris, &s_CoolgDead[1]},
};

// Ten waits of 20 tics, 200 in all, with none of this module's moving or fading. The quick call at
// the end runs DoCoolgBirth, which leaves the table by changing to the run state.
const StateRec s_CoolgBirth[11] = {
    {4268, 20, NullAnimator, &s_CoolgBirth[1]},     {4269, 20, NullAnimator, &s_CoolgBirth[2]},
    {4270, 20, NullAnimator, &s_CoolgBirth[3]},     {4271, 20, NullAnimator, &s_CoolgBirth[4]},
    {4272, 20, NullAnimator, &s_CoolgBirth[5]},     {4273, 20, NullAnimator, &s_CoolgBirth[6]},
    {4274, 20, NullAnimator, &s_CoolgBirth[7]},     {4275, 20, NullAnimator, &s_CoolgBirth[8]},
    {4276, 20, NullAnimator, &s_CoolgBirth[9]},     {4276, 20, NullAnimator, &s_CoolgBirth[10]},
    {4276, QUICK, DoCoolgBirth, &s_CoolgBirth[10]},
};

const StateGroup sg_CoolgRun = GROUP5(s_CoolgRun);
const StateGroup sg_CoolgStand = GROUP5(s_CoolgStand);
const StateGroup sg_CoolgAttack = GROUP5(s_CoolgAttack);
const StateGroup sg_CoolgPain = GROUP5(s_CoolgPain);
const StateGroup sg_CoolgDie = GROUP1(s_CoolgDie);
const StateGroup sg_CoolgDead = GROUP1(s_CoolgDead);
const StateGroup sg_CoolgBirth = GROUP1(s_CoolgBirth);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

// A flier: no jumping, crawling, swimming or climbing groups; it spits fire near and far.
const ActionSetRec CoolgActionSet = {
    &sg_CoolgStand,
    &sg_CoolgRun,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &sg_CoolgPain,
    &sg_CoolgDie,
    nullptr,
    &sg_CoolgDead,
    nullptr,
    nullptr,
    {&sg_CoolgAttack, nullptr},
    {1024, 0},
    {&sg_CoolgAttack, nullptr, nullptr, nullptr, nullptr, nullptr},
    {1024, 0, 0, 0, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec CoolgAttrib = {{60, 80, 150, 190}, {3, 0, -2, -3}, 3, {83, 81, 0, 84, 87, 80, 82, 85, 86, 0, 0}};

// The numbers climb to 1024 as running totals, so a row's share is its number less the one before:
// here 50 for circling, 400 for moving closer and 574 for attacking. Keep them ascending, with
// 1024 last, when adding a row.
static const DecisionRec CoolgBattle[] = {{50, InitCoolgCircle}, {450, InitActorMoveCloser}, {1024, InitActorAttack}};
static const DecisionRec CoolgOffense[] = {{449, InitActorMoveCloser}, {1024, InitActorAttack}};
static const DecisionRec CoolgBroadcast[] = {{1, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec CoolgSurprised[] = {
    {100, InitCoolgCircle}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
static const DecisionRec CoolgEvasive[] = {{20, InitCoolgCircle}, {1024, InitActorRunAway}};
static const DecisionRec CoolgLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec CoolgCloseRange[] = {{800, InitActorAttack}, {1024, InitActorReposition}};
static const DecisionRec CoolgTouchTarget[] = {{1024, InitActorAttack}};

// The tables go to the fields by position and share one type, so two swapped by mistake would
// still compile.
const PersonalityRec CoolgPersonality = {CoolgBattle,  CoolgOffense,    CoolgBroadcast,  CoolgSurprised,
                                         CoolgEvasive, CoolgLostTarget, CoolgCloseRange, CoolgTouchTarget};

// ---------------------------------------------------------------------------------------------------------------
// Set-up and birth

static void SoundAt(int32_t num, int16_t s, uint32_t flags)
{
    PlaySound(num, &sprite[s].x, &sprite[s].y, &sprite[s].z, flags);
}

// What every coolg has, made or born: its size, reach and floating height.
static void CoolgValues(int16_t s)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    sp->clipdist = 50;
    // These two replace the distances that EnemyDefaults sets, where the ceiling one is worked out
    // from the sprite's height. SetupCoolg and DoCoolgBirth therefore call CoolgValues last.
    u->FloorDist = 0x1000;
    u->CeilingDist = 0x1400;
    // SaveZ is the height the ghost hovers about, kept apart from the sprite's own z. It starts
    // where the sprite is, and DoCoolgMatchPlayerZ then moves it toward the target.
    u->SaveZ = sp->z;
    sp->extra |= 0x800;
    sp->xrepeat = sp->yrepeat = COOLG_REPEAT;
}

int SetupCoolg(int16_t spritenum)
{
    UserRec *u =
        EnemyStart(spritenum, COOLG_KIND, s_CoolgRun[0], 65, &CoolgAttrib, 1, s_CoolgDie, &sg_CoolgRun, nullptr);
    EnemyDefaults(spritenum, &CoolgActionSet, &CoolgPersonality);
    u->Flags |= U_MIRROR_ALT | U_FLOATING;
    CoolgValues(spritenum);
    return 0;
}

// Called through SpawnCoolg late in the coolie's death table. The newborn takes the coolie's
// place, angle and palette and gets its action set and decisions at once, though its birth states
// do not use them. The result is 0 on each path, so a caller cannot tell from it whether a ghost
// was made.
int NewCoolg(int16_t coolie)
{
    const UserRec *cu = LiveUser(coolie);
    if (!cu) return 0;
    const spriterec *cp = &sprite[coolie];
    const int16_t n = SpawnSprite(STAT_ENEMY, COOLG_KIND, s_CoolgBirth, cp->sectnum, cp->x, cp->y, cp->z, cp->ang, 50);
    if (n < 0) return 0;  // no room in the world: no ghost
    spriterec *np = &sprite[n];
    UserRec *nu = User[n];
    nu->StateEnd = s_CoolgDie;
    nu->Rot = &sg_CoolgRun;
    np->pal = nu->spal = cu->spal;
    np->shade = cp->shade;
    nu->ActorActionSet = &CoolgActionSet;
    nu->Personality = &CoolgPersonality;
    nu->Attrib = &CoolgAttrib;
    // Counted here and again by the common set-up at the end of the birth, which takes one back.
    TotalKillable++;
    CoolgValues(n);
    return 0;
}

int DoCoolgBirth(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // Must come before EnemyDefaults, which copies Health to MaxHealth and takes the pain
    // threshold from it: (65 >> 4) - 1 = 3.
    u->Health = 65;
    u->Attrib = &CoolgAttrib;
    DoActorSetSpeed(spritenum, 1);
    ChangeState(spritenum, s_CoolgRun[0]);
    u->StateEnd = s_CoolgDie;
    u->Rot = &sg_CoolgRun;
    EnemyDefaults(spritenum, &CoolgActionSet, &CoolgPersonality);
    TotalKillable--;
    u->Flags |= U_MIRROR_ALT | U_FLOATING;
    CoolgValues(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Hovering

int DoCoolgMatchPlayerZ(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];

    // A coolg that no longer blocks has lost its body: it dies where it floats.
    if (!(sp->cstat & 0x1) || !(sp->cstat & 0x100)) {
        InitBloodSpray(spritenum, true, 105);
        InitBloodSpray(spritenum, true, 105);
        UpdateSinglePlayKills(spritenum);
        SetSuicide(spritenum);
    }

    if (const spriterec *tp = u->Target) {
        const int32_t d = SpriteMid(tp) - u->SaveZ;
        // z grows downward, so a positive d means the target is lower and SaveZ must increase.
        // Each call draws a fresh dead zone of at least 20 * 256 = 5120, and SaveZ takes one step
        // of 1020 only when the gap is wider. A gap of 10240 passes only when the draw is below
        // 20, so the ghost follows a distant target more readily than a near one.
        if (std::abs(d) > (RandomRange(100) + 20) * 256) u->SaveZ += d > 0 ? 1020 : -1020;
    }

    FlyerHover(spritenum, u, 0x800, 48, 8);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Moving, fading, upkeep

static void FadeStep(int16_t s, UserRec *u)
{
    spriterec *sp = &sprite[s];
    // Six are taken per call, so a fade set to 240 lasts 40 calls. NullCoolg takes the same six
    // without coming here, so the value may already be below zero; the excess is dropped, as the
    // four phase cases set the timer afresh.
    u->KindValue -= 6;
    if (u->KindValue <= 0) {
        // KindFlag still names the phase that has just ended, so each case prepares the look and
        // the time of the next one. FADE_SOLID, for example, turns on translucency (0x2) for
        // fading out, and FADE_OUT hides the sprite (0x8000) for the time it is gone.
        switch (u->KindFlag) {
        case FADE_SOLID:
            sp->cstat |= 0x2;
            u->KindValue = 240;
            break;
        case FADE_OUT:
            SoundAt(SND_VOID, s, SND3D_FOLLOW);
            sp->cstat = (int16_t)((sp->cstat & ~0x2) | 0x8000);
            u->KindValue = 120 + 120 * RandomRange(2);
            break;
        case FADE_GONE:
            sp->cstat = (int16_t)((sp->cstat | 0x2) & ~0x8000);
            u->KindValue = 240;
            break;
        case FADE_IN:
            SoundAt(SND_VOID, s, SND3D_FOLLOW);
            sp->cstat &= ~(0x8000 | 0x2);
            u->KindValue = 240 + 120 * RandomRange(3);
            break;
        default: u->KindFlag = FADE_SOLID; break;
        }
        u->KindFlag++;
        // After fading in, 3 becomes 4 and wraps to solid. Width and shade are set outright,
        // because time spent in NullCoolg runs the timer but not the fade steps and can leave both
        // short of their full values.
        if (u->KindFlag > FADE_IN) {
            u->KindFlag = FADE_SOLID;
            sp->xrepeat = COOLG_REPEAT;
            sp->shade = COOLG_SHADE;
            sp->hitag = 0;
        }
    }

    // Uses the phase just entered, so its first step is made in the same call. Over 40 steps
    // fading out takes the width from 42 down to 4, where it stops, and the shade from -10 to 30;
    // fading in retraces both. yrepeat is left alone, so the ghost grows thin but not short.
    switch (u->KindFlag) {
    case FADE_OUT:
        if (sp->xrepeat > 4) sp->xrepeat--;
        if (sp->shade < 127) {
            sp->shade++;
            if (sp->shade == 127) sp->hitag = 9998;  // drawn fully dark
        }
        break;
    case FADE_IN:
        if (sp->xrepeat < COOLG_REPEAT) sp->xrepeat++;
        if (sp->shade > COOLG_SHADE) sp->shade--;
        sp->hitag = 0;
        break;
    case FADE_SOLID:
        sp->xrepeat = COOLG_REPEAT;
        sp->shade = COOLG_SHADE;
        sp->hitag = 0;
        break;
    default: break;
    }
}

int DoCoolgMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    FadeStep(spritenum, u);

    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    if (u->Track >= 0) ActorFollowTrack(spritenum, 6);
    else if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
    // The action may have removed the sprite, which shows as a different record in its slot. Going
    // on would use a stale u.
    if (User[spritenum] != u) return 1;

    // 32 chances in 1024, so about one call in 32, and none while the ghost is invisible.
    if ((krand1() & 1023) < 32 && !(sp->cstat & 0x8000)) InitCoolgDrip(spritenum);

    DoCoolgMatchPlayerZ(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

int NullCoolg(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // The waiting step has no fading and no decisions, yet it keeps the fade timer running: from
    // 12, three calls bring it to -6, and the next FadeStep changes the phase at once.
    u->KindValue -= 6;
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    DoCoolgMatchPlayerZ(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

int DoCoolgPain(int16_t spritenum) { return DoActorPainWait(spritenum, NullCoolg); }

// ---------------------------------------------------------------------------------------------------------------
// Circling

int InitCoolgCircle(int16_t spritenum) { return InitFlyerCircle(spritenum, DoCoolgCircle, 400, 255, 120); }

int DoCoolgCircle(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // A full turn is 2048 units and the mask wraps it both ways: 2040 + 16 gives 8, and 8 - 16
    // gives 2040.
    sp->ang = (int16_t)((sp->ang + u->Counter2) & 2047);
    // The cosine is the sine a quarter turn, 512, further on. Table values reach 16384, hence the
    // shift by 14 below; the 64-bit product leaves room for it.
    const int32_t c = sintable[(sp->ang + 512) & 2047], sn = sintable[sp->ang & 2047];
    if (!move_actor(spritenum, (int32_t)(((int64_t)sp->xvel * c) >> 14), (int32_t)(((int64_t)sp->xvel * sn) >> 14),
                    0)) {
        InitActorReposition(spritenum);
        return 0;
    }
    return FlyerCircleRise(spritenum, u, 0x800);
}

// ---------------------------------------------------------------------------------------------------------------
// Death

int DoCoolgDeath(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // Undoes whatever fade phase it was killed in, so that a ghost hit while invisible is seen to
    // die.
    sp->cstat &= ~(0x8000 | 0x2);
    sp->xrepeat = COOLG_REPEAT;
    sp->shade = COOLG_SHADE;
    if (!(u->Flags & U_FALLING)) {
        DoFindGroundPoint(spritenum);
        // A live ghost keeps 0x1000 above the floor, but the body must come all the way down. The
        // U_FALLING test parts this start of the fall from the later calls, which go on with
        // DoFall.
        u->FloorDist = 0;
        DoBeginFall(spritenum);
    } else {
        DoFall(spritenum);
    }
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    const int32_t c = sintable[(sp->ang + 512) & 2047], sn = sintable[sp->ang & 2047];
    u->ret = move_sprite(spritenum, (int32_t)(((int64_t)sp->xvel * c) >> 14), (int32_t)(((int64_t)sp->xvel * sn) >> 14),
                         0, u->CeilingDist, u->FloorDist, 0x41000040u, 6);
    if (User[spritenum] != u) return 1;
    DoFindGroundPoint(spritenum);
    // At or below the ground, since z grows downward. Clearing the flags ends the fall, and
    // switching to the dead group ends the calls to this animator.
    if (sp->z >= u->LoZ) {
        u->Flags &= ~(U_SLIDING | U_FALLING);
        sp->cstat &= ~0x8;
        if (u->ActorActionSet) NewStateGroup(spritenum, u->ActorActionSet->Dead);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_coolg_code[] = {
    SAVE_CODE(SetupCoolg),          SAVE_CODE(NewCoolg),        SAVE_CODE(DoCoolgBirth),  SAVE_CODE(NullCoolg),
    SAVE_CODE(DoCoolgMatchPlayerZ), SAVE_CODE(InitCoolgCircle), SAVE_CODE(DoCoolgCircle), SAVE_CODE(DoCoolgDeath),
    SAVE_CODE(DoCoolgMove),         SAVE_CODE(DoCoolgPain),
};

// One table name gives two entries, the states and the group built from them, so neither is listed
// without the other.
#define PAIR(name) SAVE_STATES_ENTRY(s_Coolg##name), SAVE_GROUP_ENTRY(sg_Coolg##name)

static const saveable_data saveable_coolg_data[] = {
    SAVE_DATA_ENTRY(CoolgBattle),
    SAVE_DATA_ENTRY(CoolgOffense),
    SAVE_DATA_ENTRY(CoolgBroadcast),
    SAVE_DATA_ENTRY(CoolgSurprised),
    SAVE_DATA_ENTRY(CoolgEvasive),
    SAVE_DATA_ENTRY(CoolgLostTarget),
    SAVE_DATA_ENTRY(CoolgCloseRange),
    SAVE_DATA_ENTRY(CoolgTouchTarget),
    SAVE_DATA_ENTRY(CoolgPersonality),
    SAVE_DATA_ENTRY(CoolgAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Attack),
    PAIR(Pain),
    PAIR(Die),
    PAIR(Dead),
    PAIR(Birth),
    SAVE_DATA_ENTRY(CoolgActionSet),
};

const saveable_module saveable_coolg = {
    saveable_coolg_code, sizeof(saveable_coolg_code) / sizeof(saveable_coolg_code[0]), saveable_coolg_data,
    sizeof(saveable_coolg_data) / sizeof(saveable_coolg_data[0])};
