// The inventory: the items a player carries, their keys, their use and the night-vision tint.
#include "inv.h"

// pending: applies or removes the viewed player's night-vision tint
void DoPlayerNightVisionPalette(PlayerRec *pp) { (void)pp; }
// pending: counts down the timed items in use (cloak, night vision, repair kit) and the bar's display time
void InventoryTimer(PlayerRec *pp) { (void)pp; }
