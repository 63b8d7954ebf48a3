// The menu system and the menu tree.
#pragma once

#include "gamedefs.h"

extern int32_t ControlPanelType;

// The new-game menus' episode and skill names (a colour marker, then up to 24 characters) and the episode
// subtitles (up to 40); the custom game script may replace them before the menus are built.
extern char EpisodeNames[2][26], EpisodeSubtitles[2][41], SkillNames[4][26];
// The shade of menu texts in the large font; 0 between menu drawings.
extern int16_t MenuTextShade;
extern int32_t UsingMenus, MenuInputMode, MenuButtonAutoRun, MenuButtonAutoAim;

void MNU_DrawMenu(void);
void MNU_InitMenus(void);
void MNU_CheckForMenus(void);
// Edits a line in place up to width pixels: 0 Enter, 255 Escape, 1 still typing.
uint8_t MNU_InputSmallString(char *name, int16_t pix_width);
