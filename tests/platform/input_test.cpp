// Keyboard, typed characters, mouse, joystick and quit requests, fed as synthetic SDL events.
#include "baselayer.h"
#include "capture.h"
#include "osd.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

namespace {

class Input : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        buildkeytranslationtable();
        ASSERT_EQ(initsystem(), 0);
        initinput();
    }
    void SetUp() override
    {
        handleevents(); // drain, and get past the first call
        for (auto &k : keystatus) k = 0;
        bflushchars();
        mousex = mousey = mouseb = 0;
        appactive = 1;
        quitevent = 0;
        setkeypresscallback(nullptr);
        setmousepresscallback(nullptr);
    }
    static void key(int sym, bool down, int unicode = 0, int mod = 0)
    {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.type = ev.type;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = (SDLKey)sym;
        ev.key.keysym.unicode = (Uint16)unicode;
        ev.key.keysym.mod = (SDLMod)mod;
        ASSERT_EQ(SDL_PushEvent(&ev), 0);
    }
    static void push(SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 0); }
};

std::vector<std::pair<int, int>> keycalls;
void recordkey(int32_t code, int32_t pressed) { keycalls.push_back({code, pressed}); }
std::vector<std::pair<int, int>> mousecalls;
void recordmouse(int32_t b, int32_t pressed) { mousecalls.push_back({b, pressed}); }

TEST(KeyTranslation, TableEntriesAndNames)
{
    buildkeytranslationtable();
    struct {
        int sym, scan;
    } cases[] = {
        {SDLK_BACKSPACE, 14}, {SDLK_ESCAPE, 1},   {SDLK_0, 11},     {SDLK_1, 2},       {SDLK_9, 10},
        {SDLK_a, 30},         {SDLK_z, 44},       {SDLK_DELETE, 211}, {SDLK_KP0, 82},  {SDLK_KP_ENTER, 156},
        {SDLK_UP, 200},       {SDLK_PAGEDOWN, 209}, {SDLK_F1, 59},  {SDLK_F10, 68},    {SDLK_F11, 87},
        {SDLK_F12, 88},       {SDLK_RSHIFT, 54},  {SDLK_LALT, 56},  {SDLK_RALT, 184},  {SDLK_MENU, 221},
        {SDLK_PRINT, 254},    {SDLK_AT, 3},       {SDLK_BACKQUOTE, 41},
        // not used by the engine
        {SDLK_KP_EQUALS, 0},  {SDLK_F13, 0},      {SDLK_LMETA, 0},  {SDLK_COMPOSE, 0}, {SDLK_WORLD_0, 0},
    };
    for (auto &c : cases) EXPECT_EQ(keytranslation[c.sym], c.scan) << "symbol " << c.sym;
    int used = 0;
    for (int i = 0; i < MAXKEYTRANSLATION; i++) used += keytranslation[i] != 0;
    EXPECT_EQ(used, 123);
}

TEST_F(Input, KeyNamesAreTheUnshiftedSymbols)
{
    // Keys that carry two symbols are named by the one typed without Shift, as Input Setup shows them.
    const struct {
        uint8_t scan;
        SDLKey sym;
    } cases[] = {
        {51, SDLK_COMMA},  {3, SDLK_2},          {53, SDLK_SLASH},        {11, SDLK_0},     {40, SDLK_QUOTE},
        {39, SDLK_SEMICOLON}, {13, SDLK_EQUALS}, {12, SDLK_MINUS},        {7, SDLK_6},      {41, SDLK_BACKQUOTE},
        {52, SDLK_PERIOD}, {26, SDLK_LEFTBRACKET}, {30, SDLK_a},          {57, SDLK_SPACE},
    };
    for (auto &c : cases) EXPECT_STREQ(getkeyname(c.scan), SDL_GetKeyName(c.sym)) << "scan code " << (int)c.scan;
    EXPECT_STREQ(getkeyname(0), "");
    EXPECT_EQ(getkeyname(256), nullptr);
}

TEST_F(Input, AutoRepeatChangesStateOnceButTypesEveryTime)
{
    keycalls.clear();
    setkeypresscallback(recordkey);
    key(SDLK_a, true, 'a');
    key(SDLK_a, true, 'a');
    key(SDLK_a, true, 'a');
    key(SDLK_a, false);
    handleevents();
    EXPECT_EQ(keycalls, (std::vector<std::pair<int, int>>{{30, 1}}));
    handleevents();
    EXPECT_EQ(keycalls, (std::vector<std::pair<int, int>>{{30, 1}, {30, 0}}));
    EXPECT_EQ(keystatus[30], 0);
    EXPECT_EQ(bgetchar(), 'a');
    EXPECT_EQ(bgetchar(), 'a');
    EXPECT_EQ(bgetchar(), 'a');
    EXPECT_EQ(bkbhit(), 0);
    EXPECT_EQ(bgetchar(), 0);
}

TEST_F(Input, HeldKeyShowsInKeystatus)
{
    key(SDLK_LEFT, true);
    key(SDLK_RCTRL, true);
    handleevents();
    EXPECT_EQ(keystatus[0xcb], 1);
    EXPECT_EQ(keystatus[0x9d], 1);
    key(SDLK_LEFT, false);
    handleevents();
    EXPECT_EQ(keystatus[0xcb], 0);
    EXPECT_EQ(keystatus[0x9d], 1);
}

// A key pressed and released between two reads (one event pass) is still a press for one read: menu moves and
// the skill choice were lost to short taps. Every press counts, also two within one pass.
TEST_F(Input, ShortTapIsSeenByOneRead)
{
    struct Case {
        int sym;
        int32_t code;
        int taps;
    };
    for (const Case &c : {Case{SDLK_DOWN, 0xd0, 1}, Case{SDLK_RETURN, 0x1c, 1}, Case{SDLK_a, 30, 2},
                          Case{SDLK_ESCAPE, 1, 3}}) {
        SCOPED_TRACE(c.code);
        keycalls.clear();
        setkeypresscallback(recordkey);
        for (int i = 0; i < c.taps; i++) {
            key(c.sym, true);
            key(c.sym, false);
        }
        handleevents();
        EXPECT_EQ(keystatus[c.code], 1) << "the tap is seen by the read after the pass";
        handleevents();
        EXPECT_EQ(keystatus[c.code], 0) << "and released at the next pass";
        std::vector<std::pair<int, int>> want;
        for (int i = 0; i < c.taps; i++) {
            want.push_back({c.code, 1});
            want.push_back({c.code, 0});
        }
        EXPECT_EQ(keycalls, want);
    }
    // A key held across passes is released in the pass its release comes in.
    key(SDLK_UP, true);
    handleevents();
    key(SDLK_UP, false);
    handleevents();
    EXPECT_EQ(keystatus[0xc8], 0);
    // Many keys tapped in one pass are all seen.
    const int syms[] = {SDLK_b, SDLK_c, SDLK_d, SDLK_e, SDLK_f, SDLK_g, SDLK_h, SDLK_i, SDLK_j, SDLK_k};
    for (int s : syms) {
        key(s, true);
        key(s, false);
    }
    handleevents();
    for (int s : syms) EXPECT_EQ(keystatus[keytranslation[s]], 1) << "symbol " << s;
    handleevents();
    for (int s : syms) EXPECT_EQ(keystatus[keytranslation[s]], 0) << "symbol " << s;
}

TEST_F(Input, UntranslatedKeyNeverReachesTheProgram)
{
    keycalls.clear();
    setkeypresscallback(recordkey);
    key(SDLK_F13, true);
    key(SDLK_F13, false);
    handleevents();
    EXPECT_TRUE(keycalls.empty());
    EXPECT_EQ(keystatus[0], 0);
}

TEST_F(Input, OnlySevenBitCharactersAreTyped)
{
    key(SDLK_e, true, 0xe9); // e acute
    key(SDLK_b, true, 'b');
    key(SDLK_c, true, 0);
    handleevents();
    EXPECT_EQ(bgetchar(), 'b');
    EXPECT_EQ(bgetchar(), 0);
}

TEST_F(Input, CharacterQueueFillsAndWraps)
{
    // The queue holds 63 characters; more are dropped.
    for (int i = 0; i < 70; i++) key(SDLK_x, true, 'A' + (i % 26));
    handleevents();
    std::string got;
    while (bkbhit()) got += bgetchar();
    ASSERT_EQ(got.size(), 63u);
    for (int i = 0; i < 63; i++) EXPECT_EQ(got[i], 'A' + (i % 26));

    // Indices now sit at 63: the next characters wrap around past the end of the array.
    EXPECT_EQ(keyasciififoplc, 63);
    for (int i = 0; i < 5; i++) key(SDLK_x, true, '0' + i);
    handleevents();
    EXPECT_EQ(keyasciififoend, 4);
    got.clear();
    while (bkbhit()) got += bgetchar();
    EXPECT_EQ(got, "01234");
    bflushchars();
    EXPECT_EQ(bkbhit(), 0);
}

TEST_F(Input, ConsoleKeepsKeysWhileShownButNotAReleaseOfAHeldKey)
{
    keycalls.clear();
    setkeypresscallback(recordkey);
    key(SDLK_w, true);
    handleevents();
    ASSERT_EQ(keystatus[17], 1);

    OSD_ShowDisplay(1);
    key(SDLK_d, true);
    key(SDLK_w, false); // held when the console opened
    handleevents();
    EXPECT_EQ(keystatus[32], 0) << "a key pressed in the console reached the program";
    EXPECT_EQ(keystatus[17], 0) << "a key released in the console stays pressed";
    OSD_ShowDisplay(0);

    key(SDLK_d, false);
    handleevents();
    EXPECT_EQ(keycalls, (std::vector<std::pair<int, int>>{{17, 1}, {17, 0}, {32, 0}}));
}

std::vector<int> shownlog;
void recordshown(int32_t shown) { shownlog.push_back(shown); }

// The console reports each show and hide; everything else keeps its default.
void watchconsole()
{
    OSD_Init();
    OSD_SetFunctions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, recordshown);
    shownlog.clear();
}

TEST_F(Input, ConsoleKeyIsTheKeyLeftOfOne)
{
    watchconsole();
    key(SDLK_BACKQUOTE, true);
    key(SDLK_BACKQUOTE, false);
    handleevents();
    EXPECT_EQ(keystatus[0x29], 0);
    key(SDLK_BACKQUOTE, true);
    key(SDLK_BACKQUOTE, false);
    handleevents();
    EXPECT_EQ(keystatus[0x29], 0);
    EXPECT_EQ(shownlog, (std::vector<int>{1, 0}));

    // Num Lock is a plain lock key unless bound to the console.
    keycalls.clear();
    setkeypresscallback(recordkey);
    key(SDLK_NUMLOCK, true);
    handleevents();
    handleevents();
    EXPECT_EQ(shownlog, (std::vector<int>{1, 0}));
    EXPECT_EQ(keycalls, (std::vector<std::pair<int, int>>{{0x45, 1}, {0x45, 0}}));
    OSD_SetFunctions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// SDL reports a lock key as down when its lock turns on and up when it turns off: each event is one press.
TEST_F(Input, LockKeyBoundToTheConsoleTogglesOnEveryPress)
{
    struct Case {
        int sym;
        int32_t code;
    };
    for (const Case &c : {Case{SDLK_NUMLOCK, 0x45}, Case{SDLK_CAPSLOCK, 0x3a}, Case{SDLK_SCROLLOCK, 0x46}}) {
        SCOPED_TRACE(c.code);
        watchconsole();
        OSD_CaptureKey(c.code);
        for (bool down : {true, false, true, false}) {
            key(c.sym, down);
            handleevents();
            EXPECT_EQ(keystatus[c.code], 0);
        }
        EXPECT_EQ(shownlog, (std::vector<int>{1, 0, 1, 0}));
    }
    OSD_CaptureKey(0x29);
    OSD_SetFunctions(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// A lock key's event (its lock turning on or off) is a press the program sees in keystatus until the next
// event pass: Scroll Lock sets the editor's start position, Caps Lock is the game's run lock.
TEST_F(Input, LockKeyStaysDownUntilTheNextEventPass)
{
    struct Case {
        int sym;
        int32_t code;
    };
    for (const Case &c : {Case{SDLK_NUMLOCK, 0x45}, Case{SDLK_CAPSLOCK, 0x3a}, Case{SDLK_SCROLLOCK, 0x46}}) {
        SCOPED_TRACE(c.code);
        for (bool down : {true, false}) {
            key(c.sym, down);
            handleevents();
            EXPECT_EQ(keystatus[c.code], 1) << "the lock turning " << (down ? "on" : "off") << " is a press";
            handleevents();
            EXPECT_EQ(keystatus[c.code], 0) << "and released at the next pass";
        }
        // The lock turned on and off within one pass: still one press seen, then released.
        key(c.sym, true);
        key(c.sym, false);
        handleevents();
        EXPECT_EQ(keystatus[c.code], 1);
        handleevents();
        EXPECT_EQ(keystatus[c.code], 0);
    }
}

TEST_F(Input, MouseMotionAndButtons)
{
    initmouse();
    moustat = 1;
    mouseacquired = 1; // the dummy driver cannot grab; the state is what readmousexy goes by
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.xrel = 5;
    ev.motion.yrel = -3;
    push(ev);
    push(ev);
    handleevents();
    int32_t x, y, b;

    // While inactive the sums stay for later.
    appactive = 0;
    readmousexy(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    appactive = 1;
    readmousexy(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -6);
    readmousexy(&x, &y);
    EXPECT_EQ(x, 0);

    mousecalls.clear();
    setmousepresscallback(recordmouse);
    struct {
        int sdlbutton, bit;
    } buttons[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (auto &c : buttons) {
        SDL_Event be{};
        be.type = SDL_MOUSEBUTTONDOWN;
        be.button.button = (Uint8)c.sdlbutton;
        push(be);
        handleevents();
        readmousebstatus(&b);
        EXPECT_EQ(b, 1 << c.bit) << "button " << c.sdlbutton;
        be.type = SDL_MOUSEBUTTONUP;
        push(be);
        handleevents();
        readmousebstatus(&b);
        EXPECT_EQ(b, 0);
    }
    EXPECT_EQ(mousecalls, (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}}));

    // The wheel is not a button here.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEBUTTONDOWN;
    wheel.button.button = SDL_BUTTON_WHEELUP;
    push(wheel);
    handleevents();
    EXPECT_EQ(mouseb, 0);

    // A button held while inactive still counts; readmousebstatus only tells it when active.
    SDL_Event be{};
    be.type = SDL_MOUSEBUTTONDOWN;
    be.button.button = SDL_BUTTON_LEFT;
    push(be);
    appactive = 0;
    handleevents();
    readmousebstatus(&b);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(mouseb, 1);
    appactive = 1;
    be.type = SDL_MOUSEBUTTONUP;
    push(be);
    handleevents();
    uninitmouse();
    EXPECT_EQ(moustat, 0);
}

TEST_F(Input, FocusChangeIsReported)
{
    SDL_Event ev{};
    ev.type = SDL_ACTIVEEVENT;
    ev.active.gain = 0;
    ev.active.state = SDL_APPMOUSEFOCUS; // not the input focus: skipped
    push(ev);
    EXPECT_EQ(handleevents(), 0);
    EXPECT_EQ(appactive, 1);
    ev.active.state = SDL_APPINPUTFOCUS;
    push(ev);
    EXPECT_EQ(handleevents(), -1);
    EXPECT_EQ(appactive, 0);
    ev.active.gain = 1;
    push(ev);
    EXPECT_EQ(handleevents(), -1);
    EXPECT_EQ(appactive, 1);
}

class Joystick : public Input {
protected:
    int32_t axes[2] = {0, 0};
    int32_t hats[1] = {-1};
    void SetUp() override
    {
        Input::SetUp();
        joyaxis = axes;
        joyhat = hats;
        joynumaxes = 2;
        joynumhats = 1;
        joynumbuttons = 32;
        joyb = 0;
    }
    void TearDown() override
    {
        joyaxis = joyhat = nullptr;
        joynumaxes = joynumhats = joynumbuttons = 0;
        joyb = 0;
    }
};

TEST_F(Joystick, AxesScaleToTenThousand)
{
    struct {
        int axis, value, expect0, expect1;
    } cases[] = {
        {0, 32767, 10000, 0}, {0, -32768, -10000, 0}, {0, 16384, 5000, 0}, {1, -1, 5000, 0}, {1, -4, 5000, -1},
        {5, 1000, 5000, -1}, // an axis the device does not have
    };
    for (auto &c : cases) {
        SDL_Event ev{};
        ev.type = SDL_JOYAXISMOTION;
        ev.jaxis.axis = (Uint8)c.axis;
        ev.jaxis.value = (Sint16)c.value;
        push(ev);
        handleevents();
        EXPECT_EQ(axes[0], c.expect0) << "axis " << c.axis << " value " << c.value;
        EXPECT_EQ(axes[1], c.expect1) << "axis " << c.axis << " value " << c.value;
    }
}

TEST_F(Joystick, HatPositionsAsAngles)
{
    struct {
        int bits, angle;
    } cases[] = {
        {SDL_HAT_CENTERED, -1}, {SDL_HAT_UP, 0},      {SDL_HAT_RIGHTUP, 4500},   {SDL_HAT_RIGHT, 9000},
        {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000},
        {SDL_HAT_LEFTUP, 31500}, {SDL_HAT_UP | SDL_HAT_DOWN, -1}, {SDL_HAT_LEFT | SDL_HAT_RIGHT, -1},
    };
    for (auto &c : cases) {
        SDL_Event ev{};
        ev.type = SDL_JOYHATMOTION;
        ev.jhat.hat = 0;
        ev.jhat.value = (Uint8)c.bits;
        push(ev);
        handleevents();
        EXPECT_EQ(hats[0], c.angle) << "bits " << c.bits;
    }
}

TEST_F(Joystick, ButtonsUpToThirtyTwoAndNoneWhileInactive)
{
    SDL_Event ev{};
    ev.type = SDL_JOYBUTTONDOWN;
    for (int b : {0, 5, 31, 32, 40}) {
        ev.jbutton.button = (Uint8)b;
        push(ev);
    }
    handleevents();
    EXPECT_EQ(joyb, 0x80000021u);
    ev.type = SDL_JOYBUTTONUP;
    ev.jbutton.button = 31;
    push(ev);
    handleevents();
    EXPECT_EQ(joyb, 0x21u);

    appactive = 0;
    ev.type = SDL_JOYBUTTONDOWN;
    ev.jbutton.button = 1;
    push(ev);
    handleevents();
    EXPECT_EQ(joyb, 0x21u);
}

TEST_F(Joystick, Names)
{
    EXPECT_STREQ(getjoyname(0, 1), "Axis 1");
    EXPECT_STREQ(getjoyname(1, 31), "Button 31");
    EXPECT_STREQ(getjoyname(2, 0), "Hat 0");
    EXPECT_EQ(getjoyname(3, 0), nullptr);
    EXPECT_EQ(getjoyname(2, 2), nullptr);
    uint16_t dz = 7, sat = 7;
    setjoydeadzone(0, 100, 200);
    getjoydeadzone(0, &dz, &sat);
    EXPECT_EQ(dz, 0);
    EXPECT_EQ(sat, 0);
}

TEST_F(Input, QuitRequests)
{
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    push(ev);
    EXPECT_EQ(handleevents(), -1);
    EXPECT_EQ(quitevent, 1);
    quitevent = 0;

    // The desktop's quit combination becomes a quit event, and the key itself goes nowhere.
    keycalls.clear();
    setkeypresscallback(recordkey);
    key(SDLK_F4, true, 0, KMOD_LALT);
    handleevents(); // the pushed quit lands behind this drain at the latest
    handleevents();
    EXPECT_EQ(quitevent, 1);
    EXPECT_EQ(keystatus[62], 0);
    EXPECT_TRUE(keycalls.empty());
    quitevent = 0;

    // F4 alone is an ordinary key.
    key(SDLK_F4, true);
    handleevents();
    EXPECT_EQ(keystatus[62], 1);
    EXPECT_EQ(quitevent, 0);
}

TEST_F(Input, TerminationSignalBecomesAQuitEvent)
{
    catchquitsignals();
    raise(SIGTERM); // the process must survive it
    EXPECT_EQ(quitevent, 0);
    EXPECT_EQ(handleevents(), -1);
    EXPECT_EQ(quitevent, 1);
    quitevent = 0;
    raise(SIGINT);
    handleevents();
    EXPECT_EQ(quitevent, 1);
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

TEST(InputFirstCall, MotionInTheFirstPassIsLost)
{
    // Runs in a fresh process of its own, so that this really is the first handleevents.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            buildkeytranslationtable();
            if (initsystem()) _exit(2);
            initinput();
            moustat = 1;
            mouseacquired = 1;
            SDL_Event ev{};
            ev.type = SDL_MOUSEMOTION;
            ev.motion.xrel = 4;
            SDL_PushEvent(&ev);
            handleevents();
            if (mousex != 0) _exit(3);
            SDL_PushEvent(&ev);
            handleevents();
            _exit(mousex == 4 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Input, HandleEventsLetsTheStartupWindowRedraw)
{
    int before = capture::idles();
    handleevents();
    EXPECT_EQ(capture::idles(), before + 1);
}

} // namespace
