// Sector object body mover: puts walls, carried sprites and riding players where the object's pose puts them.
#include "sobj.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "melee.h"
#include "morph.h"
#include "player.h"
#include "playermove.h"
#include "rooms.h"
#include "sector.h"
#include "sprite.h"

#define SO_FREE        0x7FFFFFFF  // the pivot x of an object out of the world
#define ST1            2307        // the marker picture
#define SPAWN_SPOT     69          // marker kind of a spawn spot, which outlives its object
#define SECTFX_NO_RIDE 0x20
#define SPRX_BLADE     0x1000  // sprite extra: a blade that hurts what it touches

// ---------------------------------------------------------------------------------------------------------------
// Wrap-safe coordinates: an object goes out of the world to 2147483647 and comes back by the same difference, so
// every sum wraps as 32-bit words do and the return is exact.

static int32_t WrapAdd(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }
static int32_t WrapSub(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

// Where the object's walls stood before the move being made.
static int32_t StartX[MAXWALLS], StartY[MAXWALLS];

// Puts the wall's point at (x, y), dragging the points shared with it for outer-loop walls.
static void SetWallPoint(int32_t w, int32_t x, int32_t y)
{
    if (wall[w].extra & WALLFX_LOOP_OUTER) {
        dragpoint((int16_t)w, x, y);
    } else {
        wall[w].x = x;
        wall[w].y = y;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Placing the body

// Where each object was when it last went out of the world.
static struct {
    bool valid;
    int32_t x, y;
} LeftFrom[MAX_SECTOR_OBJECTS];

// A wall the point mover leaves alone: it only follows the pivot, one move late, from the placing below.
static bool NeverTurns(const SECTOR_OBJECT *sop, int16_t extra)
{
    return (sop->flags & SOBJ_DONT_ROTATE) || (extra & WALLFX_LOOP_DONT_SPIN);
}

void RefreshPoints(SECTOR_OBJECT *sop, int32_t nx, int32_t ny, bool dynamic)
{
    if (dynamic && sop->PreMoveAnimator) sop->PreMoveAnimator(sop);

    // A tornado or a vehicle tests its move with its body out of the world and then comes back. The walls that never
    // turn go out with it (else they would block its own move) and come back to where a single move would have put
    // them, one move late, from the pivot it left: placed from the pivot out there, they would stay out there
    // (dragging the map's walls that share their points), as nothing else moves them.
    const ptrdiff_t n = sop - SectorObject;
    const bool known = n >= 0 && n < MAX_SECTOR_OBJECTS;
    const bool leaving = sop->xmid != SO_FREE && WrapAdd(sop->xmid, nx) == SO_FREE;
    const bool returning = sop->xmid == SO_FREE && WrapAdd(sop->xmid, nx) != SO_FREE;
    if (leaving && known) LeftFrom[n] = {true, sop->xmid, sop->ymid};
    if (!(sop->flags & SOBJ_SPRITE_OBJ)) {
        int32_t k = 0;
        for (int16_t j = 0; j < sop->num_sectors && j < MAX_SO_SECTOR; j++) {
            const sectorrec &sec = sector[sop->sector[j]];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++, k++) {
                if (k >= MAX_SO_POINTS) break;
                if (wall[w].extra & WALLFX_DONT_MOVE) continue;
                // The pivot this wall is placed from.
                int32_t px = sop->xmid, py = sop->ymid;
                if (NeverTurns(sop, wall[w].extra)) {
                    if (leaving) {
                        SetWallPoint(w, WrapSub(WrapAdd(px, nx), sop->xorig[k]),
                                     WrapSub(WrapAdd(py, ny), sop->yorig[k]));
                        continue;
                    }
                    if (returning) {
                        if (!known || !LeftFrom[n].valid) continue;
                        px = LeftFrom[n].x, py = LeftFrom[n].y;
                    }
                }
                int32_t x = WrapSub(px, sop->xorig[k]);
                int32_t y = WrapSub(py, sop->yorig[k]);
                if (dynamic && sop->scale_type != 0 && !(wall[w].extra & WALLFX_DONT_SCALE)) {
                    const int16_t a = (int16_t)(getangle(WrapSub(x, px), WrapSub(y, py)) & 2047);
                    if (sop->scale_type == 5) {
                        ScaleRandomPoint(sop, (int16_t)k, a, x, y, &x, &y);
                    } else {
                        const int32_t xs = (sop->scale_dist * sop->scale_x_mult) >> 8;
                        const int32_t ys = (sop->scale_y_mult * sop->scale_dist) >> 8;
                        x = WrapAdd(x, (int32_t)(((int64_t)xs * sintable[(a + 512) & 2047]) >> 14));
                        y = WrapAdd(y, (int32_t)(((int64_t)ys * sintable[a & 2047]) >> 14));
                    }
                }
                SetWallPoint(w, x, y);
            }
        }
    }

    const int32_t base = sop->spin_speed == 0 ? sop->ang : sop->spin_ang_base;
    const int16_t rotation = (int16_t)((base + sop->spin_ang - sop->ang_orig) & 2047);
    MovePoints(sop, rotation, nx, ny);

    if (dynamic && sop->PostMoveAnimator) sop->PostMoveAnimator(sop);
}

// The angle a wall turns by for the object's rotation, from its spin bits.
static int16_t WallTurn(int16_t rotation, int16_t extra)
{
    int32_t a = rotation;
    if (extra & WALLFX_LOOP_REVERSE_SPIN) a = -a;
    if (extra & WALLFX_LOOP_SPIN_2X) a = (a * 2) & 0x7FE;
    if (extra & WALLFX_LOOP_SPIN_4X) a = (a & 0x1FF) << 2;
    return (int16_t)a;
}

static bool PlayerAirborne(const PlayerRec *pp) { return (pp->Flags & (P_JUMPING | P_FALLING | P_FLYING)) != 0; }

void MovePoints(SECTOR_OBJECT *sop, int16_t rotation, int32_t nx, int32_t ny)
{
    const int32_t oldx = sop->xmid;
    sop->xmid = WrapAdd(sop->xmid, nx);
    sop->ymid = WrapAdd(sop->ymid, ny);
    // Moves out of the world and back carry no player and relink no sprite.
    const bool real = oldx != SO_FREE && sop->xmid != SO_FREE;

    if (sop->sp_child >= 0) {
        sprite[sop->sp_child].x = sop->xmid;
        sprite[sop->sp_child].y = sop->ymid;
    }
    if (sop->flags & SOBJ_ZMID_FLOOR) sop->zmid = sector[sop->mid_sector].floorz;

    const bool turns = !(sop->flags & SOBJ_DONT_ROTATE);
    const bool movewalls = !(sop->flags & (SOBJ_SPRITE_OBJ | SOBJ_DONT_ROTATE));
    // Each point moves once, from where it stood before this move: a point two walls of the object share, moved
    // along (with dragpoint) by the first, would else be moved again by the second.
    if (movewalls) {
        for (int16_t j = 0; j < sop->num_sectors && j < MAX_SO_SECTOR; j++) {
            const sectorrec &sec = sector[sop->sector[j]];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
                StartX[w] = wall[w].x, StartY[w] = wall[w].y;
        }
    }
    for (int16_t j = 0; j < sop->num_sectors && j < MAX_SO_SECTOR; j++) {
        const int16_t s = sop->sector[j];
        if (movewalls) {
            const sectorrec &sec = sector[s];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                const int16_t extra = wall[w].extra;
                if (extra & (WALLFX_LOOP_DONT_SPIN | WALLFX_DONT_MOVE)) continue;
                const int32_t x = WrapAdd(StartX[w], nx), y = WrapAdd(StartY[w], ny);
                int32_t rx, ry;
                rotatepoint(sop->xmid, sop->ymid, x, y, WallTurn(rotation, extra), &rx, &ry);
                SetWallPoint(w, rx, ry);
            }
        }
        if (!real) continue;
        for (int32_t pnum = connecthead; pnum >= 0; pnum = connectpoint2[pnum]) {
            PlayerRec *pp = &Player[pnum];
            if (pp->SectObj || !pp->LoSector || (pp->LoSector->extra & SECTFX_NO_RIDE)) continue;
            if (pp->LoSector != &sector[s]) continue;
            MovePlayer(pp, sop, nx, ny);
        }
    }

    for (int16_t sn : sop->sp_num) {
        if (sn < 0) break;
        UserRec *u = User[sn];
        if (!u || u->PlayerP || !(u->Flags & U_ON_OBJECT)) continue;
        spriterec *sp = &sprite[sn];

        if (real) {
            for (int32_t pnum = connecthead; pnum >= 0; pnum = connectpoint2[pnum])
                if (Player[pnum].LoSprite == sp) MovePlayer(&Player[pnum], sop, nx, ny);
        }

        int32_t x = WrapSub(sop->xmid, u->SaveX), y = WrapSub(sop->ymid, u->SaveY);
        int32_t base;
        if (sop->flags & SOBJ_SPRITE_OBJ) base = sop->zmid;
        else if (u->Flags & U_OBJECT_MARK) base = sector[sp->sectnum].floorz;
        else base = sector[sop->mid_sector].floorz;
        const int32_t z = base - u->SaveZ;
        sp->ang = u->SaveAng;

        if (!(u->Flags & U_OBJECT_MARK)) {
            if (turns) {
                rotatepoint(sop->xmid, sop->ymid, x, y, rotation, &x, &y);
                sp->ang = (int16_t)((sp->ang + rotation) & 2047);
            }
            // Out of the world the sprite waits where it was, in its sector, until the object comes back.
            if (sop->xmid != SO_FREE) setspritez(sn, x, y, z);
        } else {
            sp->x = x;
            sp->y = y;
            sp->z = z;
            const int16_t firstwall = sector[sp->sectnum].wallptr;
            const int16_t wx = wall[firstwall].extra;
            if (turns && !(wx & WALLFX_LOOP_DONT_SPIN)) {
                const int16_t a = (wx & WALLFX_LOOP_REVERSE_SPIN) ? (int16_t)-rotation : rotation;
                rotatepoint(sop->xmid, sop->ymid, x, y, a, &sp->x, &sp->y);
                sp->ang = (int16_t)((sp->ang + a) & 2047);
            }
        }
        if (sp->extra & SPRX_BLADE) DoBladeDamage(sn);
    }

    for (int32_t pnum = connecthead; pnum >= 0; pnum = connectpoint2[pnum]) {
        PlayerRec *pp = &Player[pnum];
        if (!pp->SectObjRiding) {
            pp->Flags &= ~P_RIDE_RECORDED;
            continue;
        }
        COVERupdatesector(pp->PosX, pp->PosY, &pp->Sector);
        DoPlayerZrange(pp);
        spriterec *body = pp->PlayerSprite >= 0 ? &sprite[pp->PlayerSprite] : nullptr;
        if (!(pp->Flags & P_CRAWLING)) {
            if (!PlayerAirborne(pp)) {
                pp->PosZ = pp->LoZ - 14848;
                if (body) body->z = pp->LoZ;
            }
        } else {
            pp->PosZ = pp->LoZ - 9216;
            if (body) body->z = pp->LoZ;
        }
    }
}

void MovePlayer(PlayerRec *pp, SECTOR_OBJECT *sop, int32_t nx, int32_t ny)
{
    if (PlayerAirborne(pp)) return;
    pp->SectObjRiding = sop;

    if (!(pp->Flags & (P_MOVING | P_RIDE_RECORDED))) {
        pp->Flags |= P_RIDE_RECORDED;
        pp->RideAngOffset = 0;
        pp->RideOffsetX = pp->PosX;
        pp->RideOffsetY = pp->PosY;
        pp->RideAng = pp->Ang;
    }
    pp->PosX = WrapAdd(pp->PosX, nx);
    pp->PosY = WrapAdd(pp->PosY, ny);

    if (!(sop->flags & SOBJ_DONT_ROTATE)) {
        // A player standing still turns about the pivot from where he stopped: an exact circle, no drift.
        if (!(pp->Flags & P_MOVING)) {
            pp->RideOffsetX = WrapAdd(pp->RideOffsetX, nx);
            pp->RideOffsetY = WrapAdd(pp->RideOffsetY, ny);
            pp->RideAng = (int16_t)((pp->Ang - pp->RideAngOffset) & 2047);
        } else {
            pp->RideOffsetX = pp->PosX;
            pp->RideOffsetY = pp->PosY;
            pp->RideAngOffset = 0;
            pp->RideAng = pp->Ang;
        }
        pp->RideAngOffset = (int16_t)((pp->RideAngOffset + GlobSpeedSO) & 2047);
        rotatepoint(sop->xmid, sop->ymid, pp->RideOffsetX, pp->RideOffsetY, pp->RideAngOffset, &pp->PosX, &pp->PosY);
        pp->Ang = (int16_t)((pp->RideAng + pp->RideAngOffset) & 2047);
    }
    UpdatePlayerSprite(pp);
}

// ---------------------------------------------------------------------------------------------------------------
// Queries and the end of an object

static bool SoUsed(const SECTOR_OBJECT &so) { return so.xmid != SO_FREE; }

SECTOR_OBJECT *DetectSectorObject(sectorrec *sectph)
{
    for (SECTOR_OBJECT &so : SectorObject) {
        if (!SoUsed(so)) continue;
        for (int16_t j = 0; j < so.num_sectors && j < MAX_SO_SECTOR; j++)
            if (so.sectp[j] == sectph) return &so;
    }
    return nullptr;
}

SECTOR_OBJECT *DetectSectorObjectByWall(wallrec *wph)
{
    for (SECTOR_OBJECT &so : SectorObject) {
        if (!SoUsed(so)) continue;
        for (int16_t j = 0; j < so.num_sectors && j < MAX_SO_SECTOR; j++) {
            const sectorrec &sec = sector[so.sector[j]];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                if (&wall[w] == wph) return &so;
                // The other side of an outer-loop wall belongs to the object too.
                if ((wall[w].extra & WALLFX_LOOP_OUTER) && wall[w].nextwall >= 0 && &wall[wall[w].nextwall] == wph)
                    return &so;
            }
        }
    }
    return nullptr;
}

void CollapseSectorObject(SECTOR_OBJECT *sop, int32_t nx, int32_t ny)
{
    if (sop->flags & SOBJ_SPRITE_OBJ) return;
    for (int16_t j = 0; j < sop->num_sectors && j < MAX_SO_SECTOR; j++) {
        const sectorrec &sec = sector[sop->sector[j]];
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (!(wall[w].extra & WALLFX_DONT_MOVE)) SetWallPoint(w, nx, ny);
    }
}

void KillSectorObjectSprites(SECTOR_OBJECT *sop)
{
    for (int16_t &sn : sop->sp_num) {
        if (sn < 0) break;
        spriterec *sp = &sprite[sn];
        if (User[sn]) User[sn]->Flags &= ~U_ON_OBJECT;
        if (!(sp->picnum == ST1 && sp->hitag == SPAWN_SPOT)) KillSprite(sn);
    }
    for (int16_t &sn : sop->sp_num) sn = -1;
}

void UpdateSectorObjectSprites(SECTOR_OBJECT *sop)
{
    for (int16_t sn : sop->sp_num) {
        if (sn < 0) break;
        setspritez(sn, sprite[sn].x, sprite[sn].y, sprite[sn].z);
    }
}
