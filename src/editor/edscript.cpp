// Scripted input: a stand-in for the user that drives the editor's loops in tests, with a fake clock and a
// watchdog for loops left waiting.
//
// A script is text, one command a line; blank lines and lines starting with "#" are skipped. Every editor loop
// reads its events once a pass; the script acts at the start of each pass, running commands until a "wait":
//   wait [N]           end this pass and let N passes (default 1) go by
//   press K            key K (scan code in hexadecimal) goes down now and up at the next pass
//   down K, up K       key K goes down, or up
//   type TEXT          the rest of the line is typed
//   char N             the character of code N (decimal) is typed: 13 Enter, 8 Backspace
//   mouse DX DY        mouse motion; buttons B: the held buttons (bit 0 left, 1 right, 2 middle)
//   quit               a quit request, as closing the window makes
//   clock MS           the fake clock moves MS milliseconds at every pass (16 at start)
//   expect LOOP        the run fails unless the pass belongs to that loop ("3D mode", "quit prompt" ...)
//   shot FILE          writes the frame on screen as a PPM picture
//   window start|cancel, windowshot FILE    answer or picture the start-up window during its modal run
// Once the script has run out (and its typed characters are read), a loop still asking for events after two more
// passes fails the run, naming the loop and its prompt.
#include "editor.h"

#include "baselayer.h"
#include "compat.h"
#include "engine.h"
#include "startwingtk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// The script

enum cmdkind { C_WAIT, C_PRESS, C_DOWN, C_UP, C_TYPE, C_CHAR, C_MOUSE, C_BUTTONS, C_QUIT, C_CLOCK, C_EXPECT, C_SHOT,
               C_WINDOW, C_WINDOWSHOT };
struct command {
    cmdkind kind;
    int32_t a, b;
    std::string text;
    int32_t line;
};

static std::vector<command> script;
static std::string scriptname;
static size_t next = 0;          // the next command
static int32_t waiting = 0;      // passes still to let go by before the next command
static bool active = false;
static std::vector<int32_t> releases; // keys pressed last pass, released at this one
static uint64_t fakems = 0;
static int32_t clockstep = 16;
static int32_t overpasses = 0;   // passes since the script ran out
static int32_t windowticks = 0;  // start-up window polls without a window command
static const char *curloop = "start-up";
static const char *curprompt = nullptr;
static std::string startdir;     // relative picture names are taken from the folder the script started in
static edscriptfailfn failfn = nullptr;

static int32_t scriptpass(void);
static int32_t windowtick(void);

static void fail(const std::string &msg)
{
    const std::string text = "script " + scriptname + ": " + msg;
    if (failfn) {
        failfn(text.c_str());
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::exit(3);
}

void edscript_setfail(edscriptfailfn fn) { failfn = fn; }

static std::string where(void)
{
    std::string s = std::string("the ") + curloop;
    if (curprompt) s += std::string(" (\"") + curprompt + "\")";
    return s;
}

static std::string resolve(const std::string &name)
{
    if (name.empty() || name[0] == '/' || startdir.empty()) return name;
    return startdir + "/" + name;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

static bool parsenumber(const char *s, int32_t base, int32_t *v)
{
    char *end = nullptr;
    const long n = std::strtol(s, &end, base);
    if (end == s) return false;
    while (*end == ' ' || *end == '\t') end++;
    if (*end) return false;
    *v = (int32_t)n;
    return true;
}

int32_t edscript_load(const char *text, const char *name)
{
    std::vector<command> list;
    scriptname = name ? name : "(script)";
    int32_t lineno = 0;
    const char *p = text ? text : "";
    while (*p) {
        const char *eol = std::strchr(p, '\n');
        std::string line = eol ? std::string(p, (size_t)(eol - p)) : std::string(p);
        p = eol ? eol + 1 : p + line.size();
        lineno++;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        size_t s = line.find_first_not_of(" \t");
        if (s == std::string::npos || line[s] == '#') continue;
        line = line.substr(s);
        const size_t sp = line.find_first_of(" \t");
        const std::string word = line.substr(0, sp);
        std::string rest = sp == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", sp));
        command c{C_WAIT, 1, 0, "", lineno};
        bool ok = true;
        if (word == "wait") {
            ok = rest.empty() || (parsenumber(rest.c_str(), 10, &c.a) && c.a >= 0);
        } else if (word == "press" || word == "down" || word == "up") {
            c.kind = word == "press" ? C_PRESS : word == "down" ? C_DOWN : C_UP;
            ok = parsenumber(rest.c_str(), 16, &c.a) && c.a > 0 && c.a < NUMKEYS;
        } else if (word == "type") {
            c.kind = C_TYPE;
            c.text = rest;
        } else if (word == "char") {
            c.kind = C_CHAR;
            ok = parsenumber(rest.c_str(), 10, &c.a) && c.a > 0 && c.a < 128;
        } else if (word == "mouse") {
            c.kind = C_MOUSE;
            char *end = nullptr;
            c.a = (int32_t)std::strtol(rest.c_str(), &end, 10);
            ok = end != rest.c_str() && parsenumber(end, 10, &c.b);
        } else if (word == "buttons") {
            c.kind = C_BUTTONS;
            ok = parsenumber(rest.c_str(), 10, &c.a) && c.a >= 0 && c.a <= 7;
        } else if (word == "quit") {
            c.kind = C_QUIT;
        } else if (word == "clock") {
            c.kind = C_CLOCK;
            ok = parsenumber(rest.c_str(), 10, &c.a) && c.a >= 0 && c.a <= 60000;
        } else if (word == "expect") {
            c.kind = C_EXPECT;
            c.text = rest;
            ok = !rest.empty();
        } else if (word == "shot" || word == "windowshot") {
            c.kind = word == "shot" ? C_SHOT : C_WINDOWSHOT;
            c.text = rest;
            ok = !rest.empty();
        } else if (word == "window") {
            c.kind = C_WINDOW;
            c.a = rest == "start" ? 1 : rest == "cancel" ? 0 : -1;
            ok = c.a >= 0;
        } else {
            ok = false;
        }
        if (!ok) {
            initprintf("%s:%d: cannot read the script line \"%s\"\n", scriptname.c_str(), (int)lineno, line.c_str());
            return -1;
        }
        list.push_back(c);
    }

    script = std::move(list);
    next = 0;
    waiting = 0;
    overpasses = 0;
    windowticks = 0;
    releases.clear();
    fakems = 0;
    clockstep = 16;
    char cwd[BMAX_PATH];
    startdir = Bgetcwd(cwd, sizeof(cwd)) ? cwd : "";
    active = true;
    settimerclock([]() -> uint64_t { return fakems; });
    seteventhook(scriptpass);
    swg_setscript(windowtick);
    return 0;
}

int32_t edscript_loadfile(const char *filename)
{
    FILE *fp = filename ? std::fopen(filename, "rb") : nullptr;
    if (!fp) {
        initprintf("Cannot open the script %s\n", filename ? filename : "(none)");
        return -1;
    }
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), fp)) > 0) {
        text.append(buf, n);
        if (text.size() > (1u << 20)) break; // a script is small; a huge file is not one
    }
    std::fclose(fp);
    return edscript_load(text.c_str(), filename);
}

void edscript_stop(void)
{
    if (!active) return;
    active = false;
    script.clear();
    seteventhook(nullptr);
    settimerclock(nullptr);
    swg_setscript(nullptr);
}

int32_t edscript_active(void) { return active ? 1 : 0; }

// ---------------------------------------------------------------------------------------------------------------
// Running

int32_t edevents(const char *loop, const char *prompt)
{
    curloop = loop ? loop : "editor";
    curprompt = prompt;
    return handleevents();
}

// One pass of the loop that is reading events: releases, then commands up to the next wait. Non-zero when it
// made a quit request.
static int32_t scriptpass(void)
{
    if (!active) return 0;
    fakems += (uint64_t)clockstep;
    for (int32_t k : releases) injectkey(k, 0);
    releases.clear();

    if (waiting > 0) {
        waiting--;
        return 0;
    }
    if (next >= script.size()) {
        // Typed characters still waiting are input the loop has not read yet.
        if (bkbhit()) return 0;
        if (++overpasses > 2) fail(where() + " is still waiting for input after the script ended");
        return 0;
    }
    int32_t rv = 0;
    while (next < script.size()) {
        const command &c = script[next++];
        switch (c.kind) {
        case C_WAIT:
            waiting = c.a > 0 ? c.a - 1 : 0;
            return rv;
        case C_PRESS:
            injectkey(c.a, 1);
            releases.push_back(c.a);
            break;
        case C_DOWN: injectkey(c.a, 1); break;
        case C_UP: injectkey(c.a, 0); break;
        case C_TYPE:
            for (char ch : c.text) injectchar(ch);
            break;
        case C_CHAR: injectchar((char)c.a); break;
        // The scripted mouse is in the window: it counts as held by the program even where the display (the
        // dummy one) cannot grab a pointer.
        case C_MOUSE:
            mouseacquired = 1;
            mousex += c.a;
            mousey += c.b;
            break;
        case C_BUTTONS:
            mouseacquired = 1;
            mouseb = c.a;
            break;
        case C_QUIT:
            quitevent = 1;
            rv = 1;
            break;
        case C_CLOCK: clockstep = c.a; break;
        case C_EXPECT:
            if (c.text != curloop)
                fail("line " + std::to_string(c.line) + " expected the " + c.text + " but this is " + where());
            break;
        case C_SHOT:
            if (edscript_writeframe(resolve(c.text).c_str()))
                fail("line " + std::to_string(c.line) + " could not write " + c.text);
            break;
        case C_WINDOW:
        case C_WINDOWSHOT:
            fail("line " + std::to_string(c.line) + ": the start-up window is not running, this is " + where());
            break;
        }
    }
    return rv;
}

// The start-up window's modal run asks every 20 ms what to click.
static int32_t windowtick(void)
{
    if (!active) return SWG_CLICK_NONE;
    if (next < script.size() && script[next].kind == C_WINDOWSHOT) {
        const command &c = script[next++];
        if (swg_snapshot(resolve(c.text).c_str())) fail("line " + std::to_string(c.line) + " could not write " + c.text);
        return SWG_CLICK_NONE;
    }
    if (next < script.size() && script[next].kind == C_WINDOW) {
        windowticks = 0;
        return script[next++].a ? SWG_CLICK_START : SWG_CLICK_CANCEL;
    }
    // About two seconds without an answer for the window: nobody is going to press anything.
    if (++windowticks > 100) fail("the start-up window is still waiting for Start or Cancel");
    return SWG_CLICK_NONE;
}

// ---------------------------------------------------------------------------------------------------------------
// Frames

int32_t edscript_writeframe(const char *path)
{
    if (!path || bpp != 8) return -1;
    begindrawing();
    const uint8_t *f = (const uint8_t *)frameplace;
    if (!f || xres <= 0 || yres <= 0) {
        enddrawing();
        return -1;
    }
    std::vector<uint8_t> rgb((size_t)xres * yres * 3);
    for (int32_t y = 0; y < yres; y++)
        for (int32_t x = 0; x < xres; x++) {
            const palette_t &c = curpalettefaded[f[(size_t)y * bytesperline + x]];
            uint8_t *o = &rgb[((size_t)y * xres + x) * 3];
            o[0] = c.r;
            o[1] = c.g;
            o[2] = c.b;
        }
    enddrawing();
    FILE *fp = std::fopen(path, "wb");
    if (!fp) return -1;
    std::fprintf(fp, "P6\n%d %d\n255\n", (int)xres, (int)yres);
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), fp) == rgb.size();
    return (std::fclose(fp) == 0 && ok) ? 0 : -1;
}
