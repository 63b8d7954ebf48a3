// The playthrough: the pilot plays level 1 inside the game along the route its level plan gives, at the default
// skill and without cheats, through the level's exit; the demo it writes is played back headless twice as the title
// screen's demo (a "demos.run" in the run's folder names it), with a sync recording and then a sync test, and both
// runs log that level 1 ended through its exit at the pilot's tic with the same kills and secrets.
#include <gtest/gtest.h>

#include "bytes.h"
#include "gamerun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string readtext(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

int number(const std::string &text, const std::string &before)
{
    const size_t at = text.find(before);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + before.size());
}

bool ok(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// The lines of a log that name the end of a level ("Level n ended at tic t: how, kills k/n, secrets s/n").
std::vector<std::string> levelends(const std::string &log)
{
    std::vector<std::string> out;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Level ", 0) == 0 && line.find(" ended at tic ") != std::string::npos) out.push_back(line);
    return out;
}

}  // namespace

TEST(Playthrough, LevelOneIsPlayedThroughItsExitAndItsDemoPlaysBackInStep)
{
    fixtures::TempDir home;
    const std::string user = home.path() + "/data/zvkestrava";
    ASSERT_EQ(std::system(("mkdir -p " + user).c_str()), 0);
    const std::string cfg = "[Setup]\nForceSetup = 0\n";
    ASSERT_TRUE(fixtures::writefile(user + "/ksv.cfg", std::vector<uint8_t>(cfg.begin(), cfg.end())));

    // The pilot's run.
    const gamerun::result pilot =
        gamerun::runcommand(KSV_BINARY_DIR "/ksvpilot -grp " KSV_BINARY_DIR "/ksv.grp -level 1 -out " + user +
                            "/level1.dmo 2>&1 </dev/null");
    ASSERT_TRUE(ok(pilot.status)) << pilot.out;
    const int tics = number(pilot.out, "Pilot: the level ended through its exit after ");
    ASSERT_GT(tics, 0) << pilot.out;
    const int kills = number(pilot.out, ", kills "), secrets = number(pilot.out, ", secrets ");
    EXPECT_GT(number(pilot.out, ", health "), 0) << "the pilot's line tells the health it finished with\n" << pilot.out;
    // The game's own line of the pilot's level, as the live run logged it.
    const std::vector<std::string> live = levelends(pilot.out);
    ASSERT_EQ(live.size(), 1u) << pilot.out;
    EXPECT_EQ(live[0].rfind(
                  "Level 1 ended at tic " + std::to_string(tics) + ": exit, kills " + std::to_string(kills) + "/", 0),
              0u)
        << live[0];
    EXPECT_NE(live[0].find(", secrets " + std::to_string(secrets) + "/"), std::string::npos) << live[0];

    // The title screen plays the demo its list names, as fast as the game runs it; the exit ends the title's cycle
    // and the game goes on into level 2, which the run ends after a tic (the limit counts the tics of the whole run).
    const std::string run = "level1.dmo\n";
    ASSERT_TRUE(fixtures::writefile(user + "/demos.run", std::vector<uint8_t>(run.begin(), run.end())));
    for (const char *mode : {"-demosyncrecord", "-demosynctest"}) {
        std::remove((user + "/ksv.log").c_str());
        const gamerun::result r =
            gamerun::rungame(home, std::string(mode) + " -fastdemo -endtics" + std::to_string(tics + 1));
        EXPECT_TRUE(ok(r.status)) << mode << "\n" << r.out;
        EXPECT_EQ(r.out.find("out of sync"), std::string::npos) << r.out;
        const std::vector<std::string> ends = levelends(readtext(user + "/ksv.log"));
        ASSERT_FALSE(ends.empty()) << mode << ": no level end logged\n" << r.out;
        EXPECT_EQ(ends.front(), live[0]) << mode;
    }
    // The sync recording holds the 9 bytes of every tic the pilot played.
    EXPECT_EQ(readtext(user + "/level1.dms").size(), 9u * (size_t)tics);
}

// The pilot plays each later level of the first episode from a fresh start (the weapons it starts with, the default
// skill, no cheats) along its plan's route to the level's end: the exit switch, and in level 4 the serpent's fall,
// after which the game runs the episode's end sequence and ends (the pilot's run asks it to).
class EpisodeLevel : public ::testing::TestWithParam<int> {};

TEST_P(EpisodeLevel, IsPlayedToItsEnd)
{
    const int level = GetParam();
    fixtures::TempDir home;
    const gamerun::result pilot =
        gamerun::runcommand(KSV_BINARY_DIR "/ksvpilot -grp " KSV_BINARY_DIR "/ksv.grp -level " + std::to_string(level) +
                            " -out " + home.path() + "/level.dmo 2>&1 </dev/null");
    EXPECT_TRUE(ok(pilot.status)) << pilot.out;
    const int tics = number(pilot.out, "Pilot: the level ended through its exit after ");
    EXPECT_GT(tics, 0) << pilot.out;
    const std::vector<std::string> ends = levelends(pilot.out);
    ASSERT_EQ(ends.size(), 1u) << pilot.out;
    EXPECT_EQ(ends[0].rfind("Level " + std::to_string(level) + " ended at tic " + std::to_string(tics) + ": exit,", 0),
              0u)
        << ends[0];
}

INSTANTIATE_TEST_SUITE_P(Playthrough, EpisodeLevel, ::testing::Values(2, 3, 4));

// The two compact levels after the episodes (the wreck on the shore, the shopping mall), each played the same way from
// a fresh start along its route to its exit switch.
INSTANTIATE_TEST_SUITE_P(CompactLevels, EpisodeLevel, ::testing::Values(21, 22));

// The first episode in one run: the pilot plays levels 1 to 3 one after the other, carrying health, armour, weapons
// and items from each into the next as the game does, and the game records the run as one demo (the first level's
// header, then every tic's record through each exit, the run stopping as level 4 begins) with the live run's sync
// bytes beside it. Played back with -dp, the game goes on through each exit into the next level reading the same
// file, and every tic's sync bytes equal the live run's: under the recording's settings and under others that change
// the players' flags at each level's start. A record changed in a later level puts the playback out of step there.
namespace {

const char *const OTHERCFG =
    "[Setup]\nForceSetup = 0\n[Options]\nAutoRun = 1\nAutoAim = 0\nMouseAimingOn = 1\nBorderNum = 5\n";
const char *const PLAINCFG = "[Setup]\nForceSetup = 0\n";

int tic(const std::string &levelend) { return number(levelend, " ended at tic "); }

// A run of the pilot in episode mode recorded into a demo in a temporary user folder, and its playback there.
class EpisodeDemo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(std::system(("mkdir -p " + user).c_str()), 0); }

    // The pilot plays from level `first` (with `more` arguments, such as -upto) and the game records the run into
    // `file` in the user folder; `live` is left holding the lines of each level's end.
    gamerun::result pilot(int first, const std::string &more, const std::string &file)
    {
        gamerun::result r = gamerun::runcommand(KSV_BINARY_DIR "/ksvpilot -grp " KSV_BINARY_DIR "/ksv.grp -level " +
                                                std::to_string(first) + " -episode " + more + " -out " + user +
                                                "/" + file + " 2>&1 </dev/null");
        live = levelends(r.out);
        return r;
    }

    // The game plays `file` back from the user folder with a sync test, under the configuration `cfg`.
    gamerun::result replay(const std::string &file, const char *cfg = PLAINCFG)
    {
        const std::string text(cfg);
        EXPECT_TRUE(fixtures::writefile(user + "/ksv.cfg", std::vector<uint8_t>(text.begin(), text.end())));
        return gamerun::rungame(home, "-dp" + file + " -demosynctest -fastdemo");
    }

    fixtures::TempDir home;
    const std::string user = home.path() + "/data/zvkestrava";
    std::vector<std::string> live;
};

}  // namespace

TEST_F(EpisodeDemo, LevelsOneToThreeReplayInOneDemoThroughEachExitTicByTic)
{
    const std::string demo = user + "/episode.dmo";
    const gamerun::result run = pilot(1, "-upto 3", "episode.dmo");
    ASSERT_TRUE(ok(run.status)) << run.out;
    ASSERT_EQ(live.size(), 3u) << run.out;
    int played = 0;
    for (int l = 0; l < 3; l++) {
        EXPECT_EQ(live[l].rfind("Level " + std::to_string(l + 1) + " ended at tic ", 0), 0u) << live[l];
        EXPECT_NE(live[l].find(": exit,"), std::string::npos) << live[l];
        played += tic(live[l]);
    }
    // The recording ends as the pilot stops the run, on level 4's first tic.
    const int recorded = number(run.out, "Demo " + demo + " recorded: ");
    EXPECT_EQ(recorded, played + 1) << run.out;
    // One header (one player), one record a tic and the end record; nine sync bytes a tic.
    EXPECT_EQ(readtext(demo).size(), 35u + 18 + 2 + 20 + 12u * (size_t)recorded + 12);
    EXPECT_EQ(readtext(user + "/episode.dms").size(), 9u * (size_t)recorded);

    for (const char *cfg : {PLAINCFG, OTHERCFG}) {
        const gamerun::result r = replay("episode.dmo", cfg);
        const char *which = cfg == OTHERCFG ? "other settings" : "the recording's settings";
        EXPECT_TRUE(ok(r.status)) << which << "\n" << r.out;
        EXPECT_EQ(levelends(r.out), live) << which << "\n" << r.out;
        for (int l = 1; l <= 3; l++)
            EXPECT_NE(r.out.find("the demo goes on into level " + std::to_string(l + 1) + "."), std::string::npos)
                << which << ": level " << l << "\n" << r.out;
        EXPECT_EQ(number(r.out, "Demo episode.dmo played: "), recorded) << which << "\n" << r.out;
        EXPECT_EQ(number(r.out, "Demo episode.dmo: the sync bytes of "), recorded) << which << "\n" << r.out;
    }

    // One record's turn changed a hundred tics into level 2, then into level 3: the sync check stops the playback
    // at that tic, after the exits before it were gone through in step.
    const std::vector<uint8_t> bytes = fixtures::readfile(demo), sync = fixtures::readfile(user + "/episode.dms");
    const size_t headerbytes = 35 + 18 + 2 + 20;
    for (const int at : {tic(live[0]) + 100, tic(live[0]) + tic(live[1]) + 100}) {
        std::vector<uint8_t> changed = bytes;
        changed[headerbytes + 12 * (size_t)at + 4] ^= 0x7f;  // the turn of the record of tic at + 1
        ASSERT_TRUE(fixtures::writefile(user + "/changed.dmo", changed));
        ASSERT_TRUE(fixtures::writefile(user + "/changed.dms", sync));
        const gamerun::result r = replay("changed.dmo");
        EXPECT_FALSE(ok(r.status)) << "tic " << at + 1 << "\n" << r.out;
        EXPECT_NE(r.out.find("Demo out of sync - Sync Byte Number 1 - Iteration " + std::to_string(at + 1) + "."),
                  std::string::npos)
            << "tic " << at + 1 << "\n" << r.out;
    }
}

// The episode's end ends its recording: level 4 played by the pilot until the serpent falls, the game goes on through
// the end sequence to the title screen, and the demo holds level 4's tics only; its playback ends at that exit
// instead of going on, every tic compared with the live run's sync bytes.
TEST_F(EpisodeDemo, TheEpisodesEndEndsItsDemo)
{
    const std::string demo = user + "/last.dmo";
    const gamerun::result run = pilot(4, "", "last.dmo");
    ASSERT_TRUE(ok(run.status)) << run.out;
    EXPECT_NE(run.out.find("Pilot: back at the title screen after the episode's end sequence"), std::string::npos)
        << run.out;
    ASSERT_EQ(live.size(), 1u) << run.out;
    const int tics = tic(live[0]);
    EXPECT_EQ(number(run.out, "Demo " + demo + " recorded: "), tics) << run.out;
    EXPECT_EQ(readtext(demo).size(), 35u + 18 + 2 + 20 + 12u * (size_t)tics + 12);

    const gamerun::result r = replay("last.dmo");
    EXPECT_TRUE(ok(r.status)) << r.out;
    EXPECT_EQ(levelends(r.out), live) << r.out;
    EXPECT_EQ(number(r.out, "Demo last.dmo played: the level ended through its exit at tic "), tics) << r.out;
    EXPECT_EQ(r.out.find("goes on"), std::string::npos) << r.out;
    EXPECT_EQ(number(r.out, "Demo last.dmo: the sync bytes of "), tics) << r.out;
}

// The sumo's fall in level 11 has an end sequence, but the second episode goes on from it into level 12: the pilot's
// episode run plays level 11 until the sumo falls, the game shows the sequence and begins level 12 (where -upto stops
// the run), and the recording holds level 11's tics and level 12's first. Played back, the game goes on through that
// exit into level 12 as the live run did, every tic compared with its sync bytes.
TEST_F(EpisodeDemo, TheSumosFallGoesOnIntoTheNextLevel)
{
    const std::string demo = user + "/sumo.dmo";
    const gamerun::result run = pilot(11, "-upto 11", "sumo.dmo");
    ASSERT_TRUE(ok(run.status)) << run.out;
    EXPECT_NE(run.out.find("Pilot: level 11 ended through its exit after "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Pilot: stopped as the level after level 11 began."), std::string::npos) << run.out;
    ASSERT_EQ(live.size(), 1u) << run.out;
    const int tics = tic(live[0]);
    EXPECT_EQ(number(run.out, "Demo " + demo + " recorded: "), tics + 1) << run.out;
    EXPECT_EQ(readtext(user + "/sumo.dms").size(), 9u * (size_t)(tics + 1));

    const gamerun::result r = replay("sumo.dmo");
    EXPECT_TRUE(ok(r.status)) << r.out;
    EXPECT_EQ(levelends(r.out), live) << r.out;
    EXPECT_NE(r.out.find("the demo goes on into level 12."), std::string::npos) << r.out;
    EXPECT_EQ(number(r.out, "Demo sumo.dmo: the sync bytes of "), tics + 1) << r.out;
}

// The whole first episode in one run at the default skill: the pilot plays levels 1 to 4 one after the other, health,
// armour, weapons and inventory carried on as the game carries them, until the serpent falls, and the game goes on
// through the end sequence back to the title. The demo holds every level's tics; played back it goes on through each
// exit into the next level and ends at the serpent's fall, every tic in step with the live run's sync bytes.
TEST_F(EpisodeDemo, TheFirstEpisodeIsPlayedInOneRunAndReplaysInStep)
{
    const gamerun::result run = pilot(1, "", "episode1.dmo");
    ASSERT_TRUE(ok(run.status)) << run.out;
    EXPECT_NE(run.out.find("Pilot: back at the title screen after the episode's end sequence"), std::string::npos)
        << run.out;
    ASSERT_EQ(live.size(), 4u) << run.out;
    int played = 0;
    for (int l = 0; l < 4; l++) {
        EXPECT_EQ(live[l].rfind("Level " + std::to_string(l + 1) + " ended at tic ", 0), 0u) << live[l];
        EXPECT_NE(live[l].find(": exit,"), std::string::npos) << live[l];
        played += tic(live[l]);
    }
    EXPECT_GT(number(run.out, "the episode's last, ended through its exit after "), 0) << run.out;

    const gamerun::result r = replay("episode1.dmo");
    EXPECT_TRUE(ok(r.status)) << r.out;
    EXPECT_EQ(levelends(r.out), live) << r.out;
    for (int l = 1; l <= 3; l++)
        EXPECT_NE(r.out.find("the demo goes on into level " + std::to_string(l + 1) + "."), std::string::npos)
            << "level " << l << "\n" << r.out;
    EXPECT_EQ(number(r.out, "Demo episode1.dmo played: the level ended through its exit at tic "), played) << r.out;
    EXPECT_EQ(number(r.out, "Demo episode1.dmo: the sync bytes of "), played) << r.out;
}
