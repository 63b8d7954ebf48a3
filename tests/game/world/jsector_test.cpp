// Lockouts, key locks, echo spots, the second marker pass and the view-sprite tweaks, on fixture maps, with the
// sound and reverb entry points wrapped so the tests see their calls.
#include "build.h"
#include "config.h"
#include "engine.h"
#include "gamesim.h"
#include "jsector.h"
#include "mapbuilder.h"
#include "mirrors.h"
#include "player.h"
#include "scrip2.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {
std::vector<std::pair<int32_t, uint32_t>> sounds;  // number, flags
std::vector<int32_t> reverbs;
}  // namespace

extern "C" {
int32_t __real__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags);
// The linker's wrap option sends calls of PlaySound here and gives the game's own function the
// __real_ name. The mangled name carries the parameter types, so a changed signature needs new
// names here. The call is passed on with its result, so the game behaves as it would without the
// wrapper.
int32_t __wrap__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags)
{
    sounds.emplace_back(num, flags);
    return __real__Z9PlaySoundiPiS_S_j(num, x, y, z, flags);
}
void __real__Z15COVER_SetReverbi(int32_t amt);
void __wrap__Z15COVER_SetReverbi(int32_t amt)
{
    reverbs.push_back(amt);
    __real__Z15COVER_SetReverbi(amt);
}
}

namespace {

constexpr int16_t MARKER = 2307;

// The lockout lists, the tile table and the settings in gs are globals that would carry over into
// the next test, so they are reset both before and after each one.
class JSector : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (VoxelArrayRec &r : aVoxelArray) r = {-1, -1};
        sounds.clear();
        reverbs.clear();
        gs.ParentalLock = 0;
        JS_ToggleLockouts();
    }
    void TearDown() override
    {
        JS_UnInitLockouts();
        for (VoxelArrayRec &r : aVoxelArray) r = {-1, -1};
        gs.ParentalLock = 0;
        gs.Voxels = 1;
    }
    // Two rooms joined by a portal; the second has a floor and ceiling of their own pictures.
    static fixtures::MapBuilder tworooms()
    {
        // Walls 0 to 3 belong to the first room and 4 to 7 to the second. Wall 1 starts at x 2048,
        // y 0 and is the first room's side of the portal. Pictures run from 100 on wall 0 to 107
        // on wall 7. Both floors carry 131, so one table entry changes two sectors.
        fixtures::MapBuilder b;
        b.addrect(0, 0, 2048, 2048, 0, -16384);
        b.addrect(2048, 0, 4096, 2048, 0, -16384);
        b.joinportals();
        for (int w = 0; w < 8; w++) b.wall(w).picnum = (int16_t)(100 + w);
        b.wall(1).overpicnum = 120;
        b.sector(0).ceilingpicnum = 130;
        b.sector(0).floorpicnum = 131;
        b.sector(1).ceilingpicnum = 132;
        b.sector(1).floorpicnum = 131;
        return b;
    }
    struct pics {
        std::vector<int16_t> v;
        bool operator==(const pics &o) const { return v == o.v; }
    };
    static pics picture()
    {
        pics p;
        for (int w = 0; w < numwalls; w++) {
            p.v.push_back(wall[w].picnum);
            p.v.push_back(wall[w].overpicnum);
        }
        for (int s = 0; s < numsectors; s++) {
            p.v.push_back(sector[s].ceilingpicnum);
            p.v.push_back(sector[s].floorpicnum);
        }
        return p;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Lockouts

TEST_F(JSector, LockoutRoundTripIsViewOnly)
{
    ASSERT_TRUE(gamesim::loadlevel(tworooms()));
    aVoxelArray[100].Parental = 200;   // a wall
    aVoxelArray[120].Parental = 201;   // an over picture
    aVoxelArray[130].Parental = 202;   // a ceiling
    aVoxelArray[131].Parental = 6144;  // two floors; the highest alternate allowed
    const pics before = picture();
    JS_InitLockouts();
    gs.ParentalLock = 1;
    JS_ToggleLockouts();
    EXPECT_TRUE(picture() == before) << "the game's tick never sees the alternates";
    JS_LockoutsView(1);
    EXPECT_EQ(wall[0].picnum, 200);
    EXPECT_EQ(wall[1].overpicnum, 201);
    EXPECT_EQ(wall[1].picnum, 101);
    EXPECT_EQ(sector[0].ceilingpicnum, 202);
    EXPECT_EQ(sector[1].ceilingpicnum, 132);
    EXPECT_EQ(std::make_tuple(sector[0].floorpicnum, sector[1].floorpicnum), std::make_tuple(6144, 6144));
    // A second call must not save the alternates as if they were the game's pictures, or wall 0
    // would come back as 200 instead of 100.
    JS_LockoutsView(1);  // twice in a row changes nothing more
    JS_LockoutsView(0);
    EXPECT_TRUE(picture() == before);
    // a picture the game changed during play comes back as the game left it
    wall[0].picnum = 131;
    // Wall 0 was listed with picture 100 but now holds 131, so the alternate comes from the
    // picture it has at this moment, 6144, and 131 is what must be put back.
    JS_LockoutsView(1);
    EXPECT_EQ(wall[0].picnum, 6144);
    JS_LockoutsView(0);
    EXPECT_EQ(wall[0].picnum, 131);
    // lock off: nothing is swapped
    gs.ParentalLock = 0;
    JS_ToggleLockouts();
    wall[0].picnum = 100;
    JS_LockoutsView(1);
    EXPECT_TRUE(picture() == before);
    JS_LockoutsView(0);
}

TEST_F(JSector, LockoutListsEmptiedBetweenLevels)
{
    ASSERT_TRUE(gamesim::loadlevel(tworooms()));
    aVoxelArray[100].Parental = 200;
    aVoxelArray[131].Parental = 201;
    // The lists are circular with the list variable itself as head, so the walk ends back at the
    // head and an empty list counts 0.
    auto count = [](ORG_TILE *list) {
        int n = 0;
        for (ORG_TILE *t = list->Next; t != list; t = t->Next) n++;
        return n;
    };
    // No JS_UnInitLockouts call stands between the rounds. JS_InitLockouts has to drop the old
    // entries itself, or the floor count would go 2, 4, 6.
    for (int level = 0; level < 3; level++) {
        JS_InitLockouts();
        EXPECT_EQ(count(&orgwalllist), 1);
        EXPECT_EQ(count(&orgsectorfloorlist), 2);
        EXPECT_EQ(count(&orgwalloverlist), 0);
    }
    // The number looked up is that of the sector, not of the picture: sector 1 has its own entry
    // though both floors share 131.
    ORG_TILE *n = FindOrgTile(1, &orgsectorfloorlist);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->orgpicnum, 131);
    KillOrgTile(n);
    EXPECT_EQ(FindOrgTile(1, &orgsectorfloorlist), nullptr);
    EXPECT_EQ(count(&orgsectorfloorlist), 1);
    JS_UnInitLockouts();
    EXPECT_EQ(count(&orgwalllist) + count(&orgsectorfloorlist), 0);
}

TEST_F(JSector, LockoutAlternateOutOfRangeEndsTheProgram)
{
    const struct {
        int16_t pic, alt;
        const char *said;
    } cases[] = {{100, 6145, "wall 0, x 0, y 0, pic 100\n"},
                 {120, 7000, "wall 1, x 2048, y 0, OVERpic 120\n"},
                 {132, 6145, "sector 1, ceiling 132\n"},
                 {131, 9000, "sector 0, floor 131\n"}};
    // The round trip test accepts 6144 and this one refuses 6145, which pins the limit from both
    // sides. EXPECT_EXIT runs its block in a child process, so the exit does not stop the loop.
    // Picture 131 is on both floors, and the message names sector 0, the first of them.
    for (const auto &c : cases) {
        ASSERT_TRUE(gamesim::loadlevel(tworooms()));
        for (VoxelArrayRec &r : aVoxelArray) r = {-1, -1};
        aVoxelArray[c.pic].Parental = c.alt;
        // the messages go to standard output, which the death test reads through standard error
        EXPECT_EXIT(
            {
                dup2(2, 1);
                JS_InitLockouts();
            },
            testing::ExitedWithCode(1),
            std::string("ERROR: JS_InitLockouts\\(\\), out of range tile number\n") + c.said)
            << c.pic;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Key locks

TEST_F(JSector, KeyLocks)
{
    fixtures::MapBuilder b = tworooms();
    struct lock {
        int16_t pic, pal;
    };
    const lock locks[] = {{1852, 23}, {1852, 23}, {1852, 23}, {1850, 23}, {1846, 23},
                          {1852, 22}, {1852, 20}, {1850, 20}, {1846, 25}};
    // The x positions rise with k, so sorting the sprites by x later gives back this order,
    // whatever sprite numbers the loader hands out.
    for (int k = 0; k < 9; k++) {
        fixtures::MapSprite &s = b.addsprite(0, 256 + 128 * k, 512, 0, locks[k].pic);
        s.pal = (uint8_t)locks[k].pal;
    }
    ASSERT_TRUE(gamesim::loadlevel(b));
    std::vector<int16_t> ids;
    for (int16_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum == 0 && sprite[i].picnum >= 1846) ids.push_back(i);
    ASSERT_EQ(ids.size(), 9u);
    std::sort(ids.begin(), ids.end(), [](int16_t a, int16_t c) { return sprite[a].x < sprite[c].x; });
    // The cases build on each other, as nothing is reloaded between them. Key 2 has palette 23,
    // shared by locks 0 to 4, and lock 1 is the one used: it goes from 1852 to 1853, the other
    // 1852 locks to 1854 and the 1850 lock to 1851. Lock 4 keeps 1846 but still counts for a
    // sound, which makes five. In the last case an 1846 lock is itself the one used and becomes
    // 1847.
    const struct {
        int16_t key;
        int used;                   // the lock used (index)
        std::vector<int16_t> want;  // every lock's picture after
        size_t sounds;
    } cases[] = {
        {2, 1, {1854, 1853, 1854, 1851, 1846, 1852, 1852, 1850, 1846}, 5},
        // key 4 turns the key-5 lock pictures too (they share palette 20)
        {4, 6, {1854, 1853, 1854, 1851, 1846, 1852, 1853, 1851, 1846}, 2},
        {9, 0, {1854, 1853, 1854, 1851, 1846, 1852, 1853, 1851, 1846}, 0},  // no such key: no palette 0 locks
        {8, 8, {1854, 1853, 1854, 1851, 1846, 1852, 1853, 1851, 1847}, 1},  // key 8 uses key 1's palette
    };
    for (const auto &c : cases) {
        sounds.clear();
        UnlockKeyLock(c.key, ids[c.used]);
        for (size_t k = 0; k < ids.size(); k++) EXPECT_EQ(sprite[ids[k]].picnum, c.want[k]) << c.key << " lock " << k;
        EXPECT_EQ(sounds.size(), c.sounds) << c.key;
        for (auto [num, flags] : sounds) EXPECT_EQ(flags, 12u);
    }
    const struct {
        int16_t key, pal;
    } pals[] = {{1, 25}, {2, 23}, {3, 22}, {4, 20}, {5, 20}, {6, 17}, {7, 24}, {8, 25}, {0, 0}, {9, 0}};
    for (const auto &p : pals) EXPECT_EQ(KeyLockPalette(p.key), p.pal) << p.key;
}

TEST_F(JSector, KeyLockSoundsByTile)
{
    fixtures::MapBuilder b = tworooms();
    for (int16_t pic : {1846, 1850, 1852}) b.addsprite(0, 512 + pic - 1846, 512, 0, pic).pal = 17;
    ASSERT_TRUE(gamesim::loadlevel(b));
    // Palette 17 belongs to key 6, and -1 names no lock sprite as the one used; the locks of that
    // palette sound all the same.
    UnlockKeyLock(6, -1);
    std::vector<int32_t> nums;
    for (auto [num, flags] : sounds) nums.push_back(num);
    std::sort(nums.begin(), nums.end());
    EXPECT_EQ(nums, (std::vector<int32_t>{209, 324, 325}));
}

// ---------------------------------------------------------------------------------------------------------------
// Echo spots

TEST_F(JSector, EchoSpots)
{
    // The lotag of a spot in reach is the reverb amount, held between 100 and 200: 50 gives 100,
    // 300 gives 200 and 150 passes unchanged. With no spot in reach the reverb is set to 0, but a
    // diving player, or one whose own Reverb is above 0, causes no call at all. A Reverb of -3
    // counts as none.
    const struct {
        bool spot;
        int16_t lotag;
        bool diving;
        int16_t ownreverb;
        std::vector<int32_t> want;
    } cases[] = {
        {true, 50, false, 0, {100}}, {true, 300, false, 0, {200}}, {true, 150, false, 0, {150}},
        {false, 0, false, 0, {0}},   {false, 0, true, 0, {}},      {false, 0, false, 40, {}},
        {false, 0, false, -3, {0}},
    };
    for (const auto &c : cases) {
        fixtures::MapBuilder b = tworooms();
        b.setstart(1024, 1024, -8192, 0, 0);
        fixtures::MapSprite &m = b.addsprite(0, c.spot ? 1200 : 3000, c.spot ? 900 : 1800, 0, MARKER);
        m.hitag = 1005;
        m.lotag = c.lotag;
        m.ang = 400;  // |dx| + |dy| from the start: 376 in reach, 2776 out of it
        ASSERT_TRUE(gamesim::loadlevel(b));
        screenpeek = 0;
        Player[0].PosX = 1024;
        Player[0].PosY = 1024;
        Player[0].Flags = c.diving ? P_DIVING : 0;
        Player[0].Reverb = c.ownreverb;
        reverbs.clear();
        JS_ProcessEchoSpot();
        EXPECT_EQ(reverbs, c.want) << c.lotag << " " << c.spot << " " << c.diving << " " << c.ownreverb;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The second marker pass

TEST_F(JSector, MarkersFiledAndNoisyTilesSound)
{
    fixtures::MapBuilder b = tworooms();
    b.wall(2).picnum = 300;  // nothing sticks to it
    b.wall(5).picnum = 2616;
    auto mk = [&b](int16_t hitag, int16_t lotag, int32_t x) {
        fixtures::MapSprite &s = b.addsprite(0, x, 256, 0, MARKER);
        s.hitag = hitag;
        s.lotag = lotag;
    };
    mk(1000, 1, 200);
    mk(1001, 2, 300);
    mk(1002, 5, 400);
    mk(1005, 120, 500);
    mk(1006, 3, 600);
    b.addsprite(0, 700, 256, 0, 20).hitag = 1000;  // a camera that is not a marker
    b.addsprite(0, 800, 256, 0, 460);              // the machine hum
    b.addsprite(0, 900, 256, 0, 795);
    ASSERT_TRUE(gamesim::loadlevel(b));
    // Sprite slots not in use have statnum MAXSTATUS and may hold old coordinates, so they are
    // passed over.
    auto at = [](int32_t x) {
        for (int16_t i = 0; i < MAXSPRITES; i++)
            if (sprite[i].statnum < MAXSTATUS && sprite[i].x == x && sprite[i].y == 256) return i;
        return (int16_t)-1;
    };
    // Hitag 1000 on picture 20 lands in STAT_SPAWN_SPOT, while the same hitag on the marker
    // picture goes to STAT_ST1, so picture and hitag decide together. The two sounding tiles stay
    // in list 0.
    const struct {
        int32_t x;
        int16_t stat;
    } filed[] = {{200, STAT_ST1},
                 {300, STAT_ST1},
                 {400, STAT_AMBIENT},
                 {500, STAT_ECHO},
                 {600, STAT_NO_STATE},
                 {700, STAT_SPAWN_SPOT},
                 {800, 0},
                 {900, 0}};
    for (const auto &f : filed) {
        const int16_t i = at(f.x);
        ASSERT_GE(i, 0) << f.x;
        EXPECT_EQ(sprite[i].statnum, f.stat) << f.x;
    }
    const int16_t drip = at(600);
    ASSERT_NE(User[drip], nullptr);
    // The lotag is a wait in seconds of 120 tics: 3 x 120 = 360.
    EXPECT_EQ(User[drip]->WaitTics, 360);
    EXPECT_TRUE(sprite[drip].cstat & 0x8000);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), std::make_pair(79, 85u)), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), std::make_pair(178, 13u)), sounds.end());
    // Bit 0x80 marks a wall that nothing sticks to. Pictures 300 and 2616 bring it, while wall 3
    // with picture 103 stays without.
    EXPECT_TRUE(wall[2].extra & 0x80);
    EXPECT_TRUE(wall[5].extra & 0x80);
    EXPECT_FALSE(wall[3].extra & 0x80);
}

TEST_F(JSector, AmbientLotagRefusedByTheLevelCheck)
{
    // The values stand on both sides of the allowed range 0 to 82. A bad lotag does not stop the
    // loading here; CheckLevelValues finds it afterwards and names it in its message.
    for (int16_t lotag : {0, 82, 83, -1}) {
        fixtures::MapBuilder b = tworooms();
        fixtures::MapSprite &s = b.addsprite(0, 512, 512, 0, MARKER);
        s.hitag = 1002;
        s.lotag = lotag;
        ASSERT_TRUE(gamesim::loadlevel(b));
        char msg[256];
        const bool ok = CheckLevelValues("amb.map", msg, sizeof(msg));
        EXPECT_EQ(ok, lotag >= 0 && lotag <= 82) << lotag;
        if (!ok) {
            EXPECT_NE(std::string(msg).find("AMBIENT lotag " + std::to_string(lotag)), std::string::npos) << msg;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// View sprites

TEST_F(JSector, ViewSpriteVoxelsAndSizes)
{
    aVoxelArray[764].Voxel = 7;
    aVoxelArray[1765].Voxel = 9;
    aVoxelArray[50].Voxel = 11;
    // A sprite turned into a voxel has its picnum replaced by the voxel number and both bits of
    // 0x30 set. Tile 1765 needs gs.Voxels for that, while 764 becomes voxel 7 even with the
    // setting at 0. Sizing is separate: 1765 becomes 39 by 45 with or without its voxel.
    const struct {
        int16_t pic;
        uint8_t voxels;
        int16_t wantpic;
        bool voxel;
        uint8_t xr, yr;
    } cases[] = {
        {1765, 1, 9, true, 39, 45}, {1765, 0, 1765, false, 39, 45}, {764, 0, 7, true, 10, 10},
        {50, 1, 11, true, 10, 10},  {51, 1, 51, false, 10, 10},     {3031, 1, 3031, false, 59, 71},
    };
    for (const auto &c : cases) {
        gs.Voxels = c.voxels;
        spriterec t{};
        t.picnum = c.pic;
        t.xrepeat = t.yrepeat = 10;
        JAnalyzeSprites(&t);
        EXPECT_EQ(t.picnum, c.wantpic) << c.pic << " voxels " << (int)c.voxels;
        EXPECT_EQ((t.cstat & 0x30) == 0x30, c.voxel) << c.pic;
        EXPECT_EQ(std::make_tuple(t.xrepeat, t.yrepeat), std::make_tuple(c.xr, c.yr)) << c.pic;
    }
    // With auto size off, tile 3031 keeps its 10 where the table above gave 59. TearDown does not
    // reset this global, so it goes back to 1 below.
    bAutoSize = 0;
    spriterec t{};
    t.picnum = 3031;
    t.xrepeat = 10;
    DoAutoSize(&t);
    EXPECT_EQ(t.xrepeat, 10);
    bAutoSize = 1;
    const struct {
        int16_t pic, snd;
    } tiles[] = {{300, 176},  {163, 198},  {167, 198},  {175, 216},  {179, 191}, {334, 222},
                 {2672, 226}, {3382, 226}, {2690, 234}, {2782, 225}, {301, -1}};
    for (const auto &c : tiles) EXPECT_EQ(CheckTileSound(c.pic), c.snd) << c.pic;
}
