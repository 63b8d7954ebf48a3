// A tile view in a real 8-bit video mode (SDL's dummy driver): the video layer neither locks,
// unlocks nor presents while the frame is a tile, and takes the screen back afterwards.
#include <gtest/gtest.h>

#include <vector>

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "renderhelp.h"

using namespace rendertest;

namespace {

// Draws a one-room world into a tile's own memory while an 8-bit video mode is set, and watches
// the frame address, row table and lock count around it. The fixture builds the mode, the room and
// the tile buffer anew for each test. One test opens the tile view with the screen unlocked, the
// other with it locked, and both expect closing the view to restore the state it was opened in.
constexpr int TILE = 310;

class TileViewVideo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(initsystem(), 0); }
    std::vector<uint8_t> pixels;

    void SetUp() override
    {
        setupengine();
        rendmode = 0;
        ASSERT_EQ(setvideomode(320, 200, 8, 0), 0);
        xdim = 320;
        ydim = 200;
        setview(0, 0, 319, 199);
        fixtures::MapBuilder b;
        int s = b.addrect(0, 0, 2048, 2048, 0, -16384);
        for (int w = b.sector(s).wallptr; w < b.sector(s).wallptr + b.sector(s).wallnum; w++) b.wall(w).picnum = TILE_A;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        pixels.assign(40 * 56, 0);
        tilesizx[TILE] = 40;
        tilesizy[TILE] = 56;
        // The tile borrows the vector's storage, so pixels must not be resized while waloff points
        // into it.
        waloff[TILE] = (intptr_t)pixels.data();
    }
    // Also cleans up after a failed ASSERT. Views close before locks are released: with a tile as
    // the frame, enddrawing is expected to leave lockcount alone, and the second loop might not
    // end.
    void TearDown() override
    {
        while (setviewcnt > 0) setviewback();
        while (lockcount) enddrawing();
        waloff[TILE] = 0;
    }
};

TEST_F(TileViewVideo, TheVideoLayerLeavesTheTileAlone)
{
    begindrawing();
    const intptr_t screen = frameplace;
    const int32_t pitch = bytesperline;
    ASSERT_NE(screen, 0);
    enddrawing();
    ASSERT_EQ(frameplace, 0);

    setviewtotile(TILE, 40, 56);
    begindrawing();
    EXPECT_EQ(frameplace, (intptr_t)pixels.data());
    EXPECT_EQ(lockcount, 0) << "the surface is not locked for a tile";
    // A row of the frame is one 56-byte column of the tile, so row 1 starts at offset 56.
    EXPECT_EQ(ylookup[1], 56) << "nor the tile's rows replaced by the screen's";
    enddrawing();
    EXPECT_EQ(frameplace, (intptr_t)pixels.data());

    drawrooms(1024, 1024, -8192, 0, 100, 0);
    EXPECT_EQ(frameplace, (intptr_t)pixels.data());
    int written = 0;
    for (uint8_t p : pixels) written += iswall(p);
    // At least a quarter of the 2240 pixels, more than 560, must show wall.
    EXPECT_GT(written, 40 * 56 / 4);
    setviewback();

    EXPECT_EQ(frameplace, 0);
    begindrawing();
    EXPECT_EQ(frameplace, screen);
    EXPECT_EQ(ylookup[1], pitch);
    EXPECT_EQ(lockcount, 1);
    enddrawing();
}

TEST_F(TileViewVideo, AViewOpenedWhileTheScreenIsLockedHandsTheLockBack)
{
    begindrawing();
    const intptr_t screen = frameplace;
    ASSERT_EQ(lockcount, 1);

    setviewtotile(TILE, 40, 56);
    drawrooms(1024, 1024, -8192, 512, 100, 0);
    showframe(0);  // a frame drawn into a tile is not presented: the screen's lock stays
    EXPECT_EQ(lockcount, 1);
    setviewback();

    EXPECT_EQ(frameplace, screen);
    EXPECT_EQ(lockcount, 1);
    enddrawing();
    EXPECT_EQ(lockcount, 0);
    EXPECT_EQ(frameplace, 0);
}

}  // namespace
