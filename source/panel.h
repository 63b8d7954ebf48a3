// Panel sprites: the pictures each player sees over the 3D view (weapons, status bar, screen text).
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct PanelSpriteRec;

// The head of a player's panel sprite list (a ring through the list head).
struct PANEL_SPRITE_LIST {
    PANEL_SPRITE_LIST *Next, *Prev;
};

void PreUpdatePanel(void);
void UpdatePanel(void);
void pFlushPerms(PlayerRec *pp);
void pClearSpriteList(PlayerRec *pp);
void pToggleCrosshair(void);

// Panel sprites (and the compass) are drawn; off while the help screens show.
extern int32_t PanelUpdateMode;

// The weapon keys and the weapon in hand, once a tick for each living player.
void WeaponOperate(PlayerRec *pp);
// Steps the player's on-screen sprites, once a tick.
void pSpriteControl(PlayerRec *pp);
// The idle-hands animation: raise it, and lower it again.
void InitChops(PlayerRec *pp);
void ChopsSetRetract(PlayerRec *pp);
// Changes the body's health by value (within its limits) and redraws the health display.
void PlayerUpdateHealth(PlayerRec *pp, int16_t value);
// Redraws the time left of a death-match time limit.
void PlayerUpdateTimeLimit(PlayerRec *pp);
