// The per-tic key handlers the input sampler calls for the local player: the function keys, the pause key, the
// chat line with its team prompt, the help pages and the console line.
#pragma once

#include <cstdint>

void FunctionKeys(int32_t pnum);
void PauseKey(int32_t pnum);
void GetMessageInput(int32_t pnum);
// The answer typed after the team prompt of a chat line: 'a' to all, 't' to the team, 0 none yet (any other
// character is taken off the line again).
char TeamPromptAnswer(char *line);
void GetHelpInput(int32_t pnum);
void GetConInput(void);
