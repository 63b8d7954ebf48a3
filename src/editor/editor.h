// The map editor's core: its globals, start-up and 3D loop, configuration file, start-up window and the calls
// between the core's modules and the game extension.
#pragma once

#include <cstdint>
#include <cstdio>

#define NUMEDITORKEYS 20
#define BOARDNAMESIZE 256 // the map file name: 255 characters and the NUL
#define MAXTILES_EDITOR 9216

// ---- Editor globals (editormain.cpp)
extern char boardfilename[BOARDNAMESIZE]; // the current map file, "newboard.map" when none is given
extern int32_t posx, posy, posz;          // the camera
extern int16_t ang;
extern int32_t horiz;                     // 100 = level
extern int16_t cursectnum;                // the camera's sector, -1 none
extern int32_t startposx, startposy, startposz; // the player start written with the map
extern int16_t startang, startsectnum;
extern int16_t asksave;                   // unsaved changes
extern int32_t whitecol;                  // the palette's brightest colour: editor text, the mouse cross
extern int32_t numsprites;                // sprites in use (status below 1024)
extern int32_t synctics, lockclock;       // clock counts the last frame took; the clock at its end
extern char tamsksig[16];                 // the signature printed at exit
extern uint8_t vorlenkeys[NUMEDITORKEYS]; // the key bindings the core reads (copied from keys by ExtInit)
extern int32_t grponlymode;               // the map browser lists group files only

// The editor program's entry (called by the platform layer's start-up): 0 after a quit or the usage box, -1
// when the engine or the start-up window stopped it.
int32_t app_main(int32_t argc, char **argv);
// Recounts numsprites over every sprite slot.
void updatenumsprites(void);
// Releases every key.
void clearkeys(void);
// The console commands "restartvid" and "vidmode" (0 done, 1 show the help text).
struct osdparmrec;
int osdcmd_restartvid(const osdparmrec *parm);
int osdcmd_vidmode(const osdparmrec *parm);
// The map name from the command line made a file name: "newboard.map" for none, ".map" added to a name without
// ".", relative names made absolute from the folder the editor started in (start may be NULL or ""). False when
// the result would not fit boardfilename (it is then left empty).
bool makeboardname(char *dest, const char *arg, const char *start);
// The usage box's text.
const char *usagetext(void);

// ---- Configuration file (edconfig.cpp)
extern int32_t forcesetup;                // show the start-up window at every start
extern int32_t xdim2d, ydim2d;            // the 2D mode's size
extern int32_t xdimgame, ydimgame, bppgame; // the 3D mode's size and depth
extern int16_t brightness;                // 0..15
extern double msens;                      // mouse sensitivity factor
// A mouse motion scaled by msens, in whole pixels; *surp carries the rest in 1/65536 pixel between calls, so
// slow motion below one pixel a frame still adds up (both the 3D and the 2D pointer use it).
int32_t scalemouse(int32_t d, int32_t *surp);
extern uint8_t keys[NUMEDITORKEYS];       // the key bindings as read from the file
struct keyentry {
    const char *name;   // its line in the file
    uint8_t start;      // the scan code it starts with
};
extern const keyentry keytable[NUMEDITORKEYS];
struct vesaresrec {
    int16_t x, y;
};
extern const vesaresrec vesares[13];
// Looks a key up in an open file from its start: copies its value (len - 1 characters at most, NUL ended) and
// returns its length; 0 for a missing key, an empty value or no file.
int32_t readconfig(FILE *fp, const char *key, char *value, int32_t len);
// 0 after reading, -1 when the file cannot be opened (the settings keep their values).
int32_t loadsetup(const char *filename);
// Writes the whole file from its template beside the old one and renames it over: 0, or -1 with a message.
int32_t writesetup(const char *filename);
// The settings and key bindings back at their start values.
void resetsetup(void);

// ---- Start-up window (edstartwin.cpp)
// The editor's start-up window as the platform layer reaches it (opened in messages mode by the start-up).
void startwin_editorhooks(void);
// Runs the window in settings mode: 1 Start, 0 Cancel, -1 closed otherwise (counts as Start). Without a display
// there is nobody to ask: 1 with the settings unchanged.
int32_t startwin_run(void);

// ---- Scripted input (edscript.cpp): a stand-in for the user in tests
// Loads a script (text, one command a line; see edscript.cpp) and puts it in charge of the input and the clock.
// 0, or -1 with a message naming the line for a script it cannot read.
int32_t edscript_load(const char *text, const char *name);
int32_t edscript_loadfile(const char *filename);
void edscript_stop(void);
int32_t edscript_active(void);
// Every loop of the editor reads its events through this: the loop's name and, for a prompt, its text, so that
// the script can check where it is and the watchdog can name a loop left waiting.
int32_t edevents(const char *loop, const char *prompt);
// What the watchdog does when a loop outlives its script (tests may catch it); the default prints the loop and
// ends the program with status 3.
typedef void (*edscriptfailfn)(const char *message);
void edscript_setfail(edscriptfailfn fn);
// Writes the frame on screen as a binary PPM: 0, or -1.
int32_t edscript_writeframe(const char *path);

// ---- 3D edit mode (edit3d.cpp)
extern int32_t vel, svel, angvel, hvel; // the camera's velocities, set per timer tick
extern int32_t zmode, zlock;            // height mode (0 walk, 1 fixed height zlock above the floor, 2 free)
extern int32_t tamsksplayerheight, defaultspritecstat;
extern int32_t repeatcountx, repeatcounty; // keypad auto-repeat counters
extern int16_t localartfreq[MAXTILES_EDITOR];
extern int16_t highlight[16384];        // marked points and sprites (16384 + sprite number)
// The clipboard: what was copied (a searchstat kind, 255 nothing) and its attributes.
extern uint8_t somethingintab;
extern int16_t temppicnum, tempcstat, templotag, temphitag, tempextra;
extern int8_t tempshade;
extern uint8_t temppal, tempvis, tempxrepeat, tempyrepeat;
// Once per frame: the camera's flight, then the editing keys on the aimed object, then the 2D-mode key.
void editinput(void);
// Before a frame is drawn: when the frame will search for the object under the pointer, nothing is aimed at
// until the search finds something, so the editing keys act on nothing when the pointer is over nothing.
void editpickstart(void);
// The timer callback: the camera's velocities from the movement keys, once per clock value.
void keytimerstuff(void);
void showmouse(void);
// The 3D number prompt: the typed number on Enter (the map counts as changed), the given value on Escape;
// digits that would reach the maximum or leave the 16-bit range are refused.
int16_t getnumber256(const char *prompt, int16_t value, int32_t maximum, bool negatives);
// Prints a 38-character line at the top left of the 3D screen.
void printmessage256(const char *text);
// One step of a keypad key on a byte (dir -1, 0, 1); align steps by multiples of 8; bounded stops at 0 and 255.
uint8_t changechar(uint8_t value, int32_t dir, bool align, bool bounded);
int16_t gettile(int16_t tilenum);
// Sets a wall's xrepeat from its length and yrepeat (1..255).
void fixrepeats(int16_t w);
// Texture alignment: a wall's reference height, one step, and the walk along walls of the same tile.
int32_t GetWallZPeg(int16_t w);
void AlignWalls(int16_t w0, int32_t z0, int16_t w1, int16_t tile);
void AutoAlignWalls(int16_t w0, int32_t depth);

// ---- 2D overhead editor (overhead.cpp)
extern int32_t zoom;                  // d map units are drawn (d * zoom) >> 14 pixels long (768)
extern int16_t grid;                  // 0 none, 1..6: a step of 2048 >> grid (3)
extern int16_t gridlock;              // snap to the grid (1)
extern int16_t showtags;              // draw tag captions (1)
extern int32_t mousexsurp, mouseysurp; // sub-pixel remainders of the pointer motion, 1/65536 pixel
extern int16_t oldmousebstatus;
// Visit state, valid while the 2D mode runs.
extern int32_t cursormapx, cursormapy; // the map point under the pointer
extern int32_t mousebuttons;          // 1 left, 2 right, 4 middle (16, 32: more zoom buttons)
extern int16_t pendingwallend;        // -1, or the loose end of the loop being drawn
extern int32_t pendingfirstx, pendingfirsty;
extern int16_t pendinganchorwall, pendingsplit, pendingsplitsector, pendingsplitstartwall;
extern int16_t arcwall, arcpointcount;
extern int16_t joinpair[2];
extern int32_t sectordragactive, sectordragx, sectordragy;
extern int32_t selectboxx1, selectboxy1, selectboxx2, selectboxy2;
// Marked sectors (-1 none).
#define MAXHIGHLIGHTSECTORS 4096 // every sector of a map can be marked
extern int16_t highlightsector[MAXHIGHLIGHTSECTORS];
extern int16_t highlightsectorcnt;
void overheadeditor(void);
// Set when the 2D menu's Quit ends the editor (or a test's watchdog stops a run): the 2D mode returns at once
// and the editor ends.
extern int32_t quitfrom2d;
// A map coordinate snapped to the grid when gridlock and grid are set (the nearest step, halves upwards).
int32_t snaptogrid(int32_t p);
// Screen point of a map point (64-bit products).
int32_t screenx16(int32_t x);
int32_t screeny16(int32_t y);
// The start arrow, the tag captions, the pointer cross and the line marker of one 2D frame.
void drawstartarrow(void);
void drawtagcaptions(void);
void drawpointer16(void);

// ---- 2D status bar (statusbar.cpp)
void drawstatusframe16(void);
void printmessage16(const char *text);
extern char message16[64]; // the message line as shown: 54 characters, padded with spaces
void printcoords16(int32_t x, int32_t y, int16_t ang);
void clearmidstatbar16(void);
void showsectordata(int16_t sectnum);
void showwalldata(int16_t wallnum);
void showspritedata(int16_t spritenum);
// Asks for a number on the message line: what was typed on Enter (the map counts as changed), the start value on
// Escape; digits that would reach the limit are ignored. 16-bit.
int16_t getnumber16(const char *prompt, int16_t start, int32_t limit, int8_t sign);
int32_t fillsector(int16_t sectnum, uint8_t col);

// ---- 2D picking (picking.cpp)
void getpoint(int32_t searchxe, int32_t searchye, int32_t *x, int32_t *y);
void getclosestpointonwall(int32_t x, int32_t y, int32_t dawall, int32_t *nx, int32_t *ny);
int32_t getlinehighlight(int32_t xplc, int32_t yplc);
int32_t getpointhighlight(int32_t xplc, int32_t yplc);
int32_t adjustmark(int32_t *xplc, int32_t *yplc, int16_t danumwalls);

// ---- Tile names (tilenames.cpp) and the map browser (browser.cpp)
extern char names[MAXTILES_EDITOR][25];
// 0 after reading "NAMES.H" (or "names.h"), -1 when neither opens; every problem is printed with its line.
int32_t loadnames(void);
// The tile picker's order (position -> tile), how many positions it shows and its zoom (cells 64 >> zoom).
extern int16_t localartlookup[MAXTILES_EDITOR];
extern int32_t localartlookupnum, gettilezoom;
// One page of the picker from position topleft, the frame on position cursor.
void drawtilescreen(int32_t topleft, int32_t cursor);
// The browser's folder, and after a choice the chosen file's path (259 characters at most).
extern char selectedboardfilename[260];
// Its lists (sorted by name), their lengths and highlighted entries, and the list the cursor is in (0 folders).
struct klistentry;
extern klistentry *finddirs, *findfiles, *finddirshigh, *findfileshigh;
extern int32_t numdirs, numfiles, currentlist;
// The browser in the 2D map area: 0 with the chosen path in selectedboardfilename, -1 when left with Escape
// (pathsearchmode then back as it was).
int32_t menuselect(void);
// New lists for the folder path: its folders and drives, and its files matching mask. 0.
int32_t getfilenames(const char *path, const char *mask);
void clearfilenames(void);

// ---- The 2D menu (menu2d.cpp)
// Escape in the 2D mode: new, load, save, save as, quit. 1 when the editor is to end, else 0 (every key released).
int32_t menu2d(void);
// Writes the map to name with the player start, unless the loader would refuse it: 0 written (asksave cleared),
// -1 with the reason in why (the old file kept).
int32_t savemapfile(const char *name, char *why, int32_t whylen);
