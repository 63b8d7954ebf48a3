// The game sound manager, the taunt file and precaching, over the capture device and samples in a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "audiotest.h"
#include "bytes.h"
#include "oggwriter.h"
#include "soundwriter.h"

#include "build.h"
#include "cache1d.h"
#include "cd.h"
#include "config.h"
#include "fx_man.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "menus.h"
#include "player.h"
#include "panel.h"
#include "precache.h"
#include "predict.h"
#include "rts.h"
#include "sounds.h"
#include "sprite.h"
#include "gamesim.h"
#include "mmulti.h"
#include "net.h"
#include "ninja.h"
#include "playermove.h"
#include "damage.h"
#include "weapon.h"

using namespace fixtures;

namespace {

// A short 8-bit sample at 8000 Hz: `frames` bytes of a square wave.
std::vector<uint8_t> vocsample(int frames, uint8_t level = 200)
{
    std::vector<uint8_t> s((size_t)frames);
    for (int i = 0; i < frames; i++) s[(size_t)i] = (i / 4) % 2 ? level : (uint8_t)(256 - level);
    VocWriter v;
    v.sound(131, 0, s);
    v.terminator();
    return v.bytes;
}

// A taunt file: the IWAD header, lumps laid out one after another, the directory at the end.
std::vector<uint8_t> tauntfile(int lumps)
{
    ByteWriter w;
    w.data = {'I', 'W', 'A', 'D'};
    w.u32((uint32_t)lumps);
    std::vector<std::vector<uint8_t>> data;
    for (int i = 0; i < lumps; i++) data.push_back(i == 0 ? std::vector<uint8_t>{'x', 'y'} : vocsample(300 + i));
    uint32_t dir = 12;
    for (auto &d : data) dir += (uint32_t)d.size();
    w.u32(dir);
    for (auto &d : data) w.bytes(d);
    uint32_t at = 12;
    for (int i = 0; i < lumps; i++) {
        w.u32(at);
        w.u32((uint32_t)data[(size_t)i].size());
        w.fixedstr("LUMP" + std::to_string(i), 8);
        at += (uint32_t)data[(size_t)i].size();
    }
    return w.data;
}

// The cache arena every test loads samples into.
alignas(16) uint8_t Arena[4 << 20];

class GameSound : public testing::Test {
protected:
    static TempDir *dir;

    static void SetUpTestSuite()
    {
        dir = new TempDir;
        // Every row gets a sample: long enough to outlast a few mixer buffers, short enough to end soon.
        for (int n = 0; n < DIGI_MAX; n++) writefile(dir->file(voc[n].name), vocsample(600));
        std::vector<float> tone(8000);
        for (size_t i = 0; i < tone.size(); i++) tone[i] = (float)(0.3 * ((i / 20) % 2 ? 1 : -1));
        writefile(dir->file("track02.ogg"), oggvorbis(1, 8000, {tone}));
        writefile(dir->file("track03.ogg"), oggvorbis(1, 8000, {tone}, 3));
        MidiTrack t;
        t.tempo(0, 500000);
        t.event(0, {0x90, 60, 100});
        t.event(96, {0x80, 60, 0});
        t.end(0);
        writefile(dir->file("song.mid"), midifile(0, 96, {t}));
        writefile(dir->file("taunts.rts"), tauntfile(11));
        writefile(dir->file("four.rts"), tauntfile(4));
        ASSERT_EQ(addsearchpath(dir->path().c_str()), 0);
    }
    static void TearDownTestSuite()
    {
        removesearchpaths();
        delete dir;
    }

    void SetUp() override
    {
        initcache((intptr_t)Arena, sizeof(Arena));
        initspritelists();
        // Clearing the records would drop the only pointers to the last run's panel sprites: give them back first.
        for (PlayerRec &p : Player) pClearSpriteList(&p);
        std::memset(Player, 0, sizeof(Player));
        screenpeek = 0;
        gs.FxOn = 1;
        gs.MusicOn = 1;
        gs.Ambient = 1;
        gs.ParentalLock = 0;
        Global_PLock = 0;
        Prediction = 0;
        UsingMenus = 0;
        DemoPlaying = 0;
        InMenuLevel = 0;
        capture::install();
        capture::state.rate = 8000;
        FXDevice = capture::Slot + 1;
        MusicDevice = capture::Slot;
        NumVoices = 8;
        NumChannels = 1;
        NumBits = 8;
        MixRate = 8000;
        FXVolume = 255;
        MusicVolume = 255;
        InitFX();
        ASSERT_EQ(FxInitialized, 1);
    }
    void TearDown() override
    {
        Terminate3DSounds();
        StopSong();
        RTS_Shutdown();
        UnInitSound();
        capture::uninstall();
        initcache(0, 0);
    }

    // Runs the mixer until every voice has ended, then hands the end-of-voice callbacks to the main thread.
    static void PlayOut()
    {
        for (int i = 0; i < 200 && FX_SoundsPlaying() > 0; i++) capture::pump();
        MV_ServiceCallbacks();
        ProcessSoundLockReleases();
    }
    static int32_t ListLength()
    {
        int32_t n = 0;
        for (VOC3D *p = voc3dstart; p; p = p->next) n++;
        return n;
    }
};
TempDir *GameSound::dir = nullptr;

int32_t zero[3] = {0, 0, 0};

TEST_F(GameSound, DistanceLevels)
{
    struct Case {
        int32_t dx, dy, dz, base, level;
    };
    // level = distance past the offset x 256 / 19000; the long-range law multiplies instead of subtracting.
    const Case cases[] = {
        {400, 0, 0, -16000, 0},                               // within 16000 / 32 of the listener
        {1000, 0, 0, -16000, 53},                             // 1000 x 4 x 256 / 19000
        {600, 800, 0, 0, 13},                                 // 1000 x 256 / 19000
        {0, 0, 16000, 0, 13},                                 // z counts a sixteenth
        {7999, 0, 0, 8000, 0},                                // inside the offset
        {27000, 0, 0, 8000, 255},                             // 19000 past it
        {19000, 0, 0, 0, 255},      {1500, 0, 0, -8000, 40},  // 1500 x 2 x 256 / 19000
        {-900, 0, 0, -8000, 0},                               // within 8000 / 8, on the other side
        {2000000000, 0, 0, 0, 255},                           // far beyond, no overflow
    };
    Player[0].PosX = 1000, Player[0].PosY = -500, Player[0].PosZ = 4096;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << "," << c.dz << " base " << c.base);
        EXPECT_EQ(SoundDist(1000 + c.dx, -500 + c.dy, 4096 + c.dz, c.base), c.level);
    }
    // The pan angle turns with the listener: straight ahead is 0, a quarter turn to the side 8.
    Player[0].Ang = 512;
    EXPECT_EQ(SoundAngle(1000, 500), 0);
    EXPECT_EQ(SoundAngle(2000, -500), 24);
    EXPECT_EQ(SoundAngle(0, -500), 8);
}

TEST_F(GameSound, TwoVoicesHoldTheSampleUntilBothEnd)
{
    int32_t h1 = PlaySound(10, &zero[0], &zero[1], &zero[2], 0);
    ASSERT_GT(h1, 0);
    EXPECT_EQ(voc[10].lock, 200);
    int32_t h2 = PlaySound(10, &zero[0], &zero[1], &zero[2], 0);
    ASSERT_GT(h2, 0);
    EXPECT_NE(h1, h2);
    EXPECT_EQ(voc[10].lock, 201);
    // The first voice stopped early releases one hold, and only through the queue on the main thread.
    FX_StopSound(h1);
    EXPECT_EQ(voc[10].lock, 201);
    ProcessSoundLockReleases();
    EXPECT_EQ(voc[10].lock, 200);
    PlayOut();
    EXPECT_EQ(voc[10].lock, 199);
    // A stray callback never takes a lock below 199.
    SoundCallBack(10);
    ProcessSoundLockReleases();
    EXPECT_EQ(voc[10].lock, 199);
    // Ended, non-looping sounds leave the list at the next update.
    DoUpdateSounds3D();
    EXPECT_EQ(ListLength(), 0);
}

TEST_F(GameSound, RefusedRequests)
{
    EXPECT_EQ(PlaySound(626, &zero[0], &zero[1], &zero[2], 0), -1);
    EXPECT_EQ(PlaySound(-1, &zero[0], &zero[1], &zero[2], 0), -1);
    EXPECT_EQ(CacheSound(700), 0);
    // A sample at its highest lock starts no further voice and keeps its lock.
    ASSERT_EQ(CacheSound(12), 1);
    voc[12].lock = 254;
    EXPECT_EQ(PlaySound(12, &zero[0], &zero[1], &zero[2], 0), -1);
    EXPECT_EQ(voc[12].lock, 254);
    EXPECT_EQ(FX_SoundsPlaying(), 0);
    // Nothing plays while predicting or with effects off.
    Prediction = 1;
    EXPECT_EQ(PlaySound(13, &zero[0], &zero[1], &zero[2], 0), -1);
    Prediction = 0;
    gs.FxOn = 0;
    EXPECT_EQ(PlaySound(13, &zero[0], &zero[1], &zero[2], 0), -1);
    EXPECT_EQ(ListLength(), 1);  // only the refused lock left a node, marked for removal
    DoUpdateSounds3D();
    EXPECT_EQ(ListLength(), 0);
}

TEST_F(GameSound, ParentalLockSilencesItsListOnly)
{
    gs.ParentalLock = 1;
    std::set<int32_t> locked(PLocked_Sounds, PLocked_Sounds + MAX_PLOCKED_SOUNDS);
    EXPECT_EQ(locked.size(), 68u);  // 467 stands twice
    for (int32_t n = 0; n < DIGI_MAX; n++) {
        SCOPED_TRACE(n);
        int32_t h = PlaySound(n, &zero[0], &zero[1], &zero[2], SND3D_INITIAL);
        if (locked.count(n)) EXPECT_EQ(h, -1);
        else EXPECT_GT(h, 0);
        Terminate3DSounds();
    }
    // With the lock off the listed sounds play too.
    gs.ParentalLock = 0;
    EXPECT_GT(PlaySound(483, &zero[0], &zero[1], &zero[2], 0), 0);
}

TEST_F(GameSound, AmbientNumbers)
{
    int32_t pos[3] = {100, 0, 0};
    EXPECT_EQ(PlaySound(83, &pos[0], &pos[1], &pos[2], SND3D_AMBIENT), -1);
    EXPECT_EQ(ListLength(), 0);
    // Ambient 2 is sound 173, a loop.
    EXPECT_GT(PlaySound(2, &pos[0], &pos[1], &pos[2], SND3D_AMBIENT | SND3D_INITIAL), 0);
    ASSERT_NE(voc3dend, nullptr);
    EXPECT_EQ(voc3dend->num, 2);
    EXPECT_EQ(voc3dend->vp, &voc[173]);
    Terminate3DSounds();

    // Ambient 56 replays after its interval as any of 56..66, never 67.
    std::set<int32_t> seen;
    for (int round = 0; round < 60; round++) {
        ASSERT_GT(PlaySound(56, &pos[0], &pos[1], &pos[2], SND3D_AMBIENT), 0);
        PlayOut();
        int32_t before = voc3dend->num;
        EXPECT_EQ(before, 56);
        for (int tick = 0; tick < 400 && voc3dend->num == before && ListLength() == 1; tick++) DoUpdateSounds3D();
        ASSERT_EQ(ListLength(), 1);
        seen.insert(voc3dend->num);
        EXPECT_TRUE(voc3dend->flags & SND3D_TIMED);
        Terminate3DSounds();
    }
    EXPECT_GT(seen.size(), 3u);
    EXPECT_GE(*seen.begin(), 56);
    EXPECT_LE(*seen.rbegin(), 66);
}

TEST_F(GameSound, LoopingSoundOutOfRangeWithoutOwnerIsDropped)
{
    // Far away and without SND3D_INITIAL a loop starts no voice; the update would restart it, but it has no
    // owner sprite to follow, so it is dropped.
    int32_t far[3] = {100000, 0, 0};
    EXPECT_EQ(PlaySound(2, &far[0], &far[1], &far[2], SND3D_AMBIENT), -1);
    ASSERT_EQ(ListLength(), 1);
    EXPECT_EQ(voc3dend->handle, -1);
    DoUpdateSounds3D();
    EXPECT_EQ(ListLength(), 0);
}

TEST_F(GameSound, OwnerDeletions)
{
    int16_t s = insertsprite(0, 0);
    sprite[s].x = 100;
    int32_t h = PlaySound(142, &sprite[s].x, &sprite[s].y, &sprite[s].z, SND3D_FOLLOW | SND3D_INITIAL);
    ASSERT_GT(h, 0);
    ASSERT_EQ(Set3DSoundOwner(s), voc3dend);
    EXPECT_EQ(voc3dend->owner, s);
    PlaySound(10, &sprite[s].x, &sprite[s].y, &sprite[s].z, SND3D_FOLLOW);
    EXPECT_EQ(ListLength(), 2);
    DeleteNoSoundOwner(s);  // the loop goes
    EXPECT_EQ(ListLength(), 1);
    EXPECT_FALSE(FX_SoundActive(h));
    DeleteNoFollowSoundOwner(s);  // the one that follows the sprite goes
    EXPECT_EQ(ListLength(), 0);
    // A refused request leaves nothing for a following Set3DSoundOwner to take.
    gs.FxOn = 0;
    PlaySound(10, &zero[0], &zero[1], &zero[2], 0);
    EXPECT_EQ(Set3DSoundOwner(s), nullptr);
}

TEST_F(GameSound, EachSoundShiftsItsPitchByItsOwnMotion)
{
    // Two machines that follow their sprites; only the first moves away from the listener.
    int16_t a = insertsprite(0, 0), b = insertsprite(0, 0);
    sprite[a].x = 1000, sprite[b].x = 2000;
    int32_t ha = PlaySound(142, &sprite[a].x, &sprite[a].y, &sprite[a].z, SND3D_FOLLOW | SND3D_INITIAL);
    Set3DSoundOwner(a);
    int32_t hb = PlaySound(143, &sprite[b].x, &sprite[b].y, &sprite[b].z, SND3D_FOLLOW | SND3D_INITIAL);
    Set3DSoundOwner(b);
    ASSERT_GT(ha, 0);
    ASSERT_GT(hb, 0);
    const uint32_t unshifted = MV_GetVoice(hb)->PitchScale;
    sprite[a].x = 10000;  // past the rows' offset of 8000: level 0 -> 26, a shift of -26
    DoUpdateSounds3D();
    ASSERT_TRUE(FX_SoundActive(ha) && FX_SoundActive(hb));
    EXPECT_LT(MV_GetVoice(ha)->PitchScale, unshifted);
    EXPECT_EQ(MV_GetVoice(hb)->PitchScale, unshifted);
    // Standing still again, the first comes back to its own pitch.
    DoUpdateSounds3D();
    EXPECT_EQ(MV_GetVoice(ha)->PitchScale, unshifted);
    EXPECT_EQ(voc3dstart->dist, 26);
}

TEST_F(GameSound, PlayerSpeech)
{
    int32_t pos[3] = {0, 0, 0};
    PlayerRec *pp = &Player[1];
    // 10 is no speech (priority 39); 330 is.
    PlayerSound(10, &pos[0], &pos[1], &pos[2], 0, pp);
    EXPECT_EQ(PlayerTalk[1].PlayerTalking, 0);
    PlayerSound(330, &pos[0], &pos[1], &pos[2], 0, pp);
    EXPECT_EQ(PlayerTalk[1].PlayerTalking, 1);
    EXPECT_EQ(PlayerTalk[1].TalkVocnum, 330);
    int32_t first = PlayerTalk[1].TalkVocHandle;
    EXPECT_GT(first, 0);
    PlayerSound(331, &pos[0], &pos[1], &pos[2], 0, pp);  // already talking
    EXPECT_EQ(PlayerTalk[1].TalkVocnum, 330);
    PlayOut();
    DoUpdateSounds3D();  // the node goes and the talking with it
    EXPECT_EQ(PlayerTalk[1].PlayerTalking, 0);
    EXPECT_EQ(PlayerTalk[1].TalkVocnum, -1);
    pp->Flags |= P_DEAD;
    PlayerSound(330, &pos[0], &pos[1], &pos[2], 0, pp);
    EXPECT_EQ(PlayerTalk[1].PlayerTalking, 0);
}

// The speech tables hold only speech, and each table's voice goes through the one-at-a-time rule.
TEST_F(GameSound, SpeechTablesSpeakOneAtATime)
{
    auto speech = [](int16_t n) { return voc[n].priority == 50 || voc[n].priority == 51; };
    for (int16_t n : PlayerYellVocs) EXPECT_TRUE(speech(n)) << n;
    for (int16_t n : PlayerPainVocs) EXPECT_TRUE(speech(n)) << n;
    for (int16_t n : PlayerLowHealthPainVocs) EXPECT_TRUE(speech(n)) << n;
    for (int16_t n : TauntAIVocs) EXPECT_TRUE(speech(n)) << n;

    PlayerRec *pp = &Player[2];
    pp->PlayerSprite = -1;
    struct Case {
        const char *what;
        void (*say)(PlayerRec *, int32_t);
        int32_t index;
        int32_t want;  // -1: says nothing
    } cases[] = {
        {"yell", PlayerYell, 2, PlayerYellVocs[2]},     {"yell out of range", PlayerYell, 3, -1},
        {"pain", PlayerPainVoc, 0, PlayerPainVocs[0]},  {"pain out of range", PlayerPainVoc, -1, -1},
        {"taunt", PlayerTauntVoc, 32, TauntAIVocs[32]}, {"taunt out of range", PlayerTauntVoc, 33, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.say(pp, c.index);
        EXPECT_EQ(PlayerTalk[2].TalkVocnum, c.want);
        if (c.want < 0) continue;
        PlayerTauntVoc(pp, 0);  // already talking: nothing new
        EXPECT_EQ(PlayerTalk[2].TalkVocnum, c.want);
        PlayOut();
        DoUpdateSounds3D();
        EXPECT_EQ(PlayerTalk[2].PlayerTalking, 0);
    }
    pp->Flags |= P_DEAD;
    PlayerYell(pp, 0);
    EXPECT_EQ(PlayerTalk[2].PlayerTalking, 0) << "a dead player is silent";
}

// The falling scream, the hard landing's cry and a hurt player's cries are the player's speech.
TEST_F(GameSound, GameCriesAreThePlayersSpeech)
{
    fixtures::MapBuilder b;
    const int room = b.addrect(0, 0, 8192, 8192, 0, -65536);
    b.setstart(4096, 4096, -14848, 0, (int16_t)room);
    gNet = NetRulesRec{};
    ASSERT_TRUE(gamesim::loadlevel(b));
    numplayers = 1, connecthead = 0, connectpoint2[0] = -1, myconnectindex = 0;
    InitAllPlayers();
    InitAllPlayerSprites();
    PlayerRec *pp = &Player[0];
    ASSERT_GE(pp->PlayerSprite, 0);
    pp->Input = InputPacketRec{};
    pp->LoZ = 0, pp->HiZ = -65536;

    // Falling fast: the scream.
    pp->PosZ = -50000;
    pp->JumpSpeed = 2100;
    DoPlayerBeginFall(pp);
    DoPlayerFall(pp);
    EXPECT_EQ(PlayerTalk[0].TalkVocnum, 266);
    const int32_t voices = FX_SoundsPlaying();
    DoPlayerFall(pp);
    EXPECT_EQ(FX_SoundsPlaying(), voices) << "one scream, not one a tick";

    // The landing stops it and cries out instead.
    pp->PosZ = -14848 - 100;
    pp->JumpSpeed = 3000;
    DoPlayerFall(pp);
    EXPECT_EQ(PlayerTalk[0].TalkVocnum, 257);
    PlayOut();
    DoUpdateSounds3D();
    ASSERT_EQ(PlayerTalk[0].PlayerTalking, 0);

    // The radiation cloud's cough.
    const int16_t cloud = SpawnSprite(STAT_MISSILE, 3258, nullptr, (int16_t)room, pp->PosX, pp->PosY, 0, 0, 0);
    ASSERT_GE(cloud, 0);
    sprite[cloud].owner = -1;
    User[pp->PlayerSprite]->Health = 100;
    DoDamage(pp->PlayerSprite, cloud);
    EXPECT_EQ(PlayerTalk[0].TalkVocnum, 477);
}

TEST_F(GameSound, SongsKeepOrRestart)
{
    ASSERT_EQ(PlaySong(nullptr, 2, 1, 0), 1);
    EXPECT_EQ(SongType, SongTypeVoice);
    EXPECT_STREQ(SongName, "track02.ogg");
    int32_t voice = SongVoice;
    EXPECT_TRUE(FX_SoundActive(voice));
    // The same track goes on unless a restart is asked for.
    EXPECT_EQ(PlaySong(nullptr, 2, 1, 0), 1);
    EXPECT_EQ(SongVoice, voice);
    EXPECT_EQ(PlaySong(nullptr, 2, 1, 1), 1);
    EXPECT_NE(SongVoice, voice);
    EXPECT_FALSE(FX_SoundActive(voice));
    voice = SongVoice;
    // Another track replaces it.
    EXPECT_EQ(PlaySong(nullptr, 3, 1, 0), 1);
    EXPECT_EQ(SongTrack, 3);
    EXPECT_FALSE(FX_SoundActive(voice));
    // A missing track falls back to the named file; a MIDI file plays through the sequencer. (No CD here: with
    // a negative effects device the music start-up leaves CD audio alone.)
    FXDevice = -1;
    InitMusic();
    FXDevice = capture::Slot + 1;
    ASSERT_EQ(MusicInitialized, 1);
    EXPECT_EQ(PlaySong("song.mid", 9, 1, 0), 1);
    EXPECT_EQ(SongType, SongTypeMIDI);
    EXPECT_EQ(PlaySong("song.mid", 9, 1, 0), 1);
    EXPECT_EQ(PlaySong("nosuch.mid", 9, 1, 0), 0);
    EXPECT_EQ(SongType, SongTypeNone);
    // Digital music's end releases no lock and never lowers a sound's.
    voc[0].lock = 200;
    SoundCallBack((uint32_t)-65536);
    ProcessSoundLockReleases();
    EXPECT_EQ(voc[0].lock, 200);
    // A CD track comes first when the drive plays it (the silent driver's does), and goes on unless restarted.
    ASSERT_EQ(CD_Init(4), CD_Ok);
    EXPECT_EQ(PlaySong("song.mid", 5, 1, 0), 1);
    EXPECT_EQ(SongType, SongTypeCD);
    EXPECT_EQ(SongTrack, 5);
    EXPECT_EQ(PlaySong(nullptr, 5, 1, 0), 1);
    EXPECT_EQ(SongType, SongTypeCD);
    EXPECT_EQ(PlaySong(nullptr, 2, 1, 0), 1);
    EXPECT_EQ(SongTrack, 2);
    StopSong();
    CD_Shutdown();
    gs.MusicOn = 0;
    EXPECT_EQ(PlaySong(nullptr, 2, 1, 0), 0);
}

TEST_F(GameSound, TauntsHoldTheirLumpsAndStopAtLevelEnd)
{
    RTS_Init("taunts.rts");
    ASSERT_EQ(RTS_NumSounds(), 10);
    PlaySoundRTS(3);
    PlaySoundRTS(3);
    EXPECT_EQ(lumplockbyte[3], 201);
    EXPECT_EQ(FX_SoundsPlaying(), 2);
    // Numbers the file does not hold, from a key or a packet, are ignored.
    for (int32_t n : {0, -1, 11, 255, -65536}) PlaySoundRTS(n);
    EXPECT_EQ(FX_SoundsPlaying(), 2);
    EXPECT_EQ(lumplockbyte[0], 0);

    // The end of the level stops the taunts before their lumps become evictable.
    Terminate3DSounds();
    EXPECT_EQ(FX_SoundsPlaying(), 0);
    EXPECT_EQ(lumplockbyte[3], 199);
    // The lumps go; the mixer reads none of them any more and plays silence.
    RTS_Shutdown();
    std::memset(Arena, 0x55, sizeof(Arena));
    for (int i = 0; i < 4; i++) {
        const char *b = capture::pump();
        for (int k = 0; k < 256; k++) ASSERT_EQ((uint8_t)b[k], 128);
    }

    // A file with three taunts offers 1..3 only; with effects off nothing is loaded or locked.
    RTS_Init("four.rts");
    PlaySoundRTS(4);
    EXPECT_EQ(FX_SoundsPlaying(), 0);
    gs.FxOn = 0;
    PlaySoundRTS(2);
    EXPECT_EQ(lumplockbyte[2], 0);
    EXPECT_EQ(lumpcache[2], 0);
    gs.FxOn = 1;
    PlaySoundRTS(2);
    EXPECT_EQ(lumplockbyte[2], 200);
    PlayOut();
    EXPECT_EQ(lumplockbyte[2], 199);
}

TEST_F(GameSound, DamagedTauntFilesAreRefusedWhole)
{
    std::vector<uint8_t> good = tauntfile(3);
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; i++) b[at + (size_t)i] = (uint8_t)(v >> (8 * i));
        return b;
    };
    uint32_t diroff = (uint32_t)good[8] | (uint32_t)good[9] << 8 | (uint32_t)good[10] << 16 | (uint32_t)good[11] << 24;
    std::vector<uint8_t> badid = good;
    badid[0] = 'P';
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    const Case cases[] = {
        {"good", good, 0},
        {"empty", {}, -1},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 8), -1},
        {"wrong id", badid, -1},
        {"negative count", with(4, 0x80000000u), -1},
        {"count past the end", with(4, 4), -1},
        {"huge count", with(4, 0x7FFFFFFFu), -1},
        {"directory past the end", with(8, diroff + 1), -1},
        {"negative directory", with(8, 0xFFFFFFF0u), -1},
        {"lump past the end", with(diroff + 16 * 2 + 4, 100000), -1},
        {"lump offset past the end", with(diroff + 16 * 1, (uint32_t)good.size()), -1},
        {"negative lump size", with(diroff + 16 * 1 + 4, 0xFFFFFFFFu), -1},
        {"truncated directory", std::vector<uint8_t>(good.begin(), good.end() - 4), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writefile(dir->file("damaged.rts"), c.bytes));
        RTS_Shutdown();
        EXPECT_EQ(RTS_AddFile("damaged.rts"), c.result);
        EXPECT_EQ(numlumps, c.result == 0 ? 3 : 0);
        RTS_Shutdown();
        RTS_Init("damaged.rts");
        PlaySoundRTS(1);
        EXPECT_EQ(FX_SoundsPlaying(), c.result == 0 ? 1 : 0);
        FX_StopAllSounds();
    }
    RTS_Init("nosuch.rts");
    EXPECT_LE(RTS_NumSounds(), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Precaching

bool marked(int32_t tile) { return gotpic[tile >> 3] & (1 << (tile & 7)); }

TEST_F(GameSound, PrecacheMarksAndLoads)
{
    // One sector with an animated floor at 9214 (five frames: only 9215 follows), a wall with masked tile 0.
    numsectors = 1;
    numwalls = 3;
    std::memset(&sector[0], 0, sizeof(sector[0]));
    sector[0].wallnum = 3;
    sector[0].ceilingpicnum = 20;
    sector[0].floorpicnum = 9214;
    picanm[9214] = (1 << 6) | 5;
    picanm[20] = 0;
    for (int i = 0; i < 3; i++) {
        std::memset(&wall[i], 0, sizeof(wall[i]));
        wall[i].picnum = 30;
        wall[i].overpicnum = i == 0 ? 0 : 31;
    }
    // One ninja, and a sound spot whose numbers are 0, 700 and 12.
    int16_t ninja = insertsprite(0, 0);
    sprite[ninja].picnum = 4096;
    int16_t spot = insertsprite(0, STAT_SOUND_SPOT);
    sprite[spot].picnum = 40;
    sprite[spot].xoffset = sprite[spot].yoffset = 0;
    sprite[spot].xvel = 700;
    sprite[spot].yvel = 12;

    precache();
    EXPECT_TRUE(marked(20));
    EXPECT_TRUE(marked(9214));
    EXPECT_TRUE(marked(9215));
    EXPECT_TRUE(marked(30));
    EXPECT_TRUE(marked(31));
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(4096));
    EXPECT_TRUE(marked(40));

    std::memset(gotpic, 0, sizeof(gotpic));
    PreCacheLevelActors();
    for (int32_t t = 4096; t <= 4239; t++) ASSERT_TRUE(marked(t)) << t;
    EXPECT_FALSE(marked(4095));
    EXPECT_FALSE(marked(4240));
    for (int16_t n : Ninja_SCTable) EXPECT_NE(voc[n].data, 0) << n;
    EXPECT_NE(voc[12].data, 0);
    EXPECT_EQ(voc[0].data, 0);
    // Precaching pins nothing.
    for (int16_t n : Ninja_SCTable) EXPECT_EQ(voc[n].lock, 199) << n;

    // SetupPreCache loads the player's sounds and marks the always-needed tiles.
    SetupPreCache();
    for (int16_t n : Player_SCTable) ASSERT_NE(voc[n].data, 0) << n;
    EXPECT_TRUE(marked(2000) && marked(2227) && marked(389) && marked(776));
    EXPECT_FALSE(marked(2228));
    PreCaching = 0;
    std::memset(gotpic, 0, sizeof(gotpic));
    SetupPreCache();
    EXPECT_FALSE(marked(2000));
    PreCaching = 1;
}

}  // namespace
