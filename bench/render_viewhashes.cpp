// Hashes of classic renderer frames from many pseudo-random viewpoints on every showcase map (a place
// inside a random sector, a random height between its planes, a random angle, now and then a pitch),
// at four window sizes. Speed work on the renderer must not change a pixel: run it from a build before
// the change and one after, and compare the two outputs (bench/render_samepixels.sh does both).
// The rendering mode picks the renderer: 0 the classic one (default), 1 and 2 the polygon renderer's flat and
// textured software modes; in the textured mode the line also carries a hash of the depth buffer, which the
// later sprites and masked walls test against.
// Usage: render_viewhashes [views per map] [rendering mode]   (default 150 0)
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "baselayer.h"
#include "build.h"
#include "enginedata.h"
#include "glvorlen.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "sampledata.h"
#include "sampleengine.h"
#include "samplemaps.h"
#include "sectorgeom.h"
#include "tessarel.h"

namespace {

uint32_t seed = 12345;
uint32_t rnd()
{
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// FNV-1a, 64 bits, as the frame hash test takes it.
uint64_t hashframe(const std::vector<uint8_t> &px)
{
    uint64_t h = 14695981039346656037ull;
    for (uint8_t c : px) h = (h ^ c) * 1099511628211ull;
    return h;
}

// One view of the map: a place inside a random sector, a random height, angle and now and then a pitch.
struct View {
    int32_t x, y, z, horiz;
    int16_t ang, sect;
};

bool pickview(View &v)
{
    const int16_t s = (int16_t)(rnd() % (uint32_t)numsectors);
    int32_t minx = INT32_MAX, maxx = INT32_MIN, miny = INT32_MAX, maxy = INT32_MIN;
    for (int w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) {
        if (wall[w].x < minx) minx = wall[w].x;
        if (wall[w].x > maxx) maxx = wall[w].x;
        if (wall[w].y < miny) miny = wall[w].y;
        if (wall[w].y > maxy) maxy = wall[w].y;
    }
    int32_t x = 0, y = 0;
    bool in = false;
    for (int t = 0; t < 100 && !in; t++) {
        x = minx + (int32_t)(rnd() % (uint32_t)(maxx - minx + 1));
        y = miny + (int32_t)(rnd() % (uint32_t)(maxy - miny + 1));
        in = inside(x, y, s) == 1;
    }
    if (!in) return false;
    int32_t cz, fz;
    getzsofslope(s, x, y, &cz, &fz);
    const int32_t room = fz - cz - 512;
    v.x = x;
    v.y = y;
    v.sect = s;
    v.z = cz + 256 + (int32_t)(rnd() % (uint32_t)(room > 0 ? room : 1));
    v.ang = (int16_t)(rnd() & 2047);
    v.horiz = (rnd() % 4) ? 100 : (int32_t)(rnd() % 300) - 50;
    return true;
}

// Calls draw(map, view number, view) for every view of every showcase map, loaded in turn; 1 when a map does not
// load.
template <typename F> int eachview(int views, F &&draw)
{
    for (const fixtures::SampleMap &m : fixtures::samplemaps()) {
        const fixtures::LoadedMap l = fixtures::loadintoworld(m.map);
        if (l.result != 0) {
            std::fprintf(stderr, "%s did not load\n", m.name.c_str());
            return 1;
        }
        for (int i = 0; i < views; i++) {
            View v;
            if (pickview(v)) draw(m, i, v);
        }
    }
    return 0;
}

// The OpenGL frames: every map and view at each window size, read back with the driver finished.
int openglviews(int views)
{
    const char *d = std::getenv("DISPLAY");
    if (!d || !d[0]) {
        std::fprintf(stderr, "render_viewhashes: mode 3 needs an X display (run under xvfb-run)\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    baselayer_init();
    if (initsystem() != 0) {
        std::fprintf(stderr, "render_viewhashes: no OpenGL\n");
        return 2;
    }
    glusetexcache = 0; // nothing written to the working folder
    // Textures take their colours from the palette at 8 bits per component.
    const auto pal = fixtures::samplepalette();
    for (int i = 0; i < 256; i++)
        curpalette[i] = {(uint8_t)(pal[i * 3] * 4), (uint8_t)(pal[i * 3 + 1] * 4), (uint8_t)(pal[i * 3 + 2] * 4), 0};
    const int sizes[][2] = {{640, 480}, {1024, 768}, {321, 203}};
    for (const auto &sz : sizes) {
        if (setvideomode(sz[0], sz[1], 32, 0) != 0) {
            std::fprintf(stderr, "render_viewhashes: no %dx%d OpenGL window\n", sz[0], sz[1]);
            return 2;
        }
        tessarel_glinit();
        seed = 12345;
        std::vector<uint8_t> px((size_t)sz[0] * sz[1] * 4), depth((size_t)sz[0] * sz[1] * 4);
        const int r = eachview(views, [&](const fixtures::SampleMap &m, int i, const View &v) {
            rendmode = 3;
            xdim = sz[0];
            ydim = sz[1];
            setview(0, 0, sz[0] - 1, sz[1] - 1);
            bglClearColor(0, 0, 0, 1);
            bglClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawrooms(v.x, v.y, v.z, v.ang, v.horiz, v.sect);
            drawmasks();
            spritesortcnt = maskwallcnt = 0;
            rendmode = 0;
            bglReadPixels(0, 0, sz[0], sz[1], GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            bglReadPixels(0, 0, sz[0], sz[1], GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
            std::printf("%s view %d %dx%d at %d %d %d angle %d horiz %d: %016llx depth %016llx\n", m.name.c_str(), i,
                        sz[0], sz[1], v.x, v.y, v.z, v.ang, v.horiz, (unsigned long long)hashframe(px),
                        (unsigned long long)hashframe(depth));
        });
        if (r != 0) return r;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    const int views = argc > 1 ? std::atoi(argv[1]) : 150;
    const int mode = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode < 0 || mode > 3) {
        std::fprintf(stderr, "render_viewhashes: rendering mode %d is not 0, 1, 2 or 3\n", mode);
        return 2;
    }
    fixtures::installsampleengine();
    if (mode == 3) return openglviews(views);
    const int sizes[][2] = {{640, 480}, {1920, 1080}, {800, 600}, {321, 203}};
    return eachview(views, [&](const fixtures::SampleMap &m, int i, const View &v) {
        for (const auto &sz : sizes) {
            std::vector<uint8_t> frame = fixtures::usememoryframe(sz[0], sz[1]);
            std::fill(frame.begin(), frame.end(), (uint8_t)0);
            frameplace = (intptr_t)frame.data();
            rendmode = mode;
            drawrooms(v.x, v.y, v.z, v.ang, v.horiz, v.sect);
            frameplace = (intptr_t)frame.data();
            drawmasks();
            rendmode = 0;
            std::printf("%s view %d %dx%d at %d %d %d angle %d horiz %d: %016llx", m.name.c_str(), i, sz[0], sz[1],
                        v.x, v.y, v.z, v.ang, v.horiz, (unsigned long long)hashframe(frame));
            if (mode == 2 && zbufmem) {
                const uint8_t *zb = (const uint8_t *)zbufmem;
                std::vector<uint8_t> depths(zb, zb + (size_t)zbufbpl * zbufysiz * sizeof(int32_t));
                std::printf(" depth %016llx", (unsigned long long)hashframe(depths));
            }
            std::printf("\n");
        }
    });
}
