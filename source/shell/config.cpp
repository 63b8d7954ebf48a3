// The game configuration file "ksv.cfg": settings, options record, game function names and bindings.
#include "config.h"

#include "cmdline.h"
#include "control.h"
#include "engine.h"
#include "enginemath.h"
#include "file_lib.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "osd.h"
#include "rts.h"
#include "scriplib.h"
#include "sprite.h"
#include "tessarel.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

// ---------------------------------------------------------------------------------------------------------------
// Settings

int32_t ScreenMode = 1, ScreenWidth = 640, ScreenHeight = 480, ScreenBPP = 8;
// These starting values hold until CONFIG_SetDefaults runs, which CONFIG_ReadSetup does before it
// looks at the file. A default changed here alone is therefore overwritten and must be changed
// there too.
int32_t FXDevice = 0, MusicDevice = 0, FXVolume = 192, MusicVolume = 128, NumVoices = 32, NumChannels = 2, NumBits = 16,
        MixRate = 44100;
int32_t ForceSetup = 1, UseMouse = 1, UseJoystick = 0;
char RTSName[16] = "ksv.rts";
char CommPlayerName[32] = "Runa";
char TsurinBangMacro[10][64];  // set by CONFIG_SetDefaults
const char setupfilename[] = "ksv.cfg";
// The open script of the configuration file, or -1 for none. CONFIG_ReadSetup loads it and leaves
// it open, CONFIG_SetupMouse and CONFIG_SetupJoystick read further entries from it, and
// CONFIG_WriteSetup saves it, frees it and sets -1 again.
int32_t scripthandle = -1;

void SetGameDefaults(void) {}

// ---------------------------------------------------------------------------------------------------------------
// Binding tables

uint8_t KeyboardKeys[NUMGAMEFUNCTIONS][2];
// Game function numbers by button: [0] for a single click, [1] for a double click, -1 for none.
int32_t MouseFunctions[NUMMOUSEBUTTONS][2];
// Holds numbers from analognames, not indexes into gamefunctions; -1 is no analog function.
int32_t MouseAnalogueAxes[NUMMOUSEAXES];
// Game function numbers by axis: [0] for the negative direction, [1] for the positive one, -1 for
// none.
int32_t MouseDigitalFunctions[NUMMOUSEAXES][2];
int32_t MouseAnalogueScale[NUMMOUSEAXES];
int32_t JoystickFunctions[NUMJOYBUTTONS][2];
int32_t JoystickAnalogueAxes[NUMJOYAXES];
int32_t JoystickDigitalFunctions[NUMJOYAXES][2];
int32_t JoystickAnalogueScale[NUMJOYAXES];
// Both are held to 0..32767 when CONFIG_SetupJoystick reads them from the file.
int32_t JoystickAnalogueDead[NUMJOYAXES], JoystickAnalogueSaturate[NUMJOYAXES];

// The index of a name is its game function number, which also indexes KeyboardKeys and
// keydefaults, so the two lists must keep the same order. The names are the entry keys under
// "KeyDefinitions" and the values of button entries: after a renaming, entries in an existing file
// no longer match and are skipped or resolve to none.
const char gamefunctions[NUMGAMEFUNCTIONS][MAXGAMEFUNCTIONNAME] = {
    "Move_Forward",
    "Move_Backward",
    "Turn_Left",
    "Turn_Right",
    "Strafe",
    "Fire",
    "Open",
    "Run",
    "AutoRun",
    "Jump",
    "Crouch",
    "Look_Up",
    "Look_Down",
    "Strafe_Left",
    "Strafe_Right",
    "Aim_Up",
    "Aim_Down",
    "Weapon_1",
    "Weapon_2",
    "Weapon_3",
    "Weapon_4",
    "Weapon_5",
    "Weapon_6",
    "Weapon_7",
    "Weapon_8",
    "Weapon_9",
    "Weapon_10",
    "Inventory",
    "Inventory_Left",
    "Inventory_Right",
    "Med_Kit",
    "Smoke_Bomb",
    "Night_Vision",
    "Gas_Bomb",
    "Flash_Bomb",
    "Caltrops",
    "TurnAround",
    "SendMessage",
    "Map",
    "Shrink_Screen",
    "Enlarge_Screen",
    "Center_View",
    "Holster_Weapon",
    "Map_Follow_Mode",
    "See_Co_Op_View",
    "Mouse_Aiming",
    "Toggle_Crosshair",
    "Next_Weapon",
    "Previous_Weapon",
    "Show_Console",
};

// Must stay the index of "Show_Console" in gamefunctions, now the last of 50 names (0 to 49).
// bindkeys compares against it, so a function inserted before that name means raising this number
// as well.
#define SHOWCONSOLE_FUNCTION 49  // not a control-library function: its primary key opens the console

// Default keys, by function number; "" is no key. The console key is "`" here: the lock key of PC keyboards
// does not arrive as an ordinary key press on every platform. No key serves two functions: Map_Follow_Mode has L,
// so F is the flash bomb's alone.
static const char keydefaults[NUMGAMEFUNCTIONS][2][8] = {
    {"Up", "Kpad8"},   {"Down", "Kpad2"},  {"Left", "Kpad4"}, {"Right", "KPad6"},
    {"LAlt", "RAlt"},  {"LCtrl", "RCtrl"}, {"Space", ""},     {"LShift", "RShift"},
    {"CapLck", ""},    {"A", "/"},         {"Z", ""},         {"PgUp", "Kpad9"},
    {"PgDn", "Kpad3"}, {",", ""},          {".", ""},         {"Home", "KPad7"},
    {"End", "Kpad1"},  {"1", ""},          {"2", ""},         {"3", ""},
    {"4", ""},         {"5", ""},          {"6", ""},         {"7", ""},
    {"8", ""},         {"9", ""},          {"0", ""},         {"Enter", "KpdEnt"},
    {"[", ""},         {"]", ""},          {"M", ""},         {"S", ""},
    {"N", ""},         {"G", ""},          {"F", ""},         {"C", ""},
    {"BakSpc", ""},    {"T", ""},          {"Tab", ""},       {"-", "Kpad-"},
    {"=", "Kpad+"},    {"KPad5", ""},      {"ScrLck", ""},    {"L", ""},
    {"K", ""},         {"U", ""},          {"I", ""},         {"'", ""},
    {";", ""},         {"`", ""},
};

// Mouse buttons 0-4: single click, double click (the double click of button 4 is not set).
static const char *const mousedefaults[5][2] = {
    {"Fire", ""}, {"Strafe", "Open"}, {"Move_Forward", ""}, {"", ""}, {"", ""},
};
// Mouse axes: analog function, negative and positive digital functions.
static const char *const mouseaxisdefaults[NUMMOUSEAXES][3] = {
    {"analog_turning", "", ""},
    {"analog_moving", "", ""},
};
// Joystick buttons 0-7: single click, double click. "Look_Right" and "Look_Left" are no game functions and
// resolve to none.
static const char *const joydefaults[8][2] = {
    {"Fire", ""},     {"Strafe", "Inventory"}, {"Run", "Jump"}, {"Open", "Crouch"},
    {"Aim_Down", ""}, {"Look_Right", ""},      {"Aim_Up", ""},  {"Look_Left", ""},
};
// Same columns as the mouse axes: analog function, then negative and positive digital functions.
// Axis 3 has no analog use; pushing it in the negative direction acts as "Run".
static const char *const joyaxisdefaults[NUMJOYAXES][3] = {
    {"analog_turning", "", ""},
    {"analog_moving", "", ""},
    {"analog_strafing", "", ""},
    {"", "Run", ""},
    {"", "", ""},
    {"", "", ""},
};

// ---------------------------------------------------------------------------------------------------------------
// Names

struct analogname {
    // The spelling used in the configuration file; compared without regard to case.
    const char *name;
    // The number passed to CONTROL_MapAnalogAxis. The numbers have gaps (0, 1, 2, 5), so they
    // cannot be replaced by the row's index.
    int32_t num;
};
static const analogname analognames[] = {
    {"analog_turning", 0},
    {"analog_strafing", 1},
    {"analog_lookingupanddown", 2},
    {"analog_moving", 5},
};

// Linear search without regard to case, giving for example 5 for "fire". Null, "" and unknown
// names all give -1; the default tables rely on this, as they write "" where nothing is bound.
int32_t CONFIG_FunctionNameToNum(const char *func)
{
    if (!func) return -1;
    for (int32_t i = 0; i < NUMGAMEFUNCTIONS; i++)
        if (!strcasecmp(func, gamefunctions[i])) return i;
    return -1;
}

const char *CONFIG_FunctionNumToName(int32_t func)
{
    // The cast folds both range checks into one: -1, the value for "none", becomes 4294967295 and
    // is refused together with numbers past the end. The answer is then null, which functionname
    // turns into "" for the file.
    if ((uint32_t)func >= NUMGAMEFUNCTIONS) return nullptr;
    return gamefunctions[func];
}

// Counterpart of CONFIG_FunctionNameToNum for analog functions, with the same -1 for null, "" and
// unknown names.
int32_t CONFIG_AnalogNameToNum(const char *func)
{
    if (!func) return -1;
    for (const analogname &a : analognames)
        if (!strcasecmp(func, a.name)) return a.num;
    return -1;
}

// Unlike CONFIG_FunctionNumToName this gives "" and not null for an unknown number, so
// CONFIG_WriteSetup can hand the result straight to the script. CONFIG_AnalogNameToNum turns that
// "" back into -1.
const char *CONFIG_AnalogNumToName(int32_t func)
{
    for (const analogname &a : analognames)
        if (a.num == func) return a.name;
    return "";
}

// A function name for the file: "" for none.
static const char *functionname(int32_t func)
{
    const char *n = CONFIG_FunctionNumToName(func);
    return n ? n : "";
}

// ---------------------------------------------------------------------------------------------------------------
// Parental-lock password

// The scrambling seed: any fixed value serves, as long as both directions use it.
#define PASSWORD_SEED 7919

// Scrambles the string in place: each character is made upper case and then raised by one draw
// from the seeded generator. With a draw of 3, 'a' becomes 'A' (65) and is stored as 68. The
// length stays the same, but the case is lost: after DecodePassword the password is in capitals.
// The string must be writable and end in a zero byte.
void EncodePassword(char *pw)
{
    // The generator's seed is a global shared with other code. It is saved and put back so that
    // reading or writing the settings does not shift the random sequence others draw from.
    const int32_t saved = randomseed;
    randomseed = PASSWORD_SEED;
    for (char *c = pw; *c; c++) {
        // The cast to unsigned char is required: toupper is undefined for negative values other
        // than EOF, and a plain char above 127 can be negative.
        const uint8_t up = (uint8_t)std::toupper((unsigned char)*c);
        *c = (char)(uint8_t)(up + RandomRange(26));
    }
    randomseed = saved;
}

// Undoes EncodePassword up to the case of letters. Starting from the same seed and drawing once
// per character in the same order, it subtracts the number that was added at each position: 68
// with a draw of 3 gives 65 again. An extra draw in either function would spoil every character
// after it.
void DecodePassword(char *pw)
{
    const int32_t saved = randomseed;
    randomseed = PASSWORD_SEED;
    // Arithmetic is modulo 256, so a byte smaller than its draw wraps round to a high value.
    // ReadGameSetup catches such results with its test for printable characters.
    for (char *c = pw; *c; c++) *c = (char)(uint8_t)((uint8_t)*c - RandomRange(26));
    randomseed = saved;
}

// ---------------------------------------------------------------------------------------------------------------
// Defaults

// The macros' defaults, kept apart so that a second reading starts from them again.
static const char macrodefaults[10][64] = {
    "Burn baby burn...",
    "You make another stupid move.",
    "Blocking with your head again?",
    "You not fight well with hands!",
    "You so stupid!",
    "Quit jerking off. Come fight me!",
    "What the matter you scaredy cat?",
    "Did I break your concentration?",
    "Hope you were paying attention.",
    "ITTAIIIUUU!!!",
};

// Puts the settings, macros and binding tables back to their defaults without touching gs or the
// control library. CONFIG_ReadSetup runs it before reading, so an entry missing from the file
// leaves the default in place. The bindings take effect later, through bindkeys, CONFIG_SetupMouse
// and CONFIG_SetupJoystick.
void CONFIG_SetDefaults(void)
{
    // A window at first: it opens on every display, and its size can be changed in the start-up window and menus.
    ScreenMode = 0, ScreenWidth = 640, ScreenHeight = 480, ScreenBPP = 8;
    FXDevice = 0, MusicDevice = 0, FXVolume = 192, MusicVolume = 128, NumVoices = 32, NumChannels = 2;
    NumBits = 16, MixRate = 44100;
    ForceSetup = 1, UseMouse = 1, UseJoystick = 0;
    std::snprintf(RTSName, sizeof(RTSName), "%s", "ksv.rts");
    std::snprintf(CommPlayerName, sizeof(CommPlayerName), "%s", "Runa");
    // Copies all ten macros as one block, which works because macrodefaults has the same 10 by 64
    // layout as TsurinBangMacro.
    std::memcpy(TsurinBangMacro, macrodefaults, sizeof(TsurinBangMacro));

    // 0xFF in both bytes means no key, the same value CONFIG_ReadKeys stores for an empty key
    // name.
    std::memset(KeyboardKeys, 0xFF, sizeof(KeyboardKeys));
    for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) {
        KeyboardKeys[f][0] = KB_StringToScanCode(keydefaults[f][0]);
        KeyboardKeys[f][1] = KB_StringToScanCode(keydefaults[f][1]);
    }

    // Everything is first set to none, because the loop below fills just the first five buttons;
    // higher ones would otherwise keep bindings from an earlier reading.
    for (auto &b : MouseFunctions) b[0] = b[1] = -1;
    for (auto &d : MouseDigitalFunctions) d[0] = d[1] = -1;
    for (auto &a : MouseAnalogueAxes) a = -1;
    for (int32_t i = 0; i < 5; i++) {
        MouseFunctions[i][0] = CONFIG_FunctionNameToNum(mousedefaults[i][0]);
        // mousedefaults has a second column for button 4 too, but it is not applied; that double
        // click keeps the -1 set above.
        if (i < 4) MouseFunctions[i][1] = CONFIG_FunctionNameToNum(mousedefaults[i][1]);
    }
    for (int32_t i = 0; i < NUMMOUSEAXES; i++) {
        MouseAnalogueScale[i] = 65536;
        MouseDigitalFunctions[i][0] = CONFIG_FunctionNameToNum(mouseaxisdefaults[i][1]);
        MouseDigitalFunctions[i][1] = CONFIG_FunctionNameToNum(mouseaxisdefaults[i][2]);
        MouseAnalogueAxes[i] = CONFIG_AnalogNameToNum(mouseaxisdefaults[i][0]);
    }

    // As with the mouse, -1 first: joydefaults covers buttons 0 to 7, and those from 8 on must end
    // up unbound.
    for (auto &b : JoystickFunctions) b[0] = b[1] = -1;
    for (auto &d : JoystickDigitalFunctions) d[0] = d[1] = -1;
    for (auto &a : JoystickAnalogueAxes) a = -1;
    for (int32_t i = 0; i < 8; i++) {
        JoystickFunctions[i][0] = CONFIG_FunctionNameToNum(joydefaults[i][0]);
        JoystickFunctions[i][1] = CONFIG_FunctionNameToNum(joydefaults[i][1]);
    }
    for (int32_t i = 0; i < NUMJOYAXES; i++) {
        JoystickAnalogueScale[i] = 65536;
        JoystickAnalogueDead[i] = 1000;
        JoystickAnalogueSaturate[i] = 9500;
        JoystickDigitalFunctions[i][0] = CONFIG_FunctionNameToNum(joyaxisdefaults[i][1]);
        JoystickDigitalFunctions[i][1] = CONFIG_FunctionNameToNum(joyaxisdefaults[i][2]);
        JoystickAnalogueAxes[i] = CONFIG_AnalogNameToNum(joyaxisdefaults[i][0]);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

static int32_t clampi(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// A number entry into *dest when present, held to lo..hi.
static void getclamped(int32_t h, const char *section, const char *key, int32_t *dest, int32_t lo, int32_t hi)
{
    // Starts from the current value, so a missing entry keeps it. The limits apply to that kept
    // value as well, not just to one from the file. With limits 320 and MAXXDIM, a ScreenWidth of
    // 100 in the file becomes 320.
    int32_t v = *dest;
    SCRIPT_GetNumber(h, section, key, &v);
    *dest = clampi(v, lo, hi);
}

// The range of each option the file sets, as the menus offer it (0/1 for switches).
struct optionkey {
    const char *section;
    const char *key;
    // Both limits are inclusive. They must fit a byte, since ReadGameSetup stores the value as
    // uint8_t.
    int lo, hi;
};

// Row numbers tie this table to optionfield: a row added or moved here needs the same change
// there. The first three rows are also special, as optionvalue reads them as signed bytes.
// WriteGameSetup finds rows by key, so keys must be unique.
static const optionkey optionkeys[] = {
    {"Options", "BorderNum", 0, 14},
    {"Options", "Brightness", 0, 7},
    {"Options", "BorderTile", 0, 37},
    {"Options", "Bobbing", 0, 1},
    {"Options", "Tilting", 0, 1},
    {"Options", "Shadows", 0, 1},
    {"Options", "AutoRun", 0, 1},
    {"Options", "Crosshair", 0, 1},
    {"Options", "AutoAim", 0, 1},
    {"Options", "Messages", 0, 1},
    {"Options", "Talking", 0, 1},
    {"Options", "Ambient", 0, 1},
    {"Options", "FxOn", 0, 1},
    {"Options", "MusicOn", 0, 1},
    {"Controls", "MouseAiming", 0, 1},
    {"Options", "NetGameType", 0, 2},
    {"Options", "NetLevel", 0, 27},
    {"Options", "NetMonsters", 0, 4},
    {"Options", "NetHurtTeammate", 0, 1},
    {"Options", "NetSpawnMarkers", 0, 1},
    {"Options", "NetTeamPlay", 0, 1},
    {"Options", "NetKillLimit", 0, 10},
    {"Options", "NetTimeLimit", 0, 8},
    {"Options", "NetColor", 0, 7},
    {"Options", "Voxels", 0, 1},
    {"Options", "Stats", 0, 1},
    {"Options", "MouseAimingOn", 0, 1},
    {"Options", "MouseInvert", 0, 1},
    {"Options", "Kiwi", 0, 1},
    {"Options", "PlayCD", 0, 1},
};

// The record's byte for each row of optionkeys, in the same order.
static void *optionfield(int32_t row)
{
    // The names differ in one place: the row with the key "Kiwi" is gs.ParentalLock.
    void *const fields[] = {
        &gs.BorderNum,   &gs.Brightness,    &gs.BorderTile,   &gs.Bobbing,         &gs.Tilting,
        &gs.Shadows,     &gs.AutoRun,       &gs.Crosshair,    &gs.AutoAim,         &gs.Messages,
        &gs.Talking,     &gs.Ambient,       &gs.FxOn,         &gs.MusicOn,         &gs.MouseAiming,
        &gs.NetGameType, &gs.NetLevel,      &gs.NetMonsters,  &gs.NetHurtTeammate, &gs.NetSpawnMarkers,
        &gs.NetTeamPlay, &gs.NetKillLimit,  &gs.NetTimeLimit, &gs.NetColor,        &gs.Voxels,
        &gs.Stats,       &gs.MouseAimingOn, &gs.MouseInvert,  &gs.ParentalLock,    &gs.PlayCD,
    };
    // Catches a row added to one table and not the other. Two swapped rows still compile, and each
    // option would then be stored in the other's field.
    static_assert(sizeof(fields) / sizeof(fields[0]) == sizeof(optionkeys) / sizeof(optionkeys[0]));
    // The row is not checked, so callers must pass an index that exists in optionkeys.
    return fields[row];
}

// Reads an option's byte back as a number for writing. Rows 0 to 2 are signed, the rest unsigned:
// a byte of 0xFF gives -1 in row 0 but 255 in row 3. For values within the limits of optionkeys
// both readings agree.
static int32_t optionvalue(int32_t row)
{
    const void *p = optionfield(row);
    return row < 3 ? *(const int8_t *)p : *(const uint8_t *)p;
}

// Reads the macros, the parental password and the options record from an open script. An entry
// that is not there leaves the present value alone, so the caller sets the defaults first.
void ReadGameSetup(int32_t handle)
{
    char name[32];
    for (int32_t i = 0; i < 10; i++) {
        // The spelling "CommbatMacro" is the key in the file; correcting it would make existing
        // macros unreadable.
        std::snprintf(name, sizeof(name), "CommbatMacro#%d", (int)i);
        SCRIPT_GetString(handle, "Comm Setup", name, TsurinBangMacro[i], sizeof(TsurinBangMacro[i]));
    }

    // SCRIPT_GetString answers 0 when the entry was found. Decoding must depend on that: run on a
    // password already in clear, it would scramble it.
    if (!SCRIPT_GetString(handle, "Options", "Rooster", gs.Password, sizeof(gs.Password))) {
        DecodePassword(gs.Password);
        // A password typed in the menus is printable; one that unscrambles to anything else comes from a damaged
        // file, could be neither typed nor written back whole, and would lock the parental menu for good.
        for (const char *c = gs.Password; *c; c++)
            if ((uint8_t)*c < 0x20 || (uint8_t)*c > 0x7E) {
                std::printf("%s: the parental password is damaged and is cleared\n", setupfilename);
                gs.Password[0] = 0;
                break;
            }
    }

    for (int32_t row = 0; row < (int32_t)(sizeof(optionkeys) / sizeof(optionkeys[0])); row++) {
        // -1 marks a missing entry, which works because no option has a limit below 0. An entry of
        // -1 in the file therefore counts as missing too, while another negative number such as -5
        // is held to 0.
        int32_t v = -1;
        SCRIPT_GetNumber(handle, optionkeys[row].section, optionkeys[row].key, &v);
        if (v == -1) continue;
        // Clamping comes before the cast to a byte. A BorderNum of 20 is stored as 14, and one of
        // 256 also as 14 instead of wrapping to 0.
        v = clampi(v, optionkeys[row].lo, optionkeys[row].hi);
        *(uint8_t *)optionfield(row) = (uint8_t)v;
    }

    int32_t cddevice = -1;
    SCRIPT_GetNumber(handle, "Options", "CDDevice", &cddevice);
}

// Walks the entries of the file, not the list of functions: a function the file does not mention
// keeps its default keys, and an entry with an unknown name is passed over.
void CONFIG_ReadKeys(int32_t handle)
{
    const int32_t n = SCRIPT_NumberEntries(handle, "KeyDefinitions");
    for (int32_t i = 0; i < n; i++) {
        const char *entry = SCRIPT_Entry(handle, "KeyDefinitions", i);
        const int32_t f = CONFIG_FunctionNameToNum(entry);
        if (f < 0) continue;
        char key1[80] = "", key2[80] = "";
        SCRIPT_GetDoubleString(handle, "KeyDefinitions", entry, key1, sizeof(key1), key2, sizeof(key2));
        // An entry replaces both slots. "Jump" with "J" and an empty second name loses its default
        // second key "/", so a player can remove a key for good and not have the default return.
        KeyboardKeys[f][0] = key1[0] ? KB_StringToScanCode(key1) : 0xFF;
        KeyboardKeys[f][1] = key2[0] ? KB_StringToScanCode(key2) : 0xFF;
    }
}

// Hands the key table to the control library and the console key to the console.
static void bindkeys(void)
{
    // The table must be final before this runs, since later changes to KeyboardKeys do not reach
    // the control library by themselves. For the console function just the first key is handed on;
    // its second slot has no effect here.
    for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++) {
        if (f == SHOWCONSOLE_FUNCTION) OSD_CaptureKey(KeyboardKeys[f][0]);
        else CONTROL_MapKey(f, KeyboardKeys[f][0], KeyboardKeys[f][1]);
    }
}

// Loads the configuration: defaults first, then the file on top, then the keys handed on, and the
// player name from the command line last. Answers 0, or -1 when there is no usable file, in which
// case the defaults stand and the keys are bound all the same. The script stays open on success,
// because the mouse and joystick entries are read later from scripthandle.
int32_t CONFIG_ReadSetup(void)
{
    CONTROL_ClearAssignments();
    CONFIG_SetDefaults();

    // Loading is tried just when the file exists, so the assignment may not happen at all. The
    // line below sets -1 for both failures; CONFIG_WriteSetup then knows it has to start a new
    // script.
    if (!SafeFileExists(setupfilename) || (scripthandle = SCRIPT_Load(setupfilename)) < 0) {
        scripthandle = -1;
        // A first run has no file: its player still gets working keys, and the volumes written at the end
        // are the default ones rather than silence.
        gs.SoundVolume = FXVolume;
        gs.MusicVolume = MusicVolume;
        bindkeys();
        return -1;
    }
    const int32_t h = scripthandle;

    getclamped(h, "Screen Setup", "ScreenMode", &ScreenMode, 0, 1);
    getclamped(h, "Screen Setup", "ScreenWidth", &ScreenWidth, 320, MAXXDIM);
    getclamped(h, "Screen Setup", "ScreenHeight", &ScreenHeight, 200, MAXYDIM);
    SCRIPT_GetNumber(h, "Screen Setup", "ScreenBPP", &ScreenBPP);
    if (ScreenBPP <= 7) ScreenBPP = 8;
    // Depths other than 8, 16, 24 and 32 fall back to 8; 15, for example, becomes 8.
    if (ScreenBPP != 8 && ScreenBPP != 16 && ScreenBPP != 24 && ScreenBPP != 32) ScreenBPP = 8;
    getclamped(h, "Screen Setup", "GLTextureMode", &gltexfiltermode, 0, 5);
    getclamped(h, "Screen Setup", "GLAnisotropy", &glanisotropy, 0, 16);
    getclamped(h, "Screen Setup", "GLUseTextureCompr", &glusetexcompr, 0, 1);

    getclamped(h, "Sound Setup", "FXDevice", &FXDevice, -1, 255);
    getclamped(h, "Sound Setup", "MusicDevice", &MusicDevice, -1, 255);
    getclamped(h, "Sound Setup", "FXVolume", &FXVolume, 0, 255);
    // The copy in gs is the one CONFIG_WriteSetup saves. Without this line the volume from the
    // file would be lost at the next writing; the music volume works the same way.
    gs.SoundVolume = FXVolume;
    getclamped(h, "Sound Setup", "MusicVolume", &MusicVolume, 0, 255);
    gs.MusicVolume = MusicVolume;
    getclamped(h, "Sound Setup", "NumVoices", &NumVoices, 1, 1024);
    getclamped(h, "Sound Setup", "NumChannels", &NumChannels, 1, 2);
    SCRIPT_GetNumber(h, "Sound Setup", "NumBits", &NumBits);
    // Two sample sizes are possible: 8 stays, anything else becomes 16.
    if (NumBits != 8) NumBits = 16;
    getclamped(h, "Sound Setup", "MixRate", &MixRate, 8000, 96000);
    int32_t stereo = -1;
    SCRIPT_GetNumber(h, "Sound Setup", "ReverseStereo", &stereo);
    // A missing entry leaves gs.FlipStereo alone. Otherwise the low byte alone decides: 2 gives 1,
    // while 256 has a low byte of 0 and gives 0.
    if (stereo != -1) gs.FlipStereo = (stereo & 0xFF) ? 1 : 0;

    getclamped(h, "Setup", "ForceSetup", &ForceSetup, 0, 1);
    getclamped(h, "Controls", "UseMouse", &UseMouse, 0, 1);
    getclamped(h, "Controls", "UseJoystick", &UseJoystick, 0, 1);
    SCRIPT_GetString(h, "Comm Setup", "RTSName", RTSName, sizeof(RTSName));
    SCRIPT_GetString(h, "Comm Setup", "PlayerName", CommPlayerName, sizeof(CommPlayerName));

    ReadGameSetup(h);
    CONFIG_ReadKeys(h);
    // Has to follow CONFIG_ReadKeys, or the default keys would be bound in place of the player's.
    bindkeys();

    // Comes after the file's "PlayerName" so that the command line wins. CONFIG_WriteSetup does
    // not put the name, so one given this way is not stored from here.
    if (PlayerNameArg[0]) std::snprintf(CommPlayerName, sizeof(CommPlayerName), "%s", PlayerNameArg);
    return 0;
}

// A function-name entry: a present name that is no game function gives none, a missing one keeps *dest.
static void getfunction(int32_t h, const char *section, const char *key, int32_t *dest)
{
    char name[80];
    // A nonzero answer means the entry is missing. A present but empty one goes on to the lookup
    // and gives -1, which is how a player's removed binding overrides a default.
    if (SCRIPT_GetString(h, section, key, name, sizeof(name))) return;
    *dest = CONFIG_FunctionNameToNum(name);
}

// Same rule as getfunction, but the name is looked up among the analog functions: "Fire" gives -1
// here.
static void getanalog(int32_t h, const char *section, const char *key, int32_t *dest)
{
    char name[80];
    if (SCRIPT_GetString(h, section, key, name, sizeof(name))) return;
    *dest = CONFIG_AnalogNameToNum(name);
}

// Works in two steps: entries from the open script replace the defaults in the tables, then the
// tables go to the control library. It needs CONFIG_ReadSetup before it, for both the defaults and
// the script, and belongs before CONFIG_WriteSetup, which closes that script. With no script the
// defaults are handed on.
void CONFIG_SetupMouse(void)
{
    char key[64];
    const int32_t h = scripthandle;
    if (h >= 0) {
        for (int32_t i = 0; i < NUMMOUSEBUTTONS; i++) {
            std::snprintf(key, sizeof(key), "MouseButton%d", (int)i);
            getfunction(h, "Controls", key, &MouseFunctions[i][0]);
            std::snprintf(key, sizeof(key), "MouseButtonClicked%d", (int)i);
            getfunction(h, "Controls", key, &MouseFunctions[i][1]);
        }
        for (int32_t i = 0; i < NUMMOUSEAXES; i++) {
            std::snprintf(key, sizeof(key), "MouseAnalogAxes%d", (int)i);
            getanalog(h, "Controls", key, &MouseAnalogueAxes[i]);
            std::snprintf(key, sizeof(key), "MouseDigitalAxes%d_0", (int)i);
            getfunction(h, "Controls", key, &MouseDigitalFunctions[i][0]);
            std::snprintf(key, sizeof(key), "MouseDigitalAxes%d_1", (int)i);
            getfunction(h, "Controls", key, &MouseDigitalFunctions[i][1]);
            std::snprintf(key, sizeof(key), "MouseAnalogScale%d", (int)i);
            // Taken from the file without limits, unlike the sensitivity below.
            SCRIPT_GetNumber(h, "Controls", key, &MouseAnalogueScale[i]);
        }
        // Set first because getclamped keeps the present value when the entry is missing; a speed
        // left from earlier would otherwise survive.
        gs.MouseSpeed = 32768;
        getclamped(h, "Controls", "MouseSensitivity", &gs.MouseSpeed, 0, 65519);
    } else {
        // No file: the sensitivity a missing entry gives.
        gs.MouseSpeed = 32768;
    }

    for (int32_t i = 0; i < NUMMOUSEBUTTONS; i++) {
        // The third argument tells the single click (0) from the double click (1). Unbound buttons
        // are passed as well, with -1 as the function.
        CONTROL_MapButton(MouseFunctions[i][0], i, 0, controldevice_mouse);
        CONTROL_MapButton(MouseFunctions[i][1], i, 1, controldevice_mouse);
    }
    for (int32_t i = 0; i < NUMMOUSEAXES; i++) {
        CONTROL_MapAnalogAxis(i, MouseAnalogueAxes[i], controldevice_mouse);
        // Here the third argument is the direction: 0 negative, 1 positive, matching the second
        // index of the table.
        CONTROL_MapDigitalAxis(i, MouseDigitalFunctions[i][0], 0, controldevice_mouse);
        CONTROL_MapDigitalAxis(i, MouseDigitalFunctions[i][1], 1, controldevice_mouse);
        CONTROL_SetAnalogAxisScale(i, MouseAnalogueScale[i], controldevice_mouse);
    }
    // gs.MouseSpeed stays unscaled, since that is the number saved to the file. The default 32768
    // is passed as 131072, and the upper limit 65519 as 262076.
    CONTROL_SetMouseSensitivity(gs.MouseSpeed * 4);
}

// Same two steps as CONFIG_SetupMouse, with the same need for CONFIG_ReadSetup before it. Without
// a script the joystick tables are handed on as they stand.
void CONFIG_SetupJoystick(void)
{
    char key[64];
    const int32_t h = scripthandle;
    if (h >= 0) {
        for (int32_t i = 0; i < NUMJOYBUTTONS; i++) {
            std::snprintf(key, sizeof(key), "JoystickButton%d", (int)i);
            getfunction(h, "Controls", key, &JoystickFunctions[i][0]);
            std::snprintf(key, sizeof(key), "JoystickButtonClicked%d", (int)i);
            getfunction(h, "Controls", key, &JoystickFunctions[i][1]);
        }
        for (int32_t i = 0; i < NUMJOYAXES; i++) {
            std::snprintf(key, sizeof(key), "JoystickAnalogAxes%d", (int)i);
            getanalog(h, "Controls", key, &JoystickAnalogueAxes[i]);
            std::snprintf(key, sizeof(key), "JoystickDigitalAxes%d_0", (int)i);
            getfunction(h, "Controls", key, &JoystickDigitalFunctions[i][0]);
            std::snprintf(key, sizeof(key), "JoystickDigitalAxes%d_1", (int)i);
            getfunction(h, "Controls", key, &JoystickDigitalFunctions[i][1]);
            std::snprintf(key, sizeof(key), "JoystickAnalogScale%d", (int)i);
            SCRIPT_GetNumber(h, "Controls", key, &JoystickAnalogueScale[i]);
            // Dead zone and saturation are joystick units, which go up to 32767.
            std::snprintf(key, sizeof(key), "JoystickAnalogDead%d", (int)i);
            getclamped(h, "Controls", key, &JoystickAnalogueDead[i], 0, 32767);
            std::snprintf(key, sizeof(key), "JoystickAnalogSaturate%d", (int)i);
            getclamped(h, "Controls", key, &JoystickAnalogueSaturate[i], 0, 32767);
        }
    }

    for (int32_t i = 0; i < NUMJOYBUTTONS; i++) {
        CONTROL_MapButton(JoystickFunctions[i][0], i, 0, controldevice_joystick);
        CONTROL_MapButton(JoystickFunctions[i][1], i, 1, controldevice_joystick);
    }
    for (int32_t i = 0; i < NUMJOYAXES; i++) {
        CONTROL_MapAnalogAxis(i, JoystickAnalogueAxes[i], controldevice_joystick);
        CONTROL_MapDigitalAxis(i, JoystickDigitalFunctions[i][0], 0, controldevice_joystick);
        CONTROL_MapDigitalAxis(i, JoystickDigitalFunctions[i][1], 1, controldevice_joystick);
        CONTROL_SetAnalogAxisScale(i, JoystickAnalogueScale[i], controldevice_joystick);
    }
}

// Stores ten network rules given by position. The order is not that of optionkeys: spawn markers
// and team play come before hurting teammates here. The limits repeat those of optionkeys, so a
// change of range has to be made in both places. Clamping before the cast matters: a kill limit of
// 300 becomes 10, where the bare cast would give 44.
void CONFIG_SetNetRules(const int32_t rules[10])
{
    gs.NetGameType = (uint8_t)clampi(rules[0], 0, 2);
    gs.NetLevel = (uint8_t)clampi(rules[1], 0, 27);
    gs.NetMonsters = (uint8_t)clampi(rules[2], 0, 4);
    gs.NetSpawnMarkers = (uint8_t)clampi(rules[3], 0, 1);
    gs.NetTeamPlay = (uint8_t)clampi(rules[4], 0, 1);
    gs.NetHurtTeammate = (uint8_t)clampi(rules[5], 0, 1);
    gs.NetKillLimit = (uint8_t)clampi(rules[6], 0, 10);
    gs.NetTimeLimit = (uint8_t)clampi(rules[7], 0, 8);
    gs.NetColor = (uint8_t)clampi(rules[8], 0, 7);
    // This rule has no row in optionkeys, so it is neither read from nor written to the
    // configuration file.
    gs.NetNuke = (uint8_t)clampi(rules[9], 0, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

static void putoption(int32_t h, int32_t row)
{
    SCRIPT_PutNumber(h, optionkeys[row].section, optionkeys[row].key, optionvalue(row), 0);
}

// Finds the row by exact key, case included. A key that is not in the table gives -1, which
// putoption would use as an index, so names passed on to it must exist in optionkeys.
static int32_t optionrow(const char *key)
{
    for (int32_t row = 0; row < (int32_t)(sizeof(optionkeys) / sizeof(optionkeys[0])); row++)
        if (!std::strcmp(optionkeys[row].key, key)) return row;
    return -1;
}

// Puts the options and the password into an open script; nothing reaches the disk until
// CONFIG_WriteSetup saves it. A new option needs its key in this list as well as in optionkeys, or
// it is read but not written.
void WriteGameSetup(int32_t handle)
{
    // The writer's own order, which differs from the reader's.
    static const char *const order[] = {
        "BorderNum",     "Brightness",   "BorderTile",   "Bobbing",         "Tilting",
        "Shadows",       "AutoRun",      "Crosshair",    "AutoAim",         "Messages",
        "Talking",       "Ambient",      "FxOn",         "MouseAiming",     "MusicOn",
        "NetGameType",   "NetLevel",     "NetMonsters",  "NetHurtTeammate", "NetSpawnMarkers",
        "NetTeamPlay",   "NetKillLimit", "NetTimeLimit", "NetColor",        "Voxels",
        "MouseAimingOn", "MouseInvert",  "Stats",
    };
    for (const char *key : order) putoption(handle, optionrow(key));

    // The password is scrambled in place, put into the script and restored at once. The three
    // steps belong together: a return between them would leave the scrambled text in gs.Password,
    // and the next writing would scramble it again.
    EncodePassword(gs.Password);
    SCRIPT_PutString(handle, "Options", "Rooster", gs.Password);
    DecodePassword(gs.Password);

    putoption(handle, optionrow("Kiwi"));
    putoption(handle, optionrow("PlayCD"));
    SCRIPT_PutNumber(handle, "Options", "CDDevice", 0, 0);
}

// Puts the current settings into the script, saves it and closes it. Answers 0, or -1 when no
// script could be had or the save failed. It can be called again: with the handle back at -1, the
// next call starts a new script.
int32_t CONFIG_WriteSetup(void)
{
    // A script loaded by CONFIG_ReadSetup is used again, so entries this function does not put,
    // such as "PlayerName" and "RTSName", are not changed by it.
    if (scripthandle < 0) scripthandle = SCRIPT_Init(setupfilename);
    if (scripthandle < 0) {
        initprintf("Could not write the configuration file %s: no free script slot\n", setupfilename);
        return -1;
    }
    const int32_t h = scripthandle;
    char key[64];

    SCRIPT_PutNumber(h, "Screen Setup", "ScreenWidth", ScreenWidth, 0);
    SCRIPT_PutNumber(h, "Screen Setup", "ScreenHeight", ScreenHeight, 0);
    SCRIPT_PutNumber(h, "Screen Setup", "ScreenMode", ScreenMode, 0);
    SCRIPT_PutNumber(h, "Screen Setup", "ScreenBPP", ScreenBPP, 0);
    SCRIPT_PutNumber(h, "Screen Setup", "GLTextureMode", gltexfiltermode, 0);
    SCRIPT_PutNumber(h, "Screen Setup", "GLAnisotropy", glanisotropy, 0);
    SCRIPT_PutNumber(h, "Screen Setup", "GLUseTextureCompr", glusetexcompr, 0);

    SCRIPT_PutNumber(h, "Sound Setup", "FXDevice", FXDevice, 0);
    SCRIPT_PutNumber(h, "Sound Setup", "MusicDevice", MusicDevice, 0);
    SCRIPT_PutNumber(h, "Sound Setup", "NumVoices", NumVoices, 0);
    SCRIPT_PutNumber(h, "Sound Setup", "NumChannels", NumChannels, 0);
    SCRIPT_PutNumber(h, "Sound Setup", "NumBits", NumBits, 0);
    SCRIPT_PutNumber(h, "Sound Setup", "MixRate", MixRate, 0);
    // Volumes come from gs and not from FXVolume and MusicVolume, which CONFIG_ReadSetup and
    // CONFIG_SetDefaults set. A volume changed in gs while playing is thus the one kept.
    SCRIPT_PutNumber(h, "Sound Setup", "FXVolume", gs.SoundVolume, 0);
    SCRIPT_PutNumber(h, "Sound Setup", "MusicVolume", gs.MusicVolume, 0);
    SCRIPT_PutNumber(h, "Sound Setup", "ReverseStereo", gs.FlipStereo, 0);

    SCRIPT_PutNumber(h, "Setup", "ForceSetup", ForceSetup, 0);

    SCRIPT_PutNumber(h, "Controls", "UseMouse", UseMouse, 0);
    SCRIPT_PutNumber(h, "Controls", "UseJoystick", UseJoystick, 0);
    // Written without the factor 4 that CONFIG_SetupMouse applies; a scaled number would grow with
    // each run.
    SCRIPT_PutNumber(h, "Controls", "MouseSensitivity", gs.MouseSpeed, 0);

    WriteGameSetup(h);

    // Each function gets an entry, bound or not, so the file overrides the default keys completely
    // when CONFIG_ReadKeys goes through it.
    for (int32_t f = 0; f < NUMGAMEFUNCTIONS; f++)
        SCRIPT_PutDoubleString(h, "KeyDefinitions", gamefunctions[f], KB_ScanCodeToString(KeyboardKeys[f][0]),
                               KB_ScanCodeToString(KeyboardKeys[f][1]));

    for (int32_t i = 0; i < NUMMOUSEBUTTONS; i++) {
        std::snprintf(key, sizeof(key), "MouseButton%d", (int)i);
        SCRIPT_PutString(h, "Controls", key, functionname(MouseFunctions[i][0]));
        // Double clicks are written for buttons 0 to 3. CONFIG_SetupMouse still asks for the
        // others, and without an entry they keep what the table holds.
        if (i >= 4) continue;
        std::snprintf(key, sizeof(key), "MouseButtonClicked%d", (int)i);
        SCRIPT_PutString(h, "Controls", key, functionname(MouseFunctions[i][1]));
    }
    for (int32_t i = 0; i < NUMMOUSEAXES; i++) {
        std::snprintf(key, sizeof(key), "MouseAnalogAxes%d", (int)i);
        // An axis without an analog function is written as "", which getanalog reads back as -1.
        SCRIPT_PutString(h, "Controls", key, CONFIG_AnalogNumToName(MouseAnalogueAxes[i]));
        std::snprintf(key, sizeof(key), "MouseDigitalAxes%d_0", (int)i);
        SCRIPT_PutString(h, "Controls", key, functionname(MouseDigitalFunctions[i][0]));
        std::snprintf(key, sizeof(key), "MouseDigitalAxes%d_1", (int)i);
        SCRIPT_PutString(h, "Controls", key, functionname(MouseDigitalFunctions[i][1]));
        std::snprintf(key, sizeof(key), "MouseAnalogScale%d", (int)i);
        SCRIPT_PutNumber(h, "Controls", key, MouseAnalogueScale[i], 0);
    }
    // The entry keys built here and in the axis loop must match those in CONFIG_SetupJoystick
    // letter for letter; a difference would make the setting fall back to its default at the next
    // start.
    for (int32_t i = 0; i < NUMJOYBUTTONS; i++) {
        std::snprintf(key, sizeof(key), "JoystickButton%d", (int)i);
        SCRIPT_PutString(h, "Controls", key, functionname(JoystickFunctions[i][0]));
        std::snprintf(key, sizeof(key), "JoystickButtonClicked%d", (int)i);
        SCRIPT_PutString(h, "Controls", key, functionname(JoystickFunctions[i][1]));
    }
    for (int32_t i = 0; i < NUMJOYAXES; i++) {
        std::snprintf(key, sizeof(key), "JoystickAnalogAxes%d", (int)i);
        SCRIPT_PutString(h, "Controls", key, CONFIG_AnalogNumToName(JoystickAnalogueAxes[i]));
        std::snprintf(key, sizeof(key), "JoystickDigitalAxes%d_0", (int)i);
        SCRIPT_PutString(h, "Controls", key, functionname(JoystickDigitalFunctions[i][0]));
        std::snprintf(key, sizeof(key), "JoystickDigitalAxes%d_1", (int)i);
        SCRIPT_PutString(h, "Controls", key, functionname(JoystickDigitalFunctions[i][1]));
        std::snprintf(key, sizeof(key), "JoystickAnalogScale%d", (int)i);
        SCRIPT_PutNumber(h, "Controls", key, JoystickAnalogueScale[i], 0);
        std::snprintf(key, sizeof(key), "JoystickAnalogDead%d", (int)i);
        SCRIPT_PutNumber(h, "Controls", key, JoystickAnalogueDead[i], 0);
        std::snprintf(key, sizeof(key), "JoystickAnalogSaturate%d", (int)i);
        SCRIPT_PutNumber(h, "Controls", key, JoystickAnalogueSaturate[i], 0);
    }

    // The result is kept so that the script is freed after a failed save too.
    const int32_t r = SCRIPT_Save(h, setupfilename);
    SCRIPT_Free(h);
    // Needed after SCRIPT_Free: the set-up functions test scripthandle and would otherwise read
    // from a freed script.
    scripthandle = -1;
    if (r < 0) initprintf("The configuration file %s was not written\n", setupfilename);
    return r < 0 ? -1 : 0;
}

// Saves the settings, then shuts down RTS. The answer of the writing is ignored on purpose of
// order: a failed save has already printed its message and does not keep RTS_Shutdown from
// running.
void TermSetup(void)
{
    CONFIG_WriteSetup();
    RTS_Shutdown();
}
