// Game console commands and the stored command-line options.
#pragma once

#include "gamedefs.h"

extern int32_t ConPanel; // the console panel is open

void CON_StoreArg(const char *userarg);
void CON_InitConsole(void);
void CON_ProcessUserCommand(void);
void CON_ConMessage(const char *message, ...) __attribute__((format(printf, 1, 2)));
void CON_Message(const char *message, ...) __attribute__((format(printf, 1, 2)));
int32_t IsCommand(const char *str);
