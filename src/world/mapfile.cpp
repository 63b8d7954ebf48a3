// Map files: loading versions 7 and 8 (and converting 5 and 6), saving, and the map hack text file.
#include "mapfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "baselayer.h"
#include "build.h"
#include "bytereader.h"
#include "sectorgeom.h"
#include "cache1d.h"
#include "compat.h"
#include "filewrite.h"
#include "scriptfile.h"

// ---------------------------------------------------------------------------------------------
// File access
// ---------------------------------------------------------------------------------------------

// Maps come through the file layer, from group files, archives or the disk.
namespace {
// Holds one open map for the length of a load. Nothing closes the handle on destruction, so
// loadany calls close() itself once readmap returns, whatever the result.
struct mapsource {
    int32_t handle = -1;
    bool open(const char *name, int32_t searchmode)
    {
        handle = kopen4load(name, searchmode);
        return handle >= 0;
    }
    int32_t read(void *buf, int32_t len) { return kread(handle, buf, len); }
    void close()
    {
        kclose(handle);
        handle = -1;
    }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Little-endian fields, written (bytereader.h reads them)
// ---------------------------------------------------------------------------------------------

namespace {
// Collects the whole map in memory, one byte at a time with the low byte first, so neither the
// host's byte order nor padding in the structs reaches the file.
struct fieldwriter {
    std::vector<uint8_t> out;
    void u8(uint32_t v) { out.push_back((uint8_t)v); }
    void i8(int32_t v) { u8((uint32_t)v); }
    void i16(int32_t v)
    {
        u8((uint32_t)v);
        u8((uint32_t)v >> 8);
    }
    void i32(int32_t v)
    {
        // i16 keeps the low 16 bits of what it is given, so 0x12345678 goes out as 78 56 34 12.
        i16(v);
        i16((int32_t)((uint32_t)v >> 16));
    }
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Records, current and old
// ---------------------------------------------------------------------------------------------

enum { SECTORSIZE = 40, WALLSIZE = 32, SPRITESIZE = 44, OLDSECTORSIZE = 37 };

// The order of the reads is the file format: 40 bytes, matching SECTORSIZE and putsector field for
// field. Moving or resizing a field here means the same change in putsector, and existing maps
// would no longer read correctly.
static void getsector(bytereader &r, sectorrec &s)
{
    s.wallptr = r.i16();
    s.wallnum = r.i16();
    s.ceilingz = r.i32();
    s.floorz = r.i32();
    s.ceilingstat = r.i16();
    s.floorstat = r.i16();
    s.ceilingpicnum = r.i16();
    s.ceilingheinum = r.i16();
    s.ceilingshade = r.i8();
    s.ceilingpal = r.u8();
    s.ceilingxpanning = r.u8();
    s.ceilingypanning = r.u8();
    s.floorpicnum = r.i16();
    s.floorheinum = r.i16();
    s.floorshade = r.i8();
    s.floorpal = r.u8();
    s.floorxpanning = r.u8();
    s.floorypanning = r.u8();
    s.visibility = r.u8();
    s.filler = r.u8();
    s.lotag = r.i16();
    s.hitag = r.i16();
    s.extra = r.i16();
}

static void putsector(fieldwriter &o, const sectorrec &s)
{
    o.i16(s.wallptr); o.i16(s.wallnum);
    o.i32(s.ceilingz); o.i32(s.floorz);
    o.i16(s.ceilingstat); o.i16(s.floorstat);
    o.i16(s.ceilingpicnum); o.i16(s.ceilingheinum);
    o.i8(s.ceilingshade); o.u8(s.ceilingpal); o.u8(s.ceilingxpanning); o.u8(s.ceilingypanning);
    o.i16(s.floorpicnum); o.i16(s.floorheinum);
    o.i8(s.floorshade); o.u8(s.floorpal); o.u8(s.floorxpanning); o.u8(s.floorypanning);
    o.u8(s.visibility); o.u8(s.filler);
    o.i16(s.lotag); o.i16(s.hitag); o.i16(s.extra);
}

// 32 bytes per wall, in the same order as putwall. The links arrive unchecked; repairmap and
// checkmap look at them once everything is read.
static void getwall(bytereader &r, wallrec &w)
{
    w.x = r.i32();
    w.y = r.i32();
    w.point2 = r.i16();
    w.nextwall = r.i16();
    w.nextsector = r.i16();
    w.cstat = r.i16();
    w.picnum = r.i16();
    w.overpicnum = r.i16();
    w.shade = r.i8();
    w.pal = r.u8();
    w.xrepeat = r.u8();
    w.yrepeat = r.u8();
    w.xpanning = r.u8();
    w.ypanning = r.u8();
    w.lotag = r.i16();
    w.hitag = r.i16();
    w.extra = r.i16();
}

static void putwall(fieldwriter &o, const wallrec &w)
{
    o.i32(w.x); o.i32(w.y);
    o.i16(w.point2); o.i16(w.nextwall); o.i16(w.nextsector);
    o.i16(w.cstat); o.i16(w.picnum); o.i16(w.overpicnum);
    o.i8(w.shade); o.u8(w.pal); o.u8(w.xrepeat); o.u8(w.yrepeat); o.u8(w.xpanning); o.u8(w.ypanning);
    o.i16(w.lotag); o.i16(w.hitag); o.i16(w.extra);
}

// 44 bytes per sprite. sectnum and statnum are merely carried here; commitmap later hands them to
// insertsprite, which links the sprite into its lists.
static void getsprite(bytereader &r, spriterec &s)
{
    s.x = r.i32();
    s.y = r.i32();
    s.z = r.i32();
    s.cstat = r.i16();
    s.picnum = r.i16();
    s.shade = r.i8();
    s.pal = r.u8();
    s.clipdist = r.u8();
    s.filler = r.u8();
    s.xrepeat = r.u8();
    s.yrepeat = r.u8();
    s.xoffset = r.i8();
    s.yoffset = r.i8();
    s.sectnum = r.i16();
    s.statnum = r.i16();
    s.ang = r.i16();
    s.owner = r.i16();
    s.xvel = r.i16();
    s.yvel = r.i16();
    s.zvel = r.i16();
    s.lotag = r.i16();
    s.hitag = r.i16();
    s.extra = r.i16();
}

// The list links are not part of the record; the order in which saveboard writes the sprites
// carries them instead.
static void putsprite(fieldwriter &o, const spriterec &s)
{
    o.i32(s.x); o.i32(s.y); o.i32(s.z);
    o.i16(s.cstat); o.i16(s.picnum);
    o.i8(s.shade); o.u8(s.pal); o.u8(s.clipdist); o.u8(s.filler);
    o.u8(s.xrepeat); o.u8(s.yrepeat); o.i8(s.xoffset); o.i8(s.yoffset);
    o.i16(s.sectnum); o.i16(s.statnum);
    o.i16(s.ang); o.i16(s.owner); o.i16(s.xvel); o.i16(s.yvel); o.i16(s.zvel);
    o.i16(s.lotag); o.i16(s.hitag); o.i16(s.extra);
}

// An old slope is 32 times coarser; it counts only when the plane's sloped flag is set.
static int16_t oldslope(int16_t v, int32_t stat)
{
    if (!(stat & SECTSTAT_SLOPED)) return 0;
    // 1000 becomes 32000, while 1100 would be 35200 and is held at 32767, so that it cannot wrap
    // to the opposite slope in 16 bits.
    const int32_t h = v * 32;
    return (int16_t)std::clamp(h, -32768, 32767);
}

// Reads the 37-byte record shared by versions 5 and 6. Its fields come in another order than in
// getsector, and its stat fields are one byte wide instead of two.
static void getoldsector(bytereader &r, sectorrec &s)
{
    std::memset(&s, 0, sizeof s);
    s.wallptr = r.i16();
    s.wallnum = r.i16();
    s.ceilingpicnum = r.i16();
    s.floorpicnum = r.i16();
    // The slopes come before the stat bytes that decide whether they count, so they are held until
    // the end, when oldslope can see the flags.
    const int16_t ceilslope = r.i16(), florslope = r.i16();
    s.ceilingz = r.i32();
    s.floorz = r.i32();
    s.ceilingshade = r.i8();
    s.floorshade = r.i8();
    s.ceilingxpanning = r.u8();
    s.floorxpanning = r.u8();
    s.ceilingypanning = r.u8();
    s.floorypanning = r.u8();
    s.ceilingstat = r.u8();
    s.floorstat = r.u8();
    s.ceilingpal = r.u8();
    s.floorpal = r.u8();
    s.visibility = r.u8();
    s.lotag = r.i16();
    s.hitag = r.i16();
    s.extra = r.i16();
    s.ceilingheinum = oldslope(ceilslope, s.ceilingstat);
    s.floorheinum = oldslope(florslope, s.floorstat);
    s.filler = 0;
}

// Version 6 stores 32 bytes and version 5 stores 35. Both put nextsector before nextwall, the
// reverse of getwall, so the reads must not be reordered to match it. Version 5 has no palette, so
// pal stays zero until readmap fills it in.
static void getoldwall(bytereader &r, wallrec &w, int32_t version)
{
    std::memset(&w, 0, sizeof w);
    w.x = r.i32();
    w.y = r.i32();
    w.point2 = r.i16();
    if (version == 6) {
        w.nextsector = r.i16();
        w.nextwall = r.i16();
        w.picnum = r.i16();
        w.overpicnum = r.i16();
        w.shade = r.i8();
        w.pal = r.u8();
        w.cstat = r.i16();
        w.xrepeat = r.u8();
        w.yrepeat = r.u8();
        w.xpanning = r.u8();
        w.ypanning = r.u8();
    } else {
        w.picnum = r.i16();
        w.overpicnum = r.i16();
        w.shade = r.i8();
        w.cstat = r.i16();
        w.xrepeat = r.u8();
        w.yrepeat = r.u8();
        w.xpanning = r.u8();
        w.ypanning = r.u8();
        w.nextsector = r.i16();
        w.nextwall = r.i16();
        // Four bytes of the version 5 record are dropped; without the skip the tags and all later
        // walls would be read out of step.
        r.skip(4);
    }
    w.lotag = r.i16();
    w.hitag = r.i16();
    w.extra = r.i16();
}

// 43 bytes in version 6 and 38 in version 5. The two differ between the position and picnum; from
// picnum on they share one layout.
static void getoldsprite(bytereader &r, spriterec &s, int32_t version)
{
    std::memset(&s, 0, sizeof s);
    s.x = r.i32();
    s.y = r.i32();
    s.z = r.i32();
    if (version == 6) {
        s.cstat = r.i16();
        s.shade = r.i8();
        s.pal = r.u8();
        s.clipdist = r.u8();
        s.xrepeat = r.u8();
        s.yrepeat = r.u8();
        s.xoffset = r.i8();
        s.yoffset = r.i8();
    } else {
        s.cstat = r.u8();
        s.shade = r.i8();
        s.xrepeat = r.u8();
        s.yrepeat = r.u8();
        // Version 5 does not store it, and the memset would have left it at zero.
        s.clipdist = 32;
    }
    s.picnum = r.i16();
    s.ang = r.i16();
    s.xvel = r.i16();
    s.yvel = r.i16();
    s.zvel = r.i16();
    s.owner = r.i16();
    s.sectnum = r.i16();
    s.statnum = r.i16();
    s.lotag = r.i16();
    s.hitag = r.i16();
    s.extra = r.i16();
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

namespace {
// A whole map read off a file, checked before it replaces the world.
struct mapscratch {
    int32_t version = 0;
    int32_t x = 0, y = 0, z = 0;
    int16_t ang = 0, sect = 0;
    int32_t nsectors = 0, nwalls = 0, nsprites = 0;
    std::unique_ptr<sectorrec[]> sectors;
    std::unique_ptr<wallrec[]> walls;
    std::unique_ptr<spriterec[]> sprites;
};

// Room for n records (at least one, so that an empty section still has an address).
template <typename T>
bool makescratch(std::unique_ptr<T[]> &p, int32_t n, const char *name)
{
    // nothrow turns a failed allocation into a null pointer, so the load ends with a message and
    // the current world stays in place.
    p.reset(new (std::nothrow) T[n > 0 ? n : 1]);
    if (!p) initprintf("Map %s: out of memory\n", name);
    return p != nullptr;
}

struct maplimits {
    int32_t sectors, walls, sprites;
};
}  // namespace

static const maplimits limitsv7 = {MAXSECTORSV7, MAXWALLSV7, MAXSPRITESV7};
static const maplimits limitsfull = {MAXSECTORS, MAXWALLS, MAXSPRITES};

// LOAD_VERSION is kept apart from LOAD_BAD because it is passed on to the caller, who can then
// tell a map of another version from a broken one.
enum { LOAD_OK = 0, LOAD_BAD = -1, LOAD_VERSION = -2 };

// Reads exactly n bytes; false (after a message) on a short file.
static bool readexact(mapsource &src, const char *name, std::vector<uint8_t> &buf, size_t n, const char *what)
{
    // Resizing can move the buffer, so a reader set up on it earlier must be pointed at b.data()
    // again, as readmap does before each section.
    buf.resize(n);
    if (n == 0) return true;
    if (src.read(buf.data(), (int32_t)n) == (int32_t)n) return true;
    initprintf("Map %s: file ends inside the %s\n", name, what);
    return false;
}

static bool readcount(mapsource &src, const char *name, int32_t limit, const char *what, int32_t *count)
{
    std::vector<uint8_t> b;
    if (!readexact(src, name, b, 2, what)) return false;
    bytereader r{b.data()};
    *count = r.i16();
    // The count is a signed 16-bit field, so a stored 40000 arrives as -25536 and is refused by
    // the first test. Passing here bounds the allocation and the read that follow.
    if (*count < 0 || *count > limit) {
        initprintf("Map %s: %d %s (0 to %d allowed)\n", name, *count, what, limit);
        return false;
    }
    return true;
}

// Takes the sections in file order: version, start position, then sectors, walls and sprites, each
// a count followed by its records. It fills only m, so a failure at any point leaves the world as
// it was.
static int32_t readmap(mapsource &src, const char *name, bool old, mapscratch &m)
{
    std::vector<uint8_t> b;
    if (!readexact(src, name, b, 4, "header")) return LOAD_BAD;
    bytereader hr{b.data()};
    m.version = hr.i32();
    const bool accepted = old ? (m.version == 5 || m.version == 6) : (m.version == 7 || m.version == 8);
    if (!accepted) {
        initprintf("Map %s: version %d, expected %s\n", name, m.version, old ? "5 or 6" : "7 or 8");
        return LOAD_VERSION;
    }
    // Version 7 has its own set of limits; versions 5, 6 and 8 are held to the engine's full ones.
    const maplimits &lim = m.version == 7 ? limitsv7 : limitsfull;

    if (!readexact(src, name, b, 16, "header")) return LOAD_BAD;
    bytereader r{b.data()};
    m.x = r.i32();
    m.y = r.i32();
    m.z = r.i32();
    m.ang = r.i16();
    m.sect = r.i16();

    // These sizes must equal the bytes consumed by the matching get functions, or the records
    // after the first would be read shifted.
    const int32_t sectsize = old ? OLDSECTORSIZE : SECTORSIZE;
    const int32_t wallsize = m.version == 5 ? 35 : WALLSIZE;
    const int32_t sprsize = old ? (m.version == 6 ? 43 : 38) : SPRITESIZE;

    if (!readcount(src, name, lim.sectors, "sectors", &m.nsectors)) return LOAD_BAD;
    if (!makescratch(m.sectors, m.nsectors, name)) return LOAD_BAD;
    if (!readexact(src, name, b, (size_t)m.nsectors * sectsize, "sectors")) return LOAD_BAD;
    r.p = b.data();
    for (int32_t i = 0; i < m.nsectors; i++) {
        if (old)
            getoldsector(r, m.sectors[i]);
        else
            getsector(r, m.sectors[i]);
    }

    if (!readcount(src, name, lim.walls, "walls", &m.nwalls)) return LOAD_BAD;
    if (!makescratch(m.walls, m.nwalls, name)) return LOAD_BAD;
    if (!readexact(src, name, b, (size_t)m.nwalls * wallsize, "walls")) return LOAD_BAD;
    r.p = b.data();
    for (int32_t i = 0; i < m.nwalls; i++) {
        if (!old) {
            getwall(r, m.walls[i]);
            continue;
        }
        getoldwall(r, m.walls[i], m.version);
        if (m.version == 5) {
            // No palette of its own: the floor palette of the first sector whose range holds it.
            for (int32_t s = 0; s < m.nsectors; s++)
                if (i >= m.sectors[s].wallptr && i < m.sectors[s].wallptr + m.sectors[s].wallnum) {
                    m.walls[i].pal = m.sectors[s].floorpal;
                    break;
                }
        }
    }

    if (!readcount(src, name, lim.sprites, "sprites", &m.nsprites)) return LOAD_BAD;
    if (!makescratch(m.sprites, m.nsprites, name)) return LOAD_BAD;
    if (!readexact(src, name, b, (size_t)m.nsprites * sprsize, "sprites")) return LOAD_BAD;
    r.p = b.data();
    for (int32_t i = 0; i < m.nsprites; i++) {
        spriterec &s = m.sprites[i];
        if (!old) {
            getsprite(r, s);
        } else {
            getoldsprite(r, s, m.version);
            if (m.version == 5) {
                // No palette of its own: its sector's sky ceiling palette, else its floor palette.
                const int32_t sn = s.sectnum;
                // sectnum has not been checked yet and would index m.sectors. A sprite with a bad
                // one keeps palette zero and is refused by checkmap.
                if (sn >= 0 && sn < m.nsectors)
                    s.pal = (m.sectors[sn].ceilingstat & SECTSTAT_PARALLAX) ? m.sectors[sn].ceilingpal
                                                                            : m.sectors[sn].floorpal;
            }
        }
        // Voxel sprites are not taken from map files.
        if ((s.cstat & SPRSTAT_KINDMASK) == SPRSTAT_VOXEL) s.cstat = (int16_t)(s.cstat & ~SPRSTAT_KINDMASK);
    }
    return LOAD_OK;
}

// A tile number the engine cannot draw becomes tile 0 (how a bad picture is drawn anyway), said in the log.
static void repairtile(const char *name, const char *what, int32_t index, const char *field, int16_t &pic)
{
    if (pic >= 0 && pic < MAXTILES) return;
    initprintf("Map %s: %s %d has %s tile %d, cleared to tile 0\n", name, what, index, field, pic);
    pic = 0;
}

// Mends at load what maps from other editors get wrong and the engine can play safely once mended: stray
// tile numbers, and portals that are not linked both ways (made solid walls). What could crash or corrupt
// (indices out of range, open loops, wall ranges that overlap or leave gaps) is left for checkmap to refuse.
static void repairmap(const char *name, mapscratch &m)
{
    for (int32_t s = 0; s < m.nsectors; s++) {
        repairtile(name, "sector", s, "ceiling", m.sectors[s].ceilingpicnum);
        repairtile(name, "sector", s, "floor", m.sectors[s].floorpicnum);
    }
    for (int32_t w = 0; w < m.nwalls; w++) {
        repairtile(name, "wall", w, "a", m.walls[w].picnum);
        repairtile(name, "wall", w, "an over", m.walls[w].overpicnum);
    }
    for (int32_t i = 0; i < m.nsprites; i++) repairtile(name, "sprite", i, "a", m.sprites[i].picnum);

    // The owner of each wall, for the portal check; a wall owned by no sector (or by two) is refused later.
    std::vector<int32_t> owner((size_t)m.nwalls, -1);
    // The ranges are not checked yet, so they are cut to the wall array: wallptr -3 with 10 walls
    // marks walls 0 to 6. Where sectors overlap, the later one wins.
    for (int32_t s = 0; s < m.nsectors; s++) {
        const int32_t first = m.sectors[s].wallptr, end = first + m.sectors[s].wallnum;
        for (int32_t w = std::max(first, 0); w < std::min(end, m.nwalls); w++) owner[(size_t)w] = s;
    }
    // Walls whose link numbers are out of range are left alone: checkmap refuses them.
    auto inrange = [&](const wallrec &wl) {
        return (wl.nextsector == -1 || (wl.nextsector >= 0 && wl.nextsector < m.nsectors)) &&
               (wl.nextwall == -1 || (wl.nextwall >= 0 && wl.nextwall < m.nwalls));
    };
    // Breaking one side of a portal can leave its partner half-linked, so this runs until nothing changes.
    for (bool changed = true; changed;) {
        // The loop ends because each change sets one wall to -1/-1, which the first test then
        // skips, so there can be at most nwalls changes.
        changed = false;
        for (int32_t w = 0; w < m.nwalls; w++) {
            wallrec &wl = m.walls[w];
            // An owned wall with just one of its two links set gets past this test, fails linked
            // below and is made solid.
            if ((wl.nextwall == -1 && wl.nextsector == -1) || !inrange(wl) || owner[(size_t)w] < 0) continue;
            const int32_t nw = wl.nextwall, ns = wl.nextsector;
            // Both links must be present and agree from either side. If wall 5 of sector 2 links
            // to wall 9 of sector 4, then wall 9 must belong to sector 4 and name wall 5 and
            // sector 2 in return.
            const bool linked = nw >= 0 && ns >= 0 && owner[(size_t)nw] == ns && m.walls[nw].nextwall == w &&
                                m.walls[nw].nextsector == owner[(size_t)w];
            if (linked) continue;
            initprintf("Map %s: wall %d is a portal to sector %d wall %d not linked back, made a solid wall\n", name,
                       w, ns, nw);
            wl.nextwall = wl.nextsector = -1;
            changed = true;
        }
    }
}

// The last gate before commitmap. It runs on the repaired scratch copy, so refusing a map here
// does not disturb the one in play.
static int32_t checkmap(const char *name, const mapscratch &m)
{
    char why[160];
    if (checkworldgeometry(m.sectors.get(), m.nsectors, m.walls.get(), m.nwalls, why, (int32_t)sizeof why) < 0) {
        initprintf("Map %s is damaged: %s\n", name, why);
        return LOAD_BAD;
    }
    for (int32_t i = 0; i < m.nsprites; i++) {
        const spriterec &s = m.sprites[i];
        // Both numbers choose the lists that insertsprite links into, so values out of range have
        // to stop here. MAXSTATUS, the mark of a free sprite, is refused too.
        if (s.sectnum < 0 || s.sectnum >= m.nsectors || s.statnum < 0 || s.statnum >= MAXSTATUS) {
            initprintf("Map %s is damaged: sprite %d in sector %d, status %d\n", name, i, s.sectnum, s.statnum);
            return LOAD_BAD;
        }
        if (s.picnum < 0 || s.picnum >= MAXTILES) {
            initprintf("Map %s is damaged: sprite %d has tile %d\n", name, i, s.picnum);
            return LOAD_BAD;
        }
    }
    return LOAD_OK;
}

// Replaces the world with a checked map: nothing of the previous map survives.
static void commitmap(const mapscratch &m)
{
    // The lists must be reset first: the insertsprite calls below take free sprites, and only
    // fresh chains hand them out from 0 up.
    initspritelists();
    std::memset(show2dsector, 0, sizeof show2dsector);
    std::memset(show2dsprite, 0, sizeof show2dsprite);
    std::memset(show2dwall, 0, sizeof show2dwall);

    numsectors = (int16_t)m.nsectors;
    numwalls = (int16_t)m.nwalls;
    std::memcpy(sector, m.sectors.get(), sizeof(sectorrec) * (size_t)m.nsectors);
    // Clears the unused tail so that no sector of the previous map remains beyond the new count.
    // For a full map the length is zero.
    std::memset(&sector[m.nsectors], 0, sizeof(sectorrec) * (size_t)(MAXSECTORS - m.nsectors));
    std::memcpy(wall, m.walls.get(), sizeof(wallrec) * (size_t)m.nwalls);
    std::memset(&wall[m.nwalls], 0, sizeof(wallrec) * (size_t)(MAXWALLS - m.nwalls));

    // MAXSECTORS and MAXSTATUS, one past the valid ranges, mark a sprite as free.
    for (int32_t i = MAXSPRITES - 1; i >= m.nsprites; i--) {
        std::memset(&sprite[i], 0, sizeof sprite[i]);
        sprite[i].sectnum = MAXSECTORS;
        sprite[i].statnum = MAXSTATUS;
    }
    // The free chains start in index order, so file sprite i becomes sprite i.
    for (int32_t i = 0; i < m.nsprites; i++) {
        // The record goes into slot i before insertsprite links it, which is right only while call
        // i returns sprite i. An extra insertion before this loop, or a skipped record, would put
        // the data and the lists out of step.
        sprite[i] = m.sprites[i];
        sprite[i].sectnum = MAXSECTORS;
        sprite[i].statnum = MAXSTATUS;
        insertsprite(m.sprites[i].sectnum, m.sprites[i].statnum);
    }
    std::memset(spriteext, 0, sizeof spriteext);
    guniqhudid = 0;
    mapversion = m.version;
}

static int32_t loadany(char *filename, uint8_t fromwhere, int32_t *daposx, int32_t *daposy, int32_t *daposz,
                       int16_t *daang, int16_t *dacursectnum, bool old)
{
    int32_t mode = fromwhere;
    const size_t len = filename ? std::strlen(filename) : 0;
    // A final 0xff byte is a flag, not part of the name: it is cut from the caller's buffer and
    // selects mode 1. The cast matters where char is signed and the byte would compare as -1.
    if (len > 0 && (uint8_t)filename[len - 1] == 0xff) {
        filename[len - 1] = 0;
        mode = 1;
    }
    mapsource src;
    // A name that was just the 0xff byte is empty by now, which filename[0] catches while len
    // still says 1.
    if (len == 0 || filename[0] == 0 || !src.open(filename, mode)) {
        mapversion = old ? 5 : 7;
        return LOAD_BAD;
    }

    mapscratch m;
    int32_t r = readmap(src, filename, old, m);
    src.close();
    if (r == LOAD_OK) {
        // Repair has to come before the check, since checkmap refuses stray sprite tiles that
        // repairmap can mend.
        repairmap(filename, m);
        r = checkmap(filename, m);
    }
    // Up to here only the scratch copy has changed. A map refused at this point leaves the world,
    // mapversion and the output arguments alone.
    if (r != LOAD_OK) return r;

    commitmap(m);
    int16_t s = m.sect;
    // Needs the new sectors in place, so it follows commitmap. The sector stored in the file is
    // passed in as the starting value for the search.
    updatesector(m.x, m.y, &s);
    *daposx = m.x;
    *daposy = m.y;
    *daposz = m.z;
    *daang = m.ang;
    *dacursectnum = s;
    return LOAD_OK;
}

// Returns 0 on success, -1 for a map that cannot be opened, read or accepted, and -2 when its
// version is not 7 or 8.
int32_t loadboard(char *filename, uint8_t fromwhere, int32_t *daposx, int32_t *daposy, int32_t *daposz,
                  int16_t *daang, int16_t *dacursectnum)
{
    return loadany(filename, fromwhere, daposx, daposy, daposz, daang, dacursectnum, false);
}

// Takes the same path for versions 5 and 6, so a version 7 or 8 map gives -2 here.
int32_t loadoldboard(char *filename, uint8_t fromwhere, int32_t *daposx, int32_t *daposy, int32_t *daposz,
                     int16_t *daang, int16_t *dacursectnum)
{
    return loadany(filename, fromwhere, daposx, daposy, daposz, daang, dacursectnum, true);
}

// ---------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------

int32_t saveboard(const char *filename, const int32_t *daposx, const int32_t *daposy, const int32_t *daposz,
                  const int16_t *daang, const int16_t *dacursectnum)
{
    if (!filename || !filename[0]) return -1;
    if (numsectors < 0 || numsectors > MAXSECTORS || numwalls < 0 || numwalls > MAXWALLS) {
        initprintf("Map %s not saved: the world's counts are out of range\n", filename);
        return -1;
    }

    // The sprites of the status lists, list 0 first, each list from its tail: the loader puts each sprite
    // it reads at the head of its list, so a saved and loaded map has its lists in the same order. Free
    // sprites are not written. A walk longer than the sprite array means the lists are broken.
    std::vector<int16_t> order;
    order.reserve(MAXSPRITES);
    for (int32_t st = 0; st < MAXSTATUS; st++) {
        const size_t first = order.size();
        for (int32_t i = headspritestat[st]; i >= 0; i = nextspritestat[i]) {
            if (i >= MAXSPRITES || order.size() >= (size_t)MAXSPRITES) {
                initprintf("Map %s not saved: the status lists are broken\n", filename);
                return -1;
            }
            order.push_back((int16_t)i);
        }
        // A list that runs 7, 3, 5 from its head is written 5, 3, 7; inserting those at the head
        // one by one gives the first order back. Loading numbers the sprites by their place in the
        // file, so a sprite's number can change across a save and load.
        std::reverse(order.begin() + (std::ptrdiff_t)first, order.end());
    }

    const int32_t count = (int32_t)order.size();
    // Picks version 7 when all three counts fit its limits, the same limits readmap applies on
    // loading, and version 8 otherwise.
    const int32_t version =
        (numsectors <= MAXSECTORSV7 && numwalls <= MAXWALLSV7 && count <= MAXSPRITESV7) ? 7 : 8;

    fieldwriter o;
    // 26 is the 4-byte version, 16 bytes of start position and three 2-byte counts.
    o.out.reserve(26 + (size_t)numsectors * SECTORSIZE + (size_t)numwalls * WALLSIZE + (size_t)count * SPRITESIZE);
    o.i32(version);
    o.i32(*daposx);
    o.i32(*daposy);
    o.i32(*daposz);
    o.i16(*daang);
    o.i16(*dacursectnum);
    o.i16(numsectors);
    for (int32_t i = 0; i < numsectors; i++) putsector(o, sector[i]);
    o.i16(numwalls);
    for (int32_t i = 0; i < numwalls; i++) putwall(o, wall[i]);
    o.i16(count);
    for (int16_t i : order) putsprite(o, sprite[i]);

    // The whole image exists before the file is touched, so the earlier error returns leave an
    // existing map file as it was.
    if (!filereplace(filename, o.out.data(), o.out.size())) {
        initprintf("Map %s could not be written\n", filename);
        return -1;
    }
    mapversion = version;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Map hack file
// ---------------------------------------------------------------------------------------------

namespace {
enum maphackword { MH_SPRITE, MH_ANGOFF, MH_NOTMD, MH_NOMDANIM };
struct maphackkeyword {
    const char *text;
    maphackword word;
};
}  // namespace

static const maphackkeyword maphackwords[] = {
    {"sprite", MH_SPRITE},      {"angleoff", MH_ANGOFF},     {"angoff", MH_ANGOFF},
    {"notmd2", MH_NOTMD},       {"notmd3", MH_NOTMD},        {"notmd", MH_NOTMD},
    {"nomd2anim", MH_NOMDANIM}, {"nomd3anim", MH_NOMDANIM}, {"nomdanim", MH_NOMDANIM},
};

int32_t loadmaphack(const char *filename)
{
    scriptfilerec *sf = scriptfile_fromfile(filename);
    if (!sf) return -1;
    // Cleared only once the file has opened: if it cannot be opened the current settings stay,
    // otherwise they are all replaced.
    std::memset(spriteext, 0, sizeof spriteext);

    int32_t which = -1;  // the selected sprite, -1 for none
    for (char *tok; (tok = scriptfile_gettoken(sf)) != nullptr;) {
        const maphackkeyword *kw = nullptr;
        for (const maphackkeyword &k : maphackwords)
            if (!Bstrcasecmp(tok, k.text)) {
                kw = &k;
                break;
            }
        // Unknown words are passed over one token at a time, so directives not listed in
        // maphackwords do not stop the parse.
        if (!kw) continue;
        const int32_t line = scriptfile_getlinum(sf, tok);
        int32_t num;
        switch (kw->word) {
            case MH_SPRITE:
                // Deselects first, so after a missing or bad number the directives that follow are
                // reported and ignored instead of landing on the previous sprite.
                which = -1;
                if (scriptfile_getnumber(sf, &num) != 0) break;
                if (num < 0 || num >= MAXSPRITES) {
                    initprintf("Sprite number out of range 0-%d on line %s:%d\n", MAXSPRITES - 1, filename, line);
                    break;
                }
                which = num;
                break;
            case MH_ANGOFF:
                // The number is read before the sprite is checked, so an ignored directive still
                // consumes its argument.
                if (scriptfile_getnumber(sf, &num) != 0) break;
                if (which < 0) {
                    initprintf("Ignoring angle offset directive because of absent/invalid sprite number on line %s:%d\n",
                               filename, line);
                    break;
                }
                spriteext[which].angoffset = (int16_t)num;
                break;
            case MH_NOTMD:
                if (which < 0) {
                    initprintf("Ignoring not-MD2/MD3 directive because of absent/invalid sprite number on line %s:%d\n",
                               filename, line);
                    break;
                }
                // Or-ed in, so notmd and nomdanim can both hold for one sprite.
                spriteext[which].flags |= SPREXT_NOTMD;
                break;
            case MH_NOMDANIM:
                if (which < 0) {
                    initprintf("Ignoring no-MD2/MD3-anim directive because of absent/invalid sprite number on line %s:%d\n",
                               filename, line);
                    break;
                }
                spriteext[which].flags |= SPREXT_NOMDANIM;
                break;
        }
    }
    scriptfile_close(sf);
    return 0;
}
