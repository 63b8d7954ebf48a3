// The platform layer's diagnostics, shared by the game and the editor.
#include "baselayer.h"

#include <cstdarg>
#include <cstdio>

void initprintf(const char *fmt, ...)
{
    char buf[1024];
    va_list va;
    va_start(va, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    std::fputs(buf, stdout);
    std::fflush(stdout);
    // pending: hand the text to the console (OSD_Printf) and the start-up window (startwin_puts, startwin_idle)
}

void debugprintf(const char *, ...) {}
