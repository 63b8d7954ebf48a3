// Writing a user's file whole or not at all: temporary file beside it, checked writes, rename into place.
#include "filewrite.h"

#include <cerrno>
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
    // No such file yet, or a link whose target is missing: follow the links by hand, so a dangling link gets
    // its target created and is never itself replaced by a plain file.
    std::string at = name;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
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

std::string filewritetemp(const std::string &target, const void *data, size_t len)
{
    if (target.empty()) {
        errno = ELOOP;
        return "";
    }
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
