// The sample data set's generated sounds: loops without a seam, and kinds that follow the rows' names.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "samplesounds.h"
#include "soundtable.h"

TEST(SampleSoundsGen, LoopsEndWhereTheyBegin)
{
    int loops = 0;
    for (int n = 0; n < DIGI_MAX; n++) {
        if (!(VocInfo[n].voc_flags & VF_LOOP)) continue;
        SCOPED_TRACE(VocInfo[n].name);
        loops++;
        std::vector<float> s = makesound(soundkind(VocInfo[n].name, true, VocInfo[n].priority), n, 11025, true);
        ASSERT_GT(s.size(), 1000u);
        // The step across the wrap is no larger than the steps inside the sound.
        float inside = 0;
        for (size_t i = 1; i < s.size(); i++) inside = std::max(inside, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), inside);
    }
    EXPECT_EQ(loops, 73);
}

TEST(SampleSoundsGen, KindsFollowTheNames)
{
    struct Case {
        const char *name;
        bool looping;
        int priority;
        SoundKind kind;
    };
    const Case cases[] = {
        {"NULL.VOC", false, 0, SoundKind::Silence},     {"VOX330.VOC", false, 50, SoundKind::Voice},
        {"EXPLRG.VOC", false, 49, SoundKind::Explosion}, {"CHNDOOR.VOC", false, 20, SoundKind::Door},
        {"HUM142.VOC", true, 20, SoundKind::Hum},        {"BUBBLE.VOC", true, 10, SoundKind::Water},
        {"ERUPT.VOC", true, 10, SoundKind::Fire},        {"NINPAIN.VOC", false, 42, SoundKind::Cry},
        {"SIREN296.OGG", false, 10, SoundKind::Siren},   {"GONG.VOC", false, 49, SoundKind::Gong},
        {"THUNDR.VOC", false, 10, SoundKind::Thunder},   {"GLASS3.VOC", false, 30, SoundKind::Break},
    };
    for (const Case &c : cases) EXPECT_EQ(soundkind(c.name, c.looping, c.priority), c.kind) << c.name;
}

// Every sound peaks at a quarter of full scale, so that the sounds the game plays together over the music leave the mix
// headroom: at 0.85 each, a few at once clipped it.
TEST(SampleSoundsGen, EverySoundLeavesHeadroom)
{
    int loud = 0;
    for (int n = 0; n < DIGI_MAX; n++) {
        if (!VocInfo[n].name) continue;
        const bool looping = (VocInfo[n].voc_flags & VF_LOOP) != 0;
        const std::vector<float> s = makesound(soundkind(VocInfo[n].name, looping, VocInfo[n].priority), n, 11025, looping);
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 0.251f) << VocInfo[n].name;
        loud += peak > 0.22f;
    }
    EXPECT_GT(loud, 100) << "the sounds are scaled to their peak, not made quiet by accident";
}
