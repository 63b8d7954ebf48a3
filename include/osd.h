// The drop-down console: scroll-back of printed text, an edit line with history and completion,
// and the registry of named commands every subsystem can add to.
#pragma once

#include <cstdint>

// What a command handler is handed: the words after the command name, the name, and the line as typed.
struct osdparmrec {
    int32_t numparms;
    const char *name;
    const char **parms;
    const char *raw;
};

// A command handler returns 0 when done, or 1 to have the console print the command's help text.
typedef int (*osdfunc)(const osdparmrec *parm);

// One registered command. The name and the help text are the caller's strings (not copied).
struct osdsymbolrec {
    const char *name;
    osdsymbolrec *next;
    const char *help;
    osdfunc func;
};

// The callbacks through which the console draws and asks the platform. NULL selects the default.
typedef void (*osddrawcharfn)(int32_t x, int32_t y, char ch, int32_t shade, int32_t pal);
typedef void (*osddrawstrfn)(int32_t x, int32_t y, const char *text, int32_t len, int32_t shade, int32_t pal);
typedef void (*osddrawcursorfn)(int32_t x, int32_t y, int32_t overtype, int32_t lastkeypress);
typedef int32_t (*osdcolumnsfn)(int32_t width);
typedef int32_t (*osdrowsfn)(int32_t height);
typedef void (*osdclearbgfn)(int32_t cols, int32_t rows);
typedef int32_t (*osdtimefn)(void);
typedef void (*osdshownfn)(int32_t shown);

// Makes the console ready and registers "listsymbols", "help" and "osdrows". Runs by itself on the
// first registration or print.
void OSD_Init(void);
// Frees the command records and forgets the edit line, history and queue; the console is no longer ready.
void OSD_Cleanup(void);

void OSD_SetFunctions(osddrawcharfn drawchar, osddrawstrfn drawstr, osddrawcursorfn drawcursor,
                      osdcolumnsfn columns, osdrowsfn rows, osdclearbgfn clearbg, osdtimefn gettime,
                      osdshownfn shown);
void OSD_SetParameters(int32_t promptshade, int32_t promptpal, int32_t editshade, int32_t editpal,
                       int32_t textshade, int32_t textpal);
// The scan code that shows and hides the console (initially 0x45).
void OSD_CaptureKey(int32_t scancode);
// Closes the old log and opens the named file for appending (NULL: no log). A log that cannot be
// opened or written is reported on the console and dropped; the console goes on without it.
void OSD_SetLogFile(const char *name);
// Re-flows the scroll-back for a screen of this many pixels.
void OSD_ResizeDisplay(int32_t width, int32_t height);
void OSD_ShowDisplay(int32_t shown);
// 0 when the console consumed the key, else the scan code to pass on.
int32_t OSD_HandleKey(int32_t scancode, int32_t pressed);
void OSD_Draw(void);

// Prints into the scroll-back and the log (formatted into 1024 characters; longer text is cut).
void OSD_Printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Prints a text exactly as it is. Use this, never OSD_Printf(text), for text that comes from outside
// (player names, chat, file contents), so that a "%" in it is never taken as a format.
void OSD_Puts(const char *text);

// 0, or -1 for a bad, duplicate or unallocatable name (the reason goes to standard output).
int32_t OSD_RegisterFunction(const char *name, const char *help, osdfunc func);
// Runs a command line at once: statements split at ";", words at blanks, double quotes group words.
// 0, or -1 on an unregistered command name (the rest of the line is dropped) or no memory.
int32_t OSD_Dispatch(const char *cmd);
// Runs the lines entered since the last call, oldest first; 0 when none, else the last result.
int32_t OSD_DispatchQueued(void);
