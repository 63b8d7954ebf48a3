// The ninja enemies and the players' bodies, which use the ninja's pictures and tables.
#include "ninja.h"

// pending: makes each player's sprite at its start position
void InitAllPlayerSprites(void) {}
// pending: the weapon panel sprites of each player
void PlayerPanelSetup(void) {}
