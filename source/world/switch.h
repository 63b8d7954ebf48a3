// Switches and operable sprites: switch pictures, combination groups, the use operation on sprites and sectors,
// and switches that are shot.
#pragma once

#include <cstdint>

// The picture of a switch after the change: target 1 on, 0 off, 999 only asks, anything else toggles. 1 when it
// shows (or now shows) its on picture; 0, and nothing changed, for a picture that is no switch.
int AnimateSwitch(int16_t spritenum, int16_t target);
// Whether a picture is the off or the on picture of a switch pair.
bool SwitchPicture(int16_t picnum);
// Whether every switch on status list 0 with that lotag and hitag shows the position in its clipdist (1 on, 0 off);
// also 1 for an empty group.
int ComboSwitchTest(int16_t combo_type, int16_t match);
// The use operation on a sprite (by the player whose steps run, GlobPlayerP, or by an actor): 1 when the sprite
// was operable and acted.
int OperateSprite(int16_t spritenum, bool player_operated);
// A shot hit the sprite: the shootable switch pictures operate.
int ShootableSwitch(int16_t spritenum);
// The use operation on a mover sector: 1 when its mover was operated.
int OperateSector(int16_t sectnum, bool player_operated);
// Walls are never operated; 0.
int OperateWall(int16_t wallnum, bool player_operated);
