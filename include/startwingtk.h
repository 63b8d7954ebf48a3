// The start-up window's shared core: a GTK 3 window with a settings tab the program fills, a message tab and the
// buttons Cancel and Start. The game and the editor build their own settings windows on it.
#pragma once

#include <cstdint>

// Kinds of control of the settings tab.
enum swgkind { SWG_POPUP, SWG_CHECK };
struct swgcontrol {
    swgkind kind;
    const char *label; // the pop-up's caption or the check box's text
};

// Opens the window in messages mode with the given settings controls (numbered from 0 in their order, at most
// 16): 0 opened, 1 already open, -1 no display or the window could not be made.
int32_t swg_open(const char *name, const swgcontrol *controls, int32_t ncontrols);
// 1 when there is no window; else closes it and 0.
int32_t swg_close(void);
int32_t swg_isopen(void);
// Appends to the message view, following its end only while it shows the end. -1 for no text, 1 no window, 0.
int32_t swg_puts(const char *text);
int32_t swg_settitle(const char *title);
// Lets the window redraw what needs redrawing.
void swg_idle(void);

// Settings mode: the settings tab selected, its controls, Cancel and Start enabled.
void swg_runmode(void);
// Messages mode: the message tab selected; the settings controls disabled apart from one (-1 none), the
// buttons disabled.
void swg_messagesmode(int32_t keepenabled);
// Runs the window modally until Start (1) or Cancel (0); -1 when the window was closed otherwise or there is
// none.
int32_t swg_run(void);

// The pop-up menus and check boxes, by control number. Out-of-range numbers and kinds are ignored (-1).
void swg_popupclear(int32_t id);
void swg_popupadd(int32_t id, const char *title);
void swg_popupselect(int32_t id, int32_t pos); // -1: no item selected
int32_t swg_popupselected(int32_t id);
int32_t swg_popupcount(int32_t id);
void swg_checkset(int32_t id, int32_t on);
int32_t swg_checkget(int32_t id);
int32_t swg_enabled(int32_t id);
// Called when the user clicks a check box or picks a pop-up item (not for changes made through these calls).
typedef void (*swgchangefn)(int32_t id);
void swg_onchange(swgchangefn fn);

// A script standing in for the user during the modal run: called every 20 ms, it answers what to click
// (SWG_CLICK_START, SWG_CLICK_CANCEL, SWG_CLICK_CONTROL + a check box's number) or SWG_CLICK_NONE.
enum { SWG_CLICK_NONE = -1, SWG_CLICK_CANCEL = 0, SWG_CLICK_START = 1, SWG_CLICK_CONTROL = 100 };
typedef int32_t (*swgscriptfn)(void);
void swg_setscript(swgscriptfn fn);
// Writes what the window shows now as a PNG file: 0, or -1.
int32_t swg_snapshot(const char *pngpath);
