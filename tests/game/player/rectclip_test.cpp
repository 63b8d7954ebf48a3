// Vehicle outline clipping: the point-in-quad and corner tests, the rectangle's move and turn, and the outline
// points' move and turn, on a small room.
#include "gamesim.h"

#include "build.h"

#include "player.h"
#include "rectclip.h"
#include "sobj.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The largest 32-bit value; the tables write the smallest one as -FAR - 1.
constexpr int32_t FAR = 0x7FFFFFFF;
constexpr int32_t UNIT = 16384;  // velocity of one map unit a tick

// ---------------------------------------------------------------------------------------------------------------
// Point in quad

TEST(TestPointInQuad, InsideOutsideAndFarPoints)
{
    struct Case {
        const char *name;
        int32_t qx[4], qy[4];
        int32_t x, y;
        bool inside;
    };
    // The diamonds hold the points with |x| + |y| below 800: 390 + 390 = 780 is in, 410 + 410 =
    // 820 is out. In the last far row 800 - x is FAR + 301, just too big for 32 bits. The
    // out-of-world quad guards the opposite mistake: its coordinates are huge but its own
    // differences are small, so its centre must still count as inside.
    const Case cases[] = {
        {"square centre", {0, 1024, 1024, 0}, {0, 0, 1024, 1024}, 512, 512, true},
        {"square, beyond the right edge", {0, 1024, 1024, 0}, {0, 0, 1024, 1024}, 1100, 512, false},
        {"square, beyond the left edge", {0, 1024, 1024, 0}, {0, 0, 1024, 1024}, -1, 512, false},
        {"square, above", {0, 1024, 1024, 0}, {0, 0, 1024, 1024}, 512, -5, false},
        {"square, below", {0, 1024, 1024, 0}, {0, 0, 1024, 1024}, 512, 1030, false},
        {"diamond centre", {0, 800, 0, -800}, {-800, 0, 800, 0}, 0, 0, true},
        {"diamond, inside near a slanted edge", {0, 800, 0, -800}, {-800, 0, 800, 0}, 390, 390, true},
        {"diamond, just past a slanted edge", {0, 800, 0, -800}, {-800, 0, 800, 0}, 410, 410, false},
        {"diamond, in its box but outside", {0, 800, 0, -800}, {-800, 0, 800, 0}, 700, -700, false},
        // Far points: 32-bit differences wrap here and would call them inside.
        {"far right of a quad round the origin", {-1000, 1000, 1000, -1000}, {-600, -600, 600, 600}, FAR, 0, false},
        {"far left", {-1000, 1000, 1000, -1000}, {-600, -600, 600, 600}, -FAR - 1, 300, false},
        {"far below", {-1000, 1000, 1000, -1000}, {-600, -600, 600, 600}, 0, FAR, false},
        {"far above", {-1000, 1000, 1000, -1000}, {-600, -600, 600, 600}, 300, -FAR - 1, false},
        {"far corner", {-1000, 1000, 1000, -1000}, {-600, -600, 600, 600}, FAR, -FAR - 1, false},
        {"far corner of a diamond", {-800, 0, 800, 0}, {0, -800, 0, 800}, FAR, -FAR - 1, false},
        {"far left of a diamond", {-800, 0, 800, 0}, {0, -800, 0, 800}, -FAR + 499, 550, false},
        {"out-of-world quad, its own centre",
         {FAR - 1000, FAR, FAR, FAR - 1000},
         {0, 0, 1000, 1000},
         FAR - 500,
         500,
         true},
    };
    for (const Case &c : cases) EXPECT_EQ(testpointinquad(c.x, c.y, c.qx, c.qy), c.inside) << c.name;
}

// ---------------------------------------------------------------------------------------------------------------
// Fixture: an 8192-square room with a small pillar near its top edge, one player driving object 0.

struct RoomDrive : ::testing::Test {
    // Both pointers refer to entries of global arrays, so the fixture owns nothing and frees
    // nothing.
    PlayerRec *pp = nullptr;
    SECTOR_OBJECT *sop = nullptr;

    void SetUp() override
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, 8192, 8192, 0, -16384);
        // The pillar is 200 wide and just 40 high, so an outline edge can pass right through it
        // while both its corners stand in open floor.
        b.addloop({{3900, 980}, {4100, 980}, {4100, 1020}, {3900, 1020}});  // the pillar
        b.setstart(4096, 4096, -14848, 0, 0);
        ASSERT_TRUE(gamesim::loadlevel(b));
        pp = &Player[0];
        sop = &SectorObject[0];
        // The object is cleared after the level is loaded, so each test starts from zeroes, spin
        // angle included, and sets just the fields it needs.
        std::memset(sop, 0, sizeof *sop);
        pp->SectObjControl = pp->SectObj = sop;
        pp->Sector = 0;
        pp->Ang = 0;
        pp->VelX = pp->VelY = 0;
    }
    void TearDown() override
    {
        // A failed load leaves SetUp before pp is set, and TearDown still runs, hence the test for
        // null. Dropping the links keeps the global player from driving object 0 in later tests.
        if (pp) pp->SectObjControl = pp->SectObj = nullptr;
    }
};

using TestQuadInsect = RoomDrive;

// testquadinsect reports through its first argument the lowest corner that is out of the sector,
// or -1 if the corners are all in. A false result with -1 therefore means that an edge is blocked,
// and callers can tell the two refusals apart.
TEST_F(TestQuadInsect, CornersThenEdges)
{
    struct Case {
        const char *name;
        int32_t qx[4], qy[4];
        bool ok;
        int32_t bad;
    };
    // The room ends at 8192, so x 8300 is outside. In the row for edge 0-1 the line y = 1000 runs
    // from 3000 to 5000 and crosses the pillar between 3900 and 4100. In the last row the edge
    // runs down x = 4000 from 500 to 1500 and crosses it the other way.
    const Case cases[] = {
        {"well inside", {1000, 2000, 2000, 1000}, {1000, 1000, 1600, 1600}, true, -1},
        {"corner 2 outside", {7000, 8000, 8300, 7000}, {1000, 1000, 1600, 1600}, false, 2},
        {"corners 1 and 2 outside: the first", {7000, 8300, 8300, 7000}, {1000, 1000, 1600, 1600}, false, 1},
        {"corner 0 inside the pillar", {4000, 5000, 5000, 4000}, {1000, 1100, 1600, 1600}, false, 0},
        {"edge 0-1 across the pillar", {3000, 5000, 5000, 3000}, {1000, 1000, 1600, 1600}, false, -1},
        {"edge 3-0 across the pillar", {4000, 4050, 5000, 4000}, {1500, 1500, 1600, 500}, false, -1},
    };
    for (const Case &c : cases) {
        // 99 is no possible answer, so the check for -1 also proves that the function wrote its
        // result.
        int32_t qx[4], qy[4], bad = 99;
        std::memcpy(qx, c.qx, sizeof qx);
        std::memcpy(qy, c.qy, sizeof qy);
        EXPECT_EQ(testquadinsect(&bad, qx, qy, 0), c.ok) << c.name;
        EXPECT_EQ(bad, c.bad) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The rectangle's move

using RectClipMoveTest = RoomDrive;

// RectClipMove returns true just for the full move. After a slide it returns false although the
// position has changed, so false does not mean that the player stayed where he was.
TEST_F(RectClipMoveTest, FullMoveSlideOrStay)
{
    struct Case {
        const char *name;
        int32_t qx[4], qy[4];
        int32_t velx, vely;
        bool moved;
        int32_t dx, dy;
    };
    // Corner 1 would go from 8150 to 8250, past 8192, so the 100 units become a sideways slide of
    // 50. In the blocked row the slide of -100 would take y 60 to -40, so nothing moves. At the
    // pillar no corner is out, but the moved edge 1-2 passes near (3900, 1015), inside it; with no
    // corner to slide from, the vehicle stays. The backwards row has -3 units less one part, which
    // a shift rounds down to -4 where division would give -3.
    const Case cases[] = {
        {"free", {1000, 2000, 2000, 1000}, {3000, 3000, 3600, 3600}, 50 * UNIT, 0, true, 50, 0},
        {"free, backwards: arithmetic shift",
         {1000, 2000, 2000, 1000},
         {3000, 3000, 3600, 3600},
         -3 * UNIT - 1,
         UNIT * 2 + 5,
         true,
         -4,
         2},
        {"corner 1 leaves: slides by half the velocity, turned back",
         {7000, 8150, 8150, 7000},
         {3000, 3000, 3600, 3600},
         100 * UNIT,
         0,
         false,
         0,
         -50},
        {"corner 0 leaves: slides the other way",
         {100, 1000, 1000, 100},
         {3000, 3000, 3600, 3600},
         -200 * UNIT,
         0,
         false,
         0,
         -100},
        {"corner 3 leaves going down",
         {1000, 2000, 2000, 1000},
         {7400, 7400, 8000, 8150},
         0,
         100 * UNIT,
         false,
         -50,
         0},
        {"the slide is blocked too: stays", {100, 1000, 1000, 100}, {60, 60, 600, 600}, -200 * UNIT, 0, false, 0, 0},
        {"an edge runs into the pillar: stays",
         {3000, 3890, 5000, 3000},
         {1000, 1000, 1600, 1600},
         0,
         10 * UNIT,
         false,
         0,
         0},
    };
    for (const Case &c : cases) {
        int32_t qx[4], qy[4];
        std::memcpy(qx, c.qx, sizeof qx);
        std::memcpy(qy, c.qy, sizeof qy);
        // The position is set afresh for each row because the call changes it. It need not lie
        // within the outline: the corners are passed separately, and the test looks just at the
        // difference from 4000.
        pp->PosX = 4000;
        pp->PosY = 4000;
        pp->Sector = 0;
        pp->VelX = c.velx;
        pp->VelY = c.vely;
        EXPECT_EQ(RectClipMove(pp, qx, qy), c.moved) << c.name;
        EXPECT_EQ(pp->PosX - 4000, c.dx) << c.name;
        EXPECT_EQ(pp->PosY - 4000, c.dy) << c.name;
        EXPECT_EQ(0, std::memcmp(qx, c.qx, sizeof qx)) << c.name << ": the corners are the caller's to move";
        EXPECT_EQ(0, std::memcmp(qy, c.qy, sizeof qy)) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The rectangle's turn

using RectClipTurnTest = RoomDrive;

TEST_F(RectClipTurnTest, QuarterTurnFromTheSetUpAngle)
{
    // Corners kept at the set-up angle 256; turning to 768 (with no spin) is a quarter turn about the pivot.
    const int32_t px = 1500, py = 1300;
    // ox and oy hold the corners as set up and are what gets turned; qx and qy receive the result.
    int32_t ox[4] = {1000, 2000, 2000, 1000}, oy[4] = {1000, 1000, 1600, 1600};
    int32_t qx[4], qy[4];
    std::memcpy(qx, ox, sizeof qx);
    std::memcpy(qy, oy, sizeof qy);
    sop->ang_orig = 256;
    sop->spin_ang = 0;
    pp->PosX = px;
    pp->PosY = py;
    // The turn is 768 + 0 - 256 = 512, a quarter of 2048. Corner 0 lies at (-500, -300) from the
    // pivot, so it goes to (300, -500), which is (1800, 800) on the map.
    ASSERT_TRUE(RectClipTurn(pp, 768, qx, qy, ox, oy));
    for (int k = 0; k < 4; k++) {
        // A quarter turn takes (dx, dy) from the pivot to (-dy, dx).
        EXPECT_EQ(qx[k], px - (oy[k] - py)) << k;
        EXPECT_EQ(qy[k], py + (ox[k] - px)) << k;
    }

    // The spin angle adds to the turn: a further 1024 puts the corners opposite their set-up places.
    sop->spin_ang = 1024;
    // Now 256 + 1024 - 256 = 1024, a half turn. qx and qy still hold the quarter turn, so the
    // expected places come out just when the turn starts from ox and oy and does not add to the
    // last result. Corner 0 lands on (2000, 1600).
    ASSERT_TRUE(RectClipTurn(pp, 256, qx, qy, ox, oy));
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(qx[k], 2 * px - ox[k]) << k;
        EXPECT_EQ(qy[k], 2 * py - oy[k]) << k;
    }
}

TEST_F(RectClipTurnTest, RefusedNearAWallLeavesTheCorners)
{
    // A long, narrow body along the bottom wall cannot swing upright there.
    const int32_t px = 4000, py = 8100;
    int32_t ox[4] = {3000, 5000, 5000, 3000}, oy[4] = {8050, 8050, 8150, 8150};
    int32_t qx[4], qy[4];
    std::memcpy(qx, ox, sizeof qx);
    std::memcpy(qy, oy, sizeof qy);
    sop->ang_orig = 0;
    pp->PosX = px;
    pp->PosY = py;
    // The cleared spin angle is 0, so this is a quarter turn. Corner 1, 1000 to the right of the
    // pivot, would swing down to y 9100, well past the wall at 8192.
    EXPECT_FALSE(RectClipTurn(pp, 512, qx, qy, ox, oy));
    EXPECT_EQ(0, std::memcmp(qx, ox, sizeof qx));
    EXPECT_EQ(0, std::memcmp(qy, oy, sizeof qy));
    EXPECT_EQ(pp->PosX, px);
    EXPECT_EQ(pp->PosY, py);
}

// ---------------------------------------------------------------------------------------------------------------
// Outline points: one ahead and one behind the pivot, 500 away, radius 64

struct OutlineDrive : RoomDrive {
    void SetUp() override
    {
        RoomDrive::SetUp();
        // The count must match the entries filled in below, each of which is one probe point given
        // by radius, distance from the pivot and angle.
        sop->clipbox_num = 2;
        for (int i = 0; i < 2; i++) {
            sop->clipbox_dist[i] = 64;
            sop->clipbox_vdist[i] = 500;
            // The angle is relative to the vehicle: 0 puts the first point ahead, 1024 puts the
            // second behind.
            sop->clipbox_ang[i] = (int16_t)(i * 1024);
        }
    }
    // Places the vehicle, sets its velocity and makes one move. Position and sector are set each
    // time because an earlier call may have changed them. The result is the hit code, 0 for none.
    int32_t move(int32_t x, int32_t y, int32_t velx, int32_t vely)
    {
        pp->PosX = x;
        pp->PosY = y;
        pp->Sector = 0;
        pp->VelX = velx;
        pp->VelY = vely;
        return MultiClipMove(pp, -8192, 1024);
    }
};

TEST_F(OutlineDrive, AllClearMovesTheWholeVelocity)
{
    EXPECT_EQ(move(4000, 4000, 100 * UNIT, 0), 0);
    EXPECT_EQ(pp->PosX, 4100);
    EXPECT_EQ(pp->PosY, 4000);
    EXPECT_EQ(move(4000, 4000, 0, -37 * UNIT), 0);
    EXPECT_EQ(pp->PosX, 4000);
    EXPECT_EQ(pp->PosY, 3963);
}

TEST_F(OutlineDrive, TheMostHinderedPointDecidesAndReportsItsHit)
{
    // The front point starts at 8100 and meets the right wall (x 8192) after about 28 of the 100 units.
    const int32_t hit = move(7600, 4000, 100 * UNIT, 0);
    // The top two bits tell the kind of hit; the lower bits are left open, so the test does not
    // depend on how walls are numbered.
    EXPECT_EQ(hit & 0xC000, 0x8000) << "a wall hit";
    const int32_t moved = pp->PosX - 7600;
    // The point's radius of 64 stops it at 8192 - 64 = 8128, 28 on from 8100. Clipping may stop a
    // little short, hence a range and not one number. The rear point could go the full 100, but
    // the vehicle must not outrun its front.
    EXPECT_GT(moved, 15);
    EXPECT_LE(moved, 28);
    EXPECT_EQ(pp->PosY, 4000);
}

TEST_F(OutlineDrive, AStuckPointPullsTheVehicleBack)
{
    // The front point's place (8400) is beyond the wall: the probe stops near 8128 and the vehicle gives back the
    // difference; the clear rear point's hit code is not taken.
    const int32_t hit = move(7900, 4000, 10 * UNIT, 0);
    EXPECT_EQ(hit, 0);
    // A point held at 8128 puts the pivot at 8128 - 500 = 7628, so the vehicle ends behind its
    // start of 7900 although its velocity points forward.
    EXPECT_GT(pp->PosX, 7600);
    EXPECT_LT(pp->PosX, 7640);
    EXPECT_EQ(pp->PosY, 4000);
}

TEST_F(OutlineDrive, TurnRefusedWhenAPointSwingsIntoAWall)
{
    struct Case {
        int32_t x, y;
        int16_t ang;
        bool ok;
    };
    // The points swing 500 from the pivot. From y 7800, angle 512 puts one at 8300, beyond the
    // wall, while angle 0 keeps both at y 7800 and is allowed. Angles 1536 and 1024 send the front
    // point to -200 in y and in x.
    const Case cases[] = {
        {4000, 4000, 512, true}, {7600, 4000, 512, true},  {4000, 7800, 512, false},
        {4000, 7800, 0, true},   {4000, 300, 1536, false}, {300, 4000, 1024, false},
    };
    for (const Case &c : cases) {
        pp->PosX = c.x;
        pp->PosY = c.y;
        pp->Sector = 0;
        EXPECT_EQ(MultiClipTurn(pp, c.ang, -8192, 1024), c.ok) << c.x << "," << c.y << " to " << c.ang;
        // A turn must leave position and sector alone whether it is allowed or refused; it just
        // answers if the angle fits.
        EXPECT_EQ(pp->PosX, c.x);
        EXPECT_EQ(pp->PosY, c.y);
        EXPECT_EQ(pp->Sector, 0);
    }
}

}  // namespace
