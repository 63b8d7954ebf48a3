// The world arrays, the sprite lists with their free chains, and the checks of the world's invariants.
#include "build.h"
#include "sectorgeom.h"

#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// The world
// ---------------------------------------------------------------------------------------------

sectorrec sector[MAXSECTORS];
wallrec wall[MAXWALLS];
spriterec sprite[MAXSPRITES];
spriteextrec spriteext[MAXSPRITESEXT];
int16_t numsectors, numwalls;

int16_t headspritesect[MAXSECTORS + 1], headspritestat[MAXSTATUS + 1];
int16_t prevspritesect[MAXSPRITES], nextspritesect[MAXSPRITES];
int16_t prevspritestat[MAXSPRITES], nextspritestat[MAXSPRITES];

uint8_t show2dsector[(MAXSECTORS + 7) >> 3];
uint8_t show2dwall[(MAXWALLS + 7) >> 3];
uint8_t show2dsprite[(MAXSPRITES + 7) >> 3];

int32_t editstatus = 0;
int32_t mapversion = 7;
int32_t clipmoveboxtracenum = 3;
int32_t hitscangoalx = 536870911, hitscangoaly = 536870911;
int32_t hitallsprites = 0;
int32_t guniqhudid = 0;

spriterec tsprite[MAXSPRITESONSCREEN];
int32_t spritesortcnt;

int16_t tilesizx[MAXTILES], tilesizy[MAXTILES];
int32_t picanm[MAXTILES];
intptr_t waloff[MAXTILES];
uint8_t walock[MAXTILES];
uint8_t picsiz[MAXTILES];
uint8_t gotpic[(MAXTILES + 7) >> 3];

// ---------------------------------------------------------------------------------------------
// Chain primitives. Each family keeps its own links; both work the same way, so one pair of
// functions serves both, given the family's head and link arrays.
// ---------------------------------------------------------------------------------------------

struct chainfamily {
    int16_t *head;
    int16_t *prev;
    int16_t *next;
};

static const chainfamily sectside = {headspritesect, prevspritesect, nextspritesect};
static const chainfamily statside = {headspritestat, prevspritestat, nextspritestat};

static void chainunlink(const chainfamily &f, int32_t chain, int16_t s)
{
    const int16_t p = f.prev[s], n = f.next[s];
    if (f.head[chain] == s) f.head[chain] = n;
    if (p >= 0) f.next[p] = n;
    if (n >= 0) f.prev[n] = p;
}

static void chainlinkhead(const chainfamily &f, int32_t chain, int16_t s)
{
    const int16_t old = f.head[chain];
    f.prev[s] = -1;
    f.next[s] = old;
    if (old >= 0) f.prev[old] = s;
    f.head[chain] = s;
}

static inline bool validsprite(int32_t s) { return s >= 0 && s < MAXSPRITES; }

// ---------------------------------------------------------------------------------------------
// Sprite list operations
// ---------------------------------------------------------------------------------------------

void initspritelists(void)
{
    for (int32_t i = 0; i <= MAXSECTORS; i++) headspritesect[i] = -1;
    for (int32_t i = 0; i <= MAXSTATUS; i++) headspritestat[i] = -1;
    headspritesect[MAXSECTORS] = 0;
    headspritestat[MAXSTATUS] = 0;
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        prevspritesect[i] = prevspritestat[i] = (int16_t)(i - 1);
        nextspritesect[i] = nextspritestat[i] = (int16_t)(i + 1 < MAXSPRITES ? i + 1 : -1);
        sprite[i].sectnum = MAXSECTORS;
        sprite[i].statnum = MAXSTATUS;
    }
}

// The world is empty from the start, not all zeros: zeroed lists read as sprite 0 linked to itself, and a walk over
// them before the first map (a thumbnail drawn, a status list scanned) would never end.
[[maybe_unused]] static const bool emptyworld = (initspritelists(), true);

// Both numbers are checked before either side moves: taking a sprite on one side only would put
// the two free chains out of step, and later sprites would sit in a status list with no sector.
int32_t insertsprite(int16_t sectnum, int16_t statnum)
{
    if (sectnum < 0 || sectnum >= MAXSECTORS || statnum < 0 || statnum >= MAXSTATUS) return -1;
    const int16_t s = headspritesect[MAXSECTORS];
    if (s < 0 || headspritestat[MAXSTATUS] < 0) return -1;

    const int16_t t = headspritestat[MAXSTATUS];
    chainunlink(statside, MAXSTATUS, t);
    chainlinkhead(statside, statnum, t);
    sprite[t].statnum = statnum;

    chainunlink(sectside, MAXSECTORS, s);
    chainlinkhead(sectside, sectnum, s);
    sprite[s].sectnum = sectnum;
    return s;
}

int32_t deletesprite(int16_t spritenum)
{
    if (!validsprite(spritenum)) return -1;
    spriterec &spr = sprite[spritenum];
    if (spr.statnum != MAXSTATUS) {
        if (spr.statnum < 0 || spr.statnum > MAXSTATUS) return -1;
        chainunlink(statside, spr.statnum, spritenum);
        chainlinkhead(statside, MAXSTATUS, spritenum);
        spr.statnum = MAXSTATUS;
    }
    if (spr.sectnum == MAXSECTORS || spr.sectnum < 0 || spr.sectnum > MAXSECTORS) return -1;
    chainunlink(sectside, spr.sectnum, spritenum);
    chainlinkhead(sectside, MAXSECTORS, spritenum);
    spr.sectnum = MAXSECTORS;
    return 0;
}

// One family's move: refuse numbers at or above the array size (so a sprite is never left free on
// one side only), keep the order when nothing changes, else relink at the new chain's head.
static int32_t changechain(const chainfamily &f, int16_t *field, int16_t s, int16_t newchain,
                           int32_t freechain)
{
    if ((uint16_t)newchain >= (uint32_t)freechain) return -1;
    if (*field == newchain) return 0;
    if (*field < 0 || *field >= freechain) return -1;  // free, or not a list at all
    chainunlink(f, *field, s);
    chainlinkhead(f, newchain, s);
    *field = newchain;
    return 0;
}

int32_t changespritesect(int16_t spritenum, int16_t newsectnum)
{
    if (!validsprite(spritenum)) return -1;
    return changechain(sectside, &sprite[spritenum].sectnum, spritenum, newsectnum, MAXSECTORS);
}

int32_t changespritestat(int16_t spritenum, int16_t newstatnum)
{
    if (!validsprite(spritenum)) return -1;
    return changechain(statside, &sprite[spritenum].statnum, spritenum, newstatnum, MAXSTATUS);
}

int32_t setsprite(int16_t spritenum, int32_t x, int32_t y, int32_t z)
{
    if (!validsprite(spritenum)) return -1;
    spriterec &spr = sprite[spritenum];
    spr.x = x;
    spr.y = y;
    spr.z = z;
    int16_t s = spr.sectnum;
    updatesector(x, y, &s);
    if (s < 0) return -1;
    if (s != spr.sectnum) changespritesect(spritenum, s);
    return 0;
}

int32_t setspritez(int16_t spritenum, int32_t x, int32_t y, int32_t z)
{
    if (!validsprite(spritenum)) return -1;
    spriterec &spr = sprite[spritenum];
    spr.x = x;
    spr.y = y;
    spr.z = z;
    int16_t s = spr.sectnum;
    updatesectorz(x, y, z, &s);
    if (s < 0) return -1;
    if (s != spr.sectnum) changespritesect(spritenum, s);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// World invariants
// ---------------------------------------------------------------------------------------------

static int32_t refuse(char *why, int32_t whylen, const char *fmt, int a, int b = 0)
{
    if (why && whylen > 0) std::snprintf(why, (size_t)whylen, fmt, a, b);
    return -1;
}

static inline bool validtile(int32_t pic) { return pic >= 0 && pic < MAXTILES; }

int32_t checkworldgeometry(const sectorrec *sectors, int32_t nsectors, const wallrec *walls,
                           int32_t nwalls, char *why, int32_t whylen)
{
    if (nsectors < 0 || nsectors > MAXSECTORS) return refuse(why, whylen, "sector count %d out of range", nsectors);
    if (nwalls < 0 || nwalls > MAXWALLS) return refuse(why, whylen, "wall count %d out of range", nwalls);

    // The sectors' wall ranges follow each other without gaps and cover every wall, so that
    // every wall has exactly one owner and the owner can be found by bisection.
    int32_t expect = 0;
    for (int32_t s = 0; s < nsectors; s++) {
        const sectorrec &sec = sectors[s];
        if (sec.wallptr != expect) return refuse(why, whylen, "sector %d starts at wall %d out of order", s, sec.wallptr);
        if (sec.wallnum < 3) return refuse(why, whylen, "sector %d has %d walls", s, sec.wallnum);
        if ((int32_t)sec.wallptr + sec.wallnum > nwalls)
            return refuse(why, whylen, "sector %d walls run past the wall count (%d)", s, nwalls);
        if (!validtile(sec.ceilingpicnum) || !validtile(sec.floorpicnum))
            return refuse(why, whylen, "sector %d has a tile number out of range", s);
        expect += sec.wallnum;
    }
    if (expect != nwalls) return refuse(why, whylen, "walls %d.. belong to no sector", expect);

    for (int32_t s = 0; s < nsectors; s++) {
        const int32_t first = sectors[s].wallptr, end = first + sectors[s].wallnum;
        // Loops lie in index order: each wall leads to the next one, the last wall of a loop back
        // to the loop's first; a loop has at least three walls.
        int32_t loopstart = first;
        for (int32_t w = first; w < end; w++) {
            const wallrec &wl = walls[w];
            if (wl.point2 == w + 1 && w + 1 < end) continue;
            if (wl.point2 != loopstart || w - loopstart < 2)
                return refuse(why, whylen, "wall %d: point2 %d does not close its loop", w, wl.point2);
            loopstart = w + 1;
        }
        if (loopstart != end) return refuse(why, whylen, "sector %d has an open loop", s, 0);

        for (int32_t w = first; w < end; w++) {
            const wallrec &wl = walls[w];
            if (!validtile(wl.picnum) || !validtile(wl.overpicnum))
                return refuse(why, whylen, "wall %d has a tile number out of range", w);
            if (wl.nextwall == -1 && wl.nextsector == -1) continue;
            const int32_t ns = wl.nextsector, nw = wl.nextwall;
            if (ns < 0 || ns >= nsectors) return refuse(why, whylen, "wall %d: next sector %d out of range", w, ns);
            if (nw < sectors[ns].wallptr || nw >= sectors[ns].wallptr + sectors[ns].wallnum)
                return refuse(why, whylen, "wall %d: next wall %d is not a wall of its next sector", w, nw);
            if (walls[nw].nextwall != w || walls[nw].nextsector != s)
                return refuse(why, whylen, "wall %d: portal to wall %d is not mutual", w, nw);
        }
    }
    return 0;
}

