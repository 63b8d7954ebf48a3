// A test-only preload library for the game program: it presses F12 once, on the Nth read of the event queue
// (N from KSV_SHIM_F12_AT), and never lets it go, so the game under test writes a screenshot from the first
// frame drawn after that. Everything else comes from the real event queue.
#include <SDL/SDL.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

extern "C" int SDL_PollEvent(SDL_Event *event)
{
    using pollfn = int (*)(SDL_Event *);
    static pollfn real = (pollfn)dlsym(RTLD_NEXT, "SDL_PollEvent");
    static long calls = 0;
    static const char *at = std::getenv("KSV_SHIM_F12_AT");
    static const long pressat = at ? std::atol(at) : 0;
    if (event && pressat > 0 && ++calls == pressat) {
        std::memset(event, 0, sizeof(*event));
        event->type = SDL_KEYDOWN;
        event->key.type = SDL_KEYDOWN;
        event->key.state = SDL_PRESSED;
        event->key.keysym.sym = SDLK_F12;
        return 1;
    }
    return real ? real(event) : 0;
}
