// Mirrors and tile views: the reflected eye, the mirror step and the flip against a real reflected
// room, tile views against the transposed screen render, nesting, the depth limit and cache locks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "a.h"
#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "renderhelp.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "tiles.h"

using namespace rendertest;

namespace {

// The cache arena outlives a single test, so it is set up once per run. The flag is set only after
// loadpics succeeded, so a failed attempt is repeated by the next caller.
void ensurearena()
{
    static bool made = false;
    if (!made) {
        ASSERT_EQ(loadpics("noart000.art", 16 << 20), 0);
        made = true;
    }
}

// Paints every wall of the sector, portals included. Callers that want another picture on some
// walls must set it afterwards.
void paintwalls(fixtures::MapBuilder &b, int s, int16_t pic)
{
    const auto &sec = b.sector(s);
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) b.wall(w).picnum = pic;
}

// A room 4096 deep on the +y side of y = 0 whose wall there has an opening at -1024..1024. With
// reflected set, the other side holds the room's mirror image joined through the opening; else a
// shallow space behind a mirror. Walls: far A, +x side B, -x side C, the y = 0 wall D.
struct Rooms {
    fixtures::MapBuilder b;
    // Sector and wall numbers, -1 until found. The mirror wall is the room's own side of the
    // opening, not the wall facing it from the other sector.
    int room = -1, other = -1, mirrorwall = -1;
};
// Both variants share the same room, so a mirror view in one can be compared with a plain view
// through the opening of the other.
Rooms mirrorrooms(bool reflected)
{
    Rooms r;
    // Paints a sector by where each wall lies; sy is the y of its far wall. Both ends must be on
    // the line, so a wall that only touches it at a corner keeps TILE_D.
    auto side = [&](int s, int32_t sy) {
        const auto &sec = r.b.sector(s);
        for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            auto &a = r.b.wall(w);
            const auto &c = r.b.wall(a.point2);
            int16_t pic = TILE_D;
            if (a.y == sy && c.y == sy) pic = TILE_A;
            else if (a.x == 2048 && c.x == 2048) pic = TILE_B;
            else if (a.x == -2048 && c.x == -2048) pic = TILE_C;
            a.picnum = pic;
            // Only the middle of the y = 0 wall is an opening.
            if (a.y == 0 && c.y == 0 && (std::min(a.x, c.x) != -1024 || std::max(a.x, c.x) != 1024)) a.nojoin = true;
        }
    };
    // The y = 0 side is split at -1024 and 1024 so that the opening is a wall of its own.
    r.room = r.b.addsector({{-2048, 0}, {-1024, 0}, {1024, 0}, {2048, 0}, {2048, 4096}, {-2048, 4096}}, 0, -16384);
    side(r.room, 4096);
    if (reflected) {
        r.other = r.b.addsector({{-2048, 0}, {-1024, 0}, {1024, 0}, {2048, 0}, {2048, -4096}, {-2048, -4096}}, 0, -16384);
        side(r.other, -4096);
    } else {
        // Only 256 deep, far less than the distance of the reflected eyes used here, which
        // therefore lie outside this sector.
        r.other = r.b.addrect(-1024, -256, 1024, 0, 0, -16384);
        paintwalls(r.b, r.other, TILE_D);
    }
    // Exactly one join, the opening. In the reflected variant the outer pieces of the y = 0 wall
    // coincide as well and would be joined too without nojoin.
    EXPECT_EQ(r.b.joinportals(), 1);
    // Only the room's side of the opening leads to the other sector, so one wall matches.
    for (int w = 0; w < r.b.numwalls(); w++)
        if (r.b.wall(w).nextsector == r.other) r.mirrorwall = w;
    return r;
}

struct MirrorShot {
    std::vector<uint8_t> raw;  // the reflected eye's frame before the flip
    int32_t sx1, sx2, sy1, sy2;  // the rectangle after completemirror's widening
};
// Draws the mirror view of eye (x, y, z, ang) through wall mw of the loaded map into f.
MirrorShot mirrorview(Frame &f, int mw, int behind, int32_t x, int32_t y, int32_t z, int16_t ang, bool keepview = false)
{
    if (!keepview) f.makecurrent();
    // Set again before each step that works on pixels, so that neither depends on what the call
    // before it left in frameplace.
    frameplace = (intptr_t)f.pixels();
    int32_t tx = 0, ty = 0;
    int16_t tang = 0;
    // The order is fixed: preparemirror computes the reflected eye and raises the flag, drawrooms
    // draws from that eye and lowers the flag, and completemirror flips the result.
    preparemirror(x, y, z, ang, 100, (int16_t)mw, (int16_t)behind, &tx, &ty, &tang);
    EXPECT_EQ(inpreparemirror, 1);
    // The sector behind the mirror is named with MAXSECTORS added. The eye itself is usually not
    // in it: an eye at y = 2500 is reflected to -2500, while the space behind ends at -256.
    drawrooms(tx, ty, z, tang, 100, (int16_t)(behind + MAXSECTORS));
    EXPECT_EQ(inpreparemirror, 0);
    MirrorShot s;
    // Copied before completemirror, which changes the frame in place.
    s.raw = f.mem;
    frameplace = (intptr_t)f.pixels();
    completemirror();
    // Read last, because completemirror widens the span it flips and the tests need the widened
    // values.
    s.sx1 = mirrorsx1, s.sx2 = mirrorsx2, s.sy1 = mirrorsy1, s.sy2 = mirrorsy2;
    return s;
}

class Mirrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        setupengine();
        rendmode = 0;
        // A test that stopped between the two mirror steps would otherwise leave the flag raised
        // for the next one.
        inpreparemirror = 0;
    }
};

// ---- The reflected eye -------------------------------------------------------------------------

TEST_F(Mirrors, PrepareMirrorReflectsEyeAndAngle)
{
    // The eye is reflected in the wall's line, and the new angle is twice the wall's angle minus
    // the old one, with 2048 to a full turn. For the diagonal wall at 256 and an eye angle of 100
    // that is 512 - 100 = 412.
    struct {
        int32_t x1, y1, x2, y2;  // the wall
        int32_t ex, ey;
        int16_t ang;
        int32_t tx, ty;
        int16_t tang;
    } cases[] = {
        {0, 0, 1024, 0, 100, 300, 256, 100, -300, 1792},     // along +x: y flips, angle negated
        {0, 0, 0, 1024, 300, 100, 0, -300, 100, 1024},       // along +y: x flips
        {0, 0, 1024, 1024, 300, 100, 100, 100, 300, 412},    // the diagonal swaps x and y
        {500, 700, -500, 700, 20, 900, 1536, 20, 500, 512},  // along -x, away from the origin
        // A long wall and a far eye: the products pass 32 bits.
        {-100000, 0, 100000, 0, 50000, 70000, 1000, 50000, -70000, 1048},
    };
    for (auto &c : cases) {
        fixtures::MapBuilder b;
        // The third corner is the wall's start plus the wall's vector turned by a quarter, which
        // makes a triangle with a real area for any wall direction.
        b.addsector({{c.x1, c.y1}, {c.x2, c.y2}, {c.x1 - (c.y2 - c.y1), c.y1 + (c.x2 - c.x1)}});
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        int w = -1;
        // The builder may number or turn the walls differently, so the wall is looked up by its
        // coordinates.
        for (int i = 0; i < numwalls; i++)
            if (wall[i].x == c.x1 && wall[i].y == c.y1 && wall[wall[i].point2].x == c.x2) w = i;
        if (w < 0) {  // the builder turned the loop: the wall runs the other way
            for (int i = 0; i < numwalls; i++)
                if (wall[i].x == c.x2 && wall[i].y == c.y2 && wall[wall[i].point2].x == c.x1) w = i;
            c.tang = (int16_t)((c.tang + 2048) & 2047);  // a line's angle and its reverse double alike
        }
        ASSERT_GE(w, 0);
        int32_t tx = 0, ty = 0;
        int16_t tang = 0;
        // The previous case left the flag at 1, so it is lowered here to prove that this call
        // raises it.
        inpreparemirror = 0;
        preparemirror(c.ex, c.ey, 0, c.ang, 100, (int16_t)w, 0, &tx, &ty, &tang);
        EXPECT_EQ(tx, c.tx) << c.ex << "," << c.ey;
        EXPECT_EQ(ty, c.ty) << c.ex << "," << c.ey;
        EXPECT_EQ(tang, c.tang) << c.ex << "," << c.ey;
        EXPECT_EQ(inpreparemirror, 1);
    }
}

TEST_F(Mirrors, ZeroLengthWallWritesNothing)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    wall[wall[0].point2].x = wall[0].x, wall[wall[0].point2].y = wall[0].y;  // wall 0 now ends where it starts
    // Odd starting values, so that any write to the outputs shows.
    int32_t tx = 11, ty = 22;
    int16_t tang = 33;
    preparemirror(500, 500, 0, 0, 100, 0, 0, &tx, &ty, &tang);
    EXPECT_EQ(tx, 11);
    EXPECT_EQ(ty, 22);
    EXPECT_EQ(tang, 33);
    EXPECT_EQ(inpreparemirror, 0);
}

// ---- The mirror step and the flip --------------------------------------------------------------

TEST_F(Mirrors, FlipIsTheReflectedRenderTurnedAround)
{
    Rooms r = mirrorrooms(false);
    ASSERT_EQ(fixtures::loadintoworld(r.b).result, 0);
    ASSERT_GE(r.mirrorwall, 0);
    Frame f(160, 120);
    // 1536 looks straight at the mirror along -y; the other two angles turn the view to either
    // side, which moves the span off the middle.
    for (int16_t ang : {1536, 1450, 1650}) {
        // The check outside the span relies on untouched pixels being 0.
        f.clear();
        MirrorShot s = mirrorview(f, r.mirrorwall, r.other, 300, 2500, -8192, ang);
        ASSERT_TRUE(f.canaryintact());
        ASSERT_LE(s.sx1, s.sx2);
        ASSERT_LT(s.sy1, s.sy2);
        ASSERT_GT(s.sx2 - s.sx1, 10) << "the opening covers part of the view";
        const int W = f.w;
        // Wraps the copied memory in a frame of the same size, so that it can be read by column
        // and row.
        Frame raw(f.w, f.h);
        raw.mem = s.raw;
        int drawn = 0;
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < W; x++) {
                // Before the flip nothing was drawn outside the opening's columns.
                if (x < s.sx1 || x > s.sx2) {
                    ASSERT_EQ(raw.at(x, y), 0) << "column " << x << " outside the mirror span";
                }
                // The span mirrored about the middle of the frame. With W = 160 and a span of
                // 50..110, the target columns are 49..109. The top row is included and the bottom
                // one is not.
                const bool dst = x >= W - 1 - s.sx2 && x <= W - 1 - s.sx1 && y >= s.sy1 && y < s.sy2;
                uint8_t want = raw.at(x, y);
                // The source is W - x, not W - 1 - x, so the first target column has to take sx2
                // itself. In the 50..110 example, columns 49 and 50 both show source column 110,
                // and column 109 shows 51.
                if (dst) want = x == W - 1 - s.sx2 ? raw.at(s.sx2, y) : raw.at(W - x, y);
                ASSERT_EQ(f.at(x, y), want) << "angle " << ang << " at " << x << "," << y;
                // Counting wall pixels keeps the comparison from passing on an empty picture.
                drawn += iswall(f.at(x, y));
            }
        EXPECT_GT(drawn, 500);
    }
}

TEST_F(Mirrors, MirrorShowsWhatARealReflectedRoomShows)
{
    Rooms mr = mirrorrooms(false), rr = mirrorrooms(true);
    Frame mirror(200, 150), real(200, 150);
    for (auto eye : {std::array<int32_t, 3>{300, 2500, 1536}, std::array<int32_t, 3>{-900, 1500, 1480},
                     std::array<int32_t, 3>{1200, 3500, 1600}}) {
        // The world is global and holds one map at a time, so both maps are loaded anew for every
        // eye.
        ASSERT_EQ(fixtures::loadintoworld(mr.b).result, 0);
        mirror.clear();
        MirrorShot s = mirrorview(mirror, mr.mirrorwall, mr.other, eye[0], eye[1], -8192, (int16_t)eye[2]);
        ASSERT_EQ(fixtures::loadintoworld(rr.b).result, 0);
        real.clear();
        draw(real, eye[0], eye[1], -8192, (int16_t)eye[2], 100, (int16_t)rr.room);

        // Within the flipped rectangle, leaving out its first and last two columns.
        const int W = mirror.w;
        int same = 0, total = 0, walls = 0;
        for (int y = s.sy1; y < s.sy2; y++)
            for (int x = W - 1 - s.sx2 + 2; x <= W - 1 - s.sx1 - 2; x++) {
                // A plain view of the real room needs no flip, so the same column is read in both
                // frames.
                total++;
                same += mirror.at(x, y) == real.at(x, y);
                walls += iswall(mirror.at(x, y));
            }
        ASSERT_GT(total, 1000);
        EXPECT_GT(walls, total / 5);
        // At least 97 of 100 pixels must agree; the comparison is done in whole numbers. The check
        // on wall pixels above makes sure the match is not mostly floor and ceiling.
        EXPECT_GE(same * 100, total * 97) << "eye " << eye[0] << "," << eye[1] << ": " << same << " of " << total;
        if (eye[0] == 300) {
            mirror.save("mirror_flipped");
            real.save("mirror_realroom");
        }
    }
}

TEST_F(Mirrors, FlipRectangleEdges)
{
    // A patterned frame whose pixels name their column and row, flipped directly.
    struct {
        int w, winx1, winx2;  // frame width and window columns
        int32_t sx1, sx2;     // mirror span before widening (window columns)
        int32_t wantx1, wantx2;
    } cases[] = {
        {160, 0, 159, 0, 40, 0, 41},       // at the window's left edge: not widened there
        {160, 0, 159, 100, 158, 99, 158},  // at the right edge
        {160, 0, 159, 110, 157, 109, 158}, // one short of where widening stops
        {160, 0, 159, 80, 80, 79, 81},     // one column, flipped onto itself
        {160, 20, 139, 0, 30, 0, 31},      // a window inside the screen
        {160, 20, 139, 60, 119, 59, 119},
    };
    for (auto &c : cases) {
        Frame f(c.w, 60);
        f.makecurrent();
        // The window starts at row 5, so mirror rows 10 to 29 are frame rows 15 to 34. This shows
        // whether the flip adds the window's origin.
        setview(c.winx1, 5, c.winx2, 50);
        // Values run from 1 to 250. Neighbouring columns and neighbouring rows always differ, so a
        // flip that is off by one is noticed.
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) f.pixels()[y * f.pitch + x] = (uint8_t)((x * 3 + y * 7) % 250 + 1);
        const std::vector<uint8_t> before = f.mem;
        Frame orig(f.w, f.h);
        orig.mem = before;
        // Sets the span by hand in place of preparemirror and drawrooms, which allows exact edge
        // cases without a map.
        mirrorsx1 = c.sx1, mirrorsx2 = c.sx2, mirrorsy1 = 10, mirrorsy2 = 30;
        frameplace = (intptr_t)f.pixels();
        completemirror();
        EXPECT_EQ(mirrorsx1, c.wantx1);
        EXPECT_EQ(mirrorsx2, c.wantx2);
        ASSERT_TRUE(f.canaryintact());
        const int xd = c.winx2 - c.winx1 + 1;
        // Goes over the whole frame, not just the span, so writes outside the flipped rectangle
        // are caught too.
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) {
                const int wx = x - c.winx1, wy = y - 5;  // window coordinates
                uint8_t want = orig.at(x, y);
                if (wy >= 10 && wy < 30 && wx >= xd - 1 - mirrorsx2 && wx <= xd - 1 - mirrorsx1) {
                    // For the span 99..158 in a window 160 wide, the target columns are 1..60:
                    // column 1 takes 158, column 2 takes 158 again and column 60 takes 100.
                    const int src = wx == xd - 1 - mirrorsx2 ? mirrorsx2 : xd - wx;
                    want = orig.at(src + c.winx1, y);
                }
                ASSERT_EQ(f.at(x, y), want) << "span " << c.sx1 << ".." << c.sx2 << " at " << x << "," << y;
            }
    }
}

TEST_F(Mirrors, CompleteMirrorWithoutAFrameOrInOtherModes)
{
    Frame f(64, 48);
    f.makecurrent();

    // A preparation that no drawrooms consumed: only the flag is cleared.
    mirrorsx1 = 5, mirrorsx2 = 30, mirrorsy1 = 0, mirrorsy2 = 40;
    for (int x = 0; x < 64; x++) f.pixels()[x] = (uint8_t)x;  // something a flip would move
    const std::vector<uint8_t> patterned = f.mem;
    // Stands for a preparemirror call without the drawrooms that should follow it.
    inpreparemirror = 1;
    frameplace = (intptr_t)f.pixels();
    completemirror();
    EXPECT_EQ(inpreparemirror, 0);
    EXPECT_EQ(f.mem, patterned);
    EXPECT_EQ(mirrorsx1, 5);

    // The polygonal modes flip nothing.
    rendmode = 2;
    // The flag is already 0 here, so it is the render mode that keeps the frame and the span
    // unchanged.
    completemirror();
    EXPECT_EQ(f.mem, patterned);
    EXPECT_EQ(mirrorsx1, 5);
    rendmode = 0;
}

TEST_F(Mirrors, SampleMirrorRoomHasAWorkingMirror)
{
    fixtures::MapBuilder b;
    for (const auto &m : fixtures::samplemaps())
        if (m.name == "mirror.map") b = m.map;
    auto l = fixtures::loadintoworld(b);
    ASSERT_EQ(l.result, 0);
    int mw = -1, behind = -1;
    // The mirror is recognised as a masked wall (cstat bit 0x10) that leads into another sector.
    // If several walls match, the last one is used.
    for (int w = 0; w < numwalls; w++)
        if ((wall[w].cstat & 0x10) && wall[w].nextsector >= 0) mw = w, behind = wall[w].nextsector;
    ASSERT_GE(mw, 0) << "the mirror wall opens into the space behind it";
    loadsampletiles();
    Frame f(320, 200);
    f.clear();
    MirrorShot s = mirrorview(f, mw, behind, l.x, l.y, l.z, l.ang);
    ASSERT_LT(s.sx1 + 40, s.sx2) << "the mirror covers a good part of the view";
    // The room's far wall shows in every column of the flipped span.
    for (int x = f.w - 1 - s.sx2 + 2; x <= f.w - 1 - s.sx1 - 2; x++) {
        int drawn = 0;
        // Pixels the renderer did not touch stay 0 from the clear, so this counts what was drawn
        // in the column.
        for (int y = s.sy1; y < s.sy2; y++) drawn += f.at(x, y) != 0;
        EXPECT_GT(drawn, 5) << "column " << x;
    }
    f.save("mirror_sample", fixtures::samplepalette().data());
}

// ---- Tile views --------------------------------------------------------------------------------

class TileViews : public ::testing::Test {
protected:
    // First of the eight tile numbers set aside for these tests, 300 to 307; TearDown clears them
    // all.
    static constexpr int TILE = 300;
    // Owns the pixels that waloff points to. Adding another tile moves the inner vectors but not
    // their buffers, so addresses handed out earlier stay valid.
    std::vector<std::vector<uint8_t>> mem;

    void SetUp() override
    {
        ensurearena();
        setupengine();
        rendmode = 0;
        fixtures::MapBuilder b;
        // Two joined rooms with different floor and ceiling heights and different wall pictures,
        // so that a turned or shifted view does not look the same by chance.
        int a = b.addrect(0, 0, 2048, 2048, 0, -16384);
        int c = b.addrect(2048, 0, 4096, 2048, 2048, -12288);
        b.joinportals();
        paintwalls(b, a, TILE_ROWS);
        paintwalls(b, c, TILE_C);
        for (int w = 0; w < b.numwalls(); w++)
            if (b.wall(w).nextsector >= 0) b.wall(w).picnum = TILE_B;
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    }
    // A test that stopped early may still be inside a view, so all views are left first. Only then
    // are the tiles cleared, since an active view draws into their memory.
    void TearDown() override
    {
        while (setviewcnt > 0) setviewback();
        for (int t = TILE; t < TILE + 8; t++) waloff[t] = 0, tilesizx[t] = tilesizy[t] = 0;
    }
    // A tile of w x h pixels outside the cache, followed by 64 guard bytes.
    uint8_t *maketile(int t, int w, int h)
    {
        // The picture part is zeroed and only the guard keeps 0xAB, so unwritten pixels and writes
        // past the end can both be told apart.
        mem.emplace_back((size_t)w * h + 64, (uint8_t)0xAB);
        std::memset(mem.back().data(), 0, (size_t)w * h);
        tilesizx[t] = (int16_t)w, tilesizy[t] = (int16_t)h;
        waloff[t] = (intptr_t)mem.back().data();
        walock[t] = 199;
        return mem.back().data();
    }
    // Detects writes past the end of the tile; it does not cover writes before its start.
    static bool guardintact(const uint8_t *p, int w, int h)
    {
        for (int i = 0; i < 64; i++)
            if (p[w * h + i] != 0xAB) return false;
        return true;
    }
    // Each i gives its own eye, angle and horizon, all in sector 0. View 1, for example, stands at
    // (700, 1000) with angle 190 and horizon 110.
    static void drawview(int i) { drawrooms(400 + i * 300, 900 + i * 100, -6000, (int16_t)(i * 150 + 40), 100 + i * 10, 0); }
    // The view drawn on a screen of the tile view's shape: h wide, w tall, square pixels.
    static Frame screenrender(int i, int w, int h)
    {
        // Width and height are swapped on purpose: a tile is stored column by column, so each tile
        // column takes the place of a screen row.
        Frame f(h, w);
        f.makecurrent();
        // Matches the square projection that a tile view uses; with another aspect the two renders
        // would differ.
        setaspect(65536, 65536);
        frameplace = (intptr_t)f.pixels();
        drawview(i);
        return f;
    }
    static void expecttransposed(const uint8_t *tile, int w, int h, const Frame &s, const char *what)
    {
        int written = 0;
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++) {
                // Tile pixel (x, y) is at x * h + y, which is the same byte order as row x, column
                // y of the screen render.
                ASSERT_EQ(tile[x * h + y], s.at(y, x)) << what << ": tile pixel " << x << "," << y;
                written += tile[x * h + y] != 0;
            }
        // More than an eighth of the tile must be drawn, or two blank pictures would count as
        // equal.
        EXPECT_GT(written, w * h / 8) << what;
    }
};

TEST_F(TileViews, RenderIntoATileIsTheTransposedScreenRender)
{
    // Unequal sides, so that mixing up width and height cannot go unnoticed.
    const int w = 64, h = 80;
    for (int i = 0; i < 3; i++) {
        // The reference is made first because it makes its own frame current; the frame to return
        // to is set up after it.
        Frame screen = screenrender(i, w, h);
        Frame f(120, 90);
        f.makecurrent();
        uint8_t *px = maketile(TILE, w, h);
        setviewtotile(TILE, w, h);
        EXPECT_EQ(offscreenrendering, 1);
        EXPECT_EQ(frameplace, (intptr_t)px);
        drawview(i);
        EXPECT_EQ(frameplace, (intptr_t)px) << "the video layer left the tile in place";
        setviewback();
        EXPECT_EQ(offscreenrendering, 0);
        expecttransposed(px, w, h, screen, "single view");
        EXPECT_TRUE(guardintact(px, w, h));
    }
}

TEST_F(TileViews, SetViewBackRestoresTheScreenAndNestedViewsTheOuterTile)
{
    Frame f(160, 120);
    f.makecurrent();
    setview(10, 8, 130, 99);
    startumost[50] = 20;  // a column window the game changed itself
    const intptr_t screen = (intptr_t)f.pixels();
    frameplace = screen;
    // Noted before any view is entered, to be compared after the last setviewback.
    const int32_t vr = viewingrange, ya = yxaspect;

    const int aw = 64, ah = 80, bw = 40, bh = 48;
    Frame outer1 = screenrender(0, aw, ah), inner = screenrender(1, bw, bh), outer2 = screenrender(2, aw, ah);
    // The reference renders made other frames current, so the screen's window, its changed column
    // and its frame address are set once more.
    f.makecurrent();
    setview(10, 8, 130, 99);
    startumost[50] = 20;
    frameplace = screen;

    uint8_t *a = maketile(TILE, aw, ah), *bpx = maketile(TILE + 1, bw, bh);
    setviewtotile(TILE, aw, ah);
    drawview(0);
    // A copy of the outer picture, to prove that drawing the inner view does not reach it.
    std::vector<uint8_t> afirst(a, a + aw * ah);
    setviewtotile(TILE + 1, bw, bh);
    EXPECT_EQ(setviewcnt, 2);
    drawview(1);
    setviewback();

    // The outer tile again: its rows, its window, its square projection.
    EXPECT_EQ(frameplace, (intptr_t)a);
    EXPECT_EQ(xdim, ah);
    EXPECT_EQ(ydim, aw);
    EXPECT_EQ(windowx1, 0);
    EXPECT_EQ(windowx2, ah - 1);
    EXPECT_EQ(windowy2, aw - 1);
    EXPECT_EQ(viewingrange, 65536);
    EXPECT_EQ(yxaspect, 65536);
    // Rows are ah bytes apart in the outer tile. The table is checked up to and including the
    // entry one past the last row.
    for (int i = 0; i <= aw; i++) ASSERT_EQ(ylookup[i], i * ah) << i;
    EXPECT_EQ(offscreenrendering, 1);
    for (int i = 0; i < aw * ah; i++) ASSERT_EQ(a[i], afirst[i]) << "the inner view left the outer tile alone";
    // Cleared so that pixels left from the first view cannot hide ones the second view fails to
    // draw.
    std::memset(a, 0, (size_t)aw * ah);
    drawview(2);
    setviewback();

    expecttransposed(a, aw, ah, outer2, "outer tile after a nested view");
    expecttransposed(bpx, bw, bh, inner, "inner tile");
    (void)outer1;
    EXPECT_TRUE(guardintact(a, aw, ah));
    EXPECT_TRUE(guardintact(bpx, bw, bh));

    // The screen: frame, size, window, rows, column windows.
    EXPECT_EQ(offscreenrendering, 0);
    EXPECT_EQ(setviewcnt, 0);
    EXPECT_EQ(frameplace, screen);
    EXPECT_EQ(xdim, 160);
    EXPECT_EQ(ydim, 120);
    EXPECT_EQ(bytesperline, f.pitch);
    EXPECT_EQ(windowx1, 10);
    EXPECT_EQ(windowy1, 8);
    EXPECT_EQ(windowx2, 130);
    EXPECT_EQ(windowy2, 99);
    EXPECT_EQ(viewingrange, vr);
    EXPECT_EQ(yxaspect, ya);
    // The game's own change survives, so the column windows are saved and not rebuilt from the
    // window. Column 51 keeps the setview values 8 and 100, where the lower limit is one past row
    // 99.
    EXPECT_EQ(startumost[50], 20);
    EXPECT_EQ(startumost[51], 8);
    EXPECT_EQ(startdmost[51], 100);
    for (int i = 0; i <= 120; i++) ASSERT_EQ(ylookup[i], i * f.pitch) << i;
    EXPECT_EQ(modechange, 1);

    // And the screen draws as before.
    f.clear();
    frameplace = screen;
    drawview(0);
    EXPECT_TRUE(f.canaryintact());
    // Only pixels outside the window are checked: they must still be 0 after the clear, which
    // shows that the restored window limits the drawing.
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++)
            if (x < 10 || x > 130 || y < 8 || y > 99) {
                ASSERT_EQ(f.at(x, y), 0);
            }
}

TEST_F(TileViews, AFifthLevelIsRefusedAndItsSetViewBackPairsWithIt)
{
    Frame f(100, 80);
    f.makecurrent();
    const intptr_t screen = (intptr_t)f.pixels();
    frameplace = screen;
    uint8_t *px[5];
    // Every level has its own size, so xdim alone tells which tile is active: the fourth, k = 3,
    // gives 24 + 3 = 27.
    for (int k = 0; k < 5; k++) px[k] = maketile(TILE + k, 16 + k, 24 + k);
    for (int k = 0; k < 4; k++) setviewtotile((int16_t)(TILE + k), 16 + k, 24 + k);
    EXPECT_EQ(setviewcnt, 4);
    EXPECT_EQ(frameplace, (intptr_t)px[3]);

    setviewtotile((int16_t)(TILE + 4), 16 + 4, 24 + 4);
    EXPECT_EQ(setviewcnt, 4);
    EXPECT_EQ(frameplace, (intptr_t)px[3]) << "drawing stays in the fourth tile";
    EXPECT_EQ(xdim, 24 + 3);
    // Drawn after the refusal, so the guard bytes checked at the end also cover this case.
    drawview(0);
    setviewback();  // matches the refused call
    // The count stays at 4 because the refused call is remembered and this setviewback answers it.
    // Otherwise the caller's paired calls would leave the fourth tile too early.
    EXPECT_EQ(setviewcnt, 4);
    EXPECT_EQ(frameplace, (intptr_t)px[3]);

    for (int k = 3; k >= 0; k--) {
        setviewback();
        EXPECT_EQ(setviewcnt, k);
        // Each step returns to the next outer tile, and the last one to the screen.
        EXPECT_EQ(frameplace, k > 0 ? (intptr_t)px[k - 1] : screen);
    }
    EXPECT_EQ(xdim, 100);
    for (int k = 0; k < 5; k++) EXPECT_TRUE(guardintact(px[k], 16 + k, 24 + k)) << k;
}

TEST_F(TileViews, UnusableTilesAreRefused)
{
    Frame f(100, 80);
    f.makecurrent();
    frameplace = (intptr_t)f.pixels();
    maketile(TILE, 32, 32);
    struct {
        int tile, w, h;
        const char *what;
    } cases[] = {{TILE + 1, 8, 8, "not loaded"},     {TILE, 33, 32, "larger than the tile"},
                 {TILE, 0, 32, "no width"},          {-1, 8, 8, "no such tile"},
                 {TILE, MAXYDIM + 1, 1, "too tall a view"}, {TILE, 1, MAXXDIM + 1, "too wide a view"}};
    for (auto &c : cases) {
        // Provides enough memory for the requested view but keeps the recorded size at 32 x 32, so
        // the refusal has to come from the sizes and a view accepted by mistake would still write
        // within its buffer.
        if (c.w * c.h > 32 * 32 && c.tile == TILE) maketile(TILE, c.w, c.h), tilesizx[TILE] = 32, tilesizy[TILE] = 32;
        setviewtotile((int16_t)c.tile, c.w, c.h);
        EXPECT_EQ(setviewcnt, 0) << c.what;
        EXPECT_EQ(offscreenrendering, 0) << c.what;
        EXPECT_EQ(xdim, 100) << c.what;
        // Callers pair every setviewtotile with a setviewback, so the one after a refusal must
        // change nothing.
        setviewback();
        EXPECT_EQ(setviewcnt, 0) << c.what;
    }
    EXPECT_EQ(tilesizx[TILE], 32);
}

TEST_F(TileViews, SetViewBackWithoutAViewDoesNothing)
{
    Frame f(100, 80);
    f.makecurrent();
    setview(3, 4, 90, 70);
    frameplace = (intptr_t)f.pixels();
    // Leaving a real view sets this to 1, so it is cleared to show that the unpaired call does
    // not.
    modechange = 0;
    const int32_t before[] = {xdim, ydim, windowx1, windowy1, windowx2, windowy2, viewingrange, yxaspect, ylookup[1], rendmode};
    setviewback();
    const int32_t after[] = {xdim, ydim, windowx1, windowy1, windowx2, windowy2, viewingrange, yxaspect, ylookup[1], rendmode};
    for (size_t i = 0; i < sizeof(before) / sizeof(before[0]); i++) EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_EQ(frameplace, (intptr_t)f.pixels());
    EXPECT_EQ(modechange, 0);
    EXPECT_EQ(setviewcnt, 0);
}

TEST_F(TileViews, PolygonalModeDrawsTheTileClassicallyAndSwitchesBack)
{
    Frame f(100, 80);
    f.makecurrent();
    frameplace = (intptr_t)f.pixels();
    const int w = 48, h = 40;
    // Rendered while rendmode is still 0, as the classic picture the tile must equal.
    Frame screen = screenrender(1, w, h);
    f.makecurrent();
    uint8_t *px = maketile(TILE, w, h);
    rendmode = 2;
    setviewtotile(TILE, w, h);
    // Entering the view switches to the classic renderer; setviewback must bring mode 2 back.
    EXPECT_EQ(rendmode, 0);
    drawview(1);
    setviewback();
    EXPECT_EQ(rendmode, 2);
    rendmode = 0;
    expecttransposed(px, w, h, screen, "polygonal mode");
}

TEST_F(TileViews, TheTargetTileStaysInTheCacheWhileDrawn)
{
    const int w = 64, h = 64;
    intptr_t fillers[48] = {};
    uint8_t fillerlock[48];
    // Requests 48 blocks of 1 MiB, three times the 16 MiB asked for in ensurearena, so earlier
    // blocks must be evicted along the way. Evicted blocks have their address set to 0, and only
    // those still held are released afterwards.
    auto fillcache = [&] {
        for (int k = 0; k < 48; k++) {
            fillerlock[k] = 199;
            allocache(&fillers[k], 1 << 20, &fillerlock[k]);
        }
        for (int k = 0; k < 48; k++)
            if (fillers[k]) suckcache(fillers[k]);
    };
    // One lock that allows eviction and one that does not. Both must come back unchanged after the
    // view.
    for (uint8_t lock : {199, 255}) {
        walock[TILE] = lock;
        allocache(&waloff[TILE], w * h, &walock[TILE]);
        tilesizx[TILE] = w, tilesizy[TILE] = h;
        // The address drawing goes to; if the cache moved or dropped the tile during the view, it
        // would change.
        const intptr_t at = waloff[TILE];
        Frame f(100, 80);
        f.makecurrent();
        setviewtotile(TILE, w, h);
        // Values from 200 up keep a block from being evicted, so the view raises the tile's own
        // 199 for as long as it is drawn into.
        EXPECT_GE(walock[TILE], 200);
        fillcache();  // everything evictable goes, more than once over
        EXPECT_EQ(waloff[TILE], at) << "lock " << (int)lock;
        drawview(0);
        setviewback();
        EXPECT_EQ(walock[TILE], lock);
        if (lock < 200) {
            // One block the size of the arena: everything evictable must go.
            intptr_t all = 0;
            uint8_t alllock = 1;
            allocache(&all, cachesize, &alllock);
            EXPECT_EQ(waloff[TILE], 0) << "back at its own lock the tile can be evicted";
            suckcache(all);
        } else {
            // At lock 255 the tile would not be evicted, so it is released by hand to free the
            // arena for later use.
            suckcache(waloff[TILE]);
        }
        // The next round allocates the tile afresh and must not start from an address that is no
        // longer held.
        walock[TILE] = 0;
        waloff[TILE] = 0;
    }
}

}  // namespace
