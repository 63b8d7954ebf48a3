// The doors level end to end: the game runs "doors.map" headless, and refuses a copy whose vertical mover names
// a kind it does not have.
#include <gtest/gtest.h>

#include "bytes.h"
#include "doorslevel.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The status is the raw value from pclose, to be read with WIFEXITED and WEXITSTATUS, or -1 when
// popen failed.
struct result {
    int status;
    std::string out;
};

result rungame(const fixtures::TempDir &home, const std::string &args)
{
    // Standard error joins standard output so that refusal messages are caught too, and input
    // comes from /dev/null so the game cannot wait for typing.
    const std::string cmd = "cd " + home.path() + " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" +
                            home.path() + " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" KSV_BINARY_DIR
                            "/ksv.grp " KSV_BINARY_DIR "/zvkestrava " + args + " 2>&1 </dev/null";
    result r{-1, ""};
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    // pclose waits for the command to end, so it comes after the output has been read to its end.
    r.status = pclose(p);
    return r;
}

TEST(DoorsRun, TheDoorsLevelRuns600Tics)
{
    fixtures::TempDir home;
    const result r = rungame(home, "-map doors.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Ending the game after 600 game tics."), std::string::npos) << r.out;
}

TEST(DoorsRun, ACopyWithAMoverOfKindFiveIsRefused)
{
    fixtures::TempDir home;
    fixtures::MapBuilder b = fixtures::doorsmap();
    int n = 0;
    // The counter is reached only when picture and hitag both match, so just the first such sprite
    // gets shade 5 and later ones keep theirs.
    for (int s = 0; s < b.numsprites(); s++)
        if (b.sprite(s).picnum == 2307 && b.sprite(s).hitag == 92 && n++ == 0) b.sprite(s).shade = 5;
    ASSERT_TRUE(b.write(home.file("bad.map"), 7));
    const result r = rungame(home, "-map bad.map -endtics600");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_NE(WEXITSTATUS(r.status), 0) << r.out;
    // A non-zero exit alone could have another cause; the message ties the refusal to the changed
    // shade.
    EXPECT_NE(r.out.find("vertical mover kind (shade) 5 is none of 0..3"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Ending the game"), std::string::npos) << r.out;
}

} // namespace
