// The game configuration file "ksv.cfg" and the settings record.
#pragma once

#include "gamedefs.h"

// The settings of the configuration file: the fields the shell reads so far.
struct GAME_SET {
    int32_t ForceSetup;
    int32_t ScreenMode, ScreenWidth, ScreenHeight, ScreenBPP;
    int32_t Brightness;
    int32_t SoundVolume, MusicVolume;
    int32_t Ambient, AutoRun, AutoAim, MouseAimingOn, Messages;
    int32_t UseJoystick, UseMouse;
    int32_t ParentalLock;
    uint8_t NetGameType, NetLevel, NetMonsters, NetSpawnMarkers, NetTeamPlay, NetHurtTeammate, NetKillLimit,
        NetTimeLimit, NetColor, NetNuke;
    char RTSName[128];
    int32_t MouseAiming; // 0 toggle, 1 hold to aim
    int32_t MouseInvert, Crosshair;
};
extern GAME_SET gs;
extern int32_t Global_PLock;
extern int32_t JoystickAnalogueDead[8], JoystickAnalogueSaturate[8];
extern char TsurinBangMacro[10][64];
extern int32_t QuickLoadNum, QuickSaveMode, ReloadPrompt, BorderNum;

int32_t CONFIG_ReadSetup(void);
void CONFIG_SetupMouse(void);
void CONFIG_SetupJoystick(void);
void TermSetup(void);
