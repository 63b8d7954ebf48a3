// One small file of every format and main variant, shared by the clipping and damage tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictest {

struct Sample {
    std::string name;
    std::vector<uint8_t> data;
    int widthat = -1;      // offset of the width field (-1: none to patch)
    int widthsize = 2;     // its size in bytes
    bool bigendian = false;
    // A cut here leaves a well-formed file of another kind (a PCX without its palette): not checked.
    size_t othercut = 0;
};

// A zlib stream made by zlib itself at its best compression (dynamic Huffman blocks).
std::vector<uint8_t> zlibcompress(const std::vector<uint8_t> &raw);

// Built once; every sample decodes to a picture of at least 12 x 9 pixels.
const std::vector<Sample> &samplefiles();

}  // namespace pictest
