// Gore and small effects in built rooms: a blood chunk that sticks above an opening and runs down as a drip,
// phosphorus on dry and liquid floors, the gas bomb's clouds and lifetime, the flash bomb's pain threshold,
// caltrops coming to rest, the carried flag's countdown and captures, bubbles, the toughness test and how many
// random numbers each spawner draws.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "break.h"
#include "decals.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "jweapon.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "predict.h"
#include "sprite.h"
#include "damage.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <vector>

// Drives the small-effect spawners and their per-call step functions by hand, against rooms built
// in memory. A test that needs a level describes it with the map builder, hands it to startlevel,
// places a plain actor as the source, calls a spawner and then picks the new sprite out of its
// status list by ID or State. From there it calls the step function in a bounded loop, or runs the
// whole game tick, and checks the sprite between calls. Two shared vectors record sound and match
// numbers through linker wraps, and startlevel empties them, so it has to run before the action
// being measured. Differences in krandcount pin how many random draws a spawner takes.
struct PlayerRec;

namespace {
std::vector<int32_t> sounds;
std::vector<int16_t> matches;
}  // namespace

extern "C" {
int32_t __real__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags);
// The linker's wrap option sends calls of the mangled name here, and the __real_ name reaches the
// game's own function. Both names hold the mangled parameter list, so a change to PlaySound's
// signature must be carried into them, and extern "C" keeps them from being mangled a second time.
// The number is noted and the call passed on unchanged, so the game behaves as it would without
// the recorder.
int32_t __wrap__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags)
{
    sounds.push_back(num);
    return __real__Z9PlaySoundiPiS_S_j(num, x, y, z, flags);
}
void __real__Z17DoMatchEverythingP9PlayerRecss(PlayerRec *pp, int16_t match, int16_t state);
// Only the match number is kept, in call order; the player and the state are passed on but not
// recorded.
void __wrap__Z17DoMatchEverythingP9PlayerRecss(PlayerRec *pp, int16_t match, int16_t state)
{
    matches.push_back(match);
    __real__Z17DoMatchEverythingP9PlayerRecss(pp, match, state);
}
}

namespace {

constexpr int16_t PIC = 4096;

// The range check comes first so that the -1 of a failed spawn or an empty list gives false
// without indexing the array. A deleted sprite has statnum MAXSTATUS in this engine.
bool live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// Scans the whole sprite array rather than one status list, so a sprite is counted whichever list
// it is on. Sprites without a User record are passed over.
int countid(int16_t id)
{
    int n = 0;
    for (int16_t i = 0; i < MAXSPRITES; i++) n += live(i) && User[i] && User[i]->ID == id;
    return n;
}

// A level from the builder with one player on foot and the rings empty.
void startlevel(fixtures::MapBuilder &b)
{
    gNet = NetRulesRec{};
    ASSERT_TRUE(gamesim::loadlevel(b));
    gamesim::settile(PIC, 64, 64);
    numplayers = 1;
    connecthead = 0;
    // The players form a linked list that starts at connecthead; -1 ends it after player 0.
    connectpoint2[0] = -1;
    InitAllPlayers();
    InitAllPlayerSprites();
    QueueReset();
    // Emptied last, so that nothing recorded during the set-up is counted. The flash bomb test
    // reads sounds.front() and depends on this.
    sounds.clear();
    matches.clear();
}

// Needs startlevel first, because that gives PIC its 64 by 64 size and so gives the actor a
// height. No state is passed, and a test that depends on the blocking bit sets cstat itself.
int16_t actor(int16_t sect, int32_t x, int32_t y, int32_t z)
{
    const int16_t s = SpawnSprite(STAT_ENEMY, 1, nullptr, sect, x, y, z, 0, 0);
    sprite[s].picnum = PIC;
    User[s]->Health = 100;
    return s;
}

TEST(BloodSpray, ChunkSticksAboveAnOpeningAndRunsDownAsADrip)
{
    struct Case {
        const char *what;
        bool opening;  // a lower room behind the wall rather than a solid wall
    } cases[] = {{"an opening with a low ceiling behind the wall", true}, {"a solid wall", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b;
        // Z grows downward: the floor is at 0 and the ceiling at -65536. The second room's ceiling
        // is at -8192, so the opening at x 8192 spans z -8192 to 0 and the wall above it stays
        // solid.
        const int room = b.addrect(0, 0, 8192, 8192, 0, -65536);
        if (c.opening) {
            b.addrect(8192, 0, 16384, 8192, 0, -8192);
            b.joinportals();
        }
        b.setstart(2000, 4096, -8192, 0, (int16_t)room);
        startlevel(b);
        const int16_t a = actor((int16_t)room, 7000, 4096, -30000);
        InitBloodSpray(a, false, 300);
        int16_t chunk = -1;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i]->State == s_BloodSprayChunk) chunk = i;
        ASSERT_GE(chunk, 0);
        // Aim it straight at the east wall, level.
        sprite[chunk].x = 7800, sprite[chunk].y = 4096, sprite[chunk].z = -30000, sprite[chunk].ang = 0;
        // The spawned motion is overwritten to make the hit certain. From x 7800 the wall is 392
        // away, and z -30000 lies above the opening's top at -8192, so the chunk meets solid wall
        // in both cases.
        User[chunk]->xchange = 600, User[chunk]->ychange = 0, User[chunk]->zchange = -1000;
        User[chunk]->Counter = -400;
        // The sprite was moved by hand, so its floor and ceiling range must be taken again at the
        // new place before the first step.
        DoActorZrange(chunk);
        for (int i = 0; i < 20 && live(chunk) && User[chunk]->State != s_BloodSprayDrip; i++) DoBloodSpray(chunk);
        ASSERT_TRUE(live(chunk)) << "the chunk sticks to the wall and stays";
        ASSERT_EQ(User[chunk]->State, s_BloodSprayDrip);
        // A plain chunk flies with bit 0x8000 set and is not drawn; turning into a drip has to
        // clear it.
        EXPECT_FALSE(sprite[chunk].cstat & 0x8000) << "the drip is seen";
        EXPECT_EQ(User[chunk]->xchange, 0);
        UserRec *u = User[chunk];
        // SaveY and SaveZ bound the stretch of z in which the drip falls free. With a solid wall
        // they are equal, which leaves no such stretch.
        if (c.opening) {
            EXPECT_EQ(u->SaveY, -8192) << "the ceiling of the room behind";
            EXPECT_EQ(u->SaveZ, 0);
        } else {
            EXPECT_EQ(u->SaveY, u->SaveZ);
        }
        // Down the wall: a trickle above the opening, then a free fall that speeds up by 300 a call.
        int32_t lastz = sprite[chunk].z, lastdz = 0;
        int trickles = 0, falls = 0;
        // The drip itself is among the sprites counted here. It goes and one splash with the same
        // ID comes, so the count at the end must equal this one.
        const int splashes = countid(1562);
        for (int i = 0; i < 2000 && live(chunk); i++) {
            // Judged on the height before the call, since that is what decides whether the call
            // trickles or falls.
            const bool inband = c.opening && lastz >= -8192 && lastz <= 0;
            DoWallBloodDrip(chunk);
            if (!live(chunk)) break;
            const int32_t dz = sprite[chunk].z - lastz;
            if (inband) {
                falls++;
                // A lastdz of 0 marks the first falling call, which has no earlier fall to compare
                // with. After that a fall of 600, for example, must be followed by one of 900.
                if (lastdz) { EXPECT_EQ(dz, lastdz + 300); }
            } else {
                trickles++;
                EXPECT_GE(dz, 150);
                EXPECT_LE(dz, 1299);
            }
            // A trickle step leaves lastdz at 0, so its random length is never taken for the start
            // of the fall.
            lastz = sprite[chunk].z, lastdz = inband ? dz : 0;
        }
        EXPECT_FALSE(live(chunk)) << "it ends on the floor";
        EXPECT_GT(trickles, 0);
        EXPECT_EQ(falls > 0, c.opening);
        EXPECT_EQ(countid(1562), splashes) << "the drip went and a floor splash came";
    }
}

TEST(BloodSpray, SpeedAndDrawsPerChunk)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 16384, 16384, 0, -65536);
    b.setstart(2000, 2000, -8192, 0, (int16_t)room);
    startlevel(b);
    const int16_t a = actor((int16_t)room, 8000, 8000, 0);
    // A speed of zero or more is used as given and comes out doubled, 105 as 210. The negative
    // values -1 and -2 ask for a rolled speed, each with its own upper limit, at the cost of one
    // more draw per chunk.
    struct Case {
        bool gibs;
        int16_t speed;
        int lo, hi;  // xvel range of each chunk
    } cases[] = {{false, 105, 210, 210}, {false, -1, 210, 848}, {false, -2, 210, 408}, {true, 105, 210, 210}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.speed);
        std::vector<int16_t> before;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) before.push_back(i);
        // The numbers are collected before the first kill because KillSprite unlinks a sprite,
        // after which its next link no longer leads along the missile list.
        for (int16_t i : before) KillSprite(i);
        const int32_t k0 = krandcount;
        InitBloodSpray(a, c.gibs, c.speed);
        int chunks = 0;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) {
            chunks++;
            EXPECT_GE(sprite[i].xvel, c.lo);
            EXPECT_LE(sprite[i].xvel, c.hi);
            EXPECT_EQ(sprite[i].cstat & 0x8000, c.gibs ? 0 : 0x8000) << "a plain spray shows only its trail";
            EXPECT_LT(sprite[i].zvel, 0);
        }
        ASSERT_GE(chunks, 1);
        EXPECT_LE(chunks, c.gibs ? 3 : 1);
        // Sound, then per chunk: angle, (speed), x size, y size, z speed; a gib burst also draws its count.
        const int per = 4 + (c.speed < 0);
        // With speed 105 a plain spray takes 1 + 4 = 5 draws, and with -1 it takes 1 + 5 = 6. A
        // gib burst of three chunks at 105 takes 1 + 1 + 4 * 3 = 14.
        EXPECT_EQ(krandcount - k0, 1 + (c.gibs ? 1 : 0) + per * chunks);
        EXPECT_TRUE(sounds.back() == 395 || sounds.back() == 396 || sounds.back() == 411);
    }
}

// The draws a chunk takes, in their order: recorded from the generator at the same seed, then compared with
// what one plain chunk got. Its height is rolled before its width.
TEST(BloodSpray, HeightIsRolledBeforeWidth)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 16384, 16384, 0, -65536);
    b.setstart(2000, 2000, -8192, 0, (int16_t)room);
    startlevel(b);
    const int16_t a = actor((int16_t)room, 8000, 8000, 0);
    // Counts the seeds whose height and width rolls differ. Where they are equal, a swapped order
    // would pass too, so at least one differing seed is needed for the test to prove anything.
    int differing = 0;
    for (int32_t seed = 1; seed < 4000; seed += 397) {
        SCOPED_TRACE(seed);
        std::vector<int16_t> before;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i]) before.push_back(i);
        for (int16_t i : before) KillSprite(i);
        // The sound's roll, the angle, the height, the width, the z speed.
        randomseed = seed;
        std::vector<int> drawn;
        // The ranges must match what the spray asks for, number by number and in the same order,
        // or the later values would not line up.
        for (int range : {1000, 256, 35, 35, 50}) drawn.push_back(RandomRange(range));
        // Seeding again makes the spray see the very sequence just recorded.
        randomseed = seed;
        InitBloodSpray(a, false, 105);
        const int16_t c = headspritestat[STAT_MISSILE];
        ASSERT_GE(c, 0);
        // The roll is taken off 64, so a roll of 10 gives a size of 54. For the z speed below, a
        // roll of 20 gives (-10 - 20) * 128 = -3840, which is upward.
        EXPECT_EQ(sprite[c].yrepeat, 64 - drawn[2]);
        EXPECT_EQ(sprite[c].xrepeat, 64 - drawn[3]);
        EXPECT_EQ(sprite[c].zvel, (-10 - drawn[4]) * 128);
        differing += drawn[2] != drawn[3];
    }
    EXPECT_GT(differing, 0) << "no seed told the two size rolls apart";
}

TEST(Phosphorus, BouncesOnceOnDryFloorAndBurnsOutAtOnceOnLiquid)
{
    for (bool liquid : {false, true}) {
        SCOPED_TRACE(liquid ? "liquid" : "dry");
        fixtures::MapBuilder b;
        const int room = b.addrect(0, 0, 65536, 65536, 0, -262144);
        b.setstart(2000, 2000, -8192, 0, (int16_t)room);
        startlevel(b);
        // Depth alone tells the two cases apart. It is set after startlevel because it belongs to
        // the loaded sector's record, not to the builder's map.
        if (liquid) GetSectUser((int16_t)room)->Depth = 20;
        const int16_t a = actor((int16_t)room, 32768, 32768, -4096);
        InitPhosphorus(a);
        int16_t f = -1;
        for (int16_t i = headspritestat[STAT_SHRAP]; i >= 0; i = nextspritestat[i])
            if (User[i]->ID == 2010) f = i;
        ASSERT_GE(f, 0);
        EXPECT_EQ(sounds.back(), 187);
        int bouncedalive = 0, calls = 0;
        while (live(f) && calls < 500) {
            DoPhosphorus(f);
            calls++;
            // Counts the calls that leave the piece alive with its bounce flag set. On a dry floor
            // there must be some; on liquid there must be none, since it goes out at the first
            // landing.
            if (live(f) && (User[f]->Flags & U_BOUNCING)) bouncedalive++;
        }
        EXPECT_FALSE(live(f)) << "it burns out";
        EXPECT_EQ(bouncedalive > 0, !liquid);
        EXPECT_GT(countid(3100) + countid(1748), 0) << "fire where it went out, or the trail";
    }
}

// Runs the game's sprite steps as the tick would: status 4 every second tick, MoveSkip4 turning.
void steps(int n)
{
    for (int i = 0; i < n; i++) gamesim::tick();
}

TEST(ChemBomb, SettlesGassesForTwentySecondsAndMakesNoCloudUnderWater)
{
    for (bool water : {false, true}) {
        SCOPED_TRACE(water ? "under water" : "in air");
        fixtures::MapBuilder b;
        const int room = b.addrect(0, 0, 65536, 65536, 0, -65536);
        b.setstart(1000, 1000, -8192, 0, (int16_t)room);
        startlevel(b);
        const int16_t a = actor((int16_t)room, 32768, 32768, 0);
        InitSpriteChemBomb(a);
        int16_t bomb = -1;
        for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
            if (User[i]->ID == 3038) bomb = i;
        ASSERT_GE(bomb, 0);
        EXPECT_EQ(User[bomb]->WaitTics, 4800);
        // The flag is put on the bomb itself, so the room needs no water and the two cases differ
        // in nothing else.
        if (water) User[bomb]->Flags |= U_UNDERWATER;
        int ticks = 0, clouds = 0, settledat = -1;
        std::vector<bool> seen(MAXSPRITES, false);
        // The ID is checked as well as life, because a sprite number can be given to a new sprite
        // once the bomb is gone. The cap of 3000 ticks ends the loop if it never goes.
        while (live(bomb) && User[bomb]->ID == 3038 && ticks < 3000) {
            steps(1);
            ticks++;
            // At rest means it has bounced and its countdown has begun to fall from 4800.
            if (settledat < 0 && live(bomb) && (User[bomb]->Flags & U_BOUNCING) && User[bomb]->WaitTics < 4800)
                settledat = ticks;
            for (int16_t i = 0; i < MAXSPRITES; i++) {
                const bool cloud = live(i) && User[i] && User[i]->ID == 3258;
                // A cloud lives for many ticks, so it counts only on the tick where its slot did
                // not hold a cloud before.
                if (cloud && !seen[i]) {
                    clouds++;
                    EXPECT_EQ(sprite[i].pal, 22);
                    EXPECT_EQ(User[i]->Radius, 4000);
                }
                seen[i] = cloud;
            }
        }
        ASSERT_GE(settledat, 0) << "it comes to rest";
        // 400 calls of 12 clock counts on a status run every second tick.
        EXPECT_NEAR(ticks - settledat, 800, 4);
        if (water) EXPECT_EQ(clouds, 0);
        else EXPECT_GE(clouds, 40) << "a cloud on every fourth call that the cadence allows";
    }
}

TEST(FlashBomb, PainVoiceOnlyPastSeventyAndNothingWithoutABlockingThrower)
{
    struct Case {
        const char *what;
        int16_t damage;
        bool blocking;
        int draws;  // a damage roll for the thrower and the player, and the voice's choice past -70
        bool fade;
    } cases[] = {
        {"-80: voice and flash", 80, true, 3, true},
        {"-50: flash only", 50, true, 2, true},
        {"a thrower that does not block", 80, false, 0, false},
    };
    // DamageData is a global table that outlives the test. Its row is put back at the end of each
    // case so that later tests see the normal values.
    const DamageDataRec saved = DamageData[DMG_FLASHBOMB];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b;
        const int room = b.addrect(0, 0, 16384, 16384, 0, -32768);
        b.setstart(4000, 8192, -8192, 0, (int16_t)room);
        startlevel(b);
        PlayerRec *pp = &Player[0];
        // Cleared so that any fade found afterwards comes from this bomb.
        pp->FadeAmt = 0;
        const int16_t skull = actor((int16_t)room, 6000, 8192, -4000);
        sprite[skull].cstat = c.blocking ? 0x1 : 0;
        DamageData[DMG_FLASHBOMB].radius = 0;
        DamageData[DMG_FLASHBOMB].damage_lo = c.damage;
        // A range one wide fixes the roll at the case's damage while still costing a draw, which
        // the counts above rely on.
        DamageData[DMG_FLASHBOMB].damage_hi = (int16_t)(c.damage + 1);
        const int32_t k0 = krandcount;
        InitFlashBomb(skull);
        EXPECT_EQ(krandcount - k0, c.draws);
        EXPECT_EQ(pp->FadeAmt != 0, c.fade);
        // Expected in the third case too: the bang is heard even when the thrower does not block
        // and nothing else happens.
        EXPECT_EQ(sounds.front(), 283);
        DamageData[DMG_FLASHBOMB] = saved;
    }
}

TEST(FlashBomb, EnemyFlameGrowsAndAZeroHeightPictureDividesByOne)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 16384, 16384, 0, -32768);
    b.setstart(4000, 8192, -8192, 0, (int16_t)room);
    startlevel(b);
    const int16_t e = actor((int16_t)room, 8000, 8000, 0);
    // A picture with no height reaches the division by one.
    gamesim::settile(3212, 32, 0);
    const int16_t f = SpawnFlashBombOnActor(e);
    ASSERT_GE(f, 0);
    EXPECT_EQ(User[e]->Flame, f);
    const int32_t h = SpriteHeight(&sprite[e]);
    // Half the victim's height, rounded down to a multiple of 4 and held to what an int16_t can
    // store. A height of 16390 would give 8195, then 8192.
    EXPECT_EQ(User[f]->Counter, std::min<int32_t>(((h / 2) / 4) * 4, INT16_MAX));
    gamesim::settile(3212, 32, 32);
    // Both fields are zeroed so that what they hold after the second call is what the feeding
    // added: (2048 / 128) * 2 = 32 to the counter and a wait of 240.
    User[f]->Counter = 0;
    User[f]->WaitTics = 0;
    EXPECT_EQ(SpawnFlashBombOnActor(e), f) << "fed, not a second flame";
    EXPECT_EQ(User[f]->Counter, (2048 / 128) * 2);
    EXPECT_EQ(User[f]->WaitTics, 240);
}

TEST(Caltrops, BounceThenStickBreakableAndHurtEveryOtherCall)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 65536, 65536, 0, -65536);
    b.setstart(1000, 1000, -8192, 0, (int16_t)room);
    startlevel(b);
    const int16_t a = actor((int16_t)room, 32768, 32768, 0);
    InitCaltrops(a);
    int16_t c = -1;
    // Caltrops are looked for on the dead-actor list, not among the missiles or the shrapnel.
    for (int16_t i = headspritestat[STAT_DEAD_ACTOR]; i >= 0; i = nextspritestat[i])
        if (User[i]->ID == 2218) c = i;
    ASSERT_GE(c, 0);
    EXPECT_EQ(sprite[c].xvel, 210);
    int calls = 0;
    while (User[c]->State != s_CaltropsStick && calls < 1000) {
        DoCaltrops(c);
        calls++;
    }
    ASSERT_EQ(User[c]->State, s_CaltropsStick);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 288), 1) << "one landing sound, then it sticks";
    EXPECT_TRUE(sprite[c].extra & 0x2000);
    EXPECT_EQ(sprite[c].cstat & 0x4100, 0x4100);
    EXPECT_EQ(User[c]->xchange, 0);
    EXPECT_EQ(User[c]->ychange, 0);
    // Started from a known value: the counter flips between 0 and 1, which is how the harm comes
    // on every other call.
    User[c]->Counter = 0;
    DoCaltropsStick(c);
    EXPECT_EQ(User[c]->Counter, 1);
    DoCaltropsStick(c);
    EXPECT_EQ(User[c]->Counter, 0);
}

// Two joined rooms, a field and a scoring sector, with a carrier, a flag's home and two score
// counters. Palette is the team: the carrier, the scoring sector's lotag and the first counter
// share 3, while 5 is the opposing side. The constructor loads the level itself, so each test
// begins with empty sound and match records.
struct FlagRoom {
    FlagRoom()
    {
        fixtures::MapBuilder b;
        field = b.addrect(0, 0, 8192, 8192, 0, -32768);
        score = b.addrect(8192, 0, 16384, 8192, 0, -32768);
        // The tags go on the builder's sector, so they must be set before startlevel loads the
        // map.
        b.sector(score).hitag = 9000;
        b.sector(score).lotag = 3;
        b.joinportals();
        b.setstart(2000, 4096, -8192, 0, (int16_t)field);
        startlevel(b);
        carrier = actor((int16_t)field, 2000, 4096, 0);
        sprite[carrier].pal = 3;
        home = SpawnSprite(STAT_ITEM, 2520, nullptr, (int16_t)field, 1000, 1000, 0, 0, 0);
        counter = SpawnSprite(STAT_DEFAULT, 0, nullptr, (int16_t)field, 500, 500, 0, 0, 0);
        sprite[counter].picnum = 1900, sprite[counter].pal = 3;
        other = SpawnSprite(STAT_DEFAULT, 0, nullptr, (int16_t)field, 600, 500, 0, 0, 0);
        sprite[other].picnum = 1900, sprite[other].pal = 5;
    }
    // Gives a flag already attached to the carrier and linked to its home. The argument nodet
    // chooses only the state, so the caller must step the flag with the function that goes with
    // it.
    int16_t flag(bool nodet, uint8_t pal)
    {
        const int16_t f =
            SpawnSprite(STAT_ITEM, 2520, nodet ? s_CarryFlagNoDet : s_CarryFlag, (int16_t)field, 2000, 4096, 0, 0, 0);
        User[f]->Attach = carrier;
        User[f]->KindFlag = home;
        sprite[f].pal = pal;
        return f;
    }
    // setspritez also moves the carrier into the sector at x 12000, the scoring one; writing x
    // alone would leave it listed in the field.
    void tocapture() { setspritez(carrier, 12000, 4096, 0); }
    int field, score;
    int16_t carrier, home, counter, other;
};

TEST(CarriedFlag, BeepsOnItsMarksAndGoesOffAfterTheLast)
{
    FlagRoom r;
    const int16_t f = r.flag(false, 5);
    std::vector<int16_t> beepsat;
    int calls = 0;
    while (live(f) && !(User[f]->Flags & U_DYING) && calls < 400) {
        const size_t n = sounds.size();
        DoCarryFlag(f);
        calls++;
        for (size_t i = n; i < sounds.size(); i++)
            if (sounds[i] == 26) beepsat.push_back(User[f]->WaitTics);
    }
    // Armed at once (3600), then the seven marks and the last beep; the blast comes two or three calls later.
    ASSERT_EQ(beepsat.size(), 8u);
    // The count falls by 12 a call, so a mark is noticed up to 11 below its value. The first call
    // leaves 3588, which lies within 12 of 3599.
    const int16_t marks[7] = {3599, 2399, 1199, 599, 479, 359, 239};
    for (int i = 0; i < 7; i++) {
        EXPECT_LE(beepsat[i], marks[i]) << i;
        EXPECT_GT(beepsat[i], marks[i] - 12) << i;
    }
    EXPECT_TRUE(User[f]->Flags & U_DYING) << "it went off";
    // The last mark, 239, is passed at 228, which takes (3600 - 228) / 12 = 281 calls; two more
    // make 283. At 12 counts each that is 3396, or about 28 seconds at 120 a second.
    EXPECT_EQ(calls, 283) << "two calls after the last mark: about 28 seconds after the pick-up";
}

TEST(CarriedFlag, CarrierDeathSetsItOffWithinThreeCalls)
{
    FlagRoom r;
    const int16_t f = r.flag(false, 5);
    // Two calls first, so that the flag is already being carried and counting when the carrier
    // dies.
    DoCarryFlag(f);
    DoCarryFlag(f);
    User[r.carrier]->Health = 0;
    int calls = 0;
    while (!(User[f]->Flags & U_DYING) && calls < 10) {
        DoCarryFlag(f);
        calls++;
    }
    EXPECT_GE(calls, 2);
    EXPECT_LE(calls, 3);
}

TEST(CarriedFlag, CapturesCountAndEveryThirdFiresTheBigMatch)
{
    FlagRoom r;
    // The home sprite holds the capture rules: lotag is the match fired on each capture, xvel how
    // many captures make a round, and yvel the further match fired when a round is full. Its
    // filler counts within the round, going 1, 2 and back to 0.
    sprite[r.home].lotag = 41;
    sprite[r.home].xvel = 3;
    sprite[r.home].yvel = 77;
    {
        SCOPED_TRACE("his own team's flag scores nothing");
        const int16_t f = r.flag(false, 3);
        r.tocapture();
        for (int i = 0; i < 4; i++) DoCarryFlag(f);
        EXPECT_FALSE(User[f]->Flags & U_DYING);
        EXPECT_TRUE(matches.empty());
        KillSprite(f);
        setspritez(r.carrier, 2000, 4096, 0);
    }
    for (int n = 1; n <= 3; n++) {
        SCOPED_TRACE(n);
        matches.clear();
        const int16_t f = r.flag(false, 5);
        // One call while still in the field, so that the capture happens to a flag already under
        // way. The loop after the move allows three calls, as the capture need not come on the
        // first.
        DoCarryFlag(f);
        r.tocapture();
        for (int i = 0; i < 3 && !(User[f]->Flags & U_DYING); i++) DoCarryFlag(f);
        EXPECT_TRUE(User[f]->Flags & U_DYING) << "the flag is brought home";
        EXPECT_EQ(sprite[r.counter].picnum, 1900 + n);
        EXPECT_EQ(sprite[r.other].picnum, 1900) << "the other team's counter stays";
        std::vector<int16_t> want{41};
        if (n == 3) want.push_back(77);
        EXPECT_EQ(matches, want);
        EXPECT_EQ(sprite[r.home].filler, n == 3 ? 0 : n);
        setspritez(r.carrier, 2000, 4096, 0);
    }
    // A counter at 99 wraps to 0.
    sprite[r.counter].picnum = 1999;
    const int16_t f = r.flag(true, 5);
    r.tocapture();
    // The kind that does not go off scores on its first call. The counter's picture is 1900 plus
    // the score, so 1999 goes back to 1900.
    DoCarryFlagNoDet(f);
    EXPECT_EQ(sprite[r.counter].picnum, 1900);
    EXPECT_EQ(User[r.home] ? User[r.home]->WaitTics : 0, 0);
}

TEST(CarriedFlag, HomeNumberOutOfRangeIsNoHome)
{
    FlagRoom r;
    const int16_t f = r.flag(true, 5);
    User[f]->KindFlag = -5;
    r.tocapture();
    DoCarryFlagNoDet(f);
    // Without a valid home there are no tags to read and no match fires. The counter still moves,
    // because finding it does not depend on the home.
    EXPECT_TRUE(User[f]->Flags & U_DYING);
    EXPECT_TRUE(matches.empty());
    EXPECT_EQ(sprite[r.counter].picnum, 1901) << "the capture still counts";
}

TEST(Bubble, GrowsRisesFasterAndIsNotMadeWhilePredicting)
{
    fixtures::MapBuilder b;
    // The ceiling is far enough up for the loop below: 60 calls at no more than 768 rise at most
    // 46080, so the bubble cannot reach it early.
    const int room = b.addrect(0, 0, 8192, 8192, 0, -524288);
    b.setstart(2000, 2000, -8192, 0, (int16_t)room);
    startlevel(b);
    const int16_t a = actor((int16_t)room, 4000, 4000, -4096);
    Prediction = 1;
    const int32_t k0 = krandcount;
    // The refusal must come before the first draw. A prediction pass that used the generator would
    // shift the numbers the real ticks get.
    EXPECT_EQ(SpawnBubble(a), -1);
    EXPECT_EQ(krandcount, k0) << "no draw while predicting";
    Prediction = 0;
    const int16_t bub = SpawnBubble(a);
    ASSERT_GE(bub, 0);
    EXPECT_GE(sprite[bub].xrepeat, 8);
    EXPECT_LE(sprite[bub].xrepeat, 15);
    EXPECT_TRUE(User[bub]->Flags & U_UNDERWATER);
    int32_t lastzvel = 512;
    for (int i = 0; i < 60 && live(bub); i++) {
        const int32_t z = sprite[bub].z;
        DoBubble(bub);
        if (!live(bub)) break;
        // The move uses the speed from before the call, which then gains 32. From 512 it reaches
        // the limit of 768 on the eighth call.
        EXPECT_EQ(sprite[bub].z, z - lastzvel);
        lastzvel = std::min(lastzvel + 32, 768);
        EXPECT_EQ(sprite[bub].zvel, lastzvel);
        EXPECT_LE(User[bub]->SaveX, 32);
        // SaveX is the size the bubble has grown to, at most 32; the drawn size wobbles around it
        // from 4 below to 3 above.
        EXPECT_GE(sprite[bub].xrepeat, User[bub]->SaveX - 4);
        EXPECT_LE(sprite[bub].xrepeat, User[bub]->SaveX + 3);
    }
    ASSERT_TRUE(live(bub));
    EXPECT_EQ(User[bub]->SaveX, 32);
    EXPECT_EQ(sprite[bub].zvel, 768);
    // At the ceiling with no sector found above by a probe: gone, never read through sector -1.
    sprite[bub].z = -524288 + 100;
    User[bub]->HiSector = nullptr;
    EXPECT_EQ(DoBubble(bub), 1);
    EXPECT_FALSE(live(bub));
}

TEST(SmallEffects, ToughnessTable)
{
    // The two records differ only in the fourth field. Where it is 1, just certain weapon IDs
    // break the thing; with no record at all, it breaks.
    BreakInfoRec soft{0, 0, 0, 0, 0}, tough{0, 0, 0, 1, 0};
    struct Case {
        const BreakInfoRec *info;
        int16_t id;
        bool breaks;
    } cases[] = {{&soft, 2152, true}, {&soft, 0, true},      {&tough, 2010, true},  {&tough, 3122, true},
                 {&tough, 817, true}, {&tough, 2152, false}, {&tough, 1562, false}, {nullptr, 5, true}};
    for (const Case &c : cases) EXPECT_EQ(CheckBreakToughness(c.info, c.id), c.breaks) << c.id;
}

TEST(SmallEffects, DrawCountsAndFountainEnd)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 16384, 16384, 0, -65536);
    b.setstart(2000, 2000, -8192, 0, (int16_t)room);
    startlevel(b);
    const int16_t a = actor((int16_t)room, 8000, 8000, 0);
    int32_t k0 = krandcount;
    const int16_t fist = (int16_t)SpawnDemonFist(a);
    ASSERT_GE(fist, 0);
    // The draws have no effect on the fist, but they still advance the generator, so removing them
    // would change the rolls that come after.
    EXPECT_EQ(krandcount - k0, 2) << "two unused draws";
    EXPECT_EQ(sprite[fist].hitag, 9999);
    EXPECT_EQ(sprite[fist].pal, 25);
    User[a]->Flags |= U_DYING;
    EXPECT_EQ(SpawnDemonFist(a), -1);
    // The actor is the source of the shells and the fountain that follow, so it must not stay
    // marked as dying.
    User[a]->Flags &= ~U_DYING;

    k0 = krandcount;
    InitShell(a, -2);
    EXPECT_EQ(krandcount - k0, 3) << "z speed, angle jitter, jump speed";
    k0 = krandcount;
    EXPECT_EQ(SpawnShell(a, -4), 1);
    EXPECT_EQ(krandcount - k0, 3);
    int uzi = 0, riot = 0;
    for (int16_t i = headspritestat[STAT_SHRAP]; i >= 0; i = nextspritestat[i]) {
        if (User[i]->ID == 2152) {
            uzi++;
            EXPECT_EQ(sprite[i].xrepeat, 13);
        }
        if (User[i]->ID == 2180) {
            riot++;
            EXPECT_EQ(sprite[i].xrepeat, 18);
        }
        // Both casings must leave upward at 1500 or faster; up is negative.
        EXPECT_LT(sprite[i].zvel, -1499);
        EXPECT_EQ(sprite[i].owner, a);
    }
    EXPECT_EQ(uzi, 1);
    EXPECT_EQ(riot, 1);

    // A fountain follows its victim and dies on the frame after the victim is gone.
    InitPlasmaFountain(-1, a);
    int16_t fountain = -1;
    for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        if (User[i]->ID == 2059) fountain = i;
    ASSERT_GE(fountain, 0);
    EXPECT_EQ(User[fountain]->Attach, a);
    setspritez(a, 9000, 8000, 0);
    EXPECT_EQ(DoPlasmaFountain(fountain), 0);
    EXPECT_EQ(sprite[fountain].x, 9000);
    KillSprite(a);
    // Cleared by hand, so the check does not rest on KillSprite undoing the link.
    User[fountain]->Attach = -1;
    EXPECT_EQ(DoPlasmaFountain(fountain), 1);
    EXPECT_FALSE(live(fountain));
}

TEST(SmallEffects, VehicleSmokeOnlyEverySecondTick)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 16384, 16384, 0, -65536);
    b.setstart(2000, 2000, -8192, 0, (int16_t)room);
    startlevel(b);
    const int16_t a = actor((int16_t)room, 8000, 8000, -4000);
    // Set by hand because no tick runs here to turn it. On the skipped tick the call must return
    // before its first draw, not merely make no sprite.
    MoveSkip2 = 1;
    int32_t k0 = krandcount;
    SpawnVehicleSmoke(a);
    EXPECT_EQ(krandcount, k0);
    EXPECT_EQ(countid(1748), 0);
    MoveSkip2 = 0;
    SpawnVehicleSmoke(a);
    EXPECT_EQ(krandcount - k0, 6) << "height, two flips, angle, speed, rise";
    ASSERT_EQ(countid(1748), 1);
}

}  // namespace
