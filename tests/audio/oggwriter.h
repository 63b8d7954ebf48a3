// Encodes Ogg Vorbis streams in memory for the tests (libvorbisenc).
#pragma once

#include <cstdint>
#include <vector>

namespace fixtures {

// One logical stream: per-channel samples in -1..1 (all channels the same length; none gives a stream with
// headers and no audio).
std::vector<uint8_t> oggvorbis(int channels, long rate, const std::vector<std::vector<float>> &pcm, int serial = 1);

}  // namespace fixtures
