// The sumo boss and the mini sumo: set-up, tables, thinking, the clap, stomp and fart, the melting death; and the
// boss health meter that the frame drawing shows for the three bosses.
#include "sumo.h"

#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "hitscan.h"
#include "mmulti.h"

#include "actor.h"
#include "ai.h"
#include "border.h"
#include "settings.h"
#include "coolie.h"
#include "decals.h"
#include "gamebase.h"
#include "jweapon.h"
#include "launchers.h"
#include "melee.h"
#include "player.h"
#include "quake.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "stategroups.h"

// Drives both sumos through constant state tables that hold a picture, a duration, a function and
// the next row. SetupSumo gives a sprite its health, size and action set; the decision tables then
// lead to an attack group, and a row in the middle of that group fires the effect. While rows
// pass, NullSumo or DoSumoMove keeps the body on the floor and applies sector damage. The dying
// table reaches DoSumoDeathMelt, which clears the record's ID and marks boss slot 1.
// BossHealthMeter works from the drawing side: it finds bosses by ID, notes when the local player
// first sees one, and draws its bar.
#define SUMO_KIND 1210
// The palette is the one thing that tells the two sumos apart, so it must be on the sprite before
// SetupSumo runs. HoldsBoss and the meter's search compare with a literal 16, which has to change
// along with this.
#define MINI_PAL  16

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK    SF_QUICK_CALL
// Four run frames of 24 make a cycle of 96 tics.
#define RUN_TICS 24
// Picture of view rr, where step is the number of pictures per view. P(1212, 4, 2) is 1212 + 8 =
// 1220, the third run frame of the third view.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// The last row points back to row 0 of the same view, so the run repeats until something else
// changes the state. Five views of four pictures take up 1210 to 1229, right before the stomp
// pictures.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(1210, 4, rr), RUN_TICS, DoSumoMove, &s_SumoRun[rr][1]},                                                     \
            {P(1211, 4, rr), RUN_TICS, DoSumoMove, &s_SumoRun[rr][2]},                                                 \
            {P(1212, 4, rr), RUN_TICS, DoSumoMove, &s_SumoRun[rr][3]},                                                 \
        {                                                                                                              \
            P(1213, 4, rr), RUN_TICS, DoSumoMove, &s_SumoRun[rr][0]                                                    \
        }                                                                                                              \
    }
const StateRec s_SumoRun[5][4] = ROWS5(RUN_ROW);

#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(1210, 4, rr), 24, DoSumoMove, &s_SumoStand[rr][0]                                                        \
        }                                                                                                              \
    }
// A const object at namespace scope has internal linkage in C++. Declaring it extern first lets
// other sources refer to the table; the same holds for the other extern lines below.
extern const StateRec s_SumoStand[5][1];
const StateRec s_SumoStand[5][1] = ROWS5(STAND_ROW);

// The pain picture is the same for every view. After 30 tics a new decision is taken; if that
// leaves the sumo in this table, the pain frame is held again.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {1265, 30, NullSumo, &s_SumoPain[rr][1]}, { 1265, QUICK, InitActorDecide, &s_SumoPain[rr][0] }                 \
    }
extern const StateRec s_SumoPain[5][2];
const StateRec s_SumoPain[5][2] = ROWS5(PAIN_ROW);

// The clap lands after 3 x 12 = 36 tics, then the last picture is held for 120. The decision row
// points back to the hold and not to row 0, so a decision that changes nothing waits again without
// a second clap.
#define CLAP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(1245, 4, rr), 12, NullSumo, &s_SumoClap[rr][1]}, {P(1246, 4, rr), 12, NullSumo, &s_SumoClap[rr][2]},        \
            {P(1247, 4, rr), 12, NullSumo, &s_SumoClap[rr][3]},                                                        \
            {P(1247, 4, rr), QUICK, InitSumoClap, &s_SumoClap[rr][4]},                                                 \
            {P(1248, 4, rr), 120, NullSumo, &s_SumoClap[rr][5]},                                                       \
        {                                                                                                              \
            P(1248, 4, rr), QUICK, InitActorDecide, &s_SumoClap[rr][4]                                                 \
        }                                                                                                              \
    }
extern const StateRec s_SumoClap[5][6];
const StateRec s_SumoClap[5][6] = ROWS5(CLAP_ROW);

// The wind-up is 30 + 90 + 30 = 150 tics before InitSumoStomp runs, and only 8 more pass before
// the decision. As with the clap, the way back leads to the short hold, past the row that makes
// the quake.
#define STOMP_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {P(1230, 3, rr), 30, NullSumo, &s_SumoStomp[rr][1]}, {P(1231, 3, rr), 90, NullSumo, &s_SumoStomp[rr][2]},      \
            {P(1232, 3, rr), 30, NullSumo, &s_SumoStomp[rr][3]},                                                       \
            {P(1232, 3, rr), QUICK, InitSumoStomp, &s_SumoStomp[rr][4]},                                               \
            {P(1232, 3, rr), 8, NullSumo, &s_SumoStomp[rr][5]},                                                        \
        {                                                                                                              \
            P(1232, 3, rr), QUICK, InitActorDecide, &s_SumoStomp[rr][4]                                                \
        }                                                                                                              \
    }
extern const StateRec s_SumoStomp[5][6];
const StateRec s_SumoStomp[5][6] = ROWS5(STOMP_ROW);

// One picture set for every view; the decision after the long hold shows the first frame except from the front.
#define FART_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {1280, 12, NullSumo, &s_SumoFart[rr][1]}, {1280, QUICK, InitSumoFart, &s_SumoFart[rr][2]},                     \
            {1281, 12, NullSumo, &s_SumoFart[rr][3]}, {1282, 12, NullSumo, &s_SumoFart[rr][4]},                        \
            {1283, 120, NullSumo, &s_SumoFart[rr][5]},                                                                 \
        {                                                                                                              \
            (int16_t)((rr) == 0 ? 1283 : 1280), QUICK, InitActorDecide, &s_SumoFart[rr][0]                             \
        }                                                                                                              \
    }
extern const StateRec s_SumoFart[5][6];
// Unlike clap and stomp, the last row leads back to row 0, so staying in this table plays the
// whole attack again, InitSumoFart included. The effect comes early, after 12 tics, and 12 + 12 +
// 120 = 144 tics follow it.
const StateRec s_SumoFart[5][6] = ROWS5(FART_ROW);

// Rows 0 to 12 last 472 tics in all, the later ones swapping pictures 1276 and 1277, before
// DoSumoDeathMelt runs once in row 13. Row 15 leaves the floor blood, and row 16 points to itself,
// so the melt and the blood are not repeated while the remains lie there.
const StateRec s_SumoDie[17] = {
    {1270, 60, NullSumo, &s_SumoDie[1]},       {1271, 30, NullSumo, &s_SumoDie[2]},
    {1272, 30, NullSumo, &s_SumoDie[3]},       {1273, 30, NullSumo, &s_SumoDie[4]},
    {1274, 30, NullSumo, &s_SumoDie[5]},       {1275, 30, NullSumo, &s_SumoDie[6]},
    {1276, 30, NullSumo, &s_SumoDie[7]},       {1276, 90, NullSumo, &s_SumoDie[8]},
    {1277, 30, NullSumo, &s_SumoDie[9]},       {1276, 30, NullSumo, &s_SumoDie[10]},
    {1277, 30, NullSumo, &s_SumoDie[11]},      {1276, 22, NullSumo, &s_SumoDie[12]},
    {1277, 30, NullSumo, &s_SumoDie[13]},      {1276, QUICK, DoSumoDeathMelt, &s_SumoDie[14]},
    {1276, 15, NullSumo, &s_SumoDie[15]},      {1277, QUICK, QueueFloorBlood, &s_SumoDie[16]},
    {1277, 30, DoActorDebris, &s_SumoDie[16]},
};
const StateRec s_SumoDead[1] = {{1277, 30, DoActorDebris, &s_SumoDead[0]}};

const StateGroup sg_SumoRun = GROUP5(s_SumoRun);
const StateGroup sg_SumoStand = GROUP5(s_SumoStand);
const StateGroup sg_SumoPain = GROUP5(s_SumoPain);
const StateGroup sg_SumoFart = GROUP5(s_SumoFart);
const StateGroup sg_SumoClap = GROUP5(s_SumoClap);
const StateGroup sg_SumoStomp = GROUP5(s_SumoStomp);
// Dying and dead look the same from all sides, so all five views share one table.
const StateGroup sg_SumoDie = GROUP1(s_SumoDie);
const StateGroup sg_SumoDead = GROUP1(s_SumoDead);

// ---------------------------------------------------------------------------------------------------------------
// Action sets, attributes, decisions

// Neither jumps, swims nor climbs; a body thrown by a blast plays its dying frames.
#define SUMO_SET(c0, c1, cp0, cp1, a0, a1, a2, ap0, ap1, ap2)                                                          \
    {                                                                                                                  \
        &sg_SumoStand, &sg_SumoRun, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,   \
            &sg_SumoPain, &sg_SumoDie, nullptr, &sg_SumoDead, &sg_SumoDie, &sg_SumoDie, {c0, c1}, {cp0, cp1},          \
            {a0, a1, a2, nullptr, nullptr, nullptr}, {ap0, ap1, ap2, 0, 0, 0}, {nullptr, nullptr}, nullptr, nullptr    \
    }
// The numbers are rising limits up to 1024, so an attack's share is the gap to the limit before
// it. In the list of three, clap has 400, stomp 750 - 400 = 350 and fart 1024 - 750 = 274. In the
// list of two, stomp has 800 and fart 224.
const ActionSetRec SumoActionSet =
    SUMO_SET(&sg_SumoStomp, &sg_SumoFart, 800, 1024, &sg_SumoClap, &sg_SumoStomp, &sg_SumoFart, 400, 750, 1024);
// With the first limit already at 1024, the clap takes the whole range in both lists and the null
// entries behind it are not reached.
const ActionSetRec MiniSumoActionSet =
    SUMO_SET(&sg_SumoClap, nullptr, 1024, 0, &sg_SumoClap, nullptr, nullptr, 1024, 0, 0);

const AttribRec SumoAttrib = {{160, 180, 180, 180}, {3, 0, 0, 0}, 3, {322, 321, 320, 323, 320, 0, 0, 0, 0, 0, 0}};

// Limits rise here too: 690 parts of 1024 move closer, 2 make a noise and the other 332 attack.
// The last limit has to stay 1024 so that a roll below it always finds a row.
static const DecisionRec SumoBattle[] = {
    {690, InitActorMoveCloser}, {692, InitActorAlertNoise}, {1024, InitActorAttack}};
static const DecisionRec SumoOffense[] = {
    {690, InitActorMoveCloser}, {692, InitActorAlertNoise}, {1024, InitActorAttack}};
// Only 4 parts in 1024 make a noise; the rest goes straight to a new decision.
static const DecisionRec SumoBroadcast[] = {
    {2, InitActorAlertNoise}, {4, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec SumoSurprised[] = {
    {700, InitActorMoveCloser}, {703, InitActorAlertNoise}, {1024, InitActorDecide}};
static const DecisionRec SumoEvasive[] = {{1024, InitActorAttack}};
static const DecisionRec SumoLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec SumoCloseRange[] = {{1024, InitActorAttack}};

// The close range table fills the last two slots, so in both the sumo does nothing but attack.
const PersonalityRec SumoPersonality = {SumoBattle,  SumoOffense,    SumoBroadcast,  SumoSurprised,
                                        SumoEvasive, SumoLostTarget, SumoCloseRange, SumoCloseRange};

// ---------------------------------------------------------------------------------------------------------------
// Set-up

int SetupSumo(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // These three values must equal what BossFullHealth returns for 1210. If only one side
    // changes, a fresh boss starts with a short bar, or the bar stays full while it is already
    // being hurt.
    UserRec *u = EnemyStart(spritenum, SUMO_KIND, s_SumoRun[0],
                            Skill == 0   ? 2000
                            : Skill == 1 ? 4000
                                         : 6000,
                            &SumoAttrib, 1, s_SumoDie, &sg_SumoRun, nullptr);
    EnemyDefaults(spritenum, &SumoActionSet, &SumoPersonality);

    sp->clipdist = 128;
    // Comes after EnemyStart and EnemyDefaults because it replaces the health and the action set
    // that were passed to them for the big sumo. The mini sumo has 500 health on every skill.
    if (sp->pal == MINI_PAL) {
        sp->xrepeat = 43;
        sp->yrepeat = 29;
        u->ActorActionSet = &MiniSumoActionSet;
        u->WeaponNum = 1;
        u->Health = 500;
    } else {
        sp->xrepeat = 115;
        sp->yrepeat = 75;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Animators

int NullSumo(int16_t spritenum)
{
    // Without a live record there is nothing to move or hurt, so the state function ends quietly.
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // NullSumo never calls the actor's action, which is why a sumo does not walk during attack,
    // pain and dying frames. A climbing actor is left at its height, since putting it on the floor
    // would undo the climb.
    if (!(u->Flags & U_CLIMBING)) KeepActorOnFloor(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

int DoSumoMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // A track takes precedence: while one is set, the current action function is not called at
    // all.
    if (u->Track >= 0) ActorFollowTrack(spritenum, 6);
    else if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
    // The pointer is compared, not just tested for null, so a slot that has meanwhile received
    // another record is caught too. Past this point the sprite may be touched again; before it, u
    // may be stale.
    if (User[spritenum] != u) return 1;  // the action removed it
    KeepActorOnFloor(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Attacks

static void SumoSound(int32_t num, int16_t spritenum, uint32_t flags)
{
    spriterec *sp = &sprite[spritenum];
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
    // The owner is set after the sound has been started, and only for a sound that is to follow
    // the sprite.
    if (flags & SND3D_FOLLOW) Set3DSoundOwner(spritenum);
}

int InitSumoClap(int16_t spritenum)
{
    // The mini sumo mostly claps with its hands; otherwise (and always for the big one) a flying skull comes.
    if (sprite[spritenum].pal == MINI_PAL && RandomRange(1000) <= 800) InitMiniSumoClap(spritenum);
    else InitSumoSkull(spritenum);
    return 0;
}

// Runs from the quick row at the end of the wind-up, so sound, quake and damage fall on the same
// moment. The sound has no follow flag and gets no owner.
int InitSumoStomp(int16_t spritenum)
{
    SumoSound(581, spritenum, 0);
    SetSumoQuake(spritenum);
    InitSumoStompAttack(spritenum);
    return 0;
}

// The sound follows the sumo here. The gas bomb needs no change of ID as in DoSumoDeathMelt,
// because a living sumo still carries its own.
int InitSumoFart(int16_t spritenum)
{
    SumoSound(394, spritenum, SND3D_FOLLOW);
    InitChemBomb(spritenum);
    SetSumoFartQuake(spritenum);
    InitSumoNapalm(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Death

int DoSumoDeathMelt(int16_t spritenum)
{
    // Being static, it outlives the level: after the first melt that restarts the music, later
    // ones leave the music alone until the program is started again.
    static bool musicback;  // the level's music came back once after a sumo's death in this run
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    SumoSound(394, spritenum, SND3D_FOLLOW);
    // The gas bomb is the sumo's own: it leaves as the sumo's, and the dying body is no sumo afterwards.
    u->ID = SUMO_KIND;
    InitChemBomb(spritenum);
    // With ID 0 the body no longer matches BossKind, so neither HoldsBoss nor the meter's search
    // can take it for a boss again. Clearing it before InitChemBomb would lose the owner's kind.
    u->ID = 0;
    // The sprite's lotag is the tag to trigger, with no player given as the cause; this is how a
    // map can react to the death.
    DoMatchEverything(nullptr, sprite[spritenum].lotag, 1);
    if (gs.MusicOn && !musicback) {
        musicback = true;
        // A level number outside 0 to 29 falls back to entry 0, which keeps the index inside the
        // range used here.
        PlaySong(nullptr, RedBookSong[Level >= 0 && Level < 30 ? Level : 0], 1, 1);
    }
    // -2 is distinct from -1, which means not found. On level 11 only -1 starts a search, so the
    // enemy list is not walked every frame once the sumo is gone, and any negative slot draws no
    // bar.
    BossSpriteNum[1] = -2;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The boss health meter (frame drawing only: nothing here is read by the game tick)

#define METER_FRAME 5407
// The bar picture is counted down from here: 30 bars give 5376 and 1 bar gives 5405. Picture 5406
// itself is not drawn, as the meter skips a count of 0.
#define METER_BAR0  5406
#define METER_BARS  30

// The index is the boss slot, shared with BossSpriteNum and with seen in BossHealthMeter, so the
// three must keep one order. The sumo is slot 1, which DoSumoDeathMelt relies on.
static const int16_t BossKind[3] = {1300, 1210, 5426};

int32_t BossFullHealth(int16_t id)
{
    // Skill values other than 0 and 1 take the highest figure. An unknown kind gets 0, which
    // BossMeterBars turns into no bars.
    if (id == 1300) return Skill == 0 ? 1100 : Skill == 1 ? 2200 : 3800;
    if (id == 1210 || id == 5426) return Skill == 0 ? 2000 : Skill == 1 ? 4000 : 6000;
    return 0;
}

int32_t BossMeterBars(int32_t health, int32_t full)
{
    // Whole division: a full health of 2000 gives a step of 66, so 500 health shows 500 / 66 = 7
    // bars. A full health under 30 gives step 0 and must leave before the division below.
    const int32_t step = full / METER_BARS;
    if (step <= 0) return 0;
    // Keeps one bar for a boss that is nearly dead: 50 of 2000 would otherwise divide to 0 and
    // look like death.
    if (health > 0 && health < step) return 1;
    const int32_t n = health / step;
    // The rounded-down step can yield more than 30, as can health above full, and a larger count
    // would pick a picture outside the bar set. Negative health can give a negative count, which
    // the caller treats as 0.
    return n > METER_BARS ? METER_BARS : n;
}

// 13 to 30 bars use 22, 7 to 12 use 20, and 6 or fewer use 25.
uint8_t BossMeterPalette(int32_t bars) { return bars > 12 ? 22 : bars > 6 ? 20 : 25; }

// True when the sprite still holds the boss of that slot: a live record of its kind, not the lesser palette.
static bool HoldsBoss(int16_t s, int slot)
{
    // The range test must come first, since it guards the array access behind it. In Build a
    // statnum of MAXSTATUS marks a free sprite.
    if (s < 0 || s >= MAXSPRITES || sprite[s].statnum >= MAXSTATUS) return false;
    const UserRec *u = User[s];
    return u && u->ID == BossKind[slot] && sprite[s].pal != 16;
}

static bool SawAll() { return serpwasseen && sumowasseen && murgonwasseen; }
static bool SawAny() { return serpwasseen || sumowasseen || murgonwasseen; }

void BossHealthMeter(void)
{
    static bool triedplay;  // the boss track was started once in this run without a restart
    if (NoMeters) return;
    if (Level != 4 && Level != 5 && Level != 11 && Level != 20) return;
    PlayerRec *pp = &Player[myconnectindex];
    // Pointers, so that the loops below can both read and set the three global flags by slot.
    uint8_t *const seen[3] = {&serpwasseen, &sumowasseen, &murgonwasseen};

    // A slot whose sprite no longer holds its boss (deleted, reused) is searched for again.
    for (int i = 0; i < 3; i++)
        if (BossSpriteNum[i] >= 0 && !HoldsBoss(BossSpriteNum[i], i)) BossSpriteNum[i] = -1;

    bool search = false;
    // Only the slots that matter on this level are checked for -1: all three on level 20, slot 0
    // on levels 4 and 5, slot 1 on level 11.
    if (Level == 20) search = BossSpriteNum[0] == -1 || BossSpriteNum[1] == -1 || BossSpriteNum[2] == -1;
    else if (Level == 4 || Level == 5) search = BossSpriteNum[0] == -1;
    else search = BossSpriteNum[1] == -1;
    if (search) {
        // One walk fills every slot that finds a match, not just the one that asked for it. There
        // is no early exit, so with several sprites of one kind the last in the list is kept.
        for (int16_t s = headspritestat[STAT_ENEMY]; s >= 0; s = nextspritestat[s]) {
            const UserRec *u = User[s];
            if (!u || sprite[s].pal == 16) continue;
            for (int i = 0; i < 3; i++)
                if (u->ID == BossKind[i]) BossSpriteNum[i] = s;
        }
    }
    if (BossSpriteNum[0] < 0 && BossSpriteNum[1] < 0 && BossSpriteNum[2] < 0) return;

    // Level 20 goes on looking until all three have been seen; on the other levels the first
    // sighting ends the costly sight tests.
    const bool look = Level == 20 ? !SawAll() : !SawAny();
    if (look) {
        for (int i = 0; i < 3; i++) {
            const int16_t s = BossSpriteNum[i];
            if (s < 0 || *seen[i]) continue;
            const spriterec *sp = &sprite[s];
            // Tests the line from the boss's top to a point above the local player's position; z
            // grows downwards in Build, so subtracting raises it.
            if (!cansee(sp->x, sp->y, SpriteTop(sp), sp->sectnum, pp->PosX, pp->PosY, pp->PosZ - 0x2800, pp->Sector))
                continue;
            *seen[i] = 1;
            if (gs.MusicOn) PlaySong(nullptr, 13, 1, 1);
        }
    }

    for (int i = 0; i < 3; i++) {
        const int16_t s = BossSpriteNum[i];
        if (!*seen[i] || s < 0) continue;
        if (!triedplay) {
            triedplay = true;
            // Covers a flag that was already set when this run began, where the sighting above
            // never happens and so never starts the track.
            PlaySong(nullptr, 13, 1, 0);
        }
        // User[s] needs no null test: every slot that is not negative was either confirmed by
        // HoldsBoss or filled by the search in this same call.
        const int32_t bars = BossMeterBars(User[s]->Health, BossFullHealth(User[s]->ID));
        // A boss with no health left can still hold its slot while it dies. It gets no bar, and a
        // redraw is requested each frame so that the old one does not stay on the screen.
        if (bars <= 0) {
            SetRedrawScreen(pp);
            continue;
        }
        // One player gives 10, two to four give 20 and more give 30.
        int32_t y = numplayers < 2 ? 10 : numplayers <= 4 ? 20 : 30;
        // Stacks the bars so that they do not cover each other: with three players the slots lie
        // at 20, 30 and 40.
        if (Level == 20 && numplayers > 1) {
            if (i == 1 && sumowasseen) y += 10;
            if (i == 2 && murgonwasseen) y += 20;
        }
        // Position is 16.16 fixed point and 65536 is a scale of 1. The frame goes first so that
        // the bar is drawn over it.
        rotatesprite(85 << 16, y << 16, 65536, 0, METER_FRAME, 1, 1, 10, 0, 0, xdim - 1, ydim - 1);
        rotatesprite(147 << 16, y << 16, 65536, 0, (int16_t)(METER_BAR0 - bars), 1, BossMeterPalette(bars), 10, 0, 0,
                     xdim - 1, ydim - 1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_sumo_code[] = {
    SAVE_CODE(SetupSumo),     SAVE_CODE(NullSumo),     SAVE_CODE(DoSumoMove),      SAVE_CODE(InitSumoFart),
    SAVE_CODE(InitSumoStomp), SAVE_CODE(InitSumoClap), SAVE_CODE(DoSumoDeathMelt),
};

// Pastes the name onto both prefixes: PAIR(Run) lists s_SumoRun and sg_SumoRun, so a table and its
// group must share the same ending.
#define PAIR(name) SAVE_STATES_ENTRY(s_Sumo##name), SAVE_GROUP_ENTRY(sg_Sumo##name)

// Lists the constant data that sumo records can point to, directly or through another table. A new
// decision table, state table or action set belongs here as well, and a new state function in the
// code list above.
static const saveable_data saveable_sumo_data[] = {
    SAVE_DATA_ENTRY(SumoBattle),
    SAVE_DATA_ENTRY(SumoOffense),
    SAVE_DATA_ENTRY(SumoBroadcast),
    SAVE_DATA_ENTRY(SumoSurprised),
    SAVE_DATA_ENTRY(SumoEvasive),
    SAVE_DATA_ENTRY(SumoLostTarget),
    SAVE_DATA_ENTRY(SumoCloseRange),
    SAVE_DATA_ENTRY(SumoPersonality),
    SAVE_DATA_ENTRY(SumoAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Pain),
    PAIR(Fart),
    PAIR(Clap),
    PAIR(Stomp),
    PAIR(Die),
    PAIR(Dead),
    SAVE_DATA_ENTRY(SumoActionSet),
    SAVE_DATA_ENTRY(MiniSumoActionSet),
};

// The counts come from the arrays themselves, so adding an entry is enough; this works only while
// both are true arrays and not pointers.
const saveable_module saveable_sumo = {saveable_sumo_code, sizeof(saveable_sumo_code) / sizeof(saveable_sumo_code[0]),
                                       saveable_sumo_data, sizeof(saveable_sumo_data) / sizeof(saveable_sumo_data[0])};
