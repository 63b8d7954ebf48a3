// The game extension's hooks: the sprite and wall fix-up, visibility kept in sector 0, the drawn-sprite
// adjustments, the frame-rate ring, the message line and the reserved marker tags.
#include "screen2d.h"

#include "edstub.h"
#include "editor.h"
#include "osd.h"
#include "render.h"

#include <cstring>

namespace {

// The hooks work on global tables and flags, so each test writes those globals, calls a hook
// directly and reads the result back. SetUp gives every test the same start: two zeroed sectors,
// eight walls, no extra marks, no message showing and the 3D mode.
class EditorHooks : public Screen2D {
protected:
    void SetUp() override
    {
        // The base setup has to run first, because the lines below overwrite parts of the world
        // state for these tests.
        Screen2D::SetUp();
        initspritelists();
        numsectors = 2;
        numwalls = 8;
        // Equal to numwalls, so the first ExtCheckKeys of a test sees no change in the wall count
        // and leaves the wall marks alone.
        loaded_numwalls = 8;
        std::memset(sector, 0, sizeof(sector));
        for (int32_t i = 0; i < MAXSPRITES; i++) sprite[i].extra = 0;
        for (int32_t i = 0; i < MAXWALLS; i++) wall[i].extra = 0;
        vorlenkeys[14] = 0x9C;
        messagedelay = 0;
        // 200 stands for the 3D mode throughout; tests that need the 2D mode set (640 << 16) | 480
        // instead.
        qsetmode = 200;
    }
};

// The records are written straight into slots 0 to 3 without insertsprite. Only a negative extra
// is replaced by 2; the last case shows that 0x1003 passes through whole, high bit included.
TEST_F(EditorHooks, SpriteFixUpOnTheNextFrame)
{
    struct {
        int16_t picnum, owner, extra;
        int16_t wantowner, wantextra;
    } cases[] = {
        {20, 7, -1, -1, 2},      // a new sprite: skill Hard; not a marker: no owner
        {2307, -1, 5, 0, 5},     // a marker placed without an owner number gets 0
        {2307, 4, -1, 4, 2},     // a marker keeps its number
        {20, -1, 0x1003, -1, 0x1003},
    };
    for (int i = 0; i < 4; i++) {
        sprite[i].picnum = cases[i].picnum;
        sprite[i].owner = cases[i].owner;
        sprite[i].extra = cases[i].extra;
    }
    ExtCheckKeys();
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(sprite[i].owner, cases[i].wantowner) << i;
        EXPECT_EQ(sprite[i].extra, cases[i].wantextra) << i;
    }
}

// ExtCheckKeys compares numwalls with loaded_numwalls. Any difference, up or down, clears the
// marks of the walls below the new count and stores that count, so the later drop from 9 to 8 is
// noticed as well.
TEST_F(EditorHooks, WallMarksClearedWhenTheWallCountChanges)
{
    for (int i = 0; i < 10; i++) wall[i].extra = 1;
    ExtCheckKeys(); // same count: marks stay
    for (int i = 0; i < 8; i++) EXPECT_EQ(wall[i].extra, 1) << i;
    numwalls = 9; // a wall added
    ExtCheckKeys();
    for (int i = 0; i < 9; i++) EXPECT_EQ(wall[i].extra, 0) << i;
    EXPECT_EQ(wall[9].extra, 1) << "walls past the count are not touched";
    EXPECT_EQ(loaded_numwalls, 9);
    wall[3].extra = 1;
    numwalls = 8; // one deleted
    ExtCheckKeys();
    EXPECT_EQ(wall[3].extra, 0);
}

// Only 1 to 16383 counts as a stored visibility; 0, negative values and 16384 upwards give 2.
TEST_F(EditorHooks, VisibilityKeptInSectorZero)
{
    const struct {
        int16_t extra;
        int32_t want;
    } cases[] = {{0, 2}, {-5, 2}, {16384, 2}, {300, 300}, {1, 1}, {16383, 16383}};
    for (const auto &c : cases) {
        sector[0].extra = c.extra;
        // 512 is none of the wanted values, so a pass proves that ExtLoadMap set the visibility
        // itself.
        visibility = 512;
        ExtLoadMap("x.map");
        EXPECT_EQ(visibility, c.want) << c.extra;
    }
    visibility = 777;
    ExtCheckKeys();
    EXPECT_EQ(sector[0].extra, 777) << "a changed visibility is stored for the map file";
}

// A map whose sector 0 holds no visibility keeps its extra word through the frames until the visibility changes.
TEST_F(EditorHooks, SectorZeroExtraKeptWhileTheVisibilityIsUnchanged)
{
    // All three values lie outside 1 to 16383, so the load sets visibility to 2. That 2 must not
    // be written back over the map's own word, in the first frame or the second.
    for (int16_t extra : {0, -1, 20000}) {
        SCOPED_TRACE(extra);
        sector[0].extra = extra;
        ExtLoadMap("x.map");
        ExtCheckKeys();
        ExtCheckKeys();
        EXPECT_EQ(sector[0].extra, extra);
        visibility = 64;
        ExtCheckKeys();
        EXPECT_EQ(sector[0].extra, 64);
    }
}

// Each drawn frame compares the clock with the ring entry from 16 frames before, then overwrites
// that entry and steps framecnt round the 16 slots. 16 frames at 120 counts a second give 1920 /
// difference.
TEST_F(EditorHooks, FrameRateFromTheClockOf16FramesAgo)
{
    std::memset(frameval, 0, sizeof(frameval));
    framecnt = 0;
    totalclock = 1000;
    // A steady 60 frames a second: 2 counts of the 120 Hz clock a frame.
    for (int f = 0; f < 16; f++) {
        totalclock += 2;
        ExtCheckKeys();
    }
    // Slot 0 holds 1002 from the first frame and the clock is now 1034: the difference is 32, and
    // 1920 / 32 = 60. The expected 63 includes 3 from f_c.
    totalclock += 2;
    ExtCheckKeys();
    EXPECT_STREQ(tempbuf, "63") << "1920 / 32 + f_c";
    EXPECT_EQ(framecnt, 1);

    // A clock that has not moved since the frame 16 frames earlier draws nothing and keeps the ring entry.
    const int32_t t = totalclock;
    // Slots 1 to 15 still hold older clocks, so these frames draw normally and bring framecnt back
    // to 0, where the entry equals the present clock. The next frame would divide by a zero
    // difference.
    for (int f = 0; f < 15; f++) ExtCheckKeys();
    ASSERT_EQ(framecnt, 0);
    frameval[framecnt] = t;
    std::strcpy(tempbuf, "unchanged");
    ExtCheckKeys();
    EXPECT_STREQ(tempbuf, "unchanged");

    // Not in the 2D mode.
    qsetmode = (640 << 16) | 480;
    totalclock += 100;
    const int32_t cnt = framecnt;
    ExtCheckKeys();
    EXPECT_STREQ(tempbuf, "unchanged");
    EXPECT_EQ(framecnt, cnt);
}

// The percent signs must come through literally, and the second argument of 5 does not alter the
// delay of 512.
TEST_F(EditorHooks, MessageIsTextAndCountsDown3DFrames)
{
    Message("100% %s %n done", 5);
    EXPECT_STREQ(messagebuf, "100% %s %n done");
    EXPECT_EQ(messagedelay, 512);
    ExtCheckKeys();
    EXPECT_EQ(messagedelay, 511);
    qsetmode = (640 << 16) | 480;
    ExtCheckKeys();
    EXPECT_EQ(messagedelay, 511) << "not shown in the 2D mode";
    qsetmode = 200;
    // 600 calls are more than the 511 counts left, which shows that the delay stops at 0 and does
    // not go negative.
    for (int i = 0; i < 600; i++) ShowMessage();
    EXPECT_EQ(messagedelay, 0);
}

// The wanted shade is the sprite's own plus 6 plus the sector's: the floor shade 3 gives 0 + 6 + 3
// = 9, the parallaxed ceiling's -4 gives 2 + 6 - 4 = 4. In the last case 125 + 6 + 3 = 134 wraps
// to -122. Picnum 3030 gets palette 17 only when it has none.
TEST_F(EditorHooks, DrawnSpriteAdjustments)
{
    sector[0].floorshade = 3;
    sector[0].ceilingshade = 10;
    sector[1].ceilingstat = 1; // parallaxed ceiling: its shade counts
    sector[1].ceilingshade = -4;
    sector[1].floorshade = 20;
    const struct {
        int16_t picnum, sect;
        uint8_t pal;
        int8_t shade;
        uint8_t wantx, wanty, wantpal;
        int8_t wantshade;
    } cases[] = {
        {1765, 0, 0, 0, 39, 45, 0, 9}, {1847, 1, 0, 2, 47, 40, 0, 4},  {3030, 0, 0, 0, 82, 84, 17, 9},
        {3030, 0, 19, 0, 82, 84, 19, 9}, {20, 0, 3, 125, 64, 64, 3, -122}, // 8-bit shade arithmetic wraps
    };
    spritesortcnt = 5;
    for (int i = 0; i < 5; i++) {
        tsprite[i] = spriterec{};
        tsprite[i].picnum = cases[i].picnum;
        tsprite[i].sectnum = cases[i].sect;
        tsprite[i].pal = cases[i].pal;
        tsprite[i].shade = cases[i].shade;
        tsprite[i].xrepeat = tsprite[i].yrepeat = 64;
        tsprite[i].ang = 99;
    }
    // One call takes 2044 to 0, so the angle wraps at the full circle of 2048.
    rotang = 2044;
    aVoxelArray[1847] = 12;
    bAutoSize = bVoxelsOn = bSpinBobVoxels = 1;
    ExtAnalyzeSprites();
    EXPECT_EQ(rotang, 0);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(tsprite[i].xrepeat, cases[i].wantx) << i;
        EXPECT_EQ(tsprite[i].yrepeat, cases[i].wanty) << i;
        EXPECT_EQ(tsprite[i].pal, cases[i].wantpal) << i;
        EXPECT_EQ(tsprite[i].shade, cases[i].wantshade) << i;
    }
    EXPECT_EQ(tsprite[2].ang, 0) << "a pickup spins with rotang";
    EXPECT_EQ(tsprite[0].ang, 99);
    EXPECT_EQ(tsprite[1].picnum, 12) << "drawn as its voxel";
    EXPECT_EQ(tsprite[1].cstat & 0x30, 0x30);

    // Without the size correction the drawn size stays.
    tsprite[0].xrepeat = tsprite[0].yrepeat = 64;
    spritesortcnt = 1;
    bAutoSize = 0;
    ExtAnalyzeSprites();
    EXPECT_EQ(tsprite[0].xrepeat, 64);
    bAutoSize = 1;
    // The voxel table is global, so the entry is taken out again for the tests that follow.
    aVoxelArray[1847] = -1;
    spritesortcnt = 0;
}

TEST_F(EditorHooks, LoadAndSaveHooks)
{
    // Bit 0x8000 is the hidden mark; the low bit is there to show that the other flags survive.
    sprite[1].cstat = (int16_t)0x8001;
    DebugActorFreeze = 2;
    kvxloaded = 0;
    ExtPreLoadMap();
    EXPECT_EQ(sprite[1].cstat, 1);
    EXPECT_EQ(DebugActorFreeze, 0);
    EXPECT_EQ(kvxloaded, 1);

    sprite[2].extra = 0x1002;
    wall[5].extra = 1;
    // This wall lies far beyond numwalls: clearing after a save covers the whole table, unlike the
    // clearing on a changed wall count.
    wall[MAXWALLS - 1].extra = 1;
    sprite[3].cstat = (int16_t)0x8000;
    ExtPreSaveMap();
    EXPECT_EQ(sprite[3].cstat, 0) << "hidden sprites are shown before saving";
    ExtSaveMap("x.map");
    EXPECT_EQ(sprite[2].extra, 2) << "search marks cleared after the save";
    EXPECT_EQ(wall[5].extra, 0);
    EXPECT_EQ(wall[MAXWALLS - 1].extra, 0);
}

TEST_F(EditorHooks, ReservedMarkerTags)
{
    spriterec sp{};
    for (int16_t tag : {0, 1, 135, 110, 115, 9002}) {
        sp.hitag = tag;
        EXPECT_EQ(DoMatchCheck(&sp), 1) << tag;
    }
    // 2, 116 and 9001 sit right beside reserved tags, so a check by range instead of by exact
    // value would fail here.
    for (int16_t tag : {2, 4, 103, 116, 9001, -1}) {
        sp.hitag = tag;
        EXPECT_EQ(DoMatchCheck(&sp), 0) << tag;
    }
}

// The searches return the address of the lowest pressed key in the range, or null when there is
// none. ResetKeyRange includes its end key: 0x20 is cleared while 0x30 stays down.
TEST_F(EditorHooks, KeyRanges)
{
    std::memset(keystatus, 0, sizeof(keystatus));
    EXPECT_EQ(BKeyPressed(), nullptr);
    keystatus[0x20] = keystatus[0x30] = 1;
    EXPECT_EQ(BKeyPressed(), &keystatus[0x20]);
    EXPECT_EQ(KeyPressedRange(&keystatus[0x21], &keystatus[0x40]), &keystatus[0x30]);
    ResetKeyRange(&keystatus[0x00], &keystatus[0x20]);
    EXPECT_EQ(keystatus[0x20], 0);
    EXPECT_EQ(keystatus[0x30], 1);
    ResetKeys();
    EXPECT_EQ(BKeyPressed(), nullptr);
}

} // namespace

namespace {

// With two arguments only the size is given, so the depth kept for the configuration is the
// current bpp.
TEST_F(EditorHooks, VidmodeKeepsTheAskedModeForTheConfiguration)
{
    const char *two[] = {"4000", "600"};
    osdparmrec parm{2, "vidmode", two, "vidmode 4000 600"};
    const int32_t depth = bpp, fs = fullscreen;
    EXPECT_EQ(osdcmd_vidmode(&parm), 0);
    EXPECT_EQ(xdimgame, 4000) << "kept although the mode was refused";
    EXPECT_EQ(ydimgame, 600);
    EXPECT_EQ(bppgame, depth);
    EXPECT_EQ(fullscreen, fs);

    parm.numparms = 0;
    EXPECT_EQ(osdcmd_vidmode(&parm), 1) << "no argument: the help text";
    // Only the count changes; the array still holds two strings, so the count has to be refused
    // before the arguments are read.
    parm.numparms = 5;
    EXPECT_EQ(osdcmd_vidmode(&parm), 1);

    // Outside the 3D mode nothing happens.
    const char *one[] = {"16"};
    osdparmrec depthonly{1, "vidmode", one, "vidmode 16"};
    qsetmode = (640 << 16) | 480;
    EXPECT_EQ(osdcmd_vidmode(&depthonly), 0);
    EXPECT_EQ(bppgame, depth);
    EXPECT_EQ(osdcmd_restartvid(&depthonly), 0);
    // These globals outlive the test, so the mode and the asked size are set back for later ones.
    qsetmode = 200;
    xdimgame = 640;
    ydimgame = 480;
}

} // namespace
