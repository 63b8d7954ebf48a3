// Enemy decisions: target picking, sight and aim tests, the decision tables and the behaviours they name.
#include "ai.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "hitscan.h"
#include "mmulti.h"

#include "gamebase.h"
#include "netrules.h"
#include "player.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "switch.h"

#include <climits>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// Tables

#define ID_ZOMBIE  1095
// Actor kinds that the decisions below treat apart. ID_ZOMBIE is bound by ZombieSpares, the two
// rippers ignore the fist rule, ID_COOLG evades while translucent, and ID_HORNET, ID_EEL and
// ID_BUNNY operate nothing in DoActorOperate.
#define ID_RIPPER  1580
#define ID_RIPPER2 4320
#define ID_COOLG   4277
#define ID_HORNET  800
#define ID_EEL     3780
#define ID_BUNNY   4550

// Ranges are cumulative upper bounds for ChooseAction's draw of 0 to 1023. Here 0 to 30 attacks,
// 31 to 512 runs toward the target and 513 to 1023 runs away. The closing 1024 catches whatever is
// left, so this table has no empty draw.
const DecisionRec GenericFlaming[3] = {
    {30, InitActorAttack},
    {512, InitActorRunToward},
    {1024, InitActorRunAway},
};

// Track types to try, by where the target stands and for running away or wandering.
static const uint32_t TrackPlayerLevel[] = {0x100, 0x200, 0x80, 0x400, 0x4000, 0x1000};
// Used when the target's look point is more than 3072 above the actor's top. The order is the
// priority: FindTrackOfTypes takes the first type that yields a track.
static const uint32_t TrackPlayerAbove[] = {0x20, 0x40, 0x4, 0x80, 0x4000, 0x1000};
// Used when the target's look point is more than 7168 below the actor's top.
static const uint32_t TrackPlayerBelow[] = {0x8, 0x40, 0x80, 0x4000, 0x1000};
static const uint32_t TrackRunAway[] = {0x400, 0x20, 0x80, 0x40, 0x4, 0x8, 0x100, 0x200, 0x4000, 0x1000};
static const uint32_t TrackWander[] = {0x100, 0x200, 0x800, 0x8, 0x4, 0x80, 0x40, 0x20, 0x400, 0x4000};

// Reposition distances, each indexed by its own draw.
static const int32_t RepoPlayerDist[8] = {2000, 3000, 3000, 5000, 5000, 5000, 9000, 9000};
// The draw is 0 to 7, so repeated values weigh it: 20000 comes up for two of the eight indices.
static const int32_t RepoTowardDist[8] = {10000, 15000, 20000, 20000, 25000, 30000, 35000, 40000};
static const int32_t RepoAwayDist[8] = {17000, 20000, 26000, 26000, 26000, 32000, 32000, 42000};

// Angle offsets of the path search around the direction of the target; -99 ends a row.
#define ROW_END (-99)
// The rows hold the same eight offsets in a different order. FindNewAngle takes the first one with
// a free path, so the drawn row decides which side is tried first. No offset is 0, so the actor
// approaches at a slant, at most a quarter turn (512 of 2048) off.
static const int16_t TowardAngles[4][9] = {
    {-160, -384, 160, 384, -256, 256, -512, 512, ROW_END},
    {-384, -160, 384, 160, -256, 256, -512, 512, ROW_END},
    {160, 384, -160, -384, 256, -256, 512, -512, ROW_END},
    {384, 160, -384, -160, 256, -256, 512, -512, ROW_END},
};
// These offsets are all larger than a quarter turn, so they lead away from the target. Straight
// back (1024) comes last in each row.
static const int16_t AwayAngles[4][8] = {
    {-768, 768, -640, 640, -896, 896, 1024, ROW_END},
    {768, -768, 640, -640, -896, 896, 1024, ROW_END},
    {896, -896, -768, 768, -640, 640, 1024, ROW_END},
    {896, -896, 768, -768, 640, -640, 1024, ROW_END},
};

// ---------------------------------------------------------------------------------------------------------------
// Helpers

static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
// The sine table has 14 fraction bits, hence the shift. The product is taken in 64 bits so that a
// long distance cannot overflow before it is scaled down.
static int32_t MoveX(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Cos(ang)) >> 14); }
static int32_t MoveY(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Sin(ang)) >> 14); }
// The index is tested before the array is read, so -1 is a valid argument. A sprite slot that is
// not in use carries statnum MAXSTATUS.
static bool live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
// The pointer must point into the sprite array, since the index is its offset there. Null gives
// -1, which live() rejects.
static int16_t SpriteIndex(const spriterec *sp) { return sp ? (int16_t)(sp - sprite) : (int16_t)-1; }

static int32_t DistTo(const spriterec *a, const spriterec *b) { return Distance(a->x, a->y, b->x, b->y); }
static int16_t AngleTo(const spriterec *a, int32_t x, int32_t y)
{
    return (int16_t)(getangle(x - a->x, y - a->y) & 2047);
}

// The point a quarter of the sprite's height below its top: where the eyes look for a body.
static int32_t LookZ(const spriterec *sp) { return SpriteTop(sp) + (SpriteHeight(sp) >> 2); }

// The player record of a target body; null for a target that is no player's body.
static PlayerRec *TargetPlayer(const UserRec *u)
{
    // The match is by sprite index, not by the target's user record, so a target that is another
    // enemy falls through the whole player list and gives null.
    if (!u || !u->Target) return nullptr;
    const int16_t t = SpriteIndex(u->Target);
    for (int32_t p = connecthead; p >= 0 && p < PLAYER_RECORDS; p = connectpoint2[p])
        if (Player[p].PlayerSprite == t) return &Player[p];
    return nullptr;
}

// The weapon the target player holds; -1 for a target that is no player (it holds no fist).
static int32_t TargetWeapon(const UserRec *u)
{
    // The value must differ from 0, because DoActorActionDecide and DoActorAttack read weapon 0 as
    // a fist and go to close range.
    if (!TargetPlayer(u)) return -1;
    const UserRec *tu = LiveUser(SpriteIndex(u->Target));
    return tu ? tu->WeaponNum : -1;
}

// The target looks toward the actor within a quarter turn.
static bool TargetFacing(const spriterec *sp, const spriterec *tp)
{
    // Compares the target's own heading with the direction from it back to the actor. A difference
    // of 511 still counts as facing, 512 does not.
    const int16_t back = AngleTo(tp, sp->x, sp->y);
    return std::abs(GetDeltaAngle(tp->ang, back)) < 512;
}

// The move's table by the decision engine's rule: run it and decide anew.
static void Decide(int16_t s, UserRec *u)
{
    // The pointer is set before the call, because the behaviour chosen inside DoActorDecide
    // installs its own function there. Setting it afterwards would overwrite that choice.
    u->ActorActionFunc = DoActorDecide;
    DoActorDecide(s);
}

// The slot is a pointer to member, so one helper serves Run, Stand, Duck and the rest. An actor
// without an action set gives null.
static const StateGroup *SetGroup(const UserRec *u, const StateGroup *ActionSetRec::*slot)
{
    return u->ActorActionSet ? u->ActorActionSet->*slot : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Choosing

ANIMATOR ChooseAction(const DecisionRec *table)
{
    // A missing table counts as an empty draw. Callers must expect null from here, both for this
    // case and for an entry whose action is null.
    if (!table) return nullptr;
    const int32_t r = (krand1() & 0x7FFF) >> 5;
    for (int32_t i = 0; i < 64; i++) {
        // The first bound that reaches the draw wins, so a table must list its ranges in rising
        // order. With bounds 30 and 512, a draw of 30 takes the first entry and 31 the second.
        if (table[i].range >= r) return table[i].action;
        if (table[i].range >= 1024) break;
    }
    return nullptr;
}

// Same cumulative draw as ChooseAction, but it returns an index. If no bound reaches the draw, the
// last index is used, so for n of 1 or more the result is a valid index.
int ChooseActionNumber(const int16_t *chances, int n)
{
    const int32_t r = (krand1() & 0x7FFF) >> 5;
    for (int i = 0; i < n; i++)
        if (chances[i] >= r) return i;
    return n - 1;
}

bool ActorFlaming(int16_t spritenum)
{
    const UserRec *u = LiveUser(spritenum);
    if (!u || !live(u->Flame)) return false;
    // A small flame does not count: it must be taller than three quarters of the actor. For a
    // height of 100 the limit is 100 - 25 = 75, so a flame of 76 sets the actor running and one of
    // 75 does not.
    const int32_t h = SpriteHeight(&sprite[spritenum]);
    return SpriteHeight(&sprite[u->Flame]) > h - (h >> 2);
}

int DoActorSetSpeed(int16_t spritenum, uint8_t speed)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = LiveUser(spritenum);
    if (!u || (sp->cstat & 0x1000) || !u->Attrib) return 0;
    u->Speed = speed;
    // The mask keeps the index within the four speeds of the attribute record. A burning actor
    // gets half as much again, so 100 becomes 150. The move functions later read the result from
    // xvel.
    int32_t v = u->Attrib->Speed[speed & 3];
    if (ActorFlaming(spritenum)) v += v / 2;
    sp->xvel = (int16_t)v;
    return 0;
}

// The result is an index into Player, not a sprite number, and -1 when the target is no player's
// body.
int GetPlayerSpriteNum(int16_t spritenum)
{
    const UserRec *u = LiveUser(spritenum);
    const PlayerRec *pp = TargetPlayer(u);
    return pp ? (int)(pp - Player) : -1;
}

// clipdist is stored in quarter units, hence the factor 4 on both bodies, plus 400 of reach. Two
// sprites with clipdist 32 are in close range below 128 + 128 + 400 = 656.
int CloseRangeDist(const spriterec *a, const spriterec *b) { return 4 * a->clipdist + 4 * b->clipdist + 400; }

// ---------------------------------------------------------------------------------------------------------------
// Targets, sight and aim

// A player-raised zombie fights for its owner: it spares him and those the game's rules protect.
static bool ZombieSpares(int16_t s, PlayerRec *pp)
{
    return sprite[s].owner == pp->PlayerSprite || !PlayerTakeDamage(pp, s);
}

// Sets u->Target in stages, each overriding the one before: a default body, the nearest eligible
// player within 42000, then the nearest one in sight. A player in sight ends the search. Otherwise
// an actor with U2_NO_TARGET goes on to look for the nearest visible enemy. The return value is 0
// in every case; the result is the Target field.
int DoActorPickClosePlayer(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const spriterec *sp = &sprite[spritenum];
    const bool raised = (u->Flags2 & U2_NO_TARGET) != 0;
    const int32_t eyez = SpriteTop(sp);
    auto sees = [&](const spriterec *tp) {
        return FAFcansee(sp->x, sp->y, eyez, sp->sectnum, tp->x, tp->y, LookZ(tp), tp->sectnum) != 0;
    };

    // In a cooperative game a zombie skips the players altogether, so its Target changes only if
    // the enemy search below finds something.
    if (!(u->ID == ID_ZOMBIE && gNet.GameType == MULTI_GAME_COOPERATIVE)) {
        const int16_t first = Player[0].PlayerSprite;
        // A default, so that there is a target even when nobody is within 42000. It becomes null
        // only if the first player has no live body.
        u->Target = live(first) ? &sprite[first] : nullptr;
        if (raised) {
            for (int32_t p = connecthead; p >= 0 && p < PLAYER_RECORDS; p = connectpoint2[p]) {
                const int16_t body = Player[p].PlayerSprite;
                // Only the owner is passed over here, not the players whom the game rules protect.
                // DoActorDecide and InitActorAttack therefore test ZombieSpares again before an
                // attack.
                if (live(body) && body != sp->owner) {
                    u->Target = &sprite[body];
                    break;
                }
            }
        }

        auto eligible = [&](int32_t p) {
            if (!live(Player[p].PlayerSprite)) return false;
            return !raised || !ZombieSpares(spritenum, &Player[p]);
        };
        // The comparison is strict, so 42000 is also the outer limit: a player at that distance or
        // beyond is not picked by either pass.
        int32_t best = 42000;
        for (int32_t p = connecthead; p >= 0 && p < PLAYER_RECORDS; p = connectpoint2[p]) {
            if (!eligible(p)) continue;
            const spriterec *tp = &sprite[Player[p].PlayerSprite];
            const int32_t d = DistTo(sp, tp);
            if (d < best) u->Target = &sprite[Player[p].PlayerSprite], best = d;
        }
        // The limit starts afresh so that a visible player beats a nearer hidden one. With one
        // hidden at 5000 and one in view at 9000, the first pass picks 5000 and this one replaces
        // it with 9000.
        best = 42000;
        bool found = false;
        for (int32_t p = connecthead; p >= 0 && p < PLAYER_RECORDS; p = connectpoint2[p]) {
            if (!eligible(p)) continue;
            const spriterec *tp = &sprite[Player[p].PlayerSprite];
            const int32_t d = DistTo(sp, tp);
            if (d < best && sees(tp)) u->Target = &sprite[Player[p].PlayerSprite], best = d, found = true;
        }
        if (found) return 0;
    }

    // Reached when no player is in sight. An ordinary actor keeps the target from the distance
    // pass, while a raised one may still turn on other enemies.
    if (!raised) return 0;
    int32_t best = 42000;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        const UserRec *eu = User[i];
        // The actor stands in the enemy list itself and would be its own nearest target, so it is
        // skipped along with the dead and the dying.
        if (i == spritenum || !eu || (eu->Flags & (U_DEAD | U_DYING))) continue;
        const int32_t d = DistTo(sp, &sprite[i]);
        if (d < best && sees(&sprite[i])) u->Target = &sprite[i], best = d;
    }
    return 0;
}

// Despite the name, the target may be any sprite DoActorPickClosePlayer chose. The line runs from
// the top of the actor to the target's look point, and having no target counts as not seeing.
bool CanSeePlayer(int16_t spritenum)
{
    const UserRec *u = LiveUser(spritenum);
    if (!u || !u->Target) return false;
    const spriterec *sp = &sprite[spritenum], *tp = u->Target;
    return FAFcansee(sp->x, sp->y, SpriteTop(sp), sp->sectnum, tp->x, tp->y, LookZ(tp), tp->sectnum) != 0;
}

// The z velocity saturates to 32 bits: a steep shot over a short run must not wrap into the opposite direction.
static int32_t SatMul(int32_t a, int32_t b)
{
    const int64_t v = (int64_t)a * b;
    return (int32_t)(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

// Casts a ray from the middle of the actor to the middle of the target and asks whether the target
// is the first thing it meets. This is stricter than CanSeePlayer: a sprite standing between them
// can leave the target visible but not hittable.
bool CanHitPlayer(int16_t spritenum)
{
    const UserRec *u = LiveUser(spritenum);
    if (!u || !u->Target) return false;
    const spriterec *sp = &sprite[spritenum], *tp = u->Target;
    const int32_t zhs = sp->z - (SpriteHeight(sp) >> 1);
    const int32_t zhh = tp->z - (SpriteHeight(tp) >> 1);
    const int16_t a = AngleTo(sp, tp->x, tp->y);
    const int32_t xv = Cos(a), yv = Sin(a);
    const int32_t dx = tp->x - sp->x, dy = tp->y - sp->y;
    int32_t zv;
    // The z velocity must stand to the horizontal one as height stands to distance, so the slope
    // is taken along an axis that is not zero. With dx 1000, a height of -16000 and a shot along
    // x, it is -16 times xv. When both axes are zero there is no direction and the test fails.
    if (dx != 0) zv = SatMul((zhh - zhs) / dx, xv);
    else if (dy != 0) zv = SatMul((zhh - zhs) / dy, yv);
    else return false;
    int16_t hs = -1, hw = -1, hsp = -1;
    int32_t hx, hy, hz;
    FAFhitscan(sp->x, sp->y, zhs, sp->sectnum, xv, yv, zv, &hs, &hw, &hsp, &hx, &hy, &hz, 0x41000040u);
    // A hit on a wall, a floor or another sprite counts as a miss.
    return hs >= 0 && hsp >= 0 && &sprite[hsp] == tp;
}

// The action is only compared here, not called: the three noise functions serve as tokens for
// sounds 0, 1 and 2. A null or any other action drawn from a table is silent.
int DoActorNoise(ANIMATOR action, int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (action == InitActorAmbientNoise) PlaySpriteSound(spritenum, 0, 1);
    else if (action == InitActorAlertNoise) {
        // The alert sounds only while DidAlert is clear. The caller sets the flag after this call;
        // setting it first would silence the alert.
        if (!u->DidAlert) PlaySpriteSound(spritenum, 1, 1);
    } else if (action == InitActorAttackNoise) PlaySpriteSound(spritenum, 2, 1);
    return 0;
}

int DoActorOperate(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || u->ID == ID_HORNET || u->ID == ID_EEL || u->ID == ID_BUNNY) return 0;
    // A sitting or standing actor does not open anything, and its timer does not run either.
    if (const ActionSetRec *set = u->ActorActionSet)
        if (u->Rot == set->Sit || u->Rot == set->Stand) return 0;
    // WaitTics is shared with ducking. After a success it is 240, and at 6 per call the 40th call
    // reaches 0 and tries again.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics > 0) return 0;

    const spriterec *sp = &sprite[spritenum];
    int16_t ns = -1, nw = -1, nsp = -1;
    int32_t dist = 0;
    // Searches from mid-height along the actor's heading, up to 1024 units ahead, so the actor
    // must already face the door or switch.
    neartag(sp->x, sp->y, sp->z - (SpriteHeight(sp) >> 1), sp->sectnum, sp->ang, &ns, &nw, &nsp, &dist, 1024, 3);
    if (ns >= 0 && dist <= 1024 && OperateSector(ns, false)) {
        u->WaitTics = 240;
        NewStateGroup(spritenum, SetGroup(u, &ActionSetRec::Sit));
    }
    // Both a sector and a wall may be operated in one call; the Stand group then replaces the Sit
    // group set just above.
    if (nw >= 0 && dist <= 1024 && OperateWall(nw, false)) {
        u->WaitTics = 240;
        NewStateGroup(spritenum, SetGroup(u, &ActionSetRec::Stand));
    }
    return 1;
}

// Called after a failed move, whose collision code is in u->ret. A return of 1 means a player's
// body was touched and an action has run, so the caller must leave the actor alone. On 0 the
// caller applies its own answer to being blocked.
int ActorMoveHitReact(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u || HitClass(u->ret) != HIT_SPRITE) return 0;
    // The low 14 bits of the collision code are the index of the sprite that was hit.
    const UserRec *hu = LiveUser((int16_t)(u->ret & 0x3FFF));
    if (!hu || !hu->PlayerP) return 0;
    DoActorPickClosePlayer(spritenum);
    // An empty entry is no reaction.
    const ANIMATOR action = ChooseAction(u->Personality ? u->Personality->TouchTarget : nullptr);
    if (!action) return 0;
    action(spritenum);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// The decision tree

ANIMATOR DoActorActionDecide(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return nullptr;
    spriterec *sp = &sprite[spritenum];
    const PersonalityRec *pers = u->Personality;
    // Starts the run length anew; DoActorMoveCloser compares it with 1536 to decide when to think
    // again.
    u->Dist = 0;
    // In the air, or without a personality, there is nothing to choose from. Returning
    // InitActorDecide is the sign for "stand" that DoActorDecide looks for.
    if (!pers || (u->Flags & (U_JUMPING | U_FALLING))) return InitActorDecide;
    // Fire comes before sight, distance and the actor's own tables.
    if (ActorFlaming(spritenum)) return ChooseAction(GenericFlaming);

    const bool seen = CanSeePlayer(spritenum);
    // Not yet active: the actor only checks whether it notices its target. The checks run from
    // cheap refusals to the Surprised table.
    if (!(u->Flags & U_ACTIVE)) {
        if (sp->hitag != 1008) DoActorPickClosePlayer(spritenum);
        if (!u->Target) return InitActorDecide;
        const int32_t d = DistTo(sp, u->Target);
        if (d >= 15000 && !seen) return InitActorDecide;
        const bool facing = TargetFacing(sp, u->Target);
        // It notices a target in sight, or one nearer than 10000 that looks its way even if
        // hidden. At 12000 without sight it stays idle and only draws a Broadcast noise.
        if ((facing && d < 10000) || seen) {
            DoActorOperate(spritenum);
            const ANIMATOR action = ChooseAction(pers->Surprised);
            if (seen && !u->DidAlert) {
                DoActorNoise(InitActorAlertNoise, spritenum);
                u->DidAlert = 1;
            }
            return action;
        }
        DoActorNoise(ChooseAction(pers->Broadcast), spritenum);
        return InitActorDecide;
    }

    DoActorOperate(spritenum);
    if (!u->Target) {
        DoActorPickClosePlayer(spritenum);
        if (!u->Target) return InitActorDecide;
    }
    const int32_t d = DistTo(sp, u->Target);
    // Out of sight and beyond 30000 the actor drops back to inactive, so later decisions go
    // through the noticing branch above.
    if (!seen && d > 30000) {
        SetEnemyInactive(spritenum);
        return ChooseAction(pers->LostTarget);
    }
    // A translucent ID_COOLG or an invisible actor of any kind takes its Evasive table in place of
    // CloseRange, Battle or Offense.
    const bool evade = (u->ID == ID_COOLG && (sp->cstat & 0x2)) || (sp->cstat & 0x8000);
    // A target player with weapon 0 puts the actor in close range at any distance, and without
    // needing sight. The two rippers are exempt.
    const bool fist = TargetWeapon(u) == 0 && u->ID != ID_RIPPER && u->ID != ID_RIPPER2;
    if ((d < CloseRangeDist(sp, u->Target) && seen) || fist)
        return ChooseAction(evade ? pers->Evasive : pers->CloseRange);

    if (TargetFacing(sp, u->Target) && (u->Flags & U_HUNTED) && seen) {
        if (u->Flags & U_AIMED_AT) {
            // Cleared whether or not the duck follows, so one aim gives one chance to duck.
            u->Flags &= ~U_AIMED_AT;
            if (SetGroup(u, &ActionSetRec::Duck) && ((krand1() & 0x3FFFF) >> 8) < 100) return InitActorDuck;
        }
        return ChooseAction(evade ? pers->Evasive : pers->Battle);
    }
    // The close range and battle cases are already ruled out, so what is left splits on sight:
    // LostTarget without it, Offense or Evasive with it.
    if (!seen) return ChooseAction(pers->LostTarget);
    return ChooseAction(evade ? pers->Evasive : pers->Offense);
}

// Carries out what DoActorActionDecide returns. Most behaviours end by putting this function back
// into ActorActionFunc, which makes it the hub the actor returns to between actions.
int DoActorDecide(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const ANIMATOR action = DoActorActionDecide(spritenum);
    if (action == InitActorAttack) {
        // An attack is dropped when the actor has no weapon number, or when a zombie's target is
        // under protection. The actor keeps its present state and decides again later.
        if (u->WeaponNum == 0) return 0;
        if (u->ID == ID_ZOMBIE)
            if (PlayerRec *pp = TargetPlayer(u); pp && ZombieSpares(spritenum, pp)) return 0;
    }
    // InitActorDecide is a sign here and must not be called: it calls DoActorDecide, which could
    // draw the same result again and recurse without end.
    if (action == InitActorDecide) {
        NewStateGroup(spritenum, SetGroup(u, &ActionSetRec::Stand));
        return 0;
    }
    // An empty entry drawn: nothing this time.
    if (action) action(spritenum);
    return 0;
}

int InitActorDecide(int16_t spritenum)
{
    // The entry point for starting to think from outside the decision tree. The pointer is set
    // first so that the chosen behaviour can replace it.
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    u->ActorActionFunc = DoActorDecide;
    DoActorDecide(spritenum);
    return 0;
}

// As an entry of a Broadcast table this is a token that DoActorNoise turns into a sound. Run as an
// action, it makes no sound and just returns the actor to deciding. The two functions below work
// the same way.
int InitActorAlertNoise(int16_t spritenum)
{
    if (UserRec *u = LiveUser(spritenum)) u->ActorActionFunc = DoActorDecide;
    return 0;
}
int InitActorAmbientNoise(int16_t spritenum)
{
    if (UserRec *u = LiveUser(spritenum)) u->ActorActionFunc = DoActorDecide;
    return 0;
}
int InitActorAttackNoise(int16_t spritenum)
{
    if (UserRec *u = LiveUser(spritenum)) u->ActorActionFunc = DoActorDecide;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Moving closer

int InitActorMoveCloser(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // Set before the first step below, since that step may already switch to deciding,
    // repositioning or a track.
    u->ActorActionFunc = DoActorMoveCloser;
    const StateGroup *run = SetGroup(u, &ActionSetRec::Run);
    // The group is changed only if it differs, so that an actor already running does not restart
    // its animation.
    if (u->Rot != run) NewStateGroup(spritenum, run);
    DoActorMoveCloser(spritenum);
    return 0;
}

// One step along the current heading per call. It ends in one of three ways: blocked, sight lost
// at a check, or more than 1536 covered since the last decision.
int DoActorMoveCloser(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    if (!move_actor(spritenum, MoveX(sp->xvel, sp->ang), MoveY(sp->xvel, sp->ang), 0)) {
        if (!ActorMoveHitReact(spritenum)) DoActorCantMoveCloser(spritenum);
        return 0;
    }
    DoActorNoise(ChooseAction(u->Personality ? u->Personality->Broadcast : nullptr), spritenum);
    // Every so often it looks again: lost sight means thinking anew, else it turns toward the target.
    if (u->DistCheck > 550) {
        u->DistCheck = 0;
        if (!CanSeePlayer(spritenum)) {
            Decide(spritenum, u);
            return 0;
        }
        // CanSeePlayer has just returned true, which proves that Target is set.
        sp->ang = AngleTo(sp, u->Target->x, u->Target->y);
    }
    if (u->Dist > 1536) Decide(spritenum, u);
    return 0;
}

// Points the actor at the current point of the track it was given.
static void AimAtTrack(spriterec *sp, const UserRec *u)
{
    // Track and Point must be set before this call. If either is out of range the heading stays as
    // it was.
    if (u->Track < 0 || u->Track >= MAX_TRACKS) return;
    const TrackRec &t = Track[u->Track];
    if (!t.TrackPoint || u->Point < 0 || u->Point >= t.NumPoints) return;
    const TrackPointRec &pt = t.TrackPoint[u->Point];
    sp->ang = AngleTo(sp, pt.x, pt.y);
}

// The answer to a blocked path: follow a track that leads to the target, or reposition if none is
// found. FindTrackToPlayer also sets Point, which AimAtTrack needs next.
int DoActorCantMoveCloser(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->Track = FindTrackToPlayer(u);
    if (u->Track < 0) {
        InitActorReposition(spritenum);
        return 0;
    }
    AimAtTrack(sp, u);
    DoActorSetSpeed(spritenum, 2);
    u->Flags |= U_SEEKING;
    u->ActorActionFunc = DoActorDecide;
    NewStateGroup(spritenum, SetGroup(u, &ActionSetRec::Run));
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Attacking

int InitActorAttack(int16_t spritenum)
{
    // A chain of refusals comes before the attack itself: no target, translucent target, dead
    // target, no clear shot. Most of them end in a reposition, so the actor moves on and does not
    // stand waiting.
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    PlayerRec *pp = TargetPlayer(u);
    if (u->ID == ID_ZOMBIE && pp && ZombieSpares(spritenum, pp)) return 0;
    if (!u->Target) {
        InitActorReposition(spritenum);
        return 0;
    }
    // A target it cannot see clearly (translucent): it keeps its distance.
    if (u->Target->cstat & 0x2) {
        InitActorRunAway(spritenum);
        return 0;
    }
    const UserRec *tu = LiveUser(SpriteIndex(u->Target));
    // A dead target is replaced, but the attack is not carried on in this call. The new target
    // gets its turn after the reposition.
    if (tu && tu->Health <= 0) {
        DoActorPickClosePlayer(spritenum);
        InitActorReposition(spritenum);
        return 0;
    }
    if (!CanHitPlayer(spritenum)) {
        InitActorReposition(spritenum);
        return 0;
    }
    // A player can be flagged dead apart from the health test above, so both are checked.
    if (pp && (pp->Flags & P_DEAD)) {
        DoActorPickClosePlayer(spritenum);
        InitActorReposition(spritenum);
        return 0;
    }
    // DoActorAttack is only provisional: running away and the Death2 case below both install
    // DoActorDecide over it.
    u->ActorActionFunc = DoActorAttack;
    sp->ang = AngleTo(sp, u->Target->x, u->Target->y);
    // An actor does not fight a non-player of its own kind; it turns and runs.
    if (tu && tu->ID == u->ID && !pp) {
        InitActorRunAway(spritenum);
        return 0;
    }
    const StateGroup *death2 = SetGroup(u, &ActionSetRec::Death2);
    // With 37 health or less, a draw of 0 to 99 out of 1024, about one in ten, plays the Death2
    // group and skips the attack.
    if (death2 && u->Health <= 37 && (krand1() & 0x3FF) <= 99) {
        u->ActorActionFunc = DoActorDecide;
        NewStateGroup(spritenum, death2);
        return 0;
    }
    DoActorAttack(spritenum);
    return 0;
}

// Picks a close or a ranged attack group by weighted draw. After a ranged one the actor decides
// anew; after a close one ActorActionFunc is left alone, so when it came from InitActorAttack this
// function stays in charge.
int DoActorAttack(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const spriterec *sp = &sprite[spritenum];
    DoActorNoise(ChooseAction(u->Personality ? u->Personality->Broadcast : nullptr), spritenum);
    const ActionSetRec *set = u->ActorActionSet;
    if (!set || !u->Target) {
        u->ActorActionFunc = DoActorDecide;
        return 0;
    }
    const int32_t d = DistTo(sp, u->Target);
    // Close combat needs a first close group and a target within reach. A target player with
    // weapon 0 counts as close whatever the distance.
    const bool close = (set->CloseAttack[0] && d < CloseRangeDist(sp, u->Target)) || TargetWeapon(u) == 0;
    if (close) {
        NewStateGroup(spritenum, set->CloseAttack[ChooseActionNumber(set->CloseAttackPercent, 2)]);
    } else {
        NewStateGroup(spritenum, set->Attack[ChooseActionNumber(set->AttackPercent, 6)]);
        u->ActorActionFunc = DoActorDecide;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Ducking and pausing

int InitActorDuck(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const StateGroup *duck = SetGroup(u, &ActionSetRec::Duck);
    if (!duck) {
        u->ActorActionFunc = DoActorDecide;
        return 0;
    }
    u->ActorActionFunc = DoActorDuck;
    NewStateGroup(spritenum, duck);
    // Having no target counts as infinitely far, which gives the longer duck.
    const int32_t d = u->Target ? DistTo(&sprite[spritenum], u->Target) : INT32_MAX;
    // The first count happens at once in the call below. At 6 per call, 60 drops below zero on the
    // 11th count and 190 on the 32nd.
    u->WaitTics = (int16_t)(d < 8001 ? 60 : 190);
    DoActorDuck(spritenum);
    return 0;
}

int DoActorDuck(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    // The actor rises only below zero, not at zero. Clearing U_AIMED_AT keeps the aim that made it
    // duck from causing another.
    if (u->WaitTics < 0) {
        NewStateGroup(spritenum, SetGroup(u, &ActionSetRec::Rise));
        u->Flags &= ~U_AIMED_AT;
        u->ActorActionFunc = DoActorDecide;
    }
    return 0;
}

int InitActorPause(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // PauseTics is not set here, so the pause lasts for whatever the field still holds.
    u->ActorActionFunc = DoActorPause;
    DoActorPause(spritenum);
    return 0;
}

int DoActorPause(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    u->PauseTics = (int16_t)(u->PauseTics - 6);
    // The test is for below zero: a pause of 8 goes 2, then -4, and ends on the second count. A
    // pause of 6 goes 0, then -6, and also ends on the second.
    if (u->PauseTics < 0) {
        u->Flags &= ~U_AIMED_AT;
        u->ActorActionFunc = DoActorDecide;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Repositioning

int32_t move_scan(int16_t spritenum, int16_t ang, int32_t distance, int32_t *x, int32_t *y, int32_t *z, int16_t *sect)
{
    // A trial move: the actor is really moved with move_sprite, the end point is read off, and
    // everything saved here is put back. The caller learns how far a path leads while the actor
    // stays where it was.
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    if (!u) return 0;
    // move_sprite can change the position, the sector and the floor and ceiling records, so all of
    // them are saved first. A field added to that set must be saved and restored here too.
    const int32_t sx = sp->x, sy = sp->y, sz = sp->z;
    const int16_t sang = sp->ang, ssect = sp->sectnum;
    const int32_t loz = u->LoZ, hiz = u->HiZ;
    sectorrec *losect = u->LoSector, *hisect = u->HiSector;
    spriterec *losp = u->LoSprite, *hisp = u->HiSprite;

    sp->ang = ang;
    const int32_t ret = move_sprite(spritenum, MoveX(distance, ang), MoveY(distance, ang), 0, u->CeilingDist,
                                    u->FloorDist, CLIPMASK_ACTOR, 1);
    *x = sp->x, *y = sp->y, *z = sp->z, *sect = sp->sectnum;

    sp->x = sx, sp->y = sy, sp->z = sz, sp->ang = sang;
    // The sector is restored through changespritesect, since sprites are also linked into a list
    // per sector and writing sectnum alone would leave that list wrong.
    if (sp->sectnum != ssect) changespritesect(spritenum, ssect);
    u->LoZ = loz, u->HiZ = hiz;
    u->LoSector = losect, u->HiSector = hisect;
    u->LoSprite = losp, u->HiSprite = hisp;
    return ret;
}

// Tries the offsets of one row around the target's direction and returns the first heading with a
// free path. Failing that, it returns the blocked heading that got farthest, or -1. On success
// TargetDist holds how far to go.
int16_t FindNewAngle(int16_t spritenum, int8_t dir, int32_t distance)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return -1;
    spriterec *sp = &sprite[spritenum];
    // A burning actor looks only three eighths as far: 20000 becomes 5000 + 2500 = 7500.
    if (ActorFlaming(spritenum)) distance = (distance >> 2) + (distance >> 3);
    const int16_t base = u->Target ? AngleTo(sp, u->Target->x, u->Target->y) : (int16_t)(sp->ang & 2047);

    const int16_t *row;
    if (dir == 1) {
        row = TowardAngles[(krand1() & 0x3FF) >> 8];
    } else if (dir == -1) {
        const int32_t i = (krand1() & 0x3FF) >> 8;
        // Even when asked to go away, an actor that has a clear shot uses the toward angles. Only
        // without one does it turn its back.
        row = CanHitPlayer(spritenum) ? TowardAngles[i] : AwayAngles[i];
    } else {
        initprintf("FindNewAngle called with dir=%d!\n", dir);
        return -1;
    }

    // A blocked path must lead farther than 500 to be worth taking. If none does, the search
    // fails.
    int32_t best = 500;
    int16_t bestang = -1;
    const uint32_t airborne = U_JUMPING | U_FALLING | U_DEAD | U_SWIMMING | U_FLOATING;
    for (const int16_t *o = row; *o != ROW_END; o++) {
        const int16_t cand = (int16_t)((base + *o) & 2047);
        // The drop test makes sense only for an actor walking on the ground; those in the air, in
        // water or dead skip it.
        if (!(u->Flags & airborne)) {
            // No way over an edge it cannot step down; the test turns the actor, the target's way afterwards.
            sp->ang = cand;
            const bool drop = DropAhead(spritenum, u->StepHeight);
            sp->ang = base;
            if (drop) continue;
        }
        int32_t x, y, z;
        int16_t sect;
        const int32_t hit = move_scan(spritenum, cand, distance, &x, &y, &z, &sect);
        const int32_t e = Distance(sp->x, sp->y, x, y);
        // Zero means nothing was hit, so the rest of the row is not tried.
        if (hit == 0) {
            u->TargetDist = (int16_t)e;
            return cand;
        }
        if (e > best) best = e, bestang = cand;
    }
    if (bestang < 0) return -1;
    // A blocked path over 4000 is cut by 3500 so that the actor stops well before the obstacle:
    // 6000 becomes 2500, while 3000 stays 3000.
    u->TargetDist = (int16_t)(best > 4000 ? best - 3500 : best);
    sp->ang = bestang;
    return bestang;
}

// The pause when no way was found.
static void RepositionPause(int16_t s, UserRec *u)
{
    u->PauseTics = 8;
    u->ActorActionFunc = DoActorPause;
    DoActorPause(s);
}

// Chooses between backing off and closing in, finds a heading through FindNewAngle, and takes the
// first step at once. If no heading is found the actor pauses briefly and then decides again.
int InitActorReposition(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->Dist = 0;
    const int32_t i = (krand1() & 0x7FF) >> 8;
    const int32_t d = u->Target ? DistTo(sp, u->Target) : INT32_MAX;
    // The limit is drawn anew, so the same distance can go either way. At 4000, indices 0 to 2
    // (2000, 3000, 3000) send the actor closer and indices 3 to 7 send it away. U_RUNNING_AWAY
    // forces the way back.
    if (d < RepoPlayerDist[i] || (u->Flags & U_RUNNING_AWAY)) {
        const int16_t ang = FindNewAngle(spritenum, -1, RepoAwayDist[(krand1() & 0x7FF) >> 8]);
        if (ang < 0) {
            RepositionPause(spritenum, u);
            return 0;
        }
        sp->ang = ang;
        DoActorSetSpeed(spritenum, 3);
        // Cleared only once a way is found. After a failed search the flag stays, so the next
        // reposition tries to get away again.
        u->Flags &= ~U_RUNNING_AWAY;
    } else {
        int16_t ang = FindNewAngle(spritenum, 1, RepoTowardDist[(krand1() & 0x7FF) >> 8]);
        if (ang >= 0) {
            DoActorSetSpeed(spritenum, (krand1() & 0x3FF) < 512 ? 1 : 2);
            sp->ang = ang;
        } else {
            // No way forward: it tries the away distances before giving up. The speed stays as it
            // was in this case.
            ang = FindNewAngle(spritenum, -1, RepoAwayDist[(krand1() & 0x7FF) >> 8]);
            if (ang < 0) {
                RepositionPause(spritenum, u);
                return 0;
            }
            sp->ang = ang;
        }
    }
    u->ActorActionFunc = DoActorReposition;
    // A swimmer keeps its present group, since Run belongs to moving on land.
    if (!(u->Flags & U_SWIMMING)) NewStateGroup(spritenum, SetGroup(u, &ActionSetRec::Run));
    DoActorReposition(spritenum);
    return 0;
}

// One step per call along the heading chosen by InitActorReposition, until less than 50 of
// TargetDist is left. When blocked by anything but a player's body, it pauses before deciding
// again.
int DoActorReposition(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    if (!move_actor(spritenum, MoveX(sp->xvel, sp->ang), MoveY(sp->xvel, sp->ang), 0)) {
        if (!ActorMoveHitReact(spritenum)) {
            u->PauseTics = 6;
            u->ActorActionFunc = DoActorPause;
            DoActorPause(spritenum);
        }
        return 0;
    }
    if (u->TargetDist < 50) Decide(spritenum, u);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Tracks, running and wandering

// The first track of the listed types that leads the way asked; held for this actor.
static int16_t FindTrackOfTypes(UserRec *u, const uint32_t *types, size_t n, int8_t player_dir)
{
    // The order of the list is the priority, so a later type is asked for only if the earlier ones
    // gave no track.
    for (size_t k = 0; k < n; k++) {
        int16_t point = 0, dir = 0;
        const int16_t t = ActorFindTrack(u->SpriteNum, player_dir, types[k], &point, &dir);
        if (t < 0 || t >= MAX_TRACKS) continue;
        u->Point = point;
        u->TrackDir = dir;
        // The track is marked as taken as soon as it is found, so a caller that gets an index back
        // must use it and not search again.
        Track[t].flags |= TF_TRACK_OCCUPIED;
        return t;
    }
    return -1;
}

// Works only on real arrays. Inside FindTrackOfTypes the list is a plain pointer, which is why the
// count is passed along with it.
#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

int16_t FindTrackToPlayer(UserRec *u)
{
    if (!u || !u->SpriteP || !u->Target) return -1;
    // z grows downward, so a negative difference means the target is higher. A difference of -4000
    // picks the list for above, 5000 still counts as level and 8000 picks the list for below.
    const int32_t dz = LookZ(u->Target) - SpriteTop(u->SpriteP);
    if (dz < -3072) return FindTrackOfTypes(u, TrackPlayerAbove, COUNT(TrackPlayerAbove), 1);
    if (dz > 7168) return FindTrackOfTypes(u, TrackPlayerBelow, COUNT(TrackPlayerBelow), 1);
    return FindTrackOfTypes(u, TrackPlayerLevel, COUNT(TrackPlayerLevel), 1);
}

int16_t FindTrackAwayFromPlayer(UserRec *u)
{
    return u ? FindTrackOfTypes(u, TrackRunAway, COUNT(TrackRunAway), -1) : (int16_t)-1;
}

int16_t FindWanderTrack(UserRec *u)
{
    // Wandering searches in the same direction as running away, -1, but with its own list of
    // types.
    return u ? FindTrackOfTypes(u, TrackWander, COUNT(TrackWander), -1) : (int16_t)-1;
}

// Every running behaviour starts from thinking while it runs.
static UserRec *BeginRun(int16_t s)
{
    UserRec *u = LiveUser(s);
    if (!u) return nullptr;
    // The runners that find a track leave this pointer in place; those that reposition have it
    // replaced by InitActorReposition.
    u->ActorActionFunc = DoActorDecide;
    NewStateGroup(s, SetGroup(u, &ActionSetRec::Run));
    return u;
}

int InitActorRunToward(int16_t spritenum)
{
    if (!BeginRun(spritenum)) return 0;
    InitActorReposition(spritenum);
    // Must come after the reposition, which sets speed 1 or 2 when it finds a way toward the
    // target and would undo the 3.
    DoActorSetSpeed(spritenum, 3);
    return 0;
}

int InitActorRunAway(int16_t spritenum)
{
    UserRec *u = BeginRun(spritenum);
    if (!u) return 0;
    u->Track = FindTrackAwayFromPlayer(u);
    if (u->Track >= 0) {
        AimAtTrack(&sprite[spritenum], u);
        DoActorSetSpeed(spritenum, 3);
        u->Flags |= U_RUNNING_AWAY;
    } else {
        // The flag must be set before the call: InitActorReposition reads it to go away from the
        // target. Without it, a distant target would draw the actor closer.
        u->Flags |= U_RUNNING_AWAY;
        InitActorReposition(spritenum);
    }
    return 0;
}

// Like running away, but without the reposition: if no track is found, the actor just runs on and
// decides again. The flag is cleared so that a later reposition is not forced away.
int InitActorEvade(int16_t spritenum)
{
    UserRec *u = BeginRun(spritenum);
    if (!u) return 0;
    u->Track = FindTrackAwayFromPlayer(u);
    if (u->Track >= 0) {
        AimAtTrack(&sprite[spritenum], u);
        DoActorSetSpeed(spritenum, 3);
        u->Flags &= ~U_RUNNING_AWAY;
    }
    return 0;
}

int InitActorWanderAround(int16_t spritenum)
{
    UserRec *u = BeginRun(spritenum);
    if (!u) return 0;
    // The target is chosen afresh before setting out, so the next decision works with a current
    // one.
    DoActorPickClosePlayer(spritenum);
    u->Track = FindWanderTrack(u);
    if (u->Track >= 0) {
        AimAtTrack(&sprite[spritenum], u);
        DoActorSetSpeed(spritenum, 1);
    }
    return 0;
}

// Follows a track to the target at speed 2, or repositions if there is none, as
// DoActorCantMoveCloser does for a blocked actor.
int InitActorFindPlayer(int16_t spritenum)
{
    UserRec *u = BeginRun(spritenum);
    if (!u) return 0;
    u->Track = FindTrackToPlayer(u);
    if (u->Track < 0) {
        InitActorReposition(spritenum);
        return 0;
    }
    AimAtTrack(&sprite[spritenum], u);
    DoActorSetSpeed(spritenum, 2);
    u->Flags |= U_SEEKING;
    u->ActorActionFunc = DoActorDecide;
    NewStateGroup(spritenum, SetGroup(u, &ActionSetRec::Run));
    return 0;
}

int DoActorMoveJump(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    move_actor(spritenum, MoveX(sp->xvel, sp->ang), MoveY(sp->xvel, sp->ang), 0);
    // The result of the move is ignored, as a wall in the way must not end a jump. Only when
    // neither flag is left, that is after landing, does the actor decide again.
    if (!(u->Flags & (U_JUMPING | U_FALLING))) Decide(spritenum, u);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_ai_code[] = {
    nullptr,
    SAVE_CODE(ActorMoveHitReact),
    SAVE_CODE(ActorFlaming),
    SAVE_CODE(DoActorSetSpeed),
    SAVE_CODE(ChooseAction),
    SAVE_CODE(ChooseActionNumber),
    SAVE_CODE(DoActorNoise),
    SAVE_CODE(CanSeePlayer),
    SAVE_CODE(CanHitPlayer),
    SAVE_CODE(DoActorPickClosePlayer),
    SAVE_CODE(GetPlayerSpriteNum),
    SAVE_CODE(CloseRangeDist),
    SAVE_CODE(DoActorOperate),
    SAVE_CODE(DoActorActionDecide),
    SAVE_CODE(InitActorDecide),
    SAVE_CODE(DoActorDecide),
    SAVE_CODE(InitActorAlertNoise),
    SAVE_CODE(InitActorAmbientNoise),
    SAVE_CODE(InitActorAttackNoise),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    SAVE_CODE(InitActorMoveCloser),
    SAVE_CODE(DoActorCantMoveCloser),
    SAVE_CODE(DoActorMoveCloser),
    SAVE_CODE(FindTrackToPlayer),
    SAVE_CODE(FindTrackAwayFromPlayer),
    SAVE_CODE(FindWanderTrack),
    SAVE_CODE(InitActorRunAway),
    SAVE_CODE(InitActorRunToward),
    SAVE_CODE(InitActorAttack),
    SAVE_CODE(DoActorAttack),
    SAVE_CODE(InitActorEvade),
    SAVE_CODE(InitActorWanderAround),
    SAVE_CODE(InitActorFindPlayer),
    SAVE_CODE(InitActorDuck),
    SAVE_CODE(DoActorDuck),
    SAVE_CODE(DoActorMoveJump),
    SAVE_CODE(FindNewAngle),
    SAVE_CODE(InitActorReposition),
    SAVE_CODE(DoActorReposition),
    SAVE_CODE(InitActorPause),
    SAVE_CODE(DoActorPause),
};

static const saveable_data saveable_ai_data[] = {
    SAVE_DATA_ENTRY(GenericFlaming),
};

// The lengths are taken from the arrays themselves, so an added entry is counted without a change
// here.
const saveable_module saveable_ai = {saveable_ai_code, COUNT(saveable_ai_code), saveable_ai_data,
                                     COUNT(saveable_ai_data)};
