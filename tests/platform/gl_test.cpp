// A real OpenGL mode under a virtual X server with Mesa's software renderer: the loader, the capability record,
// "glinfo", the fade overlay, and the GTK message box.
#include "baselayer.h"
#include "bytes.h"
#include "capture.h"
#include "engine.h"
#include "glvorlen.h"
#include "osd.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// For the sanitizer build: Mesa's driver, loaded and unloaded at run time, leaves allocations behind that the
// leak checker can no longer attribute to any library. Leaks of the platform layer itself are checked by the
// tests under the dummy driver; here only memory errors are.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

namespace {

class GL : public ::testing::Test {
protected:
    static inline bool display = false, ready = false;
    static void SetUpTestSuite()
    {
        const char *d = std::getenv("DISPLAY");
        display = d && d[0];
        if (!display) return;
        // The test harness asks every test for the dummy driver; this one needs the X server.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        capture::startconsolelog();
        buildkeytranslationtable();
        baselayer_init();
        capture::clear();
        ready = initsystem() == 0;
    }
    void SetUp() override
    {
        if (!display) GTEST_SKIP() << "no X display (the gl tests run under Xvfb)";
        ASSERT_TRUE(ready) << capture::startwin();
    }
    std::string run(const char *line)
    {
        size_t before = capture::consolelog().size();
        OSD_Dispatch(line);
        return capture::consolelog().substr(before);
    }
};

TEST_F(GL, DriverLoadsEveryEntryPoint)
{
    EXPECT_EQ(nogl, 0) << capture::startwin();
    EXPECT_NE(capture::startwin().find("Loading libGL.so.1\n"), std::string::npos);
    EXPECT_EQ(capture::startwin().find("Failed to find"), std::string::npos);
    EXPECT_STREQ(gldriver, "libGL.so.1");
    int loaded = 0, total = 0;
#define COUNT(ret, name, params)                                                                                   \
    total++;                                                                                                       \
    if (bgl##name) loaded++;                                                                                       \
    else ADD_FAILURE() << "gl" #name " not loaded";
    VORLEN_GL_REQUIRED(COUNT)
#undef COUNT
    EXPECT_EQ(total, 53);
    EXPECT_EQ(loaded, 53);
    // Mesa has the compressed-texture entry points too.
    EXPECT_NE(bglCompressedTexImage2DARB, nullptr);
    EXPECT_NE(bglGetCompressedTexImageARB, nullptr);
}

TEST_F(GL, OpenGLModeFillsTheCapabilityRecordAndGlinfoShowsIt)
{
    ASSERT_EQ(nogl, 0);
    capture::clear();
    ASSERT_EQ(setvideomode(640, 480, 32, 0), 0) << capture::startwin();
    EXPECT_EQ(bpp, 32);
    EXPECT_EQ(numpages, 2);
    EXPECT_NE(capture::startwin().find("Setting video mode 640x480 (32-bpp windowed)\n"), std::string::npos);
    EXPECT_NE(SDL_GetVideoSurface()->flags & SDL_OPENGL, 0u);

    EXPECT_STRNE(glinfo.version, "0.0.0");
    EXPECT_STRNE(glinfo.vendor, "Unknown");
    EXPECT_STRNE(glinfo.renderer, "Unknown");
    const std::string ext = glinfo.extensions;
    ASSERT_FALSE(ext.empty());
    auto has = [&](const char *name) {
        std::istringstream in(ext);
        std::string w;
        while (in >> w)
            if (w == name) return true;
        return false;
    };
    EXPECT_EQ(glinfo.multitex != 0, has("GL_ARB_multitexture"));
    EXPECT_EQ(glinfo.texnpot != 0, has("GL_ARB_texture_non_power_of_two"));
    EXPECT_EQ(glinfo.bgra != 0, has("GL_EXT_bgra"));
    EXPECT_EQ(glinfo.maxanisotropy > 1.0f, has("GL_EXT_texture_filter_anisotropic"));
    EXPECT_EQ(setrendermode(0), 0);
    EXPECT_EQ(getrendermode(), 3);

    // No software frame in an OpenGL mode.
    begindrawing();
    EXPECT_EQ(frameplace, 0);
    EXPECT_EQ(bytesperline, 0);
    enddrawing();

    std::string out = run("glinfo");
    std::printf("%s", out.c_str()); // kept in the test log for a person to read
    std::string head = std::string("OpenGL Information:\n Version:  ") + glinfo.version + "\n Vendor:   " +
                       glinfo.vendor + "\n Renderer: " + glinfo.renderer + "\n Maximum anisotropy:      ";
    EXPECT_EQ(out.substr(0, head.size()), head);
    EXPECT_NE(out.find("\n Texure compression:      "), std::string::npos);
    EXPECT_NE(out.find(glinfo.multitex ? "\n Multitexturing:          supported\n"
                                       : "\n Multitexturing:          not supported\n"),
              std::string::npos);
    size_t at = out.find(" Extensions:\n");
    ASSERT_NE(at, std::string::npos);

    // The extensions follow two to a line, each line indented by three blanks.
    std::istringstream lines(out.substr(at + 13));
    std::string line, joined;
    int count = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.substr(0, 3), "   ") << line;
        std::istringstream words(line.substr(3));
        std::string w;
        int n = 0;
        while (words >> w) {
            joined += w + " ";
            n++;
        }
        EXPECT_TRUE(n == 2 || n == 1) << line;
        count += n;
    }
    std::istringstream all(ext);
    std::string w, expect;
    int want = 0;
    while (all >> w) {
        expect += w + " ";
        want++;
    }
    EXPECT_EQ(count, want);
    EXPECT_EQ(joined, expect);
}

TEST_F(GL, FadeIsDrawnOverTheFrame)
{
    ASSERT_EQ(setvideomode(640, 480, 32, 0), 0);
    void (*readbuffer)(GLenum) = reinterpret_cast<void (*)(GLenum)>(SDL_GL_GetProcAddress("glReadBuffer"));
    ASSERT_NE(readbuffer, nullptr);

    // A black frame with a full red fade over it, blended as the renderer leaves the blend function.
    bglViewport(0, 0, 640, 480);
    bglDisable(GL_SCISSOR_TEST);
    bglBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bglClearColor(0, 0, 0, 1);
    bglClear(GL_COLOR_BUFFER_BIT);
    palfadergb[0] = 252;
    palfadergb[1] = 0;
    palfadergb[2] = 0;
    palfadedelta = 128;
    showframe(0);
    palfadedelta = 0;

    // Mesa's software swap copies the back buffer out, so it still holds the frame just presented (the front
    // buffer of an Xvfb window cannot be read back).
    readbuffer(GL_BACK);
    std::vector<uint8_t> px(640 * 480 * 4);
    bglReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // For a person to look at: the presented frame as a PPM image (rows bottom-up in OpenGL, flipped here).
    fixtures::ByteWriter ppm;
    ppm.str("P6\n640 480\n255\n");
    for (int y = 479; y >= 0; y--)
        for (int x = 0; x < 640; x++) ppm.bytes(&px[(y * 640 + x) * 4], 3);
    fixtures::writefile(fixtures::testoutputdir() + "/gl_fade.ppm", ppm.data);

    for (int at : {0, 320 * 4 + 240 * 640 * 4, (640 * 480 - 1) * 4}) {
        EXPECT_NEAR(px[at], 126, 2) << at; // 252 at half strength over black
        EXPECT_EQ(px[at + 1], 0) << at;
        EXPECT_EQ(px[at + 2], 0) << at;
    }
}

TEST_F(GL, BackToEightBitKeepsTheRecord)
{
    ASSERT_EQ(setvideomode(640, 480, 32, 0), 0);
    std::string version = glinfo.version;
    ASSERT_EQ(setvideomode(640, 480, 8, 0), 0);
    EXPECT_EQ(bpp, 8);
    EXPECT_EQ(numpages, 1);
    EXPECT_EQ(glinfo.version, version);
    EXPECT_EQ(run("glinfo"), "glinfo: Not in OpenGL mode.\n");
    begindrawing();
    EXPECT_NE(frameplace, 0);
    enddrawing();
}

// Answers the first message dialog it finds with the given response.
gint pendingresponse;
std::string dialogtext;
gboolean answerdialog(gpointer)
{
    GList *tops = gtk_window_list_toplevels();
    for (GList *l = tops; l; l = l->next) {
        if (GTK_IS_MESSAGE_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data))) {
            gchar *text = nullptr;
            g_object_get(G_OBJECT(l->data), "text", &text, nullptr);
            dialogtext = text ? text : "";
            g_free(text);
            gtk_dialog_response(GTK_DIALOG(l->data), pendingresponse);
            g_list_free(tops);
            return G_SOURCE_REMOVE;
        }
    }
    g_list_free(tops);
    return G_SOURCE_CONTINUE;
}

TEST_F(GL, MessageBoxesAreDialogsWithADisplay)
{
    ASSERT_EQ(msgbox_route(0), MSGBOX_DIALOG);
    struct {
        gint response;
        int32_t result;
    } cases[] = {{GTK_RESPONSE_YES, 1}, {GTK_RESPONSE_NO, 0}, {GTK_RESPONSE_DELETE_EVENT, 0}};
    for (auto &c : cases) {
        pendingresponse = c.response;
        dialogtext.clear();
        g_timeout_add(50, answerdialog, nullptr);
        EXPECT_EQ(wm_ynbox("q", "Start a new game on level %d?", 3), c.result) << c.response;
        EXPECT_EQ(dialogtext, "Start a new game on level 3?");
    }
    pendingresponse = GTK_RESPONSE_OK;
    g_timeout_add(50, answerdialog, nullptr);
    EXPECT_EQ(wm_msgbox("m", "Saved %s.", "game0.sav"), 0);
    EXPECT_EQ(dialogtext, "Saved game0.sav.");
}

} // namespace
