// Map sprites at level load, pick-ups, respawning items and their coins, item spawn spots and dropped items.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "render.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "items.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Every marker sprite in these tests carries this picture. The hitag then decides which kind of
// marker it is, so the tests vary the hitag and leave the picture alone.
constexpr int16_t MARKER = 2307;

// The range test comes first, so a failed lookup of -1 can be passed in without reading outside
// the array. A freed sprite sits on status MAXSTATUS, which is why any lower status counts as in
// use.
bool live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

int count(int16_t stat)
{
    // Follows the engine's linked list for one status until the negative index that ends it. An
    // empty list has a negative head and gives 0.
    int n = 0;
    for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n++;
    return n;
}

// A hall (sector 0) with a side room (sector 1) joined through one portal on its east wall.
fixtures::MapBuilder hall()
{
    fixtures::MapBuilder b;
    // The points (8192, 2048) and (8192, 4096) split the east side into three walls. The middle
    // one has the same end points as the side room's west wall, which joinportals needs to pair
    // them. Without the split there would be neither a portal nor the six walls that later checks
    // count on. The floor is at 0 and the ceiling at -16384, since z grows downward.
    b.addsector({{0, 0}, {8192, 0}, {8192, 2048}, {8192, 4096}, {8192, 8192}, {0, 8192}}, 0, -16384);
    b.addrect(8192, 2048, 10240, 4096, 0, -16384);
    b.joinportals();
    b.setstart(1024, 1024, -8192, 0, 0);
    return b;
}

// ---- SpriteSetup: markers ----------------------------------------------------------------------------------------

TEST(SpriteSetup, MarkersByHitag)
{
    // One row is one level load with a single marker. The first four values go into the marker.
    // The other three are the status it must end on, the complete extra value of its sector, and
    // an optional look at what else it changed.
    struct Case {
        int16_t hitag, lotag, extra;
        uint8_t clipdist;
        int stat;  // -1: deleted
        int16_t sectextra;
        std::function<void(int16_t)> check;
    };
    // This is a function and not a stored pointer because the table is built before any level is
    // loaded. Each check must read the sector record that its own level load made.
    auto su = [] { return SectUser[0]; };
    const Case cases[] = {
        {0, 12, 0, 0, -1, 0x1, [&](int16_t) { EXPECT_EQ(su()->Depth, 12); }},
        {1, 0, 0, 0, -1, 0x2, nullptr},
        {3, 40, 0, 0, -1, 0x8,
         [&](int16_t) {
             EXPECT_EQ(su()->CurrentSpeed, 40);
             // The marker itself gives this angle: the loop below turns each marker to 512 before
             // loading.
             EXPECT_EQ(su()->CurrentAng, 512);
         }},
        {5, 0, 0, 0, STAT_NO_RIDE, 0x20, nullptr},
        {7, 4, 0, 0, STAT_UNDERWATER, 0x80, [&](int16_t) { EXPECT_EQ(su()->Number, 4); }},
        {9, 6, 0, 1, STAT_UNDERWATER3, 0x200, [&](int16_t) { EXPECT_EQ(su()->Flags, SECTFU_UNDERWATER2); }},
        {17, 0, 0, 0, STAT_DEFAULT, 0, [](int16_t s) { EXPECT_EQ(sprite[s].cstat & 0x8101, 0x8000); }},
        {19, 9, 0x40, 0, STAT_FLOOR_PAN, 0, [](int16_t s) { EXPECT_EQ(sprite[s].xvel, 0); }},
        {21, 9, 0, 0, STAT_CEILING_PAN, 0, [](int16_t s) { EXPECT_EQ(sprite[s].xvel, 9); }},
        {27, 0, 0, 0, STAT_ST1, 0, nullptr},
        {28, 77, 0, 0, -1, 0, [&](int16_t) { EXPECT_EQ(su()->Number, 77); }},
        {29, 5, 0, 0, -1, 0,
         [&](int16_t) {
             EXPECT_EQ(su()->Special, 29);
             EXPECT_EQ(su()->Number, 5);
         }},
        {33, 3, 0, 0, -1, 0,
         [&](int16_t) {
             EXPECT_EQ(su()->Flags, SECTFU_SO_SINK_DEST);
             EXPECT_EQ(su()->Number, 3);
         }},
        {37, 8, 0, 0, -1, 0,
         [&](int16_t) {
             EXPECT_EQ(su()->Special, 37);
             EXPECT_EQ(su()->WhirlpoolDepth, 8);
         }},
        {43, 0, 0, 0, STAT_TRAP, 0,
         [](int16_t s) {
             EXPECT_NE(User[s], nullptr);
             EXPECT_EQ(sprite[s].owner, -1);
         }},
        {46, 3, 0, 0, -1, 0, [](int16_t) { EXPECT_EQ(pskybits, 3); }},
        {56, 0, 0, 0, STAT_NO_STATE, 0,
         [](int16_t s) {
             // Owner 0: a first wait of RandomRange(20) x 120 and an eruption parameter of 10.
             EXPECT_EQ(User[s]->WaitTics % 120, 0);
             // The draw gives 0 to 19, so the longest first wait is 19 x 120 = 2280 and the bound
             // of 2400 is not reached.
             EXPECT_LT(User[s]->WaitTics, 20 * 120);
             EXPECT_EQ(sprite[s].owner, (10 << 8) | 20);
             // The sprite moves down by 7680 from the marker's height, to 3584, which is below the
             // hall's floor at 0.
             EXPECT_EQ(sprite[s].z, -4096 + 7680);
             EXPECT_NE(User[s]->ActorActionFunc, nullptr);
         }},
        {69, 0, 0, 0, STAT_SPAWN_SPOT, 0,
         [](int16_t s) {
             EXPECT_EQ(sprite[s].xrepeat, 0);
             EXPECT_NE(User[s], nullptr);
         }},
        {71, 0, 0, 0, -1, 0x40, [&](int16_t) { EXPECT_EQ(su()->Flags, SECTFU_SO_SLOPE_FLOOR_TO_POINT); }},
        {82, 25, 0x40, 0, -1, 0,
         [&](int16_t) {
             EXPECT_EQ(su()->Damage, 25);
             EXPECT_EQ(su()->Flags, SECTFU_DAMAGE);
         }},
        {84, 0, 0, 0, STAT_WARP, 0x4,
         [](int16_t) {
             // The portal of the warp sector's first loop is hidden.
             int hidden = 0;
             // A hidden portal adds 1 and a hidden solid wall adds 100. A total of exactly 1
             // therefore proves both that one portal was hidden and that no solid wall was hidden
             // with it.
             for (int32_t wl = sector[0].wallptr; wl < sector[0].wallptr + sector[0].wallnum; wl++)
                 if (wall[wl].cstat & 0x8000) hidden += wall[wl].nextwall >= 0 ? 1 : 100;
             EXPECT_EQ(hidden, 1);
         }},
        {87, 0, 0, 0, STAT_WARP_COPY_SPRITE1, 0x4, nullptr},
        {90, 30, 0, 7, -1, 0x10,
         [](int16_t) {
             // The two adjustments come from different fields of the marker: the ceiling value
             // from lotag (30), the floor value from clipdist (7).
             EXPECT_EQ(PlaxCeilGlobZadjust, 30);
             EXPECT_EQ(PlaxFloorGlobZadjust, 7);
         }},
        {92, 0, 0, 2, STAT_VATOR, 0x2040,
         [](int16_t s) {
             EXPECT_TRUE(User[s]->Flags & U_ACTIVE);
             EXPECT_EQ(sector[0].lotag, 206);
             // The target is the marker's own height, and the height to return to is the floor as
             // the map had it, 0. The next row, with 0x40, swaps the two.
             EXPECT_EQ(User[s]->ZTarget, -4096);
             EXPECT_EQ(User[s]->OldZ, 0);
         }},
        {92, 0, 0x40, 3, STAT_VATOR, 0x2040,
         [](int16_t s) {
             // Starting at the far end: the floor is at the marker, the target the old floor.
             EXPECT_FALSE(User[s]->Flags & U_ACTIVE);
             EXPECT_EQ(sector[0].floorz, -4096);
             EXPECT_EQ(User[s]->ZTarget, 0);
         }},
        {108, 0, 0, 0, STAT_LIGHTING, 0,
         [](int16_t s) {
             // One entry for each of the hall's six walls. The following row, with 0x400, gets 6 +
             // 1 = 7 because just one of those walls has another wall behind it.
             EXPECT_EQ(User[s]->WallCount, 6);
             EXPECT_EQ(sprite[s].z, 0);
         }},
        // With 0x400 the shade of the wall beyond is kept only where there is a wall beyond: the one portal.
        {108, 0, 0x400, 0, STAT_LIGHTING, 0, [](int16_t s) { EXPECT_EQ(User[s]->WallCount, 7); }},
        {120, 1, 0, 0, STAT_FAF, 0, nullptr},
        {135, 11, 0, 0, -1, 0,
         [&](int16_t) {
             EXPECT_EQ(su()->Flags, SECTFU_SLIDE_SECTOR);
             EXPECT_EQ(su()->CurrentSpeed, 11);
         }},
        {140, 0, 0, 0, STAT_TRIGGER, 0x4000, nullptr},
        {143, 4, 0, 0, STAT_ROTATOR, 0,
         [](int16_t s) {
             EXPECT_EQ(sector[0].lotag, 218);
             EXPECT_EQ(sector[0].hitag, 4);
             ASSERT_NE(User[s]->MoverData, nullptr);
             EXPECT_EQ(User[s]->MoverData->w[6], 6);
             // The mover remembers where each point started, in wall order from the sector's first
             // wall, so entry 1 must match the second wall of the loop.
             EXPECT_EQ(User[s]->MoverData->xs[1], wall[sector[0].wallptr + 1].x);
         }},
        {149, 7, 0, 0, STAT_SPAWN_ITEMS, 0, nullptr},
        {149, 7, 0x200, 0, -1, 0, nullptr},  // only in network games other than cooperative ones
        {510, 0, 0, 0, STAT_ST1, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("hitag " + std::to_string(c.hitag) + " extra " + std::to_string(c.extra));
        // Rows such as the second one for hitag 149 depend on the game not being a network game,
        // so the rules are put back to their defaults before each load.
        gNet = NetRulesRec{};
        fixtures::MapBuilder b = hall();
        // The hall's east wall has the portal in its middle: the hall's first loop has six walls.
        fixtures::MapSprite &m = b.addsprite(0, 4096, 4096, -4096, MARKER);
        m.hitag = c.hitag;
        m.lotag = c.lotag;
        m.extra = c.extra;
        m.clipdist = c.clipdist;
        if (c.hitag == 92) m.shade = (int8_t)c.clipdist, m.clipdist = 0;  // a vertical mover's kind is its shade
        // A quarter turn, as a full circle is 2048 units. It differs from 0 so that markers which
        // pass their angle on can be told from those that do not.
        m.ang = 512;
        m.owner = 0;
        // Sets the bits for blocking movement and for blocking shots. They have to be on
        // beforehand, or the later check that set-up clears them would prove nothing.
        m.cstat = 0x101;
        ASSERT_TRUE(gamesim::loadlevel(b));
        // The expected wall counts of 6 and 7 in the table rest on this shape, so a change to the
        // hall shows up here first.
        EXPECT_EQ(sector[0].wallnum, 6);
        if (c.stat < 0) {
            EXPECT_FALSE(live(0));
        } else {
            ASSERT_TRUE(live(0));
            EXPECT_EQ(sprite[0].statnum, c.stat);
            // A marker that is kept must be invisible (0x8000) and have both blocking bits (0x101)
            // cleared, so that players and shots pass through it.
            EXPECT_EQ(sprite[0].cstat & 0x8101, 0x8000);
        }
        // The whole value is compared, not single bits. A marker with 0 in its row must leave the
        // sector's flags untouched.
        EXPECT_EQ(sector[0].extra, c.sectextra);
        // The check also runs for markers that were deleted. The checks in those rows take an
        // unnamed argument and look only at sector or global state, so a new row with -1 must not
        // read sprite 0 either.
        if (c.check) c.check(0);
    }
}

// One marker in the map becomes two sprites. The partner is placed 384 units ahead in the
// direction the marker faces and turned to look back at it: 512 + 1024 = 1536. At angle 512 the
// offset falls wholly on y, so x must not change.
TEST(SpriteSetup, LadderMarkerGetsAPartnerInFront)
{
    fixtures::MapBuilder b = hall();
    fixtures::MapSprite &m = b.addsprite(0, 4096, 4096, -2048, MARKER);
    m.hitag = 30;
    m.ang = 512;  // facing +y
    ASSERT_TRUE(gamesim::loadlevel(b));
    EXPECT_EQ(sprite[0].statnum, STAT_CLIMB_MARKER);
    // Asserted and not merely expected, because the next line uses the head of this list as a
    // sprite index, which would be negative if the list were empty.
    ASSERT_EQ(count(506), 1);
    const spriterec &p = sprite[headspritestat[506]];
    EXPECT_EQ(p.x, 4096);
    EXPECT_EQ(p.y, 4096 + 384);
    EXPECT_EQ(p.ang, 1536);
    EXPECT_EQ(p.picnum, MARKER);
}

// The width comes from the tile width scaled by xrepeat, where 64 means full size. A tile 200 wide
// gives 200 x 64 / 64 = 200, while xrepeat 128 gives 400. The clip distance is one byte, so 400
// would wrap to 144 and make the blocker narrower; it has to stop at 255.
TEST(SpriteSetup, WideBlockerWidthIsHeldAtTheLargestClipDistance)
{
    gamesim::settile(700, 200, 32);
    for (const auto &[xrepeat, clip] : {std::pair<int, int>{64, 200}, {128, 255}}) {
        fixtures::MapBuilder b = hall();
        fixtures::MapSprite &s = b.addsprite(0, 2048, 2048, 0, 700);
        s.hitag = 132;
        s.extra = 0x40;
        s.xrepeat = (uint8_t)xrepeat;
        ASSERT_TRUE(gamesim::loadlevel(b));
        EXPECT_EQ(sprite[0].clipdist, clip) << xrepeat;
        EXPECT_EQ(sprite[0].cstat & 0x4100, 0x4100);
        EXPECT_TRUE(sprite[0].extra & 0x2000);
    }
}

// Both markers have hitag 121 and the same match number 2, which set-up treats as a fatal mistake
// in the map. It leaves the process with code 1, so the load runs inside a death test: the exit
// happens in a child process and the other tests go on.
TEST(SpriteSetup, TwoViewThroughMarkersWithOneMatchEndTheGame)
{
    fixtures::MapBuilder b = hall();
    for (int32_t x : {1024, 3072}) {
        fixtures::MapSprite &m = b.addsprite(0, x, 1024, 0, MARKER);
        m.hitag = 121;
        m.lotag = 2;
    }
    EXPECT_EXIT(gamesim::loadlevel(b), ::testing::ExitedWithCode(1), "");
}

// Items, keys and the 0x200 rule by game type and number of players.
TEST(SpriteSetup, PresenceByGameType)
{
    // The game type and the number of players are separate inputs, because the set-up code runs
    // against both of these globals. A new row should give a pair that belongs together, such as
    // one player for MULTI_GAME_NONE.
    struct Case {
        const char *what;
        int16_t pic, extra, gametype;
        int players;
        bool present;
    };
    const Case cases[] = {
        {"network item, single player", 1802, 0x200, MULTI_GAME_NONE, 1, false},
        {"network item, cooperative", 1802, 0x200, MULTI_GAME_COOPERATIVE, 2, false},
        {"network item, deathmatch of two", 1802, 0x200, MULTI_GAME_COMMBAT, 2, true},
        {"plain item, single player", 1802, 0, MULTI_GAME_NONE, 1, true},
        {"key, single player", 1770, 0, MULTI_GAME_NONE, 1, true},
        {"key, deathmatch", 1770, 0, MULTI_GAME_COMMBAT, 2, false},
        {"key, bot game", 1770, 0, MULTI_GAME_AI_BOTS, 2, false},
        {"key, cooperative", 1770, 0, MULTI_GAME_COOPERATIVE, 2, true},
        {"network lock, single player", 1846, 0x200, MULTI_GAME_NONE, 1, false},
        {"network lock, deathmatch", 1846, 0x200, MULTI_GAME_COMMBAT, 2, true},
        {"network switch, single player", 560, 0x200, MULTI_GAME_NONE, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b = hall();
        fixtures::MapSprite &s = b.addsprite(0, 2048, 2048, 0, c.pic);
        s.extra = c.extra;
        gNet = NetRulesRec{};
        // Set before the first load as well, so both passes over the map's sprites see the same
        // game type.
        gNet.GameType = c.gametype;
        ASSERT_TRUE(gamesim::loadlevel(b));
        // The level start counts one player: set the map's sprites up again with the players of the case.
        for (int32_t i = 0; i < MAXSPRITES; i++) FreeUser((int16_t)i);
        // Puts the map's original sprites back, including those the first pass deleted. Without
        // this the second set-up would work on sprites already changed by the first. The records
        // were freed just before, so that none from the first pass stays attached to a reloaded
        // sprite.
        ASSERT_EQ(fixtures::loadintoworld(b, 7).result, 0);
        numplayers = c.players;
        SpriteSetup();
        EXPECT_EQ(live(0), c.present);
        // Put back inside the loop, because the next row's level load must start from one player
        // again. The line between is an EXPECT, which does not leave the function, so this is
        // reached whether or not it holds.
        numplayers = 1;
    }
    gNet = NetRulesRec{};
}

TEST(SpriteSetup, ItemsAndKeysGetTheirRecords)
{
    gNet = NetRulesRec{};
    fixtures::MapBuilder b = hall();
    b.addsprite(0, 1000, 1000, 0, 1794);           // shotgun: radius 350
    b.addsprite(0, 2000, 1000, 0, 3030);           // light armour: palette 17
    b.addsprite(0, 3000, 1000, 0, 3030).pal = 19;  // heavy armour keeps 19
    b.addsprite(0, 4000, 1000, 0, 1775).pal = 22;  // green card: s_Key entry 6
    b.addsprite(0, 5000, 1000, 0, 1772);           // a lock picture among the keys: left alone
    b.addsprite(0, 6000, 1000, 0, 2520).pal = 20;  // a flag makes its sector a scoring sector
    ASSERT_TRUE(gamesim::loadlevel(b));
    // Sprites are numbered in the order they were added, so 0 to 5 below are the six lines above.
    // The loop asserts because the checks that follow read the records of these sprites.
    for (int16_t s = 0; s < 6; s++) ASSERT_TRUE(live(s)) << s;
    EXPECT_EQ(sprite[0].statnum, STAT_ITEM);
    EXPECT_EQ(User[0]->Radius, 350);
    EXPECT_EQ(User[0]->State, s_IconShotgun);
    EXPECT_EQ(sprite[1].pal, 17);
    EXPECT_EQ(User[1]->spal, 17);
    EXPECT_EQ(User[1]->Radius, 650);
    EXPECT_EQ(sprite[2].pal, 19);
    EXPECT_EQ(User[3]->State, s_Key[6]);
    // The record keeps the picture from the map as its identity, although the palette 22 chose the
    // state. Picture and colour are thus two separate inputs for a key.
    EXPECT_EQ(User[3]->ID, 1775);
    EXPECT_EQ(User[3]->spal, 22);
    EXPECT_EQ(User[3]->Radius, 500);
    EXPECT_EQ(sprite[3].hitag, 9999);
    EXPECT_EQ(sprite[3].statnum, STAT_ITEM);
    // A picture inside the range of the keys is not enough to make a key: this sprite gets no
    // record and stays on the default status.
    EXPECT_EQ(User[4], nullptr);
    EXPECT_EQ(sprite[4].statnum, STAT_DEFAULT);
    EXPECT_EQ(sector[0].hitag, 9000);
    // The scoring sector's lotag takes the flag's palette, 20, which tells it apart from the
    // sector of a flag in another colour.
    EXPECT_EQ(sector[0].lotag, 20);
}

// ---- Actors: the skill test --------------------------------------------------------------------------------------

TEST(ActorTestSpawn, SkillMasksAndTheBossesThatActivateSomething)
{
    struct Case {
        int16_t pic, extra, lotag, skill;
        int result;
    };
    // In the first four rows extra acts as the lowest skill at which the actor appears: 1 passes
    // at skills 1 and 4, while 4 fails at 3 and passes at 4. The later rows keep extra at 4 with a
    // skill of 1 or 2, so a result of 1 there can come only from the exception for the boss. For
    // picture 1300, neither lotag 0 nor 203 earns that exception.
    const Case cases[] = {
        {4096, 1, 0, 1, 1}, {4096, 1, 0, 4, 1},   {4096, 4, 0, 3, 0}, {4096, 4, 0, 4, 1},
        {1300, 4, 5, 2, 1},  // a serpent that triggers something stays
        {1300, 4, 0, 2, 0}, {1300, 4, 203, 2, 0}, {1210, 4, 9, 2, 1}, {5426, 4, 0, 1, 1},
    };
    fixtures::MapBuilder b = hall();
    ASSERT_TRUE(gamesim::loadlevel(b));
    // Skill is a global shared with other tests. The loop uses only EXPECT, which does not return
    // early, so the value is put back even after a failed row.
    const int16_t saved = Skill;
    for (const Case &c : cases) {
        // The sprite exists only on the stack and starts zeroed. The test function is given a
        // pointer and needs no sprite in the world.
        spriterec sp{};
        sp.picnum = c.pic;
        sp.extra = c.extra;
        sp.lotag = c.lotag;
        sp.statnum = 1;  // not a map sprite on status 0: no spawn template
        Skill = c.skill;
        EXPECT_EQ(ActorTestSpawn(&sp), c.result) << c.pic << " extra " << c.extra << " skill " << c.skill;
    }
    Skill = saved;
}

// Lotag 203 turns an enemy placed in the map into a template. The original must be gone at the
// level's start, and a copy with the same picture and place waits on the trigger list. The copy
// loses the bits 0x101, or an enemy that has not yet appeared would still block movement and
// shots.
TEST(ActorSpawn, SpawnTemplateLeavesItsCopyOnTheTriggerList)
{
    fixtures::MapBuilder b = hall();
    fixtures::MapSprite &s = b.addsprite(0, 2048, 2048, 0, 1400);
    s.lotag = 203;
    s.cstat = 0x101;
    ASSERT_TRUE(gamesim::loadlevel(b));
    EXPECT_FALSE(live(0));
    ASSERT_EQ(count(STAT_SPAWN_TRIGGER), 1);
    const spriterec &t = sprite[headspritestat[STAT_SPAWN_TRIGGER]];
    EXPECT_EQ(t.picnum, 1400);
    EXPECT_EQ(t.x, 2048);
    EXPECT_EQ(t.cstat & 0x101, 0);
}

// ---- Floor combining ---------------------------------------------------------------------------------------------

TEST(PreMapCombineFloors, MovesTheMarkedRoomsOntoTheBase)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -16384);       // 0: the base room
    // Room 1 holds the marker and room 2 is connected to it only through their shared wall. Room 2
    // has to move along with room 1, which is what the check on its first wall and on the loose
    // sprite proves.
    b.addrect(20000, 0, 24096, 4096, 0, -16384);  // 1 and 2: two joined rooms far away
    b.addrect(24096, 0, 28192, 4096, 0, -16384);
    b.addrect(40000, 0, 44096, 4096, 0, -16384);  // 3: not joined, stays
    b.joinportals();
    b.setstart(1024, 1024, -8192, 0, 0);
    // All markers share y 2048, so the shift between two of them is along x alone: from 22048 to
    // 2048 is -20000.
    auto marker = [&](int sect, int32_t x, int16_t hitag, int16_t lotag) {
        fixtures::MapSprite &m = b.addsprite(sect, x, 2048, 0, MARKER);
        m.hitag = hitag;
        m.lotag = lotag;
    };
    marker(0, 2048, 202, 0);
    marker(1, 22048, 203, 1);
    marker(3, 42048, 203, 40);  // a match outside 0..31: skipped
    b.addsprite(2, 26000, 1000, 0, 700);
    ASSERT_TRUE(gamesim::loadlevel(b));
    // The three markers were added first and took the numbers 0 to 2, so the loose sprite in room
    // 2 is number 3.
    const int16_t loose = 3;
    ASSERT_TRUE(live(loose));
    // The base is known by hitag 202. Its lotag is 0 and the room's marker has 1, so the move does
    // not need the two lotags to be equal.
    PreMapCombineFloors();
    EXPECT_EQ(sprite[loose].x, 26000 - 20000);
    EXPECT_EQ(wall[sector[1].wallptr].x, 0);
    EXPECT_EQ(wall[sector[2].wallptr].x, 4096);
    // Room 3 has a marker with an unusable match number and no portal to the moved rooms, so
    // neither way of being moved applies. Its marker is still used up.
    EXPECT_EQ(wall[sector[3].wallptr].x, 40000);
    for (int16_t s = 0; s < 3; s++) EXPECT_FALSE(live(s)) << s;  // every combining marker is gone
}

// With no usable base there is no distance to move by, so room 1 must keep its walls at 20000.
// Both markers are removed all the same and do not remain in the level as ordinary sprites.
TEST(PreMapCombineFloors, MarkerWithoutABaseIsSkipped)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096, 0, -16384);
    b.addrect(20000, 0, 24096, 4096, 0, -16384);
    b.setstart(1024, 1024, -8192, 0, 0);
    fixtures::MapSprite &m = b.addsprite(1, 22048, 2048, 0, MARKER);
    m.hitag = 203;
    m.lotag = 0;
    fixtures::MapSprite &late = b.addsprite(0, 2048, 2048, 0, MARKER);  // the base comes after the marker
    late.hitag = 202;
    late.lotag = 5;
    ASSERT_TRUE(gamesim::loadlevel(b));
    PreMapCombineFloors();
    EXPECT_EQ(wall[sector[1].wallptr].x, 20000);
    EXPECT_FALSE(live(0));
    EXPECT_FALSE(live(1));
}

// ---- Pick-ups ----------------------------------------------------------------------------------------------------

struct Players {
    // The order matters. The level is loaded under default rules, and only then are the game type
    // and the player count set. The players are linked through connectpoint2, for two players 0 to
    // 1 to -1, because loops over players follow that chain from connecthead. Bodies come last,
    // since they are made at the positions in the player records.
    explicit Players(int n, int16_t gametype = MULTI_GAME_NONE, bool norespawn = false)
    {
        fixtures::MapBuilder b = hall();
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        gNet.GameType = gametype;
        gNet.NoRespawn = norespawn;
        numplayers = n;
        connecthead = 0;
        for (int p = 0; p < n; p++) {
            connectpoint2[p] = p + 1 < n ? p + 1 : -1;
            Player[p].PosX = 2048;
            Player[p].PosY = 2048;
            // 58 x 256 = 14848 above the floor at 0, which still lies under the ceiling at -16384.
            Player[p].PosZ = -(58 << 8);
            Player[p].Sector = 0;
        }
        InitAllPlayers();
        for (int p = 0; p < n; p++) {
            // Written a second time, so the bodies made by InitAllPlayerSprites stand where the
            // items are put, whatever InitAllPlayers leaves in these fields.
            Player[p].PosX = 2048;
            Player[p].PosY = 2048;
            Player[p].PosZ = -(58 << 8);
            Player[p].Sector = 0;
        }
        InitAllPlayerSprites();
        // Gives the body's picture a known size, so that contact with an item does not depend on
        // real art.
        gamesim::settile(4096, 48, 64);
        // The bodies stand on the hall's floor, at the same height as the items made by item().
        for (int p = 0; p < n; p++) sprite[Player[p].PlayerSprite].z = 0;
        // The pick-up rules are told with empty hands: the sword drawn at the level's start is put away.
        for (int p = 0; p < n; p++) {
            pClearSpriteList(&Player[p]);
            // The current weapon and the table of weapons point at panel sprites. They are cleared
            // together with the list, so none of them is left pointing at an entry that was just
            // removed.
            Player[p].CurWpn = nullptr;
            for (auto &w : Player[p].Wpn) w = nullptr;
        }
    }
    // Puts the shared globals back to one player and default rules. As a destructor it also runs
    // when an ASSERT leaves a test early, so the next test does not inherit two players or a
    // deathmatch.
    ~Players()
    {
        numplayers = 1;
        connectpoint2[0] = -1;
        gNet = NetRulesRec{};
    }
    // An item at the players' feet, as a map item is set up.
    int16_t item(int16_t id, bool frommatch = false, uint8_t pal = 0)
    {
        const StateRec *st = ItemState(id);
        const int16_t k = KeyEntryOfPic(id);
        // Keys have no entry of their own in ItemState, so their state comes from the key table.
        // An id found in neither place is spawned with a null state, which the row for an item
        // with no rule can make use of.
        if (!st && k >= 0) st = s_Key[k];
        const int16_t s = SpawnSprite(STAT_ITEM, id, st, 0, 2048, 2048, 0, 0, 0);
        EXPECT_GE(s, 0);
        gamesim::settile(sprite[s].picnum, 16, 16);
        // The colour has to be there before IconDefault runs, as it is part of what the item is:
        // picture 3030 is light or heavy armour depending on the palette.
        sprite[s].pal = pal;
        IconDefault(s);
        // Added after IconDefault, so that the flag is on the finished record. It marks the item
        // as coming from a spawn spot, which changes how cooperative games and deathmatch treat
        // it.
        if (frommatch) User[s]->Flags2 |= U2_FROM_MATCH;
        return s;
    }
    UserRec *body(int p = 0) { return User[Player[p].PlayerSprite]; }
};

// Three outcomes of a touch: the sprite was freed, it is invisible but still in the world, or it
// lies there as before. STAYS does not mean refused, since a key in cooperative is given out and
// still remains.
enum Removal { GONE, HIDDEN, STAYS };
Removal removal(int16_t s)
{
    // Asked first, because the flags of a freed sprite are left over from its former use and say
    // nothing about hiding.
    if (!live(s)) return GONE;
    return (sprite[s].cstat & 0x8000) ? HIDDEN : STAYS;
}

TEST(DoGet, PickupsByKindPlayerAndGameType)
{
    struct Case {
        // The hook before prepares the player after the fixture has emptied his hands. The flag
        // taken is separate from after, because a pick-up can succeed while the item stays. When
        // taken is false, health, armour and weapon flags must not change; anything finer is left
        // to check.
        const char *what;
        int16_t id, gametype;
        bool norespawn, frommatch;
        std::function<void(PlayerRec *, UserRec *)> before;
        bool taken;
        Removal after;
        std::function<void(PlayerRec *, UserRec *)> check;
    };
    // The rows come mostly in pairs around a limit. Light armour sets the value to 50 and does not
    // add: 40 becomes 50, not 90, and at 60 it is refused. The game type rows show the same item
    // ending differently: gone alone, hidden in deathmatch, and lying still in cooperative or, for
    // weapons, without respawning.
    const Case cases[] = {
        {"small medkit heals 20", 1802, MULTI_GAME_NONE, false, false, [](PlayerRec *, UserRec *u) { u->Health = 50; },
         true, GONE, [](PlayerRec *, UserRec *u) { EXPECT_EQ(u->Health, 70); }},
        {"small medkit at full health stays", 1802, MULTI_GAME_NONE, false, false, nullptr, false, STAYS, nullptr},
        {"small medkit stops at 100 under a boosted limit", 1802, MULTI_GAME_NONE, false, false,
         [](PlayerRec *pp, UserRec *u) { u->Health = 95, pp->MaxHealth = 200; }, true, GONE,
         [](PlayerRec *pp, UserRec *u) {
             // 95 + 20 would be 115, and the raised limit of 200 would allow it. The small medkit
             // nevertheless has its own ceiling of 100 and must not lower the limit either.
             EXPECT_EQ(u->Health, 100);
             EXPECT_EQ(pp->MaxHealth, 200);
         }},
        {"fortune cookie raises the limit although it stays", 1810, MULTI_GAME_NONE, false, false,
         [](PlayerRec *pp, UserRec *u) { u->Health = 200, pp->MaxHealth = 100; }, false, STAYS,
         [](PlayerRec *pp, UserRec *) { EXPECT_EQ(pp->MaxHealth, 200); }},
        {"fortune cookie heals 50", 1810, MULTI_GAME_NONE, false, false,
         [](PlayerRec *, UserRec *u) { u->Health = 120; }, true, GONE,
         [](PlayerRec *, UserRec *u) { EXPECT_EQ(u->Health, 170); }},
        {"caltrops with one carried give three", 1829, MULTI_GAME_NONE, false, false,
         [](PlayerRec *pp, UserRec *) { pp->InventoryAmount[6] = 1; }, true, GONE,
         [](PlayerRec *pp, UserRec *) {
             // The pick-up fills the stock to 3 and does not add 3 to the one carried. The item
             // also becomes the selected one in the inventory.
             EXPECT_EQ(pp->InventoryAmount[6], 3);
             EXPECT_EQ(pp->InventoryNum, 6);
         }},
        {"caltrops full stay", 1829, MULTI_GAME_NONE, false, false,
         [](PlayerRec *pp, UserRec *) { pp->InventoryAmount[6] = 3; }, false, STAYS, nullptr},
        {"portable medkit charged", 1803, MULTI_GAME_NONE, false, false, nullptr, true, GONE,
         [](PlayerRec *pp, UserRec *) {
             EXPECT_EQ(pp->InventoryAmount[0], 1);
             EXPECT_EQ(pp->InventoryPercent[0], 100);
         }},
        {"gas bomb only one", 1808, MULTI_GAME_NONE, false, false,
         [](PlayerRec *pp, UserRec *) { pp->InventoryAmount[4] = 1; }, false, STAYS, nullptr},
        {"repair kit stays in cooperative", 1813, MULTI_GAME_COOPERATIVE, false, false, nullptr, true, STAYS,
         [](PlayerRec *pp, UserRec *) { EXPECT_EQ(pp->InventoryAmount[1], 1); }},
        {"light armour at 40 gives 50", 3030, MULTI_GAME_NONE, false, false,
         [](PlayerRec *pp, UserRec *) { pp->Armor = 40; }, true, GONE,
         [](PlayerRec *pp, UserRec *) { EXPECT_EQ(pp->Armor, 50); }},
        {"light armour at 60 is refused", 3030, MULTI_GAME_NONE, false, false,
         [](PlayerRec *pp, UserRec *) { pp->Armor = 60; }, false, STAYS, nullptr},
        {"key taken", 1774, MULTI_GAME_NONE, false, false, nullptr, true, GONE,
         [](PlayerRec *pp, UserRec *) { EXPECT_EQ(pp->HasKey[2], 1); }},
        {"master key taken", 1777, MULTI_GAME_NONE, false, false, nullptr, true, GONE,
         [](PlayerRec *pp, UserRec *) { EXPECT_EQ(pp->HasKey[7], 1); }},
        {"key stays for the others in cooperative", 1770, MULTI_GAME_COOPERATIVE, false, false, nullptr, true, STAYS,
         [](PlayerRec *pp, UserRec *) { EXPECT_EQ(pp->HasKey[0], 1); }},
        {"key already held", 1770, MULTI_GAME_NONE, false, false, [](PlayerRec *pp, UserRec *) { pp->HasKey[0] = 1; },
         false, STAYS, nullptr},
        {"shotgun owned at full ammunition stays", 1794, MULTI_GAME_NONE, false, false,
         [](PlayerRec *pp, UserRec *) {
             pp->WpnFlags |= 1u << WPN_SHOTGUN;
             // Owning the weapon is not by itself a reason for refusal; the ammunition is put at
             // its maximum so that the item has nothing left to give.
             pp->WpnAmmo[WPN_SHOTGUN] = DamageData[WPN_SHOTGUN].max_ammo;
         },
         false, STAYS, nullptr},
        {"shotgun new", 1794, MULTI_GAME_NONE, false, false, nullptr, true, GONE,
         [](PlayerRec *pp, UserRec *) {
             EXPECT_TRUE(pp->WpnFlags & (1u << WPN_SHOTGUN));
             EXPECT_EQ(pp->WpnAmmo[WPN_SHOTGUN], DamageData[WPN_SHOTGUN].weapon_pickup);
         }},
        {"second uzi in cooperative refused by the pick-up rule", 1797, MULTI_GAME_COOPERATIVE, false, false,
         [](PlayerRec *pp, UserRec *) { pp->WpnFlags |= 1u << WPN_UZI, pp->WpnGotOnce |= 1u << WPN_UZI; }, false, STAYS,
         [](PlayerRec *pp, UserRec *) { EXPECT_FALSE(pp->Flags & P_TWO_UZI); }},
        {"second uzi from a match in cooperative", 1797, MULTI_GAME_COOPERATIVE, false, true,
         [](PlayerRec *pp, UserRec *) { pp->WpnFlags |= 1u << WPN_UZI, pp->WpnGotOnce |= 1u << WPN_UZI; }, true, GONE,
         [](PlayerRec *pp, UserRec *) {
             // The same preparation was refused in the row before. The only difference is the flag
             // for an item from a match, which lifts the once-only rule of cooperative games.
             EXPECT_TRUE(pp->Flags & P_TWO_UZI);
             EXPECT_EQ(pp->WpnUziType, 0);
         }},
        {"weapon stays in deathmatch without respawning", 1811, MULTI_GAME_COMMBAT, true, false, nullptr, true, STAYS,
         [](PlayerRec *pp, UserRec *) { EXPECT_TRUE(pp->WpnGotOnce & (1u << WPN_RAIL)); }},
        {"weapon hides in deathmatch", 1811, MULTI_GAME_COMMBAT, false, false, nullptr, true, HIDDEN, nullptr},
        {"weapon from a match goes in deathmatch", 1811, MULTI_GAME_COMMBAT, false, true, nullptr, true, GONE, nullptr},
        {"ammunition hides in deathmatch", 1799, MULTI_GAME_COMMBAT, false, false, nullptr, true, HIDDEN, nullptr},
        {"ammunition goes in deathmatch without respawning", 1799, MULTI_GAME_COMMBAT, true, false, nullptr, true, GONE,
         nullptr},
        {"medkit goes in deathmatch without respawning", 1802, MULTI_GAME_COMMBAT, true, false,
         [](PlayerRec *, UserRec *u) { u->Health = 50; }, true, GONE, nullptr},
        {"medkit hides in a bot game", 1802, MULTI_GAME_AI_BOTS, true, false,
         [](PlayerRec *, UserRec *u) { u->Health = 50; }, true, HIDDEN, nullptr},
        {"guardian head brings its fire modes", 1814, MULTI_GAME_NONE, false, false, nullptr, true, GONE,
         [](PlayerRec *pp, UserRec *) { EXPECT_EQ(pp->WpnFlags & 0xD00u, 0xD00u); }},
        {"nuclear warhead", 1809, MULTI_GAME_NONE, false, false, nullptr, true, GONE,
         [](PlayerRec *pp, UserRec *) { EXPECT_EQ(pp->WpnRocketNuke, 1); }},
        {"an item with no rule goes on contact", 1843, MULTI_GAME_NONE, false, false, nullptr, true, GONE, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new level and player for each row, so flags, keys and inventory from one row cannot
        // reach the next. The destructor restores the globals at the end of each pass.
        Players fx(1, c.gametype, c.norespawn);
        PlayerRec *pp = &Player[0];
        UserRec *u = fx.body();
        const int16_t s = fx.item(c.id, c.frommatch);
        if (c.before) c.before(pp, u);
        // Taken after the hook has run, so a refusal is measured against the prepared player and
        // not against a new one.
        const int32_t health = u->Health, armor = pp->Armor;
        const uint32_t flags = pp->WpnFlags;
        // A single call covers the whole path: finding the player in reach, applying the rule for
        // the item and deciding what becomes of the sprite.
        DoGet(s);
        EXPECT_EQ(removal(s), c.after);
        if (!c.taken) {
            EXPECT_EQ(u->Health, health);
            EXPECT_EQ(pp->Armor, armor);
            EXPECT_EQ(pp->WpnFlags, flags);
        }
        if (c.check) c.check(pp, u);
    }
}

// The same picture and the same 60 points of armour as the refused light armour above. Only
// palette 19 differs, and it raises the value to 100.
TEST(DoGet, HeavyArmourGivesAHundred)
{
    Players fx(1);
    Player[0].Armor = 60;
    const int16_t s = fx.item(3030, false, 19);
    DoGet(s);
    EXPECT_FALSE(live(s));
    EXPECT_EQ(Player[0].Armor, 100);
}

// Both players stand on the same spot and both could use the medkit. Once the first has taken it
// the sprite is freed, so the search must stop there and not give the second player the effect of
// an item that no longer exists.
TEST(DoGet, TwoPlayersOnOneItemTheFirstInConnectionOrderTakesIt)
{
    Players fx(2);
    fx.body(0)->Health = 50;
    fx.body(1)->Health = 50;
    const int16_t s = fx.item(1802);
    DoGet(s);
    EXPECT_FALSE(live(s));
    EXPECT_EQ(fx.body(0)->Health, 70);
    EXPECT_EQ(fx.body(1)->Health, 50);
}

// In deathmatch the sprite is hidden and not freed, so it still exists while the remaining players
// are considered. Being hidden must end the pick-up in the same call, or one medkit would heal
// both players.
TEST(DoGet, HiddenItemIsNotTakenAgainByTheNextPlayer)
{
    Players fx(2, MULTI_GAME_COMMBAT);
    fx.body(0)->Health = 50;
    fx.body(1)->Health = 50;
    const int16_t s = fx.item(1802);
    DoGet(s);
    EXPECT_EQ(removal(s), HIDDEN);
    EXPECT_EQ(fx.body(1)->Health, 50);
}

TEST(DoGet, DeadPlayerAndBodilessPlayerTakeNothing)
{
    Players fx(2);
    // Player 0 stands on the key and does not hold it, so being dead is the only thing that keeps
    // him from taking it.
    Player[0].Flags |= P_DEAD;
    fx.body(0)->Health = 50;
    const int16_t keep = Player[1].PlayerSprite;
    // The player is still in the connection chain but has no body. The search must skip him before
    // it uses -1 as an index into the sprites or records.
    Player[1].PlayerSprite = -1;
    const int16_t s = fx.item(1770);
    DoGet(s);
    EXPECT_TRUE(live(s));
    EXPECT_EQ(Player[0].HasKey[0], 0);
    // The players are globals and the fixture's destructor does not touch these fields, so the
    // test puts them back itself.
    Player[1].PlayerSprite = keep;
    Player[0].Flags &= ~P_DEAD;
}

TEST(DoGet, HiddenItemAndItsCoinThrough3600Counts)
{
    Players fx(2, MULTI_GAME_COMMBAT);
    // Asks for a coin that marks the place of a hidden item. The coin's colour tells the players
    // how much of the wait is left.
    gNet.SpawnMarkers = 1;
    fx.body(0)->Health = 50;
    const int16_t s = fx.item(1802);
    DoGet(s);
    ASSERT_EQ(removal(s), HIDDEN);
    EXPECT_EQ(User[s]->WaitTics, 3600);
    int16_t coin = -1;
    for (int16_t i = headspritestat[STAT_ITEM]; i >= 0; i = nextspritestat[i])
        if (User[i] && User[i]->ID == 2440) coin = i;
    ASSERT_GE(coin, 0);
    // One step of 12 less than the item's 3600, so the coin is gone one pass before the item shows
    // again and the two are not seen together.
    EXPECT_EQ(User[coin]->WaitTics, 3588);
    EXPECT_EQ(User[coin]->StateStart, s_RedCoin);
    EXPECT_EQ(sprite[coin].shade, -20);
    // Move the players away so that nobody takes the item when it shows again.
    for (int p = 0; p < 2; p++) Player[p].PosX = 7000;
    // Counted before the wait, so that the flash at the end can be measured as one more, whatever
    // is already on this list.
    const int16_t effects = (int16_t)count(STAT_MISSILE);
    int yellowat = -1, greenat = -1, coingone = -1, back = -1;
    // Each pass takes 12 counts from both timers, and 3600 / 12 = 300 passes are just enough to
    // bring the item back.
    for (int pass = 1; pass <= 300; pass++) {
        DoGet(s);
        if (coingone < 0) {
            User[coin]->State = User[coin]->StateStart + 3;  // a frame in the middle of the spin is kept
            DoCoin(coin);
            // Once the coin has been freed its number must not be used again. Setting coingone
            // keeps the following passes out of this whole block.
            if (!live(coin)) coingone = pass;
            else {
                if (yellowat < 0 && User[coin]->StateStart == s_YellowCoin) {
                    yellowat = pass;
                    EXPECT_EQ(User[coin]->State, s_YellowCoin + 3);
                }
                if (greenat < 0 && User[coin]->StateStart == s_GreenCoin) greenat = pass;
            }
        }
        if (back < 0 && !(sprite[s].cstat & 0x8000)) back = pass;
    }
    EXPECT_EQ(yellowat, 100);  // 3588 - 12 x 100 = 2388
    // 3588 - 12 x 200. One pass earlier the count is exactly 1200 and the coin is still yellow, so
    // the change comes when the count falls below the limit, not when it reaches it.
    EXPECT_EQ(greenat, 200);   // 1188
    // 3588 / 12 = 299, the pass on which the coin's count reaches 0.
    EXPECT_EQ(coingone, 299);
    EXPECT_EQ(back, 300);                         // 30 seconds after the pick-up
    EXPECT_EQ(count(STAT_MISSILE), effects + 1);  // the teleport flash
}

// ---- Spawn spots -------------------------------------------------------------------------------------------------

struct Spots {
    // The level is loaded under default rules and the game type is set afterwards, so only the
    // spawning under test sees it.
    Spots(int16_t gametype = MULTI_GAME_NONE)
    {
        fixtures::MapBuilder b = hall();
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        gNet.GameType = gametype;
    }
    ~Spots() { gNet = NetRulesRec{}; }
    int16_t spot(int16_t match, uint8_t code, int16_t zvel = 0, int16_t extra = 0, int16_t ang = 0)
    {
        // The spot is put straight on its status list, as if the level set-up had already sorted
        // it. This lets a test add spots to a running level at any moment.
        const int16_t s = COVERinsertsprite(0, STAT_SPAWN_ITEMS);
        spriterec *sp = &sprite[s];
        sp->x = 3000, sp->y = 3000, sp->z = -2048;
        sp->lotag = match;
        sp->clipdist = code;
        // Two speeds are packed into one value. In the tests below (3 << 8) | 8 leads to a speed
        // of 12 along the angle and -256 in height, which is upward. With 0 the item is simply
        // laid down.
        sp->zvel = zvel;
        sp->extra = extra;
        sp->ang = ang;
        return s;
    }
    // The items made: sprites on status 10 or 6 with a record.
    std::vector<int16_t> made()
    {
        std::vector<int16_t> v;
        // An item that was laid down is on the first list and one still in flight is on the
        // second, so both are collected.
        for (int16_t stat : {STAT_ITEM, STAT_SHRAP})
            for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
                if (User[i]) v.push_back(i);
        return v;
    }
};

TEST(SpawnItemsMatch, CodesMakeTheirItems)
{
    struct Case {
        uint8_t code;
        int16_t id;  // 0: nothing
        int16_t gametype;
    };
    const Case cases[] = {{0, 1797, 0},
                          {32, 1797, 0},
                          {20, 1807, 0},
                          {1, 1770, 0},
                          {9, 1765, 0},
                          {12, 1777, 0},
                          {40, 1813, 0},
                          {54, 3035, 0},
                          {57, 3030, 0},
                          {58, 1803, 0},
                          {68, 1799, 0},
                          {69, 1814, 0},
                          {70, 1824, 0},
                          {50, 0, 0},
                          {99, 0, 0},
                          {1, 0, MULTI_GAME_COMMBAT},
                          {5, 0, MULTI_GAME_AI_BOTS}};
    for (const Case &c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " game " + std::to_string(c.gametype));
        // Each row has a level of its own, so exactly one item can be expected and nothing from
        // the row before is counted.
        Spots fx(c.gametype);
        const int16_t spot = fx.spot(7, c.code, 0, 0, 512);
        SpawnItemsMatch(7);
        EXPECT_FALSE(live(spot));  // used up, also when nothing was made
        const std::vector<int16_t> made = fx.made();
        if (!c.id) {
            EXPECT_TRUE(made.empty());
            // Leaves before the checks below, which read the first element of a list that is empty
            // here.
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        const int16_t s = made[0];
        EXPECT_EQ(User[s]->ID, c.id);
        EXPECT_EQ(sprite[s].ang, 512);
        EXPECT_EQ(sprite[s].statnum, STAT_ITEM);
        // Codes 1 to 12 make keys. They differ from the other items in two ways: they do not carry
        // the flag for coming from a match, and their radius is 220 instead of 650.
        const bool key = c.code >= 1 && c.code <= 12;
        EXPECT_EQ((User[s]->Flags2 & U2_FROM_MATCH) != 0, !key);
        EXPECT_EQ(User[s]->Radius, key ? 220 : 650);
        if (c.code == 57) { EXPECT_EQ(sprite[s].pal, 17); }
        if (c.code == 1) { EXPECT_EQ(sprite[s].pal, 25); }
        if (c.code == 9) { EXPECT_EQ(sprite[s].pal, 20); }
    }
}

TEST(SpawnItemsMatch, ThrowsKeepsAndRefuses)
{
    {
        Spots fx;
        // Angle 512 points along +y, so the whole speed of 12 must appear in ychange and none of
        // it in xchange.
        const int16_t spot = fx.spot(3, 58, (3 << 8) | 8, 0x40, 512);
        fx.spot(4, 58);  // another match: untouched
        SpawnItemsMatch(3);
        EXPECT_TRUE(live(spot));  // 0x40: the spot stays
        ASSERT_EQ(fx.made().size(), 1u);
        const int16_t s = fx.made()[0];
        EXPECT_EQ(sprite[s].statnum, STAT_SHRAP);
        EXPECT_EQ(sprite[s].xvel, 12);
        EXPECT_EQ(sprite[s].zvel, -256);
        EXPECT_EQ(User[s]->xchange, 0);
        EXPECT_EQ(User[s]->ychange, 12);
        EXPECT_EQ(User[s]->zchange, -256);
        EXPECT_EQ(User[s]->CeilingDist, 1536);
        // Both spots are left: the one kept by 0x40, and the one with match 4, which the call for
        // match 3 must not use.
        EXPECT_EQ(count(STAT_SPAWN_ITEMS), 2);
    }
    {
        // 0x80: not a second medkit where one lies already.
        Spots fx;
        fx.spot(3, 58);
        SpawnItemsMatch(3);
        ASSERT_EQ(fx.made().size(), 1u);
        const int16_t spot = fx.spot(3, 58, 0, 0x80);
        SpawnItemsMatch(3);
        // A refusal still uses up the spot. Only 0x40 would keep it, and this one carries 0x80
        // alone.
        EXPECT_FALSE(live(spot));
        EXPECT_EQ(fx.made().size(), 1u);
    }
}

TEST(SpawnItemsMatch, ThrownItemLandsAndBecomesAnItem)
{
    Spots fx;
    fx.spot(3, 59, (2 << 8) | 4, 0, 0);
    SpawnItemsMatch(3);
    ASSERT_EQ(fx.made().size(), 1u);
    const int16_t s = fx.made()[0];
    // DoGet also moves an item that is still in flight. The limit of 200 passes ends the loop if
    // the item should not land, and the next line then reports it.
    for (int i = 0; i < 200 && sprite[s].statnum == STAT_SHRAP; i++) DoGet(s);
    EXPECT_EQ(sprite[s].statnum, STAT_ITEM);
    EXPECT_EQ(sprite[s].xvel, 0);
    // Thrown at angle 0 from x 3000, so any movement has to increase x.
    EXPECT_GT(sprite[s].x, 3000);
    EXPECT_EQ(sprite[s].z, sector[0].floorz);
}

// ---- Dropped items -----------------------------------------------------------------------------------------------

// The game generator's next draw (AND 1023) from the given seed, without using it up.
int32_t peek(int32_t seed, int n = 1)
{
    randomseed = seed;
    int32_t r = 0;
    // Only the last draw is kept, so n = 2 gives the second number from the seed, which is the one
    // that chooses between two possible drops.
    for (int i = 0; i < n; i++) r = krand1() & 1023;
    // The generator is left at the given seed, not at the value it had before the call. Callers
    // that need another state have to set it themselves.
    randomseed = seed;
    return r;
}

TEST(ActorCoughItem, DropsByDyingKind)
{
    // The drop tables, by the draws the generator gives.
    auto ninja = [](int32_t r, int32_t r2, uint8_t spal) -> int16_t {
        // The first draw decides whether anything falls, in about half the cases. The second
        // matters only for palettes 19 and 21 and the default; 17 and 24 have a single fixed drop.
        if (r <= 511) return 0;
        switch (spal) {
        case 24: return 1800;
        case 17: return 1831;
        case 21: return r2 <= 699 ? 1805 : 1808;
        case 19: return r2 > 799 ? 1800 : 1799;
        default: return r2 > 511 ? 1799 : 1793;
        }
    };
    auto sailor = [](int32_t r) -> int16_t {
        // One draw decides everything here, in bands read from the top. A draw of 600 is not above
        // 854 and not 685 or more, but is at least 515, so the result is 1803. Draws from 0 to 174
        // fall through to 1799.
        return r > 854 ? 0 : r >= 685 ? 1812 : r >= 515 ? 1803 : r >= 345 ? 1808 : r >= 175 ? 1809 : 1799;
    };
    // Counts the empty drops, the ninja drops and the sailor drops. The checks after the loop use
    // them to prove that the chosen seeds reached all three, as the test could otherwise pass
    // without having compared anything.
    int seen[3] = {0, 0, 0};
    for (int32_t seed = 1; seed < 4000; seed += 37) {
        for (const uint8_t spal : {0, 17, 19, 21, 24}) {
            Spots fx;
            const int16_t a = SpawnSprite(STAT_ENEMY, 4096, nullptr, 0, 4000, 4000, 0, 1024, 0);
            gamesim::settile(sprite[a].picnum, 32, 64);
            User[a]->spal = spal;
            const int32_t r = peek(seed), r2 = peek(seed, 2);
            // Set directly before the call, so draws used while making the level or the sprite
            // cannot move the sequence away from what peek foretold.
            randomseed = seed;
            ActorCoughItem(a);
            const int16_t want = ninja(r, r2, spal);
            const std::vector<int16_t> made = fx.made();
            // Whether or not something fell, no spawn spot may be left over, since it could make
            // another item later.
            EXPECT_EQ(count(STAT_SPAWN_ITEMS), 0);
            if (!want) {
                EXPECT_TRUE(made.empty()) << seed;
                seen[0]++;
                continue;
            }
            ASSERT_EQ(made.size(), 1u) << seed;
            EXPECT_EQ(User[made[0]]->ID, want) << "seed " << seed << " spal " << (int)spal;
            // Thrown toward angle 0, whatever the actor faced.
            EXPECT_EQ(sprite[made[0]].ang, 0);
            EXPECT_EQ(sprite[made[0]].xvel, 4);
            EXPECT_EQ(sprite[made[0]].zvel, -1280);
            seen[1]++;
        }
        {
            Spots fx;
            const int16_t a = SpawnSprite(STAT_ENEMY, 4600, nullptr, 0, 4000, 4000, 0, 0, 0);
            const int32_t r = peek(seed);
            randomseed = seed;
            ActorCoughItem(a);
            const int16_t want = sailor(r);
            const std::vector<int16_t> made = fx.made();
            if (want) {  // (above 854 a bunny hatches instead)
                ASSERT_EQ(made.size(), 1u);
                EXPECT_EQ(User[made[0]]->ID, want) << r;
                seen[2]++;
            }
        }
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST(ActorCoughItem, DeadPlayerDropsByWeaponInHand)
{
    // Stars are a separate column because the star weapon has two outcomes: with 9 the stars
    // themselves are dropped, with 8 the drop is the same as for the sword and the fist.
    struct Case {
        int8_t weapon;
        int16_t stars;
        int16_t id;
    };
    const Case cases[] = {{WPN_STAR, 9, 1793},    {WPN_STAR, 8, 1797},   {WPN_SWORD, 0, 1797}, {WPN_FIST, 0, 1797},
                          {WPN_SHOTGUN, 0, 1794}, {WPN_ROCKET, 0, 1818}, {WPN_HEART, 0, 1824}};
    // Looks for one seed on each side of the limit. A first draw of 200 or less makes the player
    // drop something, a higher one does not. Searching avoids fixed seeds that would depend on the
    // generator.
    int32_t low = -1, high = -1;
    for (int32_t seed = 1; seed < 65536 && (low < 0 || high < 0); seed++) {
        const int32_t r = peek(seed);
        if (r <= 200 && low < 0) low = seed;
        if (r > 200 && high < 0) high = seed;
    }
    for (const Case &c : cases) {
        Players fx(1);
        UserRec *u = fx.body();
        u->WeaponNum = c.weapon;
        Player[0].WpnAmmo[WPN_STAR] = c.stars;
        const int16_t body = Player[0].PlayerSprite;
        // The unlucky draw comes first, so the list must still be empty after it. The second call
        // on the same body then shows that only the draw made the difference.
        randomseed = high;
        ActorCoughItem(body);
        EXPECT_EQ(count(STAT_SHRAP), 0);
        randomseed = low;
        ActorCoughItem(body);
        int16_t got = -1;
        for (int16_t i = headspritestat[STAT_SHRAP]; i >= 0; i = nextspritestat[i]) got = User[i]->ID;
        EXPECT_EQ(got, c.id) << (int)c.weapon << " stars " << c.stars;
    }
}

TEST(ActorCoughItem, PachinkoPrizeFliesAlongTheMachine)
{
    Spots fx;
    const int16_t a = SpawnSprite(STAT_ENEMY, 4768, nullptr, 0, 4000, 4000, 0, 512, 0);
    // The prize's start height is measured from the top of the machine, which depends on the
    // tile's height, so the picture needs a known size.
    gamesim::settile(sprite[a].picnum, 32, 64);
    randomseed = 5;
    // The second draw picks the prize. The call also leaves the generator at seed 5, which is
    // where the drop has to begin.
    const int32_t r2 = peek(5, 2);
    ActorCoughItem(a);
    ASSERT_EQ(fx.made().size(), 1u);
    const int16_t s = fx.made()[0];
    EXPECT_EQ(User[s]->ID, r2 <= 599 ? 1810 : 1802);
    // Unlike the ninja's drop, which goes toward angle 0, the prize keeps the facing of the
    // machine.
    EXPECT_EQ(sprite[s].ang, 512);
    EXPECT_EQ(sprite[s].xvel, 40);
    EXPECT_EQ(sprite[s].zvel, -320);
    // z grows downward, so the prize starts 2560 below the machine's top.
    EXPECT_EQ(sprite[s].z, SpriteTop(&sprite[a]) + 2560);
    // Any other kind drops nothing and draws nothing.
    const int16_t other = SpawnSprite(STAT_ENEMY, 1400, nullptr, 0, 4000, 4000, 0, 0, 0);
    // An unchanged seed after the call proves that no number was drawn, which keeps the later
    // random events of the game the same.
    const int32_t seed = randomseed;
    ActorCoughItem(other);
    EXPECT_EQ(randomseed, seed);
}

}  // namespace
