// The editor's start-up window: video modes, full screen and "always show" on the shared start-up window core.
#include "editor.h"

#include "baselayer.h"
#include "startwingtk.h"

#include <cstdio>
#include <vector>

// The controls of the settings tab, in the core's numbering.
enum { C_MODE2D, C_MODE3D, C_FULLSCREEN, C_ALWAYSSHOW, C_COUNT };
static const swgcontrol controls[C_COUNT] = {
    {SWG_POPUP, "2D mode:"},
    {SWG_POPUP, "3D mode:"},
    {SWG_CHECK, "Fullscreen"},
    {SWG_CHECK, "Always show configuration on start"},
};

// The working copy the window edits.
static struct {
    int32_t fullscreen, xdim2d, ydim2d, xdim3d, ydim3d, bpp3d, forcesetup;
} settings;

// Entry k: the validmode index of pop-up item k.
static std::vector<int32_t> modeslist2d, modeslist3d;

// ---------------------------------------------------------------------------------------------------------------
// Mode lists

static void populatevideomodes(bool firsttime)
{
    const int32_t fs = swg_checkget(C_FULLSCREEN) > 0 ? 1 : 0;

    int32_t w, h, d;
    const int32_t sel2d = swg_popupselected(C_MODE2D);
    if (firsttime || sel2d < 0 || sel2d >= (int32_t)modeslist2d.size()) {
        w = settings.xdim2d;
        h = settings.ydim2d;
    } else {
        w = validmode[modeslist2d[sel2d]].xdim;
        h = validmode[modeslist2d[sel2d]].ydim;
    }
    int32_t want2d = swg_findvideomode(w, h, 8, fs);
    if (want2d < 0) want2d = 0;

    const int32_t sel3d = swg_popupselected(C_MODE3D);
    if (firsttime || sel3d < 0 || sel3d >= (int32_t)modeslist3d.size()) {
        w = settings.xdim3d;
        h = settings.ydim3d;
        d = settings.bpp3d;
    } else {
        w = validmode[modeslist3d[sel3d]].xdim;
        h = validmode[modeslist3d[sel3d]].ydim;
        d = validmode[modeslist3d[sel3d]].bpp;
    }
    const int32_t want3d = swg_findvideomode(w, h, d, fs);

    swg_popupvideomodes(C_MODE2D, SWG_MODES_2D, fs, want2d, modeslist2d);
    swg_popupvideomodes(C_MODE3D, SWG_MODES_ALL, fs, want3d, modeslist3d);
}

static void onchange(int32_t id)
{
    if (id == C_FULLSCREEN) populatevideomodes(false);
}

// ---------------------------------------------------------------------------------------------------------------
// The window as the platform layer reaches it

static int32_t win_open(void)
{
    startwin_messagelog.open();
    swg_onchange(onchange);
    return swg_open("startwin.editor", controls, C_COUNT);
}

static const startwinops editorwindow = {win_open, swg_logclose, swg_logputs, swg_logsettitle, swg_idle};

void startwin_editorhooks(void) { startwin_setwindow(&editorwindow); }

int32_t startwin_run(void)
{
    if (!swg_isopen()) {
        // Without a display there is nobody to ask: the editor starts with the settings it has.
        if (!gtkdisplayready()) return 1;
        // A display, but the window could not be made.
        return 0;
    }
    settings = {fullscreen, xdim2d, ydim2d, xdimgame, ydimgame, bppgame, forcesetup};

    getvalidmodes();
    swg_checkset(C_FULLSCREEN, settings.fullscreen);
    swg_checkset(C_ALWAYSSHOW, settings.forcesetup);
    populatevideomodes(true);
    swg_runmode();
    const int32_t r = swg_run();
    if (r != 0) {
        const int32_t s3 = swg_popupselected(C_MODE3D);
        if (s3 >= 0 && s3 < (int32_t)modeslist3d.size()) {
            const validmoderec &m = validmode[modeslist3d[s3]];
            settings.xdim3d = m.xdim;
            settings.ydim3d = m.ydim;
            settings.bpp3d = m.bpp;
            settings.fullscreen = m.fs;
        }
        const int32_t s2 = swg_popupselected(C_MODE2D);
        if (s2 >= 0 && s2 < (int32_t)modeslist2d.size()) {
            settings.xdim2d = validmode[modeslist2d[s2]].xdim;
            settings.ydim2d = validmode[modeslist2d[s2]].ydim;
        }
        settings.forcesetup = swg_checkget(C_ALWAYSSHOW) > 0 ? 1 : 0;
    }
    swg_messagesmode(C_ALWAYSSHOW);
    if (r != 0) {
        fullscreen = settings.fullscreen;
        xdim2d = settings.xdim2d;
        ydim2d = settings.ydim2d;
        xdimgame = settings.xdim3d;
        ydimgame = settings.ydim3d;
        bppgame = settings.bpp3d;
        forcesetup = settings.forcesetup;
    }
    return r;
}
