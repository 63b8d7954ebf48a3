// The rippers, the eel and the lava monster: set-ups, the jump-speed choices, the wall leap and the cling, the
// leap off a head, the hatch, the heart, the eel's height rule and death, and whole runs on built maps.
#include "gamesim.h"

#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "actor.h"
#include "ai.h"
#include "eel.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "lava.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "ripper.h"
#include "ripper2.h"
#include "rooms.h"
#include "sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

// The sound entry points, wrapped so the tests see the heart howl and say whether the last one still plays.
namespace {
std::vector<int32_t> played;
bool voiceplaying = false;
}  // namespace
extern "C" {
int32_t __real__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags);
int32_t __wrap__Z9PlaySoundiPiS_S_j(int32_t num, int32_t *x, int32_t *y, int32_t *z, uint32_t flags)
{
    played.push_back(num);
    if (num == 318) return 7;
    return __real__Z9PlaySoundiPiS_S_j(num, x, y, z, flags);
}
int __real__Z14FX_SoundActivei(int handle);
int __wrap__Z14FX_SoundActivei(int handle) { return handle == 7 ? voiceplaying : __real__Z14FX_SoundActivei(handle); }
}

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

int angdiff(int a, int b)
{
    const int d = ((a - b) % 2048 + 2048) % 2048;
    return d > 1024 ? 2048 - d : d;
}

// A map with the player standing at (PX, PY); every picture 32 x 64.
struct World {
    static constexpr int32_t PX = 12000, PY = 4000;
    PlayerRec *pp = nullptr;
    int16_t body = -1;

    void load(fixtures::MapBuilder &b, int32_t px = PX, int32_t py = PY, int version = 7)
    {
        b.setstart(px, py, -8192, 0, 0);
        gNet = NetRulesRec{};
        ASSERT_TRUE(gamesim::loadlevel(b, version));
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        // Pictures have their sizes before the bodies are set up: the drawn sword rises by its picture's height.
        for (int p = 0; p < 6000; p++) gamesim::settile(p, 32, 64);
        InitAllPlayers();
        InitAllPlayerSprites();
        pp = &Player[0];
        body = pp->PlayerSprite;
        ASSERT_GE(body, 0);
        sprite[body].z = 0;
        const auto r = fixtures::makeradarang();
        for (int i = 0; i < 640; i++) radarang[i] = r[(size_t)i], radarang[1279 - i] = (int16_t)-r[(size_t)i];
    }
    // A map sprite of that picture set up as the level does it.
    int16_t spawn(int16_t sect, int16_t pic, int32_t x, int32_t y, uint8_t pal = 0, int16_t ang = 0)
    {
        const int16_t s = COVERinsertsprite(sect, STAT_DEFAULT);
        spriterec *sp = &sprite[s];
        sp->x = x, sp->y = y, sp->z = sector[sect].floorz;
        sp->picnum = pic, sp->pal = pal;
        sp->xrepeat = sp->yrepeat = 64;
        sp->ang = ang;
        EXPECT_EQ(ActorSpawn(sp), 1);
        return s;
    }
};

// One square room, 0..size on both axes, floor 0.
struct Room : World {
    explicit Room(int32_t size = 20000, int32_t ceiling = -100000, int32_t px = PX, int32_t py = PY)
    {
        fixtures::MapBuilder b;
        b.addrect(0, 0, size, size, 0, ceiling);
        load(b, px, py);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Set-ups

TEST(Beasts, SetupByKindAndPalette)
{
    struct Case {
        int16_t pic;
        uint8_t pal;
        const ActionSetRec *set;
        const AttribRec *attrib;
        const PersonalityRec *person;
        int16_t health, maxhealth;
        uint8_t xrep, yrep, clipdist;
        int16_t xvel;
        uint32_t flags;
    };
    const Case cases[] = {
        {1580, 0, &RipperActionSet, &RipperAttrib, &RipperPersonality, 35, 35, 64, 64, 64, 280, U_MIRROR_ALT},
        {1580, 7, &RipperBrownActionSet, &RipperAttrib, &RipperPersonality, 500, 35, 106, 90, 96, 280, U_MIRROR_ALT},
        {4320, 0, &Ripper2ActionSet, &Ripper2Attrib, &Ripper2Personality, 200, 200, 55, 55, 64, 120, U_MIRROR_ALT},
        {4320, 7, &Ripper2BrownActionSet, &Ripper2Attrib, &Ripper2Personality, 500, 200, 95, 95, 96, 120, U_MIRROR_ALT},
        {3780, 0, &EelActionSet, &EelAttrib, &EelPersonality, 40, 40, 35, 27, 25, 110, U_MIRROR_ALT | U_FLOATING},
        {2355, 0, &LavaActionSet, &LavaAttrib, &LavaPersonality, 100, 100, 110, 110, 128, 220,
         U_MIRROR_ALT | U_NO_PLASMA_PAIN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pic * 100 + c.pal);
        Room w;
        const int16_t s = w.spawn(0, c.pic, 5000, 5000, c.pal);
        const UserRec *u = User[s];
        ASSERT_NE(u, nullptr);
        const spriterec *sp = &sprite[s];
        EXPECT_EQ(u->ID, c.pic);
        EXPECT_EQ(u->ActorActionSet, c.set);
        EXPECT_EQ(u->Attrib, c.attrib);
        EXPECT_EQ(u->Personality, c.person);
        EXPECT_EQ(u->Health, c.health);
        EXPECT_EQ(u->MaxHealth, c.maxhealth);
        EXPECT_EQ(sp->xrepeat, c.xrep);
        EXPECT_EQ(sp->yrepeat, c.yrep);
        EXPECT_EQ(sp->clipdist, c.clipdist);
        EXPECT_EQ(sp->xvel, c.xvel);
        EXPECT_EQ(u->Flags & (U_MIRROR_ALT | U_FLOATING | U_NO_PLASMA_PAIN), c.flags);
        EXPECT_EQ(sp->statnum, STAT_ENEMY);
        EXPECT_EQ(u->Rot, c.set->Run);
    }
    // The eel's own clip heights and swimming height; it casts no floor silhouette.
    Room w;
    const int16_t e = w.spawn(0, 3780, 5000, 5000);
    EXPECT_EQ(User[e]->FloorDist, 0x1000);
    EXPECT_EQ(User[e]->CeilingDist, 0x1400);
    EXPECT_EQ(User[e]->ZClip, 0x800);
    EXPECT_EQ(User[e]->SaveZ, sprite[e].z);
    EXPECT_FALSE(User[e]->Flags & U_FLOOR_SILHOUETTE);
}

// ---------------------------------------------------------------------------------------------------------------
// Jump speeds

TEST(Beasts, PickJumpSpeedIsTheSmallestJumpClearingTheHeight)
{
    Room w;
    const int16_t s = w.spawn(0, 1580, 5000, 5000);
    struct Case {
        int32_t height;
        int16_t speed;
    };
    // Apex ((v / 48) * v * 6) >> 9 for v = 600, 800, 2100, 2000: 84, 150, 1058, 960.
    const Case cases[] = {{0, -600},
                          {60, -600},
                          {64, -700},
                          {100, -800},
                          {1000, -2100},
                          {930, -2000},
                          // Taller than any jump the record holds: the strongest there is.
                          {100000000, -32700}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        User[s]->jump_grav = 3;
        EXPECT_EQ(PickJumpSpeed(s, c.height), c.speed);
        EXPECT_EQ(User[s]->jump_speed, c.speed);
        EXPECT_EQ(User[s]->jump_grav, 8);
    }
}

TEST(Beasts, PickJumpMaxSpeedStaysUnderTheCeiling)
{
    Room w;
    const int16_t s = w.spawn(0, 1580, 5000, 5000);
    sprite[s].z = 0;
    const int32_t top = -(64 * 64 * 4);  // a 64-texel picture at a repeat of 64 standing at z 0
    ASSERT_EQ(SpriteTop(&sprite[s]), top);
    // The apex of a jump v in z units: ((v / 48) * v * 6 >> 9) * 256; it fits when the ceiling is above the top
    // by that much and 4096 more.
    auto needs = [&](int v) { return top - (((v / 48) * v * 6) >> 9) * 256 - 4096; };
    struct Case {
        int16_t start;
        int32_t hiz;
        int16_t speed;
    };
    const Case cases[] = {
        {-800, needs(800) - 1, -800},                     // the full jump fits: the start speed
        {-800, needs(800), -700},                         // just too low for it
        {-800, needs(600) + 1, -500}, {-800, top, -100},  // a low ceiling: never weaker than -100
        {-600, top - 10, -100},       {-400, -200000, -400}, {-400, top, -100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.hiz);
        User[s]->HiZ = c.hiz;
        User[s]->jump_grav = 17;
        EXPECT_EQ(PickJumpMaxSpeed(s, c.start), c.speed);
        EXPECT_EQ(User[s]->jump_speed, c.speed);
        EXPECT_EQ(User[s]->jump_grav, 8);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The wall leap

TEST(Beasts, InitRipperHangTakesTheFirstWallInRange)
{
    struct Case {
        const char *what;
        int32_t size, x, y;
        int16_t ang;
        bool leaps;
        int16_t leapang;
    };
    // In a 20000 room from (10000, 16000) facing east: east 10000 away, at 22.5 degrees the south wall 10452, at 45
    // degrees 5657. From (1000, 10000) facing west: the wall 1000 away is too near, at 202.5 and 225 degrees still
    // under 2000, at 247.5 degrees 2613. In a 2600 room everything is nearer than 2000, in a 30000 room farther
    // than 7000.
    const Case cases[] = {
        {"a wall in range", 20000, 10000, 16000, 0, true, 256},
        {"a near wall skipped", 20000, 1000, 10000, 1024, true, 1408},
        {"all too near", 2600, 1300, 1300, 0, false, 0},
        {"none in range", 30000, 15000, 15000, 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room w(c.size, -100000, c.size / 2 + 100, c.size / 2 + 100);
        const int16_t s = w.spawn(0, 1580, c.x, c.y, 0, c.ang);
        UserRec *u = User[s];
        u->Target = &sprite[w.body];
        const int32_t drawn = krandcount;
        InitRipperHang(s);
        if (c.leaps) {
            EXPECT_EQ(sprite[s].ang, c.leapang);
            EXPECT_EQ(u->Rot, &sg_RipperHangJump);
            EXPECT_EQ(u->StateFallOverride, &sg_RipperHangFall);
            EXPECT_EQ(sprite[s].xvel, 280);
            EXPECT_TRUE(u->Flags & U_JUMPING);
            EXPECT_FALSE(u->Flags & U_FALLING);
            EXPECT_EQ(u->jump_grav, 8);
            EXPECT_EQ(u->jump_speed, -800 + 48);  // the full jump fits, one step taken
        } else {
            // It thinks again instead (which draws).
            EXPECT_GT(krandcount, drawn);
            EXPECT_NE(u->Rot, &sg_RipperHangJump);
            EXPECT_FALSE(u->Flags & U_JUMPING);
        }
    }
}

// A ripper in the air next to the east wall of the room, running into it.
struct AtTheWall : Room {
    int16_t s = -1;
    UserRec *u = nullptr;
    AtTheWall(int16_t pic = 1580) : Room(20000, -100000)
    {
        s = spawn(0, pic, 20000 - 400, 10000, 0, 0);
        u = User[s];
        u->Target = &sprite[body];
        sprite[s].z = -20000;
        u->Flags |= U_JUMPING;
        sprite[s].xvel = 280;
    }
};

TEST(Beasts, AClingingRipperFacesItsWallAndSpringsAfterItsWait)
{
    // The draw's low two bits choose the wait.
    const int waits[4] = {2, 122, 242, 362};
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        AtTheWall w;
        nextdraw(0x100 | k);
        DoRipperMoveHang(w.s);
        ASSERT_EQ(w.u->Rot, &sg_RipperHang) << w.u->ret;
        EXPECT_EQ(w.u->WaitTics, waits[k]);
        // The east wall runs from (20000, 0) to (20000, 20000): the ripper faces east, into it, so that the half
        // turn of a blocked spring takes it into the room.
        EXPECT_EQ(sprite[w.s].ang, 0);
        const int16_t a = sprite[w.s].ang;
        EXPECT_EQ(inside(sprite[w.s].x + (sintable[(a + 512) & 2047] >> 5), sprite[w.s].y + (sintable[a] >> 5), 0), 0);
        const int16_t back = (int16_t)((a + 1024) & 2047);
        EXPECT_EQ(
            inside(sprite[w.s].x + (sintable[(back + 512) & 2047] >> 5), sprite[w.s].y + (sintable[back] >> 5), 0), 1);
        int calls = 0;
        while (w.u->Rot == &sg_RipperHang && calls < 100) {
            DoRipperHang(w.s);
            calls++;
        }
        EXPECT_EQ(calls, waits[k] / 6 + 1);
        EXPECT_EQ(w.u->Rot, &sg_RipperJumpAttack);
        EXPECT_GE(w.u->Tics, 35);  // the crouch counts as done
    }
}

TEST(Beasts, ARipper2SpringsAtOnceAndOnlyNearItsTargetsHeight)
{
    AtTheWall w(4320);
    const int32_t before = krandcount;
    sprite[w.body].z = sprite[w.s].z + 64000;
    DoRipper2MoveHang(w.s);
    EXPECT_EQ(w.u->Rot, &sg_Ripper2Hang);
    EXPECT_EQ(w.u->WaitTics, 0);
    EXPECT_EQ(krandcount - before, 1);  // one draw, unused
    EXPECT_EQ(sprite[w.s].ang, 0);
    DoRipper2Hang(w.s);
    EXPECT_EQ(w.u->Rot, &sg_Ripper2JumpAttack);

    AtTheWall far(4320);
    sprite[far.body].z = sprite[far.s].z + 64001;
    const StateGroup *was = far.u->Rot;
    DoRipper2MoveHang(far.s);
    EXPECT_EQ(far.u->Rot, was);
}

TEST(Beasts, AWallNumberedPast8191IsCaughtToo)
{
    // The second room's south side is cut into many short walls, so that its east wall is numbered past 8191.
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4000, 4000, 0, -100000);
    std::vector<fixtures::MapPoint> pts;
    const int cuts = 8200;
    for (int i = 0; i < cuts; i++) pts.push_back({10000 + i, 0});
    pts.push_back({10000 + cuts, 0});
    pts.push_back({10000 + cuts, 20000});
    pts.push_back({10000, 20000});
    b.addsector(pts, 0, -100000);
    World w;
    w.load(b, 2000, 2000, 8);  // the newer map version holds that many walls
    const int16_t s = w.spawn(1, 1580, 10000 + cuts - 400, 10000, 0, 0);
    UserRec *u = User[s];
    sprite[s].z = -20000;
    u->Flags |= U_JUMPING;
    sprite[s].xvel = 280;
    DoRipperMoveHang(s);
    ASSERT_EQ(HitClass(u->ret), HIT_WALL);
    EXPECT_GE(HitIndex(u->ret), 8192);
    EXPECT_EQ(u->Rot, &sg_RipperHang);
    EXPECT_EQ(sprite[s].ang, 0);  // facing the east wall it caught
}

TEST(Beasts, ARipperLandingOnAHeadLeapsAgain)
{
    for (int16_t pic : {1580, 4320}) {
        SCOPED_TRACE(pic);
        Room w;
        const int16_t s = w.spawn(0, pic, 5000, 5000);
        const int16_t other = w.spawn(0, 1580, 5000, 5000);
        UserRec *u = User[s];
        u->Target = &sprite[w.body];
        u->LoSprite = &sprite[other];
        u->LoZ = sprite[s].z;
        u->Flags |= U_FALLING;
        u->jump_speed = 400;
        if (pic == 1580) DoRipperMoveJump(s);
        else DoRipper2MoveJump(s);
        const StateGroup *attack = pic == 1580 ? &sg_RipperJumpAttack : &sg_Ripper2JumpAttack;
        EXPECT_EQ(u->Rot, attack);
        EXPECT_EQ(u->Tics, 30);
        // The next pass finishes the crouch and the leap starts.
        StateControl(s);
        EXPECT_TRUE(u->Flags & U_JUMPING);
        // On the floor it simply thinks again.
        Room v;
        const int16_t f = v.spawn(0, pic, 5000, 5000);
        User[f]->Target = &sprite[v.body];
        User[f]->Flags |= U_FALLING;
        User[f]->LoSprite = nullptr;
        User[f]->jump_speed = 400;
        const int32_t drawn = krandcount;
        if (pic == 1580) DoRipperMoveJump(f);
        else DoRipper2MoveJump(f);
        EXPECT_FALSE(User[f]->Rot == (pic == 1580 ? &sg_RipperJumpAttack : &sg_Ripper2JumpAttack) &&
                     User[f]->Tics == 30);
        EXPECT_GT(krandcount, drawn);  // the decision drew
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Hatching and the heart

TEST(Beasts, Ripper2HatchLeapsOutAndDrawsTwiceEvenWithoutASprite)
{
    Room w;
    const int16_t flash = COVERinsertsprite(0, STAT_DEFAULT);
    sprite[flash].x = 6000, sprite[flash].y = 7000, sprite[flash].z = -2000;
    std::vector<int16_t> before;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) before.push_back(i);
    nextdraw(0x1234);
    Ripper2Hatch(flash);
    int16_t hatched = -1;
    for (int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i])
        if (std::find(before.begin(), before.end(), i) == before.end()) hatched = i;
    ASSERT_GE(hatched, 0);
    const UserRec *u = User[hatched];
    EXPECT_EQ(u->ID, 4320);
    EXPECT_EQ(sprite[hatched].ang, 0x1234 & 2047);
    EXPECT_EQ(sprite[hatched].x, 6000);
    EXPECT_EQ(sprite[hatched].y, 7000);
    EXPECT_EQ(sprite[hatched].shade, -10);
    EXPECT_TRUE(u->Flags & U_ACTIVE);
    EXPECT_TRUE(u->Flags & U_JUMPING);
    EXPECT_EQ(u->Rot, &sg_Ripper2Jump);
    EXPECT_EQ(u->ActorActionFunc, DoActorMoveJump);
    EXPECT_EQ(sprite[hatched].xvel, 380);
    EXPECT_EQ(u->jump_speed, -600 + 48);

    // No sprite free: nothing hatches, the two draws are made all the same.
    std::vector<int16_t> filler;
    for (int16_t n = COVERinsertsprite(0, STAT_DEFAULT); n >= 0; n = COVERinsertsprite(0, STAT_DEFAULT))
        filler.push_back(n);
    const int32_t draws = krandcount;
    Ripper2Hatch(flash);
    EXPECT_EQ(krandcount - draws, 2);
    for (int16_t n : filler) deletesprite(n);
}

TEST(Beasts, TheHeartIsHeldForItsTimeFacingTheBody)
{
    for (int16_t pic : {1580, 4320}) {
        SCOPED_TRACE(pic);
        Room w;
        const int16_t s = w.spawn(0, pic, 9000, 4000);
        UserRec *u = User[s];
        u->Target = &sprite[w.body];
        sprite[w.body].ang = 512;
        if (pic == 1580) DoRipperRipHeart(s);
        else DoRipper2RipHeart(s);
        const StateGroup *heart = pic == 1580 ? &sg_RipperHeart : &sg_Ripper2Heart;
        EXPECT_EQ(u->Rot, heart);
        EXPECT_EQ(u->WaitTics, 720);
        EXPECT_EQ(sprite[w.body].ang, 1024);  // the ripper stands to the west of the body
        int calls = 0;
        while (u->Rot == heart && calls < 200) {
            if (pic == 1580) DoRipperStandHeart(s);
            else DoRipper2StandHeart(s);
            calls++;
        }
        EXPECT_EQ(calls, 120);
        EXPECT_EQ(u->Rot, pic == 1580 ? &sg_RipperRun : &sg_Ripper2Run);
    }
}

TEST(Beasts, OneHeartHowlAtATimeAndTheGameNeverWaitsOnIt)
{
    Room w;
    const int16_t a = w.spawn(0, 4320, 9000, 4000), b = w.spawn(0, 4320, 9000, 6000);
    for (int16_t s : {a, b}) {
        User[s]->Target = &sprite[w.body];
        DoRipper2RipHeart(s);
    }
    riphearthandle = 0;
    auto howls = [] { return std::count(played.begin(), played.end(), 318); };
    played.clear();
    voiceplaying = true;
    DoRipper2StandHeart(a);  // none plays yet: it starts one
    DoRipper2StandHeart(b);  // that one still plays: no second
    DoRipper2StandHeart(a);
    EXPECT_EQ(howls(), 1);
    voiceplaying = false;
    DoRipper2StandHeart(b);  // it ended: the next ripper starts it again
    EXPECT_EQ(howls(), 2);

    // Whether the howl plays or not, the ripper's own tick comes out the same.
    const int32_t seed = randomseed;
    DoRipper2RipHeart(a);
    voiceplaying = true;
    for (int i = 0; i < 50; i++) DoRipper2StandHeart(a);
    const int16_t wait1 = User[a]->WaitTics;
    const int32_t seed1 = randomseed;
    randomseed = seed;
    DoRipper2RipHeart(a);
    voiceplaying = false;
    for (int i = 0; i < 50; i++) DoRipper2StandHeart(a);
    EXPECT_EQ(User[a]->WaitTics, wait1);
    EXPECT_EQ(randomseed, seed1);
    EXPECT_EQ(User[a]->Rot, &sg_Ripper2Heart);
}

// ---------------------------------------------------------------------------------------------------------------
// The eel

TEST(Beasts, TheEelsHeightRule)
{
    // The eel at (5000, 5000) between a ceiling at -60000 and the floor at 0; the target's feet are at tz.
    constexpr int32_t HIZ = -60000, LOZ = 0, FD = 0x1000, CD = 0x1400;
    struct Case {
        const char *what;
        int32_t savez, tz;
        int probe;     // 0 no sprite probed, 1 the target below within 300, 2 the target above within 300
        int32_t want;  // the swimming height before the bob
    };
    const Case cases[] = {
        {"target far above: up a step", -30000, -60000, 0, -30000 - 960},
        {"target far below: down a step", -30000, 0, 0, -30000 + 960},
        {"target within the margin: stays", -30000, -30000 + 0x800 + 4000, 0, -30000},
        {"near the floor: kept 0x400 above its limit", LOZ - FD - 100, LOZ, 0, LOZ - FD - 0x400},
        {"near the ceiling: kept 0x400 below its limit", HIZ + CD + 100, HIZ, 0, HIZ + CD + 0x400},
        {"target right below: holds", LOZ - FD - 100, LOZ + 0x800, 1, LOZ - FD - 100},
        {"target right above: holds", HIZ + CD + 100, HIZ + CD - 0x800, 2, HIZ + CD + 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Room w(20000, -100000);
        const int16_t e = w.spawn(0, 3780, 5000, 5000);
        UserRec *u = User[e];
        const int16_t t = w.body;
        sprite[t].x = c.probe ? 5100 : 9000;
        sprite[t].y = 5000;
        sprite[t].z = c.tz;
        sprite[t].cstat &= ~0x80;
        u->Target = &sprite[t];
        u->HiZ = HIZ, u->LoZ = LOZ;
        u->HiSector = u->LoSector = nullptr;
        u->HiSprite = c.probe == 2 ? &sprite[t] : nullptr;
        u->LoSprite = c.probe == 1 ? &sprite[t] : nullptr;
        u->SaveZ = c.savez;
        u->Counter = 0;
        DoEelMatchPlayerZ(e);
        int32_t savez = c.want, z = savez + (sintable[60] >> 4);
        if (z < HIZ + CD + 0x400) savez = z = HIZ + CD + 0x800;
        EXPECT_EQ(u->SaveZ, savez);
        EXPECT_EQ(sprite[e].z, z);
        EXPECT_EQ(u->Counter, 60);
    }
}

TEST(Beasts, TheEelNeverBobsUpAgainstItsCeiling)
{
    Room w(20000, -100000);
    const int16_t e = w.spawn(0, 3780, 5000, 5000);
    UserRec *u = User[e];
    u->Target = nullptr;
    u->HiZ = -60000, u->LoZ = 0;
    u->HiSprite = u->LoSprite = nullptr;
    u->HiSector = u->LoSector = nullptr;
    const int32_t limit = -60000 + 0x1400;
    u->SaveZ = limit + 0x400;
    // Phase 1536 - 60: the next step takes the bob to its top, 1024 up.
    u->Counter = 1536 - 60;
    DoEelMatchPlayerZ(e);
    EXPECT_EQ(u->SaveZ, limit + 0x800);
    EXPECT_EQ(sprite[e].z, limit + 0x800);
}

TEST(Beasts, ADyingEelAlwaysEndsDeadOnTheFloor)
{
    for (int32_t z : {-1000, -30000, -60000 + 0x1400 + 0x800}) {
        SCOPED_TRACE(z);
        Room w(20000, -80000);
        const int16_t e = w.spawn(0, 3780, 5000, 5000);
        UserRec *u = User[e];
        sprite[e].z = u->SaveZ = z;
        sprite[e].xvel = 0;
        u->Health = 0;
        ChangeState(e, s_EelDie);
        u->Rot = &sg_EelDie;
        int passes = 0;
        while (u->Rot != &sg_EelDead && passes < 400) {
            StateControl(e);
            passes++;
        }
        EXPECT_EQ(u->Rot, &sg_EelDead);
        EXPECT_EQ(sprite[e].z, sector[0].floorz);
        EXPECT_FALSE(u->Flags & (U_FALLING | U_SLIDING));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Whole runs

// A ripper facing the east wall 4000 away leaps, clings and springs toward the player; the digest of the world.
uint32_t leapingrun(std::vector<const StateGroup *> *seen, int *towards)
{
    Room w(20000, -100000, 4000, 10000);
    const int16_t s = w.spawn(0, 1580, 16000, 10000, 0, 0);
    UserRec *u = User[s];
    u->Flags |= U_ACTIVE;
    u->ActiveRange = 100000;
    u->Target = &sprite[w.body];
    nextdraw(0x4321);
    InitRipperHang(s);
    *towards = -1;
    for (int t = 0; t < 200; t++) {
        gamesim::tick();
        if (!User[s]) break;
        if (seen->empty() || seen->back() != u->Rot) {
            seen->push_back(u->Rot);
            if (u->Rot == &sg_RipperJumpAttack && *towards == -1) *towards = -2;  // the first spring counts
        }
        if (*towards == -2 && (u->Flags & U_JUMPING)) {
            const int a = getangle(sprite[w.body].x - sprite[s].x, sprite[w.body].y - sprite[s].y);
            *towards = angdiff(sprite[s].ang, a);
        }
    }
    return gamesim::worlddigest();
}

TEST(BeastRuns, ARipperLeapsAtAWallClingsAndSpringsTowardThePlayer)
{
    std::vector<const StateGroup *> seen, seen2;
    int towards = -1, towards2 = -1;
    const uint32_t d1 = leapingrun(&seen, &towards);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], &sg_RipperHangJump);
    EXPECT_EQ(seen[1], &sg_RipperHang);
    EXPECT_EQ(seen[2], &sg_RipperJumpAttack);
    ASSERT_GE(towards, 0) << "never sprang";
    EXPECT_LE(towards, 256);
    EXPECT_EQ(leapingrun(&seen2, &towards2), d1);
    EXPECT_EQ(seen2, seen);
}

// A ripper clinging to the east wall of its room while its target stands in the next room beyond that wall, with no
// way through: its spring is blocked, so it leaps away from the wall into its room. The farthest it got from the
// wall over the run, and how many ticks it spent clinging.
void blockedrun(int kind, int32_t *farthest, int *clinging)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 20000, 20000, 0, -100000);
    b.addrect(20600, 0, 40000, 20000, 0, -100000);
    World w;
    w.load(b, 30000, 10000);
    const int16_t s = w.spawn(0, (int16_t)kind, 20000 - 400, 10000, 0, 0);
    UserRec *u = User[s];
    u->Flags |= U_ACTIVE;
    u->ActiveRange = 100000;
    u->Target = &sprite[w.body];
    sprite[s].z = -20000;
    sprite[s].xvel = 280;
    u->Flags |= U_JUMPING;
    nextdraw(0x100);  // the shortest cling
    if (kind == 1580) DoRipperMoveHang(s);
    else DoRipper2MoveHang(s);
    ASSERT_EQ(u->Rot, kind == 1580 ? &sg_RipperHang : &sg_Ripper2Hang) << u->ret;
    *farthest = 0;
    *clinging = 0;
    for (int t = 0; t < 300 && User[s] == u; t++) {
        gamesim::tick();
        *farthest = std::max(*farthest, 20000 - sprite[s].x);
        if (u->Rot == &sg_RipperHang || u->Rot == &sg_Ripper2Hang) ++*clinging;
    }
}

TEST(BeastRuns, ARipperWhoseTargetIsBehindItsWallLeapsAwayFromIt)
{
    for (int kind : {1580, 4320}) {
        SCOPED_TRACE(kind);
        int32_t farthest = 0;
        int clinging = 0;
        blockedrun(kind, &farthest, &clinging);
        EXPECT_GT(farthest, 2000) << "it leaves its wall";
        EXPECT_LT(clinging, 150) << "it does not hang there for good";
    }
}

// An eel high in a deep water room with the player on its floor swims down to the player's height.
uint32_t eelrun(int32_t *endz, int32_t *lowest)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 20000, 20000, 0, -100000);
    (void)room;
    World w;
    w.load(b, 10000, 10000);
    sector[0].floorpicnum = 300;
    const int16_t e = w.spawn(0, 3780, 12000, 10000, 0, 1024);
    UserRec *u = User[e];
    sprite[e].z = u->SaveZ = -80000;
    u->Flags |= U_ACTIVE;
    u->ActiveRange = 100000;
    u->Target = &sprite[w.body];
    *lowest = INT32_MIN;
    for (int t = 0; t < 400 && User[e]; t++) {
        gamesim::tick();
        *lowest = std::max(*lowest, sprite[e].z);
    }
    *endz = User[e] ? User[e]->SaveZ : 0;
    return gamesim::worlddigest();
}

TEST(BeastRuns, AnEelFollowsThePlayersHeight)
{
    int32_t endz = 0, lowest = 0, endz2 = 0, lowest2 = 0;
    const uint32_t d1 = eelrun(&endz, &lowest);
    // It came down from -80000 to within its largest margin ((63 + 20) * 256) of the player's feet less 0x800,
    // and never below its floor limit (the floor, less its floor distance and 0x400) and the bob.
    const int32_t aim = 0 - 0x800, limit = 0 - 0x1000 - 0x400;
    EXPECT_GE(endz, aim - 83 * 256);
    EXPECT_LE(endz, limit);
    EXPECT_LE(lowest, limit + 1024);
    EXPECT_EQ(eelrun(&endz2, &lowest2), d1);
    EXPECT_EQ(endz2, endz);
}

}  // namespace
