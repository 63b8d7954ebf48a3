/*
 * Exercises the portability layer: tidying paths, matching wildcards, comparing and splitting
 * strings, finding the user and system folders, and listing directories. Many of the tests run a
 * table of inputs with expected results. Path and token functions work on the caller's own buffer,
 * so inputs are first copied into writable arrays, while the folder functions return strings the
 * caller must free. The current directory and the environment belong to the whole process, so
 * tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "bytes.h"
#include "compat.h"

// Bcorrectfilename edits its argument in place, hence the copy. Inputs must stay below 512
// characters; the longest used here has 140.
static std::string corrected(const char *in, int removefn)
{
    char buf[512];
    std::strcpy(buf, in);
    EXPECT_EQ(Bcorrectfilename(buf, removefn), 0);
    return buf;
}

TEST(Compat, CorrectFilename)
{
    // Each ".." removes the component before it, and one with nothing left to remove is dropped:
    // "a/b/../../.." loses b, then a, and ends empty. Runs of slashes shrink to one, while leading
    // and trailing slashes stay. With removefn set, what follows the last slash goes but the slash
    // remains, so a bare "file" becomes "/".
    struct Case {
        const char *in;
        int removefn;
        const char *want;
    } cases[] = {
        {"a/./b/../c", 0, "a/c"},
        {"/..", 0, "/"},
        {"/home/x/file", 1, "/home/x/"},
        {"/home/x/", 1, "/home/x/"},
        {"//a///b//", 0, "/a/b/"},
        {"..", 0, ""},
        {"../a", 0, "a"},
        {"file", 1, "/"},
        {"", 0, ""},
        {"./", 0, "/"},
        {"a/b/../../..", 0, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(corrected(c.in, c.removefn), c.want) << c.in << " " << c.removefn;

    // At most 64 components survive.
    std::string longname;
    for (int i = 0; i < 70; i++) longname += "d/";
    std::string out = corrected(longname.c_str(), 0);
    size_t slashes = 0;
    // Every component in the input ends in a slash, so counting slashes counts the components
    // kept.
    for (char ch : out) slashes += ch == '/';
    EXPECT_EQ(slashes, 64u);
}

TEST(Compat, CanonicaliseFilename)
{
    char buf[BMAX_PATH];
    std::strcpy(buf, "/usr/./lib/../share/file.txt");
    ASSERT_EQ(Bcanonicalisefilename(buf, 1), 0);
    EXPECT_STREQ(buf, "/usr/share/");

    fixtures::TempDir dir;
    char cwd[BMAX_PATH];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::strcpy(buf, "sub/name.map");
    EXPECT_EQ(Bcanonicalisefilename(buf, 1), 0);
    char real[BMAX_PATH];
    // The expected prefix is read back with getcwd rather than taken from dir.path(), because the
    // two can differ when the temporary folder is reached through a symbolic link.
    ASSERT_TRUE(getcwd(real, sizeof(real)));
    EXPECT_EQ(std::string(buf), std::string(real) + "/sub/");
    std::strcpy(buf, "x");
    EXPECT_EQ(Bcanonicalisefilename(buf, 1, 3), -1);  // does not fit: refused, buffer untouched
    EXPECT_STREQ(buf, "x");
    // Leave the temporary directory before dir goes out of scope.
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(Compat, Wildmatch)
{
    // An empty mask matches any name, but "?" needs one character and so fails on an empty name.
    // "abcbc" against "*bc" needs the star to try again: stopping at "a" leaves a second "bc"
    // unmatched, so it has to stretch over "abc".
    struct Case {
        const char *name, *mask;
        int want;
    } cases[] = {
        {"TILES000.ART", "*.art", 1},  {"TILES000.ART", "tiles???.art", 1}, {"TILES000.ART", "*.map", 0},
        {"anything", "", 1},           {"", "", 1},                          {"", "*", 1},
        {"", "?", 0},                  {"abc", "a*c", 1},                    {"abc", "a*b", 0},
        {"abcbc", "*bc", 1},           {"a.b.c", "*.*", 1},                  {"ab", "abc", 0},
        {"abc", "ab", 0},              {"x", "**x**", 1},
    };
    for (const Case &c : cases) EXPECT_EQ(Bwildmatch(c.name, c.mask), c.want) << c.name << " ~ " << c.mask;

    // Names inside archives: the two slashes are one character there, and only there.
    EXPECT_EQ(Bwildmatch("maps/E1L1.MAP", "MAPS\\*.map", 1), 1);
    EXPECT_EQ(Bwildmatch("maps\\e1l1.map", "maps/?1l1.*", 1), 1);
    EXPECT_EQ(Bwildmatch("maps/e1l1.map", "maps\\*", 0), 0);
    // With the flag set, "?" also matches a slash, so a wildcard is not confined to one path
    // component.
    EXPECT_EQ(Bwildmatch("maps/e1l1.map", "maps?e1l1.map", 1), 1);
}

TEST(Compat, CaseInsensitiveCompare)
{
    EXPECT_EQ(Bstrcasecmp("Tiles000.ART", "TILES000.art"), 0);
    EXPECT_EQ(Bstrcasecmp("", ""), 0);
    EXPECT_LT(Bstrcasecmp("abc", "ABD"), 0);
    EXPECT_GT(Bstrcasecmp("abd", "ABC"), 0);
    EXPECT_LT(Bstrcasecmp("ab", "AbC"), 0);  // a prefix sorts first
    EXPECT_GT(Bstrcasecmp("abc", "AB"), 0);
    // Letters fold to lower case, so "_" (between the cases) sorts before any letter, as strcasecmp has it.
    EXPECT_LT(Bstrcasecmp("_x", "A"), 0);
    EXPECT_LT(Bstrcasecmp("_x", "a"), 0);
    // Bytes beyond ASCII are compared as they are, whatever the locale says.
    EXPECT_NE(Bstrcasecmp("\xC4", "\xE4"), 0);

    EXPECT_EQ(Bstrncasecmp("SETUPFILE", "setup", 5), 0);
    EXPECT_NE(Bstrncasecmp("SET", "setup", 5), 0);  // the name ends inside the counted bytes
    EXPECT_EQ(Bstrncasecmp("abc", "ABD", 2), 0);
    EXPECT_EQ(Bstrncasecmp("x", "y", 0), 0);
}

TEST(Compat, Strtoken)
{
    {
        char s[] = "   ";
        // Starts as a junk non-null value, so the check below proves that the call itself clears
        // the cursor when there is no token.
        char *cur = (char *)1;
        EXPECT_EQ(Bstrtoken(s, " ", &cur, 1), nullptr);
        EXPECT_EQ(cur, nullptr);
    }
    {
        char s[] = " one  two three";
        char *cur;
        std::string got;
        // The string is passed only on the first call; later calls pass null and continue from
        // cur. Leading and repeated spaces give no empty tokens. After "three" the cursor is null,
        // and the next call returns null and ends the loop.
        for (char *t = Bstrtoken(s, " ", &cur, 1); t; t = Bstrtoken(nullptr, " ", &cur, 1)) got += std::string("[") + t + "]";
        EXPECT_EQ(got, "[one][two][three]");
        EXPECT_EQ(cur, nullptr);
    }
    {
        // Without the terminate flag the string is untouched and the cursor rests on the delimiter.
        char s[] = "ab,cd";
        char *cur;
        char *t = Bstrtoken(s, ",", &cur, 0);
        EXPECT_EQ(t, s);
        EXPECT_EQ(cur, s + 2);
        EXPECT_STREQ(s, "ab,cd");
        // The cursor still points at the comma, so this call steps over it and returns "cd" at s +
        // 3. That token runs to the end of the string, which leaves the cursor null.
        t = Bstrtoken(nullptr, ",", &cur, 0);
        EXPECT_EQ(t, s + 3);
        EXPECT_EQ(cur, nullptr);
    }
}

TEST(Compat, CaseAndMemory)
{
    char s[] = "MiXeD 12";
    EXPECT_STREQ(Bstrlwr(s), "mixed 12");
    EXPECT_STREQ(Bstrupr(s), "MIXED 12");
    EXPECT_EQ(Bstrlwr(nullptr), nullptr);
    EXPECT_EQ(Bgetsysmemsize(), 2147483647);
    EXPECT_EQ(Bgetsystemdrives(), nullptr);
}

// Sets or unsets an environment variable for the life of the object.
class EnvOverride {
public:
    EnvOverride(const char *name, std::optional<std::string> value) : name_(name)
    {
        // Copied into a string at once, since setenv may invalidate the pointer getenv returned.
        // An empty old_ means the variable was not set, which differs from set to "", and the
        // destructor then unsets it. The name is kept as a pointer and must outlive the object;
        // the callers pass literals.
        if (const char *old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvOverride()
    {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char *name_;
    std::optional<std::string> old_;
};

// Takes ownership of a returned string and frees it. Null becomes "<null>", which stays distinct
// from an empty string.
static std::string take(char *p)
{
    std::string s = p ? p : "<null>";
    std::free(p);
    return s;
}

TEST(Compat, FolderLookup)
{
    // XDG_DATA_HOME counts only when it is an absolute path; if it is relative, empty or unset,
    // .local/share under the home folder is used. With an absolute value the user folders need no
    // HOME at all, as the last row shows. Application names come back in lower case.
    struct Case {
        std::optional<std::string> home, xdg;
        std::string wanthome, wantuser, wantapp;
    } cases[] = {
        {"/home/pat", std::nullopt, "/home/pat", "/home/pat/.local/share", "/home/pat/.local/share/zvkestrava"},
        {"/home/pat", "/data/xdg", "/home/pat", "/data/xdg", "/data/xdg/zvkestrava"},
        {"/home/pat", "relative/xdg", "/home/pat", "/home/pat/.local/share", "/home/pat/.local/share/zvkestrava"},
        {"/home/pat", "", "/home/pat", "/home/pat/.local/share", "/home/pat/.local/share/zvkestrava"},
        {std::nullopt, "/data/xdg", "", "/data/xdg", "/data/xdg/zvkestrava"},
    };
    for (const Case &c : cases) {
        EnvOverride h("HOME", c.home), x("XDG_DATA_HOME", c.xdg);
        std::string home = take(Bgethomedir());
        if (c.home) EXPECT_EQ(home, c.wanthome);
        else EXPECT_NE(home, "");  // falls back to the password database (or NULL in a bare container)
        EXPECT_EQ(take(Bgetsupportdir(0)), c.wantuser);
        EXPECT_EQ(take(Bgetappdir(0, "ZVKestrava")), c.wantapp);
        // An argument of 1 asks for the system-wide folder, which is the same whatever the two
        // variables hold.
        EXPECT_EQ(take(Bgetsupportdir(1)), "/usr/local/share");
        EXPECT_EQ(take(Bgetappdir(1, "ZVKestrava")), "/usr/local/share/zvkestrava");
    }
    EXPECT_STREQ(Bsystemsupportdirs[0], "/usr/local/share");
    EXPECT_STREQ(Bsystemsupportdirs[1], "/usr/share");
    EXPECT_EQ(Bsystemsupportdirs[2], nullptr);
}

TEST(Compat, DirectoryListingAndFileLength)
{
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writefile(dir.file("a.txt"), {1, 2, 3}));
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    BDIR *d = Bopendir(dir.path().c_str());
    ASSERT_NE(d, nullptr);
    std::set<std::string> names;
    bool sawfile = false, sawdir = false;
    // Entries come in no fixed order and may include "." and "..", so the two expected names are
    // ticked off as they turn up.
    while (Bdirent *e = Breaddir(d)) {
        names.insert(e->name);
        EXPECT_EQ(e->namlen, std::strlen(e->name));
        if (!std::strcmp(e->name, "a.txt")) {
            sawfile = true;
            EXPECT_EQ(e->size, 3u);
            EXPECT_TRUE(S_ISREG(e->mode));
        }
        if (!std::strcmp(e->name, "sub")) {
            sawdir = true;
            EXPECT_TRUE(S_ISDIR(e->mode));
        }
    }
    EXPECT_TRUE(sawfile);
    EXPECT_TRUE(sawdir);
    EXPECT_EQ(Bclosedir(d), 0);
    EXPECT_EQ(Bopendir(dir.file("missing").c_str()), nullptr);

    FILE *f = std::fopen(dir.file("a.txt").c_str(), "rb");
    ASSERT_TRUE(f);
    EXPECT_EQ(Bfilelength(fileno(f)), 3);
    std::fclose(f);
    EXPECT_EQ(Bfilelength(-1), -1);
}
