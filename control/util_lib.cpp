// Fatal errors with a shut-down hook, command-line switches, allocation that never fails, byte order.
#include "util_lib.h"

#include "baselayer.h"
#include "compat.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---- fatal errors ----

static void (*ShutDown)(void) = nullptr;

void RegisterShutdownFunction(void (*shutdown)(void)) { ShutDown = shutdown; }

void Error(const char *format, ...)
{
    // A shut-down hook that fails and calls Error again must not loop: it runs only once.
    void (*hook)(void) = ShutDown;
    ShutDown = nullptr;
    if (hook) hook();

    if (!format) std::exit(0);

    va_list va;
    va_start(va, format);
    std::vprintf(format, va);
    va_end(va);
    std::printf("\n\n");
    std::fflush(stdout);
    std::exit(1);
}

// ---- command-line switches ----

// The whole position is returned: an argument past the 255th is still found.
int32_t CheckParm(const char *name)
{
    if (!name || !vorlenargv) return 0;
    for (int32_t i = 1; i < vorlenargc; i++) {
        const char *arg = vorlenargv[i];
        if (!arg || (arg[0] != '-' && arg[0] != '/')) continue;
        if (!Bstrcasecmp(arg + 1, name)) return i;
    }
    return 0;
}

// ---- memory ----

void *SafeMalloc(size_t size)
{
    // malloc(0) may answer NULL, which is not a failure: always ask for at least a byte.
    void *p = std::malloc(size ? size : 1);
    if (!p) Error("SafeMalloc failure for %zu bytes", size);
    return p;
}

void SafeRealloc(void **pointer, size_t size)
{
    void *p = std::realloc(*pointer, size ? size : 1);
    if (!p) Error("SafeRealloc failure for %zu bytes", size);
    *pointer = p;
}

void SafeFree(void *pointer)
{
    if (!pointer) Error("Tried to deallocate NULL pointer.");
    std::free(pointer);
}

// ---- numbers and byte order ----

int32_t ParseHex(const char *text) { return (int32_t)std::strtol(text, nullptr, 16); }
int32_t ParseNum(const char *text) { return (int32_t)std::strtol(text, nullptr, 10); }

int16_t IntelShort(int16_t x) { return x; }
int32_t IntelLong(int32_t x) { return x; }
int16_t MotoShort(int16_t x) { return x; }
int32_t MotoLong(int32_t x) { return x; }
