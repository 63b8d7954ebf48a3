// Stacked rooms, warps and teleporters on fixture maps: the stacked height, sight and trace queries, the sector
// search, the warp lookups, a player carried by a warp plane, and the level check's refusals of mirror and stack
// faults.
#include <gtest/gtest.h>

#include "gamebase.h"
#include "gamedefs.h"
#include "mirrors.h"
#include "ninja.h"
#include "player.h"
#include "predict.h"
#include "rooms.h"
#include "sector.h"
#include "sprite.h"
#include "warp.h"

#include "build.h"
#include "clip.h"
#include "enginemath.h"
#include "hitscan.h"
#include "sectorgeom.h"

#include "gamesim.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int16_t MARKER = 2307, MAP_VIEW = 341;
constexpr uint32_t BOXMASK = 0x00010001u, MISSILE = 0x41000040u;

// Returns the new sprite by reference, so a caller can set more fields in the same statement. For
// stack and warp markers lotag is the match number that pairs them.
fixtures::MapSprite &marker(fixtures::MapBuilder &b, int s, int32_t x, int32_t y, int32_t z, int16_t kind,
                            int16_t lotag)
{
    fixtures::MapSprite &sp = b.addsprite(s, x, y, z, MARKER);
    sp.hitag = kind;
    sp.lotag = lotag;
    return sp;
}

// Three rooms stacked on one square (lower L, upper U, top V), a plain room R beside them and a teleporter T east
// of R. L's ceiling and U's floor are view surfaces; the variant edits the map before it is loaded.
enum { L = 0, U, V, R, T };
// z grows downwards, so a floor of 0 lies below a ceiling of -16384. Sector numbers follow the
// order of the addrect calls, which the enum repeats. The variant runs after the defaults and may
// override them. A failed ASSERT here leaves load alone, not the test that called it.
void load(const std::function<void(fixtures::MapBuilder &)> &variant = {})
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.addrect(0, 0, 2048, 2048, -16384, -32768);
    b.addrect(0, 0, 2048, 2048, -32768, -49152);
    b.addrect(4096, 0, 8192, 2048, 0, -16384);
    b.addrect(8192, 0, 9216, 2048, 0, -16384);
    // The walls of L, U and V coincide, so they are barred from joining; otherwise joinportals
    // could link rooms that lie above one another. Walls starting at x 4096 or beyond stay free,
    // which joins R to T at x 8192.
    for (int w = 0; w < b.numwalls(); w++) b.wall(w).nojoin = b.wall(w).x < 4096;
    b.joinportals();
    b.sector(L).ceilingpicnum = MAP_VIEW;
    b.sector(U).floorpicnum = MAP_VIEW;
    // U's ceiling is a view surface as well, so U has one above and one below. Cases that need its
    // floor alone set this picture back to 0.
    b.sector(U).ceilingpicnum = MAP_VIEW;
    // Two marker pairs share match 1, one for the view and one for the surfaces looked through.
    // The order counts: a later test addresses U's VIEW_LEVEL2 marker as sprite 1.
    marker(b, L, 512, 512, 0, VIEW_LEVEL1, 1);
    marker(b, U, 512, 512, -16384, VIEW_LEVEL2, 1);
    marker(b, L, 1024, 1024, 0, VIEW_THRU_CEILING, 1);
    marker(b, U, 1024, 1024, -16384, VIEW_THRU_FLOOR, 1);
    // Match 9 has no partner here, so this teleporter has no destination until a variant adds one.
    marker(b, T, 8704, 1024, 0, WARP_TELEPORTER, 9);
    b.setstart(6000, 1024, -8192, 0, R);
    if (variant) variant(b);
    ASSERT_TRUE(gamesim::loadlevel(b));
    SetupMirrorTiles();
    // The warp functions do nothing while Prediction is set, so a value left by an earlier test
    // must not carry over.
    Prediction = 0;
}

// The braces in the case table follow this order: ceiling height, what it belongs to, floor
// height, what it belongs to. A hit there is HIT_SECTOR plus the sector number.
struct Z {
    int32_t hiz, ceilhit, loz, florhit;
};
Z faf(int16_t s, int32_t x, int32_t y, int32_t z)
{
    Z r;
    FAFgetzrange(x, y, z, s, &r.hiz, &r.ceilhit, &r.loz, &r.florhit, 128, BOXMASK);
    return r;
}
Z engine(int16_t s, int32_t x, int32_t y, int32_t z)
{
    Z r;
    getzrange(x, y, z, s, &r.hiz, &r.ceilhit, &r.loz, &r.florhit, 128, BOXMASK);
    return r;
}

TEST(StackedQueries, HeightsAcrossViewSurfaces)
{
    struct Case {
        const char *what;
        std::function<void(fixtures::MapBuilder &)> variant;
        int16_t sect;
        int32_t z;
        Z want;
    };
    // From L at -8000 the ceiling at -16384 is a view, so the query goes on to U's at -32768, but
    // no further, although that one is a view too. From U, with views above and below, the upward
    // look wins: V's ceiling at -49152, but U's own floor at -16384.
    const Case cases[] = {
        {"view ceiling: the ceiling of the room above", {}, L, -8000, {-32768, HIT_SECTOR + U, 0, HIT_SECTOR + L}},
        {"both surfaces views: through the ceiling only",
         {},
         U,
         -24000,
         {-49152, HIT_SECTOR + V, -16384, HIT_SECTOR + U}},
        {"view floor alone: the floor of the room below",
         [](fixtures::MapBuilder &b) { b.sector(U).ceilingpicnum = 0; },
         U,
         -24000,
         {-32768, HIT_SECTOR + U, 0, HIT_SECTOR + L}},
        {"floor adjustment 4 on a view floor: 1024 lower, nothing looked through",
         [](fixtures::MapBuilder &b) { marker(b, U, 1500, 1500, -16384, FLOOR_Z_ADJUST, 4); },
         U,
         -24000,
         {-32768, HIT_SECTOR + U, -16384 + 1024, HIT_SECTOR + U}},
        {"floor flag bit 15 closes the view floor",
         [](fixtures::MapBuilder &b) {
             // U's ceiling has to stop being a view first: with both surfaces views the floor is
             // not looked through anyway, and the flag would show no effect.
             b.sector(U).ceilingpicnum = 0;
             b.sector(U).floorstat = (int16_t)0x8000;
         },
         U,
         -24000,
         {-32768, HIT_SECTOR + U, -16384, HIT_SECTOR + U}},
        {"nothing above a view ceiling: the engine's answer",
         [](fixtures::MapBuilder &b) { b.sector(U).floorz = -20000; },
         L,
         -8000,
         {-16384, HIT_SECTOR + L, 0, HIT_SECTOR + L}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        load(c.variant);
        const Z r = faf(c.sect, 1024, 1024, c.z);
        EXPECT_EQ(r.hiz, c.want.hiz);
        EXPECT_EQ(r.ceilhit, c.want.ceilhit);
        EXPECT_EQ(r.loz, c.want.loz);
        EXPECT_EQ(r.florhit, c.want.florhit);
        Z p;
        FAFgetzrangepoint(1024, 1024, c.z, c.sect, &p.hiz, &p.ceilhit, &p.loz, &p.florhit);
        EXPECT_EQ(p.hiz, c.want.hiz) << "point query";
        EXPECT_EQ(p.loz, c.want.loz) << "point query";
    }
}

TEST(StackedQueries, PlainSectorsGiveTheEngineAnswers)
{
    load([](fixtures::MapBuilder &b) { b.addsprite(R, 5000, 1000, 0, 0).cstat = 1 | 256; });
    for (int32_t z : {-2000, -8000, -15000}) {
        const Z a = faf(R, 5000, 1100, z), e = engine(R, 5000, 1100, z);
        EXPECT_EQ(a.hiz, e.hiz);
        EXPECT_EQ(a.ceilhit, e.ceilhit);
        EXPECT_EQ(a.loz, e.loz);
        EXPECT_EQ(a.florhit, e.florhit);
    }
    EXPECT_EQ(FAFcansee(4500, 500, -8000, R, 7500, 1500, -3000, R), cansee(4500, 500, -8000, R, 7500, 1500, -3000, R));
    EXPECT_EQ(FAFcansee(4500, 500, -8000, R, 1000, 1000, -8000, L), 0);
    int16_t s1, w1, p1, s2, w2, p2;
    int32_t x1, y1, z1, x2, y2, z2;
    FAFhitscan(4500, 500, -8000, R, 16384, 3000, 2000, &s1, &w1, &p1, &x1, &y1, &z1, MISSILE);
    hitscan(4500, 500, -8000, R, 16384, 3000, 2000, &s2, &w2, &p2, &x2, &y2, &z2, 0x01008040u);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(x1, x2);
    EXPECT_EQ(y1, y2);
    EXPECT_EQ(z1, z2);
}

TEST(StackedQueries, SightAndTracesThroughViewSurfaces)
{
    load();
    EXPECT_EQ(cansee(1000, 1000, -8000, L, 1100, 1000, -24000, U), 0) << "the engine sees no link";
    EXPECT_EQ(FAFcansee(1000, 1000, -8000, L, 1100, 1000, -24000, U), 1) << "through the view ceiling";

    int16_t hs, hw, hsp;
    int32_t hx, hy, hz;
    // The vector is almost vertical, 64 across against 65536 up. It passes L's ceiling at -16384
    // and ends at U's ceiling at -32768, without going on into V.
    FAFhitscan(1000, 1000, -8000, L, 0, 64, -65536, &hs, &hw, &hsp, &hx, &hy, &hz, MISSILE);
    EXPECT_EQ(hs, U) << "the shot goes on into the room above";
    EXPECT_EQ(hz, -32768);

    // Bit 15 of a sector's floor flags stops traces at its view floor and view ceiling.
    load([](fixtures::MapBuilder &b) { b.sector(U).floorstat = (int16_t)0x8000; });
    FAFhitscan(1000, 1000, -24000, U, 0, 64, 65536, &hs, &hw, &hsp, &hx, &hy, &hz, MISSILE);
    EXPECT_EQ(hs, U);
    EXPECT_EQ(hz, -16384);
    FAFhitscan(1000, 1000, -24000, U, 0, 64, -65536, &hs, &hw, &hsp, &hx, &hy, &hz, MISSILE);
    EXPECT_EQ(hs, U);
    EXPECT_EQ(hz, -32768);

    // Nothing beyond the surface: no line of sight.
    load([](fixtures::MapBuilder &b) { b.sector(U).floorz = -20000; });
    EXPECT_EQ(FAFcansee(1000, 1000, -8000, L, 1100, 1000, -30000, L), 0);
}

TEST(StackedQueries, TracesStopAtWarpWallsAndGoThroughTeleporters)
{
    // A teleporter without destination: the wall hit stands, moved back by the vector / 512.
    load();
    const int16_t tw = sector[T].wallptr;
    int16_t warpwall = -1;
    for (int16_t w = tw; w < tw + sector[T].wallnum; w++)
        if (wall[w].nextwall >= 0) warpwall = w;
    ASSERT_GE(warpwall, 0);
    EXPECT_TRUE(wall[warpwall].cstat & 0x8000) << "the set-up marks the teleporter's walls";
    int16_t hs, hw, hsp;
    int32_t hx, hy, hz;
    FAFhitscan(8704, 1024, -8000, T, -16384, 0, 0, &hs, &hw, &hsp, &hx, &hy, &hz, MISSILE);
    EXPECT_EQ(hw, warpwall);
    // The vector's x is -16384, and -16384 / 512 = -32; taking that back from the wall at 8192
    // gives 8224.
    EXPECT_EQ(hx, 8192 + 32);
    EXPECT_EQ(hy, 1024);

    // With a destination the trace goes on from there, and the destination's walls keep their mark.
    load([](fixtures::MapBuilder &b) {
        // This is the sixth rectangle, so its sector number is 5. owner = 1 makes its marker a
        // destination, which receives but does not send.
        const int d = b.addrect(12288, 0, 14336, 2048, 0, -16384);
        marker(b, d, 13312, 1024, 0, WARP_TELEPORTER, 9).owner = 1;
    });
    FAFhitscan(8704, 1024, -8000, T, -16384, 0, 0, &hs, &hw, &hsp, &hx, &hy, &hz, MISSILE);
    EXPECT_EQ(hs, 5);
    // The shot meets the teleporter's wall 512 west of the marker at 8704, goes on 512 west of the
    // partner at 13312, which is 12800, and ends at that room's west wall.
    EXPECT_EQ(hx, 12288);
    EXPECT_EQ(hy, 1024);
}

TEST(StackedSearch, UpperAndLowerSectorOfAStack)
{
    load();
    int16_t up, lo;
    GetUpperLowerSector(1, 1024, 1024, &up, &lo);
    EXPECT_EQ(up, U);
    EXPECT_EQ(lo, L);
    EXPECT_TRUE(FAF_Sector(L) && FAF_Sector(U) && !FAF_Sector(V) && !FAF_Sector(R));
    // Only one sector of the stack holds the point: no pair.
    load([](fixtures::MapBuilder &b) { b.sprite(1).lotag = 2; });
    // Sprite 1 is U's level marker, so match 1 now finds L alone. Both outputs become -1 then, not
    // just the missing one.
    GetUpperLowerSector(1, 1024, 1024, &up, &lo);
    EXPECT_EQ(up, -1);
    EXPECT_EQ(lo, -1);
    GetUpperLowerSector(1, 5000, 1024, &up, &lo);
    EXPECT_EQ(up, -1);
}

TEST(StackedSearch, AViewMovesAtMostTheSavedSectorsAndPutsNothingOutOfPlace)
{
    // 401 floors of the level above that the view from below moves out of the eye's way.
    load([](fixtures::MapBuilder &b) {
        for (int k = 0; k < 401; k++) {
            // These become sectors 5 to 405, far from the stacked square. Their markers share
            // match 1 with U, which makes 402 floors of the upper level.
            const int s = b.addrect(20000 + 64 * k, 0, 20064 + 64 * k, 64, -16384, -32768);
            marker(b, s, 20032 + 64 * k, 32, -16384, VIEW_LEVEL2, 1);
        }
    });
    int32_t x = 1024, y = 1024;
    int16_t s = L;
    // The eye at -14848 is 1536 below the glass at -16384. That is less than 32768, which selects
    // the fixed offset checked below. s goes in as L and comes back as U.
    ASSERT_TRUE(FindCeilingView(1, &x, &y, -14848, &s));
    EXPECT_EQ(s, U);
    EXPECT_EQ(save.zcount, ZMAX);
    EXPECT_EQ(sector[U].floorz, -16384 + 32768) << "32768 below the glass for an eye less than 32768 from it";
    int32_t unchanged = 0;
    for (int k = 0; k < 401; k++) unchanged += sector[5 + k].floorz == -16384;
    // U is one of the ZMAX floors moved, so ZMAX - 1 of the 401 others moved and 401 - (ZMAX - 1)
    // = 402 - ZMAX kept their height.
    EXPECT_EQ(unchanged, 402 - ZMAX);
}

// ---------------------------------------------------------------------------------------------------------------
// Warps

enum { PIT = 0, CELLAR, TELE, DEST3, DEST4, EDGE };
// Six separate rooms in enum order, so a point can leave one only by a warp. Match 8 joins the
// pit's floor plane to the cellar's ceiling plane; TELE sends to match 3 or, through xvel, to
// match 4; match 11 leads from EDGE to a marker near TELE's corner.
void loadwarps()
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024, 16384, -16384);
    b.addrect(4096, 0, 5120, 1024, 40960, 24576);
    b.addrect(8192, 0, 9216, 1024, 0, -16384);
    b.addrect(12288, 0, 13312, 1024, 0, -16384);
    b.addrect(16384, 0, 17408, 1024, 0, -16384);
    b.addrect(20480, 0, 21504, 1024, 0, -16384);
    // The plane hangs 8192 above the pit's floor at 16384, so a warp at this height shows that the
    // marker's z counts and not the floor's.
    marker(b, PIT, 512, 512, 8192, WARP_FLOOR_PLANE, 8);
    marker(b, CELLAR, 4608, 512, 25600, WARP_CEILING_PLANE, 8);
    marker(b, TELE, 8704, 512, 0, WARP_TELEPORTER, 3).xvel = 4;
    marker(b, DEST3, 12800, 512, 0, WARP_TELEPORTER, 3).owner = 1;
    marker(b, DEST4, 16896, 512, 0, WARP_TELEPORTER, 4).owner = 1;
    marker(b, EDGE, 21400, 512, 0, WARP_TELEPORTER, 11);
    marker(b, TELE, 8300, 100, 0, WARP_TELEPORTER, 11).owner = 1;
    b.setstart(8704, 512, -8192, 0, TELE);
    ASSERT_TRUE(gamesim::loadlevel(b));
    Prediction = 0;
}

TEST(Warps, PlanesAtTheMarkersHeightAndThe512Offsets)
{
    struct Case {
        int16_t sect;
        int32_t x, y, z;
        bool warps;
        int16_t tosect;
        int32_t tx, ty, tz;
    };
    // x and y keep their offset from the marker: 600 - 512 = 88, and 4608 + 88 = 4696. z keeps its
    // depth past the plane, 9000 - 8192 = 808, plus 512 in the direction of travel. Without the
    // 512 a point at 8192 would arrive at exactly 25600, where the cellar's plane sends it back,
    // as the fourth case shows.
    const Case cases[] = {
        {PIT, 600, 400, 8192, true, CELLAR, 4696, 400, 25600 + 512},
        {PIT, 600, 400, 8191, false, PIT, 600, 400, 8191},
        {PIT, 600, 400, 9000, true, CELLAR, 4696, 400, 25600 + 808 + 512},
        {CELLAR, 4700, 600, 25600, true, PIT, 604, 600, 8192 - 512},
        {CELLAR, 4700, 600, 25601, false, CELLAR, 4700, 600, 25601},
    };
    loadwarps();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.sect << " z " << c.z);
        int32_t x = c.x, y = c.y, z = c.z;
        int16_t s = c.sect;
        const spriterec *d = WarpPlane(&x, &y, &z, &s);
        EXPECT_EQ(d != nullptr, c.warps);
        EXPECT_EQ(s, c.tosect);
        EXPECT_EQ(x, c.tx);
        EXPECT_EQ(y, c.ty);
        EXPECT_EQ(z, c.tz);
    }
    // While predicting nothing warps.
    Prediction = 1;
    int32_t x = 600, y = 400, z = 9000;
    int16_t s = PIT;
    EXPECT_EQ(WarpPlane(&x, &y, &z, &s), nullptr);
    EXPECT_EQ(z, 9000);
    spriterec *c, *f;
    EXPECT_FALSE(WarpPlaneSectorInfo(PIT, &c, &f));
    Prediction = 0;
    EXPECT_TRUE(WarpPlaneSectorInfo(PIT, &c, &f));
    EXPECT_EQ(c, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->hitag, WARP_FLOOR_PLANE);
}

TEST(Warps, TeleporterAlternativesDrawTheGameRandom)
{
    loadwarps();
    int seen3 = 0, seen4 = 0;
    for (int i = 0; i < 200; i++) {
        int32_t x = 8800, y = 600, z = -4000;
        int16_t s = TELE;
        const int32_t before = krandcount;
        const spriterec *d = Warp(&x, &y, &z, &s);
        ASSERT_NE(d, nullptr);
        // A choice that drew twice, or not at all, would shift the numbers that later users of the
        // game's random sequence get.
        EXPECT_EQ(krandcount, before + 1) << "one draw per teleport";
        EXPECT_EQ(z, -4000);
        if (s == DEST3) {
            seen3++;
            // The offset from the source marker is kept: 8800 - 8704 = 96 in x. In y it is 600 -
            // 512 = 88, which gives 600 again because the markers share y 512.
            EXPECT_EQ(x, 12800 + 96);
        } else {
            ASSERT_EQ(s, DEST4);
            seen4++;
            EXPECT_EQ(x, 16896 + 96);
        }
        EXPECT_EQ(y, 600);
    }
    EXPECT_GT(seen3, 60);
    EXPECT_GT(seen4, 60);
    // The same seed gives the same choices.
    randomseed = 17;
    std::string a, b;
    for (int pass = 0; pass < 2; pass++) {
        // Both passes must start from the same seed, so it is set again inside the loop.
        // Destinations are stored as digits, '3' or '4', which lets the two runs be compared as
        // strings.
        randomseed = 17;
        std::string &out = pass ? b : a;
        for (int i = 0; i < 20; i++) {
            int32_t x = 8800, y = 600, z = 0;
            int16_t s = TELE;
            Warp(&x, &y, &z, &s);
            out += (char)('0' + s);
        }
    }
    EXPECT_EQ(a, b);
}

TEST(Warps, NoDestinationOrNoSectorLeavesThePointAlone)
{
    loadwarps();
    // The edge teleporter's partner lies near a corner: the offset lands outside every sector.
    int32_t x = 21450, y = 100, z = 0;
    int16_t s = EDGE;
    // The offset from the marker is (50, -412); added to the partner at (8300, 100) it gives
    // (8350, -312), which lies north of TELE's edge at y 0 and in no sector.
    EXPECT_EQ(Warp(&x, &y, &z, &s), nullptr);
    EXPECT_EQ(x, 21450);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(s, EDGE);
    // Within reach it lands.
    x = 21400, y = 512;
    EXPECT_NE(Warp(&x, &y, &z, &s), nullptr);
    EXPECT_EQ(s, TELE);
    // No sector is no warp sector; prediction warps nothing.
    spriterec *sp;
    EXPECT_FALSE(WarpSectorInfo(-1, &sp));
    Prediction = 1;
    x = 8800, y = 600, z = 0, s = TELE;
    EXPECT_EQ(Warp(&x, &y, &z, &s), nullptr);
    EXPECT_EQ(s, TELE);
    Prediction = 0;
    // A destination-only marker never sends.
    x = 12800, y = 512, s = DEST3;
    // The two results differ: the sector does count as a warp sector, but no marker is handed back
    // to send from, so Warp does nothing.
    EXPECT_TRUE(WarpSectorInfo(DEST3, &sp));
    EXPECT_EQ(sp, nullptr);
    EXPECT_EQ(Warp(&x, &y, &z, &s), nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// The level check

std::string check(const std::function<void(fixtures::MapBuilder &)> &variant)
{
    fixtures::MapBuilder b;
    // The room's north edge is split into nine walls of 512, with a small sector behind each. The
    // room is sector 0 and its neighbours are 1 to 9, enough for one mirror more than the check
    // accepts.
    std::vector<fixtures::MapPoint> room;
    for (int32_t x = 0; x <= 4608; x += 512) room.push_back({x, 0});
    room.push_back({4608, 4096});
    room.push_back({0, 4096});
    b.addsector(room, 0, -16384);
    for (int k = 0; k < 9; k++) b.addrect(512 * k, -512, 512 * k + 512, 0, 0, -16384);
    b.joinportals();
    b.setstart(2048, 2048, -8192, 0, 0);
    // The variant runs after the portals are joined, because mirror() finds its wall by
    // nextsector.
    variant(b);
    const fixtures::LoadedMap m = fixtures::loadintoworld(b);
    EXPECT_EQ(m.result, 0);
    char msg[256];
    return CheckLevelValues("fixture.map", msg, sizeof(msg)) ? std::string() : std::string(msg);
}
// The room's wall into the k-th little sector north of it, made a mirror (a camera screen with a camera number).
void mirror(fixtures::MapBuilder &b, int k, int16_t camera = 0)
{
    for (int w = 0; w < b.sector(0).wallnum; w++)
        if (b.wall(w).nextsector == 1 + k) {
            b.wall(w).overpicnum = 340;
            b.wall(w).cstat = 0x20;
            // Camera 0 leaves a plain mirror. Another number goes into hitag, and the check then
            // wants a camera sprite, hitag 1000, with the same number in lotag.
            if (camera) b.wall(w).lotag = 306, b.wall(w).hitag = camera;
        }
}

TEST(LevelCheck, MirrorAndStackFaultsAreRefused)
{
    EXPECT_EQ(check([](fixtures::MapBuilder &b) {
                  for (int k = 0; k < 8; k++) mirror(b, k);
              }),
              "");
    const std::string nine = check([](fixtures::MapBuilder &b) {
        for (int k = 0; k < 9; k++) mirror(b, k);
    });
    EXPECT_NE(nine.find("Map fixture.map: wall"), std::string::npos) << nine;
    EXPECT_NE(nine.find("mirror wall 9"), std::string::npos) << nine;

    const std::string nocam = check([](fixtures::MapBuilder &b) { mirror(b, 0, 5); });
    EXPECT_NE(nocam.find("camera screen for camera 5"), std::string::npos) << nocam;
    EXPECT_EQ(check([](fixtures::MapBuilder &b) {
                  mirror(b, 0, 5);
                  marker(b, 0, 1000, 1000, 0, 1000, 5);
              }),
              "");
    const std::string nopic = check([](fixtures::MapBuilder &b) {
        mirror(b, 0, 5);
        // 0x40 makes the camera render to a TV. That needs a sprite of picture 3831 with the
        // camera's number in hitag, which the accepted variant below adds.
        marker(b, 0, 1000, 1000, 0, 1000, 5).extra = 0x40;
    });
    EXPECT_NE(nopic.find("camera 5 renders to a TV"), std::string::npos) << nopic;
    EXPECT_EQ(check([](fixtures::MapBuilder &b) {
                  mirror(b, 0, 5);
                  marker(b, 0, 1000, 1000, 0, 1000, 5).extra = 0x40;
                  b.addsprite(0, 2000, 2000, 0, 3831).hitag = 5;
              }),
              "");

    // The sprites get the numbers 0, 1 and 2. The floor anchor in between shares stack 3 but is of
    // the other kind, so the refusal must name sprite 2 and not sprite 1.
    const std::string thru = check([](fixtures::MapBuilder &b) {
        marker(b, 0, 1000, 1000, 0, VIEW_THRU_CEILING, 3);
        marker(b, 0, 3000, 1000, 0, VIEW_THRU_FLOOR, 3);
        marker(b, 0, 3000, 3000, 0, VIEW_THRU_CEILING, 3);
    });
    EXPECT_NE(thru.find("Map fixture.map: sprite 2 (x 3000, y 3000): a second VIEW_THRU_CEILING anchor of stack 3"),
              std::string::npos)
        << thru;
}

// ---------------------------------------------------------------------------------------------------------------
// The player carried by a warp plane

TEST(WarpTicks, APlayerFallingIntoThePitLandsInTheCellar)
{
    loadwarps();
    PlayerRec *pp = &Player[0];
    InitAllPlayers();
    InitAllPlayerSprites();
    pp->PosX = pp->OldPosX = 600;
    pp->PosY = pp->OldPosY = 400;
    pp->PosZ = pp->OldPosZ = 0;
    pp->Sector = PIT;
    DoPlayerBeginFall(pp);
    int t = 0;
    while (pp->Sector == PIT && t < 200) gamesim::tick(), t++;
    EXPECT_EQ(pp->Sector, CELLAR) << "after " << t << " ticks";
    EXPECT_EQ(pp->PosX, 600 - 512 + 4608);
    // The exact height depends on how far he fell past the plane, so just a limit is checked: the
    // arrival height 26112 less 4096, which is 22016.
    EXPECT_GT(pp->PosZ, 25600 + 512 - 4096);
}

}  // namespace

namespace {

// The use key's sector handling calls DoPlayerWarpTeleporter when the player's sector changed to a teleporter since
// the last tick.
TEST(WarpTicks, APlayerEnteringATeleporterLandsAtTheDestinationPlusHisOffset)
{
    fixtures::MapBuilder b;
    const int hall = b.addrect(4096, 0, 8192, 1024, 0, -16384);
    const int tele = b.addrect(8192, 0, 9216, 1024, 0, -16384);
    const int dest = b.addrect(12288, 0, 13312, 1024, 0, -16384);
    b.joinportals();
    marker(b, tele, 8704, 512, 0, WARP_TELEPORTER, 3);
    fixtures::MapSprite &d = marker(b, dest, 12800, 512, 0, WARP_TELEPORTER, 3);
    d.owner = 1;
    d.clipdist = 1;  // keeps the traveller's motion and offset
    b.setstart(8000, 512, -14848, 0, (int16_t)hall);
    ASSERT_TRUE(gamesim::loadlevel(b));
    Prediction = 0;
    PlayerRec *pp = &Player[0];
    InitAllPlayers();
    InitAllPlayerSprites();
    gamesim::tick();
    pp->PosX = pp->OldPosX = 8800;  // lands 416 from the far wall, clear of the push out of walls
    pp->PosY = pp->OldPosY = 600;
    pp->Sector = (int16_t)tele;
    pp->LastSector = (int16_t)hall;  // stepped in from the hall since the last tick
    gamesim::tick();
    EXPECT_EQ(pp->Sector, dest);
    EXPECT_EQ(pp->PosX, 12800 + (8800 - 8704));
    EXPECT_EQ(pp->PosY, 600);
}

}  // namespace
