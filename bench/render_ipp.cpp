// Instructions per pixel of the classic renderer: draws every showcase map at 1920x1080 (the world
// pass and the see-through pass, from its start and its two viewpoints) with callgrind's counters
// zeroed before each map and dumped after it, so bench/render_ipp.sh can divide by the pixels drawn.
// Outside valgrind it only draws. The rendering mode (first argument) picks the renderer: 0 the classic one
// (default), 1 and 2 the polygon renderer's flat and textured software modes.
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

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(s) (void)(s)
#endif

int main(int argc, char **argv)
{
    constexpr int W = 1920, H = 1080;
    const int mode = argc > 1 ? std::atoi(argv[1]) : 0;
    if (mode < 0 || mode > 2) {
        std::fprintf(stderr, "render_ipp: rendering mode %d is not a software one (0, 1 or 2)\n", mode);
        return 2;
    }
    fixtures::installsampleengine();
    std::vector<uint8_t> frame = fixtures::usememoryframe(W, H);
    CALLGRIND_START_INSTRUMENTATION;
    for (const fixtures::SampleMap &m : fixtures::samplemaps()) {
        const fixtures::LoadedMap l = fixtures::loadintoworld(m.map);
        if (l.result != 0) {
            std::fprintf(stderr, "%s did not load\n", m.name.c_str());
            return 1;
        }
        struct V {
            int32_t x, y, z, horiz;
            int16_t ang, sect;
        };
        std::vector<V> vs{{l.x, l.y, l.z, 100, l.ang, l.sect}};
        for (const fixtures::SampleView &sv : m.views) {
            V v{sv.x, sv.y, sv.z, sv.horiz, sv.ang, l.sect};
            updatesector(v.x, v.y, &v.sect);
            if (v.sect >= 0) vs.push_back(v);
        }
        // One frame outside the count, so a mode's one-time work (the depth buffer) is not charged to a map.
        rendmode = mode;
        frameplace = (intptr_t)frame.data();
        drawrooms(vs[0].x, vs[0].y, vs[0].z, vs[0].ang, vs[0].horiz, vs[0].sect);
        frameplace = (intptr_t)frame.data();
        drawmasks();
        CALLGRIND_ZERO_STATS;
        for (const V &v : vs) {
            frameplace = (intptr_t)frame.data();
            drawrooms(v.x, v.y, v.z, v.ang, v.horiz, v.sect);
            frameplace = (intptr_t)frame.data();
            drawmasks();
        }
        // The dump's name carries the map and the pixels drawn, for the script to divide.
        char name[96];
        std::snprintf(name, sizeof name, "%s %lld", m.name.c_str(), (long long)W * H * (long long)vs.size());
        CALLGRIND_DUMP_STATS_AT(name);
        rendmode = 0;
    }
    return 0;
}
