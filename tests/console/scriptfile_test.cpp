// Script tokenizer: token splitting, comments and quotes, line numbers, the typed getters and the symbol table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bytes.h"
#include "cache1d.h"
#include "grpwriter.h"
#include "scriptfile.h"

namespace {

std::vector<std::string> tokens(scriptfilerec *sf)
{
    // Reads on from the current position until the null pointer that marks the end. An empty token
    // is a non-null pointer to "", so it is kept. The tokens lie in the script's own buffer and
    // are copied to stay valid after scriptfile_close.
    std::vector<std::string> out;
    while (char *t = scriptfile_gettoken(sf)) out.push_back(t);
    return out;
}

std::vector<std::string> tokensof(const std::string &text)
{
    // ASSERT macros cannot be used in a function that returns a value, so the null case is
    // reported here and then left by hand.
    scriptfilerec *sf = scriptfile_fromstring(text.c_str());
    EXPECT_NE(sf, nullptr);
    if (!sf) return {};
    auto out = tokens(sf);
    scriptfile_close(sf);
    return out;
}

// Runs f with standard output captured (where the getters' messages go) and returns that output.
template <typename F>
std::string messages(F f)
{
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

using V = std::vector<std::string>;

}  // namespace

TEST(ScriptFile, TokensCommentsAndQuotes)
{
    // A backslash before a quote makes it a plain character: \"bare gives "bare and opens no
    // quoted part. Before b or n it stays in the token. Quotes inside a word just suspend the
    // splitting, so a"b c"d e gives "ab cd" and "e".
    struct Case {
        const char *text;
        V want;
    } cases[] = {
        {"a /* c */ b // x\nd", {"a", "b", "d"}},
        {"a/*x*/b", {"a", "b"}},
        {"a/*x\ny*/b", {"a", "b"}},
        {"a//x\nb", {"a", "b"}},
        {"a\tb   c", {"a", "b", "c"}},
        {"  lead trail  ", {"lead", "trail"}},
        {"", {}},
        {"  \n\r\n \t", {}},
        {"// only a comment", {}},
        {"/* never closed\n a b", {}},
        {"x */ y", {"x", "*/", "y"}},
        {"a/b*c /", {"a/b*c", "/"}},
        {"\"hello world\" x", {"hello world", "x"}},
        {"\"say \\\"hi\\\"\" z", {"say \"hi\"", "z"}},
        {"\\\"bare", {"\"bare"}},
        {"a\\b \\n", {"a\\b", "\\n"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"a \"\" b", {"a", "", "b"}},
        // A line break inside quotes ends the token; the quote goes on over the next line.
        {"\"ab\ncd ef\" g", {"ab", "cd ef", "g"}},
        // Comment markers count inside quotes too: the closing quote is lost in the comment.
        {"\"http://x.org\" y\nz w", {"http:", "z w"}},
        {"\"a/*b*/c\"", {"a", "c"}},
        {"{ a { b } c } d", {"{", "a", "{", "b", "}", "c", "}", "d"}},
        {"{a{b}c}d", {"{a{b}c}d"}},
    };
    for (auto &c : cases) EXPECT_EQ(tokensof(c.text), c.want) << '"' << c.text << '"';
}

TEST(ScriptFile, EndOfText)
{
    scriptfilerec *sf = scriptfile_fromstring("one two");
    ASSERT_NE(sf, nullptr);
    EXPECT_FALSE(scriptfile_eof(sf));
    EXPECT_STREQ(scriptfile_gettoken(sf), "one");
    EXPECT_FALSE(scriptfile_eof(sf));
    EXPECT_STREQ(scriptfile_gettoken(sf), "two");
    // The end is reported as soon as the last token is read, without a failed read first.
    EXPECT_TRUE(scriptfile_eof(sf));
    EXPECT_EQ(scriptfile_gettoken(sf), nullptr);
    EXPECT_EQ(scriptfile_gettoken(sf), nullptr);
    char *s = nullptr;
    // At the end scriptfile_getstring returns -2, while the integer, double and symbol getters
    // return -1, so callers cannot share one check for the end.
    std::string out = messages([&] { EXPECT_EQ(scriptfile_getstring(sf, &s), -2); });
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(out, "Error on line (string):1: unexpected eof\n");
    scriptfile_close(sf);
    scriptfile_close(nullptr);
    EXPECT_EQ(scriptfile_fromstring(nullptr), nullptr);
}

TEST(ScriptFile, LineNumbersForEveryLineEnd)
{
    // a 1; CR LF; b 2; CR; c 3; LF; d 4; LF CR (one break); e 5; CR CR (two); f 7.
    scriptfilerec *sf = scriptfile_fromstring("a\r\nb\rc\nd\n\re\r\rf /* x\n\n */ g // h\r\n i");
    ASSERT_NE(sf, nullptr);
    std::vector<std::pair<std::string, int>> got;
    while (char *t = scriptfile_gettoken(sf)) got.push_back({t, scriptfile_getlinum(sf, t)});
    std::vector<std::pair<std::string, int>> want = {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4},
                                                     {"e", 5}, {"f", 7}, {"g", 9}, {"i", 10}};
    EXPECT_EQ(got, want);
    scriptfile_close(sf);

    // The same lines with every kind of line end give the same line in the message.
    for (const char *eol : {"\n", "\r\n", "\r", "\n\r"}) {
        std::string text = std::string("first") + eol + "second" + eol + "  12ab" + eol + "last";
        sf = scriptfile_fromstring(text.c_str());
        ASSERT_NE(sf, nullptr);
        scriptfile_gettoken(sf);
        scriptfile_gettoken(sf);
        int32_t v = 0;
        // The digits before the first bad character are still stored: 12ab leaves 12 in v and "ab"
        // in the message. The whole token is consumed, as the next read gives "last".
        std::string out = messages([&] { EXPECT_EQ(scriptfile_getnumber(sf, &v), -2); });
        EXPECT_EQ(out, "Error on line (string):3: expecting int, got \"ab\"\n");
        EXPECT_EQ(v, 12);
        EXPECT_STREQ(scriptfile_gettoken(sf), "last");
        scriptfile_close(sf);
    }
}

TEST(ScriptFile, IntegerGetter)
{
    // The result is 0 for a whole number, -2 for a token with something left over and -1 when no
    // token is left. Leading zeros do not mean octal, so 010 is 10. Hexadecimal fills all 32 bits,
    // so 0xFFFFFFFF becomes -1. A lone 0x reads as the number 0 with x left over.
    struct Case {
        const char *text;
        int32_t result, value;
        const char *message;  // empty when none
    } cases[] = {
        {"007", 0, 7, ""},
        {"0x1F", 0, 31, ""},
        {"0X1f", 0, 31, ""},
        {"08", 0, 8, ""},
        {"0", 0, 0, ""},
        {"000", 0, 0, ""},
        {"-5", 0, -5, ""},
        {"-007", 0, -7, ""},
        {"010", 0, 10, ""},
        {"-010", 0, -10, ""},
        {"+12", 0, 12, ""},
        {"2147483647", 0, 2147483647, ""},
        {"0xFFFFFFFF", 0, -1, ""},
        {"12ab", -2, 12, "Error on line (string):1: expecting int, got \"ab\"\n"},
        {"1.5", -2, 1, "Error on line (string):1: expecting int, got \".5\"\n"},
        {"abc", -2, 0, "Error on line (string):1: expecting int, got \"abc\"\n"},
        {"0x", -2, 0, "Error on line (string):1: expecting int, got \"x\"\n"},
        {"\n\n", -1, 12345, "Error on line (string):3: unexpected eof\n"},
    };
    for (auto &c : cases) {
        // The extra word shows that exactly one token was consumed. The text of two line breaks
        // goes without it, as that case needs a script with no tokens.
        std::string text = std::string(c.text) + (c.text[0] == '\n' ? "" : " next");
        scriptfilerec *sf = scriptfile_fromstring(text.c_str());
        ASSERT_NE(sf, nullptr);
        // A start value that no case converts to, so the -1 case can show that v is left untouched
        // at the end of the text.
        int32_t v = 12345;
        int32_t r = 0;
        std::string out = messages([&] { r = scriptfile_getnumber(sf, &v); });
        EXPECT_EQ(r, c.result) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(out, c.message) << c.text;
        if (c.result != -1) {
            EXPECT_STREQ(scriptfile_gettoken(sf), "next") << c.text;
        }
        scriptfile_close(sf);
    }
}

TEST(ScriptFile, DoubleGetter)
{
    // In 1.2.3 the number ends at the second point, leaving .3 over. With 0e999999999999 the value
    // must stay 0: zero times an infinite power of ten would be NaN, which EXPECT_NEAR rejects.
    struct Case {
        const char *text;
        int32_t result;
        double value;
        const char *message;
    } cases[] = {
        {"1.5e2", 0, 150.0, ""},
        {"15e1", 0, 150.0, ""},
        {"-.5", 0, -0.5, ""},
        {"+2.5E-1", 0, 0.25, ""},
        {"3", 0, 3.0, ""},
        {"0e999999999999", 0, 0.0, ""},
        {"1.2.3", -2, 1.2, "Error on line (string):1: expecting float, got \".3\"\n"},
        {"7x", -2, 7.0, "Error on line (string):1: expecting float, got \"x\"\n"},
        {"", -1, 99.0, "Error on line (string):1: unexpected eof\n"},
    };
    for (auto &c : cases) {
        std::string text = std::string(c.text) + (c.text[0] ? " next" : "");
        scriptfilerec *sf = scriptfile_fromstring(text.c_str());
        ASSERT_NE(sf, nullptr);
        double v = 99.0;
        int32_t r = 0;
        std::string out = messages([&] { r = scriptfile_getdouble(sf, &v); });
        EXPECT_EQ(r, c.result) << c.text;
        EXPECT_NEAR(v, c.value, 1e-12) << c.text;
        EXPECT_EQ(out, c.message) << c.text;
        if (c.result != -1) {
            EXPECT_STREQ(scriptfile_gettoken(sf), "next") << c.text;
        }
        scriptfile_close(sf);
    }
    // A huge exponent gives infinity, not undefined arithmetic.
    scriptfilerec *sf = scriptfile_fromstring("1e99999999999999999999");
    double v = 0;
    // Too large a value still counts as a success, so a caller that cannot use infinity has to
    // check for it.
    EXPECT_EQ(scriptfile_getdouble(sf, &v), 0);
    EXPECT_TRUE(std::isinf(v));
    scriptfile_close(sf);
}

TEST(ScriptFile, SymbolsAndTheSymbolGetter)
{
    // The symbol table belongs to no script: these calls take no scriptfilerec. It is cleared here
    // and at the end so that names do not leak between tests.
    scriptfile_clearsymbols();
    int32_t v = 0;
    EXPECT_EQ(scriptfile_getsymbolvalue("FOO", &v), 0);
    EXPECT_EQ(scriptfile_addsymbolvalue("FOO", 42), 1);
    EXPECT_EQ(scriptfile_addsymbolvalue("bar", -7), 1);
    // Lookup ignores case, but the whole name has to match: "fo" and "fooo" are not found below.
    EXPECT_EQ(scriptfile_getsymbolvalue("foo", &v), 1);
    EXPECT_EQ(v, 42);
    EXPECT_EQ(scriptfile_addsymbolvalue("Foo", 43), 1);  // same name: updated
    EXPECT_EQ(scriptfile_getsymbolvalue("FOO", &v), 1);
    EXPECT_EQ(v, 43);
    EXPECT_EQ(scriptfile_getsymbolvalue("fo", &v), 0);
    EXPECT_EQ(scriptfile_getsymbolvalue("fooo", &v), 0);

    // Enough names to grow the table several times; every one keeps its value.
    for (int i = 0; i < 300; i++) {
        std::string name = "symbol_with_a_long_name_" + std::to_string(i);
        ASSERT_EQ(scriptfile_addsymbolvalue(name.c_str(), i * 3), 1);
    }
    // Looked up only after all 300 are in, so that names added before the table grew are checked
    // too.
    for (int i = 0; i < 300; i++) {
        std::string name = "SYMBOL_WITH_A_LONG_NAME_" + std::to_string(i);
        ASSERT_EQ(scriptfile_getsymbolvalue(name.c_str(), &v), 1);
        EXPECT_EQ(v, i * 3);
    }
    EXPECT_EQ(scriptfile_getsymbolvalue("bar", &v), 1);
    EXPECT_EQ(v, -7);

    // The symbol getter takes a number or a known name. Here foo gives 43, the updated value, and
    // BAR gives -7; 12x and baz are neither.
    scriptfilerec *sf = scriptfile_fromstring("foo 17 -3 BAR 12x\nbaz");
    ASSERT_NE(sf, nullptr);
    std::vector<int32_t> values;
    std::string out = messages([&] {
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(scriptfile_getsymbol(sf, &v), 0);
            values.push_back(v);
        }
        EXPECT_EQ(scriptfile_getsymbol(sf, &v), -2);
        EXPECT_EQ(scriptfile_getsymbol(sf, &v), -2);
        // The end of the text gives -1 without a message: the expected output holds two lines for
        // the three failing reads.
        EXPECT_EQ(scriptfile_getsymbol(sf, &v), -1);
    });
    EXPECT_EQ(values, (std::vector<int32_t>{43, 17, -3, -7}));
    EXPECT_EQ(out,
              "Error on line (string):1: expecting symbol, got \"12x\"\n"
              "Error on line (string):2: expecting symbol, got \"baz\"\n");
    scriptfile_close(sf);

    scriptfile_clearsymbols();
    EXPECT_EQ(scriptfile_getsymbolvalue("foo", &v), 0);
    EXPECT_EQ(scriptfile_addsymbolvalue("again", 1), 1);
    EXPECT_EQ(scriptfile_getsymbolvalue("AGAIN", &v), 1);
    scriptfile_clearsymbols();
}

TEST(ScriptFile, Braces)
{
    scriptfilerec *sf = scriptfile_fromstring("{ a { b } c } d");
    ASSERT_NE(sf, nullptr);
    char *end = nullptr;
    // The opening brace is consumed and end is set to its matching closing brace; reading then
    // goes on with the first token inside.
    ASSERT_EQ(scriptfile_getbraces(sf, &end), 0);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(*end, '}');
    EXPECT_EQ(end - sf->textbuf, 12);  // "{\0a\0{\0b\0}\0c\0}": the second closing brace
    // Tokens lie in the buffer in reading order, so comparing addresses tells when the block ends.
    // The loop itself reads the closing brace, which is why the next token is d.
    V inside;
    char *t;
    while ((t = scriptfile_gettoken(sf)) && t < end) inside.push_back(t);
    EXPECT_EQ(inside, (V{"a", "{", "b", "}", "c"}));
    EXPECT_EQ(t, end);
    EXPECT_STREQ(scriptfile_gettoken(sf), "d");
    scriptfile_close(sf);

    struct Case {
        const char *text;
        const char *message;
        const char *next;  // the token read afterwards
    } errors[] = {
        {"x { }", "Error on line (string):1: expecting '{'\n", "x"},
        {"\n\n", "Error on line (string):3: unexpected eof\n", nullptr},
        {"\n{ a\n{ b }", "Error on line (string):2: no matching '}'\n", nullptr},
    };
    for (auto &c : errors) {
        sf = scriptfile_fromstring(c.text);
        ASSERT_NE(sf, nullptr);
        std::string out = messages([&] { EXPECT_EQ(scriptfile_getbraces(sf, &end), -1) << c.text; });
        EXPECT_EQ(out, c.message);
        char *t = scriptfile_gettoken(sf);
        if (c.next) EXPECT_STREQ(t, c.next);
        else EXPECT_EQ(t, nullptr);
        scriptfile_close(sf);
    }
}

TEST(ScriptFile, FromFileNamesTheFileInMessages)
{
    // Files are found the way the file layer finds them: here through a search path.
    fixtures::TempDir dir;
    ASSERT_EQ(addsearchpath(dir.path().c_str()), 0);
    std::string text = "// header\r\ndefine x 1\r\n\r\n  texture 0x10 \"name with blanks\" oops\r\n";
    ASSERT_TRUE(fixtures::writefile(dir.file("defs.txt"), std::vector<uint8_t>(text.begin(), text.end())));
    scriptfilerec *sf = scriptfile_fromfile("defs.txt");
    ASSERT_NE(sf, nullptr);
    EXPECT_STREQ(sf->filename, "defs.txt");
    EXPECT_EQ(tokens(sf), (V{"define", "x", "1", "texture", "0x10", "name with blanks", "oops"}));
    // Setting textptr back to the start of the buffer rewinds the script. Four tokens are skipped
    // (define, x, 1, texture), and 0x10 then gives 16.
    sf->textptr = sf->textbuf;
    for (int i = 0; i < 4; i++) scriptfile_gettoken(sf);
    int32_t v;
    EXPECT_EQ(scriptfile_getnumber(sf, &v), 0);
    EXPECT_EQ(v, 16);
    scriptfile_gettoken(sf);
    std::string out = messages([&] { EXPECT_EQ(scriptfile_getnumber(sf, &v), -2); });
    EXPECT_EQ(out, "Error on line defs.txt:4: expecting int, got \"oops\"\n");
    scriptfile_close(sf);

    EXPECT_EQ(scriptfile_fromfile("missing.txt"), nullptr);
    EXPECT_EQ(scriptfile_fromfile(nullptr), nullptr);

    // A zero byte in a file separates like a blank; an empty file has no tokens.
    ASSERT_TRUE(fixtures::writefile(dir.file("zeros.txt"), {'a', 0, 'b', 0, 0, '"', 'c', 0, 'd', '"'}));
    sf = scriptfile_fromfile("zeros.txt");
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(tokens(sf), (V{"a", "b", "c d"}));
    scriptfile_close(sf);
    ASSERT_TRUE(fixtures::writefile(dir.file("empty.txt"), {}));
    sf = scriptfile_fromfile("empty.txt");
    ASSERT_NE(sf, nullptr);
    EXPECT_TRUE(scriptfile_eof(sf));
    scriptfile_close(sf);

    // A script inside a group file.
    fixtures::GrpWriter grp;
    // Stored in capitals and opened in small letters below: the name lookup in a group ignores
    // case.
    grp.add("INGROUP.DEF", std::string("\n\nvoxel \"x.kvx\" { tile 5 }"));
    ASSERT_TRUE(grp.write(dir.file("test.grp")));
    ASSERT_GE(initgroupfile("test.grp"), 0);
    sf = scriptfile_fromfile("ingroup.def");
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(tokens(sf), (V{"voxel", "x.kvx", "{", "tile", "5", "}"}));
    EXPECT_EQ(scriptfile_getlinum(sf, sf->ltextptr), 3);
    scriptfile_close(sf);
    // The group file and the search path are global state of the file layer; left in place, they
    // would be seen by later tests.
    uninitgroupfile();
    removesearchpaths();
}
