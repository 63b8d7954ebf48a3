// The inventory: the items a player carries, their keys, their use and the night-vision tint.
#pragma once

struct PlayerRec;

void DoPlayerNightVisionPalette(PlayerRec *pp);
// The timed items' countdown, once a tick.
void InventoryTimer(PlayerRec *pp);
