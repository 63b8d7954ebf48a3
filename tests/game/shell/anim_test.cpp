// Cutscene cue functions: each frame's delay and sounds, under a clock the test controls.
#include <gtest/gtest.h>

#include "anim.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Steps the four cutscene cue functions through their frames without showing a picture, and
// compares the delay and sounds of each frame with a table. AnimPlaySound is pointed at
// recordsound, which appends to played; clearing that list before a call leaves just the sounds of
// that call. Delays are read as the change in ototalclock.
std::vector<int32_t> played;
void recordsound(int32_t num) { played.push_back(num); }

struct CueCase {
    const char *name;
    void (*cue)(int32_t, int32_t);
    int32_t frames;
    std::map<int32_t, int32_t> delays;  // frame -> delay, for the frames listed
    int32_t otherdelay;                 // every other frame but the last
    int32_t lastdelay;
    std::map<int32_t, std::vector<int32_t>> sounds;  // every frame that plays something
    int32_t soundstate;                              // SoundState after the last frame
};

const CueCase cases[] = {
    {"intro", AnimShareIntro, 16, {{1, 360}}, 8, 120, {{1, {344}}, {5, {485}}, {15, {487}}}, 0},
    {"serpent", AnimSerp, 65, {}, 16, 136, {{1, {497}}, {16, {507}}, {35, {498}}, {51, {505}}, {64, {506}}}, 3},
    {"sumo", AnimSumo, 60, {{1, 40}}, 10, 130, {{2, {516}}, {30, {508}}, {42, {508}}, {59, {518}}}, 0},
    {"murgon",
     AnimMurgon,
     121,
     {},
     16,
     136,
     {{1, {616}},
      {5, {612}},
      {14, {617}},
      {30, {618}},
      {32, {619}},
      {73, {619}},
      {37, {620}},
      {77, {620}},
      {63, {625, 621, 622}},
      {72, {622}},
      {103, {622}},
      {87, {623}},
      {108, {624}},
      {120, {613}}},
     0},
};

}  // namespace

TEST(AnimCues, DelaysAndSoundsPerFrame)
{
    AnimPlaySound = recordsound;
    for (const CueCase &c : cases) {
        SCOPED_TRACE(c.name);
        SoundState = 0;
        ototalclock = 1000;
        // Frames count from 1 and the last is frames - 1, so the intro's 16 stands for calls 1 to
        // 15.
        for (int32_t i = 1; i < c.frames; i++) {
            played.clear();
            const int32_t before = ototalclock;
            c.cue(i, c.frames);
            // The last frame is tested first, then the listed delays. For the intro, frame 1 gives
            // 360, frames 2 to 14 give 8 and frame 15 gives 120.
            const int32_t want = i == c.frames - 1 ? c.lastdelay : c.delays.count(i) ? c.delays.at(i) : c.otherdelay;
            EXPECT_EQ(ototalclock - before, want) << "frame " << i;
            const auto s = c.sounds.find(i);
            // Order matters too: murgon's frame 63 must play 625, 621, 622 in that sequence.
            EXPECT_EQ(played, s == c.sounds.end() ? std::vector<int32_t>{} : s->second) << "frame " << i;
        }
        EXPECT_EQ(SoundState, c.soundstate);
    }
}

TEST(AnimCues, TwoFrameIntroWaitsOnlyTheLastFrameDelay)
{
    AnimPlaySound = recordsound;
    played.clear();
    ototalclock = 0;
    // Frame 1 is also the last one here, so its delay is 120 instead of 360 and sound 344 stays
    // silent.
    AnimShareIntro(1, 2);
    EXPECT_EQ(ototalclock, 120);
    EXPECT_TRUE(played.empty());
}
