// What the two rippers share: the leap to a wall, the cling and the leap off, the run step, pain and the heart.
#include "leaper.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"

#include "actor.h"
#include "ai.h"
#include "gamebase.h"
#include "ripper.h"
#include "rooms.h"
#include "sprite.h"
#include "track.h"

static int32_t StepX(int32_t vel, int32_t ang)
{
    return (int32_t)(((int64_t)vel * sintable[(ang + 512) & 2047]) >> 14);
}
static int32_t StepY(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * sintable[ang & 2047]) >> 14); }

// The way a clinging ripper faces: a quarter turn left of its wall's direction (from its first point toward the next
// wall's), which is into the wall, since a sector lies to the right of its walls (its loops run clockwise). Its
// jump attack, blocked, turns it half round before the leap, so a ripper that cannot reach its target from the wall
// leaps away from it into the room; facing the room, that half turn would send it back into the wall it hangs on.
static int16_t ClingAngle(int32_t w)
{
    const wallrec &w0 = wall[w], &w1 = wall[w0.point2];
    return (int16_t)((getangle(w1.x - w0.x, w1.y - w0.y) - 512) & 2047);
}

// On an actor's head it does not stay: it leaps into its jump attack at once, its crouch nearly done.
static bool LeapOffActor(int16_t spritenum, UserRec *u, const LeaperKind &k)
{
    if (!u->LoSprite || !(u->LoSprite->extra & 0x800)) return false;
    NewStateGroup(spritenum, k.JumpAttack);
    u->Tics = 30;
    return true;
}

int LeaperInitHang(int16_t spritenum, const LeaperKind &k)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    bool found = false;
    int16_t ang = 0;
    for (int16_t off = 0; off < 2048 && !found; off = (int16_t)(off + 128)) {
        ang = (int16_t)((sp->ang + off) & 2047);
        int16_t hs = -1, hw = -1, hsp = -1;
        int32_t hx = 0, hy = 0, hz = 0;
        FAFhitscan(sp->x, sp->y, SpriteTop(sp), sp->sectnum, sintable[(ang + 512) & 2047], sintable[ang], 0, &hs, &hw,
                   &hsp, &hx, &hy, &hz, 0x41000040u);
        if (hs < 0 || hw < 0) continue;
        const int32_t d = Distance(sp->x, sp->y, hx, hy);
        found = d >= 2000 && d <= 7000;
    }
    if (!found) {
        InitActorDecide(spritenum);
        return 0;
    }
    sp->ang = ang;
    NewStateGroup(spritenum, k.HangJump);
    u->StateFallOverride = k.HangFall;
    DoActorSetSpeed(spritenum, 3);
    PickJumpMaxSpeed(spritenum, k.HangJumpSpeed());
    u->jump_grav = 8;
    u->Flags = (u->Flags | U_JUMPING) & ~U_FALLING;
    DoJump(spritenum);
    return 0;
}

int LeaperHang(int16_t spritenum, const LeaperKind &k)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics > 0) return 0;
    NewStateGroup(spritenum, k.JumpAttack);
    // The crouch before the leap counts as done.
    if (u->State) u->Tics += (int32_t)(u->State->Tics & SF_TICS_MASK);
    return 0;
}

int LeaperMoveHang(int16_t spritenum, const LeaperKind &k)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    if (move_actor(spritenum, StepX(sp->xvel, sp->ang), StepY(sp->xvel, sp->ang), 0)) return 0;
    // Any wall number: the decoder reads the class from the top bits only.
    if (HitClass(u->ret) != HIT_WALL) return 0;
    const int32_t hw = HitIndex(u->ret);
    if (hw >= numwalls) return 0;
    if (k.WallHolds && !k.WallHolds(spritenum, u)) return 0;
    if (const ActionSetRec *set = u->ActorActionSet) NewStateGroup(spritenum, set->Special[1]);
    u->WaitTics = k.ClingWait();
    sp->ang = ClingAngle(hw);
    return 0;
}

int LeaperStep(int16_t spritenum, const LeaperKind &k)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (u->Flags & (U_JUMPING | U_FALLING)) {
        if (u->Flags & U_JUMPING) DoJump(spritenum);
        else DoFall(spritenum);
        if (u->Flags & (U_JUMPING | U_FALLING)) {
            LeaperMoveHang(spritenum, k);
            return 0;
        }
    }
    if (LeapOffActor(spritenum, u, k)) return 0;
    InitActorDecide(spritenum);
    if (User[spritenum] != u) return 1;
    LeaperMoveHang(spritenum, k);
    return 0;
}

int LeaperBeginJumpAttack(int16_t spritenum, const LeaperKind &k)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    const spriterec *tp = u->Target;
    const int32_t a = tp ? getangle(tp->x - sp->x, tp->y - sp->y) : sp->ang;
    // A short real step toward the target: with room it leaps at it, blocked it leaps away.
    const int32_t hit = move_sprite(spritenum, sintable[(a + 512) & 2047] >> 7, sintable[a & 2047] >> 7, 0,
                                    u->CeilingDist, u->FloorDist, CLIPMASK_ACTOR, 6);
    if (hit == 0 && k.LeapsStraight) {
        sp->ang = (int16_t)(a & 2047);
    } else {
        const int32_t off = ((krand1() & 0x7FFF) - 0x4000) >> 6;
        sp->ang = (int16_t)(((hit == 0 ? a : sp->ang + 1024) + off) & 2047);
    }
    DoActorSetSpeed(spritenum, 3);
    PickJumpMaxSpeed(spritenum, k.JumpAttackSpeed());
    u->jump_grav = k.JumpAttackGrav;
    u->Flags = (u->Flags | U_JUMPING) & ~U_FALLING;
    DoActorZrange(spritenum);
    DoJump(spritenum);
    return 0;
}

int LeaperMove(int16_t spritenum, const LeaperKind &k)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (k.BeforeMove) k.BeforeMove(spritenum);
    if (u->ScaleSpeed) DoScaleSprite(spritenum);
    bool air = false;
    if (u->Flags & (U_JUMPING | U_FALLING)) {
        if (u->Flags & U_JUMPING) DoJump(spritenum);
        else DoFall(spritenum);
        air = (u->Flags & (U_JUMPING | U_FALLING)) != 0;
    }
    if (!air) {
        if (LeapOffActor(spritenum, u, k)) return 0;
        KeepActorOnFloor(spritenum);
    }
    if (ActorSlideAndAct(spritenum, u)) return 1;
    DoActorSectorDamage(spritenum);
    return 0;
}

int LeaperRipHeart(int16_t spritenum, const LeaperKind &k)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    const spriterec *sp = &sprite[spritenum];
    NewStateGroup(spritenum, k.Heart);
    u->WaitTics = 720;
    // The body turns to face the beast standing over it.
    if (spriterec *tp = u->Target) tp->ang = (int16_t)(getangle(sp->x - tp->x, sp->y - tp->y) & 2047);
    return 0;
}

int LeaperStandHeart(int16_t spritenum, const LeaperKind &k)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    NullActorSlide(spritenum);
    if (User[spritenum] != u) return 1;
    if (k.HeartCry) k.HeartCry(spritenum);
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) NewStateGroup(spritenum, k.Run);
    return 0;
}
