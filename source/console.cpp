// Game console commands and the stored command-line options.
#include "console.h"

#include "text.h"

#include <cstdarg>
#include <cstdio>

// pending: keeps a command-line option to replay as a console command at each level start
void CON_StoreArg(const char *userarg) { (void)userarg; }
// pending: registers the game's console commands
void CON_InitConsole(void) {}
// pending: runs the typed line (MessageInputString) as a command or cheat
void CON_ProcessUserCommand(void) {}
// A formatted line in the console panel; a longer line is cut at 255 characters.
void CON_ConMessage(const char *message, ...)
{
    char line[MAX_TEXT_LINE + 1];
    va_list ap;
    va_start(ap, message);
    std::vsnprintf(line, sizeof(line), message, ap);
    va_end(ap);
    addconquote(line);
}
// A formatted line in the player's message list; a longer line is cut at 255 characters.
void CON_Message(const char *message, ...)
{
    char line[MAX_TEXT_LINE + 1];
    va_list ap;
    va_start(ap, message);
    std::vsnprintf(line, sizeof(line), message, ap);
    va_end(ap);
    adduserquote(line);
}
// pending: tells whether a line is one of the registered commands
int32_t IsCommand(const char *str)
{
    (void)str;
    return 0;
}

int32_t ConPanel;
