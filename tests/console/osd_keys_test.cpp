// Console keys: the console key, key editing, completion, history and the queue of entered lines. Typed
// characters go through the platform's typed-character FIFO, as the event handler puts them there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselayer.h"
#include "bytes.h"
#include "osd.h"

namespace {

struct Drawn {
    std::string edit;         // the visible part of the edit line
    int cursorx = -1;         // screen column of the cursor
    int overtype = -1;
    int keytime = -1;
    bool caps = false, shift = false;
    std::vector<std::string> rows;  // text rows in the order drawn: the bottom one (newest shown) first
};
Drawn drawn;
int clocknow = 0;
std::vector<int> shownlog;

void dchar(int32_t x, int32_t, char ch, int32_t, int32_t)
{
    if (x == 0 && ch == 'C') drawn.caps = true;
    if (x == 1 && ch == 'H') drawn.shift = true;
}
void dstr(int32_t x, int32_t, const char *text, int32_t len, int32_t, int32_t)
{
    if (x == 3) drawn.edit = std::string(text, (size_t)len);
    else drawn.rows.push_back(std::string(text, (size_t)len));
}
void dcursor(int32_t x, int32_t, int32_t over, int32_t t)
{
    drawn.cursorx = x;
    drawn.overtype = over;
    drawn.keytime = t;
}
int32_t dtime(void) { return clocknow; }
void dshown(int32_t s) { shownlog.push_back(s); }

const Drawn &draw()
{
    drawn = Drawn();
    OSD_Draw();
    return drawn;
}

std::string rtrim(std::string t)
{
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

void pushchar(char c)
{
    keyasciififo[keyasciififoend] = c;
    keyasciififoend = (uint8_t)((keyasciififoend + 1) & (KEYFIFOSIZ - 1));
}

// One key press and release, with the character it types (0 for none).
int32_t press(int32_t scancode, char ch = 0)
{
    if (ch) pushchar(ch);
    int32_t r = OSD_HandleKey(scancode, 1);
    OSD_HandleKey(scancode, 0);
    return r;
}

void withcontrol(int32_t scancode)
{
    OSD_HandleKey(0x1d, 1);
    press(scancode);
    OSD_HandleKey(0x1d, 0);
}

// Types a little script: plain characters, and keys in braces: {Left} {Right} {Home} {End} {Del} {Ins} {BS}
// {Tab} {Enter} {Up} {Down} {^U} {^W} {^Left} {^Right}.
void type(const std::string &script)
{
    for (size_t i = 0; i < script.size(); i++) {
        if (script[i] != '{') {
            press(0x1e, script[i]);  // the scan code of a letter key; the character is what counts
            continue;
        }
        size_t close = script.find('}', i);
        std::string k = script.substr(i + 1, close - i - 1);
        i = close;
        if (k == "Left") press(0xcb);
        else if (k == "Right") press(0xcd);
        else if (k == "Home") press(0xc7);
        else if (k == "End") press(0xcf);
        else if (k == "Del") press(0xd3);
        else if (k == "Ins") press(0xd2);
        else if (k == "BS") press(0x0e, 8);
        else if (k == "Tab") press(0x0f, 9);
        else if (k == "Enter") press(0x1c, 13);
        else if (k == "Up") press(0xc8);
        else if (k == "Down") press(0xd0);
        else if (k == "^U") press(0x16, 21);
        else if (k == "^W") press(0x11, 23);
        else if (k == "^Left") withcontrol(0xcb);
        else if (k == "^Right") withcontrol(0xcd);
        else ADD_FAILURE() << "unknown key " << k;
    }
}

std::vector<std::vector<std::string>> calls;
int echo(const osdparmrec *p)
{
    std::vector<std::string> c = {p->name};
    for (int i = 0; i < p->numparms; i++) c.push_back(p->parms[i]);
    calls.push_back(c);
    return 0;
}

class ConsoleKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSD_Cleanup();
        OSD_Init();
        OSD_SetFunctions(dchar, dstr, dcursor, nullptr, nullptr, nullptr, dtime, dshown);
        OSD_ResizeDisplay(488, 200);  // 60 columns: the edit window is 56 wide
        OSD_Dispatch("osdrows 20");
        OSD_CaptureKey(0x45);
        bflushchars();
        OSD_ShowDisplay(1);
        calls.clear();
        shownlog.clear();
    }
    void TearDown() override
    {
        OSD_ShowDisplay(0);
        bflushchars();
    }
};

}  // namespace

TEST_F(ConsoleKeys, Editing)
{
    struct Case {
        const char *keys;
        const char *line;
        int cursor;  // position in the line
    } cases[] = {
        {"hello", "hello", 5},
        {"hello{Left}{Left}X", "helXlo", 4},
        {"hello{Home}X", "Xhello", 1},
        {"hello{Home}{End}!", "hello!", 6},
        {"hello{BS}{BS}", "hel", 3},
        {"{BS}abc", "abc", 3},
        {"hello{Left}{Left}{BS}", "helo", 2},
        {"hello{Left}{Left}{Del}", "helo", 3},
        {"hello{Del}", "hello", 5},
        {"ab{Left}{Left}{Left}", "ab", 0},
        {"ab{Right}", "ab", 2},
        {"hello{Ins}{Home}XY", "XYllo", 2},
        {"ab{Ins}cd", "abcd", 4},
        {"abc{Ins}{BS}{BS}", "abc", 1},
        {"one two three{^U}", "", 0},
        {"one two{Left}{Left}{Left}{^U}", "two", 0},
        {"one two  {^W}", "one ", 4},
        {"one two{^W}", "one ", 4},
        {"one two{^W}{^W}", "", 0},
        {"one two{Left}{^W}", "one o", 4},
        {"one two three{^Left}", "one two three", 8},
        {"one two three{^Left}{^Left}", "one two three", 4},
        {"one  two{Home}{^Right}", "one  two", 5},
        {"one  two{Home}{^Right}{^Right}", "one  two", 8},
        {"x\x01\x02\x05\x06\x0b\x0c\x10\x14y", "xy", 2},
    };
    for (auto &c : cases) {
        type("{Home}{^U}{End}{^U}");  // empty line
        if (draw().overtype == 1) type("{Ins}");
        type(c.keys);
        const Drawn &d = draw();
        EXPECT_EQ(d.edit, c.line) << c.keys;
        EXPECT_EQ(d.cursorx, 3 + c.cursor) << c.keys;
    }
}

TEST_F(ConsoleKeys, TheEditWindowFollowsTheCursor)
{
    std::string seventy;
    for (int i = 0; i < 70; i++) seventy += (char)('a' + i % 26);
    type(seventy);
    Drawn d = draw();
    EXPECT_EQ(d.edit, seventy.substr(14, 56));
    EXPECT_EQ(d.cursorx, 59);
    type("{Home}");
    d = draw();
    EXPECT_EQ(d.edit, seventy.substr(0, 56));
    EXPECT_EQ(d.cursorx, 3);
    for (int i = 0; i < 57; i++) type("{Right}");
    d = draw();
    EXPECT_EQ(d.edit, seventy.substr(1, 56));
    EXPECT_EQ(d.cursorx, 59);
    type("{End}");
    d = draw();
    EXPECT_EQ(d.edit, seventy.substr(14, 56));
    for (int i = 0; i < 60; i++) type("{Left}");
    d = draw();
    EXPECT_EQ(d.edit, seventy.substr(10, 56));
    EXPECT_EQ(d.cursorx, 3);

    // A resize to a narrower screen keeps the cursor inside the window.
    type("{End}");
    OSD_ResizeDisplay(320, 200);  // 39 columns: a window of 35
    d = draw();
    EXPECT_GE(d.cursorx, 3);
    EXPECT_LE(d.cursorx, 38);
    EXPECT_EQ(d.edit, seventy.substr(35, 35));
}

TEST_F(ConsoleKeys, TheLineHoldsAtMost511Characters)
{
    ASSERT_EQ(OSD_RegisterFunction("echo", nullptr, echo), 0);
    type("echo " + std::string(600, 'x'));
    type("{Home}{Ins}{End}yy{Ins}");  // overtype at a full line's end takes nothing either
    type("{Enter}");
    OSD_DispatchQueued();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0][1], std::string(506, 'x'));

    // Completion never makes the line longer than 511 characters.
    type(std::string(505, 'z') + " osdr{Tab}{Enter}");
    type("{Up}");
    EXPECT_EQ(draw().edit.size(), 56u);
    EXPECT_EQ(draw().edit.substr(50), " osdro");  // "osdrows" cut to the 511th character
}

TEST_F(ConsoleKeys, Completion)
{
    struct Case {
        const char *keys;
        const char *line;
    } cases[] = {
        {"os{Tab}", "osdrows"},
        {"os{Tab}{Tab}{Tab}", "osdrows"},
        {"l{Tab}", "listsymbols"},
        {"HE{Tab}", "help"},
        {"help os{Tab}", "help osdrows"},
        {"x{Tab}", "x"},
        {"{Tab}", ""},
        {"help {Tab}", "help "},
        {"he os{Left}{Tab}", "he osdrows"},
        {"os{Tab}x{Tab}", "osdrowsx"},
    };
    for (auto &c : cases) {
        type("{End}{^U}");
        type(c.keys);
        EXPECT_EQ(draw().edit, c.line) << c.keys;
    }

    // Repeated Tab walks the matches in list order and wraps; another key starts afresh.
    ASSERT_EQ(OSD_RegisterFunction("osdbeta", nullptr, echo), 0);
    ASSERT_EQ(OSD_RegisterFunction("OsdAlpha", nullptr, echo), 0);
    type("{End}{^U}osd{Tab}");
    std::vector<std::string> seen = {draw().edit};
    for (int i = 0; i < 3; i++) {
        type("{Tab}");
        seen.push_back(draw().edit);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"OsdAlpha", "osdbeta", "osdrows", "OsdAlpha"}));
    type("{Left}{Right}{Tab}");  // the word is now "OsdAlpha" itself
    EXPECT_EQ(draw().edit, "OsdAlpha");
    EXPECT_EQ(draw().cursorx, 3 + 8);
}

TEST_F(ConsoleKeys, History)
{
    type("alpha{Enter}beta{Enter}{Enter}gamma{Enter}");
    std::vector<std::string> seen;
    for (const char *k : {"{Up}", "{Up}", "{Up}", "{Up}", "{Down}", "{Down}", "{Down}", "{Down}", "{Up}"}) {
        type(k);
        seen.push_back(draw().edit);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"gamma", "beta", "alpha", "alpha", "beta", "gamma", "", "", "gamma"}));
    EXPECT_EQ(draw().cursorx, 3 + 5);  // at the end of the recalled line

    // Entering a line stops browsing: Up starts again from the newest.
    type("{Enter}");
    type("{Up}");
    EXPECT_EQ(draw().edit, "gamma");

    // 16 lines are kept; the 17th entered pushes the oldest out.
    type("{End}{^U}");
    for (int i = 1; i <= 17; i++) type("h" + std::to_string(i) + "{Enter}");
    for (int i = 0; i < 20; i++) type("{Up}");
    EXPECT_EQ(draw().edit, "h2");
    OSD_DispatchQueued();
}

TEST_F(ConsoleKeys, EnteredLinesRunInOrderWhenDispatched)
{
    ASSERT_EQ(OSD_RegisterFunction("echo", nullptr, echo), 0);
    EXPECT_EQ(OSD_DispatchQueued(), 0);
    type("echo 1{Enter}echo 2; echo 3{Enter}");
    EXPECT_TRUE(calls.empty());  // nothing runs inside the key handler
    EXPECT_EQ(OSD_DispatchQueued(), 0);
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"echo", "1"}, {"echo", "2"}, {"echo", "3"}}));
    calls.clear();
    EXPECT_EQ(OSD_DispatchQueued(), 0);
    EXPECT_TRUE(calls.empty());

    // An unknown command ends its own line only; the result is that of the last line.
    type("echo a{Enter}nosuch; echo b{Enter}echo c{Enter}");
    EXPECT_EQ(OSD_DispatchQueued(), 0);
    EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"echo", "a"}, {"echo", "c"}}));
    type("nosuch{Enter}");
    EXPECT_EQ(OSD_DispatchQueued(), -1);
}

TEST_F(ConsoleKeys, SixteenLinesQueueAndTheSeventeenthIsRefused)
{
    ASSERT_EQ(OSD_RegisterFunction("echo", nullptr, echo), 0);
    fixtures::TempDir dir;
    std::string log = dir.file("keys.log");
    OSD_SetLogFile(log.c_str());
    for (int i = 1; i <= 17; i++) type("echo " + std::to_string(i) + "{Enter}");
    auto data = fixtures::readfile(log);
    EXPECT_EQ(std::string(data.begin(), data.end()),
              "Command Buffer Warning: Failed queueing command for execution. Buffer full.\n");
    OSD_SetLogFile(nullptr);

    OSD_DispatchQueued();
    ASSERT_EQ(calls.size(), 16u);
    for (int i = 0; i < 16; i++) EXPECT_EQ(calls[i][1], std::to_string(i + 1));
    // The refused line is still in the history.
    type("{Up}");
    EXPECT_EQ(draw().edit, "echo 17");
}

TEST_F(ConsoleKeys, TheConsoleKeyAndWhatIsConsumed)
{
    OSD_ShowDisplay(0);
    shownlog.clear();
    // Hidden: keys pass; the console key shows the console, press and release both consumed.
    EXPECT_EQ(OSD_HandleKey(0x1e, 1), 0x1e);
    EXPECT_EQ(OSD_HandleKey(0x1e, 0), 0x1e);
    pushchar('q');  // typed with the console key: thrown away
    EXPECT_EQ(OSD_HandleKey(0x45, 1), 0);
    EXPECT_EQ(OSD_HandleKey(0x45, 0), 0);
    EXPECT_EQ(shownlog, (std::vector<int>{1}));
    EXPECT_FALSE(bkbhit());

    // Shown: every key is consumed, press and release.
    for (int32_t sc : {0x1e, 0x1c, 0x39, 0xc8, 0x2a, 0x00}) {
        EXPECT_EQ(OSD_HandleKey(sc, 1), 0) << sc;
        EXPECT_EQ(OSD_HandleKey(sc, 0), 0) << sc;
    }
    EXPECT_EQ(draw().edit, "");

    // The console key hides it again; Escape hides it too.
    EXPECT_EQ(press(0x45), 0);
    EXPECT_EQ(draw().cursorx, -1);  // nothing drawn while hidden
    press(0x45);
    press(0x01);
    EXPECT_EQ(shownlog, (std::vector<int>{1, 0, 1, 0}));

    // Another console key.
    OSD_CaptureKey(0x29);
    EXPECT_EQ(OSD_HandleKey(0x45, 1), 0x45);
    EXPECT_EQ(press(0x29), 0);
    EXPECT_EQ(shownlog.back(), 1);

    // Not ready: nothing is consumed, not even the console key.
    OSD_Cleanup();
    EXPECT_EQ(OSD_HandleKey(0x29, 1), 0x29);
    EXPECT_EQ(OSD_HandleKey(0x1e, 1), 0x1e);
}

TEST_F(ConsoleKeys, ModifiersScrollingAndTheCursorClock)
{
    OSD_HandleKey(0x2a, 1);
    EXPECT_TRUE(draw().shift);
    OSD_HandleKey(0x2a, 0);
    EXPECT_FALSE(draw().shift);
    OSD_HandleKey(0x36, 1);
    EXPECT_TRUE(draw().shift);
    OSD_ShowDisplay(1);  // showing clears the modifiers
    EXPECT_FALSE(draw().shift);
    press(0x3a);
    EXPECT_TRUE(draw().caps);
    press(0x3a);
    EXPECT_FALSE(draw().caps);

    clocknow = 1234;
    press(0x1e, 'k');
    clocknow = 9999;
    EXPECT_EQ(draw().keytime, 1234);

    // Page Up and Down move through the scroll-back within its ends.
    for (int i = 0; i < 30; i++) OSD_Printf("row %d\n", i);
    auto top = [] { return rtrim(draw().rows.front()); };  // the bottom text row
    EXPECT_EQ(top(), "");
    press(0xc9);
    EXPECT_EQ(top(), "row 29");
    press(0xc9);
    press(0xc9);
    EXPECT_EQ(top(), "row 27");
    press(0xd1);
    EXPECT_EQ(top(), "row 28");
    for (int i = 0; i < 5; i++) press(0xd1);
    EXPECT_EQ(top(), "");
    for (int i = 0; i < 100; i++) press(0xc9);
    EXPECT_EQ(draw().rows.size(), 1u);
    EXPECT_EQ(top(), "row 0");
}
