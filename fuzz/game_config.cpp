// Fuzzes the game's configuration file through the game's own reader: every setting it takes lands inside the
// range the game and its menus work with (the reader clamps), the key, mouse and joystick tables hold only game
// functions, and what the game writes back reads again to the same settings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "build.h"
#include "config.h"
#include "control.h"
#include "engine.h"
#include "scriplib.h"

namespace {

void fail(const char *what)
{
    std::fprintf(stderr, "game config fuzz: %s\n", what);
    std::abort();
}

void inrange(int32_t v, int32_t lo, int32_t hi, const char *what)
{
    if (v < lo || v > hi) fail(what);
}

bool function(int32_t f) { return f == -1 || (f >= 0 && f < NUMGAMEFUNCTIONS); }

// Everything a reading decides, as numbers and text to compare.
std::vector<int64_t> settings()
{
    std::vector<int64_t> s = {ScreenMode,  ScreenWidth, ScreenHeight, ScreenBPP, FXDevice,   MusicDevice,
                              FXVolume,    MusicVolume, NumVoices,    NumChannels, NumBits,  MixRate,
                              ForceSetup,  UseMouse,    UseJoystick,  gs.MouseSpeed, gs.FlipStereo};
    const GameSettingsRec &g = gs;
    s.insert(s.end(), {g.BorderNum, g.Brightness, g.BorderTile, g.Bobbing, g.Tilting, g.Shadows, g.AutoRun,
                       g.Crosshair, g.AutoAim, g.Messages, g.Talking, g.Ambient, g.FxOn, g.MusicOn, g.MouseAiming,
                       g.NetGameType, g.NetLevel, g.NetMonsters, g.NetHurtTeammate, g.NetSpawnMarkers, g.NetTeamPlay,
                       g.NetKillLimit, g.NetTimeLimit, g.NetColor, g.Voxels, g.Stats, g.MouseAimingOn, g.MouseInvert,
                       g.ParentalLock, g.PlayCD, g.SoundVolume, g.MusicVolume});
    // Scan code 0 (an unknown key name, an empty default) and 0xFF both mean no key and are written alike.
    for (auto &k : KeyboardKeys)
        for (uint8_t c : k) s.push_back(c ? c : 0xFF);
    for (auto &m : MouseFunctions) s.insert(s.end(), {m[0], m[1]});
    for (int32_t a : MouseAnalogueAxes) s.push_back(a);
    for (auto &m : MouseDigitalFunctions) s.insert(s.end(), {m[0], m[1]});
    for (int32_t a : MouseAnalogueScale) s.push_back(a);
    for (auto &j : JoystickFunctions) s.insert(s.end(), {j[0], j[1]});
    for (int32_t a : JoystickAnalogueAxes) s.push_back(a);
    for (auto &j : JoystickDigitalFunctions) s.insert(s.end(), {j[0], j[1]});
    for (int32_t a : JoystickAnalogueScale) s.push_back(a);
    for (int32_t a : JoystickAnalogueDead) s.push_back(a);
    for (int32_t a : JoystickAnalogueSaturate) s.push_back(a);
    return s;
}

void readall()
{
    CONFIG_ReadSetup();
    CONFIG_SetupMouse();
    CONFIG_SetupJoystick();
}

// The scratch folder is emptied and removed at the end (a failing input libFuzzer writes there keeps it).
std::string scratch;
void leavescratch(const char *file)
{
    static const char *name = file;
    std::atexit([] {
        std::remove(name);
        rmdir(scratch.c_str());
    });
}

}  // namespace

// KSV_GAME_CONFIG_SEEDS=<folder> writes the file a first run of the game writes (its defaults) there and stops.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *seeds = std::getenv("KSV_GAME_CONFIG_SEEDS")) {
        if (chdir(seeds) != 0) fail("no such seed folder");
        std::remove(setupfilename);
        readall();
        if (CONFIG_WriteSetup() != 0) fail("the defaults were not written");
        std::exit(0);
    }
    // The file is always the one in the working folder: the harness works in a scratch folder.
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    const std::string dir = std::string(base) + "/ksvfuzz-gamecfg-" + std::to_string(getpid());
    mkdir(dir.c_str(), 0700);
    if (chdir(dir.c_str()) != 0) fail("no scratch folder");
    scratch = dir;
    leavescratch(setupfilename);
    std::fflush(stdout);
    stdout = std::fopen("/dev/null", "w");  // bad lines are reported: not of interest here
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16) return 0;
    static const GameSettingsRec initial = gs;
    gs = initial;
    FILE *f = std::fopen(setupfilename, "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    readall();
    inrange(ScreenMode, 0, 1, "screen mode");
    inrange(ScreenWidth, 320, MAXXDIM, "screen width");
    inrange(ScreenHeight, 200, MAXYDIM, "screen height");
    if (ScreenBPP != 8 && ScreenBPP != 16 && ScreenBPP != 24 && ScreenBPP != 32) fail("screen depth");
    inrange(FXVolume, 0, 255, "effects volume");
    inrange(MusicVolume, 0, 255, "music volume");
    inrange(NumVoices, 1, 1024, "voices");
    inrange(NumChannels, 1, 2, "channels");
    if (NumBits != 8 && NumBits != 16) fail("sample bits");
    inrange(MixRate, 8000, 96000, "mixing rate");
    inrange(gs.MouseSpeed, 0, 65519, "mouse speed");
    inrange(gs.BorderNum, 0, 14, "border");
    inrange(gs.Brightness, 0, 7, "brightness");
    inrange(gs.BorderTile, 0, 37, "border tile");
    inrange(gs.NetGameType, 0, 2, "net game type");
    inrange(gs.NetLevel, 0, 27, "net level");
    inrange(gs.NetColor, 0, 7, "net colour");
    if (!std::memchr(RTSName, 0, sizeof(RTSName)) || !std::memchr(CommPlayerName, 0, sizeof(CommPlayerName)) ||
        !std::memchr(gs.Password, 0, sizeof(gs.Password)))
        fail("a name lost its end");
    for (auto &m : TsurinBangMacro)
        if (!std::memchr(m, 0, sizeof(m))) fail("a macro lost its end");
    for (auto &m : MouseFunctions)
        if (!function(m[0]) || !function(m[1])) fail("a mouse button holds no game function");
    for (auto &m : MouseDigitalFunctions)
        if (!function(m[0]) || !function(m[1])) fail("a mouse axis holds no game function");
    for (auto &j : JoystickFunctions)
        if (!function(j[0]) || !function(j[1])) fail("a joystick button holds no game function");
    for (auto &j : JoystickDigitalFunctions)
        if (!function(j[0]) || !function(j[1])) fail("a joystick axis holds no game function");
    for (int i = 0; i < NUMJOYAXES; i++) {
        inrange(JoystickAnalogueDead[i], 0, 32767, "joystick dead zone");
        inrange(JoystickAnalogueSaturate[i], 0, 32767, "joystick saturation");
    }

    // Written back and read again, the game has the same settings.
    const std::vector<int64_t> first = settings();
    const GameSettingsRec firstgs = gs;
    if (CONFIG_WriteSetup() != 0) fail("the settings were not written");
    gs = initial;
    readall();
    const std::vector<int64_t> second = settings();
    for (size_t i = 0; i < first.size(); i++)
        if (first[i] != second[i]) {
            std::fprintf(stderr, "setting %zu: %lld, read back %lld\n", i, (long long)first[i], (long long)second[i]);
            fail("the settings written do not read back the same");
        }
    // The password is compared without regard to case, and written in capitals.
    if (strncasecmp(firstgs.Password, gs.Password, sizeof(gs.Password)) != 0) {
        for (const char *pw : {firstgs.Password, (const char *)gs.Password}) {
            for (const char *c = pw; *c; c++) std::fprintf(stderr, "%02x ", (uint8_t)*c);
            std::fprintf(stderr, "\n");
        }
        fail("the password changed");
    }
    if (scripthandle >= 0) SCRIPT_Free(scripthandle);
    scripthandle = -1;
    return 0;
}
