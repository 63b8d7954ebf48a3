// Frame drawing on a loaded map: the interpolated view, the fall-back view, the views from behind, the per-frame
// world edits that are undone, the help screen and the savegame thumbnail.
#include <gtest/gtest.h>

#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "cmdline.h"
#include "player.h"
#include "panel.h"
#include "sprite.h"

#include "baselayer.h"
#include "build.h"
#include "compat.h"
#include "engine.h"
#include "engine2d.h"
#include "mapfile.h"
#include "mmulti.h"
#include "renderpriv.h"
#include "viewcheck.h"

#include <cstring>

namespace {

class Draw : public testing::Test {
protected:
    PlayerRec *pp = &Player[0];

    void SetUp() override
    {
        app_sethooks();  // as the game's entry point does: the engine's drawing loops reach the input sampler
        ASSERT_TRUE(viewcheck::startengine());
        char name[BMAX_PATH] = "flat.map";  // a room from -2048 to 2048 on both axes, floor at 0
        int32_t x, y, z;
        int16_t ang, sect;
        ASSERT_EQ(loadboard(name, 0, &x, &y, &z, &ang, &sect), 0);
        ASSERT_EQ(sect, 0);
        // Clearing the records would drop the only pointers to the last run's panel sprites: give them back first.
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        for (PlayerRec &p : Player) p.PlayerSprite = -1;
        std::memset(User, 0, sizeof(UserRec *) * MAXSPRITES);
        place(0, 0, -10240, 1536);
        myconnectindex = screenpeek = 0;
        ready2send = 0;
        HelpInputMode = 0;
        DemoPlaying = CameraTestMode = 0;
        dimensionmode = 3;
        ScreenSavePic = 0;
        totalclock = ototalclock = 300;
    }

    void place(int32_t x, int32_t y, int32_t z, int16_t ang)
    {
        pp->PosX = pp->OldPosX = x;
        pp->PosY = pp->OldPosY = y;
        pp->PosZ = pp->OldPosZ = z;
        pp->Ang = pp->OldAng = ang;
        pp->Horiz = pp->OldHoriz = 100;
        pp->Sector = 0;
    }
};

TEST_F(Draw, ViewIsInterpolatedBetweenTics)
{
    pp->OldPosX = 1000;
    pp->PosX = 2000 - 1;  // inside the room
    pp->OldPosY = -500;
    pp->PosY = 500;
    struct Case {
        int32_t counts;  // totalclock - ototalclock
        int32_t smooth, x, y;
    };
    const Case cases[] = {
        {0, 0, 1000, -500},
        {-5, 0, 1000, -500},  // a clock behind gives the previous tic
        {1, 21845, 1000 + (999 * 21845 >> 16), -500 + (1000 * 21845 >> 16)},
        {3, 65535, 1000 + (999 * 65535 >> 16), -500 + (1000 * 65535 >> 16)},  // 65535/65536 of the way
        {4, 65536, 1999, 500},
        {40, 65536, 1999, 500},
    };
    for (const Case &c : cases) {
        totalclock = ototalclock + c.counts;
        const int32_t frames = numframes;
        drawscreen(pp);
        EXPECT_EQ(smoothratio, c.smooth) << c.counts;
        EXPECT_EQ(pp->ViewX, c.x) << c.counts;
        EXPECT_EQ(pp->ViewY, c.y) << c.counts;
        EXPECT_EQ(pp->ViewZOffset, 0);
        EXPECT_EQ(numframes, frames + 1) << "one frame presented";
    }

    // The angle takes the short way round across 0.
    pp->OldPosX = pp->PosX;
    pp->OldPosY = pp->PosY;
    pp->OldAng = 2040;
    pp->Ang = 8;
    totalclock = ototalclock + 1;
    drawscreen(pp);
    EXPECT_EQ(pp->ViewDir, (2040 + (16 * 21845 >> 16)) & 2047);
    pp->OldAng = 8;
    pp->Ang = 2040;
    drawscreen(pp);
    EXPECT_EQ(pp->ViewDir, 8 + ((-16 * 21845) >> 16)) << "an arithmetic shift rounds down";
}

TEST_F(Draw, ViewOutsideTheMapFallsBackToTheLastGoodOne)
{
    place(100, 200, -10240, 1536);
    totalclock = ototalclock + 10;
    drawscreen(pp);
    EXPECT_EQ(pp->ViewX, 100);
    // Through the wall during interpolation: the point is in no sector.
    pp->OldPosX = 100;
    pp->PosX = 9000;
    totalclock = ototalclock + 2;
    drawscreen(pp);
    EXPECT_EQ(pp->ViewX, 100);
    EXPECT_EQ(pp->ViewY, 200);
}

TEST_F(Draw, RidingASectorObjectIsNotInterpolated)
{
    SECTOR_OBJECT so{};
    pp->SectObjRiding = &so;
    pp->OldPosX = 0;
    pp->PosX = 1000;
    pp->OldAng = 0;
    pp->Ang = 300;
    totalclock = ototalclock + 1;
    drawscreen(pp);
    EXPECT_EQ(pp->ViewX, 1000);
    EXPECT_EQ(pp->ViewDir, 300);
}

TEST_F(Draw, BackViewStopsAtWallsAndComesBack)
{
    // Facing north (-y) 600 units from the south wall: the view backs into the wall and stops 256 units (an
    // eighth of its length) short of it.
    place(0, 1448, -10240, 1536);
    pp->ViewDist = 65536;
    int32_t x = pp->PosX, y = pp->PosY, z = pp->PosZ;
    int16_t sect = 0, ang = 1536;
    BackView(&x, &y, &z, &sect, &ang, 100);
    EXPECT_EQ(pp->ViewDist, ((600 - 256) << 16) / 2048 + 3072);
    EXPECT_EQ(y, 2048 - 256) << "in front of the wall";
    EXPECT_EQ(x, 0);
    EXPECT_EQ(sect, 0);
    EXPECT_EQ(ang, 1536);

    // With room behind it, the distance grows back by 3072 a frame up to the full 2048 units.
    place(0, -1500, -10240, 1536);
    pp->ViewDist = 10000;
    for (int32_t want = 10000; want < 65536 + 3072; want += 3072) {
        x = pp->PosX, y = pp->PosY, z = pp->PosZ, sect = 0, ang = 1536;
        const int32_t used = pp->ViewDist;
        BackView(&x, &y, &z, &sect, &ang, 100);
        EXPECT_EQ(used, want < 65536 ? want : 65536);
        EXPECT_EQ(y, -1500 + (int32_t)(((int64_t)2048 * used) >> 16));
        EXPECT_EQ(pp->ViewDist, std::min(used + 3072, 65536));
    }
    // The angle offset turns the view around the player.
    pp->ViewDirOffset = 512;
    pp->ViewDist = 65536;
    x = pp->PosX, y = pp->PosY, z = pp->PosZ, sect = 0, ang = 1536;
    BackView(&x, &y, &z, &sect, &ang, 100);
    EXPECT_EQ(ang, 0);
    EXPECT_EQ(x, -2048);
    EXPECT_EQ(y, -1500);
    EXPECT_EQ(pp->ViewDist, 65536);
}

TEST_F(Draw, CircleCameraIsShorterAndRegrowsSlowly)
{
    place(0, -1500, -10240, 1536);
    pp->CircleCameraDist = 20000;
    int32_t x = pp->PosX, y = pp->PosY, z = pp->PosZ;
    int16_t sect = 0, ang = 1536;
    CircleCamera(&x, &y, &z, &sect, &ang, 100);
    // Direction (sine >> 4) x 1.5: 1536 units at full length.
    EXPECT_EQ(y, -1500 + (int32_t)(((int64_t)1536 * 20000) >> 16));
    EXPECT_EQ(pp->CircleCameraDist, 20768);
}

TEST_F(Draw, CameraViewWithoutCamerasLetsGo)
{
    pp->Flags = P_CAMERA_VIEW;
    pp->CircleCameraDist = 5;
    int32_t x = pp->PosX, y = pp->PosY, z = pp->PosZ, horiz = 100;
    int16_t sect = 0, ang = 1536;
    CameraView(pp, &x, &y, &z, &sect, &ang, &horiz);
    EXPECT_FALSE(pp->Flags & P_CAMERA_VIEW);
    EXPECT_EQ(pp->CircleCameraDist, 12000);
    EXPECT_EQ(x, pp->PosX);

    // A camera sprite that sees the player takes the view and looks at the player.
    const int16_t cam = (int16_t)insertsprite(0, 59);
    ASSERT_GE(cam, 0);
    sprite[cam].x = 0;
    sprite[cam].y = -1500;
    sprite[cam].z = -10240 - 2048;
    sprite[cam].ang = 512;  // looking south, towards the player
    sprite[cam].lotag = 300;
    sprite[cam].clipdist = 0;
    x = pp->PosX, y = pp->PosY, z = pp->PosZ, horiz = 100, sect = 0, ang = 1536;
    CameraView(pp, &x, &y, &z, &sect, &ang, &horiz);
    EXPECT_TRUE(pp->Flags & P_CAMERA_VIEW);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -1500);
    EXPECT_EQ(ang, 512);
    EXPECT_EQ(pp->CameraCheckTime, 60);
    EXPECT_EQ(pp->CameraSprite, &sprite[cam]);
    // Looking down at the player (a horizon above 100 looks up): (sine(512) >> 3) x 2048 / 1500 / 256 = 10.
    EXPECT_EQ(horiz, 100 - (2048 * 2048 / 1500) / 256);
    deletesprite(cam);
}

TEST_F(Draw, PerFrameWorldEditsAreUndone)
{
    // A view-tile marker on the ceiling of the room and a no-slope marker.
    const int16_t marker = (int16_t)insertsprite(0, 52);
    sprite[marker].clipdist = 0;
    sprite[marker].lotag = 2356;
    sprite[marker].yvel = 0x40;
    const int16_t noslope = (int16_t)insertsprite(0, 74);
    const int16_t oldpic = sector[0].ceilingpicnum;
    sector[0].ceilingstat = SECTSTAT_PARALLAX | 0x8;
    sector[0].floorstat = SECTSTAT_SLOPED;
    std::memset(gotpic, 0, sizeof(gotpic));
    std::memset(show2dsector, 0, sizeof(show2dsector));

    drawscreen(pp);
    EXPECT_EQ(sector[0].ceilingpicnum, oldpic);
    // No other level of a stack was drawn behind the surface this frame, so the override leaves it as it was.
    EXPECT_EQ(sector[0].ceilingstat, SECTSTAT_PARALLAX | 0x8) << "the sector keeps its own flags";
    EXPECT_TRUE(gotpic[2356 >> 3] & (1 << (2356 & 7))) << "the view tile counts as drawn";
    EXPECT_EQ(sector[0].floorstat, SECTSTAT_SLOPED);
    EXPECT_TRUE(show2dsector[0] & 1) << "the player's sector is seen on the map";

    // A copy made for one frame is gone after it.
    const int16_t copy = (int16_t)insertsprite(0, 11);
    drawscreen(pp);
    EXPECT_EQ(sprite[copy].statnum, MAXSTATUS);

    // The thumbnail frame undoes its edits too, so a save leaves the world as it found it.
    EXPECT_EQ(ScreenSaveSetup(pp), 6017);
    EXPECT_EQ(sector[0].floorstat, SECTSTAT_SLOPED);
    EXPECT_EQ(sprite[copy].statnum, MAXSTATUS);
    deletesprite(marker);
    deletesprite(noslope);
}

TEST_F(Draw, MapModes)
{
    // Floor-aligned markers with lotag 257 are hidden while the map is drawn and shown again after.
    const int16_t s = (int16_t)insertsprite(0, 0);
    sprite[s].lotag = 257;
    sprite[s].cstat = 0x20;
    sprite[s].owner = 5;
    drawscreen(pp);
    EXPECT_EQ(sprite[s].owner, 5) << "untouched in the 3D view";
    viewcheck::Shot view, map;
    auto grab = [](viewcheck::Shot &shot) {
        shot.pix.resize((size_t)xdim * ydim);
        begindrawing();
        for (int32_t y = 0; y < ydim; y++)
            std::memcpy(&shot.pix[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
        enddrawing();
    };
    grab(view);

    dimensionmode = 5;
    drawscreen(pp);
    EXPECT_EQ(sprite[s].owner, 5) << "the owner comes back with the flag";
    EXPECT_EQ(sprite[s].cstat, 0x20);

    // The textured map replaces the 3D view.
    dimensionmode = 6;
    drawscreen(pp);
    grab(map);
    EXPECT_NE(view.pix, map.pix);
    EXPECT_EQ(sprite[s].cstat, 0x20);
    dimensionmode = 3;
    deletesprite(s);
}

TEST_F(Draw, ThumbnailPresentsNothing)
{
    drawscreen(pp);
    std::vector<uint8_t> before((size_t)xdim * ydim), after(before.size());
    auto grab = [](std::vector<uint8_t> &pix) {
        begindrawing();
        for (int32_t y = 0; y < ydim; y++)
            std::memcpy(&pix[(size_t)y * xdim], (const uint8_t *)frameplace + (intptr_t)y * bytesperline, xdim);
        enddrawing();
    };
    grab(before);
    const int32_t frames = numframes;
    EXPECT_EQ(ScreenSaveSetup(pp), 6017);
    EXPECT_EQ(numframes, frames);
    grab(after);
    EXPECT_EQ(before, after) << "the screen is left alone";
    // The view went into the tile's 100 x 160 pixels.
    const uint8_t *tile = (const uint8_t *)waloff[6017];
    ASSERT_NE(tile, nullptr);
    bool seen[256] = {};
    int32_t distinct = 0;
    for (int32_t i = 0; i < 100 * 160; i++)
        if (!seen[tile[i]]) seen[tile[i]] = true, distinct++;
    EXPECT_GT(distinct, 8);
    viewcheck::Shot thumb;
    thumb.w = 100;
    thumb.h = 160;
    for (int32_t y = 0; y < 160; y++)
        for (int32_t x = 0; x < 100; x++) thumb.pix.push_back(tile[x * 160 + y]);  // tiles are stored by columns
    for (int i = 0; i < 256; i++) {
        thumb.pal.push_back(curpalettefaded[i].r);
        thumb.pal.push_back(curpalettefaded[i].g);
        thumb.pal.push_back(curpalettefaded[i].b);
    }
    viewcheck::save(thumb, "gamedraw_thumbnail");
    EXPECT_EQ(ScreenSavePic, 0);
    EXPECT_EQ(walock[6017], 255);
    EXPECT_EQ(tilesizx[6017], 100);
    EXPECT_NE(waloff[6017], 0);
    ScreenTileUnLock();
    EXPECT_EQ(walock[6017], 199);
}

TEST_F(Draw, HelpScreenDrawsNoWorld)
{
    HelpInputMode = 1;
    HelpPage = 1;
    pp->ViewX = 12345;
    std::memset(gotsector, 0, sizeof(gotsector));
    const int32_t frames = numframes;
    drawscreen(pp);
    HelpInputMode = 0;
    EXPECT_EQ(numframes, frames + 1);
    EXPECT_EQ(pp->ViewX, 12345) << "no view computed";
    EXPECT_EQ(gotsector[0], 0) << "no room drawn";
    EXPECT_EQ(DrawScreen, 0);
}

TEST(DeltaAngle, WrapsIntoHalfATurn)
{
    EXPECT_EQ(GetDeltaAngle(10, 2040), 18);
    EXPECT_EQ(GetDeltaAngle(2040, 10), -18);
    EXPECT_EQ(GetDeltaAngle(0, 1024), -1024) << "exactly half a turn apart: no wrap, a plain difference";
    EXPECT_EQ(GetDeltaAngle(1024, 0), 1024);
    EXPECT_EQ(GetDeltaAngle(512, 512), 0);
}

}  // namespace
