// The enemies' shared physics, the decision engine and the ninja: draws, the decision tree, the path search, jumps,
// swimming, hurting floors, the death reaction, debris, the ninja's set-up and a ninja hunting the player.
#include "gamesim.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"

#include "actor.h"
#include "ai.h"
#include "enemyninja.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The seed after which krand1 gives v.
void nextdraw(int v)
{
    for (int32_t s = 0; s < 65536; s++)
        if ((((uint32_t)s * 21u + 1u) & 0xFFFFu) == (uint32_t)v) {
            randomseed = s;
            return;
        }
}
// The seed after which the decision draw r = (krand1 & 0x7FFF) >> 5 comes out as r.
void nextpick(int r) { nextdraw(r << 5); }

// Maps with the player at (PX, PY) facing east in room 0; every picture 32 x 64.
struct World {
    static constexpr int32_t PX = 12000, PY = 4000;
    int16_t room = 0;
    PlayerRec *pp = nullptr;
    int16_t body = -1;

    void load(fixtures::MapBuilder &b)
    {
        b.setstart(PX, PY, -8192, 0, 0);
        gNet = NetRulesRec{};
        ASSERT_TRUE(gamesim::loadlevel(b));
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        body = pp->PlayerSprite;
        ASSERT_GE(body, 0);
        sprite[body].z = 0;
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
        const auto r = fixtures::makeradarang();
        for (int i = 0; i < 640; i++) radarang[i] = r[(size_t)i], radarang[1279 - i] = (int16_t)-r[(size_t)i];
    }
    // A map ninja of that palette and picture set up as the level does it.
    int16_t ninja(int16_t sect, int32_t x, int32_t y, uint8_t pal = 0, int16_t pic = 4096, int16_t cstat = 0)
    {
        const int16_t s = COVERinsertsprite(sect, STAT_DEFAULT);
        spriterec *sp = &sprite[s];
        sp->x = x, sp->y = y, sp->z = sector[sect].floorz;
        sp->picnum = pic, sp->pal = pal, sp->cstat = cstat;
        sp->xrepeat = sp->yrepeat = 64;
        sp->ang = 1024;
        EXPECT_EQ(ActorSpawn(sp), 1);
        return s;
    }
};

// A long room (0) beside a closed one (1) that no sight reaches; the ninjas there stand at y = 9000.
struct TwoRooms : World {
    TwoRooms()
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, 60000, 8192, 0, -32768);
        b.addrect(0, 8700, 60000, 16892, 0, -32768);
        load(b);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Draws

int A(int16_t) { return 0; }
int B(int16_t) { return 0; }
int C(int16_t) { return 0; }

TEST(Decisions, ChooseActionTakesTheFirstEntryReachingTheDraw)
{
    TwoRooms w;
    const DecisionRec table[] = {{6, A}, {500, nullptr}, {1023, B}, {1024, C}};
    struct Case {
        int r;
        ANIMATOR want;
    };
    const Case cases[] = {{0, A}, {6, A}, {7, nullptr}, {500, nullptr}, {501, B}, {1023, B}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.r);
        nextpick(c.r);
        const int32_t before = krandcount;
        EXPECT_EQ(ChooseAction(table), c.want);
        EXPECT_EQ(krandcount - before, 1);
    }
    const int16_t chances[6] = {800, 1024, 0, 0, 0, 0};
    nextpick(800);
    EXPECT_EQ(ChooseActionNumber(chances, 6), 0);
    nextpick(801);
    EXPECT_EQ(ChooseActionNumber(chances, 6), 1);
    // An entry with chance 6 first is drawn 7 times in 1024.
    int hits = 0;
    for (int r = 0; r < 1024; r++) {
        nextpick(r);
        hits += ChooseAction(table) == A;
    }
    EXPECT_EQ(hits, 7);
}

TEST(Decisions, TheTreeBySituation)
{
    struct Case {
        const char *what;
        bool seenroom;  // the ninja stands in the player's room
        int32_t dx;     // east of the player (negative: behind his back)
        bool active, hunted, aimed, fist, invisible;
        int draw;  // the first draw's value
        ANIMATOR want;
        int draws;
        bool alerted;
    };
    const Case cases[] = {
        {"inactive far, unseen", false, 22000, false, false, false, false, false, 0, InitActorDecide, 0, false},
        {"inactive near, unseen, behind him: the broadcast sound only", false, -8000, false, false, false, false, false,
         0, InitActorDecide, 1, false},
        {"inactive, facing within 10000", false, 7000, false, false, false, false, false, 0, InitActorMoveCloser, 1,
         false},
        {"inactive, seen", true, -1500, false, false, false, false, false, 0, InitActorMoveCloser, 1, true},
        {"active close and seen", true, 600, true, false, false, false, false, 0, InitActorAttack, 1, false},
        {"active, the target holds the fist", true, 20000, true, false, false, true, false, 0, InitActorAttack, 1,
         false},
        {"active close, invisible: evasive", true, 600, true, false, false, false, true, 0, InitActorDuck, 1, false},
        {"hunted and aimed: ducks", true, 9000, true, true, true, false, false, 0, InitActorDuck, 1, false},
        {"hunted and aimed: no duck, battle", true, 9000, true, true, true, false, false, 0x7000, InitActorMoveCloser,
         2, false},
        {"active, seen, not hunted: offense", true, 9000, true, false, false, false, false, 0, InitActorMoveCloser, 1,
         false},
        {"active, lost", false, 11000, true, false, false, false, false, 0, InitActorFindPlayer, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TwoRooms w;
        const int32_t y = c.seenroom ? World::PY : 9000;
        const int16_t s = w.ninja(c.seenroom ? 0 : 1, World::PX + c.dx, y);
        UserRec *u = User[s];
        if (c.active) u->Flags |= U_ACTIVE;
        if (c.hunted) u->Flags |= U_HUNTED;
        if (c.aimed) u->Flags |= U_AIMED_AT;
        if (c.invisible) sprite[s].cstat |= (int16_t)0x8000;
        User[w.body]->WeaponNum = c.fist ? 0 : 13;
        u->Target = &sprite[w.body];
        u->WaitTics = 1000;  // no door probe
        nextdraw(c.draw);
        const int32_t before = krandcount;
        EXPECT_EQ(DoActorActionDecide(s), c.want);
        EXPECT_EQ(krandcount - before, c.draws);
        EXPECT_EQ(u->DidAlert != 0, c.alerted);
        if (c.aimed) { EXPECT_FALSE(u->Flags & U_AIMED_AT); }
    }
}

TEST(Decisions, LostBeyond30000TurnsInactiveAndAnEmptyEntryDoesNothing)
{
    TwoRooms w;
    const int16_t s = w.ninja(1, World::PX + 32000, 9000);
    UserRec *u = User[s];
    u->Flags |= U_ACTIVE;
    u->WaitTics = 1000;
    nextpick(0);
    EXPECT_EQ(DoActorActionDecide(s), InitActorFindPlayer);
    EXPECT_FALSE(u->Flags & U_ACTIVE);

    // Evasive draws past 400 land on the empty entry: the decision step leaves everything as it was.
    TwoRooms w2;
    const int16_t e = w2.ninja(0, World::PX + 600, World::PY);
    u = User[e];
    u->Flags |= U_ACTIVE;
    sprite[e].cstat |= (int16_t)0x8000;
    u->WaitTics = 1000;
    const StateRec *state = u->State;
    const ANIMATOR func = u->ActorActionFunc;
    const int32_t x = sprite[e].x;
    nextpick(900);
    DoActorDecide(e);
    EXPECT_EQ(u->State, state);
    EXPECT_EQ(u->ActorActionFunc, func);
    EXPECT_EQ(sprite[e].x, x);
}

TEST(Decisions, LineOfFireSaturatesASteepAim)
{
    // The target hangs almost straight above, one unit across: the aim's z speed is (rise / 1) x 16384, beyond
    // 32 bits. Held at the limit the shot still climbs through the target; wrapped round it would point down.
    World w;
    fixtures::MapBuilder b;
    b.addrect(0, 0, 60000, 8192, 0, -200000);
    w.load(b);
    const int16_t s = w.ninja(0, 20000, World::PY);
    const int32_t zhs = sprite[s].z - (SpriteHeight(&sprite[s]) >> 1);
    spriterec *tp = &sprite[w.body];
    tp->x = 20001, tp->y = World::PY;
    tp->z = zhs - 133000 + (SpriteHeight(tp) >> 1);
    changespritesect(w.body, 0);
    User[s]->Target = tp;
    EXPECT_TRUE(CanHitPlayer(s));
    // Level and in the open it sees a clear line; a target at its very place cannot be aimed at.
    tp->z = 0, tp->x = 24000;
    EXPECT_TRUE(CanHitPlayer(s));
    tp->x = sprite[s].x, tp->y = sprite[s].y;
    EXPECT_FALSE(CanHitPlayer(s));
}

// ---------------------------------------------------------------------------------------------------------------
// The path search

TEST(PathSearch, FirstFreeCandidateLongestBlockedOrNone)
{
    // Open room: the first candidate of the drawn row is free.
    {
        World w;
        fixtures::MapBuilder b;
        b.addrect(0, -30000, 60000, 30000, 0, -32768);
        w.load(b);
        const int16_t s = w.ninja(0, 10000, World::PY);
        nextdraw(2 << 8);        // row 2 of the toward rows begins with +160
        const int16_t base = 0;  // the player stands due east
        EXPECT_EQ(FindNewAngle(s, 1, 20000), (base + 160) & 2047);
        EXPECT_GT(User[s]->TargetDist, 500);
        // A bad direction: its message and no angle.
        EXPECT_EQ(FindNewAngle(s, 0, 20000), -1);
    }
    // A closet too small to go 500 anywhere: none.
    {
        World w;
        fixtures::MapBuilder b;
        b.addrect(0, 0, 16384, 8192, 0, -32768);
        b.addrect(20000, 0, 20640, 640, 0, -32768);
        w.load(b);
        const int16_t s = w.ninja(1, 20320, 320);
        EXPECT_EQ(FindNewAngle(s, 1, 40000), -1);
        EXPECT_EQ(FindNewAngle(s, -1, 40000), -1);
    }
    // A room smaller than the way asked: every way is blocked, the longest one is taken.
    {
        World w;
        fixtures::MapBuilder b;
        b.addrect(0, 0, 16384, 8192, 0, -32768);
        b.addrect(20000, 8000, 22400, 12000, 0, -32768);
        w.load(b);
        const int16_t s = w.ninja(1, 21200, 10000);
        nextdraw(0);
        const int16_t got = FindNewAngle(s, 1, 40000);
        ASSERT_GE(got, 0);
        // The longest reach among the row's candidates, measured by the same trial moves.
        const int16_t base = (int16_t)(getangle(World::PX - 21200, World::PY - 10000) & 2047);
        static const int16_t row0[8] = {-160, -384, 160, 384, -256, 256, -512, 512};
        int32_t best = 500, bestang = -1;
        for (int16_t o : row0) {
            const int16_t cand = (int16_t)((base + o) & 2047);
            int32_t x, y, z;
            int16_t sect;
            EXPECT_NE(move_scan(s, cand, 40000, &x, &y, &z, &sect), 0);
            const int32_t e = Distance(sprite[s].x, sprite[s].y, x, y);
            if (e > best) best = e, bestang = cand;
        }
        EXPECT_EQ(got, bestang);
        EXPECT_EQ(sprite[s].ang, bestang);
    }
    // A ledge: the first two candidates would step off it into the pit and are passed over for the third.
    {
        World w;
        fixtures::MapBuilder b;
        b.addrect(0, -30000, 40000, 8192, 0, -32768);
        b.addrect(0, 8192, 40000, 16384, 20000, -32768);
        b.joinportals();
        w.load(b);
        // The ninja stands 100 from the pit's edge (south); the player due west of it.
        const int16_t s = w.ninja(0, 20000, 8192 - 100);
        sprite[w.body].y = 8192 - 100;
        nextdraw(0);  // row 0: -160 and -384 turn south from west, into the pit; +160 turns north
        const int16_t got = FindNewAngle(s, 1, 20000);
        EXPECT_EQ(got, 1024 + 160);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Physics

TEST(Physics, JumpUnderALowCeilingTurnsAtOnce)
{
    TwoRooms w;
    const int16_t s = w.ninja(0, 10000, World::PY);
    spriterec *sp = &sprite[s];
    UserRec *u = User[s];
    u->HiZ = -20000;
    u->LoZ = 20000;
    sp->z = -3000;
    u->jump_speed = -800;
    DoActorBeginJump(s);
    EXPECT_EQ(u->Rot, &sg_NinjaJump);
    DoActorJump(s);
    const int32_t limit = -20000 + 64 * 256;
    // -800 + 48 = -752 would rise above the limit: z stops there, the speed turns, one fall step follows.
    EXPECT_EQ(sp->z, limit + (752 + 48) * 6);
    EXPECT_EQ(u->jump_speed, 800);
    EXPECT_TRUE(u->Flags & U_FALLING);
    EXPECT_FALSE(u->Flags & U_JUMPING);
    EXPECT_EQ(u->Rot, &sg_NinjaFall);
}

TEST(Physics, LandingOnAHeadThrowsItOff)
{
    TwoRooms w;
    const int16_t s = w.ninja(0, 10000, World::PY);
    const int16_t other = w.ninja(0, 12000, World::PY);
    UserRec *u = User[s];
    sprite[s].ang = 100;
    u->LoSprite = &sprite[other];
    u->Flags |= U_FALLING;
    const int32_t before = krandcount;
    DoActorStopFall(s);
    EXPECT_EQ(krandcount - before, 1);
    EXPECT_EQ(u->jump_speed, -350);
    EXPECT_TRUE(u->Flags & U_JUMPING);
    const int d = (sprite[s].ang - (100 + 1024)) & 2047;
    EXPECT_LT(d, 512);
    // On the floor it lands and runs.
    u->LoSprite = nullptr;
    u->Flags = (u->Flags & ~U_JUMPING) | U_FALLING;
    DoActorStopFall(s);
    EXPECT_EQ(u->Rot, &sg_NinjaRun);
    EXPECT_FALSE(u->Flags & (U_JUMPING | U_FALLING));
}

TEST(Physics, SwimmingInAndOut)
{
    TwoRooms w;
    const int16_t s = w.ninja(0, 10000, World::PY);
    UserRec *u = User[s];
    spriterec *sp = &sprite[s];
    sector[0].extra |= 0x1;
    SectUserRec *su = GetSectUser(0);
    su->Depth = 40;
    u->LoSector = &sector[0];
    u->LoZ = 0;
    NewStateGroup(s, &sg_NinjaRun);
    KeepActorOnFloor(s);
    EXPECT_TRUE(u->Flags & U_SWIMMING);
    EXPECT_EQ(u->Rot, &sg_NinjaSwim);
    EXPECT_EQ(sp->z, -40 * 256);
    EXPECT_TRUE(sp->cstat & 0x80);
    // In pain it cannot swim: back on the bottom.
    NewStateGroup(s, &sg_NinjaPain);
    KeepActorOnFloor(s);
    EXPECT_FALSE(u->Flags & U_SWIMMING);
    EXPECT_EQ(sp->z, 0);
    EXPECT_FALSE(sp->cstat & 0x80);
    // Shallow water (35 or less) is walked through.
    su->Depth = 35;
    NewStateGroup(s, &sg_NinjaRun);
    KeepActorOnFloor(s);
    EXPECT_FALSE(u->Flags & U_SWIMMING);
    EXPECT_EQ(u->Rot, &sg_NinjaRun);
}

TEST(Physics, SectorDamageOnTheFirstAndEveryTwentyFirstCallAndTheCrush)
{
    TwoRooms w;
    const int16_t s = w.ninja(0, 10000, World::PY);
    UserRec *u = User[s];
    GetSectUser(0)->Damage = 1;
    u->Health = 100;
    std::vector<int> hits;
    for (int call = 1; call <= 43; call++) {
        const int16_t h = u->Health;
        EXPECT_EQ(DoActorSectorDamage(s), 0);
        if (u->Health < h) hits.push_back(call);
    }
    EXPECT_EQ(hits, (std::vector<int>{1, 22, 43}));
    // Above the floor the floor does not hurt, unless the whole sector does.
    sprite[s].z = -4096;
    u->SectorDamageTics = 0;
    const int16_t h = u->Health;
    DoActorSectorDamage(s);
    EXPECT_EQ(u->Health, h);
    GetSectUser(0)->Flags |= SECTFU_DAMAGE;
    DoActorSectorDamage(s);
    EXPECT_EQ(u->Health, h - 1);
    // Killed by the floor: the kill counts and the body dies its own death.
    GetSectUser(0)->Damage = 500;
    u->SectorDamageTics = 0;
    EXPECT_EQ(DoActorSectorDamage(s), 1);
    EXPECT_TRUE(u->Flags & U_DEAD);
    EXPECT_EQ(sprite[s].statnum, STAT_DEAD_ACTOR);
    EXPECT_EQ(u->State, s_NinjaDie);
    EXPECT_EQ(u->ID, 4096);
    EXPECT_EQ(DoActorSectorDamage(s), 0);  // no health left: nothing

    // Floor and ceiling closer than half the body: crushed.
    const int16_t c = w.ninja(0, 14000, World::PY);
    UserRec *cu = User[c];
    GetSectUser(0)->Damage = 0;
    cu->HiSector = cu->LoSector = &sector[0];
    cu->LoZ = 0;
    cu->HiZ = -(64 * 46 * 2) + 1;  // half of a 64-texel picture at a repeat of 46, less one
    EXPECT_EQ(DoActorSectorDamage(c), 1);
    EXPECT_EQ(cu->Health, 0);
}

TEST(Physics, DeathReactionRows)
{
    struct Case {
        const char *what;
        int16_t killerid;  // 0: a killer sprite without a game record
        int8_t killerweapon;
        int16_t victimid;
        int xlo, xhi;  // xvel after
        bool thrown;
        bool sliced;
        bool neverflipped;
    };
    const Case cases[] = {
        {"bullet", 2146, 0, 4096, 0, 0, true, false, false},
        {"pellet", 2147, 0, 4096, 100, 299, true, false, false},
        {"punched ninja", 4096, 0, 4096, 200, 399, true, false, false},
        {"sword on a ninja", 4096, 13, 4096, 0, 0, false, true, false},
        {"ninja kills another kind", 4096, 13, 1469, 0, 0, true, false, false},
        {"any other killer", 3000, 0, 1469, 300, 699, true, false, false},
        {"a killer without a record", 0, 0, 1469, 300, 699, true, false, false},
        {"coolie never lies upside down", 3000, 0, 1400, 300, 699, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int seed = 0; seed < 6; seed++) {
            TwoRooms w;
            const int16_t v = w.ninja(0, 10000, World::PY);
            UserRec *u = User[v];
            u->ID = c.victimid;
            sprite[v].xvel = 0;
            const int16_t k = COVERinsertsprite(0, STAT_DEFAULT);
            sprite[k].x = 9000, sprite[k].y = World::PY, sprite[k].ang = 300;
            if (c.killerid) {
                UserRec *ku = SpawnUser(k, c.killerid, nullptr);
                ku->WeaponNum = c.killerweapon;
            }
            randomseed = 100 + seed * 999;
            DoActorDie(v, k);
            EXPECT_TRUE(u->Flags & U_DEAD);
            EXPECT_EQ(u->ID, 0);
            EXPECT_EQ(sprite[v].statnum, STAT_DEAD_ACTOR);
            EXPECT_GE(sprite[v].xvel, c.xlo);
            EXPECT_LE(sprite[v].xvel, c.xhi);
            EXPECT_EQ((u->Flags & U_JUMPING) != 0, c.thrown);
            if (c.thrown) {
                EXPECT_EQ(u->Rot, &sg_NinjaDeathJump);
                EXPECT_EQ(u->ActorActionFunc, nullptr);
            }
            if (c.sliced) { EXPECT_EQ(u->State, s_NinjaDieSliced); }
            if (c.neverflipped) { EXPECT_FALSE(sprite[v].cstat & 0x8); }
            if (c.killerid >= 4096 || c.killerid == 0 || c.killerid == 3000) { EXPECT_EQ(sprite[v].ang, 300); }
        }
    }
    // A killer number past the sprite table (no sprite, so no game record): thrown as by any other killer, and it
    // keeps its own facing, there being no killer's to take.
    {
        TwoRooms w;
        const int16_t v = w.ninja(0, 10000, World::PY);
        User[v]->ID = 1469;
        sprite[v].ang = 777;
        randomseed = 5;
        DoActorDie(v, (int16_t)(MAXSPRITES + 100));
        EXPECT_TRUE(User[v]->Flags & U_DEAD);
        EXPECT_TRUE(User[v]->Flags & U_JUMPING);
        EXPECT_EQ(sprite[v].ang, 777);
    }
    // The bullet throws the body away from its target; the sector's death keeps the kind.
    TwoRooms w;
    const int16_t v = w.ninja(0, 10000, World::PY);
    User[v]->Target = &sprite[w.body];
    const int16_t k = COVERinsertsprite(0, STAT_DEFAULT);
    SpawnUser(k, 2146, nullptr);
    DoActorDie(v, k);
    EXPECT_EQ(sprite[v].ang, getangle(10000 - sprite[w.body].x, World::PY - sprite[w.body].y) & 2047);
    const int16_t v2 = w.ninja(0, 12000, World::PY);
    DoActorDie(v2, DIE_BY_SECTOR);
    EXPECT_EQ(User[v2]->ID, 4096);
    EXPECT_EQ(User[v2]->State, s_NinjaDie);
    EXPECT_EQ(User[v2]->RotNum, 0);
}

TEST(Physics, DebrisDriftsInACurrentAndBobsInDeepLiquid)
{
    TwoRooms w;
    sector[0].extra |= 0x1 | 0x8;
    SectUserRec *su = GetSectUser(0);
    su->CurrentSpeed = 400;
    su->CurrentAng = 0;
    su->Depth = 20;
    const int16_t s = COVERinsertsprite(0, STAT_DEFAULT);
    sprite[s].x = 10000, sprite[s].y = World::PY, sprite[s].z = 0, sprite[s].picnum = DEBRIS_RAT_PIC;
    ASSERT_EQ(SetupMapDebris(s), 1);
    EXPECT_EQ(sprite[s].statnum, STAT_DEAD_ACTOR);
    UserRec *u = User[s];
    std::vector<int32_t> zs;
    for (int i = 0; i < 10; i++) {
        DoActorDebris(s);
        zs.push_back(sprite[s].z);
    }
    EXPECT_GT(sprite[s].x, 10000);
    EXPECT_EQ(sprite[s].y, World::PY);
    EXPECT_EQ(u->WaitTics, 480);
    EXPECT_EQ(zs[9], u->LoZ - (sintable[480] >> 5));
    EXPECT_LT(zs[3], zs[0]);  // rising
    // Shallow liquid: it drifts but does not bob.
    su->Depth = 10;
    DoActorDebris(s);
    EXPECT_EQ(sprite[s].z, u->LoZ);
    // A dead bunny's or hornet's body is removed, and the animator says so.
    const int16_t b = COVERinsertsprite(0, STAT_DEFAULT);
    sprite[b].x = 11000, sprite[b].y = World::PY;
    SpawnUser(b, 4550, nullptr);
    EXPECT_EQ(DoActorDebris(b), 1);
    EXPECT_GE(sprite[b].statnum, MAXSTATUS);
    // The firefly bobs about the height it was placed at.
    const int16_t f = COVERinsertsprite(0, STAT_DEFAULT);
    sprite[f].x = 12000, sprite[f].y = World::PY, sprite[f].z = -8000, sprite[f].picnum = FIREFLY_PIC;
    ASSERT_EQ(SetupMapDebris(f), 1);
    EXPECT_GE(sprite[f].statnum, 6);
    EXPECT_LE(sprite[f].statnum, 10);
    DoFireFly(f);
    EXPECT_EQ(sprite[f].z, -8000 + (sintable[12] >> 1));
    EXPECT_GT(sprite[f].x, 12000);
}

// ---------------------------------------------------------------------------------------------------------------
// The ninja's set-up

TEST(Ninja, SetupByPaletteAndTile)
{
    struct Case {
        uint8_t pal;
        int16_t pic;
        bool upsidedown;
        const ActionSetRec *set;
        const AttribRec *attrib;
        const PersonalityRec *person;
        int16_t health;
        const StateGroup *group;
        uint8_t spal;
    };
    const Case cases[] = {
        {0, 4096, false, &NinjaActionSet, &NinjaAttrib, &NinjaPersonality, 40, &sg_NinjaRun, 16},
        {19, 4096, false, &NinjaRedActionSet, &NinjaAttrib, &NinjaPersonality, 160, &sg_NinjaRun, 19},
        {24, 4096, false, &NinjaSeekerActionSet, &NinjaAttrib, &NinjaPersonality, 160, &sg_NinjaRun, 24},
        {17, 4096, false, &NinjaGrenadeActionSet, &NinjaAttrib, &NinjaPersonality, 160, &sg_NinjaRun, 17},
        {21, 4096, false, &NinjaGreenActionSet, &InvisibleNinjaAttrib, &NinjaPersonality, 160, &sg_NinjaRun, 21},
        {0, 4162, false, &NinjaSniperActionSet, &NinjaAttrib, &NinjaSniperPersonality, 40, &sg_NinjaDuck, 16},
        {0, 4162, true, &NinjaSniperActionSet, &NinjaAttrib, &NinjaSniperPersonality, 40, &sg_NinjaDuck, 16},
        {19, 4162, true, &NinjaActionSet, &NinjaAttrib, &NinjaPersonality, 160, &sg_NinjaCeiling, 19},
        {21, 4162, true, &NinjaActionSet, &NinjaAttrib, &NinjaPersonality, 160, &sg_NinjaCeiling, 21},
        {21, 4162, false, &NinjaSniperActionSet, &NinjaAttrib, &NinjaSniperPersonality, 160, &sg_NinjaDuck, 21},
        {24, 4162, false, &NinjaSeekerActionSet, &NinjaAttrib, &NinjaPersonality, 160, &sg_NinjaRun, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "pal " << (int)c.pal << " pic " << c.pic
                                        << (c.upsidedown ? " upside down" : ""));
        TwoRooms w;
        const int16_t killable = TotalKillable;
        const int16_t s = w.ninja(0, 10000, World::PY, c.pal, c.pic, c.upsidedown ? 0x8 : 0);
        const UserRec *u = User[s];
        EXPECT_EQ(u->ActorActionSet, c.set);
        EXPECT_EQ(u->Attrib, c.attrib);
        EXPECT_EQ(u->Personality, c.person);
        EXPECT_EQ(u->Health, c.health);
        EXPECT_EQ(u->MaxHealth, 40);
        EXPECT_EQ(u->PainThreshold, 1);
        EXPECT_EQ(u->Rot, c.group);
        EXPECT_EQ(u->spal, c.spal);
        EXPECT_EQ(sprite[s].pal, c.spal);
        EXPECT_EQ(sprite[s].statnum, STAT_ENEMY);
        EXPECT_EQ(sprite[s].xvel, c.attrib->Speed[1]);
        EXPECT_EQ(u->Radius, 280);
        EXPECT_EQ(u->ActorActionFunc, DoActorDecide);
        EXPECT_EQ(u->StateEnd, s_NinjaDie);
        EXPECT_EQ(TotalKillable, killable + 1);
        EXPECT_EQ(sprite[s].cstat & 0x101, 0x101);
        if (c.pal == 21) {
            EXPECT_TRUE(sprite[s].cstat & 0x2);
            EXPECT_EQ(sprite[s].hitag, 9998);
            // Seen again at its death.
            DoNinjaSpecial(s);
            EXPECT_FALSE(sprite[s].cstat & 0x2);
            EXPECT_EQ(sprite[s].shade, -10);
        }
    }
}

TEST(Ninja, SinksIntoMarkedLiquidOnlyWhenStandingOnTheFloor)
{
    for (int32_t above : {0, 0x7FF, 0x800}) {
        SCOPED_TRACE(above);
        TwoRooms w;
        // The depth comes from the map's depth marker: a sector record's depth already lowers the measured floor
        // (the height query adds it), so only the marker's depth is left for the set-up to sink into.
        const int16_t marker = COVERinsertsprite(0, STAT_DEFAULT);
        sprite[marker].x = 9000, sprite[marker].y = World::PY, sprite[marker].z = 0, sprite[marker].picnum = 2307;
        sprite[marker].lotag = 20, sprite[marker].hitag = 0, sprite[marker].cstat = 0;
        const int16_t s = COVERinsertsprite(0, STAT_DEFAULT);
        sprite[s].x = 10000, sprite[s].y = World::PY, sprite[s].z = -above, sprite[s].picnum = 4096;
        sprite[s].xrepeat = sprite[s].yrepeat = 64;
        SetupNinja(s);
        EXPECT_EQ(sprite[s].z, above <= 0x7FF ? -above + 20 * 256 : -above);
    }
}

TEST(Ninja, HariKariCountsAKillAndThroatGrabEnds)
{
    TwoRooms w;
    const int16_t s = w.ninja(0, 10000, World::PY);
    const int16_t kills = Player[0].Kills;
    DoNinjaHariKari(s);
    EXPECT_EQ(Player[0].Kills, kills + 1);
    EXPECT_TRUE(User[s]->Flags & U_DEAD);
    EXPECT_EQ(sprite[s].statnum, STAT_DEAD_ACTOR);

    const int16_t g = w.ninja(0, 12000, World::PY);
    UserRec *u = User[g];
    u->Flags2 |= U2_SLOW_DEATH;
    DoNinjaMove(g);
    EXPECT_EQ(u->Rot, &sg_NinjaGrabThroat);
    u->WaitTics = 6;
    DoNinjaGrabThroat(g);
    EXPECT_FALSE(u->Flags2 & U2_SLOW_DEATH);
    EXPECT_EQ(u->State, s_NinjaDie);
    EXPECT_EQ(sprite[g].statnum, STAT_DEAD_ACTOR);
}

// ---------------------------------------------------------------------------------------------------------------
// Whole runs

TEST(Ninja, BoxedInStillEndsItsTick)
{
    World w;
    fixtures::MapBuilder b;
    b.addrect(0, 0, 16384, 8192, 0, -32768);
    b.addrect(20000, 0, 20300, 300, 0, -32768);
    w.load(b);
    const int16_t s = w.ninja(1, 20150, 150);
    User[s]->Flags |= U_ACTIVE;
    User[s]->ActiveRange = 100000;
    gamesim::runticks(300);
    ASSERT_NE(User[s], nullptr);
    EXPECT_EQ(sprite[s].sectnum, 1);
    EXPECT_EQ(sprite[s].statnum, STAT_ENEMY);
}

// The attack's refusals: a translucent target is kept at a distance, a dead one is swapped for the nearest player,
// one of the actor's own kind is run from; a wounded ninja may fall on its sword instead (one draw in 1024 of 100).
TEST(Attack, InitActorAttackRefusesOrTakesItsOwnLife)
{
    enum Who { PLAYER, TRANSLUCENT_PLAYER, DEAD_NINJA, LIVE_NINJA };
    struct Case {
        const char *what;
        Who target;
        int16_t health;
        int draw;  // the next krand1 value, -1 none set
        bool attacks, harakiri, targetsplayer;
    } cases[] = {
        {"a player in reach: it attacks", PLAYER, 100, -1, true, false, true},
        {"a translucent player: it keeps away", TRANSLUCENT_PLAYER, 100, -1, false, false, true},
        {"a dead actor: it turns to the player", DEAD_NINJA, 100, -1, false, false, true},
        {"one of its own kind: it runs", LIVE_NINJA, 100, -1, false, false, false},
        {"wounded, draw 99: hara-kiri", PLAYER, 37, 99, false, true, true},
        {"wounded, draw 100: it attacks", PLAYER, 37, 100, true, false, true},
        {"less wounded, draw 99: it attacks", PLAYER, 38, 99, true, false, true},
    };
    const ActionSetRec &set = NinjaActionSet;
    ASSERT_NE(set.Death2, nullptr);
    auto attacking = [&](const UserRec *u) {
        for (const StateGroup *g : {set.Attack[0], set.Attack[1], set.CloseAttack[0], set.CloseAttack[1]})
            if (g && u->Rot == g) return true;
        return false;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TwoRooms w;
        const int16_t s = w.ninja(0, World::PX + 2000, World::PY);
        const int16_t other = w.ninja(0, World::PX + 1000, World::PY + 1500);
        UserRec *u = User[s];
        u->Health = c.health;
        u->Flags |= U_ACTIVE;
        spriterec *target = &sprite[w.body];
        if (c.target == TRANSLUCENT_PLAYER) sprite[w.body].cstat |= 0x2;
        if (c.target == DEAD_NINJA || c.target == LIVE_NINJA) target = &sprite[other];
        if (c.target == DEAD_NINJA) User[other]->Health = 0;
        u->Target = target;
        if (c.draw >= 0) nextdraw(c.draw);
        InitActorAttack(s);
        EXPECT_EQ(attacking(u), c.attacks);
        EXPECT_EQ(u->Rot == set.Death2, c.harakiri);
        if (c.harakiri) { EXPECT_EQ(u->ActorActionFunc, DoActorDecide); }
        EXPECT_EQ(u->Target == &sprite[w.body], c.targetsplayer);
    }
}

// Doors: an actor facing a door within 1024 opens it and sits; while it sits it probes no more, and its wait only
// counts down when it is neither sitting nor standing.
TEST(Attack, DoActorOperateOpensTheDoorThenSitsAndWaits)
{
    fixtures::MapBuilder b;
    b.addsector({{0, 0}, {8192, 0}, {8192, 3072}, {8192, 5120}, {8192, 8192}, {0, 8192}}, 0, -32768);
    const int lift = b.addrect(8192, 3072, 9216, 5120, 0, -32768);
    b.addsector({{9216, 0}, {16384, 0}, {16384, 8192}, {9216, 8192}, {9216, 5120}, {9216, 3072}}, 0, -32768);
    ASSERT_EQ(b.joinportals(), 2);
    fixtures::MapSprite &m = b.addsprite(lift, 8704, 4096, -8192, 2307);
    m.hitag = 92;  // a vertical mover, worked by the use key (kind 0, its shade) and by its match
    m.lotag = 7;
    m.shade = 0;
    m.ang = 64;
    World w;
    w.load(b);
    GlobPlayerP = w.pp;
    const int16_t s = w.ninja(0, 8192 - 600, 4096);
    sprite[s].ang = 0;  // facing the lift
    UserRec *u = User[s];
    int16_t marker = -1;
    for (int16_t i = headspritesect[lift]; i >= 0; i = nextspritesect[i])
        if (sprite[i].picnum == 2307 && sprite[i].hitag == 92) marker = i;
    ASSERT_GE(marker, 0);
    ASSERT_FALSE(User[marker]->Flags & U_ACTIVE);

    u->WaitTics = 100;
    EXPECT_EQ(DoActorOperate(s), 0) << "still waiting";
    EXPECT_EQ(u->WaitTics, 94);
    u->WaitTics = 6;
    EXPECT_EQ(DoActorOperate(s), 1) << "it probed";
    EXPECT_TRUE(User[marker]->Flags & U_ACTIVE) << "the lift runs";
    EXPECT_EQ(u->Rot, NinjaActionSet.Sit);
    EXPECT_EQ(u->WaitTics, 240);
    for (int k = 0; k < 5; k++) EXPECT_EQ(DoActorOperate(s), 0);
    EXPECT_EQ(u->WaitTics, 240) << "sitting, it waits";

    // Turned away from the lift, it probes and finds nothing: its wait stays run out, so it probes on every call.
    NewStateGroup(s, NinjaActionSet.Run);
    sprite[s].ang = 1024;
    u->WaitTics = 0;
    EXPECT_EQ(DoActorOperate(s), 1);
    EXPECT_EQ(u->Rot, NinjaActionSet.Run);
    EXPECT_LE(u->WaitTics, 0);
}

TEST(Ninja, SeesThePlayerTurnsActiveAndClosesIn)
{
    TwoRooms w;
    const int16_t s = w.ninja(0, World::PX + 12000, World::PY);
    UserRec *u = User[s];
    EXPECT_FALSE(u->Flags & U_ACTIVE);
    int active = -1;
    for (int t = 0; t < 120 && active < 0; t++) {
        gamesim::tick();
        if (u->Flags & U_ACTIVE) active = t;
    }
    ASSERT_GE(active, 0) << "never turned active";
    const int32_t d0 = Distance(sprite[s].x, sprite[s].y, sprite[w.body].x, sprite[w.body].y);
    gamesim::runticks(80);
    const int32_t d1 = Distance(sprite[s].x, sprite[s].y, sprite[w.body].x, sprite[w.body].y);
    EXPECT_LT(d1, d0 - 500);

    // Choosing an attack enters one of its attack groups.
    nextpick(1023);
    u->Health = 40;
    InitActorAttack(s);
    const ActionSetRec &set = NinjaActionSet;
    EXPECT_TRUE(u->Rot == set.Attack[0] || u->Rot == set.Attack[1] || u->Rot == set.CloseAttack[0] ||
                u->Rot == set.CloseAttack[1])
        << "group " << (const void *)u->Rot;
}

}  // namespace
