// Switch pictures: a lever on a wall plate with a lamp, off (lever down, lamp dark red) and on (lever up, lamp
// green), one plate colour per pair; the shootable switches with their broken pictures; the key lock.
#pragma once

#include <utility>
#include <vector>

#include "enginedata.h"

namespace fixtures {

void addswitches(std::vector<std::pair<int, ArtTile>> &tiles);

// The switch pairs (off, off + 1) 551..554 and 561..584, 2470/2471; the shootable switches 558, 559 (broken: 560);
// the key lock 1846 (opened: 1847).
constexpr bool switchtile(int n)
{
    return (n >= 551 && n <= 554) || (n >= 558 && n <= 584) || n == 2470 || n == 2471 || n == 1846 || n == 1847;
}

}  // namespace fixtures
