// Fuzzes the mixer with Creative VOC samples: the block walk, repeats and loops.
#include <cstdint>
#include <vector>

#include "audiofuzz.h"
#include "readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    audiofuzz::Control c = audiofuzz::control(data, size);
    audiofuzz::start(c.format);
    // The sample lives in memory of exactly its size, so any read past it is caught.
    std::vector<char> sample(data, data + size);
    int loop = c.loop ? 0 : -1;
    MV_PlayLoopedVOC(sample.data(), (uint32_t)sample.size(), loop, loop, c.pitch, 255, c.left, c.right, 1, 0);
    audiofuzz::pump(64);
    return 0;
}
