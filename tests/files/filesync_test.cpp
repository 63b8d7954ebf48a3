// A replaced file reaches the disk before its name does: the new file is synced before the rename, and the
// folder after it. This executable stands in for the C library's fsync and rename to see their order.
#include "filewrite.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
std::vector<std::string> events; // "sync <path>" and "rename <to>" in the order they happened
bool recording = false;

std::string pathoffd(int fd)
{
    char link[64], buf[4096];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, buf, sizeof(buf) - 1);
    return n < 0 ? std::string("?") : std::string(buf, (size_t)n);
}
} // namespace

extern "C" int fsync(int fd)
{
    if (recording) events.push_back("sync " + pathoffd(fd));
    using fn = int (*)(int);
    static fn real = (fn)dlsym(RTLD_NEXT, "fsync");
    return real(fd);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    if (recording) events.push_back(std::string("rename ") + to);
    using fn = int (*)(const char *, const char *);
    static fn real = (fn)dlsym(RTLD_NEXT, "rename");
    return real(from, to);
}

namespace {

struct Folder {
    std::string path;
    Folder()
    {
        char t[] = "/tmp/ksvsyncXXXXXX";
        path = mkdtemp(t);
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
        path = pathoffd(fd); // the folder's real name, as /proc shows it
        close(fd);
    }
    ~Folder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

TEST(FileSync, NewFileIsSyncedBeforeTheRenameAndTheFolderAfter)
{
    Folder d;
    const std::string name = d.path + "/board.map";
    ASSERT_TRUE(filereplace(name.c_str(), "old", 3));
    events.clear();
    recording = true;
    const bool ok = filereplace(name.c_str(), "new contents", 12);
    recording = false;
    ASSERT_TRUE(ok);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].rfind("sync " + name + ".", 0), 0u) << events[0] << ": the temporary file, synced";
    EXPECT_EQ(events[1], "rename " + name);
    EXPECT_EQ(events[2], "sync " + d.path) << "the folder that holds the new name";
}

TEST(FileSync, CreatedFileIsSyncedAndSoIsItsFolder)
{
    Folder d;
    const std::string name = d.path + "/new.cfg";
    events.clear();
    recording = true;
    const bool ok = filecreate(name.c_str(), "x", 1);
    recording = false;
    ASSERT_TRUE(ok);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("sync " + name + ".", 0), 0u) << events[0];
    EXPECT_EQ(events[1], "sync " + d.path);
}

} // namespace
