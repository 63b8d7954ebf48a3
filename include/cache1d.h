// Resource files: search paths, group files, file handles and listings; the resource cache; the
// compressed block stream of savegames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- Search paths and disk files ------------------------------------------------------------

struct searchpathrec {
    searchpathrec *next;
    char *path;      // always ends in "/"
    size_t pathlen;
};
// Newest first: the most recently added path is searched first.
extern searchpathrec *searchpathhead;
extern size_t maxsearchpathlen;
// Set: names are tried exactly as written first and listings show only the folder given.
extern int32_t pathsearchmode;

// Adds an existing folder at the head of the search list. 0; -2 when it does not exist; -1 when it
// is no folder or memory runs out.
int32_t addsearchpath(const char *p);
// Adds the running program's own folder, so that a build folder's data is found wherever the program is
// started from. As addsearchpath; -1 when the program's path cannot be read.
int32_t addprogramsearchpath(void);
// Frees every search path (for tests and shutdown).
void removesearchpaths(void);
// Finds a readable file: exactly as written (with pathsearchmode), then "./" + name, then each
// search path. Leading "/" are dropped and ".." cannot climb above those folders, so an absolute
// name is found only with pathsearchmode set. 0 with *where a malloc'd path the caller frees, or -1.
int32_t findfrompath(const char *fn, char **where);
// open() on the path findfrompath found; descriptor or -1.
int openfrompath(const char *fn, int flags, int mode);
// A stdio stream on the file findfrompath found ("r", "r+", "w", "w+", "a", "a+"; "b" ignored).
FILE *fopenfrompath(const char *fn, const char *mode);

// ---- Group files ----------------------------------------------------------------------------

#define MAXGROUPFILES 4
#define MAXOPENFILES 64

extern int32_t numgroupfiles;
// Opens a group file, or registers a ZIP archive (first bytes "PK" 3 4), found along the search
// paths. The descriptor (0 for a ZIP archive), or -1: missing, neither format, damaged directory
// (refused with a message naming the file), or already 4 group files open.
int32_t initgroupfile(const char *filename);
// Closes every group file and frees the handles that read from them. ZIP archives and handles on
// their members stay (kzuninit forgets the archives).
void uninitgroupfile(void);
// Closes the group file with that descriptor; later groups move down one slot.
void uninitsinglegroupfile(int32_t grphandle);

// ---- File handles ---------------------------------------------------------------------------

// Search modes of kopen4load.
enum {
    KOPEN_DISKFIRST = 0,  // disk through the search paths, then ZIP archives, then group files
    KOPEN_FIRSTGROUP = 1, // group slot 0 only
    KOPEN_NODISK = 2,     // ZIP archives, then group files
};
// A handle 0..63, or -1 when the file is found nowhere or all 64 handles are in use.
int32_t kopen4load(const char *filename, int32_t searchmode);
// Bytes read (fewer at the end of the file), or -1 for a bad handle or a damaged ZIP member.
int32_t kread(int32_t handle, void *buffer, int32_t leng);
// whence 0 from the start, 1 from the current position, 2 from the end; the new position or -1.
int32_t klseek(int32_t handle, int32_t offset, int32_t whence);
int32_t kfilelength(int32_t handle);
int32_t ktell(int32_t handle);
// A negative handle is ignored.
void kclose(int32_t handle);

// ---- Listings -------------------------------------------------------------------------------

// What klistpath is asked for, and the type of each entry.
enum {
    KLIST_FILES = 1,
    KLIST_DIRS = 2,
    KLIST_DRIVES = 4,
    KLIST_NODISK = 0x100,  // skip the disk: archives and group files only
};
// Where an entry was found: 1 the working folder, 2, 3, ... the search paths in list order.
#define KLIST_SOURCE_CWD 1
#define KLIST_SOURCE_PATH 2
#define KLIST_SOURCE_ZIP 2147483646
#define KLIST_SOURCE_GRP 2147483647

struct klistentry {
    char *name;    // stored in the same allocation as the entry
    int32_t type;  // KLIST_FILES, KLIST_DIRS or KLIST_DRIVES
    int32_t source;
    klistentry *next, *prev;
    int32_t usera, userb;  // 0, for the caller's use
};
// The entries of folder path matching mask, sorted by name, each name once with its lowest source;
// NULL when there is none or memory runs out.
klistentry *klistpath(const char *path, const char *mask, int32_t type);
void klistfree(klistentry *rec);
// Sorted insertion: 0 added (or an existing entry took the lower source), 1 duplicate kept, -1 no memory.
int32_t klistaddentry(klistentry **rec, const char *name, int32_t type, int32_t source);

// ---- Resource cache -------------------------------------------------------------------------

#define MAXCACHEOBJECTS 9216

// One block of the arena. Owners hand in the address of their own pointer variable and of their
// own lock byte: 0 free, 1..199 evictable (higher is dearer), 200..255 never evicted.
struct cacheobjrec {
    intptr_t *hand;  // owner's pointer variable, NULL for a free block
    int32_t leng;    // bytes, a multiple of 16
    uint8_t *lock;   // owner's lock byte; free blocks point to a byte that is always 0
};

extern cacheobjrec cac[MAXCACHEOBJECTS];
extern int32_t cacnum, cachecount;
extern intptr_t cachestart;
extern int32_t cachesize;

// Makes the arena (16-byte aligned, length a multiple of 16) one free block.
void initcache(intptr_t dacachestart, int32_t dacachesize);
// Takes a block of newbytes (rounded up to 16) for the owner, evicting the cheapest run of blocks,
// and stores its address in *newhandle. Set the lock byte (1..255) first. Fatal when nothing fits.
void allocache(intptr_t *newhandle, int32_t newbytes, uint8_t *newlockptr);
// Frees the block whose owner's pointer holds that address (and clears the pointer).
void suckcache(intptr_t blockaddr);
// Lowers a slice of the lock bytes in 2..199 by one; the engine calls it regularly.
void agecache(void);
// Lowers a lock byte by one from any thread (the sound library's end-of-voice callback on the audio
// thread). The change is queued and made on the main thread by the next cache call or by
// cacheprocessreleases; a lock of 0 is left alone.
void cachelockrelease(uint8_t *lock);
// Makes the queued lock releases (main thread only).
void cacheprocessreleases(void);
// Counts initcache calls, so holders of long-lived blocks can tell that the arena was replaced.
int32_t cachegeneration(void);

// ---- Compressed block stream ----------------------------------------------------------------

// Writes count elements of dasizeof bytes, delta-coded and LZW-compressed in blocks. count on
// success, -1 when a write fails.
int32_t dfwrite(const void *buffer, int32_t dasizeof, int32_t count, FILE *fil);
int32_t kdfwrite(const void *buffer, int32_t dasizeof, int32_t count, int fd);
// Reads such a stream into buffer. count, or -1 when a block is short or damaged (the buffer may
// then be partly written, never past count elements).
int32_t dfread(void *buffer, int32_t dasizeof, int32_t count, FILE *fil);
int32_t kdfread(void *buffer, int32_t dasizeof, int32_t count, int32_t fil);
// One block: in holds uncompleng <= 16384 bytes, out needs uncompleng + 18 bytes. The block size.
int32_t lzwcompress(const uint8_t *lzwinbuf, int32_t uncompleng, uint8_t *lzwoutbuf);
// Expands a block of compleng bytes into out (16384 bytes). The expanded length, or -1 when the
// block is damaged.
int32_t lzwuncompress(const uint8_t *lzwinbuf, int32_t compleng, uint8_t *lzwoutbuf);
