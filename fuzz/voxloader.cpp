// Fuzzes the VOX, KVX and KV6 readers and the mesher: the first byte picks the format, the rest is the file. Any
// bytes are refused or meshed; a meshed model's quads must lie on its grid and its atlas.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mdsprite.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Refusals are printed; the messages are not what is being tested.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1) return 0;
    static const char *const names[3] = {"fuzz.vox", "fuzz.kvx", "fuzz.kv6"};
    voxmodel_t *m = voxloadmem(names[data[0] % 3], data + 1, (int64_t)size - 1);
    if (!m) return 0;
    for (int32_t q = 0; q < m->qcnt; q++)
        for (const voxvert_t &v : m->quad[q].v)
            if (v.x > m->xsiz || v.y > m->ysiz || v.z > m->zsiz || v.u >= m->mytexx || v.v >= m->mytexy) std::abort();
    voxfree(m);
    return 0;
}
