// The end of the first episode the way the game reaches it: the pilot plays level 4 at the default skill until the
// serpent falls, the game runs the episode's end sequence (the serpent's film, the bonus screen) and must then come
// back to the title screen with the main menu up, and stay there: no new level, no quit, no loop through the film.
#include <gtest/gtest.h>

#include "gamerun.h"

#include "bytes.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

std::string runpilot(const fixtures::TempDir &home, const std::string &args, int *status)
{
    const std::string cmd = "cd " + home.path() + " && " KSV_BINARY_DIR "/ksvpilot -grp " KSV_BINARY_DIR "/ksv.grp " +
                            args + " 2>&1 </dev/null";
    const gamerun::result r = gamerun::runcommand(cmd);
    *status = r.status;
    return r.out;
}

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

}  // namespace

TEST(EpisodeEnd, TheSerpentsFallLeadsThroughTheEndSequenceBackToTheTitleMenu)
{
    fixtures::TempDir home;
    int status = -1;
    const std::string out = runpilot(home, "-level 4 -episode", &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;

    // Level 4 ended through its exit (the boss's death), once, and the pilot saw the episode end there.
    const size_t ended = out.find("Level 4 ended at tic ");
    ASSERT_NE(ended, std::string::npos) << out;
    EXPECT_EQ(out.compare(out.find(": ", ended), 7, ": exit,"), 0) << out.substr(ended, 80);
    const size_t follows = out.find("Pilot: level 4, the episode's last, ended through its exit");
    ASSERT_NE(follows, std::string::npos) << out;

    // Then the title screen: the level number back to the title's, the main menu up for a while, and only then the
    // game's end, which the pilot asked for. No level began or ended in between.
    const size_t back =
        out.find("Pilot: back at the title screen after the episode's end sequence: Level 0, the main menu up");
    ASSERT_NE(back, std::string::npos) << out;
    EXPECT_LT(ended, follows);
    EXPECT_LT(follows, back);
    EXPECT_EQ(count(out, " ended at tic "), 1u) << out;
    const size_t gameend = out.find("Game end: ");
    ASSERT_NE(gameend, std::string::npos) << out;
    EXPECT_GT(gameend, ended);
}
