// The line tokenizer of the game's and the editor's text lists, with the path and number helpers.
#include "vorlenscript.h"

#include "baselayer.h"
#include "cache1d.h"
#include "util_lib.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

char *scriptbuffer, *script_p, *scriptend_p;
int32_t scriptline, endofscript, tokenready;
char token[255];
int32_t scriptincomplete;
static char scriptname[256];

int32_t LoadScriptFile(const char *filename)
{
    const int32_t fil = kopen4load(filename, 0);
    if (fil == -1) return 0;
    const int32_t size = kfilelength(fil);
    char *buf = size >= 0 ? static_cast<char *>(std::malloc(size_t(size) + 1)) : nullptr;
    if (!buf || kread(fil, buf, size) != size) {
        std::free(buf);
        kclose(fil);
        initprintf("%s: could not be read\n", filename);
        return 0;
    }
    kclose(fil);
    buf[size] = 0;
    std::free(scriptbuffer);
    scriptbuffer = buf;
    script_p = buf;
    scriptend_p = buf + size;
    scriptline = 1;
    endofscript = 0;
    tokenready = 0;
    scriptincomplete = 0;
    std::snprintf(scriptname, sizeof(scriptname), "%s", filename);
    return 1;
}

void FreeScriptFile(void)
{
    std::free(scriptbuffer);
    scriptbuffer = script_p = scriptend_p = nullptr;
}

// A list line ended early: the file and line are named, and the caller skips the line.
static void Incomplete(void)
{
    initprintf("%s: Line %i is incomplete\n", scriptname, scriptline);
    scriptincomplete = 1;
    token[0] = 0;
}

void GetToken(int32_t crossline)
{
    if (tokenready) {
        tokenready = 0;
        return;
    }
    for (;;) {
        while (script_p < scriptend_p && uint8_t(*script_p) < '!') {
            if (*script_p == '\n') {
                if (!crossline) return Incomplete();
                scriptline++;
            }
            script_p++;
        }
        if (script_p >= scriptend_p) {
            if (!crossline) return Incomplete();
            endofscript = 1;
            token[0] = 0;
            return;
        }
        if (*script_p != '#') break;
        if (!crossline) return Incomplete();
        // the comment's line feed is left to the blank skip above, so it counts and messages name the
        // line a reader sees
        while (script_p < scriptend_p && *script_p != '\n') script_p++;
    }
    size_t n = 0;
    bool cut = false;
    while (script_p < scriptend_p && uint8_t(*script_p) >= '!' && *script_p != '#') {
        if (n < sizeof(token) - 1) token[n++] = *script_p;
        else cut = true;
        script_p++;
    }
    token[n] = 0;
    if (cut) initprintf("%s: line %i: token too long, cut to %zu characters\n", scriptname, scriptline, n);
}

void UnGetToken(void) { tokenready = 1; }

int32_t TokenAvailable(void)
{
    const char *p = script_p;
    while (p < scriptend_p && uint8_t(*p) < '!') {
        if (*p == '\n') return 0;
        p++;
    }
    if (p >= scriptend_p) return 0;
    return *p != '#';
}

// ---------------------------------------------------------------------------------------------------------------
// Paths (the control library's Error, ParseHex and ParseNum serve the lists too)

void DefaultExtension(char *path, const char *extension)
{
    // a "." after the last backslash means the name has its extension; the first character is not looked at
    for (const char *src = path + std::strlen(path) - 1; src > path && *src != '\\'; src--)
        if (*src == '.') return;
    std::strcat(path, extension);
}

void DefaultPath(char *path, const char *basepath)
{
    if (path[0] == '\\') return;
    const size_t b = std::strlen(basepath), p = std::strlen(path);
    std::memmove(path + b, path, p + 1);
    std::memcpy(path, basepath, b);
}

void StripFilename(char *path)
{
    size_t len = std::strlen(path);
    while (len > 0 && path[len - 1] != '\\') len--;
    path[len > 0 ? len - 1 : 0] = 0;
}

void ExtractFileBase(const char *path, char *dest)
{
    const char *src = path + std::strlen(path);
    while (src != path && src[-1] != '\\') src--;
    std::memset(dest, 0, 8);
    int32_t n = 0;
    for (; *src && *src != '.'; src++) {
        if (++n == 9) Error("Filename base of %s >8 chars", path);
        *dest++ = (char)std::toupper((unsigned char)*src);
    }
    *dest = 0;
}
