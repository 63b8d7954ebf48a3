// The other level of a stack, mirrors, a magic window and a TV as the game's frame draws them on the stacked
// sample level, each against the engine's own render of what should show through; inspection pictures go to
// build/test-output.
#include <gtest/gtest.h>

#include "draw.h"
#include "config.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "mirrors.h"
#include "ninja.h"
#include "player.h"
#include "rooms.h"
#include "sprite.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "mmulti.h"
#include "render.h"
#include "tiles.h"

#include "gamesim.h"
#include "stackedlevel.h"
#include "viewcheck.h"

#include <cstring>

namespace {

const int32_t EYE = 58 * 256;

class StackedViews : public testing::Test {
protected:
    PlayerRec *pp = &Player[0];
    void SetUp() override
    {
        app_sethooks();
        ASSERT_TRUE(viewcheck::startengine());
        ASSERT_TRUE(gamesim::loadlevel(fixtures::stackedmap()));
        myconnectindex = screenpeek = 0;
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        InitAllPlayers();
        InitAllPlayerSprites();
        JS_InitMirrors();
        SetupMirrorTiles();
        totalclock = ototalclock = 300;
        gs.BorderNum = 0;
        dimensionmode = 3;
        std::memset(gotpic, 0, sizeof(gotpic));
    }
    void TearDown() override { spritesortcnt = 0; }
    // The mirror record of a kind: the true mirror, the magic window or the TV.
    static const MirrorRec &find(bool camera, bool tv)
    {
        for (int i = 0; i < mirrorcnt; i++)
            if (mirror[i].iscamera == camera && (mirror[i].campic >= 0) == tv) return mirror[i];
        ADD_FAILURE() << "no such mirror";
        return mirror[0];
    }
    static viewcheck::Shot grab() { return viewcheck::grabframe(); }
    void place(int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sect)
    {
        pp->PosX = pp->OldPosX = x;
        pp->PosY = pp->OldPosY = y;
        pp->PosZ = pp->OldPosZ = z;
        pp->Ang = pp->OldAng = ang;
        pp->Horiz = pp->OldHoriz = horiz;
        pp->Sector = sect;
        setspritez(pp->PlayerSprite, x, y, z + EYE);
    }
    // The game's frame, twice: the first marks what the view surfaces and mirrors need, the second draws it.
    viewcheck::Shot frame()
    {
        drawscreen(pp);
        drawscreen(pp);
        return grab();
    }
    // The pixels the main view alone leaves untouched (the holes it shows other views through), as a mask.
    std::vector<uint8_t> holes()
    {
        clearview(255);
        drawrooms(pp->PosX, pp->PosY, pp->PosZ, pp->Ang, pp->Horiz, pp->Sector);
        analyzesprites(pp->PosX, pp->PosY, pp->PosZ, 0);
        drawmasks();
        const viewcheck::Shot s = grab();
        std::vector<uint8_t> m(s.pix.size());
        for (size_t i = 0; i < m.size(); i++) m[i] = s.pix[i] == 255;
        return m;
    }
    // Pixels of the hole that differ between the game's frame and the expected view, and the hole's size.
    static std::pair<int64_t, int64_t> compare(const viewcheck::Shot &game, const viewcheck::Shot &want,
                                               const std::vector<uint8_t> &mask)
    {
        // Holes of the expected view itself (another mirror or view surface seen in it) show other things.
        int64_t n = 0, d = 0;
        for (size_t i = 0; i < mask.size(); i++)
            if (mask[i] && want.pix[i] != 255) n++, d += game.pix[i] != want.pix[i];
        return {d, n};
    }
};

TEST_F(StackedViews, TheBalconyThroughTheHallCeilingAndTheHallThroughTheGlassFloor)
{
    // From the balcony looking down through its glass floor: the hall below, as the engine draws the hall from
    // the same eye with its ceiling out of the way.
    const int32_t z = fixtures::STK_GLASS_Z - EYE;
    place(3072, 2048, z, 1024, 0, fixtures::STK_BALCONY);
    const viewcheck::Shot down = frame();
    viewcheck::save(down, "stacked_balcony_down");
    const std::vector<uint8_t> mask = holes();
    clearview(255);
    const int32_t oldceil = sector[fixtures::STK_HALL].ceilingz;
    // The hall's ceiling where the view puts it: 32768 above the glass for an eye less than 32768 over it.
    sector[fixtures::STK_HALL].ceilingz = fixtures::STK_GLASS_Z - 32768;
    drawrooms(pp->PosX, pp->PosY, z, 1024, 0, fixtures::STK_HALL);
    analyzesprites(pp->PosX, pp->PosY, z, 0);
    drawmasks();
    sector[fixtures::STK_HALL].ceilingz = oldceil;
    const viewcheck::Shot hall = grab();
    viewcheck::save(hall, "stacked_balcony_down_engine");
    const auto [d, n] = compare(down, hall, mask);
    EXPECT_GT(n, 640 * 100) << "the glass floor covers much of the view";
    EXPECT_LE(d, n / 33) << "the view floor shows the hall below";
    EXPECT_EQ(sector[fixtures::STK_HALL].ceilingpicnum, FAF_VIEW_PIC) << "heights and tiles are back after the view";
    EXPECT_EQ(sector[fixtures::STK_HALL].ceilingz, fixtures::STK_GLASS_Z);

    // From the hall looking up: the balcony over it.
    place(3072, 2048, -EYE, 1024, 200, fixtures::STK_HALL);
    const viewcheck::Shot up = frame();
    viewcheck::save(up, "stacked_hall_up");
    const std::vector<uint8_t> upmask = holes();
    clearview(255);
    const int32_t oldfloor = sector[fixtures::STK_BALCONY].floorz;
    sector[fixtures::STK_BALCONY].floorz = fixtures::STK_GLASS_Z + 32768;
    drawrooms(pp->PosX, pp->PosY, -EYE, 1024, 200, fixtures::STK_BALCONY);
    analyzesprites(pp->PosX, pp->PosY, -EYE, 0);
    drawmasks();
    sector[fixtures::STK_BALCONY].floorz = oldfloor;
    const viewcheck::Shot balcony = grab();
    viewcheck::save(balcony, "stacked_hall_up_engine");
    const auto [du, nu] = compare(up, balcony, upmask);
    EXPECT_GT(nu, 640 * 100);
    EXPECT_LE(du, nu / 33) << "the view ceiling shows the balcony above";

    // A frame in which the view tile was not drawn draws no other level in the next.
    std::memset(gotpic, 0, sizeof(gotpic));
    clearview(7);
    DrawOverlapRoom(pp->PosX, pp->PosY, -EYE, 1024, 200, fixtures::STK_HALL);
    const viewcheck::Shot none = grab();
    for (uint8_t p : none.pix) ASSERT_EQ(p, 7);
}

TEST_F(StackedViews, ASectorHoldingTwoViewMarkersGetsItsPlaneBackAfterTheView)
{
    // A second view marker of the stack in the balcony: the view from the hall records its floor twice.
    const int16_t extra = COVERinsertsprite(fixtures::STK_BALCONY, STAT_FAF);
    ASSERT_GE(extra, 0);
    sprite[extra].x = 3584, sprite[extra].y = 3584, sprite[extra].z = fixtures::STK_GLASS_Z;
    sprite[extra].picnum = 2307;
    sprite[extra].hitag = VIEW_LEVEL2;
    sprite[extra].lotag = fixtures::STK_STACK;
    const sectorrec before = sector[fixtures::STK_BALCONY];
    place(3072, 2048, -EYE, 1024, 200, fixtures::STK_HALL);
    for (int f = 0; f < 3; f++) {
        SCOPED_TRACE(f);
        gotpic[FAF_VIEW_PIC >> 3] |= (uint8_t)(1 << (FAF_VIEW_PIC & 7));
        DrawOverlapRoom(pp->PosX, pp->PosY, -EYE, 1024, 200, fixtures::STK_HALL);
        EXPECT_EQ(save.zcount, 0) << "the view was drawn";
        EXPECT_EQ(sector[fixtures::STK_BALCONY].floorz, before.floorz);
        EXPECT_EQ(sector[fixtures::STK_BALCONY].floorpicnum, before.floorpicnum);
        EXPECT_EQ(sector[fixtures::STK_BALCONY].floorheinum, before.floorheinum);
    }
    spritesortcnt = 0;
}

TEST_F(StackedViews, ALatticeSeenFromOutsideItsStackShowsItsOwnPictureNotTheLastFrame)
{
    // The hall's ceiling as the sample levels make a lattice: a solid picture of its own, and a marker that shows a
    // grate with holes in its place while the view is drawn.
    const int16_t own = wall[sector[fixtures::STK_HALL].wallptr].picnum;
    sector[fixtures::STK_HALL].ceilingpicnum = own;
    const int16_t o = COVERinsertsprite(fixtures::STK_HALL, STAT_CEILING_FLOOR_OVERRIDE);
    ASSERT_GE(o, 0);
    sprite[o].x = 2048, sprite[o].y = 2048, sprite[o].picnum = 2307, sprite[o].cstat = (int16_t)0x8000;
    sprite[o].clipdist = 0;  // the ceiling
    sprite[o].lotag = 70;    // the sample set's grate: colour 255 holes
    sprite[o].yvel = 0x80;   // drawn masked
    // From the corridor, outside the stack, looking west and up at the hall's ceiling: no other level is drawn, so
    // what the screen held before must not show through.
    place(5632, 2048, -EYE, 1024, 200, fixtures::STK_CORRIDOR);
    frame();  // the game's first frames set up what every later one keeps
    viewcheck::Shot seen[2];
    const uint8_t fill[2] = {3, 200};
    for (int k = 0; k < 2; k++) {
        clearview(fill[k]);
        drawscreen(pp);
        seen[k] = grab();
    }
    viewcheck::save(seen[0], "stacked_lattice_from_outside");
    EXPECT_EQ(viewcheck::differing(seen[0], seen[1]), 0) << "the last frame shows through the grate";
    EXPECT_EQ(sector[fixtures::STK_HALL].ceilingpicnum, own);

    // From inside the hall, once the view tile has been drawn, the grate stands in and the balcony shows through.
    place(3072, 2048, -EYE, 1024, 200, fixtures::STK_HALL);
    for (int k = 0; k < 2; k++) {
        clearview(fill[k]);
        drawscreen(pp);
        drawscreen(pp);
        seen[k] = grab();
    }
    EXPECT_EQ(viewcheck::differing(seen[0], seen[1]), 0);
    clearview(255);
    drawscreen(pp);
    drawscreen(pp);
    const viewcheck::Shot lattice = grab();
    sprite[o].lotag = own;  // a solid picture in the grate's place
    drawscreen(pp);
    drawscreen(pp);
    EXPECT_GT(viewcheck::differing(lattice, grab()), 640 * 10) << "the balcony shows through the grate's holes";
    EXPECT_EQ(sector[fixtures::STK_HALL].ceilingpicnum, own);
}

TEST_F(StackedViews, MirrorShowsTheReflectedRoom)
{
    place(4864, -800, -EYE, 1536, 100, fixtures::STK_GALLERY);
    const viewcheck::Shot game = frame();
    viewcheck::save(game, "stacked_mirror");
    const std::vector<uint8_t> mask = holes();

    clearview(255);
    const MirrorRec &m = find(false, false);
    ASSERT_EQ(m.iscamera, 0);
    int32_t rx, ry;
    int16_t rang;
    preparemirror(pp->PosX, pp->PosY, pp->PosZ, pp->Ang, 100, m.mirrorwall, m.mirrorsector, &rx, &ry, &rang);
    drawrooms(rx, ry, pp->PosZ, rang, 100, (int16_t)(m.mirrorsector + MAXSECTORS));
    analyzesprites(rx, ry, pp->PosZ, 1);
    drawmasks();
    completemirror();
    const viewcheck::Shot want = grab();
    viewcheck::save(want, "stacked_mirror_engine");
    const auto [d, n] = compare(game, want, mask);
    EXPECT_GT(n, 640 * 50) << "the mirror fills part of the view";
    EXPECT_EQ(d, 0) << "the mirror is the reflected room";
}

TEST_F(StackedViews, MagicWindowShowsTheCameraRoom)
{
    place(5400, -1024, -EYE, 1024, 100, fixtures::STK_GALLERY);
    const viewcheck::Shot game = frame();
    viewcheck::save(game, "stacked_window");
    const std::vector<uint8_t> mask = holes();

    const MirrorRec &m = find(true, false);
    ASSERT_EQ(m.iscamera, 1);
    ASSERT_GE(m.camera, 0);
    const spriterec &c = sprite[m.camera];
    const wallrec &w = wall[m.mirrorwall];
    const int32_t midx = (w.x + wall[w.point2].x) / 2, midy = (w.y + wall[w.point2].y) / 2;
    clearview(255);
    const int32_t vx = c.x + pp->PosX - midx, vy = c.y + pp->PosY - midy;
    drawrooms(vx, vy, pp->PosZ, 1024, 100, c.sectnum);
    analyzesprites(vx, vy, pp->PosZ, 0);
    drawmasks();
    const viewcheck::Shot want = grab();
    const auto [d, n] = compare(game, want, mask);
    EXPECT_GT(n, 640 * 50);
    EXPECT_EQ(d, 0) << "the window shows the camera room from the camera moved by the viewer's offset";
}

TEST_F(StackedViews, TvShowsWhatItsPanningCameraSees)
{
    const MirrorRec &m = find(true, true);
    ASSERT_EQ(m.campic, fixtures::TILE_TV_FIRST);
    const int16_t pic = m.campic;
    // The test card as the art file holds it.
    tilesizx[pic] = tilesizy[pic] = 128;
    loadtile(pic);
    ASSERT_NE(waloff[pic], 0);
    std::vector<uint8_t> card((const uint8_t *)waloff[pic], (const uint8_t *)waloff[pic] + 128 * 128);

    // The mirror pass runs when a mirror tile shows: the mirror beside the TV.
    place(5300, -700, -EYE, 1536, 100, fixtures::STK_GALLERY);
    MoveSkip2 = MoveSkip4 = 0;
    frame();
    const spriterec &c = sprite[m.camera];
    EXPECT_EQ(c.xvel, (c.ang - 4 * 1) & 2047) << "one pan step per frame, starting downwards";
    const viewcheck::Shot game = frame();
    viewcheck::save(game, "stacked_tv");
    ASSERT_NE(waloff[pic], 0);
    std::vector<uint8_t> tv((const uint8_t *)waloff[pic], (const uint8_t *)waloff[pic] + 128 * 128);
    EXPECT_NE(tv, card) << "the camera rendered into the TV picture";

    // The engine's render of the camera's view into a tile of its own is the same picture.
    const int16_t scratch = 6063;
    const intptr_t sp = allocatepermanenttile(scratch, 128, 128);
    ASSERT_NE(sp, 0);
    std::memset((void *)sp, 255, 128 * 128);
    const int32_t horiz = (uint16_t)c.zvel >> 8 ? (uint16_t)c.zvel >> 8 : 100;
    setviewtotile(scratch, 128, 128);
    drawrooms(c.x, c.y, c.z, c.xvel, horiz, c.sectnum);
    analyzesprites(c.x, c.y, c.z, 0);
    drawmasks();
    setviewback();
    squarerotatetile(scratch);
    std::vector<uint8_t> want((const uint8_t *)waloff[scratch], (const uint8_t *)waloff[scratch] + 128 * 128);
    // What a view surface in the camera's view leaves alone is the picture as it was.
    int32_t same = 0, drawn = 0;
    for (size_t k = 0; k < want.size(); k++)
        if (want[k] != 255) drawn++, same += tv[k] == want[k];
    EXPECT_GT(drawn, 128 * 64);
    EXPECT_EQ(same, drawn) << "the TV picture is the camera's view";
}

}  // namespace
