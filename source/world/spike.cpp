// Spikes: a sector's floor or ceiling tilted through a point that rises and sinks between the surface's map height
// there and the height of its marker: lifting ramps, tipping trap floors.
#include "spike.h"

#include "build.h"
#include "engine.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "interp.h"
#include "morph.h"
#include "mover.h"
#include "player.h"
#include "rotator.h"
#include "sector.h"
#include "slidor.h"
#include "sobj.h"
#include "sprite.h"
#include "vator.h"

#include <cstdio>

// The marker's game record keeps the spike's state as a vertical mover keeps its own: VelRate the acceleration,
// VelTarget the starting speed, jump_speed the current speed, ZClip the spike height, SaveZ the map height,
// ZTarget the target, OldZ the rest height.

#define MARKER_PIC 2307
// zvel high bytes from here on tilt the marker's own sector; below it they name a sector object.
#define SPIKE_OWN_SECTOR 128

static bool IsSpike(int16_t i) { return sprite[i].hitag == SECT_SPIKE && User[i]; }
static bool SpikeCeiling(int16_t spritenum) { return (sprite[spritenum].cstat & 0x8) != 0; }
static int32_t SpikeTarget(int16_t spritenum) { return (uint8_t)((uint16_t)sprite[spritenum].zvel >> 8); }

// ---------------------------------------------------------------------------------------------------------------
// The tilt and the loose sprites

void SpikeAlign(int16_t spritenum)
{
    const UserRec *u = User[spritenum];
    if (!u) return;
    const spriterec &sp = sprite[spritenum];
    const int32_t b = SpikeTarget(spritenum);
    if (b >= SPIKE_OWN_SECTOR) {
        if (SpikeCeiling(spritenum)) alignceilslope(sp.sectnum, sp.x, sp.y, u->ZClip);
        else alignflorslope(sp.sectnum, sp.x, sp.y, u->ZClip);
        return;
    }
    // The level check refuses the numbers past the table.
    if (b >= MAX_SECTOR_OBJECTS) return;
    if (SpikeCeiling(spritenum)) SOBJ_AlignCeilingToPoint(&SectorObject[b], sp.x, sp.y, u->ZClip);
    else SOBJ_AlignFloorToPoint(&SectorObject[b], sp.x, sp.y, u->ZClip);
}

void MoveSpritesWithSpike(int16_t sectnum)
{
    if (sectnum < 0 || sectnum >= numsectors) return;
    for (int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        spriterec &sp = sprite[i];
        if (User[i] || (sp.extra & 0x20)) continue;
        int32_t cz, fz;
        getzsofslope(sectnum, sp.x, sp.y, &cz, &fz);
        sp.z = fz;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Starting, stopping and turning back

static int16_t *SpikeSlope(int16_t spritenum)
{
    sectorrec &sec = sector[sprite[spritenum].sectnum];
    return SpikeCeiling(spritenum) ? &sec.ceilingheinum : &sec.floorheinum;
}

void SetSpikeActive(int16_t spritenum)
{
    if (!User[spritenum]) return;
    short_setinterpolation(SpikeSlope(spritenum));
    MoverSetActiveZ(spritenum, true);
}

void SetSpikeInactive(int16_t spritenum)
{
    if (!User[spritenum]) return;
    short_stopinterpolation(SpikeSlope(spritenum));
    MoverSetActiveZ(spritenum, false);
}

void ReverseSpike(int16_t spritenum) { MoverReverseZ(spritenum, sprite[spritenum].z, SetSpikeActive); }

// ---------------------------------------------------------------------------------------------------------------
// Entry points

bool TestSpikeMatchActive(int16_t match) { return MoverMatchActive(STAT_SPIKE, IsSpike, match); }

int16_t DoSpikeMatch(PlayerRec *pp, int16_t match)
{
    (void)pp;  // a spike answers no player: no refusal, no key, no rider handed on
    int16_t first = -1;
    for (int16_t i = headspritestat[STAT_SPIKE], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        if (!IsSpike(i) || sprite[i].lotag != match) continue;
        if (first < 0) first = i;
        if (!(User[i]->Flags & U_ACTIVE)) SetSpikeActive(i);
        else ReverseSpike(i);
    }
    return first;
}

int16_t DoSpikeOperate(PlayerRec *pp, int16_t sectnum)
{
    if (sectnum < 0 || sectnum >= numsectors) return -1;
    int16_t marker = -1;
    for (int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i]) {
        if (sprite[i].statnum != STAT_SPIKE || !IsSpike(i) || MoverKind(sprite[i]) != MOVER_KIND_OPERATE) continue;
        marker = i;
        break;
    }
    if (marker < 0) return -1;
    const int16_t match = sprite[marker].lotag;
    if (match < 1) {
        SetSpikeActive(marker);
        return marker;
    }
    if (TestSpikeMatchActive(match)) return -1;
    return DoSpikeMatch(pp, match);
}

// ---------------------------------------------------------------------------------------------------------------
// The per-tick steps

int32_t DoSpikeMove(int16_t spritenum, int32_t *height)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    return MoverStep(height, u->ZTarget, &u->jump_speed, u->VelRate);
}

// The move step, the loose sprites put on the floor, then the surface tilted through the new height.
static void SpikeStep(int16_t spritenum)
{
    DoSpikeMove(spritenum, &User[spritenum]->ZClip);
    MoveSpritesWithSpike(sprite[spritenum].sectnum);
    SpikeAlign(spritenum);
}

// On the way back to rest with 0x100: the first blocker sends the spike back; without one, each player whose floor
// or ceiling is the sector turns it once.
static void SpikeBlocked(int16_t spritenum)
{
    const int16_t sect = sprite[spritenum].sectnum;
    for (int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i]) {
        if (!MoverBlocks(i)) continue;
        ReverseSpike(spritenum);
        return;
    }
    for (int32_t p = connecthead; p >= 0; p = connectpoint2[p])
        if (PlayerBoundsSector(&Player[p], sect)) ReverseSpike(spritenum);
}

int DoSpike(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec &sp = sprite[spritenum];
    SpikeStep(spritenum);
    const int32_t h = u->ZClip;
    if (h != u->ZTarget) {
        if ((sp.extra & MOVER_REVERSE_BLOCKED) && u->ZTarget == u->OldZ) SpikeBlocked(spritenum);
        return 0;
    }
    if (h == sp.z) {
        u->VelRate = (int16_t)-u->VelRate;
        u->ZTarget = u->SaveZ;
        SetSpikeInactive(spritenum);
        if (sp.yvel) DoMatchEverything(nullptr, sp.yvel, -1);
    } else if (h == u->SaveZ) {
        u->jump_speed = (int16_t)u->VelTarget;
        u->VelRate = (int16_t)(u->VelRate < 0 ? -u->VelRate : u->VelRate);
        u->ZTarget = sp.z;
        SetSpikeInactive(spritenum);
        if (sp.yvel && (sp.extra & MOVER_MATCH_AT_REST)) DoMatchEverything(nullptr, sp.yvel, -1);
    }
    // The arrival match may have removed or restarted the marker.
    if (User[spritenum] != u || sp.statnum != STAT_SPIKE) return 0;
    if (sp.extra & MOVER_ONE_SHOT) {
        SetSpikeInactive(spritenum);
        KillSprite(spritenum);
        return 0;
    }
    if (u->ZClip != u->OldZ && u->WaitTics) u->Tics = u->WaitTics;
    return 0;
}

int DoSpikeAuto(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    spriterec &sp = sprite[spritenum];
    SpikeStep(spritenum);
    const int32_t h = u->ZClip;
    if (h != u->ZTarget) return 0;
    if (h == sp.z) {
        u->VelRate = (int16_t)-u->VelRate;
        u->ZTarget = u->SaveZ;
        u->Tics = u->WaitTics;
        if (sp.yvel) DoMatchEverything(nullptr, sp.yvel, -1);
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
// The level check

bool CheckTurnerSpikeLevelValues(const char *mapname, char *msg, size_t msgsize)
{
    const char *map = mapname ? mapname : "";
    char what[160];
    for (int32_t s = 0; s < MAXSPRITES; s++) {
        const spriterec &sp = sprite[s];
        if (sp.statnum >= MAXSTATUS || sp.picnum != MARKER_PIC) continue;
        const int32_t kind = MoverKind(sp);
        what[0] = 0;
        if (sp.hitag == SECT_ROTATOR && kind != MOVER_KIND_OPERATE && kind != MOVER_KIND_MATCH)
            std::snprintf(what, sizeof(what), "rotator kind (shade) %d is none of 0..1", (int)kind);
        else if (sp.hitag == SECT_SLIDOR && kind != MOVER_KIND_OPERATE && kind != MOVER_KIND_MATCH)
            std::snprintf(what, sizeof(what), "sliding door kind (shade) %d is none of 0..1", (int)kind);
        else if (sp.hitag == SECT_SPIKE && (kind < 0 || kind > MOVER_KIND_LAST))
            std::snprintf(what, sizeof(what), "spike kind (shade) %d is none of 0..%d", (int)kind, MOVER_KIND_LAST);
        else if (sp.hitag == SECT_SPIKE && SpikeTarget((int16_t)s) >= MAX_SECTOR_OBJECTS &&
                 SpikeTarget((int16_t)s) < SPIKE_OWN_SECTOR)
            std::snprintf(what, sizeof(what),
                          "spike zvel high byte %d names no sector object (0..%d, or %d..255 for its own sector)",
                          (int)SpikeTarget((int16_t)s), MAX_SECTOR_OBJECTS - 1, SPIKE_OWN_SECTOR);
        if (!what[0]) continue;
        std::snprintf(msg, msgsize, "Map %s: sprite %d (x %d, y %d): %s", map, (int)s, (int)sp.x, (int)sp.y, what);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_spike_code[] = {
    SAVE_CODE(DoSpike),
    SAVE_CODE(DoSpikeAuto),
};

const saveable_module saveable_spike = {
    saveable_spike_code,
    sizeof(saveable_spike_code) / sizeof(saveable_spike_code[0]),
    nullptr,
    0,
};
