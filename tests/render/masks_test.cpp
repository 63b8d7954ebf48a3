// Masked walls and the order of the see-through pass: transparency and translucency of masked
// walls, depth ties between sprites, masked walls among themselves and sprites among masked walls.
#include <gtest/gtest.h>

#include <string>

#include "baselayer.h"
#include "build.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "renderhelp.h"
#include "spritehelp.h"

using namespace rendertest;
using namespace spritetest;

namespace {

constexpr int W = 160, H = 120;

class Masks : public ::testing::Test {
protected:
    void SetUp() override
    {
        setupsprites();
        visibility = 0;
    }
    void TearDown() override { rendmode = 0; }

    static void paintwalls(fixtures::MapBuilder &b, int s, int16_t pic)
    {
        auto &sec = b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = pic;
    }
    static void load(const fixtures::MapBuilder &b) { ASSERT_EQ(fixtures::loadintoworld(b).result, 0); }
    static int portalwall(const fixtures::MapBuilder &b, int from, int to)
    {
        const auto &sec = b.sector(from);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
            if (b.wall(w).nextsector == to) return w;
        return -1;
    }
    // Rooms of 2048 x 2048 in a row along x (the last ones as wide as given), walls of code 1,
    // equal floors and ceilings, joined by portals.
    static fixtures::MapBuilder row(std::initializer_list<int32_t> widths)
    {
        fixtures::MapBuilder b;
        int32_t x = 0;
        for (int32_t w : widths) {
            int s = b.addrect(x, 0, x + w, 2048, 0, -16384);
            paintwalls(b, s, TILE_A);
            x += w;
        }
        b.joinportals();
        return b;
    }
};

TEST_F(Masks, MaskedWallShowsTheWorldBehindAtTransparentTexels)
{
    struct Case {
        const char *what;
        int16_t cstat;
        int blend;  // 0 opaque, 1 normal table, 2 operands swapped
        bool notable = false;  // no translucency table loaded
    } cases[] = {
        {"masked", 0x10, 0},
        {"translucent", 0x10 | 0x80, 1},
        {"translucent, operands swapped", 0x10 | 0x80 | 0x200, 2},
        {"translucent without a table: masked", 0x10 | 0x80, 0, true},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b = row({2048, 2048});
        paintwalls(b, 1, TILE_SOLID3);
        int pw = portalwall(b, 0, 1);
        b.wall(pw).overpicnum = TILE_STRIPES;
        b.wall(pw).picnum = TILE_SOLID3;
        load(b);
        Frame plain(W, H), f(W, H);
        drawframe(plain, 1024, 1024, -8192, 0, 0);
        wall[pw].cstat = c.cstat;
        if (c.notable) transluc = nullptr;
        drawframe(f, 1024, 1024, -8192, 0, 0);
        transluc = transtable().data();
        EXPECT_TRUE(f.canaryintact());
        EXPECT_EQ(maskwallcnt, 0) << "the list is used up";
        f.save(std::string("masks_wall_") + std::to_string(c.cstat));

        // The stripes are vertical: each column is either covered in the opening or untouched.
        int covered = 0, clear = 0;
        for (int x = 0; x < W; x++) {
            int changed = 0, same = 0;
            for (int y = 45; y < 75; y++) {  // inside the opening in every column
                uint8_t bg = plain.at(x, y), px = f.at(x, y);
                if (px == bg) {
                    same++;
                    continue;
                }
                changed++;
                uint8_t want = c.blend == 0   ? colour(2)
                               : c.blend == 1 ? transtable()[(bg << 8) + colour(2)]
                                              : transtable()[bg + (colour(2) << 8)];
                ASSERT_EQ(px, want) << c.what << " at " << x << "," << y;
            }
            if (changed && !same) covered++;
            if (!changed) clear++;
        }
        EXPECT_GT(covered, 50) << c.what;
        EXPECT_GT(clear, 50) << c.what;
    }
}

TEST_F(Masks, SpritesAtEqualDepthDrawTheLargerStatusNumberFirst)
{
    // Two overlapping sprites at the same depth, codes 3 and 4; the one drawn last shows where
    // they overlap.
    struct Case {
        const char *what;
        int16_t stat3, stat4;
        bool fourfirst;  // map order
        int ontop;
    } cases[] = {
        {"smaller status number on top", 5, 2, false, 4},
        {"the same, other map order", 5, 2, true, 4},
        {"status numbers the other way", 2, 5, false, 3},
        {"the same, other map order", 2, 5, true, 3},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b;
        paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
        for (int k = 0; k < 2; k++) {
            bool four = (k == 0) == c.fourfirst;
            auto &s = b.addsprite(0, 2560, four ? 2048 + 128 : 2048, 0, four ? TILE_SOLID4 : TILE_SOLID3,
                                  four ? c.stat4 : c.stat3);
            s.xrepeat = s.yrepeat = 32;
        }
        load(b);
        Frame f(W, H);
        drawframe(f, 512, 2048, -8192, 0, 0);
        f.save("masks_tie");
        // Face sprites are 0.4 x 160 pixels per unit of size over depth: 16 pixels wide and tall
        // here; sideways they move as walls do (80 pixels per unit over depth). Sprite 3 covers
        // columns 72..88, sprite 4 columns 77..93; both rows 60..76.
        EXPECT_EQ(f.at(82, 70), colour(c.ontop)) << c.what;
        EXPECT_EQ(f.at(74, 70), colour(3)) << c.what;
        EXPECT_EQ(f.at(91, 70), colour(4)) << c.what;
    }
}

TEST_F(Masks, SpritesAtEqualDepthAndStatusDrawTheOneNearerEyeHeightLast)
{
    // Sprite 3 is centred on the eye's height, sprite 4 centred 6000 lower (more than half its
    // 8192 height away): sprite 3 sorts as nearer and is drawn over sprite 4.
    for (int order = 0; order < 2; order++) {
        fixtures::MapBuilder b;
        paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
        for (int k = 0; k < 2; k++) {
            bool four = (k == 0) == (order == 0);
            auto &s = b.addsprite(0, 2560, four ? 2048 + 64 : 2048, four ? -8192 + 6000 : -8192,
                                  four ? TILE_SOLID4 : TILE_SOLID3, 7);
            s.xrepeat = s.yrepeat = 32;
            s.cstat = 0x80;
        }
        load(b);
        Frame f(W, H);
        drawframe(f, 512, 2048, -8192, 0, 0);
        // Sprite 3: rows 52..68, columns 72..88; sprite 4: rows 64..80, columns 74..90.
        EXPECT_EQ(f.at(81, 66), colour(3)) << "order " << order;
        EXPECT_EQ(f.at(81, 75), colour(4)) << "order " << order;
    }
}

TEST_F(Masks, WithoutSpritesMaskedWallsDrawInReverseOrderOfDiscovery)
{
    // The near masked wall (stripes, code 2) was found first and is drawn last: its transparent
    // stripes show the far one (code 6, no transparent texel).
    fixtures::MapBuilder b = row({2048, 1024, 2048});
    int near = portalwall(b, 0, 1), far = portalwall(b, 1, 2);
    b.wall(near).cstat = 0x10;
    b.wall(near).overpicnum = TILE_STRIPES;
    b.wall(far).cstat = 0x10;
    b.wall(far).overpicnum = TILE_SOLID6;
    load(b);
    Frame f(W, H);
    drawframe(f, 1024, 1024, -8192, 0, 0);
    f.save("masks_two_walls");
    // The far wall (2048 wide at depth 2048) covers columns 40..119.
    int two = 0, six = 0;
    for (int x = 42; x < 118; x++) {
        uint8_t c = f.at(x, 60);
        ASSERT_TRUE(c == colour(2) || c == colour(6)) << x;
        (c == colour(2) ? two : six)++;
    }
    EXPECT_GT(two, 30);
    EXPECT_GT(six, 30);
}

TEST_F(Masks, WithoutMaskedWallsSpritesDrawFarToNear)
{
    // Three sprites of one size, centred on the horizon, farther ones further right so that each
    // is partly covered by the next nearer one; listed in every order.
    const int32_t xs[3] = {3000, 2200, 1400}, ys[3] = {2048 + 952, 2048 + 420, 2048};
    const int16_t tiles[3] = {TILE_SOLID3, TILE_SOLID4, TILE_SOLID6};
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto &p : perms) {
        fixtures::MapBuilder b;
        paintwalls(b, b.addrect(0, 0, 4096, 4096, 0, -16384), TILE_A);
        for (int k : p) {
            auto &s = b.addsprite(0, xs[k], ys[k], -8192, tiles[k]);
            s.xrepeat = s.yrepeat = 32;
            s.cstat = 0x80;
        }
        load(b);
        Frame f(W, H);
        drawframe(f, 512, 2048, -8192, 0, 0);
        f.save("masks_far_to_near");
        // Near (code 6): columns 62..98; middle (4): 90..110; far (3): 104..117.
        std::string order = std::to_string(p[0]) + std::to_string(p[1]) + std::to_string(p[2]);
        EXPECT_EQ(f.at(95, 60), colour(6)) << order;
        EXPECT_EQ(f.at(101, 60), colour(4)) << order;
        EXPECT_EQ(f.at(107, 60), colour(4)) << order;
        EXPECT_EQ(f.at(113, 60), colour(3)) << order;
        EXPECT_EQ(spritesortcnt, 0);
    }
}

// A large room with a square sector (3072..5120 on both axes) inside it; the room's wall on the
// square's west side (x = 3072) is a masked wall of code 6 without transparent texels. Seen from
// the room's south-west, looking north-east (angle 256), that wall is tilted to the view, so a far
// sprite can lie on its front side while nearer ones lie behind its line.
static fixtures::MapBuilder squareinroom(int &maskedwall)
{
    fixtures::MapBuilder b;
    int room = b.addrect(0, 0, 8192, 8192, 0, -16384);
    b.addloop({{3072, 3072}, {5120, 3072}, {5120, 5120}, {3072, 5120}});
    int sq = b.addrect(3072, 3072, 5120, 5120, 0, -16384);
    b.joinportals();
    for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = TILE_A;
    maskedwall = -1;
    const auto &sec = b.sector(room);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++)
        if (b.wall(w).nextsector == sq && b.wall(w).x == 3072 && b.wall(b.wall(w).point2).x == 3072) maskedwall = w;
    b.wall(maskedwall).cstat = 0x10;
    b.wall(maskedwall).overpicnum = TILE_SOLID6;
    return b;
}

TEST_F(Masks, ASpriteBehindAMaskedWallButOutsideItsColumnsIsDrawnInTheNormalOrder)
{
    // From (1024, 1024) the masked wall covers columns 80..106. The farthest sprite (code 2) is
    // on its front side, so the sprites behind its line are sorted out column by column: the one
    // whose centre lies within those columns (code 4, centre column 88) is drawn before the wall
    // and hidden by it; the one whose centre lies outside (code 3, centre column 72, 39 columns
    // wide) is drawn after the wall, over it.
    int mw;
    fixtures::MapBuilder b = squareinroom(mw);
    auto &far = b.addsprite(0, 2900, 7000, 0, TILE_B);
    far.xrepeat = far.yrepeat = 64;
    auto &in = b.addsprite(1, 3600, 4200, 0, TILE_SOLID4);
    in.xrepeat = in.yrepeat = 64;
    auto &out = b.addsprite(1, 3600, 3150, 0, TILE_SOLID3);
    out.xrepeat = out.yrepeat = 128;
    load(b);
    Frame with(W, H), without(W, H);
    for (int i = 0; i < 3; i++) sprite[i].cstat |= (int16_t)0x8000;
    drawframe(without, 1024, 1024, -8192, 256, 0);
    for (int i = 0; i < 3; i++) sprite[i].cstat &= 0x7fff;
    drawframe(with, 1024, 1024, -8192, 256, 0);
    with.save("masks_outside_columns");
    EXPECT_TRUE(with.canaryintact());
    int wallpx = 0, outover = 0, inover = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            if (without.at(x, y) != colour(6)) continue;
            wallpx++;
            outover += with.at(x, y) == colour(3);
            inover += with.at(x, y) == colour(4);
        }
    EXPECT_GT(wallpx, 300);
    EXPECT_GT(outover, 50) << "the sprite outside the wall's columns is drawn after it";
    EXPECT_EQ(inover, 0) << "the sprite within its columns is drawn before it";
}

TEST_F(Masks, ANearFloorSpriteBehindAMaskedWallIsDrawnBeforeIt)
{
    // A floor sprite 4080 units square whose centre is beside the eye (depth 0, so no screen
    // column) but behind the masked wall's line; much of it lies in the square beyond the wall.
    // The farthest sprite (code 2) is on the wall's front side, so the near one is sorted out by
    // columns: it counts as lying within every wall's columns and is drawn before the wall,
    // which covers the part of it seen through the wall.
    int mw;
    fixtures::MapBuilder b = squareinroom(mw);
    auto &far = b.addsprite(0, 2900, 7000, 0, TILE_B);
    far.xrepeat = far.yrepeat = 64;
    auto &floorspr = b.addsprite(0, 3100, 2700, 0, TILE_SOLID3);
    floorspr.xrepeat = floorspr.yrepeat = 255;
    floorspr.cstat = 0x20;
    load(b);
    Frame with(W, H), without(W, H);
    sprite[1].cstat |= (int16_t)0x8000;
    drawframe(without, 2000, 3800, -8192, 256, 0);
    sprite[1].cstat &= 0x7fff;
    drawframe(with, 2000, 3800, -8192, 256, 0, false, [] {
        for (int i = 0; i < spritesortcnt; i++) ASSERT_NE(tsprite[i].owner, -1);
    });
    with.save("masks_near_floor_sprite");
    EXPECT_TRUE(with.canaryintact());
    int wallpx = 0, changedonwall = 0, changed = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            changed += with.at(x, y) != without.at(x, y);
            if (without.at(x, y) != colour(6)) continue;
            wallpx++;
            changedonwall += with.at(x, y) != without.at(x, y);
        }
    EXPECT_GT(wallpx, 300);
    EXPECT_GT(changed, 500) << "the floor sprite shows in front of the wall";
    EXPECT_EQ(changedonwall, 0) << "and nowhere over the wall";
}

}  // namespace
