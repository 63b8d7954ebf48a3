// Both programs start through the platform layer on the dummy drivers and end cleanly.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The sample data, a user folder inside the build, one showcase map and a short run.
const std::string GAMEARGS = std::string(" -map flat.map -endtics4");
const std::string GAMEENV = std::string("KSVGRP=") + KSV_BINARY_DIR + "/ksv.grp XDG_DATA_HOME=" + KSV_BINARY_DIR + "/test-output/programs-data ";

struct result {
    int status;
    std::string out;
};

result runprogram(const std::string &cmd)
{
    result r{-1, ""};
    FILE *p = popen(("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + GAMEENV + cmd + " 2>&1 </dev/null").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

TEST(Programs, StartAndExitCleanly)
{
    // The editor, with no map, starts in its 2D mode; a script closes the window, which opens the 2D menu, and
    // chooses Quit without saving.
    const std::string script = std::string(KSV_BINARY_DIR) + "/test-output/programs-editor.txt";
    if (FILE *f = std::fopen(script.c_str(), "w")) {
        std::fputs("quit\nwait 2\ntype q\nwait\ntype y\nwait\ntype n\n", f);
        std::fclose(f);
    }
    for (const char *prog : {"zvkestrava", "vorlen-editor"}) {
        // The game needs its data and a map to play; it runs a few tics and ends.
        const std::string args = std::string(prog) == "zvkestrava" ? GAMEARGS : " -script " + script;
        result r = runprogram(std::string(KSV_BINARY_DIR) + "/" + prog + args);
        ASSERT_TRUE(WIFEXITED(r.status)) << prog << "\n" << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), 0) << prog << "\n" << r.out;
        EXPECT_NE(r.out.find("Initialising SDL system interface (compiled with SDL version 1.2."), std::string::npos)
            << prog << "\n" << r.out;
        EXPECT_NE(r.out.find("Using \"dummy\" video driver\n"), std::string::npos) << prog << "\n" << r.out;
        EXPECT_NE(r.out.find("Initialising timer\n"), std::string::npos) << prog << "\n" << r.out;
    }
}

TEST(Programs, MissingOpenGLDriverOnlyDisablesOpenGL)
{
    result r = runprogram("VORLEN_GLDRV=/nonexistent/libGL.so.1 " + std::string(KSV_BINARY_DIR) + "/zvkestrava" + GAMEARGS);
    ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
    EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.out;
    EXPECT_NE(r.out.find("Loading /nonexistent/libGL.so.1\n"
                         "Failed loading OpenGL driver. GL modes will be unavailable.\n"),
              std::string::npos)
        << r.out;
}

} // namespace
