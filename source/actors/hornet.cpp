// The hornet: a small fast flier that buzzes, stings on contact and can follow a swarm leader.
#include "hornet.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "gamebase.h"
#include "melee.h"
#include "player.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "stategroups.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// Drives a small flier from its placing in the map to its corpse. SetupHornet ties the sprite to
// the state tables, whose run and stand frames call DoHornetMove; that may pick a swarm leader as
// target, then follows a track or runs the current action, and last corrects the height. The
// decision tables choose the action, circling and stinging among them. Height is steered through
// SaveZ, which the matching step shifts towards the target before the hover uses the record. In
// the die state DoHornetDeath takes over from DoHornetMove, drops the body and switches to the
// dead group on landing.
#define SND_BUZZ 119

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define B(rr, k) ((int16_t)(800 + 2 * (rr) + (k)))

// Two pictures a view, so view 4 uses 808 and 809 and the dying and dead pictures follow at 810
// and 811.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {B(rr, 0), 7, DoHornetMove, &s_HornetRun[rr][1]}, { B(rr, 1), 7, DoHornetMove, &s_HornetRun[rr][0] }           \
    }
const StateRec s_HornetRun[5][2] = ROWS5(RUN_ROW);
// The same pictures as the run, held 12 tics and not 7. DoHornetMove still runs, so hovering and
// actions go on while it stands.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {B(rr, 0), 12, DoHornetMove, &s_HornetStand[rr][1]}, { B(rr, 1), 12, DoHornetMove, &s_HornetStand[rr][0] }     \
    }
extern const StateRec s_HornetStand[5][2];
const StateRec s_HornetStand[5][2] = ROWS5(STAND_ROW);
// Links only to itself, because the length of the fall is not known beforehand; DoHornetDeath
// leaves the state when the body lands.
const StateRec s_HornetDie[1] = {{810, 20, DoHornetDeath, &s_HornetDie[0]}};
const StateRec s_HornetDead[1] = {{811, 20, DoActorDebris, &s_HornetDead[0]}};

const StateGroup sg_HornetRun = GROUP5(s_HornetRun);
const StateGroup sg_HornetStand = GROUP5(s_HornetStand);
const StateGroup sg_HornetDie = GROUP1(s_HornetDie);
const StateGroup sg_HornetDead = GROUP1(s_HornetDead);

// ---------------------------------------------------------------------------------------------------------------
// Action set, attributes, decisions

// A flier without pain or ranged attacks: it stings from its touch decisions.
const ActionSetRec HornetActionSet = {
    &sg_HornetStand,
    &sg_HornetRun,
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
    &sg_HornetDie,
    nullptr,
    &sg_HornetDead,
    nullptr,
    nullptr,
    {nullptr, nullptr},
    {0, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0, 0, 0, 0, 0, 0},
    {nullptr, nullptr},
    nullptr,
    nullptr,
};

const AttribRec HornetAttrib = {{300, 350, 375, 400}, {0, 0, 0, 0}, 3, {0, 0, 120, 120, 122, 0, 0, 0, 0, 0, 0}};

static const DecisionRec HornetBattle[] = {
    {50, InitHornetCircle}, {798, InitActorMoveCloser}, {800, InitActorAlertNoise}, {1024, InitActorRunAway}};
static const DecisionRec HornetOffense[] = {{1022, InitActorMoveCloser}, {1024, InitActorAlertNoise}};
static const DecisionRec HornetBroadcast[] = {
    {3, InitActorAlertNoise}, {6, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec HornetSurprised[] = {
    {100, InitHornetCircle}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The second entry covers the other 1004 of 1024 and names no function, so code that picks from
// this table must accept a null action.
static const DecisionRec HornetEvasive[] = {{20, InitHornetCircle}, {1024, nullptr}};
static const DecisionRec HornetLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
static const DecisionRec HornetCloseRange[] = {{900, InitActorMoveCloser}, {1024, InitActorReposition}};
// The only table that holds the sting: 500 of 1024 circle away and the other 524 sting.
static const DecisionRec HornetTouchTarget[] = {{500, InitHornetCircle}, {1024, InitHornetSting}};

const PersonalityRec HornetPersonality = {HornetBattle,  HornetOffense,    HornetBroadcast,  HornetSurprised,
                                          HornetEvasive, HornetLostTarget, HornetCloseRange, HornetTouchTarget};

// ---------------------------------------------------------------------------------------------------------------
// Helpers

static int32_t ApproxDist(int32_t dx, int32_t dy)
{
    const int64_t ax = std::llabs((int64_t)dx), ay = std::llabs((int64_t)dy);
    // The longer side plus half the shorter, without a square root: 300 and 400 give 700 - 150 =
    // 550, where the true distance is 500. The sum is made in 64 bits and capped, so far corners
    // cannot overflow.
    return (int32_t)std::min<int64_t>(ax + ay - (std::min(ax, ay) >> 1), INT32_MAX);
}

static bool MoveAlong(int16_t s)
{
    const spriterec *sp = &sprite[s];
    // A circle is 2048 angle units, so adding 512 turns the sine table into a cosine and the mask
    // wraps the index: 1800 + 512 = 2312 becomes 264. The table is scaled by 16384, which the
    // shift by 14 takes out again.
    const int32_t c = sintable[(sp->ang + 512) & 2047], sn = sintable[sp->ang & 2047];
    return move_actor(s, (int32_t)(((int64_t)sp->xvel * c) >> 14), (int32_t)(((int64_t)sp->xvel * sn) >> 14), 0) != 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up

int SetupHornet(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u =
        EnemyStart(spritenum, HORNET_KIND, s_HornetRun[0], 4, &HornetAttrib, 1, s_HornetDie, &sg_HornetRun, nullptr);
    EnemyDefaults(spritenum, &HornetActionSet, &HornetPersonality);
    u->Flags |= U_MIRROR_ALT | U_FLOATING;
    // Build's centring bit: z is the middle of the picture while it flies. DoHornetDeath clears it
    // for the fall.
    sp->cstat |= 0x80;
    sp->clipdist = 25;
    u->FloorDist = u->CeilingDist = 0x1000;
    // The hover height starts from the placed height, and must be set before the first
    // DoHornetMatchPlayerZ, which only adds to it.
    u->SaveZ = sp->z;
    sp->xrepeat = 37;
    sp->yrepeat = 32;
    PlaySound(SND_BUZZ, &sp->x, &sp->y, &sp->z, SND3D_FOLLOW | SND3D_INITIAL);
    Set3DSoundOwner(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Hovering, moving, the swarm

int DoHornetMatchPlayerZ(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;

    // Quick to dive at what is below, slow to climb.
    if (const spriterec *tp = u->Target) {
        const int32_t d = SpriteMid(tp) - u->SaveZ;
        // Build's z grows downwards, so a positive d means the target is below. The gap to exceed
        // is drawn anew each call and is at least 20 * 256 = 5120; beyond it SaveZ drops by 6144
        // or climbs by 1536, a quarter of that.
        if (std::abs(d) > (RandomRange(200) + 20) * 256) u->SaveZ += d > 0 ? 0x1800 : -0x600;
    }

    FlyerHover(spritenum, u, 0x1000, 60, 4);
    return 0;
}

// Turns a follower towards a leader of its own kind, marked by lotag 2, if one is nearer than the
// player. The distance to beat stays the player's: with the player at 5000 and leaders at 3000 and
// then 4000 in the list, the later one at 4000 is taken. With no valid player the search is
// skipped.
int DoCheckSwarm(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || MoveSkip8 == 0 || !u->Target) return 0;
    const spriterec *sp = &sprite[spritenum];
    DoActorPickClosePlayer(spritenum);
    const int pnum = GetPlayerSpriteNum(spritenum);
    if (pnum >= 0 && Player[pnum].PlayerSprite >= 0) {
        const spriterec *psp = &sprite[Player[pnum].PlayerSprite];
        const int32_t d = ApproxDist(psp->x - sp->x, psp->y - sp->y);
        for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
            const spriterec *lp = &sprite[i];
            const UserRec *lu = User[i];
            if (!lu || lp->hitag != SWARM_HITAG || lp->lotag != 2 || lu->ID != u->ID) continue;
            if (ApproxDist(lp->x - sp->x, lp->y - sp->y) < d) u->Target = &sprite[i];
        }
    }
    return 1;
}

// The swarm check comes first because it can change the target that the height step reads. A track
// takes precedence over the current action.
int DoHornetMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const spriterec *sp = &sprite[spritenum];
    if (sp->hitag == SWARM_HITAG && sp->lotag == 1) DoCheckSwarm(spritenum);
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    if (u->Track >= 0) ActorFollowTrack(spritenum, 6);
    else if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
    // The track or action may have removed the sprite, so u must not be used again unless it is
    // still the sprite's record.
    if (User[spritenum] != u) return 1;
    DoHornetMatchPlayerZ(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Circling

int InitHornetCircle(int16_t spritenum) { return InitFlyerCircle(spritenum, DoHornetCircle, 200, 127, 60); }

// Counter2 is the turn made on each pass and its sign is the direction. When a move is blocked the
// sign flips and the hornet faces about by 1024, half a circle; if that move works, later passes
// keep the new direction. If both fail it repositions and skips the height step.
int DoHornetCircle(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    sp->ang = (int16_t)((sp->ang + u->Counter2) & 2047);
    if (!MoveAlong(spritenum)) {
        // Blocked: circle the other way round once before giving up.
        u->Counter2 = (int16_t)-u->Counter2;
        sp->ang = (int16_t)((sp->ang + 1024) & 2047);
        if (!MoveAlong(spritenum)) {
            InitActorReposition(spritenum);
            return 0;
        }
    }
    return FlyerCircleRise(spritenum, u, 0x1000);
}

// ---------------------------------------------------------------------------------------------------------------
// Death

int DoHornetDeath(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The falling flag parts the first pass, which prepares the fall, from the later ones.
    if (!(u->Flags & U_FALLING)) {
        sp->cstat &= ~0x80;
        u->jump_speed = 0;
        u->FloorDist = 0;
        DoBeginFall(spritenum);
        DoFindGroundPoint(spritenum);
        u->ZClip = u->LoZ;  // the ground found at the start of the fall
    } else {
        // DoFindGroundPoint further down renews LoZ on each pass, so the ground kept in ZClip is
        // put back before the fall step.
        u->LoZ = u->ZClip;
        DoFall(spritenum);
    }
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    const int32_t c = sintable[(sp->ang + 512) & 2047], sn = sintable[sp->ang & 2047];
    u->ret = move_sprite(spritenum, (int32_t)(((int64_t)sp->xvel * c) >> 14), (int32_t)(((int64_t)sp->xvel * sn) >> 14),
                         0, u->CeilingDist, u->FloorDist, 1, 6);
    if (User[spritenum] != u) return 1;
    DoFindGroundPoint(spritenum);
    // With z growing downwards, this means the body has reached the ground or gone past it.
    if (sp->z >= u->LoZ) {
        u->Flags &= ~(U_SLIDING | U_FALLING);
        sp->cstat &= ~0x8;
        if (u->ActorActionSet) NewStateGroup(spritenum, u->ActorActionSet->Dead);
        DeleteNoSoundOwner(spritenum);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_hornet_code[] = {
    SAVE_CODE(SetupHornet),   SAVE_CODE(DoHornetMatchPlayerZ), SAVE_CODE(InitHornetCircle), SAVE_CODE(DoHornetCircle),
    SAVE_CODE(DoHornetDeath), SAVE_CODE(DoCheckSwarm),         SAVE_CODE(DoHornetMove),
};

#define PAIR(name) SAVE_STATES_ENTRY(s_Hornet##name), SAVE_GROUP_ENTRY(sg_Hornet##name)

// The decision tables are static, so their entries have to be made in this file.
static const saveable_data saveable_hornet_data[] = {
    SAVE_DATA_ENTRY(HornetBattle),
    SAVE_DATA_ENTRY(HornetOffense),
    SAVE_DATA_ENTRY(HornetBroadcast),
    SAVE_DATA_ENTRY(HornetSurprised),
    SAVE_DATA_ENTRY(HornetEvasive),
    SAVE_DATA_ENTRY(HornetLostTarget),
    SAVE_DATA_ENTRY(HornetCloseRange),
    SAVE_DATA_ENTRY(HornetTouchTarget),
    SAVE_DATA_ENTRY(HornetPersonality),
    SAVE_DATA_ENTRY(HornetAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Die),
    PAIR(Dead),
    SAVE_DATA_ENTRY(HornetActionSet),
};

const saveable_module saveable_hornet = {
    saveable_hornet_code, sizeof(saveable_hornet_code) / sizeof(saveable_hornet_code[0]), saveable_hornet_data,
    sizeof(saveable_hornet_data) / sizeof(saveable_hornet_data[0])};
