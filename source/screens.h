// Front-end and level-end screens.
#pragma once

struct PlayerRec;

void GameIntro(void);
void StatScreen(PlayerRec *pp);
void MenuLevel(void);
void LoadingLevelScreen(void);
