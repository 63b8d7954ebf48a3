// Room over room: levels stacked through view floors and ceilings, and the queries that see across them.
#include "rooms.h"

#include "build.h"
#include "clip.h"
#include "enginemath.h"
#include "hitscan.h"
#include "render.h"
#include "sectorgeom.h"
#include "sprite.h"

#include "draw.h"
#include "gamebase.h"
#include "sector.h"
#include "warp.h"

#include <cstdlib>
#include <cstring>

int32_t PlaxFloorGlobZadjust = 128000, PlaxCeilGlobZadjust = 128000;
SaveRec save;
int16_t GlobStackSect[2];

#define MAP_VIEW_PIC          341  // the view surface as the map stores it
#define MAP_VIEW_PIC2         342  // the second view surface as the map stores it
#define SECTFX_WARP           0x4  // sector extra: a warp sector
#define HIT_MASK              0xE000
#define CLIPMASK_MISSILE      0x41000040u
#define CLIPMASK_WARP_HITSCAN 0x01008040u  // wall bits 0x40 and 0x8000 (warp walls), sprite bit 0x100
#define WALL_WARP_HITSCAN     0x8000
#define FLOOR_NO_VIEW         0x8000  // floor flag: the sector's view surfaces are closed to the queries

static bool issectorhit(int32_t hit) { return hit != -1 && (hit & HIT_MASK) == HIT_SECTOR; }
static int16_t hitsector(int32_t hit) { return (int16_t)(hit & (MAXSECTORS - 1)); }

// ---------------------------------------------------------------------------------------------------------------
// Engine wrappers

void COVERupdatesector(int32_t x, int32_t y, int16_t *sectnum) { updatesector(x, y, sectnum); }

// A cleared new sprite on the sector's and the status's lists; -1 for a bad sector or when no sprite is free.
int16_t COVERinsertsprite(int16_t sectnum, int16_t stat)
{
    if (sectnum < 0 || sectnum >= numsectors) return -1;
    const int16_t spnum = (int16_t)insertsprite(sectnum, stat);
    if (spnum < 0) return -1;
    spriterec *sp = &sprite[spnum];
    std::memset(sp, 0, sizeof(*sp));
    sp->sectnum = sectnum;
    sp->statnum = stat;
    sp->owner = -1;
    return spnum;
}

int32_t PicInView(int16_t tile_num, int32_t reset)
{
    if (tile_num < 0 || tile_num >= MAXTILES) return 0;
    const uint8_t bit = (uint8_t)(1 << (tile_num & 7));
    if (!(gotpic[tile_num >> 3] & bit)) return 0;
    if (reset) gotpic[tile_num >> 3] &= (uint8_t)~bit;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Level load

void SetupMirrorTiles(void)
{
    for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i]) {
        if (!validsector(sprite[i].sectnum)) continue;
        sectorrec &sec = sector[sprite[i].sectnum];
        if (sec.ceilingpicnum == MAP_VIEW_PIC) {
            sec.ceilingpicnum = FAF_VIEW_PIC;
            sec.ceilingstat |= 1;
        }
        if (sec.floorpicnum == MAP_VIEW_PIC) {
            sec.floorpicnum = FAF_VIEW_PIC;
            sec.floorstat |= 1;
        }
        if (sec.ceilingpicnum == MAP_VIEW_PIC2) sec.ceilingpicnum = FAF_VIEW_PIC2;
        if (sec.floorpicnum == MAP_VIEW_PIC2) sec.floorpicnum = FAF_VIEW_PIC2;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The stack's sectors

static bool isviewmarker(const spriterec &sp) { return sp.hitag >= VIEW_LEVEL1 && sp.hitag <= VIEW_LEVEL6; }

bool FAF_Sector(int16_t sectnum)
{
    if (!validsector(sectnum)) return false;
    for (int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i])
        if (sprite[i].statnum == STAT_FAF && isviewmarker(sprite[i])) return true;
    return false;
}

// The sector holds a view marker of the stack and contains the point.
static bool stacksector(int16_t s, int16_t match, int32_t x, int32_t y)
{
    if (!validsector(s) || inside(x, y, s) != 1) return false;
    for (int16_t i = headspritesect[s]; i >= 0; i = nextspritesect[i])
        if (sprite[i].statnum == STAT_FAF && isviewmarker(sprite[i]) && sprite[i].lotag == match) return true;
    return false;
}

// Upper and lower sector of stack match at the point; both -1 unless exactly two sectors of the stack contain it
// (a point on a shared edge of three or more is looked up again one unit to the left).
void GetUpperLowerSector(int16_t match, int32_t x, int32_t y, int16_t *upper, int16_t *lower)
{
    *upper = *lower = -1;
    // Each step left leaves one edge behind; a map with walls packed closer than that gives up rather than spin.
    for (int32_t tries = 0; tries < 64; tries++, x--) {
        int16_t found[2];
        int32_t n = 0;
        if (GlobStackSect[0] != GlobStackSect[1] && stacksector(GlobStackSect[0], match, x, y) &&
            stacksector(GlobStackSect[1], match, x, y)) {
            found[0] = GlobStackSect[0], found[1] = GlobStackSect[1];
            n = 2;
        } else {
            for (int16_t s = (int16_t)(numsectors - 1); s >= 0; s--) {
                if (!stacksector(s, match, x, y)) continue;
                if (n < 2) found[n] = s;
                n++;
            }
            if (n >= 2) GlobStackSect[0] = found[0], GlobStackSect[1] = found[1];
        }
        if (n >= 3) continue;
        if (n == 2) {
            if (sector[found[1]].floorz > sector[found[0]].floorz) *lower = found[1], *upper = found[0];
            else *lower = found[0], *upper = found[1];
        }
        return;
    }
}

static spriterec *firstmarker(int16_t hitag, int16_t match)
{
    for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == hitag && sprite[i].lotag == match) return &sprite[i];
    return nullptr;
}

// Moves the view point into the level above (ceiling) or below and makes that level's view surfaces move out of
// the eye's way, recording what changed in save.
static bool FindView(bool ceiling, int16_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum)
{
    save.zcount = 0;
    const spriterec *from = firstmarker(ceiling ? VIEW_THRU_CEILING : VIEW_THRU_FLOOR, match);
    const int32_t dx = from ? *x - from->x : 0, dy = from ? *y - from->y : 0;

    int16_t refsect = -1;
    if (const spriterec *to = firstmarker(ceiling ? VIEW_THRU_FLOOR : VIEW_THRU_CEILING, match)) {
        *x = to->x + dx;
        *y = to->y + dy;
        int16_t up, lo;
        GetUpperLowerSector(match, *x, *y, &up, &lo);
        *sectnum = ceiling ? up : lo;
        refsect = to->sectnum;
    } else {
        for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i]) refsect = sprite[i].sectnum;
    }
    if (*sectnum < 0 || !validsector(refsect)) return false;

    const int32_t ref = ceiling ? sector[refsect].floorz : sector[refsect].ceilingz;
    const int64_t k = (std::llabs((int64_t)z - ref) >> 8) >> 7;
    const int64_t shift = 32768 * (1 + k);
    const int32_t newz = (int32_t)(ceiling ? ref + shift : ref - shift);

    const int16_t moved = ceiling ? VIEW_LEVEL2 : VIEW_LEVEL1;
    for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        if (sp.lotag != match || sp.hitag != moved || !validsector(sp.sectnum)) continue;
        // A view over more sectors than the record holds moves the first ZMAX of them.
        if (save.zcount >= ZMAX) break;
        sectorrec &sec = sector[sp.sectnum];
        const int16_t n = save.zcount++;
        save.sectnum[n] = sp.sectnum;
        if (ceiling) {
            save.zval[n] = sec.floorz, save.pic[n] = sec.floorpicnum, save.slope[n] = sec.floorheinum;
            sec.floorz = newz;
            if (sec.floorpicnum != FAF_VIEW_PIC) sec.floorpicnum = FAF_VIEW_PIC2;
            sec.floorheinum = 0;
        } else {
            save.zval[n] = sec.ceilingz, save.pic[n] = sec.ceilingpicnum, save.slope[n] = sec.ceilingheinum;
            sec.ceilingz = newz;
            if (sec.ceilingpicnum != FAF_VIEW_PIC) sec.ceilingpicnum = FAF_VIEW_PIC2;
            sec.ceilingheinum = 0;
        }
    }
    return true;
}

bool FindCeilingView(int16_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum)
{
    return FindView(true, match, x, y, z, sectnum);
}
bool FindFloorView(int16_t match, int32_t *x, int32_t *y, int32_t z, int16_t *sectnum)
{
    return FindView(false, match, x, y, z, sectnum);
}

// Puts back what FindView moved, ceiling telling which plane it was. Last saved first: a sector holding two markers
// of the view was saved twice, the second time already moved, and its first record, the map's own, must win.
static void RestoreView(bool ceiling)
{
    for (int16_t n = (int16_t)(save.zcount - 1); n >= 0; n--) {
        sectorrec &sec = sector[save.sectnum[n]];
        if (ceiling) sec.floorz = save.zval[n], sec.floorpicnum = save.pic[n], sec.floorheinum = save.slope[n];
        else sec.ceilingz = save.zval[n], sec.ceilingpicnum = save.pic[n], sec.ceilingheinum = save.slope[n];
    }
    save.zcount = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing the other level

int16_t ViewSectorInScene(int16_t cursectnum, int16_t kind, int16_t view_hitag)
{
    (void)kind;
    if (!validsector(cursectnum)) return -1;
    for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        if (sp.hitag != view_hitag || sp.sectnum != cursectnum || sp.ang == 1536) continue;
        // Only a view surface the last frame drew opens the other level.
        if (!PicInView(FAF_VIEW_PIC, 1)) return -1;
        return sp.lotag;
    }
    return -1;
}

// The stack whose other level this frame's DrawOverlapRoom drew, -1 none.
static int16_t OverlapMatch = -1;

bool OverlapRoomShows(int16_t sectnum)
{
    if (OverlapMatch < 0 || !validsector(sectnum)) return false;
    for (int16_t i = headspritesect[sectnum]; i >= 0; i = nextspritesect[i])
        if (sprite[i].statnum == STAT_FAF && isviewmarker(sprite[i]) && sprite[i].lotag == OverlapMatch) return true;
    return false;
}

void DrawOverlapRoom(int32_t tx, int32_t ty, int32_t tz, int16_t tang, int32_t thoriz, int16_t tsectnum)
{
    save.zcount = 0;
    OverlapMatch = -1;
    int16_t match = ViewSectorInScene(tsectnum, 0, VIEW_LEVEL1);
    const bool ceiling = match != -1;
    if (!ceiling) match = ViewSectorInScene(tsectnum, 0, VIEW_LEVEL2);
    if (match == -1) return;

    int16_t sect = tsectnum;
    if (!FindView(ceiling, match, &tx, &ty, tz, &sect) || !validsector(sect)) {
        RestoreView(ceiling);
        return;
    }
    drawrooms(tx, ty, tz, tang, thoriz, sect);
    OverlapMatch = match;
    RestoreView(ceiling);
    analyzesprites(tx, ty, tz, 0);
    post_analyzesprites();
    drawmasks();
}

// ---------------------------------------------------------------------------------------------------------------
// Height adjustments

// The lotag of the first height-adjustment marker of that kind in the sector; 0 when none.
static int32_t adjustmarker(int16_t sectnum, int16_t hitag)
{
    for (int16_t i = headspritestat[STAT_ST1]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == hitag && sprite[i].sectnum == sectnum) return sprite[i].lotag;
    return 0;
}

// Applies the adjustment markers and the map-wide sky shift to a height query's results. True when a view
// surface was moved by a marker (then nothing is looked through).
bool SectorZadjust(int32_t ceilhit, int32_t *hiz, int32_t florhit, int32_t *loz)
{
    bool result = false;
    if (loz && issectorhit(florhit)) {
        const int16_t s = hitsector(florhit);
        const sectorrec &sec = sector[s];
        if (sec.floorpicnum == FAF_VIEW_PIC) {
            if (!(sec.floorstat & FLOOR_NO_VIEW) && (sec.extra & SECTFX_Z_ADJUST)) {
                if (const int32_t l = adjustmarker(s, FLOOR_Z_ADJUST)) {
                    *loz += l << 8;
                    result = true;
                }
            }
        } else if (sec.extra & SECTFX_Z_ADJUST) {
            if (const int32_t l = adjustmarker(s, FLOOR_Z_ADJUST)) *loz += l << 8;
            else if (sec.floorstat & 1) *loz += PlaxFloorGlobZadjust;
        }
    }
    if (hiz && issectorhit(ceilhit)) {
        const int16_t s = hitsector(ceilhit);
        const sectorrec &sec = sector[s];
        if (sec.ceilingpicnum == FAF_VIEW_PIC) {
            if (sec.extra & SECTFX_Z_ADJUST) {
                if (const int32_t l = adjustmarker(s, CEILING_Z_ADJUST)) {
                    *hiz -= l << 8;
                    result = true;
                }
            }
        } else if (sec.extra & SECTFX_Z_ADJUST) {
            if (const int32_t l = adjustmarker(s, CEILING_Z_ADJUST)) *hiz -= l << 8;
            else if (sec.ceilingstat & 1) *hiz -= PlaxCeilGlobZadjust;
        }
    }
    return result;
}

void WaterAdjust(int32_t florhit, int32_t *loz)
{
    if (!issectorhit(florhit)) return;
    const int16_t s = hitsector(florhit);
    if (validsector(s) && SectUser[s] && SectUser[s]->Depth) *loz += (int32_t)SectUser[s]->Depth << 8;
}

// ---------------------------------------------------------------------------------------------------------------
// Stacked queries

// getzrange or getzrangepoint, one signature for both.
static void zrange(bool point, int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit,
                   int32_t *loz, int32_t *florhit, int32_t clipdist, uint32_t clipmask)
{
    if (point) getzrangepoint(x, y, z, sectnum, hiz, ceilhit, loz, florhit);
    else getzrange(x, y, z, sectnum, hiz, ceilhit, loz, florhit, clipdist, clipmask);
}

static void FAFzrange(bool point, int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit,
                      int32_t *loz, int32_t *florhit, int32_t clipdist, uint32_t clipmask)
{
    if (!validsector(sectnum)) {
        *hiz = INT32_MIN, *ceilhit = -1, *loz = INT32_MAX, *florhit = -1;
        return;
    }
    const sectorrec &sec = sector[sectnum];
    const bool viewceil = sec.ceilingpicnum == FAF_VIEW_PIC, viewfloor = sec.floorpicnum == FAF_VIEW_PIC;
    zrange(point, x, y, z, sectnum, hiz, ceilhit, loz, florhit, clipdist, clipmask);
    const bool adjusted = SectorZadjust(*ceilhit, hiz, *florhit, loz);
    WaterAdjust(*florhit, loz);
    if ((!viewceil && !viewfloor) || adjusted) return;

    int32_t hz, hhit, lz, lhit;
    if (viewceil) {
        if ((*ceilhit & HIT_MASK) == HIT_SPRITE) return;
        const int32_t zb = *hiz - 512;
        int16_t s = sectnum;
        updatesectorz(x, y, zb, &s);
        // Nothing beyond the surface: the engine's answer stands for that side.
        if (s < 0) return;
        zrange(point, x, y, zb, s, &hz, &hhit, &lz, &lhit, clipdist, clipmask);
        *hiz = hz, *ceilhit = hhit;
        SectorZadjust(*ceilhit, hiz, -1, nullptr);
    } else if (!(sec.floorstat & FLOOR_NO_VIEW)) {
        if ((*florhit & HIT_MASK) == HIT_SPRITE) return;
        const int32_t zb = *loz + 512;
        int16_t s = sectnum;
        updatesectorz(x, y, zb, &s);
        if (s < 0) return;
        zrange(point, x, y, zb, s, &hz, &hhit, &lz, &lhit, clipdist, clipmask);
        *loz = lz, *florhit = lhit;
        SectorZadjust(-1, nullptr, *florhit, loz);
        WaterAdjust(*florhit, loz);
    }
}

void FAFgetzrange(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                  int32_t *florhit, int32_t clipdist, uint32_t clipmask)
{
    FAFzrange(false, x, y, z, sectnum, hiz, ceilhit, loz, florhit, clipdist, clipmask);
}

void FAFgetzrangepoint(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t *hiz, int32_t *ceilhit, int32_t *loz,
                       int32_t *florhit)
{
    FAFzrange(true, x, y, z, sectnum, hiz, ceilhit, loz, florhit, 0, 0);
}

// The height just beyond the view surface a trace hit at hz (plane within 1023 of it), or false when the hit is
// on no open view surface. nofloorflag: the sector's floor flag bit 15 closes both its surfaces.
static bool beyondsurface(int16_t hs, int32_t hx, int32_t hy, int32_t hz, bool nofloorflag, int32_t *zbeyond)
{
    const sectorrec &sec = sector[hs];
    int32_t c, f;
    getzsofslope(hs, hx, hy, &c, &f);
    const bool closed = nofloorflag && (sec.floorstat & FLOOR_NO_VIEW);
    if (std::abs(hz - f) <= 1023) {
        if (sec.floorpicnum != FAF_VIEW_PIC || closed) return false;
        *zbeyond = hz + 3072;
        return true;
    }
    if (std::abs(hz - c) <= 1023) {
        if (sec.ceilingpicnum != FAF_VIEW_PIC || closed) return false;
        *zbeyond = hz - 3072;
        return true;
    }
    return false;
}

int32_t FAFcansee(int32_t xs, int32_t ys, int32_t zs, int16_t sects, int32_t xe, int32_t ye, int32_t ze, int16_t secte)
{
    if (!FAF_Sector(sects) && !FAF_Sector(secte)) return cansee(xs, ys, zs, sects, xe, ye, ze, secte);

    const int32_t dx = xe - xs, dy = ye - ys;
    const int32_t a = getangle(dx, dy);
    const int32_t vx = sintable[(a + 512) & 2047], vy = sintable[a & 2047];
    const int64_t d2 = (int64_t)dx * dx + (int64_t)dy * dy;
    int64_t vz = 0;
    if (d2 != 0) {
        if (dx != 0) vz = (int64_t)(ze - zs) * vx / dx;
        else vz = (int64_t)(ze - zs) * vy / dy;
    }
    vz = vz > INT32_MAX ? INT32_MAX : vz < INT32_MIN ? INT32_MIN : vz;

    int16_t hs, hw, hsp;
    int32_t hx, hy, hz;
    hitscan(xs, ys, zs, sects, vx, vy, (int32_t)vz, &hs, &hw, &hsp, &hx, &hy, &hz, CLIPMASK_MISSILE);
    if (hs < 0) return 0;
    if (hw >= 0 || hsp >= 0) return cansee(xs, ys, zs, sects, xe, ye, ze, secte);

    int32_t zb;
    if (!beyondsurface(hs, hx, hy, hz, false, &zb)) return 0;
    int16_t s = sects;
    updatesectorz(hx, hy, zb, &s);
    if (s < 0) return 0;
    return cansee(hx, hy, hz, s, xe, ye, ze, secte);
}

int32_t FAFhitscan(int32_t x, int32_t y, int32_t z, int16_t sectnum, int32_t xvect, int32_t yvect, int32_t zvect,
                   int16_t *hitsect, int16_t *hitwall, int16_t *hitsprite, int32_t *hitx, int32_t *hity, int32_t *hitz,
                   uint32_t clipmask)
{
    *hitsect = *hitwall = *hitsprite = -1;
    *hitx = x, *hity = y, *hitz = z;
    if (!validsector(sectnum)) return -1;

    const uint32_t firstmask = clipmask == CLIPMASK_MISSILE ? CLIPMASK_WARP_HITSCAN : 0;
    int32_t r =
        hitscan(x, y, z, sectnum, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz, firstmask);
    if (*hitsect < 0) return r;

    if (*hitwall >= 0) {
        if (!(wall[*hitwall].cstat & WALL_WARP_HITSCAN)) return r;
        // Back off the wall so that the point is inside the teleporter, then carry it through.
        *hitx -= xvect >> 9;
        *hity -= yvect >> 9;
        int32_t nx = *hitx, ny = *hity, nz = *hitz;
        int16_t ns = *hitsect;
        if (Warp(&nx, &ny, &nz, &ns) && validsector(ns)) {
            ResetWallWarpHitscan(ns);
            r = hitscan(nx, ny, nz, ns, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz, firstmask);
            SetWallWarpHitscan(ns);
        }
        return r;
    }
    if (*hitsprite >= 0) return r;

    const sectorrec &hsec = sector[*hitsect];
    if (hsec.extra & SECTFX_WARP) {
        int32_t nx = *hitx, ny = *hity, nz = *hitz;
        int16_t ns = *hitsect;
        const spriterec *dest =
            (wall[hsec.wallptr].cstat & WALL_WARP_HITSCAN) ? Warp(&nx, &ny, &nz, &ns) : WarpPlane(&nx, &ny, &nz, &ns);
        if (dest && validsector(ns))
            return hitscan(nx, ny, nz, ns, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz,
                           clipmask);
    }

    int32_t zb;
    if (!beyondsurface(*hitsect, *hitx, *hity, *hitz, true, &zb)) return r;
    int16_t s = sectnum;
    updatesectorz(*hitx, *hity, zb, &s);
    if (s < 0) return r;
    const int32_t sx = *hitx, sy = *hity, sz = *hitz;
    return hitscan(sx, sy, sz, s, xvect, yvect, zvect, hitsect, hitwall, hitsprite, hitx, hity, hitz, clipmask);
}

// ---------------------------------------------------------------------------------------------------------------
// Warp walls

void SetWallWarpHitscan(int16_t sectnum)
{
    spriterec *sp;
    if (!validsector(sectnum) || !WarpSectorInfo(sectnum, &sp) || !sp) return;
    const int16_t start = sector[sectnum].wallptr;
    int16_t w = start;
    for (int32_t n = 0; n < numwalls; n++) {
        if (wall[w].nextwall >= 0) wall[w].cstat |= (int16_t)WALL_WARP_HITSCAN;
        w = wall[w].point2;
        if (w == start) break;
    }
}

void ResetWallWarpHitscan(int16_t sectnum)
{
    if (!validsector(sectnum)) return;
    const int16_t start = sector[sectnum].wallptr;
    int16_t w = start;
    for (int32_t n = 0; n < numwalls; n++) {
        wall[w].cstat &= (int16_t)~WALL_WARP_HITSCAN;
        w = wall[w].point2;
        if (w == start) break;
    }
}
