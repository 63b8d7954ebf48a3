// Search paths, group files, file handles and listings.
#include "cache1d.h"
#include "filesenv.h"
#include "grpwriter.h"
#include "kzip.h"
#include "zipwriter.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

using fixtures::ByteWriter;
using fixtures::GrpWriter;
using fixtures::ZipWriter;

// Builds small trees of loose files, groups and archives below the fixture's path(), registers
// them through addsearchpath and initgroupfile, and compares what lookups, handles and listings
// give back with known contents. The registered paths, numgroupfiles, pathsearchmode and the
// handles are global state that the library shares between calls. The expected counts and handle
// numbers therefore hold only if a test starts with no groups and no open handles. Order matters
// inside a test too: which copy of a name wins depends on the sequence in which folders and groups
// were added.
class Files : public FilesEnv {};

// Leaves the handle open, so the caller still has to close it. The string is built from a byte
// range, so zero bytes in the data are kept.
static std::string readhandle(int32_t h)
{
    std::vector<uint8_t> v = FilesEnv::readall(h);
    return std::string(v.begin(), v.end());
}

// Turns a failed open into the text "<missing>", which keeps it apart from an empty file, whose
// result is "".
static std::string openread(const char *name, int32_t mode)
{
    int32_t h = kopen4load(name, mode);
    if (h < 0) return "<missing>";
    std::string s = readhandle(h);
    kclose(h);
    return s;
}

// ---- Search paths -------------------------------------------------------------------------

TEST_F(Files, AddSearchPathResults)
{
    put("dir/x.txt", "x");
    // The two failures have their own codes: -2 for a path that does not exist, -1 for one that
    // exists but cannot serve as a folder.
    EXPECT_EQ(addsearchpath(path("nothere").c_str()), -2);
    EXPECT_EQ(addsearchpath(path("dir/x.txt").c_str()), -1);  // exists but no folder
    EXPECT_EQ(addsearchpath(path("dir").c_str()), 0);
    ASSERT_NE(searchpathhead, nullptr);
    // The path is stored with a slash added, so a file name can be appended directly. The recorded
    // maximum length counts that slash but no terminator.
    EXPECT_EQ(std::string(searchpathhead->path), path("dir") + "/");
    EXPECT_EQ(maxsearchpathlen, (path("dir") + "/").size());
}

TEST_F(Files, FindFromPathOrderAndNames)
{
    put("a/f.txt", "a");
    put("b/f.txt", "b");
    put("b/g.txt", "g");
    put("sub/h.txt", "h");
    addsearchpath(path("a").c_str());
    addsearchpath(path("b").c_str());  // newest, searched first

    struct Case {
        const char *name;
        const char *content;  // nullptr: not found
    } cases[] = {
        {"f.txt", "b"},
        {"/g.txt", "g"},         // leading slashes skipped
        {"sub/./h.txt", "h"},    // normalised, found in the working folder
        {"../sub/h.txt", "h"},   // cannot climb above the folder it is looked up in
        {"none.txt", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        // On success findfrompath hands over an allocated string that the caller must release with
        // std::free.
        char *where = nullptr;
        int32_t r = findfrompath(c.name, &where);
        if (!c.content) {
            EXPECT_EQ(r, -1) << c.name;
            continue;
        }
        // Stops here on a failed lookup, because the lines below read and free the path it should
        // have produced.
        ASSERT_EQ(r, 0) << c.name;
        std::vector<uint8_t> got = fixtures::readfile(where);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.content) << c.name << " -> " << where;
        std::free(where);
    }
}

// The steps build on one another: each mode works on the contents the previous one left in f.txt.
TEST_F(Files, FopenFromPathModes)
{
    put("f.txt", "hello");
    FILE *f = fopenfrompath("f.txt", "a");
    ASSERT_NE(f, nullptr);
    std::fputs(" world", f);
    std::fclose(f);
    f = fopenfrompath("f.txt", "a+");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_SET);  // reads may move, writes still go to the end
    std::fputs("!", f);
    std::fclose(f);
    auto got = fixtures::readfile(path("f.txt"));
    EXPECT_EQ(std::string(got.begin(), got.end()), "hello world!");

    // "r+" must neither truncate nor append: one byte written at offset 0 turns "hello world!"
    // into "Jello world!".
    f = fopenfrompath("f.txt", "r+");
    ASSERT_NE(f, nullptr);
    std::fputs("J", f);
    std::fclose(f);
    got = fixtures::readfile(path("f.txt"));
    EXPECT_EQ(std::string(got.begin(), got.end()), "Jello world!");

    // "w" must cut the old 12 bytes, or the file would read "newlo world!".
    f = fopenfrompath("f.txt", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    got = fixtures::readfile(path("f.txt"));
    EXPECT_EQ(std::string(got.begin(), got.end()), "new");

    // A file that does not exist yet is made in the working folder, owner read/write.
    f = fopenfrompath("made.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    struct stat st;
    ASSERT_EQ(stat(path("made.txt").c_str(), &st), 0);
    // The mask drops the file type bits. A usual umask such as 022 clears nothing from 0600, so
    // the result does not depend on it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(fopenfrompath("missing.txt", "r"), nullptr);
    // A folder is no file.
    put("d/x", "x");
    EXPECT_EQ(fopenfrompath("d", "r"), nullptr);
}

// ---- Group files --------------------------------------------------------------------------

static std::string grpwith(FilesEnv *env, const std::string &file, std::vector<std::pair<std::string, std::string>> m)
{
    GrpWriter g;
    for (auto &p : m) g.add(p.first, p.second);
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_TRUE(g.write(file));
    (void)env;
    return file;
}

// One name exists in three places with different text, so the string read back shows which source
// each open mode preferred.
TEST_F(Files, LookupModesAcrossTwoGroupsAndDisk)
{
    grpwith(this, path("one.grp"), {{"SHARED.TXT", "group one"}, {"ONLY1.TXT", "only one"}});
    grpwith(this, path("two.grp"), {{"SHARED.TXT", "group two"}});
    put("loose/SHARED.TXT", "loose file");
    addsearchpath(path("loose").c_str());
    // The order of these two calls decides the results: KOPEN_NODISK finds the group opened last,
    // KOPEN_FIRSTGROUP the one opened first.
    ASSERT_GE(initgroupfile("one.grp"), 0);
    ASSERT_GE(initgroupfile("two.grp"), 0);
    EXPECT_EQ(numgroupfiles, 2);

    EXPECT_EQ(openread("SHARED.TXT", KOPEN_DISKFIRST), "loose file");
    EXPECT_EQ(openread("SHARED.TXT", KOPEN_NODISK), "group two");  // the newer group wins
    EXPECT_EQ(openread("SHARED.TXT", KOPEN_FIRSTGROUP), "group one");
    EXPECT_EQ(openread("ONLY1.TXT", KOPEN_NODISK), "only one");
    EXPECT_EQ(openread("NOPE.TXT", KOPEN_DISKFIRST), "<missing>");
}

TEST_F(Files, MemberNamesCaseSlashAndLength)
{
    GrpWriter g;
    g.add("TWELVECHARS1", "twelve");  // exactly 12: no terminator in the directory
    g.add("LOWER.ART", "upper member");
    g.add("DUP.TXT", "first");
    g.add("DUP.TXT", "second");  // a later member hides an earlier one
    ASSERT_TRUE(g.write(path("g.grp")));
    ASSERT_GE(initgroupfile("g.grp"), 0);

    EXPECT_EQ(openread("TWELVECHARS1", KOPEN_NODISK), "twelve");
    EXPECT_EQ(openread("twelvechars1", KOPEN_NODISK), "twelve");
    // A comparison that stopped after 12 characters would wrongly accept this name.
    EXPECT_EQ(openread("TWELVECHARS12", KOPEN_NODISK), "<missing>");  // 13 characters never match
    // The opposite slip: an 11-character prefix must not match a name that fills its whole field.
    EXPECT_EQ(openread("TWELVECHARS", KOPEN_NODISK), "<missing>");
    EXPECT_EQ(openread("/lower.art", KOPEN_NODISK), "upper member");
    // Nothing on disk has this name, so the disk-first lookup falls through to the group.
    EXPECT_EQ(openread("//Lower.Art", KOPEN_DISKFIRST), "upper member");
    EXPECT_EQ(openread("DUP.TXT", KOPEN_NODISK), "second");
}

TEST_F(Files, GroupMemberSeeksAndBounds)
{
    std::vector<uint8_t> a = randombytes(5000, 1), b = randombytes(3000, 2);
    GrpWriter g;
    g.add("A.BIN", a);
    g.add("B.BIN", b);
    ASSERT_TRUE(g.write(path("g.grp")));
    ASSERT_GE(initgroupfile("g.grp"), 0);
    int32_t ha = kopen4load("A.BIN", KOPEN_NODISK), hb = kopen4load("B.BIN", KOPEN_NODISK);
    ASSERT_GE(ha, 0);
    ASSERT_GE(hb, 0);
    EXPECT_EQ(kfilelength(ha), 5000);
    EXPECT_EQ(kfilelength(hb), 3000);

    // Interleaved reads of two members of one group each keep their own place.
    uint8_t buf[6000];
    ASSERT_EQ(kread(ha, buf, 100), 100);
    EXPECT_EQ(std::memcmp(buf, a.data(), 100), 0);
    ASSERT_EQ(kread(hb, buf, 200), 200);
    EXPECT_EQ(std::memcmp(buf, b.data(), 200), 0);
    // Must give bytes 100 to 199 of A.BIN although 200 bytes of B.BIN were read in between. A
    // position kept only in the shared group file would fail here.
    ASSERT_EQ(kread(ha, buf, 100), 100);
    EXPECT_EQ(std::memcmp(buf, a.data() + 100, 100), 0);

    // Reads stop at the member's end.
    EXPECT_EQ(klseek(hb, -10, 2), 2990);
    EXPECT_EQ(kread(hb, buf, 100), 10);
    EXPECT_EQ(std::memcmp(buf, b.data() + 2990, 10), 0);
    EXPECT_EQ(kread(hb, buf, 100), 0);

    // The last argument counts as in lseek: 0 from the start, 1 from the current place, 2 from the
    // end. Here 5000 + 10 = 5010 is accepted, and the read after it yields 0 bytes.
    EXPECT_EQ(klseek(ha, 10, 2), 5010);  // not clamped
    EXPECT_EQ(kread(ha, buf, 10), 0);
    EXPECT_EQ(klseek(ha, 0, 2), 5000);
    EXPECT_EQ(ktell(ha), 5000);
    EXPECT_EQ(klseek(ha, -20, 1), 4980);
    // From 4980 only 20 of the 100 bytes asked for belong to the member; an unbounded read would
    // run on into whatever follows it in the group.
    EXPECT_EQ(kread(ha, buf, 100), 20);
    EXPECT_EQ(klseek(ha, -5000, 1), 0);
    // This -1 is the new position, 0 - 1, and not an error code.
    EXPECT_EQ(klseek(ha, -1, 1), -1);  // a negative position reads nothing
    EXPECT_EQ(kread(ha, buf, 10), 0);
    EXPECT_EQ(klseek(ha, 7, 0), 7);
    // 5000 - 7 = 4993 bytes remain, fewer than the 6000 requested.
    ASSERT_EQ(kread(ha, buf, 6000), 4993);
    EXPECT_EQ(std::memcmp(buf, a.data() + 7, 4993), 0);
}

// A group starts with a 12-byte magic and a 32-bit count, followed by 16 bytes per member (12 for
// the name, 4 for the size) and then the members' data. Each case breaks one part of that layout.
TEST_F(Files, HostileGroupDirectoriesAreRefused)
{
    auto header = [](int32_t count) {
        ByteWriter w;
        w.str("Quillmorvane");
        w.i32(count);
        return w;
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        ByteWriter w = header(-1);
        cases.push_back({"negative count", w.data});
    }
    {
        // 1000 entries would need 16000 bytes of directory, while one entry of 16 bytes is
        // present.
        ByteWriter w = header(1000);  // far more members than the file can hold
        w.fixedstr("A", 12);
        w.i32(0);
        cases.push_back({"count beyond the file", w.data});
    }
    {
        // Two entries are promised, but the file ends after the first.
        ByteWriter w = header(2);
        w.fixedstr("A", 12);
        w.i32(4);
        cases.push_back({"directory cut short", w.data});
    }
    {
        // Added to a running offset, a negative size would move later members backwards, so it has
        // to be refused by itself.
        ByteWriter w = header(1);
        w.fixedstr("A", 12);
        w.i32(-5);
        w.str("data");
        cases.push_back({"negative size", w.data});
    }
    {
        // 0x7fffffff twice is 0xfffffffe, which reads as -2 in a signed 32-bit total and would
        // slip under a plain "larger than the file" check.
        ByteWriter w = header(2);
        w.fixedstr("A", 12);
        w.i32(0x7fffffff);
        w.fixedstr("B", 12);
        w.i32(0x7fffffff);  // the sum overflows 32 bits
        w.str("data");
        cases.push_back({"sizes past the file", w.data});
    }
    {
        ByteWriter w = header(1);
        w.fixedstr("A", 12);
        w.i32(5);
        w.str("abcd");  // one byte short
        cases.push_back({"data cut short", w.data});
    }
    {
        // Differs from the right magic in the last byte alone. A count of 0 is valid, so the
        // refusal can come from nothing but the magic.
        ByteWriter w;
        w.str("Quillmorvanf");
        w.i32(0);
        cases.push_back({"wrong magic", w.data});
    }
    cases.push_back({"empty file", {}});
    cases.push_back({"short file", tobytes("Quill")});

    for (const Case &c : cases) {
        put("bad.grp", c.bytes);
        EXPECT_EQ(initgroupfile("bad.grp"), -1) << c.what;
        // A refused file must not keep a place in the group table. There are nine cases and room
        // for four groups, so leaked places would also make the good groups below fail.
        EXPECT_EQ(numgroupfiles, 0) << c.what;
    }
    // A good group still opens afterwards; an empty one is fine.
    put("empty.grp", header(0).data);
    EXPECT_GE(initgroupfile("empty.grp"), 0);
    grpwith(this, path("ok.grp"), {{"A", "fine"}});
    EXPECT_GE(initgroupfile("ok.grp"), 0);
    EXPECT_EQ(openread("A", KOPEN_NODISK), "fine");
    EXPECT_EQ(initgroupfile("missing.grp"), -1);
}

TEST_F(Files, FifthGroupAndSingleClose)
{
    for (int i = 0; i < 5; i++)
        grpwith(this, path("g" + std::to_string(i) + ".grp"), {{"N" + std::to_string(i), "member " + std::to_string(i)}});
    int32_t fd[5];
    // The returned value is kept because uninitsinglegroupfile identifies a group by it.
    for (int i = 0; i < 4; i++) ASSERT_GE(fd[i] = initgroupfile(("g" + std::to_string(i) + ".grp").c_str()), 0);
    EXPECT_EQ(initgroupfile("g4.grp"), -1);
    EXPECT_EQ(numgroupfiles, 4);

    int32_t h1 = kopen4load("N1", KOPEN_NODISK), h3 = kopen4load("N3", KOPEN_NODISK);
    ASSERT_GE(h1, 0);
    ASSERT_GE(h3, 0);
    // Closing the second of four groups moves the later ones down a place, so the open handle h3
    // has to follow its group to the new number.
    uninitsinglegroupfile(fd[1]);
    EXPECT_EQ(numgroupfiles, 3);
    // With a length of 0 no buffer is needed; the call just tells a freed handle (-1) from a live
    // one.
    EXPECT_EQ(kread(h1, nullptr, 0), -1);  // its handle was freed
    EXPECT_EQ(readhandle(h3), "member 3");  // renumbered, still reads
    EXPECT_EQ(openread("N1", KOPEN_NODISK), "<missing>");
    EXPECT_EQ(openread("N0", KOPEN_FIRSTGROUP), "member 0");
    uninitsinglegroupfile(12345);  // no such group: nothing happens
    EXPECT_EQ(numgroupfiles, 3);
    // The place given up by the closed group can be used again, so the group refused earlier now
    // opens.
    EXPECT_GE(initgroupfile("g4.grp"), 0);
    EXPECT_EQ(openread("N4", KOPEN_NODISK), "member 4");
}

TEST_F(Files, ClosingGroupsKeepsOtherHandles)
{
    put("disk.txt", "on disk");
    grpwith(this, path("g.grp"), {{"G", "in group"}});
    ZipWriter z;
    z.add("z.txt", "in archive");
    ASSERT_TRUE(z.write(path("z.zip")));
    ASSERT_GE(initgroupfile("g.grp"), 0);
    // An archive reports exactly 0, unlike a group, whose result is a value to close it by.
    ASSERT_EQ(initgroupfile("z.zip"), 0);
    int32_t hd = kopen4load("disk.txt", KOPEN_DISKFIRST), hg = kopen4load("G", KOPEN_DISKFIRST),
            hz = kopen4load("z.txt", KOPEN_DISKFIRST);
    ASSERT_GE(hd, 0);
    ASSERT_GE(hg, 0);
    ASSERT_GE(hz, 0);
    // Closes the groups only: the disk handle and the archive handle must go on working
    // afterwards.
    uninitgroupfile();
    EXPECT_EQ(numgroupfiles, 0);
    EXPECT_EQ(kfilelength(hg), -1);  // freed with its group
    EXPECT_EQ(readhandle(hd), "on disk");
    EXPECT_EQ(readhandle(hz), "in archive");
    // The read above left the handle at its end; moving back to 3 must change the position but not
    // the length of 7.
    EXPECT_EQ(klseek(hd, 3, 0), 3);
    EXPECT_EQ(ktell(hd), 3);
    EXPECT_EQ(kfilelength(hd), 7);
}

TEST_F(Files, RunningOutOfHandlesReturnsMinusOne)
{
    put("f.txt", "x");
    std::vector<int32_t> hs;
    for (int i = 0; i < MAXOPENFILES; i++) {
        int32_t h = kopen4load("f.txt", KOPEN_DISKFIRST);
        ASSERT_GE(h, 0);
        hs.push_back(h);
    }
    EXPECT_EQ(hs.front(), MAXOPENFILES - 1);  // the highest free handle first
    EXPECT_EQ(kopen4load("f.txt", KOPEN_DISKFIRST), -1);
    kclose(hs[10]);
    // Every other handle is in use, so the one just closed is the only one that can be handed out.
    EXPECT_EQ(kopen4load("f.txt", KOPEN_DISKFIRST), hs[10]);
    kclose(-1);  // ignored
}

// ---- Listings -----------------------------------------------------------------------------

static std::vector<std::string> names(klistentry *l, std::vector<int32_t> *sources = nullptr,
                                      std::vector<int32_t> *types = nullptr)
{
    std::vector<std::string> v;
    klistentry *prev = nullptr;
    for (klistentry *e = l; e; prev = e, e = e->next) {
        // The back link must name the entry just visited, and be null at the head. This catches an
        // insertion or replacement that mends one direction of the list only.
        EXPECT_EQ(e->prev, prev);
        EXPECT_EQ(e->usera, 0);
        v.push_back(e->name);
        // Results are appended, parallel to the names, so a caller reusing a vector must clear it
        // first.
        if (sources) sources->push_back(e->source);
        if (types) types->push_back(e->type);
    }
    return v;
}

// A return of 0 means the entry went in or took over an existing one; 1 means the existing entry
// stayed.
TEST_F(Files, KlistAddEntryOrderAndDuplicates)
{
    klistentry *l = nullptr;
    EXPECT_EQ(klistaddentry(&l, "b", KLIST_FILES, 3), 0);
    EXPECT_EQ(klistaddentry(&l, "a", KLIST_FILES, 3), 0);
    EXPECT_EQ(klistaddentry(&l, "c", KLIST_FILES, 3), 0);
    EXPECT_EQ(klistaddentry(&l, "B", KLIST_FILES, 1), 0);  // disk names compare with case: "B" < "a"
    EXPECT_EQ(klistaddentry(&l, "b", KLIST_FILES, 5), 1);  // same name, higher source: kept
    EXPECT_EQ(klistaddentry(&l, "b", KLIST_DIRS, 2), 0);   // lower source takes over
    EXPECT_EQ(klistaddentry(&l, "C", KLIST_FILES, KLIST_SOURCE_GRP), 1);  // archives compare without case
    EXPECT_EQ(klistaddentry(&l, "zdrive", KLIST_DRIVES, 0), 0);
    EXPECT_EQ(klistaddentry(&l, "0drive", KLIST_DRIVES, 0), 0);  // drives go to the end unsorted
    std::vector<int32_t> src, type;
    EXPECT_EQ(names(l, &src, &type), (std::vector<std::string>{"B", "a", "b", "c", "zdrive", "0drive"}));
    // Index 2 is "b". It came in with source 3, resisted source 5, and was overwritten by source 2
    // together with its type, without a second entry appearing.
    EXPECT_EQ(src[2], 2);
    EXPECT_EQ(type[2], KLIST_DIRS);
    klistfree(l);
}

// both.txt exists in the working folder, the search path and the group, while the other names
// exist once. Each listing thus shows both the merging and which source a duplicate is credited
// to.
TEST_F(Files, KlistPathMergesSources)
{
    put("both.txt", "cwd");
    put("sp/both.txt", "path");
    put("sp/path.txt", "path");
    put("sp/maps/m1.map", "m");
    put("maps/m2.map", "m");
    put("maps/sub/x", "x");
    put("cwd.dat", "x");
    addsearchpath(path("sp").c_str());
    grpwith(this, path("g.grp"), {{"GRP.TXT", "g"}, {"BOTH.TXT", "g"}});
    ASSERT_GE(initgroupfile("g.grp"), 0);
    ZipWriter z;
    z.add("zip.txt", "z");
    z.add("maps/m3.map", "z");
    // The archive holds an explicit folder entry and a file one level deeper; deep.map must not
    // show up when maps itself is listed.
    z.adddir("maps/zsub");
    z.add("maps/zsub/deep.map", "z");
    ASSERT_TRUE(z.write(path("z.zip")));
    ASSERT_EQ(initgroupfile("z.zip"), 0);

    std::vector<int32_t> src;
    // The pattern ignores case, since "*.txt" also finds GRP.TXT.
    klistentry *l = klistpath("/", "*.txt", KLIST_FILES);
    std::vector<std::string> n = names(l, &src);
    // The names were copied out, so the list can go before the assertion, which might leave the
    // test early.
    klistfree(l);
    // both.txt: once, from the working folder. GRP.TXT and zip.txt from the archives.
    ASSERT_EQ(n, (std::vector<std::string>{"both.txt", "GRP.TXT", "path.txt", "zip.txt"}));
    EXPECT_EQ(src, (std::vector<int32_t>{KLIST_SOURCE_CWD, KLIST_SOURCE_GRP, KLIST_SOURCE_PATH, KLIST_SOURCE_ZIP}));

    l = klistpath("maps/", "*.map", KLIST_FILES);
    // One map each from the search path, the working folder and the archive, in one sorted list.
    EXPECT_EQ(names(l), (std::vector<std::string>{"m1.map", "m2.map", "m3.map"}));
    klistfree(l);

    std::vector<int32_t> types;
    l = klistpath("./maps", "*", KLIST_DIRS);
    src.clear();
    // The parent entry ".." appears once, credited to the working folder, although sp/maps exists
    // as well.
    EXPECT_EQ(names(l, &src, &types), (std::vector<std::string>{"..", "sub", "zsub"}));
    EXPECT_EQ(src, (std::vector<int32_t>{KLIST_SOURCE_CWD, KLIST_SOURCE_CWD, KLIST_SOURCE_ZIP}));
    klistfree(l);

    // Skipping the disk leaves the archives.
    l = klistpath("", "*", KLIST_FILES | KLIST_NODISK);
    // BOTH.TXT surfaces in the group's spelling now that no disk file hides it.
    EXPECT_EQ(names(l), (std::vector<std::string>{"BOTH.TXT", "GRP.TXT", "zip.txt"}));
    klistfree(l);

    // With names taken as written only the folder itself is listed.
    pathsearchmode = 1;
    l = klistpath("maps", "*", KLIST_FILES);
    // m1.map from the search path and m3.map from the archive drop out, although the same folder
    // name listed them before.
    EXPECT_EQ(names(l), (std::vector<std::string>{"m2.map"}));
    klistfree(l);
}
