// Safe replacement of a user's file: written beside it under a temporary name, then renamed over it.
#pragma once

#include <cstddef>
#include <string>

// The path a write to `name` replaces: a symbolic link is followed, so its target is replaced and the link
// stays; a name that does not exist yet is returned as given, a dangling link gives its target's path, and a
// chain of links that never ends gives "" (errno ELOOP; filewritetemp refuses it).
std::string filewritetarget(const char *name);

// Writes the bytes to a new temporary file in the target's folder, every write and the close checked. The
// file takes the mode of the target when it exists, else the mode a new file gets (0666 less the umask).
// Returns the temporary name, or "" on failure with nothing left behind.
std::string filewritetemp(const std::string &target, const void *data, size_t len);

// The whole replacement: the file named `name` (or a link's target) ends up holding exactly the bytes, or
// is left as it was and false is returned (errno tells why).
bool filereplace(const char *name, const void *data, size_t len);

// As filereplace, but for a name that must not exist yet: the finished file is linked in under its name, so
// an existing file is never overwritten (false with errno EEXIST) and a half-written file never appears.
bool filecreate(const char *name, const void *data, size_t len);
