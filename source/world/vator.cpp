// Vertical movers: lifts, rising and sinking doors and crushers that move a sector's floor or ceiling between its
// map height and the height of their marker.
#include "vator.h"

#include "build.h"
#include "engine.h"
#include "mmulti.h"

#include "interp.h"
#include "mover.h"
#include "player.h"
#include "sector.h"
#include "sprite.h"
#include "switch.h"
#include "damage.h"
#include "deaths.h"
#include "explosion.h"
#include "jweapon.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

// The marker's game record keeps the mover's state: VelRate the acceleration, VelTarget the starting speed,
// jump_speed the current speed, SaveZ the map height, ZTarget the target, OldZ the rest height, PlayerP the
// operating player.

static bool IsVator(int16_t i) { return sprite[i].hitag == SECT_VATOR && User[i]; }

static int32_t *VatorHeight(int16_t spritenum)
{
    const spriterec &sp = sprite[spritenum];
    sectorrec &sec = sector[sp.sectnum];
    return (sp.cstat & 0x8) ? &sec.ceilingz : &sec.floorz;
}

static bool VatorCeiling(int16_t spritenum) { return (sprite[spritenum].cstat & 0x8) != 0; }

// ---------------------------------------------------------------------------------------------------------------
// Switches and riders

int VatorSwitch(int16_t match, int16_t state)
{
    int found = 0;
    for (int16_t i = headspritestat[STAT_DEFAULT]; i >= 0; i = nextspritestat[i]) {
        if (sprite[i].lotag != MOVER_SECTOR_VATOR || sprite[i].hitag != match) continue;
        AnimateSwitch(i, state);
        found = 1;
    }
    return found;
}

// Whether a sprite with this game record and status rides a moving floor: loose items, stuck things, static
// fires and the armed spots do; actors look after their own heights, and the decal queues stay on their walls.
static bool Rides(int16_t i)
{
    const spriterec &sp = sprite[i];
    if (sp.extra & 0x20) return false;
    const int16_t stat = sp.statnum;
    if (User[i]) return stat == 8 || stat == 10 || stat == 39 || stat == 40 || stat == 41 || stat == 42;
    return stat != STAT_STAR_QUEUE && stat != STAT_HOLE_QUEUE;
}

void MoveSpritesWithSector(int16_t sectnum, int32_t dz, bool ceiling)
{
    if (sectnum < 0 || sectnum >= numsectors) return;
    const SectUserRec *su = SectUser[sectnum];
    const bool both = su && (su->Flags & SECTFU_VATOR_BOTH);
    for (int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        if (!Rides(i)) continue;
        // With a floor mover and a ceiling mover, the sprites of the lower half go with the floor.
        if (both && ((sprite[i].cstat & 0x2000) != 0) == ceiling) continue;
        sprite[i].z += dz;
    }
}

void InterpSectorSprites(int16_t sectnum, bool on)
{
    if (sectnum < 0 || sectnum >= numsectors) return;
    for (int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        // Actors stepped every second or fourth tick are interpolated by the frame-skip machinery already.
        if (const UserRec *u = User[i]) {
            if ((u->Flags & U_SKIP4) && sprite[i].statnum <= 9) continue;
            if ((u->Flags & U_SKIP2) && sprite[i].statnum <= 5) continue;
        }
        if (on) setinterpolation(&sprite[i].z);
        else stopinterpolation(&sprite[i].z);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Starting, stopping and turning back

void SetVatorActive(int16_t spritenum)
{
    if (!User[spritenum]) return;
    setinterpolation(VatorHeight(spritenum));
    MoverSetActiveZ(spritenum, true);
}

void SetVatorInactive(int16_t spritenum)
{
    if (!User[spritenum]) return;
    stopinterpolation(VatorHeight(spritenum));
    MoverSetActiveZ(spritenum, false);
}

void ReverseVator(int16_t spritenum) { MoverReverseZ(spritenum, sprite[spritenum].z, SetVatorActive); }

bool TestVatorMatchActive(int16_t match) { return MoverMatchActive(STAT_VATOR, IsVator, match); }

int16_t DoVatorMatch(PlayerRec *pp, int16_t match)
{
    int16_t first = -1;
    for (int16_t i = headspritestat[STAT_VATOR], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        const spriterec &sp = sprite[i];
        if (!IsVator(i) || sp.lotag != match) continue;
        if (first < 0) first = i;
        if (MoverRefused(pp, sp)) continue;
        const int16_t key = MoverLockKey(sp.sectnum);
        if (pp && key) {
            // A locked door stops the whole match.
            MoverKeyMessage(pp, key);
            return -1;
        }
        UserRec *u = User[i];
        u->PlayerP = pp;
        if (!(u->Flags & U_ACTIVE)) SetVatorActive(i);
        else ReverseVator(i);
    }
    return first;
}

int16_t DoVatorOperate(PlayerRec *pp, int16_t sectnum)
{
    int16_t marker = -1;
    for (int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        const spriterec &sp = sprite[i];
        if (sp.statnum != STAT_VATOR || !IsVator(i) || MoverKind(sp) != MOVER_KIND_OPERATE) continue;
        if (MoverRefused(pp, sp)) continue;
        marker = i;
        break;
    }
    if (marker < 0) return -1;
    const int16_t match = sprite[marker].lotag;
    if (match < 1) {
        const int16_t key = MoverLockKey(sectnum);
        if (pp && key) {
            MoverKeyMessage(pp, key);
            return 0;
        }
        // Without a match the key works on the mover itself: a moving one goes on, its start repeated.
        SetVatorActive(marker);
        return marker;
    }
    if (TestVatorMatchActive(match)) return -1;
    return DoVatorMatch(pp, match);
}

// ---------------------------------------------------------------------------------------------------------------
// The per-tick steps

int32_t DoVatorMove(int16_t spritenum, int32_t *height)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    return MoverStep(height, u->ZTarget, &u->jump_speed, u->VelRate);
}

// Moves the surface one step and its riders with it.
static void VatorStep(int16_t spritenum)
{
    const int32_t dz = DoVatorMove(spritenum, VatorHeight(spritenum));
    if (dz) MoveSpritesWithSector(sprite[spritenum].sectnum, dz, VatorCeiling(spritenum));
}

static void Crush(int16_t i)
{
    InitBloodSpray(i, true, -1);
    UpdateSinglePlayKills(i);
    KillSprite(i);
}

// An enemy taller than the sector's opening.
static bool Crushed(int16_t i, int32_t gap)
{
    return sprite[i].statnum == STAT_ENEMY && SpriteHeight(&sprite[i]) > gap;
}

static int32_t Opening(int16_t sectnum)
{
    const int32_t d = sector[sectnum].floorz - sector[sectnum].ceilingz;
    return d < 0 ? -d : d;
}

// Not yet arrived: crushes enemies, and on the way back to rest with 0x100 turns back for a blocker.
static void VatorOnTheWay(int16_t spritenum)
{
    spriterec &sp = sprite[spritenum];
    UserRec *u = User[spritenum];
    const int16_t sect = sp.sectnum;
    const int32_t gap = Opening(sect);
    if (!((sp.extra & MOVER_REVERSE_BLOCKED) && u->ZTarget == u->OldZ)) {
        for (int16_t i = headspritesect[sect], nexti; i >= 0; i = nexti) {
            nexti = nextspritesect[i];
            if (Crushed(i, gap)) Crush(i);
        }
        return;
    }
    for (int16_t i = headspritesect[sect], nexti; i >= 0; i = nexti) {
        nexti = nextspritesect[i];
        if (Crushed(i, gap)) {
            Crush(i);
            continue;
        }
        if (MoverBlocks(i)) {
            ReverseVator(spritenum);
            sp.extra |= MOVER_WAS_BLOCKED;
            return;
        }
    }
    for (int32_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        if (!PlayerBoundsSector(&Player[p], sect)) continue;
        ReverseVator(spritenum);
        u->VelRate = (int16_t)-u->VelRate;
    }
}

// The end of a move: the one-shot mover goes, one away from rest waits before it returns.
static void VatorArrived(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (sprite[spritenum].extra & MOVER_ONE_SHOT) {
        SetVatorInactive(spritenum);
        KillSprite(spritenum);
        return;
    }
    if (*VatorHeight(spritenum) != u->OldZ && u->WaitTics) u->Tics = u->WaitTics;
}

int DoVator(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec &sp = sprite[spritenum];
    VatorStep(spritenum);
    const int32_t h = *VatorHeight(spritenum);
    if (h != u->ZTarget) {
        VatorOnTheWay(spritenum);
        return 0;
    }
    if (h == sp.z) {
        u->VelRate = (int16_t)-u->VelRate;
        u->ZTarget = u->SaveZ;
        SetVatorInactive(spritenum);
        if (sp.yvel && !(sp.extra & MOVER_WAS_BLOCKED)) DoMatchEverything(u->PlayerP, sp.yvel, -1);
    } else if (h == u->SaveZ) {
        u->jump_speed = (int16_t)u->VelTarget;
        u->VelRate = (int16_t)(u->VelRate < 0 ? -u->VelRate : u->VelRate);
        u->ZTarget = sp.z;
        sp.extra &= ~MOVER_WAS_BLOCKED;
        SetVatorInactive(spritenum);
        if (sp.yvel && (sp.extra & MOVER_MATCH_AT_REST)) DoMatchEverything(u->PlayerP, sp.yvel, -1);
    }
    // The arrival match may have removed or restarted the marker.
    if (User[spritenum] == u && sprite[spritenum].statnum == STAT_VATOR) VatorArrived(spritenum);
    return 0;
}

int DoVatorAuto(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec &sp = sprite[spritenum];
    VatorStep(spritenum);
    const int32_t h = *VatorHeight(spritenum);
    if (h != u->ZTarget) return 0;
    if (h == sp.z) {
        u->VelRate = (int16_t)-u->VelRate;
        u->ZTarget = u->SaveZ;
        u->Tics = u->WaitTics;
        if (sp.yvel) DoMatchEverything(u->PlayerP, sp.yvel, -1);
    } else if (h == u->SaveZ) {
        u->jump_speed = (int16_t)u->VelTarget;
        u->VelRate = (int16_t)(u->VelRate < 0 ? -u->VelRate : u->VelRate);
        u->ZTarget = sp.z;
        u->Tics = u->WaitTics;
        if (sp.yvel && (sp.extra & MOVER_MATCH_AT_REST)) DoMatchEverything(nullptr, sp.yvel, -1);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_vator_code[] = {
    SAVE_CODE(DoVator),
    SAVE_CODE(DoVatorAuto),
};

const saveable_module saveable_vator = {
    saveable_vator_code,
    sizeof(saveable_vator_code) / sizeof(saveable_vator_code[0]),
    nullptr,
    0,
};
