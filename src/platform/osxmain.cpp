// The process entry point: builds the argument vector and runs the start-up order that hands over to app_main.
// Built into each program rather than the engine library, so that programs and tests supply their own main.
#include "sdlayer.h"

#include "baselayer.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

int32_t gArgc = 0;
char **gArgv = nullptr;
int32_t gFinderLaunch = 0;
int32_t gCalledAppMainline = 0;

// ---------------------------------------------------------------------------------------------------------------
// The argument vector

// The strings are owned here, apart from the vector handed out: a program may rearrange or drop entries of the
// vector (option parsers do), and the strings must stay valid and owned all the same.
static char **ownedargs = nullptr;
static int32_t ownedcount = 0;

void freeargv(void)
{
    for (int32_t i = 0; i < ownedcount; i++) std::free(ownedargs[i]);
    std::free(ownedargs);
    std::free(gArgv);
    ownedargs = nullptr;
    ownedcount = 0;
    gArgv = nullptr;
    gArgc = 0;
}

int32_t setupargv(int32_t argc, char **argv)
{
    freeargv();
    const bool desktop = argc >= 2 && argv[1] && !std::strncmp(argv[1], "-psn", 4);
    const int32_t n = desktop ? 1 : std::max(argc, 0);
    char **v = (char **)std::calloc((size_t)n + 1, sizeof(char *));
    char **own = (char **)std::calloc((size_t)n + 1, sizeof(char *));
    if (!v || !own) {
        std::free(v);
        std::free(own);
        return -1;
    }
    for (int32_t i = 0; i < n; i++) {
        own[i] = strdup(argv[i] ? argv[i] : "");
        if (!own[i]) {
            for (int32_t j = 0; j < i; j++) std::free(own[j]);
            std::free(own);
            std::free(v);
            return -1;
        }
        v[i] = own[i];
    }
    ownedargs = own;
    ownedcount = n;
    gArgv = v;
    gArgc = n;
    gFinderLaunch = desktop ? 1 : 0;
    return 0;
}

int32_t appopenfile(const char *path)
{
    if (!gFinderLaunch || gCalledAppMainline || !path || !gArgv) return 0;
    char *copy = strdup(path);
    if (!copy) return 0;
    char **own = (char **)std::realloc(ownedargs, ((size_t)ownedcount + 2) * sizeof(char *));
    if (!own) {
        std::free(copy);
        return 0;
    }
    ownedargs = own;
    char **v = (char **)std::realloc(gArgv, ((size_t)gArgc + 2) * sizeof(char *));
    if (!v) {
        std::free(copy);
        return 0;
    }
    gArgv = v;
    ownedargs[ownedcount++] = copy;
    gArgv[gArgc++] = copy;
    gArgv[gArgc] = nullptr;
    return 1;
}

int32_t setupworkingdirectory(int32_t desktoplaunch)
{
    if (!desktoplaunch) return 0;
    char path[1024];
    ssize_t len = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (len <= 0) return -1;
    path[len] = 0;
    char *slash = std::strrchr(path, '/');
    if (!slash) return -1;
    if (slash == path) slash++;
    *slash = 0;
    return chdir(path) ? -1 : 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up order

int32_t SDL_main(int32_t argc, char **argv)
{
    buildkeytranslationtable();
    startwin_open();
    vorlenargc = argc;
    vorlenargv = argv;
    baselayer_init();
    const int32_t r = app_main(argc, argv);
    startwin_close();
    return r;
}

int main(int argc, char **argv)
{
    // The program's start-up window and timer hook are in place before the engine can call either.
    app_sethooks();
    if (setupargv(argc, argv)) return 1;
    catchquitsignals();
    // The data files are looked for relative to the working folder; a desktop launch that cannot reach the
    // program's folder still starts, from wherever it is.
    setupworkingdirectory(gFinderLaunch);
    gCalledAppMainline = 1;
    return SDL_main(gArgc, gArgv);
}
