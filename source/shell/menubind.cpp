// The input setup's custom screens: binding keys and mouse buttons to the game functions.
#include "menus.h"
#include "menuparts.h"

#include "border.h"
#include "config.h"
#include "console.h"
#include "demo.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "mirrors.h"
#include "net.h"
#include "palette.h"
#include "player.h"
#include "savegame.h"
#include "screens.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "fx_man.h"
#include "keyboard.h"
#include "mmulti.h"
#include "osd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------------------------
// Custom screens: key and mouse binding

#define KEY_FUNCTIONS    NUMGAMEFUNCTIONS
#define CONSOLE_FUNCTION 49  // Show_Console: its key is the console's, and it has no second one
#define KEY_LIST_LINES   15
#define MOUSE_ROWS       10
#define MOUSE_FUNCTIONS  49  // the mouse may do every function but the console's
#define MOUSE_LIST_LINES 10

// State of the key screen, kept between calls: the chosen function, its column (0 primary, 1
// secondary), and whether the next key pressed is to be bound.
static int32_t keyfunction, keycolumn, keywaiting;
// State of the mouse screen: the chosen row (0 to 9), whether the function list is open, and the
// function marked in it.
static int32_t mouserow, mousechoosing, mousefunction;

// A function's name as shown: underscores as spaces.
static void functionname(int32_t f, char *out, size_t size)
{
    // An index outside the table gives an empty string, so the loop below has nothing to change.
    std::snprintf(out, size, "%s", f >= 0 && f < NUMGAMEFUNCTIONS ? gamefunctions[f] : "");
    for (char *c = out; *c; c++)
        if (*c == '_') *c = ' ';
}

// Centres on a screen 320 wide: a title 100 wide starts at x 110.
static void screentitle(const char *title)
{
    drawpic(160, 2, TITLE_BAR_PIC, 65536, 2, 0, MENU_ORIENT_TOPLEFT);
    int16_t w = 0, h = 0;
    MNU_MeasureStringLarge(title, &w, &h);
    MNU_DrawStringLarge((int16_t)((320 - w) / 2), 5, title);
}

static int16_t menuheight(const char *s)
{
    int16_t w = 0, h = 0;
    MNU_MeasureString(s, &w, &h);
    return h;
}

static void centredshaded(int32_t y, const char *text, int16_t shade)
{
    int16_t w = 0, h = 0;
    MNU_MeasureString(text, &w, &h);
    MNU_DrawString((int16_t)((320 - w) / 2), (int16_t)y, text, shade, 16);
}

// Both marks end at x 290. The lower one is fixed at 142 because both lists have their last line
// there: 30 + 8 * 14 for the keys, 70 + 8 * 9 for the mouse functions. Moving or resizing a list
// means changing it too.
static void morelines(int32_t top, bool above, bool below)
{
    const int16_t w = smallwidth("More...");
    if (above) MNU_DrawSmallString((int16_t)(290 - w), (int16_t)top, "More...", 8, 16);
    if (below) MNU_DrawSmallString((int16_t)(290 - w), 142, "More...", 8, 16);
}

// The first line of a list of `lines` around the current entry of `count`, `before` of them above it.
static int32_t listtop(int32_t current, int32_t before, int32_t lines, int32_t count)
{
    // With 7 before, 15 lines and current 30 the list starts at 23; with current 3 it starts at 0.
    // Near the end it stops at count - lines, keeping the list full. count must not be less than
    // lines, or the clamp's bounds cross.
    return std::clamp(current - before, 0, count - lines);
}

// Passes on what KeyboardKeys holds now, so the table must be changed before this is called. The
// console's key goes to the OSD rather than to the control code.
static void bindkey(int32_t f)
{
    if (f == CONSOLE_FUNCTION) OSD_CaptureKey(KeyboardKeys[f][0]);
    else CONTROL_MapKey(f, KeyboardKeys[f][0], KeyboardKeys[f][1]);
}

// 0xFF marks an empty slot. It and keys without a name are both shown as a dash.
static const char *keyname(uint8_t sc)
{
    const char *n = sc == 0xFF ? nullptr : getkeyname(sc);
    return n && n[0] ? n : "  -";
}

// Each call takes one step of input and draws the screen once. While keywaiting is set, the call
// only looks for the new key and shows the prompt; otherwise it moves through the list.
int32_t MNU_KeySetupCustom(int32_t call, MenuItemRec *item)
{
    // Must come before takecharge: it asks whether this screen was already running, and starts at
    // the top of the list if not.
    if (!incharge(MNU_KeySetupCustom)) keyfunction = keycolumn = keywaiting = 0;
    takecharge(MNU_KeySetupCustom, call, item);
    screentitle("Keys Setup");

    if (keywaiting) {
        char name[MAXGAMEFUNCTIONNAME + 1], line[96];
        functionname(keyfunction, name, sizeof(name));
        // Tested before KB_LastScan, so Escape cancels and can never be bound to a function.
        if (KB_KeyPressed(sc_Escape)) {
            KB_ClearKeyDown(sc_Escape);
            keywaiting = 0;
        } else if (KB_LastScan) {
            // Copied first, because KB_LastScan is zeroed before the code is stored.
            const uint8_t sc = KB_LastScan;
            KB_ClearKeyDown(sc);
            KB_LastScan = 0;
            KeyboardKeys[keyfunction][keycolumn] = sc;
            keywaiting = 0;
            bindkey(keyfunction);
        }
        std::snprintf(line, sizeof(line), "\"%s\" %s", name, keycolumn ? "(secondary)" : "(primary)");
        const char *lines[3] = {"Press the key to assign to", line, "or ESCAPE to cancel."};
        // For text 8 high this gives (191 - 24) / 2 = 83, so the lines fall at 83, 94 and 105.
        int32_t y = (191 - 3 * menuheight(lines[0])) / 2;
        for (const char *l : lines) {
            centredshaded(y, l, 0);
            y += menuheight(l) + 3;
        }
        // Returns before the menu input is read, so the key just bound does not also move or close
        // the list.
        return 1;
    }

    CONTROL_GetUserInput(&mnu_input);
    if (KB_KeyPressed(sc_Escape) || mnu_input.button1) {
        KB_ClearKeyDown(sc_Escape);
        // Clearing the callback is what ends the screen. The input is cleared as well, so the same
        // press is not left in mnu_input.
        cust_callback = nullptr;
        CONTROL_ClearUserInput(&mnu_input);
        return 1;
    }
    if (KB_KeyPressed(sc_Delete)) {
        KB_ClearKeyDown(sc_Delete);
        // The console's key can be replaced but not removed.
        if (keyfunction != CONSOLE_FUNCTION) {
            KeyboardKeys[keyfunction][keycolumn] = 0xFF;
            bindkey(keyfunction);
        }
    } else if (KB_KeyPressed(sc_Home)) {
        KB_ClearKeyDown(sc_Home);
        keyfunction = 0;
    } else if (KB_KeyPressed(sc_End)) {
        KB_ClearKeyDown(sc_End);
        keyfunction = KEY_FUNCTIONS - 1;
    } else if (KB_KeyPressed(sc_PgDn)) {
        KB_ClearKeyDown(sc_PgDn);
        // A page is 14 of the 15 lines, so a full jump is one line short of the list's height.
        keyfunction = std::min(keyfunction + 14, KEY_FUNCTIONS - 1);
    } else if (KB_KeyPressed(sc_PgUp)) {
        KB_ClearKeyDown(sc_PgUp);
        keyfunction = std::max(keyfunction - 14, 0);
    } else if (mnu_input.button0) {
        keywaiting = 1;
        // Forgets the press that picked this row; otherwise it could be taken as the key to bind
        // on the next call.
        KB_ClearKeysDown();
        KB_LastScan = 0;
    } else if (mnu_input.dir == dir_North) {
        keyfunction = std::max(keyfunction - 1, 0);
    } else if (mnu_input.dir == dir_South) {
        keyfunction = std::min(keyfunction + 1, KEY_FUNCTIONS - 1);
    } else if (mnu_input.dir == dir_East) {
        keycolumn = 1;
    } else if (mnu_input.dir == dir_West) {
        keycolumn = 0;
    }
    // Done after the moves, since any of them may land on the console's row, which has no
    // secondary key. The column stays 0 when the player moves on.
    if (keyfunction == CONSOLE_FUNCTION) keycolumn = 0;
    CONTROL_ClearUserInput(&mnu_input);

    // Seven lines above the current one put it in the middle of the 15, except near the ends.
    const int32_t top = listtop(keyfunction, 7, KEY_LIST_LINES, KEY_FUNCTIONS);
    for (int32_t n = 0; n < KEY_LIST_LINES; n++) {
        const int32_t f = top + n;
        const int16_t y = (int16_t)(30 + 8 * n);
        const bool current = f == keyfunction;
        char name[MAXGAMEFUNCTIONNAME + 1];
        functionname(f, name, sizeof(name));
        MNU_DrawSmallString(30, y, name, current ? 0 : 12, 16);
        for (int32_t c = 0; c < (f == CONSOLE_FUNCTION ? 1 : 2); c++) {
            const bool lit = current && c == keycolumn;
            // Three shades tell the cells apart: -5 for the slot that would be changed, 0 for the
            // rest of its row, and 12 for the other rows.
            MNU_DrawSmallString(c ? 206 : 150, y, keyname(KeyboardKeys[f][c]), current ? (lit ? -5 : 0) : 12,
                                current && lit ? 14 : 16);
        }
    }
    morelines(30, top > 0, top + KEY_LIST_LINES - 1 < KEY_FUNCTIONS - 1);
    return 1;
}

// Indexed by the button number from mouserowbutton. Rows 0 to 7 pair a click and a double click of
// the first four buttons, so row 5 is button 2, double. Rows 8 and 9 are the wheel, buttons 4 and
// 5, without a double click.
static const char *const mousebuttonnames[6] = {"Left", "Right", "Middle", "Thumb", "Wheel Down", "Wheel Up"};

// A row's button and whether it is the double click.
static void mouserowbutton(int32_t row, int32_t *button, int32_t *doubleclick)
{
    *button = row < 8 ? row / 2 : row - 4;
    *doubleclick = row < 8 ? row & 1 : 0;
}

// Row 5 reads "Double Middle" and row 8 "Wheel Down".
static void mouserowlabel(int32_t row, char *out, size_t size)
{
    int32_t b = 0, d = 0;
    mouserowbutton(row, &b, &d);
    std::snprintf(out, size, "%s%s", d ? "Double " : "", mousebuttonnames[b]);
}

// Works in two levels: a list of buttons, and over it a list of functions once mousechoosing is
// set. Choosing a function, or Escape, leads back to the buttons; Escape there closes the screen.
int32_t MNU_MouseSetupCustom(int32_t call, MenuItemRec *item)
{
    if (call == 2) return 0;
    if (!incharge(MNU_MouseSetupCustom)) { mouserow = mousechoosing = mousefunction = 0; }
    takecharge(MNU_MouseSetupCustom, call, item);
    screentitle("Mouse Setup");

    int32_t button = 0, dbl = 0;
    // Taken before the input is handled, so a delete or a choice applies to the row that was
    // marked when the call began.
    mouserowbutton(mouserow, &button, &dbl);
    CONTROL_GetUserInput(&mnu_input);

    if (!mousechoosing) {
        if (KB_KeyPressed(sc_Escape) || mnu_input.button1) {
            KB_ClearKeyDown(sc_Escape);
            cust_callback = nullptr;
            CONTROL_ClearUserInput(&mnu_input);
            return 1;
        }
        if (KB_KeyPressed(sc_Delete)) {
            KB_ClearKeyDown(sc_Delete);
            // -1 stands for no function. The table and the control code are told separately and
            // must be kept in step.
            MouseFunctions[button][dbl] = -1;
            CONTROL_MapButton(-1, button, dbl, 1);
        } else if (KB_KeyPressed(sc_Home) || KB_KeyPressed(sc_PgUp)) {
            KB_ClearKeyDown(sc_Home);
            KB_ClearKeyDown(sc_PgUp);
            mouserow = 0;
        } else if (KB_KeyPressed(sc_End) || KB_KeyPressed(sc_PgDn)) {
            KB_ClearKeyDown(sc_End);
            KB_ClearKeyDown(sc_PgDn);
            mouserow = MOUSE_ROWS - 1;
        } else if (mnu_input.button0) {
            mousechoosing = 1;
            // An unbound button holds -1, which the clamp turns into 0, so the list then opens on
            // its first function.
            mousefunction = std::clamp(MouseFunctions[button][dbl], 0, MOUSE_FUNCTIONS - 1);
        } else if (mnu_input.dir == dir_North) {
            mouserow = std::max(mouserow - 1, 0);
        } else if (mnu_input.dir == dir_South) {
            mouserow = std::min(mouserow + 1, MOUSE_ROWS - 1);
        }
        CONTROL_ClearUserInput(&mnu_input);
        // Nothing is drawn on this call; the next one shows the function list. The input was
        // cleared just above, so the press that opened the list does not also choose from it.
        if (mousechoosing) return 1;

        for (int32_t r = 0; r < MOUSE_ROWS; r++) {
            int32_t b = 0, d = 0;
            mouserowbutton(r, &b, &d);
            char label[32], name[MAXGAMEFUNCTIONNAME + 1];
            mouserowlabel(r, label, sizeof(label));
            const int32_t f = MouseFunctions[b][d];
            // A value outside the function table, -1 included, is shown as a dash.
            if (f >= 0 && f < NUMGAMEFUNCTIONS) functionname(f, name, sizeof(name));
            else std::snprintf(name, sizeof(name), "  -");
            const int16_t y = (int16_t)(30 + 8 * r);
            const bool current = r == mouserow;
            MNU_DrawSmallString(60, y, label, current ? 0 : 12, 16);
            MNU_DrawSmallString(150, y, name, current ? -5 : 12, current ? 14 : 16);
        }
        return 1;
    }

    // Goes back one level only: the old binding stands and the screen stays open.
    if (KB_KeyPressed(sc_Escape) || mnu_input.button1) {
        KB_ClearKeyDown(sc_Escape);
        mousechoosing = 0;
    } else if (KB_KeyPressed(sc_Home)) {
        KB_ClearKeyDown(sc_Home);
        mousefunction = 0;
    } else if (KB_KeyPressed(sc_End)) {
        KB_ClearKeyDown(sc_End);
        mousefunction = MOUSE_FUNCTIONS - 1;
    } else if (KB_KeyPressed(sc_PgDn)) {
        KB_ClearKeyDown(sc_PgDn);
        // Nine of the ten lines, so a full jump is one line short of the list's height.
        mousefunction = std::min(mousefunction + 9, MOUSE_FUNCTIONS - 1);
    } else if (KB_KeyPressed(sc_PgUp)) {
        KB_ClearKeyDown(sc_PgUp);
        mousefunction = std::max(mousefunction - 9, 0);
    } else if (mnu_input.dir == dir_North) {
        mousefunction = std::max(mousefunction - 1, 0);
    } else if (mnu_input.dir == dir_South) {
        mousefunction = std::min(mousefunction + 1, MOUSE_FUNCTIONS - 1);
    } else if (mnu_input.button0) {
        MouseFunctions[button][dbl] = mousefunction;
        CONTROL_MapButton(mousefunction, button, dbl, 1);
        mousechoosing = 0;
        // Forgets the press that made the choice, so it does not open the list again on the next
        // call.
        KB_LastScan = 0;
        KB_ClearKeysDown();
    }
    CONTROL_ClearUserInput(&mnu_input);
    // After a choice or a cancel this call draws nothing; the next one draws the button list.
    if (!mousechoosing) return 1;

    char label[32];
    mouserowlabel(mouserow, label, sizeof(label));
    const char *lines[3] = {"Select the function to assign to", label, "or ESCAPE to cancel."};
    int32_t y = 30;
    for (const char *l : lines) {
        centredshaded(y, l, 0);
        y += menuheight(l);
    }
    // For the last function, 48, this gives 48 - 4 = 44, held to 39 so that the ten lines end on
    // 48.
    const int32_t top = listtop(mousefunction, 4, MOUSE_LIST_LINES, MOUSE_FUNCTIONS);
    for (int32_t n = 0; n < MOUSE_LIST_LINES; n++) {
        char name[MAXGAMEFUNCTIONNAME + 1];
        functionname(top + n, name, sizeof(name));
        MNU_DrawSmallString(130, (int16_t)(70 + 8 * n), name, top + n == mousefunction ? 0 : 12, 16);
    }
    morelines(70, top > 0, top + MOUSE_LIST_LINES - 1 < MOUSE_FUNCTIONS - 1);
    return 1;
}
