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
        // The log keeps growing from line to line, so what lies beyond its old length is the
        // output of this line alone.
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
    // The rows run in order and rendmode carries over, so a refused line must show the mode set
    // before it: after mode 1, the argument 7 still leaves 1. Digits at the front are enough, so
    // 2x sets mode 2, while x has none and brings up the help.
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
        // The help text already ends in a newline, and the command prints one more after it.
        if (c.help)
            EXPECT_EQ(out, std::string(rendermodehelp) + "\n") << c.line;
        else
            EXPECT_EQ(out, c.say) << c.line;
    }
}

TEST_F(Commands, ScreenCaptureFormat)
{
    const std::string help = "screencaptureformat: sets the output format for screenshots (TGA or PCX)\n";
    // Rows depend on the ones before them. A successful change prints nothing. Names match in any
    // letter case, but numbers must be exactly 0 or 1: 01 is refused and leaves the format at 0,
    // set by the TgA row.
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
    // The first row reads the format before anything sets it, so it has to be known here.
    captureformat = 0;
    for (auto &c : cases) {
        EXPECT_EQ(run(c.line), c.out) << c.line;
        EXPECT_EQ(captureformat, c.format) << c.line;
    }
    // Puts TGA back, since the setting is global and outlives the test.
    captureformat = 0;
}

TEST_F(Commands, VoxelSwitchesPrintTheirHelpAfterwards)
{
    const std::string mipshelp = "novoxmips: turn off/on the use of mipmaps when rendering 8-bit voxels\n";
    const std::string voxhelp = "usevoxels: enable/disable automatic sprite->voxel rendering\n";
    // Each switch starts at the opposite of the value first set, so a command that did nothing
    // would be noticed. The switches hold just 0 or 1: both 5 and -3 are stored as 1, and off as
    // 0. Without an argument the current value is printed ahead of the help.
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
    // The leading spaces and the closing newline make the whole entry match, so a longer name that
    // merely contains this one does not count.
    for (const char *name : {"glinfo", "novoxmips", "screencaptureformat", "setrendermode", "usevoxels"})
        EXPECT_NE(out.find(std::string("     ") + name + "\n"), std::string::npos) << name;
    EXPECT_EQ(run("help glinfo"), "glinfo: shows OpenGL information about the current OpenGL mode\n");
}

TEST_F(Commands, GlinfoOutsideOpenGL)
{
    // The expected message belongs to modes outside OpenGL. With a greater colour depth in force
    // the check below would mean nothing, so the test stops here.
    ASSERT_LE(bpp, 8);
    EXPECT_EQ(run("glinfo"), "glinfo: Not in OpenGL mode.\n");
}

TEST(Diagnostics, InitprintfReachesEveryOutput)
{
    // This test is outside the Commands fixture and may run on its own, so it starts the console
    // log itself.
    capture::startconsolelog();
    capture::clear();
    // The idle counter is not assumed to start at 0; the check below is that one message raises it
    // by exactly one.
    int idles = capture::idles();
    testing::internal::CaptureStdout();
    initprintf("Loading %s, %d%%\n", "tiles000.art", 50);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading tiles000.art, 50%\n");
    EXPECT_EQ(capture::startwin(), "Loading tiles000.art, 50%\n");
    EXPECT_NE(capture::consolelog().find("Loading tiles000.art, 50%\n"), std::string::npos);
    EXPECT_EQ(capture::idles(), idles + 1);

    // Standard output gets all of a long text; the console and the window get 1023 characters.
    std::string longtext(3000, 'x');
    // Drops the first message, so that the window text measured below comes from the long one
    // alone.
    capture::clear();
    testing::internal::CaptureStdout();
    initprintf("%s", longtext.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 3000u);
    EXPECT_EQ(capture::startwin().size(), 1023u);
}

// ---- message boxes

msgboxroute seenroute;
// What the last observed box was given, kept in globals because the observer is a plain function
// that can carry no state of its own.
int32_t seenyesno;
std::string seentext;
int32_t answer;
// Notes the route, the kind of box and the finished text, then returns the answer the test has
// chosen in place of a user's.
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
    // A plain message box has no answer to pass on: the observer says 1, yet the call must return
    // 0.
    answer = 1;
    EXPECT_EQ(wm_msgbox("ignored name", "Map %s is damaged (%d).", "e1l1.map", 3), 0);
    EXPECT_EQ(seenyesno, 0);
    EXPECT_EQ(seentext, "Map e1l1.map is damaged (3).");

    std::string longtext(1500, 'q');
    wm_msgbox("x", "%s", longtext.c_str());
    // Text is cut to 999 characters here, a different limit from the 1023 of initprintf.
    EXPECT_EQ(seentext.size(), 999u);
    // The observer stays in force until it is removed, so a test that leaves it set would change
    // the boxes of later tests.
    msgbox_setobserver(nullptr);
}

TEST(MessageBoxes, YesOnlyWhenAnsweredYes)
{
    msgbox_setobserver(observe);
    // Exactly 1 means yes. The rows with -1 and 2 make sure that other non-zero answers are not
    // taken for it.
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
    // An empty DISPLAY counts as none. With a display the boxes below would wait for a user.
    if (display && display[0]) GTEST_SKIP() << "a display is present: boxes would be dialogs";
    msgbox_setobserver(observe);
    wm_msgbox("x", "hello");
    EXPECT_EQ(seenroute, MSGBOX_STDERR);
    // With the observer gone, the calls below take the real route and write their text to standard
    // error.
    msgbox_setobserver(nullptr);

    testing::internal::CaptureStderr();
    EXPECT_EQ(wm_msgbox("x", "Out of memory in %s", "the cache"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Out of memory in the cache\n");
    testing::internal::CaptureStderr();
    // A yes/no box may take another route than a plain one, for instance when there is a terminal
    // to ask on, and might then wait for input. It is only called if its text goes to standard
    // error, where no answer can come back and the result is 0.
    if (msgbox_route(1) == MSGBOX_STDERR) {
        EXPECT_EQ(wm_ynbox("x", "Overwrite?"), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Overwrite?\n"), std::string::npos);
    } else {
        // The capture has to be ended on this path too, because googletest allows one capture of
        // standard error at a time.
        testing::internal::GetCapturedStderr();
    }
}

// ---- OpenGL capability record and loader

TEST(GLCapabilities, ExtensionNamesMatchExactly)
{
    // Each row gives an extension string and the nine flags expected from it, in the order of the
    // comparisons below. Two spaces in a row must not upset the splitting, and the last two rows
    // hold the same pair in both orders to show that position does not matter.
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
        // Copies the record and clears just the nine flags. Without this a flag found in one row
        // would still be set in the next, while the other fields keep their start-up values for
        // InitialRecord.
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
    // These are the values before any driver has been asked. The test relies on nothing earlier in
    // the run having filled them in.
    EXPECT_STREQ(glinfo.vendor, "Unknown");
    EXPECT_STREQ(glinfo.renderer, "Unknown");
    EXPECT_STREQ(glinfo.version, "0.0.0");
    EXPECT_STREQ(glinfo.extensions, "");
    EXPECT_EQ(glinfo.maxanisotropy, 1.0f);
}

// A stand-in driver: every name resolves to a distinct address except those listed as missing.
std::map<std::string, int> looked;
// Names the look-up should fail to find, at most four. Null slots are skipped, so tests clear the
// array and fill in what they need.
const char *missing[4];
// Gives out addresses for comparison only. Nothing callable lives here, and there is room for 256
// different names.
char addresses[256];
// Counts the request before looking at the missing list, so a missing name still shows up in
// looked. The address comes from the number of names known beforehand: after a clear the first
// name gets addresses[0], the second addresses[1]. Names already known all get the slot at the
// current count, so clear looked when distinct addresses matter.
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
    // The 53 names here and the three checked separately below make up the 56 look-ups expected in
    // total. Adding an entry point to the loader means changing these numbers as well.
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
    // Unloading must reset the driver name and the entry points, optional ones included, so that a
    // null pointer reliably means not loaded.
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
    // glClearColor was found, yet it must be null again: one missing function undoes the whole
    // load, and no half-filled set of entry points remains.
    EXPECT_EQ(gldriver, nullptr);
    EXPECT_EQ(bglClearColor, nullptr);
    EXPECT_EQ(bglFogf, nullptr);

    // Two missing functions give two messages, in look-up order, from a single attempt.
    missing[0] = "glClear";
    missing[1] = "glBegin";
    // Clears the message of the first attempt, since the whole window text is compared.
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
    // A missing optional function neither fails the load nor prints anything; its pointer stays
    // null, which is how callers can tell.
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
// Three names get real functions and the rest go to fakelookup, whose addresses must not be
// called. Steps using this driver are therefore limited to binding, deleting and popping
// attributes.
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
    // The counter runs on across loads, so the check at the end uses the difference.
    const uint32_t before = glbindcount;
    const GLuint one = 1;
    // The steps run in order on one driver and each starts from the texture the last one left
    // bound. A delete, popped attributes or a new context makes the known binding uncertain, so
    // the next bind has to go through even with the same name.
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
        {"after a new context", [] { glstateforget(); bglBindTexture(GL_TEXTURE_2D, 6); }, {{GL_TEXTURE_2D, 6}}},
        {"then known again", [] { bglBindTexture(GL_TEXTURE_2D, 6); }, {}},
    };
    size_t seen = 0;
    for (const Step &st : steps) {
        st.act();
        // Takes only what was recorded since the previous step; seen is the number of binds
        // already checked.
        std::vector<std::pair<GLenum, GLuint>> got(driverbinds.begin() + (long)seen, driverbinds.end());
        EXPECT_EQ(got, st.reaching) << st.what;
        seen = driverbinds.size();
    }
    // Counts binds that reach the driver, not calls: of the 9 binds asked for in the steps, 6 get
    // through.
    EXPECT_EQ(glbindcount - before, (uint32_t)driverbinds.size());
    EXPECT_EQ(driverdeletes, 1);
    EXPECT_EQ(driverpops, 1);
    unloadgldriver();
}

// A stand-in driver that writes down every state call reaching it, in order.
std::vector<std::string> driverlog;
void logcall(const std::string &s) { driverlog.push_back(s); }
void logenable(GLenum c) { logcall("enable " + std::to_string(c)); }
void logdisable(GLenum c) { logcall("disable " + std::to_string(c)); }
// std::to_string prints six decimals and keeps the sign of zero, so 0.32 is logged as 0.320000 and
// -0 as -0.000000, distinct from 0.000000.
void logalpha(GLenum f, GLclampf r) { logcall("alpha " + std::to_string(f) + " " + std::to_string(r)); }
void logblend(GLenum a, GLenum b) { logcall("blend " + std::to_string(a) + " " + std::to_string(b)); }
void logdepthfunc(GLenum f) { logcall("depthfunc " + std::to_string(f)); }
void logdepthmask(GLboolean f) { logcall("depthmask " + std::to_string(f)); }
void logcolour(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    logcall("colour " + std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " + std::to_string(a));
}
// Only the first component is logged. The entry begins with the same word as that of logcolour,
// which lets the count at the end of the state test pick up both kinds.
void logcolourbytes(GLubyte r, GLubyte, GLubyte, GLubyte) { logcall("colourbytes " + std::to_string(r)); }
void logfogf(GLenum p, GLfloat v) { logcall("fogf " + std::to_string(p) + " " + std::to_string(v)); }
void logfogi(GLenum p, GLint v) { logcall("fogi " + std::to_string(p) + " " + std::to_string(v)); }
// The first component is enough to tell the two fog colours used by the test apart.
void logfogfv(GLenum p, const GLfloat *v) { logcall("fogfv " + std::to_string(p) + " " + std::to_string(v[0])); }
void logbind(GLenum, GLuint n) { logcall("bind " + std::to_string(n)); }
void logpop(void) { logcall("pop"); }
void logclear(GLbitfield) { logcall("clear"); }
void logbegin(GLenum) { logcall("begin"); }
void logend(void) { logcall("end"); }
void *statelookup(const char *name)
{
    static const std::map<std::string, void *> stand = {
        {"glEnable", (void *)logenable},       {"glDisable", (void *)logdisable},   {"glAlphaFunc", (void *)logalpha},
        {"glBlendFunc", (void *)logblend},     {"glDepthFunc", (void *)logdepthfunc}, {"glDepthMask", (void *)logdepthmask},
        {"glColor4f", (void *)logcolour},      {"glColor4ub", (void *)logcolourbytes}, {"glFogf", (void *)logfogf},
        {"glFogi", (void *)logfogi},           {"glFogfv", (void *)logfogfv},       {"glBindTexture", (void *)logbind},
        {"glPopAttrib", (void *)logpop},       {"glClear", (void *)logclear},       {"glBegin", (void *)logbegin},
        {"glEnd", (void *)logend},
    };
    const auto it = stand.find(name);
    return it != stand.end() ? it->second : fakelookup(name);
}

// Makes one string of a list, such as begin; end; clear, so that a failed comparison shows both
// sequences on one line each.
std::string joined(const std::vector<std::string> &v)
{
    std::string s;
    for (const std::string &e : v) s += (s.empty() ? "" : "; ") + e;
    return s;
}

// Each step's calls and what of them reaches the driver, the steps run in order on one loaded driver.
TEST(GLLoader, AStateCallThatChangesNothingStopsBeforeTheDriver)
{
    looked.clear();
    std::memset(missing, 0, sizeof(missing));
    driverlog.clear();
    ASSERT_EQ(loadglentries("logging.so", statelookup), 0);
    // Both counters keep their values between loads, so the sums at the end are taken from here.
    const uint32_t states0 = glstatecount, colours0 = glcolourcount;
    const GLfloat black[4] = {0, 0, 0, 0}, red[4] = {1, 0, 0, 0};
    const std::string blend = std::to_string(GL_BLEND), alphatest = std::to_string(GL_ALPHA_TEST),
                      fog = std::to_string(GL_FOG), lighting = std::to_string(GL_LIGHTING),
                      density = std::to_string(GL_FOG_DENSITY), colour = std::to_string(GL_FOG_COLOR),
                      mode = std::to_string(GL_FOG_MODE);
    // What is known about the driver's state carries over from step to step. GL_BLEND, for
    // example, is left disabled by the third step, so when the fourth disables it again only the
    // call for GL_ALPHA_TEST gets through.
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::string> reaching;
    } steps[] = {
        {"first enable", [] { bglEnable(GL_BLEND); }, {"enable " + blend}},
        {"enabled again", [] { bglEnable(GL_BLEND); }, {}},
        {"disabled", [] { bglDisable(GL_BLEND); bglDisable(GL_BLEND); }, {"disable " + blend}},
        {"another capability is its own", [] { bglDisable(GL_ALPHA_TEST); bglDisable(GL_BLEND); }, {"disable " + alphatest}},
        {"an untracked capability always passes", [] { bglEnable(GL_LIGHTING); bglEnable(GL_LIGHTING); },
         {"enable " + lighting, "enable " + lighting}},
        {"alpha function", [] { bglAlphaFunc(GL_GREATER, 0.32f); bglAlphaFunc(GL_GREATER, 0.32f); },
         {"alpha " + std::to_string(GL_GREATER) + " 0.320000"}},
        {"alpha cut-off changed", [] { bglAlphaFunc(GL_GREATER, 0.0f); }, {"alpha " + std::to_string(GL_GREATER) + " 0.000000"}},
        {"alpha cut-off of -0 is not taken for 0", [] { bglAlphaFunc(GL_GREATER, -0.0f); },
         {"alpha " + std::to_string(GL_GREATER) + " -0.000000"}},
        {"blend function", [] { bglBlendFunc(GL_SRC_ALPHA, GL_ONE); bglBlendFunc(GL_SRC_ALPHA, GL_ONE); },
         {"blend " + std::to_string(GL_SRC_ALPHA) + " " + std::to_string(GL_ONE)}},
        {"depth", [] { bglDepthFunc(GL_ALWAYS); bglDepthFunc(GL_ALWAYS); bglDepthMask(GL_TRUE); bglDepthMask(GL_TRUE); bglDepthMask(GL_FALSE); },
         {"depthfunc " + std::to_string(GL_ALWAYS), "depthmask 1", "depthmask 0"}},
        {"the colour always passes", [] { bglColor4f(1, 0.5f, 0.5f, 1); bglColor4f(1, 0.5f, 0.5f, 1); bglColor4ub(255, 0, 0, 255); },
         {"colour 1.000000 0.500000 0.500000 1.000000", "colour 1.000000 0.500000 0.500000 1.000000", "colourbytes 255"}},
        {"fog", [&] { bglFogi(GL_FOG_MODE, GL_EXP); bglFogi(GL_FOG_MODE, GL_EXP); bglFogf(GL_FOG_DENSITY, 0.5f);
                      // Seven fog calls are made in this step and four arrive: the mode, the
                      // density and black once each, then red because its values differ from
                      // black's.
                      bglFogf(GL_FOG_DENSITY, 0.5f); bglFogfv(GL_FOG_COLOR, black); bglFogfv(GL_FOG_COLOR, black);
                      bglFogfv(GL_FOG_COLOR, red); },
         {"fogi " + mode + " " + std::to_string(GL_EXP), "fogf " + density + " 0.500000", "fogfv " + colour + " 0.000000",
          "fogfv " + colour + " 1.000000"}},
        {"the density given another way is unknown again", [] { bglFogi(GL_FOG_DENSITY, 1); bglFogf(GL_FOG_DENSITY, 0.5f); },
         {"fogi " + density + " 1", "fogf " + density + " 0.500000"}},
        {"popped attributes bring back anything",
         [&] { bglPopAttrib(); bglDisable(GL_ALPHA_TEST); bglFogfv(GL_FOG_COLOR, red); },
         {"pop", "disable " + alphatest, "fogfv " + colour + " 1.000000"}},
        {"a new context starts unknown", [] { glstateforget(); bglDisable(GL_ALPHA_TEST); bglDepthMask(GL_FALSE); },
         {"disable " + alphatest, "depthmask 0"}},
        {"then known again", [] { bglDisable(GL_ALPHA_TEST); bglDepthMask(GL_FALSE); }, {}},
        {"fog's own enable", [] { bglEnable(GL_FOG); bglEnable(GL_FOG); }, {"enable " + fog}},
    };
    size_t seen = 0;
    for (const Step &st : steps) {
        st.act();
        std::vector<std::string> got(driverlog.begin() + (long)seen, driverlog.end());
        EXPECT_EQ(joined(got), joined(st.reaching)) << st.what;
        seen = driverlog.size();
    }
    uint32_t colours = 0;
    // Searching backwards from position 0 can match only at the very start, so this counts the
    // entries that begin with the word, three in this test.
    for (const std::string &e : driverlog) colours += e.rfind("colour", 0) == 0;
    EXPECT_EQ(glcolourcount - colours0, colours);
    // State calls are counted when they reach the driver, untracked capabilities included, while
    // colours have a counter of their own. Of the 27 logged calls, 3 are colours and 1 is the pop,
    // which leaves 23.
    EXPECT_EQ(glstatecount - states0, driverlog.size() - colours - 1); // less the pop
    unloadgldriver();
}

// Polygons kept back reach the driver before the next call that does, and never because of a call that stops.
int sends = 0;
// Stands for the drawing of polygons that were held back. It makes OpenGL calls itself, so the
// draw must no longer count as pending by the time it runs, or its own bglBegin would set it off
// again.
void sendkept(void)
{
    sends++;
    bglBegin(GL_TRIANGLES);
    bglEnd();
}

TEST(GLLoader, PolygonsKeptBackAreSentBeforeWhatReachesTheDriverNext)
{
    looked.clear();
    std::memset(missing, 0, sizeof(missing));
    driverlog.clear();
    ASSERT_EQ(loadglentries("logging.so", statelookup), 0);
    const std::string blend = std::to_string(GL_BLEND);
    // Makes the blend state and the texture known, so that the same calls in the first step are
    // repeats and stop early. The log is then cleared to leave this preparation out of the
    // comparison.
    bglEnable(GL_BLEND);
    bglBindTexture(GL_TEXTURE_2D, 3);
    driverlog.clear();
    sends = 0;
    // A pending draw also carries over between steps: the first step registers one that nothing
    // sends, and the disable in the second is what brings it out. In the last step glstateforget
    // discards the draw, so the clear arrives alone.
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::string> reaching;
    } steps[] = {
        {"a call that stops sends nothing", [] { glsetpendingdraw(sendkept); bglEnable(GL_BLEND); bglBindTexture(GL_TEXTURE_2D, 3); }, {}},
        {"a change is preceded by the draw", [] { bglDisable(GL_BLEND); }, {"begin", "end", "disable " + blend}},
        {"sent once only", [] { bglEnable(GL_BLEND); }, {"enable " + blend}},
        {"a bind", [] { glsetpendingdraw(sendkept); bglBindTexture(GL_TEXTURE_2D, 4); }, {"begin", "end", "bind 4"}},
        {"any other call", [] { glsetpendingdraw(sendkept); bglClear(GL_COLOR_BUFFER_BIT); }, {"begin", "end", "clear"}},
        {"sent on request", [] { glsetpendingdraw(sendkept); glsendpending(); glsendpending(); }, {"begin", "end"}},
        {"dropped with the context", [] { glsetpendingdraw(sendkept); glstateforget(); bglClear(GL_COLOR_BUFFER_BIT); }, {"clear"}},
    };
    size_t seen = 0;
    for (const Step &st : steps) {
        st.act();
        std::vector<std::string> got(driverlog.begin() + (long)seen, driverlog.end());
        EXPECT_EQ(joined(got), joined(st.reaching)) << st.what;
        seen = driverlog.size();
    }
    // One send each for the disable, the bind, the clear and the explicit request, whose second
    // glsendpending finds nothing left. The draw dropped with the context adds none.
    EXPECT_EQ(sends, 4);
    unloadgldriver();
}

} // namespace
