// The level plans by group, each group in a file of its own; levelplan picks among them. Also the names of
// the map pictures the plans place, shared by every group.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "enginedata.h"

#include "levelplan.h"

namespace fixtures {

LevelPlan episode1plan(int level);  // 0 the title backdrop, 1..4 the first episode
LevelPlan episode2aplan(int level); // 5..8
LevelPlan episode2bplan(int level); // 9..12 (the boss of level 11)
LevelPlan episode2cplan(int level); // 13..16
LevelPlan episode2dplan(int level); // 17..20 (the bosses of level 20)
LevelPlan extraplan(int level);     // 21..22, and the death-match and flag levels 23..28

// Enemies, weapons and items by their map pictures.
enum : int16_t {
    NINJA = 4096, NINJA_CRAWLER = 4162, COOLIE = 1400, GHOST = 1441, HORNET = 800, SKULL = 820, BETTY = 817,
    SERPENT = 1300, SKELETON = 1367, SUMO = 1210, EEL = 3780, GORO = 1469, RIPPER = 1580, RIPPER_BIG = 4320,
    BUNNY = 4550, GIRL_NINJA = 5162,
};
enum : int16_t {
    STARS = 1793, SHOTGUN = 1794, UZI = 1797, UZI_AMMO = 1799, SMALL_MEDKIT = 1802, MEDKIT = 1803, CLOAK = 1804,
    FLASH_BOMB = 1805, CHEM_BOMB = 1808, BOOSTER = 1810, RAILGUN = 1811, RAIL_AMMO = 1812, REPAIR_KIT = 1813,
    GRENADE_LAUNCHER = 1817, MICRO_GUN = 1818, HEART = 1824, SHELLS = 1823, CALTROPS = 1829, GRENADES = 1831,
    MINES = 1842, ROCKETS = 1843, ARMOR = 3030, NIGHT_VISION = 3031, HEAD = 1814, HEART_AMMO = 1820, BATTERY = 1800,
};
enum : int16_t { PILLAR = 80, LAMP = 81, BARREL = 85, CRATE = 86, STONE_LANTERN = 87, VASE = 88, BUSH = 89 };

// The extra levels' own pictures (tiles 7400..7407): banners and floor discs that take a team's or a corner's
// colour from their sprite's palette.
void addextraleveltiles(std::vector<std::pair<int, ArtTile>> &tiles);

// Heights: z grows downward, 256 to a pixel.
constexpr int32_t PX = 256;

}  // namespace fixtures
