// The start-up window's shared core: a GTK 3 window with a settings tab the program fills, a message tab and the
// buttons Cancel and Start. The game and the editor build their own settings windows on it.
#pragma once

#include <cstdint>
#include <vector>

// Kinds of control of the settings tab.
enum swgkind { SWG_POPUP, SWG_CHECK, SWG_TABLE };
struct swgcontrol {
    swgkind kind;
    const char *label;            // the pop-up's or table's caption, or the check box's text
    const char *const *columns = nullptr; // a table's column titles, ended by NULL (at most 4)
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
// The close, puts and settitle entries of a settings window that also keeps the start-up message log, for the
// program's startwinops (its open entry starts the log itself).
int32_t swg_logclose(void);
void swg_logputs(const char *text);
void swg_logsettitle(const char *title);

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
// Tables of text rows with one row selectable, by control number. A row gives one text per column (NULL shows
// nothing). Out-of-range numbers, rows and kinds are ignored (-1).
void swg_tableclear(int32_t id);
void swg_tableadd(int32_t id, const char *const *cells);
void swg_tableselect(int32_t id, int32_t row); // -1: no row selected; a selected row is scrolled into view
int32_t swg_tableselected(int32_t id);
int32_t swg_tablecount(int32_t id);
// A cell's text into buf (cut to size - 1 characters): 0, or -1 when there is no such cell.
int32_t swg_tablecell(int32_t id, int32_t row, int32_t column, char *buf, int32_t size);
// Called when the user clicks a check box or picks a pop-up item (not for changes made through these calls).
typedef void (*swgchangefn)(int32_t id);
void swg_onchange(swgchangefn fn);

// Video-mode pop-ups. What one offers: every valid mode, titled "w × h d-bpp", or the 8-bit modes of at least
// 640 × 480, titled "w × h" (an editor's 2D modes).
enum swgmodes { SWG_MODES_ALL, SWG_MODES_2D };
// The valid mode w × h at depth bpp, full screen or not; when the size does not come in that depth, the same size
// at the first of the depths 32, 24, 16, 15 and 8 below it that exists. Its validmode index, or -1.
int32_t swg_findvideomode(int32_t w, int32_t h, int32_t bpp, int32_t fs);
// Refills pop-up id with the valid modes of full-screen state fs in validmode order and selects the one whose
// validmode index is want (none when it is not offered); modes gets each entry's validmode index.
void swg_popupvideomodes(int32_t id, swgmodes which, int32_t fs, int32_t want, std::vector<int32_t> &modes);

// A script standing in for the user during the modal run: called every 20 ms, it answers what to click
// (SWG_CLICK_START, SWG_CLICK_CANCEL, SWG_CLICK_CONTROL + a check box's number) or SWG_CLICK_NONE.
enum { SWG_CLICK_NONE = -1, SWG_CLICK_CANCEL = 0, SWG_CLICK_START = 1, SWG_CLICK_CONTROL = 100 };
typedef int32_t (*swgscriptfn)(void);
void swg_setscript(swgscriptfn fn);
// Writes what the window shows now as a PNG file: 0, or -1.
int32_t swg_snapshot(const char *pngpath);
