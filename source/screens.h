// Front-end and level-end screens.
#pragma once

struct PLAYER;

void GameIntro(void);
void StatScreen(PLAYER *pp);
void MenuLevel(void);
void LoadingLevelScreen(void);
