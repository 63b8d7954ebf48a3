// Fuzzes the ANM decoder: any file is either refused or every frame of it draws inside the picture.
#include "animlib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8 << 20) return 0;
    // An exact-size copy, so that any read past the file's end is caught.
    uint8_t *copy = static_cast<uint8_t *>(malloc(size ? size : 1));
    memcpy(copy, data, size);
    fflush(stdout);
    FILE *keep = stdout;
    stdout = fopen("/dev/null", "w");  // refusals are reported there

    if (ANIM_LoadAnim(copy, (int32_t)size) == 0) {
        int32_t frames = ANIM_NumFrames();
        ANIM_GetPalette();
        for (int32_t f = 1; f <= frames; f++)
            if (!ANIM_DrawFrame(f)) abort();
        if (frames > 1 && !ANIM_DrawFrame(frames / 2)) abort();
        if (ANIM_DrawFrame(frames + 1)) abort();
        ANIM_FreeAnim();
    }

    fclose(stdout);
    stdout = keep;
    free(copy);
    return 0;
}
