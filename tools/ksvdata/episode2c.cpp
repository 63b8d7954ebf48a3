// Levels 13-16 of the level table, each written as a plan on the level builder.
#include "levelbuilder.h"
#include "levelgroups.h"

namespace fixtures {

// pending: the plans of levels 13-16 (an empty plan until each is written)
LevelPlan episode2cplan(int)
{
    return LevelPlan{};
}

}  // namespace fixtures
