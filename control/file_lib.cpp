// File calls that end the program instead of returning a failure, for the control library's readers.
// Part of the file layer: it speaks to the system's descriptors directly.
#include "file_lib.h"

#include "cache1d.h"
#include "util_lib.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The names of descriptors 0..19, for the messages of fatal errors.
#define MAXFILENAMES 20
static char *FileNames[MAXFILENAMES];

static const char *nameof(int32_t handle)
{
    return (handle >= 0 && handle < MAXFILENAMES && FileNames[handle]) ? FileNames[handle] : "";
}

int32_t SafeOpen(const char *name, int32_t flags, int32_t mode)
{
    int32_t handle = openfrompath(name, flags, mode);
    if (handle < 0) Error("Error opening %s: %s", name, std::strerror(errno));
    if (handle < MAXFILENAMES) {
        std::free(FileNames[handle]);
        FileNames[handle] = strdup(name);
    }
    return handle;
}

int32_t SafeOpenRead(const char *name, int32_t filetype)
{
    if (filetype != 0 && filetype != 1) Error("SafeOpenRead: Illegal filetype specified");
    return SafeOpen(name, O_RDONLY, S_IRUSR);
}

void SafeClose(int32_t handle)
{
    if (handle < 0) return;
    if (close(handle) < 0) {
        if (handle < MAXFILENAMES) Error("Unable to close file %s", nameof(handle));
        Error("Unable to close file");
    }
    if (handle < MAXFILENAMES) {
        std::free(FileNames[handle]);
        FileNames[handle] = nullptr;
    }
}

void SafeRead(int32_t handle, void *buffer, int32_t count)
{
    // read() may answer in parts (pipes, signals); only the end of the file or an error is a failure.
    char *p = static_cast<char *>(buffer);
    int32_t got = 0;
    errno = 0;
    while (got < count) {
        ssize_t n = read(handle, p + got, (size_t)(count - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += (int32_t)n;
    }
    if (got < count) {
        int err = errno;
        const char *text = err == 0 ? "end of file" : std::strerror(err);
        // The name is copied out before SafeClose forgets it.
        char name[256];
        std::snprintf(name, sizeof(name), "%s", nameof(handle));
        SafeClose(handle);
        if (handle < MAXFILENAMES) Error("File read failure %s reading %d bytes from file %s.", text, count, name);
        Error("File read failure %s reading %d bytes.", text, count);
    }
}

int32_t SafeFileLength(int32_t handle)
{
    if (handle < 0) return -1;
    struct stat st;
    if (fstat(handle, &st) < 0) return -1;
    if (st.st_size > INT32_MAX) return -1;
    return (int32_t)st.st_size;
}

int32_t SafeFileExists(const char *path)
{
    return path && access(path, F_OK) == 0 ? 1 : 0;
}
