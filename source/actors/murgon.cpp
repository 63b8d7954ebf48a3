// Murgon, the last boss: set-up, tables, thinking on the floor slope, footsteps and roars, and the melting death.
#include "murgon.h"

#include "build.h"
#include "engine.h"
#include "sectorgeom.h"
#include "fx_man.h"

#include "actor.h"
#include "ai.h"
#include "settings.h"
#include "coolie.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "launchers.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "stategroups.h"

// Drives a boss through state tables whose entries hold a picture, a duration, a function and the
// next entry. SetupMurgon gives the sprite its health, size, action set and personality. After
// that DoMurgonMove lets it think while it runs or stands, NullMurgon pins it to the floor in pain
// and between shots, and InitActorDecide entries lead back to the decision rows. Death starts in
// DoMurgonDeathMelt and ends in a debris entry that repeats. The lists at the end name the
// functions and tables for saving.
#define MURGON_KIND 5426

// ---------------------------------------------------------------------------------------------------------------
// State tables (the rotations' pictures step down from the front view)

#define QUICK    SF_QUICK_CALL
#define RUN_TICS 48
// Rotation rr lies four pictures below the one before it, so P(5426, 0) is 5426 and P(5426, 4) is
// 5410.
#define P(base, rr) ((int16_t)((base)-4 * (rr)))

// Four pictures of 48 tics make one stride of 192 tics. The two stomp entries carry the QUICK flag
// in place of a duration and show the same picture as the entry after them, so each footstep
// sounds as its foot comes down and the stride keeps its length.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(5426, rr), RUN_TICS, DoMurgonMove, &s_MurgonRun[rr][1]},                                                    \
            {P(5427, rr), QUICK, DoMurgonStomp, &s_MurgonRun[rr][2]},                                                  \
            {P(5427, rr), RUN_TICS, DoMurgonMove, &s_MurgonRun[rr][3]},                                                \
            {P(5428, rr), RUN_TICS, DoMurgonMove, &s_MurgonRun[rr][4]},                                                \
            {P(5429, rr), QUICK, DoMurgonStomp, &s_MurgonRun[rr][5]},                                                  \
        {                                                                                                              \
            P(5429, rr), RUN_TICS, DoMurgonMove, &s_MurgonRun[rr][0]                                                   \
        }                                                                                                              \
    }
const StateRec s_MurgonRun[5][6] = ROWS5(RUN_ROW);

// The single entry points at itself and still calls DoMurgonMove, so a standing boss goes on
// thinking and can leave this state by its own decision.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(5426, rr), 48, DoMurgonMove, &s_MurgonStand[rr][0]                                                       \
        }                                                                                                              \
    }
// The header does not declare this table, and a const at namespace scope is local to its file in
// C++. The extern line gives it external linkage, like the tables that the header does declare.
extern const StateRec s_MurgonStand[5][1];
const StateRec s_MurgonStand[5][1] = ROWS5(STAND_ROW);

// Pain pictures lie one apart per rotation, not four, so P does not fit here: rotation 3 shows
// 5521. After 30 tics the second entry asks for a decision, and if that changes nothing the flinch
// starts again.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {(int16_t)(5524 - (rr)), 30, NullMurgon, &s_MurgonPain[rr][1]},                                                \
        {                                                                                                              \
            (int16_t)(5524 - (rr)), QUICK, InitActorDecide, &s_MurgonPain[rr][0]                                       \
        }                                                                                                              \
    }
extern const StateRec s_MurgonPain[5][2];
const StateRec s_MurgonPain[5][2] = ROWS5(PAIN_ROW);

// Three rail shots, each after raising the gun.
#define RAIL_SHOT(rr, k)                                                                                               \
    {P(5466, rr), 12, NullMurgon, &s_MurgonRail[rr][4 * (k) + 1]},                                                     \
        {P(5467, rr), 12, NullMurgon, &s_MurgonRail[rr][4 * (k) + 2]},                                                 \
        {P(5468, rr), 12, NullMurgon, &s_MurgonRail[rr][4 * (k) + 3]},                                                 \
    {                                                                                                                  \
        P(5469, rr), QUICK, InitMurgonRail, &s_MurgonRail[rr][4 * (k) + 4]                                             \
    }
// Each shot fills four entries and its last one points at the first of the next shot: shot 1 holds
// entries 4 to 7 and leads to 8, shot 2 ends by leading to 12. Entry 12 holds the firing picture
// for 12 tics and entry 13 decides, falling back to entry 0 for another three shots.
#define RAIL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        RAIL_SHOT(rr, 0), RAIL_SHOT(rr, 1), RAIL_SHOT(rr, 2), {P(5469, rr), 12, NullMurgon, &s_MurgonRail[rr][13]},    \
        {                                                                                                              \
            P(5469, rr), QUICK, InitActorDecide, &s_MurgonRail[rr][0]                                                  \
        }                                                                                                              \
    }
extern const StateRec s_MurgonRail[5][14];
const StateRec s_MurgonRail[5][14] = ROWS5(RAIL_ROW);

// The rocket leaves after 12 + 12 + 48 tics of raising the launcher, and 48 more pass before the
// decision in entry 5. Entry 6 holds for 120 tics and returns to entry 5, so an undecided boss
// asks again after that pause but does not fire again.
#define ROCKET_ROW(rr)                                                                                                 \
    {                                                                                                                  \
        {P(5446, rr), 12, NullMurgon, &s_MurgonRocket[rr][1]}, {P(5447, rr), 12, NullMurgon, &s_MurgonRocket[rr][2]},  \
            {P(5448, rr), 48, NullMurgon, &s_MurgonRocket[rr][3]},                                                     \
            {P(5448, rr), QUICK, InitMurgonRocket, &s_MurgonRocket[rr][4]},                                            \
            {P(5448, rr), 48, NullMurgon, &s_MurgonRocket[rr][5]},                                                     \
            {P(5449, rr), QUICK, InitActorDecide, &s_MurgonRocket[rr][6]},                                             \
        {                                                                                                              \
            P(5449, rr), 120, NullMurgon, &s_MurgonRocket[rr][5]                                                       \
        }                                                                                                              \
    }
extern const StateRec s_MurgonRocket[5][7];
const StateRec s_MurgonRocket[5][7] = ROWS5(ROCKET_ROW);

// Eight bursts; the decision at the end calls itself until it moves the boss on.
#define UZI_SHOT(rr, k)                                                                                                \
    {P(5506, rr), 8, NullMurgon, &s_MurgonUzi[rr][2 * (k) + 1]},                                                       \
    {                                                                                                                  \
        P(5506, rr), QUICK, InitEnemyUzi, &s_MurgonUzi[rr][2 * (k) + 2]                                                \
    }
// Burst k fills entries 2k and 2k + 1, so burst 7 holds 14 and 15 and leads to entry 16, which
// decides. A change in the number of bursts must also change the 16 here and the 17 in both array
// declarations.
#define UZI_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        UZI_SHOT(rr, 0), UZI_SHOT(rr, 1), UZI_SHOT(rr, 2), UZI_SHOT(rr, 3), UZI_SHOT(rr, 4), UZI_SHOT(rr, 5),          \
            UZI_SHOT(rr, 6), UZI_SHOT(rr, 7),                                                                          \
        {                                                                                                              \
            P(5506, rr), QUICK, InitActorDecide, &s_MurgonUzi[rr][16]                                                  \
        }                                                                                                              \
    }
const StateRec s_MurgonUzi[5][17] = ROWS5(UZI_ROW);

// The first picture stays for 450 tics and is the one entry that calls DoMurgonDeathMelt, so
// blasts and music belong to that stretch alone. The following seven pictures take 270 tics more,
// and the last entry then repeats with DoActorDebris.
const StateRec s_MurgonDie[9] = {
    {5510, 450, DoMurgonDeathMelt, &s_MurgonDie[1]}, {5511, 30, NullMurgon, &s_MurgonDie[2]},
    {5512, 30, NullMurgon, &s_MurgonDie[3]},         {5513, 30, NullMurgon, &s_MurgonDie[4]},
    {5514, 30, NullMurgon, &s_MurgonDie[5]},         {5515, 30, NullMurgon, &s_MurgonDie[6]},
    {5516, 30, NullMurgon, &s_MurgonDie[7]},         {5517, 90, NullMurgon, &s_MurgonDie[8]},
    {5518, 30, DoActorDebris, &s_MurgonDie[8]},
};
const StateRec s_MurgonDead[1] = {{5518, 30, DoActorDebris, &s_MurgonDead[0]}};

const StateGroup sg_MurgonRun = GROUP5(s_MurgonRun);
const StateGroup sg_MurgonStand = GROUP5(s_MurgonStand);
const StateGroup sg_MurgonPain = GROUP5(s_MurgonPain);
const StateGroup sg_MurgonRail = GROUP5(s_MurgonRail);
const StateGroup sg_MurgonRocket = GROUP5(s_MurgonRocket);
const StateGroup sg_MurgonUzi = GROUP5(s_MurgonUzi);
// The dying and dead tables have a single row, hence GROUP1: the same pictures serve whatever side
// the body is seen from.
const StateGroup sg_MurgonDie = GROUP1(s_MurgonDie);
const StateGroup sg_MurgonDead = GROUP1(s_MurgonDead);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

// Neither jumps, swims nor climbs; a body thrown by a blast plays its dying frames.
const ActionSetRec MurgonActionSet = {
    &sg_MurgonStand,
    &sg_MurgonRun,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &sg_MurgonPain,
    &sg_MurgonDie,
    nullptr,
    &sg_MurgonDead,
    &sg_MurgonDie,
    &sg_MurgonDie,
    {&sg_MurgonUzi, &sg_MurgonRail},
    {950, 1024},
    {&sg_MurgonUzi, &sg_MurgonRocket, &sg_MurgonRail, nullptr, nullptr, nullptr},
    {400, 950, 1024, 0, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec MurgonAttrib = {{100, 100, 100, 100}, {3, 0, 0, 0}, 3, {590, 590, 592, 591, 592, 0, 0, 0, 0, 0, 0}};

// The numbers are running limits that end at 1024, so an action's share is the gap from the entry
// before it: 100 to run away, 590 to close in, 2 for a noise and 332 to attack. A new entry must
// keep the numbers rising and the last one at 1024.
static const DecisionRec MurgonBattle[] = {
    {100, InitActorRunAway}, {690, InitActorMoveCloser}, {692, InitActorAlertNoise}, {1024, InitActorAttack}};
static const DecisionRec MurgonOffense[] = {
    {100, InitActorRunAway}, {690, InitActorMoveCloser}, {692, InitActorAlertNoise}, {1024, InitActorAttack}};
// Noises take 2 + 2 parts of 1024 and the other 1020 go to a plain decision, so the boss is seldom
// heard from this row.
static const DecisionRec MurgonBroadcast[] = {
    {2, InitActorAlertNoise}, {4, InitActorAmbientNoise}, {1024, InitActorDecide}};
// Shares are 700 to close in, 3 for a noise and 321 to decide afresh. There is no direct attack in
// this row.
static const DecisionRec MurgonSurprised[] = {
    {700, InitActorMoveCloser}, {703, InitActorAlertNoise}, {1024, InitActorDecide}};
static const DecisionRec MurgonEvasive[] = {{1024, InitActorWanderAround}};
// The search for a player takes 900 parts of 1024, and the remaining 124 let the boss wander.
static const DecisionRec MurgonLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
// One entry takes the whole range, so at close range the boss attacks without a draw between
// actions.
static const DecisionRec MurgonCloseRange[] = {{1024, InitActorAttack}};

// The close-range row fills the last two slots, so a change to it alters both of them.
const PersonalityRec MurgonPersonality = {MurgonBattle,  MurgonOffense,    MurgonBroadcast,  MurgonSurprised,
                                          MurgonEvasive, MurgonLostTarget, MurgonCloseRange, MurgonCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up

int SetupMurgon(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // Skill 0 gives 2000 and skill 1 gives 4000, while any other value, not just 2 and 3, gives
    // 6000.
    const int16_t health = Skill == 0 ? 2000 : Skill == 1 ? 4000 : 6000;
    // The last argument is null because nothing below depends on whether the sprite already had a
    // record; SetupRipper passes a flag there and uses it.
    EnemyStart(spritenum, MURGON_KIND, s_MurgonRun[0], health, &MurgonAttrib, 1, s_MurgonDie, &sg_MurgonRun, nullptr);
    EnemyDefaults(spritenum, &MurgonActionSet, &MurgonPersonality);
    // Set after EnemyStart and EnemyDefaults, so these sizes have the last word over anything
    // those calls put in the sprite.
    sp->clipdist = 128;
    sp->xrepeat = 97;
    sp->yrepeat = 79;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Animators

// Stands on the sloped floor of its own sector, with no sprite above or below.
static void OnSlope(int16_t spritenum, UserRec *u)
{
    spriterec *sp = &sprite[spritenum];
    // A sprite outside every sector has no floor to stand on, and its number would index past the
    // sector array. It is left where it is, with its old heights.
    if (sp->sectnum < 0 || sp->sectnum >= numsectors) return;
    // The heights are taken at the sprite's own x and y, because on a slope the sector's single
    // floor height is right only at its hinge. HiZ receives the ceiling and LoZ the floor.
    getzsofslope(sp->sectnum, sp->x, sp->y, &u->HiZ, &u->LoZ);
    u->HiSector = u->LoSector = &sector[sp->sectnum];
    u->HiSprite = u->LoSprite = nullptr;
    // Must follow the slope call, since it puts the feet on the LoZ just worked out.
    sp->z = u->LoZ;
}

// Serves the waiting entries of pain, attacks and death. The boss does not think here, but it is
// set on the slope again and can still be hurt by the sector it stands in.
int NullMurgon(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    OnSlope(spritenum, u);
    DoActorSectorDamage(spritenum);
    return 0;
}

// The roar is a voice only: it is shared by every Murgon and never steers the game.
static int32_t roarhandle = -1;

// Called from the run and stand entries. It returns 1 when the boss was removed during its action
// and 0 otherwise, also when there was no live record to begin with.
int DoMurgonMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The test for a playing roar comes first, so no number is drawn while one is heard. Otherwise
    // a draw above 975 out of 1000 starts one, about one call in forty. The draw is
    // StdRandomRange, not the RandomRange used for the blasts in DoMurgonDeathMelt.
    if (!FX_SoundActive(roarhandle) && StdRandomRange(1000) > 975)
        roarhandle = PlaySound(584, &sp->x, &sp->y, &sp->z, 0);
    // A track takes precedence: while one is being followed, the chosen action does not run.
    if (u->Track >= 0) ActorFollowTrack(spritenum, 6);
    else if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
    // The action can free the record that u points to, so the table is compared with the old
    // pointer before anything else touches the actor.
    if (User[spritenum] != u) return 1;  // the action removed it
    KeepActorOnFloor(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

int DoMurgonStomp(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    PlaySound(615, &sp->x, &sp->y, &sp->z, SND3D_FOLLOW);
    // Takes no sound handle, only the sprite, so it has to come straight after the PlaySound call
    // it belongs to.
    Set3DSoundOwner(spritenum);
    return 0;
}

int DoMurgonDeathMelt(int16_t spritenum)
{
    static bool musicback;  // the level's music came back once after Murgon's death in this run
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // A draw above 800 out of 1000 makes a blast, so roughly one call in five does.
    if (RandomRange(1000) > 800) SpawnGrenadeExp(spritenum);
    // The body may have died in mid-move or in the air; clearing these flags leaves it melting on
    // the spot.
    u->Flags &= ~(U_MOVED | U_JUMPING | U_FALLING);
    u->ID = MURGON_KIND;
    // The flag is set before the song starts and is not cleared here, so later calls, and a second
    // boss's death, leave the music alone. With music switched off it stays unset.
    if (gs.MusicOn && !musicback) {
        musicback = true;
        // A level number outside 0 to 29 would index the song table wrongly, so it falls back to
        // entry 0.
        PlaySong(nullptr, RedBookSong[Level >= 0 && Level < 30 ? Level : 0], 1, 1);
    }
    OnSlope(spritenum, u);
    // Written on each call, which does no harm because the value is always the same.
    BossSpriteNum[2] = -2;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_murgon_code[] = {
    SAVE_CODE(SetupMurgon),   SAVE_CODE(NullMurgon),        SAVE_CODE(DoMurgonMove),
    SAVE_CODE(DoMurgonStomp), SAVE_CODE(DoMurgonDeathMelt),
};

// Joins one name to both prefixes: PAIR(Run) lists s_MurgonRun and then sg_MurgonRun. It works
// only while a table and its group share their ending.
#define PAIR(name) SAVE_STATES_ENTRY(s_Murgon##name), SAVE_GROUP_ENTRY(sg_Murgon##name)

// Holds the decision rows, tables and groups defined above, the static ones included. A new one
// that an actor's record can point to belongs here as well.
static const saveable_data saveable_murgon_data[] = {
    SAVE_DATA_ENTRY(MurgonBattle),
    SAVE_DATA_ENTRY(MurgonOffense),
    SAVE_DATA_ENTRY(MurgonBroadcast),
    SAVE_DATA_ENTRY(MurgonSurprised),
    SAVE_DATA_ENTRY(MurgonEvasive),
    SAVE_DATA_ENTRY(MurgonLostTarget),
    SAVE_DATA_ENTRY(MurgonCloseRange),
    SAVE_DATA_ENTRY(MurgonPersonality),
    SAVE_DATA_ENTRY(MurgonAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Pain),
    PAIR(Rail),
    PAIR(Rocket),
    PAIR(Uzi),
    PAIR(Die),
    PAIR(Dead),
    SAVE_DATA_ENTRY(MurgonActionSet),
};

// Both counts come from the array sizes, so adding an entry above needs no change here.
const saveable_module saveable_murgon = {
    saveable_murgon_code, sizeof(saveable_murgon_code) / sizeof(saveable_murgon_code[0]), saveable_murgon_data,
    sizeof(saveable_murgon_data) / sizeof(saveable_murgon_data[0])};
