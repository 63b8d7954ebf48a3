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

// ---- the texture binding cache ----

uint32_t glbindcount = 0;
static void (*driverbind)(GLenum, GLuint);
static void (*driverdelete)(GLsizei, const GLuint *);
static void (*driverpopattrib)(void);
static GLuint bound2d;
static bool bound2dknown = false;

void glbindforget(void) { bound2dknown = false; }

static void cachedbind(GLenum target, GLuint name)
{
    if (target == GL_TEXTURE_2D) {
        if (bound2dknown && bound2d == name) return;
        bound2d = name;
        bound2dknown = true;
    }
    glbindcount++;
    driverbind(target, name);
}

// Deleting the bound texture binds 0; popped attributes may bring back an older binding.
static void forgetfuldelete(GLsizei n, const GLuint *names)
{
    bound2dknown = false;
    driverdelete(n, names);
}

static void forgetfulpopattrib(void)
{
    bound2dknown = false;
    driverpopattrib();
}

static void cachebinds(void)
{
    bound2dknown = false;
    driverbind = bglBindTexture;
    driverdelete = bglDeleteTextures;
    driverpopattrib = bglPopAttrib;
    bglBindTexture = cachedbind;
    bglDeleteTextures = forgetfuldelete;
    bglPopAttrib = forgetfulpopattrib;
}

static const char defaultgldriver[] = "libGL.so.1";

int32_t unloadgldriver(void)
{
    std::free(gldriver);
    gldriver = nullptr;
#define VORLEN_GL_CLEAR(ret, name, params) bgl##name = nullptr;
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
    cachebinds();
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
