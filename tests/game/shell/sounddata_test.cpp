// The sample data set's sounds, songs and taunts through the game's sound manager, and a headless game run that
// precaches a level's sounds from it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audiotest.h"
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
