// Replacing a user's file: contents, kept permissions, links followed, nothing left behind on failure.
#include "filewrite.h"

#include "bytes.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// Checks what filereplace and filecreate leave on disk, each test in a temporary folder of its
// own. A test sets up files, modes or links, makes the call, then compares contents and permission
// bits. Counting the names in the folder afterwards shows whether a temporary file was left
// behind.
std::vector<uint8_t> bytesof(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

mode_t modeof(const std::string &p)
{
    struct stat st;
    EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
    return st.st_mode & 07777;
}

// The names in a folder other than . and ..
std::vector<std::string> listdir(const std::string &dir)
{
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    // A folder that can't be opened gives an empty list, which fails the callers' size checks.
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
    // 0664 is a telling case: under a umask of 022, a file merely created afresh would lose its
    // group write bit.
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
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test. A new file asks for 0666, and 0666 without the bits of 027 is 0640.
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
    // The target is relative to the link's own folder, not to the working folder.
    ASSERT_EQ(symlink("real/user.cfg", link.c_str()), 0);

    ASSERT_TRUE(filereplace(link.c_str(), "replaced", 8));
    struct stat st;
    // lstat looks at the link itself, where stat would follow it and report the target.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a plain file";
    EXPECT_EQ(fixtures::readfile(target), bytesof("replaced"));
    EXPECT_EQ(modeof(target), (mode_t)0604);
    EXPECT_EQ(listdir(tmp.file("real")).size(), 1u);
}

// A link whose target does not exist yet gets its target written; a link into a missing folder and a link to
// itself are refused; in every case the link stays a link.
TEST(FileWrite, DanglingAndEndlessLinksStayLinks)
{
    fixtures::TempDir tmp;
    const std::string dangling = tmp.file("new.cfg"), intomissing = tmp.file("lost.cfg"), loop = tmp.file("loop.cfg");
    ASSERT_EQ(symlink("made.cfg", dangling.c_str()), 0);
    ASSERT_EQ(symlink("missing/x.cfg", intomissing.c_str()), 0);
    ASSERT_EQ(symlink("loop.cfg", loop.c_str()), 0);

    ASSERT_TRUE(filereplace(dangling.c_str(), "made", 4));
    EXPECT_EQ(fixtures::readfile(tmp.file("made.cfg")), bytesof("made"));
    EXPECT_FALSE(filereplace(intomissing.c_str(), "x", 1));
    EXPECT_FALSE(filereplace(loop.c_str(), "x", 1));
    // The loop must be the last call before this check, since errno holds only the latest failure.
    EXPECT_EQ(errno, ELOOP);
    for (const std::string &l : {dangling, intomissing, loop}) {
        struct stat st;
        ASSERT_EQ(lstat(l.c_str(), &st), 0) << l;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << l << " was replaced by a plain file";
    }
    // The three links and made.cfg: neither refused call left a file.
    EXPECT_EQ(listdir(tmp.path()).size(), 4u);
}

TEST(FileWrite, FailureLeavesTheOldFile)
{
    fixtures::TempDir tmp;
    // A folder in the file's place: the rename fails, the temporary file goes.
    ASSERT_EQ(mkdir(tmp.file("taken").c_str(), 0755), 0);
    EXPECT_FALSE(filereplace(tmp.file("taken").c_str(), "x", 1));
    // Only the folder "taken" itself remains.
    EXPECT_EQ(listdir(tmp.path()).size(), 1u);
    // A folder that does not exist.
    EXPECT_FALSE(filereplace(tmp.file("nowhere/x.cfg").c_str(), "x", 1));
}

TEST(FileWrite, CreateNeverOverwrites)
{
    fixtures::TempDir tmp;
    const std::string p = tmp.file("shot0000.tga");
    ASSERT_TRUE(filecreate(p.c_str(), "one", 3));
    // Cleared so that EEXIST can only come from the second call.
    errno = 0;
    EXPECT_FALSE(filecreate(p.c_str(), "two", 3));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(fixtures::readfile(p), bytesof("one"));
    // The refused call must also leave no temporary file beside the first one.
    EXPECT_EQ(listdir(tmp.path()).size(), 1u);
}

} // namespace
