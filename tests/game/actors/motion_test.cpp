// Sprite motion: steps and ledges of walking actors, floor-sprite bridges, missiles into the sky, crawling
// missiles, z ranges at a point, hit codes above 8192 and overlaps.
#include "gamesim.h"

#include "build.h"

#include "sprite.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Moves sprites through small maps built in memory, calling the move functions directly or running
// whole ticks, and checks three results against each other: the returned hit code, the sprite
// itself and its User record. Heights grow downwards, so a floor at 0 lies below a ceiling at
// -32768 and a negative floor is a raised one. A level has to be loaded before anything is
// spawned, because sprites, records and sectors are globals that the test bodies index directly.
// Many cases sit on both sides of a limit, one unit apart, so a changed comparison shows up at
// once.
const StateRec s_Stand[] = {{100, 30000, nullptr, &s_Stand[0]}};

// Two rooms side by side; the second one's floor at floor2.
fixtures::MapBuilder tworooms(int32_t floor2, int16_t ceilstat = 0)
{
    fixtures::MapBuilder b;
    // The rooms share the edge at x 2048. Joining the portals makes it an opening, so a sprite can
    // pass from sector 0 into sector 1.
    b.addrect(0, 0, 2048, 2048, 0, -32768);
    b.addrect(2048, 0, 8192, 2048, floor2, -32768);
    b.joinportals();
    // Bit 0 of ceilingstat makes the ceiling a sky; both rooms get the same value.
    b.sector(0).ceilingstat = ceilstat;
    b.sector(1).ceilingstat = ceilstat;
    b.setstart(512, 512, -8192, 0, 0);
    return b;
}

// An actor at the first room's far side, facing the second room; the clip point well above its feet so that the
// engine's slide lets it through and the step rule decides.
int16_t walker(int32_t stepheight)
{
    gamesim::settile(100, 32, 32);
    // This is 148 units short of the opening at x 2048, so a move of 1024 along x has to cross it.
    const int16_t s = SpawnSprite(STAT_ENEMY, 0, s_Stand, 0, 1900, 1024, 0, 0, 0);
    sprite[s].picnum = 100;
    sprite[s].clipdist = 16;
    UserRec *u = User[s];
    u->ZClip = 8192;
    u->FloorDist = 2048;
    u->StepHeight = (int16_t)stepheight;
    // Fills in the record's floor and ceiling heights for the spot the actor stands on. The
    // refused moves later compare LoZ with what this leaves, so it has to run before the move.
    DoActorZrange(s);
    return s;
}

// The limit is inclusive and the same up and down: with a StepHeight of 2048, floors at -2048 and
// 2048 are walked onto, while -2049 and 2049 are refused.
TEST(Motion, StepOfStepHeightIsTakenOneMoreIsRefused)
{
    struct Case {
        int32_t floor2;
        bool moves;
    } cases[] = {{-2048, true}, {-2049, false}, {2048, true}, {2049, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.floor2);
        ASSERT_TRUE(gamesim::loadlevel(tworooms(c.floor2)));
        const int16_t s = walker(2048);
        const int32_t lozbefore = User[s]->LoZ;
        const int r = move_actor(s, 1024, 0, 0);
        if (c.moves) {
            EXPECT_GT(sprite[s].x, 2048);
            EXPECT_EQ(sprite[s].sectnum, 1);
            EXPECT_EQ(r, 1);
            EXPECT_EQ(User[s]->ret, 0);
            EXPECT_TRUE(User[s]->Flags & U_MOVED);
            // Dist holds the distance really covered by this move, not the 1024 asked for.
            EXPECT_EQ(User[s]->Dist, sprite[s].x - 1900);
        } else {
            // A refused step has to leave position, sector and LoZ as they were, and U_MOVED
            // clear, or the actor would be left half in the new room.
            EXPECT_EQ(r, 0);
            EXPECT_EQ(User[s]->ret, -1);
            EXPECT_EQ(sprite[s].x, 1900);
            EXPECT_EQ(sprite[s].sectnum, 0);
            EXPECT_EQ(User[s]->LoZ, lozbefore);
            EXPECT_FALSE(User[s]->Flags & U_MOVED);
        }
    }
}

TEST(Motion, LedgeAndBridge)
{
    // A deep drop is refused; a floor sprite over it is a bridge; a face sprite there is no floor.
    for (int what = 0; what < 3; what++) {
        SCOPED_TRACE(what);
        fixtures::MapBuilder b = tworooms(16384);
        gamesim::settile(200, 64, 64);
        if (what == 1) {
            // The bridge lies at z 0, level with the first room's floor and 16384 above the
            // second's. Its cstat 0x21 is blocking plus floor-aligned.
            fixtures::MapSprite &br = b.addsprite(1, 2600, 1024, 0, 200);
            br.cstat = 0x21;
        } else if (what == 2) {
            fixtures::MapSprite &fs = b.addsprite(1, 2600, 1024, 16384, 200);
            fs.cstat = 0x1;
            // With no clip radius the face sprite does not stop the actor sideways, so the refusal
            // comes from the drop.
            fs.clipdist = 0;
        }
        ASSERT_TRUE(gamesim::loadlevel(b));
        const int16_t s = walker(2048);
        move_actor(s, 1024, 0, 0);
        if (what == 1) {
            EXPECT_EQ(User[s]->ret, 0);
            EXPECT_GT(sprite[s].x, 2048);
            // ActorDrop answers true when the ground below the point is too far down. Over the
            // bridge it is asked at the place the actor reached.
            EXPECT_FALSE(ActorDrop(s, sprite[s].x, sprite[s].y, sprite[s].z, sprite[s].sectnum, 2048));
        } else {
            EXPECT_EQ(User[s]->ret, -1);
            EXPECT_EQ(sprite[s].x, 1900);
            // The actor never left the first room here, so the question is put for the point it
            // would have walked to, which in the last case is right above the face sprite.
            EXPECT_TRUE(ActorDrop(s, 2600, 1024, 0, 1, 2048));
        }
    }
}

// With U_FALLING set, the same 16384 drop that stops a walking actor is crossed.
TEST(Motion, FloatingAndFallingActorsIgnoreTheStepRule)
{
    ASSERT_TRUE(gamesim::loadlevel(tworooms(16384)));
    const int16_t s = walker(2048);
    User[s]->Flags |= U_FALLING;
    EXPECT_EQ(move_actor(s, 1024, 0, 0), 1);
    EXPECT_GT(sprite[s].x, 2048);
}

TEST(Motion, ClimbingSpriteThatCannotFitStillMovesInZ)
{
    ASSERT_TRUE(gamesim::loadlevel(tworooms(0)));
    const int16_t s = walker(2048);
    User[s]->Flags |= U_CLIMBING;
    // Far above the ceiling: no fit, and nothing was hit sideways.
    EXPECT_EQ(move_sprite(s, 0, 0, -80000, 0, 0, CLIPMASK_ACTOR, 8), 0);
    EXPECT_EQ(sprite[s].z, -80000);
    // Without the flag the same move is refused: the code names sector 0 and z stays at the -80000
    // the climbing move left.
    User[s]->Flags &= ~U_CLIMBING;
    const int32_t z = sprite[s].z;
    EXPECT_EQ(move_sprite(s, 0, 0, -80000, 0, 0, CLIPMASK_ACTOR, 8), HIT_SECTOR + 0);
    EXPECT_EQ(sprite[s].z, z);
}

TEST(Motion, MissileIntoASkyCeilingIsASkyHit)
{
    for (int16_t stat : {(int16_t)1, (int16_t)0}) {
        SCOPED_TRACE(stat);
        ASSERT_TRUE(gamesim::loadlevel(tworooms(0, stat)));
        const int16_t m = SpawnSprite(STAT_MISSILE, 0, s_Stand, 0, 1024, 1024, -30000, 0, 0);
        // 0x80 centres the picture on the sprite's z.
        sprite[m].cstat = 0x80;
        const int32_t ret = move_missile(m, 0, 0, -8000, 0, 0, CLIPMASK_ACTOR, 8);
        EXPECT_EQ(sprite[m].z, -32768);  // held at the ceiling
        // Sector 0 adds nothing to the code, so shifting out 13 bits leaves the bare class: 1 for
        // the sky, 2 for an ordinary ceiling.
        EXPECT_EQ(ret >> 13, stat ? 1 : 2);
    }
}

TEST(Motion, GroundMissileRisesOrSinksToItsTarget)
{
    ASSERT_TRUE(gamesim::loadlevel(tworooms(0)));
    const int16_t m = SpawnSprite(STAT_MISSILE, 0, s_Stand, 0, 1024, 1024, -20000, 0, 0);
    // One unit more than 10240 away from the target height, the missile only changes height, by
    // 7680 in this move, and x stays put.
    User[m]->ZTarget = -20000 + 10241;
    EXPECT_EQ(move_ground_missile(m, 200, 0, 0, 0, 0, CLIPMASK_ACTOR, 8), 0);
    EXPECT_EQ(sprite[m].z, -20000 + 7680);
    EXPECT_EQ(sprite[m].x, 1024);

    sprite[m].z = -20000;
    // At exactly 10240 the target counts as reached: ZTarget is cleared and the missile travels
    // again, here 100 of the 200 units asked for, and is set 2048 above the floor at 0.
    User[m]->ZTarget = -20000 + 10240;
    EXPECT_EQ(move_ground_missile(m, 200, 0, 0, 0, 0, CLIPMASK_ACTOR, 8), 0);
    EXPECT_EQ(User[m]->ZTarget, 0);
    EXPECT_EQ(sprite[m].x, 1124);
    EXPECT_EQ(sprite[m].z, -2048);  // on the floor
    EXPECT_EQ(User[m]->LoZ, 0);
}

// Sector -1 gives the widest possible range and -1 for both hit codes, so a caller has to expect
// extreme values.
TEST(Motion, ZRangeAtAPointWithoutASector)
{
    int32_t hiz, loz, ch, fh;
    getzrangepoint(0, 0, 0, -1, &hiz, &ch, &loz, &fh);
    EXPECT_EQ(hiz, INT32_MIN);
    EXPECT_EQ(loz, INT32_MAX);
    EXPECT_EQ(ch, -1);
    EXPECT_EQ(fh, -1);
}

TEST(Motion, ZRangeAtAPointSeesOneSidedFloorSpritesFromTheirSide)
{
    fixtures::MapBuilder b = tworooms(0);
    gamesim::settile(200, 64, 64);
    fixtures::MapSprite &fs = b.addsprite(0, 1024, 1024, -8192, 200);
    fs.cstat = 0x61;  // floor, blocking, one-sided
    ASSERT_TRUE(gamesim::loadlevel(b));
    int32_t hiz, loz, ch, fh;
    getzrangepoint(1024, 1024, -12000, 0, &hiz, &ch, &loz, &fh);
    EXPECT_EQ(loz, -8192);
    EXPECT_EQ(HitClass(fh), HIT_SPRITE);
    getzrangepoint(1024, 1024, -4000, 0, &hiz, &ch, &loz, &fh);
    EXPECT_EQ(hiz, -32768);  // seen from below a one-sided sprite does not count
    // 776 units off the sprite's centre on both axes, outside its picture, so the room's floor
    // counts again.
    getzrangepoint(1800, 1800, -12000, 0, &hiz, &ch, &loz, &fh);
    EXPECT_EQ(loz, 0);  // beside it
}

// The class has to survive indexes that need more than 13 bits, which a plain shift by 13 would
// mix into it. Codes 0 and -1 carry no class.
TEST(Motion, HitCodesDecodeAboveIndex8192)
{
    EXPECT_EQ(HitClass(HIT_SPRITE + 9000), HIT_SPRITE);
    EXPECT_EQ(HitIndex(HIT_SPRITE + 9000), 9000);
    EXPECT_EQ(HitClass(HIT_WALL + 12000), HIT_WALL);
    EXPECT_EQ(HitIndex(HIT_WALL + 12000), 12000);
    EXPECT_EQ(HitClass(HIT_SKY + 5), HIT_SKY);
    EXPECT_EQ(HitClass(0), 0);
    EXPECT_EQ(HitClass(-1), 0);
}

TEST(Motion, WallHitBeyondIndex8192)
{
    fixtures::MapBuilder b;
    // A far sector of many walls pushes the room's walls past index 8192.
    std::vector<fixtures::MapPoint> ring;
    // 8300 points and the two closing ones give this sector 8302 walls. The room is added after
    // it, so its four walls come behind them.
    for (int i = 0; i < 8300; i++) ring.push_back({100000 + i * 4, 100000});
    ring.push_back({100000 + 8300 * 4, 90000});
    ring.push_back({100000, 90000});
    b.addsector(ring);
    const int room = b.addrect(0, 0, 2048, 2048, 0, -32768);
    b.setstart(512, 512, -8192, 0, (int16_t)room);
    ASSERT_TRUE(gamesim::loadlevel(b, 8));  // the older format holds at most 8192 walls
    ASSERT_GT(numwalls, 8300);
    const int16_t s = SpawnSprite(STAT_MISSILE, 0, s_Stand, (int16_t)room, 1900, 1024, -8192, 0, 0);
    sprite[s].clipdist = 16;
    // The target x of 5996 lies far behind the room's wall at 2048, so a wall has to stop the
    // sprite and be named by its full index.
    const int32_t ret = move_sprite(s, 4096, 0, 0, 0, 0, CLIPMASK_ACTOR, 8);
    ASSERT_EQ(HitClass(ret), HIT_WALL);
    const int32_t w = HitIndex(ret);
    EXPECT_GE(w, sector[room].wallptr);
    EXPECT_LT(w, sector[room].wallptr + sector[room].wallnum);
    EXPECT_LT(sprite[s].x, 2048);
}

TEST(Motion, Overlaps)
{
    ASSERT_TRUE(gamesim::loadlevel(tworooms(0)));
    gamesim::settile(100, 32, 32);
    const int16_t a = SpawnSprite(STAT_ITEM, 0, s_Stand, 0, 1000, 1000, 0, 0, 0);
    const int16_t b = SpawnSprite(STAT_ITEM, 0, s_Stand, 0, 1300, 1000, 0, 0, 0);
    // Inserted straight through the engine, so it gets a sprite but no User record.
    const int16_t c = insertsprite(0, 0);
    sprite[c] = sprite[b];
    // The copy above also overwrote statnum; it has to match list 0 again, where insertsprite
    // linked the sprite.
    sprite[c].statnum = 0;
    EXPECT_EQ(SpriteOverlap(a, b), 1);
    EXPECT_EQ(SpriteOverlap(a, c), 0);  // no game record
    // Spawned records have a Radius of 220, so two of them reach 440: 300 apart overlaps, 441 does
    // not.
    sprite[b].x = 1441;
    EXPECT_EQ(SpriteOverlap(a, b), 0);
    sprite[b].x = 1000;
    sprite[b].z = -(8192 + 2048 + 1);
    EXPECT_EQ(SpriteOverlap(a, b), 0);  // picture 100 is 32 high: top of a at -8192, tolerance 2048
    EXPECT_EQ(SpriteOverlapZ(a, b, 0), 0);
    // The bottom of b exactly at the top of a still counts as touching, even with a tolerance of
    // 0.
    sprite[b].z = -8192;
    EXPECT_EQ(SpriteOverlapZ(a, b, 0), 1);
}

TEST(Motion, GratingSlidesThenStopsAsAPlainSprite)
{
    ASSERT_TRUE(gamesim::loadlevel(tworooms(0)));
    const int16_t g = SpawnSprite(STAT_NO_STATE, 0, nullptr, 0, 1000, 1000, 0, 1024, 0);
    // The hitag is the distance left and falls by 3 a tick, while each of the two moving ticks
    // shifts the sprite by 6: 6, 3, then done. Angle 1024 points towards lower x.
    sprite[g].hitag = 6;
    User[g]->ActorActionFunc = DoGrating;
    gamesim::tick();
    EXPECT_EQ(sprite[g].x, 994);
    EXPECT_EQ(sprite[g].hitag, 3);
    gamesim::tick();
    EXPECT_EQ(sprite[g].x, 988);
    EXPECT_EQ(sprite[g].statnum, STAT_DEFAULT);
    // Once it has stopped, the record is released, so the third tick has nothing to run and x
    // stays at 988.
    EXPECT_EQ(User[g], nullptr);
    gamesim::tick();
    EXPECT_EQ(sprite[g].x, 988);
}

}  // namespace

// A warp that is not a plain pass-through leaves a teleport flash where the sprite arrived: an actor's flash
// stands above its top as a wall picture, a missile's is smaller, centred a little above it, and faces the view.
TEST(Motion, WarpTypesLeaveATeleportFlash)
{
    struct Case {
        bool missile;
        int32_t z, flashz;
        uint8_t repeat;
        uint16_t cstat;
    };
    const Case cases[] = {
        {false, -4096, 0, 42, SPRSTAT_CENTRED | SPRSTAT_WALL},
        {true, -12000, -12000 - 3072, 36, SPRSTAT_CENTRED},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(gamesim::loadlevel(tworooms(0)));
        gamesim::settile(100, 32, 32);
        const int16_t s = SpawnSprite(c.missile ? STAT_MISSILE : STAT_ENEMY, 0, s_Stand, 0, 1024, 1024, c.z, 0, 0);
        ASSERT_GE(s, 0);
        sprite[s].picnum = 100;
        sprite[s].ang = 512;
        spriterec warp{};
        warp.clipdist = 0;
        // Flashes go into the missile list, and new sprites are put at its head. For the missile
        // case the head is already the missile itself, so the old head is kept to tell them apart.
        const int32_t before = headspritestat[STAT_MISSILE];
        if (c.missile) MissileWarpType(&sprite[s], &warp);
        else ActorWarpType(&sprite[s], &warp);
        const int16_t f = headspritestat[STAT_MISSILE];
        ASSERT_GE(f, 0);
        ASSERT_NE(f, s);
        ASSERT_NE(f, before);
        ASSERT_NE(User[f], nullptr);
        EXPECT_EQ(User[f]->State, &s_TeleportEffect[0]) << c.missile;
        EXPECT_EQ(sprite[f].shade, -40);
        EXPECT_EQ(sprite[f].xrepeat, c.repeat);
        EXPECT_EQ(sprite[f].yrepeat, c.repeat);
        EXPECT_EQ(sprite[f].cstat & (SPRSTAT_BLOCK | SPRSTAT_HITSCAN | SPRSTAT_CENTRED | SPRSTAT_WALL), c.cstat);
        EXPECT_EQ(sprite[f].x, 1024);
        EXPECT_EQ(sprite[f].y, 1024);
        // The flashz column is used for missiles only; an actor's flash is measured from the top
        // of its picture.
        if (c.missile) EXPECT_EQ(sprite[f].z, c.flashz);
        else EXPECT_EQ(sprite[f].z, SpriteTop(&sprite[s]) + 4096);

        // A pass-through warp (clipdist 1) leaves nothing.
        const int16_t head = headspritestat[STAT_MISSILE];
        warp.clipdist = 1;
        if (c.missile) MissileWarpType(&sprite[s], &warp);
        else ActorWarpType(&sprite[s], &warp);
        EXPECT_EQ(headspritestat[STAT_MISSILE], head);
    }
}
