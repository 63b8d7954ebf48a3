// A small deflate packer for the review pictures the data tools write (the tile and level sheets), so they stay
// a few megabytes instead of tens.
#pragma once

#include <cstdint>
#include <vector>

namespace fixtures {

// The bytes as a zlib stream (RFC 1950) of one deflate block with the fixed codes: matches found over a 32 KiB
// window through hash chains. Deterministic: the same bytes always give the same stream.
std::vector<uint8_t> zlibpack(const std::vector<uint8_t> &raw);

}  // namespace fixtures
