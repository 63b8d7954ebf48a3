// Portable file, folder and string functions the engine and the game call instead of the platform's.
#pragma once

#include <cstdint>
#include <cstddef>
#include <ctime>

#define BMAX_PATH 260

// The user's home folder as a malloc'd path, or NULL.
char *Bgethomedir(void);
// The per-user data folder ($XDG_DATA_HOME, else ~/.local/share), or with global set the machine's
// (/usr/local/share), as a malloc'd path, or NULL.
char *Bgetsupportdir(int global);
// The program's own folder inside Bgetsupportdir: ".../zvkestrava" for appname "ZVKestrava" (the name
// is lower-cased, as data folders on this system are). malloc'd, or NULL.
char *Bgetappdir(int global, const char *appname);
// The machine-wide data folders searched after the user's, most specific first; NULL-terminated.
extern const char *const Bsystemsupportdirs[];
// The working folder into buf (size bytes): buf, or NULL when it cannot be read or does not fit.
char *Bgetcwd(char *buf, size_t size);
// Makes one folder with the given permissions: 0, or -1 (errno says why; EEXIST when it is there).
int32_t Bmkdir(const char *name, uint32_t mode);
// Changes the working folder: 0, or -1.
int32_t Bchdir(const char *name);
// No drive letters here: always NULL.
char **Bgetsystemdrives(void);
// Size of an open descriptor, -1 on error.
int32_t Bfilelength(int fd);

struct Bdirent {
    uint16_t namlen;
    char *name;
    uint32_t mode;
    uint32_t size;
    uint32_t mtime;
};
struct BDIR;
BDIR *Bopendir(const char *name);
Bdirent *Breaddir(BDIR *dir);  // NULL at the end
int32_t Bclosedir(BDIR *dir);

// Re-entrant tokenizer: s (NULL continues from *ptrptr), delimiters, cursor, terminate flag.
char *Bstrtoken(char *s, const char *delim, char **ptrptr, int chop);
// Normalises a "/"-separated name in place; removefn drops the last component. 0, or -1 out of memory.
int32_t Bcorrectfilename(char *filename, int removefn);
// Turns a name into the absolute folder that holds it, ending in "/". 0, or -1 when the working
// folder cannot be read or the result does not fit in len bytes.
int32_t Bcanonicalisefilename(char *filename, int removefn, int32_t len = BMAX_PATH);
// Names compare with ASCII case ignored (bytes outside A-Z as they are, whatever the locale): below
// zero, zero or above zero as a sorts before, with or after b, the way strcasecmp orders them.
int32_t Bstrcasecmp(const char *a, const char *b);
// The same over at most n bytes.
int32_t Bstrncasecmp(const char *a, const char *b, size_t n);
// 1 when name matches mask ("?" one character, "*" any run, ASCII case ignored, empty mask = all).
// With slashes set, "/" and "\" count as the same character (names inside archives).
int32_t Bwildmatch(const char *name, const char *mask, int slashes = 0);
char *Bstrlwr(char *s);
char *Bstrupr(char *s);
int32_t Bgetsysmemsize(void);
