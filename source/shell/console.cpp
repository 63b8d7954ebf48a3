// Game console commands: the typed-line interpreter, its history, the message outputs and the stored command-line options.
#include "console.h"

#include "cheats.h"
#include "demo.h"
#include "gamebase.h"
#include "mmulti.h"
#include "net.h"
#include "osd.h"
#include "player.h"
#include "sounds.h"
#include "soundtable.h"
#include "text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CommandRec commandlist[MAX_CONSOLE_COMMANDS];
int16_t numcommands;

char command_history[MAX_HISTORY][CON_LINE];
int16_t numhistory, curr_history;

char user_args[MAX_USER_ARGS][CON_LINE];
int16_t con_argnum;

int32_t ConPanel;

// ---------------------------------------------------------------------------------------------------------------
// Small text helpers

// Copies at most size - 1 characters and always terminates.
static void copyline(char *dst, size_t size, const char *src)
{
    size_t n = 0;
    if (src)
        while (n + 1 < size && src[n]) {
            dst[n] = src[n];
            n++;
        }
    dst[n] = 0;
}

static void lowercase(char *s)
{
    for (; *s; s++) *s = (char)std::tolower((unsigned char)*s);
}

static bool isblank_(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next blank-separated word of *p into word (cut to size - 1 characters; the rest of a long word is skipped,
// never taken as the next word); *p moves past it. false when the text holds no further word.
static bool nextword(const char **p, char *word, size_t size)
{
    const char *s = *p;
    while (*s && isblank_(*s)) s++;
    if (!*s) {
        word[0] = 0;
        *p = s;
        return false;
    }
    size_t n = 0;
    for (; *s && !isblank_(*s); s++)
        if (n + 1 < size) word[n++] = *s;
    word[n] = 0;
    *p = s;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Messages

void CON_Message(const char *message, ...)
{
    char buf[CON_LINE];
    va_list va;
    va_start(va, message);
    std::vsnprintf(buf, sizeof(buf), message, va);
    va_end(va);
    adduserquote(buf);
}

// The game's console panel is only a view of recent lines; the engine's console keeps them too (and its log), so a
// reply stays readable after the panel has scrolled or when it is closed.
void CON_ConMessage(const char *message, ...)
{
    char buf[CON_LINE];
    va_list va;
    va_start(va, message);
    std::vsnprintf(buf, sizeof(buf), message, va);
    va_end(va);
    addconquote(buf);
    OSD_Puts(buf);
    const size_t len = std::strlen(buf);
    if (!len || buf[len - 1] != '\n') OSD_Puts("\n");
}

// ---------------------------------------------------------------------------------------------------------------
// Command-line options kept for the console

void CON_StoreArg(const char *userarg)
{
    if (!userarg || con_argnum >= MAX_USER_ARGS) return;
    copyline(user_args[con_argnum], CON_LINE, userarg);
    lowercase(user_args[con_argnum]);
    con_argnum++;
}

int32_t CON_CheckParm(const char *text)
{
    if (!text) return 0;
    for (int32_t i = 0; i < con_argnum; i++)
        if (!std::strcmp(user_args[i], text)) return 1;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// History

void CON_AddHistory(const char *line)
{
    for (int32_t i = MAX_HISTORY - 1; i > 0; i--) std::memcpy(command_history[i], command_history[i - 1], CON_LINE);
    copyline(command_history[0], CON_LINE, line);
    if (numhistory < MAX_HISTORY) numhistory++;
}

void CON_CommandHistory(int32_t direction)
{
    const int32_t next = curr_history + direction;
    if (next < numhistory) curr_history = (int16_t)next;
    if (curr_history < 0) curr_history = 0;
    if (numhistory == 0) MessageInputString[0] = 0;
    else copyline(MessageInputString, sizeof(MessageInputString), command_history[curr_history]);
}

// ---------------------------------------------------------------------------------------------------------------
// Matching and running a typed line

int32_t CON_CommandCmp(const char *str1, const char *str2, int32_t length)
{
    for (int32_t i = 0; i < length; i++) {
        const char a = str1[i], b = str2[i];
        if (a == b) {
            if (!a) return 1;  // both ended early: nothing more to compare
            continue;
        }
        if (a == '#' && std::isdigit((unsigned char)b)) continue;
        if (b == '#' && std::isdigit((unsigned char)a)) continue;
        return 0;
    }
    return 1;
}

// The registered command whose name is the line's first word (lower-cased), or -1.
static int32_t FindCommand(const char *line)
{
    char copy[CON_LINE], word[CON_LINE];
    copyline(copy, sizeof(copy), line);
    lowercase(copy);
    const char *p = copy;
    if (!nextword(&p, word, sizeof(word))) return -1;
    const size_t len = std::strlen(word);
    for (int32_t i = 0; i < numcommands; i++) {
        const CommandRec &c = commandlist[i];
        if (!c.name || !c.handler || std::strlen(c.name) != len) continue;
        if (CON_CommandCmp(word, c.name, (int32_t)len)) return i;
    }
    return -1;
}

int32_t IsCommand(const char *str) { return str && FindCommand(str) >= 0 ? 1 : 0; }

void CON_ProcessUserCommand(void)
{
    const int32_t i = FindCommand(MessageInputString);
    if (i < 0) {
        if (ConPanel) CON_ConMessage("Syntax Error or Command not enabled!");
        return;
    }
    // A handler may rewrite the line (the sound command turns into a help request): the history keeps it as typed.
    char typed[CON_LINE];
    copyline(typed, sizeof(typed), MessageInputString);
    commandlist[i].handler();
    CON_AddHistory(typed);
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

static void CON_GetHelp(void)
{
    char base[CON_LINE], keyword[CON_LINE];
    const char *p = MessageInputString;
    if (!nextword(&p, base, sizeof(base)) || !nextword(&p, keyword, sizeof(keyword))) {
        CON_ConMessage("Usage: help [keyword]");
        return;
    }
    lowercase(keyword);
    static const char ids[] = "   [User ID (-1 for all ID's)], [SpriteNum (-1 for all of type ID)]";
    if (!std::strcmp(keyword, "xrepeat")) {
        CON_ConMessage("Usage: xrepeat [repeat value 0-255],");
        CON_ConMessage("%s", ids);
    } else if (!std::strcmp(keyword, "yrepeat")) {
        CON_ConMessage("Usage: yrepeat [repeat value 0-255],");
        CON_ConMessage("%s", ids);
    } else if (!std::strcmp(keyword, "translucent")) {
        CON_ConMessage("Usage: translucent [OFF/ON 0-1],");
        CON_ConMessage("%s", ids);
    } else {
        CON_ConMessage("No help was located on that subject.");
    }
}

// "sound n": plays sound n without position. A number that does not fit 16 bits is out of range like 626.
static void CON_SoundTest(void)
{
    char base[CON_LINE], num[CON_LINE];
    const char *p = MessageInputString;
    nextword(&p, base, sizeof(base));
    char *end = nullptr;
    long n = 0;
    if (nextword(&p, num, sizeof(num))) n = std::strtol(num, &end, 10);
    if (!end || end == num) {
        copyline(MessageInputString, sizeof(MessageInputString), "help sound");
        CON_GetHelp();
        return;
    }
    if (n < 0 || n >= DIGI_MAX) {
        CON_ConMessage("Sound number out of range.");
        return;
    }
    int32_t zero_x = 0, zero_y = 0, zero_z = 0;
    PlaySound((int32_t)n, &zero_x, &zero_y, &zero_z, 0);
}

static void CON_PachinkoToggle(void)
{
    if (CommEnabled || DemoRecording) return;  // changes the game outside the input stream
    Pachinko_Win_Cheat = !Pachinko_Win_Cheat;
    PutStringInfo(&Player[myconnectindex],
                  Pachinko_Win_Cheat ? "Pachinko Win Cheat Enabled" : "Pachinko Win Cheat Disabled");
}

static void CON_LoadSetup(void) { CON_ConMessage("Zelvor: Maybe later"); }

static void CON_Bunny(void)
{
    if (CommEnabled || DemoRecording) return;  // changes the game outside the input stream
    PlayerRec *pp = &Player[myconnectindex];
    pp->WpnBunnyRockets = !pp->WpnBunnyRockets;
    PutStringInfo(pp, pp->WpnBunnyRockets ? "Bunny rockets enabled!" : "Bunny rockets disabled!");
}

// "ksvname name": the whole command word is skipped (a fixed-width read would split it), the name is cut at 12.
static void CON_MultiNameChange(void)
{
    char base[CON_LINE], name[13];
    const char *p = MessageInputString;
    nextword(&p, base, sizeof(base));
    if (!nextword(&p, name, sizeof(name))) return;
    SendMulitNameChange(name);
}

// ---------------------------------------------------------------------------------------------------------------
// Registration

const CommandRec pre_commands[] = {
    {"dorvel", CheatInput},    {"plaquon", CheatInput},  {"mirdax##", CheatInput},
    {"tolvesh", CheatInput},   {"quibern", CheatInput},  {"fenwolt", CheatInput},
    {"vokri", CheatInput},     {"tamzu", CheatInput},    {"helgo", CheatInput},
    {"rindal", CheatInput},    {"sound", CON_SoundTest}, {"brastolikum", CON_PachinkoToggle},
    {"config", CON_LoadSetup}, {"yombel", CON_Bunny},    {"ksvname", CON_MultiNameChange},
    {nullptr, nullptr},
};

void CON_InitConsole(void)
{
    for (const CommandRec *c = pre_commands; c->name; c++) {
        if (!c->handler || numcommands >= MAX_CONSOLE_COMMANDS) {
            std::printf("CON_InitConsole: Failed to add command contained in pre_commands list.\n");
            std::fflush(stdout);
            TerminateGame();
            std::exit(1);
        }
        commandlist[numcommands++] = *c;
    }
}
