// The game's start-up window: the message log it shows and its modal run.
#include "startwin_game.h"

#include "baselayer.h"

#include <cstdlib>
#include <string>

// pending: the GTK 3 settings window (data sets, video mode, options, message view) shown by the game's start-up;
// until it exists the window is never shown and the messages are only kept.

static bool windowopen = false;
static std::string messagelog;
static std::string windowtitle;

// The log keeps its newest text once it grows past this many characters.
static const size_t MAXLOG = 65536;

int32_t startwin_open(void)
{
    if (windowopen) return 1;
    windowopen = true;
    return 0;
}

int32_t startwin_close(void)
{
    windowopen = false;
    return 0;
}

void startwin_puts(const char *text)
{
    if (!text) return;
    messagelog += text;
    if (messagelog.size() > MAXLOG) messagelog.erase(0, messagelog.size() - MAXLOG);
}

void startwin_settitle(const char *title) { windowtitle = title ? title : ""; }

void startwin_idle(void) {}

const char *startwin_messages(void) { return messagelog.c_str(); }

// Runs the window modally: 1 "Start", 0 cancelled. With no display there is nobody to ask, so the game starts
// with the current settings, as if "Start" had been pressed.
int32_t startwin_run(void)
{
    const char *display = std::getenv("DISPLAY");
    if (!display || !display[0]) return 1;
    // pending: the settings window's modal run; until it exists a display start also goes ahead as "Start"
    return 1;
}
