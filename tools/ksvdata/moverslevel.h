// The movers level of the sample data set: a revolving door, a swing bridge, sliding doors, a ramp and a trap floor.
#pragma once

#include "mapbuilder.h"

namespace fixtures {

// "movers.map": a hall with, in its middle, a revolving door (the use key turns it a quarter; it waits and turns
// back); east, a pit that a bridge swings across when a switch on the north wall fires (a switch on the far ledge
// swings it back); south, a pair of sliding doors that open apart and turn back on a player standing in them
// (0x100), before a room whose far half is a ramp that rises under a switch; west, a trip corridor before a trap
// floor that tips; and on the far ledge's east wall a door that the map draws open but that is shut at load (0x400).
MapBuilder moversmap();

// The sectors of the map that tests and readers look for.
enum MoversSector { MOVERS_HALL = 0, MOVERS_PIT, MOVERS_BRIDGE, MOVERS_REVOLVING, MOVERS_LEDGE, MOVERS_LEFT_DOOR,
                    MOVERS_DOOR_GAP, MOVERS_RIGHT_DOOR, MOVERS_ROOM, MOVERS_RAMP, MOVERS_TRIP, MOVERS_TRAP,
                    MOVERS_SHUT_DOOR, MOVERS_SHUT_PASSAGE, MOVERS_CLOSET };
// Match numbers of the mechanisms.
constexpr int16_t MOVERS_REVOLVING_MATCH = 1, MOVERS_BRIDGE_MATCH = 2, MOVERS_DOORS_MATCH = 3,
                  MOVERS_SHUT_MATCH = 4, MOVERS_RAMP_MATCH = 5, MOVERS_TRAP_MATCH = 6;
// Where the shut door's edge sits once shut, and the bridge's pivot.
constexpr int32_t MOVERS_SHUT_Y = 5104, MOVERS_PIVOT_X = 8600, MOVERS_PIVOT_Y = 4096;

}  // namespace fixtures
