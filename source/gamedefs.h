// The game shell's shared state and calls: start-up, command line, level cycle, and the services they use.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------------------------
// Start-up and command line (game.cpp)

#define MAX_LEVELS 31
#define MAX_SW_PLAYERS 8
#define NUMGAMEFUNCTIONS 50
#define GAMEVERSION 13

extern char UserMapName[80];
extern int32_t CommandSetup;
extern int32_t firstnet;
extern int32_t NetBroadcastMode;
extern int32_t AutoNet;
extern int32_t Auto[10];
extern int32_t turn_scale, move_scale;
extern int32_t CachePrintMode;
extern int32_t ShortGameMode;
extern int32_t NoDemoStartup;
extern int16_t NumSyncBytes;
extern char PlayerNameArg[32];
extern int32_t MovesPerPacket;
extern int32_t DebugActor;
extern int32_t PredictionOn;
extern int16_t Skill;
extern uint8_t FakeMultiNumPlayers;
extern int32_t NoMeters;
extern int32_t ArgCheat;
extern int32_t DemoSyncTest, DemoSyncRecord;
extern int32_t CameraTestMode;
extern char deffile[256];
extern char grpfile[256];
// Game tics (40 a second) after which a running level ends the game; 0 = never. Set by "-endtics#".
extern int32_t EndTics;

extern int32_t QuitFlag;
extern int32_t CommEnabled;
extern uint8_t CommPlayers;
extern int16_t OrigCommPlayers;
extern int32_t GraphicsMode;
extern int32_t DemoModeMenuInit;
extern int32_t DebugOperate;
extern int32_t GameVersion;
extern uint8_t palette_data[768];
extern int32_t krandcount;

// One row of the help table: the switch, its significant length, and the two help columns.
struct CLI_ARG {
    const char *arg_switch;
    int16_t arg_match_len;
    const char *arg_fmt;
    const char *arg_descr;
};
extern const CLI_ARG cli_arg[];
extern const int32_t cli_arg_count;

// The two passes over the arguments. The first answers 1 when "?" asked for the help (the caller ends the
// program), else 0. The second answers 0 to go on, 1 when the master/slave network mode was asked for (the game
// must not start; the message box has been shown), -1 when "-map" named a file that cannot be found.
int32_t CommandLineFirstPass(int32_t argc, char const *const *argv);
int32_t CommandLineSecondPass(int32_t argc, char const *const *argv);
// Every command-line setting back to its value before any option (tests, and the start of app_main).
void ResetCommandLineSettings(void);

void CommandLineHelp(void);
void AlphaMessage(void);
void InitGame(void);
void TerminateGame(void);
[[noreturn]] void _ErrMsg(const char *file, uint32_t line, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
[[noreturn]] void _Assert(const char *expr, const char *file, uint32_t line);
#define ASSERT(f) ((f) ? (void)0 : _Assert(#f, __FILE__, __LINE__))
int32_t LoadImages(const char *filename);
int32_t LoadLevel(const char *filename);
void Set_GameMode(void);
void Connect(void);
void InitSetup(void);
int32_t GetTime(void);

void *AllocMem(size_t size);
void *CallocMem(size_t num, size_t size);
void *ReAllocMem(void *ptr, size_t size);
void FreeMem(void *ptr);

int krand1(void);
int RandomRange(int range);
int StdRandomRange(int range);
int Distance(int x1, int y1, int x2, int y2);
void COVERsetbrightness(int32_t bright, uint8_t *pal);
void AnimateCacheCursor(void);
void DebugWriteString(const char *string);
void dsprintf_null(char *str, const char *format, ...);

// The first player's start position from the map.
extern int32_t StartPosX, StartPosY, StartPosZ;
extern int16_t StartAng, StartSectnum;

// ---------------------------------------------------------------------------------------------------------------
// Level cycle and main loop (game.cpp)

struct LEVEL_INFO {
    const char *LevelName;
    const char *SongName;
    const char *Description;
    const char *BestTime;
    const char *ParTime;
};
extern LEVEL_INFO LevelInfo[MAX_LEVELS];
extern const uint8_t RedBookSong[30];

extern int16_t Level, PlayingLevel, SongLevelNum;
extern char LevelName[80], LevelSong[16];
extern int32_t NewGame, ExitLevel, FinishedLevel;
extern uint8_t FinishAnim;
extern int32_t InGame, InMenuLevel;
extern int32_t DemoMode, DemoPlaying, DemoInitOnce;
extern char DemoName[15][16];
extern char DemoText[3][64];
extern int32_t DemoTextYstart;
extern int32_t DemoNameIndex;
extern char CacheLastLevel[32];
extern int32_t LoadGameOutsideMoveLoop, LoadGameFromDemo;
extern int32_t ready2send;
extern int32_t GamePaused, PauseKeySet;
extern int32_t MessageInputMode, ConInputMode, HelpInputMode, InputMode;
extern char MessageInputString[256];
extern int16_t HelpPage;
extern int32_t rts_delay;
extern int32_t NormalVisibility;
extern int32_t GameTicsRun; // game tics the current level has run

void Control(void);
void NewLevel(void);
void InitLevel(void);
void InitLevelGlobals(void);
void InitNewGame(void);
void InitRunLevel(void);
void RunLevel(void);
void MoveLoop(void);
void TerminateLevel(void);
void LoadDemoRun(void);
void DisplayDemoText(void);
void MapSetAll2D(uint8_t fill);
void ResetKeys(void);
int32_t KeyPressed(void);
// Finds a map name among LevelInfo entries 1..29 (case ignored, empty entries skipped): the entry, or -1.
int32_t FindLevelByName(const char *name);

// The per-tic key handlers the input sampler calls for the local player.
void FunctionKeys(int32_t pnum);
void PauseKey(int32_t pnum);
void GetMessageInput(int32_t pnum);
void GetHelpInput(int32_t pnum);
void GetConInput(void);

// ---------------------------------------------------------------------------------------------------------------
// Players (player.cpp): the part of the player record the shell touches.

#define PF_RUN_LOCK 0x100000
#define PF_AUTO_AIM 0x200
#define PF_VIEW_FROM_OUTSIDE 0x4000000
#define PF_MOUSE_AIMING_ON 0x40000000
#define PLAYER_RECORDS (MAX_SW_PLAYERS + 1)
#define MAX_INVENTORY 7
#define MAX_WEAPONS 14

struct PANEL_SPRITE_LIST {
    PANEL_SPRITE_LIST *Next, *Prev;
};
struct PLAYER {
    PANEL_SPRITE_LIST PanelSpriteList;
    int32_t Flags;
    int16_t PlayerSprite, PlayerUnderSprite;
    void *SpriteP, *UnderSpriteP;
    void (*DoPlayerAction)(PLAYER *);
    uint8_t HasKey[8];
    void *CurWpn;
    void *Wpn[MAX_WEAPONS];
    void *InventorySprite[MAX_INVENTORY];
    int16_t InventoryBarTics, InventoryNum;
    int16_t Killer;
    int16_t view_outside_dang;
    int16_t camera_dist;
    int32_t Health;        // 0 or below: dead
    int32_t pal;           // actor palette (team colour)
    int32_t playerreadyflag;
    int32_t PlayerVersion;
    char PlayerName[32];
    int32_t Reverb;
};
extern PLAYER Player[PLAYER_RECORDS];
extern int16_t screenpeek;
extern int32_t movefifoend[MAX_SW_PLAYERS];
extern int32_t movefifoplc, predictmovefifoplc, bufferjitter;
extern int32_t quotebot, quotebotgoal, conbot, conbotgoal;
extern int32_t GodMode;

// ---------------------------------------------------------------------------------------------------------------
// Settings record of the configuration file (config.cpp): the fields the shell reads.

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
};
extern GAME_SET gs;
extern int32_t Global_PLock;
extern int32_t JoystickAnalogueDead[8], JoystickAnalogueSaturate[8];
extern char TsurinBangMacro[10][64];
extern int32_t QuickLoadNum, QuickSaveMode, ReloadPrompt, ControlPanelType, BorderNum;

// The network game's rules (net.cpp).
struct GAME_NET {
    int32_t MultiGameType; // 0 single, 1 deathmatch, 2 team deathmatch, 3 cooperative
    int32_t AutoAim;
    int32_t TeamPlay;
    int32_t TimeLimit, TimeLimitClock;
};
extern GAME_NET gNet;

// ---------------------------------------------------------------------------------------------------------------
// Services of later modules that the shell calls. Each lives in the file named above its group.

// sprite.cpp (actors)
void SpriteSetup(void);
void SpriteSetupPost(void);
void KillSprite(int16_t spritenum);
void QueueReset(void);
// Copies the actor record of a sprite (288 bytes) into dest; nothing when the sprite has none.
void CopyUserRecord(int16_t spritenum, uint8_t *dest);
void FreeAllSectUsers(void);
extern uint8_t puser[MAX_SW_PLAYERS][288];

// player.cpp
void InitAllPlayers(void);
void InitMultiPlayerInfo(void);
void InitAllPlayerSprites(void);
void PlayerPanelSetup(void);
int32_t domovethings(void);
void adduserquote(const char *daquote);
void pClearSpriteList(PLAYER *pp);

// sector.cpp, track.cpp, jsector.cpp, break.cpp, light.cpp, lava.cpp (world mechanics)
void PreMapCombineFloors(void);
void TrackSetup(void);
void FreeAllTracks(void);
void SectorSetup(void);
void JS_InitMirrors(void);
void JS_InitLockouts(void);
void JS_ToggleLockouts(void);
void JS_UnInitLockouts(void);
void PlaceSectorObjectsOnTracks(void);
void PlaceActorsOnTracks(void);
void PostSetupSectorObject(void);
void SetupMirrorTiles(void);
void initlava(void);
void SortBreakInfo(void);
void InitLighting(void);

// net.cpp
void InitTimingVars(void);
void getpackets(void);
void waitforeverybody(void);
void SendVersion(int32_t version);
void CheckVersion(int32_t version);
void InitNetPlayerOptions(void);
void InitNetVars(void);
void ErrorCorrectionQuit(void);
void SendMessage(int32_t pnum, const char *text);
void SendBroadcastPacket(const uint8_t *data, int32_t len);

// predict.cpp, sync.cpp
void InitPrediction(PLAYER *pp);
void DoPrediction(PLAYER *pp);
void initsynccrc(void);

// demo.cpp
void DemoPlaySetup(void);
void DemoPlayBack(void);
void DemoTerm(void);

// screens.cpp
void GameIntro(void);
void StatScreen(PLAYER *pp);
void MenuLevel(void);
void LoadingLevelScreen(void);

// draw.cpp
void drawscreen(PLAYER *pp);
int32_t COVERsetgamemode(int32_t mode, int32_t xdim, int32_t ydim, int32_t bpp);

// border.cpp
void SetupAspectRatio(void);
void SetCrosshair(void);
void SetRedrawScreen(PLAYER *pp);

// text.cpp
void PutStringTimer(PLAYER *pp, int32_t x, int32_t y, const char *string, int32_t seconds);
void PutStringInfoLine(PLAYER *pp, const char *string);
void pClearTextLine(PLAYER *pp, int32_t y);

// menus.cpp
void MNU_InitMenus(void);
void MNU_CheckForMenus(void);
// Edits a line in place up to width pixels: 0 Enter, 255 Escape, 1 still typing.
uint8_t MNU_InputSmallString(char *name, int16_t pix_width);

// console.cpp
void CON_StoreArg(const char *userarg);
void CON_InitConsole(void);
void CON_ProcessUserCommand(void);
void CON_ConMessage(const char *message, ...);
void CON_Message(const char *message, ...);
int32_t IsCommand(const char *str);

// cheats.cpp
void EveryCheatToggle(PLAYER *pp, const char *cheat_string);

// config.cpp
int32_t CONFIG_ReadSetup(void);
void CONFIG_SetupMouse(void);
void CONFIG_SetupJoystick(void);
void TermSetup(void);

// scrip2.cpp
void LoadKVXFromScript(const char *filename);
void LoadPLockFromScript(const char *filename);
void LoadCustomInfoFromScript(const char *filename);

// sounds.cpp
void InitFX(void);
void InitMusic(void);
void UnInitSound(void);
int32_t PlaySong(const char *song_file_name, int32_t cdaudio_track, int32_t loop, int32_t restart);
void StopSong(void);
void StopSound(void);
void Terminate3DSounds(void);
void SetSongVolume(int32_t volume);
void PauseSong(int32_t pauseon);
void StartAmbientSound(void);
void SetSoundVolume(int32_t volume);

// rts.cpp
void RTS_Init(const char *filename);
void PlaySoundRTS(int32_t rts_num);

// precache.cpp
void SetupPreCache(void);
void DoTheCache(void);

// colormap.cpp
void InitPalette(void);

// startwin_game.cpp: 1 "Start", 0 cancelled.
int32_t startwin_run(void);
