// Frames of the classic renderer stay byte-identical: every showcase map is drawn from its start and
// its two viewpoints at 640x480 and 1920x1080 (world pass and see-through pass), and a hash of each
// frame is compared with a table recorded from the renderer before its hot paths were reworked for
// speed. This is a regression guard: the table says nothing about what a right frame looks like (the
// other renderer tests do that), only that speed work changed no pixel. When a change is meant to
// alter frames, set KSV_PRINT_FRAMEHASHES=1 to print a fresh table, and review the pictures first.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "baselayer.h"
#include "build.h"
#include "enginedata.h"
#include "enginemath.h"
#include "mapbuilder.h"
#include "renderpriv.h"
#include "sampleengine.h"
#include "samplemaps.h"
#include "sectorgeom.h"

namespace {

// FNV-1a, 64 bits, over the frame's rows.
uint64_t hashframe(const std::vector<uint8_t> &px)
{
    uint64_t h = 14695981039346656037ull;
    for (uint8_t c : px) h = (h ^ c) * 1099511628211ull;
    return h;
}

struct Recorded {
    const char *map;
    int view, w, h;
    uint64_t hash;
};

// Recorded from the renderer as it was before the speed work.
const Recorded recorded[] = {
#include "framehash_table.inc"
};

TEST(FrameHash, ShowcaseFramesAreUnchanged)
{
    fixtures::installsampleengine();
    const bool print = std::getenv("KSV_PRINT_FRAMEHASHES") != nullptr;
    size_t k = 0;
    for (const fixtures::SampleMap &m : fixtures::samplemaps()) {
        const fixtures::LoadedMap l = fixtures::loadintoworld(m.map);
        ASSERT_EQ(l.result, 0) << m.name;
        struct V {
            int32_t x, y, z, horiz;
            int16_t ang, sect;
        };
        std::vector<V> vs{{l.x, l.y, l.z, 100, l.ang, l.sect}};
        for (const fixtures::SampleView &sv : m.views) {
            V v{sv.x, sv.y, sv.z, sv.horiz, sv.ang, l.sect};
            updatesector(v.x, v.y, &v.sect);
            ASSERT_GE(v.sect, 0) << m.name;
            vs.push_back(v);
        }
        for (const int res : {0, 1}) {
            const int w = res ? 1920 : 640, h = res ? 1080 : 480;
            for (size_t i = 0; i < vs.size(); i++) {
                std::vector<uint8_t> frame = fixtures::usememoryframe(w, h);
                std::fill(frame.begin(), frame.end(), (uint8_t)0);
                frameplace = (intptr_t)frame.data();
                drawrooms(vs[i].x, vs[i].y, vs[i].z, vs[i].ang, vs[i].horiz, vs[i].sect);
                frameplace = (intptr_t)frame.data();
                drawmasks();
                const uint64_t got = hashframe(frame);
                if (print) {
                    std::printf("    {\"%s\", %zu, %d, %d, 0x%016llxull},\n", m.name.c_str(), i, w, h, (unsigned long long)got);
                    continue;
                }
                ASSERT_LT(k, std::size(recorded)) << "a frame with no recorded hash: " << m.name;
                const Recorded &r = recorded[k++];
                EXPECT_EQ(m.name, r.map);
                EXPECT_EQ((int)i, r.view);
                EXPECT_EQ(w, r.w);
                EXPECT_EQ(got, r.hash) << m.name << " view " << i << " at " << w << "x" << h << " changed";
            }
        }
    }
    if (!print) {
        EXPECT_EQ(k, std::size(recorded)) << "recorded frames no longer drawn";
    }
}

}  // namespace
