// Map files: loading every version, saving, round trips, damaged files and the sprite re-filing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "build.h"
#include "bytereader.h"
#include "bytes.h"
#include "cache1d.h"
#include "grpwriter.h"
#include "mapbuilder.h"
#include "mapfile.h"
#include "worldcheck.h"

using fixtures::LoadedMap;
using fixtures::MapBuilder;

namespace {

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

// Two rooms joined by a portal, the first with a square pillar (an inner loop), the second sloped.
MapBuilder tworooms()
{
    // Tests rely on the resulting numbers: walls 0 to 5 are the first room's outline, 6 to 9 the
    // pillar and 10 to 13 the second room. The damage table's offsets count on them too, so a
    // change to this map means changing those.
    MapBuilder b;
    // The points at y 256 and 768 split the east side so that wall 2 covers exactly the second
    // room's west side. Wall 13 runs over the same two points the other way, which lets
    // joinportals pair them.
    int a = b.addsector({{0, 0}, {1024, 0}, {1024, 256}, {1024, 768}, {1024, 1024}, {0, 1024}}, 0, -16384);
    b.addloop({{400, 400}, {600, 400}, {600, 600}, {400, 600}});
    int c = b.addrect(1024, 256, 2048, 768, 1024, -8192);
    b.joinportals();
    b.setfloorslope(c, 512);
    b.setceilingslope(c, -300);
    // The sprites go to status lists 0, 1 and 2 in the order they are added, so a save that walks
    // the lists by number writes them in this order again. Sprites 0 and 2 stand in the first
    // room, sprite 1 in the second.
    b.addsprite(a, 100, 100, 0, 20, 0);
    b.addsprite(c, 1500, 500, 1024, 21, 1);
    b.addsprite(a, 900, 900, -512, 22, 2);
    b.setstart(512, 200, -4096, 512, (int16_t)a);
    return b;
}

// Gives every field of every record a value of its own, so a field read into the wrong place shows.
void decorate(MapBuilder &b)
{
    // Fields that tie the map together, such as wall ranges, coordinates, links and sprite
    // sectors, are left alone, so the decorated map is still a valid one.
    for (int i = 0; i < b.numsectors(); i++) {
        fixtures::MapSector &s = b.sector(i);
        // Bit 2 is carried over because it switches on the slope the builder has set. The 0x100 in
        // odd sectors needs a flags field wider than 8 bits, which the version 6 test has to mask
        // off.
        s.ceilingstat = (int16_t)(0x40 | (s.ceilingstat & 2) | (i & 1 ? 0x100 : 0));
        s.floorstat = (int16_t)(0x08 | (s.floorstat & 2));
        s.ceilingpicnum = (int16_t)(100 + i);
        // 9215 is the highest tile number the loader takes without mending; the damage table uses
        // 9216 as the first one beyond it.
        s.floorpicnum = (int16_t)(9215 - i);
        s.ceilingshade = (int8_t)(-3 - i);
        s.ceilingpal = (uint8_t)(4 + i);
        s.ceilingxpanning = (uint8_t)(200 + i);
        s.ceilingypanning = (uint8_t)(17 + i);
        s.floorshade = (int8_t)(30 + i);
        s.floorpal = (uint8_t)(9 + i);
        s.floorxpanning = (uint8_t)(77 + i);
        s.floorypanning = (uint8_t)(250 - i);
        s.visibility = (uint8_t)(128 + i);
        s.filler = (uint8_t)(5 + i);
        s.lotag = (int16_t)(-1000 - i);
        s.hitag = (int16_t)(31000 + i);
        s.extra = (int16_t)(-7 - i);
    }
    for (int i = 0; i < b.numwalls(); i++) {
        fixtures::MapWall &w = b.wall(i);
        w.cstat = (int16_t)(0x241 + i);
        // Tile numbers stay below 9216 even for the last wall, 9013 for wall 13, so that the
        // loader has no reason to change them.
        w.picnum = (int16_t)(300 + i);
        w.overpicnum = (int16_t)(9000 + i);
        w.shade = (int8_t)(-20 + i);
        w.pal = (uint8_t)(i + 1);
        w.xrepeat = (uint8_t)(8 + i);
        w.yrepeat = (uint8_t)(16 + i);
        w.xpanning = (uint8_t)(33 + i);
        w.ypanning = (uint8_t)(240 + i);
        w.lotag = (int16_t)(i * 3);
        w.hitag = (int16_t)(-i * 5);
        w.extra = (int16_t)(12345 + i);
    }
    for (int i = 0; i < b.numsprites(); i++) {
        fixtures::MapSprite &s = b.sprite(i);
        // The bits 0x30 stay clear because the loader alters sprites that have both of them set,
        // and the field would no longer compare equal.
        s.cstat = (int16_t)(0x8000 | 0x101 | (i << 2));
        s.shade = (int8_t)(-60 + i);
        s.pal = (uint8_t)(19 + i);
        s.clipdist = (uint8_t)(40 + i);
        s.filler = (uint8_t)(3 + i);
        s.xrepeat = (uint8_t)(48 + i);
        s.yrepeat = (uint8_t)(80 + i);
        s.xoffset = (int8_t)(-2 - i);
        s.yoffset = (int8_t)(7 + i);
        s.ang = (int16_t)(1536 + i);
        s.owner = (int16_t)(i - 1);
        s.xvel = (int16_t)(-300 + i);
        s.yvel = (int16_t)(301 + i);
        // Starts at the lowest 16-bit value, which shows a lost sign or a value that was narrowed
        // on the way.
        s.zvel = (int16_t)(-32768 + i);
        s.lotag = (int16_t)(40 + i);
        s.hitag = (int16_t)(-41 - i);
        s.extra = (int16_t)(900 + i);
    }
}

// Compares a loaded sector with the builder's record. These checks do not stop at the first
// difference, so one run shows all the fields that went wrong, which helps to spot a shifted read.
void expectsector(const sectorrec &g, const fixtures::MapSector &e)
{
    EXPECT_EQ(g.wallptr, e.wallptr);
    EXPECT_EQ(g.wallnum, e.wallnum);
    EXPECT_EQ(g.ceilingz, e.ceilingz);
    EXPECT_EQ(g.floorz, e.floorz);
    EXPECT_EQ(g.ceilingstat, e.ceilingstat);
    EXPECT_EQ(g.floorstat, e.floorstat);
    EXPECT_EQ(g.ceilingpicnum, e.ceilingpicnum);
    EXPECT_EQ(g.ceilingheinum, e.ceilingheinum);
    EXPECT_EQ(g.ceilingshade, e.ceilingshade);
    EXPECT_EQ(g.ceilingpal, e.ceilingpal);
    EXPECT_EQ(g.ceilingxpanning, e.ceilingxpanning);
    EXPECT_EQ(g.ceilingypanning, e.ceilingypanning);
    EXPECT_EQ(g.floorpicnum, e.floorpicnum);
    EXPECT_EQ(g.floorheinum, e.floorheinum);
    EXPECT_EQ(g.floorshade, e.floorshade);
    EXPECT_EQ(g.floorpal, e.floorpal);
    EXPECT_EQ(g.floorxpanning, e.floorxpanning);
    EXPECT_EQ(g.floorypanning, e.floorypanning);
    EXPECT_EQ(g.visibility, e.visibility);
    EXPECT_EQ(g.filler, e.filler);
    EXPECT_EQ(g.lotag, e.lotag);
    EXPECT_EQ(g.hitag, e.hitag);
    EXPECT_EQ(g.extra, e.extra);
}

// The links point2, nextwall and nextsector are compared as well, so this fits only walls the
// loader has not mended.
void expectwall(const wallrec &g, const fixtures::MapWall &e)
{
    EXPECT_EQ(g.x, e.x);
    EXPECT_EQ(g.y, e.y);
    EXPECT_EQ(g.point2, e.point2);
    EXPECT_EQ(g.nextwall, e.nextwall);
    EXPECT_EQ(g.nextsector, e.nextsector);
    EXPECT_EQ(g.cstat, e.cstat);
    EXPECT_EQ(g.picnum, e.picnum);
    EXPECT_EQ(g.overpicnum, e.overpicnum);
    EXPECT_EQ(g.shade, e.shade);
    EXPECT_EQ(g.pal, e.pal);
    EXPECT_EQ(g.xrepeat, e.xrepeat);
    EXPECT_EQ(g.yrepeat, e.yrepeat);
    EXPECT_EQ(g.xpanning, e.xpanning);
    EXPECT_EQ(g.ypanning, e.ypanning);
    EXPECT_EQ(g.lotag, e.lotag);
    EXPECT_EQ(g.hitag, e.hitag);
    EXPECT_EQ(g.extra, e.extra);
}

// Includes sectnum and statnum, which the engine's lists depend on. The caller pairs records by
// index, so file sprite i must have landed in slot i.
void expectsprite(const spriterec &g, const fixtures::MapSprite &e)
{
    EXPECT_EQ(g.x, e.x);
    EXPECT_EQ(g.y, e.y);
    EXPECT_EQ(g.z, e.z);
    EXPECT_EQ(g.cstat, e.cstat);
    EXPECT_EQ(g.picnum, e.picnum);
    EXPECT_EQ(g.shade, e.shade);
    EXPECT_EQ(g.pal, e.pal);
    EXPECT_EQ(g.clipdist, e.clipdist);
    EXPECT_EQ(g.filler, e.filler);
    EXPECT_EQ(g.xrepeat, e.xrepeat);
    EXPECT_EQ(g.yrepeat, e.yrepeat);
    EXPECT_EQ(g.xoffset, e.xoffset);
    EXPECT_EQ(g.yoffset, e.yoffset);
    EXPECT_EQ(g.sectnum, e.sectnum);
    EXPECT_EQ(g.statnum, e.statnum);
    EXPECT_EQ(g.ang, e.ang);
    EXPECT_EQ(g.owner, e.owner);
    EXPECT_EQ(g.xvel, e.xvel);
    EXPECT_EQ(g.yvel, e.yvel);
    EXPECT_EQ(g.zvel, e.zvel);
    EXPECT_EQ(g.lotag, e.lotag);
    EXPECT_EQ(g.hitag, e.hitag);
    EXPECT_EQ(g.extra, e.extra);
}

// Everything a load may change, to prove that a refused map changed nothing.
struct WorldSnapshot {
    // Raw memory of the globals, one after another. Two snapshots are compared as a whole, so a
    // difference says that something changed but not what.
    std::vector<uint8_t> bytes;
    // Appends n bytes from any object, so arrays and single counters go through the same path.
    static void add(std::vector<uint8_t> &v, const void *p, size_t n)
    {
        auto *b = static_cast<const uint8_t *>(p);
        v.insert(v.end(), b, b + n);
    }
    // Whole arrays are copied, not just the part in use, so a stray write beyond numsectors or
    // numwalls shows too. A global that the loader starts to change must be added here, or a
    // refused load could alter it unnoticed.
    static WorldSnapshot take()
    {
        WorldSnapshot s;
        add(s.bytes, sector, sizeof sector);
        add(s.bytes, wall, sizeof wall);
        add(s.bytes, sprite, sizeof sprite);
        add(s.bytes, spriteext, sizeof spriteext);
        add(s.bytes, &numsectors, sizeof numsectors);
        add(s.bytes, &numwalls, sizeof numwalls);
        add(s.bytes, headspritesect, sizeof headspritesect);
        add(s.bytes, headspritestat, sizeof headspritestat);
        add(s.bytes, nextspritesect, sizeof nextspritesect);
        add(s.bytes, nextspritestat, sizeof nextspritestat);
        add(s.bytes, prevspritesect, sizeof prevspritesect);
        add(s.bytes, prevspritestat, sizeof prevspritestat);
        add(s.bytes, show2dsector, sizeof show2dsector);
        add(s.bytes, show2dwall, sizeof show2dwall);
        add(s.bytes, show2dsprite, sizeof show2dsprite);
        add(s.bytes, &mapversion, sizeof mapversion);
        add(s.bytes, &guniqhudid, sizeof guniqhudid);
        return s;
    }
};

// saveboard takes the start position through pointers, so this passes the addresses of its own
// copies. The defaults serve tests that do not look at the start.
int32_t save(const std::string &name, int32_t x = 1, int32_t y = 2, int32_t z = 3, int16_t ang = 4, int16_t sect = 0)
{
    return saveboard(name.c_str(), &x, &y, &z, &ang, &sect);
}

// Loads by name with either loader and returns its result. Without an m the start position goes to
// a temporary and is dropped.
int32_t load(const std::string &name, LoadedMap *m = nullptr, bool old = false)
{
    LoadedMap tmp;
    if (!m) m = &tmp;
    // The name is copied into a writable, zero-terminated buffer because the loader may cut a
    // trailing 0xFF from the caller's text.
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back(0);
    const int32_t keep = pathsearchmode;  // names as written, as the editor opens them
    pathsearchmode = 1;
    m->result = (old ? loadoldboard : loadboard)(buf.data(), 0, &m->x, &m->y, &m->z, &m->ang, &m->sect);
    // The search mode is global and must go back to its old value, or later tests would look up
    // names differently.
    pathsearchmode = keep;
    return m->result;
}

// Reads the version from the file's first four bytes, without the loader, so a test sees what was
// really written. A file too short to hold it gives -1.
int32_t fileversion(const std::string &name)
{
    std::vector<uint8_t> d = fixtures::readfile(name);
    if (d.size() < 4) return -1;
    return rdi32(d.data());
}

// ---------------------------------------------------------------------------------------------
// Loading and saving
// ---------------------------------------------------------------------------------------------

TEST(MapFile, LoadsEveryFieldOfVersions7And8)
{
    // Both versions are read from the same builder map and must give the same world; only
    // mapversion tells them apart.
    for (int version : {7, 8}) {
        SCOPED_TRACE(version);
        MapBuilder b = tworooms();
        decorate(b);
        LoadedMap m = fixtures::loadintoworld(b, version);
        ASSERT_EQ(m.result, 0);
        EXPECT_EQ(mapversion, version);
        EXPECT_EQ(m.x, 512);
        EXPECT_EQ(m.y, 200);
        EXPECT_EQ(m.z, -4096);
        EXPECT_EQ(m.ang, 512);
        EXPECT_EQ(m.sect, 0);
        ASSERT_EQ(numsectors, 2);
        ASSERT_EQ(numwalls, 14);
        for (int i = 0; i < numsectors; i++) expectsector(sector[i], b.sector(i));
        for (int i = 0; i < numwalls; i++) expectwall(wall[i], b.wall(i));
        for (int i = 0; i < b.numsprites(); i++) expectsprite(sprite[i], b.sprite(i));
        EXPECT_EQ(fixtures::checkloadedworld(), "");
        // File sprite i is sprite i, at the head of its lists.
        EXPECT_EQ(headspritesect[0], 2);
        // Sprites are filed in file order, each at the head, so sprite 2 stands before sprite 0
        // and the first room's list reads 2, 0.
        EXPECT_EQ(nextspritesect[2], 0);
        EXPECT_EQ(headspritesect[1], 1);
        EXPECT_EQ(headspritestat[1], 1);
        // The file holds three sprites, so slot 3 is the first one left over and must still be on
        // the free list, whose status number is MAXSTATUS.
        EXPECT_EQ(sprite[3].statnum, MAXSTATUS);
    }
}

// Checks the round trip twice: the saved file against the builder's bytes, then the world loaded
// from it field by field. A mistake that reading and writing share would pass the second check but
// not the first.
TEST(MapFile, SaveLoadRoundTripKeepsEveryField)
{
    MapBuilder b = tworooms();
    decorate(b);
    // One sprite per status list, in ascending order, so the saved order equals the file order.
    ASSERT_EQ(fixtures::loadintoworld(b, 7).result, 0);
    fixtures::TempDir dir;
    ASSERT_EQ(save(dir.file("a.map"), 512, 200, -4096, 512, 0), 0);
    // Compared byte for byte, so the header, the counts and the order of the records must match as
    // well as the fields.
    EXPECT_EQ(fixtures::readfile(dir.file("a.map")), b.bytes(7));
    EXPECT_EQ(mapversion, 7);

    LoadedMap m;
    ASSERT_EQ(load(dir.file("a.map"), &m), 0);
    for (int i = 0; i < numsectors; i++) expectsector(sector[i], b.sector(i));
    for (int i = 0; i < numwalls; i++) expectwall(wall[i], b.wall(i));
    for (int i = 0; i < b.numsprites(); i++) expectsprite(sprite[i], b.sprite(i));
}

TEST(MapFile, SavesSpritesInStatusListOrder)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    for (int i = 0; i < 8; i++) {
        // The map was loaded without sprites, so new ones take slots 0 to 7 in turn. Each keeps
        // its first number in lotag, which identifies it once saving has renumbered the sprites.
        ASSERT_EQ(insertsprite(0, 9), i);
        sprite[i].lotag = (int16_t)i;
        sprite[i].picnum = 1;
    }
    ASSERT_EQ(changespritestat(2, 3), 0);
    ASSERT_EQ(changespritestat(7, 3), 0);  // list 3: 7 then 2
    ASSERT_EQ(changespritestat(5, 0), 0);  // list 0: 5
    // Leaves sprite 5 on list 0, and 7 then 2 on list 3. The file should hold them as 5, 2, 7:
    // list 0 first, then list 3 from its tail.
    for (int i : {0, 1, 3, 4, 6}) ASSERT_EQ(deletesprite((int16_t)i), 0);
    fixtures::TempDir dir;
    ASSERT_EQ(save(dir.file("o.map")), 0);
    ASSERT_EQ(load(dir.file("o.map")), 0);
    // Each list is written from its tail, so the loader's insertions at the head rebuild it in its order.
    EXPECT_EQ(sprite[0].lotag, 5);
    // Lotag 2 comes before lotag 7 in the file. The loader puts 2 at the head of list 3 and then 7
    // in front of it, which restores the order 7, 2.
    EXPECT_EQ(sprite[1].lotag, 2);
    EXPECT_EQ(sprite[2].lotag, 7);
    EXPECT_EQ(sprite[0].statnum, 0);
    EXPECT_EQ(sprite[1].statnum, 3);
    EXPECT_EQ(sprite[3].statnum, MAXSTATUS);
    EXPECT_EQ(headspritestat[3], 2);
    EXPECT_EQ(nextspritestat[2], 1) << "list 3: 7 then 2, as saved";
}

// 1024 octagons of 8 walls each: exactly the version 7 limits for sectors and walls.
MapBuilder v7limitmap(int nsprites)
{
    MapBuilder b;
    for (int i = 0; i < 1024; i++) {
        // Each octagon is 300 units wide in a cell of 512, so none touch and no portals are
        // needed. 1024 * 8 gives 8192 walls.
        const int32_t x = (i % 32) * 512, y = (i / 32) * 512;
        int s = b.addsector({{x + 100, y}, {x + 200, y}, {x + 300, y + 100}, {x + 300, y + 200}, {x + 200, y + 300},
                             {x + 100, y + 300}, {x, y + 200}, {x, y + 100}});
        (void)s;
    }
    // The offset of 150 is the middle of an octagon. Sprite numbers from 1024 on start again at
    // octagon 0, so 4096 sprites put four in each.
    for (int i = 0; i < nsprites; i++) b.addsprite(i % 1024, (i % 32) * 512 + 150, ((i % 1024) / 32) * 512 + 150, 0);
    return b;
}

// The map comes in as version 8 with 1024 sectors, 8192 walls and 4096 sprites, each at the
// version 7 limit. The version written must follow from the counts, not from the version that was
// loaded.
TEST(MapFile, SaveChoosesVersion7WhileTheCountsFitIt)
{
    MapBuilder b = v7limitmap(4096);
    ASSERT_EQ(b.numwalls(), 8192);
    ASSERT_EQ(fixtures::loadintoworld(b, 8).result, 0);
    fixtures::TempDir dir;
    ASSERT_EQ(save(dir.file("v.map")), 0);
    EXPECT_EQ(fileversion(dir.file("v.map")), 7);
    EXPECT_EQ(mapversion, 7);
    // Sprite number 4097 in the count is one more than version 7 takes, so the same save now has
    // to write version 8.
    ASSERT_GE(insertsprite(0, 0), 0);
    ASSERT_EQ(save(dir.file("v.map")), 0);
    EXPECT_EQ(fileversion(dir.file("v.map")), 8);
    EXPECT_EQ(mapversion, 8);
    ASSERT_EQ(load(dir.file("v.map")), 0);
    // Slot 4096 is used only if all 4097 sprites came back; an empty slot would show MAXSTATUS
    // instead of 0.
    EXPECT_EQ(sprite[4096].statnum, 0);
}

TEST(MapFile, Version7RefusesCountsOverItsLimitsThatVersion8Takes)
{
    MapBuilder b = v7limitmap(0);
    // The extra room makes 1025 sectors and 8196 walls, just over both version 7 limits. It lies
    // at negative coordinates, clear of the octagons.
    b.addrect(-2000, -2000, -1000, -1000);
    EXPECT_EQ(fixtures::loadintoworld(b, 7).result, -1);
    EXPECT_EQ(fixtures::loadintoworld(b, 8).result, 0);
    EXPECT_EQ(numsectors, 1025);
}

TEST(MapFile, VoxelKindIsDroppedOtherKindsKept)
{
    MapBuilder b;
    int s = b.addrect(0, 0, 1024, 1024);
    // 0x31 | 0x80 is 0xB1. With both kind bits set, 0x30 is cleared and the rest kept, which
    // leaves 0x81. The next two sprites set one kind bit each and come back unchanged.
    b.addsprite(s, 10, 10, 0).cstat = 0x31 | 0x80;
    b.addsprite(s, 10, 10, 0).cstat = 0x10 | 0x41;
    b.addsprite(s, 10, 10, 0).cstat = 0x20 | 0x08;
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    EXPECT_EQ(sprite[0].cstat, 0x81);
    EXPECT_EQ(sprite[1].cstat, 0x51);
    EXPECT_EQ(sprite[2].cstat, 0x28);
}

TEST(MapFile, StartOutsideEverySectorGivesSectorMinusOne)
{
    MapBuilder b = tworooms();
    // The file names sector 0, but the start point is far outside. The loader has to work the
    // sector out from the position instead of passing on the stored number.
    b.setstart(-5000, -5000, 0, 0, 0);
    LoadedMap m = fixtures::loadintoworld(b);
    EXPECT_EQ(m.result, 0);
    EXPECT_EQ(m.sect, -1);
    // A wrong guess inside the map is corrected.
    b.setstart(1500, 500, 0, 0, 0);
    // Sector 0 is again the stored guess, while x = 1500 lies in the second room, so the answer
    // must be 1.
    m = fixtures::loadintoworld(b);
    EXPECT_EQ(m.sect, 1);
}

TEST(MapFile, LoadClearsSeenBitsAndRenderExtensions)
{
    // Puts marks into the arrays before loading. The first and last parts of spriteext are both
    // touched, so clearing only the entries the small map uses would not be enough.
    show2dsector[0] = 0xff;
    show2dwall[3] = 0x10;
    show2dsprite[100] = 1;
    spriteext[5].angoffset = 9;
    spriteext[MAXSPRITESEXT - 1].flags = 3;
    guniqhudid = 77;
    ASSERT_EQ(fixtures::loadintoworld(tworooms()).result, 0);
    EXPECT_EQ(show2dsector[0], 0);
    EXPECT_EQ(show2dwall[3], 0);
    EXPECT_EQ(show2dsprite[100], 0);
    EXPECT_EQ(spriteext[5].angoffset, 0);
    EXPECT_EQ(spriteext[MAXSPRITESEXT - 1].flags, 0);
    EXPECT_EQ(guniqhudid, 0);
}

TEST(MapFile, NameEndingIn0xFFIsCutInTheCallersBuffer)
{
    // A last byte of 0xFF is a mark for the loader, not part of the name. It is removed even
    // though no such map is found and the load fails.
    char name[] = "nosuchmap.map\xff";
    int32_t x, y, z;
    int16_t a, s;
    EXPECT_EQ(loadboard(name, 0, &x, &y, &z, &a, &s), -1);
    EXPECT_STREQ(name, "nosuchmap.map");
    char empty[] = "";
    EXPECT_EQ(loadboard(empty, 0, &x, &y, &z, &a, &s), -1);
}

// Maps come from group files too; a name ending in 0xFF looks only in the first group file.
TEST(MapFile, LoadsFromGroupFilesAndHonoursTheFirstGroupMark)
{
    fixtures::TempDir dir;
    MapBuilder one = tworooms(), two = tworooms();
    // The two maps differ only in this lotag, so it tells which group file a loaded map came from.
    one.sector(0).lotag = 1;
    two.sector(0).lotag = 2;
    fixtures::GrpWriter g0, g1;
    g0.add("LEVEL.MAP", one.bytes(7));
    g1.add("LEVEL.MAP", two.bytes(7));
    g1.add("ONLYTWO.MAP", two.bytes(8));
    ASSERT_TRUE(g0.write(dir.file("first.grp")));
    ASSERT_TRUE(g1.write(dir.file("second.grp")));
    // Set to 1 only while the group files themselves are opened by their paths, then back to 0 for
    // the map lookups.
    pathsearchmode = 1;
    ASSERT_GE(initgroupfile(dir.file("first.grp").c_str()), 0);
    ASSERT_GE(initgroupfile(dir.file("second.grp").c_str()), 0);
    pathsearchmode = 0;

    int32_t x, y, z;
    int16_t a, s;
    char level[] = "level.map";
    EXPECT_EQ(loadboard(level, 0, &x, &y, &z, &a, &s), 0);
    EXPECT_EQ(sector[0].lotag, 2);  // the newer group hides the older
    // The mark limits the search to the first group, so the older map with lotag 1 is found
    // although the second group holds the same name.
    char first[] = "level.map\xff";
    EXPECT_EQ(loadboard(first, 0, &x, &y, &z, &a, &s), 0);
    EXPECT_STREQ(first, "level.map");
    EXPECT_EQ(sector[0].lotag, 1);
    // This map exists only in the second group, so with the mark the load must fail instead of
    // falling back to the other group. Without the mark the same name loads.
    char onlytwo[] = "onlytwo.map\xff";
    EXPECT_EQ(loadboard(onlytwo, 0, &x, &y, &z, &a, &s), -1);
    char onlytwoall[] = "onlytwo.map";
    EXPECT_EQ(loadboard(onlytwoall, 0, &x, &y, &z, &a, &s), 0);
    EXPECT_EQ(mapversion, 8);
    // Closes both groups, since open group files are global and would let later tests find these
    // maps.
    uninitgroupfile();
}

TEST(MapFile, MissingFileAndWrongVersions)
{
    int32_t x, y, z;
    int16_t a, s;
    char missing[] = "/nonexistent/folder/x.map";
    // Set to a value that neither loader leaves behind here, so the checks show that each sets its
    // own version, 7 or 5, even when the file cannot be opened.
    mapversion = 8;
    EXPECT_EQ(loadboard(missing, 0, &x, &y, &z, &a, &s), -1);
    EXPECT_EQ(mapversion, 7);
    EXPECT_EQ(loadoldboard(missing, 0, &x, &y, &z, &a, &s), -1);
    EXPECT_EQ(mapversion, 5);

    ASSERT_EQ(fixtures::loadintoworld(tworooms()).result, 0);
    // Taken after the failed opens above, because those do change mapversion. A wrong version
    // number must leave even that as it was.
    WorldSnapshot before = WorldSnapshot::take();
    MapBuilder b = tworooms();
    // Each loader turns down the other's versions with -2, which is distinct from -1 for a file
    // that cannot be opened or holds a damaged map.
    EXPECT_EQ(fixtures::loadbytesintoworld(b.bytes(6), false).result, -2);
    EXPECT_EQ(fixtures::loadbytesintoworld(b.bytes(7), true).result, -2);
    std::vector<uint8_t> v9 = b.bytes(8);
    // The version is stored low byte first, so changing byte 0 turns 8 into 9.
    v9[0] = 9;
    EXPECT_EQ(fixtures::loadbytesintoworld(v9).result, -2);
    EXPECT_TRUE(before.bytes == WorldSnapshot::take().bytes);
}

// ---------------------------------------------------------------------------------------------
// Old versions
// ---------------------------------------------------------------------------------------------

TEST(MapFile, OldVersionsConvertSlopes)
{
    // Old slopes are multiplied by 32 and held to 16 bits: 100 becomes 3200, while 2000 would be
    // 64000 and stops at 32767. Without the slope flag the stored number is dropped and the result
    // is 0.
    struct Case {
        int16_t stored;
        bool flag;
        int16_t expect;
    } cases[] = {{100, true, 3200}, {100, false, 0}, {2000, true, 32767}, {-2000, true, -32768}, {-5, true, -160}};
    for (int version : {5, 6})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(version) + " " + std::to_string(c.stored));
            MapBuilder b = tworooms();
            b.sector(1).floorheinum = c.stored;
            b.sector(1).floorstat = (int16_t)(c.flag ? 2 : 0);
            b.sector(1).ceilingheinum = c.stored;
            // Bit 1 is set in both cases, so the conversion has to test bit 2 itself and not just
            // whether the flags are non-zero.
            b.sector(1).ceilingstat = (int16_t)(c.flag ? 3 : 1);
            ASSERT_EQ(fixtures::loadintoworld(b, version).result, 0);
            EXPECT_EQ(mapversion, version);
            EXPECT_EQ(sector[1].floorheinum, c.expect);
            EXPECT_EQ(sector[1].ceilingheinum, c.expect);
        }
}

TEST(MapFile, Version6KeepsEveryFieldItHas)
{
    MapBuilder b = tworooms();
    decorate(b);
    for (int i = 0; i < b.numsectors(); i++) {
        // Old sectors hold 8-bit flags and coarse slopes; keep within what they can say.
        b.sector(i).ceilingstat &= 0xff;
        b.sector(i).floorstat &= 0xff;
        b.sector(i).filler = 0;
        b.sector(i).floorheinum = b.sector(i).ceilingheinum = 0;
    }
    // The loaded sprites are expected to have filler 0 in version 6, so the builder's records are
    // changed to match before the comparison.
    for (int i = 0; i < b.numsprites(); i++) b.sprite(i).filler = 0;
    ASSERT_EQ(fixtures::loadintoworld(b, 6).result, 0);
    for (int i = 0; i < numsectors; i++) expectsector(sector[i], b.sector(i));
    for (int i = 0; i < numwalls; i++) expectwall(wall[i], b.wall(i));
    for (int i = 0; i < b.numsprites(); i++) expectsprite(sprite[i], b.sprite(i));
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST(MapFile, Version5TakesPalettesFromSectorsAndSetsClipDistance)
{
    MapBuilder b = tworooms();
    decorate(b);
    b.sector(0).ceilingstat = 0x01;  // sky ceiling: its sprites take the ceiling palette
    // The four palettes differ from each other, so a palette taken from the wrong sector or the
    // wrong surface shows. 13 must appear nowhere, because the second room has no sky ceiling.
    b.sector(0).ceilingpal = 11;
    b.sector(0).floorpal = 12;
    b.sector(1).ceilingstat = 0;
    b.sector(1).ceilingpal = 13;
    b.sector(1).floorpal = 14;
    b.sector(0).floorheinum = b.sector(0).ceilingheinum = 0;
    b.sector(1).floorheinum = b.sector(1).ceilingheinum = 0;
    b.sector(0).floorstat = b.sector(1).floorstat = 0;
    for (int i = 0; i < b.numsprites(); i++) b.sprite(i).cstat = 0x41;
    ASSERT_EQ(fixtures::loadintoworld(b, 5).result, 0);
    EXPECT_EQ(mapversion, 5);
    // Walls take the floor palette of the sector that owns them: walls 0 to 9 belong to the first
    // room, pillar included, and 10 to 13 to the second.
    for (int w = 0; w < 10; w++) EXPECT_EQ(wall[w].pal, 12) << w;
    for (int w = 10; w < 14; w++) EXPECT_EQ(wall[w].pal, 14) << w;
    // Sprites 0 and 2 stand under the sky ceiling and get its palette 11. Sprite 1 is in the
    // second room and gets the floor palette 14.
    EXPECT_EQ(sprite[0].pal, 11);
    EXPECT_EQ(sprite[1].pal, 14);
    EXPECT_EQ(sprite[2].pal, 11);
    for (int i = 0; i < 3; i++) {
        // The decorated clip distances 40 to 42 must not come through: in version 5 each sprite
        // gets 32, and the offsets and filler become 0.
        EXPECT_EQ(sprite[i].clipdist, 32);
        EXPECT_EQ(sprite[i].xoffset, 0);
        EXPECT_EQ(sprite[i].yoffset, 0);
        EXPECT_EQ(sprite[i].filler, 0);
        EXPECT_EQ(sprite[i].cstat, 0x41);
        EXPECT_EQ(sprite[i].xrepeat, b.sprite(i).xrepeat);
        EXPECT_EQ(sprite[i].owner, b.sprite(i).owner);
        EXPECT_EQ(sprite[i].extra, b.sprite(i).extra);
    }
    EXPECT_EQ(wall[3].cstat, b.wall(3).cstat);
    // The portal has to survive the conversion: wall 13 still leads to wall 2.
    EXPECT_EQ(wall[13].nextwall, 2);
    EXPECT_EQ(wall[13].lotag, b.wall(13).lotag);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

// ---------------------------------------------------------------------------------------------
// Damaged maps: refused with -1, and the world loaded before stays as it was
// ---------------------------------------------------------------------------------------------

void put16(std::vector<uint8_t> &d, size_t at, int v)
{
    // Overwrites two bytes, low byte first. A negative number goes in as its 16-bit pattern, so -1
    // becomes FF FF, and 9216 becomes 00 24.
    d[at] = (uint8_t)v;
    d[at + 1] = (uint8_t)((unsigned)v >> 8);
}

// Offsets into a version 7 file of tworooms(): 2 sectors, 14 walls (the portal is wall 2 to wall 13),
// 3 sprites.
constexpr size_t kSectors = 22, kWallCount = 22 + 2 * 40, kWalls = kWallCount + 2, kSpriteCount = kWalls + 14 * 32,
                 kSprites = kSpriteCount + 2, kEnd = kSprites + 3 * 44;

// A damaged map is refused when loading it could crash or corrupt; otherwise it loads repaired, the log
// naming what was mended (repaired holds a piece of that line).
struct DamageCase {
    // Names the case in a failure report.
    const char *what;
    // Edits the bytes in place and may also shorten them.
    std::function<void(std::vector<uint8_t> &)> damage;
    // Null means that the map must be refused with -1. Otherwise it must load, and the log must
    // contain this text.
    const char *repaired = nullptr;
};

// Records are 40 bytes for a sector, 32 for a wall and 44 for a sprite, with the field's offset
// added last. The next sector of wall 2, for example, is at 104 + 32 * 2 + 12 = 180. Each case
// starts from a fresh copy, so their order does not matter.
const DamageCase damages[] = {
    {"empty file", [](auto &d) { d.clear(); }},
    {"cut in the header", [](auto &d) { d.resize(10); }},
    {"cut before the sector count", [](auto &d) { d.resize(21); }},
    {"cut inside the sectors", [](auto &d) { d.resize(kSectors + 50); }},
    {"cut inside the walls", [](auto &d) { d.resize(kWalls + 100); }},
    {"cut before the sprite count", [](auto &d) { d.resize(kSpriteCount + 1); }},
    {"cut inside the last sprite", [](auto &d) { d.resize(kEnd - 1); }},
    {"negative sector count", [](auto &d) { put16(d, 20, -1); }},
    {"negative wall count", [](auto &d) { put16(d, kWallCount, -12); }},
    {"negative sprite count", [](auto &d) { put16(d, kSpriteCount, -3); }},
    {"sector count over the limit", [](auto &d) { put16(d, 20, 1025); }},
    {"wall count over the limit", [](auto &d) { put16(d, kWallCount, 8193); }},
    {"sprite count over the limit", [](auto &d) { put16(d, kSpriteCount, 4097); }},
    {"wall count one short (the rest read out of step)", [](auto &d) { put16(d, kWallCount, 13); }},
    {"first sector not at wall 0", [](auto &d) { put16(d, kSectors, 1); }},
    {"sector wall ranges overlap", [](auto &d) { put16(d, kSectors + 40, 7); }},
    {"sector with two walls", [](auto &d) { put16(d, kSectors + 40 + 2, 2); }},
    {"point2 outside its sector", [](auto &d) { put16(d, kWalls + 32 * 9 + 8, 3); }},
    {"point2 negative", [](auto &d) { put16(d, kWalls + 32 * 0 + 8, -1); }},
    {"loop left open", [](auto &d) { put16(d, kWalls + 32 * 3 + 8, 1); }},
    {"next sector out of range", [](auto &d) { put16(d, kWalls + 32 * 2 + 12, 2); }},
    {"next sector negative, next wall set", [](auto &d) { put16(d, kWalls + 32 * 2 + 12, -1); }, "wall 2 is a portal"},
    {"next wall negative, next sector set", [](auto &d) { put16(d, kWalls + 32 * 13 + 10, -1); },
     "wall 13 is a portal"},
    {"next wall out of range", [](auto &d) { put16(d, kWalls + 32 * 2 + 10, 300); }},
    {"next wall not in the next sector", [](auto &d) { put16(d, kWalls + 32 * 2 + 10, 2); }, "wall 13 is a portal"},
    {"portal one way only", [](auto &d) {
         // Both links of wall 13 are removed, which makes it a plain wall. Wall 2 still points at
         // it, so the mend is reported for wall 2.
         put16(d, kWalls + 32 * 13 + 10, -1);
         put16(d, kWalls + 32 * 13 + 12, -1);
     }, "wall 2 is a portal to sector 1 wall 13 not linked back"},
    {"portal back to the wrong sector", [](auto &d) { put16(d, kWalls + 32 * 13 + 12, 1); }, "wall 13 is a portal"},
    {"ceiling tile 9216", [](auto &d) { put16(d, kSectors + 16, 9216); }, "sector 0 has ceiling tile 9216"},
    {"floor tile negative", [](auto &d) { put16(d, kSectors + 40 + 24, -1); }, "sector 1 has floor tile -1"},
    {"wall tile 9216", [](auto &d) { put16(d, kWalls + 32 * 4 + 16, 9216); }, "wall 4 has a tile 9216"},
    {"over tile negative", [](auto &d) { put16(d, kWalls + 32 * 4 + 18, -2); }, "wall 4 has an over tile -2"},
    {"over tile 10000", [](auto &d) { put16(d, kWalls + 32 * 5 + 18, 10000); }, "wall 5 has an over tile 10000"},
    {"sprite tile 9216", [](auto &d) { put16(d, kSprites + 44 * 2 + 14, 9216); }, "sprite 2 has a tile 9216"},
    {"sprite in sector 2 of 2", [](auto &d) { put16(d, kSprites + 44 * 1 + 24, 2); }},
    {"sprite in sector 4096", [](auto &d) { put16(d, kSprites + 44 * 1 + 24, 4096); }},
    {"sprite in sector -1", [](auto &d) { put16(d, kSprites + 24, -1); }},
    {"sprite in status 1024", [](auto &d) { put16(d, kSprites + 44 * 2 + 26, 1024); }},
    {"sprite in status -1", [](auto &d) { put16(d, kSprites + 26, -1); }},
};

TEST(MapFile, DamagedMapsAreRefusedOrLoadRepaired)
{
    const std::vector<uint8_t> good = tworooms().bytes(7);
    // Guards the offsets above: if tworooms or a record size changes, this stops the test before
    // the cases damage the wrong bytes. The load that follows shows that the undamaged file is
    // accepted.
    ASSERT_EQ(good.size(), kEnd);
    ASSERT_EQ(fixtures::loadbytesintoworld(good).result, 0);

    // The world loaded before: another map, with an edit the editor has not saved.
    MapBuilder other;
    other.addrect(-100, -100, 100, 100);
    other.addsprite(0, 0, 0, 0, 5, 7);
    ASSERT_EQ(fixtures::loadintoworld(other).result, 0);
    // These three values come from no file, so a refused load that cleared or reloaded anything
    // would lose them.
    sector[0].lotag = 4242;
    show2dsector[0] = 1;
    spriteext[0].angoffset = 3;
    const WorldSnapshot before = WorldSnapshot::take();

    for (const DamageCase &c : damages) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> d = good;
        c.damage(d);
        // The loader reports on standard output. The output is caught for each case, so a message
        // from one cannot satisfy the check of another.
        testing::internal::CaptureStdout();
        const int32_t result = fixtures::loadbytesintoworld(d).result;
        const std::string log = testing::internal::GetCapturedStdout();
        // Refused or mended, a damaged map must not pass without a message.
        EXPECT_NE(log.find("Map "), std::string::npos) << "no message";
        if (c.repaired) {
            ASSERT_EQ(result, 0) << log;
            EXPECT_NE(log.find(c.repaired), std::string::npos) << log;
            EXPECT_EQ(fixtures::checkloadedworld(), "");
            // Back to the world before, for the next case to prove a refusal changes nothing.
            ASSERT_EQ(fixtures::loadintoworld(other).result, 0);
            // Repeats the edits made before the snapshot was taken. They must stay the same in
            // both places, or the next refused case would differ from the snapshot for no fault of
            // the loader.
            sector[0].lotag = 4242;
            show2dsector[0] = 1;
            spriteext[0].angoffset = 3;
        } else {
            EXPECT_EQ(result, -1);
            // Compares the whole world, which also catches a loader that writes part of a map
            // before it finds the damage.
            EXPECT_TRUE(before.bytes == WorldSnapshot::take().bytes);
        }
    }
    EXPECT_EQ(sector[0].lotag, 4242);
}

TEST(MapFile, TrailingBytesAfterTheSpritesAreIgnored)
{
    // The counts in the file say where the sprites end, so one extra byte after them is no reason
    // to refuse the map, while one byte too few is.
    std::vector<uint8_t> d = tworooms().bytes(8);
    d.push_back(0xAA);
    EXPECT_EQ(fixtures::loadbytesintoworld(d).result, 0);
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST(MapFile, EmptyMapLoadsAndSaves)
{
    MapBuilder b;
    // With no sectors there is none to start in, so -1 is stored, loaded and saved again
    // unchanged.
    b.setstart(0, 0, 0, 0, -1);
    LoadedMap m = fixtures::loadintoworld(b);
    ASSERT_EQ(m.result, 0);
    EXPECT_EQ(numsectors, 0);
    EXPECT_EQ(m.sect, -1);
    fixtures::TempDir dir;
    EXPECT_EQ(save(dir.file("e.map"), 0, 0, 0, 0, -1), 0);
    // Even with all counts at 0 the save must write the complete header and the three counts, byte
    // for byte as the builder does.
    EXPECT_EQ(fixtures::readfile(dir.file("e.map")), b.bytes(7));
}

// ---------------------------------------------------------------------------------------------
// Saving safely
// ---------------------------------------------------------------------------------------------

TEST(MapFile, FailedSaveReportsAndKeepsTheOldFile)
{
    ASSERT_EQ(fixtures::loadintoworld(tworooms()).result, 0);
    EXPECT_EQ(save("/nonexistent/folder/x.map"), -1);

    // A folder standing where the map should go: the rename fails, nothing is left behind.
    fixtures::TempDir dir;
    const std::string target = dir.file("taken.map");
    ASSERT_TRUE(fixtures::writefile(dir.file("keep.map"), {1, 2, 3}));
    ASSERT_EQ(std::system(("mkdir '" + target + "'").c_str()), 0);
    // A successful save of this small map would set 7, so an 8 that stays shows that a failed save
    // leaves the version alone.
    mapversion = 8;
    EXPECT_EQ(save(target), -1);
    EXPECT_EQ(mapversion, 8);
    // Counts the entries, hidden ones too: only keep.map and the folder taken.map may be there, so
    // a temporary file left behind would make three.
    EXPECT_EQ(std::system(("test $(ls -A '" + dir.path() + "' | wc -l) -eq 2").c_str()), 0);
    // An existing map is replaced whole.
    EXPECT_EQ(save(dir.file("keep.map")), 0);
    EXPECT_EQ(fileversion(dir.file("keep.map")), 7);
    EXPECT_EQ(load(dir.file("keep.map")), 0);

    // Saved through a link, with the map's own mode: the link stays, its target is replaced, the mode kept.
    ASSERT_EQ(chmod(dir.file("keep.map").c_str(), 0640), 0);
    // The link's target is a relative name, which is resolved from the folder that holds the link.
    ASSERT_EQ(symlink("keep.map", dir.file("link.map").c_str()), 0);
    EXPECT_EQ(save(dir.file("link.map")), 0);
    struct stat st;
    // lstat looks at the link itself and stat at the file behind it. Renaming a new file over the
    // link would turn it into a plain file, which the first check would catch.
    ASSERT_EQ(lstat(dir.file("link.map").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(dir.file("keep.map").c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(load(dir.file("keep.map")), 0);
}

TEST(MapFile, BrokenStatusListsAreNotSaved)
{
    ASSERT_EQ(fixtures::loadintoworld(tworooms()).result, 0);
    // Sprite 2 is alone on status list 2, so pointing it at itself makes a walk that never reaches
    // -1. The save has to notice this and give up instead of looping or writing endless sprites.
    nextspritestat[2] = 2;  // a list that never ends
    fixtures::TempDir dir;
    EXPECT_EQ(save(dir.file("loop.map")), -1);
    // The lists are global, so they are reset here before another test can walk into the loop.
    initspritelists();
}

// ---------------------------------------------------------------------------------------------
// Re-filing sprites by position
// ---------------------------------------------------------------------------------------------

TEST(SetSprite, RefilesByPositionAndKeepsTheSectorOutsideTheMap)
{
    ASSERT_EQ(fixtures::loadintoworld(tworooms()).result, 0);
    // Sprite 0 is in room 0; moving it into the hall puts it at the head of the hall's list.
    EXPECT_EQ(setsprite(0, 1500, 300, 77), 0);
    // The position, the sector number and the list must change together: sprite 0 now heads the
    // list of sector 1, in front of sprite 1.
    EXPECT_EQ(sprite[0].sectnum, 1);
    EXPECT_EQ(headspritesect[1], 0);
    EXPECT_EQ(sprite[0].z, 77);
    // Staying in the same sector keeps the list order.
    EXPECT_EQ(setsprite(0, 1600, 300, 0), 0);
    EXPECT_EQ(headspritesect[1], 0);
    // Sprite 1 still follows, so a move within the sector did not take sprite 0 out of the list
    // and damage its links.
    EXPECT_EQ(nextspritesect[0], 1);
    // Outside every sector: -1, the old sector, the new position.
    EXPECT_EQ(setsprite(0, -9000, 5, 6), -1);
    EXPECT_EQ(sprite[0].sectnum, 1);
    // The position is stored even though no sector holds it, while the sprite stays filed under
    // its last sector. Callers learn of it only from the -1.
    EXPECT_EQ(sprite[0].x, -9000);
    // Inside the pillar (the room's inner loop) is outside the room.
    EXPECT_EQ(setsprite(0, 500, 500, 0), -1);
    // After moves that succeeded and moves that found no sector, the lists and the sprite records
    // must still agree.
    EXPECT_EQ(fixtures::checkloadedworld(), "");
}

TEST(SetSprite, SetSpriteZPicksTheSectorWhoseHeightsHoldZ)
{
    // Two sectors over the same ground: the later one wins in 2D; z picks between them.
    MapBuilder b;
    // Sector 0 spans z -8192 to 0 and sector 1 spans -30000 to -20000, with a gap between them
    // that belongs to neither.
    b.addrect(0, 0, 1024, 1024, 0, -8192);
    b.addrect(0, 0, 1024, 1024, -20000, -30000);
    b.addsprite(0, 500, 500, -100);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    EXPECT_EQ(setspritez(0, 500, 500, -25000), 0);
    EXPECT_EQ(sprite[0].sectnum, 1);
    EXPECT_EQ(setspritez(0, 500, 500, -4000), 0);
    EXPECT_EQ(sprite[0].sectnum, 0);
    // -15000 falls into the gap, so no sector fits and the sprite keeps sector 0, its last one.
    EXPECT_EQ(setspritez(0, 500, 500, -15000), -1);
    EXPECT_EQ(sprite[0].sectnum, 0);
    EXPECT_EQ(setsprite(0, 500, 500, 0), 0);
    EXPECT_EQ(sprite[0].sectnum, 0);  // the sprite's own sector still holds the point
}

// The builder takes loops in either direction; the engine's point-in-sector test agrees with it.
TEST(MapBuilder, LoopsGivenEitherWayFaceIntoTheirSector)
{
    // Runs the same room and hole in both directions. The builder has to turn the loops as needed,
    // so tests can list points either way.
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        std::vector<fixtures::MapPoint> outer{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
        std::vector<fixtures::MapPoint> hole{{400, 400}, {600, 400}, {600, 600}, {400, 600}};
        if (reversed) {
            std::reverse(outer.begin(), outer.end());
            std::reverse(hole.begin(), hole.end());
        }
        MapBuilder b;
        b.addsector(outer);
        // The return value is the number of the new loop's first wall: the outline takes walls 0
        // to 3, so the hole starts at 4.
        EXPECT_EQ(b.addloop(hole), 4);
        EXPECT_EQ(b.wall(0).x, outer[0].x);  // the first point stays first
        b.addsprite(0, 100, 100, 0);
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        EXPECT_EQ(fixtures::checkloadedworld(), "");
        // One point in the room, one in the hole and one beyond the outline. A loop left facing
        // the wrong way would swap inside and outside for at least one of them.
        EXPECT_EQ(setsprite(0, 900, 200, 0), 0);
        EXPECT_EQ(setsprite(0, 500, 500, 0), -1);  // in the hole
        EXPECT_EQ(setsprite(0, 1500, 500, 0), -1);
    }
}

}  // namespace
