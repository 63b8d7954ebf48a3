// Grenades, lava vents, EMP bursts and drips; the enemy, trap and turret launchers; and the pictures their tables
// name, on rooms from the map builder.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "grenade.h"
#include "launchers.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sampledata.h"
#include "ventlevel.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "projectile.h"
#include "weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int16_t ACTOR_PIC = 4096;  // given a 64 x 64 size below: an actor 16384 high at repeat 64
// An ID without special treatment in these tests, unlike 1095, which the launchers handle as a
// zombie.
constexpr int16_t ACTOR_ID = 1;

// Links the players in a chain that ends in -1: for n = 3 connectpoint2 becomes 1, 2, -1. Loops
// over the players follow it from connecthead.
void setplayers(int n)
{
    numplayers = n;
    connecthead = 0;
    for (int i = 0; i < n; i++) connectpoint2[i] = i + 1 < n ? i + 1 : -1;
}

// A square room (or a built map) with one player in it, facing east, level, auto aim off.
struct Room {
    explicit Room(int32_t size = 32768, int32_t ceiling = -65536)
    {
        fixtures::MapBuilder b;
        room = (int16_t)b.addrect(0, 0, size, size, 0, ceiling);
        b.setstart(1024, 1024, -14848, 0, room);
        init(b);
    }
    explicit Room(const fixtures::MapBuilder &b) { init(b); }
    // Order matters: the rules are cleared before the load, and the players are made after it
    // because their sprites belong to the new level. The level is global, so a second Room
    // replaces the world of the first.
    void init(const fixtures::MapBuilder &b)
    {
        gNet = NetRulesRec{};
        EXPECT_TRUE(gamesim::loadlevel(b));
        gamesim::settile(ACTOR_PIC, 64, 64);
        setplayers(1);
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        pp->Horiz = 100;
        pp->Flags &= ~(P_AUTO_AIM | P_DEAD);
        // The player's body stays out of the way of every shot unless a test wants it.
        sprite[pp->PlayerSprite].extra &= ~0x800;
        sprite[pp->PlayerSprite].cstat &= ~0x101;
    }
    // The player count and the rules outlive the room. Undoing them here also covers a test that
    // leaves early through a failed ASSERT.
    ~Room()
    {
        setplayers(1);
        gNet = NetRulesRec{};
    }
    // A blocking actor with plenty of health standing on the floor at (x, y).
    int16_t actor(int32_t x, int32_t y, int16_t id = ACTOR_ID, int16_t stat = STAT_ENEMY)
    {
        const int16_t s = SpawnSprite(stat, id, nullptr, room, x, y, 0, 0, 0);
        EXPECT_GE(s, 0);
        spriterec *sp = &sprite[s];
        sp->picnum = ACTOR_PIC;
        sp->cstat |= 0x101;
        sp->extra |= 0x800;
        sp->clipdist = 64;
        // With 1000 health an actor is not killed by a stray hit, so a test can go on using its
        // number.
        User[s]->Health = User[s]->MaxHealth = 1000;
        return s;
    }
    // Walks one status list, and skips sprites without a user record before reading the ID.
    int count(int16_t stat, int16_t id) const
    {
        int n = 0;
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n += User[i] && User[i]->ID == id;
        return n;
    }
    int16_t first(int16_t stat, int16_t id) const
    {
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->ID == id) return i;
        return -1;
    }
    PlayerRec *pp;
    // Stays 0 when the room comes from a finished map, so actor() then places its sprites in that
    // map's first sector.
    int16_t room = 0;
};

bool live(int16_t s) { return s >= 0 && sprite[s].statnum < MAXSTATUS; }

// Looks at every sprite slot instead of one status list, so a sprite made under any status number
// shows up in the count.
int livesprites()
{
    int n = 0;
    for (int s = 0; s < MAXSPRITES; s++) n += sprite[s].statnum < MAXSTATUS;
    return n;
}

// ---------------------------------------------------------------------------------------------------------------
// Grenades

// A grenade at (x, y, z) with its change vector, as a launcher leaves it.
int16_t grenade(Room &r, int32_t x, int32_t y, int32_t z, int32_t xc, int32_t yc, int32_t zc, int16_t counter2 = 0)
{
    const int16_t g = SpawnSprite(STAT_MISSILE, 2110, s_Grenade[0], r.room, x, y, z, getangle(xc, yc), 900);
    UserRec *u = User[g];
    sprite[g].xrepeat = sprite[g].yrepeat = 32;
    sprite[g].clipdist = 8;
    u->CeilingDist = u->FloorDist = 768;
    u->Radius = 200;
    u->xchange = xc, u->ychange = yc, u->zchange = zc;
    u->Counter2 = counter2;
    SetOwner(r.pp->PlayerSprite, g);
    return g;
}

// Steps the grenade until it is gone or the steps run out; the steps taken.
int fly(int16_t g, int steps)
{
    int n = 0;
    while (live(g) && n < steps) DoGrenade(g), n++;
    // Equal to steps when the grenade outlived the limit, but also when it ended on the very last
    // step. Callers check live() or leave room to spare.
    return n;
}

// Each case runs in its own room. A blast is recognised by a missile with ID 3121 and smoke by ID
// 1748, so a grenade that merely vanishes is told apart from one that goes off.
TEST(Grenade, HowItBouncesAndGoesOff)
{
    struct Case {
        const char *what;
        std::function<int16_t(Room &, int16_t)> setup;  // the grenade, thrown with phosphorus (Counter2) or not
        int steps;
        bool gone, blast, bounced;
        int phosphorus_draws;  // the draws the phosphorus adds before the blast (-1: not checked): each of the five
                               // pieces takes the grenade's random angle, then its own angle and climb
    };
    const Case cases[] = {
        {"flying free it stays up and leaves smoke",
         [](Room &r, int16_t) { return grenade(r, 4096, 8192, -40000, 300, 0, -600); }, 3, false, false, false, -1},
        {"hitting an actor goes off with five phosphorus draws",
         [](Room &r, int16_t ph) {
             // The actor reaches from the floor at 0 up to -16384, so a grenade flying level at z
             // = -6000 meets its body.
             r.actor(6000, 8192);
             return grenade(r, 4096, 8192, -6000, 600, 0, 0, ph);
         },
         20, true, true, false, 5 * 3},
        {"a flat floor: bounces once, goes off at the second landing",
         [](Room &r, int16_t) { return grenade(r, 8192, 8192, -1200, 0, 0, 2000); }, 1, false, false, true, -1},
        {"under water it goes off at the first landing",
         [](Room &r, int16_t) {
             // Same throw as in the flat floor case; only the flag differs, so the missing bounce
             // is due to the water.
             const int16_t g = grenade(r, 8192, 8192, -1200, 0, 0, 2000);
             User[g]->Flags |= U_UNDERWATER;
             return g;
         },
         3, true, true, false, -1},
        {"in a sector with a liquid depth it goes off at the first landing",
         [](Room &r, int16_t) {
             // The sector's depth is set here, not a flag on the grenade, so this is a separate
             // way to lose the first bounce.
             GetSectUser(r.room)->Depth = 20;
             return grenade(r, 8192, 8192, -1200, 0, 0, 2000);
         },
         3, true, true, false, -1},
        {"eleven wall bounces set it off without phosphorus",
         [](Room &r, int16_t ph) {
             const int16_t g = grenade(r, 8192, 8192, -40000, 100, 0, -600, ph);
             // Starts with the bounces already counted, so one step is enough and no wall has to
             // be hit.
             User[g]->BounceCount = 11;
             return g;
         },
         1, true, true, false, 0},
        {"up through a sky ceiling it is gone without a blast",
         [](Room &r, int16_t) {
             // Bit 0 of ceilingstat marks a parallax sky. The grenade starts 5536 below the
             // ceiling at -65536 and climbs at 8000.
             sector[r.room].ceilingstat |= 1;
             return grenade(r, 8192, 8192, -60000, 0, 0, -8000);
         },
         10, true, false, false, -1},
    };
    // The numbers drawn in the step it ends (-1: it did not end), and the steps taken.
    auto run = [](const Case &c, int16_t ph, Room &r, int16_t &g, int &steps) {
        // Runs one throw to its end. krandcount is read anew before each step, so the result holds
        // the draws of the last step alone and leaves out any made in flight.
        g = c.setup(r, ph);
        int32_t draws = -1;
        steps = 0;
        while (live(g) && steps < c.steps) {
            const int32_t k = krandcount;
            DoGrenade(g);
            steps++;
            if (!live(g)) draws = krandcount - k;
        }
        return draws;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        // Taken before the throw, so that only smoke left by this grenade is counted.
        const int before = r.count(STAT_MISSILE, 1748);
        int16_t g;
        int steps;
        const int32_t draws = run(c, 1, r, g, steps);
        EXPECT_EQ(!live(g), c.gone);
        EXPECT_EQ(r.count(STAT_MISSILE, 3121) > 0, c.blast);
        if (!c.gone) {
            EXPECT_EQ((User[g]->Flags & U_BOUNCING) != 0, c.bounced);
            // Smoke only while it flies free.
            EXPECT_EQ(r.count(STAT_MISSILE, 1748) - before, c.bounced ? 0 : steps);
        }
        if (c.phosphorus_draws >= 0) {
            // The same throw without phosphorus: the difference in draws is the phosphorus' angles.
            Room plain;
            // Building the plain room has reloaded the global level, so g and the first room's
            // sprites must not be used from here on. Only the number in draws carries over.
            int16_t pg;
            int psteps;
            const int32_t pdraws = run(c, 0, plain, pg, psteps);
            ASSERT_GE(draws, 0);
            // For the actor hit this is 5 pieces * 3 draws = 15. After eleven bounces it is 0: the
            // phosphorus flag changes nothing there.
            EXPECT_EQ(draws - pdraws, c.phosphorus_draws);
        }
    }
}

TEST(Grenade, FloorBounceReversesQuartersAndThenGoesOff)
{
    Room r;
    // Floor distance 768 puts the landing at z = -768, only 432 below the start, so a fall of 2000
    // lands in the first step.
    const int16_t g = grenade(r, 8192, 8192, -1200, 400, 0, 2000);
    DoGrenade(g);
    ASSERT_TRUE(live(g));
    ASSERT_NE(User[g]->Flags & U_BOUNCING, 0u);
    // Counter 20 was added before the move: 2020 reversed, scaled by 40000/65536 (-1233) and quartered toward
    // zero (-308).
    EXPECT_EQ(User[g]->zchange, -308);
    // Sideways speed is only scaled, not reversed or quartered: 400 * 40000 / 65536 gives 244.
    EXPECT_EQ(User[g]->xchange, (400 * 40000) >> 16);
    // The counter adds to the fall in each step, so it has to start over after a bounce.
    EXPECT_EQ(User[g]->Counter, 0);
    EXPECT_EQ(fly(g, 200) < 200, true);
    EXPECT_FALSE(live(g));
    EXPECT_GT(r.count(STAT_MISSILE, 3121), 0);
}

TEST(Grenade, WallSpriteBouncesIt)
{
    Room r;
    const int16_t w = SpawnSprite(STAT_DEFAULT, 0, nullptr, r.room, 6000, 8192, 0, 0, 0);
    sprite[w].picnum = ACTOR_PIC;
    // 0x10 makes it a wall-aligned sprite. At angle 0 it faces east and stands square across the
    // grenade's path.
    sprite[w].cstat = 0x10 | 0x101;
    // At repeat 64 by 128 the 64 x 64 tile is 1024 wide and 32768 high, so a grenade at y = 8192
    // and z = -10000 can't pass beside or over it.
    sprite[w].xrepeat = 64, sprite[w].yrepeat = 128;
    const int16_t g = grenade(r, 4096, 8192, -10000, 600, 0, 0);
    fly(g, 8);
    ASSERT_TRUE(live(g));
    EXPECT_LT(User[g]->xchange, 0);  // on its way back
    EXPECT_EQ(User[g]->BounceCount, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Lava vents

// A vent marker made into its game sprite as the level loader does, resting with wait counts left.
int16_t vent(Room &r, int16_t lotag, uint8_t kind, int rest, int erupt, int16_t wait)
{
    const int16_t v = SpawnSprite(STAT_NO_STATE, 2307, nullptr, r.room, 8192, 8192, 0, 0, 0);
    sprite[v].picnum = 2307;
    sprite[v].lotag = lotag;
    sprite[v].clipdist = kind;
    // Both times share one field, in seconds: eruption in the high byte, rest in the low one. For
    // 255 and 1 that is 65281, which is negative as int16_t, so the bytes have to be read back
    // unsigned.
    sprite[v].owner = (int16_t)((erupt << 8) | rest);
    User[v]->ActorActionFunc = DoLavaErupt;
    // Counted in tics of 120 to the second. One call of DoLavaErupt takes off 3, so a wait of 3
    // ends with the first call.
    User[v]->WaitTics = wait;
    return v;
}

// All cases erupt for 255 seconds, which is 30600 tics or 10200 calls. None of the loops gets that
// far, so the counter is read before any rest resets it.
TEST(LavaVent, CycleStrengthAndWhatItThrows)
{
    struct Case {
        const char *what;
        int16_t lotag;
        uint8_t kind;
        int ticks;
        int16_t want_counter;
        int want_min, want_max;  // pieces thrown (lava pieces or boulders)
    };
    const Case cases[] = {
        {"strength 300 is full after 100 erupting ticks", 300, 2, 101, 300, 0, 0},
        {"strength 0 never throws", 0, 0, 500, 0, 0, 0},
        {"other kinds cycle and throw nothing", 1000, 7, 500, 1000, 0, 0},
        {"boulders at full strength: about 300 of 1024 ticks", 300, 1, 1100, 300, 200, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        const int16_t v = vent(r, c.lotag, c.kind, 1, 255, 3);
        DoLavaErupt(v);  // the rest ends: 255 seconds of eruption start
        ASSERT_NE(User[v]->Flags & U_ACTIVE, 0u);
        EXPECT_EQ(User[v]->WaitTics, 255 * 120);
        const int before = livesprites();
        for (int i = 0; i < c.ticks; i++) DoLavaErupt(v);
        EXPECT_EQ(User[v]->Counter, c.want_counter);
        // Boulders are counted by their ID, other kinds by the growth in live sprites. Nothing
        // steps the boulders here, so none can land and vanish before the count.
        const int made = c.kind == 1 ? r.count(STAT_MISSILE, 2196) : livesprites() - before;
        EXPECT_GE(made, c.want_min);
        EXPECT_LE(made, c.want_max);
    }
}

TEST(LavaVent, EruptionEndsIntoRestAndStrengthRestarts)
{
    Room r;
    // Strength 600 with one second of eruption: 120 tics are 40 calls, so the counter is cut off
    // long before it reaches full strength.
    const int16_t v = vent(r, 600, 2, 2, 1, 3);
    DoLavaErupt(v);
    ASSERT_NE(User[v]->Flags & U_ACTIVE, 0u);
    EXPECT_EQ(User[v]->WaitTics, 120);
    for (int i = 0; i < 39; i++) DoLavaErupt(v);
    // 39 calls * 3 = 117, still well under 600.
    EXPECT_EQ(User[v]->Counter, 117);
    DoLavaErupt(v);  // the 40th tick ends the eruption; the rest of the tick still ramps from 0
    EXPECT_EQ(User[v]->Flags & U_ACTIVE, 0u);
    // The two seconds from the low byte of owner, 2 * 120.
    EXPECT_EQ(User[v]->WaitTics, 240);
    EXPECT_EQ(User[v]->Counter, 3);
}

TEST(LavaVent, GatedVentWaitsForAPlayerOnTheTrigger)
{
    fixtures::MapBuilder b;
    const int hall = b.addrect(0, 0, 16384, 16384, 0, -65536);
    const int pad = b.addrect(16384, 0, 20480, 4096, 0, -65536);
    b.joinportals();
    fixtures::MapSprite &t = b.addsprite(pad, 18432, 2048, 0, 2307);
    t.hitag = 140;  // a trigger sector
    t.xvel = 1;
    b.setstart(1024, 1024, -14848, 0, (int16_t)hall);
    Room r(b);
    const int16_t v = vent(r, 300, 1, 1, 1, 30);
    // This bit in extra is what makes the vent depend on a trigger sector; without it the wait
    // would simply run down.
    sprite[v].extra = 0x40;
    DoLavaErupt(v);
    // The player stands in the hall, so the wait is frozen at 30 and does not even count the tick.
    EXPECT_EQ(User[v]->WaitTics, 30);
    // Setting the sector is enough: the player's position is left in the hall, and the gate still
    // opens.
    r.pp->Sector = (int16_t)pad;
    DoLavaErupt(v);
    EXPECT_EQ(User[v]->WaitTics, 27);
    // A marker with another setting does not start it.
    for (int16_t i = headspritestat[STAT_TRIGGER]; i >= 0; i = nextspritestat[i]) sprite[i].xvel = 2;
    DoLavaErupt(v);
    // Still 27, although the player has not left the pad: the marker's setting has to match too.
    EXPECT_EQ(User[v]->WaitTics, 27);
}

TEST(LavaVent, BoulderLaunch)
{
    Room r;
    const int16_t v = vent(r, 300, 1, 1, 1, 30);
    std::set<int16_t> angles;
    for (int i = 0; i < 60; i++) {
        const int16_t bl = InitVulcanBoulder(v);
        ASSERT_GE(bl, 0);
        const UserRec *u = User[bl];
        angles.insert(sprite[bl].ang);
        EXPECT_GE(sprite[bl].xvel, 600);
        EXPECT_LT(sprite[bl].xvel, 800);
        // Upward speed comes in whole steps of 256, from 50 (-12800) to 89 (-22784). Negative is
        // up.
        EXPECT_EQ(u->zchange % 256, 0);
        EXPECT_LE(u->zchange, -12800);
        EXPECT_GE(u->zchange, -22784);
        EXPECT_GE(sprite[bl].xrepeat, 8);
        EXPECT_LT(sprite[bl].xrepeat, 80);
        EXPECT_EQ(u->CeilingDist, SpriteHeight(&sprite[bl]) / 2);
        // The vent lies at z = 0, so boulders appear 40 * 256 = 10240 above it.
        EXPECT_EQ(sprite[bl].z, -10240);
        EXPECT_EQ(sprite[bl].owner, v);
        // Each boulder is removed at once, so sixty launches don't pile up in the room.
        KillSprite(bl);
    }
    // Sixty draws may repeat an angle, so the test asks for more than 40 different ones instead of
    // 60.
    EXPECT_GT(angles.size(), 40u);  // a random direction each
    // Aimed: the map's angle, spread, speed and upward speed.
    sprite[v].zvel = (int16_t)((60 << 8) | 10);
    // xvel is the full width of the spread, so 100 allows 50 to either side of 512. yvel is the
    // top speed, with boulders leaving at 750 to 999 for 1000.
    sprite[v].ang = 512, sprite[v].xvel = 100, sprite[v].yvel = 1000;
    for (int i = 0; i < 30; i++) {
        const int16_t bl = InitVulcanBoulder(v);
        EXPECT_GE(sprite[bl].ang, 512 - 50);
        EXPECT_LT(sprite[bl].ang, 512 + 50);
        EXPECT_GE(sprite[bl].xvel, 750);
        EXPECT_LT(sprite[bl].xvel, 1000);
        EXPECT_LE(User[bl]->zchange, -60 * 256);
        EXPECT_GT(User[bl]->zchange, -70 * 256);
        KillSprite(bl);
    }
}

TEST(LavaVent, BoulderRollsOutIntoALittleBlast)
{
    Room r;
    const int16_t v = vent(r, 300, 1, 1, 1, 30);
    const int16_t bl = InitVulcanBoulder(v);
    // The limit turns a boulder that never comes to rest into a failed check instead of an endless
    // loop.
    int steps = 0;
    while (live(bl) && steps < 2000) DoVulcanBoulder(bl), steps++;
    EXPECT_FALSE(live(bl));
    EXPECT_LT(steps, 2000);
    EXPECT_GT(r.count(STAT_MISSILE, 2196) + livesprites(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// EMP bursts

TEST(EMPBurst, SeventyOneStepsFlickerAndFollowTheCarrier)
{
    Room r;
    const int16_t carrier = r.actor(8192, 8192);
    const int16_t e = SpawnSprite(STAT_MISSILE, 2058, s_EMPBurst, r.room, 8192, 8192, -4000, 0, 0);
    SetAttach(carrier, e);
    // SaveZ is the height of the burst over its carrier: each step sets z to the carrier's z minus
    // 3000.
    User[e]->SaveZ = 3000;
    int steps = 0;
    std::set<std::pair<int, int>> shapes;
    while (live(e) && steps < 200) {
        // The carrier moves before every step, so a burst that only copied the first position
        // would fail at once.
        sprite[carrier].x += 16;
        sprite[carrier].ang = 100;
        DoEMPBurst(e);
        steps++;
        // The last step removes the burst, and the fields of a freed sprite prove nothing. Shapes
        // and positions are therefore compared for the first 70 steps only.
        if (!live(e)) break;
        shapes.insert({sprite[e].xrepeat, sprite[e].yrepeat});
        EXPECT_EQ(sprite[e].x, sprite[carrier].x);
        EXPECT_EQ(sprite[e].z, sprite[carrier].z - 3000);
        // The burst is turned half a circle from its carrier: 100 + 1024.
        EXPECT_EQ(sprite[e].ang, 1124);
    }
    EXPECT_EQ(steps, 71);
    // The flicker has exactly two shapes, a tall thin one and a flat wide one, and both must turn
    // up.
    EXPECT_EQ(shapes, (std::set<std::pair<int, int>>{{8, 38}, {52, 10}}));

    // Lying loose it lives as long.
    const int16_t l = SpawnSprite(STAT_MISSILE, 2058, s_EMP, r.room, 4096, 4096, -4000, 0, 0);
    // Starts over for the loose one, which has no carrier and its own step method.
    steps = 0;
    while (live(l) && steps < 200) DoEMP(l), steps++;
    EXPECT_EQ(steps, 71);
}

// ---------------------------------------------------------------------------------------------------------------
// Actor launchers

struct Shooter {
    int16_t s, t;
};

// Where the shooters stand: in the air, clear of the floor and the ceiling.
constexpr int32_t SHOOTER_Z = -20000;

// A shooter at (8192, 8192) and its target 6000 east of it, level with it.
Shooter shooter(Room &r, int16_t id = ACTOR_ID)
{
    Shooter sh;
    sh.s = r.actor(8192, 8192, id);
    sh.t = r.actor(14192, 8192);
    sprite[sh.s].z = sprite[sh.t].z = SHOOTER_Z;
    // Target points straight into the sprite array, so it goes stale if that sprite is freed or
    // the level reloaded.
    User[sh.s]->Target = &sprite[sh.t];
    sprite[sh.s].ang = 1024;  // facing away: the launchers turn it
    return sh;
}

TEST(EnemyLaunchers, Table)
{
    // Tile height times repeat times 4 gives 16384. The rocket's height is then -8192 - 4096 =
    // -12288 over the shooter, or z = -32288 in the room.
    constexpr int32_t H = 64 * 64 * 4;  // the actor's height
    // Fields after the launcher describe every shot of that ID, so a volley passes only if all its
    // missiles agree.
    struct Case {
        const char *what;
        int (*launch)(int16_t);
        int16_t id, stat;
        int count;
        int32_t z;  // launch height over the shooter's z; 1 not checked (the run or the aim moves it)
        int16_t speed;
        uint8_t xrepeat, yrepeat;
        int8_t shade;
        int faces;  // 1 turned to the target, 0 left alone, -1 not checked (the rail's aim wavers)
    };
    const Case cases[] = {
        {"rocket", InitEnemyRocket, 2016, STAT_MISSILE, 1, -H / 2 - 4096, 500, 28, 28, -15, true},
        {"Murgon's rockets", InitMurgonRocket, 2016, STAT_MISSILE, 6, -H / 2 - 4096, 500, 28, 28, -15, true},
        {"star", InitEnemyStar, 2049, STAT_MISSILE, 1, 1, 1800, 16, 16, -25, true},
        {"crossbow", InitEnemyCrossbow, 2230, STAT_MISSILE, 1, 1, 800, 16, 26, -25, true},
        {"skeleton spell", InitSkelSpell, 2026, STAT_MISSILE, 1, 1, 850, 44, 44, -40, true},
        {"ghost fire", InitCoolgFire, 2430, STAT_MISSILE, 1, 1, 400, 18, 18, -40, true},
        {"lava throw", InitLavaThrow, 2196, STAT_MISSILE, 1, 1, 500, 72, 72, -15, true},
        {"mirv", InitEnemyMirv, 2098, STAT_MISSILE, 1, 1, 600, 72, 72, -40, false},
        {"napalm", InitEnemyNapalm, 2010, STAT_MISSILE, 3, 1, 800, 32, 32, -40, false},
        {"sumo napalm", InitSumoNapalm, 2010, STAT_MISSILE, 4, 1, 800, 32, 32, -40, false},
        {"goro fireball", InitEnemyFireball, 2036, STAT_MISSILE, 2, 1, 800, 20, 20, -40, true},
        {"nuke", InitEnemyNuke, 2018, STAT_MISSILE, 1, 1, 700, 128, 128, -15, false},
        {"rail", InitEnemyRail, 2017, STAT_MISSILE, 1, 1, 1200, 52, 52, -15, -1},
        {"Murgon rail", InitMurgonRail, 2017, STAT_MISSILE, 1, 1, 1200, 52, 52, -15, false},
        {"grenade", InitSpriteGrenade, 2110, STAT_MISSILE, 1, 1, 900, 32, 32, -15, false},
        {"mine", InitEnemyMine, 2223, STAT_MISSILE, 1, 1, 520, 32, 32, -15, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room r;
        const Shooter sh = shooter(r);
        c.launch(sh.s);
        EXPECT_EQ(r.count(c.stat, c.id), c.count);
        // The target lies due east, angle 0. A launcher that doesn't aim by turning leaves the
        // shooter at 1024.
        if (c.faces >= 0) { EXPECT_EQ(sprite[sh.s].ang, c.faces ? 0 : 1024); }
        // The count above has already ruled out an empty list, so these checks can't pass by
        // finding no shot.
        for (int16_t w = headspritestat[c.stat]; w >= 0; w = nextspritestat[w]) {
            if (!User[w] || User[w]->ID != c.id) continue;
            EXPECT_EQ(sprite[w].xvel, c.speed);
            EXPECT_EQ(sprite[w].xrepeat, c.xrepeat);
            EXPECT_EQ(sprite[w].yrepeat, c.yrepeat);
            EXPECT_EQ(sprite[w].shade, c.shade);
            EXPECT_EQ(sprite[w].owner, sh.s);
            if (c.z != 1) { EXPECT_EQ(sprite[w].z, SHOOTER_Z + c.z); }
        }
    }
}

TEST(EnemyLaunchers, ZombieShotsBelongToWhoRaisedIt)
{
    for (int (*launch)(int16_t) : {InitEnemyRocket, InitEnemyNapalm, InitSpriteGrenade, InitEnemyRail}) {
        Room r;
        const Shooter sh = shooter(r, 1095);
        // The zombie belongs to the player, and its shots must name that player as owner, not the
        // zombie.
        sprite[sh.s].owner = r.pp->PlayerSprite;
        launch(sh.s);
        int shots = 0;
        for (int16_t w = headspritestat[STAT_MISSILE]; w >= 0; w = nextspritestat[w]) {
            if (!User[w] || w == sh.s || w == sh.t || User[w]->ID == 1748) continue;
            // Other sprites share the missile list, so only the four shot IDs of the launchers
            // under test are counted.
            if (User[w]->ID != 2016 && User[w]->ID != 2010 && User[w]->ID != 2110 && User[w]->ID != 2017) continue;
            shots++;
            EXPECT_EQ(sprite[w].owner, r.pp->PlayerSprite);
        }
        // Guards the ownership check: without a shot the loop would pass having compared nothing.
        EXPECT_GT(shots, 0);
    }
}

TEST(EnemyLaunchers, PaletteTwentyFourFiresHeatSeekers)
{
    // 24 is tried between two other values, so both the seeking flag and the picture's palette, 20
    // instead of 17, must depend on that one number.
    for (uint8_t spal : {0, 24, 16}) {
        Room r;
        const Shooter sh = shooter(r);
        User[sh.s]->spal = spal;
        const int w = InitEnemyRocket(sh.s);
        ASSERT_GT(w, 0);
        EXPECT_EQ((User[w]->Flags & U_SEEKING) != 0, spal == 24);
        EXPECT_EQ(sprite[w].pal, spal == 24 ? 20 : 17);
    }
    // Murgon: the second rocket of each side homes in.
    Room r;
    const Shooter sh = shooter(r);
    InitMurgonRocket(sh.s);
    int seekers = 0;
    for (int16_t w = headspritestat[STAT_MISSILE]; w >= 0; w = nextspritestat[w])
        if (User[w] && User[w]->ID == 2016) seekers += (User[w]->Flags & U_SEEKING) != 0;
    EXPECT_EQ(seekers, 2);
}

TEST(EnemyLaunchers, CooperativeZombieNeverRailsAPlayer)
{
    // The first row is the one refusal. Each of the others changes a single condition - the
    // target, the shooter or the game type - and must fire, so the rule needs all three together.
    struct Case {
        int16_t gametype, id;
        bool at_player, fires;
    } cases[] = {
        {MULTI_GAME_COOPERATIVE, 1095, true, false},
        {MULTI_GAME_COOPERATIVE, 1095, false, true},
        {MULTI_GAME_COOPERATIVE, ACTOR_ID, true, true},
        {MULTI_GAME_COMMBAT, 1095, true, true},
    };
    for (const Case &c : cases) {
        Room r;
        // Set after the room is built, because building it resets the rules.
        gNet.GameType = c.gametype;
        const Shooter sh = shooter(r, c.id);
        if (c.at_player) {
            spriterec *bp = &sprite[r.pp->PlayerSprite];
            bp->x = 14192, bp->y = 8192, bp->z = 0;
            User[sh.s]->Target = bp;
        }
        const int32_t k = krandcount;
        const int w = InitEnemyRail(sh.s);
        EXPECT_EQ(w != 0, c.fires) << c.gametype << " " << c.id;
        // A refused shot must not draw a random number either, as that would shift every later
        // draw of the game.
        if (!c.fires) { EXPECT_EQ(krandcount, k); }
    }
}

TEST(EnemyLaunchers, TargetAtTheShootersPlaceLeavesTheZVelocityAtZero)
{
    Room r;
    const Shooter sh = shooter(r);
    // Shooter and target share x and y, so the distance is 0 and no slope toward the target can be
    // worked out from it.
    sprite[sh.t].x = sprite[sh.s].x, sprite[sh.t].y = sprite[sh.s].y;
    // The target stands inside the shooter now. Without its blocking bits it can't stop the shot
    // on the spot.
    sprite[sh.t].cstat &= ~0x101;
    const int w = InitSkelSpell(sh.s);
    ASSERT_GT(w, 0);
    EXPECT_EQ(sprite[w].zvel, 0);
}

TEST(EnemyLaunchers, ShooterWithoutAValidTargetFiresNothing)
{
    // Launchers that read the target. InitEnemyNuke is left out because it may fire without one,
    // as the next test shows.
    int (*const readers[])(int16_t) = {InitEnemyRocket, InitMurgonRocket, InitEnemyStar,     InitEnemyCrossbow,
                                       InitSkelSpell,   InitCoolgFire,    InitLavaThrow,     InitEnemyMirv,
                                       InitEnemyNapalm, InitSumoNapalm,   InitEnemyFireball, InitEnemyRail,
                                       InitSerpSpell};
    for (int kind = 0; kind < 3; kind++) {  // none, a number past the sprites, a freed sprite
        for (auto launch : readers) {
            Room r;
            const Shooter sh = shooter(r);
            if (kind == 0) User[sh.s]->Target = nullptr;
            // A sprite record outside the sprite array, so a number worked out from its address is
            // no valid sprite number.
            static spriterec outside;
            if (kind == 1) User[sh.s]->Target = &outside;
            if (kind == 2) {
                KillSprite(sh.t);  // the enemies after it pick anew: point this one back at the freed sprite
                User[sh.s]->Target = &sprite[sh.t];
            }
            const int n = livesprites();
            const int32_t k = krandcount;
            EXPECT_EQ(launch(sh.s), 0);
            EXPECT_EQ(livesprites(), n);
            // Being turned away must cost nothing: no sprite made and no random number used,
            // whichever of the three bad targets it was.
            EXPECT_EQ(krandcount, k);
            // Drops the pointer to the foreign or freed sprite before the next room is built.
            User[sh.s]->Target = nullptr;
        }
    }
}

TEST(EnemyLaunchers, NukeWithoutATargetFliesLeftOfTheAim)
{
    Room r;
    const int16_t s = r.actor(8192, 8192);
    sprite[s].ang = 0;
    sprite[s].z = SHOOTER_Z;
    InitEnemyNuke(s);
    const int16_t shot = r.first(STAT_MISSILE, 2018);
    ASSERT_GE(shot, 0);
    EXPECT_EQ(User[shot]->zchange, 9200);
    // Five units left of angle 0, wrapped into the circle of 2048: 2043, not -5.
    EXPECT_EQ(sprite[shot].ang, 2048 - 5);
    EXPECT_EQ(sprite[shot].pal, 19);
    EXPECT_EQ(User[s]->PauseTics, 128);
}

// A zombie standing on a flat floor launches its nuke from above its feet, so the shot flies.
TEST(EnemyLaunchers, NukeFromAShooterOnTheFloorFlies)
{
    Room r;
    const Shooter sh = shooter(r);
    // Undoes the height that shooter() gave both, so the shot has to find its own clearance from
    // the floor.
    sprite[sh.s].z = sprite[sh.t].z = 0;  // on the floor
    InitEnemyNuke(sh.s);
    const int16_t shot = r.first(STAT_MISSILE, 2018);
    ASSERT_GE(shot, 0) << "not deleted by its launch run";
    EXPECT_LT(sprite[shot].z, 0) << "above the floor";
    const int32_t x0 = sprite[shot].x;
    // Stops early if the shot is gone, so DoRocket isn't called on a freed sprite.
    for (int i = 0; i < 4 && r.first(STAT_MISSILE, 2018) >= 0; i++) DoRocket(shot);
    EXPECT_NE(sprite[shot].x, x0) << "it flies";
}

TEST(EnemyLaunchers, SerpentRingOfTwelveSkulls)
{
    Room r;
    const int16_t s = r.actor(16384, 16384);
    sprite[s].ang = 1500;
    InitSerpRing(s);
    std::vector<int16_t> skulls;
    for (int16_t k = headspritestat[STAT_SHRAP]; k >= 0; k = nextspritestat[k])
        if (User[k] && User[k]->ID == 822) skulls.push_back(k);
    ASSERT_EQ(skulls.size(), 12u);
    EXPECT_EQ(User[s]->Counter, 12);
    std::set<int16_t> orbit;
    int each_way[2] = {0, 0};
    for (int16_t k : skulls) {
        orbit.insert(User[k]->SlideAng);
        // For skulls this flag tells the direction they circle in, not a bounce. Used as an index,
        // it sorts them into two halves.
        each_way[(User[k]->Flags & U_BOUNCING) != 0]++;
        EXPECT_EQ(sprite[k].owner, s);
        EXPECT_EQ(User[k]->Dist, 600);
        EXPECT_EQ(User[k]->TargetDist, 2800);
        EXPECT_EQ(sprite[k].extra & 0x800, 0);
    }
    std::set<int16_t> want;
    // Twelve skulls stand 170 apart, starting behind the serpent: 1500 - 1024 = 476, and the last
    // at 476 + 11 * 170 = 2346, which wraps to 298.
    for (int i = 0; i < 12; i++) want.insert((int16_t)((1500 - 1024 + 170 * i) & 2047));
    EXPECT_EQ(orbit, want);
    EXPECT_EQ(each_way[0], 6);
    EXPECT_EQ(each_way[1], 6);
}

TEST(EnemyLaunchers, SerpentCountsOnlyTheSkullsMade)
{
    Room r;
    const int16_t s = r.actor(16384, 16384);
    std::vector<int16_t> filler;
    for (;;) {
        const int16_t f = insertsprite(r.room, STAT_DEFAULT);
        if (f < 0) break;
        filler.push_back(f);
    }
    // Exactly five sprites are free again, fewer than the twelve the ring asks for.
    for (int i = 0; i < 5; i++) deletesprite(filler.back()), filler.pop_back();
    InitSerpRing(s);
    // The count has to follow the skulls that were really made. A fixed 12 would leave the serpent
    // counting seven that don't exist.
    EXPECT_EQ(User[s]->Counter, 5);
    for (int16_t f : filler) deletesprite(f);
}

// ---------------------------------------------------------------------------------------------------------------
// Traps and guns

TEST(Traps, ShotsAlongTheMarker)
{
    struct Case {
        int (*trap)(int16_t);
        int16_t id, speed;
        uint8_t xrepeat, yrepeat;
    } cases[] = {
        {InitFireballTrap, 2035, 750, 44, 44}, {InitBoltTrap, 2018, 950, 32, 32}, {InitSpearTrap, 2230, 750, 16, 26}};
    for (const Case &c : cases) {
        Room r;
        // Angle 512 points along positive y. All the speed must therefore show up in ychange, with
        // nothing in xchange or zchange.
        const int16_t t = SpawnSprite(STAT_TRAP, 0, nullptr, r.room, 8192, 8192, -8192, 512, 0);
        sprite[t].picnum = ACTOR_PIC;
        const int shot = c.trap(t);
        ASSERT_GT(shot, 0);
        EXPECT_EQ(User[shot]->ID, c.id);
        EXPECT_EQ(sprite[shot].xvel, c.speed);
        EXPECT_EQ(sprite[shot].ang, 512);
        EXPECT_EQ(User[shot]->xchange, 0);
        EXPECT_EQ(User[shot]->ychange, c.speed);
        EXPECT_EQ(User[shot]->zchange, 0);
        EXPECT_EQ(sprite[shot].xrepeat, c.xrepeat);
        EXPECT_EQ(sprite[shot].yrepeat, c.yrepeat);
        EXPECT_EQ(sprite[shot].owner, t);
    }
}

// The player and the gun stand in different sectors, so the sector of a shot tells which of the
// two it was launched from.
TEST(Guns, ByGunType)
{
    struct Case {
        const char *what;
        int (*gun)(int16_t, PlayerRec *);
        int16_t id, speed;
        // Horizon 100 is level, so 90 is ten steps off: the tank shell's factor of 150 gives 1500,
        // the laser's 32 gives 320.
        int32_t zvel_at_90;  // horizon 90: 10 x the factor
        bool players_sector, weaponnum;
    } cases[] = {
        {"tank shell", InitTankShell, 0, 1200, 1500, false, true},
        {"rocket", InitTurretRocket, 2018, 1350, 1680, false, true},
        {"fireball", InitTurretFireball, 2035, 2000, 2500, false, true},
        {"rail", InitTurretRail, 2017, 1200, 1280, true, false},
        {"laser", InitTurretLaser, 2018, 300, 320, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::MapBuilder b;
        const int a = b.addrect(0, 0, 16384, 16384, 0, -65536);
        const int gs = b.addrect(16384, 0, 32768, 16384, 0, -65536);
        b.joinportals();
        b.setstart(8192, 8192, -14848, 0, (int16_t)a);
        Room r(b);
        r.pp->Horiz = 90;
        const int16_t g = SpawnSprite(STAT_DEFAULT, 0, nullptr, (int16_t)gs, 20000, 8192, -8192, 0, 0);
        // Any value but 0 would do. It shows whether the gun's number was passed on to the shot or
        // the shot kept 0.
        User[g]->WeaponNum = 3;
        c.gun(g, r.pp);
        const int16_t w = r.first(STAT_MISSILE, c.id);
        ASSERT_GE(w, 0);
        EXPECT_EQ(sprite[w].xvel, c.speed);
        EXPECT_EQ(sprite[w].zvel, c.zvel_at_90);
        EXPECT_EQ(User[w]->zchange, c.zvel_at_90);
        // The player at the gun owns the shot, not the gun sprite, while the flag below records
        // that it came from an object.
        EXPECT_EQ(sprite[w].owner, r.pp->PlayerSprite);
        EXPECT_NE(User[w]->Flags2 & U2_OBJECT_WEAPON, 0u);
        EXPECT_EQ(sprite[w].sectnum, c.players_sector ? a : gs);
        EXPECT_EQ(User[w]->WeaponNum, c.weaponnum ? 3 : 0);
    }
}

TEST(Guns, MicroVolleyOfTen)
{
    Room r;
    r.pp->Horiz = 100;
    const int16_t g = SpawnSprite(STAT_DEFAULT, 0, nullptr, r.room, 4096, 8192, -8192, 0, 0);
    const int16_t t = r.actor(12000, 8192);
    // The player's sprite is put just behind the gun, in line with the target to the east.
    sprite[r.pp->PlayerSprite].x = 4000, sprite[r.pp->PlayerSprite].y = 8192;
    InitTurretMicro(g, r.pp);
    EXPECT_EQ(r.count(STAT_MISSILE, 2018), 10);
    int goals = 0;
    for (int16_t w = headspritestat[STAT_MISSILE]; w >= 0; w = nextspritestat[w]) {
        if (!User[w] || User[w]->ID != 2018) continue;
        // Adds up to the number of missiles that have this actor as their goal.
        goals += User[w]->Goal == t;
        EXPECT_GE(User[w]->WaitTics, 10);
        EXPECT_LT(User[w]->WaitTics, 50);
    }
    EXPECT_EQ(goals, 1);  // one candidate: the first missile takes it, the rest fly loose
    // The flag marks the actor as taken, which goes with only one missile in ten choosing it.
    EXPECT_NE(User[t]->Flags & U_AIMED_AT, 0u);
}

// ---------------------------------------------------------------------------------------------------------------
// Drips

TEST(Drips, GeneratorIntervals)
{
    struct Case {
        int16_t lotag;
        std::set<int32_t> allowed;
    };
    std::set<int32_t> any;
    for (int i = 0; i < 256; i++) any.insert(i);
    // Setting 5 means 5 * 120 = 600 tics, with 0, 120 or 240 added at random. Setting 0 takes
    // anything from 0 to 255.
    const Case cases[] = {{5, {600, 720, 840}}, {0, any}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lotag);
        Room r;
        const int16_t gen = SpawnSprite(STAT_NO_STATE, 0, nullptr, r.room, 8192, 8192, -60000, 0, 0);
        sprite[gen].lotag = c.lotag;
        User[gen]->WaitTics = 0;
        std::set<int32_t> seen;
        int drops = 0;
        for (int i = 0; i < 400; i++) {
            // Makes the next drop due at once, so every call reloads the wait and shows one random
            // interval.
            User[gen]->WaitTics = 0;
            const int d = GenerateDrips(gen);
            ASSERT_GT(d, 0);
            drops++;
            seen.insert(User[gen]->WaitTics);
            EXPECT_TRUE(c.allowed.count(User[gen]->WaitTics)) << User[gen]->WaitTics;
            // Without this, 400 drops would pile up in the room.
            KillSprite((int16_t)d);
        }
        if (c.lotag == 5) {
            // Equality, not just membership: in 400 reloads each of the three intervals has to
            // come up.
            EXPECT_EQ(seen, c.allowed);
        } else {
            EXPECT_GT(seen.size(), 100u);
        }
        EXPECT_EQ(drops, 400);
        // Between reloads nothing falls.
        User[gen]->WaitTics = 13;
        EXPECT_EQ(GenerateDrips(gen), 0);
        // A call takes off 6 tics, twice what a vent takes: 13 - 6 = 7.
        EXPECT_EQ(User[gen]->WaitTics, 7);
    }
}

TEST(Drips, DropFallsAndSplashes)
{
    Room r;
    const int16_t gen = SpawnSprite(STAT_NO_STATE, 0, nullptr, r.room, 8192, 8192, -60000, 0, 0);
    sprite[gen].lotag = 1;
    sprite[gen].extra = 0x40;
    const int d = GenerateDrips(gen);
    ASSERT_GT(d, 0);
    EXPECT_EQ(sprite[d].statnum, STAT_DRIP);
    EXPECT_EQ(sprite[d].pal, 13);
    EXPECT_EQ(sprite[d].owner, gen);
    EXPECT_EQ(User[d]->LoZ, 0);  // found at once
    int steps = 0;
    while (User[d]->State == s_CoolgDrip && steps < 100) DoCoolgDrip((int16_t)d), steps++;
    // The loop also ends after 100 steps, so the state is checked to tell a splash from a drop
    // still falling.
    EXPECT_EQ(User[d]->State, s_GoreFloorSplash);
    EXPECT_EQ(sprite[d].z, -1024);
    EXPECT_EQ(sprite[d].xrepeat, 32);
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures and sameness

TEST(Pictures, EveryTileTheTablesNameIsDrawn)
{
    std::set<int> tiles;
    for (const auto &t : fixtures::sampletiles()) tiles.insert(t.first);
    std::vector<const StateRec *> states;
    for (const StateRec &s : s_VulcanBoulder) states.push_back(&s);
    for (const StateRec &s : s_EMPBurst) states.push_back(&s);
    for (const StateRec &s : s_EMP) states.push_back(&s);
    for (const StateRec &s : s_CoolgDrip) states.push_back(&s);
    // Only the first state of each rotation is looked up for the spear and the grenade.
    for (const auto &rot : s_Spear) states.push_back(&rot[0]);
    for (const auto &rot : s_Grenade) states.push_back(&rot[0]);
    for (const StateRec *s : states) EXPECT_TRUE(tiles.count(s->Pic)) << "no picture for tile " << s->Pic;
    // The pictures the launchers' shots start on.
    for (int pic : {2206, 2207, 2208, 2209, 2210, 2102, 2230, 2025, 2031, 2197, 2035, 2098, 2223, 2110, 3201, 1748})
        EXPECT_TRUE(tiles.count(pic)) << "no picture for tile " << pic;
}

// The showcase map: its three vents are set up, the open ones erupt and throw, and the gated one waits until a
// player stands on the platform.
TEST(VentsMap, VentsEruptAndTheGatedOneWaitsForThePlatform)
{
    Room r(fixtures::ventsmap());
    std::vector<int16_t> vents;
    for (int16_t i = headspritestat[STAT_NO_STATE]; i >= 0; i = nextspritestat[i])
        if (User[i] && User[i]->ActorActionFunc == DoLavaErupt) vents.push_back(i);
    // An ASSERT, because the rest of the test means nothing without the three vents.
    ASSERT_EQ(vents.size(), 3u);
    int16_t gated = -1;
    for (int16_t v : vents)
        if (sprite[v].extra & 0x40) gated = v;
    ASSERT_GE(gated, 0);
    EXPECT_NE(sector[fixtures::VENT_PLATFORM].extra & 0x4000, 0);
    const int16_t wait = User[gated]->WaitTics;
    std::set<int16_t> erupted;
    int boulders = 0;
    for (int i = 0; i < 1500; i++) {
        gamesim::tick();
        for (int16_t v : vents)
            if (User[v]->Flags & U_ACTIVE) erupted.insert(v);
        // Keeps the highest number seen at one time, since boulders disappear again before the run
        // ends.
        boulders = std::max(boulders, r.count(STAT_MISSILE, 2196));
    }
    EXPECT_EQ(erupted.size(), 2u);
    EXPECT_EQ(erupted.count(gated), 0u);
    // The wait is exactly as it was after 1500 ticks, so the gate holds the cycle still and
    // doesn't just keep the vent from erupting.
    EXPECT_EQ(User[gated]->WaitTics, wait);
    EXPECT_GT(boulders, 0);

    // On the platform the gated vent runs its cycle and throws too.
    r.pp->PosX = 18432, r.pp->PosY = 10240, r.pp->PosZ = -1024 - (40 << 8);
    r.pp->Sector = fixtures::VENT_PLATFORM;
    bool went = false;
    for (int i = 0; i < 1500 && !went; i++) {
        // A tick may work out the player's sector anew, so the platform is set again before each
        // one.
        r.pp->Sector = fixtures::VENT_PLATFORM;
        gamesim::tick();
        went = (User[gated]->Flags & U_ACTIVE) != 0;
    }
    EXPECT_TRUE(went);
}

// Plays a fixed scene and boils the end state down to one number. Lava, boulders, grenades and
// rockets are mixed because each draws random numbers, and one extra draw would shift all that
// follow.
uint32_t ventrun()
{
    Room r;
    vent(r, 400, 0, 1, 3, 3);
    vent(r, 400, 1, 2, 3, 3);
    const Shooter sh = shooter(r);
    for (int i = 0; i < 300; i++) {
        // Fires in ticks 0, 50, 100, 150, 200 and 250, so shots are in the air while the vents
        // change between rest and eruption.
        if (i % 50 == 0) {
            InitSpriteGrenade(sh.s);
            InitEnemyRocket(sh.s);
        }
        gamesim::tick();
    }
    return gamesim::worlddigest();
}

TEST(Sameness, IdenticalRunsEndAlike)
{
    // The runs follow one another in one process. They can only match if building a room also
    // restarts everything the first run changed, the random numbers included.
    const uint32_t a = ventrun(), b = ventrun();
    EXPECT_EQ(a, b);
}

}  // namespace
