// The game program: start-up, command line, one-time set-up and shutdown, the level cycle and the main loop.
#include "game.h"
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
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#define GAMEVERSION 13
#define PROGRAMNAME "zvkestrava"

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
// Command-line settings and shared state

char UserMapName[80];
int32_t CommandSetup;
int32_t firstnet;
int32_t NetBroadcastMode = 1;
int32_t AutoNet;
int32_t Auto[10];
int32_t turn_scale = 256, move_scale = 256;
int32_t CachePrintMode;
int32_t ShortGameMode;
int32_t NoDemoStartup;
int16_t NumSyncBytes = 1;
char PlayerNameArg[32];
int32_t MovesPerPacket = 1;
uint8_t FakeMultiNumPlayers;
int32_t ArgCheat;
int32_t DemoSyncTest, DemoSyncRecord;
int32_t CameraTestMode;
char deffile[256] = "ksv.def";
char grpfile[256] = "ksv.grp";
int32_t EndTics;
int32_t ScriptClock;
// The clock of a scripted run: one tic per pass of the level loop.
static uint64_t SteppedMs;
static uint64_t steppedclock(void) { return SteppedMs; }

static int32_t GraphicsMode;
static int32_t GroupFileMissing;  // the main group file could not be opened
static int32_t DemoModeMenuInit;
static int32_t DebugOperate;
int32_t GameVersion = GAMEVERSION;

// The first player's start position from the map.
static int32_t StartPosX, StartPosY, StartPosZ;
static int16_t StartAng, StartSectnum;

void ResetCommandLineSettings(void)
{
    UserMapName[0] = 0;
    CommandSetup = 0;
    firstnet = 0;
    NetBroadcastMode = 1;
    AutoNet = 0;
    std::memset(Auto, 0, sizeof(Auto));
    turn_scale = move_scale = 256;
    CachePrintMode = ShortGameMode = NoDemoStartup = NoCDAudio = 0;
    NumSyncBytes = 1;
    PlayerNameArg[0] = 0;
    MovesPerPacket = 1;
    DebugActor = 0;
    PredictionOn = 1;
    Skill = 2;
    FakeMultiNumPlayers = 0;
    NoMeters = ArgCheat = DemoSyncTest = DemoSyncRecord = CameraTestMode = 0;
    std::snprintf(deffile, sizeof(deffile), "%s", "ksv.def");
    EndTics = 0;
    NetDropSeconds = 20;
    ScriptClock = 0;
    InputScriptReset();
    TraceClose();
    gNet.GameType = 0;
    SyncFailExit = 0;
    DemoRecordName[0] = 0;
    DemoFastPlay = 0;
    DemoPlaying = 0;
    std::snprintf(DemoFileName, sizeof(DemoFileName), "%s", "demo.dmo");
    BotPlayers = BotMode = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Help table

const CLI_ARG cli_arg[] = {
    {"/?", 1, "-?", "This help message"},
    {"/map", 4, "-map [mapname]", "Load a map"},
    {"/nocd", 5, "-nocd<audio>", "No CD Red Book Audio"},
    {"/name", 5, "-name [playername]", "Player Name"},
    {"/s", 2, "-s#", "Skill (1-4)"},
    {"/f#", 3, "-f#", "Packet Duplication - 2, 4, 8"},
    {"/nopred", 7, "-nopred<ict>", "Disable Net Prediction Method"},
    {"/level", 6, "-level#", "Start at level# (1-28)"},
    {"/dr", 3, "-dr[filename.dmo]", "Demo record (start it with -level# or -map)"},
    {"/dp", 3, "-dp[filename.dmo]", "Demo playback"},
    {"/monst", 6, "-monst<ers>", "No Monsters"},
    {"/nodemo", 7, "-nodemo", "No demos on game startup"},
    {"/nometers", 9, "-nometers", "Don't show air or boss meter bars in game"},
    {"/movescale", 9, "-movescale #", "Adjust movement scale: 256 = 1 unit"},
    {"/turnscale", 9, "-turnscale #", "Adjust turning scale: 256 = 1 unit"},
    {"/extcompat", 9, "-extcompat", "Controller compatibility mode (with Harrowfen 3D)"},
    {"/g", 2, "-g[filename.grp]", "Load an extra GRP or ZIP file"},
    {"/h", 2, "-h[filename.def]", "Use filename.def instead of KSV.DEF"},
    {"/setup", 5, "-setup", "Displays the configuration dialogue box"},
    {"/endtics", 8, "-endtics#", "End the game after # game tics of the whole run (40 a second)"},
    {"/script", 7, "-script[filename.txt]", "Play your input from a script, one tic per loop pass"},
    {"/scriptclock", 12, "-scriptclock", "Play the script on the wall clock instead"},
    {"/trace", 6, "-trace[filename.txt]", "Write a line per game tic and player (- for stdout)"},
    {"/randinput", 10, "-randinput#", "Play generated input from seed #, one tic per loop pass"},
    {"/syncfail", 9, "-syncfail", "Exit with status 2 when the network sync check found a mismatch"},
    {"/fastdemo", 9, "-fastdemo", "Play a demo back as fast as the game can run it"},
    {"/bots", 5, "-bots#", "Play against # computer players (1-7)"},
    {"/cheat", 6, "-cheat", "Every cheat on at each level start"},
    {"/commbat", 8, "-commbat#", "Deathmatch of # players on this machine"},
    {"/coop", 5, "-coop#", "Cooperative game of # players on this machine"},
    {"/demosynctest", 13, "-demosynctest", "Check a demo playback against its sync file"},
    {"/demosyncrecord", 13, "-demosyncrecord", "Write a sync file while a demo plays"},
    {"/allsync", 4, "-allsync", "Eight sync bytes per network packet"},
    {"/short", 6, "-short", "Short network game"},
    {"/cacheprint", 11, "-cacheprint", "Report the resource cache's activity at each level start"},
    {"/cam", 4, "-cam", "Camera test view"},
    {"/autonet", 8, "-autonet #,#,...", "Start a network game at once: type,level,monsters,markers,"},
    {"", 0, "", "  teamplay,hurtteam,killlimit,timelimit,colour,nuke"},
    {"/setupfile", 10, "-setupfile [file]", "Accepted and ignored"},
    {"/net", 4, "-net [net options]", "Network game; every argument after it is a network option:"},
    {"", 0, "  -n1", "Peer-to-peer (the only mode this release plays)"},
    {"", 0, "  -n0[:#]", "Master/slave for # players (refused)"},
    {"", 0, "  -p#", "UDP port to use (default 23513)"},
    {"", 0, "  address[:port]", "Each other player's machine, in player order"},
    {"/netdrop", 8, "-netdrop#", "Drop a silent network player after # seconds (default 20)"},
};
const int32_t cli_arg_count = (int32_t)(sizeof(cli_arg) / sizeof(cli_arg[0]));

static void CommandLineHelp(void)
{
    std::printf("Usage: %s [options] [map]\n", (vorlenargv && vorlenargv[0]) ? vorlenargv[0] : PROGRAMNAME);
    std::printf("options:  ('/' may be used instead of '-', <> text is optional)\n");
    for (int32_t i = 0; i < cli_arg_count; i++)
        std::printf(" %-20s   %-30s\n", cli_arg[i].arg_fmt, cli_arg[i].arg_descr);
    std::fflush(stdout);
}

static void AlphaMessage(void) { initprintf("ZVKestrava Version 1.2\n"); }

// ---------------------------------------------------------------------------------------------------------------
// Command line

// The user names a group file on purpose (environment or command line): an absolute name is taken as written,
// which the file layer otherwise refuses.
static int32_t OpenGroupFile(const char *name)
{
    const int32_t old = pathsearchmode;
    if (name[0] == '/') pathsearchmode = 1;
    const int32_t r = initgroupfile(name);
    pathsearchmode = old;
    return r;
}

// A user map named with a folder is opened as written; a plain name goes through the search paths and the
// group files.
static int32_t OpenUserMap(const char *name)
{
    const int32_t old = pathsearchmode;
    if (name[0] == '/') pathsearchmode = 1;
    const int32_t fil = kopen4load(name, KOPEN_DISKFIRST);
    pathsearchmode = old;
    return fil;
}

// "-word" or "/word"; a name with a further "/" ("/home/me/mine.map") is a path, not an option.
static bool isoption(const char *a)
{
    if (!a) return false;
    if (a[0] == '-') return true;
    return a[0] == '/' && !std::strchr(a + 1, '/');
}

// The folder the program was started from: user maps named with a folder are relative to it.
static char StartFolder[BMAX_PATH];

// Takes a user map name from the command line into UserMapName (".map" added when it has no '.') and proves
// that the file exists. A name with a folder is opened as written, relative to the start folder. 0, or -1
// with the message printed.
// A file named on the command line, relative to the folder the game was started from (the game changes into its
// user folder before reading it).
static std::string StartRelative(const char *name)
{
    if (name[0] == '/' || !StartFolder[0]) return name;
    return std::string(StartFolder) + "/" + name;
}

static int32_t TakeUserMap(const char *name)
{
    // The ".map" ending goes on when the file's own name (after any folder) has no '.'.
    const char *base = std::strrchr(name, '/');
    const bool hasdot = std::strchr(base ? base + 1 : name, '.') != nullptr;
    const bool folder = base != nullptr;
    std::string full;
    if (folder && name[0] != '/') {
        char here[BMAX_PATH];
        full = StartFolder[0] ? StartFolder : (Bgetcwd(here, sizeof(here)) ? here : ".");
        full += '/';
    }
    full += name;
    if (!hasdot) full += ".map";
    if (folder) {
        // "." and ".." and links resolved, so the name fits and reads the same from any working folder.
        if (char *real = realpath(full.c_str(), nullptr)) {
            full = real;
            std::free(real);
        }
    }
    // The name and the ".map" ending both stay inside the buffer; a longer name is refused rather than opened
    // under a cut name, and only its beginning is echoed.
    if (full.size() >= sizeof(UserMapName)) {
        std::printf("ERROR: User map name too long (%zu characters, at most %zu): %.40s...\n\n", full.size(),
                    sizeof(UserMapName) - 1, name);
        std::fflush(stdout);
        UserMapName[0] = 0;
        return -1;
    }
    std::snprintf(UserMapName, sizeof(UserMapName), "%s", full.c_str());
    const int32_t fil = OpenUserMap(UserMapName);
    if (fil < 0) {
        std::printf("ERROR: Could not find user map %s!\n\n", UserMapName);
        std::fflush(stdout);
        return -1;
    }
    kclose(fil);
    return 0;
}

int32_t CommandLineFirstPass(int32_t argc, char const *const *argv)
{
    for (int32_t i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (!isoption(a)) continue;
        if (!strcasecmp(a + 1, "setup")) CommandSetup = 1;
        else if (!std::strcmp(a + 1, "?") || !strcasecmp(a + 1, "help") || !strcasecmp(a, "--help")) {
            CommandLineHelp();
            return 1;
        }
    }
    return 0;
}

// The demo options need a level to start from, and refuse what would change the game outside the demo file.
static int32_t CheckDemoOptions(void)
{
    const char *why = nullptr;
    if (DemoRecordName[0] && DemoPlaying) why = "-dr and -dp cannot be used together.";
    else if (DemoRecordName[0] && !UserMapName[0])
        why = "-dr records from the start of a level: give it with -level# or -map.";
    else if (DemoRecordName[0] && std::strlen(UserMapName) > 15)
        why = "-dr cannot record this map: a demo file holds map names of at most 15 characters (give a map of the "
              "group file or the search paths by its plain name).";
    else if (DemoRecordName[0] && DemoSyncTest)
        why = "-demosynctest compares a playback with its recording: use it with -dp.";
    else if ((DemoRecordName[0] || DemoPlaying) && (ArgCheat || DebugActor))
        why = "-cheat and -monst change the game outside the demo file, so they cannot be used with -dr or -dp.";
    else if (DemoPlaying && firstnet) why = "-dp plays a demo on this machine alone; it cannot be used with -net.";
    else if (BotPlayers && firstnet) why = "-bots plays on this machine alone; it cannot be used with -net.";
    else if (BotPlayers && DemoPlaying) why = "-bots cannot be used with -dp: a demo brings its own players.";
    if (!why) return 0;
    std::fprintf(stderr, "%s\n", why);
    return -1;
}

static const char MASTERSLAVEMSG[] =
    "This release unfortunately does not support a master-slave networking mode because of certain bugs we have "
    "not been able to locate and fix at this time. However, peer-to-peer networking has been found to be "
    "playable, so we suggest attempting to use that for now. Details can be found in the release notes. Sorry "
    "for the inconvenience.";

int32_t CommandLineSecondPass(int32_t argc, char const *const *argv)
{
    for (int32_t i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (!isoption(arg)) {
            // A word that is no option is the map to start with, as the usage line says.
            if (!firstnet && TakeUserMap(arg) < 0) return -1;
            continue;
        }
        const char *opt = arg + 1;
        const size_t len = std::strlen(opt);
        const bool another = i + 1 < argc;

        if (firstnet) {
            // The network layer's own arguments; only the mode choice is the game's business.
            if ((opt[0] == 'n' || opt[0] == 'N') && opt[1] == '1') {
                NetBroadcastMode = 1;
                initprintf("Network mode: peer-to-peer\n");
            } else if ((opt[0] == 'n' || opt[0] == 'N') && opt[1] == '0') {
                NetBroadcastMode = 0;
                initprintf("Network mode: master/slave\n");
                wm_msgbox("Multiplayer Option Error", "%s", MASTERSLAVEMSG);
                return 1;
            }
            continue;
        }

        if (!strcasecmp(opt, "setup")) continue;
        CON_StoreArg(arg);

        // Before "net", which would take it for itself.
        if (!strncasecmp(opt, "netdrop", 7)) {
            const long n = len > 7 ? std::strtol(opt + 7, nullptr, 10) : 0;
            if (n >= 1 && n <= 3600) NetDropSeconds = (int32_t)n;
            else std::fprintf(stderr, "%s wants 1 to 3600 seconds; ignored.\n", arg);
        } else if (!strncasecmp(opt, "autonet", 7)) {
            AutoNet = 1;
            if (another) {
                i++;
                std::sscanf(argv[i], "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &Auto[0], &Auto[1], &Auto[2], &Auto[3], &Auto[4],
                            &Auto[5], &Auto[6], &Auto[7], &Auto[8], &Auto[9]);
            }
        } else if (!strncasecmp(opt, "turnscale", 9)) {
            if (another) {
                i++;
                std::sscanf(argv[i], "%d", &turn_scale);
            }
        } else if (!strncasecmp(opt, "movescale", 9)) {
            if (another) {
                i++;
                std::sscanf(argv[i], "%d", &move_scale);
            }
        } else if (!strncasecmp(opt, "extcompat", 9)) {
            move_scale *= 5;
            turn_scale *= 5;
        } else if (!strncasecmp(opt, "cacheprint", 10)) {
            CachePrintMode = 1;
        } else if (!strncasecmp(opt, "setupfile", 8)) {
            if (another) i++;
        } else if (!strncasecmp(opt, "net", 3)) {
            if (another) firstnet = i + 1;
        } else if (!strncasecmp(opt, "short", 5)) {
            ShortGameMode = 1;
        } else if (!strncasecmp(opt, "nodemo", 6)) {
            NoDemoStartup = 1;
        } else if (!strncasecmp(opt, "nocd", 4)) {
            NoCDAudio = 1;
        } else if (!strncasecmp(opt, "allsync", 3)) {
            NumSyncBytes = 8;
        } else if (!strncasecmp(opt, "name", 4)) {
            if (another) {
                i++;
                std::snprintf(PlayerNameArg, sizeof(PlayerNameArg), "%s", argv[i]);
            }
        } else if (!strncasecmp(opt, "f8", 2)) {
            MovesPerPacket = 8;
        } else if (!strncasecmp(opt, "f4", 2)) {
            MovesPerPacket = 4;
        } else if (!strncasecmp(opt, "f2", 2)) {
            MovesPerPacket = 2;
        } else if (!strncasecmp(opt, "monst", 5)) {
            DebugActor = 1;
        } else if (!strncasecmp(opt, "nopredict", 6)) {
            PredictionOn = 0;
        } else if (!strncasecmp(opt, "level", 5)) {
            if (len > 5) {
                const int32_t n = std::atoi(opt + 5);
                if (n >= 0 && n < MAX_LEVELS && LevelInfo[n].LevelName)
                    std::snprintf(UserMapName, sizeof(UserMapName), "%s", LevelInfo[n].LevelName);
            }
        } else if (!strncasecmp(opt, "randinput", 9)) {
            char *end = nullptr;
            const unsigned long seed = len > 9 ? std::strtoul(opt + 9, &end, 10) : 0;
            if (len == 9 || !end || *end) {
                std::fprintf(stderr, "-randinput needs a seed number: -randinput42\n");
                return -1;
            }
            InputScriptRandom((uint32_t)seed);
        } else if (!strncasecmp(opt, "bots", 4)) {
            char *end = nullptr;
            const long n = len > 4 ? std::strtol(opt + 4, &end, 10) : 0;
            if (len == 4 || !end || *end || n < 1 || n > BOT_MAX_PLAYERS) {
                std::fprintf(stderr, "-bots needs the number of computer players, 1 to %d: -bots3\n", BOT_MAX_PLAYERS);
                return -1;
            }
            BotPlayers = (int32_t)n;
        } else if (!strncasecmp(opt, "syncfail", 8)) {
            SyncFailExit = 1;
        } else if (!strncasecmp(opt, "scriptclock", 11)) {
            ScriptClock = 1;
        } else if (!strncasecmp(opt, "script", 6)) {
            if (len == 6 || InputScriptLoad(StartRelative(opt + 6).c_str()) < 0) {
                if (len == 6) std::fprintf(stderr, "-script needs a file name: -scriptinput.txt\n");
                return -1;
            }
        } else if (!strncasecmp(opt, "trace", 5)) {
            if (len == 5 || TraceOpen(len == 6 && opt[5] == '-' ? "-" : StartRelative(opt + 5).c_str()) < 0) {
                if (len == 5) std::fprintf(stderr, "-trace needs a file name (or -): -tracetrace.txt\n");
                return -1;
            }
        } else if (!strncasecmp(opt, "s", 1)) {
            if (len > 1) Skill = (int16_t)(std::atoi(opt + 1) - 1);
            if (Skill < 0) Skill = 0;
            if (Skill > 3) Skill = 3;
        } else if (!strncasecmp(opt, "commbat", 7)) {
            if (len > 7) {
                FakeMultiNumPlayers = (uint8_t)std::atoi(opt + 7);
                gNet.GameType = 1;
            }
        } else if (!strncasecmp(opt, "nometers", 8)) {
            NoMeters = 1;
        } else if (!strncasecmp(opt, "coop", 4)) {
            if (len > 4) {
                FakeMultiNumPlayers = (uint8_t)std::atoi(opt + 4);
                gNet.GameType = 3;
            }
        } else if (!strncasecmp(opt, "cheat", 5)) {
            ArgCheat = 1;
        } else if (!strncasecmp(opt, "demosynctest", 12)) {
            NumSyncBytes = 8;
            DemoSyncTest = 1;
            DemoSyncRecord = 0;
        } else if (!strncasecmp(opt, "demosyncrecord", 12)) {
            NumSyncBytes = 8;
            DemoSyncTest = 0;
            DemoSyncRecord = 1;
        } else if (!strncasecmp(opt, "dr", 2) || !strncasecmp(opt, "dp", 2)) {
            // A name with a folder is taken from where the game was started; a plain one is the game's own folder
            // (recording) or found along the search paths (playback).
            const char *name = len > 2 ? opt + 2 : "demo.dmo";
            const std::string full = std::strchr(name, '/') ? StartRelative(name) : std::string(name);
            if (full.size() >= sizeof(DemoRecordName)) {
                std::fprintf(stderr, "The demo file name %.40s... is too long.\n", name);
                return -1;
            }
            if (opt[1] == 'r' || opt[1] == 'R') {
                std::snprintf(DemoRecordName, sizeof(DemoRecordName), "%s", full.c_str());
            } else {
                std::snprintf(DemoFileName, sizeof(DemoFileName), "%s", full.c_str());
                DemoPlaying = 1;
                DemoMode = 0;
            }
        } else if (!strncasecmp(opt, "fastdemo", 8)) {
            DemoFastPlay = 1;
        } else if (!strncasecmp(opt, "cam", 3)) {
            CameraTestMode = 1;
        } else if (!strncasecmp(opt, "map", 3)) {
            if (another) {
                i++;
                if (TakeUserMap(argv[i]) < 0) return -1;
            }
        } else if (!strncasecmp(opt, "g", 1)) {
            if (len > 1) {
                if (OpenGroupFile(opt + 1) >= 0) initprintf("Added %s\n", opt + 1);
                else std::fprintf(stderr, "Could not open the group file %s given with -g.\n", opt + 1);
            }
        } else if (!strncasecmp(opt, "h", 1)) {
            if (len > 1) {
                std::snprintf(deffile, sizeof(deffile), "%s", opt + 1);
                initprintf("Using DEF file %s.\n", deffile);
            }
        } else if (!strncasecmp(opt, "endtics", 7)) {
            if (len > 7) {
                const long n = std::strtol(opt + 7, nullptr, 10);
                EndTics = (n > 0 && n < 0x7fffffff) ? (int32_t)n : 0;
            }
        } else {
            std::fprintf(stderr, "Unknown option %s ignored (%s -? lists the options).\n", arg, PROGRAMNAME);
        }
    }
    return CheckDemoOptions();
}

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
            while (initmultiplayerscycle()) {
                handleevents();
                if (quitevent) {
                    QuitFlag = 1;
                    return;
                }
                usleep(1000);  // the others' answers come over the network: look again in a moment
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

    char cwd[BMAX_PATH];
    if (Bgetcwd(cwd, sizeof(cwd))) addsearchpath(cwd);

    char *appdir = Bgetappdir(0, "ZVKestrava");
    if (appdir) {
        int32_t r = addsearchpath(appdir);
        if (r == -2) {
            // The user's data folder may itself be missing on a fresh account.
            if (char *support = Bgetsupportdir(0)) {
                Bmkdir(support, 0700);
                std::free(support);
            }
            if (Bmkdir(appdir, 0700) == 0) r = addsearchpath(appdir);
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

int16_t PlayingLevel;
static int16_t SongLevelNum;
char LevelSong[16];
static int32_t InGame;
int32_t DemoMode, DemoInitOnce;
char DemoName[15][16];
char DemoText[3][64];
int32_t DemoTextYstart;
static int32_t DemoNameIndex;
int32_t LoadGameOutsideMoveLoop, LoadGameFromDemo;
int32_t ready2send;
int32_t PauseKeySet;
int16_t HelpPage;
static int32_t rts_delay;
static int32_t GameTicsRun;    // game tics the current level has played
static int32_t GameTicsTotal;  // game tics of the whole run

// Copies a name into a fixed field, always terminated; the caller's field size bounds it.
static void copyname(char *dest, size_t size, const char *src) { std::snprintf(dest, size, "%s", src ? src : ""); }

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
    copyname(LevelSong, sizeof(LevelSong), LevelInfo[lev].SongName);
    copyname(LevelName, sizeof(LevelName), LevelInfo[lev].LevelName);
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
    if (CommEnabled && numplayers > 1 && !MultiPlayQuitFlag && !(EndTics > 0 && GameTicsTotal >= EndTics)) {
        const uint8_t left = PACKET_TYPE_MENU_LEVEL_QUIT;
        netbroadcastpacket(&left, 1);
    }
    // A closing line for whoever checks a run: how far it got and what the sync check saw.
    initprintf("Game end: %d tics simulated, %d sync slots compared, %s\n", GameTicsTotal, SyncSlotsCompared,
               SyncMismatchSeen ? "sync mismatch" : "no sync mismatch");
    TerminateGame();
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
            copyname(UserMapName, sizeof(UserMapName), LevelName);
            Level = 0;
        }
    } else {
        if (Level < 0) Level = 0;
        if (Level > 29) Level = 1;
        if (NewGame) DemoMode = 0;
        if (UserMapName[0]) {
            copyname(LevelName, sizeof(LevelName), UserMapName);
            LookUpLevel();
        } else {
            copyname(LevelName, sizeof(LevelName), LevelInfo[Level].LevelName);
            copyname(LevelSong, sizeof(LevelSong), LevelInfo[Level].SongName);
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
    const bool stepped = InputScriptActive() && !ScriptClock;
    if (stepped) {
        SteppedMs = getticks();
        settimerclock(steppedclock);
        // The sampler starts level with the clock, so each pass has exactly one tic due.
        sampletimer();
        ototalclock = totalclock;
    }
    int32_t lastframeclock = totalclock - 1;
    uint64_t waitframems = 0;
    GameTicsRun = 0;
    bool died = false;

    for (;;) {
        if (stepped) SteppedMs += 25;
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
        // A simulation step that consumed nothing would spin here for ever.
        if (movefifoplc == before || left) break;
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
    // Last, so a demo's players are all freed before the machine's own player count comes back.
    DemoTerm();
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

void MapSetAll2D(uint8_t fill)
{
    std::memset(show2dwall, fill, 2048);
    std::memset(show2dsprite, fill, 2048);
    for (int32_t i = 0; i < numsectors; i++)
        if (sector[i].ceilingpicnum != 342 && sector[i].floorpicnum != 342)
            show2dsector[i >> 3] |= (uint8_t)(1 << (i & 7));
}

static void ResetKeys(void) { std::memset(keystatus, 0, 128); }

int32_t KeyPressed(void)
{
    for (int32_t i = 0; i < 128; i++)
        if (keystatus[i]) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Key handlers

enum {
    sc_F1 = 0x3b,
    sc_F2 = 0x3c,
    sc_F3 = 0x3d,
    sc_F4 = 0x3e,
    sc_F6 = 0x40,
    sc_F7 = 0x41,
    sc_F8 = 0x42,
    sc_F9 = 0x43,
    sc_F10 = 0x44,
    sc_F11 = 0x57,
    sc_LeftAlt = 0x38,
    sc_RightAlt = 0xb8,
    sc_LeftShift = 0x2a,
    sc_RightShift = 0x36,
    sc_Pause = 0x59,
    sc_PgUp = 0xc9,
    sc_PgDn = 0xd1,
    sc_kpad_2 = 0x50,
    sc_kpad_3 = 0x51,
    sc_kpad_4 = 0x4b,
    sc_kpad_6 = 0x4d,
    sc_kpad_8 = 0x48,
    sc_kpad_9 = 0x49,
};
static const uint8_t fkeys[10] = {sc_F1, sc_F2, sc_F3, sc_F4, 0x3f, sc_F6, sc_F7, sc_F8, sc_F9, sc_F10};
static const int32_t gamefunc_SendMessage = 37;
static const int32_t gamefunc_Button27 = 27;
static const char TEAMPROMPT[] = "A - Send to ALL,  T - Send to TEAM";

static bool altdown(void) { return keystatus[sc_LeftAlt] || keystatus[sc_RightAlt]; }
static bool shiftdown(void) { return keystatus[sc_LeftShift] || keystatus[sc_RightShift]; }
static bool playeralive(const PlayerRec *pp) { return !(pp->Flags & P_DEAD); }

static void openmenu(int32_t paneltype)
{
    keystatus[sc_Escape] = 1;
    ControlPanelType = paneltype;
}

void FunctionKeys(int32_t pnum)
{
    PlayerRec *pp = &Player[pnum];
    int32_t n = 0;
    for (int32_t i = 9; i >= 0; i--)
        if (keystatus[fkeys[i]]) {
            n = i + 1;
            break;
        }
    rts_delay++;

    if (altdown()) {
        if (n > 0 && rts_delay > 16 && CommEnabled && !gs.ParentalLock && !Global_PLock) {
            keystatus[fkeys[n - 1]] = 0;
            rts_delay = 0;
            PlaySoundRTS(n);
            const uint8_t packet[2] = {33, (uint8_t)n};
            SendBroadcastPacket(packet, 2);
        }
        return;
    }

    if (shiftdown()) {
        if (CommEnabled && n > 0) {
            keystatus[fkeys[n - 1]] = 0;
            char line[128];
            std::snprintf(line, sizeof(line), "SENT: %s", TsurinBangMacro[n - 1]);
            adduserquote(line);
            char msg[128];
            std::snprintf(msg, sizeof(msg), "%s: %s", pp->PlayerName, TsurinBangMacro[n - 1]);
            for (int32_t i = connecthead; i >= 0 && i < MAX_SW_PLAYERS; i = connectpoint2[i])
                if (i != myconnectindex) SendMessage(i, msg);
        }
    }

    if (numplayers < 2 && playeralive(pp)) {
        if (keystatus[sc_F2]) {
            keystatus[sc_F2] = 0;
            openmenu(1);
        }
        if (keystatus[sc_F3]) {
            keystatus[sc_F3] = 0;
            openmenu(2);
        }
        if (keystatus[sc_F6]) {
            keystatus[sc_F6] = 0;
            QuickSaveMode = 1;
            openmenu(1);
        }
        if (keystatus[sc_F9]) {
            keystatus[sc_F9] = 0;
            if (QuickLoadNum >= 0) openmenu(5);
            else PutStringInfoLine(pp, "Last saved game not found.");
        }
    }

    if (keystatus[sc_F4]) {
        keystatus[sc_F4] = 0;
        openmenu(3);
    }
    if (keystatus[sc_F7]) {
        keystatus[sc_F7] = 0;
        if (shiftdown()) {
            if (pp->Flags & P_VIEW_OUTSIDE) pp->ViewDirOffset = (int16_t)((pp->ViewDirOffset + 256) & 2047);
        } else {
            pp->Flags ^= P_VIEW_OUTSIDE;
            if (pp->Flags & P_VIEW_OUTSIDE) pp->ViewDist = 0;
        }
    }
    if (keystatus[sc_F8]) {
        keystatus[sc_F8] = 0;
        gs.Messages = !gs.Messages;
        PutStringInfoLine(pp, gs.Messages ? "Messages ON" : "Messages OFF");
    }
    if (keystatus[sc_F10]) {
        keystatus[sc_F10] = 0;
        openmenu(6);
    }
    if (keystatus[sc_F11]) {
        keystatus[sc_F11] = 0;
        gs.Brightness++;
        if (gs.Brightness > 7) gs.Brightness = 0;
        char line[64];
        std::snprintf(line, sizeof(line), "Brightness level (%d)", gs.Brightness + 1);
        PutStringInfoLine(pp, line);
        if (pp->FadeAmt <= 0) setbrightness((uint8_t)gs.Brightness, palette_data, 0);
    }
}

void PauseKey(int32_t pnum)
{
    PlayerRec *pp = &Player[pnum];
    if (keystatus[sc_Pause]) {
        // A recording's tics keep coming while paused, and a playback would not pause on them.
        if (CommEnabled || DemoRecording) return;
        if (!InputMode && !UsingMenus && !CheatInputMode && !ConInputMode) {
            keystatus[sc_Pause] = 0;
            PauseKeySet ^= 1;
            GamePaused = PauseKeySet;
            if (GamePaused) {
                PutStringTimer(pp, 160, 100, "Game Paused", 999);
                PauseSong(1);
            } else {
                pClearTextLine(pp, 100);
                PauseSong(0);
            }
        }
    }
    if (!CommEnabled && !playeralive(pp) && ReloadPrompt) {
        if (QuickLoadNum < 0) ReloadPrompt = 0;
        else openmenu(5);
    }
}

static void leavetyping(void)
{
    MessageInputMode = 0;
    InputMode = 0;
    ResetKeys();
    KB_FlushKeyboardQueue();
}

static bool TeamSendAll, TeamSendTeam;
static char HoldMessageInputString[256];

char TeamPromptAnswer(char *line)
{
    const size_t plen = sizeof(TEAMPROMPT) - 1;
    if (std::strncmp(line, TEAMPROMPT, plen) != 0 || std::strlen(line) <= plen) return 0;
    const char c = line[plen];
    if (c == 'a' || c == 't') return c;
    line[plen] = 0;
    return 0;
}

void GetMessageInput(int32_t pnum)
{
    PlayerRec *pp = &Player[pnum];

    if (!MessageInputMode && !ConInputMode) {
        if (CONTROL_ButtonPressed(gamefunc_SendMessage)) {
            CONTROL_ClearButton(gamefunc_SendMessage);
            KB_FlushKeyboardQueue();
            MessageInputMode = 1;
            InputMode = 1;
            TeamSendAll = TeamSendTeam = false;
            MessageInputString[0] = 0;
        }
        return;
    }
    if (!MessageInputMode || ConInputMode) return;

    if (gs.BorderNum > 3) SetRedrawScreen(pp);
    const uint8_t r = MNU_InputSmallString(MessageInputString, 300, (int32_t)sizeof(MessageInputString));
    if (r == 255) {
        leavetyping();
        return;
    }

    bool send = false;
    if (r == 0) {
        if (!MessageInputString[0]) {
            leavetyping();
            CONTROL_ClearButton(gamefunc_Button27);
            return;
        }
        if (gNet.TeamPlay) {
            if (!std::strcmp(MessageInputString, TEAMPROMPT)) {
                copyname(MessageInputString, sizeof(MessageInputString), HoldMessageInputString);
                TeamSendAll = true;
                send = true;
            } else if (IsCommand(MessageInputString)) {
                TeamSendAll = true;
                send = true;
            } else {
                copyname(HoldMessageInputString, sizeof(HoldMessageInputString), MessageInputString);
                copyname(MessageInputString, sizeof(MessageInputString), TEAMPROMPT);
                return;
            }
        } else {
            send = true;
        }
    } else if (gNet.TeamPlay) {
        const char c = TeamPromptAnswer(MessageInputString);
        if (c) {
            TeamSendAll = c == 'a';
            TeamSendTeam = c == 't';
            copyname(MessageInputString, sizeof(MessageInputString), HoldMessageInputString);
            send = true;
        }
    }
    if (!send) return;

    leavetyping();
    CONTROL_ClearButton(gamefunc_Button27);
    CON_ProcessUserCommand();
    for (int32_t i = 0; i < NUMGAMEFUNCTIONS; i++) CONTROL_ClearButton(i);

    char msg[320];
    std::snprintf(msg, sizeof(msg), "%s: %s", pp->PlayerName, MessageInputString);
    for (int32_t i = connecthead; i >= 0 && i < MAX_SW_PLAYERS; i = connectpoint2[i]) {
        if (i == pnum) continue;
        if (gNet.TeamPlay && !TeamSendAll && Player[i].TeamColor != pp->TeamColor) continue;
        SendMessage(i, msg);
    }
    adduserquote(MessageInputString);
    quotebot += 8;
    quotebotgoal = quotebot;
}

void GetHelpInput(int32_t pnum)
{
    (void)pnum;
    if (altdown() || shiftdown() || MessageInputMode || ConInputMode) return;

    if (!HelpInputMode) {
        if (keystatus[sc_F1]) {
            keystatus[sc_F1] = 0;
            HelpPage = 0;
            HelpInputMode = 1;
            InputMode = 1;
            PanelUpdateMode = 0;
            if (numplayers < 2) GamePaused = 1;
        }
        return;
    }

    if (keystatus[sc_Escape]) {
        keystatus[sc_Escape] = 0;
        PanelUpdateMode = 1;
        HelpInputMode = 0;
        InputMode = 0;
        if (numplayers < 2) GamePaused = 0;
        SetRedrawScreen(&Player[myconnectindex]);
        return;
    }
    static const uint8_t nextkeys[] = {sc_Space,      sc_Return, sc_PgDn,   sc_DownArrow,
                                       sc_RightArrow, sc_kpad_3, sc_kpad_2, sc_kpad_6};
    static const uint8_t prevkeys[] = {sc_PgUp, sc_UpArrow, sc_LeftArrow, sc_kpad_9, sc_kpad_8, sc_kpad_4};
    // Every page key held is released, but one tic turns at most one page.
    int32_t step = 0;
    for (uint8_t k : nextkeys)
        if (keystatus[k]) {
            keystatus[k] = 0;
            if (!step) step = 1;
        }
    for (uint8_t k : prevkeys)
        if (keystatus[k]) {
            keystatus[k] = 0;
            if (!step) step = -1;
        }
    if (step > 0) HelpPage = (int16_t)(HelpPage >= 2 ? 0 : HelpPage + 1);
    if (step < 0) HelpPage = (int16_t)(HelpPage <= 0 ? 2 : HelpPage - 1);
}

void GetConInput(void)
{
    if (!ConInputMode || MessageInputMode || HelpInputMode) return;
    const uint8_t r = MNU_InputSmallString(MessageInputString, 250, (int32_t)sizeof(MessageInputString));
    if (r == 255) {
        ConInputMode = 0;
        InputMode = 0;
    } else if (r == 0) {
        ConInputMode = 0;
        InputMode = 0;
        if (MessageInputString[0]) {
            CONTROL_ClearButton(gamefunc_Button27);
            CON_ConMessage("%s", MessageInputString);
            CON_ProcessUserCommand();
            conbot += 6;
            conbotgoal = conbot;
        }
    } else {
        return;
    }
    std::memset(MessageInputString, 0, sizeof(MessageInputString));
}
