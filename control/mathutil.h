// Fast integer approximations of Euclidean distance for movement and weapons.
#pragma once

#include <cstdint>

// Approximate length of (dx, dy), within a few percent of the true one.
int32_t FindDistance2D(int32_t dx, int32_t dy);
// Approximate length of (dx, dy, dz).
int32_t FindDistance3D(int32_t dx, int32_t dy, int32_t dz);
