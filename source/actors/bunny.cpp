// The bunny: three palette variants that fight, breed and graze, their young, their tables and animators.
#include "bunny.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "mmulti.h"

#include "actor.h"
#include "ai.h"
#include "settings.h"
#include "coolie.h"
#include "gamebase.h"
#include "jweapon.h"
#include "melee.h"
#include "player.h"
#include "ripper.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "shrapnel.h"
#include "stategroups.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Drives the bunny through state tables whose entries name an animator, so what a bunny does
// follows from the state it is in. SetupBunny picks attributes, action set and decision tables by
// palette; DoBunnyMove then runs its action and by chance sends it grazing or hopping. Breeding
// passes through fields of both records: DoBunnyQuickJump mounts a partner and loads WaitTics,
// DoBunnyScrew counts that down and leaves a mother carrying, and DoBunnyGrowUp counts KindTimer
// down to a birth by BunnyHatch. Bunny_Count ties these together: SetupBunny raises it, and
// DoBunnyGrowUp withholds births once it reaches BUNNY_MAX_COUNT.
#define PAL_WHITE   17  // the fighter
#define PAL_BREEDER 24  // seeks mates
#define PAL_MOTHER  16  // carries the young

#define SND_AMBIENT 428
#define SND_ATTACK  424
// Also played on the mother as she gives birth, so a change here is heard in DoBunnyGrowUp too.
#define SND_DIE     426

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK SF_QUICK_CALL
// Picture k of view rr, five pictures to a view: view 2, picture 3 is 4550 + 10 + 3 = 4563. The
// five views fill 4550 to 4574, and the biting art starts right after at 4575.
#define B(rr, k) ((int16_t)(4550 + 5 * (rr) + (k)))

// Five timed pictures in a loop. The untimed fifth entry shows the same picture as the sixth and
// calls DoBunnyGrowUp, so growth and the breeding timers advance once per round of the loop, not
// once per animator call.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {B(rr, 0), 10 | SF_TIC_ADJUST, DoBunnyMove, &s_BunnyRun[rr][1]},                                               \
            {B(rr, 1), 10 | SF_TIC_ADJUST, DoBunnyMove, &s_BunnyRun[rr][2]},                                           \
            {B(rr, 2), 10 | SF_TIC_ADJUST, DoBunnyMove, &s_BunnyRun[rr][3]},                                           \
            {B(rr, 3), 10 | SF_TIC_ADJUST, DoBunnyMove, &s_BunnyRun[rr][4]},                                           \
            {B(rr, 4), QUICK, DoBunnyGrowUp, &s_BunnyRun[rr][5]},                                                      \
        {                                                                                                              \
            B(rr, 4), 10, DoBunnyMove, &s_BunnyRun[rr][0]                                                              \
        }                                                                                                              \
    }
const StateRec s_BunnyRun[5][6] = ROWS5(RUN_ROW);

// Growth is hooked in between the two timed pictures, so a grazing bunny ages and carries its
// young on just as a running one does.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {B(rr, 0), 12, DoBunnyEat, &s_BunnyStand[rr][1]}, {B(rr, 4), QUICK, DoBunnyGrowUp, &s_BunnyStand[rr][2]},      \
        {                                                                                                              \
            B(rr, 4), 12, DoBunnyEat, &s_BunnyStand[rr][0]                                                             \
        }                                                                                                              \
    }
const StateRec s_BunnyStand[5][3] = ROWS5(STAND_ROW);

// The two entries point at each other, so the table has no way out of its own: DoBunnyScrew ends
// it by setting the run group when WaitTics is used up.
#define SCREW_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {B(rr, 0), 16, DoBunnyScrew, &s_BunnyScrew[rr][1]}, { B(rr, 2), 16, DoBunnyScrew, &s_BunnyScrew[rr][0] }       \
    }
const StateRec s_BunnyScrew[5][2] = ROWS5(SCREW_ROW);

// The second entry points at itself and holds its picture until an animator sets another group,
// however long the jump lasts.
#define JUMP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {B(rr, 1), 25, DoBunnyMoveJump, &s_BunnyJump[rr][1]}, { B(rr, 2), 25, DoBunnyMoveJump, &s_BunnyJump[rr][1] }   \
    }
// A const object at namespace scope is local to its file unless it was first declared extern; this
// declaration gives the table external linkage. The same goes for the other extern lines below.
extern const StateRec s_BunnyJump[5][2];
const StateRec s_BunnyJump[5][2] = ROWS5(JUMP_ROW);

#define FALL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            B(rr, 3), 25, DoBunnyMoveJump, &s_BunnyFall[rr][0]                                                         \
        }                                                                                                              \
    }
extern const StateRec s_BunnyFall[5][1];
const StateRec s_BunnyFall[5][1] = ROWS5(FALL_ROW);

// The biting art: one view from the front, one shared by the other four.
#define SWIPE_PIC(rr) ((int16_t)((rr) == 0 ? 4575 : 4580))
// Two bites in one pass: the first InitBunnySlash comes after two pictures of 8 tics, the second
// after two more, so at 16 and 32 tics. InitActorDecide follows the second bite at once, and the
// last entry loops on DoBunnyMove so the bunny keeps moving if no new group has been set.
#define SWIPE_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {SWIPE_PIC(rr), 8, NullBunny, &s_BunnySwipe[rr][1]},                                                           \
            {(int16_t)(SWIPE_PIC(rr) + 1), 8, NullBunny, &s_BunnySwipe[rr][2]},                                        \
            {(int16_t)(SWIPE_PIC(rr) + 1), QUICK, InitBunnySlash, &s_BunnySwipe[rr][3]},                               \
            {(int16_t)(SWIPE_PIC(rr) + 2), 8, NullBunny, &s_BunnySwipe[rr][4]},                                        \
            {(int16_t)(SWIPE_PIC(rr) + 3), 8, NullBunny, &s_BunnySwipe[rr][5]},                                        \
            {(int16_t)(SWIPE_PIC(rr) + 3), QUICK, InitBunnySlash, &s_BunnySwipe[rr][6]},                               \
            {(int16_t)(SWIPE_PIC(rr) + 3), QUICK, InitActorDecide, &s_BunnySwipe[rr][7]},                              \
        {                                                                                                              \
            (int16_t)(SWIPE_PIC(rr) + 3), 8, DoBunnyMove, &s_BunnySwipe[rr][7]                                         \
        }                                                                                                              \
    }
extern const StateRec s_BunnySwipe[5][8];
const StateRec s_BunnySwipe[5][8] = ROWS5(SWIPE_ROW);

// One picture that points at itself; DoBunnyStandKill times the pose with WaitTics and sets the
// run group at its end.
#define HEART_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            SWIPE_PIC(rr), 14, DoBunnyStandKill, &s_BunnyHeart[rr][0]                                                  \
        }                                                                                                              \
    }
extern const StateRec s_BunnyHeart[5][1];
const StateRec s_BunnyHeart[5][1] = ROWS5(HEART_ROW);

// All five views share the front picture 4575, so a hurt bunny looks the same from every side.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            4575, 38, DoBunnyPain, &s_BunnyPain[rr][0]                                                                 \
        }                                                                                                              \
    }
extern const StateRec s_BunnyPain[5][1];
const StateRec s_BunnyPain[5][1] = ROWS5(PAIN_ROW);

// The last living frame is held twice before the body lies still.
const StateRec s_BunnyDie[6] = {
    {4580, 16, NullBunny, &s_BunnyDie[1]}, {4580, QUICK, BunnySpew, &s_BunnyDie[2]},
    {4581, 16, NullBunny, &s_BunnyDie[3]}, {4582, 16, NullBunny, &s_BunnyDie[4]},
    {4582, 16, NullBunny, &s_BunnyDie[5]}, {4584, 16, DoActorDebris, &s_BunnyDie[5]},
};
extern const StateRec s_BunnyDead[1];
// Leads into entry 1 of the dying table, so a body put in this group still sprays blood and runs
// through the remaining pictures before it lies on 4584.
const StateRec s_BunnyDead[1] = {{4580, 8, DoActorDebris, &s_BunnyDie[1]}};
extern const StateRec s_BunnyDeathJump[1], s_BunnyDeathFall[1];
// Both airborne death tables hold one picture and loop on DoActorDeathMove; leaving them is up to
// that animator.
const StateRec s_BunnyDeathJump[1] = {{4580, 16, DoActorDeathMove, &s_BunnyDeathJump[0]}};
const StateRec s_BunnyDeathFall[1] = {{4581, 16, DoActorDeathMove, &s_BunnyDeathFall[0]}};

const StateGroup sg_BunnyRun = GROUP5(s_BunnyRun);
const StateGroup sg_BunnyStand = GROUP5(s_BunnyStand);
// BunnyHiddenByLock recognises mating by the address of this group, so a second group for the same
// act would escape that test.
const StateGroup sg_BunnyScrew = GROUP5(s_BunnyScrew);
const StateGroup sg_BunnySwipe = GROUP5(s_BunnySwipe);
const StateGroup sg_BunnyHeart = GROUP5(s_BunnyHeart);
const StateGroup sg_BunnyPain = GROUP5(s_BunnyPain);
const StateGroup sg_BunnyJump = GROUP5(s_BunnyJump);
const StateGroup sg_BunnyFall = GROUP5(s_BunnyFall);
// The death tables have a single row, hence GROUP1: the same pictures serve for every view.
const StateGroup sg_BunnyDie = GROUP1(s_BunnyDie);
const StateGroup sg_BunnyDead = GROUP1(s_BunnyDead);
const StateGroup sg_BunnyDeathJump = GROUP1(s_BunnyDeathJump);
const StateGroup sg_BunnyDeathFall = GROUP1(s_BunnyDeathFall);

// ---------------------------------------------------------------------------------------------------------------
// Action sets, attributes, decisions

#define BUNNY_SET(c0, cp0, a0, ap0, special)                                                                           \
    {                                                                                                                  \
        &sg_BunnyStand, &sg_BunnyRun, &sg_BunnyJump, &sg_BunnyFall, nullptr, nullptr, nullptr, nullptr, nullptr,       \
            nullptr, nullptr, &sg_BunnyPain, &sg_BunnyDie, nullptr, &sg_BunnyDead, &sg_BunnyDeathJump,                 \
            &sg_BunnyDeathFall, {c0, nullptr}, {cp0, 0}, {a0, nullptr, nullptr, nullptr, nullptr, nullptr},            \
            {ap0, 0, 0, 0, 0, 0}, {&sg_BunnyHeart, special}, nullptr, nullptr                                          \
    }

// No close or ranged attack and chances of 0. This agrees with BunnyPersonality, whose tables do
// not name InitActorAttack; keep the two in step when either changes.
const ActionSetRec BunnyActionSet = BUNNY_SET(nullptr, 0, nullptr, 0, &sg_BunnyRun);
// The swipe fills the close and the ranged slot with a chance of 1024. Draws run from 0 to 1023,
// so the first slot takes every draw and the null slots behind it are not reached.
const ActionSetRec BunnyWhiteActionSet = BUNNY_SET(&sg_BunnySwipe, 1024, &sg_BunnySwipe, 1024, &sg_BunnySwipe);

#define BUNNY_SOUNDS                                                                                                   \
    {                                                                                                                  \
        SND_AMBIENT, 0, SND_ATTACK, SND_ATTACK, SND_DIE, 0, 0, 0, 0, 0, 0                                              \
    }
const AttribRec BunnyAttrib = {{100, 120, 140, 180}, {5, 0, -2, -4}, 3, BUNNY_SOUNDS};
// Differs from BunnyAttrib only in the first four numbers; the rest, sounds included, is the same.
const AttribRec WhiteBunnyAttrib = {{200, 220, 340, 380}, {5, 0, -2, -4}, 3, BUNNY_SOUNDS};

// Draws 0 to 748 move closer, 749 and 750 give the alert noise, 751 to 760 the attack noise, and
// 761 to 1023 move closer again. That makes 1012 of 1024 draws an approach and 12 a noise.
static const DecisionRec BunnyBattle[] = {
    {748, InitActorMoveCloser}, {750, InitActorAlertNoise}, {760, InitActorAttackNoise}, {1024, InitActorMoveCloser}};
// Draws 601 to 700 make the noise, 100 in 1024; the ranges on both sides of it approach.
static const DecisionRec BunnyOffense[] = {
    {600, InitActorMoveCloser}, {700, InitActorAlertNoise}, {1024, InitActorMoveCloser}};
// 22 draws give the alert noise and the next 30 the ambient one; the other 972 go straight back to
// deciding.
static const DecisionRec BunnyBroadcast[] = {
    {21, InitActorAlertNoise}, {51, InitActorAmbientNoise}, {1024, InitActorDecide}};
// Draws 0 to 500 flee, 501 to 701 approach, and the remaining 322 decide afresh.
static const DecisionRec BunnySurprised[] = {
    {500, InitActorRunAway}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
// 501 draws wander and 520 run away; just 1021, 1022 and 1023 make a noise. This table also serves
// the peaceful kinds in battle and at close range.
static const DecisionRec BunnyEvasive[] = {
    {500, InitActorWanderAround}, {1020, InitActorRunAway}, {1024, InitActorAmbientNoise}};
// 901 draws go looking for the player, the last 123 wander.
static const DecisionRec BunnyLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec BunnyCloseRange[] = {{1024, InitActorAttack}};
static const DecisionRec BunnyWander[] = {{1024, InitActorReposition}};

// The last two slots, close range and touching, share the table whose one entry is the attack.
const PersonalityRec WhiteBunnyPersonality = {BunnyBattle,  BunnyOffense,    BunnyBroadcast,  BunnySurprised,
                                              BunnyEvasive, BunnyLostTarget, BunnyCloseRange, BunnyCloseRange};
// The slots do not follow the table names: BunnyEvasive fills battle, offense, broadcast, close
// range and touch, while the evasive slot itself holds BunnyWander, as do surprised and lost
// target.
const PersonalityRec BunnyPersonality = {BunnyEvasive, BunnyEvasive, BunnyEvasive, BunnyWander,
                                         BunnyWander,  BunnyWander,  BunnyEvasive, BunnyEvasive};

// ---------------------------------------------------------------------------------------------------------------
// Helpers

static const int16_t FoodFloors[] = {153, 154, 193, 219, 2636, 2689, 3561, 3562, 3563, 3564};

// Both DoBunnyMove, to start grazing, and DoBunnyEat, to go on with it, ask this list, so a
// picture added to it changes both.
bool BunnyFoodFloor(int16_t picnum)
{
    return std::find(std::begin(FoodFloors), std::end(FoodFloors), picnum) != std::end(FoodFloors);
}

// Tells whether the bunny is mating, not whether the lock is on; a caller has to combine the two.
// A null record gives false.
bool BunnyHiddenByLock(const UserRec *u) { return u && u->ID == BUNNY_KIND && u->Rot == &sg_BunnyScrew; }

static bool ParentalLock(void) { return gs.ParentalLock || Global_PLock; }

// Hands over the addresses of the sprite's own coordinates, not copies, so s must be a valid
// sprite index.
static void SoundAt(int32_t num, int16_t s, uint32_t flags)
{
    PlaySound(num, &sprite[s].x, &sprite[s].y, &sprite[s].z, flags);
}

// The longer side plus half the shorter: 300 and 400 give 700 - 150 = 550 where the true distance
// is 500. The 64-bit sums keep extreme inputs from overflowing, and the result is capped at
// INT32_MAX.
static int32_t ApproxDist(int32_t dx, int32_t dy)
{
    const int64_t ax = std::llabs((int64_t)dx), ay = std::llabs((int64_t)dy);
    return (int32_t)std::min<int64_t>(ax + ay - (std::min(ax, ay) >> 1), INT32_MAX);
}

// Works by pointer difference, so sp must point into the sprite array; null becomes -1.
static int16_t SpriteIndex(const spriterec *sp) { return sp ? (int16_t)(sp - sprite) : (int16_t)-1; }

// Tests for equality, not for at least: growth adds 1 at a time and stops exactly at
// BUNNY_FULL_GROWN, while a sprite sized beyond it does not count as grown.
static bool FullGrown(const spriterec *sp)
{
    return sp->xrepeat == BUNNY_FULL_GROWN && sp->yrepeat == BUNNY_FULL_GROWN;
}

// The partner's game record when it is a live bunny, else null.
static UserRec *BunnyUser(const spriterec *tp)
{
    if (!tp) return nullptr;
    // The kept pointer names a slot, and the partner in it may have died or given way to another
    // kind since, so the record is looked up again and its ID checked.
    UserRec *tu = LiveUser(SpriteIndex(tp));
    return tu && tu->ID == BUNNY_KIND ? tu : nullptr;
}

// Jump or fall while in the air; quick_jump also tries to breed once it stands. True when it mounted or killed a
// partner: the mating (or the kill) is this call's work, and the thinking must not undo the mount at once.
static bool AirStep(int16_t s, UserRec *u, bool quick_jump)
{
    // With both flags set the jump wins, and one call makes one step of one sort.
    if (u->Flags & (U_JUMPING | U_FALLING)) {
        if (u->Flags & U_JUMPING) DoActorJump(s);
        else DoActorFall(s);
    }
    // The flags are read again after the step, so a bunny that lands in this very call may breed
    // at once.
    return quick_jump && !(u->Flags & (U_JUMPING | U_FALLING)) && DoBunnyQuickJump(s);
}

// Death by another's doing: a spray of blood, then shrapnel or the thrown body.
static void BunnyKilled(int16_t victim, int16_t by)
{
    // Leaves Bunny_Count alone: the caller takes the victim off the count.
    User[victim]->Health = 0;
    InitBloodSpray(victim, true, -1);
    if (SpawnShrap(victim, by)) SetSuicide(victim);
    else DoActorDie(victim, by);
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up and births

int SetupBunny(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    bool kept;
    // When kept comes back true the record's present health stands; the palette branches below
    // write health only for a fresh record.
    UserRec *u = EnemyUser(spritenum, BUNNY_KIND, s_BunnyRun[0], 10, &kept);
    Bunny_Count++;

    ChangeState(spritenum, s_BunnyRun[0]);
    u->StateEnd = s_BunnyDie;
    u->Rot = &sg_BunnyRun;
    // KindValue above 0 means a mother is carrying; KindFlag marks a breeder that another breeder
    // has mounted. Both start clear.
    u->KindValue = 0;
    u->KindFlag = 0;
    sp->clipdist = 37;

    if (sp->pal == PAL_WHITE) {
        EnemyDefaults(spritenum, &BunnyWhiteActionSet, &WhiteBunnyPersonality);
        u->Attrib = &WhiteBunnyAttrib;
        sp->xrepeat = 96;
        sp->yrepeat = 90;
        sp->clipdist = 50;
        if (!kept) u->Health = 60;
    } else if (sp->pal == PAL_BREEDER) {
        EnemyDefaults(spritenum, &BunnyActionSet, &BunnyPersonality);
        u->Attrib = &BunnyAttrib;
        if (!kept) u->Health = 20;
        // A timer of 0 leaves a breeder open to another breeder from the start; see the KindTimer
        // test in DoBunnyQuickJump.
        u->KindTimer = 0;
    } else {
        EnemyDefaults(spritenum, &BunnyActionSet, &BunnyPersonality);
        u->Attrib = &BunnyAttrib;
        // Any palette other than the white and the breeder's ends up here and is turned into a
        // mother. Newborns rely on this, as they arrive with palette 0.
        sp->pal = u->spal = PAL_MOTHER;
        u->KindTimer = 600;
    }

    // These come after EnemyDefaults in all branches, so the values given here are the ones that
    // stand for every variant.
    DoActorSetSpeed(spritenum, 3);
    u->Flags |= U_MIRROR_ALT;
    u->ZClip = 0x1000;
    u->FloorDist = u->CeilingDist = 0x800;
    u->StepHeight = 0x1000;
    return 0;
}

// The young's first leap out of the birth place.
static void YoungLeaps(int16_t young, int16_t start)
{
    UserRec *nu = User[young];
    nu->KindValue = 0;
    NewStateGroup(young, nu->ActorActionSet->Jump);
    nu->ActorActionFunc = DoActorMoveJump;
    DoActorSetSpeed(young, 3);
    // Heights grow downward in Build, so the negative start speed sends the young up.
    PickJumpMaxSpeed(young, start);
    nu->jump_grav = 8;
    // Falling is cleared along with setting jumping, and both must be right before DoActorJump
    // takes the first step below.
    nu->Flags = (nu->Flags | U_JUMPING) & ~U_FALLING;
    DoActorZrange(young);
    DoActorJump(young);
}

// A small newborn at (x, y, z) in sect; -1 when no sprite is free.
static int16_t NewYoung(int16_t sect, int32_t x, int32_t y, int32_t z)
{
    const int16_t n = COVERinsertsprite(sect, STAT_DEFAULT);
    if (n < 0) return -1;
    spriterec *np = &sprite[n];
    // The insert has already linked the sprite into its sector and status lists. Wiping these two
    // numbers with the rest would leave the sprite at odds with the lists, so they are kept and
    // put back.
    const int16_t keepsect = np->sectnum, keepstat = np->statnum;
    std::memset(np, 0, sizeof(*np));
    np->sectnum = keepsect, np->statnum = keepstat;
    np->owner = -1;
    np->xrepeat = 30;
    np->yrepeat = 24;
    np->x = x, np->y = y, np->z = z;
    // Palette 0 steers SetupBunny into its mother branch; the caller then settles the colour and
    // must write both sprite pal and record spal.
    np->pal = 0;
    np->ang = (int16_t)(krand1() & 2047);
    SetupBunny(n);
    return n;
}

// Returns 0 whether or not a young was born, so the result tells the caller nothing.
int BunnyHatch(int16_t mother)
{
    UserRec *mu = LiveUser(mother);
    if (!mu) return 0;
    const spriterec *mp = &sprite[mother];
    const int16_t n = NewYoung(mp->sectnum, mp->x, mp->y, mp->z);
    if (n < 0) return 0;  // no room in the world: no young
    spriterec *np = &sprite[n];
    UserRec *nu = User[n];
    np->shade = mp->shade;
    nu->Flags |= U_ACTIVE;

    if (RandomRange(1000) <= 500) {
        // The colour changes after set-up, so this breeder keeps the mother branch's KindTimer of
        // 600. At 6 per DoBunnyGrowUp call, 100 calls pass before another breeder may mount it;
        // BunnyHatch2 zeroes the timer instead.
        np->pal = nu->spal = PAL_BREEDER;
        if (RandomRange(1000) > 500) {
            // About half of the breeder births, so roughly a quarter of all births, cost the
            // mother her life, with the young named as the killer.
            mu->Health = 0;
            Bunny_Count--;
            InitBloodSpray(mother, true, -1);
            if (SpawnShrap(mother, n)) SetSuicide(mother);
            else DoActorDie(mother, n);
        }
    } else {
        np->pal = nu->spal = PAL_MOTHER;
    }
    YoungLeaps(n, -600);
    return 0;
}

// Births at any sprite, with no mother needed. Returns the young's index, or -1 when the index is
// out of range, the slot is free (a status of MAXSTATUS) or no sprite can be inserted.
int16_t BunnyHatch2(int16_t spot)
{
    if (spot < 0 || spot >= MAXSPRITES || sprite[spot].statnum >= MAXSTATUS) return -1;
    const spriterec *spp = &sprite[spot];
    const int16_t n = NewYoung(spp->sectnum, spp->x, spp->y, spp->z);
    if (n < 0) return -1;
    spriterec *np = &sprite[n];
    UserRec *nu = User[n];
    np->shade = spp->shade;
    nu->Flags |= U_ACTIVE;

    if (RandomRange(1000) <= 500) {
        np->pal = nu->spal = PAL_BREEDER;
        nu->KindTimer = 0;
    } else {
        np->pal = nu->spal = PAL_MOTHER;
        nu->KindTimer = 600;
    }
    // The same leap as in YoungLeaps, but the throw's speeds and turn have to be in place before
    // the first DoActorJump.
    nu->KindValue = 0;
    NewStateGroup(n, nu->ActorActionSet->Jump);
    nu->ActorActionFunc = DoActorMoveJump;
    DoActorSetSpeed(n, 3);
    if (spp->extra & 0x100) {
        // Thrown out full grown, weak and fast.
        np->xrepeat = np->yrepeat = BUNNY_FULL_GROWN;
        PickJumpMaxSpeed(n, (int16_t)(-600 - RandomRange(600)));
        // Written after DoActorSetSpeed, so the thrown speed is the one that stands.
        np->xvel = (int16_t)(RandomRange(1000) + 150);
        nu->Health = 1;
        // Two draws in one expression would run in whatever order the compiler picks; the
        // subtracted one is drawn first on every machine.
        const int turnback = RandomRange(128);
        const int turnon = RandomRange(128);
        // The mask also wraps a negative sum: 10 - 100 + 20 = -70 becomes 1978. The turn is spread
        // to both sides, with small turns the likeliest.
        np->ang = (int16_t)((np->ang - turnback + turnon) & 2047);
    } else {
        PickJumpMaxSpeed(n, -600);
    }
    nu->KindFlag = 0;
    nu->jump_grav = 8;
    nu->Flags = (nu->Flags | U_JUMPING) & ~U_FALLING;
    DoActorZrange(n);
    DoActorJump(n);
    nu->ActiveRange = 75000;
    return n;
}

// ---------------------------------------------------------------------------------------------------------------
// Growth, breeding and mating

int DoBunnyGrowUp(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The white bunny has its final size from SetupBunny and takes no part in breeding, so growth
    // and timers pass it by.
    if (sp->pal == PAL_WHITE) return 0;

    // At 6 a call and a reload of 60, the size goes up one step every 10 calls. Width and height
    // stop separately, since a newborn starts at 30 by 24 and the height has further to go.
    u->Counter = (int16_t)(u->Counter - 6);
    if (u->Counter <= 0) {
        if (sp->xrepeat < BUNNY_FULL_GROWN) sp->xrepeat++;
        if (sp->yrepeat < BUNNY_FULL_GROWN) sp->yrepeat++;
        u->Counter = 60;
    }

    // For a breeder KindTimer is the rest after being mounted: 1200 lasts 200 calls.
    if (sp->pal != PAL_MOTHER) {
        if (u->KindTimer > 0) u->KindTimer -= 6;
        return 0;
    }
    // A mother's timer runs only while she carries: 600 set by DoBunnyScrew gives birth on the
    // 100th call.
    if (u->KindValue > 0) {
        u->KindTimer -= 6;
        if (u->KindTimer <= 0) {
            if (Bunny_Count < BUNNY_MAX_COUNT) {
                SoundAt(SND_DIE, spritenum, SND3D_FOLLOW);
                BunnyHatch(spritenum);
            }
            // Cleared even when the count was full, so the litter is lost, not postponed, and she
            // can be mounted again.
            u->KindValue = 0;
        }
    }
    return 0;
}

// Takes the first bunny in list order that is near and in sight, not the nearest. Colour and size
// are not looked at; DoBunnyQuickJump checks those. On success both LoSprite and Target change, on
// -1 neither does.
int DoPickCloseBunny(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return -1;
    const spriterec *sp = &sprite[spritenum];
    const int32_t look = sp->z - SpriteHeight(sp);
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        if (i == spritenum) continue;
        const UserRec *tu = User[i];
        if (!tu || tu->ID != BUNNY_KIND) continue;
        const spriterec *tp = &sprite[i];
        // The cheap distance test comes before the sight test and spares it for bunnies that are
        // too far off.
        if (ApproxDist(tp->x - sp->x, tp->y - sp->y) > 999) continue;
        // Looks at a point a quarter of the height below the other's top; z grows downward, hence
        // the plus.
        const int32_t upper = SpriteTop(tp) + (SpriteHeight(tp) >> 2);
        if (!FAFcansee(sp->x, sp->y, look, sp->sectnum, tp->x, tp->y, upper, tp->sectnum)) continue;
        u->LoSprite = &sprite[i];
        u->Target = &sprite[i];
        return i;
    }
    return -1;
}

// P's eye sees the bunny's top and P's body faces the bunny.
static bool PlayerWatches(const PlayerRec *pp, int16_t s)
{
    const spriterec *sp = &sprite[s];
    // Without a body there is no sprite to index and nobody to watch.
    if (pp->PlayerSprite < 0) return false;
    const spriterec *psp = &sprite[pp->PlayerSprite];
    if (!FAFcansee(sp->x, sp->y, SpriteTop(sp), sp->sectnum, pp->PosX, pp->PosY, pp->PosZ, pp->Sector)) return false;
    const int16_t toward = (int16_t)(getangle(sp->x - psp->x, sp->y - psp->y) & 2047);
    // A full turn is 2048, so 511 to either side is just under a quarter turn: the bunny must be
    // in the front half of the player's view. A difference of 500 passes, 600 does not.
    return std::abs(GetDeltaAngle(psp->ang, toward)) <= 511;
}

// Returns 1 after a mount or a kill, which makes DoBunnyMove and DoBunnyEat stop for this call,
// and 0 otherwise. Only a breeder gets past the first test; mothers are mounted but do not seek.
int DoBunnyQuickJump(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || u->spal != PAL_BREEDER) return 0;
    spriterec *sp = &sprite[spritenum];

    // A partner once found is kept, and the search through the enemy list runs only on calls where
    // MoveSkip4 is not 0.
    if (!u->LoSprite && MoveSkip4 != 0) DoPickCloseBunny(spritenum);
    if (!u->LoSprite) return 0;
    {
        spriterec *tp = u->LoSprite;
        UserRec *tu = BunnyUser(tp);
        if (!tu || !FullGrown(sp) || !FullGrown(tp)) return 0;
        // Two breeders on each other now and then fight to the death.
        if (tu->spal == sp->pal && RandomRange(1000) > 995 && u->spal == PAL_BREEDER && tu->spal == PAL_BREEDER) {
            const int16_t t = SpriteIndex(tp);
            SoundAt(SND_ATTACK, spritenum, SND3D_FOLLOW);
            SoundAt(SND_DIE, t, SND3D_FOLLOW);
            BunnyKilled(t, spritenum);
            Bunny_Count--;
            // Forgets the dead partner, so a later call searches anew instead of testing a corpse.
            u->LoSprite = nullptr;
            return 1;
        }
    }

    if (!u->LoSprite) return 0;
    spriterec *tp = u->LoSprite;
    UserRec *tu = BunnyUser(tp);
    if (!tu || !FullGrown(sp) || !FullGrown(tp)) return 0;
    // The partner must not be carrying, and neither side may still have WaitTics from a mating;
    // both get 1200 on mounting, which shuts out a third bunny meanwhile.
    if (tu->KindValue > 0 || u->WaitTics > 0 || tu->WaitTics > 0 || !(tp->extra & 0x800)) return 0;
    const int16_t t = SpriteIndex(tp);

    // The draw stands first so that it is made for a mother too. She is accepted whatever it
    // gives; with another breeder about 5 tries in 1000 go on.
    if (RandomRange(1000) <= 994 && tu->spal != PAL_MOTHER) return 0;

    // Turns the target from the partner to a player, so that GetPlayerSpriteNum can name who might
    // be watching. The partner stays reachable through LoSprite.
    DoActorPickClosePlayer(spritenum);
    const int pnum = GetPlayerSpriteNum(spritenum);
    PlayerRec *pp = pnum >= 0 ? &Player[pnum] : nullptr;

    // The watching player's remark: every machine draws alike, only the local player speaks.
    if (tu->spal == PAL_MOTHER) {
        if (pp) {
            const bool chance = RandomRange(1000) > 200;
            if (chance && pp == &Player[myconnectindex] && PlayerWatches(pp, spritenum)) {
                static const int16_t remarks[] = {452, 453, 454, 455};
                // The line is picked with StdRandomRange, not the game generator: one machine
                // alone gets here, and a shared draw would put it out of step with the others.
                PlayerSound(remarks[StdRandomRange(4)], &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);
            }
        }
    } else {
        // Leaves before anything is marked or moved, so a breeder still resting is untouched.
        if (tu->KindTimer > 0) return 0;
        // Tells DoBunnyScrew which of two breeders is the mounted one; the colour alone cannot.
        tu->KindFlag = 1;
        tu->KindTimer = 1200;
        if (pp && pp == &Player[myconnectindex] && PlayerWatches(pp, spritenum)) {
            static const int16_t remarks[] = {456, 457, 458};
            PlayerSound(remarks[StdRandomRange(3)], &pp->PosX, &pp->PosY, &pp->PosZ, 13, pp);
        }
    }

    // Mounting: on the partner, pushed aside a little, facing its way.
    sp->x = tp->x;
    sp->y = tp->y;
    // Turned half round just for the sideways push, which goes by the sprite's angle; the
    // partner's own angle is set right after.
    sp->ang = (int16_t)((tp->ang + 1024) & 2047);
    HelpMissileLateral(spritenum, 2000);
    sp->ang = tp->ang;
    // PauseTics holds an angle here, not a time.
    u->PauseTics = tu->PauseTics = tp->ang;
    NewStateGroup(spritenum, &sg_BunnyScrew);
    NewStateGroup(t, &sg_BunnyScrew);
    // At 6 per DoBunnyScrew call the mating lasts 200 calls for either side.
    u->WaitTics = tu->WaitTics = 1200;
    return 1;
}

int DoBunnyScrew(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // Passes false, so a mating bunny keeps falling or jumping as needed but cannot start another
    // mating.
    AirStep(spritenum, u, false);
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    if (!(u->Flags & (U_JUMPING | U_FALLING))) KeepActorOnFloor(spritenum);
    DoActorSectorDamage(spritenum);

    // The draw is made whatever the lock says: the lock only silences.
    if (RandomRange(1000) > 990 && !ParentalLock()) SoundAt(SND_ATTACK, spritenum, SND3D_FOLLOW);

    u->WaitTics = (int16_t)(u->WaitTics - 6);
    // Holds for the mounted one, mother or marked breeder. Its group is set anew on each call
    // while time remains, whereas the mount is left to run through the loop.
    if (u->KindFlag || u->spal == PAL_MOTHER) {
        if (u->WaitTics > 0) {
            NewStateGroup(spritenum, &sg_BunnyScrew);
        } else if (u->spal == PAL_MOTHER) {
            // On the 200th call WaitTics reaches 0, and the mother starts to carry with 600 on the
            // timer; the block below then sends her running, where DoBunnyGrowUp counts it down.
            u->KindTimer = 600;
            u->KindValue = 1;
        }
    }
    if (u->WaitTics < 1) {
        // 0x8000 is Build's invisible bit; clearing it makes sure the bunny is seen again once
        // mating is over.
        sp->cstat &= ~0x8000;
        u->KindFlag = 0;
        NewStateGroup(spritenum, &sg_BunnyRun);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Moving and grazing

int DoBunnyMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];

    sp->cstat &= ~0x8000;
    // Checked before any movement, so a bunny without health is removed and does not think or
    // breed again.
    if (u->Health < 1) {
        SetSuicide(spritenum);
        return 1;
    }
    if (u->ScaleSpeed) DoScaleSprite(spritenum);
    if (AirStep(spritenum, u, true)) return 0;
    // The step may have ended the actor or replaced its record, and u must not be used after that.
    // The same test follows the action below for the same reason.
    if (User[spritenum] != u) return 1;

    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    // A track takes the place of the current action, so a bunny on a track makes no moves of its
    // own.
    if (u->Track >= 0) ActorFollowTrack(spritenum, 6);
    else if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
    if (User[spritenum] != u) return 1;
    if (!(u->Flags & (U_JUMPING | U_FALLING))) KeepActorOnFloor(spritenum);
    if (DoActorSectorDamage(spritenum)) return 1;

    // About 14 calls in 1000. The draw stands first, so white bunnies and those on tracks use it
    // up as well, which keeps the order of draws independent of both.
    if (RandomRange(1000) >= 986 && sp->pal != PAL_WHITE && u->Track < 0) {
        if (validsector(sp->sectnum) && BunnyFoodFloor(sector[sp->sectnum].floorpicnum)) {
            // From here DoBunnyEat takes over and sends the bunny back to running.
            NewStateGroup(spritenum, &sg_BunnyStand);
        } else {
            // 131072 / 64 = 2048, so the quotient covers every direction from 0 to 2047.
            sp->ang = (int16_t)((RandomRange(131072) / 64) & 2047);
            u->jump_speed = -350;
            DoActorBeginJump(spritenum);
            u->ActorActionFunc = DoActorMoveJump;
        }
    }
    return 0;
}

// Like DoBunnyMove but without track or action, so the bunny stays where it grazes unless it
// slides, falls or jumps.
int DoBunnyEat(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    if (AirStep(spritenum, u, true)) return 0;
    if (User[spritenum] != u) return 1;
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    if (!(u->Flags & (U_JUMPING | U_FALLING))) KeepActorOnFloor(spritenum);
    if (DoActorSectorDamage(spritenum)) return 1;

    const bool food = validsector(sp->sectnum) && BunnyFoodFloor(sector[sp->sectnum].floorpicnum);
    // Ends at once when the floor is no food, for instance after a slide; then no draw is made. On
    // food it ends in about 29 calls of 1000.
    if (!food || RandomRange(1000) >= 971) NewStateGroup(spritenum, &sg_BunnyRun);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The heart, upkeep

int DoBunnyRipHeart(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    NewStateGroup(spritenum, &sg_BunnyHeart);
    // At 6 per DoBunnyStandKill call the pose lasts 120 calls.
    u->WaitTics = 720;
    if (spriterec *tp = u->Target) {
        const spriterec *sp = &sprite[spritenum];
        // The angle runs from the target to the bunny, so it is the victim that turns to face its
        // killer.
        tp->ang = (int16_t)(getangle(sp->x - tp->x, sp->y - tp->y) & 2047);
    }
    return 0;
}

// Does the upkeep through NullBunny, cries out on about one call in five, and returns to running
// once WaitTics is spent.
int DoBunnyStandKill(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    NullBunny(spritenum);
    if (RandomRange(1000) > 800) SoundAt(SND_ATTACK, spritenum, 0);
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) NewStateGroup(spritenum, &sg_BunnyRun);
    return 0;
}

// Upkeep for pictures in which the bunny must not think: air step, floor, slide and sector damage,
// with no action, breeding or decision. The biting, dying, pain and heart animations lean on it.
int NullBunny(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    AirStep(spritenum, u, false);
    if (!(u->Flags & (U_JUMPING | U_FALLING))) KeepActorOnFloor(spritenum);
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

int DoBunnyPain(int16_t spritenum) { return DoActorPainWait(spritenum, NullBunny); }

int DoBunnyMoveJump(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    if (u->Flags & (U_JUMPING | U_FALLING)) {
        // The cosine is the sine table read a quarter turn (512) ahead. Table values are scaled by
        // 16384, hence the shift by 14: speed 180 at angle 256 gives about 127 on both axes. The
        // product is 64-bit so it cannot overflow.
        const int32_t c = sintable[(sp->ang + 512) & 2047], sn = sintable[sp->ang & 2047];
        move_actor(spritenum, (int32_t)(((int64_t)sp->xvel * c) >> 14), (int32_t)(((int64_t)sp->xvel * sn) >> 14), 0);
        if (User[spritenum] != u) return 1;
        if (u->Flags & U_JUMPING) DoActorJump(spritenum);
        else DoActorFall(spritenum);
    }
    DoActorZrange(spritenum);
    // Landing in this call leads straight to a decision, as does entering with neither flag set,
    // so the jump and fall tables need no exit of their own.
    if (!(u->Flags & (U_JUMPING | U_FALLING))) InitActorDecide(spritenum);
    return 0;
}

// Gives the blood spray the signature a state table entry needs.
int BunnySpew(int16_t spritenum)
{
    InitBloodSpray(spritenum, true, -1);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_bunny_code[] = {
    SAVE_CODE(SetupBunny), SAVE_CODE(DoBunnyMoveJump), SAVE_CODE(DoPickCloseBunny), SAVE_CODE(DoBunnyQuickJump),
    SAVE_CODE(NullBunny),  SAVE_CODE(DoBunnyPain),     SAVE_CODE(DoBunnyRipHeart),  SAVE_CODE(DoBunnyStandKill),
    SAVE_CODE(BunnyHatch), SAVE_CODE(BunnyHatch2),     SAVE_CODE(DoBunnyMove),      SAVE_CODE(BunnySpew),
    SAVE_CODE(DoBunnyEat), SAVE_CODE(DoBunnyScrew),    SAVE_CODE(DoBunnyGrowUp),
};

// Registers a state table with its group: PAIR(Run) covers s_BunnyRun and sg_BunnyRun. It relies
// on the two sharing the name's ending.
#define PAIR(name) SAVE_STATES_ENTRY(s_Bunny##name), SAVE_GROUP_ENTRY(sg_Bunny##name)

// A bunny's record points at these tables, so a new state table, group, decision table or
// attribute set belongs in this list too.
static const saveable_data saveable_bunny_data[] = {
    SAVE_DATA_ENTRY(BunnyBattle),
    SAVE_DATA_ENTRY(BunnyOffense),
    SAVE_DATA_ENTRY(BunnyBroadcast),
    SAVE_DATA_ENTRY(BunnySurprised),
    SAVE_DATA_ENTRY(BunnyEvasive),
    SAVE_DATA_ENTRY(BunnyLostTarget),
    SAVE_DATA_ENTRY(BunnyCloseRange),
    SAVE_DATA_ENTRY(BunnyWander),
    SAVE_DATA_ENTRY(WhiteBunnyPersonality),
    SAVE_DATA_ENTRY(BunnyPersonality),
    SAVE_DATA_ENTRY(WhiteBunnyAttrib),
    SAVE_DATA_ENTRY(BunnyAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Screw),
    PAIR(Swipe),
    PAIR(Heart),
    PAIR(Pain),
    PAIR(Jump),
    PAIR(Fall),
    PAIR(Die),
    PAIR(Dead),
    PAIR(DeathJump),
    PAIR(DeathFall),
    SAVE_DATA_ENTRY(BunnyActionSet),
    SAVE_DATA_ENTRY(BunnyWhiteActionSet),
};

// The counts come from the arrays themselves, so adding an entry needs no change here.
const saveable_module saveable_bunny = {
    saveable_bunny_code, sizeof(saveable_bunny_code) / sizeof(saveable_bunny_code[0]), saveable_bunny_data,
    sizeof(saveable_bunny_data) / sizeof(saveable_bunny_data[0])};
