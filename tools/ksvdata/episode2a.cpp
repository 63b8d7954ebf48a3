// Levels 5-8 of the level table, each written as a plan on the level builder.
#include "levelbuilder.h"
#include "levelgroups.h"

namespace fixtures {

// pending: the plans of levels 5-8 (an empty plan until each is written)
LevelPlan episode2aplan(int)
{
    return LevelPlan{};
}

}  // namespace fixtures
