// The 3D mode's floor-above-floor view on a two-level fixture map: turning it on and off, the overlap drawing's
// moved surfaces, the jump through a view surface, the stack search and the scene queries.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "editor.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mapbuilder.h"
#include "render.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Sprites with this picture steer the view: hitag tells the kind of marker and lotag the stack it
// belongs to.
constexpr int16_t MARKER = 2307;
constexpr int16_t LOWER = 0, UPPER = 1, SIDE = 2; // the fixture's sectors

// A test loads the map with twolevels(), switches the view with toggle() and compares snapshots,
// because the view edits the live map and has to undo every edit. Sprite lists are not part of a
// snapshot and are counted with listed().
class StackedView : public ::testing::Test {
protected:
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        // A static local, so the system is started once per process; later tests only check the
        // stored result.
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        qsetmode = 200;
        ASSERT_EQ(qsetmodeany(320, 200), 0);
        // Set again after the mode call, so the tests run in the 3D mode whatever that call left
        // here.
        qsetmode = 200;
        std::memset(keystatus, 0, sizeof(keystatus));
        messagedelay = 0;
        messagebuf[0] = 0;
        // Clearing the flag by hand does not restore any tiles, so the remembered setup is dropped
        // with it; twolevels() then loads a fresh map.
        FAFon = 0;
        FAF_ForgetSetup();
    }
    void TearDown() override { FAFon = 0; }

    // The lower level (a room whose ceiling is a view surface) at the origin, the upper level (a room whose floor
    // is one) far east, both of stack 5, with their anchors; a side room with a 342 floor and walls of 341 and 342.
    void twolevels(int16_t lowerang = 0, bool secondanchor = false)
    {
        fixtures::MapBuilder b;
        // The last two numbers are floor and ceiling. Z grows downward, so the ceiling at -16384
        // lies above the floor at 0.
        b.addrect(0, 0, 2048, 2048, 0, -16384);
        b.addrect(8192, 0, 10240, 2048, 40960, 24576);
        b.addrect(0, 4096, 1024, 5120, 0, -8192);
        // Tiles 341 and 342 become 2356 and 2357 while the view is on; 7 and 8 are ordinary tiles
        // that have to stay as they are.
        b.sector(LOWER).ceilingpicnum = 341;
        b.sector(LOWER).floorpicnum = 7;
        b.sector(UPPER).floorpicnum = 341;
        // A real slope, so that the drawing's flattening of this floor, and its return to 300, can
        // be seen.
        b.sector(UPPER).floorheinum = 300;
        b.sector(UPPER).floorstat = 2;
        b.sector(UPPER).ceilingpicnum = 8;
        b.sector(SIDE).floorpicnum = 342;
        b.wall(b.sector(SIDE).wallptr).picnum = 341;
        b.wall(b.sector(SIDE).wallptr + 1).picnum = 342;
        // Hitag 110 goes with a view ceiling and 111 with a view floor; 120 and 121 are the
        // anchors. The anchors at x 1024 and 9216 put the levels 8192 apart in x and 0 in y.
        marker(b, LOWER, 512, 512, 110, 5).ang = lowerang;
        marker(b, LOWER, 1024, 1024, 120, 5);
        marker(b, UPPER, 8704, 512, 111, 5);
        marker(b, UPPER, 9216, 1024, 121, 5);
        marker(b, SIDE, 512, 4608, 111, 6); // its floor is 342: only swapped to 2357
        if (secondanchor) marker(b, UPPER, 9728, 1536, 121, 5);
        b.addsprite(LOWER, 300, 300, 0, 20); // not a marker
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        posx = 700;
        posy = 800;
        posz = -4096;
        ang = 0;
        horiz = 100;
        cursectnum = LOWER;
        // Taken before the view is ever on, so this is the state that switching off and saving
        // have to bring back.
        before = snapshot();
    }
    static fixtures::MapSprite &marker(fixtures::MapBuilder &b, int s, int32_t x, int32_t y, int16_t hitag, int16_t lotag)
    {
        fixtures::MapSprite &sp = b.addsprite(s, x, y, 0, MARKER);
        sp.hitag = hitag;
        sp.lotag = lotag;
        return sp;
    }
    struct tiles {
        std::vector<int16_t> pics;
        std::vector<int32_t> heights;
        bool operator==(const tiles &o) const { return pics == o.pics && heights == o.heights; }
    };
    // Collects what the view may change: surface tiles, heights and slopes, and wall tiles. The
    // fixed order lets two snapshots be compared element by element.
    static tiles snapshot()
    {
        tiles t;
        for (int s = 0; s < numsectors; s++) {
            t.pics.push_back(sector[s].ceilingpicnum);
            t.pics.push_back(sector[s].floorpicnum);
            t.heights.push_back(sector[s].ceilingz);
            t.heights.push_back(sector[s].floorz);
            t.heights.push_back(sector[s].ceilingheinum);
            t.heights.push_back(sector[s].floorheinum);
        }
        for (int w = 0; w < numwalls; w++) t.pics.push_back(wall[w].picnum);
        return t;
    }
    // Follows the linked list of one status number until a negative index ends it.
    static int listed(int16_t stat)
    {
        int n = 0;
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n++;
        return n;
    }
    // The same key turns the view on and off. The handler has to clear it, or a key still marked
    // as down would toggle again on the next call.
    void toggle()
    {
        keystatus[0x04] = 1;
        ToggleFAF();
        EXPECT_EQ(keystatus[0x04], 0) << "the key is consumed";
    }
    tiles before;
};

}  // namespace

TEST_F(StackedView, OnSwapsTilesAndFilesMarkersOffRestoresThem)
{
    twolevels();
    toggle();
    ASSERT_EQ(FAFon, 1);
    // Two markers in each level and the one in the side room; the sixth sprite is no marker and
    // keeps status 0.
    EXPECT_EQ(listed(60), 5);
    EXPECT_EQ(listed(0), 1) << "only the view markers move";
    EXPECT_EQ(sector[LOWER].ceilingpicnum, 2356);
    EXPECT_EQ(sector[UPPER].floorpicnum, 2356);
    EXPECT_EQ(sector[SIDE].floorpicnum, 2357);
    const int16_t sw = sector[SIDE].wallptr;
    EXPECT_EQ(wall[sw].picnum, 2356);
    EXPECT_EQ(wall[sw + 1].picnum, 2357);
    EXPECT_EQ(sector[LOWER].floorpicnum, 7);
    toggle();
    EXPECT_EQ(FAFon, 0);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(listed(60), 0);
    EXPECT_EQ(listed(0), 6);
}

TEST_F(StackedView, MarkerDeletedOrMovedWhileOnLeavesNoViewTile)
{
    for (int change = 0; change < 2; change++) {
        // Reloads the map, so the moving round does not inherit the deletion of the first.
        twolevels();
        toggle();
        const int16_t m = headspritesect[LOWER]; // some marker of the lower room
        ASSERT_GE(m, 0);
        for (int16_t i = headspritesect[LOWER]; i >= 0; i = nextspritesect[i])
            if (sprite[i].hitag == 110) {
                if (change == 0)
                    deletesprite(i);
                else
                    changespritesect(i, SIDE);
                // The walk has to stop here, because the change has just taken this sprite out of
                // the list being followed.
                break;
            }
        // and the mapper paints one view surface over while the view is on: that edit stays
        sector[UPPER].floorpicnum = 99;
        // Switching off has to restore the lower ceiling although its 110 marker is gone or now
        // sits in another sector, so the undo cannot depend on finding the markers again.
        ResetVorlenFAF();
        EXPECT_EQ(sector[LOWER].ceilingpicnum, 341) << change;
        EXPECT_EQ(sector[SIDE].floorpicnum, 342) << change;
        EXPECT_EQ(sector[UPPER].floorpicnum, 99) << change;
        for (int w = 0; w < numwalls; w++) EXPECT_TRUE(wall[w].picnum != 2356 && wall[w].picnum != 2357) << w;
        EXPECT_EQ(listed(60), 0);
    }
}

TEST_F(StackedView, SaveHookPutsTheMapBackAndTheViewComesBack)
{
    twolevels();
    toggle();
    // The hooks bracket the writing of the map: the first restores the original tiles and sprite
    // lists, the second switches the view on again.
    ExtPreSaveMap();
    EXPECT_TRUE(snapshot() == before) << "the map as it is written";
    EXPECT_EQ(listed(60), 0);
    ExtSaveMap("x.map");
    EXPECT_EQ(FAFon, 1);
    EXPECT_EQ(sector[LOWER].ceilingpicnum, 2356);
    EXPECT_EQ(listed(60), 5);
    // Switching off after the round trip shows that the second setup recorded the original tiles,
    // not the swapped ones.
    toggle();
    EXPECT_TRUE(snapshot() == before);
}

TEST_F(StackedView, DuplicateAnchorsReportedAndSetUpGoesOn)
{
    twolevels(0, true);
    toggle();
    EXPECT_NE(std::string(messagebuf).find("Two VIEW_THRU_ tags with same match found on level"), std::string::npos);
    // Which of the two anchors is reported depends on the order they are met in, so either
    // position is accepted.
    const bool either = std::string(messagebuf).find("x 9728, y 1536") != std::string::npos &&
                        std::string(messagebuf).find("x 9216, y 1024") != std::string::npos;
    EXPECT_TRUE(either) << messagebuf;
    // All six markers are filed and the tiles swapped, so the report does not cut the setup short.
    EXPECT_EQ(listed(60), 6);
    EXPECT_EQ(sector[UPPER].floorpicnum, 2356);
}

TEST_F(StackedView, NonConnectAreaReported)
{
    twolevels();
    // Tile 341 on a sector with no height, its ceiling lying on its floor, is what brings up the
    // report; the position in the message is the room's first corner.
    sector[SIDE].floorpicnum = 341;
    sector[SIDE].ceilingz = sector[SIDE].floorz;
    toggle();
    EXPECT_NE(std::string(messagebuf).find("Mirror used for non-connect area. Use tile 342. Sect 2, x 0, y 4096"),
              std::string::npos)
        << messagebuf;
}

TEST_F(StackedView, OverlapDrawingMovesTheOtherLevelAndPutsItBack)
{
    twolevels();
    toggle();
    // The reference here is the map with the view on, not before: drawing has to return to the
    // swapped tiles.
    const tiles on = snapshot();
    // What the finder does to the upper level for the drawing: its view floor goes one step below the eye's level.
    int32_t x = posx, y = posy;
    int16_t sect = LOWER;
    // The finder changes x, y and sect in place, moving the eye by the distance between the
    // anchors: 700, 800 becomes 8892, 800.
    ASSERT_EQ(FindCeilingView(5, &x, &y, posz, &sect), 1);
    EXPECT_EQ(sect, UPPER);
    EXPECT_EQ(x, 9216 + (700 - 1024));
    EXPECT_EQ(y, 1024 + (800 - 1024));
    ASSERT_EQ(save.zcount, 1);
    const int32_t f = 40960, d = posz > f ? posz - f : f - posz;
    // Each full 32768 between eye and floor adds one step of 32768, and one more is always added.
    // Here d is 45056, which gives one step, so the floor goes from 40960 to 106496, further down.
    EXPECT_EQ(sector[UPPER].floorz, f + (((d >> 8) / 128) << 15) + 32768);
    EXPECT_EQ(sector[UPPER].floorpicnum, 2357);
    EXPECT_EQ(sector[UPPER].floorheinum, 0);
    // what save recorded is exactly what was there
    sector[save.sectnum[0]].floorz = save.zval[0];
    // Called directly, the finder leaves the surface moved. The save arrays share one index, so
    // entry 0 holds the sector, height, tile and slope to put back before the next drawing.
    sector[save.sectnum[0]].floorpicnum = save.pic[0];
    sector[save.sectnum[0]].floorheinum = save.slope[0];
    ASSERT_TRUE(snapshot() == on);
    // DrawOverlapRoom draws it and puts the floor back exactly.
    std::memset(gotsector, 0, sizeof(gotsector));
    begindrawing();
    DrawOverlapRoom(posx, posy, posz, ang, horiz, cursectnum);
    enddrawing();
    // gotsector has one bit per sector, eight to a byte; sector 1 is bit 1 of byte 0. It was
    // cleared just before, so a set bit comes from this drawing.
    EXPECT_TRUE(gotsector[UPPER >> 3] & (1 << (UPPER & 7))) << "the upper level was drawn";
    EXPECT_TRUE(snapshot() == on);
    // From the upper level the lower one is drawn, its ceiling moved and put back.
    std::memset(gotsector, 0, sizeof(gotsector));
    begindrawing();
    DrawOverlapRoom(9000, 800, 30000, 0, 100, UPPER);
    enddrawing();
    EXPECT_TRUE(gotsector[LOWER >> 3] & (1 << (LOWER & 7)));
    EXPECT_TRUE(snapshot() == on);
}

TEST_F(StackedView, IgnoredMarkerDrawsNothingAndTheJumpStays)
{
    // Angle 1536 on the lower room's 110 marker makes the view ignore it.
    twolevels(1536);
    toggle();
    std::memset(gotsector, 0, sizeof(gotsector));
    begindrawing();
    DrawOverlapRoom(posx, posy, posz, ang, horiz, cursectnum);
    enddrawing();
    EXPECT_FALSE(gotsector[UPPER >> 3] & (1 << (UPPER & 7)));
    keystatus[0x05] = 1;
    ToggleFAF();
    // The key is consumed even though the jump finds nowhere to go; otherwise it would be tried
    // again on each call.
    EXPECT_EQ(keystatus[0x05], 0);
    EXPECT_EQ(std::make_tuple(posx, posy, posz, cursectnum), std::make_tuple(700, 800, -4096, LOWER));
}

TEST_F(StackedView, JumpsThroughCeilingAndFloorAtTheOffset)
{
    twolevels();
    toggle();
    const tiles on = snapshot();
    keystatus[0x05] = 1;
    ToggleFAF();
    EXPECT_EQ(cursectnum, UPPER);
    EXPECT_EQ(posx, 9216 + (700 - 1024));
    EXPECT_EQ(posy, 1024 + (800 - 1024));
    // Z grows downward, so 5120 above the floor at 40960 is 35840.
    EXPECT_EQ(posz, 40960 - 5120) << "above the found floor";
    EXPECT_TRUE(snapshot() == on) << "the jump moves no surface";
    keystatus[0x05] = 1;
    ToggleFAF();
    EXPECT_EQ(cursectnum, LOWER);
    // The way back takes the same offset off again, 8892 - 8192 = 700, so a jump there and back
    // loses no position.
    EXPECT_EQ(std::make_tuple(posx, posy), std::make_tuple(700, 800));
    EXPECT_EQ(posz, -16384 + 5120) << "below the found ceiling";
}

TEST_F(StackedView, MissingTargetAnchorKeepsPlaceAndSetsHeight)
{
    twolevels();
    toggle();
    for (int16_t i = headspritestat[60]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == 121) {
            deletesprite(i);
            // Stop at once: the deleted sprite's link can no longer be relied on to continue the
            // walk.
            break;
        }
    keystatus[0x05] = 1;
    ToggleFAF();
    // Without the 121 anchor there is no offset to apply, so position and sector stay. The height
    // is set all the same, 5120 above the floor at 0 of the room the eye is still in.
    EXPECT_EQ(std::make_tuple(posx, posy, cursectnum), std::make_tuple(700, 800, LOWER));
    EXPECT_EQ(posz, 0 - 5120);
}

TEST_F(StackedView, StackSearch)
{
    twolevels();
    toggle();
    // Starting at 7, which is no sector of this map, shows that the search writes both results.
    int16_t up = 7, lo = 7;
    GetUpperLowerSector(5, 500, 500, &up, &lo);
    // Only the lower room contains this point, so it counts as both the upper and the lower
    // sector.
    EXPECT_EQ(std::make_tuple(up, lo), std::make_tuple(LOWER, LOWER));
    GetUpperLowerSector(5, 5000, 500, &up, &lo);
    EXPECT_EQ(std::make_tuple(up, lo), std::make_tuple((int16_t)-1, (int16_t)-1)) << "no sector there";
    GetUpperLowerSector(9, 500, 500, &up, &lo);
    EXPECT_EQ(up, -1) << "another stack's match";
    // Two sectors of the stack over the same ground: the one with the deeper floor is the lower.
    sector[UPPER].floorz = -20000;
    int16_t m = -1;
    for (int16_t i = headspritestat[60]; i >= 0; i = nextspritestat[i])
        if (sprite[i].hitag == 111 && sprite[i].lotag == 5) m = i;
    ASSERT_GE(m, 0);
    // the upper room laid over the lower one
    for (int w = sector[UPPER].wallptr; w < sector[UPPER].wallptr + sector[UPPER].wallnum; w++) wall[w].x -= 8192;
    // Moved 8192 west, the upper room covers the same ground as the lower one. Its floor at -20000
    // is higher than the one at 0, so it comes out as the upper sector.
    GetUpperLowerSector(5, 500, 500, &up, &lo);
    EXPECT_EQ(std::make_tuple(up, lo), std::make_tuple(UPPER, LOWER));
    // Three stacked sectors at every point: a bounded number of retries, then none.
    for (int w = sector[SIDE].wallptr; w < sector[SIDE].wallptr + sector[SIDE].wallnum; w++) wall[w].y -= 4096;
    sprite[m].lotag = 5;
    // The side room, moved over the same point, joins stack 5 through its marker and becomes the
    // third candidate.
    for (int16_t i = headspritestat[60]; i >= 0; i = nextspritestat[i])
        if (sprite[i].sectnum == SIDE) sprite[i].lotag = 5;
    GetUpperLowerSector(5, 500, 500, &up, &lo);
    EXPECT_EQ(std::make_tuple(up, lo), std::make_tuple((int16_t)-1, (int16_t)-1));
}

TEST_F(StackedView, PointerOnAViewSurfaceTakesTheOtherLevelsAim)
{
    twolevels();
    toggle();
    // The bak_ variables hold the aim found in the other level; stat 0 differs from every case
    // below, so a swap is visible.
    bak_searchsector = UPPER;
    bak_searchwall = 3;
    bak_searchstat = 0;
    const struct {
        int16_t sect, stat;
        bool swapped;
    } cases[] = {{LOWER, 1, true}, {LOWER, 2, false}, {UPPER, 2, true}, {UPPER, 1, false}, {SIDE, 2, false}};
    // Stat 1 is a ceiling and 2 a floor. Only the lower room's ceiling and the upper room's floor
    // are view surfaces to look through; the side room's floor, tile 342, keeps its own aim.
    for (const auto &c : cases) {
        searchsector = c.sect;
        searchstat = c.stat;
        searchwall = 0;
        FAF_AfterDrawRooms();
        EXPECT_EQ(searchstat, c.swapped ? 0 : c.stat) << c.sect << " " << c.stat;
        EXPECT_EQ(searchsector, c.swapped ? UPPER : c.sect);
    }
}

TEST_F(StackedView, SceneQueries)
{
    twolevels();
    toggle();
    // The result is the lotag of the marker with the given hitag in that sector, or -1 when the
    // sector has none.
    EXPECT_EQ(ViewSectorInScene(LOWER, 0, 110), 5);
    EXPECT_EQ(ViewSectorInScene(LOWER, 0, 111), -1);
    std::memset(gotpic, 0, sizeof(gotpic));
    // One bit per tile: 341 is bit 5 of byte 42.
    gotpic[341 >> 3] |= 1 << (341 & 7);
    EXPECT_EQ(PicInView(341, 0), 1);
    // The second argument asks for the bit to be cleared after reading, so this call still reports
    // 1 and the next one 0.
    EXPECT_EQ(PicInView(341, 1), 1);
    EXPECT_EQ(PicInView(341, 0), 0) << "cleared";
    EXPECT_EQ(PicInView(342, 0), 0);
    std::memset(gotsector, 0, sizeof(gotsector));
    gotsector[0] = 1 << SIDE;
    EXPECT_EQ(SectorInScene(SIDE), 1);
    EXPECT_EQ(SectorInScene(SIDE), 0) << "cleared when found";
}

TEST(StackedViewDeath, FailedAssertionEndsWithAFailure)
{
    // The exit is checked in a child process, so the assertion's exit does not end the test run.
    EXPECT_EXIT(_Assert("a == b", "x.cpp", 12), testing::ExitedWithCode(1), "");
}
