// Keyboard calls of the control library: typed characters, held keys and key names.
#pragma once

#include <cstdint>

#include "baselayer.h"

// Scan codes the menus and the game test by name.
#define sc_None 0
#define sc_Escape 0x01
#define sc_BackSpace 0x0e
#define sc_Tab 0x0f
#define sc_Return 0x1c
#define sc_Space 0x39
#define sc_UpArrow 0xc8
#define sc_DownArrow 0xd0
#define sc_LeftArrow 0xcb
#define sc_RightArrow 0xcd
#define sc_kpad_Enter 0x9c

extern uint8_t KB_LastScan;  // the last key pressed

void KB_Startup(void);
void KB_Shutdown(void);
// The platform's key-press callback: remembers the last key pressed.
void KB_KeyEvent(int32_t scancode, int32_t pressed);

// 1 when a typed character waits.
int32_t KB_KeyWaiting(void);
char KB_Getch(void);
void KB_Addch(char ch);
void KB_FlushKeyboardQueue(void);
// Forgets every held key and the last key pressed.
void KB_ClearKeysDown(void);
inline int32_t KB_KeyPressed(uint8_t scancode) { return keystatus[scancode]; }
inline void KB_ClearKeyDown(uint8_t scancode) { keystatus[scancode] = 0; }

// The key's name as the configuration file stores it, "" when it has none.
const char *KB_ScanCodeToString(uint8_t scancode);
// The scan code of a key name (case ignored), 0 when none is called that.
uint8_t KB_StringToScanCode(const char *name);

void KB_TurnKeypadOn(void);
void KB_TurnKeypadOff(void);
int32_t KB_KeypadActive(void);
