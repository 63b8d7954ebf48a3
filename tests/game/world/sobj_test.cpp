// Sector objects: reading an object out of the map, the level check's refusals, and the body mover that puts its
// walls, carried sprites and riding players where its pose puts them.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "player.h"
#include "sector.h"
#include "sobj.h"
#include "sprite.h"
#include "track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Tile given to the sprites made by World::marker, while World::thing uses 1200. What a marker
// does then depends on its hitag, with lotag and the other sprite fields as parameters.
constexpr int16_t ST1 = 2307;
// The largest 32-bit value has two uses here: it is the xmid of an unused object record, and the
// position PlaceSectorObject is given to take an object out of the world.
constexpr int32_t FAR = 0x7FFFFFFF;

// The test world: a big room with a square hole that a square platform fills (object 0, centre sector tagged 501,
// every platform wall on the outer loop). Negative coordinates make the way back from out of the world overflow
// 32 bits.
struct World {
    fixtures::MapBuilder b;
    // Sector indices returned by the builder, -1 until the constructor has run. The same indices
    // are used on the live sector array after loading.
    int room = -1, plat = -1;
    // Also the pivot expected when no centre marker (hitag 27) is placed. It follows the platform
    // and not the corner box: the distance cases of the level check stretch the box to x 40000 and
    // still measure from -2000.
    int32_t px = -2000, py = -2000;                        // the platform's middle
    int32_t x1 = -3500, y1 = -3500, x2 = -500, y2 = -500;  // the corner markers

    World()
    {
        room = b.addrect(-16384, -16384, 16384, 16384, 0, -16384);
        // The hole has the platform's exact corners, so that joinportals can pair the room's inner
        // walls with the platform's. The tests reach the room's side through nextwall of a
        // platform wall.
        b.addloop({{-3000, -3000}, {-1000, -3000}, {-1000, -1000}, {-3000, -1000}});
        plat = b.addrect(-3000, -3000, -1000, -1000, 0, -16384);
        b.joinportals();
        const fixtures::MapSector &ps = b.sector(plat);
        // Bit 0x10 puts a wall on the outer loop. The level check refuses the object when none of
        // the four walls has it, and tests that overwrite extra on one wall take that wall off the
        // loop.
        for (int w = ps.wallptr; w < ps.wallptr + ps.wallnum; w++) b.wall(w).extra = 0x10;
        b.sector(plat).lotag = 501;
        b.sector(plat).hitag = 80;  // a track with no points: the object stays where it is
        // The corner markers are added before other sprites, so they are builder sprites 0 and 1.
        // The level check cases rely on these indices when they spoil or move a corner.
        marker(room, x1, y1, 500);
        marker(room, x2, y2, 501);
        // The start lies well outside the corner box, so the player is not on the object unless a
        // test puts him there.
        b.setstart(8000, 8000, -14848, 0, room);
    }
    // Returns the builder's own sprite, so a case can fill in further fields such as clipdist,
    // xvel or z before the map is loaded.
    fixtures::MapSprite &marker(int sect, int32_t x, int32_t y, int16_t hitag, int16_t lotag = 0)
    {
        fixtures::MapSprite &s = b.addsprite(sect, x, y, 0, ST1);
        s.hitag = hitag;
        s.lotag = lotag;
        return s;
    }
    // A plain sprite the sprite set-up leaves on the default list.
    fixtures::MapSprite &thing(int sect, int32_t x, int32_t y, int32_t z = 0)
    {
        return b.addsprite(sect, x, y, z, 1200);
    }
    // For k from 0 to 3 the walls start at (-3000, -3000), (-1000, -3000), (-1000, -1000) and
    // (-3000, -1000), in the order the rectangle was added.
    int platwall(int k) const { return b.sector(plat).wallptr + k; }
};

// The level load's order: sprites, tracks, sectors (which read the objects), then placing and the main sectors.
SECTOR_OBJECT *load(World &wd)
{
    // An EXPECT rather than an ASSERT, because a fatal assertion needs a function returning void
    // and this one returns the object.
    EXPECT_TRUE(gamesim::loadlevel(wd.b));
    TrackSetup();
    SectorSetup();
    PlaceSectorObjectsOnTracks();
    PostSetupSectorObject();
    return &SectorObject[0];
}

// The sprite list ends at its first negative entry. An s of -1, which is what spriteat gives for a
// missing sprite, therefore yields false, and an ASSERT_TRUE on the result also covers the lookup.
bool carried(const SECTOR_OBJECT *sop, int16_t s)
{
    for (int16_t n : sop->sp_num) {
        if (n < 0) return false;
        if (n == s) return true;
    }
    return false;
}

// The live sprite at (x, y) on a status list, or -1.
int16_t spriteat(int16_t stat, int32_t x, int32_t y)
{
    // The match is exact in x and y and ignores z, and the first hit wins, so sprites that a test
    // looks up this way need distinct positions on their status list.
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
        if (sprite[i].x == x && sprite[i].y == y) return i;
    return -1;
}

// (x, y) turned about the pivot by the angle, as the engine's sine table turns it.
void turn(int32_t cx, int32_t cy, int32_t x, int32_t y, int32_t a, int32_t *ox, int32_t *oy)
{
    // 64 bits are needed because an offset is multiplied by a sine of up to 2 to the 14th, which
    // would overflow 32 bits for large distances.
    const int64_t dx = (int64_t)x - cx, dy = (int64_t)y - cy;
    // A full turn is 2048 units and the cosine is the sine 512 units further on. The table is
    // scaled by 16384, hence the shift by 14, which rounds down. At angle 512 the offset (500, 0)
    // becomes (0, 500). The tests compare for equality, so this rounding has to agree with the
    // mover's.
    const int64_t c = sintable[(a + 512) & 2047], s = sintable[a & 2047];
    *ox = (int32_t)(cx + ((dx * c - dy * s) >> 14));
    *oy = (int32_t)(cy + ((dy * c + dx * s) >> 14));
}

// ---------------------------------------------------------------------------------------------------------------
// Set-up

TEST(SectorObjectSetup, CentreSectorMarkersAndRiders)
{
    // The build step edits the map before loading, and the check step reads the live arrays and
    // the object record afterwards. Both get the same World, whose indices stay usable for the
    // check.
    struct Case {
        const char *name;
        std::function<void(World &)> build;
        std::function<void(World &, SECTOR_OBJECT *)> check;
    };
    const Case cases[] = {
        {"the object, its child sprite and its sectors", [](World &) {},
         [](World &wd, SECTOR_OBJECT *sop) {
             EXPECT_EQ(sop->xmid, wd.px);
             EXPECT_EQ(sop->ymid, wd.py);
             EXPECT_EQ(sop->num_sectors, 1);
             EXPECT_EQ(sop->sector[0], wd.plat);
             // A -1 closes the sector list after its last entry.
             EXPECT_EQ(sop->sector[1], -1);
             EXPECT_EQ(sop->sectp[0], &sector[wd.plat]);
             EXPECT_EQ(sop->mid_sector, wd.plat);
             EXPECT_EQ(sop->num_walls, 4);
             // Track 80 has no points, so it is dropped to -1. Track 99, in a later case, is kept
             // without points.
             EXPECT_EQ(sop->track, -1) << "a track without points";
             // Set-up uses up the centre sector's tags. The level check has to read them before
             // SectorSetup runs.
             EXPECT_EQ(sector[wd.plat].lotag, 0);
             EXPECT_EQ(sector[wd.plat].hitag, 0);
             EXPECT_TRUE(sector[wd.plat].extra & 0x1000);
             for (int k = 0; k < 4; k++) {
                 // Both bits are expected on the platform's wall and on the room's wall behind it,
                 // since the two sides of the portal belong to the moving loop.
                 EXPECT_EQ(wall[wd.platwall(k)].extra & 0xC0, 0xC0) << k;
                 EXPECT_EQ(wall[wall[wd.platwall(k)].nextwall].extra & 0xC0, 0xC0) << k;
             }
             // Fatal, because the index is used on sprite and User in the lines that follow.
             ASSERT_GE(sop->sp_child, 0);
             EXPECT_EQ(sprite[sop->sp_child].statnum, STAT_SO_SP_CHILD);
             EXPECT_EQ(User[sop->sp_child]->SectObj, sop);
             EXPECT_TRUE(User[sop->sp_child]->Flags2 & U2_OBJECT_SPRITE);
             // r = (3000 + 3000) >> 2 = 1500, less a quarter.
             EXPECT_EQ(User[sop->sp_child]->Radius, 1125);
             // The value without a damage marker. The case with hitag 76 shows it replaced by the
             // marker's x velocity.
             EXPECT_EQ(sop->max_damage, -9999);
             EXPECT_EQ(sop->clipdist, 1024);
             EXPECT_EQ(sop->turn_speed, 4);
             EXPECT_EQ(sop->vel_rate, 6);
             EXPECT_EQ(FindBoundSprite(500), nullptr) << "the corner markers are gone";
             EXPECT_EQ(SectorObject[1].xmid, FAR) << "the other records stay free";
         }},
        {"a rider on the box edge is not carried",
         [](World &wd) {
             // The first two sprites lie exactly on a box edge, x = -3500 and y = -500. The third
             // is one unit inside at x = -3499, so the case pins down that the box test is strict.
             wd.thing(wd.room, wd.x1, -2500);
             wd.thing(wd.room, -2500, wd.y2);
             wd.thing(wd.room, wd.x1 + 1, -2500);
         },
         [](World &wd, SECTOR_OBJECT *sop) {
             EXPECT_FALSE(carried(sop, spriteat(STAT_DEFAULT, wd.x1, -2500)));
             EXPECT_FALSE(carried(sop, spriteat(STAT_DEFAULT, -2500, wd.y2)));
             const int16_t in = spriteat(STAT_DEFAULT, wd.x1 + 1, -2500);
             ASSERT_TRUE(carried(sop, in));
             const UserRec *u = User[in];
             EXPECT_TRUE(u->Flags & U_ON_OBJECT);
             EXPECT_FALSE(u->Flags & U_OBJECT_MARK) << "it stands in the room, not on the platform";
             // The home offset is stored as pivot less position: -2000 + 3499 = 1499 in x, and
             // -2000 + 2500 = 500 in y. The mover subtracts it from the pivot again to find the
             // unturned place.
             EXPECT_EQ(u->SaveX, wd.px - (wd.x1 + 1));
             EXPECT_EQ(u->SaveY, wd.py + 2500);
         }},
        {"a rider on the platform keeps its height over its own floor",
         [](World &wd) { wd.thing(wd.plat, -1500, -1500, -1024); },
         [](World &wd, SECTOR_OBJECT *sop) {
             const int16_t s = spriteat(STAT_DEFAULT, -1500, -1500);
             ASSERT_TRUE(carried(sop, s));
             EXPECT_TRUE(User[s]->Flags & U_OBJECT_MARK);
             // z grows downwards, so the sprite at -1024 is 1024 above its floor at 0, and floor
             // less z gives a positive height.
             EXPECT_EQ(User[s]->SaveZ, sector[wd.plat].floorz + 1024);
         }},
        {"no speed marker: speed 2048", [](World &) {},
         [](World &, SECTOR_OBJECT *sop) {
             EXPECT_EQ(sop->vel, 2048);
             EXPECT_EQ(sop->vel_tgt, 2048);
         }},
        {"a speed marker", [](World &wd) { wd.marker(wd.plat, -2100, -2100, 49, 12); },
         [](World &, SECTOR_OBJECT *sop) {
             // The marker's lotag is scaled by 256, so 12 becomes 3072, for the current speed and
             // the target speed alike.
             EXPECT_EQ(sop->vel, 12 * 256);
             EXPECT_EQ(sop->vel_tgt, 12 * 256);
         }},
        {"track 99 is a boat: standing and bobbing", [](World &wd) { wd.b.sector(wd.plat).hitag = 99; },
         [](World &, SECTOR_OBJECT *sop) {
             EXPECT_EQ(sop->track, 99);
             EXPECT_EQ(sop->vel, 0);
             EXPECT_EQ(sop->bob_amt, 512);
             EXPECT_EQ(sop->bob_speed, 4);
             EXPECT_TRUE(sop->flags & SOBJ_OPERATIONAL);
         }},
        {"a drivable marker with clip distance 32 slides by 1 and stays",
         [](World &wd) {
             // The lotag 3 gives the turn speed, 3 * 32 = 96, and yvel 5 gives the drive speed, 5
             // * 32 = 160. The high byte of zvel 0x0300 gives a slide of 3, and z becomes the
             // crush height.
             fixtures::MapSprite &m = wd.marker(wd.plat, -2100, -2100, 147, 3);
             m.clipdist = 32;
             m.yvel = 5;
             m.zvel = 0x0300;
             m.extra = 0x240;
             m.z = -4096;
         },
         [](World &wd, SECTOR_OBJECT *sop) {
             EXPECT_EQ(sop->drive_angspeed, 96);
             EXPECT_EQ(sop->drive_angslide, 1);
             EXPECT_EQ(sop->drive_speed, 160);
             EXPECT_EQ(sop->drive_slide, 3);
             // SOBJ_REMOTE_ONLY is in the mask but not in the expected value, so the line also
             // proves that this flag stays off.
             EXPECT_EQ(sop->flags & (SOBJ_NO_QUAKE | SOBJ_REMOTE_ONLY | SOBJ_RECT_CLIP),
                       SOBJ_NO_QUAKE | SOBJ_RECT_CLIP);
             EXPECT_EQ(sop->crush_z, -4096);
             EXPECT_GE(spriteat(STAT_ST1, -2100, -2100), 0);
             (void)wd;
         }},
        {"a drivable marker's own clip distance is the turn slide",
         [](World &wd) { wd.marker(wd.plat, -2100, -2100, 147, 3).clipdist = 7; },
         [](World &, SECTOR_OBJECT *sop) {
             // Only a clip distance of 32 is read as a slide of 1. The 7 here is taken as it
             // stands.
             EXPECT_EQ(sop->drive_angslide, 7);
             EXPECT_EQ(sop->drive_slide, 1) << "no high byte of the z velocity";
         }},
        {"two spin markers: the first spins the object, the second stays",
         [](World &wd) {
             // The markers get different speeds so that the result tells which one was used,
             // whatever order the set-up meets them in.
             wd.marker(wd.plat, -2100, -2100, 50, 5);
             wd.marker(wd.plat, -2200, -2200, 50, 9);
         },
         [](World &, SECTOR_OBJECT *sop) {
             const int16_t a = spriteat(STAT_ST1, -2100, -2100), b = spriteat(STAT_ST1, -2200, -2200);
             // Comparing the two booleans for inequality is an exclusive or: it fails when both
             // markers are left and also when both are gone.
             ASSERT_TRUE((a >= 0) != (b >= 0)) << "exactly one spin marker is left";
             // If the marker at -2100 (speed 5) is still there, the one at -2200 was consumed and
             // the spin must be 9, and the other way round.
             EXPECT_EQ(sop->spin_speed, a >= 0 ? 9 : 5) << "the spin comes from the marker that went";
         }},
        {"a clip box marker makes a clip box, not a rider",
         [](World &wd) { wd.marker(wd.plat, -1000 - 300, -2000, 78, 600); },
         [](World &wd, SECTOR_OBJECT *sop) {
             // With a clip box present the plain clip distance is 0 instead of the 1024 of an
             // object without one.
             EXPECT_EQ(sop->clipdist, 0);
             ASSERT_EQ(sop->clipbox_num, 1);
             EXPECT_EQ(sop->clipbox_dist[0], 600);
             // Pivot less marker, like the wall and sprite offsets: -2000 + 1300 = -700. The
             // marker lies straight east of the pivot, so the y offset is 0 and the distance is
             // 700.
             EXPECT_EQ(sop->clipbox_xoff[0], wd.px + 1300);
             EXPECT_EQ(sop->clipbox_yoff[0], 0);
             EXPECT_EQ(sop->clipbox_vdist[0], 700);
             EXPECT_EQ(sop->clipbox_ang[0], 0);
             EXPECT_EQ(sop->sp_num[0], -1);
         }},
        {"a damage marker: hit points from its x velocity",
         [](World &wd) { wd.marker(wd.plat, -2100, -2100, 76, 300).xvel = 120; },
         [](World &, SECTOR_OBJECT *sop) {
             // Two numbers come from one marker: xvel 120 becomes the object's max_damage, and
             // lotag 300 becomes the child sprite's MaxHealth.
             EXPECT_EQ(sop->max_damage, 120);
             EXPECT_EQ(User[sop->sp_child]->MaxHealth, 300);
             EXPECT_FALSE(sop->flags & SOBJ_NO_DAMAGE);
         }},
        {"a centre marker gives the pivot", [](World &wd) { wd.marker(wd.room, -3200, -2000, 27).z = -2048; },
         [](World &, SECTOR_OBJECT *sop) {
             EXPECT_EQ(sop->xmid, -3200);
             EXPECT_EQ(sop->ymid, -2000);
             EXPECT_EQ(sop->zmid, -2048);
             // Wall offsets are measured from the marked pivot and not from the platform's middle:
             // -3200 + 3000 = -200, where the default pivot would give 1000.
             EXPECT_EQ(sop->xorig[0], -3200 + 3000);
         }},
        {"a never-turning object stands where the map put it after the main-sector search",
         [](World &wd) {
             wd.marker(wd.plat, -2100, -2100, 45);
             // Bit 0x1 makes a wall that is not turned and that trails the pivot by one move. The
             // main-sector search moves the object away and back, so without a correction such a
             // wall would not be at its map position afterwards.
             wd.b.wall(wd.platwall(1)).extra = 0x1;
         },
         [](World &wd, SECTOR_OBJECT *sop) {
             EXPECT_TRUE(sop->flags & SOBJ_DONT_ROTATE);
             const int32_t corner[4][2] = {{-3000, -3000}, {-1000, -3000}, {-1000, -1000}, {-3000, -1000}};
             for (int k = 0; k < 4; k++) {
                 EXPECT_EQ(wall[wd.platwall(k)].x, corner[k][0]) << k;
                 EXPECT_EQ(wall[wd.platwall(k)].y, corner[k][1]) << k;
             }
         }},
        {"on a track: heads for the point after the nearest",
         [](World &wd) {
             wd.b.sector(wd.plat).hitag = 4;
             // The last point is nearest to the pivot, 200 units away. The point after it wraps
             // round to index 0, at (6000, -2000), which lies due east of the pivot.
             const int32_t pts[4][2] = {{6000, -2000}, {6000, 6000}, {-2000, 6000}, {-2200, -2000}};
             for (int i = 0; i < 4; i++) {
                 // The point's tile carries the track number: 1904 for track 4 here, and 1906 for
                 // track 6 in the level check cases.
                 fixtures::MapSprite &p = wd.b.addsprite(wd.room, pts[i][0], pts[i][1], 0, 1904);
                 // Lotag 700 marks the first point of the track, and the others carry no action.
                 p.lotag = i == 0 ? 700 : 0;
             }
         },
         [](World &, SECTOR_OBJECT *sop) {
             ASSERT_EQ(sop->track, 4);
             // The wrap from point 3 to point 0. Heading east is angle 0, so the object starts out
             // already facing its target and the angle checks below are all 0.
             EXPECT_EQ(sop->point, 0);
             EXPECT_EQ(sop->ang, 0);
             EXPECT_EQ(sop->ang_tgt, 0);
             EXPECT_EQ(sop->ang_moving, 0);
             EXPECT_EQ(sop->ang_orig, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new map for each case, because a case edits it and loading uses up markers and sector
        // tags.
        World wd;
        c.build(wd);
        SECTOR_OBJECT *sop = load(wd);
        // An ASSERT that fails inside a check leaves just that lambda, so the remaining cases
        // still run.
        c.check(wd, sop);
    }
}

// The main sector is found with the object out of the world, where its outer loop took the room's hole with it.
TEST(SectorObjectSetup, MainSectorUnderTheObject)
{
    World wd;
    SECTOR_OBJECT *sop = load(wd);
    EXPECT_EQ(sop->op_main_sector, wd.room);
    EXPECT_EQ(sop->xmid, wd.px);
    // The search moved the object out of the world, so the wall has to be back at its map
    // coordinates afterwards.
    EXPECT_EQ(wall[wd.platwall(0)].x, -3000);
    EXPECT_EQ(wall[wd.platwall(0)].y, -3000);
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

TEST(SectorObjectCheck, RefusesWhatTheRecordsCannotHold)
{
    struct Case {
        const char *name;
        std::function<void(World &)> spoil;
        const char *msg;  // "" the map passes
    };
    // Adds n squares of side 20 on a grid of 40, ten to a row, starting at -3400. They stay inside
    // the corner box and clear of the platform, which begins at -3000. The platform counts too, so
    // 39 squares make 40 sectors and 40 make 41.
    auto smallsectors = [](World &wd, int n) {
        for (int i = 0; i < n; i++) {
            const int32_t x = -3400 + (i % 10) * 40, y = -3400 + (i / 10) * 40;
            wd.b.addrect(x, y, x + 20, y + 20);
        }
    };
    // Puts the object on track 6 and gives the track two points: the start point 700 and one with
    // the tag under test, whose value goes in hitag. The shift cases probe the range 0 to 31,
    // outside of which shifting a 32-bit integer is undefined in C++.
    auto trackpoint = [](World &wd, int16_t tag, int16_t value) {
        wd.b.sector(wd.plat).hitag = 6;
        wd.b.addsprite(wd.room, 6000, 6000, 0, 1906).lotag = 700;
        fixtures::MapSprite &p = wd.b.addsprite(wd.room, 6000, -6000, 0, 1906);
        p.lotag = tag;
        p.hitag = value;
    };
    // The message is matched as a part of the full text. An empty one means that the check must
    // accept the map, and the limits are mostly tested in pairs, one case that still fits and one
    // that does not.
    const Case cases[] = {
        {"a good object", [](World &) {}, ""},
        {"no upper-left corner", [](World &wd) { wd.b.sprite(0).hitag = 5; }, "no corner marker 500"},
        {"no lower-right corner", [](World &wd) { wd.b.sprite(1).hitag = 5; }, "no corner marker 501"},
        {"two centre sectors", [](World &wd) { wd.b.sector(wd.b.addrect(9000, 9000, 9500, 9500)).lotag = 501; },
         "is a second centre sector"},
        {"40 sectors fit", [&](World &wd) { smallsectors(wd, 39); }, ""},
        {"41 sectors", [&](World &wd) { smallsectors(wd, 40); }, "more than 40 sectors"},
        {"601 walls",
         [](World &wd) {
             std::vector<fixtures::MapPoint> pts;
             // One sector with 300 points along its upper side and 297 back along its lower side
             // has 597 walls. With the platform's 4 that makes 601, while the sector count stays
             // at 2.
             for (int i = 0; i < 300; i++) pts.push_back({-3400 + i, -3400});
             for (int i = 0; i < 297; i++) pts.push_back({-3101 - i, -3300});
             wd.b.addsector(pts);
         },
         "more than 600 walls"},
        {"60 carried sprites fit",
         [](World &wd) {
             // The sprites are 10 units apart, from -2900 to -2310, so they are inside both the
             // platform and the corner box.
             for (int i = 0; i < 60; i++) wd.thing(wd.plat, -2900 + i * 10, -1500);
         },
         ""},
        {"61 carried sprites",
         [](World &wd) {
             for (int i = 0; i < 61; i++) wd.thing(wd.plat, -2900 + i * 10, -1500);
         },
         "more than 60 sprites"},
        {"33 clip boxes",
         [](World &wd) {
             for (int i = 0; i < 33; i++) wd.marker(wd.plat, -2900 + i * 10, -1500, 78, 100);
         },
         "more than 32 clip boxes"},
        {"a wall 32768 from the pivot",
         [](World &wd) {
             // Moving the lower-right corner to x 40000 brings a distant sector into the box,
             // while the pivot stays at x -2000. The far wall at 30800 is then 32800 away, over
             // the limit of 32767.
             wd.b.sprite(1).x = 40000;
             wd.b.addrect(30700, -2000, 30800, -1900);
         },
         "lies farther than 32767 from the pivot"},
        {"a wall 32767 from the pivot",
         [](World &wd) {
             wd.b.sprite(1).x = 40000;
             // 30767 + 2000 = 32767, the largest distance accepted.
             wd.b.addrect(30600, -2000, 30767, -1900);
         },
         ""},
        {"a clip box 32768 from the pivot",
         [](World &wd) {
             wd.b.sprite(1).x = 40000;
             // 30768 + 2000 = 32768, one more than allowed. The marker is a clip box, so its own
             // message is expected and not the one for walls.
             wd.marker(wd.room, 30768, -2000, 78, 100);
         },
         "clip box sprite"},
        {"no outer-loop wall",
         [](World &wd) {
             for (int k = 0; k < 4; k++) wd.b.wall(wd.platwall(k)).extra = 0;
         },
         "outer loop"},
        {"a tornado over the room", [](World &wd) { wd.marker(wd.plat, -2100, -2100, 73); }, ""},
        {"a tornado over nothing",
         [](World &wd) {
             // The tornado marker makes the check look for a main sector under the pivot. In the
             // case before, the room is found there.
             wd.marker(wd.plat, -2100, -2100, 73);
             wd.marker(wd.room, -3200, -2000, 27).z = 99999;  // the pivot lies below every floor
         },
         "tornado"},
        {"turn speed shift 31", [](World &wd) { wd.marker(wd.plat, -2100, -2100, 55, 31); }, ""},
        {"turn speed shift 32", [](World &wd) { wd.marker(wd.plat, -2100, -2100, 55, 32); }, "turn speed shift 32"},
        {"tag 707 shift -1", [&](World &wd) { trackpoint(wd, 707, -1); }, "tag 707 shift -1"},
        {"tag 718 shift 40", [&](World &wd) { trackpoint(wd, 718, 40); }, "tag 718 shift 40"},
        {"tag 718 shift 31", [&](World &wd) { trackpoint(wd, 718, 31); }, ""},
        {"tag 723 without a sink destination", [&](World &wd) { trackpoint(wd, 723, 100); }, "sink destination"},
        {"tag 723 with a sink destination",
         [&](World &wd) {
             trackpoint(wd, 723, 100);
             wd.marker(wd.plat, -2100, -2100, 33);
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World wd;
        c.spoil(wd);
        // The map is only loaded and not set up, because the check works on the raw tags and
        // markers that set-up would consume.
        ASSERT_EQ(fixtures::loadintoworld(wd.b).result, 0);
        // Filled in advance so that a failure prints a proper string even if the check leaves the
        // buffer untouched.
        char msg[256] = "unset";
        const bool ok = CheckLevelValues("so.map", msg, sizeof(msg));
        EXPECT_EQ(ok, c.msg[0] == 0) << msg;
        if (c.msg[0]) {
            EXPECT_NE(std::string(msg).find(c.msg), std::string::npos) << msg;
            // A search with rfind from position 0 can match just at the start, so this tests for a
            // prefix.
            EXPECT_EQ(std::string(msg).rfind("Map so.map: sector object 0 (centre sector ", 0), 0u) << msg;
        }
    }
}

// The check leaves the map as it found it, even after moving walls away to look for a tornado's main sector.
TEST(SectorObjectCheck, LeavesTheMapAlone)
{
    World wd;
    wd.marker(wd.plat, -2100, -2100, 73);
    ASSERT_EQ(fixtures::loadintoworld(wd.b).result, 0);
    std::vector<int32_t> before;
    // x and y go in turn into one list, so wall w has its x at 2w and its y at 2w + 1.
    for (int w = 0; w < numwalls; w++) before.push_back(wall[w].x), before.push_back(wall[w].y);
    char msg[256];
    EXPECT_TRUE(CheckLevelValues("so.map", msg, sizeof(msg))) << msg;
    for (int w = 0; w < numwalls; w++) {
        EXPECT_EQ(wall[w].x, before[(size_t)w * 2]) << w;
        EXPECT_EQ(wall[w].y, before[(size_t)w * 2 + 1]) << w;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The body mover

// Every wall of the object sits at the pivot less its home offset, turned by the object's rotation, at every move
// of a long run of moves and turns: the pose is absolute, so nothing drifts.
TEST(SectorObjectBody, WallsFollowThePoseWithoutDrift)
{
    World wd;
    SECTOR_OBJECT *sop = load(wd);
    // Five steps add up to 11, and the y steps are the same list shifted by two. Over 600 moves
    // the pivot travels 120 * 11 = 1320 in x and in y, which keeps the platform well inside the
    // room.
    const int32_t dx[] = {8, -3, 0, 17, -11};
    for (int i = 1; i <= 600; i++) {
        // 37 is odd, so multiples of it do not repeat an angle modulo 2048 within the 600 moves.
        sop->ang = (int16_t)((i * 37) & 2047);
        RefreshPoints(sop, dx[i % 5], dx[(i + 2) % 5], false);
        // Walls turn by the difference from the starting angle, not by the heading itself.
        const int32_t rot = (sop->ang - sop->ang_orig) & 2047;
        for (int k = 0; k < 4; k++) {
            int32_t ex, ey;
            // The expected point is computed afresh from the home offset at each move. A mover
            // that turned the previous positions instead would gather rounding errors and soon
            // differ.
            turn(sop->xmid, sop->ymid, sop->xmid - sop->xorig[k], sop->ymid - sop->yorig[k], rot, &ex, &ey);
            ASSERT_EQ(wall[wd.platwall(k)].x, ex) << "move " << i << " wall " << k;
            ASSERT_EQ(wall[wd.platwall(k)].y, ey) << "move " << i << " wall " << k;
            // The room's side of the outer loop goes along.
            const int16_t other = wall[wall[wd.platwall(k)].nextwall].point2;
            ASSERT_EQ(wall[other].x, ex);
        }
    }
    // Back to the start pose: exactly the map's square.
    sop->ang = 0;
    // The step is whatever leads from the present pivot back to the first one, here -1320 in both
    // directions.
    RefreshPoints(sop, wd.px - sop->xmid, wd.py - sop->ymid, false);
    EXPECT_EQ(wall[wd.platwall(0)].x, -3000);
    EXPECT_EQ(wall[wd.platwall(0)].y, -3000);
    EXPECT_EQ(wall[wd.platwall(2)].x, -1000);
    EXPECT_EQ(wall[wd.platwall(2)].y, -1000);
}

// The spin bits of a wall: reversed, doubled, quadrupled (of the rotation's low nine bits), not turned (and then one
// move behind the pivot).
TEST(SectorObjectBody, WallSpinBits)
{
    struct Case {
        int16_t extra;
        int32_t rotation;
        int32_t turnedby;  // -1: not turned, left where the last pivot put it
    };
    // Worked results for the bits: 0x2 turns 700 into 2048 - 700 = 1348 and 0x4 into 1400. With
    // 0x8 the low nine bits of 700 are 188, giving 752, and those of 1500 are 476, giving 1904.
    const Case cases[] = {
        {0x0, 700, 700}, {0x2, 700, (2048 - 700) & 2047}, {0x4, 700, 1400},
        {0x8, 700, 752}, {0x8, 1500, (1500 & 511) * 4},   {0x1, 700, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "extra " << c.extra << " rotation " << c.rotation);
        World wd;
        wd.b.wall(wd.platwall(1)).extra = c.extra;  // its own point only: no dragging
        SECTOR_OBJECT *sop = load(wd);
        sop->ang = (int16_t)c.rotation;
        // The old pivot has to be read before the move, since an unturned wall is placed from it.
        const int32_t oldx = sop->xmid, oldy = sop->ymid;
        RefreshPoints(sop, 40, -24, false);
        const int32_t hx = sop->xorig[1], hy = sop->yorig[1];
        int32_t ex, ey;
        if (c.turnedby < 0) {
            // On this first move the wall stays at its map position (-1000, -3000) although the
            // pivot has gone on to (-1960, -2024).
            ex = oldx - hx, ey = oldy - hy;
        } else {
            turn(sop->xmid, sop->ymid, sop->xmid - hx, sop->ymid - hy, c.turnedby, &ex, &ey);
        }
        EXPECT_EQ(wall[wd.platwall(1)].x, ex);
        EXPECT_EQ(wall[wd.platwall(1)].y, ey);
        // The neighbour without bits turns by the rotation.
        turn(sop->xmid, sop->ymid, sop->xmid - sop->xorig[2], sop->ymid - sop->yorig[2], c.rotation, &ex, &ey);
        EXPECT_EQ(wall[wd.platwall(2)].x, ex);
    }
}

// A sprite object moves its sprites only; they keep their heights under the pivot height.
TEST(SectorObjectBody, SpriteObjectMovesOnlyItsSprites)
{
    World wd;
    wd.marker(wd.plat, -2100, -2100, 31);
    // Two sprites 500 units either side of the pivot at different heights. z grows downwards, so
    // the one at -1000 is the lower and sets the pivot height.
    wd.thing(wd.plat, -1500, -2000, -3000);
    wd.thing(wd.plat, -2500, -2000, -1000);
    SECTOR_OBJECT *sop = load(wd);
    ASSERT_TRUE(sop->flags & SOBJ_SPRITE_OBJ);
    EXPECT_EQ(sop->zmid, -1000) << "the lowest sprite gives the pivot height";
    const int16_t a = spriteat(STAT_DEFAULT, -1500, -2000), b = spriteat(STAT_DEFAULT, -2500, -2000);
    ASSERT_TRUE(carried(sop, a) && carried(sop, b));
    std::vector<int32_t> walls;
    for (int w = 0; w < numwalls; w++) walls.push_back(wall[w].x), walls.push_back(wall[w].y);

    sop->ang = 512;
    RefreshPoints(sop, 100, 0, false);
    for (int w = 0; w < numwalls; w++) {
        EXPECT_EQ(wall[w].x, walls[(size_t)w * 2]) << w;
        EXPECT_EQ(wall[w].y, walls[(size_t)w * 2 + 1]) << w;
    }
    // A quarter turn about the new pivot (-1900, -2000): 500 east becomes 500 south.
    EXPECT_EQ(sprite[a].x, -1900);
    EXPECT_EQ(sprite[a].y, -1500);
    EXPECT_EQ(sprite[a].z, -3000);
    EXPECT_EQ(sprite[a].ang, 512);
    // The opposite sprite: its offset of 500 west turns into 500 north, so y is -2000 - 500 =
    // -2500.
    EXPECT_EQ(sprite[b].x, -1900);
    EXPECT_EQ(sprite[b].y, -2500);
    EXPECT_EQ(sprite[b].z, -1000);
}

// Out of the world and back: every wall, sprite and player exactly where they were; nothing carried out there.
TEST(SectorObjectBody, OutOfTheWorldAndBackIsExact)
{
    World wd;
    wd.thing(wd.room, -3200, -3200);        // carried, in the room
    wd.thing(wd.plat, -1500, -1500, -512);  // carried, on the platform
    SECTOR_OBJECT *sop = load(wd);
    PlayerRec *pp = &Player[0];
    pp->PosX = -2300, pp->PosY = -1800, pp->PosZ = -14848, pp->Sector = (int16_t)wd.plat;
    pp->LoSector = &sector[wd.plat];
    // An odd angle makes the sine products round, so returning exactly is a real demand on the
    // mover and not a matter of whole numbers.
    sop->ang = 300;
    // The turn handed to riders. It is zeroed so that this move does not swing the player round,
    // whatever an earlier test left in it.
    GlobSpeedSO = 0;
    // A move of zero distance puts walls and sprites into the pose for angle 300. The positions
    // recorded below are those of this pose, not those of the map.
    RefreshPoints(sop, 0, 0, false);
    pp->SectObjRiding = nullptr;  // the sector tick lets go of the rider before each move

    struct Spot {
        int32_t x, y, z;
        int16_t sect, ang;
    };
    std::vector<int32_t> walls;
    for (int w = 0; w < numwalls; w++) walls.push_back(wall[w].x), walls.push_back(wall[w].y);
    std::vector<Spot> spots;
    for (int16_t s : sop->sp_num) {
        if (s < 0) break;
        spots.push_back({sprite[s].x, sprite[s].y, sprite[s].z, sprite[s].sectnum, sprite[s].ang});
    }
    // Fatal, because entries 0 and 1 of the list are used as indices further down.
    ASSERT_EQ(spots.size(), 2u);
    const int32_t x = sop->xmid, y = sop->ymid;
    const int32_t plx = pp->PosX, ply = pp->PosY;

    // The distance from -2000 to 0x7FFFFFFF is 2147485647, which is 2000 more than fits in 32
    // bits. The trip back overflows the same way in the other direction.
    PlaceSectorObject(sop, sop->ang, FAR, FAR);
    EXPECT_EQ(sop->xmid, FAR);
    EXPECT_EQ(sop->ymid, FAR);
    EXPECT_EQ(pp->PosX, plx) << "a player is not carried out of the world";
    EXPECT_EQ(pp->SectObjRiding, nullptr);
    EXPECT_NE(wall[wd.platwall(0)].x, walls[(size_t)wd.platwall(0) * 2]);
    for (size_t i = 0; i < spots.size(); i++)
        EXPECT_EQ(sprite[sop->sp_num[i]].sectnum, spots[i].sect) << "no relinking out there";
    // The rider in the room waits where it was; the one on the platform goes with its floor's walls.
    const size_t inroom = (User[sop->sp_num[0]]->Flags & U_OBJECT_MARK) ? 1 : 0, onplat = 1 - inroom;
    ASSERT_FALSE(User[sop->sp_num[inroom]]->Flags & U_OBJECT_MARK);
    ASSERT_TRUE(User[sop->sp_num[onplat]]->Flags & U_OBJECT_MARK);
    EXPECT_EQ(sprite[sop->sp_num[inroom]].x, spots[inroom].x);
    EXPECT_EQ(sprite[sop->sp_num[inroom]].y, spots[inroom].y);
    EXPECT_NE(sprite[sop->sp_num[onplat]].x, spots[onplat].x);

    // The same angle and the recorded pivot, so the pose is the one that was saved, and the
    // comparison covers the room's walls as well as the platform's.
    PlaceSectorObject(sop, sop->ang, x, y);
    EXPECT_EQ(sop->xmid, x);
    EXPECT_EQ(sop->ymid, y);
    for (int w = 0; w < numwalls; w++) {
        EXPECT_EQ(wall[w].x, walls[(size_t)w * 2]) << w;
        EXPECT_EQ(wall[w].y, walls[(size_t)w * 2 + 1]) << w;
    }
    for (size_t i = 0; i < spots.size(); i++) {
        const spriterec &sp = sprite[sop->sp_num[i]];
        EXPECT_EQ(sp.x, spots[i].x) << i;
        EXPECT_EQ(sp.y, spots[i].y) << i;
        EXPECT_EQ(sp.z, spots[i].z) << i;
        EXPECT_EQ(sp.sectnum, spots[i].sect) << i;
        EXPECT_EQ(sp.ang, spots[i].ang) << i;
    }
    EXPECT_EQ(pp->PosX, plx);
    EXPECT_EQ(pp->PosY, ply);
}

// A player standing on the platform while it moves and turns: carried, and turned about the pivot on an exact
// circle from where he stood; a jumping player or one on a no-ride floor is left alone.
TEST(SectorObjectBody, RidingPlayers)
{
    // The flags are the player's state before the first move, noride sets a bit on the platform's
    // sector, and carried is the expected outcome.
    struct Case {
        const char *name;
        uint32_t flags;
        bool noride;
        bool carried;
    };
    const Case cases[] = {
        {"standing", 0, false, true},
        {"jumping", P_JUMPING, false, false},
        {"on a no-ride floor", 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        World wd;
        SECTOR_OBJECT *sop = load(wd);
        // Set after loading, directly on the live sector: bit 0x20 is the no-ride floor.
        if (c.noride) sector[wd.plat].extra |= 0x20;
        PlayerRec *pp = &Player[0];
        const int32_t sx = wd.px + 600, sy = wd.py + 100;
        pp->PosX = sx, pp->PosY = sy, pp->PosZ = -14848, pp->Ang = 100;
        pp->Sector = (int16_t)wd.plat;
        pp->LoSector = &sector[wd.plat];
        pp->Flags = c.flags;
        // The starting distance from the pivot, hypot(600, 100) rounded to 608.
        const int32_t r0 = (int32_t)std::lround(std::hypot(sx - wd.px, sy - wd.py));

        const int32_t step = 13, mx = 6, my = -2;
        for (int i = 1; i <= 120; i++) {
            pp->SectObjRiding = nullptr;  // the sector tick lets go of the rider before each move
            sop->ang = (int16_t)((sop->ang + step) & 2047);
            // The object's turn in this move, which the mover passes on to the rider. It must
            // match the change just made to the angle, or the player would turn by a different
            // amount than the floor.
            GlobSpeedSO = step;
            RefreshPoints(sop, mx, my, false);
            // Players who are left alone are checked once after the loop.
            if (!c.carried) continue;
            int32_t ex, ey;
            // The start point is shifted by i whole moves and then turned once by the total angle,
            // so the expectation has a single rounding. Turning the player's last position a
            // little further at each move would spiral away from it.
            turn(sop->xmid, sop->ymid, sx + i * mx, sy + i * my, (i * step) & 2047, &ex, &ey);
            ASSERT_EQ(pp->PosX, ex) << "move " << i;
            ASSERT_EQ(pp->PosY, ey) << "move " << i;
            ASSERT_EQ(pp->Ang, (100 + i * step) & 2047) << "move " << i;
            const int32_t r = (int32_t)std::lround(std::hypot(pp->PosX - sop->xmid, pp->PosY - sop->ymid));
            // One unit is allowed for the rounding of the coordinates to integers.
            ASSERT_LE(std::abs(r - r0), 1) << "move " << i;
            ASSERT_EQ(pp->PosZ, sector[wd.plat].floorz - 14848);
        }
        if (c.carried) {
            EXPECT_EQ(pp->SectObjRiding, sop);
            EXPECT_TRUE(pp->Flags & P_RIDE_RECORDED);
        } else {
            // After 120 moves the pivot has gone 720 east and 240 north, so an unchanged position
            // shows that no move touched the player.
            EXPECT_EQ(pp->PosX, sx);
            EXPECT_EQ(pp->PosY, sy);
            EXPECT_EQ(pp->Ang, 100);
            EXPECT_EQ(pp->SectObjRiding, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Queries and the end of an object

TEST(SectorObjectBody, OwnerQueries)
{
    World wd;
    // A sector outside the corner box, which therefore belongs to no object.
    const int other = wd.b.addrect(9000, 9000, 9500, 9500);
    SECTOR_OBJECT *sop = load(wd);
    EXPECT_EQ(DetectSectorObject(&sector[wd.plat]), sop);
    EXPECT_EQ(DetectSectorObject(&sector[wd.room]), nullptr);
    EXPECT_EQ(DetectSectorObject(&sector[other]), nullptr);
    const int w = wd.platwall(2);
    EXPECT_EQ(DetectSectorObjectByWall(&wall[w]), sop);
    EXPECT_EQ(DetectSectorObjectByWall(&wall[wall[w].nextwall]), sop) << "the room's side of the outer loop";
    // The room's first wall is on its outer rectangle and not on the hole.
    EXPECT_EQ(DetectSectorObjectByWall(&wall[sector[wd.room].wallptr]), nullptr);
}

TEST(SectorObjectBody, CollapseAndSpriteRemoval)
{
    World wd;
    wd.b.wall(wd.platwall(3)).extra = 0x20;  // never moved
    wd.thing(wd.plat, -1500, -1500);
    wd.marker(wd.plat, -1600, -1600, 69);  // a spawn spot outlives its object
    SECTOR_OBJECT *sop = load(wd);
    // The spawn spot started as a marker and has moved to its own status list by the end of
    // set-up, so it is looked up there. It is still carried by the object.
    const int16_t thing = spriteat(STAT_DEFAULT, -1500, -1500), spot = spriteat(STAT_SPAWN_SPOT, -1600, -1600);
    ASSERT_TRUE(carried(sop, thing));
    ASSERT_TRUE(carried(sop, spot));
    const int32_t keepx = wall[wd.platwall(3)].x, keepy = wall[wd.platwall(3)].y;

    CollapseSectorObject(sop, sop->xmid, sop->ymid);
    // Wall 3 is left out of the loop because its bit 0x20 keeps it in place. The other three
    // corners fall together on the pivot.
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(wall[wd.platwall(k)].x, sop->xmid) << k;
        EXPECT_EQ(wall[wd.platwall(k)].y, sop->ymid) << k;
    }
    EXPECT_EQ(wall[wd.platwall(3)].x, keepx);
    EXPECT_EQ(wall[wd.platwall(3)].y, keepy);

    KillSectorObjectSprites(sop);
    // MAXSTATUS is the status of a sprite slot that is no longer in use.
    EXPECT_EQ(sprite[thing].statnum, MAXSTATUS);
    EXPECT_EQ(sprite[spot].statnum, STAT_SPAWN_SPOT);
    // Fatal, because the next line reads the record. The spot keeps its user data and loses just
    // the flag that ties it to the object.
    ASSERT_NE(User[spot], nullptr);
    EXPECT_FALSE(User[spot]->Flags & U_ON_OBJECT);
    // The list is emptied completely, including the entry of the spawn spot that lives on.
    for (int16_t s : sop->sp_num) EXPECT_EQ(s, -1);
}

}  // namespace
