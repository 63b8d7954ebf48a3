// Resource files: search paths, group files, the 64 file handles over disk, groups and ZIP members, listings.
#include "cache1d.h"

#include "baselayer.h"
#include "bytereader.h"
#include "compat.h"
#include "kzip.h"
#include "pragmas.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// ---- Names ----------------------------------------------------------------------------------

static char *dupstr(const char *s)
{
    // Counts the terminator too. The copy comes from malloc and belongs to the caller, who gets
    // null when memory runs out.
    size_t n = std::strlen(s) + 1;
    char *p = (char *)std::malloc(n);
    if (p) std::memcpy(p, s, n);
    return p;
}

// ---- Search paths ---------------------------------------------------------------------------

searchpathrec *searchpathhead = nullptr;
// Length of the longest path added, its closing slash included. It only grows until
// removesearchpaths resets it.
size_t maxsearchpathlen = 0;
// When nonzero, findfrompath first tries a name exactly as written, and klistpath lists only the
// given disk folder, without search paths or archives.
int32_t pathsearchmode = 0;

// Puts the folder at the head of the list, so the one added last is searched first. Returns 0 on
// success, -2 for a path that does not exist and -1 for other failures.
int32_t addsearchpath(const char *p)
{
    struct stat st;
    if (!p || stat(p, &st) < 0) return (errno == ENOENT || errno == ENOTDIR) ? -2 : -1;
    if (!S_ISDIR(st.st_mode)) return -1;

    searchpathrec *srch = (searchpathrec *)std::malloc(sizeof(searchpathrec));
    size_t len = std::strlen(p);
    bool slash = len > 0 && p[len - 1] == '/';
    // Leaves room for an added slash and the terminator.
    char *path = (char *)std::malloc(len + 2);
    if (!srch || !path) {
        std::free(srch);
        std::free(path);
        return -1;
    }
    std::memcpy(path, p, len);
    // Stored paths end in a slash because findfrompath and klistpath append the name directly:
    // "/maps" is kept as "/maps/".
    if (!slash) path[len++] = '/';
    path[len] = 0;
    srch->path = path;
    srch->pathlen = len;
    srch->next = searchpathhead;
    searchpathhead = srch;
    if (len > maxsearchpathlen) maxsearchpathlen = len;
    initprintf("addsearchpath(): Added %s\n", path);
    return 0;
}

int32_t addprogramsearchpath(void)
{
    char exe[BMAX_PATH];
    // readlink writes no terminator, so one byte is held back for it.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) return -1;
    exe[n] = 0;
    char *slash = std::strrchr(exe, '/');
    if (!slash) return -1;
    // Cuts off the program's own name: "/opt/game/editor" becomes "/opt/game". For a program
    // directly in the root the slash itself is kept, giving "/".
    slash[slash == exe ? 1 : 0] = 0;
    return addsearchpath(exe);
}

void removesearchpaths(void)
{
    while (searchpathhead) {
        searchpathrec *n = searchpathhead->next;
        std::free(searchpathhead->path);
        std::free(searchpathhead);
        searchpathhead = n;
    }
    maxsearchpathlen = 0;
}

// The name with leading "/" skipped and "." and ".." resolved, so it stays below the folder it is
// looked up in. Empty when nothing is left.
static std::string relativename(const char *fn)
{
    while (*fn == '/') fn++;
    std::string s = fn;
    // The name is edited in place as a C string and may get shorter; the resize below then drops
    // what is left behind the new end.
    s.push_back(0);
    Bcorrectfilename(s.data(), 0);
    s.resize(std::strlen(s.c_str()));
    return s;
}

// Looks in the working folder, then in the search paths from newest to oldest. On success *where
// holds a malloc'd string the caller must free. Only existence is tested, so a folder can be found
// as well.
int32_t findfrompath(const char *fn, char **where)
{
    if (!fn || !where) return -1;
    if (pathsearchmode && fn[0] && access(fn, F_OK) == 0) {
        *where = dupstr(fn);
        return *where ? 0 : -1;
    }
    std::string rel = relativename(fn);
    if (rel.empty()) return -1;
    std::string tryname = "./" + rel;
    if (access(tryname.c_str(), F_OK) == 0) {
        *where = dupstr(tryname.c_str());
        return *where ? 0 : -1;
    }
    for (searchpathrec *sp = searchpathhead; sp; sp = sp->next) {
        tryname = std::string(sp->path) + rel;
        if (access(tryname.c_str(), F_OK) == 0) {
            *where = dupstr(tryname.c_str());
            return *where ? 0 : -1;
        }
    }
    return -1;
}

int openfrompath(const char *fn, int flags, int mode)
{
    char *pfn = nullptr;
    int h;
    // An existing file wins even when opening for writing, so a copy found on a search path is the
    // one written, not a new one in the working folder.
    if (findfrompath(fn, &pfn) == 0) {
        h = open(pfn, flags, mode);
        std::free(pfn);
    } else if (flags & O_CREAT) {
        // A file to be made that exists nowhere yet goes to the working folder (or, when names are
        // taken as written, where the name says).
        std::string rel = pathsearchmode ? std::string(fn ? fn : "") : relativename(fn ? fn : "");
        if (rel.empty()) return -1;
        h = open(rel.c_str(), flags, mode);
    } else {
        return -1;
    }
    if (h >= 0) {
        struct stat st;
        // Opening a folder for reading succeeds on POSIX systems, so it has to be sorted out here.
        // errno is set after close, which could change it.
        if (fstat(h, &st) == 0 && S_ISDIR(st.st_mode)) {  // a folder is not a file to read
            close(h);
            errno = EISDIR;
            return -1;
        }
    }
    return h;
}

// Turns the mode string into open flags so that the lookup of openfrompath also serves stdio.
// Letters it does not know, such as "b", are passed over here and still reach fdopen.
FILE *fopenfrompath(const char *fn, const char *mode)
{
    if (!fn || !mode) return nullptr;
    bool r = false, w = false, a = false, plus = false;
    for (const char *c = mode; *c; c++) {
        if (*c == 'r') r = true;
        else if (*c == 'w') w = true;
        else if (*c == 'a') a = true;
        else if (*c == '+') plus = true;
    }
    int flags;
    if (w) flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    else if (a) flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    else if (r) flags = plus ? O_RDWR : O_RDONLY;
    else return nullptr;
    int fd = openfrompath(fn, flags, S_IRUSR | S_IWUSR);
    if (fd < 0) return nullptr;
    FILE *f = fdopen(fd, mode);
    // On failure the descriptor still belongs to this function; on success fclose will close it.
    if (!f) close(fd);
    return f;
}

// ---- Group files ----------------------------------------------------------------------------

static const char grpmagic[12] = {'Q', 'u', 'i', 'l', 'l', 'm', 'o', 'r', 'v', 'a', 'n', 'e'};

// Slots below this number are in use without gaps; uninitsinglegroupfile moves later groups down
// to keep it so.
int32_t numgroupfiles = 0;
// The descriptor is also the handle initgroupfile returns and uninitsinglegroupfile looks for.
static int32_t groupfil[MAXGROUPFILES] = {-1, -1, -1, -1};
static int64_t groupfilpos[MAXGROUPFILES];  // data-relative position of the descriptor, -1 unknown
static int32_t gnumfiles[MAXGROUPFILES];
static char *gfilelist[MAXGROUPFILES];      // 16 bytes per member: terminated name, then its size
// The extra entry makes a member's size the difference to the next offset: sizes 10 and 20 give 0,
// 10, 30.
static int64_t *gfileoffs[MAXGROUPFILES];   // gnumfiles + 1 running offsets

// read may deliver less than asked, so it is repeated until n bytes are in. End of file before
// that counts as failure.
static bool readall(int fd, void *buf, size_t n)
{
    uint8_t *b = (uint8_t *)buf;
    while (n > 0) {
        ssize_t r = read(fd, b, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        b += r;
        n -= (size_t)r;
    }
    return true;
}

static void outofmemory(void)
{
    std::printf("Not enough memory for file grouping system\n");
    std::fflush(stdout);
    std::exit(1);
}

// Adds a group file or a ZIP, told apart by the first bytes and not by the name. Returns the
// descriptor for a group file, the result of kzaddstack for a ZIP, and -1 on failure.
int32_t initgroupfile(const char *filename)
{
    char *zfn = nullptr;
    if (!filename || findfrompath(filename, &zfn) < 0) return -1;
    int fd = open(zfn, O_RDONLY);
    if (fd < 0) {
        std::free(zfn);
        return -1;
    }
    uint8_t head[16];
    bool have4 = readall(fd, head, 4);
    if (have4 && head[0] == 'P' && head[1] == 'K' && head[2] == 3 && head[3] == 4) {
        close(fd);
        int32_t r = kzaddstack(zfn);
        std::free(zfn);
        return r;
    }
    std::free(zfn);
    // Comes after the ZIP branch, since a ZIP takes none of these slots.
    if (numgroupfiles >= MAXGROUPFILES) {
        initprintf("%s: already %d group files open, not added\n", filename, MAXGROUPFILES);
        close(fd);
        return -1;
    }
    if (!have4 || !readall(fd, head + 4, 12) || std::memcmp(head, grpmagic, 12) != 0) {
        close(fd);
        return -1;
    }

    // The directory is outside input: its count and sizes must describe this file.
    struct stat st;
    // If fstat fails the size of 0 makes the limit below -1, so even a count of 0 is refused.
    int64_t filesize = fstat(fd, &st) == 0 ? (int64_t)st.st_size : 0;
    int32_t count = rdi32(head + 12);
    // Each member needs 16 directory bytes after the 16 byte header: a file of 116 bytes can hold
    // at most (116 - 16) / 16 = 6. This bounds the allocations below.
    if (count < 0 || (int64_t)count > (filesize - 16) / 16) {
        initprintf("%s: damaged group file directory (%d members), not used\n", filename, count);
        close(fd);
        return -1;
    }
    // The extra byte keeps the request above 0 for an empty group; malloc(0) may return null,
    // which would be taken for lack of memory.
    char *list = (char *)std::malloc((size_t)count * 16 + 1);
    int64_t *offs = (int64_t *)std::malloc(((size_t)count + 1) * sizeof(int64_t));
    if (!list || !offs) outofmemory();
    if (!readall(fd, list, (size_t)count * 16)) {
        initprintf("%s: group file directory cut short, not used\n", filename);
        std::free(list);
        std::free(offs);
        close(fd);
        return -1;
    }
    int64_t datasize = filesize - 16 * ((int64_t)count + 1);
    int64_t sum = 0;
    for (int32_t i = 0; i < count; i++) {
        int32_t size = rdi32((uint8_t *)list + i * 16 + 12);
        offs[i] = sum;
        sum += size;
        // Tested for each member, so every stored offset lies within the data. The sum has 64 bits
        // and cannot overflow from 32-bit sizes.
        if (size < 0 || sum > datasize) {
            initprintf("%s: member %d has a bad size (%d), group file not used\n", filename, i, size);
            std::free(list);
            std::free(offs);
            close(fd);
            return -1;
        }
        // Overwrites the first byte of the size, so it must follow the read above.
        list[i * 16 + 12] = 0;  // terminates a 12-character name
    }
    offs[count] = sum;

    // A slot is taken only after all checks have passed; a refused file leaves the tables as they
    // were.
    int32_t k = numgroupfiles++;
    groupfil[k] = fd;
    // The directory has just been read, so the descriptor stands at the first data byte.
    groupfilpos[k] = 0;
    gnumfiles[k] = count;
    gfilelist[k] = list;
    gfileoffs[k] = offs;
    return fd;
}

// ---- File handles ---------------------------------------------------------------------------

enum { SRC_DISK = 255, SRC_ZIP = 254 };

// The meaning depends on filegrp: a descriptor for disk files, the stream's identity for ZIP
// members, the member's index for group files. -1 marks a free handle.
static int32_t filehan[MAXOPENFILES] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// SRC_DISK, SRC_ZIP or the slot of a group; values below MAXGROUPFILES are group slots.
static uint8_t filegrp[MAXOPENFILES];
// Read position within a ZIP or group member. For disk files the system keeps the position and
// this stays at 0.
static int32_t filepos[MAXOPENFILES];
// Names of ZIP members, kept because makecurrent has to open them again.
static char filenamsav[MAXOPENFILES][260];
// The handle that owns the ZIP layer's stream, or -1.
static int32_t kzcurhand = -1;

static bool validhandle(int32_t h) { return h >= 0 && h < MAXOPENFILES && filehan[h] != -1; }

// Releases one slot but leaves a gap; the callers adjust numgroupfiles and the open handles.
static void freegrouptables(int32_t k)
{
    close(groupfil[k]);
    std::free(gfilelist[k]);
    std::free(gfileoffs[k]);
    groupfil[k] = -1;
    gfilelist[k] = nullptr;
    gfileoffs[k] = nullptr;
    gnumfiles[k] = 0;
}

void uninitgroupfile(void)
{
    for (int32_t k = 0; k < numgroupfiles; k++) freegrouptables(k);
    numgroupfiles = 0;
    // Handles into groups become invalid with them, while disk and ZIP handles stay open.
    for (int32_t h = 0; h < MAXOPENFILES; h++)
        if (filehan[h] != -1 && filegrp[h] < MAXGROUPFILES) filehan[h] = -1;
}

void uninitsinglegroupfile(int32_t grphandle)
{
    int32_t k = 0;
    while (k < numgroupfiles && groupfil[k] != grphandle) k++;
    if (grphandle < 0 || k >= numgroupfiles) return;
    freegrouptables(k);
    for (int32_t j = k + 1; j < numgroupfiles; j++) {
        groupfil[j - 1] = groupfil[j];
        groupfilpos[j - 1] = groupfilpos[j];
        gnumfiles[j - 1] = gnumfiles[j];
        gfilelist[j - 1] = gfilelist[j];
        gfileoffs[j - 1] = gfileoffs[j];
    }
    numgroupfiles--;
    // The last slot's pointers now live one slot lower, so they are cleared here without being
    // freed.
    groupfil[numgroupfiles] = -1;
    gfilelist[numgroupfiles] = nullptr;
    gfileoffs[numgroupfiles] = nullptr;
    gnumfiles[numgroupfiles] = 0;
    // Open handles follow the move: after group 1 of three is removed, its handles are closed and
    // those of group 2 refer to 1.
    for (int32_t h = 0; h < MAXOPENFILES; h++) {
        if (filehan[h] == -1 || filegrp[h] >= MAXGROUPFILES) continue;
        if (filegrp[h] == k) filehan[h] = -1;
        else if (filegrp[h] > k) filegrp[h]--;
    }
}

// The ZIP layer has one stream: a handle that wants it back saves the position of the one open,
// reopens its own member and moves to where it was. filehan holds the identity of the stream it
// last had, so a stream opened behind our back (the picture loader) is noticed too.
static int32_t makecurrent(int32_t h)
{
    // Both tests are needed: the handle may be the last one used here while the stream has since
    // been replaced elsewhere.
    if (kzcurhand == h && kzstreamid() == filehan[h]) return 0;
    if (kzcurhand >= 0 && kzcurhand != h && kzstreamid() == filehan[kzcurhand]) {
        // Must be read before the stream is closed, as it is the only record of where that handle
        // was.
        filepos[kzcurhand] = kztell();
        kzclose();
    }
    kzcurhand = -1;
    char buf[262];
    // The leading "|" marks a name inside an archive. The buffer holds the mark and the longest
    // saved name with its terminator.
    buf[0] = '|';
    std::strcpy(buf + 1, filenamsav[h]);
    intptr_t id = kzopen(buf);
    // The saved position is untouched, so a later call can try again from the same place.
    if (!id) return -1;
    filehan[h] = (int32_t)id;
    kzcurhand = h;
    kzseek(filepos[h], 0);
    return 0;
}

// Closes the open ZIP stream of another handle, keeping its position for its next use.
static void parkzipstream(void)
{
    if (kzcurhand < 0) return;
    // If another stream has taken its place there is nothing of ours to save or close, and only
    // the ownership is given up.
    if (kzstreamid() == filehan[kzcurhand]) {
        filepos[kzcurhand] = kztell();
        kzclose();
    }
    kzcurhand = -1;
}

// Opens a file for reading from disk (only with KOPEN_DISKFIRST), then from ZIPs, then from
// groups. KOPEN_FIRSTGROUP looks at group 0 alone. Returns a handle for kread and its companions,
// or -1.
int32_t kopen4load(const char *filename, int32_t searchmode)
{
    if (!filename) return -1;
    int32_t newhandle = MAXOPENFILES - 1;
    while (newhandle >= 0 && filehan[newhandle] != -1) newhandle--;
    if (newhandle < 0) {
        initprintf("TOO MANY FILES OPEN IN FILE GROUPING SYSTEM!\n");
        return -1;
    }

    if (searchmode == KOPEN_DISKFIRST) {
        int fil = openfrompath(filename, O_RDONLY, 0);
        if (fil >= 0) {
            filegrp[newhandle] = SRC_DISK;
            filehan[newhandle] = fil;
            filepos[newhandle] = 0;
            return newhandle;
        }
    }

    while (*filename == '/') filename++;
    // The ZIP layer has one stream, so the position of a member still open must be saved before
    // kzopen replaces it.
    parkzipstream();

    size_t namelen = std::strlen(filename);
    // The name must fit filenamsav with its terminator, so at most 259 characters; a cut name
    // could not be reopened later.
    if (searchmode != KOPEN_FIRSTGROUP && namelen > 0 && namelen < sizeof(filenamsav[0])) {
        char buf[262];
        buf[0] = '|';
        std::memcpy(buf + 1, filename, namelen + 1);
        intptr_t id = kzopen(buf);
        if (id) {
            filegrp[newhandle] = SRC_ZIP;
            filehan[newhandle] = (int32_t)id;
            filepos[newhandle] = 0;
            std::memcpy(filenamsav[newhandle], filename, namelen + 1);
            kzcurhand = newhandle;
            return newhandle;
        }
    }

    // Group directories hold names of up to 12 characters, so a longer one cannot match.
    if (namelen > 12 || namelen == 0) return -1;
    // Searching runs from the newest group to the oldest, so a file in a later group hides one of
    // the same name in an earlier group.
    int32_t k = searchmode == KOPEN_FIRSTGROUP ? (numgroupfiles > 0 ? 0 : -1) : numgroupfiles - 1;
    for (; k >= 0; k--) {
        // Within a group the last of several equal names wins.
        for (int32_t i = gnumfiles[k] - 1; i >= 0; i--) {
            if (Bstrcasecmp(gfilelist[k] + i * 16, filename) != 0) continue;
            filegrp[newhandle] = (uint8_t)k;
            filehan[newhandle] = i;
            filepos[newhandle] = 0;
            return newhandle;
        }
        if (searchmode == KOPEN_FIRSTGROUP) break;
    }
    return -1;
}

// Returns the number of bytes read, 0 at the end of the file and -1 for a bad handle or a failed
// read.
int32_t kread(int32_t handle, void *buffer, int32_t leng)
{
    if (!validhandle(handle)) return -1;
    if (leng <= 0 || !buffer) return 0;
    int32_t k = filegrp[handle];
    if (k == SRC_DISK) {
        ssize_t r;
        do r = read(filehan[handle], buffer, (size_t)leng);
        while (r < 0 && errno == EINTR);
        return (int32_t)r;
    }
    if (k == SRC_ZIP) {
        if (makecurrent(handle) < 0) return -1;
        int32_t r = kzread(buffer, leng);
        // Kept up to date after each read, so the member can be resumed even if its stream is
        // replaced elsewhere.
        filepos[handle] = kztell();
        return r;
    }
    if (k >= numgroupfiles || groupfil[k] < 0) return 0;

    int32_t i = filehan[handle];
    int64_t size = gfileoffs[k][i + 1] - gfileoffs[k][i];
    int64_t pos = filepos[handle];
    if (pos < 0 || pos >= size) return 0;
    // Stops at the member's end, as the next member's data follows directly: size 100, position 90
    // and a request of 20 give 10.
    int64_t n = size - pos < leng ? size - pos : leng;
    int64_t at = gfileoffs[k][i] + pos;
    // Members of a group share one descriptor. Seeking is skipped while it already stands in the
    // right place, as in sequential reads.
    if (at != groupfilpos[k]) {
        // Data begins behind the header and the directory. With 2 members, data offset 15 is at 16
        // * 3 + 15 = 63 in the file.
        if (lseek(groupfil[k], (off_t)(16 * ((int64_t)gnumfiles[k] + 1) + at), SEEK_SET) < 0) {
            groupfilpos[k] = -1;
            return -1;
        }
        groupfilpos[k] = at;
    }
    ssize_t r;
    do r = read(groupfil[k], buffer, (size_t)n);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        // Where the descriptor stands is no longer known; -1 equals no real offset, so the next
        // read seeks.
        groupfilpos[k] = -1;
        return -1;
    }
    // Advances by what was read, which may be less than asked for.
    filepos[handle] += (int32_t)r;
    groupfilpos[k] += r;
    return (int32_t)r;
}

int32_t klseek(int32_t handle, int32_t offset, int32_t whence)
{
    if (!validhandle(handle)) return -1;
    int32_t k = filegrp[handle];
    if (k == SRC_DISK) {
        // An unknown whence is passed on as -1, which lseek refuses.
        off_t r = lseek(filehan[handle], offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1);
        // Positions beyond 32 bits are reported as INT32_MAX; the file itself still moved to the
        // real one.
        return r > INT32_MAX ? INT32_MAX : (int32_t)r;
    }
    if (k == SRC_ZIP) {
        if (makecurrent(handle) < 0) return -1;
        int32_t r = kzseek(offset, whence);
        filepos[handle] = r;
        return r;
    }
    if (k >= numgroupfiles || groupfil[k] < 0) return -1;
    int32_t i = filehan[handle];
    int64_t base;
    switch (whence) {
    case 0: base = 0; break;
    case 1: base = filepos[handle]; break;
    case 2: base = gfileoffs[k][i + 1] - gfileoffs[k][i]; break;
    default: return -1;
    }
    // The position is not held to the member's bounds; kread answers one outside them with 0
    // bytes.
    filepos[handle] = lo32(base + offset);
    return filepos[handle];
}

int32_t kfilelength(int32_t handle)
{
    if (!validhandle(handle)) return -1;
    int32_t k = filegrp[handle];
    if (k == SRC_DISK) return Bfilelength(filehan[handle]);
    if (k == SRC_ZIP) {
        if (makecurrent(handle) < 0) return -1;
        return kzfilelength();
    }
    if (k >= numgroupfiles || groupfil[k] < 0) return -1;
    int32_t i = filehan[handle];
    // The cast loses nothing, since each size was read as a non-negative 32-bit number.
    return (int32_t)(gfileoffs[k][i + 1] - gfileoffs[k][i]);
}

int32_t ktell(int32_t handle)
{
    if (!validhandle(handle)) return -1;
    int32_t k = filegrp[handle];
    if (k == SRC_DISK) {
        // Moving by 0 from the current place asks the system for the position, which filepos does
        // not follow for disk files.
        off_t r = lseek(filehan[handle], 0, SEEK_CUR);
        return r > INT32_MAX ? INT32_MAX : (int32_t)r;
    }
    if (k == SRC_ZIP) {
        if (makecurrent(handle) < 0) return -1;
        return kztell();
    }
    if (k >= numgroupfiles || groupfil[k] < 0) return -1;
    return filepos[handle];
}

void kclose(int32_t handle)
{
    if (!validhandle(handle)) return;
    if (filegrp[handle] == SRC_DISK) {
        close(filehan[handle]);
    } else if (filegrp[handle] == SRC_ZIP && kzcurhand == handle) {
        // The stream is closed only if it is still this handle's. A parked member has none, and a
        // group's descriptor stays open for its other members.
        if (kzstreamid() == filehan[handle]) kzclose();
        kzcurhand = -1;
    }
    filehan[handle] = -1;
}

// ---- Listings -------------------------------------------------------------------------------

static bool isarchivesource(int32_t source) { return source == KLIST_SOURCE_ZIP || source == KLIST_SOURCE_GRP; }

// Inserts an entry in name order and returns 0, or 1 when the name is already listed from an equal
// or lower source number, or -1 on failure. Drives skip the ordering and go to the end.
int32_t klistaddentry(klistentry **rec, const char *name, int32_t type, int32_t source)
{
    if (!rec || !name) return -1;
    klistentry *last = nullptr, *at = nullptr;
    if (type != KLIST_DRIVES) {
        for (klistentry *e = *rec; e; last = e, e = e->next) {
            // Case is ignored as soon as one of the two names comes from an archive; two disk
            // names must match exactly.
            int cmp = (isarchivesource(source) || isarchivesource(e->source)) ? Bstrcasecmp(name, e->name)
                                                                              : std::strcmp(name, e->name);
            if (cmp == 0) {
                // The lower source number wins; a better source takes over the entry in place, so
                // a name appears once.
                if (source >= e->source) return 1;
                e->type = type;
                e->source = source;
                return 0;
            }
            // The list is sorted, so the first greater name marks the place to insert and no equal
            // one can follow under the same comparison.
            if (cmp < 0) {
                at = e;
                break;
            }
        }
    } else {
        for (klistentry *e = *rec; e; e = e->next) last = e;
    }

    size_t len = std::strlen(name);
    // Record and name share one block, which is why klistfree needs a single free for each entry.
    klistentry *n = (klistentry *)std::malloc(sizeof(klistentry) + len + 1);
    if (!n) return -1;
    n->name = (char *)(n + 1);
    std::memcpy(n->name, name, len + 1);
    n->type = type;
    n->source = source;
    n->usera = n->userb = 0;
    if (at) {  // before the first greater entry
        n->next = at;
        n->prev = at->prev;
        // Without a predecessor the new entry becomes the head, and the caller's pointer has to
        // change.
        if (at->prev) at->prev->next = n;
        else *rec = n;
        at->prev = n;
    } else {  // at the end
        n->next = nullptr;
        n->prev = last;
        if (last) last->next = n;
        else *rec = n;
    }
    return 0;
}

void klistfree(klistentry *rec)
{
    while (rec) {
        // Read before the record is freed, as it lies inside it.
        klistentry *n = rec->next;
        std::free(rec);
        rec = n;
    }
}

// Adds the entries of one disk folder. false when memory runs out.
static bool listdiskfolder(klistentry **rec, const std::string &folder, const char *mask, int32_t type, int32_t source)
{
    BDIR *dir = Bopendir(folder.empty() ? "." : folder.c_str());
    // A folder that cannot be opened is no error: a search path need not contain the requested
    // subfolder.
    if (!dir) return true;
    bool ok = true;
    while (Bdirent *de = Breaddir(dir)) {
        if (!std::strcmp(de->name, ".") || !std::strcmp(de->name, "..")) continue;
        bool isdir = S_ISDIR(de->mode);
        // KLIST_DIRS drops files and KLIST_FILES drops folders; with neither set both kinds pass.
        if ((type & KLIST_DIRS) && !isdir) continue;
        if ((type & KLIST_FILES) && isdir) continue;
        if (!Bwildmatch(de->name, mask)) continue;
        if (klistaddentry(rec, de->name, isdir ? KLIST_DIRS : KLIST_FILES, source) < 0) {
            ok = false;
            break;
        }
    }
    Bclosedir(dir);
    return ok;
}

// Merges disk folders, archive members and drives into one list, which the caller frees with
// klistfree. Null means failure or simply an empty list.
klistentry *klistpath(const char *path, const char *mask, int32_t type)
{
    if (!path || !mask) return nullptr;
    klistentry *rec = nullptr;
    const char *p = path;
    while (*p == '.' || *p == '/') p++;
    std::string rel = p;
    while (!rel.empty() && rel.back() == '/') rel.pop_back();

    auto fail = [&]() {
        // Frees what was gathered so far, so a caller never gets half a list.
        klistfree(rec);
        return (klistentry *)nullptr;
    };

    // Below the top folder a way back up is offered when folders are wanted.
    if (!rel.empty() && (type & KLIST_DIRS))
        if (klistaddentry(&rec, "..", KLIST_DIRS, KLIST_SOURCE_CWD) < 0) return fail();

    if (!(type & KLIST_NODISK)) {
        if (pathsearchmode) {
            if (!listdiskfolder(&rec, path, mask, type, KLIST_SOURCE_CWD)) return fail();
        } else {
            if (!listdiskfolder(&rec, "./" + rel, mask, type, KLIST_SOURCE_CWD)) return fail();
            // Each search path gets the next number, so for equal names klistaddentry keeps the
            // path that findfrompath would reach first.
            int32_t source = KLIST_SOURCE_PATH;
            for (searchpathrec *sp = searchpathhead; sp; sp = sp->next, source++)
                if (!listdiskfolder(&rec, std::string(sp->path) + rel, mask, type, source)) return fail();
        }
    }

    if (!pathsearchmode) {
        std::string pattern = rel.empty() ? std::string(mask) : rel + "/" + mask;
        kzfindfilestart(pattern.c_str());
        char buf[BMAX_PATH + 8];
        while (kzfindfile(buf, sizeof(buf))) {
            if (buf[0] != '|') continue;  // the disk was listed above
            char *name = buf + 1;
            size_t len = std::strlen(name);
            bool isdir = len > 0 && name[len - 1] == '/';
            // Folders in archives end in a slash; it is removed so they match disk folders of the
            // same name.
            if (isdir) name[--len] = 0;
            if (!rel.empty()) {
                // The slash after the prefix is tested too: with "maps" the member "maps/e1.map"
                // is listed as "e1.map", while "maps2/e1.map" is skipped.
                if (len <= rel.size() || Bstrncasecmp(name, rel.c_str(), rel.size()) != 0 || name[rel.size()] != '/')
                    continue;
                name += rel.size() + 1;
            }
            // Drops the folder's own entry and anything deeper than one level.
            if (!name[0] || std::strchr(name, '/')) continue;
            if ((type & KLIST_DIRS) && !isdir) continue;
            if ((type & KLIST_FILES) && isdir) continue;
            if (klistaddentry(&rec, name, isdir ? KLIST_DIRS : KLIST_FILES, KLIST_SOURCE_ZIP) < 0) return fail();
        }

        // Group files have no folders, so their members belong to the top level only.
        if (rel.empty() && (type & KLIST_FILES)) {
            for (int32_t k = 0; k < numgroupfiles; k++)
                for (int32_t i = gnumfiles[k] - 1; i >= 0; i--) {
                    const char *name = gfilelist[k] + i * 16;
                    if (!Bwildmatch(name, mask)) continue;
                    if (klistaddentry(&rec, name, KLIST_FILES, KLIST_SOURCE_GRP) < 0) return fail();
                }
        }
    }

    if (type & KLIST_DRIVES) {
        char **drives = Bgetsystemdrives();
        if (drives) {
            for (char **d = drives; *d; d++)
                if (klistaddentry(&rec, *d, KLIST_DRIVES, 0) < 0) {
                    // The array is released on this way out as well; the names were copied into
                    // the list entries.
                    std::free(drives);
                    return fail();
                }
            std::free(drives);
        }
    }
    return rec;
}
