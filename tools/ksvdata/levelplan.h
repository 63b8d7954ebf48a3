// The plans of the playable levels: each level's map and the route a player takes through it, with its keys,
// locked doors, lifts, secrets, start spots and exit, for the level checks and the pilot that plays a level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapbuilder.h"

namespace fixtures {

// One step of a route. Walk: go to (x, y); Use: face (x, y) and press use (a switch, door or key pick-up);
// Fight: clear enemies near (x, y) before going on; Wait: stand at (x, y) for arg tics (a lift or door).
struct RouteStep {
    int32_t x, y;
    enum Act : uint8_t { Walk, Use, Fight, Wait } act;
    int16_t arg;
};

// A place in the map: a point and the sector it lies in.
struct PlanSpot {
    int32_t x = 0, y = 0;
    int sector = -1;
};

// A key lying in the map (key 1 red, 2 blue, 3 green, 4 yellow) and the door sector it unlocks.
struct PlanKey {
    int16_t key = 0;
    PlanSpot spot;
};
struct PlanLock {
    int16_t key = 0;
    int doorsector = -1; // the door that stays shut until the key's lock is used
    PlanSpot lock;       // the lock on the wall beside it
};

// A lift: its sector and the floor heights it moves between.
struct PlanLift {
    int sector = -1;
    int32_t lowz = 0, highz = 0;
};

struct LevelPlan {
    std::string mapname; // the name the level table gives, e.g. "$bullet.map"
    MapBuilder map;
    std::vector<RouteStep> route;

    PlanSpot start;                 // the single player's start
    std::vector<PlanSpot> starts;   // the network games' start spots (eight)
    std::vector<PlanKey> keys;
    std::vector<PlanLock> locks;
    std::vector<int> doors;         // every door sector (locked ones too)
    std::vector<PlanLift> lifts;
    std::vector<int> secrets;       // secret sectors
    PlanSpot exit;                  // the exit switch (or the boss that ends the episode)
    bool bossexit = false;          // the level ends when its boss falls, not at a switch
    std::vector<int> water;         // sectors one can dive from
};

// The plan of a level of the table: 0 = "title.map", 1..4 = the first episode, 5..20 the second, 21..28 the
// extra, death-match and flag levels. An empty plan (no map name) for levels not built yet.
LevelPlan levelplan(int level);
// The number of the last level levelplan builds.
constexpr int LEVELPLAN_LAST = 28;

}  // namespace fixtures
