// The menu system and the menu tree: groups of items, navigation, drawing, and the settings they change.
#pragma once

#include "gamedefs.h"

#include "control.h"

// ---------------------------------------------------------------------------------------------------------------
// Records

struct MenuItemRec;
struct MenuGroupRec;

// A group's draw and check callbacks: call 0 when entered (draw, groups without items) or once per input pass
// (check); call 2 after the group has been drawn.
typedef int32_t (*MenuGroupFunc)(int32_t call, MenuItemRec *item);
typedef int32_t (*MenuActionFunc)(void);
typedef int32_t (*MenuItemFunc)(MenuItemRec *item);

// Item kinds.
enum { mi_end = 0, mi_text = 1, mi_slider = 2, mi_button = 3, mi_action = 4, mi_link = 5 };
// Item flags: every table entry carries mf_normal.
enum : uint32_t { mf_normal = 1, mf_selected = 4, mf_disabled = 8 };

struct MenuItemRec {
    int32_t kind;
    uint32_t flags;
    int32_t slider;       // index into slidersettings (sliders)
    int32_t button;       // index into buttonsettings (buttons)
    uint8_t hotkey;       // scan code that selects the item, 0 none
    const char *text;     // label ('^' first: the large font); NULL for pictures and value slots
    MenuGroupRec *child;  // links
    int32_t x, y;         // 320 x 200 units
    int16_t pic;          // 0: not drawn
    int8_t shade;         // of the item's picture and its cursor
    MenuActionFunc action;
    MenuItemFunc preprocess;   // recomputes the disabled bit
    MenuItemFunc postprocess;  // runs for the selected item when an item is drawn with the cursor
};

struct MenuGroupRec {
    int32_t x, y;  // the title tile's place; y is also the title text's line
    const char *text;
    MenuItemRec *items;  // ends with an item of kind mi_end; NULL for a custom screen
    int16_t titlepic;    // drawn when there is no title text; 0 none
    int8_t shade;
    MenuGroupFunc draw;
    MenuGroupFunc check;
    int16_t cursor;  // the selected item, kept between visits
};

// ---------------------------------------------------------------------------------------------------------------
// Menu state

#define MAX_MENU_DEPTH        10
#define MAX_BUTTONS           30
#define MAX_SLIDERS           16
#define MAX_VALID_RESOLUTIONS 256
#define MAX_VALID_BPPS        8

extern MenuGroupRec *currentmenu;
extern MenuGroupRec *menuarray[MAX_MENU_DEPTH];
extern int16_t menuarrayptr;
// The root the next opening uses (an index into rootmenulist); 0 again once the menus close.
extern int32_t ControlPanelType;
// 0 main, 1 save, 2 load, 3 sound, 4 options, 5 quick load, 6 quit, 7 cool stuff, 8 episode.
extern MenuGroupRec *rootmenulist[9];
extern int32_t UsingMenus;
// A text line is typed inside a menu: the navigation input is not read.
extern int32_t MenuInputMode;
// A screen that takes over the menus' input and drawing until it clears the slot.
extern MenuGroupFunc cust_callback;
extern int32_t cust_callback_call;
extern MenuItemRec *cust_callback_item;
extern ControlUserInputRec mnu_input, mnu_input_buffered, order_input_buffered;
extern int16_t buttonsettings[MAX_BUTTONS];
extern int32_t slidersettings[MAX_SLIDERS];
// The shade of menu texts in the large font; 0 between menu drawings.
extern int16_t MenuTextShade;
// The yes/no dialog's lines; a NULL ends them.
extern const char *dialog[2];

extern int16_t EpisodeMenuSelection;
extern int32_t MenuButtonAutoRun, MenuButtonAutoAim;
// The parental password was typed correctly since the program started.
extern int32_t passwordvalid;
// Set around the automatic start of a network game from the title screen: the rules are the ones sent.
extern int32_t FirstTimeIntoGame;
extern int32_t validresolutions[MAX_VALID_RESOLUTIONS][2], numvalidresolutions;
extern int32_t validbpps[MAX_VALID_BPPS], numvalidbpps;

// The new-game menus' episode and skill names (a colour marker, then up to 24 characters) and the episode
// subtitles (up to 40); the custom game script may replace them before the menus are built.
extern char EpisodeNames[2][26], EpisodeSubtitles[2][41], SkillNames[4][26];

extern const char *const gametype[3];
extern const char *const monsterskills[5];
extern const char *const playercolors[8];

// The groups of the menu tree.
extern MenuGroupRec maingroup, episodegroup, skillgroup, networkgroup, networkextragroup, optiongroup, inputsetupgroup,
    mousegroup, screengroup, parentalgroup, soundgroup, LoadGameGroup, SaveGameGroup;
extern MenuGroupRec quickloadgroup, quitgroup, ordergroup, keysetupgroup, mousesetupgroup;

// ---------------------------------------------------------------------------------------------------------------
// The system

// Once per pass of the level loop: Escape opens the menus (3D view, console closed); open menus take input.
void MNU_CheckForMenus(void);
// The same on the title screen, where any key opens them.
void MNU_CheckForMenusAnyKey(void);
// One input pass of the open menus.
void MNU_DoMenu(void);
void MNU_DrawMenu(void);
void MNU_SetupMenu(void);
void SetupMenu(void);
void ExitMenus(void);
void ResetMenuInput(void);
void MNU_SelectItem(MenuGroupRec *group, int16_t index, int32_t draw);
void MNU_PrevItem(void);
void MNU_NextItem(void);
void MNU_DrawItem(MenuItemRec *item);
void MNU_SetupGroup(void);
// Applies a button's state to its setting, or with draw set draws it.
void MNU_DoButton(MenuItemRec *item, int32_t draw);
// Steps a slider by dir (-1, 0, +1), clamps and applies it, or with draw set draws it.
void MNU_DoSlider(int32_t dir, MenuItemRec *item, int32_t draw);
// Edit a line in place from the keyboard queue, up to pix_width wide in the menu font (small font) and at most
// size - 1 characters: 0 Enter, 255 Escape, 1 still typing.
uint8_t MNU_InputString(char *name, int16_t pix_width, int32_t size);
uint8_t MNU_InputSmallString(char *name, int16_t pix_width, int32_t size);
// Draws the dialog lines; true while Y or Enter is down.
bool MNU_Dialog(void);
void MNU_ItemPostProcess(MenuItemRec *item);

// ---------------------------------------------------------------------------------------------------------------
// The tree's actions and checks

// Loads the settings into the menu state (buttons, sliders, mode lists).
void MNU_InitMenus(void);
int32_t MNU_StartGame(void);
int32_t MNU_EpisodeCustom(void);
int32_t MNU_StartNetGame(void);
int32_t MNU_TeamPlayChange(void);
int32_t MNU_TryMusicInit(void);
int32_t ApplyModeSettings(void);
int32_t MNU_ParentalCustom(void);
// How long sample num plays, in milliseconds, with a quarter second for the mixer's lag (0: no sample loaded).
uint64_t VoiceMilliseconds(int32_t num);

int32_t MNU_LoadGameCheck(MenuItemRec *item);
int32_t MNU_SaveGameCheck(MenuItemRec *item);
int32_t MNU_StatCheck(MenuItemRec *item);
int32_t MNU_CheckUserMap(MenuItemRec *item);
int32_t MNU_TeamPlayCheck(MenuItemRec *item);
int32_t MNU_CoopPlayCheck(MenuItemRec *item);
int32_t MNU_HurtTeammateCheck(MenuItemRec *item);
int32_t MNU_MouseCheck(MenuItemRec *item);
int32_t MNU_GLCheck(MenuItemRec *item);
int32_t MNU_MusicCheck(MenuItemRec *item);
int32_t MNU_FxCheck(MenuItemRec *item);
int32_t MNU_MusicFxCheck(MenuItemRec *item);

int32_t MNU_DoEpisodeSelect(int32_t call, MenuItemRec *item);
int32_t MNU_DoParentalPassword(int32_t call, MenuItemRec *item);

// The screens that take over the menus: load and save slots, quick load, quit, key and mouse binding, the
// cool-stuff pages.
int32_t MNU_LoadSaveDraw(int32_t call, MenuItemRec *item);
int32_t MNU_LoadSaveMove(int32_t call, MenuItemRec *item);
int32_t MNU_GetLoadCustom(void);
int32_t MNU_GetSaveCustom(void);
int32_t MNU_QuickLoadCustom(int32_t call, MenuItemRec *item);
int32_t MNU_QuitCustom(int32_t call, MenuItemRec *item);
int32_t MNU_OrderCustom(int32_t call, MenuItemRec *item);
int32_t MNU_KeySetupCustom(int32_t call, MenuItemRec *item);
int32_t MNU_MouseSetupCustom(int32_t call, MenuItemRec *item);
// Flushes the permanent sprites and shows a line over the title-screen background ("Saving...", "Loading...").
void LoadSaveMsg(const char *msg);

// The slots' descriptions (empty: a free slot), read once while LastSaveNum is 99; the description before it was
// edited; the slot whose header was read last (-1: read it again).
extern char SaveGameDescr[10][80];
extern char BackupSaveGameDescr[80];
extern int16_t LastSaveNum;
// The overwrite question is up.
extern int32_t SavePrompt;
// The selected slot's thumbnail tile, -1 none, and its two lines.
extern int16_t screen_tile;
extern char SaveGameInfo1[80], SaveGameInfo2[80];
extern char QuickLoadDescrDialog[128];
// The cool-stuff pages' pictures; the last is the credits page.
extern const int16_t RegOrderScreen[7];
extern const char *const jtitle;
extern const char *const jtext[9];
extern const char *const scroller[30];
