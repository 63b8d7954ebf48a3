// What the menu modules share among themselves: the menus' pictures, sounds and keys, and the engine's services.
#pragma once

#include "menus.h"

struct PlayerRec;

// ---------------------------------------------------------------------------------------------------------------
// Pictures, sounds and keys

#define MAIN_TITLE_PIC    2366
#define TITLE_BAR_PIC     2427
#define TITLE_PIC         2827  // the title pictures of the groups, drawn only where a group has no title text
#define OPTIONS_TITLE_PIC 2833
#define LOAD_TITLE_PIC    2915
#define SAVE_TITLE_PIC    2916
#define CURSOR_PIC        2870
#define BUTTON_OFF_PIC    2816
#define BUTTON_ON_PIC     2817
#define SLIDER_LEFT_PIC   2846
#define SLIDER_MIDDLE_PIC 2847
#define SLIDER_RIGHT_PIC  2848
#define SLIDER_KNOB_PIC   2849
#define TEXT_CURSOR_PIC   2440  // the typed line's cursor, 7 frames

#define SND_SELECT 1
#define SND_MOVE   2
#define SND_EXIT   3

enum : uint8_t {
    sc_Q = 0x10,
    sc_E = 0x12,
    sc_Y = 0x15,
    sc_I = 0x17,
    sc_O = 0x18,
    sc_P = 0x19,
    sc_S = 0x1f,
    sc_F = 0x21,
    sc_H = 0x23,
    sc_L = 0x26,
    sc_C = 0x2e,
    sc_B = 0x30,
    sc_N = 0x31,
    sc_Home = 0xc7,
    sc_PgUp = 0xc9,
    sc_End = 0xcf,
    sc_PgDn = 0xd1,
    sc_Delete = 0xd3,
};

// Orientation of menu pictures: scaled from 320 x 200, whole screen, drawn by their centre (26: by the top-left).
#define MENU_ORIENT         10
#define MENU_ORIENT_TOPLEFT 26

// Clock counts between two navigation steps must exceed this.
#define MENU_STEP_COUNTS 7

// ---------------------------------------------------------------------------------------------------------------
// The engine's small services (menus.cpp)

PlayerRec *localplayer(void);
bool networkgame(void);
int16_t tilewidth(int32_t pic);
void drawpic(int32_t x, int32_t y, int32_t pic, int32_t scale, int32_t shade, int32_t pal, int32_t orientation);
int32_t itemcount(const MenuGroupRec *g);
MenuItemRec *selecteditem(MenuGroupRec *g);
void preprocessall(MenuGroupRec *g);
void setdisabled(MenuItemRec *item, bool disabled);
void centred(int32_t y, const char *text);
bool incharge(MenuGroupFunc screen);
void takecharge(MenuGroupFunc screen, int32_t call, MenuItemRec *item);
int16_t smallwidth(const char *s);
