// Game console commands and the stored command-line options.
#include "console.h"

// pending: keeps a command-line option to replay as a console command at each level start
void CON_StoreArg(const char *userarg) { (void)userarg; }
// pending: registers the game's console commands
void CON_InitConsole(void) {}
// pending: runs the typed line (MessageInputString) as a command or cheat
void CON_ProcessUserCommand(void) {}
// pending: a formatted line in the console panel
void CON_ConMessage(const char *message, ...) { (void)message; }
// pending: a formatted line in the player's message list
void CON_Message(const char *message, ...) { (void)message; }
// pending: tells whether a line is one of the registered commands
int32_t IsCommand(const char *str)
{
    (void)str;
    return 0;
}

int32_t ConPanel;
