// Breakable walls and sprites on a fixture map: table rows, masked windows, marker stages and tagged walls.
#include "gamesim.h"

#include "build.h"

#include "break.h"
#include "sector.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int16_t PISTOL = 0, ROCKET = 2010;  // a light weapon and a heavy one
constexpr int16_t MARKER = 2307, BREAKABLE = 132;

// Two rooms side by side: west (0..4096) and east (4096..8192), joined by a portal at x 4096.
struct Rooms {
    fixtures::MapBuilder b;
    int west, east;
    Rooms()
    {
        west = b.addrect(0, 0, 4096, 4096, 0, -16384);
        east = b.addrect(4096, 0, 8192, 4096, 0, -16384);
        b.joinportals();
        b.setstart(1024, 2048, -8192, 0, (int16_t)west);
    }
    // The west room's solid wall from (0, 0) along +x, and the portal wall running from (4096, 0) to (4096, 4096).
    int solid() const { return b.findwall(west, 0, 0); }
    int portal() const { return b.findwall(west, 4096, 0); }
    fixtures::MapSprite &put(int16_t pic, int32_t x, int32_t y)
    {
        fixtures::MapSprite &sp = b.addsprite(west, x, y, 0, pic);
        sp.cstat = 0x101;
        return sp;
    }
    fixtures::MapSprite &marker(int16_t lotag, int16_t final, int stages, int kind)
    {
        fixtures::MapSprite &sp = b.addsprite(west, 512, 512, 0, MARKER);
        sp.hitag = BREAKABLE;
        sp.lotag = lotag;
        sp.xvel = final;
        sp.zvel = (int16_t)((stages << 8) | kind);
        return sp;
    }
    // The level load the breakables see: the map, the sprite set-up, then every wall's break set-up.
    void load()
    {
        ASSERT_TRUE(gamesim::loadlevel(b));
        for (int16_t w = 0; w < numwalls; w++) SetupWallForBreak(w);
    }
};

int16_t spriteat(int32_t x, int32_t y)
{
    for (int16_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS && sprite[i].x == x && sprite[i].y == y && sprite[i].picnum != MARKER)
            return i;
    return -1;
}
bool live(int16_t s) { return s >= 0 && sprite[s].statnum < MAXSTATUS && !(sprite[s].cstat & 0x8000); }

TEST(BreakTables, LookUpsFindTheFirstListedRowOfAPicture)
{
    SortBreakInfo();
    struct Case {
        bool wall;
        int16_t pic, breaknum, type, flags, amount;
    } cases[] = {
        {true, 1, 3593, 8, 0, 0},      {true, 253, 255, 1, 0, 0},        {true, 283, 4974, 8, 0, 0},
        {true, 60, -1, 8, 2, 0},       {false, 646, -1, 8, 2, 0},        {false, 663, -1, 8, 2, 0},
        {false, 664, -1, 8, 2, 0},     {false, 5063, 4947, 19, 0x23, 0}, {false, 366, -1, 8, 2, 5},
        {false, 3356, 3358, 12, 3, 0}, {false, 5104, -1, 11, 2, 0},      {false, 138, -1, 13, 2, 0},
    };
    for (const Case &c : cases) {
        const BreakInfoRec *row = c.wall ? FindWallBreakInfo(c.pic) : FindSpriteBreakInfo(c.pic);
        ASSERT_NE(row, nullptr) << c.pic;
        EXPECT_EQ(row->breaknum, c.breaknum) << c.pic;
        EXPECT_EQ(row->shrap_type, c.type) << c.pic;
        EXPECT_EQ(row->flags, c.flags) << c.pic;
        EXPECT_EQ(row->shrap_amt, c.amount) << c.pic;
    }
    EXPECT_EQ(FindWallBreakInfo(2), nullptr);
    EXPECT_EQ(FindSpriteBreakInfo(255), nullptr);
    EXPECT_EQ(FindWallBreakInfo(5090), nullptr);  // between the last rows
    EXPECT_EQ(FindSpriteBreakInfo(-1), nullptr);
}

// One sprite of each telling row, hit once by a weapon: what it shows afterwards and whether it is gone.
TEST(BreakSprites, TellingRowsBreakAsTheirRowSays)
{
    struct Case {
        int16_t pic, weapon;
        bool removed;
        int16_t after;   // the picture it shows when it stays
        bool breakable;  // still marked breakable afterwards
        bool blocking;
    } cases[] = {
        {253, PISTOL, false, 255, false, true},     // glass turns into broken glass and stays
        {593, PISTOL, false, 608, false, true},     // tough glass, light weapon: the picture only
        {593, ROCKET, false, 608, false, true},     // tough glass, heavy weapon: the same picture (no removal flag)
        {3356, PISTOL, false, 3358, false, true},   // tough and removed: a light weapon only changes the picture
        {3356, ROCKET, true, 0, false, false},      // ... a heavy one removes it
        {5063, PISTOL, false, 4947, true, true},    // stays breakable after a light hit
        {2777, ROCKET, false, 3683, false, false},  // 3683 never blocks
        {366, PISTOL, true, 0, false, false},       // metal: removed
        {666, PISTOL, true, 0, false, false},       // vanishes without debris
    };
    for (const Case &c : cases) {
        Rooms r;
        r.put(c.pic, 2048, 2048);
        r.load();
        const int16_t s = spriteat(2048, 2048);
        ASSERT_GE(s, 0) << c.pic;
        ASSERT_TRUE(sprite[s].extra & 0x2000) << c.pic;
        EXPECT_EQ(sprite[s].cstat & 0x4100, 0x4100) << c.pic;
        const int removed = HitBreakSprite(s, c.weapon);
        EXPECT_EQ(removed != 0, c.removed) << c.pic << " by " << c.weapon;
        EXPECT_EQ(live(s), !c.removed) << c.pic << " by " << c.weapon;
        if (c.removed) continue;
        EXPECT_EQ(sprite[s].picnum, c.after) << c.pic << " by " << c.weapon;
        EXPECT_EQ((sprite[s].extra & 0x2000) != 0, c.breakable) << c.pic << " by " << c.weapon;
        EXPECT_EQ((sprite[s].cstat & 0x1) != 0, c.blocking) << c.pic << " by " << c.weapon;
    }
}

TEST(BreakSprites, SetUpLeavesTriggersAndNonBlockingBurnablesAlone)
{
    Rooms r;
    r.put(253, 1000, 1000).lotag = 257;                  // a shootable trigger is never table-breakable
    fixtures::MapSprite &wood = r.put(369, 1500, 1000);  // burnable wood: breakable only while blocking
    wood.cstat = 0;
    r.put(270, 2000, 1000);  // burnable paper
    r.load();
    spriterec probe = sprite[spriteat(1500, 1000)];
    EXPECT_EQ(SetupSpriteForBreak(&probe), -1);
    EXPECT_FALSE(sprite[spriteat(1500, 1000)].extra & 0x6000);
    probe.lotag = 257;
    EXPECT_EQ(SetupSpriteForBreak(&probe), 0);
    const int16_t paper = spriteat(2000, 1000);
    EXPECT_TRUE(sprite[paper].extra & 0x4000);
    EXPECT_FALSE(sprite[paper].extra & 0x2000);
}

TEST(BreakWalls, TableWallsBreakIntoTheirPictures)
{
    struct Case {
        int16_t pic, weapon, after;
    } cases[] = {
        {253, PISTOL, 255},  // glass stays broken glass
        {486, PISTOL, 594},  // no break picture: the fixed broken wall
        {633, ROCKET, 608},
    };
    for (const Case &c : cases) {
        Rooms r;
        r.b.wall(r.solid()).picnum = c.pic;
        r.load();
        const int16_t w = (int16_t)r.solid();
        ASSERT_EQ(wall[w].lotag, 307) << c.pic;
        EXPECT_TRUE(wall[w].extra & 0x80) << c.pic;
        EXPECT_EQ(HitBreakWall(w, 2048, 10, -8192, 512, c.weapon), 1);
        EXPECT_EQ(wall[w].picnum, c.after) << c.pic;
        EXPECT_EQ(wall[w].lotag, 0) << c.pic;
        // Broken, it is no longer reported, and a second break leaves it as it is.
        HitBreakWall(w, 2048, 10, -8192, 512, c.weapon);
        EXPECT_EQ(wall[w].picnum, c.after) << c.pic;
    }
}

TEST(BreakWalls, MaskedWindowBreaksOnBothSides)
{
    struct Case {
        int16_t over, after, clears;
    } cases[] = {
        {253, 255, 0x41},  // broken glass stays in the frame, no longer blocking or hit by shots
        {282, 0, 0x71},    // no break picture: the window is gone
    };
    for (const Case &c : cases) {
        Rooms r;
        const int pw = r.portal();
        for (int w : {pw, (int)r.b.wall(pw).nextwall}) {
            r.b.wall(w).overpicnum = c.over;
            r.b.wall(w).cstat = 0x10 | 0x1 | 0x40;
        }
        r.load();
        const int16_t w = (int16_t)pw, back = wall[w].nextwall;
        ASSERT_GE(back, 0);
        ASSERT_EQ(wall[w].lotag, 307);
        ASSERT_EQ(wall[back].lotag, 307);
        HitBreakWall(w, 4000, 2048, -8192, 0, PISTOL);
        for (int16_t k : {w, back}) {
            EXPECT_EQ(wall[k].overpicnum, c.after) << c.over << " wall " << k;
            EXPECT_EQ(wall[k].cstat & c.clears, 0) << c.over << " wall " << k;
            EXPECT_EQ(wall[k].lotag, 0) << c.over << " wall " << k;
        }
        if (c.clears == 0x41) {
            EXPECT_TRUE(wall[w].cstat & 0x10);  // still drawn masked
        }
    }
}

TEST(BreakWalls, PositionLiesOutAlongTheNormalBetweenTheFloors)
{
    // The portal runs from (4096, 1024) to (4096, 4096); its first point lies inside the west room's edge.
    fixtures::MapBuilder b;
    const int west = b.addsector({{0, 0}, {4096, 0}, {4096, 1024}, {4096, 4096}, {0, 4096}}, 0, -16384);
    const int east = b.addrect(4096, 1024, 8192, 4096, -4096, -16384);  // the floor behind is higher
    b.joinportals();
    b.setstart(1024, 2048, -8192, 0, (int16_t)west);
    ASSERT_TRUE(gamesim::loadlevel(b));
    int16_t sect, ang = 0;
    int32_t x = 0, y = 0, z = 12345;
    // Its normal points west, into the west room; the height is halfway between the two floors.
    ASSERT_TRUE(WallBreakPosition((int16_t)b.findwall(west, 4096, 1024), &sect, &x, &y, &z, &ang));
    EXPECT_EQ(ang, 1024);
    EXPECT_EQ(x, 4096 - 128);
    EXPECT_EQ(y, 1024);
    EXPECT_EQ(z, -2048);
    EXPECT_EQ(sect, west);
    (void)east;
}

TEST(BreakWalls, PositionOutsideEverySectorGivesNoDebrisPoint)
{
    // Rooms of equal heights leave z as given: below both floors no sector holds the point.
    Rooms r;
    r.load();
    int16_t sect = 0, ang = 0;
    int32_t x = 0, y = 0, z = 50000;
    EXPECT_FALSE(WallBreakPosition((int16_t)r.portal(), &sect, &x, &y, &z, &ang));
    EXPECT_EQ(x, 2147483647);
    EXPECT_EQ(sect, -1);
}

// A wall broken in stages by a BREAKABLE marker: P - 2, P - 1, P, and nothing more.
TEST(BreakWalls, MarkerStagesStepThePictureToTheFinalOne)
{
    constexpr int16_t P = 4900;
    Rooms r;
    r.marker(5, P, 3, 0);
    r.b.wall(r.solid()).picnum = P - 2;
    r.b.wall(r.solid()).lotag = 307;
    r.b.wall(r.solid()).hitag = 5;
    r.load();
    const int16_t w = (int16_t)r.solid();
    for (int16_t want : {P - 1, (int)P, (int)P}) {
        HitBreakWall(w, 2048, 10, -8192, 512, PISTOL);
        EXPECT_EQ(wall[w].picnum, want);
    }
    EXPECT_EQ(wall[w].hitag, 5);
}

TEST(BreakWalls, MarkerKindsOfASingleStage)
{
    struct Case {
        int kind;
        int16_t pic, cstatleft;
        bool tagsleft;
    } cases[] = {
        {0, 4900, 0x51, false},  // picture only
        {1, 4899, 0x00, false},  // vanishes: blocking, masking and hitscan off
        {2, 4900, 0x10, false},  // picture, no longer blocking
        {7, 4899, 0x51, true},   // an unknown kind does nothing
    };
    for (const Case &c : cases) {
        Rooms r;
        r.marker(6, 4900, 1, c.kind);
        const int pw = r.portal();
        r.b.wall(pw).picnum = 4899;
        r.b.wall(pw).cstat = 0x51;
        r.b.wall(pw).lotag = 307;
        r.b.wall(pw).hitag = 6;
        r.load();
        HitBreakWall((int16_t)pw, 4000, 2048, -8192, 0, PISTOL);
        EXPECT_EQ(wall[pw].picnum, c.pic) << c.kind;
        EXPECT_EQ(wall[pw].cstat & 0xF1, c.cstatleft) << c.kind;
        EXPECT_EQ(wall[pw].hitag != 0, c.tagsleft) << c.kind;
    }
}

TEST(BreakWalls, WithoutMarkerATaggedWallOpens)
{
    Rooms r;
    const int pw = r.portal();
    r.b.wall(pw).cstat = 0x41 | 0x0E;
    r.b.wall(pw).lotag = 307;
    r.b.wall(pw).hitag = 9;
    r.load();
    HitBreakWall((int16_t)pw, 4000, 2048, -8192, 0, PISTOL);
    EXPECT_EQ(wall[pw].cstat, 0x0E);
    EXPECT_EQ(wall[pw].lotag, 0);
    EXPECT_EQ(wall[pw].hitag, 0);
}

// A sprite with hitag -5 breaks every wall tagged -5 when it breaks.
TEST(BreakWalls, NegativeHitagSpriteBreaksItsWalls)
{
    Rooms r;
    fixtures::MapSprite &lamp = r.put(253, 2048, 2048);
    lamp.hitag = -5;
    r.b.wall(r.solid()).picnum = 254;
    r.b.wall(r.solid()).hitag = -5;
    const int other = r.b.findwall(r.west, 0, 4096);
    r.b.wall(other).picnum = 486;
    r.b.wall(other).hitag = -5;
    const int untagged = r.b.findwall(r.east, 8192, 0);
    r.b.wall(untagged).picnum = 254;
    r.load();
    HitBreakSprite(spriteat(2048, 2048), PISTOL);
    EXPECT_EQ(wall[r.solid()].picnum, 255);
    EXPECT_EQ(wall[other].picnum, 594);
    EXPECT_EQ(wall[r.solid()].hitag, 0);
    EXPECT_EQ(wall[untagged].picnum, 254);
}

TEST(BreakSprites, MarkerStagesAndKindsOnSprites)
{
    Rooms r;
    r.marker(8, 4910, 3, 1);
    fixtures::MapSprite &crate = r.put(4908, 2048, 2048);
    crate.extra = 0x40;
    crate.lotag = 8;
    r.load();
    const int16_t s = spriteat(2048, 2048);
    EXPECT_FALSE(HitBreakSprite(s, PISTOL));
    EXPECT_EQ(sprite[s].picnum, 4909);
    EXPECT_FALSE(HitBreakSprite(s, PISTOL));
    EXPECT_EQ(sprite[s].picnum, 4910);
    EXPECT_TRUE(HitBreakSprite(s, PISTOL));  // at its final picture
    EXPECT_TRUE(live(s));
    sprite[s].extra |= 0x80;  // a user-breakable sprite with 0x80 ignores hits
    sprite[s].picnum = 4908;
    EXPECT_FALSE(HitBreakSprite(s, PISTOL));
    EXPECT_EQ(sprite[s].picnum, 4908);
}

// The level check refuses markers, lights and quake spots whose values would run away.
TEST(BreakLevelCheck, RefusesRunawayMarkers)
{
    struct Case {
        const char *name;
        std::function<void(Rooms &)> make;
        const char *fault;  // empty: accepted
    } cases[] = {
        {"final picture no tile", [](Rooms &r) { r.marker(5, 9216, 1, 0); }, "final picture 9216 is no tile"},
        {"wall above final",
         [](Rooms &r) {
             r.marker(5, 4900, 3, 0);
             r.b.wall(r.solid()).picnum = 4901;
             r.b.wall(r.solid()).hitag = 5;
         },
         "picture 4901 lies above the final picture 4900"},
        {"sprite above final",
         [](Rooms &r) {
             r.marker(5, 4900, 2, 0);
             fixtures::MapSprite &sp = r.put(4950, 100, 100);
             sp.extra = 0x40;
             sp.lotag = 5;
         },
         "picture 4950 lies above the final picture 4900"},
        {"wall above final, one stage",
         [](Rooms &r) {
             r.marker(5, 4900, 1, 0);
             r.b.wall(r.solid()).picnum = 4901;
             r.b.wall(r.solid()).hitag = 5;
         },
         ""},
        {"wall below final",
         [](Rooms &r) {
             r.marker(5, 4900, 3, 0);
             r.b.wall(r.solid()).picnum = 4898;
             r.b.wall(r.solid()).hitag = 5;
         },
         ""},
        {"flicker without interval",
         [](Rooms &r) {
             fixtures::MapSprite &l = r.b.addsprite(r.west, 100, 100, 0, MARKER);
             l.hitag = 108;
             l.clipdist = 1;
             l.ang = 0;
         },
         "light of kind 1 steps every 0 clock counts"},
        {"steady light without interval",
         [](Rooms &r) {
             fixtures::MapSprite &l = r.b.addsprite(r.west, 100, 100, 0, MARKER);
             l.hitag = 108;
             l.clipdist = 0;
             l.ang = 0;
         },
         ""},
        {"quake interval too long",
         [](Rooms &r) {
             fixtures::MapSprite &q = r.b.addsprite(r.west, 100, 100, 0, MARKER);
             q.hitag = 133;
             q.yvel = 28;
         },
         "quake spot wait 33600"},
        {"quake duration too long",
         [](Rooms &r) {
             fixtures::MapSprite &q = r.b.addsprite(r.west, 100, 100, 0, MARKER);
             q.hitag = 133;
             q.yvel = 20;
             q.xvel = 80;
         },
         "quake spot wait 33600"},
        {"quake that fits",
         [](Rooms &r) {
             fixtures::MapSprite &q = r.b.addsprite(r.west, 100, 100, 0, MARKER);
             q.hitag = 133;
             q.yvel = 27;
             q.xvel = 3;
         },
         ""},
    };
    for (const Case &c : cases) {
        Rooms r;
        c.make(r);
        ASSERT_EQ(fixtures::loadintoworld(r.b).result, 0);
        char msg[256];
        const bool ok = CheckLevelValues("test.map", msg, sizeof(msg));
        EXPECT_EQ(ok, c.fault[0] == 0) << c.name << ": " << msg;
        if (c.fault[0]) { EXPECT_NE(std::string(msg).find(c.fault), std::string::npos) << c.name << ": " << msg; }
    }
}

}  // namespace
