// What the platform layer said during a test: the start-up window's side of initprintf and the console log.
#pragma once

#include <string>

namespace capture {

// Makes the recording window the program's start-up window (done for every test program that links capture.cpp).
void install();

// Text handed to startwin_puts since the last clear.
std::string startwin();
void clear();
// Number of startwin_open, startwin_close and startwin_idle calls, and the last title.
int opens();
int closes();
int idles();
std::string title();

// Sends the console's output to a log file in a fresh folder; consolelog() reads what it holds.
void startconsolelog();
std::string consolelog();

} // namespace capture
