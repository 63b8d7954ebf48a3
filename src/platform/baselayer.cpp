// The platform layer's services shared by the game and the editor: diagnostics, message boxes, the engine's
// start-up console commands and the OpenGL capability record.
#include "baselayer.h"

#include "compat.h"
#include "engine.h"
#include "glvorlen.h"
#include "osd.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Sends formatted diagnostics to stdout, the console and the start-up window, wraps message boxes,
// and registers the engine's console commands. Command handlers return 0 when they are done and 1
// to have their help text shown. The OpenGL part fills the shared glinfo record:
// baselayer_setupopengl stores the driver's strings and resets some fields, then
// baselayer_readglextensions raises capabilities from the extension list. The glinfo command later
// prints that record, so its output reflects the most recent setup.
char apptitle[256] = "Vorlen Engine";
int32_t vorlenargc = 0;
char **vorlenargv = nullptr;

// ---------------------------------------------------------------------------------------------------------------
// Diagnostics and message boxes

void initprintf(const char *fmt, ...)
{
    va_list va;
    va_start(va, fmt);
    std::vfprintf(stdout, fmt, va);
    va_end(va);
    std::fflush(stdout);

    char buf[1024];
    // The first pass used up the argument list, so it has to be started again before formatting a
    // second time. Only this copy is cut at 1023 characters; stdout received the whole message.
    va_start(va, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    OSD_Puts(buf);
    startwin_puts(buf);
    startwin_idle();
}

// Discards the message, but callers still evaluate their arguments, so side effects in them do
// happen.
void debugprintf(const char *, ...) {}

// The name is ignored and text beyond 999 characters is cut. The result is 0 whatever msgbox_show
// returns.
int32_t wm_msgbox(const char *name, const char *fmt, ...)
{
    (void)name;
    char buf[1000];
    va_list va;
    va_start(va, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    msgbox_show(0, buf);
    return 0;
}

int32_t wm_ynbox(const char *name, const char *fmt, ...)
{
    (void)name;
    char buf[1000];
    va_list va;
    va_start(va, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, va);
    va_end(va);
    // Only a result of exactly 1 counts as yes; every other value from msgbox_show becomes 0.
    return msgbox_show(1, buf) == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The engine's start-up console commands

// A decimal number at the start of a word (trailing characters ignored); false when the word has no digits.
static bool leadingnumber(const char *s, int32_t *out)
{
    char *end;
    long v = std::strtol(s, &end, 10);
    // strtol leaves end at the start when it converts nothing, which tells "abc" apart from a real
    // "0". In that case *out is left untouched.
    if (end == s) return false;
    // Clamping before the cast keeps the value within int32_t where long is 64 bits: 3000000000
    // becomes 2147483647 instead of wrapping to a negative number.
    if (v > 0x7fffffffL) v = 0x7fffffffL;
    if (v < -0x7fffffffL) v = -0x7fffffffL;
    *out = (int32_t)v;
    return true;
}

// Indexed by render mode number, so the order must match modes 0 to 3 in the setrendermode help
// text.
static const char *const rendermodenames[4] = {
    "classic software",
    "polygonal flat-shaded software",
    "polygonal textured software",
    "polygonal OpenGL",
};

static int osdfunc_setrendermode(const osdparmrec *parm)
{
    int32_t m;
    if (parm->numparms != 1) return 1;
    // The number check comes first because m is only set when it succeeds. "3abc" selects mode 3,
    // while "abc", "-1" and "4" return 1 and change nothing.
    if (!leadingnumber(parm->parms[0], &m) || m < 0 || m > 3) return 1;
    setrendermode(m);
    // The mode is read back so that the message names what the engine reports now, not what was
    // asked for. The range check guards the table lookup.
    int32_t now = getrendermode();
    OSD_Printf("Rendering method changed to %s\n", (now >= 0 && now <= 3) ? rendermodenames[now] : "unknown");
    return 0;
}

static int osdfunc_screencaptureformat(const osdparmrec *parm)
{
    static const char *const fmts[2] = {"TGA", "PCX"};
    if (parm->numparms < 1) {
        // Any value other than 1 is shown as TGA.
        OSD_Printf("captureformat is %s\n", (captureformat == 1) ? fmts[1] : fmts[0]);
        return 0;
    }
    const char *w = parm->parms[0];
    // Format names match in any letter case, but the digits must be the whole word: "pcx" and "1"
    // both select PCX, while "01" is refused and leaves the setting alone.
    if (!Bstrcasecmp(w, "TGA") || !std::strcmp(w, "0"))
        captureformat = 0;
    else if (!Bstrcasecmp(w, "PCX") || !std::strcmp(w, "1"))
        captureformat = 1;
    else
        return 1;
    return 0;
}

// Shared by the two voxel switches: set from an integer argument, or print; the help follows either way.
static int voxelswitch(const osdparmrec *parm, int32_t *value, const char *name)
{
    if (parm->numparms >= 1)
        *value = std::atoi(parm->parms[0]) != 0 ? 1 : 0;
    else
        OSD_Printf("%s is %d\n", name, *value);
    return 1;
}

static int osdfunc_novoxmips(const osdparmrec *parm) { return voxelswitch(parm, &novoxmips, "novoxmips"); }
static int osdfunc_usevoxels(const osdparmrec *parm) { return voxelswitch(parm, &usevoxels, "usevoxels"); }

// Prints the extension string two names to a line.
static void printextensions(const char *ext)
{
    // strtok writes terminators into the text it splits. Working on the caller's string would cut
    // glinfo.extensions off at its first name, and the next listing would show only that.
    char *copy = strdup(ext);
    if (!copy) {
        OSD_Puts(ext);
        return;
    }
    // Holds the first name of a pair until its partner arrives. "A B C" prints "A B" in the loop,
    // leaving C pending for the line after it.
    const char *pending = nullptr;
    for (char *tok = std::strtok(copy, " "); tok; tok = std::strtok(nullptr, " ")) {
        if (!pending) {
            pending = tok;
        } else {
            OSD_Printf("   %s %s\n", pending, tok);
            pending = nullptr;
        }
    }
    if (pending) OSD_Printf("   %s\n", pending);
    // pending points into copy, so the free must come after the last print.
    std::free(copy);
}

static int osdfunc_glinfo(const osdparmrec *)
{
    // A colour depth of 8 bits or less is taken to mean that no OpenGL mode is active, even though
    // glinfo may still hold data from an earlier one.
    if (bpp <= 8) {
        OSD_Printf("glinfo: Not in OpenGL mode.\n");
        return 0;
    }
    // Indexed by a flag compared with 0, so any non-zero flag picks "supported" and the index
    // stays within the two entries.
    const char *s[2] = {"not supported", "supported"};
    OSD_Printf("OpenGL Information:\n"
               " Version:  %s\n"
               " Vendor:   %s\n"
               " Renderer: %s\n"
               " Maximum anisotropy:      %.1f%s\n"
               " BGRA textures:           %s\n"
               " Non-x^2 textures:        %s\n"
               " Texure compression:      %s\n"
               " Clamp-to-edge:           %s\n"
               " Multisampling:           %s\n"
               " Nvidia multisample hint: %s\n"
               " Multitexturing:          %s\n"
               " Env combine extension:   %s\n"
               " Extensions:\n",
               glinfo.version, glinfo.vendor, glinfo.renderer, (double)glinfo.maxanisotropy,
               glinfo.maxanisotropy > 1.0f ? "" : " (no anisotropic filtering)", s[glinfo.bgra != 0],
               s[glinfo.texnpot != 0], s[glinfo.texcompr != 0], s[glinfo.clamptoedge != 0],
               s[glinfo.multisample != 0], s[glinfo.nvmultisamplehint != 0], s[glinfo.multitex != 0],
               s[glinfo.envcombine != 0]);
    // Printed separately, since the list can be very long and is laid out in pairs.
    printextensions(glinfo.extensions);
    return 0;
}

// Only registers the commands and touches no OpenGL state, so it does not depend on a video mode
// being set. The result is always 0.
int32_t baselayer_init(void)
{
    OSD_RegisterFunction("setrendermode",
                         "setrendermode <number>: sets the engine's rendering mode.\n"
                         "Mode numbers are:\n"
                         "   0 - Classic Vorlen software\n"
                         "   1 - Polygonal flat-shaded software\n"
                         "   2 - Polygonal textured software\n"
                         "   3 - Polygonal OpenGL\n",
                         osdfunc_setrendermode);
    OSD_RegisterFunction("screencaptureformat",
                         "screencaptureformat: sets the output format for screenshots (TGA or PCX)",
                         osdfunc_screencaptureformat);
    OSD_RegisterFunction("novoxmips", "novoxmips: turn off/on the use of mipmaps when rendering 8-bit voxels",
                         osdfunc_novoxmips);
    OSD_RegisterFunction("usevoxels", "usevoxels: enable/disable automatic sprite->voxel rendering",
                         osdfunc_usevoxels);
    OSD_RegisterFunction("glinfo", "glinfo: shows OpenGL information about the current OpenGL mode", osdfunc_glinfo);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// OpenGL capabilities

glinforec glinfo = {"Unknown", "Unknown", "0.0.0", "", 1.0f, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Compares whole space-separated names, so a longer name that merely contains a known one does not
// match. A name that is absent leaves its field as it was, and a null list is treated as empty.
void baselayer_readglextensions(const char *extensions)
{
    // Static so that the 3dfx notice appears once per run, although the list is scanned again at
    // each OpenGL setup.
    static bool told3dfx = false;
    char *copy = strdup(extensions ? extensions : "");
    if (!copy) return;
    for (char *tok = std::strtok(copy, " "); tok; tok = std::strtok(nullptr, " ")) {
        if (!std::strcmp(tok, "GL_EXT_texture_filter_anisotropic")) {
            // The extension's presence only permits the query; the limit itself comes from the
            // driver. Without the function pointer, maxanisotropy keeps its earlier value.
            if (bglGetFloatv) bglGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &glinfo.maxanisotropy);
        } else if (!std::strcmp(tok, "GL_EXT_texture_edge_clamp") || !std::strcmp(tok, "GL_SGIS_texture_edge_clamp")) {
            glinfo.clamptoedge = 1;
        } else if (!std::strcmp(tok, "GL_EXT_bgra")) {
            glinfo.bgra = 1;
        } else if (!std::strcmp(tok, "GL_ARB_texture_compression")) {
            glinfo.texcompr = 1;
        } else if (!std::strcmp(tok, "GL_ARB_texture_non_power_of_two")) {
            glinfo.texnpot = 1;
        } else if (!std::strcmp(tok, "WGL_3DFX_gamma_control")) {
            glinfo.hack_nofog = 1;
            if (!told3dfx) {
                told3dfx = true;
                initprintf("3dfx card detected: OpenGL fog disabled\n");
            }
        } else if (!std::strcmp(tok, "GL_ARB_multisample")) {
            glinfo.multisample = 1;
        } else if (!std::strcmp(tok, "GL_NV_multisample_filter_hint")) {
            glinfo.nvmultisamplehint = 1;
        } else if (!std::strcmp(tok, "GL_ARB_multitexture")) {
            glinfo.multitex = 1;
        } else if (!std::strcmp(tok, "GL_ARB_texture_env_combine")) {
            glinfo.envcombine = 1;
        }
    }
    std::free(copy);
}

// Copies of the driver's strings: glinfo keeps them while later modes are 8-bit and the context is gone.
static std::string glvendor, glrenderer, glversion, glextensions;

// A driver string, or "" when the driver gives none (a context that is not current answers NULL).
static const char *glstring(std::string &keep, GLenum which)
{
    const GLubyte *s = bglGetString ? bglGetString(which) : nullptr;
    keep = s ? (const char *)s : "";
    // The pointer belongs to keep and holds until keep is next assigned. Each setup reassigns all
    // four strings and stores the new pointers in glinfo straight away.
    return keep.c_str();
}

// Sets the starting GL state and refreshes glinfo. It needs a current context, and when no driver
// is loaded it returns with glinfo unchanged.
void baselayer_setupopengl(void)
{
    if (!bglEnable) return; // no driver loaded
    bglEnable(GL_TEXTURE_2D);
    bglShadeModel(GL_SMOOTH);
    bglClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    bglHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    bglHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    bglDisable(GL_DITHER);

    glinfo.vendor = glstring(glvendor, GL_VENDOR);
    glinfo.renderer = glstring(glrenderer, GL_RENDERER);
    glinfo.version = glstring(glversion, GL_VERSION);
    glinfo.extensions = glstring(glextensions, GL_EXTENSIONS);
    // These resets must precede the scan, which only raises them. Otherwise a value from a
    // previous context would survive when the new driver lacks the extension; 1.0 means no
    // anisotropic filtering.
    glinfo.maxanisotropy = 1.0f;
    glinfo.bgra = 0;
    glinfo.texcompr = 0;
    baselayer_readglextensions(glinfo.extensions);
}
