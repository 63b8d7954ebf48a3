// The flying enemies: the coolg's birth and fade cycle with its drips, the hover rules of coolg and hornet, the
// hornet swarm, the mines' waits, jumps, bursts and payloads, and a run with breeding bunnies and a bursting skull.
#include "gamesim.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"

#include "ai.h"
#include "bunny.h"
#include "coolg.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "hornet.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "rooms.h"
#include "skull.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

// The seed after which RandomRange(range) gives v.
void seedfor(int range, int v)
{
    // RandomRange reads and advances randomseed, so each trial starts from its own s. On a match
    // the seed is put back to s, so the caller's next draw, not the one after it, yields v. Only 0
    // to 65535 are tried.
    for (int32_t s = 0; s < 65536; s++) {
        randomseed = s;
        if (RandomRange(range) == v) {
            randomseed = s;
            return;
        }
    }
    // A fatal failure leaves only this helper. The calling test is marked failed but carries on
    // with whatever seed the last trial left behind.
    FAIL();
}

// One room 30000 x 8192, floor 0, ceiling -32768, with the player at (PX, PY).
struct Sky {
    static constexpr int32_t PX = 12000, PY = 4000;
    PlayerRec *pp = nullptr;
    int16_t body = -1;

    // Checks in here are EXPECT, not ASSERT, because a fatal assertion expands to a return that a
    // constructor does not accept. Building another Sky loads the level again and resets the
    // globals below, so each case can begin with a fresh one.
    explicit Sky(const std::vector<fixtures::MapSprite> &extra = {})
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, 30000, 8192, 0, -32768);
        // This 700 x 700 room becomes sector 1. It starts at y 9000 while the main room ends at
        // 8192, so the two do not touch and what lives here stays apart from the player and the
        // flyers.
        b.addrect(14000, 9000, 14700, 9700, 0, -32768);
        // Assigning the whole MapSprite over the added one carries across the fields that the call
        // does not take, such as pal.
        for (const fixtures::MapSprite &m : extra) b.addsprite(m.sectnum, m.x, m.y, m.z, m.picnum) = m;
        b.setstart(PX, PY, -8192, 0, 0);
        // These globals outlive a level. Left over from an earlier Sky they would leak into the
        // next test, or make the second of two identical runs differ from the first.
        gNet = NetRulesRec{};
        Bunny_Count = 0;
        ChopTics = 0;  // the idle player's chopsticks would come out at a different tick in a second run
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
        EXPECT_TRUE(gamesim::loadlevel(b));
        numplayers = 1;
        connecthead = 0;
        // The player list is linked through connectpoint2, and -1 ends it after player 0.
        connectpoint2[0] = -1;
        myconnectindex = 0;
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        // PlayerSprite is read only after both player setup calls have run; body is then the index
        // the tests use as the flyers' target.
        body = pp->PlayerSprite;
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
    }
    // Tile, position and tags are all written before ActorSpawn, which chooses and sets up the
    // actor from them. The 64 repeats are a mere starting size that the actor's own setup may
    // replace. The sprite goes into sector 0, so x and y must lie in the main room.
    static int16_t place(int16_t pic, int32_t x, int32_t y, int32_t z, int16_t hitag = 0, int16_t lotag = 0)
    {
        const int16_t s = COVERinsertsprite(0, STAT_DEFAULT);
        spriterec *sp = &sprite[s];
        sp->x = x, sp->y = y, sp->z = z;
        sp->picnum = pic;
        sp->xrepeat = sp->yrepeat = 64;
        sp->hitag = hitag, sp->lotag = lotag;
        EXPECT_EQ(ActorSpawn(sp), 1);
        return s;
    }
    // Looks through every slot, whatever status list the sprite is on, so actors that have moved
    // to a dead or missile list still count. Free slots are passed over by their statnum, and
    // sprites without a user record are skipped.
    static int count(int16_t id)
    {
        int n = 0;
        for (int16_t s = 0; s < MAXSPRITES; s++)
            if (sprite[s].statnum < MAXSTATUS && User[s] && User[s]->ID == id) n++;
        return n;
    }
    static int statcount(int16_t stat)
    {
        int n = 0;
        for (int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) n++;
        return n;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Coolg

TEST(Coolg, SetupAndBirthFromACoolie)
{
    Sky w;
    // Taken before the spawn, so the later check sees exactly the one kill that this coolg adds.
    const int16_t killable = TotalKillable;
    const int16_t c = Sky::place(4277, 20000, 4000, -8000);
    const UserRec *u = User[c];
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->ID, COOLG_KIND);
    EXPECT_EQ(u->Health, 65);
    EXPECT_EQ(u->ActorActionSet, &CoolgActionSet);
    EXPECT_EQ(u->Attrib, &CoolgAttrib);
    EXPECT_EQ(u->Personality, &CoolgPersonality);
    EXPECT_EQ(u->SaveZ, -8000);
    EXPECT_EQ(u->FloorDist, 0x1000);
    EXPECT_EQ(u->CeilingDist, 0x1400);
    EXPECT_TRUE(u->Flags & U_FLOATING);
    EXPECT_EQ(sprite[c].xrepeat, 42);
    EXPECT_EQ(sprite[c].clipdist, 50);
    EXPECT_EQ(TotalKillable, killable + 1);
    // The map's other coolg tile makes the same kind.
    EXPECT_EQ(User[Sky::place(1441, 21000, 4000, -8000)]->ID, COOLG_KIND);

    // A coolie's ghost rises in its birth state, then becomes a full coolg; it counts once in the end.
    const int16_t coolie = COVERinsertsprite(0, STAT_ENEMY);
    // Shade 7 here and palette 9 on the next line are marks: finding them on the ghost later shows
    // that it copied them from the coolie.
    sprite[coolie].x = 18000, sprite[coolie].y = 4000, sprite[coolie].z = 0, sprite[coolie].shade = 7;
    SpawnUser(coolie, 1400, nullptr)->spal = 9;
    const int16_t before = TotalKillable;
    ASSERT_EQ(NewCoolg(coolie), 0);
    int16_t g = -1;
    // The coolie sits on the same status list, so the ghost is picked out by its birth state. If
    // there is none, g stays -1 and the assertion stops the test before User[g] is read.
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        if (User[i] && User[i]->State == s_CoolgBirth) g = i;
    ASSERT_GE(g, 0);
    EXPECT_EQ(sprite[g].pal, 9);
    EXPECT_EQ(User[g]->spal, 9);
    EXPECT_EQ(sprite[g].shade, 7);
    EXPECT_EQ(TotalKillable, before + 1);
    // The first loop runs the birth until the run group takes over, the second until that group's
    // first state is reached. The limit of 200 turns a stuck animation into a failed check instead
    // of an endless loop.
    for (int i = 0; i < 200 && User[g]->Rot != &sg_CoolgRun; i++) StateControl(g);
    for (int i = 0; i < 200 && User[g]->State != s_CoolgRun[0]; i++) StateControl(g);
    EXPECT_EQ(User[g]->State, s_CoolgRun[0]);
    EXPECT_EQ(User[g]->Health, 65);
    EXPECT_EQ(User[g]->Personality, &CoolgPersonality);
    EXPECT_EQ(User[g]->ActorActionSet, &CoolgActionSet);
    // Becoming a full coolg goes through setup values like those of a placed one, yet it must not
    // add a second kill.
    EXPECT_EQ(TotalKillable, before + 1);

    // No free sprite: no ghost and no count.
    std::vector<int16_t> filler;
    // Takes every free slot until the insert returns a negative index. The indices are kept so
    // that the slots can be given back at the end.
    for (int16_t k; (k = COVERinsertsprite(0, STAT_DEFAULT)) >= 0;) filler.push_back(k);
    const int n = Sky::count(COOLG_KIND);
    // The return value is 0 with or without a ghost, so only the two counts can show that nothing
    // was made.
    EXPECT_EQ(NewCoolg(coolie), 0);
    EXPECT_EQ(Sky::count(COOLG_KIND), n);
    EXPECT_EQ(TotalKillable, before + 1);
    for (int16_t k : filler) KillSprite(k);
}

TEST(Coolg, FadeCycleAndDripsOnlyWhileVisible)
{
    Sky w;
    const int16_t c = Sky::place(4277, 20000, 4000, -12000);
    UserRec *u = User[c];
    // With no action function and no target set, the loop is left to the fade cycle and the drips.
    u->ActorActionFunc = nullptr;
    u->Target = nullptr;
    std::map<int, int> callsin;            // calls spent in each phase
    int drips_seen = 0, drips_hidden = 0;  // drips while visible and while invisible
    std::vector<int> order;
    for (int call = 0; call < 3000; call++) {
        // Nothing but DoCoolgMove runs between the two counts, so the difference is what this one
        // call dripped.
        const int missiles = Sky::statcount(STAT_MISSILE);
        DoCoolgMove(c);
        const int made = Sky::statcount(STAT_MISSILE) - missiles;
        // Visibility is read after the call, so a call that changes phase is booked under the
        // phase it ends in.
        if (sprite[c].cstat & 0x8000) drips_hidden += made;
        else drips_seen += made;
        callsin[u->KindFlag]++;
        // A phase is noted only when it differs from the last one, which folds 3000 calls into a
        // short list such as 0, 1, 2, 3, 0.
        if (order.empty() || order.back() != u->KindFlag) order.push_back(u->KindFlag);
        // Phase 2 must carry the invisible bit 0x8000, phase 0 must show full size and the usual
        // shade, and phase 1 must be translucent through bit 0x2.
        if (u->KindFlag == 2) { EXPECT_TRUE(sprite[c].cstat & 0x8000); }
        if (u->KindFlag == 0) {
            EXPECT_EQ(sprite[c].xrepeat, 42);
            EXPECT_EQ(sprite[c].shade, -10);
        }
        if (u->KindFlag == 1) { EXPECT_TRUE(sprite[c].cstat & 0x2); }
    }
    EXPECT_EQ(drips_hidden, 0);
    EXPECT_GT(drips_seen, 0);
    // The phases follow each other in their order.
    ASSERT_GE(order.size(), 8u);
    // The minimum of eight entries above keeps this loop from passing on an empty list. The
    // remainder closes the ring: after phase 3 comes (3 + 1) % 4 = 0.
    for (size_t i = 1; i < order.size(); i++) EXPECT_EQ(order[i], (order[i - 1] + 1) % 4) << i;
    // Fading shrinks and darkens it.
    u->KindFlag = 0, u->KindValue = 6;
    sprite[c].xrepeat = 42, sprite[c].shade = -10;
    // KindValue was set to 6, so this single call uses up phase 0 and enters phase 1. The size and
    // shade are read only after it, which makes the next call a plain fade step of one each.
    DoCoolgMove(c);
    ASSERT_EQ(u->KindFlag, 1);
    const uint8_t xr = sprite[c].xrepeat;
    const int8_t sh = sprite[c].shade;
    DoCoolgMove(c);
    EXPECT_EQ(sprite[c].xrepeat, xr - 1);
    EXPECT_EQ(sprite[c].shade, sh + 1);
}

TEST(Coolg, DiesWhenItsSpriteStopsBlocking)
{
    Sky w;
    const int16_t c = Sky::place(4277, 20000, 4000, -12000);
    User[c]->Target = nullptr;
    // The control call: with bit 0x100 still set the coolg must live, so the death after the bit
    // is cleared comes from that bit alone.
    DoCoolgMatchPlayerZ(c);
    EXPECT_FALSE(User[c]->Flags & U_DYING);
    sprite[c].cstat &= ~0x100;
    DoCoolgMatchPlayerZ(c);
    EXPECT_TRUE(User[c]->Flags & U_DYING);
}

// ---------------------------------------------------------------------------------------------------------------
// Hovering

TEST(Flyers, HoverRules)
{
    struct Case {
        const char *name;
        int16_t pic;
        int16_t depth;
        bool floorsprite;
        int32_t savez;
        // Starts one bob step before the wanted angle, as the call advances the counter first. 512
        // - 48 lands on 512, the sine's positive peak, and 1536 - 48 lands on 1536, its lowest
        // point.
        int16_t counter;
        // z grows downward. For a low coolg the height is floor 0, less the distance 0x1000, less
        // the bob's reach 16384 / 8 = 0x800, giving -0x1800; over a floor sprite the reach is left
        // out. Depth 40 raises the base by 40 * 256 - 0x800 = 8192, so the coolg hovers at -14336
        // and the hornet at -16384.
        int32_t wantsave, wantz;  // wantz 0: the hover height plus the bob
    };
    // Room floor 0, ceiling -32768. Coolg: floor distance 0x1000, ceiling 0x1400, bob sine/8, step 48.
    // Hornet: both distances 0x1000, bob sine/4, step 60.
    const Case cases[] = {
        {"coolg low", 4277, 0, false, 0, 512 - 48, -0x1800, 0},
        {"coolg over a floor sprite", 4277, 0, true, 0, 512 - 48, -0x1000, 0},
        {"coolg over deep liquid", 4277, 40, false, 0, 512 - 48, -(40 * 256 - 0x800) - 0x1800, 0},
        {"hornet over deep liquid", 800, 40, false, 0, 512 - 60, -(40 * 256 - 0x800) - 0x2000, 0},
        {"coolg mid air bobbing", 4277, 0, false, -16000, 0, -16000, 0},
        {"coolg at the ceiling", 4277, 0, false, -40000, 1536 - 48, -32768 + 0x1400 + 0x1000, -32768 + 0x1400 + 0x1000},
        {"hornet at the ceiling", 800, 0, false, -40000, 1536 - 60, -32768 + 0x1000 + 0x2000, -32768 + 0x1000 + 0x2000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sky w;
        const int16_t s = Sky::place(c.pic, 20000, 4000, -12000);
        UserRec *u = User[s];
        u->Target = nullptr;
        // The limits are written by hand since the match function is called directly; it works
        // from these fields of the user record.
        u->LoZ = 0, u->HiZ = -32768;
        u->LoSector = &sector[0];
        u->HiSprite = nullptr;
        u->LoSprite = c.floorsprite ? &sprite[w.body] : nullptr;
        if (c.depth) GetSectUser(0)->Depth = c.depth;
        u->SaveZ = c.savez;
        u->Counter = c.counter;
        if (c.pic == 800) DoHornetMatchPlayerZ(s);
        else DoCoolgMatchPlayerZ(s);
        // Uses the counter as the call left it, which is the angle that the sprite's z was
        // computed from.
        const int32_t bob = c.pic == 800 ? sintable[u->Counter] / 4 : sintable[u->Counter] / 8;
        EXPECT_EQ(u->SaveZ, c.wantsave);
        // At the ceiling the bob is at its upward extreme and would lift the sprite past the
        // limit, so z is held at the limit itself: -32768 + 0x1400 + 0x1000 = -23552 for the
        // coolg.
        EXPECT_EQ(sprite[s].z, c.wantz ? c.wantz : c.wantsave + bob);
    }
}

TEST(Flyers, HoverFollowsTheTarget)
{
    Sky w;
    const int16_t c = Sky::place(4277, 20000, 4000, -16000);
    const int16_t h = Sky::place(800, 21000, 4000, -16000);
    for (int16_t s : {c, h}) {
        User[s]->Target = &sprite[w.body];
        User[s]->SaveZ = -24000;
    }
    // The body stands far below: the coolg sinks 1020 a call, the hornet dives 0x1800.
    seedfor(100, 0);
    DoCoolgMatchPlayerZ(c);
    // The first match may have drawn from the generator, so the seed is chosen again right before
    // the hornet's call, for its own range of 200.
    seedfor(200, 0);
    DoHornetMatchPlayerZ(h);
    EXPECT_EQ(User[c]->SaveZ, -24000 + 1020);
    EXPECT_EQ(User[h]->SaveZ, -24000 + 0x1800);
}

// Circling: the turn, the climb and the time are drawn in that order (recorded from the generator at the same
// seed); each call turns by the step, moves 400 and climbs, until the time runs out or the ceiling comes near.
TEST(Flyers, CirclingTurnsClimbsAndEnds)
{
    struct Kind {
        const char *name;
        int16_t pic;
        int (*init)(int16_t);
        int (*circle)(int16_t);
        // The climb is the base plus the masked draw: 400 to 655 for the coolg, 200 to 327 for the
        // hornet. The time is one, two or three times waitbase, so 120, 240 or 360 tics against
        // 60, 120 or 180.
        int climbmask, climbbase, waitbase, ceilinggap;
    } const kinds[] = {
        {"coolg", 4277, InitCoolgCircle, DoCoolgCircle, 255, 400, 120, 0x800},
        {"hornet", 800, InitHornetCircle, DoHornetCircle, 127, 200, 60, 0x1000},
    };
    for (const Kind &k : kinds)
        for (int32_t seed : {11, 4321, 30000}) {
            SCOPED_TRACE(testing::Message() << k.name << " seed " << seed);
            Sky w;
            const int16_t s = Sky::place(k.pic, 15000, 4000, -16000);
            UserRec *u = User[s];
            spriterec *sp = &sprite[s];
            u->HiZ = -32768, u->LoZ = 0;
            u->SaveZ = -16000;  // nearer the floor: it climbs
            sp->ang = 0;
            const int32_t x0 = sp->x, y0 = sp->y;
            randomseed = seed;
            // Declarators are evaluated from left to right, so these three draws come in the order
            // init makes them. Rewinding the seed afterwards lets init draw the same numbers.
            const int turn = krand1(), climb = krand1(), wait = RandomRange(3);
            randomseed = seed;
            k.init(s);
            // The low ten bits decide the side: below 512 turns by -133, otherwise by 133, out of
            // 2048 for a full circle.
            const int16_t step = (turn & 1023) < 512 ? -133 : 133;
            const int16_t rise = (int16_t)(k.climbbase + (climb & k.climbmask));
            EXPECT_EQ(u->Counter2, step);
            EXPECT_EQ(u->jump_speed, rise);
            EXPECT_EQ(sp->xvel, 400);
            // The first call ran at once.
            EXPECT_EQ(sp->ang, step & 2047);
            // It moved along its new angle.
            const int64_t dx = sp->x - x0, dy = sp->y - y0, c = sintable[(step + 512) & 2047], sn = sintable[step & 2047];
            // The sines are scaled by 16384. The dot product demands more than 100 units of travel
            // along the new angle, and the cross product below allows at most 2 units to the side,
            // enough for rounding.
            EXPECT_GT(dx * c + dy * sn, 100 * 16384);
            EXPECT_LE(std::abs(dx * sn - dy * c), 2 * 16384);
            // One call stands for 6 tics: the height changes by six times the climb speed,
            // downward in value because up is negative, and the wait loses 6.
            EXPECT_EQ(u->SaveZ, -16000 - rise * 6);
            EXPECT_EQ(u->WaitTics, k.waitbase + k.waitbase * wait - 6);
            ASSERT_EQ(u->ActorActionFunc, k.circle);
            // Starts at 1 because init has already made the first circling call.
            int calls = 1;
            while (u->ActorActionFunc == k.circle && calls < 1000) {
                u->SaveZ = -16000;  // keep clear of the ceiling
                k.circle(s);
                calls++;
            }
            // For a wait of 120, twenty calls bring the time to 0 and the twenty-first finds it
            // used up, hence 120 / 6 + 1 = 21.
            EXPECT_EQ(calls, (k.waitbase + k.waitbase * wait) / 6 + 1) << "the time ran out";
            EXPECT_EQ(u->WaitTics, 0);

            // Climbing into the ceiling's reach stops there and gives up circling.
            k.init(s);
            // The lowest z value the climb may reach: for the coolg -32768 + 0x1400 + 0x800 =
            // -25600, for the hornet -32768 + 0x1000 + 0x1000 = -24576.
            const int32_t top = u->HiZ + u->CeilingDist + k.ceilinggap;
            u->SaveZ = -16000;
            // Set after init, which draws its own speed. The + 2 makes one call overshoot despite
            // the rounded division: for the coolg 9600 / 6 + 2 = 1602, and 1602 * 6 = 9612 passes
            // the limit by 12, so SaveZ must be clamped to top.
            u->jump_speed = (int16_t)((-16000 - top) / 6 + 2);
            k.circle(s);
            EXPECT_EQ(u->SaveZ, top);
            EXPECT_NE(u->ActorActionFunc, k.circle);
        }
}

// Meeting a wall ends the coolg's circling; the hornet first turns about and circles the other way.
TEST(Flyers, CirclingIntoAWall)
{
    for (const int16_t pic : {(int16_t)4277, (int16_t)800}) {
        SCOPED_TRACE(pic);
        Sky w;
        // The wall lies at y 8192, 250 units away, and a call moves 400, so one step straight at
        // it must hit.
        const int16_t s = Sky::place(pic, 15000, 8192 - 250, -16000);
        UserRec *u = User[s];
        u->HiZ = -32768, u->LoZ = 0, u->SaveZ = -16000;
        if (pic == 800) InitHornetCircle(s);
        else InitCoolgCircle(s);
        const int16_t step = u->Counter2;
        // Init has already turned and moved the flyer once, so the position is restored before the
        // call under test.
        sprite[s].x = 15000, sprite[s].y = 8192 - 250;
        // The call adds step before it moves: with a step of 133 the angle goes from 379 to 512,
        // which is straight along +y.
        sprite[s].ang = (int16_t)((512 - step) & 2047);  // the next turn faces the wall
        // A long wait keeps the timer from ending the circle, so that only the wall can.
        u->WaitTics = 1000;
        if (pic == 800) {
            DoHornetCircle(s);
            EXPECT_EQ(u->Counter2, -step);
            // 1536 is 512 + 1024, exactly the opposite way; the smaller y shows that it also moved
            // off the wall in the same call.
            EXPECT_EQ(sprite[s].ang, 1536);
            EXPECT_LT(sprite[s].y, 8192 - 250);
            EXPECT_EQ(u->ActorActionFunc, DoHornetCircle);
        } else {
            DoCoolgCircle(s);
            EXPECT_EQ(u->Counter2, step);
            EXPECT_NE(u->ActorActionFunc, DoCoolgCircle);
        }
    }
}

// Both death falls drop the body to the floor and leave it on the dead pictures.
TEST(Flyers, DeathFallsEndOnTheFloor)
{
    struct Kind {
        int16_t pic;
        int (*death)(int16_t);
    } const kinds[] = {{4277, DoCoolgDeath}, {800, DoHornetDeath}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.pic);
        Sky w;
        const int16_t s = Sky::place(k.pic, 15000, 4000, -16000);
        UserRec *u = User[s];
        spriterec *sp = &sprite[s];
        // Without forward speed the fall is straight down and stays clear of the walls.
        sp->xvel = 0;
        // These bits are raised on purpose, as if death came in the middle of a fade, so that the
        // checks after landing can show them being cleared.
        sp->cstat |= 0x8000 | 0x2 | 0x80;
        const StateGroup *dead = u->ActorActionSet->Dead;
        int calls = 0;
        int32_t lastz = sp->z;
        while (u->Rot != dead && calls < 2000) {
            ASSERT_EQ(k.death(s), 0);
            // z grows downward, so a falling body may never have a smaller z than on the call
            // before.
            EXPECT_GE(sp->z, lastz) << "call " << calls;
            lastz = sp->z;
            calls++;
        }
        ASSERT_EQ(u->Rot, dead) << "never landed";
        EXPECT_GT(calls, 3) << "it fell, not jumped to the floor";
        EXPECT_EQ(sp->z, u->LoZ);
        EXPECT_EQ(u->LoZ, 0);
        EXPECT_EQ(u->Flags & (U_FALLING | U_SLIDING), 0u);
        if (k.pic == 4277) {
            EXPECT_EQ(sp->cstat & (0x8000 | 0x2), 0);
            EXPECT_EQ(sp->xrepeat, 42);
            EXPECT_EQ(sp->shade, -10);
        } else {
            EXPECT_EQ(sp->cstat & 0x80, 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Hornet swarm

TEST(Hornet, SwarmFollowerTakesANearerLeaderOfItsKind)
{
    Sky w;
    const int16_t follower = Sky::place(800, 20000, 4000, -8000, SWARM_HITAG, 1);
    const int16_t far = Sky::place(800, 20000 + 9000, 4000, -8000, SWARM_HITAG, 2);
    const int16_t othkind = Sky::place(4277, 20000 + 500, 4000, -8000, SWARM_HITAG, 2);
    UserRec *u = User[follower];
    u->Target = &sprite[w.body];
    // With MoveSkip8 at 0 the check does no work and returns 0; at 1 it runs and returns 1, even
    // when it finds no leader to take.
    MoveSkip8 = 0;
    EXPECT_EQ(DoCheckSwarm(follower), 0);
    MoveSkip8 = 1;
    EXPECT_EQ(DoCheckSwarm(follower), 1);
    // The player is 8000 away: a leader 9000 away and a nearer coolg are not taken.
    EXPECT_EQ(u->Target, &sprite[w.body]);
    (void)far, (void)othkind;
    // At 2000 this hornet is nearer than the player's 8000 and of the follower's own kind, with
    // lotag 2 marking it as a leader, so it replaces the player as target.
    const int16_t near = Sky::place(800, 20000 + 2000, 4000, -8000, SWARM_HITAG, 2);
    EXPECT_EQ(DoCheckSwarm(follower), 1);
    EXPECT_EQ(u->Target, &sprite[near]);
    EXPECT_EQ(User[follower]->ID, HORNET_KIND);
    EXPECT_EQ(sprite[follower].xrepeat, 37);
    EXPECT_EQ(sprite[follower].yrepeat, 32);
}

// ---------------------------------------------------------------------------------------------------------------
// Mines

TEST(Skull, RestingSkullJumpsWithin3500AndBurstsPastSpeed200)
{
    // One distance on each side of the 3500 limit: 3000 must set the skull off, and 4000 must
    // leave it waiting.
    for (int32_t dist : {3000, 4000}) {
        SCOPED_TRACE(dist);
        Sky w;
        const int16_t k = Sky::place(820, Sky::PX + dist, Sky::PY, 0);
        UserRec *u = User[k];
        ASSERT_GT(sprite[k].z, u->LoZ);  // it rests on its floor
        DoSkullWait(k);                  // the first look finds the player
        DoSkullWait(k);
        if (dist >= 3500) {
            EXPECT_EQ(u->Rot, &sg_SkullWait);
            continue;
        }
        ASSERT_EQ(u->Rot, &sg_SkullJump);
        EXPECT_EQ(sprite[k].xvel, 0);
        EXPECT_TRUE(u->Flags & U_JUMPING);
        int16_t last = SHRT_MIN;
        bool burst = false;
        for (int i = 0; i < 200 && !burst; i++) {
            last = u->jump_speed;
            // Speed and falling flag are sampled before the call, because the bursting call
            // changes the state they describe.
            const bool falling = u->Flags & U_FALLING;
            burst = DoSkullJump(k) == 1;
            if (burst) {
                EXPECT_TRUE(falling);
                EXPECT_GT(u->jump_speed, 200);
                // The speed before the bursting call may be at most 248, so the skull cannot have
                // fallen on for long after passing 200.
                EXPECT_LE(last, 200 + 48);
            }
        }
        EXPECT_TRUE(burst);
        EXPECT_TRUE(u->Flags & U_DYING);
        EXPECT_EQ(sprite[k].statnum, STAT_DEAD_ACTOR);
        EXPECT_EQ(u->Radius, (int32_t)DamageData[23].radius);
    }
}

TEST(Skull, FloatingSkullJumpsAtAPlayerWithin8000)
{
    Sky w;
    // 7000 is well past the 3500 reach of a resting skull, so a jump from here shows that a
    // floating one uses a wider range.
    const int16_t k = Sky::place(820, Sky::PX + 7000, Sky::PY, -20000);
    UserRec *u = User[k];
    EXPECT_EQ(u->SaveZ, -20000);
    DoSkullWait(k);
    DoSkullWait(k);
    ASSERT_EQ(u->Rot, &sg_SkullJump);
    EXPECT_GE(sprite[k].xvel, 128);
    EXPECT_LT(sprite[k].xvel, 384);
    EXPECT_EQ(sprite[k].ang, 1024);  // facing the player, due west
}

TEST(Skull, PayloadsByHitagAndLotag)
{
    struct Case {
        int16_t pic, hitag, lotag, id;
        // How many sprites of the given id the burst must add. The hitag picks the payload and the
        // lotag its number: 0 means the default of 2 or 5, 7 and 3 both give 3 for their payloads,
        // and 12 is held to 10. With hitag 0 two payloads appear together, so each has its own
        // row.
        int want;
    };
    const Case cases[] = {
        {820, 1, 0, 3038, 2}, {820, 1, 7, 3038, 3}, {820, 2, 0, 2218, 5},   {820, 2, 12, 2218, 10},
        {820, 4, 0, 2110, 5}, {820, 4, 3, 2110, 3}, {820, 4, 12, 2110, 10}, {820, 0, 0, 2010, 3},
        {820, 0, 0, 3122, 1}, {817, 0, 0, 3122, 5}, {817, 0, 0, 2010, 5},   {817, 4, 0, 2110, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.pic << " hitag " << c.hitag << " lotag " << c.lotag << " id " << c.id);
        Sky w;
        const int16_t k = Sky::place(c.pic, 20000, 4000, -16000, c.hitag, c.lotag);
        // An angle other than 0 shows that the fan starts from the mine and not from a fixed
        // direction.
        sprite[k].ang = 100;
        const int before = Sky::count(c.id);
        if (c.pic == 820) DoSkullBeginDeath(k);
        else DoBettyBeginDeath(k);
        EXPECT_EQ(Sky::count(c.id) - before, c.want);
        EXPECT_EQ(User[k]->ID, c.pic);
        EXPECT_TRUE(User[k]->Flags & U_DYING);
        if (c.id == 2110) {
            // Grenades fan out evenly from the mine's angle.
            std::vector<int16_t> angs;
            for (int16_t s = 0; s < MAXSPRITES; s++)
                if (sprite[s].statnum < MAXSTATUS && User[s] && User[s]->ID == 2110) angs.push_back(sprite[s].ang);
            std::sort(angs.begin(), angs.end());
            ASSERT_EQ((int)angs.size(), c.want);
            // The step is a whole-number division: five grenades lie 409 apart, from 100 to 1736,
            // and ten lie 204 apart, ending at 1936. No angle passes 2048, so sorting keeps the
            // order of the fan.
            for (int i = 0; i < c.want; i++) EXPECT_EQ(angs[(size_t)i], (100 + i * (2048 / c.want)) & 2047);
        }
    }
}

TEST(Skull, ARingSkullTellsItsOwnerOnlyWhileTheOwnerHasARecord)
{
    Sky w;
    const int16_t owner = COVERinsertsprite(0, STAT_ENEMY);
    // The 5 gives the counter something to lose: the ring skull's death must take off exactly one.
    SpawnUser(owner, 1300, nullptr)->Counter = 5;
    const int16_t a = Sky::place(820, 20000, 4000, -16000);
    const int16_t b = Sky::place(820, 21000, 4000, -16000);
    sprite[a].owner = owner;
    DoSkullBeginDeath(a);
    EXPECT_EQ(User[owner]->Counter, 4);
    // The owner's record is gone: nothing is touched.
    const int16_t bare = COVERinsertsprite(0, STAT_DEFAULT);
    // This sprite exists but never got a user record, so the dying skull has to check for one
    // before it counts down.
    sprite[b].owner = bare;
    DoSkullBeginDeath(b);
    EXPECT_EQ(User[bare], nullptr);
    EXPECT_TRUE(User[b]->Flags & U_DYING);
    // The serpent's ring and the sumo start from the skull's own tables.
    EXPECT_EQ(SkullRingState(), s_SkullRing[0]);
    EXPECT_EQ(SkullJumpGroup(), &sg_SkullJump);
    EXPECT_EQ(SkullExplodeState(), s_SkullExplode);
}

// ---------------------------------------------------------------------------------------------------------------
// Two runs alike

fixtures::MapSprite mapsprite(int16_t sect, int32_t x, int32_t y, int32_t z, int16_t pic, uint8_t pal = 0)
{
    fixtures::MapSprite m;
    m.sectnum = sect, m.x = x, m.y = y, m.z = z, m.picnum = pic, m.pal = pal;
    return m;
}

struct RunResult {
    uint32_t digest;
    bool mated;
    bool skullburst;
};

RunResult breedandburst()
{
    // The two bunnies differ in palette and share the closed room, where they can meet
    // undisturbed. The skull starts 3000 from the player, inside its 3500 reach, so it goes off by
    // itself.
    Sky w({mapsprite(1, 14300, 9350, 0, 4550, 24), mapsprite(1, 14400, 9350, 0, 4550, 16),
           mapsprite(0, Sky::PX + 3000, Sky::PY, 0, 820), mapsprite(0, 20000, 2000, -12000, 4277),
           mapsprite(0, 22000, 6000, -12000, 800)});
    bool mated = false;
    for (int t = 0; t < 3000; t++) {
        gamesim::tick();
        // Mating is a passing state, so it is looked for after every tick; a look at the end could
        // miss it.
        for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
            if (User[i] && User[i]->Rot == &sg_BunnyScrew) mated = true;
    }
    // The digest is taken from the world as the last tick left it. A count of 0 for id 820 means
    // that the skull has burst and its record no longer carries that id.
    return {gamesim::worlddigest(), mated, Sky::count(820) == 0};
}

TEST(Flyers, BreedingBunniesAndABurstingSkullRunAlikeTwice)
{
    const RunResult a = breedandburst();
    const RunResult b = breedandburst();
    // Both events must have happened, or equal digests would only show that two uneventful runs
    // agree.
    EXPECT_TRUE(a.skullburst);
    EXPECT_TRUE(a.mated);
    EXPECT_EQ(a.digest, b.digest);
}

}  // namespace
