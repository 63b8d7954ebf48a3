// Headless game runs for tests: a map from the map builder, the level's sprite set-up, N game ticks, a world digest.
#pragma once

// The harness is shared by the tests of every game-world module: build a map with fixtures::MapBuilder, load it
// with loadlevel (which also resets the game's sprite state), spawn or set up what the test needs, run ticks
// with runticks and compare positions, states and flags, or the digest of two runs.
//
//     fixtures::MapBuilder b;
//     int room = b.addrect(0, 0, 4096, 4096, 0, -16384);
//     gamesim::loadlevel(b);
//     int16_t s = SpawnSprite(STAT_MISSILE, 0, s_Test, room, 512, 512, 0, 0, 0);
//     gamesim::runticks(40);

#include "mapbuilder.h"
#include "saveable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PlayerRec;

namespace gamesim {

// Loads the map into the engine's world and starts a level for the sprite code: game records, sector records,
// phase counters and the random generator cleared, one connected player standing at the map's start (its body
// is left to later modules: PlayerSprite -1), the sine table filled when no engine data was read, then the level
// set-up of the map's sprites. Returns false when the map does not load.
bool loadlevel(const fixtures::MapBuilder &b, int version = 7);

// The level's set-up of tracks and sector objects as the game runs it after the sprites are filed (the
// animation table cleared first); tests of moving objects call it after loadlevel.
void setupobjects();
// One tick of the animations and of every placed sector object at the near rate.
void objectstick();

// After loadlevel, a level ready for player 0 to drive its vehicles: the players' records and sprites, tracks and
// sector objects set up as the level start does, player 0 at full health with every key let go, no prediction
// and an empty input queue. Returns player 0, or nullptr when the player has no sprite.
PlayerRec *readytodrive();
// Lets go of every sector object the players held, so the next level starts with none.
void leavevehicles();

// Gives a picture a size (width, height) so that heights and floor sprites mean something without art files.
void settile(int pic, int w, int h);

// One game tick: the game's own tick (domovethings) on each connected player's next queued input record.
void tick();
void runticks(int n);

// A digest of the game world: every live sprite's engine record and game record (state as its place in its
// table, pointers as numbers), the sector heights, the player positions and the game random generator's count.
uint32_t worlddigest();

// The checks over state tables and groups listed in the modules' data lists: every Next inside a listed table,
// pictures below 9216 and present (per picpresent), the rotations of a group of equal length and parallel
// (jumps in the same places), no cycle of states that takes no time unless an animator named in exits leaves
// it, and every table and group reached listed somewhere. Each fault is one line in the result.
std::vector<std::string> checkstatetables(const saveable_module *const *modules, const std::function<bool(int)> &picpresent,
                                          const std::vector<const void *> &exits);

} // namespace gamesim
