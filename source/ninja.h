// The ninja enemies and the players' bodies, which use the ninja's pictures and tables.
#pragma once

struct PlayerRec;

void InitAllPlayerSprites(void);
void PlayerPanelSetup(void);
// The second body drawn in the under-water layer below a water surface.
void SpawnPlayerUnderSprite(PlayerRec *pp);
