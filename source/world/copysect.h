// Copied sectors: a match makes a sector take over the look, sprites and game data of a source sector.
#pragma once

#include <cstdint>

// Every destination of the match takes over its paired sources (equal match and clip distance); the markers go.
void CopySectorMatch(int16_t match);
// The walls of the destination's first loop take the pictures, shades, flags and tags of the source's, pair by
// pair along both loops; positions and links stay.
void CopySectorWalls(int16_t dest_sectnum, int16_t src_sectnum);
