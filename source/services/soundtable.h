// The game's table of sound effects: one row per sound number, shipped with the content.
#pragma once

#include <cstdint>

#define DIGI_MAX 626  // sound numbers 0..625

#define VF_LOOP 1  // the sample loops

// One row: sample file name, random pitch range, voice priority (50 and 51 mark player speech), the distance
// offset of the attenuation law (negative selects the long-range law) and the flags.
struct VocInfoRec {
    const char *name;
    int16_t pitch_lo, pitch_hi;
    uint8_t priority;
    int32_t voc_distance;
    int32_t voc_flags;
};

extern const VocInfoRec VocInfo[DIGI_MAX];
