// The weapons as the player sees them in the hands: rest, firing, recoil and reload frames and their overlays.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds the on-screen weapon pictures to the tile list.
void addweaponviews(std::vector<std::pair<int, ArtTile>> &tiles);

// The tile numbers it adds: the idle hands, the guns and their frames, the fists, the sword and the kick, the
// overlays and flashes, the riot gun's automatic-mode pictures (2225-2227) and the darts (2510-2517).
constexpr bool weaponviewtile(int n)
{
    return (n >= 2000 && n <= 2002) || (n >= 2004 && n <= 2019) || (n >= 2040 && n <= 2043) || (n >= 2048 && n <= 2053) ||
           (n >= 2055 && n <= 2057) || (n >= 2070 && n <= 2089) || (n >= 2121 && n <= 2126) || (n >= 2130 && n <= 2138) ||
           (n >= 2211 && n <= 2222) || (n >= 2225 && n <= 2227) || (n >= 2420 && n <= 2425) || (n >= 2510 && n <= 2517) ||
           (n >= 4050 && n <= 4081) || (n >= 4090 && n <= 4093);
}

}  // namespace fixtures
