// The editor's game extension: the hooks through which the editor core reaches the game's side.
#pragma once

// The editor's timer hook, which the engine's faketimerhandler calls while it draws.
void ExtFakeTimerHandler(void);
