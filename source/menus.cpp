// The menu system and the menu tree.
#include "menus.h"

int32_t ControlPanelType;
int16_t MenuTextShade;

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
