// Drawing new sectors point by point in the 2D editor: islands, holes and attached sectors, splitting a
// sector, joining its loops, arcs, joining two sectors and a sector from the empty area behind a line.
#pragma once

#include <cstdint>

// Space while no arc is being placed: starts a loop, places its next point, and closes, splits or joins.
void drawspace(void);
// Backspace: takes back the last placed point, or cancels a loop that has only its first point.
void drawbackspace(void);
// Every pass while an arc wall is chosen: the arc's centre and points are shown, and with Space down they are
// inserted into the arc wall. False when the three points lie on one line (no arc: Space then draws).
bool arcpass(void);
// J: the first press chooses a sector, the second joins the two into one.
void joinsectors(void);
// Joins sectors s0 and s1 into one new sector (numbered after both are removed): 0 joined, -1 refused (no
// room, or nothing to copy because every wall of the two faces the other), with a message either way.
int32_t joinsectorpair(int16_t s0, int16_t s1);
// Alt+S: the empty area behind the highlighted one-sided line becomes a sector.
void sectorfromemptyarea(void);

// Free wall slots beyond the map's walls and the loop being drawn.
int32_t wallroom(void);
// Around an edit that renumbers the map's walls while a loop is being drawn beyond them: the loop is put
// aside and then laid out again after the map's new last wall.
void holdpendingloop(void);
void restorependingloop(void);
