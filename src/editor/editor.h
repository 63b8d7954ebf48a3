// The map editor's core: its globals, start-up and 3D loop, configuration file, start-up window and the calls
// between the core's modules and the game extension.
#pragma once

#include <cstdint>
#include <cstdio>

#define NUMEDITORKEYS 20
#define BOARDNAMESIZE 256 // the map file name: 255 characters and the NUL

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

// ---- 3D edit mode (edit3d.cpp) and 2D editor (overhead.cpp)
void editinput(void);
void keytimerstuff(void);
void overheadeditor(void);
// ---- Tile names (tilenames.cpp) and the map browser (browser.cpp)
int32_t loadnames(void);
void clearfilenames(void);
