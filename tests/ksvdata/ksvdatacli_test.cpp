// The data tool's command line: help and options are answered, never taken for the file to write.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "bytes.h"

namespace {

struct Ran {
    int status;
    std::string out;
};

Ran ksvdata(const fixtures::TempDir &dir, const std::string &args)
{
    const std::string cmd = "cd " + dir.path() + " && " KSV_BINARY_DIR "/ksvdata " + args + " 2>&1";
    Ran r{-1, ""};
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1024];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) r.out.append(buf, n);
    r.status = pclose(p);
    return r;
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(KsvdataCommandLine, HelpAndUnknownOptionsWriteNothing)
{
    struct Case {
        const char *args;
        int status;
        const char *file; // what a tool that took the option for a path would have written
    } cases[] = {
        {"--help", 0, "--help"}, {"-h", 0, "-h"}, {"-x", 2, "-x"}, {"", 2, nullptr}, {"a.grp b.grp", 2, "a.grp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        fixtures::TempDir dir;
        const Ran r = ksvdata(dir, c.args);
        ASSERT_TRUE(WIFEXITED(r.status)) << r.out;
        EXPECT_EQ(WEXITSTATUS(r.status), c.status) << r.out;
        EXPECT_NE(r.out.find("usage: ksvdata <output.grp>"), std::string::npos) << r.out;
        if (c.file) {
            EXPECT_FALSE(exists(dir.file(c.file)));
        }
    }
}

} // namespace
