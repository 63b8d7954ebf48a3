// The running game's settings: their initial contents.
#include "settings.h"

int32_t Global_PLock;
int32_t QuickLoadNum = -1, QuickSaveMode, ReloadPrompt;

// The record's defaults are its initial contents; nothing resets them at run time.
GameSettingsRec gs = {
    .MouseSpeed = 0,
    .MusicVolume = 0,
    .SoundVolume = 0,
    .BorderNum = 2,
    .Brightness = 0,
    .BorderTile = 0,
    .MouseAiming = 0,
    .Spare = 0,
    .MouseInvert = 0,
    .Bobbing = 1,
    .Tilting = 0,
    .Shadows = 1,
    .AutoRun = 0,
    .Crosshair = 1,
    .AutoAim = 1,
    .Messages = 1,
    .FxOn = 1,
    .MusicOn = 1,
    .Talking = 1,
    .Ambient = 1,
    .FlipStereo = 0,
    .NetGameType = 0,
    .NetLevel = 0,
    .NetMonsters = 0,
    .NetHurtTeammate = 0,
    .NetSpawnMarkers = 1,
    .NetTeamPlay = 0,
    .NetKillLimit = 0,
    .NetTimeLimit = 0,
    .NetColor = 0,
    .ParentalLock = 0,
    .Password = "",
    .NetNuke = 1,
    .Voxels = 1,
    .Stats = 0,
    .MouseAimingOn = 0,
    .PlayCD = 0,
};
