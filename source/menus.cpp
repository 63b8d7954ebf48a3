// The menu system and the menu tree.
#include "menus.h"

#include "build.h"
#include "console.h"
#include "control.h"
#include "game.h"
#include "keyboard.h"
#include "sprite.h"

#include <cstring>

int32_t ControlPanelType;
int16_t MenuTextShade;

char EpisodeNames[2][26] = {"^Enter the Tsurin", "^Code of Honor"};
char EpisodeSubtitles[2][41] = {"Four levels of the Tsurin clan's war", "The rest of the war, to the last boss"};
char SkillNames[4][26] = {"^Tiny grasshopper", "^I Have No Fear", "^Who Wants Tsurin", "^No Pain, No Gain"};

// pending: builds the menu tree from the settings
void MNU_InitMenus(void) {}
// pending: opens and runs the menus when Escape is pressed
void MNU_CheckForMenus(void) {}
// The width of a text in the small font (tile 2897 + character).
static int32_t SmallStringWidth(const char *s)
{
    int32_t w = 0;
    for (; *s; s++) {
        const int32_t pic = 2897 + (uint8_t)*s;
        if (pic < MAXTILES) w += tilesizx[pic];
    }
    return w;
}

// The console and chat line: takes the typed characters waiting in the keyboard queue. The line stops at 255
// characters (its buffer holds 256) and at the width in the small font.
uint8_t MNU_InputSmallString(char *name, int16_t pix_width)
{
    if (!MoveSkip4 && !MessageInputMode) {
        ControlUserInputRec ui;
        CONTROL_GetUserInput(&ui);
        if (ui.dir == dir_North) CON_CommandHistory(1);
        else if (ui.dir == dir_South) CON_CommandHistory(-1);
    }
    while (KB_KeyWaiting()) {
        const char ch = KB_Getch();
        if (ch == 0) {
            // An extended key: its code follows; 'h' ends the line like Enter.
            if (KB_KeyWaiting() && KB_Getch() == 104) return 0;
            continue;
        }
        size_t len = std::strlen(name);
        if (ch == 8) {
            if (len) name[len - 1] = 0;
        } else if (ch == 27) {
            return 255;
        } else if (ch == 13) {
            return 0;
        } else if ((uint8_t)ch >= 32 && (uint8_t)ch < 127) {
            if (len < 255 && SmallStringWidth(name) < pix_width) {
                name[len] = ch;
                name[len + 1] = 0;
            }
        }
    }
    return 1;
}

int32_t UsingMenus, MenuInputMode, MenuButtonAutoRun, MenuButtonAutoAim;

// pending: draws the open menu over the frame
void MNU_DrawMenu(void) {}
