// The game's start-up window: the group-file scan with its cache, the known data sets and the settings window.
#include "startwin_game.h"

#include "baselayer.h"
#include "cache1d.h"
#include "compat.h"
#include "config.h"
#include "crc32.h"
#include "filewrite.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "cmdline.h"
#include "scriptfile.h"
#include "startwingtk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <strings.h>

const grpknownrec grpfiles[2] = {
    {"Registered Version", 0x7545319Fu, 47536148},
    {"Ruinfall (Addon)", 0xA9AAA7B7u, 48698128},
};

grpfilerec *foundgrps = nullptr;

// =============================================================================================================
// The group-file scan

struct grpcacherec {
    std::string name;
    int32_t size, mtime, crcval;
};

static void ReadCache(std::vector<grpcacherec> &cache)
{
    scriptfilerec *sf = scriptfile_fromfile("grpfiles.cache");
    if (!sf) return;
    for (;;) {
        char *name;
        int32_t size, mtime, crc;
        if (scriptfile_eof(sf)) break;
        // a damaged record ends the reading; the records before it still count
        if (scriptfile_getstring(sf, &name) || scriptfile_getnumber(sf, &size) || scriptfile_getnumber(sf, &mtime) ||
            scriptfile_getnumber(sf, &crc))
            break;
        cache.push_back({name, size, mtime, crc});
    }
    scriptfile_close(sf);
}

// The size and modification time of a file on the search path: true when found.
static bool FileStat(const char *name, int32_t *size, int32_t *mtime)
{
    char *where = nullptr;
    if (findfrompath(name, &where) || !where) return false;
    std::string path = where;
    std::free(where);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    BDIR *dir = Bopendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (Bdirent *e = Breaddir(dir)) {
        if (base == e->name) {
            *size = int32_t(e->size);
            *mtime = int32_t(e->mtime);
            found = true;
            break;
        }
    }
    Bclosedir(dir);
    return found;
}

// The CRC-32 of a whole file read in 8192-byte blocks: true when it could be read.
static bool FileCrc(const char *name, int32_t *crcval, int32_t *size)
{
    FILE *f = fopenfrompath(name, "rb");
    if (!f) return false;
    uint32_t crc;
    crc32init(&crc);
    static uint8_t buf[8192];
    size_t n, total = 0;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
        crc32block(&crc, buf, uint32_t(n));
        total += n;
    }
    const bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) return false;
    *crcval = int32_t(crc32finish(&crc));
    *size = int32_t(total);
    return true;
}

void FreeGroups(void)
{
    while (foundgrps) {
        grpfilerec *next = foundgrps->next;
        std::free(foundgrps->name);
        std::free(foundgrps);
        foundgrps = next;
    }
}

void ScanGroups(void)
{
    initprintf("Scanning for GRP files...\n");
    initcrc32table();
    FreeGroups();
    std::vector<grpcacherec> cache, used;
    ReadCache(cache);

    klistentry *files = klistpath("/", "*.grp", KLIST_FILES);
    for (klistentry *e = files; e; e = e->next) {
        int32_t size = 0, mtime = 0, crc = 0;
        if (!FileStat(e->name, &size, &mtime)) continue;
        const grpcacherec *hit = nullptr;
        for (const grpcacherec &c : cache)
            if (c.name == e->name) {
                hit = &c;
                break;
            }
        if (hit && hit->size == size && hit->mtime == mtime) crc = hit->crcval;
        else {
            initprintf(" Checksumming %s...", e->name);
            if (!FileCrc(e->name, &crc, &size)) {
                initprintf(" failed\n");
                continue;
            }
            initprintf(" Done\n");
        }
        grpfilerec *fg = static_cast<grpfilerec *>(std::malloc(sizeof(grpfilerec)));
        char *copy = strdup(e->name);
        if (!fg || !copy) {
            std::free(fg);
            std::free(copy);
            continue;
        }
        *fg = {copy, crc, size, foundgrps};
        foundgrps = fg;
        used.push_back({e->name, size, mtime, crc});
    }
    klistfree(files);

    if (used.empty()) return;
    std::string text;
    char line[400];
    for (auto it = used.rbegin(); it != used.rend(); ++it) {
        std::snprintf(line, sizeof(line), "\"%s\" %d %d %d\n", it->name.c_str(), it->size, it->mtime, it->crcval);
        text += line;
    }
    if (!filereplace("grpfiles.cache", text.data(), text.size())) initprintf("Could not write grpfiles.cache\n");
}

const grpknownrec *GroupKnown(const grpfilerec *fg)
{
    for (const grpknownrec &k : grpfiles)
        if (int32_t(k.crcval) == fg->crcval) return &k;
    return nullptr;
}

// The member the sample-data generator puts into every group file it writes, by which the game knows its own
// data set (its checksum changes with every change to the generator).
static const char SAMPLEMARKER[] = "ksvdata.txt";

// The group file holds the sample data's marker: its directory (the 12-byte magic, a little-endian count,
// 16-byte entries of a 12-byte name and a size) is read entry by entry.
static bool IsSampleSet(const char *name)
{
    FILE *f = fopenfrompath(name, "rb");
    if (!f) return false;
    uint8_t head[16];
    bool found = false;
    if (std::fread(head, 1, sizeof(head), f) == sizeof(head) && !std::memcmp(head, "Quillmorvane", 12)) {
        const uint32_t count = uint32_t(head[12]) | uint32_t(head[13]) << 8 | uint32_t(head[14]) << 16 |
                               uint32_t(head[15]) << 24;
        uint8_t entry[16];
        for (uint32_t i = 0; i < count && i < 65536 && !found; i++) {
            if (std::fread(entry, 1, sizeof(entry), f) != sizeof(entry)) break;
            char entryname[13] = {};
            std::memcpy(entryname, entry, 12);
            found = !strcasecmp(entryname, SAMPLEMARKER);
        }
    }
    std::fclose(f);
    return found;
}

// =============================================================================================================
// The settings window

enum { C_MODE3D, C_GAME, C_FULLSCREEN, C_ALWAYSSHOW, C_COUNT };
static const char *const gamecolumns[] = {"Game", "File", nullptr};
static const swgcontrol controls[C_COUNT] = {
    {SWG_POPUP, "Video mode:", nullptr},
    {SWG_TABLE, "Game:", gamecolumns},
    {SWG_CHECK, "Fullscreen", nullptr},
    {SWG_CHECK, "Always show configuration on start", nullptr},
};

static struct {
    int32_t fullscreen, xdim3d, ydim3d, bpp3d, forcesetup;
    char selectedgrp[260];
} settings;

// Entry k of the pop-up: its validmode index; row k of the game list: its group file.
static std::vector<int32_t> modeslist3d;
static std::vector<const grpfilerec *> gamelist;

// Refills the pop-up for the full-screen state of the check box, choosing the selected entry's mode again (the
// settings' mode at first, or while nothing is selected).
static void PopulateVideoModes(bool firsttime)
{
    const int32_t fs = swg_checkget(C_FULLSCREEN) > 0 ? 1 : 0;
    const int32_t sel = swg_popupselected(C_MODE3D);
    int32_t want;
    if (firsttime || sel < 0 || sel >= int32_t(modeslist3d.size()))
        want = swg_findvideomode(settings.xdim3d, settings.ydim3d, settings.bpp3d, fs);
    else {
        const validmoderec &m = validmode[modeslist3d[sel]];
        want = swg_findvideomode(m.xdim, m.ydim, m.bpp, fs);
    }
    swg_popupvideomodes(C_MODE3D, SWG_MODES_ALL, fs, want, modeslist3d);
    if (firsttime && want >= 0) {
        const validmoderec &m = validmode[want];
        if (m.xdim != settings.xdim3d || m.ydim != settings.ydim3d || m.bpp != settings.bpp3d)
            initprintf("The display does not offer %dx%d %d-bpp %s: %dx%d %d-bpp is chosen instead.\n", settings.xdim3d,
                       settings.ydim3d, settings.bpp3d, fs ? "full screen" : "in a window", m.xdim, m.ydim, m.bpp);
    }
}

// The file part of a group file's name (the configured one may carry its folder).
static const char *BaseName(const char *name)
{
    const char *slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

static void OnChange(int32_t id)
{
    if (id == C_FULLSCREEN) PopulateVideoModes(false);
}

static int32_t win_open(void)
{
    startwin_messagelog.open();
    swg_onchange(OnChange);
    const int32_t r = swg_open("startwin.game", controls, C_COUNT);
    if (r == 0) swg_messagesmode(C_ALWAYSSHOW);
    return r;
}

static const startwinops gamewindow = {win_open, swg_logclose, swg_logputs, swg_logsettitle, swg_idle};

void startwin_gamehooks(void) { startwin_setwindow(&gamewindow); }

int32_t startwin_run(void)
{
    if (!swg_isopen()) return gtkdisplayready() ? 0 : 1;

    ScanGroups();
    settings.fullscreen = ScreenMode;
    settings.xdim3d = ScreenWidth;
    settings.ydim3d = ScreenHeight;
    settings.bpp3d = ScreenBPP;
    settings.forcesetup = ForceSetup;
    std::snprintf(settings.selectedgrp, sizeof(settings.selectedgrp), "%s", grpfile);

    getvalidmodes();
    swg_checkset(C_FULLSCREEN, settings.fullscreen);
    swg_checkset(C_ALWAYSSHOW, settings.forcesetup);
    PopulateVideoModes(true);

    // Every data set found is offered with its file; the game's own generated sample set by its marker, and one
    // the game does not know at all (a set of one's own) under a name that says so.
    gamelist.clear();
    swg_tableclear(C_GAME);
    int32_t current = -1;
    for (const grpfilerec *fg = foundgrps; fg; fg = fg->next) {
        const grpknownrec *k = GroupKnown(fg);
        if (!std::strcmp(BaseName(fg->name), BaseName(settings.selectedgrp))) current = int32_t(gamelist.size());
        const char *const row[2] = {k ? k->name : IsSampleSet(fg->name) ? "ZVKestrava sample data set" : "Unlisted data set",
                                    fg->name};
        swg_tableadd(C_GAME, row);
        gamelist.push_back(fg);
    }
    swg_tableselect(C_GAME, current);

    swg_runmode();
    const int32_t r = swg_run();
    if (r == 1) {
        const int32_t s = swg_popupselected(C_MODE3D);
        if (s >= 0 && s < int32_t(modeslist3d.size())) {
            const validmoderec &m = validmode[modeslist3d[s]];
            settings.xdim3d = m.xdim;
            settings.ydim3d = m.ydim;
            settings.bpp3d = m.bpp;
            settings.fullscreen = m.fs;
        }
        const int32_t g = swg_tableselected(C_GAME);
        if (g >= 0 && g < int32_t(gamelist.size()))
            std::snprintf(settings.selectedgrp, sizeof(settings.selectedgrp), "%s", gamelist[g]->name);
        settings.forcesetup = swg_checkget(C_ALWAYSSHOW) > 0 ? 1 : 0;
    }
    swg_messagesmode(C_ALWAYSSHOW);
    if (r == 1) {
        ScreenMode = settings.fullscreen;
        ScreenWidth = settings.xdim3d;
        ScreenHeight = settings.ydim3d;
        ScreenBPP = settings.bpp3d;
        ForceSetup = settings.forcesetup;
        std::snprintf(grpfile, sizeof(grpfile), "%.255s", settings.selectedgrp);
    }
    return r == 1 ? 1 : r == 0 ? 0 : -1;
}
