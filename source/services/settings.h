// The running game's settings that the simulation reads: the player's options record and the parental lock and
// quick-load state kept beside it. The configuration file (shell/config) reads and writes them.
#pragma once

#include "gamedefs.h"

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

// Game state the shell keeps beside the options.
extern int32_t Global_PLock;
extern int32_t QuickLoadNum, QuickSaveMode, ReloadPrompt;
