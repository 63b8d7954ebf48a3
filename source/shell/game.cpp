// The game program: start-up, one-time set-up and shutdown, the level cycle and the main loop.
#include "cmdline.h"
#include "levelcycle.h"
#include "jsector.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "compat.h"
#include "control.h"
#include "engine.h"
#include "enginemath.h"
#include "fx_man.h"
#include "keyboard.h"
#include "mapfile.h"
#include "mmulti.h"
#include "osd.h"
#include "render.h"
#include "tessarel.h"
#include "tiles.h"

#include "border.h"
#include "bots.h"
#include "break.h"
#include "cheats.h"
#include "colormap.h"
#include "config.h"
#include "console.h"
#include "demo.h"
#include "draw.h"
#include "input.h"
#include "inputscript.h"
#include "interp.h"
#include "light.h"
#include "menus.h"
#include "mirrors.h"
#include "net.h"
#include "ninja.h"
#include "panel.h"
#include "player.h"
#include "precache.h"
#include "predict.h"
#include "rooms.h"
#include "rts.h"
#include "screens.h"
#include "scrip2.h"
#include "sector.h"
#include "sobj.h"
#include "sounds.h"
#include "sprite.h"
#include "startwin_game.h"
#include "text.h"
#include "track.h"
#include "vehicle.h"
#include "damage.h"
#include "playerlaunch.h"
#include "weapon.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

// The level cycle, further down.
static int32_t Control(void);
static void NewLevel(void);
static void RunLevel(void);
static void DisplayDemoText(void);

// ---------------------------------------------------------------------------------------------------------------
// The game's sky settings at start

static void skydefaults(void)
{
    parallaxyoffs = 0;
    parallaxtype = 1;
    pskyoff[0] = 0;
    pskybits = 0;
    parallaxyscale = 8192;
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up state

// The clock of a scripted run: one tic per pass of the level loop.
static uint64_t SteppedMs;
static uint64_t steppedclock(void) { return SteppedMs; }

static int32_t GraphicsMode;
static int32_t GroupFileMissing;  // the main group file could not be opened
static int32_t DemoModeMenuInit;
static int32_t DebugOperate;

// The first player's start position from the map.
static int32_t StartPosX, StartPosY, StartPosZ;
static int16_t StartAng, StartSectnum;

static void AlphaMessage(void) { initprintf("ZVKestrava Version 1.2\n"); }

// ---------------------------------------------------------------------------------------------------------------
// The game clock

static int32_t GetTime(void) { return totalclock; }

// ---------------------------------------------------------------------------------------------------------------
// Shutdown

void TerminateGame(void)
{
    JS_UnInitLockouts();
    DemoTerm();
    TraceClose();
    ErrorCorrectionQuit();
    uninitmultiplayers();
    KB_Shutdown();
    StopFX();  // the samples live in the engine's cache, which uninitengine frees: no voice may read them after
    uninitengine();
    TermSetup();
    UnInitSound();
    uninittimer();
    uninitgroupfile();
}

static int32_t LoadImages(const char *filename)
{
    if (loadpics(filename, 32 * 1048576) == -1) {
        TerminateGame();
        std::printf("Art not found. Please check your GRP file.\n");
        std::fflush(stdout);
        std::exit(-1);
    }
    return 0;
}

static int32_t LoadLevel(const char *filename)
{
    char name[BMAX_PATH];
    std::snprintf(name, sizeof(name), "%s", filename ? filename : "");
    const int32_t oldmode = pathsearchmode;
    if (name[0] == '/') pathsearchmode = 1;  // a user map named with its folder
    const int32_t r = loadboard(name, 0, &StartPosX, &StartPosY, &StartPosZ, &StartAng, &StartSectnum);
    pathsearchmode = oldmode;
    if (r < 0) {
        TerminateGame();
        std::printf("Level Not Found: %s\n", name);
        std::fflush(stdout);
        std::exit(1);
    }
    // The map's start position is the first player's.
    PlayerRec *pp = &Player[0];
    pp->PosX = StartPosX;
    pp->PosY = StartPosY;
    pp->PosZ = StartPosZ;
    pp->Ang = StartAng;
    pp->Sector = StartSectnum;
    return 0;
}

// Whether a map is found and passes the loader's checks. The world is replaced only when it does, and the level
// then loads it again.
static bool MapLoads(const char *filename)
{
    char name[BMAX_PATH];
    std::snprintf(name, sizeof(name), "%s", filename ? filename : "");
    int32_t x, y, z;
    int16_t ang, sect;
    const int32_t oldmode = pathsearchmode;
    if (name[0] == '/') pathsearchmode = 1;
    const int32_t r = loadboard(name, 0, &x, &y, &z, &ang, &sect);
    pathsearchmode = oldmode;
    return r >= 0;
}

static void Set_GameMode(void)
{
    if (COVERsetgamemode(ScreenMode, ScreenWidth, ScreenHeight, ScreenBPP) < 0) {
        initprintf("Failure setting video mode %dx%dx%d %s! Attempting safer mode...\n", ScreenWidth, ScreenHeight,
                   ScreenBPP, ScreenMode ? "fullscreen" : "windowed");
        // A display that offers no such mode (one full-screen mode of another depth, say) still opens a window:
        // of the same size first, then of the sizes every display has.
        const int32_t wanted[][3] = {
            {ScreenWidth, ScreenHeight, ScreenBPP}, {ScreenWidth, ScreenHeight, 8}, {640, 480, 8}, {320, 240, 8}};
        bool set = false;
        for (const auto &m : wanted) {
            if (COVERsetgamemode(0, m[0], m[1], m[2]) < 0) continue;
            // The settings keep the mode the game got, so the next start asks for it.
            ScreenWidth = xdim;
            ScreenHeight = ydim;
            initprintf("Falling back to the video mode %dx%dx%d windowed.\n", ScreenWidth, ScreenHeight, ScreenBPP);
            set = true;
            break;
        }
        if (!set) {
            uninitmultiplayers();
            KB_Shutdown();
            uninitengine();
            TermSetup();
            UnInitSound();
            uninittimer();
            uninitgroupfile();
            std::exit(1);
        }
    }
}

static void Connect(void)
{
    if (CommEnabled) screenpeek = (int16_t)myconnectindex;
}

static void InitSetup(void)
{
    if (CONTROL_Startup(1, GetTime, 140)) std::exit(1);
    for (int32_t i = 0; i < NUMGAMEFUNCTIONS; i++) CONTROL_DefineFlag(i, 0);
    CONFIG_SetupMouse();
    CONFIG_SetupJoystick();
    CONTROL_JoystickEnabled = (UseJoystick && CONTROL_JoyPresent) ? 1 : 0;
    CONTROL_MouseEnabled = (UseMouse && CONTROL_MousePresent) ? 1 : 0;
    // A game that does not use the mouse never takes the pointer from the desktop.
    if (!CONTROL_MouseEnabled) MOUSE_Shutdown();
    for (int32_t i = 0; i < joynumaxes && i < NUMJOYAXES; i++)
        setjoydeadzone(i, (uint16_t)(JoystickAnalogueDead[i] & 0xFFFF),
                       (uint16_t)(JoystickAnalogueSaturate[i] & 0xFFFF));
    RTS_Init(RTSName);
}

// ---------------------------------------------------------------------------------------------------------------
// One-time set-up

static void InitPanelLists(void)
{
    for (int32_t i = 0; i < MAX_SW_PLAYERS; i++) {
        PANEL_SPRITE_LIST *head = &Player[i].PanelSpriteList;
        head->Next = head->Prev = head;
    }
}

// The folders the group file was looked for in, for the message that says it is missing.
static void SearchPathList(char *dest, size_t size)
{
    size_t at = 0;
    dest[0] = 0;
    char cwd[BMAX_PATH];
    if (Bgetcwd(cwd, sizeof(cwd))) at += (size_t)std::snprintf(dest, size, "\n  %s/", cwd);
    for (searchpathrec *sp = searchpathhead; sp && at < size; sp = sp->next)
        at += (size_t)std::snprintf(dest + at, size - at, "\n  %s", sp->path);
}

static void InitGame(void)
{
    if (initengine()) {
        if (GroupFileMissing && grpfile[0] != '/') {
            // The engine's complaint names the first table it missed; the cause is the missing group file.
            char where[700];
            SearchPathList(where, sizeof(where));
            wm_msgbox("Kestrava", "The game's data file %s was not found. It was looked for in:%s", grpfile, where);
        } else if (GroupFileMissing) {
            wm_msgbox("Kestrava", "The game's data file %s was not found.", grpfile);
        } else {
            wm_msgbox("Vorlen Engine Initialisation Error", "There was a problem initialising the Vorlen engine: %s",
                      engineerrstr);
        }
        std::exit(1);
    }
    InitSetup();

    if (AutoNet) { CONFIG_SetNetRules(Auto); }

    inittimer(120);
    CON_InitConsole();
    std::memcpy(palette_data, palette, sizeof(palette_data));
    InitPalette();

    if (firstnet > 0) {
        const int32_t r = initmultiplayersparms(vorlenargc - firstnet, (char const *const *)&vorlenargv[firstnet]);
        if (r < 0) {
            // The transport refused its arguments or could not open its socket: no game to play.
            TerminateGame();
            std::printf("Network start failed.\n");
            std::fflush(stdout);
            std::exit(1);
        }
        if (r > 0) {
            initprintf("Waiting for players...\n");
            // Player 0 may be started a while after the others, but one that never answers (it is gone, or the
            // address is wrong) is not waited for without end.
            const uint64_t since = getticks(), limit = (uint64_t)wfe_TimeoutSeconds * 1000u;
            int32_t c;
            while ((c = initmultiplayerscycle()) > 0) {
                handleevents();
                if (quitevent) {
                    QuitFlag = 1;
                    return;
                }
                if (getticks() - since > limit) {
                    initprintf("Gave up after %d seconds waiting for player 0 to answer.\n", wfe_TimeoutSeconds);
                    c = -1;
                    break;
                }
                mmulti_wait(5);  // the others' answers come over the network: sleep until one comes
            }
            if (c < 0) {
                TerminateGame();
                std::printf("Network start failed.\n");
                std::fflush(stdout);
                std::exit(1);
            }
        }
    } else if (initmultiplayers(0, nullptr) < 0) {
        TerminateGame();
        std::printf("Network start failed.\n");
        std::fflush(stdout);
        std::exit(1);
    }

    initsynccrc();
    if (numplayers > 4 && MovesPerPacket == 1) MovesPerPacket = 2;
    if (numplayers > 1) {
        CommPlayers = (uint8_t)numplayers;
        OrigCommPlayers = (int16_t)numplayers;
        CommEnabled = 1;
        gNet.GameType = 1;
    }
    BotConnectPlayers();

    LoadDemoRun();
    initprintf("Loading sound and graphics...\n");
    LoadImages("tiles000.art");
    Connect();
    SortBreakInfo();
    skydefaults();

    FreeAllTracks();
    std::memset(Player, 0, sizeof(Player));
    InitPanelLists();

    LoadKVXFromScript("ksvvoxfil.txt");
    LoadPLockFromScript("ksvplock.txt");
    LoadCustomInfoFromScript("ksvcustom.txt");

    if (loaddefinitionsfile(deffile) == 0) initprintf("Definitions file loaded.\n");

    DemoModeMenuInit = 1;
    LoadLevel(UserMapName[0] ? UserMapName : "$dozer.map");
    SetupPreCache();
    DoTheCache();

    Set_GameMode();
    GraphicsMode = 1;
    SetupAspectRatio();
    setbrightness((uint8_t)gs.Brightness, palette_data, 0);
    InitFX();
    InitMusic();
}

// ---------------------------------------------------------------------------------------------------------------
// Program run

// Makes the folder and every missing folder above it, each private to the user; 0 or the error number of the
// step that failed.
static int MakeFolderPath(const char *path)
{
    std::string part;
    for (const char *p = path; *p; p++) {
        part += *p;
        if ((p[1] == '/' || p[1] == 0) && part != "/") {
            if (Bmkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        }
    }
    return 0;
}

// The search paths: the machine's data folders, the working folder, then the user's own folder, which is made
// when missing and becomes the working folder.
static void SetupSearchPaths(void)
{
    // Added first is searched last: the general machine folder goes in before the more specific one.
    int32_t nsys = 0;
    while (Bsystemsupportdirs[nsys]) nsys++;
    for (int32_t i = nsys - 1; i >= 0; i--) {
        char dir[BMAX_PATH];
        if (std::snprintf(dir, sizeof(dir), "%s/zvkestrava", Bsystemsupportdirs[i]) < (int)sizeof(dir))
            addsearchpath(dir);
    }

    addprogramsearchpath();

    char cwd[BMAX_PATH] = "";
    if (Bgetcwd(cwd, sizeof(cwd))) addsearchpath(cwd);
    else cwd[0] = 0;

    char *appdir = Bgetappdir(0, "ZVKestrava");
    if (appdir) {
        int32_t r = addsearchpath(appdir);
        if (r == -2) {
            // On a fresh account the whole path may be missing (~/.local too): each folder on the way is made.
            int err = MakeFolderPath(appdir);
            if (err == 0) {
                r = addsearchpath(appdir);
                if (r != 0) err = ENOTDIR;
            }
            if (err != 0) {
                std::fprintf(stderr, "Cannot make the game's folder %s (%s); its files go to %s instead.\n", appdir,
                             std::strerror(err), cwd[0] ? cwd : ".");
                initprintf("Cannot make the game's folder %s (%s); its files go to %s instead.\n", appdir,
                           std::strerror(err), cwd[0] ? cwd : ".");
            }
        }
        if (r == 0 && Bchdir(appdir) != 0) initprintf("Cannot change to %s\n", appdir);
        std::free(appdir);
    }
}

// The engine's calls into the game: the start-up window and the input sampler, which the engine's long drawing and loading loops reach through faketimerhandler.
void app_sethooks(void)
{
    startwin_gamehooks();
    setfaketimerhandler(GameTimerHandler);
}

int32_t app_main(int32_t argc, char **argv)
{
    ResetCommandLineSettings();
    if (CommandLineFirstPass(argc, argv)) return 0;

    if (!Bgetcwd(StartFolder, sizeof(StartFolder))) StartFolder[0] = 0;
    SetupSearchPaths();
    OSD_SetLogFile("ksv.log");

    if (const char *env = std::getenv("KSVGRP")) {
        std::snprintf(grpfile, sizeof(grpfile), "%s", env);
        initprintf("Using alternative GRP file: %s\n", grpfile);
    }
    wm_setapptitle("Kestrava");

    if (preinitengine()) {
        wm_msgbox("Vorlen Engine Initialisation Error", "There was a problem initialising the Vorlen engine: %s",
                  engineerrstr);
        std::exit(1);
    }

    if (CONFIG_ReadSetup() < 0 || ForceSetup || CommandSetup) {
        if (quitevent || !startwin_run()) {
            uninitengine();
            std::exit(0);
        }
    }

    if (OpenGroupFile(grpfile) < 0) {
        GroupFileMissing = 1;
        initprintf("Could not open the group file %s\n", grpfile);
    }
    wm_setapptitle("Kestrava");

    DebugOperate = 1;
    AlphaMessage();
    initprintf("\nType '" PROGRAMNAME " -?' for command line options.\n\n");
    UserMapName[0] = 0;

    const int32_t r = CommandLineSecondPass(argc, argv);
    if (r != 0) {
        uninitengine();
        uninitgroupfile();
        return 1;
    }

    return Control();
}

// ---------------------------------------------------------------------------------------------------------------
// Level-cycle state

static int16_t SongLevelNum;
static int32_t InGame;
static int32_t DemoNameIndex;
static int32_t GameTicsRun;    // game tics the current level has played
static int32_t GameTicsTotal;  // game tics of the whole run

// Copies a name into a fixed field, always terminated; the caller's field size bounds it.

int32_t FindLevelByName(const char *name)
{
    if (!name || !name[0]) return -1;
    for (int32_t i = 1; i < MAX_LEVELS - 1; i++) {
        if (!LevelInfo[i].LevelName || !LevelInfo[i].LevelName[0]) continue;
        if (!strcasecmp(LevelInfo[i].LevelName, name)) return i;
    }
    return -1;
}

// A user map that is also a table entry plays as that level, with its song and title.
static void LookUpLevel(void)
{
    const int32_t lev = FindLevelByName(LevelName);
    if (lev < 0) return;
    Level = (int16_t)lev;
    CopyName(LevelSong, sizeof(LevelSong), LevelInfo[lev].SongName);
    CopyName(LevelName, sizeof(LevelName), LevelInfo[lev].LevelName);
    UserMapName[0] = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Level cycle

// The game's run; the program's exit status (2 when the sync check found a mismatch and -syncfail asked for it).
static int32_t Control(void)
{
    InitGame();
    MNU_InitMenus();
    InGame = 1;
    GameIntro();

    while (!QuitFlag) {
        handleevents();
        OSD_DispatchQueued();
        if (quitevent) QuitFlag = 1;
        if (QuitFlag) break;
        NewLevel();
    }
    // A machine that ends anywhere but through its leave record (between levels, on a screen) says it left, so the
    // others take it out of the game instead of waiting for it at the next handshake. A run that reached its -endtics
    // ends everywhere at the same tic and needs no word.
    if (CommEnabled && numplayers > 1 && !MultiPlayQuitFlag && !NetDroppedHere &&
        !(EndTics > 0 && GameTicsTotal >= EndTics)) {
        const uint8_t left = PACKET_TYPE_MENU_LEVEL_QUIT;
        netbroadcastpacket(&left, 1);
    }
    // A closing line for whoever checks a run: how far it got and what the sync check saw.
    initprintf("Game end: %d tics simulated, %d sync slots compared, %s\n", GameTicsTotal, SyncSlotsCompared,
               SyncMismatchSeen ? "sync mismatch" : "no sync mismatch");
    TerminateGame();
    if (NetDroppedHere) {
        // The others go on without this machine: its network game is over, and the player is told why.
        wm_msgbox("Kestrava", "The other players dropped this machine from the network game: it was cut off from "
                              "them for longer than %d seconds.",
                  NetDropSeconds);
        return 3;
    }
    if (DemoWriteFailed) return 1;
    return (SyncFailExit && SyncMismatchSeen) ? 2 : 0;
}

static void NewLevel(void)
{
    if (DemoPlaying) {
        SetSoundVolume(0);
        InitLevel();
        if (DemoPlaying) {
            InitRunLevel();
            DemoInitOnce = 0;
            if (DemoMode && DemoModeMenuInit) {
                DemoModeMenuInit = 0;
                keystatus[sc_Escape] = 1;
            }
            DemoPlayBack();
        } else {
            RunLevel();  // no demo of the list could be played: the level runs behind the menus
        }
    } else {
        SetSoundVolume(0);
        InitLevel();
        RunLevel();
        if (!QuitFlag) {
            ready2send = 0;
            waitforeverybody();
        }
        StatScreen(&Player[myconnectindex]);
    }

    if (LoadGameFromDemo) LoadGameFromDemo = 0;
    else TerminateLevel();

    InGame = 0;
    if (FinishAnim == 1 || FinishAnim == 3) MenuLevel();
    FinishAnim = 0;
}

void InitLevelGlobals(void)
{
    FinishedLevel = 0;
    automapping = 1;
    ChopTics = 0;
    dimensionmode = 3;
    zoom = 768;
    PlayerGravity = 24;
    wait_active_check_offset = 0;
    PlaxFloorGlobZadjust = PlaxCeilGlobZadjust = 128000;
    pskyoff[0] = 0;
    pskybits = 0;
    AnimCnt = 0;
    left_foot = 0;
    screenpeek = (int16_t)myconnectindex;
    gNet.TimeLeft = gNet.TimeLimit;
    serpwasseen = sumowasseen = murgonwasseen = 0;
    BossSpriteNum[0] = BossSpriteNum[1] = BossSpriteNum[2] = -1;
}

void InitNewGame(void)
{
    for (int32_t i = 0; i < MAX_SW_PLAYERS; i++) {
        PlayerRec *pp = &Player[i];
        const int32_t ready = pp->ReadyFlag, version = pp->PlayerVersion;
        std::memset(pp, 0, sizeof(*pp));
        pp->ReadyFlag = ready;
        pp->PlayerVersion = version;
        pp->PanelSpriteList.Next = pp->PanelSpriteList.Prev = &pp->PanelSpriteList;
    }
    std::memset(puser, 0, sizeof(puser));
}

// The next non-empty entry of the demo list, wrapping to the first after the last.
static const char *NextDemoName(void)
{
    if (!DemoName[0][0]) return nullptr;
    if (DemoNameIndex < 0 || DemoNameIndex >= 15 || !DemoName[DemoNameIndex][0]) DemoNameIndex = 0;
    const char *name = DemoName[DemoNameIndex];
    DemoNameIndex++;
    if (DemoNameIndex >= 15 || !DemoName[DemoNameIndex][0]) DemoNameIndex = 0;
    return name;
}

// The demo to play, its header read (which names the map in LevelName): in demo mode the next entry of the demo
// list that can be played (one that cannot is skipped with its message), else the one "-dp" named, which must
// play. False when the demo list holds nothing playable (demo mode then ends).
static bool ChooseDemo(void)
{
    Level = 0;
    NewGame = 1;
    DemoInitOnce = 0;
    if (!DemoMode) {
        if (DemoPlaySetup() == 0) return true;
        TerminateGame();
        std::exit(1);
    }
    for (int32_t tries = 0; tries < 15; tries++) {
        const char *name = NextDemoName();
        if (!name) break;
        std::snprintf(DemoFileName, sizeof(DemoFileName), "%.15s", name);
        if (DemoPlaySetup() == 0) {
            // A map of the level table loads under the table's spelling, as ChooseLevel will name it.
            const int32_t n = FindLevelByName(LevelName);
            if (MapLoads(n >= 0 ? LevelInfo[n].LevelName : LevelName)) return true;
            // The title must not end the game over a demo whose map is gone or damaged.
            initprintf("The demo %s plays the map %s, which cannot be loaded.\n", DemoFileName, LevelName);
            DemoTerm();
        }
        initprintf("Skipping the demo %s.\n", DemoFileName);
    }
    std::memset(DemoName, 0, sizeof(DemoName));  // not tried again
    DemoMode = DemoPlaying = 0;
    return false;
}

// Which map the next level loads: the demo's in demo mode or with "-dp", else the user map or the level table.
void ChooseLevel(void)
{
    if ((DemoMode || (DemoPlaying && !DemoInitOnce)) && ChooseDemo()) {
        if (FindLevelByName(LevelName) >= 0) LookUpLevel();
        else {
            CopyName(UserMapName, sizeof(UserMapName), LevelName);
            Level = 0;
        }
    } else {
        if (Level < 0) Level = 0;
        if (Level > 29) Level = 1;
        if (NewGame) DemoMode = 0;
        if (UserMapName[0]) {
            CopyName(LevelName, sizeof(LevelName), UserMapName);
            LookUpLevel();
        } else {
            CopyName(LevelName, sizeof(LevelName), LevelInfo[Level].LevelName);
            CopyName(LevelSong, sizeof(LevelSong), LevelInfo[Level].SongName);
        }
    }
}

void InitLevel(void)
{
    Terminate3DSounds();
    if (!DemoMode) StopSong();
    // A game loaded from outside a level has already put back its animations, sky, boss state, time left and idle
    // clock: resetting the level's globals now would throw them away.
    if (LoadGameOutsideMoveLoop) return;
    InitLevelGlobals();

    InitTimingVars();
    TotalKillable = 0;
    Bunny_Count = 0;

    ChooseLevel();
    ClearInterpolations();

    PlayingLevel = Level;
    if (NewGame) InitNewGame();

    LoadingLevelScreen();

    LoadLevel(LevelName);
    // The overhead map opens on the whole level.
    zoom = MapFitZoom(StartPosX, StartPosY, StartSectnum, ydim);
    // Map values the mechanics index tables with are checked before anything reads them; a bad one refuses the
    // level as a map that cannot be loaded.
    {
        char why[256];
        if (!CheckLevelValues(LevelName, why, sizeof(why))) {
            TerminateGame();
            std::printf("%s\n", why);
            std::fflush(stdout);
            std::exit(1);
        }
    }
    if (strcasecmp(CacheLastLevel, LevelName) != 0) SetupPreCache();
    else std::memset(gotpic, 0, sizeof(gotpic));

    if (numsectors > 0 && sector[0].extra != -1) {
        NormalVisibility = sector[0].extra;
        visibility = NormalVisibility;
        sector[0].extra = 0;
    } else {
        NormalVisibility = visibility;
    }

    InitAllPlayers();
    BotLevelSetup();

    QueueReset();
    PreMapCombineFloors();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    InitTimingVars();
    SpriteSetup();
    SpriteSetupPost();
    BotTeamSetup();
    InitLighting();
    TrackSetup();
    PlayerPanelSetup();
    automapping = 1;
    SectorSetup();
    JS_InitMirrors();
    JS_InitLockouts();
    JS_ToggleLockouts();
    PlaceSectorObjectsOnTracks();
    PlaceActorsOnTracks();
    PostSetupSectorObject();
    VehicleCheckOutlines();
    SetupMirrorTiles();
    initlava();

    SongLevelNum = Level;
    if (DemoMode) DisplayDemoText();

    if (ArgCheat) {
        const int32_t bak = gs.Messages;
        gs.Messages = 0;
        EveryCheatToggle(&Player[0], nullptr);
        gs.Messages = bak;
        GodMode = 1;
    }
    NewGame = 0;
}

void InitRunLevel(void)
{
    if (LoadGameOutsideMoveLoop) {
        LoadGameOutsideMoveLoop = 0;
        if (gs.Ambient) StartAmbientSound();
        SetCrosshair();
        PlaySong(LevelSong, -1, 1, 1);
        SetRedrawScreen(&Player[myconnectindex]);
        // Only the clocks start again: the loaded game's play time, random seed and move-skip phases go on, so it
        // plays on exactly as the saved one would have.
        const int32_t playclock = PlayClock, seed = randomseed, skip2 = MoveSkip2, skip4 = MoveSkip4, skip8 = MoveSkip8;
        InitTimingVars();
        PlayClock = playclock, randomseed = seed, MoveSkip2 = skip2, MoveSkip4 = skip4, MoveSkip8 = skip8;
        return;
    }

    // The damage table is part of the version: machines with other damage values must not play together.
    SendVersion(GameVersionWithDamage(GameVersion));
    SendSimOptions();
    waitforeverybody();
    CheckSimOptions();
    StopSong();

    if (strcasecmp(LevelName, CacheLastLevel) != 0) DoTheCache();
    // Once the level's own tiles are in, every further tile read from the ART files is named on the console.
    if (CachePrintMode) cachedebug = 1;

    if (CommEnabled) {
        for (int32_t i = connecthead; i >= 0 && i < MAX_SW_PLAYERS; i = connectpoint2[i]) {
            if (gNet.AutoAim) Player[i].Flags |= P_AUTO_AIM;
            else Player[i].Flags &= ~P_AUTO_AIM;
        }
    } else {
        PlayerRec *pp = &Player[myconnectindex];
        if (gs.AutoAim) pp->Flags |= P_AUTO_AIM;
        else pp->Flags &= ~P_AUTO_AIM;
    }
    PlayerRec *pp = &Player[myconnectindex];
    if (gs.AutoRun) pp->Flags |= P_RUN_LOCK;
    else pp->Flags &= ~P_RUN_LOCK;
    if (gs.MouseAimingOn) pp->Flags |= P_MOUSE_AIMING;
    else pp->Flags &= ~P_MOUSE_AIMING;

    InitNetPlayerOptions();
    InitNetVars();

    const int32_t track = Level > 0 && Level < 30 ? RedBookSong[Level] : RedBookSong[4 + RandomRange(10)];
    PlaySong(LevelSong, track, 1, 1);

    InitPrediction(&Player[myconnectindex]);
    DemoInitOnce = 1;

    waitforeverybody();
    CheckVersion(GameVersionWithDamage(GameVersion));
    InitTimingVars();
    SetRedrawScreen(&Player[myconnectindex]);
    FX_SetVolume(gs.SoundVolume);
    if (gs.Ambient) StartAmbientSound();
}

// The level's end in the log: the level played, the tic it ended at, how (through an exit, by the player's death or
// left otherwise), and the kills and secrets of the level, so a run can be checked against another.
// died: the local player was seen dead during the level (a lone player's level ends when he comes back).
void (*LevelEndHook)(void) = nullptr;

void LogLevelEnd(int32_t tics, bool died)
{
    const char *how = FinishedLevel ? "exit" : died ? "death" : "left";
    initprintf("Level %d ended at tic %d: %s, kills %d/%d, secrets %d/%d\n", (int)PlayingLevel, tics, how,
               (int)Player[0].Kills, (int)TotalKillable, (int)Player[0].SecretsFound, (int)LevelSecrets);
    if (LevelEndHook) LevelEndHook();
}

static void RunLevel(void)
{
    InitRunLevel();
    DemoRecordStart();  // "-dr": the players are placed, the recording begins
    FX_SetVolume(gs.SoundVolume);
    SetSongVolume(gs.MusicVolume);
    ready2send = 1;

    // A scripted run steps the clock by one tic (25 ms) a pass instead of waiting for it, unless asked not to.
    // The step comes at the end of a pass, so the first pass draws the level as it was loaded, before any tic:
    // a scripted run can show (and capture) every frame a real-time run may show first, whatever the machine's
    // speed.
    const bool stepped = InputScriptActive() && !ScriptClock;
    if (stepped) {
        SteppedMs = getticks();
        settimerclock(steppedclock);
        // The sampler starts level with the clock, so the first pass has no tic due and each later one exactly one.
        sampletimer();
        ototalclock = totalclock;
    }
    int32_t lastframeclock = totalclock - 1;
    uint64_t waitframems = 0;
    GameTicsRun = 0;
    bool died = false;

    for (;;) {
        handleevents();
        // The sampler takes a tic that is due even when no drawing calls it.
        faketimerhandler();
        OSD_DispatchQueued();
        // In a network game the leave goes out as a tic of input, so the others take this player out in step.
        if (quitevent && !NetQuitRequest()) QuitFlag = 1;

        MoveLoop();
        if (Player[myconnectindex].Flags & P_DEAD) died = true;
        // A frame drawn before the 120 Hz clock moved would show nothing new: wait a little instead, so a still
        // picture does not keep a core busy. The simulation is not touched by this.
        sampletimer();
        if (NetWaitingFor >= 0 && Player[myconnectindex].MoveFifoEnd - movefifoplc >= MAXQUEUEAHEAD) {
            // Waiting for another machine with nothing left to sample: sleep until a datagram comes, and show the
            // still picture a few times a second only.
            mmulti_wait(10);
            const uint64_t now = getticks();
            if (now - waitframems >= 100 || now < waitframems) {
                waitframems = now;
                drawscreen(&Player[screenpeek]);
            }
        } else if (totalclock != lastframeclock) {
            lastframeclock = totalclock;
            drawscreen(&Player[screenpeek]);
        } else {
            usleep(1000);
        }

        if (EndTics > 0 && GameTicsTotal >= EndTics) {
            initprintf("Ending the game after %d game tics.\n", GameTicsTotal);
            QuitFlag = 1;
        }

        if (QuitFlag) break;
        if (ExitLevel) {
            ExitLevel = 0;
            LogLevelEnd(GameTicsRun, died);
            break;
        }
        if (stepped) SteppedMs += 25;
    }
    ready2send = 0;
    if (stepped) settimerclock(nullptr);
}

void MoveLoop(void)
{
    getpackets();

    if (PredictionOn && CommEnabled) {
        while (ppp && predictmovefifoplc < Player[myconnectindex].MoveFifoEnd) DoPrediction(ppp);
    } else if (!CommEnabled) {
        bufferjitter = 0;
    }

    if (CommEnabled) NetWatchPlayers();
    NetWaitingFor = -1;
    while (Player[myconnectindex].MoveFifoEnd - movefifoplc > bufferjitter) {
        // Every player still in the game, wherever it stands in the list (players leave from any place).
        int32_t guard = 0;
        for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS && guard < MAX_SW_PLAYERS;
             p = connectpoint2[p], guard++)
            if (Player[p].MoveFifoEnd == movefifoplc) {
                NetWaitingFor = p;
                break;
            }
        if (NetWaitingFor >= 0) break;
        // The end-of-run option counts the tics of the whole run; a run that reached it plays no further tic.
        if (EndTics > 0 && GameTicsTotal >= EndTics) break;
        const int32_t before = movefifoplc;
        const int32_t left = domovethings();
        if (!left) DemoRecordTic();
        GameTicsRun++;
        GameTicsTotal++;
        TraceTick();
        if (left) QuitFlag = 1;
        // A simulation step that consumed nothing would spin here for ever. The tic that ended the level is its last:
        // tics queued after it would change what the players carry into the next level by how far the sampler ran
        // ahead, and a recording would hold records that no playback plays in this level.
        if (movefifoplc == before || left || ExitLevel) break;
    }

    if (!InputMode && !PauseKeySet) MNU_CheckForMenus();
}

void TerminateLevel(void)
{
    FreeAllTracks();
    StopSound();
    Terminate3DSounds();

    // The players still in the game, wherever they stand in the list (a player who left leaves a gap).
    for (int32_t i = connecthead; i >= 0 && i < MAX_SW_PLAYERS; i = connectpoint2[i]) {
        int16_t last = -1;
        for (int16_t s = headspritestat[21 + i]; s >= 0; s = nextspritestat[s]) last = s;
        if (last >= 0) CopyUserRecord(last, &puser[i]);
    }

    for (int32_t stat = 0; stat < MAXSTATUS; stat++) {
        int16_t s = headspritestat[stat];
        while (s >= 0) {
            const int16_t next = nextspritestat[s];
            KillSprite(s);
            s = next;
        }
    }

    FreeAllSectUsers();

    for (int32_t i = 0; i < MAX_SW_PLAYERS; i++) {
        PlayerRec *pp = &Player[i];
        // Every player of the list, and one who left during the level (its weapon sprites are still there).
        bool listed = false;
        for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS && !listed; p = connectpoint2[p]) listed = p == i;
        const bool panels = pp->PanelSpriteList.Next && pp->PanelSpriteList.Next != &pp->PanelSpriteList;
        if (!listed && !panels) continue;
        pClearSpriteList(pp);
        pp->PlayerSprite = pp->UnderSprite = -1;
        pp->SpriteP = pp->UnderSpriteP = nullptr;
        pp->DoPlayerAction = nullptr;
        std::memset(pp->HasKey, 0, sizeof(pp->HasKey));
        pp->CurWpn = nullptr;
        std::memset(pp->Wpn, 0, sizeof(pp->Wpn));
        std::memset(pp->InventorySprite, 0, sizeof(pp->InventorySprite));
        pp->InventoryBarTics = 0;  // the bar's state; the selected item InventoryNum stays
        pp->Killer = -1;
        pp->PanelSpriteList.Next = pp->PanelSpriteList.Prev = &pp->PanelSpriteList;
    }

    JS_UnInitLockouts();
    // Last, so a demo's players are all freed before the machine's own player count comes back. A demo that goes
    // on through the level's exit into the next level stays open.
    DemoLevelEnd();
}

// ---------------------------------------------------------------------------------------------------------------
// Demo list

// Reads one line of at most max-1 characters from an open file (the rest of a longer line is dropped); false at
// the end of the file.
static bool readline(FILE *f, char *dest, size_t max)
{
    if (!std::fgets(dest, (int)max, f)) return false;
    size_t n = std::strlen(dest);
    if (n && dest[n - 1] == '\n') dest[--n] = 0;
    else {
        int c;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {}
    }
    if (n && dest[n - 1] == '\r') dest[--n] = 0;
    return true;
}

void LoadDemoRun(void)
{
    // The working folder's list first, then along the search paths, so the list the data set brings beside the
    // program is found too (never inside a group file).
    if (FILE *f = fopenfrompath("demos.run", "r")) {
        std::memset(DemoName, 0, sizeof(DemoName));
        char word[256];
        for (int32_t i = 0; i < 15 && std::fscanf(f, "%255s", word) == 1; i++)
            std::snprintf(DemoName[i], sizeof(DemoName[i]), "%.15s", word);
        std::fclose(f);
    }

    std::memset(DemoText, 0, sizeof(DemoText));
    if (FILE *f = std::fopen("demotxt.run", "r")) {
        char line[64];
        if (readline(f, line, 6)) DemoTextYstart = std::atoi(line);
        for (int32_t i = 0; i < 3; i++)
            if (!readline(f, DemoText[i], 63)) break;
        std::fclose(f);
    }
}

static void DisplayDemoText(void)
{
    for (int32_t i = 0; i < 3; i++)
        PutStringTimer(&Player[myconnectindex], 160, DemoTextYstart + i * 12, DemoText[i], 999);
}
