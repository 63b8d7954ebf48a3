// The SDL system layer: start and end of SDL, keyboard, mouse and joystick events, the tick clock, video modes
// and frame presentation.
#include "baselayer.h"

#include "a.h"
#include "engine.h"
#include "glvorlen.h"
#include "osd.h"
#include "pragmas.h"
#include "renderpriv.h"
#include "tessarel.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------------------------
// Key translation

uint8_t keytranslation[MAXKEYTRANSLATION];

struct keymap {
    uint16_t sym;
    uint8_t scan;
};

// SDL 1.2 key symbols and the engine's scan codes (set 1, extended keys with 0x80 added).
static const keymap keymaps[] = {
    {8, 14}, {9, 15}, {13, 28}, {19, 89}, {27, 1}, {32, 57},
    {33, 2}, {34, 40}, {35, 4}, {36, 5}, {37, 6}, {38, 8}, {39, 40}, {40, 10}, {41, 11}, {42, 9}, {43, 13},
    {44, 51}, {45, 12}, {46, 52}, {47, 53},
    {48, 11}, {49, 2}, {50, 3}, {51, 4}, {52, 5}, {53, 6}, {54, 7}, {55, 8}, {56, 9}, {57, 10},
    {58, 39}, {59, 39}, {60, 51}, {61, 13}, {62, 52}, {63, 53}, {64, 3},
    {91, 26}, {92, 43}, {93, 27}, {94, 7}, {95, 12}, {96, 41},
    {97, 30}, {98, 48}, {99, 46}, {100, 32}, {101, 18}, {102, 33}, {103, 34}, {104, 35}, {105, 23}, {106, 36},
    {107, 37}, {108, 38}, {109, 50}, {110, 49}, {111, 24}, {112, 25}, {113, 16}, {114, 19}, {115, 31}, {116, 20},
    {117, 22}, {118, 47}, {119, 17}, {120, 45}, {121, 21}, {122, 44},
    {127, 211},
    {256, 82}, {257, 79}, {258, 80}, {259, 81}, {260, 75}, {261, 76}, {262, 77}, {263, 71}, {264, 72}, {265, 73},
    {266, 83}, {267, 181}, {268, 55}, {269, 74}, {270, 78}, {271, 156},
    {273, 200}, {274, 208}, {275, 205}, {276, 203}, {277, 210}, {278, 199}, {279, 207}, {280, 201}, {281, 209},
    {282, 59}, {283, 60}, {284, 61}, {285, 62}, {286, 63}, {287, 64}, {288, 65}, {289, 66}, {290, 67}, {291, 68},
    {292, 87}, {293, 88},
    {300, 69}, {301, 58}, {302, 70}, {303, 54}, {304, 42}, {305, 157}, {306, 29}, {307, 184}, {308, 56},
    {311, 219}, {312, 220}, {316, 254}, {317, 84}, {318, 183}, {319, 221},
};

void buildkeytranslationtable(void)
{
    std::memset(keytranslation, 0, sizeof(keytranslation));
    for (const keymap &k : keymaps) keytranslation[k.sym] = k.scan;
}

// ---------------------------------------------------------------------------------------------------------------
// Quit requests from outside: signals and the quit key combination

static volatile sig_atomic_t quitsignals = 0;
static sig_atomic_t quitsignalsseen = 0;

// Only a flag is touched here; handleevents turns it into an SDL quit event. A second signal before that
// happened means the program is not listening: the default action ends it.
static void onquitsignal(int sig)
{
    if (quitsignals != quitsignalsseen) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    quitsignals = quitsignals + 1;
}

void catchquitsignals(void)
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = onquitsignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool takequitsignal(void)
{
    if (quitsignalsseen == quitsignals) return false;
    quitsignalsseen = quitsignals;
    quitevent = 1;
    return true;
}

static void pushquit(void)
{
    SDL_Event ev;
    std::memset(&ev, 0, sizeof(ev));
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
}

// ---------------------------------------------------------------------------------------------------------------
// Start and end of the system interface

int32_t nogl = 1;
static bool sdlstarted = false;
static bool exithandlerset = false;
static SDL_Surface *sdl_surface = nullptr;
static uint16_t sysgamma[3][256];
static void forgetgamma(void); // the gamma cache below

static bool envset(const char *name)
{
    const char *v = std::getenv(name);
    return v && v[0];
}
static bool novideodriverchoice(void) { return !envset("SDL_VIDEODRIVER"); }
static bool hasdisplay(void) { return envset("DISPLAY") || envset("WAYLAND_DISPLAY"); }

int32_t videowindowless(void)
{
    char name[33];
    return sdlstarted && SDL_VideoDriverName(name, sizeof(name)) && !std::strcmp(name, "dummy") ? 1 : 0;
}

int32_t initsystem(void)
{
    SDL_version compiled;
    SDL_VERSION(&compiled);
    const SDL_version *linked = SDL_Linked_Version();
    initprintf("Initialising SDL system interface (compiled with SDL version %d.%d.%d, DLL version %d.%d.%d)\n",
               compiled.major, compiled.minor, compiled.patch, linked->major, linked->minor, linked->patch);

    // Without a display SDL would fall back to drawing into the terminal as coloured text; only a driver asked
    // for by name (the tests ask for the dummy one) runs without one.
    if (novideodriverchoice() && !hasdisplay()) {
        initprintf("No display found: start the program on a desktop, or set DISPLAY, or choose a video driver "
                   "with SDL_VIDEODRIVER.\n");
        return -1;
    }

    if (SDL_Init(SDL_INIT_VIDEO)) {
        initprintf("Initialisation failed! (%s)\n", SDL_GetError());
        return -1;
    }
    sdlstarted = true;
    getticks(); // the millisecond clock starts with SDL at the latest

    if (!exithandlerset) {
        std::atexit(uninitsystem);
        exithandlerset = true;
    }
    frameplace = 0;
    lockcount = 0;

    const char *drv = std::getenv("VORLEN_GLDRV");
    if (gldriver && sdl_surface) {
        // Started again over a live mode: SDL will not load a library over the one its context uses, so the
        // driver already loaded stays.
        nogl = 0;
    } else if (loadgldriver((drv && drv[0]) ? drv : nullptr)) {
        initprintf("Failed loading OpenGL driver. GL modes will be unavailable.\n");
        nogl = 1;
    } else {
        nogl = 0;
    }

    char name[33];
    if (SDL_VideoDriverName(name, sizeof(name))) initprintf("Using \"%s\" video driver\n", name);
    return 0;
}

void uninitsystem(void)
{
    if (sdlstarted) {
        uninitinput();
        uninitmouse();
        if (gammabrightness) {
            SDL_SetGammaRamp(sysgamma[0], sysgamma[1], sysgamma[2]);
            forgetgamma();
            gammabrightness = 0;
        }
        uninittimer();
        sdl_surface = nullptr;
        frameplace = 0;
        lockcount = 0;
        xres = yres = bpp = fullscreen = 0;
        modeschecked = 0;
        SDL_Quit();
        sdlstarted = false;
    }
    unloadgldriver();
}

void wm_setapptitle(const char *title)
{
    if (title) {
        std::strncpy(apptitle, title, sizeof(apptitle) - 1);
        apptitle[sizeof(apptitle) - 1] = 0;
    }
    if (sdlstarted) SDL_WM_SetCaption(apptitle, nullptr);
    startwin_settitle(apptitle);
}

// ---------------------------------------------------------------------------------------------------------------
// Input state

uint8_t keystatus[NUMKEYS];
char keyasciififo[KEYFIFOSIZ];
uint8_t keyasciififoplc = 0, keyasciififoend = 0;
char keynames[NUMKEYS][24];

int32_t mousex = 0, mousey = 0, mouseb = 0;
uint8_t moustat = 0, mouseacquired = 0;
int32_t appactive = 1, quitevent = 0;
int32_t inputdevices = 0;

uint8_t joynumaxes = 0, joynumbuttons = 0, joynumhats = 0;
int32_t *joyaxis = nullptr, *joyhat = nullptr;
uint32_t joyb = 0;
static SDL_Joystick *joydev = nullptr;

static keypresscallbackfn keypresscallback = nullptr;
static mousepresscallbackfn mousepresscallback = nullptr;
static joypresscallbackfn joypresscallback = nullptr;

void setkeypresscallback(keypresscallbackfn fn) { keypresscallback = fn; }
void setmousepresscallback(mousepresscallbackfn fn) { mousepresscallback = fn; }
// Stored only: joystick buttons report through joyb, not through a callback.
void setjoypresscallback(joypresscallbackfn fn) { joypresscallback = fn; }

// The symbols of a US keyboard that need Shift (strchr also finds the terminating 0: symbol 0 is never mapped).
static const char SHIFTEDSYMBOLS[] = "!\"#$%&()*+:<>?@^_{|}~";

int32_t initinput(void)
{
    setenv("SDL_HAS3BUTTONMOUSE", "1", 0);
    if (SDL_EnableKeyRepeat(250, 30)) initprintf("Error enabling keyboard repeat.\n");
    inputdevices = 1 | 2;
    mouseacquired = 0;
    SDL_EnableUNICODE(1);

    // A key is named by what is printed on it unshifted ("2", "/", ","): a symbol typed with Shift names its key
    // only when no plain symbol does.
    std::memset(keynames, 0, sizeof(keynames));
    for (int32_t pass = 0; pass < 2; pass++)
        for (int32_t sym = 0; sym < MAXKEYTRANSLATION; sym++) {
            uint8_t code = keytranslation[sym];
            if (!code || (sym < 128 && std::strchr(SHIFTEDSYMBOLS, sym)) != (pass == 1)) continue;
            if (pass == 1 && keynames[code][0]) continue;
            const char *name = SDL_GetKeyName((SDLKey)sym);
            std::strncpy(keynames[code], name ? name : "", 23);
            keynames[code][23] = 0;
        }

    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK)) return 0;
    int n = SDL_NumJoysticks();
    initprintf("%d joystick(s) found\n", n);
    for (int i = 0; i < n; i++) {
        const char *name = SDL_JoystickName(i);
        initprintf("  %d. %s\n", i + 1, name ? name : "");
    }
    joydev = SDL_JoystickOpen(0);
    if (!joydev) return 0;
    SDL_JoystickEventState(SDL_ENABLE);
    inputdevices |= 4;
    joynumaxes = (uint8_t)std::clamp(SDL_JoystickNumAxes(joydev), 0, 255);
    joynumbuttons = (uint8_t)std::clamp(SDL_JoystickNumButtons(joydev), 0, 32);
    joynumhats = (uint8_t)std::clamp(SDL_JoystickNumHats(joydev), 0, 255);
    initprintf("Joystick 1 has %d axes, %d buttons, and %d hat(s).\n", joynumaxes, joynumbuttons, joynumhats);
    joyaxis = (int32_t *)std::calloc(joynumaxes ? joynumaxes : 1, sizeof(int32_t));
    joyhat = (int32_t *)std::calloc(joynumhats ? joynumhats : 1, sizeof(int32_t));
    if (!joyaxis || !joyhat) {
        // Without the arrays the device is unusable: carry on as if there were none.
        std::free(joyaxis);
        std::free(joyhat);
        joyaxis = joyhat = nullptr;
        joynumaxes = joynumbuttons = joynumhats = 0;
        inputdevices &= ~4;
    }
    return 0;
}

void uninitinput(void)
{
    uninitmouse();
    if (joydev) {
        SDL_JoystickClose(joydev);
        joydev = nullptr;
    }
    std::free(joyaxis);
    std::free(joyhat);
    joyaxis = joyhat = nullptr;
    joynumaxes = joynumbuttons = joynumhats = 0;
    joyb = 0;
    inputdevices &= ~4;
}

// ---------------------------------------------------------------------------------------------------------------
// Typed characters and key names

static void addchar(char ch)
{
    uint8_t next = (uint8_t)((keyasciififoend + 1) & (KEYFIFOSIZ - 1));
    if (next == keyasciififoplc) return; // full: dropped
    keyasciififo[keyasciififoend] = ch;
    keyasciififoend = next;
}

char bgetchar(void)
{
    if (keyasciififoplc == keyasciififoend) return 0;
    char c = keyasciififo[keyasciififoplc];
    keyasciififoplc = (uint8_t)((keyasciififoplc + 1) & (KEYFIFOSIZ - 1));
    return c;
}

int32_t bkbhit(void) { return keyasciififoplc != keyasciififoend; }

void bflushchars(void) { keyasciififoplc = keyasciififoend = 0; }

const char *getkeyname(int32_t scancode)
{
    if (scancode < 0 || scancode >= NUMKEYS) return nullptr;
    return keynames[scancode];
}

// ---------------------------------------------------------------------------------------------------------------
// Mouse and joystick queries

int32_t initmouse(void)
{
    moustat = 1;
    grabmouse(1);
    return 0;
}

void uninitmouse(void)
{
    grabmouse(0);
    moustat = 0;
}

// The grab the program asks for, and whether SDL holds it now. SDL 1.2 on X retries a refused pointer grab until
// it succeeds, so a game started while another window holds the pointer (a second game, the editor) would hang;
// the grab is asked of SDL only when X gives it at once, and tried again while it is wanted.
static uint8_t grabwanted = 0;
static bool grabheld = false;
static uint64_t lastgrabtry = 0;

// The X window has the keyboard focus (directly, or through the pointer when the focus follows it) and X
// gave this client the pointer grab: SDL's own grab then succeeds at its first try. Drivers other than X
// do not wait for a grab, so they are always let through.
static bool x11grabfree(void)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return true;
    Display *dpy = info.info.x11.display;
    const Window win = info.info.x11.window, wmwin = info.info.x11.wmwindow;
    if (!dpy || !win) return false;
    info.info.x11.lock_func();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    bool focused = focus == win || focus == wmwin;
    if (!focused && focus == PointerRoot) {
        Window root, child;
        int rx, ry, wx, wy;
        unsigned int mask;
        XWindowAttributes attr;
        focused = XQueryPointer(dpy, win, &root, &child, &rx, &ry, &wx, &wy, &mask) &&
                  XGetWindowAttributes(dpy, win, &attr) && wx >= 0 && wy >= 0 && wx < attr.width &&
                  wy < attr.height;
    }
    bool got = false;
    if (focused)
        got = XGrabPointer(dpy, win, True, 0, GrabModeAsync, GrabModeAsync, win, None, CurrentTime) == GrabSuccess;
    info.info.x11.unlock_func();
    return got;
}

// Brings SDL's grab in line with the wanted one while the window is active and the mouse enabled.
static void applygrab(void)
{
    if (grabwanted && !grabheld) {
        lastgrabtry = getticks();
        if (x11grabfree()) grabheld = SDL_WM_GrabInput(SDL_GRAB_ON) == SDL_GRAB_ON;
    } else if (!grabwanted && grabheld) {
        SDL_WM_GrabInput(SDL_GRAB_OFF);
        grabheld = false;
    }
    mouseacquired = grabheld ? 1 : 0;
    SDL_ShowCursor(grabheld ? SDL_DISABLE : SDL_ENABLE);
}

void grabmouse(uint8_t wanted)
{
    grabwanted = wanted ? 1 : 0;
    if (!appactive || !moustat) {
        mouseacquired = grabwanted;
    } else {
        applygrab();
    }
    mousex = mousey = 0;
}

void readmousexy(int32_t *x, int32_t *y)
{
    if (!mouseacquired || !moustat || !appactive) {
        *x = *y = 0;
        return;
    }
    *x = mousex;
    *y = mousey;
    mousex = mousey = 0;
}

void readmousebstatus(int32_t *b)
{
    *b = (mouseacquired && moustat && appactive) ? mouseb : 0;
}

const char *getjoyname(int32_t kind, int32_t index)
{
    static char buf[64];
    static const char *const fmts[3] = {"Axis %d", "Button %d", "Hat %d"};
    const int32_t counts[3] = {joynumaxes, joynumbuttons, joynumhats};
    if (kind < 0 || kind > 2 || index < 0 || index > counts[kind]) return nullptr;
    std::snprintf(buf, sizeof(buf), fmts[kind], index);
    return buf;
}

void setjoydeadzone(int32_t, uint16_t, uint16_t) {}

void getjoydeadzone(int32_t, uint16_t *deadzone, uint16_t *saturation)
{
    *deadzone = 0;
    *saturation = 0;
}

void releaseallbuttons(void) {}

// ---------------------------------------------------------------------------------------------------------------
// The event pump

// Hat position bits (up 1, right 2, down 4, left 8) as hundredths of a degree clockwise from up; -1 centred or
// a combination that is no direction.
static const int32_t hatangles[16] = {
    -1, 0, 9000, 4500, 18000, -1, 13500, -1, 27000, 31500, -1, -1, 22500, -1, -1, -1,
};

static bool firsthandleevents = true;

static void keyevent(int32_t code, bool down);

// Key releases held over to the start of the next event pass (0 for a free slot): a lock key's event, and the
// release of a key that went down in the same pass, so that a press however short is seen by one read of
// keystatus between passes.
static int32_t heldreleases[16];
// Keys that went down during the current event pass.
static uint8_t downthispass[NUMKEYS];

static bool locklikeplainkeys(void)
{
    const char *v = std::getenv("SDL_DISABLE_LOCK_KEYS");
    return v && v[0] && v[0] != '0';
}

// Ends a release held over for the key, if one is: a second press in the same pass ends the first one first.
static void endheldrelease(int32_t code)
{
    for (int32_t &pending : heldreleases)
        if (pending == code) {
            keyevent(code, false);
            pending = 0;
        }
}

// Holds the key's release over to the next pass; with every slot taken it is released now.
static void holdrelease(int32_t code)
{
    for (int32_t &pending : heldreleases)
        if (!pending) {
            pending = code;
            return;
        }
    keyevent(code, false);
}

static void handlekey(const SDL_KeyboardEvent &key)
{
    const bool down = key.type == SDL_KEYDOWN;
    // The desktop's quit combination: the program hears it as a quit request.
    if (down && key.keysym.sym == SDLK_F4 && (key.keysym.mod & KMOD_ALT)) {
        pushquit();
        return;
    }
    const int32_t sym = key.keysym.sym;
    const int32_t code = (sym >= 0 && sym < MAXKEYTRANSLATION) ? keytranslation[sym] : 0;

    if (down && key.keysym.unicode >= 1 && key.keysym.unicode <= 127) addchar((char)(key.keysym.unicode & 0x7f));

    // SDL reports a lock key (Num Lock, Caps Lock, Scroll Lock) as going down when its lock turns on and up when
    // it turns off, so one event comes per physical press. Each such event is a whole press here: the key goes
    // down now and comes up at the next event pass, so a program that reads keystatus between passes sees it.
    // (With SDL_DISABLE_LOCK_KEYS set, SDL reports them as plain keys and they stay plain.)
    if ((sym == SDLK_NUMLOCK || sym == SDLK_CAPSLOCK || sym == SDLK_SCROLLOCK) && !locklikeplainkeys()) {
        if (code <= 0) return;
        endheldrelease(code);
        keyevent(code, true);
        holdrelease(code);
        return;
    }
    if (code > 0 && code < NUMKEYS) {
        if (down) {
            endheldrelease(code);
            downthispass[code] = 1;
        } else if (downthispass[code] && keystatus[code]) {
            // Pressed and released within this pass: the press stands until the next pass.
            downthispass[code] = 0;
            holdrelease(code);
            return;
        }
    }
    keyevent(code, down);
}

static void keyevent(int32_t code, bool down)
{
    if (OSD_HandleKey(code, down) == 0) {
        // The console kept the key. A release of a key the program saw go down still reaches it, so that a
        // key held while the console opened does not stay pressed.
        if (!down && code && keystatus[code]) {
            keystatus[code] = 0;
            if (keypresscallback) keypresscallback(code, 0);
        }
        return;
    }
    if (down) {
        if (keystatus[code]) return; // auto-repeat
        keystatus[code] = 1;
        if (keypresscallback) keypresscallback(code, 1);
    } else {
        keystatus[code] = 0;
        if (keypresscallback) keypresscallback(code, 0);
    }
}

static eventhookfn eventhook = nullptr;

void injectkey(int32_t scancode, int32_t down)
{
    if (scancode > 0 && scancode < NUMKEYS) keyevent(scancode, down != 0);
}

void injectchar(char ch)
{
    if (ch > 0) addchar(ch);
}

void seteventhook(eventhookfn fn) { eventhook = fn; }

int32_t handleevents(void)
{
    int32_t rv = 0;

    while (quitsignalsseen != quitsignals) {
        quitsignalsseen = quitsignals;
        pushquit();
    }

    for (int32_t &pending : heldreleases)
        if (pending) {
            const int32_t code = pending;
            pending = 0;
            keyevent(code, false);
        }
    std::memset(downthispass, 0, sizeof(downthispass));

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_ACTIVEEVENT:
            if (!(ev.active.state & SDL_APPINPUTFOCUS)) break;
            appactive = ev.active.gain ? 1 : 0;
            if (grabwanted && moustat) {
                if (appactive) {
                    applygrab();
                } else {
                    // Losing the focus lets the pointer go; the wanted grab is kept for when it comes back.
                    if (grabheld) SDL_WM_GrabInput(SDL_GRAB_OFF);
                    grabheld = false;
                    mouseacquired = grabwanted;
                    SDL_ShowCursor(SDL_ENABLE);
                }
            }
            rv = -1;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handlekey(ev.key);
            break;
        case SDL_MOUSEMOTION:
            if (firsthandleevents || !appactive) break;
            mousex += ev.motion.xrel;
            mousey += ev.motion.yrel;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int32_t bit;
            switch (ev.button.button) {
            case SDL_BUTTON_LEFT: bit = 0; break;
            case SDL_BUTTON_RIGHT: bit = 1; break;
            case SDL_BUTTON_MIDDLE: bit = 2; break;
            default: bit = -1; break;
            }
            if (bit < 0) break;
            const bool pressed = ev.type == SDL_MOUSEBUTTONDOWN;
            if (pressed)
                mouseb |= 1 << bit;
            else
                mouseb &= ~(1 << bit);
            if (mousepresscallback) mousepresscallback(bit + 1, pressed);
            break;
        }
        case SDL_JOYAXISMOTION:
            if (appactive && joyaxis && ev.jaxis.axis < joynumaxes)
                joyaxis[ev.jaxis.axis] = (int32_t)ev.jaxis.value * 10000 / 32767;
            break;
        case SDL_JOYHATMOTION:
            if (appactive && joyhat && ev.jhat.hat < joynumhats) joyhat[ev.jhat.hat] = hatangles[ev.jhat.value & 15];
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // At most 32 buttons are counted, so the bit always fits joyb.
            if (appactive && ev.jbutton.button < joynumbuttons && ev.jbutton.button < 32) {
                if (ev.type == SDL_JOYBUTTONDOWN)
                    joyb |= 1u << ev.jbutton.button;
                else
                    joyb &= ~(1u << ev.jbutton.button);
            }
            break;
        case SDL_QUIT:
            quitevent = 1;
            rv = -1;
            break;
        default:
            break;
        }
    }

    // A wanted grab that X refused (another window held the pointer, or the window lacked the focus) is tried
    // again now and then.
    if (appactive && moustat && grabwanted && !grabheld && sdl_surface && getticks() - lastgrabtry >= 500)
        applygrab();

    // A scripted stand-in for the user acts after the real events, before the clock moves.
    if (eventhook && eventhook()) rv = -1;

    sampletimer();
    startwin_idle();
    firsthandleevents = false;
    return rv;
}

// ---------------------------------------------------------------------------------------------------------------
// Timer

int32_t totalclock = 0;
static int32_t timerfreq = 0;
static int32_t timerticspersec = 0;
static int64_t timerlastsample = 0;
static usertimercallbackfn usertimercallback = nullptr;

static uint64_t monotonicms(void)
{
    static bool started = false;
    static struct timespec start;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (!started) {
        start = now;
        started = true;
    }
    return (uint64_t)(now.tv_sec - start.tv_sec) * 1000u + (uint64_t)((now.tv_nsec - start.tv_nsec) / 1000000);
}

static uint64_t (*msclock)(void) = monotonicms;

static int64_t tickcount(void);

// The tick clock carries on from where it stands over the new clock: a run on a stepped clock that ran ahead of
// real time (or behind it) neither waits for real time to catch up nor jumps when the real clock is handed back.
void settimerclock(uint64_t (*fn)(void))
{
    msclock = fn ? fn : monotonicms;
    if (timerfreq) timerlastsample = tickcount();
}

uint64_t getticks(void) { return msclock(); }
uint64_t getusecticks(void) { return msclock() * 1000u; }
int32_t gettimerfreq(void) { return timerticspersec; }

// Ticks since the clock started at the timer's rate, exact in 64 bits.
static int64_t tickcount(void) { return (int64_t)(msclock() * (uint64_t)timerticspersec / 1000u); }

int32_t inittimer(int32_t ticspersec)
{
    if (timerfreq) return 0;
    initprintf("Initialising timer\n");
    timerfreq = 1000;
    timerticspersec = ticspersec > 0 ? ticspersec : 0;
    usertimercallback = nullptr;
    timerlastsample = tickcount();
    return 0;
}

void uninittimer(void) { timerfreq = 0; }

void sampletimer(void)
{
    if (!timerfreq) return;
    int64_t n = tickcount() - timerlastsample;
    if (n <= 0) return;
    totalclock = wrapadd(totalclock, n);
    timerlastsample += n;
    if (usertimercallback)
        for (int64_t i = 0; i < n; i++) usertimercallback();
}

void sleepuntilclock(int32_t clk, int32_t maxms)
{
    if (!timerfreq || timerticspersec <= 0 || maxms <= 0) return;
    sampletimer();
    const int32_t left = wrapsub(clk, totalclock);
    if (left <= 0) return;
    // Tick n is reached once the millisecond clock passes n * 1000 / rate, rounded up.
    const int64_t due = ((timerlastsample + left) * 1000 + timerticspersec - 1) / timerticspersec;
    int64_t ms = due - (int64_t)msclock();
    if (ms <= 0) return;
    if (ms > maxms) ms = maxms;
    if (msclock != monotonicms) ms = 1; // a replaced clock need not run with real time: look again soon
    struct timespec ts;
    ts.tv_sec = (time_t)(ms / 1000);
    ts.tv_nsec = (long)(ms % 1000) * 1000000L;
    nanosleep(&ts, nullptr); // a signal (a quit request) ends it early
}

usertimercallbackfn installusertimercallback(usertimercallbackfn fn)
{
    usertimercallbackfn old = usertimercallback;
    usertimercallback = fn;
    return old;
}

// ---------------------------------------------------------------------------------------------------------------
// The mode list

validmoderec validmode[MAXVALIDMODES];
int32_t validmodecnt = 0;
int32_t modeschecked = 0;
int32_t cdepths[4] = {8, 16, 24, 32};

static const int32_t defaultres[][2] = {
    {1280, 1024}, {1280, 960}, {1280, 800}, {1280, 720}, {1152, 864}, {1024, 768}, {800, 600},
    {640, 480},   {640, 400},  {512, 384},  {480, 360},  {400, 300},  {320, 240},  {320, 200},
};

static void addmode(int32_t x, int32_t y, int32_t c, int32_t fs)
{
    if (validmodecnt >= MAXVALIDMODES) return;
    for (int32_t i = 0; i < validmodecnt; i++)
        if (validmode[i].xdim == x && validmode[i].ydim == y && validmode[i].bpp == c && validmode[i].fs == fs) return;
    validmode[validmodecnt].xdim = x;
    validmode[validmodecnt].ydim = y;
    validmode[validmodecnt].bpp = (uint8_t)c;
    validmode[validmodecnt].fs = (uint8_t)fs;
    validmodecnt++;
    initprintf("  - %dx%d %d-bit %s\n", x, y, c, fs ? "fullscreen" : "windowed");
}

static bool depthusable(int32_t i) { return cdepths[i] > 0 && !(cdepths[i] > 8 && nogl); }

void buildvalidmodes(vmodelister lister)
{
    static int32_t sizes[512][2];
    validmodecnt = 0;
    initprintf("Detecting video modes:\n");

    int32_t maxx = 0, maxy = 0;
    for (int32_t i = 0; i < 4; i++) {
        if (!depthusable(i)) continue;
        const int32_t c = cdepths[i];
        int32_t n = lister(c, sizes, 512);
        if (n == VMODES_NONE || n < VMODES_ANY) {
            if (c > 8) cdepths[i] = -1;
            continue;
        }
        if (n == VMODES_ANY) {
            for (const auto &r : defaultres) addmode(r[0], r[1], c, 1);
            continue;
        }
        if (n > 512) n = 512;
        for (int32_t j = 0; j < n; j++) {
            const int32_t x = sizes[j][0], y = sizes[j][1];
            if (x <= 0 || y <= 0 || x > MAXXDIM || y > MAXYDIM) continue;
            addmode(x, y, c, 1);
            if (x > maxx && y > maxy) {
                maxx = x;
                maxy = y;
            }
        }
    }
    if (maxx == 0 && maxy == 0) {
        initprintf("No fullscreen modes available!\n");
        maxx = MAXXDIM;
        maxy = MAXYDIM;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (!depthusable(i)) continue;
        for (const auto &r : defaultres)
            if (r[0] < maxx && r[1] < maxy) addmode(r[0], r[1], cdepths[i], 0);
    }
    std::sort(validmode, validmode + validmodecnt, [](const validmoderec &a, const validmoderec &b) {
        if (a.fs != b.fs) return a.fs < b.fs;
        if (a.bpp != b.bpp) return a.bpp < b.bpp;
        if (a.xdim != b.xdim) return a.xdim < b.xdim;
        return a.ydim < b.ydim;
    });
    modeschecked = 1;
}

static int32_t sdllistmodes(int32_t depth, int32_t (*sizes)[2], int32_t maxsizes)
{
    SDL_PixelFormat pf;
    std::memset(&pf, 0, sizeof(pf));
    pf.BitsPerPixel = (Uint8)depth;
    pf.BytesPerPixel = (Uint8)((depth + 7) / 8);
    SDL_Rect **modes = SDL_ListModes(&pf, SDL_FULLSCREEN | SDL_HWPALETTE | SDL_HWACCEL);
    if (!modes) return VMODES_NONE;
    if (modes == (SDL_Rect **)-1) return VMODES_ANY;
    int32_t n = 0;
    for (; modes[n] && n < maxsizes; n++) {
        sizes[n][0] = modes[n]->w;
        sizes[n][1] = modes[n]->h;
    }
    return n;
}

void getvalidmodes(void)
{
    if (modeschecked) return;
    buildvalidmodes(sdllistmodes);
}

int32_t checkvideomode(int32_t *x, int32_t *y, int32_t c, int32_t fs, int32_t forced)
{
    getvalidmodes();
    if (c > 8 && nogl) return -1;
    fs = fs ? 1 : 0;

    int32_t wx = std::clamp(*x, 320, MAXXDIM), wy = std::clamp(*y, 200, MAXYDIM);
    wx &= ~7;

    int32_t nearest = -1, ndx = 9999, ndy = 9999;
    bool exact = false;
    for (int32_t i = 0; i < validmodecnt; i++) {
        if (validmode[i].bpp != c || validmode[i].fs != fs) continue;
        const int32_t dx = std::abs(validmode[i].xdim - wx), dy = std::abs(validmode[i].ydim - wy);
        if (dx == 0 && dy == 0) {
            nearest = i;
            exact = true;
            break;
        }
        if (dx <= ndx && dy <= ndy) {
            nearest = i;
            ndx = dx;
            ndy = dy;
        }
    }

    if (fs || forced) {
        if (nearest < 0) return -1;
        *x = validmode[nearest].xdim;
        *y = validmode[nearest].ydim;
        return nearest;
    }
    *x = wx;
    *y = wy;
    return exact ? nearest : 0x7fffffff;
}

// ---------------------------------------------------------------------------------------------------------------
// Setting a mode

int32_t xres = 0, yres = 0, bpp = 0, fullscreen = 0;
int32_t bytesperline = 0, imageSize = 0;
intptr_t frameplace = 0;
int32_t lockcount = 0;
char modechange = 1, videomodereset = 0;

void resetvideomode(void)
{
    videomodereset = 1;
    modeschecked = 0;
}

// Opens the SDL surface of a mode, with its messages; NULL when it cannot be set.
static SDL_Surface *opensurface(int32_t x, int32_t y, int32_t c, int32_t fs)
{
    if (c > 8 && nogl) return nullptr;
    initprintf("Setting video mode %dx%d (%d-bpp %s)\n", x, y, c, fs ? "fullscreen" : "windowed");
    SDL_Surface *s;
    if (c == 8) {
        s = SDL_SetVideoMode(x, y, 8, SDL_HWPALETTE | SDL_HWACCEL | (fs ? SDL_FULLSCREEN : 0));
    } else {
        for (;;) {
            const bool ms = glmultisample > 0;
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, ms ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, ms ? glmultisample : 0);
            s = SDL_SetVideoMode(x, y, c, SDL_OPENGL | (fs ? SDL_FULLSCREEN : 0));
            if (s || !ms) break;
            initprintf("Multisample mode not possible. Retrying without multisampling.\n");
            glmultisample = 0;
        }
    }
    if (!s) initprintf("Unable to set video mode!\n");
    return s;
}

// Everything after a surface opened: caption, OpenGL state, the mode's variables, console, gamma, palette.
static void finishmode(int32_t x, int32_t y, int32_t c, int32_t fs)
{
    SDL_WM_SetCaption(apptitle, nullptr);
    if (c > 8) {
        tessarel_glreset();
        baselayer_setupopengl();
    }
    xres = x;
    yres = y;
    bpp = c;
    fullscreen = fs;
    frameplace = 0;
    lockcount = 0;
    numpages = c > 8 ? 2 : 1;
    modechange = 1;
    videomodereset = 0;
    OSD_ResizeDisplay(xres, yres);

    if (!gammabrightness) {
        if (SDL_GetGammaRamp(sysgamma[0], sysgamma[1], sysgamma[2]) >= 0) {
            gammabrightness = 1;
            const float g = (float)curbrightness / 10.0f + 1.0f;
            if (setgamma(g, g, g) < 0) gammabrightness = 0;
        }
    }
    setpalettefade(palfadergb[0] / 4, palfadergb[1] / 4, palfadergb[2] / 4, palfadedelta / 4);
}

int32_t setvideomode(int32_t x, int32_t y, int32_t c, int32_t fs)
{
    fs = fs ? 1 : 0;
    if (c != 8 && c != 16 && c != 24 && c != 32) return -1; // no such depth: the current mode stays
    // The mode is the one the list gives for the wish (a window's width rounded down to a multiple of 8).
    if (checkvideomode(&x, &y, c, fs, 0) < 0) return -1;
    if (sdl_surface && x == xres && y == yres && c == bpp && fs == fullscreen && !videomodereset) {
        OSD_ResizeDisplay(xres, yres);
        return 0;
    }

    startwin_close();
    const uint8_t regrab = grabwanted;
    if (grabwanted) grabmouse(0);
    while (lockcount) enddrawing();

    const bool hadmode = sdl_surface != nullptr;
    const int32_t oldx = xres, oldy = yres, oldc = bpp, oldfs = fullscreen;
    forgetgamma();
    if (hadmode) {
        if (bpp > 8) tessarel_glreset();
        if (gammabrightness) {
            SDL_SetGammaRamp(sysgamma[0], sysgamma[1], sysgamma[2]);
            forgetgamma();
            gammabrightness = 0;
        }
    }

    int32_t rv = 0;
    sdl_surface = opensurface(x, y, c, fs);
    if (sdl_surface) {
        finishmode(x, y, c, fs);
    } else {
        // The caller gets -1, but the engine keeps a frame to draw into: the previous mode, else an 8-bit window.
        rv = -1;
        if (hadmode) sdl_surface = opensurface(oldx, oldy, oldc, oldfs);
        if (sdl_surface) {
            finishmode(oldx, oldy, oldc, oldfs);
        } else if ((sdl_surface = opensurface(640, 480, 8, 0))) {
            finishmode(640, 480, 8, 0);
        } else {
            xres = yres = bpp = fullscreen = 0;
            frameplace = 0;
            lockcount = 0;
        }
    }
    if (regrab) grabmouse(1);
    return rv;
}

// ---------------------------------------------------------------------------------------------------------------
// Frame access and presentation

void begindrawing(void)
{
    if (offscreenrendering) return;  // the frame is a tile's pixels: nothing to lock
    if (bpp > 8) {
        frameplace = 0;
        bytesperline = 0;
        imageSize = 0;
        return;
    }
    if (!sdl_surface) return;
    if (lockcount++ > 0) return;

    if (SDL_MUSTLOCK(sdl_surface)) SDL_LockSurface(sdl_surface);
    frameplace = (intptr_t)sdl_surface->pixels;
    if (sdl_surface->pitch != bytesperline || modechange) {
        bytesperline = sdl_surface->pitch;
        imageSize = bytesperline * yres;
        setvlinebpl(bytesperline);
        const int32_t last = std::min(ydim, (int32_t)MAXYDIM);
        for (int32_t i = 0; i <= last; i++) ylookup[i] = i * bytesperline;
        modechange = 0;
    }
}

void enddrawing(void)
{
    if (offscreenrendering) return;
    if (bpp > 8) {
        frameplace = 0;
        return;
    }
    if (!frameplace) return;
    if (lockcount > 1) {
        lockcount--;
        return;
    }
    frameplace = 0;
    lockcount = 0;
    if (sdl_surface && SDL_MUSTLOCK(sdl_surface)) SDL_UnlockSurface(sdl_surface);
}

void showframe(int32_t)
{
    if (offscreenrendering) return;  // a frame drawn into a tile is not shown
    if (!sdl_surface) return;
    if (bpp > 8) {
        if (palfadedelta && bglMatrixMode) {
            bglMatrixMode(GL_PROJECTION);
            bglPushMatrix();
            bglLoadIdentity();
            bglMatrixMode(GL_MODELVIEW);
            bglPushMatrix();
            bglLoadIdentity();
            bglDisable(GL_DEPTH_TEST);
            bglDisable(GL_ALPHA_TEST);
            bglDisable(GL_TEXTURE_2D);
            bglEnable(GL_BLEND);
            bglColor4ub(palfadergb[0], palfadergb[1], palfadergb[2], palfadedelta);
            bglBegin(GL_QUADS);
            bglVertex2i(-1, -1);
            bglVertex2i(1, -1);
            bglVertex2i(1, 1);
            bglVertex2i(-1, 1);
            bglEnd();
            bglMatrixMode(GL_MODELVIEW);
            bglPopMatrix();
            bglMatrixMode(GL_PROJECTION);
            bglPopMatrix();
        }
        glsendpending(); // polygons a drawer kept back belong to this frame
        SDL_GL_SwapBuffers();
        return;
    }
    if (lockcount) {
        std::printf("Frame still locked %ld times when showframe() called.\n", (long)lockcount);
        while (lockcount) enddrawing();
    }
    presentpalette();
    SDL_Flip(sdl_surface);
}

// The palette the next presented frame shows. Setting the colours of an 8-bit surface re-draws the whole screen
// through SDL's shadow surface, so a change (a flash in the middle of a game tick, several in one tick) is only
// recorded here and reaches the display once, with the frame.
static SDL_Color pendingpalette[256];
static bool palettepending = false;

int32_t setpalette(int32_t start, int32_t num, const uint8_t *)
{
    if (!sdl_surface || bpp != 8) return 0;
    for (int32_t i = 0; i < 256; i++) {
        pendingpalette[i].r = curpalettefaded[i].r;
        pendingpalette[i].g = curpalettefaded[i].g;
        pendingpalette[i].b = curpalettefaded[i].b;
        pendingpalette[i].unused = curpalettefaded[i].f;
    }
    const int32_t first = std::max(start, 0), end = std::min(start + std::max(num, 0), 256);
    for (int32_t i = first; i < end; i++) {
        pendingpalette[i].unused = 0;
        curpalettefaded[i].f = 0;
    }
    palettepending = true;
    return 0;
}

void presentpalette(void)
{
    if (!palettepending) return;
    palettepending = false;
    // A surface without a settable palette shows what it can; drawing carries on either way.
    if (sdl_surface && bpp == 8) SDL_SetColors(sdl_surface, pendingpalette, 0, 256);
}

// The gamma last asked of SDL on this surface and its answer. Every palette change asks for the gamma again
// (flashes do so in the middle of a game tick), and setting a ramp costs as much as drawing a frame: the same
// request on the same surface gives the same answer without asking again. Setting a mode or handing the
// system's ramp back forgets it.
static struct {
    bool valid;
    const SDL_Surface *surface;
    float r, g, b;
    int32_t result;
} lastgamma;

static void forgetgamma(void) { lastgamma.valid = false; }

// Without a video mode there is no gamma ramp to set: SDL would read a display that is not there.
int32_t setgamma(float ro, float go, float bo)
{
    if (!sdl_surface) return -1;
    if (lastgamma.valid && lastgamma.surface == sdl_surface && lastgamma.r == ro && lastgamma.g == go && lastgamma.b == bo)
        return lastgamma.result;
    const int32_t result = SDL_SetGamma(ro, go, bo);
    lastgamma = {true, sdl_surface, ro, go, bo, result};
    return result;
}

void makeasmwriteable(void) {}
