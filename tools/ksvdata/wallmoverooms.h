// Wall-mover rooms of the sample data set: a wall a switch pushes back in steps, a wall a blast shoves away and a
// room that changes its look by a copied sector.
#pragma once

#include <cstdint>

#include "mapbuilder.h"

namespace fixtures {

// Adds, with its corner at (ox, oy), a block of rooms that fills x ox..ox + 10240, y oy - 1024..oy + 5120:
// - a lobby (ox, oy)..(ox + 2048, oy + 2048) whose west wall, (ox, oy) to (ox, oy + 2048), is the entrance: a
//   sector of the caller's sharing exactly that edge is joined by a later joinportals;
// - east of it, a hall whose north wall holds a steel plate a switch on its east wall (match firstmatch) pushes
//   back 256 units at each use, three times, rusting it;
// - south of both, a room whose south wall holds a cracked panel that a blast nearby (match firstmatch + 1) shoves
//   1024 units out, with a grenade launcher and grenades lying ready;
// - east of that, behind a solid wall and open to the hall, a plain room that a switch in the lobby (match
//   firstmatch + 2, once) turns into the paper-walled, mat-floored room with a lantern built apart at
//   (ox + 8192, oy + 2048)..(ox + 10240, oy + 4096).
// The sectors are added in the order lobby, hall, blast room, plain room, paper room; portals are joined inside.
void addwallmoverooms(MapBuilder &m, int32_t ox, int32_t oy, int16_t firstmatch);

// Places of the block, relative to its corner, that tests and readers look for.
constexpr int32_t WALLMOVE_PLATE_X0 = 3584, WALLMOVE_PLATE_X1 = 4608, WALLMOVE_PLATE_Y = -16; // pushed north
constexpr int32_t WALLMOVE_PANEL_X0 = 1536, WALLMOVE_PANEL_X1 = 2560, WALLMOVE_PANEL_Y = 4112; // shoved south
constexpr int32_t WALLMOVE_PUSH = 256, WALLMOVE_PUSHES = 3, WALLMOVE_SHOVE = 1024;

}  // namespace fixtures
