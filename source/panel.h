// Panel sprites: the pictures each player sees over the 3D view (weapons, status bar, screen text).
#pragma once

#include "gamedefs.h"

struct PLAYER;

// The head of a player's panel sprite list (a ring through the list head).
struct PANEL_SPRITE_LIST {
    PANEL_SPRITE_LIST *Next, *Prev;
};

void PreUpdatePanel(void);
void UpdatePanel(void);
void pFlushPerms(PLAYER *pp);
void pClearSpriteList(PLAYER *pp);
void pToggleCrosshair(void);

// Panel sprites (and the compass) are drawn; off while the help screens show.
extern int32_t PanelUpdateMode;
