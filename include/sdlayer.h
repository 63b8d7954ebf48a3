// The Linux application shell around SDL_main: the argument vector handed to the program and the start folder.
#pragma once

#include <cstdint>

extern int32_t gArgc;             // argument count handed to SDL_main
extern char **gArgv;              // heap copy of the argument vector, always NULL-terminated
extern int32_t gFinderLaunch;     // started from the desktop rather than from a shell
extern int32_t gCalledAppMainline; // SDL_main has been entered: no more documents are accepted

// Builds gArgv from the process's arguments. A first argument beginning with "-psn" marks a desktop launch,
// which keeps only the program path. 0, or -1 when there is no memory.
int32_t setupargv(int32_t argc, char **argv);
// A document opened with the program: appended to gArgv during a desktop launch before SDL_main starts.
// 1 accepted, 0 refused (gArgv unchanged).
int32_t appopenfile(const char *path);
// On a desktop launch, changes the working folder to the one holding the program. 0, or -1 when it cannot.
int32_t setupworkingdirectory(int32_t desktoplaunch);
// Frees gArgv.
void freeargv(void);
