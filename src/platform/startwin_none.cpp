// The start-up window of a program that has none (tools and tests): messages go to the console and standard
// output only. Programs with a window of their own replace every one of these.
#include "baselayer.h"

__attribute__((weak)) int32_t startwin_open(void) { return 0; }
__attribute__((weak)) int32_t startwin_close(void) { return 0; }
__attribute__((weak)) void startwin_puts(const char *) {}
__attribute__((weak)) void startwin_settitle(const char *) {}
__attribute__((weak)) void startwin_idle(void) {}
