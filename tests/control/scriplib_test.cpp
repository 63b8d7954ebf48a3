// The configuration file reader and writer: syntax, value encodings and exact output.
#include "scriplib.h"

#include "bytes.h"
#include "cache1d.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A script parsed from text; result holds the parser's answer and messages what it printed.
struct parsed {
    int32_t h = -1;
    int32_t result = 0;
    std::string messages;
    // The handle is opened before the capture starts, so messages holds only what the parser
    // prints. The length is passed explicitly, so the parser gets exactly the bytes of text.
    explicit parsed(const std::string &text)
    {
        h = SCRIPT_Init("test");
        CaptureStdout();
        result = SCRIPT_ParseBuffer(h, text.data(), (int32_t)text.size());
        messages = GetCapturedStdout();
    }
    // Giving the handle back matters beyond this test: slots are limited, and SlotsRunOut needs
    // all MAXSCRIPTFILES of them free when it starts.
    ~parsed() { SCRIPT_Free(h); }
};

// Saves through a real file and returns its exact bytes, so tests can compare spacing, order and
// line ends. A failed save is checked with EXPECT, because ASSERT macros return without a value
// and so cannot be used in a function that returns a string.
static std::string savetext(int32_t h)
{
    fixtures::TempDir dir;
    std::string path = dir.file("out.cfg");
    EXPECT_EQ(SCRIPT_Save(h, path.c_str()), 0);
    auto bytes = fixtures::readfile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Scriplib, LineEndsAllCount)
{
    for (const char *eol : {"\n", "\r", "\r\n"}) {
        std::string e = eol;
        // The doubled line end makes an empty line, which together with the comment line must
        // neither end the section nor create an entry.
        parsed p("[A]" + e + "x = 1" + e + e + "; note" + e + "y=2" + e + "[B]" + e + "z = 3" + e);
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(SCRIPT_NumberSections(p.h), 2);
        EXPECT_STREQ(SCRIPT_GetRaw(p.h, "A", "x"), "1");
        EXPECT_STREQ(SCRIPT_GetRaw(p.h, "A", "y"), "2");
        EXPECT_STREQ(SCRIPT_GetRaw(p.h, "B", "z"), "3");
        // Saving normalizes: whatever line end was read, "\n" is written, "y=2" gains its blanks,
        // and the empty line and the comment are gone. The one blank line left is the separator
        // before a new section.
        EXPECT_EQ(savetext(p.h), "[A]\nx = 1\ny = 2\n\n[B]\nz = 3\n");
    }
}

TEST(Scriplib, LineNumbersCountCrLfOnce)
{
    parsed p("a=1\r\n\r\n9\n");
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.messages, "Illegal character (ASCII 57) on line 3.\n");
    // An error makes the result -1 but does not discard the entries read before it.
    EXPECT_STREQ(SCRIPT_GetRaw(p.h, "", "a"), "1");
}

TEST(Scriplib, SpacingCommentsAndSections)
{
    parsed p("  ScreenWidth =  640  \n"
             "Text = a;b = c \"q\"\n"
             "[Screen Setup] trailing words\n"
             "Two Words = x\n"
             "[Options]\nAutoRun = 1\n"
             "[Empty]\n; only a comment\n"
             "[OPTIONS]\nautorun = 0\nBobbing = 1\n");
    EXPECT_EQ(p.result, 0) << p.messages;
    // Leading blanks of a value go, trailing ones stay; ';' and quotes inside a value are kept.
    EXPECT_STREQ(SCRIPT_GetRaw(p.h, "", "screenwidth"), "640  ");
    int32_t n = -1;
    // The two trailing blanks kept in the raw value do not disturb the number reader.
    SCRIPT_GetNumber(p.h, "", "ScreenWidth", &n);
    EXPECT_EQ(n, 640);
    EXPECT_STREQ(SCRIPT_GetRaw(p.h, "", "Text"), "a;b = c \"q\"");
    EXPECT_STREQ(SCRIPT_GetRaw(p.h, "screen setup", "two words"), "x");
    // A header without entries makes no section; a repeated header (any case) collects into the first.
    EXPECT_EQ(SCRIPT_NumberSections(p.h), 3);
    // A section that is not there gives a null pointer here, while the name and value getters give
    // an empty string.
    EXPECT_EQ(SCRIPT_SectionExists(p.h, "Empty"), nullptr);
    // Indexes start at 0 and the unnamed section takes a place: 0 is unnamed, 1 is "Screen Setup",
    // 2 is "Options".
    EXPECT_STREQ(SCRIPT_Section(p.h, 2), "Options");
    EXPECT_EQ(SCRIPT_NumberEntries(p.h, "options"), 2);
    // A repeated key keeps its first place and spelling and takes the last value.
    EXPECT_STREQ(SCRIPT_Entry(p.h, "Options", 0), "AutoRun");
    EXPECT_STREQ(SCRIPT_GetRaw(p.h, "Options", "AUTORUN"), "0");
    // The unnamed section is written without a header because it comes first. The blanks after 640
    // survive the save, as they are part of the value.
    EXPECT_EQ(savetext(p.h), "ScreenWidth = 640  \n"
                             "Text = a;b = c \"q\"\n"
                             "\n[Screen Setup]\nTwo Words = x\n"
                             "\n[Options]\nAutoRun = 0\nBobbing = 1\n");
}

TEST(Scriplib, Errors)
{
    // Each case pairs a bad line with the exact messages and the number of entries that must
    // survive. Byte 0xC3 has to be reported as 195; printed from a signed char it would come out
    // as -61.
    struct {
        const char *text;
        const char *messages;
        int32_t entries;  // in the unnamed section
    } cases[] = {
        {"9x = 1\nok = 1\n", "Illegal character (ASCII 57) on line 1.\n", 1},
        {"ok = 1\n\xC3x = 1\n", "Illegal character (ASCII 195) on line 2.\n", 1},
        {"key without equals\nok = 1\n", "Unexpected newline on line 1.\n", 1},
        {"[Open\nok = 1\n", "Unexpected newline on line 1.\n", 1},
        // A comment before '=' reports both; the next line still has its right number.
        {"key ; c = 1\n=\n", "Unexpected comment on line 1.\nUnexpected newline on line 1.\nIllegal character (ASCII 61) on line 2.\n", 0},
        {"a = 1\n\x01\n", "Illegal character (ASCII 1) on line 2.\n", 1},
    };
    for (auto &c : cases) {
        parsed p(c.text);
        EXPECT_EQ(p.result, -1) << c.text;
        EXPECT_EQ(p.messages, c.messages) << c.text;
        // A count of 1 where the good line follows the bad one shows that the parser resumes at
        // the next line instead of giving up.
        EXPECT_EQ(SCRIPT_NumberEntries(p.h, ""), c.entries) << c.text;
    }
    // No data at all, or a negative length.
    int32_t h = SCRIPT_Init("x");
    // Unusable arguments return 1, which keeps them apart from the -1 of a syntax error.
    EXPECT_EQ(SCRIPT_ParseBuffer(h, nullptr, 3), 1);
    EXPECT_EQ(SCRIPT_ParseBuffer(h, "a=1\n", -1), 1);
    SCRIPT_Free(h);
}

TEST(Scriplib, LastLineWithoutLineEnd)
{
    // The parser drops a line without its end; loading a file adds one, so the file's last line counts.
    parsed p("a = 1\nb = 2");
    EXPECT_STREQ(SCRIPT_GetRaw(p.h, "", "b"), "");
    // Nothing past the given length is read: "c" lies beyond it.
    std::string text = "a = 1\nc = 3\n";
    int32_t h = SCRIPT_Init("x");
    // Six bytes cover exactly "a = 1\n", so the parse succeeds with one entry although the string
    // goes on.
    EXPECT_EQ(SCRIPT_ParseBuffer(h, text.data(), 6), 0);
    EXPECT_EQ(SCRIPT_NumberEntries(h, ""), 1);
    SCRIPT_Free(h);

    fixtures::TempDir dir;
    std::string path = dir.file("ksv.cfg");
    ASSERT_TRUE(fixtures::writefile(path, std::vector<uint8_t>{'[', 'S', ']', '\n', 'k', '=', 'v'}));
    // SCRIPT_Load is given a bare file name, so the temporary folder has to be on the search path
    // first.
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    int32_t lh = SCRIPT_Load("ksv.cfg");
    // The path is removed before the handle is checked, since a failing ASSERT leaves the test at
    // once and would keep the folder on the path for later tests.
    removesearchpaths();
    ASSERT_GE(lh, 0);
    EXPECT_STREQ(SCRIPT_GetRaw(lh, "S", "k"), "v");
    SCRIPT_Free(lh);
}

TEST(Scriplib, Numbers)
{
    // Only a lower-case "0x" marks hexadecimal: 0x1F is 1 * 16 + 15 = 31, while 0X1F reads as 0.
    // Too large a decimal stops at INT32_MAX, and 0xFFFFFFFF is taken as a 32-bit pattern, giving
    // -1.
    parsed p("hex = 0x1F\nHEX2 = 0X1F\nneg = -5\nbig = 99999999999\nword = abc\nempty =\nallbits = 0xFFFFFFFF\n");
    struct {
        const char *entry;
        int32_t want;
    } cases[] = {
        {"hex", 31}, {"hex2", 0}, {"neg", -5}, {"big", INT32_MAX}, {"word", 0}, {"empty", 0}, {"allbits", -1},
    };
    for (auto &c : cases) {
        // The odd starting value tells a stored 0, as for "word" and "empty", from a variable that
        // was never written.
        int32_t n = 12345;
        EXPECT_EQ(SCRIPT_GetNumber(p.h, "", c.entry, &n), 1);
        EXPECT_EQ(n, c.want) << c.entry;
    }
    int32_t n = -1;
    // The return value is 1 for a missing entry too, so a caller can notice absence only by its
    // variable keeping the value it had.
    EXPECT_EQ(SCRIPT_GetNumber(p.h, "", "missing", &n), 1);
    EXPECT_EQ(n, -1);

    int32_t h = SCRIPT_Init("x");
    for (int32_t v : {0, 7, -1, INT32_MIN, INT32_MAX}) {
        for (int32_t hex : {0, 1}) {
            // The same entry is written every time, so each pass also checks that the new text
            // replaces the previous one. The limits of the range must survive both the decimal and
            // the hexadecimal form.
            SCRIPT_PutNumber(h, "N", "v", v, hex);
            int32_t back = 0;
            SCRIPT_GetNumber(h, "N", "v", &back);
            EXPECT_EQ(back, v) << v << " hex " << hex << " " << SCRIPT_GetRaw(h, "N", "v");
        }
    }
    SCRIPT_PutNumber(h, "N", "v", -1, 1);
    EXPECT_STREQ(SCRIPT_GetRaw(h, "N", "v"), "0xFFFFFFFF");
    SCRIPT_PutNumber(h, "N", "v", -5, 0);
    EXPECT_STREQ(SCRIPT_GetRaw(h, "N", "v"), "-5");
    SCRIPT_Free(h);
}

TEST(Scriplib, Booleans)
{
    // Matching looks at how the value begins and ignores case: "falsehood" counts as false and "0
    // extra" as 0. "10" and "yes" are not recognized.
    parsed p("a = TRUE\nb = falsehood\nc = 1\nd = 0 extra\ne = 10\nf = yes\n");
    struct {
        const char *entry;
        int32_t want;
    } cases[] = {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", 7}, {"f", 7}};
    for (auto &c : cases) {
        int32_t f = 7;
        // The result is 0 whenever the entry exists, even if its value is not a boolean. In that
        // case the variable keeps its 7, so callers should set their default beforehand.
        EXPECT_EQ(SCRIPT_GetBoolean(p.h, "", c.entry, &f), 0);
        EXPECT_EQ(f, c.want) << c.entry;
    }
    int32_t f = 7;
    EXPECT_EQ(SCRIPT_GetBoolean(p.h, "", "none", &f), 1);
    EXPECT_EQ(f, 7);
}

TEST(Scriplib, StringsQuotingAndEscapes)
{
    int32_t h = SCRIPT_Init("x");
    // The literal is split after \x07 because a hex escape takes every hex digit that follows, and
    // "\x07e" would be one character. That control character is dropped on writing, while tab,
    // carriage return and newline become escapes.
    SCRIPT_PutString(h, "S", "s", "a\"b\\c\td\x07" "e\r\nf");
    EXPECT_STREQ(SCRIPT_GetRaw(h, "S", "s"), "\"a\\\"b\\\\c\\td" "e\\r\\nf\"");
    char buf[64];
    EXPECT_EQ(SCRIPT_GetString(h, "S", "s", buf, sizeof(buf)), 0);
    EXPECT_STREQ(buf, "a\"b\\c\tde\r\nf");

    SCRIPT_PutString(h, "S", "null", nullptr);
    EXPECT_STREQ(SCRIPT_GetRaw(h, "S", "null"), "\"\"");

    SCRIPT_PutDoubleString(h, "Keys", "Fire", "LCtrl", "RCtrl");
    SCRIPT_PutDoubleString(h, "Keys", "Jump", "A", nullptr);
    EXPECT_STREQ(SCRIPT_GetRaw(h, "Keys", "Fire"), "\"LCtrl\" \"RCtrl\"");
    char k1[16] = "x", k2[16] = "y";
    EXPECT_EQ(SCRIPT_GetDoubleString(h, "Keys", "Fire", k1, sizeof(k1), k2, sizeof(k2)), 0);
    EXPECT_STREQ(k1, "LCtrl");
    EXPECT_STREQ(k2, "RCtrl");
    // k2 still holds "RCtrl" from the call before, so the empty result shows that a null second
    // string is stored as an empty one and read back as such.
    EXPECT_EQ(SCRIPT_GetDoubleString(h, "Keys", "Jump", k1, sizeof(k1), k2, sizeof(k2)), 0);
    EXPECT_STREQ(k1, "A");
    EXPECT_STREQ(k2, "");
    SCRIPT_Free(h);

    // An unquoted value ends at its first blank, so "word rest" gives "word"; a quoted one without
    // a closing quote runs to the end of the line.
    parsed p("plain = word rest\nopen = \"no end\nsingle = \"one\"\nlong = \"0123456789\"\nraw = abcdefghij\n");
    struct {
        const char *entry;
        // The size includes the terminator: 5 leaves room for "0123", and 1 only for an empty
        // string.
        size_t size;
        const char *want;
    } cases[] = {
        {"plain", 64, "word"}, {"open", 64, "no end"}, {"long", 5, "0123"}, {"raw", 4, "abc"}, {"raw", 1, ""},
    };
    for (auto &c : cases) {
        char out[80];
        // With the buffer filled with '#', out[c.size] is the first byte the call must not touch.
        // The 80 bytes leave room for that check even at size 64.
        std::memset(out, '#', sizeof(out));
        // Cutting a value short is not an error; the result is still 0.
        EXPECT_EQ(SCRIPT_GetString(p.h, "", c.entry, out, c.size), 0);
        EXPECT_STREQ(out, c.want) << c.entry;
        EXPECT_EQ(out[c.size], '#') << "wrote past the destination for " << c.entry;
    }
    // One string only: the second destination is left as it was.
    char d1[8], d2[8] = "keep";
    SCRIPT_GetDoubleString(p.h, "", "single", d1, sizeof(d1), d2, sizeof(d2));
    EXPECT_STREQ(d1, "one");
    EXPECT_STREQ(d2, "keep");
    char untouched[8] = "same";
    EXPECT_EQ(SCRIPT_GetString(p.h, "", "missing", untouched, sizeof(untouched)), 1);
    EXPECT_STREQ(untouched, "same");
}

TEST(Scriplib, EnumerationClampsAndMissingItems)
{
    parsed p("[A]\na=1\nb=2\n[B]\nc=3\n");
    // An index below 0 is taken as the first item and one past the end as the last, so running off
    // the end repeats an item. Loops should be bounded by SCRIPT_NumberSections or
    // SCRIPT_NumberEntries.
    EXPECT_STREQ(SCRIPT_Section(p.h, -4), "A");
    EXPECT_STREQ(SCRIPT_Section(p.h, 99), "B");
    EXPECT_STREQ(SCRIPT_Entry(p.h, "A", -1), "a");
    EXPECT_STREQ(SCRIPT_Entry(p.h, "A", 9), "b");
    EXPECT_STREQ(SCRIPT_Entry(p.h, "C", 0), "");
    EXPECT_EQ(SCRIPT_NumberEntries(p.h, "C"), 0);
    EXPECT_STREQ(SCRIPT_GetRaw(p.h, "A", "zz"), "");
    EXPECT_STREQ(SCRIPT_Section(19, 0), "");
    EXPECT_EQ(SCRIPT_NumberSections(-1), 0);
    // Setters ignore bad handles and NULL names.
    SCRIPT_PutRaw(20, "A", "x", "1");
    SCRIPT_PutRaw(p.h, nullptr, "x", "1");
    SCRIPT_PutRaw(p.h, "A", "x", nullptr);
    // Had the null value been stored, "x" would be a third entry next to a and b.
    EXPECT_EQ(SCRIPT_NumberEntries(p.h, "A"), 2);
    double d = 0;
    // Unlike SCRIPT_GetNumber, this getter does tell the cases apart: 0 when the entry is found, 1
    // when it is missing.
    EXPECT_EQ(SCRIPT_GetDouble(p.h, "A", "b", &d), 0);
    EXPECT_EQ(d, 2.0);
    EXPECT_EQ(SCRIPT_GetDouble(p.h, "A", "q", &d), 1);
}

TEST(Scriplib, SlotsRunOut)
{
    int32_t hs[MAXSCRIPTFILES];
    for (auto &h : hs) {
        h = SCRIPT_Init("x");
        ASSERT_GE(h, 0);
    }
    EXPECT_EQ(SCRIPT_Init("one too many"), -1);
    SCRIPT_Delete(hs[7]);
    // With all other slots taken, the deleted one is the only place left, so its handle number
    // must come back. That also makes the whole array valid again for the freeing loop.
    EXPECT_EQ(SCRIPT_Init("again"), hs[7]);
    for (auto h : hs) SCRIPT_Free(h);
}

TEST(Scriplib, SaveRoundTripKeepsOrder)
{
    int32_t h = SCRIPT_Init("x");
    SCRIPT_PutNumber(h, "Screen Setup", "ScreenWidth", 640, 0);
    SCRIPT_PutBoolean(h, "Setup", "ForceSetup", 1);
    SCRIPT_PutString(h, "Comm Setup", "PlayerName", "Kai \"the\" Nomad");
    SCRIPT_PutDouble(h, "Setup", "Gamma", 1.5);
    // Added after other sections exist, this entry must still be saved under the first "Screen
    // Setup" header, directly after ScreenWidth.
    SCRIPT_PutNumber(h, "Screen Setup", "ScreenHeight", 480, 0);
    SCRIPT_PutRaw(h, "", "Loose", "v");  // an unnamed section after others needs its "[]" header
    std::string text = savetext(h);
    EXPECT_EQ(text, "[Screen Setup]\nScreenWidth = 640\nScreenHeight = 480\n"
                    "\n[Setup]\nForceSetup = 1\nGamma = 1.5\n"
                    "\n[Comm Setup]\nPlayerName = \"Kai \\\"the\\\" Nomad\"\n"
                    "\n[]\nLoose = v\n");
    parsed back(text);
    EXPECT_EQ(back.result, 0);
    // Parsing the saved text and saving it again must change nothing, which covers order, quoting
    // and the "[]" header in one comparison.
    EXPECT_EQ(savetext(back.h), text);
    char name[32];
    SCRIPT_GetString(back.h, "comm setup", "playername", name, sizeof(name));
    EXPECT_STREQ(name, "Kai \"the\" Nomad");
    // Without the "[]" line, Loose would have been read as part of "Comm Setup", the section
    // written before it.
    EXPECT_STREQ(SCRIPT_GetRaw(back.h, "", "Loose"), "v");
    SCRIPT_Free(h);
}

TEST(Scriplib, SaveLeavesOutWhatCannotBeReadBack)
{
    int32_t h = SCRIPT_Init("x");
    SCRIPT_PutRaw(h, "S", "Good", "1");
    // Each entry from here on would come back changed or not at all. A newline breaks the key over
    // two lines, and a key starting with a digit is rejected by the parser.
    SCRIPT_PutRaw(h, "S", "Two\nLines", "1");
    SCRIPT_PutRaw(h, "S", "9Digit", "1");
    // This would be read back as key "Eq" with the value "uals = 1".
    SCRIPT_PutRaw(h, "S", "Eq=uals", "1");
    // Blanks before '=' are not part of a key when read, so the trailing one would be lost.
    SCRIPT_PutRaw(h, "S", "Trail ", "1");
    SCRIPT_PutRaw(h, "S", "Value", "a\nb");
    // Leading blanks of a value are skipped on reading, so " x" would return as "x".
    SCRIPT_PutRaw(h, "S", "Lead", " x");
    // The ']' would end the header early, so the section is left out together with its entry.
    SCRIPT_PutRaw(h, "Bad]Name", "k", "1");
    CaptureStdout();
    // savetext also expects a result of 0: leaving out entries is reported in a message but does
    // not make the save fail.
    std::string text = savetext(h);
    std::string messages = GetCapturedStdout();
    EXPECT_EQ(text, "[S]\nGood = 1\n");
    EXPECT_NE(messages.find("cannot be written"), std::string::npos);
    SCRIPT_Free(h);
}

TEST(Scriplib, SaveReplacesThroughTemporaryFileAndReportsFailure)
{
    fixtures::TempDir dir;
    std::string path = dir.file("ksv.cfg");
    ASSERT_TRUE(fixtures::writefile(path, std::vector<uint8_t>{'o', 'l', 'd', '\n'}));
    int32_t h = SCRIPT_Init("x");
    SCRIPT_PutNumber(h, "A", "n", 1, 0);
    EXPECT_EQ(SCRIPT_Save(h, path.c_str()), 0);
    auto bytes = fixtures::readfile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[A]\nn = 1\n");
    EXPECT_EQ(SCRIPT_Save(h, nullptr), -1);
    EXPECT_EQ(SCRIPT_Save(5, path.c_str()), -1);

    // A folder that cannot be written: reported, and the old file stays whole.
    std::string ro = dir.file("ro");
    // Mode 0500 lets the owner list and enter the folder but not create files in it.
    ASSERT_EQ(mkdir(ro.c_str(), 0500), 0);
    std::string inro = ro + "/ksv.cfg";
    if (access(ro.c_str(), W_OK) != 0) {  // root can write anywhere
        CaptureStdout();
        EXPECT_EQ(SCRIPT_Save(h, inro.c_str()), -1);
        EXPECT_NE(GetCapturedStdout().find("ksv.cfg"), std::string::npos);
    }
    // A folder in the file's place: the rename fails, it is reported and no temporary file stays.
    std::string taken = dir.file("taken.cfg");
    ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
    CaptureStdout();
    EXPECT_EQ(SCRIPT_Save(h, taken.c_str()), -1);
    EXPECT_NE(GetCapturedStdout().find("taken.cfg"), std::string::npos);

    // The replaced file keeps its mode, and a link to the file stays a link with its target replaced.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string link = dir.file("link.cfg");
    // A relative link target counts from the folder of the link, not from the working directory,
    // so this points at the file saved above.
    ASSERT_EQ(symlink("ksv.cfg", link.c_str()), 0);
    // A new value makes sure that the content checked below comes from the save through the link
    // and not from the earlier one.
    SCRIPT_PutNumber(h, "A", "n", 2, 0);
    EXPECT_EQ(SCRIPT_Save(h, link.c_str()), 0);
    struct stat st;
    // lstat looks at the link itself and stat at what it points to. A save that renamed its new
    // file over the link would leave a regular file here.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask removes the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    bytes = fixtures::readfile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[A]\nn = 2\n");
    SCRIPT_Free(h);
}

TEST(Scriplib, SaveFollowsLinksAndKeepsPermissions)
{
    fixtures::TempDir dir;
    int32_t h = SCRIPT_Init("x");
    SCRIPT_PutNumber(h, "A", "n", 2, 0);

    // The user's file is private and reached through a chain of two links, one of them relative.
    const std::string real = dir.file("real.cfg");
    ASSERT_TRUE(fixtures::writefile(real, std::vector<uint8_t>{'o', 'l', 'd', '\n'}));
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    ASSERT_EQ(symlink("real.cfg", dir.file("middle.cfg").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("middle.cfg").c_str(), dir.file("ksv.cfg").c_str()), 0);
    // The save has to follow both links, ksv.cfg to middle.cfg to real.cfg, and replace only the
    // last.
    EXPECT_EQ(SCRIPT_Save(h, dir.file("ksv.cfg").c_str()), 0);

    struct stat st;
    ASSERT_EQ(lstat(dir.file("ksv.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(dir.file("middle.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(real.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // A replacement created with default permissions could open a private file to other users, so
    // the old mode must carry over.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    auto bytes = fixtures::readfile(real);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "[A]\nn = 2\n");

    // A link into a folder that does not exist: the write fails and the link stays as it was.
    const std::string dangling = dir.file("dangling.cfg");
    // Creating a link does not require its target to exist, so this succeeds even though the
    // folder "missing" does not.
    ASSERT_EQ(symlink(dir.file("missing/x.cfg").c_str(), dangling.c_str()), 0);
    CaptureStdout();
    EXPECT_EQ(SCRIPT_Save(h, dangling.c_str()), -1);
    // The text is not checked, but the capture has to be ended: GoogleTest allows only one on
    // stdout at a time, and the next CaptureStdout would abort.
    GetCapturedStdout();
    ASSERT_EQ(lstat(dangling.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A link to itself never ends.
    const std::string loop = dir.file("loop.cfg");
    ASSERT_EQ(symlink("loop.cfg", loop.c_str()), 0);
    CaptureStdout();
    // Following the link must stop at some point and report failure; otherwise this call would not
    // return.
    EXPECT_EQ(SCRIPT_Save(h, loop.c_str()), -1);
    GetCapturedStdout();
    SCRIPT_Free(h);
}
