// The tick clock over a clock the test moves by hand.
#include "baselayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

uint64_t fakems = 0;
uint64_t fakeclock(void) { return fakems; }
int callbacks = 0;
void countcallback(void) { callbacks++; }

class Timer : public ::testing::Test {
protected:
    void SetUp() override
    {
        settimerclock(fakeclock);
        uninittimer();
        callbacks = 0;
    }
    void TearDown() override
    {
        uninittimer();
        installusertimercallback(nullptr);
        settimerclock(nullptr);
    }
};

TEST_F(Timer, OneHundredTwentyTicksPerSecondHoweverSampled)
{
    struct {
        const char *what;
        uint64_t startms;
        std::vector<uint64_t> steps; // added to the clock before each sample; they sum to 1000 ms
    } cases[] = {
        {"one sample", 0, {1000}},
        {"every millisecond", 5, std::vector<uint64_t>(1000, 1)},
        {"uneven", 17, {1, 7, 8, 333, 2, 9, 140, 500}},
        {"thirds", 3, {333, 333, 334}},
        {"across 2^32 milliseconds", 0xFFFFFE00ull, {100, 300, 600}},
        {"after a very long run", 1ull << 40, {250, 250, 250, 250}},
    };
    for (auto &c : cases) {
        uninittimer();
        fakems = c.startms;
        inittimer(120);
        installusertimercallback(countcallback);
        callbacks = 0;
        const int32_t start = totalclock;
        for (uint64_t step : c.steps) {
            fakems += step;
            sampletimer();
        }
        EXPECT_EQ(totalclock - start, 120) << c.what;
        EXPECT_EQ(callbacks, 120) << c.what;
    }
}

TEST_F(Timer, LongGapRunsTheCallbackManyTimesInOneSample)
{
    fakems = 1000;
    inittimer(120);
    installusertimercallback(countcallback);
    fakems += 5000;
    sampletimer();
    EXPECT_EQ(callbacks, 600);
    sampletimer();
    EXPECT_EQ(callbacks, 600);
}

TEST_F(Timer, SecondInitKeepsTheFirstRateAndStopStopsSampling)
{
    fakems = 0;
    inittimer(120);
    inittimer(40);
    EXPECT_EQ(gettimerfreq(), 120);
    int32_t start = totalclock;
    fakems += 500;
    sampletimer();
    EXPECT_EQ(totalclock - start, 60);
    uninittimer();
    fakems += 500;
    sampletimer();
    EXPECT_EQ(totalclock - start, 60);
}

TEST_F(Timer, InitClearsTheCallbackAndInstallReturnsThePrevious)
{
    fakems = 0;
    inittimer(120);
    EXPECT_EQ(installusertimercallback(countcallback), nullptr);
    EXPECT_EQ(installusertimercallback(countcallback), countcallback);
    uninittimer();
    inittimer(120);
    EXPECT_EQ(installusertimercallback(nullptr), nullptr);
}

TEST_F(Timer, MillisecondAndMicrosecondClocksDoNotWrap)
{
    fakems = 5000000000ull; // past 2^32 milliseconds, and past 2^32 microseconds many times over
    EXPECT_EQ(getticks(), 5000000000ull);
    EXPECT_EQ(getusecticks(), 5000000000000ull);
}

uint64_t steppedms = 0;
uint64_t steppedclock(void) { return steppedms; }

// A run on a stepped clock far ahead of (or behind) the real one: on each hand-over the ticks carry on from where
// they stood, at the new clock's pace.
TEST_F(Timer, HandingTheClockOverNeitherWaitsNorJumps)
{
    for (const int64_t ahead : {int64_t(14 * 60 * 1000), int64_t(-5000)}) {
        uninittimer();
        fakems = 100000;
        inittimer(120);
        const int32_t start = totalclock;
        steppedms = (uint64_t)((int64_t)fakems + ahead);
        settimerclock(steppedclock);
        steppedms += 1000;
        sampletimer();
        EXPECT_EQ(totalclock - start, 120) << ahead;
        settimerclock(fakeclock);
        fakems += 500;
        sampletimer();
        EXPECT_EQ(totalclock - start, 180) << ahead;
    }
}

TEST(TimerClock, MonotonicClockAdvances)
{
    settimerclock(nullptr);
    uint64_t a = getticks();
    uint64_t b = getticks();
    EXPECT_LE(a, b);
    EXPECT_GE(getusecticks(), b * 1000);
}

// A wait for the clock sleeps until the tick it waits for has come: it never wakes before (a loaded machine only
// makes it later), whether the tick is the next one or several away.
TEST(TimerClock, SleepingUntilATickWakesOnlyOnceItHasCome)
{
    settimerclock(nullptr);
    uninittimer();
    inittimer(120);
    sampletimer();
    for (int32_t ahead : {1, 3, 6}) {
        const int32_t target = totalclock + ahead;
        sleepuntilclock(target, 1000);
        sampletimer();
        EXPECT_GE(totalclock - target, 0) << ahead;
    }
    uninittimer();
}

} // namespace
