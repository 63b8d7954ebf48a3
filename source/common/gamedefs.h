// The limits every game module shares; each module declares its own names in its own header.
#pragma once

#include <cstddef>
#include <cstdint>

#define MAX_SW_PLAYERS   8   // players of one game
#define NUMGAMEFUNCTIONS 50  // game functions of the control library the game defines
