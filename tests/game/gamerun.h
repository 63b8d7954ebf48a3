// Runs the game program headless in a scratch home folder and collects what it printed, for end-to-end tests.
#pragma once

#include "bytes.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace gamerun {

struct result {
    int status; // as pclose gives it: test with WIFEXITED / WEXITSTATUS
    std::string out;
};

// A command run through the shell, with what it printed on its standard output (a command adds 2>&1 for its
// errors); the status is -1 when it could not be started.
inline result runcommand(const std::string &cmd)
{
    result r{-1, ""};
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

// `zvkestrava args` with the dummy video and audio drivers, no display, the home and data folders inside `home`,
// and the group file `grp` (the sample data by default).
inline result rungame(const fixtures::TempDir &home, const std::string &args,
                      const std::string &grp = KSV_BINARY_DIR "/ksv.grp")
{
    const std::string cmd = "cd " + home.path() + " && env -u DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOME=" +
                            home.path() + " XDG_DATA_HOME=" + home.path() + "/data KSVGRP=" + grp + " " +
                            KSV_BINARY_DIR "/zvkestrava " + args + " 2>&1 </dev/null";
    return runcommand(cmd);
}

} // namespace gamerun
