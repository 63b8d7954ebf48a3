// Safe replacement of a user's file: written beside it under a temporary name, then renamed over it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// The path a write to `name` replaces: a symbolic link is followed, so its target is replaced and the link
// stays; a name that does not exist yet is returned as given. A link whose target does not exist gives ""
// (errno ENOENT): no file is ever created through a link. A chain of links that never ends gives "" (errno
// ELOOP). filewritetemp refuses "".
std::string filewritetarget(const char *name);

// Writes the bytes to a new temporary file in the target's folder, every write and the close checked. The
// file takes the mode of the target when it exists, else the mode a new file gets (0666 less the umask).
// Returns the temporary name, or "" on failure with nothing left behind; a file-size limit fails the write
// (errno EFBIG) as a full disk does, without the signal that would end the program.
std::string filewritetemp(const std::string &target, const void *data, size_t len);

// The whole replacement: the file named `name` (or a link's target) ends up holding exactly the bytes, or
// is left as it was and false is returned (errno tells why).
bool filereplace(const char *name, const void *data, size_t len);

// As filereplace, but for a name that must not exist yet: the finished file is linked in under its name, so
// an existing file is never overwritten (false with errno EEXIST) and a half-written file never appears.
bool filecreate(const char *name, const void *data, size_t len);

// What a name holds with its links followed, and (islink) whether the name itself is a symbolic link.
enum filekind { FILEKIND_NONE, FILEKIND_REGULAR, FILEKIND_OTHER };
filekind filekindof(const char *name, bool *islink);

// Opens a file for reading in binary mode only when it is a regular file (links followed): a named pipe, a
// device or a folder gives null at once (errno EINVAL), never a wait.
FILE *fileopenregular(const char *name);
