// The machines level of the sample data set: sector objects that aim, wait, grow, wobble, morph, wander and tilt.
#pragma once

#include "mapbuilder.h"

namespace fixtures {

// "machines.map": a corridor running east with four rooms north of it and three south. North, from the west: an
// automatic turret with two guns that turns within a quarter turn each way of south and fires at the player through
// its room's door; a platform that rides east and waits at the track's far point until the switch on the north wall
// restarts it; a pillar that the switch on the north wall makes grow, and shrink again at the next press; and a ramp,
// part of a sector object, that a spike tilts up and down by itself. South: an amoeba floor whose outline wobbles, a
// pool whose floor heaves around a wandering point, and a small tornado roaming a large room. East, through the
// corridor's end: the wall-mover rooms.
MapBuilder machinesmap();

// Sector objects of the map, by object number, and the match numbers of the switches.
enum MachinesObject {
    MACHINES_TURRET = 0,
    MACHINES_PLATFORM,
    MACHINES_PILLAR,
    MACHINES_RAMP,
    MACHINES_AMOEBA,
    MACHINES_POOL,
    MACHINES_TORNADO,
    MACHINES_OBJECTS
};
constexpr int16_t MACHINES_PLATFORM_MATCH = 20, MACHINES_PILLAR_MATCH = 21;
// The wall-mover rooms east of the corridor use this match and the next two.
constexpr int16_t MACHINES_WALLMOVE_MATCH = 30;
// The turret's arc: its centre facing and how far it turns either way; its guns' fire delay.
constexpr int16_t MACHINES_TURRET_CENTRE = 512, MACHINES_TURRET_RANGE = 384, MACHINES_TURRET_DELAY = 24;
// The pillar's growth: the scale distance runs between 0 and this.
constexpr int16_t MACHINES_PILLAR_GROWTH = 1024;

}  // namespace fixtures
