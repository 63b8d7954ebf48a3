// Front-end and level-end screens.
#include "screens.h"

// pending: the logo, the intro cutscene and the menu screen before the first level
void GameIntro(void) {}
// pending: the bonus or frag screen after a level
void StatScreen(PlayerRec *pp) { (void)pp; }
// pending: the menu screen loop between games
void MenuLevel(void) {}
// pending: the loading picture with the level's title
void LoadingLevelScreen(void) {}
