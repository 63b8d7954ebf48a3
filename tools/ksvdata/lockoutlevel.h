// The lockouts level of the sample data set: key locks of every key colour, parental-lock pictures and their
// milder alternates, an echoing cave, a dripping ceiling, an ambient sound spot and a noisy machine.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "enginedata.h"
#include "mapbuilder.h"

namespace fixtures {

// The lock plates: ram card lock 1850 (opened 1851), card key lock 1852 (opened 1853, spent 1854); their key
// strip is drawn in the colours the key palettes recolour. The humming machine 795. The parental-lock pictures
// 7900 (a gory wall) and 7902 (a gory floor) with their milder alternates 5990 and 5991.
constexpr int TILE_RAMCARD_LOCK = 1850, TILE_CARD_LOCK = 1852, TILE_CARD_SPENT = 1854, TILE_MACHINE = 795;
// The alternates stay at or below 6144, the highest picture the game takes as one.
constexpr int TILE_GORE_WALL = 7900, TILE_GORE_WALL_MILD = 5990, TILE_GORE_FLOOR = 7902, TILE_GORE_FLOOR_MILD = 5991;
void addlockouttiles(std::vector<std::pair<int, ArtTile>> &tiles);
constexpr bool lockouttile(int n)
{
    return (n >= TILE_RAMCARD_LOCK && n <= TILE_CARD_SPENT) || n == TILE_MACHINE || n == TILE_GORE_WALL_MILD ||
           n == TILE_GORE_FLOOR_MILD;
}

// "ksvplock.txt": each parental-lock picture and its alternate, a pair a line.
std::string plocklist();

// "lockouts.map": a hall with eight locked doors on its north side, one for each key (keys 1-4 card locks, keys
// 5-8 skeleton-key locks, each lock in its key's palette and the key on the hall floor before it, and a second
// lock of key 2, a ram card lock); west a gory room whose wall and floor change under the parental lock; east a
// cave with an echo spot and a drip generator; an ambient sound spot and a humming machine in the hall.
MapBuilder lockoutsmap();

enum LockoutSector { LOCK_HALL = 0, LOCK_GORE_ROOM, LOCK_CAVE, LOCK_FIRST_DOOR };
// The hall's n-th door (0..7) and the closet behind it are sectors LOCK_FIRST_DOOR + 2n and + 2n + 1.

}  // namespace fixtures
