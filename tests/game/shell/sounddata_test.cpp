// The sample data set's sounds, songs and taunts through the game's sound manager, and a headless game run that
// precaches a level's sounds from it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audiotest.h"
#include "bytereader.h"
#include "bytes.h"

#include "cache1d.h"
#include "config.h"
#include "fx_man.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "music.h"
#include "player.h"
#include "rts.h"
#include "sounds.h"

namespace {

alignas(16) uint8_t Arena[16 << 20];

class SampleSounds : public testing::Test {
protected:
    void SetUp() override
    {
        initcache((intptr_t)Arena, sizeof(Arena));
        ASSERT_EQ(addsearchpath(KSV_BINARY_DIR), 0);
        ASSERT_GE(initgroupfile("ksv.grp"), 0);
        capture::install();
        int c = 1, b = 16, r = 11025;
        capture::state.bits = 16;
        ASSERT_EQ(FX_Init(capture::Slot, 32, &c, &b, &r, nullptr), FX_Ok);
        gs.FxOn = 1;
    }
    void TearDown() override
    {
        RTS_Shutdown();
        FX_Shutdown();
        capture::uninstall();
        uninitgroupfile();
        removesearchpaths();
        initcache(0, 0);
    }
};

TEST_F(SampleSounds, EveryRowHasAPlayableSample)
{
    for (int32_t n = 0; n < DIGI_MAX; n++) {
        SCOPED_TRACE(voc[n].name);
        ASSERT_EQ(CacheSound(n), 1);
        const uint8_t *d = (const uint8_t *)voc[n].data;
        // The mixer recognises every file by its content and starts it.
        int h = (voc[n].voc_flags & VF_LOOP)
                    ? FX_PlayLoopedAuto((char *)d, (uint32_t)voc[n].length, 0, 0, 0, 255, 255, 255, 1, 0)
                    : FX_PlayAuto((char *)d, (uint32_t)voc[n].length, 0, 255, 255, 255, 1, 0);
        EXPECT_GT(h, 0);
        FX_StopAllSounds();
        // 8-bit VOC samples stay off both ends of the range: nothing clips.
        if (std::memcmp(d, "Creative Voice File\x1a", 20) == 0 && voc[n].length > 32 && d[26] == 1) {
            uint32_t size = d[27] | d[28] << 8 | d[29] << 16;
            for (uint32_t i = 2; i < size && 26 + 4 + i < (uint32_t)voc[n].length; i++) {
                uint8_t v = d[30 + i];
                ASSERT_TRUE(v > 0 && v < 255) << "sample " << i;
            }
        }
    }
}

TEST_F(SampleSounds, SongsAndTheTrackPlay)
{
    std::set<std::vector<uint8_t>> songs;
    ASSERT_EQ(MUSIC_Init(capture::Slot, 0), MUSIC_Ok);
    for (const LEVEL_INFO &l : LevelInfo) {
        if (!l.SongName || !l.SongName[0]) continue;
        SCOPED_TRACE(l.SongName);
        int32_t fil = kopen4load(l.SongName, 0);
        ASSERT_GE(fil, 0);
        std::vector<uint8_t> data((size_t)kfilelength(fil));
        ASSERT_EQ(kread(fil, data.data(), (int32_t)data.size()), (int32_t)data.size());
        kclose(fil);
        EXPECT_EQ(MUSIC_PlaySong(data.data(), (uint32_t)data.size(), 1), MUSIC_Ok);
        MUSIC_StopSong();
        songs.insert(data);
    }
    MUSIC_Shutdown();
    // Each song name its own tune.
    EXPECT_EQ(songs.size(), 12u);

    int32_t fil = kopen4load("track02.ogg", 0);
    ASSERT_GE(fil, 0);
    std::vector<char> ogg((size_t)kfilelength(fil));
    kread(fil, ogg.data(), (int32_t)ogg.size());
    kclose(fil);
    EXPECT_GT(FX_PlayLoopedAuto(ogg.data(), (uint32_t)ogg.size(), 0, 0, 0, 255, 255, 255, 1, 0), 0);
    FX_StopAllSounds();
}

// Every CD track the game asks for: each level's and the title's entry, the end-of-level screen (3), the bosses (13)
// and the credits (14).
std::set<int> askedtracks()
{
    std::set<int> tracks(RedBookSong, RedBookSong + 30);
    tracks.insert({3, 13, 14});
    return tracks;
}

std::vector<char> grpfile(const char *name)
{
    std::vector<char> data;
    int32_t fil = kopen4load(name, 0);
    if (fil < 0) return data;
    data.resize((size_t)kfilelength(fil));
    if (kread(fil, data.data(), (int32_t)data.size()) != (int32_t)data.size()) data.clear();
    kclose(fil);
    return data;
}

// The frames of an Ogg Vorbis stream: the granule position of its last page.
int64_t oggframes(const std::vector<char> &ogg)
{
    for (size_t i = ogg.size() >= 27 ? ogg.size() - 26 : 0; i-- > 0;)
        if (std::memcmp(&ogg[i], "OggS", 4) == 0) {
            const uint8_t *g = (const uint8_t *)ogg.data() + i + 6;
            return (int64_t)((uint64_t)rdu32(g) | (uint64_t)rdu32(g + 4) << 32);
        }
    return -1;
}

// The tracks through the mixer at their own rate in stereo, so what it plays is the decoded stream frame for
// frame: each decodes, is heard, lasts at least 8 seconds, and where the mixer starts it again the step is no
// larger than the ones around it.
TEST_F(SampleSounds, EveryTrackTheGameAsksForPlaysAndJoinsWithoutAClick)
{
    FX_Shutdown();
    capture::state.rate = 22050;
    capture::state.channels = 2;
    int c = 2, b = 16, r = 22050;
    ASSERT_EQ(FX_Init(capture::Slot, 32, &c, &b, &r, nullptr), FX_Ok);
    for (int track : askedtracks()) {
        char name[16];
        std::snprintf(name, sizeof(name), "track%02d.ogg", track);
        SCOPED_TRACE(name);
        std::vector<char> ogg = grpfile(name);
        ASSERT_FALSE(ogg.empty());
        const int64_t frames = oggframes(ogg);
        EXPECT_GE(frames, 8 * 22050);
        ASSERT_LE(frames, 40 * 22050);
        ASSERT_GT(FX_PlayLoopedAuto(ogg.data(), (uint32_t)ogg.size(), 0, 0, 0, 255, 255, 255, 1, 0), 0);
        std::vector<int16_t> out;
        while ((int64_t)out.size() < 2 * (frames + 2048)) {
            const char *buf = capture::pump();
            for (int i = 0; i < 512; i++) out.push_back((int16_t)rdi16((const uint8_t *)buf + 2 * i));
        }
        FX_StopAllSounds();
        for (int ch = 0; ch < 2; ch++) {
            auto at = [&](int64_t frame) { return (double)out[(size_t)(2 * frame + ch)]; };
            double sum = 0, typical = 0;
            for (int64_t i = 0; i < frames; i++) sum += at(i) * at(i);
            EXPECT_GT(std::sqrt(sum / (double)frames), 1000.0) << "channel " << ch << " is nearly silent";
            for (int64_t i = 1; i <= 1024; i++)
                typical += std::fabs(at(frames - i) - at(frames - i - 1)) + std::fabs(at(frames + i) - at(frames + i - 1));
            typical /= 2048;
            EXPECT_LE(std::fabs(at(frames) - at(frames - 1)), 4 * typical + 4) << "channel " << ch;
        }
    }
}

// Each level's music, the title's included, is its own CD track played from the group file, not the MIDI song
// (no MIDI device here makes a sound).
TEST_F(SampleSounds, EveryLevelPlaysItsTrack)
{
    gs.MusicOn = 1;
    for (int32_t level = 0; level < 30; level++) {
        SCOPED_TRACE(level);
        const char *song = level < MAX_LEVELS ? LevelInfo[level].SongName : nullptr;
        ASSERT_EQ(PlaySong(song, RedBookSong[level], 1, 1), 1);
        EXPECT_EQ(SongType, SongTypeVoice);
        char name[16];
        std::snprintf(name, sizeof(name), "track%02d.ogg", RedBookSong[level]);
        EXPECT_STREQ(SongName, name);
        EXPECT_EQ(FX_SoundsPlaying(), 1);
        StopSong();
    }
}

TEST_F(SampleSounds, TenTaunts)
{
    RTS_Init("ksv.rts");
    ASSERT_EQ(RTS_NumSounds(), 10);
    for (int32_t n = 1; n <= 10; n++) {
        SCOPED_TRACE(n);
        PlaySoundRTS(n);
        EXPECT_EQ(FX_SoundsPlaying(), 1);
        EXPECT_EQ(lumplockbyte[n], 200);
        FX_StopAllSounds();
    }
}

std::string readtext(const std::string &path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A headless run on sample maps: the level's sounds are precached and every one of them opens.
TEST(SoundRun, LevelSoundsPrecacheWithoutMissingFiles)
{
    for (const char *map : {"portals", "sprites.map"}) {
        SCOPED_TRACE(map);
        fixtures::TempDir home;
        const std::string cmd = "cd " + home.path() +
                                " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" + home.path() +
                                " XDG_DATA_HOME=" + home.path() +
                                "/data KSVGRP=" KSV_BINARY_DIR "/ksv.grp " KSV_BINARY_DIR "/zvkestrava -map " + map +
                                " -endtics40 >/dev/null 2>&1 </dev/null";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string log = readtext(home.path() + "/data/zvkestrava/ksv.log");
        ASSERT_NE(log.find("Loading sound and graphics...\n"), std::string::npos) << log;
        ASSERT_NE(log.find("SDL_AudioDriverName: dummy\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("Could not open sound"), std::string::npos) << log;
        EXPECT_EQ(log.find("RTS file"), std::string::npos) << log;
    }
}

}  // namespace
