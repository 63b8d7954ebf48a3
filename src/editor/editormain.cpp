// The map editor's start-up, command line and 3D loop with its quit and save prompts, and its video commands.
#include "editor.h"

#include "baselayer.h"
#include "build.h"
#include "cache1d.h"
#include "compat.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "mapfile.h"
#include "osd.h"
#include "render.h"
#include "sectorgeom.h"
#include "tessarel.h"
#include "tiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Globals

char boardfilename[BOARDNAMESIZE];
int32_t posx, posy, posz;
int16_t ang;
int32_t horiz = 100;
int16_t cursectnum = -1;
int32_t startposx, startposy, startposz;
int16_t startang, startsectnum;
int16_t asksave = 0;
int32_t whitecol = 0;
int32_t numsprites = 0;
int32_t synctics = 0, lockclock = 0;
char tamsksig[16];
uint8_t vorlenkeys[NUMEDITORKEYS];

void updatenumsprites(void)
{
    numsprites = 0;
    for (int32_t i = 0; i < MAXSPRITES; i++)
        if (sprite[i].statnum < MAXSTATUS) numsprites++;
}

void clearkeys(void) { std::memset(keystatus, 0, sizeof(keystatus)); }

// The engine's calls into the editor: its start-up window and the game extension's timer hook.
void app_sethooks(void)
{
    startwin_editorhooks();
    setfaketimerhandler(ExtFakeTimerHandler);
}

// ---------------------------------------------------------------------------------------------------------------
// Command line

// The program is installed and started as vorlen-editor, so the usage names it so.
static const char usage[] = "Vorlen Editor for ZVKestrava\n"
                            "Syntax: vorlen-editor [options] mapname\n"
                            "Options:\n"
                            "\t-grp\tUse an extra GRP or ZIP file.\n"
                            "\t-g\tSame as above.\n"
                            "\t-setup\tDisplays the configuration dialogue box before entering the editor.\n";

const char *usagetext(void) { return usage; }

bool makeboardname(char *dest, const char *arg, const char *start)
{
    std::string name = (arg && arg[0]) ? arg : "newboard.map";
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    if (base.find('.') == std::string::npos) name += ".map";
    // The extension changes the working folder at start, so a relative name is fixed to the folder the
    // editor was started in first.
    if (name[0] != '/' && start && start[0]) {
        std::string dir = start;
        if (dir.back() != '/') dir += '/';
        name = dir + name;
    }
    if (name.size() >= BOARDNAMESIZE) {
        dest[0] = 0;
        return false;
    }
    std::memcpy(dest, name.c_str(), name.size() + 1);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Console commands

int osdcmd_restartvid(const osdparmrec *)
{
    if (qsetmode != 200) return 0;
    resetvideomode();
    if (setgamemode((uint8_t)fullscreen, xdim, ydim, bpp)) OSD_Printf("restartvid: Reset failed...\n");
    return 0;
}

int osdcmd_vidmode(const osdparmrec *parm)
{
    if (qsetmode != 200) return 0;
    int32_t newx = xdim, newy = ydim, newbpp = bpp, newfs = fullscreen;
    switch (parm->numparms) {
    case 1:
        newbpp = std::atoi(parm->parms[0]);
        break;
    case 2:
        newx = std::atoi(parm->parms[0]);
        newy = std::atoi(parm->parms[1]);
        break;
    case 3:
    case 4:
        newx = std::atoi(parm->parms[0]);
        newy = std::atoi(parm->parms[1]);
        newbpp = std::atoi(parm->parms[2]);
        if (parm->numparms == 4) newfs = std::atoi(parm->parms[3]) != 0;
        break;
    default:
        return 1;
    }
    if (setgamemode((uint8_t)newfs, newx, newy, newbpp)) OSD_Printf("vidmode: Mode change failed!\n");
    // The asked mode is kept for the configuration file even when it was refused.
    xdimgame = newx;
    ydimgame = newy;
    bppgame = newbpp;
    fullscreen = newfs;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Quit and save prompts

static void promptline(int32_t y, const char *text)
{
    begindrawing();
    printext256(0, y, (int16_t)whitecol, 0, text, 0);
    enddrawing();
    showframe(1);
    synctics = totalclock - lockclock;
    lockclock += synctics;
}

// Escape, Enter, Space or N answers no; the key is taken, so it does not go on to act as a key of the loop.
static bool noanswer(void)
{
    bool any = false;
    for (uint8_t k : {0x01, 0x1c, 0x39, 0x31})
        if (keystatus[k]) {
            keystatus[k] = 0;
            any = true;
        }
    return any;
}

// Saves the map with the player start; false (with a message, the old file kept) when it could not be written.
static bool savemap(void)
{
    char why[200];
    if (savemapfile(boardfilename, why, (int32_t)sizeof(why)) != 0) {
        char msg[300];
        std::snprintf(msg, sizeof(msg), "Map not saved: %s", why);
        Message(msg, 0);
        return false;
    }
    return true;
}

// The quit question and, with unsaved changes, the save question: true to end the editor, false to go on.
static bool quitprompt(void)
{
    static const char quittext[] = "Really want to quit?";
    promptline(0, quittext);
    for (;;) {
        if (edevents("quit prompt", quittext) && quitevent) {
            quitevent = 0;
            break;
        }
        if (noanswer()) return false;
        if (keystatus[0x15]) {
            keystatus[0x15] = 0;
            break;
        }
    }
    if (!asksave) return true;

    static const char savetext[] = "Save changes?";
    promptline(8, savetext);
    for (;;) {
        if (edevents("save prompt", savetext) && quitevent) {
            quitevent = 0;
            return true;
        }
        if (noanswer()) return true;
        if (keystatus[0x15]) {
            keystatus[0x15] = 0;
            return savemap();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up

// The brightest entry of the palette; ties go to the lowest index, an all-black palette changes nothing.
static void findwhitecol(void)
{
    int32_t best = 0;
    for (int32_t i = 0; i < 256; i++) {
        const int32_t sum = palette[i * 3] + palette[i * 3 + 1] + palette[i * 3 + 2];
        if (sum > best) {
            best = sum;
            whitecol = i;
        }
    }
}

// The map name as given (".map" added), before it was fixed to the starting folder.
static char givenname[BOARDNAMESIZE];

// The map named on the command line, or an empty map and straight into the 2D editor.
static void loadthemap(void)
{
    for (int32_t i = 0; i < MAXSECTORS; i++) sector[i].extra = -1;
    for (int32_t i = 0; i < MAXWALLS; i++) wall[i].extra = -1;
    for (int32_t i = 0; i < MAXSPRITES; i++) sprite[i].extra = -1;

    asksave = 0; // the map about to be read has nothing unsaved yet
    ExtPreLoadMap();
    const uint8_t where = (pathsearchmode == 0 && grponlymode) ? 2 : 0;
    int32_t r = loadboard(boardfilename, where, &posx, &posy, &posz, &ang, &cursectnum);
    if (r == -2) r = loadoldboard(boardfilename, where, &posx, &posy, &posz, &ang, &cursectnum);
    // A relative name not found in the starting folder may name a map of the group files or search paths; it
    // is loaded from there, and saving writes it into the starting folder.
    if (r == -1 && givenname[0] && std::strcmp(givenname, boardfilename) && access(boardfilename, F_OK) != 0) {
        r = loadboard(givenname, where, &posx, &posy, &posz, &ang, &cursectnum);
        if (r == -2) r = loadoldboard(givenname, where, &posx, &posy, &posz, &ang, &cursectnum);
    }
    if (r < 0) {
        initspritelists();
        posx = posy = 32768;
        posz = 0;
        ang = 1536;
        numsectors = numwalls = 0;
        cursectnum = -1;
        overheadeditor();
        keystatus[vorlenkeys[14]] = 0;
    } else {
        ExtLoadMap(boardfilename);
    }

    updatenumsprites();
    startposx = posx;
    startposy = posy;
    startposz = posz;
    startang = ang;
    startsectnum = cursectnum;
    totalclock = 0;
}

int32_t app_main(int32_t argc, char **argv)
{
    pathsearchmode = 1;
    OSD_RegisterFunction("restartvid", "restartvid: reinitialise the video mode", osdcmd_restartvid);
    OSD_RegisterFunction("vidmode", "vidmode [xdim ydim] [bpp] [fullscreen]: immediately change the video mode",
                         osdcmd_vidmode);
    wm_setapptitle("VORLEN");
    boardfilename[0] = 0;
    editstatus = 1;
    // A run starts with nothing left from an earlier one in the same process: no quit pending from the 2D menu,
    // no key held and nothing typed.
    quitfrom2d = 0;
    std::memset(keystatus, 0, sizeof(keystatus));
    bflushchars();

    bool setup = false;
    const char *mapname = nullptr;
    std::vector<std::string> grps;
    for (int32_t i = 1; i < argc; i++) {
        const char *a = argv[i];
        if (a[0] != '-') {
            if (!mapname) mapname = a;
            continue;
        }
        if (!std::strcmp(a, "-setup")) {
            setup = true;
        } else if (!std::strcmp(a, "-g") || !std::strcmp(a, "-grp")) {
            if (i + 1 < argc)
                grps.push_back(argv[++i]);
            else
                initprintf("%s names no group file: ignored\n", a);
        } else if (!std::strcmp(a, "-help") || !std::strcmp(a, "--help") || !std::strcmp(a, "-?")) {
            wm_msgbox("Vorlen Editor", "%s", usage);
            return 0;
        } else if (!std::strcmp(a, "-script")) {
            // Tests only: a script stands in for the user (see edscript.cpp).
            if (i + 1 >= argc) {
                initprintf("-script names no script: ignored\n");
            } else if (edscript_loadfile(argv[++i])) {
                return -1;
            }
        }
    }
    char startdir[BMAX_PATH];
    if (!Bgetcwd(startdir, sizeof(startdir))) startdir[0] = 0;
    if (!makeboardname(givenname, mapname, nullptr) || !makeboardname(boardfilename, mapname, startdir)) {
        wm_msgbox("VORLEN", "The map name is too long (at most %d characters with its folder): %s",
                  BOARDNAMESIZE - 1, mapname ? mapname : "");
        return -1;
    }

    const int32_t ext = ExtInit();
    if (ext < 0) return -1;
    if (ext == 1 || forcesetup || setup) {
        if (quitevent || !startwin_run()) {
            uninitengine();
            return -1;
        }
    }

    for (const std::string &g : grps) {
        initprintf("Adding %s\n", g.c_str());
        initgroupfile(g.c_str());
    }
    OSD_SetLogFile("vorlen.log");
    inittimer(120);
    installusertimercallback(keytimerstuff);
    loadpics("tiles000.art", 1048576);
    loadnames();
    std::snprintf(tamsksig, sizeof(tamsksig), "VORLEN");
    if (!loaddefinitionsfile(defsfilename)) initprintf("Definitions file loaded.\n");

    // A depth the machine cannot give (32 bits with no OpenGL) falls back to the 8-bit mode, so a setting that
    // cannot work never keeps the editor from starting; the configuration is written back with it.
    bool modeset = setgamemode((uint8_t)fullscreen, xdimgame, ydimgame, bppgame) >= 0;
    if (!modeset && bppgame != 8) {
        initprintf("%ld-bit mode %ld * %ld not available; using the 8-bit mode\n", (long)bppgame, (long)xdimgame,
                   (long)ydimgame);
        bppgame = 8;
        modeset = setgamemode((uint8_t)fullscreen, xdimgame, ydimgame, bppgame) >= 0;
    }
    if (!modeset) {
        ExtUnInit();
        uninitengine();
        std::printf("%ld * %ld not supported in this graphics mode\n", (long)xdimgame, (long)ydimgame);
        return 1;
    }
    setbrightness((uint8_t)brightness, palette, 0);
    findwhitecol();
    loadthemap();

    // The 3D loop (not entered when the 2D menu of an empty map's start ended the editor).
    while (!quitfrom2d) {
        if (edevents("3D mode", nullptr) && quitevent) {
            // Closing the window asks as Escape does.
            quitevent = 0;
            keystatus[1] = 1;
        }
        OSD_DispatchQueued();
        ExtPreCheckKeys();
        editpickstart();
        drawrooms(posx, posy, posz, ang, horiz, cursectnum);
        ExtAnalyzeSprites();
        drawmasks();
        ExtCheckKeys();
        if (quitfrom2d) break; // the 2D menu's Quit
        nextpage();
        synctics = totalclock - lockclock;
        lockclock += synctics;
        if (keystatus[1]) {
            keystatus[1] = 0;
            if (quitprompt()) break;
        }
    }

    clearfilenames();
    ExtUnInit();
    uninitengine();
    std::printf("Memory status: %ld(%ld) bytes\n", (long)cachesize, (long)artsize);
    std::printf("%s\n", tamsksig);
    edscript_stop();
    return 0;
}
