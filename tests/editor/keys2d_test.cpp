// The 2D editor's key commands through scripted runs on two rooms that share a wall, each followed by the world
// check and a save and load of the map.
#include "edit2drun.h"

#include "geometry.h"
#include "keys2d.h"

#include <unistd.h>

namespace {

using edit2d::Edit2D;
using edit2d::Script;
using edit2d::message;
using fixtures::MapBuilder;

// Sector 0 from x -2048 to 0, sector 1 from 0 to 2048, y -1024 to 1024; the shared wall at x 0. Sprite lotag 1
// stands in sector 0 at (-1536, 512) facing angle 0, sprite lotag 2 in sector 1 at (1024, 512).
class Keys2D : public Edit2D {
protected:
    int16_t left = -1, right = -1; // the shared wall from sector 0's side and from sector 1's
    int16_t s1 = -1, s2 = -1;
    void rooms(void)
    {
        MapBuilder b;
        b.addrect(-2048, -1024, 0, 1024, 0, -16384);
        b.addrect(0, -1024, 2048, 1024, 0, -16384);
        b.joinportals();
        auto &a = b.addsprite(0, -1536, 512, 0, 2);
        a.lotag = 1;
        b.addsprite(1, 1024, 512, 0, 2).lotag = 2;
        load(b);
        left = wallat(0, 0, -1024);
        right = wallat(1, 0, 1024);
        s1 = spritewithlotag(1);
        s2 = spritewithlotag(2);
        ASSERT_TRUE(left >= 0 && right >= 0 && s1 >= 0 && s2 >= 0);
        ASSERT_EQ(wall[left].nextwall, right);
    }
};

TEST_F(Keys2D, NudgeKeysMoveTheCameraByOneAndTurnWithoutWrapping)
{
    rooms();
    Script s;
    s.key(0x3B).key(0x3B).key(0x3C).key(0x3D).key(0x3E).key(0x3E).key(0x43).key(0x43).key(0x44);
    run(s);
    EXPECT_EQ(posx, -1);
    EXPECT_EQ(posy, 1);
    EXPECT_EQ(ang, -1) << "F9 at 0 gives -1";
}

TEST_F(Keys2D, F12WritesAScreenshot)
{
    rooms();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    Script s;
    s.key(0x58);
    run(s);
    EXPECT_GT(fixtures::readfile(dir.file("capt0000.tga")).size(), 18u);
    ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Keys2D, BlockingOfLinesAndSprites)
{
    rooms();
    wall[left].cstat = wall[right].cstat = 64;
    Script s;
    s.at(-1536, 512).key(0x30);     // the sprite: blocking and hitscan together
    s.at(-16, 0).key(0x30);         // the shared wall from the left: both sides blocking, hitscan cleared
    s.at(16, 0).with(0x2A, 0x30);   // with Shift only the right side changes
    run(s);
    EXPECT_EQ(sprite[s1].cstat, 1 | 256);
    EXPECT_EQ(wall[left].cstat, 1);
    EXPECT_EQ(wall[right].cstat, 0);
    EXPECT_EQ(asksave, 1);
    roundtrip();
}

TEST_F(Keys2D, CtrlHTogglesTheHitscanBit)
{
    rooms();
    Script s;
    s.at(-1536, 512).with(0x1D, 0x23); // the sprite
    s.at(-16, 0).with(0x9D, 0x23);     // both sides of the line
    s.at(16, 0).raw("down 2a\n").with(0x1D, 0x23).raw("up 2a\n"); // with Shift the near side only
    run(s);
    EXPECT_EQ(sprite[s1].cstat, 256);
    EXPECT_EQ(wall[left].cstat, 64);
    EXPECT_EQ(wall[right].cstat, 0);
    roundtrip();
}

TEST_F(Keys2D, AltFMakesTheLineTheSectorsFirstWall)
{
    rooms();
    Script s;
    s.at(-2032, 0).key(0x21);         // without Alt nothing happens
    s.at(-2032, 0).with(0x38, 0x21);
    run(s);
    EXPECT_EQ(message(), "This wall now sector's first wall (sector[].wallptr)");
    EXPECT_EQ(wall[sector[0].wallptr].x, -2048);
    EXPECT_EQ(wall[sector[0].wallptr].y, 1024);
    roundtrip();
}

// With the wall table nearly full the renumbering has no room for its scratch copy: the message says so.
TEST_F(Keys2D, AltFRefusedForLackOfRoomSaysSo)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024, 0, -16384);
    // A filler sector far off with a zigzag edge, so the walls leave less room than one sector's copy needs.
    std::vector<fixtures::MapPoint> pts;
    const int32_t n = MAXWALLS - 4 - 2 - 2;
    for (int32_t i = 0; i < n; i++) pts.push_back({-65536 + 8 * i, 4096 + (i & 1) * 8});
    pts.push_back({-65536 + 8 * (n - 1), 8192});
    pts.push_back({-65536, 8192});
    b.addsector(pts);
    load(b, 8);
    ASSERT_GT(numwalls + 4, MAXWALLS);
    const int16_t first = sector[0].wallptr;
    const int32_t fx = wall[first].x, fy = wall[first].y;
    Script s;
    s.at(-2032, 0).with(0x38, 0x21);
    run(s);
    EXPECT_EQ(message(), "No room to renumber the walls: first wall unchanged");
    EXPECT_EQ(wall[sector[0].wallptr].x, fx);
    EXPECT_EQ(wall[sector[0].wallptr].y, fy);
    EXPECT_EQ(asksave, 0);
}

TEST_F(Keys2D, OPutsTheSpriteAgainstTheWallBehindIt)
{
    rooms();
    wall[wallat(0, -2048, 1024)].cstat = 64; // the left room's left wall stops traces
    Script s;
    s.at(-1536, 512).key(0x18);
    run(s);
    EXPECT_GE(sprite[s1].x, -2048);
    EXPECT_LE(sprite[s1].x, -2047);
    EXPECT_EQ(sprite[s1].y, 512);
    EXPECT_EQ(sprite[s1].ang, 0) << "facing out of the wall";
    EXPECT_EQ(sprite[s1].sectnum, 0);
    roundtrip();
}

TEST_F(Keys2D, CommaAndFullStopTurnTheSprite)
{
    rooms();
    std::vector<int32_t> seen;
    edit2d::snapshotfn = [&] { seen.push_back(sprite[s1].ang); };
    Script s;
    s.at(-1536, 512).key(0x33).snapshot().key(0x34).key(0x34).snapshot();
    s.raw("down 2a\ndown 33\nwait 3\nup 33\nup 2a\n").snapshot();
    run(s);
    const std::vector<int32_t> want = {1920, 128, 125};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(asksave, 1) << "a turned sprite is a change";
}

TEST_F(Keys2D, ScrollLockMakesTheCameraThePlayerStart)
{
    rooms();
    startposx = startposy = 999;
    startang = 77;
    cursectnum = 0;
    Script s;
    s.key(0x46);
    run(s);
    EXPECT_EQ(startposx, 0);
    EXPECT_EQ(startposy, 0);
    EXPECT_EQ(startang, 0);
    EXPECT_EQ(startsectnum, 0);
    EXPECT_EQ(asksave, 1);
}

TEST_F(Keys2D, TagPrompts)
{
    rooms();
    std::vector<std::string> seen;
    edit2d::snapshotfn = [&] { seen.push_back(message()); };
    sprite[s1].lotag = 0; // the prompt starts from the tag
    asksave = 0;
    Script s;
    s.at(-1024, 0).key(0x14).type("123");        // the sector's lo tag
    s.at(1024, 0).key(0x23).type("70000");       // hi tag: the last 0 would reach 65536
    s.at(-1536, 512).with(0x38, 0x14).type("40000"); // the sprite's lo tag, stored as 16 bits
    s.at(-16, 0).with(0x38, 0x23).type("9");     // the wall's hi tag
    s.with(0x1D, 0x14).snapshot().with(0x1D, 0x14).snapshot();
    run(s);
    EXPECT_EQ(sector[0].lotag, 123);
    EXPECT_EQ(sector[1].hitag, 7000);
    EXPECT_EQ(sprite[s1].lotag, -25536);
    EXPECT_EQ(wall[left].hitag, 9);
    EXPECT_EQ(asksave, 1) << "a typed tag is a change to the map";
    const std::vector<std::string> want = {"Show tags OFF", "Show tags ON"};
    EXPECT_EQ(seen, want);
    roundtrip();
}

TEST_F(Keys2D, PalettePromptsAndTheStatusList)
{
    rooms();
    Script s;
    s.at(-1024, 0).key(0x19).type("5").type("7");
    s.at(-1536, 512).key(0x12).type("5000");
    s.at(1024, 512).key(0x12).type("1024");
    s.at(1024, 512).key(0x12).type("5");
    run(s);
    EXPECT_EQ(sector[0].ceilingpal, 5);
    EXPECT_EQ(sector[0].floorpal, 7);
    EXPECT_EQ(sprite[s1].statnum, 0) << "5000 leaves the status";
    EXPECT_EQ(sprite[s2].statnum, 5) << "1024 left it, 5 moved it";
    EXPECT_EQ(message(), "");
    roundtrip();
}

TEST_F(Keys2D, TabShowsAPanel)
{
    rooms();
    std::vector<int32_t> seen;
    // Pixels of the panels' text colour in the panel area.
    edit2d::snapshotfn = [&] {
        begindrawing();
        int32_t n = 0;
        for (int32_t y = ydim - 112; y < ydim - 32; y++)
            for (int32_t x = 0; x < xdim; x++) n += ((uint8_t *)frameplace)[(size_t)y * bytesperline + x] == 11;
        enddrawing();
        seen.push_back(n);
    };
    Script s;
    s.snapshot().at(-1024, 0).key(0x0F).snapshot().at(-1536, 512).with(0x38, 0x0F).snapshot();
    run(s);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_GT(seen[1], 0) << "the sector's panel";
    EXPECT_GT(seen[2], 0) << "the sprite's panel";
    EXPECT_NE(seen[1], seen[2]);
}

// F5 and F6 show the game's panels in the status bar, where they stay: none of their text lands in the map area.
TEST_F(Keys2D, GamePanelsShowInTheStatusBar)
{
    struct Case {
        const char *what;
        int32_t x, y, key;
    };
    for (const Case &c : {Case{"F5 sector", -1024, 0, 0x3F}, Case{"F6 wall", -1024, -1024, 0x40}}) {
        SCOPED_TRACE(c.what);
        rooms();
        int32_t inbar = -1, inmap = -1;
        edit2d::snapshotfn = [&] {
            begindrawing();
            inbar = inmap = 0;
            for (int32_t y = 0; y < ydim; y++)
                for (int32_t x = 0; x < xdim; x++)
                    if (((uint8_t *)frameplace)[(size_t)y * bytesperline + x] == 11) (y >= ydim - 144 ? inbar : inmap)++;
            enddrawing();
        };
        Script s;
        s.at(c.x, c.y).key(c.key).snapshot();
        run(s);
        EXPECT_GT(inbar, 0) << "the panel's text in the status bar";
        EXPECT_EQ(inmap, 0);
    }
}

TEST_F(Keys2D, SInsertsASprite)
{
    struct {
        int16_t tile0height;
        bool others;
        uint8_t clipboard;
        int16_t picnum, cstat;
    } cases[] = {
        {16, false, 255, 0, 0}, // an empty map: tile 0, not blocking
        {32, false, 255, 0, 1}, // tile 0 of 32 rows blocks
        {16, true, 255, 3, 1},  // the most used tile (64 rows)
        {16, true, 3, 5, 128 | 1}, // the clipboard's sprite attributes, centred
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picnum);
        MapBuilder b;
        b.addrect(-2048, -1024, 0, 1024, 4096, -16384);
        if (c.others) {
            b.addsprite(0, -1800, 0, 0, 3);
            b.addsprite(0, -1700, 0, 0, 3);
            b.addsprite(0, -1600, 0, 0, 4);
        }
        load(b);
        tilesizy[0] = c.tile0height;
        somethingintab = c.clipboard;
        temppicnum = 5;
        tempshade = -3;
        temppal = 2;
        tempxrepeat = 0;
        tempyrepeat = 32;
        tempcstat = 128;
        const int32_t before = numsprites;
        Script s;
        s.at(-1008, 112).key(0x1F);
        run(s);
        EXPECT_EQ(message(), "Sprite inserted.");
        ASSERT_EQ(numsprites, before + 1);
        int32_t i = headspritesect[0];
        while (i >= 0 && sprite[i].x != -1024) i = nextspritesect[i];
        ASSERT_GE(i, 0) << "snapped to the grid";
        EXPECT_EQ(sprite[i].y, 0);
        EXPECT_EQ(sprite[i].picnum, c.picnum);
        EXPECT_EQ(sprite[i].cstat, c.cstat);
        EXPECT_EQ(sprite[i].ang, 1536);
        if (c.clipboard == 3) {
            EXPECT_EQ(sprite[i].xrepeat, 1) << "0 becomes 1";
            EXPECT_EQ(sprite[i].yrepeat, 32);
            EXPECT_EQ(sprite[i].shade, -3);
            EXPECT_EQ(sprite[i].z, 4096 - 64 * 32 * 2) << "raised by half its height";
        } else {
            EXPECT_EQ(sprite[i].z, 4096) << "on the floor";
            EXPECT_EQ(sprite[i].xrepeat, 64);
        }
        roundtrip();
    }
    tilesizy[0] = 16;
    somethingintab = 255;
}

TEST_F(Keys2D, SRefusedWhenEverySpriteIsInUse)
{
    MapBuilder b;
    b.addrect(-2048, -1024, 0, 1024);
    load(b);
    while (insertsprite(0, 0) >= 0) {
    }
    updatenumsprites();
    ASSERT_EQ(numsprites, MAXSPRITES);
    Script s;
    s.at(-1024, 0).key(0x1F);
    run(s);
    EXPECT_EQ(message(), "No free sprite: the map holds 16384.");
    EXPECT_EQ(fixtures::checkspritelists(true), "");
}

TEST_F(Keys2D, EnterRelinksTheLineAndCtrlShiftEnterChecksAll)
{
    rooms();
    wall[left].nextwall = wall[left].nextsector = wall[right].nextwall = wall[right].nextsector = -1;
    std::string first;
    edit2d::snapshotfn = [&] { first = message(); };
    Script s;
    s.at(-16, 0).key(0x1C).snapshot();
    run(s);
    EXPECT_EQ(first, "Highlighted line pointers checked.");
    EXPECT_EQ(wall[left].nextwall, right);
    EXPECT_EQ(wall[right].nextwall, left);
    roundtrip();

    // Links all gone and the second sector's range wrong: checking all rebuilds them.
    rooms();
    for (int32_t w = 0; w < numwalls; w++) wall[w].nextwall = wall[w].nextsector = -1;
    sector[0].wallnum = 3;
    sector[1].wallptr = 5;
    sector[1].wallnum = 2;
    Script all;
    all.raw("down 1d\ndown 2a\n").key(0x1C).raw("up 1d\nup 2a\n");
    run(all);
    EXPECT_EQ(message(), "ALL POINTERS CHECKED!");
    EXPECT_EQ(sector[0].wallnum, 4);
    EXPECT_EQ(sector[1].wallptr, 4);
    EXPECT_EQ(sector[1].wallnum, 4);
    EXPECT_EQ(wall[left].nextwall, right);
    roundtrip();
}

TEST_F(Keys2D, CheckAllOnAMapWithoutSectorsDoesNothing)
{
    emptymap();
    Script all;
    all.raw("down 1d\ndown 2a\n").key(0x1C).raw("up 1d\nup 2a\n");
    run(all);
    EXPECT_EQ(message(), "Version: 20040115ZV");
    EXPECT_EQ(asksave, 0);
    EXPECT_EQ(numsectors, 0);
}

TEST_F(Keys2D, DeleteRemovesTheHighlightedSprite)
{
    rooms();
    Script s;
    s.at(-1536, 512).key(0xD3);
    run(s);
    EXPECT_EQ(message(), "Sprite deleted.");
    EXPECT_EQ(numsprites, 1);
    EXPECT_EQ(spritewithlotag(1), -1);
    roundtrip();
}

TEST_F(Keys2D, InsertPutsAPointOnTheLine)
{
    rooms();
    Script s;
    s.at(-16, 512).key(0xD2);
    run(s);
    EXPECT_EQ(message(), "Point inserted.");
    EXPECT_EQ(numwalls, 10);
    EXPECT_EQ(sector[0].wallnum, 5);
    EXPECT_EQ(sector[1].wallnum, 5);
    EXPECT_GE(wallat(0, 0, 512), 0);
    EXPECT_GE(wallat(1, 0, 512), 0);
    EXPECT_GE(wall[wallat(0, 0, 512)].nextwall, 0);
    roundtrip();

    // A point that snaps onto the wall's end makes a wall of no length, which goes again.
    rooms();
    Script end;
    end.at(-16, -1008).key(0xD2);
    run(end);
    EXPECT_EQ(numwalls, 8);
    EXPECT_EQ(wall[left].nextwall, right);
    roundtrip();
}

} // namespace

namespace {

TEST_F(Keys2D, LeavingThe2DModeLinksTheMarkedSectorsAgain)
{
    rooms();
    wall[left].nextwall = wall[left].nextsector = wall[right].nextwall = wall[right].nextsector = -1;
    highlightsector[0] = 1;
    highlightsectorcnt = 1;
    run(Script());
    highlightsectorcnt = -1;
    EXPECT_EQ(wall[left].nextwall, right);
    EXPECT_EQ(wall[right].nextwall, left);
    EXPECT_EQ(wall[right].nextsector, 0);
    roundtrip();
}

} // namespace

namespace {

// The status bar's pixels around a screen point.
std::vector<uint8_t> statuspatch(int32_t cx, int32_t cy)
{
    std::vector<uint8_t> px;
    for (int32_t y = cy - 12; y <= cy + 12; y++)
        for (int32_t x = cx - 12; x <= cx + 12; x++) px.push_back(getpixel(x, y));
    return px;
}

// The pointer crossed the status bar and left it: the bar shows what it showed before, without the red-cross
// trail the pointer used to leave there. While it stands there it is drawn.
TEST_F(Keys2D, PointerLeavesNoTrailOverTheStatusBar)
{
    std::vector<std::vector<uint8_t>> seen;
    const int32_t sx = 100, sy = 420; // below the editing area's 336 rows
    edit2d::snapshotfn = [&] { seen.push_back(statuspatch(sx, sy)); };
    Script s;
    s.at(0, 0).snapshot();
    s.at((sx - 320) * 16, (sy - 200) * 16).at((sx - 320) * 16, (sy - 200) * 16).snapshot();
    s.at((sx - 300) * 16, (sy - 210) * 16).at(0, 0).at(0, 0).snapshot();
    run(s);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[1], seen[0]) << "the pointer shows over the status bar";
    EXPECT_EQ(seen[2], seen[0]) << "and leaves nothing behind";
}

}  // namespace
