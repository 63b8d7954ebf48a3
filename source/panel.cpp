// Panel sprites: the pictures each player sees over the 3D view (weapons, status bar, screen text).
#include "panel.h"

#include "config.h"
#include "player.h"
#include "sprite.h"

int32_t PanelUpdateMode = 1;

// pending: draws the viewed player's panel sprites that go under the 3D view
void PreUpdatePanel(void) {}
// pending: draws the viewed player's panel sprites over the 3D view (weapon sprites and status bar)
void UpdatePanel(void) {}
// pending: removes the panel sprites marked to go after being shown
void pFlushPerms(PlayerRec *pp) { (void)pp; }
// pending: removes every panel sprite of the player
void pClearSpriteList(PlayerRec *pp) { (void)pp; }

void pToggleCrosshair(void) { gs.Crosshair = !gs.Crosshair; }

// pending: reads the weapon keys and switches, holsters and fires the weapon in hand
void WeaponOperate(PlayerRec *pp) { (void)pp; }
// pending: steps every on-screen sprite of the player by its state table
void pSpriteControl(PlayerRec *pp) { (void)pp; }
// pending: raises the idle-hands sprite (Chops)
void InitChops(PlayerRec *pp) { (void)pp; }
// pending: lowers the idle-hands sprite and removes it at the bottom
void ChopsSetRetract(PlayerRec *pp) { (void)pp; }
// pending: changes the body's health within its limits, with the pain sounds, and redraws the health display; until
// then only the health changes, kept between 0 and the player's limit
void PlayerUpdateHealth(PlayerRec *pp, int16_t value)
{
    UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    int32_t h = u->Health + value;
    const int32_t max = pp->MaxHealth > 0 ? pp->MaxHealth : 100;
    if (value > 0 && h > max) h = max;
    if (h < 0) h = 0;
    u->Health = (int16_t)h;
}
// pending: draws the time left in the status bar's time box
void PlayerUpdateTimeLimit(PlayerRec *pp) { (void)pp; }
