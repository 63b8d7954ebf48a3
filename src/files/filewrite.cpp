// Writing a user's file whole or not at all: temporary file beside it, checked writes, rename into place.
#include "filewrite.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string filewritetarget(const char *name)
{
    char *real = realpath(name, nullptr);
    if (real) {
        std::string r = real;
        std::free(real);
        return r;
    }
    // No such file yet, or a link whose target is missing. A link that leads nowhere is refused: writing
    // through it would create a file wherever it points (a link that came with an archive may point
    // anywhere), and replacing it would lose the link.
    std::string at = name;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) {
            if (hops == 0) return at;
            errno = ENOENT;
            return "";
        }
        if (!S_ISLNK(st.st_mode)) return at;
        char link[4096];
        const ssize_t n = readlink(at.c_str(), link, sizeof(link) - 1);
        if (n < 0) return "";
        link[n] = 0;
        if (link[0] == '/') {
            at = link;
        } else {
            const size_t slash = at.rfind('/');
            at = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + link;
        }
    }
    errno = ELOOP;
    return "";
}

// The mode a file created now would get: 0666 less the process's umask.
static mode_t newfilemode(void)
{
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

// While a file is written, a file-size limit (ulimit -f) makes the write fail with EFBIG like a full disk,
// instead of ending the program with SIGXFSZ between a half-written temporary file and its removal.
namespace {
struct NoSizeSignal {
    struct sigaction old;
    bool kept;
    NoSizeSignal()
    {
        struct sigaction ign = {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        kept = sigaction(SIGXFSZ, &ign, &old) == 0;
    }
    ~NoSizeSignal()
    {
        if (kept) sigaction(SIGXFSZ, &old, nullptr);
    }
};
}  // namespace

std::string filewritetemp(const std::string &target, const void *data, size_t len)
{
    if (target.empty()) {
        if (errno != ENOENT) errno = ELOOP;
        return "";
    }
    const NoSizeSignal nosignal;
    std::string tmp = target + ".XXXXXX";
    const int fd = mkstemp(tmp.data()); // owner-only until its mode is set below
    if (fd < 0) return "";
    struct stat st;
    const mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : newfilemode();
    bool ok = fchmod(fd, mode) == 0;
    const char *p = static_cast<const char *>(data);
    size_t left = ok ? len : 0;
    while (left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= (size_t)n;
    }
    // The bytes reach the disk before the name can point at them, so a power cut leaves the old file or the
    // new one whole, never a new name on missing data.
    while (ok && fsync(fd) != 0) {
        if (errno != EINTR) ok = false;
    }
    int err = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        std::remove(tmp.c_str());
        errno = err ? err : EIO;
        return "";
    }
    return tmp;
}

// The folder's entry for a renamed or linked file is on disk once the folder itself is synced. A folder that
// cannot be opened or synced (some file systems refuse) leaves the file in place: the write itself succeeded.
static void syncfolderof(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (fsync(fd) != 0 && errno == EINTR) {
    }
    close(fd);
}

bool filereplace(const char *name, const void *data, size_t len)
{
    if (!name || !name[0]) {
        errno = EINVAL;
        return false;
    }
    const std::string target = filewritetarget(name);
    if (target.empty()) return false;  // errno from the link walk
    const std::string tmp = filewritetemp(target, data, len);
    if (tmp.empty()) return false;
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        std::remove(tmp.c_str());
        errno = err;
        return false;
    }
    syncfolderof(target);
    return true;
}

bool filecreate(const char *name, const void *data, size_t len)
{
    if (!name || !name[0]) {
        errno = EINVAL;
        return false;
    }
    const std::string target = name;
    const std::string tmp = filewritetemp(target, data, len);
    if (tmp.empty()) return false;
    const bool ok = link(tmp.c_str(), target.c_str()) == 0;
    const int err = errno;
    std::remove(tmp.c_str());
    if (ok) syncfolderof(target);
    errno = ok ? 0 : err;
    return ok;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading a user's file

filekind filekindof(const char *name, bool *islink)
{
    struct stat st;
    const bool link = name && lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
    if (islink) *islink = link;
    if (!name || stat(name, &st) != 0) return FILEKIND_NONE;
    return S_ISREG(st.st_mode) ? FILEKIND_REGULAR : FILEKIND_OTHER;
}

FILE *fileopenregular(const char *name)
{
    if (!name) {
        errno = EINVAL;
        return nullptr;
    }
    // Opened without waiting: a named pipe with no writer would otherwise hold the open for ever. What is
    // opened is checked before any read, so nothing but a regular file is ever read from.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE *f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}
