// The menu system and the menu tree.
#include "menus.h"

int32_t ControlPanelType;

char EpisodeNames[2][26] = {"^Enter the Tsurin", "^Code of Honor"};
char EpisodeSubtitles[2][41] = {"Four levels of the Tsurin clan's war", "The rest of the war, to the last boss"};
char SkillNames[4][26] = {"^Tiny grasshopper", "^I Have No Fear", "^Who Wants Tsurin", "^No Pain, No Gain"};

// pending: builds the menu tree from the settings
void MNU_InitMenus(void) {}
// pending: opens and runs the menus when Escape is pressed
void MNU_CheckForMenus(void) {}
// pending: edits a line of text in the small font; until it exists every line is answered as cancelled
uint8_t MNU_InputSmallString(char *name, int16_t pix_width)
{
    (void)name;
    (void)pix_width;
    return 255;
}

int32_t UsingMenus, MenuInputMode, MenuButtonAutoRun, MenuButtonAutoAim;

// pending: draws the open menu over the frame
void MNU_DrawMenu(void) {}
// pending: measures the text in the menu font; until then 0 by 0
void MNU_MeasureString(const char *string, int16_t *w, int16_t *h)
{
    (void)string;
    *w = *h = 0;
}
