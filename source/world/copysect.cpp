// Copied sectors: a match makes a sector take over the look, sprites and game data of a source sector.
#include "copysect.h"

#include "build.h"

#include "decals.h"
#include "sector.h"
#include "sobj.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"

#include <vector>

static constexpr int16_t MARKER_PIC = 2307;
static constexpr int16_t SECT_COPY_SOURCE = 59;
static constexpr int16_t SECT_ON_SECTOR_OBJECT = 0x1000;  // sector extra: the sector belongs to a sector object

// ---------------------------------------------------------------------------------------------------------------
// Walls

// The fields of a wall's look and game data; positions and links are never copied.
static void CopyWallLook(wallrec &dst, const wallrec &src)
{
    dst.picnum = src.picnum;
    dst.xrepeat = src.xrepeat;
    dst.yrepeat = src.yrepeat;
    dst.overpicnum = src.overpicnum;
    dst.pal = src.pal;
    dst.cstat = src.cstat;
    dst.shade = src.shade;
    dst.xpanning = src.xpanning;
    dst.ypanning = src.ypanning;
    dst.hitag = src.hitag;
    dst.lotag = src.lotag;
    dst.extra = src.extra;
}

void CopySectorWalls(int16_t dest_sectnum, int16_t src_sectnum)
{
    const int16_t dfirst = sector[dest_sectnum].wallptr, sfirst = sector[src_sectnum].wallptr;
    int16_t dw = dfirst, sw = sfirst;
    // Both first loops in step, until either returns to its start (a broken loop stops after every wall).
    for (int32_t n = 0; n < numwalls; n++) {
        CopyWallLook(wall[dw], wall[sw]);
        if (wall[dw].nextwall >= 0 && wall[sw].nextwall >= 0)
            CopyWallLook(wall[wall[dw].nextwall], wall[wall[sw].nextwall]);
        dw = wall[dw].point2;
        sw = wall[sw].point2;
        if (dw == dfirst || sw == sfirst) break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sectors

// The destination takes over the source's tags, heights and look; its walls and wall count stay.
static void CopySectorLook(sectorrec &dst, const sectorrec &src)
{
    dst.hitag = src.hitag;
    dst.lotag = src.lotag;
    dst.floorz = src.floorz;
    dst.ceilingz = src.ceilingz;
    dst.floorshade = src.floorshade;
    dst.ceilingshade = src.ceilingshade;
    dst.floorpicnum = src.floorpicnum;
    dst.ceilingpicnum = src.ceilingpicnum;
    dst.floorheinum = src.floorheinum;
    dst.ceilingheinum = src.ceilingheinum;
    dst.floorpal = src.floorpal;
    dst.ceilingpal = src.ceilingpal;
    dst.floorxpanning = src.floorxpanning;
    dst.floorypanning = src.floorypanning;
    dst.ceilingxpanning = src.ceilingxpanning;
    dst.ceilingypanning = src.ceilingypanning;
    dst.floorstat = src.floorstat;
    dst.ceilingstat = src.ceilingstat;
    dst.extra = src.extra;
    dst.visibility = src.visibility;
}

static void CopySector(int16_t dst, int16_t src)
{
    // The destination's own loose decorations go; sprites with game records and hidden ones stay.
    std::vector<int16_t> sprites;
    for (int16_t i = headspritesect[dst]; i >= 0; i = nextspritesect[i])
        if (!(sprite[i].cstat & (int16_t)0x8000) && !User[i]) sprites.push_back(i);
    for (int16_t i : sprites) {
        SpriteQueueDelete(i);
        KillSprite(i);
    }

    CopySectorWalls(dst, src);

    // The source's sprites move over by the distance between the sectors' midpoints, keeping their heights.
    int32_t dx, dy, dz, sx, sy, sz;
    SectorMidPoint(dst, &dx, &dy, &dz);
    SectorMidPoint(src, &sx, &sy, &sz);
    sprites.clear();
    for (int16_t i = headspritesect[src]; i >= 0; i = nextspritesect[i])
        if (!(sprite[i].picnum == MARKER_PIC && sprite[i].hitag == SECT_COPY_SOURCE)) sprites.push_back(i);
    SECTOR_OBJECT *sop = (sector[dst].extra & SECT_ON_SECTOR_OBJECT) ? DetectSectorObject(&sector[dst]) : nullptr;
    // Each sprite the object takes on places the object again, its animators running each time.
    for (int16_t i : sprites) {
        sprite[i].x += dx - sx;
        sprite[i].y += dy - sy;
        changespritesect(i, dst);
        if (!sop) continue;
        AddSpriteToSectorObject(i, sop);
        GlobSpeedSO = 0;
        RefreshPoints(sop, 0, 0, true);
    }

    if (SectUser[dst] || SectUser[src]) *GetSectUser(dst) = *GetSectUser(src);
    CopySectorLook(sector[dst], sector[src]);
}

void CopySectorMatch(int16_t match)
{
    for (int16_t d = headspritestat[STAT_COPY_DEST]; d >= 0; d = nextspritestat[d]) {
        if (sprite[d].lotag != match) continue;
        for (int16_t s = headspritestat[STAT_COPY_SOURCE]; s >= 0; s = nextspritestat[s]) {
            if (sprite[s].lotag != match || sprite[s].clipdist != sprite[d].clipdist) continue;
            CopySector(sprite[d].sectnum, sprite[s].sectnum);
        }
    }

    int16_t next;
    for (int16_t d = headspritestat[STAT_COPY_DEST]; d >= 0; d = next) {
        next = nextspritestat[d];
        if (sprite[d].lotag == match) KillSprite(d);
    }
    for (int16_t s = headspritestat[STAT_COPY_SOURCE]; s >= 0; s = next) {
        next = nextspritestat[s];
        if (sprite[s].lotag == match) KillSprite(s);
    }
}
