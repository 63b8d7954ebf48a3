// The doors level of the sample data set: doors, lifts, a crusher, switches and a key lock.
#pragma once

#include "mapbuilder.h"

namespace fixtures {

// "doors.map": a hall with, east, a door the use key opens that shuts after its wait, a door that turns back on
// a player standing under it (0x100) and a door locked with the red key (its key on the hall floor, its lock on
// the wall beside it) before a room with the exit switch; north, a lift called by wall switches and an
// automatic lift up to a landing; west, a crusher over a pit, a hurting floor and a spring board; south, a gate
// that three combination switches on the wall open (the first and the third on, the middle one off).
MapBuilder doorsmap();

// The pieces of the map that tests and readers look for.
enum DoorsSector { DOORS_HALL = 0, DOORS_USE_DOOR, DOORS_USE_ROOM, DOORS_REVERSE_DOOR, DOORS_REVERSE_ROOM,
                   DOORS_LOCKED_DOOR, DOORS_EXIT_ROOM, DOORS_LIFT, DOORS_AUTO_LIFT, DOORS_LANDING, DOORS_PIT,
                   DOORS_HURT, DOORS_SPRING, DOORS_GATE, DOORS_GATE_ROOM };
// Match numbers: the called lift and the combination gate.
constexpr int16_t DOORS_LIFT_MATCH = 20, DOORS_GATE_MATCH = 30;

}  // namespace fixtures
