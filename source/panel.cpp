// Panel sprites: the pictures each player sees over the 3D view (weapons, status bar, screen text).
#include "panel.h"

#include "config.h"

int32_t PanelUpdateMode = 1;

// pending: draws the viewed player's panel sprites that go under the 3D view
void PreUpdatePanel(void) {}
// pending: draws the viewed player's panel sprites over the 3D view (weapon sprites and status bar)
void UpdatePanel(void) {}
// pending: removes the panel sprites marked to go after being shown
void pFlushPerms(PLAYER *pp) { (void)pp; }
// pending: removes every panel sprite of the player
void pClearSpriteList(PLAYER *pp) { (void)pp; }

void pToggleCrosshair(void) { gs.Crosshair = !gs.Crosshair; }
