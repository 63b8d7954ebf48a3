// The start-up window: the calls the platform layer makes, handed to the window the program has set, and the
// message log that the game and the editor use as their window for now.
#include "baselayer.h"

#include <string>

// ---------------------------------------------------------------------------------------------------------------
// The program's window

static const startwinops *window = nullptr;

void startwin_setwindow(const startwinops *w) { window = w; }
const startwinops *startwin_getwindow(void) { return window; }

int32_t startwin_open(void) { return window ? window->open() : 0; }
int32_t startwin_close(void) { return window ? window->close() : 0; }

void startwin_puts(const char *text)
{
    if (window) window->puts(text);
}

void startwin_settitle(const char *title)
{
    if (window) window->settitle(title);
}

void startwin_idle(void)
{
    if (window) window->idle();
}

// ---------------------------------------------------------------------------------------------------------------
// The message log

static bool logopen = false;
static std::string messagelog;
static std::string logtitle;

// The log keeps its newest text once it grows past this many characters.
static const size_t MAXLOG = 65536;

static int32_t log_open(void)
{
    if (logopen) return 1;
    logopen = true;
    return 0;
}

static int32_t log_close(void)
{
    logopen = false;
    return 0;
}

static void log_puts(const char *text)
{
    if (!text) return;
    messagelog += text;
    if (messagelog.size() > MAXLOG) messagelog.erase(0, messagelog.size() - MAXLOG);
}

static void log_settitle(const char *title) { logtitle = title ? title : ""; }

static void log_idle(void) {}

const startwinops startwin_messagelog = {log_open, log_close, log_puts, log_settitle, log_idle};

const char *startwin_messages(void) { return messagelog.c_str(); }
