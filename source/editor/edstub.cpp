// The editor's game extension: the hooks through which the editor core reaches the game's side.
#include "edstub.h"

#include "baselayer.h"
#include "cache1d.h"
#include "colormap.h"
#include "compat.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"
#include "render.h"

#include <limits.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------------------------
// State

uint8_t option[10];
// Set by ExtPreLoadMap once the voxel list has been read, so later map loads skip it.
uint8_t kvxloaded = 0;
// The wall count at the last SetSpriteExtra; a different count there is what triggers the clearing
// of the walls' extra words.
int32_t loaded_numwalls = 0;
// The visibility the loaded map gave (-1 before any map was loaded: a new map takes the editor's visibility).
static int32_t loadedvisibility = -1;
uint8_t DebugActorFreeze = 0;
uint8_t bAutoSize = 1, bVoxelsOn = 1, bSpinBobVoxels = 1;
// The shared angle of the spinning pickups, kept within 0 to 2047.
int16_t rotang = 0;
char defsfilename[256] = "ksv.def";
char messagebuf[256];
// Counts calls of ShowMessage, not clock ticks, so a message lasts longer when frames are slow.
int16_t messagedelay = 0;
// The slot of frameval in use. Each slot holds the clock of 16 frames earlier until the current
// frame overwrites it.
int32_t framecnt = 0;
int32_t frameval[16];
char tempbuf[256];
// The voxel number that stands in for a tile in the 3D view, or -1 for none.
int16_t aVoxelArray[MAXTILES];

// A plain set for DoMatchCheck, which scans it from end to end, so the order carries no meaning.
const int16_t tagcheck[62] = {0,   1,   3,   5,   16,  23, 25, 27, 29, 30, 31, 32,  33,  34,  37,  38,
                              39,  42,  45,  46,  47,  48, 49, 50, 51, 52, 53, 55,  56,  62,  64,  65,
                              66,  68,  71,  72,  73,  74, 75, 76, 77, 78, 79, 80,  81,  82,  90,  94,
                              97,  98,  99,  100, 101, 102, 135, 110, 111, 112, 113, 114, 115, 9002};

// ---------------------------------------------------------------------------------------------------------------
// Start and stop

// The data folders, the user's folder (made when missing and then the working folder) and the main group file.
static void SetupSearchPaths(void)
{
    // The list ends with a null pointer. It is counted first so that it can be walked backwards,
    // which adds its first folder last.
    int32_t nsys = 0;
    while (Bsystemsupportdirs[nsys]) nsys++;
    for (int32_t i = nsys - 1; i >= 0; i--) {
        char dir[BMAX_PATH];
        // snprintf returns the length it wanted, so a path that would have been cut is skipped
        // instead of added in shortened form.
        if (std::snprintf(dir, sizeof(dir), "%s/zvkestrava", Bsystemsupportdirs[i]) < (int)sizeof(dir))
            addsearchpath(dir);
    }

    addprogramsearchpath();

    char cwd[BMAX_PATH];
    // Taken before the change to the user's folder below, so the folder the editor was started
    // from remains searchable.
    if (Bgetcwd(cwd, sizeof(cwd))) addsearchpath(cwd);

    if (char *appdir = Bgetappdir(0, "ZVKestrava")) {
        // On -2 the parent is made first, because Bmkdir creates one level at a time; its result
        // is ignored as the parent may well exist. The path is added again only if the folder
        // itself could be made.
        int32_t r = addsearchpath(appdir);
        if (r == -2) {
            if (char *support = Bgetsupportdir(0)) {
                Bmkdir(support, 0700);
                std::free(support);
            }
            if (Bmkdir(appdir, 0700) == 0) r = addsearchpath(appdir);
        }
        // Changes folder only when the path was accepted. From then on relative file names start
        // in the user's folder.
        if (r == 0 && Bchdir(appdir) != 0) initprintf("Cannot change to %s\n", appdir);
        std::free(appdir);
    }
}

// Settings of the 3D edit mode that the extension chooses at start.
extern int32_t defaultspritecstat, tamsksplayerheight, zmode;

// Returns -1 when the engine fails to start, 1 when it runs on default settings because no
// configuration was read, and 0 otherwise.
int32_t ExtInit(void)
{
    // No voxel replaces a tile until the voxel list says so.
    for (int16_t &v : aVoxelArray) v = -1;
    // Goes before the group file and the configuration, which are both named without a folder.
    SetupSearchPaths();

    const char *grp = "ksv.grp";
    if (const char *env = std::getenv("KSVGRP")) {
        grp = env;
        initprintf("Using %s as main GRP file\n", grp);
    }
    initgroupfile(grp);

    bpp = 8;
    int32_t rv = 0;
    if (loadsetup("vorlen.cfg") < 0) {
        initprintf("Configuration file not found, using defaults.\n");
        rv = 1;
    }
    option[4] = 0;
    // Copied after loadsetup, so that the extension sees the configured keys and not the defaults.
    std::memcpy(vorlenkeys, keys, sizeof(vorlenkeys));

    if (initengine()) {
        wm_msgbox("Vorlen Engine Initialisation Error", "There was a problem initialising the Vorlen engine: %s",
                  engineerrstr);
        return -1;
    }
    initinput();
    initmouse();
    InitPalette();

    defaultspritecstat = 0;
    tamsksplayerheight = 58;
    zmode = 0;
    return rv;
}

int32_t ExtUnInit(void)
{
    uninitgroupfile();
    // The result of writing the settings becomes the result of the shutdown.
    return writesetup("vorlen.cfg");
}

// ---------------------------------------------------------------------------------------------------------------
// Fix-ups

void SetSpriteExtra(void)
{
    // Covers unused slots too. Afterwards a sprite that is not ST1 has owner -1, and an ST1 sprite
    // never has -1 but keeps other values.
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        spriterec &sp = sprite[i];
        if (sp.picnum != ST1)
            sp.owner = -1;
        else if (sp.owner == -1)
            sp.owner = 0;
        // An extra of -1 has all bits set, which the captions would read as skill 7 with the 0x40
        // and MULTI flags; 2 means skill 2 and no flags.
        if (sp.extra == -1) sp.extra = 2;
    }
    // A changed count is taken as a sign that the walls were edited or replaced. With the same
    // count the extra words are left alone.
    if (numwalls != loaded_numwalls)
        for (int32_t i = 0; i < numwalls; i++) wall[i].extra = 0;
    loaded_numwalls = numwalls;
}

void ResetSprites(void)
{
    DebugActorFreeze = 0;
    // Clears bit 15 and leaves the other cstat bits as they were.
    for (int32_t i = 0; i < MAXSPRITES; i++) sprite[i].cstat &= ~(int16_t)0x8000;
}

void ResetSpriteFound(void)
{
    // Drops just bit 0x1000; the skill and the caption flags in the same word survive.
    for (int32_t i = 0; i < MAXSPRITES; i++) sprite[i].extra &= ~(int16_t)0x1000;
}

int32_t DoMatchCheck(const spriterec *sp)
{
    for (int16_t tag : tagcheck)
        if (sp->hitag == tag) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Per-frame hooks

void ExtPreCheckKeys(void) { ToggleFAF(); }

// The drawn size of the pickups and characters whose tiles are drawn at another scale than the map keeps.
struct autosizerec {
    int16_t tile;
    uint8_t xrepeat, yrepeat;
};
static const autosizerec autosize[] = {
    {1765, 39, 45}, {1769, 39, 45}, {1773, 39, 45}, {1777, 39, 45}, {1767, 36, 33}, {1771, 36, 33},
    {1775, 36, 33}, {1779, 36, 33}, {1794, 57, 58}, {1797, 43, 40}, {1807, 43, 40}, {1805, 32, 34},
    {1829, 37, 30}, {3030, 82, 84}, {1808, 64, 47}, {1810, 30, 38}, {1811, 50, 54}, {1817, 54, 52},
    {1819, 46, 47}, {1846, 47, 40}, {1847, 47, 40}, {3031, 59, 71},
};

// Works on the drawn copy in tsprite, so the repeats stored in the map do not change.
static void DoAutoSize(spriterec *tsp)
{
    if (!bAutoSize) return;
    for (const autosizerec &a : autosize)
        if (tsp->picnum == a.tile) {
            tsp->xrepeat = a.xrepeat;
            tsp->yrepeat = a.yrepeat;
            return;
        }
}

// The pickups that spin in the 3D view.
static const int16_t spinners[] = {1766, 1770, 1774, 1778, 1782, 1793, 1794, 1796, 1797, 1799, 1800, 1801, 1802,
                                   1803, 1804, 1805, 1807, 1808, 1809, 1810, 1811, 1812, 1813, 1814, 1817, 1818,
                                   1819, 1820, 1823, 1824, 1829, 1831, 1837, 1842, 1843, 3030, 3031, 3035, 3046,
                                   3050, 3054, 3058, 3059};

static bool spins(int16_t tile)
{
    for (int16_t t : spinners)
        if (t == tile) return true;
    return false;
}

// Prepares the sprites about to be drawn. Changes go to tsprite and not to the map, and the steps
// that test the tile must precede the voxel swap, which puts a voxel number into picnum.
void ExtAnalyzeSprites(void)
{
    rotang += 4;
    // Steps of 4 reach 2048 exactly, so a full turn takes 512 calls.
    if (rotang >= 2048) rotang = 0;
    for (int32_t i = 0; i < spritesortcnt && i < MAXSPRITESONSCREEN; i++) {
        spriterec *tsp = &tsprite[i];
        DoAutoSize(tsp);
        // Added up as an int and narrowed at the end. A sprite of shade 0 over a floor of shade 10
        // gets 16; bit 0 of ceilingstat makes the ceiling's shade count instead.
        int32_t shade = tsp->shade + 6;
        if (validsector(tsp->sectnum)) {
            const sectorrec &sec = sector[tsp->sectnum];
            shade += (sec.ceilingstat & 1) ? sec.ceilingshade : sec.floorshade;
        }
        tsp->shade = (int8_t)shade;
        if (tsp->picnum == 3030 && tsp->pal != 19) tsp->pal = 17;
        if (bVoxelsOn) {
            if (bSpinBobVoxels && spins(tsp->picnum)) tsp->ang = rotang;
            if (tsp->picnum >= 0 && tsp->picnum < MAXTILES && aVoxelArray[tsp->picnum] >= 0) {
                tsp->cstat |= 0x30;
                tsp->picnum = aVoxelArray[tsp->picnum];
            }
        }
    }
}

void ExtCheckKeys(void)
{
    FAF_AfterDrawRooms();
    // Runs each frame, so sprites created since the last one get their defaults without a separate
    // call.
    SetSpriteExtra();
    // The map keeps its visibility in sector 0's extra word; it is written only once the visibility differs
    // from what the map gave, so a map whose sector 0 holds something else keeps it until the user changes it.
    if (numsectors > 0 && visibility != loadedvisibility) sector[0].extra = (int16_t)visibility;

    if (qsetmode == 200) {
        const int32_t t = totalclock, old = frameval[framecnt];
        // Prevents a division by zero when the clock has not moved. A difference of 32 over the 16
        // frames gives 60, to which f_c is added.
        if (t != old) {
            std::snprintf(tempbuf, sizeof(tempbuf), "%ld", (long)(1920 / (t - old) + f_c));
            printext256(0, 0, 1, -1, tempbuf, 1);
            frameval[framecnt] = t;
        }
        framecnt = (framecnt + 1) & 15;
    }

    // Handled in both modes, ahead of the keys that belong to the 3D or the 2D mode alone.
    MoreKeys(searchstat, searchwall, searchsector, pointhighlight);

    if (qsetmode == 200) {
        Keys3D();
        WKey3D();
        editinput();
        editinput();
    } else {
        Keys2D();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Load and save

void ExtPreLoadMap(void)
{
    ResetSprites();
    if (!kvxloaded) {
        LoadKVXFromScript("ksvvoxfil.txt");
        kvxloaded = 1;
    }
}

void ExtLoadMap(const char *)
{
    FAF_ForgetSetup();
    BuildStagTable();
    SetSpriteExtra();
    const int16_t v = sector[0].extra;
    // Values outside 1 to 16383 are not taken as a visibility. A map with 0 there gets 2, and
    // since loadedvisibility is then 2 as well, ExtCheckKeys leaves the stored 0 untouched.
    visibility = (v >= 1 && v <= 16383) ? v : 2;
    loadedvisibility = visibility;
}

void ExtPreSaveMap(void)
{
    // Both steps change the map in memory before it is written; ExtSaveMap sets the view up again
    // afterwards if FAFon is set.
    ResetVorlenFAF();
    ResetSprites();
}

void ExtSaveMap(const char *)
{
    // the view that was on comes back over the map as it was written
    if (FAFon) SetupVorlenFAF();
    SetSpriteExtra();
    ResetSpriteFound();
    // Clears the whole array, beyond numwalls too, and does not depend on the wall count as
    // SetSpriteExtra does.
    for (int32_t i = 0; i < MAXWALLS; i++) wall[i].extra = 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Timer

void ExtFakeTimerHandler(void) { sampletimer(); }

// ---------------------------------------------------------------------------------------------------------------
// Shared routines

void Message(const char *text, uint8_t)
{
    // A null text becomes an empty message, and a text over 255 characters is cut. The colour
    // argument is ignored.
    std::snprintf(messagebuf, sizeof(messagebuf), "%s", text ? text : "");
    messagedelay = 512;
}

void ShowMessage(void)
{
    if (!messagedelay) return;
    messagedelay--;
    printext256(4, 8, 1, 0, messagebuf, 1);
}

// Column and row count cells of 8 pixels from the top left of the status bar: column 2, row 3
// prints at x 16 and ydim16 + 24.
void PrintStatus(const char *label, int32_t value, uint8_t column, uint8_t row, uint8_t colour)
{
    char buf[256];
    std::snprintf(buf, sizeof(buf), "%s %d", label ? label : "", (int)value);
    printext16(column * 8, ydim16 + row * 8, colour, -1, buf, 0);
}

// Returns the address of the lowest key held, or null. The key stays set, so a caller that waits
// for a new press has to reset it.
uint8_t *BKeyPressed(void) { return KeyPressedRange(&keystatus[0], &keystatus[NUMKEYS - 1]); }

// Both ends are included and must point into the same array. A null first gives null.
uint8_t *KeyPressedRange(uint8_t *first, uint8_t *last)
{
    for (uint8_t *k = first; k && k <= last; k++)
        if (*k) return k;
    return nullptr;
}

void ResetKeyRange(uint8_t *first, uint8_t *last)
{
    for (uint8_t *k = first; k && k <= last; k++) *k = 0;
}

void ResetKeys(void) { std::memset(keystatus, 0, sizeof(keystatus)); }

// The text is cut to fit and still ends with a zero. With a null buffer or a size of zero or less
// nothing is written, so the old contents remain.
void dsprintf(char *buffer, int32_t size, const char *fmt, ...)
{
    if (!buffer || size <= 0) return;
    va_list va;
    va_start(va, fmt);
    std::vsnprintf(buffer, (size_t)size, fmt, va);
    va_end(va);
}

void dsprintf_null(char *, const char *, ...) {}

void ExtCheckKeysNotice(void) {}
