// Fuzzes the console: command lines through the dispatcher, and keys with typed characters through the editor,
// with drawing callbacks that check every position the console draws at.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "baselayer.h"
#include "osd.h"

static int32_t cols = 60, rows = 20;

static void check(bool ok)
{
    if (!ok) std::abort();
}
static void drawchar(int32_t x, int32_t y, char, int32_t, int32_t) { check(x >= 0 && x < cols && y >= 0 && y <= rows); }
static void drawstr(int32_t x, int32_t y, const char *text, int32_t len, int32_t, int32_t)
{
    check(x >= 0 && len >= 0 && x + len <= cols && y >= 0 && y <= rows);
    (void)std::string(text, (size_t)len);  // every byte handed over is readable
}
static void drawcursor(int32_t x, int32_t y, int32_t, int32_t) { check(x >= 3 && (cols <= 5 || x < cols) && y <= rows); }
static int32_t columns(int32_t w)
{
    cols = w / 8 - 1;
    if (cols < 1) cols = 1;
    return w / 8 - 1;
}
static int32_t rowcount(int32_t h)
{
    rows = h / 8 - 2;
    if (rows < 1) rows = 1;
    return h / 8;
}
static int handler(const osdparmrec *p)
{
    check(p->numparms >= 0 && p->numparms <= 512);
    for (int i = 0; i < p->numparms; i++) (void)std::string(p->parms[i]);
    return p->numparms & 1;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    OSD_SetFunctions(drawchar, drawstr, drawcursor, columns, rowcount, nullptr, nullptr, nullptr);
    OSD_RegisterFunction("a", "a: test", handler);
    OSD_RegisterFunction("ab", "ab: test", handler);
    OSD_RegisterFunction("abc_def", nullptr, handler);
    OSD_RegisterFunction("osd_x", "osd_x: test", handler);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3) return 0;
    // First bytes: screen width in steps of 8 pixels (from 64: no screen is narrower than the prompt) and
    // height; then a command line up to a 0xff byte; then key events as (scan code, character) pairs.
    OSD_ResizeDisplay(64 + data[0] * 8, 40 + data[1] * 2);
    OSD_ShowDisplay(1);
    size_t i = 2;
    std::string line;
    while (i < size && data[i] != 0xff) line += (char)data[i++];
    OSD_Dispatch(line.c_str());
    OSD_Printf("%s\n", line.c_str());
    OSD_Puts(line.c_str());
    for (i++; i + 1 < size; i += 2) {
        int32_t sc = data[i];
        if (data[i + 1]) {
            keyasciififo[keyasciififoend] = (char)(data[i + 1] & 0x7f);
            keyasciififoend = (uint8_t)((keyasciififoend + 1) & (KEYFIFOSIZ - 1));
        }
        OSD_HandleKey(sc, 1);
        if (sc & 1) OSD_HandleKey(sc, 0);
        OSD_ShowDisplay(1);
        OSD_Draw();
    }
    OSD_DispatchQueued();
    OSD_Draw();
    bflushchars();
    return 0;
}
