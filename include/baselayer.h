// The platform layer's interface: start-up hand-over, diagnostics, message boxes, input, the timer, video modes.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------------------------
// Start-up and application shell

#define MAXKEYTRANSLATION 323 // one entry per SDL 1.2 key symbol

extern int32_t vorlenargc;         // the engine's copy of the argument count, set before app_main runs
extern char **vorlenargv;          // ... and of the NULL-terminated argument vector
extern char apptitle[256];         // the window caption, initially "Vorlen Engine"
extern int32_t nogl;               // no OpenGL driver could be loaded: OpenGL modes are unavailable
extern uint8_t keytranslation[MAXKEYTRANSLATION]; // SDL key symbol to engine scan code, 0 unused

// Each program supplies its own main function; the platform's entry point hands over to it.
int32_t app_main(int32_t argc, char **argv);
// Each program also sets the hooks through which the engine calls back into it: its start-up window
// (startwin_setwindow) and its timer hook (setfaketimerhandler, engine.h). The entry point runs it before anything
// else; there is no default, so a program without it does not link.
void app_sethooks(void);

// The start-up order the entry point runs: key table, start-up window, arguments, console commands, app_main,
// start-up window closed; returns app_main's result.
int32_t SDL_main(int32_t argc, char **argv);

// Clears keytranslation and fills the SDL-symbol to scan-code entries the engine uses.
void buildkeytranslationtable(void);

// Starts SDL's video subsystem and loads the OpenGL driver; 0, or -1 when SDL cannot start.
int32_t initsystem(void);
// 1 when the video runs without a window anyone can see (SDL's dummy driver): nobody can answer a wait for a key.
int32_t videowindowless(void);
// Releases input, stops the timer, shuts SDL down and unloads the OpenGL driver; also run at process exit.
void uninitsystem(void);
// Registers the engine's console commands; 0.
int32_t baselayer_init(void);

// Diagnostic output: standard output, the console and the start-up window (1023 characters at most there).
void initprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Does nothing (debug output is compiled out).
void debugprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// A modal informational box with the button "OK"; the name is not shown. 0.
int32_t wm_msgbox(const char *name, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// A modal question with "Yes" and "No"; 1 only when it was answered "Yes".
int32_t wm_ynbox(const char *name, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// Copies a non-NULL title into apptitle (255 characters at most) and shows apptitle as the window caption.
void wm_setapptitle(const char *title);

// How a message box reaches the user. A GTK dialog when a display can be opened; otherwise the text goes to
// standard error, and a yes/no question is asked on the terminal when standard input is one (else "No").
enum msgboxroute { MSGBOX_DIALOG, MSGBOX_TERMINAL, MSGBOX_STDERR };
// The route a box of this kind (yesno 0 or 1) would take now.
msgboxroute msgbox_route(int32_t yesno);
// Shows a formatted box text along the route; for yes/no boxes 1 means "Yes". Tests may install an observer that
// receives the route and the text instead of anything being shown (NULL removes it); its result is the answer.
int32_t msgbox_show(int32_t yesno, const char *text);
typedef int32_t (*msgboxobserver)(msgboxroute route, int32_t yesno, const char *text);
void msgbox_setobserver(msgboxobserver fn);

// GTK is started on the first ask; true when a display could be opened for the message boxes and start-up windows.
bool gtkdisplayready(void);

// A SIGTERM or SIGINT becomes an SDL quit event at the next handleevents; a second one ends the process.
void catchquitsignals(void);
// For loops that do not run handleevents (a modal start-up window): takes a quit signal that arrived, setting
// quitevent as handleevents would; true when there was one.
bool takequitsignal(void);

// The start-up window. The platform layer calls the five startwin_ functions below; they reach the window the
// program has set, and do nothing (answering 0) while none is set, as in tools and tests.
struct startwinops {
    int32_t (*open)(void);            // 0 opened, 1 already open, -1 failure
    int32_t (*close)(void);           // closes it when open
    void (*puts)(const char *text);   // appends to the message log
    void (*settitle)(const char *title);
    void (*idle)(void);               // lets the window redraw
};
void startwin_setwindow(const startwinops *window); // NULL: none
const startwinops *startwin_getwindow(void);
int32_t startwin_open(void);
int32_t startwin_close(void);
void startwin_puts(const char *text);
void startwin_settitle(const char *title);
void startwin_idle(void);

// The start-up window the game and the editor show until their settings windows exist: a message log that keeps
// everything printed during start-up (its newest 65536 characters) for the window's message view.
extern const startwinops startwin_messagelog;
const char *startwin_messages(void);

// ---------------------------------------------------------------------------------------------------------------
// Input

#define NUMKEYS 256
#define KEYFIFOSIZ 64

extern uint8_t keystatus[NUMKEYS];   // 1 while the key with that scan code is held
extern char keyasciififo[KEYFIFOSIZ]; // typed 7-bit characters
extern uint8_t keyasciififoplc;      // read index
extern uint8_t keyasciififoend;      // write index; empty when equal to the read index
extern char keynames[NUMKEYS][24];   // key names by scan code

extern int32_t mousex, mousey;       // motion accumulated since the last read
extern int32_t mouseb;               // bit 0 left, bit 1 right, bit 2 middle
extern uint8_t moustat;              // the mouse is enabled
extern uint8_t mouseacquired;        // the pointer is grabbed (or, while inactive, the grab that is wanted)
extern int32_t appactive;            // the window has the input focus
extern int32_t quitevent;            // a quit request arrived
extern int32_t inputdevices;         // bits: 1 keyboard, 2 mouse, 4 joystick

extern uint8_t joynumaxes, joynumbuttons, joynumhats;
extern int32_t *joyaxis;             // per axis, -10000..10000 (absent without a joystick)
extern int32_t *joyhat;              // per hat, hundredths of a degree clockwise from up, -1 centred
extern uint32_t joyb;                // button bits

typedef void (*keypresscallbackfn)(int32_t scancode, int32_t pressed);
typedef void (*mousepresscallbackfn)(int32_t button, int32_t pressed);
typedef void (*joypresscallbackfn)(int32_t button, int32_t pressed);

int32_t initinput(void);
void uninitinput(void);
// Drains the event queue, samples the timer, lets the start-up window redraw; -1 after a focus change or a quit.
int32_t handleevents(void);

// A stand-in for the user (scripted tests): handleevents runs it after the queued events and before the clock is
// sampled; it may set keys, mouse motion, typed characters and quitevent. A non-zero answer makes handleevents
// report events (as a quit request does). NULL removes it.
typedef int32_t (*eventhookfn)(void);
void seteventhook(eventhookfn fn);
// What a key press or release (scan code 1..255) and a typed 7-bit character do when they come from the keyboard.
void injectkey(int32_t scancode, int32_t down);
void injectchar(char ch);

char bgetchar(void);       // next typed character, or 0
int32_t bkbhit(void);      // non-zero when a typed character waits
void bflushchars(void);
const char *getkeyname(int32_t scancode); // NULL for codes of 256 and above

void setkeypresscallback(keypresscallbackfn fn);
void setmousepresscallback(mousepresscallbackfn fn);
void setjoypresscallback(joypresscallbackfn fn);

int32_t initmouse(void);
void uninitmouse(void);
void grabmouse(uint8_t wanted);
void readmousexy(int32_t *x, int32_t *y);
void readmousebstatus(int32_t *b);

// "Axis %d", "Button %d" or "Hat %d" (kind 0, 1, 2) in one static buffer; NULL for another kind or index.
const char *getjoyname(int32_t kind, int32_t index);
void setjoydeadzone(int32_t axis, uint16_t deadzone, uint16_t saturation);
void getjoydeadzone(int32_t axis, uint16_t *deadzone, uint16_t *saturation);
void releaseallbuttons(void);

// ---------------------------------------------------------------------------------------------------------------
// Timer

extern int32_t totalclock; // the engine's tick clock

int32_t inittimer(int32_t ticspersec);
void uninittimer(void);
// Advances totalclock to the present and runs the timer callback once per tick passed.
void sampletimer(void);
uint64_t getticks(void);     // milliseconds since the clock started (64-bit: never wraps)
uint64_t getusecticks(void); // the same in microsecond units
int32_t gettimerfreq(void);
// Sleeps until totalclock reaches clk, at most maxms milliseconds (at once when it has): a wait for the clock
// sleeps through the ticks instead of looking every millisecond. The caller looks at events afterwards.
void sleepuntilclock(int32_t clk, int32_t maxms);
typedef void (*usertimercallbackfn)(void);
usertimercallbackfn installusertimercallback(usertimercallbackfn fn); // result: the previous one
// Replaces the millisecond clock (tests, stepped runs); NULL restores the monotonic clock. The tick clock
// (totalclock) continues from its value over the new clock, without a jump or a wait.
void settimerclock(uint64_t (*msclock)(void));

// ---------------------------------------------------------------------------------------------------------------
// Video modes and frame presentation

#define MAXVALIDMODES 256

struct validmoderec {
    int32_t xdim, ydim;
    uint8_t bpp;  // 8, 16, 24 or 32
    uint8_t fs;   // 1 fullscreen, 0 windowed
};
extern validmoderec validmode[MAXVALIDMODES];
extern int32_t validmodecnt;
extern int32_t modeschecked;
extern int32_t cdepths[4];  // depths tried, 8 16 24 32; -1 marks a depth found unusable

extern int32_t xres, yres, bpp, fullscreen; // the current mode
extern int32_t bytesperline, imageSize;     // row pitch and pitch x rows of the 8-bit frame
extern intptr_t frameplace;                 // the 8-bit pixels while locked by begindrawing, else 0
extern int32_t lockcount;                   // nesting depth of begindrawing
extern char modechange, videomodereset;

// What the platform answers for the fullscreen sizes of one depth: VMODES_NONE, VMODES_ANY, or the number of
// sizes written into sizes (at most maxsizes).
#define VMODES_NONE (-1)
#define VMODES_ANY (-2)
typedef int32_t (*vmodelister)(int32_t depth, int32_t (*sizes)[2], int32_t maxsizes);
// Makes the mode list from the platform's answers (touches no SDL itself); sets modeschecked.
void buildvalidmodes(vmodelister lister);

void getvalidmodes(void);
// Index of the mode to use, 2147483647 when any window size will do, or -1; writes back the size chosen.
int32_t checkvideomode(int32_t *x, int32_t *y, int32_t c, int32_t fs, int32_t forced);
// 0, or -1 when the mode cannot be set (a frame stays available: the previous mode or an 8-bit fallback).
int32_t setvideomode(int32_t x, int32_t y, int32_t c, int32_t fs);
void resetvideomode(void);
void begindrawing(void);
void enddrawing(void);
void showframe(int32_t unused);
// Records the faded palette (curpalettefaded) for the display; the next presented frame shows it.
int32_t setpalette(int32_t start, int32_t num, const uint8_t *dapal);
// Shows a recorded palette now, without a frame: for fades that change nothing but the palette.
void presentpalette(void);
int32_t setgamma(float ro, float go, float bo);
void makeasmwriteable(void);

// ---------------------------------------------------------------------------------------------------------------
// OpenGL capabilities

// Sets initial OpenGL state and fills glinfo; run after every OpenGL mode set.
void baselayer_setupopengl(void);
// Reads an extension string into glinfo's flags (exact names only).
void baselayer_readglextensions(const char *extensions);
