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
