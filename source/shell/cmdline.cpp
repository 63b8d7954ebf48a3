// The command line: the help table, the two passes over the arguments and the settings they set.
#include "cmdline.h"

#include "baselayer.h"
#include "cache1d.h"
#include "compat.h"

#include "bots.h"
#include "console.h"
#include "demo.h"
#include "gamebase.h"
#include "inputscript.h"
#include "net.h"
#include "predict.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// ---------------------------------------------------------------------------------------------------------------
// Command-line settings

char UserMapName[80];
int32_t CommandSetup;
// Index in argv of the first network argument, 0 while there is none. Once it is set, the second
// pass leaves everything that follows to the network layer, apart from the mode choice.
int32_t firstnet;
int32_t NetBroadcastMode = 1;
int32_t AutoNet;
int32_t Auto[10];
// 256 stands for 1, so 512 doubles; -extcompat multiplies whatever stands here by 5.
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

// Puts the settings back to their start values, so that the passes can be run again in the same
// process. It also reaches variables that are defined elsewhere, such as Skill, PredictionOn,
// gNet.GameType and the demo and bot settings. An option that gains a new variable needs a line
// here too, or its value would carry over into the next parse.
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
    NetPacketLog = 0;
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
    {"/netdump", 8, "-netdump", "Print every network packet sent and received, with its bytes (for debugging)"},
};
// The table only feeds the help text here: CommandLineSecondPass has its own chain of comparisons
// and does not look at it, so a new option needs both a row and a branch. Rows with an empty name
// continue the description above them.
const int32_t cli_arg_count = (int32_t)(sizeof(cli_arg) / sizeof(cli_arg[0]));

static void CommandLineHelp(void)
{
    std::printf("Usage: %s [options] [map]\n", (vorlenargv && vorlenargv[0]) ? vorlenargv[0] : PROGRAMNAME);
    std::printf("options:  ('/' may be used instead of '-', <> text is optional)\n");
    for (int32_t i = 0; i < cli_arg_count; i++)
        std::printf(" %-20s   %-30s\n", cli_arg[i].arg_fmt, cli_arg[i].arg_descr);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------------------------
// Command line

// The user names a group file on purpose (environment or command line): an absolute name is taken as written,
// which the file layer otherwise refuses.
int32_t OpenGroupFile(const char *name)
{
    // pathsearchmode is global, so the old value goes back before returning, whether or not the
    // file opened; left at 1 it would change how later files are found.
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
char StartFolder[BMAX_PATH];

// Takes a user map name from the command line into UserMapName (".map" added when it has no '.') and proves
// that the file exists. A name with a folder is opened as written, relative to the start folder. 0, or -1
// with the message printed.
// A file named on the command line, relative to the folder the game was started from (the game changes into its
// user folder before reading it).
static std::string StartRelative(const char *name)
{
    // An absolute name, or any name while StartFolder is empty, passes unchanged. With StartFolder
    // "/home/me", "run.txt" becomes "/home/me/run.txt".
    if (name[0] == '/' || !StartFolder[0]) return name;
    return std::string(StartFolder) + "/" + name;
}

// Builds the full name in a string first and copies it to UserMapName only when it fits, then
// opens and closes the file as the proof. A later map option simply overwrites the name, so the
// last one given wins, -level included.
static int32_t TakeUserMap(const char *name)
{
    // The ".map" ending goes on when the file's own name (after any folder) has no '.'.
    const char *base = std::strrchr(name, '/');
    // Only the part after the last '/' counts: "maps.d/arena" has its dot in the folder and still
    // becomes "maps.d/arena.map".
    const bool hasdot = std::strchr(base ? base + 1 : name, '.') != nullptr;
    const bool folder = base != nullptr;
    std::string full;
    if (folder && name[0] != '/') {
        char here[BMAX_PATH];
        // StartFolder comes first, because the working folder may have changed since the start;
        // the current folder, and failing that ".", stands in while it is empty.
        full = StartFolder[0] ? StartFolder : (Bgetcwd(here, sizeof(here)) ? here : ".");
        full += '/';
    }
    full += name;
    if (!hasdot) full += ".map";
    if (folder) {
        // "." and ".." and links resolved, so the name fits and reads the same from any working folder.
        if (char *real = realpath(full.c_str(), nullptr)) {
            // realpath fails when the file does not exist; the name as built then stays, and the
            // open below reports it. On success it allocates the result, which has to be freed.
            full = real;
            std::free(real);
        }
    }
    // The name and the ".map" ending both stay inside the buffer; a longer name is refused rather than opened
    // under a cut name, and only its beginning is echoed.
    if (full.size() >= sizeof(UserMapName)) {
        // UserMapName holds 80 bytes, so 79 characters pass and 80 do not. The length tested is
        // that of the resolved name, so a short argument can fail when its folder lies deep.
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

// Looks only for what must be known before the real parse: -setup and the help request. It walks
// the whole line, past -net too, and returns 1 once the help is printed, otherwise 0.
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
    // Runs after all arguments are read, so the order of the options does not matter; the first
    // rule broken supplies the message. A non-empty DemoRecordName means that recording was asked
    // for. A map given with a folder has been resolved by TakeUserMap, so "maps/a.map" may arrive
    // here as "/home/me/ksv/maps/a.map", 23 characters, and fail the limit of 15.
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

// Handles the arguments in order, each by the first branch that fits. From netdrop on the branches
// compare only the first letters, so attached values work and the order of the branches matters: a
// longer word must come before a shorter one that begins it, and the bare s must come after every
// word that starts with it. Returns 0 to go on, -1 after a bad option or a clash between options,
// and 1 when master/slave mode is asked for.
int32_t CommandLineSecondPass(int32_t argc, char const *const *argv)
{
    for (int32_t i = 1; i < argc; i++) {
        const char *arg = argv[i];
        // After -net a bare word is another machine's address, so it is passed over here instead
        // of being opened as a map.
        if (!isoption(arg)) {
            // A word that is no option is the map to start with, as the usage line says.
            if (!firstnet && TakeUserMap(arg) < 0) return -1;
            continue;
        }
        const char *opt = arg + 1;
        const size_t len = std::strlen(opt);
        // Options with a separate value take the next argument as it comes, even one that starts
        // with '-', and step i past it so that it is not read again as an option or a map.
        const bool another = i + 1 < argc;

        // Every option from firstnet on ends here, so game options only work before -net. Just two
        // characters after the dash are compared: -n0 and -n0:3 take the same branch.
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

        // Already dealt with in the first pass; skipped ahead of CON_StoreArg, so it is not
        // stored.
        if (!strcasecmp(opt, "setup")) continue;
        // Each option is stored before it is understood, so unknown ones are stored too; a value
        // given as a separate argument is not.
        CON_StoreArg(arg);

        // Before "net", which would take them for itself.
        if (!strcasecmp(opt, "netdump")) {
            NetPacketLog = 1;
        } else if (!strncasecmp(opt, "netdrop", 7)) {
            // -netdrop30 gives 30. Without digits n is 0, which fails the range test and leaves
            // NetDropSeconds as it was.
            const long n = len > 7 ? std::strtol(opt + 7, nullptr, 10) : 0;
            if (n >= 1 && n <= 3600) NetDropSeconds = (int32_t)n;
            else std::fprintf(stderr, "%s wants 1 to 3600 seconds; ignored.\n", arg);
        } else if (!strncasecmp(opt, "autonet", 7)) {
            AutoNet = 1;
            if (another) {
                i++;
                // Reads as many numbers as are there, and the rest of Auto keeps its values: "1,5"
                // sets type 1 and level 5 and leaves the other eight alone.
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
            // Works on the scales as they stand, so the order counts: -movescale 512 -extcompat
            // gives 2560, the other way round gives 512.
            move_scale *= 5;
            turn_scale *= 5;
        } else if (!strncasecmp(opt, "cacheprint", 10)) {
            CachePrintMode = 1;
        } else if (!strncasecmp(opt, "setupfile", 8)) {
            // The file name is stepped over, or it would be taken for the starting map.
            if (another) i++;
        } else if (!strncasecmp(opt, "net", 3)) {
            // With nothing after it -net has no effect, and firstnet stays 0.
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
            // These two characters are the whole test; another digit, as in -f3, reaches the
            // unknown-option branch.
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
            // Level 0 is the title map, not a level to start on; the last is the last one the table names. A
            // number outside them is refused; without a number the option does nothing, as before.
            if (len > 5) {
                // Starts at 1 and climbs while the next entry has a name, stopping at the first
                // gap or the table's end; level 1 itself is taken as present.
                int32_t last = 1;
                while (last + 1 < MAX_LEVELS && LevelInfo[last + 1].LevelName) last++;
                const long n = std::strtol(opt + 5, nullptr, 10);
                if (n < 1 || n > last) {
                    std::fprintf(stderr, "%s: -level needs a level number from 1 to %d: -level5\n", arg, last);
                    return -1;
                }
                // Shares UserMapName with -map, but unlike TakeUserMap it does not try to open the
                // file.
                std::snprintf(UserMapName, sizeof(UserMapName), "%s", LevelInfo[n].LevelName);
            }
        } else if (!strncasecmp(opt, "randinput", 9)) {
            char *end = nullptr;
            const unsigned long seed = len > 9 ? std::strtoul(opt + 9, &end, 10) : 0;
            // strtoul leaves end at the first character it did not use, so "42" passes and "4x" is
            // refused. A bare -randinput never calls it, and end stays null.
            if (len == 9 || !end || *end) {
                std::fprintf(stderr, "-randinput needs a seed number: -randinput42\n");
                return -1;
            }
            InputScriptRandom((uint32_t)seed);
        } else if (!strncasecmp(opt, "bots", 4)) {
            char *end = nullptr;
            const long n = len > 4 ? std::strtol(opt + 4, &end, 10) : 0;
            // The same test of the whole text as for -randinput, with the range on top: -bots3
            // sets 3, while -bots0 and -bots3x end the pass with an error.
            if (len == 4 || !end || *end || n < 1 || n > BOT_MAX_PLAYERS) {
                std::fprintf(stderr, "-bots needs the number of computer players, 1 to %d: -bots3\n", BOT_MAX_PLAYERS);
                return -1;
            }
            BotPlayers = (int32_t)n;
        } else if (!strncasecmp(opt, "syncfail", 8)) {
            SyncFailExit = 1;
        } else if (!strncasecmp(opt, "scriptclock", 11)) {
            // Tested before "script", which would otherwise take "clock" as a file name.
            ScriptClock = 1;
        } else if (!strncasecmp(opt, "script", 6)) {
            if (len == 6 || InputScriptLoad(StartRelative(opt + 6).c_str()) < 0) {
                if (len == 6) std::fprintf(stderr, "-script needs a file name: -scriptinput.txt\n");
                return -1;
            }
        } else if (!strncasecmp(opt, "trace", 5)) {
            // -trace- passes the dash on unchanged; through StartRelative it would become the name
            // of a file in the start folder.
            if (len == 5 || TraceOpen(len == 6 && opt[5] == '-' ? "-" : StartRelative(opt + 5).c_str()) < 0) {
                if (len == 5) std::fprintf(stderr, "-trace needs a file name (or -): -tracetrace.txt\n");
                return -1;
            }
        } else if (!strncasecmp(opt, "s", 1)) {
            // A skill number outside the four is refused; any other word of the row (no digit after the s) is
            // taken as before.
            if (len > 1 && (std::isdigit((unsigned char)opt[1]) || opt[1] == '-' || opt[1] == '+')) {
                const long n = std::strtol(opt + 1, nullptr, 10);
                if (n < 1 || n > 4) {
                    std::fprintf(stderr, "%s: -s needs a skill from 1 to 4: -s3\n", arg);
                    return -1;
                }
                // -s1 to -s4 store 0 to 3.
                Skill = (int16_t)(n - 1);
            } else if (len > 1) {
                // atoi gives 0 for a word without a number, so -sfast makes -1, which is raised to
                // 0.
                Skill = (int16_t)(std::atoi(opt + 1) - 1);
                if (Skill < 0) Skill = 0;
                if (Skill > 3) Skill = 3;
            }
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
            // The two sync options exclude each other: each clears the other's flag, so the last
            // one given holds.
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
            // Tested before either copy, because snprintf would cut a long name and the game would
            // then use a different file.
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
                // A group file that does not open is reported, yet the parse goes on, unlike with
                // a map or a script.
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
                // Text without a number, zero, a negative number and anything from 0x7fffffff up
                // all give 0, the value EndTics has without the option.
                EndTics = (n > 0 && n < 0x7fffffff) ? (int32_t)n : 0;
            }
        } else {
            std::fprintf(stderr, "Unknown option %s ignored (%s -? lists the options).\n", arg, PROGRAMNAME);
        }
    }
    return CheckDemoOptions();
}
