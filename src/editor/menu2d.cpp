// The 2D editor's Escape menu: a new map, loading through the map browser (marked sectors carried into the loaded
// map), saving under the map's name or a new one, and quitting.
#include "editor.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "compat.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "geometry.h"
#include "mapfile.h"
#include "marking.h"
#include "sectorgeom.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Prompts

// One typed character, with the window kept alive (a window-close request is dropped); 27 once Escape is down.
static char waitchar(const char *prompt)
{
    if (edevents("2D menu", prompt) && quitevent) quitevent = 0;
    if (keystatus[1]) {
        keystatus[1] = 0;
        return 27;
    }
    return bgetchar();
}

static void say(const char *text)
{
    printmessage16(text);
    showframe(1);
}

// A yes or no question: 1 yes, 0 no (N, Enter or Space), -1 Escape.
static int32_t askyesno(const char *question)
{
    say(question);
    bflushchars();
    for (;;) {
        const char ch = waitchar(question);
        if (ch == 27) return -1;
        if (ch == 'y' || ch == 'Y') return 1;
        if (ch == 'n' || ch == 'N' || ch == 13 || ch == ' ') return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Saving

// Why the map as it stands would be refused by the loader, or "" when it is sound.
static std::string mapfault(void)
{
    char why[160];
    if (checkworldgeometry(sector, numsectors, wall, numwalls, why, (int32_t)sizeof(why)) < 0) return why;
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        const spriterec &s = sprite[i];
        if (s.statnum >= MAXSTATUS) continue;
        char msg[96];
        if (s.sectnum < 0 || s.sectnum >= numsectors) {
            std::snprintf(msg, sizeof(msg), "sprite %d in sector %d", (int)i, (int)s.sectnum);
            return msg;
        }
        if (s.picnum < 0 || s.picnum >= MAXTILES) {
            std::snprintf(msg, sizeof(msg), "sprite %d has tile %d", (int)i, (int)s.picnum);
            return msg;
        }
    }
    return "";
}

int32_t savemapfile(const char *name, char *why, int32_t whylen)
{
    // Marked sectors are cut loose from their neighbours while the 2D mode runs: the file gets the links the
    // map has outside it, and the editor's walls are left as they were.
    std::vector<int16_t> links((size_t)numwalls * 2);
    for (int32_t w = 0; w < numwalls; w++) {
        links[(size_t)w * 2] = wall[w].nextwall;
        links[(size_t)w * 2 + 1] = wall[w].nextsector;
    }
    linkmarkedsectors();
    updatesector(startposx, startposy, &startsectnum);
    int32_t r = 0;
    const std::string fault = mapfault();
    if (!fault.empty()) {
        initprintf("Map %s not saved: %s\n", name, fault.c_str());
        std::snprintf(why, (size_t)whylen, "%s", fault.c_str());
        r = -1;
    } else {
        ExtPreSaveMap();
        if (saveboard(name, &startposx, &startposy, &startposz, &startang, &startsectnum) != 0) {
            std::snprintf(why, (size_t)whylen, "cannot write %s", name);
            r = -1;
        }
        ExtSaveMap(name);
    }
    for (int32_t w = 0; w < numwalls; w++) {
        wall[w].nextwall = links[(size_t)w * 2];
        wall[w].nextsector = links[(size_t)w * 2 + 1];
    }
    if (r == 0) asksave = 0;
    return r;
}

// The file the map is saved to: its name, or in the game file system its last part in the working folder.
static const char *savename(const char *name)
{
    if (pathsearchmode) return name;
    const char *slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// Saves with the usual messages; true when written.
static bool savewithmessages(const char *name)
{
    fixspritesectors();
    char why[200];
    if (savemapfile(name, why, (int32_t)sizeof(why)) != 0) {
        char msg[240];
        std::snprintf(msg, sizeof(msg), "Map not saved: %s", why);
        say(msg);
        return false;
    }
    // The message line holds 54 characters: a long name keeps its end, where the file's own name is. The log
    // gets the whole path.
    char cwd[4096];
    if (name[0] != '/' && Bgetcwd(cwd, sizeof(cwd)))
        initprintf("Board saved to %s/%s\n", cwd, name);
    else
        initprintf("Board saved to %s\n", name);
    const size_t room = 54 - std::strlen("Board saved to ");
    const size_t len = std::strlen(name);
    char msg[80];
    if (len <= room)
        std::snprintf(msg, sizeof(msg), "Board saved to %s", name);
    else
        std::snprintf(msg, sizeof(msg), "Board saved to ...%s", name + len - (room - 3));
    say(msg);
    return true;
}

static void savemenu(void)
{
    say("Saving board...");
    savewithmessages(savename(boardfilename));
}

#define SAVEASLEN 8

static void saveasmenu(void)
{
    const char *slash = std::strrchr(boardfilename, '/');
    std::string typed = slash ? slash + 1 : boardfilename;
    // A four-character extension such as ".map" is taken off; a shorter name has none.
    if (typed.size() >= 4 && typed[typed.size() - 4] == '.') typed.resize(typed.size() - 4);
    bflushchars();
    for (;;) {
        const std::string line = "Save as: " + typed + "_";
        say(line.c_str());
        const char ch = waitchar(line.c_str());
        if (ch == 27) {
            say("Operation cancelled");
            return;
        }
        if (ch == 13) {
            keystatus[0x1C] = 0;
            const std::string folder = slash ? std::string(boardfilename, (size_t)(slash - boardfilename + 1)) : "";
            const std::string full = folder + typed + ".map";
            if (full.size() >= BOARDNAMESIZE) {
                say("The name with its folder is too long.");
                return;
            }
            const char *target = savename(full.c_str());
            const std::string msg = std::string("Saving to ") + target + "...";
            say(msg.c_str());
            if (savewithmessages(target)) std::snprintf(boardfilename, BOARDNAMESIZE, "%s", full.c_str());
            return;
        }
        if (ch == 8 || ch == 127) {
            if (!typed.empty()) typed.pop_back();
        } else if (ch >= 0x21 && ch < 0x7F && typed.size() < SAVEASLEN) {
            typed += ch;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// New map

static void newmenu(void)
{
    if (askyesno("Are you sure you want to start a new board? (Y/N)") == 1) {
        highlightsectorcnt = -1;
        highlightcnt = -1;
        std::memset(show2dwall, 0, sizeof(show2dwall));
        std::memset(show2dsprite, 0, sizeof(show2dsprite));
        for (int32_t i = 0; i < MAXSECTORS; i++) sector[i].extra = -1;
        for (int32_t i = 0; i < MAXWALLS; i++) wall[i].extra = -1;
        for (int32_t i = 0; i < MAXSPRITES; i++) sprite[i].extra = -1;
        joinpair[0] = -1;
        posx = posy = 32768;
        posz = 0;
        ang = 1536;
        numsectors = numwalls = 0;
        cursectnum = -1;
        initspritelists();
        updatenumsprites();
        std::snprintf(boardfilename, BOARDNAMESIZE, "newboard.map");
        sectordragactive = 0;
        pendingwallend = -1;
        arcwall = -1;
        arcpointcount = 7;
    }
    say("");
}

// ---------------------------------------------------------------------------------------------------------------
// Carrying marked sectors into a loaded map

// The marked sectors with their walls and sprites, kept here while the loader replaces the world. Wall numbers
// (point2, nextwall) count from the group's first wall; sector numbers count within the group.
static struct {
    std::vector<sectorrec> sectors;
    std::vector<wallrec> walls;
    std::vector<spriterec> sprites;
    std::vector<int16_t> spritesector, spritestat;
} parked;

static void park(void)
{
    parked.sectors.clear();
    parked.walls.clear();
    parked.sprites.clear();
    parked.spritesector.clear();
    parked.spritestat.clear();
    const int32_t n = highlightsectorcnt;
    std::vector<int32_t> base((size_t)n);
    int32_t w = 0;
    for (int32_t i = 0; i < n; i++) {
        base[(size_t)i] = w;
        w += sector[highlightsector[i]].wallnum;
    }
    auto groupwall = [&](int32_t nw) -> int32_t {
        for (int32_t i = 0; i < n; i++) {
            const sectorrec &s = sector[highlightsector[i]];
            if (nw >= s.wallptr && nw < s.wallptr + s.wallnum) return base[(size_t)i] + nw - s.wallptr;
        }
        return -1;
    };
    for (int32_t i = 0; i < n; i++) {
        const sectorrec &s = sector[highlightsector[i]];
        parked.sectors.push_back(s);
        for (int32_t k = 0; k < s.wallnum; k++) {
            wallrec c = wall[s.wallptr + k];
            c.point2 = (int16_t)(c.point2 - s.wallptr + base[(size_t)i]);
            const int32_t nw = c.nextwall >= 0 ? groupwall(c.nextwall) : -1;
            c.nextwall = (int16_t)nw;
            c.nextsector = -1;
            if (nw >= 0)
                for (int32_t m = 0; m < n; m++)
                    if (nw >= base[(size_t)m] && nw < base[(size_t)m] + sector[highlightsector[m]].wallnum)
                        c.nextsector = (int16_t)m;
            if (c.nextsector < 0) c.nextwall = -1;
            parked.walls.push_back(c);
        }
        for (int32_t j = headspritesect[highlightsector[i]]; j >= 0; j = nextspritesect[j]) {
            if (parked.sprites.size() >= MAXSPRITES) break;
            parked.sprites.push_back(sprite[j]);
            parked.spritesector.push_back((int16_t)i);
            parked.spritestat.push_back(sprite[j].statnum);
        }
    }
}

// The parked group added after the loaded map's sectors, still marked: true, or false (nothing added) when the
// tables cannot hold it.
static bool reattach(void)
{
    const int32_t n = (int32_t)parked.sectors.size(), w = (int32_t)parked.walls.size();
    int32_t freeslots = 0;
    for (int32_t i = 0; i < MAXSPRITES; i++) freeslots += sprite[i].statnum >= MAXSTATUS;
    if (numsectors + n > MAXSECTORS || numwalls + w > MAXWALLS || (int32_t)parked.sprites.size() > freeslots)
        return false;
    const int32_t s0 = numsectors, w0 = numwalls;
    for (int32_t k = 0; k < w; k++) {
        wallrec c = parked.walls[(size_t)k];
        c.point2 = (int16_t)(c.point2 + w0);
        if (c.nextwall >= 0) {
            c.nextwall = (int16_t)(c.nextwall + w0);
            c.nextsector = (int16_t)(c.nextsector + s0);
        }
        wall[w0 + k] = c;
    }
    int32_t first = w0;
    for (int32_t i = 0; i < n; i++) {
        sector[s0 + i] = parked.sectors[(size_t)i];
        sector[s0 + i].wallptr = (int16_t)first;
        first += parked.sectors[(size_t)i].wallnum;
        highlightsector[i] = (int16_t)(s0 + i);
    }
    numsectors = (int16_t)(s0 + n);
    numwalls = (int16_t)(w0 + w);
    for (size_t k = 0; k < parked.sprites.size(); k++) {
        const int16_t s = (int16_t)(s0 + parked.spritesector[k]), st = parked.spritestat[k];
        const int32_t j = insertsprite(s, st);
        if (j < 0) break;
        sprite[j] = parked.sprites[k];
        sprite[j].sectnum = s;
        sprite[j].statnum = st;
    }
    highlightsectorcnt = (int16_t)n;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Loading

// The loader's messages while it runs: it names why a map is refused. They still reach the start-up window.
static std::vector<std::string> loadermessages;
static const startwinops *outerwindow = nullptr;
static int32_t catch_open(void) { return outerwindow ? outerwindow->open() : 0; }
static int32_t catch_close(void) { return outerwindow ? outerwindow->close() : 0; }
static void catch_puts(const char *text)
{
    if (text) loadermessages.push_back(text);
    if (outerwindow) outerwindow->puts(text);
}
static void catch_settitle(const char *title)
{
    if (outerwindow) outerwindow->settitle(title);
}
static void catch_idle(void)
{
    if (outerwindow) outerwindow->idle();
}
static const startwinops catcher = {catch_open, catch_close, catch_puts, catch_settitle, catch_idle};

// The loader's first complaint with the file's name taken out ("Map is damaged: ..."), or "".
static std::string loaderreason(const char *name)
{
    for (const std::string &m : loadermessages) {
        std::string s = m;
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        const std::string prefix = std::string("Map ") + name;
        if (s.compare(0, prefix.size(), prefix) == 0) s = "Map" + s.substr(prefix.size());
        // Repairs of a map that then loads are not reasons.
        if (s.find("cleared to tile 0") != std::string::npos || s.find("made a solid wall") != std::string::npos)
            continue;
        return s;
    }
    return "";
}

static void loadmenu(void)
{
    if (asksave) {
        const int32_t a = askyesno("Save changes?");
        if (a < 0) {
            say("");
            return;
        }
        if (a == 1) {
            say("Saving board...");
            if (!savewithmessages(savename(boardfilename))) return;
        }
    }
    const int32_t r = menuselect();
    if (r < 0) {
        say(r == -2 ? "No .MAP files found." : "");
        return;
    }
    if (std::strlen(selectedboardfilename) >= BOARDNAMESIZE) {
        say("The map's name with its folder is too long.");
        return;
    }
    char name[BMAX_PATH];
    std::snprintf(name, sizeof(name), "%s", selectedboardfilename);

    const bool carry = highlightsectorcnt > 0;
    if (carry) park();

    // The hook clears the editor's view flags on the sprites; a load that fails puts them back.
    std::vector<int16_t> cstats(MAXSPRITES);
    for (int32_t i = 0; i < MAXSPRITES; i++) cstats[(size_t)i] = sprite[i].cstat;
    const uint8_t freeze = DebugActorFreeze;
    ExtPreLoadMap();

    int32_t x = posx, y = posy, z = posz;
    int16_t a = ang, s = cursectnum;
    const uint8_t where = (pathsearchmode == 0 && grponlymode) ? 2 : 0;
    loadermessages.clear();
    outerwindow = startwin_getwindow();
    startwin_setwindow(&catcher);
    int32_t got = loadboard(name, where, &x, &y, &z, &a, &s);
    if (got == -2) {
        loadermessages.clear();
        got = loadoldboard(name, where, &x, &y, &z, &a, &s);
    }
    startwin_setwindow(outerwindow);

    if (got < 0) {
        for (int32_t i = 0; i < MAXSPRITES; i++) sprite[i].cstat = cstats[(size_t)i];
        DebugActorFreeze = freeze;
        const std::string why = got == -2 ? "" : loaderreason(name);
        say(why.empty() ? "Invalid map format." : why.c_str());
        keystatus[0x1C] = 0;
        return;
    }

    std::memcpy(boardfilename, name, std::strlen(name) + 1); // its length was checked above
    posx = x;
    posy = y;
    posz = z;
    ang = a;
    cursectnum = s;
    joinpair[0] = -1;
    highlightcnt = -1;
    std::memset(show2dwall, 0, sizeof(show2dwall));
    std::memset(show2dsprite, 0, sizeof(show2dsprite));
    for (int32_t i = numsectors; i < MAXSECTORS; i++) sector[i].extra = -1;
    for (int32_t i = numwalls; i < MAXWALLS; i++) wall[i].extra = -1;
    for (int32_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum >= MAXSTATUS) sprite[i].extra = -1;
    ExtLoadMap(boardfilename);
    asksave = 0;

    const char *msg = mapversion <= 6 ? "Map loaded successfully and autoconverted to V7!" : "Map loaded successfully.";
    if (carry) {
        if (reattach()) {
            asksave = 1;
        } else {
            highlightsectorcnt = -1;
            msg = "Map loaded; the marked sectors did not fit into it.";
        }
    } else {
        highlightsectorcnt = -1;
    }
    say(msg);
    updatenumsprites();
    sectordragactive = 0;
    pendingwallend = -1;
    arcwall = -1;
    arcpointcount = 7;
    startposx = posx;
    startposy = posy;
    startposz = posz;
    startang = ang;
    startsectnum = cursectnum;
    keystatus[0x1C] = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Quit and the menu

// True when the editor is to end.
static bool quitmenu(void)
{
    if (askyesno("Are you sure you want to quit?") != 1) {
        say("");
        return false;
    }
    if (!asksave) return true; // nothing changed since the last save or load
    static const char question[] = "Save changes?";
    say(question);
    bflushchars();
    for (;;) {
        if (edevents("2D menu", question) && quitevent) {
            quitevent = 0;
            return true;
        }
        if (keystatus[1]) return true;
        const char ch = bgetchar();
        if (ch == 'n' || ch == 'N' || ch == 13 || ch == ' ') return true;
        if (ch == 'y' || ch == 'Y') {
            // A map that could not be written keeps the editor running.
            return savewithmessages(savename(boardfilename));
        }
    }
}

int32_t menu2d(void)
{
    static const char text[] = "(N)ew, (L)oad, (S)ave, save (A)s, (Q)uit";
    keystatus[1] = 0;
    say(text);
    bflushchars();
    for (;;) {
        const char ch = waitchar(text);
        if (ch == 27) {
            say("");
            break;
        }
        bool done = true;
        switch (ch) {
        case 'n':
        case 'N':
            newmenu();
            break;
        case 'l':
        case 'L':
            loadmenu();
            break;
        case 's':
        case 'S':
            savemenu();
            break;
        case 'a':
        case 'A':
            saveasmenu();
            break;
        case 'q':
        case 'Q':
            if (quitmenu()) return 1;
            break;
        default:
            done = false;
            break;
        }
        if (done) break;
    }
    clearkeys();
    return 0;
}
