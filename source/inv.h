// The inventory: the items a player carries, their keys, their use and the night-vision tint.
#pragma once

struct PLAYER;

void DoPlayerNightVisionPalette(PLAYER *pp);
