// The serpent boss and its lesser kin: set-up, tables, thinking, the skull ring and the death that brings the level's
// music back.
#include "serp.h"

#include "build.h"
#include "engine.h"

#include "actor.h"
#include "ai.h"
#include "settings.h"
#include "coolie.h"
#include "gamebase.h"
#include "launchers.h"
#include "melee.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "stategroups.h"

// Drives a large enemy sprite through linked state tables, where each entry gives a tile, a
// duration, an animator and the next entry. SetupSerp puts the sprite on its run table and
// attaches the action set and decision tables; after that the animators named in the entries do
// the work. DoSerpMove follows a track or runs the current action, then checks whether a ring of
// skulls is due. NullSerp keeps the body on the floor during attacks, and DoDeathSpecial runs near
// the end of the dying frames. Counter and Counter2 on the user record carry the ring's progress
// from call to call.
#define SERP_KIND  1300
// The palette alone tells the two serpents apart: SetupSerp reads it once for size and health,
// while DoSerpMove reads it on each call to decide about the skulls. Changing the palette of a
// living serpent would change how it fights but not its size.
#define LESSER_PAL 16

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK    SF_QUICK_CALL
#define RUN_TICS 24
// Tile for row rr of a table: the tile of row 0 plus a fixed step per row. P(1300, 3, 2) is 1306,
// the first run tile of the third row.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// Three tiles make four steps, the middle one shown again on the way back: row 0 plays 1300, 1301,
// 1302, 1301 and starts over after 4 * 24 = 96 tics.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(1300, 3, rr), RUN_TICS, DoSerpMove, &s_SerpRun[rr][1]},                                                     \
            {P(1301, 3, rr), RUN_TICS, DoSerpMove, &s_SerpRun[rr][2]},                                                 \
            {P(1302, 3, rr), RUN_TICS, DoSerpMove, &s_SerpRun[rr][3]},                                                 \
        {                                                                                                              \
            P(1301, 3, rr), RUN_TICS, DoSerpMove, &s_SerpRun[rr][0]                                                    \
        }                                                                                                              \
    }
const StateRec s_SerpRun[5][4] = ROWS5(RUN_ROW);

// One entry that points at itself, using the first run tile of the row. It still calls DoSerpMove,
// so a standing serpent goes on running its action and can leave this state.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(1300, 3, rr), 12, DoSerpMove, &s_SerpStand[rr][0]                                                        \
        }                                                                                                              \
    }
// A const table at namespace scope is private to its source file unless an extern declaration
// comes first. Tables that serp.h doesn't declare get that declaration here.
extern const StateRec s_SerpStand[5][1];
const StateRec s_SerpStand[5][1] = ROWS5(STAND_ROW);

// The tail sweeps back, then the blade strikes.
#define SLASH_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {P(974, 5, rr), 9, NullSerp, &s_SerpSlash[rr][1]}, {P(973, 5, rr), 9, NullSerp, &s_SerpSlash[rr][2]},          \
            {P(972, 5, rr), 18, NullSerp, &s_SerpSlash[rr][3]}, {P(973, 5, rr), 9, NullSerp, &s_SerpSlash[rr][4]},     \
            {P(974, 5, rr), 9, NullSerp, &s_SerpSlash[rr][5]},                                                         \
            {P(975, 5, rr), QUICK, InitSerpSlash, &s_SerpSlash[rr][6]},                                                \
            {P(975, 5, rr), 9, NullSerp, &s_SerpSlash[rr][7]}, {P(976, 5, rr), 9, NullSerp, &s_SerpSlash[rr][8]},      \
            {P(976, 5, rr), QUICK, InitActorDecide, &s_SerpSlash[rr][9]},                                              \
        {                                                                                                              \
            P(976, 5, rr), 9, DoSerpMove, &s_SerpSlash[rr][9]                                                          \
        }                                                                                                              \
    }
// The wind-up takes 9 + 9 + 18 + 9 + 9 = 54 tics before InitSerpSlash strikes, and 18 more pass
// before InitActorDecide picks what comes next. The last entry loops on DoSerpMove, so the serpent
// keeps acting if the decision leaves it in this table.
extern const StateRec s_SerpSlash[5][10];
const StateRec s_SerpSlash[5][10] = ROWS5(SLASH_ROW);

// Shared by both single casts: t is the table being filled, which the links must point back into,
// and cast is the call made after 36 + 18 + 36 = 90 tics. Another 36 tics follow before the next
// decision.
#define SPELL_ROW(t, cast, rr)                                                                                         \
    {                                                                                                                  \
        {P(999, 4, rr), 36, NullSerp, &t[rr][1]}, {P(998, 4, rr), 18, NullSerp, &t[rr][2]},                            \
            {P(997, 4, rr), 36, NullSerp, &t[rr][3]}, {P(997, 4, rr), QUICK, cast, &t[rr][4]},                         \
            {P(997, 4, rr), 18, NullSerp, &t[rr][5]}, {P(998, 4, rr), 18, NullSerp, &t[rr][6]},                        \
            {P(998, 4, rr), QUICK, InitActorDecide, &t[rr][7]},                                                        \
        {                                                                                                              \
            P(998, 4, rr), 18, DoSerpMove, &t[rr][7]                                                                   \
        }                                                                                                              \
    }
// ROWS5 is given a macro that takes only the row number, so these two wrappers fix the table and
// the cast beforehand.
#define PLAIN_SPELL_ROW(rr) SPELL_ROW(s_SerpSpell, InitSerpSpell, rr)
#define SKULL_SPELL_ROW(rr) SPELL_ROW(s_SerpSkullSpell, InitSerpRing, rr)
extern const StateRec s_SerpSpell[5][8], s_SerpSkullSpell[5][8];
const StateRec s_SerpSpell[5][8] = ROWS5(PLAIN_SPELL_ROW);
const StateRec s_SerpSkullSpell[5][8] = ROWS5(SKULL_SPELL_ROW);

// Two casts held longer, one after the other.
#define RAPID_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {P(999, 4, rr), 36, NullSerp, &s_SerpRapidSpell[rr][1]},                                                       \
            {P(998, 4, rr), 18, NullSerp, &s_SerpRapidSpell[rr][2]},                                                   \
            {P(997, 4, rr), 36, NullSerp, &s_SerpRapidSpell[rr][3]},                                                   \
            {P(997, 4, rr), QUICK, InitSerpSpell, &s_SerpRapidSpell[rr][4]},                                           \
            {P(997, 4, rr), 36, NullSerp, &s_SerpRapidSpell[rr][5]},                                                   \
            {P(997, 4, rr), QUICK, InitSerpSpell, &s_SerpRapidSpell[rr][6]},                                           \
            {P(997, 4, rr), 18, NullSerp, &s_SerpRapidSpell[rr][7]},                                                   \
            {P(998, 4, rr), 18, NullSerp, &s_SerpRapidSpell[rr][8]},                                                   \
            {P(998, 4, rr), QUICK, InitActorDecide, &s_SerpRapidSpell[rr][9]},                                         \
        {                                                                                                              \
            P(998, 4, rr), 18, DoSerpMove, &s_SerpRapidSpell[rr][9]                                                    \
        }                                                                                                              \
    }
// The first cast comes after 90 tics and the second 36 tics later, with the casting tile held in
// between. InitActorDecide is called only after both, so the pair is played as one attack.
extern const StateRec s_SerpRapidSpell[5][10];
const StateRec s_SerpRapidSpell[5][10] = ROWS5(RAPID_ROW);

// Nine tiles of 20 tics each, 180 in all, lead to DoDeathSpecial. The entry after it points at
// itself and not back at the call, so the special effects happen once per death while the corpse
// rests on tile 969.
const StateRec s_SerpDie[11] = {
    {960, 20, NullSerp, &s_SerpDie[1]},       {961, 20, NullSerp, &s_SerpDie[2]},
    {962, 20, NullSerp, &s_SerpDie[3]},       {963, 20, NullSerp, &s_SerpDie[4]},
    {964, 20, NullSerp, &s_SerpDie[5]},       {965, 20, NullSerp, &s_SerpDie[6]},
    {966, 20, NullSerp, &s_SerpDie[7]},       {967, 20, NullSerp, &s_SerpDie[8]},
    {968, 20, NullSerp, &s_SerpDie[9]},       {968, QUICK, DoDeathSpecial, &s_SerpDie[10]},
    {969, 20, DoActorDebris, &s_SerpDie[10]},
};
// The same resting corpse as the end of s_SerpDie, but reached without passing DoDeathSpecial.
const StateRec s_SerpDead[1] = {{969, 20, DoActorDebris, &s_SerpDead[0]}};

const StateGroup sg_SerpRun = GROUP5(s_SerpRun);
const StateGroup sg_SerpStand = GROUP5(s_SerpStand);
const StateGroup sg_SerpSlash = GROUP5(s_SerpSlash);
const StateGroup sg_SerpSkullSpell = GROUP5(s_SerpSkullSpell);
const StateGroup sg_SerpSpell = GROUP5(s_SerpSpell);
const StateGroup sg_SerpRapidSpell = GROUP5(s_SerpRapidSpell);
const StateGroup sg_SerpDie = GROUP1(s_SerpDie);
const StateGroup sg_SerpDead = GROUP1(s_SerpDead);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

// It neither jumps, swims nor climbs and shows no pain; a body thrown by a blast plays its dying frames.
const ActionSetRec SerpActionSet = {
    &sg_SerpStand,
    &sg_SerpRun,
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
    &sg_SerpDie,
    nullptr,
    &sg_SerpDead,
    &sg_SerpDie,
    &sg_SerpDie,
    {&sg_SerpSlash, nullptr},
    {1024, 0},
    {&sg_SerpSlash, &sg_SerpSpell, &sg_SerpRapidSpell, &sg_SerpRapidSpell, nullptr, nullptr},
    {256, 724, 900, 1024, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec SerpAttrib = {
    {200, 220, 240, 270}, {3, 0, -2, -3}, 3, {123, 124, 128, 125, 126, 129, 130, 131, 127, 0, 0}};

// The limits rise to 1024, so an action's share is its limit less the one before it: here 670 for
// closing in, 30 for noise, 10 for running away and 314 for attacking. Keep the limits ascending
// and the last at 1024 when changing a share.
static const DecisionRec SerpBattle[] = {
    {670, InitActorMoveCloser}, {700, InitActorAmbientNoise}, {710, InitActorRunAway}, {1024, InitActorAttack}};
static const DecisionRec SerpOffense[] = {
    {775, InitActorMoveCloser}, {800, InitActorAmbientNoise}, {1024, InitActorAttack}};
static const DecisionRec SerpBroadcast[] = {{10, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec SerpSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// Only 10 parts in 1024 evade; the remaining 1014 carry no action at all.
static const DecisionRec SerpEvasive[] = {{10, InitActorEvade}, {1024, nullptr}};
static const DecisionRec SerpLostTarget[] = {
    {900, InitActorFindPlayer}, {921, InitActorAmbientNoise}, {1024, InitActorWanderAround}};
static const DecisionRec SerpCloseRange[] = {{700, InitActorAttack}, {1024, InitActorReposition}};

// The close range table fills the last two slots, so a change to it affects both.
const PersonalityRec SerpPersonality = {SerpBattle,  SerpOffense,    SerpBroadcast,  SerpSurprised,
                                        SerpEvasive, SerpLostTarget, SerpCloseRange, SerpCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up

int SetupSerp(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // Starting health depends on the skill: 1100 at 0, 2200 at 1 and 3800 above that. This call
    // also yields the user record, so whatever is written through u has to come after it.
    UserRec *u = EnemyStart(spritenum, SERP_KIND, s_SerpRun[0],
                            Skill == 0   ? 1100
                            : Skill == 1 ? 2200
                                         : 3800,
                            &SerpAttrib, 1, s_SerpDie, &sg_SerpRun, nullptr);
    EnemyDefaults(spritenum, &SerpActionSet, &SerpPersonality);

    sp->clipdist = 128;
    if (sp->pal == LESSER_PAL) {
        // The lesser serpent: weaker than its full measure says, and small.
        u->Health = 1000;
        // Equal repeats keep the tile's proportions, while the large serpent's 128 by 100 draws it
        // wider than tall in scale.
        sp->xrepeat = sp->yrepeat = 74;
    } else {
        sp->xrepeat = 128;
        sp->yrepeat = 100;
    }
    u->Flags |= U_NO_PLASMA_PAIN | U_MIRROR_ALT;
    u->ZClip = 0x5000;
    u->StepHeight = 0x2800;
    u->FloorDist = 0x2800;
    u->LoZ = sp->z;
    // Comes after the repeats and ZClip, since it is worked out from the sprite's height and
    // ZClip. The difference must fit 16 bits: a height of 50000 gives 50000 - 20480 = 29520, which
    // still does.
    u->CeilingDist = (int16_t)(SpriteHeight(sp) - u->ZClip);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Animators

int NullSerp(int16_t spritenum)
{
    // Used for the wind-up and follow-through of attacks: it lets a slide finish its course and
    // keeps the feet on the floor, but doesn't run the action function, so the serpent doesn't
    // walk while it strikes or casts.
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    KeepActorOnFloor(spritenum);
    return 0;
}

// A track takes precedence over the action function; one or the other runs, not both. The ring
// check comes after them, so a ring that is due replaces whatever state the action has just
// chosen.
int DoSerpMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    if (u->Track >= 0) ActorFollowTrack(spritenum, 6);
    else if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
    // The pointer is compared before u is used again, because the record it points to may be gone.
    // The 1 returned here sets this case apart from the 0 of the other exits.
    if (User[spritenum] != u) return 1;  // the action removed it

    // The ring of skulls: first when it is wounded, then whenever the ring has been used up.
    if (sprite[spritenum].pal != LESSER_PAL) {
        // Counter2 is 0 until the first wound, which starts the skull spell and sets it to 1. With
        // a MaxHealth of 3800, dropping to 3790 is enough.
        if (u->Counter2 == 0 && u->Health != u->MaxHealth) {
            NewStateGroup(spritenum, &sg_SerpSkullSpell);
            u->Counter2 = 1;
        }
        // The spell's wind-up entries use NullSerp, so this test isn't reached while the cast is
        // being prepared and can't keep restarting it before InitSerpRing has been called.
        if (u->Counter2 == 1 && u->Counter < 1) NewStateGroup(spritenum, &sg_SerpSkullSpell);
    }
    KeepActorOnFloor(spritenum);
    return 0;
}

// Reached from s_SerpDie, which both kinds of serpent share; the palette isn't looked at. The
// sprite's lotag is the match that is triggered.
int DoDeathSpecial(int16_t spritenum)
{
    // Set only when a song is really started: a death with the music off leaves it false, and a
    // later one can still bring the music back.
    static bool musicback;  // the level's music came back once after a serpent's death in this run
    DoMatchEverything(nullptr, sprite[spritenum].lotag, 1);
    if (gs.MusicOn && !musicback) {
        musicback = true;
        // Levels outside 0 to 29 fall back to the first song: level 29 uses entry 29, while level
        // 30 uses entry 0.
        PlaySong(nullptr, RedBookSong[Level >= 0 && Level < 30 ? Level : 0], 1, 1);
    }
    BossSpriteNum[0] = -2;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_serp_code[] = {
    SAVE_CODE(SetupSerp),
    SAVE_CODE(NullSerp),
    SAVE_CODE(DoSerpMove),
    SAVE_CODE(DoDeathSpecial),
};

// PAIR(Run) expands to the entries for s_SerpRun and sg_SerpRun, so a table and its group are
// listed together.
#define PAIR(name) SAVE_STATES_ENTRY(s_Serp##name), SAVE_GROUP_ENTRY(sg_Serp##name)

static const saveable_data saveable_serp_data[] = {
    SAVE_DATA_ENTRY(SerpBattle),
    SAVE_DATA_ENTRY(SerpOffense),
    SAVE_DATA_ENTRY(SerpBroadcast),
    SAVE_DATA_ENTRY(SerpSurprised),
    SAVE_DATA_ENTRY(SerpEvasive),
    SAVE_DATA_ENTRY(SerpLostTarget),
    SAVE_DATA_ENTRY(SerpCloseRange),
    SAVE_DATA_ENTRY(SerpPersonality),
    SAVE_DATA_ENTRY(SerpAttrib),
    PAIR(Run),
    PAIR(Slash),
    PAIR(SkullSpell),
    PAIR(Spell),
    PAIR(RapidSpell),
    PAIR(Stand),
    SAVE_STATES_ENTRY(s_SerpDie),
    SAVE_STATES_ENTRY(s_SerpDead),
    SAVE_GROUP_ENTRY(sg_SerpDie),
    SAVE_GROUP_ENTRY(sg_SerpDead),
    SAVE_DATA_ENTRY(SerpActionSet),
};

// The counts come from the arrays themselves, so an entry added to either list is included without
// changing a number here.
const saveable_module saveable_serp = {saveable_serp_code, sizeof(saveable_serp_code) / sizeof(saveable_serp_code[0]),
                                       saveable_serp_data, sizeof(saveable_serp_data) / sizeof(saveable_serp_data[0])};
