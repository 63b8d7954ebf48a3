// Fuzzes the MD2/MD3 loaders: any bytes are checked whole and either refused or loaded, then the frames are
// looked up by name and the model freed.
#include <cstdint>
#include <cstdio>

#include "mdsprite.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Refusals are printed; the messages are not what is being tested.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    mdmodel_t *m = mdloadmem("fuzz.md2", data, (int64_t)size);
    if (!m) return 0;
    (void)framename2index(m, "stand");
    mdfree(m);
    return 0;
}
