// The inventory: the items a player carries, their keys, their use and the night-vision tint.
#include "inv.h"

// pending: applies or removes the viewed player's night-vision tint
void DoPlayerNightVisionPalette(PLAYER *pp) { (void)pp; }
