// The editor's map file browser: folders and ".map" files side by side in the 2D map area, on disk or in the
// game's search paths and group files.
#include "editor.h"

#include "baselayer.h"
#include "cache1d.h"
#include "compat.h"
#include "engine.h"
#include "engine2d.h"

#include <cstdio>
#include <cstring>

// Runs a modal, keyboard-driven picker that leaves the chosen path in a global buffer. The main
// loop draws two linked lists, waits for one key, then moves a highlight, switches list, changes
// file system or opens a folder. Opening a folder or changing file system rewrites the path first
// and then rebuilds both lists from it, so path, lists, counts and highlights stay in step. Lists
// must be rebuilt through the shared loader, because the highlights point into list memory that it
// frees.
int32_t grponlymode = 0;
// While browsing this is the folder being listed; after menuselect returns 0 it is that folder
// with the chosen file name appended. Names are joined on directly, so the folder has to end in a
// slash.
char selectedboardfilename[BMAX_PATH];

// These heads own the entries; the two high pointers below only point into the same lists and are
// never freed themselves.
klistentry *finddirs = nullptr, *findfiles = nullptr;
klistentry *finddirshigh = nullptr, *findfileshigh = nullptr;
int32_t numdirs = 0, numfiles = 0;
// 0 when the folder column has the cursor, 1 when the file column has it.
int32_t currentlist = 0;

// ---------------------------------------------------------------------------------------------------------------
// The lists

void clearfilenames(void)
{
    klistfree(finddirs);
    klistfree(findfiles);
    finddirs = findfiles = finddirshigh = findfileshigh = nullptr;
    numdirs = numfiles = 0;
}

// The old lists are freed before path is read, so path must not point into a list entry. The mask
// filters files only; folders are listed with "*". Always returns 0, even when both lists come
// back empty.
int32_t getfilenames(const char *path, const char *mask)
{
    clearfilenames();
    // The group-file restriction counts only in the game file system; in local mode grponlymode is
    // kept but ignored.
    const int32_t nodisk = (pathsearchmode == 0 && grponlymode) ? KLIST_NODISK : 0;
    finddirs = klistpath(path, "*", KLIST_DIRS | KLIST_DRIVES | nodisk);
    findfiles = klistpath(path, mask, KLIST_FILES | nodisk);
    for (klistentry *r = finddirs; r; r = r->next) numdirs++;
    for (klistentry *r = findfiles; r; r = r->next) numfiles++;
    finddirshigh = finddirs;
    findfileshigh = findfiles;
    // The cursor starts on the files when there are any, otherwise on the folders.
    currentlist = findfiles ? 1 : 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Paths

// The folder of name, normalised for the file system in use, into out (BMAX_PATH bytes). False (out unchanged)
// when the result would not fit.
static bool foldername(char *out, const char *name)
{
    char buf[BMAX_PATH];
    if (std::strlen(name) >= sizeof(buf)) return false;
    std::strcpy(buf, name);
    if (pathsearchmode) {
        if (Bcanonicalisefilename(buf, 1, (int32_t)sizeof(buf)) != 0) return false;
    } else if (Bcorrectfilename(buf, 1) != 0) {
        return false;
    }
    // Copying only at the end lets out and name be the same buffer, as enterfolder passes them.
    std::strcpy(out, buf);
    return true;
}

// The working folder, ending in "/"; false when it cannot be read or would not fit.
static bool workingfolder(char *out)
{
    char buf[BMAX_PATH];
    // One byte is held back so the slash added below still fits.
    if (!Bgetcwd(buf, sizeof(buf) - 1)) return false;
    const size_t n = std::strlen(buf);
    if (n == 0 || buf[n - 1] != '/') std::strcat(buf, "/");
    std::strcpy(out, buf);
    return true;
}

// selectedboardfilename with text appended, when the whole still fits; else false with a message.
static bool appendpath(const char *text, const char *what)
{
    const size_t have = std::strlen(selectedboardfilename), add = std::strlen(text);
    // Strictly less leaves room for the terminator, which the add + 1 copy brings along. On
    // failure the path is unchanged.
    if (have + add < sizeof(selectedboardfilename)) {
        std::memcpy(selectedboardfilename + have, text, add + 1);
        return true;
    }
    char msg[64];
    std::snprintf(msg, sizeof(msg), "The path of that %s is too long.", what);
    printmessage16(msg);
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Drawing

static void drawcolumn(klistentry *high, int32_t x, int32_t arrowx, bool cursor, bool folders,
                       int32_t rows)
{
    // The window starts up to rows / 2 entries before the highlighted one.
    klistentry *top = high;
    // With 56 rows and entry 40 highlighted, the window starts at entry 12; with entry 10 it stops
    // at the list's head. The highlight is thus at most rows / 2 lines down and stays visible.
    for (int32_t i = 0; top && top->prev && i < rows / 2; i++) top = top->prev;
    int32_t y = 16;
    for (klistentry *r = top; r && y < 16 + rows * 8; r = r->next, y += 8) {
        // Long folder names are shortened to keep off the file column; file names are drawn whole (the text is
        // clipped at the screen's edge).
        char name[BMAX_PATH];
        // A name of 25 or more becomes 21 characters plus three dots. At 8 pixels each, 24
        // characters from x 32 end at 224, short of the file arrow at 240.
        if (folders && std::strlen(r->name) >= 25)
            std::snprintf(name, sizeof(name), "%.21s...", r->name);
        else
            std::snprintf(name, sizeof(name), "%s", r->name);
        int16_t col = folders ? (r->type == KLIST_DRIVES ? 3 : 4) : 7;
        if (r == high) {
            // Adding 8 picks the highlighted shade: 3 becomes 11 for drives, 4 becomes 12 for
            // folders.
            col = folders ? (int16_t)(col + 8) : 15;
            if (cursor) printext16(arrowx, y, col, 0, "->", 0);
        }
        printext16(x, y, col, 0, name, 0);
    }
}

static void drawbrowser(int32_t rows)
{
    begindrawing();
    clear2dscreen();
    char head[128];
    if (pathsearchmode)
        std::snprintf(head, sizeof(head), "Local filesystem mode. Press F for game filesystem.");
    else
        std::snprintf(head, sizeof(head), "Game filesystem %smode. Press F for local filesystem, G for %s.",
                      grponlymode ? "GRP-only " : "", grponlymode ? "all files" : "GRP files only");
    printext16(halfxdim16 - 4 * (int32_t)std::strlen(head), 4, 14, 0, head, 0);
    char bottom[78];
    std::snprintf(bottom, sizeof(bottom), "(%d dirs, %d files) %s", numdirs, numfiles, selectedboardfilename);
    printext16(1, ydim16 - 9, 8, 0, bottom, 0);
    drawcolumn(finddirshigh, 32, 8, currentlist == 0, true, rows);
    drawcolumn(findfileshigh, 264, 240, currentlist == 1, false, rows);
    enddrawing();
}

// ---------------------------------------------------------------------------------------------------------------
// The browser

static void enterfolder(void)
{
    if (!finddirshigh) return;
    char keep[BMAX_PATH];
    std::strcpy(keep, selectedboardfilename);
    // A drive's name replaces the whole path, while a folder's name extends it.
    if (finddirshigh->type == KLIST_DRIVES) {
        if (std::strlen(finddirshigh->name) >= sizeof(selectedboardfilename)) {
            printmessage16("The path of that folder is too long.");
            return;
        }
        std::strcpy(selectedboardfilename, finddirshigh->name);
    } else if (!appendpath(finddirshigh->name, "folder")) {
        return;
    }
    if (!appendpath("/", "folder") || !foldername(selectedboardfilename, selectedboardfilename)) {
        // The name may already have been joined on, so the path goes back to the folder whose
        // lists are still shown.
        std::strcpy(selectedboardfilename, keep);
        return;
    }
    getfilenames(selectedboardfilename, "*.map");
}

int32_t menuselect(void)
{
    const int32_t keepmode = pathsearchmode;
    // Keeps 16 pixels above the columns and 16 below for the status line: a height of 480 gives 56
    // rows.
    const int32_t rows = (ydim16 - 32) / 8;
    if (!foldername(selectedboardfilename, boardfilename) && !workingfolder(selectedboardfilename))
        selectedboardfilename[0] = 0;
    getfilenames(selectedboardfilename, "*.map");
    printmessage16("Select .MAP file with arrows&enter.");

    static const uint8_t cleared[] = {0xCB, 0xCD, 0xC8, 0xD0, 0x1C, 0x0F, 0x01};
    for (;;) {
        drawbrowser(rows);
        showframe(1);
        for (uint8_t k : cleared) keystatus[k] = 0;

        char ch = 0;
        while (!ch) {
            if (edevents("map browser", nullptr) && quitevent) {
                // Closing the window leaves the browser as Escape does, never the program.
                quitevent = 0;
                // Sets the same entry that is tested last below, so 27 overrides any other key
                // from this pass.
                keystatus[1] = 1;
            }
            ch = bgetchar();
            if (keystatus[0xCB] || keystatus[0xCD]) ch = 9;
            if (keystatus[0xC8]) ch = 'H';
            if (keystatus[0xD0]) ch = 'P';
            if (keystatus[0x01]) ch = 27;
            // Clearing after each poll makes one key press count as one step.
            for (uint8_t k : cleared) keystatus[k] = 0;
        }

        klistentry **high = currentlist ? &findfileshigh : &finddirshigh;
        switch (ch) {
        case 'f':
        case 'F':
            currentlist = 0;
            // A path from one file system means nothing in the other, so browsing restarts at the
            // working folder or at the root.
            pathsearchmode = !pathsearchmode;
            if (pathsearchmode) {
                if (!workingfolder(selectedboardfilename)) std::strcpy(selectedboardfilename, "./");
            } else {
                std::strcpy(selectedboardfilename, "/");
            }
            getfilenames(selectedboardfilename, "*.map");
            break;
        case 'g':
        case 'G':
            if (pathsearchmode == 0) grponlymode = !grponlymode;
            getfilenames(selectedboardfilename, "*.map");
            break;
        case 9:
            // The cursor moves across only if the other list has entries.
            if (currentlist == 0 ? numfiles > 0 : numdirs > 0) currentlist = !currentlist;
            break;
        case 'H':
        case 'K':
            if (*high && (*high)->prev) *high = (*high)->prev;
            break;
        case 'M':
        case 'P':
            if (*high && (*high)->next) *high = (*high)->next;
            break;
        case 13:
            if (currentlist == 0) {
                enterfolder();
            } else if (findfileshigh) {
                char keep[BMAX_PATH];
                std::strcpy(keep, selectedboardfilename);
                // pathsearchmode stays as browsed, so the returned path still belongs to the file
                // system it was picked in.
                if (appendpath(findfileshigh->name, "file")) return 0;
                std::strcpy(selectedboardfilename, keep);
            }
            break;
        case 27:
            // Cancelling undoes a switch of file system; grponlymode keeps its new value.
            pathsearchmode = keepmode;
            return -1;
        default:
            break;
        }
    }
}
