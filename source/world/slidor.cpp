// Sliding doors: the walls of a sector tagged 220 to 223 slide along x or y between the map and the open distance.
#include "slidor.h"

#include "build.h"
#include "engine.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "interp.h"
#include "mover.h"
#include "player.h"
#include "rotator.h"
#include "sector.h"
#include "sprite.h"
#include "vator.h"

#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// The moving walls

static bool SlidorWall(int16_t lotag) { return lotag >= SLIDOR_WALL_XNEG && lotag <= SLIDOR_WALL_YPOS; }
static bool MovesX(int16_t lotag) { return lotag == SLIDOR_WALL_XNEG || lotag == SLIDOR_WALL_XPOS; }
static int32_t Sign(int16_t lotag) { return (lotag == SLIDOR_WALL_XNEG || lotag == SLIDOR_WALL_YNEG) ? -1 : 1; }
static int32_t &Coord(int32_t w, bool x) { return x ? wall[w].x : wall[w].y; }

// The tagged walls of the sector's first loop, in loop order.
static std::vector<int16_t> SlidorWalls(int16_t sect)
{
    std::vector<int16_t> walls;
    if (sect < 0 || sect >= numsectors) return walls;
    const sectorrec &sec = sector[sect];
    const int32_t lo = sec.wallptr, hi = sec.wallptr + sec.wallnum;
    int32_t w = lo;
    for (int32_t n = 0; n < sec.wallnum; n++) {
        if (SlidorWall(wall[w].lotag)) walls.push_back((int16_t)w);
        w = wall[w].point2;
        if (w == lo || w < lo || w >= hi) break;
    }
    return walls;
}

static void SlideWalls(int16_t sect, int32_t d)
{
    if (d == 0) return;
    for (int16_t w : SlidorWalls(sect)) {
        const int16_t tag = wall[w].lotag;
        const bool x = MovesX(tag);
        const int32_t dd = Sign(tag) * d;
        const int16_t next = wall[w].point2;
        if (wall[w].nextwall >= 0) {
            // Both ends of the edge move, with the points of the neighbouring walls that meet there.
            dragpoint(w, wall[w].x + (x ? dd : 0), wall[w].y + (x ? 0 : dd));
            dragpoint(next, wall[next].x + (x ? dd : 0), wall[next].y + (x ? 0 : dd));
            continue;
        }
        // A solid slab: the edge and the two edges beside it in its own loop move together (the wall before w is
        // found in its loop, so a sector with inner loops keeps them where they are).
        for (int32_t p : {(int32_t)w, (int32_t)lastwall(w), (int32_t)next, (int32_t)wall[next].point2})
            Coord(p, x) += dd;
    }
}

int DoSlidorMoveWalls(int16_t spritenum, int32_t d)
{
    SlideWalls(sprite[spritenum].sectnum, d);
    return 0;
}

int DoSlidorInstantClose(int16_t spritenum)
{
    const spriterec &sp = sprite[spritenum];
    for (int16_t w : SlidorWalls(sp.sectnum)) {
        int32_t d = 0;
        switch (wall[w].lotag) {
        case SLIDOR_WALL_XNEG: d = wall[w].x - sp.x; break;
        case SLIDOR_WALL_XPOS: d = sp.x - wall[w].x; break;
        case SLIDOR_WALL_YNEG: d = wall[w].y - sp.y; break;
        case SLIDOR_WALL_YPOS: d = sp.y - wall[w].y; break;
        default: break;
        }
        DoSlidorMoveWalls(spritenum, d);
    }
    return 0;
}

void DoSlidorInterp(int16_t spritenum, bool set)
{
    auto one = [set](int32_t *p) {
        if (set) setinterpolation(p);
        else stopinterpolation(p);
    };
    for (int16_t w : SlidorWalls(sprite[spritenum].sectnum)) {
        const bool x = MovesX(wall[w].lotag);
        const int16_t next = wall[w].point2;
        if (wall[w].nextwall >= 0) {
            const int16_t far = wall[w].nextwall;
            for (int32_t p : {(int32_t)w, (int32_t)next, (int32_t)far, (int32_t)wall[far].point2}) one(&Coord(p, x));
            continue;
        }
        for (int32_t p : {(int32_t)w, (int32_t)lastwall(w), (int32_t)next, (int32_t)wall[next].point2})
            one(&Coord(p, x));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Entry points, starting, stopping and turning back

bool TestSlidorMatchActive(int16_t match) { return TurnerMatchActive(match, STAT_SLIDOR, SECT_SLIDOR); }

int16_t DoSlidorMatch(PlayerRec *pp, int16_t match, bool by_use_key)
{
    return TurnerMatch(pp, match, by_use_key, STAT_SLIDOR, SECT_SLIDOR, SetSlidorActive);
}

int16_t DoSlidorOperate(PlayerRec *pp, int16_t sectnum)
{
    return TurnerOperate(pp, sectnum, STAT_SLIDOR, SECT_SLIDOR, DoSlidorMatch);
}

void SetSlidorActive(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u || !u->MoverData) return;
    const spriterec &sp = sprite[spritenum];
    DoSlidorInterp(spritenum, true);
    DoSoundSpotMatch(sp.lotag, 1);
    u->Flags |= U_ACTIVE;
    u->Tics = 0;
    const int32_t *w = u->MoverData->w;
    VatorSwitch(sp.lotag, w[TURN_TARGET] == w[TURN_OPEN] ? 1 : 0);
}

void SetSlidorInactive(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return;
    DoSlidorInterp(spritenum, false);
    DoSoundSpotMatch(sprite[spritenum].lotag, 2);
    u->Flags &= ~U_ACTIVE;
}

void ReverseSlidor(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u || !u->MoverData) return;
    if (u->Tics) {
        u->Tics = 0;
        SetSlidorActive(spritenum);
        return;
    }
    TurnerFlip(u->MoverData);
}

// ---------------------------------------------------------------------------------------------------------------
// The per-tick step

// While shutting with 0x100: the first blocker in the doorway sends the door back; without one, each player whose
// floor or ceiling is the door's sector turns it once (two such players turn it twice, so it goes on shutting).
static void SlidorBlocked(int16_t spritenum)
{
    spriterec &sp = sprite[spritenum];
    for (int16_t i = headspritesect[sp.sectnum]; i >= 0; i = nextspritesect[i]) {
        if (!MoverBlocks(i)) continue;
        ReverseSlidor(spritenum);
        sp.extra |= MOVER_WAS_BLOCKED;
        return;
    }
    for (int32_t p = connecthead; p >= 0; p = connectpoint2[p])
        if (PlayerBoundsSector(&Player[p], sp.sectnum)) ReverseSlidor(spritenum);
}

int DoSlidorMove(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u || !u->MoverData) return 0;
    MoverDataRec *md = u->MoverData;
    int32_t *w = md->w;
    spriterec &sp = sprite[spritenum];

    const int16_t sect = sp.sectnum;
    const int32_t d = TurnerStep(md);
    bool remove = false;
    if (w[TURN_POS] == w[TURN_TARGET]) {
        if (w[TURN_POS] == w[TURN_OPEN]) {
            w[TURN_ACCEL] = -w[TURN_ACCEL];
            w[TURN_TARGET] = 0;
            SetSlidorInactive(spritenum);
            if (sp.yvel && !(sp.extra & MOVER_WAS_BLOCKED)) DoMatchEverything(nullptr, sp.yvel, -1);
            if (u->WaitTics) u->Tics = u->WaitTics;
        } else if (w[TURN_POS] == 0) {
            // Shutting fires no match.
            w[TURN_SPEED] = w[TURN_START_SPEED];
            w[TURN_ACCEL] = w[TURN_ACCEL] < 0 ? -w[TURN_ACCEL] : w[TURN_ACCEL];
            w[TURN_TARGET] = w[TURN_OPEN];
            SetSlidorInactive(spritenum);
            sp.extra &= ~MOVER_WAS_BLOCKED;
        }
        // The arrival match may have removed the marker: the walls still take their last step.
        if (User[spritenum] != u || sp.statnum != STAT_SLIDOR) {
            SlideWalls(sect, d);
            return 0;
        }
        remove = (sp.extra & MOVER_ONE_SHOT) != 0;
    } else if ((sp.extra & MOVER_REVERSE_BLOCKED) && w[TURN_TARGET] == 0) {
        SlidorBlocked(spritenum);
    }

    SlideWalls(sect, d);

    if (remove) {
        SetSlidorInactive(spritenum);
        KillSprite(spritenum);
    }
    return 0;
}

int DoSlidor(int16_t spritenum) { return DoSlidorMove(spritenum); }

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_slidor_code[] = {
    SAVE_CODE(DoSlidor),
};

const saveable_module saveable_slidor = {
    saveable_slidor_code,
    sizeof(saveable_slidor_code) / sizeof(saveable_slidor_code[0]),
    nullptr,
    0,
};
