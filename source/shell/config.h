// The game configuration file "ksv.cfg": the settings globals, the player-options record and the bindings.
#pragma once

#include "gamedefs.h"

#define MAXGAMEFUNCTIONNAME 32  // the longest game function name, with its end
#define NUMMOUSEBUTTONS     6
#define NUMMOUSEAXES        2
#define NUMJOYBUTTONS       32
#define NUMJOYAXES          6

// The player's options (68 bytes on disk in savegames); the byte fields are 0/1 switches unless noted.
struct GameSettingsRec {
    int32_t MouseSpeed;
    int32_t MusicVolume;
    int32_t SoundVolume;
    int8_t BorderNum;     // screen size 0..14
    int8_t Brightness;    // 0..7
    int8_t BorderTile;    // 0..37
    uint8_t MouseAiming;  // 0 toggle, 1 hold to aim
    uint8_t Spare;
    uint8_t MouseInvert;
    uint8_t Bobbing;
    uint8_t Tilting;
    uint8_t Shadows;
    uint8_t AutoRun;
    uint8_t Crosshair;
    uint8_t AutoAim;
    uint8_t Messages;
    uint8_t FxOn;
    uint8_t MusicOn;
    uint8_t Talking;
    uint8_t Ambient;
    uint8_t FlipStereo;
    uint8_t NetGameType;  // 0 deathmatch, 1 deathmatch without respawn, 2 cooperative
    uint8_t NetLevel;     // 0..27
    uint8_t NetMonsters;  // 0..4
    uint8_t NetHurtTeammate;
    uint8_t NetSpawnMarkers;
    uint8_t NetTeamPlay;
    uint8_t NetKillLimit;  // 0..10
    uint8_t NetTimeLimit;  // 0..8
    uint8_t NetColor;      // 0..7
    uint8_t ParentalLock;
    char Password[20];
    uint8_t NetNuke;
    uint8_t Voxels;
    uint8_t Stats;
    uint8_t MouseAimingOn;
    uint8_t PlayCD;
};
static_assert(sizeof(GameSettingsRec) == 68, "the options record is 68 bytes");

extern GameSettingsRec gs;

// ---- settings globals ----
extern int32_t ScreenMode, ScreenWidth, ScreenHeight, ScreenBPP;
extern int32_t FXDevice, MusicDevice, FXVolume, MusicVolume, NumVoices, NumChannels, NumBits, MixRate;
extern int32_t ForceSetup, UseMouse, UseJoystick;
extern char RTSName[16];
extern char CommPlayerName[32];
extern char TsurinBangMacro[10][64];
extern const char setupfilename[];
extern int32_t scripthandle;  // the loaded configuration script, -1 while none

// ---- binding tables (a function or analog number of -1 means none) ----
extern uint8_t KeyboardKeys[NUMGAMEFUNCTIONS][2];   // scan codes, 0xFF no key
extern int32_t MouseFunctions[NUMMOUSEBUTTONS][2];  // single click, double click
extern int32_t MouseAnalogueAxes[NUMMOUSEAXES];
extern int32_t MouseDigitalFunctions[NUMMOUSEAXES][2];
extern int32_t MouseAnalogueScale[NUMMOUSEAXES];
extern int32_t JoystickFunctions[NUMJOYBUTTONS][2];
extern int32_t JoystickAnalogueAxes[NUMJOYAXES];
extern int32_t JoystickDigitalFunctions[NUMJOYAXES][2];
extern int32_t JoystickAnalogueScale[NUMJOYAXES];
extern int32_t JoystickAnalogueDead[NUMJOYAXES], JoystickAnalogueSaturate[NUMJOYAXES];

extern const char gamefunctions[NUMGAMEFUNCTIONS][MAXGAMEFUNCTIONNAME];

// Game state the shell keeps beside the options.
extern int32_t Global_PLock;
extern int32_t QuickLoadNum, QuickSaveMode, ReloadPrompt;

// ---- reading and writing ----
// Fills every default, reads "ksv.cfg" and binds its keys. 0, or -1 when there is no file (the defaults
// are bound then all the same).
int32_t CONFIG_ReadSetup(void);
void CONFIG_SetDefaults(void);
void CONFIG_ReadKeys(int32_t handle);
// Read the mouse and joystick entries of the loaded file (when there is one) and bind the tables.
void CONFIG_SetupMouse(void);
void CONFIG_SetupJoystick(void);
// Writes the whole file; 0 when written, -1 when the file could not be written (the old one stays).
int32_t CONFIG_WriteSetup(void);
void ReadGameSetup(int32_t handle);
void WriteGameSetup(int32_t handle);
void TermSetup(void);
void SetGameDefaults(void);
// The network rules given with "-autonet" (game type, level, monsters, spawn markers, team play, hurt
// teammate, kill limit, time limit, colour, nuke), each held to the range the menus offer.
void CONFIG_SetNetRules(const int32_t rules[10]);

// ---- names ----
int32_t CONFIG_FunctionNameToNum(const char *func);  // 0..49, -1 for NULL or an unknown name
const char *CONFIG_FunctionNumToName(int32_t func);  // NULL when out of range
int32_t CONFIG_AnalogNameToNum(const char *func);    // -1 for an unknown name
const char *CONFIG_AnalogNumToName(int32_t func);    // "" when the number has no name

// The parental-lock password, scrambled and unscrambled in place.
void EncodePassword(char *pw);
void DecodePassword(char *pw);
