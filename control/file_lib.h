// File calls that end the program instead of returning a failure, for the control library's readers.
#pragma once

#include <cstddef>
#include <cstdint>

// Opens name along the engine's search paths; a failure is fatal. Returns the descriptor.
int32_t SafeOpen(const char *name, int32_t flags, int32_t mode);
// Opens name read-only (filetype 0 or 1; any other type is fatal).
int32_t SafeOpenRead(const char *name, int32_t filetype);
// Closes a descriptor (negative ones are ignored); a failure is fatal.
void SafeClose(int32_t handle);
// Reads exactly count bytes; fewer is fatal (the descriptor is closed first).
void SafeRead(int32_t handle, void *buffer, int32_t count);
// The file's size, -1 for a negative descriptor or when it cannot be told.
int32_t SafeFileLength(int32_t handle);
// 1 when path exists as given (no search paths), else 0.
int32_t SafeFileExists(const char *path);
