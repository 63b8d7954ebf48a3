// The engine's start-up console commands, message boxes, diagnostics and the OpenGL capability record.
#include "baselayer.h"
#include "capture.h"
#include "engine.h"
#include "glvorlen.h"
#include "osd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

class Commands : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        baselayer_init();
        capture::startconsolelog();
    }
    // Runs a console line; what the console printed meanwhile.
    std::string run(const char *line)
    {
        size_t before = capture::consolelog().size();
        OSD_Dispatch(line);
        return capture::consolelog().substr(before);
    }
};

const char rendermodehelp[] = "setrendermode <number>: sets the engine's rendering mode.\n"
                              "Mode numbers are:\n"
                              "   0 - Classic Vorlen software\n"
                              "   1 - Polygonal flat-shaded software\n"
                              "   2 - Polygonal textured software\n"
                              "   3 - Polygonal OpenGL\n";

TEST_F(Commands, SetRenderMode)
{
    struct {
        const char *line;
        int32_t mode;    // rendmode afterwards
        bool help;       // the help text is shown
        const char *say; // else this is printed
    } cases[] = {
        {"setrendermode 1", 1, false, "Rendering method changed to polygonal flat-shaded software\n"},
        {"setrendermode 7", 1, true, nullptr},
        {"setrendermode", 1, true, nullptr},
        {"setrendermode 1 2", 1, true, nullptr},
        {"setrendermode -1", 1, true, nullptr},
        {"setrendermode x", 1, true, nullptr},
        {"setrendermode 2x", 2, false, "Rendering method changed to polygonal textured software\n"},
        // In an 8-bit mode (or none yet) 3 is limited to 2, and the message names the mode in force.
        {"setrendermode 3", 2, false, "Rendering method changed to polygonal textured software\n"},
        {"setrendermode 0", 0, false, "Rendering method changed to classic software\n"},
    };
    for (auto &c : cases) {
        std::string out = run(c.line);
        EXPECT_EQ(rendmode, c.mode) << c.line;
        if (c.help)
            EXPECT_EQ(out, std::string(rendermodehelp) + "\n") << c.line;
        else
            EXPECT_EQ(out, c.say) << c.line;
    }
}

TEST_F(Commands, ScreenCaptureFormat)
{
    const std::string help = "screencaptureformat: sets the output format for screenshots (TGA or PCX)\n";
    struct {
        const char *line;
        int32_t format;
        std::string out;
    } cases[] = {
        {"screencaptureformat", 0, "captureformat is TGA\n"},
        {"screencaptureformat pcx", 1, ""},
        {"screencaptureformat", 1, "captureformat is PCX\n"},
        {"screencaptureformat bmp", 1, help},
        {"screencaptureformat 0", 0, ""},
        {"screencaptureformat 1", 1, ""},
        {"screencaptureformat TgA", 0, ""},
        {"screencaptureformat 01", 0, help},
    };
    captureformat = 0;
    for (auto &c : cases) {
        EXPECT_EQ(run(c.line), c.out) << c.line;
        EXPECT_EQ(captureformat, c.format) << c.line;
    }
    captureformat = 0;
}

TEST_F(Commands, VoxelSwitchesPrintTheirHelpAfterwards)
{
    const std::string mipshelp = "novoxmips: turn off/on the use of mipmaps when rendering 8-bit voxels\n";
    const std::string voxhelp = "usevoxels: enable/disable automatic sprite->voxel rendering\n";
    novoxmips = 0;
    EXPECT_EQ(run("novoxmips 5"), mipshelp);
    EXPECT_EQ(novoxmips, 1);
    EXPECT_EQ(run("novoxmips"), "novoxmips is 1\n" + mipshelp);
    EXPECT_EQ(run("novoxmips 0"), mipshelp);
    EXPECT_EQ(novoxmips, 0);
    usevoxels = 1;
    EXPECT_EQ(run("usevoxels off"), voxhelp);
    EXPECT_EQ(usevoxels, 0);
    EXPECT_EQ(run("usevoxels"), "usevoxels is 0\n" + voxhelp);
    EXPECT_EQ(run("usevoxels -3"), voxhelp);
    EXPECT_EQ(usevoxels, 1);
}

TEST_F(Commands, RegisteredInOrderWithTheirHelp)
{
    std::string out = run("listsymbols");
    for (const char *name : {"glinfo", "novoxmips", "screencaptureformat", "setrendermode", "usevoxels"})
        EXPECT_NE(out.find(std::string("     ") + name + "\n"), std::string::npos) << name;
    EXPECT_EQ(run("help glinfo"), "glinfo: shows OpenGL information about the current OpenGL mode\n");
}

TEST_F(Commands, GlinfoOutsideOpenGL)
{
    ASSERT_LE(bpp, 8);
    EXPECT_EQ(run("glinfo"), "glinfo: Not in OpenGL mode.\n");
}

TEST(Diagnostics, InitprintfReachesEveryOutput)
{
    capture::startconsolelog();
    capture::clear();
    int idles = capture::idles();
    testing::internal::CaptureStdout();
    initprintf("Loading %s, %d%%\n", "tiles000.art", 50);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading tiles000.art, 50%\n");
    EXPECT_EQ(capture::startwin(), "Loading tiles000.art, 50%\n");
    EXPECT_NE(capture::consolelog().find("Loading tiles000.art, 50%\n"), std::string::npos);
    EXPECT_EQ(capture::idles(), idles + 1);

    // Standard output gets all of a long text; the console and the window get 1023 characters.
    std::string longtext(3000, 'x');
    capture::clear();
    testing::internal::CaptureStdout();
    initprintf("%s", longtext.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 3000u);
    EXPECT_EQ(capture::startwin().size(), 1023u);
}

// ---- message boxes

msgboxroute seenroute;
int32_t seenyesno;
std::string seentext;
int32_t answer;
int32_t observe(msgboxroute route, int32_t yesno, const char *text)
{
    seenroute = route;
    seenyesno = yesno;
    seentext = text;
    return answer;
}

TEST(MessageBoxes, TextIsFormattedAndCut)
{
    msgbox_setobserver(observe);
    answer = 1;
    EXPECT_EQ(wm_msgbox("ignored name", "Map %s is damaged (%d).", "e1l1.map", 3), 0);
    EXPECT_EQ(seenyesno, 0);
    EXPECT_EQ(seentext, "Map e1l1.map is damaged (3).");

    std::string longtext(1500, 'q');
    wm_msgbox("x", "%s", longtext.c_str());
    EXPECT_EQ(seentext.size(), 999u);
    msgbox_setobserver(nullptr);
}

TEST(MessageBoxes, YesOnlyWhenAnsweredYes)
{
    msgbox_setobserver(observe);
    struct {
        int32_t answer, result;
    } cases[] = {{1, 1}, {0, 0}, {-1, 0}, {2, 0}};
    for (auto &c : cases) {
        answer = c.answer;
        EXPECT_EQ(wm_ynbox("q", "Quit %s?", "now"), c.result) << c.answer;
        EXPECT_EQ(seenyesno, 1);
        EXPECT_EQ(seentext, "Quit now?");
    }
    msgbox_setobserver(nullptr);
}

TEST(MessageBoxes, WithoutADisplayTheTextGoesToStandardError)
{
    // The tests run with no display (scripts/run-tests.sh) and no terminal on standard input.
    const char *display = getenv("DISPLAY");
    if (display && display[0]) GTEST_SKIP() << "a display is present: boxes would be dialogs";
    msgbox_setobserver(observe);
    wm_msgbox("x", "hello");
    EXPECT_EQ(seenroute, MSGBOX_STDERR);
    msgbox_setobserver(nullptr);

    testing::internal::CaptureStderr();
    EXPECT_EQ(wm_msgbox("x", "Out of memory in %s", "the cache"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Out of memory in the cache\n");
    testing::internal::CaptureStderr();
    if (msgbox_route(1) == MSGBOX_STDERR) {
        EXPECT_EQ(wm_ynbox("x", "Overwrite?"), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Overwrite?\n"), std::string::npos);
    } else {
        testing::internal::GetCapturedStderr();
    }
}

// ---- OpenGL capability record and loader

TEST(GLCapabilities, ExtensionNamesMatchExactly)
{
    struct {
        const char *ext;
        char clamp, bgra, compr, npot, ms, hint, multitex, combine, nofog;
    } cases[] = {
        {"", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"GL_EXT_texture_edge_clamp", 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"GL_SGIS_texture_edge_clamp", 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {"GL_EXT_bgra GL_ARB_texture_compression GL_ARB_texture_non_power_of_two", 0, 1, 1, 1, 0, 0, 0, 0, 0},
        {"GL_ARB_texture_env_combine  GL_ARB_multitexture GL_NV_multisample_filter_hint GL_ARB_multisample", 0, 0, 0,
         0, 1, 1, 1, 1, 0},
        {"WGL_3DFX_gamma_control", 0, 0, 0, 0, 0, 0, 0, 0, 1},
        // names with extra suffixes, or only a prefix, match nothing
        {"GL_EXT_bgra_extra GL_ARB_multisample2 GL_ARB_multitexture_x GL_EXT_texture_edge_clam", 0, 0, 0, 0, 0, 0, 0, 0,
         0},
        {"GL_ARB_multitexture GL_EXT_bgra", 0, 1, 0, 0, 0, 0, 1, 0, 0},
        {"GL_EXT_bgra GL_ARB_multitexture", 0, 1, 0, 0, 0, 0, 1, 0, 0},
    };
    for (auto &c : cases) {
        glinforec blank = glinfo;
        blank.clamptoedge = blank.bgra = blank.texcompr = blank.texnpot = blank.multisample = 0;
        blank.nvmultisamplehint = blank.multitex = blank.envcombine = blank.hack_nofog = 0;
        glinfo = blank;
        baselayer_readglextensions(c.ext);
        EXPECT_EQ(glinfo.clamptoedge, c.clamp) << c.ext;
        EXPECT_EQ(glinfo.bgra, c.bgra) << c.ext;
        EXPECT_EQ(glinfo.texcompr, c.compr) << c.ext;
        EXPECT_EQ(glinfo.texnpot, c.npot) << c.ext;
        EXPECT_EQ(glinfo.multisample, c.ms) << c.ext;
        EXPECT_EQ(glinfo.nvmultisamplehint, c.hint) << c.ext;
        EXPECT_EQ(glinfo.multitex, c.multitex) << c.ext;
        EXPECT_EQ(glinfo.envcombine, c.combine) << c.ext;
        EXPECT_EQ(glinfo.hack_nofog, c.nofog) << c.ext;
    }
}

TEST(GLCapabilities, InitialRecord)
{
    EXPECT_STREQ(glinfo.vendor, "Unknown");
    EXPECT_STREQ(glinfo.renderer, "Unknown");
    EXPECT_STREQ(glinfo.version, "0.0.0");
    EXPECT_STREQ(glinfo.extensions, "");
    EXPECT_EQ(glinfo.maxanisotropy, 1.0f);
}

// A stand-in driver: every name resolves to a distinct address except those listed as missing.
std::map<std::string, int> looked;
const char *missing[4];
char addresses[256];
void *fakelookup(const char *name)
{
    int n = (int)looked.size();
    looked[name]++;
    for (const char *m : missing)
        if (m && !std::strcmp(m, name)) return nullptr;
    return &addresses[n];
}

const char *const required[] = {
    "glClearColor", "glClear", "glColorMask", "glAlphaFunc", "glBlendFunc", "glCullFace", "glFrontFace",
    "glPolygonOffset", "glPolygonMode", "glEnable", "glDisable", "glGetFloatv", "glGetIntegerv", "glPushAttrib",
    "glPopAttrib", "glGetError", "glGetString", "glHint", "glDepthFunc", "glDepthMask", "glDepthRange",
    "glMatrixMode", "glOrtho", "glFrustum", "glViewport", "glPushMatrix", "glPopMatrix", "glLoadIdentity",
    "glLoadMatrixf", "glBegin", "glEnd", "glVertex2f", "glVertex2i", "glVertex3d", "glVertex3fv", "glColor4f",
    "glColor4ub", "glTexCoord2d", "glTexCoord2f", "glShadeModel", "glReadPixels", "glTexEnvf", "glGenTextures",
    "glDeleteTextures", "glBindTexture", "glTexImage2D", "glTexSubImage2D", "glTexParameterf", "glTexParameteri",
    "glGetTexLevelParameteriv", "glFogf", "glFogi", "glFogfv",
};

TEST(GLLoader, EveryEntryPointIsLookedUp)
{
    ASSERT_EQ(sizeof(required) / sizeof(required[0]), 53u);
    looked.clear();
    std::memset(missing, 0, sizeof(missing));
    EXPECT_EQ(loadglentries("stand-in.so", fakelookup), 0);
    for (const char *name : required) EXPECT_EQ(looked[name], 1) << name;
    EXPECT_EQ(looked["glCompressedTexImage2DARB"], 1);
    EXPECT_EQ(looked["glGetCompressedTexImageARB"], 1);
    EXPECT_EQ(looked["glFinish"], 1);
    EXPECT_EQ(looked.size(), 56u);
    EXPECT_STREQ(gldriver, "stand-in.so");
    EXPECT_NE(bglFogfv, nullptr);
    EXPECT_NE(bglCompressedTexImage2DARB, nullptr);
    unloadgldriver();
    EXPECT_EQ(gldriver, nullptr);
    EXPECT_EQ(bglClearColor, nullptr);
    EXPECT_EQ(bglCompressedTexImage2DARB, nullptr);
}

TEST(GLLoader, MissingRequiredFunctionUnloadsEverything)
{
    looked.clear();
    std::memset(missing, 0, sizeof(missing));
    missing[0] = "glFogfv";
    capture::clear();
    EXPECT_EQ(loadglentries("nofog.so", fakelookup), 1);
    EXPECT_EQ(capture::startwin(), "Failed to find glFogfv in nofog.so\n");
    EXPECT_EQ(looked.size(), 56u) << "the look-up goes on after a missing function";
    EXPECT_EQ(gldriver, nullptr);
    EXPECT_EQ(bglClearColor, nullptr);
    EXPECT_EQ(bglFogf, nullptr);

    missing[0] = "glClear";
    missing[1] = "glBegin";
    capture::clear();
    EXPECT_EQ(loadglentries("old.so", fakelookup), 1);
    EXPECT_EQ(capture::startwin(), "Failed to find glClear in old.so\nFailed to find glBegin in old.so\n");
}

TEST(GLLoader, OptionalFunctionsMayBeMissing)
{
    looked.clear();
    std::memset(missing, 0, sizeof(missing));
    missing[0] = "glCompressedTexImage2DARB";
    missing[1] = "glGetCompressedTexImageARB";
    capture::clear();
    EXPECT_EQ(loadglentries("plain.so", fakelookup), 0);
    EXPECT_EQ(capture::startwin(), "");
    EXPECT_NE(bglTexImage2D, nullptr);
    EXPECT_EQ(bglCompressedTexImage2DARB, nullptr);
    EXPECT_EQ(bglGetCompressedTexImageARB, nullptr);
    unloadgldriver();
}

// A stand-in driver that records what reaches it.
std::vector<std::pair<GLenum, GLuint>> driverbinds;
int driverdeletes = 0, driverpops = 0;
void recordbind(GLenum target, GLuint name) { driverbinds.push_back({target, name}); }
void recorddelete(GLsizei, const GLuint *) { driverdeletes++; }
void recordpop(void) { driverpops++; }
void *recordinglookup(const char *name)
{
    if (!std::strcmp(name, "glBindTexture")) return (void *)recordbind;
    if (!std::strcmp(name, "glDeleteTextures")) return (void *)recorddelete;
    if (!std::strcmp(name, "glPopAttrib")) return (void *)recordpop;
    return fakelookup(name);
}

TEST(GLLoader, ATextureAlreadyBoundIsNotBoundAgain)
{
    looked.clear();
    std::memset(missing, 0, sizeof(missing));
    driverbinds.clear();
    ASSERT_EQ(loadglentries("recording.so", recordinglookup), 0);
    const uint32_t before = glbindcount;
    const GLuint one = 1;
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::pair<GLenum, GLuint>> reaching; // what the driver sees
    } steps[] = {
        {"first bind", [] { bglBindTexture(GL_TEXTURE_2D, 5); }, {{GL_TEXTURE_2D, 5}}},
        {"the same again", [] { bglBindTexture(GL_TEXTURE_2D, 5); }, {}},
        {"another", [] { bglBindTexture(GL_TEXTURE_2D, 6); }, {{GL_TEXTURE_2D, 6}}},
        {"another target passes", [] { bglBindTexture(GL_TEXTURE_1D, 6); }, {{GL_TEXTURE_1D, 6}}},
        {"2D still known", [] { bglBindTexture(GL_TEXTURE_2D, 6); }, {}},
        {"after a delete", [&] { bglDeleteTextures(1, &one); bglBindTexture(GL_TEXTURE_2D, 6); }, {{GL_TEXTURE_2D, 6}}},
        {"after popped attributes", [] { bglPopAttrib(); bglBindTexture(GL_TEXTURE_2D, 6); }, {{GL_TEXTURE_2D, 6}}},
        {"after a new context", [] { glbindforget(); bglBindTexture(GL_TEXTURE_2D, 6); }, {{GL_TEXTURE_2D, 6}}},
        {"then known again", [] { bglBindTexture(GL_TEXTURE_2D, 6); }, {}},
    };
    size_t seen = 0;
    for (const Step &st : steps) {
        st.act();
        std::vector<std::pair<GLenum, GLuint>> got(driverbinds.begin() + (long)seen, driverbinds.end());
        EXPECT_EQ(got, st.reaching) << st.what;
        seen = driverbinds.size();
    }
    EXPECT_EQ(glbindcount - before, (uint32_t)driverbinds.size());
    EXPECT_EQ(driverdeletes, 1);
    EXPECT_EQ(driverpops, 1);
    unloadgldriver();
}

} // namespace
