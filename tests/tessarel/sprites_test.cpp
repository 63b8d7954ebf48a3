// Sprites and masked walls in the textured software polygon mode, one at a time in a plain room: where each kind
// shows against the classic renderer's drawing of the same sprite, the cases that draw nothing, the masked
// wall's outline between slopes and its tile mends, and what drawing leaves in the view list.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "tessarelhelp.h"
#include "baselayer.h"
#include "a.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "render.h"
#include "renderpriv.h"
#include "tiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using rendertest::Frame;
using namespace tessareltest;

namespace {

constexpr int W = 320, H = 200;
constexpr int T_ODD = 120, T_EVEN = 121, T_HALVES = 122, T_BLOCKS = 124, T_WIDEBLOCKS = 125;
// Blocks of 8 x 8 texels, each its own colour: turned or scaled pictures are compared by where their blocks lie,
// not by which of two neighbouring texels a pixel samples.
inline uint8_t blocktexel(int x, int y) { return (uint8_t)(1 + ((x / 8) * 9 + (y / 8) * 5) % 200); }
constexpr uint8_t LEFTTEXEL = SOLIDTEXEL, RIGHTTEXEL = SOLIDTEXEL + 1;
constexpr int32_t EYEZ = -8192;

std::vector<std::vector<uint8_t>> owntiles;

void addtile(int n, int w, int h, const std::function<uint8_t(int, int)> &texel)
{
    std::vector<uint8_t> px((size_t)w * h);
    for (int x = 0; x < w; x++)
        for (int y = 0; y < h; y++) px[(size_t)x * h + y] = texel(x, y);
    owntiles.push_back(std::move(px));
    tilesizx[n] = (int16_t)w;
    tilesizy[n] = (int16_t)h;
    picsiz[n] = tilesizeclass(w, h);
    picanm[n] = 0;
    waloff[n] = (intptr_t)owntiles.back().data();
}

// Where the pixels of one colour lie in a frame.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};
Box boxof(const Frame &f, uint8_t c)
{
    Box b;
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++)
            if (f.at(x, y) == c) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
                b.count++;
            }
    return b;
}

// The share of the pixels of colour c in frame a that frame b shows in c at the same place or next to it.
double sharein(const Frame &a, const Frame &b, uint8_t c)
{
    int n = 0, found = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++)
            if (a.at(x, y) == c) {
                n++;
                found += agreesat(b, x, y, c);
            }
    return n ? (double)found / n : 1.0;
}

class PolySprites : public ::testing::Test {
protected:
    void SetUp() override
    {
        setuppolyengine();
        owntiles.clear();
        owntiles.reserve(8);
        addtile(T_ODD, 5, 7, [](int, int) { return LEFTTEXEL; });
        addtile(T_EVEN, 6, 8, [](int, int) { return LEFTTEXEL; });
        addtile(T_HALVES, 16, 16, [](int x, int) { return x < 8 ? LEFTTEXEL : RIGHTTEXEL; });
        addtile(T_BLOCKS, 64, 64, blocktexel);
        addtile(T_WIDEBLOCKS, 60, 48, blocktexel);
        for (int i = 0; i < MAXTILES; i++) tiletovox[i] = -1;
        visibility = 0;
        gtang = 0;
    }
    void TearDown() override
    {
        rendmode = 0;
        spritesortcnt = maskwallcnt = 0;
        for (int n : {T_ODD, T_EVEN, T_HALVES, T_BLOCKS, T_WIDEBLOCKS}) waloff[n] = 0;
    }
    // A frame of the world and its mask pass in the given mode.
    static void frame(Frame &f, int mode, int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sect)
    {
        rendmode = mode;
        f.clear(0);
        rendertest::draw(f, x, y, z, ang, horiz, sect);
        frameplace = (intptr_t)f.pixels();
        drawmasks();
        spritesortcnt = maskwallcnt = 0;
        rendmode = 0;
    }
};

struct SpriteCase {
    const char *name;
    int16_t cstat, picnum;
    int32_t x, y, z;
    int16_t ang;
    int8_t xoffset, yoffset;
    int32_t eyez; // the eye at (0, 0, eyez) looking along +x
    bool drawn;   // false: nothing of the sprite shows (in the polygon mode; not compared)
};

// Each sprite alone in a large room, drawn by the classic renderer and by the polygon mode: the same pixels show
// each half of its picture, or nothing shows at all.
TEST_F(PolySprites, EachKindLiesWhereTheClassicDrawsIt)
{
    const SpriteCase cases[] = {
        {"face sprite", 0, T_EVEN, 3000, 200, 0, 0, 0, 0, EYEZ, true},
        {"face sprite of odd width and height", 0, T_ODD, 3000, -300, 0, 0, 0, 0, EYEZ, true},
        {"centred face sprite of odd size", 128, T_ODD, 3000, 100, -6000, 0, 0, 0, EYEZ, true},
        {"face sprite with offsets", 0, T_EVEN, 3000, 100, 0, 0, 3, -2, EYEZ, true},
        {"flipped face sprite", 4 | 8, T_HALVES, 3000, 0, 0, 0, 0, 0, EYEZ, true},
        {"face sprite behind the eye", 0, T_EVEN, -3000, 0, 0, 0, 0, 0, EYEZ, false},
        {"face sprite at depth 1", 0, T_EVEN, 16, 0, 0, 0, 0, 0, EYEZ, false},
        {"wall sprite seen from the front", 16, T_HALVES, 3000, 0, 0, 1024, 0, 0, EYEZ, true},
        {"two-sided wall sprite seen from behind", 16, T_HALVES, 3000, 0, 0, 0, 0, 0, EYEZ, true},
        {"one-sided wall sprite seen from the front", 16 | 64, T_HALVES, 3000, 0, 0, 1024, 0, 0, EYEZ, true},
        {"one-sided wall sprite seen from behind", 16 | 64, T_HALVES, 3000, 0, 0, 0, 0, 0, EYEZ, false},
        {"turned wall sprite", 16, T_HALVES, 3000, 300, 0, 1200, 0, 0, EYEZ, true},
        {"x-flipped centred wall sprite of odd height", 16 | 4 | 128, T_ODD, 3000, 0, -4000, 0, 0, 0, EYEZ, true},
        {"edge-on wall sprite", 16, T_HALVES, 3000, 0, -8192, 512, 0, 0, EYEZ, false},
        {"floor sprite below the eye", 32, T_HALVES, 2000, 0, -1024, 0, 0, 0, EYEZ, true},
        {"turned floor sprite", 32, T_HALVES, 2000, 300, -1024, 300, 0, 0, EYEZ, true},
        {"x-flipped floor sprite with offsets", 32 | 4, T_HALVES, 2000, 0, -1024, 0, 2, 1, EYEZ, true},
        {"floor sprite above the eye", 32, T_HALVES, 2000, 0, -16000, 0, 0, 0, EYEZ, true},
        {"one-sided floor sprite from above", 32 | 64, T_HALVES, 2000, 0, -1024, 0, 0, 0, EYEZ, true},
        {"one-sided floor sprite from below", 32 | 64, T_HALVES, 2000, 0, -16000, 0, 0, 0, EYEZ, false},
        {"y-flipped one-sided floor sprite from below", 32 | 64 | 8, T_HALVES, 2000, 0, -16000, 0, 0, 0, EYEZ, true},
        {"y-flipped one-sided floor sprite from above", 32 | 64 | 8, T_HALVES, 2000, 0, -1024, 0, 0, 0, EYEZ, false},
        {"floor sprite at the eye's height", 32, T_HALVES, 2000, 0, EYEZ, 0, 0, 0, EYEZ, false},
    };
    for (const SpriteCase &c : cases) {
        fixtures::MapBuilder b;
        const int room = b.addrect(-8192, -8192, 8192, 8192, 0, -32768);
        fixtures::MapSprite &s = b.addsprite(room, c.x, c.y, c.z, c.picnum);
        s.cstat = c.cstat;
        s.ang = c.ang;
        s.xoffset = c.xoffset;
        s.yoffset = c.yoffset;
        // Floor sprites large enough to show their outline from the eye's height.
        s.xrepeat = s.yrepeat = (c.cstat & 48) == 32 ? 255 : 128;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0) << c.name;

        Frame classic(W, H), poly(W, H);
        frame(classic, 0, 0, 0, c.eyez, 0, 100, (int16_t)room);
        frame(poly, 2, 0, 0, c.eyez, 0, 100, (int16_t)room);
        ASSERT_TRUE(poly.canaryintact()) << c.name;
        const std::string file = std::string("sprite_") + std::to_string(&c - cases);
        classic.save(file + "_classic");
        poly.save(file + "_poly");
        for (uint8_t colour : {LEFTTEXEL, RIGHTTEXEL}) {
            const Box a = boxof(classic, colour), p = boxof(poly, colour);
            if (!c.drawn) {
                EXPECT_EQ(p.count, 0) << c.name;
                continue;
            }
            if (colour == RIGHTTEXEL && c.picnum != T_HALVES) continue;
            EXPECT_GT(a.count, 20) << c.name;
            // Each frame's pixels of the colour are found in the other (there or next to it): a pixel's
            // sliver of the other half at a sharp corner aside, the two agree.
            EXPECT_GE(sharein(classic, poly, colour), 0.95) << c.name << " colour " << (int)colour;
            EXPECT_GE(sharein(poly, classic, colour), 0.95) << c.name << " colour " << (int)colour;
            EXPECT_NEAR(p.count, a.count, (a.x1 - a.x0 + 1) + (a.y1 - a.y0 + 1)) << c.name << " colour " << (int)colour;
        }
    }
}

// A wall sprite's height is kept in the view list: its y offset moves it up, and a centred one of odd height
// rises by one more yrepeat * 2.
TEST_F(PolySprites, WallSpriteHeightIsKeptInTheViewList)
{
    struct Case {
        int16_t cstat, picnum;
        int8_t yoffset;
        int32_t z, want;
    } cases[] = {
        {16, T_EVEN, 0, -1000, -1000},
        {16, T_EVEN, 3, -1000, -1000 - 3 * 64 * 4},
        {16 | 8, T_EVEN, 3, -1000, -1000 + 3 * 64 * 4},
        {16 | 128, T_EVEN, 0, -1000, -1000 + 8 * 64 * 2},
        {16 | 128, T_ODD, 0, -1000, -1000 + 7 * 64 * 2 + 64 * 2},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b;
        const int room = b.addrect(-8192, -8192, 8192, 8192, 0, -32768);
        fixtures::MapSprite &s = b.addsprite(room, 3000, 0, c.z, c.picnum);
        s.cstat = c.cstat;
        s.ang = 0;
        s.yoffset = c.yoffset;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        Frame f(W, H);
        rendmode = 2;
        rendertest::draw(f, 0, 0, EYEZ, 0, 100, (int16_t)room);
        ASSERT_EQ(spritesortcnt, 1);
        spriterec *t = &tsprite[0];
        tspriteptr[0] = t; // as the mask pass hands it over
        frameplace = (intptr_t)f.pixels();
        tessarel_drawsprite(0);
        EXPECT_EQ(t->z, c.want) << c.cstat << " " << (int)c.yoffset;
        EXPECT_EQ(sprite[0].z, c.z) << "the map's sprite keeps its height";
        spritesortcnt = maskwallcnt = 0;
        rendmode = 0;
    }
}

// A view-list tile beyond the tiles draws tile 0; a negative one draws nothing.
TEST_F(PolySprites, ViewListTileOutOfRange)
{
    for (int16_t pic : {(int16_t)9300, (int16_t)-1}) {
        fixtures::MapBuilder b;
        const int room = b.addrect(-8192, -8192, 8192, 8192, 0, -32768);
        for (int i = 0; i < b.numwalls(); i++) b.wall(i).picnum = TILE_GRID64;
        b.sector(room).floorpicnum = b.sector(room).ceilingpicnum = TILE_GRID64;
        b.addsprite(room, 2000, 0, 0, T_EVEN);
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        // The world alone, then the world with the sprite's tile changed in the view list.
        Frame world(W, H), f(W, H);
        for (Frame *fr : {&world, &f}) {
            rendmode = 2;
            fr->clear(0);
            rendertest::draw(*fr, 0, 0, EYEZ, 0, 100, (int16_t)room);
            ASSERT_EQ(spritesortcnt, 1);
            tsprite[0].picnum = pic;
            if (fr == &world) spritesortcnt = 0;
            frameplace = (intptr_t)fr->pixels();
            drawmasks();
            spritesortcnt = maskwallcnt = 0;
            rendmode = 0;
        }
        EXPECT_EQ(boxof(f, LEFTTEXEL).count, 0) << pic;
        if (pic >= 0) {
            EXPECT_GT(boxof(f, tile0texel()).count, boxof(world, tile0texel()).count + 20) << pic;
        } else {
            EXPECT_TRUE(f.mem == world.mem) << pic;
        }
    }
}

// Two rooms joined by a portal with a masked wall of the solid tile: where the second room's floor and ceiling
// slope, the masked wall's top and bottom follow them in every column as the classic renderer draws it. Over
// pictures out of range draw tile 0.
TEST_F(PolySprites, MaskedWallFollowsSlopesAndMendsItsTile)
{
    struct Case {
        const char *name;
        int16_t floorslope, ceilingslope, overpicnum, cstat;
        uint8_t colour;
        bool compare;
    } cases[] = {
        {"flat on both sides", 0, 0, TILE_SOLID, 16, SOLIDTEXEL, true},
        {"between a sloped and a flat sector", 600, -400, TILE_SOLID, 16, SOLIDTEXEL, true},
        {"bottom-aligned and flipped", -200, 150, TILE_SOLID, 16 | 4 | 8 | 256, SOLIDTEXEL, true},
        {"over picture 9300", 0, 0, 9300, 16, tile0texel(), false},
        {"over picture -5", 0, 0, -5, 16, tile0texel(), false},
    };
    for (const Case &c : cases) {
        fixtures::MapBuilder b;
        const int a = b.addrect(0, -4096, 4096, 4096, 0, -16384);
        const int s2 = b.addrect(4096, -4096, 8192, 4096, -1024, -14000);
        b.joinportals();
        for (int i = 0; i < b.numwalls(); i++) b.wall(i).picnum = TILE_GRID64;
        for (int s : {a, s2}) b.sector(s).floorpicnum = b.sector(s).ceilingpicnum = TILE_GRID64;
        const int w = b.findwall(a, 4096, -4096);
        ASSERT_GE(w, 0);
        b.wall(w).cstat = c.cstat;
        b.setfloorslope(s2, c.floorslope);
        b.setceilingslope(s2, c.ceilingslope);
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0) << c.name;
        wall[w].overpicnum = c.overpicnum; // past the map loader's own mending

        Frame classic(W, H), poly(W, H);
        frame(classic, 0, 1000, 0, -6000, 0, 100, (int16_t)a);
        frame(poly, 2, 1000, 0, -6000, 0, 100, (int16_t)a);
        classic.save(std::string("maskwall_") + std::to_string(&c - cases) + "_classic");
        poly.save(std::string("maskwall_") + std::to_string(&c - cases) + "_poly");
        const Box p = boxof(poly, c.colour);
        EXPECT_GT(p.count, 1000) << c.name;
        if (!c.compare) continue;
        int columns = 0, off = 0;
        for (int x = 0; x < W; x++) {
            int ca = -1, cb = -1, pa = -1, pb = -1;
            for (int y = 0; y < H; y++) {
                if (classic.at(x, y) == c.colour) (ca < 0 ? ca : cb) = y, cb = y;
                if (poly.at(x, y) == c.colour) (pa < 0 ? pa : pb) = y, pb = y;
            }
            if (ca < 0 && pa < 0) continue;
            columns++;
            off += ca < 0 || pa < 0 || std::abs(ca - pa) > 1 || std::abs(cb - pb) > 1;
        }
        EXPECT_GT(columns, 100) << c.name;
        EXPECT_LE(off, 2) << c.name << ": columns whose top or bottom differ";
    }
}

// ---- Rotated screen pictures ----------------------------------------------------------------------

struct RotateCase {
    const char *name;
    int32_t sx, sy, z;
    int16_t a, picnum;
    uint8_t stat;
    int32_t cx1, cy1, cx2, cy2;
};

// Every drawing-status bit, turns, zooms, the 320x200 conversions inside the 3D window and on the whole screen,
// and clip rectangles that cut the turned quad to pentagons and hexagons.
const RotateCase rotatecases[] = {
    {"centred", 160 << 16, 100 << 16, 65536, 0, TILE_GRID64, 0, 0, 0, W - 1, H - 1},
    {"top-left origin", 40 << 16, 30 << 16, 65536, 0, T_BLOCKS, 16, 0, 0, W - 1, H - 1},
    {"flipped", 160 << 16, 100 << 16, 65536, 0, T_BLOCKS, 4, 0, 0, W - 1, H - 1},
    {"turned 512", 160 << 16, 100 << 16, 65536, 512, T_BLOCKS, 0, 0, 0, W - 1, H - 1},
    {"turned 300, zoomed 1.5", 160 << 16, 100 << 16, 98304, 300, T_BLOCKS, 0, 0, 0, W - 1, H - 1},
    {"zoomed out, wide tile", 100 << 16, 80 << 16, 40000, 0, T_WIDEBLOCKS, 0, 0, 0, W - 1, H - 1},
    {"320x200 in the window", 160 << 16, 100 << 16, 65536, 0, T_BLOCKS, 2, 0, 0, W - 1, H - 1},
    {"320x200 on the whole screen", 160 << 16, 100 << 16, 65536, 0, T_BLOCKS, 2 | 8, 0, 0, W - 1, H - 1},
    {"320x200 top-left, turned", 100 << 16, 60 << 16, 65536, 200, T_BLOCKS, 2 | 16, 0, 0, W - 1, H - 1},
    {"masked holes", 160 << 16, 100 << 16, 3 * 65536, 0, TILE_HOLES, 0, 0, 0, W - 1, H - 1},
    {"translucent", 160 << 16, 100 << 16, 65536, 100, T_BLOCKS, 1, 0, 0, W - 1, H - 1},
    {"translucent the other way", 160 << 16, 100 << 16, 65536, 100, T_BLOCKS, 1 | 32, 0, 0, W - 1, H - 1},
    {"opaque holes", 160 << 16, 100 << 16, 3 * 65536, 0, TILE_HOLES, 64, 0, 0, W - 1, H - 1},
    {"turned, cut to a pentagon", 160 << 16, 100 << 16, 65536, 256, T_BLOCKS, 0, 0, 0, 170, H - 1},
    {"turned, cut to a hexagon", 160 << 16, 100 << 16, 65536, 256, T_BLOCKS, 0, 140, 70, 190, 130},
    {"wholly outside the clip", 160 << 16, 100 << 16, 65536, 0, T_BLOCKS, 0, 0, 0, 60, 40},
};

// The frame of one rotated picture: by the classic drawing (mode 0) or a polygon mode.
void drawrotated(Frame &f, int mode, const RotateCase &c)
{
    f.makecurrent();
    f.clear(0);
    setaspect(65536, 65536);
    xres = W; // the screen the classic drawing clips to
    yres = H;
    rendmode = mode;
    frameplace = (intptr_t)f.pixels();
    offscreenrendering = 1; // the memory frame, not the display's
    rotatesprite(c.sx, c.sy, c.z, c.a, c.picnum, 0, 0, c.stat, c.cx1, c.cy1, c.cx2, c.cy2);
    if (mode == 2 && zbufmem) {
        // Whatever the depth buffer holds (here: everything nearer than the picture), a screen picture shows
        // whole, and leaves the depths as they were.
        std::fill(zbufmem, zbufmem + (size_t)zbufbpl * zbufysiz, 0);
        f.clear(0);
        rotatesprite(c.sx, c.sy, c.z, c.a, c.picnum, 0, 0, c.stat, c.cx1, c.cy1, c.cx2, c.cy2);
        EXPECT_TRUE(std::all_of(zbufmem, zbufmem + (size_t)zbufbpl * zbufysiz, [](int32_t z) { return z == 0; }))
            << c.name;
    }
    offscreenrendering = 0;
    rendmode = 0;
}

// The share of frame a's drawn pixels that frame b draws too (anywhere next to them), in the same colour when
// samecolour is set.
double drawnin(const Frame &a, const Frame &b, bool samecolour)
{
    int n = 0, found = 0;
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) {
            const uint8_t c = a.at(x, y);
            if (!c) continue;
            n++;
            bool ok = false;
            for (int dy = -1; dy <= 1 && !ok; dy++)
                for (int dx = -1; dx <= 1 && !ok; dx++) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= b.w || yy >= b.h) continue;
                    ok = samecolour ? b.at(xx, yy) == c : b.at(xx, yy) != 0;
                }
            found += ok;
        }
    return n ? (double)found / n : 1.0;
}

int drawncount(const Frame &f)
{
    int n = 0;
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) n += f.at(x, y) != 0;
    return n;
}

// The gallery in the textured and the flat software modes against the classic drawing: the textured mode shows
// the same texels in the same places, the flat mode covers the same pixels.
TEST_F(PolySprites, RotatedPicturesAgreeWithTheClassicDrawing)
{
    for (const RotateCase &c : rotatecases) {
        const int k = (int)(&c - rotatecases);
        Frame classic(W, H), soft(W, H), flat(W, H);
        drawrotated(classic, 0, c);
        drawrotated(soft, 2, c);
        drawrotated(flat, 1, c);
        ASSERT_TRUE(soft.canaryintact()) << c.name;
        ASSERT_TRUE(flat.canaryintact()) << c.name;
        classic.save("rotated_" + std::to_string(k) + "_classic");
        soft.save("rotated_" + std::to_string(k) + "_soft");
        flat.save("rotated_" + std::to_string(k) + "_flat");
        const int n = drawncount(classic);
        if (n == 0) {
            EXPECT_EQ(drawncount(soft), 0) << c.name;
            EXPECT_EQ(drawncount(flat), 0) << c.name;
            continue;
        }
        EXPECT_GE(drawnin(classic, soft, true), 0.95) << c.name;
        EXPECT_GE(drawnin(soft, classic, true), 0.95) << c.name;
        // The flat mode fills the whole outline (holes too) and draws its edges over it.
        EXPECT_GE(drawnin(classic, flat, false), 0.98) << c.name;
        if (c.picnum != TILE_HOLES || (c.stat & 64)) {
            EXPECT_GE(drawnin(flat, classic, false), 0.95) << c.name;
        }
    }
}

// With a translucency table, both translucent levels look up the same entries as the classic drawing: the
// table is made lopsided so that the two levels' orders tell apart.
TEST_F(PolySprites, TranslucentPicturesBlendAsTheClassicDrawing)
{
    static std::vector<uint8_t> table(65536);
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++) table[(size_t)a * 256 + b] = (uint8_t)(1 + (a * 3 + b * 7) % 250);
    transluc = table.data();
    fixtransluscence(transluc); // as the engine does when it reads its tables
    for (uint8_t stat : {(uint8_t)1, (uint8_t)(1 | 32)}) {
        const RotateCase c{"", 160 << 16, 100 << 16, 65536, 0, T_BLOCKS, stat, 0, 0, W - 1, H - 1};
        Frame classic(W, H), soft(W, H);
        drawrotated(classic, 0, c);
        drawrotated(soft, 2, c);
        int n = 0, same = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (classic.at(x, y)) n++, same += classic.at(x, y) == soft.at(x, y);
        EXPECT_GT(n, 3000) << (int)stat;
        EXPECT_GE(same, n * 98 / 100) << (int)stat;
    }
    transluc = nullptr;
    fixtransluscence(nullptr);
}

// Nothing is drawn for a tile out of range or a zoom of 0; a picture of no area draws nothing either.
TEST_F(PolySprites, RotatedPicturesThatDrawNothing)
{
    struct Case {
        int16_t picnum;
        int32_t z;
    } cases[] = {{9300, 65536}, {-1, 65536}, {TILE_GRID64, 0}, {123, 65536}};
    tilesizx[123] = 0;
    tilesizy[123] = 0;
    for (const Case &c : cases) {
        Frame f(W, H);
        const RotateCase r{"", 160 << 16, 100 << 16, c.z, 0, c.picnum, 0, 0, 0, W - 1, H - 1};
        drawrotated(f, 2, r);
        EXPECT_EQ(drawncount(f), 0) << c.picnum << " " << c.z;
        ASSERT_TRUE(f.canaryintact());
    }
}

} // namespace
