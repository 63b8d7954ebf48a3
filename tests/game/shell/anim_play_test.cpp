// Cutscene playback on the running engine: a 2-frame cutscene, and the sample data set's four cutscenes.
#include <gtest/gtest.h>

#include "anim.h"
#include "animlib.h"
#include "anmwriter.h"
#include "baselayer.h"
#include "build.h"
#include "bytes.h"
#include "cache1d.h"
#include "engine.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "viewcheck.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

std::vector<int32_t> played;
void recordsound(int32_t num) { played.push_back(num); }

// A key press as the platform's event queue brings it (a space bar, which also types a character).
void pressspace()
{
    SDL_Event ev;
    std::memset(&ev, 0, sizeof(ev));
    ev.type = ev.key.type = SDL_KEYDOWN;
    ev.key.state = SDL_PRESSED;
    ev.key.keysym.sym = SDLK_SPACE;
    ev.key.keysym.unicode = ' ';
    SDL_PushEvent(&ev);
    ev.type = ev.key.type = SDL_KEYUP;
    ev.key.state = SDL_RELEASED;
    SDL_PushEvent(&ev);
}

// Presses a key when the cutscene's first sound starts, that is while its first frame is on the screen.
void pressonfirstsound(int32_t num)
{
    if (played.empty()) pressspace();
    played.push_back(num);
}

}  // namespace

TEST(AnimPlay, AKeyPressEndsTheIntroButNotTheSumoCutscene)
{
    ASSERT_TRUE(viewcheck::startengine());
    ASSERT_EQ(inittimer(120), 0);
    fixtures::TempDir dir;
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    uint8_t pal[256][3];
    for (int i = 0; i < 256; i++) pal[i][0] = pal[i][1] = pal[i][2] = uint8_t(255 - i);
    std::vector<std::vector<uint8_t>> frames(16, std::vector<uint8_t>(64000));
    for (size_t f = 0; f < frames.size(); f++) std::memset(frames[f].data(), int(f * 10), 64000);
    ASSERT_TRUE(fixtures::writefile(dir.file("ksv.anm"), fixtures::writeanm(fixtures::makeanm(frames, pal))));
    frames.resize(3);
    ASSERT_TRUE(fixtures::writefile(dir.file("sumocinm.anm"), fixtures::writeanm(fixtures::makeanm(frames, pal))));

    std::memcpy(palette_data, palette, 768);
    setbrightness(0, palette_data, 0);
    palette_t before[256];
    std::memcpy(before, curpalette, sizeof(before));
    AnimPlaySound = pressonfirstsound;

    // Unskipped, the intro's first frame alone stays 360 counts: the key ends it at that wait.
    played.clear();
    int32_t start = totalclock;
    playanm(ANIM_INTRO);
    EXPECT_LT(totalclock - start, 60);
    EXPECT_EQ(played, std::vector<int32_t>{344});                   // no later frame's sound
    EXPECT_EQ(std::memcmp(before, curpalette, sizeof(before)), 0);  // the game palette is back
    EXPECT_EQ(walock[ANIM_TILE + ANIM_INTRO], 1);

    // The sumo cutscene plays its three frames whole: 10 + 30 counts, then the last frame's 130.
    played.clear();
    start = totalclock;
    playanm(ANIM_SUMO);
    EXPECT_GE(totalclock - start, 170);
    EXPECT_EQ(played, std::vector<int32_t>{516});
    EXPECT_EQ(std::memcmp(before, curpalette, sizeof(before)), 0);
    removesearchpaths();
}

TEST(AnimPlay, TwoFrameCutsceneShowsFrameOneAndWaitsTheLastDelay)
{
    ASSERT_TRUE(viewcheck::startengine());
    ASSERT_EQ(inittimer(120), 0);  // the cutscene waits on the engine clock
    fixtures::TempDir dir;
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    uint8_t pal[256][3];
    for (int i = 0; i < 256; i++) pal[i][0] = pal[i][1] = pal[i][2] = uint8_t(i);
    std::vector<std::vector<uint8_t>> frames(2, std::vector<uint8_t>(64000, 10));
    std::memset(frames[1].data(), 200, 32000);
    ASSERT_TRUE(fixtures::writefile(dir.file("ksvend.anm"), fixtures::writeanm(fixtures::makeanm(frames, pal))));

    std::memcpy(palette_data, palette, 768);
    setbrightness(0, palette_data, 0);
    palette_t before[256];
    std::memcpy(before, curpalette, sizeof(before));
    uint8_t *const oldlookup = palookup[0];
    AnimPlaySound = recordsound;
    played.clear();
    const int32_t start = totalclock;
    playanm(ANIM_SERP);
    EXPECT_GE(totalclock - start, 136);  // the last frame's delay, and no other
    EXPECT_LT(totalclock - start, 136 + 60);
    EXPECT_EQ(played, std::vector<int32_t>{497});
    EXPECT_EQ(ANIMnumframes, 2);
    EXPECT_EQ(walock[ANIM_TILE + ANIM_SERP], 1);
    EXPECT_EQ(palookup[0], oldlookup);
    EXPECT_EQ(std::memcmp(before, curpalette, sizeof(before)), 0);
    removesearchpaths();
}

TEST(AnimPlay, UnknownCutsceneReturnsAtOnce)
{
    ASSERT_TRUE(viewcheck::startengine());
    palette_t before[256];
    std::memcpy(before, curpalette, sizeof(before));
    // a number outside the four has no file
    const int32_t start = totalclock;
    playanm(7);
    EXPECT_LT(totalclock - start, 10);
    EXPECT_EQ(std::memcmp(before, curpalette, sizeof(before)), 0);
}

TEST(AnimPlay, SampleCutscenesHaveTheFramesTheirCuesName)
{
    ASSERT_TRUE(viewcheck::startengine());
    const int32_t need[4] = {16, 65, 60, 121};
    for (int16_t n = 0; n < 4; n++) {
        const int32_t fil = kopen4load(ANIMname[n], 0);
        ASSERT_GE(fil, 0) << ANIMname[n];
        std::vector<uint8_t> data(size_t(kfilelength(fil)));
        ASSERT_EQ(kread(fil, data.data(), int32_t(data.size())), int32_t(data.size()));
        kclose(fil);
        ASSERT_EQ(ANIM_LoadAnim(data.data(), int32_t(data.size())), 0) << ANIMname[n];
        ASSERT_GE(ANIM_NumFrames(), need[n]) << ANIMname[n];
        // consecutive frames differ: the pictures move
        std::vector<uint8_t> a(ANIM_DrawFrame(1), ANIM_DrawFrame(1) + 64000);
        const uint8_t *b = ANIM_DrawFrame(need[n] - 1);
        EXPECT_NE(std::memcmp(a.data(), b, 64000), 0) << ANIMname[n];
        ANIM_FreeAnim();
    }
}

// A cutscene read short once is read again on the next call, not served from the half-filled block. A system
// file that claims a page but holds a few bytes stands in for the damaged medium.
TEST(AnimPlay, AShortReadIsNotKeptForLaterCalls)
{
    const char *shortfile = "/sys/devices/system/cpu/online";
    if (access(shortfile, R_OK) != 0) GTEST_SKIP() << "no system file that reads short";
    ASSERT_TRUE(viewcheck::startengine());
    fixtures::TempDir dir;
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    const std::string path = dir.file(ANIMname[ANIM_MURGON]);
    ASSERT_EQ(symlink(shortfile, path.c_str()), 0);
    EXPECT_EQ(LoadAnm(ANIM_MURGON), nullptr);
    EXPECT_EQ(walock[ANIM_TILE + ANIM_MURGON], 1);

    ASSERT_EQ(unlink(path.c_str()), 0);
    uint8_t pal[256][3] = {};
    const std::vector<uint8_t> anm =
        fixtures::writeanm(fixtures::makeanm(std::vector<std::vector<uint8_t>>(2, std::vector<uint8_t>(64000, 7)), pal));
    ASSERT_TRUE(fixtures::writefile(path, anm));
    const uint8_t *data = LoadAnm(ANIM_MURGON);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, anm.data(), anm.size()), 0);
    walock[ANIM_TILE + ANIM_MURGON] = 1;
    removesearchpaths();
}
