// The ninja enemies and the players' bodies, which use the ninja's pictures and tables.
#pragma once

#include "gamedefs.h"
#include "sprite.h"

struct PlayerRec;

// The actor records of the players' bodies, kept from one level to the next.
extern UserRec puser[MAX_SW_PLAYERS];

void InitAllPlayerSprites(void);
void PlayerPanelSetup(void);
// The second body drawn in the under-water layer below a water surface.
void SpawnPlayerUnderSprite(PlayerRec *pp);
// One player's body at level start, with its equipment carried over (PlayerLevelReset) or new (PlayerGameReset).
void InitPlayerSprite(PlayerRec *pp);
// Equipment after a death: the fists, 30 stars and the sword in hand, 100 health, no armor; keys stay.
void PlayerDeathReset(PlayerRec *pp);
// Equipment at a level start: a deathmatch starts over as after a death, otherwise everything carries over.
void PlayerLevelReset(PlayerRec *pp);
// Equipment at a new game: the start weapons and full health; the other ammunition counts are left alone.
void PlayerGameReset(PlayerRec *pp);
