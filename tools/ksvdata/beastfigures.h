// The beasts' pictures: the ripper (1580-1645) and the big ripper (4320-4423), furred in the grey range that the
// brown palette recolours, running, swiping, spitting, leaping, clinging, holding a heart, beating the chest and
// dying in the game's five rotations; the eel (3760-3769, 3780-3795) swimming, biting and dead; and the lava
// monster on its one picture (2355), seen from the front so it reads the same from every side.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

// Adds every tile the beasts' state tables name.
void addbeastfigures(std::vector<std::pair<int, ArtTile>> &tiles);
// The tile numbers it adds.
bool beasttile(int n);

}  // namespace fixtures
