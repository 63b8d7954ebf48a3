// The menu engine: groups of items, the cursor, drawing, opening and closing, input, the text line and the dialog.
#include "menus.h"
#include "menuparts.h"

#include "border.h"
#include "config.h"
#include "console.h"
#include "demo.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "input.h"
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
// State

MenuGroupRec *currentmenu;
// The path of open groups: the root sits at index 0 and menuarray[menuarrayptr] is the group in
// currentmenu. downlevel() pushes, backstep() pops, and whoever changes one of the two must change
// the other with it.
MenuGroupRec *menuarray[MAX_MENU_DEPTH];
int16_t menuarrayptr;
int32_t ControlPanelType;
int32_t UsingMenus, MenuInputMode;
// While this is set, MNU_DoMenu() and MNU_DrawMenu() hand their whole pass to it, with the stored
// call and item, and leave the groups alone.
MenuGroupFunc cust_callback;
int32_t cust_callback_call;
MenuItemRec *cust_callback_item;
// mnu_input is what the current pass acts on. mnu_input_buffered keeps the buttons that went down
// until they are let go.
ControlUserInputRec mnu_input, mnu_input_buffered = {0, 0, dir_None}, order_input_buffered = {0, 0, dir_None};
int16_t buttonsettings[MAX_BUTTONS];
int32_t slidersettings[MAX_SLIDERS];
int16_t MenuTextShade;
const char *dialog[2];
int16_t EpisodeMenuSelection;
int32_t MenuButtonAutoRun, MenuButtonAutoAim;
int32_t passwordvalid;
int32_t FirstTimeIntoGame;
int32_t validresolutions[MAX_VALID_RESOLUTIONS][2], numvalidresolutions;
int32_t validbpps[MAX_VALID_BPPS], numvalidbpps;

static int32_t limitclock;  // the clock at the last navigation step
// The last menu sound of each kind, so that a sound still playing is not started again.
static int32_t movevoice = -1, selectvoice = -1, backvoice = -1, hotkeyvoice = -1, exitvoice = -1;

// ---------------------------------------------------------------------------------------------------------------
// Small services

PlayerRec *localplayer(void) { return &Player[myconnectindex]; }
bool networkgame(void) { return CommEnabled || numplayers > 1; }

// Out-of-range pictures count as 0 wide, so position arithmetic can use the result unchecked.
int16_t tilewidth(int32_t pic) { return pic >= 0 && pic < MAXTILES ? tilesizx[pic] : 0; }

void drawpic(int32_t x, int32_t y, int32_t pic, int32_t scale, int32_t shade, int32_t pal, int32_t orientation)
{
    // Picture 0 stands for none, so callers may pass an unset picture. Coordinates arrive in whole
    // 320 x 200 units and go on in 16.16 fixed point.
    if (pic <= 0 || pic >= MAXTILES) return;
    rotatesprite(x << 16, y << 16, scale, 0, (int16_t)pic, (int8_t)shade, (uint8_t)pal, (uint8_t)orientation, 0, 0,
                 xdim - 1, ydim - 1);
}

// A menu sound without position, not restarted while the last one of its kind still plays.
static void menusound(int32_t num, int32_t *voice)
{
    // The starting value -1 fails the first test, so a kind that has not played yet starts at
    // once.
    if (*voice > 0 && FX_SoundActive(*voice)) return;
    int32_t x = 0, y = 0, z = 0;
    *voice = PlaySound(num, &x, &y, &z, 0);
}

// Forgets the pressed state of the game functions, so that a key that worked a menu does not also
// act in the game.
static void clearfunctions(void)
{
    for (int32_t i = 0; i < NUMGAMEFUNCTIONS; i++) CONTROL_ClearButton(i);
}

// Counts up to the mi_end entry, which is not included. A missing group or a custom screen without
// items gives 0, which callers take as nothing to select.
int32_t itemcount(const MenuGroupRec *g)
{
    int32_t n = 0;
    if (g && g->items)
        while (g->items[n].kind != mi_end) n++;
    return n;
}

// The cursor is checked against the item count here, so callers need only test for null: a custom
// screen, an empty group and a stray cursor all give it.
MenuItemRec *selecteditem(MenuGroupRec *g)
{
    const int32_t n = itemcount(g);
    if (!n || g->cursor < 0 || g->cursor >= n) return nullptr;
    return &g->items[g->cursor];
}

void preprocessall(MenuGroupRec *g)
{
    // Each item's hook sets its disabled bit from the present state of the game, so this has to
    // run whenever a group is entered and before it is drawn.
    if (!g || !g->items) return;
    for (MenuItemRec *i = g->items; i->kind != mi_end; i++)
        if (i->preprocess) i->preprocess(i);
}

void setdisabled(MenuItemRec *item, bool disabled)
{
    if (disabled) item->flags |= mf_disabled;
    else item->flags &= ~mf_disabled;
}

void centred(int32_t y, const char *text)
{
    // Centres on the 320-unit screen width: a text 100 units wide starts at x = 110.
    int16_t w = 0, h = 0;
    MNU_MeasureString(text, &w, &h);
    MNU_DrawString((int16_t)((320 - w) / 2), (int16_t)y, text, 1, 16);
}

bool incharge(MenuGroupFunc screen) { return cust_callback == screen; }

// From the next pass on, the menus call this screen with the same call and item until it sets
// cust_callback to null itself.
void takecharge(MenuGroupFunc screen, int32_t call, MenuItemRec *item)
{
    cust_callback = screen;
    cust_callback_call = call;
    cust_callback_item = item;
}

// ---------------------------------------------------------------------------------------------------------------
// Cursor

void MNU_SelectItem(MenuGroupRec *group, int16_t index, int32_t draw)
{
    // An index outside the group changes nothing, so the cursor cannot be moved to a place that
    // has no item.
    const int32_t n = itemcount(group);
    if (!n || index < 0 || index >= n) return;
    // Only a real move clears the old mark. Selecting the present index again just sets its flag
    // and, if asked, draws it, which drawgroup() and MNU_SetupGroup() rely on.
    if (index != group->cursor && group->cursor >= 0 && group->cursor < n) {
        MenuItemRec *old = &group->items[group->cursor];
        old->flags &= ~mf_selected;
        if (draw) MNU_DrawItem(old);
    }
    // The cursor moves before the drawing, because MNU_DrawItem() finds the selected item through
    // it.
    group->cursor = index;
    MenuItemRec *item = &group->items[index];
    item->flags |= mf_selected;
    if (draw) MNU_DrawItem(item);
}

// Steps the cursor over the text lines; a group with nothing to select is left as it is after one round.
static void stepitem(int32_t step)
{
    MenuGroupRec *g = currentmenu;
    const int32_t n = itemcount(g);
    if (!n) return;
    // A cursor outside the group starts from the first item.
    int32_t i = g->cursor >= 0 && g->cursor < n ? g->cursor : 0;
    for (int32_t tries = 0; tries < n; tries++) {
        // Adding n keeps the remainder from going negative: with 5 items, a step of -1 from 0
        // gives (0 - 1 + 5) % 5 = 4, the last item. Disabled items are not skipped, only text
        // lines are.
        i = (i + step + n) % n;
        if (g->items[i].kind != mi_text) {
            MNU_SelectItem(g, (int16_t)i, 0);
            return;
        }
    }
}

void MNU_NextItem(void) { stepitem(1); }
void MNU_PrevItem(void) { stepitem(-1); }

// ---------------------------------------------------------------------------------------------------------------
// Drawing

void MNU_ItemPostProcess(MenuItemRec *item)
{
    // The given item only decides, by a non-zero button index, whether anything runs. The hook
    // that runs is the selected item's.
    if (!item || !item->button) return;
    MenuItemRec *sel = selecteditem(currentmenu);
    if (sel && sel->postprocess) sel->postprocess(sel);
}

void MNU_DrawItem(MenuItemRec *item)
{
    // Draws the cursor beside an item and, for a picture item, the highlight. The selected item's
    // hook comes first, so it runs even when the item has no picture and nothing is drawn.
    if (!item) return;
    MenuItemRec *sel = selecteditem(currentmenu);
    if (sel && sel->postprocess) sel->postprocess(sel);
    if (!item->pic) return;

    const int32_t w = tilewidth(CURSOR_PIC);
    // The cursor is drawn by its centre at half size, so a quarter of its full width is half of
    // what is seen. A 20-unit tile is centred at x - 7 and ends at x - 2, just left of the text.
    if (item->text) drawpic(item->x - w / 4 - 2, item->y + 4, CURSOR_PIC, 32768, item->shade, 0, MENU_ORIENT);
    else drawpic(item->x - w / 2 + 3, item->y + 8, CURSOR_PIC, 57344, item->shade, 0, MENU_ORIENT);
    SetRedrawScreen(localplayer());

    // The label itself was already drawn by drawgroup(); a text item needs only the cursor.
    if (item->text) return;
    // A disabled item can hold the cursor but is not lit. A lit picture other than a button gets a
    // new random shade at each drawing, which makes it flicker.
    const bool lit = (item->flags & mf_selected) && !(item->flags & mf_disabled);
    if (item->kind == mi_button)
        drawpic(item->x + tilewidth(BUTTON_OFF_PIC) + 4, item->y, item->pic, 65536, item->shade, lit ? 2 : 0,
                MENU_ORIENT);
    else if (lit) drawpic(item->x, item->y, item->pic, 65536, StdRandomRange(50) - 30, 2, MENU_ORIENT);
}

static void drawgroup(MenuGroupRec *g)
{
    // A title text wins over a title picture; the picture is used only where there is no text.
    if (g->text) {
        drawpic(160, g->y - 3, TITLE_BAR_PIC, 65536, g->shade, 0, MENU_ORIENT_TOPLEFT);
        int16_t w = 0, h = 0;
        MNU_MeasureString(g->text, &w, &h);
        MNU_DrawString((int16_t)((320 - w) / 2), (int16_t)g->y, g->text, 1, 16);
    } else if (g->titlepic) {
        drawpic(g->x, g->y, g->titlepic, 65536, g->shade, 0, MENU_ORIENT);
    }
    // A screen without items ends here, so the draw callback with call 2 below is reached only by
    // groups that have items.
    if (!g->items) return;

    for (MenuItemRec *i = g->items; i->kind != mi_end; i++) {
        // Picture 0 hides the whole item, its label included.
        if (!i->pic) continue;
        if (i->kind == mi_button) {
            MNU_DoButton(i, 1);
        } else if (!i->text) {
            drawpic(i->x, i->y, i->pic, 65536, i->shade, 0, MENU_ORIENT);
        } else {
            // The shade is a shared global, so it goes back to 0 after each label; otherwise the
            // dimming would spread to the items that follow.
            if (i->flags & mf_disabled) MenuTextShade = 20;
            MNU_DrawString((int16_t)i->x, (int16_t)i->y, i->text, MenuTextShade, 16);
            MenuTextShade = 0;
        }
    }
    // Sliders come in a second pass, on top of the labels, and are drawn even where the item has
    // no picture of its own.
    for (MenuItemRec *i = g->items; i->kind != mi_end; i++)
        if (i->kind == mi_slider) MNU_DoSlider(0, i, 1);
    // Selecting the current index again draws the cursor over the finished items. The group's own
    // callback follows last, so that what it draws lies on top.
    MNU_SelectItem(g, g->cursor, 1);
    if (g->draw) g->draw(2, nullptr);
}

void MNU_DrawMenu(void)
{
    // The same callback also receives the input passes from MNU_DoMenu(). The quick load and quit
    // questions tell the two apart by DrawScreen and stop after drawing when it is set.
    if (cust_callback) {
        cust_callback(cust_callback_call, cust_callback_item);
        return;
    }
    if (currentmenu && (currentmenu->items || currentmenu->titlepic)) drawgroup(currentmenu);
}

void MNU_SetupGroup(void)
{
    if (!currentmenu) return;
    // Puts back the selected flag, which backstep() took away when the group was last left; the
    // cursor itself was kept.
    MNU_SelectItem(currentmenu, currentmenu->cursor, 0);
    if (currentmenu->items || currentmenu->titlepic) drawgroup(currentmenu);
}

// ---------------------------------------------------------------------------------------------------------------
// Opening and closing

void MNU_SetupMenu(void)
{
    // The clamp matches the nine entries of rootmenulist, so an odd ControlPanelType still opens a
    // root.
    const int32_t root = std::clamp<int32_t>(ControlPanelType, 0, 8);
    currentmenu = rootmenulist[root];
    menuarrayptr = 0;
    menuarray[0] = currentmenu;
    if (root == 0) {
        mnu_input_buffered.button0 = mnu_input_buffered.button1 = 0;
    } else {
        mnu_input_buffered = {0, 0, dir_None};
    }
    order_input_buffered = {0, 0, dir_None};
    KB_ClearKeysDown();
    // The old screen must be dropped before the draw callback below runs, because a screen without
    // items may install itself there through takecharge().
    cust_callback = nullptr;
    if (!currentmenu->items && currentmenu->draw) currentmenu->draw(0, nullptr);
    // The main menu opens on its first item each time, while other groups keep the cursor of the
    // last visit.
    if (currentmenu == &maingroup) maingroup.cursor = 0;
    preprocessall(currentmenu);
}

void SetupMenu(void)
{
    // Opens the menus without an input pass, and does nothing when they are already up or the
    // console is open.
    if (UsingMenus || ConPanel) return;
    MNU_SetupMenu();
    UsingMenus = 1;
    KB_ClearKeyDown(sc_Escape);
}

void ExitMenus(void)
{
    // Closes the menus and goes back to the main root for the next opening. cust_callback is left
    // alone, so a custom screen has to clear it before it calls this.
    UsingMenus = 0;
    ControlPanelType = 0;
    // While a load is waiting to be finished outside the move loop, the game is neither resumed
    // nor redrawn here.
    if (LoadGameOutsideMoveLoop) return;
    ResumeGame();
    SetRedrawScreen(localplayer());
}

void ResetMenuInput(void)
{
    // Drops a custom screen and any typing, but does not close the menus: UsingMenus stays as it
    // is.
    cust_callback = nullptr;
    InputMode = 0;
    // The screen that owned a typed line is gone with it.
    MenuInputMode = 0;
}

// What opening the menus does besides the first input pass: the settings loaded, the local info lines removed.
static void openmenus(void)
{
    // The opening key is cleared first so that it does not also choose something. The settings are
    // loaded before MNU_DoMenu(), which sets up the root group and runs the items' hooks.
    KB_ClearKeysDown();
    MNU_InitMenus();
    MNU_DoMenu();
    pMenuClearTextLine(localplayer());
}

void MNU_CheckForMenus(void)
{
    if (UsingMenus) {
        MNU_DoMenu();
        return;
    }
    // With the console open, Escape is left pressed for others to read; it is cleared only when
    // the menus take it.
    if (!KB_KeyPressed(sc_Escape) || dimensionmode != 3 || ConPanel) return;
    KB_ClearKeyDown(sc_Escape);
    openmenus();
    // Only a game with a single player and no demo playing or recording is paused here, and a
    // pause already in force is left untouched.
    if (numplayers < 2 && !GamePaused && !DemoPlaying && !DemoRecording && !PauseKeySet) GamePaused = 1;
}

void MNU_CheckForMenusAnyKey(void)
{
    if (UsingMenus) {
        MNU_DoMenu();
        return;
    }
    if (!KeyPressed() || ConPanel) return;
    openmenus();
}

// ---------------------------------------------------------------------------------------------------------------
// Input

// A link's child becomes the current group.
static void downlevel(MenuItemRec *item)
{
    // The action runs while the parent is still current, so it can prepare what the child will
    // show.
    if (item->action) item->action();
    // A link must have a child. Without one the game is shut down and the program ends.
    if (!item->child) {
        TerminateGame();
        std::printf("MNU_DownLevel() - NULL card\n");
        std::exit(0);
    }
    // With the stack full, at index MAX_MENU_DEPTH - 1, the link is not followed and the current
    // group is shown again.
    if (menuarrayptr < MAX_MENU_DEPTH - 1) {
        menuarray[++menuarrayptr] = item->child;
        currentmenu = item->child;
        SetFragBar(localplayer());
        // A group without items is entered by its draw callback with call 0. A non-zero answer
        // gives the level back at once, so the parent is current again; a screen that called
        // takecharge() goes on running over it through cust_callback.
        if (!currentmenu->items && currentmenu->draw && currentmenu->draw(0, nullptr) && menuarrayptr > 0) {
            currentmenu = menuarray[--menuarrayptr];
            SetFragBar(localplayer());
        }
    }
    preprocessall(currentmenu);
    MNU_SetupGroup();
    SetRedrawScreen(localplayer());
}

static void selectitem(void)
{
    menusound(SND_SELECT, &selectvoice);
    KB_ClearKeysDown();
    MenuItemRec *item = selecteditem(currentmenu);
    if (!item) return;
    // The disabled bit may be older than the state it was taken from, so the hook is asked once
    // more. The item is refused only if the bit is still set afterwards.
    if (item->flags & mf_disabled) {
        if (!item->preprocess) return;
        item->preprocess(item);
        if (item->flags & mf_disabled) return;
    }
    switch (item->kind) {
    case mi_action:
        if (item->action) item->action();
        break;
    case mi_button:
        // The state flips between 0 and 1, then MNU_DoButton() carries it to the setting, and only
        // then does the item's action run, so the action sees the new value.
        if (item->button >= 0 && item->button < MAX_BUTTONS) buttonsettings[item->button] ^= 1;
        MNU_DoButton(item, 0);
        if (item->action) item->action();
        break;
    case mi_link: downlevel(item); break;
    default: break;
    }
}

static void backstep(void)
{
    menusound(SND_SELECT, &backvoice);
    // At the root there is nothing to go back to, so the step closes the menus, with the exit
    // sound on top.
    if (menuarrayptr == 0) {
        menusound(SND_EXIT, &exitvoice);
        ExitMenus();
        return;
    }
    // The mark is removed while the old group is still current; after the pop, selecteditem()
    // would find the parent's item.
    if (MenuItemRec *item = selecteditem(currentmenu)) item->flags &= ~mf_selected;
    currentmenu = menuarray[--menuarrayptr];
    SetFragBar(localplayer());
    MNU_SetupGroup();
    SetRedrawScreen(localplayer());
}

// The first item whose hotkey is down becomes the selection, without acting.
static bool hotkeys(void)
{
    if (!currentmenu || !currentmenu->items) return false;
    for (MenuItemRec *i = currentmenu->items; i->kind != mi_end; i++) {
        if (!i->hotkey || !KB_KeyPressed(i->hotkey)) continue;
        MNU_SelectItem(currentmenu, (int16_t)(i - currentmenu->items), 0);
        menusound(SND_MOVE, &hotkeyvoice);
        // A button waiting for its release is dropped, or letting it go would choose the item the
        // hotkey has just selected.
        mnu_input_buffered.button0 = mnu_input_buffered.button1 = 0;
        return true;
    }
    return false;
}

void MNU_DoMenu(void)
{
    // One pass runs in a fixed order: a custom screen takes it whole; otherwise the input is
    // gathered, one action is carried out, the group's check runs, and used keys are cleared.
    if (cust_callback) {
        cust_callback(cust_callback_call, cust_callback_item);
        return;
    }
    if (!UsingMenus && !ConPanel) {
        MNU_SetupMenu();
        UsingMenus = 1;
        KB_ClearKeyDown(sc_Escape);
    }
    if (!currentmenu) return;

    // If the clock was set back, the stored time would lie in the future and block navigation
    // until the clock caught up.
    limitclock = std::min(limitclock, totalclock);
    mnu_input = {0, 0, dir_None};

    // While a line is typed, mnu_input stays empty, so the keys of the text neither move the
    // cursor nor choose anything.
    if (!MenuInputMode) {
        ControlUserInputRec fresh = {0, 0, dir_None};
        CONTROL_GetUserInput(&fresh);
        mnu_input_buffered.dir = fresh.dir;
        bool held = false;
        // A button that goes down is only remembered here. While it stays unchanged the pass
        // counts as held, which also stops the directions.
        if (!mnu_input_buffered.button0 && !mnu_input_buffered.button1) {
            mnu_input_buffered.button0 = fresh.button0;
            mnu_input_buffered.button1 = fresh.button1;
        } else if (fresh.button0 == mnu_input_buffered.button0 && fresh.button1 == mnu_input_buffered.button1) {
            // A release that comes too early waits in the buffer. With the last step at 100, a
            // button let go at 105 acts in the first pass at 108 or later, since 8 counts must
            // have gone by.
            held = true;
        } else if (totalclock - limitclock >= MENU_STEP_COUNTS + 1) {
            // A button acts when it is let go.
            mnu_input.button0 = mnu_input_buffered.button0;
            mnu_input.button1 = mnu_input_buffered.button1;
            mnu_input_buffered.button0 = fresh.button0;
            mnu_input_buffered.button1 = fresh.button1;
        }
        // This paces a held direction: after a step at 100 the next comes at 108 at the earliest.
        // The time restarts even when no direction was given.
        if (!held && totalclock - limitclock > MENU_STEP_COUNTS) {
            mnu_input.dir = mnu_input_buffered.dir;
            if (mnu_input.dir != dir_None) menusound(SND_MOVE, &movevoice);
            limitclock = totalclock;
            mnu_input_buffered.dir = dir_None;
        }
    }

    bool acted = true;
    MenuItemRec *item = selecteditem(currentmenu);
    // At most one action per pass, the first that fits. West and east count only on a slider; on
    // other items the pass goes on to the back button and the hotkeys.
    if (mnu_input.dir == dir_North) MNU_PrevItem();
    else if (mnu_input.dir == dir_South) MNU_NextItem();
    else if (mnu_input.button0) selectitem();
    else if ((mnu_input.dir == dir_West || mnu_input.dir == dir_East) && item && item->kind == mi_slider)
        MNU_DoSlider(mnu_input.dir == dir_West ? -1 : 1, item, 0);
    else if (mnu_input.button1) backstep();
    else
        // Letters typed into a menu's text line are no hotkeys.
        acted = !MenuInputMode && hotkeys();

    // The action may have closed the menus or changed the group, so both are looked at again. This
    // also runs during typing, when nothing above has acted.
    if (UsingMenus && currentmenu && currentmenu->check) currentmenu->check(0, nullptr);

    // A press that was used must not be read again in the next pass or reach the game. Without an
    // action the keys stay as they are.
    if (acted) {
        KB_ClearKeysDown();
        clearfunctions();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Text lines and the dialog

// Takes the typed characters waiting in the keyboard queue into the line; width measures the line as it stands.
static uint8_t inputline(char *name, int32_t size, int32_t maxlen, int16_t pix_width, int16_t (*width)(const char *))
{
    if (size <= 0) return 0;
    // Reads until the queue is empty or the line ends; characters behind an Enter or Escape stay
    // in the queue.
    while (KB_KeyWaiting()) {
        const char ch = KB_Getch();
        if (ch == 0) {
            // An extended key: its code follows; 'h' ends the line like Enter.
            if (KB_KeyWaiting() && KB_Getch() == 104) return 0;
            continue;
        }
        // The length is bounded by size, so a buffer without a terminator is not read past its
        // end, and nothing is added to it.
        const int32_t len = (int32_t)strnlen(name, (size_t)size);
        if (ch == 8) {
            if (len) name[len - 1] = 0;
        } else if (ch == 27) {
            return 255;
        } else if (ch == 13) {
            return 0;
        } else if ((uint8_t)ch >= 32 && (uint8_t)ch < 127) {
            // The width is tested before the character is added, so the line can end one character
            // over the limit: at 113 of 114 units, one 8 units wide is still taken and makes 121.
            if (len < maxlen && len < size - 1 && width(name) < pix_width) {
                name[len] = ch;
                name[len + 1] = 0;
            }
        }
    }
    return 1;
}

static int16_t menuwidth(const char *s)
{
    int16_t w = 0, h = 0;
    MNU_MeasureString(s, &w, &h);
    return w;
}

int16_t smallwidth(const char *s)
{
    int16_t w = 0, h = 0;
    MNU_MeasureSmallString(s, &w, &h);
    return w;
}

uint8_t MNU_InputString(char *name, int16_t pix_width, int32_t size)
{
    return inputline(name, size, size - 1, pix_width, menuwidth);
}

// The console and chat line: up and down step through the command history every fourth tic.
uint8_t MNU_InputSmallString(char *name, int16_t pix_width, int32_t size)
{
    // The history is left alone while a chat message is typed.
    if (!MoveSkip4 && !MessageInputMode) {
        ControlUserInputRec ui;
        CONTROL_GetUserInput(&ui);
        if (ui.dir == dir_North) CON_CommandHistory(1);
        else if (ui.dir == dir_South) CON_CommandHistory(-1);
    }
    // The smaller limit counts: a buffer of 80 holds 79 characters, and even a larger one stops at
    // 255.
    return inputline(name, size, 255, pix_width, smallwidth);
}

bool MNU_Dialog(void)
{
    int32_t lines = 0;
    int16_t h = 8;
    // The first loop only counts and measures, up to two lines or a null; h keeps the height of
    // the last one.
    while (lines < 2 && dialog[lines]) {
        int16_t w = 0;
        MNU_MeasureString(dialog[lines], &w, &h);
        lines++;
    }
    int32_t y = (200 - (h + 2) * lines) / 2;
    for (int32_t i = 0; i < lines; i++) {
        int16_t w = 0, lh = 0;
        MNU_MeasureString(dialog[i], &w, &lh);
        MNU_DrawString((int16_t)((320 - w) / 2), (int16_t)y, dialog[i], 1, 16);
        y += h + 3;
    }
    // Read afresh, so that a key still held from the menus does not answer.
    CONTROL_ClearUserInput(&mnu_input);
    // The result stays in mnu_input for the caller: MNU_QuitCustom() takes button1 from it as a
    // no.
    CONTROL_GetUserInput(&mnu_input);
    return KB_KeyPressed(sc_Y) || KB_KeyPressed(sc_Return);
}
