// Context help of the 2D mode: the section of "ksvbhelp.hlp" for a sprite's kind, paged on the status bar.
#include "edstub.h"

#include "baselayer.h"
#include "cache1d.h"
#include "editor.h"
#include "engine2d.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t FIRSTROW = 4, NEXTROW = 6, LASTROW = 16, MAXLINE = 128, MAXTOKEN = 8;

bool sectionend(char c) { return c == '@' || c == '#'; }

// Shows the section from text + at on, page by page.
void pagesection(const char *text, int32_t length, int32_t at)
{
    int32_t row = FIRSTROW;
    for (;;) {
        char line[MAXLINE + 1];
        int32_t n = 0;
        while (at < length && text[at] != '\n' && !sectionend(text[at]) && n < MAXLINE) {
            if (text[at] != '\r') line[n++] = text[at];
            at++;
        }
        // a line longer than the bar is cut; its rest is not a line of its own
        while (at < length && text[at] != '\n' && !sectionend(text[at])) at++;
        line[n] = 0;
        printext16(0, ydim16 + 6 * row + 2, 11, -1, line, 1);
        row++;
        // the section ends at the next "@" or "#", or where the text does
        if (at >= length || sectionend(text[at])) return;
        at++; // the line feed
        // a section whose next line starts with its end asks for no further page
        if (at >= length || sectionend(text[at])) return;
        if (row > LASTROW) {
            printext16(0, ydim16 + 110, 11, -1, "Hit any key to continue or Q to quit....", 1);
            while (!BKeyPressed()) edevents("help pager", "Hit any key to continue or Q to quit....");
            if (keystatus[0x10]) {
                keystatus[0x10] = 0;
                clearmidstatbar16();
                return;
            }
            ResetKeys();
            clearmidstatbar16();
            row = NEXTROW;
        }
    }
}

} // namespace

void Msg(const char *text, uint8_t colour)
{
    clearmidstatbar16();
    printext16(4, ydim16 + 32, colour, -1, text, 1);
}

int32_t HelpSection(const spriterec *sp)
{
    if (sp->hitag >= 501 && sp->hitag <= 600) return 500;
    if ((sp->hitag == 0 || sp->hitag > 1006) && sp->lotag == 0) return 999;
    return sp->hitag;
}

int32_t GetAToken(const char *key, const char *text, int32_t length)
{
    char *tok = static_cast<char *>(std::malloc(MAXTOKEN + 1));
    if (!tok) {
        Msg("Out of heap space!", 12);
        return 0;
    }
    int32_t at = 0, found = 0;
    while (!found && at < length) {
        if (text[at] != '@') {
            at++;
            continue;
        }
        int32_t n = 0;
        tok[n++] = '@';
        at++;
        while (at < length && n < MAXTOKEN && (uint8_t)text[at] >= 48 && (uint8_t)text[at] <= 127 && text[at] != '@')
            tok[n++] = (char)std::toupper((unsigned char)text[at++]);
        tok[n] = 0;
        // the character that ends the token is consumed with it
        if (at < length) at++;
        if (std::strcmp(tok, key) == 0) found = at;
    }
    std::free(tok);
    return found;
}

void ContextHelp(int16_t spritenum)
{
    clearmidstatbar16();
    const int32_t fil = kopen4load("ksvbhelp.hlp", 0);
    if (fil == -1) {
        Msg("ERROR: Help file not found.", 12);
        return;
    }
    const int32_t length = kfilelength(fil);
    char *text = length >= 0 ? static_cast<char *>(std::malloc((size_t)length + 1)) : nullptr;
    if (!text) {
        Msg("Not enough memory to load ksvbhelp.hlp", 12);
        kclose(fil);
        return;
    }
    if (kread(fil, text, length) != length) {
        Msg("Unexpected end of file while reading ksvbhelp.hlp", 12);
        kclose(fil);
        std::free(text);
        return;
    }
    kclose(fil);
    text[length] = 0;

    char key[16];
    std::snprintf(key, sizeof(key), "@TAG%d", (int)HelpSection(&sprite[spritenum]));
    const int32_t at = GetAToken(key, text, length);
    if (!at)
        Msg("No help available.", 12);
    else
        pagesection(text, length, at + 1);
    std::free(text);
}
