// A start-up window for the tests that records every call, and a console log to read back.
#include "capture.h"

#include "baselayer.h"
#include "bytes.h"
#include "osd.h"

#include <memory>

static std::string text, lasttitle;
static int nopen, nclose, nidle;
static std::unique_ptr<fixtures::TempDir> logdir;

static int32_t capture_open(void)
{
    nopen++;
    return 0;
}
static int32_t capture_close(void)
{
    nclose++;
    return 0;
}
static void capture_puts(const char *s) { text += s; }
static void capture_settitle(const char *t) { lasttitle = t; }
static void capture_idle(void) { nidle++; }

static const startwinops capturewindow = {capture_open, capture_close, capture_puts, capture_settitle, capture_idle};

// Every test program that links this file has the recording window from the start, as a program has its own.
static const bool capturewindowset = (capture::install(), true);

namespace capture {

void install() { startwin_setwindow(&capturewindow); }

std::string startwin() { return text; }
void clear() { text.clear(); }
int opens() { return nopen; }
int closes() { return nclose; }
int idles() { return nidle; }
std::string title() { return lasttitle; }

void startconsolelog()
{
    logdir = std::make_unique<fixtures::TempDir>();
    OSD_SetLogFile(logdir->file("console.log").c_str());
}

std::string consolelog()
{
    if (!logdir) return "";
    auto bytes = fixtures::readfile(logdir->file("console.log"));
    return std::string(bytes.begin(), bytes.end());
}

} // namespace capture
