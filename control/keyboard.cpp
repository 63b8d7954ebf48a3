// Keyboard calls of the control library: typed characters, held keys and key names.
#include "keyboard.h"

#include <cstring>

#include "compat.h"

// Gives the game a view of the platform's keyboard state and translates between scan codes and key
// names. Held keys live in the platform's keystatus array and typed characters in its keyasciififo
// queue, so the calls here mostly test, drain or reset those. Only the last pressed key and the
// keypad flag are kept in this file. KB_Startup must have run for KB_LastScan to follow key
// presses, because it hooks KB_KeyEvent into the platform, and KB_Shutdown unhooks it again.
uint8_t KB_LastScan;
static int32_t numpad;

// ---- key names ----

struct keyname {
    const char *name;
    uint8_t code;
};

// Searched in this order: the main block (0x01..0x53), then the extended keys.
static const keyname sctokeylut[] = {
    {"Escape", 0x01}, {"1", 0x02},      {"2", 0x03},      {"3", 0x04},      {"4", 0x05},      {"5", 0x06},
    {"6", 0x07},      {"7", 0x08},      {"8", 0x09},      {"9", 0x0a},      {"0", 0x0b},      {"-", 0x0c},
    {"=", 0x0d},      {"BakSpc", 0x0e}, {"Tab", 0x0f},    {"Q", 0x10},      {"W", 0x11},      {"E", 0x12},
    {"R", 0x13},      {"T", 0x14},      {"Y", 0x15},      {"U", 0x16},      {"I", 0x17},      {"O", 0x18},
    {"P", 0x19},      {"[", 0x1a},      {"]", 0x1b},      {"Enter", 0x1c},  {"LCtrl", 0x1d},  {"A", 0x1e},
    {"S", 0x1f},      {"D", 0x20},      {"F", 0x21},      {"G", 0x22},      {"H", 0x23},      {"J", 0x24},
    {"K", 0x25},      {"L", 0x26},      {";", 0x27},      {"'", 0x28},      {"`", 0x29},      {"LShift", 0x2a},
    {"\\", 0x2b},     {"Z", 0x2c},      {"X", 0x2d},      {"C", 0x2e},      {"V", 0x2f},      {"B", 0x30},
    {"N", 0x31},      {"M", 0x32},      {",", 0x33},      {".", 0x34},      {"/", 0x35},      {"RShift", 0x36},
    {"Kpad*", 0x37},  {"LAlt", 0x38},   {"Space", 0x39},  {"CapLck", 0x3a}, {"F1", 0x3b},     {"F2", 0x3c},
    {"F3", 0x3d},     {"F4", 0x3e},     {"F5", 0x3f},     {"F6", 0x40},     {"F7", 0x41},     {"F8", 0x42},
    {"F9", 0x43},     {"F10", 0x44},    {"NumLck", 0x45}, {"ScrLck", 0x46}, {"Kpad7", 0x47},  {"Kpad8", 0x48},
    {"Kpad9", 0x49},  {"Kpad-", 0x4a},  {"Kpad4", 0x4b},  {"Kpad5", 0x4c},  {"Kpad6", 0x4d},  {"Kpad+", 0x4e},
    {"Kpad1", 0x4f},  {"Kpad2", 0x50},  {"Kpad3", 0x51},  {"Kpad0", 0x52},  {"Kpad.", 0x53},
    {"F11", 0x57},    {"F12", 0x58},    {"KpdEnt", 0x9c}, {"RCtrl", 0x9d},  {"Kpad/", 0xb5},  {"RAlt", 0xb8},
    {"PrtScn", 0xb7}, {"Pause", 0xc5},  {"Home", 0xc7},   {"Up", 0xc8},     {"PgUp", 0xc9},   {"Left", 0xcb},
    {"Right", 0xcd},  {"End", 0xcf},    {"Down", 0xd0},   {"PgDn", 0xd1},   {"Insert", 0xd2}, {"Delete", 0xd3},
};
static_assert(sizeof(sctokeylut) / sizeof(sctokeylut[0]) == 101, "the key-name table has 101 entries");

// A linear search by code. A code without an entry, such as 0x7f, gives an empty string and not a
// null pointer, so the result can be printed or compared directly.
const char *KB_ScanCodeToString(uint8_t scancode)
{
    for (const keyname &k : sctokeylut)
        if (k.code == scancode) return k.name;
    return "";
}

uint8_t KB_StringToScanCode(const char *name)
{
    if (!name) return 0;
    // No table entry has code 0, so a result of 0 cannot be mistaken for a real key.
    for (const keyname &k : sctokeylut)
        if (!Bstrcasecmp(k.name, name)) return k.code;
    return 0;
}

// ---- start and stop ----

void KB_Startup(void)
{
    numpad = 0;
    setkeypresscallback(KB_KeyEvent);
}

void KB_Shutdown(void) { setkeypresscallback(nullptr); }

void KB_KeyEvent(int32_t scancode, int32_t pressed)
{
    // Releases are ignored, so the code stays after the key goes up, until another press or
    // KB_ClearKeysDown.
    if (pressed) KB_LastScan = (uint8_t)scancode;
}

// ---- typed characters and held keys ----

int32_t KB_KeyWaiting(void) { return keyasciififoplc != keyasciififoend; }

char KB_Getch(void) { return bgetchar(); }

void KB_Addch(char) {}

void KB_FlushKeyboardQueue(void)
{
    // KB_KeyWaiting only compares the two positions, so making them equal empties the queue
    // without touching the stored characters.
    keyasciififoplc = 0;
    keyasciififoend = 0;
}

void KB_ClearKeysDown(void)
{
    KB_LastScan = 0;
    std::memset(keystatus, 0, sizeof(keystatus));
}

void KB_TurnKeypadOn(void) { numpad = 1; }
void KB_TurnKeypadOff(void) { numpad = 0; }
int32_t KB_KeypadActive(void) { return numpad; }
