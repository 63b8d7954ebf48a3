// The editor's configuration file "vorlen.cfg": video settings, brightness, mouse sensitivity and the key bindings.
#include "editor.h"

#include "baselayer.h"
#include "edstub.h"
#include "engine.h"
#include "filewrite.h"
#include "osd.h"
#include "tessarel.h"

#include <cerrno>
#include <cstdarg>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// ---------------------------------------------------------------------------------------------------------------
// Settings and tables

int32_t forcesetup = 1;
int32_t xdim2d = 640, ydim2d = 480;
// Size of the 3D mode, kept in the file as xdim3d and ydim3d; xdim2d and ydim2d above go by their
// own names.
int32_t xdimgame = 640, ydimgame = 480, bppgame = 8;
int16_t brightness = 0;
double msens = 1.0;
// Scan codes by position: keys[i] belongs to keytable[i], so a new binding needs the same place in
// both arrays and a larger NUMEDITORKEYS.
uint8_t keys[NUMEDITORKEYS] = {0xC8, 0xD0, 0xCB, 0xCD, 0x2A, 0x9D, 0x1D, 0x39, 0x1E, 0x2C,
                               0xD1, 0xC9, 0x33, 0x34, 0x9C, 0x1C, 0x0D, 0x0C, 0x0F, 0x45};

// Strafing defaults to Home and End: comma and full stop turn sprites and align walls in the 3D mode.
const keyentry keytable[NUMEDITORKEYS] = {
    {"keyforward", 0xC8},   {"keybackward", 0xD0},  {"keyturnleft", 0xCB},    {"keyturnright", 0xCD},
    {"keyrun", 0x2A},       {"keystrafe", 0x9D},    {"keyfire", 0x1D},        {"keyuse", 0x39},
    {"keystandhigh", 0x1E}, {"keystandlow", 0x2C},  {"keylookup", 0xD1},      {"keylookdown", 0xC9},
    {"keystrafeleft", 0xC7}, {"keystraferight", 0xCF}, {"key2dmode", 0x9C},   {"keyviewcycle", 0x1C},
    {"key2dzoomin", 0x0D},  {"key2dzoomout", 0x0C}, {"keychat", 0x0F},        {"keyconsole", 0x45},
};

// The file's "resolution" and "2dresolution" values are indexes into this table, so reordering it
// changes what existing files mean.
const vesaresrec vesares[13] = {{320, 200}, {360, 200}, {320, 240}, {360, 240},  {320, 400},   {360, 400},  {640, 350},
                                {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

// Puts the defaults back, taking the bindings from the start codes in keytable. loadsetup does not
// call this: a setting absent from the file keeps the value it had before the load.
void resetsetup(void)
{
    forcesetup = 1;
    fullscreen = 0;
    xdim2d = xdimgame = 640;
    ydim2d = ydimgame = 480;
    bppgame = 8;
    brightness = 0;
    msens = 1.0;
    for (int32_t i = 0; i < NUMEDITORKEYS; i++) keys[i] = keytable[i].start;
}

// ---------------------------------------------------------------------------------------------------------------
// Reading

// Longest piece of a line read at once; a longer line goes on as a further piece.
#define CONFIGLINE 1000

static bool blank(char c) { return c == ' ' || c == '\t'; }

// Finds the first line "key = value" whose name matches regardless of case, and copies its value
// without the surrounding spaces. Returns the value's length; 0 means no file, no such key or an
// empty value, which callers treat alike.
int32_t readconfig(FILE *fp, const char *key, char *value, int32_t len)
{
    if (!fp || !key || !value || len <= 0) return 0;
    value[0] = 0;
    // Each lookup starts from the top, so the keys may stand in any order in the file.
    std::rewind(fp);
    char line[CONFIGLINE];
    while (std::fgets(line, sizeof(line), fp)) {
        if (line[0] == ';') continue;
        // The first equals sign splits the line; further ones belong to the value.
        char *eq = std::strchr(line, '=');
        if (!eq) continue;
        const char *k = line;
        while (blank(*k)) k++;
        const char *kend = eq;
        while (kend > k && blank(kend[-1])) kend--;
        // The lengths are compared first because strncasecmp looks only at the length of the name
        // in the file: without that, a line "key = 1" would match a search for "keyrun".
        if ((size_t)(kend - k) != std::strlen(key) || strncasecmp(k, key, (size_t)(kend - k))) continue;
        const char *v = eq + 1;
        while (*v == ' ') v++;
        size_t n = std::strlen(v);
        while (n && (v[n - 1] == ' ' || v[n - 1] == '\t' || v[n - 1] == '\r' || v[n - 1] == '\n')) n--;
        // A value that does not fit is cut to leave room for the ending zero: with the 32-byte
        // buffer of loadsetup, 31 characters remain.
        if (n > (size_t)len - 1) n = (size_t)len - 1;
        std::memcpy(value, v, n);
        value[n] = 0;
        return (int32_t)n;
    }
    return 0;
}

// Past this the pointer jumps across the screen for the least motion; it also keeps the scaling in range.
static const double MAXMOUSESENSITIVITY = 64.0;

static bool validdepth(int32_t d) { return d == 8 || d == 16 || d == 24 || d == 32; }

static int32_t clampi(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Reads the settings over the present ones, then brings the sizes, depth and sensitivity into
// range. Returns -1 with nothing changed when the file can't be opened, otherwise 0, even if no
// key was found.
int32_t loadsetup(const char *filename)
{
    FILE *fp = filename ? std::fopen(filename, "r") : nullptr;
    if (!fp) return -1;

    char val[32];
    if (readconfig(fp, "forcesetup", val, sizeof(val)) > 0) forcesetup = std::atoi(val) != 0;
    if (readconfig(fp, "fullscreen", val, sizeof(val)) > 0) fullscreen = std::atoi(val) != 0;
    // The order of the size keys decides which wins: "resolution" sets both modes, "2dresolution"
    // then replaces the 2D size, and the explicit widths and heights come last. With resolution =
    // 8 and 2dresolution = 10, the 3D mode gets 640 x 480 and the 2D mode 1024 x 768.
    if (readconfig(fp, "resolution", val, sizeof(val)) > 0) {
        const int32_t i = std::atoi(val) & 15;
        // The mask leaves 0 to 15, but the table ends at 12: 13, 14 and 15 leave the sizes as they
        // are.
        if (i < 13) {
            xdim2d = xdimgame = vesares[i].x;
            ydim2d = ydimgame = vesares[i].y;
        }
    }
    if (readconfig(fp, "2dresolution", val, sizeof(val)) > 0) {
        const int32_t i = std::atoi(val) & 15;
        if (i < 13) {
            xdim2d = vesares[i].x;
            ydim2d = vesares[i].y;
        }
    }
    if (readconfig(fp, "xdim2d", val, sizeof(val)) > 0) xdim2d = std::atoi(val);
    if (readconfig(fp, "ydim2d", val, sizeof(val)) > 0) ydim2d = std::atoi(val);
    if (readconfig(fp, "xdim3d", val, sizeof(val)) > 0) xdimgame = std::atoi(val);
    if (readconfig(fp, "ydim3d", val, sizeof(val)) > 0) ydimgame = std::atoi(val);
    // Kept from before the read, as the fallback if the file names a depth that validdepth
    // rejects.
    const int32_t oldbpp = bppgame;
    if (readconfig(fp, "bpp", val, sizeof(val)) > 0) bppgame = std::atoi(val);
    if (readconfig(fp, "renderer", val, sizeof(val)) > 0) setrendermode(std::atoi(val));
    // Clamped before it is narrowed to 16 bits: 65541 becomes 15, where narrowing first would have
    // made it 5.
    if (readconfig(fp, "brightness", val, sizeof(val)) > 0) brightness = (int16_t)clampi(std::atoi(val), 0, 15);

    // Set on every successful load, whatever the file holds; no key changes these four.
    option[0] = option[1] = 1;
    option[4] = option[5] = 0;

    for (int32_t i = 0; i < NUMEDITORKEYS; i++) {
        if (readconfig(fp, keytable[i].name, val, sizeof(val)) <= 0) continue;
        // Read as hexadecimal with or without a 0x prefix, matching the bare digits that setuptext
        // writes. Only the low byte is kept.
        keys[i] = (uint8_t)std::strtol(val, nullptr, 16);
        // The last entry, keyconsole, is also handed to the on-screen display, so it must stay
        // last in keytable.
        if (i == NUMEDITORKEYS - 1) OSD_CaptureKey(keys[i]);
    }
    const double oldmsens = msens;
    if (readconfig(fp, "mousesensitivity", val, sizeof(val)) > 0) msens = std::strtod(val, nullptr);
    std::fclose(fp);

    // Only what the start-up can use is kept: the 2D mode is at least 640 x 480, no mode is larger than the
    // engine's tables, the depth is one the video layer knows and the sensitivity a positive number.
    xdim2d = clampi(xdim2d, 640, MAXXDIM);
    ydim2d = clampi(ydim2d, 480, MAXYDIM);
    xdimgame = clampi(xdimgame, 320, MAXXDIM);
    ydimgame = clampi(ydimgame, 200, MAXYDIM);
    // The renderers draw rows in steps of 8 pixels: a width between steps would run past the frame's end.
    xdim2d &= ~7;
    // Rounding down after the clamp can't go below the minimum widths, since 640 and 320 are
    // themselves multiples of 8. A width of 1366 becomes 1360.
    xdimgame &= ~7;
    if (!validdepth(bppgame)) bppgame = validdepth(oldbpp) ? oldbpp : 8;
    // strtod also accepts "nan" and "inf", and gives 0 for text that is no number; in these cases
    // the earlier sensitivity returns, or 1.0 if that was unusable too.
    if (!std::isfinite(msens) || msens <= 0) msens = oldmsens > 0 && std::isfinite(oldmsens) ? oldmsens : 1.0;
    if (msens > MAXMOUSESENSITIVITY) msens = MAXMOUSESENSITIVITY;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

static const char *const keyboardmap[19] = {
    "; +---------------------------------------------------------------------------------------------+",
    "; | 01    3B  3C  3D  3E    3F  40  41  42    43  44  57  58   46                               |",
    "; | ESC   F1  F2  F3  F4    F5  F6  F7  F8    F9  F10 F11 F12  SCROLL                           |",
    "; |                                                                                             |",
    "; | 29  02  03  04  05  06  07  08  09  0A  0B  0C  0D  0E     D2   C7   C9    45   B5  37  4A  |",
    "; | `   1   2   3   4   5   6   7   8   9   0   -   =   BACK   INS  HOME PGUP  NUML /   *   -   |",
    "; |                                                                                             |",
    "; | 0F    10  11  12  13  14  15  16  17  18  19  1A  1B  2B   D3   CF   D1    47   48  49  4E  |",
    "; | TAB   Q   W   E   R   T   Y   U   I   O   P   [   ]   \\    DEL  END  PGDN  7    8   9   +   |",
    "; |                                                                                             |",
    "; | 3A     1E  1F  20  21  22  23  24  25  26  27  28   1C                     4B   4C  4D  9C  |",
    "; | CAPS   A   S   D   F   G   H   J   K   L   ;   '    ENTER                  4    5   6   KP  |",
    "; |                                                                                         ENTR|",
    "; | 2A       2C  2D  2E  2F  30  31  32  33  34  35     36          C8         4F   50  51      |",
    "; | LSHIFT   Z   X   C   V   B   N   M   ,   .   /      RSHIFT      UP         1    2   3       |",
    "; |                                                                                             |",
    "; | 1D     38                39               B8        9D     CB   D0   CD    52       53      |",
    "; | LCTRL  LALT              SPACE            RALT      RCTRL  LEFT DOWN RIGHT 0        .       |",
    "; +---------------------------------------------------------------------------------------------+",
};

// The attribute lets the compiler check the arguments against the format: fmt is parameter 2 and
// the values start at 3.
static void addf(std::string &s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void addf(std::string &s, const char *fmt, ...)
{
    char buf[256];
    va_list va;
    va_start(va, fmt);
    // Text beyond 255 characters is cut here, so each call must expand to less than the buffer;
    // longer output has to be split over several calls.
    std::vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    s += buf;
}

// The file's text: the template filled with the present settings.
static std::string setuptext(void)
{
    std::string s;
    // The names before the equals signs must stay the ones loadsetup looks up, or a saved setting
    // is not found again. The casts to long match %ld, as int32_t need not be a long.
    addf(s, "; Always show configuration options on startup\n;   0 - No\n;   1 - Yes\nforcesetup = %ld\n\n",
         (long)forcesetup);
    addf(s, "; Video mode selection\n;   0 - Windowed\n;   1 - Fullscreen\nfullscreen = %ld\n\n", (long)fullscreen);
    addf(s, "; Video resolution\nxdim2d = %ld\nydim2d = %ld\nxdim3d = %ld\nydim3d = %ld\n\n", (long)xdim2d,
         (long)ydim2d, (long)xdimgame, (long)ydimgame);
    addf(s, "; 3D-mode colour depth\nbpp = %ld\n\n", (long)bppgame);
    addf(s, "; OpenGL mode options\nglusetexcache = %ld\n\n", (long)glusetexcache);
    addf(s, "; 3D mode brightness setting\n;   0  - lowest\n;   15 - highest\nbrightness = %d\n\n", brightness);
    // %g keeps six significant digits, so a sensitivity of 1.2345678 is stored as 1.23457.
    addf(s, "; Mouse sensitivity\nmousesensitivity = %g\n\n", msens);
    s += "; Key Settings\n;  Here's a map of all the keyboard scan codes: NOTE: values are listed in hex!\n";
    for (const char *line : keyboardmap) {
        // Appended directly rather than as a format, so the map's characters go out unchanged.
        s += line;
        s += "\n";
    }
    s += "\n";
    // Written in table order as bare hexadecimal: 0x2A gives "keyrun = 2A" and 0x0D gives
    // "key2dzoomin = D".
    for (int32_t i = 0; i < NUMEDITORKEYS; i++) addf(s, "%s = %X\n", keytable[i].name, keys[i]);
    s += "\n\n";
    return s;
}

// Builds the whole text in memory before the file is touched, then hands it to filereplace in one
// piece. Returns 0 when written, -1 for a null name or a failed write; only the failed write is
// logged.
int32_t writesetup(const char *filename)
{
    if (!filename) return -1;
    const std::string text = setuptext();
    if (!filereplace(filename, text.data(), text.size())) {
        initprintf("Could not write the configuration file %s: %s\n", filename, std::strerror(errno));
        return -1;
    }
    return 0;
}
