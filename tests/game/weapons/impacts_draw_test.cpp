// Inspection pictures of what weapons leave in a room: a blast, a burst of debris of each material, and the
// smoke, sparks and tracers of a volley of each gun, drawn by the game's frame into build/test-output.
#include <gtest/gtest.h>

#include "draw.h"
#include "config.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "hitscanwpn.h"
#include "net.h"
#include "ninja.h"
#include "player.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "playerlaunch.h"
#include "shrapnel.h"
#include "break.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "mmulti.h"
#include "render.h"
#include "tiles.h"

#include "gamesim.h"
#include "sampledata.h"
#include "viewcheck.h"

#include <cstring>

namespace {

const int32_t EYE = 58 * 256;

class ImpactViews : public testing::Test {
protected:
    fixtures::MapBuilder b;
    int room = -1;
    PlayerRec *pp = &Player[0];
    void SetUp() override
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        room = b.addrect(-2048, -3072, 6144, 3072, 0, -24576);
        b.sector(room).floorpicnum = fixtures::TILE_PLANKS;
        b.sector(room).ceilingpicnum = fixtures::TILE_COFFERS;
        for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = fixtures::TILE_PLASTER_TIMBER;
        b.setstart(-1000, 0, -EYE, 0, (int16_t)room);
        ASSERT_TRUE(gamesim::loadlevel(b));
        myconnectindex = screenpeek = 0;
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        for (PlayerRec &p : Player) {
            p.OldPosX = p.PosX, p.OldPosY = p.PosY, p.OldPosZ = p.PosZ;
            p.OldAng = p.Ang;
            p.Horiz = p.OldHoriz = 100;
        }
        pp->Flags &= ~P_AUTO_AIM;
        totalclock = ototalclock = 300;
        gs.BorderNum = 0;
        dimensionmode = 3;
    }
    void TearDown() override { spritesortcnt = 0; }
    static viewcheck::Shot grab() { return viewcheck::grabframe(); }
    // Steps every sprite's states n times (the pieces fly, the blast burns on).
    static void step(int n)
    {
        for (int i = 0; i < n; i++) {
            MoveSkip2 = MoveSkip4 = MoveSkip8 = 0;
            SpriteControl();
        }
    }
    // A burst of the material's pieces (its break-table shrapnel type) from a point on the floor.
    void burst(int16_t type, int32_t x, int32_t y)
    {
        const int16_t p = SpawnSprite(STAT_DEFAULT, 0, nullptr, (int16_t)room, x, y, -6000, 0, 0);
        ASSERT_GE(p, 0);
        BreakInfoRec info{0, 0, type, 0, 6};
        GlobBreakInfo = &info;
        EXPECT_EQ(SpawnShrap(p, -1), 1) << type;
        KillSprite(p);
    }
};

TEST_F(ImpactViews, BlastDebrisAndGunImpacts)
{
    drawscreen(pp);
    const viewcheck::Shot empty = grab();

    // A grenade blast in the middle of the room, a few frames into its burn.
    const int16_t src = SpawnSprite(STAT_MISSILE, 2018, nullptr, (int16_t)room, 4500, 0, -9000, 0, 0);
    User[src]->HiZ = -24576, User[src]->LoZ = 0;
    ASSERT_GE(SpawnLargeExp(src), 0);
    KillSprite(src);
    step(3);
    drawscreen(pp);
    const viewcheck::Shot blast = grab();
    viewcheck::save(blast, "impacts_blast");
    EXPECT_GT(viewcheck::differing(empty, blast), 1000) << "the blast fills part of the view";

    // Debris: glass, wood, paper, metal, stone, coins and marbles, left to right; gore from a skeleton.
    const int16_t types[] = {1, 2, 4, 8, 9, 15, 18};
    for (int i = 0; i < 7; i++) burst(types[i], 0, -900 + 300 * i);
    step(2);
    drawscreen(pp);
    const viewcheck::Shot debris = grab();
    viewcheck::save(debris, "impacts_debris");
    EXPECT_GT(viewcheck::differing(blast, debris), 100) << "the pieces show";

    // A volley of each gun into the north wall close by: uzi puffs and sparks, then riot-gun pellets.
    pp->PosY = pp->OldPosY = -1600;
    pp->Ang = pp->OldAng = 1536;
    setspritez(pp->PlayerSprite, pp->PosX, pp->PosY, pp->PosZ + EYE);
    drawscreen(pp);
    const viewcheck::Shot wall = grab();
    for (int i = 0; i < 6; i++) InitUzi(pp);
    InitShotgun(pp);
    drawscreen(pp);
    const viewcheck::Shot guns = grab();
    viewcheck::save(guns, "impacts_guns");
    EXPECT_GT(viewcheck::differing(wall, guns), 300) << "the puffs and sparks show";
}

}  // namespace
