// Wall movers: markers on wall points that push the point, and repaint its walls, when a match or a blast fires.
#include "wallmove.h"

#include "build.h"
#include "enginemath.h"
#include "hitscan.h"

#include "gamebase.h"
#include "sobj.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <cstdio>

static constexpr int16_t MARKER_PIC = 2307;
static constexpr int16_t SECT_WALL_MOVE = 103;
static constexpr int16_t WALL_ON_SECTOR_OBJECT = 0x40;  // wall extra: a wall of a sector object, or its other side

// ---------------------------------------------------------------------------------------------------------------
// One move

// The marker's fields: the distance is the two offsets read as one signed 16-bit number, the owner field holds
// the spread in its low byte and the moves left in its high byte, the z velocity the two new shades.
static int16_t MoveDistance(const spriterec *sp)
{
    return (int16_t)((uint16_t)(uint8_t)sp->xoffset | (uint16_t)((uint8_t)sp->yoffset << 8));
}

bool SOwallmove(SECTOR_OBJECT *sop, int16_t spritenum, int16_t wallnum, int16_t dist, int32_t *dx, int32_t *dy)
{
    if (sop->flags & SOBJ_SPRITE_OBJ) return false;
    // The walls counted as the object records their home offsets: its sectors in order, each's walls in order.
    int32_t k = 0;
    for (int32_t n = 0; n < sop->num_sectors && n < MAX_SO_SECTOR; n++) {
        const sectorrec *sec = &sector[sop->sector[n]];
        for (int32_t w = sec->wallptr; w < sec->wallptr + sec->wallnum; w++, k++) {
            if (w != wallnum) continue;
            if (k >= MAX_SO_POINTS) return false;
            // The marker's angle when the object was set up: the object's own frame.
            const UserRec *u = User[spritenum];
            const int32_t a = u ? u->SaveAng : sprite[spritenum].ang;
            *dx = (sintable[(a + 512) & 2047] * dist) >> 14;
            *dy = (sintable[a & 2047] * dist) >> 14;
            sop->xorig[k] = (int16_t)(sop->xorig[k] - *dx);
            sop->yorig[k] = (int16_t)(sop->yorig[k] - *dy);
            sop->flags |= SOBJ_UPDATE_ONCE;
            return true;
        }
    }
    return false;
}

bool DoWallMove(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    const int32_t spread = (uint8_t)(sp->owner & 0xFF);
    int32_t a = sp->ang;
    if (spread) a = (a + RandomRange(spread * 8) - spread * 4) & 2047;

    const int16_t dist = MoveDistance(sp);
    int32_t dx = (sintable[(a + 512) & 2047] * dist) >> 14;
    int32_t dy = (sintable[a & 2047] * dist) >> 14;
    const int16_t pic = sp->xvel, prevpic = sp->yvel;
    const int8_t shade = (int8_t)((uint16_t)sp->zvel >> 8), prevshade = (int8_t)(sp->zvel & 0xFF);

    bool found = false, objectwall = false;
    for (int16_t w = 0; w < numwalls; w++) {
        if (wall[w].x != sp->x || wall[w].y != sp->y) continue;
        found = true;
        // A sector-object wall moves in its object's frame; one whose object cannot be found is moved as an
        // ordinary wall rather than through a missing object.
        SECTOR_OBJECT *sop = (wall[w].extra & WALL_ON_SECTOR_OBJECT) ? DetectSectorObjectByWall(&wall[w]) : nullptr;
        if (sop) {
            if (SOwallmove(sop, spritenum, w, dist, &dx, &dy)) objectwall = true;
        } else {
            wall[w].x += dx;
            wall[w].y += dy;
        }
        if (shade) wall[w].shade = shade;
        if (pic) wall[w].picnum = pic;
        const int16_t prev = PrevWall(w);
        if (prev >= 0) {
            if (prevshade) wall[prev].shade = prevshade;
            if (prevpic) wall[prev].picnum = prevpic;
        }
    }

    const int8_t left = (int8_t)(((uint16_t)sp->owner >> 8) - 1);
    sp->owner = (int16_t)((sp->owner & 0xFF) | ((uint16_t)(uint8_t)left << 8));
    if (left < 1) {
        KillSprite(spritenum);
    } else if (objectwall && User[spritenum]) {
        // Carried by the object: its offsets from the pivot follow the point.
        User[spritenum]->SaveX -= dx;
        User[spritenum]->SaveY -= dy;
    } else {
        sp->x += dx;
        sp->y += dy;
    }
    return found;
}

bool DoWallMoveMatch(int16_t match)
{
    bool any = false;
    int16_t next;
    for (int16_t i = headspritestat[STAT_WALL_MOVE]; i >= 0; i = next) {
        next = nextspritestat[i];
        if (sprite[i].lotag != match) continue;
        any = true;
        DoWallMove(i);
    }
    return any;
}

bool CanSeeWallMove(int16_t spritenum, int16_t match)
{
    const spriterec *sp = &sprite[spritenum];
    bool viewpoints = false;
    for (int16_t i = headspritestat[STAT_WALL_MOVE_CANSEE]; i >= 0; i = nextspritestat[i]) {
        const spriterec *vp = &sprite[i];
        if (vp->lotag != match) continue;
        viewpoints = true;
        if (cansee(sp->x, sp->y, sp->z, sp->sectnum, vp->x, vp->y, vp->z, vp->sectnum)) return true;
    }
    return !viewpoints;
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

bool WallMoveLevelCheck(const char *mapname, char *msg, size_t msgsize)
{
    if (msgsize) msg[0] = 0;
    for (int32_t s = 0; s < MAXSPRITES; s++) {
        const spriterec &sp = sprite[s];
        if (sp.statnum >= MAXSTATUS || sp.picnum != MARKER_PIC || sp.hitag != SECT_WALL_MOVE) continue;
        const struct {
            int16_t pic;
            const char *which;
        } pics[2] = {{sp.xvel, "new picture (xvel)"}, {sp.yvel, "new picture before it (yvel)"}};
        for (const auto &p : pics) {
            if (p.pic >= 0 && p.pic < MAXTILES) continue;
            std::snprintf(msg, msgsize,
                          "Map %s: wall mover sprite %d (x %d, y %d, sector %d): %s %d is no tile (0..%d)",
                          mapname ? mapname : "", s, sp.x, sp.y, sp.sectnum, p.which, p.pic, MAXTILES - 1);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_wallmove_code[] = {
    SAVE_CODE(DoWallMove),
    SAVE_CODE(CanSeeWallMove),
    SAVE_CODE(DoWallMoveMatch),
};

const saveable_module saveable_wallmove = {
    saveable_wallmove_code,
    sizeof(saveable_wallmove_code) / sizeof(saveable_wallmove_code[0]),
    nullptr,
    0,
};
