// The polygon modes' world pass on whole maps: the showcase maps against the classic renderer, the flat and
// textured modes against each other, and a frame's hands kept off the game's state.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "tessarelhelp.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "render.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sectorgeom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <cstring>
#include <string>
#include <vector>

using rendertest::Frame;

namespace {

class Scene : public ::testing::Test {
protected:
    void SetUp() override
    {
        rendertest::setupengine();
        rendertest::loadsampletiles();
        for (int i = 0; i < MAXTILES; i++) tiletovox[i] = -1;
        visibility = 0; // no depth shading: the classic and the polygon frames then use the same shade rows
        gtang = 0;
    }
    void TearDown() override
    {
        rendmode = 0;
        spritesortcnt = 0;
        maskwallcnt = 0;
    }
    // The comparisons with the classic renderer measure geometry and texture placement, not how either samples
    // fine detail: every tile is repainted as 8-texel blocks of two colours of its own (transparent texels stay
    // transparent), so a frame that places textures within a texel of the classic one agrees whatever the
    // sample art looks like.
    static void coarsentiles()
    {
        for (int t = 0; t < MAXTILES; t++) {
            if (!waloff[t] || tilesizx[t] <= 0 || tilesizy[t] <= 0) continue;
            uint8_t *px = (uint8_t *)waloff[t];
            const uint8_t c0 = (uint8_t)(1 + (t * 37) % 254), c1 = (uint8_t)(1 + (t * 37 + 101) % 254);
            for (int x = 0; x < tilesizx[t]; x++)
                for (int y = 0; y < tilesizy[t]; y++) {
                    uint8_t &c = px[(size_t)x * tilesizy[t] + y];
                    if (c != 255) c = ((x >> 3) + (y >> 3)) & 1 ? c1 : c0;
                }
        }
    }
    // One frame of the view in the given mode into f, cleared to 0 first: the world pass, then (with masks) the
    // sprites and masked walls it collected.
    static void drawview(Frame &f, int mode, const fixtures::SampleView &v, int16_t sect, bool masks = true)
    {
        rendmode = mode;
        f.clear(0);
        rendertest::draw(f, v.x, v.y, v.z, v.ang, v.horiz, sect);
        if (masks) {
            frameplace = (intptr_t)f.pixels(); // the frame is handed in again after drawrooms let go of it
            drawmasks();
        }
        spritesortcnt = 0;
        maskwallcnt = 0;
        rendmode = 0;
    }
};

struct Agreement {
    double agree = 0;   // share of pixels drawn by both whose colour the other shows within one pixel
    double covered = 0; // share of the reference's drawn pixels the other drew too
    double extra = 0;   // share of all pixels drawn only by the other
};

static Agreement compare(const Frame &ref, const Frame &f)
{
    int64_t both = 0, ok = 0, refdrawn = 0, refcovered = 0, extra = 0;
    auto near = [](const Frame &a, int x, int y, uint8_t c) {
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++) {
                const int xx = x + dx, yy = y + dy;
                if (xx >= 0 && yy >= 0 && xx < a.w && yy < a.h && a.at(xx, yy) == c) return true;
            }
        return false;
    };
    for (int y = 0; y < f.h; y++)
        for (int x = 0; x < f.w; x++) {
            const uint8_t a = ref.at(x, y), b = f.at(x, y);
            refdrawn += a != 0;
            if (a != 0 && b != 0) {
                both++;
                refcovered++;
                ok += near(f, x, y, a) && near(ref, x, y, b);
            }
            extra += a == 0 && b != 0;
        }
    Agreement r;
    r.agree = both ? (double)ok / both : 0;
    r.covered = refdrawn ? (double)refcovered / refdrawn : 0;
    r.extra = (double)extra / ((double)f.w * f.h);
    return r;
}

// The world records a frame could touch, and the game's random state.
struct WorldSnapshot {
    std::vector<uint8_t> bytes;
    WorldSnapshot()
    {
        auto add = [this](const void *p, size_t n) {
            const uint8_t *b = (const uint8_t *)p;
            bytes.insert(bytes.end(), b, b + n);
        };
        add(sector, sizeof sector);
        add(wall, sizeof wall);
        add(sprite, sizeof sprite);
        add(headspritesect, sizeof headspritesect);
        add(headspritestat, sizeof headspritestat);
        add(nextspritesect, sizeof nextspritesect);
        add(prevspritesect, sizeof prevspritesect);
        add(&numsectors, sizeof numsectors);
        add(&numwalls, sizeof numwalls);
        add(&randomseed, sizeof randomseed);
    }
};

static bool hasparallax()
{
    for (int s = 0; s < numsectors; s++)
        if ((sector[s].floorstat | sector[s].ceilingstat) & 1) return true;
    return false;
}

// Every showcase map from its three viewpoints, parallax skies included: the textured polygon frame agrees with
// the classic one (sprites and masked walls belong to the mask pass), the flat mode covers every pixel, and no
// frame changes the world or the game's random state.
TEST_F(Scene, ShowcaseMapsAgreeWithTheClassicRenderer)
{
    coarsentiles();
    const auto maps = fixtures::samplemaps();
    for (const auto &m : maps) {
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        const bool sky = hasparallax();
        std::vector<fixtures::SampleView> views = {{l.x, l.y, l.z, l.ang, 100}};
        views.insert(views.end(), m.views.begin(), m.views.end());
        for (size_t vi = 0; vi < views.size(); vi++) {
            const std::string name = m.name.substr(0, m.name.size() - 4) + "_" + std::to_string(vi);
            Frame classic(320, 200), soft(320, 200), flat(320, 200), flat2(320, 200);
            int16_t s = l.sect;
            updatesector(views[vi].x, views[vi].y, &s);
            drawview(classic, 0, views[vi], s);
            randomseed = 0x1234567;
            const WorldSnapshot before;
            drawview(soft, 2, views[vi], s);
            drawview(flat, 1, views[vi], s);
            EXPECT_TRUE(WorldSnapshot().bytes == before.bytes) << name << ": a frame changed the world";
            ASSERT_TRUE(soft.canaryintact()) << name;
            ASSERT_TRUE(flat.canaryintact()) << name;
            classic.save("scene_" + name + "_classic", fixtures::samplepalette().data());
            soft.save("scene_" + name + "_soft", fixtures::samplepalette().data());
            flat.save("scene_" + name + "_flat", fixtures::samplepalette().data());

            const Agreement a = compare(classic, soft);
            std::printf("%s: agree %.4f covered %.4f extra %.4f\n", name.c_str(), a.agree, a.covered, a.extra);
            // A pitched view is a true rotation in the polygon modes and a shear in the classic renderer.
            // The 48-texel-high ceiling of portals.map is sheared by the classic renderer's power-of-two planes.
            // Under pitch the two skies are different projections by design (the classic renderer bends its
            // panels round a cylinder, the polygon modes draw them flat), so a pitched view of a sky map is held
            // to full coverage and no extra pixels only; its level view is compared like every other.
            if (views[vi].horiz == 100 || !sky) {
                EXPECT_GE(a.agree, views[vi].horiz == 100 ? 0.85 : 0.6) << name;
            }
            EXPECT_LE(a.extra, 0.01) << name;
            EXPECT_GE(a.covered, 0.999) << name;

            // Where the mask pass draws: the pixels its sprites and masked walls change in the classic frame are
            // changed by the textured and the flat modes' mask passes too (level views, where both project alike).
            if (views[vi].horiz == 100) {
                Frame classicworld(320, 200), softworld(320, 200), flatworld(320, 200);
                drawview(classicworld, 0, views[vi], s, false);
                drawview(softworld, 2, views[vi], s, false);
                drawview(flatworld, 1, views[vi], s, false);
                auto changed = [](const Frame &with, const Frame &without, int x, int y) {
                    for (int dy = -1; dy <= 1; dy++)
                        for (int dx = -1; dx <= 1; dx++) {
                            const int xx = x + dx, yy = y + dy;
                            if (xx >= 0 && yy >= 0 && xx < with.w && yy < with.h && with.at(xx, yy) != without.at(xx, yy))
                                return true;
                        }
                    return false;
                };
                int masked = 0, insoft = 0, inflat = 0;
                for (int y = 0; y < classic.h; y++)
                    for (int x = 0; x < classic.w; x++) {
                        if (classic.at(x, y) == classicworld.at(x, y)) continue;
                        masked++;
                        insoft += changed(soft, softworld, x, y);
                        inflat += changed(flat, flatworld, x, y);
                    }
                if (masked > 50) {
                    std::printf("%s: mask pass %d pixels, %.3f soft %.3f flat\n", name.c_str(), masked,
                                (double)insoft / masked, (double)inflat / masked);
                    EXPECT_GE(insoft, masked * 95 / 100) << name;
                    EXPECT_GE(inflat, masked * 95 / 100) << name;
                }
            }

            // The flat mode leaves no pixel undrawn: a pixel is undrawn when it keeps either clear colour.
            rendmode = 1;
            flat2.clear(255);
            rendertest::draw(flat2, views[vi].x, views[vi].y, views[vi].z, views[vi].ang, views[vi].horiz, s);
            rendmode = 0;
            spritesortcnt = maskwallcnt = 0;
            int undrawn = 0;
            for (int y = 0; y < flat.h; y++)
                for (int x = 0; x < flat.w; x++) undrawn += flat.at(x, y) == 0 && flat2.at(x, y) == 255;
            EXPECT_EQ(undrawn, 0) << name;
        }
    }
}

// With every tile of one colour, the flat and the textured modes draw the same frame.
TEST_F(Scene, FlatModeMatchesTexturedWhenTilesAreOneColour)
{
    for (int t = 0; t < MAXTILES; t++) {
        if (!waloff[t] || tilesizx[t] <= 0 || tilesizy[t] <= 0) continue;
        uint8_t *px = (uint8_t *)waloff[t];
        std::memset(px, px[0], (size_t)tilesizx[t] * tilesizy[t]);
    }
    const auto maps = fixtures::samplemaps();
    for (const auto &m : maps) {
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        std::vector<fixtures::SampleView> views = {{l.x, l.y, l.z, l.ang, 100}};
        views.insert(views.end(), m.views.begin(), m.views.end());
        for (size_t vi = 0; vi < views.size(); vi++) {
            Frame soft(320, 200), flat(320, 200);
            int16_t s = l.sect;
            updatesector(views[vi].x, views[vi].y, &s);
            // The flat mode outlines masked polygons: the world pass alone is compared.
            drawview(soft, 2, views[vi], s, false);
            drawview(flat, 1, views[vi], s, false);
            int same = 0;
            for (int y = 0; y < soft.h; y++)
                for (int x = 0; x < soft.w; x++) same += soft.at(x, y) == flat.at(x, y);
            EXPECT_GE(same, soft.w * soft.h * 999 / 1000) << m.name << " view " << vi;
        }
    }
    rendertest::loadsampletiles();
}

// The sky's panels in the polygon modes follow the classic renderer's: four panels of one colour each, with the
// offset table naming them out of order, show the same colours in the same order along a row of the sky through a
// full turn of the eye.
TEST_F(Scene, SkyPanelsComeInTheClassicOrder)
{
    constexpr int SKYBASE = 3000, PW = 128, PH = 128;
    static std::vector<uint8_t> panels[4];
    const uint8_t colours[4] = {31, 95, 159, 223};
    for (int i = 0; i < 4; i++) {
        panels[i].assign((size_t)PW * PH, colours[i]);
        tilesizx[SKYBASE + i] = PW;
        tilesizy[SKYBASE + i] = PH;
        picsiz[SKYBASE + i] = 7 | (7 << 4);
        waloff[SKYBASE + i] = (intptr_t)panels[i].data();
    }
    const int16_t oldbits = pskybits;
    int16_t oldoff[MAXPSKYTILES];
    std::memcpy(oldoff, pskyoff, sizeof oldoff);
    pskybits = 2;
    const int16_t order[4] = {2, 0, 3, 1};
    for (int i = 0; i < 4; i++) pskyoff[i] = order[i];
    uint8_t panelcolour[4];
    for (int i = 0; i < 4; i++) panelcolour[i] = colours[order[i]];

    fixtures::MapBuilder b;
    const int room = b.addrect(-4096, -4096, 4096, 4096, 0, -(16 << 8));
    b.sector(room).ceilingstat |= 1;
    b.sector(room).ceilingpicnum = SKYBASE;
    auto l = fixtures::loadintoworld(b);
    ASSERT_EQ(l.result, 0);

    // The run of panel colours along row y, and where each run starts.
    auto runs = [&](const Frame &f, int y) {
        std::vector<std::pair<uint8_t, int>> r;
        for (int x = 0; x < f.w; x++) {
            const uint8_t c = f.at(x, y);
            if (std::find(colours, colours + 4, c) == colours + 4) continue;
            if (r.empty() || r.back().first != c) r.push_back({c, x});
        }
        return r;
    };
    for (int ang = 0; ang < 2048; ang += 96) {
        const fixtures::SampleView v{0, 0, -(8 << 8), (int16_t)ang, 100};
        Frame classic(320, 200), poly(320, 200);
        drawview(classic, 0, v, (int16_t)room);
        drawview(poly, 2, v, (int16_t)room);
        const auto a = runs(classic, 60), p = runs(poly, 60);
        ASSERT_FALSE(a.empty()) << ang;
        // Left to right the panels follow the offset table, wrapping round.
        for (const auto *r : {&a, &p})
            for (size_t i = 1; i < r->size(); i++) {
                const int k = (int)(std::find(panelcolour, panelcolour + 4, (*r)[i - 1].first) - panelcolour);
                EXPECT_EQ((*r)[i].first, panelcolour[(k + 1) & 3]) << "angle " << ang << (r == &a ? " classic" : " poly");
            }
        // The two projections meet in the middle and part towards the sides: the middle shows the same panel,
        // and the runs of both (slivers at the frame's edges aside) are the same panels.
        EXPECT_EQ(classic.at(160, 60), poly.at(160, 60)) << "angle " << ang;
        auto broad = [&](const std::vector<std::pair<uint8_t, int>> &r) {
            std::vector<uint8_t> v;
            for (size_t i = 0; i < r.size(); i++) {
                const int end = i + 1 < r.size() ? r[i + 1].second : 320;
                if (end - r[i].second >= 16) v.push_back(r[i].first);
            }
            return v;
        };
        EXPECT_EQ(broad(a), broad(p)) << "angle " << ang;
        if (ang == 96 * 5) {
            classic.save("skypanels_classic");
            poly.save("skypanels_poly");
        }
    }
    pskybits = oldbits;
    std::memcpy(pskyoff, oldoff, sizeof oldoff);
    for (int i = 0; i < 4; i++) waloff[SKYBASE + i] = 0;
}

// A mirror: the polygon modes draw the reflected eye's view turned around left to right as they go; the classic
// renderer draws it upright (and flips the mirror's rectangle afterwards). Inside the mirror's opening the two
// show the same room.
TEST_F(Scene, MirroredViewAgreesWithTheClassicOne)
{
    coarsentiles();
    const auto maps = fixtures::samplemaps();
    for (const auto &m : maps) {
        if (m.name != "mirror.map") continue;
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0);
        int mw = -1;
        for (int w = 0; w < numwalls && mw < 0; w++)
            if (wall[w].overpicnum == fixtures::TILE_MIRROR && wall[w].nextsector >= 0) mw = w;
        ASSERT_GE(mw, 0);
        const int behind = wall[mw].nextsector;
        const fixtures::SampleView v = m.views[0];
        Frame classic(320, 200), soft(320, 200), raw(320, 200);
        int32_t sx1 = 0, sx2 = 0, sy1 = 0, sy2 = 0;
        for (int mode : {0, 2}) {
            Frame &f = mode ? soft : classic;
            f.makecurrent();
            frameplace = (intptr_t)f.pixels();
            int32_t tx = 0, ty = 0;
            int16_t tang = 0;
            rendmode = mode;
            preparemirror(v.x, v.y, v.z, v.ang, v.horiz, (int16_t)mw, (int16_t)behind, &tx, &ty, &tang);
            drawrooms(tx, ty, v.z, tang, v.horiz, (int16_t)(behind + MAXSECTORS));
            EXPECT_EQ(inpreparemirror, 0);
            if (mode == 0) raw.mem = f.mem;
            frameplace = (intptr_t)f.pixels();
            completemirror();
            if (mode == 0) sx1 = mirrorsx1, sx2 = mirrorsx2, sy1 = mirrorsy1, sy2 = mirrorsy2;
            rendmode = 0;
            spritesortcnt = maskwallcnt = 0;
        }
        raw.save("scene_mirror_classic", fixtures::samplepalette().data());
        soft.save("scene_mirror_soft", fixtures::samplepalette().data());
        std::printf("mirror rectangle %d..%d x %d..%d\n", sx1, sx2, sy1, sy2);
        ASSERT_LT(sx1 + 20, sx2);
        int64_t both = 0, ok = 0;
        for (int y = std::max(sy1, 0); y < std::min(sy2, classic.h); y++)
            for (int x = sx1 + 2; x <= sx2 - 2; x++) {
                const int mx = soft.w - 1 - x;
                const uint8_t a = raw.at(x, y), b = soft.at(mx, y);
                if (!a || !b) continue;
                both++;
                ok += tessareltest::agreesat(soft, mx, y, a);
            }
        ASSERT_GT(both, (sx2 - sx1) * 20);
        std::printf("mirror: agree %.4f over %lld pixels\n", (double)ok / both, (long long)both);
        EXPECT_GE((double)ok / both, 0.85);
    }
}

// ---- Scans, bunches and the traversal on small maps -----------------------------------------------------------

class Traversal : public ::testing::Test {
protected:
    Frame f{160, 100};
    void SetUp() override
    {
        rendertest::setupengine();
        visibility = 0;
        gtang = 0;
        spritesortcnt = 0;
        maskwallcnt = 0;
    }
    void TearDown() override
    {
        rendmode = 0;
        spritesortcnt = 0;
        maskwallcnt = 0;
        showinvisibility = 0;
        searchit = 0;
    }
    void frame(int mode, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t sect, int32_t horiz = 100)
    {
        rendmode = mode;
        f.clear(0);
        rendertest::draw(f, x, y, z, ang, horiz, sect);
        rendmode = 0;
    }
    static std::set<int> scannedwalls()
    {
        std::set<int> w;
        for (int i = 0; i < numscans; i++) w.insert(thewall[i]);
        return w;
    }
    static bool got(int s) { return (gotsector[s >> 3] >> (s & 7)) & 1; }
    // The eye's sector scanned again with the frame's view, its bunches left in place.
    static void rescan(int16_t s)
    {
        std::memset(gotsector, 0, sizeof gotsector);
        numscans = numbunches = 0;
        tessarel_scansector(s);
    }
};

TEST_F(Traversal, WallsBehindTheEyeOrEdgeOnAreNoScans)
{
    fixtures::MapBuilder b;
    b.addsector({{0, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 2048}, {0, 2048}});
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    // From (512, 1024) looking along +x: wall 2 lies on the eye's line y = 1024 (edge-on), wall 5 (x = 0) is
    // wholly behind; wall 4 reaches from behind the eye to in front of it.
    frame(2, 512, 1024, -4096, 0, 0);
    EXPECT_EQ(scannedwalls(), (std::set<int>{0, 1, 3, 4}));
    EXPECT_GT(numscans, 0);
}

TEST_F(Traversal, PortalsTheEyeTouchesAreScannedAtOnce)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    ASSERT_EQ(b.joinportals(), 1);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    struct Case {
        int32_t x;
        int16_t cstat;
        bool pushed;
    } cases[] = {
        {1014, 0, true},   // 10 units from the portal, looking away from it
        {1009, 0, true},   // 15 units
        {1004, 0x20, false}, // a one-way wall is no way through
        {900, 0, false},   // too far: the portal is behind the eye and not seen
    };
    for (const Case &c : cases) {
        for (int w = 0; w < numwalls; w++)
            if (wall[w].nextsector >= 0) wall[w].cstat = c.cstat;
        frame(2, c.x, 512, -4096, 1024, 0);
        EXPECT_EQ(got(1), c.pushed) << c.x;
    }
}

TEST_F(Traversal, APillarIsOneBunchInFrontOfTheWallBehind)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    b.addloop({{1800, 1800}, {1800, 2200}, {2200, 2200}, {2200, 1800}});
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    frame(2, 500, 500, -4096, 256, 0);
    rescan(0);
    int pillar = -1, pillarbunches = 0;
    for (int k = 0; k < numbunches; k++)
        if (thewall[bunchfirst[k]] >= 4) pillar = k, pillarbunches++;
    ASSERT_EQ(pillarbunches, 1);
    int n = 0;
    for (int z = bunchfirst[pillar]; z >= 0; z = p2[z]) {
        EXPECT_GE(thewall[z], 4);
        n++;
    }
    EXPECT_EQ(n, 2); // the two faces the eye sees, left to right
    EXPECT_EQ(bunchlast[pillar], bunchfirst[pillar] == bunchlast[pillar] ? bunchfirst[pillar] : p2[bunchfirst[pillar]]);
    int checked = 0;
    for (int k = 0; k < numbunches; k++) {
        if (k == pillar) continue;
        const int r = tessarel_bunchfront(pillar, k);
        if (r < 0) continue;
        EXPECT_EQ(r, 0) << "the pillar is in front of bunch " << k;
        EXPECT_EQ(tessarel_bunchfront(k, pillar), 1);
        checked++;
    }
    EXPECT_GE(checked, 1);
}

TEST_F(Traversal, BunchesThatOnlyTouchHaveNoOrder)
{
    numscans = 3;
    const double ends[3][2] = {{0, 10}, {10, 20}, {30, 40}};
    for (int i = 0; i < 3; i++) {
        dxb1[i] = ends[i][0];
        dxb2[i] = ends[i][1];
        p2[i] = -1;
        bunchfirst[i] = bunchlast[i] = (int16_t)i;
    }
    numbunches = 3;
    EXPECT_EQ(tessarel_bunchfront(0, 1), -1);
    EXPECT_EQ(tessarel_bunchfront(1, 0), -1);
    EXPECT_EQ(tessarel_bunchfront(0, 2), -1);
    EXPECT_EQ(tessarel_bunchfront(2, 1), -1);
    numscans = numbunches = 0;
}

TEST_F(Traversal, VisibleSprites)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 4096, 4096);
    struct Case {
        int32_t x;
        int16_t cstat;
        uint8_t xrepeat;
        bool seen, seeninvisible;
    } cases[] = {
        {3000, 0, 64, true, true},        // a face sprite in front
        {1000, 0, 64, false, false},      // a face sprite behind the eye
        {1000, 0x20, 64, true, true},     // a floor sprite behind the eye
        {1000, 0x10, 64, true, true},     // a wall sprite behind the eye
        {3000, (int16_t)0x8000, 64, false, true}, // invisible
        {3000, 0, 0, false, false},       // no width
    };
    for (const Case &c : cases) {
        auto &sp = b.addsprite(0, c.x, 2048, 0, rendertest::TILE_A);
        sp.cstat = c.cstat;
        sp.xrepeat = c.xrepeat;
    }
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    for (int inv = 0; inv < 2; inv++) {
        showinvisibility = inv;
        spritesortcnt = 0;
        frame(2, 2048, 2048, -4096, 0, 0);
        std::set<int> owners, want;
        for (int i = 0; i < spritesortcnt; i++) {
            owners.insert(tsprite[i].owner);
            EXPECT_EQ(tsprite[i].x, sprite[tsprite[i].owner].x);
        }
        for (int k = 0; k < (int)(sizeof cases / sizeof cases[0]); k++)
            if (inv ? cases[k].seeninvisible : cases[k].seen) want.insert(k);
        EXPECT_EQ(owners, want) << "showinvisibility " << inv;
    }
    // The list stops at its capacity.
    showinvisibility = 0;
    spritesortcnt = MAXSPRITESONSCREEN - 2;
    frame(2, 2048, 2048, -4096, 0, 0);
    EXPECT_EQ(spritesortcnt, MAXSPRITESONSCREEN);
}

TEST_F(Traversal, ScanAndSectorListsStopAtTheirLimits)
{
    // A round room of 8000 walls: about half face the eye from in front of it, far more than the scan list holds.
    {
        fixtures::MapBuilder b;
        std::vector<fixtures::MapPoint> pts;
        const int n = 8000;
        for (int i = 0; i < n; i++) {
            const double a = -2.0 * M_PI * i / n;
            pts.push_back({(int32_t)std::lround(std::cos(a) * 40000), (int32_t)std::lround(-std::sin(a) * 40000)});
        }
        b.addsector(pts);
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        frame(1, 0, 0, -4096, 0, 0);
        EXPECT_EQ(numscans, MAXWALLSB);
        EXPECT_TRUE(f.canaryintact());
        rescan(0);
        EXPECT_EQ(numscans, MAXWALLSB);
        ASSERT_GT(numbunches, 0);
        for (int k = 0; k < numbunches; k++) {
            ASSERT_TRUE(bunchfirst[k] >= 0 && bunchfirst[k] < numscans);
            ASSERT_TRUE(bunchlast[k] >= 0 && bunchlast[k] < numscans);
        }
        for (int z = 0; z < numscans; z++) ASSERT_TRUE(p2[z] >= -1 && p2[z] < numscans) << z;
    }
    // A room whose south side is 300 walls on one line 5 units from the eye, each a portal to the same room
    // beyond: each of them pushes that room on the sector stack, which holds 256.
    {
        fixtures::MapBuilder b;
        std::vector<fixtures::MapPoint> north = {{0, -1000}, {3000, -1000}};
        std::vector<fixtures::MapPoint> south;
        for (int x = 3000; x >= 0; x -= 10) north.push_back({x, 0});
        for (int x = 0; x <= 3000; x += 10) south.push_back({x, 0});
        south.push_back({3000, 1000});
        south.push_back({0, 1000});
        b.addsector(north);
        b.addsector(south);
        ASSERT_EQ(b.joinportals(), 300);
        ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
        frame(2, 1500, -5, -4096, 1536, 0);
        EXPECT_TRUE(got(1));
        EXPECT_EQ(sectorbordercnt, 0);
        EXPECT_TRUE(f.canaryintact());
    }
}

TEST_F(Traversal, MaskedWallListStopsAtItsLimit)
{
    const auto maps = fixtures::samplemaps();
    for (const auto &m : maps) {
        if (m.name != "masked.map") continue;
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0);
        frame(2, l.x, l.y, l.z, l.ang, l.sect);
        const int16_t seen = maskwallcnt;
        ASSERT_GT(seen, 0);
        maskwallcnt = MAXWALLSB - 1;
        maskwall[MAXWALLSB - 1] = -7;
        frame(2, l.x, l.y, l.z, l.ang, l.sect);
        EXPECT_EQ(maskwallcnt, MAXWALLSB);
        EXPECT_GE(maskwall[MAXWALLSB - 1], 0);
        frame(2, l.x, l.y, l.z, l.ang, l.sect);
        EXPECT_EQ(maskwallcnt, MAXWALLSB);
    }
}

TEST_F(Traversal, EyeSectorNumbers)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 1024, 1024);
    b.addrect(1024, 0, 2048, 1024);
    b.joinportals();
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    // MAXSECTORS + 1 names sector 1 as the eye's, although the eye stands in sector 0.
    frame(2, 512, 512, -4096, 0, (int16_t)(MAXSECTORS + 1));
    EXPECT_EQ(globalcursectnum, 1);
    ASSERT_GT(numscans, 0);
    EXPECT_EQ(thesector[0], 1);
    // A number past MAXSECTORS that names no sector: the eye's position decides.
    frame(2, 512, 512, -4096, 0, (int16_t)(MAXSECTORS + 50));
    EXPECT_EQ(globalcursectnum, 0);
    EXPECT_EQ(thesector[0], 0);
    // A wrong guess is corrected; a position outside every sector keeps the given one.
    frame(2, 1500, 512, -4096, 1024, 0);
    EXPECT_EQ(globalcursectnum, 1);
    frame(2, 5000, 512, -4096, 1024, 1);
    EXPECT_EQ(globalcursectnum, 1);
}

TEST_F(Traversal, EditorPick)
{
    fixtures::MapBuilder b;
    b.addsector({{0, 0}, {2048, 0}, {2048, 512}, {2048, 1536}, {2048, 2048}, {0, 2048}}, 0, -16384);
    b.addrect(2048, 512, 4096, 1536, -2048, -12288); // a step up beyond the opening, with a lower ceiling
    ASSERT_EQ(b.joinportals(), 1);
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    ASSERT_EQ(wall[2].nextwall, 9);
    const int32_t ex = 1024, ey = 1024, ez = -8192;
    frame(2, ex, ey, ez, 0, 0);
    // Screen point of a world point (x, y, z) straight ahead of the upright view.
    auto screen = [&](double x, double y, double z, int &sx, int &sy) {
        const double dx = x - ex, dy = y - ey;
        const double xv = dy * gcosang - dx * gsinang, yv = dx * gcosang2 + dy * gsinang2;
        sx = (int)std::lround(ghalfx + ghalfx * xv / yv);
        sy = (int)std::lround(ghoriz + (z - ez) * gyxscale / yv);
    };
    struct Case {
        const char *what;
        double x, y, z;
        int16_t cstat; // of the portal wall
        int16_t sector, wall, stat;
    } cases[] = {
        {"one-sided wall", 2048, 256, -8192, 0, 0, 1, 0},
        {"far wall through the opening", 4096, 1024, -8192, 0, 1, 7, 0},
        {"lower piece, own picture", 2048, 1024, -1024, 0, 0, 2, 0},
        {"lower piece from the wall behind", 2048, 1024, -1024, 2, 0, 9, 0},
        {"masked opening", 2048, 1024, -8192, 0x10, 0, 2, 4},
        {"ceiling", 1536, 1024, -16384, 0, 0, -1, 1},
        {"floor", 1536, 1024, 0, 0, 0, -1, 2},
    };
    for (const Case &c : cases) {
        wall[2].cstat = c.cstat;
        int sx, sy;
        screen(c.x, c.y, c.z, sx, sy);
        sy = std::clamp(sy, 0, f.h - 1);
        searchit = 2;
        searchx = sx;
        searchy = sy;
        searchsector = searchwall = searchstat = -1;
        frame(2, ex, ey, ez, 0, 0);
        EXPECT_EQ(searchit, 0) << c.what;
        EXPECT_EQ(searchsector, c.sector) << c.what;
        EXPECT_EQ(searchstat, c.stat) << c.what;
        if (c.wall >= 0) {
            EXPECT_EQ(searchwall, c.wall) << c.what;
        }
    }
}

TEST_F(Traversal, AFloorSeenFromBelowHidesWithoutDrawing)
{
    fixtures::MapBuilder b;
    b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.addrect(2048, 0, 4096, 2048, 8192, -16384); // a deep pit beyond: its walls go far below the first floor
    b.joinportals();
    for (int s = 0; s < 2; s++) b.sector(s).floorpicnum = b.sector(s).ceilingpicnum = rendertest::TILE_A;
    for (int w = 0; w < b.numwalls(); w++) b.wall(w).picnum = rendertest::TILE_B;
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    // The eye 1024 below the first room's floor, looking into the pit room.
    frame(1, 1024, 1024, 1024, 0, 0);
    int bottomdrawn = 0, topdrawn = 0;
    for (int x = 0; x < f.w; x++) {
        bottomdrawn += f.at(x, f.h - 1) != 0;
        topdrawn += f.at(x, 0) != 0;
    }
    EXPECT_EQ(bottomdrawn, 0) << "the floor is not drawn, nor what lies beyond its line";
    EXPECT_EQ(topdrawn, f.w);
    // From above the floor is drawn.
    frame(1, 1024, 1024, -4096, 0, 0);
    for (int x = 0; x < f.w; x++) EXPECT_NE(f.at(x, f.h - 1), 0) << x;
}

// ---- Hands off the game ------------------------------------------------------------------------------------------

TEST(SceneMend, BadTileNumbersDrawTileZero)
{
    tessareltest::setuppolyengine();
    visibility = 0;
    fixtures::MapBuilder b;
    b.addrect(0, 0, 2048, 2048, 0, -16384);
    b.addrect(2048, 0, 4096, 2048, -2048, -12288);
    b.joinportals();
    ASSERT_EQ(fixtures::loadintoworld(b).result, 0);
    // The loader refuses such numbers in a file; the game can still put them into the world.
    for (int s = 0; s < numsectors; s++) {
        sector[s].floorpicnum = 20000;
        sector[s].ceilingpicnum = -3;
    }
    for (int w = 0; w < numwalls; w++) {
        wall[w].picnum = w % 2 ? 9216 : 9215;
        wall[w].overpicnum = -1;
        wall[w].cstat = wall[w].nextsector >= 0 ? 0x10 : 0;
    }
    // Tile 9215 exists and is animated five frames on: its frame is past the last tile.
    tilesizx[MAXTILES - 1] = tilesizx[tessareltest::TILE_SOLID];
    tilesizy[MAXTILES - 1] = tilesizy[tessareltest::TILE_SOLID];
    picsiz[MAXTILES - 1] = picsiz[tessareltest::TILE_SOLID];
    waloff[MAXTILES - 1] = waloff[tessareltest::TILE_SOLID];
    picanm[MAXTILES - 1] = 0x40 | 5;
    totalclock = 3;
    Frame f(160, 100);
    for (int mode : {1, 2}) {
        rendmode = mode;
        f.clear(0);
        rendertest::draw(f, 1024, 1024, -8192, 0, 100, 0);
        rendmode = 0;
        int tile0 = 0, other = 0;
        for (int y = 0; y < f.h; y++)
            for (int x = 0; x < f.w; x++) {
                const uint8_t c = f.at(x, y);
                if (c == tessareltest::tile0texel()) tile0++;
                else other += c != 0;
            }
        EXPECT_EQ(other, 0) << "mode " << mode;
        EXPECT_GT(tile0, f.w * f.h * 9 / 10) << "mode " << mode;
        EXPECT_TRUE(f.canaryintact());
    }
    picanm[MAXTILES - 1] = 0;
    waloff[MAXTILES - 1] = 0;
    tilesizx[MAXTILES - 1] = tilesizy[MAXTILES - 1] = 0;
    totalclock = 0;
    spritesortcnt = maskwallcnt = 0;
}

} // namespace
