// The MIDI sequencer and music interface, tick by tick through a recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "capturedriver.h"
#include "midi.h"
#include "music.h"
#include "soundwriter.h"

using fixtures::midifile;
using fixtures::MidiTrack;

namespace {

// The sequencer on the capture device: every output call is recorded, the test drives the timer.
struct MidiOn {
    MidiOn(bool nulloutputs = false)
    {
        capture::install();
        capture::state.nulloutputs = nulloutputs;
        MIDI_ResetWait = 0;
        MUSIC_ExtMidiPersonality = 0;
        EXPECT_EQ(MUSIC_Init(capture::Slot, 0), MUSIC_Ok);
    }
    ~MidiOn()
    {
        MUSIC_Shutdown();
        for (int ch = 1; ch <= 16; ch++) MIDI_RerouteMidiChannel(ch, nullptr);
        MIDI_ResetUserChannelVolume();
        capture::uninstall();
    }
    // The song's memory must outlive it: stop the old song before its bytes are replaced.
    int play(const std::vector<uint8_t> &song, int loop = 0)
    {
        MUSIC_StopSong();
        data = song;
        int r = MUSIC_PlaySong(data.data(), (uint32_t)data.size(), loop);
        capture::state.events.clear();
        return r;
    }
    // One timer tick; the events it sent.
    std::vector<std::string> tick()
    {
        capture::state.events.clear();
        if (capture::state.miditimer) capture::state.miditimer();
        return capture::state.events;
    }
    // n ticks; every event they sent, each prefixed with its tick number.
    std::vector<std::string> run(int n)
    {
        std::vector<std::string> all;
        for (int i = 0; i < n; i++)
            for (auto &e : tick()) all.push_back(std::to_string(i) + ": " + e);
        return all;
    }
    std::vector<uint8_t> data;
};

using Events = std::vector<std::string>;

MidiTrack notes(std::initializer_list<std::pair<uint32_t, int>> at, int channel = 0)
{
    MidiTrack t;
    uint32_t last = 0;
    for (auto &a : at) {
        t.event(a.first - last, {(uint8_t)(0x90 | channel), (uint8_t)a.second, 100});
        last = a.first;
    }
    t.end(0);
    return t;
}

}  // namespace

TEST(MidiSequencer, RunningStatusTickByTick)
{
    MidiOn m;
    MidiTrack t;
    t.event(0, {0x90, 60, 100});
    t.event(10, {62, 101});  // running status
    t.event(10, {0x80, 60, 0});
    t.event(0, {62, 0});
    t.event(5, {0xE3, 1, 64});
    t.event(0, {0xD3, 33});
    t.event(0, {0xA3, 60, 7});
    t.end(1);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    EXPECT_EQ(MUSIC_SongPlaying(), 1);
    EXPECT_EQ(m.tick(), (Events{"on 0 60 100"}));
    for (int i = 1; i < 10; i++) EXPECT_TRUE(m.tick().empty());
    EXPECT_EQ(m.tick(), (Events{"on 0 62 101"}));
    m.run(9);
    EXPECT_EQ(m.tick(), (Events{"off 0 60 0", "off 0 62 0"}));
    m.run(4);
    EXPECT_EQ(m.tick(), (Events{"bend 3 1 64", "chanat 3 33", "polyat 3 60 7"}));
    m.tick();
    // The end of the only track ends the song.
    EXPECT_EQ(MUSIC_SongPlaying(), 0);
    EXPECT_TRUE(m.tick().empty());
}

TEST(MidiSequencer, FormatOneTracksInOrderAndLooping)
{
    MidiOn m;
    ASSERT_EQ(m.play(midifile(1, 96, {notes({{0, 40}, {3, 41}}), notes({{0, 50}, {2, 51}}, 1)}), 1), MUSIC_Ok);
    Events e = m.run(8);
    // Both tracks end on tick 3; the song restarts within that tick.
    EXPECT_EQ(e, (Events{"0: on 0 40 100", "0: on 1 50 100", "2: on 1 51 100", "3: on 0 41 100", "3: on 0 40 100",
                         "3: on 1 50 100", "5: on 1 51 100", "6: on 0 41 100", "6: on 0 40 100", "6: on 1 50 100"}));
}

TEST(MidiSequencer, TempoTimeSignatureAndPosition)
{
    MidiOn m;
    MidiTrack t;
    t.timesig(0, 3, 3);  // 3/8
    t.tempo(300, 250000);
    t.end(100);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    EXPECT_EQ(MIDI_GetTempo(), 120);
    EXPECT_EQ(capture::state.miditempo, 120);
    EXPECT_EQ(capture::state.mididivision, 96);
    // Length: 400 ticks of 48 per beat, 3 beats per measure, at 120 bpm (341/65536 s a tick).
    songposition len;
    MUSIC_GetSongLength(&len);
    EXPECT_EQ(len.measure, 3u);
    EXPECT_EQ(len.beat, 3u);
    EXPECT_EQ(len.tick, 16u);
    EXPECT_EQ(len.milliseconds, (uint32_t)(((400 * 341) & 0xFFFF) * 1000 >> 16) + ((400 * 341) >> 16) * 1000);

    m.run(145);
    songposition pos;
    MUSIC_GetSongPosition(&pos);
    EXPECT_EQ(pos.tickposition, 145u);
    EXPECT_EQ(pos.measure, 2u);
    EXPECT_EQ(pos.beat, 1u);
    EXPECT_EQ(pos.tick, 1u);
    m.run(300 - 145);
    m.tick();
    EXPECT_EQ(MIDI_GetTempo(), 240);
    EXPECT_EQ(capture::state.miditempo, 240);
}

TEST(MidiSequencer, SecondsPerTickAtDivision96)
{
    MidiOn m;
    MidiTrack t;
    t.end(1000);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    m.run(192);
    songposition pos;
    MUSIC_GetSongPosition(&pos);
    EXPECT_EQ(pos.milliseconds, 999u);  // 192 x 341 = 65472 of 65536
}

TEST(MidiSequencer, SysExAndTheGsReset)
{
    MidiOn m;
    MidiTrack t;
    t.sysex(0, {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7});
    t.sysex(1, {0x7E, 0x7F, 0x09, 0x01, 0xF7});
    t.end(1);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    EXPECT_TRUE(m.tick().empty());
    EXPECT_EQ(m.tick(), (Events{"sysex F0 7E 7F 09 01 F7"}));
}

TEST(MidiSequencer, ResetSendsTheDefaults)
{
    MidiOn m;
    capture::state.events.clear();
    MIDI_Reset();
    Events &e = capture::state.events;
    auto has = [&](const std::string &s) { return std::find(e.begin(), e.end(), s) != e.end(); };
    EXPECT_TRUE(has("cc 0 123 0"));
    EXPECT_TRUE(has("cc 15 121 0"));
    EXPECT_TRUE(has("cc 3 6 2"));
    EXPECT_TRUE(has("cc 3 91 40"));
    EXPECT_TRUE(has("prog 9 0"));
    EXPECT_TRUE(has("sysex F0 41 10 42 12 40 00 7F 00 41 F7"));
    EXPECT_EQ(e.back(), "cc 15 7 100");
    EXPECT_EQ(capture::state.midilocks, capture::state.midiunlocks);
    EXPECT_EQ(capture::state.mididepth, 0);
}

// The reset waits for an open device to settle, twice; with no device open (no outputs) it does not wait at all.
static std::vector<int> resetwaits;
TEST(MidiSequencer, ResetWaitsOnlyForAnOpenDevice)
{
    for (const bool nodevice : {false, true}) {
        MidiOn m(nodevice);
        MIDI_ResetWait = 50;
        resetwaits.clear();
        MIDI_ResetSleep = [](int ms) { resetwaits.push_back(ms); };
        MIDI_Reset();
        MIDI_ResetSleep = Mirel_Sleep;
        MIDI_ResetWait = 0;
        EXPECT_EQ(resetwaits, nodevice ? std::vector<int>{} : (std::vector<int>{50, 50})) << "no device: " << nodevice;
    }
}

TEST(MidiControllers, VolumeProgramAndFlags)
{
    MidiOn m;
    MIDI_PatchMap[5] = 77;
    MidiTrack plain;
    plain.event(0, {0xB0, 7, 90});
    plain.event(0, {0xC0, 5});
    plain.event(0, {0xB0, 64, 127});
    plain.end(1);
    MidiTrack flagged;
    flagged.event(0, {0xB1, 112, 0});
    flagged.event(0, {0xB1, 113, 0});
    flagged.event(1, {0xB1, 7, 100});   // ignored: the track's volume comes from 113
    flagged.event(0, {0xC1, 5});        // ignored: the track's programs come from 112
    flagged.event(0, {0xB1, 113, 80});
    flagged.event(0, {0xB1, 112, 9});
    flagged.event(0, {0xB1, 126, 3});   // one more byte follows controller 126
    flagged.raw({0x55});
    flagged.event(0, {0xB1, 10, 20});
    flagged.end(1);
    ASSERT_EQ(m.play(midifile(1, 96, {plain, flagged})), MUSIC_Ok);
    // 112 and 113 with their values on the flagged track: program 0 and volume 0 at once.
    EXPECT_EQ(m.tick(), (Events{"cc 0 7 90", "prog 0 77", "cc 0 64 127", "prog 1 0", "cc 1 7 0"}));
    EXPECT_EQ(m.tick(), (Events{"cc 1 7 80", "prog 1 9", "cc 1 10 20"}));
    MIDI_PatchMap[5] = 5;

    // User channel volume scales what is sent; channel numbers outside 1..16 are ignored.
    capture::state.events.clear();
    MUSIC_SetMidiChannelVolume(1, 128);
    EXPECT_EQ(capture::state.events, (Events{"cc 0 7 45"}));
    MUSIC_SetMidiChannelVolume(0, 10);
    MUSIC_SetMidiChannelVolume(17, 10);
    EXPECT_EQ(capture::state.events.size(), 1u);
}

TEST(MidiControllers, TrackInclusionByPersonality)
{
    MidiOn m;
    MidiTrack excluded;
    excluded.event(0, {0xB0, 110, 5});
    excluded.event(0, {0x90, 1, 1});
    excluded.end(2);
    MidiTrack reincluded;
    reincluded.event(0, {0xB1, 110, 5});
    reincluded.event(0, {0xB1, 110, 0});
    reincluded.event(0, {0x91, 2, 2});
    reincluded.end(2);
    MidiTrack droppedby111;
    droppedby111.event(0, {0xB2, 111, 127});
    droppedby111.event(0, {0x92, 3, 3});
    droppedby111.end(2);
    MidiTrack all;
    all.event(0, {0xB3, 110, 127});
    all.event(0, {0x93, 4, 4});
    all.end(2);
    ASSERT_EQ(m.play(midifile(1, 96, {excluded, reincluded, droppedby111, all})), MUSIC_Ok);
    EXPECT_EQ(m.tick(), (Events{"on 1 2 2", "on 3 4 4"}));
}

TEST(MidiControllers, TrackAndSongLoops)
{
    MidiOn m;
    {
        MidiTrack t;
        t.event(0, {0xB0, 116, 2});
        t.event(0, {0x90, 10, 1});
        t.event(2, {0xB0, 117, 127});
        t.event(0, {0x90, 11, 1});
        t.end(1);
        ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
        EXPECT_EQ(m.run(10), (Events{"0: on 0 10 1", "2: on 0 10 1", "4: on 0 10 1", "6: on 0 11 1"}));
    }
    {
        // The song loop end on one track takes every track back to its loop start.
        MidiTrack a;
        a.event(0, {0xB0, 118, 2});
        a.event(0, {0x90, 20, 1});
        a.event(3, {0xB0, 119, 127});
        a.end(1);
        MidiTrack b;
        b.event(1, {0x91, 30, 1});
        b.event(1, {0x91, 31, 1});
        b.end(5);
        ASSERT_EQ(m.play(midifile(1, 96, {a, b})), MUSIC_Ok);
        Events e = m.run(12);
        EXPECT_EQ(e, (Events{"0: on 0 20 1", "1: on 1 30 1", "2: on 1 31 1", "3: on 0 20 1", "4: on 1 30 1",
                             "5: on 1 31 1", "6: on 0 20 1", "7: on 1 30 1", "8: on 1 31 1"}));
    }
    {
        // An endless loop with nothing between start and end is cut off instead of spinning in one tick.
        MidiTrack t;
        t.event(0, {0xB0, 116, 0});
        t.event(0, {0xB0, 117, 127});
        t.end(1);
        ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
        m.run(3);
        EXPECT_EQ(MUSIC_SongPlaying(), 0);
    }
    {
        // Nor does a looping song with such a loop play the loop's notes thousands of times a tick (a file the
        // fuzzer made took seconds for a few hundred ticks): the loop is played once each time round the song.
        MidiTrack t;
        t.event(0, {0xB0, 116, 0});
        t.event(0, {0x90, 10, 1});
        t.event(0, {0xB0, 117, 127});
        t.end(1);
        ASSERT_EQ(m.play(midifile(0, 96, {t}), 1), MUSIC_Ok);
        const Events e = m.run(4);
        EXPECT_LE(e.size(), 8u);
        EXPECT_GE(e.size(), 1u);
        EXPECT_EQ(MUSIC_SongPlaying(), 1);
    }
}

TEST(MidiControllers, ContextSwitch)
{
    MidiOn m;
    MidiTrack t;
    t.event(0, {0x90, 1, 1});
    t.event(1, {0xB0, 115, 0});  // switch point
    t.event(1, {0x90, 2, 1});
    t.event(1, {0xB0, 114, 1});  // context 1 starts here
    t.event(1, {0x90, 3, 1});
    t.end(10);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    MUSIC_SetContext(0);
    MUSIC_SetContext(7);
    EXPECT_EQ(MUSIC_GetContext(), -1);
    MUSIC_SetContext(1);
    EXPECT_EQ(MUSIC_GetContext(), 1);
    Events e = m.run(6);
    // At the switch the track jumps to context 1 and goes on with its next delay from there.
    EXPECT_EQ(e, (Events{"0: on 0 1 1", "2: on 0 3 1"}));
}

TEST(MidiSeek, TicksTimeAndPosition)
{
    MidiOn m;
    MidiTrack t;
    for (int i = 0; i < 20; i++) t.event(i ? 10 : 0, {0x90, (uint8_t)i, 1});
    t.end(10);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    capture::state.events.clear();
    MUSIC_SetSongTick(55);
    songposition pos;
    MUSIC_GetSongPosition(&pos);
    EXPECT_EQ(pos.tickposition, 55u);
    for (auto &e : capture::state.events) EXPECT_NE(e.substr(0, 3), "on ") << e;
    EXPECT_EQ(MUSIC_SongPlaying(), 1);
    m.run(5);
    EXPECT_EQ(m.tick(), (Events{"on 0 6 1"}));
    // Backwards: from the start again.
    MUSIC_SetSongTick(20);
    MUSIC_GetSongPosition(&pos);
    EXPECT_EQ(pos.tickposition, 20u);
    EXPECT_EQ(m.tick(), (Events{"on 0 2 1"}));
    MUSIC_SetSongPosition(1, 2, 5);  // beat 2, tick 5: 96 + 5 - 1 ticks in
    MUSIC_GetSongPosition(&pos);
    EXPECT_EQ(pos.beat, 2u);
    EXPECT_EQ(pos.tick, 5u);
    MUSIC_SetSongTime(1000);
    MUSIC_GetSongPosition(&pos);
    EXPECT_GE(pos.milliseconds, 1000u);
    EXPECT_LT(pos.milliseconds, 1010u);
    // Past the end without looping: the song stops there.
    MUSIC_SetSongTick(100000);
    EXPECT_EQ(MUSIC_SongPlaying(), 0);
    MUSIC_Continue();
    EXPECT_EQ(MUSIC_SongPlaying(), 1);
    MUSIC_Pause();
    EXPECT_EQ(MUSIC_SongPlaying(), 0);
    // Looping: the walk stops at the end instead of looking for a tick the song never reaches.
    MUSIC_SetLoopFlag(1);
    MUSIC_SetSongTick(100000);
    EXPECT_EQ(MUSIC_SongPlaying(), 1);
}

// Every event a reroute function was offered, and how many of them were note events.
static std::vector<int> rerouted;
static int countreroute(int event, int, int)
{
    rerouted.push_back(event);
    return 1;  // not consumed: the sequencer goes on with it
}

TEST(MidiSeek, SkippedNotesReachNoRerouteButChannelStateIsKept)
{
    MidiOn m;
    MidiTrack t;
    t.event(0, {0x90, 60, 100});
    t.event(5, {0xA0, 60, 9});
    t.event(0, {0xE0, 3, 70});
    t.event(0, {0xD0, 44});
    t.event(5, {0x80, 60, 0});
    t.end(20);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    rerouted.clear();
    MIDI_RerouteMidiChannel(1, countreroute);
    capture::state.events.clear();
    MUSIC_SetSongTick(15);
    for (int e : rerouted) EXPECT_GE(e & 0xF0, 0xB0) << "note event 0x" << std::hex << e << " offered during a seek";
    const Events &seen = capture::state.events;
    EXPECT_NE(std::find(seen.begin(), seen.end(), "bend 0 3 70"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "chanat 0 44"), seen.end());
    for (auto &e : seen) EXPECT_TRUE(e.substr(0, 3) != "on " && e.substr(0, 4) != "off " && e.substr(0, 6) != "polyat")
        << e;
    // Playing on offers every event again.
    rerouted.clear();
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    m.tick();
    EXPECT_NE(std::find(rerouted.begin(), rerouted.end(), 0x90), rerouted.end());
}

TEST(MidiLoad, LengthIsMeasuredAtTheDefaultTempo)
{
    MidiOn m;
    MidiTrack t;
    t.event(0, {0x90, 60, 100});
    t.end(400);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    songposition first;
    MUSIC_GetSongLength(&first);
    // The song before leaves another tempo behind.
    MIDI_SetTempo(33);
    ASSERT_EQ(m.play(midifile(0, 96, {t})), MUSIC_Ok);
    songposition again;
    MUSIC_GetSongLength(&again);
    EXPECT_EQ(again.milliseconds, first.milliseconds);
    EXPECT_EQ(first.milliseconds, (uint32_t)(((400 * 341) & 0xFFFF) * 1000 >> 16) + ((400 * 341) >> 16) * 1000);
}

TEST(MidiLoad, TimbresAreLoaded)
{
    MidiOn m;
    MidiTrack t;
    t.event(0, {0xC0, 12});
    t.event(0, {0x99, 36, 100});
    t.event(0, {0xB0, 112, 40});
    t.end(1);
    m.data = midifile(0, 96, {t});
    capture::state.events.clear();
    ASSERT_EQ(MUSIC_PlaySong(m.data.data(), (uint32_t)m.data.size(), 0), MUSIC_Ok);
    Events &e = capture::state.events;
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[0], "patch 12");
    EXPECT_EQ(e[1], "patch 164");
    EXPECT_EQ(e[2], "patch 40");
}

TEST(MidiLoad, DamagedFiles)
{
    MidiOn m;
    MidiTrack t = notes({{0, 1}, {5, 2}});
    std::vector<uint8_t> good = midifile(0, 96, {t});
    struct Case {
        const char *what;
        std::vector<uint8_t> data;
        int result;
    };
    std::vector<Case> cases;
    {
        auto d = good;
        std::memcpy(d.data(), "RIFF", 4);
        cases.push_back({"RIFF", d, MIDI_InvalidMidiFile});
    }
    cases.push_back({"format 2", midifile(2, 96, {t}), MIDI_UnknownMidiFormat});
    cases.push_back({"no tracks", midifile(0, 96, {}), MIDI_NoTracks});
    cases.push_back({"division 0", midifile(0, 0, {t}), MIDI_UnknownMidiFormat});
    {
        auto d = midifile(1, 96, {t, t});
        d[11] = 3;  // three declared, two present
        cases.push_back({"missing track", d, MIDI_InvalidTrack});
    }
    {
        auto d = good;
        d[21] = 0x7F;  // track length far past the end
        cases.push_back({"track past the end", d, MIDI_InvalidTrack});
    }
    {
        auto d = good;
        d.resize(10);
        cases.push_back({"cut header", d, MIDI_InvalidMidiFile});
    }
    for (auto &c : cases) {
        EXPECT_EQ(MIDI_PlaySong(c.data.data(), (uint32_t)c.data.size(), 0), c.result) << c.what;
        EXPECT_EQ(MIDI_SongPlaying(), 0) << c.what;
    }
    m.data = cases[0].data;
    EXPECT_EQ(MUSIC_PlaySong(m.data.data(), (uint32_t)m.data.size(), 0), MUSIC_Warning);
    EXPECT_STREQ(MUSIC_ErrorString(MUSIC_Error), "Error playing MIDI file.");

    // Damaged contents load and play without reading past the track.
    std::vector<std::vector<uint8_t>> bodies = {
        {0x00, 0x90, 0x3C},                    // event cut in its data
        {0x00, 0xFF, 0x51, 0x03, 0, 0, 0},     // tempo of 0 microseconds
        {0x00, 0xFF, 0x58, 0x02, 0, 40, 0x8F, 0xFF, 0xFF, 0x7F, 0x90, 1, 1},  // 0/2^40 time, huge delay
        {0x00, 0xF0, 0x8F, 0xFF, 0x01},        // SysEx longer than the track
        {0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF},  // meta length cut
        {0x83, 0x80},                          // delay cut
        {0x00, 0x3C, 0x40},                    // data bytes with no running status
    };
    for (auto &b : bodies) {
        MidiTrack raw;
        raw.bytes = b;
        MUSIC_StopSong();
        m.data = midifile(0, 96, {raw});
        ASSERT_EQ(MUSIC_PlaySong(m.data.data(), (uint32_t)m.data.size(), 1), MUSIC_Ok);
        m.run(5);
        MUSIC_SetSongTick(3000);
        songposition len;
        MUSIC_GetSongLength(&len);
        EXPECT_GE(len.beat, 1u);
    }
}

TEST(MusicInterface, DevicesAndTheSilentDriver)
{
    MIDI_ResetWait = 0;
    EXPECT_EQ(MUSIC_Init(1, 0), MUSIC_Error);  // the SDL entry has no MIDI
    EXPECT_EQ(MUSIC_ErrorCode, MUSIC_InvalidCard);
    EXPECT_STREQ(MUSIC_ErrorString(MUSIC_Error), "Invalid Music device.");
    EXPECT_EQ(MUSIC_Init(9, 0), MUSIC_Error);
    EXPECT_EQ(MUSIC_Init(-2, 0), MUSIC_Ok);
    EXPECT_EQ(Mirel_MIDISoundDriver, 0);
    EXPECT_EQ(MUSIC_GetVolume(), 255);
    // Songs are parsed and measured, nothing sounds and no timer runs.
    MidiTrack t = notes({{0, 1}, {400, 2}});
    std::vector<uint8_t> song = midifile(0, 96, {t});
    EXPECT_EQ(MUSIC_PlaySong(song.data(), (uint32_t)song.size(), 0), MUSIC_Ok);
    EXPECT_EQ(MUSIC_SongPlaying(), 1);
    songposition len;
    MUSIC_GetSongLength(&len);
    EXPECT_EQ(len.measure, 2u);
    EXPECT_EQ(len.beat, 1u);
    EXPECT_EQ(len.tick, 16u);
    EXPECT_EQ(MUSIC_StopSong(), MUSIC_Ok);
    EXPECT_EQ(MUSIC_SongPlaying(), 0);
    EXPECT_EQ(MUSIC_Shutdown(), MUSIC_Ok);

    MIDI_SetMidiFuncs(nullptr);
    EXPECT_EQ(MIDI_PlaySong(song.data(), (uint32_t)song.size(), 0), MIDI_NullMidiModule);
    EXPECT_EQ(MIDI_SetVolume(10), 1);
    EXPECT_EQ(MIDI_GetVolume(), 1);
}
