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
// Input records (input.cpp)

// One tic of one player's input: 12 bytes in memory and on every medium (demo files, packets, savegames).
struct InputPacketRec {
    int16_t vel;    // movement along the world x axis this tic
    int16_t svel;   // movement along the world y axis this tic
    int8_t angvel;  // turn this tic (2048 units a turn)
    int8_t aimvel;  // look up/down this tic
    uint8_t pad[2]; // always 0
    uint32_t bits;  // action bits (SK_ values)
};
static_assert(sizeof(InputPacketRec) == 12, "the input record is 12 bytes");

#define MOVEFIFOSIZ 256 // records in each player's input queue (a ring)
#define MAXQUEUEAHEAD 100 // sampling stops with this many tics queued ahead of the simulation

// Action bits of InputPacketRec.bits.
#define SK_WEAPON_MASK 0x0000000f   // weapon choice + 1, 0 none
#define SK_INV_HOTKEY_MASK 0x00000070 // inventory item + 1 to use at once, 0 none
#define SK_INV_HOTKEY_SHIFT 4
#define SK_AUTO_AIM (1u << 7)
#define SK_CENTER_VIEW (1u << 8)
#define SK_PAUSE (1u << 9)
#define SK_RUN_LOCK (1u << 10)
#define SK_LOOK_UP (1u << 12)
#define SK_LOOK_DOWN (1u << 13)
#define SK_CRAWL_LOCK (1u << 14)
#define SK_RUN (1u << 16)
#define SK_SHOOT (1u << 17)
#define SK_OPERATE (1u << 18)
#define SK_JUMP (1u << 19)
#define SK_CRAWL (1u << 20)
#define SK_SNAP_UP (1u << 21)
#define SK_SNAP_DOWN (1u << 22)
#define SK_QUIT_GAME (1u << 23)
#define SK_TURN_180 (1u << 25)
#define SK_INV_LEFT (1u << 26)
#define SK_INV_RIGHT (1u << 27)
#define SK_INV_USE (1u << 29)
#define SK_HIDE_WEAPON (1u << 30)
#define SK_SPACE_BAR (1u << 31)

// The game functions of the control library that the input sampler reads, by number.
enum {
    gamefunc_Move_Forward = 0, gamefunc_Move_Backward = 1, gamefunc_Turn_Left = 2, gamefunc_Turn_Right = 3,
    gamefunc_Strafe = 4, gamefunc_Fire = 5, gamefunc_Open = 6, gamefunc_Run = 7, gamefunc_AutoRun = 8,
    gamefunc_Jump = 9, gamefunc_Crouch = 10, gamefunc_Look_Up = 11, gamefunc_Look_Down = 12,
    gamefunc_Strafe_Left = 13, gamefunc_Strafe_Right = 14, gamefunc_Aim_Up = 15, gamefunc_Aim_Down = 16,
    gamefunc_Weapon_1 = 17, gamefunc_Weapon_10 = 26, gamefunc_Inventory = 27, gamefunc_Inventory_Left = 28,
    gamefunc_Inventory_Right = 29, gamefunc_Med_Kit = 30, gamefunc_Smoke_Bomb = 31, gamefunc_Night_Vision = 32,
    gamefunc_Gas_Bomb = 33, gamefunc_Flash_Bomb = 34, gamefunc_Caltrops = 35, gamefunc_TurnAround = 36,
    gamefunc_Map = 38, gamefunc_Center_View = 41, gamefunc_Holster_Weapon = 42, gamefunc_Map_Follow_Mode = 43,
    gamefunc_See_Co_Op_View = 44, gamefunc_Mouse_Aiming = 45, gamefunc_Toggle_Crosshair = 46,
    gamefunc_Next_Weapon = 47, gamefunc_Previous_Weapon = 48,
};

struct ControlInputRec;

extern InputPacketRec loc;       // the local record being built
extern int32_t AveragePacket[5]; // sums over one packet's tics: vel, svel, angvel, aimvel, OR of bits
extern int32_t vel, svel, angvel; // getinput's player-relative movement before rotation
extern int32_t ototalclock;      // clock count of the last tic taken
extern int32_t turnheldtime;     // clock counts a turn key has been held

// Samples at most one tic: input, averaging over MovesPerPacket, the local queue and the network packet.
void faketimerhandler(void);
// Fills loc from the local controls for one tic.
void getinput(InputPacketRec *loc);
// getinput after the control library has been read: info is the scaled control input of this tic.
void getinput_controls(const ControlInputRec *info, InputPacketRec *loc);
// The weapon number Next_Weapon / Previous_Weapon choose from weapon w (13: none held) for the owned
// weapons (bit i of owned) with ammunition (ammo[i] != 0); 14 when w is 0 (next) or 1 (previous).
int32_t NextWeaponChoice(int32_t w, uint32_t owned, const int16_t *ammo);
int32_t PrevWeaponChoice(int32_t w, uint32_t owned, const int16_t *ammo);
// The record as its 12 bytes, little-endian, and back.
void InputPacketToBytes(const InputPacketRec *rec, uint8_t out[12]);
void InputPacketFromBytes(const uint8_t in[12], InputPacketRec *rec);

// ---------------------------------------------------------------------------------------------------------------
// Players (player.cpp): the part of the player record the shell touches.

#define PF_DEAD 0x2
#define PF_CLIMBING 0x8000
#define PF_RUN_LOCK 0x100000
#define PF_AUTO_AIM 0x200
#define PF_VIEW_FROM_OUTSIDE 0x4000000
#define PF_VIEW_FROM_CAMERA 0x10000000
#define PF_MOUSE_AIMING_ON 0x40000000
#define PLAYER_RECORDS (MAX_SW_PLAYERS + 1)
#define MAX_INVENTORY 7
#define MAX_WEAPONS 14

struct spriterec;

// A sector object: the part frame drawing reads (the world-mechanics module owns the rest).
struct SECTOR_OBJECT {
    int32_t xmid, ymid, zmid; // pivot; xmid 0x7FFFFFFF marks an empty record
};

struct PANEL_SPRITE_LIST {
    PANEL_SPRITE_LIST *Next, *Prev;
};
struct PLAYER {
    PANEL_SPRITE_LIST PanelSpriteList;
    // position and view
    int32_t posx, posy, posz;
    int32_t oposx, oposy, oposz; // at the previous tic
    int16_t pang, oang;          // angle now and at the previous tic
    int32_t horiz, ohoriz, horizbase;
    int16_t cursectnum;
    int32_t view_x, view_y, view_zrel; // the drawn view (z relative to posz), for the sprite pass
    int16_t view_ang;
    int16_t bob_z;      // view bob height
    int32_t bob_amt;
    int32_t view_zoff;  // view z offset (bob and weapon kick)
    int16_t horizoff;   // horizon offset (recoil)
    int16_t view_outside_dang;   // back view: angle offset
    int32_t camera_dist;         // back view: distance, 16.16 of the full length
    int16_t circle_camera_ang;   // circle camera: angle offset
    int32_t circle_camera_dist;  // circle camera: distance
    int16_t camera_check_time_delay; // camera hold counter
    spriterec *last_camera_sp;
    // links
    int16_t PlayerSprite, PlayerUnderSprite;
    void *SpriteP, *UnderSpriteP;
    SECTOR_OBJECT *sop_riding, *sop_remote, *sop_control;
    spriterec *remote_sprite;
    // input
    InputPacketRec input;                 // this tic's record
    InputPacketRec inputfifo[MOVEFIFOSIZ]; // the input queue (index AND 255); its end is movefifoend[]
    uint32_t KeyPressFlags;
    // state
    void (*DoPlayerAction)(PLAYER *);
    int32_t Flags;
    uint8_t HasKey[8];
    void *CurWpn;
    void *Wpn[MAX_WEAPONS];
    void *InventorySprite[MAX_INVENTORY];
    int16_t InventoryBarTics, InventoryNum;
    uint32_t WpnFlags;          // weapons owned (bit i: weapon i)
    int16_t WpnAmmo[MAX_WEAPONS];
    int16_t Killer;
    int32_t Health;        // 0 or below: dead
    int32_t pal;           // actor palette (team colour)
    int32_t playerreadyflag;
    int32_t PlayerVersion;
    char PlayerName[32];
    int32_t Reverb;
    // palette
    uint8_t NightVision;
    int16_t FadeAmt;       // palette effect active while above 0
    uint8_t temp_pal[768]; // working palette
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
    int32_t MouseAiming; // 0 toggle, 1 hold to aim
    int32_t MouseInvert, Crosshair;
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

// The actor record: the part the shell reads (the actor module owns the rest).
struct USER {
    void *State, *Rot, *StateStart, *StateEnd; // state, rotation group, first and last state
    int32_t ox, oy, oz;                        // position before the last move
    uint32_t Flags, Flags2;
    int16_t RotNum;     // rotation count: 0, 5 or 8
    int16_t ID;         // kind: the base tile of the actor kind
    spriterec *SpriteP;
    PLAYER *PlayerP;    // null for non-players
    uint8_t spal;       // sprite palette
    int32_t xchange;    // -989898 marks a copy made for one frame
    int16_t SpriteNum;
    int16_t WeaponNum;  // the weapon the actor holds
};
extern USER *User[]; // by sprite number, null where a sprite has no actor record (sprite.cpp)

// sprite.cpp (actors)
void BossHealthMeter(void);
void SpriteSetup(void);
void SpriteSetupPost(void);
void KillSprite(int16_t spritenum);
void QueueReset(void);
// Copies the actor record of a sprite (288 bytes) into dest; nothing when the sprite has none.
void CopyUserRecord(int16_t spritenum, uint8_t *dest);
void FreeAllSectUsers(void);
extern uint8_t puser[MAX_SW_PLAYERS][288];

// player.cpp
void MoveScrollMode2D(PLAYER *pp);
void pToggleCrosshair(void);
void DoPlayerDivePalette(PLAYER *pp);
void DoPlayerNightVisionPalette(PLAYER *pp);
// The signed difference a - b of two angles, wrapped into -1024..1024.
int16_t GetDeltaAngle(int16_t a, int16_t b);
void PreUpdatePanel(void);
void UpdatePanel(void);
void pFlushPerms(PLAYER *pp);
void UpdateMiniBar(PLAYER *pp);
void operatefta(void);
void operateconfta(void);
void DoPlayerDiveMeter(PLAYER *pp);
void InitAllPlayers(void);
void InitMultiPlayerInfo(void);
void InitAllPlayerSprites(void);
void PlayerPanelSetup(void);
int32_t domovethings(void);
void adduserquote(const char *daquote);
void pClearSpriteList(PLAYER *pp);

// sector.cpp, track.cpp, jsector.cpp, break.cpp, light.cpp, lava.cpp (world mechanics)
extern int32_t MirrorDelay;
extern SECTOR_OBJECT SectorObject[20];
void COVERupdatesector(int32_t x, int32_t y, int16_t *sectnum);
int16_t COVERinsertsprite(int16_t sectnum, int16_t stat);
int32_t FAFcansee(int32_t xs, int32_t ys, int32_t zs, int16_t sects, int32_t xe, int32_t ye, int32_t ze, int16_t secte);
void DrawOverlapRoom(int32_t tx, int32_t ty, int32_t tz, int16_t tang, int32_t thoriz, int16_t tsectnum);
void JS_DrawMirrors(PLAYER *pp, int32_t tx, int32_t ty, int32_t tz, int16_t tpang, int32_t tphoriz);
void QuakeViewChange(PLAYER *pp, int32_t *z_diff, int32_t *x_diff, int32_t *y_diff, int16_t *ang_diff);
void VisViewChange(PLAYER *pp, int32_t *vis);
// Whether the tile was drawn this frame; with clear set its drawn bit is cleared.
int32_t PicInView(int16_t tile_num, int32_t reset);
void movelava(void);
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
extern int32_t MultiPlayQuitFlag;
void SendMovePacket(void);
void PauseAction(void);
void ResumeAction(void);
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
extern int32_t Prediction; // a prediction step runs
extern PLAYER *ppp;        // the prediction copy of the local player, null while there is none
void SyncStatMessage(void);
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

// draw.cpp: frame drawing
extern int32_t smoothratio;  // part of the tic elapsed, 0..65536
extern int32_t DrawScreen, ScreenSavePic, RedrawScreen, RedrawCompass, OverlapDraw, FAF_DebugView;
extern int32_t dimensionmode, zoom; // 3 view, 5 map over the view, 6 textured map, 2 zoom keys only; map zoom
extern int32_t ScrollMode2D, Follow_posx, Follow_posy;
extern const int16_t HelpPagePic[3];
// Draws and presents one frame for the viewed player pp.
void drawscreen(PLAYER *pp);
int32_t COVERsetgamemode(int32_t mode, int32_t xdim, int32_t ydim, int32_t bpp);
void BackView(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz);
void CircleCamera(int32_t *nx, int32_t *ny, int32_t *nz, int16_t *vsect, int16_t *nang, int32_t horiz);
void CameraView(PLAYER *pp, int32_t *tx, int32_t *ty, int32_t *tz, int16_t *tsectnum, int16_t *tang, int32_t *thoriz);
void PreDrawStackedWater(void);
void FAF_DrawRooms(int32_t x, int32_t y, int32_t z, int16_t ang, int32_t horiz, int16_t sectnum);
void PostDraw(void);
// The savegame thumbnail: rendered into tile 6017 (returned); the tile is locked until ScreenTileUnLock.
int32_t ScreenSaveSetup(PLAYER *pp);
int32_t ScreenLoadSaveSetup(PLAYER *pp);
void ScreenTileUnLock(void);
// F12 writes a screenshot (the game clock does not run meanwhile).
void ScreenCaptureKeys(void);
// Sprite view post-processing, overhead map and overlays.
void analyzesprites(int32_t viewx, int32_t viewy, int32_t viewz, int32_t mirror);
void post_analyzesprites(void);
int16_t ConnectCopySprite(const spriterec *tsp);
void drawoverheadmap(int32_t cposx, int32_t cposy, int32_t czoom, int16_t cang);
void PrintLocationInfo(PLAYER *pp);
void PrintSpriteInfo(PLAYER *pp);
void DrawConInput(void);
void DrawMessageInput(void);
void DrawCompass(PLAYER *pp);
void SecretInfo(PLAYER *pp);
void DrawCheckKeys(PLAYER *pp);

// interp.cpp: render interpolation of moving world parts
void dointerpolations(int32_t smoothratio);
void restoreinterpolations(void);
void short_dointerpolations(int32_t smoothratio);
void short_restoreinterpolations(void);

// border.cpp
extern int32_t CrosshairX, CrosshairY;
void SetFragBar(PLAYER *pp);
void SetBorder(PLAYER *pp, int32_t value);
void SetupAspectRatio(void);
void SetCrosshair(void);
void SetRedrawScreen(PLAYER *pp);

// text.cpp
void PutStringInfo(PLAYER *pp, const char *string);
void PutStringTimer(PLAYER *pp, int32_t x, int32_t y, const char *string, int32_t seconds);
void PutStringInfoLine(PLAYER *pp, const char *string);
void pClearTextLine(PLAYER *pp, int32_t y);

// menus.cpp
extern int32_t UsingMenus, MenuInputMode, MenuButtonAutoRun, MenuButtonAutoAim;
void MNU_DrawMenu(void);
void MNU_InitMenus(void);
void MNU_CheckForMenus(void);
// Edits a line in place up to width pixels: 0 Enter, 255 Escape, 1 still typing.
uint8_t MNU_InputSmallString(char *name, int16_t pix_width);

// console.cpp
extern int32_t ConPanel; // the console panel is open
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
