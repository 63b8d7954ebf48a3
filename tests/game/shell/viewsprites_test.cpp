// The game's pass over the sprites in view and the overhead map, on fixture maps with actors: rotation frames,
// shadows, sector palettes, the viewer's own sprite, copies across view planes, the view list's limit, frames that
// leave the world as they found it, and inspection pictures of the 3D view and the map.
#include <gtest/gtest.h>

#include "draw.h"
#include "config.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "net.h"
#include "player.h"
#include "scrip2.h"
#include "sprite.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "mmulti.h"
#include "render.h"
#include "enginemath.h"
#include "tiles.h"

#include "gamesim.h"
#include "mapicons.h"
#include "sampledata.h"
#include "viewcheck.h"

#include <array>
#include <cmath>
#include <cstring>
#include <set>

namespace {

using fixtures::TILE_ROT5;

// A standing figure: two states per rotation; pictures 1000 + 10 x rotation + state tell them apart.
const StateRec s_Probe[5][2] = {
    {{1000, 20, nullptr, &s_Probe[0][1]}, {1001, 20, nullptr, &s_Probe[0][0]}},
    {{1010, 20, nullptr, &s_Probe[1][1]}, {1011, 20, nullptr, &s_Probe[1][0]}},
    {{1020, 20, nullptr, &s_Probe[2][1]}, {1021, 20, nullptr, &s_Probe[2][0]}},
    {{1030, 20, nullptr, &s_Probe[3][1]}, {1031, 20, nullptr, &s_Probe[3][0]}},
    {{1040, 20, nullptr, &s_Probe[4][1]}, {1041, 20, nullptr, &s_Probe[4][0]}},
};
const StateGroup sg_Probe = {{s_Probe[0], s_Probe[1], s_Probe[2], s_Probe[3], s_Probe[4]}};

// The robed figure of the sample art, one picture per rotation.
const StateRec s_Monk[5][1] = {
    {{TILE_ROT5 + 0, 20, nullptr, &s_Monk[0][0]}}, {{TILE_ROT5 + 1, 20, nullptr, &s_Monk[1][0]}},
    {{TILE_ROT5 + 2, 20, nullptr, &s_Monk[2][0]}}, {{TILE_ROT5 + 3, 20, nullptr, &s_Monk[3][0]}},
    {{TILE_ROT5 + 4, 20, nullptr, &s_Monk[4][0]}},
};
const StateGroup sg_Monk = {{s_Monk[0], s_Monk[1], s_Monk[2], s_Monk[3], s_Monk[4]}};

const int32_t EYE = 58 * 256;  // a player's eye above the floor

class ViewSprites : public testing::Test {
protected:
    fixtures::MapBuilder b;
    int room = -1;
    PlayerRec *pp = &Player[0];

    void SetUp() override
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        room = b.addrect(-4096, -4096, 4096, 4096, 0, -40960);
        b.sector(room).floorpicnum = fixtures::TILE_PLANKS;
        b.sector(room).ceilingpicnum = fixtures::TILE_COFFERS;
        for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = fixtures::TILE_PLASTER_TIMBER;
        b.setstart(0, 3000, -EYE, 1536, (int16_t)room);
    }

    void TearDown() override
    {
        spritesortcnt = 0;
        gs.Shadows = 0;
        gs.ParentalLock = 0;
        useDarts = 0;
        SpriteInfoTarget = -1;
        dimensionmode = 3;
        zoom = 768;
        gNet.GameType = 0;
        gamesim::settile(1000, 0, 0);
    }

    // Loads the map and readies the frame state: one player at the start, standing still, the map marking on.
    void load()
    {
        ASSERT_TRUE(gamesim::loadlevel(b));
        myconnectindex = screenpeek = 0;
        for (PlayerRec &p : Player) {
            p.OldPosX = p.PosX, p.OldPosY = p.PosY, p.OldPosZ = p.PosZ;
            p.OldAng = p.Ang;
            p.Horiz = p.OldHoriz = 100;
        }
        totalclock = ototalclock = 300;
        HelpInputMode = 0;
        DemoPlaying = CameraTestMode = 0;
        ScreenSavePic = 0;
        automapping = 1;
        gs.BorderNum = 0;
        std::memset(show2dwall, 0, sizeof(show2dwall));
        std::memset(show2dsprite, 0, sizeof(show2dsprite));
        std::memset(show2dsector, 0, sizeof(show2dsector));
    }

    // An actor of the given group standing on the floor of the sector.
    int16_t actor(const StateGroup &g, int32_t x, int32_t y, int16_t ang, int16_t sect = 0, int16_t stat = STAT_ENEMY)
    {
        const int16_t s = SpawnSprite(stat, 0, g.Rot[0], sect, x, y, sector[sect].floorz, ang, 0);
        EXPECT_GE(s, 0);
        NewStateGroup(s, &g);
        User[s]->RotNum = 5;
        sprite[s].xrepeat = sprite[s].yrepeat = 48;
        sprite[s].cstat = 0x101;
        return s;
    }

    // Gives player p a body sprite.
    int16_t body(int p, int32_t x, int32_t y, int16_t ang)
    {
        const int16_t s = actor(sg_Monk, x, y, ang, 0, (int16_t)(STAT_PLAYER0 + p));
        User[s]->PlayerP = &Player[p];
        Player[p].PlayerSprite = s;
        Player[p].PosX = Player[p].OldPosX = x;
        Player[p].PosY = Player[p].OldPosY = y;
        Player[p].PosZ = Player[p].OldPosZ = sprite[s].z - EYE;
        Player[p].Ang = Player[p].OldAng = ang;
        Player[p].Sector = sprite[s].sectnum;
        return s;
    }

    // The view list holding sprite s alone, as the room pass copies it.
    static void listonly(int16_t s)
    {
        spritesortcnt = 1;
        tsprite[0] = sprite[s];
        tsprite[0].owner = s;
    }

    static viewcheck::Shot grab() { return viewcheck::grabframe(); }
};

// ---------------------------------------------------------------------------------------------------------------
// Rotation frames

TEST_F(ViewSprites, RotationFramesFollowTheAngleOfView)
{
    load();
    const int16_t s = actor(sg_Probe, 0, 0, 0);  // facing +x
    UserRec *u = User[s];
    // The viewer stands in direction d from the actor, 1000 units away. The columns: the frame for 8 rotations,
    // for 5 rotations with its x-flip, and the same with the other mirroring.
    struct Case {
        int16_t d;
        int16_t rot8, rot5;
        bool flip5;
        int16_t rot5alt;
        bool flip5alt;
    };
    const Case cases[] = {
        {0, 0, 0, false, 0, false},  // in front
        {256, 1, 1, false, 1, true},  {512, 2, 2, false, 2, true},
        {768, 3, 3, false, 3, true},  {1024, 4, 4, false, 4, false},  // behind
        {1280, 5, 3, true, 3, false}, {1536, 6, 2, true, 2, false},
        {1792, 7, 1, true, 1, false}, {1900, 7, 1, true, 1, false},  // within the eighth around 1792
        {100, 0, 0, false, 0, false},
    };
    for (const Case &c : cases) {
        const int32_t vx = (sintable[(c.d + 512) & 2047] * 1000) >> 14, vy = (sintable[c.d & 2047] * 1000) >> 14;
        SCOPED_TRACE(c.d);
        u->Flags &= ~U_MIRROR_ALT;
        u->RotNum = 8;
        listonly(s);
        EXPECT_EQ(GetRotation(0, vx, vy), c.rot8);
        u->RotNum = 5;
        for (int16_t cstat : {0, 4}) {  // the flip is set or cleared whatever it was
            listonly(s);
            tsprite[0].cstat = (int16_t)(0x101 | cstat);
            EXPECT_EQ(GetRotation(0, vx, vy), c.rot5);
            EXPECT_EQ((tsprite[0].cstat & 4) != 0, c.flip5);
        }
        u->Flags |= U_MIRROR_ALT;
        listonly(s);
        EXPECT_EQ(GetRotation(0, vx, vy), c.rot5alt);
        EXPECT_EQ((tsprite[0].cstat & 4) != 0, c.flip5alt);
        u->Flags &= ~U_MIRROR_ALT;

        // The kinds drawn from all sides never flip.
        for (int16_t kind : {5023, 5032, 2540, 4594, 4590, 4604, 4600}) {
            u->ID = kind;
            listonly(s);
            EXPECT_EQ(GetRotation(0, vx, vy), c.rot5) << kind;
            EXPECT_EQ(tsprite[0].cstat & 4, 0) << kind;
        }
        u->ID = 0;

        // The picture: the same place in the chain of that rotation.
        u->State = &s_Probe[0][1];
        listonly(s);
        SetActorRotation(0, vx, vy);
        EXPECT_EQ(tsprite[0].picnum, 1000 + 10 * c.rot5 + 1);
        u->State = &s_Probe[0][0];
    }
    // Without rotations the frame is 0 and the picture is left alone.
    u->RotNum = 0;
    listonly(s);
    tsprite[0].picnum = 77;
    EXPECT_EQ(GetRotation(0, 0, 1000), 0);
    analyzesprites(0, 1000, -EYE, 0);
    EXPECT_EQ(tsprite[0].picnum, 77);
}

TEST_F(ViewSprites, SkippingMoversAreInterpolated)
{
    load();
    const int16_t s = actor(sg_Probe, 0, 0, 0, 0, STAT_MISSILE_SKIP4);  // a class that moves every 4th tic
    UserRec *u = User[s];
    ASSERT_TRUE(u->Flags & U_SKIP4);
    u->OldX = 0;
    sprite[s].x = 800;
    struct Case {
        int32_t skip, smooth, x;
    };
    // Four tics between moves: the phase counter and the part of the tic give the way along.
    const Case cases[] = {{0, 0, 0}, {1, 0, 200}, {2, 32768, 500}, {3, 65536, 800}};
    for (const Case &c : cases) {
        MoveSkip4 = c.skip;
        smoothratio = c.smooth;
        listonly(s);
        analyzesprites(0, 3000, -EYE, 0);
        EXPECT_EQ(tsprite[0].x, c.x) << c.skip << " " << c.smooth;
    }
    MoveSkip4 = 0;
    smoothratio = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Shadows

TEST_F(ViewSprites, ShadowsOnlyWhenTheViewerIsHighEnough)
{
    load();
    gamesim::settile(1000, 40, 64);
    const int16_t s = actor(sg_Probe, 0, 0, 0);
    User[s]->RotNum = 0;
    sprite[s].xrepeat = sprite[s].yrepeat = 64;
    ASSERT_TRUE(User[s]->Flags & U_FLOOR_SILHOUETTE);
    User[s]->LoZ = 0;
    User[s]->LoSprite = nullptr;

    struct Case {
        bool option;
        int32_t viewz;
        bool shadow;
        int32_t xrepeat, yrepeat;
    };
    // yrepeat 64 on a 64 high tile: 64 / 4 - 2 = 14 before the distance terms. From 40000 up the scale term is
    // 0 (40000 >> 8 = 156); from 4096 up it is 256 / 16 = 16.
    const Case cases[] = {
        {true, -2048, true, 32, 4},  // 2048 >> 8 = 8: scale 32; yrepeat 14 - 32 clamps to 4
        {true, -2047, false, 0, 0}, {true, 0, false, 0, 0},       {true, 40000, false, 0, 0},  // below the ground
        {true, -4096, true, 48, 4}, {true, -40000, true, 64, 14}, {false, -40000, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.viewz);
        gs.Shadows = c.option;
        listonly(s);
        analyzesprites(0, 3000, c.viewz, 0);
        ASSERT_EQ(spritesortcnt, c.shadow ? 2 : 1);
        if (!c.shadow) continue;
        const spriterec &sh = tsprite[1];
        EXPECT_EQ(sh.statnum, 1024);
        EXPECT_EQ(sh.owner, s);
        EXPECT_EQ(sh.shade, 127);
        EXPECT_TRUE(sh.cstat & 2) << "translucent";
        EXPECT_EQ(sh.z, 0) << "on the ground";
        EXPECT_EQ(sh.xrepeat, c.xrepeat);
        EXPECT_EQ(sh.yrepeat, c.yrepeat);
    }

    // Standing on a face sprite: the ground is found below it, and the sprites lifted for the search are put back.
    const int16_t crate = (int16_t)insertsprite(0, 0);
    sprite[crate] = sprite[s];
    sprite[crate].statnum = 0;
    sprite[crate].sectnum = 0;
    sprite[crate].cstat = 0x101;
    sprite[crate].z = 0;
    User[s]->LoSprite = &sprite[crate];
    User[s]->LoZ = -64 * 256;
    sprite[s].z = -64 * 256;
    gs.Shadows = 1;
    listonly(s);
    analyzesprites(0, 3000, -40000, 0);
    ASSERT_EQ(spritesortcnt, 2);
    EXPECT_EQ(tsprite[1].z, 0) << "the floor under the crate";
    EXPECT_EQ(sprite[crate].cstat, 0x101);
    EXPECT_EQ(sprite[s].cstat, 0x101);
}

// ---------------------------------------------------------------------------------------------------------------
// Motion blur and stars

TEST_F(ViewSprites, MotionBlurTrailsBehind)
{
    load();
    const int16_t s = actor(sg_Probe, 0, 0, 0, 0, STAT_MISSILE);  // flying along +x
    UserRec *u = User[s];
    u->RotNum = 0;
    sprite[s].xrepeat = sprite[s].yrepeat = 40;
    sprite[s].zvel = -512;  // climbing
    struct Case {
        int16_t dist, num, xvel;
        uint32_t taper;
        int32_t stepx, stepz;  // per copy
        int32_t shrink;
    };
    // Behind a sprite facing +x is -x: (sine of 1536) >> shift for the four distances with a z step, else the
    // distance itself and no z step. The z step: (512 << 16) / xvel x distance >> 16.
    const Case cases[] = {
        {64, 2, 256, 0, -64, 128, 0},
        {128, 3, 256, 0x2000, -128, 256, 40 / 3},
        {256, 2, 512, 0x4000, -256, 256, 40 / 4},
        {512, 1, 512, 0, -512, 512, 0},
        {100, 2, 256, 0, -100, 0, 0},
        {256, 2, 0, 0, 0, 0, 0},  // not moving: no blur
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dist);
        u->BlurDist = c.dist;
        u->BlurNum = c.num;
        u->Flags2 = c.taper;
        sprite[s].xvel = c.xvel;
        listonly(s);
        tsprite[0].statnum = 0;  // no smoothing between tics
        analyzesprites(0, 3000, -EYE, 0);
        if (c.xvel == 0) {
            EXPECT_EQ(spritesortcnt, 1);
            continue;
        }
        ASSERT_EQ(spritesortcnt, 1 + c.num);
        for (int k = 1; k <= c.num; k++) {
            const spriterec &t = tsprite[k];
            EXPECT_EQ(t.x, k * c.stepx) << k;
            EXPECT_EQ(t.y, 0) << k;
            EXPECT_EQ(t.z, k * c.stepz) << k;
            EXPECT_EQ(t.cstat & 0x202, 0x202) << k;
            EXPECT_EQ(t.xrepeat, 40 - (k - 1) * c.shrink) << k;
        }
    }
}

TEST_F(ViewSprites, StarsFlipWhenSeenFromBelowAndBecomeDarts)
{
    load();
    const int16_t s = actor(sg_Probe, 0, 0, 0, 0, STAT_MISSILE);
    User[s]->ID = 2049;
    User[s]->RotNum = 0;
    sprite[s].z = User[s]->OldZ = -8192;  // not moving between tics
    listonly(s);
    analyzesprites(0, 3000, 0, 0);  // the viewer below the star
    EXPECT_TRUE(tsprite[0].cstat & 8);
    listonly(s);
    analyzesprites(0, 3000, -16384, 0);
    EXPECT_FALSE(tsprite[0].cstat & 8);

    useDarts = 1;
    listonly(s);
    tsprite[0].ang = 100;
    analyzesprites(0, 3000, 0, 0);
    EXPECT_EQ(tsprite[0].picnum, 2526);
    EXPECT_EQ(tsprite[0].ang, (100 - 536) & 2047);
    EXPECT_EQ(tsprite[0].cstat & 0x18, 0x10) << "a flat dart, not flipped";
    EXPECT_EQ(tsprite[0].xrepeat, 16);
}

// ---------------------------------------------------------------------------------------------------------------
// Palettes and shades

TEST_F(ViewSprites, SectorPalettesAndShades)
{
    load();
    const int16_t s = actor(sg_Probe, 0, 0, 0);
    User[s]->spal = 7;
    struct Case {
        uint8_t floorpal;
        uint8_t pal;  // the entry's palette
        int16_t hitag;
        bool nocopy;  // the sector's game record keeps sprites' palettes
        uint8_t want;
    };
    const Case cases[] = {
        {0, 4, 0, false, 7},  // a plain sector gives the actor its own palette back
        {0, 0, 0, false, 0},  // already the sector's: left alone
        {1, 0, 0, false, 7},    {5, 0, 0, false, 7},
        {9, 0, 0, false, 7},    {3, 0, 0, false, 3},  // any other sector palette tints the actor
        {3, 3, 0, false, 3},    {3, 0, 8, false, 7},
        {3, 0, 9999, false, 7}, {3, 0, 0, true, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.floorpal << " " << (int)c.pal << " " << c.hitag << " " << c.nocopy);
        sector[0].floorpal = c.floorpal;
        GetSectUser(0)->Flags = c.nocopy ? SECTFU_DONT_COPY_PALETTE : 0;
        listonly(s);
        tsprite[0].pal = c.pal;
        tsprite[0].hitag = c.hitag;
        analyzesprites(0, 3000, -EYE, 0);
        EXPECT_EQ(tsprite[0].pal, c.want);
    }
    sector[0].floorpal = 0;
    GetSectUser(0)->Flags = 0;

    // Shades: +6 but for enemies, dead actors and copies (statuses 2, 3, 11), then the floor's shade (the
    // ceiling's under a sky); the two hitags that fix the shade.
    struct Shade {
        int16_t stat;
        int8_t shade, floorshade, ceilingshade;
        bool sky;
        int16_t hitag;
        int8_t want;
    };
    const Shade shades[] = {
        {4, 0, 0, 0, false, 0, 6},      {2, 0, 0, 0, false, 0, 0},       {3, 0, 0, 0, false, 0, 0},
        {11, 0, 0, 0, false, 0, 0},     {4, 10, 5, 20, false, 0, 21},    {2, 10, 5, 20, true, 0, 30},
        {4, 10, 5, 20, true, 0, 36},    {4, 125, 10, 0, false, 0, 127},  {4, -128, -20, 0, false, 0, -128},
        {4, 0, 0, 0, false, 9998, 127}, {4, 0, 0, 0, false, 9999, -128},
    };
    for (const Shade &c : shades) {
        SCOPED_TRACE(testing::Message() << c.stat << " " << (int)c.shade << " " << (int)c.floorshade << " " << c.hitag);
        sector[0].floorshade = c.floorshade;
        sector[0].ceilingshade = c.ceilingshade;
        sector[0].ceilingstat = c.sky ? SECTSTAT_PARALLAX : 0;
        listonly(s);
        tsprite[0].statnum = c.stat;
        tsprite[0].shade = c.shade;
        tsprite[0].hitag = c.hitag;
        analyzesprites(0, 3000, -EYE, 0);
        EXPECT_EQ(tsprite[0].shade, c.want);
    }
    sector[0].floorshade = sector[0].ceilingshade = 0;
    sector[0].ceilingstat = 0;

    // The sprite read-out's target is tinted once, without the world being written.
    SpriteInfoTarget = s;
    sprite[s].hitag = 0;
    listonly(s);
    analyzesprites(0, 3000, -EYE, 0);
    EXPECT_EQ(tsprite[0].pal, 14);
    EXPECT_EQ(sprite[s].hitag, 0);
    EXPECT_EQ(SpriteInfoTarget, -1);
    listonly(s);
    analyzesprites(0, 3000, -EYE, 0);
    EXPECT_EQ(tsprite[0].pal, 0) << "one frame only";

    // The parental lock: the hiding replacement takes the sprite out of the frame; numbers outside the tile table
    // are not used.
    gs.ParentalLock = 1;
    const int16_t pic = sprite[s].picnum;
    struct Lock {
        int16_t parental;
        int16_t wantowner, wantpic;
    };
    const Lock locks[] = {{6145, -1, pic}, {-1, s, pic}, {0, s, pic}, {9216, s, pic}, {-5, s, pic}, {2000, s, 2000}};
    User[s]->RotNum = 0;  // so the picture is not the rotation's
    for (const Lock &l : locks) {
        aVoxelArray[pic].Parental = l.parental;
        listonly(s);
        analyzesprites(0, 3000, -EYE, 0);
        EXPECT_EQ(tsprite[0].owner, l.wantowner) << l.parental;
        EXPECT_EQ(tsprite[0].picnum, l.wantpic) << l.parental;
    }
    aVoxelArray[pic].Parental = -1;
}

// ---------------------------------------------------------------------------------------------------------------
// The viewer's own sprite

TEST_F(ViewSprites, OwnSpriteHiddenUnlessSeenFromBehindOrInAMirror)
{
    load();
    const int16_t own = body(0, 0, 3000, 1536);
    const int16_t other = body(1, 500, 0, 512);
    sector[0].floorshade = 10;
    pp->ViewX = 10;
    pp->ViewY = 2990;
    pp->ViewZOffset = 100;
    pp->ViewDir = 1530;
    struct Case {
        int32_t flags;
        int32_t mirror;
        bool shown, translucent;
        int32_t x, y;
    };
    const Case cases[] = {
        {0, 0, false, false, 0, 0},
        {P_VIEW_OUTSIDE, 0, true, true, 10, 2990},
        {P_CAMERA_VIEW, 0, true, false, 10, 2990},
        {0, 1, true, false, 10, 2990},
        // Climbing: pushed 208 units along the body's angle (1536: -y).
        {P_VIEW_OUTSIDE | P_CLIMBING, 0, true, true, 10, 2990 - 208},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.mirror);
        pp->Flags = c.flags;
        listonly(own);
        analyzesprites(0, 3000, -EYE, c.mirror);
        EXPECT_EQ(tsprite[0].owner, c.shown ? own : -1);
        if (!c.shown) continue;
        EXPECT_EQ((tsprite[0].cstat & 2) != 0, c.translucent);
        EXPECT_EQ(tsprite[0].x, c.x);
        EXPECT_EQ(tsprite[0].y, c.y);
        EXPECT_EQ(tsprite[0].z, sprite[own].z + 100);
        EXPECT_EQ(tsprite[0].ang, 1530);
    }
    pp->Flags = 0;

    // Other players are drawn where they are, lit by their floor: 10 - 25 = -15, then +6 and the floor's 10.
    listonly(other);
    analyzesprites(0, 3000, -EYE, 0);
    EXPECT_EQ(tsprite[0].owner, other);
    EXPECT_EQ(tsprite[0].x, 500);
    EXPECT_EQ(tsprite[0].shade, -15 + 6 + 10);
    sector[0].floorshade = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Copies across view planes and the view list's limit

TEST_F(ViewSprites, ActorInStackedWaterIsCopiedAcrossTheViewFloor)
{
    // Two rooms over one another at the same place: the upper one's floor and the lower one's ceiling are view
    // planes at z 0.
    const int water = b.addrect(-4096, -4096, 4096, 4096, 16384, 0);
    b.sector(room).floorpicnum = 2356;
    b.sector(water).ceilingpicnum = 2356;
    load();
    gamesim::settile(1000, 40, 64);
    const int16_t s = actor(sg_Probe, 100, 200, 0, (int16_t)water);
    sprite[s].z = 16384;
    sprite[s].yrepeat = 32;  // half as tall as the water is deep: its top stays 8192 under the plane
    EXPECT_EQ(ConnectCopySprite(&sprite[s]), -1);
    sprite[s].yrepeat = 64;  // its top at the plane, within the reach of 2560
    const int16_t copy = ConnectCopySprite(&sprite[s]);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(sprite[copy].statnum, 11);
    EXPECT_EQ(sprite[copy].sectnum, room);
    EXPECT_EQ(sprite[copy].x, 100);
    EXPECT_EQ(sprite[copy].picnum, sprite[s].picnum);
    EXPECT_EQ(sprite[copy].cstat & 0x101, 0) << "a copy blocks nothing";

    // And a sprite in the upper room whose feet reach down through the floor.
    const int16_t t = actor(sg_Probe, -100, 0, 0, (int16_t)room);
    sprite[t].z = -1000;
    const int16_t copy2 = ConnectCopySprite(&sprite[t]);
    ASSERT_GE(copy2, 0);
    EXPECT_EQ(sprite[copy2].sectnum, water);

    // No free sprite: no copy.
    std::vector<int16_t> filler;
    for (int16_t n; (n = (int16_t)insertsprite(0, 0)) >= 0;) filler.push_back(n);
    EXPECT_EQ(CopySprite(&sprite[s], (int16_t)room), -1);
    EXPECT_EQ(ConnectCopySprite(&sprite[s]), -1);
    for (int16_t n : filler) deletesprite(n);
}

TEST_F(ViewSprites, AdditionsStopAtTheViewListLimit)
{
    load();
    gs.Shadows = 1;
    const int16_t s = actor(sg_Monk, 0, 0, 0);
    User[s]->BlurNum = 3;
    sprite[s].xvel = 100;
    // A warp pair whose source room holds the actor.
    const int16_t a = (int16_t)insertsprite(0, 63), bm = (int16_t)insertsprite(0, 64);
    sprite[a].lotag = sprite[bm].lotag = 4;
    sprite[bm].x = 1000;

    for (int32_t start : {1, 1020, 1023, 1024}) {
        SCOPED_TRACE(start);
        spritesortcnt = start;
        for (int32_t i = 0; i < start; i++) {
            tsprite[i] = sprite[s];
            tsprite[i].owner = s;
        }
        tsprite[MAXSPRITESONSCREEN - 1].picnum = 4321;  // the last slot, to see that nothing lands past it
        analyzesprites(0, 3000, -40000, 0);
        post_analyzesprites();
        EXPECT_LE(spritesortcnt, MAXSPRITESONSCREEN);
        if (start == 1) {
            // A shadow, three blur copies and the warp copies of the actor and the marker's partner.
            EXPECT_GT(spritesortcnt, 1 + 1 + 3);
            bool warped = false;
            for (int32_t i = 0; i < spritesortcnt; i++) warped |= tsprite[i].owner == s && tsprite[i].x == 1000;
            EXPECT_TRUE(warped);
        } else {
            EXPECT_EQ(spritesortcnt, MAXSPRITESONSCREEN);
        }
    }
    deletesprite(a);
    deletesprite(bm);
}

TEST_F(ViewSprites, AttachedSpritesFollowTheirHosts)
{
    load();
    const int16_t host = actor(sg_Probe, 300, 400, 0);
    const int16_t att = actor(sg_Probe, 0, 0, 0);
    User[att]->ID = 3212;
    User[att]->Attach = host;
    for (bool above : {false, true}) {
        spritesortcnt = 2;
        tsprite[0] = sprite[host];
        tsprite[0].owner = host;
        tsprite[0].extra = above ? 0x4000 : 0;
        tsprite[0].statnum = 2;
        tsprite[1] = sprite[att];
        tsprite[1].owner = att;
        post_analyzesprites();
        EXPECT_EQ(tsprite[1].x, 300);
        EXPECT_EQ(tsprite[1].y, 400);
        EXPECT_EQ(tsprite[1].statnum, above ? 0 : 1024);
        EXPECT_EQ(tsprite[0].statnum, above ? 1 : 2);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Frames leave the world as they found it

// Everything the lock-step simulation reads: every sprite slot (free ones too), the lists, sectors, walls and
// which sprites have game records.
uint32_t wholeworld()
{
    uint32_t h = 2166136261u;
    auto add = [&](const void *p, size_t n) {
        const uint8_t *q = (const uint8_t *)p;
        for (size_t i = 0; i < n; i++) h = (h ^ q[i]) * 16777619u;
    };
    add(sprite, sizeof(spriterec) * MAXSPRITES);
    add(headspritesect, sizeof(headspritesect));
    add(headspritestat, sizeof(headspritestat));
    add(prevspritesect, sizeof(prevspritesect));
    add(nextspritesect, sizeof(nextspritesect));
    add(prevspritestat, sizeof(prevspritestat));
    add(nextspritestat, sizeof(nextspritestat));
    add(sector, sizeof(sectorrec) * numsectors);
    add(wall, sizeof(wallrec) * numwalls);
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        const bool has = User[i] != nullptr;
        add(&has, 1);
    }
    return h;
}

TEST_F(ViewSprites, DrawingLeavesTheWorldUnchanged)
{
    const int water = b.addrect(-4096, -4096, 4096, 4096, 16384, 0);
    b.sector(room).floorpicnum = fixtures::TILE_PLANKS;
    b.sector(water).ceilingpicnum = 2356;
    load();
    body(0, 0, 3000, 1536);
    for (int i = 0; i < 6; i++) {
        const int16_t s = actor(sg_Monk, -1500 + 600 * i, 0, (int16_t)(i * 341));
        User[s]->BlurNum = i & 1;
        sprite[s].xvel = 64;
    }
    // Swimmers in the water below, seen across its view ceiling (status-52 marker, copies each frame).
    const int16_t marker = (int16_t)insertsprite((int16_t)water, 52);
    sprite[marker].clipdist = 0;
    sprite[marker].lotag = 2356;
    for (int i = 0; i < 3; i++) {
        const int16_t s = actor(sg_Monk, -600 + 600 * i, -800, 0, (int16_t)water);
        sprite[s].z = 16384 - 9000;
    }
    // A floor marker that the map hides, and a target for the read-out.
    const int16_t mark = (int16_t)insertsprite(0, 0);
    sprite[mark].lotag = 257;
    sprite[mark].cstat = 0x20;
    sprite[mark].owner = 7;
    sprite[mark].picnum = fixtures::TILE_FLOORMARK;
    gs.Shadows = 1;

    // The thumbnail frame removes its copies as an ordinary frame does: a save holds none.
    ScreenSaveSetup(pp);
    ScreenTileUnLock();
    int32_t copies = 0;
    for (int16_t i = headspritestat[11]; i >= 0; i = nextspritestat[i]) copies++;
    EXPECT_EQ(copies, 0);
    drawscreen(pp);

    const uint32_t before = wholeworld();
    const uint32_t digest = gamesim::worlddigest();
    for (int32_t mode : {3, 5, 6, 3}) {
        SCOPED_TRACE(mode);
        dimensionmode = mode;
        SpriteInfoTarget = (int16_t)(mode == 5 ? Player[0].PlayerSprite + 1 : -1);
        drawscreen(pp);
        EXPECT_EQ(wholeworld(), before);
        EXPECT_EQ(gamesim::worlddigest(), digest);
        EXPECT_EQ(sprite[mark].owner, 7);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The overhead map

class OverheadMap : public ViewSprites {
protected:
    // The number of pixels in the colour the map draws for palette colour col.
    static int64_t count(const viewcheck::Shot &s, uint8_t col)
    {
        const uint8_t c = palookup[0] ? palookup[0][col] : col;
        int64_t n = 0;
        for (uint8_t p : s.pix) n += p == c;
        return n;
    }
    static int64_t changedaround(const viewcheck::Shot &s, int32_t x, int32_t y, int32_t r, uint8_t background)
    {
        int64_t n = 0;
        for (int32_t yy = std::max(0, y - r); yy < std::min(s.h, y + r); yy++)
            for (int32_t xx = std::max(0, x - r); xx < std::min(s.w, x + r); xx++)
                n += s.pix[(size_t)yy * s.w + xx] != background;
        return n;
    }
    static void markall()
    {
        std::memset(show2dwall, 0xFF, sizeof(show2dwall));
        std::memset(show2dsprite, 0xFF, sizeof(show2dsprite));
        std::memset(gotsector, 0xFF, sizeof(gotsector));
    }
    viewcheck::Shot map(int32_t mode, int32_t z, int16_t ang = 1536)
    {
        dimensionmode = mode;
        clearview(0);
        drawoverheadmap(0, 0, z, ang);
        return grab();
    }
};

TEST_F(OverheadMap, WallsBetweenSectors)
{
    // Three rooms side by side: the middle one like the left one, the right one with a higher floor.
    b = fixtures::MapBuilder();
    const int l = b.addrect(-3000, -1000, -1000, 1000, 0, -16384);
    const int m = b.addrect(-1000, -1000, 1000, 1000, 0, -16384);
    const int r = b.addrect(1000, -1000, 3000, 1000, -2048, -16384);
    b.joinportals();
    for (int s : {l, m, r}) b.sector(s).floorpicnum = fixtures::TILE_PLANKS;
    b.setstart(0, 0, -EYE, 1536, (int16_t)m);
    load();
    markall();
    const int32_t step = count(map(5, 1024), 152), solid = count(map(5, 1024), 24);
    EXPECT_GT(solid, 0) << "the outer walls";
    // Only the right portal is a step: the left one joins equal rooms. Its line is 2000 units, 125 pixels at zoom
    // 1024, less in rows with the screen's aspect.
    EXPECT_GE(step, 60);
    EXPECT_LE(step, 260);

    // A masked wall on the left portal draws it too.
    int16_t lw = -1;
    for (int32_t w = sector[m].wallptr; w < sector[m].wallptr + sector[m].wallnum; w++)
        if (wall[w].x == -1000 && wall[wall[w].point2].x == -1000) lw = (int16_t)w;
    ASSERT_GE(lw, 0);
    wall[lw].cstat |= 0x10;
    EXPECT_GE(count(map(5, 1024), 152), step * 2 - 4);
    wall[lw].cstat &= ~0x10;

    // Not seen, not drawn; a seen wall whose picture has no size is not drawn either.
    std::memset(show2dwall, 0, sizeof(show2dwall));
    EXPECT_EQ(count(map(5, 1024), 152), 0);
    EXPECT_EQ(count(map(5, 1024), 24), 0);
    markall();
    const int16_t pic = wall[sector[l].wallptr].picnum;
    const int16_t w = tilesizx[pic];
    tilesizx[pic] = 0;
    EXPECT_EQ(count(map(5, 1024), 24), 0);
    tilesizx[pic] = w;

    // Over the textured map the step shows in its own colour while both floors look alike, not when they differ.
    EXPECT_GE(count(map(6, 1024), 12), step - 4);
    sector[r].floorpicnum = fixtures::TILE_COBBLES;
    EXPECT_EQ(count(map(6, 1024), 12), 0);
}

TEST_F(OverheadMap, PlayersInDeathmatchAndCooperativePlay)
{
    load();
    numplayers = 2;
    connecthead = 0;
    connectpoint2[0] = 1;
    connectpoint2[1] = -1;
    const int16_t own = body(0, 0, 0, 1536);
    const int16_t other = body(1, 1024, 0, 0);
    sprite[own].yrepeat = sprite[other].yrepeat = 64;
    markall();
    gs.BorderNum = 0;
    const int32_t cx = xdim / 2, cy = ydim / 2;
    struct Case {
        int32_t gametype, mode, zoom;
        bool ownmark;
        int othermark;  // -1: the other player stands under the own arrow at this zoom, not told apart
    };
    const Case cases[] = {
        {3, 5, 1024, true, true}, {1, 5, 1024, true, false},  // arrows: the own one only in a deathmatch
        {3, 6, 1024, true, true}, {1, 6, 1024, true, false},  // icons likewise
        {3, 6, 193, true, true},  {3, 6, 192, true, -1},      // no icons from zoom 192 down, but the own arrow
        {3, 5, 192, true, true},  {3, 6, 48, true, -1},       // arrows whatever the zoom
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.gametype << " " << c.mode << " " << c.zoom);
        gNet.GameType = c.gametype;
        const viewcheck::Shot s = map(c.mode, c.zoom);
        // The other player is 1024 units to the right: zoom / 16 pixels.
        const int32_t ox = cx + 1024 * c.zoom / 16384;
        EXPECT_EQ(changedaround(s, cx, cy, 4, s.pix[0]) > 0, c.ownmark);
        if (c.othermark >= 0) { EXPECT_EQ(changedaround(s, ox, cy, 4, s.pix[0]) > 0, c.othermark == 1); }
        viewcheck::save(s, "overheadmap_" + std::string(c.gametype == 1 ? "dm" : "coop") + "_mode" +
                               std::to_string(c.mode) + "_zoom" + std::to_string(c.zoom));
    }

    // The own arrow points up: its head's barbs are above the middle.
    gNet.GameType = 3;
    const uint8_t viewer = palookup[0][147];
    const viewcheck::Shot s = map(5, 2048, 700);
    int64_t above = 0, below = 0;
    for (int32_t y = cy - 20; y < cy + 20; y++)
        for (int32_t x = cx - 20; x < cx + 20; x++)
            if (s.pix[(size_t)y * s.w + x] == viewer) (y < cy ? above : below)++;
    EXPECT_GT(above, below + 4);

    // Legible at every zoom and in both map modes: in a light colour, edged in black, and at least a twenty-fifth
    // of the screen's width from tail to tip.
    for (int32_t mode : {5, 6})
        for (int32_t z : {48, 192, 768, 4096}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " zoom " << z);
            dimensionmode = mode;
            clearview(96);  // a mid-brown floor-like background
            drawoverheadmap(0, 0, z, 1536);
            const viewcheck::Shot m = grab();
            int32_t top = s.h, bottom = -1, edged = 0;
            for (int32_t y = 0; y < m.h; y++)
                for (int32_t x = 0; x < m.w; x++) {
                    if (m.pix[(size_t)y * m.w + x] != viewer) continue;
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    if (x + 1 < m.w && m.pix[(size_t)y * m.w + x + 1] == palookup[0][0]) edged++;
                }
            ASSERT_GE(bottom, 0) << "no arrow";
            EXPECT_GE(bottom - top + 1, m.w / 25 * (int32_t)ydim / (int32_t)xdim * 3 / 4);
            EXPECT_GT(edged, 0);
            EXPECT_LE(std::abs((top + bottom) / 2 - cy), 2 + std::max(0, (bottom - top) / 2));
        }
}

TEST_F(OverheadMap, FirstZoomFitsTheLevel)
{
    // A long hall with the player near one end: the zoom brings its far end inside the screen, and not far inside.
    // A room out of reach far away (a view's hidden set) does not count.
    b = fixtures::MapBuilder();
    const int hall = b.addrect(0, 0, 20000, 4000, 0, -16384);
    const int rest = b.addrect(20000, 0, 40000, 4000, 0, -16384);
    b.addrect(400000, 400000, 404000, 404000, 0, -16384);
    b.joinportals();
    b.setstart(2000, 2000, -EYE, 0, (int16_t)hall);
    load();
    ASSERT_GE(sector[hall].wallnum + sector[rest].wallnum, 8);
    const int32_t z = MapFitZoom(2000, 2000, (int16_t)hall, ydim);
    const double far = std::sqrt(38000.0 * 38000.0 + 2000.0 * 2000.0);
    const double pixels = far * z / 16384.0;
    EXPECT_LE(pixels, ydim / 2.0);
    EXPECT_GE(pixels, ydim * 0.4);
    // A room too small or too large for the zoom's range stops at its ends.
    EXPECT_EQ(MapFitZoom(2000, 2000, (int16_t)hall, 100000), 4096);
    EXPECT_EQ(MapFitZoom(-10000000, 0, (int16_t)hall, 10), 48);
}

// ---------------------------------------------------------------------------------------------------------------
// Inspection pictures of a fixture map with actors

TEST_F(ViewSprites, InspectionPictures)
{
    load();
    numplayers = 2;
    connecthead = 0;
    connectpoint2[0] = 1;
    connectpoint2[1] = -1;
    body(0, 0, 2400, 1536);
    const int16_t mate = body(1, 1500, 1800, 1024);
    sprite[mate].pal = 0;
    // A ring of figures, each turned an eighth further: every rotation frame, the mirrored ones included.
    for (int i = 0; i < 8; i++) {
        const int32_t x = -1750 + 500 * i;
        actor(sg_Monk, x, 0, (int16_t)(i * 256));
    }
    for (int i = 0; i < 8; i++) actor(sg_Monk, -1750 + 500 * i, -1200, (int16_t)(1024 + i * 256));
    gs.Shadows = 1;
    const int16_t lamp = (int16_t)insertsprite(0, 0);
    sprite[lamp].x = 1800;
    sprite[lamp].y = 900;
    sprite[lamp].picnum = fixtures::TILE_FLOORMARK;
    sprite[lamp].cstat = 0x20;
    sprite[lamp].xrepeat = sprite[lamp].yrepeat = 32;
    sprite[lamp].z = 0;
    const int16_t sign = (int16_t)insertsprite(0, 0);
    sprite[sign].x = -2500;
    sprite[sign].y = 1000;
    sprite[sign].z = -4096;
    sprite[sign].picnum = fixtures::TILE_SIGN;
    sprite[sign].cstat = 0x10;
    sprite[sign].xrepeat = sprite[sign].yrepeat = 32;
    sprite[sign].ang = 512;

    dimensionmode = 3;
    drawscreen(pp);
    viewcheck::save(grab(), "viewsprites_rotations");
    // From high above the ring, the shadows lie under the figures.
    pp->PosY = pp->OldPosY = 1400;
    pp->PosZ = pp->OldPosZ = -26000;
    pp->Horiz = pp->OldHoriz = -99;
    drawscreen(pp);
    const viewcheck::Shot shadows = grab();
    viewcheck::save(shadows, "viewsprites_shadows");
    gs.Shadows = 0;
    drawscreen(pp);
    const viewcheck::Shot noshadow = grab();
    viewcheck::save(noshadow, "viewsprites_noshadows");
    gs.Shadows = 1;
    EXPECT_GT(viewcheck::differing(shadows, noshadow), 500) << "shadows change the picture";
    pp->PosY = pp->OldPosY = 2400;
    pp->PosZ = pp->OldPosZ = sprite[pp->PlayerSprite].z - EYE;
    pp->Horiz = pp->OldHoriz = 100;

    for (int32_t gametype : {3, 1})
        for (int32_t mode : {5, 6})
            for (int32_t z : {384, 1024, 2048}) {
                gNet.GameType = gametype;
                dimensionmode = mode;
                zoom = z;
                drawscreen(pp);
                viewcheck::save(grab(), "viewsprites_map_" + std::string(gametype == 1 ? "dm" : "coop") + "_mode" +
                                            std::to_string(mode) + "_zoom" + std::to_string(z));
            }
}

TEST(MapIcons, FourFramesOfAFigurePointingUp)
{
    std::set<std::vector<uint8_t>> frames;
    for (int f = 0; f < fixtures::MAPICON_FRAMES; f++) {
        const fixtures::Canvas c = fixtures::mapicon(f);
        ASSERT_EQ(c.w, fixtures::MAPICON_SIZE);
        frames.insert(c.px);
        // Symmetric about the upright middle line but for the stride, so the figure stands in the middle; its
        // face (the skin ramp) is in the upper half: it points up.
        int64_t skinup = 0, skindown = 0, covered = 0;
        for (int x = 0; x < c.w; x++)
            for (int y = 0; y < c.h; y++) {
                const uint8_t p = c.get(x, y);
                if (p == 255) continue;
                covered++;
                if (fixtures::rampof(p) == fixtures::RAMP_SKIN) (y < c.h / 2 ? skinup : skindown)++;
            }
        EXPECT_GT(skinup, 4) << f;
        EXPECT_EQ(skindown, 0) << f;
        EXPECT_GT(covered, c.w * c.h / 6) << f;
        EXPECT_EQ(c.get(0, 0), 255) << "transparent around the figure";
    }
    EXPECT_GE(frames.size(), 3u) << "the stride changes between frames";

    // The four frames side by side, eight times their size, for a person to look at.
    const int S = 8, N = fixtures::MAPICON_SIZE;
    viewcheck::Shot strip;
    strip.w = N * S * fixtures::MAPICON_FRAMES;
    strip.h = N * S;
    strip.pix.assign((size_t)strip.w * strip.h, 0);
    for (int f = 0; f < fixtures::MAPICON_FRAMES; f++) {
        const fixtures::Canvas c = fixtures::mapicon(f);
        for (int y = 0; y < strip.h; y++)
            for (int x = 0; x < N * S; x++) strip.pix[(size_t)y * strip.w + f * N * S + x] = c.get(x / S, y / S);
    }
    const std::array<uint8_t, 768> pal = fixtures::samplepalette();
    for (uint8_t v : pal) strip.pal.push_back((uint8_t)(v * 4));
    viewcheck::save(strip, "mapicons");
}

}  // namespace
