// The game configuration file "ksv.cfg" and the settings record.
#include "config.h"

// The settings before any configuration is read.
GAME_SET gs = {
    .ForceSetup = 0, .ScreenMode = 0, .ScreenWidth = 640, .ScreenHeight = 480, .ScreenBPP = 8, .Brightness = 0,
    .SoundVolume = 220, .MusicVolume = 200, .Ambient = 1, .AutoRun = 1, .AutoAim = 1, .MouseAimingOn = 0,
    .Messages = 1, .UseJoystick = 0, .UseMouse = 1, .ParentalLock = 0, .NetGameType = 0, .NetLevel = 0,
    .NetMonsters = 0, .NetSpawnMarkers = 0, .NetTeamPlay = 0, .NetHurtTeammate = 0, .NetKillLimit = 0,
    .NetTimeLimit = 0, .NetColor = 0, .NetNuke = 0, .RTSName = "", .MouseAiming = 0, .MouseInvert = 0, .Crosshair = 1,
};
int32_t Global_PLock;
int32_t JoystickAnalogueDead[8], JoystickAnalogueSaturate[8];
char TsurinBangMacro[10][64];
int32_t QuickLoadNum = -1, QuickSaveMode, ReloadPrompt, BorderNum;

// pending: reads "ksv.cfg" into gs and the control bindings; until then nothing is read (-1: no file)
int32_t CONFIG_ReadSetup(void) { return -1; }
// pending: the mouse bindings from the configuration
void CONFIG_SetupMouse(void) {}
// pending: the joystick bindings from the configuration
void CONFIG_SetupJoystick(void) {}
// pending: writes the whole configuration back
void TermSetup(void) {}
