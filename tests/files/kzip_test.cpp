// ZIP archives through the ZIP layer and the file handles, and the inflater against zlib.
#include "cache1d.h"
#include "filesenv.h"
#include "grpwriter.h"
#include "kzip.h"
#include "zipwriter.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using fixtures::ByteWriter;
using fixtures::GrpWriter;
using fixtures::ZipWriter;

class Zip : public FilesEnv {};

// ---- The inflater -------------------------------------------------------------------------

static int32_t inflateinto(const std::vector<uint8_t> &src, std::vector<uint8_t> &dst, int32_t flags = KZ_RAW)
{
    int32_t produced = -99;
    int32_t r = kzinflate(src.data(), (int32_t)src.size(), dst.data(), (int32_t)dst.size(), flags, &produced);
    if (r >= 0) {
        EXPECT_EQ(r, produced);
    }
    return r;
}

TEST(Inflate, RoundTripsZlibAtEveryLevel)
{
    for (int level = 0; level <= 9; level++) {
        for (size_t n : {0u, 1u, 100u, 40000u, 200000u}) {
            std::vector<uint8_t> data = level % 2 ? textbytes(n, (uint32_t)(n + level)) : randombytes(n, (uint32_t)n);
            std::vector<uint8_t> packed = fixtures::deflateraw(data, level);
            std::vector<uint8_t> out(n + 10, 0xee);
            EXPECT_EQ(inflateinto(packed, out), (int32_t)n) << "level " << level << " size " << n;
            EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin())) << "level " << level << " size " << n;
            EXPECT_EQ(out[n], 0xee);  // nothing written past the stream's output
        }
    }
}

TEST(Inflate, ZlibHeaderAndBoundedOutput)
{
    std::vector<uint8_t> data = textbytes(50000, 7);
    std::vector<uint8_t> z = fixtures::deflatezlib(data);
    std::vector<uint8_t> out(50000);
    EXPECT_EQ(inflateinto(z, out, KZ_ZLIB), 50000);
    EXPECT_EQ(out, data);

    // A smaller destination is filled and nothing beyond it is touched.
    std::vector<uint8_t> small(12345 + 16, 0xee);
    int32_t produced = 0;
    EXPECT_EQ(kzinflate(z.data(), (int32_t)z.size(), small.data(), 12345, KZ_ZLIB, &produced), 12345);
    EXPECT_TRUE(std::equal(small.begin(), small.begin() + 12345, data.begin()));
    for (size_t i = 12345; i < small.size(); i++) EXPECT_EQ(small[i], 0xee);

    std::vector<uint8_t> badheader = z;
    badheader[0] = 0x79;  // method 9
    EXPECT_EQ(inflateinto(badheader, out, KZ_ZLIB), KZ_EDATA);

    // The input ending early is told apart from damage, and what came before it is kept.
    std::vector<uint8_t> cut(z.begin(), z.begin() + (long)z.size() / 2);
    EXPECT_EQ(kzinflate(cut.data(), (int32_t)cut.size(), out.data(), 50000, KZ_ZLIB, &produced), KZ_ETRUNC);
    EXPECT_GT(produced, 0);
    EXPECT_LT(produced, 50000);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + produced, data.begin()));
}

// Hand-made streams, written bit by bit (least significant bit first).
struct BitWriter {
    std::vector<uint8_t> b;
    int n = 0;
    void put(uint32_t v, int bits)
    {
        for (int i = 0; i < bits; i++, n++) {
            if (n % 8 == 0) b.push_back(0);
            if ((v >> i) & 1) b.back() |= (uint8_t)(1 << (n % 8));
        }
    }
    // A Huffman code is sent most significant bit first.
    void code(uint32_t c, int bits)
    {
        for (int i = bits - 1; i >= 0; i--) put((c >> i) & 1, 1);
    }
};

// Dynamic block header whose code-length code gives every listed symbol a length of 'len'.
static void dynheader(BitWriter &w, int nlen, int ndist, int ncode, const std::vector<int> &cllens)
{
    w.put(1, 1);  // final
    w.put(2, 2);  // dynamic
    w.put(nlen - 257, 5);
    w.put(ndist - 1, 5);
    w.put(ncode - 4, 4);
    for (int i = 0; i < ncode; i++) w.put(cllens[i], 3);
}

TEST(Inflate, RefusesDamagedStreams)
{
    static const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    {
        BitWriter w;
        w.put(1, 1);
        w.put(3, 2);  // reserved block type
        cases.push_back({"block type 3", w.b});
    }
    {
        BitWriter w;
        w.put(1, 1);
        w.put(0, 2);
        w.put(0, 5);
        w.put(5, 16);
        w.put(5, 16);  // should be ~5
        cases.push_back({"stored length check", w.b});
    }
    {
        // Code-length code over-subscribed: three symbols of length 1.
        BitWriter w;
        std::vector<int> cl(19, 0);
        cl[0] = cl[1] = cl[2] = 1;  // symbols 16, 17, 18
        dynheader(w, 257, 1, 19, cl);
        cases.push_back({"over-subscribed code lengths", w.b});
    }
    {
        // Code-length code incomplete: symbols 8 and 0 with length 2 only.
        BitWriter w;
        std::vector<int> cl(19, 0);
        cl[3] = 2;  // symbol 0
        cl[4] = 2;  // symbol 8
        dynheader(w, 257, 1, 19, cl);
        cases.push_back({"incomplete code lengths", w.b});
    }
    // A complete code-length code: symbols 16, 17, 18, 8 of length 2 (codes 00 01 10 11 in symbol order 8,16,17,18).
    auto clcode = []() {
        std::vector<int> cl(19, 0);
        for (int i = 0; i < 19; i++)
            if (order[i] == 16 || order[i] == 17 || order[i] == 18 || order[i] == 8) cl[i] = 2;
        return cl;
    };
    {
        BitWriter w;
        dynheader(w, 257, 1, 19, clcode());
        w.code(1, 2);  // symbol 16 first: nothing to repeat
        w.put(0, 2);
        cases.push_back({"repeat with nothing before", w.b});
    }
    {
        BitWriter w;
        dynheader(w, 257, 1, 19, clcode());
        // 258 lengths in all; 18 (zeros) 138 times covers 138, again 138 runs past 258.
        w.code(3, 2);
        w.put(127, 7);
        w.code(3, 2);
        w.put(127, 7);
        cases.push_back({"repeat past the code count", w.b});
    }
    {
        // Fixed codes: literal 'a' then a match at distance 2 with only one byte of output.
        BitWriter w;
        w.put(1, 1);
        w.put(1, 2);
        w.code(0x30 + 'a', 8);
        w.code(1, 7);  // length symbol 257 (3 bytes)
        w.code(1, 5);  // distance symbol 1 (distance 2)
        w.code(0, 7);  // end
        cases.push_back({"distance beyond the output", w.b});
    }
    {
        BitWriter w;
        w.put(1, 1);
        w.put(1, 2);
        w.code(0x30 + 'a', 8);
        w.code(1, 7);
        w.code(30, 5);  // distance symbol 30 does not exist
        cases.push_back({"distance symbol 30", w.b});
    }
    {
        BitWriter w;
        w.put(1, 1);
        w.put(1, 2);
        w.code(0xc0 + (286 - 280), 8);  // literal/length symbol 286 does not exist
        cases.push_back({"length symbol 286", w.b});
    }
    for (const Case &c : cases) {
        std::vector<uint8_t> out(1000);
        EXPECT_EQ(inflateinto(c.bytes, out), KZ_EDATA) << c.what;
    }

    // The distance case with one more literal first is a valid stream: "ab" + "aba" = "ababa".
    BitWriter w;
    w.put(1, 1);
    w.put(1, 2);
    w.code(0x30 + 'a', 8);
    w.code(0x30 + 'b', 8);
    w.code(1, 7);
    w.code(1, 5);
    w.code(0, 7);
    std::vector<uint8_t> out(10);
    ASSERT_EQ(inflateinto(w.b, out), 5);
    EXPECT_EQ(std::string(out.begin(), out.begin() + 5), "ababa");
}

// zlib is the oracle: random damage to valid streams must give the same bytes when zlib accepts
// the result, and an error whenever zlib refuses it.
TEST(Inflate, AgreesWithZlibOnMutatedStreams)
{
    std::mt19937 rng(1234);
    int accepted = 0, refused = 0;
    for (int iter = 0; iter < 3000; iter++) {
        std::vector<uint8_t> data = iter % 3 ? textbytes(rng() % 5000, rng()) : randombytes(rng() % 300, rng());
        std::vector<uint8_t> packed = fixtures::deflateraw(data, (int)(rng() % 10));
        if (packed.empty()) continue;
        int flips = 1 + (int)(rng() % 3);
        for (int f = 0; f < flips; f++) packed[rng() % packed.size()] ^= (uint8_t)(1u << (rng() % 8));
        const size_t cap = 20000;
        bool zok = false;
        std::vector<uint8_t> want = fixtures::inflateraw(packed, cap, &zok);
        if (zok && want.size() > cap) zok = false;
        std::vector<uint8_t> out(cap + 1);
        int32_t r = kzinflate(packed.data(), (int32_t)packed.size(), out.data(), (int32_t)out.size(), KZ_RAW, nullptr);
        if (zok) {
            accepted++;
            ASSERT_EQ(r, (int32_t)want.size()) << "iteration " << iter;
            ASSERT_TRUE(std::equal(want.begin(), want.end(), out.begin())) << "iteration " << iter;
        } else {
            refused++;
            ASSERT_LT(r, 0) << "iteration " << iter << " zlib refused, we gave " << r;
        }
    }
    // Both outcomes must have been exercised for the comparison to mean anything.
    EXPECT_GT(accepted, 50);
    EXPECT_GT(refused, 50);
}

// ---- The ZIP layer ------------------------------------------------------------------------

TEST_F(Zip, LargeMemberWithSeeksBackwards)
{
    std::vector<uint8_t> big = textbytes(300000, 9);  // well over 96 KB
    std::vector<uint8_t> rnd = randombytes(120000, 3);
    ZipWriter z;
    z.add("big.txt", big);
    z.add("rnd.bin", rnd);
    z.add("stored.bin", rnd, ZipWriter::STORED);
    ASSERT_TRUE(z.write(path("a.zip")));
    ASSERT_EQ(initgroupfile("a.zip"), 0);

    for (const char *name : {"big.txt", "rnd.bin", "stored.bin"}) {
        const std::vector<uint8_t> &want = std::string(name) == "big.txt" ? big : rnd;
        int32_t h = kopen4load(name, KOPEN_DISKFIRST);
        ASSERT_GE(h, 0) << name;
        int32_t len = (int32_t)want.size();
        EXPECT_EQ(kfilelength(h), len);
        EXPECT_EQ(readall(h), want) << name;
        EXPECT_EQ(ktell(h), len);
        // Back a little (inside the window), back far (decoding starts again), forward, and past the end.
        std::vector<uint8_t> buf(50000);
        for (int32_t at : {len - 1000, len - 40000, 5, 70000, 100, len - 100}) {
            EXPECT_EQ(klseek(h, at, 0), at);
            int32_t want_n = std::min<int32_t>(50000, len - at);
            ASSERT_EQ(kread(h, buf.data(), 50000), want_n) << name << " at " << at;
            EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + want_n, want.begin() + at)) << name << " at " << at;
        }
        EXPECT_EQ(klseek(h, 10, 2), len);  // clamped in archives
        EXPECT_EQ(kread(h, buf.data(), 10), 0);
        EXPECT_EQ(klseek(h, -5, 0), 0);
        kclose(h);
    }
}

TEST_F(Zip, StreamedMembersAndArchiveComment)
{
    std::vector<uint8_t> a = textbytes(70000, 4);
    ZipWriter z;
    z.add("streamed.txt", a, ZipWriter::DEFLATED, true, "a member comment");
    z.add("streamed.raw", a, ZipWriter::STORED, true);
    z.setcomment("an archive comment that hides the end record from a fixed-offset look");
    ASSERT_TRUE(z.write(path("s.zip")));
    ASSERT_EQ(initgroupfile("s.zip"), 0);
    for (const char *n : {"streamed.txt", "STREAMED.RAW"}) {
        int32_t h = kopen4load(n, KOPEN_NODISK);
        ASSERT_GE(h, 0) << n;
        EXPECT_EQ(kfilelength(h), 70000) << n;
        EXPECT_EQ(readall(h), a) << n;
        kclose(h);
    }
}

TEST_F(Zip, CorruptDeflateDataGivesAnError)
{
    std::vector<uint8_t> a = textbytes(20000, 5);
    ZipWriter z;
    z.add("bad.txt", a);
    std::vector<uint8_t> bytes = z.build();
    // The data starts after the 30-byte local header and the name; make its first block type 3.
    bytes[30 + 7] |= 0x06;
    put("bad.zip", bytes);
    ASSERT_EQ(initgroupfile("bad.zip"), 0);
    int32_t h = kopen4load("bad.txt", KOPEN_NODISK);
    ASSERT_GE(h, 0);
    uint8_t buf[100];
    EXPECT_EQ(kread(h, buf, 100), -1);
    EXPECT_EQ(kread(h, buf, 100), -1);
}

TEST_F(Zip, AlternatingHandlesKeepTheirPlace)
{
    std::vector<uint8_t> a = textbytes(90000, 11), b = randombytes(60000, 12);
    ZipWriter z;
    z.add("a.txt", a);
    z.add("b.bin", b);
    ASSERT_TRUE(z.write(path("ab.zip")));
    GrpWriter g;
    g.add("G.TXT", "group member");
    ASSERT_TRUE(g.write(path("g.grp")));
    ASSERT_EQ(initgroupfile("ab.zip"), 0);
    ASSERT_GE(initgroupfile("g.grp"), 0);

    int32_t ha = kopen4load("a.txt", KOPEN_NODISK), hb = kopen4load("b.bin", KOPEN_NODISK);
    ASSERT_GE(ha, 0);
    ASSERT_GE(hb, 0);
    std::vector<uint8_t> ga, gb;
    uint8_t buf[3001];
    for (int i = 0; ga.size() < a.size() || gb.size() < b.size(); i++) {
        int32_t n = kread(ha, buf, 3001);
        ASSERT_GE(n, 0);
        ga.insert(ga.end(), buf, buf + n);
        n = kread(hb, buf, 2000);
        ASSERT_GE(n, 0);
        gb.insert(gb.end(), buf, buf + n);
        if (i == 3) {
            // A group member opened while a ZIP stream is open leaves that stream's place alone.
            int32_t hg = kopen4load("G.TXT", KOPEN_NODISK);
            ASSERT_GE(hg, 0);
            EXPECT_EQ(readall(hg), tobytes("group member"));
            kclose(hg);
        }
        if (i == 5) {
            // So does another archive handle that comes and goes.
            int32_t hc = kopen4load("a.txt", KOPEN_NODISK);
            ASSERT_GE(hc, 0);
            ASSERT_EQ(kread(hc, buf, 10), 10);
            kclose(hc);
        }
        // The picture loader opening a stream of its own behind the handles' back.
        if (i == 7) {
            ASSERT_NE(kzopen("|b.bin"), 0);
        }
    }
    EXPECT_EQ(ga, a);
    EXPECT_EQ(gb, b);
    kclose(ha);
    EXPECT_EQ(klseek(hb, 100, 0), 100);  // the other handle reopens where it is told
    ASSERT_EQ(kread(hb, buf, 50), 50);
    EXPECT_EQ(std::memcmp(buf, b.data() + 100, 50), 0);
}

TEST_F(Zip, LaterArchiveWinsAndNamesFold)
{
    ZipWriter z1, z2;
    z1.add("TILES000.ART", "first");
    z1.add("A\\B.TXT", "backslash");
    z2.add("TILES000.ART", "second");
    z2.add(std::string(300, 'x'), "too long a name");
    z2.add("after.txt", "after the long one");
    ASSERT_TRUE(z1.write(path("1.zip")));
    ASSERT_TRUE(z2.write(path("2.zip")));
    ASSERT_EQ(kzaddstack(path("1.zip").c_str()), 0);
    ASSERT_EQ(kzaddstack(path("2.zip").c_str()), 0);
    auto readmember = [](const char *n) {
        if (!kzopen(n)) return std::string("<missing>");
        char buf[64];
        int32_t r = kzread(buf, sizeof(buf));
        kzclose();
        return std::string(buf, r > 0 ? r : 0);
    };
    EXPECT_EQ(readmember("|TILES000.ART"), "second");
    EXPECT_EQ(readmember("|tiles000.art"), "second");
    EXPECT_EQ(readmember("Tiles000.Art"), "second");
    EXPECT_EQ(readmember("|a/b.txt"), "backslash");
    EXPECT_EQ(readmember("|after.txt"), "after the long one");
    EXPECT_EQ(readmember("|TILES000"), "<missing>");  // whole names only

    ASSERT_NE(kzopen("|after.txt"), 0);
    EXPECT_EQ(kzseek(-5, 0), 0);
    EXPECT_EQ(kzseek(5, 2), 18);
    EXPECT_EQ(kzeof(), 1);
    EXPECT_EQ(kzseek(-3, 1), 15);
    EXPECT_EQ(kzgetc(), 'o');
    kzclose();
    EXPECT_EQ(kztell(), -1);
    EXPECT_EQ(kzfilelength(), 0);
    EXPECT_EQ(kzseek(0, 0), -1);
    EXPECT_EQ(kzeof(), -1);
}

TEST_F(Zip, FindFileListsFolderThenMembers)
{
    put("A.GRP", "x");
    put(".hidden.grp", "x");
    put("sub/c.grp", "x");
    ZipWriter z;
    z.add("b.grp", "y");
    z.add("d.txt", "y");
    ASSERT_TRUE(z.write(path("z.zip")));
    ASSERT_EQ(kzaddstack(path("z.zip").c_str()), 0);

    std::vector<std::string> got;
    char buf[260];
    kzfindfilestart("*.grp");
    while (kzfindfile(buf, sizeof(buf))) got.push_back(buf);
    EXPECT_EQ(got, (std::vector<std::string>{"A.GRP", "|b.grp"}));

    got.clear();
    kzfindfilestart("sub/*");
    while (kzfindfile(buf, sizeof(buf))) got.push_back(buf);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"sub/../", "sub/c.grp"}));  // ".." is listed, "." is not

    // A buffer too small for a match passes it over.
    kzfindfilestart("*.grp");
    char tiny[5];
    got.clear();
    while (kzfindfile(tiny, sizeof(tiny))) got.push_back(tiny);
    EXPECT_EQ(got, (std::vector<std::string>{}));
}

TEST_F(Zip, HostileArchivesAreRefusedOrSkipped)
{
    ZipWriter z;
    z.add("one.txt", "one");
    std::vector<uint8_t> good = z.build();
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    std::vector<Case> cases;
    cases.push_back({"local headers only", std::vector<uint8_t>(good.begin(), good.begin() + 30 + 7 + 3), -1});
    std::vector<uint8_t> badcd = good;
    badcd[badcd.size() - 6] = 0xff;  // central directory offset far past the file
    badcd[badcd.size() - 5] = 0xff;
    // The end record is passed over and the local headers lead to the central directory.
    cases.push_back({"central directory offset past the file", badcd, 0});
    cases.push_back({"not an archive", tobytes("PK\3\4 garbage"), -1});
    int i = 0;
    for (const Case &c : cases) {
        std::string n = "h" + std::to_string(i++) + ".zip";
        put(n, c.bytes);
        EXPECT_EQ(kzaddstack(path(n).c_str()), c.result) << c.what;
    }
    EXPECT_EQ(kzaddstack(path("missing.zip").c_str()), -1);
    ASSERT_NE(kzopen("|one.txt"), 0);
    char buf[8];
    EXPECT_EQ(kzread(buf, 8), 3);
    EXPECT_EQ(std::string(buf, 3), "one");
}

// A password-protected member is refused with a message, whatever its method; the plain member beside it
// still reads. Enciphered bytes returned as they stand would pass for the member's contents.
TEST_F(Zip, EncryptedMembersAreRefusedWithAMessage)
{
    const std::vector<uint8_t> secret = tobytes("the member's real contents");
    ZipWriter z;
    z.addencrypted("locked.txt", secret, "hunter2");
    z.addencrypted("packed.txt", textbytes(5000, 4), "hunter2", ZipWriter::DEFLATED);
    z.add("open.txt", "plain");
    put("p.zip", z.build());
    ASSERT_EQ(kzaddstack(path("p.zip").c_str()), 0);
    for (const char *name : {"|locked.txt", "|packed.txt"}) {
        testing::internal::CaptureStdout();
        const intptr_t id = kzopen(name);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(id, 0) << name;
        EXPECT_NE(said.find("is encrypted"), std::string::npos) << name << ": " << said;
    }
    ASSERT_NE(kzopen("|open.txt"), 0);
    char buf[8];
    EXPECT_EQ(kzread(buf, 8), 5);
    EXPECT_EQ(std::string(buf, 5), "plain");
}

// An archive whose central directory is not where its end record says, with no chain of local headers from
// the start to reach it either (a self-extracting program in front), is refused and says so instead of
// registering as empty. The same archive without the prefix registers and reads.
TEST_F(Zip, AnArchiveWhoseDirectoryCannotBeFoundSaysSo)
{
    ZipWriter z;
    z.add("inside.txt", "found");
    const std::vector<uint8_t> zip = z.build();
    std::vector<uint8_t> sfx = tobytes("MZ a small program that unpacks what follows");
    sfx.insert(sfx.end(), zip.begin(), zip.end());
    put("sfx.zip", sfx);
    testing::internal::CaptureStdout();
    const int32_t r = kzaddstack(path("sfx.zip").c_str());
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, -1);
    EXPECT_NE(said.find("central directory"), std::string::npos) << said;
    EXPECT_NE(said.find("sfx.zip"), std::string::npos) << said;
    EXPECT_EQ(kzopen("|inside.txt"), 0);

    // A damaged end record whose offset lands inside the file but on no directory: the local headers from
    // the start still lead to it.
    std::vector<uint8_t> moved = zip;
    moved[moved.size() - 6] = 0;  // the directory offset's low bytes: now the first local header
    moved[moved.size() - 5] = 0;
    put("moved.zip", moved);
    EXPECT_EQ(kzaddstack(path("moved.zip").c_str()), 0);
    ASSERT_NE(kzopen("|inside.txt"), 0);
    char buf[8];
    EXPECT_EQ(kzread(buf, 8), 5);
    EXPECT_EQ(std::string(buf, 5), "found");
}
