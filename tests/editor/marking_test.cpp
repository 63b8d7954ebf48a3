// Marking, dragging and group edits of the 2D editor through scripted runs, each followed by the world check and a
// save and load of the map.
#include "edit2drun.h"

#include "geometry.h"

namespace {

using edit2d::Edit2D;
using edit2d::Script;
using edit2d::message;
using fixtures::MapBuilder;

// Sector 0 from x -2048 to 0, sector 1 from `gap` to 2048 (joined to sector 0 when gap is 0), y -1024 to 1024.
// Sprite lotag 1 stands in sector 0 at (-1536, 512), sprite lotag 2 in sector 1 at (1024, 512) facing angle 0.
class Marking : public Edit2D {
protected:
    int16_t left = -1, right = -1; // the wall at x 0 from sector 0's side and from sector 1's
    int16_t s1 = -1, s2 = -1;
    // Builds and loads the two rooms anew, then looks up the wall and sprite indexes the tests
    // use. These indexes hold only until an edit renumbers the tables, so a test that deletes
    // things must call this again before using them. With a gap, the walls facing each other start
    // unlinked, at x 0 and x gap.
    void rooms(int32_t gap = 0)
    {
        MapBuilder b;
        b.addrect(-2048, -1024, 0, 1024, 0, -16384);
        b.addrect(gap, -1024, 2048, 1024, 0, -16384);
        if (gap == 0) b.joinportals();
        b.addsprite(0, -1536, 512, 0, 2).lotag = 1;
        b.addsprite(1, 1024, 512, 0, 2).lotag = 2;
        load(b);
        left = wallat(0, 0, -1024);
        right = wallat(1, gap, 1024);
        s1 = spritewithlotag(1);
        s2 = spritewithlotag(2);
        ASSERT_TRUE(left >= 0 && right >= 0 && s1 >= 0 && s2 >= 0);
    }
    // Appends one drag to the script and returns the same script for chaining. Each button change
    // is followed by a wait, so a frame sees the press at the first point before the pointer
    // moves, and the release at the second.
    static Script &drag(Script &s, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        return s.at(x1, y1).raw("buttons 1\nwait\n").at(x2, y2).raw("buttons 0\nwait\n");
    }
    // A box from one map point to another with a key held (right Shift or right Alt), optionally inside Ctrl.
    static Script &box(Script &s, int32_t key, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        // The script reads scancodes in hex, hence %x. The longest result, with eight hex digits,
        // takes 20 bytes with its terminator and fits the buffers.
        char down[32], up[32];
        std::snprintf(down, sizeof(down), "down %x\nwait\n", (unsigned)key);
        std::snprintf(up, sizeof(up), "up %x\nwait\n", (unsigned)key);
        return s.at(x1, y1).raw(down).at(x2, y2).raw(up);
    }
    // Counts the walls that start at a point, over the whole map. A corner common to both rooms
    // counts twice, since each sector has its own wall there.
    static int32_t countwallsat(int32_t x, int32_t y)
    {
        int32_t n = 0;
        for (int32_t w = 0; w < numwalls; w++) n += wall[w].x == x && wall[w].y == y;
        return n;
    }
};

TEST_F(Marking, CornerDraggedOntoItsNeighbourIsDeleted)
{
    MapBuilder b;
    b.addrect(-1024, -1024, 1024, 1024, 0, -16384);
    load(b);
    Script s;
    // The wall between these two corners shrinks to no length and goes, so the square's four walls
    // become a triangle's three.
    drag(s, 1024, 1024, -1024, 1024);
    run(s);
    EXPECT_EQ(message(), "Point deleted.");
    EXPECT_EQ(numwalls, 3);
    EXPECT_EQ(sector[0].wallnum, 3);
    EXPECT_EQ(asksave, 1);
    roundtrip();
}

TEST_F(Marking, PointsDroppedOntoAnotherSectorsPointsJoinTheWalls)
{
    rooms(256);
    ASSERT_EQ(wall[left].nextwall, -1);
    Script s;
    // Sector 1's edge lies 256 units away, so both of its ends have to be moved before it
    // coincides with sector 0's wall and the two can be linked.
    drag(s, 256, -1024, 0, -1024);
    drag(s, 256, 1024, 0, 1024);
    run(s);
    EXPECT_EQ(wall[left].nextsector, 1);
    EXPECT_EQ(wall[wall[left].nextwall].nextwall, left);
    roundtrip();
}

TEST_F(Marking, SpriteDraggedIntoTheOtherRoomChangesSectorAndStaysOutOfTheVoid)
{
    rooms();
    Script s;
    // The second drag picks the sprite up where the first one dropped it. Its target, x -4096, is
    // beyond the left room's edge at -2048, so the sprite has to be found at the first drop point.
    drag(s, 1024, 512, -1024, -512);
    drag(s, -1024, -512, -4096, 0); // nothing takes it there
    run(s);
    EXPECT_EQ(sprite[s2].x, -1024);
    EXPECT_EQ(sprite[s2].y, -512);
    EXPECT_EQ(sprite[s2].sectnum, 0);
    roundtrip();
}

TEST_F(Marking, PointBoxMovesTheMarkedPointsTogether)
{
    rooms();
    Script s;
    // The box holds only the right room's two outer corners, (2048, -1024) and (2048, 1024); the
    // sprite at x 1024 is outside. Dragging one corner by (512, 256) must also take the other from
    // (2048, -1024) to (2560, -768).
    box(s, 0x36, 1536, -1200, 2200, 1200);
    drag(s, 2048, 1024, 2560, 1280);
    run(s);
    EXPECT_EQ(highlightcnt, 2);
    EXPECT_EQ(countwallsat(2560, 1280), 1);
    EXPECT_EQ(countwallsat(2560, -768), 1) << "the other marked point moves by the same offset";
    EXPECT_EQ(countwallsat(0, 1024), 2) << "unmarked points stay";
    EXPECT_EQ(sprite[s2].x, 1024);
    roundtrip();
}

TEST_F(Marking, CtrlAtTheBoxsEndMarksTheWholeLoopAndTheJoinedPoints)
{
    rooms();
    Script s;
    // Shift goes down and up at one spot, 48 units from the left room's outer wall, so no point is
    // boxed in. Ctrl is released last because it must still be held when the box ends.
    s.at(-2000, 0).raw("down 1d\ndown 36\nwait\nup 36\nwait\nup 1d\n");
    run(s);
    // Four points of sector 0's loop plus sector 1's two points at x 0.
    ASSERT_EQ(highlightcnt, 6);
    // show2dwall keeps one bit per wall: wall 10 is bit 2 of byte 1.
    for (int32_t w = sector[0].wallptr; w < sector[0].wallptr + 4; w++) EXPECT_TRUE(show2dwall[w >> 3] & (1 << (w & 7)));
    EXPECT_TRUE(show2dwall[right >> 3] & (1 << (right & 7))) << "sector 1's point at (0, 1024) is joined";
}

TEST_F(Marking, SectorBoxCutsTheGroupLooseAndTheNextBoxLinksItAgain)
{
    rooms();
    int16_t cut = 0, keptsprites = 0;
    // The cut shows only while the 2D mode runs, as leaving it links the walls again. The snapshot
    // therefore reads the link during the script, and the starting value 0 cannot pass for the
    // expected -1.
    edit2d::snapshotfn = [&] {
        cut = wall[left].nextwall;
        keptsprites = (int16_t)numsprites;
    };
    Script s;
    // Only sector 1 lies wholly inside this box; sector 0 reaches out to x -2048 and stays
    // unmarked.
    box(s, 0xB8, -200, -1200, 2200, 1200).snapshot();
    run(s);
    EXPECT_EQ(cut, -1);
    EXPECT_EQ(keptsprites, 2);
    ASSERT_EQ(highlightsectorcnt, 1);
    EXPECT_EQ(highlightsector[0], 1);
    EXPECT_EQ(wall[left].nextwall, right) << "leaving the 2D mode links the group again";

    // The next visit cuts it again; a new box links it first and, marking nothing, leaves no marks.
    int16_t cutagain = 0;
    // The world is not reloaded here: the second run needs the marks left by the first.
    edit2d::snapshotfn = [&] { cutagain = wall[left].nextwall; };
    Script t;
    t.snapshot();
    box(t, 0xB8, 3000, 3000, 3100, 3100);
    run(t);
    EXPECT_EQ(cutagain, -1);
    EXPECT_EQ(highlightsectorcnt, -1);
    EXPECT_EQ(wall[left].nextwall, right);
    roundtrip();
}

TEST_F(Marking, SectorBoxMarksMoreThan1024Sectors)
{
    // 34 x 34 joined cells of 64 units: more sectors than a version 7 map holds, all inside one box.
    MapBuilder b;
    // The cells reach from 0 to 34 * 64 = 2176, inside the box that ends at 2300.
    for (int32_t i = 0; i < 34; i++)
        for (int32_t j = 0; j < 34; j++) b.addrect(i * 64, j * 64, i * 64 + 64, j * 64 + 64, 0, -16384);
    b.joinportals();
    load(b, 8);
    ASSERT_EQ(numsectors, 1156);
    Script s;
    box(s, 0xB8, -100, -100, 2300, 2300);
    run(s);
    ASSERT_EQ(highlightsectorcnt, 1156);
    // The marks are expected in ascending sector order, each sector once.
    for (int32_t k = 0; k < highlightsectorcnt; k++) ASSERT_EQ(highlightsector[k], k);
    roundtrip();
}

TEST_F(Marking, FourQuarterTurnsBringTheGroupBack)
{
    rooms();
    std::vector<wallrec> before(wall, wall + numwalls);
    int32_t x1 = 0, y1 = 0, a1 = 0;
    edit2d::snapshotfn = [&] {
        x1 = sprite[s2].x;
        y1 = sprite[s2].y;
        a1 = sprite[s2].ang;
    };
    Script s;
    box(s, 0xB8, -200, -1200, 2200, 1200);
    // The turn is about the middle of the marked room, (1024, 0). The sprite's offset (0, 512)
    // becomes (-512, 0), which puts it at (512, 0), and its angle grows by 512, a quarter of the
    // 2048 units in a circle. After four turns the angle must have wrapped back to 0.
    s.key(0x33).snapshot().key(0x33).key(0x33).key(0x33);
    run(s);
    EXPECT_EQ(x1, 512);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(a1, 512);
    EXPECT_EQ(sprite[s2].x, 1024);
    EXPECT_EQ(sprite[s2].y, 512);
    EXPECT_EQ(sprite[s2].ang, 0);
    for (int32_t w = 0; w < numwalls; w++) {
        EXPECT_EQ(wall[w].x, before[w].x) << w;
        EXPECT_EQ(wall[w].y, before[w].y) << w;
    }
    EXPECT_EQ(wall[left].nextwall, right);
    roundtrip();
}

TEST_F(Marking, InsertDuplicatesMarkedSectorsWhichAreThenDraggedAway)
{
    rooms();
    Script s;
    box(s, 0xB8, -2200, -1200, 2200, 1200);
    s.key(0xD2);
    // The marks pass from the sources to the copies, sectors 2 and 3, so this drag moves the
    // copies by 3072 and leaves the sources where they were. Their shared wall goes from x 0 to x
    // 3072.
    drag(s, 1024, 0, 1024 + 3072, 0);
    run(s);
    EXPECT_EQ(message(), "Sectors duplicated and stamped.");
    ASSERT_EQ(numsectors, 4);
    EXPECT_EQ(numsprites, 4);
    ASSERT_EQ(highlightsectorcnt, 2);
    EXPECT_EQ(highlightsector[0], 2);
    EXPECT_EQ(highlightsector[1], 3);
    EXPECT_EQ(wallat(3, 3072, -1024) >= 0, true);
    // The copies share their wall with each other, not with the sources.
    const int16_t cl = wallat(2, 3072, -1024);
    ASSERT_GE(cl, 0);
    EXPECT_EQ(wall[cl].nextsector, 3);
    EXPECT_EQ(wall[left].nextsector, 1);
    int32_t moved = 0;
    // Slots with statnum MAXSTATUS are free and are skipped. The copied sprites should now stand
    // at x 1536 and 4096; the sector test keeps the source sprite at x 1024 out of the count.
    for (int32_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS && sprite[i].sectnum >= 2) moved += sprite[i].x >= 1024;
    EXPECT_EQ(moved, 2);
    roundtrip();
}

TEST_F(Marking, InsertDuplicatesMarkedSprites)
{
    rooms();
    Script s;
    // The box surrounds sprite 1 alone and contains no wall point.
    box(s, 0x36, -1700, 300, -1300, 700);
    s.key(0xD2);
    run(s);
    EXPECT_EQ(message(), "Sprites duplicated and stamped.");
    EXPECT_EQ(numsprites, 3);
    EXPECT_EQ(numwalls, 8) << "marked points are not copied";
    roundtrip();
}

TEST_F(Marking, InsertRefusesCopiesTheTablesCannotHold)
{
    struct Case {
        int32_t boxkey;
        const char *msg;
    };
    // Every sprite slot in use: a marked sprite, or a marked sector with a sprite, has no room for its copy.
    const Case cases[] = {{0x36, "No room for the copies: the map holds 16384 sprites."},
                          {0xB8, "No room for the copies: the map's tables are full."}};
    for (const Case &c : cases) {
        rooms();
        for (;;) {
            const int32_t j = insertsprite(0, 0);
            if (j < 0) break;
            const int16_t sect = sprite[j].sectnum, stat = sprite[j].statnum;
            // The record is copied whole, then the slot's own sector and status are put back,
            // because insertsprite has already linked the slot into the lists for those values.
            // The fillers all stand at sprite 1's place, outside the box, so sprite 2 is the only
            // sprite marked.
            sprite[j] = sprite[s1];
            sprite[j].sectnum = sect;
            sprite[j].statnum = stat;
        }
        updatenumsprites();
        ASSERT_EQ(numsprites, MAXSPRITES);
        Script s;
        box(s, c.boxkey, -200, -1200, 2200, 1200);
        s.key(0xD2);
        run(s);
        EXPECT_EQ(message(), c.msg);
        EXPECT_EQ(numsectors, 2);
        EXPECT_EQ(numwalls, 8);
        EXPECT_EQ(numsprites, MAXSPRITES);
        roundtrip();
    }
}

// The pointer decides what goes: over the marked room the marked group, over the unmarked room
// that room alone. Either way one room with its own sprite is left, its walls lead nowhere, and
// the marks are cleared.
TEST_F(Marking, RightCtrlDeleteInsideAndOutsideTheMarks)
{
    struct Case {
        int32_t x, y;
        const char *msg;
        int32_t sprites;
    };
    const Case cases[] = {{1024, 0, "Highlighted sectors deleted.", 1}, {-1024, 0, "Sector deleted.", 1}};
    for (const Case &c : cases) {
        rooms();
        Script s;
        box(s, 0xB8, -200, -1200, 2200, 1200);
        s.at(c.x, c.y).with(0x9D, 0xD3);
        run(s);
        EXPECT_EQ(message(), c.msg);
        EXPECT_EQ(numsectors, 1);
        EXPECT_EQ(numsprites, c.sprites);
        EXPECT_EQ(highlightsectorcnt, -1);
        for (int32_t w = 0; w < numwalls; w++) EXPECT_EQ(wall[w].nextwall, -1) << c.msg;
        roundtrip();
    }
}

} // namespace
