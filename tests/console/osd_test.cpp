// Console: printing, the log file, command registration and dispatch, resizing and drawing, seen through
// fake drawing callbacks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bytes.h"
#include "osd.h"

namespace {

// What the console last drew, by screen position.
struct FakeScreen {
    std::map<int, std::string> rows;           // text strings drawn at column 0, by screen row
    std::map<std::pair<int, int>, char> chars;  // single characters by (column, row)
    std::string edit;                          // the edit-line string (column 3 of the prompt row)
    int editrow = -1;
    int cursorx = -1, cursory = -1, cursorover = -1, cursortime = -1;
    int clearcols = -1, clearrows = -1;
    int draws = 0;
    std::vector<int> shown;
    int time = 0;
};
FakeScreen screen;

void fakechar(int32_t x, int32_t y, char ch, int32_t, int32_t) { screen.chars[{x, y}] = ch; }
void fakestr(int32_t x, int32_t y, const char *text, int32_t len, int32_t, int32_t)
{
    if (x == 0) {
        screen.rows[y] = std::string(text, (size_t)len);
    } else if (x == 3) {
        screen.edit = std::string(text, (size_t)len);
        screen.editrow = y;
    }
}
void fakecursor(int32_t x, int32_t y, int32_t over, int32_t t)
{
    screen.cursorx = x;
    screen.cursory = y;
    screen.cursorover = over;
    screen.cursortime = t;
}
void fakeclear(int32_t cols, int32_t rows)
{
    screen.clearcols = cols;
    screen.clearrows = rows;
}
int32_t faketime(void) { return screen.time; }
void fakeshown(int32_t s) { screen.shown.push_back(s); }

// Draws once (showing the console when needed) and returns what was drawn.
const FakeScreen &draw()
{
    int time = screen.time;
    screen = FakeScreen();
    screen.time = time;
    OSD_Draw();
    return screen;
}

// The text rows of the last draw, top to bottom, trailing blanks removed.
std::vector<std::string> visiblerows(const FakeScreen &s)
{
    std::vector<std::string> out;
    for (auto &[row, text] : s.rows) {
        std::string t = text;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        out.push_back(t);
    }
    return out;
}

std::string rtrim(std::string t)
{
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// A handler that records each call.
struct Call {
    std::string name;
    std::vector<std::string> parms;
    std::string raw;
};
std::vector<Call> calls;
int callresult = 0;
int recorder(const osdparmrec *p)
{
    Call c;
    c.name = p->name;
    for (int i = 0; i < p->numparms; i++) c.parms.push_back(p->parms[i]);
    c.raw = p->raw;
    calls.push_back(c);
    return callresult;
}

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSD_Cleanup();
        OSD_Init();
        OSD_SetFunctions(fakechar, fakestr, fakecursor, nullptr, nullptr, fakeclear, faketime, fakeshown);
        OSD_SetLogFile(nullptr);
        // 488 pixels give the initial 60 columns; 200 pixels give 23 rows at most.
        OSD_ResizeDisplay(488, 200);
        OSD_Dispatch("osdrows 20");
        OSD_ShowDisplay(1);
        calls.clear();
        callresult = 0;
        screen = FakeScreen();
    }
    void TearDown() override
    {
        OSD_SetLogFile(nullptr);
        OSD_ShowDisplay(0);
    }
};

// The newest text row (the one being written, back = 0) and the ones above it, as drawn now.
std::string newestrow(int back = 0)
{
    const FakeScreen &s = draw();
    auto it = s.rows.rbegin();
    for (int i = 0; i < back && it != s.rows.rend(); i++) ++it;
    return it == s.rows.rend() ? std::string("<none>") : it->second;
}

// Everything visible, rows joined without their padding.
std::string visibletext()
{
    std::string all;
    for (auto &r : visiblerows(draw())) all += r;
    return all;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Printing

TEST_F(Console, PrintWrapsLongLinesAndHonoursLineEnds)
{
    std::string seventy(70, 'x');
    for (int i = 0; i < 70; i++) seventy[i] = (char)('a' + i % 26);
    OSD_Printf("%s", seventy.c_str());
    EXPECT_EQ(newestrow(1), seventy.substr(0, 60));
    EXPECT_EQ(rtrim(newestrow(0)), seventy.substr(60));

    OSD_Printf("\nabcdef\rXY\n");
    EXPECT_EQ(rtrim(newestrow(1)), "XYcdef");
    EXPECT_EQ(rtrim(newestrow(0)), "");

    // Exactly one full row wraps once: no blank row in between.
    OSD_Printf("%s", std::string(60, '=').c_str());
    OSD_Printf("tail\n");
    EXPECT_EQ(newestrow(2), std::string(60, '='));
    EXPECT_EQ(rtrim(newestrow(1)), "tail");

    // A carriage return right after a row filled exactly starts a new row and keeps the full one.
    OSD_Printf("%s\rCR", std::string(60, '#').c_str());
    EXPECT_EQ(newestrow(1), std::string(60, '#'));
    EXPECT_EQ(rtrim(newestrow(0)), "CR");
}

TEST_F(Console, LongLinesWrapBetweenWords)
{
    // 60 columns: the word that would cross the edge starts the next row, and the space at the break goes.
    const std::string words = std::string(55, 'a') + " Initialising the renderer";
    OSD_Printf("%s\n", words.c_str());
    EXPECT_EQ(rtrim(newestrow(2)), std::string(55, 'a'));
    EXPECT_EQ(rtrim(newestrow(1)), "Initialising the renderer");

    // A space falling exactly on the break is not carried to the next row.
    OSD_Printf("%s %s\n", std::string(60, 'b').c_str(), "next");
    EXPECT_EQ(newestrow(2), std::string(60, 'b'));
    EXPECT_EQ(rtrim(newestrow(1)), "next");

    // Indented text whose only word fills the row is still cut at the edge.
    OSD_Printf("   %s\n", std::string(70, 'c').c_str());
    EXPECT_EQ(newestrow(2), "   " + std::string(57, 'c'));
    EXPECT_EQ(rtrim(newestrow(1)), std::string(13, 'c'));
}

TEST_F(Console, FormattedTextIsCutAt1023Characters)
{
    std::string big(3000, 'q');
    OSD_Printf("%s", big.c_str());
    OSD_Printf("|\n");
    // 1023 characters fill 17 rows of 60 and 3 more; then "|" follows on that row.
    EXPECT_EQ(rtrim(newestrow(1)), "qqq|");
    EXPECT_EQ(newestrow(2), std::string(60, 'q'));
}

TEST_F(Console, OutsideTextIsNeverAFormat)
{
    OSD_Puts("100% %s %n %d\n");
    EXPECT_EQ(rtrim(newestrow(1)), "100% %s %n %d");
    OSD_Puts(nullptr);  // nothing, no crash
}

// ---------------------------------------------------------------------------------------------------------------
// Log file

TEST_F(Console, LogIsAppendedAndUnbuffered)
{
    fixtures::TempDir dir;
    std::string path = dir.file("ksv.log");
    ASSERT_TRUE(fixtures::writefile(path, {'o', 'l', 'd', '\n'}));

    OSD_SetLogFile(path.c_str());
    OSD_Printf("first %d\n", 1);
    // Unbuffered: the text is in the file before the log is closed.
    auto data = fixtures::readfile(path);
    EXPECT_EQ(std::string(data.begin(), data.end()), "old\nfirst 1\n");

    OSD_Puts("second\n");
    OSD_SetLogFile(nullptr);
    OSD_Printf("not logged\n");
    data = fixtures::readfile(path);
    EXPECT_EQ(std::string(data.begin(), data.end()), "old\nfirst 1\nsecond\n");
}

TEST_F(Console, UnusableLogDoesNotStopTheConsole)
{
    fixtures::TempDir dir;
    std::string missing = dir.file("no/such/folder/ksv.log");
    OSD_SetLogFile(missing.c_str());
    // The message wraps between its words: its parts are read row by row.
    const std::string shown = visibletext();
    EXPECT_NE(shown.find("Console log: could not open"), std::string::npos) << shown;
    EXPECT_NE(shown.find(missing + "\"; going on"), std::string::npos) << shown;
    EXPECT_NE(shown.find("without a log"), std::string::npos) << shown;
    OSD_Printf("still here\n");
    EXPECT_EQ(rtrim(newestrow(1)), "still here");

    // A device that refuses every write: the log is dropped after the first failure.
    OSD_SetLogFile("/dev/full");
    OSD_Printf("into a full disk\n");
    EXPECT_EQ(rtrim(newestrow(2)), "into a full disk");
    EXPECT_EQ(rtrim(newestrow(1)), "Console log: writing failed; the log is closed");
    OSD_Printf("after\n");
    EXPECT_EQ(rtrim(newestrow(1)), "after");
}

// ---------------------------------------------------------------------------------------------------------------
// Registration

TEST_F(Console, RegistrationRefusesBadNames)
{
    struct Case {
        const char *name;
        osdfunc func;
        int32_t result;
        const char *message;
    } cases[] = {
        {nullptr, recorder, -1, "may not register a function with a null name"},
        {"", recorder, -1, "may not register a function with no name"},
        {"9lives", recorder, -1, "first character of function name \"9lives\" must not be a numeral"},
        {"bad-name", recorder, -1, "illegal character in function name \"bad-name\""},
        {"with space", recorder, -1, "illegal character in function name \"with space\""},
        {"nofunc", nullptr, -1, "may not register a null function"},
        {"Good_Name2", recorder, 0, ""},
        {"GOOD_name2", recorder, -1, "\"GOOD_name2\" is already defined"},
        {"HELP", recorder, -1, "\"HELP\" is already defined"},
    };
    for (auto &c : cases) {
        testing::internal::CaptureStdout();
        int32_t r = OSD_RegisterFunction(c.name, "h", c.func);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(r, c.result) << (c.name ? c.name : "(null)");
        if (c.message[0]) {
            EXPECT_NE(out.find(std::string("OSD_RegisterFunction(): ") + c.message), std::string::npos) << out;
        } else {
            EXPECT_EQ(out, "");
        }
    }
    // Nothing of the refused names reached the console's registry.
    EXPECT_EQ(OSD_Dispatch("bad-name"), -1);
    EXPECT_EQ(OSD_Dispatch("good_NAME2 x"), 0);
    ASSERT_EQ(calls.size(), 1u);
}

TEST_F(Console, SymbolsAreListedSortedWithoutRegardToCase)
{
    ASSERT_EQ(OSD_RegisterFunction("Zebra", nullptr, recorder), 0);
    ASSERT_EQ(OSD_RegisterFunction("apple", "apple: fruit", recorder), 0);
    ASSERT_EQ(OSD_RegisterFunction("Mango", "", recorder), 0);
    ASSERT_EQ(OSD_RegisterFunction("aardvark", "", recorder), 0);
    OSD_Printf("\n");
    OSD_Dispatch("osdrows 23");
    OSD_Dispatch("listsymbols");
    auto rows = visiblerows(draw());
    std::vector<std::string> tail(rows.end() - 9, rows.end());
    std::vector<std::string> want = {"Symbol listing:", "     aardvark", "     apple",   "     help",
                                     "     listsymbols", "     Mango",  "     osdrows", "     Zebra", ""};
    EXPECT_EQ(tail, want);

    // A missing help text is replaced; an empty one stays empty.
    OSD_Dispatch("help zebra");
    EXPECT_EQ(rtrim(newestrow(1)), "(no description for this function)");
    OSD_Dispatch("help APPLE");
    EXPECT_EQ(rtrim(newestrow(1)), "apple: fruit");
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

TEST_F(Console, CommandLinesAreSplitIntoStatementsAndWords)
{
    ASSERT_EQ(OSD_RegisterFunction("echo", "echo: test", recorder), 0);
    ASSERT_EQ(OSD_RegisterFunction("say", "say: test", recorder), 0);
    struct Case {
        const char *line;
        int32_t result;
        std::vector<std::vector<std::string>> want;  // per call: name then the arguments
    } cases[] = {
        {"echo a b  c", 0, {{"echo", "a", "b", "c"}}},
        {"\techo\t a\t", 0, {{"echo", "a"}}},
        {"ECHO x", 0, {{"echo", "x"}}},
        {"echo \"a b\" c", 0, {{"echo", "a b", "c"}}},
        {"echo \"say \\\"hi\\\"\"", 0, {{"echo", "say \"hi\""}}},
        {"echo \"x\\ny\\rz\\\\w\\q\"", 0, {{"echo", "x\ny\rz\\wq"}}},
        {"echo \"a;b\";say c", 0, {{"echo", "a;b"}, {"say", "c"}}},
        {"echo a;say b; echo", 0, {{"echo", "a"}, {"say", "b"}, {"echo"}}},
        {";; echo x ;;", 0, {{"echo", "x"}}},
        {"echo \"\"", 0, {{"echo", ""}}},
        {"echo \"unterminated", 0, {{"echo", "unterminated"}}},
        {"echo a\\b", 0, {{"echo", "a\\b"}}},
        {"nosuch x; echo y", -1, {}},
        {"echo y; nosuch; say z", -1, {{"echo", "y"}}},
        {"echoo", -1, {}},
        {"ech", -1, {}},
        {"", 0, {}},
        {"   ", 0, {}},
    };
    for (auto &c : cases) {
        calls.clear();
        EXPECT_EQ(OSD_Dispatch(c.line), c.result) << c.line;
        ASSERT_EQ(calls.size(), c.want.size()) << c.line;
        for (size_t i = 0; i < calls.size(); i++) {
            std::vector<std::string> got = {calls[i].name};
            got.insert(got.end(), calls[i].parms.begin(), calls[i].parms.end());
            EXPECT_EQ(got, c.want[i]) << c.line;
            EXPECT_EQ(calls[i].raw, c.line);
        }
    }
}

TEST_F(Console, UnknownCommandIsReportedAndEndsTheLine)
{
    OSD_Dispatch("osdrows 7");
    EXPECT_EQ(OSD_Dispatch("nosuch 1 2; help osdrows"), -1);
    auto rows = visiblerows(draw());
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[rows.size() - 2], "Error: \"nosuch\" is not defined");
    EXPECT_EQ(rows.back(), "");
    // A quote in the name reaches the console as text, not as a format.
    EXPECT_EQ(OSD_Dispatch("\"%s%n\""), -1);
    EXPECT_EQ(rtrim(newestrow(1)), "Error: \"%s%n\" is not defined");
}

TEST_F(Console, HandlerAskingForHelpGetsItsHelpPrinted)
{
    ASSERT_EQ(OSD_RegisterFunction("needsarg", "needsarg <value>: test", recorder), 0);
    callresult = 1;
    EXPECT_EQ(OSD_Dispatch("needsarg"), 0);
    EXPECT_EQ(rtrim(newestrow(1)), "needsarg <value>: test");
    callresult = 2;  // any other value counts as done
    OSD_Printf("mark\n");
    EXPECT_EQ(OSD_Dispatch("needsarg"), 0);
    EXPECT_EQ(rtrim(newestrow(1)), "mark");
}

TEST_F(Console, ArgumentsStopAt512)
{
    ASSERT_EQ(OSD_RegisterFunction("many", nullptr, recorder), 0);
    std::string line = "many";
    for (int i = 0; i < 600; i++) line += " w" + std::to_string(i);
    EXPECT_EQ(OSD_Dispatch(line.c_str()), 0);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].parms.size(), 512u);
    EXPECT_EQ(calls[0].parms[511], "w511");
}

// ---------------------------------------------------------------------------------------------------------------
// Built-in commands

TEST_F(Console, BuiltInCommands)
{
    // Setting the rows and asking for help, in one line.
    for (int i = 0; i < 10; i++) OSD_Printf("filler\n");
    EXPECT_EQ(OSD_Dispatch("osdrows 5; help osdrows"), 0);
    FakeScreen s = draw();
    EXPECT_EQ(s.rows.size(), 5u);
    EXPECT_EQ(rtrim(s.rows[3]), "osdrows: sets the number of visible lines of the OSD");

    // What each line prints, read back through the log.
    fixtures::TempDir dir;
    std::string path = dir.file("console.log");
    OSD_SetLogFile(path.c_str());
    struct Case {
        const char *line;
        const char *printed;
    } cases[] = {
        {"osdrows", "osdrows is 5\n"},
        {"osdrows 0", ""},
        {"osdrows", "osdrows is 1\n"},
        {"osdrows 999", ""},
        {"osdrows", "osdrows is 23\n"},
        {"osdrows -4", ""},
        {"osdrows", "osdrows is 1\n"},
        {"osdrows 12junk", ""},
        {"osdrows", "osdrows is 12\n"},
        {"help", nullptr}, // the list of symbols, below
        {"help a b", "help: displays help on the named symbol\n"},
        {"help nosuch", "Help Error: \"nosuch\" is not a defined variable or function\n"},
        {"help LISTSYMBOLS", "listsymbols: lists all the recognized symbols\n"},
    };
    size_t seen = 0;
    for (auto &c : cases) {
        EXPECT_EQ(OSD_Dispatch(c.line), 0) << c.line;
        auto data = fixtures::readfile(path);
        const std::string printed(data.begin() + (long)seen, data.end());
        if (c.printed) {
            EXPECT_EQ(printed, c.printed) << c.line;
        } else {
            // Alone, help lists every command and setting, as listsymbols does.
            EXPECT_EQ(printed.rfind("Type help and a name to learn about one of these:\n", 0), 0u) << printed;
            for (const char *name : {"help", "listsymbols", "osdrows"})
                EXPECT_NE(printed.find("     " + std::string(name) + "\n"), std::string::npos) << name;
        }
        seen = data.size();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Resizing and drawing

TEST_F(Console, DrawLaysOutTextPromptEditLineAndCursor)
{
    OSD_Dispatch("osdrows 4");
    OSD_Printf("one\ntwo\nthree");
    screen.time = 77;
    const FakeScreen &s = draw();
    EXPECT_EQ(s.clearcols, 60);
    EXPECT_EQ(s.clearrows, 5);
    ASSERT_EQ(s.rows.size(), 3u);  // only rows that hold text
    EXPECT_EQ(rtrim(s.rows.at(1)), "one");
    EXPECT_EQ(rtrim(s.rows.at(2)), "two");
    EXPECT_EQ(rtrim(s.rows.at(3)), "three");
    EXPECT_EQ(s.rows.at(3).size(), 60u);
    EXPECT_EQ(s.chars.at({2, 4}), '>');
    EXPECT_EQ(s.chars.count({0, 4}), 0u);  // caps lock off
    EXPECT_EQ(s.chars.count({1, 4}), 0u);  // shift not held
    EXPECT_EQ(s.edit, "");                 // nothing typed: no edit string
    EXPECT_EQ(s.cursorx, 3);
    EXPECT_EQ(s.cursory, 4);
    EXPECT_EQ(s.cursorover, 0);

    // Hidden: nothing is drawn.
    OSD_ShowDisplay(0);
    EXPECT_EQ(draw().clearcols, -1);
}

TEST_F(Console, ShowingAndHidingTellsTheProgram)
{
    screen.shown.clear();
    OSD_ShowDisplay(0);
    OSD_ShowDisplay(5);
    EXPECT_EQ(screen.shown, (std::vector<int>{0, 1}));
}

// The scroll-back after printing numbered lines, from the oldest surviving row (Ctrl+Home) to the newest.
static std::string oldestrow()
{
    OSD_HandleKey(0x1d, 1);
    OSD_HandleKey(0xc7, 1);
    OSD_HandleKey(0x1d, 0);
    FakeScreen s = draw();
    OSD_HandleKey(0x1d, 1);
    OSD_HandleKey(0xcf, 1);  // back to the newest rows
    OSD_HandleKey(0x1d, 0);
    if (s.rows.empty()) return "<none>";
    return s.rows.rbegin()->second;  // the oldest row is drawn alone at the bottom
}

TEST_F(Console, ResizeReflowsTheScrollBack)
{
    for (int i = 0; i < 300; i++) OSD_Printf("line %03d %s\n", i, std::string(50, (char)('a' + i % 26)).c_str());
    // 273 rows of 60: the blank row being written and lines 299 down to 28.
    EXPECT_EQ(rtrim(oldestrow()), "line 028 " + std::string(50, 'c'));

    OSD_ResizeDisplay(320, 200);  // 39 columns, 420 lines, 23 rows
    FakeScreen s = draw();
    EXPECT_EQ(s.clearcols, 39);
    EXPECT_EQ(s.rows.size(), 20u);
    EXPECT_EQ(s.rows.at(18), "line 299 " + std::string(30, 'n'));
    EXPECT_EQ(rtrim(oldestrow()), "line 028 " + std::string(30, 'c'));
    OSD_Dispatch("osdrows 99");
    OSD_Dispatch("osdrows");
    EXPECT_EQ(rtrim(draw().rows.at(21)), "osdrows is 23");

    // Now the scroll-back holds up to 420 rows of 39.
    for (int i = 0; i < 500; i++) OSD_Printf("n%03d\n", i);
    EXPECT_EQ(rtrim(oldestrow()), "n081");

    OSD_ResizeDisplay(1024, 768);  // 127 columns, 129 lines, 94 rows
    s = draw();
    EXPECT_EQ(s.clearcols, 127);
    EXPECT_EQ(s.rows.at(21).size(), 127u);
    EXPECT_EQ(rtrim(s.rows.at(21)), "n499");
    EXPECT_EQ(rtrim(oldestrow()), "n372");
    OSD_Printf("%s", std::string(127, 'w').c_str());  // a full row wraps when more follows
    OSD_Printf("x");
    EXPECT_EQ(draw().rows.at(21), std::string(127, 'w'));
    EXPECT_EQ(rtrim(draw().rows.at(22)), "x");
}

TEST_F(Console, ResizeToNothingKeepsWorking)
{
    struct Case {
        osdcolumnsfn cols;
        int32_t width, height;
    } cases[] = {
        {nullptr, 0, 0},
        {nullptr, 7, 7},
        {[](int32_t) -> int32_t { return 0; }, 640, 480},
        {[](int32_t) -> int32_t { return -5; }, 640, 480},
        {[](int32_t) -> int32_t { return 1 << 30; }, 640, 480},
    };
    for (auto &c : cases) {
        OSD_SetFunctions(fakechar, fakestr, fakecursor, c.cols, nullptr, fakeclear, faketime, fakeshown);
        OSD_ResizeDisplay(c.width, c.height);
        OSD_Printf("some text that wraps a lot\n");
        OSD_Dispatch("osdrows 3");
        FakeScreen s = draw();
        EXPECT_GE(s.clearcols, 1);
        EXPECT_GE(s.clearrows, 2);
        EXPECT_FALSE(s.rows.empty());
    }
    OSD_SetFunctions(fakechar, fakestr, fakecursor, nullptr, nullptr, fakeclear, faketime, fakeshown);
    OSD_ResizeDisplay(488, 200);
    OSD_Dispatch("osdrows 20");
    OSD_Printf("back\n");
    EXPECT_EQ(rtrim(newestrow(1)), "back");
}
