// Replacing a user's file: contents, kept permissions, links followed, nothing left behind on failure.
#include "filewrite.h"

#include "bytes.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> bytesof(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

mode_t modeof(const std::string &p)
{
    struct stat st;
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// The names in a folder other than . and ..
std::vector<std::string> listdir(const std::string &dir)
{
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent *e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
}

TEST(FileWrite, ReplacedFileKeepsItsMode)
{
    fixtures::TempDir tmp;
    const std::string p = tmp.file("game.cfg");
    for (mode_t mode : {0644, 0640, 0664, 0600}) {
        ASSERT_TRUE(fixtures::writefile(p, bytesof("old contents, longer than the new")));
        ASSERT_EQ(chmod(p.c_str(), mode), 0);
        ASSERT_TRUE(filereplace(p.c_str(), "new", 3));
        EXPECT_EQ(fixtures::readfile(p), bytesof("new"));
        EXPECT_EQ(modeof(p), mode) << std::oct << mode;
    }
    EXPECT_EQ(listdir(tmp.path()).size(), 1u);
}

TEST(FileWrite, NewFileTakesTheUmaskMode)
{
    fixtures::TempDir tmp;
    const mode_t old = umask(027);
    const std::string p = tmp.file("fresh.map");
    const bool ok = filereplace(p.c_str(), "abc", 3);
    umask(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(modeof(p), (mode_t)0640);
}

TEST(FileWrite, LinkIsFollowedAndKept)
{
    fixtures::TempDir tmp;
    ASSERT_EQ(mkdir(tmp.file("real").c_str(), 0755), 0);
    const std::string target = tmp.file("real/user.cfg"), link = tmp.file("user.cfg");
    ASSERT_TRUE(fixtures::writefile(target, bytesof("old")));
    ASSERT_EQ(chmod(target.c_str(), 0604), 0);
    ASSERT_EQ(symlink("real/user.cfg", link.c_str()), 0);

    ASSERT_TRUE(filereplace(link.c_str(), "replaced", 8));
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a plain file";
    EXPECT_EQ(fixtures::readfile(target), bytesof("replaced"));
    EXPECT_EQ(modeof(target), (mode_t)0604);
    EXPECT_EQ(listdir(tmp.file("real")).size(), 1u);
}

// A link whose target does not exist, a link into a missing folder and a link to itself are refused: no file is
// created through a link (one that came with an archive may point anywhere); in every case the link stays a link.
TEST(FileWrite, DanglingAndEndlessLinksStayLinks)
{
    fixtures::TempDir tmp;
    const std::string dangling = tmp.file("new.cfg"), intomissing = tmp.file("lost.cfg"), loop = tmp.file("loop.cfg");
    ASSERT_EQ(symlink("made.cfg", dangling.c_str()), 0);
    ASSERT_EQ(symlink("missing/x.cfg", intomissing.c_str()), 0);
    ASSERT_EQ(symlink("loop.cfg", loop.c_str()), 0);

    errno = 0;
    EXPECT_FALSE(filereplace(dangling.c_str(), "made", 4));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_NE(access(tmp.file("made.cfg").c_str(), F_OK), 0) << "a file was created through a dangling link";
    EXPECT_FALSE(filereplace(intomissing.c_str(), "x", 1));
    EXPECT_FALSE(filereplace(loop.c_str(), "x", 1));
    EXPECT_EQ(errno, ELOOP);
    for (const std::string &l : {dangling, intomissing, loop}) {
        struct stat st;
        ASSERT_EQ(lstat(l.c_str(), &st), 0) << l;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << l << " was replaced by a plain file";
    }
    EXPECT_EQ(listdir(tmp.path()).size(), 3u);
}

// A write past the process's file-size limit (ulimit -f) fails as a full disk does: the old file stays, no
// temporary file is left, and the program goes on (the limit's signal would end it). In a child, whose end the
// test reads.
TEST(FileWrite, AFileSizeLimitFailsLikeAFullDisk)
{
    fixtures::TempDir tmp;
    const std::string p = tmp.file("game3.sav");
    ASSERT_TRUE(fixtures::writefile(p, bytesof("the old save")));
    const std::vector<char> big(64 << 10, 'n');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit lim = {16 << 10, 16 << 10};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
        errno = 0;
        const bool ok = filereplace(p.c_str(), big.data(), big.size());
        _exit(ok ? 1 : errno == EFBIG ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write succeeded, 2: another error than EFBIG";
    EXPECT_EQ(fixtures::readfile(p), bytesof("the old save"));
    EXPECT_EQ(listdir(tmp.path()).size(), 1u) << "a temporary file was left";
}

// Only a regular file (a link to one included) is opened for reading; a named pipe, a folder or a device gives
// null at once instead of an open or a read that waits for ever.
TEST(FileWrite, OnlyRegularFilesAreOpenedForReading)
{
    fixtures::TempDir tmp;
    const std::string plain = tmp.file("plain.sav"), link = tmp.file("link.sav"), fifo = tmp.file("pipe.sav");
    ASSERT_TRUE(fixtures::writefile(plain, bytesof("abc")));
    ASSERT_EQ(symlink("plain.sav", link.c_str()), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &ok : {plain, link}) {
        FILE *f = fileopenregular(ok.c_str());
        ASSERT_NE(f, nullptr) << ok;
        char b[4] = {};
        EXPECT_EQ(std::fread(b, 1, 3, f), 3u);
        EXPECT_STREQ(b, "abc");
        std::fclose(f);
    }
    for (const std::string &refused : {fifo, tmp.path(), std::string("/dev/zero"), tmp.file("absent.sav")}) {
        FILE *f = fileopenregular(refused.c_str());
        EXPECT_EQ(f, nullptr) << refused;
        if (f) std::fclose(f);
    }

    bool islink = true;
    EXPECT_EQ(filekindof(plain.c_str(), &islink), FILEKIND_REGULAR);
    EXPECT_FALSE(islink);
    EXPECT_EQ(filekindof(link.c_str(), &islink), FILEKIND_REGULAR);
    EXPECT_TRUE(islink);
    EXPECT_EQ(filekindof(fifo.c_str(), &islink), FILEKIND_OTHER);
    EXPECT_FALSE(islink);
    ASSERT_EQ(symlink("nothing.sav", tmp.file("dangling.sav").c_str()), 0);
    EXPECT_EQ(filekindof(tmp.file("dangling.sav").c_str(), &islink), FILEKIND_NONE);
    EXPECT_TRUE(islink);
}

TEST(FileWrite, FailureLeavesTheOldFile)
{
    fixtures::TempDir tmp;
    // A folder in the file's place: the rename fails, the temporary file goes.
    ASSERT_EQ(mkdir(tmp.file("taken").c_str(), 0755), 0);
    EXPECT_FALSE(filereplace(tmp.file("taken").c_str(), "x", 1));
    EXPECT_EQ(listdir(tmp.path()).size(), 1u);
    // A folder that does not exist.
    EXPECT_FALSE(filereplace(tmp.file("nowhere/x.cfg").c_str(), "x", 1));
}

TEST(FileWrite, CreateNeverOverwrites)
{
    fixtures::TempDir tmp;
    const std::string p = tmp.file("shot0000.tga");
    ASSERT_TRUE(filecreate(p.c_str(), "one", 3));
    errno = 0;
    EXPECT_FALSE(filecreate(p.c_str(), "two", 3));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(fixtures::readfile(p), bytesof("one"));
    EXPECT_EQ(listdir(tmp.path()).size(), 1u);
}

} // namespace
