// The console fed by the platform's event handler: typed keys become a command run by the main loop.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselayer.h"
#include "osd.h"

namespace {

std::vector<std::string> said;
int say(const osdparmrec *p)
{
    for (int i = 0; i < p->numparms; i++) said.push_back(p->parms[i]);
    return 0;
}

void key(int sym, bool down, int unicode = 0)
{
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.type = ev.type;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = (SDLKey)sym;
    ev.key.keysym.unicode = (Uint16)unicode;
    ASSERT_EQ(SDL_PushEvent(&ev), 0);
}

void typekey(int sym, int unicode)
{
    key(sym, true, unicode);
    key(sym, false);
}

}  // namespace

TEST(ConsoleEvents, TypedLineRunsFromTheMainLoopAndNoKeyReachesTheProgram)
{
    buildkeytranslationtable();
    ASSERT_EQ(initsystem(), 0);
    initinput();
    handleevents();
    for (auto &k : keystatus) k = 0;
    ASSERT_EQ(OSD_RegisterFunction("say", "say: test", say), 0);

    key(SDLK_BACKQUOTE, true);
    key(SDLK_BACKQUOTE, false);
    for (char c : std::string("say \"hi there\"")) typekey(c, c);  // SDL symbols of ASCII keys are the characters
    typekey(SDLK_RETURN, 13);
    handleevents();
    EXPECT_TRUE(said.empty());  // queued, not yet run
    EXPECT_EQ(OSD_DispatchQueued(), 0);
    EXPECT_EQ(said, (std::vector<std::string>{"hi there"}));

    // The console key while shown hides it and throws away what was typed with it.
    key(SDLK_x, true, 'x');
    key(SDLK_BACKQUOTE, true);
    key(SDLK_BACKQUOTE, false);
    handleevents();
    EXPECT_FALSE(bkbhit());
    for (int sc : {0x29, 0x39, 0x1c, 0x1f, 0x14, 0x28}) EXPECT_EQ(keystatus[sc], 0) << sc;

    // Hidden again: keys reach the program.
    key(SDLK_a, true, 'a');
    handleevents();
    EXPECT_EQ(keystatus[0x1e], 1);
    key(SDLK_a, false);
    handleevents();
    uninitinput();
    uninitsystem();
}
