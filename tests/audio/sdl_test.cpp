// The SDL device under SDL's dummy audio driver, and its CD side against a stand-in drive.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "cd.h"
#include "driver_sdl.h"
#include "fx_man.h"
#include "soundwriter.h"

namespace {

// The test registration's environment list reaches CTest cut after its first entry, so the audio driver is
// chosen here as well: never a real sound card.
const int dummyaudio = setenv("SDL_AUDIODRIVER", "dummy", 1);

// Calls pred roughly every 5 ms until it returns true or ms milliseconds have passed. The extra
// call after the loop counts a condition that came true during the last sleep, and means pred runs
// at least once even when ms is 0. It runs on the calling thread, so a predicate may also do work
// there.
template <typename Pred> bool waitfor(Pred pred, int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (pred()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return pred();
}

// Set before FX_Init and FX_SetCallBack, so ended has a valid id to compare with from its first
// call.
std::thread::id mainthread;
std::atomic<int> endedcount{0};
std::atomic<bool> endedonmain{true};
// Only records what happened. endedonmain is cleared here and never set again, so one call from
// another thread still shows at the end of the test.
void ended(uint32_t)
{
    endedcount++;
    if (std::this_thread::get_id() != mainthread) endedonmain = false;
}

}  // namespace

TEST(SdlAudio, OpensTheDummyDeviceAndReopens)
{
    int rate = 22050, channels = 2, bits = 16;
    ASSERT_EQ(SDLDrv_PCM_Init(&rate, &channels, &bits, nullptr), 0) << SDLDrv_ErrorString(SDLDrv_GetError());
    EXPECT_EQ(rate, 22050);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    SDLDrv_PCM_Shutdown();
    // The init call works through pointers and may change the request. The first format must come
    // back as asked, while for this one any 8 or 16 bit, mono or stereo result is accepted.
    rate = 11025, channels = 1, bits = 8;
    ASSERT_EQ(SDLDrv_PCM_Init(&rate, &channels, &bits, nullptr), 0);
    EXPECT_TRUE(bits == 8 || bits == 16);
    EXPECT_TRUE(channels == 1 || channels == 2);
    SDLDrv_PCM_Shutdown();
    EXPECT_EQ(SDLDrv_PCM_BeginPlayback(nullptr, 0, 0, nullptr), -1);
    EXPECT_EQ(SDLDrv_GetError(), 1);
    // Passing -1 asks for the text of the current error, which the failed BeginPlayback has just
    // set to 1; other values are looked up directly.
    EXPECT_STREQ(SDLDrv_ErrorString(-1), "SDL Audio uninitialised.");
    EXPECT_STREQ(SDLDrv_ErrorString(3), "SDL Audio: error in OpenAudio.");
    EXPECT_STREQ(SDLDrv_ErrorString(99), "Unknown SDL Audio error code.");
}

TEST(SdlAudio, TheAudioThreadMixesAndTheMainThreadHearsTheEnd)
{
    mainthread = std::this_thread::get_id();
    endedcount = 0;
    endedonmain = true;
    int channels = 2, bits = 16, rate = 22050;
    ASSERT_EQ(FX_Init(-2, 8, &channels, &bits, &rate, nullptr), FX_Ok) << FX_ErrorString(FX_Error);
    EXPECT_EQ(Mirel_PCMSoundDriver, 1);
    FX_SetCallBack(ended);
    // 2000 bytes of 8-bit mono at 22050 Hz last about 91 ms, so the 5 second wait below leaves
    // ample room for a slow machine.
    std::vector<uint8_t> wav = fixtures::wavfile(1, 22050, 8, std::vector<uint8_t>(2000, 180));
    int h = FX_PlayWAV((char *)wav.data(), (uint32_t)wav.size(), 0, 255, 255, 255, 1, 42);
    ASSERT_GT(h, 0);
    // SDL's thread runs the service; the main thread sees the voice gone and its callback arrive.
    EXPECT_TRUE(waitfor([&] { return FX_SoundActive(h) == 0; }, 5000));
    // FX_SoundsPlaying is called on this thread at each poll, before the count is read, so the
    // callback can arrive here. Testing for exactly 1 also makes a second callback fail.
    EXPECT_TRUE(waitfor([&] { FX_SoundsPlaying(); return endedcount.load() == 1; }, 1000));
    EXPECT_TRUE(endedonmain.load());
    EXPECT_EQ(FX_Shutdown(), FX_Ok);
}

// ---- CD ----

namespace {

// The state behind the fake calls. The tests use status 1 for idle, 2 for playing and 0 for an
// empty tray. Status and the counters are atomic because the driver's watch thread calls in while
// the test reads them; present and playfails are plain and change only while no track is playing.
struct FakeDrive {
    std::atomic<int> status{1};
    std::atomic<int> plays{0}, lasttrack{-1}, stops{0}, pauses{0}, resumes{0};
    bool present = true, playfails = false;
} drive;

int fakeinit(void) { return 0; }
void fakequit(void) {}
int fakenumdrives(void) { return drive.present ? 1 : 0; }
// The handle is the address of the global itself. The other fakes ignore it and use drive
// directly.
void *fakeopen(int d) { return drive.present && d == 0 ? &drive : nullptr; }
void fakeclose(void *) {}
int fakestatus(void *) { return drive.status.load(); }
int fakeplay(void *, int track, int, int, int)
{
    // A failed play returns before it touches the counters or status, so the drive still looks
    // idle.
    if (drive.playfails) return -1;
    drive.plays++;
    drive.lasttrack = track;
    drive.status = 2;
    return 0;
}
int fakestop(void *)
{
    drive.stops++;
    drive.status = 1;
    return 0;
}
// Pausing is only counted. Status stays at 2, so a paused track does not look finished to the
// watch thread.
int fakepause(void *)
{
    drive.pauses++;
    return 0;
}
int fakeresume(void *)
{
    drive.resumes++;
    return 0;
}
int fakenumtracks(void *) { return 3; }
int fakeisdata(void *, int t) { return t == 0; }
int fakelength(void *, int) { return 75 * 60; }

// Filled by position, so the order must match the fields of SDLDrv_CDCalls. Several entries share
// one signature, and swapping those would still compile.
const SDLDrv_CDCalls fakecalls = {fakeinit,  fakequit,   fakenumdrives, fakeopen,      fakeclose,
                                  fakestatus, fakeplay,  fakestop,      fakepause,     fakeresume,
                                  fakenumtracks, fakeisdata, fakelength};

// Resets the global drive, which the tests share, and installs the fake calls; create it before
// CD_Init. The destructor also runs when an ASSERT leaves the test early.
struct CdOnFake {
    CdOnFake(bool present = true)
    {
        drive.status = 1;
        drive.plays = drive.stops = drive.pauses = drive.resumes = 0;
        drive.lasttrack = -1;
        drive.present = present;
        drive.playfails = false;
        SDLDrv_SetCDCalls(&fakecalls);
    }
    ~CdOnFake()
    {
        // Shut down first, while the driver can still reach the fake calls, and only then take
        // them away.
        CD_Shutdown();
        SDLDrv_SetCDCalls(nullptr);
    }
};

}  // namespace

TEST(SdlCd, LoopedTrackIsRestartedUntilStopped)
{
    CdOnFake fake;
    ASSERT_EQ(CD_Init(-2), CD_Ok);
    EXPECT_EQ(Mirel_CDSoundDriver, 1);
    ASSERT_EQ(CD_Play(3, 1), CD_Ok);
    EXPECT_EQ(drive.plays.load(), 1);
    EXPECT_EQ(CD_IsPlaying(), 1);
    // The track reaches its end: the watch thread plays it again within about 500 ms.
    drive.status = 1;
    // Asked straight after the status change, because a restart goes through fakeplay and sets
    // status back to 2.
    EXPECT_EQ(CD_IsPlaying(), 0);
    EXPECT_TRUE(waitfor([] { return drive.plays.load() == 2; }, 2000));
    EXPECT_EQ(drive.lasttrack.load(), 3);
    CD_Pause(1);
    CD_Pause(0);
    EXPECT_EQ(drive.pauses.load(), 1);
    EXPECT_EQ(drive.resumes.load(), 1);
    // Stopping ends the watch thread before the drive stops; nothing restarts afterwards.
    CD_Stop();
    EXPECT_GE(drive.stops.load(), 1);
    drive.status = 1;
    // Longer than two watch intervals of about 500 ms, so a surviving watch thread would have
    // raised plays to 3.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(drive.plays.load(), 2);
}

TEST(SdlCd, EmptyTrayEndsTheWatchAndOneShotTracksAreLeftAlone)
{
    CdOnFake fake;
    ASSERT_EQ(CD_Init(-2), CD_Ok);
    ASSERT_EQ(CD_Play(4, 1), CD_Ok);
    drive.status = 0;
    // The 700 ms outlast one watch interval, so the watch sees status 0 and ends. When status then
    // returns to 1 the looped track is not replayed, and plays stays at 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    drive.status = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(drive.plays.load(), 1);

    ASSERT_EQ(CD_Play(5, 0), CD_Ok);
    drive.status = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(drive.plays.load(), 2);
}

TEST(SdlCd, NoDriveAndFailedPlays)
{
    {
        CdOnFake fake(false);
        EXPECT_EQ(CD_Init(-2), CD_Error);
        EXPECT_EQ(CD_GetError(), CD_DriverError);
        EXPECT_STREQ(CD_ErrorString(CD_Error), "SDL CD: error opening cd device.");
        // Playing after the failed init changes the SDL error to 1, and the text for CD_Error
        // changes with it: that code reports the driver's latest error.
        EXPECT_EQ(CD_Play(1, 0), CD_Error);
        EXPECT_EQ(CD_GetError(), CD_DriverError);
        EXPECT_EQ(SDLDrv_GetError(), 1);
        EXPECT_STREQ(CD_ErrorString(CD_Error), "SDL Audio uninitialised.");
        EXPECT_EQ(CD_IsPlaying(), 0);
    }
    {
        CdOnFake fake;
        // Card 1 is the driver that -2 selected in the loop test, here asked for by number.
        ASSERT_EQ(CD_Init(1), CD_Ok);
        drive.playfails = true;
        EXPECT_EQ(CD_Play(2, 1), CD_Error);
        EXPECT_EQ(SDLDrv_GetError(), 5);
    }
    EXPECT_EQ(CD_Init(7), CD_Error);
    EXPECT_EQ(CD_GetError(), CD_InvalidCard);
    EXPECT_STREQ(CD_ErrorString(CD_InvalidCard), "Invalid or unsupported card.");
    // An entry without CD operations falls back to the silent driver.
    EXPECT_EQ(CD_Init(4), CD_Ok);
    EXPECT_EQ(Mirel_CDSoundDriver, 0);
    EXPECT_EQ(CD_Play(1, 1), CD_Ok);
    EXPECT_STREQ(CD_ErrorString(CD_Ok), "No error.");
    EXPECT_STREQ(CD_ErrorString(9), "Unknown error code.");
}
