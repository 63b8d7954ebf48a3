// A test-only preload library for the game program: it presses F12 once, on the Nth read of the event queue
// (N from KSV_SHIM_F12_AT), and never lets it go, so the game under test writes a screenshot from the first
// frame drawn after that. It can also type a text (KSV_SHIM_TYPE, starting KSV_SHIM_TYPE_AT milliseconds after
// the first read, or after the game has shown KSV_SHIM_TYPE_FRAMES frames when that is set: the level is running
// then, however long it took to load): each character is a key press with its character and, 60 ms later, its
// release, the next one 60 ms after that; '\n' (a line feed in the text, or the two characters \ n) is Enter,
// '@' presses F12, '~' holds the Up arrow for a second and '|' waits 500 ms; a key name in braces presses that key
// ({F2}, {F6}, {F9}, {Esc}, {Up}, {Down}; with a '~' after the name, {Down~}, it is held for a second), and {quit} asks the program to end as a window close does. Everything
// else comes from the real event queue.
// Those times are least times: a typed event also waits until the game has read its whole event queue twice
// since the one before, so on a loaded machine, where one pass of the game's loop can outlast the 60 ms, a press
// and its release still reach the game in different passes.
#include <SDL/SDL.h>

#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Typist {
    std::string keys;
    size_t next = 0;
    Uint32 start = 0, due = 0;
    long startframes = 0; // frames the game shows before the typing starts (0: timed from the first read)
    bool up = false; // the release of the last key pressed is due next
    SDLKey held = SDLK_UNKNOWN;
    long sentpass = -2; // the game's event pass in which the last typed event went out
};

// Whole reads of the event queue the game has made (each ends with the real queue empty), and frames shown.
long passes = 0;
long frames = 0;

// The text with "\n" written as two characters turned into line feeds.
std::string unescape(const char *s)
{
    std::string r;
    for (; *s; s++) {
        if (s[0] == '\\' && s[1] == 'n') {
            r += '\n';
            s++;
        } else {
            r += *s;
        }
    }
    return r;
}

void keyevent(SDL_Event *event, SDLKey sym, Uint16 unicode, bool down)
{
    std::memset(event, 0, sizeof(*event));
    event->type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event->key.type = event->type;
    event->key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event->key.keysym.sym = sym;
    event->key.keysym.unicode = down ? unicode : 0;
}

// The next typed event when one is due now; false otherwise.
bool typed(Typist &t, SDL_Event *event)
{
    const Uint32 now = SDL_GetTicks();
    if (now < t.due || passes < t.sentpass + 2) return false;
    if (t.up) {
        keyevent(event, t.held, 0, false);
        t.up = false;
        t.due = now + 60;
        return true;
    }
    while (t.next < t.keys.size()) {
        const char c = t.keys[t.next++];
        if (c == '|') {
            t.due = now + 500;
            return false;
        }
        SDLKey sym;
        Uint16 uni = (Uint16)(unsigned char)c;
        if (c == '{') {
            const size_t close = t.keys.find('}', t.next);
            std::string name = t.keys.substr(t.next, close == std::string::npos ? std::string::npos : close - t.next);
            const bool hold = !name.empty() && name.back() == '~';
            if (hold) name.pop_back();
            t.next = close == std::string::npos ? t.keys.size() : close + 1;
            if (name == "quit") {
                std::memset(event, 0, sizeof(*event));
                event->type = SDL_QUIT;
                return true;
            }
            static const struct {
                const char *name;
                SDLKey sym;
            } named[] = {{"F2", SDLK_F2},   {"F6", SDLK_F6}, {"F9", SDLK_F9},
                         {"Esc", SDLK_ESCAPE}, {"Up", SDLK_UP}, {"Down", SDLK_DOWN}};
            sym = SDLK_UNKNOWN;
            for (const auto &n : named)
                if (name == n.name) sym = n.sym;
            if (sym == SDLK_UNKNOWN) continue; // an unknown name presses nothing
            keyevent(event, sym, 0, true);
            t.held = sym;
            t.up = true;
            t.due = now + (hold ? 1000 : 60);
            return true;
        }
        if (c == '\n') {
            sym = SDLK_RETURN;
            uni = 13;
        } else if (c == '@') {
            sym = SDLK_F12;
            uni = 0;
        } else if (c == '~') {
            keyevent(event, SDLK_UP, 0, true);
            t.held = SDLK_UP;
            t.up = true;
            t.due = now + 1000;
            return true;
        } else {
            sym = (SDLKey)std::tolower((unsigned char)c);
        }
        keyevent(event, sym, uni, true);
        t.held = sym;
        t.up = true;
        t.due = now + 60;
        return true;
    }
    return false;
}

} // namespace

extern "C" int SDL_PollEvent(SDL_Event *event)
{
    using pollfn = int (*)(SDL_Event *);
    static pollfn real = (pollfn)dlsym(RTLD_NEXT, "SDL_PollEvent");
    static long calls = 0;
    static const char *at = std::getenv("KSV_SHIM_F12_AT");
    static const long pressat = at ? std::atol(at) : 0;
    static Typist typist;
    static bool typing = [] {
        const char *text = std::getenv("KSV_SHIM_TYPE");
        if (!text || !*text) return false;
        typist.keys = unescape(text);
        const char *from = std::getenv("KSV_SHIM_TYPE_AT");
        typist.start = from ? (Uint32)std::atol(from) : 0;
        const char *shown = std::getenv("KSV_SHIM_TYPE_FRAMES");
        typist.startframes = shown ? std::atol(shown) : 0;
        return true;
    }();
    calls++;
    if (event && pressat > 0 && calls == pressat) {
        std::memset(event, 0, sizeof(*event));
        event->type = SDL_KEYDOWN;
        event->key.type = SDL_KEYDOWN;
        event->key.state = SDL_PRESSED;
        event->key.keysym.sym = SDLK_F12;
        return 1;
    }
    if (event && typing && frames >= typist.startframes) {
        if (typist.due == 0) typist.due = SDL_GetTicks() + typist.start + 1;
        if (typed(typist, event)) {
            typist.sentpass = passes;
            return 1;
        }
    }
    const int got = real ? real(event) : 0;
    if (event && !got) passes++;
    return got;
}

// Frames the game shows, counted on their way to the display (software modes flip, OpenGL modes swap).
extern "C" int SDL_Flip(SDL_Surface *screen)
{
    using flipfn = int (*)(SDL_Surface *);
    static flipfn real = (flipfn)dlsym(RTLD_NEXT, "SDL_Flip");
    frames++;
    return real ? real(screen) : -1;
}

extern "C" void SDL_GL_SwapBuffers(void)
{
    using swapfn = void (*)(void);
    static swapfn real = (swapfn)dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    frames++;
    if (real) real();
}
