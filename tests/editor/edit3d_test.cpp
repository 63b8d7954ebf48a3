// The 3D edit mode on small fixture maps: the editing keys on an aimed object, the keypad stepping rule, the
// clipboard, texture alignment, the camera's velocities and height modes, and the 3D number prompt.
#include <gtest/gtest.h>

#include "baselayer.h"
#include "build.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mapbuilder.h"
#include "render.h"
#include "worldcheck.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the editor's 3D input handler frame by frame on maps built in memory, then checks the
// sector, wall, sprite and camera globals it changed. A test builds a map, loads it with room(),
// names a target with aim() and runs one editinput() frame per press(), so a target is chosen
// without drawing a picture. Editor and engine state is global and outlives a test, so SetUp()
// puts back the values the tests lean on, and room() has to come before aim() and press(). Camera
// speeds are tested through keytimerstuff(), and the pointer and the number prompt through key
// scripts. The stepping and mouse scaling tests call plain functions and need no fixture.
class Edit3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        // A static local, so initsystem() runs once per process although SetUp runs before every
        // test; later tests check the stored result again.
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        initinput();
        qsetmode = 200;
        ASSERT_EQ(qsetmodeany(640, 480), 0);
        // Loads the default bindings, which is why tests name movement keys by their index in
        // vorlenkeys instead of by scan code.
        for (int32_t i = 0; i < NUMEDITORKEYS; i++) vorlenkeys[i] = keytable[i].start;
        std::memset(keystatus, 0, sizeof(keystatus));
        tilesizx[1] = 64;
        tilesizy[1] = 64;
        // The low four bits hold the power of two of the width and the next four that of the
        // height: 64 by 64 gives 6 and 6. It has to agree with tilesizx and tilesizy; tile 2
        // below, 32 by 16, gives 5 and 4.
        picsiz[1] = 6 | (6 << 4);
        tilesizx[2] = 32;
        tilesizy[2] = 16;
        picsiz[2] = 5 | (4 << 4);
        // With -1 no sectors are marked, so a shade key acts on the aimed surface alone unless a
        // test marks a group itself.
        highlightsectorcnt = -1;
        highlightcnt = -1;
        // 255 stands for an empty clipboard; 0 to 3 would name the kind of object copied, as
        // searchstat does.
        somethingintab = 255;
        repeatcountx = repeatcounty = 0;
        vel = svel = angvel = hvel = 0;
        zmode = 0;
        tamsksplayerheight = 32;
        // A fixed frame length. The key repeat counter advances with it, so the frame counts in
        // the held key test hold on any machine.
        synctics = 4;
        msens = 1.0;
        grid = 3;
        gridlock = 1;
        asksave = 0;
        edscript_setfail(nullptr);
    }
    // Runs even when an ASSERT has left the test body early, so a half-played script cannot feed
    // keys to the next test.
    void TearDown() override { edscript_stop(); }

    // A 2048-square room (walls 0..3), floor 0, ceiling -16384, the camera in its middle at eye height.
    void room(fixtures::MapBuilder &b)
    {
        auto r = fixtures::loadintoworld(b);
        // A fatal failure here returns from this helper only; the calling test carries on with
        // whatever map is in the world.
        ASSERT_EQ(r.result, 0);
        posx = 1024;
        posy = 1024;
        cursectnum = 0;
        ang = 0;
        horiz = 100;
        // z grows downwards, so eye height is subtracted: 0 - 32 * 256 = -8192, half way up the
        // 16384 high room.
        posz = sector[0].floorz - tamsksplayerheight * 256;
        searchx = 320;
        searchy = 240;
        // Tests compare numsprites after inserting and deleting, so the count has to match the
        // loaded map first.
        updatenumsprites();
    }
    // Writes the result a frame's search would leave: stat 0 is a wall, 1 a ceiling, 2 a floor and
    // 3 a sprite, whose number then goes in w. The target stays for later presses until something
    // clears or replaces it.
    void aim(int16_t stat, int16_t w, int16_t s)
    {
        searchstat = stat;
        searchwall = w;
        searchsector = s;
    }
    // Presses the keys together for one frame of the 3D mode.
    void press(std::initializer_list<uint8_t> keys)
    {
        // The keys go up after editinput() has returned, so the editor has not yet seen them
        // released. A test that needs the repeat counter cleared has to follow with press({}).
        for (uint8_t k : keys) keystatus[k] = 1;
        editinput();
        for (uint8_t k : keys) keystatus[k] = 0;
    }
    void world()
    {
        // The check returns its complaint as text, empty when it finds none, so a failure prints
        // what is wrong with the map.
        EXPECT_EQ(fixtures::checkloadedworld(), "");
    }
};

// Returns the builder unloaded, so a test can still change walls or add sprites before room() puts
// the map in the world. The surfaces use tile 1, whose size SetUp() defines.
fixtures::MapBuilder oneroom()
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 2048, 2048);
    for (int w = 0; w < 4; w++) b.wall(w).picnum = 1;
    b.sector(0).floorpicnum = 1;
    b.sector(0).ceilingpicnum = 1;
    return b;
}

// With align a step goes to the next multiple of 8, so 9 becomes 16 and 12 falls to 8; near the
// top 246 stops at 248 but 247 goes on to 255. Bounded values stay at 0 and 255, unbounded ones
// wrap, and a direction of 0 changes nothing.
TEST(ChangeChar, SteppingRule)
{
    struct C {
        uint8_t v;
        int32_t dir;
        bool align, bounded;
        uint8_t want;
    } cases[] = {
        {255, 1, false, true, 255}, {255, 1, false, false, 0}, {0, -1, false, true, 0}, {0, -1, false, false, 255},
        {9, 1, true, true, 16},     {247, 1, true, true, 255}, {246, 1, true, true, 248}, {12, -1, true, true, 8},
        {8, -1, true, true, 0},     {5, 0, true, true, 5},     {10, 1, false, true, 11},
    };
    for (const C &c : cases)
        EXPECT_EQ(changechar(c.v, c.dir, c.align, c.bounded), c.want)
            << (int)c.v << " dir " << c.dir << " align " << c.align << " bounded " << c.bounded;
}

// Sector visibility is a ring of 256 values cut between 239 and 240. Left Alt with keypad minus
// goes up and stops at 239, with plus it goes down and stops at 240, passing from 0 to the top on
// the way. Shift makes the step 1: 0 down gives 255 and 250 up gives 251, while a plain step from
// 230 is held at 239.
TEST_F(Edit3D, VisibilityRingStopsAt239And240)
{
    auto b = oneroom();
    room(b);
    struct C {
        uint8_t start;
        std::initializer_list<uint8_t> keys;
        uint8_t want;
    } cases[] = {
        {239, {0x38, 0x4A}, 239}, {240, {0x38, 0x4E}, 240}, {0, {0x38, 0x2A, 0x4E}, 255},
        {0, {0x38, 0x4E}, 240},   {230, {0x38, 0x4A}, 239}, {250, {0x38, 0x2A, 0x4A}, 251},
    };
    for (const C &c : cases) {
        sector[0].visibility = c.start;
        aim(2, 0, 0);
        press(c.keys);
        EXPECT_EQ(sector[0].visibility, c.want) << "from " << (int)c.start;
    }
    world();
}

// With Ctrl added the same keys work on the global value, doubling on minus (512 to 1024) and
// halving on plus down to a floor of 32. The copy in sector 0's extra is part of the map, so the
// map counts as changed.
TEST_F(Edit3D, GlobalVisibilityIsAChangeKeptInSectorZero)
{
    auto b = oneroom();
    room(b);
    visibility = 512;
    aim(0, 0, 0);
    press({0x38, 0x1D, 0x4A});
    EXPECT_EQ(visibility, 1024);
    EXPECT_EQ(sector[0].extra, 1024);
    EXPECT_EQ(asksave, 1);
    visibility = 32;
    press({0x38, 0x1D, 0x4E});
    EXPECT_EQ(visibility, 32) << "not halved at 32";
}

TEST_F(Edit3D, ShadeOfTheMarkedGroupOrTheAimedSurface)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 2048, 2048);
    b.addrect(2048, 0, 4096, 2048);
    b.joinportals();
    b.addsprite(1, 3000, 1000, 0, 1);
    room(b);
    // Sector 1 alone is marked, and walls 4 and up are its own. Aiming into the group shades its
    // floor, ceiling, walls and sprite together, while wall 0 of the unmarked room stays at 0.
    highlightsector[0] = 1;
    highlightsectorcnt = 1;
    aim(2, 0, 0);
    press({0x4A});
    EXPECT_EQ(sector[0].floorshade, 1);
    EXPECT_EQ(sector[0].ceilingshade, 0) << "outside the group only the aimed surface";
    aim(2, 4, 1);
    press({0x4A});
    EXPECT_EQ(sector[1].floorshade, 1);
    EXPECT_EQ(sector[1].ceilingshade, 1);
    for (int w = sector[1].wallptr; w < sector[1].wallptr + sector[1].wallnum; w++) EXPECT_EQ(wall[w].shade, 1);
    EXPECT_EQ(sprite[0].shade, 1);
    EXPECT_EQ(wall[0].shade, 0);
    world();
}

// A plain bracket key steps the slope by 512, Right Shift makes it 8 and Left Shift 1; with both
// held Left Shift wins. Bit 2 of the stat word marks the surface as sloped, so it has to be set
// with the first step and cleared by the slash key's reset.
TEST_F(Edit3D, SlopesWithEitherShiftAndTheReset)
{
    auto b = oneroom();
    room(b);
    struct C {
        std::initializer_list<uint8_t> keys;
        int16_t want;
    } cases[] = {{{0x1B, 0x2A}, 1}, {{0x1B, 0x36}, 8}, {{0x1B}, 512}, {{0x1A}, -512}, {{0x1B, 0x2A, 0x36}, 1}};
    for (const C &c : cases) {
        sector[0].floorheinum = 0;
        sector[0].floorstat = 0;
        aim(2, 0, 0);
        press(c.keys);
        EXPECT_EQ(sector[0].floorheinum, c.want);
        EXPECT_EQ(sector[0].floorstat & 2, 2);
    }
    // A stale slope value on an unsloped surface counts from 0.
    sector[0].floorheinum = 3000;
    sector[0].floorstat = 0;
    press({0x1B, 0x2A});
    EXPECT_EQ(sector[0].floorheinum, 1);
    press({0x35});
    EXPECT_EQ(sector[0].floorheinum, 0);
    EXPECT_EQ(sector[0].floorstat & 2, 0);
    // The largest value an int16_t holds. Another step of 512 has to stop here, since wrapping
    // would turn the slope to the opposite sign.
    sector[0].ceilingheinum = 32767;
    sector[0].ceilingstat = 2;
    aim(1, 0, 0);
    press({0x1B});
    EXPECT_EQ(sector[0].ceilingheinum, 32767);
    world();
}

// Keypad 6 and 4 step xrepeat by 1, and holding 5 aligns the step to 8. A wall may go down to 0,
// but a sprite stops at 4: 12 aligned down gives 8, and 4 stays 4.
TEST_F(Edit3D, KeypadRepeatsAndTheSpriteFloor)
{
    auto b = oneroom();
    b.addsprite(0, 1000, 1000, 0, 1);
    room(b);
    struct C {
        int16_t stat;
        uint8_t start;
        std::initializer_list<uint8_t> keys;
        uint8_t want;
    } cases[] = {
        {0, 255, {0x4D}, 255}, {0, 9, {0x4D, 0x4C}, 16}, {0, 247, {0x4D, 0x4C}, 255}, {0, 0, {0x4B}, 0},
        {3, 4, {0x4B}, 4},     {3, 12, {0x4B, 0x4C}, 8}, {3, 200, {0x4D}, 201},
    };
    for (const C &c : cases) {
        aim(c.stat, 0, 0);
        // A sprite target is read through searchwall too, so the 0 passed to aim() means sprite 0
        // here and wall 0 in the other cases.
        if (c.stat == 3) sprite[0].xrepeat = c.start;
        else wall[0].xrepeat = c.start;
        press(c.keys);
        press({}); // the counter goes back to 0 with the keys up
        EXPECT_EQ(c.stat == 3 ? sprite[0].xrepeat : wall[0].xrepeat, c.want) << "from " << (int)c.start;
    }
    // Shift pans instead, without bounds.
    wall[0].xpanning = 255;
    aim(0, 0, 0);
    press({0x2A, 0x4D});
    press({});
    EXPECT_EQ(wall[0].xpanning, 0);
    // Held: once at the press, then again each frame after the counter passed 16 (2 a frame at 4 tics).
    wall[0].yrepeat = 100;
    keystatus[0x50] = 1;
    for (int i = 0; i < 9; i++) editinput();
    keystatus[0x50] = 0;
    editinput();
    EXPECT_EQ(wall[0].yrepeat, 100 + 1 + 1) << "at the press, then once the counter passed 16 (the ninth frame)";
    world();
}

TEST_F(Edit3D, PageUpUntilTheFloorMeetsTheCeilingWithARestingSprite)
{
    auto b = oneroom();
    b.addsprite(0, 1000, 1000, 0, 1);          // resting on the floor
    b.addsprite(0, 500, 500, -8000, 1);        // in the air
    room(b);
    aim(2, 0, 0);
    // Up is negative z. Sixteen presses have to cover the 16384 units between floor and ceiling,
    // at least 1024 a press.
    for (int i = 0; i < 16; i++) press({0xC9});
    EXPECT_EQ(sector[0].floorz, sector[0].ceilingz);
    EXPECT_EQ(sprite[0].z, -16384) << "it moved with the floor";
    press({0xC9});
    EXPECT_EQ(sector[0].floorz, sector[0].ceilingz) << "the floor stops at the ceiling";
    EXPECT_EQ(sprite[1].z, -8000);
    // Ctrl + Page Down on a sprite puts it on the floor.
    aim(3, 1, 0);
    // The floor now lies at the ceiling's height, so the sprite goes up from -8000 to -16384
    // although the key is Page Down.
    press({0x1D, 0xD1});
    EXPECT_EQ(sprite[1].z, sector[0].floorz);
    world();
}

TEST_F(Edit3D, FlipCyclesComeBack)
{
    auto b = oneroom();
    b.addsprite(0, 1000, 1000, 0, 1);
    room(b);
    // Bits 0x01 and 0x40 have nothing to do with flipping and have to survive each press.
    sector[0].ceilingstat = 0x41;
    aim(1, 0, 0);
    std::vector<int> seen;
    for (int i = 0; i < 8; i++) {
        press({0x21});
        const int st = sector[0].ceilingstat;
        // Packs the swap bit 0x04 and the flip bits 0x10 and 0x20 into 0 to 7. A stat of 0x65
        // gives 4 + 2 = 6, the first entry expected; all eight states come up once before 0
        // returns.
        seen.push_back((st & 4) + ((st >> 4) & 3));
        EXPECT_EQ(st & 0x41, 0x41);
    }
    EXPECT_EQ(seen, (std::vector<int>{6, 3, 5, 1, 7, 2, 4, 0}));
    aim(3, 0, 0);
    // R steps a sprite from facing the viewer to wall-aligned (0x10), then floor-aligned (0x20),
    // then back to 0.
    press({0x13});
    EXPECT_EQ(sprite[0].cstat & 0x30, 0x10);
    press({0x13});
    EXPECT_EQ(sprite[0].cstat & 0x30, 0x20);
    press({0x13});
    EXPECT_EQ(sprite[0].cstat & 0x30, 0);
    aim(0, 0, 0);
    // A wall has two flip bits, 0x08 and 0x100, and the cycle changes one of them at a time.
    for (int want : {0x08, 0x108, 0x100, 0}) {
        press({0x21});
        EXPECT_EQ(wall[0].cstat & 0x108, want);
    }
    world();
}

TEST_F(Edit3D, SpriteInsertionSnapsToTheGridAndDeleteTakesItAway)
{
    auto b = oneroom();
    b.addsprite(0, 300, 300, 0, 2);
    b.addsprite(0, 400, 300, 0, 2);
    room(b);
    searchx = 330;
    searchy = 460; // below the horizon: the floor
    aim(2, 0, 0);
    press({0x1F});
    ASSERT_EQ(numsprites, 3);
    int32_t n = -1;
    // A free slot has statnum equal to MAXSTATUS. Slots 0 and 1 hold the map's own sprites, so a
    // live slot above 1 is the new one.
    for (int i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS && i > 1) n = i;
    ASSERT_GE(n, 0);
    // With grid at 3 the snapping step is 256 units.
    EXPECT_EQ(sprite[n].x % 256, 0);
    EXPECT_EQ(sprite[n].y % 256, 0);
    EXPECT_EQ(sprite[n].picnum, 2) << "the most used tile";
    EXPECT_EQ(sprite[n].z, sector[0].floorz);
    EXPECT_EQ(sprite[n].cstat & 1, 0) << "a 16-pixel tile does not block";
    EXPECT_EQ(asksave, 1);
    world();
    aim(3, (int16_t)n, 0);
    press({0xD3});
    EXPECT_EQ(numsprites, 2);
    world();
}

TEST_F(Edit3D, SpriteInsertionTakesTheOnlySpritesTile)
{
    auto b = oneroom();
    b.addsprite(0, 300, 300, 0, 2);
    room(b);
    searchx = 330;
    searchy = 460;
    aim(2, 0, 0);
    // With one other sprite in the map, a count that took in the new one could set its starting
    // tile against tile 2 at one each.
    press({0x1F});
    ASSERT_EQ(numsprites, 2);
    for (int i = 1; i < MAXSPRITES; i++) {
        if (sprite[i].statnum < MAXSTATUS) {
            EXPECT_EQ(sprite[i].picnum, 2) << "the new sprite is not counted";
        }
    }
}

// A frame whose search found nothing leaves nothing aimed at, and so does a visit to the 2D editor: the
// editing keys then change nothing.
TEST_F(Edit3D, KeysDoNothingWhenNothingIsAimedAt)
{
    auto b = oneroom();
    room(b);
    aim(0, 2, 0);
    press({0x4A});
    ASSERT_EQ(wall[2].shade, 1) << "aimed at: the key works";
    ASSERT_EQ(searchit, 2) << "the next frame searches";
    // Clears the target as the start of a drawn frame does. With no search following, wall 2's
    // shade and the sprite count have to stay as they are.
    editpickstart(); // the frame then draws and finds nothing under the pointer
    press({0x4A});
    press({0x1F});
    EXPECT_EQ(wall[2].shade, 1);
    EXPECT_EQ(numsprites, 0);

    aim(0, 2, 0);
    // Keypad Enter (9c) goes both ways: the press below enters the 2D editor from inside
    // editinput(), and the scripted one leaves it again. Without the script that call would wait
    // for a key.
    ASSERT_EQ(edscript_load("wait\npress 9c\nwait\n", "2D visit"), 0);
    press({0x9C});
    edscript_stop();
    press({0x4A});
    EXPECT_EQ(wall[2].shade, 1) << "what was aimed before the 2D visit is not aimed at after it";
    // The room has walls 0 to 3, so 9 checks that a stale target number is not used as an index;
    // the world check then finds the map unharmed.
    aim(0, 9, 0); // a wall number the map does not have
    press({0x4A});
    world();
}

// With the default bindings the strafe keys only strafe, and comma and full stop only turn the aimed sprite.
TEST_F(Edit3D, DefaultStrafeKeysAreNotEditingKeys)
{
    auto b = oneroom();
    b.addsprite(0, 1024, 512, 0, 1);
    room(b);
    for (uint8_t k : {vorlenkeys[12], vorlenkeys[13]}) {
        SCOPED_TRACE(k);
        sprite[0].ang = 0;
        svel = 0;
        aim(3, 0, 0);
        press({k});
        EXPECT_EQ(sprite[0].ang, 0) << "a strafe key turned the sprite";
        keystatus[k] = 1;
        // Strafing speed is worked out in keytimerstuff(), which acts once per clock value, so the
        // clock is moved on by hand before the call.
        totalclock++;
        keytimerstuff();
        keystatus[k] = 0;
        EXPECT_NE(svel, 0) << "and it strafes";
    }
    for (uint8_t k : {0x33, 0x34}) {
        sprite[0].ang = 0;
        svel = 0;
        aim(3, 0, 0);
        press({k});
        EXPECT_NE(sprite[0].ang, 0);
        EXPECT_EQ(svel, 0) << "a turn key strafed";
    }
}

TEST_F(Edit3D, SpriteInsertionWithTheTableFullChangesNothing)
{
    auto b = oneroom();
    room(b);
    std::vector<int32_t> taken;
    // insertsprite() returns a negative number once no slot is free, which ends the loop. The
    // slots are kept so that they can be given back at the end, as the sprite table is shared with
    // later tests.
    for (int32_t i; (i = insertsprite(0, 0)) >= 0;) taken.push_back(i);
    updatenumsprites();
    const int32_t before = numsprites;
    searchx = 330;
    searchy = 460;
    aim(2, 0, 0);
    press({0x1F});
    EXPECT_EQ(numsprites, before);
    EXPECT_EQ(asksave, 0);
    for (int32_t i : taken) deletesprite((int16_t)i);
}

TEST_F(Edit3D, CopyAndPastePairs)
{
    auto b = oneroom();
    b.addsprite(0, 1000, 1000, 0, 1);
    b.addsprite(0, 1200, 1000, 0, 1);
    room(b);
    // Enter with nothing copied changes nothing but the changed mark.
    aim(0, 0, 0);
    press({0x1C});
    EXPECT_EQ(asksave, 1);
    EXPECT_EQ(wall[0].picnum, 1);

    sectorrec &s = sector[0];
    s.floorpicnum = 2; s.floorshade = 5; s.floorpal = 3; s.floorxpanning = 7; s.floorypanning = 9;
    s.floorstat = 0x08; s.visibility = 44; s.lotag = 12;
    aim(2, 0, 0);
    // Tab copies the aimed surface and Enter pastes it. Between floor and ceiling the tile, shade,
    // pal, panning and stat bits all go across.
    press({0x0F});
    aim(1, 0, 0);
    press({0x1C});
    EXPECT_EQ(s.ceilingpicnum, 2);
    EXPECT_EQ(s.ceilingshade, 5);
    EXPECT_EQ(s.ceilingpal, 3);
    EXPECT_EQ(s.ceilingxpanning, 7);
    EXPECT_EQ(s.ceilingypanning, 9);
    EXPECT_EQ(s.ceilingstat, 0x08);

    // A wall onto a ceiling carries only tile, shade and pal.
    wall[1].picnum = 2; wall[1].shade = 9; wall[1].pal = 1; wall[1].xrepeat = 30;
    aim(0, 1, 0);
    press({0x0F});
    // The floor paste left 7 here; clearing it makes a panning brought along by the wall paste
    // show.
    s.ceilingxpanning = 0;
    aim(1, 0, 0);
    press({0x1C});
    EXPECT_EQ(s.ceilingshade, 9);
    EXPECT_EQ(s.ceilingxpanning, 0);

    // A sprite's yrepeat 0 pastes as 1.
    sprite[0].yrepeat = 0;
    sprite[0].xrepeat = 20;
    aim(3, 0, 0);
    press({0x0F});
    aim(3, 1, 0);
    press({0x1C});
    EXPECT_EQ(sprite[1].yrepeat, 1);
    EXPECT_EQ(sprite[1].xrepeat, 20);
    world();
}

TEST_F(Edit3D, ShadeGradientAroundASquareRoom)
{
    auto b = oneroom();
    room(b);
    wall[2].shade = 16;
    aim(0, 0, 0);
    // Shift, Ctrl and Enter spread the shade between the aimed wall and the one across the room.
    // Walls 1 and 3 lie half way between 0 and 16, so both get 8.
    press({0x2A, 0x1D, 0x1C});
    EXPECT_EQ(wall[0].shade, 0);
    EXPECT_EQ(wall[1].shade, 8);
    EXPECT_EQ(wall[2].shade, 16);
    EXPECT_EQ(wall[3].shade, 8);
}

TEST_F(Edit3D, ConnectedSkiesEachReachedOnce)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.addrect(2048, 0, 3072, 1024);
    b.addrect(0, 1024, 1024, 2048);
    b.joinportals();
    b.sector(0).ceilingstat = 1;
    b.sector(1).ceilingstat = 1;
    b.sector(2).ceilingstat = 1;
    b.sector(3).ceilingstat = 0; // not a sky
    room(b);
    // Fills the clipboard directly instead of copying with Tab; 0 says the tile came from a wall.
    somethingintab = 0;
    temppicnum = 2;
    tempshade = 3;
    aim(1, 0, 3);
    press({0x1D, 0x1C});
    for (int i = 0; i < 4; i++) EXPECT_NE(sector[i].ceilingpicnum, 2) << "not a sky: nothing";
    aim(1, 0, 0);
    // Sector 2 touches sector 1 but not sector 0, so it gets the tile only if the fill goes on
    // from neighbour to neighbour. Sector 3 borders sector 0 too, but without the sky bit the fill
    // passes it by.
    press({0x1D, 0x1C});
    for (int i = 0; i < 3; i++) EXPECT_EQ(sector[i].ceilingpicnum, 2) << i;
    EXPECT_NE(sector[3].ceilingpicnum, 2);
    world();
}

TEST_F(Edit3D, LeftAltCReplacesTheTileSparingFreeSlots)
{
    auto b = oneroom();
    b.addsprite(0, 1000, 1000, 0, 1);
    b.addsprite(0, 1200, 1000, 0, 1);
    room(b);
    deletesprite(1);
    // Tile 1 is the one being replaced, so a loop over all slots that ignored statnum would change
    // it.
    sprite[1].picnum = 1; // a free slot keeps whatever it holds
    somethingintab = 3;
    temppicnum = 2;
    aim(3, 0, 0);
    press({0x38, 0x2E});
    EXPECT_EQ(sprite[0].picnum, 2);
    EXPECT_EQ(sprite[1].picnum, 1);
    EXPECT_EQ(asksave, 1);
    // Right Alt is the centring toggle.
    press({0xB8, 0x2E});
    EXPECT_EQ(sprite[0].cstat & 0x80, 0x80);
    world();
}

// ---- Texture alignment

TEST_F(Edit3D, AlignmentAroundTheFourWallRoom)
{
    auto b = oneroom();
    for (int w = 0; w < 4; w++) b.wall(w).xrepeat = 8;
    b.wall(0).xpanning = 0;
    b.wall(1).xpanning = 5;
    b.wall(2).xpanning = 7;
    b.wall(3).cstat = 0x108;
    room(b);
    // Each wall's panning is the one before plus its xrepeat * 8 pixels, wrapped at the tile
    // width. An xrepeat of 8 covers 64 pixels, one whole tile, so every wall comes to 0; the flip
    // bits are taken from wall 0 as well.
    AutoAlignWalls(0, 0);
    for (int w = 1; w < 4; w++) {
        EXPECT_EQ(wall[w].xpanning, 0) << w;
        EXPECT_EQ(wall[w].cstat & 0x108, 0) << w;
    }
    // With xrepeat 4 the texture runs on by half a tile each wall.
    wall[0].xrepeat = wall[1].xrepeat = wall[2].xrepeat = 4;
    // Four repeats are 32 pixels, so the walls go 0, 32, 64 wrapped to 0, and 32. Wall 3 still has
    // xrepeat 8, which would only matter to a wall after it.
    AutoAlignWalls(0, 0);
    EXPECT_EQ(wall[1].xpanning, 32);
    EXPECT_EQ(wall[2].xpanning, 0);
    EXPECT_EQ(wall[3].xpanning, 32);
    // Another tile ends the run.
    wall[2].picnum = 2;
    wall[3].xpanning = 9;
    AutoAlignWalls(0, 0);
    EXPECT_EQ(wall[3].xpanning, 9);
    // A tile of width 0 leaves the panning.
    tilesizx[1] = 0;
    wall[1].xpanning = 11;
    AutoAlignWalls(0, 0);
    EXPECT_EQ(wall[1].xpanning, 11);
    tilesizx[1] = 64;
}

TEST_F(Edit3D, AlignmentThroughPortals)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024, -2048); // a higher floor beyond the portal
    b.addrect(0, 1024, 1024, 2048);        // an open portal: the same floor and ceiling
    b.joinportals();
    for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = 1;
    room(b);
    int32_t step = -1, open = -1;
    // Finds the portals by the sector behind them, so the test does not depend on which side of
    // the room got which wall number.
    for (int w = 0; w < 4; w++) {
        if (wall[w].nextsector == 1) step = w;
        if (wall[w].nextsector == 2) open = w;
    }
    ASSERT_GE(step, 0);
    ASSERT_GE(open, 0);
    EXPECT_EQ(GetWallZPeg((int16_t)step), -2048) << "the neighbour's higher floor";
    EXPECT_EQ(GetWallZPeg((int16_t)open), 0);
    // 99 marks a wall as untouched: aligning on a tile 64 wide gives values below 64, so it cannot
    // come out of the walk.
    for (int w = 0; w < numwalls; w++) wall[w].xpanning = 99;
    AutoAlignWalls(0, 0);
    EXPECT_EQ(wall[open].xpanning, 99) << "an open portal shows nothing and is skipped";
    // The walk crossed the portals into the other rooms' loops.
    int crossed = 0;
    for (int w = sector[2].wallptr; w < sector[2].wallptr + sector[2].wallnum; w++) crossed += wall[w].xpanning != 99;
    EXPECT_GT(crossed, 0);
    world();
}

// ---- Camera

TEST_F(Edit3D, VelocitiesSettle)
{
    auto b = oneroom();
    room(b);
    // Moves the clock by hand, one count per call, as keytimerstuff() does nothing for a clock
    // value it has already handled.
    auto ticks = [](int n) {
        for (int i = 0; i < n; i++) {
            totalclock++;
            keytimerstuff();
        }
    };
    keystatus[vorlenkeys[0]] = 1;
    ticks(100);
    // Holding the key settles at 125, where acceleration and the cap or friction balance. After
    // release the first tick takes off 2, so 100 ticks are plenty to reach 0 without passing it.
    EXPECT_EQ(vel, 125);
    keystatus[vorlenkeys[0]] = 0;
    ticks(1);
    EXPECT_EQ(vel, 123);
    ticks(100);
    EXPECT_EQ(vel, 0);
    keystatus[vorlenkeys[2]] = 1;
    ticks(100);
    EXPECT_EQ(angvel, -116);
    // The turn-left key is still down when strafe is added, so the turning has to die away while
    // the same key builds up sideways speed.
    keystatus[vorlenkeys[5]] = 1;
    ticks(100);
    EXPECT_EQ(angvel, 0);
    EXPECT_EQ(svel, 125) << "strafe: turn-left moves sideways";
    keystatus[vorlenkeys[2]] = keystatus[vorlenkeys[5]] = 0;
    // Once per clock value.
    const int32_t v = svel;
    // The keys are up, so a second pass at the same clock value would show as friction taken off
    // svel.
    keytimerstuff();
    EXPECT_EQ(svel, v);
}

TEST_F(Edit3D, HeightModesAndTheHorizon)
{
    auto b = oneroom();
    room(b);
    press({0x3A});
    EXPECT_EQ(zmode, 1);
    // The locked height is measured up from the floor: 0 - (-8192) = 8192. Raising it by 1024
    // moves the camera to -9216.
    EXPECT_EQ(zlock, 8192);
    press({(uint8_t)vorlenkeys[8]});
    EXPECT_EQ(zlock, 8192 + 1024);
    EXPECT_EQ(posz, -(8192 + 1024));
    zlock = 0;
    press({(uint8_t)vorlenkeys[9]});
    EXPECT_EQ(zlock, 0) << "Z does nothing at height 0";
    // The mode is 1 here, so two more presses go through 2 and back to 0, a cycle of three.
    press({0x3A});
    press({0x3A});
    EXPECT_EQ(zmode, 0);
    // Left Ctrl with A and Z moves the horizon only, within -100 .. 300.
    const int32_t z = posz;
    // From 100 the horizon falls to its lower limit and stays there. The second loop then has 400
    // to cover in 100 presses, so it needs at least 4 a press.
    for (int i = 0; i < 100; i++) press({0x1D, (uint8_t)vorlenkeys[8]});
    EXPECT_EQ(horiz, -100);
    for (int i = 0; i < 100; i++) press({0x1D, (uint8_t)vorlenkeys[9]});
    EXPECT_EQ(horiz, 300);
    (void)z;
}

TEST_F(Edit3D, LowSectorKeepsTheCameraHalfWay)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 2048, 2048, 0, -8192);
    room(b);
    posz = -7000;
    // The room is 8192 high, exactly the eye height, which would put the camera in the ceiling. It
    // has to settle half way, at -4096, and 200 frames give it time to get there.
    for (int i = 0; i < 200; i++) press({});
    EXPECT_EQ(posz, -4096);
}

// A digit that would take the value to the limit or past it is dropped: 2, 25, then 256 is refused
// at a limit of 256, leaving 25. From a start of 7 the 2 gives 72, and both 725 and 726 are
// refused. A minus turns the sign of what is typed so far, so 9 becomes -9 and then -9999. Escape
// returns the starting value and leaves asksave alone.
TEST_F(Edit3D, NumberPromptTable)
{
    auto b = oneroom();
    room(b);
    struct C {
        const char *script;
        int16_t start;
        int32_t max;
        bool neg;
        int16_t want;
        int changed;
    } cases[] = {
        {"type 256\nchar 13\nwait 3\n", 0, 256, false, 25, 1},
        {"type 256\nchar 13\nwait 3\n", 7, 256, false, 72, 1}, // digits go on from the value given
        {"type 123\nchar 8\nchar 13\nwait 3\n", 0, 1000, false, 12, 1},
        {"type 99\npress 1\nwait 3\n", 7, 256, false, 7, 0},
        {"type 9-9999\nchar 13\nwait 3\n", 0, 65536, true, -9999, 1},
        {"type 99999\nchar 13\nwait 3\n", 0, 65536, true, 9999, 1},
    };
    for (const C &c : cases) {
        ASSERT_EQ(edscript_load(c.script, "prompt"), 0);
        asksave = 0;
        // A key left down by one script, Escape above all, would otherwise act on the next prompt.
        std::memset(keystatus, 0, sizeof(keystatus));
        EXPECT_EQ(getnumber256("Value: ", c.start, c.max, c.neg), c.want) << c.script;
        EXPECT_EQ(asksave, c.changed);
        edscript_stop();
    }
}

TEST_F(Edit3D, PointerCarriesSlowMotionAndStaysOnScreen)
{
    auto b = oneroom();
    room(b);
    ASSERT_EQ(initmouse(), 0);
    msens = 0.25;
    mousexsurp = mouseysurp = 0;
    std::string script;
    for (int i = 0; i < 4; i++) script += "mouse 1 -1\nwait\n";
    script += "wait 2\nmouse 4000 -4000\nwait\nwait 3\n";
    ASSERT_EQ(edscript_load(script.c_str(), "mouse"), 0);
    // The pointer's place in 1/65536 pixel goes up by a quarter pixel with every motion of one.
    std::vector<int64_t> at;
    for (int i = 0; i < 8; i++) {
        edevents("3D mode", nullptr);
        editinput();
        // Joins the whole pixel and the carried rest into one number. At sensitivity 0.25 a motion
        // of 1 adds 65536 / 4 = 16384, which may not show in searchx until the fourth.
        at.push_back(((int64_t)searchx << 16) + mousexsurp);
        // The large motion has arrived, so the last entry in the list is the jump and the one
        // before it is the end of the slow part.
        if (searchx > 400) break;
    }
    ASSERT_GE(at.size(), 5u);
    EXPECT_EQ(at[at.size() - 2], (int64_t)321 << 16) << "four quarter pixels make one";
    for (size_t i = 1; i + 1 < at.size(); i++) EXPECT_EQ((at[i] - at[i - 1]) % 16384, 0);
    // 4000 * 0.25 is 1000 pixels, far past both edges; x is held at 639 - 4 = 635 and y at 4.
    EXPECT_EQ(searchx, 635);
    EXPECT_EQ(searchy, 4) << "at most to 4 pixels from the edge";
    for (int i = 0; i < 3; i++) edevents("3D mode", nullptr);
}

TEST_F(Edit3D, OPushesASpriteBackOntoTheWallBehindIt)
{
    auto b = oneroom();
    b.addsprite(0, 1024, 1000, 0, 1).ang = 0; // facing +x: the wall behind is x = 0
    room(b);
    aim(3, 0, 0);
    press({0x18});
    // One unit of slack in front of the wall is allowed, but x may not go below 0, which would put
    // the sprite outside its sector.
    EXPECT_LE(sprite[0].x, 1);
    EXPECT_GE(sprite[0].x, 0);
    EXPECT_EQ(sprite[0].y, 1000);
    EXPECT_EQ(sprite[0].ang, 0) << "turned out of the wall";
    EXPECT_EQ(sprite[0].sectnum, 0);
    world();
}

} // namespace

// The pointer scaling both views share: motions below a pixel a frame add up instead of being lost.
TEST(MouseScaling, SlowMotionAddsUpInBothDirections)
{
    struct Case {
        double sens;
        int32_t motion;
        int frames;
        int32_t want; // whole pixels moved in all
    };
    // Each case adds up to whole pixels: 0.25 * -1 over 8 frames is -2, and 0.5 * 3 over 2 frames
    // is 3. The rest therefore has to end at exactly 0 in both directions.
    const Case cases[] = {{0.25, 1, 4, 1}, {0.25, -1, 8, -2}, {0.5, 3, 2, 3}, {1.0, 7, 3, 21}, {2.0, -5, 1, -10}};
    // msens is global, so it is put back at the end; the checks between are EXPECTs, which do not
    // leave the test early.
    const double saved = msens;
    for (const Case &c : cases) {
        msens = c.sens;
        int32_t surp = 0, moved = 0;
        for (int i = 0; i < c.frames; i++) moved += scalemouse(c.motion, &surp);
        EXPECT_EQ(moved, c.want) << c.sens << " x " << c.motion << " over " << c.frames;
        EXPECT_EQ(surp, 0) << "whole pixels leave no rest";
    }
    msens = saved;
}

TEST(MouseScaling, HugeSensitivityStaysInRange)
{
    const double saved = msens;
    // The product is far beyond int32_t, and converting such a double is undefined in C++. The
    // result has to be limited first, keeping the sign of the motion.
    msens = 1e300;
    int32_t surp = 0;
    EXPECT_GT(scalemouse(5, &surp), 0);
    EXPECT_LT(scalemouse(-5, &surp), 0);
    msens = saved;
}
