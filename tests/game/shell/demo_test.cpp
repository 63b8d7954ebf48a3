// Demo files in one process: damaged headers refused before anything is taken, a sound header taken and given
// back, input records read whole across the buffer, the sync file's name, and the recorder's file.
#include <gtest/gtest.h>

#include "demo.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "sprite.h"
#include "cmdline.h"
#include "net.h"
#include "player.h"
#include "predict.h"

#include "bytes.h"
#include "demowriter.h"
#include "mmulti.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::DemoInput;
using fixtures::DemoWriter;

// The demo state is global, so SetUp and TearDown both call DemoTerm and no open file or borrowed
// setting passes from one test to the next. Tests start as playback for a single player; the
// recorder test switches DemoPlaying off itself.
class Demo : public testing::Test {
protected:
    fixtures::TempDir dir;
    void SetUp() override
    {
        // This has to come before the assignments: ending a demo gives back the player count,
        // skill and rules saved at its start, and would overwrite the values set below.
        DemoTerm();
        numplayers = 1;
        connecthead = 0;
        connectpoint2[0] = -1;
        myconnectindex = 0;
        CommEnabled = 0;
        Skill = 2;
        std::memset(&gNet, 0, sizeof(gNet));
        DemoPlaying = 1;
        DemoMode = 0;
        DemoSyncTest = DemoSyncRecord = 0;
        FakeMultiNumPlayers = 0;
    }
    void TearDown() override
    {
        DemoTerm();
        DemoPlaying = 0;
        DemoSyncTest = DemoSyncRecord = 0;
        // An empty name keeps a later test from recording to this test's path, whose directory is
        // gone by then.
        DemoRecordName[0] = 0;
    }
    // Writes the demo and makes it the one to play.
    std::string use(const std::vector<uint8_t> &bytes, const std::string &name = "test.dmo")
    {
        // The full path is returned because the refusal message names the file by it.
        const std::string path = dir.file(name);
        EXPECT_TRUE(fixtures::writefile(path, bytes));
        std::snprintf(DemoFileName, sizeof(DemoFileName), "%s", path.c_str());
        return path;
    }
};

// Each index gives a recognisable record: rec(5) has vel 15, svel -5, angvel 5, aimvel -5 and bits
// 80. The remainders keep the two small fields within 8 bits. The shift leaves the low four bits
// clear, so no record can be mistaken for the end mark of all ones.
DemoInput rec(int i)
{
    return DemoInput{(int16_t)(i * 3), (int16_t)-i, (int8_t)(i % 100), (int8_t) - (i % 50), (uint32_t)i << 4};
}

TEST_F(Demo, DamagedDemosAreRefusedBeforeAnythingIsTaken)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    // Each case starts from a good demo with two records and damages one thing, so a refusal can
    // be put down to that change.
    auto with = [](auto change) {
        DemoWriter w;
        w.input = {rec(1), rec(2)};
        change(w);
        return w.bytes();
    };
    std::vector<uint8_t> shortheader = with([](DemoWriter &) {});
    // One byte less than the 35 that come before the players.
    shortheader.resize(34);
    std::vector<uint8_t> cutplayers = with([](DemoWriter &w) {
        w.playercount = 3;
        w.players.resize(3);
        w.input.clear();
        w.endrecord = false;
    });
    // The file claims three players but stops after two entries of 18 bytes, at byte 71. The
    // records and the end record were left out above, so nothing follows that could be taken for
    // the third.
    cutplayers.resize(35 + 2 * 18);
    const std::vector<Case> cases = {
        {"shorter than its header", shortheader},
        {"empty", {}},
        {"no players", with([](DemoWriter &w) { w.playercount = 0; })},
        {"nine players", with([](DemoWriter &w) {
             w.playercount = 9;
             w.players.resize(9);
         })},
        {"map name not ended in its field", with([](DemoWriter &w) { w.map = std::string(16, 'm'); })},
        {"no map name", with([](DemoWriter &w) { w.map = ""; })},
        {"song name not ended in its field", with([](DemoWriter &w) { w.song = std::string(16, 's'); })},
        {"level 40", with([](DemoWriter &w) { w.level = 40; })},
        {"ends inside the players", cutplayers},
        {"skill 9", with([](DemoWriter &w) { w.skill = 9; })},
        {"unknown game type", with([](DemoWriter &w) { w.rules.gametype = 7; })},
    };
    for (const Case &c : cases) {
        const std::string path = use(c.bytes);
        // A name no demo carries shows that the refused header was not copied even in part; the
        // player count, skill and game type below are checked against SetUp's values for the same
        // reason.
        std::snprintf(LevelName, sizeof(LevelName), "before.map");
        testing::internal::CaptureStdout();
        EXPECT_EQ(DemoPlaySetup(), -1) << c.what;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("File " + path + " is not a valid demo file."), std::string::npos) << c.what << ": " << out;
        EXPECT_EQ(DemoFileIn, -1) << c.what;
        EXPECT_EQ(numplayers, 1) << c.what;
        EXPECT_EQ(Skill, 2) << c.what;
        EXPECT_EQ(gNet.GameType, 0) << c.what;
        EXPECT_STREQ(LevelName, "before.map") << c.what;
    }

    // A file that does not exist gets the same answer as a damaged one.
    std::snprintf(DemoFileName, sizeof(DemoFileName), "%s", dir.file("missing.dmo").c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(DemoPlaySetup(), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("missing.dmo is not a valid demo file."), std::string::npos);

    // Level 30 and 8 players are the limits, not faults.
    use(with([](DemoWriter &w) {
        w.level = 30;
        w.playercount = 8;
        w.players.resize(8);
        w.input.clear();
    }));
    EXPECT_EQ(DemoPlaySetup(), 0);
    EXPECT_EQ(numplayers, 8);
}

TEST_F(Demo, HeaderSetsTheGameAndTheEndGivesTheMachineItsOwnBack)
{
    DemoWriter w;
    w.map = "$SHRINE.MAP";
    w.song = "e1l02.mid";
    w.level = 3;
    w.playercount = 4;
    w.players.assign(4, fixtures::DemoPlayer{100, 200, -300, 0x200, 512});
    w.skill = 1;
    w.rules.gametype = 1;
    w.rules.killgoal = 5;
    w.rules.timelimit = 7200;
    w.rules.timeleft = 7200;
    w.rules.teamplay = 1;
    w.rules.nuke = 0;
    use(w.bytes());
    // The machine's own goal is set before playback starts. The demo's 5 must replace it, and
    // DemoTerm must bring the 77 back.
    gNet.KillGoal = 77;
    EXPECT_EQ(DemoPlaySetup(), 0);
    EXPECT_EQ(Level, 3);
    EXPECT_STREQ(LevelName, "$SHRINE.MAP");
    EXPECT_STREQ(DemoLevelName, "$SHRINE.MAP");
    EXPECT_STREQ(LevelSong, "e1l02.mid");
    EXPECT_EQ(numplayers, 4);
    EXPECT_EQ(FakeMultiNumPlayers, 4);
    std::vector<int32_t> order;
    // The walk stops after nine players, so a list wrongly closed into a ring fails the comparison
    // instead of looping for ever.
    for (int32_t p = connecthead; p >= 0 && order.size() < 9; p = connectpoint2[p]) order.push_back(p);
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(Skill, 1);
    EXPECT_EQ(gNet.GameType, 1);
    EXPECT_EQ(gNet.KillGoal, 5);
    EXPECT_EQ(gNet.TimeLimit, 7200);
    EXPECT_EQ(gNet.TeamPlay, 1);
    EXPECT_EQ(gNet.Nuke, 0);
    EXPECT_GE(DemoFileIn, 0);

    // Ending the demo undoes the whole header at once: the player list is cut back to one, and
    // skill and rules return to what they were before DemoPlaySetup.
    DemoTerm();
    EXPECT_EQ(DemoFileIn, -1);
    EXPECT_EQ(numplayers, 1);
    EXPECT_EQ(connectpoint2[0], -1);
    EXPECT_EQ(Skill, 2);
    EXPECT_EQ(gNet.KillGoal, 77);
    EXPECT_EQ(gNet.GameType, 0);
    EXPECT_EQ(FakeMultiNumPlayers, 0);
}

TEST_F(Demo, RecordsAreReadWholeAcrossTheBuffer)
{
    DemoWriter w;
    // Three records more than the buffer holds force a second read that fills only its beginning.
    for (int i = 0; i < DEMO_BUFFER_MAX + 3; i++) w.input.push_back(rec(i + 1));
    w.endrecord = false;
    std::vector<uint8_t> bytes = w.bytes();
    // A last record cut off after 10 of its 12 bytes: its action bits are half there, and it is no input.
    const std::vector<uint8_t> cut = fixtures::demorecord(rec(9999));
    bytes.insert(bytes.end(), cut.begin(), cut.begin() + 10);
    use(bytes);
    ASSERT_EQ(DemoPlaySetup(), 0);
    // DemoPlaySetup has already read the first buffer. Its first, second and last places are
    // compared, as a wrong record size would shift the later ones most.
    for (int i : {0, 1, DEMO_BUFFER_MAX - 1}) {
        const DemoInput want = rec(i + 1);
        EXPECT_EQ(DemoBuffer[i].vel, want.vel) << i;
        EXPECT_EQ(DemoBuffer[i].svel, want.svel) << i;
        EXPECT_EQ(DemoBuffer[i].angvel, want.angvel) << i;
        EXPECT_EQ(DemoBuffer[i].aimvel, want.aimvel) << i;
        EXPECT_EQ(DemoBuffer[i].bits, want.bits) << i;
    }
    // The second read starts again at place 0 with the record after the last one, so none may be
    // lost or repeated between the two.
    DemoReadBuffer();
    for (int i = 0; i < 3; i++) EXPECT_EQ(DemoBuffer[i].bits, rec(DEMO_BUFFER_MAX + i + 1).bits) << i;
    EXPECT_EQ(DemoBuffer[3].bits, 0xFFFFFFFFu) << "the cut record reads as the end";
    // The places after the data must hold the end mark too, not records left from the first read.
    EXPECT_EQ(DemoBuffer[DEMO_BUFFER_MAX - 1].bits, 0xFFFFFFFFu);
}

TEST_F(Demo, SyncFileNameReplacesTheFirstDotOfTheFilesOwnName)
{
    // Only the part after the last slash is searched, so the dots in "/a.b/c/demo.dmo" do not
    // count before "demo". From the first dot on, everything is replaced: "two.dots.dmo" becomes
    // "two.dms". A name without a dot gets the ending added.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"demo.dmo", "demo.dms"},
        {"two.dots.dmo", "two.dms"},
        {"plain", "plain.dms"},
        {"/a.b/c/demo.dmo", "/a.b/c/demo.dms"},
        {"dir.d/noext", "dir.d/noext.dms"},
    };
    for (const auto &[demo, sync] : cases) EXPECT_EQ(DemoSyncFileName(demo.c_str()), sync) << demo;
}

TEST_F(Demo, SyncTestWithoutItsSyncFileIsRefused)
{
    DemoWriter w;
    w.input = {rec(1)};
    use(w.bytes());
    DemoSyncTest = 1;
    testing::internal::CaptureStdout();
    // The demo itself is good; the missing sync file alone stops the playback, and the demo file
    // must not stay open.
    EXPECT_EQ(DemoPlaySetup(), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("test.dms"), std::string::npos);
    EXPECT_EQ(DemoFileIn, -1);

    // With it there, the playback compares against it.
    ASSERT_TRUE(fixtures::writefile(dir.file("test.dms"), std::vector<uint8_t>(9, 0)));
    EXPECT_EQ(DemoPlaySetup(), 0);
    EXPECT_NE(DemoSyncFile, nullptr);
    DemoTerm();
    EXPECT_EQ(DemoSyncFile, nullptr);
}

// The recorder's file, read back against the layout: three players' header, 2048 + 5 records written in two
// buffers, the end record, and nothing left beside it.
TEST_F(Demo, RecorderWritesHeaderRecordsAndEnd)
{
    DemoPlaying = 0;
    const std::string path = dir.file("rec.dmo");
    std::snprintf(DemoRecordName, sizeof(DemoRecordName), "%s", path.c_str());
    std::snprintf(LevelName, sizeof(LevelName), "portals.map");
    std::snprintf(LevelSong, sizeof(LevelSong), "e1l03.mid");
    Level = 0;
    Skill = 3;
    gNet.GameType = 3;
    gNet.KillGoal = 9;
    numplayers = 3;
    // The three players are linked 0, 1, 2, with -1 as the end.
    connectpoint2[0] = 1;
    connectpoint2[1] = 2;
    connectpoint2[2] = -1;
    for (int p = 0; p < 3; p++) {
        // Each player gets different values, so entries written in the wrong order or twice would
        // change the file.
        Player[p].PosX = 1000 * p;
        Player[p].PosY = -7 * p;
        Player[p].PosZ = 256 * p;
        Player[p].Flags = 0x100200u + (uint32_t)p;
        Player[p].Ang = (int16_t)(100 + p);
    }
    DemoRecordStart();
    ASSERT_EQ(DemoRecording, 1);
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), -1) << "the file is written beside its name until the end";

    // The expected file is built by the fixture's own writer from the same values, so the recorder
    // is checked against a separate account of the layout.
    DemoWriter want;
    want.map = "portals.map";
    want.song = "e1l03.mid";
    want.playercount = 3;
    want.players.clear();
    for (int p = 0; p < 3; p++)
        want.players.push_back({1000 * p, -7 * p, 256 * p, 0x100200u + (uint32_t)p, (int16_t)(100 + p)});
    want.skill = 3;
    want.rules = {};
    want.rules.gametype = 3;
    want.rules.killgoal = 9;
    // SetUp zeroed the game rules, so the header must carry 0 for these two as well.
    want.rules.autoaim = 0;
    want.rules.nuke = 0;
    for (int i = 0; i < DEMO_BUFFER_MAX + 5; i++) want.input.push_back(rec(i + 1));

    // This fills the next free place and moves DemoRecCnt on, without looking at the buffer's end.
    // DemoWriteBuffer must therefore run after DEMO_BUFFER_MAX records, before another is put.
    auto put = [](int i) {
        const DemoInput r = rec(i + 1);
        InputPacketRec &b = DemoBuffer[DemoRecCnt++];
        b.vel = r.vel;
        b.svel = r.svel;
        b.angvel = r.angvel;
        b.aimvel = r.aimvel;
        b.pad[0] = b.pad[1] = 0;
        b.bits = r.bits;
    };
    for (int i = 0; i < DEMO_BUFFER_MAX; i++) put(i);
    DemoWriteBuffer();
    EXPECT_EQ(DemoRecCnt, 0);
    for (int i = DEMO_BUFFER_MAX; i < DEMO_BUFFER_MAX + 5; i++) put(i);
    DemoTerm();  // the level ends: the rest and the end record go out
    EXPECT_EQ(DemoRecording, 0);
    // Comparing all bytes covers the header, the seam between the two buffers and the end record
    // at once.
    EXPECT_EQ(fixtures::readfile(path), want.bytes());
    // Once the recording is complete, only the file under its final name may remain.
    EXPECT_EQ(stat((path + ".part").c_str(), &st), -1);
    EXPECT_EQ(DemoWriteFailed, 0);
}

}  // namespace
