// The sector-object level of the sample data set: a train on a looping track and four rides on tracks of their own.
#pragma once

#include "mapbuilder.h"

namespace fixtures {

// "train.map": one hall. North, a train (object 0, track 0) runs a loop and stops at two stations, whose lamps
// (alcoves in the north wall) it switches as it pulls in. South-west a platform turns on the spot (object 1), a
// raft goes to and fro over a pool and bobs (object 2), a platform rises on its way east and comes down at the far
// end (object 3), and a platform goes east and sinks into a pit there (object 4). Every ride carries the player.
MapBuilder trainmap();

// The sectors the tests and readers look for.
enum TrainSector { TRAIN_HALL = 0, TRAIN_STATION_WEST, TRAIN_STATION_EAST, TRAIN_POOL, TRAIN_CAR, TRAIN_TURNTABLE,
                   TRAIN_RAFT, TRAIN_LIFT, TRAIN_SINKER, TRAIN_WELL };
// The station lamps' match numbers (tag 728 fires them).
constexpr int16_t TRAIN_WEST_MATCH = 1, TRAIN_EAST_MATCH = 2;
// The stations' stop points (tag 703) on track 0, and the wait there in tics.
constexpr int32_t TRAIN_STATION_Y = 4096, TRAIN_STATION_WEST_X = 12288, TRAIN_STATION_EAST_X = 20480;
constexpr int32_t TRAIN_STOP_TICS = 4 * 128;
// How far the lift rises (tag 709) and how deep the sinker goes (the well's floor).
constexpr int32_t TRAIN_LIFT_RISE = 24 * 256, TRAIN_PIT_Z = 6144;

}  // namespace fixtures
