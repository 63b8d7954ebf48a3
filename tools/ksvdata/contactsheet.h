// A contact sheet of the sample art: every tile in one picture, labelled with its number.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// A palette PNG (compressed) showing the tiles in order, row by row, each over its number; small tiles are
// doubled in size while the sheet stays within a reader's tallest picture (large ones are halved when it would not),
// and transparent texels show as a grey checker.
std::vector<uint8_t> contactsheet(const std::vector<std::pair<int, ArtTile>> &tiles, const std::array<uint8_t, 768> &palette);

}  // namespace fixtures
