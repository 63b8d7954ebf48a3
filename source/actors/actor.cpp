// Shared actor physics: jumps and falls with their landings, staying on the floor and swimming, the slide, scaling,
// hurting floors and the crush, the death reaction, the corpses' drift and the firefly.
#include "actor.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "sectorgeom.h"

#include "ai.h"
#include "enemyninja.h"
#include "gamebase.h"
#include "rooms.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "shrapnel.h"
#include "jweapon.h"

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------------------------------------------
// Helpers

#define ID_RIPPER  1580
#define ID_RIPPER2 4320
#define ID_NINJA   4096
#define ID_COOLIE  1400
#define ID_SUMO    1210
#define ID_MURGON  5426
#define ID_BUNNY   4550
#define ID_HORNET  800

// Angles run 0 to 2047 for a full turn, so the cosine is the sine a quarter turn (512) ahead. The
// mask also wraps negative angles into the table.
static int32_t Cos(int32_t a) { return sintable[(a + 512) & 2047]; }
static int32_t Sin(int32_t a) { return sintable[a & 2047]; }
// The sine table peaks at 16384, hence the shift by 14: a velocity of 400 at angle 0 moves 400
// along x. The 64-bit product keeps large velocities from overflowing.
static int32_t MoveX(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Cos(ang)) >> 14); }
static int32_t MoveY(int32_t vel, int32_t ang) { return (int32_t)(((int64_t)vel * Sin(ang)) >> 14); }
// Pixels become z units at 256 a pixel, ignoring the sprite's yrepeat. A picture number outside
// the tile table gives 0 instead of a read past its end.
static int32_t TilePicHeight(int16_t pic) { return (pic >= 0 && pic < MAXTILES) ? (int32_t)tilesizy[pic] << 8 : 0; }

// The sound gets pointers into the sprite's own slot rather than a copy of its position.
static void SoundAt(int32_t num, int16_t s, uint32_t flags)
{
    spriterec *sp = &sprite[s];
    PlaySound(num, &sp->x, &sp->y, &sp->z, flags);
}

static const SectUserRec *SectRecOf(int16_t sect)
{
    return (sect >= 0 && sect < numsectors) ? SectUser[sect] : nullptr;
}
// A null sector becomes -1, which SectRecOf turns into a null record, so the two can be chained
// without a test between them.
static int16_t SectIndex(const sectorrec *sec) { return sec ? (int16_t)(sec - sector) : (int16_t)-1; }

// ---------------------------------------------------------------------------------------------------------------
// Plain jump and fall

int DoBeginJump(int16_t spritenum)
{
    // The caller sets jump_speed first, negative for upwards. The first step is taken here at
    // once, unlike DoActorBeginJump, which leaves it to the next tick.
    UserRec *u = User[spritenum];
    if (!u) return 0;
    u->jump_grav = 8;
    u->Flags = (u->Flags | U_JUMPING) & ~U_FALLING;
    DoJump(spritenum);
    return 0;
}

int DoJump(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // Gravity 8 adds 48 a call, and z moves six times the speed. From -350 the first call gives
    // -302 and lifts the sprite by 1812; the eighth gives 34, which is past the top, and the fall
    // begins.
    u->jump_speed = (int16_t)(u->jump_speed + u->jump_grav * 6);
    if (u->jump_speed <= 0) {
        sp->z += u->jump_speed * 6;
        // The sprite's own picture height keeps it off the ceiling, whatever its size.
        const int32_t limit = u->HiZ + TilePicHeight(sp->picnum);
        if (sp->z < limit) {
            sp->z = limit;
            // The speed is turned round, not zeroed, so a sprite that hits the ceiling fast also
            // leaves it fast. DoBeginFall takes its first step within this same call.
            u->jump_speed = (int16_t)-u->jump_speed;
            DoBeginFall(spritenum);
        }
        return 0;
    }
    DoBeginFall(spritenum);
    return 0;
}

int DoBeginFall(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    u->jump_grav = 8;
    u->Flags = (u->Flags & ~U_JUMPING) | U_FALLING;
    DoFall(spritenum);
    return 0;
}

// The floor limit is LoZ less FloorDist, so a larger FloorDist stops the sprite higher up. Landing
// just clears U_FALLING: jump_speed keeps its impact value and no state changes, which leaves the
// reaction to the caller.
int DoFall(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->jump_speed = (int16_t)(u->jump_speed + u->jump_grav * 6);
    sp->z += u->jump_speed * 6;
    if (sp->z > u->LoZ - u->FloorDist) {
        sp->z = u->LoZ - u->FloorDist;
        u->Flags &= ~U_FALLING;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Actor jump, fall and landing

int DoActorBeginJump(int16_t spritenum)
{
    // Picks the group and flags but does not move the sprite; DoActorJump does that from the next
    // tick. A dead actor gets DeathJump, so U_DEAD has to be set before this is called.
    UserRec *u = User[spritenum];
    if (!u) return 0;
    u->jump_grav = 8;
    u->Flags = (u->Flags | U_JUMPING) & ~U_FALLING;
    if (const ActionSetRec *set = u->ActorActionSet)
        NewStateGroup(spritenum, (u->Flags & U_DEAD) ? set->DeathJump : set->Jump);
    // An override from an earlier fall must not leak into this jump, so a caller that wants a
    // special fall group sets it after this call.
    u->StateFallOverride = nullptr;
    return 0;
}

int DoActorJump(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->jump_speed = (int16_t)(u->jump_speed + u->jump_grav * 6);
    if (u->jump_speed <= 0) {
        sp->z += u->jump_speed * 6;
        const int32_t limit = u->HiZ + TilePicHeight(sp->picnum);
        // Still rising with room above: done for this tick. Past this point the actor has met the
        // ceiling, and like one whose speed has turned positive it goes on to the fall below.
        if (sp->z >= limit) return 0;
        sp->z = limit;
        u->jump_speed = (int16_t)-u->jump_speed;
    }
    DoActorBeginFall(spritenum);
    return 0;
}

int DoActorBeginFall(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    u->jump_grav = 8;
    u->Flags = (u->Flags & ~U_JUMPING) | U_FALLING;
    if (const ActionSetRec *set = u->ActorActionSet) {
        NewStateGroup(spritenum, (u->Flags & U_DEAD) ? set->DeathFall : set->Fall);
        // The override is applied on top of the set's own group, for dead actors too, and has no
        // effect on an actor without an action set.
        if (u->StateFallOverride) NewStateGroup(spritenum, u->StateFallOverride);
    }
    DoActorFall(spritenum);
    return 0;
}

int DoActorFall(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->jump_speed = (int16_t)(u->jump_speed + u->jump_grav * 6);
    sp->z += u->jump_speed * 6;
    // Unlike DoFall this compares with LoZ itself, without FloorDist, and hands the landing to
    // DoActorStopFall, which puts z back on LoZ.
    if (sp->z > u->LoZ) DoActorStopFall(spritenum);
    return 0;
}

// Ends a fall. jump_speed still holds the impact speed here, and the hard landing test further
// down depends on that, so it must not be cleared on the way.
int DoActorStopFall(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    sp->z = u->LoZ;
    // Both flags go before the bounce test, since DoActorBeginJump sets U_JUMPING again for an
    // actor that is thrown off.
    u->Flags &= ~(U_JUMPING | U_FALLING);
    sp->cstat &= ~0x8;

    // Landed on someone's head: thrown off backwards, somewhere within half a turn.
    if (u->LoSprite && !(u->LoSprite->cstat & 0x20)) {
        // The new heading is 1024 to 1535 units from the old one: straight back, or up to a
        // quarter turn beyond. The speed of -350 carries the actor 6636 z units up over seven
        // steps. Dead bodies bounce too, because this comes before the U_DEAD test.
        sp->ang = (int16_t)((sp->ang + 1024 + (krand1() & 511)) & 2047);
        u->jump_speed = -350;
        DoActorBeginJump(spritenum);
        return 0;
    }

    const ActionSetRec *set = u->ActorActionSet;
    if (!set) return 0;
    if (u->Flags & U_DEAD) {
        NewStateGroup(spritenum, set->Dead);
        SoundAt(73, spritenum, 0);
        return 0;
    }
    SoundAt(74, spritenum, 0);
    NewStateGroup(spritenum, set->Run);
    // A hard landing on a track: the actor sits a moment.
    if (u->Track >= 0 && u->jump_speed > 800 && set->Sit) {
        u->WaitTics = 80;
        NewStateGroup(spritenum, set->Sit);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Floor and swimming

int KeepActorOnFloor(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    sp->cstat &= ~0x8;
    // Jumps and falls own z while they last, so setting it to the floor here would cut them short.
    // The upside-down bit is cleared even then.
    if (u->Flags & (U_JUMPING | U_FALLING)) return 0;

    // The depth comes from the sector the actor stands on (LoSector), while the liquid bit below
    // is read from the sector the sprite is in. Without a record the depth counts as 0, so there
    // is no swimming.
    const SectUserRec *lsu = SectRecOf(SectIndex(u->LoSector));
    const int32_t depth = lsu ? lsu->Depth : 0;
    const ActionSetRec *set = u->ActorActionSet;
    const bool liquid = sp->sectnum >= 0 && sp->sectnum < numsectors && (sector[sp->sectnum].extra & 0x1);
    // Swimming needs a depth of 36 or more and an action set with a Swim group; other actors wade
    // along the bottom.
    const bool deep = liquid && depth > 35 && set && set->Swim;

    if (deep) {
        if (u->Flags & U_SWIMMING) {
            // A swimmer stays one while its group is Run (changed to Swim), Swim or Stand. Any
            // other group, such as an attack, drops it back to the floor for that time.
            if (u->Rot == set->Run) {
                NewStateGroup(spritenum, set->Swim);
            } else if (u->Rot != set->Swim && u->Rot != set->Stand) {
                u->Flags &= ~U_SWIMMING;
                sp->cstat &= ~0x80;
                sp->z = u->LoZ;
                u->OldZ = sp->z;
                return 0;
            }
            // Depth is in pixels and z in 256ths of one: at depth 40 the actor is held 10240 above
            // LoZ. OldZ follows each z set in this function.
            sp->z = u->LoZ - (depth << 8);
            u->OldZ = sp->z;
        } else if (u->Rot == set->Run || u->Rot == set->Swim) {
            NewStateGroup(spritenum, set->Swim);
            sp->z = u->LoZ - (depth << 8);
            u->Flags |= U_SWIMMING;
            u->OldZ = sp->z;
            // Bit 0x80 centres the picture on z, so a swimmer lies half in and half out of the
            // surface; each way out of swimming clears it again.
            sp->cstat |= 0x80;
        } else {
            u->Flags &= ~U_SWIMMING;
            sp->cstat &= ~0x80;
            sp->z = u->LoZ;
            u->OldZ = sp->z;
        }
        return 0;
    }

    u->Flags &= ~U_SWIMMING;
    sp->cstat &= ~0x80;
    // An actor that moved this tick is put straight on LoZ. One that did not has its floor looked
    // up afresh, in case the floor moved under it.
    if (u->Flags & U_MOVED) {
        sp->z = u->LoZ;
    } else {
        int32_t hiz, ceilhit, loz, florhit;
        // The search starts half a body height up, so a z lying exactly on or slightly under the
        // floor does not spoil it. If it finds no floor, z stays as it is.
        FAFgetzrangepoint(sp->x, sp->y, sp->z - (SpriteHeight(sp) >> 1), sp->sectnum, &hiz, &ceilhit, &loz, &florhit);
        if (florhit >= 0) sp->z = loz;
    }
    u->OldZ = sp->z;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Slide and scale

int DoActorBeginSlide(int16_t spritenum, int16_t ang, int32_t vel, int16_t dec)
{
    // Stores the slide only; the actor's later steps move it through DoActorSlide while U_SLIDING
    // is set. A second call replaces a slide still under way.
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    u->Flags |= U_SLIDING;
    u->SlideAng = ang;
    u->SlideVel = vel;
    u->SlideDec = dec;
    return 0;
}

int DoActorSlide(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    if (!move_actor(spritenum, MoveX(u->SlideVel, u->SlideAng), MoveY(u->SlideVel, u->SlideAng), 0)) {
        u->Flags &= ~U_SLIDING;
        return 0;
    }
    // With velocity 100 and SlideDec 5 each step loses 30: the actor moves at 100, 70 and 40, and
    // the slide ends when 10 falls below 20. That last step still returns 1, as its move
    // succeeded.
    u->SlideVel -= u->SlideDec * 6;
    if (u->SlideVel < 20) u->Flags &= ~U_SLIDING;
    return 1;
}

int DoScaleSprite(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u || u->ScaleSpeed == 0) return 0;
    spriterec *sp = &sprite[spritenum];
    // ScaleValue is 8.8 fixed point, its high byte being the repeat. It is added up unsigned so
    // that sizes of 128 and more do not turn negative. From size 32 (8192) a speed of 100 gives
    // 8792, which is size 34.
    u->ScaleValue = (int16_t)(uint16_t)((uint16_t)u->ScaleValue + u->ScaleSpeed * 6);
    const int32_t size = ((uint16_t)u->ScaleValue >> 8) & 255;
    // Scaling stops once the size has gone past the target, and the size that overshot is not
    // applied: the sprite keeps the last one that did not pass it.
    if ((u->ScaleSpeed > 0 && size > u->ScaleTarget) || (u->ScaleSpeed <= 0 && size < u->ScaleTarget)) {
        u->ScaleSpeed = 0;
        return 0;
    }
    sp->xrepeat = sp->yrepeat = (uint8_t)size;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Hurting floors and the crush

int DoActorSectorDamage(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    // An actor with no health left is skipped, so it cannot die here a second time or be counted
    // twice as a kill.
    if (!u || u->Health <= 0) return 0;
    spriterec *sp = &sprite[spritenum];

    if (const SectUserRec *su = SectRecOf(sp->sectnum); su && su->Damage) {
        // With SECTFU_DAMAGE the whole sector hurts, even in mid-air; without it the actor's
        // bottom has to reach the floor.
        const bool hurt = (su->Flags & SECTFU_DAMAGE) || SpriteBottom(sp) >= sector[sp->sectnum].floorz;
        if (hurt) {
            // Harm comes in beats: from 60 the counter drops 3 a call and passes below 0 on the
            // 21st, which takes su->Damage and starts it again. The counter is not reset on
            // leaving the sector.
            u->SectorDamageTics = (int16_t)(u->SectorDamageTics - 3);
            if (u->SectorDamageTics < 0) {
                u->SectorDamageTics = 60;
                u->Health = (int16_t)(u->Health - su->Damage);
                if (u->Health <= 0) {
                    UpdateSinglePlayKills(spritenum);
                    DoActorDie(spritenum, DIE_BY_SECTOR);
                    return 1;
                }
            }
        }
    }

    // Floor and ceiling closer together than half the body: crushed.
    const int32_t half = (sp->picnum >= 0 && sp->picnum < MAXTILES) ? tilesizy[sp->picnum] * sp->yrepeat * 2 : 0;
    // A body is tilesizy * yrepeat * 4 z units high, so the factor 2 above gives half: a 64-pixel
    // tile at repeat 64 is 16384 high and is crushed when the gap is under 8192. Both sectors must
    // be known, since a sprite above or below leaves one unset.
    if (u->HiSector && u->LoSector && std::llabs((int64_t)u->LoZ - u->HiZ) < half) {
        u->Health = 0;
        // The kill is counted and the sprite marked for removal only when SpawnShrap reports
        // success. The result is 1 either way, and the zero health keeps later calls out.
        if (SpawnShrap(spritenum, DIE_BY_CRUSH)) {
            UpdateSinglePlayKills(spritenum);
            SetSuicide(spritenum);
        }
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The death reaction

// The body lies upside down half the time.
static void Flip(spriterec *sp)
{
    if (RandomRange(1000) > 500) sp->cstat |= 0x8;
}

// Thrown: no more thinking, and the death jump begins.
static void Throw(int16_t s, UserRec *u)
{
    // ActorSlideAndAct and DoActorFootMove skip a null action. U_DEAD is already set by now, so
    // the jump takes the DeathJump group and replaces the death state just chosen.
    u->ActorActionFunc = nullptr;
    DoActorBeginJump(s);
}

// Turns a live actor into a body: first the marks common to all deaths, then a reaction chosen by
// the killer's ID. The reaction fills in xvel, ang and jump_speed, which DoActorDeathMove then
// plays out.
int DoActorDie(int16_t spritenum, int16_t killer)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];

    change_sprite_stat(spritenum, STAT_DEAD_ACTOR);
    u->FloorDist = 10240;
    // Any jump or fall under way is dropped and U_DEAD set before a reaction runs, because
    // DoActorBeginJump and the fall and landing choose their groups by that flag.
    u->Flags = (u->Flags & ~(U_JUMPING | U_FALLING)) | U_DEAD;
    sp->extra |= 0x2000;
    sp->cstat |= 0x4100;

    // No blow, so no throw: the body takes its death state where it is. Returning here also keeps
    // the actor's ID, which the path for a killing sprite clears at its end.
    if (killer == DIE_BY_CRUSH || killer == DIE_BY_SECTOR) {
        ChangeState(spritenum, u->StateEnd);
        u->RotNum = 0;
        return 0;
    }
    if (killer < 0) return 0;

    // A killer without a game record reacts as any other killer does; a number that is no sprite at all gives no
    // facing to take.
    const UserRec *ku = LiveUser(killer);
    const spriterec *kp = killer < MAXSPRITES ? &sprite[killer] : nullptr;
    // The value -1 matches no case below, so a killer without a record ends in the default
    // reaction.
    const int16_t kid = ku ? ku->ID : (int16_t)-1;
    const bool ripper = u->ID == ID_RIPPER || u->ID == ID_RIPPER2;
    auto awayFromTarget = [&] {
        // The angle runs from the target to the body, so xvel carries it away from its target.
        // Without a target it keeps its heading.
        if (u->Target) sp->ang = (int16_t)(getangle(sp->x - u->Target->x, sp->y - u->Target->y) & 2047);
    };
    auto deathState = [&] {
        ChangeState(spritenum, u->StateEnd);
        u->RotNum = 0;
    };

    // The cases are IDs of the killer; the victim's own ID is tested inside them.
    switch (kid) {
    case 2146:  // a bullet's impact
        deathState();
        Flip(sp);
        if (ripper) {
            sp->xvel = (int16_t)(sp->xvel * 2);
            u->jump_speed = (int16_t)(-100 - RandomRange(250));
        } else {
            sp->xvel = 0;
            // Hardly a hop: even -35 plus the first 48 of gravity is above 0, so the first
            // DoActorJump step already turns into the fall.
            u->jump_speed = (int16_t)(-10 - RandomRange(25));
        }
        Throw(spritenum, u);
        awayFromTarget();
        break;
    case 2147:  // a shotgun pellet's impact
        deathState();
        Flip(sp);
        if (ripper) {
            sp->xvel = (int16_t)(75 + RandomRange(100));
            u->jump_speed = (int16_t)(-100 - RandomRange(150));
        } else {
            sp->xvel = (int16_t)(100 + RandomRange(200));
            u->jump_speed = (int16_t)(-100 - RandomRange(250));
        }
        Throw(spritenum, u);
        awayFromTarget();
        break;
    case ID_COOLIE:
        deathState();
        // Not thrown upwards: the body is turned about and slides on at twice its speed.
        sp->xvel = (int16_t)(sp->xvel * 2);
        u->ActorActionFunc = nullptr;
        sp->ang = (int16_t)((sp->ang + 1024) & 2047);
        break;
    case 1210:
    case 1367:
    case 1580:
    case 2049:
    case 3780:
    case 4277:
    case 4320: deathState(); break;
    case ID_NINJA:
        // The fist and the sword apply between two ninjas; other victims simply drop where they
        // are.
        if (u->ID == ID_NINJA) {
            if (ku->WeaponNum == 0) {  // the fist
                deathState();
                if (RandomRange(1000) > 500) InitPlasmaFountain(killer, spritenum);
                sp->xvel = (int16_t)(200 + RandomRange(200));
                u->jump_speed = (int16_t)(-200 - RandomRange(250));
                Throw(spritenum, u);
            } else {  // the sword: cut in two
                InitPlasmaFountain(killer, spritenum);
                InitPlasmaFountain(killer, spritenum);
                SoundAt(430, spritenum, 0);
                ChangeState(spritenum, s_NinjaDieSliced);
                u->RotNum = 0;
                u->ActorActionFunc = nullptr;
            }
        } else {
            deathState();
            Flip(sp);
            sp->xvel = 0;
            // From 0 the first step gives 48, so the body goes into its fall without rising.
            u->jump_speed = 0;
            Throw(spritenum, u);
        }
        // The body takes the killer's facing and so flies the way the blow went. This holds for
        // the sliced ninja as well.
        if (kp) sp->ang = kp->ang;
        break;
    default:
        if (u->ID == 817 || u->ID == 820) {  // betty, skull: their own death state, seen from every side as before
            ChangeState(spritenum, u->StateEnd);
            break;
        }
        deathState();
        if (RandomRange(1000) > 700) InitPlasmaFountain(killer, spritenum);
        Flip(sp);
        sp->xvel = (int16_t)(300 + RandomRange(400));
        u->jump_speed = (int16_t)(-300 - RandomRange(350));
        Throw(spritenum, u);
        if (kp) sp->ang = kp->ang;
        break;
    }

    // These bodies never lie upside down.
    if (u->ID == ID_COOLIE || u->ID == ID_SUMO || u->ID == ID_RIPPER2 || u->ID == ID_MURGON) sp->cstat &= ~0x8;
    // From here on, tests by ID, such as those in DoActorDebris, no longer recognise this body.
    u->ID = 0;
    return 0;
}

int DoActorDeathMove(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The vertical step comes first. When it lands, DoActorStopFall gives the body its Dead group,
    // or throws it up again if it came down on a sprite.
    if (u->Flags & U_JUMPING) DoActorJump(spritenum);
    else if (u->Flags & U_FALLING) DoActorFall(spritenum);
    sp->clipdist = 48;
    move_actor(spritenum, MoveX(sp->xvel, sp->ang), MoveY(sp->xvel, sp->ang), 0);
    DoFindGroundPoint(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Corpses and debris

int DoDebrisCurrent(spriterec *sp)
{
    // The slot number is worked out from the pointer, so sp has to point into the sprite array.
    const int16_t s = (int16_t)(sp - sprite);
    UserRec *u = User[s];
    const SectUserRec *su = SectRecOf(sp->sectnum);
    if (!u) return 0;
    // The body drifts at a quarter of the sector's current: a speed of 40 moves it 10 a call.
    // Without a sector record it stays where it is.
    const int32_t speed = su ? su->CurrentSpeed >> 2 : 0;
    const int32_t ang = su ? su->CurrentAng : 0;
    int32_t ret = move_sprite(s, MoveX(speed, ang), MoveY(speed, ang), 0, u->CeilingDist, u->FloorDist, 0, 6);
    if (ret) {
        // Blocked: one more try in a random direction off the current.
        const int32_t nang = (ang + (krand1() & 2047)) & 2047;
        ret = move_sprite(s, MoveX(speed, nang), MoveY(speed, nang), 0, u->CeilingDist, u->FloorDist, 0, 6);
    }
    // z goes to the floor whether or not either move worked; DoActorDebris adds the bobbing after
    // this returns.
    sp->z = u->LoZ;
    return 0;
}

int DoActorDebris(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // Clears the blocking and hitscan bits, so bodies neither stand in the way nor stop shots.
    sp->cstat &= ~0x101;

    if (u->ID == ID_BUNNY || u->ID == ID_HORNET) {
        // The sprite is gone after this. The 1 tells the caller not to touch it again.
        KillSprite(spritenum);
        return 1;
    }
    if (u->ID == ID_MURGON && sp->sectnum >= 0 && sp->sectnum < numsectors) {
        // Takes ceiling and floor straight from the sector's slopes at the body's position and
        // drops any sprite above or below, so the body rests on the floor itself.
        getzsofslope(sp->sectnum, sp->x, sp->y, &u->HiZ, &u->LoZ);
        u->LoSector = u->HiSector = &sector[sp->sectnum];
        u->LoSprite = u->HiSprite = nullptr;
    }

    if (sp->sectnum < 0 || sp->sectnum >= numsectors || !(sector[sp->sectnum].extra & 0x1)) {
        sp->z = u->LoZ;
        return 0;
    }

    if (sector[sp->sectnum].extra & 0x8) {
        DoDebrisCurrent(sp);
    } else {
        // In still liquid the body creeps along its facing: the table's peak of 16384 times 3,
        // shifted by 13, makes 6 a call. When blocked it picks any new heading.
        u->ret = move_sprite(spritenum, (3 * Cos(sp->ang)) >> 13, (3 * Sin(sp->ang)) >> 13, 0, u->CeilingDist,
                             u->FloorDist, 0, 6);
        if (u->ret) sp->ang = (int16_t)(krand1() & 2047);
    }

    // Deep enough: the body bobs up to 512 above the floor and sinks back.
    if (const SectUserRec *su = SectRecOf(sp->sectnum); su && su->Depth >= 11) {
        // Here WaitTics is the phase of the bob. Kept to 0 to 1023 it covers the half of the sine
        // that is not negative, so the body rises above LoZ and never sinks under it; the peak is
        // 16384 >> 5 = 512.
        u->WaitTics = (int16_t)((u->WaitTics + 48) & 1023);
        sp->z = u->LoZ - (sintable[u->WaitTics] >> 5);
    }
    return 0;
}

int DoFireFly(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    sp->clipdist = 64;
    // The shift by 11 gives up to 24 a call, four times a drifting body's pace. A blocked move
    // turns the firefly straight back.
    if (!move_actor(spritenum, (3 * Cos(sp->ang)) >> 11, (3 * Sin(sp->ang)) >> 11, 0))
        sp->ang = (int16_t)((sp->ang + 1024) & 2047);
    u->WaitTics = (int16_t)((u->WaitTics + 12) & 2047);
    // z is worked out from the fixed SaveZ each time, not added to, so the bob of up to 8192
    // either way does not wander off.
    sp->z = u->SaveZ + (sintable[u->WaitTics] >> 1);
    return 0;
}

// The map's loose debris: a body that lies, drifts and bobs; the firefly bobs along on its own path.
const StateRec s_DebrisNinja[1] = {{DEBRIS_NINJA_PIC, 100, DoActorDebris, &s_DebrisNinja[0]}};
const StateRec s_DebrisRat[1] = {{DEBRIS_RAT_PIC, 100, DoActorDebris, &s_DebrisRat[0]}};
const StateRec s_DebrisCrab[1] = {{DEBRIS_CRAB_PIC, 100, DoActorDebris, &s_DebrisCrab[0]}};
const StateRec s_DebrisStarFish[1] = {{DEBRIS_STARFISH_PIC, 100, DoActorDebris, &s_DebrisStarFish[0]}};
const StateRec s_FireFly[1] = {{FIREFLY_PIC, 200, DoFireFly, &s_FireFly[0]}};

int SetupMapDebris(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    const StateRec *state = nullptr;
    switch (sp->picnum) {
    case DEBRIS_NINJA_PIC: state = s_DebrisNinja; break;
    case DEBRIS_RAT_PIC: state = s_DebrisRat; break;
    case DEBRIS_CRAB_PIC: state = s_DebrisCrab; break;
    case DEBRIS_STARFISH_PIC: state = s_DebrisStarFish; break;
    case FIREFLY_PIC: {
        // Every fourth tick, so its phase steps by 12; it floats, so its moves ignore the floor below.
        UserRec *u = SpawnUser(spritenum, FIREFLY_PIC, s_FireFly);
        // This is the height DoFireFly bobs around, so it must be taken before the first tick.
        u->SaveZ = sp->z;
        u->Flags |= U_FLOATING;
        change_sprite_stat(spritenum, STAT_SKIP4_RESERVED);
        sp->cstat &= ~0x101;
        return 1;
    }
    default: return 0;
    }
    UserRec *u = SpawnUser(spritenum, sp->picnum, state);
    change_sprite_stat(spritenum, STAT_DEAD_ACTOR);
    u->CeilingDist = 1024;
    u->FloorDist = -512;
    u->Flags |= U_DEAD;
    sp->cstat &= ~0x101;
    DoActorZrange(spritenum);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_actor_code[] = {
    SAVE_CODE(DoScaleSprite),
    SAVE_CODE(DoActorDie),
    SAVE_CODE(DoDebrisCurrent),
    SAVE_CODE(DoActorSectorDamage),
    SAVE_CODE(DoActorDebris),
    SAVE_CODE(DoFireFly),
    nullptr,
    SAVE_CODE(KeepActorOnFloor),
    SAVE_CODE(DoActorBeginSlide),
    SAVE_CODE(DoActorSlide),
    SAVE_CODE(DoActorBeginJump),
    SAVE_CODE(DoActorJump),
    SAVE_CODE(DoActorBeginFall),
    SAVE_CODE(DoActorFall),
    SAVE_CODE(DoActorStopFall),
    SAVE_CODE(DoActorDeathMove),
    SAVE_CODE(DoBeginJump),
    SAVE_CODE(DoJump),
    SAVE_CODE(DoBeginFall),
    SAVE_CODE(DoFall),
};

// The count comes from the array itself, so the null entry takes up a slot like the rest.
const saveable_module saveable_actor = {saveable_actor_code,
                                        sizeof(saveable_actor_code) / sizeof(saveable_actor_code[0]), nullptr, 0};

// ---------------------------------------------------------------------------------------------------------------
// The per-tick steps the enemy kinds share

// The step of an actor that keeps to its floor: its slide, its action or its track, the floor and its harm.
bool ActorSlideAndAct(int16_t spritenum, UserRec *u)
{
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    if (u->Track == -1) {
        if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
    } else {
        ActorFollowTrack(spritenum, 6);
    }
    // The action or track may have freed the record. A slot that no longer holds u means the
    // caller must not use u any more.
    return User[spritenum] != u;
}

int DoActorGroundMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (ActorSlideAndAct(spritenum, u)) return 1;  // the action removed it
    KeepActorOnFloor(spritenum);
    // Comes last because it may kill or remove the actor; nothing after it uses the record.
    DoActorSectorDamage(spritenum);
    return 0;
}

// The standing step of an actor that keeps to its floor: its slide, the floor and its harm.
int NullActorGround(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    KeepActorOnFloor(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

// The step of an actor on foot that also jumps, falls and climbs: as the ground step, with the floor kept only
// while it neither jumps, falls nor climbs.
int DoActorFootMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // A climber's height belongs to its climb, so gravity and the slide pass it by even if their
    // flags are still set.
    if ((u->Flags & (U_JUMPING | U_FALLING)) && !(u->Flags & U_CLIMBING)) {
        if (u->Flags & U_JUMPING) DoActorJump(spritenum);
        else DoActorFall(spritenum);
    }
    if ((u->Flags & U_SLIDING) && !(u->Flags & U_CLIMBING)) DoActorSlide(spritenum);

    if (u->Track == -1) {
        if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
    } else {
        ActorFollowTrack(spritenum, 6);
    }
    if (User[spritenum] != u) return 1;  // the action removed it

    // The flags are read again because the action may just have begun a jump or climb.
    // KeepActorOnFloor turns away jumps and falls by itself but does not know about climbing, so
    // this test is what leaves a climber's z alone.
    if (!(u->Flags & (U_JUMPING | U_FALLING | U_CLIMBING))) KeepActorOnFloor(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

// The standing step of an actor on foot: its wait runs down; a climber only takes the floor's harm.
int NullActorFoot(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // Six tics a call: a wait of 80 is over on the 14th call, at -4. Readers should test for 0 or
    // less, not for exactly 0.
    if (u->WaitTics > 0) u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->Flags & U_SLIDING) {
        if (u->Flags & U_CLIMBING) {
            DoActorSectorDamage(spritenum);
            return 0;
        }
        if (!(u->Flags & (U_JUMPING | U_FALLING))) DoActorSlide(spritenum);
    }
    if (!(u->Flags & (U_CLIMBING | U_JUMPING | U_FALLING))) KeepActorOnFloor(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

// The standing step of an actor that does not keep to a floor: its slide and the floor's harm.
int NullActorSlide(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    DoActorSectorDamage(spritenum);
    return 0;
}

UserRec *EnemyUser(int16_t spritenum, int16_t kind, const StateRec *first, int16_t health, bool *kept)
{
    // A record counts as kept when bit 0x1000 of cstat is set and the sprite really has one. Its
    // health then stays as it was, and the health argument is ignored.
    const bool was = (sprite[spritenum].cstat & 0x1000) && User[spritenum];
    if (kept) *kept = was;
    if (was) return User[spritenum];
    UserRec *u = SpawnUser(spritenum, kind, first);
    u->Health = health;
    return u;
}

UserRec *EnemyStart(int16_t spritenum, int16_t kind, const StateRec *first, int16_t health, const AttribRec *attrib,
                    uint8_t speed, const StateRec *die, const StateGroup *rot, bool *kept)
{
    UserRec *u = EnemyUser(spritenum, kind, first, health, kept);
    // Runs for kept records too: apart from the health, they get the same first state, attributes,
    // speed and rotation group as new ones.
    ChangeState(spritenum, first);
    u->Attrib = attrib;
    DoActorSetSpeed(spritenum, speed);
    u->StateEnd = die;
    u->Rot = rot;
    return u;
}

int InitFlyerCircle(int16_t spritenum, int (*circle)(int16_t), int16_t rise, int16_t rise_mask, int16_t wait)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->ActorActionFunc = circle;
    if (u->ActorActionSet) NewStateGroup(spritenum, u->ActorActionSet->Run);
    DoActorSetSpeed(spritenum, 3);
    // Set after DoActorSetSpeed, so that circling runs at 400 whatever speed the attributes give.
    sp->xvel = 400;
    u->Counter2 = 133;
    if ((krand1() & 1023) < 512) u->Counter2 = (int16_t)-u->Counter2;
    u->jump_speed = (int16_t)(rise + (krand1() & rise_mask));
    // A positive jump_speed climbs, since FlyerCircleRise subtracts it from SaveZ. With the
    // ceiling at 0, the floor at 100000 and the flyer at 20000, the ceiling is nearer, so the sign
    // flips and it dives.
    if (std::abs(u->SaveZ - u->HiZ) < std::abs(u->SaveZ - u->LoZ)) u->jump_speed = (int16_t)-u->jump_speed;
    u->WaitTics = (int16_t)(wait + wait * RandomRange(3));
    // Called last, as the first circling step may already send the flyer on to something else.
    u->ActorActionFunc(spritenum);
    return 0;
}

int FlyerCircleRise(int16_t spritenum, UserRec *u, int32_t headroom)
{
    // At a jump_speed of 200 the height changes by 1200 a call. Only the ceiling is checked here;
    // a dive has no floor test in this function.
    u->SaveZ -= u->jump_speed * 6;
    const int32_t top = u->HiZ + u->CeilingDist + headroom;
    if (u->SaveZ < top) {
        u->SaveZ = top;
        InitActorReposition(spritenum);
        return 0;
    }
    // A wait of 120 lasts 21 calls, because 0 still counts as time left.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 0) {
        InitActorReposition(spritenum);
        // Set after InitActorReposition, so it overrides any wait that call may have left.
        u->WaitTics = 0;
    }
    return 0;
}

void FlyerHover(int16_t spritenum, UserRec *u, int32_t margin, int16_t bobstep, int32_t bobdiv)
{
    spriterec *sp = &sprite[spritenum];
    int32_t loz = u->LoZ;
    if (u->LoSector) {
        const int16_t ls = (int16_t)(u->LoSector - sector);
        // Over liquid the floor is taken as the surface lowered by 2048: a depth of 40 raises it
        // by 10240 - 2048 = 8192.
        if (validsector(ls) && SectUser[ls] && SectUser[ls]->Depth) loz -= (SectUser[ls]->Depth << 8) - 0x800;
    }
    int32_t lowest = loz - u->FloorDist, highest = u->HiZ + u->CeilingDist;
    if (!u->LoSprite) lowest -= margin;
    if (!u->HiSprite) highest += margin;
    // Taking the minimum first and the maximum second lets the ceiling win when the limits cross
    // in a low room; std::clamp would need them in order.
    u->SaveZ = std::max(std::min(u->SaveZ, lowest), highest);
    // Repeats the limits without the margin. With floor limit 10000, ceiling limit 6000 and margin
    // 5000, the line above gives 11000, under the floor, and this brings it back to 10000.
    u->SaveZ = std::max(std::min(u->SaveZ, loz - (int32_t)u->FloorDist), u->HiZ + (int32_t)u->CeilingDist);

    u->Counter = (int16_t)((u->Counter + bobstep) & 2047);
    // The bob is added to z alone and SaveZ stays the middle, so it does not build up. bobdiv must
    // not be 0; 16 gives a swing of 1024 either way.
    sp->z = u->SaveZ + sintable[u->Counter] / bobdiv;

    // If the bob comes too close to the ceiling, the middle height moves down as well, to twice
    // the margin below it, so that the next tick does not run into the same limit.
    if (sp->z < u->HiZ + u->CeilingDist + margin) u->SaveZ = sp->z = u->HiZ + u->CeilingDist + 2 * margin;
}

int DoActorPainWait(int16_t spritenum, int (*idle)(int16_t))
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    idle(spritenum);
    if (User[spritenum] != u) return 1;
    // An idle step that itself runs WaitTics down, as NullActorFoot does, makes the pain pass
    // twice as fast: 60 lasts 5 calls with it and 10 with NullActorGround.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) InitActorDecide(spritenum);
    return 0;
}
