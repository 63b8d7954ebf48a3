// Game console commands: the typed-line interpreter, its history, the message outputs and the stored command-line options.
#pragma once

#include "gamebase.h"
#include "gamedefs.h"

#define MAX_CONSOLE_COMMANDS 100
#define MAX_HISTORY          20
#define MAX_USER_ARGS        100
#define CON_LINE             256  // every line the interpreter keeps or prints, terminator included

// A registered command: the typed word ('#' stands for one decimal digit) and its handler, which reads its
// arguments from MessageInputString.
struct CommandRec {
    const char *name;
    void (*handler)(void);
};

extern CommandRec commandlist[MAX_CONSOLE_COMMANDS];
extern int16_t numcommands;
extern const CommandRec pre_commands[];

extern char command_history[MAX_HISTORY][CON_LINE];
extern int16_t numhistory, curr_history;

extern char user_args[MAX_USER_ARGS][CON_LINE];
extern int16_t con_argnum;

extern int32_t ConPanel;  // the console panel is open


// Keeps a lower-cased copy of one command-line option (the first 100; longer ones cut at 255 characters).
void CON_StoreArg(const char *userarg);
// 1 when a kept option equals text exactly.
int32_t CON_CheckParm(const char *text);
// Appends pre_commands to commandlist; a list that does not fit ends the game with a failure status.
void CON_InitConsole(void);
// Runs MessageInputString when its first word names a command; otherwise the line is left to the caller as chat.
void CON_ProcessUserCommand(void);
// 1 when the first word of str (case ignored) names a registered command.
int32_t IsCommand(const char *str);
// 1 when the first length characters match, a '#' on either side matching a decimal digit on the other.
int32_t CON_CommandCmp(const char *str1, const char *str2, int32_t length);
// The line becomes history entry 0; the oldest of 20 entries is dropped.
void CON_AddHistory(const char *line);
// Steps through the history by direction (-1 or +1) and copies the chosen entry into MessageInputString.
void CON_CommandHistory(int32_t direction);
// A formatted line (cut at 255 characters) for the console panel; also printed on the engine's console.
void CON_ConMessage(const char *message, ...) __attribute__((format(printf, 1, 2)));
// A formatted line (cut at 255 characters) for the player's message list.
void CON_Message(const char *message, ...) __attribute__((format(printf, 1, 2)));
