// The floating mines: the skull and the betty wait, jump at a player and burst into a payload chosen by their tags.
#include "skull.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "gamebase.h"
#include "jweapon.h"
#include "launchers.h"
#include "sounds.h"
#include "sprite.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "projectile.h"
#include "shrapnel.h"
#include "stategroups.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// Runs two kinds of mine through one set of shared steps, with a MineKind record supplying the
// tables, sound and burst function in which they differ. A set-up function gives the sprite its
// record and leaves it either resting on its floor or floating. The wait table then calls
// MineWait, which watches the distance to the target and starts a leap, and the jump table calls
// MineJump, which flies the mine until it should burst. The burst function reads hitag and lotag,
// launches the payload and passes the spent mine to Retire. xvel carries a decision between steps:
// zero marks a straight leap from rest, anything else a flight towards the target.
#define SND_SKULL_SCREAM    116
#define SND_BETTY_SCAN      26
#define DMG_ROW_MINE_RADIUS 23  // the damage table row whose radius a burst mine hurts with

// Payloads by hitag.
enum { PAYLOAD_CHEM = 1, PAYLOAD_CALTROPS = 2, PAYLOAD_FLASH = 3, PAYLOAD_GRENADES = 4 };

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK SF_QUICK_CALL

// Each row is a single state that leads back to itself, so the table never leaves waiting by
// itself. MineWait has to change the group. StateControl calls the function on each pass, not just
// when the 10 tics run out.
#define WAIT_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            (int16_t)(820 + (rr)), 10, DoSkullWait, &s_SkullWait[rr][0]                                                \
        }                                                                                                              \
    }
const StateRec s_SkullWait[5][1] = ROWS5(WAIT_ROW);
// Shows the same pictures as the waiting skull but is driven by DoSerpRing, so a ring skull gets
// none of MineWait's bobbing, sounds or range checks until it is given another table.
#define RING_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            (int16_t)(820 + (rr)), 10, DoSerpRing, &s_SkullRing[rr][0]                                                 \
        }                                                                                                              \
    }
const StateRec s_SkullRing[5][1] = ROWS5(RING_ROW);
#define JUMP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {                                                                                                              \
            (int16_t)(820 + (rr)), 10, DoSkullJump, &s_SkullJump[rr][0]                                                \
        }                                                                                                              \
    }
const StateRec s_SkullJump[5][1] = ROWS5(JUMP_ROW);

// The row links to k + 1, so k must be the row's own place in the array. A row put in or taken out
// means renumbering those after it, or the chain skips or repeats frames.
#define EXP(k, pic)                                                                                                    \
    {                                                                                                                  \
        pic, 11, NullAnimator, &s_SkullExplode[(k) + 1]                                                                \
    }
// StateControl calls a quick row only after stepping onto it from the row before. The 1-tic row at
// the start is there for that: entered at row 0, the next step reaches row 1 and the damage test
// runs once. Row 4 throws the shrapnel the same way, between the second and third pictures. The
// last row leads to itself and calls DoSuicide.
const StateRec s_SkullExplode[18] = {
    {825, 1, NullAnimator, &s_SkullExplode[1]},
    {825, QUICK, DoDamageTest, &s_SkullExplode[2]},
    EXP(2, 825),
    EXP(3, 826),
    {826, QUICK, DoSkullSpawnShrap, &s_SkullExplode[5]},
    EXP(5, 827),
    EXP(6, 828),
    EXP(7, 829),
    EXP(8, 830),
    EXP(9, 831),
    EXP(10, 832),
    EXP(11, 833),
    EXP(12, 834),
    EXP(13, 835),
    EXP(14, 836),
    EXP(15, 837),
    EXP(16, 838),
    {838, 11, DoSuicide, &s_SkullExplode[17]},
};

// The three pictures form a loop of 30 tics. All three call the same function, so the wait logic
// runs on each pass whichever picture is up, and changing a frame time does not change how the
// betty behaves.
#define BWAIT_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {817, 10, DoBettyWait, &s_BettyWait[rr][1]}, {818, 10, DoBettyWait, &s_BettyWait[rr][2]},                      \
        {                                                                                                              \
            819, 10, DoBettyWait, &s_BettyWait[rr][0]                                                                  \
        }                                                                                                              \
    }
const StateRec s_BettyWait[5][3] = ROWS5(BWAIT_ROW);
// The picture does not depend on rr, so the betty looks the same from each side while it leaps.
#define BJUMP_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            817, 10, DoBettyJump, &s_BettyJump[rr][0]                                                                  \
        }                                                                                                              \
    }
const StateRec s_BettyJump[5][1] = ROWS5(BJUMP_ROW);
// Entered at its start the damage test is passed over, as every table entered at a quick call.
const StateRec s_BettyExplode[2] = {
    {817, QUICK, DoDamageTest, &s_BettyExplode[1]},
    {817, 11, DoSuicide, &s_BettyExplode[1]},
};

const StateGroup sg_SkullWait = GROUP5(s_SkullWait);
const StateGroup sg_SkullRing = GROUP5(s_SkullRing);
const StateGroup sg_SkullJump = GROUP5(s_SkullJump);
const StateGroup sg_SkullExplode = GROUP1(s_SkullExplode);
const StateGroup sg_BettyWait = GROUP5(s_BettyWait);
const StateGroup sg_BettyJump = GROUP5(s_BettyJump);
const StateGroup sg_BettyExplode = GROUP1(s_BettyExplode);

// No state row in this file carries SF_TIC_ADJUST, so StateControl runs these tables at their
// listed times whatever speed index the mine has.
const AttribRec SkullAttrib = {{60, 80, 100, 130}, {3, 0, -2, -3}, 3, {115, 0, 0, 0, 116, 117, 0, 0, 0, 0, 0}};
const AttribRec BettyAttrib = {{60, 80, 100, 130}, {3, 0, -2, -3}, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// The state functions give the first row of a table, fit for SpawnUser or ChangeState. The group
// functions give the matching set of rows for the record's Rot or for NewStateGroup. A caller that
// sets just the state leaves Rot pointing at the old group.
const StateRec *SkullRingState(void) { return s_SkullRing[0]; }
const StateGroup *SkullRingGroup(void) { return &sg_SkullRing; }
const StateRec *SkullWaitState(void) { return s_SkullWait[0]; }
const StateGroup *SkullWaitGroup(void) { return &sg_SkullWait; }
const StateRec *SkullExplodeState(void) { return s_SkullExplode; }
const StateGroup *SkullJumpGroup(void) { return &sg_SkullJump; }

// ---------------------------------------------------------------------------------------------------------------
// Helpers

static int32_t ApproxDist(int32_t dx, int32_t dy)
{
    // Adds half of the shorter side to the longer one, which avoids a square root and
    // overestimates a little: 3000 by 1000 gives 3500, where the true length is about 3162. The
    // sum is made in 64 bits and capped, so large inputs cannot wrap to a small distance and set a
    // mine off.
    const int64_t ax = std::llabs((int64_t)dx), ay = std::llabs((int64_t)dy);
    return (int32_t)std::min<int64_t>(ax + ay - (std::min(ax, ay) >> 1), INT32_MAX);
}

static int32_t TargetDist(const UserRec *u, const spriterec *sp)
{
    // Without a target the distance is the largest value there is, so both range checks in
    // MineWait fail and the mine goes on waiting.
    return u->Target ? ApproxDist(u->Target->x - sp->x, u->Target->y - sp->y) : INT32_MAX;
}

static void SoundAt(int32_t num, int16_t s, uint32_t flags)
{
    PlaySound(num, &sprite[s].x, &sprite[s].y, &sprite[s].z, flags);
}

// The wait, jump and explosion tables of one mine kind and its burst.
struct MineKind {
    // The mine's ID in its game record, written by SetupMine for new and reused records alike.
    int16_t id;
    const StateRec *wait;
    const StateGroup *waitgroup, *jumpgroup;
    // Kept in the record's StateEnd from set-up on.
    const StateRec *explode;
    const AttribRec *attrib;
    // Called by MineJump at the moment of bursting. It launches the payload and retires the mine,
    // so the caller must not go on stepping the mine after it.
    int (*begindeath)(int16_t);
    int32_t scream;
    bool random_wait;  // the skull screams at a random interval, the betty scans at a fixed one
};
// The values follow the order of MineKind's fields, so a field added in the middle needs a value
// at the same place in both records.
static const MineKind Skull = {SKULL_KIND,   s_SkullWait[0],    &sg_SkullWait,    &sg_SkullJump, s_SkullExplode,
                               &SkullAttrib, DoSkullBeginDeath, SND_SKULL_SCREAM, true};
static const MineKind Betty = {BETTY_KIND,   s_BettyWait[0],    &sg_BettyWait,  &sg_BettyJump, s_BettyExplode,
                               &BettyAttrib, DoBettyBeginDeath, SND_BETTY_SCAN, false};

// ---------------------------------------------------------------------------------------------------------------
// Set-up

static int SetupMine(int16_t spritenum, const MineKind &k)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u;
    // A sprite with this cstat bit and a record already in place keeps the record, its health
    // included. Otherwise a fresh record is made, and 4 replaces the health of 100 that SpawnUser
    // gives.
    if ((sp->cstat & 0x1000) && User[spritenum]) {
        u = User[spritenum];
    } else {
        u = SpawnUser(spritenum, k.id, k.wait);
        u->Health = 4;
    }
    // Needed for the reused record, which may stand in some other state. It also sets the elapsed
    // tics back to 0.
    ChangeState(spritenum, k.wait);
    u->Attrib = k.attrib;
    DoActorSetSpeed(spritenum, 1);
    u->StateEnd = k.explode;
    u->Rot = k.waitgroup;
    u->ID = k.id;
    EnemyDefaults(spritenum, nullptr, nullptr);
    // Set after EnemyDefaults, as are the radius and flags below, so these values hold whatever
    // that call leaves behind.
    sp->clipdist = 48;
    u->Flags |= U_MIRROR_ALT;
    // From here on the sprite's z is its middle, not its foot. The half height below is needed for
    // that reason, and move_missile clips such a sprite at its own z.
    sp->cstat |= 0x80;
    u->Radius = 400;

    // Near its floor it rests there; higher up it floats and bobs.
    const int32_t half = SpriteHeight(sp) >> 1, yoff = TileYOffset(sp->picnum) << 8;
    // Greater z is lower. With LoZ 0, a half height of 4096 and no tile offset, a mine at z -6000
    // has its foot at -1904, which is below -4096, so it rests. It is then put at 0 + 4096 - 768 =
    // 3328. That lies beyond LoZ, and MineWait later knows a resting mine by exactly this.
    if (sp->z + half - yoff > u->LoZ - 0x1000) {
        u->LoZ += yoff;
        sp->z = u->LoZ;
        sp->z += half + yoff - 0x300;
    } else {
        // A random starting phase keeps neighbouring mines from bobbing in step. SaveZ is the
        // height they bob around and must stay fixed while they wait.
        u->Counter = (int16_t)(krand1() & 2047);
        u->SaveZ = sp->z;
    }
    return 0;
}

int SetupSkull(int16_t spritenum) { return SetupMine(spritenum, Skull); }
int SetupBetty(int16_t spritenum) { return SetupMine(spritenum, Betty); }

// ---------------------------------------------------------------------------------------------------------------
// Waiting, jumping, flying

static int MineWait(int16_t s, const MineKind &k)
{
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    // Measured to the target held before this pass's pick, while the aim further down uses the new
    // one. The pick may change the target, which is why it is tested again there.
    const int32_t d = TargetDist(u, sp);
    DoActorPickClosePlayer(s);

    // Takes off 6 per call, the same time StateControl adds for a sprite on the enemy list. The
    // betty's fixed 360 therefore means 60 calls from one sound to the next.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) {
        SoundAt(k.scream, s, 0);
        u->WaitTics = (int16_t)(k.random_wait ? 360 + RandomRange(360) : 360);
    }

    if (sp->z > u->LoZ) {
        // Resting: it leaps straight up at a player close by.
        if (d >= 3500) return 0;
        // Zero speed tells MineJump that this is a straight leap: it then spins on the spot and
        // bursts by falling speed, not by nearness to the target.
        sp->xvel = 0;
        u->jump_speed = -600;
    } else {
        sp->ang = (int16_t)((sp->ang + 288) & 2047);
        u->Counter = (int16_t)((u->Counter + 60) & 2047);
        // Swings by three eighths of the sine, about 6144 z units to either side of SaveZ. The
        // phase moves 60 of 2048 per call, so one full bob takes about 34 calls. Working from
        // SaveZ and not from the last z keeps the mine from drifting.
        sp->z = u->SaveZ + sintable[u->Counter] / 4 + sintable[u->Counter] / 8;
        if (d >= 8000) return 0;
        if (u->Target) sp->ang = (int16_t)(getangle(u->Target->x - sp->x, u->Target->y - sp->y) & 2047);
        // A speed from 128 to 383, never 0, so MineJump cannot mistake this for a straight leap.
        sp->xvel = (int16_t)((krand1() & 255) + 128);
        u->jump_speed = -700;
    }
    // MineJump bursts a mine that has neither U_JUMPING nor U_FALLING set, so the jump has to be
    // begun in the same step that changes the group. jump_speed is already set by then, and
    // negative is upward.
    NewStateGroup(s, k.jumpgroup);
    DoBeginJump(s);
    return 0;
}

int DoSkullWait(int16_t spritenum) { return MineWait(spritenum, Skull); }
int DoBettyWait(int16_t spritenum) { return MineWait(spritenum, Betty); }

int DoSkullMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const spriterec *sp = &sprite[spritenum];
    // A quarter turn of 512 added to the angle turns the sine table into a cosine. Table values
    // have 16384 as their unit, hence the shift by 14, and the product is made in 64 bits.
    const int32_t c = sintable[(sp->ang + 512) & 2047], sn = sintable[sp->ang & 2047];
    // The two 0x1000 distances keep the mine 4096 z units clear of ceiling and floor. For 6 tics a
    // speed of 256 covers 256 * 6 / 8 = 192 units.
    u->ret = move_missile(spritenum, (int32_t)(((int64_t)sp->xvel * c) >> 14),
                          (int32_t)(((int64_t)sp->xvel * sn) >> 14), sp->zvel, 0x1000, 0x1000, 0x41000040u, 6);
    DoFindGroundPoint(spritenum);
    return 0;
}

int DoBettyMove(int16_t spritenum) { return DoSkullMove(spritenum); }

static int MineJump(int16_t s, const MineKind &k)
{
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    if (sp->xvel != 0) DoSkullMove(s);
    else sp->ang = (int16_t)((sp->ang + 384) & 2047);
    // If the move left the slot without this record, the step ends here, before u is used again.
    if (User[s] != u) return 1;

    if (u->Flags & U_JUMPING) {
        DoJump(s);
        return 0;
    }
    // Stays true when the mine is neither rising nor falling, so a leap that has come to its end
    // bursts at once.
    bool burst = true;
    if (u->Flags & U_FALLING) {
        DoFall(s);
        if (sp->xvel != 0) {
            const spriterec *tp = u->Target;
            const int16_t t = tp ? (int16_t)(tp - sprite) : (int16_t)-1;
            // In flight it bursts near its target: closer than 1000 across and overlapping it by
            // at least 0x2000 in height. Without a target the first test fails, so the index of -1
            // is not used.
            burst = tp && ApproxDist(tp->x - sp->x, tp->y - sp->y) < 1000 && SpriteOverlapZ(s, t, 0x2000);
            // Otherwise it bursts 0x2400 above the floor. It is set back to exactly that height,
            // so the payload starts clear of the floor even when the last step fell past it.
            if (!burst && sp->z > u->LoZ - 0x2400) {
                sp->z = u->LoZ - 0x2400;
                burst = true;
            }
        } else {
            // The straight leap starts at -600, and the mine bursts once it is coming down faster
            // than 200.
            burst = u->jump_speed > 200;
        }
    }
    if (!burst) return 0;
    UpdateSinglePlayKills(s);
    k.begindeath(s);
    return 1;
}

int DoSkullJump(int16_t spritenum) { return MineJump(spritenum, Skull); }
int DoBettyJump(int16_t spritenum) { return MineJump(spritenum, Betty); }

// ---------------------------------------------------------------------------------------------------------------
// Bursting

// How many of a payload: lotag, or the default when it is 0, never above the cap.
static int PayloadCount(int16_t lotag, int dflt, int cap) { return std::clamp(lotag ? (int)lotag : dflt, 0, cap); }

// The mine is spent: no longer blocking or in anyone's way, hurting around it as a mine blast, and retiring.
static void Retire(int16_t s, int16_t id)
{
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    sp->cstat &= ~0x101;
    // With RotNum at 2 or more StateControl would keep showing the first picture of the rotation
    // group. At 0 it shows the picture of each state as it comes.
    u->RotNum = 0;
    u->Tics = 0;
    u->ID = id;
    // SpriteOverlap adds the Radius and OverlapZ of both sprites, so these two values set how far
    // the burst reaches across and up or down.
    u->Radius = (int32_t)DamageData[DMG_ROW_MINE_RADIUS].radius;
    u->OverlapZ = 0x4000;
    // On this list SpriteControl steps the sprite without StepEnemy's test for a player in range,
    // so the burst runs on when the players are far off.
    change_sprite_stat(s, STAT_DEAD_ACTOR);
    sp->shade = -40;
    SpawnLittleExp(s);
    SetSuicide(s);
}

int DoSkullBeginDeath(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];

    // A serpent's ring skull tells its owner one fewer is left, while the owner still has a record to tell.
    if (sp->owner >= 0 && sp->owner < MAXSPRITES)
        if (UserRec *ou = LiveUser(sp->owner)) ou->Counter--;

    // The launchers take their direction from the sprite's angle, which the loops overwrite, so
    // the first angle is kept to spread from.
    const int16_t start = sp->ang;
    switch (sp->hitag) {
    case PAYLOAD_CHEM: {
        const int n = PayloadCount(sp->lotag, 2, 3);
        for (int i = 0; i < n; i++) {
            // Half a turn apart: two bombs fly in opposite directions, and a third goes the same
            // way as the first.
            sp->ang = (int16_t)((start + i * 1024) & 2047);
            InitSpriteChemBomb(spritenum);
        }
        break;
    }
    case PAYLOAD_CALTROPS: {
        const int n = PayloadCount(sp->lotag, 5, 10);
        for (int i = 0; i < n; i++) {
            sp->ang = (int16_t)RandomRange(2048);
            InitCaltrops(spritenum);
        }
        break;
    }
    case PAYLOAD_FLASH:
        UpdateSinglePlayKills(spritenum);
        InitFlashBomb(spritenum);
        break;
    case PAYLOAD_GRENADES: {
        const int n = PayloadCount(sp->lotag, 5, 10);
        for (int i = 0; i < n; i++) {
            // Spaces the grenades evenly: the default 5 gives steps of 409, so 0, 409, 818, 1227
            // and 1636 from the start angle. A negative lotag makes n 0, and then the loop body
            // with its division does not run.
            sp->ang = (int16_t)((start + i * (2048 / n)) & 2047);
            InitSpriteGrenade(spritenum);
        }
        break;
    }
    default:
        // A hitag of 0 or one without a payload lands here.
        SpawnMineExp(spritenum);
        for (int i = 0; i < 3; i++) {
            sp->ang = (int16_t)RandomRange(2048);
            InitPhosphorus(spritenum);
        }
        break;
    }
    // Comes after the payload, so the launchers still find the mine with its own radius and status
    // list.
    Retire(spritenum, SKULL_KIND);
    return 0;
}

// Differs from the skull's burst in having no owner to count down for and in its default case.
int DoBettyBeginDeath(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    const int16_t start = sp->ang;
    switch (sp->hitag) {
    case PAYLOAD_CHEM: {
        const int n = PayloadCount(sp->lotag, 2, 3);
        for (int i = 0; i < n; i++) {
            sp->ang = (int16_t)((start + i * 1024) & 2047);
            InitSpriteChemBomb(spritenum);
        }
        break;
    }
    case PAYLOAD_CALTROPS: {
        const int n = PayloadCount(sp->lotag, 5, 10);
        for (int i = 0; i < n; i++) {
            sp->ang = (int16_t)RandomRange(2048);
            InitCaltrops(spritenum);
        }
        break;
    }
    case PAYLOAD_FLASH: InitFlashBomb(spritenum); break;
    case PAYLOAD_GRENADES: {
        const int n = PayloadCount(sp->lotag, 5, 10);
        for (int i = 0; i < n; i++) {
            sp->ang = (int16_t)((start + i * (2048 / n)) & 2047);
            InitSpriteGrenade(spritenum);
        }
        break;
    }
    default:
        // Each of the five rounds makes its own explosion as well as its fire, where the skull
        // makes one explosion for three.
        for (int i = 0; i < 5; i++) {
            sp->ang = (int16_t)RandomRange(2048);
            InitPhosphorus(spritenum);
            SpawnMineExp(spritenum);
        }
        break;
    }
    Retire(spritenum, BETTY_KIND);
    return 0;
}

int DoSkullSpawnShrap(int16_t spritenum)
{
    // Wraps SpawnShrap in the one-argument form a state row can call.
    SpawnShrap(spritenum, -1);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_skull_code[] = {
    SAVE_CODE(SetupSkull),        SAVE_CODE(DoSkullMove), SAVE_CODE(DoSkullBeginDeath), SAVE_CODE(DoSkullJump),
    SAVE_CODE(DoSkullSpawnShrap), SAVE_CODE(DoSkullWait), SAVE_CODE(SetupBetty),        SAVE_CODE(DoBettyMove),
    SAVE_CODE(DoBettyBeginDeath), SAVE_CODE(DoBettyJump), SAVE_CODE(DoBettyWait),
};

// A mine's record points into these tables through State, Rot, StateEnd and Attrib, so a new table
// for a mine belongs in this list as well.
static const saveable_data saveable_skull_data[] = {
    SAVE_STATES_ENTRY(s_SkullWait),    SAVE_GROUP_ENTRY(sg_SkullWait),    SAVE_DATA_ENTRY(SkullAttrib),
    SAVE_STATES_ENTRY(s_SkullRing),    SAVE_GROUP_ENTRY(sg_SkullRing),    SAVE_STATES_ENTRY(s_SkullJump),
    SAVE_GROUP_ENTRY(sg_SkullJump),    SAVE_STATES_ENTRY(s_SkullExplode), SAVE_GROUP_ENTRY(sg_SkullExplode),
    SAVE_STATES_ENTRY(s_BettyWait),    SAVE_GROUP_ENTRY(sg_BettyWait),    SAVE_DATA_ENTRY(BettyAttrib),
    SAVE_STATES_ENTRY(s_BettyJump),    SAVE_GROUP_ENTRY(sg_BettyJump),    SAVE_STATES_ENTRY(s_BettyExplode),
    SAVE_GROUP_ENTRY(sg_BettyExplode),
};

// Both counts come from the arrays themselves, so a new entry needs no change here.
const saveable_module saveable_skull = {
    saveable_skull_code, sizeof(saveable_skull_code) / sizeof(saveable_skull_code[0]), saveable_skull_data,
    sizeof(saveable_skull_data) / sizeof(saveable_skull_data[0])};
