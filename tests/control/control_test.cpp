// Input mapping: game-function bits and analog values from keys, mouse and joystick, clicks, menus, key names.
#include "control.h"

#include "baselayer.h"

#include <SDL/SDL.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

int32_t fakenow;
int32_t fakeclock() { return fakenow; }

int32_t joyaxes[12];
int32_t joyhats[1];

class Control : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        buildkeytranslationtable();
        ASSERT_EQ(initsystem(), 0);
        ASSERT_EQ(CONTROL_Startup(1, fakeclock, 140), 0);
    }
    void SetUp() override
    {
        fakenow = 1000;
        CONTROL_ClearAssignments();
        CONTROL_ClearFlags();
        std::memset(keystatus, 0, sizeof(keystatus));
        // A grabbed mouse in an active window, and a joystick of 12 axes, 8 buttons and a hat.
        appactive = 1;
        moustat = 1;
        mouseacquired = 1;
        mousex = mousey = mouseb = 0;
        CONTROL_MouseEnabled = 1;
        CONTROL_NumMouseButtons = 6;
        std::memset(joyaxes, 0, sizeof(joyaxes));
        joyhats[0] = -1;
        joyaxis = joyaxes;
        joyhat = joyhats;
        joynumaxes = 12;
        joynumbuttons = 8;
        joynumhats = 1;
        joyb = 0;
        CONTROL_JoystickEnabled = 1;
        CONTROL_NumJoyAxes = 12;
        CONTROL_NumJoyButtons = 12;
        std::memset(CONTROL_MouseButtonClicked, 0, sizeof(CONTROL_MouseButtonClicked));
        std::memset(CONTROL_MouseButtonClickedCount, 0, sizeof(CONTROL_MouseButtonClickedCount));
        std::memset(CONTROL_MouseButtonClickedTime, 0, sizeof(CONTROL_MouseButtonClickedTime));
        CONTROL_UserInputDelay = -1;
        std::memset(CONTROL_UserInputCleared, 0, sizeof(CONTROL_UserInputCleared));
        CONTROL_SetMouseSensitivity(32768 - 4096);
        poll();
        poll();  // forget the previous test's axes
    }
    void TearDown() override
    {
        joyaxis = joyhat = nullptr;
        joynumaxes = joynumbuttons = joynumhats = 0;
        joyb = 0;
    }
    static ControlInputRec poll()
    {
        ControlInputRec ci;
        CONTROL_GetInput(&ci);
        return ci;
    }
    static int on(int f) { return CONTROL_ButtonPressed(f); }
};

TEST_F(Control, KeysDriveTheirFunctions)
{
    CONTROL_DefineFlag(3, 0);
    CONTROL_DefineFlag(40, 0);
    CONTROL_DefineFlag(41, 0);
    CONTROL_MapKey(3, 0x1e, 0x30);  // A or B
    CONTROL_MapKey(40, 0x9d, 0);     // RCtrl only
    CONTROL_MapKey(41, 0, 0);        // no key at all: a key 0 is stored as "none"
    EXPECT_EQ(CONTROL_KeyMapping[41].key1, KEYUNDEFINED);
    keystatus[0] = 1;                // so a stored 0 would show
    struct {
        uint8_t key;
        uint32_t word1, word2;
    } cases[] = {
        {0x1e, 1u << 3, 0}, {0x30, 1u << 3, 0}, {0x9d, 0, 1u << 8}, {0x10, 0, 0},
    };
    for (auto &c : cases) {
        keystatus[c.key] = 1;
        poll();
        EXPECT_EQ(CONTROL_ButtonState1, c.word1) << std::hex << (int)c.key;
        EXPECT_EQ(CONTROL_ButtonState2, c.word2) << std::hex << (int)c.key;
        EXPECT_EQ(CONTROL_KeyboardFunctionPressed(3), c.word1 ? 1 : 0);
        keystatus[c.key] = 0;
        poll();
        EXPECT_EQ(CONTROL_ButtonHeldState1, c.word1);  // the words as they were before this poll
    }
    // A function that is not defined ignores its keys.
    CONTROL_MapKey(7, 0x1e, 0);
    keystatus[0x1e] = 1;
    poll();
    EXPECT_FALSE(on(7));
    EXPECT_EQ(CONTROL_KeyboardFunctionPressed(7), 0);
    CONTROL_ClearKeyboardFunction(3);
    EXPECT_EQ(keystatus[0x1e], 0);
}

TEST_F(Control, ToggleFlipsWhenItsInputsAreUp)
{
    CONTROL_DefineFlag(9, 1);
    CONTROL_MapKey(9, 0x2e, 0);
    struct {
        int down;
        int active;
    } steps[] = {
        {0, 1},  // the first poll after defining it flips it
        {0, 1}, {1, 1}, {1, 1},
        {0, 0},  // released after being down: flips
        {0, 0}, {1, 0},
        {0, 1},
    };
    int n = 0;
    for (auto &s : steps) {
        keystatus[0x2e] = (uint8_t)s.down;
        poll();
        EXPECT_EQ(on(9), s.active) << "step " << n++;
    }
}

TEST_F(Control, ClearedButtonStaysOffUntilPressedAgain)
{
    CONTROL_DefineFlag(12, 0);
    CONTROL_MapKey(12, 0x39, 0);
    keystatus[0x39] = 1;
    poll();
    ASSERT_TRUE(on(12));
    CONTROL_ClearButton(12);
    EXPECT_FALSE(on(12));
    poll();
    poll();
    EXPECT_FALSE(on(12));  // still held: stays off
    keystatus[0x39] = 0;
    poll();
    EXPECT_FALSE(on(12));
    keystatus[0x39] = 1;
    poll();
    EXPECT_TRUE(on(12));
}

TEST_F(Control, JoystickAxisEngagesBeyond512AndHoldsTo129)
{
    CONTROL_MapDigitalAxis(0, 20, 0, controldevice_joystick);  // negative
    CONTROL_MapDigitalAxis(0, 21, 1, controldevice_joystick);  // positive
    CONTROL_MapAnalogAxis(0, analog_strafing, controldevice_joystick);
    struct {
        int32_t raw;   // platform value; the library takes raw >> 5
        int digital;
    } steps[] = {
        {512 * 32, 0}, {513 * 32, 1}, {129 * 32, 1}, {128 * 32, 0}, {129 * 32, 0},
        {-513 * 32, -1}, {-129 * 32, -1}, {-128 * 32, 0}, {-512 * 32, 0},
    };
    for (auto &s : steps) {
        joyaxes[0] = s.raw;
        ControlInputRec ci = poll();
        EXPECT_EQ(CONTROL_JoyAxes[0].digital, s.digital) << s.raw;
        EXPECT_EQ(on(20), s.digital < 0) << s.raw;
        EXPECT_EQ(on(21), s.digital > 0) << s.raw;
        EXPECT_EQ(ci.dx, s.raw >> 5) << s.raw;
    }
}

TEST_F(Control, MouseScalingIsExactAndHeldToTheAxisRange)
{
    CONTROL_MapAnalogAxis(0, analog_turning, controldevice_mouse);
    CONTROL_MapAnalogAxis(1, analog_moving, controldevice_mouse);
    CONTROL_MapDigitalAxis(0, 30, 1, controldevice_mouse);
    struct {
        int32_t sensitivity;  // as the game sets it
        int32_t scale0;
        int32_t dx, dy;
        int32_t dyaw, dz;
        int digital0;
    } cases[] = {
        {28672, 65536, 10, 10, 480, 1920, 0},        // 32768 x 10 x 48 >> 15, x 192 >> 15
        {28672, 65536, 11, -1, 528, -192, 1},        // beyond 512 before scaling: the digital side engages
        {28672, 32768, 11, 0, 264, 0, 1},            // half scale, digitised on the unscaled value
        {28672, 65536, 100000, -100000, 32767, -32767, 1},  // would overflow 32 bits: held to the range
        {-4096, 65536, 50, 50, 0, 0, 0},             // sensitivity 0
        {INT32_MAX, 65536, 1000000, 0, 32767, 0, 1},
        {28672, INT32_MAX, 700, 0, 32767, 0, 1},     // a huge scale: exact 64-bit product, held
        {28672, INT32_MIN, 700, 0, -32767, 0, 1},
    };
    for (auto &c : cases) {
        CONTROL_SetMouseSensitivity(c.sensitivity);
        CONTROL_SetAnalogAxisScale(0, c.scale0, controldevice_mouse);
        mousex = c.dx;
        mousey = c.dy;
        ControlInputRec ci = poll();
        EXPECT_EQ(ci.dyaw, c.dyaw) << c.sensitivity << " " << c.dx;
        EXPECT_EQ(ci.dz, c.dz) << c.sensitivity << " " << c.dy;
        EXPECT_EQ(CONTROL_MouseAxes[0].digital, c.digital0) << c.dx;
        EXPECT_EQ(on(30), c.digital0 > 0);
        EXPECT_EQ(mousex, 0);  // read and zeroed
        poll();
    }
    CONTROL_SetMouseSensitivity(INT32_MAX);  // clamped on the way in
    EXPECT_EQ(CONTROL_GetMouseSensitivity(), INT32_MAX - 4096);
    // An inactive window gives no motion and keeps it for later.
    CONTROL_SetMouseSensitivity(28672);
    CONTROL_SetAnalogAxisScale(0, 65536, controldevice_mouse);
    appactive = 0;
    mousex = 10;
    EXPECT_EQ(poll().dyaw, 0);
    EXPECT_EQ(mousex, 10);
    appactive = 1;
    EXPECT_EQ(poll().dyaw, 480);
}

TEST_F(Control, AnalogFunctionsFillTheirFields)
{
    int32_t ControlInputRec::*fields[6] = {&ControlInputRec::dyaw, &ControlInputRec::dx, &ControlInputRec::dpitch,
                                           &ControlInputRec::dy, &ControlInputRec::droll, &ControlInputRec::dz};
    for (int a = 0; a < 6; a++) {
        CONTROL_ClearAssignments();
        CONTROL_MapAnalogAxis(2, a, controldevice_joystick);
        CONTROL_MapAnalogAxis(3, a, controldevice_joystick);
        CONTROL_SetAnalogAxisScale(3, 2 * 65536, controldevice_joystick);
        joyaxes[2] = 3200;  // 100
        joyaxes[3] = -640;  // -20, scaled to -40
        ControlInputRec ci = poll();
        EXPECT_EQ(ci.*fields[a], 60) << "analog function " << a;
        int32_t sum = ci.dx + ci.dy + ci.dz + ci.dyaw + ci.dpitch + ci.droll;
        EXPECT_EQ(sum, 60) << "only one field for analog function " << a;
    }
    CONTROL_MapAnalogAxis(2, 6, controldevice_joystick);  // no such function: ignored
    EXPECT_EQ(CONTROL_JoyAxesMap[2].analog, 5);
}

TEST_F(Control, DoubleClickTiming)
{
    // 140 ticks a second: the window is 140 x 57 / 100 = 79 ticks.
    ASSERT_EQ(CONTROL_DoubleClickSpeed, 79);
    struct {
        int32_t gap;
        bool doubleclick;
    } cases[] = {{78, true}, {80, false}, {79, false}, {10, true}};
    for (auto &c : cases) {
        SetUp();
        CONTROL_DefineFlag(1, 0);
        CONTROL_DefineFlag(2, 0);
        CONTROL_MapButton(1, 0, 0, controldevice_mouse);
        CONTROL_MapButton(2, 0, 1, controldevice_mouse);
        fakenow = 100;
        mouseb = 1;
        poll();
        EXPECT_TRUE(on(1));
        EXPECT_FALSE(on(2));
        fakenow = 105;
        mouseb = 0;
        poll();
        EXPECT_FALSE(on(1));
        fakenow = 100 + c.gap;
        mouseb = 1;
        poll();
        EXPECT_TRUE(on(1)) << c.gap;
        EXPECT_EQ(on(2), c.doubleclick) << c.gap;
        // The double click lasts while the second press is held, and ends with it.
        fakenow += 50;
        poll();
        EXPECT_EQ(on(2), c.doubleclick) << c.gap;
        mouseb = 0;
        poll();
        EXPECT_FALSE(on(1));
        EXPECT_FALSE(on(2));
    }
}

TEST_F(Control, PressAtTheWindowsLastTickNeitherDoublesNorRestarts)
{
    CONTROL_DefineFlag(2, 0);
    CONTROL_MapButton(2, 0, 1, controldevice_mouse);
    auto click = [](int32_t t) {
        fakenow = t;
        mouseb = 1;
        poll();
        int d = on(2);
        mouseb = 0;
        poll();
        return d;
    };
    EXPECT_FALSE(click(100));
    EXPECT_FALSE(click(179));  // exactly at the window's end
    EXPECT_FALSE(click(200));  // had 179 opened a window, this would double
    EXPECT_TRUE(click(210));   // 200 opened one
}

TEST_F(Control, JoystickButtonsAndHat)
{
    CONTROL_DefineFlag(4, 0);
    CONTROL_DefineFlag(5, 0);
    CONTROL_MapButton(4, 2, 0, controldevice_joystick);
    CONTROL_MapButton(5, 8, 0, controldevice_joystick);  // hat up follows the 8 real buttons
    joyb = 1u << 2;
    poll();
    EXPECT_TRUE(on(4));
    joyb = 0;
    struct {
        int32_t angle;
        uint32_t hatbits;  // up 1, right 2, down 4, left 8
    } hats[] = {{-1, 0}, {0, 1}, {4500, 3}, {9000, 2}, {13500, 6}, {18000, 4}, {22500, 12}, {27000, 8}, {31500, 9}};
    for (auto &h : hats) {
        joyhats[0] = h.angle;
        poll();
        for (int b = 0; b < 4; b++)
            EXPECT_EQ(CONTROL_JoyButtonState[8 + b], (int32_t)((h.hatbits >> b) & 1)) << h.angle << " bit " << b;
        EXPECT_EQ(on(5), (int)(h.hatbits & 1)) << h.angle;
    }

    // 30 buttons and a hat: 32 buttons, up on button 30, right on 31, down and left do not fit.
    joynumbuttons = 30;
    CONTROL_NumJoyButtons = 32;
    joyhats[0] = 13500;  // right and down
    poll();
    EXPECT_EQ(CONTROL_JoyButtonState[31], 1);
    EXPECT_EQ(CONTROL_JoyButtonState[0], 0);
    EXPECT_EQ(CONTROL_JoyButtonState[1], 0);
    joyhats[0] = 0;
    poll();
    EXPECT_EQ(CONTROL_JoyButtonState[30], 1);
    // With 32 real buttons the hat has no room at all: it must not land on buttons 0..3.
    joynumbuttons = 32;
    joyhats[0] = 31500;
    poll();
    for (int b = 0; b < 4; b++) EXPECT_EQ(CONTROL_JoyButtonState[b], 0) << b;
}

TEST_F(Control, StartupCountsHatButtonsWithinTheLimit)
{
    joyaxis = joyhat = nullptr;  // the platform frees its own arrays when input stops
    CONTROL_Shutdown();
    EXPECT_EQ(CONTROL_Started, 0);
    struct {
        uint8_t buttons, hats, axes;
        int32_t wantbuttons, wantaxes;
    } cases[] = {{30, 1, 4, 32, 4}, {8, 1, 20, 12, 12}, {8, 0, 2, 8, 2}, {32, 2, 0, 32, 0}};
    for (auto &c : cases) {
        joynumbuttons = c.buttons;
        joynumhats = c.hats;
        joynumaxes = c.axes;
        ASSERT_EQ(CONTROL_Startup(1, fakeclock, 140), 0);
        if (!(inputdevices & 4)) {  // no real joystick here: the counts stay ours
            EXPECT_EQ(CONTROL_NumJoyButtons, c.wantbuttons);
            EXPECT_EQ(CONTROL_NumJoyAxes, c.wantaxes);
        }
        EXPECT_EQ(CONTROL_NumMouseButtons, 6);
        EXPECT_EQ(CONTROL_Startup(1, fakeclock, 140), 0);  // already started
        CONTROL_Shutdown();
    }
    ASSERT_EQ(CONTROL_Startup(1, fakeclock, 140), 0);
}

TEST_F(Control, BindingIgnoresOutOfRangeArguments)
{
    CONTROL_MapButton(64, 0, 0, controldevice_mouse);
    CONTROL_MapButton(-1, 1, 1, controldevice_mouse);
    EXPECT_EQ(CONTROL_MouseButtonMapping[0].singleclicked, KEYUNDEFINED);
    EXPECT_EQ(CONTROL_MouseButtonMapping[1].doubleclicked, KEYUNDEFINED);
    CONTROL_MapButton(3, 6, 0, controldevice_mouse);   // no mouse button 6
    CONTROL_MapButton(3, 32, 0, controldevice_joystick);
    CONTROL_MapButton(3, 0, 0, 3);                     // no device 3
    CONTROL_MapButton(3, 31, 0, controldevice_joystick);
    EXPECT_EQ(CONTROL_JoyButtonMapping[31].singleclicked, 3);
    for (auto &m : CONTROL_MouseButtonMapping) EXPECT_NE(m.singleclicked, 3);
    CONTROL_MapDigitalAxis(1, 70, 3, controldevice_mouse);
    EXPECT_EQ(CONTROL_MouseAxesMap[1].digital2, KEYUNDEFINED);
    CONTROL_MapDigitalAxis(1, 6, 2, controldevice_mouse);
    EXPECT_EQ(CONTROL_MouseAxesMap[1].digital1, 6);
    CONTROL_MapDigitalAxis(1, 7, 4, controldevice_mouse);  // no such direction
    EXPECT_EQ(CONTROL_MouseAxesMap[1].digital1, 6);
    CONTROL_MapAnalogAxis(2, analog_moving, controldevice_mouse);  // no mouse axis 2
    CONTROL_MapKey(64, 1, 2);
    CONTROL_DefineFlag(64, 0);
    EXPECT_EQ(CONTROL_FlagActive(64), 0);
    EXPECT_EQ(CONTROL_CheckRange(-1), 1);
    EXPECT_EQ(CONTROL_CheckRange(63), 0);
    CONTROL_DefineFlag(63, 0);
    EXPECT_EQ(CONTROL_FlagActive(63), 1);
    CONTROL_ClearFlags();
    EXPECT_EQ(CONTROL_FlagActive(63), 0);
}

TEST_F(Control, MenuInput)
{
    ControlUserInputRec ui;
    auto menu = [&ui]() {
        CONTROL_GetUserInput(&ui);
        return ui.dir;
    };
    EXPECT_EQ(menu(), dir_None);
    struct {
        uint8_t key;
        int32_t dir;
    } keys[] = {{0x48, 0}, {0xc8, 0}, {0x50, 4}, {0xd0, 4}, {0x4b, 6}, {0xcb, 6}, {0x4d, 2}, {0xcd, 2}};
    for (auto &k : keys) {
        keystatus[k.key] = 1;
        EXPECT_EQ(menu(), k.dir) << std::hex << (int)k.key;
        // Consumed: the key has to go down again before it counts.
        CONTROL_ClearUserInput(&ui);
        EXPECT_EQ(keystatus[k.key], 0);
        EXPECT_EQ(menu(), dir_None);
        CONTROL_UserInputDelay = -1;
    }
    keystatus[0x48] = keystatus[0x50] = 1;  // up wins
    EXPECT_EQ(menu(), 0);
    keystatus[0x48] = keystatus[0x50] = 0;

    // A held axis repeats every ticrate / 5 = 28 ticks; the joystick overrides the mouse.
    joyaxes[1] = -20000;
    EXPECT_EQ(menu(), dir_North);
    CONTROL_ClearUserInput(&ui);
    fakenow += 27;
    EXPECT_EQ(menu(), dir_None);
    fakenow += 1;
    EXPECT_EQ(menu(), dir_North);
    mousex = 20;  // 960: right
    CONTROL_ClearUserInput(&ui);
    fakenow += 28;
    EXPECT_EQ(menu(), dir_North);
    joyaxes[1] = 0;
    poll();
    mousex = 20;
    fakenow += 28;
    EXPECT_EQ(menu(), dir_East);
    // A repeat time far ahead (the clock went back) is forgotten.
    CONTROL_UserInputDelay = fakenow + 1000;
    mousex = -20;
    EXPECT_EQ(menu(), dir_West);

    // Buttons: select from Enter, Space, keypad Enter or button 0; back from Escape or button 1; a
    // consumed button reads 0 until it is released.
    struct {
        uint8_t key;
        int32_t b0, b1;
    } buttons[] = {{0x1c, 1, 0}, {0x39, 1, 0}, {0x9c, 1, 0}, {0x01, 0, 1}};
    for (auto &b : buttons) {
        keystatus[b.key] = 1;
        menu();
        EXPECT_EQ(ui.button0, b.b0);
        EXPECT_EQ(ui.button1, b.b1);
        CONTROL_ClearUserInput(&ui);
        menu();
        EXPECT_EQ(ui.button0, 0);
        EXPECT_EQ(ui.button1, 0);
        keystatus[b.key] = 0;
        menu();
        keystatus[b.key] = 1;
        menu();
        EXPECT_EQ(ui.button0, b.b0);
        EXPECT_EQ(ui.button1, b.b1);
        keystatus[b.key] = 0;
    }
    mouseb = 2;
    menu();
    EXPECT_EQ(ui.button1, 1);
    joyb = 1;
    menu();
    EXPECT_EQ(ui.button0, 1);
}

TEST_F(Control, KeyboardAndNames)
{
    EXPECT_EQ(KB_StringToScanCode("kpdent"), 0x9c);
    EXPECT_EQ(KB_StringToScanCode("Escape"), 0x01);
    EXPECT_EQ(KB_StringToScanCode("kpad."), 0x53);
    EXPECT_EQ(KB_StringToScanCode("F12"), 0x58);
    EXPECT_EQ(KB_StringToScanCode("Nothing"), 0);
    EXPECT_EQ(KB_StringToScanCode(""), 0);
    EXPECT_STREQ(KB_ScanCodeToString(0x54), "");
    EXPECT_STREQ(KB_ScanCodeToString(0x2b), "\\");
    EXPECT_STREQ(KB_ScanCodeToString(0xd3), "Delete");
    EXPECT_STREQ(KB_ScanCodeToString(0x44), "F10");
    // Every name leads back to its code.
    for (int c = 0; c < 256; c++) {
        const char *n = KB_ScanCodeToString((uint8_t)c);
        if (n[0]) {
            EXPECT_EQ(KB_StringToScanCode(n), c) << n;
        }
    }

    // A real key press through the platform's events reaches the key callback and the function bits.
    KB_ClearKeysDown();
    EXPECT_EQ(KB_LastScan, 0);
    CONTROL_DefineFlag(6, 0);
    CONTROL_MapKey(6, 0x11, 0);  // W
    handleevents();
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.type = SDL_KEYDOWN;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = SDLK_w;
    ev.key.keysym.unicode = 'w';
    ASSERT_EQ(SDL_PushEvent(&ev), 0);
    handleevents();
    EXPECT_EQ(KB_LastScan, 0x11);
    EXPECT_EQ(KB_KeyWaiting(), 1);
    EXPECT_EQ(KB_Getch(), 'w');
    EXPECT_EQ(KB_KeyWaiting(), 0);
    poll();
    EXPECT_TRUE(on(6));
    ev.type = ev.key.type = SDL_KEYUP;
    ev.key.state = SDL_RELEASED;
    SDL_PushEvent(&ev);
    handleevents();
    poll();
    EXPECT_FALSE(on(6));
    EXPECT_EQ(KB_LastScan, 0x11);  // only presses change it

    keyasciififoend = 5;
    keyasciififoplc = 2;
    KB_FlushKeyboardQueue();
    EXPECT_EQ(KB_KeyWaiting(), 0);
    EXPECT_EQ(keyasciififoend, 0);
    KB_TurnKeypadOn();
    EXPECT_EQ(KB_KeypadActive(), 1);
    KB_TurnKeypadOff();
    EXPECT_EQ(KB_KeypadActive(), 0);
}

TEST_F(Control, MouseButtonsAndClock)
{
    mouseb = 5;
    EXPECT_EQ(MOUSE_GetButtons(), 5);
    MOUSE_ClearButton(1);
    EXPECT_EQ(MOUSE_GetButtons(), 4);
    mouseacquired = 0;
    EXPECT_EQ(MOUSE_GetButtons(), 0);
    int32_t x = 1, y = 1;
    mousex = 3;
    MOUSE_GetDelta(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(mousex, 3);
    mouseacquired = 1;
    MOUSE_GetDelta(&x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(mousex, 0);

    int32_t t = CONTROL_GetTime();
    EXPECT_EQ(CONTROL_GetTime(), t + 5);
}

TEST_F(Control, Diagnostics)
{
    CONTROL_MapKey(3, 0x1e, 0);
    CONTROL_DefineFlag(3, 1);
    testing::internal::CaptureStdout();
    CONTROL_PrintKeyMap();
    CONTROL_PrintControlFlag(3);
    CONTROL_PrintAxes();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("function  3 key1= 1e key2= 7f\n"), std::string::npos);
    EXPECT_NE(out.find("function 63 key1= 7f key2= 7f\n"), std::string::npos);
    EXPECT_NE(out.find("function  3 active=0 used=1 toggle=1 buttonheld=0 cleared=0\n"), std::string::npos);
    EXPECT_NE(out.find("nummouseaxes=2\naxis=0 analog=127 digital1=127 digital2=127\n"), std::string::npos);
    EXPECT_NE(out.find("numjoyaxes=12\n"), std::string::npos);
}

}  // namespace
