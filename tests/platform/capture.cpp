// A start-up window for the tests that records every call, and a console log to read back.
#include "capture.h"

#include "baselayer.h"
#include "bytes.h"
#include "osd.h"

#include <memory>

static std::string text, lasttitle;
static int nopen, nclose, nidle;
static std::unique_ptr<fixtures::TempDir> logdir;

int32_t startwin_open(void)
{
    nopen++;
    return 0;
}
int32_t startwin_close(void)
{
    nclose++;
    return 0;
}
void startwin_puts(const char *s) { text += s; }
void startwin_settitle(const char *t) { lasttitle = t; }
void startwin_idle(void) { nidle++; }

namespace capture {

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
