// An inspection picture of what a fight leaves in a room: after a volley of each gun at the wall and a wounded
// enemy's blood, the bullet holes, the blood on the wall and floor and the spent shells on the floor, drawn by the
// game's frame into build/test-output.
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
#include "playerlaunch.h"
#include "decals.h"
#include "jweapon.h"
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

#include <cstdlib>
#include <cstring>

namespace {

const int32_t EYE = 58 * 256;

class VolleyViews : public testing::Test {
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
    // Steps every sprite's states n times (the chunks fly, the shells bounce to rest).
    static void step(int n)
    {
        for (int i = 0; i < n; i++) {
            MoveSkip2 = MoveSkip4 = MoveSkip8 = 0;
            SpriteControl();
        }
    }
};

TEST_F(VolleyViews, HolesBloodAndShellsAfterAVolley)
{
    // Facing the north wall from close by, looking a little down so the floor in front shows.
    pp->PosY = pp->OldPosY = -800;
    pp->Ang = pp->OldAng = 1536;
    pp->Horiz = pp->OldHoriz = 55;
    setspritez(pp->PlayerSprite, pp->PosX, pp->PosY, pp->PosZ + EYE);
    drawscreen(pp);
    const viewcheck::Shot empty = grab();

    // The uzi's volley, a casing thrown from each shot, then two riot-gun blasts with theirs.
    for (int i = 0; i < 8; i++) {
        InitUzi(pp);
        InitShell(pp->PlayerSprite, i % 2 ? -3 : -2);
    }
    for (int i = 0; i < 2; i++) {
        InitShotgun(pp);
        InitShell(pp->PlayerSprite, -4);
    }
    // An enemy hit by it bleeds: chunks fly, blood splashes on the wall and pools on the floor.
    const int16_t e = SpawnSprite(STAT_ENEMY, 1, nullptr, (int16_t)room, -400, -2600, 0, 1536, 0);
    ASSERT_GE(e, 0);
    sprite[e].picnum = 4096;
    sprite[e].cstat = 0x8000;
    gamesim::settile(4096, 32, 64);
    // An enemy gunman in view throws his casings across the floor in front.
    const int16_t g = SpawnSprite(STAT_ENEMY, 1, nullptr, (int16_t)room, -1800, -2000, 0, 0, 0);
    ASSERT_GE(g, 0);
    sprite[g].picnum = 4096;
    sprite[g].cstat = 0x8000;
    for (int i = 0; i < 6; i++) InitShell(g, i % 3 ? -2 : -4);
    for (int i = 0; i < 4; i++) InitBloodSpray(e, true, -1);
    for (int i = 0; i < 3; i++) QueueWallBlood(e, 1536);
    QueueFloorBlood(e);
    step(120);

    int holes = 0, walls = 0, shells = 0;
    for (int16_t s : HoleQueue) holes += s >= 0;
    for (int16_t s : WallBloodQueue) walls += s >= 0;
    for (int16_t s : GenericQueue)
        if (s >= 0 && sprite[s].statnum < MAXSTATUS && sprite[s].picnum >= 2152 && sprite[s].picnum <= 2187) shells++;
    EXPECT_GT(holes, 0) << "bullet holes in the wall";
    EXPECT_GT(walls, 0) << "blood on the wall";
    EXPECT_GT(shells, 0) << "shells at rest on the floor";

    drawscreen(pp);
    const viewcheck::Shot after = grab();
    viewcheck::save(after, "volley_marks");
    EXPECT_GT(viewcheck::differing(empty, after), 300) << "the marks show";

    // The casings are small: a second picture from close by, looking down at the one nearest the gunman.
    int16_t near = -1;
    for (int16_t s : GenericQueue)
        if (s >= 0 && sprite[s].statnum < MAXSTATUS && sprite[s].picnum >= 2152 && sprite[s].picnum <= 2187 &&
            (near < 0 || std::abs(sprite[s].x + 1800) < std::abs(sprite[near].x + 1800)))
            near = s;
    ASSERT_GE(near, 0);
    pp->PosX = pp->OldPosX = sprite[near].x - 700;
    pp->PosY = pp->OldPosY = sprite[near].y;
    pp->Ang = pp->OldAng = 0;
    pp->Horiz = pp->OldHoriz = -20;
    pp->PosZ = pp->OldPosZ = -4096;
    drawscreen(pp);
    const viewcheck::Shot shells_view = grab();
    viewcheck::save(shells_view, "volley_shells");
}

}  // namespace
