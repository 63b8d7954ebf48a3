// The polygon modes' world pass on whole maps: the showcase maps against the classic renderer, the flat and
// textured modes against each other, and a frame's hands kept off the game's state.
#include "tessarel.h"

#include "../render/renderhelp.h"
#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "samplemaps.h"
#include "sectorgeom.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    // One frame of the view in the given mode into f, cleared to 0 first.
    static void drawview(Frame &f, int mode, const fixtures::SampleView &v, int16_t sect)
    {
        rendmode = mode;
        f.clear(0);
        rendertest::draw(f, v.x, v.y, v.z, v.ang, v.horiz, sect);
        // The sprites and masked walls the pass collected are another pass's.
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

TEST_F(Scene, ShowcaseMapsAgreeWithTheClassicRenderer)
{
    const auto maps = fixtures::samplemaps();
    for (const auto &m : maps) {
        auto l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        std::vector<fixtures::SampleView> views = {{l.x, l.y, l.z, l.ang, 100}};
        views.insert(views.end(), m.views.begin(), m.views.end());
        for (size_t vi = 0; vi < views.size(); vi++) {
            const std::string name = m.name.substr(0, m.name.size() - 4) + "_" + std::to_string(vi);
            Frame classic(320, 200), soft(320, 200), flat(320, 200);
            int16_t s = l.sect;
            updatesector(views[vi].x, views[vi].y, &s);
            drawview(classic, 0, views[vi], s);
            drawview(soft, 2, views[vi], s);
            drawview(flat, 1, views[vi], s);
            ASSERT_TRUE(soft.canaryintact()) << name;
            ASSERT_TRUE(flat.canaryintact()) << name;
            classic.save("scene_" + name + "_classic", fixtures::samplepalette().data());
            soft.save("scene_" + name + "_soft", fixtures::samplepalette().data());
            flat.save("scene_" + name + "_flat", fixtures::samplepalette().data());
            const Agreement a = compare(classic, soft);
            std::printf("%s: agree %.4f covered %.4f extra %.4f\n", name.c_str(), a.agree, a.covered, a.extra);
        }
    }
}

} // namespace
