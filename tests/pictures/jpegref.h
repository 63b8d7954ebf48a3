// JPEG test files and reference decodes made with the system's libjpeg (an independent implementation).
#pragma once

#include <cstdint>
#include <vector>

#include "picwriter.h"

namespace pictest {

struct JpegOpts {
    int quality = 90;
    bool forcebaseline = true;  // false allows 16-bit quantisation tables at low quality
    bool grey = false;
    bool progressive = false;
    bool noninterleaved = false;  // one sequential scan per component
    int restart = 0;              // restart interval in MCUs
    int hs = 2, vs = 2;           // luma sampling factors
};

std::vector<uint8_t> jpegencode(const fixtures::Picture &p, const JpegOpts &o);
// Decodes with the float inverse transform and chroma repeated (no smoothing); opaque pixels.
fixtures::Picture jpegreference(const std::vector<uint8_t> &file);

}  // namespace pictest
