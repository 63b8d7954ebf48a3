// The OpenGL entry points loaded at run time, and the record of what the OpenGL implementation supports.
#pragma once

#include <GL/gl.h>

#include <cstdint>

// ---------------------------------------------------------------------------------------------------------------
// Entry points

// Every OpenGL function the engine calls, in the order they are looked up: (result, name, parameters).
#define VORLEN_GL_REQUIRED(X)                                                                                      \
    X(void, ClearColor, (GLclampf, GLclampf, GLclampf, GLclampf))                                                 \
    X(void, Clear, (GLbitfield))                                                                                  \
    X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                              \
    X(void, AlphaFunc, (GLenum, GLclampf))                                                                        \
    X(void, BlendFunc, (GLenum, GLenum))                                                                          \
    X(void, CullFace, (GLenum))                                                                                   \
    X(void, FrontFace, (GLenum))                                                                                  \
    X(void, PolygonOffset, (GLfloat, GLfloat))                                                                    \
    X(void, PolygonMode, (GLenum, GLenum))                                                                        \
    X(void, Enable, (GLenum))                                                                                     \
    X(void, Disable, (GLenum))                                                                                    \
    X(void, GetFloatv, (GLenum, GLfloat *))                                                                       \
    X(void, GetIntegerv, (GLenum, GLint *))                                                                       \
    X(void, PushAttrib, (GLbitfield))                                                                             \
    X(void, PopAttrib, (void))                                                                                    \
    X(GLenum, GetError, (void))                                                                                   \
    X(const GLubyte *, GetString, (GLenum))                                                                       \
    X(void, Hint, (GLenum, GLenum))                                                                               \
    X(void, DepthFunc, (GLenum))                                                                                  \
    X(void, DepthMask, (GLboolean))                                                                               \
    X(void, DepthRange, (GLclampd, GLclampd))                                                                     \
    X(void, MatrixMode, (GLenum))                                                                                 \
    X(void, Ortho, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))                                  \
    X(void, Frustum, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))                                \
    X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))                                                           \
    X(void, PushMatrix, (void))                                                                                   \
    X(void, PopMatrix, (void))                                                                                    \
    X(void, LoadIdentity, (void))                                                                                 \
    X(void, LoadMatrixf, (const GLfloat *))                                                                       \
    X(void, Begin, (GLenum))                                                                                      \
    X(void, End, (void))                                                                                          \
    X(void, Vertex2f, (GLfloat, GLfloat))                                                                         \
    X(void, Vertex2i, (GLint, GLint))                                                                             \
    X(void, Vertex3d, (GLdouble, GLdouble, GLdouble))                                                             \
    X(void, Vertex3fv, (const GLfloat *))                                                                         \
    X(void, Color4f, (GLfloat, GLfloat, GLfloat, GLfloat))                                                        \
    X(void, Color4ub, (GLubyte, GLubyte, GLubyte, GLubyte))                                                       \
    X(void, TexCoord2d, (GLdouble, GLdouble))                                                                     \
    X(void, TexCoord2f, (GLfloat, GLfloat))                                                                       \
    X(void, ShadeModel, (GLenum))                                                                                 \
    X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid *))                               \
    X(void, TexEnvf, (GLenum, GLenum, GLfloat))                                                                   \
    X(void, GenTextures, (GLsizei, GLuint *))                                                                     \
    X(void, DeleteTextures, (GLsizei, const GLuint *))                                                            \
    X(void, BindTexture, (GLenum, GLuint))                                                                        \
    X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid *))          \
    X(void, TexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const GLvoid *))       \
    X(void, TexParameterf, (GLenum, GLenum, GLfloat))                                                             \
    X(void, TexParameteri, (GLenum, GLenum, GLint))                                                               \
    X(void, GetTexLevelParameteriv, (GLenum, GLint, GLenum, GLint *))                                             \
    X(void, Fogf, (GLenum, GLfloat))                                                                              \
    X(void, Fogi, (GLenum, GLint))                                                                                \
    X(void, Fogfv, (GLenum, const GLfloat *))

// Looked up too, but a driver without them still loads; test the pointer before use.
#define VORLEN_GL_OPTIONAL(X)                                                                                      \
    X(void, CompressedTexImage2DARB, (GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const GLvoid *))   \
    X(void, GetCompressedTexImageARB, (GLenum, GLint, GLvoid *))                                                  \
    X(void, Finish, (void))

#define VORLEN_GL_DECLARE(ret, name, params) extern ret(*bgl##name) params;
VORLEN_GL_REQUIRED(VORLEN_GL_DECLARE)
VORLEN_GL_OPTIONAL(VORLEN_GL_DECLARE)
#undef VORLEN_GL_DECLARE

extern char *gldriver; // the library path while loaded, else NULL

// The entry points stop calls that would not change what the driver holds: the 2D texture bound, the enables of
// blending, alpha test, 2D textures, fog, depth test and face culling, the alpha, blend and depth functions, the
// depth mask and the fog's mode, density, range and colour (the current colour always passes: a driver may keep
// it with every vertex). They forget it all when attributes are popped, the driver is unloaded or a new context
// is made (glstateforget), and the binding when textures are deleted. Counted as they reach the driver: texture
// binds (glbindcount), current colours (glcolourcount) and other state changes (glstatecount: enables, the
// alpha, blend and depth functions, the depth mask, fog, texture environment and polygon offset).
extern uint32_t glbindcount, glstatecount, glcolourcount;
void glstateforget(void);

// A drawer that keeps polygons back to send them in one draw names the function that sends them; the first call
// of any entry point that reaches the driver (a state change, a query, a read-back, another draw) and the
// presentation of a frame send them first, so the driver sees every call in the order it was made.
// glstateforget drops what is kept back, with the context it was meant for.
void glsetpendingdraw(void (*send)(void));
void glsendpending(void);

// Loads the OpenGL library (NULL: "libGL.so.1") and looks up every entry point: 0 loaded; -1 the library cannot
// be loaded; 1 a required function is missing (each one named, then everything unloaded).
int32_t loadgldriver(const char *driver);
// Forgets the library path and every entry point, the optional ones included. 0.
int32_t unloadgldriver(void);
// The look-up half of loadgldriver over any name-to-address function, so that a driver's contents can be
// stood in for. Same results as loadgldriver once the library is open.
int32_t loadglentries(const char *path, void *(*lookup)(const char *name));

// ---------------------------------------------------------------------------------------------------------------
// Capabilities

struct glinforec {
    const char *vendor;
    const char *renderer;
    const char *version;
    const char *extensions;
    float maxanisotropy;
    char bgra;
    char clamptoedge;
    char texcompr;
    char texnpot;
    char multisample;
    char nvmultisamplehint;
    char multitex;
    char envcombine;
    char hack_nofog; // fog disabled: a 3dfx gamma-control extension is present
};
extern glinforec glinfo;
