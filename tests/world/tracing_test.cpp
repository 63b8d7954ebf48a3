// Tracing: hitscan, neartag and cansee over small maps from the map builder.
#include <gtest/gtest.h>

#include "build.h"
#include "clip.h"
#include "enginedata.h"
#include "enginemath.h"
#include "hitscan.h"
#include "mapbuilder.h"
#include "sectorgeom.h"

using fixtures::MapBuilder;

class Tracing : public ::testing::Test {
protected:
    int16_t hs, hw, hsp;
    int32_t hx, hy, hz;
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        settablesdat(t.data(), (int32_t)t.size());
        hitallsprites = 0;
        tilesizx[1] = tilesizy[1] = 32;
        picanm[1] = 0;
    }
    void load(const MapBuilder &b) { ASSERT_EQ(fixtures::loadintoworld(b).result, 0); }
    int32_t scan(int32_t x, int32_t y, int32_t z, int16_t s, int32_t vx, int32_t vy, int32_t vz, uint32_t mask = CLIPMASK_HITSCAN)
    {
        hz = 12345;
        return hitscan(x, y, z, s, vx, vy, vz, &hs, &hw, &hsp, &hx, &hy, &hz, mask);
    }
};

TEST_F(Tracing, StraightUpHitsTheCeiling)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -8192);
    load(b);
    EXPECT_EQ(scan(300, 400, -1000, 0, 0, 0, -8192), 0);
    EXPECT_EQ(hs, 0);
    EXPECT_EQ(hw, -1);
    EXPECT_EQ(hsp, -1);
    EXPECT_EQ(hx, 300);
    EXPECT_EQ(hy, 400);
    EXPECT_EQ(hz, -8192);
    // A plane twice the vector's length away or more is not found.
    EXPECT_EQ(scan(300, 400, -1000, 0, 0, 0, -(7192 / 2)), 0);
    EXPECT_EQ(hs, -1);
    EXPECT_EQ(hx, hitscangoalx);
    EXPECT_EQ(hz, 12345);  // not written when nothing is hit
    EXPECT_EQ(scan(300, 400, -1000, -1, 0, 0, -8192), -1);
}

TEST_F(Tracing, WallsPortalsAndSlopes)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -8192);
    b.addrect(1024, 0, 2048, 1024, -4096, -8192);  // a raised floor: the opening is above -4096
    int s2 = b.addrect(2048, 0, 3072, 1024, 0, -8192);
    b.joinportals();
    b.setceilingslope(s2, 1024);
    load(b);
    // Through the first portal, high enough, to the far wall of the middle sector? No: the third is
    // joined too, so the ray ends on the third sector's east wall.
    scan(512, 512, -6000, 0, 16384, 0, 0);
    EXPECT_EQ(hs, 2);
    EXPECT_GE(hw, 0);
    EXPECT_EQ(hx, 3072);
    // Low ray: the step's face (the first portal wall) is hit.
    scan(512, 512, -1000, 0, 16384, 0, 0);
    EXPECT_EQ(hs, 0);
    EXPECT_EQ(hx, 1024);
    EXPECT_EQ(wall[hw].nextsector, 1);
    // Rising ray in the sloped sector meets the sloped ceiling inside it.
    scan(2100, 512, -6000, 2, 16384, 0, -4000);
    EXPECT_EQ(hs, 2);
    EXPECT_EQ(hw, -1);
    EXPECT_NEAR(hz, getceilzofslope(2, hx, hy), 64);
}

TEST_F(Tracing, SpritesWinTiesAndHitallsprites)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -16384);
    auto &s = b.addsprite(0, 2000, 2048, 0, 1);
    s.cstat = 0;  // not hitscan-able
    load(b);
    scan(1000, 2048, -1000, 0, 16384, 0, 0);
    EXPECT_EQ(hsp, -1);
    EXPECT_EQ(hx, 4096);
    hitallsprites = 1;
    scan(1000, 2048, -1000, 0, 16384, 0, 0);
    EXPECT_EQ(hsp, 0);
    EXPECT_EQ(hx, 2000);
    hitallsprites = 0;
    sprite[0].cstat = 0x100;
    sprite[0].x = 4096;  // the sprite stands in the wall's plane: same distance, the sprite wins
    scan(1000, 2048, -1000, 0, 16384, 0, 0);
    EXPECT_EQ(hsp, 0);
    EXPECT_EQ(hw, -1);
}

// A wall sprite (a 32-wide tile at repeat 64 facing east: ends 256 either side of its centre along y) is hit
// where the ray crosses it and within its height; a one-sided one only from the side it faces.
TEST_F(Tracing, WallSpritesAreHitOnTheirSegment)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -16384);
    auto &s = b.addsprite(0, 2000, 2048, 0, 1);
    s.cstat = 0x10 | 0x100;
    load(b);
    struct Case {
        const char *what;
        int16_t cstat;
        int32_t x, y, z, vx;
        int16_t sprite;
        int32_t hitx;
    } const cases[] = {
        {"through the middle", 0x110, 1000, 2048, -1000, 16384, 0, 2000},
        {"beside its end", 0x110, 1000, 2048 + 300, -1000, 16384, -1, 4096},
        {"over its top", 0x110, 1000, 2048, -9000, 16384, -1, 4096},
        {"from the east, two-sided", 0x110, 3000, 2048, -1000, -16384, 0, 2000},
        {"from the east it faces, one-sided", 0x150, 3000, 2048, -1000, -16384, 0, 2000},
        {"from behind, one-sided", 0x150, 1000, 2048, -1000, 16384, -1, 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sprite[0].cstat = c.cstat;
        scan(c.x, c.y, c.z, 0, c.vx, 0, 0);
        EXPECT_EQ(hsp, c.sprite);
        EXPECT_EQ(hx, c.hitx);
        EXPECT_EQ(hy, c.y);
        EXPECT_EQ(hz, c.z);
        EXPECT_EQ(hw == -1, c.sprite == 0);
    }
}

// A floor sprite (a 512-square at z -4000) is hit where the ray meets its plane inside the square; a one-sided
// one from above unless it is flipped, and a ray running level never meets it.
TEST_F(Tracing, FloorSpritesAreHitInTheirPlane)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -16384);
    b.addsprite(0, 2000, 2048, -4000, 1).cstat = 0x20 | 0x100;
    load(b);
    struct Case {
        const char *what;
        int16_t cstat;
        int32_t y, z, vz;
        int16_t sprite;
    } const cases[] = {
        {"rising into it", 0x120, 2048, 0, -4000, 0},
        {"falling onto it", 0x120, 2048, -8000, 4000, 0},
        {"rising beside it", 0x120, 2048 + 300, 0, -4000, -1},
        {"level", 0x120, 2048, -4000, 0, -1},
        {"one-sided, from above", 0x160, 2048, -8000, 4000, 0},
        {"one-sided, from below", 0x160, 2048, 0, -4000, -1},
        {"one-sided flipped, from below", 0x168, 2048, 0, -4000, 0},
        {"one-sided flipped, from above", 0x168, 2048, -8000, 4000, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        sprite[0].cstat = c.cstat;
        scan(1000, c.y, c.z, 0, 1000, 0, c.vz);
        EXPECT_EQ(hsp, c.sprite);
        if (c.sprite == 0) {
            EXPECT_EQ(hx, 2000);
            EXPECT_EQ(hy, 2048);
            EXPECT_EQ(hz, -4000);
            EXPECT_EQ(hw, -1);
        }
    }
}

TEST_F(Tracing, NeartagFindsTaggedSprites)
{
    MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -16384);
    b.addsprite(0, 1500, 512, 0, 1).lotag = 5;   // 600 ahead
    b.addsprite(0, 1800, 512, 0, 1).hitag = 9;   // 900 ahead, found by the high tag only
    b.addsprite(0, 1200, 900, 0, 1).lotag = 6;   // 388 to the side: more than its half width
    load(b);
    int16_t ns, nw, nsp;
    int32_t dist;
    neartag(900, 512, -4000, 0, 0, &ns, &nw, &nsp, &dist, 1024, 1);
    EXPECT_EQ(nsp, 0);
    EXPECT_EQ(dist, 600);
    EXPECT_EQ(ns, -1);
    EXPECT_EQ(nw, -1);
    neartag(900, 512, -4000, 0, 0, &ns, &nw, &nsp, &dist, 1024, 2);
    EXPECT_EQ(nsp, 1);
    EXPECT_EQ(dist, 900);
    neartag(900, 512, -4000, 0, 0, &ns, &nw, &nsp, &dist, 1024, 3);  // the nearer of the two
    EXPECT_EQ(nsp, 0);
    // Out of reach, above its top, or behind: nothing.
    neartag(900, 512, -4000, 0, 0, &ns, &nw, &nsp, &dist, 500, 1);
    EXPECT_EQ(nsp, -1);
    neartag(900, 512, -9000, 0, 0, &ns, &nw, &nsp, &dist, 1024, 1);
    EXPECT_EQ(nsp, -1);
    neartag(900, 512, -4000, 0, 1024, &ns, &nw, &nsp, &dist, 1024, 1);
    EXPECT_EQ(nsp, -1);
}

TEST_F(Tracing, NeartagFindsTaggedThings)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -8192);
    int door = b.addrect(1024, 0, 2048, 1024, 0, -8192);
    b.joinportals();
    b.sector(door).lotag = 7;
    load(b);
    int16_t ns, nw, nsp;
    int32_t dist;
    for (uint8_t search : {0, 4}) {
        neartag(900, 512, -4000, 0, 0, &ns, &nw, &nsp, &dist, 1024, search);
        EXPECT_EQ(ns, -1);
        EXPECT_EQ(nw, -1);
        EXPECT_EQ(nsp, -1);
        EXPECT_EQ(dist, 0);
    }
    neartag(900, 512, -4000, 0, 0, &ns, &nw, &nsp, &dist, 1024, 1);
    EXPECT_EQ(ns, door);
    EXPECT_EQ(nw, -1);
    EXPECT_EQ(dist, 124);
    int16_t portal = (int16_t)b.findwall(0, 1024, 0);
    wall[portal].lotag = 3;
    neartag(900, 512, -4000, 0, 0, &ns, &nw, &nsp, &dist, 1024, 1);
    EXPECT_EQ(ns, door);
    EXPECT_EQ(nw, portal);
    neartag(900, 512, -4000, 0, 1024, &ns, &nw, &nsp, &dist, 1024, 3);  // facing away
    EXPECT_EQ(ns, -1);
}

TEST_F(Tracing, Cansee)
{
    MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 0, -8192);
    b.addrect(1024, 0, 2048, 1024, 0, -8192);
    b.addrect(0, 2048, 1024, 3072, 0, -8192);  // apart
    b.joinportals();
    load(b);
    EXPECT_EQ(cansee(500, 500, -100, 0, 1500, 500, -100, 1), 1);
    EXPECT_EQ(cansee(500, 500, -100, 0, 500, 2500, -100, 2), 0);
    EXPECT_EQ(cansee(500, 500, -100, 0, 500, 500, -9000, 0), 1);  // same x, y: same sector only
    EXPECT_EQ(cansee(500, 500, -100, 0, 500, 500, -100, 1), 0);
    EXPECT_EQ(cansee(500, 500, -100, 0, 1500, 500, 5000, 1), 0);  // through the floor
    int16_t portal = (int16_t)b.findwall(0, 1024, 0);
    wall[portal].cstat |= 0x20;
    EXPECT_EQ(cansee(500, 500, -100, 0, 1500, 500, -100, 1), 0);
}
