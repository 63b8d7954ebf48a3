// Sectors: the set-up of the map's sector and wall tags, the per-tick sector effects and the match fan-out.
#include "sector.h"
#include "jsector.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "mathutil.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "break.h"
#include "copysect.h"
#include "decals.h"
#include "gamebase.h"
#include "items.h"
#include "launchers.h"
#include "light.h"
#include "mirrors.h"
#include "morph.h"
#include "mover.h"
#include "player.h"
#include "playermove.h"
#include "quake.h"
#include "rooms.h"
#include "sobjmove.h"
#include "sounds.h"
#include "soundtable.h"
#include "spike.h"
#include "sprite.h"
#include "text.h"
#include "track.h"
#include "use.h"
#include "vator.h"
#include "wallmove.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "shrapnel.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

// The first index picks a group, the second a place in it. Both tables are filled with 0xFF bytes
// before use, so an untouched entry reads as sector or wall -1, and the tick takes the first
// negative number as the end of its group. A group must therefore be filled from index 0 without
// gaps.
SINE_WAVE_FLOOR SineWaveFloor[MAX_SINE_WAVE][MAX_SINE_WAVE_SECTORS];
SINE_WALL SineWall[MAX_SINE_WALL][MAX_SINE_WALL_POINTS];
// A free slot has Sector -1. Unlike the sine tables this one may have holes: DoSpringBoardDown
// frees a slot where it stands and looks at the whole table.
SPRING_BOARD SpringBoard[MAX_SPRING_BOARD];
int16_t LevelSecrets;
// The box around the map's wall points, measured by WallSetup and kept in the savegame.
int32_t x_min_bound, y_min_bound, x_max_bound, y_max_bound;

// The live entries are 0..AnimCnt-1, packed. Removing one moves the last entry into its place, so
// an index holds only until the next removal; the lasting key of an entry is the address it
// animates.
AnimRec Anim[MAXANIM];
int16_t AnimCnt;

// Marker kinds (the hitag of a marker sprite) that the level check reads before the marker set-up has run.
#define MARKER_PIC          2307
#define MARKER_SOUND_SPOT   134
#define MARKER_SECT_CHANGOR 146
#define MARKER_SPAWN_SPOT   69

// Trap kinds on the trap list, by hitag.
#define TRAP_FIREBALL 43
#define TRAP_BOLT     44
#define TRAP_SPEAR    63

#define MAX_LEVEL_EXIT 29  // the level-exit sector's hitag names level 0..29

#define SO_FREE 0x7FFFFFFF  // pivot x of a free sector object

// ---------------------------------------------------------------------------------------------------------------
// Work of later modules that the set-up, the tick and the matches call

// ---------------------------------------------------------------------------------------------------------------
// Small sector queries

static bool SectorValid(int32_t s) { return s >= 0 && s < numsectors; }
static bool WallValid(int32_t w) { return w >= 0 && w < numwalls; }

// Averages the sector's wall points, so a side split into many short walls pulls the result
// towards it. Points (0,0), (1024,0), (1024,512) and (0,512) give (512,256). The sums are 64-bit
// so that many large coordinates cannot overflow, and a sector without walls divides by 1 and
// yields 0,0. The height is halfway between ceilingz and floorz, slopes ignored.
void SectorMidPoint(int16_t sectnum, int32_t *xmid, int32_t *ymid, int32_t *zmid)
{
    const sectorrec &sec = sector[sectnum];
    int64_t xsum = 0, ysum = 0;
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) xsum += wall[w].x, ysum += wall[w].y;
    const int32_t n = sec.wallnum > 0 ? sec.wallnum : 1;
    *xmid = (int32_t)(xsum / n);
    *ymid = (int32_t)(ysum / n);
    *zmid = (sec.ceilingz + sec.floorz) >> 1;
}

// Looks only across the sector's own walls, in wall order, so with two tagged neighbours the one
// behind the lower wall number wins. Returns -1 when no neighbour carries the tag.
int16_t FindNextSectorByTag(int16_t sectnum, int16_t tag)
{
    const sectorrec &sec = sector[sectnum];
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const int16_t next = wall[w].nextsector;
        if (next >= 0 && sector[next].lotag == tag) return next;
    }
    return -1;
}

// Measures to the first wall point of a tagged sector, not to its middle, so a large sector can
// lose to a smaller one whose first point is nearer. On equal distance the lower sector number
// stays, since only a strictly smaller distance replaces it. Returns -1 when nothing is found.
int16_t FindSectorByTag(int32_t x, int32_t y, int16_t tag)
{
    int32_t best = 9999999;
    int16_t found = -1;
    for (int16_t i = 0; i < numsectors; i++) {
        if (sector[i].lotag != tag) continue;
        const wallrec &w = wall[sector[i].wallptr];
        const int32_t d = Distance(x, y, w.x, w.y);
        if (d < best) best = d, found = i;
    }
    return found;
}

int16_t FindSectorByTag_Wall(int16_t wallnum, int16_t tag)
{
    return FindSectorByTag(wall[wallnum].x, wall[wallnum].y, tag);
}

int16_t FindSectorByTag_Sprite(int16_t spritenum, int16_t tag)
{
    return FindSectorByTag(sprite[spritenum].x, sprite[spritenum].y, tag);
}

// Compares middle points instead of first walls. The starting sector is not skipped: if it carries
// the tag itself, it is a candidate at distance 0.
int16_t FindSectorMidByTag(int16_t sectnum, int16_t tag)
{
    int32_t x, y, z, best = 9999999;
    int16_t found = -1;
    SectorMidPoint(sectnum, &x, &y, &z);
    for (int16_t i = 0; i < numsectors; i++) {
        if (sector[i].lotag != tag) continue;
        int32_t mx, my, mz;
        SectorMidPoint(i, &mx, &my, &mz);
        const int32_t d = Distance(x, y, mx, my);
        if (d < best) best = d, found = i;
    }
    return found;
}

// A negative sector gives 9999999, the value the tag searches start from, so a missing sector
// compares as farther than a real one. The distance runs between the two first wall points.
int32_t SectorDistance(int16_t sect1, int16_t sect2)
{
    if (sect1 < 0 || sect2 < 0) return 9999999;
    const wallrec &w1 = wall[sector[sect1].wallptr], &w2 = wall[sector[sect2].wallptr];
    return Distance(w1.x, w1.y, w2.x, w2.y);
}

// Both numbers go straight into SectorMidPoint as indices, so the caller must pass existing
// sectors; there is no far-away answer for -1 as in SectorDistance.
int32_t SectorDistanceByMid(int16_t sect1, int16_t sect2)
{
    int32_t x1, y1, z1, x2, y2, z2;
    SectorMidPoint(sect1, &x1, &y1, &z1);
    SectorMidPoint(sect2, &x2, &y2, &z2);
    return Distance(x1, y1, x2, y2);
}

// Follows point2 from the sector's first wall, so it marks that one loop; walls of inner loops
// (islands in the sector) are not reached. With set_nextwall the wall record on the other side of
// a shared edge gets the bits too.
void SetSectorWallBits(int16_t sectnum, int32_t bit_mask, bool set_sectwall, bool set_nextwall)
{
    const int16_t start = sector[sectnum].wallptr;
    int16_t w = start;
    // A loop never holds more walls than the map; the bound keeps a broken loop from spinning.
    for (int32_t n = 0; n < numwalls; n++) {
        if (set_sectwall) wall[w].extra |= (int16_t)bit_mask;
        if (set_nextwall && wall[w].nextwall >= 0) wall[wall[w].nextwall].extra |= (int16_t)bit_mask;
        w = wall[w].point2;
        if (w == start) break;
    }
}

// The height comes from the lotag of the first STAT_ST1 sprite in the sector with the wanted
// hitag, in steps of 256 z units: lotag 16 gives 4096. Sectors without SECTFX_Z_ADJUST, which
// SectorSetup hands out, answer 0 without a search.
int32_t GetZadjustment(int16_t sectnum, int16_t hitag)
{
    if (sectnum < 0 || sectnum >= numsectors || !(sector[sectnum].extra & SECTFX_Z_ADJUST)) return 0;
    for (int16_t i = headspritestat[STAT_ST1]; i >= 0; i = nextspritestat[i])
        if (sprite[i].sectnum == sectnum && sprite[i].hitag == hitag) return (int32_t)sprite[i].lotag << 8;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Walls at level load

void WallSetupDontMove(void)
{
    // Two markers with equal lotags span a box: the upper one holds the smaller x and y, the lower
    // one the larger. The comparisons are strict, so a wall point exactly on the edge stays
    // movable, and a pair placed the other way round encloses nothing.
    for (int16_t up = headspritestat[STAT_WALL_DONT_MOVE_UPPER]; up >= 0; up = nextspritestat[up])
        for (int16_t lo = headspritestat[STAT_WALL_DONT_MOVE_LOWER]; lo >= 0; lo = nextspritestat[lo]) {
            const spriterec &spu = sprite[up], &spl = sprite[lo];
            if (spu.lotag != spl.lotag) continue;
            for (int32_t w = 0; w < numwalls; w++)
                if (wall[w].x < spl.x && wall[w].x > spu.x && wall[w].y < spl.y && wall[w].y > spu.y)
                    wall[w].extra |= WALLFX_DONT_MOVE;
        }
}

// The bits a wall-run tag ORs into the walls of its loop.
struct WallRunTag {
    int16_t lotag;
    int16_t bits;
    // Whether the tag is zeroed on the wall that started the run, once its bits are set.
    bool cleartag;
};
static const WallRunTag WallRunTags[] = {
    {500, WALLFX_LOOP_DONT_SPIN, false},
    {501, WALLFX_LOOP_REVERSE_SPIN, false},
    {502, WALLFX_LOOP_SPIN_2X, false},
    {503, WALLFX_LOOP_SPIN_4X, false},
    {504, WALLFX_LOOP_OUTER, true},
    {507, WALLFX_DONT_SCALE, true},
    {508, WALLFX_LOOP_OUTER | WALLFX_LOOP_OUTER_SECONDARY, false},
};

// A shared edge has one wall record per side. Both get the bits, so code that meets the edge from
// the neighbouring sector finds the same answer.
static void WallOrBits(int32_t w, int16_t bits)
{
    wall[w].extra |= bits;
    if (wall[w].nextwall >= 0) wall[wall[w].nextwall].extra |= bits;
}

// The walk of a sine-wall run: from the tagged wall along point2, at most 64 walls, stopping before the end wall.
// Fills walls[] and returns their count.
static int32_t SineWallRun(int32_t start, int16_t endtag, int16_t *walls)
{
    int32_t n = 0;
    for (int32_t w = start; n < MAX_SINE_WALL_POINTS && wall[w].lotag != endtag; w = wall[w].point2)
        walls[n++] = (int16_t)w;
    return n;
}

// The speed, range and peak a sine-wall run asks for, read from the hitags of its first three walls.
struct SineWallParams {
    int32_t range;
    int16_t speed_shift, peak;
};
// A zero hitag keeps the default (range 250, speed shift 3, no peak). The count guards matter for
// short runs: entries of walls[] past count were never written.
static SineWallParams SineWallRead(const int16_t *walls, int32_t count)
{
    SineWallParams p{250, 3, 0};
    if (count > 0 && wall[walls[0]].hitag) p.range = wall[walls[0]].hitag;
    if (count > 1 && wall[walls[1]].hitag) p.speed_shift = wall[walls[1]].hitag;
    if (count > 2 && wall[walls[2]].hitag) p.peak = wall[walls[2]].hitag;
    return p;
}

// The next free row of SineWall, counted up as WallSetup meets the tagged walls.
static int16_t SineWallGroups;

static void SineWallSetup(int32_t start)
{
    if (SineWallGroups >= MAX_SINE_WALL) return;  // refused by the level check; never written past the table
    // The end tag is two above the start tag: a run from 300 stops before a wall tagged 302, one
    // from 301 before 303.
    const int16_t endtag = (int16_t)(wall[start].lotag + 2);
    int16_t walls[MAX_SINE_WALL_POINTS];
    const int32_t count = SineWallRun(start, endtag, walls);
    const SineWallParams p = SineWallRead(walls, count);
    // The peak is the number of walls one full wave covers; without it the wave spans the whole
    // run. The count is at least 1, because the start wall's own tag differs from the end tag, so
    // it can serve as divisor.
    const int32_t divisor = p.peak ? p.peak : count;
    // Type 0 (tag 300) swings the wall point in y, type 1 (tag 301) in x. DoSineWaveWall picks the
    // axis by this value, and orig_xy below has to come from the same axis.
    const int16_t type = (int16_t)(wall[start].lotag - 300);
    SINE_WALL *g = SineWall[SineWallGroups];
    for (int32_t n = 0; n < count; n++) {
        const int32_t w = walls[n];
        g[n].wall = (int16_t)w;
        g[n].type = type;
        g[n].speed_shift = p.speed_shift;
        g[n].range = p.range;
        // The centre of the swing lies a quarter of the range below the map coordinate: with the
        // default range of 250 that is 62 units.
        g[n].orig_xy = (type == 0 ? wall[w].y : wall[w].x) - (p.range >> 2);
        // The starting phase spreads the points along the wave; a full circle is 2048. Eight walls
        // without a peak start at 0, 256, 512 and so on to 1792; with a peak of 4 the step is 512
        // and the run shows two waves.
        g[n].sintable_ndx = (int16_t)((2048 / divisor) * n);
        wall[w].extra |= WALLFX_DONT_STICK;
    }
    SineWallGroups++;
}

void WallSetup(void)
{
    // Sets its bits from sprite pairs alone and needs nothing from the loop below.
    WallSetupDontMove();

    std::memset(SineWall, 0xFF, sizeof(SineWall));
    // The bounds start inside out, so that the first wall replaces both the minimum and the
    // maximum.
    x_min_bound = y_min_bound = 999999;
    x_max_bound = y_max_bound = -999999;
    SineWallGroups = 0;

    for (int32_t w = 0; w < numwalls; w++) {
        wallrec &wp = wall[w];
        // The pictures are swapped here so that SetupWallForBreak, at the end of the loop body, is
        // called with the new ones in place.
        if (wp.picnum == 341) wp.picnum = 2356;
        if (wp.picnum == 342) wp.picnum = 2357;

        if (wp.x < x_min_bound) x_min_bound = wp.x;
        if (wp.x > x_max_bound) x_max_bound = wp.x;
        if (wp.y < y_min_bound) y_min_bound = wp.y;
        if (wp.y > y_max_bound) y_max_bound = wp.y;

        for (const WallRunTag &t : WallRunTags) {
            if (wp.lotag != t.lotag) continue;
            // The run ends at the next wall of the loop with the same tag; a lone tag marks its whole loop.
            WallOrBits(w, t.bits);
            int32_t n = 0;
            // A lone tag is stopped by its own wall when the walk comes round. The count n ends a
            // walk that never gets back to a tagged wall, which would otherwise spin for good.
            for (int32_t wall_num = wp.point2; wall[wall_num].lotag != t.lotag && n < numwalls;
                 wall_num = wall[wall_num].point2, n++)
                WallOrBits(wall_num, t.bits);
            // This has to wait until the walk is done: the walk of a lone tag ends by finding this
            // very tag, and without it would run on until n reaches the wall count.
            if (t.cleartag) wp.lotag = 0;
            break;
        }
        if (wp.lotag == 505) wp.extra |= WALLFX_DONT_MOVE;
        // Groups are taken in wall order, the same order in which CheckLevelValues counts them, so
        // the group it refuses is the one that would not fit here.
        if (wp.lotag == 300 || wp.lotag == 301) SineWallSetup(w);

        SetupWallForBreak((int16_t)w);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sectors at level load

void SectorLiquidSet(int16_t sectnum)
{
    // Classifies the sector by its floor picture alone. SectorSetup calls it only for sectors that
    // have SECTFX_SINK. The liquid bits are set only when GetSectUser delivers a record.
    sectorrec &sec = sector[sectnum];
    const int16_t pic = sec.floorpicnum;
    const bool water = (pic >= 300 && pic <= 307) || (pic >= 320 && pic <= 343) || (pic >= 780 && pic <= 794) ||
                       (pic >= 890 && pic <= 897);
    if (water) {
        if (GetSectUser(sectnum)) sec.extra |= SECTFX_LIQUID_WATER;
    } else if (pic >= 175 && pic <= 182) {
        if (SectUserRec *su = GetSectUser(sectnum)) {
            sec.extra |= SECTFX_LIQUID_LAVA;
            // A damage value already present is kept; 40 is just the default for lava that has
            // none.
            if (su->Damage == 0) su->Damage = 40;
        }
    }
}

// One sine-floor chain as the set-up reads it: its sectors in order, the range step, speed shift and peak, and
// whether it ran past the table (more sectors than a group holds).
struct SineFloorChain {
    int16_t sect[MAX_SINE_WAVE_SECTORS];
    int32_t count;
    // Set only when a further sector of the chain exists beyond a full table; a chain that fills
    // the table exactly is accepted.
    bool toolong;
};

static int16_t SineFloorNext(int16_t cur, int16_t tag)
{
    const sectorrec &sec = sector[cur];
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        const int16_t next = wall[w].nextsector;
        if (next >= 0 && sector[next].lotag == tag) return next;
    }
    return -1;
}

// The tags count up along the chain: from a start tagged 400 it looks for a neighbour tagged 401,
// then from that sector for one tagged 402, and so on. A missing number ends the chain. Since the
// wanted tag changes with each step, the walk cannot turn back into a sector it has already taken.
// The level check and the set-up both use it and so agree on the chain.
static SineFloorChain SineFloorWalk(int16_t sectnum)
{
    SineFloorChain c{};
    const int16_t tag = sector[sectnum].lotag;
    c.sect[0] = sectnum;
    c.count = 1;
    for (int16_t cur = sectnum, j = 1;; j++) {
        const int16_t next = SineFloorNext(cur, (int16_t)(tag + j));
        if (next < 0) break;
        if (c.count >= MAX_SINE_WAVE_SECTORS) {
            c.toolong = true;
            break;
        }
        c.sect[c.count++] = next;
        cur = next;
    }
    return c;
}

// The next free row of SineWaveFloor; SectorSetup sets it back to 0 before it reads the sector
// tags.
static int16_t SineFloorGroups;

static void SineFloorSetup(int16_t sectnum)
{
    if (SineFloorGroups >= MAX_SINE_WAVE) return;  // refused by the level check; never written past the table
    const SineFloorChain c = SineFloorWalk(sectnum);
    SINE_WAVE_FLOOR *g = SineWaveFloor[SineFloorGroups];
    const sectorrec &sec = sector[sectnum];
    // The flags are stored in entry 0 only and hold for the whole group. The other entries keep
    // their fill value there, so read the flags from the first entry, as DoSineWaveFloor does.
    switch (sec.lotag) {
    case 400: g[0].flags = (sec.floorstat & 2) ? SINE_FLOOR | SINE_SLOPED : SINE_FLOOR; break;
    case 420: g[0].flags = SINE_CEILING; break;
    default: g[0].flags = SINE_FLOOR | SINE_CEILING; break;
    }
    // The start sector's hitag is the range in steps of 256 z units: hitag 32 gives 8192. The
    // heights are then centred a quarter of that, 2048, above the map height, as z grows
    // downwards.
    int32_t range = (int32_t)sec.hitag * 256;
    g[0].sector = sectnum;
    g[0].range = range;
    g[0].floor_origz = sec.floorz - (range >> 2);
    g[0].ceiling_origz = sec.ceilingz - (range >> 2);

    int32_t range_diff = 0, peak = 0;
    int16_t speed_shift = 3;
    for (int32_t j = 1; j < c.count; j++) {
        const sectorrec &s = sector[c.sect[j]];
        // The hitags of the next three sectors steer the whole group: the second sector gives the
        // range step, the third the speed shift, the fourth the peak. Zero leaves the default. The
        // range step is in plain z units, not in steps of 256 like the range itself.
        if (j == 1 && s.hitag) range_diff = s.hitag;
        if (j == 2 && s.hitag) speed_shift = s.hitag;
        if (j == 3 && s.hitag) peak = s.hitag;
        g[j].sector = c.sect[j];
        // The centre uses the range as it stood before this sector's reduction, and the lowered
        // range is stored afterwards. From 8192 with a step of 512, the second sector is centred
        // 2048 above its map height with range 7680, the third 1920 above with range 7168.
        g[j].floor_origz = s.floorz - (range >> 2);
        g[j].ceiling_origz = s.ceilingz - (range >> 2);
        range -= range_diff;
        g[j].range = range;
    }

    // Needs the finished loop above, since the peak comes from the fourth sector. The phases are
    // spread as for the sine walls: eight sectors without a peak lie 256 apart.
    const int32_t divisor = peak ? peak : c.count;
    for (int32_t n = 0; n < c.count; n++) {
        g[n].sintable_ndx = (int16_t)(n * (2048 / divisor));
        g[n].speed_shift = speed_shift;
    }

    // A long chain tapers towards its start: the last sector's hitag lowers the first nine entries' ranges,
    // doubling at every step back.
    const int16_t lasthitag = sector[c.sect[c.count - 1]].hitag;
    // With 12 sectors and a last hitag of 100, entries 11 to 9 are passed over, entry 8 loses 100,
    // entry 7 loses 200, and so on until entry 0 loses 25600. The doubling quickly exceeds the
    // range, so it is held at 1024 or more. Both centres are worked out again because they contain
    // a quarter of the range.
    if (c.count >= 9 && lasthitag) {
        int32_t taper = lasthitag;
        for (int32_t k = c.count - 1; k >= 0; k--) {
            if (k > 8) continue;
            g[k].range -= taper;
            taper *= 2;
            if (g[k].range < 1024) g[k].range = 1024;
            const sectorrec &s = sector[g[k].sector];
            g[k].floor_origz = s.floorz - (g[k].range >> 2);
            g[k].ceiling_origz = s.ceilingz - (g[k].range >> 2);
        }
    }
    SineFloorGroups++;
}

// A free object is known by its pivot x alone, so SectorObjectReset has to leave SO_FREE there.
// Loops over SectorObject ask this before they use an entry.
static bool SectorObjectUsed(const SECTOR_OBJECT &so) { return so.xmid != SO_FREE; }

// The tables and the sector objects start empty (every entry free), as a level load leaves them for a map without
// such tags: a tick run before the first level load moves nothing.
[[maybe_unused]] static const bool TablesStartEmpty = [] {
    std::memset(SineWaveFloor, 0xFF, sizeof(SineWaveFloor));
    std::memset(SineWall, 0xFF, sizeof(SineWall));
    std::memset(SpringBoard, 0xFF, sizeof(SpringBoard));
    for (SECTOR_OBJECT &so : SectorObject) SectorObjectReset(so);
    return true;
}();

void SectorSetup(void)
{
    WallSetup();

    // The tables and objects must be emptied before the sector loop, because SetupSectorObject and
    // SineFloorSetup fill them from within it. SineWall is not cleared here: WallSetup has already
    // emptied and filled it, and a second clearing would lose its runs.
    for (SECTOR_OBJECT &so : SectorObject) SectorObjectReset(so);
    std::memset(SineWaveFloor, 0xFF, sizeof(SineWaveFloor));
    std::memset(SpringBoard, 0xFF, sizeof(SpringBoard));
    LevelSecrets = 0;
    SineFloorGroups = 0;

    for (int16_t i = 0; i < numsectors; i++) {
        sectorrec &sec = sector[i];
        const int16_t tag = sec.lotag;
        if (sec.extra & SECTFX_SINK) SectorLiquidSet(i);
        // Bit 1 of the stat marks a parallaxed sky. Such a floor or ceiling opens the sector for
        // GetZadjustment, except with picture 341.
        if ((sec.floorstat & 1) && sec.floorpicnum != 341) sec.extra |= SECTFX_Z_ADJUST;
        if ((sec.ceilingstat & 1) && sec.ceilingpicnum != 341) sec.extra |= SECTFX_Z_ADJUST;

        // 600 would name a twenty-first object: the level check refuses it, and it never reaches the table.
        if (tag >= 501 && tag < 600) SetupSectorObject(i, tag);

        switch (tag) {
        case 400:
        case 420:
        case 440: SineFloorSetup(i); break;
        case 115: SetSectorWallBits(i, WALLFX_DONT_STICK, true, true); break;
        // Counts the secrets the level offers; OperateTripTrigger handles the same tag when a
        // player finds one.
        case 217: LevelSecrets++; break;
        default: break;
        }
    }
}

// The lava hooks of the level load and the frame: the animated lava tiles need no set-up.
void initlava(void) {}
void movelava(void) {}

// ---------------------------------------------------------------------------------------------------------------
// The level check: map values used as indices

namespace {
// Gathers the outcome of the level check. The text goes into the caller's buffer, cut to its size,
// and ok turns false with the first fault and never back, so the message names the earliest fault
// even when several checks hit the same sector. The scanning loops test ok to stop.
struct LevelCheck {
    const char *map;
    char *msg;
    size_t size;
    bool ok = true;

    // Records the first fault only; the rest of the map is not read.
    void sectorfault(int16_t s, const char *what)
    {
        if (!ok) return;
        int32_t x, y, z;
        SectorMidPoint(s, &x, &y, &z);
        std::snprintf(msg, size, "Map %s: sector %d (x %d, y %d): %s", map, s, x, y, what);
        ok = false;
    }
    void wallfault(int32_t w, const char *what)
    {
        if (!ok) return;
        std::snprintf(msg, size, "Map %s: wall %d (x %d, y %d): %s", map, w, wall[w].x, wall[w].y, what);
        ok = false;
    }
    void spritefault(int32_t s, const char *what)
    {
        if (!ok) return;
        std::snprintf(msg, size, "Map %s: sprite %d (x %d, y %d): %s", map, s, sprite[s].x, sprite[s].y, what);
        ok = false;
    }
};
// The range a 32-bit shift can take. SineStep has the same limits at run time.
bool ShiftValid(int32_t s) { return s >= 0 && s <= 31; }
}  // namespace

// Returns true when the map may be set up, otherwise false with the reason in msg. Its own loops
// read sectors, walls and sprites without changing them, using the same chain and run walks as the
// set-up so that both see the same groups. The other modules' checks follow, each called only if
// what came before passed.
bool CheckLevelValues(const char *mapname, char *msg, size_t msgsize)
{
    LevelCheck c{mapname ? mapname : "", msg, msgsize};
    char what[160];
    if (msgsize) msg[0] = 0;

    int32_t sinefloors = 0;
    for (int16_t i = 0; i < numsectors && c.ok; i++) {
        const sectorrec &sec = sector[i];
        if (sec.lotag == 600) c.sectorfault(i, "lotag 600 names no sector object");
        if (sec.lotag == 116 && (sec.hitag < 0 || sec.hitag > MAX_LEVEL_EXIT)) {
            std::snprintf(what, sizeof(what), "level exit hitag %d names no level (0..%d)", sec.hitag, MAX_LEVEL_EXIT);
            c.sectorfault(i, what);
        }
        if (sec.lotag == 400 || sec.lotag == 420 || sec.lotag == 440) {
            // Counted before the comparison, so a map may hold exactly MAX_SINE_WAVE groups and
            // the next start is the fault.
            if (++sinefloors > MAX_SINE_WAVE) {
                std::snprintf(what, sizeof(what), "lotag %d starts sine floor group %d (the level holds %d)", sec.lotag,
                              sinefloors, MAX_SINE_WAVE);
                c.sectorfault(i, what);
                break;
            }
            const SineFloorChain ch = SineFloorWalk(i);
            if (ch.toolong) {
                std::snprintf(what, sizeof(what), "lotag %d starts a sine floor chain longer than %d sectors",
                              sec.lotag, MAX_SINE_WAVE_SECTORS);
                c.sectorfault(i, what);
            } else if (ch.count > 2 && sector[ch.sect[2]].hitag && !ShiftValid(sector[ch.sect[2]].hitag)) {
                std::snprintf(what, sizeof(what), "hitag %d is no sine speed shift (0..31)", sector[ch.sect[2]].hitag);
                c.sectorfault(ch.sect[2], what);
            }
        }
    }

    int32_t sinewalls = 0;
    for (int32_t w = 0; w < numwalls && c.ok; w++) {
        if (wall[w].lotag != 300 && wall[w].lotag != 301) continue;
        if (++sinewalls > MAX_SINE_WALL) {
            std::snprintf(what, sizeof(what), "lotag %d starts sine wall group %d (the level holds %d)", wall[w].lotag,
                          sinewalls, MAX_SINE_WALL);
            c.wallfault(w, what);
            break;
        }
        int16_t walls[MAX_SINE_WALL_POINTS];
        const int32_t n = SineWallRun(w, (int16_t)(wall[w].lotag + 2), walls);
        // The second wall of the run carries the speed shift, as in SineWallRead.
        if (n > 1 && wall[walls[1]].hitag && !ShiftValid(wall[walls[1]].hitag)) {
            std::snprintf(what, sizeof(what), "hitag %d is no sine speed shift (0..31)", wall[walls[1]].hitag);
            c.wallfault(walls[1], what);
        }
    }

    for (int32_t s = 0; s < MAXSPRITES && c.ok; s++) {
        const spriterec &sp = sprite[s];
        // An unused sprite slot has the status MAXSTATUS; what its other fields hold does not
        // matter.
        if (sp.statnum >= MAXSTATUS || sp.picnum != MARKER_PIC) continue;
        if (sp.hitag == MARKER_SOUND_SPOT) {
            // Before the marker set-up the two sounds still lie in ang and xvel; later the first
            // is read from the offset bytes. Only the upper end is checked, since DoSoundSpotMatch
            // plays nothing for values of 0 or less.
            for (int32_t snd : {(int32_t)sp.ang, (int32_t)sp.xvel})
                if (snd >= DIGI_MAX) {
                    std::snprintf(what, sizeof(what), "sound spot names sound %d (the sound table holds 0..%d)", snd,
                                  DIGI_MAX - 1);
                    c.spritefault(s, what);
                }
        } else if (sp.hitag == MARKER_SECT_CHANGOR && (sp.ang < 0 || sp.ang >= MAXTILES)) {
            std::snprintf(what, sizeof(what), "changor picture %d is no tile (0..%d)", sp.ang, MAXTILES - 1);
            c.spritefault(s, what);
        }
    }
    // From here on a check runs only while ok is true, so that a later module cannot overwrite the
    // message of an earlier one.
    if (c.ok && !CheckBreakLightQuakeValues(c.map, msg, msgsize)) c.ok = false;
    if (c.ok) c.ok = CheckOperableLevelValues(c.map, msg, msgsize);
    if (c.ok) c.ok = MirrorLevelCheck(c.map, msg, msgsize);
    if (c.ok) c.ok = CheckTurnerSpikeLevelValues(c.map, msg, msgsize);
    if (c.ok) c.ok = TrackLevelCheck(c.map, msg, msgsize);
    if (c.ok) c.ok = AmbientLevelCheck(c.map, msg, msgsize);
    if (c.ok) c.ok = WallMoveLevelCheck(c.map, msg, msgsize);
    if (c.ok) c.ok = SectorObjectLevelCheck(c.map, msg, msgsize);
    if (c.ok) c.ok = MorphLevelCheck(c.map, msg, msgsize);
    return c.ok;
}

// ---------------------------------------------------------------------------------------------------------------
// The animation table

int16_t AnimGetGoal(int32_t *animptr)
{
    // Finds the entry by the address it animates, or -1. Use the index at once: a removal can put
    // another animation there.
    for (int16_t i = 0; i < AnimCnt; i++)
        if (Anim[i].ptr == animptr) return i;
    return -1;
}

// Stops the animation where it is: the value keeps its present state, the goal is not applied and
// the callback is not called.
void AnimDelete(int32_t *animptr)
{
    const int16_t i = AnimGetGoal(animptr);
    if (i < 0) return;
    AnimCnt--;
    Anim[i] = Anim[AnimCnt];
}

// There is at most one entry per address: a second call redirects the running animation instead of
// adding a rival. It also resets the velocity change and the callback, so AnimSetVelAdj and
// AnimSetCallback have to come after it, with the index it returns.
int16_t AnimSet(int32_t *animptr, int32_t thegoal, int32_t thevel)
{
    int16_t j = AnimGetGoal(animptr);
    if (j < 0) {
        if (AnimCnt >= MAXANIM) return -1;  // a full table takes no more; every caller accepts -1
        j = AnimCnt++;
    }
    AnimRec &a = Anim[j];
    a.ptr = animptr;
    a.goal = thegoal;
    // The speed carries 8 fraction bits: a thevel of 256 is stored as 65536 and moves the value
    // 256 units per tic in DoAnim. The velocity change is added in these finer units, so a vel_adj
    // of 64 gains one whole unit of speed every 4 tics.
    a.vel = thevel << 8;
    a.vel_adj = 0;
    a.callback = nullptr;
    a.callbackdata = nullptr;
    return j;
}

// Takes the result of AnimSet unchecked: -1 from a full table is passed on and nothing is written.
// The index comes back so that calls can follow one another.
int16_t AnimSetCallback(int16_t anim_ndx, ANIM_CALLBACK call, void *data)
{
    if (anim_ndx < 0 || anim_ndx >= AnimCnt) return anim_ndx < 0 ? -1 : anim_ndx;
    Anim[anim_ndx].callback = call;
    Anim[anim_ndx].callbackdata = data;
    return anim_ndx;
}

int16_t AnimSetVelAdj(int16_t anim_ndx, int16_t vel_adj)
{
    if (anim_ndx < 0 || anim_ndx >= AnimCnt) return anim_ndx < 0 ? -1 : anim_ndx;
    Anim[anim_ndx].vel_adj = vel_adj;
    return anim_ndx;
}

// Forgets the entries without touching the animated values and without calling callbacks.
void AnimClear(void) { AnimCnt = 0; }

void DoAnim(int32_t numtics)
{
    // Runs from the last entry down. Removing entry i moves the last one into its place, and going
    // downwards that one has already been moved in this call, so it is neither skipped nor moved
    // twice.
    for (int16_t i = (int16_t)(AnimCnt - 1); i >= 0; i--) {
        AnimRec &a = Anim[i];
        int32_t cur = *a.ptr;
        if (cur < a.goal) {
            // The step uses the speed from before the change, so the first move runs at the speed
            // given to AnimSet. The result is clamped to the goal, so the equality test below
            // finds the end even when a step would overshoot. A value that starts at its goal
            // finishes at once, callback included.
            cur += (a.vel >> 8) * numtics;
            a.vel += a.vel_adj * numtics;
            if (cur > a.goal) cur = a.goal;
        } else if (cur > a.goal) {
            cur -= (a.vel >> 8) * numtics;
            a.vel += a.vel_adj * numtics;
            if (cur < a.goal) cur = a.goal;
        }
        *a.ptr = cur;
        if (cur != a.goal) continue;

        const ANIM_CALLBACK called = a.callback;
        if (called) called(&Anim[i], a.callbackdata);
        // A callback that re-armed its entry (AnimSet clears the callback, or it set another) keeps it.
        if (i < AnimCnt && Anim[i].callback == called) {
            AnimCnt--;
            Anim[i] = Anim[AnimCnt];
        }
    }
    // Called once, after the whole table has been advanced, so it works with this tick's values.
    SinkDepthFollow();
}

// ---------------------------------------------------------------------------------------------------------------
// Per-tick sector effects

void DoPanning(void)
{
    for (int16_t i = headspritestat[STAT_FLOOR_PAN]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        if (!SectorValid(sp.sectnum)) continue;
        // Adding 512, a quarter circle, to the angle turns the sine table into a cosine. The table
        // reaches about 16384, so the shift by 20 leaves 1/64 of xvel: angle 0 with xvel 352 moves
        // the picture by 5 in x and 0 in y per call.
        const int32_t nx = (sintable[(sp.ang + 512) & 2047] * sp.xvel) >> 20;
        const int32_t ny = (sintable[sp.ang & 2047] * sp.xvel) >> 20;
        sectorrec &sec = sector[sp.sectnum];
        // Panning is a byte and wraps on purpose: 250 plus 10 becomes 4, which continues the
        // scroll round the texture.
        sec.floorxpanning = (uint8_t)(sec.floorxpanning + nx);
        sec.floorypanning = (uint8_t)(sec.floorypanning + ny);
    }
    for (int16_t i = headspritestat[STAT_CEILING_PAN]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        if (!SectorValid(sp.sectnum)) continue;
        const int32_t nx = (sintable[(sp.ang + 512) & 2047] * sp.xvel) >> 20;
        const int32_t ny = (sintable[sp.ang & 2047] * sp.xvel) >> 20;
        sectorrec &sec = sector[sp.sectnum];
        sec.ceilingxpanning = (uint8_t)(sec.ceilingxpanning + nx);
        sec.ceilingypanning = (uint8_t)(sec.ceilingypanning + ny);
    }
    for (int16_t i = headspritestat[STAT_WALL_PAN]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        // For wall pans the marker's owner field holds the wall number, not a sprite.
        if (!WallValid(sp.owner)) continue;  // the marker names no wall: nothing pans
        const int32_t nx = (sintable[(sp.ang + 512) & 2047] * sp.xvel) >> 20;
        const int32_t ny = (sintable[sp.ang & 2047] * sp.xvel) >> 20;
        wallrec &w = wall[sp.owner];
        w.xpanning = (uint8_t)(w.xpanning + nx);
        w.ypanning = (uint8_t)(w.ypanning + ny);
    }
}

// The phase step of a speed shift; a shift outside 0..31 (which the level check refuses) does not move.
static int32_t SineStep(int16_t speed_shift)
{
    // The 3 stands for the tics of one call. Shift 3 gives a step of 24, about 85 calls for a full
    // circle of 2048. From shift 11 on the masked step is 0 and the wave stands still.
    if (speed_shift < 0 || speed_shift > 31) return 0;
    return (int32_t)((3u << (uint32_t)speed_shift) & 2047u);
}

void DoSineWaveFloor(void)
{
    for (auto &group : SineWaveFloor) {
        // The flags of the first entry speak for the whole group; SineFloorSetup writes them
        // nowhere else.
        const uint8_t flags = group[0].flags;
        for (SINE_WAVE_FLOOR &swf : group) {
            if (swf.sector < 0) break;
            swf.sintable_ndx = (int16_t)((swf.sintable_ndx + SineStep(swf.speed_shift)) & 2047);
            if (!SectorValid(swf.sector)) continue;
            // The product is taken in 64 bits, as a range can reach millions of z units. The sine
            // table peaks near 16384, so the shift by 14 makes the swing almost the full range
            // either way: range 8192 runs from about -8192 to 8192 around the stored centre.
            const int32_t swing = (int32_t)(((int64_t)sintable[swf.sintable_ndx] * swf.range) >> 14);
            if (flags & SINE_FLOOR) sector[swf.sector].floorz = swf.floor_origz + swing;
            if (flags & SINE_CEILING) sector[swf.sector].ceilingz = swf.ceiling_origz + swing;
        }
    }
    // Sloped floors pivot on their first wall so that they meet the neighbour beyond the third wall.
    for (auto &group : SineWaveFloor) {
        // A separate pass after the heights are all written, because the slope reads the
        // neighbour's floorz; done in the first pass, it could meet a height from the previous
        // tick.
        if (!(group[0].flags & SINE_SLOPED) || group[0].sector < 0) continue;
        for (SINE_WAVE_FLOOR &swf : group) {
            if (swf.sector < 0) break;
            if (!SectorValid(swf.sector)) continue;
            const sectorrec &sec = sector[swf.sector];
            // Only four-walled sectors qualify, since there the wall at wallptr + 2 lies opposite
            // the first wall, the hinge of a slope.
            if (!(sec.floorstat & 2) || sec.wallnum != 4) continue;
            const wallrec &w = wall[sec.wallptr + 2];
            if (w.nextsector < 0) continue;
            alignflorslope(swf.sector, w.x, w.y, sector[w.nextsector].floorz);
        }
    }
}

void DoSineWaveWall(void)
{
    for (auto &group : SineWall) {
        for (SINE_WALL &sw : group) {
            if (sw.wall < 0) break;
            sw.sintable_ndx = (int16_t)((sw.sintable_ndx + SineStep(sw.speed_shift)) & 2047);
            if (!WallValid(sw.wall)) continue;
            const int32_t v = sw.orig_xy + (int32_t)(((int64_t)sintable[sw.sintable_ndx] * sw.range) >> 14);
            // dragpoint moves the point together with the other walls that share it, which keeps
            // the neighbouring sectors joined. The coordinate that does not swing is read from the
            // wall as it is now.
            if (sw.type == 0) dragpoint(sw.wall, wall[sw.wall].x, v);
            else dragpoint(sw.wall, v, wall[sw.wall].y);
        }
    }
}

void DoSpringBoardDown(void)
{
    for (SPRING_BOARD &sbp : SpringBoard) {
        if (sbp.Sector < 0) continue;
        // Counts 3 tics per call and acts once nothing is left: a TimeOut of 9 goes to 6, 3 and 0,
        // so the third call acts.
        sbp.TimeOut -= 3;
        if (sbp.TimeOut > 0) continue;
        if (SectorValid(sbp.Sector)) {
            sectorrec &sec = sector[sbp.Sector];
            // Asks for the next lower floor among the neighbours. Without one the floor stays
            // where it is, but the sector's tag is changed and the slot is freed all the same.
            const int16_t destsect = nextsectorneighborz(sbp.Sector, sec.floorz, 1, 1);
            if (destsect >= 0) AnimSet(&sec.floorz, sector[destsect].floorz, 256);
            sec.lotag = 240;
        }
        sbp.Sector = -1;
    }
}

void DoSpringBoard(PlayerRec *pp)
{
    if (!SectorValid(pp->Sector)) return;
    // Negative because z grows downwards: a hitag of 800 throws the player up with a jump speed of
    // -800. It is set before the jump begins.
    pp->JumpSpeed = -sector[pp->Sector].hitag;
    DoPlayerBeginForceJump(pp);
}

void DoSector(void)
{
    if (DebugActorFreeze) return;

    for (SECTOR_OBJECT &so : SectorObject) {
        if (!SectorObjectUsed(so)) continue;
        bool riding = false;
        int32_t min_dist = 999999;
        for (int32_t pnum = connecthead; pnum >= 0; pnum = connectpoint2[pnum]) {
            PlayerRec *pp = &Player[pnum];
            if (pp->SectObjRiding == &so) {
                // The riding mark is used up here: it must be set again before the next call for
                // the player to count as riding. The search can stop, since a ridden object no
                // longer needs a distance.
                pp->SectObjRiding = nullptr;
                riding = true;
                break;
            }
            int32_t dx = pp->PosX - so.xmid, dy = pp->PosY - so.ymid;
            dx = dx < 0 ? -dx : dx;
            dy = dy < 0 ? -dy : dy;
            // A distance estimate without a square root: the two differences added, less half the
            // smaller. 3000 and 4000 give 5500, where the true distance is 5000.
            const int32_t dist = dx + dy - ((dx < dy ? dx : dy) >> 1);
            if (dist < min_dist) min_dist = dist;
        }

        // An object with its own Animator is moved by that alone; the speed choice below does not
        // apply.
        if (so.Animator) {
            so.Animator(&so);
            continue;
        }
        // The two flag bits override the choice by distance: 0x1000 alone moves on each call, the
        // other settings only while MoveSkip2 is 0. Without them a ridden object gets the full
        // rate, one with a player nearer than 15000 the middle rate and the rest the lowest. The
        // tic counts 6 and 12 are two and four times the 3 of the full rate, to make up for the
        // calls left out.
        const uint32_t speed = so.flags & 0x3000u;
        if (speed == 0x1000u) {
            MoveSectorObjects(&so, 3);
        } else if (speed) {
            if (MoveSkip2 == 0) MoveSectorObjects(&so, 6);
        } else if (riding) {
            MoveSectorObjects(&so, 3);
        } else if (min_dist < 15000) {
            if (MoveSkip2 == 0) MoveSectorObjects(&so, 6);
        } else if (MoveSkip4 == 0) {
            MoveSectorObjects(&so, 12);
        }
    }

    DoPanning();
    DoLighting();
    DoSineWaveFloor();
    DoSineWaveWall();
    DoSpringBoardDown();
}

// ---------------------------------------------------------------------------------------------------------------
// Matches: sound spots

#define SPOT_SPEECH     0x10
#define SPOT_ONCE       0x40
#define SPOT_FOLLOW     0x80
#define SPOT_RANDOM     0x100
#define SPOT_NO_PAN     0x200
#define SPOT_NO_DOPPLER 0x400
#define SPOT_DISABLED   0x800

// The first sound of a sound spot: the marker set-up keeps it in the two offset bytes.
static int32_t SoundSpotFirst(const spriterec &sp)
{
    // The bytes pass through uint8_t first so that a value above 127 does not spread its sign into
    // the other half. An xoffset of 44 and a yoffset of 1 give 1 * 256 + 44 = 300.
    return (int16_t)((uint16_t)(uint8_t)sp.xoffset | (uint16_t)((uint8_t)sp.yoffset << 8));
}

void DoSoundSpotMatch(int16_t match, int16_t which)
{
    for (int16_t i = headspritestat[STAT_SOUND_SPOT]; i >= 0; i = nextspritestat[i]) {
        spriterec &sp = sprite[i];
        if (sp.lotag != match || (sp.extra & SPOT_DISABLED)) continue;

        // The once-only marking and the random choice are game state: they happen whatever is played.
        uint32_t flags = (sp.extra & SPOT_FOLLOW) ? (SND3D_FOLLOW | SND3D_INITIAL | SND3D_NO_REMAP) : 0;
        // Marked before the choice of sound, so the spot is used up even if the chosen slot holds
        // nothing to play.
        if (sp.extra & SPOT_ONCE) sp.extra |= SPOT_DISABLED;
        if (sp.extra & SPOT_NO_PAN) flags |= SND3D_NO_PAN;
        if (sp.extra & SPOT_NO_DOPPLER) flags |= SND3D_NO_DOPPLER;

        const int32_t first = SoundSpotFirst(sp), second = sp.xvel;
        int32_t snd;
        if (sp.extra & SPOT_RANDOM) {
            // A random spot needs both sounds. It leaves before RandomRange, so an incomplete spot
            // draws no random number, and it takes no notice of which.
            if (!first || !second) continue;
            snd = RandomRange(2) == 0 ? first : second;
        } else {
            snd = which == 1 ? first : which == 2 ? second : 0;
        }
        if (snd <= 0 || snd >= DIGI_MAX) continue;

        if (sp.extra & SPOT_SPEECH) {
            // Speech is heard only by the player who set off the match, and only on that player's
            // own machine. GlobPlayerP is the one DoMatchEverything put there; a match without a
            // player stays silent.
            PlayerRec *pp = GlobPlayerP;
            if (pp && pp == &Player[myconnectindex])
                PlayerSound(snd, &pp->PosX, &pp->PosY, &pp->PosZ, SND3D_FOLLOW | SND3D_NO_PAN, pp);
        } else {
            PlaySound(snd, &sp.x, &sp.y, &sp.z, flags);
            // Gets only the sprite number, no handle of the sound, so keep it directly after
            // PlaySound. DoSoundSpotStopSound later uses the same sprite number to end it.
            Set3DSoundOwner(i);
        }
    }
}

void DoSoundSpotStopSound(int16_t match)
{
    // Only spots with SPOT_FOLLOW can be stopped this way; sounds of other spots are left to play.
    for (int16_t i = headspritestat[STAT_SOUND_SPOT]; i >= 0; i = nextspritestat[i])
        if (sprite[i].lotag == match && (sprite[i].extra & SPOT_FOLLOW)) DeleteNoSoundOwner(i);
}

void DoStopSoundSpotMatch(int16_t match)
{
    // Two matches are involved: the marker's lotag is the one being fired, its xvel the lotag of
    // the sound spots to silence. A marker with lotag 5 and xvel 9 ends the sounds of match 9 when
    // 5 is fired.
    for (int16_t i = headspritestat[STAT_STOP_SOUND_SPOT]; i >= 0; i = nextspritestat[i])
        if (sprite[i].lotag == match) DoSoundSpotStopSound(sprite[i].xvel);
}

// ---------------------------------------------------------------------------------------------------------------
// Matches: spawned actors, exploding sectors, sector-object kills

int DoSpawnActorTrigger(int16_t match)
{
    int spawncount = 0;
    for (int16_t i = headspritestat[STAT_SPAWN_TRIGGER], nexti; i >= 0; i = nexti) {
        // The next sprite is taken before ActorSpawn runs, as the spawn may take this one off the
        // list. The match is in the hitag here, not the lotag.
        nexti = nextspritestat[i];
        spriterec *sp = &sprite[i];
        if (sp->hitag != match || !ActorSpawn(sp)) continue;
        DoSpawnTeleporterEffectPlace(sp);
        PlaySound(484, &sp->x, &sp->y, &sp->z, 0);
        spawncount++;
    }
    return spawncount;
}

// Removes the shootable triggers of the match that do not survive its explosion.
static void KillCrackSprites(int16_t match)
{
    for (int16_t i = headspritestat[STAT_EXPLODE_ON_MATCH], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        // Bit 0x10 of zvel lets a trigger outlive its explosion, so it can be set off again.
        if (sprite[i].hitag == match && !(sprite[i].zvel & 0x10)) KillSprite(i);
    }
}

void KillMatchingCrackSprites(int16_t match) { KillCrackSprites(match); }

int SearchExplodeSectorMatch(int16_t match)
{
    for (int16_t i = headspritestat[STAT_EXPLODE_ON_MATCH]; i >= 0; i = nextspritestat[i]) {
        if (sprite[i].hitag != match) continue;
        // One hit deals with the whole match: the call removes this sprite and its fellows, which
        // is why the search must end here and not follow the list any further.
        KillCrackSprites(match);
        DoExplodeSector(match);
        return 1;
    }
    return 0;
}

int SectorExp(int16_t spritenum, int16_t sectnum, int16_t orig_ang, int32_t zh)
{
    spriterec *sp = &sprite[spritenum];
    // Clears the wall and floor alignment bits, so the marker faces the viewer while it carries
    // the explosions.
    sp->cstat &= ~0x30;
    int32_t x, y, z;
    SectorMidPoint(sectnum, &x, &y, &z);
    // The angle varies by -128 to 127 around orig_ang, the position by -512 to 511 around the
    // sector's middle. The krand1 calls are drawn in a fixed order; adding or swapping one changes
    // the random values that follow.
    sp->ang = (int16_t)(orig_ang - 128 + (krand1() & 255));
    sp->x = x - 512 + (krand1() & 1023);
    sp->y = y - 512 + (krand1() & 1023);
    sp->z = zh;
    changespritesect(spritenum, sectnum);
    // Needs the new x and y, because on a slope the ceiling and floor heights depend on the spot.
    if (UserRec *u = User[spritenum]) getzsofslope(sectnum, sp->x, sp->y, &u->HiZ, &u->LoZ);

    const int16_t explosion = (int16_t)SpawnSectorExp(spritenum);
    if (explosion < 0 || explosion >= MAXSPRITES) return 0;
    spriterec *ep = &sprite[explosion];
    // The random part is 0..31 less 16, so the size changes by -16 to 15.
    ep->xrepeat = (uint8_t)(ep->xrepeat + ((krand1() & 8191) >> 8) - 16);
    ep->yrepeat = (uint8_t)(ep->yrepeat + ((krand1() & 8191) >> 8) - 16);
    if (UserRec *eu = User[explosion]) {
        // Splits a drift of about 92 units along the explosion's angle into its x and y parts.
        eu->xchange = (92 * sintable[(ep->ang + 512) & 2047]) >> 14;
        eu->ychange = (92 * sintable[ep->ang & 2047]) >> 14;
    }
    return 0;
}

void DoExplodeSector(int16_t match)
{
    for (int16_t cf = headspritestat[STAT_EXPLODING_CEIL_FLOOR], nextcf; cf >= 0; cf = nextcf) {
        nextcf = nextspritestat[cf];
        spriterec *esp = &sprite[cf];
        if (esp->lotag != match || !SectorValid(esp->sectnum)) continue;
        // The marker gets its record first, since SectorExp stores the floor and ceiling heights
        // in it.
        if (!User[cf]) SpawnUser(cf, 0, nullptr);
        sectorrec &sec = sector[esp->sectnum];
        // Raises the ceiling by ang steps of 256: an ang of 64 lifts it 16384 units. Bit 2 of the
        // stats below switches a slope on, and a zero xvel or yvel leaves that surface as it was.
        sec.ceilingz -= (int32_t)esp->ang * 256;
        if (esp->xvel) {
            sec.floorstat |= 2;
            sec.floorheinum = esp->xvel;
        }
        if (esp->yvel) {
            sec.ceilingstat |= 2;
            sec.ceilingheinum = esp->yvel;
        }
        // Stacks explosions from the new ceiling down to the floor, one per 15360 units: a height
        // of 40000 gets three. The one marker carries them all, so it may be removed only after
        // the loop.
        for (int32_t zh = sec.ceilingz; zh < sec.floorz; zh += 15360)
            SectorExp(cf, esp->sectnum, 0, zh - 8192 + (krand1() & 63) * 256);
        KillSprite(cf);
    }
}

// An object without SOBJ_KILLABLE returns 0 and is left untouched. Otherwise its triggers go
// first, so they cannot fire for an object that is gone, then it collapses about its own pivot,
// the spawn spots are armed, and its sprites are removed last.
int TestKillSectorObject(SECTOR_OBJECT *sop)
{
    if (!(sop->flags & SOBJ_KILLABLE)) return 0;
    KillCrackSprites(sop->match_event);
    CollapseSectorObject(sop, sop->xmid, sop->ymid);
    DoSpawnSpotsForKill(sop->match_event);
    KillSectorObjectSprites(sop);
    return 1;
}

// The first used object with the match decides the result, even if it cannot be killed.
int DoSectorObjectKillMatch(int16_t match)
{
    for (SECTOR_OBJECT &so : SectorObject)
        if (SectorObjectUsed(so) && so.match_event == match) return TestKillSectorObject(&so);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Matches: spawn spots, traps, changors, delete markers

int DoSpawnSpot(int16_t spritenum)
{
    UserRec *u = User[spritenum];
    if (!u) return 0;
    // The wait must fall below 0, not just reach it: 15 tics take six calls, through 12, 9, 6, 3
    // and 0 to -3.
    u->WaitTics -= 3;
    if (u->WaitTics >= 0) return 0;
    // Returns the spot to its own list, where ArmSpawnSpots can find it again for the next match.
    change_sprite_stat(spritenum, STAT_SPAWN_SPOT);
    SpawnShrap(spritenum, -1);
    // KindFlag 1: armed by a kill match, the spot is used up.
    if (u->KindFlag == 1) KillSprite(spritenum);
    return 0;
}

// Arms the spawn spots of the match: they throw their debris after the wait.
static void ArmSpawnSpots(int16_t match, bool forkill)
{
    for (int16_t i = headspritestat[STAT_SPAWN_SPOT], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        spriterec &sp = sprite[i];
        if (sp.hitag != MARKER_SPAWN_SPOT || sp.lotag != match) continue;
        UserRec *u = User[i] ? User[i] : SpawnUser(i, 0, nullptr);
        if (!u) continue;
        // Leaving the spawn-spot list also means that another match during the wait cannot arm the
        // spot again and restart its countdown.
        change_sprite_stat(i, STAT_NO_STATE);
        u->ActorActionFunc = DoSpawnSpot;
        if (forkill) {
            u->WaitTics = (int16_t)(sp.xvel * 15);
            setspritez(i, sp.x, sp.y, sp.z);
            u->KindFlag = 1;
        } else {
            // For damage the wait is the high byte of zvel, for a kill xvel, both in steps of 15
            // tics: a zvel of 0x0300 waits 45. The unsigned cast keeps a set top bit from turning
            // the wait negative.
            u->WaitTics = (int16_t)(((uint16_t)sp.zvel >> 8) * 15);
            u->KindFlag = 0;
        }
    }
}

int DoSpawnSpotsForKill(int16_t match)
{
    if (match < 0) return 0;
    ArmSpawnSpots(match, true);
    return 0;
}

int DoSpawnSpotsForDamage(int16_t match)
{
    if (match < 0) return 0;
    ArmSpawnSpots(match, false);
    return 0;
}

static bool TrapKind(int16_t hitag) { return hitag == TRAP_FIREBALL || hitag == TRAP_BOLT || hitag == TRAP_SPEAR; }

int DoTrapReset(int16_t match)
{
    for (int16_t i = headspritestat[STAT_TRAP]; i >= 0; i = nextspritestat[i]) {
        if (sprite[i].lotag != match || !TrapKind(sprite[i].hitag)) continue;
        // With the wait at 0 the next DoTrapMatch fires at once instead of sitting out the rest of
        // the pause.
        if (UserRec *u = User[i] ? User[i] : SpawnUser(i, 0, nullptr)) u->WaitTics = 0;
    }
    return 0;
}

int DoTrapMatch(int16_t match)
{
    for (int16_t i = headspritestat[STAT_TRAP], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        const int16_t kind = sprite[i].hitag;
        if (sprite[i].lotag != match || !TrapKind(kind)) continue;
        UserRec *u = User[i] ? User[i] : SpawnUser(i, 0, nullptr);
        if (!u) continue;
        // Counts down 3 tics per call and fires when less than 1 is left. After a shot the wait is
        // 120, so a trap that is called steadily fires on each 40th call.
        u->WaitTics -= 3;
        if (u->WaitTics >= 1) continue;
        u->WaitTics = 120;
        if (kind == TRAP_FIREBALL) InitFireballTrap(i);
        else if (kind == TRAP_BOLT) InitBoltTrap(i);
        else InitSpearTrap(i);
    }
    return 0;
}

void OperateContinuousTrigger(PlayerRec *pp)
{
    // Predicted player movement must not fire traps, as they change the game state. In a sector
    // tagged 43 each call advances the countdown, while OperateTripTrigger with the same tag
    // resets it.
    if (Prediction || !SectorValid(pp->Sector)) return;
    if (sector[pp->Sector].lotag == 43) DoTrapMatch(sector[pp->Sector].hitag);
}

#define CHANGOR_CEILING 0x40
#define CHANGOR_KEEP    0x80

void DoChangorMatch(int16_t match)
{
    for (int16_t i = headspritestat[STAT_CHANGOR], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        const spriterec &sp = sprite[i];
        if (sp.lotag != match || !SectorValid(sp.sectnum)) continue;
        sectorrec &sec = sector[sp.sectnum];
        const bool ceiling = (sp.extra & CHANGOR_CEILING) != 0;
        // The references pick the ceiling or floor fields once, so that the changes below are
        // written only one time for both surfaces.
        int16_t &pic = ceiling ? sec.ceilingpicnum : sec.floorpicnum;
        int32_t &z = ceiling ? sec.ceilingz : sec.floorz;
        int16_t &heinum = ceiling ? sec.ceilingheinum : sec.floorheinum;
        int16_t &stat = ceiling ? sec.ceilingstat : sec.floorstat;
        int8_t &shade = ceiling ? sec.ceilingshade : sec.floorshade;
        uint8_t &pal = ceiling ? sec.ceilingpal : sec.floorpal;

        if (sp.ang >= 0 && sp.ang < MAXTILES) pic = sp.ang;  // the level check refuses other pictures
        // Apart from the picture these changes are added to what is there, so a marker with
        // CHANGOR_KEEP shifts the height, slope, shade and palette again with each match.
        z += (int32_t)sp.xvel * 256;
        heinum = (int16_t)(heinum + sp.yvel);
        // The slope bit follows the sum: a slope brought back to 0 also loses its bit and the
        // surface is flat again.
        if (heinum == 0) stat &= ~2;
        else stat |= 2;
        // The zvel packs two changes: the high byte is the shade with its sign, the low byte the
        // palette. 0xFE03 makes the shade 2 lower and the palette 3 higher.
        shade = (int8_t)(shade + (int8_t)((uint16_t)sp.zvel >> 8));
        pal = (uint8_t)(pal + (uint8_t)(sp.zvel & 0xFF));
        sec.visibility = (uint8_t)(sec.visibility + (uint8_t)((uint16_t)sp.owner >> 8));

        if (!(sp.extra & CHANGOR_KEEP)) KillSprite(i);
    }
}

// The lists a delete marker searches for sprites standing on its spot, in this order.
static const int16_t DeleteSearchStats[] = {STAT_DEFAULT,  STAT_VATOR,       STAT_SPIKE,   STAT_TRAP, STAT_ITEM,
                                            STAT_LIGHTING, STAT_STATIC_FIRE, STAT_AMBIENT, STAT_FAF};

void DoDeleteSpriteMatch(int16_t match)
{
    for (int16_t d = headspritestat[STAT_DELETE_SPRITE], nextd; d >= 0; d = nextd) {
        nextd = nextspritestat[d];
        if (sprite[d].lotag != match) continue;
        const int32_t x = sprite[d].x, y = sprite[d].y;
        for (int16_t stat : DeleteSearchStats)
            for (int16_t i = headspritestat[stat], nexti; i >= 0; i = nexti) {
                nexti = nextspritestat[i];
                // Only x and y have to agree, exactly; the height does not count, so sprites
                // stacked above the marker go as well. The marker itself is passed over, as it is
                // still needed for the rest of the search.
                if (i == d || sprite[i].x != x || sprite[i].y != y) continue;
                if (stat == STAT_LIGHTING) {
                    // A light goes out: its sector takes the light's off shade.
                    sprite[i].pal = 0;
                    // The off shade is the low byte of yvel, read as a signed value. It is applied
                    // to the sector while the sprite still exists, since both lighting calls work
                    // from its number.
                    sprite[i].shade = (int8_t)(sprite[i].yvel & 0xFF);
                    SectorLightShade(i, sprite[i].shade);
                    DiffuseLighting(i);
                }
                SpriteQueueDelete(i);
                KillSprite(i);
            }
        KillSprite(d);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The match fan-out and the trip triggers

void DoMatchEverything(PlayerRec *pp, int16_t match, int16_t state)
{
    // Lends the player to DoSoundSpotMatch, which finds the speaker through GlobPlayerP, and puts
    // the former one back afterwards. pp may be null: several trip triggers fire their match
    // without a player.
    PlayerRec *bak = GlobPlayerP;
    GlobPlayerP = pp;
    // Running sounds are stopped before new ones start; the other way round, a match that does
    // both would cut off its own sound.
    for (int16_t i = headspritestat[STAT_STOP_SOUND_SPOT]; i >= 0; i = nextspritestat[i])
        if (sprite[i].lotag == match) DoSoundSpotStopSound(sprite[i].xvel);
    DoSoundSpotMatch(match, 1);
    GlobPlayerP = bak;

    DoLightingMatch(match, state);
    DoQuakeMatch(match);

    // A mover kind whose match is still running ignores the new firing.
    if (!TestVatorMatchActive(match)) DoVatorMatch(pp, match);
    if (!TestSpikeMatchActive(match)) DoSpikeMatch(pp, match);
    if (!TestRotatorMatchActive(match)) DoRotatorMatch(pp, match, false);
    if (!TestSlidorMatchActive(match)) DoSlidorMatch(pp, match, false);

    // Only the first object with this kill match is tested.
    for (SECTOR_OBJECT &so : SectorObject)
        if (SectorObjectUsed(so) && so.match_event == match) {
            TestKillSectorObject(&so);
            break;
        }

    DoSectorObjectSetScale(match);
    DoSOevent(match, state);
    DoSpawnActorTrigger(match);
    SearchExplodeSectorMatch(match);
    CopySectorMatch(match);
    DoWallMoveMatch(match);
    DoSpawnSpotsForKill(match);
    // Resetting just before the match makes the traps fire at once, whatever was left of their
    // pause.
    DoTrapReset(match);
    DoTrapMatch(match);
    SpawnItemsMatch(match);
    DoChangorMatch(match);
    // Comes last so that sprites due for deletion can still play their part in this match.
    DoDeleteSpriteMatch(match);
}

// Makes a trigger work once: with lotag 0 the sector falls into the default case from then on.
static void ClearTrigger(sectorrec &sec) { sec.lotag = sec.hitag = 0; }

void OperateTripTrigger(PlayerRec *pp)
{
    if (Prediction || !SectorValid(pp->Sector)) return;
    sectorrec &sec = sector[pp->Sector];
    // A copy, as ClearTrigger wipes the sector's own value.
    const int16_t hitag = sec.hitag;

    switch (sec.lotag) {
    case 3: {
        // Wakes the waiting enemies nearer than the hitag and sets them on this player.
        if (pp->PlayerSprite < 0 || pp->PlayerSprite >= MAXSPRITES) break;
        // Only enemies that still carry U_TRACK_WAIT_SEEN are touched. The bit is cleared on
        // waking, so another visit does not turn an awake enemy towards a new target.
        for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
            UserRec *u = User[i];
            if (!u || !(u->Flags & U_TRACK_WAIT_SEEN)) continue;
            if (Distance(pp->PosX, pp->PosY, sprite[i].x, sprite[i].y) >= hitag) continue;
            u->Flags &= ~U_TRACK_WAIT_SEEN;
            u->Target = &sprite[pp->PlayerSprite];
        }
        break;
    }
    case 43: DoTrapReset(hitag); break;
    case 44: DoMatchEverything(nullptr, hitag, -1); break;
    case 116:
        if (hitag < 0 || hitag > MAX_LEVEL_EXIT) break;  // refused at load; no effect here
        // A hitag of 0 means the following level: from level 4 it leads to 5, while a hitag of 7
        // leads to 7 from anywhere.
        Level = hitag ? hitag : (int16_t)(Level + 1);
        ExitLevel = 1;
        FinishedLevel = 1;
        break;
    case 206:
        // Fires only the movers of the match, with the same rule as DoMatchEverything that a kind
        // still running is left alone.
        if (!TestVatorMatchActive(hitag)) DoVatorMatch(pp, hitag);
        if (!TestSpikeMatchActive(hitag)) DoSpikeMatch(pp, hitag);
        if (!TestRotatorMatchActive(hitag)) DoRotatorMatch(pp, hitag, false);
        if (!TestSlidorMatchActive(hitag)) DoSlidorMatch(pp, hitag, false);
        break;
    case 208: DoSectorObjectSetScale(hitag); break;
    case 209:
        DoSectorObjectSetScale(hitag);
        ClearTrigger(sec);
        break;
    case 210: DoLightingMatch(hitag, -1); break;
    case 211: DoMatchEverything(pp, hitag, -1); break;
    case 212:
        DoMatchEverything(pp, hitag, -1);
        ClearTrigger(sec);
        break;
    case 215:
        // The match runs without a player, so speech spots stay silent. The sound on the next line
        // still uses the position of the player who stepped in.
        DoMatchEverything(nullptr, hitag, -1);
        PlaySound(201, &pp->PosX, &pp->PosY, &pp->PosZ, 0);
        ClearTrigger(sec);
        break;
    case 216:
        DoMatchEverything(nullptr, hitag, -1);
        ClearTrigger(sec);
        break;
    case 217:
        // The sound is played only on the machine of the player who found the area; the count and
        // the cleared tag below apply on all machines. Clearing the tag keeps the same secret from
        // being counted twice.
        if (pp == &Player[myconnectindex])
            PlayerSound(326, &pp->PosX, &pp->PosY, &pp->PosZ, SND3D_FOLLOW | SND3D_NO_DOPPLER | SND3D_NO_PAN, pp);
        PutStringInfo(pp, "You found a secret area!");
        Player[0].SecretsFound++;  // the level's count lives with the first player, whoever found it
        ClearTrigger(sec);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Blasts reaching shootable triggers

void WeaponExplodeSectorInRange(int16_t weapon)
{
    const spriterec *wp = &sprite[weapon];
    const UserRec *wu = User[weapon];
    const int32_t radius = wu ? wu->Radius >> 1 : 0;
    for (int16_t i = headspritestat[STAT_EXPLODE_ON_MATCH], nexti; i >= 0; i = nexti) {
        nexti = nextspritestat[i];
        const spriterec *sp = &sprite[i];
        // A trigger without a clipdist cannot be set off by a blast.
        if (!sp->clipdist) continue;
        // z is 16 times finer than x and y, so it is shifted by 4 before it enters the distance.
        const int32_t dist = FindDistance3D(sp->x - wp->x, sp->y - wp->y, (sp->z - wp->z) >> 4);
        // Half the weapon's radius plus the trigger's own size is the reach: a Radius of 2000 and
        // a clipdist of 8 give 1000 + 256 = 1256. A weapon without a record has a radius of 0 and
        // must be within the trigger's size.
        if (dist > radius + (int32_t)sp->clipdist * 32) continue;
        if (!FAFcansee(sp->x, sp->y, sp->z, sp->sectnum, wp->x, wp->y, wp->z, wp->sectnum)) continue;
        MissileHitMatch(weapon, 12, i);
        // A blast sets off one trigger at most, the first in list order that is near enough and in
        // sight.
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_sector_code[] = {
    SAVE_CODE(DoSpawnSpot),
};

// The animation table holds addresses; the savegame writes its live entries by their owners.
static const saveable_data saveable_sector_data[] = {
    SAVE_DATA_ENTRY(SineWaveFloor), SAVE_DATA_ENTRY(SineWall),    SAVE_DATA_ENTRY(SpringBoard),
    SAVE_DATA_ENTRY(LevelSecrets),  SAVE_DATA_ENTRY(x_min_bound), SAVE_DATA_ENTRY(y_min_bound),
    SAVE_DATA_ENTRY(x_max_bound),   SAVE_DATA_ENTRY(y_max_bound),
};

// DoSpawnSpot is in the code list because its address is kept in ActorActionFunc; a new action
// function stored there from this module has to be listed too. The two group counters are left
// out, as they serve only while a level is being set up.
const saveable_module saveable_sector = {
    saveable_sector_code,
    sizeof(saveable_sector_code) / sizeof(saveable_sector_code[0]),
    saveable_sector_data,
    sizeof(saveable_sector_data) / sizeof(saveable_sector_data[0]),
};
