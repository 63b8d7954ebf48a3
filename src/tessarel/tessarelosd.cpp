// The polygonal renderer's console commands: its plain settings, texture filtering and anisotropy, the texture
// cache, and dumps of the replacement table and the texture heads.
#include "tessarel.h"

#include "baselayer.h"
#include "build.h"
#include "glvorlen.h"
#include "hightile.h"
#include "osd.h"
#include "tessareltex.h"
#include "tessareltexcache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// The hardware's largest anisotropy as a whole number.
static int32_t maxanisotropy(void) { return (int32_t)glinfo.maxanisotropy; }

// Numbers are read signed, so a negative argument is clamped rather than wrapped into a huge one.
static int gltexturemode(const osdparmrec *parm)
{
    // Any argument count but one only reports. The index is clamped for printing because
    // gltexfiltermode may hold a value outside the six table entries.
    if (parm->numparms != 1) {
        OSD_Printf("Current texturing mode is %s\n", glfiltermodes[std::clamp(gltexfiltermode, 0, 5)].name);
        OSD_Printf("  Vaild modes are:\n");
        for (int32_t m = 0; m < 6; m++) OSD_Printf("     %d - %s\n", m, glfiltermodes[m].name);
        return 0;
    }
    const char *arg = parm->parms[0];
    char *end = nullptr;
    long m = std::strtol(arg, &end, 10);
    // No digits were read, so the argument is looked up as a mode name, ignoring case. m starts
    // from the current mode, so an unknown name changes nothing.
    if (end == arg) {
        m = gltexfiltermode;
        for (int32_t i = 0; i < 6; i++)
            if (!strcasecmp(arg, glfiltermodes[i].name)) m = i;
    }
    // Covers both routes: 12 becomes 5 and -3 becomes 0, and a current mode outside the table is
    // brought into range too.
    m = std::clamp<long>(m, 0, 5);
    // gltexapplyprops runs only on a real change, and after the variable is stored; the message
    // below is printed either way.
    if (m != gltexfiltermode) {
        gltexfiltermode = (int32_t)m;
        gltexapplyprops();
    }
    OSD_Printf("Texture filtering mode changed to %s\n", glfiltermodes[gltexfiltermode].name);
    return 0;
}

static int gltextureanisotropy(const osdparmrec *parm)
{
    if (parm->numparms != 1) {
        OSD_Printf("Current texture anisotropy is %d\n", glanisotropy);
        OSD_Printf("  Maximum is %d\n", maxanisotropy());
        return 0;
    }
    long l = std::strtol(parm->parms[0], nullptr, 10);
    // Out-of-range values fall back to 0 instead of the nearest limit: with a maximum of 16, 32
    // gives 0. A word also gives 0, since strtol finds no digits.
    if (l < 0 || l > maxanisotropy()) l = 0;
    if (l != glanisotropy) {
        glanisotropy = (int32_t)l;
        gltexapplyprops();
    }
    OSD_Printf("Texture anisotropy changed to %d\n", glanisotropy);
    return 0;
}

static int osdcmd_forcetexcacherebuild(const osdparmrec *)
{
    PTCacheForceRebuild();
    OSD_Printf("Compressed texture cache invalidated. Use 'restartvid' to reinitialise it.\n");
    return 0;
}

// The plain settings: stored silently, read where they are next used.
static int osdcmd_tessarelvars(const osdparmrec *parm)
{
    // One row for each command that shares this handler. The name must match the one registered in
    // tessarel_initosdfuncs, as it is the only way to tell which command was typed.
    struct setting {
        const char *name;
        // Points at the live global, so a store here is the whole effect of the command; nothing
        // is applied or reloaded.
        int32_t *var;
        int32_t kind; // 0 as given, 1 on/off, 2 0..2 else the default, 3 not below 0
        // Read for kind 2 only; the other kinds ignore it.
        int32_t def;
    };
    static const setting settings[] = {
        {"usemodels", &usemodels, 1, 0},           {"usehightile", &usehightile, 1, 0},
        {"glusetexcompr", &glusetexcompr, 1, 0},   {"gltexcomprquality", &gltexcomprquality, 2, 0},
        {"glredbluemode", &glredbluemode, 1, 0},   {"gltexturemaxsize", &gltexmaxsize, 0, 0},
        {"gltexturemiplevel", &gltexmiplevel, 0, 0}, {"usegoodalpha", &usegoodalpha, 1, 0},
        {"glpolygonmode", &glpolygonmode, 0, 0},   {"glusetexcache", &glusetexcache, 1, 0},
        {"glmultisample", &glmultisample, 3, 0},   {"glnvmultisamplehint", &glnvmultisamplehint, 1, 0},
        {"tessareltexverbosity", &tessareltexverbosity, 2, 1},
    };
    for (const setting &s : settings) {
        if (strcasecmp(parm->name, s.name)) continue;
        // Without an argument the current value is printed and left alone.
        if (parm->numparms < 1) {
            OSD_Printf("%s is %d\n", s.name, *s.var);
            return 0;
        }
        // atoi turns a word into 0, so typing "on" after an on/off setting switches it off; only a
        // nonzero number switches it on.
        const int32_t v = std::atoi(parm->parms[0]);
        switch (s.kind) {
        case 1: *s.var = v != 0; break;
        // Out of range means the row's default, not the nearest limit: 7 gives 0 for
        // gltexcomprquality but 1 for tessareltexverbosity.
        case 2: *s.var = (v >= 0 && v <= 2) ? v : s.def; break;
        case 3: *s.var = std::max(v, 0); break;
        default: *s.var = v; break;
        }
        return 0;
    }
    // Reached when a command was registered with this handler but has no row in the table.
    return 1;
}

// A file name as a quoted definitions-file string: a quote inside it is written \" as the reader expects. A
// name ending in a backslash would read as an escaped closing quote: false.
static bool quotedname(const char *name, std::string *out)
{
    const size_t n = std::strlen(name);
    // Checked before out is touched, so a refused name leaves the caller's string as it was.
    if (n > 0 && name[n - 1] == '\\') return false;
    *out = "\"";
    for (const char *c = name; *c; c++) {
        // Only quotes gain a backslash: a"b is written as "a\"b", while a backslash inside the
        // name is copied as it stands.
        if (*c == '"') *out += '\\';
        *out += *c;
    }
    *out += '"';
    return true;
}

// The replacement table as definitions-file text.
static int dumptexturedefs(const osdparmrec *)
{
    // The table is walked only once hicfirstinit is set; before that the command prints nothing
    // and still returns 0.
    if (!hicfirstinit) return 0;
    initprintf("// Begin Texture Dump\n");
    for (int32_t i = 0; i < MAXTILES; i++) {
        if (!hicreplc[i]) continue;
        initprintf("texture %d {\n", i);
        // A tile can have several replacements, chained through next; each becomes one pal line
        // inside the tile's block.
        for (const hicreplctyp *hr = hicreplc[i]; hr; hr = hr->next) {
            // An entry without a file name gives no line, so a block can come out empty.
            if (!hr->filename) continue;
            std::string name;
            if (!quotedname(hr->filename, &name)) {
                // Written as a comment line, so the output stays valid definitions text and still
                // shows which palette was left out.
                initprintf("    // pal %d: a name ending in a backslash cannot be written\n", hr->palnum);
                continue;
            }
            initprintf("    pal %d { name %s ", hr->palnum, name.c_str());
            // A negative alphacut stands for none given, so the keyword is left out; 0 is a real
            // value and is written.
            if (hr->alphacut >= 0.0f) initprintf("alphacut %g ", (double)hr->alphacut);
            initprintf("}\n");
        }
        initprintf("}\n");
    }
    initprintf("// End Texture Dump\n");
    return 0;
}

static int debugtexturehash(const osdparmrec *)
{
    if (!hicfirstinit) return 0;
    OSD_Printf("// Begin texture hash dump\n");
    // The iterator belongs to this function: it is walked until PTIterNext gives null and then
    // released with PTIterFree, so an early return inside the loop would leak it.
    TextureIterRec *it = PTIterNew();
    while (const TextureHeadRec *pth = PTIterNext(it)) {
        OSD_Printf(" picnum:%d palnum:%d flags:%04X repldef:%p\n", pth->picnum, pth->palnum, pth->flags,
                   (void *)pth->repldef);
        // A head has six picture slots, any of which may be empty; k is printed so that the gaps
        // can be seen.
        for (int32_t k = 0; k < 6; k++) {
            const GLTextureRec *t = pth->pic[k];
            if (!t) continue;
            OSD_Printf("   pic[%d]: %p => glpic:%d flags:%x sizx/y:%d/%d tsizx/y:%d/%d\n", k, (const void *)t,
                       (int)t->glpic, t->flags, t->sizx, t->sizy, t->tsizx, t->tsizy);
        }
    }
    PTIterFree(it);
    OSD_Printf("// End texture hash dump\n");
    return 0;
}

void tessarel_initosdfuncs(void)
{
    // A new plain setting needs a row here and one of the same name in the settings table of
    // osdcmd_tessarelvars; with only this one, the command is accepted but the handler finds
    // nothing to set and returns 1.
    static const struct {
        const char *name, *help;
        osdfunc func;
    } cmds[] = {
        {"glusetexcompr", "glusetexcompr: enable/disable OpenGL texture compression", osdcmd_tessarelvars},
        {"gltexcomprquality", "gltexcomprquality: sets texture compression quality. 0 = fast (default), 1 = slow, 2 = very slow",
         osdcmd_tessarelvars},
        {"glredbluemode", "glredbluemode: enable/disable experimental OpenGL red-blue glasses mode", osdcmd_tessarelvars},
        {"gltexturemode", "gltexturemode: changes the texture filtering settings", gltexturemode},
        {"gltextureanisotropy", "gltextureanisotropy: changes the OpenGL texture anisotropy setting", gltextureanisotropy},
        {"gltexturemaxsize", "gltexturemaxsize: changes the maximum OpenGL texture size limit", osdcmd_tessarelvars},
        {"gltexturemiplevel", "gltexturemiplevel: changes the highest OpenGL mipmap level used", osdcmd_tessarelvars},
        {"usegoodalpha", "usegoodalpha: enable/disable better looking OpenGL alpha hack", osdcmd_tessarelvars},
        {"glpolygonmode", "glpolygonmode: debugging feature", osdcmd_tessarelvars},
        {"glusetexcache", "glusetexcache: enable/disable OpenGL compressed texture cache", osdcmd_tessarelvars},
        {"glmultisample", "glmultisample: sets the number of samples used for antialiasing (0 = off)", osdcmd_tessarelvars},
        {"glnvmultisamplehint", "glnvmultisamplehint: enable/disable Nvidia multisampling hinting", osdcmd_tessarelvars},
        {"tessareltexverbosity",
         "tessareltexverbosity: sets the level of chatter during texture loading. 0 = none, 1 = errors (default), 2 = all",
         osdcmd_tessarelvars},
        {"forcetexcacherebuild", "forcetexcacherebuild: invalidates the compressed texture cache", osdcmd_forcetexcacherebuild},
        {"usemodels", "usemodels: enable/disable model rendering in >8-bit mode", osdcmd_tessarelvars},
        {"usehightile", "usehightile: enable/disable hightile texture rendering in >8-bit mode", osdcmd_tessarelvars},
        {"dumptexturedefs", "dumptexturedefs: dumps all texture definitions in the new style", dumptexturedefs},
        {"debugtexturehash", "debugtexturehash: dumps all the entries in the texture hash", debugtexturehash},
    };
    for (const auto &c : cmds) OSD_RegisterFunction(c.name, c.help, c.func);
}
