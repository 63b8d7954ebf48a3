// Instructions per pixel of the classic renderer: draws every showcase map at 1920x1080 (the world
// pass and the see-through pass, from its start and its two viewpoints) with callgrind's counters
// zeroed before each map and dumped after it, so bench/render_ipp.sh can divide by the pixels drawn.
// Outside valgrind it only draws.
#include <cstdio>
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

int main()
{
    constexpr int W = 1920, H = 1080;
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
    }
    return 0;
}
