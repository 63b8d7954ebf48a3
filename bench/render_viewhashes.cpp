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
#include "mapbuilder.h"
#include "renderpriv.h"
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

}  // namespace

int main(int argc, char **argv)
{
    const int views = argc > 1 ? std::atoi(argv[1]) : 150;
    const int mode = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode < 0 || mode > 2) {
        std::fprintf(stderr, "render_viewhashes: rendering mode %d is not a software one (0, 1 or 2)\n", mode);
        return 2;
    }
    fixtures::installsampleengine();
    const int sizes[][2] = {{640, 480}, {1920, 1080}, {800, 600}, {321, 203}};
    for (const fixtures::SampleMap &m : fixtures::samplemaps()) {
        const fixtures::LoadedMap l = fixtures::loadintoworld(m.map);
        if (l.result != 0) {
            std::fprintf(stderr, "%s did not load\n", m.name.c_str());
            return 1;
        }
        for (int v = 0; v < views; v++) {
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
            if (!in) continue;
            int32_t cz, fz;
            getzsofslope(s, x, y, &cz, &fz);
            const int32_t room = fz - cz - 512;
            const int32_t z = cz + 256 + (int32_t)(rnd() % (uint32_t)(room > 0 ? room : 1));
            const int16_t ang = (int16_t)(rnd() & 2047);
            const int32_t horiz = (rnd() % 4) ? 100 : (int32_t)(rnd() % 300) - 50;
            for (const auto &sz : sizes) {
                std::vector<uint8_t> frame = fixtures::usememoryframe(sz[0], sz[1]);
                std::fill(frame.begin(), frame.end(), (uint8_t)0);
                frameplace = (intptr_t)frame.data();
                rendmode = mode;
                drawrooms(x, y, z, ang, horiz, s);
                frameplace = (intptr_t)frame.data();
                drawmasks();
                rendmode = 0;
                std::printf("%s view %d %dx%d at %d %d %d angle %d horiz %d: %016llx", m.name.c_str(), v, sz[0], sz[1], x,
                            y, z, ang, horiz, (unsigned long long)hashframe(frame));
                if (mode == 2 && zbufmem) {
                    const uint8_t *zb = (const uint8_t *)zbufmem;
                    std::vector<uint8_t> depths(zb, zb + (size_t)zbufbpl * zbufysiz * sizeof(int32_t));
                    std::printf(" depth %016llx", (unsigned long long)hashframe(depths));
                }
                std::printf("\n");
            }
        }
    }
    return 0;
}
