// Game sprites: the game record and animation states, the per-tick dispatch by status list, and sprite motion.
#include "sprite.h"

#include "baselayer.h"
#include "build.h"
#include "clip.h"
#include "engine.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "actor.h"
#include "ai.h"
#include "decals.h"
#include "gamebase.h"
#include "inputrec.h"
#include "interp.h"
#include "items.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sounds.h"
#include "track.h"
#include "vator.h"
#include "warp.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "melee.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

// Pairs engine sprites with game records and steps them by status list once per tick. SpawnSprite
// and SpawnUser fill a record from a fixed pool, indexed by sprite number. SpriteControl walks the
// lists, and for the animated ones StateControl advances the state and calls its function, which
// in turn uses the movers here. The movers leave the floor and ceiling they found in shared
// globals, from which DoActorGlobZ fills the record, so a query and its copy belong together.
// KillSprite clears references to a sprite before freeing it and raises a per-slot count, by which
// walks and state steps notice that their sprite is gone.
UserRec *User[MAXSPRITES];
// An entry is null until GetSectUser is first asked for that sector, so code that reads the array
// directly must test it.
SectUserRec *SectUser[MAXSECTORS];
SECTOR_OBJECT SectorObject[MAX_SECTOR_OBJECTS];

// SpriteControl runs the slower lists just on ticks where the matching counter is 0.
int32_t MoveSkip2, MoveSkip4, MoveSkip8;
int32_t DebugActorFreeze;
// The last starting value given to an enemy's sight-check timer. change_sprite_stat moves it on so
// that enemies made together do not all look for players on the same tick.
int32_t wait_active_check_offset;
// Results of the latest z query by move_sprite or MissileZrange. The next query overwrites them,
// so they must be used or copied before another sprite moves.
int32_t globhiz, globloz, globhihit, globlohit;

// One record slot per sprite and per sector: making a record never fails.
static UserRec UserPool[MAXSPRITES];
// Slots are zeroed when GetSectUser hands them out, not when they are given up.
static SectUserRec SectUserPool[MAXSECTORS];
// Counts the removals of each sprite number, so that a walk can tell a sprite from a new one in its slot.
static uint32_t SpriteGen[MAXSPRITES];

#define FAF_VIEW_PIC        2356   // the see-through surface of stacked rooms
#define SECTFX_WARP         0x4    // sector extra: a warp sector
#define SPRX_MISSILE_TARGET 0x800  // sprite extra: missiles may home on it
#define CSTAT_BLOCK         0x1    // named constants for these sprite bits are on their way into build.h
#define CSTAT_FLOOR         0x20
#define CSTAT_ONE_SIDE      0x40
#define CSTAT_YCENTER       0x80
#define CSTAT_XFLIP         0x4
#define CSTAT_YFLIP         0x8

// The engine marks a free sprite with statnum MAXSTATUS, and KillSprite keeps that mark while it
// overwrites the rest, so this also works on a removed sprite.
static bool spritelive(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }
static int32_t tilexoff(int16_t pic)
{
    // The offset is a signed byte in bits 8 to 15 of picanm. The two casts cut it out and carry
    // its sign, so 0xFF becomes -1.
    return (pic >= 0 && pic < MAXTILES) ? (int8_t)(uint8_t)((uint32_t)picanm[pic] >> 8) : 0;
}
static void clearanimbits(int16_t pic)
{
    // These two bits make the engine cycle a tile by itself. They are cleared because the state
    // tables pick the pictures. The change is to the tile, so it holds for everything drawn with
    // it.
    if (pic >= 0 && pic < MAXTILES) picanm[pic] &= ~0xC0;
}

int NullAnimator(int16_t spritenum)
{
    (void)spritenum;
    // StateControl compares against this function's address and skips the call for ordinary rows,
    // so it must stay one shared function.
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Records

UserRec *AllocUser(int16_t spritenum)
{
    // The sprite number is used as an index without a test, so it must be valid. The record is
    // wiped, pointers included, so one that owns wall shades or mover data has to go through
    // FreeUser first.
    UserRec *u = &UserPool[spritenum];
    std::memset(u, 0, sizeof(*u));
    User[spritenum] = u;
    return u;
}

void FreeUser(int16_t spritenum)
{
    if (spritenum < 0 || spritenum >= MAXSPRITES) return;
    // What the record owns goes with it (a light's wall shades, a mover's saved points).
    if (UserRec *u = User[spritenum]) {
        std::free(u->WallShade);
        u->WallShade = nullptr;
        if (u->MoverData) {
            std::free(u->MoverData->xs);
            std::free(u->MoverData->ys);
            std::free(u->MoverData);
            u->MoverData = nullptr;
        }
        // Animations aimed into the record (a carried sprite's sink offset) end with it: the pool slot is handed
        // to the next sprite that takes this number, which they would otherwise keep writing into.
        const uintptr_t lo = reinterpret_cast<uintptr_t>(u), hi = lo + sizeof(*u);
        // Runs from the end down because a removed entry is filled with the last one. That entry
        // has been tested already: with 5 entries, dropping number 2 moves number 4 into its place
        // and leaves 4.
        for (int16_t i = (int16_t)(AnimCnt - 1); i >= 0; i--) {
            const uintptr_t p = reinterpret_cast<uintptr_t>(Anim[i].ptr);
            if (p >= lo && p < hi) Anim[i] = Anim[--AnimCnt];
        }
    }
    User[spritenum] = nullptr;
}

// Null for a number out of range, for a freed sprite and for a sprite without a record, so callers
// need just one test.
UserRec *LiveUser(int16_t spritenum) { return spritelive(spritenum) ? User[spritenum] : nullptr; }

void CopyUserRecord(int16_t spritenum, UserRec *dest)
{
    const UserRec *u = LiveUser(spritenum);
    // A plain copy: WallShade and MoverData in the copy point to memory the original still owns,
    // so the copy must not free them. Without a live record the destination is zeroed.
    if (u) *dest = *u;
    else std::memset(dest, 0, sizeof(*dest));
}

SectUserRec *GetSectUser(int16_t sectnum)
{
    if (sectnum < 0 || sectnum >= MAXSECTORS) return nullptr;
    // Makes the record on first use and zeroes it then, so whatever an earlier level left in the
    // slot is gone. A bad sector number gives null.
    if (!SectUser[sectnum]) {
        SectUser[sectnum] = &SectUserPool[sectnum];
        std::memset(SectUser[sectnum], 0, sizeof(SectUserRec));
    }
    return SectUser[sectnum];
}

void FreeAllSectUsers(void)
{
    // Drops the pointers and nothing else, as the records live in a fixed pool.
    for (int32_t i = 0; i < MAXSECTORS; i++) SectUser[i] = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Creating, linking and removing game sprites

UserRec *SpawnUser(int16_t spritenum, int16_t id, const StateRec *state)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = AllocUser(spritenum);
    u->State = u->StateStart = state;
    u->ID = id;
    u->Health = 100;
    // 0 is a valid sprite and track number, so -1 has to mean none.
    u->Goal = u->Attach = u->Track = u->Flame = -1;
    u->SpriteNum = spritenum;
    u->SpriteP = sp;
    u->Radius = 220;
    u->OverlapZ = 1024;
    // The first player is the default target if that sprite is live. Otherwise the target is null,
    // which users of the record must expect.
    const int16_t body = Player[0].PlayerSprite;
    u->Target = spritelive(body) ? &sprite[body] : nullptr;
    u->BlurDist = 256;
    u->ActiveRange = 20000;
    u->CeilingDist = 2048;
    u->FloorDist = 5120;
    u->OldX = sp->x, u->OldY = sp->y, u->OldZ = sp->z;
    // Starting bounds are the sector's stored heights, without slopes or sprites, and stand until
    // the first z query. In a bad sector they stay 0 and null.
    if (sp->sectnum >= 0 && sp->sectnum < numsectors) {
        u->HiZ = sector[sp->sectnum].ceilingz;
        u->LoZ = sector[sp->sectnum].floorz;
        u->HiSector = u->LoSector = &sector[sp->sectnum];
    }
    // The list does not change, but the call sets the skip flags and the sight-check timer, which
    // the new, zeroed record does not have yet.
    change_sprite_stat(spritenum, sp->statnum);
    return u;
}

int16_t SpawnSprite(int16_t stat, int16_t id, const StateRec *state, int16_t sect, int32_t x, int32_t y, int32_t z,
                    int32_t ang, int32_t vel)
{
    // Returns -1 for a bad sector and when no sprite is free, so callers must test before using
    // the number.
    if (sect < 0 || sect >= numsectors) return -1;
    const int16_t s = COVERinsertsprite(sect, stat);
    if (s < 0) return -1;
    spriterec *sp = &sprite[s];
    sp->pal = 0;
    // The position is set before SpawnUser, which copies it into the record's old position.
    sp->x = x, sp->y = y, sp->z = z;
    sp->cstat = 0;
    SpawnUser(s, id, state);
    // A null state is allowed: StateControl then runs the record's action function instead.
    if (state) {
        sp->picnum = state->Pic;
        clearanimbits(sp->picnum);
    }
    sp->shade = 0;
    sp->xrepeat = sp->yrepeat = 64;
    sp->ang = (int16_t)(ang & 2047);
    sp->xvel = (int16_t)vel;
    sp->yvel = sp->zvel = 0;
    // No owner to begin with. A caller that wants one should use SetOwner, which also marks the
    // owner for the clean-up in KillSprite.
    sp->owner = -1;
    sp->lotag = sp->hitag = sp->extra = 0;
    sp->xoffset = sp->yoffset = 0;
    sp->clipdist = 0;
    return s;
}

void change_sprite_stat(int16_t spritenum, int16_t stat)
{
    changespritestat(spritenum, stat);
    UserRec *u = User[spritenum];
    if (!u) return;
    // Both flags follow from the list alone, so the old ones go first. Lists 6 to 10 are also the
    // ones for which StateControl counts 12 tics per pass.
    u->Flags &= ~(U_SKIP2 | U_SKIP4);
    if (stat >= 6 && stat <= 10) u->Flags |= U_SKIP4;
    else if (stat >= 2 && stat <= 5) u->Flags |= U_SKIP2;
    if (stat == STAT_ENEMY || stat == STAT_SKIP4_RESERVED) {
        u->Flags |= U_FLOOR_SILHOUETTE;
        // Hands out 18, 36 and so on up to 360, then 0. AdjustActiveRange looks for a player once
        // the timer passes 359, and the timer grows by 6 per step, so enemies made one after the
        // other look 3 steps apart.
        wait_active_check_offset += 18;
        if (wait_active_check_offset > 360) wait_active_check_offset = 0;
        u->ActiveCheckTics = (int16_t)wait_active_check_offset;
    }
}

void SetOwner(int16_t owner, int16_t child)
{
    if (!spritelive(child)) return;
    if (owner >= 0) {
        UserRec *ou = LiveUser(owner);
        // KillSprite searches the lists for children just when this flag is set. Writing the owner
        // field directly would leave children naming a number that soon belongs to another sprite.
        if (ou) ou->Flags2 |= U2_HAS_CHILDREN;
    }
    sprite[child].owner = owner;
}

void SetAttach(int16_t owner, int16_t child)
{
    UserRec *cu = LiveUser(child);
    UserRec *ou = LiveUser(owner);
    // Both sprites need live records, as the link is kept in the child's record and the flag in
    // the owner's.
    if (!cu || !ou) return;
    ou->Flags2 |= U2_HAS_CHILDREN;
    cu->Attach = owner;
}

void KillSprite(int16_t spritenum)
{
    if (!spritelive(spritenum)) return;  // a second removal of the same sprite changes nothing
    spriterec *sp = &sprite[spritenum];

    DeleteNoSoundOwner(spritenum);
    DeleteNoFollowSoundOwner(spritenum);

    if (UserRec *u = User[spritenum]) {
        std::free(u->WallShade);
        u->WallShade = nullptr;
        // A sprite with this flag keeps its place and its record.
        if (u->Flags & U_NO_KILL) return;

        // Animations and interpolations hold pointers to these fields. Left running, they would go
        // on writing into whichever sprite takes the slot next.
        AnimDelete(&u->SaveZ);
        AnimDelete(&sp->z);
        stopinterpolation(&sp->x);
        stopinterpolation(&sp->y);
        stopinterpolation(&sp->z);

        if (u->Flags & U_ON_OBJECT) {
            bool done = false;
            // The object's list is packed and ends at -1, so the last entry fills the gap: 4, 9, 7
            // without 9 becomes 4, 7. If the sprite is itself the last entry, it is simply
            // overwritten with -1. The search stops at the first object that held it.
            for (SECTOR_OBJECT &so : SectorObject) {
                int32_t last = -1, found = -1;
                for (int32_t i = 0; i < MAX_SO_SPRITE && so.sp_num[i] >= 0; i++) {
                    if (so.sp_num[i] == spritenum && found < 0) found = i;
                    last = i;
                }
                if (found >= 0) {
                    so.sp_num[found] = so.sp_num[last];
                    so.sp_num[last] = -1;
                    done = true;
                }
                if (done) break;
            }
        }

        for (int32_t p = connecthead; p >= 0; p = connectpoint2[p])
            if (p < PLAYER_RECORDS && Player[p].Killer == spritenum) Player[p].Killer = -1;

        // Gives the track back, or it would stay marked as occupied with nobody on it.
        if (sp->statnum == STAT_ENEMY && u->Track >= 0 && u->Track < MAX_TRACKS)
            Track[u->Track].flags &= (uint16_t)~TF_TRACK_OCCUPIED;

        // Homing missiles are searched just for sprites that carry the target bit, which saves two
        // list walks for the others. A missile that loses its goal flies on with none.
        if (sp->extra & SPRX_MISSILE_TARGET) {
            for (int16_t stat : {(int16_t)STAT_MISSILE, (int16_t)STAT_MISSILE_SKIP4})
                for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
                    if (User[i] && User[i]->Goal == spritenum) User[i]->Goal = -1;
        }

        if (u->Flags2 & U2_HAS_CHILDREN) {
            for (int16_t stat = 0; stat <= STAT_EXPLODE_ON_MATCH; stat++)
                for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
                    if (sprite[i].owner == spritenum) sprite[i].owner = -1;
                    if (User[i] && User[i]->Attach == spritenum) User[i]->Attach = -1;
                }
        }

        // Enemies after this sprite pick anew, whatever the sprite was; none may keep aiming at a freed sprite.
        for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
            if (i == spritenum || !User[i] || User[i]->Target != sp) continue;
            User[i]->Target = nullptr;
            DoActorPickClosePlayer(i);
            // The dying sprite is still linked at this point, so the new pick can land on it
            // again. In that case the enemy is left without a target.
            if (User[i]->Target == sp) User[i]->Target = nullptr;
        }

        // The flame is sent off by SetSuicide and not removed here, which keeps this function from
        // calling itself.
        if (u->Flame >= 0 && spritelive(u->Flame)) SetSuicide(u->Flame);

        if (u->MoverData) {
            std::free(u->MoverData->xs);
            std::free(u->MoverData->ys);
            std::free(u->MoverData);
            u->MoverData = nullptr;
        }
        FreeUser(spritenum);
    }

    // No ring may go on naming a sprite that is gone (its number is soon another sprite's).
    SpriteQueueDelete(spritenum);
    deletesprite(spritenum);
    // Users of the slot compare this count with one taken earlier. The record pointer would not
    // do, as the next sprite with this number gets the same pool slot.
    SpriteGen[spritenum]++;
    // A stale reference shows at once: everything but the free-list markers becomes 0xCC.
    const int16_t sect = sp->sectnum, stat = sp->statnum;
    std::memset(sp, 0xCC, sizeof(*sp));
    // These were read after deletesprite, so they are the engine's free marks. spritelive depends
    // on statnum here.
    sp->sectnum = sect;
    sp->statnum = stat;
}

// ---------------------------------------------------------------------------------------------------------------
// Animation states

int NewStateGroup(int16_t spritenum, const StateGroup *group)
{
    UserRec *u = User[spritenum];
    // Does nothing for a null group or a sprite without a record, so callers need not test for
    // either.
    if (!group || !u) return 0;
    // A sprite whose present state has a picture above 6144 keeps its states, and the request is
    // dropped without an error. The cast makes a negative picture number count as a large one.
    if (u->State && (uint16_t)u->State->Pic > 6144) return 0;
    u->Rot = group;
    u->Tics = 0;
    u->State = u->StateStart = group->Rot[0];
    clearanimbits(sprite[spritenum].picnum);
    return 0;
}

void ChangeState(int16_t spritenum, const StateRec *state)
{
    UserRec *u = User[spritenum];
    if (!u) return;
    // The new state gets its full time. Rot is left alone, so with RotNum at 2 or more the picture
    // still comes from the old group until the caller changes that too.
    u->Tics = 0;
    u->State = u->StateStart = state;
    if (state) clearanimbits(state->Pic);
}

// The state step; 1 when the sprite was removed during it.
int StateControl(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    // Taken before any state function runs. A function can remove the sprite, and another can then
    // take its slot and receive the same record address, so the count is what tells them apart.
    const uint32_t gen = SpriteGen[spritenum];
    auto removed = [&] { return SpriteGen[spritenum] != gen || User[spritenum] != u; };

    // A sprite without a state is driven by its action function alone.
    if (!u->State) {
        if (u->ActorActionFunc) u->ActorActionFunc(spritenum);
        return removed() ? 1 : 0;
    }

    const int16_t stat = sprite[spritenum].statnum;
    // Sprites on lists 6 to 10 are stepped half as often as those on the lists run with MoveSkip2,
    // so each pass stands for twice the time.
    u->Tics += (stat >= 6 && stat <= 10) ? 12 : 6;

    bool stalled = false;
    // A table check keeps zero-time cycles out of the tables; the guard only keeps a bad table from hanging a tick.
    for (int guard = 0; u->State && (int32_t)(u->State->Tics & SF_TICS_MASK) <= u->Tics && guard < 4096; guard++) {
        int32_t dur = (int16_t)(u->State->Tics & SF_TICS_MASK);
        // The adjustment changes what is taken off, not when the row ends. A 10-tic row with -2,
        // ended at 12, leaves 4 instead of 2, so the next row comes to its end sooner.
        if ((u->State->Tics & SF_TIC_ADJUST) && u->Attrib) dur += u->Attrib->TicAdjust[u->Speed & 3];
        u->Tics -= dur;
        u->State = u->State->Next;

        // Quick rows take no time: they run one after another in this pass until an ordinary row
        // is reached.
        while (u->State && (u->State->Tics & SF_QUICK_CALL)) {
            const StateRec *s = u->State;
            if (s->Animator) s->Animator(spritenum);
            if (removed()) return 1;
            // The function may have switched the sprite to another state. If that is an ordinary
            // row it must be kept, so the step to the next one is skipped.
            if (!u->State || !(u->State->Tics & SF_QUICK_CALL)) break;
            if (u->State == s && s->Next == s) {  // loops on itself: wait for the next pass
                stalled = true;
                break;
            }
            // Moves on from the present row even if the function has just switched to it. A table
            // entered at a quick row therefore passes over that row without calling it.
            u->State = u->State->Next;
        }
        if (stalled || !u->State) break;

        // A row with picture 0 and a group is a link and not a frame. The switch also sets Tics to
        // 0, so leftover time is not carried into the new group.
        if (u->State->Pic == 0 && u->State->NextGroup) NewStateGroup(spritenum, u->State->NextGroup);
    }
    if (!u->State) return 0;

    // Such rows animate a wall and leave the sprite's own picture alone.
    if (u->State->Tics & SF_WALL_STATE) {
        if (u->Wall) u->Wall->picnum = u->State->Pic;
    } else if (u->RotNum < 2 || !u->Rot || !u->Rot->Rot[0]) {
        sprite[spritenum].picnum = u->State->Pic;
    } else {
        // A sprite with rotations keeps the first picture of its group here, whichever frame is
        // running. The frame itself is found through the record's state.
        sprite[spritenum].picnum = u->Rot->Rot[0]->Pic;
    }

    // Ordinary rows have their function called on every pass, not once per frame. A stalled quick
    // row has just been called above and must not run twice.
    if (!stalled && u->State->Animator && u->State->Animator != NullAnimator) u->State->Animator(spritenum);
    return removed() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Per-tick dispatch

// Walks a status list from a copy taken before the walk: a sprite that an earlier step removed or moved to another
// list is skipped, and the rest are still visited.
template <class F> static void WalkStat(int16_t stat, F fn)
{
    // Static to keep these large arrays off the stack. Each function type has its own pair, so a
    // step must not start another walk with the same type, which would overwrite the list in use.
    static int16_t list[MAXSPRITES];
    static uint32_t gens[MAXSPRITES];
    int32_t n = 0;
    for (int16_t i = headspritestat[stat]; i >= 0 && n < MAXSPRITES; i = nextspritestat[i]) {
        list[n] = i;
        gens[n++] = SpriteGen[i];
    }
    for (int32_t k = 0; k < n; k++) {
        const int16_t i = list[k];
        // The count catches a slot that was freed and filled again, and the list test catches a
        // sprite that moved elsewhere. Sprites added during the walk are not in the copy and wait
        // for the next one.
        if (SpriteGen[i] != gens[k] || sprite[i].statnum != stat) continue;
        fn(i);
    }
}

static void SampleInputBetweenPasses(void)
{
    // Lets the timer handler run between lists once the clock is 3 or more ahead, so a long tick
    // does not hold it up until the end.
    if (totalclock >= ototalclock + 3) faketimerhandler();
}

int SetEnemyActive(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    u->Flags |= U_ACTIVE;
    u->InactiveTime = 0;
    return 0;
}

int SetEnemyInactive(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (u) u->Flags &= ~U_ACTIVE;
    return 0;
}

int ProcessActiveVars(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    if (!(u->Flags & U_ACTIVE)) {
        // After 480 tics without activity the range falls back to 20000. The cap at 480 keeps the
        // counter from growing, and the next inactive step passes the limit again and renews the
        // reset.
        u->InactiveTime += 6;
        if (u->InactiveTime > 480) {
            u->ActiveRange = 20000;
            u->InactiveTime = 480;
        }
    }
    u->ActiveCheckTics += 6;
    return 0;
}

void AdjustActiveRange(PlayerRec *pp, int16_t spritenum, int32_t dist)
{
    UserRec *u = User[spritenum];
    // At most one sight check per 360 tics, as the line-of-sight trace is the costly part. The
    // timer is cleared before the distance test, so a sprite too far away waits a full turn as
    // well.
    if (!u || u->ActiveCheckTics <= 359) return;
    u->ActiveCheckTics = 0;
    if (dist > 42000 || (u->Flags & U_ACTIVE)) return;
    const int16_t body = pp->PlayerSprite;
    if (!spritelive(body)) return;
    const spriterec *sp = &sprite[spritenum], *bp = &sprite[body];
    // Smaller z is higher, so this is a point a quarter of the way down from the top of the
    // player's body.
    const int32_t look = SpriteTop(bp) + (SpriteHeight(bp) >> 2);
    if (FAFcansee(sp->x, sp->y, SpriteTop(sp), sp->sectnum, bp->x, bp->y, look, bp->sectnum)) {
        // An enemy that has seen the player is stepped from much farther away, until
        // ProcessActiveVars takes the range back.
        u->ActiveRange = 75000;
        u->Flags |= U_ACTIVE;
        u->InactiveTime = 0;
    }
}

static void StepEnemy(int16_t i)
{
    UserRec *u = User[i];
    if (!u) return;
    ProcessActiveVars(i);
    bool inrange = false;
    for (int32_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        if (p >= PLAYER_RECORDS) break;
        PlayerRec *pp = &Player[p];
        const int32_t dist = Distance(sprite[i].x, sprite[i].y, pp->PosX, pp->PosY);
        AdjustActiveRange(pp, i, dist);
        // Tested after the sight check, which may just have raised the range, so an enemy that
        // wakes acts in the same step. One player in range is enough.
        if (dist < u->ActiveRange) inrange = true;
    }
    // Cleared before the state runs, so that afterwards the flag tells whether move_actor moved
    // the sprite in this step.
    u->Flags &= ~U_MOVED;
    if (inrange) StateControl(i);
    else u->Flags &= ~(U_MOVED | U_HUNTED);
}

static void StepMovers(int16_t stat, void (*start)(int16_t))
{
    WalkStat(stat, [start](int16_t i) {
        UserRec *u = User[i];
        if (!u) return;
        // For movers Tics is a delay before the start, 3 per tick: with 9, the third tick calls
        // start. Nothing moves during the delay, but on the tick it ends an active mover goes
        // straight on to its action.
        if (u->Tics) {
            u->Tics -= 3;
            if (u->Tics > 0) return;
            start(i);
        }
        if ((u->Flags & U_ACTIVE) && u->ActorActionFunc) u->ActorActionFunc(i);
    });
}

int SpriteControl(void)
{
    // Freezes everything below, removals included.
    if (DebugActorFreeze) return 0;

    WalkStat(STAT_FAST_STEP, [](int16_t i) { StateControl(i); });
    SampleInputBetweenPasses();

    if (MoveSkip2 == 0)
        for (int16_t stat : {(int16_t)STAT_DEAD_ACTOR, (int16_t)STAT_MISSILE, (int16_t)STAT_DRIP})
            WalkStat(stat, [](int16_t i) { StateControl(i); });
    SampleInputBetweenPasses();

    if (MoveSkip2 == 0) WalkStat(STAT_ENEMY, StepEnemy);
    SampleInputBetweenPasses();

    if (MoveSkip4 == 0)
        for (int16_t stat = STAT_SHRAP; stat <= STAT_ITEM; stat++) WalkStat(stat, [](int16_t i) { StateControl(i); });
    SampleInputBetweenPasses();

    // Sprites on this list have no animation to advance, so their action function is called
    // directly.
    WalkStat(STAT_NO_STATE, [](int16_t i) {
        if (User[i] && User[i]->ActorActionFunc) User[i]->ActorActionFunc(i);
    });

    if (MoveSkip8 == 0) WalkStat(STAT_STATIC_FIRE, [](int16_t i) { DoStaticFlamesDamage(i); });

    if (MoveSkip4 == 0) WalkStat(STAT_WALLBLOOD_QUEUE, [](int16_t i) { StateControl(i); });

    StepMovers(STAT_VATOR, SetVatorActive);
    StepMovers(STAT_SPIKE, SetSpikeActive);
    StepMovers(STAT_ROTATOR, SetRotatorActive);
    StepMovers(STAT_SLIDOR, SetSlidorActive);

    // Removal comes last, so sprites put on this list earlier in the tick stay valid for the other
    // lists' steps.
    WalkStat(STAT_SUICIDE, [](int16_t i) { KillSprite(i); });
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Z ranges

int DoActorGlobZ(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    u->LoZ = globloz;
    u->HiZ = globhiz;
    // At most one of sprite and sector is set for each bound. Both are cleared first, so a bound
    // that was not hit does not keep its old value.
    u->HiSprite = u->LoSprite = nullptr;
    u->HiSector = u->LoSector = nullptr;
    auto bound = [](int32_t hit, spriterec **spr, sectorrec **sec) {
        if (hit < 0) return;  // nothing there: the bound stays empty
        if (HitClass(hit) == HIT_SPRITE) {
            if (HitIndex(hit) < MAXSPRITES) *spr = &sprite[HitIndex(hit)];
        } else if ((hit & 0xFFF) < numsectors) {
            *sec = &sector[hit & 0xFFF];
        }
    };
    bound(globhihit, &u->HiSprite, &u->HiSector);
    bound(globlohit, &u->LoSprite, &u->LoSector);
    return 0;
}

int DoActorZrange(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    const int16_t save = sp->cstat;
    // With its blocking bit on, the sprite could be found as its own floor or ceiling. The old
    // bits are put back right after the query.
    sp->cstat &= ~CSTAT_BLOCK;
    int32_t hihit, lohit;
    // Looks from the middle of the body. The box is 8 narrower than the one SlideSprite moves
    // with: a clipdist of 48 gives 184 here and 192 there. The results go straight into the record
    // and leave the shared globals as they were.
    FAFgetzrange(sp->x, sp->y, sp->z - (SpriteHeight(sp) >> 1), sp->sectnum, &u->HiZ, &hihit, &u->LoZ, &lohit,
                 ((int32_t)sp->clipdist << 2) - 8, CLIPMASK_ACTOR);
    sp->cstat = save;
    u->HiSprite = u->LoSprite = nullptr;
    u->HiSector = u->LoSector = nullptr;
    if (HitClass(hihit) == HIT_SECTOR) u->HiSector = &sector[hihit & 0xFFF];
    else if (HitClass(hihit) == HIT_SPRITE) u->HiSprite = &sprite[HitIndex(hihit)];
    if (HitClass(lohit) == HIT_SECTOR) u->LoSector = &sector[lohit & 0xFFF];
    else if (HitClass(lohit) == HIT_SPRITE) u->LoSprite = &sprite[HitIndex(lohit)];
    return 0;
}

int MissileWaterAdjust(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u || !u->LoSector) return 0;
    const SectUserRec *su = SectUser[u->LoSector - sector];
    // Raises the missile's floor to the water surface, 256 z units per unit of depth: a depth of
    // 16 lifts it by 4096. It applies only when the floor is a sector, as LoSector is null above a
    // sprite. It must run after a fresh query, since each call raises LoZ again.
    if (su && su->Depth) u->LoZ -= (int32_t)su->Depth << 8;
    return 0;
}

int MissileZrange(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    const int16_t save = sp->cstat;
    sp->cstat &= ~CSTAT_BLOCK;
    // Asks at a single point and not with a box. It starts 1 above the sprite's z, so a missile
    // lying exactly on a plane still sees it as its floor.
    FAFgetzrangepoint(sp->x, sp->y, sp->z - 1, sp->sectnum, &globhiz, &globhihit, &globloz, &globlohit);
    sp->cstat = save;
    return DoActorGlobZ(spritenum);
}

void getzrangepoint(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                    int32_t *florhit)
{
    // Outside the map there is no bound at all: the range is as wide as it can be, and both hits
    // are -1 for callers to test.
    if (sectnum < 0 || sectnum >= numsectors) {
        *hiz = INT32_MIN, *ceilhit = -1, *loz = INT32_MAX, *florhit = -1;
        return;
    }
    getzsofslope(sectnum, x, y, hiz, loz);
    *ceilhit = *florhit = HIT_SECTOR + sectnum;

    for (int16_t j = headspritesect[sectnum]; j >= 0; j = nextspritesect[j]) {
        const spriterec &s = sprite[j];
        // Only sprites that block and lie flat count: bit 0x1 and bit 0x20 set, bit 0x10 clear.
        // Sprites linked to other sectors are not seen, even if they reach over this point.
        if ((s.cstat & 0x31) != 0x21) continue;
        // A one-sided sprite counts from one side. Unflipped it is met from above, so a point
        // below it, with greater z, passes by. Flipped upside down it is the reverse.
        if (s.cstat & CSTAT_ONE_SIDE) {
            if (!(s.cstat & CSTAT_YFLIP)) {
                if (z > s.z) continue;
            } else if (z <= s.z) {
                continue;
            }
        }
        const int16_t pic = (s.picnum >= 0 && s.picnum < MAXTILES) ? s.picnum : 0;
        int64_t xo = tilexoff(pic) + s.xoffset, yo = TileYOffset(pic) + s.yoffset;
        if (s.cstat & CSTAT_XFLIP) xo = -xo;
        if (s.cstat & CSTAT_YFLIP) yo = -yo;
        const int64_t c = sintable[(s.ang + 512) & 2047], sn = sintable[s.ang & 2047];
        const int64_t tw = tilesizx[pic], th = tilesizy[pic];
        const int64_t w = tw * s.xrepeat, h = th * s.yrepeat;
        // The distances from the sprite's origin to its first corner, in texture pixels times
        // repeat. The other corners follow by taking off the full width and height.
        const int64_t a = (tw / 2 + xo) * s.xrepeat, b = (th / 2 + yo) * s.yrepeat;
        int64_t px[4], py[4];
        // Corners are kept relative to the point asked about, so the test below is made around 0,
        // 0. The shift is 14 for the sine table and 2 for the repeat, which counts quarter units:
        // a 64-pixel tile at repeat 64 gives 4096 * 16384 >> 16 = 1024 units.
        px[0] = (int64_t)s.x + ((sn * a + c * b) >> 16) - x;
        py[0] = (int64_t)s.y + ((sn * b - c * a) >> 16) - y;
        px[1] = px[0] - ((sn * w) >> 16);
        py[1] = py[0] + ((c * w) >> 16);
        px[2] = px[1] - ((c * h) >> 16);
        py[2] = py[1] - ((sn * h) >> 16);
        px[3] = px[0] - ((c * h) >> 16);
        py[3] = py[0] - ((sn * h) >> 16);
        int crossings = 0;
        for (int e = 0; e < 4; e++) {
            const int64_t x1 = px[e], y1 = py[e], x2 = px[(e + 1) & 3], y2 = py[(e + 1) & 3];
            // An edge with both ends on the same side cannot cross. Counting 0 with the positive
            // side makes a corner lying exactly on the line count once and not twice.
            if ((y1 < 0) == (y2 < 0)) continue;
            // The edge crosses y = 0; where it does, x = x1 - y1 (x2 - x1) / (y2 - y1), tested without dividing.
            const int64_t num = x1 * (y2 - y1) - y1 * (x2 - x1);
            // The sign of the divisor decides which sign of num means a crossing at x above 0.
            if ((y2 - y1 > 0) ? num > 0 : num < 0) crossings++;
        }
        // An odd number of crossings means the point is inside the sprite's outline.
        if (!(crossings & 1)) continue;
        // A sprite above the point can only lower the ceiling, one at the point's height or below
        // can only raise the floor, and the nearest one wins.
        if (s.z < z) {
            if (s.z > *hiz) *hiz = s.z, *ceilhit = HIT_SPRITE + j;
        } else if (s.z < *loz) {
            *loz = s.z, *florhit = HIT_SPRITE + j;
        }
    }
}

int ActorDrop(int16_t spritenum, int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t min_height)
{
    spriterec *sp = &sprite[spritenum];
    const int16_t save = sp->cstat;
    sp->cstat &= ~CSTAT_BLOCK;
    int32_t hiz, ceilhit, loz, florhit;
    // The search starts at half the sprite's height above z, so a step a little higher than the
    // foot is still found as floor.
    FAFgetzrangepoint(x, y, z - (SpriteHeight(sp) >> 1), sectnum, &hiz, &ceilhit, &loz, &florhit);
    sp->cstat = save;
    // No floor or ceiling at all counts as a drop, as does standing on a sprite that is not flat.
    if (florhit < 0 || ceilhit < 0) return 1;
    const int32_t cls = HitClass(florhit);
    if (cls != HIT_SECTOR && !(cls == HIT_SPRITE && (sprite[HitIndex(florhit)].cstat & CSTAT_FLOOR))) return 1;
    // The difference is taken both ways, so a floor too far above counts as well as one too far
    // below.
    return std::abs((int64_t)loz - z) > min_height ? 1 : 0;
}

bool DropAhead(int16_t spritenum, int32_t min_height)
{
    const spriterec *sp = &sprite[spritenum];
    // One table unit of 16384 shifted by 6 puts the test point 256 units ahead. The sector has to
    // be found again there, as the point may lie beyond the sprite's own.
    const int32_t dx = sp->x + (sintable[(sp->ang + 512) & 2047] >> 6);
    const int32_t dy = sp->y + (sintable[sp->ang & 2047] >> 6);
    int16_t sect = sp->sectnum;
    updatesector(dx, dy, &sect);
    return ActorDrop(spritenum, dx, dy, sp->z, sect, min_height) != 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Overlaps

int SpriteOverlap(int16_t a, int16_t b)
{
    const UserRec *ua = LiveUser(a), *ub = LiveUser(b);
    if (!ua || !ub) return 0;
    const spriterec *sa = &sprite[a], *sb = &sprite[b];
    // Each sprite is taken as an upright cylinder. Two records with SpawnUser's values touch up to
    // 220 + 220 = 440 units apart, and their heights may miss each other by up to 2048.
    if (Distance(sa->x, sa->y, sb->x, sb->y) > ua->Radius + ub->Radius) return 0;
    const int32_t ovz = ua->OverlapZ + ub->OverlapZ;
    return (SpriteTop(sa) - ovz <= SpriteBottom(sb) && SpriteTop(sb) - ovz <= SpriteBottom(sa)) ? 1 : 0;
}

int SpriteOverlapZ(int16_t a, int16_t b, int32_t zadj)
{
    const spriterec *sa = &sprite[a], *sb = &sprite[b];
    // Here zadj tightens the test: both ways round the bodies must share at least that much
    // height. The numbers are not checked, so both must be valid sprites.
    if (SpriteBottom(sb) < SpriteTop(sa) + zadj) return 0;
    if (SpriteBottom(sa) < SpriteTop(sb) + zadj) return 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Warps

void ActorWarpUpdatePos(int16_t spritenum, int16_t sectnum)
{
    spriterec *sp = &sprite[spritenum];
    // The old position becomes the new one, so the jump does not look like a long move. The bounds
    // belong to the place left behind and are taken afresh once the sector is right.
    if (UserRec *u = User[spritenum]) u->OldX = sp->x, u->OldY = sp->y, u->OldZ = sp->z;
    if (sectnum >= 0 && sectnum != sp->sectnum) changespritesect(spritenum, sectnum);
    DoActorZrange(spritenum);
}

void MissileWarpUpdatePos(int16_t spritenum, int16_t sectnum)
{
    spriterec *sp = &sprite[spritenum];
    if (UserRec *u = User[spritenum]) u->OldX = sp->x, u->OldY = sp->y, u->OldZ = sp->z;
    if (sectnum >= 0 && sectnum != sp->sectnum) changespritesect(spritenum, sectnum);
    // Unlike the actor's version this asks at a point and overwrites the shared z globals.
    MissileZrange(spritenum);
}

int ActorWarpType(spriterec *sp, const spriterec *warp)
{
    // A clipdist of 1 on the warp sprite makes the passage silent and without a flash.
    if (warp->clipdist == 1) return 0;
    PlaySound(442, &sp->x, &sp->y, &sp->z, 0);
    DoSpawnTeleporterEffectPlace(sp);
    return 0;
}

int MissileWarpType(spriterec *sp, const spriterec *warp)
{
    // Besides the silent mark, warps with hitag 85 or 86 make no show for missiles.
    if (warp->hitag == 85 || warp->hitag == 86 || warp->clipdist == 1) return 0;
    PlaySound(442, &sp->x, &sp->y, &sp->z, 0);
    // The missile's flash is smaller and centred a little above it.
    const int16_t s =
        SpawnSprite(STAT_MISSILE, 0, s_TeleportEffect, sp->sectnum, sp->x, sp->y, sp->z - 3072, sp->ang, 0);
    if (s >= 0) {
        spriterec *ep = &sprite[s];
        setspritez(s, ep->x, ep->y, ep->z);
        ep->shade = -40;
        ep->xrepeat = ep->yrepeat = 36;
        ep->cstat &= ~(SPRSTAT_BLOCK | SPRSTAT_HITSCAN);
        ep->cstat |= SPRSTAT_CENTRED;
    }
    return 0;
}

// Carries the sprite through a stacked-room surface and a warp sector after a move that started in startsect.
static void FollowWarps(int16_t spritenum, int16_t startsect, bool missile)
{
    spriterec *sp = &sprite[spritenum];
    const sectorrec &sec = sector[sp->sectnum];
    // The slide can leave the sprite linked to the wrong one of two stacked rooms, so the sector
    // is found again with z taken into account.
    if (sec.ceilingpicnum == FAF_VIEW_PIC || sec.floorpicnum == FAF_VIEW_PIC)
        setspritez(spritenum, sp->x, sp->y, sp->z);
    if (sp->sectnum < 0 || sp->sectnum >= numsectors || !(sector[sp->sectnum].extra & SECTFX_WARP)) return;
    int16_t sect = sp->sectnum;
    // The plane warp is tried on each move within a warp sector, as it depends on height and can
    // happen without crossing a wall.
    if (const spriterec *w = WarpPlane(&sp->x, &sp->y, &sp->z, &sect)) {
        if (missile) MissileWarpUpdatePos(spritenum, sect), MissileWarpType(sp, w);
        else ActorWarpUpdatePos(spritenum, sect), ActorWarpType(sp, w);
    }
    // The other warp is tried only after a change of sector. A sprite standing in the sector it
    // arrived in is therefore not sent back on its next step.
    if (sp->sectnum != startsect) {
        sect = sp->sectnum;
        if (const spriterec *w = Warp(&sp->x, &sp->y, &sp->z, &sect)) {
            if (missile) MissileWarpUpdatePos(spritenum, sect), MissileWarpType(sp, w);
            else ActorWarpUpdatePos(spritenum, sect), ActorWarpType(sp, w);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Moving

static int32_t clampvec(int64_t v) { return (int32_t)(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); }

// The horizontal slide shared by the movers: x, y and the sector in place, the hit code with its class bits
// positive (the engine hands wall and sprite codes back sign-extended).
static int32_t SlideSprite(spriterec *sp, int32_t *x, int32_t *y, int32_t z, int16_t *sect, int32_t xchange,
                           int32_t ychange, int32_t numtics, int32_t ceildist, int32_t flordist, uint32_t cliptype)
{
    clipmoveboxtracenum = 1;  // a single trace for game sprites
    // clipmove takes 16384 per map unit, so numtics * 2048 makes the move change * numtics / 8
    // units: 256 for 6 tics is 192. The z step of the movers uses the same eighth. z is a local
    // copy, so any change to it is dropped.
    const int32_t ret =
        clipmove(x, y, &z, sect, clampvec((int64_t)xchange * numtics * 2048),
                 clampvec((int64_t)ychange * numtics * 2048), (int32_t)sp->clipdist << 2, ceildist, flordist, cliptype);
    // The trace count is a global of the engine, so it must be set back on the way out for other
    // users of clipmove.
    clipmoveboxtracenum = 3;
    return ret & 0xFFFF;
}

int32_t move_sprite(int16_t spritenum, int32_t xchange, int32_t ychange, int32_t zchange, int32_t ceildist,
                    int32_t flordist, uint32_t cliptype, int32_t numtics)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    // For a sprite whose z is its foot, clipping is done ZClip higher. A centred sprite, or one
    // without a record, is clipped at its own z.
    const int32_t zh = (sp->cstat & CSTAT_YCENTER) || !u ? 0 : u->ZClip;
    const int16_t startsect = sp->sectnum;
    int32_t x = sp->x, y = sp->y;
    int16_t sect = sp->sectnum;
    int32_t ret = SlideSprite(sp, &x, &y, sp->z - zh, &sect, xchange, ychange, numtics, ceildist, flordist, cliptype);
    if (sect < 0) return HIT_WALL;  // left the map: the sprite stays where it was
    sp->x = x, sp->y = y;
    if (sect != sp->sectnum) changespritesect(spritenum, sect);

    const int16_t save = sp->cstat;
    // All bits are off during the query so that the sprite cannot find itself, and they must be
    // restored before anything else reads them.
    sp->cstat = 0;
    FAFgetzrange(x, y, sp->z - zh - 1, sect, &globhiz, &globhihit, &globloz, &globlohit,
                 ((int32_t)sp->clipdist << 2) - 8, cliptype);
    sp->cstat = save;
    DoActorGlobZ(spritenum);

    const int32_t newz = sp->z + ((numtics * zchange) >> 3);
    // The new height is taken only if it lies between the bounds. Otherwise z stays as it was,
    // without being moved to the plane, and the sector is reported as hit unless the slide had
    // already hit something.
    if (newz - zh > globhiz && newz - zh <= globloz) {
        sp->z = newz;
    } else if (ret == 0) {
        // A climber may pass the bounds, and its step ends here as a clean move, without a look at
        // warps.
        if (u && (u->Flags & U_CLIMBING)) {
            sp->z = newz;
            return 0;
        }
        ret = HIT_SECTOR + sect;
    }

    FollowWarps(spritenum, startsect, false);
    return ret;
}

int move_actor(int16_t spritenum, int32_t xchange, int32_t ychange, int32_t zchange)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    if (!u) return 0;
    // A floating actor's z may carry a bobbing offset. SaveZ is its true height, and the move has
    // to start from there.
    if (u->Flags & U_FLOATING) sp->z = u->SaveZ;

    // Everything the move changes is kept, so that a step over an edge can be undone in full.
    const int32_t x = sp->x, y = sp->y, z = sp->z, loz = u->LoZ, hiz = u->HiZ;
    spriterec *losp = u->LoSprite, *hisp = u->HiSprite;
    sectorrec *losect = u->LoSector, *hisect = u->HiSector;
    const int16_t sect = sp->sectnum;

    u->ret = move_sprite(spritenum, xchange, ychange, zchange, u->CeilingDist, u->FloorDist, CLIPMASK_ACTOR, 6);

    // Actors in these motions may leave the ground, so the edge test does not apply to them.
    const uint32_t free_motion = U_JUMPING | U_FALLING | U_CLIMBING | U_DEAD | U_SWIMMING | U_FLOATING;
    if (!(u->Flags & free_motion)) {
        // A walking actor must end within StepHeight of a floor. Otherwise position, bounds and
        // sector all go back, and ret is -1, which sets a refused step apart from a hit.
        if (std::abs((int64_t)sp->z - globloz) > u->StepHeight ||
            ActorDrop(spritenum, sp->x, sp->y, sp->z, sp->sectnum, u->StepHeight)) {
            sp->x = x, sp->y = y, sp->z = z;
            u->LoZ = loz, u->HiZ = hiz;
            u->LoSprite = losp, u->HiSprite = hisp;
            u->LoSector = losect, u->HiSector = hisect;
            u->ret = -1;
            if (sp->sectnum != sect) changespritesect(spritenum, sect);
            return 0;
        }
    }

    u->Flags |= U_MOVED;
    // Distance is counted only for a move that met nothing. U_MOVED is set in either case, but the
    // return value is 1 only for the clean one.
    if (u->ret == 0) {
        const int32_t d = Distance(x, y, sp->x, sp->y);
        u->TargetDist = (int16_t)(u->TargetDist - d);
        u->Dist = (int16_t)(u->Dist + d);
        u->DistCheck = (int16_t)(u->DistCheck + d);
        return 1;
    }
    return 0;
}

int32_t move_missile(int16_t spritenum, int32_t xchange, int32_t ychange, int32_t zchange, int32_t ceildist,
                     int32_t flordist, uint32_t cliptype, int32_t numtics)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    if (!u) return 0;
    const int32_t zh = (sp->cstat & CSTAT_YCENTER) ? 0 : u->ZClip;
    const int16_t startsect = sp->sectnum;
    int32_t x = sp->x, y = sp->y;
    int16_t sect = sp->sectnum;
    int32_t ret = SlideSprite(sp, &x, &y, sp->z - zh, &sect, xchange, ychange, numtics, ceildist, flordist, cliptype);
    if (sect < 0) return HIT_SKY;  // left the map: the sprite stays where it was
    sp->x = x, sp->y = y;
    if (sect != sp->sectnum) changespritesect(spritenum, sect);

    MissileZrange(spritenum);
    // Must follow the query, as it raises the floor just found, so that missiles stop at the water
    // and not at the bottom.
    MissileWaterAdjust(spritenum);

    const int32_t newz = sp->z + ((numtics * zchange) >> 3);
    // Unlike move_sprite this keeps a margin to both planes and puts the missile exactly at that
    // margin when it would pass. With LoZ 0 and flordist 4096, a try at -3000 ends at -4096.
    if (newz - zh > u->HiZ + ceildist && newz - zh <= u->LoZ - flordist) {
        sp->z = newz;
    } else {
        if (newz - zh > u->LoZ - flordist) sp->z = u->LoZ - flordist + zh;
        else sp->z = u->HiZ + ceildist + zh;
        // A wall or sprite met during the slide is the earlier hit and keeps its code.
        if (ret == 0) ret = HIT_SECTOR + sect;
    }

    FollowWarps(spritenum, startsect, true);

    if (ret != 0 && sp->sectnum >= 0 && sp->sectnum < numsectors) {
        const sectorrec &sec = sector[sp->sectnum];
        int32_t cz, fz;
        getzsofslope(sp->sectnum, sp->x, sp->y, &cz, &fz);
        // The clamp above holds the sprite inside the room, so the try decides: it went past a sky plane.
        if (((sec.ceilingstat & 1) && newz - zh < cz) || ((sec.floorstat & 1) && newz - zh > fz))
            ret = HIT_SKY + (HitIndex(ret) & 0x1FFF);  // below 8192, so it never reads as a sector
    }
    return ret;
}

int32_t move_ground_missile(int16_t spritenum, int32_t xchange, int32_t ychange, int32_t zchange, int32_t ceildist,
                            int32_t flordist, uint32_t cliptype, int32_t numtics)
{
    (void)zchange;
    spriterec *sp = &sprite[spritenum];
    UserRec *u = User[spritenum];
    if (!u) return 0;
    if (u->ZTarget) {
        // While a target height is set the missile only rises or sinks, 7680 per call. The window
        // of 10240 to either side is wider than one step, so it cannot be jumped over: a gap of
        // 20000 goes to 12320, then 4640, and the third call moves on.
        if (std::abs((int64_t)u->ZTarget - sp->z) <= 10240) {
            u->ZTarget = 0;
        } else {
            sp->z += (u->ZTarget <= sp->z) ? -7680 : 7680;
            return 0;
        }
    }

    const int16_t startsect = sp->sectnum;
    const int32_t ox = sp->x, oy = sp->y;
    // Goes half the change in one step without clipping, as long as the new point is inside the
    // map, so numtics plays no part. Steps and walls between sectors do not stop it.
    int32_t x = sp->x + xchange / 2, y = sp->y + ychange / 2;
    int16_t sect = sp->sectnum;
    updatesector(x, y, &sect);
    // Only when that point is outside the map does the clipped slide run, from the old position.
    if (sect < 0) {
        x = ox, y = oy;
        sect = sp->sectnum;
        const int32_t ret =
            SlideSprite(sp, &x, &y, sp->z, &sect, xchange, ychange, numtics, ceildist, flordist, cliptype);
        if (sect < 0) return HIT_SKY;
        sp->x = x, sp->y = y;
        if (sect != sp->sectnum) changespritesect(spritenum, sect);
        // A hit ends the step before the height is set to the floor.
        if (ret) return ret;
    } else {
        sp->x = x, sp->y = y;
    }

    u->ZTarget = 0;
    if (sect != sp->sectnum) {
        sp->z = getflorzofslope(sect, sp->x, sp->y);
        changespritesect(spritenum, sect);
    }
    // The bounds are the sector's own planes. Sprites lying in the way are ignored, which is why
    // both sprite bounds are null.
    getzsofslope(sp->sectnum, sp->x, sp->y, &u->HiZ, &u->LoZ);
    u->HiSector = u->LoSector = &sector[sp->sectnum];
    u->HiSprite = u->LoSprite = nullptr;
    // Rides 2048 z units above the floor, following slopes and steps.
    sp->z = u->LoZ - 2048;
    // With less than 3072 between floor and ceiling there is no room, as in a closed door, and the
    // missile is reported as gone.
    if (u->LoZ - u->HiZ > -3072 && u->LoZ - u->HiZ < 3072) return HIT_SKY;

    FollowWarps(spritenum, startsect, true);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Gratings and small actions kept for their places in the save list

int DoGrating(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // The angle's quarter turn picks the direction, so 600 falls in quarter 1 and slides along +y.
    switch ((sp->ang & 2047) >> 9) {
    case 0: sp->x += 6; break;
    case 1: sp->y += 6; break;
    case 2: sp->x -= 6; break;
    default: sp->y -= 6; break;
    }
    // hitag is the time left, 3 per call: 30 gives 10 calls and a slide of 60 units. At the end
    // the sprite stays in the map as plain scenery, without a record.
    sp->hitag = (int16_t)(sp->hitag - 3);
    if (sp->hitag <= 0) {
        change_sprite_stat(spritenum, STAT_DEFAULT);
        FreeUser(spritenum);
    }
    setspritez(spritenum, sp->x, sp->y, sp->z);
    return 0;
}

// Keeps a sprite standing on the floor below it.
static int DoStayOnFloor(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    if (sp->sectnum >= 0 && sp->sectnum < numsectors) sp->z = getflorzofslope(sp->sectnum, sp->x, sp->y);
    return 0;
}

// A spear stuck in the floor or the ceiling of its sector.
static int SpearOnFloor(int16_t spritenum) { return DoStayOnFloor(spritenum); }
static int SpearOnCeiling(int16_t spritenum)
{
    // The height is worked out from the slope at the spear's own spot on each call, so it follows
    // a moving ceiling.
    spriterec *sp = &sprite[spritenum];
    if (sp->sectnum >= 0 && sp->sectnum < numsectors) sp->z = getceilzofslope(sp->sectnum, sp->x, sp->y);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Items: the pick-up messages

InventoryDeclRec InventoryDecls[11] = {
    {"Armor Vest +50", 50},
    {"Kevlar Armor Vest +100", 100},
    {"MedKit +20", 20},
    {"Fortune Cookie +50 BOOST", 50},
    {"Portable MedKit", 100},
    {"Gas Bomb", 1},
    {"Flash Bomb", 2},
    {"Caltrops", 3},
    {"Night Vision Goggles", 100},
    {"Repair Kit", 100},
    {"Smoke Bomb", 100},
};

const char *KeyMsg[8] = {
    "Got the RED key!",         "Got the BLUE key!",          "Got the GREEN key!",         "Got the YELLOW key!",
    "Got the GOLD master key!", "Got the SILVER master key!", "Got the BRONZE master key!", "Got the RED master key!",
};

// The first ten are mild enough for the parental lock; the last six are the warrior's grimmer sayings.
const char *ReadFortune[16] = {
    "You will find what you seek behind the next door.",
    "A patient blade cuts deeper than a hasty one.",
    "The mountain does not hurry, yet it is always there.",
    "Tomorrow brings rain. Bring a hat.",
    "Your lucky number is the one on the next elevator.",
    "A friend in need is a friend with ammunition.",
    "He who looks up sometimes finds a secret.",
    "Even the longest hall has an end.",
    "The quiet path is not always the safe one.",
    "Good fortune follows the one who checks every corner.",
    "The enemy you do not see is the one who strikes.",
    "A warrior's last meal should be a good one.",
    "Many will fall before the sun sets. Be not among them.",
    "Steel remembers every battle. So do scars.",
    "The serpent sleeps lightly. Walk softly.",
    "Your enemies count their days. Count them for them.",
};

// ---------------------------------------------------------------------------------------------------------------
// Level set-up of the map's sprites and the boss meter

int16_t TotalKillable;
int16_t Bunny_Count;
uint8_t serpwasseen, sumowasseen, murgonwasseen;
// -1 means no boss, as 0 is a valid sprite number.
int16_t BossSpriteNum[3] = {-1, -1, -1};

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_sprite_code[] = {
    SAVE_CODE(DoActorZrange),
    SAVE_CODE(DoActorGlobZ),
    SAVE_CODE(DoStayOnFloor),
    SAVE_CODE(DoGrating),
    SAVE_CODE(SpearOnFloor),
    SAVE_CODE(SpearOnCeiling),
    SAVE_CODE(DoKey),
    SAVE_CODE(DoCoin),
    SAVE_CODE(KillGet),
    SAVE_CODE(KillGetAmmo),
    SAVE_CODE(KillGetWeapon),
    SAVE_CODE(DoSpawnItemTeleporterEffect),
    SAVE_CODE(DoGet),
    SAVE_CODE(SetEnemyActive),
    SAVE_CODE(SetEnemyInactive),
    SAVE_CODE(ProcessActiveVars),
    SAVE_CODE(StateControl),
    SAVE_CODE(SpriteControl),
};

// The drifting debris and the firefly are the shared actor physics' tables. The electro icon keeps its index although
// no map picture makes that item.
static const saveable_data saveable_sprite_data[] = {
    SAVE_DATA_ENTRY(Track),
    SAVE_DATA_ENTRY(SectorObject),
    SAVE_STATES_ENTRY(s_DebrisNinja),
    SAVE_STATES_ENTRY(s_DebrisRat),
    SAVE_STATES_ENTRY(s_DebrisCrab),
    SAVE_STATES_ENTRY(s_DebrisStarFish),
    SAVE_STATES_ENTRY(s_RepairKit),
    SAVE_STATES_ENTRY(s_GoldSkelKey),
    SAVE_STATES_ENTRY(s_BlueKey),
    SAVE_STATES_ENTRY(s_BlueCard),
    SAVE_STATES_ENTRY(s_SilverSkelKey),
    SAVE_STATES_ENTRY(s_RedKey),
    SAVE_STATES_ENTRY(s_RedCard),
    SAVE_STATES_ENTRY(s_BronzeSkelKey),
    SAVE_STATES_ENTRY(s_GreenKey),
    SAVE_STATES_ENTRY(s_GreenCard),
    SAVE_STATES_ENTRY(s_RedSkelKey),
    SAVE_STATES_ENTRY(s_YellowKey),
    SAVE_STATES_ENTRY(s_YellowCard),
    SAVE_DATA_ENTRY(s_Key),
    SAVE_STATES_ENTRY(s_BlueKey),
    SAVE_STATES_ENTRY(s_RedKey),
    SAVE_STATES_ENTRY(s_GreenKey),
    SAVE_STATES_ENTRY(s_YellowKey),
    SAVE_DATA_ENTRY(s_Key),
    SAVE_STATES_ENTRY(s_RedCoin),
    SAVE_STATES_ENTRY(s_YellowCoin),
    SAVE_STATES_ENTRY(s_GreenCoin),
    SAVE_STATES_ENTRY(s_FireFly),
    SAVE_STATES_ENTRY(s_IconStar),
    SAVE_STATES_ENTRY(s_IconUzi),
    SAVE_STATES_ENTRY(s_IconLgUziAmmo),
    SAVE_STATES_ENTRY(s_IconUziFloor),
    SAVE_STATES_ENTRY(s_IconRocket),
    SAVE_STATES_ENTRY(s_IconLgRocket),
    SAVE_STATES_ENTRY(s_IconShotgun),
    SAVE_STATES_ENTRY(s_IconLgShotshell),
    SAVE_STATES_ENTRY(s_IconAutoRiot),
    SAVE_STATES_ENTRY(s_IconGrenadeLauncher),
    SAVE_STATES_ENTRY(s_IconLgGrenade),
    SAVE_STATES_ENTRY(s_IconLgMine),
    SAVE_STATES_ENTRY(s_IconGuardHead),
    SAVE_STATES_ENTRY(s_IconFireballLgAmmo),
    SAVE_STATES_ENTRY(s_IconHeart),
    SAVE_STATES_ENTRY(s_IconHeartLgAmmo),
    SAVE_STATES_ENTRY(s_IconMicroGun),
    SAVE_STATES_ENTRY(s_IconMicroBattery),
    SAVE_STATES_ENTRY(s_IconRailGun),
    SAVE_STATES_ENTRY(s_IconRailAmmo),
    saveable_data{nullptr, 0, SAVE_STATES, "s_IconElectro"},
    SAVE_STATES_ENTRY(s_IconSpell),
    SAVE_STATES_ENTRY(s_IconArmor),
    SAVE_STATES_ENTRY(s_IconMedkit),
    SAVE_STATES_ENTRY(s_IconChemBomb),
    SAVE_STATES_ENTRY(s_IconFlashBomb),
    SAVE_STATES_ENTRY(s_IconNuke),
    SAVE_STATES_ENTRY(s_IconCaltrops),
    SAVE_STATES_ENTRY(s_IconSmMedkit),
    SAVE_STATES_ENTRY(s_IconBooster),
    SAVE_STATES_ENTRY(s_IconHeatCard),
    SAVE_STATES_ENTRY(s_IconCloak),
    SAVE_STATES_ENTRY(s_IconFly),
    SAVE_STATES_ENTRY(s_IconNightVision),
    SAVE_STATES_ENTRY(s_IconFlag),
};

// The counts are taken from the arrays, so entries can be added without touching this.
const saveable_module saveable_sprite = {
    saveable_sprite_code,
    sizeof(saveable_sprite_code) / sizeof(saveable_sprite_code[0]),
    saveable_sprite_data,
    sizeof(saveable_sprite_data) / sizeof(saveable_sprite_data[0]),
};
