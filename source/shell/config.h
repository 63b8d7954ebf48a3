// The game configuration file "ksv.cfg": the settings globals, the player-options record and the bindings.
#pragma once

#include "gamedefs.h"
#include "settings.h"

#define MAXGAMEFUNCTIONNAME 32  // the longest game function name, with its end
#define NUMMOUSEBUTTONS     6
#define NUMMOUSEAXES        2
#define NUMJOYBUTTONS       32
#define NUMJOYAXES          6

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
