// The game configuration file: defaults, reading, range checks, bindings, writing back and the password.
#include <gtest/gtest.h>

#include "bytes.h"
#include "config.h"
#include "control.h"
#include "enginemath.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "cmdline.h"
#include "scriplib.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copied while the program starts, before a test can change the record. The tests put gs back from
// it, and the last test reads the built-in defaults from it.
const GameSettingsRec initialgs = gs;

// Runs each test in a fresh folder, since the file is always "ksv.cfg" in the working folder.
class Config : public testing::Test {
protected:
    // The old folder is noted before the change, as TearDown needs it. A name left in
    // PlayerNameArg would override the one in the file, so it is cleared along with the settings.
    void SetUp() override
    {
        ASSERT_NE(getcwd(oldcwd, sizeof(oldcwd)), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        gs = initialgs;
        PlayerNameArg[0] = 0;
    }
    void TearDown() override
    {
        // A reading can leave its script loaded, and a test that fails early does not get to free
        // it. Setting the handle to -1 marks it as free, so that it is not freed twice.
        if (scripthandle >= 0) SCRIPT_Free(scripthandle);
        scripthandle = -1;
        // The working folder has to be left before dir is destroyed, which happens after TearDown,
        // when the members of the fixture go.
        EXPECT_EQ(chdir(oldcwd), 0);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is fully on
    // disk when the next call reads it.
    void writecfg(const std::string &text) { std::ofstream(dir.file("ksv.cfg")) << text; }
    // Returns the raw text of the file, so that checks can look for exact lines. If the file
    // cannot be opened, the result is an empty string.
    std::string readcfg()
    {
        std::ifstream f(dir.file("ksv.cfg"));
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fixtures::TempDir dir;
    char oldcwd[4096];
};

// Everything a reading decides: settings, record, tables and what the control library was given.
struct snapshot {
    int32_t screen[4], sound[8], setup[3];
    std::string rts, player, macros[10];
    GameSettingsRec rec;
    // The tables up to jsat are the game's own, while the maps below are what the control library
    // holds. Both are kept, so a binding that is read correctly but not passed on still shows up
    // as a difference.
    uint8_t keys[NUMGAMEFUNCTIONS][2];
    int32_t mouse[NUMMOUSEBUTTONS][2], maxes[NUMMOUSEAXES], mdig[NUMMOUSEAXES][2], mscale[NUMMOUSEAXES];
    int32_t joy[NUMJOYBUTTONS][2], jaxes[NUMJOYAXES], jdig[NUMJOYAXES][2], jscale[NUMJOYAXES], jdead[NUMJOYAXES],
        jsat[NUMJOYAXES];
    controlkeymaptype keymap[CONTROL_NUM_FLAGS];
    controlbuttontype mbuttons[MAXMOUSEBUTTONS], jbuttons[MAXJOYBUTTONS];
    controlaxismaptype maxesmap[MAXMOUSEAXES], jaxesmap[MAXJOYAXES];
    int32_t sensitivity;
};

snapshot take()
{
    snapshot s;
    // The record is later compared byte by byte, including its pad bytes. Clearing it first gives
    // a known value to bytes that an assignment need not copy.
    std::memset(&s.rec, 0, sizeof(s.rec));
    // Gathers separate globals into arrays so that they can be copied and compared as blocks. The
    // copy takes the size of the array here, so a setting added to a list needs the matching field
    // of snapshot enlarged as well.
    const int32_t screen[] = {ScreenMode, ScreenWidth, ScreenHeight, ScreenBPP};
    const int32_t sound[] = {FXDevice, MusicDevice, FXVolume, MusicVolume, NumVoices, NumChannels, NumBits, MixRate};
    const int32_t setup[] = {ForceSetup, UseMouse, UseJoystick};
    std::memcpy(s.screen, screen, sizeof(screen));
    std::memcpy(s.sound, sound, sizeof(sound));
    std::memcpy(s.setup, setup, sizeof(setup));
    s.rts = RTSName;
    s.player = CommPlayerName;
    for (int i = 0; i < 10; i++) s.macros[i] = TsurinBangMacro[i];
    s.rec = gs;
    // No key is 0 for a name the key table lacks and 0xFF for an empty one; both bind nothing.
    for (int f = 0; f < NUMGAMEFUNCTIONS; f++)
        for (int k = 0; k < 2; k++) s.keys[f][k] = KeyboardKeys[f][k] ? KeyboardKeys[f][k] : 0xFF;
    std::memcpy(s.mouse, MouseFunctions, sizeof(s.mouse));
    std::memcpy(s.maxes, MouseAnalogueAxes, sizeof(s.maxes));
    std::memcpy(s.mdig, MouseDigitalFunctions, sizeof(s.mdig));
    std::memcpy(s.mscale, MouseAnalogueScale, sizeof(s.mscale));
    std::memcpy(s.joy, JoystickFunctions, sizeof(s.joy));
    std::memcpy(s.jaxes, JoystickAnalogueAxes, sizeof(s.jaxes));
    std::memcpy(s.jdig, JoystickDigitalFunctions, sizeof(s.jdig));
    std::memcpy(s.jscale, JoystickAnalogueScale, sizeof(s.jscale));
    std::memcpy(s.jdead, JoystickAnalogueDead, sizeof(s.jdead));
    std::memcpy(s.jsat, JoystickAnalogueSaturate, sizeof(s.jsat));
    // The control library keeps a key 0 as 127 and 0xFF as it is: neither is a key.
    std::memcpy(s.keymap, CONTROL_KeyMapping, sizeof(s.keymap));
    // An empty key name reaches the library as 0xFF and an unknown one as KEYUNDEFINED. Writing
    // the file can turn one into the other, so both are brought to one value before the
    // comparison.
    for (auto &k : s.keymap) {
        if (k.key1 == 0xFF) k.key1 = KEYUNDEFINED;
        if (k.key2 == 0xFF) k.key2 = KEYUNDEFINED;
    }
    std::memcpy(s.mbuttons, CONTROL_MouseButtonMapping, sizeof(s.mbuttons));
    std::memcpy(s.jbuttons, CONTROL_JoyButtonMapping, sizeof(s.jbuttons));
    std::memcpy(s.maxesmap, CONTROL_MouseAxesMap, sizeof(s.maxesmap));
    std::memcpy(s.jaxesmap, CONTROL_JoyAxesMap, sizeof(s.jaxesmap));
    s.sensitivity = CONTROL_GetMouseSensitivity();
    return s;
}

// Returns at the first difference and puts the name of the field in what, which the caller prints.
// When the snapshots are equal, what is left untouched.
bool same(const snapshot &a, const snapshot &b, std::string *what)
{
// The macro compares raw bytes and returns from the enclosing function. It suits only plain arrays
// and records: a std::string holds a pointer, so the strings are compared with != further down.
#define CMP(field)                                                                                                     \
    if (std::memcmp(&a.field, &b.field, sizeof(a.field))) {                                                            \
        *what = #field;                                                                                                \
        return false;                                                                                                  \
    }
    CMP(screen)
    CMP(sound) CMP(setup) CMP(rec) CMP(keys) CMP(mouse) CMP(maxes) CMP(mdig) CMP(mscale) CMP(joy) CMP(jaxes) CMP(jdig)
        CMP(jscale) CMP(jdead) CMP(jsat) CMP(keymap) CMP(mbuttons) CMP(jbuttons) CMP(maxesmap) CMP(jaxesmap)
            CMP(sensitivity)
#undef CMP
                if (a.rts != b.rts || a.player != b.player)
    {
        *what = "strings";
        return false;
    }
    for (int i = 0; i < 10; i++)
        if (a.macros[i] != b.macros[i]) {
            *what = "macros";
            return false;
        }
    return true;
}

// The whole start-up sequence of the configuration.
int32_t readall()
{
    // The result is kept while the mouse and joystick are set up, because these steps are also
    // needed when there is no file: the defaults have to be bound too. It is 0 when a file was
    // read and -1 when there was none.
    const int32_t r = CONFIG_ReadSetup();
    CONFIG_SetupMouse();
    CONFIG_SetupJoystick();
    return r;
}

}  // namespace

TEST_F(Config, FilesReadCheckedAndWrittenBack)
{
    struct Case {
        const char *name;
        // Decides whether a file is written and also which result the first reading must give. An
        // empty text could not say this, as an empty file is not the same as no file.
        bool hasfile;
        std::string file;
        // Gets the text of the file after it was written back. The settings are still those of the
        // first reading, since writing comes before the check and the second reading after it.
        void (*check)(const std::string &written);
    };
    // A case puts a file in place, reads it, writes it back and reads it again. Its check covers
    // both what the reading decided and, where the text matters, which lines the writer changed or
    // left alone.
    const Case cases[] = {
        {"none", false, "",
         [](const std::string &) {
             // Defaults, and bound at once so that a first run has working controls.
             EXPECT_EQ(ScreenWidth, 640);
             EXPECT_EQ(ForceSetup, 1);
             EXPECT_STREQ(CommPlayerName, "Runa");
             EXPECT_STREQ(RTSName, "ksv.rts");
             EXPECT_STREQ(TsurinBangMacro[9], "ITTAIIIUUU!!!");
             EXPECT_EQ(CONTROL_KeyMapping[0].key1, KB_StringToScanCode("Up"));
             EXPECT_EQ(CONTROL_KeyMapping[0].key2, KB_StringToScanCode("Kpad8"));
             EXPECT_EQ(CONTROL_KeyMapping[6].key2, KEYUNDEFINED);
             EXPECT_EQ(gs.SoundVolume, 192);
             EXPECT_EQ(gs.MusicVolume, 128);
             // The numbers are game functions, so button 0 carries function 5, the one the file
             // calls "Fire". Function 6, "Open", is on the double click of button 1.
             EXPECT_EQ(CONTROL_MouseButtonMapping[0].singleclicked, 5);
             EXPECT_EQ(CONTROL_MouseButtonMapping[1].doubleclicked, 6);
             EXPECT_EQ(CONTROL_MouseAxesMap[1].analog, analog_moving);
             EXPECT_EQ(CONTROL_GetMouseSensitivity(), 131072);
             EXPECT_EQ(CONTROL_JoyButtonMapping[2].doubleclicked, 9);
             EXPECT_EQ(CONTROL_JoyButtonMapping[5].singleclicked, KEYUNDEFINED);  // "Look_Right" is none
             EXPECT_EQ(CONTROL_JoyAxesMap[3].digital1, 7);
             EXPECT_EQ(JoystickAnalogueDead[0], 1000);
             EXPECT_EQ(JoystickAnalogueSaturate[5], 9500);
         }},
        {"no KeyDefinitions", true, "[Screen Setup]\nScreenWidth = 800\n",
         [](const std::string &) {
             // The width comes from the file, while settings it does not name keep their defaults.
             // A missing key section works the same way: the default keys are still bound.
             EXPECT_EQ(ScreenWidth, 800);
             EXPECT_EQ(KeyboardKeys[49][0], KB_StringToScanCode("`"));
             EXPECT_EQ(CONTROL_KeyMapping[5].key1, KB_StringToScanCode("LCtrl"));
             EXPECT_EQ(CONTROL_KeyMapping[5].key2, KB_StringToScanCode("RCtrl"));
         }},
        {"empty second key", true, "[KeyDefinitions]\nFire = \"F\" \"\"\nJump = \"J\"\n",
         [](const std::string &written) {
             EXPECT_EQ(KeyboardKeys[5][0], KB_StringToScanCode("F"));
             EXPECT_EQ(KeyboardKeys[5][1], 0xFF);
             // A missing second name gives the same 0xFF as the explicit "" of "Fire". In the
             // library it stays 0xFF, while the unknown key name in a later case ends as
             // KEYUNDEFINED.
             EXPECT_EQ(KeyboardKeys[9][1], 0xFF);
             EXPECT_EQ(CONTROL_KeyMapping[5].key1, KB_StringToScanCode("F"));
             EXPECT_EQ(CONTROL_KeyMapping[5].key2, 0xFF);  // no key has that code
             EXPECT_NE(written.find("Fire = \"F\" \"\"\n"), std::string::npos);
         }},
        {"ScreenBPP 4", true, "[Screen Setup]\nScreenBPP = 4\n",
         [](const std::string &written) {
             // Too low a depth is raised to 8, and the writer stores the corrected value, so the
             // bad one is gone after the first write.
             EXPECT_EQ(ScreenBPP, 8);
             EXPECT_NE(written.find("ScreenBPP = 8\n"), std::string::npos);
         }},
        {"button-5 double click", true, "[Controls]\nMouseButtonClicked5 = \"Jump\"\nMouseButton5 = \"Crouch\"\n",
         [](const std::string &written) {
             // In the second index 0 is the single click and 1 the double click. Function 9 is
             // "Jump" and 10 is "Crouch".
             EXPECT_EQ(MouseFunctions[5][1], 9);
             EXPECT_EQ(CONTROL_MouseButtonMapping[5].doubleclicked, 9);
             EXPECT_EQ(CONTROL_MouseButtonMapping[5].singleclicked, 10);
             // Written only for buttons 0-3, so the entry stays as the file had it.
             EXPECT_NE(written.find("MouseButtonClicked5 = \"Jump\"\n"), std::string::npos);
             EXPECT_EQ(written.find("MouseButtonClicked4"), std::string::npos);
         }},
        {"huge and negative numbers", true,
         "[Screen Setup]\nScreenWidth = 99999\nScreenHeight = -480\nScreenMode = 7\n"
         "[Sound Setup]\nFXVolume = 100000\nMusicVolume = -1\nNumChannels = -3\nNumBits = 12\nMixRate = 2000000000\n"
         "NumVoices = 0\nFXDevice = -9\nReverseStereo = 256\n"
         "[Controls]\nMouseSensitivity = 99999999\nMouseAiming = 300\nJoystickAnalogDead0 = -5\n"
         "JoystickAnalogSaturate1 = 1000000\n"
         "[Options]\nBorderNum = 300\nBrightness = 99999999999\nBorderTile = -2\nNetGameType = 258\nNetLevel = -5\n"
         "NetMonsters = 9\nNetKillLimit = 265\nNetTimeLimit = 264\nNetColor = 263\nKiwi = 256\nBobbing = -7\n",
         [](const std::string &) {
             // Numbers outside a range go to its nearest end: 99999 becomes 2560 and -480 becomes
             // 200. The limit has to apply before a value is stored in a narrower field, where it
             // could wrap into something that looks valid.
             EXPECT_EQ(ScreenWidth, 2560);
             EXPECT_EQ(ScreenHeight, 200);
             EXPECT_EQ(ScreenMode, 1);
             EXPECT_EQ(gs.SoundVolume, 255);
             EXPECT_EQ(gs.MusicVolume, 0);
             EXPECT_EQ(NumChannels, 1);
             EXPECT_EQ(NumBits, 16);
             EXPECT_EQ(MixRate, 96000);
             EXPECT_EQ(NumVoices, 1);
             EXPECT_EQ(FXDevice, -1);
             // 256 is 0x100, so its low byte is 0 and the flag is off. Compare "Kiwi" below, where
             // the same 256 counts as not zero and gives 1.
             EXPECT_EQ(gs.FlipStereo, 0);  // the low byte decides
             EXPECT_EQ(gs.MouseSpeed, 65519);
             EXPECT_EQ(gs.MouseAiming, 1);
             EXPECT_EQ(JoystickAnalogueDead[0], 0);
             EXPECT_EQ(JoystickAnalogueSaturate[1], 32767);
             EXPECT_EQ(gs.BorderNum, 14);
             EXPECT_EQ(gs.Brightness, 7);
             EXPECT_EQ(gs.BorderTile, 0);
             EXPECT_EQ(gs.NetGameType, 2);
             EXPECT_EQ(gs.NetLevel, 0);
             EXPECT_EQ(gs.NetMonsters, 4);
             // 265 would be 9 if only its low byte were kept. The expected 10 shows that the whole
             // number is held to the top of the range.
             EXPECT_EQ(gs.NetKillLimit, 10);
             EXPECT_EQ(gs.NetTimeLimit, 8);
             EXPECT_EQ(gs.NetColor, 7);
             EXPECT_EQ(gs.ParentalLock, 1);
             EXPECT_EQ(gs.Bobbing, 0);
         }},
        {"overlong strings", true,
         "[Comm Setup]\nPlayerName = \"" + std::string(100, 'p') + "\"\nRTSName = \"" + std::string(40, 'r') +
             "\"\nCommbatMacro#3 = \"" + std::string(200, 'm') + "\"\n[Options]\nRooster = \"" + std::string(50, 'Q') +
             "\"\n[KeyDefinitions]\nOpen = \"" + std::string(200, 'k') + "\" \"Space\"\n",
         [](const std::string &written) {
             // Text is cut to fit its buffer with room for the closing zero, so 100 letters become
             // 31. The password is checked by length only, as its stored text is unscrambled while
             // being read.
             EXPECT_EQ(std::string(CommPlayerName), std::string(31, 'p'));
             EXPECT_EQ(std::string(RTSName), std::string(15, 'r'));
             EXPECT_EQ(std::string(TsurinBangMacro[3]), std::string(63, 'm'));
             EXPECT_EQ(std::strlen(gs.Password), 19u);
             // A key name of 200 letters is in no key table and gives 0. It must not disturb the
             // next word on the line, so the second key is still read.
             EXPECT_EQ(KeyboardKeys[6][0], 0);
             EXPECT_EQ(KeyboardKeys[6][1], KB_StringToScanCode("Space"));
             // "Comm Setup" is read but never written: the section stays as it was.
             EXPECT_NE(written.find("PlayerName = \"" + std::string(100, 'p') + "\""), std::string::npos);
         }},
        {"unknown function and key names", true,
         "[KeyDefinitions]\nFly = \"F\"\nJump = \"NoSuchKey\" \"A\"\n"
         "[Controls]\nMouseButton0 = \"Fly\"\nMouseAnalogAxes0 = \"analog_rolling\"\nJoystickDigitalAxes3_0 = \"\"\n",
         [](const std::string &written) {
             // A first name that is not known does not cost the function its second key, and "A"
             // is still bound.
             EXPECT_EQ(KeyboardKeys[9][0], 0);
             EXPECT_EQ(KeyboardKeys[9][1], KB_StringToScanCode("A"));
             EXPECT_EQ(CONTROL_KeyMapping[9].key1, KEYUNDEFINED);
             // The game's table marks an unknown function with -1, and the control library is then
             // given KEYUNDEFINED. An empty name, as for the joystick axis below, counts as no
             // function in the same way.
             EXPECT_EQ(MouseFunctions[0][0], -1);
             EXPECT_EQ(CONTROL_MouseButtonMapping[0].singleclicked, KEYUNDEFINED);
             EXPECT_EQ(MouseAnalogueAxes[0], -1);
             EXPECT_EQ(JoystickDigitalFunctions[3][0], -1);
             EXPECT_NE(written.find("Fly = \"F\"\n"), std::string::npos);  // the unknown entry is kept as it was
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings and the file are both put back, because the cases share one fixture.
        // Without this, a value from an earlier case could pass for one that was read here.
        gs = initialgs;
        unlink("ksv.cfg");
        if (c.hasfile) writecfg(c.file);
        EXPECT_EQ(readall(), c.hasfile ? 0 : -1);
        // Taken before the write, so that a writer which alters the settings shows up in the
        // comparison after the second reading.
        const snapshot first = take();
        ASSERT_EQ(CONFIG_WriteSetup(), 0);
        // The writer has to give back the script that the reading left loaded and mark the handle
        // as free, or the next reading would start with an old one.
        EXPECT_EQ(scripthandle, -1);
        const std::string written = readcfg();
        c.check(written);

        // The written file reads back to the same settings and bindings.
        gs = initialgs;
        // Even the case without a file gives 0 now, because the write has just created it.
        EXPECT_EQ(readall(), 0);
        std::string what;
        EXPECT_TRUE(same(first, take(), &what)) << what;
        // The second reading may leave its script loaded again, and no write follows to release
        // it.
        if (scripthandle >= 0) SCRIPT_Free(scripthandle);
        scripthandle = -1;
    }
}

TEST_F(Config, NoDefaultKeyServesTwoFunctions)
{
    CONFIG_SetDefaults();
    // Holds, for each key code, the last function seen with it, or -1 for none. A key given twice
    // to the same function is reported too, since both slots of a function go through the same
    // check.
    int owner[256];
    for (int &o : owner) o = -1;
    for (int f = 0; f < NUMGAMEFUNCTIONS; f++)
        for (int k = 0; k < 2; k++) {
            const uint8_t key = KeyboardKeys[f][k];
            // These two values mean that no key is bound. Many functions can share them, so they
            // must not count as a conflict.
            if (key == 0 || key == 0xFF) continue;
            EXPECT_EQ(owner[key], -1) << "key " << KB_ScanCodeToString(key) << " serves "
                                      << gamefunctions[owner[key] < 0 ? 0 : owner[key]] << " and " << gamefunctions[f];
            owner[key] = f;
        }
    EXPECT_EQ(KeyboardKeys[34][0], KB_StringToScanCode("F"));
    EXPECT_EQ(KeyboardKeys[43][0], KB_StringToScanCode("L"));
}

TEST_F(Config, NewFileHasTheWritersOrder)
{
    unlink("ksv.cfg");
    // With no file there is no earlier order to keep, so the sections and entries come out in the
    // order in which the writer puts them.
    ASSERT_EQ(readall(), -1);
    ASSERT_EQ(CONFIG_WriteSetup(), 0);
    const int32_t h = SCRIPT_Load("ksv.cfg");
    ASSERT_GE(h, 0);
    const char *sections[] = {"Screen Setup", "Sound Setup", "Setup", "Controls", "Options", "KeyDefinitions"};
    ASSERT_EQ(SCRIPT_NumberSections(h), 6);
    for (int i = 0; i < 6; i++) EXPECT_STREQ(SCRIPT_Section(h, i), sections[i]);
    const char *sound[] = {"FXDevice", "NumVoices"};
    // Entries are found by position, so a new setting in the middle of a section moves the ones
    // after it and changes the numbers here.
    EXPECT_STREQ(SCRIPT_Entry(h, "Sound Setup", 0), sound[0]);
    EXPECT_STREQ(SCRIPT_Entry(h, "Sound Setup", 2), sound[1]);
    EXPECT_STREQ(SCRIPT_Entry(h, "Sound Setup", 8), "ReverseStereo");
    const char *controls[] = {"UseMouse", "UseJoystick", "MouseSensitivity", "MouseAiming", "MouseButton0"};
    for (int i = 0; i < 5; i++) EXPECT_STREQ(SCRIPT_Entry(h, "Controls", i), controls[i]);
    // 6 buttons, 4 double clicks, 2 axes of 4, 32 joystick buttons of 2, 6 axes of 6, and the 4 above.
    EXPECT_EQ(SCRIPT_NumberEntries(h, "Controls"), 4 + 6 + 4 + 8 + 64 + 36);
    EXPECT_STREQ(SCRIPT_Entry(h, "Options", 13), "MusicOn");
    EXPECT_STREQ(SCRIPT_Entry(h, "Options", 27), "Rooster");
    EXPECT_STREQ(SCRIPT_Entry(h, "Options", 30), "CDDevice");
    EXPECT_EQ(SCRIPT_NumberEntries(h, "Options"), 31);
    EXPECT_EQ(SCRIPT_NumberEntries(h, "KeyDefinitions"), NUMGAMEFUNCTIONS);
    // Entry 49 is the function with number 49, so this section follows the order of the function
    // numbers.
    EXPECT_STREQ(SCRIPT_Entry(h, "KeyDefinitions", 49), "Show_Console");
    // A null pointer means that the section is not there. The names and macros are read from "Comm
    // Setup", but a new file does not get one.
    EXPECT_EQ(SCRIPT_SectionExists(h, "Comm Setup"), nullptr);
    SCRIPT_Free(h);
}

TEST_F(Config, LowerCasePasswordIsStoredScrambledAndReadBackUpperCase)
{
    unlink("ksv.cfg");
    readall();
    std::snprintf(gs.Password, sizeof(gs.Password), "%s", "secret");
    // The seed gets a known value, so a scrambling step that draws random numbers and does not put
    // it back is noticed. The game's own sequence must not depend on saving the settings.
    const int32_t seed = randomseed = 1234;
    ASSERT_EQ(CONFIG_WriteSetup(), 0);
    EXPECT_EQ(randomseed, seed);
    EXPECT_STREQ(gs.Password, "SECRET");  // the record holds what the file will give back
    const int32_t h = SCRIPT_Load("ksv.cfg");
    ASSERT_GE(h, 0);
    // The stored text is read straight from the script and not through the configuration code,
    // which would unscramble it.
    char storedtext[20] = {};
    EXPECT_EQ(SCRIPT_GetString(h, "Options", "Rooster", storedtext, sizeof(storedtext)), 0);
    SCRIPT_Free(h);
    const std::string stored = storedtext;
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_NE(stored, "SECRET");
    EXPECT_NE(stored, "secret");
    // Every stored letter is its upper-case letter moved forward by 0 to 25 places.
    for (int i = 0; i < 6; i++) {
        // The casts keep the difference right for bytes above 127, which are negative where char
        // is signed. A shift of 0 is allowed, so one letter may stay as it was, although the word
        // as a whole must differ.
        const int shift = (unsigned char)stored[(size_t)i] - (unsigned char)"SECRET"[i];
        EXPECT_GE(shift, 0);
        EXPECT_LE(shift, 25);
    }
    // The record still holds "SECRET" from the write, so it is put back first. The password found
    // afterwards can then only come from the file.
    gs = initialgs;
    readall();
    EXPECT_STREQ(gs.Password, "SECRET");
    EXPECT_EQ(randomseed, seed);
}

// A stored password that unscrambles to bytes no keyboard types (a damaged file) is cleared, not kept in a form
// that the next write would cut short or drop letters of.
TEST_F(Config, APasswordThatUnscramblesToUntypeableBytesIsCleared)
{
    // The first text is the raw value placed in the file, the second the password that must be in
    // the record after reading. The row with an empty value shows that no password at all passes
    // through the same steps.
    struct Case {
        const char *stored;
        const char *read;
    };
    const Case cases[] = {
        {"\xde\xf5\x06", ""},  // found by the fuzzer: a control byte and a byte that wraps to NUL when written
        {"\x01", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.stored)));
        // The file is written directly, since the game's own writer would scramble the text and
        // could not produce these bytes.
        FILE *f = std::fopen("ksv.cfg", "wb");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "[Options]\nRooster = \"%s\"\n", c.stored);
        std::fclose(f);
        gs = initialgs;
        readall();
        EXPECT_STREQ(gs.Password, c.read);
        const std::string first = gs.Password;
        ASSERT_EQ(CONFIG_WriteSetup(), 0);
        gs = initialgs;
        readall();
        EXPECT_EQ(std::string(gs.Password), first) << "what is written reads back the same";
    }
    // A password typed in the menus, spaces and marks included, comes back whole.
    std::snprintf(gs.Password, sizeof(gs.Password), "%s", "a b!\"z~");
    // The quote mark is the hard part, as quotes also delimit the value in the file. The space,
    // "!" and "~" check marks at both ends of the ordinary typed characters.
    ASSERT_EQ(CONFIG_WriteSetup(), 0);
    gs = initialgs;
    readall();
    EXPECT_STREQ(gs.Password, "A B!\"Z~");
}

TEST_F(Config, PasswordScramblingRestoresTheSeed)
{
    randomseed = 4321;
    // Both functions work in place in a buffer of the same 20 bytes as the password field. The
    // scrambled text is compared with the upper-case form, because encoding raises the letters
    // before it moves them.
    char pw[20] = "Abc xyz!";
    EncodePassword(pw);
    EXPECT_EQ(randomseed, 4321);
    EXPECT_STRNE(pw, "ABC XYZ!");
    DecodePassword(pw);
    EXPECT_EQ(randomseed, 4321);
    EXPECT_STREQ(pw, "ABC XYZ!");
}

TEST_F(Config, FailedWriteIsReportedAndTheOldFileStays)
{
    // A folder in the file's place cannot be replaced: the write fails and the folder stays as it was.
    ASSERT_EQ(mkdir("ksv.cfg", 0700), 0);
    // The file inside keeps the folder from being removed as an empty one, and it shows afterwards
    // that the contents were not touched.
    std::ofstream("ksv.cfg/keep") << "kept";
    scripthandle = -1;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CONFIG_WriteSetup(), -1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The configuration file ksv.cfg was not written"), std::string::npos) << out;
    // A failed write must release its script just as a successful one does, or the next reading
    // would find a handle still in use.
    EXPECT_EQ(scripthandle, -1);
    struct stat st;
    ASSERT_EQ(stat("ksv.cfg", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(stat("ksv.cfg/keep", &st), 0);
    // The inner file goes first, as rmdir removes only empty folders.
    unlink("ksv.cfg/keep");
    rmdir("ksv.cfg");
}

TEST_F(Config, NamesOfFunctionsAndAnalogAxes)
{
    EXPECT_EQ(CONFIG_FunctionNameToNum("move_forward"), 0);
    EXPECT_EQ(CONFIG_FunctionNameToNum("SHOW_CONSOLE"), 49);
    EXPECT_EQ(CONFIG_FunctionNameToNum("Look_Left"), -1);
    // A null name is answered with -1 like an unknown one, so callers can pass on a missing entry
    // without a test of their own.
    EXPECT_EQ(CONFIG_FunctionNameToNum(nullptr), -1);
    EXPECT_STREQ(CONFIG_FunctionNumToName(47), "Next_Weapon");
    // Numbers run from 0 to 49, and one step past either end gives a null pointer. A caller has to
    // test for it before using the name as text.
    EXPECT_EQ(CONFIG_FunctionNumToName(50), nullptr);
    EXPECT_EQ(CONFIG_FunctionNumToName(-1), nullptr);
    const struct {
        const char *name;
        int32_t num;
    } analog[] = {{"analog_turning", 0}, {"Analog_Strafing", 1},   {"analog_lookingupanddown", 2},
                  {"analog_moving", 5},  {"analog_elevation", -1}, {"", -1}};
    for (const auto &a : analog) EXPECT_EQ(CONFIG_AnalogNameToNum(a.name), a.num) << a.name;
    EXPECT_STREQ(CONFIG_AnalogNumToName(5), "analog_moving");
    // Number 3 lies in the gap between the axis numbers 2 and 5. For a gap or a negative number
    // this look-up gives an empty string, unlike the function names above, which give null.
    EXPECT_STREQ(CONFIG_AnalogNumToName(3), "");
    EXPECT_STREQ(CONFIG_AnalogNumToName(-1), "");
}

TEST_F(Config, AutonetRulesAreHeldToTheMenuRanges)
{
    // The ten numbers go into the fields in the order checked below. Numeric rules are held to
    // their range: 300 becomes 2, 1000 becomes 10 and 9 becomes 8. For switches a value such as 5
    // simply means on, so 1 is stored.
    const int32_t rules[10] = {300, 27, -1, 5, 1, 0, 1000, 9, 263, 2};
    CONFIG_SetNetRules(rules);
    EXPECT_EQ(gs.NetGameType, 2);
    EXPECT_EQ(gs.NetLevel, 27);
    EXPECT_EQ(gs.NetMonsters, 0);
    EXPECT_EQ(gs.NetSpawnMarkers, 1);
    EXPECT_EQ(gs.NetTeamPlay, 1);
    EXPECT_EQ(gs.NetHurtTeammate, 0);
    EXPECT_EQ(gs.NetKillLimit, 10);
    EXPECT_EQ(gs.NetTimeLimit, 8);
    EXPECT_EQ(gs.NetColor, 7);
    EXPECT_EQ(gs.NetNuke, 1);
}

TEST_F(Config, PlayerNameFromTheCommandLineWins)
{
    writecfg("[Comm Setup]\nPlayerName = \"Filed\"\n");
    // Set after the file is written and before it is read, so both names are there when the
    // reading has to choose.
    std::snprintf(PlayerNameArg, sizeof(PlayerNameArg), "%s", "Typed");
    EXPECT_EQ(readall(), 0);
    EXPECT_STREQ(CommPlayerName, "Typed");
    PlayerNameArg[0] = 0;
}

TEST(ConfigRecord, DefaultsAndLayout)
{
    // The sizes fix the layout in memory: Password starts at 40 and has 20 bytes, PlayCD sits at
    // 64, and with the padding the record ends at 68. A field added or moved changes these
    // numbers.
    EXPECT_EQ(sizeof(GameSettingsRec), 68u);
    EXPECT_EQ(offsetof(GameSettingsRec, BorderNum), 12u);
    EXPECT_EQ(offsetof(GameSettingsRec, Password), 40u);
    EXPECT_EQ(offsetof(GameSettingsRec, PlayCD), 64u);  // three pad bytes follow
    // The start-up copy is read and not gs itself, because the tests before this one have changed
    // gs.
    EXPECT_EQ(initialgs.BorderNum, 2);
    EXPECT_EQ(initialgs.Bobbing, 1);
    EXPECT_EQ(initialgs.NetSpawnMarkers, 1);
    EXPECT_EQ(initialgs.NetNuke, 1);
    EXPECT_EQ(initialgs.Voxels, 1);
    EXPECT_EQ(initialgs.AutoRun, 0);
    EXPECT_EQ(initialgs.MouseSpeed, 0);
    const GameSettingsRec before = gs;
    SetGameDefaults();  // does nothing
    EXPECT_EQ(0, std::memcmp(&gs, &before, sizeof(gs)));
}
