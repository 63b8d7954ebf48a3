// The platform layer's services shared by every subsystem: diagnostics, message boxes, the title.
#pragma once

#include <cstdint>

// Diagnostic output: standard output, the console and the start-up window.
void initprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// Does nothing (debug output is compiled out).
void debugprintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
