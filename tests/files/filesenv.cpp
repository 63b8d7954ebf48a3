// Shared set-up of the file layer tests.
#include "filesenv.h"

#include "cache1d.h"
#include "kzip.h"

#include <unistd.h>

#include <filesystem>
#include <random>

// Gives each test a scratch working folder, and fills it with files and repeatable data. SetUp
// notes the current folder before moving into the scratch one; TearDown resets the file layer's
// shared state, then goes back. The byte generators depend on their arguments alone, so a failing
// test sees the same data again.
void FilesEnv::SetUp()
{
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof(buf)), nullptr);
    oldcwd_ = buf;
    tmp_ = std::make_unique<fixtures::TempDir>();
    ASSERT_EQ(chdir(tmp_->path().c_str()), 0);
}

void FilesEnv::TearDown()
{
    // Goes through every handle number, so that one left open by a test that stopped early is
    // closed too.
    for (int32_t h = 0; h < MAXOPENFILES; h++) kclose(h);
    uninitgroupfile();
    kzuninit();
    removesearchpaths();
    pathsearchmode = 0;
    ASSERT_EQ(chdir(oldcwd_.c_str()), 0);
    tmp_.reset();
}

void FilesEnv::put(const std::string &rel, const std::vector<uint8_t> &data)
{
    std::filesystem::path p = tmp_->file(rel);
    std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(fixtures::writefile(p.string(), data));
}

void FilesEnv::put(const std::string &rel, const std::string &text) { put(rel, tobytes(text)); }

std::vector<uint8_t> FilesEnv::readall(int32_t h)
{
    std::vector<uint8_t> out;
    uint8_t buf[7000];  // not a power of two, so reads straddle the decoder's internal steps
    for (;;) {
        int32_t n = kread(h, buf, sizeof(buf));
        // End of data and a read error both stop here, so a failed read shows as a short result.
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

std::vector<uint8_t> randombytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto &b : v) b = (uint8_t)rng();
    return v;
}

std::vector<uint8_t> textbytes(size_t n, uint32_t seed)
{
    static const char *const words[] = {"sector ", "wall ", "sprite ", "tile ", "palette ", "shade ", "\n",
                                        "Quillmorvane ", "0123456789", "portal "};
    std::mt19937 rng(seed);
    std::vector<uint8_t> v;
    while (v.size() < n) {
        // About one step in eight adds a single random byte, which breaks up the runs of repeated
        // words.
        if (rng() % 8 == 0) {
            v.push_back((uint8_t)rng());
            continue;
        }
        const char *w = words[rng() % 10];
        while (*w && v.size() < n) v.push_back((uint8_t)*w++);
    }
    return v;
}

std::vector<uint8_t> tobytes(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }
