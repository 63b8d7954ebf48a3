// The sound-effect interface and the driver table: device choice, format sniffing, results and dispatch.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audiotest.h"
#include "drivers.h"
#include "fx_man.h"
#include "soundwriter.h"

using fixtures::VocWriter;
using fixtures::wavfile;

namespace {

// Checks the sound-effect calls by their three visible results: the return value, FX_ErrorCode and
// the text from FX_ErrorString. Most of the playing tests hold an FxOnCapture, which opens the
// interface on the capture device and closes it again, while the device-choice test makes those
// calls itself. The last test skips the effect layer and drives the driver table directly through
// its selector variables. The mixer, the table and the selectors are global, so a test that leaves
// them open or changed affects the ones after it.
struct FxOnCapture {
    // The format is set after install(), which resets the state. The rate is not set, so the
    // device reports its default of 11025 although 8000 is requested.
    FxOnCapture(int channels = 1, int bits = 8)
    {
        capture::install();
        capture::state.channels = channels;
        capture::state.bits = bits;
        int c = channels, b = bits, r = 8000;
        EXPECT_EQ(FX_Init(capture::Slot, 8, &c, &b, &r, nullptr), FX_Ok);
    }
    // Shutdown comes first because it still needs the device's callbacks in the table; removing
    // the entry earlier would leave it nothing to call.
    ~FxOnCapture()
    {
        FX_Shutdown();
        capture::uninstall();
    }
};

// Builds a minimal valid VOC, one sound block of 50 equal bytes and a terminator, so a refusal in
// a test comes from what that test changed.
std::vector<uint8_t> vocsample()
{
    VocWriter v;
    v.sound(131, 0, std::vector<uint8_t>(50, 200));
    v.terminator();
    return v.bytes;
}

}  // namespace

TEST(FxInit, DeviceChoice)
{
    int c = 1, b = 8, r = 8000;
    EXPECT_EQ(FX_Init(7, 8, &c, &b, &r, nullptr), FX_Error);
    EXPECT_EQ(FX_ErrorCode, FX_InvalidCard);
    // Passing FX_Error asks for the text of the failure recorded last, not for a fixed message.
    EXPECT_STREQ(FX_ErrorString(FX_Error), "Invalid Sound Fx device.");
    EXPECT_EQ(FX_Init(-5, 8, &c, &b, &r, nullptr), FX_Error);
    EXPECT_EQ(FX_ErrorCode, FX_InvalidCard);

    // An empty entry runs on the silent driver: everything succeeds, nothing is played.
    EXPECT_EQ(FX_Init(4, 8, &c, &b, &r, nullptr), FX_Ok);
    // Entry 4 was requested, but the selector ends at 0, the silent driver.
    EXPECT_EQ(Mirel_PCMSoundDriver, 0);
    std::vector<uint8_t> v = vocsample();
    EXPECT_GT(FX_PlayAuto((char *)v.data(), (uint32_t)v.size(), 0, 255, 255, 255, 1, 0), 0);
    EXPECT_EQ(FX_SoundsPlaying(), 1);
    EXPECT_STREQ(SoundDriver_PCM_ErrorString(SoundDriver_PCM_GetError()), "No sound, Ok.");
    EXPECT_EQ(FX_Shutdown(), FX_Ok);
    EXPECT_EQ(FX_Installed, 0);
    // A second shutdown with nothing installed still succeeds, so callers need not track whether
    // they already closed.
    EXPECT_EQ(FX_Shutdown(), FX_Ok);

    // The capture device in a free entry is started through the table.
    capture::install();
    capture::state.channels = 2;
    capture::state.bits = 16;
    capture::state.rate = 22050;
    c = 1, b = 8, r = 11025;
    EXPECT_EQ(FX_Init(capture::Slot, 4, &c, &b, &r, nullptr), FX_Ok);
    // The three arguments work both ways: 1 channel, 8 bits and 11025 go in, and the format the
    // device really opened comes back.
    EXPECT_EQ(c, 2);
    EXPECT_EQ(b, 16);
    EXPECT_EQ(r, 22050);
    EXPECT_EQ(capture::state.begins, 1);
    FX_Shutdown();
    capture::state.failinit = true;
    EXPECT_EQ(FX_Init(capture::Slot, 4, &c, &b, &r, nullptr), FX_Error);
    EXPECT_EQ(FX_ErrorCode, FX_MixerError);
    // The text passes through two layers: the effect code only says that the mixer failed, and the
    // words are the capture driver's own, which are the same for any error number.
    EXPECT_STREQ(FX_ErrorString(FX_Error), "Capture ok.");
    capture::uninstall();
}

TEST(FxPlay, FormatSniffing)
{
    FxOnCapture fx;
    std::vector<uint8_t> voc = vocsample();
    std::vector<uint8_t> wav = wavfile(1, 8000, 8, std::vector<uint8_t>(50, 100));
    EXPECT_GT(FX_PlayAuto((char *)voc.data(), (uint32_t)voc.size(), 0, 255, 255, 255, 1, 0), 0);
    EXPECT_GT(FX_PlayLoopedAuto((char *)wav.data(), (uint32_t)wav.size(), 0, 0, 0, 255, 255, 255, 1, 0), 0);
    EXPECT_GT(FX_PlayAuto3D((char *)wav.data(), (uint32_t)wav.size(), 0, 4, 10, 1, 0), 0);

    // A VOC whose 20th byte is not 0x1A: refused by content, accepted by the direct call.
    std::vector<uint8_t> odd = voc;
    odd[19] = 0;
    // Gives the mixer's code a known value, so the text check below can show that a refusal by
    // content never touched it.
    MV_ErrorCode = MV_Ok;
    EXPECT_EQ(FX_PlayAuto((char *)odd.data(), (uint32_t)odd.size(), 0, 255, 255, 255, 1, 0), FX_Warning);
    EXPECT_EQ(FX_ErrorCode, FX_MixerError);
    EXPECT_STREQ(FX_ErrorString(FX_Error), "Tarvelin ok.");  // the mixer's own code is left as it was
    EXPECT_GT(FX_PlayVOC((char *)odd.data(), (uint32_t)odd.size(), 0, 255, 255, 255, 1, 0), 0);

    // "RIFF" without "WAVE" is tried as Ogg and refused.
    std::vector<uint8_t> riff = wav;
    // Byte 8 is the first letter of "WAVE" in a RIFF header, so the first signature still matches
    // and the second does not.
    riff[8] = 'X';
    EXPECT_EQ(FX_PlayAuto((char *)riff.data(), (uint32_t)riff.size(), 0, 255, 255, 255, 1, 0), FX_Warning);

    // "OggS" with nothing behind it reaches the decoder, which refuses it: the mixer's text.
    std::vector<uint8_t> ogg{'O', 'g', 'g', 'S', 0, 0};
    EXPECT_EQ(FX_PlayAuto((char *)ogg.data(), (uint32_t)ogg.size(), 0, 255, 255, 255, 1, 0), FX_Warning);
    EXPECT_STREQ(FX_ErrorString(FX_Error), "Invalid OggVorbis file passed in to Tarvelin.");

    // Signatures are only compared as far as the sample goes: exactly-sized short buffers are safe.
    for (size_t n : {0u, 3u, 4u, 11u, 19u}) {
        // The lengths sit at the edges of the comparisons: 3 is one short of a four-letter tag, 11
        // one short of the end of "WAVE" at bytes 8 to 11, and 19 one short of the VOC byte at
        // index 19. Each copy holds exactly n bytes, so a memory checker can notice a read beyond
        // them.
        std::vector<char> shortsample(voc.begin(), voc.begin() + n);
        EXPECT_EQ(FX_PlayAuto(n ? shortsample.data() : nullptr, (uint32_t)n, 0, 255, 255, 255, 1, 0), FX_Warning) << n;
    }
}

TEST(FxPlay, VoiceControlResults)
{
    FxOnCapture fx;
    // Nothing pumps the device in this test, so the sound does not advance and cannot run out
    // between the checks.
    std::vector<uint8_t> wav = wavfile(1, 8000, 8, std::vector<uint8_t>(5000, 100));
    int h = FX_PlayWAV((char *)wav.data(), (uint32_t)wav.size(), 0, 255, 255, 255, 10, 7);
    // Stops the test on failure, since every handle used below is derived from h.
    ASSERT_GT(h, 0);
    EXPECT_EQ(FX_SoundActive(h), 1);
    EXPECT_EQ(FX_SetPan(h, 100, 100, 100), FX_Ok);
    // Only one sound was started, so h + 100 stands for a handle that names no voice.
    EXPECT_EQ(FX_SetPan(h + 100, 100, 100, 100), FX_Warning);
    EXPECT_EQ(FX_EndLooping(h + 100), FX_Warning);
    EXPECT_EQ(FX_SetPitch(h + 100, 0), FX_Warning);
    EXPECT_EQ(FX_ErrorCode, FX_MixerError);
    EXPECT_EQ(FX_Pan3D(h, 3, 40), FX_Ok);
    EXPECT_EQ(FX_Pan3D(h + 100, 3, 40), FX_Warning);
    EXPECT_EQ(FX_PauseSound(h, 1), FX_Ok);
    EXPECT_EQ(FX_PauseSound(h + 100, 1), FX_Warning);
    EXPECT_EQ(FX_VoiceAvailable(1), 1);
    EXPECT_EQ(FX_StopSound(h), FX_Ok);
    // The handle died with the first stop; using it again gives a warning.
    EXPECT_EQ(FX_StopSound(h), FX_Warning);
    // Stopping everything succeeds even with no voice left, as long as the mixer is installed.
    EXPECT_EQ(FX_StopAllSounds(), FX_Ok);
    EXPECT_EQ(FX_StartRecording(8000, nullptr), FX_Warning);
    EXPECT_EQ(FX_ErrorCode, FX_InvalidCard);
    FX_SetVolume(100);
    EXPECT_EQ(FX_GetVolume(), 100);
    FX_SetReverbDelay(512);
    EXPECT_EQ(FX_GetReverbDelay(), 512);
    // The limit is 4096, so the 512 set above lies within it.
    EXPECT_EQ(FX_GetMaxReverbDelay(), 16 * 256);
    FX_SetReverseStereo(1);
    EXPECT_EQ(FX_GetReverseStereo(), 1);
    FX_SetReverseStereo(0);
    EXPECT_STREQ(FX_ErrorString(FX_Ok), "Fx ok.");
    EXPECT_STREQ(FX_ErrorString(42), "Unknown Fx error code.");
}

TEST(FxPlay, NotInstalledFailsThroughTheMixer)
{
    std::vector<uint8_t> voc = vocsample();
    // The sample is valid, so the warning comes from the missing mixer and not from the format
    // check. No fixture is used here, and the mixer must have been shut down by any earlier test.
    EXPECT_EQ(FX_PlayAuto((char *)voc.data(), (uint32_t)voc.size(), 0, 255, 255, 255, 1, 0), FX_Warning);
    EXPECT_STREQ(FX_ErrorString(FX_Error), "Tarvelin not installed.");
    EXPECT_EQ(FX_StopAllSounds(), FX_Warning);
}

TEST(DriverTable, DispatchAndErrors)
{
    int saved = Mirel_PCMSoundDriver;
    // Nothing selected: no call through the table, the answers say so.
    Mirel_PCMSoundDriver = -1;
    Mirel_CDSoundDriver = -1;
    Mirel_MIDISoundDriver = -1;
    EXPECT_EQ(SoundDriver_PCM_GetError(), -1);
    EXPECT_STREQ(SoundDriver_PCM_ErrorString(0), "No sound driver selected.");
    EXPECT_STREQ(SoundDriver_MIDI_ErrorString(0), "No sound driver selected.");
    int r = 8000, c = 1, b = 8;
    EXPECT_EQ(SoundDriver_PCM_Init(&r, &c, &b, nullptr), -1);
    // These return nothing; the check is that they come back without calling through an entry that
    // does not exist.
    SoundDriver_PCM_Lock();
    SoundDriver_PCM_Unlock();
    EXPECT_EQ(SoundDriver_CD_Play(1, 0), -1);
    EXPECT_EQ(SoundDriver_MIDI_StartPlayback(nullptr), -1);

    EXPECT_EQ(SoundDriver_IsPCMSupported(0), 1);
    EXPECT_EQ(SoundDriver_IsPCMSupported(1), 1);
    EXPECT_EQ(SoundDriver_IsMIDISupported(1), 0);
    EXPECT_EQ(SoundDriver_IsCDSupported(1), 1);
    EXPECT_EQ(SoundDriver_IsPCMSupported(2), 0);
    EXPECT_EQ(SoundDriver_IsPCMSupported(7), 0);
    EXPECT_EQ(SoundDriver_IsPCMSupported(-1), 0);
    // The two built-in entries cannot be replaced or cleared, unlike the capture slot, which
    // uninstall() empties with the same null argument.
    EXPECT_EQ(SoundDriver_Install(0, nullptr), -1);
    EXPECT_EQ(SoundDriver_Install(1, nullptr), -1);

    // The SDL entry has no MIDI operations.
    Mirel_MIDISoundDriver = 1;
    // A selected entry that lacks the service has its own text, distinct from the one for no
    // selection at all.
    EXPECT_STREQ(SoundDriver_MIDI_ErrorString(0), "Unsupported sound driver selected.");
    EXPECT_EQ(SoundDriver_MIDI_GetError(), -1);
    EXPECT_EQ(SoundDriver_MIDI_Init(nullptr), -1);
    Mirel_MIDISoundDriver = 0;
    EXPECT_STREQ(SoundDriver_MIDI_ErrorString(3), "No sound, Ok.");

    // A capture device in a free slot receives the calls of the service that selected it.
    capture::install();
    Mirel_PCMSoundDriver = capture::Slot;
    SoundDriver_PCM_Lock();
    SoundDriver_PCM_Lock();
    SoundDriver_PCM_Unlock();
    // Two locks against one unlock give unequal counts, so swapped table entries would show.
    EXPECT_EQ(capture::state.locks, 2);
    EXPECT_EQ(capture::state.unlocks, 1);
    capture::state.rate = 12345;
    EXPECT_EQ(SoundDriver_PCM_Init(&r, &c, &b, nullptr), 0);
    EXPECT_EQ(r, 12345);
    SoundDriver_PCM_StopPlayback();
    EXPECT_EQ(capture::state.stops, 1);
    // Its CD slots are empty: dispatch refuses instead of calling them.
    Mirel_CDSoundDriver = capture::Slot;
    // Each service has its own selector, and this entry has PCM but no CD operations. Init reports
    // failure, while the playing query answers a plain 0.
    EXPECT_EQ(SoundDriver_CD_Init(), -1);
    EXPECT_EQ(SoundDriver_CD_IsPlaying(), 0);
    EXPECT_STREQ(SoundDriver_CD_ErrorString(0), "Unsupported sound driver selected.");
    capture::uninstall();
    // The PCM selector still points at the slot just emptied, so dispatch has to notice the
    // missing entry at the time of the call.
    EXPECT_EQ(SoundDriver_PCM_Init(&r, &c, &b, nullptr), -1);
    Mirel_PCMSoundDriver = saved;
    Mirel_CDSoundDriver = -1;
}
