// Rotating sectors, sliding doors and spikes on small built maps, tick by tick: wall points, openings, slopes and
// heights, the matches they fire, reversals, the level check's refusals and the movers sample level.
#include "gamesim.h"

#include "moverslevel.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "interp.h"
#include "mover.h"
#include "player.h"
#include "rotator.h"
#include "sector.h"
#include "slidor.h"
#include "spike.h"
#include "sprite.h"
#include "vator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int16_t MARKER = 2307;
// z grows downward, so the eye of a player standing on a floor at 0 is at -EYE, which is how
// base() passes it.
constexpr int32_t EYE = 14848;

// Settings for a rotator or sliding-door marker. `open` is the whole travel with its sign: 512 is
// a quarter turn for a rotator and 512 map units for a door. `speed` is covered once a tick, so
// the defaults need 512 / 16 = 32 ticks. `yvel` is the match fired on arriving open, and kind 0
// answers the use key while kind 1 does not. Designated initialisers must keep this field order.
struct Turn {
    int16_t lotag = 0, kind = 1, open = 512, speed = 16, accel = 0, yvel = 0, wait = 0, extra = 0;
};

// Packs the settings into the sprite fields where the movers look for them. SECT_ROTATOR and
// SECT_SLIDOR markers share this layout, so `hitag` alone decides which mover it becomes.
fixtures::MapSprite &addturner(fixtures::MapBuilder &b, int sect, int32_t x, int32_t y, int16_t hitag, const Turn &t)
{
    fixtures::MapSprite &s = b.addsprite(sect, x, y, 0, MARKER);
    s.hitag = hitag;
    s.lotag = t.lotag;
    s.shade = (int8_t)t.kind;
    s.xvel = t.open;
    // Speed goes in the high byte and acceleration in the low one: 30 and 10 give 0x1E0A. The mask
    // keeps the sign bits of a negative acceleration from overwriting the speed.
    s.zvel = (int16_t)((t.speed << 8) | (t.accel & 0xFF));
    s.yvel = t.yvel;
    // The wait also sits in a high byte, so a wait of 1 is stored as 256. The tests allow five
    // ticks for one such unit.
    s.owner = (int16_t)(t.wait << 8);
    s.extra = t.extra;
    return s;
}

// The pivot is a second marker, tied to its rotator by an equal lotag. Its position is the point
// the walls turn about, while the turner's own position plays no part in the expected points.
void addpivot(fixtures::MapBuilder &b, int sect, int32_t x, int32_t y, int16_t lotag)
{
    fixtures::MapSprite &s = b.addsprite(sect, x, y, 0, MARKER);
    s.hitag = SECT_ROTATOR_PIVOT;
    s.lotag = lotag;
}

// Settings for a spike marker. A spike moves three times `speed` a tick, so 8 means 24 z units.
// The default `target` of 0x80 becomes a negative zvel once shifted, which the level check
// accepts, while MoverCheck shows high bytes 20 and 127 refused as sector object numbers.
struct Spike {
    int16_t lotag = 0, kind = 1, speed = 8, accel = 0, yvel = 0, wait = 0, extra = 0, target = 0x80;
    bool ceiling = false;
};

// The layout differs from addturner's: speed is in `ang`, acceleration in `xvel`, and zvel's high
// byte holds the target. The marker's z is the height its floor or ceiling is to reach at the
// marker's x and y.
fixtures::MapSprite &addspike(fixtures::MapBuilder &b, int sect, int32_t x, int32_t y, int32_t z, const Spike &k)
{
    fixtures::MapSprite &s = b.addsprite(sect, x, y, z, MARKER);
    s.hitag = SECT_SPIKE;
    s.lotag = k.lotag;
    s.shade = (int8_t)k.kind;
    s.ang = k.speed;
    s.xvel = k.accel;
    s.yvel = k.yvel;
    s.owner = (int16_t)(k.wait << 8);
    s.extra = k.extra;
    s.zvel = (int16_t)(k.target << 8);
    // Bit 0x8 makes the spike tilt the ceiling; without it the floor tilts.
    s.cstat = k.ceiling ? 0x8 : 0;
    return s;
}

// A floor that a match toggles between 0 and 256 in one tick: it counts the firings of its match.
void addwatcher(fixtures::MapBuilder &b, int sect, int16_t match)
{
    fixtures::MapSprite &s = b.addsprite(sect, 512, 12800, 256, MARKER);
    s.hitag = SECT_VATOR;
    s.lotag = match;
    s.shade = 1;
    // A vertical mover also covers three times its speed a tick, so 768 is more than the 256
    // between the two ends and each run is over in one tick.
    s.ang = 256;
    s.owner = 0;
    s.clipdist = 0;
}

// Whether the watcher's match has fired an odd number of times: a fired watcher is moving, or done and down.
bool fired()
{
    // Parity is read from two facts. At rest, a floor at 256 means an odd count and a floor at 0
    // an even one. A watcher that has just been started has not moved yet, so activity flips the
    // answer: floor 0 and active is already odd, floor 256 and active already even. This lets a
    // test ask in the very tick the match fired.
    for (int16_t i = headspritestat[STAT_VATOR]; i >= 0; i = nextspritestat[i])
        if (sprite[i].sectnum == 1) return (sector[1].floorz == 256) != ((User[i]->Flags & U_ACTIVE) != 0);
    return false;
}

// Gives the first sprite on the status list with both tags, or -1. The hitag is compared as well
// because a pivot carries the same lotag as its rotator.
int16_t markerof(int16_t stat, int16_t hitag, int16_t lotag)
{
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == hitag && sprite[i].lotag == lotag) return i;
    return -1;
}

// A rotator resting through its wait is not active by this measure, although
// TestRotatorMatchActive still counts it as running.
bool active(int16_t s) { return User[s] && (User[s]->Flags & U_ACTIVE); }

// The start room (sector 0, 0..8192 square) and a watcher sector (1) south of it, apart from everything else.
fixtures::MapBuilder base()
{
    // Sectors are numbered in the order they are added, so the first one a caller adds to this map
    // is sector 2. The tests rely on that when they write 2 outright; adding another sector here
    // would shift them.
    fixtures::MapBuilder b;
    const int r = b.addrect(0, 0, 8192, 8192, 0, -32768);
    b.addrect(0, 12288, 1024, 13312, 0, -16384);
    b.setstart(4096, 4096, -EYE, 512, (int16_t)r);
    return b;
}
// fired() looks for the watcher in sector 1 by its literal number, so the two must change
// together.
constexpr int WATCH = 1;

// Sets up one player, whose connect list ends at once with -1, and clears the sector pointers of
// all records. A pointer left from an earlier case would make a closing door or a spike find a
// player in its sector and turn back.
void resetplayers()
{
    numplayers = 1;
    connecthead = 0;
    connectpoint2[0] = -1;
    for (PlayerRec &p : Player) p.LoSector = p.HiSector = nullptr;
}

struct Point {
    int32_t x, y;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};
// Reads the live walls in wall order. A test that wants the map's shape must therefore take its
// copy before the mover starts.
std::vector<Point> points(int16_t sect)
{
    std::vector<Point> v;
    for (int32_t k = 0; k < sector[sect].wallnum; k++)
        v.push_back({wall[sector[sect].wallptr + k].x, wall[sector[sect].wallptr + k].y});
    return v;
}
// A point turned a quarter about the pivot, one way (+512, +y toward +x's left on the map) or the other.
Point quarter(Point p, Point pivot, bool positive)
{
    // With pivot (10240, 2048), the point (12288, 2048) has dx 2048 and dy 0. It goes to (10240,
    // 4096) one way and to (10240, 0) the other. The result is exact in integers, so tests can
    // compare without a tolerance.
    const int32_t dx = p.x - pivot.x, dy = p.y - pivot.y;
    return positive ? Point{pivot.x - dy, pivot.y + dx} : Point{pivot.x + dy, pivot.y - dx};
}

// ---------------------------------------------------------------------------------------------------------------
// Rotating sectors

// A revolving door: sector 2, the square 10240..12288 x 2048..4096, turning about its north-west corner.
fixtures::MapBuilder revolving(const Turn &t, bool pivot = true)
{
    // The door is joined to no other sector, so its four points turn without dragging a
    // neighbour's walls along. Leaving the pivot out gives the same rotator with nothing to turn
    // about.
    fixtures::MapBuilder b = base();
    const int door = b.addrect(10240, 2048, 12288, 4096, 0, -16384);
    addturner(b, door, 11264, 3072, SECT_ROTATOR, t);
    if (pivot) addpivot(b, door, 10240, 2048, t.lotag);
    addwatcher(b, WATCH, t.yvel);
    return b;
}

TEST(Rotator, QuarterTurnIn32TicksWaitsTurnsBackAndEveryCycleEndsExactlyOnTheMap)
{
    for (int16_t open : {512, -512}) {
        SCOPED_TRACE(open);
        ASSERT_TRUE(gamesim::loadlevel(revolving({.lotag = 5, .open = open, .speed = 16, .yvel = 6, .wait = 1})));
        const int16_t m = markerof(STAT_ROTATOR, SECT_ROTATOR, 5);
        ASSERT_GE(m, 0);
        EXPECT_EQ(sector[2].lotag, 218);
        EXPECT_EQ(sector[2].hitag, 5);
        const std::vector<Point> map = points(2);
        std::vector<Point> turned;
        // The expected points come from the map once, before the first cycle. Rounding that piled
        // up from one turn to the next would then show as a mismatch in the second or third cycle.
        for (const Point &p : map) turned.push_back(quarter(p, {10240, 2048}, open > 0));

        for (int cycle = 0; cycle < 3; cycle++) {
            SCOPED_TRACE(cycle);
            EXPECT_EQ(DoRotatorMatch(nullptr, 5, false), m);
            gamesim::runticks(31);
            // 31 ticks of 16 make 496, one step short of the end. The division gives the sign, so
            // the other direction expects -496.
            EXPECT_EQ(User[m]->MoverData->w[TURN_POS], open / 512 * 496);
            EXPECT_NE(points(2), turned);
            gamesim::runticks(1);
            EXPECT_EQ(points(2), turned) << "a quarter turn after 32 ticks";
            // The answer alternates because each cycle adds one firing. It also shows that the way
            // back fires nothing: if it did, the second opening would be the third firing and the
            // count would be odd again.
            EXPECT_EQ(fired(), cycle % 2 == 0) << "the arrival fired match 6";
            EXPECT_FALSE(active(m));
            EXPECT_TRUE(TestRotatorMatchActive(5)) << "waiting counts as running";
            // Five ticks for the wait of 1 and 32 for the way back at the same speed.
            gamesim::runticks(5 + 32);
            EXPECT_EQ(points(2), map) << "back exactly on the map";
            EXPECT_FALSE(TestRotatorMatchActive(5));
            gamesim::runticks(2);
        }
        // Halfway the points keep their distance from the pivot.
        DoRotatorMatch(nullptr, 5, false);
        // 16 ticks reach 256, an eighth of a circle. Points there fall between whole coordinates
        // and are rounded, hence the tolerance of 2 on the radius.
        gamesim::runticks(16);
        for (size_t k = 0; k < map.size(); k++) {
            const double r0 = std::hypot(map[k].x - 10240.0, map[k].y - 2048.0);
            const double r1 =
                std::hypot(wall[sector[2].wallptr + k].x - 10240.0, wall[sector[2].wallptr + k].y - 2048.0);
            EXPECT_NEAR(r1, r0, 2.0);
        }
        EXPECT_NE(points(2), map);
    }
}

// The position counter and the arrival match do not depend on the pivot, so TURN_POS still reaches
// 512. The one-shot marker keeps its status here, unlike the one in the next test, which has a
// pivot.
TEST(Rotator, WithoutAPivotItRunsItsCourseAndFiresButNothingTurns)
{
    ASSERT_TRUE(gamesim::loadlevel(revolving({.lotag = 5, .yvel = 6, .extra = MOVER_ONE_SHOT}, false)));
    const int16_t m = markerof(STAT_ROTATOR, SECT_ROTATOR, 5);
    const std::vector<Point> map = points(2);
    DoRotatorMatch(nullptr, 5, false);
    gamesim::runticks(32);
    EXPECT_EQ(User[m]->MoverData->w[TURN_POS], 512);
    EXPECT_TRUE(fired()) << "the arrival match fires";
    EXPECT_EQ(points(2), map);
    EXPECT_EQ(sprite[m].statnum, STAT_ROTATOR) << "a one-shot marker without a pivot stays";
}

TEST(Rotator, OneShotMarkerGoesAfterItsTurnTheTurnStays)
{
    ASSERT_TRUE(gamesim::loadlevel(revolving({.lotag = 5, .extra = MOVER_ONE_SHOT})));
    const int16_t m = markerof(STAT_ROTATOR, SECT_ROTATOR, 5);
    std::vector<Point> turned;
    for (const Point &p : points(2)) turned.push_back(quarter(p, {10240, 2048}, true));
    DoRotatorMatch(nullptr, 5, false);
    gamesim::runticks(32);
    EXPECT_EQ(points(2), turned);
    // A freed sprite slot has a status number outside the normal range. The index stays readable
    // after the marker is removed, so the test can look at it.
    EXPECT_GE(sprite[m].statnum, MAXSTATUS) << "the marker is gone";
    // The extra ticks show that the walls keep their turned position without the marker that moved
    // them.
    gamesim::runticks(10);
    EXPECT_EQ(points(2), turned);
}

// Follows one rotator through three key presses: the first opens it, the second comes at 160 of
// 512 and must leave the target alone, the third finds it idle at the open end and sends it back.
// A wait of 0 means it never starts back by itself in between.
TEST(Rotator, UseKeyDoesNothingWhileTurningAndClosesAnOpenIdleOne)
{
    resetplayers();
    ASSERT_TRUE(gamesim::loadlevel(revolving({.lotag = 5, .kind = 0, .wait = 0})));
    const int16_t m = markerof(STAT_ROTATOR, SECT_ROTATOR, 5);
    const std::vector<Point> map = points(2);
    EXPECT_EQ(DoRotatorOperate(&Player[0], 2), m);
    gamesim::runticks(10);
    EXPECT_EQ(DoRotatorOperate(&Player[0], 2), -1) << "turning: the key does nothing";
    EXPECT_EQ(User[m]->MoverData->w[TURN_TARGET], 512);
    // 10 + 30 ticks are eight more than the 32 the turn needs, so staying at 512 shows that it
    // rests there.
    gamesim::runticks(30);
    EXPECT_EQ(User[m]->MoverData->w[TURN_POS], 512);
    EXPECT_FALSE(TestRotatorMatchActive(5)) << "no wait: it stays open and idle";
    EXPECT_EQ(DoRotatorOperate(&Player[0], 2), m);
    gamesim::runticks(32);
    EXPECT_EQ(points(2), map) << "the next press closed it";
    // A kind-1 rotator ignores the use key but answers its match.
    ASSERT_TRUE(gamesim::loadlevel(revolving({.lotag = 5, .kind = 1})));
    EXPECT_EQ(DoRotatorOperate(&Player[0], 2), -1);
    EXPECT_FALSE(TestRotatorMatchActive(5));
}

TEST(Rotator, ReversedByA0x800MatchAndAcceleratedRunsArrive)
{
    // Speed 30 growing by 10 a tick opens in 8 ticks (30 + 40 + ... + 100 passes 512); the closing run slows by
    // 10 a tick from the speed it had.
    ASSERT_TRUE(gamesim::loadlevel(revolving({.lotag = 5, .speed = 30, .accel = 10, .wait = 1})));
    const int16_t m = markerof(STAT_ROTATOR, SECT_ROTATOR, 5);
    const std::vector<Point> map = points(2);
    DoRotatorMatch(nullptr, 5, false);
    gamesim::runticks(7);
    // Seven steps, 30 + 40 + 50 + 60 + 70 + 80 + 90, make 420. The eighth would add 100 and reach
    // 520, so the position is cut to 512.
    EXPECT_EQ(User[m]->MoverData->w[TURN_POS], 420);
    gamesim::runticks(1);
    EXPECT_EQ(User[m]->MoverData->w[TURN_POS], 512);
    // Counts ticks as a limit: a closing run that never arrived would end in a failed comparison
    // instead of an endless loop.
    int ticks = 0;
    while (points(2) != map && ticks < 2000) gamesim::runticks(1), ticks++;
    EXPECT_EQ(points(2), map) << "the slowing run arrives";
    // A slowing mover keeps a speed of at least 1; at 0 it would stop short of the map position.
    EXPECT_GE(User[m]->MoverData->w[TURN_SPEED], 1);

    ASSERT_TRUE(gamesim::loadlevel(revolving({.lotag = 5, .speed = 16, .extra = MOVER_NOT_COUNTED})));
    const int16_t r = markerof(STAT_ROTATOR, SECT_ROTATOR, 5);
    // The first firing starts it, and eight ticks of 16 take it to 128. Because it does not count
    // as running, the second firing is not ignored but sets the target back to 0, and eight more
    // ticks cover the 128 again.
    DoMatchEverything(nullptr, 5, -1);
    gamesim::runticks(8);
    EXPECT_FALSE(TestRotatorMatchActive(5)) << "0x800 never counts as running";
    DoMatchEverything(nullptr, 5, -1);
    EXPECT_EQ(User[r]->MoverData->w[TURN_TARGET], 0) << "turned back";
    gamesim::runticks(8);
    EXPECT_EQ(points(2), map);
    EXPECT_FALSE(active(r));
}

// Running out of interpolation slots may cost smooth drawing but must not stop the walls. The ring
// has far more points than the other maps, and the count is checked both while the table is full
// and after the turn has given its slots back.
TEST(Rotator, MoreWallPointsThanTheInterpolationTableHoldsStillTurn)
{
    fixtures::MapBuilder b = base();
    std::vector<fixtures::MapPoint> ring;
    constexpr int N = 700;
    for (int k = 0; k < N; k++) {
        const double a = 2 * M_PI * k / N;
        ring.push_back(
            {(int32_t)std::lround(30000 + 8000 * std::cos(a)), (int32_t)std::lround(30000 + 8000 * std::sin(a))});
    }
    const int disc = b.addsector(ring, 0, -16384);
    addturner(b, disc, 30000, 30000, SECT_ROTATOR, {.lotag = 5, .speed = 64});
    addpivot(b, disc, 30000, 30000, 5);
    ASSERT_TRUE(gamesim::loadlevel(b));
    std::vector<Point> turned;
    for (const Point &p : points(2)) turned.push_back(quarter(p, {30000, 30000}, true));
    // Taken after loading and before the turn, so the last check compares with whatever was
    // registered already instead of assuming zero.
    const int32_t before = numinterpolations;
    DoRotatorMatch(nullptr, 5, false);
    gamesim::runticks(1);
    EXPECT_EQ(numinterpolations, MAXINTERPOLATIONS) << "the table is full, and no more";
    // At speed 64 a quarter turn takes 512 / 64 = 8 ticks: the one above and these seven.
    gamesim::runticks(7);
    EXPECT_EQ(points(2), turned);
    EXPECT_EQ(numinterpolations, before) << "all of its points let go";
}

// ---------------------------------------------------------------------------------------------------------------
// Sliding doors

// A door sector 2 (8192..9216 x 0..2048, beside the start room's east wall but not joined to it) whose east edge is
// shared with room 3 (9216..16384) and tagged: the door opens by pushing that edge into the room.
fixtures::MapBuilder slider(const Turn &t, int16_t walltag = SLIDOR_WALL_XPOS, int32_t markerx = 8704)
{
    fixtures::MapBuilder b = base();
    const int door = b.addrect(8192, 0, 9216, 2048, 0, -16384);
    // The extra point at (9216, 2048) splits the room's west side, so that one of its walls has
    // the same two ends as the door's east edge. joinportals() can then pair them, and the door's
    // moving edge has a far side to carry along.
    b.addsector({{9216, 0}, {16384, 0}, {16384, 8192}, {9216, 8192}, {9216, 2048}}, 0, -16384);
    b.joinportals();
    // Picks the wall with both ends at x 9216, which is the shared edge, and tags it on the door's
    // side alone. The top and bottom walls have just one end there.
    for (int k = b.sector(door).wallptr; k < b.sector(door).wallptr + b.sector(door).wallnum; k++)
        if (b.wall(k).x == 9216 && b.wall(b.wall(k).point2).x == 9216) b.wall(k).lotag = walltag;
    addturner(b, door, markerx, 1024, SECT_SLIDOR, t);
    addwatcher(b, WATCH, t.yvel);
    return b;
}
// The door's tagged edge: its two x, and the matching points on the room's side.
int32_t edgex(int end)
{
    // Finds the edge by its tag, so it works while the edge is moving. Ends 0 and 1 are the door's
    // own points, and 2 and 3 are those of the wall behind it, which needs a joined edge. All four
    // must agree, or a gap would open between door and room.
    for (int32_t k = 0; k < sector[2].wallnum; k++) {
        const wallrec &wl = wall[sector[2].wallptr + k];
        if (wl.lotag != SLIDOR_WALL_XPOS) continue;
        return end == 0   ? wl.x
               : end == 1 ? wall[wl.point2].x
               : end == 2 ? wall[wl.nextwall].x
                          : wall[wall[wl.nextwall].point2].x;
    }
    return -1;
}

TEST(Slidor, Opens512In64TicksFiresItsMatchAndShutsAfterItsWaitWithoutFiring)
{
    resetplayers();
    ASSERT_TRUE(gamesim::loadlevel(slider({.lotag = 7, .open = 512, .speed = 8, .yvel = 8, .wait = 1})));
    const int16_t m = markerof(STAT_SLIDOR, SECT_SLIDOR, 7);
    ASSERT_GE(m, 0);
    EXPECT_EQ(sector[2].lotag, 220);
    for (int e = 0; e < 4; e++) ASSERT_EQ(edgex(e), 9216);
    EXPECT_EQ(DoSlidorMatch(nullptr, 7, false), m);
    gamesim::runticks(63);
    // 63 ticks of 8 make 504, one step before the end.
    EXPECT_EQ(edgex(0), 9216 + 504);
    gamesim::runticks(1);
    for (int e = 0; e < 4; e++) EXPECT_EQ(edgex(e), 9216 + 512) << e;
    EXPECT_TRUE(fired()) << "opening fired match 8";
    EXPECT_EQ(wall[sector[2].wallptr].x, 8192) << "the west edge stays";
    gamesim::runticks(5 + 64);
    for (int e = 0; e < 4; e++) EXPECT_EQ(edgex(e), 9216) << e;
    // One firing leaves the watcher odd. A second one from shutting would have made it even, so an
    // unchanged answer proves there was none.
    EXPECT_TRUE(fired()) << "shutting fired nothing";
    EXPECT_FALSE(TestSlidorMatchActive(7));
}

TEST(Slidor, ShuttingWith0x100TurnsBackForABlockerOrOnePlayerButNotForTwoPlayers)
{
    enum { NOBODY, BLOCKER, PLAYER, TWO_PLAYERS };
    struct Case {
        int who;
        int16_t extra;
        bool reversed;
    };
    // The first two rows are the controls: the flag with nobody there, and a player without the
    // flag, must both let the door shut. The last row has the flag and two players in the doorway
    // and still expects no reversal.
    const Case cases[] = {{NOBODY, MOVER_REVERSE_BLOCKED, false},
                          {PLAYER, 0, false},
                          {BLOCKER, MOVER_REVERSE_BLOCKED, true},
                          {PLAYER, MOVER_REVERSE_BLOCKED, true},
                          {TWO_PLAYERS, MOVER_REVERSE_BLOCKED, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.who * 10 + (c.extra != 0));
        resetplayers();
        ASSERT_TRUE(
            gamesim::loadlevel(slider({.lotag = 7, .open = 512, .speed = 8, .yvel = 8, .wait = 1, .extra = c.extra})));
        const int16_t m = markerof(STAT_SLIDOR, SECT_SLIDOR, 7);
        DoSlidorMatch(nullptr, 7, false);
        // 64 ticks open the door, and in the six after that it has moved back twice by 8, which
        // gives 512 - 16. The first closing step thus falls in the fifth tick after opening, and
        // the door is well on its way when the blocker or player appears.
        gamesim::runticks(64 + 5 + 1);
        ASSERT_EQ(edgex(0), 9216 + 512 - 16);
        ASSERT_TRUE(fired());
        if (c.who == BLOCKER) {
            const int16_t s = SpawnSprite(STAT_DEFAULT, 0, nullptr, 2, 8704, 1024, 0, 0, 0);
            sprite[s].cstat = 1;
            // The marker value in `extra` is what the cleanup further down uses to find this
            // sprite again.
            sprite[s].extra = MOVER_BLOCKER_EXTRA;
        }
        if (c.who == TWO_PLAYERS) {
            // Links the players as 0, then 1, then the end of the list, so both can be reached by
            // walking the list and both stand in the door's sector.
            numplayers = 2;
            connectpoint2[0] = 1;
            connectpoint2[1] = -1;
            Player[1].LoSector = &sector[2];
        }
        if (c.who == PLAYER || c.who == TWO_PLAYERS) Player[0].LoSector = &sector[2];
        gamesim::runticks(1);
        resetplayers();
        const int32_t *w = User[m]->MoverData->w;
        EXPECT_EQ(w[TURN_TARGET], c.reversed ? 512 : 0);
        // The mark is left by a blocking sprite and not by a player, although both turn the door
        // back.
        EXPECT_EQ((sprite[m].extra & MOVER_WAS_BLOCKED) != 0, c.who == BLOCKER);
        if (c.who != BLOCKER) continue;
        // Open again after being blocked: no match; shut once, and the next opening fires it again.
        for (int16_t i = headspritesect[2], n; i >= 0; i = n) {
            // The next index is saved first, because killing a sprite takes it off the sector list
            // and its own link can no longer be followed.
            n = nextspritesect[i];
            if (sprite[i].extra == MOVER_BLOCKER_EXTRA) KillSprite(i);
        }
        gamesim::runticks(3);
        EXPECT_EQ(edgex(0), 9216 + 512);
        // Still one firing in total; a match fired on this second arrival would have made the
        // count even.
        EXPECT_TRUE(fired()) << "a blocked door fires nothing at the open end";
        gamesim::runticks(5 + 63);
        EXPECT_EQ(edgex(0), 9216);
        EXPECT_EQ(sprite[m].extra & MOVER_WAS_BLOCKED, 0);
        DoSlidorMatch(nullptr, 7, false);
        gamesim::runticks(64);
        // The door shut fully, which cleared the blocked mark, so this opening is the second
        // firing and the watcher reads even.
        EXPECT_FALSE(fired()) << "after shutting once the match fires again";
    }
}

// The map draws the edge at 9216 and the marker stands at x 8704. Loading pulls the edge back to
// the marker and calls that position 0, so a travel of 512 ends exactly at the drawn place.
TEST(Slidor, A0x400DoorIsShutAtLoadThoughTheMapDrawsItOpen)
{
    resetplayers();
    ASSERT_TRUE(gamesim::loadlevel(slider({.lotag = 7, .open = 512, .speed = 8, .extra = 0x400})));
    for (int e = 0; e < 4; e++) EXPECT_EQ(edgex(e), 8704) << "the edge sits on the marker's line";
    const int16_t m = markerof(STAT_SLIDOR, SECT_SLIDOR, 7);
    EXPECT_EQ(User[m]->MoverData->w[TURN_POS], 0);
    DoSlidorMatch(nullptr, 7, false);
    gamesim::runticks(64);
    EXPECT_EQ(edgex(0), 9216) << "opened back to where the map drew it";
}

// A solid slab: the four points about the tagged wall move in its own loop; the walls of another loop stay.
TEST(Slidor, ASlabWithoutFarSideMovesItsFourPointsAndLeavesOtherLoopsAlone)
{
    for (bool pillar : {false, true}) {
        SCOPED_TRACE(pillar);
        fixtures::MapBuilder b = base();
        // A six-point loop whose first wall is tagged to move along +y: its own point, the point of the wall before
        // it in the loop, the next point and the one after move; with a pillar, the pillar stays.
        const int s =
            b.addsector({{12288, 0}, {13312, 0}, {14336, 0}, {14336, 4096}, {13312, 4096}, {12288, 4096}}, 0, -16384);
        if (pillar) b.addloop({{13000, 2000}, {13600, 2000}, {13600, 2600}, {13000, 2600}});
        // This wall has no neighbour, since nothing was joined, and that is what makes the door
        // move four points of its own loop instead of two shared ends.
        b.wall(b.sector(s).wallptr).lotag = SLIDOR_WALL_YPOS;
        addturner(b, s, 12800, 1024, SECT_SLIDOR, {.lotag = 7, .open = 256, .speed = 32});
        ASSERT_TRUE(gamesim::loadlevel(b));
        const std::vector<Point> before = points(2);
        const int16_t first = sector[2].wallptr;
        DoSlidorMatch(nullptr, 7, false);
        gamesim::runticks(8);
        // In loop order these are points 0, 5, 1 and 2, so points 3 and 4 stay, and with a pillar
        // its points 6 to 9 as well. Eight ticks of 32 give the 256 added to y.
        const int16_t moved[] = {first, lastwall(first), wall[first].point2, wall[wall[first].point2].point2};
        for (int32_t k = 0; k < sector[2].wallnum; k++) {
            bool m = false;
            for (int16_t x : moved) m |= x == first + k;
            EXPECT_EQ(wall[first + k].x, before[k].x) << k;
            EXPECT_EQ(wall[first + k].y, before[k].y + (m ? 256 : 0)) << k;
        }
        // With a pillar the sector has ten walls, and the wall before the first must be found by
        // following the loop: it is number 5, not the sector's last, number 9.
        EXPECT_LT(lastwall(first), first + 6) << "the wall before the first is the outer loop's last";
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Spikes

// Sector 2: a ramp 12288..16384 x 0..4096 whose floor is at 0; the marker stands at (15360, 2048), away from its
// first wall (the hinge of its slope).
fixtures::MapBuilder ramp(int32_t z, const Spike &k)
{
    fixtures::MapBuilder b = base();
    // The first wall runs along y 0, so a marker at y 2048 is 2048 units from the hinge. One step
    // of the slope value changes the height there by 2048 / 256 = 8, which is where the tests'
    // tolerance of 8 comes from.
    const int s = b.addrect(12288, 0, 16384, 4096, 0, -16384);
    addspike(b, s, 15360, 2048, z, k);
    addwatcher(b, WATCH, k.yvel);
    return b;
}

TEST(Spike, RisesIn86TicksTheFloorThroughItsPointEveryTickAndItemsFollow)
{
    fixtures::MapBuilder b = ramp(-2048, {.lotag = 9, .speed = 8, .yvel = 10});
    fixtures::MapSprite &item = b.addsprite(2, 14336, 3000, 0, 20);
    item.cstat = 0;
    ASSERT_TRUE(gamesim::loadlevel(b));
    const int16_t m = markerof(STAT_SPIKE, SECT_SPIKE, 9);
    ASSERT_GE(m, 0);
    int16_t it = -1, actor = SpawnSprite(STAT_DEFAULT, 0, nullptr, 2, 13000, 1000, 0, 0, 0);
    for (int16_t i = headspritesect[2]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == 20 && !User[i]) it = i;
    ASSERT_GE(it, 0);
    ASSERT_GE(actor, 0);
    EXPECT_EQ(DoSpikeMatch(nullptr, 9), m);
    for (int t = 1; t <= 86; t++) {
        // Read before the tick on purpose. The item is set on the slope as it was, so it trails
        // the floor by one tick, and reading this afterwards would give the wrong height.
        const int32_t itemfloor = getflorzofslope(2, sprite[it].x, sprite[it].y);
        gamesim::runticks(1);
        // Speed 8 moves 24 a tick: 85 ticks make 2040, and the 86th is cut short at 2048.
        const int32_t h = t < 86 ? -24 * t : -2048;
        ASSERT_EQ(User[m]->ZClip, h) << t;
        // The slope is a whole number: 2048 from the hinge the floor meets the point within 2048 / 256 of its height.
        EXPECT_NEAR(getflorzofslope(2, 15360, 2048), h, 8) << t;
        EXPECT_EQ(sector[2].floorz, 0) << "the hinge stays";
        EXPECT_EQ(sprite[it].z, itemfloor) << "the item lies on the floor it had" << t;
        EXPECT_EQ(sprite[actor].z, 0) << "actors look after themselves";
        if (t == 85) { EXPECT_FALSE(fired()); }
    }
    EXPECT_TRUE(fired()) << "arriving fired match 10";
    EXPECT_FALSE(active(m));
    EXPECT_LT(sprite[it].z, 0) << "the item rose with the floor";
}

// One match fired while a vertical mover of it is on its way and a spike of it stands idle: the moving one carries
// on unchanged (a running kind ignores the new firing), the idle one starts.
TEST(Spike, OneMatchStartsTheIdleSpikeAndLeavesTheMovingLiftOnItsWay)
{
    fixtures::MapBuilder b = ramp(-2048, {.lotag = 9, .speed = 8});
    const int lift = b.addrect(20480, 0, 22528, 2048, 0, -32768);
    fixtures::MapSprite &v = b.addsprite(lift, 21504, 1024, -8192, MARKER);
    v.hitag = SECT_VATOR;
    v.lotag = 9;
    v.shade = 1;  // by its match only
    v.ang = 8;
    ASSERT_TRUE(gamesim::loadlevel(b));
    const int16_t spike = markerof(STAT_SPIKE, SECT_SPIKE, 9), vator = markerof(STAT_VATOR, SECT_VATOR, 9);
    ASSERT_GE(spike, 0);
    ASSERT_GE(vator, 0);
    // Starts the lift alone, as this call reaches vertical movers and not spikes.
    // DoMatchEverything below then finds one mover of the match running and one idle.
    DoVatorMatch(nullptr, 9);
    gamesim::runticks(10);
    ASSERT_TRUE(active(vator));
    ASSERT_FALSE(active(spike));
    // Both height and target are kept: the target shows that the lift was not turned back, and the
    // height that it did not stop either.
    const int32_t before = sector[lift].floorz, target = User[vator]->ZTarget;
    ASSERT_LT(before, 0) << "on its way up";

    DoMatchEverything(nullptr, 9, -1);
    EXPECT_TRUE(active(spike)) << "the idle spike starts";
    EXPECT_TRUE(active(vator));
    EXPECT_EQ(User[vator]->ZTarget, target) << "the moving lift is not turned back";
    gamesim::runticks(1);
    EXPECT_LT(sector[lift].floorz, before) << "and keeps rising";
    EXPECT_LT(User[spike]->ZClip, 0) << "the spike rises";
}

TEST(Spike, CeilingSpikeTiltsTheCeilingAndStillPutsLooseSpritesOnTheFloor)
{
    fixtures::MapBuilder b = ramp(-8192, {.lotag = 9, .speed = 64, .ceiling = true});
    fixtures::MapSprite &lamp = b.addsprite(2, 14336, 3000, -4000, 20);
    lamp.cstat = 0;
    ASSERT_TRUE(gamesim::loadlevel(b));
    int16_t it = -1;
    for (int16_t i = headspritesect[2]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == 20 && !User[i]) it = i;
    DoSpikeMatch(nullptr, 9);
    // The ceiling comes down from -16384 by 8192 at 192 a tick, which takes 43 ticks; the rest is
    // slack.
    gamesim::runticks(50);
    EXPECT_NEAR(getceilzofslope(2, 15360, 2048), -8192, 8);
    EXPECT_EQ(sector[2].floorheinum, 0);
    // The lamp was placed at z -4000, between floor and ceiling, so ending at 0 means that the
    // moving spike put it there.
    EXPECT_EQ(sprite[it].z, 0) << "on the floor, for a ceiling spike too";
}

TEST(Spike, StartFarWaitReturnAndReverseOnAPlayer)
{
    // 0x40: the floor starts tilted up to the marker and the first run goes down to the map.
    resetplayers();
    ASSERT_TRUE(
        gamesim::loadlevel(ramp(-2048, {.lotag = 9, .speed = 64, .wait = 1, .extra = 0x40 | MOVER_REVERSE_BLOCKED})));
    const int16_t m = markerof(STAT_SPIKE, SECT_SPIKE, 9);
    EXPECT_NEAR(getflorzofslope(2, 15360, 2048), -2048, 8);
    // The far end is the starting place, so the first run already has the map's height as its
    // target. At 192 a tick the 2048 take 11 ticks.
    EXPECT_EQ(User[m]->ZTarget, 0);
    EXPECT_EQ(DoSpikeMatch(nullptr, 9), m);
    EXPECT_TRUE(active(m));
    gamesim::runticks(11);
    EXPECT_EQ(User[m]->ZClip, 0);
    EXPECT_EQ(sector[2].floorheinum, 0);
    // Back toward its rest after the wait; a player on the floor on the way turns it round.
    gamesim::runticks(5 + 2);
    ASSERT_EQ(User[m]->ZTarget, -2048);
    // Seven ticks after arriving it has made three steps of 192, the first of them in the fifth
    // tick, as with the sliding door.
    ASSERT_EQ(User[m]->ZClip, -3 * 192);
    Player[0].LoSector = &sector[2];
    gamesim::runticks(1);
    resetplayers();
    EXPECT_EQ(User[m]->ZTarget, 0) << "sent down again";
    // Four steps of 192 cover 768, enough even if the turning tick had still taken one more step
    // up from -576.
    gamesim::runticks(4);
    EXPECT_EQ(User[m]->ZClip, 0);
}

// The limits matter here: a slowing spike must neither stop short nor pass its target, and an
// automatic one must keep going without being fired again.
TEST(Spike, DeceleratingAndAutomaticSpikesArrive)
{
    // Speed 20 slowing by 5: the speed sticks at 1 and the floor still gets there.
    ASSERT_TRUE(gamesim::loadlevel(ramp(-2048, {.lotag = 9, .speed = 20, .accel = -5})));
    const int16_t m = markerof(STAT_SPIKE, SECT_SPIKE, 9);
    DoSpikeMatch(nullptr, 9);
    // By the figures in MoverSteps the first two ticks cover 60 and 15, and the rest goes at 3 a
    // tick, about 660 ticks in all. The limit of 3000 leaves room and still ends a run that
    // sticks.
    int ticks = 0;
    while (User[m]->ZClip != -2048 && ticks < 3000) gamesim::runticks(1), ticks++;
    EXPECT_EQ(User[m]->ZClip, -2048);
    EXPECT_EQ(User[m]->jump_speed, 1);
    // An automatic spike goes up and down by itself, waiting at both ends.
    ASSERT_TRUE(gamesim::loadlevel(ramp(-768, {.lotag = 9, .kind = 2, .speed = 32, .yvel = 10, .wait = 1})));
    const int16_t a = markerof(STAT_SPIKE, SECT_SPIKE, 9);
    // Kind 2 needs no match to start. Speed 32 moves 96 a tick, so 768 takes eight ticks.
    gamesim::runticks(8);
    EXPECT_EQ(User[a]->ZClip, -768);
    EXPECT_TRUE(fired());
    gamesim::runticks(5 + 8);
    EXPECT_EQ(User[a]->ZClip, 0);
    EXPECT_EQ(sector[2].floorheinum, 0);
    // Back at its rest it still counts as active, unlike a spike that has finished its run,
    // because it will start again after the wait.
    EXPECT_TRUE(active(a));
}

// MoverStep adds three times the speed and then three times the acceleration to the speed;
// TurnerStep does both once. From 20 slowing by 5, the mover goes 60, 15, then 3 eight times,
// since 5 - 15 is held at 1. The turner starts at 60 slowing by 15 and goes 60, 45, 30, 15, then 1
// six times. A speed that starts at 0 is not lifted to 1, so such a mover rests.
TEST(MoverSteps, ASpeedOfZeroStaysZeroAndASlowedMoverStillArrives)
{
    // Ten steps toward 4096 from 0: a vertical mover's or spike's step (its speed 3 times a tick) and a rotator's or
    // sliding door's (given three times the speed and acceleration, so both start alike).
    struct Case {
        const char *what;
        int16_t speed, accel;
        int32_t moverh;
        int16_t moverspeed;
        int32_t turnerpos, turnerspeed;
    } cases[] = {
        {"started at 0, no acceleration: it stays", 0, 0, 0, 0, 0, 0},
        {"started at 0, slowing: it stays", 0, -2, 0, 0, 0, 0},
        {"started at 0, speeding up", 0, 1, 405, 30, 135, 30},
        {"slowed to a crawl, it keeps the last unit", 20, -5, 60 + 15 + 8 * 3, 1, 60 + 45 + 30 + 15 + 6, 1},
        {"steady", 20, 0, 600, 20, 600, 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t h = 0;
        int16_t speed = c.speed;
        for (int k = 0; k < 10; k++) MoverStep(&h, 4096, &speed, c.accel);
        EXPECT_EQ(h, c.moverh);
        EXPECT_EQ(speed, c.moverspeed);
        MoverDataRec md{};
        md.w[TURN_TARGET] = md.w[TURN_OPEN] = 4096;
        md.w[TURN_SPEED] = md.w[TURN_START_SPEED] = c.speed * 3;
        md.w[TURN_ACCEL] = c.accel * 3;
        for (int k = 0; k < 10; k++) TurnerStep(&md);
        EXPECT_EQ(md.w[TURN_POS], c.turnerpos);
        EXPECT_EQ(md.w[TURN_SPEED], c.turnerspeed);
    }
}

// The key finds the spike by sector, so a lotag of 0 is no obstacle. The start room has no spike
// and gives -1.
TEST(Spike, UseKeyStartsAKindZeroSpikeOfItsSector)
{
    resetplayers();
    ASSERT_TRUE(gamesim::loadlevel(ramp(-2048, {.lotag = 0, .kind = 0, .speed = 64})));
    const int16_t m = markerof(STAT_SPIKE, SECT_SPIKE, 0);
    EXPECT_EQ(DoSpikeOperate(&Player[0], 0), -1) << "no spike in the start room";
    EXPECT_EQ(DoSpikeOperate(&Player[0], 2), m);
    gamesim::runticks(11);
    EXPECT_EQ(User[m]->ZClip, -2048);
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

TEST(MoverCheck, KindsTheyDoNotHaveAndSpikesNamingNoSectorObjectAreRefused)
{
    // An empty `msg` means the level must pass. For spikes the high byte of zvel is the value
    // under test: 0x13 is 19 and passes, 0x14 is 20 and is refused, and the two values with the
    // top bit set pass. The low byte 0x10 has no effect on the number reported.
    struct Case {
        int16_t hitag, shade, zvel;
        const char *msg;
    };
    const Case cases[] = {
        {SECT_ROTATOR, 2, 0, "rotator kind (shade) 2 is none of 0..1"},
        {SECT_ROTATOR, -1, 0, "rotator kind (shade) -1"},
        {SECT_ROTATOR, 1, 0, ""},
        {SECT_SLIDOR, 3, 0, "sliding door kind (shade) 3 is none of 0..1"},
        {SECT_SLIDOR, 0, 0, ""},
        {SECT_SPIKE, 4, (int16_t)0x8000, "spike kind (shade) 4 is none of 0..3"},
        {SECT_SPIKE, 3, (int16_t)0x8000, ""},
        {SECT_SPIKE, 0, 0x1400, "spike zvel high byte 20 names no sector object"},
        {SECT_SPIKE, 0, 0x7F10, "spike zvel high byte 127 names no sector object"},
        {SECT_SPIKE, 0, 0x1310, ""},
        {SECT_SPIKE, 0, (int16_t)0xFF00, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.hitag) + " " + std::to_string(c.shade) + " " + std::to_string(c.zvel));
        fixtures::MapBuilder b = base();
        fixtures::MapSprite &s = b.addsprite(0, 3000, 2000, 0, MARKER);
        s.hitag = c.hitag;
        s.shade = (int8_t)c.shade;
        s.zvel = c.zvel;
        // Loads the map without the full level start, so the check can be called directly and its
        // message read.
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        char msg[256] = "unset";
        const bool ok = CheckLevelValues("t.map", msg, sizeof(msg));
        EXPECT_EQ(ok, c.msg[0] == 0) << msg;
        if (c.msg[0]) {
            EXPECT_NE(std::string(msg).find(c.msg), std::string::npos) << msg;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the prefix. The sprite is number 0 because base() adds none of its own.
            EXPECT_EQ(std::string(msg).rfind("Map t.map: sprite 0 (x 3000, y 2000): ", 0), 0u) << msg;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The movers sample level

TEST(MoversLevel, PassesTheLevelCheckAndEveryMechanismMoves)
{
    using namespace fixtures;
    resetplayers();
    const MapBuilder b = moversmap();
    // The check runs on the raw map first; the level is then loaded again in full for the movers
    // to work.
    ASSERT_EQ(loadintoworld(b).result, 0);
    char msg[256] = "";
    EXPECT_TRUE(CheckLevelValues("movers.map", msg, sizeof(msg))) << msg;
    ASSERT_TRUE(gamesim::loadlevel(b));

    // Shut at load: the drawn-open door's edge sits on its marker's line, its passage a sliver.
    auto shutedge = [] {
        // Looks the edge up by its tag each time, so the same helper serves before and after the
        // door has opened.
        for (int32_t k = 0; k < sector[MOVERS_SHUT_DOOR].wallnum; k++) {
            const wallrec &wl = wall[sector[MOVERS_SHUT_DOOR].wallptr + k];
            if (wl.lotag == SLIDOR_WALL_YNEG) return wl.y;
        }
        return -1;
    };
    EXPECT_EQ(shutedge(), MOVERS_SHUT_Y);
    EXPECT_EQ(DoSlidorOperate(&Player[0], MOVERS_SHUT_DOOR), markerof(STAT_SLIDOR, SECT_SLIDOR, MOVERS_SHUT_MATCH));

    // The revolving door by the use key, the bridge and the ramp by their switches' matches, the pair of doors.
    const std::vector<Point> slab = points(MOVERS_REVOLVING), deck = points(MOVERS_BRIDGE);
    EXPECT_GE(DoRotatorOperate(&Player[0], MOVERS_REVOLVING), 0);
    DoMatchEverything(nullptr, MOVERS_BRIDGE_MATCH, -1);
    DoMatchEverything(nullptr, MOVERS_RAMP_MATCH, -1);
    // Just the left door is operated, yet both edges are checked below, so the key must carry its
    // partner along.
    EXPECT_GE(DoSlidorOperate(&Player[0], MOVERS_LEFT_DOOR), 0);
    gamesim::runticks(32);
    std::vector<Point> turned;
    for (const Point &p : slab) turned.push_back(quarter(p, {2048, 5120}, true));
    EXPECT_EQ(points(MOVERS_REVOLVING), turned);
    gamesim::runticks(8);
    int32_t lx = 0, rx = 0;
    for (int32_t k = 0; k < 4; k++) {
        const wallrec &l = wall[sector[MOVERS_LEFT_DOOR].wallptr + k], &r = wall[sector[MOVERS_RIGHT_DOOR].wallptr + k];
        if (l.lotag == SLIDOR_WALL_XNEG) lx = l.x;
        if (r.lotag == SLIDOR_WALL_XPOS) rx = r.x;
    }
    EXPECT_EQ(lx, 4088 - 1000) << "the doors opened apart";
    EXPECT_EQ(rx, 4104 + 1000);
    gamesim::runticks(24);
    EXPECT_EQ(shutedge(), 3200) << "opened back to where the map drew it";
    std::vector<Point> across;
    for (const Point &p : deck) across.push_back(quarter(p, {MOVERS_PIVOT_X, MOVERS_PIVOT_Y}, true));
    EXPECT_EQ(points(MOVERS_BRIDGE), across) << "the bridge lies across the pit";
    // The bridge turns about its pivot without being cut to the pit's outline, so a deck that is
    // too long would cross the pit's east side at x 12288.
    for (const Point &p : across) EXPECT_LT(p.x, 12288) << "and stays inside it";
    gamesim::runticks(22);
    EXPECT_NEAR(getflorzofslope(MOVERS_RAMP, 4096, 12032), -4096, 16) << "the ramp is up";
    EXPECT_EQ(points(MOVERS_REVOLVING), slab) << "the revolving door turned back after its wait";

    // The trap floor tips when its corridor fires.
    DoMatchEverything(nullptr, MOVERS_TRAP_MATCH, -1);
    gamesim::runticks(43);
    // Downward is positive, so this point of the trap floor has sunk by 8192.
    EXPECT_NEAR(getflorzofslope(MOVERS_TRAP, -5632, 3072), 8192, 16);
}

}  // namespace
