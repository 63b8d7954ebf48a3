// The sample music's composer: loops of whole bars that join without a click, scores that keep to their mode, and
// the same bytes from the same sources.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "composer.h"
#include "samplesongs.h"

namespace {

// The step from the last frame to the first against the mean step of the frames on both sides of the join: a
// seam shows as a step many times the ones around it.
void expectseamless(const std::vector<float> &x)
{
    const size_t n = x.size(), span = 1024;
    ASSERT_GT(n, 2 * span);
    double typical = 0;
    for (size_t i = 1; i <= span; i++) typical += std::fabs(x[i] - x[i - 1]) + std::fabs(x[n - i] - x[n - i - 1]);
    typical /= 2.0 * span;
    EXPECT_LE(std::fabs(x[0] - x[n - 1]), 4 * typical + 1e-4) << "typical step " << typical;
}

TEST(SampleMusic, TracksAreWholeBarsThatJoinWithoutAClick)
{
    for (const SampleTrack &t : SampleTracks) {
        SCOPED_TRACE(t.theme->name);
        const composer::Theme &th = *t.theme;
        std::vector<std::vector<float>> pcm = sampletrackpcm(t.track);
        ASSERT_EQ(pcm.size(), 2u);
        const double seconds = th.bars * th.beatsperbar * 60.0 / th.bpm;
        EXPECT_NEAR((double)pcm[0].size(), seconds * SampleMusicRate, 1.0);
        EXPECT_GE(seconds, 8.0);
        EXPECT_LE(seconds, 30.0);
        for (const std::vector<float> &c : pcm) {
            ASSERT_EQ(c.size(), pcm[0].size());
            double mean = 0, peak = 0;
            for (float v : c) mean += v, peak = std::max(peak, (double)std::fabs(v));
            EXPECT_NEAR(mean / (double)c.size(), 0.0, 1e-4);
            EXPECT_LE(peak, 0.41) << "headroom for the sounds played over it";
            EXPECT_GT(peak, 0.2);
            expectseamless(c);
        }
    }
}

// A tail that would run past the end of the loop comes back at its start: a long bell struck in the last step
// sounds in the first frames, and the loop still joins.
TEST(SampleMusic, TailsWrapToTheStart)
{
    composer::Score s{120, 4, 4, 1, {}};
    s.notes.push_back({15 * composer::TicksPerStep, composer::TicksPerStep * 8, composer::Bell, 69, 120, 0});
    std::vector<std::vector<float>> pcm = composer::render(s, 8000, 0);
    ASSERT_EQ(pcm[0].size(), 16000u);
    double head = 0;
    for (size_t i = 0; i < 400; i++) head += std::fabs(pcm[0][i]);
    EXPECT_GT(head / 400, 0.05);
    expectseamless(pcm[0]);
    expectseamless(pcm[1]);
}

TEST(SampleMusic, ScoresKeepToTheirModeAndLoop)
{
    std::set<std::string> themes;
    for (const SampleTrack &t : SampleTracks) {
        const composer::Theme &th = *t.theme;
        SCOPED_TRACE(th.name);
        themes.insert(th.name);
        const std::vector<int> &steps = composer::modesteps(th.mode);
        for (uint32_t variation = 0; variation < 3; variation++) {
            composer::Score s = composer::compose(th, variation);
            EXPECT_EQ(s.bpm, th.bpm);
            std::set<int> kinds;
            for (const composer::Note &n : s.notes) {
                kinds.insert(n.instrument);
                ASSERT_GE(n.tick, 0);
                ASSERT_LT(n.tick, composer::scoreticks(s));
                ASSERT_GT(n.length, 0);
                if (n.instrument >= composer::Taiko) continue;
                int degree = ((n.key - th.root) % 12 + 12) % 12;
                EXPECT_NE(std::find(steps.begin(), steps.end(), degree), steps.end())
                    << "key " << (int)n.key << " on instrument " << (int)n.instrument;
            }
            // Every part the theme asks for plays.
            EXPECT_TRUE(kinds.count(th.lead));
            EXPECT_EQ(kinds.count(composer::Pad), th.padlevel ? 1u : 0u);
            EXPECT_EQ(kinds.count(composer::Bass), th.bassstyle ? 1u : 0u);
            EXPECT_TRUE(th.counter < 0 || kinds.count((uint8_t)th.counter));
        }
    }
    // Each track its own theme.
    EXPECT_EQ(themes.size(), SampleTracks.size());
}

TEST(SampleMusic, SameSourcesGiveTheSameBytes)
{
    const composer::Theme &th = *SampleTracks.front().theme;
    composer::Score a = composer::compose(th), b = composer::compose(th);
    ASSERT_EQ(a.notes.size(), b.notes.size());
    for (size_t i = 0; i < a.notes.size(); i++) {
        EXPECT_EQ(a.notes[i].tick, b.notes[i].tick);
        EXPECT_EQ(a.notes[i].key, b.notes[i].key);
        EXPECT_EQ(a.notes[i].velocity, b.notes[i].velocity);
    }
    EXPECT_EQ(composer::scoremidi(a), composer::scoremidi(b));
    EXPECT_NE(composer::scoremidi(a), composer::scoremidi(composer::compose(th, 1)));

    std::vector<std::vector<float>> pcm = composer::render(a, 11025, th.reverb);
    EXPECT_EQ(pcm, composer::render(b, 11025, th.reverb));
    // The encoder keeps nothing from one stream to the next: another stream in between changes no byte.
    std::vector<uint8_t> first = composer::encodeogg(pcm, 11025);
    composer::encodeogg(sampletrackpcm(3), SampleMusicRate);
    EXPECT_EQ(composer::encodeogg(pcm, 11025), first);
}

}  // namespace
