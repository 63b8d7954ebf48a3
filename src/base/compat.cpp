// Portable folder lookup, directory enumeration, tokenizing and path normalisation.
#include "compat.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ---- Folders -----------------------------------------------------------------------------

const char *const Bsystemsupportdirs[] = {"/usr/local/share", "/usr/share", nullptr};

// The copy comes from malloc and belongs to the caller, who releases it with free; null when
// memory runs out.
static char *dupstring(const std::string &s)
{
    char *p = (char *)std::malloc(s.size() + 1);
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

char *Bgethomedir(void)
{
    const char *home = std::getenv("HOME");
    if (home && home[0]) return dupstring(home);
    // HOME unset (a daemon, a bare environment): fall back to the password database.
    struct passwd pw, *res = nullptr;
    // The strings in pw point into this local buffer, so the folder must be copied before
    // returning.
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof(buf), &res) == 0 && res && res->pw_dir && res->pw_dir[0])
        return dupstring(res->pw_dir);
    return nullptr;
}

// A global request takes the first system folder. Otherwise an absolute XDG_DATA_HOME wins, then
// .local/share under the home folder; null if no home is known.
char *Bgetsupportdir(int global)
{
    if (global) return dupstring(Bsystemsupportdirs[0]);
    // XDG says a relative value is invalid and must be ignored.
    const char *xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return dupstring(xdg);
    char *home = Bgethomedir();
    if (!home) return nullptr;
    std::string s = std::string(home) + "/.local/share";
    std::free(home);
    return dupstring(s);
}

// Only the name is lower-cased, not the base: with HOME /home/u and no XDG_DATA_HOME, "MyGame"
// gives /home/u/.local/share/mygame. The folder is not created, and appname must not be null.
char *Bgetappdir(int global, const char *appname)
{
    char *base = Bgetsupportdir(global);
    if (!base) return nullptr;
    std::string s = base;
    std::free(base);
    s += '/';
    for (const char *p = appname; *p; p++) s += (char)std::tolower((unsigned char)*p);
    return dupstring(s);
}

// Some C libraries allocate a buffer when getcwd gets null; refusing it here means the result is
// the caller's own buffer or null.
char *Bgetcwd(char *buf, size_t size) { return (buf && size) ? getcwd(buf, size) : nullptr; }

int32_t Bmkdir(const char *name, uint32_t mode) { return mkdir(name, (mode_t)mode) ? -1 : 0; }

int32_t Bchdir(const char *name) { return chdir(name) ? -1 : 0; }

// POSIX systems have one file tree and no drive letters, so there is no list to return.
char **Bgetsystemdrives(void) { return nullptr; }

int32_t Bfilelength(int fd)
{
    struct stat st;
    if (fstat(fd, &st) < 0) return -1;
    // A file of 3 GB reports INT32_MAX instead of wrapping to a negative length, which would look
    // like the error value.
    if (st.st_size > INT32_MAX) return INT32_MAX;
    return (int32_t)st.st_size;
}

// ---- Directory enumeration ---------------------------------------------------------------

struct BDIR {
    DIR *dir;
    std::string path;
    // Storage for the text info.name points to, so that pointer holds only until the next Breaddir
    // or Bclosedir on this folder.
    std::string name;
    Bdirent info;
};

BDIR *Bopendir(const char *name)
{
    DIR *d = opendir(name);
    if (!d) return nullptr;
    BDIR *b = new BDIR();
    b->dir = d;
    b->path = name;
    return b;
}

// The returned entry lives inside the BDIR and is overwritten by the next call; copy what must
// last.
Bdirent *Breaddir(BDIR *dir)
{
    if (!dir) return nullptr;
    struct dirent *de = readdir(dir->dir);
    if (!de) return nullptr;
    dir->name = de->d_name;
    dir->info.name = dir->name.data();
    dir->info.namlen = (uint16_t)dir->name.size();
    // readdir gives a bare name, which stat would look up in the current folder, so the opened
    // path goes in front.
    std::string full = dir->path + "/" + dir->name;
    struct stat st;
    if (stat(full.c_str(), &st) == 0) {
        dir->info.mode = (uint32_t)st.st_mode;
        dir->info.size = st.st_size > UINT32_MAX ? UINT32_MAX : (uint32_t)st.st_size;
        dir->info.mtime = (uint32_t)st.st_mtime;
    } else {
        // An entry that can't be examined, such as a dangling link, is still returned, with zeros
        // for its details.
        dir->info.mode = dir->info.size = dir->info.mtime = 0;
    }
    return &dir->info;
}

int32_t Bclosedir(BDIR *dir)
{
    if (!dir) return -1;
    closedir(dir->dir);
    delete dir;
    return 0;
}

// ---- Strings and names -------------------------------------------------------------------

char *Bstrtoken(char *s, const char *delim, char **ptrptr, int chop)
{
    // Pass the text on the first call and null afterwards to go on from *ptrptr. With "," as
    // delimiter and chop set, "a,,b" yields "a", "b", then null, since runs of delimiters are
    // skipped. Without chop the text is not changed, and a token's pointer runs on through the
    // rest of the string.
    char *p = s ? s : *ptrptr;
    if (!p) return nullptr;
    while (*p && std::strchr(delim, *p)) p++;
    if (!*p) {
        *ptrptr = nullptr;
        return nullptr;
    }
    char *start = p;
    while (*p && !std::strchr(delim, *p)) p++;
    if (!*p) {
        *ptrptr = nullptr;
    } else if (chop) {
        *p = 0;
        *ptrptr = p + 1;
    } else {
        *ptrptr = p;
    }
    return start;
}

// Rewrites the path in place without looking at the disk, so links are not resolved.
// "/a/./b/../c.txt" becomes "/a/c.txt", or "/a/" with removefn.
int32_t Bcorrectfilename(char *filename, int removefn)
{
    size_t len = std::strlen(filename);
    bool leading = len > 0 && filename[0] == '/';
    bool trailing = len > 0 && filename[len - 1] == '/';

    std::vector<std::string> parts;
    const char *p = filename;
    while (*p) {
        while (*p == '/') p++;
        if (!*p) break;
        const char *e = std::strchr(p, '/');
        size_t n = e ? (size_t)(e - p) : std::strlen(p);
        std::string comp(p, n);
        p += n;
        if (comp == ".") continue;
        if (comp == "..") {
            // A ".." with nothing left to remove is dropped, so "/../x" becomes "/x".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(comp);
        if (parts.size() >= 64) break;
    }

    // A path ending in "/" has no file name to drop, so "a/b/" keeps b.
    if (removefn && !trailing) {
        if (!parts.empty()) parts.pop_back();
        trailing = true;
    }

    std::string out;
    if (parts.empty()) {
        if (leading || trailing) out = "/";
    } else {
        if (leading) out = "/";
        for (size_t i = 0; i < parts.size(); i++) {
            if (i) out += '/';
            out += parts[i];
        }
        if (trailing) out += '/';
    }
    // The result is never longer than the input except for one added "/" when the last name
    // was dropped, and that replaces at least one removed character.
    std::memcpy(filename, out.c_str(), out.size() + 1);
    return 0;
}

// A relative name is first joined to the current folder: in /games, "maps/one.map" gives
// "/games/maps/". len is the capacity of filename including the final zero; on -1 filename is
// unchanged.
int32_t Bcanonicalisefilename(char *filename, int removefn, int32_t len)
{
    (void)removefn;  // the result is always the folder
    std::string full;
    if (filename[0] == '/') {
        full = filename;
    } else {
        char cwd[BMAX_PATH + 1];
        if (!getcwd(cwd, sizeof(cwd))) return -1;
        full = cwd;
        if (full.empty() || full.back() != '/') full += '/';
        full += filename;
    }
    // The work is done on a copy because the joined path may be longer than filename can hold.
    std::vector<char> buf(full.begin(), full.end());
    buf.push_back(0);
    buf.push_back(0);  // room for the "/" a dropped name may add
    if (Bcorrectfilename(buf.data(), 1) < 0) return -1;
    size_t n = std::strlen(buf.data());
    if (len <= 0 || n + 1 > (size_t)len) return -1;
    std::memcpy(filename, buf.data(), n + 1);
    return 0;
}

// A name's byte as names compare: A-Z lower-cased, and with slashes a backslash taken as "/".
static inline int namechar(unsigned char c, int slashes)
{
    // Only ASCII letters are folded, so comparisons don't depend on the locale.
    if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
    if (slashes && c == '\\') return '/';
    return c;
}

int32_t Bstrcasecmp(const char *a, const char *b)
{
    for (;; a++, b++) {
        const int d = namechar((unsigned char)*a, 0) - namechar((unsigned char)*b, 0);
        // With no difference, a zero in a means b ended too, so neither string is read past its
        // end.
        if (d || !*a) return d;
    }
}

int32_t Bstrncasecmp(const char *a, const char *b, size_t n)
{
    for (; n > 0; n--, a++, b++) {
        const int d = namechar((unsigned char)*a, 0) - namechar((unsigned char)*b, 0);
        if (d || !*a) return d;
    }
    return 0;
}

// An empty mask matches every name. For "aab" against "*ab", the star first takes nothing, "b"
// fails against the second "a", and the retry with the star taking one character succeeds.
int32_t Bwildmatch(const char *name, const char *mask, int slashes)
{
    // Iterative match with one backtrack point for the last "*": linear in practice, never recursive.
    if (!mask[0]) return 1;
    const char *starmask = nullptr, *starname = nullptr;
    while (*name) {
        if (*mask == '*') {
            starmask = ++mask;
            starname = name;
            continue;
        }
        const unsigned char m = (unsigned char)*mask, c = (unsigned char)*name;
        // A used-up mask must not match here; the test on m sends it to the backtrack step.
        if (m && (m == '?' || namechar(m, slashes) == namechar(c, slashes))) {
            mask++;
            name++;
            continue;
        }
        if (!starmask) return 0;
        mask = starmask;
        // The last star takes one more character and the rest of the mask is tried again.
        name = ++starname;
    }
    while (*mask == '*') mask++;
    // Stars left over may match nothing; any other remainder means the name was too short.
    return *mask == 0;
}

char *Bstrlwr(char *s)
{
    // A null string is passed through; otherwise the caller's text is changed in place.
    if (s)
        for (char *p = s; *p; p++) *p = (char)std::tolower((unsigned char)*p);
    return s;
}

char *Bstrupr(char *s)
{
    if (s)
        for (char *p = s; *p; p++) *p = (char)std::toupper((unsigned char)*p);
    return s;
}

int32_t Bgetsysmemsize(void) { return INT32_MAX; }
