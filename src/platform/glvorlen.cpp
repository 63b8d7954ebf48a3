// Run-time loading of the OpenGL library and its entry points.
#include "glvorlen.h"

#include "baselayer.h"

#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>

#define VORLEN_GL_DEFINE(ret, name, params) ret(*bgl##name) params = nullptr;
VORLEN_GL_REQUIRED(VORLEN_GL_DEFINE)
VORLEN_GL_OPTIONAL(VORLEN_GL_DEFINE)
#undef VORLEN_GL_DEFINE

char *gldriver = nullptr;

// ---- what reaches the driver ----
// Three layers stand between a caller and the driver: the filters below (a call that would not change what the
// driver holds stops there), then the pending draw (a drawer that keeps polygons back to send them as one draw
// has them sent before anything else reaches the driver, so the driver sees every call in the caller's order),
// then the driver.

uint32_t glbindcount = 0, glstatecount = 0, glcolourcount = 0;
static void (*pendingdraw)(void) = nullptr;

void glsetpendingdraw(void (*send)(void)) { pendingdraw = send; }

void glsendpending(void)
{
    if (!pendingdraw) return;
    void (*send)(void) = pendingdraw;
    pendingdraw = nullptr; // what the drawer sends goes straight through
    send();
}

// The driver's own entry points, and a wrapper for each that sends the pending draw first.
#define VORLEN_GL_DRIVER(ret, name, params) static ret(*drv##name) params = nullptr;
VORLEN_GL_REQUIRED(VORLEN_GL_DRIVER)
VORLEN_GL_OPTIONAL(VORLEN_GL_DRIVER)
#undef VORLEN_GL_DRIVER

template <auto *Drv, typename Fn> struct sendfirst;
template <auto *Drv, typename R, typename... A> struct sendfirst<Drv, R (*)(A...)> {
    static R call(A... a)
    {
        if (pendingdraw) glsendpending();
        return (*Drv)(a...);
    }
};

// ---- the state filters ----
// What the driver holds of the state that drawers set again for every polygon: the enables they switch, the
// alpha, blend and depth functions, the depth mask, the fog and the 2D texture bound. Each
// item is known or not; an unknown item always reaches the driver, after which it is known. Everything is
// forgotten when attributes are popped or a new context is made (glstateforget); a deleted texture unbinds.

static const GLenum filteredcaps[] = {GL_BLEND, GL_ALPHA_TEST, GL_TEXTURE_2D, GL_FOG, GL_DEPTH_TEST, GL_CULL_FACE};
constexpr int NCAPS = (int)(sizeof(filteredcaps) / sizeof(filteredcaps[0]));

static struct {
    bool capknown[NCAPS];
    bool capon[NCAPS];
    bool alphaknown, blendknown, depthfuncknown, depthmaskknown, bound2dknown;
    bool fogmodeknown, fogdensityknown, fogstartknown, fogendknown, fogcolourknown;
    GLenum alphafunc;
    GLclampf alpharef;
    GLenum blendsrc, blenddst, depthfunc;
    GLboolean depthmask;
    GLuint bound2d;
    GLint fogmode;
    GLfloat fogdensity, fogstart, fogend, fogcolour[4];
} held;

void glstateforget(void)
{
    held = {};
    pendingdraw = nullptr; // the polygons kept back belong to the context that is gone
}

// Floats are compared bit for bit: a value that only compares equal (0 and -0, a NaN) still reaches the driver.
static bool samefloats(const GLfloat *a, const GLfloat *b, int n) { return std::memcmp(a, b, sizeof(GLfloat) * (size_t)n) == 0; }

#define NEXT(name) sendfirst<&drv##name, decltype(drv##name)>::call

static int capindex(GLenum cap)
{
    for (int i = 0; i < NCAPS; i++)
        if (filteredcaps[i] == cap) return i;
    return -1;
}

static void filteredenable(GLenum cap)
{
    const int i = capindex(cap);
    if (i >= 0) {
        if (held.capknown[i] && held.capon[i]) return;
        held.capknown[i] = held.capon[i] = true;
    }
    glstatecount++;
    NEXT(Enable)(cap);
}

static void filtereddisable(GLenum cap)
{
    const int i = capindex(cap);
    if (i >= 0) {
        if (held.capknown[i] && !held.capon[i]) return;
        held.capknown[i] = true;
        held.capon[i] = false;
    }
    glstatecount++;
    NEXT(Disable)(cap);
}

static void filteredalphafunc(GLenum func, GLclampf ref)
{
    if (held.alphaknown && held.alphafunc == func && samefloats(&held.alpharef, &ref, 1)) return;
    held.alphaknown = true;
    held.alphafunc = func;
    held.alpharef = ref;
    glstatecount++;
    NEXT(AlphaFunc)(func, ref);
}

static void filteredblendfunc(GLenum src, GLenum dst)
{
    if (held.blendknown && held.blendsrc == src && held.blenddst == dst) return;
    held.blendknown = true;
    held.blendsrc = src;
    held.blenddst = dst;
    glstatecount++;
    NEXT(BlendFunc)(src, dst);
}

static void filtereddepthfunc(GLenum func)
{
    if (held.depthfuncknown && held.depthfunc == func) return;
    held.depthfuncknown = true;
    held.depthfunc = func;
    glstatecount++;
    NEXT(DepthFunc)(func);
}

static void filtereddepthmask(GLboolean flag)
{
    if (held.depthmaskknown && held.depthmask == flag) return;
    held.depthmaskknown = true;
    held.depthmask = flag;
    glstatecount++;
    NEXT(DepthMask)(flag);
}

// The current colour always reaches the driver, counted: Mesa keeps a colour given before a draw with every
// vertex only when vertices came before it since its last change of state, and else takes it as a constant,
// which it shades a little differently; the colour calls are the drawer's to place.
static void countedcolour(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    glcolourcount++;
    NEXT(Color4f)(r, g, b, a);
}

static void countedcolourbytes(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    glcolourcount++;
    NEXT(Color4ub)(r, g, b, a);
}

static void filteredfogf(GLenum pname, GLfloat v)
{
    bool *known = pname == GL_FOG_DENSITY ? &held.fogdensityknown
                  : pname == GL_FOG_START ? &held.fogstartknown
                  : pname == GL_FOG_END   ? &held.fogendknown
                                          : nullptr;
    GLfloat *value = pname == GL_FOG_DENSITY ? &held.fogdensity
                     : pname == GL_FOG_START ? &held.fogstart
                                             : &held.fogend;
    if (known) {
        if (*known && samefloats(value, &v, 1)) return;
        *known = true;
        *value = v;
    } else if (pname == GL_FOG_MODE) {
        held.fogmodeknown = false; // given as a float: the driver's conversion is not ours to guess
    }
    glstatecount++;
    NEXT(Fogf)(pname, v);
}

static void filteredfogi(GLenum pname, GLint v)
{
    if (pname == GL_FOG_MODE) {
        if (held.fogmodeknown && held.fogmode == v) return;
        held.fogmodeknown = true;
        held.fogmode = v;
    } else if (pname == GL_FOG_DENSITY) {
        held.fogdensityknown = false;
    } else if (pname == GL_FOG_START) {
        held.fogstartknown = false;
    } else if (pname == GL_FOG_END) {
        held.fogendknown = false;
    }
    glstatecount++;
    NEXT(Fogi)(pname, v);
}

static void filteredfogfv(GLenum pname, const GLfloat *v)
{
    if (pname == GL_FOG_COLOR) {
        if (held.fogcolourknown && samefloats(held.fogcolour, v, 4)) return;
        held.fogcolourknown = true;
        std::memcpy(held.fogcolour, v, sizeof(held.fogcolour));
    } else if (pname == GL_FOG_DENSITY) {
        held.fogdensityknown = false;
    } else if (pname == GL_FOG_START) {
        held.fogstartknown = false;
    } else if (pname == GL_FOG_END) {
        held.fogendknown = false;
    } else if (pname == GL_FOG_MODE) {
        held.fogmodeknown = false;
    }
    glstatecount++;
    NEXT(Fogfv)(pname, v);
}

static void countedtexenvf(GLenum target, GLenum pname, GLfloat v)
{
    glstatecount++;
    NEXT(TexEnvf)(target, pname, v);
}

static void countedpolygonoffset(GLfloat factor, GLfloat units)
{
    glstatecount++;
    NEXT(PolygonOffset)(factor, units);
}

static void filteredbind(GLenum target, GLuint name)
{
    if (target == GL_TEXTURE_2D) {
        if (held.bound2dknown && held.bound2d == name) return;
        held.bound2d = name;
        held.bound2dknown = true;
    }
    glbindcount++;
    NEXT(BindTexture)(target, name);
}

// Deleting the bound texture binds 0.
static void forgetfuldelete(GLsizei n, const GLuint *names)
{
    held.bound2dknown = false;
    NEXT(DeleteTextures)(n, names);
}

// Popped attributes may bring back any older state.
static void forgetfulpopattrib(void)
{
    NEXT(PopAttrib)();
    glstateforget();
}

// Puts the layers in front of the driver's entry points just looked up.
static void layerentries(void)
{
#define VORLEN_GL_LAYER(ret, name, params)                                                                         \
    drv##name = bgl##name;                                                                                         \
    if (bgl##name) bgl##name = NEXT(name);
    VORLEN_GL_REQUIRED(VORLEN_GL_LAYER)
    VORLEN_GL_OPTIONAL(VORLEN_GL_LAYER)
#undef VORLEN_GL_LAYER
    glstateforget();
    bglEnable = filteredenable;
    bglDisable = filtereddisable;
    bglAlphaFunc = filteredalphafunc;
    bglBlendFunc = filteredblendfunc;
    bglDepthFunc = filtereddepthfunc;
    bglDepthMask = filtereddepthmask;
    bglColor4f = countedcolour;
    bglColor4ub = countedcolourbytes;
    bglFogf = filteredfogf;
    bglFogi = filteredfogi;
    bglFogfv = filteredfogfv;
    bglTexEnvf = countedtexenvf;
    bglPolygonOffset = countedpolygonoffset;
    bglBindTexture = filteredbind;
    bglDeleteTextures = forgetfuldelete;
    bglPopAttrib = forgetfulpopattrib;
}
#undef NEXT

static const char defaultgldriver[] = "libGL.so.1";

int32_t unloadgldriver(void)
{
    std::free(gldriver);
    gldriver = nullptr;
    glstateforget();
#define VORLEN_GL_CLEAR(ret, name, params) bgl##name = drv##name = nullptr;
    VORLEN_GL_REQUIRED(VORLEN_GL_CLEAR)
    VORLEN_GL_OPTIONAL(VORLEN_GL_CLEAR)
#undef VORLEN_GL_CLEAR
    return 0;
}

int32_t loadglentries(const char *path, void *(*lookup)(const char *name))
{
    std::free(gldriver);
    gldriver = strdup(path);
    if (!gldriver) {
        unloadgldriver();
        return -1;
    }

    bool failed = false;
    // Every missing function is named before giving up, so one run shows all that a driver lacks.
#define VORLEN_GL_REQUIRE(ret, name, params)                                                                       \
    bgl##name = reinterpret_cast<ret(*) params>(lookup("gl" #name));                                              \
    if (!bgl##name) {                                                                                              \
        initprintf("Failed to find %s in %s\n", "gl" #name, path);                                                \
        failed = true;                                                                                             \
    }
    VORLEN_GL_REQUIRED(VORLEN_GL_REQUIRE)
#undef VORLEN_GL_REQUIRE
#define VORLEN_GL_OPTION(ret, name, params) bgl##name = reinterpret_cast<ret(*) params>(lookup("gl" #name));
    VORLEN_GL_OPTIONAL(VORLEN_GL_OPTION)
#undef VORLEN_GL_OPTION

    if (failed) {
        unloadgldriver();
        return 1;
    }
    layerentries();
    return 0;
}

static void *sdllookup(const char *name) { return SDL_GL_GetProcAddress(name); }

int32_t loadgldriver(const char *driver)
{
    const char *path = driver ? driver : defaultgldriver;
    initprintf("Loading %s\n", path);
    if (SDL_GL_LoadLibrary(path)) return -1;
    return loadglentries(path, sdllookup);
}
