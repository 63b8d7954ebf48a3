// Fatal errors with a shut-down hook, command-line switches, allocation that never fails, byte order.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- fatal errors and arguments ----

// Registers the function Error runs before it prints and exits (replaces any earlier one; NULL = none).
void RegisterShutdownFunction(void (*shutdown)(void));
// Runs the shut-down function once, prints the formatted message and two newlines to standard output
// and exits with status 1. A NULL format prints nothing and exits with status 0.
[[noreturn]] void Error(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The 1-based position of the first argument that is '-' or '/' followed by name (case ignored), 0 when none.
int32_t CheckParm(const char *name);

// ---- memory that ends the program on failure ----

void *SafeMalloc(size_t size);
// Reallocates *pointer to size bytes and stores the new block in *pointer.
void SafeRealloc(void **pointer, size_t size);
// Frees a block; freeing NULL is a fatal error.
void SafeFree(void *pointer);

// ---- numbers and byte order ----

int32_t ParseHex(const char *text);
int32_t ParseNum(const char *text);
// File fields are little-endian and so is the host: only the width changes.
int16_t IntelShort(int16_t x);
int32_t IntelLong(int32_t x);
int16_t MotoShort(int16_t x);
int32_t MotoLong(int32_t x);
