// Setting modes, locking and presenting frames, palettes and the title under SDL's dummy video driver.
#include "baselayer.h"
#include "capture.h"
#include "engine.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class Video : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        buildkeytranslationtable();
        ASSERT_EQ(initsystem(), 0);
    }
    void SetUp() override
    {
        capture::clear();
        ASSERT_EQ(setvideomode(640, 480, 8, 0), 0);
        xdim = 640;
        ydim = 480;
    }
};

TEST_F(Video, EightBitModeIsSetAndRecorded)
{
    resetvideomode();
    capture::clear();
    int closes = capture::closes();
    ASSERT_EQ(setvideomode(800, 600, 8, 0), 0);
    EXPECT_EQ(xres, 800);
    EXPECT_EQ(yres, 600);
    EXPECT_EQ(bpp, 8);
    EXPECT_EQ(fullscreen, 0);
    EXPECT_EQ(numpages, 1);
    EXPECT_EQ(frameplace, 0);
    EXPECT_EQ(capture::closes(), closes + 1) << "the start-up window closes when a mode is set";
    EXPECT_NE(capture::startwin().find("Setting video mode 800x600 (8-bpp windowed)\n"), std::string::npos);
    SDL_Surface *s = SDL_GetVideoSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 800);
    EXPECT_EQ(s->format->BitsPerPixel, 8);
}

TEST_F(Video, SameModeAgainOnlyResizesTheConsoleUnlessReset)
{
    capture::clear();
    EXPECT_EQ(setvideomode(640, 480, 8, 0), 0);
    EXPECT_EQ(capture::startwin().find("Setting video mode"), std::string::npos);
    resetvideomode();
    EXPECT_EQ(modeschecked, 0);
    EXPECT_EQ(setvideomode(640, 480, 8, 0), 0);
    EXPECT_NE(capture::startwin().find("Setting video mode 640x480"), std::string::npos);
    EXPECT_EQ(videomodereset, 0);
}

TEST_F(Video, NestedDrawingLocksOnceAndFillsTheRowTable)
{
    begindrawing();
    const intptr_t first = frameplace;
    ASSERT_NE(first, 0);
    begindrawing();
    begindrawing();
    EXPECT_EQ(frameplace, first);
    EXPECT_EQ(lockcount, 3);
    EXPECT_EQ(bytesperline, SDL_GetVideoSurface()->pitch);
    EXPECT_EQ(imageSize, bytesperline * 480);
    EXPECT_EQ(ylookup[1], bytesperline);
    EXPECT_EQ(ylookup[480], 480 * bytesperline);

    // The frame is writable where the row table says.
    auto *p = reinterpret_cast<uint8_t *>(frameplace);
    p[ylookup[479] + 639] = 7;
    enddrawing();
    enddrawing();
    EXPECT_EQ(frameplace, first);
    EXPECT_EQ(lockcount, 1);
    enddrawing();
    EXPECT_EQ(frameplace, 0);
    EXPECT_EQ(lockcount, 0);
    enddrawing(); // one too many does nothing
    EXPECT_EQ(lockcount, 0);
    EXPECT_EQ(static_cast<uint8_t *>(SDL_GetVideoSurface()->pixels)[479 * SDL_GetVideoSurface()->pitch + 639], 7);
}

TEST_F(Video, PresentingALockedFrameReleasesTheLocks)
{
    begindrawing();
    begindrawing();
    testing::internal::CaptureStdout();
    showframe(0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Frame still locked 2 times when showframe() called.\n");
    EXPECT_EQ(lockcount, 0);
    EXPECT_EQ(frameplace, 0);
}

TEST_F(Video, PaletteComesFromTheFadedPalette)
{
    // A grey ramp on the display first.
    for (int i = 0; i < 256; i++) curpalettefaded[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
    setpalette(0, 256, nullptr);
    presentpalette();
    SDL_Palette *pal = SDL_GetVideoSurface()->format->palette;
    ASSERT_NE(pal, nullptr);
    ASSERT_EQ(pal->colors[128].g, 128);
    for (int i = 0; i < 256; i++) curpalettefaded[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 5};
    setpalette(10, 5, nullptr);
    for (int i = 0; i < 256; i++) EXPECT_EQ(curpalettefaded[i].f, (i >= 10 && i < 15) ? 0 : 5) << i;
    // Recorded only: the display changes with the next frame presented, and a later change to the faded palette
    // that was not handed over does not slip into it.
    EXPECT_EQ(pal->colors[128].g, 128);
    curpalettefaded[128] = {1, 2, 3, 0};
    showframe(0);
    pal = SDL_GetVideoSurface()->format->palette;
    for (int i : {0, 10, 128, 255}) {
        EXPECT_EQ(pal->colors[i].r, i);
        EXPECT_EQ(pal->colors[i].g, 255 - i);
        EXPECT_EQ(pal->colors[i].b, i / 2);
    }
    // Out-of-range requests touch nothing past the table.
    setpalette(250, 100, nullptr);
    setpalette(-5, 3, nullptr);
    EXPECT_EQ(curpalettefaded[255].f, 0);
    EXPECT_EQ(curpalettefaded[9].f, 5);
    // A fade shows its palette without a frame.
    curpalettefaded[7] = {9, 8, 7, 0};
    setpalette(0, 256, nullptr);
    EXPECT_NE(pal->colors[7].r, 9);
    presentpalette();
    EXPECT_EQ(pal->colors[7].r, 9);
    EXPECT_EQ(pal->colors[7].b, 7);
}

// Asking again for the gamma in force gives the answer SDL gave, on this mode and on a new one.
TEST_F(Video, GammaAskedAgainGivesTheSameAnswer)
{
    const int32_t first = setgamma(1.3f, 1.3f, 1.3f);
    EXPECT_EQ(setgamma(1.3f, 1.3f, 1.3f), first);
    EXPECT_EQ(first, SDL_SetGamma(1.3f, 1.3f, 1.3f));
    resetvideomode();
    ASSERT_EQ(setvideomode(640, 480, 8, 0), 0);
    EXPECT_EQ(setgamma(1.3f, 1.3f, 1.3f), first);
    EXPECT_EQ(setgamma(1.0f, 1.0f, 1.0f), SDL_SetGamma(1.0f, 1.0f, 1.0f));
}

TEST_F(Video, FailedOpenGLModeRetriesWithoutMultisamplingAndKeepsAFrame)
{
    // The dummy driver has no OpenGL: pretend a driver loaded so the attempt is really made.
    nogl = 0;
    glmultisample = 4;
    capture::clear();
    EXPECT_EQ(setvideomode(800, 600, 32, 0), -1);
    nogl = 1;
    std::string log = capture::startwin();
    EXPECT_NE(log.find("Setting video mode 800x600 (32-bpp windowed)\n"
                       "Multisample mode not possible. Retrying without multisampling.\n"
                       "Unable to set video mode!\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(glmultisample, 0);

    // The previous mode is back, with a frame to draw into.
    EXPECT_EQ(xres, 640);
    EXPECT_EQ(yres, 480);
    EXPECT_EQ(bpp, 8);
    begindrawing();
    EXPECT_NE(frameplace, 0);
    enddrawing();
}

TEST_F(Video, FadeIsReappliedAfterAModeChange)
{
    setpalettefade(63, 0, 0, 32);
    resetvideomode();
    ASSERT_EQ(setvideomode(640, 480, 8, 0), 0);
    EXPECT_EQ(palfadergb[0], 252);
    EXPECT_EQ(palfadedelta, 128);
    setpalettefade(0, 0, 0, 0);
}

TEST_F(Video, OpenGLModesRefusedWithoutADriver)
{
    ASSERT_EQ(nogl, 1);
    EXPECT_EQ(setvideomode(640, 480, 32, 0), -1);
    EXPECT_EQ(bpp, 8);
    // A depth that does not exist is refused before anything is torn down.
    for (int32_t c : {0, 12, 15, 64}) {
        EXPECT_EQ(setvideomode(640, 480, c, 0), -1) << c;
        EXPECT_EQ(bpp, 8) << c;
    }
    begindrawing();
    EXPECT_NE(frameplace, 0);
    enddrawing();
}

TEST_F(Video, RenderModeFollowsTheDepth)
{
    struct {
        int32_t asked, got;
    } cases[] = {{0, 0}, {2, 2}, {5, 2}, {-1, 0}};
    for (auto &c : cases) {
        setrendermode(c.asked);
        EXPECT_EQ(getrendermode(), c.got) << c.asked;
    }
    setrendermode(0);
}

TEST_F(Video, TitleIsCutAndShown)
{
    std::string longtitle(300, 'T');
    longtitle[254] = 'E';
    wm_setapptitle(longtitle.c_str());
    EXPECT_EQ(std::string(apptitle), longtitle.substr(0, 255));
    char *caption = nullptr;
    SDL_WM_GetCaption(&caption, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(std::string(caption), longtitle.substr(0, 255));
    EXPECT_EQ(capture::title(), longtitle.substr(0, 255));

    wm_setapptitle("Kestrel");
    wm_setapptitle(nullptr);
    EXPECT_STREQ(apptitle, "Kestrel");
    SDL_WM_GetCaption(&caption, nullptr);
    EXPECT_STREQ(caption, "Kestrel");
    EXPECT_EQ(capture::title(), "Kestrel");
}

} // namespace
