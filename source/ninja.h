// The ninja enemies and the players' bodies, which use the ninja's pictures and tables.
#pragma once

void InitAllPlayerSprites(void);
void PlayerPanelSetup(void);
