// The vehicles showcase of the sample data set: a tank, a boat, a gun turret and a remote-control station.
#pragma once

#include "mapbuilder.h"

namespace fixtures {

// "vehicles.map": a paved yard. West of its middle stands a tank (sector object 0, rectangular, facing north, with
// two tread strips whose floors scroll as it drives); north, a gun turret on a round platform (object 2) that turns
// at most a quarter turn either side of north; east, a pool with a boat on the water (object 1). A booth in the
// yard's south wall is a remote-control station that drives the tank from afar. Stand on a vehicle and press use to
// take its controls; use again leaves them.
MapBuilder vehiclesmap();

// The pieces of the map that tests and readers look for.
enum VehicleSector { VEH_YARD = 0, VEH_BOOTH, VEH_POOL, VEH_TANK_HULL, VEH_TANK_TREAD_L, VEH_TANK_TREAD_R, VEH_BOAT,
                     VEH_TURRET, VEH_TURRET_GUN, VEH_TURRET_BREECH };
// The sector objects and where their pivots stand.
constexpr int16_t VEH_TANK_OBJECT = 0, VEH_BOAT_OBJECT = 1, VEH_TURRET_OBJECT = 2;
constexpr int32_t VEH_TANK_X = 3320, VEH_TANK_Y = 4512;
constexpr int32_t VEH_TURRET_X = 8192, VEH_TURRET_Y = 3072;
constexpr int16_t VEH_TURRET_CENTRE = 1536, VEH_TURRET_RANGE = 256;
constexpr int32_t VEH_STATION_X = 3328, VEH_STATION_Y = 12800;

}  // namespace fixtures
